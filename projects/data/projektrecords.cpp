/*
 * Builds and runs the statements on the projekt table, which holds projects, devices and their
 * version rows alike. Two links shape the code: ID_ID points to the parent in the tree, and
 * ID_ID_Version points from a version row to its base record, being NULL on a base record.
 * ProjektBaseId turns a list row into the base ID that the delete checks and the cascade work on.
 * List and refresh statements share headLines and ProjektGroupingLine, which must agree on
 * database type and alias. CollectSubRecords walks down ID_ID and also guards ReparentService
 * against cycles.
 */
#include "projects/data/projektrecords.h"

#include <QSet>
#include <memory>

#include "database/likepattern.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dialect.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "parts/gehause.h"

namespace vorak {

namespace {

QString num(qint64 v) { return QString::number(v); }

// Reads the first column of every row into memory, so the query is closed before the caller runs
// the next one.
QList<qint64> ids(TZConnection& conn, const QString& sql) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(sql);
    q->Open();
    QList<qint64> out;
    for (q->First(); !q->Eof(); q->Next()) out << q->Fields(0)->AsLargeInt();
    return out;
}

bool any(TZConnection& conn, const QString& sql) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(sql);
    q->Open();
    return !q->IsEmpty();
}

// The list's first lines: all columns, the variant's article numbers and the stock sum.
QStringList headLines(int dbType, const QString& alias) {
    const QString a = alias;
    // The two forms tie in with ProjektGroupingLine. The joined form yields one row per stock row
    // and needs the GROUP BY to fold them into one row per record; the sub-select form already has
    // one row per record and gets no grouping.
    if (dbType == 2)
        // this server refuses p.* with a grouping: the sum as a subquery
        return {QStringLiteral("SELECT p.*, %1.ArtikelNr, %1.ArtikelNr2, (SELECT SUM(k.Menge) FROM bauteilkiste k "
                               "WHERE k.BauteilVariante_ID=p.BauteilVariante_ID) AS MengeLager FROM projekt p")
                    .arg(a),
                QStringLiteral(" LEFT JOIN bauteilvariante %1 ON (%1.ID=p.BauteilVariante_ID)").arg(a)};
    // arg replaces every %1 at once, so one alias serves both columns. A record whose variant has
    // no stock rows stays in the list through the left joins, with MengeLager NULL.
    return {QStringLiteral("SELECT p.*, %1.ArtikelNr, %1.ArtikelNr2, SUM(k.Menge) AS MengeLager FROM projekt p").arg(a),
            QStringLiteral(" LEFT JOIN bauteilvariante %1 ON (%1.ID=p.BauteilVariante_ID)").arg(a),
            QStringLiteral(" LEFT JOIN bauteilkiste k ON (k.BauteilVariante_ID=p.BauteilVariante_ID)")};
}

void addChildren(TZConnection& conn, RecordKind kind, ProjektTreeNode& node, QSet<qint64>& seen) {
    const RecordKindInfo& k = kindInfo(kind);
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().Add(QStringLiteral("SELECT ID, Bezeichnung FROM projekt"));
    // The treeKind text has to bring its own WHERE, since the conditions after it start with AND.
    q->SQL().Add(QLatin1String(k.treeKind) + QStringLiteral(" AND ID_ID=") + num(node.id));
    q->SQL().Add(QStringLiteral(" AND ID_ID_Version IS NULL"));
    q->SQL().Add(QStringLiteral(" ORDER BY Bezeichnung"));
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        const qint64 id = q->Fields(0)->AsLargeInt();
        // seen is shared by the whole tree, so an ID already placed is not added again and the
        // recursion ends.
        if (seen.contains(id)) continue;
        seen.insert(id);
        node.children.push_back({id, q->Fields(1)->AsString(), {}});
    }
    // The query is released before descending, so a deep tree does not hold one open query per
    // level.
    q.reset();
    for (ProjektTreeNode& child : node.children) addChildren(conn, kind, child, seen);
}

}  // namespace

