#include "ui/forms/langdump.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "database/connection.h"
#include "database/dbtypes.h"
#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "ui/colors.h"
#include "ui/forms/translateform.h"
#include "ui/langfiles.h"

namespace vorak {

void RunLangDump(QWidget* owner, const QString& file) {
    for (const TLangDumpWindow& e : LangDumpWindows()) {
        if (e.mp3Only && !MP3Enabled) continue;
        if (!e.factory) {
            if (LogLevel >= 1) WriteLog(QStringLiteral("F: Language dump: no window ") + e.className, 0, clLogTrace);
            continue;
        }
        TraceScope trace(QStringLiteral("btnLangSaveClick ") + e.className);
        QWidget* open = e.openInstance ? e.openInstance() : nullptr;
        QWidget* w = nullptr;
        bool free = true;
        switch (e.use) {
            case TLangDumpUse::Made: w = e.factory(owner); break;
            case TLangDumpUse::Kept:
                w = open ? open : e.factory(owner);
                free = false;
                break;
            case TLangDumpUse::OpenUsed: w = open ? open : e.factory(owner); break;
            case TLangDumpUse::OpenFreedFirst:
                delete open;
                w = e.factory(owner);
                break;
        }
        if (!w) continue;
        if (!e.dumpName.isEmpty()) w->setObjectName(e.dumpName);
        w->show();
        SaveFormLanguage(w, file);
        if (e.extra) e.extra(w, file);
        w->hide();
        if (free) delete w;
    }
}

void SaveButtonStrip(const QString& file) {
    const TImageList& list = MainImageList();
    QImage strip(std::max(1, list.width() * list.count()), std::max(1, list.height()), QImage::Format_RGB32);
    strip.fill(Qt::white);
    {
        QPainter p(&strip);
        for (int i = 0; i < list.count(); ++i) p.drawImage(i * list.width(), 0, list.image(i));
    }
    strip.save(file, "BMP");
}

void RetranslateWindow(QWidget* form, const QString& languageFile, const QString& languageFile2) {
    if (!form) return;
    TranslateFormFile(form, languageFile);
    TranslateFormFile(form, languageFile2);
    if (DB().Connected()) TranslateFormDB(form, DB().Handle(), DataBaseTypeIndex);
}

}  // namespace vorak
