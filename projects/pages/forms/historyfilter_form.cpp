/*
 * Connects the filter buttons, status buttons and status menus of the service history lists to
 * their THistoryList objects. One HistoryFilters object per wiring call registers handlers under
 * names built from each list's info record, and the controls' signals run them by name. Status and
 * kind filters reopen the list, while done date and done version are set as a dataset filter taken
 * from the current row. A click on a row's status button leaves the row in edit state without
 * posting it; the bulk change writes straight to the database and then refreshes the list.
 */
#include "projects/pages/forms/historyfilter_form.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalBlocker>
#include <memory>
#include <tuple>

#include "database/connection.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/sqlliterals.h"
#include "foundation/uErrMessages.h"
#include "projects/data/forms/history_form.h"
#include "projects/data/history.h"
#include "projects/pages/forms/filterbutton.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/popupbuilder.h"
#include "ui/pagebuttons_new.h"
#include "ui/uitexts.h"

namespace vorak {

// The date part compares with midnight at the start of the day, so rows at any time on that day
// pass. The version part compares text, so with V2 as the limit V10 drops out, because 1 sorts
// before 2. With one button down only that part is returned, with none a null filter.
TFilter HistDoneFilterPredicate(const HistDoneFilter& f) {
    TFilter date, version;
    if (f.dateDown)
        date = TFilterExpr::Compare(QStringLiteral("FDatum"), TFilterExpr::Op::Ge,
                                    QDateTime(HistDayDate(f.day), QTime(0, 0)));
    if (f.versionDown) version = TFilterExpr::Compare(QStringLiteral("FVersion"), TFilterExpr::Op::Ge, f.version);
    if (date && version) return TFilterExpr::And(date, version);
    return date ? date : version;
}

// The same conditions as readable text: the day stays a plain number here, and the version is
// quoted as an SQL literal. With neither button down the text is empty.
QString HistDoneFilterText(const HistDoneFilter& f) {
    QStringList parts;
    if (f.dateDown) parts << QStringLiteral("FDatum>=") + QString::number(f.day);
    if (f.versionDown) parts << QStringLiteral("FVersion>=") + SQLQuote(f.version);
    return parts.join(QStringLiteral(" AND "));
}

// Covers just the rows the list currently shows, so an active filter limits the change. The list
// itself is not reloaded here; ChangeAll does that afterwards. Without an ID column nothing is
// written.
void HistSetAllStatus(TDataSet& list, int status) {
    TraceScope t(QStringLiteral("HistSetAllStatus"));
    // the IDs first: a row that leaves the filter on its update must not make the walk skip one
    QList<qint64> ids;
    const TField* idField = list.FindField(QStringLiteral("ID"));
    if (!idField) return;
    for (int r = 0; r < list.RecordCount(); ++r) ids << list.RowValue(r, idField).toLongLong();
    // The updates run on the list's own connection when it is a query that has one, otherwise on
    // the default connection.
    TZQuery* owner = dynamic_cast<TZQuery*>(&list);
    TZConnection& conn = owner && owner->Connection() ? *owner->Connection() : DB();
    {
        // All updates share one transaction: an exception before Commit leaves the block without
        // committing, so there is no half-changed list.
        TransactionGuard tx(conn);
        std::unique_ptr<TZQuery> u(CreateQuery(&conn));
        for (const qint64 id : ids) {
            u->SQL().SetText(QStringLiteral("UPDATE historie SET Status = :Status WHERE ID = :ID"));
            u->ParamByName(QStringLiteral("Status"))->SetValue(status);
            u->ParamByName(QStringLiteral("ID"))->SetValue(qlonglong(id));
            u->ExecSQL();
        }
        tx.Commit();
    }
}

namespace {

// Lives as a child of the owner widget, which deletes it. The handlers capture this object and the
// list pointers, so the lists must exist for as long as a handler can be called.
class HistoryFilters : public QObject {
public:
    HistoryFilters(QWidget* owner, THistoryLists& lists) : QObject(owner), owner_(owner), lists_(lists) {}

