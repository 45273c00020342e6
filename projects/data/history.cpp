/*
 * Supplies the service history lists with fixed lookup tables, SQL text and small conversions,
 * with no database access or widget handling of its own. The open and sum statements are both
 * built from one HistOpenInput and share HistCodeClause for their status and kind terms, so a
 * change there reaches both. Search and version texts travel as bound parameters beside the SQL
 * lines, while owner IDs, codes and dates are written into the text. The tables are function-local
 * statics handed out by reference, so callers may keep those references.
 */
#include "projects/data/history.h"
#include "database/likepattern.h"

#include <QDate>

#include "database/version.h"
#include "foundation/numberformat.h"
#include "foundation/sqlliterals.h"

namespace vorak {

// The enum value is the array index, so the rows must stay in the order of HistoryList and a new
// enumerator needs its row at the matching position. The list member of the row is not compared
// with the argument.
const HistoryListInfo& HistoryListOf(HistoryList list) {
    // The initialisers are positional and nearly all plain strings, so a swapped or dropped entry
    // still compiles and shifts the names after it. A nullptr has to keep its place, as with the
    // four cost and position entries of the Single row.
    static const HistoryListInfo rows[] = {
        {HistoryList::Project, "qHist1", "dsHist1", "grdHist1", "tabPHistorie", "panTopProjektHist", "Projekt_ID",
         "Projekteinzel_ID", "spHist1", "spHist1Filter", "popHistStatus1", "spHist1FilterBF", "popHistFStatus1",
         "edSchnellsuchePHist", "spFilterPHist", "spHist1FilterDatumF", "spHist1FilterVersionF", "lbAufwandSum",
         "edPHist1Aufwand", "BildHist1", "spHandbuch3", "spHandbuch3Exec", "spGetRMACode", "spGotoAdrH1", "cboH1Kost",
         "cboH1Pos", "spH1GotoKost", "spH1GotoPPos", "cboH1Vorg", "cboH1Abrech", "1", "spHist1FDatum", "cboH1Adr",
         "cboH1Adr1", "DBEdit76", "DoOpenHist1", "CalcHist1Summe", "dsHist1DataChange", "TfrmMain.qHist1"},
        {HistoryList::Device, "qHist2", "dsHist2", "grdHist2", "tabPGHistorie", "panTopProjektGHist", "Projekt_ID",
         "Projekteinzel_ID", "spHist2", "spHist2Filter", "popHistStatus2", "spHist2FilterBF", "popHistFStatus2",
         "edSchnellsuchePGHist", "spFilterPGHist", "spHist2FilterDatumF", "spHist2FilterVersionF", "lbAufwandSum2",
         "edPHist2Aufwand", "BildHist2", "spHandbuch19", "spHandbuch19Exec", "spGetRMACode2", "spGotoAdrH2",
         "cboH2Kost", "cboH2Pos", "spH2GotoKost", "spH2GotoPPos", "cboH2Vorg", "cboH2Abrech", "2", "spHist2FDatum",
         "cboH2Adr", "cboH2Adr1", "dbedH2FVersion", "DoOpenHist2", "CalcHist2Summe", "dsHist2DataChange",
         "TfrmMain.qHist2"},
        {HistoryList::Single, "qHist3", "dsHist3", "grdHist3", "tabPEHistorie", "panTopProjektEHist",
         "ProjektEinzel_ID", "Projekt_ID", "spHist3", "spHist3Filter", "popHistStatus3", "spHist3FilterBF",
         "popHistFStatus3", "edSchnellsuchePEHist", "spFilterPEHist", "spHist3FilterDatumF", "spHist3FilterVersionF",
         "lbAufwandSum3", "edPHist3Aufwand", "BildHist3", "spHandbuch27", "spHandbuch27Exec", "spGetRMACode3",
         "spGotoAdrH3", nullptr, nullptr, nullptr, nullptr, "cboH3Vorg", "cboH3Abrech", "3", "spHist3FDatum",
         "cboH3Adr", "cboH3Adr1", "DBEdit182", "DoOpenHist3", "CalcHist3Summe", "dsHist3DataChange",
         "TfrmMain.qHist3"},
        {HistoryList::Global, "qHist", "dsHist", "grdHist", "tabExtraHistorie", "panTopExtraHist", nullptr, nullptr,
         "spHist", "spHistFilter", "popHistStatus", "spHistFilterBF", "popHistFStatus", "edSchnellsucheHist",
         "spFilterHist", nullptr, nullptr, nullptr, "edPHistAufwand", "BildHist", "spHandbuch4", "spHandbuch4Exec",
         "spGetRMACode1", "spGotoAdrH", "cboHKost", "cboHPos", "spHGotoKost", "spHGotoPPos", "cboHVorg", "cboHAbrech", "",
         "spHistFDatum",
         "cboHAdr", "cboHAdr1", nullptr, "DoOpenHist", nullptr, "dsHistDataChange", "TfrmMain.qHist"},
    };
    return rows[int(list)];
}

const std::vector<HistoryList>& ProjectPageHistoryLists() {
    static const std::vector<HistoryList> lists{HistoryList::Project, HistoryList::Device, HistoryList::Single};
    return lists;
}

const std::vector<HistCodeInfo>& HistStatusCodes() {
    static const std::vector<HistCodeInfo> codes{
        {0, "Hist", "H", "Historie"}, {1, "Offen", "O", "offen"},           {2, "Aktiv", "A", "aktiv"},
        {3, "Fertig", "F", "fertig"}, {4, "Nicht", "N", "nicht bearbeiten"}, {5, "Spaeter", "S", "später"},
        {6, "Testen", "T", "testen"}};
    return codes;
}

// Code 2 does not occur, so a code is not an index into this vector: code 3 sits at index 2. Look
// entries up by their code member.
const std::vector<HistCodeInfo>& HistKindCodes() {
    static const std::vector<HistCodeInfo> codes{
        {0, "BugN", "N", "n.v."}, {1, "Bug", "B", "Bug"}, {3, "BugF", "F", "Feature"}, {4, "BugO", "OPL", "Offene Posten Liste"}};
    return codes;
}

// The parentheses keep the OR terms together, otherwise they would break out of the AND chain they
// are appended to. With Status, items (0, checked), (1, unchecked), (2, checked) and withNull, the
// result is " AND (Status=0 OR Status IS NULL OR Status=2)". The field name goes in unquoted, so
// it must be a column name from the code, not user input.
QString HistCodeClause(const QString& field, const HistMenuItems& items, bool withNull) {
    QString terms;
    for (const auto& [tag, checked] : items) {
        if (!checked) continue;
        if (!terms.isEmpty()) terms += QStringLiteral(" OR ");
        terms += field + QLatin1Char('=') + QString::number(tag);
        // A row whose column is NULL counts as code 0 here; a comparison with =0 alone would not
        // match it.
        if (withNull && tag == 0) terms += QStringLiteral(" OR ") + field + QStringLiteral(" IS NULL");
    }
    return terms.isEmpty() ? QString() : QStringLiteral(" AND (") + terms + QLatin1Char(')');
}

const QStringList& HistSearchColumns() {
    static const QStringList c{QStringLiteral("Projekt"),  QStringLiteral("Bezeichnung"), QStringLiteral("Beschreibung"),
                               QStringLiteral("Version"),  QStringLiteral("SNr"),         QStringLiteral("GNr"),
                               QStringLiteral("FVersion"), QStringLiteral("Handbuch"),    QStringLiteral("Info"),
                               QStringLiteral("KundeBes"), QStringLiteral("RepNr"),       QStringLiteral("RepFehler"),
                               QStringLiteral("RepBes")};
    return c;
}

// Each branch writes a complete WHERE condition first, because all later filters start with AND.
// The owner is used only by the lists with an owner column; an owner of 0 or less becomes 0.
SqlText HistOpenSQL(const HistOpenInput& in) {
    SqlText r;
    const QString owner = QString::number(in.owner > 0 ? in.owner : 0);
    // the global list: every project's entries
    const bool global = in.list == HistoryList::Global;
    const QString& esc = in.likeEscape;
    if (global) {
        r.lines << QStringLiteral("SELECT * FROM historie") << QStringLiteral(" WHERE (Projekteinzel_ID IS NULL)");
    } else if (in.list == HistoryList::Single) {
        r.lines << QStringLiteral("SELECT * FROM historie WHERE ProjektEinzel_ID=") + owner
                << QStringLiteral(" AND (Projekt_ID IS NULL)");
    } else {
        r.lines << QStringLiteral("SELECT * FROM historie WHERE Projekt_ID=") + owner
                << QStringLiteral(" AND (Projekteinzel_ID IS NULL)");
    }
    // A pressed filter with no checked item yields an empty clause and is skipped, so the list
    // stays unrestricted instead of becoming empty.
    if (in.statusDown)
        if (const QString c = HistCodeClause(QStringLiteral("Status"), in.statusItems, true); !c.isEmpty()) r.lines << c;
    if (in.kindDown)
        if (const QString c = HistCodeClause(QStringLiteral("FStatus"), in.kindItems, true); !c.isEmpty()) r.lines << c;
    if (in.searchDown && !in.search.isEmpty() && in.search != QLatin1String("**")) {  // as QuickSearchClause decides
        // a line per column
        const QStringList& columns = HistSearchColumns();
        // The first column opens the parenthesis and the last one closes it, so the OR chain stays
        // one AND term whatever the number of columns. Every column refers to the same :Like1,
        // which is why a single parameter is pushed after the loop.
        for (qsizetype i = 0; i < columns.size(); ++i)
            r.lines << (i == 0 ? QStringLiteral(" AND (") : QStringLiteral("  OR ")) + columns[i] + QStringLiteral(" LIKE :Like1") +
                           esc + (i + 1 < columns.size() ? QString() : QStringLiteral(")"));
        r.params.push_back({QStringLiteral("Like1"), EscapedWildcardLikePattern(in.search)});
    }
    r.lines << QStringLiteral("ORDER BY Datum DESC");
    return r;
}

// Status, kind, date and version filters narrow the sum; the quick search does not, so the sum can
// cover more rows than a searched list shows.
SqlText HistSumSQL(const HistOpenInput& in) {
    SqlText r;
    const QString owner = QString::number(in.owner > 0 ? in.owner : 0);
    r.lines << QStringLiteral("SELECT SUM(Aufwand) FROM historie")
            << (in.list == HistoryList::Single ? QStringLiteral("WHERE Projekteinzel_ID=") : QStringLiteral("WHERE Projekt_ID=")) + owner;
    // Without the NULL alternative, a row whose Status is NULL appears in the open list under code
    // 0 but adds nothing to the sum while this filter has checked items.
    if (in.statusDown)
        if (const QString c = HistCodeClause(QStringLiteral("Status"), in.statusItems, false); !c.isEmpty()) r.lines << c;
    if (in.kindDown)
        if (const QString c = HistCodeClause(QStringLiteral("FStatus"), in.kindItems, false); !c.isEmpty()) r.lines << c;
    if (in.dateDown) r.lines << QStringLiteral("AND FDatum>=") + SQLDate(HistDayDate(in.dateDay));
    if (in.versionDown) {
        r.lines << QStringLiteral("AND FVersion>= :FVersion");
        r.params.push_back({QStringLiteral("FVersion"), in.version});
    }
    return r;
}

// SUM gives NULL when no row matches, and that ends as "(0)" just like an empty text, an
// unreadable one or a true zero.
QString HistSumLabel(const QVariant& sum) {
    QString text = sum.isValid() && !sum.isNull() ? sum.toString() : QString();
    if (text.isEmpty()) return QStringLiteral("(0)");
    // The value's text has a point, but StrToFloatDef reads the locale's separator. With a decimal
    // comma "1.5" becomes "1,5" before it is read; unconverted it would fall back to 0. The format
    // then shows at least two and at most five decimals.
    if (const qsizetype dot = text.indexOf(QLatin1Char('.')); dot >= 0) text[dot] = DecimalSeparator();
    const double v = StrToFloatDef(text, 0);
    if (v == 0) return QStringLiteral("(0)");
    return QLatin1Char('(') + FormatFloat(QStringLiteral("0.00###"), v) + QLatin1Char(')');
}

// Only empty or blank text gives nullopt; text that cannot be read gives 0, so callers can tell a
// cleared effort from a bad one. The time separator is looked for first and decides between the
// duration and the number reading.
std::optional<double> ParseEffortHours(const QString& text, QChar decimalSeparator, QChar timeSeparator) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (!t.contains(timeSeparator)) {
        QString n = t;
        if (decimalSeparator != QLatin1Char('.')) {
            if (n.contains(QLatin1Char('.'))) return 0.0;  // only the locale's separator reads
            n.replace(decimalSeparator, QLatin1Char('.'));
        }
        bool ok = false;
        const double v = n.toDouble(&ok);
        return ok ? v : 0.0;
    }
    QString d = t;
    if (timeSeparator != QLatin1Char(':')) d.replace(timeSeparator, QLatin1Char(':'));
    // The duration comes back as a fraction of a day, hence the factor 24: "1:30" is 0.0625 days
    // and gives 1.5 hours.
    return StrToDurationDef(d, 0) * 24.0;
}

// All three conditions must hold, so a done version that is already filled in is never replaced on
// the strength of this rule.
bool HistStampsVersion(bool listEmpty, const QString& doneVersion, const QString& projectName) {
    return !listEmpty && doneVersion.isEmpty() && projectName.compare(QLatin1String("Vorak"), Qt::CaseInsensitive) == 0;
}

QString HistVersionStamp() { return QLatin1Char('V') + ProgramVersionText(); }

// An invalid date gives 0, the same number as 30.12.1899 itself, so 0 cannot be told apart from
// "no date". 1.1.1900 gives 2, and earlier dates than the base day give negative numbers.
int HistDayNumber(const QDate& d) { return d.isValid() ? int(QDate(1899, 12, 30).daysTo(d)) : 0; }

// Reverses HistDayNumber for valid dates. Day 0 comes back as the valid date 30.12.1899, not as an
// invalid QDate, so an invalid date does not survive the round trip.
QDate HistDayDate(int day) { return QDate(1899, 12, 30).addDays(day); }

}  // namespace vorak
