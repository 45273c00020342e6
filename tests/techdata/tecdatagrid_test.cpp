// The technical-data frame's rules without widgets: the rows of a record (title row 0,
// distributor rows from FirstArrayRow), the template merge, moving rows, the menu's rules and
// the cursor on Return and Ctrl+Up/Down, and the supplier-row look-ups of "Webabfrage".
#include "techdata/tecdatagrid.h"

#include <gtest/gtest.h>

#include "../database/dataset_testutil.h"
#include "../parts/bauteil_fixture.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Tests the grid's rules on plain objects and functions. Load fills the grid from a record's text,
// with the title in row 0, then the parameters, then the distributor rows from FirstArrayRow on;
// Write is given the old text again because the block is taken from there. The rules for moving,
// for Return and for the menu work on row numbers and flags alone, and their row count includes
// the title. The look-ups at the end read param, adr and bauteiladr from a schema copy. This block
// has two entries, so view mode shows two rows more than edit mode.
const QString kBlock = QStringLiteral(R"("$Digi-Key$" : [{ "Name" : "x", "Value" : "y" }, { "Name" : "z", "Value" : "w" }])");

// Starts at 1 to pass over the title and goes on through the block rows, which the grid's own
// Names() leaves out.
QStringList names(const TTecDataGrid& g) {
    QStringList out;
    for (int r = 1; r < g.RowCount(); ++r) out << g.Row(r).Name;
    return out;
}

}  // namespace

TEST(TecDataFrameRows, ViewShowsTheBlockBelowTheParametersEditLeavesItOut) {
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    const QString text = QString::fromUtf8(R"({ "R [Ω]" : "4700", "Bauform" : "SOT-23", )") + kBlock + " }";
    TTecDataGrid view;
    // Load returns the error text, empty on success; its second argument selects edit mode.
    ASSERT_EQ(view.Load(text, false), "");
    EXPECT_EQ(names(view), (QStringList{QString::fromUtf8("R [Ω]"), "Bauform", "x", "z"}));
    EXPECT_EQ(view.Row(1).Value, "4,7k");
    // The title and two parameters take rows 0 to 2, so the block holds rows 3 and 4.
    EXPECT_EQ(view.FirstArrayRow, 3);
    EXPECT_FALSE(view.IsArrayRow(2));
    EXPECT_TRUE(view.IsArrayRow(4));
    EXPECT_EQ(view.Names(), (QStringList{QString::fromUtf8("R [Ω]"), "Bauform"}));

    TTecDataGrid edit;
    ASSERT_EQ(edit.Load(text, true), "");
    EXPECT_EQ(edit.RowCount(), 3);
    // Without block rows the border lies just past the last row, so comparisons with it still
    // hold.
    EXPECT_EQ(edit.FirstArrayRow, edit.RowCount());
    // nothing touched: written back as it was, the block still last
    EXPECT_EQ(edit.Write(text), text);
    // The first argument is the row, the second the step. The stored text moves along with its
    // row: 4700 is written, not the displayed 4,7k.
    edit.Move(1, 1);
    EXPECT_EQ(edit.Write(text), QString::fromUtf8(R"({ "Bauform" : "SOT-23", "R [Ω]" : "4700", )") + kBlock + " }");

    TTecDataGrid bad;
    EXPECT_NE(bad.Load("{ nope", false), "");
    // A text that cannot be read leaves just the title row, the same as an empty record; only the
    // error text tells them apart.
    EXPECT_EQ(bad.RowCount(), 1);
    TTecDataGrid none;
    EXPECT_EQ(none.Load("", false), "");
    EXPECT_EQ(none.RowCount(), 1);
    EXPECT_EQ(none.FirstArrayRow, 1);
}

TEST(TecDataFrameRows, RowsAreAddedAndMovedOnlyAboveTheBlock) {
    TTecDataGrid g;
    ASSERT_EQ(g.Load(R"({ "a" : "1", "b" : "2", )" + kBlock + " }", false), "");
    ASSERT_EQ(g.FirstArrayRow, 3);
    // Returns the number of the new row. The border has to move along, here from 3 to 4, or the
    // last parameter would count as a block row.
    EXPECT_EQ(g.InsertRowAfter(1), 2);
    EXPECT_EQ(names(g), (QStringList{"a", "", "b", "x", "z"}));
    EXPECT_EQ(g.FirstArrayRow, 4);
    EXPECT_FALSE(g.Move(3, 1));  // into the block
    EXPECT_FALSE(g.Move(1, -1));  // onto the title
    // Swaps "b" in row 3 with the empty row 2; an unnamed row moves like any other parameter.
    EXPECT_TRUE(g.Move(3, -1));
    EXPECT_EQ(names(g), (QStringList{"a", "b", "", "x", "z"}));
}

