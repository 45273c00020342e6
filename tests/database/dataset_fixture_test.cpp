// Locate, sort, filters, bookmarks, control notification, parameters, master-detail,
// refresh and field kinds.
#include <gtest/gtest.h>

#include <functional>

#include "dataset_testutil.h"
#include "database/dataset.h"
#include "database/queryfactory.h"

using namespace vorak;

namespace {

// Rows with NULLs, umlauts and equal keys.
void fixture(TMemDataset& m) {
    // The columns must exist before Open, and the rows below rely on these names. The 30 given for
    // Name is its size, which FieldPropertiesAndOrder later expects back as the display width.
    m.AddField("ID", TFieldKind::Integer);
    m.AddField("Name", TFieldKind::String, 30);
    m.AddField("Wert", TFieldKind::Float);
    m.Open();
    // A default-made QVariant, written {}, stands for NULL: row 2 has no Wert and row 3 has no
    // Name. Wert 2.5 occurs in rows 1, 4 and 6, and Apfel/apfel differ by case alone. Expected
    // lists throughout the tests depend on this order, so a changed row means recalculating them.
    const std::vector<std::pair<QVariant, QVariant>> rows = {
        {"Zange", 2.5}, {QString::fromUtf8("ähre"), {}}, {{}, 1.0}, {"Apfel", 2.5}, {"apfel", 3.0},
        {QString::fromUtf8("Öl"), 2.5}, {"10%_x", 0.0}};
    // IDs run from 1 to 7 in insertion order, so an ID also tells a row's original place. That is
    // what makes a stable sort visible in the expected lists.
    int id = 1;
    for (const auto& [name, wert] : rows) {
        m.Append();
        m.FieldByName("ID")->SetAsInteger(id++);
        // The variant setter is used because an empty variant has to arrive as NULL, not as an
        // empty text or 0.
        m.FieldByName("Name")->SetAsVariant(name);
        m.FieldByName("Wert")->SetAsVariant(wert);
        m.Post();
    }
    // After the last Post the dataset stands on the row just added; tests that read or edit
    // without moving first expect to start on ID 1.
    m.First();
}

// Gives the IDs as texts in the order the dataset presents them, so one comparison checks both
// which rows are visible and how they are sorted. It takes the base class and therefore serves
// memory datasets and queries alike.
QStringList ids(TDataSet& ds) { return dstest::column(ds, "ID"); }

// Counts what a dataset sends to its links: all takes in each event whatever its kind, centre just
// the request to centre the current row.
class Counter : public TDataLink {
public:
    void DataEvent(TDataEvent e, TField*, int) override {
        ++all;
        if (e == TDataEvent::CentreRow) ++centre;
    }
    int all = 0, centre = 0;
};

}  // namespace

