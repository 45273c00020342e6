// The background start-up's steps beyond the parts page: the daily reminders, the
// installation identifier and the online version check, the UI texts, the window position,
// the cached lookup lists and the export of the unattended backup. Steps that belong to a
// page call the handler the page registers under the routine's name; a page that is not
// built yet has none, and the step does nothing.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

#include "app/appentry.h"
#include "app/background.h"
#include "app/forms/fMain.h"
#include "app/forms/mainwiring.h"
#include "app/forms/fSplash.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/dbtypes.h"
#include "exchange/transfer.h"
#include "foundation/configvalues.h"
#include "foundation/KvUtilK.h"
#include "foundation/clock.h"
#include "foundation/paths.h"
#include "foundation/startvalues.h"
#include "parts/listfillers.h"
#include "ui/components.h"
#include "ui/forms/formplaceform.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

bool callPage(QObject* form, const char* name, QObject* sender = nullptr) {
    return CallHandler(form, QLatin1String(name), sender);
}

TDataSet* dataset(QObject* form, const char* name) {
    return dynamic_cast<TDataSet*>(FindComponent(form, QLatin1String(name)));
}

void showTab(QObject* form, const char* pageControl, const char* tab) {
    auto* pc = FindComponentAs<TPageControl>(form, QLatin1String(pageControl));
    auto* sheet = FindComponentAs<TTabSheet>(form, QLatin1String(tab));
    if (pc && sheet) pc->setActivePage(sheet);
}

// The record's Bezeichnung: the page's dataset located on the ID, or straight from the
// table while the page has not opened it. table is one of the program's table names.
QString recordName(QObject* form, const char* dsName, const char* table, qint64 id) {
    if (TDataSet* d = dataset(form, dsName); d && d->Active() && d->Locate(QStringLiteral("ID"), id))
        return d->FieldByName(QStringLiteral("Bezeichnung"))->AsString();
    QSqlQuery q(vorak::DB().Handle());
    q.prepare(QStringLiteral("SELECT Bezeichnung FROM %1 WHERE ID=:ID").arg(QLatin1String(table)));
    q.bindValue(QStringLiteral(":ID"), id);
    if (!q.exec()) throw Exception(q.lastError().text());
    return q.next() ? q.value(0).toString() : QString();
}

// What the daily reminders need of the main window.
class TWiredReminderHost : public TReminderHost {
public:
    TWiredReminderHost(TMainWiring& wiring, TfrmMain* frm) : wiring_(wiring), frm_(frm) {}

    QString LangText(int n) const override {
        return GetLangText(n);
    }
    QString Caption(const QString& component) const override {
        QObject* o = FindComponent(frm_, component);
        if (auto* t = dynamic_cast<TTabSheet*>(o)) return t->caption();
        if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
        return {};
    }
    void SetTimerEnabled(bool on) override { wiring_.TimerSetEnabled(on); }
    QString ShowAddress(qint64 id) override {
        showTab(frm_, "pgMain", "tabAdr");
        if (auto* b = FindComponentAs<QAbstractButton>(frm_, QStringLiteral("spFilterAdr")); b && b->isChecked()) {
            b->setChecked(false);
            callPage(frm_, "spFilterAdrClick", b);
        }
        const QString name = recordName(frm_, "qAdr", "adr", id);
        QCoreApplication::processEvents();
        return name;
    }
    QString ShowContact(qint64 addressId, qint64 contactId) override {
        showTab(frm_, "pgAdr", "tabAdrKontakt");
        QCoreApplication::processEvents();
        TDataSet* k = dataset(frm_, "qAdrK");
        if (!k || !k->Active() || k->FieldByName(QStringLiteral("ID_ID"))->AsLargeInt() != addressId)
            callPage(frm_, "dsAdrDataChange");
        return recordName(frm_, "qAdrK", "adr", contactId);
    }
    QString ShowHistory(qint64 id) override {
        showTab(frm_, "pgMain", "tabExtras");
        showTab(frm_, "pgExtra", "tabExtraHistorie");
        if (TDataSet* h = dataset(frm_, "qHist"); !h || !h->Active())
            callPage(frm_, "pgExtraChange", FindComponent(frm_, QStringLiteral("pgExtra")));
        return recordName(frm_, "qHist", "historie", id);
    }
    QString ShowProject(qint64 id) override {
        showTab(frm_, "pgMain", "tabProjekt");
        showTab(frm_, "pgProjMain", "tabPProjekt");
        return recordName(frm_, "qProjekt", "projekt", id);
    }
    void SetGuidCheckDue() override { MainState().GuidCheckDue = true; }

private:
    TMainWiring& wiring_;
    TfrmMain* frm_;
};

