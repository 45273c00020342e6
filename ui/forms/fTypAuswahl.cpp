/*
 * Lets the user pick one node of a tree, with an optional picture panel beside it, and returns the
 * node's id. pick() builds the dialog, sets its options, fills the tree, preselects a node and
 * runs it modally. The id travels in each item's UserRole data, from AddTypAuswahlNodes() to the
 * searches, the picture callback and OKClick(). Options must be set before the window is shown,
 * because the first showEvent() derives the layout from them. Size and tree width are read back
 * there and stored by the destructor.
 */
#include "ui/forms/fTypAuswahl.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/clock.h"
#include "foundation/uErrMessages.h"
#include "ui/forms/fAuswahl.h"
#include "ui/forms/fEdit.h"
#include "ui/mainhost.h"
#include "ui/forms/statusbutton.h"
#include "ui/windowbounds.h"

namespace vorak {

namespace {


// Depth first, the item itself before its children, so with duplicate ids the topmost one in tree
// order wins.
QTreeWidgetItem* FindItem(QTreeWidgetItem* item, int id) {
    if (item->data(0, Qt::UserRole).toInt() == id) return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* f = FindItem(item->child(i), id)) return f;
    return nullptr;
}

void SetExpandedBelow(QTreeWidgetItem* item, bool on) {
    item->setExpanded(on);
    for (int i = 0; i < item->childCount(); ++i) SetExpandedBelow(item->child(i), on);
}

}  // namespace

TfrmTypAuswahl::TfrmTypAuswahl(QWidget* owner, const QString& tableFile) : QDialog(owner), tableFile_(tableFile) {
    TraceScope trace(QStringLiteral("TfrmTypAuswahl.FormCreate"));
    setObjectName(QStringLiteral("frmTypAuswahl"));
    setWindowTitle(QStringLiteral("Auswahl Typ"));
    auto* layout = new QVBoxLayout(this);
    split_ = new QSplitter(Qt::Horizontal, this);
    split_->setObjectName(QStringLiteral("Splitter1"));
    tvTyp = new QTreeWidget(split_);
    tvTyp->setObjectName(QStringLiteral("tvTyp"));
    tvTyp->setHeaderHidden(true);
    tvTyp->setSortingEnabled(false);
    tvTyp->installEventFilter(this);
    panBild = new QWidget(split_);
    panBild->setObjectName(QStringLiteral("panBild"));
    split_->addWidget(tvTyp);
    split_->addWidget(panBild);
    split_->setSizes({1, 0});
    layout->addWidget(split_, 1);
    panWithSubItems = new QWidget(this);
    panWithSubItems->setObjectName(QStringLiteral("panWithSubItems"));
    auto* sub = new QHBoxLayout(panWithSubItems);
    sub->setContentsMargins(0, 0, 0, 0);
    chkSubItems = new QCheckBox(QStringLiteral("Ansicht mit untergeordneten Elementen"), panWithSubItems);
    chkSubItems->setObjectName(QStringLiteral("chkSubItems"));
    sub->addWidget(chkSubItems);
    panWithSubItems->setVisible(false);
    layout->addWidget(panWithSubItems);
    auto* buttons = new QDialogButtonBox(this);
    // ActionRole keeps the button box from accepting by itself: OKClick() must first see whether a
    // node is current and copy its id.
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::ActionRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnAbbruch = buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
    btnAbbruch->setObjectName(QStringLiteral("btnAbbruch"));
    connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // currentItemChanged also covers the keyboard, quick jump and SelectID(), and there the node
    // is not expanded. A mouse click additionally arrives through itemClicked, which expands it.
    connect(tvTyp, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { Selected(item, false); });
    connect(tvTyp, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Selected(item, true); });
    connect(tvTyp, &QTreeWidget::itemDoubleClicked, this, [this] { OKClick(); });

    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    resize(300, 400);
}

// Runs after OK and after cancel alike, so the size is kept either way. The child widgets still
// exist here; the base class deletes them later.
TfrmTypAuswahl::~TfrmTypAuswahl() { StoreLayout(); }

void TfrmTypAuswahl::SetNodes(const std::vector<TypAuswahlNode>& nodes) {
    tvTyp->clear();
    AddTypAuswahlNodes(tvTyp, nullptr, nodes);
    // Sorts every level by text once the tree is complete; automatic sorting is off, so nodes
    // added later would stay unsorted.
    tvTyp->sortItems(0, Qt::AscendingOrder);
}