// Each case sorts a fresh copy of the rows. By Name the NULL of row 3 comes first, then 10%_x, and
// ähre stands before Apfel because ä sorts like a and h comes before p. Apfel and apfel count as
// equal and keep their insertion order 4, 5.
TEST(DatasetFixture, SortIsStableNullsFirstGermanCaseFree) {
    struct Case {
        const char* fields;
        // 0 sorts ascending and 1 descending. Descending is not the ascending list read backwards:
        // rows 4 and 5 have equal keys and stay 4, 5 in both directions.
        int type;
        QStringList expected;
    };
    // With Wert;Name the second field decides among equal first keys: rows 4, 6 and 1 all hold 2.5
    // and are ordered Apfel, Öl, Zange. An empty field list leaves the insertion order.
    const std::vector<Case> cases = {
        {"Name", 0, {"3", "7", "2", "4", "5", "6", "1"}},
        {"Name", 1, {"1", "6", "4", "5", "2", "7", "3"}},
        {"Wert;Name", 0, {"2", "7", "3", "4", "6", "1", "5"}},
        {"", 0, {"1", "2", "3", "4", "5", "6", "7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " " + std::to_string(c.type));
        TMemDataset m;
        fixture(m);
        m.SetSortType(c.type);
        m.SetSortedFields(c.fields);
        EXPECT_EQ(ids(m), c.expected);
    }
}

TEST(DatasetFixture, SortKeepsCurrentRow) {
    TMemDataset m;
    fixture(m);
    ASSERT_TRUE(m.Locate("ID", 6));
    m.SetSortedFields("Name");
    EXPECT_EQ(m.FieldByName("ID")->AsInteger(), 6);
    // RecNo counts from 1: in the Name order 3, 7, 2, 4, 5, 6, 1 the row with ID 6 is the sixth.
    EXPECT_EQ(m.RecNo(), 6);
}

// Covers exact, case-free, partial, multi-field and NULL searches. Where several rows match, the
// first in dataset order wins: APFEL without case fits rows 4 and 5 and gives 4.
TEST(DatasetFixture, LocateTable) {
    struct Case {
        const char* fields;
        QVariantList values;
        int options;
        int expectedId;  // 0 = not found
    };
    // The field name itself is matched without regard to case, as the "name" entry shows. An empty
    // variant finds the NULL in row 3. The integer 3 matches the stored 3.0, whereas the text
    // "2,5" with a decimal comma matches no number.
    const std::vector<Case> cases = {
        {"Name", {"apfel"}, 0, 5},
        {"Name", {"APFEL"}, loCaseInsensitive, 4},
        {"Name", {"Ap"}, loPartialKey, 4},
        {"Name", {"zan"}, loCaseInsensitive | loPartialKey, 1},
        {"Name", {"zan"}, loPartialKey, 0},
        {"Name;Wert", {"Apfel", 2.5}, 0, 4},
        {"Name;Wert", {"Apfel", 3.0}, 0, 0},
        {"name", {QString::fromUtf8("ÄHRE")}, loCaseInsensitive, 2},
        {"Name", {QVariant()}, 0, 3},
        {"Wert", {"2,5"}, 0, 0},
        {"Wert", {3}, 0, 5},
    };
    for (const auto& c : cases) {
        // The inner brackets are needed: they build a std::string first, since two plain character
        // pointers cannot be added.
        SCOPED_TRACE(c.fields + (" " + c.values.first().toString().toStdString()));
        TMemDataset m;
        fixture(m);
        // Starting on the last row proves two things: a search finds rows that lie before the
        // current one, and a failed search leaves the dataset on ID 7.
        m.Last();
        const bool found = m.Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.expectedId != 0);
        EXPECT_EQ(m.FieldByName("ID")->AsInteger(), c.expectedId ? c.expectedId : 7);  // moves only when found
    }
}

// Checks the filter expressions as the dataset evaluates them in memory. A comparison with NULL is
// never true here, not even for Ne: Wert <> 2.5 gives 3, 5 and 7 but leaves out row 2.
TEST(DatasetFixture, FilterTable) {
    using F = TFilterExpr;
    struct Case {
        const char* name;
        TFilter filter;
        QStringList expected;
    };
    // In the patterns % stands for any run of characters and _ for exactly one. "%_%" therefore
    // accepts each name with at least one character and drops just the NULL, while the escaped
    // form wants a real underscore and finds only 10%_x. The text "2" is compared as a number with
    // Wert.
    const std::vector<Case> cases = {
        {"equal", F::Compare("Wert", F::Op::Eq, 2.5), {"1", "4", "6"}},
        {"greater, text value", F::Compare("Wert", F::Op::Gt, "2"), {"1", "4", "5", "6"}},
        {"like case-free", F::Like("Name", "a%"), {"4", "5"}},
        {"like with case", F::Like("Name", "%l", '\\', false), {"4", "5", "6"}},
        {"like escaped underscore", F::Like("Name", "%\\_%"), {"7"}},
        {"like unescaped underscore", F::Like("Name", "%_%"), {"1", "2", "4", "5", "6", "7"}},
        {"is null", F::IsNull("Name"), {"3"}},
        {"and/not", F::And(F::Not(F::IsNull("Wert")), F::Compare("Wert", F::Op::Le, 1.0)), {"3", "7"}},
        {"or", F::Or(F::IsNull("Name"), F::Compare("ID", F::Op::Eq, 1)), {"1", "3"}},
        {"ne skips null", F::Compare("Wert", F::Op::Ne, 2.5), {"3", "5", "7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMemDataset m;
        fixture(m);
        // Setting the expression and switching it on are separate steps; the switch can be turned
        // off again and all seven rows return.
        m.SetFilter(c.filter);
        m.SetFiltered(true);
        EXPECT_EQ(ids(m), c.expected);
        m.SetFiltered(false);
        EXPECT_EQ(m.RecordCount(), 7);
    }
}

TEST(DatasetFixture, FilterCallbackAndSortTogether) {
    TMemDataset m;
    fixture(m);
    // The callback works without a filter expression: it is asked with the dataset placed on the
    // row in question and returns true to keep it. The even IDs 2, 4 and 6 are ähre, Apfel and Öl,
    // which is also their Name order.
    m.OnFilterRecord = [](TDataSet& ds) { return ds.FieldByName("ID")->AsInteger() % 2 == 0; };
    m.SetFiltered(true);
    m.SetSortedFields("Name");
    EXPECT_EQ(ids(m), (QStringList{"2", "4", "6"}));
}

// Renders one expression as SQL and also evaluates it in memory, then demands the same rows from
// both, so a change to either side that shifts the meaning shows up here.
TEST(DatasetFixture, FilterRendersBoundWhereFragment) {
    using F = TFilterExpr;
    const TFilter f = F::And(F::Compare("Wert", F::Op::Ge, 2.5), F::Or(F::Like("Name", "A%", '\\', false), F::IsNull("Name")));
    QVariantList binds;
    // ToSql leaves the quoting of names to the callback and appends values to binds in the order
    // of their markers. IsNull needs no value, so three conditions give two binds.
    const QString where = f->ToSql([](const QString& n) { return QuoteIdentFor(SqlFamily::SQLite, n); }, binds);
    EXPECT_EQ(where, "(`Wert` >= ? AND (`Name` LIKE ? ESCAPE '\\' OR `Name` IS NULL))");
    EXPECT_EQ(binds, (QVariantList{2.5, "A%"}));
    // the same predicate in SQL gives the rows the dataset keeps
    auto db = dstest::sqliteDb();
    // SQLite's LIKE ignores the case of ASCII letters by default. Without this setting 'A%' would
    // also accept apfel in row 5, whose Wert 3.0 passes the first condition, and the query would
    // return one row too many.
    db->conn->ExecSQL("PRAGMA case_sensitive_like=ON");
    db->conn->ExecSQL("CREATE TABLE f (ID INTEGER, Name VARCHAR(30), Wert DOUBLE)");
    TMemDataset m;
    fixture(m);
    // The copy is made before the filter is switched on, so the table receives all seven rows,
    // NULLs included.
    for (m.First(); !m.Eof(); m.Next())
        db->conn->ExecSQL("INSERT INTO f VALUES (:i, :n, :w)", {{"i", m.FieldByName("ID")->AsVariant()},
                                                              {"n", m.FieldByName("Name")->AsVariant()},
                                                              {"w", m.FieldByName("Wert")->AsVariant()}});
    TZReadOnlyQuery q;
    q.SetConnection(db->conn.get());
    // each marker becomes a named parameter in order
    QString sql = "SELECT ID FROM f WHERE " + where;
    // The leftmost marker is replaced on each turn, so the first becomes :p0 and the second :p1,
    // the same numbers as the indexes in binds. This works because no literal in the rendered text
    // holds a question mark.
    int k = 0;
    while (sql.contains('?')) sql.replace(sql.indexOf('?'), 1, QStringLiteral(":p%1").arg(k++));
    q.SQL().SetText(sql + " ORDER BY ID");
    // The parameters come from the statement text, so the values can be set only after SetText.
    for (int i = 0; i < binds.size(); ++i) q.ParamByName(QStringLiteral("p%1").arg(i))->SetValue(binds[i]);
    q.Open();
    m.SetFilter(f);
    m.SetFiltered(true);
    EXPECT_EQ(ids(q), ids(m));
    // Of rows 1, 4, 5 and 6 with Wert of at least 2.5 just Apfel begins with a capital A. Row 3
    // has a NULL name but fails on its Wert of 1.0.
    EXPECT_EQ(ids(m), (QStringList{"4"}));
}

TEST(DatasetFixture, BookmarkSurvivesSortAndFilter) {
    TMemDataset m;
    fixture(m);
    ASSERT_TRUE(m.Locate("ID", 6));
    // Taken while the rows are still unsorted and unfiltered; the bookmark must therefore identify
    // the row itself and not its position.
    const TBookmark b = m.GetBookmark();
    m.SetSortedFields("Name");
    m.SetFilter(TFilterExpr::Compare("Wert", TFilterExpr::Op::Eq, 2.5));
    m.SetFiltered(true);
    // Moves off the bookmarked row, so that the jump below has something to do: among the rows
    // with Wert 2.5 in Name order the first is ID 4.
    m.First();
    ASSERT_TRUE(m.BookmarkValid(b));
    ASSERT_TRUE(m.GotoBookmark(b));
    EXPECT_EQ(m.FieldByName("ID")->AsInteger(), 6);
    // Replacing the expression while filtering is on takes effect at once. ID 6 is now hidden, so
    // the bookmark is not valid, and a jump to it returns false without moving.
    m.SetFilter(TFilterExpr::Compare("ID", TFilterExpr::Op::Lt, 5));
    EXPECT_FALSE(m.BookmarkValid(b));
    const int before = m.FieldByName("ID")->AsInteger();
    EXPECT_FALSE(m.GotoBookmark(b));
    EXPECT_EQ(m.FieldByName("ID")->AsInteger(), before);
}

TEST(DatasetFixture, DisabledControlsGetOneChange) {
    TMemDataset m;
    fixture(m);
    Counter c;
    m.AddLink(&c);
    m.DisableControls();
    // Disabling is counted: two calls need two EnableControls, and the first of those still sends
    // nothing.
    m.DisableControls();
    EXPECT_TRUE(m.ControlsDisabled());
    // A move, an edit, a post and a sort would each concern the controls; while disabled they are
    // gathered into the single event that the last EnableControls sends.
    m.Next();
    m.Edit();
    m.FieldByName("Name")->SetAsString("neu");
    m.Post();
    m.SetSortedFields("Name");
    m.EnableControls();
    EXPECT_EQ(c.all, 0);
    m.EnableControls();
    EXPECT_EQ(c.all, 1);
    EXPECT_FALSE(m.ControlsDisabled());
    // The link lives on the stack and is destroyed before the dataset, so it is detached while
    // both still exist.
    m.RemoveLink(&c);
}

TEST(DatasetFixture, CalculatedFieldsFollowChangesAndSort) {
    TMemDataset m;
    int calls = 0;
    m.AddField("ID", TFieldKind::Integer);
    m.AddField("Menge", TFieldKind::Integer);
    m.AddCalcField("Doppelt", TFieldKind::Integer);
    // The handler runs with the dataset placed on the row being calculated, and inside it the
    // calculated field may be written. Outside it the same write throws, as the end of the test
    // shows.
    m.OnCalcFields = [&](TDataSet& ds) {
        ++calls;
        ds.FieldByName("Doppelt")->SetAsInteger(ds.FieldByName("Menge")->AsInteger() * 2);
    };
    m.Open();
    for (int v : {5, 1, 3}) {
        m.Append();
        m.FieldByName("ID")->SetAsInteger(v);
        m.FieldByName("Menge")->SetAsInteger(v);
        m.Post();
    }
    // A calculated field can serve as sort key: the values 5, 1, 3 give 10, 2, 6 and so the order
    // 2, 6, 10.
    m.SetSortedFields("Doppelt");
    EXPECT_EQ(dstest::column(m, "Doppelt"), (QStringList{"2", "6", "10"}));
    // The first row in this order is the one with Menge 1. Setting 7 in it must give 14 at once,
    // before the Post, and the same value after it.
    m.First();
    m.Edit();
    m.FieldByName("Menge")->SetAsInteger(7);
    EXPECT_EQ(m.FieldByName("Doppelt")->AsInteger(), 14);  // again after a change
    m.Post();
    EXPECT_EQ(m.FieldByName("Doppelt")->AsInteger(), 14);
    // The count is taken after the last change, so a plain read that ran the handler again would
    // be noticed.
    const int before = calls;
    (void)m.FieldByName("Doppelt")->AsInteger();
    EXPECT_EQ(calls, before);  // cached per row
    m.Edit();
    EXPECT_THROW(m.FieldByName("Doppelt")->SetAsInteger(1), EDatabaseError);
}

TEST(DatasetFixture, FieldPropertiesAndOrder) {
    TMemDataset m;
    fixture(m);
    // Fields are found regardless of case, but FieldName returns the spelling used when the field
    // was added.
    TField* f = m.FieldByName("wert");
    EXPECT_EQ(f->FieldName(), "Wert");
    EXPECT_EQ(f->Alignment(), TFieldAlignment::Right);
    EXPECT_EQ(m.FieldByName("Name")->DisplayWidth(), 30);
    // Moving a field to the front shifts the others back by one and keeps their order among
    // themselves.
    f->SetIndex(0);
    EXPECT_EQ(m.FieldNames(), (QStringList{"Wert", "ID", "Name"}));
    EXPECT_EQ(f->Index(), 0);
    f->SetDisplayLabel("Der Wert");
    EXPECT_EQ(f->DisplayLabel(), "Der Wert");
    // The two lookups differ for an unknown name: FindField returns a null pointer for the caller
    // to test, FieldByName throws.
    EXPECT_EQ(m.FindField("fehlt"), nullptr);
    EXPECT_THROW(m.FieldByName("fehlt"), EDatabaseError);
    // The flag tells the handler which text is wanted: DisplayText passes true and gets the
    // brackets, Text passes false and keeps the plain value for editing.
    m.FieldByName("Name")->OnGetText = [](TField& fld, QString& text, bool display) {
        if (display) text = "[" + fld.AsString() + "]";
    };
    EXPECT_EQ(m.FieldByName("Name")->DisplayText(), "[Zange]");
    EXPECT_EQ(m.FieldByName("Name")->Text(), "Zange");
    // RowDisplayText counts rows from 0, so 3 is the row with ID 4. It reads that row, handler
    // included, although the dataset stands on Zange.
    EXPECT_EQ(m.RowDisplayText(3, m.FieldByName("Name")), "[Apfel]");
}

// The display format of number and date columns: the grid and DisplayText show it, the edit
// text does not; a NULL stays empty, a handler's text wins, a text column ignores it.
TEST(DatasetFixture, DisplayFormatOfNumbersAndDates) {
    // One column with one row per case. A null text means that the edit text is not checked, as
    // for the date.
    struct Case {
        TFieldKind kind;
        QVariant value;
        const char* format;
        const char* display;
        const char* text;
    };
    // In a format 0 is a digit that is always shown and # one shown only when needed: 2.5 with
    // 0.00### gives 2.50, and 0.123456 with 0.#### is rounded to 0.1235. For dates mm is the
    // month, so 4 March 2026 reads 04.03.26.
    const Case cases[] = {
        {TFieldKind::Float, 2.5, "0.00###", "2.50", "2.5"},
        {TFieldKind::Float, 0.123456, "0.####", "0.1235", "0.123456"},
        {TFieldKind::Float, 25.0, "0.00###", "25.00", "25"},
        {TFieldKind::Integer, 7, "0.00", "7.00", "7"},
        {TFieldKind::Float, QVariant(), "0.00", "", ""},
        {TFieldKind::Date, QDate(2026, 3, 4), "dd.mm.yy", "04.03.26", nullptr},
        {TFieldKind::String, "2.5", "0.00", "2.5", "2.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        TMemDataset m;
        m.AddField("V", c.kind, 20);
        m.Open();
        m.Append();
        m.FieldByName("V")->SetAsVariant(c.value);
        m.Post();
        TField* f = m.FieldByName("V");
        f->SetDisplayFormat(QLatin1String(c.format));
        EXPECT_EQ(f->DisplayText(), QLatin1String(c.display));
        EXPECT_EQ(m.RowDisplayText(0, f), QLatin1String(c.display));
        if (c.text) {
            EXPECT_EQ(f->Text(), QLatin1String(c.text));
        }
        // Set last, because from here on the handler's text replaces the formatted one.
        f->OnGetText = [](TField&, QString& text, bool) { text = "h"; };
        EXPECT_EQ(f->DisplayText(), "h");
    }
}

// Layout changes a link receives.
class LayoutCount : public TDataLink {
public:
    // The comparison adds 1 for a layout change and 0 for other events.
    void DataEvent(TDataEvent e, TField*, int) override { layouts += e == TDataEvent::LayoutChange; }
    int layouts = 0;
};

// A field property tells the links about a layout change when its value really differs, and a
// batch gathers such changes into one event. Each case gets a fresh dataset, so no setting carries
// over.
TEST(DatasetFixture, FieldChangesReachTheControlsOnce) {
    struct Case {
        const char* what;
        std::function<void(TDataSet&)> change;
        int layouts;
    };
    // The cases hold this helper by reference, so it has to outlive them; both belong to the test
    // body.
    auto field = [](TDataSet& m, const char* n) { return m.FieldByName(QLatin1String(n)); };
    const Case cases[] = {
        {"one property", [&](TDataSet& m) { field(m, "Wert")->SetVisible(false); }, 1},
        {"values it has already",
         [&](TDataSet& m) {
             // Fields start out visible and ID is already at index 0, so neither call changes
             // anything and no event is due.
             field(m, "Wert")->SetVisible(true);
             field(m, "ID")->SetIndex(0);
         },
         0},
        {"the same value twice",
         [&](TDataSet& m) {
             // The width goes from 30 to 7 and the label to Nr; each repeat finds the value in
             // place, which leaves two events for four calls.
             field(m, "Name")->SetDisplayWidth(7);
             field(m, "Name")->SetDisplayWidth(7);
             field(m, "Name")->SetDisplayLabel(QStringLiteral("Nr"));
             field(m, "Name")->SetDisplayLabel(QStringLiteral("Nr"));
         },
         2},
        {"a batch of changes",
         [&](TDataSet& m) {
             // Three different properties on three fields change, yet the links hear of it once,
             // at EndFieldChanges.
             m.BeginFieldChanges();
             field(m, "Wert")->SetIndex(0);
             field(m, "Name")->SetVisible(false);
             field(m, "ID")->SetDisplayLabel(QStringLiteral("Nr"));
             m.EndFieldChanges();
         },
         1},
        {"nested batches end with the outer one",
         [&](TDataSet& m) {
             m.BeginFieldChanges();
             m.BeginFieldChanges();
             field(m, "Wert")->SetDisplayWidth(3);
             m.EndFieldChanges();
             // A batch holds back the event and not the change: the new width can be read before
             // the outer batch ends.
             EXPECT_EQ(field(m, "Wert")->DisplayWidth(), 3);
             field(m, "Name")->SetVisible(false);
             m.EndFieldChanges();
             m.EndFieldChanges();  // one too many changes nothing
         },
         1},
        {"a batch without a change", [&](TDataSet& m) { m.BeginFieldChanges(); m.EndFieldChanges(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMemDataset m;
        fixture(m);
        LayoutCount link;
        // Attached after the fixture has added its fields and rows, so that their events are not
        // counted.
        m.AddLink(&link);
        c.change(m);
        EXPECT_EQ(link.layouts, c.layouts);
        m.RemoveLink(&link);
    }
}

TEST(DatasetFixture, DayNumbersCountFrom1899) {
    struct Case {
        QDateTime dt;
        double days;
    };
    // Day 0 is 30 December 1899 and the fraction is the time of day, so noon on 1 January 1900 is
    // 2.5. Before day 0 the fraction still counts forward from midnight but carries the minus
    // sign: 6:00 on 29 December is day -1 with 0.25, written -1.25 and not -0.75.
    const std::vector<Case> cases = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5},
        {QDateTime(QDate(2026, 3, 14), QTime(6, 0)), 46095.25},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(DateTimeToDayNumber(c.dt), c.days) << c.dt.toString().toStdString();
        // The way back is checked too; it must split a negative number into day and time by the
        // same rule.
        EXPECT_EQ(DayNumberToDateTime(c.days), c.dt);
    }
}

// ---------------------------------------------------------------- on SQLite

TEST(DatasetQuery, ParameterParserSkipsLiteralsAndComments) {
    // Just four markers count: :X, :x and twice :W. Those in quotes, comments and dollar-quoted
    // blocks stay as text, and the double colon of d::text is a cast. The line comment ends at the
    // line break, so reading goes on after it.
    const ParsedSQL p = ParseSQLParams(
        "SELECT * FROM t WHERE a=:X OR b=:x AND c=':Y' AND \"q:Z\"=1 -- :C\n AND d::text = :W /* :V */ AND e = $$ :U $$ "
        "AND f = $body$ :T $body$ AND g=:W");
    // names has one entry per marker in its own spelling; uniqueNames joins spellings that differ
    // in case and keeps the first. Four markers thus lead to two parameters.
    EXPECT_EQ(p.uniqueNames, (QStringList{"X", "W"}));
    EXPECT_EQ(p.names, (QStringList{"X", "x", "W", "W"}));
    EXPECT_TRUE(p.positional.contains("d::text = ?"));
    EXPECT_TRUE(p.positional.contains("':Y'"));
    EXPECT_TRUE(p.positional.contains("$$ :U $$"));
    EXPECT_EQ(p.positions.size(), 4);
    // The positions are offsets into the rewritten text with the question marks, not into the
    // original statement.
    for (int pos : p.positions) EXPECT_EQ(p.positional.at(pos), QChar('?'));
}

TEST(DatasetQuery, RepeatedParameterIsOneAndValuesSurvive) {
    auto db = dstest::sqliteDb();
    TZQuery q;
    q.SetConnection(db->conn.get());
    q.SQL().SetText("SELECT :A AS v1, :a + 1 AS v2, ':A' AS lit");
    // :A and :a are one parameter, so a single value serves both columns; the quoted ':A' remains
    // a literal.
    EXPECT_EQ(q.ParamCount(), 1);
    q.ParamByName("A")->SetAsInteger(5);
    q.Open();
    EXPECT_EQ(q.FieldByName("v1")->AsInteger(), 5);
    EXPECT_EQ(q.FieldByName("v2")->AsInteger(), 6);
    EXPECT_EQ(q.FieldByName("lit")->AsString(), ":A");
    q.Close();
    // The new text names the same parameter, so it keeps the value 5 without being set again, and
    // 5 * 10 gives 50.
    q.SQL().SetText("SELECT :A * 10 AS v");
    q.Open();
    EXPECT_EQ(q.FieldByName("v")->AsInteger(), 50);
    EXPECT_THROW(q.ParamByName("B"), EDatabaseError);
}

TEST(DatasetQuery, MasterDetailFollowsMaster) {
    auto db = dstest::sqliteDb();
    db->conn->ExecSQL("CREATE TABLE m (ID INTEGER PRIMARY KEY, Name VARCHAR(10))");
    db->conn->ExecSQL("CREATE TABLE d (ID INTEGER PRIMARY KEY, M_ID INTEGER, Text VARCHAR(10))");
    db->conn->ExecSQL("INSERT INTO m VALUES (1,'a'),(2,'b'),(3,'c')");
    db->conn->ExecSQL("INSERT INTO d VALUES (1,1,'x'),(2,1,'y'),(3,2,'z')");
    TZQuery master, detail;
    master.SetConnection(db->conn.get());
    master.SQL().SetText("SELECT * FROM m ORDER BY ID");
    detail.SetConnection(db->conn.get());
    detail.SQL().SetText("SELECT * FROM d WHERE M_ID = :ID ORDER BY ID");
    // The detail is never opened by hand: it opens with the master and takes :ID from the master's
    // field of that name, then runs again as the master moves.
    detail.SetMasterDataSet(&master);
    master.Open();
    EXPECT_EQ(dstest::column(detail, "Text"), (QStringList{"x", "y"}));
    master.Next();
    EXPECT_EQ(dstest::column(detail, "Text"), (QStringList{"z"}));
    master.Next();
    // Master row 3 has no detail rows; the detail then stays open and empty instead of closing.
    EXPECT_TRUE(detail.Active());
    EXPECT_TRUE(detail.IsEmpty());
    master.First();
    EXPECT_EQ(detail.RecordCount(), 2);
}

TEST(DatasetQuery, FieldSetUpOfAnOpenIsOneLayoutChange) {
    auto db = dstest::sqliteDb();
    db->conn->ExecSQL("CREATE TABLE m (ID INTEGER PRIMARY KEY, Name VARCHAR(10), Info VARCHAR(10))");
    db->conn->ExecSQL("CREATE TABLE d (ID INTEGER PRIMARY KEY, M_ID INTEGER)");
    db->conn->ExecSQL("INSERT INTO m VALUES (1,'a','x'),(2,'b','y')");
    TZQuery master, detail;
    master.SetConnection(db->conn.get());
    master.SQL().SetText("SELECT * FROM m ORDER BY ID");
    // the window's set-up of the fields after each open
    master.AfterOpen = [](TDataSet& ds) {
        ds.FieldByName("ID")->SetVisible(false);
        ds.FieldByName("Info")->SetIndex(0);
        ds.FieldByName("Name")->SetDisplayLabel("Bezeichnung");
        ds.FieldByName("Name")->SetDisplayWidth(25);
    };
    detail.SetConnection(db->conn.get());
    detail.SQL().SetText("SELECT * FROM d WHERE M_ID = :ID");
    detail.SetMasterDataSet(&master);
    LayoutCount link;
    master.AddLink(&link);
    dstest::Statements st(*db->conn);
    // The second round reopens with fields that already carry these settings and expects the same
    // single event and the same order.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        master.Close();
        // Event count and statement list are reset after Close, so that what closing causes is not
        // counted with the open.
        link.layouts = 0;
        st.clear();
        master.Open();
        EXPECT_EQ(link.layouts, 1);
        EXPECT_EQ(master.FieldNames(), (QStringList{"Info", "ID", "Name"}));
        EXPECT_FALSE(master.FieldByName("ID")->Visible());
        // the detail follows the new master rows once, not once per field property
        int detailOpens = 0;
        // Counts the recorded statements that read the detail table; the comparison adds 1 for a
        // match.
        for (const QString& s : st.list) detailOpens += s.contains("FROM d");
        EXPECT_EQ(detailOpens, 1);
        EXPECT_TRUE(detail.Active());
    }
    master.RemoveLink(&link);
}

// What the links of a query hear while it opens, whatever number of rows it brings: the
// scroll of a row its open handler finds (with the field set-up there), then one layout change
// and one state change.
TEST(DatasetQuery, OpenSendsTheSameEventsForOneRowAndMany) {
    struct Case {
        const char* what;
        int rows;
        qint64 locate;  // ID the open handler goes to; 0: none
        QStringList events;
    };
    const QStringList opened = {"layout", "state"};
    // A successful Locate in the open handler puts scroll in front, even when it finds the first
    // row, where the dataset already stands. A failed one, as for 999 or in an empty table, sends
    // nothing.
    const Case cases[] = {
        {"one row", 1, 0, opened},
        {"many rows", 300, 0, opened},
        {"one row, found by the open handler", 1, 1, QStringList{"scroll"} + opened},
        {"many rows, a later one found by the open handler", 300, 250, QStringList{"scroll"} + opened},
        {"many rows, the row sought is not there", 300, 999, opened},
        {"no row", 0, 1, opened},
    };
    // Writes the events down as words in order of arrival. Unlisted kinds become "other", so an
    // unexpected event breaks the comparison too.
    class Events : public TDataLink {
    public:
        void DataEvent(TDataEvent e, TField*, int) override {
            switch (e) {
                case TDataEvent::Scroll: list << "scroll"; break;
                case TDataEvent::LayoutChange: list << "layout"; break;
                case TDataEvent::StateChange: list << "state"; break;
                case TDataEvent::DataChange: list << "data"; break;
                case TDataEvent::RecordChange: list << "record"; break;
                default: list << "other"; break;
            }
        }
        QStringList list;
    };
    auto db = dstest::sqliteDb();
    db->conn->ExecSQL("CREATE TABLE t (ID INTEGER PRIMARY KEY, Name VARCHAR(10))");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so the rows of the case before have to go first.
        db->conn->ExecSQL("DELETE FROM t");
        QStringList values;
        for (int i = 1; i <= c.rows; ++i) values << QStringLiteral("(%1, 'n')").arg(i);
        // All rows go in with one statement. It is skipped for zero rows, because VALUES with
        // nothing behind it is not valid SQL.
        if (!values.isEmpty()) db->conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES ") + values.join(", "));
        TZQuery q;
        q.SetConnection(db->conn.get());
        q.SQL().SetText("SELECT ID, Name FROM t ORDER BY ID");
        q.AfterOpen = [&c](TDataSet& ds) {
            ds.FieldByName("ID")->SetVisible(false);
            ds.FieldByName("Name")->SetDisplayLabel("Bezeichnung");
            ds.FieldByName("Name")->SetIndex(0);
            if (c.locate > 0) ds.Locate("ID", qlonglong(c.locate));
        };
        Events link;
        q.AddLink(&link);
        q.Open();
        EXPECT_EQ(link.list, c.events);
        EXPECT_EQ(q.RecordCount(), c.rows);
        EXPECT_EQ(q.FieldNames(), (QStringList{"Name", "ID"}));
        q.RemoveLink(&link);
    }
}

// One query object goes through all steps, so a text, length, NULL mark or column left from the
// previous open would show up in the next result.
TEST(DatasetQuery, ReopenedQueryHoldsTheNewRows) {
    // each step: rows written before the open, the statement, the expected column
    struct Step {
        const char* what;
        QStringList rows;   // Name values ("" = NULL)
        const char* sql;
        QStringList expected;
    };
    QStringList many, longer;
    // Padding to three digits gives n000 to n499; the later texts are 300 characters long but only
    // five in number, so both row count and text length change between steps.
    for (int i = 0; i < 500; ++i) many << QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0'));
    for (int i = 0; i < 5; ++i) longer << QString(300, QLatin1Char('a' + i));
    // The text <null> marks a NULL, both when the rows are written and in the expected column,
    // while "" is stored as a real empty text. The two must remain distinct after reading.
    const Step steps[] = {
        {"many short texts", many, "SELECT ID, Name FROM t ORDER BY ID", many},
        {"fewer and longer texts", longer, "SELECT ID, Name FROM t ORDER BY ID", longer},
        {"NULLs and empty texts", {"<null>", "x", ""}, "SELECT ID, Name FROM t ORDER BY ID", {"<null>", "x", ""}},
        {"another column list", many, "SELECT Name, ID, Name AS Again FROM t ORDER BY ID", many},
        {"no rows", {}, "SELECT ID, Name FROM t ORDER BY ID", {}},
        {"rows again after none", longer, "SELECT ID, Name FROM t ORDER BY ID", longer},
    };
    auto db = dstest::sqliteDb();
    db->conn->ExecSQL("CREATE TABLE t (ID INTEGER PRIMARY KEY, Name VARCHAR(300))");
    TZQuery q;
    q.SetConnection(db->conn.get());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        q.Close();
        db->conn->ExecSQL("DELETE FROM t");
        QStringList values;
        for (int i = 0; i < s.rows.size(); ++i)
            values << QStringLiteral("(%1, %2)").arg(i + 1).arg(
                s.rows[i] == "<null>" ? QStringLiteral("NULL") : QLatin1Char('\'') + s.rows[i] + QLatin1Char('\''));
        if (!values.isEmpty()) db->conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES ") + values.join(", "));
        q.SQL().SetText(s.sql);
        q.Open();
        ASSERT_EQ(q.RecordCount(), s.expected.size());
        EXPECT_EQ(dstest::column(q, "Name"), s.expected);
        // An empty result has no last row to look at, and calling last() on an empty list is not
        // allowed.
        if (!s.expected.isEmpty()) {
            q.Last();
            // IDs are given from 1 upwards, so the ID of the last row equals the row count.
            EXPECT_EQ(q.FieldByName("ID")->AsInteger(), s.expected.size());
            // In the step with NULLs the last text is "", which must not be reported as NULL.
            EXPECT_EQ(q.FieldByName("Name")->IsNull(), s.rows.last() == "<null>");
        }
    }
}

TEST(DatasetQuery, RefreshKeepsRowAndSeesNewRows) {
    auto db = dstest::sqliteDb();
    db->conn->ExecSQL("CREATE TABLE r (ID INTEGER PRIMARY KEY, Name VARCHAR(10))");
    db->conn->ExecSQL("INSERT INTO r VALUES (1,'a'),(2,'b'),(3,'c')");
    TZQuery q;
    q.SetConnection(db->conn.get());
    q.SQL().SetText("SELECT * FROM r ORDER BY Name DESC");
    q.Open();
    ASSERT_TRUE(q.Locate("ID", 2));
    TField* f = q.FieldByName("Name");
    // In descending order bb comes before b, so ID 2 moves from the second place to the third.
    // Refresh has to find the row again and cannot rely on its number.
    db->conn->ExecSQL("INSERT INTO r VALUES (4,'bb')");
    q.Refresh();
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 2);
    EXPECT_EQ(q.RecordCount(), 4);
    // Code may hold a field pointer across a refresh, so the same object has to come back.
    EXPECT_EQ(q.FieldByName("Name"), f) << "fields keep their identity over a refresh";
    // a bookmark finds its row again after a refresh moved the rows
    const TBookmark b = q.GetBookmark();
    // The new z sorts to the front and pushes the bookmarked row down once more.
    db->conn->ExecSQL("INSERT INTO r VALUES (5,'z')");
    q.Refresh();
    q.First();
    ASSERT_TRUE(q.GotoBookmark(b));
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 2);
    // re-reading keeps the filter
    q.SetFilter(TFilterExpr::Like("Name", "b%"));
    q.SetFiltered(true);
    db->conn->ExecSQL("INSERT INTO r VALUES (6,'bbb')");
    q.Refresh();
    EXPECT_EQ(dstest::column(q, "Name"), (QStringList{"bbb", "bb", "b"}));
    // Expression and switch both outlive closing: after the new open the three names beginning
    // with b are left of six rows.
    q.Close();
    q.Open();
    EXPECT_TRUE(q.Filtered());
    EXPECT_EQ(q.RecordCount(), 3);
}

