#pragma once
// The program's main block and its application object.
#include <QApplication>

#include <functional>

class QWidget;

namespace vorak {

// The application object: no exception crosses the event loop. SilentAbort is swallowed;
// any other exception runs the application exception handlers and is dropped.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Creates the main window (shown by the caller). Until the real main window exists, a plain
// window titled "Vorak".
using MainWindowFactory = std::function<QWidget*()>;
QWidget* CreatePlaceholderMainWindow();

// Steps 1-10 of the program start; returns the exit code.
int RunMainBlock(int argc, char** argv, const MainWindowFactory& createMainWindow = CreatePlaceholderMainWindow);

}  // namespace vorak
