#pragma once
// The main window as lower libraries see it: logging into its log list, the read-only
// mode, refusing edits, and finding its components by name. The main window registers
// itself at creation; without one, every call is a no-op with a neutral answer.
#include <QObject>
#include <QString>

namespace vorak {

enum class EditKind { New, Copy, Delete };

class TMainHost {
public:
    virtual ~TMainHost() = default;
    // kind: 0 log list and day file, 1 log list only, 2 day file only; colour as TColor.
    virtual void LogMsg(const QString& text, int kind = 0, int colour = 0) = 0;
    virtual bool ReadOnlyMode() const = 0;
    // True when the edit must not happen (read-only mode, or Delete at ISO level 1).
    virtual bool RefuseEdit(EditKind kind) const = 0;
    virtual QObject* FindMainComponent(const QString& name) const = 0;
    // Status bar panel 1 text with a background colour (TColor, 0 = default).
    virtual void SetStatusText(const QString& text, int colour = 0) = 0;

    static TMainHost* instance();
    static void setInstance(TMainHost* host);  // not owned
};

// TopDialog: the dialog open above the main window, or nullptr (cleared when it is destroyed).
QObject* TopDialog();
void SetTopDialog(QObject* dialog);

}  // namespace vorak
