// The actions of the cost-estimate tabs: status filters, the copy with all lines, the extras
// menu (prices, numbers, the bill-of-materials take-over), the part picker and the price
// button of a line, the jump to its project position, the position and single-device combos.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSignalBlocker>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/recordcopy.h"
#include "foundation/uErrMessages.h"
#include "media/bildlist.h"
#include "media/fotorecords.h"
#include "orders/angebote.h"
#include "projects/data/forms/kosten_form.h"
#include "projects/data/forms/kosten_util.h"
#include "projects/data/kosten.h"
#include "projects/data/filtertoggle.h"
#include "ui/auswahl.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/datasource.h"
#include "ui/forms/components.h"
#include "ui/forms/fPBar.h"
#include "ui/forms/grideditors.h"

namespace vorak {

using namespace kosten_util;

namespace {

// Counts an invalid variant, as read from a field the dataset lacks, and a null value of a known
// type both as NULL, so callers need one test for "nothing to write".
bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// The two sides, for the menus both share: the side of the button that showed them.
TProjektKosten* g_sides[2] = {nullptr, nullptr};
// Set just before a shared menu is shown and read later, when one of its items fires. It has to
// outlive the click because the menu opens without blocking. While it is null, the menu handlers
// fall back to the project side in g_sides[0].
TProjektKosten* g_menuSide = nullptr;

// Right-button releases on the copy and filter buttons.
class RightRelease : public QObject {
public:
    // The filter object is handed to its button as child, so Qt deletes it together with the
    // button.
    RightRelease(std::function<void()> fn, QObject* parent) : QObject(parent), fn_(std::move(fn)) {}
    // Returning false lets the button process the release as usual; the callback runs in addition
    // and inside RunLogged, so the filter passes the event on in every case.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
            RunLogged([&] { fn_(); });
        return false;
    }

private:
    std::function<void()> fn_;
};

// Opens the menu at the lower left corner of the button. popup() returns at once, so whatever an
// item needs later must already be stored when this is called; a missing button or menu is
// skipped.
void PopupBelow(QWidget* button, QMenu* menu) {
    if (!button || !menu) return;
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// Wait cursor for the lifetime of the object, also when an exception leaves the scope. Qt stacks
// override cursors, so each set needs its one restore. The cast skips both when the process runs
// without a QApplication, where there is no cursor to change.
struct BusyCursor {
    BusyCursor() {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor() {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::restoreOverrideCursor();
    }
};

}  // namespace

// Takes this side out of the file's static pointers so that the shared menu handlers no longer
// reach it. If it was the side that showed the menu, side() falls back to the project side, and
// when that is gone too it yields null, which the handlers test for.
void TProjektKosten::ForgetSide() {
    for (TProjektKosten*& s : g_sides)
        if (s == this) s = nullptr;
    if (g_menuSide == this) g_menuSide = nullptr;
}

// Both sides run this. Each registers its own filter, line and copy handlers, but the project side
// alone creates the two shared menus. The menus are looked up by name at the moment of the click,
// so neither side depends on the other having been registered first. Buttons that do not exist are
// passed over, so the controls must be made before this call.
void TProjektKosten::RegisterActions() {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    // Slot 0 is the project side, slot 1 the device side; side() and the single-device combos rely
    // on this order.
    g_sides[kind_ == RecordKind::Project ? 0 : 1] = this;
    // Registers a routine under its name on the owner; RunLogged wraps each call, so the routines
    // themselves need no error handling here.
    auto named = [this](const QString& n, std::function<void(QObject*)> fn) {
        RegisterHandler(owner_, n, [fn](QObject* s) { RunLogged([&] { fn(s); }); });
    };
    // Wires the real button to the same kind of logged call. With this as the connection's
    // context, Qt drops the connection when the object is destroyed.
    auto click = [this](const char* name, std::function<void(QObject*)> fn) {
        if (auto* b = FindAs<QAbstractButton>(name))
            QObject::connect(b, &QAbstractButton::clicked, this, [fn, b] { RunLogged([&] { fn(b); }); });
    };
    const bool project = kind_ == RecordKind::Project;
    // the status filters, estimates and lines
    const QString pk = project ? QStringLiteral("PK") : QStringLiteral("PGK");
    // Builds the names from the prefix: for the device side with lines true, n is "PGKP", which
    // gives spPGKPFilterClick, spPGKPFilterMouseUp and mnPGKPFiltClick; with lines false it is
    // "PGK" and the same suffixes.
    for (bool lines : {false, true}) {
        const QString n = pk + (lines ? QStringLiteral("P") : QString());
        named(QStringLiteral("sp") + n + QStringLiteral("FilterClick"), [this, lines](QObject*) { FilterClick(lines); });
        named(QStringLiteral("sp") + n + QStringLiteral("FilterMouseUp"), [this, lines](QObject*) { FilterMouseUp(lines); });
        named(QStringLiteral("mn") + n + QStringLiteral("FiltClick"), [this, lines](QObject* s) { FilterMenuClick(s, lines); });
        const char* button = lines ? k.pFilterButton : k.filterButton;
        click(button, [this, lines](QObject*) { FilterClick(lines); });
        if (auto* b = FindAs<QWidget>(button))
            b->installEventFilter(new RightRelease([this, lines] { FilterMouseUp(lines); }, b));
    }
    // the line buttons
    click(k.pPrice, [this](QObject*) { RefreshPrice(); });
    click(k.pPart, [this](QObject* s) { PartClick(s); });
    click(k.pGotoPos, [this](QObject*) { GotoProjPos(); });
    named(QLatin1String(k.pPrice) + QStringLiteral("Click"), [this](QObject*) { RefreshPrice(); });
    named(QLatin1String(k.pPart) + QStringLiteral("Click"), [this](QObject* s) { PartClick(s); });
    named(QLatin1String(k.pGotoPos) + QStringLiteral("Click"), [this](QObject*) { GotoProjPos(); });
    named(QLatin1String(k.posCombo) + QStringLiteral("Change"), [this](QObject* s) { PosComboChange(s); });
    // the copy menu and the extras menu: one of each, for the side whose button showed it
    if (auto* copy = FindAs<QWidget>(k.btnCopy))
        copy->installEventFilter(new RightRelease([this, copy] {
            // The side must be noted before the menu opens, and the items are enabled for it by
            // the direct CopyPopup call, since the same menu may last have been shown for the
            // other side.
            g_menuSide = this;
            CopyPopup();
            PopupBelow(copy, FindAs<QMenu>("popPKCopy"));
        }, copy));
    named((project ? QStringLiteral("spPKCopy") : QStringLiteral("spPGKCopy")) + QStringLiteral("MouseUp"), [this](QObject*) {
        g_menuSide = this;
        CopyPopup();
        PopupBelow(FindAs<QWidget>(kostenKindInfo(kind_).btnCopy), FindAs<QMenu>("popPKCopy"));
    });
    // Shared by the named handler and the button's click, so both note the side, enable the items
    // and open the menu in the same order.
    auto showExtras = [this](QObject*) {
        g_menuSide = this;
        ExtrasPopup();
        PopupBelow(FindAs<QWidget>(kostenKindInfo(kind_).pExp), FindAs<QMenu>("popPKPExp"));
    };
    named(QLatin1String(k.pExp) + QStringLiteral("Click"), showExtras);
    click(k.pExp, showExtras);
    if (!project) {
        // Captures no object and goes through g_sides[1] instead, which ForgetSide clears, so a
        // call after the device side is gone finds no pointer to it.
        named(QStringLiteral("cboPGEKostChange"), [](QObject* s) {
            // the single-device grid's cost combos: Tag -1 the estimate, -2 its line
            auto* combo = qobject_cast<QComboBox*>(s);
            // The dataset is looked up from the window the combo sits in first, and then from the
            // parent of the device side, for a combo whose window does not hold it.
            auto* einzel = combo && g_sides[1] ? dynamic_cast<TDataSet*>(FindComponent(combo->window(), QStringLiteral("qPEinzel"))) : nullptr;
            if (!einzel && g_sides[1]) einzel = dynamic_cast<TDataSet*>(FindComponent(g_sides[1]->parent(), QStringLiteral("qPEinzel")));
            if (!combo || !einzel || !einzel->Active()) return;
            // The tag picks the field; a combo with another tag is left alone.
            const char* fieldName = Tag(combo) == -1 ? "Kosten_ID" : Tag(combo) == -2 ? "KostenPos_ID" : nullptr;
            if (!fieldName) return;
            TraceScope t(QStringLiteral("TfrmMain.cboPGEKostChange"));
            qint64 id = combo->currentIndex() >= 0 ? combo->currentData().toLongLong() : 0;
            if (id < 0) id = 0;
            TField* f = einzel->FieldByName(QLatin1String(fieldName));
            // NULL counts as 0 here: choosing an entry with ID 0 or a negative one while the field
            // is NULL compares 0 with 0 and returns, so the record is not put into edit mode for
            // nothing. Choosing ID 7 goes on, opens the edit and writes 7.
            if ((f->IsNull() ? 0 : f->AsLargeInt()) == id) return;
            if (!Editing(*einzel)) einzel->Edit();
            if (id > 0) f->SetAsLargeInt(id);
            else f->Clear();
        });
        // The device side ends here, as the menus below exist once and reach either side through
        // side().
        return;
    }
    // the menus themselves, made once
    auto* copyMenu = MakeComponent<TPopupMenu>(owner_, QStringLiteral("popPKCopy"), owner_);
    auto* withLines = MakeComponent<QAction>(owner_, QStringLiteral("mnCpPKostMit"), copyMenu);
    withLines->setText(QStringLiteral("Kopiere mit allen Positionen"));
    copyMenu->addAction(withLines);
    // Evaluated when an item fires, not when it is registered, so one handler serves whichever
    // side showed the menu last.
    auto side = [] { return g_menuSide ? g_menuSide : g_sides[0]; };
    QObject::connect(withLines, &QAction::triggered, this, [this] { CallHandler(owner_, QStringLiteral("mnCpPKostMitClick"), nullptr); });
    named(QStringLiteral("mnCpPKostMitClick"), [side](QObject*) {
        if (TProjektKosten* s = side()) s->CopyWithLines();
    });
    named(QStringLiteral("popPKCopyPopup"), [side](QObject*) {
        if (TProjektKosten* s = side()) s->CopyPopup();
    });
    auto* extras = MakeComponent<TPopupMenu>(owner_, QStringLiteral("popPKPExp"), owner_);
    struct Item {
        const char* name;
        const char* text;
        std::function<void(TProjektKosten*)> run;
    };
    const Item items[] = {{"mnPKPVPreis", "aktualisiere VPreis", [](TProjektKosten* s) { s->RefreshAllPrices(); }},
                          {"mnPKPNr", "Nr neu vergeben", [](TProjektKosten* s) { s->Renumber(); }},
                          {"mnPKPProjPos", "Projektpositionen übernehmen", [](TProjektKosten* s) { s->TakeOverPositions(false); }},
                          {"mnPKPProjPosEinzeln", "Projektpositionen übernehmen (einzeln)",
                           [](TProjektKosten* s) { s->TakeOverPositions(true); }}};
    for (const Item& i : items) {
        auto* a = MakeComponent<QAction>(owner_, QLatin1String(i.name), extras);
        a->setText(QString::fromUtf8(i.text));
        extras->addAction(a);
        // An action calls its handler by name instead of its function directly, for example
        // mnPKPNr calls mnPKPNrClick, so menu clicks and calls by name share one path.
        const QString handler = QLatin1String(i.name) + QStringLiteral("Click");
        QObject::connect(a, &QAction::triggered, this, [this, handler, a] { CallHandler(owner_, handler, a); });
        // The handler needs its own copy of the function, because the items array is gone once
        // this method returns.
        auto run = i.run;
        named(handler, [side, run](QObject*) {
            if (TProjektKosten* s = side()) run(s);
        });
    }
    // mnPKPProjPosClick serves both items; the sender tells the single mode
    named(QStringLiteral("mnPKPProjPosClick"), [side](QObject* sender) {
        if (TProjektKosten* s = side()) s->TakeOverPositions(sender && sender->objectName() == QLatin1String("mnPKPProjPosEinzeln"));
    });
    named(QStringLiteral("popPKPExpPopup"), [side](QObject*) {
        if (TProjektKosten* s = side()) s->ExtrasPopup();
    });
}

// ---- status filters -------------------------------------------------------------------------

namespace {

// Takes a snapshot of the checkable items in menu order, each with its tag and tick; separators
// and plain items are left out. Without a menu the state is empty.
FilterMenuState MenuState(const QMenu* menu) {
    QList<FilterMenuItem> items;
    if (menu)
        for (const QAction* a : menu->actions())
            if (a->isCheckable()) items.push_back({Tag(a), a->isChecked()});
    return FilterMenuState(items);
}

// Writes the ticks back by position, counting checkable actions in the same order as MenuState.
// With a tick item, a separator and a second tick item, states 0 and 1 go to actions 0 and 2. The
// menu must not gain or lose checkable items between the two calls.
void WriteMenu(QMenu* menu, const FilterMenuState& s) {
    if (!menu) return;
    qsizetype i = 0;
    for (QAction* a : menu->actions())
        if (a->isCheckable() && i < s.items().size()) a->setChecked(s.items()[i++].checked);
}

}  // namespace

// Applies what the widgets show: the ticks come from the menu and on or off from the button, so
// callers must bring both up to date first. With the button up, the filter is switched off and the
// ticks have no effect.
void TProjektKosten::ApplyFilter(bool lines) {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    TZQuery& q = lines ? *lines_ : *q_;
    auto* button = FindAs<TSpeedButton>(lines ? k.pFilterButton : k.filterButton);
    const QString menuName = kind_ == RecordKind::Project ? (lines ? QStringLiteral("popPKPFilter") : QStringLiteral("popPKFilter"))
                                                          : (lines ? QStringLiteral("popPGKPFilter") : QStringLiteral("popPGKFilter"));
    const FilterMenuState state = MenuState(qobject_cast<QMenu*>(Find(menuName)));
    const bool down = button && button->Down();
    // Remembered before the filter changes, since the current row may move when rows vanish or
    // return.
    const qint64 id = IntValue(q, "ID");
    if (down) {
        // The state is captured by value, so the filter keeps the ticks of this moment until the
        // next ApplyFilter. A dataset without a Status field hands an invalid value to passes().
        q.OnFilterRecord = [state](TDataSet& ds) {
            const TField* f = ds.FindField(QStringLiteral("Status"));
            return state.passes(f ? f->AsVariant() : QVariant());
        };
    }
    // Switched off even when it is to stay on, so that turning it on again tests the rows against
    // the new ticks.
    q.SetFiltered(false);
    if (down) q.SetFiltered(true);
    // Returns to the remembered row. If the new filter hides it, Locate fails and no centring is
    // asked for.
    if (id > 0 && q.Active() && q.Locate(QStringLiteral("ID"), qlonglong(id))) q.RequestCentreRow();
}

// Lets FilterMenuState work out the new ticks from the button and the Status of the current row,
// then writes ticks and button back before ApplyFilter, which reads both from the widgets again.
void TProjektKosten::FilterClick(bool lines) {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    TraceScope t(QLatin1String(lines ? k.pFilterButton : k.filterButton) + QStringLiteral("Click"));
    TZQuery& q = lines ? *lines_ : *q_;
    auto* button = FindAs<TSpeedButton>(lines ? k.pFilterButton : k.filterButton);
    if (!button) return;
    const QString menuName = kind_ == RecordKind::Project ? (lines ? QStringLiteral("popPKPFilter") : QStringLiteral("popPKFilter"))
                                                          : (lines ? QStringLiteral("popPGKPFilter") : QStringLiteral("popPGKFilter"));
    auto* menu = qobject_cast<QMenu*>(Find(menuName));
    FilterMenuState s = MenuState(menu);
    s.buttonClicked(button->Down(), Value(q, "Status"));
    WriteMenu(menu, s);
    // The button follows the resulting ticks, which need not agree with the state the click left
    // it in.
    button->setDown(s.buttonDown());
    ApplyFilter(lines);
}

// Opens the tick menu below the button and changes no filter; that happens in FilterMenuClick once
// an item is chosen.
void TProjektKosten::FilterMouseUp(bool lines) {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    const QString menuName = kind_ == RecordKind::Project ? (lines ? QStringLiteral("popPKPFilter") : QStringLiteral("popPKFilter"))
                                                          : (lines ? QStringLiteral("popPGKPFilter") : QStringLiteral("popPGKFilter"));
    PopupBelow(FindAs<QWidget>(lines ? k.pFilterButton : k.filterButton), qobject_cast<QMenu*>(Find(menuName)));
}

void TProjektKosten::FilterMenuClick(QObject*, bool lines) {
    // the item toggled its own tick; the button is down while one is unticked
    const KostenKindInfo& k = kostenKindInfo(kind_);
    const QString menuName = kind_ == RecordKind::Project ? (lines ? QStringLiteral("popPKPFilter") : QStringLiteral("popPKFilter"))
                                                          : (lines ? QStringLiteral("popPGKPFilter") : QStringLiteral("popPGKFilter"));
    const FilterMenuState s = MenuState(qobject_cast<QMenu*>(Find(menuName)));
    if (auto* b = FindAs<TSpeedButton>(lines ? k.pFilterButton : k.filterButton)) b->setDown(s.buttonDown());
    ApplyFilter(lines);
}

// ---- bulk actions ---------------------------------------------------------------------------

void TProjektKosten::Bulk(TZQuery& ds, const QString& trace, const std::function<void()>& body) {
    // Frame for the actions that write many records: the body runs in one transaction with the
    // dataset's controls disabled, so either all its rows are committed or the error goes on to
    // the caller. Callers post open edits beforehand, which keeps those edits outside this
    // transaction.
    TraceScope t(trace);
    const BusyCursor busy;
    const qint64 remembered = IntValue(ds, "ID");
    // Decides by the address of the dataset whether the estimates or the lines are being worked
    // on; this selects how the list is reread on failure and whether the row is restored on
    // success.
    const bool estimates = &ds == q_.get();
    ds.DisableControls();
    // Destroyed at the end of the function, so the controls stay disabled through the reread after
    // a failure and through the final Locate, and come back on both paths.
    struct Controls {
        TZQuery& ds;
        ~Controls() { ds.EnableControls(); }
    } controls{ds};
    try {
        // Lives inside the try block, so it is already destroyed when the handler below starts to
        // reread.
        TransactionGuard tx(*ds.Connection());
        body();
        tx.Commit();
    } catch (...) {
        // the rows the action wrote are gone again: the list is read afresh on the same row
        try {
            // the record the failure left open goes first (its question is not asked)
            const bool ask = MainState().QueryCancel;
            MainState().QueryCancel = false;
            suspendTotal_ = true;
            for (TZQuery* d : {lines_.get(), q_.get()})
                if (Editing(*d)) d->Cancel();
            suspendTotal_ = false;
            MainState().QueryCancel = ask;
            if (estimates) {
                DoOpen();
            } else {
                // No estimate has the ID -1, so the lines held here no longer count as belonging
                // to the current one when SyncLines runs.
                linesFor_ = -1;
                SyncLines();
            }
            if (remembered > 0) ds.Locate(QStringLiteral("ID"), qlonglong(remembered));
        } catch (...) {
        }
        // Passes on the original error. Failures during the reread are swallowed just above so
        // that they cannot replace it.
        throw;
    }
    // Line actions return to the row the user was on. After an action on the estimates the cursor
    // is left where the body put it, which for CopyWithLines means on the new copy.
    if (!estimates && remembered > 0 && ds.Locate(QStringLiteral("ID"), qlonglong(remembered))) ds.RequestCentreRow();
}

// Copies the current estimate under a new name and then its lines one by one, all inside Bulk. The
// source's IDs are read at the start because q_ stands on the copy once the estimate has been
// duplicated.
void TProjektKosten::CopyWithLines() {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    TZQuery& q = *q_;
    TZQuery& l = *lines_;
    const qint64 source = IntValue(q, "ID");
    if (source == 0 || MainState().ReadOnlyMode) return;
    const qint64 sourceFoto = IntValue(q, "Foto_ID");
    // Open edits are posted first, because the lines are read from the tables below and would
    // otherwise miss what has just been typed.
    if (Editing(q)) q.Post();
    if (Editing(l)) l.Post();
    TZConnection& conn = *q.Connection();
    QStringList names;
    {
        // Collects the names of the estimates in the same project, so that KostenCopyName can take
        // them into account. The block closes this query before the transaction begins.
        std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(&conn));
        r->SQL().SetText(QStringLiteral("SELECT ID, Bezeichnung FROM kosten WHERE Projekt_ID=") +
                         QString::number(IntValue(q, "Projekt_ID")));
        r->Open();
        for (r->First(); !r->Eof(); r->Next()) names << r->FieldByName(QStringLiteral("Bezeichnung"))->AsString();
    }
    const QString name = KostenCopyName(q.FieldByName(QStringLiteral("Bezeichnung"))->AsString(), names);
    Bulk(q, QStringLiteral("TfrmMain.mnCpPKostMitClick"), [&] {
        TraceScope copyStep(QStringLiteral("mnCpPKostMitClick_spCopy"));
        // The general copy handler is expected to leave the dataset in insert state with the
        // values filled in; the state is tested next, because a missing handler leaves it
        // unchanged.
        CallHandler(owner_, QStringLiteral("spCopyClick"), Find(k.btnCopy));
        if (q.State() != TDataSetState::Insert) {
            // the generic copy is not there: the same values by name
            std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(&conn));
            r->SQL().SetText(QStringLiteral("SELECT * FROM kosten WHERE ID=") + QString::number(source));
            r->Open();
            q.Append();
            CopyRecord(*r, q);
        }
        // Set after the copying on either path, so it replaces the source's name that came along.
        q.FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(name);
        // The copy gets the picture ID returned by FotoCopy instead of sharing the source's.
        // Without a picture foto is 0, and the field is written as NULL, not as 0.
        const qint64 foto = sourceFoto < 1 ? 0 : FotoCopy(conn, sourceFoto, true);
        WriteLocked(q.FieldByName(QStringLiteral("Foto_ID")), foto > 0 ? QVariant(qlonglong(foto)) : QVariant());
        // Posted before the first line is appended, so the estimate's row exists when the lines
        // are written.
        q.Post();
        if (TBildList* strip = Strip(k.picture)) strip->SetFotoID(false, foto, 0, 0, 0, 0, 0);
        // the progress window over the positions: a long copy shows it moves on
        std::unique_ptr<TfrmPBar> bar(new TfrmPBar(owner_));
        bar->HideMessage();
        bar->pBar->setValue(0);
        {
            std::unique_ptr<TZReadOnlyQuery> count(CreateROQuery(&conn));
            count->SQL().SetText(QStringLiteral("SELECT COUNT(ID) AS cnt FROM kostenpos WHERE Kosten_ID = ") + QString::number(source));
            count->Open();
            // One step per line of the source; the loop below adds 1 after each post, so 12 lines
            // end at 12 of 12.
            bar->pBar->setMaximum(int(count->FieldByName(QStringLiteral("cnt"))->AsLargeInt()));
        }
        bar->show();
        // Painted directly, here and in the loop, because the event loop gets no turn while the
        // copy runs.
        bar->repaint();
        TraceScope dataStep(QStringLiteral("mnCpPKostMitClick_DataCopy"));
        std::unique_ptr<TZReadOnlyQuery> rows(CreateROQuery(&conn));
        // Read from the table and not from the line list, so lines hidden by a status filter are
        // copied as well.
        rows->SQL().SetText(QStringLiteral("SELECT * FROM kostenpos WHERE Kosten_ID = ") + QString::number(source));
        rows->Open();
        for (rows->First(); !rows->Eof(); rows->Next()) {
            l.Append();
            CopyRecord(*rows, l);
            const qint64 lineFoto = rows->FieldByName(QStringLiteral("Foto_ID"))->IsNull()
                                        ? 0
                                        : rows->FieldByName(QStringLiteral("Foto_ID"))->AsLargeInt();
            // Overwrites the picture ID that CopyRecord may have brought along, so this must stay
            // between the copying and the post.
            if (lineFoto > 0) WriteLocked(l.FieldByName(QStringLiteral("Foto_ID")), qlonglong(FotoCopy(conn, lineFoto, true)));
            l.Post();
            bar->pBar->setValue(bar->pBar->value() + 1);
            bar->pBar->repaint();
        }
    });
    if (l.Active()) l.Refresh();
}

