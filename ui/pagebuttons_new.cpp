/*
 * Implements the page buttons and date helpers on top of a dataset that the host finds for the
 * sender. New appends and, for the type tree, also names, posts and shows the record; Save and the
 * refresh hook post a pending edit first. The date functions ask for a usable record before they
 * start editing, and they leave posting to others. The calendar picker is one shared, replaceable
 * function, so CalendarClick does nothing until one is set.
 */
#include "ui/pagebuttons_new.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "foundation/clock.h"
#include "foundation/uErrMessages.h"
#include "ui/fielddisplay.h"
#include "ui/fielddisplay_handlers.h"

namespace vorak {

namespace {

// Lifts a field's read-only flag for the scope.
class WritableField {
public:
    // Accepts a null field and then does nothing, so callers can pass the result of a failed or
    // skipped lookup directly.
    explicit WritableField(TField* f) : f_(f), was_(f && f->ReadOnly()) {
        if (f_) f_->SetReadOnly(false);
    }
    ~WritableField() {
        if (f_) f_->SetReadOnly(was_);
    }
    // A copy would restore the flag a second time, possibly while the other scope still needs the
    // field writable.
    WritableField(const WritableField&) = delete;
    WritableField& operator=(const WritableField&) = delete;

private:
    TField* f_;
    bool was_;
};

bool IsNamed(const TDataSet& ds, const char* name) {
    return ds.Name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString PageButtonsHost::LangText(int n) const { return MainFieldDisplay().LangText(n); }

void PageButtonsHost::QueueCall(std::function<void()> fn) {
    QObject* context = QCoreApplication::instance();
    // Without an application object there is no event loop to deliver the call, so it runs at
    // once.
    if (!context) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

void spNewClick(PageButtonsHost& host, QObject* sender) {
    TDataSet* ds = host.FindQuery(sender);
    if (!ds) return;
    TraceScope trace(QStringLiteral("spNewClick_") + ds->Name());
    const bool liftPart = IsNamed(*ds, "qBVari") || IsNamed(*ds, "qBAdr");
    if (IsNamed(*ds, "qBKiste")) ds->SetReadOnly(host.ReadOnlyMode());
    {
        // The scope ends right after Append, so Bauteil_ID is writable only while the new record
        // is being set up.
        WritableField partId(liftPart ? ds->FindField(QStringLiteral("Bauteil_ID")) : nullptr);
        ds->Append();
    }
    if (!IsNamed(*ds, "qTyp")) return;

    const QString name = host.LangText(10);
    ds->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(name);
    void* parent = host.TypSelectedParentNode();
    const qint64 parentId = parent ? host.TypNodeData(parent).toLongLong() : 0;
    {
        TField* idId = ds->FieldByName(QStringLiteral("ID_ID"));
        WritableField w(idId);
        // A node at the top level, or a parent whose data is not a number of at least 1, gives a
        // NULL ID_ID instead of 0.
        if (parent && parentId >= 1) idId->SetAsLargeInt(parentId);
        else idId->Clear();
    }
    // Posted before the node is added, because the tree node carries the record's ID, which is
    // read after the post.
    ds->Post();
    host.TypAddNodeAndEdit(parent, name, ds->FieldByName(QStringLiteral("ID"))->AsLargeInt());
    host.TypOldText.clear();
    host.TypNewPending = true;
    host.TypTreeCopyToBTyp();
}

void spSaveClick(PageButtonsHost& host, QObject* sender) {
    TDataSet* ds = host.FindQuery(sender);
    if (!ds) return;
    TraceScope trace(QStringLiteral("spSaveClick_") + ds->Name());
    if (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert) ds->Post();
}

void qryBeforeRefresh(PageButtonsHost& host, TDataSet& ds) {
    TraceScope trace(QStringLiteral("TfrmMain.qryBeforeRefresh"));
    if (ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert) ds.Post();
    if (IsNamed(ds, "qPPos")) {
        // The lambda keeps a reference, so the host must still exist when the event loop runs it.
        // The exception that follows stops the plain refresh, and the queued reopen takes its
        // place.
        host.QueueCall([&host] { host.qPPosDoOpen(); });
        throw SilentAbort();
    }
    if (IsNamed(ds, "qPGPos")) {
        host.QueueCall([&host] { host.qPGPosDoOpen(); });
        throw SilentAbort();
    }
}

CalendarPicker& CurrentCalendarPicker() {
    static CalendarPicker picker;
    return picker;
}

void SetCalendarPicker(CalendarPicker picker) { CurrentCalendarPicker() = std::move(picker); }

void CalendarClick(TField* dateField) {
    if (!dateField || !dateField->DataSet() || NoRecords(*dateField->DataSet())) return;
    TraceScope trace(QStringLiteral("CalendarClick_") + dateField->FieldName());
    TDataSet& ds = *dateField->DataSet();
    const QDate initial = dateField->IsNull() ? Clock::instance().today() : dateField->AsDate();
    const CalendarPicker& pick = CurrentCalendarPicker();
    if (!pick) return;
    const std::optional<QDate> chosen = pick(initial);
    if (!chosen || !chosen->isValid()) return;
    // Editing starts only once a valid date is chosen, so a cancelled dialog leaves the record
    // untouched.
    EditIfBrowsing(ds);
    dateField->SetAsDateTime(QDateTime(*chosen, QTime(0, 0)));
}

void dbedDatumDblClick(TField* field, bool dataAware) {
    TraceScope trace(QStringLiteral("TfrmMain.dbedDatumDblClick"));
    if (!dataAware || !field || !field->DataSet()) return;
    TDataSet& ds = *field->DataSet();
    if (NoRecords(ds) || ds.ReadOnly() || field->ReadOnly()) return;
    const auto day = DayNumber(field->AsVariant());
    // Day number 0 counts as empty like NULL; any other date is left as it is.
    if (day && *day != 0) return;
    EditIfBrowsing(ds);
    field->SetAsDateTime(QDateTime(Clock::instance().today(), QTime(0, 0)));
}

}  // namespace vorak
