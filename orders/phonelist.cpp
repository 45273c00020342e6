/*
 * Decides whether there is anything to print in the phone list, reads the addresses and turns them
 * into tree rows. The menu's checks stop at the first number found, while the print calls
 * ReadPhoneList and hands its result to BuildPhoneList, which needs no database. Contacts without
 * a number are dropped in SQL, but main addresses are read regardless, because one without a
 * number is still needed as the parent of its contacts. Statements with :Telefon get that
 * parameter in Query; :idid is set by the caller for each address.
 */
#include "orders/phonelist.h"

#include <algorithm>

#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/filenames.h"

namespace vorak {

namespace {

// Tree glyphs: ║ continues the line past extra text lines, ╠═► leads to a contact with more below
// it, and ╚═► to the last one.
const QString kBar = QString(QChar(0x2551));
const QString kBranch = QString(QChar(0x2560)) + QChar(0x2550) + QChar(0x25BA) + QLatin1Char(' ');
const QString kLast = QString(QChar(0x255A)) + QChar(0x2550) + QChar(0x25BA) + QLatin1Char(' ');

// Empty values are skipped, so the text has no blank lines and its count of line feeds is the
// number of extra lines, which Bars relies on.
QString JoinSet(std::initializer_list<const QString*> values) {
    QStringList l;
    for (const QString* v : values)
        if (!v->isEmpty()) l << *v;
    return l.join(QLatin1Char('\n'));
}

bool HasNumber(const PhoneEntry& e) { return !e.Telefon.isEmpty() || !e.Telefon2.isEmpty() || !e.Mobil.isEmpty(); }

// NULL and a missing field both count as 0, matching the NotPrivate filter, which accepts NULL
// too.
int Privat(const PhoneEntry& e) { return e.Privat.isNull() || !e.Privat.isValid() ? 0 : e.Privat.toInt(); }

PhoneListRow Row(const PhoneEntry& e) {
    PhoneListRow r;
    r.Bezeichnung = e.Bezeichnung;
    r.Firma = e.Firma;
    r.Name = e.Name;
    r.Telefon = JoinSet({&e.Telefon, &e.Telefon2, &e.Mobil});
    r.EMail = JoinSet({&e.EMail, &e.EMail2});
    return r;
}

// The tree's bar below a name, one per extra line of the row.
QString Bars(const PhoneListRow& r) {
    // The taller of the two multi-line cells decides: three phone numbers and one mail address
    // give two line feeds, hence two bars.
    const int n = std::max(int(r.Telefon.count(QLatin1Char('\n'))), int(r.EMail.count(QLatin1Char('\n'))));
    QString s;
    for (int i = 0; i < n; ++i) s += QLatin1Char('\n') + kBar;
    return s;
}

// Starts with AND, so it can only follow an existing WHERE condition.
QString Filter(PhoneListVariant v) {
    switch (v) {
        case PhoneListVariant::PrivateOnly: return QStringLiteral(" AND (Privat=1)");
        case PhoneListVariant::NotPrivate: return QStringLiteral(" AND (Privat=0 OR Privat IS NULL)");
        default: return QString();
    }
}

// One bracketed condition over three lines: it opens in the first and closes in the last, so they
// must stay together and in order.
QStringList NumberLines() {
    return {QStringLiteral(" AND ((NOT Telefon IS NULL AND Telefon <> :Telefon)"),
            QStringLiteral("  OR (NOT Telefon2 IS NULL AND Telefon2 <> :Telefon)"),
            QStringLiteral("  OR (NOT Mobil IS NULL AND Mobil <> :Telefon))")};
}

}  // namespace

PhoneListVariant PhoneListVariantOf(const QString& itemName) {
    if (itemName == QLatin1String("mnAdrPDruck")) return PhoneListVariant::PrivateOnly;
    if (itemName == QLatin1String("mnAdrNPDruck")) return PhoneListVariant::NotPrivate;
    return PhoneListVariant::All;
}

QStringList PhoneListAddressSql(PhoneListVariant variant) {
    return {QStringLiteral("SELECT ID, Bezeichnung, Firma, Name, Telefon, Telefon2, Mobil, EMail, EMail2, Privat FROM adr"),
            QStringLiteral("WHERE (ID_ID IS NULL OR ID_ID=0)") + Filter(variant), QStringLiteral("ORDER BY Bezeichnung")};
}

QStringList PhoneListContactSql(PhoneListVariant variant) {
    QStringList l{QStringLiteral("SELECT Bezeichnung, Firma, Name, Telefon, Telefon2, Mobil, EMail, EMail2 FROM adr"),
                  QStringLiteral("WHERE (ID_ID=:idid)") + Filter(variant)};
    l << NumberLines() << QStringLiteral("ORDER BY Bezeichnung");
    return l;
}

// Looks at main addresses and contacts alike. No NULL test is needed, since comparing NULL with <>
// is never true in SQL.
QStringList PhoneListAnyNumberSql() {
    return {QStringLiteral("SELECT ID FROM adr WHERE "), QStringLiteral("     ((Telefon <> :Telefon)"),
            QStringLiteral("  OR (Telefon2 <> :Telefon)"), QStringLiteral("  OR (Mobil <> :Telefon))")};
}

QStringList PhoneListScanAddressSql(bool privat) {
    return {QStringLiteral("SELECT ID, Telefon, Telefon2, Mobil FROM adr "),
            QStringLiteral("WHERE (ID_ID IS NULL OR ID_ID=0) AND Privat=") + (privat ? QLatin1Char('1') : QLatin1Char('0'))};
}

QStringList PhoneListScanContactSql(bool privat) {
    QStringList l{QStringLiteral("SELECT Telefon, Telefon2, Mobil FROM adr"),
                  QStringLiteral("WHERE (ID_ID=:idid) AND Privat=") + (privat ? QLatin1Char('1') : QLatin1Char('0'))};
    l << NumberLines() << QStringLiteral("ORDER BY Bezeichnung");
    return l;
}

namespace {

// Returns the query unopened, so the caller can still set :idid. The limit depends on the
// connection's engine, hence the type index.
std::unique_ptr<TZReadOnlyQuery> Query(TZConnection& conn, const QStringList& lines, bool limitOne) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(lines.join(QLatin1Char('\n')));
    if (limitOne) SQLAddLimitOne(*q, conn.TypeIndex());
    // Not every statement has this parameter, so the text is searched before it is set.
    if (lines.join(QString()).contains(QLatin1String(":Telefon"))) q->ParamByName(QStringLiteral("Telefon"))->SetAsString(QStringLiteral(""));
    return q;
}

// A column the statement did not select reads as empty, just like NULL. That lets EntryOf serve
// the short scan statements as well as the full print ones.
QString Text(TDataSet& q, const char* name) {
    TField* f = q.FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsString() : QString();
}

PhoneEntry EntryOf(TDataSet& q) {
    PhoneEntry e;
    e.Bezeichnung = Text(q, "Bezeichnung");
    e.Firma = Text(q, "Firma");
    e.Name = Text(q, "Name");
    e.Telefon = Text(q, "Telefon");
    e.Telefon2 = Text(q, "Telefon2");
    e.Mobil = Text(q, "Mobil");
    e.EMail = Text(q, "EMail");
    e.EMail2 = Text(q, "EMail2");
    // The contact statements do not select Privat, so it stays an invalid variant there.
    if (TField* f = q.FindField(QStringLiteral("Privat"))) e.Privat = f->AsVariant();
    return e;
}

}  // namespace