// Turns the project's or device's positions into estimate lines. For each position TakeOverTarget
// chooses between an existing line and a new one, TakeOverFill computes the values, and the result
// is posted. With single set, that choice is made in the one-by-one mode.
void TProjektKosten::TakeOverPositions(bool single) {
    const bool project = kind_ == RecordKind::Project;
    TZQuery& l = *lines_;
    auto* source = dynamic_cast<TDataSet*>(Find(project ? "qPPos" : "qPGPos"));
    // The lines need an estimate to belong to and an open position list to come from; if either is
    // missing, or writing is not allowed, nothing is touched.
    if (!l.Active() || l.ReadOnly() || MainState().ReadOnlyMode || EstimateId() <= 0 || !source || !source->Active()) return;
    if (Editing(l)) l.Post();
    if (Editing(*source)) source->Post();
    // The loop below walks the rows by index, so all of them must be loaded first.
    source->FetchAllRows();
    TZConnection& conn = *l.Connection();
    Bulk(l, QStringLiteral("TfrmMain.mnPKPProjPosClick"), [&] {
        // the estimate's total once after all lines, not after every line's post
        struct TotalOnce {
            // Puts the old value back however the body ends, so a failing line does not leave the
            // total suspended by this action.
            TProjektKosten* self;
            bool was;
            ~TotalOnce() { self->suspendTotal_ = was; }
        } totalOnce{this, suspendTotal_};
        suspendTotal_ = true;
        // the lines as they stand, kept in step with what the action adds
        QList<TakeOverLine> shown;
        // Runs parallel to shown: ids[i] is the record ID of the line described by shown[i]. Each
        // append must extend both lists.
        QList<qint64> ids;
        l.FetchAllRows();
        for (int r = 0; r < l.ViewRowCount(); ++r) {
            TakeOverLine line;
            line.bauteil = l.RowValue(r, l.FieldByName(QStringLiteral("Bauteil_ID"))).toLongLong();
            line.variante = l.RowValue(r, l.FieldByName(QStringLiteral("BauteilVariante_ID"))).toLongLong();
            shown << line;
            ids << l.RowValue(r, l.FieldByName(QStringLiteral("ID"))).toLongLong();
        }
        // Reads by row number; a column the position list lacks gives an empty text here and an
        // invalid value in val, so the same code serves both position lists.
        auto text = [source](int r, const char* f) {
            const TField* field = source->FindField(QLatin1String(f));
            return field ? source->RowValue(r, field).toString() : QString();
        };
        auto val = [source](int r, const char* f) {
            const TField* field = source->FindField(QLatin1String(f));
            return field ? source->RowValue(r, field) : QVariant();
        };
        std::unique_ptr<TZReadOnlyQuery> v(CreateROQuery(&conn));
        for (int r = 0; r < source->ViewRowCount(); ++r) {
            TakeOverSource src;
            src.id = val(r, "ID").toLongLong();
            src.bauteil = val(r, "Bauteil_ID").toLongLong();
            src.variante = val(r, "BauteilVariante_ID").toLongLong();
            src.menge = val(r, "Menge");
            src.epreis = val(r, "EPreis");
            src.bezeichnung = text(r, "Bezeichnung");
            src.symbol = text(r, "Symbol");
            src.wert = text(r, "Wert");
            src.gehause = text(r, "Gehause");
            src.bemerkung = text(r, "Bemerkung");
            src.artikelNr = text(r, "ArtikelNr");
            src.barcode = text(r, "Barcode");
            src.handbuch = text(r, "Handbuch");
            // A negative result means a new line; otherwise it is an index into shown, and so into
            // ids.
            const int at = TakeOverTarget(single, src, shown);
            TakeOverLine line;
            if (at >= 0) {
                l.Locate(QStringLiteral("ID"), qlonglong(ids[at]));
                // The present values are loaded into line first, because TakeOverFill works on
                // line and all eight fields are written back afterwards; a field left out here
                // would be overwritten with NULL unless TakeOverFill sets it.
                l.Edit();
                for (auto [field, target] : {std::pair{"Menge", &line.menge}, {"ProjektPos_ID", &line.projektPos},
                                             {"VPreis", &line.vpreis}, {"Bezeichnung", &line.bezeichnung},
                                             {"Beschreibung", &line.beschreibung}, {"ArtikelNr", &line.artikelNr},
                                             {"Barcode", &line.barcode}, {"Handbuch", &line.handbuch}})
                    *target = l.FieldByName(QLatin1String(field))->AsVariant();
                line.bauteil = shown[at].bauteil;
                line.variante = shown[at].variante;
            } else {
                l.Append();
            }
            TakeOverVariant variant;
            bool haveVariant = false;
            // The variant is looked up for positions with both a part and a variant. If its record
            // no longer exists, haveVariant stays false and TakeOverFill gets a null pointer.
            if (src.bauteil > 0 && src.variante > 0) {
                v->Close();
                v->SQL().SetText(TakeOverVariantSQL(src.variante));
                v->Open();
                if (!v->IsEmpty()) {
                    haveVariant = true;
                    variant = {v->FieldByName(QStringLiteral("VPreis"))->AsVariant(), v->FieldByName(QStringLiteral("ArtikelNr"))->AsVariant(),
                               v->FieldByName(QStringLiteral("Barcode"))->AsVariant(), v->FieldByName(QStringLiteral("Handbuch"))->AsVariant()};
                }
            }
            if (!TakeOverFill(line, at < 0, src, haveVariant ? &variant : nullptr)) {
                // Drops the opened edit or the appended record. shown and ids stay as they were,
                // as no line has changed.
                l.Cancel();
                continue;
            }
            // Writes a missing value as NULL and leaves a field alone that is NULL already.
            auto put = [&l](const char* field, const QVariant& value) {
                TField* f = l.FieldByName(QLatin1String(field));
                if (IsNull(value)) {
                    if (!f->IsNull()) f->Clear();
                } else {
                    f->SetAsVariant(value);
                }
            };
            put("Menge", line.menge);
            put("ProjektPos_ID", line.projektPos);
            put("VPreis", line.vpreis);
            put("Bezeichnung", line.bezeichnung);
            put("Beschreibung", line.beschreibung);
            put("ArtikelNr", line.artikelNr);
            put("Barcode", line.barcode);
            put("Handbuch", line.handbuch);
            // IDs below 1 stand for no part or no variant and are stored as NULL.
            put("Bauteil_ID", line.bauteil > 0 ? QVariant(line.bauteil) : QVariant());
            put("BauteilVariante_ID", line.variante > 0 ? QVariant(line.variante) : QVariant());
            l.Post();
            // Keeps the lists in step for the positions that follow. With three lines at indexes 0
            // to 2, a new line gets index 3 in both lists, and a later position can be directed to
            // it by that index.
            if (at < 0) {
                shown << line;
                ids << IntValue(l, "ID");
            } else {
                shown[at] = line;
            }
        }
        suspendTotal_ = totalOnce.was;
        // Computed once with the suspension lifted, still inside the body, so the total belongs to
        // the same transaction as the lines.
        UpdateTotal(true);
    });
}

