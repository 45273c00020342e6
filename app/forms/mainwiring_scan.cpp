/*
 * Connects scanner input to the pages of the main window. Two handlers registered by name take the
 * typed text from a window property and pass it to ScanRoutes, first for 2D and then for 1D
 * decoding. The routes reach the window through small port classes, which look up datasets and
 * controls by component name at each call and treat a missing one as closed, empty or nothing to
 * do. ScanWiring owns the routes and the ports, and several ports share the routes' state. The
 * same page lookup also serves the building of part codes.
 */
#include "app/forms/mainwiring_scan.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <optional>

#include "app/forms/fMain.h"
#include "app/forms/mainhandlers.h"
#include "app/forms/mainwiring_jumps.h"
#include "app/jumps.h"
#include "ui/mainutils.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "extras/forms/fHilfe.h"
#include "labels/forms/fScanList.h"
#include "labels/forms/scancommand_form.h"
#include "parts/forms/pagetyp.h"
#include "labels/partcodebuilder.h"
#include "labels/scanroutes.h"
#include "orders/forms/pagebestell.h"
#include "parts/bkiste.h"
#include "parts/forms/fKisteTausch.h"
#include "parts/forms/pagesuche.h"
#include "parts/forms/typtreeview.h"
#include "projects/data/forms/positions_form.h"
#include "projects/pages/forms/pageprojekt.h"
#include "techdata/webabfrage.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/fAuswahl.h"