TEST(DatasetQuery, StatementsAServerCannotPrepareGetDriverFormattedValues) {
    struct Case {
        SqlFamily fam;
        const char* sql;
        bool inline_;
    };
    // Whether values must be written into the text depends on server and statement together: SHOW
    // TABLES needs it for MySQL and not for SQLite. DOUBLE makes sure that DO is recognised as a
    // whole word and not as the beginning of one.
    for (const Case& c : {Case{SqlFamily::PostgreSQL, "DO $$BEGIN PERFORM 1; END$$", true},
                          Case{SqlFamily::PostgreSQL, "DOUBLE", false},
                          Case{SqlFamily::MySQL, "SHOW TABLES LIKE :L", true},
                          Case{SqlFamily::MSSQL, "SELECT 1\nGO\nSELECT 2", true},
                          Case{SqlFamily::SQLite, "SHOW TABLES LIKE :L", false}}) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(NeedsInlineValues(c.fam, QString::fromUtf8(c.sql)), c.inline_);
    }
    auto db = dstest::sqliteDb();
    const ParsedSQL p = ParseSQLParams("SHOW TABLES LIKE :L AND x = :N");
    // The driver formats each value by its type: the text is put in quotes with the inner quote
    // doubled, and the number 5 stays bare. The whole text thus remains one literal.
    EXPECT_EQ(InlineValues(db->conn->Handle().driver(), p, {QString("x'; DROP TABLE t; --"), 5}),
              "SHOW TABLES LIKE 'x''; DROP TABLE t; --' AND x = 5");
}

