/*
 * Turns the open order lines of one supplier into text to copy and stores the supplier choices
 * that come out of it. Choosing a supplier fills the order filter and unlocks the build button;
 * btnErzeugeClick then collects the options, reads the rows, has the lines built, shows them and
 * writes the choices. The page hears about it through two callbacks, and either may be unset.
 * firstMissingId_ belongs to the latest build, while useLiefChanged_ stays true once a build in
 * this window has stored a choice.
 */
#include "orders/forms/fExpBestNr.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "orders/forms/dialogparts.h"
#include "orders/bestelldruck.h"
#include "orders/supplierexport.h"

namespace vorak {

TfrmExpBestNr::TfrmExpBestNr(QWidget* owner, TZConnection& conn) : QDialog(owner), conn_(conn) {
    TraceScope t(QStringLiteral("TfrmExpBestNr.FormCreate"));
    setObjectName(QStringLiteral("frmExpBestNr"));
    setWindowTitle(QStringLiteral("Export Bestellnummern"));
    auto* col = new QVBoxLayout(this);
    Panel1 = MakeNamed<QWidget>(this, "Panel1");
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(0, 0, 0, 0);
    // The buddy receives the focus when the label's Alt shortcut is pressed, so a combo box has to
    // exist before its label is made.
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, Panel1);
        l->setBuddy(buddy);
        return l;
    };
    cboLief = MakeNamed<QComboBox>(Panel1, "cboLief");
    cboLief->setEditable(false);
    cboTrenn = MakeNamed<QComboBox>(Panel1, "cboTrenn");
    cboTrenn->addItems({QStringLiteral(","), QStringLiteral(";"), QStringLiteral("TAB")});
    // Index 2 is TAB, the preset. The entry is only a word; ExpBestNrSeparator turns it into the
    // actual separator, so a changed entry text has to suit that function too.
    cboTrenn->setCurrentIndex(2);
    cboAuftrag = MakeNamed<QComboBox>(Panel1, "cboAuftrag");
    btnErzeuge = MakeNamed<QPushButton>(Panel1, "btnErzeuge");
    btnErzeuge->setText(QStringLiteral("v v v v v"));
    btnErzeuge->setAutoDefault(false);
    auto check = [this](const char* name, const QString& text) {
        auto* c = MakeNamed<QCheckBox>(Panel1, name);
        c->setText(text);
        return c;
    };
    chkInfo2 = check("chkInfo2", QStringLiteral("Mit Infos Projekt / Auftrag-Nr"));
    chkAnfz = check("chkAnfz", QStringLiteral("Mit Anführungszeichen"));
    chkInfo1 = check("chkInfo1", QStringLiteral("Mit Infos aus Info Zeile"));
    chkLief12Vorwahl = check("chkLief12Vorwahl", QStringLiteral("Nur als Lieferant 1/2 vorgewählte"));
    grid->addWidget(label(QStringLiteral("&Lieferant"), cboLief), 0, 0);
    grid->addWidget(cboLief, 0, 1);
    grid->addWidget(label(QStringLiteral("&Trennzeichen"), cboTrenn), 0, 2);
    grid->addWidget(cboTrenn, 0, 3);
    grid->addWidget(label(QStringLiteral("&Auftrag-Nr"), cboAuftrag), 1, 0);
    grid->addWidget(cboAuftrag, 1, 1);
    grid->addWidget(chkInfo2, 1, 2, 1, 2);
    grid->addWidget(chkAnfz, 2, 0, 1, 2);
    grid->addWidget(chkInfo1, 2, 2, 1, 2);
    grid->addWidget(chkLief12Vorwahl, 3, 0, 1, 2);
    grid->addWidget(btnErzeuge, 4, 0, 1, 4);
    col->addWidget(Panel1);
    memList = MakeNamed<QPlainTextEdit>(this, "memList");
    // Keeps each exported line on one row of the screen; long ones are reached with the scroll
    // bar.
    memList->setLineWrapMode(QPlainTextEdit::NoWrap);
    memList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    col->addWidget(memList, 1);
    auto* bar = new QHBoxLayout;
    btnCopy = MakeNamed<QPushButton>(this, "btnCopy");
    btnCopy->setText(QStringLiteral("Kopiere in Zwischenablage"));
    btnCopy->setAutoDefault(false);
    btnClose = MakeNamed<QPushButton>(this, "btnClose");
    btnClose->setText(QStringLiteral("&Schließe"));
    btnClose->setDefault(true);
    bar->addWidget(btnCopy);
    bar->addStretch(1);
    bar->addWidget(btnClose);
    col->addLayout(bar);
    resize(560, 420);

    q_.reset(CreateROQuery(&conn_));
    q_->setObjectName(QStringLiteral("q"));
    q_->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };

    // The function is copied into the returned slot because the slot outlives this constructor.
    // The slot takes no arguments, so it fits the index signal of the combo box as well as the
    // clicks.
    auto guarded = [this](std::function<void()> fn) {
        return [this, fn] { RunReported(this, fn); };
    };
    QObject::connect(cboLief, &QComboBox::currentIndexChanged, this, guarded([this] { cboLiefChange(); }));
    QObject::connect(btnErzeuge, &QPushButton::clicked, this, guarded([this] { btnErzeugeClick(); }));
    QObject::connect(btnCopy, &QPushButton::clicked, this, guarded([this] { btnCopyClick(); }));
    QObject::connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    SetUpOrderDialog(this);
    memList->clear();
    {
        // Keeps the filling and the reset to no selection from running cboLiefChange while the
        // window is still being set up.
        const QSignalBlocker block(cboLief);
        for (const auto& [name, id] : BestellSupplierItems(conn_)) cboLief->addItem(name, qlonglong(id));
        cboLief->setCurrentIndex(-1);
    }
    cboAuftrag->setEnabled(false);
    // building needs a supplier
    btnErzeuge->setEnabled(false);
    btnCopy->setEnabled(false);
}

