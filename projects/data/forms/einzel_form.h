#pragma once
// The single devices of the project page (tab tabPEinzelgeraet, sheet tabPEUebers): the list
// qPEinzel with its data source, grid and detail panel (record, filter and status buttons, the
// project, part, variant and address combos, the edits and the picture strip). Registers the
// routines the main window calls by name (DoOpenPEinzel, dsPEinzelDataChange). The rules
// without widgets are in projects/data/einzel.*.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QAbstractItemView;
class QComboBox;
#include <QStringList>
class QWidget;

namespace vorak {

class TBildList;
class TDataSet;
class TDataSource;
class TDBGrid;
class TField;
class TKostNameCache;
class TZQuery;
class GridEditors;

class TEinzelList : public QObject {
public:
    explicit TEinzelList(QWidget* owner);
    ~TEinzelList() override;

    TZQuery& Query() { return *q_; }
    void CreateComponents();

    // TfrmMain.DoOpenPEinzel: with any argument > 0 the filters follow the arguments, with
    // all 0 the values come from the current row.
    void DoOpenPEinzel(qint64 projektId, qint64 bauteilId, qint64 variantId);
    // TfrmMain.dsPEinzelDataChange: the detail panel follows the current row; a nil sender
    // leaves the part combo's selection alone.
    void DataChange(QObject* sender);
    // TfrmMain.qPEinzelStatusChange: the status button of the row pressed.
    void StatusChange();
    // The status buttons: the status of the row (an empty list gets no new row).
    void StatusClick(QObject* sender);
    // The project combo: the unit's project (its cost estimate and line cleared on a change).
    void ProjektChange();
    // spPEFilterClick / mnPEFiltClick: the status filter of the list (a dataset filter while
    // the button is down; nothing ticked lets every row pass).
    void ApplyStatusFilter();
    // spPEBarFormatClick: the barcode menu below the button.
    void BarFormatClick(QObject* sender);
    // qKosten_IDGetText / qKostenPos_IDGetText and ClearKostNameCache.
    QString KostenText(qint64 id);
    QString KostenPosText(qint64 id);
    void ClearKostNameCache();

    // Set by the main window.
    std::function<TBildList*(const QString& name)> PictureStrip;
    std::function<void(const QString& table, QComboBox* combo, const QString& where)> Fillcbo;
    std::function<void(TField* price, TField* quantity, TField* discount, TField* total)> CalcTotal;

private:
    QObject* Find(const char* name) const;
    template <class T>
    T* FindAs(const char* name) const {
        return qobject_cast<T*>(Find(name));
    }
    void SetEnabled(const char* name, bool on);
    bool Down(const char* name) const;
    void SetDown(const char* name, bool down);
    void BuildTab();
    void WireEvents();
    void SetUpFields(TDataSet& ds);
    void CalcFields();
    void AfterOpen();
    void AfterClose();
    void AfterPost();
    void NewRecord();
    void BeforeDeleteAsk();  // before the transaction: the refusal and the question
    void BeforeDelete();
    void FillProjekte();
    void FillProjektEinzel();
    // einzel_part.cpp: spPEBauteilClick, the part picker of the unit.
    void WirePartPicker();
    void PartClick(QObject* sender);
    // einzel_grid.cpp: grdPGEinzelSelectEditor and its cost combos.
    static const QStringList& EditableNameColumns();
    void WireGridEditors();
    void SelectEditor(QAbstractItemView* grid, TField* field, QWidget*& editor);
    QComboBox* CostCombo(bool line);
    bool ListEmptyOrClosed() const;

    QWidget* owner_;
    std::unique_ptr<TZQuery> q_;
    std::unique_ptr<TDataSource> ds_;
    std::unique_ptr<TKostNameCache> kosten_, kostenPos_;
    QPointer<TDBGrid> grid_;
    qint64 shownBauteil_ = -1;  // PEinzelShownBauteilID
    qint64 shownVariante_ = -1; // PEinzelShownVarianteID
    bool statusSetting_ = false;
    GridEditors* editors_ = nullptr;
    QPointer<QComboBox> costCombo_, costLineCombo_;
    QComboBox* optHolders_[3] = {};
};

}  // namespace vorak
