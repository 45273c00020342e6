// The frame of the projects page: tab captions, the sub-page changes, the detail toggles,
// the date buttons, the status buttons of projects and devices and the open-quantity edits.
// The rules without widgets are projects/pages/projektframe.* and projects/data/projektstate.*.
#include <QAbstractButton>
#include <QLineEdit>
#include <QTabBar>
#include <tuple>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "foundation/uErrMessages.h"
#include "projects/data/forms/projektrecords_form.h"
#include "projects/data/forms/versions_form.h"
#include "projects/data/projektrecords.h"
#include "projects/data/projektstate.h"
#include "projects/pages/forms/filterbutton.h"
#include "projects/pages/forms/pageprojekt.h"
#include "projects/pages/projektframe.h"
#include "ui/datasetscope.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/partcombos.h"
#include "ui/pagebuttons_new.h"

namespace vorak {

namespace {

// A closed or missing list is reported as not open and empty, with owner 0. An open list gives the
// Projekt_ID of its current row, so the decision can tell whether it belongs to the record shown.
DeviceListState ListState(TDataSet* d) {
    DeviceListState s;
    s.open = d && d->Active();
    s.empty = !s.open || d->IsEmpty();
    const TField* f = s.empty ? nullptr : d->FindField(QStringLiteral("Projekt_ID"));
    s.owner = f && !f->IsNull() ? f->AsLargeInt() : 0;
    return s;
}

}  // namespace

// Wires the page's frame mostly through named handlers: a button or edit calls its handler by
// name, and other code can start the same step with CallHandler. The widgets are looked up one by
// one, and a missing one just goes without its connection while its handler is still registered.
void TPageProjekt::CreateFrame() {
    CreateStatusMenu();
    for (const TabCaption& c : ProjektTabCaptions())
        if (auto* sheet = FindAs<TTabSheet>(QLatin1String(c.sheet))) sheet->setCaption(QString::fromUtf8(c.caption));
    // the positions of a device show their first sheet only (pgGeraetPosChanging)
    if (auto* pg = FindAs<TPageControl>(QStringLiteral("pgGeraetPos"))) {
        pg->tabBar()->hide();
        QObject::connect(pg, &QTabWidget::currentChanged, pg, [pg](int index) {
            // Going back to sheet 0 sends the signal once more with index 0, which the condition
            // lets end there.
            if (index != 0) pg->setCurrentIndex(0);
        });
    }
    auto named = [this](const QString& name, std::function<void(QObject*)> fn) {
        // fn is copied into the handler, which outlives this method; Guarded is entered anew at
        // each call.
        RegisterHandler(Owner(), name, [fn](QObject* s) { Guarded([&] { fn(s); }); });
    };
    // the window's page switching calls pgProjektChange by name and guards it
    RegisterHandler(Owner(), QStringLiteral("pgProjektChange"), [this](QObject* s) { pgProjektChange(s); });
    RegisterHandler(Owner(), QStringLiteral("pgMainChangeProjekt"), [this](QObject*) { pgMainChangeProjekt(); });
    AddPartCombos(Owner(), PartComboNames());
    named(QStringLiteral("pgGeraetChange"), [this](QObject* s) { pgGeraetChange(s); });
    named(QStringLiteral("pgProjMainChange"), [this](QObject* s) { pgProjMainChange(s); });
    named(QStringLiteral("pgProjektEinzelChange"), [this](QObject* s) { pgProjektEinzelChange(s); });
    for (const char* n : {"pgPKostChange", "pgPGKostChange"})
        named(QLatin1String(n), [this](QObject*) { CallHandler(Owner(), QStringLiteral("FormNeuberechnung"), nullptr); });

    // the positions' status filters: the button ticks the current position's status (no
    // status ticks none: only 8 and above stay) or all, then the menu's handler filters the list
    for (const auto& [button, menu, list, reopen] :
         {std::tuple{"spFilterPPStatus", "popPPStat", "qPPos", "mnPPosVarianteClick"},
          std::tuple{"spFilterPGPStatus", "popPGPStat", "qPGPos", "mnPGPosVarianteClick"}}) {
        // The names are copied into strings that the lambdas hold by value, because the tuple's
        // variables end with the loop.
        const QString l = QLatin1String(list), h = QLatin1String(reopen);
        // The list is looked up at each call, so the filter does not depend on it existing when
        // the frame is made.
        auto positions = [this, l] { return dynamic_cast<TDataSet*>(FindComponent(Owner(), l)); };
        FilterButtonBinding f;
        f.button = QLatin1String(button);
        f.menu = QLatin1String(menu);
        // No open list, no row and no field all give an empty variant, which the filter treats as
        // having no status.
        f.currentStatus = [positions]() -> QVariant {
            TDataSet* d = positions();
            const TField* s = d && d->Active() && !d->IsEmpty() ? d->FindField(QStringLiteral("Status")) : nullptr;
            return s ? s->Value() : QVariant();
        };
        // The filter button needs an open list but no row: an empty list can still be filtered,
        // for instance to widen a filter that hid everything.
        f.clickAllowed = [positions] {
            TDataSet* d = positions();
            return d && d->Active();
        };
        f.reopen = [this, h] { CallHandler(Owner(), h, nullptr); };
        f.showPopup = [this](QMenu* m, const QPoint& at) { PopupAt(m, at); };
        BindFilterButton(Owner(), std::move(f));
    }
    // the versions' status filters: the button ticks the shown version's status (none counts
    // as "nicht freigegeben") or all; the list reopens with the ticked statuses
    for (const RecordKind kind : {RecordKind::Project, RecordKind::Device}) {
        const VersionKindInfo& k = versionKindInfo(kind);
        const QString list = QLatin1String(k.query);
        // The names of the menu handler and of the reopening routine are put together from the
        // table: a query called qPVers would reopen through qPVersDoOpen.
        FilterButtonBinding f = ReopenFilterBinding(Owner(), QLatin1String(k.filterButton), QLatin1String(k.filterMenu),
                                                    QLatin1String(k.mnPrefix) + QStringLiteral("Click"), list,
                                                    [this, list] { CallHandler(Owner(), list + QStringLiteral("DoOpen"), nullptr); });
        f.showPopup = [this](QMenu* m, const QPoint& at) { PopupAt(m, at); };
        BindFilterButton(Owner(), std::move(f));
    }
    // detail toggles: "▼" at start, group 2, may all be up
    for (const DetailToggleRow& row : ProjektDetailToggles()) {
        // This toggle gets neither a handler nor a click connection from the loop.
        if (QLatin1String(row.button) == QLatin1String("spProjektDet")) continue;
        const QString handler = QLatin1String(row.button) + QStringLiteral("Click");
        // The handler needs its own copy of the row, since the loop's reference is gone when the
        // button is clicked.
        const DetailToggleRow r = row;
        named(handler, [this, r](QObject* s) { DetailToggleClick(r, s); });
        if (auto* b = FindAs<TSpeedButton>(QLatin1String(row.button))) {
            // A checkable button changes its state before clicked is sent, so the handler already
            // reads the new position. The caption set here is a starting value; DetailToggleClick
            // replaces it at each run.
            b->setCheckable(true);
            b->setText(QStringLiteral("▼"));
            // The button is passed as sender, which is how DetailToggleClick tells a user's click
            // from a call with nullptr.
            QObject::connect(b, &QAbstractButton::clicked, b, [this, b, handler] { CallHandler(Owner(), handler, b); });
        }
    }
    // the date buttons of the table, each with its field
    for (const DateButtonRow& row : ProjektDateButtons()) {
        const QString handler = QLatin1String(row.button) + QStringLiteral("Click");
        // the versions' date buttons wire themselves with their tab
        if (HasHandler(Owner(), handler)) continue;
        const DateButtonRow r = row;
        // Dataset and field are found at the click by their names in the table; while the list is
        // closed, the click does nothing.
        named(handler, [this, r](QObject*) {
            TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(r.button) + QStringLiteral("Click"));
            auto* d = dynamic_cast<TDataSet*>(FindComponent(Owner(), QLatin1String(r.dataset)));
            if (!d || !d->Active()) return;
            CalendarClick(d->FindField(QLatin1String(r.field)));
        });
        if (auto* b = FindAs<QAbstractButton>(QLatin1String(row.button))) {
            b->setToolTip(QStringLiteral("Auswahl Datum"));
            QObject::connect(b, &QAbstractButton::clicked, b, [this, b, handler] { CallHandler(Owner(), handler, b); });
        }
    }
    // the status buttons of projects and devices
    for (RecordKind kind : {RecordKind::Project, RecordKind::Device}) {
        const ProjektStateNames& n = projektStateNames(kind);
        const QString handler = kind == RecordKind::Project ? QStringLiteral("spProjektS0Click") : QStringLiteral("spPGeratS0Click");
        named(handler, [this, kind](QObject* s) { StatusClick(kind, s); });
        // Up to eight buttons, the name prefix followed by 0 to 7, share one handler. They are
        // told apart by the sender's Tag, not by their number in the name.
        for (int i = 0; i <= 7; ++i)
            if (auto* b = FindAs<TSpeedButton>(QLatin1String(n.statusPrefix) + QString::number(i)))
                QObject::connect(b, &QAbstractButton::clicked, b, [this, b, handler] { CallHandler(Owner(), handler, b); });
    }
    // the open-quantity edits
    named(QStringLiteral("DBEdit43Change"), [this](QObject* s) { OpenQuantityChange(RecordKind::Project, s); });
    named(QStringLiteral("DBEdit44Change"), [this](QObject* s) { OpenQuantityChange(RecordKind::Device, s); });
    for (const char* e : {"DBEdit43", "DBEdit44"})
        if (auto* edit = FindAs<QLineEdit>(QLatin1String(e))) {
            // The edit's name gives the handler's name, DBEdit43 leading to DBEdit43Change, so
            // these must match the two names registered above.
            const QString handler = QLatin1String(e) + QStringLiteral("Change");
            QObject::connect(edit, &QLineEdit::textChanged, edit, [this, edit, handler] { CallHandler(Owner(), handler, edit); });
        }
    // the list filters go through the tree's queued change
    named(QStringLiteral("spFilterProjektClick"), [this](QObject*) { projekte_->SelectionChanged(); });
    named(QStringLiteral("spFilterPGeratClick"), [this](QObject*) { geraete_->SelectionChanged(); });
    // the trees' events by name, one body per kind: the selection queues the change, the
    // queued change opens the record of the last node, a mouse down carries the ID to select
    for (RecordKind kind : {RecordKind::Project, RecordKind::Device}) {
        // The pointer is captured as it is now, so the records must exist before the frame is made
        // and live as long as the handlers.
        TProjektRecords* r = Records(kind);
        const QString tree = QLatin1String(kindInfo(kind).tree);
        named(tree + QStringLiteral("SelectionChanged"), [r](QObject*) { r->SelectionChanged(); });
        named(tree + QStringLiteral("Change"), [r](QObject*) { r->ChangeAsyncCall(); });
        named(tree + QStringLiteral("Changing"), [r](QObject*) { r->Changing(); });
        named(tree + QStringLiteral("MouseDown"), [r](QObject* s) {
            // A mouse down without the NodeID property, or without a sender, selects nothing.
            if (s && s->property("NodeID").isValid()) r->MouseDown(s->property("NodeID").toLongLong());
        });
        named(tree + QStringLiteral("DblClick"), [r](QObject*) { r->GridDblClick(); });
    }
    CreateQuickSearches();
    CreatePickers();
    // Skips pickers that are registered already, so whatever brings its own must have run by now.
    CreateAddressPickers();
    CreatePartLinks();
}

