/*
 * Puts real windows behind the two picker seams. InstallPickers creates both pickers, registers
 * them as the current instances and fills the shared hook table; the type tree, the status texts,
 * pictures and technical data are then reached through those callbacks. Main window components are
 * looked up by name at call time, while pictures and technical data go into a host widget that
 * comes with the call and keeps its strip or frame for reuse. UninstallPickers withdraws the
 * instances before freeing the pickers and empties the hooks.
 */
#include "projects/data/forms/pickerhooks_form.h"

#include <QTreeWidget>
#include <memory>

#include "foundation/configvalues.h"
#include "database/connection.h"
#include "media/forms/bildstrip.h"
#include "parts/bkiste.h"
#include "parts/forms/gridcolors.h"
#include "parts/gehause.h"
#include "projects/data/doku.h"
#include "projects/data/versions.h"
#include "techdata/forms/fTecDataShowInline.h"
#include "ui/components.h"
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

// Each node is complete with its subtree before it is moved into out, so siblings keep the order
// of the tree and the copy holds no pointers to widget items.
void CopyNodes(const QTreeWidgetItem* item, std::vector<TypAuswahlNode>& out) {
    TypAuswahlNode n{item->data(0, Qt::UserRole).toInt(), item->text(0), {}};
    for (int i = 0; i < item->childCount(); ++i) CopyNodes(item->child(i), n.children);
    out.push_back(std::move(n));
}

// The read-only picture strip of a picker's panel, made on first use and freed with it.
TBildStrip* StripOf(QWidget* host) {
    if (!host) return nullptr;
    // A void pointer carries no type, so whatever sets this property must store a TBildStrip
    // pointer. A host without the property yields null and gets a new strip.
    if (auto* strip = static_cast<TBildStrip*>(host->property("BildList").value<void*>())) return strip;
    auto* strip = new TBildStrip(host, &DB(), nullptr, nullptr, QString());
    strip->setParent(host);
    return strip;
}

void ShowStrip(QWidget* host, const QList<qint64>& ids, qint64 bauteilId, std::optional<QPoint> mark) {
    TBildStrip* strip = StripOf(host);
    if (!strip) return;
    if (ids.isEmpty() && bauteilId <= 0) {
        strip->Clear();
        strip->SetPosBauteil(-1, 0, 0, 0);
        return;
    }
    // value() returns 0 past the end of the list, so ids {17} passes 17 and 0, and an empty list
    // with a part passes 0 twice.
    strip->SetFotoID(true, ids.value(0), bauteilId, 0, ids.value(1), 0, 0);
    if (mark) strip->SetPosBauteil(0, mark->x(), mark->y(), 0);
    else strip->SetPosBauteil(-1, 0, 0, 0);
}

// The read-only technical-data frame "tcsiListe" in its host, made on first use.
TfrmTecDataShowInline* TecDataOf(QWidget* host) {
    if (!host) return nullptr;
    if (auto* f = host->findChild<TfrmTecDataShowInline*>(QString(), Qt::FindDirectChildrenOnly)) return f;
    auto* f = TfrmTecDataShowInline::AddTecDataShow(host, QStringLiteral("tcsiListe"), true);
    f->SetTableFile(TableFile);
    return f;
}

}  // namespace

void InstallPickers(QWidget* frm, const std::function<void(QWidget*)>& registerOpenDialog) {
    TypPicker() = std::make_unique<TTypAuswahlWindowPicker>(frm, [] { return TableFile; });
    TypAuswahlPicker::setInstance(TypPicker().get());
    RecordPicker() = std::make_unique<TAuswahlWindowPicker>(frm, [] { return TableFile; });
    AuswahlPicker::setInstance(RecordPicker().get());

    TAuswahlHooks& h = AuswahlHooks();
    h = {};
    // Becomes null when the main window is destroyed; the callbacks then return an empty tree or
    // no hint instead of using a dangling pointer.
    QPointer<QWidget> main(frm);
    h.TypTree = [main] {
        std::vector<TypAuswahlNode> nodes;
        auto* tree = main ? qobject_cast<QTreeWidget*>(FindComponent(main, QStringLiteral("tvTyp"))) : nullptr;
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
    h.GehauseStatusText = [](const QVariant& status) { return GehauseStatusText(status); };
    // qDokuStatusGetText: the hint of the register's document status button
    h.DokuStatusText = [main](const QVariant& status) {
        const auto hintOf = [main](int value) {
            const QString button = QStringLiteral("spPDoku") + QLatin1String(VersionStatuses()[size_t(value)].suffix);
            auto* w = main ? qobject_cast<QWidget*>(FindComponent(main, button)) : nullptr;
            return w ? w->toolTip() : QString();
        };
        return DokuStatusText(false, QStringLiteral("Status"), status, hintOf);
    };
    h.ShowPictures = [](QWidget* host, const QList<qint64>& ids, qint64 bauteilId, std::optional<QPoint> mark) {
        ShowStrip(host, ids, bauteilId, mark);
    };
    h.ShowTypPictures = [](QWidget* host, int typId) {
        // A type ID below 1 still passes a list with one 0 in it, so ShowStrip takes the SetFotoID
        // path and not the clearing one.
        ShowStrip(host, {typId > 0 ? TBildList::GetBauteilTypFotoID(DB(), 0, typId) : 0}, 0, std::nullopt);
    };
    h.ShowTecData = [](QWidget* host, qint64 varianteId, const QString& tecData) {
        TfrmTecDataShowInline* f = TecDataOf(host);
        if (!f) return;
        if (varianteId > 0) f->SetTecDataI(int(varianteId));
        else f->SetTecDataS(tecData);
    };
    h.RegisterOpenDialog = registerOpenDialog;
}

void UninstallPickers() {
    // Only an instance that is still the one made here is withdrawn, and this comes before reset()
    // so that the seam does not point at a freed picker. The null test comes first, so instance()
    // is not asked when nothing was installed.
    if (TypPicker() && &TypAuswahlPicker::instance() == TypPicker().get()) TypAuswahlPicker::setInstance(nullptr);
    TypPicker().reset();
    if (RecordPicker() && &AuswahlPicker::instance() == RecordPicker().get()) AuswahlPicker::setInstance(nullptr);
    RecordPicker().reset();
    AuswahlHooks() = {};
}

}  // namespace vorak
