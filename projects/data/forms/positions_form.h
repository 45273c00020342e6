#pragma once
// The position list of the project tab (qPPos) or of the device tab (qPGPos): one object
// per kind, made by the projects page. It owns the list's query, update object, data
// source and grid with the filter buttons, the variant menu and the totals under it, and
// registers the routines the main window calls by name (qPPosDoOpen,
// mnPPosVarianteClick, CalcProjektPosSumme, lstPPosDoFill, lstPPosDoClear,
// BildOnClickProjekt, qPPosGetBauteilEP and their device twins). The rules without
// widgets are in projects/data/uPPos.* and positionlist.*.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "parts/sidegrid.h"
#include "projects/data/RecordKind.h"
#include "projects/data/positionlist.h"
#include "projects/data/posrecords.h"
#include "projects/data/uPPos.h"
#include "ui/colors.h"
#include "ui/dbgridrules.h"

class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QSplitter;

namespace vorak {

class TBildList;
class TDataSource;
class TDBGrid;
class TField;
class TPopupMenu;
class TZQuery;
class TZReadOnlyQuery;
class TZUpdateSQL;

// The names the two position lists differ in.
struct PositionKindInfo {
    const char* query;         // qPPos / qPGPos
    const char* updateObject;  // uPPos / uPGPos
    const char* dataSource;    // dsPPos / dsPGPos
    const char* grid;          // grdPPos / grdPGPos
    const char* sheet;         // tabPPos / tabPGPPos
    const char* topPanel;      // panTopProjektPos / panTopProjektGPos
    const char* versionMenu;   // mnPVersZeig / mnPGVersZeig
    const char* related;       // spFilterGehVariante / spPGFilterGehVariante
    const char* variantMenu;   // popPPosV / popPGPosV
    const char* variantButton; // spFilterVariante / spPGFilterVariante
    const char* statusButton;  // spFilterPPStatus / spFilterPGPStatus
    const char* statusMenu;    // popPPStat / popPGPStat
    const char* statusMenuClick;  // mnPPStatClick / mnPGPStatClick
    const char* smdButton;     // spPPFilterSMD / nullptr
    const char* topButton;     // spPPFilterTop / nullptr
    const char* variantCombo;  // cboPPosVariante / cboPGPosVariante
    const char* partCombo;     // cboPPosBauteil / cboPGPosBauteil
    const char* caseCombo;     // cboPPosCase / cboPGPosCase
    const char* searchLabel;   // lbPPosSuchIn / lbPGPosSuchIn
    const char* sumLabel;      // lbPPosSumme / lbPGPosSumme
    const char* sumLabelM;     // lbPPosSummeM / lbPGPosSummeM
    const char* statusPrefix;  // spPPos / spPGPos (the status buttons spPPosKein ...)
    // routines by name
    const char* doOpen;        // qPPosDoOpen / qPGPosDoOpen
    const char* variantClick;  // mnPPosVarianteClick / mnPGPosVarianteClick
    const char* calcSumme;     // CalcProjektPosSumme / CalcPGeraetPosSumme
    const char* doFill;        // lstPPosDoFill / lstPGPosDoFill
    const char* doClear;       // lstPPosDoClear / lstPGPosDoClear
    const char* pictureClick;  // BildOnClickProjekt / BildOnClickPGeraet
    const char* unitPrice;     // qPPosGetBauteilEP / qPGPosGetBauteilEP
};
const PositionKindInfo& positionKindInfo(RecordKind kind);

// The cell colours of a grid of positions (grdPPos, grdPGPos, the parts page's grdBProjekt):
// the position's status, and the variant's status in the colour the form's button
// spBLagerS0 ... spBLagerS7 of that value has at paint time; nullopt for other cells.
std::optional<TColor> PositionGridCellColor(const QObject* form, TDBGrid& grid, TField* field, int row);

// grdPPosBDrawColumnCell: the cells of the rows across versions (grdPPosV, grdPGPosV) and
// of a version's positions (grdPVersB, grdPGVersB). A selected or focused cell navy on the
// window colour; the status and the version in the colours of the version grids, XORed with
// $1F1F1F on the highlighted row; nullopt for the other cells (the grid's own brush).
std::optional<CellColors> PositionVersionGridCellColors(const VersionTextCache& versions, TDBGrid& grid, TField* field,
                                                        int row, const CellState& state);

// qPPosStatusGetText: the text of a position status; 1 to 5 are the hints of the project
// tab's status buttons (so a translated hint changes the text), the rest as
// PositionStatusText. The device lists use the same project buttons. It runs for every
// painted cell, so it enters the trace only at LogLevel 1.
QString PositionStatusGetText(const QObject* form, const QVariant& status);
// The same with the hint of the button of a status 1 to 5 given by hintOf (empty: none).
QString PositionStatusGetText(const std::function<QString(int status)>& hintOf, const QVariant& status);

class TProjektPositions : public QObject {
public:
    TProjektPositions(QWidget* owner, RecordKind kind, ProjectSharedState& shared);
    ~TProjektPositions() override;

