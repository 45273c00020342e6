#pragma once
// "TecData Defaultwerte": the technical-data templates (param rows 27 "TecDataDef"), each a
// name, a rank and a list of parameter names with default values, edited in a name/value
// grid whose name editor offers the registered names.
//
//   TfrmTecDataDef w(mainWindow);
//   TecDataDefExecSeam()(w);     // modal; the frame's template menu reads the rows anew
#include <QDialog>
#include <QPointer>
#include <functional>

#include "techdata/tecdatagrid.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace vorak {

class TDataSet;
class TDataSource;
class TDBEdit;
class TDBGrid;
class TSpeedButton;
class TZQuery;

class TfrmTecDataDef : public QDialog {
public:
    explicit TfrmTecDataDef(QWidget* owner = nullptr);
    ~TfrmTecDataDef() override;

    int ParNr = 27;
    QString ParName = QStringLiteral("TecDataDef");
    QPointer<QObject> PrevTopDialog;

    QWidget* panTopAdrK;
    TSpeedButton *spNew, *spSave, *spAbort, *spDelete;
    TDBEdit *edID, *edDatum;
    QWidget *panValText, *panValInt;
    QLabel *lbValText, *lbValInt;
    TDBEdit *edValText, *edValInt;
    TDBGrid* grd;
    QTableWidget* veBTecData;
    QComboBox* cboVeTecData;  // the name cell's editor
    QPushButton* btnClose;
    TZQuery* qParam;
    TDataSource* dsParam;

    TTecDataGrid Rows;      // the shown defaults (no distributor block)
    qint64 FillTag = -1;    // the template the editor shows
    bool Modified = false;  // defaults changed since they were filled or written

    // Show: read-only mode, texts, the template rows read.
    void FormShow();
    // The editor for the current template (only when it is another one than shown).
    void veBTecDataFill();
    // The rows into ValMemo when they changed.
    void veBTecDataExit();
    void veBTecDataSaveParam();
    void qParamBeforePost(TDataSet& ds);
    // Places the name editor on a data row (grid row from 1).
    void EditName(int gridRow);

    int exec() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;

private:
    void RecordChange();
    void UpdateButtons();
    void Render();
    void EnsureEdit();
    void EndCellEdit();
    void HideNameEditor();
    void TakeComboText(const QString& text);
    void CellChanged(QTableWidgetItem* item);
    bool KeyInEditor(QKeyEvent* key);
    int SelectedRow() const;
    bool Editing() const;
    void guardedExit();
    std::function<void()> saveAction_;
    bool badMemo_ = false;  // the template's ValMemo is no JSON object
    bool shown_ = false;
    bool refreshing_ = false;
    bool rendering_ = false;
    int comboRow_ = 0;
    QString comboStartName_;
};

// How the main window shows the window (default: exec); the tests put in their own.
std::function<int(TfrmTecDataDef&)>& TecDataDefExecSeam();

}  // namespace vorak
