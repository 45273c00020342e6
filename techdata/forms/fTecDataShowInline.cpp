/*
 * Shows one record's technical data as a two-column table of names and values and writes edits
 * back to a dataset field as text. Dataset events pass through the link to DataEvent and
 * UpdateTecData, which loads the text into Grid, and Render copies Grid into the table. Edits take
 * the opposite way: cell and combo changes update Grid and put the dataset into edit, and
 * veTecDataExit writes Grid to the field when the focus leaves the table. Grid counts its data
 * rows from 1 and the table from 0, so grid row r is table row r - 1. The flags filling_ and
 * ownEdit_ keep the frame from reacting to its own changes, and GridTag holds the ID of the record
 * on show.
 */
#include "techdata/forms/fTecDataShowInline.h"
#include "techdata/forms/valuedelegate.h"

#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "techdata/webabfrage.h"
#include "ui/colors.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/statusbutton.h"
#include "ui/forms/translateform.h"
#include "ui/mainhost.h"
#include "ui/windowbounds.h"

namespace vorak {

namespace {

constexpr int kDesignPpi = 96;

// Without a main host instance this is false, so the frame can be edited without one.
bool MainReadOnly() { return TMainHost::instance() && TMainHost::instance()->ReadOnlyMode(); }

void LogError(const QString& text) { WriteLog(QStringLiteral("E: ") + text, 0, clLogError); }

}  // namespace

// Record changes of the bound dataset reach the frame as the owner's refresh would.
class TfrmTecDataShowInline::Link : public TDataLink {
public:
    // The frame owns the link through link_, so the plain back pointer does not outlive its
    // target.
    explicit Link(TfrmTecDataShowInline* f) : f_(f) {}
    void DataEvent(TDataEvent event, TField* field, int) override {
        // Events that name a field are dropped; the four kinds below concern the whole record and
        // may require a reload.
        if (field) return;
        switch (event) {
            case TDataEvent::DataChange:
            case TDataEvent::Scroll:
            case TDataEvent::LayoutChange:
            case TDataEvent::StateChange: f_->DataEvent(int(event)); break;
            default: break;
        }
    }

private:
    TfrmTecDataShowInline* f_;
};

// Creates the frame read-only or editable and shows it. An empty name keeps the object name from
// the constructor. The frame joins the layout the parent already has, or a new one without
// margins. ShowName is part of the key for the stored column width, so it is set before show().
TfrmTecDataShowInline* TfrmTecDataShowInline::AddTecDataShow(QWidget* parent, const QString& name, bool readOnly) {
    auto* f = new TfrmTecDataShowInline(parent);
    f->SetReadOnly(readOnly);
    if (!name.isEmpty()) f->setObjectName(TecDataFrameName(name));
    f->ShowName = name;
    f->ParentControl = parent;
    if (parent) {
        // at 0,0 in the parent's size, following it
        QLayout* l = parent->layout();
        if (!l) {
            l = new QVBoxLayout(parent);
            l->setContentsMargins(0, 0, 0, 0);
        }
        l->addWidget(f);
    }
    f->show();
    return f;
}

TfrmTecDataShowInline::TfrmTecDataShowInline(QWidget* parent) : QWidget(parent), link_(std::make_unique<Link>(this)) {
    setObjectName(QStringLiteral("frmTecDataShowInline"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    panTopRO = new TPanel(this, QStringLiteral("Technische Daten"));
    panTopRO->setObjectName(QStringLiteral("panTopRO"));
    panTopRO->setMinimumHeight(22);
    lay->addWidget(panTopRO);

    panTopEd = new QWidget(this);
    panTopEd->setObjectName(QStringLiteral("panTopEd"));
    auto* top = new QHBoxLayout(panTopEd);
    top->setContentsMargins(2, 1, 2, 1);
    lbTecData = new QLabel(QStringLiteral("Technische Daten:"), panTopEd);
    lbTecData->setObjectName(QStringLiteral("lbTecData"));
    chkTecEdit = new QCheckBox(QStringLiteral("Ändern"), panTopEd);
    chkTecEdit->setObjectName(QStringLiteral("chkTecEdit"));
    spTecDataVorl = new TSpeedButton(panTopEd);
    spTecDataVorl->setObjectName(QStringLiteral("spTecDataVorl"));
    spTecDataVorl->setToolTip(QStringLiteral("Vorlagen"));
    spTecDataVorl->setIcon(QIcon(QPixmap::fromImage(MainImageList().image(70))));
    spTecDataVorl->setEnabled(false);
    top->addWidget(lbTecData);
    top->addWidget(chkTecEdit);
    top->addStretch();
    top->addWidget(spTecDataVorl);
    lay->addWidget(panTopEd);

    veTecData = new QTableWidget(0, 2, this);
    veTecData->setObjectName(QStringLiteral("veTecData"));
    veTecData->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Wert")});
    veTecData->verticalHeader()->hide();
    // Rows keep one height, derived from the font, so long values are cut rather than wrapped.
    veTecData->setWordWrap(false);
    veTecData->verticalHeader()->setDefaultSectionSize(veTecData->fontMetrics().height() + 4);
    veTecData->setColumnWidth(0, 64);
    veTecData->setColumnWidth(1, 252);
    veTecData->horizontalHeader()->setStretchLastSection(true);
    veTecData->setSelectionMode(QAbstractItemView::SingleSelection);
    veTecData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The callback hands KeyInGrid a made-up Return press, so the delegate can start the same move
    // as Return in the table itself. Without a current row it does nothing.
    veTecData->setItemDelegateForColumn(1, new TValueDelegate(veTecData, [this] {
        const int r = veTecData->currentRow();
        if (r >= 0) {
            QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            KeyInGrid(&ret);
        }
    }));
    lay->addWidget(veTecData, 1);

    // The combo is a child of the viewport because EditName places it with a cell rectangle in
    // viewport coordinates.
    cboVeTecData = new QComboBox(veTecData->viewport());
    cboVeTecData->setObjectName(QStringLiteral("cboVeTecData"));
    cboVeTecData->setEditable(true);
    // Typed names go to the grid through TakeComboText and must not become entries of the list.
    cboVeTecData->setInsertPolicy(QComboBox::NoInsert);
    cboVeTecData->setMaxVisibleItems(16);
    cboVeTecData->hide();

    popTecV = new QMenu(this);
    popTecV->setObjectName(QStringLiteral("popTecV"));
    auto item = [this](const char* name, const char* text) {
        auto* a = popTecV->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        return a;
    };
    // PrepareMenu inserts the template entries above this separator; the fixed actions follow
    // below it.
    mnTecN = popTecV->addSeparator();
    mnTecN->setObjectName(QStringLiteral("mnTecN"));
    mnTecVKonfig = item("mnTecVKonfig", "Vorlage Konfiguration");
    mnTecVAdd = item("mnTecVAdd", "Hinzufügen");
    mnTecVUp = item("mnTecVUp", "Hoch");
    mnTecVDown = item("mnTecVDown", "Runter");
    mnTecVWeb = item("mnTecVWeb", "Webabfrage");
    // PrepareMenu looks for an offer only while this action is visible, so a hidden one costs no
    // query.
    mnTecVWeb->setVisible(false);
    mnTecVWeb->setEnabled(false);
    mnTecDelete = item("mnTecDelete", "Löschen");

    for (QObject* c : std::initializer_list<QObject*>{panTopRO, panTopEd, lbTecData, chkTecEdit, spTecDataVorl, veTecData,
                                                      cboVeTecData, popTecV, mnTecN, mnTecVKonfig, mnTecVAdd, mnTecVUp,
                                                      mnTecVDown, mnTecVWeb, mnTecDelete})
        RegisterComponent(this, c);

    // toggled also fires when code changes the box. Places that must not run chkTecEditChange
    // therefore block its signals.
    connect(chkTecEdit, &QCheckBox::toggled, this, [this] { chkTecEditChange(); });
    connect(spTecDataVorl, &QToolButton::clicked, this, [this] { spTecDataVorlClick(); });
    // the template editor is the main window's routine
    connect(mnTecVKonfig, &QAction::triggered, this, [this] { CallHandler(window(), QStringLiteral("mnTecVKonfigClick"), this); });
    connect(mnTecVAdd, &QAction::triggered, this, [this] { mnTecVAddClick(); });
    connect(mnTecVUp, &QAction::triggered, this, [this] { mnTecVMoveClick(-1); });
    connect(mnTecVDown, &QAction::triggered, this, [this] { mnTecVMoveClick(1); });
    connect(mnTecVWeb, &QAction::triggered, this, [this] { mnTecVWebClick(); });
    connect(mnTecDelete, &QAction::triggered, this, [this] { mnTecDeleteClick(); });
    connect(veTecData, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) { CellChanged(it); });
    // Moving to another cell closes the name editor of the old row first, then opens it on a name
    // cell in edit mode. row + 1 turns the table row into the grid row.
    connect(veTecData, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        EndNameEdit();
        if (row >= 0 && col == 0 && EditMode() && !ReadOnly) EditName(row + 1);
    });
    connect(cboVeTecData, &QComboBox::editTextChanged, this, [this](const QString& t) { TakeComboText(t); });
    connect(cboVeTecData, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { TakeComboText(cboVeTecData->itemText(i)); });
    // The table, its cell editors and the name combo take the focus in turn, so only a move out of
    // that whole group counts as leaving. A null new widget, as when the application loses the
    // focus, counts as well.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inGrid = [this](QWidget* w) { return w && (w == veTecData || veTecData->isAncestorOf(w)); };
        if (inGrid(old) && !inGrid(now) && !(now && popTecV->isAncestorOf(now))) veTecDataExit();
    });
    veTecData->installEventFilter(this);
    cboVeTecData->installEventFilter(this);
    // Keys typed into an editable combo arrive at its line edit, so both need the filter.
    if (cboVeTecData->lineEdit()) cboVeTecData->lineEdit()->installEventFilter(this);
    lbTecData->installEventFilter(this);

    // the texts of the language under the name the language files use
    const QString own = objectName();
    setObjectName(QStringLiteral("frmTecDataShowInline_Lng"));
    TranslateDialog(this);  // both language files, then the table when connected
    setObjectName(own);
    ScaleForm(this, ScaleFormular());
    // Brings the panels in line with the initial ReadOnly value; the editing panel stays hidden
    // until the owner allows editing.
    SetReadOnly(true);
}

