// The box window's popup menus, the right click on its grids, the jumps to the tree and to
// the main window's part lists, Ctrl+F and the panel widths when shown.
#include <QAction>
#include <QMenu>
#include <QShortcut>
#include <QSplitter>
#include <QTreeWidget>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "parts/forms/fKisteTausch.h"
#include "ui/components.h"
#include "ui/datasource.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"

#include <QLineEdit>
#include <QPushButton>

namespace vorak {

namespace {

// The object name given here is the key by which ItemOf finds the action again, so it must be
// unique within its menu. The caption is read as UTF-8 because it carries umlauts. The menu owns
// the action.
QAction* Item(QMenu* menu, const char* name, const char* caption) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QLatin1String(name));
    return a;
}

// Gives null for a name the menu does not hold, and the callers use the result unchecked. A name
// changed in BuildMenus must therefore be changed in the matching popup method too.
QAction* ItemOf(QMenu* menu, const char* name) { return menu->findChild<QAction*>(QLatin1String(name)); }

}  // namespace

// Needs the tree, both grids and the search field to exist already, since it hooks into them
// directly.
void TfrmKisteTausch::BuildMenus() {
    // Held as a replaceable function. The right-click paths refresh the items themselves before
    // calling it, so the enabled states are right even when a replacement never opens the menu and
    // aboutToShow is not sent.
    ShowPopup = [](QMenu* menu, const QPoint& global) { menu->exec(global); };
    popTV = new QMenu(this);
    popTV->setObjectName(QStringLiteral("popTV"));
    connect(Item(popTV, "mnTVRen", "Lagerfach umbenennen"), &QAction::triggered, this, [this] { btnFachRenClick(); });
    connect(Item(popTV, "mnTVAdd", "Lagerfach hinzufügen"), &QAction::triggered, this, [this] { btnFachAddClick(); });
    popInh = new QMenu(this);
    popInh->setObjectName(QStringLiteral("popInh"));
    connect(Item(popInh, "mnInhaltEntfKiste", "Bauteil aus Kiste entfernen"), &QAction::triggered, this,
            [this] { btnBauteilKisteEntfClick(); });
    connect(Item(popInh, "mnInhaltEntfFach", "Bauteil aus Lagerfach entfernen"), &QAction::triggered, this,
            [this] { btnBauteilFachEntfClick(); });
    popInh->addSeparator();
    connect(Item(popInh, "mnGotoBauteil2", "Gehezu Bauteil Gehäuse/Variante"), &QAction::triggered, this,
            [this] { mnGotoBauteil2Click(); });
    popBaut = new QMenu(this);
    popBaut->setObjectName(QStringLiteral("popBaut"));
    connect(Item(popBaut, "mnBauteilInFach", "Bauteil in Lagerfach hinzufügen"), &QAction::triggered, this,
            [this] { btnBauteilInFachClick(); });
    connect(Item(popBaut, "mnOpenKiste", "Öffne Baumansicht Kiste"), &QAction::triggered, this, [this] { mnOpenKisteClick(); });
    popBaut->addSeparator();
    connect(Item(popBaut, "mnGotoBauteil", "Gehezu Bauteil Gehäuse/Variante"), &QAction::triggered, this,
            [this] { mnGotoBauteilClick(); });
    // With the default ShowPopup a right click refreshes the items twice, here and in the caller.
    // That does no harm, as the popup methods only set enabled states from current data.
    connect(popTV, &QMenu::aboutToShow, this, [this] { popTVPopup(); });
    connect(popInh, &QMenu::aboutToShow, this, [this] { popInhPopup(); });
    connect(popBaut, &QMenu::aboutToShow, this, [this] { popBautPopup(); });

    // With this policy Qt sends a signal instead of opening a menu. For a scroll area the position
    // is in viewport coordinates, hence the mapping through viewport() and not through the tree
    // itself.
    tvKiste->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvKiste, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        popTVPopup();
        ShowPopup(popTV, tvKiste->viewport()->mapToGlobal(pos));
    });
    for (TDBGrid* g : {grdInhalt, grdBauteil})
        g->OnMouseUp = [this](TDBGrid& grid, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) {
            grdMouseUp(grid, button, shift, pos);
        };
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        // isVisibleTo asks whether the field would show once the dialog does, so a field on a
        // hidden panel is left alone and the focus stays where it was.
        if (!edSuch->isEnabled() || !edSuch->isVisibleTo(this)) return;
        edSuch->setFocus();
        edSuch->selectAll();
    });
}

// The entries copy the state of the buttons whose click methods they run, so the rule for when an
// action is allowed stays with the buttons.
void TfrmKisteTausch::popTVPopup() {
    ItemOf(popTV, "mnTVAdd")->setEnabled(btnFachAdd->isEnabled());
    ItemOf(popTV, "mnTVRen")->setEnabled(btnFachRen->isEnabled());
}

