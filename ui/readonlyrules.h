#pragma once
// The read-only rules of the main window as data: which controls are enabled in which state
// of the mode and the datasets, which datasets stay read-only, and the grids and memos whose
// ReadOnly follows the mode. The window (app/forms/fMain.cpp) hands in what it sees.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

namespace vorak {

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
