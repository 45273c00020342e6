/*
 * Supplies the main window's layout as tables of widget names and small integer formulas, without
 * touching a widget. A caller looks up the panels in a table, measures them and passes the numbers
 * to the matching rule: heights from a master row go through MasterMinHeight and then
 * CapMasterMinHeight, those of a detail area through DetailAreaMinHeight. The master rows are the
 * only table that can change at run time; the others are constant.
 */
#include "ui/layoutrules.h"

#include <algorithm>

namespace vorak {

namespace {

// The changeable list behind MasterRows. As a function-local static it is built on first use, so a
// registration works even during static initialisation. MasterRows returns a reference to this
// same vector, so registering or removing a row while looping over it can invalidate the loop.
std::vector<TMasterRow>& masterRows() {
    // The columns are page, master, top bar, details, second detail and first edit. An empty
    // second detail means that the page has none; the orders row is the one with two panels that
    // always count.
    static std::vector<TMasterRow> rows = {
        {QStringLiteral("parts"), QStringLiteral("Panel6"), QStringLiteral("panTopBauteil"), {QStringLiteral("panBauteilDet")}, QString(), QStringLiteral("dbedBautBez")},
        {QStringLiteral("parts, variants"), QStringLiteral("Panel7"), QStringLiteral("panTopBLager"), {QStringLiteral("panBLDet")}, QString(), QStringLiteral("dbedBautVarBez")},
        {QStringLiteral("parts, stock per box"), QStringLiteral("pBKisteMain"), QStringLiteral("panTopBKiste"), {QStringLiteral("Panel68")}, QString(), QStringLiteral("dbedBKisteInfo")},
        {QStringLiteral("parts, suppliers"), QStringLiteral("Panel2"), QStringLiteral("panTopBLief"), {QStringLiteral("Panel8")}, QString(), QStringLiteral("DBEdit72")},
        {QStringLiteral("project"), QStringLiteral("panProjekt"), QStringLiteral("panTopProjekt"), {QStringLiteral("panProjektDet")}, QStringLiteral("panProjektDetBaut"), QStringLiteral("dbedProjBez")},
        {QStringLiteral("project positions"), QStringLiteral("panPPos"), QStringLiteral("panTopProjektPos"), {QStringLiteral("panPPosDet")}, QStringLiteral("panPPosDet2"), QStringLiteral("DBEdit46")},
        {QStringLiteral("project history"), QStringLiteral("panHist1"), QStringLiteral("panTopProjektHist"), {QStringLiteral("panPHistDet")}, QStringLiteral("panPHistDet2"), QStringLiteral("DBEdit53")},
        {QStringLiteral("project documents"), QStringLiteral("panPPDokuTopMain"), QStringLiteral("panTopPPDoku"), {QStringLiteral("panMainPPDoku")}, QString(), QStringLiteral("dbedPPDokuBez")},
        {QStringLiteral("project versions"), QStringLiteral("panVersionTopMain"), QStringLiteral("panTopPVers"), {QStringLiteral("panMainPVers")}, QString(), QStringLiteral("DBEdit40")},
        {QStringLiteral("project cost estimates"), QStringLiteral("Panel43"), QStringLiteral("panTopKost"), {QStringLiteral("panProjektDet3")}, QString(), QStringLiteral("DBEdit37")},
        {QStringLiteral("project cost positions"), QStringLiteral("Panel48"), QStringLiteral("panTopKostPos"), {QStringLiteral("panProjektDet4")}, QString(), QStringLiteral("DBEdit38")},
        {QStringLiteral("device"), QStringLiteral("panGeraet"), QStringLiteral("panTopPGeraet"), {QStringLiteral("panPGeraetDet")}, QStringLiteral("panPGeraetDetBaut"), QStringLiteral("dbedPGeraetBez")},
        {QStringLiteral("device positions"), QStringLiteral("panPGPos"), QStringLiteral("panTopProjektGPos"), {QStringLiteral("panPGPosDet")}, QStringLiteral("panPGPosDet2"), QStringLiteral("DBEdit102")},
        {QStringLiteral("device history"), QStringLiteral("panHist2"), QStringLiteral("panTopProjektGHist"), {QStringLiteral("panPGHistDet")}, QStringLiteral("panPGHistDet2"), QStringLiteral("DBEdit106")},
        {QStringLiteral("device documents"), QStringLiteral("panPPDokuTopMain1"), QStringLiteral("panTopPGDoku"), {QStringLiteral("panMainPGDoku")}, QString(), QStringLiteral("dbedPGDokuBez")},
        {QStringLiteral("device versions"), QStringLiteral("panVersionTopMain1"), QStringLiteral("panTopPGVers"), {QStringLiteral("panMainPGVers")}, QString(), QStringLiteral("DBEdit157")},
        {QStringLiteral("device cost estimates"), QStringLiteral("Panel62"), QStringLiteral("panTopPGKost"), {QStringLiteral("panProjektGKostDet")}, QString(), QStringLiteral("DBEdit168")},
        {QStringLiteral("device cost positions"), QStringLiteral("Panel64"), QStringLiteral("panTopGKostPos"), {QStringLiteral("panProjektGKPDet")}, QString(), QStringLiteral("DBEdit170")},
        {QStringLiteral("single-device history"), QStringLiteral("panHist3"), QStringLiteral("panTopProjektEHist"), {QStringLiteral("panPEHistDet")}, QStringLiteral("panPEHistDet2"), QStringLiteral("DBEdit60")},
        {QStringLiteral("documents register"), QStringLiteral("panDokuTopMain"), QStringLiteral("panTopPDoku"), {QStringLiteral("panMainPDoku")}, QString(), QStringLiteral("dbedDokuBez")},
        {QStringLiteral("orders"), QStringLiteral("panBestMain"), QStringLiteral("panTopBestell"), {QStringLiteral("panBestell"), QStringLiteral("panBestellLief")}, QStringLiteral("panBestellInfo"), QStringLiteral("dbedBestellBez")},
        {QStringLiteral("packages"), QStringLiteral("Panel14"), QStringLiteral("panTopCase"), {QStringLiteral("panCaseDet")}, QString(), QStringLiteral("DBEdit14")},
        {QStringLiteral("addresses"), QStringLiteral("panAdrMain"), QStringLiteral("panTopAddr"), {QStringLiteral("panAdrDet")}, QStringLiteral("panAdrBank"), QStringLiteral("DBEdit1")},
        {QStringLiteral("extras history"), QStringLiteral("panHist"), QStringLiteral("panTopExtraHist"), {QStringLiteral("panHistDet")}, QStringLiteral("panHistDet3"), QStringLiteral("DBEdit62")},
    };
    return rows;
}

}  // namespace

const std::vector<TMasterRow>& MasterRows() { return masterRows(); }

// The master panel's name is the key and the page text is not compared. A replaced row keeps its
// place in the list, while a new one goes to the end.
void RegisterMasterRow(const TMasterRow& row) {
    auto& rows = masterRows();
    for (TMasterRow& r : rows)
        if (r.master == row.master) {
            r = row;
            return;
        }
    rows.push_back(row);
}

void UnregisterMasterRow(const QString& master) {
    auto& rows = masterRows();
    // remove_if moves the kept rows forward in their old order and erase cuts off the rest. An
    // unknown name changes nothing. A built-in row can be removed too and comes back only by
    // registering it again.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const TMasterRow& r) { return r.master == master; }),
               rows.end());
}

