/*
 * Builds the SQL, texts and checks for the rows of table adr, where a row with ID_ID empty or 0 is
 * an address and one with ID_ID above 0 belongs to the address of that ID. Most functions only
 * return strings, lists or plans, so they work without a database. FillAdrCache, AdrDuplicateID,
 * AdrSetFlagsFromReferences and AdrBeforeDelete take a connection and run such statements.
 * Deleting depends on order: AdrBeforeDelete collects the offer IDs, has AdrDeleteStatements plan
 * the updates, and runs these before the rows they refer to go.
 */
#include "orders/adr.h"

#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"
#include "parts/partspage.h"
#include "ui/colors.h"
#include "ui/dbgridrules.h"
#include "ui/fielddisplay.h"
#include "ui/gridlayout.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// Only 0 to 9, because TakeDigits subtracts the code of "0"; QChar::isDigit would also accept
// digits of other scripts.
bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Leading digits of s as a number (taken off s); large inputs stay large without overflow.
qint64 TakeDigits(QString& s) {
    qint64 n = 0;
    int i = 0;
    while (i < s.size() && IsAsciiDigit(s.at(i))) {
        // From 1000000 on further digits are skipped but still taken off s: "12345678" gives
        // 1234567. The result stays below 10000000 and so fits an int.
        if (n < 1000000) n = n * 10 + (s.at(i).unicode() - '0');
        ++i;
    }
    s.remove(0, i);
    return n;
}

// February counts 29 days because the year is not known yet when this is asked. month must be 1 to
// 12, as it indexes the table.
int DaysOfMonthLeap(int month) {
    static constexpr int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[month - 1];
}

}  // namespace

// Reads day, month and an optional year, each ended by the first character that is not a digit.
// Blank text gives Null, a real date gives Date, and anything else returns r with the kind it was
// created with. A leading blank makes the day 0 and is refused.
BirthdayInput ParseBirthday(const QString& text, const QDate& today) {
    BirthdayInput r;
    if (text.trimmed().isEmpty()) {
        r.kind = BirthdayInput::Null;
        return r;
    }
    QString s = text;
    const qint64 day = TakeDigits(s);
    // Drops the separator without looking at it, so "5-3-84" reads like "5.3.84".
    s.remove(0, 1);
    const qint64 month = TakeDigits(s);
    s.remove(0, 1);
    // The month is tested first, since DaysOfMonthLeap may only be called with a valid one.
    if (month < 1 || month > 12 || day < 1 || day > DaysOfMonthLeap(int(month))) return r;
    qint64 year = 1900;
    if (!s.isEmpty()) {
        year = TakeDigits(s);
        if (year < 1900) {
            // Only the last two digits of a year below 1900 count, and up to ten years ahead of
            // today they mean the 2000s: in 2024 the limit is 34, so 30 becomes 2030 and 84
            // becomes 1984.
            const int yy = today.year() % 100;
            const qint64 y = year % 100;
            year = y > yy + 10 ? 1900 + y : 2000 + y;
        }
    }
    const QDate d{int(year), int(month), int(day)};
    // Catches what the table of days lets through, such as 29.2.2023.
    if (!d.isValid()) return r;
    r.kind = BirthdayInput::Date;
    r.date = d;
    return r;
}

BirthdayMarkColors BirthdayMark(const std::optional<QDate>& birthday, const QDate& today) {
    BirthdayMarkColors m;
    if (!birthday || !birthday->isValid()) return m;
    const TColor c = BirthdayColor(birthday, today);
    // White stands for no mark, so m goes back as created, with marked not set.
    if (c == clWhite) return m;
    m.color = c;
    const QColor soft = SoftenColor(QColor(0, 0, 0));
    // TColor holds red in the lowest byte, then green, then blue, so the QColor is put together by
    // hand.
    m.font = TColor(soft.red()) | (TColor(soft.green()) << 8) | (TColor(soft.blue()) << 16);
    m.marked = true;
    return m;
}

