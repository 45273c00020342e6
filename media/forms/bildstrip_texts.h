#pragma once
// The log and the numbered texts as the picture strip's files use them.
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

}  // namespace vorak
