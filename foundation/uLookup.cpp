/*
 * Loads lists of IDs and names from database tables and keeps them for reuse. GetLookupList looks
 * for a list with the same table, columns, filter and empty-entry flag, refreshing it if found and
 * creating it otherwise. Update reads a stamp, made of the newest change date and the row count,
 * and fetches the rows again only when needed. The database is reached through a TLookupReader,
 * which SetLookupReader must provide before the first request.
 */
#include "foundation/uLookup.h"

#include <QDateTime>
#include <QLocale>

#include <memory>

#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

// Returned by reference so SetLookupReader can assign it. Nothing here deletes the reader, so it
// has to outlive its use by the lists.
TLookupReader*& reader() {
    static TLookupReader* r = nullptr;
    return r;
}

// Holds the lists by unique_ptr, so their addresses stay the same when the vector grows and
// pointers already handed out remain usable.
std::vector<std::unique_ptr<TLookupDat>>& owned() {
    static std::vector<std::unique_ptr<TLookupDat>> v;
    return v;
}

// The same objects in order of creation; a list's Index is its position here.
std::vector<TLookupDat*>& lists() {
    static std::vector<TLookupDat*> v;
    return v;
}

// Day zero of OLE Automation dates, where a date is a number of days with the time as fraction.
const QDateTime kEpoch(QDate(1899, 12, 30), QTime(0, 0));

double toDays(const QDateTime& t) {
    if (!t.isValid()) return 0;
    // Rebuilding from date and time drops any zone of t, so the clock reading counts: 1900-01-01
    // 12:00 gives 2.5.
    const QDateTime local(t.date(), t.time());  // wall-clock value as stored
    return double(kEpoch.msecsTo(local)) / 86400000.0;
}

// Where holds the bare condition; the keyword is added here, and an empty condition adds nothing.
QString whereLine(const TLookupDat& d) { return d.Where.isEmpty() ? QString() : QStringLiteral("\n WHERE ") + d.Where; }

}  // namespace

// Reduces whatever type the driver delivers to a day number. Zero stands for no usable stamp and
// makes Update reload.
double LookupStampValue(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0;
    switch (v.typeId()) {
        case QMetaType::QDateTime: return toDays(v.toDateTime());
        case QMetaType::QDate: return toDays(QDateTime(v.toDate(), QTime(0, 0)));
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return 0;
            // ISO forms are tried before the system's own, so their reading does not depend on the
            // locale. Text that fits none stays invalid and yields 0.
            QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
            if (!t.isValid()) t = QDateTime::fromString(s, Qt::ISODate);
            if (!t.isValid()) t = QLocale::system().toDateTime(s, QLocale::ShortFormat);
            if (!t.isValid()) t = QLocale::system().toDateTime(s, QLocale::LongFormat);
            return toDays(t);
        }
        default: {
            bool ok = false;
            const double d = v.toDouble(&ok);
            return ok ? d : 0;
        }
    }
}

// On an empty table the first form returns no row and MAX returns one row with NULL; ReadStamp
// ends with 0 in both cases.
QString TSqlLookupReader::StampSql(int dbType, const TLookupDat& d) {
    if (dbType == 0)
        return QStringLiteral("SELECT AendDatum FROM ") + d.Table + whereLine(d) +
               QStringLiteral("\nORDER BY AendDatum DESC LIMIT 1");
    return QStringLiteral("SELECT MAX(AendDatum) FROM ") + d.Table + whereLine(d);
}

QString TSqlLookupReader::CountSql(const TLookupDat& d) {
    return QStringLiteral("SELECT COUNT(*) FROM ") + d.Table + whereLine(d);
}

// ReadRows relies on this column order: ID first, name second.
QString TSqlLookupReader::RowsSql(const TLookupDat& d) {
    return QStringLiteral("SELECT ") + d.IDField + QLatin1Char(',') + d.NameField + QStringLiteral("\n FROM ") +
           d.Table + whereLine(d) + QStringLiteral("\n ORDER BY ") + d.NameField;
}

