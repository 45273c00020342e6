/*
 * Edits the default value sets stored in table param under one ParNr, with name and rank as plain
 * fields and a table of name/value pairs kept as JSON in ValMemo. Moving to another record reads
 * its memo into Rows, and Render draws Rows into veBTecData. Typing changes Rows, sets Modified
 * and puts qParam into edit state. veBTecDataExit writes Rows back into ValMemo when focus leaves
 * the table, before a refresh and before each post. Posting first passes qParamBeforePost, which
 * can stop it with SilentAbort and which registers the names used. Rows counts its rows from 1
 * while the table widget counts from 0, so indexes shift by one between them.
 */
#include "techdata/forms/fTecDataDef.h"
#include "techdata/forms/valuedelegate.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/sqlliterals.h"
#include "foundation/uErrMessages.h"
#include "techdata/tecdata.h"
#include "ui/colors.h"
#include "ui/datasource.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/statusbutton.h"
#include "ui/forms/translateform.h"
#include "ui/gridlayout.h"
#include "ui/mainhost.h"

namespace vorak {

extern QString LanguageFileName;  // the first language file

// Returns a reference to one function-local static, so assigning to the result replaces how the
// window is run for later callers. Until then it runs the modal exec().
std::function<int(TfrmTecDataDef&)>& TecDataDefExecSeam() {
    static std::function<int(TfrmTecDataDef&)> seam = [](TfrmTecDataDef& w) { return w.exec(); };
    return seam;
}

namespace {

// Without a main host there is no read-only mode, and the window stays editable.
bool MainReadOnly() { return TMainHost::instance() && TMainHost::instance()->ReadOnlyMode(); }

// Takes off one trailing colon, so "Rangfolge:" gives "Rangfolge"; text without one comes back
// unchanged.
QString WithoutColon(const QString& s) { return s.endsWith(QLatin1Char(':')) ? s.chopped(1) : s; }

// Lifts the field's read-only flag for one assignment and puts the former state back. OnNewRecord
// depends on it because FormShow makes ParNr and ParName read-only. A field the query does not
// have is skipped.
void WriteField(TField* f, const QVariant& v) {
    if (!f) return;
    const bool ro = f->ReadOnly();
    f->SetReadOnly(false);
    f->SetAsVariant(v);
    f->SetReadOnly(ro);
}

}  // namespace

TfrmTecDataDef::TfrmTecDataDef(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmTecDataDef"));
    setWindowTitle(QStringLiteral("TecData Defaultwerte"));
    setModal(true);
    setProperty("HelpContext", 1120);
    auto* col = new QVBoxLayout(this);

    panTopAdrK = MakeComponent<QWidget>(this, QStringLiteral("panTopAdrK"), this);
    auto* bar = new QHBoxLayout(panTopAdrK);
    bar->setContentsMargins(0, 0, 0, 0);
    // Takes the member pointer by reference and fills it. The buttons start disabled because no
    // dataset is open yet; UpdateButtons enables them later. The sign stays as text beside the
    // icon, or alone when the image list has no image.
    auto button = [this, bar](TSpeedButton*& b, const char* name, const QString& hint, int image, const char* sign) {
        b = MakeComponent<TSpeedButton>(this, QLatin1String(name), panTopAdrK);
        b->setToolTip(hint);
        b->setText(QString::fromUtf8(sign));
        const QImage img = MainImageList().image(image);
        if (!img.isNull()) {
            b->setIcon(QIcon(QPixmap::fromImage(img)));
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        SetShowHint(b, true);
        b->setEnabled(false);
        bar->addWidget(b);
    };
    button(spNew, "spNew", QStringLiteral("Neuer Datensatz"), 0, "+");
    button(spSave, "spSave", QStringLiteral("Speichere Datensatz"), 2, "✓");
    button(spAbort, "spAbort", QStringLiteral("Eingabe abbrechen"), 3, "↶");
    button(spDelete, "spDelete", QString::fromUtf8("Lösche Datensatz"), 4, "−");
    bar->addStretch(1);

    qParam = MakeComponent<TZQuery>(this, QStringLiteral("qParam"), this);
    dsParam = MakeComponent<TDataSource>(this, QStringLiteral("dsParam"), this);
    dsParam->SetDataSet(qParam);
    auto edit = [this](TDBEdit*& e, const char* name, const char* field, QWidget* parent) {
        e = MakeComponent<TDBEdit>(this, QLatin1String(name), parent);
        e->SetDataSource(dsParam);
        e->SetDataField(QLatin1String(field));
    };
    edit(edID, "edID", "ID", panTopAdrK);
    edit(edDatum, "edDatum", "AendDatum", panTopAdrK);
    for (TDBEdit* e : {edID, edDatum}) {
        e->SetControlReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    edID->setMaximumWidth(80);
    bar->addWidget(new QLabel(QStringLiteral("ID:"), panTopAdrK));
    bar->addWidget(edID);
    bar->addWidget(new QLabel(QStringLiteral("Datum:"), panTopAdrK));
    bar->addWidget(edDatum);
    col->addWidget(panTopAdrK);

    auto* body = new QHBoxLayout;
    grd = MakeComponent<TDBGrid>(this, QStringLiteral("grd"), this);
    grd->SetDataSource(dsParam);
    grd->SetRowHighlight(true);
    grd->setMinimumWidth(230);
    body->addWidget(grd);

    auto* right = new QVBoxLayout;
    panValText = MakeComponent<QWidget>(this, QStringLiteral("panValText"), this);
    auto* textRow = new QHBoxLayout(panValText);
    textRow->setContentsMargins(0, 0, 0, 0);
    lbValText = MakeComponent<QLabel>(this, QStringLiteral("lbValText"), QStringLiteral("Bezeichnung:"), panValText);
    edit(edValText, "edValText", "ValText", panValText);
    textRow->addWidget(lbValText);
    textRow->addWidget(edValText, 1);
    right->addWidget(panValText);
    panValInt = MakeComponent<QWidget>(this, QStringLiteral("panValInt"), this);
    auto* intRow = new QHBoxLayout(panValInt);
    intRow->setContentsMargins(0, 0, 0, 0);
    lbValInt = MakeComponent<QLabel>(this, QStringLiteral("lbValInt"), QStringLiteral("Rangfolge:"), panValInt);
    edit(edValInt, "edValInt", "ValInt", panValInt);
    edValInt->setAlignment(Qt::AlignRight);
    edValInt->setMaximumWidth(90);
    // Both labels get the width that the name label asks for, so the two edits line up at their
    // left edges.
    lbValText->setMinimumWidth(lbValText->sizeHint().width());
    lbValInt->setMinimumWidth(lbValText->sizeHint().width());
    intRow->addWidget(lbValInt);
    intRow->addWidget(edValInt);
    intRow->addStretch(1);
    right->addWidget(panValInt);

    veBTecData = MakeComponent<QTableWidget>(this, QStringLiteral("veBTecData"), this);
    veBTecData->setColumnCount(2);
    veBTecData->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Wert")});
    veBTecData->verticalHeader()->hide();
    veBTecData->setWordWrap(false);
    veBTecData->verticalHeader()->setDefaultSectionSize(veBTecData->fontMetrics().height() + 4);
    veBTecData->setColumnWidth(0, 170);
    veBTecData->setColumnWidth(1, 69);
    veBTecData->horizontalHeader()->setStretchLastSection(true);
    veBTecData->setSelectionMode(QAbstractItemView::SingleSelection);
    veBTecData->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    // The delegate's callback is turned into a Return key press, so it takes the same path through
    // KeyInEditor as Return pressed in the table itself.
    veBTecData->setItemDelegateForColumn(1, new TValueDelegate(veBTecData, [this] {
        QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        KeyInEditor(&ret);
    }));
    veBTecData->setEnabled(false);
    right->addWidget(veBTecData, 1);
    body->addLayout(right, 1);
    col->addLayout(body, 1);

    // The combo is a child of the viewport, so EditName can use a cell's visualItemRect directly
    // as its geometry. It also counts as part of the table in the focus check below.
    cboVeTecData = MakeComponent<QComboBox>(this, QStringLiteral("cboVeTecData"), veBTecData->viewport());
    cboVeTecData->setEditable(true);
    cboVeTecData->setInsertPolicy(QComboBox::NoInsert);
    cboVeTecData->setMaxVisibleItems(16);
    cboVeTecData->hide();

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnClose = MakeComponent<QPushButton>(this, QStringLiteral("btnClose"), QString::fromUtf8("Schließen"), this);
    btnClose->setAutoDefault(false);
    bottom->addWidget(btnClose);
    col->addLayout(bottom);

    // Wraps a button handler so that no standard exception leaves the slot. SilentAbort ends the
    // action without a message, other standard exceptions are logged and shown, and the buttons
    // are brought up to date in each of these cases.
    auto guarded = [this](std::function<void()> fn) {
        return [this, fn = std::move(fn)] {
            try {
                fn();
            } catch (const SilentAbort&) {
                // the handler has said what there was to say
            } catch (const std::exception& e) {
                const QString text = ExceptionMessage(e);
                WriteLog(QStringLiteral("E: ") + text, 0, clLogError);
                Dialogs::instance().message(windowTitle(), text, DialogKind::Error);
            }
            UpdateButtons();
        };
    };
    // Does nothing unless a record is being edited or inserted. Post runs qParamBeforePost inside
    // the transaction, and an exception from it leaves before Commit is reached.
    auto post = [this] {
        if (!Editing()) return;
        // the template row and the name registry are one change
        TransactionGuard tx(DB());
        qParam->Post();
        tx.Commit();
    };
    connect(spNew, &QToolButton::clicked, this, guarded([this] { qParam->Append(); }));
    connect(spSave, &QToolButton::clicked, this, guarded(post));
    connect(spAbort, &QToolButton::clicked, this, guarded([this] {
                if (Editing()) qParam->Cancel();
            }));
    connect(spDelete, &QToolButton::clicked, this, guarded([this] { qParam->Delete(); }));
    // Posts first and closes afterwards. If the post is refused or fails, done() is not reached
    // and the window stays open with the input. The dialog result is Rejected even after a
    // successful save.
    connect(btnClose, &QPushButton::clicked, this, guarded([this, post] {
                post();
                done(int(QDialog::Rejected));
            }));
    // Ctrl+S calls this, which gives it the same transaction and error handling as the save
    // button.
    saveAction_ = guarded(post);
    connect(dsParam, &TDataSource::stateChanged, this, [this] { UpdateButtons(); });
    // A notification that names a single field is ignored here; one without a field may mean
    // another record, and RecordChange decides whether the rows must be read again.
    connect(dsParam, &TDataSource::dataChanged, this, [this](TField* f) {
        if (!f) RecordChange();
    });
    connect(veBTecData, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) { CellChanged(it); });
    // Entering a name cell opens the combo over it, since those cells have no editor of their own.
    // The row is passed counted from 1, so table row 0 becomes row 1.
    connect(veBTecData, &QTableWidget::currentCellChanged, this, [this](int row, int c, int, int) {
        HideNameEditor();
        if (row >= 0 && c == 0 && !MainReadOnly()) EditName(row + 1);
    });
    connect(cboVeTecData, &QComboBox::editTextChanged, this, [this](const QString& t) { TakeComboText(t); });
    connect(cboVeTecData, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { TakeComboText(cboVeTecData->itemText(i)); });
    // Watches the focus of the whole application, because the table's own focus-out would also
    // fire when a cell editor or the combo inside it takes over. Only a move from inside the table
    // to somewhere outside it writes the rows back.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inEditor = [this](QWidget* w) { return w && (w == veBTecData || veBTecData->isAncestorOf(w)); };
        if (inEditor(old) && !inEditor(now)) guardedExit();
    });
    veBTecData->installEventFilter(this);
    cboVeTecData->installEventFilter(this);
    // An editable combo receives its typing in the line edit, so the filter must sit there too or
    // quotes and Return would get past it.
    if (cboVeTecData->lineEdit()) cboVeTecData->lineEdit()->installEventFilter(this);

