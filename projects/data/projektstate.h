#pragma once
// The project page's state rules without widgets: which controls of the project or device
// record are usable (the enabling routine), the delete button, the data-change decisions
// with the record change that reopens the dependent lists, the status and deadline colours
// and the cell colours of the project and device grids. The handlers that apply them are
// TProjektRecords' (projects/data/forms/projektstate_form.cpp).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "projects/data/RecordKind.h"
#include "ui/dbgridrules.h"

namespace vorak {

// Light red of a part without its variant ($C0C0FF).
inline constexpr TColor kProjektMissingVariantColor = 0xC0C0FF;

// The controls the rules switch, by kind.
struct ProjektStateNames {
    // enabling
    QStringList recordButtons;     // manual, part, interval, order-number functions
    QStringList readOnlyEdits;     // name and manual edits
    const char* memo;              // DBMemoProjekt / DBMemoPGeraet
    QStringList recordCombos;      // address and part combos
    const char* partCombo;         // cboProjektBauteil / cboPGeraetBauteil
    const char* caseCombo;         // cboProjektCase / cboPGeraetCase
    const char* adrCombo;          // cboPAdr / cboPGAdr
    const char* markedCombo;       // the combo in light red for a part without variant
    const char* orderEdit;         // dbedProjAuftrag / dbedPGeraetAuftrag
    const char* posPartButton;     // spPPBauteil / spPGPBauteil
    QStringList posFollowers;      // buttons that take its state
    const char* posDataSource;     // dsPPos / dsPGPos
    QStringList posFields;         // the position edits' fields (read-only unless usable)
    QStringList posChecks;         // lbPPosSMD, lbPPosTop (none for devices)
    QStringList posCombos;         // part and variant-name combos of the position
    const char* posCaseCombo;      // cboPPosCase / cboPGPosCase
    const char* recordStrips[2];   // BildProjekt, BildProjektPos
    // data change
    const char* bookButton;        // spProjektBuch / spPGeraetBuch
    QStringList bookFollowers;     // spProjMengeTest, spProjMengePruefe (none for devices)
    const char* infoLabel;         // spProjektInfoEtikett (none for devices)
    const char* manualExec;        // spHandbuch2Exec / spHandbuch13Exec
    const char* gotoAddress;       // spGotoAdrP / spGotoAdrPG
    const char* gotoPart;          // spGotoBauteil2 / spGotoBauteil4
    const char* gotoVariant;       // spGotoBauteilLG2 / spGotoBauteilLG4
    QStringList dateButtons;       // maintenance and deadline
    const char* deadlineEdit;      // dbedProjTerm / dbedPGeraetTerm
    const char* statusPrefix;      // spProjektS / spPGeratS
    const char* variantFilter;     // spFilterGehVariante / spPGFilterGehVariante
    const char* ordersTab;         // tabPBestell / tabPGBestell
    const char* ordersList;        // qPBestell / qPGBestell
    const char* ordersRoutine;     // DoOpenPBestell / DoOpenPGBestell
    const char* dataChangeRoutine; // dsProjektDataChange / dsPGeraetDataChange
    const char* deleteRoutine;     // SetspPDeleteEnable / SetspPGDeleteEnable
    const char* calcButton;        // spProjektCalc / spPGeraetCalc
    const char* orderFunctions;    // spProjAuftragFct / spPGeraetAuftragFct
    const char* intervalButton;    // spProjIntervall / spPGeraetIntervall
    const char* deadlineButton;    // spProjTermin / spPGeraetTermin
    const char* maintenanceButton; // spProjWartung / spPGeraetWartung
    const char* partButton;        // spProjektBauteil / spPGeraetBauteil
    const char* detailToggle;      // spProjektDet / spPGeraetDet
    const char* outerPanel;        // panProjekt / panGeraet
    const char* detailPanel;       // panProjektDet / panPGeraetDet
    const char* partPanel;         // panProjektDetBaut / panPGeraetDetBaut
    // the lists of the record change in their order: {dataset, open routine}
    QList<std::pair<const char*, const char*>> dependentLists;
};
const ProjektStateNames& projektStateNames(RecordKind kind);

// The lock list's candidates in their order, of the record list and of its positions.
const QStringList& ProjektLockRecordFields();
const QStringList& ProjektLockPositionFields();
// One half of the lock list: the candidates in order, without those the list has no field
// for and those read-only by definition (readOnly: nullopt = no such field).
QStringList BuildLockList(const QStringList& candidates, const std::function<std::optional<bool>(const QString&)>& readOnly);

// The current record as the rules see it.
struct ProjektRow {
    bool open = false;
    bool empty = true;      // no row (an inserted row counts as one)
    bool inserting = false;
    qint64 versionId = 0;   // ProjektVersion_ID (NULL as 0)
    qint64 baseId = 0;
    qint64 bauteilId = 0, varianteId = 0, adrId = 0, fotoId = 0;
    double mengeOffen = 0;
    QString info, handbuch;
    QVariant status, termin;
};

// qProjektEnable / qPGeraetEnable.
struct ProjektEnableInput {
    RecordKind kind = RecordKind::Project;
    ProjektRow row;
    bool readOnlyMode = false;
    bool positionsEmpty = true;
    qint64 positionBauteilId = 0;
};
struct ProjektEnable {
    bool editable = false, locked = true, usable = false;
    bool recordButtons = false;    // step 3
    bool recordCombos = false;     // address and part combos
    bool caseCombo = false;
    bool orderReadOnly = true;
    bool posPartChoice = false;    // and its followers
    bool posCombos = false;
    bool posCaseCombo = false;
    bool bookingOff = false;       // read-only mode: the booking button is off whatever the row
    TColor editColor = clBtnFace;  // the edits, memos and combos of the record and positions
    TColor markedColor = clBtnFace;
    TColor orderColor = clBtnFace;
};
ProjektEnable DecideProjektEnable(const ProjektEnableInput& in);

// SetspPDeleteEnable / SetspPGDeleteEnable. nodeHasChildren: whether the tree node that
// carries the base ID has children, nullopt when no node carries it.
bool ProjektDeleteEnabled(bool readOnlyMode, const ProjektRow& row, std::optional<bool> nodeHasChildren);

// The deadline colour of a date: nullopt for NULL; today or tomorrow light yellow, before
// today light red, later light green.
std::optional<TColor> DeadlineColor(const QVariant& date, const QDate& today);
// The font on a deadline colour: softened black.
TColor DeadlineFontColor();

// The status colours of projects and devices (0..7; 0 the default button colour) and of
// versions (0..5). Other values: the button face.
TColor ProjektStatusColor(int status);
TColor ProjektVersionStatusColor(int status);

// A dependent list of the record change: open, and the Projekt_ID of its current row (0
// when it has none).
struct DependentList {
    const char* routine;
    bool open = false;
    qint64 owner = 0;
};

// dsProjektDataChange / dsPGeraetDataChange.
struct ProjektDataChangeInput {
    RecordKind kind = RecordKind::Project;
    ProjektRow row;
    bool readOnlyMode = false;
    qint64 caseBauteilId = -1, caseVarianteId = -1;  // what the variant combo was filled for
    qint64 openedId = 0;                             // ProjektOpenedID / PGeraetOpenedID
    bool overviewShown = false;                      // tabPUebers / tabPGUebers
    bool ordersTabShown = false;                     // tabPBestell / tabPGBestell
    qint64 ordersTag = 0;                            // the base ID the orders were opened for
    // versions, positions, history, documents, estimates (and single devices) in that order
    QList<DependentList> lists;
};
struct ProjektDataChange {
    bool book = false;             // step 2: the booking button, off in read-only mode
    bool checks = false;           // its followers, the stock checks: they read only
    bool infoLabel = false, manualExec = false, gotoAddress = false, gotoPart = false, gotoVariant = false;
    bool dateButtons = false;      // step 4
    bool caseCombo = false;        // step 5
    bool techDataReadOnly = true;  // step 6
    bool refillCase = false;       // step 9
    std::optional<TColor> deadline;
    int statusButton = -1;         // step 11: 0..7, -1 none
    bool recordChange = false;     // step 13
    qint64 versionShown = 0;       // 13.3
    QStringList reopen;            // 13.5 in order
    bool reopenOrders = false;     // 13.6
};
ProjektDataChange DecideProjektDataChange(const ProjektDataChangeInput& in, const QDate& today);

// grdProjektDrawColumnCell for one cell of the project or device grid.
struct ProjektCellInput {
    QString field;
    QVariant value;
    bool listEmpty = false;
    bool rowHasId = true;          // the row's ID is not NULL
    qint64 rowVersionId = 0;       // the row's own ProjektVersion_ID
    bool locked = false;           // the field is on the kind's lock list
    bool fieldReadOnly = false;
    bool fieldIsBlob = false;
    std::optional<int> versionStatus;  // the cached status of the row's version, nullopt when not cached
    QDate today;
};
CellColors ProjektCellColors(const ProjektCellInput& in, const CellState& state);

struct ProjektDetailLayout {
    QString caption;
    bool partShown = false;
    int minimum = 0, outer = 0;
};

// A detail toggle of the project page: the second detail panel shown or hidden inside an
// outer panel that also holds a top bar and the first detail panel. The outer panel's
// minimum is top + first (+ second when down) + extra; it grows or shrinks by the second
// panel only on a user's click.
struct DetailToggleInput {
    bool down = false, userClick = false;
    int top = 0, first = 0, second = 0, outer = 0;
    int extra = 21;
};
ProjektDetailLayout DecideDetailToggle(const DetailToggleInput& in);

// spProjektDetClick: the heights of the top bar, the detail panel, the part panel and the
// name edit, the outer panel's height now; what the toggle shows and the outer panel's
// minimum and height afterwards (it grows or shrinks only on a user's click).
struct ProjektDetailInput {
    bool down = false, userClick = false;
    int top = 0, detail = 0, part = 0, name = 0, outer = 0;
};
ProjektDetailLayout DecideProjektDetail(const ProjektDetailInput& in);

}  // namespace vorak
