/*
 * Turns each question of the dialog interface into a blocking Qt dialog and its outcome back into
 * a plain value. The window returned by parentWindow becomes the parent, so a box lies over
 * whatever is modal at that moment. Cancelling comes back as an empty optional in the input, login
 * and file calls, which lets callers tell it from an empty answer. The file pickers first
 * translate the pipe-separated filter into Qt's notation.
 */
#include "ui/forms/dialogs_qt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "ui/forms/fLogin.h"

namespace vorak {

namespace {
// A QPointer turns null by itself when the main window is destroyed, so a dialog opened late in
// shutdown falls back to the active window instead of using a dangling parent.
QPointer<QWidget> g_mainForm;

QWidget* parentWindow() {
    // A modal dialog comes first: a box parented to the main window underneath could open behind
    // the dialog that asked for it.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (g_mainForm) return g_mainForm;
    return QApplication::activeWindow();
}

// "Text (*.x)|*.x|All|*" as Qt's "Text (*.x);;All (*)".
QString qtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Takes description and pattern in pairs; an odd last part is dropped, and an empty filter
    // gives an empty string. "Text (*.x;*.y)|*.x;*.y" becomes "Text (*.x *.y)", because Qt
    // separates patterns with spaces.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Qt takes the patterns from the parentheses: the description's own give way to the pattern
        QString text = parts.at(i);
        const qsizetype paren = text.indexOf(QLatin1Char('('));
        if (paren >= 0) text = text.left(paren).trimmed();
        QString pattern = parts.at(i + 1);
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << text + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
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
    // Enter answers No, and since only an explicit Yes returns true, closing the box counts as No
    // as well.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::input(const QString& caption, const QString& prompt, const QString& value,
                                        bool masked) {
    bool ok = false;
    const QString r = QInputDialog::getText(parentWindow(), caption, prompt,
                                            masked ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    // ok separates Cancel from an empty text confirmed with OK, which is returned as an empty
    // string.
    if (!ok) return std::nullopt;
    return r;
}

std::optional<LoginAnswer> QtDialogs::login(const QString& caption, const QString& prompt, const QString& user,
                                            const QString& refusal) {
    TfrmLogin dlg(parentWindow());
    dlg.Prepare(caption, prompt, user, refusal);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return LoginAnswer{dlg.edUser->text(), dlg.edPassword->text()};
}

DialogButton QtDialogs::choose(const QString& caption, const QString& text, DialogKind kind,
                               const QList<DialogButton>& buttons) {
    const QMessageBox::Icon icon = kind == DialogKind::Warning   ? QMessageBox::Warning
                                   : kind == DialogKind::Error   ? QMessageBox::Critical
                                   : kind == DialogKind::Confirmation ? QMessageBox::Question
                                                                      : QMessageBox::Information;
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parentWindow());
    auto standard = [](DialogButton b) {
        switch (b) {
            case DialogButton::Yes: return QMessageBox::Yes;
            case DialogButton::No: return QMessageBox::No;
            case DialogButton::Abort: return QMessageBox::Abort;
            case DialogButton::Ignore: return QMessageBox::Ignore;
            case DialogButton::Cancel: break;
        }
        return QMessageBox::Cancel;
    };
    for (DialogButton b : buttons) box.addButton(standard(b));
    // The last button of the list answers both Enter and Escape, so callers put the harmless
    // choice last: with Yes, No, Cancel both keys give Cancel.
    if (!buttons.isEmpty()) {
        box.setDefaultButton(standard(buttons.last()));
        box.setEscapeButton(box.button(standard(buttons.last())));
    }
    const int r = box.exec();
    for (DialogButton b : buttons)
        if (r == standard(b)) return b;
    // With an empty list Qt supplies an OK button of its own, which matches no entry, and the
    // answer is Cancel.
    return buttons.isEmpty() ? DialogButton::Cancel : buttons.last();
}

bool QtDialogs::okClose(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok | QMessageBox::Close, parentWindow());
    // True means Close, not OK; Escape also counts as Close, the only button with the reject role.
    return box.exec() == QMessageBox::Close;
}

std::optional<QString> QtDialogs::chooseDirectory(const QString& caption, const QString& start) {
    const QString dir = QFileDialog::getExistingDirectory(parentWindow(), caption, start);
    // An empty path is how Qt reports a cancelled picker.
    if (dir.isEmpty()) return std::nullopt;
    return dir;
}

std::optional<QString> QtDialogs::chooseOpenFile(const QString& caption, const QString& start, const QString& filter) {
    const QString file = QFileDialog::getOpenFileName(parentWindow(), caption, start, qtFilter(filter));
    if (file.isEmpty()) return std::nullopt;
    return file;
}

std::optional<QString> QtDialogs::chooseOpenOrNewFile(const QString& caption, const QString& startFile, const QString& filter,
                                                      const QString& defaultExt) {
    QFileDialog dlg(parentWindow(), caption, startFile, qtFilter(filter));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile lets the user type a name that does not exist yet, while the accept mode keeps the
    // look of an open dialog.
    dlg.setFileMode(QFileDialog::AnyFile);
    // ".txt" and "txt" both give "txt", which Qt appends to a name typed without an extension.
    dlg.setDefaultSuffix(QString(defaultExt).remove(0, defaultExt.startsWith(QLatin1Char('.')) ? 1 : 0));
    dlg.selectFile(startFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::chooseSaveFile(const QString& caption, const QString& startFile, const QString& filter,
                                                 const QString& defaultExt) {
    QFileDialog dlg(parentWindow(), caption, startFile, qtFilter(filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QString(defaultExt).remove(0, defaultExt.startsWith(QLatin1Char('.')) ? 1 : 0));
    dlg.selectFile(startFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().constFirst();
}

}  // namespace vorak