// Takes the IDs and present numbers in the order shown and lets KostenRenumberPlan decide which
// lines get which number. An empty plan ends it before a transaction is opened.
void TProjektKosten::Renumber() {
    TZQuery& l = *lines_;
    if (!l.Active() || l.ReadOnly() || l.IsEmpty()) return;
    if (Editing(l)) l.Post();
    l.FetchAllRows();
    QList<std::pair<qint64, QVariant>> shown;
    for (int r = 0; r < l.ViewRowCount(); ++r)
        shown.push_back({l.RowValue(r, l.FieldByName(QStringLiteral("ID"))).toLongLong(),
                         l.RowValue(r, l.FieldByName(QStringLiteral("Nr")))});
    const QList<std::pair<qint64, int>> plan = KostenRenumberPlan(shown);
    if (plan.isEmpty()) return;
    Bulk(l, QStringLiteral("TfrmMain.mnPKPNrClick"), [&] {
        for (const auto& [id, nr] : plan) {
            // Found by ID and not by row index, so the plan still fits if a post moves rows. A
            // line that can no longer be found is skipped.
            if (!l.Locate(QStringLiteral("ID"), qlonglong(id))) continue;
            l.Edit();
            l.FieldByName(QStringLiteral("Nr"))->SetAsInteger(nr);
            l.Post();
        }
    });
}

