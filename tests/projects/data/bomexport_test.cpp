// The bill-of-materials lines: grouping by variant, else by exact value and case; positions of
// status 5 left out; NULL quantities add nothing; lines in the order of their first position.
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

#include "../../database/schema_testdb.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "projects/data/bomexport.h"

using namespace vorak;

namespace {

// Builds a position with just the fields that decide the grouping. A variant of 0 means no
// variant, so value and case count instead. The quantity is a QVariant so that a case can pass an
// invalid one for NULL.
BomPosition BomPos(const char* symbol, qint64 variant, QVariant menge, const char* wert = "",
                const char* gehause = "", int status = 0) {
    BomPosition p;
    p.symbol = symbol;
    p.varianteId = variant;
    p.menge = menge;
    p.wert = wert;
    p.gehause = gehause;
    p.status = status;
    return p;
}

// The two fields of a line that show the grouping: the joined designators and the summed quantity.
struct Expected {
    QString symbol;
    double menge;
};

// Positions with a variant are grouped by its id alone, the others by value and case together. In
// the first case 1 + 1 + 2 gives 4 under "R1, R2, R5". In the order case C1 stands between R1 and
// R2, yet R2 still joins the first line, so equal positions need not be neighbours. In the status
// case R3 is the sole position of variant 8, and leaving it out means that no line for 8 appears.
TEST(BomExport, GroupsPositionsIntoLines) {
    struct Case {
        const char* name;
        std::vector<BomPosition> positions;
        std::vector<Expected> lines;
    };
    const Case cases[] = {
        {"one variant",
         {BomPos("R1", 7, 1), BomPos("R2", 7, 1), BomPos("R5", 7, 2)},
         {{"R1, R2, R5", 4}}},
        {"same value and case without variant",
         {BomPos("C1", 0, 1, "100n", "0603"), BomPos("C2", 0, 3, "100n", "0603")},
         {{"C1, C2", 4}}},
        {"other case",
         {BomPos("C1", 0, 1, "100n", "0603"), BomPos("C2", 0, 1, "100n", "0805")},
         {{"C1", 1}, {"C2", 1}}},
        {"value compared exactly",
         {BomPos("C1", 0, 1, "100n", "0603"), BomPos("C2", 0, 1, "100N", "0603")},
         {{"C1", 1}, {"C2", 1}}},
        {"status 5 left out",
         {BomPos("R1", 7, 1), BomPos("R2", 7, 5, "", "", 5), BomPos("R3", 8, 1, "", "", 5)},
         {{"R1", 1}}},
        {"NULL quantity adds 0",
         {BomPos("R1", 7, QVariant()), BomPos("R2", 7, 2)},
         {{"R1, R2", 2}}},
        {"order of first appearance",
         {BomPos("R1", 7, 1), BomPos("C1", 0, 1, "100n", "0603"), BomPos("R2", 7, 1),
          BomPos("C2", 0, 1, "100n", "0603")},
         {{"R1, R2", 2}, {"C1, C2", 2}}},
        {"a variant and a free position of the same value stay apart",
         {BomPos("R1", 7, 1, "10k", "0603"), BomPos("R2", 0, 1, "10k", "0603")},
         {{"R1", 1}, {"R2", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BomLine> lines = BuildBomLines(c.positions);
        // The loop below indexes both lists with the same i, so a different length must end the
        // test here. This also skips the cases that follow.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].symbol, c.lines[i].symbol);
            EXPECT_DOUBLE_EQ(lines[i].menge, c.lines[i].menge);
        }
    }
}

// Both positions share variant 7 and so form one line, although value and case differ. Each
// checked field except the variant differs between a and b, so the result shows which position it
// came from: value, case and verwandt from b, part name and part id from a. A change to the order
// of the positions therefore changes the line's text, not just its designators.
TEST(BomExport, LineTakesValueOfItsLastPositionAndPartOfItsFirst) {
    BomPosition a = BomPos("R1", 7, 1, "10k", "0603");
    a.bauteil = "Widerstand";
    a.bauteilId = 3;
    a.verwandt = 0;
    BomPosition b = BomPos("R2", 7, 1, "10k 1%", "0805");
    b.bauteil = "anderer";
    b.bauteilId = 4;
    b.verwandt = 1;
    const std::vector<BomLine> lines = BuildBomLines({a, b});
    // lines[0] is read below, which is undefined on an empty vector.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].wert, "10k 1%");
    EXPECT_EQ(lines[0].gehause, "0805");
    EXPECT_EQ(lines[0].verwandt, 1);
    EXPECT_EQ(lines[0].bauteil, "Widerstand");
    EXPECT_EQ(lines[0].bauteilId, 3);
    EXPECT_EQ(lines[0].varianteId, 7);
}

// The positions as the list shows them: a line without variant names the part and package,
// without a part the value and package; an empty first designator starts no ", ".
TEST(BomExport, TheListFromThePositions) {
    // The source dataset carries display settings as well as data. The label of Symbol and the
    // alignment of Menge are set here and expected again on the filled list at the end.
    TMemDataset pos;
    pos.AddField(QStringLiteral("Symbol"), TFieldKind::String, 20)->SetDisplayLabel(QStringLiteral("Bestückung"));
    for (const char* n : {"Wert", "Gehause", "Bauteil", "BauteilVariante"}) pos.AddField(QLatin1String(n), TFieldKind::String, 40);
    pos.AddField(QStringLiteral("Menge"), TFieldKind::Float)->SetAlignment(TFieldAlignment::Right);
    for (const char* n : {"Bauteil_ID", "BauteilVariante_ID", "Verwandt", "Status"}) pos.AddField(QLatin1String(n), TFieldKind::Integer);
    // The fields are all added before the table is created, and rows are appended only after that.
    pos.CreateTable();
    // Part 0 and variant 0 mean none. The first two rows share value and package without a
    // variant, so they must become one line, and the other two stay alone.
    const struct {
        const char *symbol, *wert, *gehause, *bauteil, *variante;
        QVariant menge;
        qint64 part, variant;
    } rows[] = {
        {"", "10k", "0805", "Widerstand", "", 2, 7, 0},
        {"R2", "10k", "0805", "Widerstand", "", QVariant(), 7, 0},
        {"C1", "100n", "0603", "", "", 1, 0, 0},
        {"Q1", "BC547", "TO92", "Transistor", "BC547B", 3, 8, 21},
    };
    for (const auto& r : rows) {
        pos.Append();
        pos.FieldByName(QStringLiteral("Symbol"))->SetAsString(QLatin1String(r.symbol));
        pos.FieldByName(QStringLiteral("Wert"))->SetAsString(QLatin1String(r.wert));
        pos.FieldByName(QStringLiteral("Gehause"))->SetAsString(QLatin1String(r.gehause));
        pos.FieldByName(QStringLiteral("Bauteil"))->SetAsString(QLatin1String(r.bauteil));
        pos.FieldByName(QStringLiteral("BauteilVariante"))->SetAsString(QLatin1String(r.variante));
        if (r.menge.isValid()) pos.FieldByName(QStringLiteral("Menge"))->SetAsFloat(r.menge.toDouble());
        pos.FieldByName(QStringLiteral("Bauteil_ID"))->SetAsLargeInt(r.part);
        pos.FieldByName(QStringLiteral("BauteilVariante_ID"))->SetAsLargeInt(r.variant);
        // Verwandt and Status are never written, so the rows also show that a position without a
        // status is kept in the list.
        pos.Post();
    }
    TMemDataset bom;
    // The whole path runs in one go: ReadBomPositions turns the dataset into positions,
    // BuildBomLines groups them, and FillBomList writes the lines into bom. bom gets no fields
    // beforehand, so its structure has to come out of FillBomList too.
    FillBomList(pos, BuildBomLines(ReadBomPositions(pos)), bom);
    QStringList lines;
    // The lines are collected in dataset order and not sorted, so the comparison below also checks
    // their order.
    for (bom.First(); !bom.Eof(); bom.Next())
        lines << bom.FieldByName(QStringLiteral("Symbol"))->AsString() + QLatin1Char('|') +
                     bom.FieldByName(QStringLiteral("Bauteil"))->AsString() + QLatin1Char('|') +
                     bom.FieldByName(QStringLiteral("bauteilvariante"))->AsString() + QLatin1Char('|') +
                     QString::number(bom.FieldByName(QStringLiteral("Menge"))->AsFloat()) + QLatin1Char('|') +
                     bom.FieldByName(QStringLiteral("Bauteil_ID"))->AsString();
    // The first line sums 2 and NULL to 2 and shows "R2" without a leading comma. It has a part
    // but no variant name, so 0805 fills the variant column. C1 has no part, so 100n and 0603 fill
    // both columns. Q1 has both names and keeps them.
    EXPECT_EQ(lines, (QStringList{"R2|Widerstand|0805|2|7", "C1|100n|0603|1|0", "Q1|Transistor|BC547B|3|8"}));
    EXPECT_EQ(bom.FieldByName(QStringLiteral("Symbol"))->DisplayLabel(), QString::fromUtf8("Bestückung"));
    EXPECT_EQ(bom.FieldByName(QStringLiteral("Menge"))->Alignment(), TFieldAlignment::Right);
    // Verwandt is in the list for the code to read but is hidden from the user, while Wert stays
    // visible.
    EXPECT_FALSE(bom.FieldByName(QStringLiteral("Verwandt"))->Visible());
    EXPECT_TRUE(bom.FieldByName(QStringLiteral("Wert"))->Visible());
}


// The offers under a line: those of its variant and of its related variants, none of a
// variant that is deleted, of kind 1 or not available / discontinued, whether it is the
// line's own or a related one; a variant without relation has only its own.
class BomDetailDb : public ::testing::TestWithParam<const char*> {
protected:
    // Runs before each test and engine, so every run starts from the same rows in its own scratch
    // database.
    void SetUp() override {
        SCHEMA_SCRATCH_ENGINE(db, GetParam(), tmp, "bomdetail.db");
        test::createTables(*db, {QStringLiteral("bauteilvariante"), QStringLiteral("bauteiladr"), QStringLiteral("adr")});
        // Each offer's ID is its variant's ID plus 100, so 108 in a result means the offer of
        // variant 8. Keep this when adding rows, because the expected lists are read that way.
        // Each excluded variant breaks just one condition, so a failure points to the condition
        // that was lost.
        const char* const rows[] = {
            "INSERT INTO adr (ID, Bezeichnung) VALUES (1, 'Reichelt')",
            // group 3: 7 itself, 8 available, 9 discontinued, 10 of kind 1, 11 deleted, 12 not available
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Art, BWare, Geloescht, ArtikelNr) VALUES "
            "(7, 1, 3, 0, NULL, NULL, 'A7')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Art, BWare, Geloescht) VALUES (8, 1, 3, NULL, 1, NULL)",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Art, BWare, Geloescht) VALUES (9, 1, 3, 0, 7, NULL)",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Art, BWare, Geloescht) VALUES (10, 1, 3, 1, NULL, NULL)",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Art, BWare, Geloescht) VALUES (11, 1, 3, 0, NULL, 1)",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Art, BWare, Geloescht) VALUES (12, 1, 3, 0, 6, NULL)",
            // 20 without relation, 21 discontinued
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Art, BWare) VALUES (20, 2, NULL, 0, NULL)",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Art, BWare) VALUES (21, 2, NULL, 0, 7)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID) VALUES (107, 1, 7, 1)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID) VALUES (108, 1, 8, 1)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID) VALUES (109, 1, 9, 1)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID) VALUES (110, 1, 10, 1)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID) VALUES (111, 1, 11, 1)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID) VALUES (112, 1, 12, 1)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID) VALUES (120, 2, 20, 1)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID) VALUES (121, 2, 21, 1)",
        };
        for (const char* r : rows) db->conn->ExecSQL(QString::fromUtf8(r));
    }
    // Runs the detail statement for one variant and returns its offers as "ID|supplier". The
    // result is sorted here, so the tests do not depend on the order in which an engine delivers
    // the rows. Sorting as text matches the numeric order because all offer IDs have three digits.
    QStringList offers(int variant) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(db->conn.get()));
        q->SQL().SetText(BomDetailSql().join(QLatin1Char('\n')));
        q->ParamByName(QStringLiteral("VID"))->SetAsInteger(variant);
        q->Open();
        QStringList out;
        for (q->First(); !q->Eof(); q->Next())
            out << q->FieldByName(QStringLiteral("ID"))->AsString() + QLatin1Char('|') +
                       q->FieldByName(QStringLiteral("AdrBezeichnung"))->AsString();
        std::sort(out.begin(), out.end());
        return out;
    }
    // Members are destroyed in reverse order, so db goes before the directory that was handed to
    // its setup. Keep tmp declared first.
    test::TempDir tmp;
    std::unique_ptr<test::ScratchDb> db;
};

// Variant 8 has Art NULL and BWare 1 and is still listed, so a NULL kind counts as not being kind
// 1 and BWare alone does not exclude. Variants 20 and 21 belong to the same part and both have a
// NULL relation. 21 still gets nothing from 20, so two NULL relations must not count as related.
TEST_P(BomDetailDb, OffersOfTheVariantAndItsAvailableRelatives) {
    const struct {
        int variant;
        QStringList offers;
    } cases[] = {
        {7, {"107|Reichelt", "108|Reichelt"}},
        {8, {"107|Reichelt", "108|Reichelt"}},
        {9, {"107|Reichelt", "108|Reichelt"}},  // its own offer not, those of its available relatives
        {20, {"120|Reichelt"}},
        {21, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(offers(c.variant), c.offers) << c.variant;
}

// The engine name becomes the suffix of the test name. GoogleTest accepts only letters, digits and
// underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Engines, BomDetailDb, ::testing::Values("sqlite", "postgresql", "mysql", "firebird"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