qint64 ProjektBaseId(const TDataSet* ds) {
    // An empty list is still accepted in Insert state, because the record being entered then
    // supplies the fields.
    if (!ds || !ds->Active() || (ds->IsEmpty() && ds->State() != TDataSetState::Insert)) return 0;
    TField* v = ds->FindField(QStringLiteral("ID_ID_Version"));
    // A version row with ID 57 and ID_ID_Version 12 gives 12, and so does its base record 12,
    // where the field is NULL. A value of 0 is treated like NULL.
    if (v && !v->IsNull() && v->AsLargeInt() >= 1) return v->AsLargeInt();
    TField* id = ds->FindField(QStringLiteral("ID"));
    return id && !id->IsNull() ? id->AsLargeInt() : 0;
}

QString ProjektLangText(int n) { return GehauseLangText(n); }

QString ProjektStatusText(const QVariant& status) {
    // The status value is the index into this array, so the order of the texts is fixed, and the
    // upper bound 7 below must grow with the array.
    static const char* const kTexts[] = {"kein Status", "Freigabe", "Bearbeitung", "Testen",
                                         "Fehler",      "Prototyp", "Verschrottet", "Gesperrt"};
    if (!status.isValid() || status.isNull()) return QString();
    const qint64 v = status.toLongLong();
    if (v >= 0 && v <= 7) return QString::fromUtf8(kTexts[v]);
    return num(v);
}

QString ProjektTypText(bool listEmpty, const QVariant& typ) {
    if (listEmpty) return QString();
    const qint64 v = typ.isNull() ? 0 : typ.toLongLong();
    if (v == 0) return QString::fromUtf8(kindInfo(RecordKind::Project).tabCaption);
    if (v == 1) return QString::fromUtf8(kindInfo(RecordKind::Device).tabCaption);
    return num(v);
}

QString ProjektVersionText(VersionTextCache& cache, TZConnection& conn, const QVariant& versionId) {
    const qint64 id = versionId.isNull() ? 0 : versionId.toLongLong();
    int i = cache.indexOf(id);
    // Only a miss with a real ID reaches the database. After the query the index is looked up
    // again, since the rows just read may still not contain the ID.
    if (i < 0 && id > 0) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
        if (cache.empty()) {
            q->SQL().Add(QStringLiteral("SELECT ID, Bezeichnung, Version, Revision, Status FROM projektversion ORDER BY ID"));
        } else {
            q->SQL().Add(QStringLiteral("SELECT ID, Bezeichnung, Version, Revision, Status FROM projektversion"));
            q->SQL().Add(QStringLiteral("WHERE ID=") + num(id));
        }
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            const qint64 rowId = q->FieldByName(QStringLiteral("ID"))->AsLargeInt();
            // The full load can meet a version only once, but the check keeps the cache free of
            // repeats whichever statement ran.
            if (cache.indexOf(rowId) >= 0) continue;
            const QString revision = q->FieldByName(QStringLiteral("Revision"))->AsString();
            // Bezeichnung "Serie", Version "2" and Revision "B" give "Serie (2 B)"; without a
            // revision it is "Serie (2)".
            QString caption = q->FieldByName(QStringLiteral("Bezeichnung"))->AsString() + QStringLiteral(" (") +
                              q->FieldByName(QStringLiteral("Version"))->AsString();
            if (!revision.isEmpty()) caption += QLatin1Char(' ') + revision;
            caption += QLatin1Char(')');
            // The three lists run in parallel: the index found in ids is used for captions, so
            // each row must append to all of them.
            cache.ids << rowId;
            cache.captions << caption;
            cache.statuses << q->FieldByName(QStringLiteral("Status"))->AsInteger();
        }
        i = cache.indexOf(id);
    }
    return i >= 0 ? cache.captions.at(i) : ProjektLangText(123);
}

