/*
 * Holds the saved layout as plain data and converts its values between stored text and numbers,
 * without touching a widget. TableEntries() gives the component, kind and minimum for a key; the
 * two order lists hold keys only, so FindTableEntry() ties them together by exact spelling. Each
 * Format function writes what its Read counterpart expects, and the A and B flag styles must not
 * be mixed. Unusable input gives a default or 0, not an error.
 */
#include "ui/tablefile.h"

#include <algorithm>
#include <cmath>

namespace vorak {

namespace {
using K = TTableKind;
using M = TTableMin;

// The entries keep bare pointers, which works because every name here is a string literal.
// Position does not set the reading or writing order; it only matters to the search in
// FindTableEntry(), which returns the first match.
std::vector<TTableEntry> buildEntries() {
    std::vector<TTableEntry> v;
    auto height = [&](std::initializer_list<const char*> names, M m) {
        for (const char* n : names) v.push_back({n, n, K::Height, m});
    };
    auto width = [&](std::initializer_list<const char*> names, M m) {
        for (const char* n : names) v.push_back({n, n, K::Width, m});
    };
    height({"Panel6", "Panel7", "Panel14", "Panel2", "panProjekt", "panGeraet", "panPPos",
            "panPGPos", "panDokuTopMain", "panPPDokuTopMain", "panHist1", "panHist2", "panHist3", "panHist",
            "panVersionTopMain", "panPEMain", "panPEDet2", "dbmemExtraDB", "panAdrMain", "panAdrKMain", "Panel43",
            "Panel48", "panBestellKiste", "panBVarKiste", "panPPosKiste", "panPGPosKiste", "lstTermSend"},
           M::Current);
    // Key and component differ here, so the height() helper, which uses one name for both, does
    // not fit.
    v.push_back({"panTypTecData.Height", "panTypTecData", K::Height, M::Current});
    v.push_back({"pBKisteMain.Height", "pBKisteMain", K::Height, M::Current});
    v.push_back({"panBestMain", "panBestMain", K::Height, M::Constraint});
    height({"panTypBild", "panCaseExpMain"}, M::Half);
    width({"panPDokuB", "panPVersB", "panPEDetail", "tvBestell", "tvWissen", "tvProjekt", "tvMP3", "panBTecData",
           "panPTecData", "panPGTecData", "panGTecData", "panATecData", "panWTecData", "Panel11", "Panel13", "Panel16",
           "Panel53", "panBestellKisteBild", "panBVarKisteBild", "panPPosKisteBild", "panPGPosKisteBild"},
          M::Current);
    v.push_back({"panSuchTecDataR.Width", "panSuchTecDataR", K::Width, M::Current});
    v.push_back({"panPPTecData.Width", "panPPTecData", K::Width, M::Current});
    v.push_back({"panGPTecData.Width", "panGPTecData", K::Width, M::Current});
    v.push_back({"pBKisteDet.Width", "pBKisteDet", K::Width, M::Current});
    v.push_back({"grdCaseW", "grdCase", K::Width, M::Current});
    v.push_back({"grdKisteW", "grdKiste", K::Width, M::Current});
    v.push_back({"grdAddrW", "grdAddr", K::Width, M::Half});
    v.push_back({"tvTyp", "tvTyp", K::Width, M::Half});
    // When the entry is missing these flags are off, whereas spBestellDet below defaults to on.
    for (const char* n : {"spProjektDet", "spPGeraetDet", "spPPosDet", "spPGPosDet", "spPEinzelDet", "spHistDet",
                          "spHist1Det", "spHist2Det", "spHist3Det", "spAdrBankDet"})
        v.push_back({n, n, K::FlagA, M::None, false});
    v.push_back({"spBestellDet", "spBestellDet", K::FlagA, M::None, true});
    v.push_back({"spBestelltKiste", "spBestelltKiste", K::FlagB, M::None, true, true});
    v.push_back({"spBVarKiste", "spBVarKiste", K::FlagB, M::None, true, true});
    for (const char* n : {"mnPPTecData", "mnGPTecData", "mnPPKisteBauteil", "mnPGPKisteBauteil"})
        v.push_back({n, n, K::FlagB, M::None, true});
    v.push_back({"tcsiBVari.DefaultColWidth", "frmTecDataShowInline_tcsiBVari", K::Width, M::Current});
    v.push_back({"tcsiProjekt.DefaultColWidth", "frmTecDataShowInline_tcsiProjekt", K::Width, M::Current});
    v.push_back({"tcsiPGeraet.DefaultColWidth", "frmTecDataShowInline_tcsiPGeraet", K::Width, M::Current});
    v.push_back({"tcsiGehause.DefaultColWidth", "frmTecDataShowInline_tcsiGehause", K::Width, M::Current});
    v.push_back({"tcsiAdr.DefaultColWidth", "frmTecDataShowInline_tcsiAdr", K::Width, M::Current});
    v.push_back({"tcsiWissen.DefaultColWidth", "frmTecDataShowInline_tcsiWissen", K::Width, M::Current});
    for (const char* n : {"FormPos", "Terminal", "Terminal_Port", "Terminal_Baudrate", "Terminal_Parity",
                          "Terminal_StopBits", "SendList", "rbTermDW", "cboTermCustom", "chkTermZWms", "edTermZWms",
                          "edExKurs.Text", "edExVal.Text"})
        v.push_back({n, n, K::Special});
    return v;
}
}  // namespace

const std::vector<TTableEntry>& TableEntries() {
    static const std::vector<TTableEntry> v = buildEntries();
    return v;
}

// The key is compared case-sensitively and without its prefix: "Panel6" is found, "frmMain.Panel6"
// gives nullptr. The result points into the static list, so the caller must not delete it.
const TTableEntry* FindTableEntry(const QString& key) {
    for (const TTableEntry& e : TableEntries())
        if (key == QLatin1String(e.key)) return &e;
    return nullptr;
}

// Each FlagA key stands directly before a size key, as spProjektDet before panProjekt, and each
// FlagB key directly after one, as spBestelltKiste after panBestellKisteBild. "Terminal" covers
// what the writing order names as four keys.
const std::vector<const char*>& TableReadOrder() {
    static const std::vector<const char*> v = {
        "FormPos", "Panel6", "Panel7", "Panel14", "Panel2", "spProjektDet", "panProjekt",
        "spPGeraetDet", "panGeraet", "spPPosDet", "panPPos", "spPGPosDet", "panPGPos", "panPDokuB", "panDokuTopMain",
        "panPPDokuTopMain", "spHist1Det", "panHist1", "spHist2Det", "panHist2", "spHist3Det", "panHist3", "spHistDet",
        "panHist", "panVersionTopMain", "panPVersB", "spPEinzelDet", "panPEMain", "panPEDet2", "panPEDetail",
        "spBestellDet", "panBestMain", "tvBestell", "tvWissen", "grdCaseW", "grdKisteW", "grdAddrW", "tvTyp",
        "panTypBild", "tvProjekt", "panCaseExpMain", "dbmemExtraDB", "spAdrBankDet", "panAdrMain", "panAdrKMain",
        "Panel43", "Panel48", "panBTecData", "panPTecData", "panPGTecData", "panGTecData", "panATecData",
        "panWTecData", "tcsiBVari.DefaultColWidth", "tcsiProjekt.DefaultColWidth", "tcsiPGeraet.DefaultColWidth",
        "tcsiGehause.DefaultColWidth", "tcsiAdr.DefaultColWidth", "tcsiWissen.DefaultColWidth",
        "panSuchTecDataR.Width", "panPPTecData.Width", "mnPPTecData", "panGPTecData.Width", "mnGPTecData",
        "panTypTecData.Height", "pBKisteMain.Height", "pBKisteDet.Width", "Panel11", "Panel16", "Panel53", "Panel13",
        "panBestellKiste", "panBestellKisteBild", "spBestelltKiste", "panBVarKiste", "panBVarKisteBild",
        "spBVarKiste", "panPPosKiste", "panPPosKisteBild", "mnPPKisteBauteil", "panPGPosKiste", "panPGPosKisteBild",
        "mnPGPKisteBauteil", "Terminal", "SendList", "rbTermDW", "cboTermCustom", "chkTermZWms", "edTermZWms",
        "lstTermSend", "tvMP3", "edExKurs.Text", "edExVal.Text"};
    return v;
}

// "FormPos" comes last here but first when reading, and the terminal settings are written one by
// one, so neither list can stand in for the other.
const std::vector<const char*>& TableWriteOrder() {
    static const std::vector<const char*> v = {
        "Panel6", "Panel7", "Panel14", "Panel2", "panProjekt", "panGeraet", "panPPos",
        "panPGPos", "panPEMain", "panPEDet2", "panPEDetail", "panPDokuB", "panDokuTopMain", "panPPDokuTopMain",
        "panHist1", "panHist2", "panHist3", "panHist", "spBestellDet", "panBestMain", "tvBestell", "tvWissen",
        "grdCaseW", "grdKisteW", "grdAddrW", "tvTyp", "panTypBild", "tvProjekt", "tvMP3", "panCaseExpMain",
        "spAdrBankDet", "panAdrMain", "panAdrKMain", "dbmemExtraDB", "spHistDet", "spHist1Det", "spHist2Det",
        "spHist3Det", "spProjektDet", "spPGeraetDet", "spPPosDet", "spPGPosDet", "spPEinzelDet", "Panel43", "Panel48",
        "panVersionTopMain", "panPVersB", "panBTecData", "panPTecData", "panPGTecData", "panGTecData", "panATecData",
        "panWTecData", "tcsiBVari.DefaultColWidth", "tcsiProjekt.DefaultColWidth", "tcsiPGeraet.DefaultColWidth",
        "tcsiGehause.DefaultColWidth", "tcsiAdr.DefaultColWidth", "tcsiWissen.DefaultColWidth",
        "panSuchTecDataR.Width", "panPPTecData.Width", "mnPPTecData", "panGPTecData.Width", "mnGPTecData",
        "panTypTecData.Height", "pBKisteMain.Height", "pBKisteDet.Width", "Panel11", "Panel13", "Panel16",
        "Panel53", "spBestelltKiste", "panBestellKiste", "panBestellKisteBild", "mnPPKisteBauteil",
        "mnPGPKisteBauteil", "panPPosKiste", "panPPosKisteBild", "panPGPosKiste", "panPGPosKisteBild", "spBVarKiste",
        "panBVarKiste", "panBVarKisteBild", "Terminal_Port", "Terminal_Baudrate", "Terminal_Parity",
        "Terminal_StopBits", "SendList", "rbTermDW", "cboTermCustom", "chkTermZWms", "edTermZWms", "lstTermSend",
        "edExKurs.Text", "edExVal.Text", "FormPos"};
    return v;
}

QString TableKey(const TTableEntry& e) {
    const QString k = QLatin1String(e.key);
    // A dot in the key does not decide this: "pBKisteDet.Width" still becomes
    // "frmMain.pBKisteDet.Width".
    if (k == QLatin1String("edExKurs.Text") || k == QLatin1String("edExVal.Text")) return k;
    return QStringLiteral("frmMain.") + k;
}

// The limit is applied last and wins when it lies below the lower bound: value 50, lower 80, limit
// 60 gives 60. std::clamp does not allow that case.
int ApplySizeRule(int value, int lower, int limit) { return std::min(std::max(value, lower), limit); }

QString FormatTableSize(int size, int screenPpi) {
    // Multiplying as double first keeps the fraction for lround: 150 pixels at 144 PPI are stored
    // as 100. A PPI of 0 or less leaves the size unscaled.
    if (screenPpi > 0 && screenPpi != 96) size = int(std::lround(double(size) * 96 / screenPpi));
    return QString::number(size);
}

// Reverses FormatTableSize() up to rounding: 100 pixels at 144 PPI are stored as 67 and come back
// as 101. A stored 0 cannot be told from unreadable text.
int ReadTableSize(const QString& text, int screenPpi) {
    bool ok = false;
    int v = text.trimmed().toInt(&ok);
    if (!ok) return 0;
    if (screenPpi > 0 && screenPpi != 96) v = int(std::lround(double(v) * screenPpi / 96));
    return v;
}

// Both "-1" and "1" are on, with or without blanks around them; def applies only when the text is
// no integer, which includes an empty value.
bool ReadFlagA(const QString& value, bool def) {
    bool ok = false;
    const int v = value.trimmed().toInt(&ok);
    return ok ? v != 0 : def;
}

// Only an empty value falls back to def. Other text is compared untrimmed, so "-1" from
// FormatFlagA() reads as off even when def is true.
bool ReadFlagB(const QString& value, bool def) {
    if (value.isEmpty()) return def;
    return value == QLatin1String("1");
}

QString FormatFlagA(bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); }
QString FormatFlagB(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Each setting is checked by itself, so one bad value does not discard the others. The port is
// taken over unchecked.
TTerminalSettings ReadTerminalSettings(const QString& port, const QString& baud, const QString& parity,
                                       const QString& stopBits) {
    TTerminalSettings t;
    t.Port = port;
    bool ok = false;
    const int b = baud.trimmed().toInt(&ok);
    // 12000000 itself is still accepted; 12000001 or text that is no integer becomes 115200.
    t.Baudrate = (!ok || b > 12000000) ? 115200 : b;
    // The comparison is case-sensitive: "e" becomes "N", not "E".
    t.Parity = (parity == QLatin1String("N") || parity == QLatin1String("O") || parity == QLatin1String("E"))
                   ? parity
                   : QStringLiteral("N");
    const int s = stopBits.trimmed().toInt(&ok);
    t.StopBits = (ok && (s == 1 || s == 2)) ? s : 1;
    return t;
}

// The 8 is fixed text: port "COM3" with the default values gives "COM3: 115200 8N1".
QString TermParamText(const TTerminalSettings& t) {
    return t.Port + QStringLiteral(": ") + QString::number(t.Baudrate) + QStringLiteral(" 8") + t.Parity +
           QString::number(t.StopBits);
}

// The first character is bit 0: "101abc" gives options 5 and text "abc". The first three
// characters count as flags whatever they are, and a shorter value leaves the text empty.
TSendEntry ParseSendEntry(const QString& value) {
    TSendEntry e;
    for (int i = 0; i < 3 && i < value.size(); ++i)
        if (value.at(i) == QLatin1Char('1')) e.options |= 1 << i;
    e.text = value.mid(3);
    return e;
}

// All three flag characters are written even for options 0, because ParseSendEntry() cuts the text
// at position 3. Bits above 2 are dropped.
QString FormatSendEntry(const TSendEntry& e) {
    QString s;
    for (int i = 0; i < 3; ++i) s += (e.options & (1 << i)) ? QLatin1Char('1') : QLatin1Char('0');
    return s + e.text;
}

}  // namespace vorak
