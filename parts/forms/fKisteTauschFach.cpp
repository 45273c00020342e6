/*
 * Edits the number and the three positions of a compartment whose box is fixed, and supplies the
 * integer filter that both place dialogs put on their position edits. Run copies Fach into the
 * edits, hands over to the installed runner or the modal loop and returns the result. A click on
 * OK reads the edits back into Fach; Cancel leaves the record alone. The caller sets Fach between
 * construction and Run, because the constructor initializes it.
 */
#include "parts/forms/fKisteTauschFach.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "parts/kistetausch.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/statusbutton.h"

namespace vorak {

namespace {

// Shared by all instances; as long as it is empty, Run falls back to the modal loop.
TfrmKisteTauschFach::Runner& RunnerSlot() {
    static TfrmKisteTauschFach::Runner runner;
    return runner;
}

QString PositionText(bool null, int value) { return null ? QString() : QString::number(value); }

}  // namespace

// The edit owns the validator. The pattern accepts -12 and empty text, but also a lone minus and
// digits of any length, so turning text into a number is left to ReadFachPositions.
void SetIntegerInput(QLineEdit* edit) {
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), edit));
}

void TfrmKisteTauschFach::SetRunner(Runner runner) { RunnerSlot() = std::move(runner); }

TfrmKisteTauschFach::TfrmKisteTauschFach(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmKisteTauschFach"));
    setWindowTitle(QStringLiteral("LagerNr/Fach"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* grid = new QGridLayout(this);
    auto row = [&](QLabel*& label, const char* labelName, const char* caption, QLineEdit*& edit, const char* editName) {
        // An empty QGridLayout already counts one row, so the five pairs land in rows 1 to 5 and
        // the button bar below takes row 6.
        const int r = grid->rowCount();
        label = new QLabel(QString::fromUtf8(caption), this);
        label->setObjectName(QLatin1String(labelName));
        edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(editName));
        label->setBuddy(edit);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
    };
    row(lbKiste, "lbKiste", "Kiste", edKiste, "edKiste");
    row(lbLagerNr, "lbLagerNr", "LagerNr/Fach", edLagerNr, "edLagerNr");
    row(lbLagerPosX, "lbLagerPosX", "Lager Pos X", edLagerPosX, "edLagerPosX");
    row(lbLagerPosY, "lbLagerPosY", "Lager Pos Y", edLagerPosY, "edLagerPosY");
    row(lbLagerPosZ, "lbLagerPosZ", "Lager Pos Z", edLagerPosZ, "edLagerPosZ");
    edKiste->setReadOnly(true);
    // The box cannot be changed here, so its field gets the button colour as background and stands
    // apart from the editable ones.
    QPalette face = edKiste->palette();
    face.setColor(QPalette::Base, palette().color(QPalette::Button));
    edKiste->setPalette(face);
    for (QLineEdit* e : {edLagerPosX, edLagerPosY, edLagerPosZ}) SetIntegerInput(e);
    auto* bar = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("Abbruch"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // With auto-default off, Enter goes to the cancel button even while OK has the focus; OK needs
    // a click or the space key.
    btnOK->setAutoDefault(false);
    btnCancel->setDefault(true);  // Enter cancels
    bar->addStretch();
    bar->addWidget(btnOK);
    bar->addWidget(btnCancel);
    grid->addLayout(bar, grid->rowCount(), 0, 1, 2);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        btnOKClick();
        done(OK);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(Cancel); });
    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    InitFachRec(Fach);
}

void TfrmKisteTauschFach::FormShow() {
    edKiste->setText(Fach.Kiste);
    edLagerNr->setText(Fach.LagerNr);
    edLagerPosX->setText(PositionText(Fach.LagerPosXNull, Fach.LagerPosX));
    edLagerPosY->setText(PositionText(Fach.LagerPosYNull, Fach.LagerPosY));
    edLagerPosZ->setText(PositionText(Fach.LagerPosZNull, Fach.LagerPosZ));
}

// The box edit is for display and is not read back.
void TfrmKisteTauschFach::btnOKClick() {
    ReadFachPositions(Fach, edLagerPosX->text(), edLagerPosY->text(), edLagerPosZ->text());
    ReadFachLagerNr(Fach, edLagerNr->text());
}

// The edits are filled before a runner is called. It bypasses the OK button, so it must change
// Fach itself or call btnOKClick.
int TfrmKisteTauschFach::Run() {
    FormShow();
    if (RunnerSlot()) return RunnerSlot()(*this);
    return exec();
}

}  // namespace vorak
