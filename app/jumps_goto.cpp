// The Goto operations of the main window and the go-to handlers built on them.
#include "app/jumps.h"

#include "database/dataset.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

qint64 fieldOf(TDataSet* ds, const char* field) {
    if (!ds || !ds->Active()) return 0;
    TField* f = ds->FindField(QLatin1String(field));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// A NULL column counts as 0, the same "no record" value that fieldOf gives.
qint64 toId(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toLongLong() : 0; }

}  // namespace

bool TJumps::Locate(TDataSet* ds, const QString& field, qint64 id) {
    if (!ds || !ds->Active()) return false;
    return ds->Locate(field, QVariant::fromValue(id));
}

void TJumps::showPage(const char* pageControl, const char* tab) {
    host_.ShowTab(QLatin1String(pageControl), QLatin1String(tab));
}

// Menu items and grids can be senders too; for those the focus stays where it is.
void TJumps::parentFocus(QObject* sender) {
    if (host_.IsSpeedButton(sender)) host_.FocusParent(sender);
}

// Posts only in the edit or insert state. A dataset that is just being browsed, or that does not
// exist, is left alone.
void TJumps::postPending(const char* dataSet) {
    TDataSet* ds = host_.DataSetByName(QLatin1String(dataSet));
    if (ds && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert)) ds->Post();
}

// Goes from part to variant to stock row and stops at the first one missing. GotoBauteil(12, 0, 0)
// shows part 12 on "tabBBauteil"; GotoBauteil(12, 34, 56) shows "tabBGehause" with variant 34 and
// then moves qBKiste to row 56.
void TJumps::GotoBauteil(qint64 bauteilId, qint64 variId, qint64 bKisteId) {
    if (bauteilId <= 0) return;
    TraceScope trace(QStringLiteral("GotoBauteil"));
    TDataSet* parts = host_.DataSetByName(QStringLiteral("qBauteil"));
    // Tried with the user's filter first; the filter is dropped only if it hides the part. If the
    // part is still not found, no page has been changed yet.
    if (!Locate(parts, QStringLiteral("ID"), bauteilId)) {
        host_.UnfilterBauteil();
        if (!Locate(parts, QStringLiteral("ID"), bauteilId)) return;
    }
    parts->RequestCentreRow();
    showPage("pgMain", "tabBauteil");
    if (variId < 1) {
        showPage("pgBauteil", "tabBBauteil");
        return;
    }
    // a switch of the sub-page runs its change handling itself; on the shown sheet it runs here
    const bool shown = host_.ActiveTab(QStringLiteral("pgBauteil")) == QLatin1String("tabBGehause");
    showPage("pgBauteil", "tabBGehause");
    if (shown) host_.CallRoutine(QStringLiteral("pgBauteilChange"));
    // Must follow the part's locate and the page switch above, which bring up the variants of that
    // part. If the variant is missing, the part's page stays shown and the focus is not moved.
    if (!LocateAndCentre(host_.DataSetByName(QStringLiteral("qBVari")), variId)) return;
    host_.FocusLater(QStringLiteral("edLagerMani"), true);
    // The stock row is optional, and a failed locate has no further effect.
    if (bKisteId > 0) Locate(host_.DataSetByName(QStringLiteral("qBKiste")), QStringLiteral("ID"), bKisteId);
}

void TJumps::GotoGehause(qint64 id) {
    if (id <= 0) return;
    TraceScope trace(QStringLiteral("GotoGehause"));
    // Pending edits are written before the locate moves off the row being edited.
    postPending("qGehause");
    TDataSet* ds = host_.DataSetByName(QStringLiteral("qGehause"));
    if (!Locate(ds, QStringLiteral("ID"), id)) {
        host_.CallRoutine(QStringLiteral("UnfilterGehause"));
        if (!Locate(ds, QStringLiteral("ID"), id)) return;
    }
    ds->RequestCentreRow();
    showPage("pgMain", "tabCase");
}