// Brings the device's sub-page up to date: the general handlers run first, then the state of the
// three lists is read and DecideDevicePageChange names what to close and which routines to call.
// The decision itself touches no widget or dataset.
void TPageProjekt::pgGeraetChange(QObject* sender) {
    // Without a connection nothing is called, since the handlers below work on the database lists.
    if (!DB().Connected()) return;
    TraceScope t(QStringLiteral("TfrmMain.pgGeraetChange"));
    CallHandler(Owner(), QStringLiteral("dsPGeraetDataChange"), nullptr);
    CallHandler(Owner(), QStringLiteral("pgChange"), sender);
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgGeraet"));
    auto list = [this](const char* n) { return dynamic_cast<TDataSet*>(FindComponent(Owner(), QLatin1String(n))); };
    DevicePageInput in;
    in.sheet = pg && pg->ActivePage() ? pg->ActivePage()->objectName() : QString();
    in.baseId = GetPGeraetID();
    // Read after the two handlers above, so a list they opened, closed or moved is judged by its
    // new state.
    in.history = ListState(list("qHist2"));
    in.estimates = ListState(list("qPGKost"));
    in.positions = ListState(list("qPGPos"));
    const DevicePageCalls calls = DecideDevicePageChange(in);
    // The estimates are closed before the routines run, so a routine that opens them starts from a
    // closed list.
    if (calls.closeEstimates)
        if (TDataSet* k = list("qPGKost")) k->Close();
    for (const QString& r : calls.routines) CallHandler(Owner(), r, nullptr);
    // Comes last, so the layout is worked out with the lists already in their final state.
    CallHandler(Owner(), QStringLiteral("FormNeuberechnung"), nullptr);
}