// Clears the shared frame reference if it points here, since it would dangle afterwards. The name
// column's width is stored only if showEvent read one earlier, so a frame that was not shown
// leaves the stored value alone.
TfrmTecDataShowInline::~TfrmTecDataShowInline() {
    if (&TecDataBVariFrame() == this) SetTecDataBVariFrame(nullptr);
    if (shownWidth_ >= 0 && !tableFile_.isEmpty() && QFile::exists(tableFile_)) {
        const int w = ConvertByPpi(NameColumnWidth(), kDesignPpi, logicalDpiX());
        StoreTableFileValue(tableFile_, QStringLiteral("frmMain.veTecData_") + ShowName + QStringLiteral(".DefaultColWidth"),
                            QString::number(w));
    }
}

int TfrmTecDataShowInline::NameColumnWidth() const { return veTecData->columnWidth(0); }

// The icon and the stored column width are handled at the first show only. The table file has to
// be set before that, or the width is neither read here nor stored by the destructor.
void TfrmTecDataShowInline::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // the main window's pictures are drawn by now
    spTecDataVorl->setIcon(QIcon(QPixmap::fromImage(MainImageList().image(70))));
    if (!tableFile_.isEmpty() && QFile::exists(tableFile_)) {
        const QString key = QStringLiteral("frmMain.veTecData_") + ShowName + QStringLiteral(".DefaultColWidth");
        const int stored = ReadTableFileValue(tableFile_, key).value_or(QString()).toInt();
        // The stored width can widen the column but not narrow it: with a current width of 64, a
        // stored 40 gives 64 and a stored 120 gives 120. A missing or non-numeric entry counts as
        // 0.
        veTecData->setColumnWidth(0, std::max(stored, NameColumnWidth()));
        shownWidth_ = NameColumnWidth();
    }
}

