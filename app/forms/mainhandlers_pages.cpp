// Page switching of the main window: the history of pages left, the help context, and
// bringing the visible main page up to date while the database is connected; the parts,
// project and extras pages switch their own sub-pages (pgBauteilChange, pgProjektChange,
// pgExtraChange), called by name.
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/appentry.h"
#include "app/forms/mainhandlers.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "foundation/uErrMessages.h"
#include "foundation/uLookup.h"
#include "ui/components.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

QVariant fieldValue(const TDataSet* ds, const char* name) {
    TField* f = ds && ds->Active() && !ds->IsEmpty() ? ds->FindField(QLatin1String(name)) : nullptr;
    return f && !f->IsNull() ? f->AsVariant() : QVariant();
}

// A page dataset has its statement once its page is built.
bool hasStatement(const TDataSet* ds) {
    auto* q = dynamic_cast<const TZQuery*>(ds);
    return q && !q->SQL().Text().trimmed().isEmpty();
}

void openIfClosed(TDataSet* ds) {
    if (ds && !ds->Active() && hasStatement(ds)) ds->Open();
}

const char* const kPrevIndex = "PreviousTabIndex";

}  // namespace

// ---- wiring -------------------------------------------------------------------------------

void TMainHandlers::wirePageControl(TPageControl* pc, void (TMainHandlers::*change)(QObject*)) {
    pc->setProperty(kPrevIndex, pc->currentIndex());
    connect(pc, &QTabWidget::currentChanged, this, [this, pc, change](int index) { onPageChanged(pc, index, change); });
}

