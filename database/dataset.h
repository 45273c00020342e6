#pragma once
// The dataset layer: fields, datasets with their state machine and events, queries.
//
//   auto q = std::unique_ptr<TZQuery>(CreateQuery());          // queryfactory.h
//   q->SQL().SetText("SELECT * FROM bauteil WHERE Lager_ID=:L ORDER BY Bezeichnung");
//   q->ParamByName("L")->SetAsInteger(3);
//   q->BeforePost = [](TDataSet& ds) { ds.FieldByName("AendDatum")->SetAsDateTime(...); };
//   q->Open();                                  // all rows fetched into a column store
//                                               // (with SetFetchOnDemand: the first ones)
//   for (q->First(); !q->Eof(); q->Next()) use(q->FieldByName("Bezeichnung")->AsString());
//   q->Edit(); q->FieldByName("Menge")->SetAsInteger(5); q->Post();   // one UPDATE
//   q->Append(); ...; q->Post();                // INSERT, new ID from the driver, row re-read
//
// States Inactive/Browse/Edit/Insert. Event order:
//   Open: BeforeOpen, AfterOpen, AfterScroll.    Close: BeforeClose, AfterClose.
//   Scroll: BeforeScroll, move, AfterScroll.     Edit: BeforeEdit, AfterEdit.
//   Insert/Append: BeforeInsert, BeforeScroll, defaults, OnNewRecord, AfterInsert, AfterScroll.
//   Post: links flush (UpdateData), BeforePostAsk, [transaction: BeforePost, write], AfterPost.
//   Cancel: BeforeCancel, AfterCancel.
//   Delete: BeforeDeleteAsk, [transaction: BeforeDelete, write], AfterDelete, AfterScroll.
// Leaving a row in Edit/Insert posts it when modified, else cancels. Throwing SilentAbort
// in a Before* handler stops the operation quietly. Post and Delete run their Before*
// handler and the write in one transaction (joining an open one).
// Data links (TDataSource in ui/) get DataChange/StateChange and finer grid events.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "database/connection.h"
#include "database/dberror.h"

namespace vorak {

class TDataSet;
class TField;
class ColumnStore;

// Field types; names as the record copy's type table writes them (FieldKindName).
enum class TFieldKind {
    Unknown, String, Smallint, Integer, Word, Boolean, Float, Currency, BCD, Date, Time,
    DateTime, Bytes, VarBytes, AutoInc, Blob, Memo, Graphic, FmtMemo, ParadoxOle, DBaseOle,
    TypedBinary, Cursor, FixedChar, WideString, Largeint, ADT, Array, Reference, DataSet,
    OraBlob, OraClob, Variant, Interface, IDispatch, Guid, TimeStamp, FMTBcd, FixedWideChar,
    WideMemo
};
QString FieldKindName(TFieldKind kind);  // "String", "Guid", ...

enum class TDataSetState { Inactive, Browse, Edit, Insert };
enum class TFieldAlignment { Left, Right, Center };

// Days since 1899-12-30 with the time of day as fraction (local time) and back.
double DateTimeToDayNumber(const QDateTime& dt);
QDateTime DayNumberToDateTime(double days);

class TField {
public:
    TField(TDataSet* owner, const QString& name, TFieldKind kind, int size = 0, bool calculated = false);

