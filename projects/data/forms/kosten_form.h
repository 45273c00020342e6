#pragma once
// The cost-estimate tab of the project page (qPKost with its lines qPKostPos) or of the
// device page (qPGKost, qPGKostPos): one object per kind, made by the projects page. It owns
// both lists with their data sources, grids and detail panels (record buttons, status
// buttons, address and part combos, date and document buttons), keeps the estimate's total
// in step with its lines, and registers the routines the main window calls by name
// (DoOpenKosten, dsPKostDataChange, dsPKostPosDataChange and their device twins). The
// rules without widgets are in projects/data/kosten.*.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "projects/data/RecordKind.h"

class QAbstractItemView;
class QComboBox;
class QWidget;

namespace vorak {

class GridEditors;
class TBildList;
class TDataSet;
class TDataSource;
class TDBGrid;
class TField;
class TZQuery;
class TZUpdateSQL;

// The names the two estimate tabs differ in.
struct KostenKindInfo {
    const char *query, *update, *source, *grid, *sheet, *overview, *linesSheet, *pageControl, *topBar, *panel;
    const char *btnNew, *btnCopy, *btnSave, *btnAbort, *btnDelete, *btnPrint, *btnExp;
    const char *dAngebot, *dGueltig, *dLief, *dAbnahme, *code, *gotoAdr, *adr, *adr1, *infoLabel, *manual, *manualExec;
    const char* statusPrefix;  // spPKS / spPGKS
    const char* filterButton;  // spPKFilter / spPGKFilter
    const char* picture;       // BildKost / BildPGKost
    const char* pictureHost;
    const char* nameEdit;      // the estimate's name edit
    const char* editPrefix;    // the other edits
    const char* hist;          // qHist1 / qHist2
    const char *histKost, *histPos;
    // the lines
    const char *lines, *linesUpdate, *linesSource, *linesGrid, *linesTopBar, *linesPanel;
    const char *pNew, *pCopy, *pSave, *pAbort, *pDelete, *pPrint, *pExp;
    const char *pPart, *pPrice, *pTermin, *pLief, *pGotoPos, *pInfoLabel, *gotoPart, *gotoVariant, *order, *pManual,
        *pManualExec;
    const char *partCombo, *caseCombo, *posCombo;
    const char* pStatusPrefix;  // spPKP / spPGKP
    const char* pFilterButton;  // spPKPFilter / spPGKPFilter
    const char* linesPicture;
    const char* linesPictureHost;
    const char* linesNameEdit;  // DBEdit38 / DBEdit170
    const char* linesEditPrefix;
    const char* recordSheet;    // tabPProjekt / tabPGeraet
    // routine names
    const char *doOpen, *dsPrefix, *qPrefix, *grdUeb, *grdDet;
};
const KostenKindInfo& kostenKindInfo(RecordKind kind);

// The position combo of the cost lines: the items of the history tab's position combo
// (object = projektpos ID), without its change handler firing.
void CopyPositionComboItems(const QComboBox* from, QComboBox* to);

class TProjektKosten : public QObject {
public:
    TProjektKosten(QWidget* owner, RecordKind kind, ProjectSharedState& shared);
    ~TProjektKosten() override;

    RecordKind Kind() const { return kind_; }
    TZQuery& Query() { return *q_; }
    TZQuery& Lines() { return *lines_; }
    void CreateComponents();

    // The line total of the shared handlers (CalcPreisSumme), set by the main window.
    std::function<void(TField* price, TField* quantity, TField* discount, TField* total)> CalcTotal;
    // The main window's list filler (TfrmMain.Fillcbo), set by the projects page.
    std::function<void(const QString& table, QComboBox* combo, const QString& where)> Fillcbo;
    // The window's picture strips by name (the page's own by default).
    std::function<TBildList*(const QString& name)> PictureStrip;

