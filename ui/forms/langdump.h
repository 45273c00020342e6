#pragma once
// The widget side of language files: the texts of the registered windows written into the
// dump, and a window translated again from the language files and table translate.
#include <QString>

class QWidget;

namespace vorak {

// Every window of LangDumpWindows() that has a factory, in order, made (or taken) as its
// entry says, shown, its texts added to file, hidden, and freed unless kept. Entries without
// a factory are passed by with a trace note. An error ends the dump and propagates.
void RunLangDump(QWidget* owner, const QString& file);

// A window of the dump made beside an open one of its class: a window that points a
// process-wide reference at itself when made leaves the reference with the open one, so
// freeing the dump's window does not take the open window's reference with it.
template <class Ref, class Make>
QWidget* MadeBesideOpen(Ref& ref, Make make) {
    const auto open = ref;
    QWidget* w = make();
    if (open) ref = open;
    return w;
}

// The windows of this library for the dump: the pickers and the memo editor.
void RegisterUiDumpWindows();

// The main window's button images (imges) side by side as one bitmap file.
void SaveButtonStrip(const QString& file);

// The first and second language file and the rows of table translate applied to form.
void RetranslateWindow(QWidget* form, const QString& languageFile, const QString& languageFile2);

}  // namespace vorak
