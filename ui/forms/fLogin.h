#pragma once
// The login prompt of a database without a stored password: user name, masked password and,
// after a refused try, the server's answer above them.
//
//   TfrmLogin dlg(parent);
//   dlg.Prepare(caption, prompt, user, refusal);
//   if (dlg.exec() == QDialog::Accepted) use(dlg.edUser->text(), dlg.edPassword->text());
#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace vorak {

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);

    // Caption and prompt of the window, the user name proposed and the refusal of the last
    // try (hidden when empty). The password field starts empty and has the focus.
    void Prepare(const QString& caption, const QString& prompt, const QString& user, const QString& refusal);

    QLabel* lbPrompt;
    QLabel* lbRefusal;
    QLabel* lbUser;
    QLineEdit* edUser;
    QLabel* lbPassword;
    QLineEdit* edPassword;
    QDialogButtonBox* btnBox;
};

}  // namespace vorak
