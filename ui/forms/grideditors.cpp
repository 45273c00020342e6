/*
 * Provides the in-place editors of the grids and moves them from cell to cell. When a cell starts
 * editing, GridEditorDelegate records its rectangle and runs the select handler, which has
 * GridEditors prepare a shared widget; the delegate then puts that widget into the grid. Shared
 * editors bypass the delegate's loading and storing: the select methods load the value, and the
 * combo handlers write to the field. When editing ends the widget is parked on a hidden stash
 * instead of being deleted. The handlers hang on a helper object below each combo box, so
 * CopyObject can pass them to a copy.
 */
#include "ui/forms/grideditors.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QSignalBlocker>

#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "ui/fielddisplay.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/gridmodel.h"

namespace vorak {

namespace {

// Holds a combo box's handlers and turns its signals and events into handler calls.
class ComboHandlerHost : public QObject {
public:
    // The host is a child of the combo box and dies with it. HostOf finds it again by the object
    // name set here.
    explicit ComboHandlerHost(QComboBox* combo) : QObject(combo), combo_(combo) {
        setObjectName(QStringLiteral("__comboHandlers"));
        // activated comes only from a choice by the user, so setting the index from code does not
        // run OnChange.
        connect(combo, &QComboBox::activated, this, [this](int) { fire(handlers.OnChange); });
        combo->installEventFilter(this);
        // The view's parent is the popup window; its Show and Hide events serve as drop-down and
        // close-up.
        if (QWidget* popup = combo->view() ? combo->view()->parentWidget() : nullptr) popup->installEventFilter(this);
        wireEditable();
    }
    // A combo box has a line edit only while it is editable, and gets a new one when it becomes
    // editable again. CopyObject therefore calls this after changing that setting; wiredEdit_
    // prevents a second connection to the same line edit.
    void wireEditable() {
        QLineEdit* le = combo_->lineEdit();
        if (!le || wiredEdit_ == le) return;
        wiredEdit_ = le;
        connect(le, &QLineEdit::textEdited, this, [this](const QString&) { fire(handlers.OnChange); });
    }
    // Keys count only on the combo box itself, Show and Hide only on the popup, so showing the
    // combo box in a cell is not taken for a drop-down.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == combo_ && event->type() == QEvent::KeyPress && handlers.OnKeyDown) {
            auto* e = static_cast<QKeyEvent*>(event);
            int key = e->key();
            handlers.OnKeyDown(combo_, key, e->modifiers());
            // The handler gets the key by reference; setting it to 0 swallows the key press.
            if (key == 0) return true;
        } else if (watched != combo_) {
            if (event->type() == QEvent::Show) fire(handlers.OnDropDown);
            else if (event->type() == QEvent::Hide) fire(handlers.OnCloseUp);
        }
        return QObject::eventFilter(watched, event);
    }
    ComboHandlers handlers;

private:
    void fire(const std::function<void(QObject*)>& h) {
        if (h) h(combo_);
    }
    QComboBox* combo_;
    QLineEdit* wiredEdit_ = nullptr;
};

// Looks at direct children only and makes the host on first use. The name is the sole proof of the
// type for the cast, so no other child of a combo box may carry it.
ComboHandlerHost* HostOf(QComboBox* combo) {
    for (QObject* child : combo->children())
        if (child->objectName() == QLatin1String("__comboHandlers")) return static_cast<ComboHandlerHost*>(child);
    return new ComboHandlerHost(combo);
}

ComboSourceResolver& Resolver() {
    static ComboSourceResolver r;
    return r;
}

bool IsDataAware(const QObject* o) { return qobject_cast<const TDBComboBox*>(o) != nullptr; }
// A lookup combo box is neither plain nor data-aware here, which is why CopyObject turns it down.
bool IsPlainCombo(const QObject* o) {
    return qobject_cast<const QComboBox*>(o) && !IsDataAware(o) && !qobject_cast<const TDBLookupComboBox*>(o);
}

