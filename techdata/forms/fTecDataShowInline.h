#pragma once
// The technical-data frame: a borderless form in a panel of its owner showing one record's
// TecData as a grid of names and values. Bound to a dataset's field it edits it (the owner's
// before-post handler calls TecDataSaveParam); fed, it shows a text or a variant read-only.
//
//   auto* f = TfrmTecDataShowInline::AddTecDataShow(panBTecData, "tcsiBVari", false);
//   f->SetTableFile(tableFile);
//   f->SetTecDataField(qBVari.FieldByName("TecData"));
//   f->UpdateTecData(false, variantId);   // on every record change
#include <QWidget>
#include <memory>
#include <optional>

#include "techdata/tecdataframe.h"
#include "techdata/tecdatagrid.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QTableWidget;
class QTableWidgetItem;

namespace vorak {

class TDataSet;
class TField;
class TPanel;
class TSpeedButton;

class TfrmTecDataShowInline : public QWidget, public TTecDataShowFrame {
public:
    // The frame inside parent, filling it, named "frmTecDataShowInline_" + name.
    static TfrmTecDataShowInline* AddTecDataShow(QWidget* parent, const QString& name, bool readOnly);
    explicit TfrmTecDataShowInline(QWidget* parent = nullptr);
    ~TfrmTecDataShowInline() override;

    void SetTecDataField(TField* field) override;
    void UpdateTecData(bool reload, int varianteId = 0) override;
    void SetTecDataS(const QString& json) override;
    void SetTecDataI(int varianteId) override;
    void SetTecDataJ(const OrderedJson* object) override;
    void TecDataSaveParam() override;
    void ClearSelection() override;
    void SetReadOnly(bool readOnly) override;
    void ReadLanguageDB() override;

    // Binds to the field fieldName of ds, found once ds has it (fields come with the first open).
    void BindTecData(TDataSet* ds, const QString& fieldName);
    // A fed frame following a dataset: shows the variant whose ID is in field of ds.
    void FeedTecDataI(TDataSet* ds, const QString& field);
    // The layout file of the column width ("" : none).
    void SetTableFile(const QString& file) { tableFile_ = file; }
    // The variants' dataset: "Webabfrage" is offered only while it is open.
    void SetVariantDataSet(TDataSet* ds) { variants_ = ds; }

    // Writes the grid into the bound field (the grid's exit).
    void veTecDataExit();
    // The menu of the template button as it opens (also run by its click).
    void PrepareMenu();
    void spTecDataVorlClick();
    void mnTecVorlageClick(qint64 templateId);
    void mnTecVAddClick();
    void mnTecVMoveClick(int delta);
    void mnTecDeleteClick();
    void mnTecVWebClick();
    // Places the name editor on a name cell (grid row).
    void EditName(int gridRow);
    bool EditMode() const;
    bool Modified() const { return modified_; }

    // Components (named as the program names them).
    TPanel* panTopRO;
    QWidget* panTopEd;
    QLabel* lbTecData;
    QCheckBox* chkTecEdit;
    TSpeedButton* spTecDataVorl;
    QTableWidget* veTecData;
    QComboBox* cboVeTecData;
    QMenu* popTecV;
    QAction *mnTecN, *mnTecVKonfig, *mnTecVAdd, *mnTecVUp, *mnTecVDown, *mnTecVWeb, *mnTecDelete;

    // State.
    bool ReadOnly = true;
    TField* TecField = nullptr;
    TDataSet* TecDataSet = nullptr;
    TField* IDField = nullptr;
    QWidget* ParentControl = nullptr;
    QString ShowName;
    int VarianteID = 0;
    int LastVarianteID = -1;
    TTecDataGrid Grid;  // FirstArrayRow lives here
    qint64 GridTag = -1;  // the record the grid shows

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Link;
    void Render();
    void SetEditing(bool on);
    void EnsureEdit();
    void WriteField(const std::optional<QString>& text);  // nullopt: NULL
    void EndCellEdit();
    bool EditorOpen() const;
    void HideNameEditor();
    void EndNameEdit();  // HideNameEditor after refusing a name another row has
    void TakeComboText(const QString& text);
    void CellChanged(QTableWidgetItem* item);
    void chkTecEditChange();
    void DataEvent(int event);
    int SelectedRow() const;
    bool KeyInGrid(QKeyEvent* key);
    int NameColumnWidth() const;

    std::unique_ptr<Link> link_;
    TDataSet* variants_ = nullptr;
    QString tableFile_;
    QString fieldName_;
    QString feedField_;
    QString comboStartName_;
    int comboRow_ = 0;
    int shownWidth_ = -1;  // the name column's width after show (-1: not read)
    bool modified_ = false;
    bool filling_ = false;
    bool ownEdit_ = false;  // the frame itself puts the dataset into edit
    bool shown_ = false;
};

}  // namespace vorak
