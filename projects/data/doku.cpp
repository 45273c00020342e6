/*
 * Builds the statements of the document register and decides what a register row allows and how it
 * looks, all from plain values. DokuOpenSQL assembles the list statement and takes its status
 * condition from DokuStatusLine. The lock, text and colour functions read the row's values as
 * QVariants and treat NULL as 0 or empty unless they handle it first.
 */
#include "projects/data/doku.h"

#include <algorithm>

#include "projects/data/versions.h"

namespace vorak {

namespace {

bool Null(const QVariant& v) { return !v.isValid() || v.isNull(); }
qint64 Int(const QVariant& v) { return Null(v) ? 0 : v.toLongLong(); }
QString Num(qint64 v) { return QString::number(v); }

}  // namespace

// Checked tags 0 and 2 with prefix "p." give " AND (p.Status=0 OR p.Status IS NULL OR
// p.Status=2)". With nothing checked the result is empty, which means no restriction rather than
// an empty list. The text starts with AND, so it must follow an existing WHERE condition.
QString DokuStatusLine(const QList<std::pair<int, bool>>& items, const QString& prefix) {
    QString terms;
    for (const auto& [tag, checked] : items) {
        if (!checked) continue;
        if (!terms.isEmpty()) terms += QStringLiteral(" OR ");
        terms += prefix + QStringLiteral("Status=") + Num(tag);
        if (tag == 0) terms += QStringLiteral(" OR ") + prefix + QStringLiteral("Status IS NULL");
    }
    return terms.isEmpty() ? QString() : QStringLiteral(" AND (") + terms + QLatin1Char(')');
}

QStringList DokuOpenSQL(const DokuViewInput& in) {
    QStringList l{QStringLiteral("SELECT * FROM doku")};
    // Always written, so the conditions after it can all start with AND. It holds for the version
    // view too: a family shows only those rows whose archive flag fits the view.
    l << (in.archive ? QStringLiteral("WHERE (Archiv=1)") : QStringLiteral("WHERE (Archiv=0 OR Archiv IS NULL)"));
    if (in.versionView)
        l << QStringLiteral("AND (ID=") + Num(in.id) + QStringLiteral(" OR ID_ID_Version=") + Num(in.id) + QLatin1Char(')');
    else
        l << QStringLiteral("AND (ID_ID_Version IS NULL)");
    // The filter adds a line only if at least one status is checked, so the statement never
    // contains a blank one.
    if (in.filterDown) {
        const QString status = DokuStatusLine(in.items);
        if (!status.isEmpty()) l << status;
    }
    l << (in.versionView ? QStringLiteral("ORDER BY ID") : QStringLiteral("ORDER BY Bezeichnung"));
    return l;
}

// A version row gives the ID of its main row, a main row (NULL or 0) its own ID.
qint64 DokuReturnId(const QVariant& id, const QVariant& idIdVersion) {
    return Int(idIdVersion) > 0 ? Int(idIdVersion) : Int(id);
}

// Both the row with this ID and the versions hanging on it are left out. The IS NULL part is
// needed because NULL<>id is not true in SQL, and main rows of other documents would escape the
// check. The name travels as parameter b1, so quotes in it cannot break the statement.
SqlText DokuDuplicateSQL(qint64 id, const QString& name) {
    SqlText s;
    s.lines << QStringLiteral("SELECT ID FROM doku WHERE (Archiv=0 OR Archiv IS NULL)") + QStringLiteral(" AND ID<>") + Num(id) +
                   QStringLiteral(" AND (ID_ID_Version<>") + Num(id) + QStringLiteral(" OR ID_ID_Version IS NULL)") +
                   QStringLiteral(" AND UPPER(Bezeichnung) = UPPER(:b1) ");
    s.params.emplace_back(QStringLiteral("b1"), name);
    return s;
}

// Changes the version rows only; the Archiv flag of the main row has to be written separately.
QString DokuArchiveVersionsSQL(qint64 id, int archiv) {
    return QStringLiteral("UPDATE doku SET Archiv=") + Num(archiv) + QStringLiteral("\nWHERE ID_ID_Version=") + Num(id);
}

QString DokuUnlinkSQL(qint64 id) { return QStringLiteral("UPDATE projektdoku SET Doku_ID = NULL WHERE Doku_ID=") + Num(id); }

// DISTINCT lists a project once even if it links the document several times; version rows of
// project documents are not counted.
QStringList DokuUsersReadSQL(qint64 document) {
    return {QStringLiteral("SELECT DISTINCT Projekt_ID FROM projektdoku"),
            QStringLiteral("WHERE Doku_ID=") + Num(document), QStringLiteral("AND ID_ID_Version IS NULL")};
}

QStringList DokuUsersSQL(const QList<qint64>& projects) {
    QStringList l{QStringLiteral("SELECT p.*, l.ArtikelNr, l.ArtikelNr2 FROM projekt p"),
                  QStringLiteral(" LEFT JOIN bauteilvariante l ON (l.ID=p.BauteilVariante_ID)")};
    // Without IDs the condition is always false, giving an empty result that still has all
    // columns. Leaving out the WHERE would list every project instead.
    if (projects.isEmpty()) {
        l << QStringLiteral(" WHERE 0=1");
    } else {
        l << QStringLiteral(" WHERE p.ID=") + Num(projects.first());
        for (int i = 1; i < projects.size(); ++i) l << QStringLiteral(" OR p.ID=") + Num(projects[i]);
    }
    l << QStringLiteral(" ORDER BY Bezeichnung");
    return l;
}

// The archive box does not depend on Version or Archiv, so a released main row can still be moved
// into the archive and an archived one back out. The file buttons also need a row to work on,
// while open does not look at empty.
DokuLock DecideDokuLock(const DokuLockInput& in) {
    DokuLock d;
    const bool editable = (Null(in.version) || in.version.toString().isEmpty()) && Int(in.archiv) == 0;
    d.pictureReadOnly = !editable;
    d.fileButtons = editable && !in.readOnlyMode && !in.empty;
    d.open = editable && !in.readOnlyMode;
    d.archiveBox = Int(in.idIdVersion) == 0 && !in.readOnlyMode;
    return d;
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
const QStringList& DokuLockedEdits() {
    static const QStringList l{QStringLiteral("dbedDokuBez"),     QStringLiteral("dbedDokuKurzBez"),
                               QStringLiteral("dbedDokuDatum"),   QStringLiteral("dbedDokuNummer"),
                               QStringLiteral("dbedHandbuch15"),  QStringLiteral("dbedHandbuchPDF16"),
                               QStringLiteral("dbedDirZiel"),     QStringLiteral("dbedDokuInfo"),
                               QStringLiteral("DBMemoPDoku")};
    return l;
}

const QStringList& DokuEditFieldNames() {
    static const QStringList l{QStringLiteral("Bezeichnung"), QStringLiteral("KurzBez"),     QStringLiteral("Datum"),
                               QStringLiteral("Nr"),          QStringLiteral("Status"),      QStringLiteral("Version"),
                               QStringLiteral("Revision"),    QStringLiteral("Bearbeiter"),  QStringLiteral("Thema"),
                               QStringLiteral("Handbuch"),    QStringLiteral("HandbuchPDF"), QStringLiteral("DirZiel"),
                               QStringLiteral("AutoNr"),      QStringLiteral("Info"),        QStringLiteral("OptA"),
                               QStringLiteral("OptB"),        QStringLiteral("OptC"),        QStringLiteral("Bemerkung"),
                               QStringLiteral("Kennz")};
    return l;
}

// NULL is blank only for the field DokuStatus; in other fields it reads as 0 and gets the hint of
// status 0. Without a hintOf function the values 0 to 5 give empty text, while 7, for instance,
// shows as "7".
QString DokuStatusText(bool listEmpty, const QString& fieldName, const QVariant& status,
                       const std::function<QString(int)>& hintOf) {
    if (listEmpty) return QString();
    if (Null(status)) {
        if (fieldName.compare(QLatin1String("DokuStatus"), Qt::CaseInsensitive) == 0) return QString();
    }
    const qint64 v = Int(status);
    if (v >= 0 && v <= 5) return hintOf ? hintOf(int(v)) : QString();
    return Num(v);
}

// Only the value 1 counts as archived. In the active view a row with Archiv=1 leaves and one with
// NULL stays; in the archive view it is the other way round.
bool DokuLeavesView(bool archiveView, const QVariant& archiv) {
    const bool archived = Int(archiv) == 1;
    return archiveView ? !archived : archived;
}

// Picks the base colour by column and hands it to GridDrawColor for the final shading. The
// branches exclude each other, so the status cell keeps its status colour on a frozen row, and a
// Version alone does not shade the archive cell.
CellColors DokuRegisterCellColors(const DokuCellInput& in, const CellState& state) {
    auto is = [&in](const char* n) { return in.fieldName.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    TColor brush = clWindow;
    if (is("Status")) {
        // On an empty list the cell keeps the window colour, as there is no status to show.
        if (!in.datasetEmpty) brush = TColor(VersionStatusColor(Int(in.status)));
    } else if (is("Archiv")) {
        if (Int(in.idIdVersion) != 0 || in.readOnlyMode) brush = clBtnFace;
    } else if (in.inEditFields && !Null(in.version) && !in.version.toString().isEmpty()) {
        brush = clBtnFace;
    }
    return GridDrawColor(brush, state, in.datasetEmpty, true, in.fieldReadOnly, in.fieldIsBlob, false);
}

// A width of 300 on a sheet of 250 becomes 220. On a sheet of 20 the limit would be -10, so the
// lower bound is applied last and gives 1.
int DokuUsersPanelWidth(int panelWidth, int clientWidth) { return std::max(1, std::min(panelWidth, clientWidth - 30)); }

}  // namespace vorak