// Moves the link to the field's dataset; the old link is removed first so that events come from
// one dataset. A null field unbinds the frame. No data is loaded here, so the caller follows with
// UpdateTecData.
void TfrmTecDataShowInline::SetTecDataField(TField* field) {
    if (TDataSet* d = link_->LinkedDataSet()) d->RemoveLink(link_.get());
    TecField = field;
    TecDataSet = field ? field->DataSet() : nullptr;
    IDField = TecDataSet ? TecDataSet->FindField(QStringLiteral("ID")) : nullptr;
    if (TecDataSet) TecDataSet->AddLink(link_.get());
}

// The field may not exist before the dataset is opened. The name is kept so that DataEvent can
// look it up again later.
void TfrmTecDataShowInline::BindTecData(TDataSet* ds, const QString& fieldName) {
    if (TDataSet* d = link_->LinkedDataSet()) d->RemoveLink(link_.get());
    fieldName_ = fieldName;
    TecDataSet = ds;
    TecField = ds ? ds->FindField(fieldName) : nullptr;
    IDField = ds ? ds->FindField(QStringLiteral("ID")) : nullptr;
    if (ds) ds->AddLink(link_.get());
}

// A non-empty field name makes DataEvent take the feeding path, which goes before a field bound by
// the other two methods.
void TfrmTecDataShowInline::FeedTecDataI(TDataSet* ds, const QString& field) {
    if (TDataSet* d = link_->LinkedDataSet()) d->RemoveLink(link_.get());
    feedField_ = field;
    if (ds) ds->AddLink(link_.get());
}

// Events raised while the frame fills the table or writes the dataset itself are ignored, as a
// reload then would work on half-done state. Exceptions end in the log and do not run on into the
// dataset that sent the event.
void TfrmTecDataShowInline::DataEvent(int) {
    if (ownEdit_ || filling_) return;
    try {
        if (!feedField_.isEmpty()) {
            TDataSet* d = link_->LinkedDataSet();
            // A closed or empty dataset, or one without the field, feeds variant 0.
            TField* f = d && d->Active() && !d->IsEmpty() ? d->FindField(feedField_) : nullptr;
            SetTecDataI(f ? f->AsInteger() : 0);
            return;
        }
        if (TecDataSet && !TecField && !fieldName_.isEmpty()) TecField = TecDataSet->FindField(fieldName_);
        if (TecDataSet && !IDField) IDField = TecDataSet->FindField(QStringLiteral("ID"));
        // Without reload, input on a record that is still being edited survives the event.
        UpdateTecData(false, VarianteID);
    } catch (const std::exception& e) {
        LogError(QString::fromUtf8(e.what()) + QStringLiteral(" TfrmTecDataShowInline.UpdateTecData"));
    }
}

bool TfrmTecDataShowInline::EditMode() const { return chkTecEdit->isChecked(); }

// The triggers matter for value cells only; Render gives name cells no editable flag, as names are
// changed through the combo.
void TfrmTecDataShowInline::SetEditing(bool on) {
    veTecData->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                  : QAbstractItemView::NoEditTriggers);
}

void TfrmTecDataShowInline::SetReadOnly(bool readOnly) {
    ReadOnly = readOnly;
    // chkTecEditChange returns at once when ReadOnly is set, so the end of editing is carried out
    // here.
    if (readOnly && chkTecEdit->isChecked()) {
        const QSignalBlocker block(chkTecEdit);
        chkTecEdit->setChecked(false);
        SetEditing(false);
        HideNameEditor();
    }
    spTecDataVorl->setEnabled(!readOnly);
    panTopEd->setVisible(!readOnly);
    panTopRO->setVisible(readOnly);
}