// Brings the price of the lines with a part and a variant up to that of the variant. The rows are
// gathered before anything is written, so edits and posts cannot disturb the walk through the
// list.
void TProjektKosten::RefreshAllPrices() {
    TZQuery& l = *lines_;
    if (!l.Active() || l.ReadOnly() || l.IsEmpty()) return;
    if (Editing(l)) l.Post();
    l.FetchAllRows();
    struct Row {
        qint64 id, variant;
        // The price as shown before the action; NULL arrives here as 0.
        double price;
    };
    QList<Row> rows;
    for (int r = 0; r < l.ViewRowCount(); ++r) {
        const qint64 part = l.RowValue(r, l.FieldByName(QStringLiteral("Bauteil_ID"))).toLongLong();
        const qint64 variant = l.RowValue(r, l.FieldByName(QStringLiteral("BauteilVariante_ID"))).toLongLong();
        if (part > 0 && variant > 0)
            rows.push_back({l.RowValue(r, l.FieldByName(QStringLiteral("ID"))).toLongLong(), variant,
                            l.RowValue(r, l.FieldByName(QStringLiteral("VPreis"))).toDouble()});
    }
    TZConnection& conn = *l.Connection();
    Bulk(l, QStringLiteral("TfrmMain.mnPKPVPreisClick"), [&] {
        std::unique_ptr<TZReadOnlyQuery> v(CreateROQuery(&conn));
        for (const Row& row : rows) {
            v->Close();
            v->SQL().SetText(QStringLiteral("SELECT ID, VPreis FROM bauteilvariante WHERE ID=") + QString::number(row.variant));
            v->Open();
            // A variant without a record leaves the line's price as it is, unlike a variant whose
            // price is NULL, which counts as 0.
            if (v->IsEmpty()) continue;
            const QVariant price = v->FieldByName(QStringLiteral("VPreis"))->AsVariant();
            const double p = IsNull(price) ? 0 : price.toDouble();
            // Unchanged prices cause no post. With 4.50 on both sides the line is skipped; with
            // NULL in the line and NULL in the variant, 0 is compared with 0 and it is skipped
            // too.
            if (p == row.price) continue;
            if (!l.Locate(QStringLiteral("ID"), qlonglong(row.id))) continue;
            l.Edit();
            l.FieldByName(QStringLiteral("VPreis"))->SetAsFloat(p);
            // Runs between the new price and the post, so that what it recalculates is saved with
            // the same record.
            RecalcLine();
            l.Post();
        }
    });
}

