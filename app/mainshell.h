#pragma once
// Logic of the main window shell without widgets: its page tables, the placement on
// show, the read-only rules, edit refusal, file-dialog filters and the start lines.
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

// The collapsible detail areas, in the order of their set-up: the toggle, its caption, the
// parts hidden or shown, the panels whose heights make the enclosing panel's minimum (+21).
struct TDetailArea {
    const char* toggle;
    const char* caption;
    std::vector<std::pair<const char*, bool>> parts;  // name, shown
    std::vector<const char*> summed;
    const char* enclosing;
};
const std::vector<TDetailArea>& DetailAreas();
int DetailAreaMinHeight(const std::vector<int>& summedHeights);

// Filter and status popups in order of creation: popup, click handler, its controls.
struct TFilterPopup {
    const char* popup;
    const char* handler;
    std::vector<const char*> controls;
};
const std::vector<TFilterPopup>& FilterPopups();

// The help file: "<program>.chm", else "./Vorak.chm", else "../Hilfe/Vorak.chm"; empty
// when none exists.
QString FindHelpFileFor(const QString& programPath, const std::function<bool(const QString&)>& exists);

// History combos: a UI text split at "|" (double quotes quote), with an empty first item.
QStringList HistoryComboItems(const QString& uiText);

// Characters a data edit accepts besides its own: "*" and "/" for floating-point and
// 64-bit integer fields, and for floating-point fields the other decimal separator.
QString ExtraValidChars(bool isFloat, bool isInt64, QChar decimalSeparator);

// The speed buttons of the main window that open a menu or run their click on a mouse
// release (their own mouse-up handlers); they show the popup-menu cursor.
const std::vector<const char*>& MouseUpSpeedButtons();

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

// What the read-only rules see of a dataset.
struct TDsView {
    bool open = false;
    bool empty = true;
    bool writable = false;  // open, not read-only
    bool editing = false;   // edit or insert state
    std::function<QVariant(const QString&)> field;  // current row's value
    int intField(const QString& name) const { return field ? field(name).toInt() : 0; }
    double floatField(const QString& name) const { return field ? field(name).toDouble() : 0; }
    QString textField(const QString& name) const { return field ? field(name).toString() : QString(); }
    bool openNotEmpty() const { return open && !empty; }
};

class TRuleEnv {
public:
    virtual ~TRuleEnv() = default;
    virtual bool rw() const = 0;
    virtual TDsView ds(const QString& name) const = 0;
    virtual int comboCount(const QString& name) const = 0;
};

// One rule: the control and when it is enabled. Rules may refer to controls whose rule
// came earlier ("as X is now"); the evaluation hands them the results so far.
using TEnabledSoFar = std::function<bool(const QString&)>;
struct TEnableRule {
    QString control;
    std::function<bool(const TRuleEnv&, const TEnabledSoFar&)> when;
};
const std::vector<TEnableRule>& ReadOnlyEnableRules();
// Control name and enabled state, in rule order (a control may appear twice; the last wins).
std::vector<std::pair<QString, bool>> EvaluateEnableRules(const TRuleEnv& env);

// Datasets kept read-only by rule, and whether the stock row is a related variant's.
struct TDatasetRule {
    QString dataset;
    bool readOnly;
};
std::vector<TDatasetRule> DatasetReadOnlyRules(const TRuleEnv& env, bool readOnlyMode, bool* relatedVariantRow);

// Grids and memos whose ReadOnly follows the mode.
const QStringList& ReadOnlyGrids();
const QStringList& ReadOnlyMemos();

}  // namespace vorak
