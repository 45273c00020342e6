#pragma once
// The service history lists of the project page (tabPHistorie, tabPGHistorie, tabPEHistorie)
// and the dataset of the global list (qHist, shown by the extras page): one THistoryList per
// list, built from its row of the family table (projects/data/history.*). Each makes its
// query, data source, grid, top bar, detail panels with the status and kind buttons, the
// effort edit with its sum label, and registers its routines by name (DoOpenHist1,
// CalcHist1Summe, dsHist1DataChange, ...).
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "projects/data/history.h"

class QAbstractItemView;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPoint;

namespace vorak {

class TBildList;
class TDataSet;
class TDataSource;
class TDBGrid;
class TField;
class TZQuery;
class GridEditors;

class THistoryList : public QObject {
public:
    THistoryList(QWidget* owner, HistoryList list);
    ~THistoryList() override;

    HistoryList List() const { return list_; }
    const HistoryListInfo& Info() const { return HistoryListOf(list_); }
    TZQuery& Query() { return *q_; }
    void CreateComponents();
    // The global list's tab, built once its sheet exists (the extras page calls it).
    void BuildGlobalTab();

    // The owner of the list: GetProjektID, GetPGeraetID or the current single device.
    qint64 OwnerId() const;
    // DoOpenHist1..3: reopened for the current owner with the current filters, on its row.
    void DoOpen();
    // CalcHist1Summe..3: the effort sum beside the effort edit.
    void CalcSumme();
    // dsHist1DataChange..3: the detail panel follows the current row.
    void DataChange();
    // The effort edit: keys (true: consumed), leaving it, and its text from a twin.
    bool EffortKeyPress(QKeyEvent* e, QLineEdit* edit);
    void EffortKeyDown();
    void EffortExit();
    void EffortChange(QObject* sender);
    // DBEdit76DblClick (and DBEdit182 for the single-device list) on FVersion, DBEdit54DblClick
    // on Version: the program's version into the empty field of a "Vorak" row.
    void StampVersion(const char* field);
    // spHist1FDatumClick: the calendar on FDatum.
    void FDatumClick();
    // cboH1VorgChange, cboH1AbrechChange: the chosen entry's index into the field;
    // cboH1KostChange, cboH1PosChange: the chosen entry's ID (below 1: NULL). sender may be an
    // in-grid copy: the detail combo takes its index.
    void CodeComboChange(const char* combo, const char* field, QObject* sender);
    void IdComboChange(const char* combo, const char* field, QObject* sender);
    // qHistVorgehenGetText / qHistAbrechnungGetText and qHist1Kosten_IDGetText /
    // qHist1ProjektPos_IDGetText: the text of the list's own combo ("" out of range or for
    // no match and entry 0).
    QString CodeText(const char* combo, const QVariant& value) const;
    QString IdText(const char* combo, const QVariant& value) const;

    // The window's picture strips by name, made after the pages.
    std::function<TBildList*(const QString& name)> PictureStrip;
    // The other list of the cross refresh (project list <-> global list).
    THistoryList* CrossList = nullptr;
    // Called at the end of the record change of an open list (the global list's links).
    std::function<void()> OnDataChange;
    // The single devices' list, whose current row owns the single-device history.
    std::function<TDataSet*()> SingleDevices;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* Find(const char* name) const;
    template <class T>
    T* FindAs(const char* name) const {
        return qobject_cast<T*>(Find(name));
    }
    void SetEnabled(const char* name, bool on);
    bool Down(const char* name) const;
    QString Button(const char* what) const;
    void BuildTab();
    // middle: the extras page list's project panel (serial and device number, procedure, cost
    // estimate and position); nullptr for the project page's lists.
    void BuildDetail(QWidget* first, QWidget* second, QWidget* middle);
    // history_grid.cpp: the grid's in-grid editors.
    void WireGridEditors();
    void SelectEditor(QAbstractItemView* grid, TField* field, QWidget*& editor);
    QLineEdit* GridEffortEdit();
    void WireEvents();
    void SetUpFields(TDataSet& ds);
    void AfterOpen();
    void AfterClose();
    void AfterPost();
    void NewRecord();
    void BeforePostAsk();  // before the transaction: the name required
    void BeforePost();
    void CrossRefresh();
    HistOpenInput OpenInput() const;
    QString ProjectName() const;

    QWidget* owner_;
    HistoryList list_;
    std::unique_ptr<TZQuery> q_;
    std::unique_ptr<TDataSource> ds_;
    QPointer<TDBGrid> grid_;
    QPointer<QLineEdit> effort_;
    QPointer<QLabel> sum_;
    GridEditors* editors_ = nullptr;
};

// The history lists of the project page and the global list, made by the project page.
class THistoryLists : public QObject {
public:
    explicit THistoryLists(QWidget* owner);
    void CreateComponents();
    THistoryList* List(HistoryList list) const { return lists_[int(list)]; }
    void SetPictureStrips(const std::function<TBildList*(const QString&)>& strips);

    // Set by the main window: the project and the single device shown (GotoProjekt,
    // GotoEinzelgerat), and the page's popup seam.
    std::function<void(qint64)> GotoProjekt, GotoEinzelgerat;
    std::function<void(QMenu*, const QPoint&)> ShowPopup;

private:
    // history_actions.cpp: popHExp, the extras and go-to buttons, DBEdit54DblClick.
    void CreateActions();
    TDataSet* DataSet(const char* name) const;
    THistoryList* ListOfControl(QObject* control) const;
    void GotoKost(HistoryList from, QObject* sender);
    void GotoPPos(HistoryList from, QObject* sender);
    bool LocatePosition(bool device, qint64 id);
    void GlobalGoto(bool cost, QObject* sender);
    void GotoSingleDevice(QObject* sender);
    void ExpClick(THistoryList* list, QObject* sender);
    QWidget* owner_;
    THistoryList* lists_[4] = {};
};

}  // namespace vorak