TEST(DatasetQuery, SqliteStoresDatesAsTextAndDoublesAsReal) {
    auto db = dstest::sqliteDb();
    db->conn->ExecSQL("CREATE TABLE s (ID INTEGER PRIMARY KEY AUTOINCREMENT, Datum DATE, Zeit DATETIME, Preis DOUBLE)");
    TZQuery q;
    q.SetConnection(db->conn.get());
    q.SQL().SetText("SELECT * FROM s");
    q.Open();
    // ID is left unset; the table's AUTOINCREMENT supplies it.
    q.Append();
    q.FieldByName("Datum")->SetAsDateTime(QDateTime(QDate(2026, 3, 14), QTime(0, 0)));
    q.FieldByName("Zeit")->SetAsDateTime(QDateTime(QDate(2026, 3, 14), QTime(10, 30, 5)));
    q.FieldByName("Preis")->SetAsInteger(2);
    q.Post();
    TZReadOnlyQuery raw;
    raw.SetConnection(db->conn.get());
    // A second query reads the stored form: the casts and typeof show what SQLite holds, not what
    // the date fields make of it. The DATE column has no time part, and the integer 2 is kept as a
    // real number.
    raw.SQL().SetText("SELECT CAST(Datum AS TEXT) AS d, CAST(Zeit AS TEXT) AS z, typeof(Preis) AS p FROM s");
    raw.Open();
    EXPECT_EQ(raw.FieldByName("d")->AsString(), "2026-03-14");
    EXPECT_EQ(raw.FieldByName("z")->AsString(), "2026-03-14 10:30:05");
    EXPECT_EQ(raw.FieldByName("p")->AsString(), "real");
    EXPECT_EQ(q.FieldByName("Zeit")->AsDateTime(), QDateTime(QDate(2026, 3, 14), QTime(10, 30, 5)));
}

