// The main window's language files: loading one, the text dump for translators, the
// translation editor, and run-time caption editing of every window.
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "app/forms/fMain.h"
#include "app/forms/mainwiring_layout.h"
#include "config/forms/dumpwindows.h"
#include "database/connection.h"
#include "exchange/forms/dumpwindows.h"
#include "extras/forms/dumpwindows.h"
#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/startvalues.h"
#include "foundation/uErrMessages.h"
#include "labels/forms/dumpwindows.h"
#include "media/forms/dumpwindows.h"
#include "orders/forms/dumpwindows.h"
#include "parts/forms/dumpwindows.h"
#include "projects/data/forms/dumpwindows.h"
#include "projects/pages/forms/dumpwindows.h"
#include "techdata/forms/dumpwindows.h"
#include "techdata/tecdataframe.h"
#include "database/dbtypes.h"
#include "ui/forms/captionedit.h"
#include "ui/forms/fTranslate.h"
#include "ui/forms/langdump.h"
#include "ui/forms/translateform.h"
#include "ui/langfiles.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// The dump's windows, each library's made as the program makes them (the windows that
// need a page of the main window register with their page).
void RegisterDumpWindows() {
    RegisterUiDumpWindows();
    RegisterMediaDumpWindows();
    RegisterTechdataDumpWindows();
    RegisterLabelsDumpWindows();
    RegisterPartsDumpWindows();
    RegisterOrdersDumpWindows();
    RegisterProjectsDataDumpWindows();
    RegisterProjectsPagesDumpWindows();
    RegisterExchangeDumpWindows();
    RegisterExtrasDumpWindows();
    RegisterConfigDumpWindows();
}

}  // namespace

// Prepares the dump windows and the caption editor first, then puts the three language handlers
// into this window's registry. CallHandler reaches them by these strings, so renaming a method
// leaves the buttons working, while a changed string breaks the link.
void TfrmMain::InstallLanguageHandlers() {
    RegisterDumpWindows();
    CaptionEditor = InstallCaptionEditor(this);
    CaptionEditor->AfterEdit = [this] { FormNeuberechnung(this); };
    RegisterHandler(this, QStringLiteral("btnLangLoadClick"), [this](QObject* s) { btnLangLoadClick(s); });
    RegisterHandler(this, QStringLiteral("btnLangSaveClick"), [this](QObject* s) { btnLangSaveClick(s); });
    RegisterHandler(this, QStringLiteral("btnLangTranslateClick"), [this](QObject* s) { btnLangTranslateClick(s); });
}

// With a sender the user picks a file; without one, as from the translation editor's
// OnSetLanguage, the dialog is skipped and LanguageFileName is applied again. The string list
// comes first, then this window, the other windows and the technical-data frames.
void TfrmMain::btnLangLoadClick(QObject* sender) {
    TraceScope trace(QStringLiteral("TfrmMain.btnLangLoadClick"));
    if (sender) {
        // a path holds "/", so its name part is what must be a valid file name
        const QString start = IsValidFileName(QFileInfo(LanguageFileName).fileName()) ? LanguageFileName : TempDir;
        const std::optional<QString> file =
            Dialogs::instance().chooseOpenFile(QStringLiteral("Open Language File"), start, QStringLiteral("Text-Files|*.txt"));
        // Cancel and an empty path both leave before anything is assigned, so the current file
        // name and the shown texts stay as they were.
        if (!file || file->isEmpty()) return;
        LanguageFileName = *file;
        Config.languageFile = *file;
    }
    // without a sender the current file stays and is applied again
    const QString file = LanguageFileName;
    ApplyLangFile(slLanguage(), file);
    RetranslateWindow(this, file, LanguageFileName2);
    for (const QString& name : RetranslatedWindowNames())
        for (QWidget* w : findChildren<QWidget*>(name)) RetranslateWindow(w, file, LanguageFileName2);
    // The vector holds plain QWidget pointers; the cast picks out the frames that can read their
    // texts again and skips others.
    for (QWidget* w : TecDataFrames)
        if (auto* f = dynamic_cast<TTecDataShowFrame*>(w)) f->ReadLanguageDB();
}

// The string list, this window's texts and the registered dump windows are written in this order
// to one path, which is then logged. The button strip goes to a bitmap of its own in TempDir.
void TfrmMain::btnLangSaveClick(QObject*) {
    TraceScope trace(QStringLiteral("TfrmMain.btnLangSaveClick"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt stacks override cursors, so the one set above needs exactly one restore. Leaving it to
    // the destructor covers a step that throws, which would otherwise leave the wait cursor on.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    SaveButtonStrip(QDir(TempDir).filePath(QStringLiteral("Vorak_btn.bmp")));
    const QString path = LangDumpPath(TempDir);
    DumpStringsLang(slLanguage(), path);
    SaveFormLanguage(this, path);
    RunLangDump(this, path);
    LogMsg(QStringLiteral("Current Language saved into \"") + path + QLatin1Char('"'), 0, 0);
}

// One editor serves repeated clicks. frmTranslate is a QPointer and turns null when the editor is
// destroyed, so the next click then makes a new one instead of using a dangling pointer.
void TfrmMain::btnLangTranslateClick(QObject*) {
    TraceScope trace(QStringLiteral("TfrmMain.btnLangTranslateClick"));
    if (!frmTranslate) {
        frmTranslate = new TfrmTranslate(this);
        // The null sender is what makes the load handler reuse the current file without asking.
        frmTranslate->OnSetLanguage = [this] { btnLangLoadClick(nullptr); };
    }
    if (frmTranslate->isVisible()) {
        // show() does nothing for a window that is already visible, perhaps behind others, so it
        // is brought to the front instead.
        frmTranslate->raise();
        frmTranslate->activateWindow();
    } else {
        frmTranslate->show();
    }
}

}  // namespace vorak
