#pragma once
// TfrmSchnell, the quick entry of positions "Bauteile Schnelleingabe": a part and one of its
// variants, a designator prefix and a number range give one row per number in qMem; rows of
// several parts are collected there until the quick-entry command of the positions takes
// them over (it reads "ID", "VID", "Symbol" and "Bauteil" and empties qMem). The window
// writes nothing; it reads parts, variants and types. One window from its first use until
// the main window goes (OpenSchnell), hidden between uses.
#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorak {

class TDataSource;
class TDBGrid;
class TMemDataset;
class TSpeedButton;
class TTypTreeView;
class TZConnection;

class TfrmSchnell : public QDialog {
    Q_OBJECT
public:
    TfrmSchnell(QWidget* owner, TZConnection* conn = nullptr);  // FormCreate
    ~TfrmSchnell() override;                                    // FormDestroy

    QString GetValue(int number) const;

    // handlers
    void FormShow();
    void cboBautChange();
    void edChange();
    void btnErzClick();
    void btnDelClick();
    void btnClearClick();
    void dsMemDataChange();
    void spBauteilTypClick();
    void spFilterTypClick();
    void spBauteilSuchClick();

    // The chosen part's and variant's IDs, 0 when none.
    int PartID() const;
    int VariantID() const;

    // components
    QComboBox* cboBaut;
    QComboBox* cboLager;
    QLineEdit* edTyp;
    TSpeedButton* spBauteilTyp;
    TSpeedButton* spFilterTyp;
    TSpeedButton* spBauteilSuch;
    QLineEdit* edBez;
    QLineEdit* edStart;
    QLineEdit* edEnd;
    QLineEdit* edFormat;
    QLabel* lbDemo;
    QLabel* lbD;
    QPushButton* btnErz;
    QPushButton* btnDel;
    QPushButton* btnClear;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    TDBGrid* DBGrid1;
    TDataSource* dsMem;
    TMemDataset* qMem;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CreateComponents();
    void ReadParts();                    // FormShow step 1, spFilterTypClick
    void ReadVariants(int keepVariant);  // the variant list of the chosen part
    void ChoosePart(int id);
    void ChooseVariant(int id);
    TTypTreeView* MainTypTree() const;

    TZConnection* conn_;
    bool firstShow_ = true;
    bool partChangeOn_ = true;
    QString suchText_;
    int typId_ = 0;  // edTyp.Tag
};

// The window of the main window main, made on first use; nullptr after it went.
TfrmSchnell*& frmSchnell();
TfrmSchnell* OpenSchnell(QWidget* main);

}  // namespace vorak