SqlText DuplicateNameSQL(RecordKind kind, const QString& name, qint64 id, qint64 idIdVersion) {
    SqlText r;
    // nameCheckKind is a bare condition without WHERE or AND, unlike treeKind;
    // ReparentService::move relies on that too.
    r.lines << QStringLiteral("SELECT ID, ID_ID_Version FROM projekt WHERE ") + QLatin1String(kindInfo(kind).nameCheckKind) +
                   QStringLiteral(" AND Bezeichnung = :Bezeichnung");
    // A record and its versions may share a name, so its whole family is excluded. For version row
    // 57 of base 12 these are 57, every row with ID_ID_Version 12, and 12 itself. With id 0
    // nothing is excluded and any equal name counts.
    if (id > 0) {
        r.lines << QStringLiteral(" AND ID<>") + num(id);
        if (idIdVersion >= 1) {
            // The OR for NULL is needed because NULL<>12 is unknown in SQL; without it other base
            // records would drop out and their equal names go unnoticed.
            r.lines << QStringLiteral(" AND (ID_ID_Version<>") + num(idIdVersion) << QStringLiteral(" OR ID_ID_Version IS NULL)")
                    << QStringLiteral(" AND ID<>") + num(idIdVersion);
        } else {
            r.lines << QStringLiteral(" AND (ID_ID_Version<>") + num(id) << QStringLiteral(" OR ID_ID_Version IS NULL)");
        }
    }
    r.params.push_back({QStringLiteral("Bezeichnung"), name});
    return r;
}

qint64 FindDuplicateName(TZConnection& conn, RecordKind kind, const QString& name, qint64 id, qint64 idIdVersion) {
    const SqlText sql = DuplicateNameSQL(kind, name, id, idIdVersion);
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(sql.text());
    for (const auto& [n, v] : sql.params) q->ParamByName(n)->SetValue(v);
    q->Open();
    // The statement has no ORDER BY, so with several duplicates it is up to the database which ID
    // comes back.
    return q->IsEmpty() ? 0 : q->Fields(0)->AsLargeInt();
}

bool HasSingleDevices(TZConnection& conn, qint64 baseId) {
    return any(conn, QStringLiteral("SELECT ID FROM projekteinzel WHERE Projekt_ID=") + num(baseId));
}

bool HasSubRecords(TZConnection& conn, qint64 baseId) {
    // ID_ID = 0 marks a top-level record, as LoadProjektTree reads it, so a base ID of 0 would
    // match those records instead of children.
    return baseId > 0 &&
           any(conn, QStringLiteral("SELECT ID FROM projekt WHERE ID_ID=") + num(baseId) + QStringLiteral(" AND ID_ID_Version IS NULL"));
}

void DeleteProjektDependants(RecordKind kind, TZConnection& conn, qint64 baseId) {
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    if (kindInfo(kind).unlinkOrdersOnDelete)
        ExecQuerySQL(*q, QStringLiteral("UPDATE bestellen SET Projekt_ID=NULL WHERE Projekt_ID=") + num(baseId));
    // Rows in these four tables go with the record, while orders and history keep their rows and
    // only lose the link.
    for (const char* table : {"projektpos", "kostenpos", "kosten", "projektversion"})
        qryDeleteSub(QLatin1String(table), QStringLiteral("Projekt_ID"), baseId, &conn);
    ExecQuerySQL(*q, QStringLiteral("UPDATE historie SET Projekt_ID=NULL WHERE Projekt_ID=") + num(baseId));
    // Removes the version rows of the base record; the base record itself is not deleted by this
    // function.
    qryDeleteSub(QStringLiteral("projekt"), QStringLiteral("ID_ID_Version"), baseId, &conn);
    qryBeforeDeleteSetNull(QStringLiteral("Projekt_ID"), baseId, QString(), &conn);
}