// Adds the digits of day, month and year until one digit is left: 24.12.1985 gives 2+4+1+2+1+9+8+5
// = 32, then 3+2 = 5, so "Lv.5". A missing or invalid date gives an empty text.
QString LifeNumber(const std::optional<QDate>& birthday) {
    if (!birthday || !birthday->isValid()) return QString();
    qint64 n = birthday->toString(QStringLiteral("ddMMyyyy")).toLongLong();
    auto digitSum = [](qint64 v) {
        qint64 s = 0;
        for (; v > 0; v /= 10) s += v % 10;
        return s;
    };
    n = digitSum(n);
    while (n >= 10) n = digitSum(n);
    return n >= 1 ? QStringLiteral("Lv.") + QString::number(n) : QString();
}

// ---- filter ----------------------------------------------------------------------------

bool AdrKindFilterDown(const AdrKinds& marks) {
    // No mark and all marks both mean no restriction by kind; only a count in between filters.
    int n = 0;
    for (bool m : marks) n += m ? 1 : 0;
    return n > 0 && n < kAdrKindCount;
}

// Puts the statement together line by line; c holds the "AND" the next condition needs, and stays
// empty while none stands after WHERE. A search text leaves out the restriction to addresses, so
// contact rows are found too, and contacts tells the caller so.
AdrFilter AdrFilterSql(const QString& text, bool filterDown, const AdrKinds& marks) {
    AdrFilter f;
    f.lines << QStringLiteral("SELECT * FROM adr WHERE ");
    QString c;
    bool condition = false;
    if (filterDown && !text.isEmpty()) {
        f.contacts = true;
    } else {
        f.lines << QStringLiteral("(ID_ID IS NULL OR ID_ID=0)");
        c = QStringLiteral("AND");
        condition = true;
    }
    // "**" asks for every row, contacts included, so it adds no LIKE.
    if (filterDown && !text.isEmpty() && text != QLatin1String("**")) {
        QString pattern = text;
        // Percent signs are doubled before "*" turns into "%", or the wildcards made here would be
        // doubled as well. "Mei*r" becomes "Mei*r*" and then "Mei%r%".
        pattern.replace(QLatin1Char('%'), QStringLiteral("%%"));
        if (!pattern.endsWith(QLatin1Char('*'))) pattern += QLatin1Char('*');
        pattern.replace(QLatin1Char('*'), QLatin1Char('%'));
        static const char* const columns[] = {"Firma", "Strasse", "PLZ",   "Ort",      "Land",   "Name",   "Telefon",
                                              "Telefon2", "Mobil", "Fax", "EMail", "EMail2", "Internet", "KundNr"};
        f.lines << c + QStringLiteral(" (Bezeichnung LIKE :Like1");
        for (const char* col : columns) f.lines << QStringLiteral(" OR ") + QLatin1String(col) + QStringLiteral(" LIKE :Like1");
        f.lines << QStringLiteral(" OR UsSTID LIKE :Like1)");
        // The pattern is handed over as the value for the parameter Like1 and is not part of the
        // SQL text.
        f.like = pattern;
        c = QStringLiteral("AND");
        condition = true;
    }
    if (AdrKindFilterDown(marks)) {
        // In the order of the marks, one entry for each of the kAdrKindCount kinds. They are
        // joined with AND, so a row must carry every marked kind.
        static const char* const kinds[] = {"Lieferant=1", "Hersteller=1", "Kunde=1", "Projekt=1", "Privat=1", "Gesperrt=1"};
        QStringList parts;
        for (int i = 0; i < kAdrKindCount; ++i)
            if (marks[size_t(i)]) parts << QLatin1String(kinds[i]);
        f.lines << c + QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        condition = true;
    }
    // Reached with "**" and no filter by kind: the WHERE would have nothing behind it, so the
    // first line is replaced.
    if (!condition) f.lines[0] = QStringLiteral("SELECT * FROM adr");
    f.lines << QStringLiteral("ORDER BY Bezeichnung");
    return f;
}