TEST(DatasetQuery, NewStatementTakesItsFieldOrder) {
    auto db = dstest::sqliteDb();
    db->conn->ExecSQL("CREATE TABLE r (ID INTEGER PRIMARY KEY, Name VARCHAR(10), Menge INTEGER)");
    db->conn->ExecSQL("INSERT INTO r VALUES (1,'a',5)");
    TZQuery q;
    q.SetConnection(db->conn.get());
    // Added before the first open, so the calculated field stands ahead of the columns the
    // statement brings.
    q.AddCalcField("Doppelt", TFieldKind::Integer);
    q.OnCalcFields = [](TDataSet& ds) { ds.FieldByName("Doppelt")->SetAsInteger(2 * ds.FieldByName("Menge")->AsInteger()); };
    q.SQL().SetText("SELECT ID, Name, Menge FROM r");
    q.Open();
    EXPECT_EQ(q.FieldNames(), (QStringList{"Doppelt", "ID", "Name", "Menge"}));
    // the program moves a field: re-opening the same columns keeps its order
    q.FieldByName("Menge")->SetIndex(1);
    q.Close();
    q.Open();
    // Neither reopening the same columns nor a refresh may undo the move of Menge to index 1.
    q.Refresh();
    EXPECT_EQ(q.FieldNames(), (QStringList{"Doppelt", "Menge", "ID", "Name"}));
    // another statement: positions follow the new SELECT
    q.Close();
    q.SQL().SetText("SELECT Menge, Name AS Bez, ID FROM r");
    q.Open();
    EXPECT_EQ(q.FieldNames(), (QStringList{"Doppelt", "Menge", "Bez", "ID"}));
    q.Close();
    // The same three columns as in the first statement but in another order: the new SELECT
    // decides, not the earlier positions or the move made by the program.
    q.SQL().SetText("SELECT Name, ID, Menge FROM r");
    q.Open();
    EXPECT_EQ(q.FieldNames(), (QStringList{"Doppelt", "Name", "ID", "Menge"}));
    // Reading by index checks that the values moved along with the fields. Index 0 is the
    // calculated field, 2 * 5 = 10.
    EXPECT_EQ(q.Fields(1)->AsString(), "a");
    EXPECT_EQ(q.Fields(2)->AsInteger(), 1);
    EXPECT_EQ(q.Fields(0)->AsInteger(), 10);
}