namespace vorak {

namespace {

QString activeName(TfrmMain* frm, const char* pageControl) { return ActiveSheetName(frm, pageControl); }

TDataSet* dataset(TfrmMain* frm, const QString& name) { return dynamic_cast<TDataSet*>(frm->FindMainComponent(name)); }

// Finds the row by the column (exact); a row not there leaves the dataset where it was.
bool locate(TfrmMain* frm, const char* name, const char* field, const QVariant& value) {
    // A missing or closed dataset counts as not found, so callers need no check of their own.
    TDataSet* ds = dataset(frm, QLatin1String(name));
    return ds && ds->Active() && ds->Locate(QLatin1String(field), value);
}

// The same, and the found row stands in the middle of its grids.
bool centre(TfrmMain* frm, const char* name, const char* field, const QVariant& value) {
    if (!locate(frm, name, field, value)) return false;
    // The centring is requested after the row is found, so a failed search does not scroll the
    // grids.
    dataset(frm, QLatin1String(name))->RequestCentreRow();
    return true;
}

bool open(TfrmMain* frm, const char* name) {
    TDataSet* ds = dataset(frm, QLatin1String(name));
    return ds && ds->Active();
}

// An unregistered handler is skipped silently. Without a sender the window itself is passed, so
// handlers called this way get a sender that is not null.
void call(TfrmMain* frm, const char* handler, QObject* sender = nullptr) {
    if (HasHandler(frm, QLatin1String(handler))) CallHandler(frm, QLatin1String(handler), sender ? sender : frm);
}

// Tells the routes which page and project view is showing, and passes their messages and control
// commands to the window.
class MainScanHost : public ScanHost {
public:
    explicit MainScanHost(TfrmMain* frm) : frm_(frm) {}
    ScanPage ActivePage() const override {
        static const std::pair<const char*, ScanPage> pages[] = {
            {"tabBauteil", ScanPage::Parts}, {"tabProjekt", ScanPage::Projects}, {"tabSuche", ScanPage::Search},
            {"tabBestell", ScanPage::Orders}, {"tabCase", ScanPage::Packages},   {"tabKiste", ScanPage::Boxes},
            {"tabTyp", ScanPage::Types},      {"tabAdr", ScanPage::Addresses}};
        const QString a = activeName(frm_, "pgMain");
        // A sheet not in the table, or no active sheet at all (an empty name), ends as Other.
        for (const auto& [name, page] : pages)
            if (a == QLatin1String(name)) return page;
        return ScanPage::Other;
    }
    ScanProjectView ProjectView() const override {
        // The view follows the nested page controls from the outside in. With tabPProjekt, then
        // tabPKost, then tabPKPos active the result is ProjectCostPositions; another sheet at the
        // last level falls through to Other.
        const QString main = activeName(frm_, "pgProjMain");
        if (main == QLatin1String("tabPProjekt")) {
            const QString sub = activeName(frm_, "pgProjekt");
            if (sub == QLatin1String("tabPPos")) return ScanProjectView::ProjectPositions;
            if (sub == QLatin1String("tabPKost") && activeName(frm_, "pgPKost") == QLatin1String("tabPKPos"))
                return ScanProjectView::ProjectCostPositions;
        } else if (main == QLatin1String("tabPGeraet")) {
            if (activeName(frm_, "pgGeraet") == QLatin1String("tabPGPos") && activeName(frm_, "pgGeraetPos") == QLatin1String("tabPGPPos"))
                return ScanProjectView::DevicePositions;
        } else if (main == QLatin1String("tabPEinzelgeraet")) {
            return ScanProjectView::SingleDevices;
        }
        return ScanProjectView::Other;
    }
    void LogMsg(const QString& text, quint32 colour) override { frm_->LogMsg(text, 0, int(colour)); }
    bool Vorak2DControl(const QString& command) override {
        RunScanCommand(frm_, command);
        return true;
    }

private:
    TfrmMain* frm_;
};

// The window's side of the control commands read from a scanned code; MakeScanCommandHost hands it
// out through the base class.
class MainScanCommandHost : public ScanCommandHost {
public:
    explicit MainScanCommandHost(TfrmMain* frm) : frm_(frm) {}
    bool ReadOnlyMode() const override { return frm_->ReadOnlyMode(); }
    void LogMsg(const QString& text, int colour) override { frm_->LogMsg(text, 0, colour); }
    void OrderQuantityTakeOver() override {
        if (frm_->PageBestell) frm_->PageBestell->dbedBestellMenge1DblClick();
    }
    void ShowHelp(int context) override { LaunchCHMHelp(context); }

private:
    TfrmMain* frm_;
};

// Shows scans in the list window. The calls that write to the window go through form(), while
// colouring and the existence check look at the window only if it is already there.
class MainScanList : public ScanListPort {
public:
    MainScanList(TfrmMain* frm, ScanState& state) : frm_(frm), state_(state) {}
    TfrmScanList* form() {
        TfrmScanList::Host h;
        // The list window passes its keys on to the main window. The event is rebuilt on the
        // stack, which is enough because sendEvent delivers it before returning and does not take
        // ownership.
        h.keyToMain = [frm = frm_](QKeyEvent& e) {
            QKeyEvent copy(e.type(), e.key(), e.modifiers(), e.text(), e.isAutoRepeat(), ushort(e.count()));
            QCoreApplication::sendEvent(frm, &copy);
        };
        // Both marks go back to 0 in the routes' state, which the stock lists read for their
        // marked row. The pointer into that state is valid because ScanWiring owns both the routes
        // and this port.
        h.clearMarks = [s = &state_] { s->markKisteID = s->markVarianteID = 0; };
        // False tells the list window that no picker is open. With an open picker the answer is
        // true, and the text goes into its search field.
        h.pickerSearch = [](const QString& text) {
            TfrmAuswahl* a = frmAuswahl;
            if (!a) return false;
            if (auto* ed = a->findChild<QLineEdit*>(QStringLiteral("edSuch"))) ed->setText(text);
            return true;
        };
        return EnsureScanListForm(frm_, h);
    }
    void ClearAll() override { form()->ClearAll(); }
    void AddElem(const QString& text, bool is1D) override { form()->AddElem(text, is1D); }
    void ShowAndFit() override {
        TfrmScanList* f = form();
        if (f->isHidden()) f->show();
        f->raise();
        // The height is set after the window is shown and raised.
        f->SetHeight();
    }
    void SetFailColour() override {
        // Uses ScanListForm instead of form(), so a failed scan does not create the window just to
        // colour it.
        if (TfrmScanList* f = ScanListForm()) f->SetFailColour(clScanFail);
    }
    bool Exists() const override { return ScanListForm() != nullptr; }

private:
    TfrmMain* frm_;
    ScanState& state_;
};

// Moves the parts page to what a scan names: the part first, then its variant, then its box row.
class MainScanParts : public ScanPartsPort {
public:
    explicit MainScanParts(TfrmMain* frm) : frm_(frm) {}
    // TfrmMain.GotoBauteil: the parts page on the part, with a variant its variant sub-page
    void GotoBauteil(qint64 bauteil, qint64 variant, qint64 bkiste) override {
        // An id of 0 or less names no part, and the page stays as it is.
        if (bauteil <= 0) return;
        TDataSet* parts = dataset(frm_, QStringLiteral("qBauteil"));
        if (!parts || !parts->Active()) return;
        if (auto* sheet = FindComponentAs<TTabSheet>(frm_, QStringLiteral("tabBauteil"))) frm_->pgMain->setActivePage(sheet);
        // The list is first searched with its filter in place; the filter is lifted only when the
        // part is not in it. If the part is still missing, the sub-page and the other rows are
        // left alone.
        if (!parts->Locate(QStringLiteral("ID"), bauteil)) {
            call(frm_, "UnfilterBauteil");
            if (!parts->Locate(QStringLiteral("ID"), bauteil)) return;
        }
        // Variant 0 or below means the part alone and shows tabBBauteil; variant 7, for example,
        // shows tabBGehause.
        showSub(variant < 1 ? "tabBBauteil" : "tabBGehause");
        // Called even if showSub had nothing to change. The variant and box rows are searched
        // after it.
        call(frm_, "pgBauteilChange");
        if (variant > 0) {
            locate(frm_, "qBVari", "ID", variant);
            if (TMainHandlers* h = TMainHandlers::Of(frm_)) h->FocusLater(QStringLiteral("edLagerMani"));
        }
        if (bkiste > 0) locate(frm_, "qBKiste", "ID", bkiste);
    }
    void showSub(const char* tab) {
        auto* pg = FindComponentAs<TPageControl>(frm_, QStringLiteral("pgBauteil"));
        auto* sheet = FindComponentAs<TTabSheet>(frm_, QLatin1String(tab));
        // A sheet that is already active is not activated again.
        if (pg && sheet && pg->ActivePage() != sheet) pg->setActivePage(sheet);
    }
    void ShowStockPage() override { showSub("tabBKiste"); }

private:
    TfrmMain* frm_;
};

// Works on the global picker window, so it needs no pointer to the main window. With no picker
// open the scan ids are dropped.
class MainScanPicker : public ScanPickerPort {
public:
    bool Exists() const override { return frmAuswahl != nullptr; }
    void SetScanIDs(qint64 bauteil, qint64 variant, qint64 projekt, qint64 pos, qint64 einzel) override {
        if (TfrmAuswahl* a = frmAuswahl) a->SetScanFilter(int(bauteil), int(variant), int(projekt), int(pos), int(einzel));
    }
};

// Selects types, packages and addresses, and the parts listed under them.
class MainScanTypes : public ScanTypesPort {
public:
    explicit MainScanTypes(TfrmMain* frm) : frm_(frm) {}
    void LocateGehause(qint64 g) override { centre(frm_, "qGehause", "ID", g); }
    bool SelectTyp(qint64 typ) override {
        auto* tv = FindComponentAs<TTypTreeView>(frm_, QStringLiteral("tvTyp"));
        // A missing tree and a type that is not in it both give false, and the tree keeps its
        // selection.
        QTreeWidgetItem* item = tv ? tv->ItemOf(typ) : nullptr;
        if (!item) return false;
        tv->setCurrentItem(item);
        return true;
    }
    void LocateTypPart(qint64 typ, qint64 variant) override {
        // The type's row must be found first: the part list searched below belongs to the current
        // type, and a search under another type could hit the wrong row.
        if (!locate(frm_, "qTyp", "ID", typ)) return;
        if (frm_->PageTyp) frm_->PageTyp->qTypB();  // the type's part list, also while its page is hidden
        centre(frm_, "qTypB", "BauteilVariante_ID", variant);
    }
    bool LocateAdr(qint64 a) override { return locate(frm_, "qAdr", "ID", a); }
    void LocateAdrPart(qint64 v) override { centre(frm_, "qAdrB", "BauteilVariante_ID", v); }

private:
    TfrmMain* frm_;
};

// The box and compartment window while it is open.
class MainScanKisteTausch : public ScanKisteTauschPort {
public:
    bool Exists() const override { return frmKisteTausch() != nullptr; }
    void Position(qint64 variant) override {
        if (TfrmKisteTausch* w = frmKisteTausch()) w->ScanPosition(variant);
    }
};

// Finds boxes by id or barcode, and the parts in the current box. KisteOpen lets the routes tell a
// closed box list from a box that is not in it.
class MainScanBoxes : public ScanBoxesPort {
public:
    explicit MainScanBoxes(TfrmMain* frm) : frm_(frm) {}
    bool KisteOpen() const override { return open(frm_, "qKiste"); }
    bool LocateKiste(qint64 k) override { return centre(frm_, "qKiste", "ID", k); }
    bool LocateKisteBarcode(const QString& b) override { return locate(frm_, "qKiste", "Barcode", b); }
    void LocateKistePart(qint64 v) override { centre(frm_, "qKisteB", "BauteilVariante_ID", v); }

private:
    TfrmMain* frm_;
};

// Drives the search page as if the scan had been typed there: text, colour, search timer and the
// search itself.
class MainScanSearch : public ScanSearchPort {
public:
    MainScanSearch(TfrmMain* frm, ScanState& state) : frm_(frm), state_(state) {}
    QLineEdit* ed() const { return FindComponentAs<QLineEdit>(frm_, QStringLiteral("edSuch")); }
    void CheckPartSearch() override {
        if (auto* rb = FindComponentAs<QRadioButton>(frm_, QStringLiteral("rbSuchBaut"))) rb->setChecked(true);
    }
    QString Text() const override { return ed() ? ed()->text() : QString(); }
    void SetText(const QString& t) override {
        if (QLineEdit* e = ed()) e->setText(t);
    }
    void SetColour(quint32 colour) override {
        QLineEdit* e = ed();
        if (!e) return;
        // Colour 0 removes the style sheet and brings back the normal look, so black cannot be set
        // as a scan colour.
        e->setStyleSheet(colour ? QStringLiteral("QLineEdit { background-color: %1; }").arg(bgrToQColor(colour).name()) : QString());
        // Keeps the plain number next to the style sheet, so the colour can be read back without
        // parsing the style.
        e->setProperty("ScanColour", colour);
    }
    TDeferredTimer* timer() const {
        TMainHandlers* h = TMainHandlers::Of(frm_);
        // Without the main handlers there is no timer; TimerRunning then says false and StopTimer
        // does nothing.
        return h ? h->SearchTimer().Timer() : nullptr;
    }
    bool TimerRunning() const override { return timer() && timer()->isActive(); }
    void StopTimer() override {
        if (TDeferredTimer* t = timer()) t->stop();
    }
    // The scan's restriction becomes the search page's (consumed by its next parts search),
    // and the search runs now: from the search field it would only be queued.
    void edSuchChange() override {
        if (TPageSuche* page = frm_->PageSuche) {
            page->Scan.VID = state_.suchVarianteID;
            page->Scan.BKisteID = state_.suchBKisteID;
            page->Scan.KisteID = state_.suchKisteID;
            // The three ids are cleared once handed over, so the next search does not inherit the
            // limits of this scan. Without a search page they stay in the state.
            state_.suchVarianteID = state_.suchBKisteID = state_.suchKisteID = 0;
        }
        // call() replaces the nullptr with the window, so the handler does not see the search
        // field as its sender.
        call(frm_, "edSuchChange", nullptr);
    }
    bool ResultsOpen() const override { return open(frm_, "qSuch"); }
    bool ResultsEmpty() const override {
        TDataSet* ds = dataset(frm_, QStringLiteral("qSuch"));
        // A missing or closed result list also counts as empty; ResultsOpen tells the two cases
        // apart.
        return !ds || !ds->Active() || ds->IsEmpty();
    }

private:
    TfrmMain* frm_;
    ScanState& state_;
};

// Runs the orders page for a scan: quick search, archive and filter switches, the order row and
// its stock rows. The filter flag and the scanned order ids come from the state shared with the
// routes.
class MainScanOrders : public ScanOrdersPort {
public:
    MainScanOrders(TfrmMain* frm, ScanState& state) : frm_(frm), state_(state) {}
    void QuickSearch(const QString& text) override {
        // click() is used instead of setChecked so that whatever hangs on the button's click runs
        // too. A button that is already down is left alone, since a click would release it.
        if (auto* b = FindComponentAs<QAbstractButton>(frm_, QStringLiteral("spBestelltFilterSuch")); b && !b->isChecked()) b->click();
        auto* ed = FindComponentAs<QLineEdit>(frm_, QStringLiteral("edSchnellsucheBest"));
        if (ed) ed->setText(text);
        call(frm_, "edSchnellsucheBestChange", ed);
    }
    bool LocateOrder(qint64 id) override { return locate(frm_, "qBestell", "ID", id); }
    void PostIfEditing() override {
        TDataSet* ds = dataset(frm_, QStringLiteral("qBestell"));
        // Posts in Edit or Insert state only; in any other state there is nothing pending to
        // write.
        if (ds && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert)) ds->Post();
    }
    void BestellNoFilter() override {
        // The flag is cleared first, so a RequeryFiltered that follows takes the path without scan
        // ids.
        state_.bestellFilter = false;
        call(frm_, "BestellNoFilter");
    }
    void SetArchiv(bool archiv) override {
        auto* b = FindComponentAs<QAbstractButton>(frm_, QStringLiteral("spBestelltArchiv"));
        // A click toggles the button, so it is pressed only when its state differs: asked for true
        // while already checked, a click would switch the archive off.
        if (b && b->isChecked() != archiv) b->click();
    }
    // the orders the scan names become the page's scan filter for this one re-query
    void RequeryFiltered() override {
        TPageBestell* page = frm_->PageBestell;
        if (page && state_.bestellFilter && !state_.bestellIDs.isEmpty()) {
            // The page gets its own copy of the ids, so later changes to the scan state do not
            // touch a query that is being built.
            page->BestellScanIDs = std::vector<qint64>(state_.bestellIDs.begin(), state_.bestellIDs.end());
            page->BestellScanFilter = true;
        }
        call(frm_, "spBestelltFilterSQLClick");
        // The ids are dropped as soon as the handler returns, so it has to read them during the
        // call. BestellScanFilter is not reset here.
        if (page) page->BestellScanIDs.reset();
    }
    qint64 StockRowID() const override { return id("qLagerBestell", "ID"); }
    bool StockRowBoxless() const override {
        TDataSet* ds = dataset(frm_, QStringLiteral("qLagerBestell"));
        if (!ds || !ds->Active() || ds->IsEmpty()) return false;
        TField* f = ds->FindField(QStringLiteral("Kiste_ID"));
        // Boxless means that a row exists and its Kiste_ID is null. No row, or no such column,
        // gives false.
        return f && f->IsNull();
    }
    qint64 OrderVariantID() const override { return id("qBestell", "BauteilVariante_ID"); }
    void RefreshQLager(qint64) override {
        // The variant argument is not used; the dataset is refreshed as it stands.
        if (TDataSet* ds = dataset(frm_, QStringLiteral("qLagerBestell")); ds && ds->Active()) ds->Refresh();
    }
    bool LocateStockRowBox(qint64 k) override { return locate(frm_, "qLagerBestell", "Kiste_ID", k); }

private:
    qint64 id(const char* ds, const char* f) const {
        TDataSet* d = dataset(frm_, QLatin1String(ds));
        // Reads an id from the current row. A closed or empty dataset, a missing field and a null
        // value all give 0, which callers take as no id.
        TField* fld = d && d->Active() && !d->IsEmpty() ? d->FindField(QLatin1String(f)) : nullptr;
        return fld && !fld->IsNull() ? fld->AsLargeInt() : 0;
    }
    TfrmMain* frm_;
    ScanState& state_;
};

// Serves the project page: jumps to a project or device, the single devices, and the part of a
// cost position that is being inserted.
class MainScanProject : public ScanProjectPort {
public:
    explicit MainScanProject(TfrmMain* frm) : frm_(frm) {}
    void GotoProjektGerat(qint64 id) override {
        // Before WireJumps there are no jumps, and the call does nothing.
        if (TJumps* j = MainJumps(frm_)) j->GotoProjektGerat(id);
    }
    void FormNeuberechnung() override { call(frm_, "FormNeuberechnung"); }
    bool ProjKisteListHas(qint64 id) const override {
        return frm_->PageProjekt && frm_->PageProjekt->Shared().ProjKisteList.contains(id);
    }
    bool EinzelOpen() const override { return open(frm_, "qPEinzel"); }
    bool LocateEinzel(qint64 id) override { return centre(frm_, "qPEinzel", "ID", id); }
    bool LocateEinzelBarcode(const QString& b) override { return centre(frm_, "qPEinzel", "Barcode", b); }
    bool KostPosInserting() const override {
        TDataSet* ds = dataset(frm_, QStringLiteral("qPKostPos"));
        return ds && ds->State() == TDataSetState::Insert;
    }
    void SetKostPosPart(qint64 bauteil, qint64 variant) override {
        TDataSet* ds = dataset(frm_, QStringLiteral("qPKostPos"));
        if (!ds) return;
        // The values go into the row being edited and are not posted here, so the entry stays
        // open.
        if (TField* f = ds->FindField(QStringLiteral("Bauteil_ID"))) f->SetAsLargeInt(bauteil);
        if (TField* f = ds->FindField(QStringLiteral("BauteilVariante_ID"))) f->SetAsLargeInt(variant);
    }

private:
    TfrmMain* frm_;
};

// One side of the project page's positions over its lists: the project (qPPos, qLagerPPos,
// the project's own box) or the device (qPGPos, qLagerPGPos), with the list's status filter
// (button and menu) and its related-variant filter, whose Tag is the variant filtered on.
class MainScanPositions : public ScanPositionsPort {
public:
    // The device flag is the one difference between the two instances; it picks the component
    // names in every method that has two sides.
    MainScanPositions(TfrmMain* frm, bool device) : frm_(frm), device_(device) {}
    bool StatusFilterDown() const override { return down(info().statusButton); }
    QList<StatusItem> StatusItems() const override {
        QList<StatusItem> out;
        // An item's position in this list is the index SetStatusItemChecked expects. Both go
        // through statusActions, so the indexes match as long as the menu does not change in
        // between.
        for (QAction* a : statusActions()) out.push_back({Tag(a), a->isChecked()});
        return out;
    }
    void SetStatusItemChecked(int index, bool checked) override {
        const QList<QAction*> items = statusActions();
        if (index >= 0 && index < items.size()) items[index]->setChecked(checked);
    }
    void PressStatusFilter() override { setDown(info().statusButton, true); }
    bool VariantFilterDown() const override { return down(info().related); }
    void ReleaseVariantFilter() override { setDown(info().related, false); }
    void PressVariantFilter(qint64 tag) override {
        if (auto* b = FindComponentAs<TSpeedButton>(frm_, QLatin1String(info().related))) {
            // The variant goes into the button's Tag, where the filter handler finds the variant
            // to filter on.
            b->setDown(true);
            SetTag(b, int(tag));
        }
    }
    // Unlike call(), this passes the nullptr sender on unchanged.
    void ReapplyVariantFilter() override { CallHandler(frm_, QLatin1String(info().variantClick), nullptr); }
    bool LocatePosition(qint64 pos) override {
        // after the jump the list follows the record shown, with its filters
        TDataSet* list = dataset(frm_, QLatin1String(info().query));
        TField* owner = list && list->Active() && !list->IsEmpty() ? list->FindField(QStringLiteral("Projekt_ID")) : nullptr;
        // The filter is applied again when the list is empty or its rows belong to another record.
        // With rows of Projekt_ID 5 and record 7 showing, the list is rebuilt before the search;
        // with 7 and 7 it is left alone.
        if (!owner || owner->AsLargeInt() != CurrentID()) ReapplyVariantFilter();
        if (!centre(frm_, info().query, "ID", pos)) return false;
        // The sheet is shown after the position is found, so a failed search leaves the view
        // alone.
        showTab(device_ ? "pgGeraet" : "pgProjekt", device_ ? "tabPGPos" : "tabPPos");
        return true;
    }
    bool LocateByVariant(qint64 v) override { return locate(frm_, device_ ? "qPGPos" : "qPPos", "BauteilVariante_ID", v); }
    qint64 CurrentID() const override {
        // 0 stands for no current record.
        if (!frm_->PageProjekt) return 0;
        return device_ ? frm_->PageProjekt->GetPGeraetID() : frm_->PageProjekt->GetProjektID();
    }
    bool StorageOpen() const override { return open(frm_, device_ ? "qLagerPGPos" : "qLagerPPos"); }
    qint64 OwnBox() const override {
        TDataSet* ds = dataset(frm_, device_ ? QStringLiteral("qPGeraet") : QStringLiteral("qProjekt"));
        // 0 means that the record has no box of its own, or that there is no current record.
        TField* f = ds && ds->Active() && !ds->IsEmpty() ? ds->FindField(QStringLiteral("Kiste_ID")) : nullptr;
        return f && !f->IsNull() ? f->AsLargeInt() : 0;
    }
    bool LocateStorage(qint64 kiste, qint64 variant) override {
        TDataSet* ds = dataset(frm_, device_ ? QStringLiteral("qLagerPGPos") : QStringLiteral("qLagerPPos"));
        // Both columns must match in one row. The values stand in the same order as the names in
        // the key: box first, then variant.
        return ds && ds->Active() && ds->Locate(QStringLiteral("Kiste_ID;BauteilVariante_ID"), QVariantList{kiste, variant});
    }
    void LocateStorageVariant(qint64 v) override { centre(frm_, device_ ? "qLagerPGPos" : "qLagerPPos", "BauteilVariante_ID", v); }

private:
    const PositionKindInfo& info() const { return positionKindInfo(device_ ? RecordKind::Device : RecordKind::Project); }
    bool down(const char* name) const {
        auto* b = FindComponentAs<TSpeedButton>(frm_, QLatin1String(name));
        return b && b->Down();
    }
    void setDown(const char* name, bool on) {
        if (auto* b = FindComponentAs<TSpeedButton>(frm_, QLatin1String(name))) b->setDown(on);
    }
    QList<QAction*> statusActions() const {
        QList<QAction*> out;
        if (auto* m = FindComponentAs<TPopupMenu>(frm_, QLatin1String(info().statusMenu)))
            for (QAction* a : m->actions())
                if (a->isCheckable()) out << a;
        return out;
    }
    void showTab(const char* pageControl, const char* sheet) {
        auto* pg = FindComponentAs<TPageControl>(frm_, QLatin1String(pageControl));
        auto* sh = FindComponentAs<TTabSheet>(frm_, QLatin1String(sheet));
        if (pg && sh) pg->setActivePage(sh);
    }
    TfrmMain* frm_;
    bool device_;
};

// Owns the routes and ports; a child of the window.
class ScanWiring : public QObject {
public:
    // Members are built in the order they are declared, not in the order of this list. The host
    // must come before the routes that use it, and the routes before list, search and orders,
    // which keep references to routes.state.
    explicit ScanWiring(TfrmMain* frm)
        : QObject(frm), host(frm), routes(host, []() -> TZConnection& { return DB(); }), list(frm, routes.state), parts(frm),
          types(frm), boxes(frm), search(frm, routes.state), orders(frm, routes.state), project(frm),
          projectPositions(frm, false), devicePositions(frm, true) {
        setObjectName(QStringLiteral("ScanWiring"));
        // The routes keep plain pointers to the ports. Both are members of this object, so no port
        // needs to be freed separately.
        routes.list = &list;
        routes.parts = &parts;
        routes.picker = &picker;
        routes.types = &types;
        routes.kisteTausch = &kisteTausch;
        routes.boxes = &boxes;
        routes.search = &search;
        routes.orders = &orders;
        routes.project = &project;
        routes.projectPositions = &projectPositions;
        routes.devicePositions = &devicePositions;
        // the project page's storage lists mark the row of the last scan
        SetStockScanMarkSource([this](const QString& ds) {
            StockScanMark m;
            // Flags the two storage lists of the project page; other dataset names get the same
            // ids with the flag off. The ids are read at each call, so a new scan shows at the
            // next drawing.
            m.projectPage = ds == QLatin1String("qLagerPPos") || ds == QLatin1String("qLagerPGPos");
            m.variant = routes.state.markVarianteID;
            m.kiste = routes.state.markKisteID;
            return m;
        });
    }
    // The mark source captures this object, so it is removed before the members go away.
    ~ScanWiring() override { SetStockScanMarkSource({}); }
    MainScanHost host;
    ScanRoutes routes;
    MainScanList list;
    MainScanParts parts;
    MainScanPicker picker;
    MainScanTypes types;
    MainScanKisteTausch kisteTausch;
    MainScanBoxes boxes;
    MainScanSearch search;
    MainScanOrders orders;
    MainScanProject project;
    MainScanPositions projectPositions, devicePositions;
    std::optional<QString> pending1D;  // the copy the 2D decoding declined
};

ScanWiring* wiringOf(const TfrmMain* frm) {
    // ScanWiring declares no Q_OBJECT, so findChild cannot tell it apart by class; the object name
    // does. No other direct child of the window may carry that name.
    return frm ? frm->findChild<ScanWiring*>(QStringLiteral("ScanWiring"), Qt::FindDirectChildrenOnly) : nullptr;
}

// Runs a scan step; an error is logged and never leaves the event loop's call.
template <class F>
bool guarded(TfrmMain* frm, F&& f) {
    // The depth is noted before the step so that trace levels left open by an exception can be
    // closed again: entered at 2 and thrown at 5, the trace goes back to 2.
    const int depth = TraceDepth();
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        while (TraceDepth() > depth) TraceLeave();
        frm->LogMsg(QStringLiteral("E: ") + ExceptionMessage(e), 0, int(clLogError));
        return false;
    }
}

}  // namespace

