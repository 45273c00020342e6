/*
 * Holds the tables that tie the part and variant combos of the project page to their lists, and
 * builds the SQL that goes with choosing a part or a variant. Both tables are filled on the first
 * call and handed out by const reference; the lookup walks the picker table and returns a pointer
 * into it. The VariantCopy value of a row selects the column list of the copy query. The arrow-key
 * rule is a pure function that is told whether the list is browsing. Nothing here touches a widget
 * or runs a query.
 */
#include "projects/pages/pickers.h"

namespace vorak {

const std::vector<PickerRow>& PickerRows() {
    // Project and device lists come in pairs with equal rules: qPPos and qPGPos both have
    // Positions and Position. The qPEinzel row stands alone, with its own VariantCopy and
    // remembersPart false.
    static const std::vector<PickerRow> rows = {
        {"cboProjektBauteil", "cboProjektCase", "qProjekt", "dsProjektDataChange", PartWrites::Nothing, VariantCopy::Nothing, true},
        {"cboPGeraetBauteil", "cboPGeraetCase", "qPGeraet", "dsPGeraetDataChange", PartWrites::Nothing, VariantCopy::Nothing, true},
        {"cboPPosBauteil", "cboPPosCase", "qPPos", "dsPPosDataChange", PartWrites::Positions, VariantCopy::Position, true},
        {"cboPGPosBauteil", "cboPGPosCase", "qPGPos", "dsPGPosDataChange", PartWrites::Positions, VariantCopy::Position, true},
        {"cboPKPBauteil", "cboPKPCase", "qPKostPos", "dsPKostPosDataChange", PartWrites::Name, VariantCopy::CostPosition, true},
        {"cboPGKPBauteil", "cboPGKPCase", "qPGKostPos", "dsPGKostPosDataChange", PartWrites::Name, VariantCopy::CostPosition, true},
        {"cboPVersBauteil", "cboPVersCase", "qPVers", "dsPVersDataChange", PartWrites::Name, VariantCopy::Version, true},
        {"cboPGVersBauteil", "cboPGVersCase", "qPGVers", "dsPGVersDataChange", PartWrites::Name, VariantCopy::Version, true},
        {"cboPPDokuBauteil", "cboPPDokuCase", "qPDoku", "dsPDokuDataChange", PartWrites::Nothing, VariantCopy::Nothing, true},
        {"cboPGDokuBauteil", "cboPGDokuCase", "qPGDoku", "dsPGDokuDataChange", PartWrites::Nothing, VariantCopy::Nothing, true},
        {"cboPEBauteil", "cboPECase", "qPEinzel", "dsPEinzelDataChange", PartWrites::Nothing, VariantCopy::SingleDevice, false},
    };
    return rows;
}

// Either combo of a pair leads to the same row: cboPPosBauteil and cboPPosCase both give the qPPos
// row. The match is exact and case-sensitive, so cboPPosVariante gives nullptr. The pointer refers
// to static data and must not be deleted.
const PickerRow* PickerRowOf(const QString& combo) {
    for (const PickerRow& r : PickerRows())
        if (combo == QLatin1String(r.partCombo) || combo == QLatin1String(r.caseCombo)) return &r;
    return nullptr;
}

// An aggregate without GROUP BY yields one row even for a part without variants; CNT is then 0 and
// ID is NULL, so CNT has to be looked at first. With CNT 1, ID is the id of the sole variant.
QString VariantCountSQL(qint64 part) {
    return QStringLiteral("SELECT MAX(ID) AS ID, COUNT(ID) AS CNT FROM bauteilvariante WHERE Bauteil_ID = ") +
           QString::number(part);
}

QString VariantCopySQL(VariantCopy kind, qint64 variant) {
    const QString v = QString::number(variant);
    // There is no default label, so a compiler with switch warnings can point out a new
    // enumerator; without a case it would end in the empty string below.
    switch (kind) {
        case VariantCopy::SingleDevice: return QStringLiteral("SELECT VPreis, ArtikelNr FROM bauteilvariante WHERE ID=") + v;
        case VariantCopy::Version:
            return QStringLiteral("SELECT ID, Barcode, ArtikelNr, ArtikelNr2 FROM bauteilvariante WHERE ID=") + v;
        case VariantCopy::CostPosition:
            return QStringLiteral("SELECT Bezeichnung, Barcode, ArtikelNr, VPreis, Art FROM bauteilvariante WHERE ID=") + v;
        case VariantCopy::Position:
            return QStringLiteral("SELECT SMD, Gehause_ID, Barcode, ArtikelNr, EPreis, Art, Bezeichnung FROM bauteilvariante WHERE ID=") + v;
        case VariantCopy::Nothing: break;
    }
    return {};
}

// Handler names cannot be derived from the combos: cboPGPDokuKeyDown serves cboPGDokuBauteil and
// its neighbours. Go by the row.
const std::vector<KeyGuardRow>& KeyGuardRows() {
    static const std::vector<KeyGuardRow> rows = {
        {"cboProjektKeyDown", "qProjekt", {"cboProjektBauteil", "cboProjektCase", "cboPAdr"}},
        {"cboPGeraetKeyDown", "qPGeraet", {"cboPGeraetBauteil", "cboPGeraetCase", "cboPGAdr"}},
        {"cboPPosKeyDown", "qPPos", {"cboPPosBauteil", "cboPPosCase", "cboPPosVariante"}},
        {"cboPGPosKeyDown", "qPGPos", {"cboPGPosBauteil", "cboPGPosCase", "cboPGPosVariante"}},
        {"cboPKKeyDown", "qPKost", {"cboPKAdr", "cboPKAdr1"}},
        {"cboPKPKeyDown", "qPKostPos", {"cboPKPBauteil", "cboPKPCase", "cboPKPPos"}},
        {"cboPGKKeyDown", "qPGKost", {"cboPGKAdr", "cboPGKAdr1"}},
        {"cboPGKPKeyDown", "qPGKostPos", {"cboPGKPBauteil", "cboPGKPCase", "cboPGKPPos"}},
        {"cboPVersKeyDown", "qPVers", {"cboPVersBauteil", "cboPVersCase"}},
        {"cboPGVersKeyDown", "qPGVers", {"cboPGVersBauteil", "cboPGVersCase"}},
        {"cboPPDokuKeyDown", "qPDoku", {"cboPPDokuBauteil", "cboPPDokuCase", "cboPPDokuThema", "cboPPDoku"}},
        {"cboPGPDokuKeyDown", "qPGDoku", {"cboPGDokuBauteil", "cboPGDokuCase", "cboPGDokuThema", "cboPGDoku"}},
        {"cboPEProjektKeyDown", "qPEinzel", {"cboPEProjekt", "cboPEBauteil", "cboPECase", "cboPEAdr", "cboPEAdrK"}},
        {"cboDokuThemaKeyDown", "qDoku", {"cboDokuThema"}},
        {"cboHist1KeyDown", "qHist1", {"cboH1Pos", "cboH1Vorg", "cboH1Kost", "cboH1Abrech", "cboH1Adr", "cboH1Adr1"}},
        {"cboHist2KeyDown", "qHist2", {"cboH2Pos", "cboH2Vorg", "cboH2Kost", "cboH2Abrech", "cboH2Adr", "cboH2Adr1"}},
        {"cboHist3KeyDown", "qHist3", {"cboH3Vorg", "cboH3Abrech", "cboH3Adr", "cboH3Adr1"}},
    };
    return rows;
}

bool ArrowKeyBlocked(int key, Qt::KeyboardModifiers shift, bool browsing) {
    // Qt numbers Left, Up, Right and Down consecutively, so one range check covers the four keys.
    const bool arrow = key >= Qt::Key_Left && key <= Qt::Key_Down;
    // Other modifier bits are masked out on purpose of the rule: an arrow from the numeric keypad
    // carries KeypadModifier and still counts as plain.
    const bool plain = (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    return arrow && plain && browsing;
}

}  // namespace vorak
