// Page switching of the main window: the history of pages left, the help context, and
// bringing the visible page up to date while the database is connected.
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
#include "extras/forms/dbtree.h"
#include "foundation/uErrMessages.h"
#include "foundation/uLookup.h"
#include "projects/data/projektrecords.h"
#include "ui/components.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

bool editing(const TDataSet* ds) {
    return ds && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert);
}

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

namespace {

void applyStarRule(QLineEdit* edit) {
    if (!edit) return;
    const SearchFieldSelection s = StarSearchSelection(edit->text());
    if (edit->text() != s.text) edit->setText(s.text);
    edit->setSelection(s.selStart, s.selLength);
    if (s.selLength == 0) edit->setCursorPosition(s.selStart);
}

}  // namespace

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
        if (sub == QLatin1String("tabBBestell") || sub == QLatin1String("tabBProjekt")) pgBauteilChange(pgB);
    } else if (name == QLatin1String("tabSuche")) {
        TraceRename(QStringLiteral("pgMainChange1"));
        auto* ed = FindComponentAs<QLineEdit>(form_, QStringLiteral("edSuch"));
        FocusLater(QStringLiteral("edSuch"));
        applyStarRule(ed);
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
        pgExtraChange(Component(QStringLiteral("pgExtra")));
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

// ---- parts sub-pages ----------------------------------------------------------------------

bool TMainHandlers::variantsStale() const {
    TDataSet* vari = Dataset(QStringLiteral("qBVari"));
    TDataSet* part = Dataset(QStringLiteral("qBauteil"));
    return !vari || !vari->Active() || fieldValue(vari, "Bauteil_ID") != fieldValue(part, "ID");
}

void TMainHandlers::refreshPart() {
    Call(QStringLiteral("qBauteilAfterScroll"), nullptr);
    Call(QStringLiteral("dsBauteilDataChange"));
}

void TMainHandlers::pgBauteilChange(QObject* sender) {
    if (!DBConnected()) return;
    TraceScope trace(QStringLiteral("pgBauteilChange"));
    auto* pgB = FindComponentAs<TPageControl>(form_, QStringLiteral("pgBauteil"));
    const QString sub = pgB && pgB->ActivePage() ? pgB->ActivePage()->objectName() : QString();
    TDataSet* part = Dataset(QStringLiteral("qBauteil"));
    auto* vari = dynamic_cast<TZQuery*>(Dataset(QStringLiteral("qBVari")));
    if (sub != QLatin1String("tabBBauteil") && part && part->Active()) {
        if (variantsStale() && vari && vari->FindParam(QStringLiteral("BauteilID"))) {
            vari->Close();
            vari->ParamByName(QStringLiteral("BauteilID"))->SetValue(fieldValue(part, "ID"));
            vari->Open();
            if (fieldValue(vari, "Bauteil_ID") != fieldValue(part, "ID")) refreshPart();
        }
        if (fieldValue(part, "ID") != form_->property("dsBauteilDataChangeLastID"))
            Call(QStringLiteral("dsBauteilDataChange"));
    }
    pgChange(sender);
    const bool ro = ReadOnlyMode();
    const QVariant variant = fieldValue(vari, "ID");
    auto refreshIfStale = [this] {
        if (variantsStale()) refreshPart();
    };
    if (sub == QLatin1String("tabBLief")) {
        refreshIfStale();
        Call(QStringLiteral("FillslLagerCase"));
        Call(QStringLiteral("dsBAdrDataChange"));
        FocusLater(ro ? QStringLiteral("dbedLiefBestNr") : QStringLiteral("cboAdr"));
    } else if (sub == QLatin1String("tabBGehause")) {
        FocusLater(ro ? QStringLiteral("dbedBautVarBez") : QStringLiteral("cboCase"));
        Call(QStringLiteral("qLagerBVarSetVID"));
        if (vari && vari->Active()) {
            if (!vari->IsEmpty() && StockChanged) {
                const QVariant keep = variant;
                vari->Close();
                vari->Open();
                if (fieldValue(vari, "ID") != keep) vari->Locate(QStringLiteral("ID"), keep);
            }
            StockChanged = false;
        }
    } else if (sub == QLatin1String("tabBBestell")) {
        PreselectBBestell = variant;
        refreshIfStale();
        Call(QStringLiteral("FillslLagerCase"));
        Call(QStringLiteral("DoOpenBBestell"));
    } else if (sub == QLatin1String("tabBKiste")) {
        Call(QStringLiteral("FillslLagerCase"));
        TDataSet* projekt = Dataset(QStringLiteral("qProjekt"));
        if (!projekt || !projekt->Active())
            Fillcbo(QStringLiteral("projekt"), FindComponentAs<QComboBox>(form_, QStringLiteral("cboBestellProjekt")),
                    QStringLiteral("ID_ID_Version IS NULL"));
        Call(QStringLiteral("FormNeuberechnung"));
    } else if (sub == QLatin1String("tabBProjekt")) {
        PreselectBProjekt = variant;
        refreshIfStale();
        TDataSet* projekt = Dataset(QStringLiteral("qProjekt"));
        if (!projekt || !projekt->Active())
            Fillcbo(QStringLiteral("projekt"), FindComponentAs<QComboBox>(form_, QStringLiteral("cboBestellProjekt")),
                    QStringLiteral("ID_ID_Version IS NULL"));
        Call(QStringLiteral("FillslLagerCase"));
        Call(QStringLiteral("DoOpenBProjekt"));
    } else if (sub == QLatin1String("tabBBeweg")) {
        PreselectBBewegung = variant;
        refreshIfStale();
        Call(QStringLiteral("FillslLagerCase"));
        Call(QStringLiteral("DoOpenBBewegung"));
    }
    Call(QStringLiteral("FormNeuberechnung"));
    // leaving the boxes sub-page books a pending quantity edit through the stock check
    if (sub != QLatin1String("tabBKiste") && editing(Dataset(QStringLiteral("qBKiste"))))
        Call(QStringLiteral("qBKisteBeforePost"), nullptr);
}

// ---- project and extras sub-pages ---------------------------------------------------------

void TMainHandlers::pgProjektChange(QObject* sender) {
    if (!DBConnected()) return;
    TraceScope trace(QStringLiteral("pgProjektChange"));
    Call(QStringLiteral("dsProjektDataChange"), nullptr);
    pgChange(sender);
    auto* pg = FindComponentAs<TPageControl>(form_, QStringLiteral("pgProjekt"));
    const QString sub = pg && pg->ActivePage() ? pg->ActivePage()->objectName() : QString();
    const QVariant projektId = qlonglong(ProjektBaseId(Dataset(QStringLiteral("qProjekt"))));  // GetProjektID
    if (sub == QLatin1String("tabPHistorie")) {
        TDataSet* h = Dataset(QStringLiteral("qHist1"));
        if (!h || !h->Active()) Call(QStringLiteral("DoOpenHist1"));
    } else if (sub == QLatin1String("tabPBestell")) {
        Call(QStringLiteral("DoOpenPBestell"));
    } else if (sub == QLatin1String("tabPKost")) {
        TDataSet* k = Dataset(QStringLiteral("qPKost"));
        if (!k || !k->Active()) {
            Call(QStringLiteral("DoOpenKosten"));
        } else if (!k->IsEmpty() && fieldValue(k, "Projekt_ID") != projektId) {
            k->Close();
            Call(QStringLiteral("DoOpenKosten"));
        }
    }
    TDataSet* pos = Dataset(QStringLiteral("qPPos"));
    if (!pos || !pos->Active() || fieldValue(pos, "Projekt_ID") != projektId) Call(QStringLiteral("qPPosDoOpen"));
    Call(QStringLiteral("FormNeuberechnung"));
}

void TMainHandlers::pgExtraChange(QObject* sender) {
    if (!DBConnected()) {
        Call(QStringLiteral("FormNeuberechnung"));
        return;
    }
    TraceScope trace(QStringLiteral("pgExtraChange"));
    pgChange(sender);
    auto* pg = FindComponentAs<TPageControl>(form_, QStringLiteral("pgExtra"));
    const QString sub = pg && pg->ActivePage() ? pg->ActivePage()->objectName() : QString();
    if (sub == QLatin1String("tabExtraWissen")) {
        openIfClosed(Dataset(QStringLiteral("qWissen")));
    } else if (sub == QLatin1String("tabExtraHistorie")) {
        Call(QStringLiteral("ClearKostNameCache"));
        Fillcbo(QStringLiteral("projekt"), FindComponentAs<QComboBox>(form_, QStringLiteral("cboProjekt")),
                QStringLiteral("ID_ID_Version IS NULL"));
        Fillcbo(QStringLiteral("projekteinzel"), FindComponentAs<QComboBox>(form_, QStringLiteral("cboProjektEinzel")),
                QString());
        TDataSet* hist = Dataset(QStringLiteral("qHist"));
        if (!hist || !hist->Active()) {
            TDataSet* projekt = Dataset(QStringLiteral("qProjekt"));
            if (!projekt || !projekt->Active()) Call(QStringLiteral("qProjektDoOpen"));
            openIfClosed(hist);
        }
        Call(QStringLiteral("RefreshAdr"));
    } else if (sub == QLatin1String("tabExtraInfo")) {
        Call(QStringLiteral("CalcInfoStatistik"));
    } else if (sub == QLatin1String("tabExtraMP3")) {
        Call(QStringLiteral("CheckMP3"));
    } else if (sub == QLatin1String("tabExtraTermin")) {
        TraceRename(QStringLiteral("pgExtraChange1"));
        FocusLater(QStringLiteral("edTerminSuch"));
        applyStarRule(FindComponentAs<QLineEdit>(form_, QStringLiteral("edTerminSuch")));
        Call(QStringLiteral("edTerminSuchChange"));
    } else if (sub == QLatin1String("tabExtraDatabase")) {
        TraceRename(QStringLiteral("pgExtraChange2"));
        BuildDatabaseTreeOnce(FindComponentAs<QTreeWidget>(form_, QStringLiteral("tvDatenbank")), form_, Conn(), DBType());
    }
    Call(QStringLiteral("FormNeuberechnung"));
}

}  // namespace vorak
