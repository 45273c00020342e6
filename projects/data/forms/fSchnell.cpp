/*
 * Collects rows in the memory table qMem, one per generated designator, for the part and variant
 * picked in two combo boxes. A part choice runs cboBautChange, which loads the variants and the
 * type and ends in edChange for the preview; btnErzClick then appends the rows. In the other
 * direction dsMemDataChange puts the current row's part and variant back into the combo boxes.
 * While partChangeOn_ is false a part change does not run cboBautChange, so code that clears it
 * must bring the dependent fields up to date itself. Accepting the dialog writes nothing to the
 * database; the rows stay in qMem.
 */
#include "projects/data/forms/fSchnell.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "parts/forms/typtreeview.h"
#include "projects/data/quickentry.h"
#include "ui/auswahl.h"
#include "ui/components.h"
#include "ui/datasource.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fAuswahl.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/formplaceform.h"
#include "ui/forms/statusbutton.h"
#include "ui/gridlayout.h"
#include "ui/typauswahl.h"

namespace vorak {

namespace {

// Wraps the handlers called from Qt signals and events, because an exception must not travel
// through Qt's event loop. The error is logged first and then shown to the user.
void Run(const std::function<void()>& fn) {
    RunGuarded(fn, [](const std::exception& e) {
        const QString text = ExceptionMessage(e);
        WriteLog(QStringLiteral("E: ") + text, 0, clLogError);
        Dialogs::instance().message(QStringLiteral("Vorak"), text, DialogKind::Error);
    });
}

template <class T>
T* named(T* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// No selection (index -1) gives 0, which is why callers test an ID with "> 0".
int IdOfItem(const QComboBox* c, int index) { return index < 0 ? 0 : c->itemData(index).toInt(); }

// Copies a subtree depth first: the children are filled into n before n is moved into out, so
// siblings keep the order they have in the tree.
void ToPickerNodes(const QTreeWidgetItem* item, std::vector<TypAuswahlNode>& out) {
    TypAuswahlNode n{int(TTypTreeView::IdOf(item)), item->text(0), {}};
    for (int i = 0; i < item->childCount(); ++i) ToPickerNodes(item->child(i), n.children);
    out.push_back(std::move(n));
}

}  // namespace

// Returns a reference to the pointer, so the constructor can enter the window and the destructor
// can clear it.
TfrmSchnell*& frmSchnell() {
    static TfrmSchnell* current = nullptr;
    return current;
}

// The result of new is not stored here because the constructor enters itself in frmSchnell(). An
// existing window is returned as it is, and main is then ignored. Showing the window is left to
// the caller.
TfrmSchnell* OpenSchnell(QWidget* main) {
    if (!frmSchnell()) new TfrmSchnell(main);
    return frmSchnell();
}

// ---- creation and destruction -----------------------------------------------------

TfrmSchnell::TfrmSchnell(QWidget* owner, TZConnection* conn)
    : QDialog(owner, Qt::Tool), conn_(conn ? conn : &DB()) {
    TraceScope t(QStringLiteral("TfrmSchnell.FormCreate"));
    frmSchnell() = this;
    setObjectName(QStringLiteral("frmSchnell"));
    setWindowTitle(QStringLiteral("Bauteile Schnelleingabe"));
    // The controls must exist before the data source is connected, since dsMemDataChange touches
    // the buttons and combo boxes.
    CreateComponents();

    qMem = new TMemDataset(this);
    qMem->SetName(QStringLiteral("qMem"));
    qMem->AddField(QStringLiteral("ID"), TFieldKind::Integer);
    qMem->AddField(QStringLiteral("VID"), TFieldKind::Integer);
    qMem->AddField(QStringLiteral("Symbol"), TFieldKind::String, 50);
    qMem->AddField(QStringLiteral("Bauteil"), TFieldKind::String, 50);
    qMem->AddField(QString::fromUtf8("Gehäuse"), TFieldKind::String, 50);
    qMem->CreateTable();
    // ID and VID carry the keys of the part and the variant for each row; the user sees only the
    // texts.
    qMem->FieldByName(QStringLiteral("ID"))->SetVisible(false);
    qMem->FieldByName(QStringLiteral("VID"))->SetVisible(false);
    qMem->FieldByName(QStringLiteral("Symbol"))->SetDisplayWidth(10);
    // These two texts belong to the hidden IDs, so the user may not edit them. btnErzClick lifts
    // the lock while it appends rows.
    for (const QString& name : {QStringLiteral("Bauteil"), QString::fromUtf8("Gehäuse")}) {
        qMem->FieldByName(name)->SetDisplayWidth(15);
        qMem->FieldByName(name)->SetReadOnly(true);
    }
    dsMem = new TDataSource(this);
    dsMem->setObjectName(QStringLiteral("dsMem"));
    dsMem->SetDataSet(qMem);
    dsMem->OnDataChange = [this](TDataSource&, TField*) { Run([this] { dsMemDataChange(); }); };
    DBGrid1->SetDataSource(dsMem);

    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    AttachPictureToggle(spFilterTyp, TPictureToggle::Filter);

    ReadParts();
    cboBaut->setCurrentIndex(-1);
    // No part is chosen yet, so this leaves the variant box empty and disabled.
    ReadVariants(0);

    DBGrid1->SetRowHighlight(true);
    DBGrid1->SetDrawMode(TGridDrawMode::Sort);  // DBGrid1DrawColumnCell: the sort tint only
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    DBGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    LoadGridLayout(this, TableFile, TableSaveSort, ScreenPPI(this));
    if (AuswahlHooks().RegisterOpenDialog) AuswahlHooks().RegisterOpenDialog(this);
    // The edit fields got their default texts before their signals were connected, so the preview
    // and the button states are set once by hand.
    edChange();
    dsMemDataChange();
}

TfrmSchnell::~TfrmSchnell() {
    TraceScope t(QStringLiteral("TfrmSchnell.FormDestroy"));
    // the main window holds this window through a guarded pointer: it clears itself now
    if (frmSchnell() == this) frmSchnell() = nullptr;
    // The layout is saved while the grid still exists. Run keeps a failed save from throwing out
    // of the destructor, which would end the program.
    Run([this] { SaveGridLayout(this, TableFile, TableSaveSort, ScreenPPI(this)); });
    delete DBGrid1;  // the grid goes before the data it shows
    DBGrid1 = nullptr;
    // Deleted before qMem is closed, so that closing cannot call dsMemDataChange on a window that
    // is being torn down.
    delete dsMem;
    qMem->Close();
}

void TfrmSchnell::CreateComponents() {
    auto* top = new QGridLayout;
    // The buddy makes the "&" letter of the caption move the focus to the input field.
    auto label = [this, top](const char* name, const char* caption, QWidget* buddy, int row) {
        auto* l = named(new QLabel(QString::fromUtf8(caption), this), name);
        l->setBuddy(buddy);
        top->addWidget(l, row, 0);
    };
    auto button = [this](const char* name, const char* caption, const char* hint) {
        auto* b = named(new TSpeedButton(this), name);
        b->setText(QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(hint));
        return b;
    };
    cboBaut = named(new QComboBox(this), "cboBaut");
    cboLager = named(new QComboBox(this), "cboLager");
    edTyp = named(new QLineEdit(this), "edTyp");
    edTyp->setReadOnly(true);
    spBauteilTyp = button("spBauteilTyp", "...", "Auswahl Typ");
    spFilterTyp = button("spFilterTyp", "", "Filter auf aktuellen Typ");
    spFilterTyp->setCheckable(true);
    spBauteilSuch = button("spBauteilSuch", "...", "Auswahl Bauteil");
    edBez = named(new QLineEdit(QStringLiteral("R"), this), "edBez");
    edStart = named(new QLineEdit(QStringLiteral("1"), this), "edStart");
    edEnd = named(new QLineEdit(QStringLiteral("10"), this), "edEnd");
    edFormat = named(new QLineEdit(QStringLiteral("0"), this), "edFormat");
    lbDemo = named(new QLabel(QStringLiteral("Demo"), this), "lbDemo");
    lbD = named(new QLabel(QStringLiteral("R1 ... R10"), this), "lbD");

    label("lbBaut", "&Bauteil", cboBaut, 0);
    auto* partRow = new QHBoxLayout;
    partRow->addWidget(cboBaut, 1);
    partRow->addWidget(spBauteilSuch);
    top->addLayout(partRow, 0, 1);
    label("lbLager", "Gehäuse/&Variante", cboLager, 1);
    top->addWidget(cboLager, 1, 1);
    label("lbTyp", "Typ", edTyp, 2);
    auto* typRow = new QHBoxLayout;
    typRow->addWidget(edTyp, 1);
    typRow->addWidget(spBauteilTyp);
    typRow->addWidget(spFilterTyp);
    top->addLayout(typRow, 2, 1);
    label("lbBez", "B&ezeichner", edBez, 3);
    top->addWidget(edBez, 3, 1);
    label("lbStart", "Nummer &Start", edStart, 4);
    top->addWidget(edStart, 4, 1);
    label("lbEnd", "&Nummer Ende", edEnd, 5);
    top->addWidget(edEnd, 5, 1);
    label("lbFormat", "Nummern-&Format", edFormat, 6);
    top->addWidget(edFormat, 6, 1);
    top->addWidget(lbDemo, 7, 0);
    top->addWidget(lbD, 7, 1);

    btnErz = named(new QPushButton(QStringLiteral("Er&zeuge >>>"), this), "btnErz");
    btnDel = named(new QPushButton(QStringLiteral("Entfernen"), this), "btnDel");
    btnClear = named(new QPushButton(QStringLiteral("Leeren"), this), "btnClear");
    btnOK = named(new QPushButton(QString::fromUtf8("&Hinzufügen"), this), "btnOK");
    btnCancel = named(new QPushButton(QStringLiteral("&Abbruch"), this), "btnCancel");
    // In a QDialog, push buttons are auto-default unless told otherwise, and Enter in an edit
    // field could then press one of them.
    for (QPushButton* b : {btnErz, btnDel, btnClear, btnOK, btnCancel}) b->setAutoDefault(false);
    DBGrid1 = named(new TDBGrid(this), "DBGrid1");
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(btnErz);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(DBGrid1, 1);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(btnDel);
    rowButtons->addWidget(btnClear);
    rowButtons->addStretch(1);
    rowButtons->addWidget(btnOK);
    rowButtons->addWidget(btnCancel);
    right->addLayout(rowButtons);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left);
    all->addLayout(right, 1);
    resize(720, 380);

