// The orders page's order numbers and actions on every listed line: the menu of
// spBestAuftragFct (next order number, global changes of an order), archiving the listed
// lines, and the Import/Export menu with the order-number export. The rules and statements
// are in orders/ordernumbers.h and orders/supplierexport.h.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "orders/forms/fBestellAenderung.h"
#include "orders/forms/fExpBestNr.h"
#include "orders/forms/pagebestell.h"
#include "orders/ordernumbers.h"
#include "parts/listfillers.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// A missing or NULL ID becomes 0, which ListedIds reads as having no row to return to.
qint64 IdOf(const TDataSet& q) {
    TField* f = q.FindField(QStringLiteral("ID"));
    return !f || f->IsNull() ? 0 : f->AsLargeInt();
}
// An absent column reads as an empty string, so the callers treat it like a line without an order
// number.
QString AuftragOf(const TDataSet& q) {
    TField* f = q.FindField(QStringLiteral("Auftrag"));
    return f ? f->AsString() : QString();
}

// The wait cursor of a statement over many lines, restored on every way out.
class SqlWaitCursor {
public:
    SqlWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~SqlWaitCursor() { QApplication::restoreOverrideCursor(); }
    // Qt stacks override cursors, so every set needs exactly one restore; a copy would restore a
    // second time and take off a cursor set elsewhere.
    SqlWaitCursor(const SqlWaitCursor&) = delete;
    SqlWaitCursor& operator=(const SqlWaitCursor&) = delete;
};

}  // namespace

// Creates the popup and its two actions first, because the connects below look the actions up by
// name. The order-number button is optional here: without it the menu exists but nothing on the
// page opens it.
void TPageBestell::CreateNumberControls() {
    auto* pop = Make<TPopupMenu>(QStringLiteral("popOAuft"), Tab());
    const std::pair<const char*, const char*> items[] = {{"mnOAuftGlob", "Globale Änderungen Auftrag"},
                                                         {"mnOAuftAutoNum", "Nächste Auftragsnummer"}};
    for (const auto& [name, caption] : items) {
        auto* a = Make<QAction>(QLatin1String(name), pop);
        a->setText(QString::fromUtf8(caption));
        pop->addAction(a);
    }
    QObject::connect(FindAs<QAction>(QStringLiteral("mnOAuftGlob")), &QAction::triggered, this,
                     [this] { Guarded([this] { mnOAuftGlobClick(); }); });
    QObject::connect(FindAs<QAction>(QStringLiteral("mnOAuftAutoNum")), &QAction::triggered, this,
                     [this] { Guarded([this] { mnOAuftAutoNumClick(); }); });
    if (auto* b = FindAs<QAbstractButton>(QStringLiteral("spBestAuftragFct"))) {
        QObject::connect(b, &QAbstractButton::clicked, this, [this, b] { Guarded([this, b] { spBestAuftragFctClick(b); }); });
        // With this policy Qt emits customContextMenuRequested on a right click, so both mouse
        // buttons lead to the same menu.
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(b, &QWidget::customContextMenuRequested, this,
                         [this, b] { Guarded([this, b] { spBestAuftragFctMouseUp(b); }); });
    }
    // the stock-check window draws its order numbers here; the carrier's "Auftrag" receives it
    RegisterHandler(Owner(), QStringLiteral("GetOAuftAutoNum"), [this](QObject* carrier) {
        Guarded([this, carrier] {
            QString nr;
            if (GetOAuftAutoNum(nr) && carrier) carrier->setProperty("Auftrag", nr);
        });
    });
    RegisterHandler(Owner(), QStringLiteral("mnExpBestNrClick"), [this](QObject*) { Guarded([this] { mnExpBestNrClick(); }); });
}

// Collects the IDs of the listed lines that pass the test by walking the dataset itself, so the
// current row moves during the scan. The test must read from the line it is given; values of the
// row that was current have to be taken before the call. A closed list gives an empty result.
std::vector<qint64> TPageBestell::ListedIds(const std::function<bool(const TDataSet&)>& test) {
    TZQuery& q = *qBestell_;
    std::vector<qint64> ids;
    if (!q.Active()) return ids;
    // Read before First() moves the cursor, otherwise the way back to the user's row is lost.
    const qint64 keep = IdOf(q);
    // Stays in scope until the return, so it covers the walk and the Locate back as well.
    const ControlsOff off(q);
    for (q.First(); !q.Eof(); q.Next())
        if (test(q)) ids.push_back(IdOf(q));
    if (keep > 0) q.Locate(QStringLiteral("ID"), qlonglong(keep));
    return ids;
}

