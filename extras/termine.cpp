/*
 * Builds the appointments list as one UNION statement and works out the dates and colours of its
 * cells. TerminListSQL is the step that needs a database: it reads the birthday candidates, keeps
 * those BirthdayNear accepts and hands their IDs to TerminSQL, which only composes text and
 * parameters. BirthdayShown goes through the same BirthdayNear, so a listed birthday is coloured
 * by the very date that put it in the list.
 */
#include "extras/termine.h"

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "ui/colors.h"

namespace vorak {

// Escaping must come before "*" is replaced, or the wildcards put in here would be escaped too.
// "a*b" becomes "a%b%", a typed "50%" becomes "50\%%" (a literal percent sign, then the wildcard),
// and an empty search goes through "*" to a lone "%", which TerminSQL tests for.
QString TerminPattern(const QString& search) {
    QString p = EscapeLike(search.isEmpty() ? QStringLiteral("*") : search);
    p.replace(QLatin1Char('*'), QLatin1Char('%'));
    if (p != QLatin1String("%")) p += QLatin1Char('%');
    return p;
}

// No date window here: the stored date holds the year of birth, so the comparison with today is
// left to BirthdayNear. TerminListSQL reads the two columns by position, so ID must stay first and
// GebDatum second.
SqlText TerminBirthdaySQL(const TerminInput& in) {
    SqlText r;
    r.lines << QStringLiteral("SELECT ID, GebDatum") << QStringLiteral("FROM adr")
            << QStringLiteral("WHERE NOT(GebDatum IS NULL)")
            << QStringLiteral("AND Bezeichnung LIKE :Like3") + in.likeEscape + QLatin1Char(' ');
    r.params.push_back({QStringLiteral("Like3"), TerminPattern(in.search)});
    return r;
}

// Each ticked source adds its SELECT together with the parameters that SELECT uses, so none is
// bound without a place in the text. UNION matches columns by position: every SELECT must give ID,
// Typ, Bereich, Bezeichnung, Termin1, Termin2 in this order, with a typed NULL where a source has
// no second date. The lines also stay empty when only addresses are ticked and no birthday is
// near.
SqlText TerminSQL(const TerminInput& in, const QList<qint64>& birthdayIds) {
    SqlText r;
    const QString pattern = TerminPattern(in.search);
    const QString& esc = in.likeEscape;
    // Called before a source's SELECT; the first one gets no UNION in front of it.
    auto part = [&r] {
        if (!r.lines.isEmpty()) r.lines << QStringLiteral("UNION");
    };
    auto param = [&r](const char* name, const QVariant& v) { r.params.push_back({QLatin1String(name), v}); };
    // Firebird cannot tell the type of a parameter or a NULL in the select list
    auto bez = [&in](const char* name) {
        const QString p = QLatin1Char(':') + QLatin1String(name);
        return in.firebird ? QStringLiteral("CAST(") + p + QStringLiteral(" AS VARCHAR(100))") : p;
    };
    const QString noDate = in.firebird ? QStringLiteral("CAST(NULL AS DATE)") : QStringLiteral("NULL");
    // One date from the last seven days or later is enough to list an order, and both dates are
    // shown, so the other may be older. With today 10 March the bound is 3 March; there is no
    // upper bound.
    if (in.bestellung) {
        part();
        r.lines << QStringLiteral("SELECT b.ID AS ID, 2 AS Typ, ") + bez("Bez2") + QStringLiteral(" AS Bereich, b.Bezeichnung AS Bezeichnung, "
                                                                              "b.Termin1 AS Termin1, b.Termin2 AS Termin2")
                << QStringLiteral("FROM bestellen b")
                << QStringLiteral("WHERE ((NOT(b.Termin1 IS NULL) AND b.Termin1 >= :Date2 )")
                << QStringLiteral("OR (NOT(b.Termin2 IS NULL) AND b.Termin2 >= :Date2 ))")
                << QStringLiteral("AND (b.Archiv=0 OR b.Archiv IS NULL)")
                << QStringLiteral("AND b.Bezeichnung LIKE :Like2") + esc + QLatin1Char(' ');
        param("Bez2", in.bezBestellung);
        param("Date2", in.today.addDays(-7));
        param("Like2", pattern);
    }
    // Projects and devices share the table projekt and are told apart by its Typ, not to be
    // confused with the list's own Typ (1 and 4). Both SELECTs use :Date1 and :Like1, which are
    // therefore added once for the pair.
    if (in.projekt) {
        part();
        r.lines << QStringLiteral("SELECT p.ID AS ID, 1 AS Typ, ") + bez("Bez1") + QStringLiteral(" AS Bereich, p.Bezeichnung AS Bezeichnung, "
                                                                              "p.Termin AS Termin1, p.Wartung AS Termin2")
                << QStringLiteral("FROM projekt p")
                << QStringLiteral("WHERE (p.Typ=0 OR p.Typ IS NULL) AND ((NOT(p.Termin IS NULL) AND p.Termin >= :Date1 )")
                << QStringLiteral("  OR (NOT(p.Wartung IS NULL) AND p.Wartung >= :Date1 ))")
                << QStringLiteral(" AND p.Bezeichnung LIKE :Like1") + esc + QLatin1Char(' ') << QStringLiteral("UNION")
                << QStringLiteral("SELECT g.ID AS ID, 4 AS Typ, ") + bez("Bez4") + QStringLiteral(" AS Bereich, g.Bezeichnung AS Bezeichnung, "
                                                                              "g.Termin AS Termin1, ") + noDate + QStringLiteral(" AS Termin2")
                << QStringLiteral("FROM projekt g")
                << QStringLiteral("WHERE (g.Typ=1) AND ((NOT(g.Termin IS NULL) AND g.Termin >= :Date1 )")
                << QStringLiteral("  OR (NOT(g.Wartung IS NULL) AND g.Wartung >= :Date1 ))")
                << QStringLiteral(" AND g.Bezeichnung LIKE :Like1") + esc + QLatin1Char(' ');
        param("Bez1", in.bezProjekt);
        param("Bez4", in.bezGeraet);
        param("Date1", in.today.addDays(-7));
        param("Like1", pattern);
    }
    if (in.einzel) {
        part();
        // Single units also have an upper bound, 31 days ahead. LIKE does not match NULL, so units
        // without a name are let in explicitly, but only when the pattern is "%"; a real search
        // leaves them out. The last piece closes the bracket opened before the LIKE in both cases.
        r.lines << QStringLiteral("SELECT e.ID AS ID, 5 AS Typ, ") + bez("Bez5") + QStringLiteral(" AS Bereich, e.Bezeichnung AS Bezeichnung, "
                                                                              "e.ServiceD AS Termin1, ") + noDate + QStringLiteral(" AS Termin2")
                << QStringLiteral("FROM projekteinzel e")
                << QStringLiteral("WHERE (NOT(e.ServiceD IS NULL) AND e.ServiceD >= :Date5 AND e.ServiceD <= :Date51 )")
                << QStringLiteral("AND (e.Status<>6)") << QStringLiteral("AND (e.Bezeichnung LIKE :Like5") + esc + QLatin1Char(' ')
                << (pattern == QLatin1String("%") ? QStringLiteral(" OR e.Bezeichnung IS NULL)") : QStringLiteral(" )"));
        param("Bez5", in.bezEinzel);
        param("Date5", in.today.addDays(-7));
        param("Date51", in.today.addDays(31));
        param("Like5", pattern);
    }
    // Without IDs the whole SELECT is dropped, as "IN ()" is not valid SQL. The IDs are integers,
    // so they can stand in the text directly.
    if (in.adresse && !birthdayIds.isEmpty()) {
        part();
        QStringList ids;
        for (qint64 id : birthdayIds) ids << QString::number(id);
        r.lines << QStringLiteral("SELECT a.ID AS ID, 3 AS Typ, ") + bez("Bez3") + QStringLiteral(" AS Bereich, a.Bezeichnung AS Bezeichnung, "
                                                                              "a.GebDatum AS Termin1, ") + noDate + QStringLiteral(" AS Termin2")
                << QStringLiteral("FROM adr a") << QStringLiteral("WHERE ID IN (") + ids.join(QStringLiteral(", ")) + QLatin1Char(')');
        param("Bez3", in.bezAdresse);
    }
    return r;
}

SqlText TerminListSQL(TZConnection& conn, const TerminInput& in) {
    QList<qint64> birthdays;
    if (in.adresse) {
        const SqlText b = TerminBirthdaySQL(in);
        std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(&conn));
        r->SQL().SetText(b.text());
        for (const auto& [n, v] : b.params) r->ParamByName(n)->SetValue(v);
        r->Open();
        for (r->First(); !r->Eof(); r->Next())
            if (BirthdayNear(r->Fields(1)->AsDate(), in.today)) birthdays << r->Fields(0)->AsLargeInt();
    }
    // The input is copied to set the dialect flag from the connection; whatever the caller put in
    // firebird is overwritten.
    TerminInput dialect = in;
    dialect.firebird = conn.TypeIndex() == dbtFirebird;
    return TerminSQL(dialect, birthdays);
}

