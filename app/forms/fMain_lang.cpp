// The main window's language files: loading one, the text dump for translators, the
// translation editor, and run-time caption editing of every window.
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "config/forms/fKonfig.h"
#include "app/forms/fMain.h"
#include "app/forms/mainwiring_layout.h"
#include "database/connection.h"
#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/startvalues.h"
#include "foundation/uErrMessages.h"
#include "extras/forms/fTermCustom.h"
#include "extras/forms/fTermParam.h"
#include "orders/forms/fBestellMin.h"
#include "techdata/forms/fSuchTecDataInline.h"
#include "techdata/forms/fTecDataShowInline.h"
#include "techdata/tecdataframe.h"
#include "database/dbtypes.h"
#include "ui/forms/captionedit.h"
#include "ui/forms/fAuswahl.h"
#include "parts/forms/fKisteTauschDlg.h"
#include "parts/forms/fKisteTauschFach.h"
#include "ui/forms/fMemoEdit.h"
#include "ui/forms/fTranslate.h"
#include "ui/forms/fTypAuswahl.h"
#include "ui/forms/langdump.h"
#include "ui/forms/translateform.h"
#include "ui/langfiles.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// The dump's windows that are built, each made as the program makes it.
void RegisterDumpWindows() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterLangDumpWindow(QStringLiteral("TfrmBestellMin"),
                           [](QWidget* o) { return new TfrmBestellMin(o, DB(), [](const TBestellMinRow&) {}); },
                           [] { return static_cast<QWidget*>(TfrmBestellMin::Instance()); });
    RegisterLangDumpWindow(QStringLiteral("TfrmTypAuswahl"), [](QWidget* o) { return new TfrmTypAuswahl(o); });
    RegisterLangDumpWindow(QStringLiteral("TfrmAuswahl"), [](QWidget* o) { return new TfrmAuswahl(o, &DB()); });
    RegisterLangDumpWindow(
        QStringLiteral("TfrmKonfig"), [](QWidget* o) { return new TfrmKonfig(o); }, {},
        [](QWidget* w, const QString& file) {
            if (auto* k = qobject_cast<TfrmKonfig*>(w)) k->SaveLangForms(file);
        });
    RegisterLangDumpWindow(QStringLiteral("TfrmMemoEdit"), [](QWidget* o) { return new TfrmMemoEdit(o); });
    RegisterLangDumpWindow(QStringLiteral("TfrmTermParam"), [](QWidget* o) { return new TfrmTermParam(o, {}); });
    RegisterLangDumpWindow(QStringLiteral("TfrmTermCustom"), [](QWidget* o) { return new TfrmTermCustom(o, DB()); });
    RegisterLangDumpWindow(QStringLiteral("TfrmKisteTauschDlg"), [](QWidget* o) { return new TfrmKisteTauschDlg(o); });
    RegisterLangDumpWindow(QStringLiteral("TfrmKisteTauschFach"), [](QWidget* o) { return new TfrmKisteTauschFach(o); });
    RegisterLangDumpWindow(QStringLiteral("TfrmSuchTecDataInline"),
                           [](QWidget* o) { return new TfrmSuchTecDataInline(o, DataBaseTypeIndex); });
    RegisterLangDumpWindow(QStringLiteral("TfrmTecDataShowInline"),
                           [](QWidget* o) { return new TfrmTecDataShowInline(o); });
}

}  // namespace

void TfrmMain::InstallLanguageHandlers() {
    RegisterDumpWindows();
    CaptionEditor = InstallCaptionEditor(this);
    CaptionEditor->AfterEdit = [this] { FormNeuberechnung(this); };
    RegisterHandler(this, QStringLiteral("btnLangLoadClick"), [this](QObject* s) { btnLangLoadClick(s); });
    RegisterHandler(this, QStringLiteral("btnLangSaveClick"), [this](QObject* s) { btnLangSaveClick(s); });
    RegisterHandler(this, QStringLiteral("btnLangTranslateClick"), [this](QObject* s) { btnLangTranslateClick(s); });
}

void TfrmMain::btnLangLoadClick(QObject* sender) {
    TraceScope trace(QStringLiteral("TfrmMain.btnLangLoadClick"));
    if (sender) {
        // a path holds "/", so its name part is what must be a valid file name
        const QString start = IsValidFileName(QFileInfo(LanguageFileName).fileName()) ? LanguageFileName : TempDir;
        const std::optional<QString> file =
            Dialogs::instance().chooseOpenFile(QStringLiteral("Open Language File"), start, QStringLiteral("Text-Files|*.txt"));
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
    for (QWidget* w : TecDataFrames)
        if (auto* f = dynamic_cast<TTecDataShowFrame*>(w)) f->ReadLanguageDB();
}

void TfrmMain::btnLangSaveClick(QObject*) {
    TraceScope trace(QStringLiteral("TfrmMain.btnLangSaveClick"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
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

void TfrmMain::btnLangTranslateClick(QObject*) {
    TraceScope trace(QStringLiteral("TfrmMain.btnLangTranslateClick"));
    if (!frmTranslate) {
        frmTranslate = new TfrmTranslate(this);
        frmTranslate->OnSetLanguage = [this] { btnLangLoadClick(nullptr); };
    }
    if (frmTranslate->isVisible()) {
        frmTranslate->raise();
        frmTranslate->activateWindow();
    } else {
        frmTranslate->show();
    }
}

}  // namespace vorak
