/*
 * Turns a snapshot of the current project or device record into plain decision structs; no widget
 * is read or switched here. projektStateNames supplies the control and routine names of the kind,
 * while DecideProjektEnable, ProjektDeleteEnabled and DecideProjektDataChange say what those
 * controls may do and which dependent lists have to be reopened. DeadlineColor serves both the
 * data change and the grid cells, so edit and grid agree. Apart from constant tables nothing is
 * remembered between calls: the caller has to pass in what was last opened or filled.
 */
#include "projects/data/projektstate.h"

#include <algorithm>

#include "projects/data/versions.h"
#include "ui/gridlayout.h"

namespace vorak {

// Both tables are function-local statics, built on the first call and handed out by reference, so
// callers may keep the reference. A kind other than Project gets the device table.
const ProjektStateNames& projektStateNames(RecordKind kind) {
    // The initialisers are matched to the struct's members by position. A name added, dropped or
    // swapped here without the same change in the struct and the device table shifts later names
    // to the wrong control, often without a compile error because so many neighbours are const
    // char*.
    static const ProjektStateNames project{
        {"spHandbuch2", "spProjektBauteil", "spProjIntervall", "spProjAuftragFct"},
        {"dbedProjBez", "dbedHandbuch2"},
        "DBMemoProjekt",
        {"cboPAdr", "cboProjektBauteil"},
        "cboProjektBauteil",
        "cboProjektCase",
        "cboPAdr",
        "cboProjektCase",
        "dbedProjAuftrag",
        "spPPBauteil",
        {"spHandbuch8"},
        "dsPPos",
        {"Bezeichnung", "Menge", "Symbol", "Wert", "Gehause", "SNr", "Handbuch", "PosX", "PosY", "PosR", "Bemerkung"},
        {"lbPPosSMD", "lbPPosTop"},
        {"cboPPosBauteil", "cboPPosVariante"},
        "cboPPosCase",
        {"BildProjekt", "BildProjektPos"},
        "spProjektBuch",
        {"spProjMengeTest", "spProjMengePruefe"},
        "spProjektInfoEtikett",
        "spHandbuch2Exec",
        "spGotoAdrP",
        "spGotoBauteil2",
        "spGotoBauteilLG2",
        {"spProjWartung", "spProjTermin"},
        "dbedProjTerm",
        "spProjektS",
        "spFilterGehVariante",
        "tabPBestell",
        "qPBestell",
        "DoOpenPBestell",
        "dsProjektDataChange",
        "SetspPDeleteEnable",
        "spProjektCalc",
        "spProjAuftragFct",
        "spProjIntervall",
        "spProjTermin",
        "spProjWartung",
        "spProjektBauteil",
        "spProjektDet",
        "panProjekt",
        "panProjektDet",
        "panProjektDetBaut",
        {{"qPVers", "qPVersDoOpen"}, {"qPPos", "qPPosDoOpen"}, {"qHist1", "DoOpenHist1"}, {"qPDoku", "DoOpenPDoku"},
         {"qPKost", "DoOpenKosten"}}};
    // Devices differ in more than names: the lists of position checks and stock checks are empty,
    // the info label is nullptr and needs a test before use, the combo marked for a missing
    // variant is the part combo instead of the case combo, and qPEinzel follows as a sixth
    // dependent list.
    static const ProjektStateNames device{
        {"spHandbuch13", "spPGeraetBauteil", "spPGeraetIntervall", "spPGeraetAuftragFct"},
        {"dbedPGeraetBez", "dbedHandbuch13"},
        "DBMemoPGeraet",
        {"cboPGAdr", "cboPGeraetBauteil"},
        "cboPGeraetBauteil",
        "cboPGeraetCase",
        "cboPGAdr",
        "cboPGeraetBauteil",
        "dbedPGeraetAuftrag",
        "spPGPBauteil",
        {"spPGPStatus", "spHandbuch16"},
        "dsPGPos",
        {"Bezeichnung", "Menge", "Gehause", "SNr", "Wert", "Handbuch", "Bemerkung"},
        {},
        {"cboPGPosBauteil", "cboPGPosVariante"},
        "cboPGPosCase",
        {"BildPGeraet", "BildPGeraetPos"},
        "spPGeraetBuch",
        {},
        nullptr,
        "spHandbuch13Exec",
        "spGotoAdrPG",
        "spGotoBauteil4",
        "spGotoBauteilLG4",
        {"spPGeraetWartung", "spPGeraetTermin"},
        "dbedPGeraetTerm",
        "spPGeratS",
        "spPGFilterGehVariante",
        "tabPGBestell",
        "qPGBestell",
        "DoOpenPGBestell",
        "dsPGeraetDataChange",
        "SetspPGDeleteEnable",
        "spPGeraetCalc",
        "spPGeraetAuftragFct",
        "spPGeraetIntervall",
        "spPGeraetTermin",
        "spPGeraetWartung",
        "spPGeraetBauteil",
        "spPGeraetDet",
        "panGeraet",
        "panPGeraetDet",
        "panPGeraetDetBaut",
        {{"qPGVers", "qPGVersDoOpen"}, {"qPGPos", "qPGPosDoOpen"}, {"qHist2", "DoOpenHist2"}, {"qPGDoku", "DoOpenPGDoku"},
         {"qPGKost", "DoOpenPGKosten"}, {"qPEinzel", "DoOpenPEinzel"}}};
    return kind == RecordKind::Project ? project : device;
}

const QStringList& ProjektLockRecordFields() {
    static const QStringList l = {"VersionTyp",         "Adr_ID",    "Info",     "OptA",         "OptB",        "OptC",
                                  "SNr",                "Variante",  "VPreis",   "BauteilVariante_ID", "Bauteil_ID",
                                  "Kiste_ID",           "Beschreibung", "Bezeichnung", "Handbuch", "ID_ID", "Kennz"};
    return l;
}

const QStringList& ProjektLockPositionFields() {
    static const QStringList l = {"Art",      "ArtikelNr", "Druck",  "Handbuch", "Info",  "PosR",       "PosZ",
                                  "Rabatt",   "SNr",       "Bemerkung", "Barcode", "BauteilVariante_ID",
                                  "BauteilVariante", "Bauteil_ID", "Bauteil", "Bezeichnung", "Gehause", "Kennz",
                                  "Menge",    "PosX",      "PosY",   "SMD",      "Symbol", "Top",       "Verwandt",
                                  "Variante", "Wert"};
    return l;
}

QStringList BuildLockList(const QStringList& candidates, const std::function<std::optional<bool>(const QString&)>& readOnly) {
    QStringList out;
    for (const QString& n : candidates) {
        const std::optional<bool> ro = readOnly(n);
        // An unknown field (nullopt) and a read-only one (true) are both dropped; an explicit
        // false is needed to pass. If SNr, Info and OptA answer false, nullopt and true, the
        // result is just SNr.
        if (ro && !*ro) out << n;
    }
    return out;
}

ProjektEnable DecideProjektEnable(const ProjektEnableInput& in) {
    ProjektEnable e;
    const bool project = in.kind == RecordKind::Project;
    // a device being inserted while a version row was shown stays locked
    e.editable = in.row.versionId == 0 || (project && in.row.inserting);
    e.locked = !e.editable;
    // The buttons need an existing row as well, whereas usable below leaves that out, so edits and
    // combos can be usable while the list is empty.
    e.recordButtons = e.editable && !in.readOnlyMode && in.row.open && !in.row.empty;
    e.usable = e.editable && !in.readOnlyMode;
    e.recordCombos = e.usable;
    e.caseCombo = e.usable && in.row.bauteilId >= 1;
    // Follows the mode alone, not editable: the order number stays writable on a row that carries
    // a version mark.
    e.orderReadOnly = in.readOnlyMode;
    e.posPartChoice = e.usable && !in.positionsEmpty;
    e.posCombos = e.usable;
    // The version test looks redundant after usable but matters in one case: a project being
    // inserted with a version ID still set is usable, yet its position case combo stays off.
    e.posCaseCombo = e.usable && in.row.versionId == 0 && in.positionBauteilId >= 1;
    e.editColor = e.usable ? clDefault : clBtnFace;
    e.markedColor = e.usable && in.row.bauteilId >= 1 && in.row.varianteId == 0 ? kProjektMissingVariantColor : e.editColor;
    e.orderColor = in.readOnlyMode ? clBtnFace : clDefault;
    e.bookingOff = in.readOnlyMode;
    return e;
}

// A record for which no tree node was found (nullopt) counts as having no children.
bool ProjektDeleteEnabled(bool readOnlyMode, const ProjektRow& row, std::optional<bool> nodeHasChildren) {
    // the children test is made whatever the tree's selection: a record with sub-records
    // is never offered for deletion
    return !readOnlyMode && row.open && !row.empty && row.versionId == 0 && !nodeHasChildren.value_or(false);
}

std::optional<TColor> DeadlineColor(const QVariant& date, const QDate& today) {
    if (!date.isValid() || date.isNull()) return std::nullopt;
    const QDate d = date.toDate();
    // An invalid QDate sorts before real dates, so without this exit an unconvertible value would
    // be coloured as overdue.
    if (!d.isValid()) return std::nullopt;
    // With today at 10 May, 10 and 11 May give yellow, 9 May red and 12 May green.
    if (d == today || d == today.addDays(1)) return TColor(0xA0FFFF);
    if (d < today) return TColor(0xA0A0FF);
    return TColor(0xA0FFA0);
}

TColor DeadlineFontColor() { return FromQColor(SoftenColor(QColor(0, 0, 0))); }

TColor ProjektStatusColor(int status) {
    static const TColor colors[] = {clBtnFace, 0xA0FFA0, 0xA0FFFF, 0xFFA0A0, 0xA0A0FF, 0xFFC0FF, 0x82CAC9, 0x00B0FF};
    // The range test guards the index into the eight entries; -1 or 8 falls back to the button
    // face.
    return status >= 0 && status <= 7 ? colors[status] : clBtnFace;
}

TColor ProjektVersionStatusColor(int status) {
    for (const VersionStatusInfo& s : VersionStatuses())
        if (s.value == status) return TColor(s.color);
    return clBtnFace;
}

ProjektDataChange DecideProjektDataChange(const ProjektDataChangeInput& in, const QDate& today) {
    ProjektDataChange d;
    const ProjektRow& r = in.row;
    const bool rows = r.open && !r.empty;
    // An open quantity below 1, such as 0.5, does not count, and neither does a row still being
    // inserted.
    d.checks = rows && r.mengeOffen >= 1 && !r.inserting;
    d.book = d.checks && !in.readOnlyMode;
    d.infoLabel = rows && !r.info.isEmpty();
    d.manualExec = rows && !r.handbuch.isEmpty();
    d.gotoAddress = r.adrId >= 1;
    d.gotoPart = r.bauteilId >= 1;
    d.gotoVariant = r.varianteId >= 1;
    d.dateButtons = !in.readOnlyMode && rows;
    d.caseCombo = !in.readOnlyMode && r.bauteilId >= 1;
    d.techDataReadOnly = in.readOnlyMode || r.versionId != 0;
    // The input's defaults of -1 differ from the 0 of a row without part or variant, so the first
    // call asks for a refill even then.
    d.refillCase = r.bauteilId != in.caseBauteilId || r.varianteId != in.caseVarianteId;
    d.deadline = DeadlineColor(r.termin, today);
    if (r.status.isValid() && !r.status.isNull()) {
        const qint64 s = r.status.toLongLong();
        if (s >= 0 && s <= 7) d.statusButton = int(s);
    }
    // the record change: the dependent lists follow only another base record
    if (in.overviewShown) return d;
    // Index 1 is the positions list, so the caller must keep the order of dependentLists. If it
    // already shows this base record, the others are taken as following it too. A positions list
    // without a row has owner 0 and proves nothing; then openedId decides below.
    const DependentList* positions = in.lists.size() > 1 ? &in.lists[1] : nullptr;
    if (positions && positions->open && positions->owner == r.baseId) return d;
    if (r.baseId == in.openedId) return d;
    d.recordChange = true;
    d.versionShown = r.versionId;
    for (int i = 0; i < in.lists.size(); ++i) {
        // A list is reopened when it is closed or still belongs to another record. With base 7 and
        // open lists owned by 7, 3, 7 and 7, the second and third are queued, in list order.
        const DependentList& l = in.lists[i];
        // the history (third) was closed just before
        if (i == 2 || !l.open || l.owner != r.baseId) d.reopen << QLatin1String(l.routine);
    }
    // Orders are loaded just while their tab is shown; the tag keeps them from being reopened for
    // the same base record.
    d.reopenOrders = in.ordersTabShown && in.ordersTag != r.baseId;
    return d;
}

CellColors ProjektCellColors(const ProjektCellInput& in, const CellState& state) {
    if (state.selected || state.focused) return {clNavy, clWindow};
    // The branches using this return before GridDrawColor is reached, so they have to apply the
    // row highlight themselves.
    auto soft = [&state](TColor c) {
        return state.rowHighlight ? FromQColor(SoftenColor(ToQColor(c))) : c;
    };
    const QString& f = in.field;
    auto is = [&f](const char* n) { return f.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    const bool null = !in.value.isValid() || in.value.isNull();
    if (is("Beschreibung")) return {soft(in.rowHasId ? clBtnFace : clWindow), clDefault};
    if (is("Termin") || is("Wartung")) {
        const std::optional<TColor> c = DeadlineColor(in.value, in.today);
        return {soft(c.value_or(clWindow)), clDefault};
    }
    if (is("ProjektVersion_ID")) {
        if (in.listEmpty) return {clWindow, clDefault};
        // An uncached version status and a negative one both end in the button face instead of a
        // lookup.
        const TColor c = in.versionStatus && *in.versionStatus >= 0 ? ProjektVersionStatusColor(*in.versionStatus) : clBtnFace;
        return {soft(c), clDefault};
    }
    if (is("Status")) {
        if (null) return {soft(clWindow), clDefault};
        // Clamping to -1..8 before the cast keeps a 64-bit value from wrapping into the valid
        // range: 4294967297 would become 1 as an int, but is clamped to 8 and gets the button
        // face.
        return {soft(ProjektStatusColor(int(std::clamp<qint64>(in.value.toLongLong(), -1, 8)))), clDefault};
    }
    // Only fields without a colour rule of their own get here. Beschreibung is a lock candidate
    // too, but has already returned above with its own colour.
    if (in.locked) {
        if (in.rowVersionId != 0) return {soft(clBtnFace), clDefault};
        return GridDrawColor(clWindow, state, in.listEmpty, false, false, in.fieldIsBlob, false);
    }
    return GridDrawColor(clWindow, state, in.listEmpty, true, in.fieldReadOnly, in.fieldIsBlob, false);
}

ProjektDetailLayout DecideDetailToggle(const DetailToggleInput& in) {
    ProjektDetailLayout l;
    l.caption = in.down ? QStringLiteral("▲") : QStringLiteral("▼");
    l.partShown = in.down;
    // With top 30, first 100, second 80 and extra 21 the minimum is 231 when down and 151 when up.
    l.minimum = in.top + in.first + (in.down ? in.second : 0) + in.extra;
    l.outer = in.outer;
    // The change is relative to the current height, so a programmatic call must leave userClick
    // false or the panel would grow by the second panel again at each call. With second 80, a
    // click takes 300 to 380 and the next one back to 300.
    if (in.userClick) l.outer += in.down ? in.second : -in.second;
    return l;
}

ProjektDetailLayout DecideProjektDetail(const ProjektDetailInput& in) {
    // the project's own rule: the name edit's height in place of the 21 pixels
    return DecideDetailToggle({in.down, in.userClick, in.top, in.detail, in.part, in.outer, in.name});
}

}  // namespace vorak
