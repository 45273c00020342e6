// The position status menu of the projects page (popPosStatus): the project's own box, the
// commands that set the status of all positions of the record shown, and the routine that
// sets the status of the listed positions.
#include <QAction>
#include <QMenu>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "projects/data/forms/positions_form.h"
#include "projects/data/posstatus.h"
#include "projects/data/uPPos.h"
#include "projects/pages/forms/filterbutton.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/mainhost.h"
#include "ui/pagebuttons_new.h"

namespace vorak {

namespace {

// One command of the menu: the component name under which the action is found again, and its
// caption as UTF-8 text.
struct SetItem {
    const char* name;
    const char* caption;
};
// The position in this table is the command's code: CreateStatusMenu stores it as the action's tag
// and SetAllPositionsStatus passes the tag to AllPositionsStatusSQL. mnPPSetAktiv, for example,
// carries 2. Reordering the rows would change what the commands do, and a further row also needs
// the loop bound in CreateStatusMenu raised.
const SetItem kSetItems[] = {
    {"mnPPSetLoesch", "Alle: lösche Status"},          {"mnPPSetOffen", "Alle: setzte Status offen"},
    {"mnPPSetAktiv", "Alle: setzte Status aktiv"},     {"mnPPSetFertig", "Alle: setzte Status fertig"},
    {"mnPPSetPruef", "Alle: setzte Status prüfen"},    {"mnPPSetNV", "Alle: setzte Status nicht Verwendet"},
};

// The query's own connection decides, or the default one if it has none. A negative type index
// falls back to the global DataBaseTypeIndex.
int TypeOfConnection(TZQuery& q) {
    const int t = (q.Connection() ? *q.Connection() : DB()).TypeIndex();
    return t >= 0 ? t : DataBaseTypeIndex;
}

// Stores a row still being edited or inserted, so that a status statement sent past the dataset
// finds it in the database. In other states nothing happens.
void PostPending(TDataSet& q) {
    if (q.State() == TDataSetState::Edit || q.State() == TDataSetState::Insert) q.Post();
}

// The refresh that keeps the current position, centred when found.
void RefreshOn(TZQuery& q, qint64 id) {
    q.Refresh();
    if (id > 0 && q.Locate(QStringLiteral("ID"), qlonglong(id))) q.RequestCentreRow();
}

// Without a main host the mode counts as off.
bool ReadOnlyModeOn() { return TMainHost::instance() && TMainHost::instance()->ReadOnlyMode(); }

// 0 stands for no current row: the list is closed or empty, or ID is missing or null. RefreshOn
// then refreshes without looking for a row.
qint64 CurrentId(TDataSet& q) {
    const TField* f = q.Active() && !q.IsEmpty() ? q.FindField(QStringLiteral("ID")) : nullptr;
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

}  // namespace

// Gives a kind for whatever sheet is active, even for an empty name. The menu code asks
// activeKindStrict instead, which can answer that the sheet shows no record kind.
RecordKind TPageProjekt::PositionsKindShown() const {
    auto* pages = FindAs<TPageControl>(QStringLiteral("pgProjMain"));
    return activeKindBooking(pages && pages->ActivePage() ? pages->ActivePage()->objectName() : QString());
}

// Builds the menu, or fills the one the form already has, and registers the routines its items
// call by name. The states of the items are not set here but each time the menu opens.
void TPageProjekt::CreateStatusMenu() {
    auto* menu = FindAs<TPopupMenu>(QStringLiteral("popPosStatus"));
    if (!menu) menu = MakeComponent<TPopupMenu>(Owner(), QStringLiteral("popPosStatus"), Owner());
    // Each action passes itself as the sender, which lets several items share one routine.
    auto item = [this, menu](const char* name, const QString& caption, const QString& handler) {
        auto* a = MakeComponent<QAction>(Owner(), QLatin1String(name), menu);
        a->setText(caption);
        menu->addAction(a);
        QObject::connect(a, &QAction::triggered, menu, [this, a, handler] { CallHandler(Owner(), handler, a); });
        return a;
    };
    item("mnPPProjKiste", QStringLiteral("Projektkiste bevorzugen"), QStringLiteral("mnPPProjKisteClick"))->setCheckable(true);
    menu->addSeparator();
    // All six commands call mnPPSetClick; the tag set here is what tells them apart.
    for (int i = 0; i < 6; ++i)
        SetTag(item(kSetItems[i].name, QString::fromUtf8(kSetItems[i].caption), QStringLiteral("mnPPSetClick")), i);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { CallHandler(Owner(), QStringLiteral("popPosStatusPopup"), menu); });

