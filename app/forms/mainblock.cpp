#include "app/forms/mainblock.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QTextStream>

#include <cstdio>

#include "app/appentry.h"
#include "app/background.h"
#include "app/forms/fSplash.h"
#include "foundation/KvUtilK.h"
#include "foundation/paths.h"
#include "foundation/startvalues.h"
#include "foundation/uErrMessages.h"
#include "ui/forms/dialogs_qt.h"

namespace vorak {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    return DispatchGuarded(receiver, [&] { return QApplication::notify(receiver, event); });
}

QWidget* CreatePlaceholderMainWindow() {
    auto* w = new QMainWindow;
    w->setObjectName(QStringLiteral("frmMain"));
    w->setWindowTitle(QStringLiteral("Vorak"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->resize(800, 600);
    return w;
}

namespace {

// The unattended backup ("-b" among the first two arguments) needs no display: without one
// it runs on the offscreen platform, so a scheduled run never waits for X.
void BackupWithoutDisplay(int argc, char** argv) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    for (int i = 1; i < argc && i <= 2; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]).toLower();
        if (a == QLatin1String("-b") || a == QLatin1String("--backup") || a == QLatin1String("/b")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            return;
        }
    }
}

}  // namespace

int RunMainBlock(int argc, char** argv, const MainWindowFactory& createMainWindow) {
    BackupWithoutDisplay(argc, argv);
    // 1. application object; the trace unit's exception handler comes first
    TApplication app(argc, argv);
    TErrMsgCls::instance();
    QtDialogs dialogs;
    Dialogs::setInstance(&dialogs);
    // 2.-4.
    BackupMode = false;
    const QString arg0 = argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString();
    ProgramPath = FileExistsU8(arg0) ? QFileInfo(arg0).absoluteFilePath() : QCoreApplication::applicationFilePath();
    frmPBar.clear();
    // 5.-6. banner
    QTextStream out(stdout);
    out << BannerLine1() << '\n' << BannerLine2() << '\n';
    out.flush();
    // 7. command-line task
    const QStringList args = QCoreApplication::arguments().mid(1);
    int rc = 0;
    bool taskRan = false;
    if (!args.isEmpty()) {
        // a task that fails has reported through the exception handlers; the program ends all the same
        bool failed = true;
        taskRan = DispatchGuarded(nullptr, [&] {
            const bool ran = HandleCommandLine(args, Tasks(), out);
            failed = false;
            return ran;
        });
        if (failed) taskRan = true;
        // the unattended backup ends with its outcome
        if (taskRan && BackupMode) rc = BackupExitStatus(BackupSucceeded);
    }
    if (!taskRan) {
        // 8. main window
        ScalePercent = 100;
        const int handlerId = AddApplicationExceptionHandler(AppExceptionHandler);
        QWidget* mainWindow = nullptr;
        DispatchGuarded(nullptr, [&] {
            // the splash first, shown while the main window is made and connects
            auto* splash = new TfrmSplash;
            splash->show();
            QCoreApplication::processEvents();
            frmSplash.set(splash);
            mainWindow = createMainWindow();
            return true;
        });
        if (mainWindow) {
            SetMainForm(mainWindow);
            mainWindow->show();
            // 9. event loop; an exception leaving it ends the program quietly
            try {
                rc = app.exec();
            } catch (...) {
                rc = 0;
            }
            SetMainForm(nullptr);
        }
        RemoveApplicationExceptionHandler(handlerId);
    }
    // 10.
    Dialogs::setInstance(nullptr);
    return rc;
}

}  // namespace vorak