    RecordKind Kind() const { return kind_; }
    TZQuery& Query() { return *q_; }
    TPositionIndex& Index() { return shared_.of(kind_).Positions; }
    void CreateComponents();

    // The line total of the shared handlers (CalcPreisSumme), set by the main window.
    CalcTotalFn CalcTotal;

    // qPPosDoOpen: the list from scratch with the filters up and the stored choice.
    void DoOpen();
    // mnPPosVarianteClick: nullptr reopens with all filters, an item of the variant menu
    // toggles first, any other sender does nothing.
    void VarianteClick(QObject* sender);
    // CalcProjektPosSumme: the labels under the list; the price total.
    double CalcSumme();
    // lstPPosDoFill (0: the project shown) / lstPPosDoClear.
    void DoFill(qint64 projektId);
    void DoClear();
    // BildOnClickProjekt: the position nearest the clicked point of a placement picture.
    void BildOnClick(int top, double x, double y);
    // qPPosGetBauteilEP on a dataset positioned on a position row.
    void GetBauteilEP(TDataSet* ds);
    // The side grid's master: variant and Verwandt of the current position.
    SideGridMaster Master() const;
    // The filter the page's controls carry now.
    PositionFilter Filter() const;
    // The list's statement input over the record shown (filtered: with all view filters).
    PositionListInput ListInput(bool filtered) { return Input(filtered); }

