/*
 * Builds the projects page from helper objects, mostly one for projects and one for devices, and
 * wires the handlers between them. The two record objects come first: they give the current ids
 * that the filters, the creation commands and the stock check ask for through callbacks at the
 * time of use. Several helpers work on the same shared_ state. Building runs in a fixed order,
 * because later steps dereference earlier objects or leave out handlers that are registered
 * already. SetFillcbo belongs after CreateComponents, as it hands the filler to the helpers that
 * exist by then.
 */
#include "projects/pages/forms/pageprojekt.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>

#include "foundation/uErrMessages.h"
#include "projects/data/forms/doku_form.h"
#include "projects/data/forms/einzel_form.h"
#include "projects/data/forms/history_form.h"
#include "projects/pages/forms/historyfilter_form.h"
#include "projects/pages/forms/einzelgeraet_form.h"
#include "projects/pages/forms/interval_form.h"
#include "projects/pages/forms/servicecodes_form.h"
#include "projects/data/forms/dokulist_form.h"
#include "projects/data/forms/fPPosTest.h"
#include "projects/data/forms/ppostest_kiste.h"
#include "projects/data/forms/kosten_form.h"
#include "projects/data/forms/positions_form.h"
#include "projects/data/forms/projektbestell_form.h"
#include "projects/data/forms/production_form.h"
#include "projects/data/forms/projektrecords_form.h"
#include "ui/forms/components.h"
#include "projects/data/forms/versions_form.h"
#include "projects/pages/forms/docfilter_form.h"
#include "projects/pages/forms/docversion_form.h"
#include "projects/pages/forms/projversion_form.h"
#include "projects/pages/forms/storageled_form.h"
#include "projects/pages/forms/posactions_form.h"

