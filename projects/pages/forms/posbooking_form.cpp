/*
 * Puts a stock panel and a status button beside each position list and carries out the booking
 * behind mnPPBuchen. WirePositionBooking registers the booking under a handler name, and the menu
 * item reaches BookPosition through that name. BookPosition copies the current rows into a
 * PosBookingInput, has PlanPositionBooking work out the plan, then applies plan and status in one
 * StockTransaction and refreshes the lists after the commit. Components are looked up by name in
 * the window, so the sheets and top bars must exist before the wiring; otherwise the panel or
 * button concerned is left out.
 */
#include "projects/pages/forms/posbooking_form.h"

#include <QAction>
#include <QBoxLayout>
#include <QLayout>
#include <QSplitter>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "foundation/uErrMessages.h"
#include "parts/bewegung.h"
#include "parts/forms/pagebauteil.h"
#include "parts/partspage.h"
#include "projects/data/RecordKind.h"
#include "projects/data/forms/positions_form.h"
#include "projects/data/posbooking.h"
#include "projects/data/projektrecords.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/components.h"
#include "ui/datasource.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/mainpage.h"
#include "ui/forms/pagebuttons_new_qt.h"

namespace vorak {

namespace {

struct BookingNames {
    const char* panel;      // the stock panel under the positions
    const char* grid;       // its grid
    const char* sheet;      // the positions sheet
    const char* topPanel;   // the positions' top bar
    const char* statusBtn;  // the button that opens popPosStatus
};

// Every kind but Project gets the device names. The tables are static, so the returned reference
// stays valid.
const BookingNames& namesOf(RecordKind kind) {
    static const BookingNames project{"panPPosKiste", "grdLagerPPos", "tabPPos", "panTopProjektPos", "spPPStatus"};
    static const BookingNames device{"panPGPosKiste", "grdLagerPGPos", "tabPGPPos", "panTopProjektGPos", "spPGPStatus"};
    return kind == RecordKind::Project ? project : device;
}

// Insert counts like Edit, so a row that was just appended is posted or cancelled too.
bool Editing(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

// A missing dataset, a closed or empty one, an unknown field and NULL all give 0. A stored 0 looks
// the same, which is why the callers test IDs with < 1 or >= 1.
qint64 IntOf(const TDataSet* ds, const char* name) {
    if (!ds || !ds->Active() || ds->IsEmpty()) return 0;
    const TField* f = ds->FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

double FloatOf(const TDataSet* ds, const char* name) {
    if (!ds || !ds->Active() || ds->IsEmpty()) return 0;
    const TField* f = ds->FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

// Drops the edit the booking opened; the cancel question is not asked for it.
void CancelQuietly(TDataSet& ds) {
    if (!Editing(ds)) return;
    // The earlier value is put back at the end, not simply true, so a caller that had already
    // switched the question off keeps it off.
    const bool ask = MainState().QueryCancel;
    MainState().QueryCancel = false;
    try {
        // An error here is swallowed: this runs inside a catch block whose own exception is
        // rethrown afterwards, and the flag below must be restored in either case.
        ds.Cancel();
    } catch (...) {
    }
    MainState().QueryCancel = ask;
}

// The stock panel under a position list with its grid over the parts page's stock list.
void CreateStockPanel(QWidget& frm, RecordKind kind, TSideGrid& stock) {
    const BookingNames& n = namesOf(kind);
    // A panel that is already there is kept, so nothing is built twice under one name.
    if (FindComponent(&frm, QLatin1String(n.panel))) return;
    auto* sheet = FindComponentAs<TTabSheet>(&frm, QLatin1String(n.sheet));
    // The panel needs the sheet's vertical layout; a sheet that is missing or laid out differently
    // gets no panel.
    auto* col = sheet ? qobject_cast<QVBoxLayout*>(sheet->layout()) : nullptr;
    if (!col) return;
    auto* panel = MakeComponent<TPanel>(&frm, QLatin1String(n.panel), sheet);
    auto* box = new QHBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    auto* grid = MakeComponent<TDBGrid>(&frm, QLatin1String(n.grid), panel);
    // The grid keeps a pointer to the parts page's data source, so that page has to live as long
    // as the grid shows it.
    grid->SetDataSource(&stock.Source);
    grid->SetDrawMode(TGridDrawMode::Generic);
    box->addWidget(grid, 1);
    // a double click shows the stock row on the parts page (the window's routine by name)
    QObject::connect(grid, &QAbstractItemView::doubleClicked, &frm,
                     [&frm, grid] { CallHandler(&frm, QStringLiteral("grdLagerKisteDblClick"), grid); });
    // the picture strip of the current box beside the grid
    auto* pictures = MakeComponent<TPanel>(
        &frm, QLatin1String(kind == RecordKind::Project ? "panPPosKisteBild" : "panPGPosKisteBild"), panel);
    pictures->setMinimumWidth(80);
    box->addWidget(pictures);
    panel->setMinimumHeight(80);
    // below the positions grid in a splitter of its own (Splitter79 / Splitter81), so that
    // the user sizes it and "Kiste von Bauteil" hides both
    auto* positions = FindComponentAs<QWidget>(&frm, QLatin1String(positionKindInfo(kind).grid));
    auto* beside = positions ? qobject_cast<QSplitter*>(positions->parentWidget()) : nullptr;
    // Stays -1 when the positions grid is not in a splitter or that splitter is not directly in
    // the column; the panel then simply goes to the end of the column.
    const int at = beside ? col->indexOf(beside) : -1;
    if (at < 0) {
        col->addWidget(panel);
        return;
    }
    // Read before the insertion, because afterwards this index belongs to the new splitter. Adding
    // the old splitter to the new one reparents it, which also takes it out of the column layout.
    const int stretch = col->stretch(at);
    auto* split = new QSplitter(Qt::Vertical, sheet);
    col->insertWidget(at, split, stretch);
    split->addWidget(beside);
    split->addWidget(panel);
    // Spare height is shared roughly three to one in favour of the positions.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    // Handle 0 of a QSplitter is never visible; handle 1 is the bar between the two panes. It is
    // registered so that it can be found by name like the other components.
    if (QSplitterHandle* h = split->handle(1)) {
        h->setObjectName(QLatin1String(kind == RecordKind::Project ? "Splitter79" : "Splitter81"));
        RegisterComponent(&frm, h);
    }
}

// The button of a position list's top bar that opens the status menu.
void CreateStatusButton(QWidget& frm, RecordKind kind, TPopupMenu* menu) {
    const BookingNames& n = namesOf(kind);
    if (FindComponent(&frm, QLatin1String(n.statusBtn))) return;
    auto* top = FindComponentAs<TPanel>(&frm, QLatin1String(n.topPanel));
    auto* bar = top ? qobject_cast<QBoxLayout*>(top->layout()) : nullptr;
    if (!bar) return;
    TSpeedButton* b = MakeBarButton(&frm, n.statusBtn, "...", "Auswahl Status", top, bar, false);
    // The button starts disabled and the wiring does not enable it; it stays off until something
    // else switches it on.
    b->setEnabled(false);
    InstallRightClick(b);  // the right release opens the menu too
    // spPPStatusClick when the page registered it, else the menu below the button
    QObject::connect(b, &QAbstractButton::clicked, menu, [&frm, b, menu] {
        // Both buttons use this one handler name and pass themselves as the sender. The fallback
        // opens the menu at the button's lower left corner.
        if (!CallHandler(&frm, QStringLiteral("spPPStatusClick"), b)) menu->popup(b->mapToGlobal(QPoint(0, b->height())));
    });
}

// mnPPBuchenClick: the current position of the page shown, planned with every question
// first, then booked with its status in one transaction.
void BookPosition(QWidget& frm, TPageProjekt* page, TPageBauteil* parts) {
    if (!page || !parts || MainState().ReadOnlyMode) return;
    auto* pages = FindComponentAs<TPageControl>(&frm, QStringLiteral("pgProjMain"));
    const QString sheet = pages && pages->ActivePage() ? pages->ActivePage()->objectName() : QString();
    const RecordKind kind = activeKindBooking(sheet);
    TProjektPositions* positions = page->Positions(kind);
    if (!positions) return;
    TZQuery& q = positions->Query();
    if (!q.Active() || q.IsEmpty()) return;
    TPartsPage& logic = parts->Logic();
    TSideGrid& stock = kind == RecordKind::Project ? logic.qLagerPPos : logic.qLagerPGPos;
    const TDataSet* rec = dynamic_cast<TDataSet*>(FindComponent(&frm, QLatin1String(kindInfo(kind).query)));
    const qint64 baseId = ProjektBaseId(rec);

    // The values are copied out of the datasets, so the refreshes after the commit can still use
    // the part, variant and stock row even if a cursor has moved meanwhile.
    PosBookingInput in;
    in.positionId = int(IntOf(&q, "ID"));
    in.projektId = int(IntOf(&q, "Projekt_ID"));
    in.bauteilId = int(IntOf(&q, "Bauteil_ID"));
    in.variantId = int(IntOf(&q, "BauteilVariante_ID"));
    in.menge = FloatOf(&q, "Menge");
    in.verwandt = IntOf(&q, "Verwandt") != 0;
    in.status = int(IntOf(&q, "Status"));
    // The open quantity comes from the project or device row, not from the position.
    in.mengeOffen = int(IntOf(rec, "MengeOffen"));
    // The record's own box is preferred only while the record is in ProjKisteList; a Kiste_ID that
    // is NULL or below 1 becomes 0, meaning no preference.
    if (page->Shared().ProjKisteList.contains(baseId)) {
        const qint64 box = IntOf(rec, "Kiste_ID");
        in.preferredBox = box >= 1 ? box : 0;
    }
    if (!stock.Empty()) {
        const qint64 row = IntOf(&stock.Query, "ID");
        auto* panel = FindComponentAs<QWidget>(&frm, QLatin1String(namesOf(kind).panel));
        // isVisibleTo asks whether the panel itself is hidden within its parent, whatever the
        // state of the window. A hidden panel's row is no choice of the user, so it is passed on
        // only as preselectId and not as selectedRow.
        const bool shown = panel && panel->parentWidget() && panel->isVisibleTo(panel->parentWidget());
        if (shown && row >= 1) in.selectedRow = row;
        in.preselectId = row;
    }

    RunStockAction(QStringLiteral("TfrmMain.mnPPBuchenClick"), [&] {
        // A position without a part variant has nothing to take from stock and ends here without a
        // message.
        if (in.variantId < 1) return;
        if (auto* bKiste = dynamic_cast<TDataSet*>(FindComponent(&frm, QStringLiteral("qBKiste"))); bKiste && Editing(*bKiste))
            CallHandler(&frm, QStringLiteral("qBKisteBeforePost"), nullptr);
        // Planning comes before the transaction is opened, so no transaction is held while a
        // question waits for its answer.
        const PosBookingPlan plan = PlanPositionBooking(DB(), in);
        if (plan.stop != PosBookingStop::Planned) return;
        {
            StockTransaction t(logic.Stock);
            try {
                ApplyPositionBooking(logic.Stock, in, plan);
                // the status through the status buttons' handler, or by its rule: edit, unlock, write
                const int status = plan.status();
                const bool project = kind == RecordKind::Project;
                // Status 3 picks the Fertig button, anything else Pruefen: a project with status 3
                // gives spPPosFertig, a device with status 2 gives spPGPosPruefen.
                const QString button = QLatin1String(project ? "spPPos" : "spPGPos") +
                                       QLatin1String(status == 3 ? "Fertig" : "Pruefen");
                const QString handler = QLatin1String(project ? "spPPosStatusClick" : "spPGPosStatusClick");
                // An unchanged status is not written. The direct write below is used when the
                // handler is not registered or its call returns false.
                if (status != in.status &&
                    !(HasHandler(&frm, handler) && CallHandler(&frm, handler, FindComponent(&frm, button)))) {
                    if (!Editing(q)) q.Edit();
                    TField* f = q.FieldByName(QStringLiteral("Status"));
                    // The field may be locked against input; the lock is lifted for this one write
                    // and then put back as it was.
                    const bool locked = f->ReadOnly();
                    f->SetReadOnly(false);
                    f->SetAsInteger(status);
                    f->SetReadOnly(locked);
                }
                // Posts the edit opened above as well as one the status handler left open, so the
                // status is stored before the commit.
                if (Editing(q)) q.Post();
                t.commit();
            } catch (...) {
                // The position must not stay in edit with a status whose booking failed; the error
                // itself goes on to RunStockAction.
                CancelQuietly(q);
                throw;
            }
        }
        // after the commit: the lists follow
        const TDataSet* bVari = dynamic_cast<TDataSet*>(FindComponent(&frm, QStringLiteral("qBVari")));
        // The part's data is reloaded only when the parts page is showing the part that was
        // booked.
        if (bVari && bVari->Active() && IntOf(bVari, "Bauteil_ID") == in.bauteilId) logic.Data.RefreshBauteil();
        logic.RefreshQLager(in.variantId);
        // Puts the stock cursor back on the row that was current before the booking.
        if (stock.Query.Active() && in.preselectId > 0) stock.Query.Locate(QStringLiteral("ID"), qlonglong(in.preselectId));
    });
}

}  // namespace

// Call this once per window, after both pages exist. Menu, item, panels and buttons are reused
// when found, but the click is connected on each call, so a second call would make one click book
// twice.
void WirePositionBooking(QWidget& frm, TPageProjekt* page, TPageBauteil* parts) {
    if (!page || !parts) return;
    auto* menu = FindComponentAs<TPopupMenu>(&frm, QStringLiteral("popPosStatus"));
    if (!menu) menu = MakeComponent<TPopupMenu>(&frm, QStringLiteral("popPosStatus"), &frm);
    auto* item = FindComponentAs<QAction>(&frm, QStringLiteral("mnPPBuchen"));
    if (!item) {
        item = MakeComponent<QAction>(&frm, QStringLiteral("mnPPBuchen"), menu);
        // In an empty menu actions().value(0) is null, and insertAction then appends the item
        // instead of placing it before another.
        item->setText(QStringLiteral("Lagerbuchung"));
        // the first item, before the page's own
        menu->insertAction(menu->actions().value(0), item);
        menu->setDefaultAction(item);
    }
    RegisterHandler(&frm, QStringLiteral("mnPPBuchenClick"), [&frm, page, parts](QObject*) { BookPosition(frm, page, parts); });
    QObject::connect(item, &QAction::triggered, &frm, [&frm, item] { CallHandler(&frm, QStringLiteral("mnPPBuchenClick"), item); });
    CreateStockPanel(frm, RecordKind::Project, parts->Logic().qLagerPPos);
    CreateStockPanel(frm, RecordKind::Device, parts->Logic().qLagerPGPos);
    CreateStatusButton(frm, RecordKind::Project, menu);
    CreateStatusButton(frm, RecordKind::Device, menu);
}

}  // namespace vorak