    auto named = [this](const QString& name, std::function<void(QObject*)> fn) {
        RegisterHandler(Owner(), name, [fn](QObject* s) { Guarded([&] { fn(s); }); });
    };
    named(QStringLiteral("popPosStatusPopup"), [this](QObject*) { PosStatusMenuPopup(); });
    named(QStringLiteral("mnPPProjKisteClick"), [this](QObject*) { OwnBoxClick(); });
    named(QStringLiteral("popPMengePopup"), [this](QObject*) { MengeMenuPopup(); });
    // the same item in the production-quantity menu, which runs its rule as it opens
    if (auto* quantity = FindAs<TPopupMenu>(QStringLiteral("popPMenge")); quantity && !Find(QStringLiteral("mnPProjKiste"))) {
        // This item has its own component name but runs the same routine as the one in the status
        // menu, so both switch the same entry of ProjKisteList. The check for the name above keeps
        // it from being added twice.
        auto* own = MakeComponent<QAction>(Owner(), QStringLiteral("mnPProjKiste"), quantity);
        own->setText(QStringLiteral("Projektkiste bevorzugen"));
        own->setCheckable(true);
        quantity->addSeparator();
        quantity->addAction(own);
        QObject::connect(own, &QAction::triggered, quantity,
                         [this, own] { CallHandler(Owner(), QStringLiteral("mnPPProjKisteClick"), own); });
        QObject::connect(quantity, &QMenu::aboutToShow, quantity,
                         [this, quantity] { CallHandler(Owner(), QStringLiteral("popPMengePopup"), quantity); });
    }
    named(QStringLiteral("mnPPSetClick"), [this](QObject* s) { SetAllPositionsStatus(s); });
    // called with the value in the sender's "Value" property (the command codes)
    named(QStringLiteral("SetPPosStatus"), [this](QObject* s) {
        // The caller must set "Value" beforehand: a missing property reads as 0, and SetPPosStatus
        // accepts 0 as a status.
        if (s) SetPPosStatus(s->property("Value").toInt());
    });
    named(QStringLiteral("spPPStatusClick"), [this, menu](QObject* s) {
        if (auto* b = qobject_cast<TSpeedButton*>(s)) PopupAt(menu, BelowButton(b));
    });
}

// Notes the position first, so LastPopupPos is right whichever way the menu is shown. A ShowPopup
// function, if set, replaces Qt's own popup call.
void TPageProjekt::PopupAt(QMenu* menu, const QPoint& global) {
    if (!menu) return;
    LastPopupPos = global;
    if (ShowPopup) ShowPopup(menu, global);
    else menu->popup(global);
}

// Collects the state of the sheet shown, lets DecidePositionStatusMenu apply the rules and
// transfers the answer to the items. An item that does not exist is skipped.
void TPageProjekt::PosStatusMenuPopup() {
    TraceScope t(QStringLiteral("TfrmMain.popPosStatusPopup"));
    auto* pages = FindAs<TPageControl>(QStringLiteral("pgProjMain"));
    const QString sheet = pages && pages->ActivePage() ? pages->ActivePage()->objectName() : QString();
    const std::optional<RecordKind> kind = activeKindStrict(sheet);
    PositionStatusMenuInput in;
    in.positionsPage = kind.has_value();
    in.readOnlyMode = ReadOnlyModeOn();
    if (kind) {
        TZQuery& q = Positions(*kind)->Query();
        // With a closed or empty list, status and variant keep the defaults of the input
        // structure.
        if (q.Active() && !q.IsEmpty()) {
            in.status = q.FieldByName(QStringLiteral("Status"))->Value();
            const TField* v = q.FindField(QStringLiteral("BauteilVariante_ID"));
            in.variantId = v && !v->IsNull() ? v->AsLargeInt() : 0;
        }
    }
    const OwnBoxInput box = OwnBoxShown();
    in.ownBox = box.ownBox;
    in.inBoxList = box.inBoxList;
    const PositionStatusMenu m = DecidePositionStatusMenu(in);
    if (auto* booking = FindAs<QAction>(QStringLiteral("mnPPBuchen"))) booking->setEnabled(m.bookingEnabled);
    if (auto* own = FindAs<QAction>(QStringLiteral("mnPPProjKiste"))) {
        own->setEnabled(m.ownBoxEnabled);
        own->setChecked(m.ownBoxChecked);
    }
    // The commands for all positions stay enabled in every state; SetAllPositionsStatus itself
    // turns down read-only mode and a missing record.
    for (const SetItem& s : kSetItems)
        if (auto* a = FindAs<QAction>(QLatin1String(s.name))) a->setEnabled(true);
}

// The common source for both menus and for OwnBoxClick, so they agree on the record. On a sheet
// without a record kind the result keeps its defaults, and OwnBoxClick stops at recordSheet.
TPageProjekt::OwnBoxInput TPageProjekt::OwnBoxShown() const {
    OwnBoxInput in;
    auto* pages = FindAs<TPageControl>(QStringLiteral("pgProjMain"));
    const std::optional<RecordKind> kind =
        activeKindStrict(pages && pages->ActivePage() ? pages->ActivePage()->objectName() : QString());
    if (!kind) return in;
    in.recordSheet = true;
    in.kind = *kind;
    in.id = *kind == RecordKind::Project ? GetProjektID() : GetPGeraetID();
    auto* rec = dynamic_cast<TDataSet*>(FindComponent(Owner(), QLatin1String(kindInfo(*kind).query)));
    const TField* box = rec && rec->Active() && !rec->IsEmpty() ? rec->FindField(QStringLiteral("Kiste_ID")) : nullptr;
    // 0 means that the record has no box of its own, which also covers a record query that is
    // closed or empty.
    in.ownBox = box && !box->IsNull() ? box->AsLargeInt() : 0;
    in.inBoxList = in.id != 0 && shared_.ProjKisteList.contains(in.id);
    return in;
}

// mnPPProjKisteClick: the project (device) of the sheet shown in or out of ProjKisteList; on
// the way in, its stock list goes to the row of its own box.
void TPageProjekt::OwnBoxClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnPPProjKisteClick"));
    const OwnBoxInput in = OwnBoxShown();
    if (!in.recordSheet || in.id == 0) return;
    // Membership in the list decides the direction, not the check mark of the clicked action. The
    // marks are set from the list again when either menu next opens.
    if (shared_.ProjKisteList.contains(in.id)) {
        shared_.ProjKisteList.remove(in.id);
        return;
    }
    shared_.ProjKisteList.insert(in.id);
    // The record stays in the list even without a box of its own; there is just no stock row to go
    // to.
    if (in.ownBox <= 0) return;
    const char* list = in.kind == RecordKind::Project ? "qLagerPPos" : "qLagerPGPos";
    auto* stock = dynamic_cast<TDataSet*>(FindComponent(Owner(), QLatin1String(list)));
    if (stock && stock->Active() && stock->Locate(QStringLiteral("Kiste_ID"), qlonglong(in.ownBox))) stock->RequestCentreRow();
}