void TfrmKisteTausch::popInhPopup() {
    ItemOf(popInh, "mnInhaltEntfKiste")->setEnabled(btnBauteilKisteEntf->isEnabled());
    ItemOf(popInh, "mnInhaltEntfFach")->setEnabled(btnBauteilFachEntf->isEnabled());
    // The order of the tests matters: the field is read only once the dataset is open and has a
    // row. An ID of 0 counts as no stock row, as in mnGotoBauteil2Click.
    ItemOf(popInh, "mnGotoBauteil2")->setEnabled(qInhalt->Active() && !qInhalt->IsEmpty() &&
                                                 qInhalt->FieldByName(QStringLiteral("ID"))->AsLargeInt() != 0);
}

void TfrmKisteTausch::popBautPopup() {
    const bool row = qBauteil->Active() && !qBauteil->IsEmpty();
    ItemOf(popBaut, "mnOpenKiste")->setEnabled(row && !qBauteil->FieldByName(QStringLiteral("Kiste"))->AsString().isEmpty());
    ItemOf(popBaut, "mnBauteilInFach")->setEnabled(btnBauteilInFach->isEnabled());
    ItemOf(popBaut, "mnGotoBauteil")->setEnabled(row && qBauteil->FieldByName(QStringLiteral("BID"))->AsLargeInt() != 0);
}

// Answers only a plain right click; with Shift, Ctrl or Alt held nothing opens. A grid without an
// open dataset or without fields is skipped before the zone under the mouse is looked at.
void TfrmKisteTausch::grdMouseUp(TDBGrid& grid, Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& pos) {
    if (button != Qt::RightButton || (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) return;
    TDataSet* ds = grid.DataSet();
    if (!ds || !ds->Active() || ds->FieldCount() < 1) return;
    if (grid.ZoneAt(pos) != TGridZone::Cell) {
        // outside the cells the shared grid menu answers
        if (const auto& shared = GridMouseUpHandler()) shared(grid, button, shift, pos);
        return;
    }
    if (&grid == grdInhalt) {
        popInhPopup();
        ShowPopup(popInh, grid.viewport()->mapToGlobal(pos));
    } else if (&grid == grdBauteil) {
        popBautPopup();
        ShowPopup(popBaut, grid.viewport()->mapToGlobal(pos));
    }
}

// Selects in the tree the compartment of the current part row. The box is the first top-level node
// whose text equals Kiste, and the compartment is the child whose text equals the one built from
// the four storage fields. If no child matches, the box node itself is selected; if no box
// matches, the tree stays as it is.
void TfrmKisteTausch::mnOpenKisteClick() {
    if (!qBauteil->Active() || qBauteil->IsEmpty()) return;
    const QString box = qBauteil->FieldByName(QStringLiteral("Kiste"))->AsString();
    if (box.isEmpty()) return;
    QTreeWidgetItem* node = nullptr;
    for (int i = 0; i < tvKiste->topLevelItemCount() && !node; ++i)
        if (tvKiste->topLevelItem(i)->text(0) == box) node = tvKiste->topLevelItem(i);
    if (!node) return;
    // NULL is passed on as an invalid QVariant, so that a missing coordinate does not turn into 0
    // in the text being compared.
    auto value = [this](const char* n) {
        TField* f = qBauteil->FieldByName(QLatin1String(n));
        return f->IsNull() ? QVariant() : f->AsVariant();
    };
    const QString text = BuildFachText1(value("LagerNr"), value("LagerPosX"), value("LagerPosY"), value("LagerPosZ"));
    for (int c = 0; c < node->childCount(); ++c)
        if (node->child(c)->text(0) == text) {
            // From here node is the compartment, and the loop condition would count its children,
            // so the break has to follow at once.
            node = node->child(c);
            break;
        }
    tvKiste->setCurrentItem(node);
    tvKiste->scrollToItem(node, QAbstractItemView::EnsureVisible);
    grdInhalt->clearSelection();
}

// Finds the datasets and pages by name below the parent window and gives up silently if there is
// no parent, the part id is 0 or the part is not in the list. The part is located first, the
// variant after it. For example, variantId 0 ends on tabBBauteil, while variantId 5 ends on
// tabBGehause if qBVari has a row with ID 5.
void TfrmKisteTausch::GotoMainBauteil(qint64 partId, qint64 variantId) {
    QObject* owner = parentWidget();
    if (!owner || partId == 0) return;
    auto* parts = dynamic_cast<TDataSet*>(FindComponent(owner, QStringLiteral("qBauteil")));
    if (!parts || !parts->Active() || !parts->Locate(QStringLiteral("ID"), partId)) return;
    parts->RequestCentreRow();
    auto show = [owner](const char* pageControl, const char* tab) {
        auto* pg = FindComponentAs<TPageControl>(owner, QLatin1String(pageControl));
        auto* sheet = FindComponentAs<TTabSheet>(owner, QLatin1String(tab));
        if (pg && sheet) pg->setActivePage(sheet);
    };
    show("pgMain", "tabBauteil");
    auto* variants = dynamic_cast<TDataSet*>(FindComponent(owner, QStringLiteral("qBVari")));
    const bool found = variants && variants->Active() && variantId > 0 && variants->Locate(QStringLiteral("ID"), variantId);
    if (found) variants->RequestCentreRow();
    show("pgBauteil", found ? "tabBGehause" : "tabBBauteil");
}

void TfrmKisteTausch::mnGotoBauteilClick() {
    if (!qBauteil->Active() || qBauteil->IsEmpty()) return;
    // Both ids are copied before the handler runs, so the jump does not depend on where qBauteil
    // stands afterwards.
    const qint64 bid = qBauteil->FieldByName(QStringLiteral("BID"))->AsLargeInt();
    const qint64 vid = qBauteil->FieldByName(QStringLiteral("VID"))->AsLargeInt();
    if (bid == 0) return;
    // Must come before GotoMainBauteil, whose Locate searches the list as this handler leaves it.
    if (parentWidget() && HasHandler(parentWidget(), QStringLiteral("UnfilterBauteil")))
        CallHandler(parentWidget(), QStringLiteral("UnfilterBauteil"), this);
    GotoMainBauteil(bid, vid);
}

// The contents grid supplies only the stock row's ID; part and variant are read fresh from
// bauteilkiste. The same row is then sought in this window's part grid before the main window is
// moved.
void TfrmKisteTausch::mnGotoBauteil2Click() {
    if (!qInhalt->Active() || qInhalt->IsEmpty()) return;
    const qint64 id = qInhalt->FieldByName(QStringLiteral("ID"))->AsLargeInt();
    if (id == 0) return;
    if (parentWidget() && HasHandler(parentWidget(), QStringLiteral("UnfilterBauteil")))
        CallHandler(parentWidget(), QStringLiteral("UnfilterBauteil"), this);
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn_));
    q->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    // The fields are read by position below, so the column order of this SELECT must stay. id is a
    // qint64, so the text appended is just a number.
    q->SQL().SetText(QStringLiteral("SELECT ID, Bauteil_ID, BauteilVariante_ID FROM bauteilkiste WHERE ID=") + QString::number(id));
    q->Open();
    // The row may be gone from the table while the grid still lists it.
    if (q->IsEmpty()) return;
    const qint64 row = q->Fields(0)->AsLargeInt();
    const qint64 part = q->Fields(1)->AsLargeInt();
    const qint64 variant = q->Fields(2)->AsLargeInt();
    if (row > 0) {
        grdBauteil->clearSelection();
        if (qBauteil->Active() && qBauteil->Locate(QStringLiteral("KID"), row)) qBauteil->RequestCentreRow();
    }
    GotoMainBauteil(part, variant);
}

