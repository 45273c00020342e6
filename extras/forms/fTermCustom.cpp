/*
 * Edits the terminal's conversion tables, in which a byte has a text and a break flag. LoadData
 * turns the stored tables into tree nodes, tables_ maps a node to its table, and the byte list
 * shows and changes the table of the current node. The edits stay in memory until OK, when
 * Tables() collects them from the tree and SaveTermTables receives them with the ids read at the
 * start; Abbruch drops them. Filling the tree or the list would emit the same signals as a user's
 * edit, so such steps run under a QSignalBlocker or the filling_ flag.
 */
#include "extras/forms/fTermCustom.h"

#include <QAction>
#include <QBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>

#include "database/connection.h"
#include "extras/terminaltables.h"
#include "foundation/dialogs.h"
#include "resources/cursors.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "foundation/guardedrun.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// Byte 7 with the text "BEL" gives "007: BEL". The text is appended after arg(), so a percent sign
// in it is not taken for a placeholder.
QString ByteRowText(int byte, const QString& text) {
    return QStringLiteral("%1: ").arg(byte, 3, 10, QLatin1Char('0')) + text;
}

}  // namespace

// Returns a reference to the stored function, so a caller can put its own in place of the modal
// exec(). The default gives true only when the dialog was accepted.
std::function<bool(TfrmTermCustom&)>& TfrmTermCustom::Runner() {
    static std::function<bool(TfrmTermCustom&)> run = [](TfrmTermCustom& f) { return f.exec() == QDialog::Accepted; };
    return run;
}

