// Page switching of the main window: the history of pages left, the help context, and
// bringing the visible main page up to date while the database is connected; the parts,
// project and extras pages switch their own sub-pages (pgBauteilChange, pgProjektChange,
// pgExtraChange) and the orders and project pages bring themselves up to date
// (pgMainChangeBestell, pgMainChangeProjekt), called by name.
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/appentry.h"
#include "app/forms/mainhandlers.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "foundation/uErrMessages.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/pagechangehost.h"

namespace vorak {

namespace {

// Answers an invalid QVariant for a missing, closed or empty dataset, an unknown field and a NULL
// value alike, so callers can compare the result or test isValid() without checking the dataset
// first.
QVariant fieldValue(const TDataSet* ds, const char* name) {
    TField* f = ds && ds->Active() && !ds->IsEmpty() ? ds->FindField(QLatin1String(name)) : nullptr;
    return f && !f->IsNull() ? f->AsVariant() : QVariant();
}

// Dynamic property in which each wired page control keeps its last index; currentChanged reports
// just the new one.
const char* const kPrevIndex = "PreviousTabIndex";

}  // namespace

// ---- wiring -------------------------------------------------------------------------------

void TMainHandlers::wirePageControl(TPageControl* pc, void (TMainHandlers::*change)(QObject*)) {
    // Seeded here so that the very first switch already has an old index to record.
    pc->setProperty(kPrevIndex, pc->currentIndex());
    connect(pc, &QTabWidget::currentChanged, this, [this, pc, change](int index) { onPageChanged(pc, index, change); });
}

// The stored index is renewed before anything else runs, so a handler that switches the same
// control again finds the right previous page. The page left goes into the history first, then the
// change handler runs: the bound member if there is one, otherwise the one registered by name.
void TMainHandlers::onPageChanged(TPageControl* pc, int index, void (TMainHandlers::*change)(QObject*)) {
    const int previous = pc->property(kPrevIndex).isValid() ? pc->property(kPrevIndex).toInt() : -1;
    pc->setProperty(kPrevIndex, index);
    DispatchGuarded(pc, [&] {
        if (previous >= 0 && previous != index && RecordsPageHistory(pc->objectName())) {
            // the page control has changed already: the path left is built with its old index
            const QString left = CurrentPagePath(pc, previous);
            // The scope ends with this block, so the change handler below is not traced inside it.
            TraceScope trace(QStringLiteral("pgMainChanging"));
            history_.Record(left, mainTag());
        }
        if (change)
            (this->*change)(pc);
        else if (const QString own = pc->objectName() + QStringLiteral("Change"); HasHandler(form_, own))
            // the page's own change handler (pgGeraetChange, pgProjMainChange …)
            CallHandler(form_, own, pc);
        return true;
    });
}

// Without a pgMain the tag counts as 0, which leaves recording switched on. TMainKeys::back sets
// the tag to -1 while it moves through the pages.
int TMainHandlers::mainTag() const {
    auto* pg = FindComponentAs<TPageControl>(form_, QStringLiteral("pgMain"));
    return pg ? Tag(pg) : 0;
}

// Collects the index of every nested page control, visible or not; a control that does not exist
// counts as index 0. Example: pgMain has just gone from 0 to 1 while pgBauteil stands at 2. Called
// with pgMain and 0, this gives main 0 and bauteil 2, the page that was left.
QString TMainHandlers::CurrentPagePath(const QObject* changed, int oldIndex) const {
    auto idx = [&](const char* name) {
        auto* pc = FindComponentAs<TPageControl>(form_, QLatin1String(name));
        if (!pc) return 0;
        return pc == changed ? oldIndex : pc->currentIndex();
    };
    PageIndices p;
    p.main = idx("pgMain");
    p.bauteil = idx("pgBauteil");
    p.projMain = idx("pgProjMain");
    p.projekt = idx("pgProjekt");
    p.pkost = idx("pgPKost");
    p.geraet = idx("pgGeraet");
    p.geraetPos = idx("pgGeraetPos");
    p.pgkost = idx("pgPGKost");
    p.adr = idx("pgAdr");
    p.extra = idx("pgExtra");
    return PagePath(p);
}

// Records the path as it stands now, so it has to run before the page control moves. onPageChanged
// covers the case where the move has already happened. The change is never refused.
void TMainHandlers::pgMainChanging(QObject* sender, bool& allowChange) {
    TraceScope trace(QStringLiteral("pgMainChanging"));
    (void)sender;
    allowChange = true;
    history_.Record(CurrentPagePath(), mainTag());
}

void TMainHandlers::pgChange(QObject* sender) {
    auto* pc = qobject_cast<TPageControl*>(sender);
    if (!pc) return;
    // A sheet that is not visible, for instance inside a main page in the background, must not
    // take the focus.
    if (QWidget* sheet = pc->currentWidget(); sheet && sheet->isVisible()) sheet->setFocus(Qt::OtherFocusReason);
}

// ---- main pages ---------------------------------------------------------------------------

void TMainHandlers::pgMainChange(QObject* /*sender*/) {
    auto* pgMain = FindComponentAs<TPageControl>(form_, QStringLiteral("pgMain"));
    if (!pgMain) return;
    TTabSheet* page = pgMain->ActivePage();
    // The help properties are set before the connection is tested, so they also follow the page
    // while no database is connected.
    pgMain->setProperty("HelpContext", MainPageHelpContext(pgMain->currentIndex()));
    pgMain->setProperty("HelpKeyword", page ? page->property("HelpKeyword") : QVariant());
    if (!DBConnected() || !page) return;
    TraceScope trace(QStringLiteral("pgMainChange"));
    const QString name = page->objectName();
    if (name == QLatin1String("tabBauteil")) {
        auto* pgB = FindComponentAs<TPageControl>(form_, QStringLiteral("pgBauteil"));
        const QString sub = pgB && pgB->ActivePage() ? pgB->ActivePage()->objectName() : QString();
        // Of the parts sub-pages these two are brought up to date again on return to the main
        // page; the others are left as they are.
        if (sub == QLatin1String("tabBBestell") || sub == QLatin1String("tabBProjekt")) Call(QStringLiteral("pgBauteilChange"), pgB);
    } else if (name == QLatin1String("tabSuche")) {
        TraceRename(QStringLiteral("pgMainChange1"));
        auto* ed = FindComponentAs<QLineEdit>(form_, QStringLiteral("edSuch"));
        FocusLater(QStringLiteral("edSuch"));
        ApplyStarRule(ed);
    } else if (name == QLatin1String("tabBestell")) {
        TraceRename(QStringLiteral("pgMainChange2"));
        Call(QStringLiteral("pgMainChangeBestell"), pgMain);
    } else if (name == QLatin1String("tabProjekt")) {
        TraceRename(QStringLiteral("pgMainChange3"));
        Call(QStringLiteral("pgMainChangeProjekt"), pgMain);
    } else if (name == QLatin1String("tabAdr")) {
        TraceRename(QStringLiteral("pgMainChange4"));
        TDataSet* adr = Dataset(QStringLiteral("qAdr"));
        if (adr && adr->Active()) {
            // The display is refreshed just when the current record differs from the one named in
            // the window's property: with 17 in both nothing happens, with 21 against 17 the
            // handler runs.
            if (fieldValue(adr, "ID") != form_->property("dsAdrDataChangeLastID")) Call(QStringLiteral("dsAdrDataChange"));
        } else {
            OpenIfClosed(adr);
        }
        auto* p1 = qobject_cast<QWidget*>(Component(QStringLiteral("panAdrBBauteil")));
        auto* p2 = qobject_cast<QWidget*>(Component(QStringLiteral("panAdrBBestellung")));
        // While both panels are visible the first one gets the whole area and the second is
        // hidden. After that the condition is false, so nothing is repeated until something shows
        // both again.
        if (p1 && p2 && p1->isVisible() && p2->isVisible()) {
            p1->setProperty("Align", QStringLiteral("alClient"));
            p2->setProperty("Align", QStringLiteral("alClient"));
            p2->hide();
        }
    } else if (name == QLatin1String("tabKiste") || name == QLatin1String("tabCase")) {
        // Both storage pages share this branch; they differ in their dataset names and in how the
        // list is opened.
        const bool kiste = name == QLatin1String("tabKiste");
        TraceRename(kiste ? QStringLiteral("pgMainChange5") : QStringLiteral("pgMainChange6"));
        TDataSet* list = Dataset(kiste ? QStringLiteral("qKiste") : QStringLiteral("qGehause"));
        if (kiste) {
            if (list && list->Active()) {
                if (fieldValue(list, "ID") != form_->property("dsKisteDataChangeLastID"))
                    Call(QStringLiteral("dsKisteDataChange"));
            } else {
                OpenIfClosed(list);
            }
        } else if (!list || !list->Active()) {
            Call(QStringLiteral("DoOpenGehause"));
        }
        TDataSet* contents = Dataset(kiste ? QStringLiteral("qKisteB") : QStringLiteral("qGehauseB"));
        if (contents && contents->Active()) {
            // The key is taken before Refresh, which may leave the cursor on another row. An empty
            // list gives an invalid value, and then no row is searched.
            const QVariant keep = fieldValue(contents, "BauteilVariante_ID");
            contents->Refresh();
            if (keep.isValid() && contents->Locate(QStringLiteral("BauteilVariante_ID"), keep))
                contents->RequestCentreRow();
        }
        if (kiste) Call(QStringLiteral("qLagerKKIsteSetVID"));
    } else if (name == QLatin1String("tabExtras")) {
        TraceRename(QStringLiteral("pgMainChange6"));
        Call(QStringLiteral("pgExtraChange"), Component(QStringLiteral("pgExtra")));
    }
    // Runs after the page's own work, and also for pages without a branch above, but not when the
    // method returned early for lack of a connection or a page.
    Call(QStringLiteral("FormNeuberechnung"));
}

}  // namespace vorak