namespace {

// QDate(2023, 2, 29) is invalid, so a birthday on 29 February falls on the 28th there; in 2024 it
// keeps the 29th.
QDate InYear(const QDate& birthday, int year) {
    QDate d(year, birthday.month(), birthday.day());
    if (!d.isValid() && birthday.month() == 2 && birthday.day() == 29) d = QDate(year, 2, 28);
    return d;
}

}  // namespace

// The neighbouring years matter around New Year: on 3 January 2025 a birthday on 30 December is
// found in 2024, and on 20 December 2024 one on 5 January is found in 2025. The window spans 38
// days, so at most one of the three years can fit and their order does not matter.
std::optional<QDate> BirthdayNear(const QDate& birthday, const QDate& today) {
    if (!birthday.isValid() || !today.isValid()) return std::nullopt;
    for (int y : {today.year() - 1, today.year(), today.year() + 1}) {
        const QDate d = InYear(birthday, y);
        if (d >= today.addDays(-7) && d <= today.addDays(30)) return d;
    }
    return std::nullopt;
}

// An invalid birthday gives an invalid date, which TerminDateColor paints as an empty cell.
QDate BirthdayShown(const QDate& birthday, const QDate& today) {
    if (const auto near = BirthdayNear(birthday, today)) return *near;
    return birthday.isValid() ? InYear(birthday, today.year()) : QDate();
}

TColor TerminDateColor(const QDate& date, const QDate& today) {
    // Has to be tested first: an invalid QDate sorts before valid ones and would be coloured as
    // past.
    if (!date.isValid()) return clBtnFace;
    if (date == today || date == today.addDays(1)) return RGBToColor(255, 255, 160);
    if (date < today) return RGBToColor(255, 160, 160);
    return RGBToColor(160, 255, 160);
}

// XOR undoes itself, so a second call gives the plain colour back. Light yellow (255, 255, 160)
// becomes (224, 224, 191).
TColor TerminHighlighted(TColor rgb) { return rgb ^ 0x1F1F1F; }

}  // namespace vorak
