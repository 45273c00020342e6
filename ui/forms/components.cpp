// Component kinds of the window registry. Each kind of the translation table maps to
// one of our classes; our own subclasses are tested before their Qt bases, so that a
// TBitBtn is never a plain button, a TDBCheckBox never a plain check box, a
// TCheckGroup never a group box and a TDBText never a label.
//
// | #          | LCL kind                          | Our class                                        |
// |------------|-----------------------------------|--------------------------------------------------|
// | 1, 2, 16   | TDBText, TDBEdit, TDBCheckBox     | TDBText, TDBEdit, TDBCheckBox (data-aware)       |
// | 3, 4       | TLabel, TEdit                     | QLabel, QLineEdit                                |
// | 5          | TSpeedButton                      | TSpeedButton : QToolButton                       |
// | 6, 7       | TButton, TBitBtn                  | QPushButton, TBitBtn : QPushButton               |
// | 8          | TTabSheet                         | TTabSheet, a page of TPageControl : QTabWidget   |
// | 9, 11-13   | TRadioButton, TGroupBox,          | QRadioButton, QGroupBox, QCheckBox, QComboBox    |
// |            | TCheckBox, TComboBox              |                                                  |
// | 10         | TDateEdit                         | TDateEdit: line edit with a calendar button      |
// | 14         | TPanel                            | TPanel : QFrame with a centred caption           |
// | 15         | TMenuItem                         | QAction in a TPopupMenu : QMenu or a menu bar    |
// | 17, 18     | TCheckGroup, TRadioGroup          | TCheckGroup, TRadioGroup : QGroupBox             |
// | 19         | TSaveDialog, TOpenDialog          | TSaveDialog, TOpenDialog descriptors             |
// | 20, 21     | TField, TMemDataset               | persistent field, in-memory dataset (TDataAccess)|
// | 22         | TTrackBar                         | QSlider                                          |
// | 23         | TStringGrid                       | QTableWidget, int property fixedRows             |
// | 24         | TListView                         | QTreeWidget                                      |
#include "ui/forms/components.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QTableWidget>
#include <QTreeWidget>
#include <QGridLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/filenames.h"
#include "foundation/uErrMessages.h"

namespace vorak {

// Starts as a flat push button; it becomes checkable only once setDown(true) asks for a pressed
// state.
TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    setCheckable(false);
    setAutoRaise(true);
}

// Qt ignores setChecked on a button that is not checkable, hence the switch first. The button
// stays checkable afterwards, so user clicks toggle it from then on. QAbstractButton::setDown is
// not virtual: a call through a base pointer reaches Qt's own method, not this one.
void TSpeedButton::setDown(bool down) {
    if (down && !isCheckable()) setCheckable(true);
    setChecked(down);
}

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {}

// Null when there are no pages or the current one is not a TTabSheet.
TTabSheet* TPageControl::ActivePage() const { return qobject_cast<TTabSheet*>(currentWidget()); }
void TPageControl::setActivePage(TTabSheet* page) {
    if (page) setCurrentWidget(page);
}
// An index out of range gives null, as QTabWidget::widget does.
TTabSheet* TPageControl::Page(int i) const { return qobject_cast<TTabSheet*>(widget(i)); }

// The page adds itself to the control. addTab moves it under the tab widget's inner stack, so
// parentWidget() no longer gives the page control; pc_ keeps it for the tab's caption, hint and
// visibility.
TTabSheet::TTabSheet(TPageControl* pageControl, const QString& caption) : QWidget(pageControl), pc_(pageControl) {
    if (pc_) pc_->addTab(this, caption);
}
// Looked up on each call, so it stays right when tabs are moved or inserted. It is -1 without a
// page control or once the page has been taken out; QTabWidget answers that index with an empty
// text and ignores it in its setters.
int TTabSheet::PageIndex() const { return pc_ ? pc_->indexOf(const_cast<TTabSheet*>(this)) : -1; }
QString TTabSheet::caption() const { return pc_ ? pc_->tabText(PageIndex()) : QString(); }
void TTabSheet::setCaption(const QString& text) {
    if (pc_) pc_->setTabText(PageIndex(), text);
}
QString TTabSheet::hint() const { return pc_ ? pc_->tabToolTip(PageIndex()) : toolTip(); }
// The hint is kept on the tab and on the page itself, so hint() also finds it for a page without a
// page control.
void TTabSheet::setHint(const QString& text) {
    if (pc_) pc_->setTabToolTip(PageIndex(), text);
    setToolTip(text);
}
// A page without a page control counts as not visible.
bool TTabSheet::TabVisible() const { return pc_ && pc_->isTabVisible(PageIndex()); }
void TTabSheet::setTabVisible(bool on) {
    if (pc_) pc_->setTabVisible(PageIndex(), on);
}

