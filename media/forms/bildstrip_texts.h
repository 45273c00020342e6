#pragma once
// The log, the numbered texts and the guarded handlers as the picture strip's files use them.
#include <QString>
#include <exception>

#include "foundation/uErrMessages.h"
#include "ui/mainhost.h"
#include "ui/uitexts.h"

namespace vorak {

// Into the main window's log list when there is one, else the day file.
inline void StripLog(const QString& line) {
    if (TMainHost* h = TMainHost::instance())
        h->LogMsg(line);
    else
        WriteLog(line);
}

// The numbered text, or fallback before the main window filled the list.
inline QString StripLangText(int index, const char* fallback) {
    try {
        if (slLanguage().size() > index) return GetLangText(index);
    } catch (const std::exception&) {
    }
    return QString::fromUtf8(fallback);
}

// Runs fn, logging an error instead of letting it leave an event handler.
template <class F>
void StripGuarded(const QString& where, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        StripLog(QStringLiteral("E: ") + where + QLatin1String(": ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace vorak
