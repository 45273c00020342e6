/*
 * Builds the SQL for a project's version list, changed positions and orders, and decides how a
 * version row is shown. BuildVersionListSQL does the database reads: it looks up the base record
 * and, if needed, the column names, then hands both to VersionListSQL, which only assembles text
 * and parameters. For a base record the list gains an artificial row for the current state, with
 * ID 0 and status -1. The display functions recognise that row by these two values, so they must
 * change together with VersionCurrentStateLine.
 */
#include "projects/data/versions.h"

#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "projects/data/posrecords.h"

namespace vorak {

namespace {

bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Null counts as 0, so a missing version mark means a base record and a missing archive mark means
// not archived.
qint64 IntOf(const QVariant& v) { return IsNull(v) ? 0 : v.toLongLong(); }

bool Same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

}  // namespace

// The status number is used directly as the index, so the entries must stay in order from 0. The
// range tests 0 to 5 in this code must grow with the table.
const std::array<VersionStatusInfo, 6>& VersionStatuses() {
    static const std::array<VersionStatusInfo, 6> t = {{
        {0, "NichtFrg", "NF", "nicht freigegeben", 0x00A0A0FFu},
        {1, "FrgAktiv", "FA", "Freigabe aktiv", 0x00A0FFFFu},
        {2, "Freigabe", "F", "Freigabe erteilt", 0x00A0FFA0u},
        {3, "Prototyp", "P", "Prototyp", 0x00FFA0A0u},
        {4, "Storno", "S", "storniert", 0x0082CAC9u},
        {5, "Gesperrt", "G", "gesperrt", 0x00FFC0FFu},
    }};
    return t;
}

// A text from hintOf goes before the built-in one, which steps in when hintOf is unset or returns
// an empty string. Status 2 without hintOf gives "Freigabe erteilt", and an unknown status 9 gives
// "9".
QString VersionStatusText(bool listEmpty, const QVariant& status, const std::function<QString(int)>& hintOf,
                          const QString& currentText) {
    if (listEmpty || IsNull(status)) return QString();
    const qint64 v = status.toLongLong();
    if (v >= 0 && v <= 5) {
        const QString hint = hintOf ? hintOf(int(v)) : QString();
        return hint.isEmpty() ? QString::fromUtf8(VersionStatuses()[size_t(v)].hint) : hint;
    }
    // VersionCurrentStateLine puts -1 into the row of the current state, which has no status of
    // its own.
    if (v == -1) return currentText;
    return QString::number(v);
}

unsigned VersionStatusColor(const QVariant& status) {
    if (IsNull(status)) return kClBtnFace;
    const qint64 v = status.toLongLong();
    return v >= 0 && v <= 5 ? VersionStatuses()[size_t(v)].color : kClBtnFace;
}

CellColors VersionCellColors(const QString& fieldName, const QVariant& status, const QVariant& id, const CellState& state,
                             bool datasetEmpty, bool fieldReadOnly, bool fieldIsBlob) {
    TColor brush = clWindow;
    if (!datasetEmpty && Same(fieldName, "Status")) brush = TColor(VersionStatusColor(status));
    // A null ID must not pass for the current state, so it is tested before the comparison with 0.
    const bool current = !IsNull(id) && id.toLongLong() == 0;
    return GridDrawColor(brush, state, datasetEmpty, true, fieldReadOnly, fieldIsBlob, current);
}

// Ticking 0 and 2 gives "Status=0 OR Status IS NULL OR Status=2"; rows without a status count as
// status 0. The caller has to put parentheses around the result, since AND binds tighter than OR.
// With nothing ticked the text is empty and VersionListSQL sets no filter.
QString VersionFilterCondition(const QList<std::pair<int, bool>>& items) {
    QString cond;
    for (const auto& [tag, checked] : items) {
        if (!checked) continue;
        if (!cond.isEmpty()) cond += QStringLiteral(" OR ");
        cond += QStringLiteral("Status=") + QString::number(tag);
        if (tag == 0) cond += QStringLiteral(" OR Status IS NULL");
    }
    return cond;
}

// A UNION needs the same number of columns in the same order on both sides, so this yields exactly
// one value per column of projektversion. Columns ID, Projekt_ID, Status and one other, with base
// 7, give "SELECT 0, 7, -1, NULL". At least one column is required, because the last two
// characters are cut off as the trailing separator.
QString VersionCurrentStateLine(const QStringList& columns, qint64 baseId, int dbType, bool* usesName) {
    const bool firebird = dbType == dbtFirebird;
    QString line = QStringLiteral("SELECT ");
    bool name = false;
    for (const QString& c : columns) {
        if (Same(c, "ID")) {
            line += QStringLiteral("0, ");
        } else if (Same(c, "Projekt_ID")) {
            line += QString::number(baseId) + QStringLiteral(", ");
        } else if (Same(c, "Status")) {
            line += QStringLiteral("-1, ");
        } else if (Same(c, "Bezeichnung")) {
            // Firebird cannot type a bare parameter in a select list
            line += firebird ? QStringLiteral(" CAST(:BezAkt AS VARCHAR(100)) , ") : QStringLiteral(" :BezAkt , ");
            name = true;
        } else {
            line += QStringLiteral("NULL, ");
        }
    }
    line.chop(2);
    // and it needs a FROM in every select
    if (firebird) line += QStringLiteral(" FROM RDB$DATABASE");
    // Tells the caller whether the statement contains :BezAkt, so that the parameter is bound only
    // when it exists.
    if (usesName) *usesName = name;
    return line;
}

QStringList VersionBaseRecordSQL(qint64 baseId) {
    return {QStringLiteral("SELECT ID, ID_ID_Version, ProjektVersion_ID"),
            QStringLiteral("FROM projekt WHERE ID=") + QString::number(baseId)};
}

SqlText VersionListSQL(const VersionListInput& in) {
    SqlText s;
    s.lines << QStringLiteral("SELECT * FROM projektversion")
            << QStringLiteral(" WHERE Projekt_ID = ") + QString::number(in.baseId);
    // The filter stands before the UNION and so limits only the stored versions; the current state
    // stays in the list whatever is ticked.
    if (in.filterDown) {
        const QString cond = VersionFilterCondition(in.items);
        if (!cond.isEmpty()) s.lines << QStringLiteral(" AND (") + cond + QStringLiteral(")");
    }
    // a base record (no version mark, or mark 0) has a current state of its own
    int idColumn = 0;
    if (in.baseFound && IntOf(in.baseVersionId) == 0) {
        bool name = false;
        s.lines << QStringLiteral("UNION") << VersionCurrentStateLine(in.columns, in.baseId, in.dbType, &name);
        if (name) s.params.emplace_back(QStringLiteral("BezAkt"), in.currentText);
        // Column positions in ORDER BY count from 1, so 0 can stand for not found.
        for (int i = 0; i < in.columns.size() && idColumn == 0; ++i)
            if (Same(in.columns.at(i), "ID")) idColumn = i + 1;
    }
    // Firebird sorts a union by column position only
    if (in.dbType == dbtFirebird && idColumn > 0)
        s.lines << QStringLiteral(" ORDER BY ") + QString::number(idColumn) + QStringLiteral(" DESC");
    else
        s.lines << QStringLiteral(" ORDER BY ID DESC");
    return s;
}

// The input is taken by value, so filling in the base record, columns and type leaves the caller's
// copy unchanged.
SqlText BuildVersionListSQL(TZConnection& conn, VersionListInput in) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(VersionBaseRecordSQL(in.baseId).join(QLatin1Char('\n')));
    q->Open();
    in.baseFound = !q->IsEmpty();
    in.baseVersionId = in.baseFound ? q->FieldByName(QStringLiteral("ProjektVersion_ID"))->AsVariant() : QVariant();
    q->Close();
    if (in.baseFound && IntOf(in.baseVersionId) == 0) {
        // The condition is never true, so the query returns the column names without any rows. The
        // names follow the order of SELECT *, which the UNION depends on.
        q->SQL().SetText(QStringLiteral("SELECT * FROM projektversion WHERE 0=1"));
        q->Open();
        in.columns.clear();
        for (int i = 0; i < q->FieldCount(); ++i) in.columns << q->Fields(i)->FieldName();
        q->Close();
    }
    // A type of 0 or above set by the caller is kept; a negative one is replaced by the
    // connection's.
    if (in.dbType < 0) in.dbType = conn.TypeIndex();
    return VersionListSQL(in);
}

