/*
 * Finds the name of an ID in three steps: the whole list read on first use, a single-row query for
 * an ID missing from it, and a remembered null name when that finds nothing.
 */
#include "projects/data/kostnames.h"

namespace vorak {

QString TKostNameCache::Text(qint64 id) {
    if (id <= 0) return {};
    if (!loaded_) {
        // Set before the query runs, so a list that is empty or fails is not requested again until
        // Clear.
        loaded_ = true;
        run_(QStringLiteral("SELECT ID, Bezeichnung FROM ") + table_ + QStringLiteral(" ORDER BY ID"),
             [this](qint64 i, const QString& name) { names_.insert(i, name.isNull() ? QStringLiteral("") : name); });
    }
    if (const auto it = names_.constFind(id); it != names_.constEnd()) return *it;
    QString found;
    run_(QStringLiteral("SELECT ID, Bezeichnung FROM ") + table_ + QStringLiteral("\nWHERE ID=") + QString::number(id),
         [&found](qint64, const QString& name) { found = name.isNull() ? QStringLiteral("") : name; });
    names_.insert(id, found);
    return found;
}

void TKostNameCache::Clear() {
    loaded_ = false;
    names_.clear();
}

}  // namespace vorak
