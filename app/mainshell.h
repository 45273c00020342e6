#pragma once
// Logic of the main window shell without widgets: its page tables, the placement on
// show, the read-only rules, edit refusal, file-dialog filters and the start lines.
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "ui/formplace.h"
#include "ui/mainhost.h"
#include "ui/mainpages.h"

namespace vorak {

// The clamp of the window's show handler (only for a window in normal state).
TBounds ClampOnShow(const TBounds& b, const TBounds& workArea);

// Read-only mode refuses New, Copy and Delete; ISO level 1 refuses Delete only.
bool RefuseEditRule(bool readOnlyMode, int iso9001Level, EditKind kind);

// Makes the patterns (odd items of "desc|pattern|...") match both letter cases.
QString ChangeFileNameFilter(const QString& filter);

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
