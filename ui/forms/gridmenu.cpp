/*
 * Builds the two popup menus that the data grids share and runs their items. A mouse release on a
 * grid reaches grdMouseUp through one process-wide handler, which opens the record menu, hides a
 * column or opens the column chooser, depending on button, zone and modifiers. Before a menu
 * shows, its items are tagged with the dataset, field or id they act on, so the click handlers
 * take their target from the item and not from the grid. Work that belongs to the main window
 * leaves through the Host callbacks.
 */
#include "ui/forms/gridmenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include "database/dataset.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "ui/colors.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/gridmenu.h"
#include "ui/linkfieldtag.h"

namespace vorak {

namespace {

const char* const kMenusName = "gridMenus";

// The instance the grid handler forwards to. A later TGridMenus takes the place of an earlier one,
// and the QPointer reads null once the object is gone.
QPointer<TGridMenus>& installed() {
    static QPointer<TGridMenus> m;
    return m;
}

// The items that hold the menu's dataset.
const char* const kDataSetItems[] = {"mnPopPrint", "mnPopExportCsv", "mnPopBestellen",
                                     "mnPopPrintInfo", "mnPopSQLCopy", "mnPopRefresh"};

// Stored as a plain QObject*, the type tagDataSet asks the property for; another pointer type here
// could make that read fail.
void setTagObject(QObject* item, QObject* value) { item->setProperty("TagObject", QVariant::fromValue(value)); }

// PickField chooses among the alternatives with a test of which names ds really has. A null
// dataset or an empty pick gives nullptr, which valueOf turns into 0.
TField* fieldOf(TDataSet* ds, const QString& alternatives) {
    if (!ds) return nullptr;
    const QString name = PickField(alternatives, [ds](const QString& n) { return ds->FindField(n) != nullptr; });
    return name.isEmpty() ? nullptr : ds->FindField(name);
}

// A missing field and a NULL value both give 0, so callers treat 0 as "no id".
qint64 valueOf(TField* f) { return f && !f->IsNull() ? f->AsLargeInt() : 0; }

TDataSet* findDataSet(QObject* owner, const char* name) {
    return dynamic_cast<TDataSet*>(FindComponent(owner, QLatin1String(name)));
}

}  // namespace

// Relies on the object name set in the constructor and looks at direct children only, so the menus
// of a nested window are not returned for its parent.
TGridMenus* GridMenusOf(const QObject* owner) {
    return owner ? owner->findChild<TGridMenus*>(QLatin1String(kMenusName), Qt::FindDirectChildrenOnly) : nullptr;
}

TGridMenus::TGridMenus(QWidget* owner, Host host) : QObject(owner), owner_(owner), host_(std::move(host)) {
    setObjectName(QLatin1String(kMenusName));
    // QMenu::popup returns at once and the chosen action fires later. Whatever a handler needs
    // must therefore outlive grdMouseUp, which is why it sits in tags and members.
    ShowPopup = [](QMenu* menu, const QPoint& global) { menu->popup(global); };
    popPrint_ = MakeComponent<QMenu>(owner, QStringLiteral("popPrint"), owner);
    for (const TPopPrintItem& it : PopPrintItems()) {
        auto* a = MakeComponent<QAction>(owner, QLatin1String(it.name), QString::fromUtf8(it.caption), popPrint_);
        // A negative image index means the item has no icon.
        if (it.image >= 0) a->setIcon(QIcon(QPixmap::fromImage(MainImageList().image(it.image))));
        a->setVisible(it.initiallyVisible);
        popPrint_->addAction(a);
    }
    // Looks the action up by name, so the loop above must have created it first. With this as the
    // context object the connection ends with the menus, and guarded passes exceptions from the
    // handler to the application's handling.
    auto on = [this](const char* item, std::function<void(QAction*)> fn) {
        QAction* a = Item(QLatin1String(item));
        connect(a, &QAction::triggered, this, [this, a, fn] { guarded(a, [&] { fn(a); }); });
    };
    on("mnPopPrint", [this](QAction* a) { mnPopPrintClick(a); });
    on("mnPopPrintInfo", [this](QAction* a) { host_.call(QStringLiteral("mnPopPrintInfoClick"), a); });
    on("mnPopRefresh", [this](QAction* a) { mnPopRefreshClick(a); });
    on("mnPopExportCsv", [this](QAction* a) { mnPopExportCsvClick(a); });
    on("mnPopBestellen", [this](QAction* a) { mnPopBestellenClick(a); });
    on("mnAdrAnsBaut", [this](QAction* a) { host_.call(QStringLiteral("mnAdrAnsBautClick"), a); });
    on("mnAdrAnsBest", [this](QAction* a) { host_.call(QStringLiteral("mnAdrAnsBestClick"), a); });
    on("mnGotoBautLgGeh", [this](QAction* a) {
        if (host_.gotoBautLgGeh) host_.gotoBautLgGeh(TagField(a));
    });
    // The variant comes from the item's tag and the stock row from GotoStockRowID; preparePopPrint
    // sets both together, so they describe the same opening of the menu.
    on("mnGotoBautKiste", [this](QAction* a) {
        if (host_.gotoBautKiste) host_.gotoBautKiste(Tag(a), GotoStockRowID);
    });
    on("mnPopSQLCopy", [this](QAction* a) { mnPopSQLCopyClick(a); });

    popTbl_ = MakeComponent<QMenu>(owner, QStringLiteral("popTbl"), owner);
    mn1_ = MakeComponent<QAction>(owner, QStringLiteral("mn1"), popTbl_);
    mn1_->setSeparator(true);
    mn1_->setText(QStringLiteral("-"));
    mnTblAll_ = MakeComponent<QAction>(owner, QStringLiteral("mnTblAll"), QStringLiteral("Alle"), popTbl_);
    popTbl_->addAction(mn1_);
    popTbl_->addAction(mnTblAll_);
    connect(mnTblAll_, &QAction::triggered, this, [this] { guarded(mnTblAll_, [this] { mnTblAllClick(); }); });

    installed() = this;
    // The handler captures nothing and asks installed() at each release, so it holds no pointer to
    // an object that may be gone.
    SetGridMouseUpHandler([](TDBGrid& grid, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint pos) {
        if (TGridMenus* menus = installed()) menus->grdMouseUp(grid, b, m, pos);
    });
}

TGridMenus::~TGridMenus() {
    // Only the installed instance removes the handler. An older one destroyed after its successor
    // was built would otherwise switch off the menus of the successor.
    if (installed() == this) {
        installed() = nullptr;
        SetGridMouseUpHandler({});
    }
}

QAction* TGridMenus::Item(const QString& name) const { return FindComponentAs<QAction>(owner_, name); }

// Actions deleted elsewhere in the meantime have a null QPointer and are left out.
QList<QAction*> TGridMenus::ChooserItems() const {
    QList<QAction*> out;
    for (const QPointer<QAction>& a : generated_)
        if (a) out << a;
    return out;
}

void TGridMenus::guarded(QObject* sender, const std::function<void()>& fn) {
    RunGuarded(fn, [sender](const std::exception& e) { HandleApplicationException(sender, e); });
}

// Gives nullptr for a null item, an item without a tag and a tag that is no TDataSet, so handlers
// need just one check.
TDataSet* TGridMenus::tagDataSet(const QObject* item) const {
    return item ? dynamic_cast<TDataSet*>(item->property("TagObject").value<QObject*>()) : nullptr;
}

// Ignores grids without a data source or with a closed or fieldless dataset. A right click in a
// cell opens the record menu whatever modifiers are held; on a title, Shift+Ctrl+left hides the
// column and a plain right click opens the chooser.
void TGridMenus::grdMouseUp(TDBGrid& grid, Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& pos) {
    if (!qobject_cast<TDBGrid*>(&grid) || !grid.DataSource()) return;
    if (grid.objectName() == QLatin1String("grdDebug")) return;  // the log grid keeps the plain grid
    TDataSet* ds = grid.DataSet();
    if (!ds || !ds->Active() || ds->FieldCount() == 0) return;
    TraceScope trace(QStringLiteral("grdMouseUp"));
    // Starts hidden at each release; the state that preparePopPrint applies afterwards can show it
    // again.
    Item(QStringLiteral("mnGotoBautKiste"))->setVisible(false);
    int column = -1;
    const TGridZone zone = grid.ZoneAt(pos, &column);
    // Keeps just the three modifiers that count, because the tests below compare for equality:
    // Shift+Ctrl together with the keypad flag still equals Shift+Ctrl.
    const Qt::KeyboardModifiers mods = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const QPoint global = grid.viewport()->mapToGlobal(pos);
    if (button == Qt::RightButton && zone == TGridZone::Cell) {
        preparePopPrint(grid, *ds);
        ShowPopup(popPrint_, global);
    } else if (button == Qt::LeftButton && zone == TGridZone::Title && mods == (Qt::ShiftModifier | Qt::ControlModifier)) {
        if (TField* f = grid.Model().ColumnField(column)) f->SetVisible(false);
    } else if (button == Qt::RightButton && zone == TGridZone::Title && mods == Qt::NoModifier) {
        showChooser(grid, *ds, global);
    }
}

// Collects the facts about grid, dataset and main window into one input, lets PopPrintState decide
// visibility and enabling, then tags the items for the handlers. It runs before each showing,
// since one menu serves all grids and still carries the state of the last one.
void TGridMenus::preparePopPrint(TDBGrid& grid, TDataSet& ds) {
    TGridMenuInput in;
    in.grid = grid.objectName();
    in.dataset = ds.Name();
    in.hasRecords = !ds.IsEmpty();
    // An unset callback counts as false, here and for defaultStockInfo.
    in.readOnlyMode = host_.readOnlyMode && host_.readOnlyMode();
    // Without such a button the input keeps its default value; the same goes for the page control
    // and the label button below.
    if (auto* b = FindComponentAs<QWidget>(owner_, QStringLiteral("btnBestellBauteil5"))) in.kostPosOrderEnabled = b->isEnabled();
    TField* part = ds.FindField(QStringLiteral("Bauteil_ID"));
    in.hasBauteilField = part != nullptr;
    in.bauteilId = valueOf(part);
    TField* info = ds.FindField(QStringLiteral("Info"));
    in.hasInfoField = info != nullptr;
    // The text is read only when there is a record; an empty dataset gives an empty string.
    in.infoText = info && !ds.IsEmpty() ? info->AsString() : QString();
    in.defaultStockInfo = host_.defaultStockInfo && host_.defaultStockInfo();
    if (auto* pg = FindComponentAs<TPageControl>(owner_, QStringLiteral("pgBauteil")))
        in.partsOnVariantsTab = pg->ActivePage() && pg->ActivePage()->objectName() == QLatin1String("tabBGehause");
    if (auto* b = FindComponentAs<QWidget>(owner_, QStringLiteral("spVInfoEtikett"))) in.spVInfoEtikettEnabled = b->isEnabled();
    // step 11: the variant and the stock row of "Gehezu Bauteil / Kiste/Lagerplatz"
    GotoStockRowID = 0;
    qint64 variant = 0;
    const TGotoStockSource source = GotoStockSource(in.grid);
    if (source.valid()) {
        // Variant and stock row may come from two different datasets of the main window. If a
        // dataset or field is not found, its id is 0.
        variant = valueOf(fieldOf(findDataSet(owner_, source.variantDataset), QLatin1String(source.variantField)));
        GotoStockRowID = qint32(valueOf(fieldOf(findDataSet(owner_, source.stockDataset), QLatin1String(source.stockField))));
    }
    in.stockVariantId = variant;
    for (const auto& [name, state] : PopPrintState(in)) {
        QAction* a = Item(name);
        // States for names that have no action in the main window are skipped.
        if (!a) continue;
        a->setVisible(state.visible);
        a->setEnabled(state.enabled);
    }
    for (const char* name : kDataSetItems) setTagObject(Item(QLatin1String(name)), &ds);
    // Set even when part is nullptr, which replaces the field left from another grid.
    SetTagField(Item(QStringLiteral("mnGotoBautLgGeh")), part);
    SetTag(Item(QStringLiteral("mnGotoBautKiste")), int(variant));
}

// Rebuilds the chooser from the dataset's current fields: one checkable item for each name
// ColumnChooserFields returns and FindField resolves, followed by the fixed separator and "Alle".
void TGridMenus::showChooser(TDBGrid&, TDataSet& ds, const QPoint& global) {
    // The items of the last opening are deleted here and not when the menu closes, because they
    // may still be triggered after ShowPopup has returned. Deleting a QAction also takes it out of
    // the menu.
    for (QPointer<QAction>& a : generated_) delete a.data();
    generated_.clear();
    const QStringList fields = ColumnChooserFields(ds.FieldNames());
    for (const QString& name : fields) {
        TField* f = ds.FindField(name);
        if (!f) continue;
        auto* a = new QAction(f->DisplayLabel(), owner_);
        a->setCheckable(true);
        a->setChecked(f->Visible());
        // The tool tip is more than display: mnTblAllClick reads the field name back from it.
        a->setToolTip(f->FieldName());
        a->setStatusTip(f->FieldName());
        SetTagField(a, f);
        // Inserting before the separator keeps the fields in list order, above "Alle".
        popTbl_->insertAction(mn1_, a);
        connect(a, &QAction::triggered, this, [this, a] { guarded(a, [&] { mnTbl(a); }); });
        generated_.emplace_back(a);
    }
    ShowPopup(popTbl_, global);
}

// Shows or hides the field tagged on a chooser item, following the item's check mark.
void TGridMenus::mnTbl(QAction* item) {
    if (!item) return;
    TField* f = TagField(item);
    if (!f) return;
    TraceScope trace(QStringLiteral("mnTbl"));
    // the item has toggled its check mark already: checked now = the field is to be shown
    const bool show = item->isChecked();
    // One column needs more than visibility: "Druck" of qPPos is drawn as a check box while shown
    // and goes back to the automatic style when hidden.
    TDataSet* ds = f->DataSet();
    if (ds && ds->Name() == QLatin1String("qPPos") && f->FieldName().compare(QLatin1String("Druck"), Qt::CaseInsensitive) == 0)
        if (auto* grid = FindComponentAs<TDBGrid>(owner_, QStringLiteral("grdPPos")))
            grid->SetButtonStyle(f->FieldName(), show ? TColumnButtonStyle::CheckBox : TColumnButtonStyle::Auto);
    f->SetVisible(show);
    // a cell being edited ends as leaving the cell ends it
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* grid = qobject_cast<TDBGrid*>(w)) {
            // Disabling the grid takes the focus from it and from an editor inside it, and
            // enabling makes it usable again. The loop climbs the parents because the focus
            // usually sits in the cell editor, not in the grid itself.
            grid->setEnabled(false);
            grid->setEnabled(true);
            break;
        }
}