// Draws on the list's own connection and falls back to DB() when the list has none. The result is
// true whenever the draw returns, so a failed draw can reach the callers only as an exception.
bool TPageBestell::GetOAuftAutoNum(QString& auftrag) {
    TraceScope t(QStringLiteral("TfrmMain.GetOAuftAutoNum"));
    auftrag = DrawOrderNumber(qBestell_->Connection() ? *qBestell_->Connection() : DB());
    return true;
}

void TPageBestell::spBestAuftragFctClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spBestAuftragFctClick"));
    const TZQuery& q = *qBestell_;
    // The sender has to be a TSpeedButton; a call with any other object, or with a closed list,
    // opens nothing.
    if (!q.Active() || !qobject_cast<TSpeedButton*>(sender)) return;
    const OAuftMenuEnable e = OAuftMenuRules(ReadOnlyMode(), q.IsEmpty(), AuftragOf(q).isEmpty());
    FindAs<QAction>(QStringLiteral("mnOAuftGlob"))->setEnabled(e.glob);
    FindAs<QAction>(QStringLiteral("mnOAuftAutoNum"))->setEnabled(e.autoNum);
    Popup("spBestAuftragFct", FindAs<QMenu>(QStringLiteral("popOAuft")));
}

void TPageBestell::spBestAuftragFctMouseUp(QObject* sender) {
    if (QApplication::keyboardModifiers() != Qt::NoModifier) return;
    spBestAuftragFctClick(sender);
}

// Repeats its conditions instead of relying on the menu's enabled state: a number is drawn only
// for a line that has none yet, so an existing one is not overwritten.
void TPageBestell::mnOAuftAutoNumClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnOAuftAutoNumClick"));
    TZQuery& q = *qBestell_;
    if (!q.Active() || q.IsEmpty() || !AuftragOf(q).isEmpty() || ReadOnlyMode()) return;
    // drawn (and stored) first: a failed draw leaves the line as it was
    QString nr;
    if (!GetOAuftAutoNum(nr)) return;
    // A line already being edited keeps its other pending input. The number goes into the edit
    // buffer only; posting is left to the normal way of saving the line.
    if (!Editing(q)) q.Edit();
    q.FieldByName(QStringLiteral("Auftrag"))->SetAsString(nr);
}

// Asks for the changes, posts the open line, gathers the IDs of the lines hit, updates them in one
// go and then reloads the list. The order matters: the IDs come from the list as displayed, so
// they must be collected before the refresh can drop lines.
void TPageBestell::mnOAuftGlobClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnOAuftGlobClick"));
    TZQuery& q = *qBestell_;
    if (!q.Active() || q.IsEmpty() || ReadOnlyMode()) return;
    TfrmBestellAenderung frm(Owner());
    if (auto* b = FindAs<QWidget>(QStringLiteral("spBestAuftragFct"))) frm.move(b->mapToGlobal(QPoint(0, b->height())));
    TField* archiv = q.FindField(QStringLiteral("Archiv"));
    frm.SetStartWerte(q.FieldByName(QStringLiteral("Status"))->AsInteger(), archiv && archiv->AsInteger() == 1, AuftragOf(q));
    // RunBestellAenderung, when set, takes the place of the modal exec and supplies the result
    // code itself.
    frm.setResult(RunBestellAenderung ? RunBestellAenderung(frm) : frm.exec());
    const BestellAenderungResult r = frm.Result();
    if (r.modalResult != 1 || !r.AnyChange()) return;
    // Created only after the dialog has closed, so the wait cursor covers the statements and not
    // the user's input.
    const SqlWaitCursor wait;
    // the order number as stored: a typed "*" is NULL once posted
    PostPending();
    const qint64 id = IdOf(q);
    // Copied before the scan, since AuftragOf(q) would follow the moving cursor and compare each
    // line with itself.
    const QString remembered = AuftragOf(q);
    const std::vector<qint64> ids =
        ListedIds([&](const TDataSet& line) { return GlobalChangeHits(r, AuftragOf(line), remembered); });
    RunIdUpdate(q.Connection() ? *q.Connection() : DB(), GlobalChangeUpdate(r), ids);
    ClearListe(false);
    if (auto& clear = ClearListeOfferTexts()) clear();
    if (q.Locate(QStringLiteral("ID"), qlonglong(id))) q.RequestCentreRow();
    RefreshKeepID(q);
    if (r.alleSichtbare && r.aendArchiv && r.archiv) BestellNoFilter(false);
    // If the change has emptied the list, one filter button is released and its handler run to
    // fill it again. A change of status alone releases spBestelltFilter; status together with
    // archive, for example, releases spBestellFilterLief1.
    if (q.Active() && q.IsEmpty()) {
        const bool statusOnly = r.aendStatus && !r.aendAuftrag && !r.aendArchiv;
        const char* name = statusOnly ? "spBestelltFilter" : "spBestellFilterLief1";
        SetDown(name, false);
        spBestelltFilterSQLClick(Find(QLatin1String(name)));
    }
}

