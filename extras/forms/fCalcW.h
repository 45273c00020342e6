#pragma once
// "Werte Auswahl": the part variants whose technical-data value of one name lies between an
// optional minimum and maximum, optionally of some packages only, sorted by that value; and the
// list of their distinct positive values, which the voltage divider uses in place of the E12
// series while this window exists. One window, kept hidden after closing until shutdown.
#include <QDialog>
#include <vector>

#include "extras/valuefinder.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace vorak {

class TDBGrid;
class TDataSource;
class TZReadOnlyQuery;

// Registers the window's factory with the calculator page's window rule.
void RegisterValueFinder();

class TfrmClacW : public QDialog {
public:
    explicit TfrmClacW(QWidget* owner);
    ~TfrmClacW() override;
    void cboTecDataChange();
    void grdWBautDblClick();
    void panTypCaseResize();
    // The distinct positive values, ascending, of the last rebuild.
    const std::vector<TValues>& Values() const { return values_; }

    QLabel* lbTecData;
    QComboBox* cboTecData;
    QLineEdit *edMin, *edMax;
    QWidget* panTypCase;
    QGroupBox* chkTypCase;
    std::vector<QCheckBox*> typCaseItems;  // text: package, property "Gehause_ID"
    TZReadOnlyQuery* qVari;
    TDataSource* dsVari;
    TDBGrid* grdWBaut;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void FormShow();
    void SetUpFields(const QString& name);
    void FillPackages(const FinderSql& sql, const QString& name);
    std::vector<TValues> values_;
    QString lastName_ = QStringLiteral("'");
    bool rebuilding_ = false;
};

// The finder's window when it exists (the divider's picker mode), else nullptr.
TfrmClacW* ValueFinder();

}  // namespace vorak