bool PhoneListAnyNumber(TZConnection& conn) {
    auto q = Query(conn, PhoneListAnyNumberSql(), true);
    q->Open();
    return !q->IsEmpty();
}

bool PhoneListScan(TZConnection& conn, bool privat) {
    auto a = Query(conn, PhoneListScanAddressSql(privat), false);
    a->Open();
    for (a->First(); !a->Eof(); a->Next()) {
        // The address's own numbers are tested first, so the contact query runs only for addresses
        // without one.
        if (HasNumber(EntryOf(*a))) return true;
        auto c = Query(conn, PhoneListScanContactSql(privat), true);
        c->ParamByName(QStringLiteral("idid"))->SetAsInteger(a->FieldByName(QStringLiteral("ID"))->AsLargeInt());
        c->Open();
        // The number condition is already in the SQL, so one returned row is proof enough.
        if (!c->IsEmpty()) return true;
    }
    return false;
}

QList<PhoneAddress> ReadPhoneList(TZConnection& conn, PhoneListVariant variant) {
    QList<PhoneAddress> out;
    auto a = Query(conn, PhoneListAddressSql(variant), false);
    a->Open();
    // Prepared once and run again for each address with a new :idid.
    auto c = Query(conn, PhoneListContactSql(variant), false);
    for (a->First(); !a->Eof(); a->Next()) {
        PhoneAddress entry;
        entry.address = EntryOf(*a);
        // Closed before the new ID is set, so that Open runs the statement again for this address.
        c->Close();
        c->ParamByName(QStringLiteral("idid"))->SetAsInteger(a->FieldByName(QStringLiteral("ID"))->AsLargeInt());
        c->Open();
        for (c->First(); !c->Eof(); c->Next()) entry.contacts << EntryOf(*c);
        out << entry;
    }
    return out;
}