ScanRoutes* MainScanRoutes(const TfrmMain* frm) {
    // nullptr until WireScan has run for this window.
    ScanWiring* w = wiringOf(frm);
    return w ? &w->routes : nullptr;
}

std::unique_ptr<ScanCommandHost> MakeScanCommandHost(TfrmMain* frm) { return std::make_unique<MainScanCommandHost>(frm); }

QString ActiveSheetName(TfrmMain* frm, const char* pageControl) {
    auto* pg = FindComponentAs<TPageControl>(frm, QLatin1String(pageControl));
    TTabSheet* sheet = pg ? pg->ActivePage() : nullptr;
    // Without the page control or an active sheet the name is empty, which matches none of the
    // sheet names compared against it.
    return sheet ? sheet->objectName() : QString();
}

QString MainPartCode(TfrmMain* frm, bool withFixed, TDataSet* given) {
    // Collects what the code builder needs to know about the window: the showing page, access to
    // datasets by name, and two switches that decide which rows are in view.
    PartCodeContext ctx;
    const QString page = activeName(frm, "pgMain");
    if (page == QLatin1String("tabBauteil")) ctx.page = PartCodePage::Parts;
    else if (page == QLatin1String("tabKiste")) ctx.page = PartCodePage::Boxes;
    else if (page == QLatin1String("tabBestell")) ctx.page = PartCodePage::Orders;
    else if (page == QLatin1String("tabProjekt")) {
        // A temporary host is enough here, because ProjectView reads the page controls directly
        // and keeps no state.
        MainScanHost host(frm);
        switch (host.ProjectView()) {
            case ScanProjectView::ProjectPositions: ctx.page = PartCodePage::ProjectPositions; break;
            case ScanProjectView::DevicePositions: ctx.page = PartCodePage::DevicePositions; break;
            case ScanProjectView::SingleDevices: ctx.page = PartCodePage::SingleDevices; break;
            // Cost positions and other views leave the context's page at its default.
            default: break;
        }
    }
    // The builder asks for datasets by name when it needs them; an unknown name gives nullptr.
    ctx.dataset = [frm](const QString& name) { return dataset(frm, name); };
    ctx.stockTabShowing = activeName(frm, "pgBauteil") == QLatin1String("tabBKiste");
    auto* kiste = FindComponentAs<QAbstractButton>(frm, QStringLiteral("spBestelltKiste"));
    ctx.kisteToggleDown = kiste && kiste->isChecked();
    return GenerateBarcode2DString(DB(), withFixed, given, ctx);
}