    // A QComboBox also emits this signal when code clears it or adds the first item; the flag
    // tells such changes from a real choice.
    connect(cboBaut, &QComboBox::currentIndexChanged, this, [this] {
        if (partChangeOn_) Run([this] { cboBautChange(); });
    });
    for (QLineEdit* e : {edBez, edStart, edEnd, edFormat, edTyp})
        connect(e, &QLineEdit::textChanged, this, [this] { Run([this] { edChange(); }); });
    // edBez is left out because the designator prefix may hold any character.
    for (QLineEdit* e : {edStart, edEnd, edFormat}) e->installEventFilter(this);
    connect(btnErz, &QPushButton::clicked, this, [this] { Run([this] { btnErzClick(); }); });
    connect(btnDel, &QPushButton::clicked, this, [this] { Run([this] { btnDelClick(); }); });
    connect(btnClear, &QPushButton::clicked, this, [this] { Run([this] { btnClearClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(spBauteilTyp, &QAbstractButton::clicked, this, [this] { Run([this] { spBauteilTypClick(); }); });
    connect(spFilterTyp, &QAbstractButton::clicked, this, [this] { Run([this] { spFilterTypClick(); }); });
    connect(spBauteilSuch, &QAbstractButton::clicked, this, [this] { Run([this] { spBauteilSuchClick(); }); });
}

// edKeyPress (digits and Backspace) and edFormatKeyPress (Backspace, blank, "#", "0");
// keys that move or edit without a character pass.
bool TfrmSchnell::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(e)->text();
        // Arrow keys have an empty text and Backspace yields a control character; both skip the
        // check.
        if (!text.isEmpty() && text.at(0).isPrint()) {
            const QChar c = text.at(0);
            // isDigit() also accepts the digits of other scripts, so the limit of 128 leaves just
            // 0 to 9. A "7" passes in edStart but not in edFormat; with "#" it is the other way
            // round.
            const bool ok = watched == edFormat ? (c == QLatin1Char(' ') || c == QLatin1Char('#') || c == QLatin1Char('0'))
                                                : c.isDigit() && c.unicode() < 128;
            // Returning true swallows the key before the edit field sees it.
            if (!ok) return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TfrmSchnell::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window, and need no reload.
    if (!e->spontaneous()) Run([this] { FormShow(); });
}

// ---- lists ---------------------------------------------------------------------------

int TfrmSchnell::PartID() const { return IdOfItem(cboBaut, cboBaut->currentIndex()); }
int TfrmSchnell::VariantID() const { return IdOfItem(cboLager, cboLager->currentIndex()); }

// Refills the part list and selects the former part again by its ID. If the filter has dropped
// that part, nothing is selected. cboBautChange does not run in either case, so the caller has to
// check the variants.
void TfrmSchnell::ReadParts() {
    const int keep = PartID();
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn_));
    q->BeforeOpen = [](TDataSet& d) { qryBeforeOpen(d); };
    q->SQL().Add(QStringLiteral("SELECT ID, Bezeichnung FROM bauteil"));
    if (spFilterTyp->Down()) q->SQL().Add(QStringLiteral("WHERE tree_Typ_ID = ") + QString::number(typId_));
    q->SQL().Add(QStringLiteral("ORDER BY Bezeichnung"));
    q->Open();
    // The former value is put back rather than true, because some callers have already switched
    // the flag off and go on working after this call.
    const bool was = partChangeOn_;
    partChangeOn_ = false;
    cboBaut->clear();
    for (q->First(); !q->Eof(); q->Next()) cboBaut->addItem(q->Fields(1)->AsString(), q->Fields(0)->AsInteger());
    cboBaut->setCurrentIndex(keep > 0 ? cboBaut->findData(keep) : -1);
    partChangeOn_ = was;
}

// Loads the variants of the selected part. Without a part the query asks for ID -1 and finds
// nothing. The LEFT JOIN keeps variants that have no package.
void TfrmSchnell::ReadVariants(int keepVariant) {
    const int part = PartID();
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn_));
    q->BeforeOpen = [](TDataSet& d) { qryBeforeOpen(d); };
    for (const QString& line : {QStringLiteral("SELECT v.ID, v.Bezeichnung AS Bez, c.Bezeichnung AS CBez"),
                                QStringLiteral("FROM bauteilvariante v"),
                                QStringLiteral("LEFT JOIN gehause c ON (c.ID = v.Gehause_ID)"),
                                QStringLiteral("WHERE v.Bauteil_ID = ") + QString::number(part > 0 ? part : -1),
                                QStringLiteral("ORDER BY Bez, CBez")})
        q->SQL().Add(line);
    q->Open();
    cboLager->clear();
    for (q->First(); !q->Eof(); q->Next())
        cboLager->addItem(QuickEntryVariantText(q->FieldByName(QStringLiteral("Bez"))->AsString(),
                                                q->FieldByName(QStringLiteral("CBez"))->AsString()),
                          q->FieldByName(QStringLiteral("ID"))->AsInteger());
    // Falls back to the first variant if keepVariant is 0 or not in the list: with variants 3 and
    // 5, a keepVariant of 7 selects 3. The box stays without a selection only when the list is
    // empty.
    const int at = keepVariant > 0 ? cboLager->findData(keepVariant) : -1;
    cboLager->setCurrentIndex(at >= 0 ? at : (cboLager->count() > 0 ? 0 : -1));
    cboLager->setEnabled(cboLager->count() > 0);
}

// Looks for the type tree below the owner window. Callers must cope with nullptr; they then show
// an empty type path.
TTypTreeView* TfrmSchnell::MainTypTree() const {
    return parent() ? FindComponentAs<TTypTreeView>(parent(), QStringLiteral("tvTyp")) : nullptr;
}

// An ID that is not in the list, perhaps because of the type filter, clears the selection. The
// signal is handled before setCurrentIndex returns, so the new part's variants are loaded when the
// caller goes on to ChooseVariant.
void TfrmSchnell::ChoosePart(int id) {
    cboBaut->setCurrentIndex(id > 0 ? cboBaut->findData(id) : -1);  // cboBautChange follows
}

// An ID that is not in the list leaves the current variant selected.
void TfrmSchnell::ChooseVariant(int id) {
    const int at = cboLager->findData(id);
    if (at >= 0) cboLager->setCurrentIndex(at);
}

// ---- handlers ------------------------------------------------------------------------

void TfrmSchnell::FormShow() {
    TraceScope t(QStringLiteral("TfrmSchnell.FormShow"));
    // The constructor has just read the lists, so the first show skips the reload. Later shows
    // read them again and keep the part and variant by ID.
    if (firstShow_) {
        firstShow_ = false;
        return;
    }
    // Taken before the reload, because ReadVariants empties the box that holds it.
    const int variant = VariantID();
    partChangeOn_ = false;
    ReadParts();
    ReadVariants(variant);
    partChangeOn_ = true;
    edChange();
}

void TfrmSchnell::cboBautChange() {
    TraceScope t(QStringLiteral("TfrmSchnell.cboBautChange"));
    ReadVariants(0);
    const int part = PartID();
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn_));
    q->BeforeOpen = [](TDataSet& d) { qryBeforeOpen(d); };
    q->SQL().SetText(QStringLiteral("SELECT tree_Typ_ID FROM bauteil WHERE ID = ") + QString::number(part > 0 ? part : -1));
    q->Open();
    // Remembered for the type filter in ReadParts and as the preselection in the type picker; 0 if
    // no part is chosen.
    typId_ = q->IsEmpty() ? 0 : q->Fields(0)->AsInteger();
    TTypTreeView* tree = MainTypTree();
    edTyp->setText(tree ? tree->Index().Path(typId_) : QString());
    // Needed even after setText: if the new part has the same type, the text does not change and
    // no signal arrives, yet the preview also depends on whether a part is chosen.
    edChange();
}