void TfrmKisteTausch::FormShow() {
    unsetCursor();
    auto* split = qobject_cast<QSplitter*>(panLeft->parentWidget());
    if (!split) return;
    QList<int> sizes = split->sizes();
    if (sizes.size() != 3) return;
    // References into the list, so the changes below reach setSizes.
    int& left = sizes[0];
    int& right = sizes[2];
    left = std::max(left, 50);
    right = std::max(right, 221);
    const int w = width();
    // Keeps 110 pixels for the middle panel, even at the cost of the minimum widths above. With w
    // 400, left 100 and right 250, left shrinks to 40 and the middle gets 110. With w 300, left 50
    // and right 221, left becomes 0, right 190 and the middle 110.
    if (w - right - 110 < left) left = std::max(w - right - 110, 0);
    if (w - left - 110 < right) right = std::max(w - left - 110, 0);
    sizes[1] = std::max(w - left - right, 0);
    split->setSizes(sizes);
}

void TfrmKisteTausch::FormHide() {
    if (parentWidget() && HasHandler(parentWidget(), QStringLiteral("RefreshBauteil")))
        CallHandler(parentWidget(), QStringLiteral("RefreshBauteil"), this);
}

void TfrmKisteTausch::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TfrmKisteTausch::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // a drag still running when the window goes ends without a drop
    if (dragging_ != KisteTauschArea::None) EndDrag({}, false);
    // Comes after the drag has ended, so the parent's RefreshBauteil handler does not run in the
    // middle of one.
    FormHide();
}

}  // namespace vorak