TfrmTermCustom::TfrmTermCustom(QWidget* parent, TZConnection& conn) : QDialog(parent), conn_(conn) {
    setObjectName(QStringLiteral("frmTermCustom"));
    setWindowTitle(QStringLiteral("Terminal Bearbeiten Datenwandlung"));
    setModal(true);
    resize(560, 480);
    auto* col = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto speed = [&](TSpeedButton*& b, const char* name, const char* caption, const char* hint) {
        b = new TSpeedButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(hint));
        bar->addWidget(b);
    };
    speed(spNew, "spNew", "Neu", "Neue Datenwandlung");
    speed(spCopy, "spCopy", "Kopie", "Kopiere Datenwandlung");
    speed(spDelete, "spDelete", "Löschen", "Lösche Datenwandlung");
    bar->addStretch(1);
    col->addLayout(bar);
    // the button opens its menu: the program's context-menu cursor over it
    const QCursor pop = LoadCursorResource(QStringLiteral("PopMenu"), logicalDpiY());
    // Without a bitmap in the result the button keeps its usual cursor.
    if (pop.shape() == Qt::BitmapCursor) spNew->setCursor(pop);
    popNeu = new TPopupMenu(this);
    popNeu->setObjectName(QStringLiteral("popNeu"));
    auto item = [&](QAction*& a, const char* name, const char* caption) {
        a = popNeu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        // The caption at the time of the click is both the kind handed to TermTemplate and the
        // first name proposed, so changing a caption changes the kind asked for.
        connect(a, &QAction::triggered, this, [this, a] { RunReported(this, [&] { NewTable(a->text()); }); });
    };
    item(mnVorlAnsi, "mnVorlAnsi", "ANSI");
    item(mnVorlHex, "mnVorlHex", "HEX");
    item(mnVorlDez, "mnVorlDez", "DEZ");

    auto* split = new QSplitter(Qt::Horizontal, this);
    tvDatenwandlung = new QTreeWidget(split);
    tvDatenwandlung->setObjectName(QStringLiteral("tvDatenwandlung"));
    tvDatenwandlung->setHeaderHidden(true);
    tvDatenwandlung->setRootIsDecorated(false);
    // A renamed node can move to another row, so a row number is no lasting key; tables_ goes by
    // the node itself.
    tvDatenwandlung->setSortingEnabled(true);
    tvDatenwandlung->sortByColumn(0, Qt::AscendingOrder);
    tvDatenwandlung->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::SelectedClicked);
    chklstBytes = new QListWidget(split);
    chklstBytes->setObjectName(QStringLiteral("chklstBytes"));
    split->addWidget(tvDatenwandlung);
    split->addWidget(chklstBytes);
    split->setStretchFactor(1, 2);
    col->addWidget(split, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("Abbruch"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    col->addLayout(buttons);

    // the window's components by name (the language files and the text dump walk them)
    for (QObject* c : std::initializer_list<QObject*>{spNew, spCopy, spDelete, popNeu, mnVorlAnsi, mnVorlHex, mnVorlDez,
                                                      tvDatenwandlung, chklstBytes, btnOK, btnCancel})
        RegisterComponent(this, c);
    // clicked comes only for the left button; the filter catches the release of the right one.
    spNew->installEventFilter(this);
    connect(spNew, &QAbstractButton::clicked, this, [this] { ShowNewMenu(); });
    connect(spCopy, &QAbstractButton::clicked, this, [this] { RunReported(this, [this] { spCopyClick(); }); });
    connect(spDelete, &QAbstractButton::clicked, this, [this] { RunReported(this, [this] { spDeleteClick(); }); });
    connect(tvDatenwandlung, &QTreeWidget::currentItemChanged, this, [this] { tvDatenwandlungChange(); });
    connect(tvDatenwandlung, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it) { NodeRenamed(it); });
    connect(chklstBytes, &QListWidget::itemChanged, this, [this] { chklstBytesClickCheck(); });
    connect(chklstBytes, &QListWidget::itemDoubleClicked, this, [this] { RunReported(this, [this] { chklstBytesDblClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { RunReported(this, [this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    LoadData();
}

TfrmTermCustom::~TfrmTermCustom() = default;

bool TfrmTermCustom::eventFilter(QObject* watched, QEvent* event) {
    // the right button opens the template menu as the left one does
    if (watched == spNew && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        ShowNewMenu();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTermCustom::ShowNewMenu() { popNeu->popup(spNew->mapToGlobal(QPoint(0, spNew->height()))); }

void TfrmTermCustom::LoadData() {
    // With the signals blocked tvDatenwandlungChange does not run, so the buttons and the byte
    // list are disabled by hand at the end.
    const QSignalBlocker block(tvDatenwandlung);
    tvDatenwandlung->clear();
    tables_.clear();
    loadedIds_.clear();
    // Without a connection the window starts empty. The conditional yields a vector of its own
    // that lives until the loop ends, so the tables can be moved out of it.
    for (TTermStoredTable& row : conn_.Connected() ? LoadTermTables(conn_).tables : std::vector<TTermStoredTable>{}) {
        loadedIds_.push_back(row.id);
        AddNode(std::move(row.table));
    }
    tvDatenwandlung->setCurrentItem(nullptr);
    spCopy->setEnabled(false);
    spDelete->setEnabled(false);
    chklstBytes->setEnabled(false);
}

QTreeWidgetItem* TfrmTermCustom::AddNode(TTermTable table) {
    const QSignalBlocker block(tvDatenwandlung);
    // The node takes the name before the table is moved into the map, and the map has its entry
    // before the tree knows the node.
    auto* it = new QTreeWidgetItem(QStringList{table.name});
    it->setFlags(it->flags() | Qt::ItemIsEditable);
    tables_.insert(it, std::move(table));
    tvDatenwandlung->addTopLevelItem(it);
    return it;
}

// Null when no node is current or the node has no table. The pointer leads into tables_, so do not
// keep it across an insertion or a removal.
TTermTable* TfrmTermCustom::Selected() {
    QTreeWidgetItem* it = tvDatenwandlung->currentItem();
    const auto found = it ? tables_.find(it) : tables_.end();
    return found == tables_.end() ? nullptr : &found.value();
}

// The tables come in the sorted order of the tree, and the name shown on the node replaces the one
// in the table.
std::vector<TTermTable> TfrmTermCustom::Tables() const {
    std::vector<TTermTable> out;
    for (int i = 0; i < tvDatenwandlung->topLevelItemCount(); ++i) {
        TTermTable t = tables_.value(tvDatenwandlung->topLevelItem(i));
        t.name = tvDatenwandlung->topLevelItem(i)->text(0);
        out.push_back(std::move(t));
    }
    return out;
}

void TfrmTermCustom::tvDatenwandlungChange() {
    const bool on = Selected() != nullptr;
    spCopy->setEnabled(on);
    spDelete->setEnabled(on);
    chklstBytes->setEnabled(on);
    FillBytes();
}

void TfrmTermCustom::FillBytes() {
    // Without the flag, setFlags on row 5 would report a change while the row has no check state
    // yet, and chklstBytesClickCheck would store false in breaks[5] before it is read below.
    filling_ = true;
    chklstBytes->clear();
    if (const TTermTable* t = Selected())
        for (int b = 0; b < t->texts.size(); ++b) {
            auto* row = new QListWidgetItem(ByteRowText(b, t->texts.at(b)), chklstBytes);
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            // value() gives false where breaks is shorter than texts.
            row->setCheckState(t->breaks.value(b) ? Qt::Checked : Qt::Unchecked);
        }
    filling_ = false;
}

void TfrmTermCustom::chklstBytesClickCheck() {
    TTermTable* t = Selected();
    if (filling_ || !t) return;
    // A change to one row copies the flags of the whole list; the loop stops at the shorter of
    // list and breaks.
    for (int b = 0; b < chklstBytes->count() && b < t->breaks.size(); ++b)
        t->breaks[b] = chklstBytes->item(b)->checkState() == Qt::Checked;
}

void TfrmTermCustom::chklstBytesDblClick() {
    TTermTable* t = Selected();
    QListWidgetItem* row = chklstBytes->currentItem();
    // A row can be current without being selected, hence both checks.
    if (!t || !row || chklstBytes->selectedItems().isEmpty()) return;
    const int b = chklstBytes->row(row);
    if (b < 0 || b >= t->texts.size()) return;
    const std::optional<QString> text = Dialogs::instance().input(GetLangText(138), GetLangText(139), t->texts.at(b));
    // No value means the input was cancelled; an empty text is a value and is stored.
    if (!text) return;
    t->texts[b] = *text;
    filling_ = true;
    row->setText(ByteRowText(b, *text));
    filling_ = false;
}

// Compares exactly, so "HEX" and "Hex" are two names. A node being renamed is passed as except, or
// it would collide with itself; nullptr checks against the whole tree.
bool TfrmTermCustom::NameTaken(const QString& name, const QTreeWidgetItem* except) const {
    for (int i = 0; i < tvDatenwandlung->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = tvDatenwandlung->topLevelItem(i);
        if (it != except && it->text(0) == name) return true;
    }
    return false;
}

std::optional<QString> TfrmTermCustom::AskUniqueName(const QString& proposed) const {
    QString name = proposed;
    for (;;) {
        const std::optional<QString> typed = Dialogs::instance().input(GetLangText(136), GetLangText(137), name);
        if (!typed) return std::nullopt;
        if (!NameTaken(*typed, nullptr)) return typed;
        // The refused name is offered again for editing; the loop ends with a free name or a
        // cancel.
        name = *typed;
    }
}

void TfrmTermCustom::NewTable(const QString& kind) {
    const std::optional<QString> name = AskUniqueName(kind);
    if (!name) return;
    QTreeWidgetItem* it = AddNode(TermTemplate(kind, *name));
    // AddNode's blocker is gone by now, so this emits currentItemChanged, which enables the
    // buttons and fills the byte list.
    tvDatenwandlung->setCurrentItem(it);
}

void TfrmTermCustom::spCopyClick() {
    const TTermTable* t = Selected();
    if (!t) return;
    const TTermTable copy = *t;
    // The proposed name is the one of the source node and therefore taken: confirming it unchanged
    // brings the question again.
    const std::optional<QString> name = AskUniqueName(tvDatenwandlung->currentItem()->text(0));
    if (!name) return;
    TTermTable table = copy;
    table.name = *name;
    QTreeWidgetItem* it = AddNode(std::move(table));
    tvDatenwandlung->setCurrentItem(it);
}

void TfrmTermCustom::spDeleteClick() {
    QTreeWidgetItem* it = tvDatenwandlung->currentItem();
    if (!it || !tables_.contains(it)) return;
    const int i = tvDatenwandlung->indexOfTopLevelItem(it);
    // The neighbour is picked before the removal shifts the rows. Of rows 0, 1 and 2, deleting 1
    // selects the old 2, deleting 2 selects 1, and deleting a sole node leaves nothing selected.
    QTreeWidgetItem* next = tvDatenwandlung->topLevelItem(i + 1);
    if (!next) next = i > 0 ? tvDatenwandlung->topLevelItem(i - 1) : nullptr;
    tables_.remove(it);
    {
        // Deleting the current node makes the tree choose another by itself; the blocker keeps
        // that choice from reaching the handlers.
        const QSignalBlocker block(tvDatenwandlung);
        delete it;
    }
    tvDatenwandlung->setCurrentItem(next);
    // If the tree has already moved to next during the blocked delete, setCurrentItem reports no
    // change, so the refresh is called directly.
    tvDatenwandlungChange();
}

// The signal comes after the node's text has changed, so found->name still holds the old name to
// compare with or go back to. The blocker keeps setText from calling this method again.
void TfrmTermCustom::NodeRenamed(QTreeWidgetItem* item) {
    const auto found = tables_.find(item);
    if (found == tables_.end()) return;
    const QString name = item->text(0);
    if (name == found->name) return;
    const QSignalBlocker block(tvDatenwandlung);
    // a name another table has: the old name again
    if (NameTaken(name, item)) item->setText(0, found->name);
    else found->name = name;
}

// Deleting a table leaves loadedIds_ as it was, so the ids of tables removed in the window are
// passed on too.
void TfrmTermCustom::SaveData() { SaveTermTables(conn_, loadedIds_, Tables()); }

void TfrmTermCustom::btnOKClick() {
    // An exception while saving skips accept(), so the dialog is not closed as accepted and the
    // edits remain in it.
    SaveData();
    accept();
}

}  // namespace vorak