    // 1: the window's ParNr and ParName are the members' start values
    // 2: the dialog above the main window
    PrevTopDialog = TopDialog();
    // The dialog that was on top before has just been kept in PrevTopDialog, and the destructor
    // puts it back.
    SetTopDialog(this);
    // 3: caption hooks, font, scaling
    FormlbChangeSetEvents(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    // 4: the main connection, read-only in read-only mode
    qParam->SetConnection(&DB());
    qParam->SetReadOnly(MainReadOnly());
    qParam->BeforeOpen = qryBeforeOpen;
    qParam->BeforeCancel = qryBeforeCancel;
    UseGenericDelete(*qParam);
    // A pending edit is posted before the reload, with the rows written to ValMemo first, so that
    // the refresh does not discard it.
    qParam->BeforeRefresh = [this](TDataSet&) {
        if (Editing()) {
            veBTecDataExit();
            qParam->Post();
        }
        // Set after the post, this keeps RecordChange from reacting while the dataset reloads and
        // its current record moves about.
        refreshing_ = true;
    };
    // a refresh back on the same template is no new selection
    qParam->AfterRefresh = [this](TDataSet&) {
        refreshing_ = false;
        RecordChange();
    };
    qParam->BeforePost = [this](TDataSet& ds) { qParamBeforePost(ds); };
    // A new template belongs to the window's ParNr and ParName. Both must be filled, as
    // qParamBeforePost refuses an empty name or a number below 1.
    qParam->OnNewRecord = [this](TDataSet& ds) {
        WriteField(ds.FindField(QStringLiteral("ParNr")), ParNr);
        WriteField(ds.FindField(QStringLiteral("ParName")), ParName);
    };
    // After a post, cancel or delete nothing typed is pending, so a later loss of focus must not
    // open a new edit.
    auto settled = [this](TDataSet&) {
        Modified = false;
        UpdateButtons();
    };
    qParam->AfterPost = settled;
    qParam->AfterCancel = settled;
    qParam->AfterDelete = settled;
    qParam->AfterClose = [this](TDataSet&) {
        for (TSpeedButton* b : {spNew, spSave, spAbort, spDelete}) b->setEnabled(false);
    };
    resize(640, 420);
}

// Puts the previous top dialog back and saves the grid layout while the dataset is still open. A
// failure to save it is swallowed, as an exception must not leave a destructor.
TfrmTecDataDef::~TfrmTecDataDef() {
    SetTopDialog(PrevTopDialog);
    try {
        if (qParam->Active()) SaveGridLayout(this, TableFile, TableSaveSort, logicalDpiY());
    } catch (...) {
        // the layout is a convenience
    }
    // Deleting a focused widget can raise focusChanged, whose handler uses the table and the
    // dataset, so the connection goes before the widgets do.
    disconnect(qApp, nullptr, this, nullptr);
    // The controls bound to dsParam are deleted before it, and dsParam before qParam, which is
    // left to the normal destruction of child objects.
    delete grd;
    for (TDBEdit* e : {edID, edDatum, edValText, edValInt}) delete e;
    delete dsParam;
}

// Loads the data before the modal loop starts; shown_ keeps a second exec() from loading it again.
int TfrmTecDataDef::exec() {
    if (!shown_) FormShow();
    return QDialog::exec();
}

bool TfrmTecDataDef::Editing() const {
    return qParam->State() == TDataSetState::Edit || qParam->State() == TDataSetState::Insert;
}

// The steps depend on their order: captions are translated before they become grid titles, fields
// exist only after Open, and the saved layout is applied once the columns have been rebuilt.
void TfrmTecDataDef::FormShow() {
    TraceScope trace(QStringLiteral("TfrmTecDataDef.FormShow"));
    shown_ = true;
    // 1: read-only mode and the texts
    qParam->SetReadOnly(MainReadOnly());
    TranslateFormFile(this, LanguageFileName);
    TranslateFormFile(this, LanguageFileName2);
    if (DB().Connected()) TranslateFormDB(this, DB().Handle(), DataBaseTypeIndex);
    // 2: the templates
    qParam->Close();
    qParam->SQL().Clear();
    qParam->SQL().Add(QStringLiteral("SELECT * FROM param"));
    qParam->SQL().Add(QStringLiteral(" WHERE ParNr=") + QString::number(ParNr));
    qParam->SQL().Add(QStringLiteral(" ORDER BY ValText, ValInt"));
    qParam->Open();
    // 3: the fields' labels from the window's, only name and rank in the grid
    qParam->BeginFieldChanges();
    // Hiding all fields first means that further columns of param, which SELECT * brings in, do
    // not show up in the grid.
    for (int i = 0; i < qParam->FieldCount(); ++i) qParam->Fields(i)->SetVisible(false);
    const std::pair<const char*, QLabel*> shown[] = {{"ValText", lbValText}, {"ValInt", lbValInt}};
    for (const auto& [n, lb] : shown)
        if (TField* f = qParam->FindField(QLatin1String(n))) {
            f->SetVisible(true);
            // The label has been translated by now, so the grid title follows the chosen language;
            // "Bezeichnung:" becomes "Bezeichnung".
            f->SetDisplayLabel(WithoutColon(lb->text()));
        }
    // Protects key, owner and date columns from input through the controls. Code that must set
    // ParNr or ParName goes through WriteField.
    for (const char* n : {"ID", "ParNr", "ParName", "IDGUID", "IDGUIDT", "AendDatum"})
        if (TField* f = qParam->FindField(QLatin1String(n))) f->SetReadOnly(true);
    qParam->EndFieldChanges();
    // the columns follow the fields' labels and visibility
    grd->SetDataSource(nullptr);
    grd->SetDataSource(dsParam);
    LoadGridLayout(this, TableFile, TableSaveSort, logicalDpiY());
    RecordChange();
    UpdateButtons();
}

// Save and abort follow the edit state. Delete needs a record at rest: during an edit it is off,
// and with no records only New remains available.
void TfrmTecDataDef::UpdateButtons() {
    const bool open = qParam->Active();
    const bool editing = open && Editing();
    const bool ro = qParam->ReadOnly();
    spNew->setEnabled(open && !ro);
    spSave->setEnabled(editing);
    spAbort->setEnabled(editing);
    spDelete->setEnabled(open && !ro && !editing && !qParam->IsEmpty());
}

// Reads the rows again only if the current ID differs from FillTag, so notifications about the
// same record keep what has been typed. An empty dataset counts as ID 0, unless a record is being
// inserted.
void TfrmTecDataDef::RecordChange() {
    if (!qParam->Active() || refreshing_) return;
    const bool inserting = qParam->State() == TDataSetState::Insert;
    veBTecData->setEnabled(!(qParam->IsEmpty() && !inserting) && !badMemo_);
    const TField* id = qParam->FindField(QStringLiteral("ID"));
    const qint64 current = id && !(qParam->IsEmpty() && !inserting) ? id->AsLargeInt() : 0;
    if (current != FillTag) veBTecDataFill();
    // Evaluated again because the fill may have changed badMemo_: leaving a template with an
    // unreadable memo enables the table, and reaching one disables it.
    veBTecData->setEnabled(!(qParam->IsEmpty() && !inserting) && !badMemo_);
}

// Loads the current record's memo into Rows and draws it. With no record, or with an empty memo,
// Render supplies a single blank row.
void TfrmTecDataDef::veBTecDataFill() {
    const bool inserting = qParam->State() == TDataSetState::Insert;
    const bool none = qParam->IsEmpty() && !inserting;
    const TField* id = qParam->FindField(QStringLiteral("ID"));
    FillTag = id && !none ? id->AsLargeInt() : 0;
    // 2: the editor emptied
    try {
        HideNameEditor();
        veBTecData->clearSelection();
        EndCellEdit();
    } catch (...) {
        // clearing the editor never stops the fill
    }
    veBTecData->setEnabled(false);
    // Cleared only after the open cell editor has been ended above, since a late commit would
    // otherwise land in the rows of the template now being loaded.
    Rows.Clear();
    badMemo_ = false;
    // 3: the defaults as shown, with the unit's prefix
    const TField* memo = qParam->FindField(QStringLiteral("ValMemo"));
    const QString text = memo && !none ? memo->AsString() : QString();
    if (!text.isEmpty()) {
        QString error;
        const auto defaults = ReadTecDataDefaults(text, &error);
        if (!error.isEmpty()) {
            // such a template shows nothing and is not edited here; it can still be deleted
            badMemo_ = true;
            Render();
            WriteLog(QStringLiteral("E: TecDataDef: ValMemo is not JSON (ID %1)").arg(FillTag), 0, clLogError);
            return;
        }
        for (const auto& [name, value] : defaults) {
            TTecDataRow row;
            row.Name = name;
            // Value is the text shown and edited, while Stored keeps what the memo held.
            // CellChanged sets Edited once the user alters the row.
            row.Value = FormatSIValue(value, UnitTakesPrefix(name));
            row.Stored = value;
            row.Edited = false;
            Rows.rows.push_back(row);
        }
    }
    // The boundary lies one past the last row, so none of the rows counts as an array row here.
    Rows.FirstArrayRow = Rows.RowCount();
    Render();
    // 4
    Modified = false;
    // Filling is not a user change, so Modified has been cleared just before; without that, merely
    // looking at a template would write it back.
    veBTecData->setEnabled(!none);
}

// Rebuilds the table items from Rows. Signals are blocked and rendering_ is set so that
// CellChanged does not take the new items for typing.
void TfrmTecDataDef::Render() {
    rendering_ = true;
    const QSignalBlocker block(veBTecData);
    HideNameEditor();
    // an editor without rows still has one to type into
    if (Rows.DataRows() == 0 && !badMemo_) {
        Rows.AppendRow();
        Rows.FirstArrayRow = Rows.RowCount();
    }
    veBTecData->setRowCount(Rows.DataRows());
    for (int r = 1; r < Rows.RowCount(); ++r) {
        const TTecDataRow& row = Rows.Row(r);
        for (int c = 0; c < 2; ++c) {
            auto* it = new QTableWidgetItem(c == 0 ? row.Name : row.Value);
            // Names are chosen through cboVeTecData, so the table must not open its own editor on
            // them.
            if (c == 0) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            veBTecData->setItem(r - 1, c, it);
        }
    }
    rendering_ = false;
}

// Puts the dataset into edit state for a change in the table. With no record yet it appends one;
// in read-only mode, with a closed dataset or during an edit it does nothing, so callers that need
// the edit must check Editing() afterwards.
void TfrmTecDataDef::EnsureEdit() {
    if (MainReadOnly() || qParam->ReadOnly() || !qParam->Active()) return;
    if (qParam->State() != TDataSetState::Browse) return;
    if (qParam->IsEmpty())
        qParam->Append();
    else
        qParam->Edit();
}

void TfrmTecDataDef::EndCellEdit() {
    // moving the current cell away commits an open value editor
    const int r = veBTecData->currentRow(), c = veBTecData->currentColumn();
    if (r < 0) return;
    veBTecData->setCurrentCell(-1, -1);
    // Leaving the cell above must signal, but the way back must not: returning to a name cell
    // would open the combo again.
    const QSignalBlocker block(veBTecData);
    veBTecData->setCurrentCell(r, c);
}

void TfrmTecDataDef::HideNameEditor() {
    // Zero means that no name is being edited, as rows start at 1. TakeComboText then ignores text
    // that still arrives from the combo.
    comboRow_ = 0;
    if (cboVeTecData->isVisible()) cboVeTecData->hide();
}

// Copies a typed cell into Rows and starts the edit that enables saving. The item in table row 2,
// for example, belongs to row 3 of Rows.
void TfrmTecDataDef::CellChanged(QTableWidgetItem* item) {
    if (rendering_ || !item) return;
    const int r = item->row() + 1;
    if (r < 1 || r >= Rows.RowCount()) return;
    TTecDataRow& row = Rows.Row(r);
    if (item->column() == 0)
        row.Name = item->text();
    else
        row.Value = item->text();
    row.Edited = true;
    Modified = true;
    if (!MainReadOnly()) EnsureEdit();
}

// Lays the combo over the name cell of gridRow, offering the registered names. The start name is
// kept so that TakeComboText can tell a real change from mere opening.
void TfrmTecDataDef::EditName(int gridRow) {
    if (gridRow < 1 || gridRow >= Rows.RowCount() || !veBTecData->isEnabled()) return;
    comboRow_ = gridRow;
    const QString current = Rows.Row(gridRow).Name;
    comboStartName_ = current;
    // Clearing and filling the combo changes its text; unblocked, TakeComboText would write those
    // passing texts into the row.
    const QSignalBlocker block(cboVeTecData);
    cboVeTecData->clear();
    QStringList names;
    // A failed lookup is only logged. The combo still opens, and a name can be typed by hand.
    try {
        names = TecDataNames(DB());
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("E: ") + ExceptionMessage(e) + QStringLiteral(" TfrmTecDataDef.veBTecDataSelectEditor"), 0,
                 clLogError);
    }
    cboVeTecData->addItems(TecDataComboNames(names, Rows, gridRow));
    int found = -1;
    // The search begins at entry 1. A name not found there is set as free text, so a name missing
    // from the list is kept.
    for (int i = 1; i < cboVeTecData->count(); ++i)
        if (cboVeTecData->itemText(i) == current) found = i;
    if (found >= 1)
        cboVeTecData->setCurrentIndex(found);
    else
        cboVeTecData->setEditText(current);
    cboVeTecData->setToolTip(current);
    // The tag stays above 0 once the combo has been opened, and eventFilter checks it before it
    // handles Return.
    SetTag(cboVeTecData, gridRow);
    const QRect cell = veBTecData->visualItemRect(veBTecData->item(gridRow - 1, 0));
    cboVeTecData->setGeometry(cell);
    cboVeTecData->show();
    cboVeTecData->setFocus();
}