// ---- the current line -----------------------------------------------------------------------

void TProjektKosten::RefreshPrice() {
    // Does for the current line what RefreshAllPrices does for the list, but leaves the record in
    // edit mode, so the user can still cancel the change.
    TZQuery& l = *lines_;
    const qint64 part = IntValue(l, "Bauteil_ID"), variant = IntValue(l, "BauteilVariante_ID");
    if (!l.Active() || l.IsEmpty() || part == 0 || variant == 0) return;
    TraceScope t(QLatin1String(kostenKindInfo(kind_).pPrice) + QStringLiteral("Click"));
    std::unique_ptr<TZReadOnlyQuery> v(CreateROQuery(l.Connection()));
    v->SQL().SetText(QStringLiteral("SELECT ID, VPreis FROM bauteilvariante WHERE ID=") + QString::number(variant));
    v->Open();
    if (v->IsEmpty()) return;
    const double price = KostenPriceOf(v->FieldByName(QStringLiteral("VPreis"))->AsVariant());
    TField* f = l.FieldByName(QStringLiteral("VPreis"));
    // A NULL price in the line is not taken as equal to 0 here: if the variant's price comes out
    // as 0, the 0 is written.
    if (!f->IsNull() && f->AsFloat() == price) return;
    if (!Editing(l)) l.Edit();
    f->SetAsFloat(price);
    RecalcLine();
}

