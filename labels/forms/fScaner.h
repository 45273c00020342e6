#pragma once
// "Scanner Analyse": helps to set up a keyboard scanner. It shows three test codes to scan (a
// 2D code, a 2D code full of special characters, a 1D code), prints them on the label
// printer, and records what the scanner types: every key-down and every character with its
// UTF-8 bytes, a hex dump of the recording and the recorded text with its control characters
// made visible. Opened modally from pop2DVorak's "Scanner Analyse"; while it is open the main
// window's scan collection gets no keys.
//
//   TfrmScaner w(frmMain);
//   TfrmScaner::RunSeam()(w);     // exec(); tests drive the window instead
#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <functional>

class QImage;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTimer;

namespace vorak {

class LabelDevice;
class LabelPrinter;
class TPageControl;
class TPopupMenu;
class TSpeedButton;
class TTabSheet;

// The test codes: RS, GS and EOT as separators; the special one in UTF-8 with the ohm sign.
QString ScanerCode2D();
QString ScanerCode2DSonder();
QString ScanerCode1D();  // "12345678"

// "KD: " line of a key: code as at least two hex digits, decimal padded to 5, name padded to
// 12, the shift set.
QString ScanerKeyDownLine(int key, quint32 shift);
// "KP: " line of one character: the character (its control name below the space) and each
// UTF-8 byte as hex and decimal.
QString ScanerKeyPressLine(const QString& ch);
// Lines of 16 bytes: the hex bytes (48 characters), a space, the bytes as characters ("·"
// below 32).
QStringList ScanerHexDump(const QByteArray& data);
// The recording as the memo shows it: decoded by its detected encoding, held to Windows-1252,
// control characters as signs and names.
QString ScanerMemoText(const QByteArray& data);
// The test code's text as lbCode shows it (#1, #4, #13, #29, #30 as signs).
QString ScanerCodeCaption(const QString& code);

class TfrmScaner : public QDialog {
    Q_OBJECT
public:
    explicit TfrmScaner(QWidget* owner);
    ~TfrmScaner() override;

    // How the window runs (default: exec()).
    static std::function<void(TfrmScaner&)>& RunSeam();
    // Draws the DataMatrix of a text into a bitmap, returns its modules (default: the 2D-code
    // library); 0: no symbol.
    std::function<int(QImage&, const QString&)> buildDatamatrix;
    // Where the codes print (default: the main window's label printer).
    LabelDevice* device;
    LabelPrinter* printer;

    void FormShow();
    void FormKeyDown(int key, quint32 shift);
    void FormUTF8KeyPress(const QString& ch);
    void pgMainChange();
    void spClearClick();
    void spPrintClick();
    void tmrShowTimer();
    void CtrlMouseDown(QWidget* control);
    void popPopup();
    void mnCopyClick();
    void imgDblClick(QLabel* image);
    void GeneratePic();
    void ShowData();

    QByteArray Data() const { return data_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void print1D();
    QString shownCode() const;
    QLabel* imageOf(TTabSheet* tab) const;

    TSpeedButton* spConnect;
    TSpeedButton* spClear;
    TSpeedButton* spPrint;
    QLabel* lbCode;
    TPageControl* pgMain;
    TTabSheet* tab2D;
    TTabSheet* tab2DSonder;
    TTabSheet* tab1D;
    QLabel* img2D;
    QLabel* img2DSonder;
    QLabel* img1D;
    QLabel* lbRaw;
    QListWidget* lstRaw;
    QLabel* lbVorak;
    QPlainTextEdit* memVorak;
    QLabel* lbKey;
    QListWidget* logKey;
    QTimer* tmrShow;
    TPopupMenu* pop;
    QAction* mnCopy;

    QByteArray data_;
    QPointer<QWidget> popCtrl_;
    QEvent* lastEvent_ = nullptr;
    QPointer<QObject> lastReceiver_;
};

}  // namespace vorak