    void WireOne(HistoryList l) { WireList(l); }
    // AddHistStatusMenus is registered here and not in WireOne, so wiring the global list alone
    // leaves that name untouched.
    void Wire() {
        for (HistoryList l : ProjectPageHistoryLists()) WireList(l);
        RegisterHandler(owner_, QStringLiteral("AddHistStatusMenus"), [this](QObject*) { RunLogged([this] { AddHistStatusMenus(); }); });
    }

private:
    // A null name gives no control, so a list whose info leaves a control out simply goes without
    // it.
    QObject* Find(const char* n) const { return n ? FindComponent(owner_, QLatin1String(n)) : nullptr; }
    TSpeedButton* Button(const char* n) const { return qobject_cast<TSpeedButton*>(Find(n)); }
    bool Down(const char* n) const {
        auto* b = Button(n);
        return b && b->Down();
    }
    // Signals are blocked so that putting the button up or down from code does not run its
    // handlers again.
    void SetDown(const char* n, bool down) {
        if (auto* b = Button(n)) {
            const QSignalBlocker block(b);
            b->setDown(down);
        }
    }
    static QString Suffix(const HistoryListInfo& k) { return QLatin1String(k.recordSuffix); }

    // Registers all handlers of one list; a list that has not been made is skipped. The names
    // carry the list's record suffix or control prefix, which keeps several lists apart on the
    // same owner.
    void WireList(HistoryList l) {
        THistoryList* list = lists_.List(l);
        if (!list) return;
        const HistoryListInfo& k = list->Info();
        const QString n = Suffix(k);
        // Makes a reader for one column of the current row. It returns an invalid value when the
        // list is closed or empty or lacks the column, which is different from the 0 given for
        // NULL.
        auto current = [list](const char* field) {
            return [list, field]() -> QVariant {
                TDataSet& q = list->Query();
                const TField* f = q.Active() && !q.IsEmpty() ? q.FindField(QLatin1String(field)) : nullptr;
                if (!f) return {};
                // a NULL status counts as "Historie", a NULL kind as "n.v."
                return f->IsNull() ? QVariant(0) : f->Value();
            };
        };
        // spHist1FilterClick (the project list's name: spHist1FilterClick, the device list's
        // spHist22FilterClick): the button ticks the row's status or all, the list reopens
        for (const auto& [button, menu, field] :
             {std::tuple{k.statusFilter, k.statusMenu, "Status"}, std::tuple{k.kindFilter, k.kindMenu, "FStatus"}}) {
            // itemHandler stays empty because the next loop registers the item handlers itself.
            // clickAllowed stays unset too, so a click is handled even while the list is closed.
            FilterButtonBinding f;
            f.button = QLatin1String(button);
            f.menu = QLatin1String(menu);
            f.currentStatus = current(field);
            f.reopen = [list] { list->DoOpen(); };
            BindFilterButton(owner_, std::move(f));
        }
        // mnHistStatus1Click, mnHistFStatus1Click: the item's tick was inverted by the click
        for (const auto& [menu, button, handler] :
             {std::tuple{k.statusMenu, k.statusFilter, QStringLiteral("mnHistStatus") + n + QStringLiteral("Click")},
              std::tuple{k.kindMenu, k.kindFilter, QStringLiteral("mnHistFStatus") + n + QStringLiteral("Click")}}) {
            // Plain copies for the lambda below, since structured bindings cannot be captured
            // before C++20.
            const char* m = menu;
            const char* b = button;
            // The ticks are read first, then the button follows them silently, and only then the
            // list reopens.
            RegisterHandler(owner_, handler, [this, list, m, b](QObject*) {
                RunLogged([&] {
                    const FilterMenuState s = ReadFilterMenu(qobject_cast<TPopupMenu*>(Find(m)));
                    SetDown(b, s.buttonDown());
                    list->DoOpen();
                });
            });
        }
        // the status and kind buttons of the row
        const QString p = QLatin1String(k.prefix);
        // One round for the status codes and one for the kind codes; comparing the addresses tells
        // which it is. All buttons of a round share one handler, which reads the code from the Tag
        // of the clicked button.
        for (const auto* codes : {&HistStatusCodes(), &HistKindCodes()}) {
            const bool kind = codes == &HistKindCodes();
            const QString handler = p + (kind ? QStringLiteral("FStatusClick") : QStringLiteral("StatusClick"));
            RegisterHandler(owner_, handler, [this, list, kind](QObject* s) {
                RunLogged([&] { StatusClick(*list, kind, s); });
            });
            for (const HistCodeInfo& c : *codes)
                if (auto* b = qobject_cast<QAbstractButton*>(FindComponent(owner_, p + QLatin1String(c.suffix))))
                    QObject::connect(b, &QAbstractButton::clicked, this, [this, b, handler] { CallHandler(owner_, handler, b); });
        }
        // the done-date and done-version filters: FilterHist1 behind both buttons
        const QString dateHandler = QStringLiteral("spHist") + n + QStringLiteral("FilterDatumFClick");
        RegisterHandler(owner_, dateHandler, [this, list](QObject*) { RunLogged([&] { FilterHist(*list); }); });
        RegisterHandler(owner_, QStringLiteral("FilterHist") + n, [this, list](QObject*) { RunLogged([&] { FilterHist(*list); }); });
        // Both buttons can share one handler because FilterHist ignores the sender and works out
        // both parts from the button positions each time.
        for (const char* b : {k.dateFilter, k.versionFilter})
            if (auto* button = Button(b))
                QObject::connect(button, &QAbstractButton::clicked, this,
                                 [this, button, dateHandler] { CallHandler(owner_, dateHandler, button); });
        // the quick search only reopens
        const QString search = QLatin1String(k.searchButton) + QStringLiteral("Click");
        RegisterHandler(owner_, search, [list](QObject*) { RunLogged([list] { list->DoOpen(); }); });
        // the bulk status change of the sub-menu
        RegisterHandler(owner_, QStringLiteral("mnHistStatus") + n + QStringLiteral("ChgClick"),
                        [this, list](QObject* s) { RunLogged([&] { ChangeAll(*list, s); }); });
    }

