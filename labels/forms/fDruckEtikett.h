#pragma once
// The label sheet dialog "Vorak - Etikettendruck": one box (and optionally one of its
// compartments), the label format, fields, code and layout options, the data list of the
// stock rows the print covers, and the box's stored settings. One non-modal instance
// (frmDruckEtikett) lives with the main window; closing it hides it.
#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "labels/labelsheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace vorak {

class TBitBtn;
class TCheckGroup;
class TDBGrid;
class TDataSource;
class TRadioGroup;
class TSpeedButton;
class TZConnection;
class TZReadOnlyQuery;

class TfrmDruckEtikett : public QDialog {
    Q_OBJECT
public:
    // What the dialog asks of the main window.
    struct Host {
        std::function<bool()> readOnly;                          // TfrmMain.ReadOnlyMode
        std::function<QString(const KisteFach&)> fachText;       // the storage-place text
        std::function<void(qint64 partId)> showPart;             // grdDataDblClick
    };
    TfrmDruckEtikett(QWidget* owner, TZConnection& conn, Host host);
    ~TfrmDruckEtikett() override;

    // Box renamed or deleted in the main window; a compartment added to the chosen box.
    void TestKisteItem(const QString& name, qint64 kisteId);
    void DeleteKisteItem(qint64 kisteId);
    void RefreshFachList();
    // qBKisteAfterPost: a saved stock row of the chosen box with a number the compartment
    // list does not hold yet rebuilds the list.
    void StockRowSaved(qint64 kisteId, const QVariant& lagernr);
    QStringList FachTexts() const;  // the entries of cboFach after the empty one

    void KisteParamLoad();
    void KisteParamSave();
    void TestSort();
    void CheckBtnPrintEnable();
    LabelSheetSettings Settings() const;
    qint64 KisteID() const;
    TZReadOnlyQuery* Data() const { return qData_.get(); }

    // Runs the activation work (the box list); also on every window activation.
    void FormActivate();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void build();
    void cboKisteChange();
    void fillFachList();
    void spDataClick();
    void SetDataFields();
    // The data list's column layout into the table file (only while the list is open).
    void SaveDataLayout();
    void rgrpAuswahlClick();
    void rGrpSortClick();
    void cboBarcodeChange();
    void grdDataDblClick();
    void btnPrintClick();
    void apply(const LabelSheetSettings& s);

    TZConnection& conn_;
    Host host_;
    int sortLimit_ = kLabelSortCount - 1;
    bool inSortClick_ = false;
    std::vector<KisteFach> fachList_;

    QComboBox *cboKiste, *cboFach, *cboFont, *cboBarcode, *cboBarcodeWidth;
    QLabel* lbFont;
    TRadioGroup *rgrpAuswahl, *rGrpAusricht, *rGrpSort;
    QLineEdit *edWidth, *edHeight, *edWidthCount, *edHeightCount, *edVersX, *edVersY, *edVersAnz;
    QSpinBox *edFontHeigh, *edBarcodeHeigh;
    TCheckGroup *chkGrpFelder, *chkGroupBy;
    QCheckBox *chkMitCodeText, *chkRaster;
    TSpeedButton* spData;
    TBitBtn *btnPrint, *btnAbbruch;
    TDBGrid* grdData;
    QPlainTextEdit* memLog;
    std::unique_ptr<TZReadOnlyQuery> qData_;
    std::unique_ptr<TDataSource> dsData_;
};

// The one instance while it exists (frmDruckEtikett).
TfrmDruckEtikett* DruckEtikettForm();
// spBEtikettClick: creates the dialog on first use (owned by owner), reopens its data list
// keeping the current row, and shows it or brings it to the front.
TfrmDruckEtikett* OpenDruckEtikett(QWidget* owner, TZConnection& conn, const TfrmDruckEtikett::Host& host);

}  // namespace vorak
