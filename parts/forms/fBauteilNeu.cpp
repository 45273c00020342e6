/*
 * Lets the user find or create a part, its package and its variant from four texts and a type, in
 * a modal window. A change to one of the texts leads to CheckData, which looks the input up in the
 * database, has BauteilNeuCheck judge it, and passes the resulting state to Apply, which sets the
 * IDs, colours, check marks and the OK button. That state is kept, because btnOKClick writes by it
 * after one more check. The caller fills the public texts first and then calls FormShow before the
 * window runs; OpenBauteilNeu keeps this order. The flag checking_ stops the fields that the code
 * itself changes from starting another check.
 */
#include "parts/forms/fBauteilNeu.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "parts/forms/dialogguard.h"
#include "parts/listfillers.h"
#include "ui/auswahl.h"
#include "ui/components.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/modalresult.h"
#include "ui/forms/statusbutton.h"
#include "ui/mainhost.h"
#include "ui/typauswahl.h"

namespace vorak {

namespace {

// A colour that ToQColor turns into an invalid QColor means "no mark": the field then gets the
// Base colour of the application's default palette, which also removes an earlier mark.
void Paint(QWidget* w, TColor c) {
    QPalette p = w->palette();
    const QColor q = ToQColor(c);
    p.setColor(QPalette::Base, q.isValid() ? q : QPalette().color(QPalette::Base));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Copies a tree widget's branch into picker nodes, children first. An item with ID 0 is left out
// and its children move up to its level: an item 0 with the children 5 and 6 adds 5 and 6 to out.
// An item without data in UserRole reads as 0 and is treated the same way.
void ToNodes(const QTreeWidgetItem* item, std::vector<TypAuswahlNode>& out) {
    const int id = item->data(0, Qt::UserRole).toInt();
    TypAuswahlNode n{id, item->text(0), {}};
    for (int i = 0; i < item->childCount(); ++i) ToNodes(item->child(i), n.children);
    if (id == 0) {  // the tree's entry without type
        for (TypAuswahlNode& c : n.children) out.push_back(std::move(c));
        return;
    }
    out.push_back(std::move(n));
}

// The hint is decoded as UTF-8 because it may hold umlauts. For the part and package buttons it is
// also the caption of the picker, which their click handlers read back from the tool tip.
QToolButton* Dots(QWidget* parent, const char* name, const char* hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QStringLiteral("..."));
    b->setToolTip(QString::fromUtf8(hint));
    return b;
}

}  // namespace

// Returns a reference to one static function, so an assignment to it holds for later calls too. A
// replacement must return mrOk for OpenBauteilNeu to go on to the IDs.
std::function<int(TfrmBauteilNeu&)>& BauteilNeuExecSeam() {
    static std::function<int(TfrmBauteilNeu&)> seam = [](TfrmBauteilNeu& w) { return w.exec(); };
    return seam;
}

// Builds the fields, loads the packages, and connects the signals last, so that filling the list
// starts no check. Without a connection argument DB() is used; the window keeps only a pointer, so
// the connection must outlive it.
TfrmBauteilNeu::TfrmBauteilNeu(QWidget* owner, TZConnection* conn) : QDialog(owner), conn_(conn ? conn : &DB()) {
    TraceScope t(QStringLiteral("TfrmBauteilNeu.FormCreate"));
    setObjectName(QStringLiteral("frmBauteilNeu"));
    setWindowTitle(QStringLiteral("Neues Bauteil anlegen"));
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto* col = new QVBoxLayout(this);
    lbBauteil = named(new QLabel(QStringLiteral("Bauteil Daten:"), this), "lbBauteil");
    col->addWidget(lbBauteil);
    auto* part = new QFormLayout;
    col->addLayout(part);
    auto* typRow = new QHBoxLayout;
    edBauteilTyp = named(new QLineEdit(this), "edBauteilTyp");
    edBauteilTyp->setReadOnly(true);
    spBauteilTyp = Dots(this, "spBauteilTyp", "Auswahl Typ");
    typRow->addWidget(edBauteilTyp, 1);
    typRow->addWidget(spBauteilTyp);
    part->addRow(QStringLiteral("Typ"), typRow);
    auto* nameRow = new QHBoxLayout;
    edBauteilBez = named(new QLineEdit(this), "edBauteilBez");
    spBauteilAusw = Dots(this, "spBauteilAusw", "Auswahl Bauteil");
    nameRow->addWidget(edBauteilBez, 1);
    nameRow->addWidget(spBauteilAusw);
    part->addRow(QStringLiteral("Bezeichnung"), nameRow);
    lbBauteil1 = named(new QLabel(QString::fromUtf8("Gehäuse / Variante:"), this), "lbBauteil1");
    col->addWidget(lbBauteil1);
    auto* vari = new QFormLayout;
    col->addLayout(vari);
    edVBez = named(new QLineEdit(this), "edVBez");
    vari->addRow(QStringLiteral("B&ezeichnung"), edVBez);
    auto* caseRow = new QHBoxLayout;
    cboVGehause = named(new QComboBox(this), "cboVGehause");
    cboVGehause->setEditable(true);
    spVGehAusw = Dots(this, "spVGehAusw", "Auswahl Gehäuse");
    caseRow->addWidget(cboVGehause, 1);
    caseRow->addWidget(spVGehAusw);
    vari->addRow(QString::fromUtf8("Gehäuse"), caseRow);
    edVArtikelNr = named(new QLineEdit(this), "edVArtikelNr");
    vari->addRow(QStringLiteral("&Artikel Nr"), edVArtikelNr);

    lbAufgabe = named(new QLabel(QStringLiteral("Aufgaben:"), this), "lbAufgabe");
    col->addWidget(lbAufgabe);
    auto* tasks = new QFormLayout;
    col->addLayout(tasks);
    auto* partTasks = new QHBoxLayout;
    rbBauteilNeu = named(new QRadioButton(QStringLiteral("Bauteil neu anlegen"), this), "rbBauteilNeu");
    rbBauteilExist = named(new QRadioButton(QStringLiteral("Bestehendes Bauteil nutzen"), this), "rbBauteilExist");
    partTasks->addWidget(rbBauteilNeu);
    partTasks->addWidget(rbBauteilExist);
    lbABauteil = named(new QLabel(QStringLiteral("Bauteil:"), this), "lbABauteil");
    tasks->addRow(lbABauteil, partTasks);
    chkVari = named(new QCheckBox(QStringLiteral("Neu anlegen"), this), "chkVari");
    lbAVari = named(new QLabel(QStringLiteral("Gehäuse/Variante:"), this), "lbAVari");
    lbAVari->setText(QString::fromUtf8("Gehäuse/Variante:"));
    tasks->addRow(lbAVari, chkVari);
    chkGeh = named(new QCheckBox(QStringLiteral("Neu anlegen"), this), "chkGeh");
    lbAGeh = named(new QLabel(QString::fromUtf8("Gehäuse:"), this), "lbAGeh");
    tasks->addRow(lbAGeh, chkGeh);
    for (QWidget* w : std::initializer_list<QWidget*>{rbBauteilNeu, rbBauteilExist, chkVari, chkGeh})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);  // set by the checks, not by the user
    auto* warn = new QHBoxLayout;
    shArtExist = named(new QFrame(this), "shArtExist");
    shArtExist->setFixedSize(16, 16);
    shArtExist->setAutoFillBackground(true);
    Paint(shArtExist, kNeuArticle);
    {
        // The frame fills its background with the Window role, while Paint sets only Base, so the
        // warning colour is needed in this role as well.
        QPalette p = shArtExist->palette();
        p.setColor(QPalette::Window, ToQColor(kNeuArticle));
        shArtExist->setPalette(p);
    }
    lbArtExist = named(new QLabel(QStringLiteral("ArtikelNr bereits vorhanden!"), this), "lbArtExist");
    warn->addWidget(shArtExist);
    warn->addWidget(lbArtExist, 1);
    col->addLayout(warn);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = named(new QPushButton(QStringLiteral("Neu"), this), "btnOK");
    // OK stays off until Apply turns it on from a checked state.
    btnOK->setEnabled(false);
    btnCancel = named(new QPushButton(QStringLiteral("Abbruch"), this), "btnCancel");
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    col->addLayout(buttons);

    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());

    // the package names with their IDs
    {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn_));
        q->SQL().SetText(QStringLiteral("SELECT ID, Bezeichnung FROM gehause ORDER BY Bezeichnung"));
        q->Open();
        // The ID is stored as qlonglong, the same type that Apply and spVGehAuswClick pass to
        // findData to get from a package ID to its entry.
        for (q->First(); !q->Eof(); q->Next())
            cboVGehause->addItem(q->Fields(1)->AsString(), qlonglong(q->Fields(0)->AsLargeInt()));
    }
    // Adding the first entry to an empty combo box makes it current. Without this reset the window
    // would start with a package nobody chose.
    cboVGehause->setCurrentIndex(-1);
    cboVGehause->setEditText(QString());
    lbArtExist->hide();
    shArtExist->hide();

    auto guarded = [](const std::function<void()>& fn) { RunDialogHandler(fn); };
    // textChanged also fires when the code sets a text, not just on typing. That is why the
    // handlers can run in the middle of FormShow or Apply, and why CheckData needs its guard.
    for (QLineEdit* e : {edBauteilBez, edVBez, edVArtikelNr})
        connect(e, &QLineEdit::textChanged, this, [this, guarded] { guarded([this] { CheckData(); }); });
    connect(cboVGehause, &QComboBox::editTextChanged, this, [this, guarded] { guarded([this] { CheckData(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this, guarded] { guarded([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(spBauteilAusw, &QToolButton::clicked, this, [this, guarded] { guarded([this] { spBauteilAuswClick(); }); });
    connect(spBauteilTyp, &QToolButton::clicked, this, [this, guarded] { guarded([this] { spBauteilTypClick(); }); });
    connect(spVGehAusw, &QToolButton::clicked, this, [this, guarded] { guarded([this] { spVGehAuswClick(); }); });
    SetTopDialog(this);
}

TfrmBauteilNeu::~TfrmBauteilNeu() {
    // Clears the entry only if it is still this window, so a dialog registered later keeps its
    // place.
    if (TopDialog() == this) SetTopDialog(nullptr);
}

// The braces fill BauteilNeuInput by position, so the order here must follow the order of its
// fields. The package goes in as text, not as an ID.
BauteilNeuInput TfrmBauteilNeu::Input() const {
    return {edBauteilBez->text(), edVBez->text(), cboVGehause->currentText(), edVArtikelNr->text(), TypID};
}

// Puts the caller's texts into the fields and runs one check over all of them.
void TfrmBauteilNeu::FormShow() {
    TraceScope t(QStringLiteral("TfrmBauteilNeu.FormShow"));
    // Held during the setters: otherwise each of them would run a check on a half-filled window,
    // with database lookups and with texts that do not belong together.
    checking_ = true;
    edBauteilBez->setText(BauteilBez);
    edBauteilTyp->clear();
    cboVGehause->setEditText(GehauseBez);
    edVBez->setText(VariBez);
    edVArtikelNr->setText(VariArtikelNr);
    checking_ = false;
    CheckData();
    // Apply may have replaced the texts during the check, so the public members are read back from
    // the fields.
    BauteilBez = edBauteilBez->text();  // the stored spelling of a found part
    GehauseBez = cboVGehause->currentText();
}

// Recomputes the whole state from the fields. Nothing is carried over from the last check except
// TypID, which goes in with the input and comes back from the state.
void TfrmBauteilNeu::CheckData() {
    // Apply changes fields whose signals lead back here; the flag ends that loop at once.
    if (checking_) return;
    checking_ = true;
    // The destructor resets the flag even when the lookup throws. A flag left set would turn off
    // all later checks of this window.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{checking_};
    const BauteilNeuInput in = Input();
    const BauteilNeuState s = BauteilNeuCheck(in, BauteilNeuLookup(*conn_, in));
    Apply(s);
}

// Shows a state in the window. It runs inside CheckData with checking_ set, so the texts it
// changes start no new check. The copy in state_ is what btnOKClick later writes by.
void TfrmBauteilNeu::Apply(const BauteilNeuState& s) {
    state_ = s;
    BauteilID = s.BauteilID;
    VariID = s.VariID;
    GehauseID = s.GehauseID;
    TypID = s.TypID;
    // The name of a found part replaces the typed text. setText would put the cursor at the end,
    // so its position is kept and the user can type on in the middle of a word.
    if (s.BauteilID > 0 && edBauteilBez->text() != s.partName) {
        const int at = edBauteilBez->cursorPosition();
        edBauteilBez->setText(s.partName);
        edBauteilBez->setCursorPosition(at);
    }
    // Without a type the field is empty; with one it shows the path from TypPath, or the bare
    // number if no TypPath is set.
    edBauteilTyp->setText(TypID > 0 ? (TypPath ? TypPath(TypID) : QString::number(TypID)) : QString());
    Paint(edBauteilBez, s.partColor);
    Paint(edBauteilTyp, s.typColor);
    Paint(cboVGehause, s.packageColor);
    Paint(edVBez, s.variantColor);
    Paint(edVArtikelNr, s.articleColor);
    if (s.GehauseID > 0) {
        // findData gives -1 for a package that is not in the list, which is read once in the
        // constructor; the typed text then stays.
        const int i = cboVGehause->findData(qlonglong(s.GehauseID));
        if (i >= 0 && cboVGehause->currentIndex() != i) cboVGehause->setCurrentIndex(i);
    }
    spBauteilTyp->setEnabled(s.typButtonOn);
    // Both calls are needed. Qt does not let the checked button of an exclusive group be unchecked
    // directly, so it is the setChecked(true) on one button that clears the other.
    rbBauteilExist->setChecked(s.partExists);
    rbBauteilNeu->setChecked(!s.partExists);
    chkGeh->setChecked(s.newPackage);
    chkVari->setChecked(s.newVariant);
    lbArtExist->setVisible(s.articleWarning);
    shArtExist->setVisible(s.articleWarning);
    btnOK->setEnabled(s.ok);
}

// Package, part and variant in one transaction; on an error nothing stays, the IDs are
// those of before and the window stays open.
void TfrmBauteilNeu::btnOKClick() {
    TraceScope t(QStringLiteral("TfrmBauteilNeu.btnOKClick"));
    // Checks once more, so that state_ fits the fields and the database as they are at the moment
    // of writing.
    CheckData();
    // Leaves quietly, with the window open, if there is no type, no name or no new variant to
    // create. chkVari mirrors newVariant of the state, so an existing variant is not written
    // again.
    if (TypID == 0 || edBauteilBez->text().isEmpty() || !chkVari->isChecked()) return;
    const qint64 g = GehauseID, b = BauteilID, v = VariID;
    try {
        const BauteilNeuIds ids = BauteilNeuWrite(*conn_, Input(), state_);
        GehauseID = ids.GehauseID;
        BauteilID = ids.BauteilID;
        VariID = ids.VariID;
    } catch (...) {
        GehauseID = g;
        BauteilID = b;
        VariID = v;
        throw;
    }
    ClearListe(false);
    done(mrOk);
}

// Takes over an existing part from the picker. The name and type are read from the database by the
// chosen ID; if the row is gone, or nothing was chosen, the window stays as it was.
void TfrmBauteilNeu::spBauteilAuswClick() {
    TAuswahlParams p;
    p.Mode = 3;
    p.BauteilID = int(BauteilID);
    p.caption = spBauteilAusw->toolTip();
    const std::optional<TAuswahlParams> r = AuswahlPicker::instance().pick(p);
    if (!r || r->BauteilID <= 0) return;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn_));
    q->SQL().SetText(QStringLiteral("SELECT Bezeichnung, tree_typ_ID FROM bauteil WHERE ID=") + QString::number(r->BauteilID));
    q->Open();
    if (q->IsEmpty()) return;
    // Must come before the setText below: the changed text starts CheckData at once, and that
    // reads TypID through Input. A part without a type gives 0.
    TypID = q->Fields(1)->IsNull() ? 0 : q->Fields(1)->AsLargeInt();
    edBauteilBez->setText(q->Fields(0)->AsString());
}

// Offers the types of the parent's tree tvBTyp; without a parent or that tree the picker gets no
// nodes. A cancelled dialog, an ID of 0 or less and the type already set change nothing.
void TfrmBauteilNeu::spBauteilTypClick() {
    TypAuswahlRequest req;
    QWidget* main = parentWidget();
    if (auto* tv = main ? FindComponentAs<QTreeWidget>(main, QStringLiteral("tvBTyp")) : nullptr)
        for (int i = 0; i < tv->topLevelItemCount(); ++i) ToNodes(tv->topLevelItem(i), req.nodes);
    if (TypID > 0) req.selectedId = int(TypID);
    req.ShowBild = true;
    req.LayoutNr = 1;
    const std::optional<TypAuswahlResult> r = TypAuswahlPicker::instance().pick(req);
    if (!r || r->TypID <= 0 || r->TypID == TypID) return;
    // The nodes come from a tree in memory, so the type is looked up in the table before it is
    // accepted.
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn_));
    q->SQL().SetText(QStringLiteral("SELECT ID FROM tree_typ WHERE ID=") + QString::number(r->TypID));
    q->Open();
    if (q->IsEmpty()) return;
    TypID = r->TypID;
    // TypID is a plain member and sends no signal when it changes, so the check has to be started
    // by hand.
    CheckData();
}

// Sets only the entry of the combo box. GehauseID is not assigned here; it follows from the text
// in the next check.
void TfrmBauteilNeu::spVGehAuswClick() {
    TAuswahlParams p;
    p.Mode = 2;
    p.BauteilID = int(BauteilID);
    p.GehauseID = int(GehauseID);
    p.caption = spVGehAusw->toolTip();
    const std::optional<TAuswahlParams> r = AuswahlPicker::instance().pick(p);
    if (!r || r->GehauseID == GehauseID) return;
    const int i = cboVGehause->findData(qlonglong(r->GehauseID));
    if (i >= 0) cboVGehause->setCurrentIndex(i);
    // Choosing another entry has already run the check through editTextChanged; this call also
    // covers a pick that changed no text.
    CheckData();
}

// Runs the window on the stack for one line of texts. TypPath is set only if the owner has the
// tree tvTyp; otherwise Apply shows type numbers.
std::optional<BauteilNeuResult> OpenBauteilNeu(QWidget* owner, const QString& bauteilBez, const QString& variBez,
                                               const QString& gehauseBez, const QString& artikelNr, TZConnection* conn) {
    TfrmBauteilNeu w(owner, conn);
    w.BauteilBez = bauteilBez;
    w.VariBez = variBez;
    w.GehauseBez = gehauseBez;
    w.VariArtikelNr = artikelNr;
    if (owner)
        if (auto* tv = FindComponentAs<QTreeWidget>(owner, QStringLiteral("tvTyp")))
            w.TypPath = [tv](qint64 id) {
                // the path of the node with that type in the parts page's type tree
                std::function<QString(QTreeWidgetItem*, const QString&)> find = [&](QTreeWidgetItem* it, const QString& above) {
                    // Searches depth first and builds the path on the way down: a node "B" under
                    // the top node "A" gives "A/B". An empty result means "not in this branch",
                    // and the loops go on with the next one.
                    const QString here = above.isEmpty() ? it->text(0) : above + QLatin1Char('/') + it->text(0);
                    if (it->data(0, Qt::UserRole).toLongLong() == id) return here;
                    for (int i = 0; i < it->childCount(); ++i)
                        if (QString p = find(it->child(i), here); !p.isEmpty()) return p;
                    return QString();
                };
                for (int i = 0; i < tv->topLevelItemCount(); ++i)
                    if (QString p = find(tv->topLevelItem(i), QString()); !p.isEmpty()) return p;
                // A type that is not in the tree still shows something: its ID.
                return QString::number(id);
            };
    // Has to be called here, since the seam's default only runs exec and would show the window
    // with empty fields.
    w.FormShow();
    if (BauteilNeuExecSeam()(w) != mrOk || w.BauteilID <= 0 || w.VariID <= 0) return std::nullopt;
    return BauteilNeuResult{w.BauteilID, w.VariID};
}

}  // namespace vorak