TEST(TecDataFrameRows, TemplateMerge) {
    struct Case {
        const char* what;
        QString tpl, record;
        // No value means that nothing could be merged, which is different from an empty result.
        std::optional<QString> merged;
    } const cases[] = {
        {"an empty record takes the template byte for byte", R"({"a":"1",  "b" : " 2 "})", "", R"({"a":"1",  "b" : " 2 "})"},
        {"template first, the record's values win, new names appended, the block last",
         R"({ "a" : "1", "B" : "2" })", R"({ "b" : "9", "c" : "3", )" + kBlock + " }",
         R"({ "a" : "1", "B" : "9", "c" : "3", )" + kBlock + " }"},
        {"empty names skipped, values trimmed", R"({ "" : "x", "a" : " 1 " })", R"({ "d" : " 4" })",
         R"({ "a" : "1", "d" : "4" })"},
        {"quotes leave the names", R"({ "A\"b" : "1" })", R"({ "c'd" : "2" })", R"({ "Ab" : "1", "cd" : "2" })"},
        {"a record that is no JSON", R"({ "a" : "1" })", "{ nope", std::nullopt},
    };
    // In the second case the record's "b" finds the template's "B" without regard to case: the
    // template gives position and spelling, the record gives the value 9. "c" is unknown to the
    // template and follows, then comes the record's block.
    for (const Case& c : cases) EXPECT_EQ(MergeTecDataTemplate(c.tpl, c.record), c.merged) << c.what;
}

TEST(TecDataFrameRows, CtrlUpDownBounds) {
    // four parameter rows (grid rows 1..4), the block from row 5, seven rows with the title
    const struct {
        int row;
        bool up, down;
    } cases[] = {{1, false, true}, {2, true, true}, {4, true, false}, {5, false, false}, {0, false, false}};
    for (const auto& c : cases) {
        // 5 is FirstArrayRow and 7 the row count. Row 4 is the last parameter: it may go up to 3,
        // but not down onto the block.
        EXPECT_EQ(TecDataCanMoveUp(c.row, 5, 7), c.up) << c.row;
        EXPECT_EQ(TecDataCanMoveDown(c.row, 5, 7), c.down) << c.row;
    }
    // one data row: nothing moves
    EXPECT_FALSE(TecDataCanMoveUp(1, 2, 2));
    EXPECT_FALSE(TecDataCanMoveDown(1, 2, 2));
}

TEST(TecDataFrameRows, ReturnMovesOnWrapsOrAppends) {
    const struct {
        const char* what;
        int col, row;
        bool edit;
        int toCol, toRow;
        // Set when toRow does not exist yet, so the caller must add the row before it moves the
        // cursor there.
        bool append;
    } cases[] = {
        {"name to value", 0, 2, false, 1, 2, false},
        {"value to the next name", 1, 1, true, 0, 2, false},
        {"last row in view mode wraps", 1, 3, false, 0, 1, false},
        {"last row in edit mode appends", 1, 3, true, 0, 4, true},
    };
    for (const auto& c : cases) {
        // A count of 4 means data rows 1 to 3. From the value in row 3 the next name would be in
        // row 4: edit mode asks for that row, view mode goes back to row 1.
        const TTecDataCell to = TecDataReturnMove(c.col, c.row, 4, c.edit);
        EXPECT_EQ(to.col, c.toCol) << c.what;
        EXPECT_EQ(to.row, c.toRow) << c.what;
        EXPECT_EQ(to.append, c.append) << c.what;
    }
}

TEST(TecDataFrameRows, MenuRules) {
    const struct {
        const char* what;
        bool edit, fieldNull;
        int rows, selected;
        bool del, up, down;
        int row;
    } cases[] = {
        {"view mode hides the row commands", false, false, 4, 2, false, false, false, 0},
        {"a middle row", true, false, 4, 2, true, true, true, 2},
        {"the first row does not go up", true, false, 4, 1, true, false, true, 1},
        {"nothing selected: the last row, not found", true, false, 4, -1, true, false, false, 3},
        {"a NULL field has nothing to delete", true, true, 4, 3, false, true, false, 3},
        {"one row moves nowhere", true, false, 2, 1, true, false, false, 1},
    };
    for (const auto& c : cases) {
        // rows counts the title, so 4 means that row 3 is the last. With nothing selected the
        // state still names row 3 and offers to delete it, but up and down stay off.
        const TTecDataMenuState s = TecDataMenuState(c.edit, c.fieldNull, c.rows, c.selected);
        EXPECT_EQ(s.addVisible, c.edit) << c.what;
        EXPECT_EQ(s.downVisible, c.edit) << c.what;
        EXPECT_EQ(s.deleteVisible, c.del) << c.what;
        EXPECT_EQ(s.upEnabled, c.up) << c.what;
        EXPECT_EQ(s.downEnabled, c.down) << c.what;
        EXPECT_EQ(s.row, c.row) << c.what;
    }
    // All five conditions must hold. The lines below change one argument each, and an id of 0
    // counts as missing.
    EXPECT_TRUE(TecDataWebEnabled(true, true, 5, 3, 17));
    EXPECT_FALSE(TecDataWebEnabled(false, true, 5, 3, 17));  // not the variants' frame
    EXPECT_FALSE(TecDataWebEnabled(true, false, 5, 3, 17));
    EXPECT_FALSE(TecDataWebEnabled(true, true, 0, 3, 17));
    EXPECT_FALSE(TecDataWebEnabled(true, true, 5, 0, 17));   // no Digi-Key address
    EXPECT_FALSE(TecDataWebEnabled(true, true, 5, 3, 0));    // no supplier row there
}