void TJumps::GotoProjektGerat(qint64 id) {
    TraceScope trace(QStringLiteral("GotoProjektGerat"));
    const QVariantList row =
        host_.LookupRow(QStringLiteral("SELECT ID, ID_ID_Version, Typ FROM projekt WHERE ID=") + QString::number(id));
    if (row.size() < 3) return;
    // ID_ID_Version, when set, replaces the requested ID, and Typ chooses the list. A row of 7, 3,
    // 1 leads to GotoGeraet(3), while 7, NULL, 0 leads to GotoProjekt(7). Without a row nothing
    // happens.
    qint64 target = toId(row.at(1));
    if (target == 0) target = id;
    if (toId(row.at(2)) != 0)
        host_.GotoGeraet(target);
    else
        host_.GotoProjekt(target);
}

// Shared by projects and devices; device selects the dataset, tab, tree, filter button and
// hand-over fields. The list is opened if need be, pending changes are checked, and the record is
// located, with a second try after filter and tree selection have been reset. The final
// recalculation runs whether or not the record was found.
void TJumps::treeGoto(qint64 id, bool device) {
    const QString list = device ? QStringLiteral("qPGeraet") : QStringLiteral("qProjekt");
    const char* tab = device ? "tabPGeraet" : "tabPProjekt";
    // Remembered before the list is opened, because opening it may already switch the main page.
    const QString remembered = host_.ActiveTab(QStringLiteral("pgMain"));
    TDataSet* ds = host_.DataSetByName(list);
    // A closed list is opened by showing its page, so the dataset is fetched again afterwards.
    if (!ds || !ds->Active()) {
        showPage("pgMain", "tabProjekt");
        showPage("pgProjMain", tab);
        ds = host_.DataSetByName(list);
    }
    host_.CallRoutine(device ? QStringLiteral("CheckPostPGeraet") : QStringLiteral("CheckPostProjekt"));
    if (!Locate(ds, QStringLiteral("ID"), id)) {
        // The record may be hidden by the filter button or by the selected tree node, so both are
        // reset before the list is loaded again.
        host_.SetButtonDown(device ? QStringLiteral("spFilterPGerat") : QStringLiteral("spFilterProjekt"), false);
        host_.SelectTreeRoot(device ? QStringLiteral("tvPGeraet") : QStringLiteral("tvProjekt"));
        host_.CallRoutine(device ? QStringLiteral("tvPGeraetSelectionChanged") : QStringLiteral("tvProjektSelectionChanged"));
        // The skip flag and ID must be in place before ProcessMessages below, because the queued
        // reopening of the list runs there and is to end on this record.
        if (device) {
            state_.PGeraetGotoSkip = true;
            state_.PGeraetGotoID = id;
        } else {
            state_.ProjektGotoSkip = true;
            state_.ProjektGotoID = id;
        }
        host_.TreeGotoHandOver(device, id);
        // the tree reopens the list through a queued call; the next locate needs the new rows
        host_.ProcessMessages();
        ds = host_.DataSetByName(list);
    }
    bool found = LocateAndCentre(ds, id);
    // The ID may name a version group rather than a row in the list. For ID 3, a row with ID 7 and
    // ID_ID_Version 3 is accepted as well.
    if (!found && Locate(ds, QStringLiteral("ID_ID_Version"), id)) {
        ds->RequestCentreRow();
        found = true;
    }
    if (found) {
        showPage("pgMain", "tabProjekt");
        showPage("pgProjMain", tab);
    } else if (!remembered.isEmpty()) {
        host_.ShowTab(QStringLiteral("pgMain"), remembered);
    }
    host_.ProcessMessages();
    host_.FormNeuberechnung();
}

void TJumps::GotoProjekt(qint64 id) {
    TraceScope trace(QStringLiteral("GotoProjekt"));
    treeGoto(id, false);
}

void TJumps::GotoGeraet(qint64 id) {
    TraceScope trace(QStringLiteral("GotoGeraet"));
    treeGoto(id, true);
}

