#pragma once
// Logic of the main window shell without widgets: the placement on show, edit refusal,
// the start-up copy and program, the help file and the start lines.
#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "foundation/filenames.h"  // ChangeFileNameFilter, which the pages share
#include "ui/formplace.h"
#include "ui/mainhost.h"
#include "ui/mainpages.h"

namespace vorak {

class TZConnection;

// A database connection as a named component of the main window ("DB", "DBExp"), so
// that code finding components by name reaches the connection. It does not own it.
class TConnectionComponent : public QObject {
    Q_OBJECT
public:
    TConnectionComponent(TZConnection& connection, QObject* parent) : QObject(parent), connection_(connection) {}
    TZConnection& Connection() const { return connection_; }

private:
    TZConnection& connection_;
};

// The clamp of the window's show handler (only for a window in normal state).
TBounds ClampOnShow(const TBounds& b, const TBounds& workArea);

// Read-only mode refuses New, Copy and Delete; ISO level 1 refuses Delete only.
bool RefuseEditRule(bool readOnlyMode, int iso9001Level, EditKind kind);

// Log line writer of the creation steps: text and TColor (0 = none).
using TStepLog = std::function<void(const QString& text, int colour)>;

// The start-up copy of the SQLite database to startCopy. Nothing happens when startCopy
// is empty or names the database file itself (also through a relative path or a link).
// The copy goes to "<startCopy>.tmp" first and replaces startCopy only when complete.
// Returns true when copied; throws Exception when the copy fails.
bool StartCopyDatabase(const QString& dbFile, const QString& startCopy, const TStepLog& log);

// The start-up program: an existing file that IsTrustedCodeFile accepts is started without
// arguments and without a shell, in its own directory; the program's current directory
// stays. Returns true when started; throws Exception when it cannot be started.
using TProcessStarter = std::function<bool(const QString& program, const QString& workDir)>;
bool StartRunProgram(const QString& startRun, const TStepLog& log, const TProcessStarter& start = {});

// The help file: "<program>.chm", else "./Vorak.chm", else "../Hilfe/Vorak.chm"; empty
// when none exists.
QString FindHelpFileFor(const QString& programPath, const std::function<bool(const QString&)>& exists);

// History combos: a UI text split at "|" (double quotes quote), with an empty first item.
QStringList HistoryComboItems(const QString& uiText);

struct TStartInfo {
    QDate date;
    QString qtVersion, compiler, dataLayerVersion;
    QString buildDateTime, platform, revision;
    bool dirty = false;
    int designDpi = 96, actualDpi = 96;
};
QStringList FormatStartLines(const TStartInfo& info);

// Background colour of status panel 1: the Tag as a TColor when above 0, else none.
// Returns -1 for the default colour, otherwise 0xRRGGBB.
int StatusPanelRgb(int tag);

}  // namespace vorak