void TfrmTecDataShowInline::ReadLanguageDB() {
    if (!DB().Connected()) return;
    const QString own = objectName();
    setObjectName(QStringLiteral("frmTecDataShowInline_Lng"));
    try {
        TranslateFormDB(this, DB().Handle(), DataBaseTypeIndex);
    } catch (...) {
        setObjectName(own);
        throw;
    }
    setObjectName(own);
}

// Rebuilds the table's items from Grid. The current cell is lost, so callers that want one must
// set it afterwards. While filling_ is set, CellChanged does not take the new items for edits.
void TfrmTecDataShowInline::Render() {
    filling_ = true;
    const bool wasEnabled = veTecData->isEnabled();
    veTecData->setEnabled(false);
    {
        // With signals on, dropping the current cell would run the name editor's handlers in the
        // middle of the rebuild.
        const QSignalBlocker block(veTecData);
        veTecData->setCurrentCell(-1, -1);
    }
    veTecData->setRowCount(Grid.DataRows());
    const QBrush face(ToQColor(clBtnFace));
    for (int r = 1; r < Grid.RowCount(); ++r) {
        const TTecDataRow& row = Grid.Row(r);
        auto* name = new QTableWidgetItem(row.Name);
        auto* value = new QTableWidgetItem(row.Value);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Array rows are shown with a grey face and cannot be edited; the editing methods skip
        // them as well.
        if (Grid.IsArrayRow(r)) {
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            name->setBackground(face);
            value->setBackground(face);
        } else {
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        }
        veTecData->setItem(r - 1, 0, name);
        veTecData->setItem(r - 1, 1, value);
    }
    veTecData->setEnabled(wasEnabled);
    filling_ = false;
}

bool TfrmTecDataShowInline::EditorOpen() const {
    auto* d = dynamic_cast<TValueDelegate*>(veTecData->itemDelegateForColumn(1));
    return d && d->editor && d->editor->isVisible();
}

// Closes both kinds of editor and keeps the input. The table's signals stay on for the first cell
// change, because the committed value reaches Grid through CellChanged.
void TfrmTecDataShowInline::EndCellEdit() {
    HideNameEditor();
    if (EditorOpen()) {
        // changing the current cell commits the open editor
        const int r = veTecData->currentRow(), c = veTecData->currentColumn();
        veTecData->setCurrentCell(-1, -1);
        if (r >= 0 && r < veTecData->rowCount()) {
            // Going back to the old cell is done silently, or a name cell would open its combo
            // again.
            const QSignalBlocker block(veTecData);
            veTecData->setCurrentCell(r, c);
        }
    }
}

void TfrmTecDataShowInline::ClearSelection() {
    if (!EditMode()) return;
    HideNameEditor();
    if (EditorOpen()) {
        // discard: close the editor without committing
        const QSignalBlocker block(veTecData);
        veTecData->setCurrentCell(-1, -1);
    }
    veTecData->clearSelection();
}

// Loads the grid from the bound field. With reload the grid is read again even for the same
// record, and edit mode stays on; without it, a load switches edit mode off. In both cases
// modified_ starts again at false.
void TfrmTecDataShowInline::UpdateTecData(bool reload, int varianteId) {
    VarianteID = varianteId;
    if (!TecField) return;
    // A closed dataset has no record, so edit mode ends and the grid is emptied.
    if (!TecDataSet || !TecDataSet->Active()) {
        {
            const QSignalBlocker block(chkTecEdit);
            chkTecEdit->setChecked(false);
        }
        SetEditing(false);
        GridTag = -1;
        EndCellEdit();
        Grid.Clear();
        Render();
        modified_ = false;
        return;
    }
    if (reload) GridTag = -1;
    const qint64 id = IDField && !TecDataSet->IsEmpty() ? IDField->AsLargeInt() : 0;
    // Keeps unsaved input: with GridTag 7 and ID 7 in a dataset in edit state, the call ends here.
    // In browse state, or for another ID, the text is loaded again.
    if (id == GridTag && TecDataSet->State() != TDataSetState::Browse) return;
    GridTag = id;
    if (!reload && chkTecEdit->isChecked()) {
        // Without the block, chkTecEditChange would call this method again from within.
        const QSignalBlocker block(chkTecEdit);
        chkTecEdit->setChecked(false);
        SetEditing(false);
    }
    EndCellEdit();
    // An empty dataset at rest has no record to read; one that is just appending its first record
    // has.
    const QString text = TecDataSet->IsEmpty() && TecDataSet->State() == TDataSetState::Browse ? QString() : TecField->AsString();
    const QString error = Grid.Load(text, EditMode());
    Render();
    modified_ = false;
    if (!error.isEmpty()) LogError(error + QStringLiteral(" TfrmTecDataShowInline.UpdateTecData"));
}

// Shows a given object without touching the bound field or GridTag. Null stands for no data, which
// SetTecDataS and SetTecDataI use for empty, invalid or absent text.
void TfrmTecDataShowInline::SetTecDataJ(const OrderedJson* object) {
    Grid.LoadObject(object, !EditMode() || chkTecEdit->isHidden());
    Render();
    veTecData->clearSelection();
    modified_ = false;
}

