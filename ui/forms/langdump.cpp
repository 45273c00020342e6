/*
 * Goes through the registered dump windows, shows each one it gets so that its texts can be
 * written to the language file, then hides it and frees or keeps it by the rule of its entry. The
 * process-wide TableFile is blanked while an extra step runs or a window made for the dump is
 * destroyed. Windows have to be registered before the dump starts, as it walks the list as it
 * stands. Two smaller jobs sit beside it: painting the button images into one bitmap and
 * translating a window again.
 */
#include "ui/forms/langdump.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "database/connection.h"
#include "database/dbtypes.h"
#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "ui/colors.h"
#include "ui/forms/fAuswahl.h"
#include "ui/forms/fMemoEdit.h"
#include "ui/forms/fTypAuswahl.h"
#include "ui/forms/translateform.h"
#include "ui/langfiles.h"

namespace vorak {

namespace {

// A window the dump made for its texts only leaves the table file as it was when it is freed:
// its layout was read from there and has not changed.
class TableFileHeld {
public:
    // The global is emptied for the lifetime of this object and put back by the destructor, also
    // when an exception leaves the block. Copying is off because a second object would restore the
    // name a second time.
    TableFileHeld() : file_(std::exchange(TableFile, QString())) {}
    ~TableFileHeld() { TableFile = file_; }
    TableFileHeld(const TableFileHeld&) = delete;
    TableFileHeld& operator=(const TableFileHeld&) = delete;

private:
    QString file_;
};

}  // namespace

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
        // Made ignores an open instance, Kept and OpenUsed take it if there is one, and
        // OpenFreedFirst deletes it before the factory runs. Kept alone clears free, so its window
        // outlives the dump.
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
        // The name is set before SaveFormLanguage, so the texts are written while the window
        // carries its dump name.
        if (!e.dumpName.isEmpty()) w->setObjectName(e.dumpName);
        w->show();
        SaveFormLanguage(w, file);
        if (e.extra) {
            TableFileHeld held;
            e.extra(w, file);
        }
        w->hide();
        if (free && w == open) {
            delete w;  // the user's window: its layout is kept as on any close
        } else if (free) {
            TableFileHeld held;
            delete w;
        }
    }
}

void RegisterUiDumpWindows() {
    RegisterLangDumpWindow(QStringLiteral("TfrmTypAuswahl"), [](QWidget* o) { return new TfrmTypAuswahl(o); });
    RegisterLangDumpWindow(QStringLiteral("TfrmAuswahl"), [](QWidget* o) { return new TfrmAuswahl(o, &DB()); });
    RegisterLangDumpWindow(QStringLiteral("TfrmMemoEdit"), [](QWidget* o) { return new TfrmMemoEdit(o); });
}

void SaveButtonStrip(const QString& file) {
    const TImageList& list = MainImageList();
    // A size of at least 1 by 1 keeps the image valid for the painter when the list is empty.
    // Three images of 16 by 16 give a strip of 48 by 16, drawn at x = 0, 16 and 32.
    QImage strip(std::max(1, list.width() * list.count()), std::max(1, list.height()), QImage::Format_RGB32);
    strip.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&strip);
        for (int i = 0; i < list.count(); ++i) p.drawImage(i * list.width(), 0, list.image(i));
    }
    strip.save(file, "BMP");
}

void RetranslateWindow(QWidget* form, const QString& languageFile, const QString& languageFile2) {
    if (!form) return;
    TranslateFormFile(form, languageFile);
    TranslateFormFile(form, languageFile2);
    // The table rows come last, after both files, and are left out without a connection.
    if (DB().Connected()) TranslateFormDB(form, DB().Handle(), DataBaseTypeIndex);
}

}  // namespace vorak
