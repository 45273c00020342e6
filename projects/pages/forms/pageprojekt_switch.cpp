// The sub-page switch of the project page (pgProjektChange): the project's record shown, the
// history, orders or costs list of the shown sub-page opened and the positions following the
// project; and what the main page switch does when the page comes up (pgMainChangeProjekt).
#include <QComboBox>
#include <QSignalBlocker>
#include <memory>
#include <vector>

#include "database/dataset.h"
#include "foundation/uErrMessages.h"
#include "projects/data/projektrecords.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/pagechangehost.h"
#include "ui/forms/partcombos.h"
#include "ui/forms/recordbuttons.h"

namespace vorak {

namespace {

// A closed or empty dataset, a missing field and a null value all give an invalid QVariant, so
// callers can compare the result without checks of their own.
QVariant fieldValue(const TDataSet* ds, const char* name) {
    TField* f = ds && ds->Active() && !ds->IsEmpty() ? ds->FindField(QLatin1String(name)) : nullptr;
    return f && !f->IsNull() ? f->AsVariant() : QVariant();
}

// Gives null both when the component is missing and when it is not a dataset.
TDataSet* dataset(QObject* form, const QString& name) { return dynamic_cast<TDataSet*>(FindComponent(form, name)); }

}  // namespace

// Brings the project's data in line with the sub-page shown. The record display and the general
// page change come first, then the list of the sub-page, then the positions, and last the
// recalculation. Nothing happens without a database connection.
void TPageProjekt::pgProjektChange(QObject* sender) {
    if (!PageChange || !PageChange->DBConnected()) return;
    TraceScope trace(QStringLiteral("pgProjektChange"));
    QWidget* form = Owner();
    CallHandler(form, QStringLiteral("dsProjektDataChange"), nullptr);
    PageChange->pgChange(sender);
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgProjekt"));
    const QString sub = pg && pg->ActivePage() ? pg->ActivePage()->objectName() : QString();
    // The ID is wrapped in a QVariant so that it can be compared directly with what fieldValue
    // returns.
    const QVariant projektId = qlonglong(ProjektBaseId(dataset(form, QStringLiteral("qProjekt"))));  // GetProjektID
    if (sub == QLatin1String("tabPHistorie")) {
        // An open history is left as it is, while the orders list in the next branch is opened on
        // each change to its page.
        TDataSet* h = dataset(form, QStringLiteral("qHist1"));
        if (!h || !h->Active()) CallHandler(form, QStringLiteral("DoOpenHist1"), nullptr);
    } else if (sub == QLatin1String("tabPBestell")) {
        CallHandler(form, QStringLiteral("DoOpenPBestell"), nullptr);
    } else if (sub == QLatin1String("tabPKost")) {
        TDataSet* k = dataset(form, QStringLiteral("qPKost"));
        if (!k || !k->Active()) {
            // Costs that are already open are checked by the project of their current row. If that
            // row belongs to project 7 and project 9 is shown, the list is closed and opened
            // again.
            CallHandler(form, QStringLiteral("DoOpenKosten"), nullptr);
        } else if (!k->IsEmpty() && fieldValue(k, "Projekt_ID") != projektId) {
            k->Close();
            CallHandler(form, QStringLiteral("DoOpenKosten"), nullptr);
        }
    }
    TDataSet* pos = dataset(form, QStringLiteral("qPPos"));
    // Runs for every sub-page. An empty list gives no Projekt_ID to match the project, so it is
    // opened again as well.
    if (!pos || !pos->Active() || fieldValue(pos, "Projekt_ID") != projektId)
        CallHandler(form, QStringLiteral("qPPosDoOpen"), nullptr);
    // Comes last so that the calculation finds the positions that were just opened.
    CallHandler(form, QStringLiteral("FormNeuberechnung"), nullptr);
}

// The combos that pgMainChangeProjekt silences and fills. A combo added to one of its two
// selection tables belongs here too, otherwise its signals would not be blocked while its entry is
// selected. The list is built on the first call and shared afterwards.
const QStringList& TPageProjekt::PartComboNames() {
    static const QStringList kCombos = {
        QStringLiteral("cboProjektBauteil"), QStringLiteral("cboPPosBauteil"),   QStringLiteral("cboPKPBauteil"),
        QStringLiteral("cboPVersBauteil"),   QStringLiteral("cboPPDokuBauteil"), QStringLiteral("cboPGeraetBauteil"),
        QStringLiteral("cboPGPosBauteil"),   QStringLiteral("cboPGKPBauteil"),   QStringLiteral("cboPGVersBauteil"),
        QStringLiteral("cboPGDokuBauteil"),  QStringLiteral("cboPEBauteil")};
    return kCombos;
}

// Prepares the whole page in a fixed order: open the projects, silence and fill the part combos,
// select their entries, refresh the displays. The trace is renamed along the way, so it tells
// which stage was reached.
void TPageProjekt::pgMainChangeProjekt() {
    QWidget* form = Owner();
    TDataSet* projekt = dataset(form, QStringLiteral("qProjekt"));
    // With neither a routine to open the projects nor a statement in the query there is nothing to
    // show, and the page is left untouched.
    if (!HasHandler(form, QStringLiteral("qProjektDoOpen")) && !HasStatement(projekt)) return;
    TraceRename(QStringLiteral("pgMainChange32"));
    if (!projekt || !projekt->Active()) CallHandler(form, QStringLiteral("qProjektDoOpen"), nullptr);
    const QStringList& kCombos = PartComboNames();
    // every part combo stays quiet until its handler is attached again below
    std::vector<std::unique_ptr<QSignalBlocker>> blocks;
    // Filling and selecting would otherwise emit change signals, as if the user had picked a part.
    // Combos the form does not have are skipped.
    for (const QString& n : kCombos)
        if (auto* c = FindComponentAs<QComboBox>(form, n)) blocks.push_back(std::make_unique<QSignalBlocker>(c));
    TraceRename(QStringLiteral("pgMainChange33"));
    // The entries have to be in the combos before the loops below can select one by its ID.
    CopyPartCombos(form, kCombos, false);
    const std::pair<const char*, const char*> positions[] = {
        {"cboProjektBauteil", "qProjekt"}, {"cboPPosBauteil", "qPPos"},   {"cboPKPBauteil", "qPKostPos"},
        {"cboPVersBauteil", "qPVers"},     {"cboPPDokuBauteil", "qPDoku"}};
    // Each combo follows the part of its dataset's current row: with Bauteil_ID 42 in qPPos,
    // cboPPosBauteil goes to the entry for part 42.
    for (const auto& [c, d] : positions)
        SelectComboById(form, QLatin1String(c), QLatin1String(d), QStringLiteral("Bauteil_ID"), false);
    TraceRename(QStringLiteral("pgMainChange35"));
    TDataSet* geraet = dataset(form, QStringLiteral("qPGeraet"));
    // The devices are opened before the second group of combos, because cboPGeraetBauteil takes
    // its part from this query.
    if (!geraet || !geraet->Active()) CallHandler(form, QStringLiteral("qPGeraetDoOpen"), nullptr);
    const std::pair<const char*, const char*> devicePositions[] = {
        {"cboPGeraetBauteil", "qPGeraet"}, {"cboPGPosBauteil", "qPGPos"}, {"cboPGKPBauteil", "qPGKostPos"},
        {"cboPGVersBauteil", "qPGVers"},   {"cboPGDokuBauteil", "qPGDoku"}, {"cboPEBauteil", "qPEinzel"}};
    for (const auto& [c, d] : devicePositions)
        SelectComboById(form, QLatin1String(c), QLatin1String(d), QStringLiteral("Bauteil_ID"), false);
    TraceRename(QStringLiteral("pgMainChange36"));
    CallHandler(form, QStringLiteral("RefreshAdr"), nullptr);
    TraceRename(QStringLiteral("pgMainChange37"));
    // The display routines run while the combos are still silent, so a combo they change does not
    // start its own change routine.
    RefreshDisplay(form, QStringLiteral("dsPPosDataChange"), true);
    RefreshDisplay(form, QStringLiteral("dsPKostDataChange"), false);
    RefreshDisplay(form, QStringLiteral("dsPKostPosDataChange"), true);
    RefreshDisplay(form, QStringLiteral("dsPVersDataChange"), true);
    RefreshDisplay(form, QStringLiteral("dsPDokuDataChange"), true);
    TraceRename(QStringLiteral("pgMainChange38"));
    RefreshDisplay(form, QStringLiteral("dsPGPosDataChange"), true);
    RefreshDisplay(form, QStringLiteral("dsPGKostDataChange"), false);
    RefreshDisplay(form, QStringLiteral("dsPGKostPosDataChange"), true);
    RefreshDisplay(form, QStringLiteral("dsPGVersDataChange"), true);
    RefreshDisplay(form, QStringLiteral("dsPGDokuDataChange"), true);
    TraceRename(QStringLiteral("pgMainChange39"));
    TDataSet* einzel = dataset(form, QStringLiteral("qPEinzel"));
    // An open list only needs its display brought up to date; a closed one is opened instead.
    if (einzel && einzel->Active()) CallHandler(form, QStringLiteral("dsPEinzelDataChange"), nullptr);
    else CallHandler(form, QStringLiteral("DoOpenPEinzel"), nullptr);
    // Has to stay the last step. Should an earlier step throw, the vector's destructor lifts the
    // blocks as well.
    blocks.clear();  // the combos' change handlers are attached again
}

}  // namespace vorak
