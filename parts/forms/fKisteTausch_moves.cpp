// The box window's operations that change where stock lies: taking rows out of their box or
// compartment, putting part variants into a place, adding, renaming and moving compartments
// and their content, by button, menu item and drag and drop.
#include <QApplication>
#include <QCursor>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "parts/forms/fKisteTausch.h"
#include "parts/forms/fKisteTauschDlg.h"
#include "parts/forms/fKisteTauschFach.h"
#include "ui/components.h"
#include "ui/forms/dbgrid.h"

namespace vorak {

namespace {

// Item data of a tree node: the box id on a top-level node, the index into FachList on a
// compartment node.
constexpr int kValue = Qt::UserRole;
// Drag data of the window's own kind: the source's object name (a drop of it runs as the
// in-window drag's drop does).
const QString kDragMime = QStringLiteral("application/x-vorak-kistetausch-source");

// The tree has two levels: a node with a parent is a compartment of that parent, a node without
// one is itself the box. Null stays null.
QTreeWidgetItem* BoxNode(QTreeWidgetItem* node) { return node && node->parent() ? node->parent() : node; }

// A null node gives 0, as does a node without data, so 0 as a compartment index proves nothing
// until FachOf has compared the node.
qint64 NodeValue(const QTreeWidgetItem* node) { return node ? node->data(0, kValue).toLongLong() : 0; }

// The box of a node as a place without compartment values.
TKisteFach BoxPlace(const QTreeWidgetItem* box) {
    TKisteFach f;
    InitFachRec(f);
    if (box) {
        f.Kiste_ID = NodeValue(box);
        f.Kiste = box->text(0);
    }
    return f;
}

// What a place dialog gives back: LagerNr, the positions and their null flags (the box and
// the node stay the caller's).
void TakeCompartmentValues(TKisteFach& to, const TKisteFach& edited) {
    // Each value travels with its null flag. A flag left behind would make SetPlaceFields clear a
    // field that has a value, or store a value meant to be null.
    to.LagerNr = edited.LagerNr;
    to.LagerNrNull = edited.LagerNrNull;
    to.LagerPosX = edited.LagerPosX;
    to.LagerPosXNull = edited.LagerPosXNull;
    to.LagerPosY = edited.LagerPosY;
    to.LagerPosYNull = edited.LagerPosYNull;
    to.LagerPosZ = edited.LagerPosZ;
    to.LagerPosZNull = edited.LagerPosZNull;
}

// Writes into the current row, which the caller has put into edit or insert state and posts
// afterwards. Without a place all four fields are cleared, so stock put into a box alone loses its
// former compartment.
void SetPlaceFields(TDataSet& ds, const TKisteFach* place) {
    auto set = [&ds](const char* name, bool null, const QVariant& v) {
        TField* f = ds.FieldByName(QLatin1String(name));
        if (null) f->Clear();
        else f->SetValue(v);
    };
    if (!place) {
        for (const char* n : {"LagerNr", "LagerPosX", "LagerPosY", "LagerPosZ"}) ds.FieldByName(QLatin1String(n))->Clear();
        return;
    }
    set("LagerNr", place->LagerNrNull, place->LagerNr);
    set("LagerPosX", place->LagerPosXNull, place->LagerPosX);
    set("LagerPosY", place->LagerPosYNull, place->LagerPosY);
    set("LagerPosZ", place->LagerPosZNull, place->LagerPosZ);
}

}  // namespace

void TfrmKisteTausch::RegisterMoveHandlers() {
    QObject* form = parentWidget() ? static_cast<QObject*>(parentWidget()) : this;
    // The handlers sit on the owner and can outlive this window. The guarded pointer turns null
    // when the window is destroyed, and a late call then does nothing.
    QPointer<TfrmKisteTausch> self(this);
    const std::pair<const char*, void (TfrmKisteTausch::*)()> handlers[] = {
        {"btnBauteilKisteEntfClick", &TfrmKisteTausch::btnBauteilKisteEntfClick},
        {"btnBauteilFachEntfClick", &TfrmKisteTausch::btnBauteilFachEntfClick},
        {"btnBauteilInFachClick", &TfrmKisteTausch::btnBauteilInFachClick},
        {"btnFachAddClick", &TfrmKisteTausch::btnFachAddClick},
        {"btnFachRenClick", &TfrmKisteTausch::btnFachRenClick},
        {"btnFachMoveClick", &TfrmKisteTausch::btnFachMoveClick},
    };
    // the owner keeps the names; each calls the window that registered last while it exists
    for (const auto& [name, member] : handlers)
        RegisterHandler(form, QLatin1String(name), [self, member = member](QObject*) {
            if (self) (self.data()->*member)();
        });
}

QList<int> TfrmKisteTausch::MultiSelection(const TDBGrid* grid) const {
    QList<int> rows;
    if (!grid->selectionModel()) return rows;
    for (const QModelIndex& i : grid->selectionModel()->selectedRows()) rows << i.row();
    // A single selected row counts as no multiple selection: rows {4} give an empty list, rows {2,
    // 5} give both. The callers pass the current row separately to KisteTauschRowOrder.
    if (rows.size() < 2) rows.clear();
    return rows;
}

// Gives null for a box, for an index outside the list and for an entry that belongs to another
// node. The pointer goes stale when FachList grows or is rebuilt, so callers copy the entry or
// fetch it again after a statement.
TKisteFach* TfrmKisteTausch::FachOf(const QTreeWidgetItem* node) {
    if (!node || !node->parent()) return nullptr;
    const qint64 index = NodeValue(node);
    if (index < 0 || index >= FachList.size() || FachList[int(index)].second != node) return nullptr;
    return &FachList[int(index)].first;
}

void TfrmKisteTausch::RemoveFachNode(QTreeWidgetItem* node) {
    if (!node || !node->parent()) return;
    const qint64 index = NodeValue(node);
    if (index >= 0 && index < FachList.size() && FachList[int(index)].second == node) {
        // The entry stays in the list without a node. Taking it out would shift the indexes kept
        // in the other nodes: without entry 2, the node holding 3 would point to the former entry
        // 4.
        FachList[int(index)].second = nullptr;
        FachList[int(index)].first.Node = nullptr;
    }
    // Deleting the current node makes the tree pick another one; blocked signals keep that from
    // loading content in the middle of an operation.
    const QSignalBlocker block(tvKiste);
    delete node;
}

QTreeWidgetItem* TfrmKisteTausch::AppendFachNode(QTreeWidgetItem* box, const TKisteFach& place, const QString& text) {
    auto* child = new QTreeWidgetItem(box, QStringList{text});
    // The size before appending is the index of the new entry: with three entries present, the
    // node gets 3.
    child->setData(0, kValue, qint64(FachList.size()));
    FachList.append({place, child});
    // The list holds a copy of the place, whose Node may be empty or belong to the original, so it
    // is pointed at the new item.
    FachList.last().first.Node = child;
    return child;
}

// Compares the displayed text exactly and returns the first match; a null box has no match.
QTreeWidgetItem* TfrmKisteTausch::ChildWithText(QTreeWidgetItem* box, const QString& text) const {
    for (int c = 0; box && c < box->childCount(); ++c)
        if (box->child(c)->text(0) == text) return box->child(c);
    return nullptr;
}

// Runs the statements as one unit and returns true once they are committed. An exception skips
// Commit, is shown to the user and gives false. Both lists are then loaded again, so callers must
// not rely on dataset rows or list pointers taken before.
bool TfrmKisteTausch::RunInTransaction(const std::function<void()>& statements) {
    const bool done = RunGuarded(
        [&] {
            TransactionGuard tx(*conn_);
            statements();
            tx.Commit();
        },
        [this](const std::exception& e) {
            // The program's own exceptions carry their text as a QString; the text of others is
            // taken as UTF-8.
            const auto* ours = dynamic_cast<const Exception*>(&e);
            Dialogs::instance().message(windowTitle(), ours ? ours->message() : QString::fromUtf8(e.what()),
                                        DialogKind::Error);
        });
    if (!done) {
        // nothing of the operation is stored: show what is
        OpenBauteil();
        tvKisteChange();
    }
    return done;
}

void TfrmKisteTausch::ExecStatement(const QString& sql, const QString& lagerNr1, const QString& lagerNr2) {
    std::unique_ptr<TZQuery> q(CreateQuery(conn_));
    q->SQL().SetText(sql);
    // A parameter is set only if the statement has it, so one helper serves statements with two,
    // one or no numbers. A null QString is sent as empty text, not as a null value.
    if (TParam* p = q->FindParam(QStringLiteral("LagerNr1"))) p->SetValue(lagerNr1.isNull() ? QStringLiteral("") : lagerNr1);
    if (TParam* p = q->FindParam(QStringLiteral("LagerNr2"))) p->SetValue(lagerNr2.isNull() ? QStringLiteral("") : lagerNr2);
    ExecQuerySQL(*q);
}

void TfrmKisteTausch::RemoveRows(bool keepBox) {
    if (readOnly_ || !qInhalt->Active() || qInhalt->IsEmpty()) return;
    TField* idField = qInhalt->FieldByName(QStringLiteral("ID"));
    if (idField->AsLargeInt() == 0) return;
    // The ids are collected first by moving the dataset's cursor, so the statements do not depend
    // on where it stands.
    QList<qint64> ids;
    for (int row : KisteTauschRowOrder(qInhalt->CurrentRow(), MultiSelection(grdInhalt))) {
        qInhalt->GotoRow(row);
        ids << idField->AsLargeInt();
    }
    // One transaction covers all rows: if the third fails, the first two are not stored either.
    RunInTransaction([&] {
        for (qint64 id : ids) ExecStatement(KisteTauschRemoveSQL(id, keepBox));
    });
    grdInhalt->clearSelection();
    OpenBauteil();
    tvKisteChange();
}

void TfrmKisteTausch::btnBauteilKisteEntfClick() { RemoveRows(false); }

void TfrmKisteTausch::btnBauteilFachEntfClick() { RemoveRows(true); }

// Puts the chosen part variants into the selected node. It reads the target from the tree's
// current item, so a drop has to make its target current before calling this.
void TfrmKisteTausch::btnBauteilInFachClick() {
    if (readOnly_ || !qBauteil->Active() || qBauteil->IsEmpty()) return;
    QTreeWidgetItem* node = tvKiste->currentItem();
    if (!node || qBauteil->FieldByName(QStringLiteral("BID"))->AsLargeInt() == 0) return;
    QTreeWidgetItem* box = BoxNode(node);
    const qint64 boxId = NodeValue(box);
    // A box node gives no place, which later clears the compartment fields. A compartment's values
    // are copied, because reloading can invalidate the pointer.
    const TKisteFach* fach = node != box ? FachOf(node) : nullptr;
    const std::optional<TKisteFach> place = fach ? std::optional<TKisteFach>(*fach) : std::nullopt;
    // bid is the part, vid its variant and kid the stock row. A vid or kid below 1 means that none
    // exists yet.
    struct Row {
        qint64 bid, vid, kid;
    };
    QList<Row> rows;
    auto value = [this](const char* n) { return qBauteil->FieldByName(QLatin1String(n))->AsLargeInt(); };
    const QList<int> order = KisteTauschRowOrder(qBauteil->CurrentRow(), MultiSelection(grdBauteil));
    // A row is compared with the last one kept: part and variant (5, 1), (5, 1), (5, 2) leave two
    // entries. The rows are gathered before the transaction, which then no longer needs the grid's
    // cursor.
    for (int i = 0; i < order.size(); ++i) {
        qBauteil->GotoRow(order[i]);
        const Row r{value("BID"), value("VID"), value("KID")};
        // a selected row of the part and variant just processed is the same stock again
        if (i > 0 && !rows.isEmpty() && rows.last().bid == r.bid && rows.last().vid == r.vid) continue;
        rows << r;
    }
    std::unique_ptr<TZQuery> variants(CreateQuery(conn_));
    std::unique_ptr<TZQuery> stock(CreateQuery(conn_));
    for (TZQuery* q : {variants.get(), stock.get()}) q->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    RunInTransaction([&] {
        for (const Row& r : rows) {
            variants->Close();
            variants->SQL().SetText(KisteTauschVariantsSQL(r.bid));
            variants->Open();
            qint64 variant = r.vid;
            stock->Close();
            // A part without a usable variant gets a new one. This also covers an id that the
            // fresh query no longer finds.
            if (r.vid < 1 || !variants->Locate(QStringLiteral("ID"), r.vid)) {
                variants->Append();
                variants->FieldByName(QStringLiteral("Bauteil_ID"))->SetAsLargeInt(r.bid);
                variants->Post();
                // Read after Post, because the stock row below has to refer to the new variant.
                variant = variants->FieldByName(QStringLiteral("ID"))->AsLargeInt();
                stock->SQL().SetText(KisteTauschVariantStockSQL(variant));
                stock->Open();
                // Stock may already exist for the variant just posted; its first row is then
                // reused instead of adding a second.
                if (stock->IsEmpty()) stock->Append();
                else {
                    stock->First();
                    stock->Edit();
                }
            } else {
                stock->SQL().SetText(KisteTauschVariantStockSQL(r.vid));
                stock->Open();
                // A known variant can have several stock rows. The one named by kid is moved;
                // without it a further row is added and the others stay where they are.
                if (r.kid > 0 && stock->Locate(QStringLiteral("ID"), r.kid)) stock->Edit();
                else stock->Append();
            }
            stock->FieldByName(QStringLiteral("Bauteil_ID"))->SetAsLargeInt(r.bid);
            stock->FieldByName(QStringLiteral("BauteilVariante_ID"))->SetAsLargeInt(variant);
            // Ids below 1 belong to no real box and are stored as null.
            if (boxId > 0) stock->FieldByName(QStringLiteral("Kiste_ID"))->SetAsLargeInt(boxId);
            else stock->FieldByName(QStringLiteral("Kiste_ID"))->Clear();
            SetPlaceFields(*stock, place ? &*place : nullptr);
            stock->Post();
        }
    });
    // Both datasets are released before the lists are read again.
    variants.reset();
    stock.reset();
    grdBauteil->clearSelection();
    OpenBauteil();
    tvKisteChange();
}

// Adds the compartment to the tree and the list and runs no statement. It reaches the database
// when stock is put into it.
void TfrmKisteTausch::btnFachAddClick() {
    QTreeWidgetItem* box = BoxNode(tvKiste->currentItem());
    if (readOnly_ || !box) return;
    TfrmKisteTauschFach dlg(this);
    const TKisteFach start = BoxPlace(box);
    dlg.Fach = start;
    if (dlg.Run() != TfrmKisteTauschFach::OK) return;
    TKisteFach place = start;
    TakeCompartmentValues(place, dlg.Fach);
    // A place that the tree already shows is selected instead of being added twice.
    for (int i = 0; i < tvKiste->topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = tvKiste->topLevelItem(i);
        for (int c = 0; c < root->childCount(); ++c)
            if (const TKisteFach* f = FachOf(root->child(c)); f && SamePlace(*f, place)) {
                tvKiste->setCurrentItem(root->child(c));
                return;
            }
    }
    tvKiste->setCurrentItem(AppendFachNode(box, place, BuildFachText2(place)));
}

void TfrmKisteTausch::btnFachRenClick() {
    QTreeWidgetItem* node = tvKiste->currentItem();
    TKisteFach* entry = FachOf(node);
    if (readOnly_ || !entry) return;
    // The copy keeps the former values: the statement needs them to find the rows, and the entry
    // itself is overwritten later.
    const TKisteFach old = *entry;
    TfrmKisteTauschFach dlg(this);
    dlg.Fach = old;
    if (dlg.Run() != TfrmKisteTauschFach::OK) return;
    TKisteFach renamed = old;
    TakeCompartmentValues(renamed, dlg.Fach);
    // LagerNr1 is the new number and LagerNr2 the old one. The tree is changed after success only,
    // so it keeps the old name when the statement fails.
    if (!RunInTransaction([&] { ExecStatement(KisteTauschRenameSQL(old, renamed), renamed.LagerNr, old.LagerNr); }))
        return;
    // Looked up again, since the pointer from the start may no longer be valid after the
    // statement.
    if (TKisteFach* again = FachOf(node)) *again = renamed;
    node->setText(0, BuildFachText2(renamed));
}

void TfrmKisteTausch::btnFachMoveClick() {
    if (readOnly_) return;
    TfrmKisteTauschDlg dlg(this, conn_);
    QTreeWidgetItem* node = tvKiste->currentItem();
    // The source is the selected compartment with its values, or a box without any; with nothing
    // selected it is box id 0.
    if (const TKisteFach* entry = FachOf(node)) dlg.Fach = *entry;
    else if (node) dlg.Fach = BoxPlace(BoxNode(node));
    else dlg.Fach.Kiste_ID = 0;
    if (dlg.Fach.Kiste_ID < 0) {  // "*": the stock without a box
        dlg.Fach.Kiste_ID = 0;
        dlg.Fach.Kiste.clear();
    }
    dlg.cboKisteChange();
    // Copied before the dialog runs, because OK overwrites the same record with the target.
    const TKisteFach source = dlg.Fach;
    if (dlg.Run() != TfrmKisteTauschDlg::OK) return;
    TKisteFach target = dlg.Fach;
    if (!RunInTransaction([&] { ExecStatement(KisteTauschMoveSQL(source, target), target.LagerNr, source.LagerNr); }))
        return;
    QTreeWidgetItem* box = nullptr;
    // The search skips the first top-level node and does not run for a target without a box; both
    // cases end in the reload below.
    for (int i = 1; target.Kiste_ID > 0 && i < tvKiste->topLevelItemCount() && !box; ++i)
        if (NodeValue(tvKiste->topLevelItem(i)) == target.Kiste_ID) box = tvKiste->topLevelItem(i);
    if (!box) {
        tvKisteChange();  // the content moved away from the shown node
        return;
    }
    QTreeWidgetItem* select = box;
    // An empty text means that the target has no compartment, so the box node itself is selected.
    const QString text = BuildFachText2(target);
    if (!text.isEmpty()) {
        select = ChildWithText(box, text);
        if (!select) {
            // The dialog returns the id of the new box but still carries the name of the source,
            // so the name comes from the tree.
            target.Kiste = box->text(0);
            select = AppendFachNode(box, target, text);
            // Sorting moves the nodes, but each keeps its list index in its data, so FachOf still
            // finds the entries.
            box->sortChildren(0, Qt::AscendingOrder);
        }
    }
    // Making the current node current again emits no change signal, so its content has to be
    // reloaded by hand.
    if (select == tvKiste->currentItem()) tvKisteChange();
    else tvKiste->setCurrentItem(select);
}

// ---- drag and drop ----------------------------------------------------------------------

bool TfrmKisteTausch::tvKisteDragOver(KisteTauschArea source, QTreeWidgetItem* target) const {
    // Only gathers the facts; KisteTauschAccepts decides. The same check runs while the mouse
    // moves and again at the drop.
    KisteTauschDragState s;
    s.target = KisteTauschArea::Tree;
    s.source = source;
    s.readOnly = readOnly_;
    s.nodeUnderMouse = target != nullptr;
    QTreeWidgetItem* selected = tvKiste->currentItem();
    s.selectedIsCompartment = selected && selected->parent();
    s.targetIsBox = target && !target->parent();
    // True when a compartment is held over the box it already lies in.
    s.targetIsOwnBox = selected && target && selected->parent() == target;
    // A closed dataset counts as empty, and the order of the test keeps IsEmpty from being asked
    // on it.
    s.inhaltEmpty = !qInhalt->Active() || qInhalt->IsEmpty();
    s.inhaltOpen = qInhalt->Active();
    s.bauteilEmpty = !qBauteil->Active() || qBauteil->IsEmpty();
    return KisteTauschAccepts(s);
}

bool TfrmKisteTausch::grdInhaltDragOver(KisteTauschArea source) const {
    KisteTauschDragState s;
    s.target = KisteTauschArea::Inhalt;
    s.source = source;
    s.readOnly = readOnly_;
    s.inhaltOpen = qInhalt->Active();
    s.bauteilEmpty = !qBauteil->Active() || qBauteil->IsEmpty();
    return KisteTauschAccepts(s);
}

bool TfrmKisteTausch::grdBauteilDragOver(KisteTauschArea source) const {
    KisteTauschDragState s;
    s.target = KisteTauschArea::Bauteil;
    s.source = source;
    s.readOnly = readOnly_;
    s.inhaltEmpty = !qInhalt->Active() || qInhalt->IsEmpty();
    return KisteTauschAccepts(s);
}

// Dropping on the content grid does what the button does: the parts go into the node selected in
// the tree.
void TfrmKisteTausch::grdInhaltDragDrop(KisteTauschArea source) {
    if (grdInhaltDragOver(source)) btnBauteilInFachClick();
}

// Dropping on the parts grid takes the content rows out of their box.
void TfrmKisteTausch::grdBauteilDragDrop(KisteTauschArea source) {
    if (grdBauteilDragOver(source)) btnBauteilKisteEntfClick();
}

void TfrmKisteTausch::tvKisteDragDrop(KisteTauschArea source, QTreeWidgetItem* target) {
    if (!target || !tvKisteDragOver(source, target)) return;
    QTreeWidgetItem* selected = tvKiste->currentItem();
    const TKisteFach* selectedEntry = FachOf(selected);
    TKisteFach oldPlace;
    InitFachRec(oldPlace);
    if (selectedEntry) oldPlace = *selectedEntry;
    // The new place starts with the values of the selected compartment. A compartment dropped on
    // another keeps its own values and takes just the box; rows dropped there take that
    // compartment's values. On a box with an id above 0 the selected values stay, on any other box
    // they are reset.
    TKisteFach newPlace = oldPlace;
    QTreeWidgetItem* targetBox = BoxNode(target);
    const qint64 targetBoxId = NodeValue(targetBox);
    if (target != targetBox) {
        if (source != KisteTauschArea::Tree)
            if (const TKisteFach* e = FachOf(target)) newPlace = *e;
    } else if (targetBoxId > 0) {
        newPlace.Node = nullptr;
    } else {
        InitFachRec(newPlace);
    }
    // Whatever the case above, box name and id come from the target.
    newPlace.Kiste = targetBox->text(0);
    newPlace.Kiste_ID = targetBoxId;

    if (source == KisteTauschArea::Tree) {
        if (!selectedEntry) return;
        QString text = selected->text(0);
        // Yes asks for other values, No goes on with the same text so that the content joins the
        // existing compartment, and Cancel stops before anything is stored.
        if (ChildWithText(targetBox, text)) {
            const DialogButton answer = Dialogs::instance().choose(
                QStringLiteral("Lager-Nr/Fach existiert"),
                QStringLiteral("Lager-Nr/Fach existiert bereits in der Kiste. Soll das Fach umbenannt werden?"),
                DialogKind::Warning, {DialogButton::Yes, DialogButton::No, DialogButton::Cancel});
            if (answer == DialogButton::Cancel) return;
            if (answer == DialogButton::Yes) {
                TfrmKisteTauschFach dlg(this);
                dlg.Fach = newPlace;
                if (dlg.Run() != TfrmKisteTauschFach::OK) return;
                TakeCompartmentValues(newPlace, dlg.Fach);
                // The text must follow the new values, because the node is searched by it after
                // the statement.
                text = BuildFachText2(newPlace);
            }
        }
        // KisteTauschDragFachSQL also supplies the second number that its statement needs.
        QString lagerNr2;
        const QString sql = KisteTauschDragFachSQL(oldPlace, newPlace, &lagerNr2);
        if (!RunInTransaction([&] { ExecStatement(sql, newPlace.LagerNr, lagerNr2); })) return;
        // Read before the node is deleted, as the index is kept in the node.
        const qint64 index = NodeValue(selected);
        RemoveFachNode(selected);
        QTreeWidgetItem* node = ChildWithText(targetBox, text);
        // With a node of that text in the target box the dragged one simply disappears. Otherwise
        // the new node takes over the freed list slot: a node that held index 4 is replaced by one
        // holding 4, and no other index changes.
        if (!node) {
            node = new QTreeWidgetItem(targetBox, QStringList{text});
            node->setData(0, kValue, index);
            newPlace.Node = node;
            FachList[int(index)] = {newPlace, node};
        }
        targetBox->sortChildren(0, Qt::AscendingOrder);
        tvKiste->setCurrentItem(node);
        tvKiste->scrollToItem(node);
        OpenBauteil();
        return;
    }
    if (source == KisteTauschArea::Inhalt) {
        // Rows dropped on the node that is already selected stay where they are.
        if (target == selected) return;
        QList<qint64> ids;
        TField* idField = qInhalt->FieldByName(QStringLiteral("ID"));
        for (int row : KisteTauschRowOrder(qInhalt->CurrentRow(), MultiSelection(grdInhalt))) {
            qInhalt->GotoRow(row);
            ids << idField->AsLargeInt();
        }
        RunInTransaction([&] {
            for (qint64 id : ids) ExecStatement(KisteTauschDragRowSQL(newPlace, id), newPlace.LagerNr);
        });
        grdInhalt->clearSelection();
        if (target == tvKiste->currentItem()) tvKisteChange();
        else tvKiste->setCurrentItem(target);
        OpenBauteil();
        return;
    }
    if (source == KisteTauschArea::Bauteil) {
        {
            const QSignalBlocker block(tvKiste);  // the putting into place rebuilds the content
            // btnBauteilInFachClick puts the parts into the current node, so the target has to
            // become current first.
            tvKiste->setCurrentItem(target);
        }
        btnBauteilInFachClick();
        grdInhalt->clearSelection();
    }
}

// Shift is left to the view for extending a selection, and a view whose DragMode is dmManual
// starts no drag.
bool TfrmKisteTausch::DragStarts(const QWidget* source, Qt::KeyboardModifiers modifiers) const {
    return !readOnly_ && source->property("DragMode").toString() != QLatin1String("dmManual") &&
           !(modifiers & Qt::ShiftModifier);
}

KisteTauschArea TfrmKisteTausch::AreaOf(const QObject* viewport) const {
    if (viewport == tvKiste->viewport()) return KisteTauschArea::Tree;
    if (viewport == grdInhalt->viewport()) return KisteTauschArea::Inhalt;
    if (viewport == grdBauteil->viewport()) return KisteTauschArea::Bauteil;
    return KisteTauschArea::None;
}

// Item views receive mouse and drop events on their viewport, so the filter and the drop flag go
// there. DragMode is set on the view itself, where DragStarts reads it.
void TfrmKisteTausch::WireDrags() {
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(tvKiste), static_cast<QAbstractItemView*>(grdInhalt),
                                 static_cast<QAbstractItemView*>(grdBauteil)}) {
        v->viewport()->setAcceptDrops(true);
        v->viewport()->installEventFilter(this);
        v->setProperty("DragMode", QStringLiteral("dmAutomatic"));
    }
}

