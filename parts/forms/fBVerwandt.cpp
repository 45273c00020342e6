/*
 * Dialog for putting a part variant into a group of related parts, taking it out, and maintaining
 * the groups themselves. The caller sets VarianteID, FormShow loads the groups and picks the
 * starting row, and the result is handed back in VerwandtID together with the modal result. Moving
 * through qVerwandt reloads the members in qBauteil, and changes in either data source refresh the
 * buttons. User actions run through Guarded, so a SilentAbort thrown by a dataset hook stops the
 * action quietly and leaves the dialog open.
 */
#include "parts/forms/fBVerwandt.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/clock.h"
#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "parts/bverwandt.h"
#include "parts/forms/dialogguard.h"
#include "parts/liftedfield.h"
#include "ui/datasource.h"
#include "ui/fielddisplay.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/formplaceform.h"
#include "ui/forms/modalresult.h"
#include "ui/forms/statusbutton.h"
#include "ui/gridlayout.h"
#include "ui/mainhost.h"
#include "ui/uitexts.h"

namespace vorak {

// Points to the dialog constructed last, or is null; the constructor sets it and the destructor
// clears it.
TfrmBVerwandt* frmBVerwandt = nullptr;

namespace {

bool Editing(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

// The buttons start disabled and stay so until dsVerwandtDataChange works out their states. The
// texts are read as UTF-8 because some contain umlauts.
TSpeedButton* GroupButton(QWidget* parent, const char* name, const char* text) {
    auto* b = new TSpeedButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QString::fromUtf8(text));
    b->setToolTip(QString::fromUtf8(text));
    b->setEnabled(false);
    return b;
}

}  // namespace

// Returns a reference to the stored function, so assigning to it replaces how the dialog is run
// for later callers; the default is a plain exec.
std::function<int(TfrmBVerwandt&)>& BVerwandtExecSeam() {
    static std::function<int(TfrmBVerwandt&)> seam = [](TfrmBVerwandt& w) { return w.exec(); };
    return seam;
}

// Empty until someone assigns a target, which is why DBGrid2DblClick tests it before the call.
std::function<void(qint64, qint64, qint64)>& TfrmBVerwandt::GotoBauteil() {
    static std::function<void(qint64, qint64, qint64)> go;
    return go;
}

// Builds in a fixed order: widgets, then queries, then data sources and bindings, then signals and
// event filters. Each step uses objects from the ones before. Without a connection argument the
// dialog works on DB().
TfrmBVerwandt::TfrmBVerwandt(QWidget* owner, TZConnection* conn) : QDialog(owner), conn_(conn ? conn : &DB()) {
    TraceScope t(QStringLiteral("TfrmBVerwandt.FormCreate"));
    setObjectName(QStringLiteral("frmBVerwandt"));
    setWindowTitle(QStringLiteral("Ersatz/Verwandte Bauteile"));
    auto* col = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    col->addLayout(top);
    edBauteil = new QLineEdit(this);
    edBauteil->setObjectName(QStringLiteral("edBauteil"));
    edBauteil->setReadOnly(true);
    top->addRow(QStringLiteral("Bauteil:"), edBauteil);
    edGFilter = new QLineEdit(this);
    edGFilter->setObjectName(QStringLiteral("edGFilter"));
    top->addRow(QStringLiteral("Filter Gruppe:"), edGFilter);
    edGruppe = new QLineEdit(this);
    edGruppe->setObjectName(QStringLiteral("edGruppe"));
    edGruppe->setReadOnly(true);
    top->addRow(QString::fromUtf8("Gewählte Gruppe:"), edGruppe);

    auto* split = new QSplitter(Qt::Horizontal, this);
    col->addWidget(split, 1);
    auto* left = new QWidget(split);
    auto* l = new QVBoxLayout(left);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Gruppen"), left));
    grdVerw = new TDBGrid(left);
    grdVerw->setObjectName(QStringLiteral("grdVerw"));
    l->addWidget(grdVerw, 1);
    auto* buttons = new QHBoxLayout;
    spVNew = GroupButton(left, "spVNew", "Neuer Datensatz");
    spVSave = GroupButton(left, "spVSave", "Speichere Datensatz");
    spVDelete = GroupButton(left, "spVDelete", "Lösche Datensatz");
    spVAbort = GroupButton(left, "spVAbort", "Eingabe abbrechen");
    for (TSpeedButton* b : {spVNew, spVSave, spVDelete, spVAbort}) buttons->addWidget(b);
    buttons->addStretch(1);
    l->addLayout(buttons);
    auto* fields = new QFormLayout;
    edBezeichnung = new TDBEdit(left);
    edBezeichnung->setObjectName(QStringLiteral("edBezeichnung"));
    fields->addRow(QStringLiteral("Bezeichnung:"), edBezeichnung);
    edID = new TDBEdit(left);
    edID->setObjectName(QStringLiteral("edID"));
    edID->setReadOnly(true);
    fields->addRow(QStringLiteral("ID:"), edID);
    l->addLayout(fields);
    auto* right = new QWidget(split);
    auto* r = new QVBoxLayout(right);
    r->setContentsMargins(0, 0, 0, 0);
    r->addWidget(new QLabel(QStringLiteral("Bauteile in der Gruppe"), right));
    DBGrid2 = new TDBGrid(right);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    r->addWidget(DBGrid2, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("In Gruppe aufnehmen"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnRemove = new QPushButton(QStringLiteral("Aus Gruppe entfernen"), this);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    btnCancel = new QPushButton(QStringLiteral("Abbruch"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {btnOK, btnRemove, btnCancel}) {
        // Push buttons in a QDialog are auto-default, so Enter in a text field could otherwise
        // press one of these and close the dialog.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    col->addLayout(bottom);

    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    resize(900, 520);
    split->setSizes({380, 520});

    qVerwandt = CreateQuery(conn_);
    qVerwandt->setParent(this);
    qVerwandt->SetName(QStringLiteral("qVerwandt"));
    qVerwandt->SetUpdateTable(QStringLiteral("bauteilverwandt"));
    qVerwandt->SQL().SetText(QStringLiteral("SELECT * FROM bauteilverwandt\nORDER BY Bezeichnung"));
    qVerwandt->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    // Field objects exist only once the query is open, so their display settings are applied here
    // and again after each reopening. FindField is tested because a column may be absent.
    qVerwandt->AfterOpen = [](TDataSet& ds) {
        for (const char* n : {"ID", "AendDatum", "IDGUID", "IDGUIDT"})
            if (TField* f = ds.FindField(QLatin1String(n))) {
                // IDGUID and IDGUIDT become read-only here, and qVerwandtNewRecord therefore fills
                // them through SetLifted.
                f->SetReadOnly(true);
                f->SetVisible(false);
            }
        if (TField* f = ds.FindField(QStringLiteral("Bezeichnung"))) f->SetDisplayWidth(27);
    };
    qVerwandt->AfterScroll = [this](TDataSet&) { qVerwandtAfterScroll(); };
    qVerwandt->OnNewRecord = [this](TDataSet&) { qVerwandtNewRecord(); };
    // the checks and questions before the write transaction, the writes in it
    qVerwandt->BeforePostAsk = [this](TDataSet&) { qVerwandtBeforePost(); };
    qVerwandt->BeforePost = qryBeforePost;
    qVerwandt->BeforeDeleteAsk = [this](TDataSet&) { qVerwandtBeforeDelete(); };
    qVerwandt->BeforeDelete = [this](TDataSet&) { qVerwandtBeforeDeleteWrite(); };
    qBauteil = CreateROQuery(conn_);
    qBauteil->setParent(this);
    qBauteil->SetName(QStringLiteral("qBauteil"));
    qBauteil->SQL().SetText(VerwandtMemberSql().join(QLatin1Char('\n')));
    qBauteil->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    qBauteil->AfterOpen = [](TDataSet& ds) {
        for (const char* n : {"Bauteil_ID", "BauteilVariante_ID"})
            if (TField* f = ds.FindField(QLatin1String(n))) f->SetVisible(false);
        if (TField* f = ds.FindField(QStringLiteral("Hersteller"))) f->SetDisplayWidth(15);
        if (TField* f = ds.FindField(QStringLiteral("Gehause"))) f->SetDisplayLabel(QString::fromUtf8("Gehäuse"));
        if (TField* f = ds.FindField(QStringLiteral("Barcode"))) f->SetDisplayWidth(10);
    };
    dsVerwandt = new TDataSource(this);
    dsVerwandt->setObjectName(QStringLiteral("dsVerwandt"));
    dsVerwandt->SetDataSet(qVerwandt);
    // The group source may switch to editing as soon as the user types; the member source below
    // may not, as that list is for display only.
    dsVerwandt->SetAutoEdit(true);
    dsBauteil = new TDataSource(this);
    dsBauteil->setObjectName(QStringLiteral("dsBauteil"));
    dsBauteil->SetDataSet(qBauteil);
    dsBauteil->SetAutoEdit(false);
    grdVerw->SetDataSource(dsVerwandt);
    DBGrid2->SetDataSource(dsBauteil);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    edBezeichnung->SetDataSource(dsVerwandt);
    edBezeichnung->SetDataField(QStringLiteral("Bezeichnung"));
    edID->SetDataSource(dsVerwandt);
    edID->SetDataField(QStringLiteral("ID"));
    // The handlers are attached after both queries exist because they read the state of qVerwandt
    // and qBauteil together.
    dsVerwandt->OnDataChange = [this](TDataSource&, TField*) { dsVerwandtDataChange(); };
    dsVerwandt->OnStateChange = [this](TDataSource&) { dsVerwandtDataChange(); };
    dsBauteil->OnDataChange = [this](TDataSource&, TField*) { dsBauteilDataChange(); };
    // An empty TableFile turns off both loading here and saving in the destructor.
    if (!TableFile.isEmpty()) LoadGridLayout(this, TableFile, TableSaveSort, ScreenPPI(this));

    connect(edGFilter, &QLineEdit::textChanged, this, [this] { Guarded([this] { edGFilterChange(); }); });
    connect(spVNew, &QToolButton::clicked, this, [this] { Guarded([this] { spVNewClick(); }); });
    connect(spVSave, &QToolButton::clicked, this, [this] { Guarded([this] { spVSaveClick(); }); });
    connect(spVAbort, &QToolButton::clicked, this, [this] { Guarded([this] { spVAbortClick(); }); });
    connect(spVDelete, &QToolButton::clicked, this, [this] { Guarded([this] { spVDeleteClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Guarded([this] { btnOKClick(); }); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { Guarded([this] { btnRemoveClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { Guarded([this] { DBGrid2DblClick(); }); });
    // With the filter on every child widget, the dialog's keys work wherever the focus is. Widgets
    // created after this loop are not covered.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    frmBVerwandt = this;
}

// Tears down from the outside in: grids and edits go before their data sources, and those before
// the queries they refer to. Leaving this to QObject would delete the children only after this
// class's own members are gone.
TfrmBVerwandt::~TfrmBVerwandt() {
    TraceScope t(QStringLiteral("TfrmBVerwandt.FormDestroy"));
    // If a newer dialog has taken over the pointer, it must stay untouched.
    if (frmBVerwandt == this) frmBVerwandt = nullptr;
    // The layout is read from the grids, so it has to be saved before they are deleted.
    if (!TableFile.isEmpty()) SaveGridLayout(this, TableFile, TableSaveSort, ScreenPPI(this));
    // Events sent while the controls are being deleted no longer reach this dialog's eventFilter.
    for (QWidget* w : findChildren<QWidget*>()) w->removeEventFilter(this);
    delete grdVerw;
    delete DBGrid2;
    delete edBezeichnung;
    delete edID;
    delete dsVerwandt;
    delete dsBauteil;
    delete qBauteil;
    delete qVerwandt;
}

void TfrmBVerwandt::Guarded(const std::function<void()>& fn) { RunDialogHandler(fn); }

// Returns 0 when the list is closed or empty or the ID is null, as for a new row without an ID
// yet. Callers treat 0 or less as "no group".
qint64 TfrmBVerwandt::CurrentGroup() const {
    if (!qVerwandt->Active() || qVerwandt->IsEmpty()) return 0;
    const TField* f = qVerwandt->FindField(QStringLiteral("ID"));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

bool TfrmBVerwandt::Pending() const { return Editing(*qVerwandt); }

// Needs VarianteID to be set beforehand. VerwandtID may hold a suggested group: with 5 suggested
// and a stored group 8, the list opens on 8; if the variant has none, 5 is kept.
void TfrmBVerwandt::FormShow() {
    TraceScope t(QStringLiteral("TfrmBVerwandt.FormShow"));
    {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn_));
        q->SQL().SetText(VerwandtVariantSql(VarianteID).join(QLatin1Char('\n')));
        q->Open();
        if (!q->IsEmpty()) {
            edBauteil->setText(VerwandtVariantText(q->FieldByName(QStringLiteral("BBez"))->AsString(),
                                                   q->FieldByName(QStringLiteral("VBez"))->AsString(),
                                                   q->FieldByName(QStringLiteral("GBez"))->AsString()));
            const TField* vid = q->FieldByName(QStringLiteral("VID"));
            if (!vid->IsNull() && vid->AsLargeInt() > 0) VerwandtID = vid->AsLargeInt();  // the variant's own group wins
        }
    }
    qVerwandt->Open();
    // Without a group, or if it is no longer in the list, the cursor stays where Open left it.
    if (VerwandtID > 0 && qVerwandt->Locate(QStringLiteral("ID"), qlonglong(VerwandtID))) qVerwandt->RequestCentreRow();
    // Called directly so that members, group name and buttons are right even when Locate did not
    // move the cursor.
    qVerwandtAfterScroll();
    dsVerwandtDataChange();
}

// Moves to a group whose name begins with the typed text, ignoring case; it hides no rows.
// Clearing the field leaves the current row alone.
void TfrmBVerwandt::edGFilterChange() {
    const QString text = edGFilter->text();
    if (text.isEmpty() || !qVerwandt->Active()) return;
    if (qVerwandt->Locate(QStringLiteral("Bezeichnung"), text, loCaseInsensitive | loPartialKey))
        qVerwandt->RequestCentreRow();
}

// Reloads the members of the current group. The query is closed first so that the new VID takes
// effect on the next Open; with the group list closed, it stays closed and the name field is
// emptied.
void TfrmBVerwandt::qVerwandtAfterScroll() {
    qBauteil->Close();
    qBauteil->ParamByName(QStringLiteral("VID"))->SetValue(qlonglong(CurrentGroup()));
    if (qVerwandt->Active()) qBauteil->Open();
    edGruppe->setText(qVerwandt->Active() && !qVerwandt->IsEmpty()
                          ? qVerwandt->FieldByName(QStringLiteral("Bezeichnung"))->AsString()
                          : QString());
}

void TfrmBVerwandt::qVerwandtNewRecord() {
    QString guid;
    GetGUID(guid, false);
    SetLifted(qVerwandt->FieldByName(QStringLiteral("IDGUID")), guid);
    // The creation time comes from Clock rather than the system directly, and is stored as a day
    // number.
    SetLifted(qVerwandt->FieldByName(QStringLiteral("IDGUIDT")), DayNumberFromDateTime(Clock::instance().now()));
}

// Checks the name before anything is written. Returning lets the post go on; throwing SilentAbort
// stops it, and the row stays in edit unless it was cancelled here.
void TfrmBVerwandt::qVerwandtBeforePost() {
    TraceScope t(QStringLiteral("TfrmBVerwandt.qVerwandtBeforePost"));
    const QString name = qVerwandt->FieldByName(QStringLiteral("Bezeichnung"))->AsString();
    // The trimmed text is used for this test only, so a name of blanks counts as empty, while the
    // duplicate search gets the name as typed.
    if (name.trimmed().isEmpty()) {
        Dialogs::instance().message(windowTitle(), GetLangText(27), DialogKind::Warning);
        TraceClear();
        throw SilentAbort();
    }
    // When renaming, the row's own id goes into the duplicate query so the group can be told apart
    // from others with that name; a new row has none and passes 0.
    const qint64 own = qVerwandt->State() == TDataSetState::Edit ? CurrentGroup() : 0;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn_));
    q->SQL().SetText(VerwandtDuplicateSql(own));
    q->ParamByName(QStringLiteral("Bez"))->SetValue(name);
    q->Open();
    if (q->IsEmpty()) return;  // the stamps come in the post's transaction
    const qint64 found = q->Fields(0)->AsLargeInt();
    // Yes discards the typed entry and jumps to the existing group, No leaves the entry open for
    // another name. Both end in the abort below, so a duplicate is not stored either way.
    if (Dialogs::instance().yesNo(GetLangText(151), GetLangText(152))) {
        qVerwandt->Cancel();
        if (qVerwandt->Locate(QStringLiteral("ID"), qlonglong(found))) qVerwandt->RequestCentreRow();
    }
    TraceClear();
    throw SilentAbort();
}

// Stops before any question is asked when the row has no stored id.
void TfrmBVerwandt::qVerwandtBeforeDelete() {
    const qint64 id = CurrentGroup();
    if (id <= 0) throw SilentAbort();
    qryBeforeDeleteAsk(*qVerwandt);
}

// Runs while the group row still exists, so its id can still be read. The photo and member steps
// come before the row itself is deleted.
void TfrmBVerwandt::qVerwandtBeforeDeleteWrite() {
    const qint64 id = CurrentGroup();
    qryDeleteFoto(*qVerwandt);
    std::unique_ptr<TZQuery> q(CreateQuery(conn_));
    ExecQuerySQL(*q, VerwandtClearMembersSql(id));
}

void TfrmBVerwandt::dsVerwandtDataChange() {
    const bool open = qVerwandt->Active();
    // The tests for open come first in each argument, so a closed dataset is reported as empty and
    // not pending without being queried further.
    const VerwandtButtons b = VerwandtButtonStates(open, !open || qVerwandt->IsEmpty(), open && Pending(),
                                                   !qBauteil->Active() || qBauteil->IsEmpty());
    spVNew->setEnabled(b.newOn);
    spVSave->setEnabled(b.saveOn);
    spVAbort->setEnabled(b.abortOn);
    spVDelete->setEnabled(b.deleteOn);
}

// The member list can load after the group row has changed, so the delete button, which depends on
// whether members exist, is worked out again here.
void TfrmBVerwandt::dsBauteilDataChange() {
    const bool open = qVerwandt->Active();
    spVDelete->setEnabled(VerwandtButtonStates(open, !open || qVerwandt->IsEmpty(), false,
                                               !qBauteil->Active() || qBauteil->IsEmpty())
                              .deleteOn);
}

void TfrmBVerwandt::spVNewClick() {
    if (!qVerwandt->Active()) return;
    qVerwandt->Append();
    grdVerw->setFocus();
}

void TfrmBVerwandt::spVSaveClick() {
    // The key handler calls this too, regardless of the button's state, so the pending test is
    // needed here.
    if (Pending()) qVerwandt->Post();
}

void TfrmBVerwandt::spVAbortClick() {
    if (Pending()) qVerwandt->Cancel();
}

// While a row is being edited, this only discards the input; deleting the group takes a second
// click. The delete itself passes through the BeforeDeleteAsk and BeforeDelete hooks.
void TfrmBVerwandt::spVDeleteClick() {
    if (!qVerwandt->Active()) return;
    if (Pending()) qVerwandt->Cancel();
    else if (!qVerwandt->IsEmpty()) qVerwandt->Delete();
}

// A group still being typed is stored first; a refused name keeps the window open, and only
// a stored group is handed back.
void TfrmBVerwandt::btnOKClick() {
    if (Pending()) {
        edBezeichnung->clearFocus();  // the typed text reaches the field
        // Copies the text only if it differs, in case leaving the field has not already passed it
        // on.
        if (TField* f = edBezeichnung->Field(); f && edBezeichnung->text() != f->AsString()) f->SetAsString(edBezeichnung->text());
        // A refused name throws out of Post, so the lines below are skipped and the dialog does
        // not close.
        qVerwandt->Post();
    }
    const qint64 id = CurrentGroup();
    if (id <= 0) return;
    VerwandtID = id;
    done(mrOk);
}

// Zero means no group, and mrNo lets the caller tell removal from cancelling.
void TfrmBVerwandt::btnRemoveClick() {
    VerwandtID = 0;
    done(mrNo);
}

// Jumps to the member under the cursor through the assigned target and leaves this dialog open.
// Rows without a variant id are ignored.
void TfrmBVerwandt::DBGrid2DblClick() {
    if (!qBauteil->Active() || qBauteil->IsEmpty()) return;
    const qint64 variant = qBauteil->FieldByName(QStringLiteral("BauteilVariante_ID"))->AsLargeInt();
    if (variant <= 0) return;
    if (GotoBauteil()) GotoBauteil()(qBauteil->FieldByName(QStringLiteral("Bauteil_ID"))->AsLargeInt(), variant, 0);
}

// Returns true for each key that has a meaning here, even if the action had nothing to do, so the
// key is not handled again elsewhere.
bool TfrmBVerwandt::FormKeyPress(int key, Qt::KeyboardModifiers modifiers) {
    const VerwandtKey action = VerwandtKeyAction(key, modifiers);
    switch (action) {
    case VerwandtKey::None: return false;
    case VerwandtKey::CancelChange: Guarded([this] { spVAbortClick(); }); break;
    case VerwandtKey::Delete:
        Guarded([this] {
            if (Pending()) qVerwandt->Cancel();
            else if (qVerwandt->Active() && !qVerwandt->IsEmpty()) qVerwandt->Delete();
        });
        break;
    case VerwandtKey::FocusFilter:
        if (edGFilter->isEnabled()) edGFilter->setFocus();
        break;
    case VerwandtKey::New: Guarded([this] { spVNewClick(); }); break;
    case VerwandtKey::PostChange: Guarded([this] { spVSaveClick(); }); break;
    case VerwandtKey::Close:
        // A pending entry has to be saved or discarded first; until then the key has no effect.
        if (!Pending()) done(mrCancel);
        break;
    }
    return true;
}

// QDialog sends Escape and the window's close button through reject, so an unsaved entry keeps the
// dialog open on those routes. btnCancel calls done directly and closes regardless.
void TfrmBVerwandt::reject() {
    if (!Pending()) done(mrCancel);
}

bool TfrmBVerwandt::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (VerwandtKeyAction(k->key(), k->modifiers()) != VerwandtKey::None) {
            // Accepting the ShortcutOverride makes Qt deliver the key as a normal KeyPress instead
            // of firing a shortcut. The action runs only on that second event, so it happens once.
            event->accept();
            if (event->type() == QEvent::KeyPress) FormKeyPress(k->key(), k->modifiers());
            // The KeyPress is swallowed so the focused control does not act on it as well; the
            // override event is passed on.
            return event->type() == QEvent::KeyPress;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vorak
