#pragma once
// The log page of the extras: the log list lstDebug painted by the kind of each line, its
// menu (copy a line, copy all, clear), the pause box, the configuration button, the button
// that empties the trace (trace level 2 only), the menu of the program's own 2D codes and
// the clear button. The colour rule is in extras/logpage.h.
// Sheet: tabExtraLog of pgExtra.
#include "foundation/uErrMessages.h"
#include "ui/forms/mainpage.h"

class QListWidget;

namespace vorak {

class TPageLog : public TMainPage {
public:
    using TMainPage::TMainPage;
    void CreateComponents() override;

    // The brush of a listed line: its colour by kind, on selection the contrast colour.
    static TColor LineBrush(const QString& text, TColor own, bool selected);

    void lstDebugClick();
    // Copies the selected line; shows it too unless sender is the menu item "Kopiere Zeile".
    void lstDebugDblClick(QObject* sender);
    void mnDebugLogCopyAllClick();
    void popDebugLogPopup();
    void spDebugClearClick();
    void btnClearErrMsgClick();

private:
    QListWidget* List() const;
};

}  // namespace vorak
