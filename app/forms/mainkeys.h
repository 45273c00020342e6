#pragma once
// The main window's keyboard: one application event filter previews every key pressed in
// the main window (and, while a scan is collected, in the windows that forward to it). A
// key runs FormKeyDown with its virtual key and modifier set; unless that consumed it, its
// character runs FormUTF8KeyPress, which feeds the scan buffer or turns Ctrl+letter into a
// window-wide command. A consumed or swallowed key never reaches the control.
//
// The scan buffer is the window property "ScanBuffer" that the search timer's bit 4 hands
// to the decoding ("Calc2DScan", "Calc1DScan"); the decoding empties it.
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>

#include "ui/mainkeys_rules.h"
#include "ui/scancollector.h"

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace vorak {

class TDataSet;
class TDeferredTimer;
class TMainHandlers;
class TPageControl;
class TTabSheet;
class TfrmMain;

class TMainKeys : public QObject {
    Q_OBJECT
public:
    explicit TMainKeys(TfrmMain* frm);
    ~TMainKeys() override;
    static TMainKeys* Of(const QObject* frm);

    // key: the virtual key, set to 0 when consumed; shift: the modifier set.
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
    // key: one character, set to empty when swallowed.
    void FormUTF8KeyPress(QString& key);
    bool Check2DFormUTF8KeyPress(QChar key) const;

    std::array<TShortCutMark, 10> ShortCuts{};
    void ShortCutSave(int key);
    void ShortCutRestore(int key);

    // From now on window passes its characters to FormUTF8KeyPress while
    // Check2DFormUTF8KeyPress(character) holds, and its key-downs to FormKeyDown while a scan
    // is collected.
    static void installScanForwarding(QWidget* window);

    // The edit gets the focus through the focus timer, with its whole text selected.
    void FocusAndSelectAll(QLineEdit* edit);
    // Reloads a dataset and goes back to its record; the record count changing closes and
    // opens it. PostRefreshKeepID posts a pending edit first and needs an "ID" field.
    static void PostRefreshKeepID(TDataSet& ds);

    QString Scan2DBuffer() const;
    QDateTime Scan2DTime() const { return scan_.time(); }
    // The single-shot timer that delivers a held Ctrl+A (tests poll it).
    TDeferredTimer* PendingTimer() const { return pendingTimer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPress(QWidget* receiver, QKeyEvent* event, bool forwarded);
    bool controlKey(QWidget* receiver, int vk, Qt::KeyboardModifiers shift);
    void deliverPending();
    void charCommand(QString& key, CharCommand cmd);

    // page state
    QString activeName(const char* pageControl) const;
    QStringList place() const;
    QObject* focused() const;
    TDataSet* dataset(const QString& name) const;
    TDataSet* findQuery(QObject* control) const;
    QString findQueryName(QObject* control) const;
    bool showPage(const char* pageControl, const QString& sheet);
    // a handler by name, else a click of the button; nothing when neither exists
    void press(const QString& handler, const QString& button);
    void pressButton(const PageButton& b, const QString& generic);

    // key-down rules
    bool dateKey(int key);
    bool mainListKey(int key);
    bool detailListKey(int key);
    void cycleSubPage();
    bool stepTab(int key);
    bool mediaKey(int key);
    void switchMainPage(int key);

    // character commands
    void copyText();
    void save(TDataSet* d);
    void refresh(TDataSet* d);
    bool back();

    TfrmMain* frm_;
    TMainHandlers* handlers_;
    ScanCollector scan_;
    TDeferredTimer* pendingTimer_;
    QPointer<QWidget> pendingTarget_;   // the control focused when the held #1 came
    QPointer<QWidget> receiver_;        // the control the current key goes to
    bool replaying_ = false;
    // a key press propagating to the parents of its first receiver is handled once
    const QEvent* lastEvent_ = nullptr;
    QPointer<QObject> lastReceiver_;
};

// Makes the main window's key handling (once) and installs its application event filter.
TMainKeys* InstallMainKeys(TfrmMain* frm);

}  // namespace vorak