void WireScan(TfrmMain* frm) {
    // The window owns the wiring as its parent, so there is no delete. Call this once per window:
    // a second call would add another wiring under the same object name.
    auto* w = new ScanWiring(frm);

    // The timer's scan bit: the buffer is copied and cleared before anything is decoded, so a
    // key that follows is never appended to a scan that already ran.
    RegisterHandler(frm, QStringLiteral("Calc2DScan"), [frm, w](QObject*) {
        const QString snapshot = frm->property("ScanBuffer").toString();
        frm->setProperty("ScanBuffer", QString());
        // Kept for the 1D handler, because the window's buffer is already empty by the time that
        // runs.
        w->pending1D = snapshot;
        // Set anew for each scan, so a changed endpoint applies from the next scan on.
        w->routes.tmeHost = WebEndpoints().TmeHost;
        bool accepted = false;
        // a failed 2D decoding is reported and ends the scan: no 1D pass on the same text
        if (!guarded(frm, [&] { accepted = w->routes.Calc2DScan(snapshot); })) accepted = true;
        // A scan that was accepted, or that failed with an error, drops the copy. A declined scan
        // leaves it for Calc1DScan, and ScanAccepted tells the caller which case it was.
        if (accepted) w->pending1D.reset();
        frm->setProperty("ScanAccepted", accepted);
    });
    RegisterHandler(frm, QStringLiteral("Calc1DScan"), [frm, w](QObject*) {
        QString text;
        if (w->pending1D) {
            text = *w->pending1D;
            // The copy is dropped before decoding, so the same text cannot be decoded a second
            // time, even when the decoding throws.
            w->pending1D.reset();
        } else {
            // Reached when no 2D pass left a copy: the text comes straight from the buffer, which
            // is emptied before decoding as in the 2D handler.
            text = frm->property("ScanBuffer").toString();
            frm->setProperty("ScanBuffer", QString());
        }
        guarded(frm, [&] { w->routes.Calc1DScan(text); });
    });
}

}  // namespace vorak