// Call after SetNodes(), which discards the old items. Making the item current triggers
// Selected(), so OK is enabled and pictures are requested. An unknown id returns false and changes
// nothing.
bool TfrmTypAuswahl::SelectID(int id) {
    QTreeWidgetItem* f = FindTypAuswahlItem(tvTyp, id);
    if (f) tvTyp->setCurrentItem(f);
    return f != nullptr;
}

// The set-up runs on the first show only, as ShowBild, LayoutNr and the selection are not yet
// known in the constructor. With pictures, a 300 wide window grows to 500 and the splitter is
// asked for 300 and 200. A stored layout comes last and so replaces these defaults.
void TfrmTypAuswahl::showEvent(QShowEvent* e) {
    if (!shownOnce_) {
        shownOnce_ = true;
        if (ShowBild) {
            resize(width() + 200, height());
            split_->setSizes({width() - 200, 200});
        } else {
            panBild->hide();
        }
        if (QTreeWidgetItem* sel = tvTyp->currentItem()) {
            if (sel->childCount() > 0) sel->setExpanded(true);
            tvTyp->scrollToItem(sel, QAbstractItemView::PositionAtTop);
            Selected(sel, true);
        }
        if (LayoutNr > 0 && !tableFile_.isEmpty())
            if (const auto v = ReadTableFileValue(tableFile_, TypAuswahlLayoutKey(objectName(), LayoutNr))) {
                // Activated first so that the splitter width passed on as the current one comes
                // from a finished layout.
                if (layout()) layout()->activate();
                const TypAuswahlSize s = ApplyTypAuswahlLayout(*v, ShowBild, {width(), height(), split_->sizes().value(0)});
                resize(s.width, s.height);
                // the splitter laid out at the new size, then divided: the tree keeps its width
                if (layout()) layout()->activate();
                int total = 0;
                for (int w : split_->sizes()) total += w;
                // The panel gets what the tree leaves over: a total of 500 and a tree width of 350
                // give 150. A tree width above the total would make the rest negative, hence the
                // floor of 0.
                if (ShowBild) split_->setSizes({s.treeWidth, std::max(0, total - s.treeWidth)});
            }
    }
    QDialog::showEvent(e);
}

void TfrmTypAuswahl::Selected(QTreeWidgetItem* item, bool clicked) {
    btnOK->setEnabled(item != nullptr);
    if (!item) return;
    if (clicked) item->setExpanded(true);
    if (ShowBild && ShowPictures) ShowPictures(item->data(0, Qt::UserRole).toInt());
}

// Shared by the button and the double click. TypID is written only here, so it counts as an answer
// only when the dialog was accepted.
void TfrmTypAuswahl::OKClick() {
    QTreeWidgetItem* item = tvTyp->currentItem();
    if (!item) return;  // without a selection the window stays open
    TypID = item->data(0, Qt::UserRole).toInt();
    accept();
}

// jump_ turns the character and the current time into the prefix to look for. The search starts at
// the top of the tree each time and includes collapsed branches; without a match the selection
// stays.
void TfrmTypAuswahl::QuickJump(QChar c) {
    const QString text = jump_.Key(c, Clock::instance().now().toMSecsSinceEpoch());
    QTreeWidgetItemIterator it(tvTyp);
    for (; *it; ++it)
        if ((*it)->text(0).startsWith(text, Qt::CaseInsensitive)) {
            tvTyp->setCurrentItem(*it);
            tvTyp->scrollToItem(*it);  // opens the collapsed branches above it
            return;
        }
}

// Keeps the order of the input and recurses with the new item as parent; a null parent means top
// level.
void AddTypAuswahlNodes(QTreeWidget* tree, QTreeWidgetItem* parent, const std::vector<TypAuswahlNode>& nodes) {
    for (const TypAuswahlNode& n : nodes) {
        auto* item = new QTreeWidgetItem(QStringList{n.text});
        item->setData(0, Qt::UserRole, n.id);
        if (parent) parent->addChild(item);
        else tree->addTopLevelItem(item);
        AddTypAuswahlNodes(tree, item, n.children);
    }
}

QTreeWidgetItem* FindTypAuswahlItem(QTreeWidget* tree, int id) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* f = FindItem(tree->topLevelItem(i), id)) return f;
    return nullptr;
}

