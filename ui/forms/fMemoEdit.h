#pragma once
// Large text editor for memo fields, with optional text snippets. Remembers its bounds in
// the table file under "frmMemoEdit.Left/Top/Width/Height".
#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace vorak {

class TfrmMemoEdit : public QDialog {
    Q_OBJECT
public:
    // tableFile: the layout file (setting TableFile); empty = bounds are not kept.
    explicit TfrmMemoEdit(QWidget* owner = nullptr, const QString& tableFile = {});
    ~TfrmMemoEdit() override;

    QPlainTextEdit* memo;
    QWidget* panAuswahl;
    QLabel* lbAuswahl;
    QComboBox* cboAuswahl;
    QToolButton* spAdd;
    QPushButton* btnOK;
    QPushButton* btnAbbruch;

    bool MemoHasLine(const QString& line) const;
    void cboAuswahlChange();
    void spAddClick();

private:
    QString tableFile_;
};

// The open memo editor (nullptr when none).
extern TfrmMemoEdit* frmMemoEdit;

}  // namespace vorak