    TDataSet* DataSet() const { return owner_; }
    QString FieldName() const { return name_; }
    TFieldKind Kind() const { return kind_; }
    TFieldKind DataType() const { return kind_; }
    bool Calculated() const { return calculated_; }
    int Size() const { return size_; }
    void SetSize(int s) { size_ = s; }
    QString DisplayLabel() const { return label_.isEmpty() ? name_ : label_; }
    void SetDisplayLabel(const QString& l);
    int DisplayWidth() const;
    void SetDisplayWidth(int w);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    int Index() const;  // position in the dataset's field list
    void SetIndex(int i);  // moves the field
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool r) { readOnly_ = r; }
    bool Required() const { return required_; }
    void SetRequired(bool r) { required_ = r; }
    int Tag() const { return tag_; }
    void SetTag(int t) { tag_ = t; }
    TFieldAlignment Alignment() const;
    void SetAlignment(TFieldAlignment a) { alignment_ = a; alignmentSet_ = true; }
    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& f) { displayFormat_ = f; }
    // Column name as stored in the update table ("" for calculated or joined columns).
    QString Origin() const { return origin_; }
    void SetOrigin(const QString& o) { origin_ = o; }

    // Values of the current record (the edit buffer in Edit/Insert).
    bool IsNull() const;
    QVariant AsVariant() const;
    QVariant Value() const { return AsVariant(); }
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    QDateTime AsDateTime() const;
    QDate AsDate() const { return AsDateTime().date(); }
    bool AsBoolean() const;
    QByteArray AsBytes() const;
    QVariant OldValue() const;  // value before the current edit (NULL when inserting)

    // Writing needs Edit/Insert (with AutoEdit of a data source the control enters Edit).
    void SetAsVariant(const QVariant& v);
    void SetValue(const QVariant& v) { SetAsVariant(v); }
    void SetAsString(const QString& v);
    void SetAsInteger(int v);
    void SetAsLargeInt(qint64 v);
    void SetAsFloat(double v);
    void SetAsDateTime(const QDateTime& v);
    void SetAsBoolean(bool v);
    void SetAsBytes(const QByteArray& v);
    void Clear();

    // Text as shown (displayText) or edited, through OnGetText when set.
    QString Text() const;
    QString DisplayText() const;
    void SetText(const QString& text);  // through OnSetText when set

    std::function<void(TField& field, QString& text, bool displayText)> OnGetText;
    std::function<void(TField& field, const QString& text)> OnSetText;
    std::function<void(TField& field)> OnChange;
    std::function<void(TField& field)> OnValidate;

    // Kind conversions and the plain text of a value (no OnGetText).
    QVariant Convert(const QVariant& v) const;
    QString PlainText(const QVariant& v) const;

private:
    friend class TDataSet;
    TDataSet* owner_;
    QString name_, label_, displayFormat_, origin_;
    TFieldKind kind_;
    int size_ = 0;
    int displayWidth_ = -1;
    int tag_ = 0;
    int column_ = -1;  // column of the store
    bool calculated_ = false;
    bool visible_ = true;
    bool readOnly_ = false;
    bool required_ = false;
    bool alignmentSet_ = false;
    TFieldAlignment alignment_ = TFieldAlignment::Left;
};

// Events a dataset sends to its data links.
enum class TDataEvent {
    DataChange,        // record values or position changed; field = the changed field or none
    RecordChange,      // a field of the current record changed (field given)
    StateChange,       // state changed
    LayoutChange,      // rows or fields changed as a whole (open, close, refresh, sort, filter)
    RowInserted,       // row (view position) inserted
    RowRemoved,        // row (view position) removed
    RowChanged,        // row (view position) values changed after post
    Scroll,            // current row moved
    UpdateData,        // flush pending control edits before post
    CentreRow,         // ask grids to centre the current row
    RowsFetched,       // rows read on demand appended at the end of the view (row = the first)
};

class TDataLink {
public:
    virtual ~TDataLink();
    virtual void DataEvent(TDataEvent event, TField* field, int row) = 0;
    TDataSet* LinkedDataSet() const { return linked_; }

private:
    friend class TDataSet;
    TDataSet* linked_ = nullptr;
};