void TfrmTecDataShowInline::SetTecDataS(const QString& json) {
    const std::optional<OrderedJson> v = json.isEmpty() ? std::nullopt : ParseOrderedJson(json);
    if (!json.isEmpty() && !v) LogError(QStringLiteral("TecData: invalid JSON TfrmTecDataShowInline.SetTecDataS"));
    SetTecDataJ(v ? &*v : nullptr);
}

// The ID is remembered before the query, so repeated events for one variant query once. Since
// LastVarianteID starts at -1, ID 0 also gets through the first time. Changed data of the same
// variant appears only after another ID was shown.
void TfrmTecDataShowInline::SetTecDataI(int varianteId) {
    if (varianteId == LastVarianteID) return;
    LastVarianteID = varianteId;
    const std::optional<QString> text = VariantTecData(DB(), varianteId);
    if (!text) {
        SetTecDataJ(nullptr);
        return;
    }
    SetTecDataS(*text);
}

void TfrmTecDataShowInline::chkTecEditChange() {
    if (ReadOnly) return;
    // Grid.Load depends on the edit mode, so the text is read again after each switch. This has to
    // come before modified_ is set, because the load resets it.
    UpdateTecData(true, VarianteID);
    if (EditMode()) {
        // Set on entering edit mode already, so leaving the table runs the write check even if
        // nothing was typed.
        modified_ = true;
        SetEditing(true);
    } else {
        SetEditing(false);
        HideNameEditor();
    }
}

// Needs a bound field and a dataset already in edit or insert state; callers see to that with
// EnsureEdit. nullopt writes NULL. The field's lock and ownEdit_ are restored on failure too.
void TfrmTecDataShowInline::WriteField(const std::optional<QString>& text) {
    // the field may be locked against the user's controls; the frame writes it itself
    const bool locked = TecField->ReadOnly();
    TecField->SetReadOnly(false);
    ownEdit_ = true;
    try {
        if (text)
            TecField->SetAsString(*text);
        else
            TecField->Clear();
    } catch (...) {
        ownEdit_ = false;
        TecField->SetReadOnly(locked);
        throw;
    }
    ownEdit_ = false;
    TecField->SetReadOnly(locked);
}

// Puts a resting dataset into edit, or appends a record if it is empty. It returns silently when
// that is not allowed, so callers that go on to write must check the state again.
void TfrmTecDataShowInline::EnsureEdit() {
    if (!TecDataSet || !TecDataSet->Active() || MainReadOnly()) return;
    if (TecDataSet->State() != TDataSetState::Browse) return;
    // Edit and Append raise dataset events; without the flag these could reload the grid over the
    // change just made.
    ownEdit_ = true;
    try {
        if (TecDataSet->IsEmpty())
            TecDataSet->Append();
        else
            TecDataSet->Edit();
    } catch (...) {
        ownEdit_ = false;
        throw;
    }
    ownEdit_ = false;
}

// Takes a change of a table item into Grid. Grid is updated before EnsureEdit, so it already holds
// the input when the dataset changes state.
void TfrmTecDataShowInline::CellChanged(QTableWidgetItem* item) {
    if (filling_ || !item) return;
    const int r = item->row() + 1;
    if (r < 1 || r >= Grid.RowCount() || Grid.IsArrayRow(r)) return;
    TTecDataRow& row = Grid.Row(r);
    if (item->column() == 0) {
        row.Name = item->text();
    } else {
        // An editor closed with the same text is no edit and must not put the dataset into edit
        // state.
        if (row.Value == item->text()) return;
        row.Value = item->text();
        row.Edited = true;
    }
    modified_ = true;
    if (!MainReadOnly()) EnsureEdit();
}

// Opens the combo over a name cell, filled with the names on offer for this row. Array rows and
// rows outside the grid are refused. The starting name is kept so that EndNameEdit can return to
// it and TakeComboText can tell a real change.
void TfrmTecDataShowInline::EditName(int gridRow) {
    if (gridRow < 1 || gridRow >= Grid.RowCount() || Grid.IsArrayRow(gridRow)) return;
    comboRow_ = gridRow;
    const QString current = Grid.Row(gridRow).Name;
    comboStartName_ = current;
    // comboRow_ is set already, so clearing and filling the combo with signals on would overwrite
    // the row's name through TakeComboText.
    const QSignalBlocker block(cboVeTecData);
    cboVeTecData->clear();
    QStringList names;
    try {
        names = TecDataNames(DB());
    } catch (const std::exception& e) {
        LogError(QString::fromUtf8(e.what()) + QStringLiteral(" TfrmTecDataShowInline.veTecDataSelectEditor"));
    }
    cboVeTecData->addItems(TecDataComboNames(names, Grid, gridRow));
    // The match respects case, so a current name "mA" does not select an entry "MA"; it is then
    // set as free text.
    const int i = cboVeTecData->findText(current, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i >= 0)
        cboVeTecData->setCurrentIndex(i);
    else
        cboVeTecData->setEditText(current);
    cboVeTecData->setToolTip(current);
    SetTag(cboVeTecData, gridRow);
    const QRect cell = veTecData->visualItemRect(veTecData->item(gridRow - 1, 0));
    cboVeTecData->setGeometry(cell);
    cboVeTecData->show();
    cboVeTecData->setFocus();
}