TEST(DatasetQuery, RefreshKeepIDCases) {
    auto db = dstest::sqliteDb();
    db->conn->ExecSQL("CREATE TABLE r (ID INTEGER PRIMARY KEY, Name VARCHAR(10))");
    TZQuery q;
    q.SetConnection(db->conn.get());
    Counter c;
    q.SQL().SetText("SELECT * FROM r ORDER BY ID");
    q.Open();
    q.AddLink(&c);
    {
        // Records the statements within this block; with no row to return to, not even a re-read
        // is sent.
        dstest::Statements st(*db->conn);
        RefreshKeepID(q);  // empty: nothing happens
        EXPECT_TRUE(st.list.empty());
    }
    db->conn->ExecSQL("INSERT INTO r VALUES (1,'a'),(2,'b'),(3,'c')");
    q.Refresh();
    q.Last();
    // The record is left in edit state on purpose: the helper has to post it before re-reading, or
    // the new name would be lost.
    q.Edit();
    q.FieldByName("Name")->SetAsString("neu");
    RefreshKeepID(q);  // posts, re-reads, centres row ID 3
    EXPECT_EQ(q.State(), TDataSetState::Browse);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 3);
    EXPECT_EQ(q.FieldByName("Name")->AsString(), "neu");
    EXPECT_EQ(c.centre, 1);
    q.RemoveLink(&c);
    // without an ID column: re-read, no centring
    TZQuery n;
    n.SetConnection(db->conn.get());
    n.SQL().SetText("SELECT Name FROM r ORDER BY Name");
    n.Open();
    // The names are a, b and neu, so this is row 2. Without an ID the helper still ends on that
    // row, but sends no centring event.
    n.Next();
    Counter c2;
    n.AddLink(&c2);
    RefreshKeepID(n);
    EXPECT_EQ(n.RecNo(), 2);
    EXPECT_EQ(c2.centre, 0);
    n.RemoveLink(&c2);
    // closed: nothing
    n.Close();
    EXPECT_NO_THROW(RefreshKeepID(n));
    EXPECT_FALSE(n.Active());
}