// Opens the part picker with the line's present part and variant and takes the choice over into
// the line. The record is left unposted.
void TProjektKosten::PartClick(QObject* sender) {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    TraceScope t(QLatin1String(k.pPart) + QStringLiteral("Click"));
    TZQuery& l = *lines_;
    if (!l.Active() || l.IsEmpty() || l.ReadOnly()) return;
    TAuswahlParams p;
    p.Mode = 1;
    p.BauteilID = int(IntValue(l, "Bauteil_ID"));
    p.VarianteID = int(IntValue(l, "BauteilVariante_ID"));
    auto* button = FindAs<QWidget>(k.pPart);
    p.caption = button && !button->toolTip().isEmpty() ? button->toolTip() : QStringLiteral("Auswahl Bauteil");
    p.SuchText = AuswahlSuchText();
    if (auto* b = qobject_cast<QWidget*>(sender)) p.topLeft = b->mapToGlobal(QPoint(0, b->height()));
    const std::optional<TAuswahlParams> r = AuswahlPicker::instance().pick(p);
    // The picker was cancelled: neither the line nor the remembered search text changes.
    if (!r) return;
    if (r->BauteilID != p.BauteilID || r->VarianteID != p.VarianteID) {
        if (!Editing(l)) l.Edit();
        auto* part = FindAs<QComboBox>(k.partCombo);
        const QString partHandler = QLatin1String(k.partCombo) + QStringLiteral("Change");
        if (part) {
            // Setting the index must not start the combo's change routine by signal, as it is
            // called explicitly below. An ID the combo does not list gives index -1, which is an
            // empty choice.
            const QSignalBlocker block(part);
            part->setCurrentIndex(part->findData(qlonglong(r->BauteilID)));
        }
        if (part && HasHandler(owner_, partHandler)) {
            // With a handler registered, the part goes through the same routine as a choice made
            // by hand; without one, the field is written directly and an ID below 1 becomes NULL.
            CallHandler(owner_, partHandler, part);
        } else if (r->BauteilID > 0) {
            l.FieldByName(QStringLiteral("Bauteil_ID"))->SetAsLargeInt(r->BauteilID);
        } else {
            l.FieldByName(QStringLiteral("Bauteil_ID"))->Clear();
        }
        // Written after the part's change routine, so the picked variant stands whatever that
        // routine does to the field.
        TField* variant = l.FieldByName(QStringLiteral("BauteilVariante_ID"));
        if (r->VarianteID > 0) variant->SetAsLargeInt(r->VarianteID);
        else variant->Clear();
        partShown_ = -1;
        FillCase(r->BauteilID, r->VarianteID);
        std::unique_ptr<TZReadOnlyQuery> v(CreateROQuery(l.Connection()));
        v->SQL().SetText(QStringLiteral("SELECT Bezeichnung, Barcode, ArtikelNr, VPreis, Art FROM bauteilvariante WHERE ID=") +
                         QString::number(r->VarianteID));
        v->Open();
        // The variant's own values replace those in the line, before RecalcLine so that it sees
        // the new price. When no variant was chosen the query finds nothing and the line keeps its
        // values.
        if (!v->IsEmpty())
            for (const char* n : {"Bezeichnung", "Barcode", "ArtikelNr", "VPreis", "Art"})
                l.FieldByName(QLatin1String(n))->SetAsVariant(v->FieldByName(QLatin1String(n))->AsVariant());
        RecalcLine();
        // A line still without a name takes the text of the part combo.
        if (l.FieldByName(QStringLiteral("Bezeichnung"))->AsString().isEmpty() && part)
            l.FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(part->currentText());
    }
    // Kept for the next call after any confirmed choice, even if it was the same part and variant
    // as before.
    AuswahlSuchText() = r->SuchText;
}