namespace {

// Foreign drag data and unknown names give None, which the drop checks receive as the source.
KisteTauschArea SourceOf(const QMimeData* data) {
    if (!data || !data->hasFormat(kDragMime)) return KisteTauschArea::None;
    const QByteArray name = data->data(kDragMime);
    if (name == "tvKiste") return KisteTauschArea::Tree;
    if (name == "grdInhalt") return KisteTauschArea::Inhalt;
    if (name == "grdBauteil") return KisteTauschArea::Bauteil;
    return KisteTauschArea::None;
}

}  // namespace

// Finds the visible view under a screen position. The local point is written only on a hit, so
// callers look at it after checking the area.
KisteTauschArea TfrmKisteTausch::AreaAt(const QPoint& global, QPoint* local) const {
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(tvKiste), static_cast<QAbstractItemView*>(grdInhalt),
                                 static_cast<QAbstractItemView*>(grdBauteil)}) {
        QWidget* port = v->viewport();
        const QPoint at = port->mapFromGlobal(global);
        if (!port->isVisible() || !port->rect().contains(at)) continue;
        if (local) *local = at;
        return AreaOf(port);
    }
    return KisteTauschArea::None;
}

// Uses the same checks as the drop, so the cursor shows what a release at this point would do.
bool TfrmKisteTausch::DropAccepted(const QPoint& global) const {
    QPoint at;
    switch (AreaAt(global, &at)) {
        case KisteTauschArea::Tree: return tvKisteDragOver(dragging_, tvKiste->itemAt(at));
        case KisteTauschArea::Inhalt: return grdInhaltDragOver(dragging_);
        case KisteTauschArea::Bauteil: return grdBauteilDragOver(dragging_);
        case KisteTauschArea::None: break;
    }
    return false;
}