    // spHist1StatusClick / spHist1FStatusClick
    void StatusClick(THistoryList& list, bool kind, QObject* sender) {
        const HistoryListInfo& k = list.Info();
        // mid(2) drops the leading "sp" that the literal already holds: the prefix spHist1 gives
        // TfrmMain.spHist1StatusClick.
        TraceScope t(QStringLiteral("TfrmMain.sp") + QLatin1String(k.prefix).mid(2) +
                     (kind ? QStringLiteral("FStatusClick") : QStringLiteral("StatusClick")));
        TDataSet& q = list.Query();
        const QString field = kind ? QStringLiteral("FStatus") : QStringLiteral("Status");
        // 1. a read-only list: the buttons show the stored value again
        if (!q.Active() || q.ReadOnly() || MainState().ReadOnlyMode) {
            list.DataChange();
            return;
        }
        const int code = Tag(sender);
        // 2. the stored value: nothing to do
        const TField* f = q.FindField(field);
        if (!f) return;
        // An empty list in browse state has no row to compare with. A stored NULL does not count
        // as equal to code 0, so clicking the button for 0 on such a row does write 0.
        if (!(q.IsEmpty() && q.State() == TDataSetState::Browse) && !f->IsNull() && f->AsInteger() == code) return;
        // 3. append on an empty list, else edit
        if (q.IsEmpty() && q.State() == TDataSetState::Browse) q.Append();
        else if (!Editing(q)) q.Edit();
        // Optional hook, called only if the owner has registered it. It runs once the row is in
        // edit state and before the new code is written.
        if (HasHandler(owner_, QStringLiteral("CheckActiveControlToDB")))
            CallHandler(owner_, QStringLiteral("CheckActiveControlToDB"), sender);
        // 4. the read-only field written once, not posted
        WriteLocked(q.FindField(field), code);
    }

    // FilterHist1 .. FilterHist3
    void FilterHist(THistoryList& list) {
        const HistoryListInfo& k = list.Info();
        TraceScope t(QStringLiteral("TfrmMain.FilterHist") + Suffix(k));
        TDataSet& q = list.Query();
        if (!q.Active()) return;
        // Pending changes are posted first, because the new filter may move the list away from the
        // row being edited.
        if (Editing(q)) q.Post();
        HistDoneFilter f;
        f.dateDown = Down(k.dateFilter);
        if (f.dateDown) {
            const TField* d = q.IsEmpty() ? nullptr : q.FindField(QStringLiteral("FDatum"));
            // A missing row, column or date gives 0, and such a day counts as no date: the button
            // goes up again and the part is dropped.
            const int day = d && !d->IsNull() ? HistDayNumber(d->AsDate()) : 0;
            if (day > 0) {
                // The day is also kept in the button's Tag, where other code can read it.
                SetTag(Find(k.dateFilter), day);
                f.day = day;
            } else {
                SetDown(k.dateFilter, false);  // no done date on the row
                f.dateDown = false;
            }
        }
        f.versionDown = Down(k.versionFilter);
        // Each list keeps its last version limit in its own property of the owner, so the lists do
        // not overwrite one another's. It is left unchanged when the row has no version.
        const char* remembered = list.List() == HistoryList::Project  ? "Hist1FilterVersion"
                                 : list.List() == HistoryList::Device ? "Hist2FilterVersion"
                                                                      : "Hist3FilterVersion";
        if (f.versionDown) {
            const TField* v = q.IsEmpty() ? nullptr : q.FindField(QStringLiteral("FVersion"));
            const QString text = v ? v->AsString() : QString();
            if (!text.isEmpty()) {
                owner_->setProperty(remembered, text);
                f.version = text;
            } else {
                SetDown(k.versionFilter, false);
                f.versionDown = false;
            }
        }
        {
            // The block ends before CalcSumme, so the controls are active again by then. With
            // neither part left the predicate is null and filtering is switched off.
            ControlsOff off(q);
            q.SetFilter(HistDoneFilterPredicate(f));
            q.SetFiltered(f.dateDown || f.versionDown);
        }
        list.CalcSumme();
    }