// ---- records ---------------------------------------------------------------------------

AdrDeletePlan AdrDeleteStatements(qint64 id, const QList<qint64>& offerIds) {
    // Only writes the statements. The offerLines clear order fields naming the bauteiladr rows in
    // offerIds, the referenceLines clear fields naming the address or its contacts;
    // AdrBeforeDelete runs them at the right moment.
    AdrDeletePlan p;
    for (qint64 o : offerIds) {
        const QString os = QString::number(o);
        p.offerLines << QStringLiteral("UPDATE bestellen SET Lief1_BauteilAdr_ID=NULL WHERE Lief1_BauteilAdr_ID=") + os
                     << QStringLiteral("UPDATE bestellen SET Lief2_BauteilAdr_ID=NULL WHERE Lief2_BauteilAdr_ID=") + os;
    }
    const QString n = QString::number(id);
    // Each text ends in "=" so that the ID can be appended. Where a table also holds AdrK_ID, it
    // is cleared in the same update, so no contact stays without its address.
    static const char* const refs[] = {
        "UPDATE bauteilvariante SET Adr_ID=NULL WHERE Adr_ID=",
        "UPDATE bestellen SET Lief1_Adr_ID=NULL WHERE Lief1_Adr_ID=",
        "UPDATE bestellen SET Lief2_Adr_ID=NULL WHERE Lief2_Adr_ID=",
        "UPDATE projekt SET Adr_ID=NULL WHERE Adr_ID=",
        "UPDATE historie SET Adr_ID=NULL, AdrK_ID=NULL WHERE Adr_ID=",
        "UPDATE projekteinzel SET Adr_ID=NULL, AdrK_ID=NULL WHERE Adr_ID=",
        "UPDATE opl SET Adr_ID=NULL, AdrK_ID=NULL WHERE Adr_ID=",
        "UPDATE kosten SET Adr_ID=NULL, AdrK_ID=NULL WHERE Adr_ID=",
    };
    for (const char* r : refs) p.referenceLines << QLatin1String(r) + n;
    // rows of other addresses may name one of the contact persons that go with this one
    for (const char* t : {"historie", "projekteinzel", "opl", "kosten"})
        p.referenceLines << QStringLiteral("UPDATE ") + QLatin1String(t) +
                                QStringLiteral(" SET AdrK_ID=NULL WHERE AdrK_ID IN (SELECT ID FROM adr WHERE ID_ID=") + n +
                                QLatin1Char(')');
    return p;
}

// For each flag field, a query that returns a row if the address is used in that role. Lieferant,
// for example, is met by an offer in bauteiladr or by either supplier field of an order. The lines
// are still separate and the caller joins them.
std::vector<AdrFlagCheck> AdrFlagChecks(qint64 id) {
    const QString n = QString::number(id);
    const QString u = QStringLiteral("UNION");
    return {
        {QStringLiteral("Hersteller"), {QStringLiteral("SELECT ID FROM bauteilvariante WHERE Adr_ID=") + n}},
        {QStringLiteral("Lieferant"),
         {QStringLiteral("SELECT ID FROM bauteiladr WHERE Adr_ID=") + n, u,
          QStringLiteral("SELECT ID FROM bestellen WHERE Lief1_Adr_ID=") + n, u,
          QStringLiteral("SELECT ID FROM bestellen WHERE Lief2_Adr_ID=") + n}},
        {QStringLiteral("Projekt"),
         {QStringLiteral("SELECT ID FROM projekt WHERE Adr_ID=") + n, u, QStringLiteral("SELECT ID FROM historie WHERE Adr_ID=") + n,
          u, QStringLiteral("SELECT ID FROM kosten WHERE Adr_ID=") + n}},
    };
}