void TMainHandlers::onPageChanged(TPageControl* pc, int index, void (TMainHandlers::*change)(QObject*)) {
    const int previous = pc->property(kPrevIndex).isValid() ? pc->property(kPrevIndex).toInt() : -1;
    pc->setProperty(kPrevIndex, index);
    DispatchGuarded(pc, [&] {
        if (previous >= 0 && previous != index && RecordsPageHistory(pc->objectName())) {
            // the page control has changed already: the path left is built with its old index
            const QString left = CurrentPagePath(pc, previous);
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

int TMainHandlers::mainTag() const {
    auto* pg = FindComponentAs<TPageControl>(form_, QStringLiteral("pgMain"));
    return pg ? Tag(pg) : 0;
}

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

void TMainHandlers::pgMainChanging(QObject* sender, bool& allowChange) {
    TraceScope trace(QStringLiteral("pgMainChanging"));
    (void)sender;
    allowChange = true;
    history_.Record(CurrentPagePath(), mainTag());
}

void TMainHandlers::pgChange(QObject* sender) {
    auto* pc = qobject_cast<TPageControl*>(sender);
    if (!pc) return;
    if (QWidget* sheet = pc->currentWidget(); sheet && sheet->isVisible()) sheet->setFocus(Qt::OtherFocusReason);
}

// ---- main pages ---------------------------------------------------------------------------

void TMainHandlers::pgMainChange(QObject* /*sender*/) {
    auto* pgMain = FindComponentAs<TPageControl>(form_, QStringLiteral("pgMain"));
    if (!pgMain) return;
    TTabSheet* page = pgMain->ActivePage();
    pgMain->setProperty("HelpContext", MainPageHelpContext(pgMain->currentIndex()));
    pgMain->setProperty("HelpKeyword", page ? page->property("HelpKeyword") : QVariant());
    if (!DBConnected() || !page) return;
    TraceScope trace(QStringLiteral("pgMainChange"));
    const QString name = page->objectName();
    if (name == QLatin1String("tabBauteil")) {
        auto* pgB = FindComponentAs<TPageControl>(form_, QStringLiteral("pgBauteil"));
        const QString sub = pgB && pgB->ActivePage() ? pgB->ActivePage()->objectName() : QString();
        if (sub == QLatin1String("tabBBestell") || sub == QLatin1String("tabBProjekt")) Call(QStringLiteral("pgBauteilChange"), pgB);
    } else if (name == QLatin1String("tabSuche")) {
        TraceRename(QStringLiteral("pgMainChange1"));
        auto* ed = FindComponentAs<QLineEdit>(form_, QStringLiteral("edSuch"));
        FocusLater(QStringLiteral("edSuch"));
        ApplyStarRule(ed);
    } else if (name == QLatin1String("tabBestell")) {
        TraceRename(QStringLiteral("pgMainChange2"));
        orderSteps();
    } else if (name == QLatin1String("tabProjekt")) {
        TraceRename(QStringLiteral("pgMainChange3"));
        projectSteps();
    } else if (name == QLatin1String("tabAdr")) {
        TraceRename(QStringLiteral("pgMainChange4"));
        TDataSet* adr = Dataset(QStringLiteral("qAdr"));
        if (adr && adr->Active()) {
            if (fieldValue(adr, "ID") != form_->property("dsAdrDataChangeLastID")) Call(QStringLiteral("dsAdrDataChange"));
        } else {
            openIfClosed(adr);
        }
        auto* p1 = qobject_cast<QWidget*>(Component(QStringLiteral("panAdrBBauteil")));
        auto* p2 = qobject_cast<QWidget*>(Component(QStringLiteral("panAdrBBestellung")));
        if (p1 && p2 && p1->isVisible() && p2->isVisible()) {
            p1->setProperty("Align", QStringLiteral("alClient"));
            p2->setProperty("Align", QStringLiteral("alClient"));
            p2->hide();
        }
    } else if (name == QLatin1String("tabKiste") || name == QLatin1String("tabCase")) {
        const bool kiste = name == QLatin1String("tabKiste");
        TraceRename(kiste ? QStringLiteral("pgMainChange5") : QStringLiteral("pgMainChange6"));
        TDataSet* list = Dataset(kiste ? QStringLiteral("qKiste") : QStringLiteral("qGehause"));
        if (kiste) {
            if (list && list->Active()) {
                if (fieldValue(list, "ID") != form_->property("dsKisteDataChangeLastID"))
                    Call(QStringLiteral("dsKisteDataChange"));
            } else {
                openIfClosed(list);
            }
        } else if (!list || !list->Active()) {
            Call(QStringLiteral("DoOpenGehause"));
        }
        TDataSet* contents = Dataset(kiste ? QStringLiteral("qKisteB") : QStringLiteral("qGehauseB"));
        if (contents && contents->Active()) {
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
    Call(QStringLiteral("FormNeuberechnung"));
}

void TMainHandlers::copyPartCombos(const QStringList& combos, bool force) {
    TLookupDat* parts = GetLookupList(QStringLiteral("bauteil"), QStringLiteral("ID"), QStringLiteral("Bezeichnung"), true);
    auto* first = combos.isEmpty() ? nullptr : FindComponentAs<QComboBox>(form_, combos.first());
    if (!parts || (!parts->Changed && !force && (!first || first->count() == parts->List.Count()))) return;
    for (const QString& n : combos) {
        auto* cbo = FindComponentAs<QComboBox>(form_, n);
        if (!cbo) continue;
        const QSignalBlocker block(cbo);
        cbo->clear();
        for (int i = 0; i < parts->List.Count(); ++i) cbo->addItem(parts->List[i], parts->List.Objects(i));
    }
}

void TMainHandlers::orderSteps() {
    TDataSet* bestell = Dataset(QStringLiteral("qBestell"));
    if (!HasHandler(form_, QStringLiteral("spBestelltFilterSQLClick")) && !hasStatement(bestell)) return;
    if (!bestell || !bestell->Active()) Call(QStringLiteral("spBestelltFilterSQLClick"));
    {
        auto* b = FindComponentAs<QComboBox>(form_, QStringLiteral("cboBestellBauteil"));
        auto* a1 = FindComponentAs<QComboBox>(form_, QStringLiteral("cboBestellAdr1"));
        auto* a2 = FindComponentAs<QComboBox>(form_, QStringLiteral("cboBestellAdr2"));
        const QSignalBlocker bb(b), ba1(a1), ba2(a2);
        copyPartCombos({QStringLiteral("cboBestellBauteil")}, false);
        SelectComboById(form_, QStringLiteral("cboBestellBauteil"), QStringLiteral("qBestell"), QStringLiteral("Bauteil_ID"), true);
        RefreshDisplay(QStringLiteral("dsBestellDataChange"), true);
    }
    TLookupDat* projects = GetLookupList(QStringLiteral("projekt"), QStringLiteral("ID"), QStringLiteral("Bezeichnung"),
                                         QStringLiteral("ID_ID_Version IS NULL"), false);
    auto* p = FindComponentAs<QComboBox>(form_, QStringLiteral("cboBestellProjekt"));
    if (projects && projects->Changed && p) {
        const QSignalBlocker block(p);
        p->clear();
        for (int i = 0; i < projects->List.Count(); ++i) p->addItem(projects->List[i], projects->List.Objects(i));
    }
    SelectComboById(form_, QStringLiteral("cboBestellProjekt"), QStringLiteral("qBestell"), QStringLiteral("Projekt_ID"), true);
}

void TMainHandlers::projectSteps() {
    TDataSet* projekt = Dataset(QStringLiteral("qProjekt"));
    if (!HasHandler(form_, QStringLiteral("qProjektDoOpen")) && !hasStatement(projekt)) return;
    TraceRename(QStringLiteral("pgMainChange32"));
    if (!projekt || !projekt->Active()) Call(QStringLiteral("qProjektDoOpen"));
    static const QStringList kCombos = {
        QStringLiteral("cboProjektBauteil"), QStringLiteral("cboPPosBauteil"),   QStringLiteral("cboPKPBauteil"),
        QStringLiteral("cboPVersBauteil"),   QStringLiteral("cboPPDokuBauteil"), QStringLiteral("cboPGeraetBauteil"),
        QStringLiteral("cboPGPosBauteil"),   QStringLiteral("cboPGKPBauteil"),   QStringLiteral("cboPGVersBauteil"),
        QStringLiteral("cboPGDokuBauteil"),  QStringLiteral("cboPEBauteil")};
    // every part combo stays quiet until its handler is attached again below
    std::vector<std::unique_ptr<QSignalBlocker>> blocks;
    for (const QString& n : kCombos)
        if (auto* c = FindComponentAs<QComboBox>(form_, n)) blocks.push_back(std::make_unique<QSignalBlocker>(c));
    TraceRename(QStringLiteral("pgMainChange33"));
    copyPartCombos(kCombos, false);
    const std::pair<const char*, const char*> positions[] = {
        {"cboProjektBauteil", "qProjekt"}, {"cboPPosBauteil", "qPPos"},   {"cboPKPBauteil", "qPKostPos"},
        {"cboPVersBauteil", "qPVers"},     {"cboPPDokuBauteil", "qPDoku"}};
    for (const auto& [c, d] : positions)
        SelectComboById(form_, QLatin1String(c), QLatin1String(d), QStringLiteral("Bauteil_ID"), false);
    TraceRename(QStringLiteral("pgMainChange35"));
    TDataSet* geraet = Dataset(QStringLiteral("qPGeraet"));
    if (!geraet || !geraet->Active()) Call(QStringLiteral("qPGeraetDoOpen"));
    const std::pair<const char*, const char*> devicePositions[] = {
        {"cboPGeraetBauteil", "qPGeraet"}, {"cboPGPosBauteil", "qPGPos"}, {"cboPGKPBauteil", "qPGKostPos"},
        {"cboPGVersBauteil", "qPGVers"},   {"cboPGDokuBauteil", "qPGDoku"}, {"cboPEBauteil", "qPEinzel"}};
    for (const auto& [c, d] : devicePositions)
        SelectComboById(form_, QLatin1String(c), QLatin1String(d), QStringLiteral("Bauteil_ID"), false);
    TraceRename(QStringLiteral("pgMainChange36"));
    Call(QStringLiteral("RefreshAdr"));
    TraceRename(QStringLiteral("pgMainChange37"));
    RefreshDisplay(QStringLiteral("dsPPosDataChange"), true);
    RefreshDisplay(QStringLiteral("dsPKostDataChange"), false);
    RefreshDisplay(QStringLiteral("dsPKostPosDataChange"), true);
    RefreshDisplay(QStringLiteral("dsPVersDataChange"), true);
    RefreshDisplay(QStringLiteral("dsPDokuDataChange"), true);
    TraceRename(QStringLiteral("pgMainChange38"));
    RefreshDisplay(QStringLiteral("dsPGPosDataChange"), true);
    RefreshDisplay(QStringLiteral("dsPGKostDataChange"), false);
    RefreshDisplay(QStringLiteral("dsPGKostPosDataChange"), true);
    RefreshDisplay(QStringLiteral("dsPGVersDataChange"), true);
    RefreshDisplay(QStringLiteral("dsPGDokuDataChange"), true);
    TraceRename(QStringLiteral("pgMainChange39"));
    TDataSet* einzel = Dataset(QStringLiteral("qPEinzel"));
    if (einzel && einzel->Active()) Call(QStringLiteral("dsPEinzelDataChange"));
    else Call(QStringLiteral("DoOpenPEinzel"));
    blocks.clear();  // the combos' change handlers are attached again
}

}  // namespace vorak