// Works on the items of the last opening, not on the dataset, so fields the chooser did not offer
// stay as they are. Names for which KeptByShowAll is true stay hidden too.
void TGridMenus::mnTblAllClick() {
    TraceScope trace(QStringLiteral("mnTblAllClick"));
    for (const QPointer<QAction>& a : generated_) {
        if (!a || a->isChecked()) continue;
        TField* f = TagField(a);
        if (f && !KeptByShowAll(a->toolTip())) f->SetVisible(true);
    }
}

void TGridMenus::mnPopPrintClick(QObject* sender) {
    TraceScope trace(QStringLiteral("mnPopPrintClick"));
    host_.call(QStringLiteral("spPrintClick"), sender);
}

// The menu's own item uses the dataset tagged at opening; any other sender has its dataset looked
// up by findQuery. The dataset only decides whether to go on, as the export routine receives just
// the sender.
void TGridMenus::mnPopExportCsvClick(QObject* sender) {
    TraceScope trace(QStringLiteral("mnPopExportCsvClick"));
    TDataSet* ds = sender == Item(QStringLiteral("mnPopExportCsv")) ? tagDataSet(sender)
                   : host_.findQuery                                 ? host_.findQuery(sender)
                                                                     : nullptr;
    if (ds && ds->Active()) host_.call(QStringLiteral("mnExpCSVClick"), sender);
}