void ShowProgrammingError(const QString& text) {
    Dialogs::instance().message(QCoreApplication::applicationName(), text, DialogKind::Error);
}

bool NameIn(const QString& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

ComboHandlers& HandlersOf(QComboBox* combo) { return HostOf(combo)->handlers; }

void SetComboSourceResolver(ComboSourceResolver resolver) { Resolver() = std::move(resolver); }

void CopyObject(QComboBox* source, QComboBox* dest, const QRect& rect) {
    if (!source || !dest) return;
    const QString name = source->objectName();
    const bool plain = IsPlainCombo(source);
    const bool dataAware = IsDataAware(source);
    if (!plain && !dataAware) {
        ShowProgrammingError(QStringLiteral("Programmierfehler \"CopyObject\" Objekt nicht unterstützt! ") + name);
        return;
    }
    // A mismatch is reported but does not stop the copy; the data-aware part further down casts
    // dest again and is skipped if the cast fails.
    if ((plain && !IsPlainCombo(dest)) || (dataAware && !IsDataAware(dest)))
        ShowProgrammingError(QStringLiteral("Programmierfehler \"CopyObject\" ") + name);
    {
        // Clearing, filling and selecting would otherwise signal index and text changes to the
        // listeners of dest, although the user changed nothing.
        QSignalBlocker block(dest);
        dest->setEditable(source->isEditable());
        dest->setMaxVisibleItems(source->maxVisibleItems());
        dest->setEnabled(source->isEnabled());
        dest->setPalette(source->palette());
        dest->setFont(source->font());
        dest->clear();
        for (int i = 0; i < source->count(); ++i) dest->addItem(source->itemText(i), source->itemData(i));
        dest->setCurrentIndex(source->currentIndex());
        dest->setToolTip(source->toolTip());
        dest->setPlaceholderText(source->placeholderText());
        dest->setProperty("Tag", source->property("Tag"));
        // Comes after the index, which overwrites the edit text; this way typed text matching no
        // item is carried over.
        if (source->isEditable()) dest->setEditText(source->currentText());
    }
    if (dataAware) {
        // the copy writes the page combo's field of the row the cell belongs to
        if (auto* db = qobject_cast<TDBComboBox*>(dest)) {
            auto* src = static_cast<TDBComboBox*>(source);
            // Once a resolver is set its answer counts, even a null one; the source's own binding
            // is used only without a resolver.
            db->SetDataSource(Resolver() ? Resolver()(source) : src->DataSource());
            db->SetDataField(src->DataField());
        }
    }
    ComboHandlerHost* host = HostOf(dest);
    host->wireEditable();
    // The handlers are copied by value, so a later change on the source reaches the copy only with
    // the next CopyObject. They are called with the in-grid copy as sender, not the page's combo
    // box.
    host->handlers = HandlersOf(source);
    dest->setGeometry(rect);
}

void FlagComboEdit(QObject* sender, TField* field, const std::function<void(TDataSet&)>& appendNew) {
    if (!field || !field->DataSet()) return;
    TDataSet& ds = *field->DataSet();
    if (NoRecords(ds)) {
        if (appendNew) appendNew(ds);
        else ds.Append();
    } else if (ds.State() != TDataSetState::Edit) {
        EditIfBrowsing(ds);
    }
    // Runs after the append or edit above, so the dataset has been asked to accept changes before
    // the value is written. Picking the second item stores 1.
    if (IsPlainCombo(sender)) field->SetAsInteger(static_cast<QComboBox*>(sender)->currentIndex());
}

// ---- GridEditors ----------------------------------------------------------------

GridEditors::GridEditors(QObject* owner) : QObject(owner), stash_(new QWidget) {
    // The stash has no parent and is never shown, so editors parked on it stay invisible. Having
    // no parent, it must be deleted by the destructor, which takes the parked editors along.
    stash_->setObjectName(QStringLiteral("GridEditorStash"));
    // The display is asked at each call, not captured here, so a caller may replace either
    // function at any time.
    LangText = [](int n) { return MainFieldDisplay().LangText(n); };
    LangEntry = [](int n) { return MainFieldDisplay().LangEntry(n); };
}

GridEditors::~GridEditors() { delete stash_; }

// Relies on FocusedCellRect, which the delegate sets before it runs the select handler.
void GridEditors::Place(QWidget* w) { w->setGeometry(FocusedCellRect); }

// Decides whether the delegate parks an editor or lets the base class delete it, and whether
// loading and storing are skipped. Each widget reused between cells has to be known here. The null
// test is needed because editors not made yet are null as well.
bool GridEditors::IsShared(const QWidget* w) const {
    if (!w) return false;
    if (w == edit_ || w == combo_ || w == jaNein_ || (dbCombo_ && w == static_cast<const QWidget*>(dbCombo_)))
        return true;
    for (QComboBox* h : holders_)
        if (w == h) return true;
    for (const QPointer<QWidget>& k : kept_)
        if (w == k) return true;
    return false;
}

void GridEditors::ReleaseDataSources() {
    if (dbCombo_) dbCombo_->SetDataSource(nullptr);
    for (const QPointer<QWidget>& k : kept_)
        if (auto* c = qobject_cast<TDBComboBox*>(k.data())) c->SetDataSource(nullptr);
}

// Reparenting takes the editor out of the grid, so it survives when the grid is destroyed.
void GridEditors::Park(QWidget* w) {
    if (!w) return;
    w->hide();
    w->setParent(stash_);
}

QLineEdit* GridEditors::GetGridEdit(const QString& text, bool readOnly) {
    if (!edit_) {
        edit_ = new QLineEdit(stash_);
        edit_->setObjectName(QStringLiteral("GridEdit"));
    }
    edit_->setReadOnly(readOnly);
    edit_->setText(text);
    return edit_;
}

QComboBox* GridEditors::GetGridCombo() {
    if (!combo_) {
        combo_ = new QComboBox(stash_);
        combo_->setObjectName(QStringLiteral("GridCombo"));
    }
    return combo_;
}

TDBComboBox* GridEditors::GetGridDBCombo() {
    if (!dbCombo_) {
        dbCombo_ = new TDBComboBox(stash_);
        dbCombo_->setObjectName(QStringLiteral("GridDBCombo"));
    }
    return dbCombo_;
}

void GridEditors::SelectEditorJaNein(std::function<void(QObject*)> onChange, TField* field, QWidget*& editor) {
    if (!jaNein_) {
        jaNein_ = new QComboBox(stash_);
        jaNein_->setObjectName(QStringLiteral("GridJaNeinCombo"));
        jaNein_->addItem(LangText(1));
        jaNein_->addItem(LangText(0));
        jaNein_->setEditable(false);
    }
    editor = jaNein_;
    Place(jaNein_);
    {
        QSignalBlocker block(jaNein_);
        const int v = field ? field->AsInteger() : -1;
        // The item index is the field value: 0 selects the first item, 1 the second, and 5 is cut
        // to 1. A negative value or a missing field leaves nothing selected.
        jaNein_->setCurrentIndex(v < 0 ? -1 : std::min(v, int(jaNein_->count()) - 1));
    }
    // Replaced on each call because one combo box serves many columns; an empty function removes
    // the handler of the previous column.
    HandlersOf(jaNein_).OnChange = std::move(onChange);
}

// Returns false without touching editor when there is no field or no list. The holder is sure to
// exist only after true, so callers must test the result before attaching handlers to it.
bool GridEditors::SelectEditorLangList(QComboBox*& holder, QWidget*& editor, TField* field, int defaultIndex,
                                       bool addEmpty) {
    if (!field) return false;
    const int tag = field->Tag();
    // The field's tag picks the list if it lies in 1 to LangTextCount - 1. With 178, a tag of 177
    // is used, while 0 and 178 give defaultIndex.
    const int n = (tag >= 1 && tag < LangTextCount) ? tag : defaultIndex;
    const QString list = LangEntry(n);
    if (list.isEmpty()) return false;
    if (holder) {
        // The old handler belongs to the previous cell and must not run while the holder is set up
        // for this one.
        HandlersOf(holder).OnChange = nullptr;
    } else {
        holder = new QComboBox(stash_);
        holder->setObjectName(QStringLiteral("GridLangList%1").arg(holders_.size()));
        holder->setEditable(false);
        QStringList items = SplitStrict(list);
        // The blank entry takes index 0, so field value 1 stands for the first list entry.
        // qOptABCEdit relies on this when it clears the field for index 0.
        if (addEmpty) items.prepend(QString());
        holder->addItems(items);
        holders_ << holder;
    }
    // Renewed on each call, since a holder can serve several fields; qOptABCEdit finds the field
    // to write through this entry.
    holderField_.insert(holder, field);
    editor = holder;
    Place(holder);
    QSignalBlocker block(holder);
    const int v = field->AsInteger();
    // A value past the end falls back to the first item: with four items, 3 selects the last and 7
    // selects item 0.
    holder->setCurrentIndex(v < holder->count() ? v : 0);
    return true;
}

void GridEditors::qOptABCEdit(QObject* sender) {
    auto* combo = qobject_cast<QComboBox*>(sender);
    if (!combo) return;
    TField* field = holderField_.value(combo, nullptr);
    if (!field || !field->DataSet()) {
        WriteLog(QStringLiteral("E: qOptABCEdit() no DataSet found!"), 0, 0);
        return;
    }
    TDataSet& ds = *field->DataSet();
    if (NoRecords(ds)) {
        if (spNewClick) spNewClick(ds);
        else ds.Append();
    } else {
        EditIfBrowsing(ds);
    }
    if (!IsPlainCombo(combo)) return;
    // The blank entry or no selection clears the field instead of storing 0, unlike FlagComboEdit,
    // which stores the index as it is.
    if (combo->currentIndex() > 0) field->SetAsInteger(combo->currentIndex());
    else field->Clear();
}

// True means the column is settled and the caller should look no further. The text box is
// read-only, so the value can be selected and copied; nothing is written back because the delegate
// skips storing for shared editors.
bool GridEditors::grdSelectEditor(QAbstractItemView*, TField* field, QWidget*& editor) {
    if (!field) return false;
    const QString name = field->FieldName();
    if (NameIn(name, {"ID", "ID_ID", "IDGUID", "IDGUIDT", "Foto_ID"})) {
        editor = GetGridEdit(field->DisplayText(), true);
        Place(editor);
        return true;
    }
    if (IsMemoColumn(field)) {
        editor = GetGridEdit(MemoCellText(field), true);
        Place(editor);
        return true;
    }
    return false;
}

// Leaving editor null is a valid result: the delegate then falls back to its own choice. ID and
// memo columns are settled first, whatever the grid.
void GridEditors::grdBeschreibungSelectEditor(QAbstractItemView* grid, TField* field, QWidget*& editor) {
    if (ReadOnlyMode || !grid || !field) return;
    if (grdSelectEditor(grid, field, editor)) return;
    const QString gridName = grid->objectName();
    const QString col = field->FieldName();
    const bool addr = gridName.compare(QLatin1String("grdAddr"), Qt::CaseInsensitive) == 0;
    const bool contacts = gridName.compare(QLatin1String("grdAdrK"), Qt::CaseInsensitive) == 0;
    if (addr || contacts) {
        if (NameIn(col, {"Lieferant", "Hersteller", "Kunde", "Projekt", "Privat", "Gesperrt"})) {
            // handler names as the address pages register them: qAdr<Column>Edit / qAdrK<Column>Edit
            QString flag = col.toLower();
            // The column test ignores case but the lookup in FlagHandlers does not, so the name is
            // normalised first. KUNDE in grdAdrK becomes Kunde and then qAdrKKundeEdit; in grdAddr
            // it gives qAdrKundeEdit.
            flag[0] = flag[0].toUpper();
            const QString handlerName = (addr ? QStringLiteral("qAdr") : QStringLiteral("qAdrK")) + flag + QStringLiteral("Edit");
            SelectEditorJaNein(FlagHandlers.value(handlerName), field, editor);
            return;
        }
        const bool q = col.compare(QLatin1String("OptQ"), Qt::CaseInsensitive) == 0;
        const bool z = col.compare(QLatin1String("OptZ"), Qt::CaseInsensitive) == 0;
        if (q || z) {
            // A reference to the member pointer, so the combo box made on the first call is
            // remembered for the next cell.
            QComboBox*& holder = contacts ? grdAdrKOpt : (q ? grdAddrOptQ : grdAddrOptZ);
            if (SelectEditorLangList(holder, editor, field, q ? 169 : 170, true))
                HandlersOf(holder).OnChange = [this](QObject* s) { qOptABCEdit(s); };
        }
        return;
    }
    if (gridName.compare(QLatin1String("grdKiste"), Qt::CaseInsensitive) == 0 &&
        col.compare(QLatin1String("Lagerort"), Qt::CaseInsensitive) == 0 && cboKisteLagerort) {
        TDBComboBox* c = GetGridDBCombo();
        editor = c;
        // Copied anew for each cell, so the editor shows the page combo box's current list and
        // handlers.
        CopyObject(cboKisteLagerort, c, FocusedCellRect);
    }
}

// ---- delegate -------------------------------------------------------------------

GridEditorDelegate::GridEditorDelegate(GridEditors* editors, QAbstractItemView* grid)
    : QStyledItemDelegate(grid), editors_(editors), grid_(grid) {}

// Null when the index does not come from a TDBGridModel; the select methods above accept a null
// field.
TField* GridEditorDelegate::FieldAt(const QModelIndex& index) const {
    const auto* model = qobject_cast<const TDBGridModel*>(index.model());
    return model ? model->ColumnField(index.column()) : nullptr;
}

QWidget* GridEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    QWidget* editor = nullptr;
    TField* field = FieldAt(index);
    // Has to come before the handlers, which place their editor by this rectangle.
    if (editors_) editors_->FocusedCellRect = option.rect;
    // a column the grid edits outside its cell (a memo in the memo editor): no cell editor
    if (OnEditOutside && OnEditOutside(grid_, field)) return nullptr;
    if (editors_ && OnSelectEditor) OnSelectEditor(grid_, field, editor);
    // a memo is never typed into as one line: without an editor of its own it is read-only
    if (!editor && editors_ && IsMemoColumn(field)) editor = editors_->GetGridEdit(MemoCellText(field), true);
    // This editor is not shared, so the base class also loads, stores and destroys it.
    if (!editor) return QStyledItemDelegate::createEditor(parent, option, index);
    // Moves the editor from the stash into the grid. The geometry is set afterwards because it is
    // relative to the new parent, and because a page's own kept editor may not have been placed by
    // its handler.
    editor->setParent(parent);
    editor->setGeometry(option.rect);
    return editor;
}

void GridEditorDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // The base class would delete the widget while GridEditors still points to it.
    if (editors_ && editors_->IsShared(editor)) {
        editors_->Park(editor);
        return;
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void GridEditorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (editors_ && editors_->IsShared(editor)) return;  // set up by the select handler
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridEditorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (editors_ && editors_->IsShared(editor)) return;  // the combos' OnChange handlers store
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GridEditorDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

// The painter is not owned. If it is destroyed first, the guarded pointer turns null and painting
// and sizes fall back to the inherited delegate.
void CellPaintingEditorDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (painter_) painter_->paint(p, option, index);
    else GridEditorDelegate::paint(p, option, index);
}

QSize CellPaintingEditorDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return painter_ ? painter_->sizeHint(option, index) : GridEditorDelegate::sizeHint(option, index);
}

}  // namespace vorak
