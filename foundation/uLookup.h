#pragma once
// Cached ID-to-name lists of a table for combo boxes. One list per distinct request
// (table, key column, name column, filter, empty entry); a request reloads the list only
// when the table's newest AendDatum or its row count moved since the last load.
//
//   TLookupDat* d = GetLookupList("adr", "", "Name", "Lieferant=1", true);
//   if (d->Changed) fillCombo(d->List);          // each line carries its ID as object
//
// The unit reads through TLookupReader, which the main window points at its read-only query
// factory (SetLookupReader); TSqlLookupReader builds the statements for a query function.
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

#include "foundation/KvUtilK.h"

namespace vorak {

class TLookupDat;

struct TLookupStamp {
    double newest = 0;  // newest AendDatum as days since 30 Dec 1899; 0 = none or unreadable
    qint64 count = 0;   // rows matching Where
};

class TLookupReader {
public:
    virtual ~TLookupReader() = default;
    virtual TLookupStamp ReadStamp(const TLookupDat& list) = 0;
    // Calls add for each row, ordered by the name column. Throws on a query error.
    virtual void ReadRows(const TLookupDat& list, const std::function<void(qint64 id, const QString& name)>& add) = 0;
};

// Statements for a database type (0 SQLite) run through a query function that returns the
// rows of a SELECT (each a list of column values) and throws on errors.
class TSqlLookupReader : public TLookupReader {
public:
    using QueryFn = std::function<std::vector<QVariantList>(const QString& sql)>;
    TSqlLookupReader(std::function<int()> dbType, QueryFn query)
        : dbType_(std::move(dbType)), query_(std::move(query)) {}
    TLookupStamp ReadStamp(const TLookupDat& list) override;
    void ReadRows(const TLookupDat& list, const std::function<void(qint64, const QString&)>& add) override;

    static QString StampSql(int dbType, const TLookupDat& list);
    static QString CountSql(const TLookupDat& list);
    static QString RowsSql(const TLookupDat& list);

private:
    std::function<int()> dbType_;
    QueryFn query_;
};

// A stamp value as read from the database: date-time, number or text (parsed with the
// ISO and the system's formats); anything unreadable or NULL gives 0.
double LookupStampValue(const QVariant& value);

class TLookupDat {
public:
    TLookupDat(int Index, const QString& Table, const QString& IDField, const QString& NameField, const QString& Where,
               bool AddEmpty);
    virtual ~TLookupDat() = default;

    // Reloads when needed; the result is also stored in Changed. A failed reload throws and
    // leaves List and the stamp as they were.
    bool Update();

    bool AddEmpty;
    double LastAendDatum = 0;
    qint64 LastCount = -1;
    QString NameField;
    QString IDField;
    int Index;
    TStringList List;  // names in name order, the row's ID as object (the empty entry: none)
    QString Table;
    bool Changed = false;
    QString Where;
};

void SetLookupReader(TLookupReader* reader);  // not owned
// All cached lists in creation order (they live until ClearLookupLists or the end).
const std::vector<TLookupDat*>& LookupLists();
void ClearLookupLists();

TLookupDat* GetLookupList(const QString& Table, QString IDField, QString NameField, const QString& Where,
                          bool AddEmpty);
TLookupDat* GetLookupList(const QString& Table, const QString& IDField, const QString& NameField, bool AddEmpty);

}  // namespace vorak