void TGridMenus::mnPopRefreshClick(QObject* sender) {
    TraceScope trace(QStringLiteral("mnPopRefreshClick"));
    TDataSet* ds = tagDataSet(sender);
    auto* query = dynamic_cast<TZQuery*>(ds);
    // the main window's datasets are its components; any other query belongs to another window
    const bool other = query && FindComponent(owner_, query->Name()) != query;
    // The tag serves one refresh; it is dropped before either path runs, so the item does not hold
    // on to the dataset.
    if (sender) setTagObject(sender, nullptr);
    if (other) {
        query->Refresh();
        return;
    }
    // Reached for the main window's own queries, and also when there is no tag or the dataset is
    // no TZQuery.
    if (host_.refreshFocused) host_.refreshFocused(sender);
}

// OrderRoute decides by dataset name: order directly with the part and variant of the current
// record, run the handler of a button, or do nothing for other kinds.
void TGridMenus::mnPopBestellenClick(QObject* sender) {
    TDataSet* ds = tagDataSet(sender);
    if (!ds || !ds->Active()) return;
    TraceScope trace(QStringLiteral("mnPopBestellenClick"));
    const TOrderRoute route = OrderRoute(ds->Name());
    if (route.kind == TOrderRoute::DoBestellen) {
        if (host_.doBestellen) host_.doBestellen(valueOf(fieldOf(ds, route.partField)), valueOf(fieldOf(ds, route.variantField)));
    } else if (route.kind == TOrderRoute::Button) {
        // Cuts five characters, the length of "Click", to get from handler to component name:
        // spPrintClick would give spPrint. That component goes along as the sender.
        host_.call(route.handler, FindComponent(owner_, route.handler.left(route.handler.size() - 5)));
    }
}

// Copies the query's SQL with parameter values filled in. Datasets other than TZQuery have no SQL
// here and are ignored.
void TGridMenus::mnPopSQLCopyClick(QObject* sender) {
    auto* query = dynamic_cast<TZQuery*>(tagDataSet(sender));
    if (!query) return;
    TraceScope trace(QStringLiteral("mnPopSQLCopyClick"));
    const QString text = SqlWithParamValues(query->SQL().Text(), [query](const QString& name) {
        TParam* p = query->FindParam(name);
        // A name the query does not know yields an invalid QVariant.
        return p ? p->Value() : QVariant();
    });
    // A host callback takes precedence over the application clipboard.
    if (host_.setClipboard)
        host_.setClipboard(text);
    else if (QClipboard* c = QApplication::clipboard())
        c->setText(text);
}

}  // namespace vorak