// popPMengePopup: a pending input of the page reaches its field first; both bookings need
// write access, the project box item follows the status menu's rule.
void TPageProjekt::MengeMenuPopup() {
    TraceScope t(QStringLiteral("TfrmMain.popPMengePopup"));
    if (auto* sheet = FindAs<QWidget>(QStringLiteral("tabProjekt"))) sheet->setFocus();
    for (const char* name : {"mnProjMengeBuche", "mnProjMengeBucheX"})
        if (auto* booking = FindAs<QAction>(QLatin1String(name))) booking->setEnabled(!ReadOnlyModeOn());
    const OwnBoxInput in = OwnBoxShown();
    // The inputs come from OwnBoxShown as in the status menu, so the two box items follow the same
    // record.
    const OwnBoxItem item = DecideOwnBoxItem(in.recordSheet, in.ownBox, in.inBoxList);
    if (auto* own = FindAs<QAction>(QStringLiteral("mnPProjKiste"))) {
        own->setEnabled(item.enabled);
        own->setChecked(item.checked);
    }
}

// Sets one status for all positions of the project or device shown, whether or not the list
// currently shows them. The command comes from the tag of the sending action, so a sender that is
// no action is ignored.
void TPageProjekt::SetAllPositionsStatus(QObject* sender) {
    auto* item = qobject_cast<QAction*>(sender);
    if (!item) return;
    TraceScope t(QStringLiteral("TfrmMain.mnPPSetClick"));
    if (ReadOnlyModeOn()) return;
    const RecordKind kind = PositionsKindShown();
    const qint64 owner = kind == RecordKind::Project ? GetProjektID() : GetPGeraetID();
    if (owner == 0) return;
    TProjektPositions* p = Positions(kind);
    TZQuery& q = p->Query();
    // Comes before the status is read and the statement is built, so a pending change to the
    // current row counts.
    PostPending(q);
    const TField* status = q.Active() && !q.IsEmpty() ? q.FindField(QStringLiteral("Status")) : nullptr;
    // Looks at the current row only. A null status, or no row at all, gives false.
    const bool notUsed = status && !status->IsNull() && status->AsInteger() == 5;
    // The index supplies the version condition below, so an empty one is filled first.
    if (p->Index().Empty()) p->DoFill(0);
    const int type = TypeOfConnection(q);
    // Firebird restricts the length of an IN list, so its limit is passed on; other databases get
    // 0.
    const QString version = p->Index().GetSQL(int(p->Filter().versionShown), QString(),
                                              type == dbtFirebird ? kFirebirdInListLimit : 0);
    const QStringList sql = AllPositionsStatusSQL(Tag(item), owner, notUsed, version);
    if (sql.isEmpty()) return;
    TZConnection& conn = q.Connection() ? *q.Connection() : DB();
    {
        // The block ends the transaction before the list is refreshed. If ExecSQL throws, Commit
        // is not reached and neither is the refresh.
        TransactionGuard tx(conn);
        conn.ExecSQL(sql.join(QLatin1Char('\n')));
        tx.Commit();
    }
    // CurrentId is evaluated before RefreshOn starts, so the ID is that of the row current before
    // the refresh.
    if (q.Active()) RefreshOn(q, CurrentId(q));
}