// Takes each text change of the combo into the row at once. Quotes are stripped here as well as in
// eventFilter because pasted text does not come as single key presses: a"b'c becomes abc.
void TfrmTecDataDef::TakeComboText(const QString& text) {
    if (comboRow_ < 1 || comboRow_ >= Rows.RowCount()) return;
    QString name = text;
    name.remove(QLatin1Char('"'));
    name.remove(QLatin1Char('\''));
    Rows.Row(comboRow_).Name = name;
    {
        // The row has been set already; an unblocked setText would reach CellChanged, which marks
        // the record as modified even when the name is unchanged.
        const QSignalBlocker block(veBTecData);
        if (QTableWidgetItem* it = veBTecData->item(comboRow_ - 1, 0)) it->setText(name);
    }
    if (name != comboStartName_) {
        Modified = true;
        EnsureEdit();
    }
}

// Gives a row counted from 1: the first one with a selected cell, else the current one, else -1.
// With nothing selected and table row 0 current, the result is 1.
int TfrmTecDataDef::SelectedRow() const {
    for (int r = 0; r < veBTecData->rowCount(); ++r)
        for (int c = 0; c < 2; ++c)
            if (QTableWidgetItem* it = veBTecData->item(r, c); it && it->isSelected()) return r + 1;
    const int cur = veBTecData->currentRow();
    return cur >= 0 ? cur + 1 : -1;
}

