/*
 * Builds a modal login prompt and fills it for a try. The constructor lays out the widgets and
 * wires OK and Cancel to the dialog's result; Prepare sets the texts and is called before each
 * exec, so one dialog can serve several tries. The caller reads edUser and edPassword after OK;
 * their content is not checked here.
 */
#include "ui/forms/fLogin.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorak {

TfrmLogin::TfrmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setModal(true);
    auto* main = new QVBoxLayout(this);
    lbPrompt = new QLabel(this);
    lbPrompt->setObjectName(QStringLiteral("lbPrompt"));
    lbPrompt->setWordWrap(true);
    main->addWidget(lbPrompt);
    lbRefusal = new QLabel(this);
    lbRefusal->setObjectName(QStringLiteral("lbRefusal"));
    lbRefusal->setWordWrap(true);
    lbRefusal->setStyleSheet(QStringLiteral("color: #b00000;"));
    // A hidden widget takes no room in the layout, so the prompt sits directly above the fields
    // until Prepare passes a refusal.
    lbRefusal->hide();
    main->addWidget(lbRefusal);
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(8);
    lbUser = new QLabel(QStringLiteral("Benutzer:"), this);
    lbUser->setObjectName(QStringLiteral("lbUser"));
    edUser = new QLineEdit(this);
    edUser->setObjectName(QStringLiteral("edUser"));
    lbUser->setBuddy(edUser);
    form->addRow(lbUser, edUser);
    lbPassword = new QLabel(QStringLiteral("Passwort:"), this);
    lbPassword->setObjectName(QStringLiteral("lbPassword"));
    edPassword = new QLineEdit(this);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    // Only the display is masked; text() still returns what was typed.
    edPassword->setEchoMode(QLineEdit::Password);
    lbPassword->setBuddy(edPassword);
    form->addRow(lbPassword, edPassword);
    main->addLayout(form);
    btnBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnBox->setObjectName(QStringLiteral("btnBox"));
    main->addWidget(btnBox);
    connect(btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(360);
}

void TfrmLogin::Prepare(const QString& caption, const QString& prompt, const QString& user, const QString& refusal) {
    setWindowTitle(caption);
    lbPrompt->setText(prompt);
    lbRefusal->setText(refusal);
    lbRefusal->setVisible(!refusal.isEmpty());
    edUser->setText(user);
    // Prepare may run again after a refused try, so the earlier password is removed while the user
    // name is set anew.
    edPassword->clear();
    edPassword->setFocus();
}

}  // namespace vorak