// The whole name has to match: panBestellLief2 gives 4, while panBestellLief gives 2 like any
// other panel.
int DetailBottomMargin(const QString& panel) { return panel == QLatin1String("panBestellLief2") ? 4 : 2; }

const std::vector<TBarRow>& BarRows() {
    static const std::vector<TBarRow> rows = {
        {"panBLagerPM", "edLagerMani"},        {"panBKistePM", "edKisteMani"},
        {"panTopBBestell", "cboBBestellCase"}, {"panTopBProjekt", "cboBProjektCase"},
        {"panTopBBuch", "cboBBewegCase"},
        {"panSuchSum", "lbSuchSum"},           {"Panel1", "edSchnellsucheCaseExp"},
        {"panTypDetail", "DBEdit31"},          {"panTopTermin", "edTerminSuch"}};
    return rows;
}

// For example, a top bar of 30, details of 100, a hidden second detail passed as 0 and a first
// edit of 25 give 155.
int MasterMinHeight(int topBar, int details, int detail2, int firstEdit) { return topBar + details + detail2 + firstEdit; }

int CapMasterMinHeight(int minHeight, int tabSheetHeight) {
    // At 16 or less the cap would be zero or negative and collapse the master, so the minimum
    // passes through unchanged. With a sheet of 600 the cap is 584: a minimum of 700 becomes 584
    // and one of 300 stays.
    if (tabSheetHeight <= 16) return minHeight;
    return std::min(minHeight, tabSheetHeight - 16);
}

// Takes the smallest of up to three limits: the width available to the captions, a seventh of the
// group's height, and the font height of lbBestBez. With fontHeight 20, sumOLeft 108, offenLeft 10
// and widest 120 the width gives 20 * 90 / 120 = 15; a clientHeight of 140 allows 20, and a
// bezFontHeight of 14 brings the result to 14.
int OrderSumFontHeight(int fontHeight, int sumOLeft, int offenLeft, int widest, int clientHeight, int bezFontHeight) {
    int h = 0;
    // The test on widest also keeps the division below from dividing by zero when no caption has a
    // width.
    if (widest > 0 && sumOLeft < widest) {
        // Multiplying before dividing matters in integer arithmetic: 90 / 120 on its own would
        // already be 0. The 8 keeps a gap between the captions and the labels to their right.
        h = fontHeight * (sumOLeft - offenLeft - 8) / widest;
        h = std::min(h, clientHeight / 7);
    } else {
        h = clientHeight / 7;
    }
    return std::min(h, bezFontHeight);
}

