#pragma once
// Language files and the text dump: the windows whose texts the dump writes, in their order
// and with how each is made, and the numbered texts' part of a dump. The windows come from
// many libraries: each library registers its windows' factories (a window that needs a page
// of the main window, with that page); an entry without one is passed by. The widget side
// is ui/forms/langdump.h.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace vorak {

enum class TLangDumpUse {
    Made,            // made (owned by the main window), dumped, freed
    Kept,            // the open one, else a new one; stays open but hidden
    OpenUsed,        // the open one, else a new one; freed afterwards
    OpenFreedFirst,  // an open one is freed first; then made and freed
};

struct TLangDumpWindow {
    QString className;
    TLangDumpUse use = TLangDumpUse::Made;
    bool mp3Only = false;   // only with the MP3 library switched on
    QString dumpName;       // the name it gets before it is shown; empty: its own
    std::function<QWidget*(QWidget* owner)> factory;  // none: not built, skipped
    std::function<QWidget*()> openInstance;            // the open window of the class, if any
    // More texts after the window's own (the configuration dialog's sub-dialogs).
    std::function<void(QWidget* window, const QString& file)> extra;
};

// The dump's windows in dump order.
std::vector<TLangDumpWindow>& LangDumpWindows();
// Gives className its factory (and the open-instance and extra look-ups); false for a name
// the list does not hold.
bool RegisterLangDumpWindow(const QString& className, std::function<QWidget*(QWidget*)> factory,
                            std::function<QWidget*()> openInstance = {},
                            std::function<void(QWidget*, const QString&)> extra = {});

// Windows translated again when a language file is loaded, by object name.
const QStringList& RetranslatedWindowNames();

// "Strings." n := list[n] for every non-empty entry, into fileName (read first when it
// exists, its other keys kept); written as a language file.
void DumpStringsLang(const QStringList& list, const QString& fileName);

// The dump file: "Lang_Save.txt" in tempDir.
QString LangDumpPath(const QString& tempDir);

}  // namespace vorak