void TJumps::GotoEinzelgerat(qint64 id) {
    TraceScope trace(QStringLiteral("GotoEinzelgerat"));
    const QString remembered = host_.ActiveTab(QStringLiteral("pgMain"));
    TDataSet* ds = host_.DataSetByName(QStringLiteral("qPEinzel"));
    if (!ds || !ds->Active()) {
        showPage("pgMain", "tabProjekt");
        showPage("pgProjMain", "tabPEinzelgeraet");
        ds = host_.DataSetByName(QStringLiteral("qPEinzel"));
    }
    host_.CallRoutine(QStringLiteral("CheckPostEinzelgerat"));
    // The filters are released only if they hide the device, and only those buttons that are down
    // are touched. The locate below then decides the outcome, and on failure the earlier main page
    // comes back.
    if (!Locate(ds, QStringLiteral("ID"), id))
        for (const char* b : {"spFilterPEinzel", "spPEFilterProjekt", "spPEFilterBauteil", "spPEFilter"})
            if (host_.ButtonDown(QLatin1String(b))) host_.SetButtonDown(QLatin1String(b), false);
    if (LocateAndCentre(ds, id)) {
        showPage("pgMain", "tabProjekt");
        showPage("pgProjMain", "tabPEinzelgeraet");
    } else if (!remembered.isEmpty()) {
        host_.ShowTab(QStringLiteral("pgMain"), remembered);
    }
    host_.ProcessMessages();
    host_.FormNeuberechnung();
}

void TJumps::GotoKiste(qint64 id) {
    if (id == 0) return;
    TraceScope trace(QStringLiteral("GotoKiste"));
    postPending("qKiste");
    TDataSet* ds = host_.DataSetByName(QStringLiteral("qKiste"));
    // No filter is lifted here. A box that is not in the list leaves the page unchanged, but the
    // messages and the recalculation still run.
    if (Locate(ds, QStringLiteral("ID"), id)) {
        showPage("pgMain", "tabKiste");
        ds->RequestCentreRow();
    }
    host_.ProcessMessages();
    host_.FormNeuberechnung();
}

// Brings the order list into the state in which the order can be seen, then moves to it. An order
// already in the list needs no filter reset; otherwise BestellNoFilter lifts the filters.
void TJumps::bestellenSteps(qint64 id, int archiv) {
    if (Locate(host_.DataSetByName(QStringLiteral("qBestell")), QStringLiteral("ID"), id))
        postPending("qBestell");
    else
        host_.CallRoutine(QStringLiteral("BestellNoFilter"));
    const QString button = QStringLiteral("spBestelltArchiv");
    const bool down = host_.ButtonDown(button);
    // Acts only if the archive button disagrees with the wanted state. With archiv 1 and the
    // button up, it is pressed and its click routine run; with archiv 1 and the button down,
    // nothing happens. The state is changed first, so the routine finds the new one.
    if ((archiv != 0 && !down) || (archiv == 0 && down)) {
        host_.SetButtonDown(button, !down);
        host_.CallRoutine(QStringLiteral("spBestelltArchivClick"));
    }
    // Located again because the filter reset or the archive switch may have changed the rows.
    LocateAndCentre(host_.DataSetByName(QStringLiteral("qBestell")), id);
}

void TJumps::GotoBestellen(qint64 id, int archiv) {
    if (id <= 0) return;
    TraceScope trace(QStringLiteral("GotoBestellen"));
    int a = archiv;
    // A negative archiv means the caller does not know the state, so it is read from the table.
    // GotoBestellen(5, -1) with Archiv 1 goes on with 1; without a row, or with NULL, it goes on
    // with 0.
    if (archiv < 0) {
        const QVariantList row =
            host_.LookupRow(QStringLiteral("SELECT ID, Archiv FROM bestellen WHERE ID=") + QString::number(id));
        if (row.size() >= 2) a = int(toId(row.at(1)));
    }
    if (a < 0) a = 0;
    showPage("pgMain", "tabBestell");
    bestellenSteps(id, a);
}

