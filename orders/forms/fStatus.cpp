/*
 * Builds a small option window in code and hands its state back as one value. What the user picks
 * lives in the widgets themselves; Result() reads them together with the dialog's close code.
 * Signals run one way: a clicked radio button or a toggled box calls its handler, which enables or
 * disables a partner control and changes no other choice. OK starts disabled and is released by
 * the first click on a status.
 */
#include "orders/forms/fStatus.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "foundation/uErrMessages.h"
#include "orders/forms/dialogparts.h"
#include "ui/colors.h"

namespace vorak {

namespace {


// Sets state and colour together, so a locked edit also looks locked.
void EnableEdit(QLineEdit* e, bool on) {
    e->setEnabled(on);
    SetEditColor(e, on ? clDefault : clBtnFace);
}

}  // namespace

TfrmStatus::TfrmStatus(QWidget* owner) : QDialog(owner) {
    TraceScope t(QStringLiteral("TfrmStatus.FormCreate"));
    setObjectName(QStringLiteral("frmStatus"));
    setWindowTitle(QStringLiteral("Status"));
    setWindowFlag(Qt::Tool);
    setProperty("HelpContext", HelpContext);
    auto* col = new QVBoxLayout(this);
    Panel1 = MakeNamed<QLabel>(this, "Panel1");
    Panel1->setText(QStringLiteral("Status während Import ändern"));
    Panel1->setAlignment(Qt::AlignCenter);
    col->addWidget(Panel1);
    rGrp = MakeNamed<QGroupBox>(this, "rGrp");
    auto* items = new QGridLayout(rGrp);
    rGrpItems = new QButtonGroup(this);
    const char* const captions[] = {"Nicht ändern", "Offen", "Bestellt", "Geliefert", "Eingelagert", "Später"};
    for (int i = 0; i < 6; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(captions[i]), rGrp);
        r->setObjectName(QStringLiteral("rGrp_%1").arg(i));
        // The explicit id makes checkedId() return the caption's position. Item 3, "Geliefert",
        // lands in row 0 of column 1. Changing the caption order therefore changes what rGrpIndex
        // means to the reader of Result().
        rGrpItems->addButton(r, i);
        // two columns, filled down first
        items->addWidget(r, i % 3, i / 3);
    }
    col->addWidget(rGrp);
    auto* grid = new QGridLayout;
    auto check = [this](const char* name, const QString& text) {
        auto* c = MakeNamed<QCheckBox>(this, name);
        c->setText(text);
        return c;
    };
    chkAendArchiv = check("chkAendArchiv", QStringLiteral("Archiv"));
    chkArchiv = check("chkArchiv", QStringLiteral("Archivieren"));
    chkArchiv->setEnabled(false);
    chkAuftrag = check("chkAuftrag", QStringLiteral("Änderung Auftrag"));
    edAuftrag = MakeNamed<QLineEdit>(this, "edAuftrag");
    chkAuftragF = check("chkAuftragF", QStringLiteral("Filter auf Auftrag"));
    edAuftragF = MakeNamed<QLineEdit>(this, "edAuftragF");
    lbAdrLief = MakeNamed<QLabel>(this, "lbAdrLief");
    lbAdrLief->setText(QStringLiteral("Lieferant:"));
    cboAdrLief = MakeNamed<QComboBox>(this, "cboAdrLief");
    lbAdrLief->setBuddy(cboAdrLief);
    grid->addWidget(chkAendArchiv, 0, 0);
    grid->addWidget(chkArchiv, 0, 1);
    grid->addWidget(chkAuftrag, 1, 0);
    grid->addWidget(edAuftrag, 1, 1);
    grid->addWidget(chkAuftragF, 2, 0);
    grid->addWidget(edAuftragF, 2, 1);
    grid->addWidget(lbAdrLief, 3, 0);
    grid->addWidget(cboAdrLief, 3, 1);
    col->addLayout(grid);
    btnOK = MakeNamed<QPushButton>(this, "btnOK");
    btnOK->setText(QStringLiteral("OK"));
    btnOK->setDefault(true);
    // No radio button is preselected, so checkedId() starts at -1 and rGrpClick has to release the
    // button.
    btnOK->setEnabled(false);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(btnOK);
    col->addLayout(bar);
    // toggled does not fire for boxes that start unticked, so the matching state of the edits is
    // set by hand.
    EnableEdit(edAuftrag, false);
    EnableEdit(edAuftragF, false);

    // idClicked comes from a click and not from setChecked. Code that preselects a status has to
    // call rGrpClick itself, whereas the toggled signals below also follow changes made by code.
    QObject::connect(rGrpItems, &QButtonGroup::idClicked, this, [this] { rGrpClick(); });
    QObject::connect(chkAuftrag, &QCheckBox::toggled, this, [this] { chkAuftragClick(); });
    QObject::connect(chkAuftragF, &QCheckBox::toggled, this, [this] { chkAuftragFClick(); });
    QObject::connect(chkAendArchiv, &QCheckBox::toggled, this, [this] { chkAendArchivClick(); });
    QObject::connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    SetUpOrderDialog(this);
    if (owner) move(owner->geometry().center() - rect().center());
}

TfrmStatus::~TfrmStatus() {
    ReleaseOrderDialog(this);
}

int TfrmStatus::ItemIndex() const { return rGrpItems->checkedId(); }

void TfrmStatus::rGrpClick() { btnOK->setEnabled(ItemIndex() >= 0); }
void TfrmStatus::chkAuftragClick() { EnableEdit(edAuftrag, chkAuftrag->isChecked()); }
void TfrmStatus::chkAuftragFClick() { EnableEdit(edAuftragF, chkAuftragF->isChecked()); }
void TfrmStatus::chkAendArchivClick() { chkArchiv->setEnabled(chkAendArchiv->isChecked()); }

// Unticking a box disables its partner but does not empty it. auftragText can hold text while
// auftrag is false, so read the flag before the value.
StatusImportResult TfrmStatus::Result() const {
    StatusImportResult r;
    // Any outcome other than accepted gives 2, also for a dialog that was never run.
    r.modalResult = result() == QDialog::Accepted ? 1 : 2;
    r.rGrpIndex = ItemIndex();
    r.aendArchiv = chkAendArchiv->isChecked();
    r.archiv = chkArchiv->isChecked();
    r.auftrag = chkAuftrag->isChecked();
    r.auftragText = edAuftrag->text();
    r.auftragF = chkAuftragF->isChecked();
    r.auftragFText = edAuftragF->text();
    r.adrLiefIndex = cboAdrLief->currentIndex();
    // With nothing selected the index is -1 and the ID is 0.
    r.adrLiefId = r.adrLiefIndex >= 0 ? cboAdrLief->currentData().toLongLong() : 0;
    return r;
}

}  // namespace vorak
