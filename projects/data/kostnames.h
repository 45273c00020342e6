#pragma once
// The names of cost estimates (kosten) and their lines (kostenpos) for the display of ID
// columns: read once as a whole list, then one row at a time for an ID met later; an ID
// without a row is remembered as unknown until the list is cleared, so painting a grid never
// asks the database once per cell.
#include <QHash>
#include <QString>
#include <functional>

namespace vorak {

class TKostNameCache {
public:
    // Runs a statement and hands each (ID, Bezeichnung) row to the sink.
    using Runner = std::function<void(const QString& sql, const std::function<void(qint64, const QString&)>& sink)>;
    TKostNameCache(QString table, Runner run) : table_(std::move(table)), run_(std::move(run)) {}

    // "" for an ID <= 0 and an unknown ID.
    QString Text(qint64 id);
    void Clear();

private:
    QString table_;
    Runner run_;
    bool loaded_ = false;
    QHash<qint64, QString> names_;  // unknown IDs hold a null string
};

}  // namespace vorak