// Predicate filters: typed, never parsed from text; can render a WHERE fragment with
// bound parameters.
class TFilterExpr {
public:
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Like, IsNull, NotNull, And, Or, Not };
    static std::shared_ptr<TFilterExpr> Compare(const QString& field, Op op, const QVariant& value);
    // LIKE with % and _ ; escape (default '\\') makes the next character literal.
    static std::shared_ptr<TFilterExpr> Like(const QString& field, const QString& pattern,
                                              QChar escape = QLatin1Char('\\'), bool caseInsensitive = true);
    static std::shared_ptr<TFilterExpr> IsNull(const QString& field);
    static std::shared_ptr<TFilterExpr> NotNull(const QString& field);
    static std::shared_ptr<TFilterExpr> And(std::shared_ptr<TFilterExpr> a, std::shared_ptr<TFilterExpr> b);
    static std::shared_ptr<TFilterExpr> Or(std::shared_ptr<TFilterExpr> a, std::shared_ptr<TFilterExpr> b);
    static std::shared_ptr<TFilterExpr> Not(std::shared_ptr<TFilterExpr> a);

    bool Matches(const TDataSet& ds) const;  // against the current record
    // WHERE fragment, identifiers quoted by quoteIdent, values appended to binds as "?".
    QString ToSql(const std::function<QString(const QString&)>& quoteIdent, QVariantList& binds) const;

    Op op = Op::Eq;
    QString field;
    QVariant value;
    QChar escape = QLatin1Char('\\');
    bool caseInsensitive = true;
    std::shared_ptr<TFilterExpr> a, b;
};
using TFilter = std::shared_ptr<TFilterExpr>;

struct TBookmark {
    qint64 row = -1;    // store row identity
    QVariant id;        // value of field "ID" when the dataset has one
    bool Valid() const { return row >= 0 || id.isValid(); }
};

enum LocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;

class TDataSet : public QObject {
public:
    explicit TDataSet(QObject* owner = nullptr);
    ~TDataSet() override;

    QString Name() const { return objectName(); }
    void SetName(const QString& n) { setObjectName(n); }

    // Lifecycle
    void Open();
    void Close();
    bool Active() const { return state_ != TDataSetState::Inactive; }
    void SetActive(bool a) { a ? Open() : Close(); }
    TDataSetState State() const { return state_; }
    virtual void Refresh();  // same parameters, back to the same ID
    // Drops the calculated values of every row (computed again when read) and recomputes
    // those of a record being edited; for calculations that read data outside the row.
    void RecalcFields();

    // Navigation
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const;      // RecordCount() == 0, without reading the rest of a result
    int RecordCount() const;   // rows in view (after filter)
    int RecNo() const;         // 1-based, 0 when empty or inserting a new row
    void SetRecNo(int recNo);

    // Editing
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();  // posts when modified, cancels otherwise
    bool Modified() const { return modified_; }
    bool CanModify() const { return !readOnly_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool r) { readOnly_ = r; }
    // For a dataset whose BeforePost/BeforeDelete handler writes the record itself (in its
    // own transaction) and ends with SilentAbort: Post and Delete then run that handler
    // outside a transaction; the dataset's own write, when the handler lets it happen,
    // still runs in one.
    bool HandlerWritesRecord() const { return handlerWritesRecord_; }
    void SetHandlerWritesRecord(bool b) { handlerWritesRecord_ = b; }
    // True while Post runs (its controls hand over their values, its handlers and the write).
    bool Posting() const { return posting_; }

    // Fields (names compared without regard to case)
    int FieldCount() const { return int(fields_.size()); }
    TField* Fields(int i) const { return fields_.at(i).get(); }
    TField* FieldByName(const QString& name) const;  // throws EDatabaseError when missing
    TField* FindField(const QString& name) const;
    QStringList FieldNames() const;
    // Calculated field: defined before Open, filled by OnCalcFields.
    TField* AddCalcField(const QString& name, TFieldKind kind, int size = 0);

    // Search and bookmarks
    bool Locate(const QString& fieldNames, const QVariant& value, TLocateOptions options = 0);
    bool Locate(const QString& fieldNames, const QVariantList& values, TLocateOptions options = 0);
    TBookmark GetBookmark() const;
    bool BookmarkValid(const TBookmark& b) const;
    bool GotoBookmark(const TBookmark& b);  // false when the row is not in view