// TakeComboText stores each keystroke, so a duplicate can be judged only when the editor closes.
// If row 3 was "Volt" and now reads "Ampere" like row 1, it goes back to "Volt" and a warning
// appears.
void TfrmTecDataShowInline::EndNameEdit() {
    const int r = comboRow_;
    if (r >= 1 && r < Grid.RowCount() && !Grid.IsArrayRow(r) &&
        Grid.NameTakenElsewhere(r, Grid.Row(r).Name)) {
        // a name stands once in a record: the row keeps the name it had
        const QString taken = Grid.Row(r).Name;
        Grid.Row(r).Name = comboStartName_;
        {
            const QSignalBlocker block(veTecData);
            if (QTableWidgetItem* it = veTecData->item(r - 1, 0)) it->setText(comboStartName_);
        }
        // Closed before the message: the focus change can lead here again through veTecDataExit,
        // and with comboRow_ at 0 no second warning follows.
        HideNameEditor();
        Dialogs::instance().message(QStringLiteral("Technische Daten"),
                                    QString::fromUtf8("Der Name \"%1\" steht schon in einer anderen Zeile.").arg(taken),
                                    DialogKind::Warning);
        return;
    }
    HideNameEditor();
}

void TfrmTecDataShowInline::HideNameEditor() {
    // Reset before hiding, so that handlers run by the focus change see no open name row.
    comboRow_ = 0;
    if (cboVeTecData->isVisible()) cboVeTecData->hide();
}

// Stores the combo's text in Grid and in the table item as it changes. Outside edit mode the combo
// is set back to the row's name.
void TfrmTecDataShowInline::TakeComboText(const QString& text) {
    if (comboRow_ < 1 || comboRow_ >= Grid.RowCount()) return;
    if (!EditMode()) {
        const QSignalBlocker block(cboVeTecData);
        cboVeTecData->setEditText(Grid.Row(comboRow_).Name);
        return;
    }
    QString name = text;
    // Quotes are removed here as well as in eventFilter, since pasted text does not come as single
    // key presses: 5" pipe becomes 5 pipe.
    name.remove(QLatin1Char('"'));
    name.remove(QLatin1Char('\''));
    Grid.Row(comboRow_).Name = name;
    {
        // The name is in Grid already; the block keeps CellChanged from handling it again.
        const QSignalBlocker block(veTecData);
        if (QTableWidgetItem* it = veTecData->item(comboRow_ - 1, 0)) it->setText(name);
    }
    if (name != comboStartName_) {
        modified_ = true;
        EnsureEdit();
    }
}

// Gives the grid row of the first selected item. Without a selection, the current row counts if
// its name editor is open; otherwise the result is -1.
int TfrmTecDataShowInline::SelectedRow() const {
    for (int r = 0; r < veTecData->rowCount(); ++r)
        for (int c = 0; c < 2; ++c)
            if (QTableWidgetItem* it = veTecData->item(r, c); it && it->isSelected()) return r + 1;
    const int cur = veTecData->currentRow();
    if (cur >= 0 && comboRow_ == cur + 1) return cur + 1;
    return -1;
}

// Handles Return and Ctrl+Up/Down and returns true when the key is used up. In a read-only frame
// the table keeps its usual keys.
bool TfrmTecDataShowInline::KeyInGrid(QKeyEvent* key) {
    if (ReadOnly) return false;
    const int k = key->key();
    const int row = veTecData->currentRow() + 1;
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && row >= 1) {
        // An open name editor means column 0. This must be read before EndNameEdit, which resets
        // comboRow_.
        const int col = comboRow_ > 0 ? 0 : std::max(0, veTecData->currentColumn());
        EndNameEdit();
        const TTecDataCell to = TecDataReturnMove(col, row, Grid.RowCount(), EditMode());
        if (to.append) {
            Grid.AppendRow();
            Render();
        }
        veTecData->setCurrentCell(to.row - 1, to.col);
        veTecData->setFocus();
        // The table has just taken the focus, and setCurrentCell sends no signal if the cell did
        // not change, so the name editor is opened explicitly.
        if (to.col == 0 && EditMode()) EditName(to.row);
        return true;
    }
    if ((key->modifiers() & Qt::ControlModifier) && (k == Qt::Key_Up || k == Qt::Key_Down) && EditMode()) {
        const int sel = SelectedRow();
        const int delta = k == Qt::Key_Up ? -1 : 1;
        const bool can = delta < 0 ? TecDataCanMoveUp(sel, Grid.FirstArrayRow, Grid.RowCount())
                                   : TecDataCanMoveDown(sel, Grid.FirstArrayRow, Grid.RowCount());
        if (can && Grid.Move(sel, delta)) {
            HideNameEditor();
            Render();
            modified_ = true;
            EnsureEdit();
            // The current cell follows the moved row: grid row 4 moved up becomes grid row 3,
            // which is table row 4 - 1 - 1 = 2. Render left no current column, hence the lower
            // limit of 0.
            veTecData->setCurrentCell(sel + delta - 1, std::max(0, veTecData->currentColumn()));
        }
        // The key is used up even if the row cannot move, or the table would move its current
        // cell.
        return true;
    }
    return false;
}