namespace vorak {

TPageProjekt::TPageProjekt(QWidget* owner, TTabSheet* tab) : TMainPage(owner, tab) {}

TPageProjekt::~TPageProjekt() = default;

void TPageProjekt::CreateComponents() {
    CreatePageControls();
    // Both kinds get the same shared_ object, so what one writes there is seen by the other and by
    // the helpers below that take it too.
    projekte_ = new TProjektRecords(Owner(), RecordKind::Project, shared_);
    geraete_ = new TProjektRecords(Owner(), RecordKind::Device, shared_);
    projekte_->CreateComponents();
    geraete_->CreateComponents();
    pPos_ = new TProjektPositions(Owner(), RecordKind::Project, shared_);
    pgPos_ = new TProjektPositions(Owner(), RecordKind::Device, shared_);
    pPos_->CreateComponents();
    pgPos_->CreateComponents();
    pVers_ = new TProjektVersions(Owner(), RecordKind::Project, shared_);
    pgVers_ = new TProjektVersions(Owner(), RecordKind::Device, shared_);
    pBestell_ = new TProjektBestell(Owner(), RecordKind::Project);
    pgBestell_ = new TProjektBestell(Owner(), RecordKind::Device);
    for (TProjektVersions* v : {pVers_, pgVers_}) v->CreateComponents();
    for (TProjektBestell* b : {pBestell_, pgBestell_}) b->CreateComponents();
    pKost_ = new TProjektKosten(Owner(), RecordKind::Project, shared_);
    pgKost_ = new TProjektKosten(Owner(), RecordKind::Device, shared_);
    for (TProjektKosten* k : {pKost_, pgKost_}) k->CreateComponents();
    doku_ = new TDokuRegister(Owner());
    doku_->CreateComponents();
    einzel_ = new TEinzelList(Owner());
    einzel_->CreateComponents();
    // The filters and the creation commands take the list by reference, so einzel_ has to exist
    // before these two calls.
    WireEinzelFilters(Owner(), *einzel_);
    // The callback asks for the id when it is used, not when it is wired, so it follows the
    // current record: true gives the device's id, false the project's.
    WireEinzelCreation(Owner(), *einzel_, [this](bool device) { return device ? GetPGeraetID() : GetProjektID(); });
    history_ = new THistoryLists(Owner());
    history_->CreateComponents();
    // Menus of the history lists open through the page's PopupAt, the same way as those of the
    // document filters below.
    history_->ShowPopup = [this](QMenu* m, const QPoint& at) { PopupAt(m, at); };
    WireHistoryFilters(Owner(), *history_);
    pDoku_ = new TProjektDokuList(Owner(), RecordKind::Project);
    pgDoku_ = new TProjektDokuList(Owner(), RecordKind::Device);
    for (TProjektDokuList* d : {pDoku_, pgDoku_}) d->CreateComponents();
    // The page keeps no member for this object or for the two made after it; they work through the
    // owner and the handlers they set up.
    auto* docFilters = new TDocFilters(Owner(), [this](QMenu* m, const QPoint& at) { PopupAt(m, at); });
    docFilters->OwnerId = [this](bool device) { return device ? GetPGeraetID() : GetProjektID(); };
    docFilters->CreateComponents();
    (new TDocVersions(Owner()))->CreateComponents();
    (new TProjVersionCommands(Owner(), *this))->CreateComponents();
    WireStorageLed(Owner(), *this);
    WirePositionActions(Owner(), *this);
    CreatePositionPrices();
    CreateMengeMenu();
    production_ = new TProductionCommands(Owner(), shared_);
    // The production commands get the record and position objects of both kinds, so all four must
    // have been made before.
    production_->CreateComponents(projekte_, geraete_, pPos_, pgPos_);
    RegisterProjektButtons(Owner(), projekte_, geraete_);
    // CreateFrame has to follow the helpers: it captures the two record pointers in its handlers,
    // and it skips date buttons and address pickers whose handler name is taken. Run earlier, it
    // would capture null pointers and claim names that the helpers register themselves.
    CreateFrame();
    WireIntervalMenu(Owner());
    WireServiceCodes(Owner());
}

void TPageProjekt::CreateMengeMenu() {
    // the quantity menu of both kinds: the top panels' context menu; the project bar also
    // has the check as a button
    auto* pop = Make<TPopupMenu>(QStringLiteral("popPMenge"), Owner());
    // The action is a child of the menu and goes with it. The menu item, the bar button and the
    // named handler all end in mnProjMengeTestClick.
    auto* test = Make<QAction>(QStringLiteral("mnProjMengeTest"), pop);
    test->setText(QStringLiteral("Prüfe Menge für Produktion"));
    pop->addAction(test);
    QObject::connect(test, &QAction::triggered, this, [this, test] { Guarded([this, test] { mnProjMengeTestClick(test); }); });
    for (const char* panel : {"panTopProjekt", "panTopPGeraet"})
        if (auto* top = FindAs<QWidget>(QLatin1String(panel))) {
            // With this policy Qt sends customContextMenuRequested instead of handling the click
            // itself; the position is relative to the panel, hence mapToGlobal before the menu
            // opens.
            top->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(top, &QWidget::customContextMenuRequested, pop,
                             [pop, top](const QPoint& at) { pop->popup(top->mapToGlobal(at)); });
        }
    // The button needs the project panel with a horizontal box layout; with another layout or no
    // panel the check stays reachable through the menu and by name.
    if (auto* top = FindAs<QWidget>(QStringLiteral("panTopProjekt")))
        if (auto* bar = qobject_cast<QHBoxLayout*>(top->layout())) {
            auto* sp = MakeBarButton(Owner(), "spProjMengeTest", "Prüfe Menge", "Prüfe Menge für Produktion", top, bar);
            QObject::connect(sp, &QAbstractButton::clicked, this, [this, sp] { Guarded([this, sp] { mnProjMengeTestClick(sp); }); });
        }
    RegisterHandler(Owner(), QStringLiteral("mnProjMengeTestClick"), [this](QObject* s) { Guarded([this, s] { mnProjMengeTestClick(s); }); });
    // the stock-check window stays open until the main window goes
    AddKeptWindowsStep(Owner(), [] { FreePPosTest(); });
    // a switch of the read-only mode reaches the open stock-check window: its order buttons,
    // box moves and correction follow at once
    RegisterHandler(Owner(), QStringLiteral("PPosTestModeChange"), [](QObject*) {
        Guarded([] {
            TfrmPPosTest* w = frmPPosTest();
            // Without an open stock-check window the mode change has nothing to update here.
            if (!w) return;
            w->dsDataChange();
            if (TPPosTestKiste* k = PPosTestKiste(w)) k->SetKUpDown();
        });
    });
}

TfrmPPosTest* TPageProjekt::mnProjMengeTestClick(QObject*) {
    TraceScope t(QStringLiteral("TfrmMain.mnProjMengeTestClick"));
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgProjMain"));
    const QString sheet = pg && pg->ActivePage() ? pg->ActivePage()->objectName() : QString();
    const bool device = sheet == QLatin1String("tabPGeraet");
    // Other sheets leave here before FreePPosTest, so a window already open stays as it is.
    if (!device && sheet != QLatin1String("tabPProjekt")) return nullptr;
    // The old window goes first, so the check starts with a new window for the record shown now.
    FreePPosTest();
    // This handler runs before the id is read in the next statement, so the window opens with the
    // id as it stands afterwards.
    CallHandler(Owner(), device ? QStringLiteral("CheckPostPGeraet") : QStringLiteral("CheckPostProjekt"), nullptr);
    return OpenPPosTest(Owner(), int(device ? GetPGeraetID() : GetProjektID()));
}

// 0 stands for no project, also before CreateComponents has made the records.
qint64 TPageProjekt::GetProjektID() const { return projekte_ ? projekte_->BaseId() : 0; }

qint64 TPageProjekt::GetPGeraetID() const { return geraete_ ? geraete_->BaseId() : 0; }

// Keeps the filler for the page's own use and passes a copy to the records, the single devices and
// the cost estimates. Helpers not made yet are skipped and do not get it later, so a call before
// CreateComponents reaches the page alone.
void TPageProjekt::SetFillcbo(std::function<void(const QString&, QComboBox*, const QString&)> fill) {
    fillcbo_ = fill;
    for (TProjektRecords* r : {projekte_, geraete_})
        if (r) r->Fillcbo = fill;
    if (einzel_) einzel_->Fillcbo = fill;
    for (TProjektKosten* k : {pKost_, pgKost_})
        if (k) k->Fillcbo = fill;
}

QString TPageProjekt::ProjektIdText(const QVariant& projektId) const {
    // An invalid or null id gives an empty text before the combo is looked at, so empty fields
    // never cause it to be filled.
    if (!projektId.isValid() || projektId.isNull()) return QString();
    auto* cbo = FindAs<QComboBox>(QStringLiteral("cboBestellProjekt"));
    if (!cbo) return QString();
    // Filled at the first need and then reused: a combo with entries is taken as it is, even if
    // the id is not among them.
    if (cbo->count() == 0 && fillcbo_) {
        // Filling would otherwise send index changes to the combo's handlers, as if the user had
        // picked a project.
        const QSignalBlocker block(cbo);
        fillcbo_(QStringLiteral("projekt"), cbo, QStringLiteral("ID_ID_Version IS NULL"));
    }
    // findData gives -1 for an id that is not listed, which becomes an empty text; an id found at
    // index 3 gives the text of entry 3.
    const int i = cbo->findData(qlonglong(projektId.toLongLong()));
    return i >= 0 ? cbo->itemText(i) : QString();
}

}  // namespace vorak