TfrmExpBestNr::~TfrmExpBestNr() {
    ReleaseOrderDialog(this);
}

// The button gets its real position only when the layout runs for showing, so the height cannot be
// fixed in the constructor. With the button's top at 100 and a height of 24 its bottom is 123 and
// the panel becomes 128 high. Further height goes to the text box.
void TfrmExpBestNr::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Panel1->setFixedHeight(btnErzeuge->geometry().bottom() + 5);
}

// Without a selection only the build button is switched off and the order list stays as it is. A
// new supplier starts again at the star, which btnErzeugeClick recognises by its text.
void TfrmExpBestNr::cboLiefChange() {
    TraceScope t(QStringLiteral("TfrmExpBestNr.cboLiefChange"));
    btnErzeuge->setEnabled(cboLief->currentIndex() >= 0);
    if (cboLief->currentIndex() < 0) return;
    cboAuftrag->setEnabled(true);
    cboAuftrag->clear();
    cboAuftrag->addItem(QStringLiteral("*"));
    cboAuftrag->addItems(BestellOrderNumbers(conn_, cboLief->currentData().toLongLong()));
    cboAuftrag->setCurrentIndex(0);
}

void TfrmExpBestNr::btnErzeugeClick() {
    TraceScope t(QStringLiteral("TfrmExpBestNr.btnErzeugeClick"));
    if (cboLief->currentIndex() < 0) return;
    // The former text and missing line go first, so a read that fails does not leave the result of
    // other options on show.
    memList->clear();
    firstMissingId_ = 0;
    ExpBestNrOptions o;
    o.supplier = cboLief->currentData().toLongLong();
    o.sep = ExpBestNrSeparator(cboTrenn->currentText());
    o.quotes = chkAnfz->isChecked();
    o.info1 = chkInfo1->isChecked();
    o.info2 = chkInfo2->isChecked();
    o.preselected = chkLief12Vorwahl->isChecked();
    // No value means no filter by order, which is the case for the star and for no selection. Any
    // other entry is passed on as it stands, so picking 4711 reads with the value 4711.
    std::optional<QString> auftrag;
    if (cboAuftrag->currentIndex() >= 0 && cboAuftrag->currentText() != QLatin1String("*")) auftrag = cboAuftrag->currentText();
    const ExpBestNrResult r = BuildExpBestNr(ReadExpBestNrRows(conn_, o.supplier, auftrag), o);
    firstMissingId_ = r.firstMissingId;
    if (!r.lines.isEmpty()) memList->setPlainText(r.lines.join(QLatin1Char('\n')));
    btnCopy->setEnabled(!r.lines.isEmpty());
    // the choices together: on an error none is stored and the list stays to copy
    WriteExpBestNrChoices(conn_, r.choices);
    if (!r.choices.empty()) useLiefChanged_ = true;
    // Tests the lasting flag and not the choices of this build: if the first build stores two
    // choices and the second none, the page is refreshed both times.
    if (useLiefChanged_ && RefreshOrders) RefreshOrders();
    // An id of 0 means that no line lacks its data. The jump comes after the refresh, so that the
    // refresh cannot move the page away from the line again, and before the message, so that the
    // line is already on show when the user reads it.
    if (firstMissingId_ > 0) {
        if (ShowMissingLine) ShowMissingLine(firstMissingId_);
        Dialogs::instance().message(QStringLiteral("Bestellung"), QStringLiteral("Es sind Artikel ohne Bestell-Nr/Menge vorhanden."),
                                    DialogKind::Warning);
    }
}

// Takes the text as it stands in the box, with any changes the user typed, and not the lines of
// the last build.
void TfrmExpBestNr::btnCopyClick() { QApplication::clipboard()->setText(memList->toPlainText()); }

}  // namespace vorak