TEST(DatasetQuery, FieldKindsFromDeclarations) {
    auto db = dstest::sqliteDb();
    db->conn->ExecSQL("CREATE TABLE k (ID INTEGER PRIMARY KEY, Guid VARCHAR(38), Datum DATE, Zeit DATETIME, Preis DOUBLE, Notiz TEXT, Bild BLOB)");
    db->conn->ExecSQL("INSERT INTO k VALUES (1, '{ABC}', '2026-03-14', '2026-03-14T10:30:00.123', 1.5, 'Grüße', x'0102')");
    db->conn->ExecSQL("INSERT INTO k VALUES (2, NULL, NULL, '2026-03-14 10:30:00', 2, NULL, NULL)");
    TZQuery q;
    q.SetConnection(db->conn.get());
    // Adds an expression and an aliased column to the table's own columns. The expression has no
    // declared type and no origin; its kind comes out as Integer.
    q.SQL().SetText("SELECT k.*, 1 + 1 AS Summe, Datum AS Kopie FROM k ORDER BY ID");
    q.Open();
    struct Case {
        const char* field;
        TFieldKind kind;
        int size;
    };
    // The kind follows the declared column type, and the size is the length given for VARCHAR;
    // kinds without such a length report 0. The entries name Case explicitly because the list's
    // type has to be deduced from them.
    for (const Case& c : {Case{"Guid", TFieldKind::String, 38}, Case{"Datum", TFieldKind::Date, 0},
                          Case{"Zeit", TFieldKind::DateTime, 0}, Case{"Preis", TFieldKind::Float, 0},
                          Case{"Notiz", TFieldKind::Memo, 0}, Case{"Bild", TFieldKind::Blob, 0},
                          Case{"Summe", TFieldKind::Integer, 0}}) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(q.FieldByName(c.field)->Kind(), c.kind);
        EXPECT_EQ(q.FieldByName(c.field)->Size(), c.size);
    }
    EXPECT_EQ(q.FieldByName("Datum")->AsDate(), QDate(2026, 3, 14));
    // Both ways of writing a time are read: with T and milliseconds in the first row, with a space
    // and whole seconds in the second.
    EXPECT_EQ(q.FieldByName("Zeit")->AsDateTime(), QDateTime(QDate(2026, 3, 14), QTime(10, 30, 0, 123)));
    EXPECT_EQ(q.FieldByName("Kopie")->AsDateTime(), QDateTime(QDate(2026, 3, 14), QTime(0, 0)));  // text read as date
    EXPECT_EQ(q.FieldByName("Notiz")->AsString(), QString::fromUtf8("Grüße"));
    // The length is given explicitly, since these are raw bytes and not a text.
    EXPECT_EQ(q.FieldByName("Bild")->AsBytes(), QByteArray("\x01\x02", 2));
    EXPECT_TRUE(q.FieldByName("Summe")->Origin().isEmpty());
    q.Next();
    EXPECT_TRUE(q.FieldByName("Datum")->IsNull());
    EXPECT_EQ(q.FieldByName("Zeit")->AsDateTime(), QDateTime(QDate(2026, 3, 14), QTime(10, 30)));
    EXPECT_DOUBLE_EQ(q.FieldByName("Preis")->AsFloat(), 2.0);
}