// Handles Return and Ctrl+Up/Down for the table and returns true when the key is used up. Other
// keys return false and go on to the table.
bool TfrmTecDataDef::KeyInEditor(QKeyEvent* key) {
    const int k = key->key();
    const int row = veBTecData->currentRow() + 1;
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && row >= 1) {
        // While the combo is open the move starts from the name column. This must be read before
        // HideNameEditor, which sets comboRow_ to 0.
        const int c = comboRow_ > 0 ? 0 : std::max(0, veBTecData->currentColumn());
        HideNameEditor();
        const TTecDataCell to = TecDataReturnMove(c, row, Rows.RowCount(), true);
        if (to.append) {
            // The new row must be in Rows and drawn before the cell can be made current below.
            Rows.AppendRow();
            Rows.FirstArrayRow = Rows.RowCount();
            Render();
        }
        veBTecData->setCurrentCell(to.row - 1, to.col);
        veBTecData->setFocus();
        if (to.col == 0) EditName(to.row);
        return true;
    }
    if ((key->modifiers() & Qt::ControlModifier) && (k == Qt::Key_Up || k == Qt::Key_Down)) {
        const int sel = SelectedRow();
        const int delta = k == Qt::Key_Up ? -1 : 1;
        const bool can = delta < 0 ? TecDataCanMoveUp(sel, Rows.FirstArrayRow, Rows.RowCount())
                                   : TecDataCanMoveDown(sel, Rows.FirstArrayRow, Rows.RowCount());
        if (can && Rows.DataRows() > 2 && Rows.Move(sel, delta)) {
            Render();
            Modified = true;
            EnsureEdit();
            // Keeps the moved row current: moving row 3 up gives 3 - 1 - 1 = 1, the table row that
            // shows row 2.
            veBTecData->setCurrentCell(sel + delta - 1, std::max(0, veBTecData->currentColumn()));
        }
        return true;
    }
    return false;
}

