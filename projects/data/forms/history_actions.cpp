// The history lists' buttons that lead elsewhere: the go-to buttons of an entry's cost
// estimate, position and single device, the extras button with its menu popHExp, and the
// version stamp of the entry's Version edits.
#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <utility>
#include <vector>

#include "database/dataset.h"
#include "database/handlers.h"
#include "foundation/uErrMessages.h"
#include "projects/data/forms/currentrow.h"
#include "projects/data/forms/history_form.h"
#include "projects/data/projektrecords.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/forms/mainpage.h"

namespace vorak {

namespace {

// Both names are looked up on the owner at the moment of the call; when either is missing nothing
// changes, so callers may name sheets that are not built yet.
void ShowSheet(QObject* owner, const char* pageControl, const char* sheet) {
    auto* pg = FindComponentAs<TPageControl>(owner, QLatin1String(pageControl));
    auto* s = FindComponentAs<TTabSheet>(owner, QLatin1String(sheet));
    if (pg && s) pg->setActivePage(s);
}

// The pressed button's parent takes the focus, so that an edit being typed in is left (a
// failure there changes nothing).
void FocusParent(QObject* sender) {
    // Taking the focus away from a line edit makes it fire editingFinished; for the effort edit
    // this runs EffortExit, which writes the typed hours into the row in edit. A sender that is no
    // widget, or whose parent is hidden, is passed over.
    auto* w = qobject_cast<QWidget*>(sender);
    if (w && w->parentWidget() && w->parentWidget()->isVisible()) w->parentWidget()->setFocus();
}

// A list the page opens when its sheet shows: shown for the search, and the sheets shown
// before put back unless the search found its row.
class SheetTrial {
public:
    SheetTrial(QObject* owner, const char* list, std::initializer_list<std::pair<const char*, const char*>> sheets)
        : owner_(owner), list_(list) {
        // A list that is already open needs no trial: before_ stays empty and the destructor has
        // nothing to put back.
        if (DataSet() && DataSet()->Active()) return;
        for (const auto& [control, sheet] : sheets) {
            // The project's positions have no inner page control, so their second pair is null and
            // is skipped here.
            if (!control) continue;
            auto* pg = FindComponentAs<TPageControl>(owner_, QLatin1String(control));
            if (!pg) continue;
            // The page standing now is remembered before ShowSheet replaces it; the other way
            // round the trial sheet itself would be restored.
            before_.emplace_back(pg, pg->ActivePage());
            ShowSheet(owner_, control, sheet);
        }
    }
    ~SheetTrial() {
        if (found_) return;
        // Put back from the innermost to the outermost. The QPointers turn null when a sheet or
        // page control is destroyed during the search, and such a pair is left alone.
        for (auto it = before_.rbegin(); it != before_.rend(); ++it)
            if (it->first && it->second) it->first->setActivePage(it->second);
    }
    // Looked up afresh on each call, so a dataset that comes into being or is replaced while its
    // sheet opens is still found.
    TDataSet* DataSet() const { return dynamic_cast<TDataSet*>(FindComponent(owner_, QLatin1String(list_))); }
    void Found() { found_ = true; }

private:
    QObject* owner_;
    const char* list_;
    std::vector<std::pair<QPointer<TPageControl>, QPointer<TTabSheet>>> before_;
    bool found_ = false;
};

// Id 0 stands for no link and is refused before the search, as is a missing or closed list, so
// callers can pass on what their lookups gave them. Centring is requested only after a hit.
bool LocateCentred(TDataSet* ds, qint64 id) {
    if (!ds || !ds->Active() || id == 0 || !ds->Locate(QStringLiteral("ID"), qlonglong(id))) return false;
    ds->RequestCentreRow();
    return true;
}

// The position lists of the two kinds with their status filter and sheets.
struct PosTarget {
    const char *list, *filterButton, *variantMenu, *pageControl, *sheet, *innerControl, *innerSheet;
};
const PosTarget kProjectPos{"qPPos", "spFilterPPStatus", "popPPosV", "pgProjekt", "tabPPos", nullptr, nullptr};
const PosTarget kDevicePos{"qPGPos", "spFilterPGPStatus", "popPGPosV", "pgGeraet", "tabPGPos", "pgGeraetPos", "tabPGPPos"};

}  // namespace

TDataSet* THistoryLists::DataSet(const char* name) const {
    return dynamic_cast<TDataSet*>(FindComponent(owner_, QLatin1String(name)));
}

// Climbs from the control through its parents and compares object names with the sheets of the
// lists. A null control, or one on no history sheet, ends at the project list, so the result is no
// proof that the control lies there.
THistoryList* THistoryLists::ListOfControl(QObject* control) const {
    // a control of a history sheet belongs to that sheet's list
    for (QObject* o = control; o; o = o->parent())
        for (THistoryList* l : lists_)
            if (l && l->Info().sheet && o->objectName() == QLatin1String(l->Info().sheet)) return l;
    return List(HistoryList::Project);
}

// ---- cost estimate and position ---------------------------------------------------------------

void THistoryLists::GotoKost(HistoryList from, QObject* sender) {
    const bool device = from == HistoryList::Device;
    TraceScope t(QLatin1String(device ? "TfrmMain.spH2GotoKostClick" : "TfrmMain.spH1GotoKostClick"));
    if (device) FocusParent(sender);
    const qint64 id = RowInt(&List(from)->Query(), "Kosten_ID");
    if (id == 0) return;
    // The trial lives until the function returns: leaving early because the estimate is not found
    // runs its destructor, which puts the old sheets back.
    SheetTrial trial(owner_, device ? "qPGKost" : "qPKost",
                     {{device ? "pgGeraet" : "pgProjekt", device ? "tabPGKost" : "tabPKost"}});
    if (!LocateCentred(trial.DataSet(), id)) return;
    trial.Found();
    ShowSheet(owner_, device ? "pgGeraet" : "pgProjekt", device ? "tabPGKost" : "tabPKost");
    ShowSheet(owner_, device ? "pgPGKost" : "pgPKost", device ? "tabPGKUeb" : "tabPKUeb");
}

// Searches once with the status filter as it stands and, when that fails, once more with it
// released. A failed second search brings the sheets back but leaves the filter off.
bool THistoryLists::LocatePosition(bool device, qint64 id) {
    const PosTarget& p = device ? kDevicePos : kProjectPos;
    SheetTrial trial(owner_, p.list, {{p.pageControl, p.sheet}, {p.innerControl, p.innerSheet}});
    TDataSet* positions = trial.DataSet();
    if (!positions || !positions->Active()) return false;
    // Locate leaves the current row, so a position still in edit is posted first.
    if (Editing(*positions)) positions->Post();
    bool found = LocateCentred(positions, id);
    if (!found) {
        // a position the status filter hides: the filter is cleared, then once more
        if (auto* b = FindComponentAs<TSpeedButton>(owner_, QLatin1String(p.filterButton))) {
            // Button and menu ticks are cleared before the handler runs, so that a handler reading
            // them finds no filter. The handler's name is built from the button's:
            // spFilterPPStatus gives spFilterPPStatusClick.
            b->setDown(false);
            if (auto* m = FindComponentAs<QMenu>(owner_, QLatin1String(p.variantMenu)))
                for (QAction* a : m->actions())
                    if (a->isCheckable()) a->setChecked(false);
            CallHandler(owner_, QLatin1String(p.filterButton) + QStringLiteral("Click"), b);
        }
        // The handler may have reopened or replaced the list, hence the new lookup; LocateCentred
        // copes with null.
        positions = DataSet(p.list);
        found = LocateCentred(positions, id);
    }
    if (!found) return false;
    trial.Found();
    ShowSheet(owner_, p.pageControl, p.sheet);
    if (p.innerControl) ShowSheet(owner_, p.innerControl, p.innerSheet);
    return true;
}

void THistoryLists::GotoPPos(HistoryList from, QObject* sender) {
    const bool device = from == HistoryList::Device;
    TraceScope t(QLatin1String(device ? "TfrmMain.spH2GotoPPosClick" : "TfrmMain.spH1GotoPPosClick"));
    if (device) FocusParent(sender);
    const qint64 id = RowInt(&List(from)->Query(), "ProjektPos_ID");
    if (id != 0) LocatePosition(device, id);
}

void THistoryLists::GlobalGoto(bool cost, QObject* sender) {
    TraceScope t(QLatin1String(cost ? "TfrmMain.spHGotoKostClick" : "TfrmMain.spHGotoPPosClick"));
    TZQuery& h = List(HistoryList::Global)->Query();
    const qint64 projekt = RowInt(&h, "Projekt_ID");
    const qint64 id = RowInt(&h, cost ? "Kosten_ID" : "ProjektPos_ID");
    if (projekt == 0 || id == 0) return;
    FocusParent(sender);
    if (GotoProjekt) GotoProjekt(projekt);
    // an entry of a device leads nowhere: the project page then stands on another record
    if (ProjektBaseId(DataSet("qProjekt")) != projekt) return;
    if (!cost) {
        LocatePosition(false, id);
        return;
    }
    SheetTrial trial(owner_, "qPKost", {{"pgProjekt", "tabPKost"}});
    bool found = LocateCentred(trial.DataSet(), id);
    if (!found) {
        // Second try as in LocatePosition, with the estimates' own filter button. Its handler is
        // called only when one is registered.
        if (auto* b = FindComponentAs<TSpeedButton>(owner_, QStringLiteral("spPKFilter"))) {
            b->setDown(false);
            if (HasHandler(owner_, QStringLiteral("spPKFilterClick"))) CallHandler(owner_, QStringLiteral("spPKFilterClick"), b);
        }
        found = LocateCentred(trial.DataSet(), id);
    }
    if (!found) return;
    trial.Found();
    ShowSheet(owner_, "pgProjekt", "tabPKost");
    ShowSheet(owner_, "pgPKost", "tabPKUeb");
}

void THistoryLists::GotoSingleDevice(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spGotoProjektEinzelClick"));
    const qint64 id = RowInt(&List(HistoryList::Global)->Query(), "Projekteinzel_ID");
    if (id == 0) return;
    FocusParent(sender);
    if (GotoEinzelgerat) GotoEinzelgerat(id);
}

// ---- the extras button ------------------------------------------------------------------------

void THistoryLists::ExpClick(THistoryList* list, QObject* sender) {
    auto* b = qobject_cast<TSpeedButton*>(sender);
    // The menu is placed below the button, so a call without a speed button as sender ends here;
    // the lines after may rely on a sender that is not null.
    if (!b || !list) return;
    TraceScope t(QStringLiteral("TfrmMain.") + sender->objectName() + QStringLiteral("Click"));
    // One menu serves the lists, so the item's state is set anew at each opening from the Info
    // text of the row in the list whose button was pressed.
    auto* menu = FindComponentAs<TPopupMenu>(owner_, QStringLiteral("popHExp"));
    if (!menu) return;
    if (auto* item = FindComponentAs<QAction>(owner_, QStringLiteral("mnHInfoEtikett")))
        item->setEnabled(!RowText(&list->Query(), "Info").isEmpty());
    const QPoint at = b->mapToGlobal(QPoint(0, b->height()));
    if (ShowPopup) ShowPopup(menu, at);
    else menu->popup(at);
}

void THistoryLists::CreateActions() {
    auto* menu = FindComponentAs<TPopupMenu>(owner_, QStringLiteral("popHExp"));
    if (!menu) menu = MakeComponent<TPopupMenu>(owner_, QStringLiteral("popHExp"), owner_);
    auto* label = FindComponentAs<QAction>(owner_, QStringLiteral("mnHInfoEtikett"));
    if (!label) label = MakeComponent<QAction>(owner_, QStringLiteral("mnHInfoEtikett"), owner_);
    label->setText(QStringLiteral("Drucke Etikett \"Info\""));
    // Removing and adding again moves the item to the end and keeps it there once, also when the
    // menu already held it.
    menu->removeAction(label);
    menu->addAction(label);
    QObject::connect(label, &QAction::triggered, this,
                     [this, label] { RunLogged([&] { CallHandler(owner_, QStringLiteral("mnHInfoEtikettClick"), label); }); });

    auto named = [this](const char* name, std::function<void(QObject*)> fn) {
        // fn is copied into the handler because the registered handler outlives CreateActions; the
        // inner lambda may hold references, as it is done with before the handler returns.
        RegisterHandler(owner_, QLatin1String(name), [fn](QObject* s) { RunLogged([&] { fn(s); }); });
    };
    // Keeps the bare handler pointer in the connection, so only string literals or other lasting
    // names may be passed. A button that does not exist at this moment is skipped without a
    // message.
    auto connect = [this](const char* button, const char* handler) {
        if (auto* b = FindComponentAs<QAbstractButton>(owner_, QLatin1String(button)))
            QObject::connect(b, &QAbstractButton::clicked, this,
                             [this, b, handler] { CallHandler(owner_, QLatin1String(handler), b); });
    };
    // the extras buttons: each on its own list
    named("spHExp1Click", [this](QObject* s) { ExpClick(ListOfControl(s), s); });
    named("spHExp3Click", [this](QObject* s) { ExpClick(List(HistoryList::Single), s); });
    // A handler registered earlier under this name stays in force.
    if (!HasHandler(owner_, QStringLiteral("spHExpClick")))
        named("spHExpClick", [this](QObject* s) { ExpClick(List(HistoryList::Global), s); });
    connect("spHExp1", "spHExp1Click");
    // Shares the handler of spHExp1: ListOfControl tells the two apart by the sheet the pressed
    // button lies on.
    connect("spHExp2", "spHExp1Click");
    connect("spHExp3", "spHExp3Click");

    // the go-to buttons of the project page's lists and of the global list
    named("spH1GotoKostClick", [this](QObject* s) { GotoKost(HistoryList::Project, s); });
    named("spH2GotoKostClick", [this](QObject* s) { GotoKost(HistoryList::Device, s); });
    named("spH1GotoPPosClick", [this](QObject* s) { GotoPPos(HistoryList::Project, s); });
    named("spH2GotoPPosClick", [this](QObject* s) { GotoPPos(HistoryList::Device, s); });
    named("spHGotoKostClick", [this](QObject* s) { GlobalGoto(true, s); });
    named("spHGotoPPosClick", [this](QObject* s) { GlobalGoto(false, s); });
    named("spGotoProjektEinzelClick", [this](QObject* s) { GotoSingleDevice(s); });
    // the estimate and position jumps are connected where their list builds them
    connect("spGotoProjektEinzel", "spGotoProjektEinzelClick");

    // the version stamp of the entry's Version edits (DBEdit54, DBEdit109, DBEdit70)
    named("DBEdit54DblClick", [this](QObject* s) { ListOfControl(s)->StampVersion("Version"); });
}

}  // namespace vorak