TLookupStamp TSqlLookupReader::ReadStamp(const TLookupDat& d) {
    TLookupStamp s;
    // Without a dbType_ callback the query for type 0 is used.
    const auto stamp = query_(StampSql(dbType_ ? dbType_() : 0, d));
    if (!stamp.empty() && !stamp.front().isEmpty()) s.newest = LookupStampValue(stamp.front().front());
    const auto count = query_(CountSql(d));
    if (!count.empty() && !count.front().isEmpty()) s.count = count.front().front().toLongLong();
    return s;
}

void TSqlLookupReader::ReadRows(const TLookupDat& d, const std::function<void(qint64, const QString&)>& add) {
    for (const QVariantList& row : query_(RowsSql(d)))
        add(row.value(0).toLongLong(), row.value(1).toString());
}

TLookupDat::TLookupDat(int index, const QString& table, const QString& idField, const QString& nameField,
                       const QString& where, bool addEmpty)
    : AddEmpty(addEmpty), NameField(nameField), IDField(idField), Index(index), Table(table), Where(where) {
    TraceScope trace(QStringLiteral("TLookupDat.Create"));
    // Loading inside the constructor means a failed read throws before GetLookupList has stored
    // the object.
    Update();
}

bool TLookupDat::Update() {
    TraceScope trace(QStringLiteral("TLookupDat.Update"));
    TLookupReader* r = reader();
    if (!r) throw Exception(QStringLiteral("Lookup lists have no database reader"));
    const TLookupStamp s = r->ReadStamp(*this);
    // Tests for difference, not for newer: deleting the newest row lowers the date. Deleting an
    // older row leaves the date alone, which is why the count is compared too.
    bool reload = s.newest == 0 || s.newest != LastAendDatum || s.count != LastCount;
    if (reload) {
        // Rows are gathered apart and moved in at the end. If reading throws, the old list and
        // stamp stay, and the next call tries again.
        TStringList fresh;
        // The empty entry comes first and carries an invalid QVariant, which keeps it apart from a
        // row with ID 0.
        if (AddEmpty) fresh.AddObject(QString(), QVariant());
        r->ReadRows(*this, [&](qint64 id, const QString& name) { fresh.AddObject(name, QVariant(id)); });
        List = std::move(fresh);
        LastAendDatum = s.newest;
        LastCount = s.count;
    } else if (AddEmpty && List.isEmpty()) {
        List.AddObject(QString(), QVariant());
    }
    Changed = reload;
    return reload;
}

void SetLookupReader(TLookupReader* r) { reader() = r; }

const std::vector<TLookupDat*>& LookupLists() { return lists(); }

// Pointers returned earlier by GetLookupList are invalid after this.
void ClearLookupLists() {
    lists().clear();
    owned().clear();
}

TLookupDat* GetLookupList(const QString& Table, QString IDField, QString NameField, const QString& Where,
                          bool AddEmpty) {
    TraceScope trace(QStringLiteral("GetLookupList"));
    // Defaults are filled in before the search, so a request with an empty ID field and one with
    // "ID" share a list.
    if (IDField.isEmpty()) IDField = QStringLiteral("ID");
    if (NameField.isEmpty()) NameField = QStringLiteral("Bezeichnung");
    for (TLookupDat* d : lists()) {
        // the key column is part of the request: lists that differ in it hold other IDs
        if (d->Table == Table && d->IDField == IDField && d->NameField == NameField && d->Where == Where &&
            d->AddEmpty == AddEmpty) {
            // A found list is checked against the database on every request, so its content may
            // change for all holders of the pointer.
            d->Update();
            return d;
        }
    }
    auto d = std::make_unique<TLookupDat>(int(lists().size()), Table, IDField, NameField, Where, AddEmpty);
    TLookupDat* p = d.get();
    owned().push_back(std::move(d));
    lists().push_back(p);
    return p;
}

TLookupDat* GetLookupList(const QString& Table, const QString& IDField, const QString& NameField, bool AddEmpty) {
    return GetLookupList(Table, IDField, NameField, QString(), AddEmpty);
}

}  // namespace vorak
