/*
 * Copies the database's tables into an SQLite file or back, by hand or as an unattended backup.
 * The constructor builds the widgets and FormCreate fills them; from then on edFileChange decides
 * which of the two transfer buttons can be pressed. btnExportClick and btnImportClick hand the
 * work to a TTransfer, whose callbacks drive the bar, the label and the log, while
 * SetTransferRunning keeps the controls locked. In backup mode showEvent starts FormActivate,
 * which exports and closes. The dialog ends with FCloseResult, which a completed import changes.
 */
#include "exchange/forms/fImportExport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

#include "database/connection.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"
#include "exchange/transfer.h"
#include "foundation/clock.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/paths.h"
#include "foundation/uErrMessages.h"
#include "ui/forms/components.h"
#include "ui/forms/fEdit.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// Set near the end of FormCreate and cleared by the destructor of the dialog it points to. With
// two dialogs the later one counts, and destroying the earlier leaves the pointer alone.
TfrmImportExport* current = nullptr;

const QString kFilter = QStringLiteral("SQLite-3.0 Datenbankdatei (*.sq3)|*.sq3");

// The copy never runs the event loop: the progress bar is set and painted directly, in steps
// of a thousandth of the rows (a row at a time for small copies), so that it keeps moving
// without costing the copy a widget call per row.
constexpr qint64 kProgressSteps = 1000;

}  // namespace

TfrmImportExport* CurrentImportExport() { return current; }

