#pragma once
// The small calculator windows of the calculator page: LM317/LM350 divider, U R I P and the
// antenna calculator. Each exists once (its reference in calcwindows.h), is centred on its
// owner, and is hidden, not freed, by its close button. The rules are in extras/calcsmall.h.
#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace vorak {

class TFixOrder;

// Registers the windows' factories (divider, LM317, U R I P, antenna) with the calculator page's window rule.
void RegisterSmallCalculators();

// The voltage divider: the E12 table of R2 candidates and the cross-check of one divider.
class TfrmCalcR : public QDialog {
public:
    explicit TfrmCalcR(QWidget* owner);
    ~TfrmCalcR() override;
    void edUChange();
    // Called by the value-range finder after it rebuilt its value list: the table's rows become
    // the finder's values (only while both windows exist).
    void UpdateWerte();
    void edTestChange(QLineEdit* sender);
    void chkFixChange(QCheckBox* sender);
    QLineEdit *edUGes, *edUFB, *edUGes1, *edUFB1, *edR1, *edR2;
    QCheckBox *chkFixUGes1, *chkFixUFB1, *chkFixR1, *chkFixR2;
    QLabel* lbStrom;
    QTableWidget* grdCalc;

private:
    std::unique_ptr<TFixOrder> fixOrder_;
    bool busy_ = false;
};

class TfrmCalcLM317 : public QDialog {
public:
    explicit TfrmCalcLM317(QWidget* owner);
    ~TfrmCalcLM317() override;
    void edRChange();
    void edVOutChange();
    QLineEdit *edVOut, *edR1, *edR2;
};

class TfrmCalcURIP : public QDialog {
public:
    explicit TfrmCalcURIP(QWidget* owner);
    ~TfrmCalcURIP() override;
    void edChange();
    QLineEdit *edU, *edR, *edI, *edP;
    QLabel *lbCalcU, *lbCalcR, *lbCalcI, *lbCalcP;
};

class TfrmCalcLambda : public QDialog {
public:
    explicit TfrmCalcLambda(QWidget* owner);
    ~TfrmCalcLambda() override;
    void edFreqChange();
    void edLambdaChange();
    void cboEinheitChange();
    QLineEdit *edFreq, *edLambda, *edLambda2, *edLambda4, *edLambda8, *edLambda16;
    QComboBox *cboEinheitF, *cboEinheitL;

private:
    bool lambdaLast_ = false;
};

}  // namespace vorak
