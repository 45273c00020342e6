/*
 * Keeps the settings of a label sheet as one semicolon-separated text per box and builds the
 * queries that supply the sheet's data. LoadKisteParam fetches that text, ReadParEtikett spreads
 * it over the settings, and WriteParEtikett and SaveKisteParam take the way back. ReadFachList
 * gives the compartments of a box, and one of them can narrow DataListSQL through FachFilterSQL.
 * Reader and writer share an item order that is held nowhere else, so a change to one needs the
 * same change in the other.
 */
#include "labels/labelsheet.h"

#include <QSqlError>
#include <QSqlQuery>

#include "database/dberror.h"
#include "database/queryfactory.h"
#include "foundation/KvUtilK.h"
#include "foundation/numberformat.h"
#include "labels/labelquery.h"

namespace vorak {

void ApplyLabelFormat(LabelSheetSettings& s, int format) {
    s.format = format;
    // Format 1 has fixed sizes; other formats leave width and height as they were.
    if (format == 1) {
        s.width = FormatFloat(QStringLiteral("0.0"), 39.5);
        s.height = FormatFloat(QStringLiteral("0.0"), 17.5);
    }
}

bool LabelSizeEditable(int format) { return format == 0; }

namespace {

QString flags(const bool* b, int n) {
    QString out;
    for (int i = 0; i < n; ++i) out += b[i] ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

int intOr(const QString& s, int fallback) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// A value outside 0 to count - 1 becomes -1: with count 6, a 5 stays and a 6 turns into -1.
int inRange(int v, int count) { return v >= -1 && v < count ? v : -1; }

}  // namespace

QString WriteParEtikett(const LabelSheetSettings& s) {
    TStringList l;
    l.Delimiter = QLatin1Char(';');
    l.Add(QString::number(s.format));
    // Sizes are written for format 0 alone, giving 19 items instead of 17. ReadParEtikett decides
    // by the first item whether to expect them.
    if (s.format == 0) {
        l.Add(s.width);
        l.Add(s.height);
    }
    l.Add(QString::number(s.fontSize));
    l.Add(s.fontName);
    l.Add(QString::number(s.codeKind));
    l.Add(QString::number(s.codeHeight));
    l.Add(QString::number(s.codeWidth));
    l.Add(s.codeText ? QStringLiteral("1") : QStringLiteral("0"));
    l.Add(QString::number(s.alignment));
    l.Add(flags(s.fields.data(), kLabelFieldCount));
    l.Add(s.countX);
    l.Add(QString::number(s.sort));
    l.Add(s.countY);
    l.Add(s.raster ? QStringLiteral("1") : QStringLiteral("0"));
    l.Add(s.marginX);
    l.Add(s.marginY);
    l.Add(s.firstPos);
    l.Add(flags(s.groupBy.data(), kLabelGroupCount));
    return l.DelimitedText();
}

// An empty value changes nothing. Texts with fewer items are accepted: most settings without an
// item keep their value, while countX and countY become empty, sort becomes 0 and raster turns on.
void ReadParEtikett(const QString& value, LabelSheetSettings& s, const QStringList& fonts) {
    if (value.isEmpty()) return;
    TStringList l;
    l.Delimiter = QLatin1Char(';');
    l.SetDelimitedText(value);
    QStringList items;
    for (int i = 0; i < l.Count(); ++i) items << l[i];
    if (items.isEmpty()) return;

    const int format = inRange(intOr(items.takeFirst(), -1), 2);
    ApplyLabelFormat(s, format);  // the click handler: fixed sizes first
    if (format == 0) {
        // Taking the sizes off the front leaves the remaining items at the same positions for
        // every format.
        if (!items.isEmpty()) s.width = items.takeFirst();
        if (!items.isEmpty()) s.height = items.takeFirst();
    }
    // items 4..19 are positions 0..15 now
    const auto has = [&](int i) { return i < items.size(); };
    const auto at = [&](int i) { return has(i) ? items[i] : QString(); };
    // Unreadable text counts as -1 and so ends at 5; a 40 ends at 30.
    if (has(0)) s.fontSize = std::clamp(intOr(at(0), -1), 5, 30);
    // A font that is not offered is cleared; with an empty font list any name is taken.
    if (has(1)) s.fontName = fonts.isEmpty() || fonts.contains(at(1)) ? at(1) : QString();
    if (has(2)) s.codeKind = inRange(intOr(at(2), 0), 6);
    if (has(3)) s.codeHeight = std::clamp(intOr(at(3), 1), 1, 3);
    if (has(4)) s.codeWidth = inRange(intOr(at(4), 1), 4);
    if (has(5)) s.codeText = at(5) == QLatin1String("1");
    if (has(6)) s.alignment = inRange(intOr(at(6), 1), 2);
    if (has(7)) {
        QString f = at(7);
        // A flag text that is too short gets three blanks after its second character, so "1101"
        // becomes "11   01": the old third flag moves to the sixth place and the inserted ones
        // read as false. Fields beyond the end of the text keep their value.
        if (f.size() < kLabelFieldCount) f.insert(std::min<qsizetype>(2, f.size()), QStringLiteral("   "));
        for (int i = 0; i < kLabelFieldCount && i < f.size(); ++i) s.fields[std::size_t(i)] = f[i] == QLatin1Char('1');
    }
    s.countX = at(8);
    s.sort = inRange(intOr(at(9), 0), kLabelSortCount);
    if (s.sort < 0) s.sort = 0;
    s.countY = at(10);
    s.raster = at(11) != QLatin1String("0");
    if (has(12)) s.marginX = at(12);
    if (has(13)) s.marginY = at(13);
    // A first position that is already set wins over the stored one.
    if (has(14) && s.firstPos.isEmpty()) s.firstPos = at(14);
    // Without a stored grouping the first flag alone is set, which groups by LagerNr.
    const QString group = has(15) ? at(15) : QStringLiteral("1000");
    for (int i = 0; i < kLabelGroupCount && i < group.size(); ++i) s.groupBy[std::size_t(i)] = group[i] == QLatin1Char('1');
}

// Gives the highest sort index the numbers allow. A single missing or unsuitable number lowers it
// to 1; an empty list leaves the full range. Blanks are ignored, so "1F 2A" is read as 1F2A.
int LabelSortLimit(const std::vector<QVariant>& lagerNrs) {
    for (const QVariant& v : lagerNrs) {
        if (v.isNull()) return 1;
        QString t = v.toString();
        t.remove(QLatin1Char(' '));
        if (t.isEmpty()) return 1;
        bool ok = false;
        const qulonglong n = t.toULongLong(&ok, 16);
        // a hexadecimal integer of at most 32 bits; 9999999 is the "not a number" mark
        if (!ok || t.startsWith(QLatin1Char('+')) || n > 0xFFFFFFFFull || n == 9999999ull) return 1;
    }
    return kLabelSortCount - 1;
}

bool LabelPrintEnabled(const LabelSheetSettings& s) {
    // A code kind of 1 or more is enough content by itself, even with no field ticked.
    bool anyField = s.codeKind >= 1;
    for (bool f : s.fields) anyField = anyField || f;
    return anyField && s.format >= 0 && s.kisteId > 0 && StrToFloatDef(s.width, 0) > 0 && StrToFloatDef(s.height, 0) > 0;
}

QString KisteListSQL() { return QStringLiteral("SELECT ID, Bezeichnung FROM kiste ORDER BY Bezeichnung"); }

// Finds rows of a box that have a non-empty number or at least one position. The caller binds
// Empty as an empty text.
QString KisteProbeSQL() {
    return QStringLiteral(
        "SELECT ID FROM bauteilkiste WHERE ( ((LagerNr IS NOT NULL) AND NOT(LagerNr = :Empty ))\n"
        " OR (LagerPosX IS NOT NULL) OR (LagerPosY IS NOT NULL) OR (LagerPosZ IS NOT NULL) )\n"
        "AND Kiste_ID = :Kiste_ID");
}

// ReadFachList reads these columns by index, so their order must stay.
QString FachListSQL() {
    return QStringLiteral(
        "SELECT DISTINCT LagerNr, LagerPosX, LagerPosY, LagerPosZ FROM bauteilkiste\n"
        "WHERE Kiste_ID=:Kiste_ID\n"
        "ORDER BY LagerNr, LagerPosX, LagerPosY, LagerPosZ");
}

QString KisteLagerNrSQL() { return QStringLiteral("SELECT DISTINCT LagerNr FROM bauteilkiste WHERE Kiste_ID=:Kiste_ID"); }

QString KisteParamSQL() { return QStringLiteral("SELECT ID, ParEtikett FROM kiste WHERE ID=:ID"); }

// The caller has to bind LagerNr when groupBy[0] is set, and must not expect that parameter
// otherwise; positions are written into the text as integers. In SQL an equals sign does not match
// NULL, hence the separate IS NULL forms. An empty number with flags "1000" yields a condition
// that accepts NULL as well.
QStringList FachFilterSQL(const KisteFach& fach, const std::array<bool, kLabelGroupCount>& groupBy) {
    QStringList l;
    if (groupBy[0])
        l << QStringLiteral("AND (k.LagerNr = :LagerNr ") +
                 (fach.LagerNr.isEmpty() ? QStringLiteral(" OR k.LagerNr IS NULL)") : QStringLiteral(" )"));
    const struct {
        const char* column;
        bool isNull;
        int value;
    } pos[] = {{"LagerPosX", fach.LagerPosXNull, fach.LagerPosX},
               {"LagerPosY", fach.LagerPosYNull, fach.LagerPosY},
               {"LagerPosZ", fach.LagerPosZNull, fach.LagerPosZ}};
    for (int i = 0; i < 3; ++i) {
        if (!groupBy[std::size_t(i + 1)]) continue;
        const QString col = QLatin1String(pos[i].column);
        l << (pos[i].isNull ? QStringLiteral("AND (k.%1 IS NULL) ").arg(col)
                            : QStringLiteral("AND (k.%1 = %2) ").arg(col).arg(pos[i].value));
    }
    return l;
}

// A null fach lists the whole box. The left joins keep rows of bauteilkiste that have no matching
// variant, part or housing.
QString DataListSQL(const KisteFach* fach, const std::array<bool, kLabelGroupCount>& groupBy) {
    QStringList l{QStringLiteral("SELECT b.ID, k.LagerNr, k.LagerPosX, k.LagerPosY, k.LagerPosZ,"),
                  QStringLiteral("b.Bezeichnung AS Bezeichnung, v.Bezeichnung AS LBezeichnung,"),
                  QStringLiteral("c.Bezeichnung AS Gehause, v.ArtikelNr AS ArtikelNr,"),
                  QStringLiteral("k.ID AS KID, v.ID AS VID"),
                  QStringLiteral("FROM bauteilkiste k"),
                  QStringLiteral("LEFT JOIN bauteilvariante v ON (v.ID = k.BauteilVariante_ID)"),
                  QStringLiteral("LEFT JOIN bauteil b ON (b.ID = k.Bauteil_ID)"),
                  QStringLiteral("LEFT JOIN gehause c ON (c.ID = v.Gehause_ID)"),
                  QStringLiteral("WHERE Kiste_ID = :Kiste_ID")};
    if (fach) l << FachFilterSQL(*fach, groupBy);
    l << QStringLiteral("ORDER BY LagerNr, LagerPosX, LagerPosY, LagerPosZ, Bezeichnung, LBezeichnung, Gehause, ArtikelNr");
    return l.join(QLatin1Char('\n'));
}

namespace {

QSqlQuery select(TZConnection& conn, const QString& sql, const NamedValues& values) {
    return RunLabelQuery(conn, sql, values);
}

}  // namespace

std::vector<KisteFach> ReadFachList(TZConnection& conn, qint64 kisteId) {
    std::vector<KisteFach> out;
    QSqlQuery q = select(conn, FachListSQL(), {{QStringLiteral("Kiste_ID"), kisteId}});
    while (q.next()) {
        KisteFach f;
        f.LagerNr = q.value(0).toString();
        // An empty number counts as missing, like NULL.
        f.LagerNrNull = q.value(0).isNull() || f.LagerNr.isEmpty();
        f.LagerPosXNull = q.value(1).isNull();
        f.LagerPosYNull = q.value(2).isNull();
        f.LagerPosZNull = q.value(3).isNull();
        // NULL turns into 0 here, so the Null flags are what tells a missing position from
        // position 0.
        f.LagerPosX = q.value(1).toInt();
        f.LagerPosY = q.value(2).toInt();
        f.LagerPosZ = q.value(3).toInt();
        out.push_back(f);
    }
    return out;
}

std::vector<std::pair<qint64, QString>> ReadLabelBoxes(TZConnection& conn) {
    std::vector<std::pair<qint64, QString>> boxes;
    {
        // The list is read to its end and the query closed by this block before the probes run on
        // the same connection.
        QSqlQuery q = select(conn, KisteListSQL(), {});
        while (q.next()) boxes.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
    }
    std::vector<std::pair<qint64, QString>> out;
    for (const auto& box : boxes) {
        TZReadOnlyQuery probe;
        probe.SetConnection(&conn);
        probe.SQL().SetText(KisteProbeSQL());
        // One row is enough, since just its existence is tested.
        SQLAddLimitOne(probe, conn.TypeIndex());
        probe.ParamByName(QStringLiteral("Empty"))->SetAsString(QStringLiteral(""));  // an empty text, not NULL
        probe.ParamByName(QStringLiteral("Kiste_ID"))->SetAsInteger(box.first);
        probe.Open();
        if (!probe.IsEmpty()) out.push_back(box);
    }
    return out;
}

int ReadLabelSortLimit(TZConnection& conn, qint64 kisteId) {
    std::vector<QVariant> numbers;
    QSqlQuery q = select(conn, KisteLagerNrSQL(), {{QStringLiteral("Kiste_ID"), kisteId}});
    while (q.next()) numbers.push_back(q.value(0));
    return LabelSortLimit(numbers);
}

}  // namespace vorak

namespace vorak {

namespace {
LabelSheetPrintRun& printRun() {
    // Created on first use, so it can be set or read from other start-up code without depending on
    // the order of initialisation.
    static LabelSheetPrintRun run;
    return run;
}
}  // namespace

void SetLabelSheetPrintRun(LabelSheetPrintRun run) { printRun() = std::move(run); }
const LabelSheetPrintRun& GetLabelSheetPrintRun() { return printRun(); }

QString LoadKisteParam(TZConnection& conn, qint64 kisteId) {
    QSqlQuery q = select(conn, KisteParamSQL(), {{QStringLiteral("ID"), kisteId}});
    // A missing box and a NULL setting both give an empty text, which ReadParEtikett ignores.
    return q.next() ? q.value(1).toString() : QString();
}

// False also means that there was nothing to write: no such box, or the same text already stored.
bool SaveKisteParam(TZConnection& conn, qint64 kisteId, const QString& value) {
    if (kisteId <= 0) return false;
    QSqlQuery q = select(conn, KisteParamSQL(), {{QStringLiteral("ID"), kisteId}});
    if (!q.next() || q.value(1).toString() == value) return false;
    // Ends the read before the update runs on the same connection.
    q.finish();
    return conn.ExecSQL(QStringLiteral("UPDATE kiste SET ParEtikett = :ParEtikett WHERE ID = :ID"),
                        {{QStringLiteral("ParEtikett"), value}, {QStringLiteral("ID"), kisteId}}) > 0;
}

}  // namespace vorak
