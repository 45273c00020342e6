#pragma once
// The search page: the search over parts and variants, the service history and the
// knowledge base, with technical-data criteria rows and the sum of stock values.
// Sheet: tabSuche of pgMain.
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "parts/suchsql.h"
#include "ui/forms/mainpage.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vorak {

class TDataSet;
class TDataSource;
class TDBGrid;
class TField;
class TfrmSuchTecDataInline;
class TZQuery;
class TZReadOnlyQuery;

class TPageSuche : public TMainPage {
public:
    TPageSuche(QWidget* owner, TTabSheet* tab);
    ~TPageSuche() override;
    void CreateComponents() override;

    // The main window's search timer (bit 1 runs edSuchChange 800 ms after the last request).
    std::function<void(int bits)> StartSuchTimer;

    void edSuchChange(QObject* sender);
    void edSuchBauteil(const QString& text, bool barcodeOnly);
    void edSuchHistorie(const QString& text);
    void edSuchWissen(const QString& text);
    void dsSuchDataChange();
    void spSTecDataClick();
    void FreeTecData(QObject* sender, int index);
    void grdSucheDblClick();
    void qSuchAfterOpen();
    void qSuchAfterClose();
    void popSuchSQLPopup();
    void mnCopySQLClick();

    // The scan selection the next parts search applies once.
    TSuchScan Scan;
    const std::vector<TfrmSuchTecDataInline*>& TecDataRows() const { return rows_; }

private:
    void Build();
    void Register();
    TDataSet* ChosenQuery() const;
    void OpenPartHit();
    void OpenRecordHit(TDataSet& hits, const char* dataSet, const char* sheet, bool unfilter);
    TZQuery* SqlMenuQuery() const;
    bool eventFilter(QObject* o, QEvent* e) override;

    std::unique_ptr<TZReadOnlyQuery> qSuch_, qSuchH_, qSuchW_;
    std::unique_ptr<TDataSource> dsSuch_;
    QLineEdit* edSuch_ = nullptr;
    QRadioButton *rbBaut_ = nullptr, *rbHist_ = nullptr, *rbWissen_ = nullptr;
    QCheckBox* chkLief_ = nullptr;
    QAbstractButton* spSTecData_ = nullptr;
    QAbstractButton* spSPrint_ = nullptr;
    QWidget* panSTecData_ = nullptr;
    QWidget* panSuchSum_ = nullptr;
    QLabel* lbSuchSumme_ = nullptr;
    QWidget* panTecDataR_ = nullptr;
    TDBGrid* grdSuche_ = nullptr;
    std::vector<TfrmSuchTecDataInline*> rows_;  // lstSuchTecData
};

}  // namespace vorak
