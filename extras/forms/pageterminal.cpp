/*
 * Runs a terminal on a serial port held by the single TTermSession, which is shared by connecting,
 * sending and clearing. Received chunks arrive in TermSerRecData, are converted according to the
 * chosen display mode and replace the last line of the log memTerm. Text goes out through
 * btnTermSendClick and SendBytes, files through spTermSendFileClick, both requiring an open port.
 * Widgets are found by name at each use, so CreateComponents must have built them. The tables in
 * tables_ and the entries of cboTermCustom have to stay in the same order, since the index of one
 * is used for the other.
 */
#include "extras/forms/pageterminal.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "extras/extrashost.h"
#include "extras/forms/fTermCustom.h"
#include "extras/forms/fTermParam.h"
#include "extras/terminalsession.h"
#include "extras/terminaltables.h"
#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

// Bits that are combined into one number and kept with each history entry: BREAK with LF is 1 | 4
// = 5.
constexpr int kSendBreak = 1, kSendCR = 2, kSendLF = 4;

}  // namespace

void TPageTerminal::CreateComponents() {
    Tab()->setCaption(QStringLiteral("COM-Terminal"));
    QWidget* page = Tab();
    page->setProperty("HelpContext", 9500);
    auto* col = Column(page);
    // the connection
    QBoxLayout* bar = Bar(page);
    auto* connect = MakeBarButton(Owner(), "spTermConnect", "Verbinden", "Verbindung herstellen/unterbrechen", page, bar, true);
    auto* param = MakeBarButton(Owner(), "spTermParam", "Parameter", "Verbindungsparameter", page, bar);
    param->setEnabled(true);
    // lbTermVerbindungParamResize: the settings text 9 pixels right of its label
    auto* paramRow = new QHBoxLayout;
    paramRow->setSpacing(0);
    auto* lbParam = Make<QLabel>(QStringLiteral("lbTermVerbindungParam"), page);
    lbParam->setText(QStringLiteral("Verbindungsparameter:"));
    paramRow->addWidget(lbParam);
    paramRow->addSpacing(9);
    auto* lb = Make<QLabel>(QStringLiteral("lbTermParam"), page);
    // Changing the parent hides a widget in Qt, so show has to follow; the same pair recurs for
    // the widgets below.
    lb->setParent(page);
    lb->show();
    paramRow->addWidget(lb);
    bar->addLayout(paramRow);
    auto* sendFile = MakeBarButton(Owner(), "spTermSendFile", "Datei", "Sende Datei", page, bar);
    auto* save = MakeBarButton(Owner(), "spTermSave", "Speichern", "Speichere Protokoll in Datei", page, bar);
    auto* pause = MakeBarButton(Owner(), "spTermPause", "Pause", "Log anhalten", page, bar, true);
    auto* clear = MakeBarButton(Owner(), "spTermClear", "Leeren", "Leere Log", page, bar);
    // These stay off until SetEnabledStates has seen a connection attempt or an open port.
    sendFile->setEnabled(false);
    save->setEnabled(false);
    pause->setEnabled(false);
    bar->addWidget(new QLabel(QStringLiteral("Rx"), page));
    auto* rx = Make<QLineEdit>(QStringLiteral("edRxCnt"), page);
    auto* tx = Make<QLineEdit>(QStringLiteral("edTxCnt"), page);
    for (QLineEdit* e : {rx, tx}) {
        e->setReadOnly(true);
        e->setText(QStringLiteral("0"));
        e->setMaximumWidth(90);
    }
    // The counters are plain line edits without a double click signal, so the reset is caught in
    // eventFilter.
    rx->installEventFilter(this);
    tx->installEventFilter(this);
    bar->addWidget(rx);
    bar->addWidget(new QLabel(QStringLiteral("Tx"), page));
    bar->addWidget(tx);
    bar->addStretch(1);

    // the display modes and the timed line break
    auto* modes = new QHBoxLayout;
    auto radio = [&](const char* name, const char* caption) {
        auto* r = Make<QRadioButton>(QLatin1String(name), page);
        r->setParent(page);
        r->setText(QString::fromUtf8(caption));
        r->show();
        modes->addWidget(r);
        return r;
    };
    QRadioButton* ansi = radio("rbTermAnsi", "ANSI");
    QRadioButton* hex = radio("rbTermHex", "HEX");
    // rbTermCustomResize: the table list 9 pixels right of its button, "..." 2 pixels right of the list
    auto* customRow = new QHBoxLayout;
    customRow->setSpacing(0);
    QRadioButton* custom = radio("rbTermCustom", "Benutzerdefiniert:");
    // The radio helper has already put the button into modes; it must leave that layout before it
    // can join the row with its table list.
    modes->removeWidget(custom);
    customRow->addWidget(custom);
    // Sets a default only if no mode is chosen yet, so an existing choice is kept.
    if (!ansi->isChecked() && !hex->isChecked() && !custom->isChecked()) ansi->setChecked(true);
    auto* cbo = Make<QComboBox>(QStringLiteral("cboTermCustom"), page);
    cbo->setParent(page);
    cbo->show();
    cbo->setMinimumContentsLength(16);
    customRow->addSpacing(9);
    customRow->addWidget(cbo);
    customRow->addSpacing(2);
    auto* dw = MakeBarButton(Owner(), "spTermDW", "...", "Datenwandlung parametrieren", page, customRow);
    modes->addLayout(customRow);
    auto* zw = Make<QCheckBox>(QStringLiteral("chkTermZWms"), page);
    zw->setParent(page);
    zw->setText(QStringLiteral("Zeilenwechsel nach ms:"));
    zw->show();
    modes->addWidget(zw);
    auto* zwMs = Make<QLineEdit>(QStringLiteral("edTermZWms"), page);
    zwMs->setParent(page);
    zwMs->show();
    zwMs->setMaxLength(6);
    // The length limit allows up to 999999 ms; 100 is filled in only when the field is empty.
    if (zwMs->text().isEmpty()) zwMs->setText(QStringLiteral("100"));
    zwMs->setMaximumWidth(70);
    modes->addWidget(zwMs);
    modes->addStretch(1);
    col->addLayout(modes);

    auto* mem = Make<QPlainTextEdit>(QStringLiteral("memTerm"), page);
    mem->setMinimumHeight(120);
    mem->setReadOnly(true);
    mem->setLineWrapMode(QPlainTextEdit::NoWrap);
    col->addWidget(mem, 1);

    // sending
    auto* send = new QHBoxLayout;
    auto* ed = Make<QLineEdit>(QStringLiteral("edTermSend"), page);
    send->addWidget(ed, 1);
    auto* btn = Make<QPushButton>(QStringLiteral("btnTermSend"), QStringLiteral("Sende"), page);
    btn->setToolTip(QStringLiteral("Sende Text auf COM-Port"));
    // Enabled by SetEnabledStates once the port is open.
    btn->setEnabled(false);
    btn->setMinimumSize(btn->sizeHint());
    send->addWidget(btn);
    for (auto [name, caption] : {std::pair{"chkTermBreak", "BREAK"}, std::pair{"chkTermCR", "CR"}, std::pair{"chkTermLF", "LF"}})
        send->addWidget(Make<QCheckBox>(QLatin1String(name), QString::fromLatin1(caption), page));
    col->addLayout(send);
    auto* lst = Make<QListWidget>(QStringLiteral("lstTermSend"), page);
    lst->setParent(page);
    lst->show();
    lst->setMaximumHeight(std::max(60, lst->height()));
    col->addWidget(lst);

    QObject::connect(connect, &QAbstractButton::clicked, this, [this] { Guarded([this] { spTermConnectClick(); }); });
    QObject::connect(clear, &QAbstractButton::clicked, this, [this] { Guarded([this] { spTermClearClick(); }); });
    QObject::connect(btn, &QAbstractButton::clicked, this, [this] { Guarded([this] { btnTermSendClick(); }); });
    QObject::connect(lst, &QListWidget::itemClicked, this, [this] { Guarded([this] { lstTermSendClick(); }); });
    QObject::connect(param, &QAbstractButton::clicked, this, [this] { Guarded([this] { spTermParamClick(); }); });
    QObject::connect(sendFile, &QAbstractButton::clicked, this, [this] { Guarded([this] { spTermSendFileClick(); }); });
    QObject::connect(save, &QAbstractButton::clicked, this, [this] { Guarded([this] { spTermSaveClick(); }); });
    // clicked reports the user's choice only. Code that ticks a button itself, as spTermDWClick
    // does, has to call rbTermChange afterwards.
    for (QRadioButton* r : {ansi, hex, custom})
        QObject::connect(r, &QAbstractButton::clicked, this, [this, r] { Guarded([&] { rbTermChange(r); }); });
    QObject::connect(dw, &QAbstractButton::clicked, this, [this] { Guarded([this] { spTermDWClick(); }); });
    // activated fires when the user picks an entry, not when the list is filled;
    // UpdatecboTermCustom therefore passes the name to the host on its own.
    QObject::connect(cbo, qOverload<int>(&QComboBox::activated), this, [this, cbo] {
        if (TExtrasHost* h = ExtrasHost()) h->SetTermConvName(cbo->currentText());
    });
    lst->installEventFilter(this);
    RegisterHandler(Owner(), QStringLiteral("UpdatecboTermCustom"), [this](QObject*) { Guarded([this] { UpdatecboTermCustom(); }); });
    RegisterHandler(Owner(), QStringLiteral("rbTermChange"), [this](QObject* s) { Guarded([&] { rbTermChange(s); }); });
    RegisterHandler(Owner(), QStringLiteral("spTermDWClick"), [this](QObject*) { Guarded([this] { spTermDWClick(); }); });
    RegisterHandler(Owner(), QStringLiteral("edXCntClrDblClick"), [this](QObject* s) { Guarded([&] { edXCntClrDblClick(s); }); });
    RegisterHandler(Owner(), QStringLiteral("spTermClearClick"), [this](QObject*) { Guarded([this] { spTermClearClick(); }); });
}

