// The page "Technische Daten" of the configuration dialog: the list of technical-data names
// rebuilt from the database and one name renamed or removed in every TecData column. The
// rules are in config/konfig_tecdata.*.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <functional>

#include "config/forms/fKonfig.h"
#include "config/konfig_tecdata.h"
#include "database/connection.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "ui/forms/components.h"
#include "ui/forms/fEdit.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// Hands every typed character of the watched widgets to a key handler, which drops it by
// setting it to 0.
class TKeyPressFilter final : public QObject {
public:
    using Handler = std::function<void(QObject*, QChar&)>;
    // The owner is the QObject parent and deletes the filter, so the handler may capture the owner
    // without outliving it.
    TKeyPressFilter(QObject* owner, Handler h) : QObject(owner), handler_(std::move(h)) {}

protected:
    // Returning true ends the event here, before the widget sees it. For a typed quote the handler
    // sets key to QChar(), isNull is true and the character is dropped; a letter comes back
    // unchanged and goes on to the widget.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const QString text = static_cast<QKeyEvent*>(e)->text();
        // Arrow and function keys carry no text, and a character made of two UTF-16 units has size
        // 2; both pass without asking the handler.
        if (text.size() != 1) return false;
        QChar key = text.at(0);
        handler_(watched, key);
        return key.isNull();
    }

private:
    Handler handler_;
};

bool isQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

// The hour-glass while the database is read, whatever happens.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each push here needs the one pop in the destructor,
    // also when an exception leaves the block.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Connects the page's two buttons through Guarded and puts the quote filter on the memo. Calling
// it twice would run each click handler twice.
void TfrmKonfig::WireTecData() {
    connect(btnTecdataRefresh, &QAbstractButton::clicked, this,
            [this] { Guarded(btnTecdataRefresh, [this] { btnTecdataRefreshClick(); }); });
    connect(btnTecdataChange, &QAbstractButton::clicked, this,
            [this] { Guarded(btnTecdataChange, [this] { btnTecdataChangeClick(); }); });
    memTechData->installEventFilter(
        new TKeyPressFilter(this, [this](QObject* sender, QChar& key) { memTechDataKeyPress(sender, key); }));
}

void TfrmKonfig::memTechDataKeyPress(QObject*, QChar& key) {
    if (isQuote(key)) key = QChar();
}

// The key may arrive at the combo box itself or at its inner line edit, whose parent is the combo
// box. Both are accepted as sender, others keep their quotes.
void TfrmKonfig::veBTecDataCboKeyPress(QObject* sender, QChar& key) {
    const bool combo = qobject_cast<QComboBox*>(sender) || (sender && qobject_cast<QComboBox*>(sender->parent()));
    if (combo && isQuote(key)) key = QChar();
}

void TfrmKonfig::btnTecdataRefreshClick() {
    TraceScope trace(QStringLiteral("TfrmKonfig.btnTecdataRefreshClick"));
    if (!MainDBConnected()) return;
    // Declared outside the block so that the wait cursor is gone before the memo is filled. If the
    // collecting throws, the memo keeps its old lines.
    QStringList names;
    {
        const WaitCursor wait;
        names = CollectTecDataNames(DB());
    }
    memTechData->setPlainText(names.join(QLatin1Char('\n')));
}

// Offers the memo's lines as old and new name, then changes the database first and the memo after
// it. An exception from RenameTecData therefore leaves the displayed list as it was.
void TfrmKonfig::btnTecdataChangeClick() {
    TraceScope trace(QStringLiteral("TfrmKonfig.btnTecdataChangeClick"));
    if (!MainWindowExists() || !MainDBConnected()) return;
    const QString caption = btnTecdataChange->toolTip();
    TfrmEdit dlg(this);
    dlg.setObjectName(QStringLiteral("frmEditTecData"));
    dlg.setWindowTitle(caption);
    dlg.lb1->setText(GetLangText(166));
    dlg.lb2->setText(GetLangText(167));
    dlg.lb2->setVisible(true);
    dlg.ed2->setVisible(true);
    // The old name can only be chosen from the list, while the new one may be typed freely or left
    // empty.
    dlg.ed1->setEditable(false);
    dlg.ed2->setEditable(true);
    QStringList lines = memTechData->toPlainText().split(QLatin1Char('\n'));
    // Splitting an empty string gives one empty entry, not none, and that entry would appear in
    // both combo boxes.
    if (memTechData->toPlainText().isEmpty()) lines.clear();
    dlg.ed1->addItems(lines);
    dlg.ed2->addItems(lines);
    // Owned by the dialog on the stack, so it ends together with the widgets it watches.
    auto* filter = new TKeyPressFilter(&dlg, [this](QObject* sender, QChar& key) { veBTecDataCboKeyPress(sender, key); });
    dlg.ed2->installEventFilter(filter);
    if (dlg.ed2->lineEdit()) dlg.ed2->lineEdit()->installEventFilter(filter);
    // the line at the caret is the proposal
    const QTextBlock block = memTechData->textCursor().block();
    if (block.isValid() && !block.text().isEmpty()) {
        // MatchFixedString compares without regard to case. Both boxes get the same entry, so
        // accepting without a change ends at the comparison of the names below.
        const int i = dlg.ed1->findText(block.text(), Qt::MatchFixedString);
        dlg.ed1->setCurrentIndex(i);
        dlg.ed2->setCurrentIndex(i);
    }
    if (dlg.exec() != QDialog::Accepted) return;
    const QString oldName = dlg.ed1->currentText();
    const QString newName = dlg.ed2->currentText();
    // The comparison heeds case, so "abc" to "Abc" counts as a renaming. Two empty names, as with
    // an empty list, end here as well.
    if (newName == oldName) return;
    // An empty new name means removal, which needs a confirmation first; a plain renaming goes
    // ahead without one.
    if (newName.isEmpty()) {
        QString question = GetLangText(168);
        question.replace(QStringLiteral("%s"), oldName);
        if (!Dialogs::instance().yesNo(caption, question)) return;
    }
    {
        const WaitCursor wait;
        RenameTecData(DB(), oldName, newName);
    }
    memTechData->setPlainText(RenameTecDataLine(memTechData->toPlainText(), oldName, newName));
}

}  // namespace vorak
