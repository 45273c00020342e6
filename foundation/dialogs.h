#pragma once
// Modal-dialog seam. Logic code asks the user through Dialogs::instance(); the widget
// implementation lives in ui/forms and is installed by the program at start. Tests
// install a scripted implementation. Without one installed, every question is answered
// with its default (message: nothing, yes/no: No, OK/Close: OK, input and pickers: cancelled).
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace vorak {

class LabelDevice;  // labels/labeldevice.h

enum class DialogKind { Information, Warning, Error, Confirmation };
enum class DialogButton { Yes, No, Cancel, Abort, Ignore };

// What the user typed into the login prompt.
struct LoginAnswer {
    QString user;
    QString password;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void message(const QString& caption, const QString& text, DialogKind kind = DialogKind::Information);
    virtual bool yesNo(const QString& caption, const QString& text);
    // One-line input; masked hides the typed characters (passwords). nullopt = cancelled.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value = {},
                                         bool masked = false);
    // Login prompt of a database: user name and masked password; refusal is the server's
    // answer to the previous try (empty on the first). nullopt = cancelled.
    virtual std::optional<LoginAnswer> login(const QString& caption, const QString& prompt, const QString& user,
                                             const QString& refusal);
    // A question with the given buttons; the button chosen. The default answer (and a
    // closed window) is the last button, so callers put the one that changes nothing last.
    virtual DialogButton choose(const QString& caption, const QString& text, DialogKind kind,
                                const QList<DialogButton>& buttons);
    // Information box with the buttons OK and Close; true when Close was chosen.
    virtual bool okClose(const QString& caption, const QString& text);
    // Directory picker starting at start; nullopt = cancelled.
    virtual std::optional<QString> chooseDirectory(const QString& caption, const QString& start);
    // File-open picker: start directory or file, filter as "Text (*.x)|*.x"; nullopt = cancelled.
    virtual std::optional<QString> chooseOpenFile(const QString& caption, const QString& start, const QString& filter);
    // File picker for a file that is added to: an existing one or a new name, without an
    // overwrite question; defaultExt added to a name without one. The base asks
    // chooseOpenFile. nullopt = cancelled.
    virtual std::optional<QString> chooseOpenOrNewFile(const QString& caption, const QString& startFile,
                                                       const QString& filter, const QString& defaultExt);
    // File-save picker starting at startFile, filter as above, defaultExt (".pdf") added to a
    // name without one; an existing file is confirmed first. nullopt = cancelled.
    virtual std::optional<QString> chooseSaveFile(const QString& caption, const QString& startFile,
                                                  const QString& filter, const QString& defaultExt);

    // Print dialog on a label device (printer, copies, paper); false = cancelled. The base
    // runs the installed print dialog runner, without one it answers cancelled.
    virtual bool printDialog(LabelDevice& device);
    using PrintDialogRunner = std::function<bool(LabelDevice&)>;
    static void setPrintDialogRunner(PrintDialogRunner runner);

    static Dialogs& instance();
    static void setInstance(Dialogs* dialogs);  // not owned; nullptr restores the default
};

}  // namespace vorak