    // The picture-set copy of a version copy (the media library's by default).
    FotoCopyFn FotoCopy;
    // Shows the stock rows of a variant in the tab's stock list (qLagerPPos / qLagerPGPos)
    // and gives that list (nullptr when there is none); variant < 1 closes it.
    std::function<TDataSet*(qint64 variant, bool useVerwandt)> ShowStock;
    // The tab's stock list as it is now (nullptr when there is none).
    std::function<TDataSet*()> StockList;
    // The name of a project (Projekt_ID) and the path of a part type (tree_typ_ID).
    std::function<QString(const QVariant& projektId)> ProjektName;
    std::function<QString(qint64 typId)> TypPath;
    // The window's picture strip of that name, nullptr when none.
    std::function<TBildList*(const QString& name)> PictureStrip;
    // The dataset's record handlers and the detail panel's data change (dsPPosDataChange).
    void DataChange(QObject* sender);
    void PostRecordAsk();  // before the post's transaction: the version view's refusal
    void PostRecord();    // BeforePost
    void DeleteRecord();  // BeforeDelete: the whole delete, ends in the silent abort
    bool Inserted() const { return inserted_; }
    // qPPosSMDEdit, qPPosTopEdit, qPPosVerwandtEdit, qPPosArtEdit: the flag or kind chosen in
    // the grid's combo editor goes into the field (a new position first when the list is empty).
    void FlagEdit(QObject* sender, const char* field);
    int LastStatus() const { return lastStatus_; }
    // cboPPosBauteilChange / cboPPosCaseChange: the part or variant chosen in the panel's combo
    // or in a copy of it (the grid's editor) goes into the current position; a part with one
    // variant takes that variant too. Nothing is posted.
    void PartChange(QObject* sender);
    void CaseChange(QObject* sender);
    // spPPosStatusClick: the button's Tag as the position's status (not posted); a read-only
    // list only shows the stored status again.
    void StatusClick(QObject* sender);
    // True while the tab shows a version: a version row chosen or one shown by "Version Zeigen".
    bool VersionView() const;

private:
    QObject* Find(const char* name) const;
    template <class T>
    T* FindAs(const char* name) const {
        return qobject_cast<T*>(Find(name));
    }
    qint64 RecordId() const;
    TDataSet* Record() const;
    PositionListInput Input(bool filtered);
    void Open(const PositionListInput& in);
    void FillVariantNames(qint64 id);
    void BuildVariantMenu();
    void StoreChoice();
    void SelectFirstItems();
    void SetSearchLabel();
    void SyncPartCombo();
    void BeforeOpen();
    void AfterOpen();
    void BindFields();
    void CalcFields();
    void SetButtonDown(const char* name, bool down);
    void CreateRecordButtons(QWidget* top, QHBoxLayout* bar);
    // The extras button and its menu (spPPExp, popPPExp) with the panel toggle of the
    // technical data (mnPPTecData, panPPTecData beside the grid, spPPTecData between them).
    void CreateExtrasButton(QWidget* top, QHBoxLayout* bar);
    void CreateTecDataPanel(QSplitter* split);
    void CreatePartLinkItems(TPopupMenu* menu);
    // The part picker button beside the combos (spPPBauteil / spPGPBauteil), on the project
    // tab also "Neues Bauteil anlegen" (spBauteilNeu1), and the price items of the device
    // positions' extras menu; the page runs them by name.
    void CreatePartButtons(QWidget* top, QHBoxLayout* bar);
    void CreateDevicePriceItems(TPopupMenu* menu);
    // The area above the grid (panPPos): the top bar, the detail edits of the current
    // position (panPPosDet) and the second detail panel the toggle spPPosDet shows.
    QWidget* CreateDetailPanels(QWidget* sheet, QWidget* top);
    void TecDataClick(QObject* sender);
    void BoxPanelClick(QObject* sender);
    void WireRecordEvents();
    void SetEnabled(const char* name, bool on);
    bool IsEnabled(const char* name) const;
    void RecordButtonsAfterOpen();
    void RecordButtonsAfterClose();
    void AfterPost();
    void AddVariantNames();
    void CreateGridEditors();
    void CreateVersionRowsGrid();
    bool ButtonDown(const char* name) const;
    TBildList* Strip(const char* name) const;
    void ShowPartAndVariant(QObject* sender);
    void WirePickers();
    // The position combos of the history and the cost lines (cboH1Pos, cboPKPPos and twins).
    void FillPositionCombos();
    // The fields in the order of the field table, so the grid's columns follow it.
    void ApplyFieldOrder();

    QWidget* owner_;
    RecordKind kind_;
    ProjectSharedState& shared_;
    std::unique_ptr<TZQuery> q_;
    std::unique_ptr<TZUpdateSQL> u_;
    std::unique_ptr<TDataSource> ds_;
    std::unique_ptr<TZReadOnlyQuery> vb_;  // qPPosVB / qPGPosVB: the current position across versions
    std::unique_ptr<TDataSource> vbSource_;  // dsPPosVB / dsPGPosVB under grdPPosV / grdPGPosV
    QPointer<TDBGrid> grid_;
    class GridEditors* editors_ = nullptr;
    QComboBox* artHolder_ = nullptr;
    bool inserted_ = false;   // PPosInserted
    int lastStatus_ = 0;      // PPosLastStatus
    qint64 lastId_ = 0;       // PPosLastID
    qint64 partShown_ = 0;    // PPosBauteilID: the part cboPPosCase was filled for, -1 refill
    qint64 shownVariant_ = -1, shownVerwandt_ = -1, shownRow_ = -1;  // the stock list's master
    QStringList orderedFields_;  // the field names the table's order was last given to
};

}  // namespace vorak
