/*
 * Shows the rows of table param with one ParNr in a grid and lets the user add, change and delete
 * them through bound edit fields. The caller sets ParNr, ParName, the Show flags, the labels and
 * Unique first and calls Open afterwards, which translates, queries and sets up the columns from
 * them. Grid and fields share the dataset qParam through dsParam, and UpdateButtons derives the
 * buttons from its state. A post passes qParamBeforePost, which refuses a row by throwing
 * SilentAbort. InstallParamEditor registers the function that builds and runs the dialog.
 */
#include "config/forms/fParam.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "config/forms/fKonfig.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "database/params.h"
#include "database/queryfactory.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "ui/colors.h"
#include "ui/datasource.h"
#include "ui/dbgridrules.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/statusbutton.h"
#include "ui/forms/translateform.h"
#include "ui/gridlayout.h"
#include "ui/mainhost.h"
#include "ui/fielddisplay_handlers.h"

namespace vorak {

// fParam_lang.cpp: the first language file (its declaration clashes with the grid's headers).
QString FirstLanguageFile();

namespace {

bool Editing(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

// Writes a field even when it is read-only for the user and puts the flag back afterwards. New
// records need this because SetUpFields locks ParNr, and ParName too when the name is given. A
// missing field is ignored.
void WriteField(TField* f, const QVariant& v) {
    if (!f) return;
    const bool ro = f->ReadOnly();
    f->SetReadOnly(false);
    f->SetAsVariant(v);
    f->SetReadOnly(ro);
}

// Makes a column title of a label: "ValInt:" becomes "ValInt". Only one colon at the very end is
// removed.
QString WithoutColon(const QString& s) { return s.endsWith(QLatin1Char(':')) ? s.chopped(1) : s; }

}  // namespace

TfrmParam::TfrmParam(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmParam"));
    setWindowTitle(QStringLiteral("Parameter bearbeiten"));
    auto* col = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Fills the member through the reference. Each button starts disabled, since no query is open
    // until Open runs; UpdateButtons enables them later.
    auto button = [this, bar](TSpeedButton*& b, const char* name, const QString& hint, const QString& text) {
        b = MakeComponent<TSpeedButton>(this, QLatin1String(name), this);
        b->setText(text);
        b->setToolTip(hint);
        SetShowHint(b, true);
        b->setEnabled(false);
        bar->addWidget(b);
    };
    button(spNew, "spNew", QStringLiteral("Neuer Datensatz"), QStringLiteral("+"));
    button(spSave, "spSave", QStringLiteral("Speichere Datensatz"), QStringLiteral("✓"));
    button(spAbort, "spAbort", QStringLiteral("Eingabe abbrechen"), QStringLiteral("↶"));
    button(spDelete, "spDelete", QStringLiteral("Lösche Datensatz"), QStringLiteral("−"));
    bar->addStretch(1);
    col->addLayout(bar);

    qParam = MakeComponent<TZQuery>(this, QStringLiteral("qParam"), this);
    dsParam = MakeComponent<TDataSource>(this, QStringLiteral("dsParam"), this);
    dsParam->SetDataSet(qParam);
    grd = MakeComponent<TDBGrid>(this, QStringLiteral("grd"), this);
    grd->SetDataSource(dsParam);
    grd->SetRowHighlight(true);
    // selected cells navy with a window-coloured font; read-only columns grey unless the cell is empty
    grd->OnCellColors = [](TDBGrid& g, TField* f, int row, const CellState& st) -> std::optional<CellColors> {
        if (!f) return std::nullopt;
        // Comes before the read-only test, so a selected or focused cell looks the same in locked
        // and editable columns.
        if (st.selected || st.focused) return CellColors{clNavy, clWindow};
        if (!f->ReadOnly()) return std::nullopt;
        TDataSet* ds = g.DataSet();
        // Reads the value of the row being painted, which need not be the dataset's current
        // record.
        const QVariant v = ds ? ds->RowValue(row, f) : QVariant();
        if (!v.isValid() || v.isNull() || v.toString().isEmpty()) return CellColors{clWindow, clDefault};
        // On the highlighted row the XOR flips the low five bits of each colour channel, a small
        // shift that keeps the cell greyish: F0F0F0 would become EFEFEF, C0C0C0 would become
        // DFDFDF.
        return CellColors{st.rowHighlight ? (ColorToRGB(clBtnFace) ^ 0x1F1F1F) : clBtnFace, clDefault};
    };
    col->addWidget(grd, 1);

    auto* form = new QFormLayout;
    auto edit = [this](TDBEdit*& e, const char* name, const char* field, QWidget* parent) {
        e = MakeComponent<TDBEdit>(this, QLatin1String(name), parent);
        e->SetDataSource(dsParam);
        e->SetDataField(QLatin1String(field));
    };
    auto* panParNr = new QWidget(this);
    auto* parRow = new QHBoxLayout(panParNr);
    parRow->setContentsMargins(0, 0, 0, 0);
    lbParNr = MakeComponent<QLabel>(this, QStringLiteral("lbParNr"), QStringLiteral("Parameter Nr / Name:"), this);
    edit(edParNr, "edParNr", "ParNr", panParNr);
    edit(edParName, "edParName", "ParName", panParNr);
    // Number and name are for display and are skipped by the tab key. Open gives edParName its
    // focus back when the dialog has no fixed name.
    for (TDBEdit* e : {edParNr, edParName}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    parRow->addWidget(edParNr);
    parRow->addWidget(edParName, 1);
    form->addRow(lbParNr, panParNr);
    // Each value row sits in its own panel, so that Open can hide label and field together. ValInt
    // and ValFloat share one.
    panValText = MakeComponent<QWidget>(this, QStringLiteral("panValText"), this);
    auto* textRow = new QHBoxLayout(panValText);
    textRow->setContentsMargins(0, 0, 0, 0);
    lbValText = MakeComponent<QLabel>(this, QStringLiteral("lbValText"), QStringLiteral("ValText:"), panValText);
    edit(edValText, "edValText", "ValText", panValText);
    textRow->addWidget(lbValText);
    textRow->addWidget(edValText, 1);
    form->addRow(panValText);
    panValInt = MakeComponent<QWidget>(this, QStringLiteral("panValInt"), this);
    auto* intRow = new QHBoxLayout(panValInt);
    intRow->setContentsMargins(0, 0, 0, 0);
    lbValInt = MakeComponent<QLabel>(this, QStringLiteral("lbValInt"), QStringLiteral("ValInt:"), panValInt);
    edit(edValInt, "edValInt", "ValInt", panValInt);
    lbValFloat = MakeComponent<QLabel>(this, QStringLiteral("lbValFloat"), QStringLiteral("ValFloat:"), panValInt);
    edit(edValFloat, "edValFloat", "ValFloat", panValInt);
    // The list type is spelled out because labels and edit fields have different pointer types,
    // from which none could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{lbValInt, edValInt, lbValFloat, edValFloat}) intRow->addWidget(w);
    form->addRow(panValInt);
    panValMemo = MakeComponent<QWidget>(this, QStringLiteral("panValMemo"), this);
    auto* memoRow = new QVBoxLayout(panValMemo);
    memoRow->setContentsMargins(0, 0, 0, 0);
    lbValMemo = MakeComponent<QLabel>(this, QStringLiteral("lbValMemo"), QStringLiteral("ValMemo:"), panValMemo);
    dbMemo = MakeComponent<TDBMemo>(this, QStringLiteral("dbMemo"), panValMemo);
    dbMemo->SetDataSource(dsParam);
    dbMemo->SetDataField(QStringLiteral("ValMemo"));
    dbMemo->setMaximumHeight(90);
    memoRow->addWidget(lbValMemo);
    memoRow->addWidget(dbMemo);
    form->addRow(panValMemo);
    auto* idRow = new QHBoxLayout;
    edit(edID, "edID", "ID", this);
    edit(edDatum, "edDatum", "AendDatum", this);
    for (TDBEdit* e : {edID, edDatum}) e->setReadOnly(true);
    idRow->addWidget(new QLabel(QStringLiteral("ID:"), this));
    idRow->addWidget(edID);
    idRow->addWidget(new QLabel(QStringLiteral("Datum:"), this));
    idRow->addWidget(edDatum, 1);
    form->addRow(idRow);
    col->addLayout(form);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnClose = MakeComponent<QPushButton>(this, QStringLiteral("btnClose"), QStringLiteral("Schließen"), this);
    // Without this, Enter in an edit field could press the button and close the dialog.
    btnClose->setAutoDefault(false);
    bottom->addWidget(btnClose);
    col->addLayout(bottom);

    // Wraps a button's action so that no exception reaches Qt's event loop. SilentAbort ends the
    // action without a message, other errors are logged and shown, and the buttons are brought up
    // to date in either case.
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
    connect(spNew, &QToolButton::clicked, this, guarded([this] { qParam->Append(); }));
    connect(spSave, &QToolButton::clicked, this, guarded([this] {
                if (Editing(*qParam)) qParam->Post();
            }));
    connect(spAbort, &QToolButton::clicked, this, guarded([this] {
                if (Editing(*qParam)) qParam->Cancel();
            }));
    connect(spDelete, &QToolButton::clicked, this, guarded([this] { qParam->Delete(); }));
    // Pending input is posted before closing. If the post is refused or fails, the exception skips
    // done and the dialog stays open with the input.
    connect(btnClose, &QPushButton::clicked, this, guarded([this] {
                if (Editing(*qParam)) qParam->Post();
                // done is called directly because reject is overridden to click this very button,
                // which would lead back here without end.
                done(int(QDialog::Rejected));
            }));
    // Editing can also begin in the grid or a field, without a button, so the buttons follow the
    // data source's state as well.
    connect(dsParam, &TDataSource::stateChanged, this, [this] { UpdateButtons(); });

    qParam->SetConnection(&DB());
    qParam->BeforeOpen = qryBeforeOpen;
    qParam->BeforeCancel = qryBeforeCancel;
    UseGenericDelete(*qParam);
    // The dialog's own checks run in BeforePostAsk, ahead of the general qryBeforePost handler.
    qParam->BeforePostAsk = [this](TDataSet& ds) { qParamBeforePost(ds); };
    qParam->BeforePost = qryBeforePost;
    // Gives a new record the dialog's number and name, so that it belongs to the rows Open
    // selects. With an empty ParName the user has to enter the name, else the post is refused.
    qParam->OnNewRecord = [this](TDataSet& ds) {
        WriteField(ds.FindField(QStringLiteral("ParNr")), ParNr);
        WriteField(ds.FindField(QStringLiteral("ParName")), ParName);
    };
    if (TMainHost* h = TMainHost::instance()) qParam->SetReadOnly(h->ReadOnlyMode());
    FormlbChangeSetEvents(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    // The former top dialog is remembered and put back by the destructor, so nested dialogs must
    // be destroyed in the reverse order of their creation.
    PrevTopDialog = TopDialog();
    SetTopDialog(this);
    resize(620, 520);
}

TfrmParam::~TfrmParam() {
    SetTopDialog(PrevTopDialog);
    try {
        // Only an opened query has had its layout loaded and its columns set up; a dialog that was
        // never opened saves nothing.
        if (qParam->Active()) SaveGridLayout(this, TableFile, TableSaveSort, logicalDpiY());
    } catch (...) {
        // the layout is a convenience
    }
    // The controls go before the data source they are bound to, and dsParam before the dataset it
    // refers to. Leaving this to the automatic deletion of children would not keep that order, as
    // the query and data source were made first.
    delete grd;
    delete dbMemo;
    for (TDBEdit* e : {edParNr, edParName, edValText, edValInt, edValFloat, edID, edDatum}) delete e;
    delete dsParam;
}

// Needs the public settings in their final state. The translation comes before SetUpFields because
// the column titles are taken from the label texts.
void TfrmParam::Open() {
    TraceScope trace(QStringLiteral("TfrmParam.FormShow"));
    TranslateFormFile(this, FirstLanguageFile());
    TranslateFormFile(this, LanguageFileName2);
    if (DB().Connected()) TranslateFormDB(this, DB().Handle(), DataBaseTypeIndex);
    panValText->setVisible(ShowValText);
    // The shared panel stays as long as one of its two values is wanted; labels and fields are
    // then switched one by one.
    panValInt->setVisible(ShowValInt || ShowValFloat);
    lbValInt->setVisible(ShowValInt);
    edValInt->setVisible(ShowValInt);
    lbValFloat->setVisible(ShowValFloat);
    edValFloat->setVisible(ShowValFloat);
    panValMemo->setVisible(ShowValMemo);
    // Closing first and clearing the text lets Open run again without adding to the former
    // statement.
    qParam->Close();
    qParam->SQL().Clear();
    qParam->SQL().Add(QStringLiteral("SELECT * FROM param"));
    qParam->SQL().Add(QStringLiteral(" WHERE ParNr=") + QString::number(ParNr));
    qParam->SQL().Add(QStringLiteral(" ORDER BY ValText, ValInt"));
    qParam->Open();
    // The fields are set up once the query is open, and the saved layout is loaded last so that
    // these settings do not overwrite what it restores.
    SetUpFields();
    LoadGridLayout(this, TableFile, TableSaveSort, logicalDpiY());
    // An empty ParName means that each row carries its own name. The field then becomes editable,
    // focusable and window-coloured; with a fixed name it takes the button colour and cannot be
    // entered.
    const bool nameFree = ParName.isEmpty();
    edParName->setReadOnly(!nameFree);
    edParName->setFocusPolicy(nameFree ? Qt::StrongFocus : Qt::NoFocus);
    QPalette pal = edParName->palette();
    pal.setColor(QPalette::Base, nameFree ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    edParName->setPalette(pal);
    UpdateButtons();
}

// Sets visibility, locks, format and titles of the columns between BeginFieldChanges and
// EndFieldChanges, which have to stay paired. A column that the table lacks is passed over.
void TfrmParam::SetUpFields() {
    qParam->BeginFieldChanges();
    auto field = [this](const char* n) { return qParam->FindField(QLatin1String(n)); };
    for (const char* n : {"ID", "Land", "AendDatum", "IDGUID", "IDGUIDT"})
        if (TField* f = field(n)) f->SetVisible(false);
    for (const char* n : {"ID", "ParNr", "IDGUID", "IDGUIDT"})
        if (TField* f = field(n)) f->SetReadOnly(true);
    // Follows the same rule as edParName in Open, so grid and edit field agree on whether the name
    // can be changed.
    if (TField* f = field("ParName")) f->SetReadOnly(!ParName.isEmpty());
    if (TField* f = field("ValFloat")) f->SetDisplayFormat(QStringLiteral("0.00"));
    // the grid shows a long text in one line, as every memo field of the program
    MainFieldDisplay().BindFieldText(field("ValMemo"), FieldText::Beschreibung);
    const std::pair<const char*, bool> shown[] = {
        {"ValText", ShowValText}, {"ValInt", ShowValInt}, {"ValFloat", ShowValFloat}, {"ValMemo", ShowValMemo}};
    for (const auto& [n, on] : shown)
        if (TField* f = field(n)) f->SetVisible(on);
    const std::pair<const char*, QLabel*> labels[] = {
        {"ValText", lbValText}, {"ValInt", lbValInt}, {"ValFloat", lbValFloat}, {"ValMemo", lbValMemo}};
    // The labels may have been renamed by the caller or the translation; "Tab Name:" gives the
    // column ValText the title "Tab Name".
    for (const auto& [n, lb] : labels)
        if (TField* f = field(n)) f->SetDisplayLabel(WithoutColon(lb->text()));
    qParam->EndFieldChanges();
}

// Saving and aborting need a record in edit or insert state, deleting needs a stored one outside
// of it. An open, writable but empty table thus leaves only the new button enabled; a read-only
// one in browse state leaves none.
void TfrmParam::UpdateButtons() {
    const bool open = qParam->Active();
    const bool editing = Editing(*qParam);
    const bool ro = qParam->ReadOnly();
    spSave->setEnabled(open && editing);
    spAbort->setEnabled(open && editing);
    spNew->setEnabled(open && !ro);
    spDelete->setEnabled(open && !ro && !editing && !qParam->IsEmpty());
}

// Returning lets the post go on and throwing SilentAbort stops it, with the input kept in edit or
// insert state. The text is normalised first, so the checks compare the values in the form in
// which they are posted.
void TfrmParam::qParamBeforePost(TDataSet& ds) {
    TraceScope trace(QStringLiteral("TfrmParam.qParamBeforePost"));
    // before the post's transaction: checks and messages; the stamps come in it
    qryNormaliseText(ds);
    TField* parName = ds.FindField(QStringLiteral("ParName"));
    TField* parNr = ds.FindField(QStringLiteral("ParNr"));
    // A row needs a name and a number of at least 1; otherwise the post ends without a message.
    if (!parName || parName->AsString().isEmpty() || !parNr || parNr->AsInteger() < 1) throw SilentAbort();
    // statistics rows hold statements the information page runs: only a reading one is kept
    if (ParNr == 20) {
        const QStringList statements{ds.FieldByName(QStringLiteral("ValMemo"))->AsString(),
                                     ds.FieldByName(QStringLiteral("ValText"))->AsString()};
        for (int i = 0; i < statements.size(); ++i) {
            // ValText at index 1 is the alternative statement and may be blank. ValMemo at index 0
            // is checked even when empty.
            if (i == 1 && statements[i].trimmed().isEmpty()) continue;
            // An empty reason means that the statement is accepted; any other text is shown to the
            // user as the cause of the refusal.
            const QString reason = CheckReadOnlyStatement(statements[i]);
            if (!reason.isEmpty()) {
                Dialogs::instance().message(windowTitle(), reason, DialogKind::Error);
                throw SilentAbort();
            }
        }
    }
    // Without a uniqueness rule the other rows need not be read.
    if (!Unique.any()) return;
    const bool inserting = ds.State() == TDataSetState::Insert;
    const qint64 id = ds.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    // A query of its own reads the other rows, because moving qParam would disturb the record
    // being edited.
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
    QString sql = QStringLiteral("SELECT * FROM param WHERE ParNr=") + QString::number(parNr->AsInteger());
    // A stored row must not clash with itself. Changing ID 12 under ParNr 22 reads "ParNr=22 AND
    // ID<>12"; a new row whose ID is still 0 has no counterpart in the table, so the condition is
    // left out.
    if (!(inserting && id <= 0)) sql += QStringLiteral(" AND ID<>") + QString::number(id);
    q->SQL().SetText(sql);
    q->Open();
    std::vector<TParamRowValues> others;
    // The values are assigned by position: name, text, number. The order has to match the fields
    // of TParamRowValues and that of mine below.
    for (q->First(); !q->Eof(); q->Next())
        others.push_back({q->FieldByName(QStringLiteral("ParName"))->AsVariant(),
                          q->FieldByName(QStringLiteral("ValText"))->AsVariant(),
                          q->FieldByName(QStringLiteral("ValInt"))->AsVariant()});
    const TParamRowValues mine{parName->AsVariant(), ds.FieldByName(QStringLiteral("ValText"))->AsVariant(),
                               ds.FieldByName(QStringLiteral("ValInt"))->AsVariant()};
    const std::optional<TParamClash> clash = ParamUniqueClash(others, mine, Unique);
    if (!clash) return;
    QWidget* focus = *clash == TParamClash::ParName ? static_cast<QWidget*>(edParName)
                     : *clash == TParamClash::ValText ? static_cast<QWidget*>(edValText)
                                                      : static_cast<QWidget*>(edValInt);
    // The clashing field may be hidden by its Show flag or, as a fixed name, take no focus; then
    // the focus stays where it is. The focus is the only hint given, as no message follows.
    if (focus->isVisible() && focus->isEnabled() && focus->focusPolicy() != Qt::NoFocus) focus->setFocus();
    throw SilentAbort();
}

// Offers the button actions as keys with Ctrl alone; Ctrl together with Shift or Alt falls through
// to QDialog. The state and read-only tests repeat those of the buttons, since a key press does
// not depend on a button being enabled.
void TfrmParam::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() == Qt::ControlModifier) {
        try {
            switch (e->key()) {
                case Qt::Key_A: case Qt::Key_D:
                    if (Editing(*qParam)) qParam->Cancel();
                    return;
                case Qt::Key_N:
                    if (!qParam->ReadOnly()) qParam->Append();
                    return;
                // Goes through the button, so pending input is posted and errors are handled just
                // as with a click.
                case Qt::Key_Q: btnClose->click(); return;
                case Qt::Key_R: qParam->Refresh(); return;
                case Qt::Key_S:
                    if (Editing(*qParam)) qParam->Post();
                    return;
                default: break;
            }
        } catch (const SilentAbort&) {
            // A refused post counts as a handled key and is not passed on to QDialog.
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

// Escape and the window's close box arrive here, so they too post pending input, and a refused
// post keeps the dialog open.
void TfrmParam::reject() { btnClose->click(); }

void InstallParamEditor() {
    // The dialog is held by the unique_ptr although it has an owner as parent. It is destroyed
    // when the function returns, and that is when its layout is saved and the former top dialog
    // restored.
    SetParamEditorRunner([](QWidget* owner, int parNr, const QString& caption, bool modal, const QString& langSaveFile) {
        auto dlg = std::make_unique<TfrmParam>(owner);
        dlg->ParNr = parNr;
        dlg->setWindowTitle(caption);
        // For 22 the name is fixed, and no two rows may share a text or a number in the order. The
        // other branch leaves ParName empty, so each row gets its own name, which must be unique
        // like its number.
        if (parNr == 22) {
            dlg->setObjectName(QStringLiteral("frmParAdrkontakt"));
            dlg->ParName = QStringLiteral("AdrKontaktArt");
            dlg->lbValText->setText(QStringLiteral("Tab Name:"));
            dlg->lbValInt->setText(QStringLiteral("Reihenfolge:"));
            dlg->lbValMemo->setText(QStringLiteral("Beschreibung:"));
            dlg->Unique.valText = dlg->Unique.valInt = true;
        } else {
            dlg->setObjectName(QStringLiteral("frmParStatistik"));
            dlg->lbValText->setText(QStringLiteral("SQL-String alternativ:"));
            dlg->lbValInt->setText(QStringLiteral("Reihenfolge:"));
            dlg->lbValMemo->setText(QStringLiteral("SQL-String:"));
            dlg->Unique.parName = dlg->Unique.valInt = true;
        }
        dlg->ShowValFloat = false;
        // Comes after all settings above, because it reads ParName, the Show flags and the label
        // texts.
        dlg->Open();
        if (modal) {
            dlg->exec();
        } else {
            // The call that is not modal does no editing: the dialog is shown just while its texts
            // are saved to langSaveFile, then hidden and destroyed.
            dlg->show();
            SaveFormLanguage(dlg.get(), langSaveFile);
            dlg->hide();
        }
    });
}

}  // namespace vorak
