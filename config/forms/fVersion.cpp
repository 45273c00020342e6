/*
 * Fetches a list of downloads into an in-memory table, shows it in a grid and saves a chosen entry
 * to TempDir. showEvent starts Timer1, whose tick loads the list, fills memVersion and passes the
 * same bytes to VersionCheck; a row change then decides through dsVersionDataChange whether
 * btnSave is usable. btnSaveClick takes link, version and digest from the current row and writes
 * the file only when link, status, length and digest pass. Downloading and AbortRequested tie it
 * to the close paths: closing during a transfer asks it to stop, and a later attempt closes the
 * window.
 */
#include "config/forms/fVersion.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <optional>

#include "config/versioncheck.h"
#include "config/versionlist.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "techdata/httpclient.h"
#include "ui/colors.h"
#include "ui/components.h"
#include "ui/datasource.h"
#include "ui/dbgridrules.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/statusbutton.h"
#include "ui/forms/translateform.h"

namespace vorak {

// fParam_lang.cpp: the first language file.
QString FirstLanguageFile();

namespace {

// A QPointer turns null when the main window is destroyed, so PrepareGet then skips the proxy
// handler instead of calling into a dead object.
QPointer<QWidget>& mainWindow() {
    static QPointer<QWidget> w;
    return w;
}

// A GET prepared by the main window's proxy settings, with the version user agent.
void PrepareGet(HttpClient& http) {
    http.Clear();
    http.UserAgent = kVersionUserAgent;
    if (mainWindow()) CallHandler(mainWindow(), QStringLiteral("InitHttpSend"), &http);
}

bool Good(const HttpClient& http) { return http.ResultCode >= 200 && http.ResultCode < 300; }

}  // namespace

// The constructor enters the window here and its deletion empties the pointer, so null means that
// a new one may be built.
QPointer<TfrmVersion>& frmVersion() {
    static QPointer<TfrmVersion> w;
    return w;
}

TfrmVersion::TfrmVersion(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmVersion"));
    setWindowTitle(QStringLiteral("Vorak Downloads"));
    setModal(false);
    frmVersion() = this;
    auto* col = new QVBoxLayout(this);

    memVersion = MakeComponent<TMemDataset>(this, QStringLiteral("memVersion"), this);
    struct Def {
        const char* name;
        TFieldKind kind;
        int size, width;
        bool visible;
    };
    // Name, type, size, display width, visibility. Link and MD5 are hidden but needed, since
    // btnSaveClick reads them from the current row; the hidden Status drives the colours and
    // btnSave.
    const Def defs[] = {{"Bezeichnung", TFieldKind::String, 100, 27, true}, {"Version", TFieldKind::String, 20, 10, true},
                        {"Status", TFieldKind::Integer, 0, 10, false},      {"Größe", TFieldKind::String, 15, 12, true},
                        {"Link", TFieldKind::String, 200, 20, false},       {"MD5", TFieldKind::String, 64, 20, false}};
    for (const Def& d : defs) {
        TField* f = memVersion->AddField(QString::fromUtf8(d.name), d.kind, d.size);
        f->SetDisplayWidth(d.width);
        f->SetVisible(d.visible);
    }
    memVersion->CreateTable();
    dsVersion = MakeComponent<TDataSource>(this, QStringLiteral("dsVersion"), this);
    dsVersion->SetDataSet(memVersion);
    grdVersion = MakeComponent<TDBGrid>(this, QStringLiteral("grdVersion"), this);
    grdVersion->SetDataSource(dsVersion);
    grdVersion->SetRowHighlight(true);
    grdVersion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    col->addWidget(grdVersion, 1);

    auto* bar = new QHBoxLayout;
    btnSave = MakeComponent<QPushButton>(this, QStringLiteral("btnSave"), QStringLiteral("Speichern"), this);
    lbDL = MakeComponent<QLabel>(this, QStringLiteral("lbDL"), QString(), this);
    btnOnline = MakeComponent<QPushButton>(this, QStringLiteral("btnOnline"), QStringLiteral("WWW"), this);
    btnClose = MakeComponent<QPushButton>(this, QStringLiteral("btnClose"), QStringLiteral("Abbrechen"), this);
    for (QPushButton* b : {btnSave, btnOnline, btnClose}) b->setAutoDefault(false);
    bar->addWidget(btnSave);
    bar->addWidget(lbDL, 1);
    bar->addWidget(btnOnline);
    bar->addWidget(btnClose);
    col->addLayout(bar);
    Timer1 = MakeComponent<QTimer>(this, QStringLiteral("Timer1"), this);
    Timer1->setInterval(100);
    Timer1->setSingleShot(false);

    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(grdVersion, &QAbstractItemView::doubleClicked, this, [this] { btnSaveClick(); });
    connect(btnOnline, &QPushButton::clicked, this, [this] { btnOnlineClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    connect(dsVersion, &TDataSource::dataChanged, this, [this](TField* f) {
        if (!f) dsVersionDataChange();  // a row change, not the row's own fields
    });
    // selected cells navy; version and status by the entry's state
    grdVersion->OnCellColors = [](TDBGrid& g, TField* f, int row, const CellState& st) -> std::optional<CellColors> {
        if (!f) return std::nullopt;
        std::optional<TraceScope> trace;
        if (LogLevel < 2) trace.emplace(QStringLiteral("TfrmVersion.grdVersionDrawColumnCell"));
        if (st.selected || st.focused) return CellColors{clNavy, clWindow};
        const QString n = f->FieldName();
        if (n.compare(QLatin1String("Version"), Qt::CaseInsensitive) != 0 &&
            n.compare(QLatin1String("Status"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        TDataSet* ds = g.DataSet();
        // Read for the row being drawn, which need not be the dataset's current row. A null status
        // becomes -1 and gets the button face colour.
        const QVariant v = ds ? ds->RowValue(row, ds->FindField(QStringLiteral("Status"))) : QVariant();
        const int status = v.isNull() ? -1 : v.toInt();
        TColor c = status == 0 ? TColor(0xA0FFFF) : status == 1 ? TColor(0xA0FFA0) : ColorToRGB(clBtnFace);
        // The XOR shifts the colour but keeps the states apart: 0xA0FFFF becomes 0xBFE0E0 and
        // 0xA0FFA0 becomes 0xBFE0BF.
        if (st.rowHighlight) c = ColorToRGB(c) ^ 0x1F1F1F;
        return CellColors{c, clDefault};
    };

    TranslateFormFile(this, FirstLanguageFile());
    TranslateFormFile(this, LanguageFileName2);
    if (DB().Connected()) TranslateFormDB(this, DB().Handle(), DataBaseTypeIndex);
    FormlbChangeSetEvents(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    btnSave->setEnabled(false);
    resize(560, 360);
}

TfrmVersion::~TfrmVersion() {
    // The buffer may be null, which delete accepts. The grid goes before its source, and both
    // before memVersion, which this body leaves alone, so neither is left pointing at a dead
    // object.
    delete DownloadBuffer;
    DownloadBuffer = nullptr;
    delete grdVersion;
    delete dsVersion;
}

void TfrmVersion::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Timer1->start();
}

// One attempt at loading the list. The timer is stopped first because the error dialog runs
// events, and a further tick would start a second load meanwhile. Success leaves it stopped, since
// another tick would append the same rows again.
void TfrmVersion::Timer1Timer() {
    Timer1->stop();
    HttpClient http;
    PrepareGet(http);
    const QString url = VersionCheckURL.isEmpty() ? VersionListURL() : VersionCheckURL;
    // A finished transfer with a status outside 2xx or an empty body counts as failed and takes
    // the retry path.
    const bool ok = http.HTTPMethod("GET", url) && Good(http) && !http.Document.isEmpty();
    if (ok) {
        const QByteArray bytes = http.Document;
        TSqlVersionStore store(DB().Handle());
        TVersionHooks hooks;
        hooks.LogMsg = [](const QString& msg, int kind, quint32 color) { WriteLog(msg, kind, TColor(color)); };
        VersionCheck(store, hooks, bytes);
        for (const TVersionEntry& v : ReadVersionEntries(bytes)) {
            const QString local = VersionLocalFile(TempDir, v.version, v.link);
            memVersion->Append();
            memVersion->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(v.title);
            memVersion->FieldByName(QStringLiteral("Version"))->SetAsString(v.version);
            // 1 means that the file for this version and link is already in TempDir, 0 that it can
            // be fetched; an entry without a local name counts as 0.
            memVersion->FieldByName(QStringLiteral("Status"))
                ->SetAsInteger(!local.isEmpty() && QFileInfo::exists(local) ? 1 : 0);
            memVersion->FieldByName(QStringLiteral("Größe"))->SetAsString(SizeText(v.size));
            memVersion->FieldByName(QStringLiteral("Link"))->SetAsString(v.link);
            memVersion->FieldByName(QStringLiteral("MD5"))->SetAsString(v.md5);
            memVersion->Post();
        }
        memVersion->First();
        dsVersionDataChange();
        return;
    }
    // The first failure asks. Yes tries again after 4 seconds, and so does each later failure
    // without a dialog, because the tag is then 1; Cancel leaves the timer stopped.
    if (Timer1Tag == 0) {
        WriteLog(QStringLiteral("Cannot load version information!"), 0, clLogError);
        const DialogButton b = Dialogs::instance().choose(windowTitle(), QStringLiteral("Kann Verions-Info nicht laden"),
                                                          DialogKind::Error, {DialogButton::Yes, DialogButton::Cancel});
        Timer1->setInterval(4000);
        Timer1Tag = 1;
        if (b != DialogButton::Cancel) Timer1->start();
        return;
    }
    Timer1->start();  // later failures retry silently
}

void TfrmVersion::dsVersionDataChange() {
    TField* status = memVersion->FindField(QStringLiteral("Status"));
    // Downloading is tested because posting Status at the end of a save can signal a data change
    // while the save is still running.
    btnSave->setEnabled(!Downloading && !memVersion->IsEmpty() && status && status->AsInteger() == 0);
}

void TfrmVersion::btnSaveClick() {
    // A double click in the grid arrives here too, so the button's state is the gate for both ways
    // in.
    if (!btnSave->isEnabled()) return;
    btnSave->setEnabled(false);
    // With the grid off the user cannot pick another row there, so the Status written at the end
    // lands on the entry whose link was read.
    grdVersion->setEnabled(false);
    Downloading = true;
    lbDL->clear();
    // An earlier abort leaves the flag set, which would cancel this run at its first progress
    // signal.
    AbortRequested = false;
    ExpectedSize = 0;
    const QString link = memVersion->FieldByName(QStringLiteral("Link"))->AsString();
    const QString target = VersionLocalFile(TempDir, memVersion->FieldByName(QStringLiteral("Version"))->AsString(), link);
    const QString expected = memVersion->FieldByName(QStringLiteral("MD5"))->AsString();
    DownloadBuffer = new QByteArray;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);

    bool good = false;
    if (!target.isEmpty() && IsAllowedDownloadLink(link)) {
        HttpClient http;
        PrepareGet(http);
        // The close paths only set the flag; the transfer is aborted here, at the next progress
        // signal. Capturing http by reference holds because the connection ends when http is
        // destroyed.
        connect(&http, &HttpClient::progress, this, [this, &http](qint64 received, qint64 total) {
            ExpectedSize = total;
            lbDL->setText(SizeText(DownloadShownBytes(received, total)));
            if (AbortRequested) http.Abort();
        });
        const bool completed = http.HTTPMethod("GET", link);
        if (completed && Good(http)) {
            *DownloadBuffer = http.Document;
            bool known = false;
            // The header, not the progress total, decides. A missing or unreadable length becomes
            // 0, so a non-empty body then fails the comparison; with a length of 5000, a body of
            // 4999 bytes fails too.
            ExpectedSize = http.ResponseHeader("Content-Length").trimmed().toLongLong(&known);
            if (!known) ExpectedSize = 0;
            good = !AbortRequested && DownloadBuffer->size() == ExpectedSize;
        }
    }
    QGuiApplication::restoreOverrideCursor();
    // The digest is checked in memory before the target is opened, so a body that does not match
    // is dropped and its computed MD5 goes to the log.
    if (good && !DownloadDigestMatches(*DownloadBuffer, expected)) {
        const QString computed =
            QString::fromLatin1(QCryptographicHash::hash(*DownloadBuffer, QCryptographicHash::Md5).toHex());
        lbDL->setText(QStringLiteral("MD5-Error!"));
        WriteLog(QStringLiteral("Download File: ") + target + QStringLiteral(" Error MD5 Checksum! File not saved. (") +
                     computed + QLatin1Char(')'),
                 0, clLogError);
    } else if (good) {
        // QSaveFile writes to a temporary file and commit() renames it to target, so a failed
        // write leaves an existing file as it was.
        QSaveFile f(target);
        if (f.open(QIODevice::WriteOnly) && f.write(*DownloadBuffer) == DownloadBuffer->size() && f.commit()) {
            WriteLog(QStringLiteral("Download File: ") + target + QStringLiteral("  MD5-CRC: ") + expected, 0);
            Downloaded = true;
            lbDL->clear();
            memVersion->Edit();
            memVersion->FieldByName(QStringLiteral("Status"))->SetAsInteger(1);
            memVersion->Post();
        } else {
            // a file that cannot be written is no download: the entry stays to be fetched
            lbDL->setText(QStringLiteral("Error!"));
        }
    } else {
        lbDL->setText(QStringLiteral("Error!"));
    }
    delete DownloadBuffer;
    DownloadBuffer = nullptr;
    grdVersion->setEnabled(true);
    Downloading = false;
    btnSave->setEnabled(true);  // the saved entry stays downloadable until the row changes
}

void TfrmVersion::btnCloseClick() {
    if (Downloading) AbortRequested = true;
    else close();
}

void TfrmVersion::btnOnlineClick() { StartBrowser(VersionServer() + QStringLiteral("/version.php")); }

void TfrmVersion::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (btnSave->isEnabled()) btnCloseClick();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Goes through close() so that the rules of closeEvent apply here too.
void TfrmVersion::reject() { close(); }

void TfrmVersion::closeEvent(QCloseEvent* e) {
    // Set before the test so that a running transfer stops at its next progress signal. The close
    // is refused meanwhile, because btnSaveClick is still on the stack and uses this window's
    // members after the transfer.
    AbortRequested = true;
    if (Downloading) {
        e->ignore();
        return;
    }
    if (Downloaded) StartDocument(TempDir);
    e->accept();
    // The window is not reused: its deletion empties frmVersion(), and the next call of the
    // handler builds a fresh one with an empty list.
    deleteLater();
}

void InstallVersionWindow(QWidget* main, std::function<void()> checkOff) {
    mainWindow() = main;
    RegisterHandler(main, QStringLiteral("btnInfoVersionClick"), [main, checkOff](QObject*) {
        // The constructor stores the window in frmVersion(), so the result of new is not kept.
        // checkOff may be empty; it runs when a window is created, not when an existing one is
        // raised.
        if (!frmVersion()) {
            new TfrmVersion(main);
            if (checkOff) checkOff();
        }
        frmVersion()->show();
        frmVersion()->raise();
    });
}

}  // namespace vorak