QList<qint64> CollectSubRecords(TZConnection& conn, qint64 nodeId) {
    QList<qint64> list{nodeId};
    QSet<qint64> seen{nodeId};
    // The list is both result and work queue: size() is read again on each pass, so IDs appended
    // here are expanded later. If 1 has children 2 and 3, and 2 has child 4, the result is 1, 2,
    // 3, 4. The start node is always first, which move() depends on.
    for (int i = 0; i < list.size(); ++i)
        for (qint64 id : ids(conn, QStringLiteral("SELECT ID FROM projekt WHERE ID_ID=") + num(list.at(i))))
            if (!seen.contains(id)) {
                seen.insert(id);
                list << id;
            }
    return list;
}

std::optional<QString> ProjektQuickPattern(const QString& text) {
    if (text.isEmpty() || text == QLatin1String("**")) return std::nullopt;
    return EscapedWildcardLikePattern(text);
}

QString ProjektGroupingLine(int dbType, const QString& fieldList, const QString& alias) {
    // The empty line goes with the sub-select form of headLines; callers must skip it rather than
    // add a blank line.
    if (dbType == 2) return QString();
    if (dbType == 3) return QStringLiteral("GROUP BY p.ID, %1.ArtikelNr, %1.ArtikelNr2").arg(alias);
    // These types name each field of p instead of relying on p.ID. arg applies only to the last
    // literal, so a percent sign in fieldList would stay untouched.
    if (dbType >= 4 && dbType <= 7)
        return QStringLiteral("GROUP BY ") + fieldList + QStringLiteral(", %1.ArtikelNr, %1.ArtikelNr2").arg(alias);
    return QStringLiteral("GROUP BY p.ID");
}

SqlText ProjektListSQL(const ProjektListInput& in) {
    SqlText r;
    r.lines = headLines(in.dbType, QStringLiteral("v"));
    // w holds the word that opens the next condition: WHERE until one has been written, AND from
    // then on.
    QString w = QStringLiteral("WHERE");
    if (!in.nodeIds.isEmpty()) {
        const QString n = num(in.nodeIds.first());
        // The bracket opened here is closed after the loop. It is needed because AND binds tighter
        // than OR: without it the later conditions would apply to the last node only. Nodes 7 and
        // 9 give (p.ID=7 OR p.ID_ID_Version=7 OR p.ID=9 OR p.ID_ID_Version=9).
        r.lines << QStringLiteral(" WHERE (p.ID=") + n + QStringLiteral(" OR p.ID_ID_Version=") + n;
        for (int i = 1; i < in.nodeIds.size(); ++i) {
            const QString id = num(in.nodeIds.at(i));
            r.lines << QStringLiteral("OR p.ID=") + id + QStringLiteral(" OR p.ID_ID_Version=") + id;
        }
        r.lines << QStringLiteral(")");
        w = QStringLiteral("AND");
    }
    if (const std::optional<QString> pattern = in.quickSearch ? ProjektQuickPattern(in.quickText) : std::nullopt) {
        const QString esc = LikeEscapeClause(in.dbType);
        // One parameter, Like1, serves all three columns, and each LIKE carries the escape clause
        // for itself.
        r.lines << w + QStringLiteral(" (p.Bezeichnung LIKE :Like1") + esc << QStringLiteral(" OR p.Beschreibung LIKE :Like1") + esc
                << QStringLiteral(" OR p.SNr LIKE :Like1") + esc + QStringLiteral(")");
        r.params.push_back({QStringLiteral("Like1"), *pattern});
        w = QStringLiteral("AND");
    }
    if (in.versionShown <= 0) {
        r.lines << w + QStringLiteral(" p.ID_ID_Version IS NULL");
    } else {
        const QString b = num(in.previousBase), g = num(in.versionShown);
        // One record is shown in a chosen version, the others as base records. With previousBase
        // 12 and versionShown 5, base 12 leaves the first branch and returns only through a row
        // carrying version 5: its own row or one of its version rows.
        r.lines << w + QStringLiteral(" ((p.ID_ID_Version IS NULL AND p.ID <> ") + b + QStringLiteral(")")
                << QStringLiteral(" OR (p.ID = ") + b + QStringLiteral(" AND p.ProjektVersion_ID = ") + g + QStringLiteral(")")
                << QStringLiteral(" OR (p.ID_ID_Version = ") + b + QStringLiteral(" AND p.ProjektVersion_ID = ") + g +
                       QStringLiteral("))");
    }
    w = QStringLiteral("AND");
    // No space is added after AND, so the listKind text has to start with its own separator.
    r.lines << w + QLatin1String(kindInfo(in.kind).listKind);
    const QString group = ProjektGroupingLine(in.dbType, in.fieldList, QStringLiteral("v"));
    if (!group.isEmpty()) r.lines << group;
    r.lines << QStringLiteral("ORDER BY Bezeichnung");
    return r;
}

