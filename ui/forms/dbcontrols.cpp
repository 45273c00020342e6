/*
 * Binds input widgets to a dataset field through a shared link that listens to a data source. Data
 * flows in when a source event makes the link call the widget's refresh callback, which shows the
 * field's value. Data flows out after a user action: the link first gets the dataset into edit
 * state, then the value is either written at once or marked as modified and written when
 * UpdateData arrives. A loading flag in the editable widgets separates their own updates from user
 * input.
 */
#include "ui/forms/dbcontrols.h"

#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {
// Exceptions never leave a Qt handler: they go to the application's handlers.
template <class F>
void guarded(QObject* sender, F&& f) {
    RunReported(sender, std::forward<F>(f));
}
}  // namespace

TFieldDataLink::TFieldDataLink(std::function<void()> refresh, std::function<void()> flush)
    : refresh_(std::move(refresh)), flush_(std::move(flush)) {}

// The source was handed this link's address in SetDataSource, so the link deregisters before it
// dies.
TFieldDataLink::~TFieldDataLink() {
    if (source_) source_->RemoveClient(this);
}

// Leaving the old source before joining the new one keeps the link registered once, even when the
// same source is set again. Pending input belonged to the former binding and is dropped.
void TFieldDataLink::SetDataSource(TDataSource* ds) {
    if (source_) source_->RemoveClient(this);
    source_ = ds;
    if (ds) ds->AddClient(this);
    modified_ = false;
    if (refresh_) refresh_();
}

void TFieldDataLink::SetDataField(const QString& name) {
    fieldName_ = name;
    modified_ = false;
    if (refresh_) refresh_();
}

// Looked up by name on each call, so a dataset exchanged behind the source leaves no stale field
// pointer here. The result is null without a source, dataset or field name, and callers test for
// that.
TField* TFieldDataLink::Field() const {
    TDataSet* ds = source_ ? source_->DataSet() : nullptr;
    return ds && !fieldName_.isEmpty() ? ds->FindField(fieldName_) : nullptr;
}

// A non-null field implies a source, so source_ needs no test of its own. With AutoEdit off,
// typing cannot start an edit: the dataset must already be in Edit or Insert.
bool TFieldDataLink::CanEdit() const {
    TField* f = Field();
    TDataSet* ds = f ? f->DataSet() : nullptr;
    return f && ds && source_->Enabled() && ds->Active() && !f->ReadOnly() && !f->Calculated() && ds->CanModify() &&
           (source_->AutoEdit() || ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert);
}

bool TFieldDataLink::Editing() const {
    TDataSet* ds = source_ ? source_->DataSet() : nullptr;
    return ds && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert);
}

bool TFieldDataLink::BeginEdit() {
    if (!CanEdit()) return false;
    if (Editing()) return true;
    // Edit() can raise events that come back through SourceEvent while the control already shows
    // the user's first keystroke. The flag keeps them from refreshing the control and overwriting
    // that keystroke. It is cleared on the exception path too, or the control would stop following
    // its field.
    suppress_ = true;
    bool ok = false;
    try {
        ok = source_->Edit();
    } catch (...) {
        suppress_ = false;
        throw;
    }
    suppress_ = false;
    return ok;
}

void TFieldDataLink::SourceEvent(TDataEvent event, TField* field, int) {
    switch (event) {
        case TDataEvent::UpdateData:
            // Setting the field can report a change back to this link; inRefresh_ stops that from
            // refreshing the control in mid-write. modified_ is cleared after a successful write,
            // so input whose write throws stays pending for the next UpdateData.
            if (modified_ && flush_) {
                inRefresh_ = true;
                try {
                    flush_();
                } catch (...) {
                    inRefresh_ = false;
                    throw;
                }
                inRefresh_ = false;
                modified_ = false;
            }
            return;
        case TDataEvent::DataChange:
        case TDataEvent::RecordChange:
            // A null field stands for a change not tied to one column and passes; a change to
            // another column does not concern this control.
            if (field && field != Field()) return;
            break;
        case TDataEvent::Scroll:
        case TDataEvent::LayoutChange:
        case TDataEvent::StateChange:
        case TDataEvent::RowChanged:
            break;
        default: return;
    }
    if (inRefresh_ || suppress_) return;
    if (event != TDataEvent::RecordChange || !modified_) modified_ = false;
    if (refresh_) refresh_();
}

// ---------------------------------------------------------------- TDBEdit