// Opens the document register or the single devices when their sheet is first shown. A list that
// is already open is left alone, with its row and filter, on later visits.
void TPageProjekt::pgProjMainChange(QObject*) {
    TraceScope t(QStringLiteral("TfrmMain.pgProjMainChange"));
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgProjMain"));
    const QString sheet = pg && pg->ActivePage() ? pg->ActivePage()->objectName() : QString();
    auto list = [this](const char* n) { return dynamic_cast<TDataSet*>(FindComponent(Owner(), QLatin1String(n))); };
    if (sheet == QLatin1String("tabPDoku")) {
        TDataSet* doku = list("qDoku");
        if (!doku || !doku->Active()) {
            CallHandler(Owner(), QStringLiteral("DoOpenDoku"), nullptr);
            auto* name = FindAs<QWidget>(QStringLiteral("dbedDokuBez"));
            // The focus moves just when the list was opened here, and only to an edit that can
            // take it.
            if (name && name->isVisible() && name->isEnabled()) name->setFocus();
        }
    } else if (sheet == QLatin1String("tabPEinzelgeraet")) {
        TDataSet* einzel = list("qPEinzel");
        if (!einzel || !einzel->Active()) CallHandler(Owner(), QStringLiteral("DoOpenPEinzel"), nullptr);
    }
    // Runs for each sheet, also when nothing had to be opened.
    CallHandler(Owner(), QStringLiteral("FormNeuberechnung"), nullptr);
}

