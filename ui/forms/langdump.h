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

// The main window's button images (imges) side by side as one bitmap file.
void SaveButtonStrip(const QString& file);

// The first and second language file and the rows of table translate applied to form.
void RetranslateWindow(QWidget* form, const QString& languageFile, const QString& languageFile2);

}  // namespace vorak