// An address with two phone numbers and contacts A and B gives three rows: its name with one ║
// below, then ╠═► A and ╚═► B.
QList<PhoneListRow> BuildPhoneList(const QList<PhoneAddress>& addresses, PhoneListVariant variant) {
    QList<PhoneListRow> rows;
    for (const PhoneAddress& a : addresses) {
        bool own = HasNumber(a.address);
        if (variant == PhoneListVariant::PrivateOnly) own = own && Privat(a.address) == 1;
        if (variant == PhoneListVariant::NotPrivate) own = own && Privat(a.address) == 0;
        // An address without a usable number of its own still gets a row when it has contacts,
        // since they hang below it in the tree.
        if (!own && a.contacts.isEmpty()) continue;
        PhoneListRow r = Row(a.address);
        // Bars are added only when contact rows follow, to link the name with the first branch.
        if (!a.contacts.isEmpty()) r.Bezeichnung += Bars(r);
        rows << r;
        for (int i = 0; i < a.contacts.size(); ++i) {
            PhoneListRow c = Row(a.contacts.at(i));
            const bool last = i == a.contacts.size() - 1;
            // The last contact gets no bars, as the tree ends there.
            c.Bezeichnung = (last ? kLast : kBranch) + c.Bezeichnung + (last ? QString() : Bars(c));
            rows << c;
        }
    }
    return rows;
}

QString PhoneListTitle(const QString& pageCaption, const QString& phoneLabel) {
    QString title = pageCaption + QStringLiteral(" - ") + phoneLabel;
    // Removes every ampersand, including any in the page caption, not just the label's shortcut
    // mark.
    return title.remove(QLatin1Char('&'));
}

QString PhoneListFileName(const QString& title, PhoneListVariant variant) {
    QString name = title;
    // The slash becomes an underscore before MakeFileName sees it, and the suffix is added after
    // the cleaning, so neither step alters it.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name = MakeFileName(name, false);
    name.remove(QLatin1Char(' '));
    if (variant == PhoneListVariant::PrivateOnly) name += QStringLiteral("-Priv");
    if (variant == PhoneListVariant::NotPrivate) name += QStringLiteral("-NPriv");
    return name + QStringLiteral(".htm");
}

}  // namespace vorak