    // DoOpenKosten / DoOpenPGKosten.
    void DoOpen();
    // dsPKostDataChange / dsPKostPosDataChange.
    void DataChange(QObject* sender);
    void LinesDataChange(QObject* sender);
    // The estimate's total from its lines: GPreis written when it differs; the estimate is
    // put into edit (and posted again) only when postIfStarted and it was in browse.
    void UpdateTotal(bool fromLine);
    // spPKStatusClick / spPKPStatusClick.
    void StatusClick(QObject* sender, bool lines);
    // The status filters (spPKFilterClick, spPKFilterMouseUp, mnPKFiltClick; lines: spPKP…).
    void FilterClick(bool lines);
    void FilterMouseUp(bool lines);
    void FilterMenuClick(QObject* sender, bool lines);
    // mnCpPKostMitClick: the estimate with all its lines, one transaction.
    void CopyWithLines();
    // mnPKPProjPosClick (single for mnPKPProjPosEinzeln): the bill of materials into the lines.
    void TakeOverPositions(bool single);
    // mnPKPNrClick, mnPKPVPreisClick, spPKPVPreisClick.
    void Renumber();
    void RefreshAllPrices();
    void RefreshPrice();
    // spPKPBauteilClick, spPKPGotoProjPosClick, cboPKPPosChange.
    void PartClick(QObject* sender);
    void GotoProjPos();
    void PosComboChange(QObject* sender);
    // The extras and copy menus' enabling (popPKPExpPopup, popPKCopyPopup).
    void ExtrasPopup();
    void CopyPopup();

private:
    QObject* Find(const char* name) const;
    QObject* Find(const QString& name) const;
    template <class T>
    T* FindAs(const char* name) const {
        return qobject_cast<T*>(Find(name));
    }
    qint64 BaseId() const;
    qint64 EstimateId() const;
    void SetEnabled(const char* name, bool on);
    void BuildOverview();
    void BuildLines();
    void WireEstimate();
    void WireLines();
    void RegisterRoutines();
    void CreateGridEditors();
    void BindEstimateFields(TDataSet& ds);
    void BindLineFields(TDataSet& ds);
    void EstimateButtonsAfterPost();
    void EstimateAfterPost();
    void EstimateBeforePostAsk();  // before the transaction: the name check
    void EstimateBeforePost();
    void EstimateBeforeDelete();
    void LineNewRecord();
    void LineBeforePostAsk();  // before the transaction: the name check
    void LineBeforePost();
    void LineAfterPost();
    void LineAfterCancel();
    void LineBeforeDelete();
    void SetLinesTabVisible();
    void FillHistKost();
    void FillPosCombo();
    void FillCase(qint64 part, qint64 variant);
    void RecalcLine();
    void SyncLines();
    void RabattChange();
    void SelectEditorEstimate(QAbstractItemView* g, TField* field, QWidget*& editor);
    void SelectEditorLines(QAbstractItemView* g, TField* field, QWidget*& editor);
    void RegisterActions();
    void ForgetSide();
    void ApplyFilter(bool lines);
    // One user action writing many rows: the current ID remembered, the controls off, one
    // transaction; on an error everything is rolled back and the list read again.
    void Bulk(TZQuery& ds, const QString& trace, const std::function<void()>& body);
    TBildList* Strip(const char* name) const;

    QWidget* owner_;
    RecordKind kind_;
    ProjectSharedState& shared_;
    std::unique_ptr<TZQuery> q_;
    std::unique_ptr<TZUpdateSQL> u_;
    std::unique_ptr<TDataSource> ds_;
    std::unique_ptr<TZQuery> lines_;
    std::unique_ptr<TZUpdateSQL> linesU_;
    std::unique_ptr<TDataSource> linesDs_;
    QPointer<TDBGrid> grid_;
    QPointer<TDBGrid> linesGrid_;
    GridEditors* editors_ = nullptr;
    QComboBox* artHolder_ = nullptr;
    qint64 partShown_ = -1;  // PKostPosBauteilID / PGKostPosBauteilID
    qint64 linesFor_ = -1;  // the estimate the lines were opened for
    bool suspendTotal_ = false;  // while a failed bulk action cleans up
};

}  // namespace vorak
