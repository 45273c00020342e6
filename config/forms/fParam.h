#pragma once
// "Parameter bearbeiten": the rows of one settings number of table param (the contact kinds of
// the addresses, the statistics of the information page), with a uniqueness rule per field.
#include <QDialog>
#include <QPointer>

#include "config/paramedit.h"

class QLabel;
class QPushButton;
class QWidget;

namespace vorak {

class TDataSet;
class TDataSource;
class TDBEdit;
class TDBGrid;
class TDBMemo;
class TSpeedButton;
class TZQuery;

class TfrmParam : public QDialog {
    Q_OBJECT
public:
    explicit TfrmParam(QWidget* owner);
    ~TfrmParam() override;

    int ParNr = 0;
    QString ParName;
    bool ShowValText = true, ShowValInt = true, ShowValFloat = true, ShowValMemo = true;
    TParamUnique Unique;
    QPointer<QObject> PrevTopDialog;

    TZQuery* qParam;
    TDataSource* dsParam;
    TDBGrid* grd;
    TDBEdit *edParNr, *edParName, *edValText, *edValInt, *edValFloat, *edID, *edDatum;
    TDBMemo* dbMemo;
    QLabel *lbParNr, *lbValText, *lbValInt, *lbValFloat, *lbValMemo;
    QWidget *panValText, *panValInt, *panValMemo;
    TSpeedButton *spNew, *spSave, *spAbort, *spDelete;
    QPushButton* btnClose;

    // FormShow: the switches applied, the rows of ParNr read.
    void Open();
    void qParamBeforePost(TDataSet& ds);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    void UpdateButtons();
    void SetUpFields();
};

// Installs the editor behind the configuration dialog's two "Design" buttons.
void InstallParamEditor();

}  // namespace vorak