QStringList ProjektRefreshSQL(int dbType, const QString& fieldList) {
    QStringList r = headLines(dbType, QStringLiteral("l"));
    // Only the ID is tested, without kind or version condition, so a version row can be refreshed
    // as well.
    r << QStringLiteral("WHERE (p.ID = :ID )");
    const QString group = ProjektGroupingLine(dbType, fieldList, QStringLiteral("l"));
    if (!group.isEmpty()) r << group;
    return r;
}

std::vector<ProjektTreeNode> LoadProjektTree(TZConnection& conn, RecordKind kind) {
    const RecordKindInfo& k = kindInfo(kind);
    std::vector<ProjektTreeNode> top;
    QSet<qint64> seen;
    {
        // The inner block closes this query before addChildren opens its own. top is also complete
        // by then, so the references taken in the loop below stay valid.
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
        q->SQL().Add(QStringLiteral("SELECT ID, Bezeichnung, ID_ID_Version FROM projekt"));
        q->SQL().Add(QLatin1String(k.treeKind) + QStringLiteral(" AND (ID_ID=0 OR ID_ID IS NULL)"));
        q->SQL().Add(QStringLiteral(" AND ID_ID_Version IS NULL"));
        q->SQL().Add(QStringLiteral(" ORDER BY Bezeichnung"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            const qint64 id = q->Fields(0)->AsLargeInt();
            seen.insert(id);
            top.push_back({id, q->Fields(1)->AsString(), {}});
        }
    }
    for (ProjektTreeNode& n : top) addChildren(conn, kind, n, seen);
    return top;
}

bool ProjektDropAccepted(qint64 sourceId, std::optional<qint64> targetId, const QList<qint64>& targetAncestors) {
    if (sourceId <= 0 || !targetId || *targetId == sourceId) return false;
    // Dropping a record below its own descendant would close a loop in ID_ID and cut the branch
    // off from the top-level records that LoadProjektTree starts from.
    return !targetAncestors.contains(sourceId);
}

ReparentService::Result ReparentService::move(TZConnection& conn, RecordKind kind, qint64 recordId, qint64 newParent,
                                              bool readOnlyMode) {
    if (readOnlyMode) return Result::ReadOnly;
    if (recordId <= 0 ||
        !any(conn, QStringLiteral("SELECT ID FROM projekt WHERE ID=") + num(recordId) +
                       QStringLiteral(" AND ID_ID_Version IS NULL AND ") + QLatin1String(kindInfo(kind).nameCheckKind)))
        return Result::NoRecord;
    // The collected list starts with the record itself, so this also refuses a record as its own
    // parent. Version rows and other kinds are in the list too.
    if (newParent > 0 && CollectSubRecords(conn, recordId).contains(newParent)) return Result::OwnSubtree;
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    q->SQL().SetText(QStringLiteral("UPDATE projekt SET ID_ID=:Parent WHERE ID=:ID"));
    // Top level is written as NULL, not 0. The empty QVariant still carries the integer type, so
    // the parameter is bound with a type even without a value.
    q->ParamByName(QStringLiteral("Parent"))->SetValue(newParent > 0 ? QVariant(qlonglong(newParent)) : QVariant(QMetaType::fromType<qlonglong>()));
    q->ParamByName(QStringLiteral("ID"))->SetValue(qlonglong(recordId));
    q->ExecSQL();
    return Result::Moved;
}

}  // namespace vorak
