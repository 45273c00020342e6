#include "ui/forms/dialogs_qt.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace vorak {

namespace {
QPointer<QWidget> g_mainForm;

QWidget* parentWindow() {
    if (g_mainForm) return g_mainForm;
    return QApplication::activeWindow();
}
}  // namespace

void SetMainForm(QWidget* mainForm) { g_mainForm = mainForm; }
QWidget* GetMainFormHandle() { return g_mainForm; }

void QtDialogs::message(const QString& caption, const QString& text, DialogKind kind) {
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case DialogKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case DialogKind::Error:
        icon = QMessageBox::Critical;
        break;
    case DialogKind::Confirmation:
        icon = QMessageBox::Question;
        break;
    case DialogKind::Information:
        break;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parentWindow());
    box.exec();
}

bool QtDialogs::yesNo(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parentWindow());
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::input(const QString& caption, const QString& prompt, const QString& value,
                                        bool masked) {
    bool ok = false;
    const QString r = QInputDialog::getText(parentWindow(), caption, prompt,
                                            masked ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    if (!ok) return std::nullopt;
    return r;
}

}  // namespace vorak