// Sets the status of the listed rows only, in contrast to SetAllPositionsStatus. Values outside 0
// to 4 are ignored, so 5 has no effect here although the menu commands go up to tag 5.
void TPageProjekt::SetPPosStatus(int value) {
    if (value < 0 || value > 4) return;
    TraceScope t(QStringLiteral("TfrmMain.SetPPosStatus"));
    if (ReadOnlyModeOn()) return;
    TZQuery& q = Positions(PositionsKindShown())->Query();
    if (!q.Active() || q.IsEmpty()) return;
    PostPending(q);
    // Taken before the walk below moves the cursor; it serves to return to the row both after the
    // walk and after the refresh.
    const qint64 current = CurrentId(q);
    QList<qint64> ids;
    {
        // every row the list shows, as filtered
        const ControlsOff off(q);
        for (q.First(); !q.Eof(); q.Next()) ids << CurrentId(q);
        // Puts the cursor back where the user had it, since the loop leaves it at the end of the
        // list.
        if (current > 0) q.Locate(QStringLiteral("ID"), qlonglong(current));
    }
    // The statement works on the collected IDs, so a row hidden by the filter keeps its status.
    const QStringList sql = ListedPositionsStatusSQL(value, ids, TypeOfConnection(q) == dbtFirebird ? kFirebirdInListLimit : 0);
    if (sql.isEmpty()) return;
    TZConnection& conn = q.Connection() ? *q.Connection() : DB();
    {
        TransactionGuard tx(conn);
        conn.ExecSQL(sql.join(QLatin1Char('\n')));
        tx.Commit();
    }
    RefreshOn(q, current);
}

}  // namespace vorak