void TJumps::spGotoBestell2Click(QObject*) {
    const qint64 id = fieldOf(host_.DataSetByName(QStringLiteral("qBBew")), "Bestellen_ID");
    if (id <= 0) return;
    TraceScope trace(QStringLiteral("spGotoBestell2Click"));
    const QVariantList row =
        host_.LookupRow(QStringLiteral("SELECT ID, Archiv FROM bestellen WHERE ID=") + QString::number(id));
    // Unlike GotoBestellen, this stops before any page change if the order no longer exists.
    if (row.size() < 2) return;
    int a = int(toId(row.at(1)));
    if (a < 0) a = 0;
    showPage("pgMain", "tabBestell");
    bestellenSteps(id, a);
}

void TJumps::spGotoProjekt2Click(QObject*) {
    TDataSet* bew = host_.DataSetByName(QStringLiteral("qBBew"));
    if (fieldOf(bew, "ID") <= 0) return;
    TraceScope trace(QStringLiteral("spGotoProjekt2Click"));
    // Both IDs are read before the jump, which may move or reload datasets.
    const qint64 projekt = fieldOf(bew, "Projekt_ID");
    const qint64 pos = fieldOf(bew, "ProjektPos_ID");
    host_.GotoProjekt(projekt);
    host_.ProcessMessages();
    // GotoProjekt returns nothing, so the project page's current ID shows whether it arrived.
    // Without this test the position would be sought in another project's list.
    if (projekt != host_.GetProjektID()) return;
    // The overview is shown first and stays if there is no position or it is not found.
    showPage("pgProjekt", "tabPUebers");
    if (pos > 0 && LocateAndCentre(host_.DataSetByName(QStringLiteral("qPPos")), pos)) showPage("pgProjekt", "tabPPos");
}

void TJumps::spGotoProjekt3Click(QObject*) {
    const qint64 id = fieldOf(host_.DataSetByName(QStringLiteral("qPEinzel")), "Projekt_ID");
    if (id < 1) return;
    TraceScope trace(QStringLiteral("spGotoProjekt3Click"));
    host_.GotoProjektGerat(id);
}

void TJumps::spGotoAdrClick(QObject* Sender) {
    // One handler serves several pages: the dataset behind the clicked control supplies the
    // address and, if it has one, the contact.
    TDataSet* d = host_.FindQuery(Sender);
    const qint64 adr = fieldOf(d, "Adr_ID");
    if (adr == 0) return;
    TraceScope trace(QStringLiteral("spGotoAdrClick"));
    parentFocus(Sender);
    if (host_.SpFilterAdrDown()) {
        host_.SetSpFilterAdrDown(false);
        host_.spFilterAdrClick();
    }
    // Read before qAdr is moved, so it still belongs to the row that was clicked.
    const qint64 contact = fieldOf(d, "AdrK_ID");
    if (!LocateAndCentre(host_.DataSetByName(QStringLiteral("qAdr")), adr)) return;
    showPage("pgMain", "tabAdr");
    // The contact is sought only once its address is current. With contact 0, or one not found,
    // the address overview is shown instead.
    if (contact != 0 && LocateAndCentre(host_.DataSetByName(QStringLiteral("qAdrK")), contact))
        showPage("pgAdr", "tabAdrKontakt");
    else
        showPage("pgAdr", "tabAdrUeb");
}

