/*
 * Holds the rules and SQL for versioning, copying and moving project and device rows. The menu
 * decision and name building are pure functions, while FreeProjektCopyName and InsertFrozenCopy
 * work on the caller's connection. MarkPositionsSQL and MoveKindSQL only build text, which the
 * caller must run. Frozen copies are tied to their main row by ID_ID_Version, which
 * InsertFrozenCopy writes and MoveKindSQL relies on.
 */
#include "projects/data/projversion.h"

#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/recordcopy.h"
#include "media/fotorecords.h"

namespace vorak {

QString VersionItemCaption(const QString& bezeichnung, const QString& version, const QString& revision) {
    return bezeichnung + QStringLiteral(" (") + version + (revision.isEmpty() ? QString() : QLatin1Char(' ') + revision) +
           QLatin1Char(')');
}

VersionMenu DecideVersionMenu(const VersionMenuInput& in) {
    VersionMenu m;
    const bool usable = in.rows && !in.readOnlyMode;
    // The mark decides between create and change, so the two are not offered together. With newest
    // 12, mark 0 allows create, mark 12 allows change on a main row, and mark 11 allows neither.
    m.create = usable && in.mark == 0;
    // only the state released under the newest version may be opened again
    m.change = usable && in.mark != 0 && in.mark == in.newest && in.idIdVersion == 0;
    m.show = in.rows;
    return m;
}

// Positions that already carry a version keep it, because the last line limits the update to
// unmarked ones.
QStringList MarkPositionsSQL(qint64 version, qint64 key) {
    return {QStringLiteral("UPDATE projektpos SET ProjektVersion_ID=") + QString::number(version),
            QStringLiteral("WHERE Projekt_ID=") + QString::number(key),
            QStringLiteral("AND (ProjektVersion_ID IS NULL OR ProjektVersion_ID=0)")};
}

QString CopyBaseName(const QString& name) {
    static const QString suffix = QStringLiteral(" (copy)");
    const qsizetype at = name.indexOf(suffix);
    // The suffix must end the name and have text before it. "A (copy)" gives "A", but "A (copy 1)"
    // and "A (copy) (copy)" stay as they are.
    if (at > 0 && at + suffix.size() == name.size()) return name.left(at);
    return name;
}

QString NextCopyName(const QString& name, const std::function<bool(const QString&)>& taken) {
    const QString base = CopyBaseName(name);
    QString candidate = base + QStringLiteral(" (copy)");
    // Ends only when taken() returns false, so the callback must eventually report a free name.
    for (int i = 1; taken(candidate); ++i) candidate = base + QStringLiteral(" (copy ") + QString::number(i) + QLatin1Char(')');
    return candidate;
}

QString FreeProjektCopyName(TZConnection& conn, const QString& kindCondition, const QString& name) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    // The name is bound as a parameter, but kindCondition goes into the statement as it stands and
    // must be SQL built by the program.
    q->SQL().SetText(QStringLiteral("SELECT ID FROM projekt WHERE ") + kindCondition + QStringLiteral(" AND Bezeichnung = :Bez "));
    return NextCopyName(name, [&q](const QString& candidate) {
        // One query serves all candidates, so it is closed before the parameter changes and opened
        // again to run with the new name.
        q->Close();
        q->ParamByName(QStringLiteral("Bez"))->SetAsString(candidate);
        q->Open();
        return !q->IsEmpty();
    });
}

qint64 InsertFrozenCopy(TZConnection& conn, const QString& table, const TDataSet& source, qint64 baseId) {
    std::unique_ptr<TZQuery> copy(CreateQuery(&conn));
    copy->SQL().SetText(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ID=0"));
    copy->SetUpdateTable(table);
    copy->BeforePost = [](TDataSet& d) { qryBeforePost(d); };
    copy->Open();
    copy->Append();
    for (int i = 0; i < copy->FieldCount(); ++i) {
        TField* dst = copy->Fields(i);
        const QString n = dst->FieldName();
        if (n.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 ||
            n.compare(QLatin1String("IDGUID"), Qt::CaseInsensitive) == 0 ||
            n.compare(QLatin1String("IDGUIDT"), Qt::CaseInsensitive) == 0)
            continue;
        // Columns are matched by name; one the source lacks is left as Append set it.
        if (TField* src = source.FindField(n)) CopyFieldValue(src, dst);
    }
    // Has to follow the loop, which also copies the source's own ID_ID_Version and would overwrite
    // this link.
    copy->FieldByName(QStringLiteral("ID_ID_Version"))->SetAsLargeInt(baseId);
    const TField* foto = source.FindField(QStringLiteral("Foto_ID"));
    const qint64 fotoId = foto && !foto->IsNull() ? foto->AsLargeInt() : 0;
    // The loop copied the source's Foto_ID; replacing it gives the frozen row its own pictures
    // instead of sharing the main row's.
    if (fotoId > 0) copy->FieldByName(QStringLiteral("Foto_ID"))->SetAsLargeInt(FotoCopy(conn, fotoId, true));
    copy->Post();
    return copy->FieldByName(QStringLiteral("ID"))->AsLargeInt();
}

QString MoveKindSQL(int type, qint64 key) {
    return QStringLiteral("UPDATE projekt SET Typ=") + QString::number(type) + QStringLiteral(", ID_ID=NULL") +
           QStringLiteral(" WHERE ID=") + QString::number(key) + QStringLiteral(" OR ID_ID_Version=") + QString::number(key);
}


}  // namespace vorak