// Finds the position of the current line in the position list and shows that list's page. The page
// changes last, so if the line has no position, or the position is not found in the open list, the
// user stays where they are.
void TProjektKosten::GotoProjPos() {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    TraceScope t(QLatin1String(k.pGotoPos) + QStringLiteral("Click"));
    const bool project = kind_ == RecordKind::Project;
    if (project)
        if (auto* panel = FindAs<QWidget>(k.linesPanel)) panel->setFocus();
    auto* positions = dynamic_cast<TDataSet*>(Find(project ? "qPPos" : "qPGPos"));
    const qint64 id = IntValue(*lines_, "ProjektPos_ID");
    if (!positions || !positions->Active() || id <= 0 || !positions->Locate(QStringLiteral("ID"), qlonglong(id))) return;
    positions->RequestCentreRow();
    auto* pages = FindAs<TPageControl>(kindInfo(kind_).subTabs);
    auto* sheet = FindAs<TTabSheet>(project ? "tabPPos" : "tabPGPos");
    if (pages && sheet) pages->setActivePage(sheet);
}

// Serves the detail combo and its copy in the grid: the entry's ID goes into the field, and an ID
// below 1 or no selection clears it. The record is left unposted.
void TProjektKosten::PosComboChange(QObject* sender) {
    auto* combo = qobject_cast<QComboBox*>(sender);
    TZQuery& l = *lines_;
    if (!combo || !l.Active() || l.IsEmpty() || l.ReadOnly()) return;
    const KostenKindInfo& k = kostenKindInfo(kind_);
    TraceScope t(QLatin1String(k.posCombo) + QStringLiteral("Change"));
    auto* own = FindAs<QComboBox>(k.posCombo);
    if (own && own != combo) {
        // The detail combo follows the copy by index, so both must hold the same entries in the
        // same order. Signals are blocked to keep this from starting a second change.
        const QSignalBlocker block(own);
        own->setCurrentIndex(combo->currentIndex());
    }
    qint64 id = combo->currentIndex() >= 0 ? combo->currentData().toLongLong() : 0;
    if (id < 0) id = 0;
    if (id == IntValue(l, "ProjektPos_ID")) return;
    if (!Editing(l)) l.Edit();
    TField* f = l.FieldByName(QStringLiteral("ProjektPos_ID"));
    if (id >= 1) f->SetAsLargeInt(id);
    else f->Clear();
}