TDateEdit::TDateEdit(QWidget* parent) : QWidget(parent), edit_(new QLineEdit(this)) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(edit_);
    auto* btn = new QToolButton(this);
    btn->setText(QStringLiteral("…"));
    lay->addWidget(btn);
    connect(btn, &QToolButton::clicked, this, [this, btn] {
        // Each click makes a new calendar without a parent, which WA_DeleteOnClose frees when the
        // popup closes, whether a date was picked or not.
        auto* cal = new QCalendarWidget;
        cal->setAttribute(Qt::WA_DeleteOnClose);
        cal->setWindowFlags(Qt::Popup);
        // Text that is not a full date such as "05.03.2024" leaves the calendar on its default,
        // today. A picked date is written back in this same pattern, so the next click can read
        // it.
        const QDate d = QDate::fromString(edit_->text(), QStringLiteral("dd.MM.yyyy"));
        if (d.isValid()) cal->setSelectedDate(d);
        connect(cal, &QCalendarWidget::clicked, this, [this, cal](QDate picked) {
            edit_->setText(picked.toString(QStringLiteral("dd.MM.yyyy")));
            cal->close();
        });
        // The position is in screen coordinates because the popup is a window of its own; it opens
        // flush with the button's lower edge.
        cal->move(btn->mapToGlobal(QPoint(0, btn->height())));
        cal->show();
    });
}
QString TDateEdit::text() const { return edit_->text(); }
// The text is taken as it is, without checking that it is a date.
void TDateEdit::setText(const QString& text) { edit_->setText(text); }