// Runs from the focus signal, where an exception must not escape into Qt. Errors go to the log
// without a message box, which would itself take the focus.
void TfrmTecDataDef::guardedExit() {
    try {
        veBTecDataExit();
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("E: ") + ExceptionMessage(e), 0, clLogError);
    }
    UpdateButtons();
}

// Ends open editors and writes Rows to ValMemo if something was typed. The call before a post
// matters because Ctrl+S saves while the focus is still in the table.
void TfrmTecDataDef::veBTecDataExit() {
    // 1
    HideNameEditor();
    veBTecData->clearSelection();
    EndCellEdit();
    // 2: the rows as typed
    if (!Modified || badMemo_) return;
    if (!Editing()) EnsureEdit();
    // EnsureEdit does nothing in read-only mode, and the field can be written only in edit state.
    // Modified then stays set.
    if (!Editing()) return;
    std::vector<std::pair<QString, QString>> defaults;
    for (const TTecDataRow& r : Rows.rows) defaults.emplace_back(r.Name, r.Value);
    qParam->FieldByName(QStringLiteral("ValMemo"))->SetAsString(WriteTecDataDefaults(defaults));
    // A later call, such as the one from the post after the focus has left the table, finds
    // nothing more to write.
    Modified = false;
}

// Save, Ctrl+S and closing reach this from within the transaction opened around Post, so names and
// template are committed together.
void TfrmTecDataDef::veBTecDataSaveParam() {
    QStringList names;
    for (const TTecDataRow& r : Rows.rows) names << r.Name;
    RegisterTecDataNames(DB(), names);
}

