#pragma once
// The layout recalculation of the main window as data and pure rules: the master panels of
// the pages with their top bar, detail panels and first edit, the bars, the minimum height
// of a master and its cap, the collapsible detail areas and the two font rules (order sums,
// marking codes). The windows and pages measure the widgets and apply them.
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace vorak {

// One master panel: its minimum height is the top bar, the detail panels, the second detail
// panel while it is visible, and the first edit. A detail panel hugs its reference control.
struct TMasterRow {
    QString page;
    QString master;
    QString topBar;
    std::vector<QString> details;  // always counted
    QString detail2;               // counted only while visible; empty: none
    QString firstEdit;
};
const std::vector<TMasterRow>& MasterRows();
// A page built later (or a test) adds its master; a row of the same master is replaced.
void RegisterMasterRow(const TMasterRow& row);
void UnregisterMasterRow(const QString& master);

// Detail panels whose bottom margin below their lowest control is not 2.
int DetailBottomMargin(const QString& panel);

// Bars: the panel repeats the top margin of its control below it.
struct TBarRow {
    const char* panel;
    const char* control;
};
const std::vector<TBarRow>& BarRows();

// Master minimum: top bar + details + second detail (when shown, else pass 0) + first edit.
int MasterMinHeight(int topBar, int details, int detail2, int firstEdit);
// The cap that keeps an over-tall master from pushing the window past the screen: at most the
// tab sheet's height − 16 (no cap while the sheet has no height of its own yet).
int CapMasterMinHeight(int minHeight, int tabSheetHeight);

// The font height of the fourteen order-sum labels. fontHeight: of lbBestSumOffen;
// sumOLeft, offenLeft: Left of lbBestSumO and lbBestSumOffen; widest: the widest caption
// label; clientHeight: of grpSum; bezFontHeight: of lbBestBez.
int OrderSumFontHeight(int fontHeight, int sumOLeft, int offenLeft, int widest, int clientHeight, int bezFontHeight);
const std::vector<const char*>& OrderSumLabels();
const std::vector<const char*>& OrderSumCaptionLabels();

// The marking-code grid's row height from the text height of "Hg".
int SmdCodeRowHeight(int textHeightHg);
// The font height of lbSMDCodeHalblDesc: lowered by 1 while above 5 and the label, at that
// height, is wider than grpSMDCode allows (groupWidth < 2 × left + width).
int SmdLabelFontHeight(int fontHeight, int groupWidth, int labelLeft, const std::function<int(int)>& widthAtHeight);

// The collapsible detail areas, in the order of their set-up: the toggle, its caption, the
// parts hidden or shown, the panels whose heights make the enclosing panel's minimum (+21).
struct TDetailArea {
    const char* toggle;
    const char* caption;
    std::vector<std::pair<const char*, bool>> parts;  // name, shown
    std::vector<const char*> summed;
    const char* enclosing;
};
const std::vector<TDetailArea>& DetailAreas();
int DetailAreaMinHeight(const std::vector<int>& summedHeights);

}  // namespace vorak
