#pragma once
// The settings table param: the registry of its numbers, default rows, the statistics
// rows of the information page, the backup-state report, counters and the read-only
// runner of stored statistics statements.
//
// Conventions: every write stamps AendDatum; values a row does not use stay NULL; row 1
// (schema version) is never copied between databases; credentials (4, 40–42) are never
// logged or shown.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <span>
#include <vector>

#include "foundation/uErrMessages.h"

namespace vorak {

class TZConnection;

enum class ParamKind { Single, List };

struct ParamDef {
    int parNr;
    const char* parName;  // name written when the row is created; nullptr = none
    ParamKind kind;
    // Defaults of a created row; nullopt = NULL.
    std::optional<const char*> valText;
    std::optional<int> valInt;
    std::optional<double> valFloat;
    bool dialogDefault;  // appended by the configuration dialog when missing
};

std::span<const ParamDef> ParamRegistry();
const ParamDef* FindParamDef(int parNr, const QString& parName = {});

// Numbers whose values are credentials (never logged, never shown in clear).
bool IsCredentialParam(int parNr);
// Row 1 (schema version) stays with its database when param is copied.
inline bool ParamRowCopied(int parNr) { return parNr != 1; }

// ValFloat of the first row of the number; 0 for a missing row or NULL.
double GetParamFloat(int parNr, TZConnection* conn = nullptr);

// Appends the missing single settings of the configuration dialog with their defaults
// (one transaction). Returns the (ParNr, ParName) pairs appended.
std::vector<std::pair<int, QString>> EnsureParamDefaults(TZConnection& conn);

// The four default statistics lines of the information page (number 20).
struct StatisticsLine {
    int position;
    QString label;      // UI texts 70–73
    QString statement;  // ValText and ValMemo of a new row
};
std::vector<StatisticsLine> DefaultStatisticsLines();
// Appends the rows of positions 1–4 that are missing; returns the positions appended.
std::vector<int> EnsureStatisticsRows(TZConnection& conn);

// Runs one stored statistics statement read-only: a single statement beginning with
// SELECT or WITH (after blanks and comments), in a transaction that is always rolled
// back (SQLite: PRAGMA query_only). Yields the first value or the error as text.
struct StatementResult {
    bool ok = false;
    QVariant value;
    QString error;
};
// Empty text when acceptable, else the reason.
QString CheckReadOnlyStatement(const QString& sql);
StatementResult RunStatisticsStatement(TZConnection& conn, const QString& sql);

// Backup state (number 8) as log lines.
struct ParamLogLine {
    QString text;
    TColor color;
};
std::vector<ParamLogLine> BackupStateLines(double valFloat, int valInt, const QVariant& valMemo, const QDateTime& now);

// List values of settings rows (TAB or "|" between items). An item holding a blank, a control
// character, a double quote or the separator is written in double quotes with inner quotes
// doubled; splitting undoes that, so SplitParamList(JoinParamList(x, s), s) == x. Unquoted
// items read as they are.
QString JoinParamList(const QStringList& items, QChar sep);
QStringList SplitParamList(const QString& text, QChar sep);

// Distributor settings of number 42: "client|secret|currency|site|language|…".
struct DigiKeySettings {
    QString clientId, clientSecret, currency, site, language;
    QStringList rest;  // further fields, kept unchanged
};
DigiKeySettings ParseDigiKeyText(const QString& valText);

// Issues the next number of a counter setting (11, 13, 15, 16, 21): appends the default
// row when missing, then increments ValInt in one transaction and returns the new value.
// Two clients never get the same number.
qint64 IssueNumber(TZConnection& conn, int parNr);

}  // namespace vorak