void TJumps::spGotoDoku1Click(QObject* Sender) {
    const QString name = Sender ? Sender->objectName() : QString();
    // The sender's name tells which document list is meant; any other sender is ignored.
    const char* list = name == QLatin1String("spGotoDoku1")   ? "qPDoku"
                       : name == QLatin1String("spGotoDoku2") ? "qPGDoku"
                                                              : nullptr;
    if (!list) return;
    const qint64 id = fieldOf(host_.DataSetByName(QLatin1String(list)), "Doku_ID");
    if (id == 0) return;
    TraceScope trace(QStringLiteral("spGotoDoku1Click"));
    parentFocus(Sender);
    TDataSet* doku = host_.DataSetByName(QStringLiteral("qDoku"));
    // The document list may not have been opened yet. It is opened before the filter is lifted,
    // and the dataset is fetched anew for the locate.
    if (!doku || !doku->Active()) host_.CallRoutine(QStringLiteral("DoOpenDoku"));
    host_.CallRoutine(QStringLiteral("UnfilterDoku"));
    if (LocateAndCentre(host_.DataSetByName(QStringLiteral("qDoku")), id)) {
        showPage("pgMain", "tabProjekt");
        showPage("pgProjMain", "tabPDoku");
    }
}

void TJumps::spGotoKisteLagerClick(QObject* Sender) {
    const qint64 id = fieldOf(host_.DataSetByName(QStringLiteral("qBKiste")), "BauteilVariante_ID");
    if (id == 0) return;
    TraceScope trace(QStringLiteral("spGotoKisteLagerClick"));
    parentFocus(Sender);
    if (LocateAndCentre(host_.DataSetByName(QStringLiteral("qBVari")), id)) showPage("pgBauteil", "tabBGehause");
}

void TJumps::spGotoLager4Click(QObject*) {
    const qint64 id = fieldOf(host_.DataSetByName(QStringLiteral("qBBew")), "BauteilVariante_ID");
    if (id <= 0) return;
    TraceScope trace(QStringLiteral("spGotoLager4Click"));
    if (LocateAndCentre(host_.DataSetByName(QStringLiteral("qBVari")), id)) showPage("pgBauteil", "tabBGehause");
}

void TJumps::spGotoLager3Click(QObject* Sender) { GotoOrderVariant(Sender, "qPBestell", "spGotoLager3Click"); }

void TJumps::spGotoLager5Click(QObject* Sender) { GotoOrderVariant(Sender, "qPGBestell", "spGotoLager5Click"); }

void TJumps::GotoOrderVariant(QObject* Sender, const char* list, const char* name) {
    TDataSet* orders = host_.DataSetByName(QLatin1String(list));
    const qint64 part = fieldOf(orders, "Bauteil_ID");
    if (part <= 0) return;
    const TraceScope trace{QString::fromLatin1(name)};
    parentFocus(Sender);
    // Taken before qBauteil moves, so part and variant come from the same order line.
    const qint64 variant = fieldOf(orders, "BauteilVariante_ID");
    // The parts filter is not lifted here, so a part it hides ends the jump with the page
    // unchanged.
    if (!Locate(host_.DataSetByName(QStringLiteral("qBauteil")), QStringLiteral("ID"), part)) return;
    showPage("pgMain", "tabBauteil");
    if (LocateAndCentre(host_.DataSetByName(QStringLiteral("qBVari")), variant)) showPage("pgBauteil", "tabBGehause");
}

void TJumps::grdLagerKisteDblClick(QObject* Sender) {
    TDataSet* rows = host_.GridDataSet(Sender);
    // Both fields must exist, which keeps out grids whose rows do not describe stock.
    if (!rows || !rows->Active() || !rows->FindField(QStringLiteral("BauteilVariante_ID")) ||
        !rows->FindField(QStringLiteral("Bauteil_ID")))
        return;
    const qint64 variant = fieldOf(rows, "BauteilVariante_ID");
    if (variant == 0) return;
    TraceScope trace(QStringLiteral("grdLagerKisteDblClick.") + Sender->objectName());
    const qint64 part = fieldOf(rows, "Bauteil_ID");
    // The grid row's own ID is looked up in qBKiste below, so a grid using this handler must
    // deliver the stock row's ID in its ID field.
    const qint64 row = fieldOf(rows, "ID");
    // the filters go first, so a part they hide is found
    host_.UnfilterBauteil();
    if (!LocateAndCentre(host_.DataSetByName(QStringLiteral("qBauteil")), part)) return;
    if (!LocateAndCentre(host_.DataSetByName(QStringLiteral("qBVari")), variant)) return;
    // The order is fixed: part, then variant, then stock row. The page is shown only when all
    // three are found.
    if (!Locate(host_.DataSetByName(QStringLiteral("qBKiste")), QStringLiteral("ID"), row)) return;
    showPage("pgMain", "tabBauteil");
    showPage("pgBauteil", "tabBKiste");
}

