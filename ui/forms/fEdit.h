#pragma once
// Dialog with one or two labelled text fields (the second pair hidden until a caller
// shows it); the text fields are editable combo boxes that can carry proposals.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace vorak {

class TfrmEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEdit(QWidget* owner = nullptr);

    QLabel* lb1;
    QComboBox* ed1;
    QLabel* lb2;
    QComboBox* ed2;
    QWidget* panBtn;
    QPushButton* btnOK;
    QPushButton* btnAbbruch;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace vorak