void TPageProjekt::pgProjektEinzelChange(QObject*) {
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgProjektEinzel"));
    // Only the history sheet needs work; other sheets leave before the trace starts.
    if (!pg || !pg->ActivePage() || pg->ActivePage()->objectName() != QLatin1String("tabPEHistorie")) return;
    TraceScope t(QStringLiteral("TfrmMain.pgProjektEinzelChange"));
    auto* hist = dynamic_cast<TDataSet*>(FindComponent(Owner(), QStringLiteral("qHist3")));
    auto* einzel = dynamic_cast<TDataSet*>(FindComponent(Owner(), QStringLiteral("qPEinzel")));
    auto value = [](TDataSet* d, const char* f) -> qint64 {
        const TField* field = d && d->Active() && !d->IsEmpty() ? d->FindField(QLatin1String(f)) : nullptr;
        return field && !field->IsNull() ? field->AsLargeInt() : 0;
    };
    // The history is kept when it belongs to the device shown: entries for device 7 stay while
    // device 7 is current and are read again for device 8. An open but empty history gives 0, so
    // for device 7 it is read each time; with no device either, 0 equals 0 and it stays.
    if (hist && hist->Active() && value(hist, "Projekteinzel_ID") == value(einzel, "ID")) return;
    CallHandler(Owner(), QStringLiteral("DoOpenHist3"), nullptr);
}

// Shows or hides the second panel and fits the height of the outer one. The heights are measured
// here, DecideDetailToggle works out the layout, and the rest applies it. Button, outer and second
// panel are required; other widgets that are missing count with height 0.
void TPageProjekt::DetailToggleClick(const DetailToggleRow& r, QObject* sender) {
    auto* b = FindAs<TSpeedButton>(QLatin1String(r.button));
    auto* outer = FindAs<QWidget>(QLatin1String(r.outer));
    auto* second = FindAs<QWidget>(QLatin1String(r.second));
    if (!b || !outer || !second) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(r.button) + QStringLiteral("Click"));
    b->setFont(QFont(QStringLiteral("Arial"), b->font().pointSize()));
    auto height = [this](const char* n) {
        auto* w = FindAs<QWidget>(QLatin1String(n));
        return w ? w->height() : 0;
    };
    const bool pe = QLatin1String(r.button) == QLatin1String("spPEinzelDet");
    DetailToggleInput in;
    in.down = b->Down();
    // A call with nullptr, as from code that only refreshes the layout, does not count as a click.
    in.userClick = sender != nullptr;
    in.top = height(r.top);
    in.first = height(r.first);
    // The size hint is used because a hidden panel's actual height need not match the room it
    // takes once shown.
    in.second = second->sizeHint().height();
    in.outer = outer->height();
    if (pe) {
        // the single devices: the serial-number edit counts to the first block (the layout
        // places the second panel below the first, no splitter between them)
        in.first += height("dbedPESerNr");
        in.extra = 0;
    }
    const ProjektDetailLayout l = DecideDetailToggle(in);
    b->setText(l.caption);
    second->setVisible(l.partShown);
    // The table's layout gives the minimum; only the history panel below replaces it with its own
    // sum.
    int minimum = l.minimum;
    if (QLatin1String(r.button) == QLatin1String("spHistDet")) {
        // the history of the extras page keeps its third panel and the second row
        auto* det2 = FindAs<QWidget>(QStringLiteral("panHistDet2"));
        auto* vorg = FindAs<QWidget>(QStringLiteral("cboHVorg"));
        // With a top of 30 and a first block of 100 this gives 153; a third panel of 40 makes it
        // 193, and a shown second panel of 80 makes it 273.
        minimum = in.top + in.first + 23;
        // Asks whether the panel would show if the outer panel did, so the sum is right even while
        // the whole page is hidden.
        if (det2 && det2->isVisibleTo(outer)) {
            // The panel ends 2 pixels below the combo: at y 30 with height 24 it becomes 56 high.
            // This must come before its height is added.
            if (vorg) det2->setFixedHeight(vorg->y() + vorg->height() + 2);
            minimum += det2->height();
        }
        if (l.partShown) minimum += in.second;
    }
    // The panel keeps room down to the memo's top edge plus the height of one edit, so the memo
    // cannot be squeezed away.
    if (pe && l.partShown)
        if (auto* memo = FindAs<QWidget>(QStringLiteral("DBMemoPEinzelService")))
            second->setMinimumHeight(memo->y() + height("dbedPEinzelBez"));
    // The new minimum is set before the resize, and the height asked for is raised to it, so the
    // two cannot contradict each other. An unchanged height causes no resize.
    outer->setMinimumHeight(minimum);
    if (l.outer != in.outer) outer->resize(outer->width(), std::max(l.outer, minimum));
    // Hidden details need no new calculation; shown ones have just received their size.
    if (l.partShown) CallHandler(Owner(), QStringLiteral("FormNeuberechnung"), nullptr);
}