// Rows of a SELECT through the program's read-only query factory.
std::vector<QVariantList> readRows(const QString& sql) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery());
    q->SQL().SetText(sql);
    q->Open();
    std::vector<QVariantList> rows;
    for (q->First(); !q->Eof(); q->Next()) {
        QVariantList row;
        row.reserve(q->FieldCount());
        for (int i = 0; i < q->FieldCount(); ++i) row << q->Fields(i)->AsVariant();
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

void TMainWiring::WireBackground() {
    lookupReader_ = std::make_unique<TSqlLookupReader>([] { return DataBaseTypeIndex; }, readRows);
    SetLookupReader(lookupReader_.get());
}

void TMainWiring::AfterTick() {
    IniCaption = machine_.IniCaption;
    vorak::BackupSucceeded = machine_.BackupSucceeded;
}

void TMainWiring::SetCursor(TBackgroundCursor c) {
    if (!frm_) return;
    switch (c) {
        case TBackgroundCursor::Default: frm_->unsetCursor(); break;
        case TBackgroundCursor::SQLWait: frm_->setCursor(Qt::WaitCursor); break;
        case TBackgroundCursor::NoDrop: frm_->setCursor(Qt::ForbiddenCursor); break;
        case TBackgroundCursor::AppStart: frm_->setCursor(Qt::BusyCursor); break;
    }
}

void TMainWiring::AddHistStatusMenus() {
    if (frm_) callPage(frm_, "AddHistStatusMenus");
}

void TMainWiring::AdrTabCheckAdd() {
    if (frm_) callPage(frm_, "AdrTabCheckAdd");
}

void TMainWiring::PrepareVersionCheck() {
    versionStore_ = std::make_unique<TSqlVersionStore>(vorak::DB().Handle());
    vorak::PrepareVersionCheck(*versionStore_, DataBaseTypeIndex);
}

void TMainWiring::SetDateFormat(const QString& format) { ParamDateFormat = format; }

void TMainWiring::SetInfoTexts(const QString& bauteilVariante, int mengeGrund, const QString& bauteilKiste,
                               const QString& einzel) {
    BauteilVarianteInfo = bauteilVariante;
    BauteilMengeGrund = mengeGrund;
    BauteilKisteInfo = bauteilKiste;
    EinzelInfo = einzel;
    if (!frm_) return;
    // the edits show the default as their hint
    if (auto* e = FindComponentAs<QLineEdit>(frm_, QStringLiteral("dbedBKisteInfo"))) e->setPlaceholderText(bauteilKiste);
    if (auto* e = FindComponentAs<QLineEdit>(frm_, QStringLiteral("dbedPEInfo"))) e->setPlaceholderText(einzel);
}

void TMainWiring::AfterConnect() {
    // names read from a database before this connection (another file or server) are not
    // this database's: the lookup texts are read again on their next use
    ClearListe(true);
    if (!frm_) return;
    const bool connected = vorak::DB().Connected();
    for (const char* n : {"mnDBExport", "spDExp"}) {
        QObject* o = FindComponent(frm_, QLatin1String(n));
        if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(connected);
        if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(connected);
    }
    // the terminal's display mode
    auto* custom = FindComponentAs<QAbstractButton>(frm_, QStringLiteral("rbTermCustom"));
    if (custom && custom->isChecked()) {
        callPage(frm_, "UpdatecboTermCustom");
        callPage(frm_, "rbTermChange", custom);
    } else {
        callPage(frm_, "UpdatecboTermCustom");
        callPage(frm_, "rbTermChange", FindComponent(frm_, QStringLiteral("rbTermAnsi")));
    }
}

void TMainWiring::RunReminders() {
    if (!frm_) return;
    TWiredReminderHost host(*this, frm_);
    RunDailyReminders(vorak::DB().Handle(), host);
}

void TMainWiring::RunVersionCheck() {
    if (!frm_ || versionCheck_) return;  // once per run
    if (!versionStore_) versionStore_ = std::make_unique<TSqlVersionStore>(vorak::DB().Handle());
    TVersionHooks hooks;
    hooks.LogMsg = [this](const QString& msg, int kind, quint32 color) { LogMsg(msg, kind, TColor(color)); };
    hooks.btnInfoVersionClick = [this] { callPage(frm_, "btnInfoVersionClick"); };
    hooks.InitHttpSend = [this](QNetworkAccessManager& nam) { callPage(frm_, "InitHttpSend", &nam); };
    versionCheck_ = new TVersionCheck(*versionStore_, std::move(hooks), this);
    versionCheck_->Start();
}

void TMainWiring::Export() {
    // the unattended backup's export (the transfer window); a failure ends the backup as failed
    try {
        if (!frm_ || !callPage(frm_, "mnDBExportClick", frm_->tmrBackground))
            throw Exception(CommandLineTasks::MissingTaskText(QStringLiteral("mnDBExportClick")));
    } catch (...) {
        vorak::BackupFailed = true;
        throw;
    }
}

void TMainWiring::FreeSplash() { frmSplash.free(true); }

void TMainWiring::SetSplashProgress(int percent) { SplashProgress(percent); }

void TMainWiring::FreeKeptWindows() {
    // the windows kept until shutdown belong to their pages; the splash window is ours
    if (frm_) callPage(frm_, "FreeKeptWindows");
    frmSplash.free(true);
}

namespace {

// Ends a local event loop when the watched window gets its close event.
class TCloseWatch : public QObject {
public:
    TCloseWatch(QObject* window, QEventLoop& loop) : loop_(loop) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Close) QMetaObject::invokeMethod(&loop_, &QEventLoop::quit, Qt::QueuedConnection);
        return false;
    }

private:
    QEventLoop& loop_;
};