    // AddHistStatusMenus: the sub-menu that gives every listed row one status, once per menu
    void AddHistStatusMenus() {
        TraceScope t(QStringLiteral("TfrmMain.AddHistStatusMenus"));
        const QString caption = GetLangText(147);
        for (HistoryList l : ProjectPageHistoryLists()) {
            THistoryList* list = lists_.List(l);
            if (!list) continue;
            const HistoryListInfo& k = list->Info();
            auto* menu = qobject_cast<TPopupMenu*>(Find(k.statusMenu));
            if (!menu) continue;
            bool present = false;
            for (QAction* a : menu->actions())
                if (a->menu() && a->text() == caption) present = true;
            if (present) continue;
            // The row's status buttons that exist on the page are handed over as the controls for
            // the submenu; codes without a button are left out.
            std::vector<QObject*> controls;
            for (const HistCodeInfo& c : HistStatusCodes())
                if (QObject* b = FindComponent(owner_, QLatin1String(k.prefix) + QLatin1String(c.suffix))) controls.push_back(b);
            const QString handler = QStringLiteral("mnHistStatus") + Suffix(k) + QStringLiteral("ChgClick");
            // The item itself becomes the sender, and ChangeAll takes the new status from its Tag.
            AddPopupSubitemTo(owner_, menu, caption, [this, handler](QAction* item) { CallHandler(owner_, handler, item); },
                              controls, 0);
        }
    }

    // mnHistStatus1ChgClick .. 3
    void ChangeAll(THistoryList& list, QObject* sender) {
        TraceScope t(QStringLiteral("TfrmMain.mnHistStatus") + Suffix(list.Info()) + QStringLiteral("ChgClick"));
        TDataSet& q = list.Query();
        if (!q.Active() || q.ReadOnly() || MainState().ReadOnlyMode) return;
        if (!Dialogs::instance().yesNo(GetLangText(147), GetLangText(148))) return;
        const int status = Tag(sender);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor on each way out, including an exception from the post or the update.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        // Posted before the IDs are collected, so that a row still being edited is saved and is
        // included in the change.
        if (Editing(q)) q.Post();
        // Remembers the current row by ID, since the refresh can change row positions. On an empty
        // list the value stays invalid and no Locate follows.
        const QVariant back = q.IsEmpty() ? QVariant() : q.FieldByName(QStringLiteral("ID"))->AsVariant();
        {
            ControlsOff off(q);
            try {
                HistSetAllStatus(q, status);
            } catch (...) {
                // nothing was changed: the list stays where it was
                if (back.isValid()) q.Locate(QStringLiteral("ID"), back);
                // Passed on after the position is restored, so the refresh, the row buttons and
                // the total are skipped.
                throw;
            }
            q.Refresh();
            if (back.isValid()) q.Locate(QStringLiteral("ID"), back);
        }
        // Brings the row's buttons in line with the new status once the controls are active again,
        // then the total is worked out anew.
        list.DataChange();
        list.CalcSumme();
    }

    // Neither the owner nor the lists belong to this object.
    QWidget* owner_;
    THistoryLists& lists_;
};

}  // namespace

// The pointer is not kept, because the owner widget takes over the object as its parent. A second
// call for the same owner would connect the buttons twice.
void WireHistoryFilters(QWidget* owner, THistoryLists& lists) { (new HistoryFilters(owner, lists))->Wire(); }

void WireGlobalHistoryFilters(QWidget* owner, THistoryLists& lists) {
    (new HistoryFilters(owner, lists))->WireOne(HistoryList::Global);
}

}  // namespace vorak
