/*
 * Connects the main window to the web functions by registering handlers under names, setting
 * process-wide hooks and wiring menu entry and button. WireWebAccess does this once per window;
 * afterwards control comes in through clicks, through handler names or through the runner of the
 * product-details window. HandbDownload takes a link from a data field or the clipboard, has the
 * datasheet fetched and writes the shortened path back into the field. During a request the busy
 * hook swaps the cursor and filters input for the whole application.
 */
#include "techdata/forms/webaccess_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QSslSocket>

#include "database/connection.h"
#include "database/dataset.h"
#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "techdata/datasheet.h"
#include "techdata/forms/fTecDataDef.h"
#include "techdata/forms/fTecDataOnline.h"
#include "techdata/forms/fWebShop.h"
#include "techdata/httpclient.h"
#include "techdata/tecdatagrid.h"
#include "techdata/webabfrage.h"
#include "techdata/webproxy.h"
#include "ui/components.h"
#include "ui/linkfieldtag.h"
#include "ui/mainutils.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// While a request runs: no user input reaches the windows, Esc aborts the request.
class TWebBusyFilter : public QObject {
public:
    // Installed on the application object, the filter sees an event before its receiver does, and
    // returning true swallows it. Escape is swallowed too, after the abort. Event types not
    // listed, such as paint and timer events, pass, so windows still repaint during the wait.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) HttpClient::AbortRunning();
                return true;
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::ContextMenu:
                return true;
            default:
                return false;
        }
    }
};

void SetWebBusy(bool busy) {
    // The filter is static because the object removed at the end must be the one installed at the
    // start. Override cursors form a stack in Qt, so each call with true needs exactly one with
    // false.
    static TWebBusyFilter filter;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        app->installEventFilter(&filter);
    } else {
        app->removeEventFilter(&filter);
        QApplication::restoreOverrideCursor();
    }
}

// TfrmMain.mnHandbDownloadClick: the link field comes from the entry's tag.
void HandbDownload(const TWebAccessHost& host, QObject* sender) {
    TraceScope trace(QStringLiteral("mnHandbDownloadClick"));
    TField* field = TagField(sender);
    if (!field) return;
    QString link = field->DisplayText();
    if (link.isEmpty()) {
        // The clipboard counts only when the field is empty and the text passes as a PDF link;
        // otherwise link goes on empty.
        const QString clip = QApplication::clipboard() ? QApplication::clipboard()->text() : QString();
        if (IsClipboardPdfLink(clip)) link = clip.trimmed();
    }
    DatasheetHooks hooks;
    hooks.Status = [&host](const QString& text) { host.setStatus(text); };
    hooks.saveFilter = host.fileNameFilter(QStringLiteral("PDF|*.pdf"));
    // the macro directories as configured ([Bauteil] DefHandbuchDir is "($H)")
    LinkMacroDirs dirs = GetLinkMacroDirs();
    // Without a configured manual directory all six directories are replaced, not just the empty
    // one. Trailing slashes are cut off, so "/doc/hb//" becomes "/doc/hb", while a lone "/" stays
    // because of the size check.
    if (dirs.handbuch.isEmpty()) {
        dirs = {BauteilHandbuchDir, ProjektHandbuchDir, GeraetHandbuchDir, DokuHandbuchDir, BildDir, BauteilLibDir};
        for (QString* d : {&dirs.handbuch, &dirs.projekt, &dirs.geraet, &dirs.doku, &dirs.bild, &dirs.lib})
            while (d->size() > 1 && d->endsWith(QLatin1Char('/'))) d->chop(1);
    }
    const DatasheetResult r = DownloadDatasheet(link, dirs.handbuch, hooks);
    if (!r.started) return;
    TraceRename(QStringLiteral("mnHandbDownloadClick.7"));
    // Three outcomes follow a started download: a saved PDF goes into the field, an answer that is
    // no PDF is opened in the browser, and a PDF that was not saved or not fully received changes
    // nothing.
    if (r.saved && r.received && r.isPdf && QFile::exists(r.targetFile)) {
        TDataSet* ds = field->DataSet();
        // A dataset already in Edit or Insert keeps its state, so a new record being entered is
        // not disturbed. The change is not posted here.
        if (ds->State() != TDataSetState::Edit && ds->State() != TDataSetState::Insert) ds->Edit();
        field->SetAsString(ShortenLinkPath(r.targetFile, dirs));
        host.setStatus(GetLangText(12) + QLatin1Char(' ') + r.targetFile);
        OpenStoredLink(r.targetFile);
        WriteLog(MaskSecrets(QStringLiteral("Download PDF, successfully: ") + r.requestAddress), 0, clLogSuccess);
    } else if (!r.isPdf) {
        StartBrowser(link);
    }
}

}  // namespace

