/*
 * Connects the maintenance menu to the record list behind the sub-page shown. WireIntervalMenu
 * registers the popup and the two clicks as named handlers, and opening the menu runs the popup
 * handler, which enables the two actions. Each handler looks its dataset up again through
 * IntervalRow, so a change of sub-page needs no notice here. The clicks test the row themselves,
 * put it in edit when needed and do not post it themselves.
 */
#include "projects/pages/forms/interval_form.h"

#include <QAction>
#include <QMenu>

#include "database/dataset.h"
#include "database/handlers.h"
#include "foundation/clock.h"
#include "foundation/uErrMessages.h"
#include "projects/data/interval.h"
#include "projects/pages/forms/fIntervall.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

// The current project on its sub-page, the current device on its; nothing elsewhere.
TDataSet* IntervalRow(QWidget* owner) {
    auto* pg = FindComponentAs<TPageControl>(owner, QStringLiteral("pgProjMain"));
    const QString sheet = pg && pg->ActivePage() ? pg->ActivePage()->objectName() : QString();
    // On any other sheet, or without a page control, the list name stays null and so does the
    // result; the checks below take a null dataset as "not allowed".
    const char* list = sheet == QLatin1String("tabPProjekt") ? "qProjekt" : sheet == QLatin1String("tabPGeraet") ? "qPGeraet" : nullptr;
    return list ? dynamic_cast<TDataSet*>(FindComponent(owner, QLatin1String(list))) : nullptr;
}

// A new record in an otherwise empty list counts as a row, so its interval can be set before the
// first post.
bool HasRows(const TDataSet* ds) { return ds && ds->Active() && (!ds->IsEmpty() || ds->State() == TDataSetState::Insert); }

QString Code(const TDataSet* ds) {
    const TField* f = HasRows(ds) ? ds->FindField(QStringLiteral("Intervall")) : nullptr;
    return f ? f->AsString() : QString();
}

// HasRows comes before ReadOnly because it is the test that catches a null dataset.
bool SettingAllowed(const TDataSet* ds) { return !MainState().ReadOnlyMode && HasRows(ds) && !ds->ReadOnly(); }

// "Wartung durchgeführt": a valid code whose next date lies in the calendar, on a row that has
// a maintenance date already.
bool DoneAllowed(const TDataSet* ds) {
    if (!SettingAllowed(ds)) return false;
    const TField* w = ds->FindField(QStringLiteral("Wartung"));
    // Day zero of the old date numbering is 30.12.1899, so a stored 0 counts as no date:
    // 30.12.1899 is refused, 31.12.1899 passes.
    if (!w || w->IsNull() || w->AsDate() <= QDate(1899, 12, 30)) return false;
    // The same calculation from today's date as in mnPIntvWartClick, so a code without a next date
    // disables the action.
    return NextMaintenance(Code(ds), Clock::instance().today()).has_value();
}

void SetEnabled(QWidget* owner, const char* name, bool on) {
    if (auto* a = FindComponentAs<QAction>(owner, QLatin1String(name))) a->setEnabled(on);
}

void popPIntvPopup(QWidget* owner) {
    TDataSet* ds = IntervalRow(owner);
    SetEnabled(owner, "mnPIntvEinstell", SettingAllowed(ds));
    SetEnabled(owner, "mnPIntvWart", DoneAllowed(ds));
}

void mnPIntvEinstellClick(QWidget* owner) {
    TraceScope t(QStringLiteral("TfrmMain.mnPIntvEinstellClick"));
    TDataSet* ds = IntervalRow(owner);
    // Asked again here because the handler can also be called by name, without the menu having set
    // its actions.
    if (!SettingAllowed(ds)) return;
    TField* f = ds->FindField(QStringLiteral("Intervall"));
    if (!f) return;
    TfrmIntervall dialog(owner);
    dialog.IntervalText = f->AsString();
    const int result = dialog.Run();
    if (result == TfrmIntervall::OK) {
        // Confirming the same text leaves the row out of edit, so nothing is left to post.
        if (dialog.IntervalText == f->AsString()) return;
        // A row already in edit or insert keeps its pending changes; Edit is called for a browsing
        // row.
        if (!Editing(*ds)) ds->Edit();
        WriteLocked(f, dialog.IntervalText);
    } else if (result == TfrmIntervall::No) {
        // The answer No removes the interval: the field gets an empty variant, unless it is null
        // already.
        if (f->IsNull()) return;
        if (!Editing(*ds)) ds->Edit();
        WriteLocked(f, QVariant());
    }
}

void mnPIntvWartClick(QWidget* owner) {
    TraceScope t(QStringLiteral("TfrmMain.mnPIntvWartClick"));
    TDataSet* ds = IntervalRow(owner);
    if (!SettingAllowed(ds)) return;
    // a next date past the calendar is never stored
    const std::optional<QDate> next = NextMaintenance(Code(ds), Clock::instance().today());
    if (!next) return;
    TField* w = ds->FindField(QStringLiteral("Wartung"));
    if (!w) return;
    if (!Editing(*ds)) ds->Edit();
    // The new date is stored with time 00:00 and replaces the old one in the row being edited.
    w->SetAsDateTime(QDateTime(*next, QTime(0, 0)));
}

}  // namespace

void WireIntervalMenu(QWidget* owner) {
    auto named = [owner](const char* name, void (*fn)(QWidget*)) {
        RegisterHandler(owner, QLatin1String(name), [owner, fn](QObject*) { RunLogged([&] { fn(owner); }); });
    };
    named("popPIntvPopup", popPIntvPopup);
    named("mnPIntvEinstellClick", mnPIntvEinstellClick);
    named("mnPIntvWartClick", mnPIntvWartClick);
    // The menu is also the connection's context object, so the connection ends with the menu.
    if (auto* menu = FindComponentAs<QMenu>(owner, QStringLiteral("popPIntv")))
        QObject::connect(menu, &QMenu::aboutToShow, menu, [owner] { CallHandler(owner, QStringLiteral("popPIntvPopup"), nullptr); });
}

}  // namespace vorak