QStringList AdrClipboardLines(const AdrRecordText& r) {
    QStringList lines;
    auto add = [&](const QString& s) {
        if (!s.isEmpty()) lines << s;
    };
    // Joins two values under one prefix: "1" and "2" with "T: " give "T: 1   / 2", a single one
    // gives "T: 2", and none gives an empty text, which add leaves out.
    auto pair = [](const QString& prefix, const QString& a, const QString& b) {
        if (!a.isEmpty() && !b.isEmpty()) return prefix + a + QStringLiteral("   / ") + b;
        if (!a.isEmpty()) return prefix + a;
        if (!b.isEmpty()) return prefix + b;
        return QString();
    };
    add(r.Bezeichnung);
    add(r.Firma);
    add(r.Strasse);
    // Trimmed so that a postcode or town on its own carries no stray blank.
    if (!r.PLZ.isEmpty() || !r.Ort.isEmpty()) add((r.PLZ + QLatin1Char(' ') + r.Ort).trimmed());
    add(r.Land);
    add(pair(QStringLiteral("T: "), r.Telefon, r.Telefon2));
    if (!r.Mobil.isEmpty()) add(QStringLiteral("Mobil: ") + r.Mobil);
    add(pair(QStringLiteral("Mail: "), r.EMail, r.EMail2));
    return lines;
}

QString WebTarget(const QString& text) {
    if (text.isEmpty()) return QString();
    QString t = text;
    const QString mark = QStringLiteral("<BESTELLNR>");
    // indexOf counts from 0 and gives -1 when nothing is found, so the placeholder is removed only
    // if it first stands at index 6 or later; a text that begins with it keeps it.
    if (t.indexOf(mark) + 1 > 6) t.remove(mark);
    // The lower-case copy serves only the comparison; the result keeps the spelling of the text.
    const QString lower = t.toLower();
    if (!lower.startsWith(QLatin1String("ftp://")) && !lower.startsWith(QLatin1String("http://")) &&
        !lower.startsWith(QLatin1String("https://")))
        t.prepend(QStringLiteral("http://"));
    return t;
}

QUrl MailTarget(const QString& address) {
    const QString a = address.trimmed();
    if (a.isEmpty()) return QUrl();
    QUrl u;
    u.setScheme(QStringLiteral("mailto"));
    // DecodedMode takes the address literally, so a percent sign in it is not read as the start of
    // an escape.
    u.setPath(a, QUrl::DecodedMode);
    return u;
}

// Joins two sources of parts: variants offered through bauteiladr rows of the address, and
// variants whose own Adr_ID names it. UNION lists a part found both ways once.
QStringList AdrPartsSql(qint64 id) {
    const QString n = QString::number(id);
    // Shared by both halves because UNION needs matching columns; each half must therefore define
    // the aliases b, l and c.
    const QStringList select = {
        QStringLiteral("SELECT DISTINCT b.ID AS Bauteil_ID, l.ID AS BauteilVariante_ID,"),
        QStringLiteral("b.Bezeichnung AS Bezeichnung,"),
        QStringLiteral("CAST(b.Beschreibung AS CHAR(255)) AS Beschreibung,"),
        QStringLiteral("l.Bezeichnung AS LBez, l.EPreis AS EPreis,"),
        QStringLiteral("c.Bezeichnung AS CBez,"),
        QStringLiteral("CAST(l.Bemerkung AS CHAR(255)) AS Bemerkung, l.Status"),
    };
    QStringList l = select;
    // The WHERE condition on l.ID also drops offers without a matching variant, although the joins
    // are LEFT JOINs.
    l << QStringLiteral("FROM bauteiladr a") << QStringLiteral("LEFT JOIN bauteil b ON (b.ID = a.Bauteil_ID)")
      << QStringLiteral("LEFT JOIN bauteilvariante l ON (b.ID = l.Bauteil_ID)")
      << QStringLiteral("LEFT JOIN gehause c ON (c.ID = l.Gehause_ID)") << QStringLiteral("WHERE a.Adr_ID=") + n
      << QStringLiteral(" AND l.ID=a.BauteilVariante_ID") << QStringLiteral("UNION");
    l << select;
    // The ORDER BY at the end sorts the whole union, not just this half.
    l << QStringLiteral("FROM bauteilvariante l") << QStringLiteral("LEFT JOIN bauteil b ON (b.ID = l.Bauteil_ID)")
      << QStringLiteral("LEFT JOIN gehause c ON (c.ID = l.Gehause_ID)") << QStringLiteral("WHERE l.Adr_ID=") + n
      << QStringLiteral("ORDER BY Bezeichnung, LBez");
    return l;
}