    // Controls
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }
    void AddLink(TDataLink* link);
    void RemoveLink(TDataLink* link);
    void RequestCentreRow();
    // Field property changes (label, width, visibility, order) between these two reach the
    // controls as one layout change at the end (none when nothing changed). Nested pairs
    // count; Open holds one from the fetch to its own layout change.
    void BeginFieldChanges() { ++fieldChangeDepth_; }
    void EndFieldChanges();

    // Client sort: "A;B", SortType 0 up, 1 down.
    QString SortedFields() const { return sortedFields_; }
    void SetSortedFields(const QString& f);
    int SortType() const { return sortType_; }
    void SetSortType(int t);

    // Filters
    TFilter Filter() const { return filter_; }
    void SetFilter(TFilter f);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool f);

    // Reading on demand. A list opened with FetchOnDemand reads its first rows at Open and
    // the others as the cursor (Next, MoveBy, Locate) or a grid reaches them, when the query
    // can keep its result open: SQLite and PostgreSQL (a streamed result), outside a
    // transaction, without sort or filter.
    // Whatever needs the whole result first reads the rest: RecordCount, Last, SetRecNo past
    // the rows read, bookmarks, sort, filter, Edit/Insert/Append/Delete, Refresh, and a
    // statement other than a plain read, a transaction or a disconnect on the connection.
    // Close drops the unread rest.
    bool FetchOnDemand() const { return fetchOnDemand_; }
    void SetFetchOnDemand(bool b) { fetchOnDemand_ = b; }
    bool HasMoreRows() const;     // rows of the open result not read yet
    int FetchMoreRows(int rows);  // reads up to rows more (grids); the number read
    void FetchAllRows();

    // Master-detail: parameters named like master fields take the master's values;
    // the detail re-opens on each master row change.
    void SetMasterDataSet(TDataSet* master);
    TDataSet* MasterDataSet() const { return master_; }

    // Events
    using Handler = std::function<void(TDataSet&)>;
    Handler BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeScroll, AfterScroll;
    Handler BeforeEdit, AfterEdit, BeforeInsert, AfterInsert, OnNewRecord;
    Handler BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
    // The step before the write transaction of Post and Delete: a handler that asks the user
    // or refuses after a message does it here, so no question waits while the transaction
    // holds its locks. BeforePost and BeforeDelete then hold only what writes.
    Handler BeforePostAsk, BeforeDeleteAsk;
    Handler BeforeRefresh, AfterRefresh, OnCalcFields;
    std::function<bool(TDataSet&)> OnFilterRecord;  // used when Filtered

    // Row access for grids: value of a field in view row (0-based) without moving.
    QVariant RowValue(int row, const TField* field) const;
    QString RowDisplayText(int row, TField* field);
    // The text a control edits (the field's text handler asked for the edit text, not the
    // display text): what a grid cell's editor starts with.
    QString RowText(int row, TField* field);
    int CurrentRow() const { return cur_; }  // view index, -1 none
    int ViewRowCount() const { return int(view_.size()); }  // rows a grid shows (with a new row; read so far)
    bool IsNewRow(int row) const;            // the unposted row of Insert
    void GotoRow(int row);  // 0-based view row: leaves an edited row first, with scroll events

    // Internal: value access used by TField.
    QVariant CurrentValue(const TField* f) const;
    void SetCurrentValue(TField* f, const QVariant& v);
    QVariant CurrentOldValue(const TField* f) const;
    void NotifyLinks(TDataEvent e, TField* f = nullptr, int row = -1);
    void FieldLayoutChanged();