TEST(TecDataFrameRows, NameEditorOffersTheNamesNotUsedElsewhere) {
    TTecDataGrid g;
    ASSERT_EQ(g.Load(R"({ "Spannung [V]" : "5", "Strom [A]" : "1" })", true), "");
    const QStringList registry{"Bauform", "spannung [v]", "Strom [A]", "Temp"};
    // row 2 keeps its own name; row 1's name is taken, whatever its case
    EXPECT_EQ(TecDataComboNames(registry, g, 2), (QStringList{"", "Bauform", "Strom [A]", "Temp"}));
    // For row 1 the list offers the registry's own spelling "spannung [v]", since no other row
    // uses that name. An empty entry always comes first in both lists.
    EXPECT_EQ(TecDataComboNames(registry, g, 1), (QStringList{"", "Bauform", "spannung [v]", "Temp"}));
    // a typed name: taken when another parameter row has it, whatever its case; never empty
    // names, never the row's own, never the distributor block's
    ASSERT_EQ(g.Load(R"({ "Spannung [V]" : "5", "Strom [A]" : "1", "$D$" : [{ "Name" : "Temp", "Value" : "y" }] })", false), "");
    EXPECT_TRUE(g.NameTakenElsewhere(2, "spannung [V]"));
    EXPECT_FALSE(g.NameTakenElsewhere(1, "spannung [V]"));
    EXPECT_FALSE(g.NameTakenElsewhere(1, "Temp"));
    EXPECT_FALSE(g.NameTakenElsewhere(1, "  "));
}

TEST(TecDataFrameRows, TemplateMenuAndSupplierRowLookups) {
    test::TempDir dir;
    TZConnection conn(QStringLiteral("tecgrid"));
    test::OpenPartsSchemaCopy(conn, dir);
    conn.ExecSQL("INSERT INTO param (ParNr, ParName, ValText, ValInt, ValMemo) VALUES (27, 'TecDataDef', 'B', 1, '{ \"b\" : \"2\" }')");
    conn.ExecSQL("INSERT INTO param (ParNr, ParName, ValText, ValInt, ValMemo) VALUES (27, 'TecDataDef', 'A', 1, '{}')");
    conn.ExecSQL("INSERT INTO param (ParNr, ParName, ValText, ValInt, ValMemo) VALUES (27, 'TecDataDef', 'Z', 0, '{}')");
    const std::vector<TTecDataTemplateItem> menu = TecDataTemplateMenu(conn);
    ASSERT_EQ(menu.size(), 3u);
    // "ORDER BY ValInt, ValText" is Z, A, B; each goes on top, so B comes first
    EXPECT_EQ(menu[0].caption, "B");
    EXPECT_EQ(menu[1].caption, "A");
    EXPECT_EQ(menu[2].caption, "Z");
    EXPECT_EQ(TecDataTemplateText(conn, menu[0].id), QStringLiteral("{ \"b\" : \"2\" }"));
    // An unknown id gives no value, not an empty text.
    EXPECT_FALSE(TecDataTemplateText(conn, 9999));

    conn.ExecSQL("INSERT INTO adr (ID, Bezeichnung) VALUES (7, 'Digi-Key')");
    conn.ExecSQL("INSERT INTO adr (ID, Bezeichnung) VALUES (8, 'Farnell')");
    // Both offers belong to variant 5 and differ in the address, so the look-up has to use both
    // ids.
    conn.ExecSQL("INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr) VALUES (30, 1, 5, 7, 'BC547B-ND')");
    conn.ExecSQL("INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr) VALUES (31, 1, 5, 8, '123')");
    EXPECT_EQ(TecDataOfferID(conn, 5, 7), 30);
    // 0 stands for no offer, the same value with which TecDataWebEnabled refuses as its last
    // argument.
    EXPECT_EQ(TecDataOfferID(conn, 6, 7), 0);
    // Takes the id of the offer, the variant and the address against which the offer is compared.
    const std::optional<TTecDataOnlineRequest> dk = TecDataOnlineRequest(conn, 30, 5, 7);
    ASSERT_TRUE(dk);
    EXPECT_EQ(dk->VarianteID, 5);
    EXPECT_EQ(dk->AdrID, 7);
    EXPECT_EQ(dk->BestellNr, QStringList{"BC547B-ND"});
    EXPECT_EQ(dk->LiefName, "Digi-Key");
    EXPECT_EQ(dk->Typ, 2);
    // This offer belongs to address 8, not to the 7 passed in. The request is still built, but its
    // Typ is -1 instead of 2.
    EXPECT_EQ(TecDataOnlineRequest(conn, 31, 5, 7)->Typ, -1);
    // Only an offer id that is not found gives no request at all.
    EXPECT_FALSE(TecDataOnlineRequest(conn, 99, 5, 7));
}