TfrmImportExport::TfrmImportExport(QWidget* parent, const Options& o) : QDialog(parent), o_(o) {
    setObjectName(QStringLiteral("frmImportExport"));
    setWindowFlag(Qt::Tool, true);
    setWindowTitle(QStringLiteral("Exportiere/Importiere Datenbank"));
    setProperty("HelpContext", 9750);
    setModal(true);

    auto* root = new QVBoxLayout(this);
    panDet = new QWidget(this);
    panDet->setObjectName(QStringLiteral("panDet"));
    auto* det = new QVBoxLayout(panDet);
    det->setContentsMargins(0, 0, 0, 0);
    chkGrp = new TCheckGroup(panDet);
    chkGrp->setTitle(QStringLiteral("&Auswahl Tabelle"));
    chkGrp->setObjectName(QStringLiteral("chkGrp"));
    chkGrp->setColumns(2);
    det->addWidget(chkGrp);
    auto* fileRow = new QHBoxLayout;
    lbFile = new QLabel(QStringLiteral("&Datei"), panDet);
    lbFile->setObjectName(QStringLiteral("lbFile"));
    edFile = new QLineEdit(panDet);
    edFile->setObjectName(QStringLiteral("edFile"));
    lbFile->setBuddy(edFile);
    QAction* pick = edFile->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    connect(pick, &QAction::triggered, this, [this] {
        const std::optional<QString> f = Dialogs::instance().chooseOpenFile(QStringLiteral("SQLite Datei"), ResolvedFile(), kFilter);
        if (f) edFile->setText(*f);
    });
    fileRow->addWidget(lbFile);
    fileRow->addWidget(edFile, 1);
    det->addLayout(fileRow);
    auto* buttons = new QHBoxLayout;
    btnExport = new QPushButton(QStringLiteral("&Export"), panDet);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnImport = new QPushButton(QStringLiteral("&Import"), panDet);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnExport->setEnabled(false);
    btnImport->setEnabled(false);
    // Return in the file field would otherwise press one of the dialog's auto-default buttons and
    // could start a transfer.
    btnExport->setAutoDefault(false);
    btnImport->setAutoDefault(false);
    buttons->addWidget(btnExport);
    buttons->addWidget(btnImport);
    buttons->addStretch(1);
    det->addLayout(buttons);
    root->addWidget(panDet, 1);

    panClose = new QWidget(this);
    panClose->setObjectName(QStringLiteral("panClose"));
    auto* closeRow = new QHBoxLayout(panClose);
    closeRow->setContentsMargins(0, 0, 0, 0);
    lbCurrTbl = new QLabel(panClose);
    lbCurrTbl->setObjectName(QStringLiteral("lbCurrTbl"));
    btnClose = new QPushButton(QStringLiteral("Schließen"), panClose);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    closeRow->addWidget(lbCurrTbl, 1);
    closeRow->addWidget(btnClose);
    root->addWidget(panClose);

    panPBar = new QWidget(this);
    panPBar->setObjectName(QStringLiteral("panPBar"));
    auto* barRow = new QHBoxLayout(panPBar);
    barRow->setContentsMargins(0, 0, 0, 0);
    PBar = new QProgressBar(panPBar);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setTextVisible(false);
    barRow->addWidget(PBar);
    root->addWidget(panPBar);

    // every handler catches: no exception reaches the event loop
    auto guarded = [this](const std::function<void()>& fn) {
        // Unlocks the controls before the message box, because a transfer that throws leaves them
        // locked. The lambda is copied into the slots below, since this local is gone once the
        // constructor returns.
        try {
            fn();
        } catch (const std::exception& e) {
            SetTransferRunning(false);
            QApplication::restoreOverrideCursor();
            LogMsg(QStringLiteral("E: ") + ExceptionMessage(e), int(clLogError));
            Dialogs::instance().message(windowTitle(), ExceptionMessage(e), DialogKind::Error);
        }
    };
    connect(btnExport, &QPushButton::clicked, this, [this, guarded] { guarded([this] { btnExportClick(btnExport); }); });
    connect(btnImport, &QPushButton::clicked, this, [this, guarded] { guarded([this] { btnImportClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    connect(edFile, &QLineEdit::textChanged, this, [this] { edFileChange(edFile); });
    // textChanged stays silent when the text is the same, so leaving the field or pressing Return
    // checks again whether the file exists by now.
    connect(edFile, &QLineEdit::editingFinished, this, [this] { edFileChange(edFile); });

    guarded([this] { FormCreate(); });
}

TfrmImportExport::~TfrmImportExport() {
    if (current == this) current = nullptr;
}

void TfrmImportExport::FormCreate() {
    TraceScope trace(QStringLiteral("TfrmImportExport.FormCreate"));
    TranslateDialog(this);
    // 2 stands for closing without a completed import, 8 is set after one; both differ from Qt's
    // Rejected (0) and Accepted (1).
    FCloseResult = 2;
    FInTransaction = false;
    QStringList tables = TableList();
    // mp3 is offered only with the option or when the database has the table
    if (!o_.mp3Option && o_.db) {
        std::unique_ptr<TZQuery> q(CreateQuery(o_.db));
        if (!TableExists(*q, QStringLiteral("mp3"), o_.dbType)) tables.removeAll(QStringLiteral("mp3"));
    }
    SetTableBoxes(tables);
    for (int i = 0; i < chkGrp->itemCount(); ++i) chkGrp->setChecked(i, true);
    lbCurrTbl->clear();
    if (!o_.backupMode) {
        const QString backupDir = ProgramDir() + QStringLiteral("/Backup");
        // Comes before the isDir test, whose answer tells TransferProposal whether the Backup
        // folder is there.
        ForcePath(backupDir + QLatin1Char('/'));
        edFile->setText(TransferProposal(Clock::instance().today(), QFileInfo(backupDir).isDir(), ProgramDir(), TempDir));
    } else {
        // The backup shows just the progress bar. The window flag below is changed before the
        // dialog is shown, because Qt hides a visible window when its flags change.
        panDet->hide();
        panClose->hide();
        resize(width(), panPBar->sizeHint().height() + 50);
        if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        edFile->setText(o_.backupTarget);
        setWindowTitle(QStringLiteral("Vorak - ") + windowTitle());
    }
    chkGrp->setEnabled(!IsMsSQLFamily(o_.dbType));
    current = this;
    PBar->setMaximum(chkGrp->itemCount());
    edFileChange(edFile);
}

// Swaps the list of boxes but keeps the user's ticks: a table that was there keeps its state, a
// new one starts ticked. With a ticked and b unticked, the new list mp3, a, b comes out as mp3
// ticked, a ticked, b unticked.
void TfrmImportExport::SetTableBoxes(const QStringList& tables) {
    QSet<QString> was, on;
    for (int i = 0; i < chkGrp->itemCount(); ++i) {
        was.insert(chkGrp->Items().at(i));
        if (chkGrp->Checked(i)) on.insert(chkGrp->Items().at(i));
    }
    chkGrp->setItems(tables);
    for (int i = 0; i < chkGrp->itemCount(); ++i) {
        QAbstractButton* b = chkGrp->button(i);
        b->setObjectName(QStringLiteral("chkGrp_") + tables.at(i));
        chkGrp->setChecked(i, !was.contains(tables.at(i)) || on.contains(tables.at(i)));
        connect(b, &QAbstractButton::clicked, this, [this, b] { edFileChange(b); });
    }
}

QStringList TfrmImportExport::Tables() const { return chkGrp->Items(); }

QStringList TfrmImportExport::CheckedTables() const {
    QStringList out;
    for (int i = 0; i < chkGrp->itemCount(); ++i)
        if (chkGrp->Checked(i)) out << chkGrp->Items().at(i);
    return out;
}

QCheckBox* TfrmImportExport::TableBox(const QString& table) const {
    const int i = int(chkGrp->Items().indexOf(table));
    return i < 0 ? nullptr : qobject_cast<QCheckBox*>(chkGrp->button(i));
}

QString TfrmImportExport::ResolvedFile() {
    const QString t = edFile->text().trimmed();
    return t.isEmpty() ? t : KorrectPath(t);
}

// Both buttons need a ticked table and a file name that does not start with two backslashes;
// import also needs o_.readOnly to be off and the file to exist. sender is just tested for null,
// which switches both off. The state of btnClose serves as the mark that no transfer is running.
void TfrmImportExport::edFileChange(QObject* sender) {
    const QString name = edFile->text();
    const bool usable = !CheckedTables().isEmpty() && !name.isEmpty() && sender &&
                        !name.startsWith(QStringLiteral("\\\\"));
    if (usable) {
        btnExport->setEnabled(btnClose->isEnabled());
        btnImport->setEnabled(btnClose->isEnabled() && !o_.readOnly && QFileInfo::exists(ResolvedFile()));
    } else {
        btnExport->setEnabled(false);
        btnImport->setEnabled(false);
    }
}

void TfrmImportExport::SetTransferRunning(bool running) {
    running_ = running;
    btnClose->setEnabled(!running);
    edFile->setEnabled(!running);
    // For the MS SQL family the boxes stay locked after a transfer too, as FormCreate left them.
    chkGrp->setEnabled(!running && !IsMsSQLFamily(o_.dbType));
    if (running) {
        btnImport->setEnabled(false);
        btnExport->setEnabled(false);
    } else {
        // Must follow the change to btnClose above, as edFileChange reads its state; in the other
        // order both buttons would stay off after a transfer.
        edFileChange(edFile);
        lbCurrTbl->clear();
    }
}

void TfrmImportExport::LogMsg(const QString& text, int colour) {
    if (o_.logMsg)
        o_.logMsg(text, 0, colour);
    else
        WriteLog(text, 0, TColor(colour));
}

// With 50000 rows a step is 50: at bar value 100, row 149 is still in step 2 and is skipped, row
// 150 reaches step 3 and is painted. With 400 rows the division gives 0, so the step is raised to
// 1. The last row is painted whatever its step, and positions past the maximum are dropped.
void TfrmImportExport::Progress(qint64 pos) {
    const qint64 max = PBar->maximum();
    if (pos > max) return;
    const qint64 step = std::max<qint64>(1, max / kProgressSteps);
    const qint64 before = PBar->value();
    // rows arrive one by one or a chunk at a time: the bar follows when a step is passed
    if (pos / step == before / step && pos != max) return;
    PBar->setValue(int(pos));
    PBar->repaint();
}

void TfrmImportExport::btnExportClick(QObject* sender) {
    TraceScope trace(QStringLiteral("TfrmImportExport.btnExportClick"));
    PBar->setValue(0);
    if (edFile->text().trimmed().isEmpty()) return;
    if (!o_.db) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;
    // The completed name goes back into the field first, because ResolvedFile reads it from there.
    edFile->setText(WithSq3Extension(edFile->text().trimmed()));
    const QString file = ResolvedFile();
    if (LogLevel >= 1 && o_.showLog) o_.showLog();
    LogMsg(QStringLiteral("H: Start export into \"") + file + QLatin1Char('"'));
    // A throw from here on leaves the controls locked; the callers, guarded and FormActivate,
    // unlock them.
    SetTransferRunning(true);
    lbCurrTbl->clear();

    bool mp3 = o_.mp3Option;
    if (!mp3) {
        std::unique_ptr<TZQuery> q(CreateQuery(o_.db));
        mp3 = TableExists(*q, QStringLiteral("mp3"), o_.dbType);
    }
    // Without the table its box goes too, before the lists for Export are read from the boxes; the
    // ticks of the others survive.
    if (!mp3 && TableBox(QStringLiteral("mp3"))) {
        QStringList tables = Tables();
        tables.removeAll(QStringLiteral("mp3"));
        SetTableBoxes(tables);
    }
    // the MS SQL family and the backup transfer every table
    const bool all = o_.backupMode || IsMsSQLFamily(o_.dbType);
    TTransfer t(*o_.db, o_.dbType);
    // The bar counts in int: 3000000000 rows are cut to 2147483647, and Progress ignores the
    // positions beyond that.
    t.OnMaximum = [this](qint64 n) { PBar->setMaximum(int(std::min<qint64>(n, INT_MAX))); };
    t.OnRow = [this](qint64 pos) { Progress(pos); };
    t.OnTable = [this](const QString& table) {
        lbCurrTbl->setText(table);
        // Painted at once, since the copy does not return to the event loop that would draw the
        // new label text.
        panClose->repaint();
    };
    t.Log = [this](const QString& text, int colour) { LogMsg(text, colour); };
    t.Export(file, Tables(), all ? Tables() : CheckedTables(), mp3, o_.backupMode);
    PBar->setValue(PBar->maximum());
    SetTransferRunning(false);
    // The backup passes no sender; edFile stands in, as null would switch both buttons off.
    edFileChange(sender ? sender : edFile);
    raise();
}

void TfrmImportExport::btnImportClick() {
    TraceScope trace(QStringLiteral("TfrmImportExport.btnImportClick"));
    PBar->setValue(0);
    if (edFile->text().trimmed().isEmpty() || !o_.db) return;
    if (o_.readOnly) {
        btnImport->setEnabled(false);
        return;
    }
    edFile->setText(WithSq3Extension(edFile->text().trimmed()));
    const QString file = ResolvedFile();
    const QFileInfo fi(file);
    if (!fi.isFile() || !fi.isReadable()) return;
    if (!Dialogs::instance().yesNo(GetLangText(40), GetLangText(41))) return;
    if (LogLevel >= 1 && o_.showLog) o_.showLog();
    SetTransferRunning(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool cursorSet = true;
    // Called by hand instead of at the end of the scope, so that the normal cursor is back before
    // the result boxes open; the flag stops a second restore.
    auto cursorBack = [&] {
        if (cursorSet) QApplication::restoreOverrideCursor();
        cursorSet = false;
    };
    lbCurrTbl->clear();
    LogMsg(QStringLiteral("H: Start import from \"") + file + QLatin1Char('"'));

    TTransfer t(*o_.db, o_.dbType);
    t.OnMaximum = [this](qint64 n) { PBar->setMaximum(int(std::min<qint64>(n, INT_MAX))); };
    t.OnRow = [this](qint64 pos) { Progress(pos); };
    t.OnTable = [this](const QString& table) {
        lbCurrTbl->setText(table);
        panClose->repaint();
    };
    t.Log = [this](const QString& text, int colour) { LogMsg(text, colour); };
    TImportHooks hooks;
    hooks.TakeCredentials = [] {
        return Dialogs::instance().yesNo(GetLangText(40), QStringLiteral("Proxy- und Zugangsdaten aus der Datei übernehmen?"));
    };
    hooks.AddMp3Box = [this] { SetTableBoxes(QStringList{QStringLiteral("mp3")} + Tables()); };
    QStringList tables = IsMsSQLFamily(o_.dbType) ? Tables() : CheckedTables();
    FInTransaction = true;
    TImportResult r;
    try {
        r = t.Import(file, tables, o_.mp3Option, hooks);
    } catch (...) {
        // The flag and the cursor are reset here; unlocking the controls and showing the message
        // are left to guarded, which catches the rethrown exception.
        FInTransaction = false;
        cursorBack();
        throw;
    }
    FInTransaction = false;
    cursorBack();
    SetTransferRunning(false);
    switch (r.kind) {
        // Newer and Failed return before FCloseResult is set, so closing then does not report an
        // import unless an earlier one went through.
        case TImportResult::Newer:
            Dialogs::instance().message(windowTitle(), GetLangText(131), DialogKind::Error);
            return;
        case TImportResult::Failed:
            // nothing was changed: the whole import was rolled back
            LogMsg(QStringLiteral("E: Import: ") + r.message, int(clLogError));
            Dialogs::instance().message(windowTitle(), r.message, DialogKind::Error);
            return;
        case TImportResult::Done: break;
    }
    PBar->setValue(PBar->maximum());
    FCloseResult = 8;
    QApplication::beep();
    raise();
}

void TfrmImportExport::btnCloseClick() {
    if (running_) return;
    done(FCloseResult);
}

// QDialog's own reject would end with 0, and the caller would not learn of a completed import.
void TfrmImportExport::reject() {
    // Escape and the window's close box answer like the close button
    if (running_) return;
    done(FCloseResult);
}

// A dialog can be shown more than once, so activated_ limits the backup to the first time. The
// zero timer lets the show event finish before the copy blocks the event loop.
void TfrmImportExport::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (activated_) return;
    activated_ = true;
    if (o_.backupMode) QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TfrmImportExport::FormActivate() {
    // the unattended backup: export everything, report without a box, close
    TraceScope trace(QStringLiteral("TfrmImportExport.FormActivate"));
    try {
        // Called directly and not through guarded, whose message box would wait for a user.
        btnExportClick(nullptr);
    } catch (const std::exception& e) {
        backupError_ = ExceptionMessage(e);
        // An empty text could not be told from no error.
        if (backupError_.isEmpty()) backupError_ = QStringLiteral("unknown error");
        SetTransferRunning(false);
        const QString line = QStringLiteral("E: Backup: ") + backupError_ + QStringLiteral(" (") + o_.backupTarget + QLatin1Char(')');
        LogMsg(line, int(clLogError));
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    // Runs after success and failure alike with the same FCloseResult, so backupError_ is what
    // tells them apart.
    done(FCloseResult);
}

}  // namespace vorak
