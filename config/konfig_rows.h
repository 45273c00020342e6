#pragma once
// The settings rows of table param that the configuration dialog shows: number formats, info
// texts, directory templates, technical-data names, the proxy and the distributor
// credentials. Reading creates every missing row with its default; writing touches a row
// only when its value differs, all rows of one save in one transaction.
//
//   TKonfigRowFields& fields = ...;             // the dialog's fields by object name
//   const int iso = ReadKonfigRows(fields, qry, DB());
//   WriteKonfigRows(fields, qry, DB(), user);   // throws on a database error (rolled back)
//
// No widgets here: the dialog implements TKonfigRowFields.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace vorak {

class TDataSet;
class TZConnection;
class TZQuery;

// The dialog's fields as the rows step sees them, by object name.
class TKonfigRowFields {
public:
    virtual ~TKonfigRowFields() = default;
    // Line edits and memos; for a combo box its current text.
    virtual QString Text(const QString& field) const = 0;
    virtual void SetText(const QString& field, const QString& text) = 0;
    virtual int Index(const QString& field) const = 0;  // -1 when nothing is chosen
    virtual bool Checked(const QString& field) const = 0;
    virtual void SetChecked(const QString& field, bool on) = 0;
    // Selects the combo entry equal to text; false (selection unchanged) when not listed.
    virtual bool SelectListed(const QString& field, const QString& text) = 0;
    // Fills an address combo with the supplier addresses, each carrying its ID.
    virtual void FillSuppliers(const QString& field) = 0;
    // Remembers id with the combo and selects the entry carrying it (none when absent).
    virtual void SelectAddress(const QString& field, int id) = 0;
    // The ID of the selected entry, -1 when none is selected.
    virtual int SelectedAddress(const QString& field) const = 0;
};

class TKonfigRowContext;

// What a row's write rule hands back: the values compared with the stored row and written
// when they differ (changed overrides the comparison), and values only written.
struct TKonfigRowWrite {
    std::vector<std::pair<QString, QVariant>> values;
    std::vector<std::pair<QString, QVariant>> extra;
    std::optional<bool> changed;
};

// One settings row of the dialog, in the order both directions handle them.
struct TKonfigRow {
    int parNr;
    const char* parName;
    bool created;  // reading appends it when missing
    // Values of a row created by reading; nullopt = NULL.
    std::optional<const char*> valText;
    std::optional<int> valInt;
    std::optional<double> valFloat;
    void (*read)(TKonfigRowContext& ctx, TDataSet& row);
    void (*write)(TKonfigRowContext& ctx, TDataSet& row, bool appended, TKonfigRowWrite& out);
};
std::span<const TKonfigRow> KonfigRows();

// Reads every row into the fields, creating missing ones. Gives the stored delete-protection
// level (row 12, NULL = 0).
int ReadKonfigRows(TKonfigRowFields& fields, TZQuery& qry, TZConnection& db);
// Writes the rows that differ from the fields in one transaction; a database error rolls
// every row of this save back and is passed on. The distributor settings in memory take the
// new values after the commit. user names the one who changed the delete protection.
void WriteKonfigRows(TKonfigRowFields& fields, TZQuery& qry, TZConnection& db, const QString& user);

// The technical-data name list as stored: quotes removed, sorted without regard to case,
// repeated and empty lines dropped, one name a line.
QString CleanTecDataList(const QString& text);

}  // namespace vorak