// Sees the events of the history list and the two counters. Keys and clicks it does not use go on
// to the base class.
bool TPageTerminal::eventFilter(QObject* watched, QEvent* event) {
    // lstTermSendKeyDown: Delete removes the first selected entry
    auto* lst = FindAs<QListWidget>(QStringLiteral("lstTermSend"));
    if (watched == lst && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        const QList<QListWidgetItem*> sel = lst->selectedItems();
        // Deleting a QListWidgetItem also takes it out of its list. The key counts as handled even
        // when nothing is selected.
        if (!sel.isEmpty()) delete sel.first();
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto* e = qobject_cast<QLineEdit*>(watched)) {
            if (e->objectName() == QLatin1String("edRxCnt") || e->objectName() == QLatin1String("edTxCnt")) {
                edXCntClrDblClick(e);
                return true;
            }
        }
    }
    return TMainPage::eventFilter(watched, event);
}

// The counter behind the field is set to 0 along with the text; otherwise the next chunk or send
// would bring the old total back.
void TPageTerminal::edXCntClrDblClick(QObject* sender) {
    auto* e = qobject_cast<QLineEdit*>(sender);
    if (!e) return;
    if (e->objectName() == QLatin1String("edRxCnt")) rx_ = 0;
    else if (e->objectName() == QLatin1String("edTxCnt")) tx_ = 0;
    e->setText(QStringLiteral("0"));
}