void TfrmSchnell::edChange() {
    const QuickEntryPreview p =
        DecideQuickEntryPreview(edBez->text(), edFormat->text(), edStart->text(), edEnd->text(), PartID() > 0);
    btnErz->setEnabled(p.canGenerate);
    lbD->setText(p.text);
}

void TfrmSchnell::btnErzClick() {
    TraceScope t(QStringLiteral("TfrmSchnell.btnErzClick"));
    // Takes the same inputs as the preview in edChange. Without a result no row is added and the
    // number fields stay as they are.
    const std::optional<QuickEntryRun> run =
        QuickEntryGenerate(edBez->text(), edFormat->text(), edStart->text(), edEnd->text(), PartID() > 0);
    if (!run) return;
    TField* part = qMem->FieldByName(QStringLiteral("Bauteil"));
    TField* package = qMem->FieldByName(QString::fromUtf8("Gehäuse"));
    const int partId = PartID(), variantId = VariantID();
    qMem->DisableControls();
    part->SetReadOnly(false);
    package->SetReadOnly(false);
    try {
        for (const QString& symbol : run->designators) {
            qMem->Append();
            qMem->FieldByName(QStringLiteral("ID"))->SetAsInteger(partId);
            // a part without variant gives rows without one
            if (variantId > 0) qMem->FieldByName(QStringLiteral("VID"))->SetAsInteger(variantId);
            qMem->FieldByName(QStringLiteral("Symbol"))->SetAsString(symbol);
            part->SetAsString(cboBaut->currentText());
            package->SetAsString(cboLager->currentText());
            qMem->Post();
        }
    } catch (...) {
        // Locks the two columns and enables the controls again before the error goes on to Run.
        // Rows posted before the failure stay in qMem.
        part->SetReadOnly(true);
        package->SetReadOnly(true);
        qMem->EnableControls();
        throw;
    }
    part->SetReadOnly(true);
    package->SetReadOnly(true);
    qMem->EnableControls();
    // Start and end both move to the next number, so a further run continues the series. The text
    // changes also refresh the preview through edChange.
    edStart->setText(run->nextStart);
    edEnd->setText(run->nextStart);
}

