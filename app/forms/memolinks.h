#pragma once
// The live text fields of the main window: Ctrl+click on a word in a data memo follows it
// (web link, file or folder, or a part, variant, knowledge-base entry or package named in
// the text); Shift+double click opens the memo in the memo editor; three quick clicks select
// a text field; a double click on an empty info field fills in its default text; and the
// status bar's message panel shows the hint of the control under the mouse or a saying.
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>

#include "app/memolinks.h"

#include <QLineEdit>
#include <QMenu>
class QWidget;

namespace vorak {

class TDBMemo;
class TfrmMain;
class TfrmMemoEdit;

class TMemoLinks : public QObject {
    Q_OBJECT
public:
    explicit TMemoLinks(TfrmMain* frm);
    ~TMemoLinks() override;
    static TMemoLinks* Of(const QObject* frm);

    // Ctrl+click: the word at the caret of memo.
    void MemoMouseUp(QObject* memo, Qt::KeyboardModifiers shift);
    void FollowWord(const QString& word);
    void EditMouseDown(QLineEdit* edit);
    void DBMemoDblClick(TDBMemo* memo, Qt::KeyboardModifiers shift);
    void dbedTextHintSetDB(QObject* sender);
    // Right click on a document button: popHandb with "Ordner öffnen" and "Lade PDF".
    void spHandbuchExecMouseUp(QObject* sender, Qt::MouseButton button);
    void mnHandbOrdnerClick(QObject* sender);
    QMenu* popHandb();
    // The application's hint changed (hint: the tool tip under the mouse).
    void ShowHint(const QString& hint);
    QString CurrentHint() const { return hint_; }

    // Seams: the modal run of the memo editor (its result), the random source of the sayings
    // (0..n-1), and the jumps (the main window's jump host by default).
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

    TfrmMain* frm_;
    TTripleClick clicks_;
    QString hint_;
    bool hintSeen_ = false;
    QPointer<QWidget> selectOnRelease_;  // a line edit or a frame's memo
};

TMemoLinks* InstallMemoLinks(TfrmMain* frm);

}  // namespace vorak
