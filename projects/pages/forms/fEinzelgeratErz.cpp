#include "projects/pages/forms/fEinzelgeratErz.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/clock.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/inputfilters_edit.h"

namespace vorak {

namespace {

TfrmEinzelgeratErz::Runner& RunnerSlot() {
    static TfrmEinzelgeratErz::Runner runner;
    return runner;
}

}  // namespace

void TfrmEinzelgeratErz::SetRunner(Runner runner) { RunnerSlot() = std::move(runner); }

TfrmEinzelgeratErz::TfrmEinzelgeratErz(QWidget* owner) : QDialog(owner) {
    // FormCreate
    setObjectName(QStringLiteral("frmEinzelgeratErz"));
    setWindowTitle(QStringLiteral("Einzelgerät erzeugen"));
    auto* grid = new QGridLayout(this);
    int row = 0;
    auto line = [&](QLineEdit*& e, const char* name, const char* label, QLabel** labelOut = nullptr) {
        auto* l = new QLabel(QString::fromUtf8(label), this);
        labels_ << l;
        if (labelOut) {
            *labelOut = l;
            l->setObjectName(QLatin1String(labelOut == &lbBVariante ? "lbBVariante" : "lbVariante"));
        }
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row++, 1);
    };
    line(edProj, "edProj", "Projekt/Gerät");
    line(edBauteil, "edBauteil", "Bauteil");
    line(edBVariante, "edBVariante", "Variante", &lbBVariante);
    for (QLineEdit* e : {edProj, edBauteil, edBVariante}) e->setReadOnly(true);
    line(edAnzahl, "edAnzahl", "Anzahl der Einzelgeräte");
    edAnzahl->setMaxLength(2);
    chkGenBarcode = new QCheckBox(QStringLiteral("Barcode generieren"), this);
    chkGenBarcode->setObjectName(QStringLiteral("chkGenBarcode"));
    grid->addWidget(chkGenBarcode, row++, 1);
    line(edSeriennummer, "edSeriennummer", "Seriennummer");
    line(edVersion, "edVersion", "Version");
    line(edVariante, "edVariante", "Variante", &lbVariante);
    auto* dateLabel = new QLabel(QStringLiteral("Bearbeitet"), this);
    dtBearbeitet = new QDateEdit(this);
    dtBearbeitet->setObjectName(QStringLiteral("dtBearbeitet"));
    dtBearbeitet->setCalendarPopup(true);
    edBearbeitet = new QLineEdit(this);
    edBearbeitet->setObjectName(QStringLiteral("edBearbeitet"));
    grid->addWidget(dateLabel, row, 0);
    auto* dates = new QHBoxLayout;
    dates->addWidget(dtBearbeitet);
    dates->addWidget(edBearbeitet);
    grid->addLayout(dates, row++, 1);
    auto* bar = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("Erzeugen"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bar->addStretch(1);
    bar->addWidget(btnOK);
    bar->addWidget(btnCancel);
    grid->addLayout(bar, row, 0, 1, 2);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // edIntKeyPress: digits and backspace
    for (QLineEdit* e : {edAnzahl, edSeriennummer}) InstallNumberKeys(e, NumberEdit::Integer);
    TranslateDialog(this);
    // the fields start empty, the date today, the processor the user's name
    for (QLineEdit* e : {edProj, edBauteil, edBVariante, edAnzahl, edSeriennummer, edVersion, edVariante}) e->clear();
    dtBearbeitet->setDate(Clock::instance().today());
    edBearbeitet->setText(qEnvironmentVariable("USER"));
}

void TfrmEinzelgeratErz::FormShow() {
    int widest = 0;
    for (QLabel* l : labels_) widest = std::max(widest, l->sizeHint().width());
    if (auto* g = qobject_cast<QGridLayout*>(layout())) g->setColumnMinimumWidth(0, widest + 16);
    adjustSize();
    setMinimumHeight(btnOK->geometry().bottom() + 16);
    setMinimumWidth(width());
}

int TfrmEinzelgeratErz::Run() {
    FormShow();
    if (RunnerSlot()) return RunnerSlot()(*this);
    if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
    return exec();
}

}  // namespace vorak