void TfrmSchnell::dsMemDataChange() {
    const bool rows = qMem->Active() && !qMem->IsEmpty();
    btnDel->setEnabled(rows);
    btnClear->setEnabled(rows);
    // While a row is being appended or edited its IDs may not be filled yet, so the combo boxes
    // follow only in browse state.
    if (!rows || qMem->State() != TDataSetState::Browse) return;
    const int part = qMem->FieldByName(QStringLiteral("ID"))->AsInteger();
    const int variant = qMem->FieldByName(QStringLiteral("VID"))->AsInteger();
    // The part goes first, as its change reloads the variants and selects the first one. For a row
    // with ID 12 and VID 5 while part 9 is chosen, the variants of 12 are loaded and then 5 is
    // selected. With an unchanged part the reload is saved.
    if (part != PartID()) ChoosePart(part);
    ChooseVariant(variant);
}

void TfrmSchnell::btnDelClick() {
    if (qMem->Active() && !qMem->IsEmpty()) qMem->Delete();
}

// The test runs before every Delete, so an empty or closed table is left alone.
void TfrmSchnell::btnClearClick() {
    while (qMem->Active() && !qMem->IsEmpty()) qMem->Delete();
}

void TfrmSchnell::spBauteilTypClick() {
    TraceScope t(QStringLiteral("TfrmSchnell.spBauteilTypClick"));
    TypAuswahlRequest req;
    TTypTreeView* tree = MainTypTree();
    // Top-level nodes with ID 0 are left out together with everything below them.
    if (tree)
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (TTypTreeView::IdOf(tree->topLevelItem(i)) != 0) ToPickerNodes(tree->topLevelItem(i), req.nodes);
    if (typId_ > 0) req.selectedId = typId_;
    const std::optional<TypAuswahlResult> r = TypAuswahlPicker::instance().pick(req);
    // Cancelling, or picking a node without a positive ID, leaves type, filter and part unchanged.
    if (!r || r->TypID <= 0) return;
    // The type and the pressed filter button must both be set before spFilterTypClick, because
    // ReadParts builds its WHERE clause from them.
    typId_ = r->TypID;
    spFilterTyp->setDown(true);
    // Clears the part silently: cboBautChange would find no part and set typId_ back to 0, losing
    // the type just picked.
    partChangeOn_ = false;
    cboBaut->setCurrentIndex(-1);
    partChangeOn_ = true;
    spFilterTypClick();
    edTyp->setText(tree ? tree->Index().Path(typId_) : QString());
}