void TPageProjekt::StatusClick(RecordKind kind, QObject* sender) {
    // spProjektS0Click / spPGeratS0Click: the button's Tag into Status, not posted
    auto* b = qobject_cast<TSpeedButton*>(sender);
    if (!b) return;
    TProjektRecords* r = Records(kind);
    TZQuery& q = r->Query();
    TraceScope t(kind == RecordKind::Project ? QStringLiteral("TfrmMain.spProjektS0Click") : QStringLiteral("TfrmMain.spPGeratS0Click"));
    // Without a record there is nothing to write, so DataChange is called with nullptr to bring
    // the display back in line after the click. An empty list in insert does have a record and
    // goes on.
    if (!q.Active() || (q.IsEmpty() && q.State() != TDataSetState::Insert)) {
        r->DataChange(nullptr);
        return;
    }
    // A read-only list takes the same way out, but with the query, since there is a record to
    // show.
    if (q.ReadOnly()) {
        r->DataChange(&q);
        return;
    }
    TField* status = q.FieldByName(QStringLiteral("Status"));
    const int tag = Tag(b);
    // The same status again ends here, before the row goes into edit. A null status is not the
    // same as 0: the button with Tag 0 still writes it.
    if (!status->IsNull() && status->AsLargeInt() == tag) return;
    EditIfBrowsing(q);
    // Called between entering edit and writing Status, so the row can already take values when the
    // handler runs.
    CallHandler(Owner(), QStringLiteral("CheckActiveControlToDB"), nullptr);
    WriteLocked(status, tag);
}

// Sets the booking button and, for projects, the two check buttons from the open quantity. With an
// edit as sender its text decides; with any other sender the booking button keeps its state and
// the check buttons follow it.
void TPageProjekt::OpenQuantityChange(RecordKind kind, QObject* sender) {
    const bool project = kind == RecordKind::Project;
    auto* book = FindAs<QWidget>(project ? QStringLiteral("spProjektBuch") : QStringLiteral("spPGeraetBuch"));
    if (!book) return;
    // the booking writes stock: never in read-only mode; the checks that follow it only read
    const bool readOnly = MainState().ReadOnlyMode;
    auto* edit = qobject_cast<TDBEdit*>(sender);
    if (edit) book->setEnabled(!edit->text().isEmpty() && !readOnly);
    // Devices have no check buttons to set here. In read-only mode without an edit the booking
    // button is off because of the mode and says nothing about the quantity, so the check buttons
    // are left as they are.
    if (!project || (readOnly && !edit)) return;
    // In read-only mode the text "5" turns the booking off and the checks on; an empty text turns
    // both off.
    const bool checks = edit ? !edit->text().isEmpty() : book->isEnabled();
    for (const char* n : {"spProjMengeTest", "spProjMengePruefe"})
        if (auto* w = FindAs<QWidget>(QLatin1String(n))) w->setEnabled(checks);
}

}  // namespace vorak
