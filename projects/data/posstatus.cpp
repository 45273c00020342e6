/*
 * Builds the UPDATE statements that set one status on many positions, and decides the state of the
 * status menu. The two SQL functions return the statement as lines and run nothing; an empty list
 * means the input was rejected and there is nothing to execute. The menu functions derive their
 * results from the input alone.
 */
#include "projects/data/posstatus.h"

namespace vorak {

namespace {

// The NULL test is needed because in SQL Status <> 6 is not true for NULL, which would leave out
// rows without a status.
const QString kKeepImported = QStringLiteral(" AND (Status <> 6 OR Status IS NULL)");
const QString kKeepVorak = QStringLiteral(" AND (Status <> 7 OR Status IS NULL)");

}  // namespace

QStringList AllPositionsStatusSQL(int value, qint64 ownerId, bool includeNotUsed, const QString& versionClause) {
    if (ownerId == 0 || value < 0 || value > 5) return {};
    QStringList sql{QStringLiteral("UPDATE projektpos SET Status=%1").arg(value),
                    QStringLiteral("WHERE Projekt_ID=%1").arg(ownerId)};
    if (!includeNotUsed) sql << QStringLiteral(" AND (Status <> 5 OR Status IS NULL)");
    sql << kKeepImported << kKeepVorak;
    // Appended as it is, so the clause has to bring its own AND.
    if (!versionClause.isEmpty()) sql << versionClause;
    return sql;
}

QStringList ListedPositionsStatusSQL(int value, const QList<qint64>& ids, int groupSize) {
    if (ids.isEmpty() || value < 0 || value > 4) return {};
    // Five IDs with a groupSize of 2 give groups of 2, 2 and 1; a groupSize of 0 or less puts all
    // IDs into one.
    const qsizetype step = groupSize > 0 ? groupSize : ids.size();
    QStringList groups;
    for (qsizetype from = 0; from < ids.size(); from += step) {
        QStringList part;
        for (qsizetype i = from; i < std::min(ids.size(), from + step); ++i) part << QString::number(ids[i]);
        groups << QStringLiteral("ID IN (") + part.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return {QStringLiteral("UPDATE projektpos SET Status=%1").arg(value),
            QStringLiteral("WHERE (Status <> 5 OR Status IS NULL)"), kKeepImported, kKeepVorak,
            QStringLiteral(" AND (") + groups.join(QStringLiteral(" OR ")) + QLatin1Char(')')};
}

PositionStatusMenu DecidePositionStatusMenu(const PositionStatusMenuInput& in) {
    PositionStatusMenu m;
    if (!in.positionsPage) return m;
    const bool known = in.status.isValid() && !in.status.isNull();
    const int s = known ? in.status.toInt() : 0;
    // booking needs a variant and a status other than none, open or done
    m.bookingEnabled = (s == 2 || s >= 4) && in.variantId > 0 && !in.readOnlyMode;
    const OwnBoxItem box = DecideOwnBoxItem(true, in.ownBox, in.inBoxList);
    m.ownBoxEnabled = box.enabled;
    m.ownBoxChecked = box.checked;
    return m;
}

OwnBoxItem DecideOwnBoxItem(bool recordSheet, qint64 ownBox, bool inBoxList) {
    OwnBoxItem item;
    item.enabled = recordSheet && ownBox > 0;
    item.checked = item.enabled && inBoxList;
    return item;
}

}  // namespace vorak
