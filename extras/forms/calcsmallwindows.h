#pragma once
// The small calculator windows of the calculator page: LM317/LM350 divider, U R I P and the
// antenna calculator. Each exists once (its reference in calcwindows.h), is centred on its
// owner, and is hidden, not freed, by its close button. The rules are in extras/calcsmall.h.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace vorak {

// Registers the three windows' factories with the calculator page's window rule.
void RegisterSmallCalculators();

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
