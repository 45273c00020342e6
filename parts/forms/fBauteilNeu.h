#pragma once
// "Neues Bauteil anlegen": creates in one step what a bill-of-materials line lacks — a
// package, a part of a type and its variant — and recognises what exists already. The
// opener (OpenBauteilNeu) hands in the line's texts and gets the part and variant IDs back.
// The rules are in parts/bauteilneu.h.
#include <QDialog>
#include <functional>
#include <optional>

#include "parts/bauteilneu.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace vorak {

class TZConnection;

class TfrmBauteilNeu : public QDialog {
public:
    explicit TfrmBauteilNeu(QWidget* owner, TZConnection* conn = nullptr);
    ~TfrmBauteilNeu() override;

    QString BauteilBez, VariBez, VariArtikelNr, GehauseBez;
    qint64 BauteilID = 0, VariID = 0, GehauseID = 0, TypID = 0;

    QLabel *lbBauteil, *lbBauteil1, *lbAufgabe, *lbABauteil, *lbAVari, *lbAGeh, *lbArtExist;
    QLineEdit *edBauteilTyp, *edBauteilBez, *edVBez, *edVArtikelNr;
    QToolButton *spBauteilTyp, *spBauteilAusw, *spVGehAusw;
    QComboBox* cboVGehause;
    QRadioButton *rbBauteilNeu, *rbBauteilExist;
    QCheckBox *chkVari, *chkGeh;
    QFrame* shArtExist;
    QPushButton *btnOK, *btnCancel;

    void FormShow();
    void CheckData();
    void btnOKClick();
    void spBauteilAuswClick();
    void spBauteilTypClick();
    void spVGehAuswClick();
    // The path of a type in the parts page's type tree (set by the opener; unset: the ID).
    std::function<QString(qint64)> TypPath;

private:
    void Apply(const BauteilNeuState& s);
    BauteilNeuInput Input() const;
    TZConnection* conn_;
    BauteilNeuState state_;
    bool checking_ = false;
};

// Runs the window modally (exec); tests replace it. Returns the modal result.
std::function<int(TfrmBauteilNeu&)>& BauteilNeuExecSeam();

struct BauteilNeuResult {
    qint64 BauteilID = 0, VariID = 0;
};
// Opens the window for a line's texts; the IDs when it closes with OK and both are positive.
std::optional<BauteilNeuResult> OpenBauteilNeu(QWidget* owner, const QString& bauteilBez, const QString& variBez,
                                               const QString& gehauseBez, const QString& artikelNr,
                                               TZConnection* conn = nullptr);

}  // namespace vorak