TDBEdit::TDBEdit(QWidget* parent)
    : QLineEdit(parent), link_([this] { Refresh(); }, [this] { Flush(); }) {
    // The keystroke is already in the widget when this runs. If editing is refused, Refresh puts
    // the field's text back.
    connect(this, &QLineEdit::textEdited, this, [this](const QString&) {
        if (loading_) return;
        guarded(this, [&] {
            if (link_.BeginEdit())
                link_.SetModified();
            else
                Refresh();
        });
    });
    // Pending text takes the same path as an UpdateData from the source, so unmodified text writes
    // nothing.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        guarded(this, [&] {
            if (link_.Editing()) link_.SourceEvent(TDataEvent::UpdateData, nullptr, -1);
        });
    });
    Refresh();
}

void TDBEdit::Refresh() {
    loading_ = true;
    TField* f = link_.Field();
    QString t;
    try {
        t = f ? f->Text() : QString();
    } catch (const std::exception&) {
    }
    setText(t);
    // A String field of Size 30 takes 30 characters; other kinds, or no size, get 32767, the
    // default limit of a line edit.
    setMaxLength(f && f->Size() > 0 && f->Kind() == TFieldKind::String ? f->Size() : 32767);
    setReadOnly(!link_.CanEdit() || controlReadOnly_);
    loading_ = false;
}

// Uses the same expression as Refresh, so a later refresh keeps the setting.
void TDBEdit::SetControlReadOnly(bool on) {
    controlReadOnly_ = on;
    setReadOnly(!link_.CanEdit() || controlReadOnly_);
}

void TDBEdit::Flush() {
    if (TField* f = link_.Field()) f->SetText(text());
}

// ---------------------------------------------------------------- TDBMemo

TDBMemo::TDBMemo(QWidget* parent)
    : QPlainTextEdit(parent), link_([this] { Refresh(); }, [this] { Flush(); }) {
    // textChanged also fires for setPlainText, so without loading_ a refresh would pass for typing
    // and start an edit. The memo does not write when it loses focus; its text waits for
    // UpdateData.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (loading_) return;
        guarded(this, [&] {
            if (link_.BeginEdit())
                link_.SetModified();
            else
                Refresh();
        });
    });
    Refresh();
}

void TDBMemo::Refresh() {
    loading_ = true;
    TField* f = link_.Field();
    QString t;
    try {
        t = f ? f->AsString() : QString();
    } catch (const std::exception&) {
    }
    // Setting an equal text would still reset the cursor and the undo history.
    if (toPlainText() != t) setPlainText(t);
    setReadOnly(!link_.CanEdit() || controlReadOnly_);
    loading_ = false;
}

void TDBMemo::SetControlReadOnly(bool on) {
    controlReadOnly_ = on;
    setReadOnly(!link_.CanEdit() || controlReadOnly_);
}

void TDBMemo::Flush() {
    if (TField* f = link_.Field()) f->SetAsString(toPlainText());
}

// ---------------------------------------------------------------- TDBCheckBox

TDBCheckBox::TDBCheckBox(QWidget* parent)
    : QCheckBox(parent), link_([this] { Refresh(); }, [this] { Flush(); }) {
    // Fires after the box has toggled. The value is written straight away, without the modified
    // flag; if editing is refused, Refresh undoes the toggle.
    connect(this, &QCheckBox::clicked, this, [this](bool) {
        if (loading_) return;
        guarded(this, [&] {
            if (link_.BeginEdit())
                Flush();
            else
                Refresh();
        });
    });
    Refresh();
}

void TDBCheckBox::Refresh() {
    loading_ = true;
    TField* f = link_.Field();
    bool on = false;
    try {
        // NULL shows unticked. Fields of other kinds are compared as text: with the default "1", a
        // field holding "1" ticks the box, while "0" or "2" does not.
        if (f && !f->IsNull()) on = f->Kind() == TFieldKind::Boolean ? f->AsBoolean() : f->AsString() == checked_;
    } catch (const std::exception&) {
    }
    setChecked(on);
    setEnabled(link_.CanEdit());
    loading_ = false;
}

void TDBCheckBox::Flush() {
    if (TField* f = link_.Field()) f->SetAsString(isChecked() ? checked_ : unchecked_);
}

// ---------------------------------------------------------------- TDBComboBox

TDBComboBox::TDBComboBox(QWidget* parent)
    : QComboBox(parent), link_([this] { Refresh(); }, [this] { Flush(); }) {
    setEditable(true);
    // Covers typing as well as choosing an item. It also fires for the setCurrentText in Refresh,
    // which loading_ filters out.
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString&) {
        if (loading_) return;
        guarded(this, [&] {
            if (link_.BeginEdit())
                link_.SetModified();
            else
                Refresh();
        });
    });
    Refresh();
}