// Brings the buttons in line with the port: parameters can be changed only while it is closed,
// while sending and pausing need it open. Saving depends on everConnected_, so the log can still
// be saved after disconnecting.
void TPageTerminal::SetEnabledStates() {
    const bool on = TTermSession::instance().IsOpen();
    auto enable = [this](const char* n, bool e) {
        if (auto* w = FindAs<QWidget>(QLatin1String(n))) w->setEnabled(e);
    };
    enable("spTermParam", !on);
    enable("spTermSave", everConnected_);
    enable("spTermSendFile", on);
    enable("btnTermSend", on);
    enable("spTermPause", on);
}

// The click has already toggled the button, so Down means connect and up means disconnect. Both
// ways end in SetEnabledStates, including a failed opening.
void TPageTerminal::spTermConnectClick() {
    TraceScope t(QStringLiteral("TfrmMain.spTermConnectClick"));
    auto* b = FindAs<TSpeedButton>(QStringLiteral("spTermConnect"));
    TTermSession& s = TTermSession::instance();
    if (b && b->Down()) {
        // The session is started once and then kept, so the callback is registered a single time
        // and the log is cleared only before the first connection, not at a reconnect.
        if (!s.Started()) {
            if (auto* mem = FindAs<QPlainTextEdit>(QStringLiteral("memTerm"))) mem->clear();
            s.Start(this, [this](const QByteArray& chunk, quint32 gen) { Guarded([&] { TermSerRecData(chunk, gen); }); });
        }
        const TTerminalSettings set = ExtrasHost() ? ExtrasHost()->TerminalSettings() : TTerminalSettings{};
        const std::optional<QString> path = TermPortPath(set.Port);
        TTermPortSetup setup;
        setup.baud = set.Baudrate;
        // Only the first character counts: "Even" gives E, and an empty setting gives N.
        setup.parity = set.Parity.isEmpty() ? QLatin1Char('N') : set.Parity.at(0);
        setup.stopBits = set.StopBits;
        if (path) setup.path = *path;
        // Set before the result of Open is known, so an attempt is enough to enable saving.
        everConnected_ = true;
        if (!path || !s.Open(setup)) b->setDown(false);  // released without a message
    } else {
        s.Close();
    }
    SetEnabledStates();
}