// A control that hands its value over by posting (an in-grid editor closing while the record is
// saved) or a handler that posts: the record is written once, with the control's value; after
// the write the record may be edited and posted again.
TEST(DatasetFixture, PostStartedInsidePostWritesTheRecordOnce) {
    // Plays the in-grid editor: Post asks the links for pending values with UpdateData, and this
    // link answers by setting Name and calling Post while the outer one is still running.
    class PostingEditor : public TDataLink {
    public:
        void DataEvent(TDataEvent e, TField*, int) override {
            // Reacts to this one event, and does nothing when no dataset is attached.
            if (e != TDataEvent::UpdateData || !LinkedDataSet()) return;
            LinkedDataSet()->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("aus dem Editor"));
            LinkedDataSet()->Post();
        }
    };
    TMemDataset m;
    fixture(m);
    int posts = 0;
    m.BeforePost = [&](TDataSet& ds) {
        ++posts;
        ds.Post();  // a handler posting again changes nothing
    };
    PostingEditor editor;
    m.AddLink(&editor);
    m.First();
    m.Edit();
    m.FieldByName(QStringLiteral("Wert"))->SetAsFloat(9.5);
    m.Post();
    // Post is called again from the link and from the handler, yet BeforePost runs once. Both the
    // value set before the Post and the one set by the link end up in the record.
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(m.State(), TDataSetState::Browse);
    EXPECT_EQ(m.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("aus dem Editor"));
    EXPECT_DOUBLE_EQ(m.FieldByName(QStringLiteral("Wert"))->AsFloat(), 9.5);
    m.RemoveLink(&editor);
    // once written, an AfterPost handler edits and posts the record again
    m.BeforePost = nullptr;
    m.AfterPost = [](TDataSet& ds) {
        // The condition ends the recursion: 1 is raised to 100 and posted, the handler runs again
        // for that post, finds 100 and stops.
        if (ds.FieldByName(QStringLiteral("Wert"))->AsFloat() < 100) {
            ds.Edit();
            ds.FieldByName(QStringLiteral("Wert"))->SetAsFloat(100);
            ds.Post();
        }
    };
    // By the time AfterPost runs the first write is complete, so the nested Edit and Post inside
    // it must count as a new write and not be ignored like the nested calls above.
    m.Edit();
    m.FieldByName(QStringLiteral("Wert"))->SetAsFloat(1);
    m.Post();
    EXPECT_DOUBLE_EQ(m.FieldByName(QStringLiteral("Wert"))->AsFloat(), 100);
}