// Shift+Ctrl with plus or minus opens or closes the whole tree, Shift or Ctrl alone just the
// current node and everything below it. Text and key code are both tested, because a held modifier
// can change the text. The keypad flag is masked out, so keypad keys count too. True means the key
// is used up, even when no node is current.
bool PickerTreeKey(QTreeWidget* tree, const QKeyEvent* k) {
    const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const QString t = k->text();
    const bool plus = t == QLatin1String("+") || k->key() == Qt::Key_Plus;
    const bool minus = t == QLatin1String("-") || k->key() == Qt::Key_Minus;
    if (!plus && !minus) return false;
    if (mods == (Qt::ShiftModifier | Qt::ControlModifier)) {
        plus ? tree->expandAll() : tree->collapseAll();
        return true;
    }
    if (mods == Qt::ShiftModifier || mods == Qt::ControlModifier) {
        if (QTreeWidgetItem* sel = tree->currentItem()) SetExpandedBelow(sel, plus);
        return true;
    }
    return false;
}

bool TfrmTypAuswahl::eventFilter(QObject* o, QEvent* e) {
    if (o == tvTyp && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Must come before the quick jump, which would otherwise take Shift with plus as a search
        // character. A plus or minus without modifiers is refused here and does go to the quick
        // jump.
        if (PickerTreeKey(tvTyp, k)) return true;
        const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        const QString t = k->text();
        // Enter and Escape carry control characters below the space and arrow keys carry no text,
        // so they pass through. Keys taken here never reach the tree's own keyboard search.
        if (t.size() == 1 && t.at(0) >= QLatin1Char(' ') && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
            QuickJump(t.at(0));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmTypAuswahl::StoreLayout() {
    // The same condition and key as in showEvent(), so what is stored here is what the next window
    // with this LayoutNr reads.
    if (LayoutNr <= 0 || tableFile_.isEmpty()) return;
    const TypAuswahlSize s{width(), height(), split_->sizes().value(0)};
    StoreTableFileValue(tableFile_, TypAuswahlLayoutKey(objectName(), LayoutNr), TypAuswahlLayoutValue(s, ShowBild));
}

std::optional<TypAuswahlResult> TTypAuswahlWindowPicker::pick(const TypAuswahlRequest& request) {
    TfrmTypAuswahl frm(owner_, tableFile_ ? tableFile_() : QString());
    if (!request.caption.isEmpty()) frm.setWindowTitle(request.caption);
    frm.ShowBild = request.ShowBild;
    frm.LayoutNr = request.LayoutNr;
    frm.ShowPictures = request.showPictures;
    // A callback in the request takes precedence over the global hook. The hook is tested again
    // inside the lambda because it is looked up anew at each call and may have been cleared since.
    if (!frm.ShowPictures && AuswahlHooks().ShowTypPictures) {
        QWidget* host = frm.panBild;
        frm.ShowPictures = [host](int typId) {
            if (AuswahlHooks().ShowTypPictures) AuswahlHooks().ShowTypPictures(host, typId);
        };
    }
    // Nodes and selection follow the picture callback, since SelectID() already calls it through
    // Selected(). An id that is not in the tree is ignored and nothing is preselected.
    frm.SetNodes(request.nodes);
    if (request.selectedId) frm.SelectID(*request.selectedId);
    frm.panWithSubItems->setVisible(request.showSubItems);
    frm.chkSubItems->setChecked(request.subItems);
    if (request.topLeft) frm.move(*request.topLeft);
    else if (owner_) frm.move(owner_->geometry().center() - frm.rect().center());
    // The previous top dialog is remembered so that a picker opened from another dialog hands the
    // role back. Both registrations are undone before frm goes out of scope, otherwise they would
    // point to a destroyed window.
    QObject* previousTop = TopDialog();
    SetTopDialog(&frm);
    if (AuswahlHooks().RegisterOpenDialog) AuswahlHooks().RegisterOpenDialog(&frm);
    const int result = frm.exec();
    if (AuswahlHooks().RegisterOpenDialog) AuswahlHooks().RegisterOpenDialog(nullptr);
    SetTopDialog(previousTop);
    if (result != QDialog::Accepted) return std::nullopt;
    return TypAuswahlResult{frm.TypID, frm.chkSubItems->isChecked()};
}

}  // namespace vorak