// Archives every line the list currently shows, not just the selected one, hence the question
// beforehand. The active filter therefore decides the extent.
void TPageBestell::mnOArchivSichtClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnOArchivSichtClick"));
    TZQuery& q = *qBestell_;
    if (ReadOnlyMode() || !q.Active() || q.IsEmpty()) return;
    auto* item = FindAs<QAction>(QStringLiteral("mnOArchivSicht"));
    if (!Dialogs::instance().yesNo(item ? item->text() : QString(), GetLangText(62))) return;
    // Pending input is posted before ListedIds moves the cursor off the row.
    PostPending();
    const std::vector<qint64> ids = ListedIds([](const TDataSet&) { return true; });
    RunIdUpdate(q.Connection() ? *q.Connection() : DB(), ArchiveUpdate(), ids);
    ClearListe(false);
    if (auto& clear = ClearListeOfferTexts()) clear();
    BestellNoFilter(false);
}

void TPageBestell::spOExpClick() {
    auto* pop = FindAs<QMenu>(QStringLiteral("popOExp"));
    // The popup carries the index of the current main page as its tag, set before it opens.
    if (auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain"))) SetTag(pop, pg->currentIndex());
    Popup("spOExp", pop);
}

void TPageBestell::popOExpPopup() {
    const TZQuery& q = *qBestell_;
    // A closed list counts as empty; the short circuit keeps IsEmpty() from being asked of it.
    const OExpMenuEnable e = OExpMenuRules(ReadOnlyMode(), q.Active(), !q.Active() || q.IsEmpty(), Down("spBestelltArchiv"));
    const std::pair<const char*, bool> items[] = {{"mnOArchivSicht", e.archivSicht}, {"mnExpReichelt", e.expReichelt},
                                                  {"mnExpBestNr", e.expBestNr},       {"mnBestBucheLager", e.bucheLager},
                                                  {"mnBestMengeMin", e.bestMengeMin}};
    for (const auto& [name, on] : items)
        if (auto* a = FindAs<QAction>(QLatin1String(name))) a->setEnabled(on);
}

// Gives the export dialog two callbacks into the order list. Both check that the list is open when
// they are called, and they capture only this page, while the dialog lives no longer than this
// method.
void TPageBestell::mnExpBestNrClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnExpBestNrClick"));
    TZQuery& q = *qBestell_;
    TfrmExpBestNr frm(Owner(), q.Connection() ? *q.Connection() : DB());
    frm.RefreshOrders = [this] {
        TZQuery& list = *qBestell_;
        if (list.Active()) RefreshKeepID(list);
    };
    frm.ShowMissingLine = [this](qint64 id) {
        TZQuery& list = *qBestell_;
        if (!list.Active()) return;
        // The filter goes first, because Locate finds only lines that are in the list.
        BestellNoFilter(false);
        if (list.Locate(QStringLiteral("ID"), qlonglong(id))) list.RequestCentreRow();
    };
    if (RunExpBestNr)
        RunExpBestNr(frm);
    else
        frm.exec();
}

}  // namespace vorak
