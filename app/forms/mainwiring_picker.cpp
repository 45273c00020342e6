#include "app/forms/mainwiring_picker.h"

#include <QTreeWidget>
#include <memory>

#include "app/forms/fMain.h"
#include "app/forms/mainkeys.h"
#include "foundation/configvalues.h"
#include "parts/bkiste.h"
#include "parts/forms/gridcolors.h"
#include "ui/forms/fAuswahl.h"
#include "ui/forms/fTypAuswahl.h"

namespace vorak {

namespace {

std::unique_ptr<TAuswahlWindowPicker>& RecordPicker() {
    static std::unique_ptr<TAuswahlWindowPicker> picker;
    return picker;
}

std::unique_ptr<TTypAuswahlWindowPicker>& TypPicker() {
    static std::unique_ptr<TTypAuswahlWindowPicker> picker;
    return picker;
}

void CopyNodes(const QTreeWidgetItem* item, std::vector<TypAuswahlNode>& out) {
    TypAuswahlNode n{item->data(0, Qt::UserRole).toInt(), item->text(0), {}};
    for (int i = 0; i < item->childCount(); ++i) CopyNodes(item->child(i), n.children);
    out.push_back(std::move(n));
}

}  // namespace

void InstallPickers(TfrmMain* frm) {
    TypPicker() = std::make_unique<TTypAuswahlWindowPicker>(frm, [] { return TableFile; });
    TypAuswahlPicker::setInstance(TypPicker().get());
    RecordPicker() = std::make_unique<TAuswahlWindowPicker>(frm, [] { return TableFile; });
    AuswahlPicker::setInstance(RecordPicker().get());

    TAuswahlHooks& h = AuswahlHooks();
    h = {};
    QPointer<TfrmMain> main(frm);
    h.TypTree = [main] {
        std::vector<TypAuswahlNode> nodes;
        auto* tree = main ? qobject_cast<QTreeWidget*>(main->FindMainComponent(QStringLiteral("tvTyp"))) : nullptr;
        if (tree)
            for (int i = 0; i < tree->topLevelItemCount(); ++i) CopyNodes(tree->topLevelItem(i), nodes);
        return nodes;
    };
    // The places of the variant being picked are the reference rows of the stock colours.
    h.StockPainter = [](TDBGrid& grid) {
        SetStockCellDrawing(grid, []() -> std::optional<qint64> {
            if (!frmAuswahl) return std::nullopt;
            return qint64(frmAuswahl->VarianteID);
        });
    };
    h.BKisteStatusText = [](const QVariant& status) { return qBKisteStatusGetText(status); };
    // qGehauseStatusGetText, qDokuStatusGetText, the picture strips, the technical-data frame
    // and the scan collector Check2DFormUTF8KeyPress come with the pages that own them.
    h.RegisterOpenDialog = [main](QWidget* w) {
        if (main) main->OpenDialogForm = w;
        TMainKeys::installScanForwarding(w);  // a scan typed while it is open goes to the main window
    };
}

void UninstallPickers() {
    if (TypPicker() && &TypAuswahlPicker::instance() == TypPicker().get()) TypAuswahlPicker::setInstance(nullptr);
    TypPicker().reset();
    if (RecordPicker() && &AuswahlPicker::instance() == RecordPicker().get()) AuswahlPicker::setInstance(nullptr);
    RecordPicker().reset();
    AuswahlHooks() = {};
}

}  // namespace vorak
