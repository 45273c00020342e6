#pragma once
// "Webabfrage technische Daten": the product details of a supplier's order number from
// Digi-Key for one variant. The distributor's parameters are mapped to own parameter names
// (remembered in param row 43); OK writes the mapped values and the distributor's block into
// the variant's TecData, and optionally the manufacturer's part number and address.
//
//   if (!frmTecDataOnline) new TfrmTecDataOnline(mainWindow);   // kept until the end
//   frmTecDataOnline->VarianteID = v; ...; frmTecDataOnline->BestellNr = {nr};
//   bool ok = TecDataOnlineExecSeam()(*frmTecDataOnline) == QDialog::Accepted;
#include <QDialog>
#include <QStringList>
#include <functional>

#include "foundation/orderedjson.h"
#include "techdata/tecdataonline.h"
#include "ui/colors.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorak {

class TfrmTecDataOnline : public QDialog {
public:
    explicit TfrmTecDataOnline(QWidget* owner = nullptr);
    ~TfrmTecDataOnline() override;

    // set by the caller
    int VarianteID = 0;
    int AdrID = 0;
    int Typ = -1;  // 2 Digi-Key, -1 none
    QString LiefName;
    QStringList BestellNr;  // only the first is queried
    QString LiefUrl;        // the product page; from the reply or built on demand

    QWidget* panTop;
    QLineEdit *edLief, *edBestNr;
    QToolButton* spGotoLiefOnline;
    QLineEdit* edInStock;
    QLabel* lbStatus;
    QLineEdit *edAbge, *edEOL;
    QLineEdit* edHersteller;  // Tag: the matched manufacturer address
    QCheckBox* chkHersteller;
    QLineEdit* edArtikelNr;
    QCheckBox* chkArtikelNr;
    QTableWidget* grdData;  // ID, Bezeichnung, Wert, TecData, Wert
    QComboBox* cboVeTecData;
    QLineEdit* edGrd;
    QLineEdit* edStatus;
    QWidget* panTVJSON;
    QTreeWidget* TVJSON;
    QSplitter* spRaw;
    QToolButton* spView;
    QPushButton *btnOK, *Button1;
    QTimer* tmrStart;
    TImageList ILJSON;

    void FormShow();
    void tmrStartTimer();
    void AbfrageDigikey();
    void TestArtikelNr();
    // The take-over; true when it was written (the window then closes with OK).
    bool btnOKClick();
    void spGotoLiefOnlineClick();
    void spViewClick();
    void ShowJSONData_(QTreeWidgetItem* parent, const OrderedJson& data, int depth);
    // The editors of grid cell (row, col), rows from 0.
    void SelectCell(int row, int col);
    // The grid's data rows as the take-over reads them.
    std::vector<TTecDataGridRow> GridRows() const;

    int exec() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ClearOutputs();
    void Apply(const TTecDataReply& r);
    void StatusError(const QString& text);
    void TakeOwnName(const QString& name);
    void HideEditors();
    void TecDataSaveParam(const std::vector<TTecDataGridRow>& rows);
    bool shown_ = false;
    int editRow_ = -1, editCol_ = -1;
};

// The window while it exists (set at creation, cleared at destruction).
extern TfrmTecDataOnline* frmTecDataOnline;

// How the caller shows the window (default: exec); the tests put in their own.
std::function<int(TfrmTecDataOnline&)>& TecDataOnlineExecSeam();

}  // namespace vorak
