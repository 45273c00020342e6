#pragma once
// "2D Scan Liste": the fields of the last scan, one row per field (a label with the data
// identifier and its description, an edit with the value). A tool window on top of the main
// window; keys typed into it go on to the main window, so the scanner keeps working while it
// has the focus. Created by the first scan, owned by the main window; closing hides it.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "labels/scanvalues.h"

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace vorak {

inline constexpr quint32 clMoneyGreen = 0xC0DCC0;

// Whether a key typed into the window goes on to the main window: the key itself unless the
// modifiers are exactly Ctrl; its character unless it is Ctrl+C (#3, which copies).
bool ScanListForwardsKey(Qt::KeyboardModifiers modifiers, const QString& text, int key = 0);

class TfrmScanList : public QWidget {
    Q_OBJECT
public:
    struct Host {
        std::function<void(QKeyEvent&)> keyToMain;              // TfrmMain.FormKeyDown / FormUTF8KeyPress
        std::function<void()> clearMarks;                       // ScanMarkVarianteID, ScanMarkKisteID := 0
        std::function<bool(const QString&)> pickerSearch;       // frmAuswahl.edSuch; false: no picker
    };
    TfrmScanList(QWidget* owner, Host host);
    ~TfrmScanList() override;

    void ClearAll();
    void AddElem(const QString& text, bool is1D);
    void SetHeight();
    void SetFailColour(quint32 colour);
    quint32 Colour() const { return colour_; }
    const ScanValues& Values() const { return values_; }
    int NextTop() const { return nextTop_; }
    // The rows as shown: label text and value.
    QStringList RowLabels() const;
    QStringList RowValues() const;

    void edDoubleClick(QLineEdit* ed);

protected:
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void setColour(quint32 colour);
    void forwardKey(QKeyEvent* e);

    Host host_;
    quint32 colour_ = clMoneyGreen;
    int nextTop_ = 0;
    std::vector<QWidget*> rows_;
    std::vector<QLabel*> labels_;
    std::vector<QLineEdit*> edits_;
    ScanValues values_;
};

// The window of the main window (frmScanList), created on first use.
TfrmScanList* ScanListForm();
TfrmScanList* EnsureScanListForm(QWidget* owner, const TfrmScanList::Host& host);

}  // namespace vorak