bool TfrmTecDataShowInline::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == cboVeTecData || (cboVeTecData->lineEdit() && watched == cboVeTecData->lineEdit())) {
            if (key->text() == QLatin1String("\"") || key->text() == QLatin1String("'")) return true;
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && Tag(cboVeTecData) > 0) {
                // Return leads from the name to the value in the same row; the row is saved
                // because HideNameEditor resets it.
                const int row = comboRow_;
                HideNameEditor();
                veTecData->setCurrentCell(row - 1, 1);
                veTecData->setFocus();
                return true;
            }
            return false;
        }
        if (watched == veTecData) return KeyInGrid(key);
    }
    if (watched == lbTecData && event->type() == QEvent::MouseButtonPress) {
        // The label works like the check box beside it, but in a read-only frame it can only
        // switch editing off.
        if (!ReadOnly || chkTecEdit->isChecked()) chkTecEdit->setChecked(!chkTecEdit->isChecked());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Writes the grid to the field if it may have changed. modified_ stays set until the next load, so
// TecDataSaveParam still registers the names after the focus has left the table.
void TfrmTecDataShowInline::veTecDataExit() {
    if (ReadOnly || !modified_ || !TecField || !TecDataSet || !TecDataSet->Active()) return;
    const qint64 id = IDField && !TecDataSet->IsEmpty() ? IDField->AsLargeInt() : 0;
    // The grid belongs to the record in GridTag; if the dataset stands on another one, writing
    // would put the data into the wrong record.
    if (id != GridTag) return;
    // Open editors are closed before Grid.Write, so that their input is part of the text.
    EndNameEdit();
    veTecData->clearSelection();
    EndCellEdit();
    const QString old = TecField->AsString();
    const QString text = Grid.Write(old);
    // At rest, an unchanged text leaves the dataset alone, and EnsureEdit may decline the edit, in
    // which case nothing is written.
    if (TecDataSet->State() == TDataSetState::Browse) {
        if (text == old) return;
        EnsureEdit();
        if (TecDataSet->State() == TDataSetState::Browse) return;
    }
    WriteField(text);
}

// Runs the exit itself because a save can come while the focus is still in the table. An
// unmodified or empty grid is skipped.
void TfrmTecDataShowInline::TecDataSaveParam() {
    if (!modified_ || Grid.DataRows() == 0) return;
    veTecDataExit();
    RegisterTecDataNames(DB(), Grid.Names());
}

void TfrmTecDataShowInline::PrepareMenu() {
    mnTecVKonfig->setEnabled(!MainReadOnly());
    // Removes the template entries of the last opening; what is not one of the fixed actions is
    // such an entry. deleteLater leaves an action alive while its own signal may still be running.
    for (QAction* a : popTecV->actions())
        if (a != mnTecN && a != mnTecVKonfig && a != mnTecVAdd && a != mnTecVUp && a != mnTecVDown && a != mnTecVWeb &&
            a != mnTecDelete) {
            popTecV->removeAction(a);
            a->deleteLater();
        }
    for (const TTecDataTemplateItem& t : TecDataTemplateMenu(DB())) {
        auto* a = new QAction(t.caption, popTecV);
        SetTag(a, int(t.id));
        // The handler keeps the full 64-bit ID, while the tag holds it only as an int.
        const qint64 id = t.id;
        connect(a, &QAction::triggered, this, [this, id] { mnTecVorlageClick(id); });
        popTecV->insertAction(mnTecN, a);  // the list is in menu order already
    }
    qint64 offer = 0;
    if (mnTecVWeb->isVisible() && variants_ && variants_->Active() && VarianteID > 0) {
        // The web shop is initialised only when it is first needed; an AdrID below 1 afterwards
        // leaves the offer at 0.
        if (WebDigiKey.AdrID == 0) InitWebshop(DB());
        if (WebDigiKey.AdrID >= 1) offer = TecDataOfferID(DB(), VarianteID, WebDigiKey.AdrID);
    }
    const bool web = TecDataWebEnabled(mnTecVWeb->isVisible(), variants_ && variants_->Active(), VarianteID,
                                       WebDigiKey.AdrID, offer);
    mnTecVWeb->setEnabled(web);
    // mnTecVWebClick reads the offer from this tag; 0 makes it return at once.
    SetTag(mnTecVWeb, web ? int(offer) : 0);
    // the menu's own opening rules
    const bool fieldNull = !TecField || TecField->IsNull();
    const TTecDataMenuState s = TecDataMenuState(EditMode(), fieldNull, Grid.RowCount(), SelectedRow());
    mnTecVAdd->setVisible(s.addVisible);
    mnTecVUp->setVisible(s.upVisible);
    mnTecVDown->setVisible(s.downVisible);
    mnTecDelete->setVisible(s.deleteVisible);
    if (s.downVisible) {
        mnTecVDown->setEnabled(s.downEnabled);
        mnTecVUp->setEnabled(s.upEnabled);
        // The row is fixed as the menu opens, and mnTecVMoveClick moves that row whatever happens
        // to the selection in between.
        SetTag(mnTecVDown, s.row);
        SetTag(mnTecVUp, s.row);
    }
}

void TfrmTecDataShowInline::spTecDataVorlClick() {
    try {
        PrepareMenu();
    } catch (const std::exception& e) {
        LogError(QString::fromUtf8(e.what()) + QStringLiteral(" TfrmTecDataShowInline.spTecDataVorlClick"));
        // If preparing fails, the menu stays closed and does not show entries from an earlier
        // opening.
        return;
    }
    SetTag(popTecV, 1);
    popTecV->popup(spTecDataVorl->mapToGlobal(QPoint(spTecDataVorl->width(), spTecDataVorl->height())));
}

// Merges a template into the field's text and goes on in edit mode. It needs an open dataset with
// a record, or one being inserted. An unchanged result or an invalid text leaves the field as it
// is.
void TfrmTecDataShowInline::mnTecVorlageClick(qint64 templateId) {
    try {
        if (!TecField || !TecDataSet || !TecDataSet->Active() ||
            (TecDataSet->IsEmpty() && TecDataSet->State() == TDataSetState::Browse))
            return;
        const std::optional<QString> tpl = TecDataTemplateText(DB(), templateId);
        if (!tpl) return;
        const QString old = TecField->IsNull() ? QString() : TecField->AsString();
        const std::optional<QString> text = MergeTecDataTemplate(*tpl, old);
        if (!text) {
            LogError(QStringLiteral("TecData: invalid JSON TfrmTecDataShowInline.mnTecVorlageClick"));
            return;
        }
        if (*text == old) return;
        EnsureEdit();
        if (TecDataSet->State() == TDataSetState::Browse) return;
        WriteField(*text);
        // WriteField keeps dataset events away from the grid, so the new text is loaded here. The
        // check box below would do it only if it was off before.
        UpdateTecData(true, VarianteID);
        chkTecEdit->setChecked(true);
    } catch (const std::exception& e) {
        ownEdit_ = false;
        LogError(QString::fromUtf8(e.what()) + QStringLiteral(" TfrmTecDataShowInline.mnTecVorlageClick"));
    }
}

void TfrmTecDataShowInline::mnTecVAddClick() {
    const int cur = veTecData->currentRow() + 1;
    // New rows stay in front of the array rows. With FirstArrayRow 5 and current row 7, the row
    // goes in after min(7, 4) = 4; without a current row it also goes in after row 4.
    const int row = Grid.InsertRowAfter(cur >= 1 ? std::min(cur, Grid.FirstArrayRow - 1) : Grid.FirstArrayRow - 1);
    Render();
    // Selecting the name cell opens the name editor when edit mode is on.
    veTecData->setCurrentCell(row - 1, 0);
}

// Grid row 4 moved down becomes grid row 5, which is table row 4 + 1 - 1 = 4. If the dataset
// cannot be put into edit, the error is logged and the row stays moved in the grid.
void TfrmTecDataShowInline::mnTecVMoveClick(int delta) {
    const int row = Tag(delta < 0 ? mnTecVUp : mnTecVDown);
    if (!Grid.Move(row, delta)) return;
    Render();
    modified_ = true;
    try {
        EnsureEdit();
    } catch (const std::exception& e) {
        LogError(QString::fromUtf8(e.what()) + QStringLiteral(" TfrmTecDataShowInline.mnTecVMoveClick"));
    }
    veTecData->setCurrentCell(row + delta - 1, 0);
}

// Clears the whole field to NULL, not just the selected row. The grid is emptied only after the
// field was written, so a failure there leaves the rows on show.
void TfrmTecDataShowInline::mnTecDeleteClick() {
    try {
        if (!TecField || TecField->IsNull()) return;
        EnsureEdit();
        if (TecDataSet->State() == TDataSetState::Browse) return;
        WriteField(std::nullopt);
        HideNameEditor();
        Grid.Clear();
        Render();
        modified_ = false;
    } catch (const std::exception& e) {
        ownEdit_ = false;
        LogError(QString::fromUtf8(e.what()) + QStringLiteral(" TfrmTecDataShowInline.mnTecDeleteClick"));
    }
}

void TfrmTecDataShowInline::mnTecVWebClick() {
    const int offer = Tag(mnTecVWeb);
    try {
        if (offer == 0 || !TecField || !TecDataSet || TecDataSet->IsEmpty()) return;
        // Pending changes are posted before the online query, since the dataset is read again
        // after it.
        if (TecDataSet->State() == TDataSetState::Edit || TecDataSet->State() == TDataSetState::Insert) TecDataSet->Post();
        const std::optional<TTecDataOnlineRequest> req = TecDataOnlineRequest(DB(), offer, VarianteID, WebDigiKey.AdrID);
        if (!req) return;
        if (!RunTecDataOnline(*req)) return;
        // Refresh may lose the position, so the ID is taken before it and used to find the record
        // again.
        const QVariant id = IDField ? IDField->AsVariant() : QVariant();
        TecDataSet->DisableControls();
        try {
            TecDataSet->Refresh();
            if (id.isValid()) TecDataSet->Locate(QStringLiteral("ID"), id);
        } catch (...) {
            TecDataSet->EnableControls();
            throw;
        }
        TecDataSet->EnableControls();
        // Loads the refreshed text; with reload set, edit mode stays on if it was on.
        UpdateTecData(true, VarianteID);
    } catch (const std::exception& e) {
        LogError(QString::fromUtf8(e.what()) + QStringLiteral(" TfrmTecDataShowInline.mnTecVWebClick"));
    }
}

}  // namespace vorak
