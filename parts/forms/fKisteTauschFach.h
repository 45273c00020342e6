#pragma once
// TfrmKisteTauschFach "LagerNr/Fach": the compartment values of a place within a fixed box,
// for adding and renaming a compartment and for a name clash when a compartment is dragged
// to another box. The caller fills Fach, runs the dialog and reads Fach back after OK
// (result 1); only LagerNr, the positions and their null flags are written back. Enter
// cancels (the cancel button is the default). Tests answer it through SetRunner.
#include <QDialog>
#include <functional>

#include "parts/kiste.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vorak {

class TfrmKisteTauschFach : public QDialog {
public:
    enum Result { OK = 1, Cancel = 2 };
    explicit TfrmKisteTauschFach(QWidget* owner);

    TKisteFach Fach;

    void FormShow();
    void btnOKClick();
    // Shows the dialog modally (through the runner when one is set) and returns its result.
    int Run();
    using Runner = std::function<int(TfrmKisteTauschFach&)>;
    static void SetRunner(Runner runner);

    QLabel* lbKiste;
    QLineEdit* edKiste;
    QLabel* lbLagerNr;
    QLineEdit* edLagerNr;
    QLabel* lbLagerPosX;
    QLabel* lbLagerPosY;
    QLabel* lbLagerPosZ;
    QLineEdit* edLagerPosX;
    QLineEdit* edLagerPosY;
    QLineEdit* edLagerPosZ;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

// The three position edits of the place dialogs take integers only (an optional leading
// minus, then digits); empty stays allowed and means no position.
void SetIntegerInput(QLineEdit* edit);

}  // namespace vorak