TMainWiring* wiringOf(QObject* window) {
    for (QObject* c : window->children())
        if (auto* w = dynamic_cast<TMainWiring*>(c)) return w;
    return nullptr;
}

// Reports a failed backup without a box: the log, standard error.
void reportBackupFailure(TfrmMain* frm, const QString& message, const QString& file) {
    const QString line = QStringLiteral("E: Backup: ") + message + QStringLiteral(" (") + file + QLatin1Char(')');
    if (frm) frm->LogMsg(line, 0, int(clLogError));
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The SQLite database of DB copied with the backup API into "<file>.tmp", checked, synced
// and renamed over file; the old backup stays when anything fails.
void backupSqliteDatabase(TfrmMain* frm, const QString& file) {
    TZConnection& db = vorak::DB();
    const QString source = db.Database();
    if (source.isEmpty() || source == QLatin1String(":memory:") || !QFileInfo::exists(source)) return;
    try {
        if (!db.Connected()) db.Connect();
    } catch (const std::exception& e) {
        if (frm) frm->LogMsg(QStringLiteral("E: ") + ExceptionMessage(e), 0, int(clLogError));
        return;  // cannot open the database
    }
    const QString temporary = file + QStringLiteral(".tmp");
    try {
        CreatePrivateFile(temporary);
        SqliteBackupFromHandle(db.Handle(), temporary);
        FinishBackupFile(temporary, file);
        vorak::BackupSucceeded = true;
    } catch (const std::exception& e) {
        QFile::remove(temporary);
        vorak::BackupFailed = true;
        reportBackupFailure(frm, ExceptionMessage(e), file);
    }
    db.Disconnect();
}

}  // namespace

void TProgramTasks::AutoBackup(const QString& target) {
    TraceScope trace(QStringLiteral("AutoBackup"));
    BackupMode = true;
    vorak::BackupSucceeded = false;
    vorak::BackupFailed = false;
    const QString corrected = target.isEmpty() ? target : KorrectPath(target);
    const QString file = KorrectPath(BackupFileName(corrected, !corrected.isEmpty() && QFileInfo(corrected).isDir(),
                                                    Clock::instance().today()));
    vorak::BackupTarget = file;
    ForcePath(QFileInfo(file).absolutePath() + QLatin1Char('/'));
    // the journal keeps its earlier lines
    const QString journalName = file + QStringLiteral(".END");
    TStringListUTF8 journal;
    if (QFileInfo::exists(journalName)) journal.LoadFromFile(journalName);

    QWidget* window = nullptr;
    DispatchGuarded(nullptr, [&] {
        window = CreateWiredMainWindow();
        return true;
    });
    if (window) {
        auto* frm = dynamic_cast<TfrmMain*>(window);
        if (DataBaseTypeIndex == 0) {
            if (frm && frm->CreationComplete) backupSqliteDatabase(frm, file);
        } else {
            // the background start-up connects, exports and closes the hidden window
            QEventLoop loop;
            TCloseWatch watch(window, loop);
            loop.exec();
        }
        if (TMainWiring* w = wiringOf(window)) {
            w->Shutdown();
            if (DataBaseTypeIndex != 0) vorak::BackupSucceeded = w->Machine().BackupSucceeded;
        }
        delete window;
    }
    if (vorak::BackupSucceeded) vorak::BackupFailed = false;
    const TBackupOutcome outcome = vorak::BackupSucceeded ? TBackupOutcome::Finished
                                   : vorak::BackupFailed  ? TBackupOutcome::Failed
                                                          : TBackupOutcome::CannotOpen;
    journal.Add(BackupJournalLine(Clock::instance().now(), outcome));
    journal.SaveToFile(journalName);
}

void TMainWiring::WindowPositionStep() {
    if (!frm_) return;
    TTableFileState& st = frm_->TableState;
    if (st.BoundsRestorePending) {
        st.BoundsRestorePending = false;
        SetFormBounds(frm_, st.SavedBounds);
        FitFormToMonitor(frm_);
        SetWindowStateNo(frm_, st.SavedWindowState);
    } else if (WindowStateNo(frm_) == wsNormal) {
        st.SavedBounds = FormBounds(frm_);
    }
}

}  // namespace vorak