// Asks the buttons in a fixed order and returns None when none is found or ticked.
TermMode TPageTerminal::Mode() const {
    auto checked = [this](const char* n) {
        auto* r = FindAs<QRadioButton>(QLatin1String(n));
        return r && r->isChecked();
    };
    if (checked("rbTermAnsi")) return TermMode::Ansi;
    if (checked("rbTermHex")) return TermMode::Hex;
    if (checked("rbTermCustom")) return TermMode::Custom;
    return TermMode::None;
}

// Returns null when no entry is chosen or the index lies outside tables_. The pointer leads into
// tables_ and is valid until UpdatecboTermCustom refills it, so it must not be stored.
const TTermTable* TPageTerminal::SelectedTable() const {
    auto* cbo = FindAs<QComboBox>(QStringLiteral("cboTermCustom"));
    if (!cbo || cbo->count() == 0 || cbo->currentIndex() < 0 || cbo->currentIndex() >= int(tables_.size())) return nullptr;
    return &tables_[std::size_t(cbo->currentIndex())];
}

void TPageTerminal::TermSerRecData(const QByteArray& chunk, quint32 generation) {
    TTermSession& s = TTermSession::instance();
    if (generation != s.Ring().Generation()) return;  // taken before a clear
    // Counted before the pause is tested: paused bytes raise the Rx count but do not reach the
    // log.
    rx_ += chunk.size();
    if (auto* e = FindAs<QLineEdit>(QStringLiteral("edRxCnt"))) e->setText(QString::number(rx_));
    auto* pause = FindAs<TSpeedButton>(QStringLiteral("spTermPause"));
    if (chunk.isEmpty() || (pause && pause->Down())) return;
    auto* mem = FindAs<QPlainTextEdit>(QStringLiteral("memTerm"));
    if (!mem) return;
    QTextBlock last = mem->document()->lastBlock();
    TTermChunkInput in;
    // The unfinished last line goes in with the new bytes, so the conversion can continue it
    // instead of starting a new one.
    in.lastLine = last.text();
    in.chunk = chunk;
    in.mode = Mode();
    // Stays null outside the custom mode, and within it when no table is selected.
    in.table = in.mode == TermMode::Custom ? SelectedTable() : nullptr;
    auto* zw = FindAs<QCheckBox>(QStringLiteral("chkTermZWms"));
    in.timedBreak = zw && zw->isChecked();
    // Text that is not a number gives 0.
    if (auto* ms = FindAs<QLineEdit>(QStringLiteral("edTermZWms"))) in.breakMs = ms->text().toInt();
    in.lastData = lastData_;
    in.now = Clock::instance().now();
    const QStringList lines = TermConvertChunk(in);
    // Selects the last line and overwrites it with the result. If the line is "AB" and the
    // conversion returns "ABC" and "D", the log then ends in these two lines; merely appending
    // would leave "AB" twice. The cursor belongs to the document, so the read-only setting and the
    // user's own selection do not interfere.
    QTextCursor c(mem->document());
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    c.insertText(lines.join(QLatin1Char('\n')));
    mem->verticalScrollBar()->setValue(mem->verticalScrollBar()->maximum());
    // The same instant that went into the conversion is stored, so the next chunk measures its gap
    // from there.
    lastData_ = in.now;
}

// The ring is cleared along with the log, so chunks still under way carry an older generation and
// TermSerRecData drops them. The counters keep their values.
void TPageTerminal::spTermClearClick() {
    TTermSession::instance().Ring().Clear();
    if (auto* mem = FindAs<QPlainTextEdit>(QStringLiteral("memTerm"))) mem->clear();
}