// Enables the items for this side just before the menu opens. Prices and numbers need existing
// lines; the take-over needs an estimate and at least one position, but works on an empty line
// list.
void TProjektKosten::ExtrasPopup() {
    const bool writable = lines_->Active() && !lines_->ReadOnly() && !MainState().ReadOnlyMode;
    auto* source = dynamic_cast<TDataSet*>(Find(kind_ == RecordKind::Project ? "qPPos" : "qPGPos"));
    const bool positions = source && source->Active() && !source->IsEmpty();
    for (const char* n : {"mnPKPVPreis", "mnPKPNr"})
        if (auto* a = FindAs<QAction>(n)) a->setEnabled(writable && !lines_->IsEmpty());
    for (const char* n : {"mnPKPProjPos", "mnPKPProjPosEinzeln"})
        if (auto* a = FindAs<QAction>(n)) a->setEnabled(writable && EstimateId() > 0 && positions);
}

// The copy item needs a current estimate and a writable list. The lines do not matter, since an
// estimate without lines can be copied too.
void TProjektKosten::CopyPopup() {
    if (auto* a = FindAs<QAction>("mnCpPKostMit"))
        a->setEnabled(!MainState().ReadOnlyMode && q_->Active() && !q_->IsEmpty() && !q_->ReadOnly());
}

}  // namespace vorak
