#pragma once
// TfrmKisteTauschDlg "Inhalt verschieben": the target of a content move, a box from the box
// list and a compartment from those already used in it (or a new one) with its positions.
// The caller fills Fach (the source), calls cboKisteChange once, runs the dialog and reads
// Fach back after OK (result 1): Kiste_ID, LagerNr, the positions and their null flags.
// Tests answer it through SetRunner.
#include <QDialog>
#include <functional>

#include "parts/kiste.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorak {

class TZConnection;
class TZReadOnlyQuery;

class TfrmKisteTauschDlg : public QDialog {
public:
    enum Result { OK = 1, Cancel = 2 };
    explicit TfrmKisteTauschDlg(QWidget* owner, TZConnection* conn = nullptr);
    ~TfrmKisteTauschDlg() override;

    TKisteFach Fach;

    void FormShow();
    // The compartments used in the selected box.
    void cboKisteChange();
    void btnOKClick();
    int Run();
    using Runner = std::function<int(TfrmKisteTauschDlg&)>;
    static void SetRunner(Runner runner);

    // The main window's combo filler (TfrmMain.Fillcbo), installed by the main window; the
    // box list asks it for table "kiste".
    using Filler = std::function<void(const QString& table, QComboBox* combo, const QString& where)>;
    static Filler& Fillcbo();

    QLabel* lbKiste;
    QComboBox* cboKiste;
    QLabel* lbLagerNr;
    QComboBox* cboLagerNr;
    QLabel* lbVonKiste;
    QLabel* lbVon;
    QLabel* lbLagerNr1;
    QLabel* lbLagerNr2;
    QLabel* lbLagerNr3;
    QLineEdit* edLagerPosX;
    QLineEdit* edLagerPosY;
    QLineEdit* edLagerPosZ;
    QPushButton* btnOK;
    QPushButton* btnAbbruch;
    TZReadOnlyQuery* q;

private:
    TZConnection* conn_;
};

}  // namespace vorak