// The entry goes into the history before sending, so a text that is rejected or meets a closed
// port can still be called up and corrected.
void TPageTerminal::btnTermSendClick() {
    TraceScope t(QStringLiteral("TfrmMain.btnTermSendClick"));
    const QString text = FindAs<QLineEdit>(QStringLiteral("edTermSend")) ? FindAs<QLineEdit>(QStringLiteral("edTermSend"))->text() : QString();
    auto ticked = [this](const char* n) {
        auto* c = FindAs<QCheckBox>(QLatin1String(n));
        return c && c->isChecked();
    };
    const bool brk = ticked("chkTermBreak"), cr = ticked("chkTermCR"), lf = ticked("chkTermLF");
    const int flags = (brk ? kSendBreak : 0) | (cr ? kSendCR : 0) | (lf ? kSendLF : 0);
    // the history: the text at the top with its flags
    if (auto* lst = FindAs<QListWidget>(QStringLiteral("lstTermSend"))) {
        // An equal text is taken out first and comes back at the top with the present flags. One
        // match is enough, as this keeps a text from being listed twice.
        for (int i = 0; i < lst->count(); ++i)
            if (lst->item(i)->text() == text) {
                delete lst->takeItem(i);
                break;
            }
        auto* it = new QListWidgetItem(text);
        it->setData(Qt::UserRole, flags);
        lst->insertItem(0, it);
    }
    if (!SendBytes(text, brk, cr, lf)) throw Exception(QStringLiteral("'") + text + QStringLiteral("' is not a valid hex value"));
}

// False means solely that the text could not be converted; a closed port returns true and sends
// nothing.
bool TPageTerminal::SendBytes(const QString& text, bool brk, bool cr, bool lf) {
    TTermSession& s = TTermSession::instance();
    if (!s.IsOpen()) return true;
    // Converted before anything goes out, so an invalid text causes no BREAK and leaves the Tx
    // count alone.
    const std::optional<QByteArray> bytes = TermSendBytes(text, cr, lf);
    if (!bytes) return false;
    const TTerminalSettings set = ExtrasHost() ? ExtrasHost()->TerminalSettings() : TTerminalSettings{};
    if (brk) s.SendBreak(set.Baudrate);
    tx_ += bytes->size();
    if (auto* e = FindAs<QLineEdit>(QStringLiteral("edTxCnt"))) e->setText(QString::number(tx_));
    s.Write(*bytes);
    return true;
}

// Only restores the text and the boxes; sending is left to the button. Flags of 6 tick CR and LF
// and clear BREAK.
void TPageTerminal::lstTermSendClick() {
    auto* lst = FindAs<QListWidget>(QStringLiteral("lstTermSend"));
    const QList<QListWidgetItem*> sel = lst ? lst->selectedItems() : QList<QListWidgetItem*>();
    if (sel.isEmpty()) return;
    const int flags = sel.first()->data(Qt::UserRole).toInt();
    if (auto* e = FindAs<QLineEdit>(QStringLiteral("edTermSend"))) e->setText(sel.first()->text());
    for (auto [name, bit] : {std::pair{"chkTermBreak", kSendBreak}, std::pair{"chkTermCR", kSendCR}, std::pair{"chkTermLF", kSendLF}})
        if (auto* c = FindAs<QCheckBox>(QLatin1String(name))) c->setChecked(flags & bit);
}

// The new settings go to the host, from which spTermConnectClick reads them at the next
// connection. Cancelling the dialog changes nothing.
void TPageTerminal::spTermParamClick() {
    TExtrasHost* host = ExtrasHost();
    if (!host) return;
    TfrmTermParam f(Owner(), TfrmTermParam::SerialPorts());
    f.SetSettings(host->TerminalSettings());
    if (!TfrmTermParam::Runner()(f)) return;
    const TTerminalSettings s = f.Settings();
    host->SetTerminalSettings(s);
    if (auto* lb = FindAs<QLabel>(QStringLiteral("lbTermParam"))) lb->setText(TermParamText(s));
}

