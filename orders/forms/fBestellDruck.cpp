/*
 * Lets the user pick a supplier and one of that supplier's order numbers, and holds the OK button
 * back until the choice is usable. A new supplier refills the order list and then passes through
 * edDateTerminChange, which is also where a change of the date text arrives and where the state of
 * OK is computed. The connection serves only to read the two lists, and Result() takes its values
 * from the widgets.
 */
#include "orders/forms/fBestellDruck.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "foundation/clock.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "orders/forms/dialogparts.h"
#include "ui/forms/components.h"

namespace vorak {

TfrmBestellDruck::TfrmBestellDruck(QWidget* owner, TZConnection& conn) : QDialog(owner), conn_(conn) {
    TraceScope t(QStringLiteral("TfrmBestellDruck.FormCreate"));
    setObjectName(QStringLiteral("frmBestellDruck"));
    setWindowTitle(QStringLiteral("Bestellschein drucken"));
    setWindowFlag(Qt::Tool);
    auto* col = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lbFormular = MakeNamed<QLabel>(this, "lbFormular");
    lbFormular->setText(QStringLiteral("Formular:"));
    lbForm = MakeNamed<QLabel>(this, "lbForm");
    lbForm->setText(QStringLiteral("..."));
    form->addRow(lbFormular, lbForm);
    cboLief = MakeNamed<QComboBox>(this, "cboLief");
    cboLief->setEditable(false);
    form->addRow(QStringLiteral("&Lieferant"), cboLief);
    cboAuftrag = MakeNamed<QComboBox>(this, "cboAuftrag");
    cboAuftrag->setEditable(false);
    form->addRow(QStringLiteral("&Auftrag-Nr"), cboAuftrag);
    chkSetTermin = MakeNamed<QCheckBox>(this, "chkSetTermin");
    chkSetTermin->setText(QStringLiteral("Setze Termin"));
    edDateTermin = MakeNamed<TDateEdit>(this, "edDateTermin");
    form->addRow(chkSetTermin, edDateTermin);
    chkSetStatusB = MakeNamed<QCheckBox>(this, "chkSetStatusB");
    chkSetStatusB->setText(QStringLiteral("Status auf bestellt setzen"));
    form->addRow(QString(), chkSetStatusB);
    col->addLayout(form);
    col->addLayout(OkCancelBar(this, btnOK, btnCancel));
    // A Qt slot must not let an exception out, and this handler reads the database, so it runs
    // inside RunReported.
    QObject::connect(cboLief, &QComboBox::currentIndexChanged, this, [this] { RunReported(this, [this] { cboLiefChange(); }); });
    QObject::connect(edDateTermin->edit(), &QLineEdit::textChanged, this, [this] { edDateTerminChange(); });

    SetUpOrderDialog(this);
    btnOK->setEnabled(false);
    {
        // Adding the first entry to an empty combo box selects it. Without the blocker that would
        // run cboLiefChange and load the orders of a supplier nobody chose.
        const QSignalBlocker block(cboLief);
        for (const auto& [name, id] : BestellSupplierItems(conn_)) cboLief->addItem(name, qlonglong(id));
        cboLief->setCurrentIndex(-1);
    }
    cboAuftrag->setEnabled(false);
}

TfrmBestellDruck::~TfrmBestellDruck() {
    ReleaseOrderDialog(this);
}

// The star at index 0 stands for all orders: a supplier with the orders A1 and A2 gets the entries
// *, A1 and A2. An order number picked for the former supplier is dropped with the old entries.
void TfrmBestellDruck::cboLiefChange() {
    TraceScope t(QStringLiteral("TfrmBestellDruck.cboLiefChange"));
    if (cboLief->currentIndex() >= 0) {
        cboAuftrag->setEnabled(true);
        cboAuftrag->clear();
        cboAuftrag->addItem(QStringLiteral("*"));
        cboAuftrag->addItems(BestellOrderNumbers(conn_, cboLief->currentData().toLongLong()));
        cboAuftrag->setCurrentIndex(0);
    }
    edDateTerminChange();
}

void TfrmBestellDruck::edDateTerminChange() {
    // The raw text goes along with the number, since 0.0 alone does not tell what was typed.
    btnOK->setEnabled(BestellDruckOkEnabled(cboLief->currentIndex() >= 0, chkSetTermin->isChecked(), edDateTermin->text(),
                                            GetDateTermin(edDateTermin)));
}

double TfrmBestellDruck::GetDateTermin(const TDateEdit* edit) {
    // The qualified name is needed: inside the class the plain one would find this member instead
    // of the free function. A null edit counts as empty text.
    return vorak::GetDateTermin(edit ? edit->text() : QString(), QLocale(), Clock::instance().today());
}

// Without a supplier the id is 0. The date fields keep their defaults unless the due date is
// ticked, so a date left in the edit does not get through.
BestellDruckResult TfrmBestellDruck::Result() const {
    BestellDruckResult r;
    r.modalResult = result() == QDialog::Accepted ? 1 : 2;
    r.supplierId = cboLief->currentIndex() >= 0 ? cboLief->currentData().toLongLong() : 0;
    r.auftragIndex = cboAuftrag->currentIndex();
    r.auftragText = cboAuftrag->currentText();
    r.setTermin = chkSetTermin->isChecked();
    if (r.setTermin) {
        r.dateText = edDateTermin->text();
        r.date = GetDateTermin(edDateTermin);
    }
    r.setStatusB = chkSetStatusB->isChecked();
    return r;
}

// Returns a reference to one function that lives as long as the program, so an assignment holds
// for every later caller until the former function is put back.
std::function<int(TfrmBestellDruck&)>& BestellDruckExecSeam() {
    static std::function<int(TfrmBestellDruck&)> seam = [](TfrmBestellDruck& w) { return w.exec(); };
    return seam;
}

}  // namespace vorak