// All of these get the same font height. The first seven are the captions of OrderSumCaptionLabels
// in the same order; a caption added there belongs here as well, or it would be measured but not
// resized.
const std::vector<const char*>& OrderSumLabels() {
    static const std::vector<const char*> names = {
        "lbBestSumOffen", "lbBestSumBestellt", "lbBestSumGeliefert", "lbBestSumAll", "lbBestSumAnz",
        "lbBestSumMenge", "lbBestSumMengeVPE", "lbBestSumO",         "lbBestSumB",   "lbBestSumG",
        "lbBestSumAlle",  "lbBestSumA",        "lbBestSumM",         "lbBestSumV"};
    return names;
}

// The subset whose widest member is passed to OrderSumFontHeight as widest.
const std::vector<const char*>& OrderSumCaptionLabels() {
    static const std::vector<const char*> names = {"lbBestSumOffen", "lbBestSumBestellt", "lbBestSumGeliefert",
                                                   "lbBestSumAll",   "lbBestSumAnz",      "lbBestSumMenge",
                                                   "lbBestSumMengeVPE"};
    return names;
}

int SmdCodeRowHeight(int textHeightHg) { return textHeightHg + 2; }

// Tries one height after another, because text width does not shrink evenly with the font.
// Counting labelLeft twice leaves the same margin on the right as on the left. With a group width
// of 100, a left of 8 and widths of 96, 88 and 80 at heights 12, 11 and 10, the needed widths are
// 112, 104 and 96, so 12 becomes 10. The result stops at 5 even if the label is still too wide,
// and without a measuring function the height stays as it was.
int SmdLabelFontHeight(int fontHeight, int groupWidth, int labelLeft, const std::function<int(int)>& widthAtHeight) {
    int h = fontHeight;
    while (h > 5 && widthAtHeight && groupWidth < 2 * labelLeft + widthAtHeight(h)) --h;
    return h;
}

// In each row the parts marked as shown also appear among the summed panels and the hidden ones do
// not, so the minimum fits the state the area is set up in. Only spBestellDet starts open, hence
// its opposite arrow. The arrows lie outside Latin-1, so wrapping them in QLatin1String, as works
// for the names, would garble them.
const std::vector<TDetailArea>& DetailAreas() {
    static const std::vector<TDetailArea> t = {
        {"spAdrBankDet", "▼", {{"panAdrBank", false}}, {"panTopAddr", "panAdrDet"}, "panAdrMain"},
        {"spProjektDet", "▼", {{"panProjektDetBaut", false}}, {"panTopProjekt", "panProjektDet"}, "panProjekt"},
        {"spPGeraetDet", "▼", {{"panPGeraetDetBaut", false}}, {"panTopPGeraet", "panPGeraetDet"}, "panGeraet"},
        {"spPPosDet", "▼", {{"panPPosDet2", false}}, {"panTopProjektPos", "panPPosDet"}, "panPPos"},
        {"spPGPosDet", "▼", {{"panPGPosDet2", false}}, {"panTopProjektGPos", "panPGPosDet"}, "panPGPos"},
        {"spHistDet", "▼", {{"panHistDet3", false}}, {"panTopExtraHist", "panHistDet"}, "panHist"},
        {"spHist1Det", "▼", {{"panPHistDet2", false}}, {"panTopProjektHist", "panPHistDet"}, "panHist1"},
        {"spHist2Det", "▼", {{"panPGHistDet2", false}}, {"panTopProjektGHist", "panPGHistDet"}, "panHist2"},
        {"spHist3Det", "▼", {{"panPEHistDet2", false}}, {"panTopProjektEHist", "panPEHistDet"}, "panHist3"},
        {"spPEinzelDet",
         "▼",
         {{"panTopPEinzelg1", true}, {"panPEDet2", false}},
         {"panTopPEinzelg1", "panPEDet"},
         "panPEMain"},
        {"spBestellDet",
         "▲",
         {{"panBestellInfo", true}},
         {"panTopBestell", "panBestell", "panBestellLief", "panBestellInfo"},
         "panBestMain"},
    };
    return t;
}

int DetailAreaMinHeight(const std::vector<int>& heights) {
    // 21 is the fixed share on top of the panels: heights of 30 and 120 give 171, and an empty
    // list gives 21.
    int sum = 21;
    for (int h : heights) sum += h;
    return sum;
}

}  // namespace vorak
