/*
 * Builds the SQL text for a project's document list and decides, from plain row values, what a row
 * permits and how its cells are coloured. The same SELECT lines serve opening and re-reading, so a
 * re-read row has the columns of the list, and one column list feeds both insert and update. The
 * functions run no statement and keep no state beyond constant lists. Small helpers fold NULL to 0
 * and treat empty text as not filled, and the lock, display and colour decisions rest on that.
 */
#include "projects/data/dokulist.h"

#include "projects/data/versions.h"

namespace vorak {

namespace {

bool Null(const QVariant& v) { return !v.isValid() || v.isNull(); }
qint64 Int(const QVariant& v) { return Null(v) ? 0 : v.toLongLong(); }
bool Filled(const QVariant& v) { return !Null(v) && !v.toString().isEmpty(); }
QString Num(qint64 v) { return QString::number(v); }

// Finds the row by the ID it had before the edit, so :OLD_ID must be bound by the update object.
// The NULL pair is needed because ID = NULL is never true in SQL.
const char* const kOldKey = "((projektdoku.ID IS NULL AND :OLD_ID IS NULL) OR (projektdoku.ID = :OLD_ID))";

}  // namespace

const QStringList& PDokuSelectLines() {
    static const QStringList l{
        QStringLiteral("SELECT p.*,"),
        QStringLiteral(" d.Bezeichnung AS DokuBez, d.KurzBez AS DokuKurzBez, d.Status AS DokuStatus, d.Datum AS "
                       "DokuDatum, d.Version AS DokuVersion,"),
        QStringLiteral(" d.Handbuch AS DokuHandbuch, d.HandbuchPDF AS DokuHandbuchPDF, d.Bemerkung AS DokuBemerkung, "
                       "d.Info AS DokuInfo,"),
        QStringLiteral(" d.Thema AS DokuThema, d.Archiv AS DokuArchiv, d.Nr AS DokuNr"),
        QStringLiteral("FROM projektdoku p"),
        QStringLiteral("LEFT JOIN doku d ON (d.ID = p.Doku_ID)")};
    return l;
}

QStringList PDokuOpenSQL(const PDokuViewInput& in) {
    QStringList l = PDokuSelectLines();
    l << QStringLiteral("WHERE (Projekt_ID=") + Num(in.baseId) + QLatin1Char(')');
    // With mainId 7 the version view reads "AND (p.ID=7 OR p.ID_ID_Version=7)", the main row with
    // its versions. Otherwise only rows without a main row are listed.
    if (in.versionView)
        l << QStringLiteral("AND (p.ID=") + Num(in.mainId) + QStringLiteral(" OR p.ID_ID_Version=") + Num(in.mainId) +
                 QLatin1Char(')');
    else
        l << QStringLiteral("AND (p.ID_ID_Version IS NULL)");
    if (in.filterDown) {
        QString terms;
        // A NULL status counts as status 0. With 0 and 3 checked the terms become "p.Status=0 OR
        // p.Status IS NULL OR p.Status=3"; the parentheses added below keep these ORs from
        // loosening the project condition.
        for (const auto& [tag, checked] : in.items) {
            if (!checked) continue;
            if (!terms.isEmpty()) terms += QStringLiteral(" OR ");
            terms += QStringLiteral("p.Status=") + Num(tag);
            if (tag == 0) terms += QStringLiteral(" OR p.Status IS NULL");
        }
        // With nothing checked the condition is left out, and rows of every status appear.
        if (!terms.isEmpty()) l << QStringLiteral(" AND (") + terms + QLatin1Char(')');
    }
    l << (in.versionView ? QStringLiteral("ORDER BY ID") : QStringLiteral("ORDER BY Bezeichnung"));
    return l;
}

QStringList PDokuRefreshSQL() { return PDokuSelectLines() + QStringList{QStringLiteral("WHERE (p.ID = :ID )")}; }

const QStringList& PDokuWrittenColumns() {
    static const QStringList l = QStringLiteral(
        "ID_ID_Version Projekt_ID ProjektVersion_ID Doku_ID Foto_ID Bauteil_ID BauteilVariante_ID Bezeichnung KurzBez "
        "Thema Status Datum Version Revision Bearbeiter Handbuch HandbuchPDF Bemerkung Info QuelleDoku Nr AutoNr "
        "Kennz OptA OptB OptC AendDatum IDGUID IDGUIDT Geloescht").split(QLatin1Char(' '));
    return l;
}

QString PDokuInsertSQL() {
    QStringList params;
    // Columns and parameters come from the same list in the same order, so a column added there
    // reaches both halves of the insert.
    for (const QString& c : PDokuWrittenColumns()) params << QLatin1Char(':') + c;
    return QStringLiteral("INSERT INTO projektdoku\n  (") + PDokuWrittenColumns().join(QStringLiteral(", ")) +
           QStringLiteral(")\nVALUES\n  (") + params.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString PDokuModifySQL() {
    QStringList sets;
    for (const QString& c : PDokuWrittenColumns()) sets << c + QStringLiteral(" = :") + c;
    return QStringLiteral("UPDATE projektdoku SET\n  ") + sets.join(QStringLiteral(",\n  ")) + QStringLiteral("\nWHERE\n  ") +
           QLatin1String(kOldKey);
}

QString PDokuDeleteSQL() { return QStringLiteral("DELETE FROM projektdoku\nWHERE\n  ") + QLatin1String(kOldKey); }

QString PDokuSourceNameSQL(qint64 dokuId) {
    return dokuId > 0 ? QStringLiteral("SELECT Bezeichnung FROM doku WHERE ID=") + Num(dokuId) : QString();
}

const QStringList& PDokuEditFieldNames() {
    static const QStringList l = QStringLiteral(
        "Bezeichnung KurzBez Datum Status Doku_ID Version Revision Bearbeiter Thema Handbuch HandbuchPDF Info AutoNr "
        "Nr OptA OptB OptC Bemerkung Kennz Bauteil Bauteil_ID BauteilVariante BauteilVariante_ID").split(QLatin1Char(' '));
    return l;
}

PDokuLock DecidePDokuLock(const PDokuLockInput& in) {
    PDokuLock d;
    d.locked = Filled(in.version) || in.readOnlyMode;
    d.source = Int(in.quelleDoku) != 0;
    // A source row keeps the box usable even without a Doku_ID, so QuelleDoku can still be
    // cleared. A row that is not yet a source needs a linked document first. The lock overrides
    // both.
    d.sourceBox = !d.locked && (d.source || Int(in.dokuId) > 0);
    d.pictureReadOnly = d.locked;
    d.fileButtons = !d.locked && !d.source;
    d.partCombo = !d.locked;
    d.editsReadOnly = d.locked || d.source;
    d.faceColour = d.editsReadOnly;
    d.editable = !d.locked && !d.source;
    return d;
}

const QList<PDokuBoundControl>& PDokuBoundFields() {
    static const QList<PDokuBoundControl> l{
        {"Bezeichnung", "DokuBez"}, {"KurzBez", "DokuKurzBez"},   {"Datum", "DokuDatum"},
        {"Version", "DokuVersion"}, {"Thema", "DokuThema"},       {"Handbuch", "DokuHandbuch"},
        {"HandbuchPDF", "DokuHandbuchPDF"}, {"Info", "DokuInfo"}, {"Bemerkung", "DokuBemerkung"}};
    return l;
}

PDokuDisplay DecidePDokuDisplay(const PDokuDisplayInput& in) {
    PDokuDisplay d;
    const bool source = Int(in.quelleDoku) != 0;
    d.manualOpen = Filled(source ? in.dokuHandbuch : in.handbuch);
    d.pdfOpen = Filled(source ? in.dokuHandbuchPdf : in.handbuchPdf);
    d.infoLabel = Filled(in.info);
    d.gotoPart = Int(in.bauteilId) > 0;
    d.gotoVariant = d.gotoPart && Int(in.varianteId) > 0;
    d.gotoDoku = Int(in.dokuId) > 0;
    const QVariant status = source ? in.dokuStatus : in.status;
    // NULL or a code outside 0..5 leaves statusButton at -1, so the buttons stay as they are.
    if (!Null(status) && Int(status) >= 0 && Int(status) <= 5) d.statusButton = int(Int(status));
    d.newRow = in.listActive && !in.listReadOnly && !in.readOnlyMode && !in.versionView;
    d.copyRow = d.newRow;
    // Only main rows can be deleted; Int turns a NULL ID_ID_Version into 0, which passes as a main
    // row.
    d.deleteRow = d.newRow && !in.listEmpty && Int(in.idIdVersion) == 0;
    return d;
}

CellColors PDokuCellColors(const PDokuCellInput& in, const CellState& state) {
    auto is = [&in](const char* n) { return in.fieldName.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    TColor brush = clWindow;
    bool checkReadOnly = true;
    bool shade = false;
    const bool frozen = Filled(in.version);
    if (is("Status") || is("DokuStatus")) {
        // The two status columns treat NULL differently: the row's own Status takes the colour of
        // status 0, while a missing DokuStatus shows the button face because no register status
        // was joined.
        const QVariant& v = is("Status") ? in.status : in.dokuStatus;
        if (in.datasetEmpty) brush = clWindow;
        else if (is("DokuStatus") && Null(v)) brush = clBtnFace;
        else brush = TColor(VersionStatusColor(Null(v) ? QVariant(0) : v));
    } else if (is("Version")) {
        shade = true;
    } else if (is("QuelleDoku")) {
        // Both flags follow the link: without a Doku_ID the cell is shaded and its read-only check
        // stays on, with one both are off.
        checkReadOnly = shade = Null(in.dokuId);
    } else if (in.inEditFields) {
        shade = frozen;
    }
    return GridDrawColor(brush, state, in.datasetEmpty, checkReadOnly, in.fieldReadOnly, in.fieldIsBlob, shade);
}

}  // namespace vorak