void WireWebAccess(QWidget& frm, const TWebAccessHost& host) {
    QWidget* frm_ = &frm;
    // A copy, because the handlers below run long after this function has returned and must not
    // depend on the caller's host reference.
    const std::function<void(const std::function<void()>&)> Guarded = host.guarded;
    SSLAvailable = QSslSocket::supportsSsl();
    SetHttpBusyHook(SetWebBusy);
    // the web price window builds the supplier's article address with the orders' rule
    WebShopUrlBestnr() = host.urlBestnr;
    // The sender decides the overload: an HttpClient or a plain QNetworkAccessManager gets set up,
    // and another sender is silently ignored.
    RegisterHandler(frm_, QStringLiteral("InitHttpSend"), [](QObject* sender) {
        if (auto* c = qobject_cast<HttpClient*>(sender))
            InitHttpSend(vorak::DB(), *c, QStringLiteral("1.1"));
        else if (auto* nam = qobject_cast<QNetworkAccessManager*>(sender))
            InitHttpSend(vorak::DB(), *nam);
    });
    RegisterHandler(frm_, QStringLiteral("mnHandbDownloadClick"),
                    [host](QObject* sender) { host.guarded([&] { HandbDownload(host, sender); }); });
    // the entry of the link fields' context menu; the menu puts the field into its tag
    auto* entry = FindComponentAs<QAction>(frm_, QStringLiteral("mnHandbDownload"));
    if (!entry) {
        entry = MakeComponent<QAction>(frm_, QStringLiteral("mnHandbDownload"), QStringLiteral("Lade PDF"), frm_);
    }
    // entry is passed as the sender since HandbDownload finds its field through the sender's tag;
    // with another object the field lookup would miss it.
    QObject::connect(entry, &QAction::triggered, frm_,
                     [frm_, entry] { CallHandler(frm_, QStringLiteral("mnHandbDownloadClick"), entry); });
    // "Vorlage Konfiguration" of the technical-data frames: the template window, modal
    RegisterHandler(frm_, QStringLiteral("mnTecVKonfigClick"), [frm_, Guarded](QObject*) {
        Guarded([&] {
            TfrmTecDataDef w(frm_);
            TecDataDefExecSeam()(w);
        });
    });
    // "Webabfrage" of the variants' frame: the product-details window, made once and kept
    SetTecDataOnlineRunner([frm_](const TTecDataOnlineRequest& r) {
        // The pointer from new is not stored here: the next line relies on frmTecDataOnline being
        // set once the constructor has run. Later requests reuse that window.
        if (!frmTecDataOnline) new TfrmTecDataOnline(frm_);
        TfrmTecDataOnline& w = *frmTecDataOnline;
        w.VarianteID = r.VarianteID;
        w.AdrID = r.AdrID;
        w.Typ = r.Typ;
        w.LiefName = r.LiefName;
        w.BestellNr = r.BestellNr;
        // The window is kept between requests, so an address left from the previous supplier has
        // to be emptied; the request itself carries none.
        w.LiefUrl.clear();
        InitWebshop(vorak::DB());
        return TecDataOnlineExecSeam()(w) == QDialog::Accepted;
    });
    // "Webabfrage" of the supplier offers: the web price window is reached by name
    if (auto* web = FindComponentAs<QAbstractButton>(frm_, QStringLiteral("spBLiefWeb")))
        QObject::connect(web, &QAbstractButton::clicked, frm_,
                         [frm_, Guarded, web] { Guarded([&] { CallHandler(frm_, QStringLiteral("spBLiefWebClick"), web); }); });
}

}  // namespace vorak