void TPageTerminal::spTermSendFileClick() {
    TTermSession& s = TTermSession::instance();
    if (!s.IsOpen()) return;
    const std::optional<QString> name =
        Dialogs::instance().chooseOpenFile(QStringLiteral("Sende Datei"), lastFile_, QStringLiteral("*.*|*.*"));
    if (!name) return;
    lastFile_ = *name;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on each way out, including the exception below.
    struct Restore {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    QFile f(*name);
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot open file ") + *name);
    const qint64 size = f.size();
    tx_ += size;
    if (auto* e = FindAs<QLineEdit>(QStringLiteral("edTxCnt"))) e->setText(QString::number(tx_));
    // The receiver gets the file size first, as four bytes with the lowest in front: 1000 is 0x3E8
    // and goes out as E8 03 00 00.
    QByteArray length(4, '\0');
    for (int i = 0; i < 4; ++i) length[i] = char((quint32(size) >> (8 * i)) & 0xFF);
    s.Write(length);
    while (!f.atEnd()) {
        const QByteArray block = f.read(8192);
        // A failed read returns an empty block while atEnd may still be false; without this the
        // loop would not end.
        if (block.isEmpty()) break;
        s.Write(block);
    }
}

// An existing file is replaced. The text is written as UTF-8 with a closing line break, while an
// empty log gives an empty file.
void TPageTerminal::spTermSaveClick() {
    const std::optional<QString> name = Dialogs::instance().chooseSaveFile(
        QStringLiteral("Speichere Protokoll in Datei"), QStringLiteral("SaveTerminal.txt"), QStringLiteral("TXT-Datei|*.txt"),
        QStringLiteral(".txt"));
    if (!name) return;
    auto* mem = FindAs<QPlainTextEdit>(QStringLiteral("memTerm"));
    QFile f(*name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw Exception(QStringLiteral("Cannot create file ") + *name);
    const QString text = mem ? mem->toPlainText() : QString();
    f.write(text.toUtf8());
    if (!text.isEmpty()) f.write("\n");
}

// Reloads the tables from the database and fills the list in the same order. Without a connection
// both keep their old content.
void TPageTerminal::UpdatecboTermCustom() {
    TraceScope t(QStringLiteral("TfrmMain.UpdatecboTermCustom"));
    auto* cbo = FindAs<QComboBox>(QStringLiteral("cboTermCustom"));
    if (!cbo || !DB().Connected()) return;
    // the table shown stays chosen; before the first load the one the table file names
    const QString keep = cbo->count() > 0 || !ExtrasHost() ? cbo->currentText() : ExtrasHost()->TermConvName();
    tables_.clear();
    for (TTermStoredTable& row : LoadTermTables(DB()).tables) tables_.push_back(std::move(row.table));
    // Keeps listeners from reacting to the changing index while the list is emptied and refilled.
    const QSignalBlocker block(cbo);
    cbo->clear();
    for (const TTermTable& table : tables_) cbo->addItem(table.name);
    const int i = cbo->findText(keep);
    // A table that has disappeared gives way to the first one; an empty list gets -1, meaning no
    // choice.
    cbo->setCurrentIndex(i >= 0 ? i : (cbo->count() > 0 ? 0 : -1));
    // Skipped for an empty list, so the name held by the host is not overwritten with nothing.
    if (TExtrasHost* h = ExtrasHost(); h && cbo->count() > 0) h->SetTermConvName(cbo->currentText());
}

// The table list can be used only in custom mode. Loading is left until the user turns to that
// mode, so a call from another button ends after the enabling.
void TPageTerminal::rbTermChange(QObject* sender) {
    auto* custom = FindAs<QRadioButton>(QStringLiteral("rbTermCustom"));
    auto* cbo = FindAs<QComboBox>(QStringLiteral("cboTermCustom"));
    if (!custom || !cbo || !DB().Connected()) return;
    cbo->setEnabled(custom->isChecked());
    if (sender != custom || !custom->isChecked()) return;
    if (cbo->count() == 0) UpdatecboTermCustom();
    // Still empty after loading means there are no tables, so the dialog for creating them opens.
    // If it is cancelled, spTermDWClick calls back with the ANSI button, and the sender test above
    // ends that inner call.
    if (cbo->count() == 0) spTermDWClick();
}

// Accepting the dialog reloads the tables, so its changes show up in the list at once.
void TPageTerminal::spTermDWClick() {
    if (!DB().Connected()) return;
    TfrmTermCustom f(Owner(), DB());
    if (TfrmTermCustom::Runner()(f)) {
        UpdatecboTermCustom();
        return;
    }
    // cancelled: back to plain text
    if (auto* ansi = FindAs<QRadioButton>(QStringLiteral("rbTermAnsi"))) {
        // setChecked emits no clicked signal, so rbTermChange is called by hand to disable the
        // table list.
        ansi->setChecked(true);
        rbTermChange(ansi);
    }
}

}  // namespace vorak
