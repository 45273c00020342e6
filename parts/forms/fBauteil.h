#pragma once
// TfrmBauteil, the read-only list window ("Inventarliste"): one grid over one of four
// prepared lists (inventory, stock movements, document versions, barcode test), a print
// button that writes the list as an HTML page into the temporary directory and opens it,
// and a close button. The caller picks the list by setting d's dataset (SetList), may
// replace its statement, sets caption, help context and LocateBauteilID, runs the window
// through BauteilListExecSeam and reads the current row when it returns with 1.
#include <QDialog>
#include <QString>
#include <functional>

#include "parts/bauteillists.h"

class QPushButton;
class QWidget;

namespace vorak {

class TDataSource;
class TDBGrid;
class TSpeedButton;
class TZConnection;
class TZReadOnlyQuery;
class TDataSet;

// What the window gets from the main window (set by its wiring); unset: the number shown.
struct TListWindowHooks {
    std::function<QString(const QVariant&)> DokuStatusText;  // qDokuStatusGetText
};
TListWindowHooks& ListWindowHooks();

class TfrmBauteil : public QDialog {
public:
    explicit TfrmBauteil(QWidget* owner, TZConnection* conn = nullptr);
    ~TfrmBauteil() override;

    TDBGrid* grd;
    QWidget *Panel1, *Panel2;
    TSpeedButton* spPrint;
    QPushButton* btnClose;
    TDataSource* d;
    TZReadOnlyQuery *qry, *qryLBew, *qryDoku, *qryBarc;
    int LocateBauteilID = 0;

    // The query of a list and the one d shows.
    TZReadOnlyQuery* Query(ListQuery list) const;
    void SetList(ListQuery list);
    TDataSet* List() const;

    void FormShow();
    void qryAfterOpen();
    void grdDblClick();
    void spPrintClick();
    // Esc and the window's close: modal result 2.
    void reject() override;

private:
    void PrepareQuery(TZReadOnlyQuery* q, ListQuery list);
    void BindFields(TDataSet& ds, ListQuery list);
    QString GehauseText(const QVariant& id);
    QString KisteText(const QVariant& id);
    TZConnection* conn_;
    ListQuery list_ = ListQuery::Inventory;
    QList<QPair<QString, int>> gehause_, kiste_;
    bool namesRead_ = false;
};

// Runs the window modally (exec); tests replace it. Returns the modal result.
std::function<int(TfrmBauteil&)>& BauteilListExecSeam();
// Shows the window modally as the list's opener: FormShow, then the seam.
int ShowBauteilList(TfrmBauteil& w);

}  // namespace vorak
