#pragma once
// The uninstall window of the option "-uninstall": asks whether the database and the
// configuration files are to be deleted, shows the list of files, deletes them and closes
// (which ends the program).
#include <QDialog>
#include <functional>

#include "ui/forms/modalresult.h"

class QLabel;
class QPushButton;

namespace vorak {

class TfrmUninstall : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUninstall(QWidget* parent = nullptr);

    void FormCreate();
    void btnYesClick();
    void btnNoClick();
    // Escape: the cancel result.
    void reject() override { done(mrCancel); }

    // Standard output and standard error lines (tests catch them).
    std::function<void(const QString&)> Out;
    std::function<void(const QString&)> Err;

    QLabel* Label1 = nullptr;
    QPushButton* btnYes = nullptr;
    QPushButton* btnNo = nullptr;
};

}  // namespace vorak