// UseLief12 decides which supplier counts: 1 the first, 2 the second, 0 or NULL either. An order
// with suppliers 7 and 9 and UseLief12 = 1 is listed for 7 but not for 9.
QStringList AdrOrdersSql() {
    return {QStringLiteral("SELECT * FROM bestellen"),
            QStringLiteral("WHERE (((UseLief12 = 0 OR UseLief12 IS NULL) And (Lief1_Adr_ID = :AdrID OR Lief2_Adr_ID = :AdrID))"),
            QStringLiteral(" OR (UseLief12 = 1 AND Lief1_Adr_ID = :AdrID) OR (UseLief12 = 2 AND Lief2_Adr_ID = :AdrID)"),
            QStringLiteral(")"), QStringLiteral("ORDER BY Archiv, Bezeichnung")};
}

const QList<PartsStatusButton>& AddressStatusButtons() {
    // Built once, on the first call, and returned by reference afterwards. The index is the status
    // value and also picks caption, hint, name and colour, so the three arrays must keep the same
    // order and length.
    static const QList<PartsStatusButton> b = [] {
        static const char* const captions[] = {"U", "F", "P", "T", "Z", "E", "I", "X"};
        static const char* const hints[] = {"Undeffiniert", "Freigabe", "Prüfen", "teuer", "Zoll", "Export Beschränkung",
                                            "Import Beschränkung", "gesperrt"};
        static const char* const names[] = {"spAdrS0", "spAdrS1", "spAdrS2", "spAdrS3",
                                            "spAdrS4", "spAdrS5", "spAdrS6", "spAdrS7"};
        QList<PartsStatusButton> l;
        for (int i = 0; i < 8; ++i) l.append({i, names[i], captions[i], hints[i], AddressStatusColor(i)});
        return l;
    }();
    return b;
}

QString AdrStatusText(const QVariant& status) { return StatusButtonText(AddressStatusButtons(), status); }

// flag goes into the SQL as it stands, so it must be the name of a flag column of adr, such as
// Kunde.
QString AdrChoiceWhere(const QString& flag) { return QStringLiteral("(ID_ID IS NULL OR ID_ID=0) AND ") + flag + QStringLiteral("=1"); }

// FillAdrCache reads these columns by position, so their order must not change on its own.
QStringList AdrCacheSql(bool contacts) {
    return {QStringLiteral("SELECT ID, Bezeichnung, Gesperrt FROM adr"),
            contacts ? QStringLiteral("WHERE (ID_ID>0)") : QStringLiteral("WHERE (ID_ID IS NULL OR ID_ID=0)")};
}

void FillAdrCache(TZConnection& conn, IdTextCache& cache, bool contacts, const QString& blockedCaption) {
    // Emptied first, so that rows deleted since the last filling disappear from the cache.
    cache.clear();
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(AdrCacheSql(contacts).join(QLatin1Char('\n')));
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        QString text = q->Fields(1)->AsString();
        // A blocked address stays in the list with the caption behind its name: "Name (caption)".
        if (q->Fields(2)->AsInteger() == 1) text += QStringLiteral(" (") + blockedCaption + QLatin1Char(')');
        cache.add(q->Fields(0)->AsLargeInt(), text);
    }
    q->Close();
}

