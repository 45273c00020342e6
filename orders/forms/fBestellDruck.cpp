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
#include "ui/forms/components.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/statusbutton.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

template <class T>
T* Named(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

TfrmBestellDruck::TfrmBestellDruck(QWidget* owner, TZConnection& conn) : QDialog(owner), conn_(conn) {
    TraceScope t(QStringLiteral("TfrmBestellDruck.FormCreate"));
    setObjectName(QStringLiteral("frmBestellDruck"));
    setWindowTitle(QStringLiteral("Bestellschein drucken"));
    setWindowFlag(Qt::Tool);
    auto* col = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lbFormular = Named<QLabel>(this, "lbFormular");
    lbFormular->setText(QStringLiteral("Formular:"));
    lbForm = Named<QLabel>(this, "lbForm");
    lbForm->setText(QStringLiteral("..."));
    form->addRow(lbFormular, lbForm);
    cboLief = Named<QComboBox>(this, "cboLief");
    cboLief->setEditable(false);
    form->addRow(QStringLiteral("&Lieferant"), cboLief);
    cboAuftrag = Named<QComboBox>(this, "cboAuftrag");
    cboAuftrag->setEditable(false);
    form->addRow(QStringLiteral("&Auftrag-Nr"), cboAuftrag);
    chkSetTermin = Named<QCheckBox>(this, "chkSetTermin");
    chkSetTermin->setText(QStringLiteral("Setze Termin"));
    edDateTermin = Named<TDateEdit>(this, "edDateTermin");
    form->addRow(chkSetTermin, edDateTermin);
    chkSetStatusB = Named<QCheckBox>(this, "chkSetStatusB");
    chkSetStatusB->setText(QStringLiteral("Status auf bestellt setzen"));
    form->addRow(QString(), chkSetStatusB);
    col->addLayout(form);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    btnOK = Named<QPushButton>(this, "btnOK");
    btnOK->setText(QStringLiteral("&OK"));
    btnOK->setDefault(true);
    btnCancel = Named<QPushButton>(this, "btnCancel");
    btnCancel->setText(QStringLiteral("&Abbruch"));
    bar->addWidget(btnOK);
    bar->addWidget(btnCancel);
    col->addLayout(bar);
    QObject::connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    QObject::connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(cboLief, &QComboBox::currentIndexChanged, this, [this] { RunReported(this, [this] { cboLiefChange(); }); });
    QObject::connect(edDateTermin->edit(), &QLineEdit::textChanged, this, [this] { edDateTerminChange(); });

    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    SetTopDialog(this);
    btnOK->setEnabled(false);
    {
        const QSignalBlocker block(cboLief);
        for (const auto& [name, id] : BestellSupplierItems(conn_)) cboLief->addItem(name, qlonglong(id));
        cboLief->setCurrentIndex(-1);
    }
    cboAuftrag->setEnabled(false);
}

TfrmBestellDruck::~TfrmBestellDruck() {
    if (TopDialog() == this) SetTopDialog(nullptr);
}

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
    btnOK->setEnabled(BestellDruckOkEnabled(cboLief->currentIndex() >= 0, chkSetTermin->isChecked(), edDateTermin->text(),
                                            GetDateTermin(edDateTermin)));
}

double TfrmBestellDruck::GetDateTermin(const TDateEdit* edit) {
    return vorak::GetDateTermin(edit ? edit->text() : QString(), QLocale(), Clock::instance().today());
}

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

}  // namespace vorak
