/*
 * Supplies the answers used when no user interface is installed: pickers and inputs come back
 * empty, yes/no as No, and messages vanish. Calls go through instance(), which picks the installed
 * object or the built-in one. The print dialog has a hook of its own, a runner function, so it can
 * be provided without replacing the whole object.
 */
#include "foundation/dialogs.h"

namespace vorak {

namespace {
Dialogs g_defaultDialogs;
Dialogs* g_dialogs = nullptr;
Dialogs::PrintDialogRunner g_printDialog;
}  // namespace

void Dialogs::message(const QString&, const QString&, DialogKind) {}
bool Dialogs::yesNo(const QString&, const QString&) { return false; }
std::optional<QString> Dialogs::input(const QString&, const QString&, const QString&, bool) { return std::nullopt; }
std::optional<LoginAnswer> Dialogs::login(const QString&, const QString&, const QString&, const QString&) {
    return std::nullopt;
}
DialogButton Dialogs::choose(const QString&, const QString&, DialogKind, const QList<DialogButton>& buttons) {
    // {Yes, No} answers No; an empty list has no last entry, so it answers Cancel.
    return buttons.isEmpty() ? DialogButton::Cancel : buttons.last();
}
// False stands for OK, because true reports Close.
bool Dialogs::okClose(const QString&, const QString&) { return false; }
std::optional<QString> Dialogs::chooseDirectory(const QString&, const QString&) { return std::nullopt; }
std::optional<QString> Dialogs::chooseOpenFile(const QString&, const QString&, const QString&) { return std::nullopt; }
std::optional<QString> Dialogs::chooseOpenOrNewFile(const QString& caption, const QString& startFile, const QString& filter,
                                                    const QString&) {
    // A virtual call, so a subclass that overrides only chooseOpenFile serves this picker too; the
    // default extension plays no part on this path.
    return chooseOpenFile(caption, startFile, filter);
}
std::optional<QString> Dialogs::chooseSaveFile(const QString&, const QString&, const QString&, const QString&) {
    return std::nullopt;
}

// Calling an empty std::function would throw, hence the test.
bool Dialogs::printDialog(LabelDevice& device) { return g_printDialog ? g_printDialog(device) : false; }
void Dialogs::setPrintDialogRunner(PrintDialogRunner runner) { g_printDialog = std::move(runner); }

Dialogs& Dialogs::instance() { return g_dialogs ? *g_dialogs : g_defaultDialogs; }
void Dialogs::setInstance(Dialogs* dialogs) { g_dialogs = dialogs; }

}  // namespace vorak