QString AdrContactOfText(qint64 id, IdTextCache& mainList, const std::function<void()>& fill) {
    if (id <= 0) return QString();
    // The list is filled only when first needed. fill has to fill mainList itself, because the
    // search below looks there; an ID still not found gives an empty text.
    if (mainList.isEmpty() && fill) fill();
    const std::optional<QString> name = mainList.find(id);
    if (!name) return QString();
    return GetLangText(82) + QLatin1Char(' ') + *name;
}

// Returns the ID of an address with this name, or 0 if there is none; contact rows do not count.
// No ID is left out of the search, so for a stored record the result can be that record itself.
qint64 AdrDuplicateID(TZConnection& conn, const QString& name) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT ID FROM adr WHERE (ID_ID IS NULL OR ID_ID=0) AND Bezeichnung = :Bez"));
    q->ParamByName(QStringLiteral("Bez"))->SetValue(name);
    q->Open();
    const qint64 id = q->IsEmpty() ? 0 : q->Fields(0)->AsLargeInt();
    q->Close();
    return id;
}

// Sets flags but does not clear any: a flag that is not 0 is skipped without a query. ds is
// neither put into edit mode nor posted here; that is up to the caller.
void AdrSetFlagsFromReferences(TDataSet& ds, TZConnection& conn) {
    TField* idField = ds.FindField(QStringLiteral("ID"));
    // A missing or empty ID counts as 0, and such a record is left alone since nothing can refer
    // to it yet.
    const qint64 id = idField && !idField->IsNull() ? idField->AsLargeInt() : 0;
    if (id <= 0) return;
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    for (const AdrFlagCheck& c : AdrFlagChecks(id)) {
        TField* flag = ds.FindField(c.flag);
        if (!flag || flag->AsInteger() != 0) continue;
        q->SQL().SetText(c.lines.join(QLatin1Char('\n')));
        SQLAddLimitOne(*q, conn.TypeIndex());
        q->Open();
        // Kept before Close, as the query is used again for the next flag.
        const bool found = !q->IsEmpty();
        q->Close();
        if (found) flag->SetAsInteger(1);
    }
}

// Clears what refers to the address and deletes its dependent rows; the address row itself is left
// to the delete that follows. The ID is read at the start and used in every step.
void AdrBeforeDelete(TDataSet& ds, TZConnection& conn) {
    TraceScope trace(QStringLiteral("TfrmMain.qAdrBeforeDelete"));
    qryDeleteFoto(ds);  // the question came before the delete's transaction
    const qint64 id = ds.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    std::unique_ptr<TZReadOnlyQuery> offers(CreateROQuery(&conn));
    offers->SQL().SetText(QStringLiteral("SELECT ID FROM bauteiladr WHERE Adr_ID=") + QString::number(id));
    offers->Open();
    QList<qint64> offerIds;
    // All IDs are collected before anything is changed, because the bauteiladr rows they come from
    // are deleted below.
    for (offers->First(); !offers->Eof(); offers->Next()) offerIds << offers->Fields(0)->AsLargeInt();
    offers->Close();
    const AdrDeletePlan plan = AdrDeleteStatements(id, offerIds);
    // Orders let go of the offers first, so that none still names a bauteiladr row when the next
    // line deletes it.
    for (const QString& s : plan.offerLines) ExecQuerySQL(*q, s);
    qryDeleteSub(QStringLiteral("bauteiladr"), QStringLiteral("Adr_ID"), id, &conn);
    // Must run before the contacts are deleted: some of these updates find the contacts through a
    // subselect on adr and would match nothing afterwards.
    for (const QString& s : plan.referenceLines) ExecQuerySQL(*q, s);
    qryDeleteSub(QStringLiteral("adr"), QStringLiteral("ID_ID"), id, &conn);
}

}  // namespace vorak
