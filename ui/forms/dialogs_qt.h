#pragma once
// The widget implementation of the modal-dialog seam: message boxes, one-line input and the
// file and directory pickers, with the main window as parent.
#include <QPointer>
#include <QWidget>

#include "foundation/dialogs.h"

namespace vorak {

// The window dialogs take as parent (the main window once it exists).
void SetMainForm(QWidget* mainForm);
QWidget* GetMainFormHandle();

class QtDialogs : public Dialogs {
public:
    void message(const QString& caption, const QString& text, DialogKind kind = DialogKind::Information) override;
    bool yesNo(const QString& caption, const QString& text) override;
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value = {},
                                 bool masked = false) override;
    std::optional<LoginAnswer> login(const QString& caption, const QString& prompt, const QString& user,
                                     const QString& refusal) override;
    DialogButton choose(const QString& caption, const QString& text, DialogKind kind,
                        const QList<DialogButton>& buttons) override;
    bool okClose(const QString& caption, const QString& text) override;
    std::optional<QString> chooseDirectory(const QString& caption, const QString& start) override;
    std::optional<QString> chooseOpenFile(const QString& caption, const QString& start, const QString& filter) override;
    std::optional<QString> chooseOpenOrNewFile(const QString& caption, const QString& startFile, const QString& filter,
                                               const QString& defaultExt) override;
    std::optional<QString> chooseSaveFile(const QString& caption, const QString& startFile, const QString& filter,
                                          const QString& defaultExt) override;
};

}  // namespace vorak
