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

#include "labels/scaneranalysis.h"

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

// "KD: " line of a key: code as at least two hex digits, decimal padded to 5, name padded to
// 12, the shift set.
QString ScanerKeyDownLine(int key, quint32 shift);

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