TPanel::TPanel(QWidget* parent, const QString& caption) : QFrame(parent), caption_(caption) {
    setFrameShape(QFrame::StyledPanel);
}
void TPanel::setCaption(const QString& text) {
    caption_ = text;
    // QFrame knows nothing of the caption, so the repaint has to be requested here.
    update();
}
void TPanel::paintEvent(QPaintEvent* e) {
    // The frame is drawn first and the caption on top, centred within the frame's contents.
    QFrame::paintEvent(e);
    if (caption_.isEmpty()) return;
    QPainter p(this);
    p.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

// The grid is made here because placeButtons casts layout() to QGridLayout unchecked; giving the
// group another kind of layout would break that cast.
TItemGroup::TItemGroup(QWidget* parent, bool radio) : QGroupBox(parent), radio_(radio) { new QGridLayout(this); }

void TItemGroup::setColumns(int columns) {
    // At least one column, since placeButtons divides by columns_.
    columns = std::max(1, columns);
    if (columns == columns_) return;
    columns_ = columns;
    placeButtons();
}

// Fills column by column. With 5 items in 2 columns, rows = (5 + 2 - 1) / 2 = 3, so items 0 to 2
// go to column 0 and items 3 and 4 to column 1. The buttons leave the grid first so that none
// keeps its former cell.
void TItemGroup::placeButtons() {
    auto* grid = static_cast<QGridLayout*>(layout());
    for (auto* b : buttons_) grid->removeWidget(b);
    const int n = itemCount();
    const int rows = (n + columns_ - 1) / columns_;
    for (int i = 0; i < n; ++i) grid->addWidget(buttons_[size_t(i)], rows ? i % rows : 0, rows ? i / rows : 0);
}

QStringList TItemGroup::Items() const {
    QStringList out;
    for (auto* b : buttons_) out << b->text();
    return out;
}
// Replaces all buttons, so checked states are lost and button pointers held elsewhere dangle.
// Deleting a button also takes it out of the grid. To change one text and keep the states, use
// setItem.
void TItemGroup::setItems(const QStringList& items) {
    for (auto* b : buttons_) delete b;
    buttons_.clear();
    for (const QString& t : items) {
        QAbstractButton* b = radio_ ? static_cast<QAbstractButton*>(new QRadioButton(t, this))
                                    : static_cast<QAbstractButton*>(new QCheckBox(t, this));
        buttons_.push_back(b);
    }
    placeButtons();
}
// Only renames an existing item; an index out of range is ignored and adds nothing.
void TItemGroup::setItem(int n, const QString& text) {
    if (n >= 0 && n < itemCount()) buttons_[size_t(n)]->setText(text);
}

// An index out of range reads as unchecked, and setChecked ignores it.
bool TCheckGroup::Checked(int n) const { return n >= 0 && n < itemCount() && buttons_[size_t(n)]->isChecked(); }
void TCheckGroup::setChecked(int n, bool on) {
    if (n >= 0 && n < itemCount()) buttons_[size_t(n)]->setChecked(on);
}
// Read from the buttons each time, so it follows user clicks without any stored index; -1 when
// none is checked.
int TRadioGroup::ItemIndex() const {
    for (int i = 0; i < itemCount(); ++i)
        if (buttons_[size_t(i)]->isChecked()) return i;
    return -1;
}
// For an index in range just that button ends up checked: radio buttons under one parent are
// auto-exclusive, so checking it releases the former one.
void TRadioGroup::setItemIndex(int n) {
    for (int i = 0; i < itemCount(); ++i) buttons_[size_t(i)]->setChecked(i == n);
}

// The fields are both input and result: FileName and FilterIndex are overwritten only after OK, so
// a cancelled dialog leaves the descriptor as it was.
bool TFileDialogDesc::Execute(QWidget* parent) {
    QFileDialog dlg(parent, Title, InitialDir, Filter);
    dlg.setAcceptMode(save_ ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (!DefaultExt.isEmpty()) dlg.setDefaultSuffix(DefaultExt);
    const QStringList filters = dlg.nameFilters();
    // FilterIndex counts from 1, the list from 0: 2 selects filters.at(1). Values outside the list
    // leave the dialog's own choice.
    if (FilterIndex >= 1 && FilterIndex <= filters.size()) dlg.selectNameFilter(filters.at(FilterIndex - 1));
    if (!FileName.isEmpty()) dlg.selectFile(FileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    FileName = dlg.selectedFiles().constFirst();
    // The reverse step: list position 1 becomes 2, and a filter not found (-1) becomes 0, which
    // the range test above skips on the next run.
    FilterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
    return true;
}

// Rewrites Filter in place. Execute reads Filter when it builds its dialog, so this must run
// before it to have an effect.
void ChangeTDialogFilter(TFileDialogDesc& dialog) {
    TraceScope trace(QStringLiteral("ChangeTDialogFilter"));
    dialog.Filter = ChangeFileNameFilter(dialog.Filter);
}

namespace {
// Tests by class name, with and without the namespace. inherits() also walks the base classes, so
// subclasses count too.
bool isDataAware(const QObject* obj, const char* cls) {
    const QByteArray ns = QByteArray("vorak::") + cls;
    return obj->inherits(ns.constData()) || obj->inherits(cls);
}
// "a\r\nb" becomes "a\nb"; a lone carriage return stays.
QString oneBreak(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}
}  // namespace

// The first match wins, so a new subclass has to be tested above the base it derives from.
int ComponentKind(QObject* obj) {
    if (!obj) return ckNone;
    if (isDataAware(obj, "TDBText")) return ckDBText;
    if (isDataAware(obj, "TDBEdit")) return ckDBEdit;
    if (isDataAware(obj, "TDBCheckBox")) return ckDBCheckBox;
    if (qobject_cast<TSpeedButton*>(obj)) return ckSpeedButton;
    if (qobject_cast<TBitBtn*>(obj)) return ckBitBtn;
    if (qobject_cast<TTabSheet*>(obj)) return ckTabSheet;
    if (qobject_cast<TDateEdit*>(obj)) return ckDateEdit;
    if (qobject_cast<TPanel*>(obj)) return ckPanel;
    if (qobject_cast<TCheckGroup*>(obj)) return ckCheckGroup;
    if (qobject_cast<TRadioGroup*>(obj)) return ckRadioGroup;
    if (qobject_cast<TFileDialogDesc*>(obj)) return ckFileDialog;
    // Widgets and actions skip the data access lookup. An object with access of some other kind
    // ends here as ckNone; one without access goes on to the tests below.
    if (!obj->isWidgetType() && !qobject_cast<QAction*>(obj)) {
        if (auto a = DataAccess(obj)) {
            if (a->kind() == TDataAccess::Kind::Field) return ckField;
            if (a->kind() == TDataAccess::Kind::MemDataset) return ckMemDataset;
            return ckNone;
        }
    }
    if (qobject_cast<QLabel*>(obj)) return ckLabel;
    if (qobject_cast<QLineEdit*>(obj)) return ckEdit;
    if (qobject_cast<QPushButton*>(obj)) return ckButton;
    if (qobject_cast<QRadioButton*>(obj)) return ckRadioButton;
    if (qobject_cast<QGroupBox*>(obj)) return ckGroupBox;
    if (qobject_cast<QCheckBox*>(obj)) return ckCheckBox;
    if (qobject_cast<QComboBox*>(obj)) return ckComboBox;
    if (qobject_cast<QAction*>(obj)) return ckMenuItem;
    if (qobject_cast<QSlider*>(obj)) return ckTrackBar;
    if (qobject_cast<QTableWidget*>(obj)) return ckStringGrid;
    if (qobject_cast<QTreeWidget*>(obj)) return ckListView;
    return ckNone;
}

// The const_cast only serves the casts below; nothing is changed. A separator reads as "-"
// whatever its text, and an object of no listed kind is asked for its "text" property.
QString ComponentCaption(const QObject* o) {
    auto* obj = const_cast<QObject*>(o);
    if (auto* a = qobject_cast<QAction*>(obj)) return a->isSeparator() ? QStringLiteral("-") : a->text();
    if (auto* t = qobject_cast<TTabSheet*>(obj)) return t->caption();
    if (auto* p = qobject_cast<TPanel*>(obj)) return p->caption();
    if (auto* d = qobject_cast<TFileDialogDesc*>(obj)) return d->Title;
    if (auto* g = qobject_cast<QGroupBox*>(obj)) return g->title();
    if (auto* b = qobject_cast<QAbstractButton*>(obj)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(obj)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(obj)) return e->text();
    if (auto* de = qobject_cast<TDateEdit*>(obj)) return de->text();
    if (auto a = DataAccess(obj); a && a->kind() == TDataAccess::Kind::Field) return a->displayLabel();
    return obj ? obj->property("text").toString() : QString();
}

// Follows the branches of ComponentCaption, but a QLineEdit has none here: it gets the text
// through its own "text" property in the last line.
void SetComponentCaption(QObject* obj, const QString& raw) {
    const QString text = oneBreak(raw);
    if (auto* a = qobject_cast<QAction*>(obj)) return a->setText(text);
    if (auto* t = qobject_cast<TTabSheet*>(obj)) return t->setCaption(text);
    if (auto* p = qobject_cast<TPanel*>(obj)) return p->setCaption(text);
    if (auto* d = qobject_cast<TFileDialogDesc*>(obj)) {
        d->Title = text;
        return;
    }
    if (auto* g = qobject_cast<QGroupBox*>(obj)) return g->setTitle(text);
    if (auto* b = qobject_cast<QAbstractButton*>(obj)) return b->setText(text);
    if (auto* l = qobject_cast<QLabel*>(obj)) return l->setText(text);
    if (auto f = DataAccess(obj); f && f->kind() == TDataAccess::Kind::Field) return f->setDisplayLabel(text);
    if (obj) obj->setProperty("text", text);
}

QString ComponentHint(const QObject* o) {
    auto* obj = const_cast<QObject*>(o);
    // Tested before QWidget because a page is a widget too, and its hint belongs to the tab.
    if (auto* t = qobject_cast<TTabSheet*>(obj)) return t->hint();
    // Without a tool tip of its own, QAction returns one made from its text, so this can be
    // non-empty though no hint was set.
    if (auto* a = qobject_cast<QAction*>(obj)) return a->toolTip();
    if (auto* w = qobject_cast<QWidget*>(obj)) return w->toolTip();
    return {};
}

void SetComponentHint(QObject* obj, const QString& raw) {
    const QString text = oneBreak(raw);
    if (auto* t = qobject_cast<TTabSheet*>(obj)) return t->setHint(text);
    if (auto* a = qobject_cast<QAction*>(obj)) return a->setToolTip(text);
    if (auto* w = qobject_cast<QWidget*>(obj)) w->setToolTip(text);
}

// An unset property, or no grid at all, means one fixed row; a grid without any needs an explicit
// 0 through SetFixedRows.
int FixedRows(const QObject* grid) {
    const QVariant v = grid ? grid->property("fixedRows") : QVariant();
    return v.isValid() ? v.toInt() : 1;
}
void SetFixedRows(QObject* grid, int rows) {
    if (grid) grid->setProperty("fixedRows", rows);
}

}  // namespace vorak
