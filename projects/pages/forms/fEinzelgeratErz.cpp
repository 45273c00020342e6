/*
 * Asks for the details of single devices to be created and keeps the answers in its public
 * widgets; it stores nothing itself. The constructor builds the grid and sets the starting values,
 * so a caller's own texts have to be filled in after construction and before Run. Run has FormShow
 * do the layout, then hands the dialog to the installed runner or, with none installed, opens it
 * modally. That runner is shared by all instances of the dialog.
 */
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
#include "ui/forms/statusbutton.h"

namespace vorak {

namespace {

// The local static is built on first use, so SetRunner works even from the initialiser of another
// global object. An empty runner tells Run to open the dialog.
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
    // the edits stand in the second column, placed on show 16 pixels right of the widest of
    // the six labels of the first; the count and the serial number carry their label behind
    grid->setHorizontalSpacing(0);
    int row = 0;
    auto label = [&](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    // Label and edit share one row, so row is raised only when the edit is placed. Joining labels_
    // makes the label count towards the column width in FormShow.
    auto line = [&](QLineEdit*& e, const char* name, const char* labelName, const char* text) {
        QLabel* l = label(labelName, text);
        labels_ << l;
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row++, 1);
        return l;
    };
    // This label stays out of labels_ because it stands in the second column and must not widen
    // the first. The stretch takes the spare width and keeps the label close to its edit.
    auto counted = [&](QLineEdit*& e, const char* name, const char* labelName, const char* text) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        auto* box = new QHBoxLayout;
        box->setSpacing(6);
        box->addWidget(e);
        box->addWidget(label(labelName, text));
        box->addStretch(1);
        grid->addLayout(box, row++, 1);
    };
    lbProjGerat = line(edProj, "edProj", "lbProjGerat", "Projekt/Gerät");
    line(edBauteil, "edBauteil", "lbBauteil", "Bauteil");
    lbBVariante = line(edBVariante, "edBVariante", "lbBVariante", "Variante");
    for (QLineEdit* e : {edProj, edBauteil, edBVariante}) e->setReadOnly(true);
    counted(edAnzahl, "edAnzahl", "lbAnzahl", "Anzahl der Einzelgeräte");
    // Two characters cap the count at 99.
    edAnzahl->setMaxLength(2);
    edAnzahl->setMaximumWidth(edAnzahl->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    chkGenBarcode = new QCheckBox(QStringLiteral("Barcode generieren"), this);
    chkGenBarcode->setObjectName(QStringLiteral("chkGenBarcode"));
    grid->addWidget(chkGenBarcode, row++, 1);
    counted(edSeriennummer, "edSeriennummer", "lbSeriennummer", "Seriennummer");
    line(edVersion, "edVersion", "lbVersion", "Version");
    lbVariante = line(edVariante, "edVariante", "lbVariante", "Variante");
    QLabel* dateLabel = label("lbBearbeitet", "Bearbeitet");
    labels_ << dateLabel;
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
    // Accepts without reading the fields, so edAnzahl may still be empty when Run returns.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // edIntKeyPress: digits and backspace
    for (QLineEdit* e : {edAnzahl, edSeriennummer}) InstallNumberKeys(e, NumberEdit::Integer);
    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    // the fields start empty, the date today, the processor the user's name
    for (QLineEdit* e : {edProj, edBauteil, edBVariante, edAnzahl, edSeriennummer, edVersion, edVariante}) e->clear();
    dtBearbeitet->setDate(Clock::instance().today());
    // With USER unset the field is simply empty.
    edBearbeitet->setText(qEnvironmentVariable("USER"));
}

void TfrmEinzelgeratErz::FormShow() {
    int widest = 0;
    for (QLabel* l : labels_) widest = std::max(widest, l->sizeHint().width());
    if (auto* g = qobject_cast<QGridLayout*>(layout())) {
        // the labels' column ends 16 pixels past the widest: there the edits begin
        g->setColumnMinimumWidth(0, widest + 16);
        // The dialog isn't shown yet, so the layout is forced here; otherwise the button position
        // read below would not be the final one.
        adjustSize();
        g->activate();
        g->setGeometry(rect());
    }
    // With the button's bottom edge at 323 the minimum height becomes 339, so the buttons cannot
    // be cut off by shrinking the dialog.
    setMinimumHeight(btnOK->geometry().bottom() + 16);
    setMinimumWidth(width());
}

int TfrmEinzelgeratErz::Run() {
    FormShow();
    // The runner gets the dialog already laid out, and its return value stands in for that of
    // exec.
    if (RunnerSlot()) return RunnerSlot()(*this);
    // Centres on the parent: a parent at (100, 100) sized 800 x 600 and a dialog of 400 x 300 give
    // (499, 399) - (199, 149) = (300, 250).
    if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
    return exec();
}

}  // namespace vorak