// Checks the record before it is stored and throws SilentAbort to stop the post without a message.
// The rows are written to ValMemo only after the checks have passed.
void TfrmTecDataDef::qParamBeforePost(TDataSet& ds) {
    TraceScope trace(QStringLiteral("TfrmTecDataDef.qParamBeforePost"));
    // 1
    qryBeforePost(ds);
    // 2
    TField* parName = ds.FindField(QStringLiteral("ParName"));
    TField* parNr = ds.FindField(QStringLiteral("ParNr"));
    if (!parName || parName->AsString().isEmpty() || !parNr || parNr->AsInteger() < 1) throw SilentAbort();
    // 3: a name stands once, and a template without a name blocks the others
    const bool inserting = ds.State() == TDataSetState::Insert;
    const qint64 id = ds.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
    QString sql = QStringLiteral("SELECT * FROM param WHERE ParNr=") + QString::number(ParNr);
    // Leaves the record itself out of the comparison: with ID 7 the query ends in "AND ID<>7". A
    // new record without an ID is not in the table yet and needs no exclusion.
    if (!(inserting && id <= 0)) sql += QStringLiteral(" AND ID<>") + QString::number(id);
    q->SQL().SetText(sql);
    q->Open();
    const QString mine = ds.FieldByName(QStringLiteral("ValText"))->AsString();
    bool clash = false;
    for (q->First(); !q->Eof() && !clash; q->Next()) {
        const TField* other = q->FieldByName(QStringLiteral("ValText"));
        // The comparison is exact, so names that differ only in case do not clash here.
        clash = other->IsNull() || other->AsString() == mine;
    }
    q->Close();
    if (clash) {
        if (edValText->isVisible() && edValText->isEnabled()) edValText->setFocus();
        throw SilentAbort();
    }
    // 4, 5
    veBTecDataExit();
    // One name that is not blank is enough to register. The single empty row that Render adds to
    // an empty template does not trigger it.
    bool any = false;
    for (const TTecDataRow& r : Rows.rows) any = any || !r.Name.trimmed().isEmpty();
    if (any) veBTecDataSaveParam();
}