protected:
    // Subclasses fill the store (fields and rows) at open.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() {}
    // Write hooks; the default refuses (read-only). values: field column → value.
    virtual void InternalPost(bool inserting, const std::vector<QVariant>& buffer,
                              const std::vector<bool>& changed, std::vector<QVariant>& reread);
    virtual void InternalDelete(int storeRow);
    virtual TZConnection* TransactionConnection() { return nullptr; }
    virtual bool KeepsRowsOnClose() const { return false; }
    virtual void InternalRefresh() { InternalOpen(); }
    // Reading on demand: rows of the result not in the store yet; InternalFetchRows appends
    // up to rows of them to the store and returns how many.
    virtual bool InternalHasMoreRows() const { return false; }
    virtual int InternalFetchRows(int rows) { Q_UNUSED(rows); return 0; }

    TField* DefineField(const QString& name, TFieldKind kind, int size, const QString& origin = {});
    void ClearFieldDefs(bool keepCalculated);
    ColumnStore& Store() { return *store_; }
    static int ColumnOf(const TField* f) { return f->column_; }
    void StorePut(int column, int storeRow, const QVariant& canonical);
    // Date/date-time text in a stored form ("yyyy-MM-dd[ hh:mm:ss]") put without parsing
    // through QDateTime; false when the column is no date column or the text another form.
    bool StoreDateText(int column, int storeRow, const QString& text);
    QVariant RowValueAt(int storeRow, const TField* f) const { return StoreValue(storeRow, f); }
    int StoreRowOf(int viewRow) const;
    // The stored values of a row were read again: its calculated fields and the links follow.
    void StoreRowReread(int storeRow);
    void BuildView();  // filter + sort from the store
    void MasterChanged();
    void BeginFieldDefs();
    void EndFieldDefs();
    void ResetStore();

    bool readOnly_ = false;
    bool handlerWritesRecord_ = false;
    bool posting_ = false;  // a Post a control or handler starts inside Post does nothing

private:
    friend class TField;
    friend class TFilterExpr;
    friend struct CalcContext;
    void SetState(TDataSetState s);
    void OpenWriteTransaction(std::optional<TransactionGuard>& tx);
    void MoveTo(int viewRow, bool events);
    void EnsureCalc(int storeRow) const;
    // OnCalcFields on the row ctxRow (a store row, or -2 for the edit buffer); only calculated
    // fields may be written meanwhile.
    void RunCalcFields(int ctxRow) const;
    void LeaveRowIfEditing();
    void Fire(const Handler& h);
    friend class TMemDataset;
    void ApplySortToView();
    bool RowMatchesFilter(int storeRow);
    // Reads on until the view holds at least rows rows or the result ends.
    void EnsureRowsRead(int rows);
    // Rows the store got since the view last grew go into the view (same order).
    void AppendFetchedRows();
    QVariant StoreValue(int storeRow, const TField* f) const;

    std::vector<std::unique_ptr<TField>> fields_;
    std::unique_ptr<ColumnStore> store_;
    std::vector<int> view_;  // view row → store row
    TDataSetState state_ = TDataSetState::Inactive;
    int cur_ = -1;
    bool eof_ = true, bof_ = true;
    bool modified_ = false;
    int insertPos_ = -1;
    std::vector<QVariant> buffer_, old_;
    std::vector<bool> changed_;
    mutable std::vector<char> calcValid_;
    mutable bool inCalc_ = false;
    bool appendPending_ = false;
    bool masterRefreshing_ = false;
    mutable int ctxRow_ = -1;  // store row read by fields during calc/filter/display (-2 buffer)
    std::vector<bool> fieldSeen_;
    std::vector<TField*> defOrder_;  // fields in the order of the result being defined
    QStringList lastDefNames_;       // column names (lower case) of the last definition
    int disableCount_ = 0;
    bool pendingChange_ = false;
    int fieldChangeDepth_ = 0;
    bool fieldChangePending_ = false;
    std::vector<TDataLink*> links_;
    QString sortedFields_;
    int sortType_ = 0;
    TFilter filter_;
    bool filtered_ = false;
    bool fetchOnDemand_ = false;
    TDataSet* master_ = nullptr;
    std::unique_ptr<TDataLink> masterLink_;
};

// In-memory dataset: fields defined in code, rows appended, no SQL.
//   TMemDataset m; m.AddField("ID", TFieldKind::Integer); m.AddField("Name", TFieldKind::String, 40);
//   m.Open(); m.Append(); m.FieldByName("Name")->SetAsString("x"); m.Post();
class TMemDataset : public TDataSet {
public:
    explicit TMemDataset(QObject* owner = nullptr);
    TField* AddField(const QString& name, TFieldKind kind, int size = 0);
    void ClearFields();
    void CreateTable() { Open(); }

protected:
    void InternalOpen() override;
    void InternalPost(bool inserting, const std::vector<QVariant>& buffer, const std::vector<bool>& changed,
                      std::vector<QVariant>& reread) override;
    void InternalDelete(int storeRow) override;
    bool KeepsRowsOnClose() const override { return true; }
    void InternalRefresh() override {}

private:
    struct Def { QString name; TFieldKind kind; int size; };
    std::vector<Def> defs_;
};