void TfrmKisteTausch::EndDrag(const QPoint& global, bool drop) {
    // The source is kept and the drag state and cursor are reset before the drop runs, since a
    // drop can open a dialog and the drag must be over by then.
    const KisteTauschArea source = dragging_;
    dragging_ = KisteTauschArea::None;
    QApplication::restoreOverrideCursor();
    if (!drop) return;
    QPoint at;
    switch (AreaAt(global, &at)) {
        case KisteTauschArea::Tree: tvKisteDragDrop(source, tvKiste->itemAt(at)); break;
        case KisteTauschArea::Inhalt: grdInhaltDragDrop(source); break;
        case KisteTauschArea::Bauteil: grdBauteilDragDrop(source); break;
        case KisteTauschArea::None: break;
    }
}

// Serves two kinds of drag: one followed through mouse events, with its state in pressArea_,
// pressPos_ and dragging_, and one arriving as Qt drag events with the source name in the mime
// data. Both end in the same drop methods. Returning true keeps an event from the view.
bool TfrmKisteTausch::eventFilter(QObject* watched, QEvent* event) {
    const KisteTauschArea area = AreaOf(watched);
    if (area == KisteTauschArea::None) return QDialog::eventFilter(watched, event);
    QWidget* view = area == KisteTauschArea::Tree ? static_cast<QWidget*>(tvKiste)
                    : area == KisteTauschArea::Inhalt ? static_cast<QWidget*>(grdInhalt)
                                                      : static_cast<QWidget*>(grdBauteil);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            // A press with another button clears the area, so a later move cannot start a drag
            // from it.
            pressArea_ = e->button() == Qt::LeftButton ? area : KisteTauschArea::None;
            pressPos_ = e->position().toPoint();
            break;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            const QPoint global = e->globalPosition().toPoint();
            // While a drag runs, the viewport where it began gets the moves even outside its own
            // bounds, hence the screen position.
            if (dragging_ != KisteTauschArea::None) {
                QApplication::changeOverrideCursor(DropAccepted(global) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
                return true;
            }
            if (pressArea_ != area || !(e->buttons() & Qt::LeftButton) || !DragStarts(view, e->modifiers())) break;
            // a drag is starting: the view must not turn the move into a new selection, so that
            // every selected row goes with it
            if ((e->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance()) return true;
            // The press is used up here, so that it starts one drag at most.
            pressArea_ = KisteTauschArea::None;
            dragging_ = area;
            // The override cursor is pushed once here and only exchanged during later moves, so
            // the single restore in EndDrag balances it.
            QApplication::setOverrideCursor(DropAccepted(global) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            pressArea_ = KisteTauschArea::None;
            if (dragging_ == KisteTauschArea::None) break;
            // Releasing the left button drops; releasing another one ends the drag without a drop.
            auto* e = static_cast<QMouseEvent*>(event);
            // the view keeps its selection: the release ends the drag, not a click on a row
            EndDrag(e->globalPosition().toPoint(), e->button() == Qt::LeftButton);
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            const KisteTauschArea source = SourceOf(e->mimeData());
            const bool ok = area == KisteTauschArea::Tree ? tvKisteDragOver(source, tvKiste->itemAt(e->position().toPoint()))
                            : area == KisteTauschArea::Inhalt ? grdInhaltDragOver(source)
                                                              : grdBauteilDragOver(source);
            if (ok) e->acceptProposedAction();
            else e->ignore();
            // Qt sends no move events after a refused enter. A known source is therefore accepted
            // on entering even over a spot that takes no drop, and each move then decides again.
            if (event->type() == QEvent::DragEnter && SourceOf(e->mimeData()) != KisteTauschArea::None) e->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            const KisteTauschArea source = SourceOf(e->mimeData());
            e->acceptProposedAction();
            // The drop methods check acceptance themselves, so a drop in the wrong place changes
            // nothing.
            if (area == KisteTauschArea::Tree) tvKisteDragDrop(source, tvKiste->itemAt(e->position().toPoint()));
            else if (area == KisteTauschArea::Inhalt) grdInhaltDragDrop(source);
            else grdBauteilDragDrop(source);
            return true;
        }
        default: break;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vorak