void TDBComboBox::Refresh() {
    loading_ = true;
    TField* f = link_.Field();
    QString t;
    try {
        t = f ? f->Text() : QString();
    } catch (const std::exception&) {
    }
    setCurrentText(t);
    setEnabled(link_.CanEdit());
    loading_ = false;
}

void TDBComboBox::Flush() {
    if (TField* f = link_.Field()) f->SetText(currentText());
}

// ---------------------------------------------------------------- TDBLookupComboBox

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent)
    : QComboBox(parent), link_([this] { Refresh(); }, [this] { Flush(); }) {
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this](int) {
        if (loading_) return;
        guarded(this, [&] {
            if (link_.BeginEdit())
                Flush();
            else
                Refresh();
        });
    });
    ReloadList();
}

TDBLookupComboBox::~TDBLookupComboBox() {
    if (listSource_) listSource_->RemoveClient(this);
}

void TDBLookupComboBox::SetListSource(TDataSource* ds) {
    if (listSource_) listSource_->RemoveClient(this);
    listSource_ = ds;
    if (ds) ds->AddClient(this);
    ReloadList();
}

// Scrolling or a state change in the list dataset leaves the items alone, so moving through it
// does not rebuild the list.
void TDBLookupComboBox::SourceEvent(TDataEvent event, TField*, int) {
    switch (event) {
        case TDataEvent::LayoutChange: case TDataEvent::RowChanged: case TDataEvent::RowInserted:
        case TDataEvent::RowRemoved:
            ReloadList();
            break;
        default: break;
    }
}

void TDBLookupComboBox::ReloadList() {
    loading_ = true;
    clear();
    addItem(QString(), QVariant());  // the empty entry stands for NULL
    TDataSet* ds = listSource_ ? listSource_->DataSet() : nullptr;
    TField* key = ds ? ds->FindField(keyField_) : nullptr;
    TField* text = ds ? ds->FindField(listField_) : nullptr;
    // With a closed dataset or a field not found, just the empty entry remains. This is also the
    // normal state until source, key field and list field have all been set.
    if (ds && ds->Active() && key && text) {
        try {
            for (int r = 0; r < ds->ViewRowCount(); ++r) {
                if (ds->IsNewRow(r)) continue;
                addItem(ds->RowDisplayText(r, text), ds->RowValue(r, key));
            }
        } catch (const std::exception& e) {
            // Entries read before the failure stay in the list.
            HandleApplicationException(this, e);
        }
    }
    loading_ = false;
    // clear() lost the selection, so the bound key is looked up again among the new items.
    Refresh();
}

// Index 0 is the empty entry and -1 is no selection; both give an invalid QVariant, which Flush
// turns into a cleared field.
QVariant TDBLookupComboBox::KeyValue() const { return currentIndex() <= 0 ? QVariant() : itemData(currentIndex()); }

void TDBLookupComboBox::Refresh() {
    loading_ = true;
    TField* f = link_.Field();
    int idx = 0;
    try {
        if (f && !f->IsNull()) {
            // Keys compare as text, so an integer 7 finds a list key held as "7". The search skips
            // the empty entry and takes the first match. A key that is not listed shows as the
            // empty entry while the field keeps its value.
            const QString want = f->AsVariant().toString();
            for (int i = 1; i < count(); ++i)
                if (itemData(i).toString() == want) {
                    idx = i;
                    break;
                }
        }
    } catch (const std::exception&) {
    }
    setCurrentIndex(idx);
    setEnabled(link_.CanEdit());
    loading_ = false;
}

void TDBLookupComboBox::Flush() {
    TField* f = link_.Field();
    if (!f) return;
    const QVariant k = KeyValue();
    if (!k.isValid() || k.isNull())
        f->Clear();
    else
        f->SetAsVariant(k);
}

// ---------------------------------------------------------------- TDBText

TDBText::TDBText(QWidget* parent) : QLabel(parent), link_([this] { Refresh(); }, {}) { Refresh(); }

// Display only: the link has no flush callback, so UpdateData writes nothing for this label.
void TDBText::Refresh() {
    TField* f = link_.Field();
    QString t;
    try {
        t = f ? f->DisplayText() : QString();
    } catch (const std::exception&) {
    }
    setText(t);
}

}  // namespace vorak
