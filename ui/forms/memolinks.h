#pragma once
// The live text fields of the main window: Ctrl+click on a word in a data memo follows it
// (web link, file or folder, or a part, variant, knowledge-base entry or package named in
// the text); Shift+double click opens the memo in the memo editor; three quick clicks select
// a text field; a double click on an empty info field fills in its default text; and the
// status bar's message panel shows the hint of the control under the mouse or a saying.
#include <QDateTime>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>

#include "ui/memolinks.h"

#include <QLineEdit>
#include <QMenu>
class QWidget;

namespace vorak {

class FindQueryHost;
class TField;
class TDBMemo;
class TfrmMemoEdit;

// What the live text fields need of the main window beyond its components (found by name):
// the status bar, the read-only mode, the table file the memo editor keeps its place in, the
// jumps to a part or package, the contact frames, the scan forwarding of a dialog, and the
// place of a document button with its popup.
class MemoLinksHost {
public:
    virtual ~MemoLinksHost() = default;
    virtual void SetStatusText(const QString& text) = 0;
    virtual bool ReadOnlyMode() const = 0;
    virtual QString TableFile() const = 0;
    virtual void GotoBauteil(qint64 bauteilId, qint64 variantId, qint64 kisteId) = 0;
    virtual void GotoGehause(qint64 id) = 0;
    // Whether o is a contact frame (its memo counts the clicks as an edit does).
    virtual bool IsContactFrame(const QObject* o) const = 0;
    // Scans typed into the dialog reach the main window's scan buffer.
    virtual void InstallScanForwarding(QWidget* dialog) = 0;
    // The places of the window's datasets (FindQuery); nullptr when there are none yet.
    virtual FindQueryHost* Places() = 0;
    virtual void PopupAt(QWidget* menu, const QPoint& global) = 0;
};

class TMemoLinks : public QObject {
    Q_OBJECT
public:
    // window: the main window (its component registry); host: what the links need of it.
    TMemoLinks(QWidget* window, std::unique_ptr<MemoLinksHost> host);
    ~TMemoLinks() override;
    static TMemoLinks* Of(const QObject* frm);

    // Ctrl+click: the word at the caret of memo.
    void MemoMouseUp(QObject* memo, Qt::KeyboardModifiers shift);
    void FollowWord(const QString& word);
    void EditMouseDown(QLineEdit* edit);
    void DBMemoDblClick(TDBMemo* memo, Qt::KeyboardModifiers shift);
    // A memo field of a grid in the memo editor: its stored text with every line break; OK
    // with a change stores the text (the record enters Edit). readOnly (or the program's
    // read-only mode) opens it with OK disabled. Nothing on a list without records.
    void EditFieldMemo(TField* field, bool readOnly);
    void dbedTextHintSetDB(QObject* sender);
    // Right click on a document button: popHandb with "Ordner öffnen" and "Lade PDF".
    void spHandbuchExecMouseUp(QObject* sender, Qt::MouseButton button);
    void mnHandbOrdnerClick(QObject* sender);
    QMenu* popHandb();
    // The application's hint changed (hint: the tool tip under the mouse).
    void ShowHint(const QString& hint);
    QString CurrentHint() const { return hint_; }

    // Seams: the modal run of the memo editor (its result), the random source of the sayings
    // (0..n-1), and the jumps (the host's by default).
    std::function<int(TfrmMemoEdit&)> RunMemoEditor;
    std::function<int(int n)> Random;
    std::function<void(qint64 bauteilId, qint64 variantId, qint64 kisteId)> GotoBauteil;
    std::function<void(qint64 id)> GotoGehause;
    TSayings Sayings;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void message(int text, const QString& word, bool quoted = false);
    void showPart(qint64 id);
    void showWissen(qint64 id);
    void showVariant(qint64 id);
    void showGehause(qint64 id);

    QWidget* frm_;
    std::unique_ptr<MemoLinksHost> host_;
    TTripleClick clicks_;
    QString hint_;
    bool hintSeen_ = false;
    QPointer<QWidget> selectOnRelease_;  // a line edit or a frame's memo
};

}  // namespace vorak