bool TfrmTecDataDef::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (watched == cboVeTecData || (cboVeTecData->lineEdit() && watched == cboVeTecData->lineEdit())) {
            if (key->text() == QLatin1String("\"") || key->text() == QLatin1String("'")) return true;
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && Tag(cboVeTecData) > 0) {
                // Kept first, since HideNameEditor sets comboRow_ to 0. Return on the name in row
                // 3 then goes to table row 2, column 1, the value beside it.
                const int row = comboRow_;
                HideNameEditor();
                veBTecData->setCurrentCell(row - 1, 1);
                veBTecData->setFocus();
                return true;
            }
            return false;
        }
        if (watched == veBTecData) {
            try {
                return KeyInEditor(key);
            } catch (const std::exception& ex) {
                WriteLog(QStringLiteral("E: ") + ExceptionMessage(ex), 0, clLogError);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Handles shortcuts with Ctrl as the sole modifier, so Ctrl+Shift combinations go on to QDialog.
// Exceptions caught here are logged without a message box, but saveAction_ and the close button
// show their own.
void TfrmTecDataDef::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() == Qt::ControlModifier) {
        try {
            switch (e->key()) {
                case Qt::Key_A:
                    if (Editing()) qParam->Cancel();
                    return;
                case Qt::Key_D:
                    qParam->Cancel();
                    return;
                case Qt::Key_N:
                    if (!MainReadOnly() && !qParam->ReadOnly()) qParam->Append();
                    return;
                case Qt::Key_Q: btnClose->click(); return;
                case Qt::Key_R: qParam->Refresh(); return;
                case Qt::Key_S: saveAction_(); return;
                default: break;
            }
        } catch (const SilentAbort&) {
            return;
        } catch (const std::exception& ex) {
            WriteLog(QStringLiteral("E: ") + ExceptionMessage(ex), 0, clLogError);
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

// Escape and the window's close box arrive here, so they also post a pending edit and can be held
// back by a refused post. The button's handler ends with done(), not reject(), so there is no
// recursion.
void TfrmTecDataDef::reject() { btnClose->click(); }

}  // namespace vorak