void TJumps::grdBProjektDblClick(QObject*) {
    TDataSet* uses = host_.DataSetByName(QStringLiteral("qBProjekt"));
    const qint64 pos = fieldOf(uses, "ID");
    if (pos <= 0) return;
    TraceScope trace(QStringLiteral("grdBProjektDblClick"));
    // Read before the page changes below, together with the position ID, so both still describe
    // the clicked row.
    const qint64 owner = fieldOf(uses, "Projekt_ID");
    // the page changes run synchronously: the lists are open when the locate follows
    showPage("pgMain", "tabProjekt");
    host_.GotoProjektGerat(owner);
    // The owner may be a project or a device, and GotoProjektGerat decides which. Comparing it
    // with the current project and then the current device tells which list to search; if neither
    // matches, the jump failed and the parts page is shown again.
    if (owner != 0 && owner == host_.GetProjektID()) {
        showPage("pgProjekt", "tabPPos");
        host_.CallRoutine(QStringLiteral("dsProjektDataChange"));
        if (LocateAndCentre(host_.DataSetByName(QStringLiteral("qPPos")), pos)) showPage("pgProjekt", "tabPPos");
    } else if (owner != 0 && owner == host_.GetPGeraetID()) {
        if (LocateAndCentre(host_.DataSetByName(QStringLiteral("qPGPos")), pos)) showPage("pgGeraet", "tabPGPos");
    } else {
        showPage("pgMain", "tabBauteil");
    }
    host_.FormNeuberechnung();
}

void TJumps::mnGotoBautLgGehClick(TField* field) {
    if (!field) return;
    TDataSet* source = field->DataSet();
    if (!source || !source->Active() || field->IsNull() || field->AsLargeInt() <= 0) return;
    TraceScope trace(QStringLiteral("mnGotoBautLgGehClick"));
    // The field's value is itself the part ID, whatever the field is called; the variant comes
    // from the same row.
    const qint64 part = field->AsLargeInt();
    const qint64 variant = fieldOf(source, "BauteilVariante_ID");
    host_.UnfilterBauteil();
    if (!LocateAndCentre(host_.DataSetByName(QStringLiteral("qBauteil")), part)) return;
    // Without a variant the part is located but no page is changed.
    if (variant > 0 && LocateAndCentre(host_.DataSetByName(QStringLiteral("qBVari")), variant)) {
        showPage("pgMain", "tabBauteil");
        showPage("pgBauteil", "tabBGehause");
    }
}

void TJumps::mnGotoBautKisteClick(qint64 variant) {
    if (variant <= 0) return;
    TraceScope trace(QStringLiteral("mnGotoBautKisteClick"));
    const QVariantList row =
        host_.LookupRow(QStringLiteral("SELECT Bauteil_ID FROM bauteilvariante WHERE ID=") + QString::number(variant));
    // An unknown variant gives part 0, which GotoBauteil ignores.
    const qint64 part = row.isEmpty() ? 0 : toId(row.at(0));
    host_.GotoBauteil(part, variant, state_.GotoStockRowID);
    // GotoBauteil ends on "tabBGehause", so the stock tab is selected afterwards, and only if the
    // parts page is the one showing.
    if (host_.ActiveTab(QStringLiteral("pgMain")) == QLatin1String("tabBauteil")) showPage("pgBauteil", "tabBKiste");
}

}  // namespace vorak