void TfrmSchnell::spFilterTypClick() {
    TraceScope t(QStringLiteral("TfrmSchnell.spFilterTypClick"));
    const int variant = VariantID();
    partChangeOn_ = false;
    ReadParts();
    partChangeOn_ = true;
    if (PartID() > 0) {
        // If the part is still listed, its variants are still the right ones. They are read again
        // only if no variant was selected.
        if (cboLager->findData(variant) < 0) ReadVariants(variant);
    } else {
        // The filter has removed the part and cboBautChange did not run, so its variants are
        // cleared here.
        cboLager->clear();
        cboLager->setEnabled(false);
    }
    edChange();
}

void TfrmSchnell::spBauteilSuchClick() {
    TraceScope t(QStringLiteral("TfrmSchnell.spBauteilSuchClick"));
    TAuswahlParams p;
    p.Mode = 1;
    p.BauteilID = PartID();
    p.VarianteID = VariantID();
    p.caption = spBauteilSuch->toolTip();
    p.SuchText = suchText_;
    p.topLeft = spBauteilSuch->mapToGlobal(spBauteilSuch->rect().bottomLeft());
    AuswahlPicker& picker = AuswahlPicker::instance();
    // Preset with the last search text, so that the fallback after the pick has a value even if
    // the picker does not change it.
    picker.SuchTextAtClose = suchText_;
    const std::optional<TAuswahlParams> r = picker.pick(p);
    if (!r) return;
    // Kept for the next search, even if the pick turns out to be the current part and variant. A
    // cancelled pick does not get here and keeps the old text.
    suchText_ = r->SuchText.isEmpty() ? picker.SuchTextAtClose : r->SuchText;
    if (r->BauteilID == PartID() && r->VarianteID == VariantID()) return;
    // The part must be set before the variant, since a new part replaces the variant list that
    // ChooseVariant searches.
    if (r->BauteilID != PartID()) ChoosePart(r->BauteilID);
    ChooseVariant(r->VarianteID);
}

}  // namespace vorak