QStringList ChangedPositionsSQL(qint64 versionId, qint64 projektId) {
    // The parenthesis opened here is closed in the line before AND, so the project restriction
    // also covers the IS NULL branch.
    QString where = QStringLiteral("WHERE (ProjektVersion_ID=") + QString::number(versionId);
    if (versionId == 0) where += QStringLiteral(" OR ProjektVersion_ID IS NULL");
    return {QStringLiteral("SELECT * FROM projektpos"), where,
            QStringLiteral(") AND Projekt_ID=") + QString::number(projektId),
            QStringLiteral("ORDER BY Bezeichnung, Symbol")};
}

VersionDisplay DecideVersionDisplay(const VersionDisplayInput& in) {
    VersionDisplay d;
    const bool rows = in.listOpen && !in.listEmpty;
    auto text = [rows](const QVariant& v) { return rows && !IsNull(v) && !v.toString().isEmpty(); };
    d.manualOpen = text(in.handbuch);
    // The current state has ID 0 and therefore gets neither the panel nor the buttons that depend
    // on it.
    d.panel = rows && IntOf(in.id) >= 1;
    d.buttons = d.panel && !in.listReadOnly;
    d.gotoPart = rows && IntOf(in.bauteilId) > 0;
    d.gotoVariant = rows && IntOf(in.varianteId) > 0;
    d.infoLabel = text(in.info);
    if (rows && !IsNull(in.status)) {
        const qint64 s = in.status.toLongLong();
        // For any other status, such as the -1 of the current state, statusButton keeps its
        // initial value.
        if (s >= 0 && s <= 5) d.statusButton = int(s);
    }
    return d;
}

QStringList ProjectOrdersSQL(qint64 baseId, bool withArchive) {
    QStringList l{QStringLiteral("SELECT * FROM bestellen WHERE Projekt_ID=") + QString::number(baseId)};
    if (!withArchive) l << QStringLiteral(" AND (Archiv=0 OR Archiv IS NULL)");
    return l;
}

// True when the order is not in the view now shown: an archived order with the switch up, or an
// open one with it down. A null mark with the switch up gives false.
bool OrdersArchiveToggle(const QVariant& archiv, bool archiveDown) {
    const bool archived = IntOf(archiv) != 0;
    return archived != archiveDown;
}

}  // namespace vorak