class TParam {
public:
    explicit TParam(const QString& name) : name_(name) {}
    QString Name() const { return name_; }
    QVariant Value() const { return value_; }
    void SetValue(const QVariant& v) { value_ = v; }
    void SetAsString(const QString& v) { value_ = v; }
    void SetAsInteger(qint64 v) { value_ = v; }
    void SetAsFloat(double v) { value_ = v; }
    void SetAsDateTime(const QDateTime& v) { value_ = v; }
    void SetAsDate(const QDate& v) { value_ = v; }
    void SetAsBoolean(bool v) { value_ = v; }
    void Clear() { value_ = QVariant(); }
    bool IsNull() const { return !value_.isValid() || value_.isNull(); }
    QString AsString() const { return value_.toString(); }
    qint64 AsInteger() const { return value_.toLongLong(); }

private:
    QString name_;
    QVariant value_;
};

// Result of parsing ":Name" parameters: the text with "?" in their place and the
// parameter name of each position. Literals, quoted names, comments, PostgreSQL "::"
// casts and dollar-quoted bodies are skipped.
struct ParsedSQL {
    QString positional;
    QStringList names;       // one per "?" (a repeated name appears each time)
    QStringList uniqueNames; // first-seen order
    QList<int> positions;    // index of each "?" in positional
};
ParsedSQL ParseSQLParams(const QString& sql);

// Statements a server cannot prepare (PostgreSQL DO blocks, MS SQL batches, MySQL SHOW)
// get their values formatted by the driver in place of the markers.
bool NeedsInlineValues(SqlFamily fam, const QString& text);
QString InlineValues(class QSqlDriver* driver, const ParsedSQL& p, const QVariantList& values);

// SQL text of a query: assign as a whole or line by line.
class TSQLStrings {
public:
    QString Text() const { return lines_.join(QLatin1Char('\n')); }
    void SetText(const QString& t);
    void Add(const QString& line) { lines_.append(line); ++version_; }
    void Clear() { lines_.clear(); ++version_; }
    int Count() const { return int(lines_.size()); }
    QString operator[](int i) const { return lines_.at(i); }
    void SetLine(int i, const QString& line) { lines_[i] = line; ++version_; }
    const QStringList& Lines() const { return lines_; }
    int Version() const { return version_; }

private:
    QStringList lines_;
    int version_ = 0;
};

// Statements a query writes for its update table (one dialect each).
struct WriteStatement {
    QString sql;            // with "?" placeholders
    QStringList columns;    // column per "?" in order
    bool returnsId = false; // result set carries the new ID
};
WriteStatement BuildInsertSQL(SqlFamily fam, const QString& table, const QStringList& columns,
                              const QString& key = QStringLiteral("ID"));
WriteStatement BuildUpdateSQL(SqlFamily fam, const QString& table, const QStringList& columns,
                              const QString& key = QStringLiteral("ID"));
WriteStatement BuildDeleteSQL(SqlFamily fam, const QString& table, const QString& key = QStringLiteral("ID"));
QString QuoteIdentFor(SqlFamily fam, const QString& name);
QString TableNameFor(SqlFamily fam, const QString& table);  // lower case PG, upper case Firebird

// Updatable query on a connection.
class TZQuery : public TDataSet {
public:
    explicit TZQuery(QObject* owner = nullptr);
    ~TZQuery() override;

    TZConnection* Connection() const { return conn_; }
    void SetConnection(TZConnection* c) { conn_ = c; }
    TSQLStrings& SQL() { return sql_; }
    const TSQLStrings& SQL() const { return sql_; }

    TParam* ParamByName(const QString& name);  // throws when the SQL has no such parameter
    TParam* FindParam(const QString& name);
    QList<TParam*> Params();
    int ParamCount();

