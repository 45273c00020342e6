// The widget dialogs answer through real message boxes and input dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "ui/forms/dialogs_qt.h"

using namespace vorak;

namespace {
// Runs fn on the modal dialog once it is shown.
void whenModal(std::function<void(QWidget*)> fn) {
    // A modal dialog blocks its caller in a nested event loop, so whenModal must be called before
    // the dialog opens. The timer then looks for the dialog every 10 ms from inside that loop.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // Stopping first keeps fn to one run even if it processes events. deleteLater leaves
            // the timer and this lambda alive until fn has returned.
            timer->stop();
            timer->deleteLater();
            fn(w);
        }
    });
    timer->start();
}
}  // namespace

TEST(QtDialogs, YesNoAndMessageUseMainWindowAsParent) {
    QMainWindow main;
    SetMainForm(&main);
    QtDialogs d;
    struct Case {
        QMessageBox::StandardButton press;
        bool expected;
    };
    // Both answers come from clicking the real button, and the parent is noted while the box is
    // still open.
    for (const Case c : {Case{QMessageBox::Yes, true}, Case{QMessageBox::No, false}}) {
        QWidget* parent = nullptr;
        whenModal([&](QWidget* w) {
            parent = w->parentWidget();
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            box->button(c.press)->click();
        });
        EXPECT_EQ(d.yesNo("Frage", "Weiter?"), c.expected);
        EXPECT_EQ(parent, &main);
    }
    QString shown;
    whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    d.message("Hinweis", "Fertig", DialogKind::Warning);
    EXPECT_EQ(shown, "Fertig");
    // The main form is a global pointer, so it is cleared before the local window goes out of
    // scope.
    SetMainForm(nullptr);
}

TEST(QtDialogs, InputReturnsTextMasksAndCancels) {
    QtDialogs d;
    QLineEdit::EchoMode mode = QLineEdit::Normal;
    whenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        mode = dlg->textEchoMode();
        dlg->setTextValue("s3cret");
        dlg->accept();
    });
    // The last argument asks for masked input, which is read back as the Password echo mode.
    EXPECT_EQ(d.input("Anmeldung", "Passwort:", "", true), std::optional<QString>("s3cret"));
    EXPECT_EQ(mode, QLineEdit::Password);
    // Cancelling gives nullopt rather than an empty text or the preset "alt".
    whenModal([&](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(d.input("Name", "Name:", "alt"), std::nullopt);
}
