#pragma once
// TfrmEinzelgeratErz: how many single devices of a project, device or part variant to create,
// their first serial number, version, variant text, date and processor, and whether each gets
// a barcode. Tests answer it through SetRunner.
#include <QDialog>
#include <functional>

class QCheckBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorak {

class TfrmEinzelgeratErz : public QDialog {
public:
    explicit TfrmEinzelgeratErz(QWidget* owner);

    // the sources' IDs
    qint64 ProjektID = 0, BauteilID = 0, VarianteID = 0;

    // FormShow: the edits 16 pixels right of the widest of the six labels (lbProjGerat,
    // lbBauteil, lbBVariante, lbVersion, lbVariante, lbBearbeitet), the minimum size.
    void FormShow();
    int Run();
    using Runner = std::function<int(TfrmEinzelgeratErz&)>;
    static void SetRunner(Runner runner);

    QLineEdit *edProj = nullptr, *edBauteil = nullptr, *edBVariante = nullptr, *edAnzahl = nullptr,
              *edSeriennummer = nullptr, *edVersion = nullptr, *edVariante = nullptr, *edBearbeitet = nullptr;
    QCheckBox* chkGenBarcode = nullptr;
    QDateEdit* dtBearbeitet = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;
    QLabel *lbProjGerat = nullptr, *lbBVariante = nullptr, *lbVariante = nullptr;

private:
    QList<QLabel*> labels_;
};

}  // namespace vorak