    // Table written by Post/Delete; empty = first table after FROM.
    QString UpdateTable() const;
    void SetUpdateTable(const QString& t) { updateTable_ = t; }
    QString KeyField() const { return keyField_; }
    void SetKeyField(const QString& k) { keyField_ = k; }

    // Re-reads the current row from the database (through RefreshSQL when there is one, else
    // the whole query); the other rows stay as they are. In browse state only.
    void RefreshRecord();

    // Statement re-reading a new row after its INSERT, for a query whose columns the update
    // table alone cannot give (joins, sums): the new key goes into the parameter named like
    // the key field ("... WHERE (b.ID = :ID)"), other parameters take the query's parameter
    // or the posted field of that name. Empty: the update table's row by key.
    TSQLStrings& RefreshSQL() { return refreshSql_; }

    void ExecSQL();           // statement without result set
    int RowsAffected() const { return rowsAffected_; }

    // Column declarations of a table (name, declared type) cached per connection+table.
    struct ColumnInfo { QString name; TFieldKind kind; int size; };
    static QList<ColumnInfo> TableColumns(TZConnection& c, const QString& table);
    static void ClearColumnCache();
    static TFieldKind KindFromDeclaration(const QString& decl, int* size);

protected:
    void InternalOpen() override;
    void InternalPost(bool inserting, const std::vector<QVariant>& buffer, const std::vector<bool>& changed,
                      std::vector<QVariant>& reread) override;
    void InternalDelete(int storeRow) override;
    TZConnection* TransactionConnection() override { return conn_; }
    void InternalClose() override;
    bool InternalHasMoreRows() const override { return pending_ != nullptr; }
    int InternalFetchRows(int rows) override;

private:
    void SyncParams();
    QVariantList BindValues(const ParsedSQL& p);
    // Reads up to maxRows rows of q into the store; false when the result ended (an error
    // of the driver is thrown).
    bool FetchInto(class QSqlQuery& q, const std::vector<TField*>& byPos, int maxRows);
    void ReleasePending();
    std::vector<TField*> FieldsByRecord(const class QSqlRecord& rec);
    // false when the statement found no row
    bool RereadNewRow(TZConnection& c, const QVariant& newId, const std::vector<QVariant>& buffer,
                      std::vector<QVariant>& reread);

    TZConnection* conn_ = nullptr;
    TSQLStrings sql_;
    TSQLStrings refreshSql_;
    int parsedVersion_ = -1;
    QString parsedText_;
    ParsedSQL parsed_;
    std::vector<std::unique_ptr<TParam>> params_;
    QString updateTable_;
    QString keyField_ = QStringLiteral("ID");
    int rowsAffected_ = 0;
    // the result being read on demand, its column → field map and its connection
    std::unique_ptr<class QSqlQuery> pending_;
    std::vector<TField*> pendingFields_;
    TZConnection* pendingConn_ = nullptr;
};

// Runs a statement without parameters forward-only and hands every row to the reader, the
// values by column position as the driver gives them; for lists read once from the first
// row to the last without a dataset. Throws EDatabaseError naming the statement on failure.
void ReadRowsForward(TZConnection& c, const QString& sql, const std::function<void(const class QSqlQuery& row)>& reader);

// One row of ReadRawRows: its values by column position, as the driver's values read:
// IsNull, Text (QVariant::toString), Number (QVariant::toDouble), Integer (toLongLong).
class TRawRow {
public:
    virtual ~TRawRow() = default;
    virtual bool IsNull(int column) const = 0;
    virtual QString Text(int column) const = 0;
    virtual double Number(int column) const = 0;
    virtual qint64 Integer(int column) const = 0;
};
// ReadRowsForward for long lists: on SQLite the values come straight from the engine's
// statement (no row copy of the driver, no QVariant per value), else from the driver.
void ReadRawRows(TZConnection& c, const QString& sql, const std::function<void(const TRawRow& row)>& reader);

// Read-only query: refuses Edit/Insert/Delete.
class TZReadOnlyQuery : public TZQuery {
public:
    explicit TZReadOnlyQuery(QObject* owner = nullptr);
};

}  // namespace vorak
