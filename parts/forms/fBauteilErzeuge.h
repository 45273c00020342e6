#pragma once
// "Bauteile automatisch generieren": one part per value of a standard series, of one type,
// with a variant per chosen package and an empty stock row per new variant in a chosen box.
// Opened by the parts page's "Bauteile generieren" (OpenBauteilErzeuge); the names come from
// parts/eserie.h.
#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace vorak {

class TPageBauteil;
class TPartsPage;

class TfrmBauteilErzeuge : public QDialog {
public:
    TfrmBauteilErzeuge(TPageBauteil& page, TPartsPage& parts, QWidget* owner);
    ~TfrmBauteilErzeuge() override;

    QComboBox *cboReihe, *cboFaktor, *cboEinheit, *cboCase, *cboKiste;
    QLineEdit *edPrefix, *edEinheit, *edTyp;
    QToolButton *spBauteilTyp, *spCaseAdd;
    QListWidget *lstCase, *lstVorschau;
    QPushButton *btnAnlegen, *btnCancel;

    void UpdateList();
    void spBauteilTypClick();
    void cboCaseChange();
    void spCaseAddClick();
    void lstCaseDblClick(int row);
    void btnAnlegenClick();
    // The type of the generated parts (the Tag of edTyp).
    qint64 TypID() const;

private:
    void Generate(qint64 typ, qint64 box);
    TPageBauteil& page_;
    TPartsPage& L;
};

// Creates the window over the main window, shows it modally (through the seam) and frees it.
void OpenBauteilErzeuge(TPageBauteil& page, TPartsPage& parts, QWidget* owner);
std::function<void(TfrmBauteilErzeuge&)>& BauteilErzeugeExecSeam();

}  // namespace vorak
