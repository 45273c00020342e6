// The bulk barcodes, the duplicate search and the later reason of a movement on every
// database the program supports (SQLite here, PostgreSQL and MariaDB on the test servers,
// Firebird embedded).
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

#include "../database/schema_testdb.h"
#include "database/connection.h"
#include "database/queryfactory.h"
#include "parts/barcodetools.h"
#include "parts/movements.h"
#include "tablerows.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Runs each test once per engine named at the end. SetUp builds the same small stock everywhere,
// the tests call the barcode and movement functions on conn, and rows() reads the result back as
// text, so one expectation serves all four databases.
class BarcodeTools : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const QString kind = QString::fromLatin1(GetParam());
        VORAK_OPEN_ENGINE(db, kind, dir, "parts.sq3");
        // Borrowed pointer; db owns the connection, so conn must not be used after db is gone.
        conn = db->conn.get();
        test::createTables(*db);
        // One row per INSERT, because Firebird takes no list of several rows after VALUES.
        // Variants 11 and 13 have NULL as code, 12 an empty string and 14 a real one; stock row 21
        // has no code and belongs to variant 11.
        for (const char* sql : {
                 "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Transistor')",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, Bezeichnung, Barcode) VALUES (11, 1, 0, 0, 0, 'A', NULL)",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, Bezeichnung, Barcode) VALUES (12, 1, 0, 0, 0, 'B', '')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, Bezeichnung, Barcode) VALUES (13, 1, 0, 0, 0, 'C', NULL)",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, Bezeichnung, Barcode) VALUES (14, 1, 0, 0, 0, 'D', 'K1')",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Menge, Barcode) VALUES (21, 1, 11, 0, 1, NULL)",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Menge, Barcode) VALUES (22, 1, 14, 0, 1, 'S1')",
             })
            conn->ExecSQL(QString::fromUtf8(sql));
    }
    // Each row becomes one string with its fields joined by "|". NULL is written as a word, so
    // "13|NULL" and "12|" stay distinct.
    QStringList rows(const QString& sql) { return test::tableRows(*conn, sql); }

    test::TempDir dir;
    std::unique_ptr<test::ScratchDb> db;
    TZConnection* conn = nullptr;
};

TEST_P(BarcodeTools, VariantsWithoutCodeGetOneEach) {
    EXPECT_EQ(CountMissingBarcodes(*conn, BarcodeTarget::Variants), 3) << "the empty string counts as missing";
    QList<std::pair<qint64, qint64>> asked;
    int steps = 0;
    // The result counts the codes written, the step callback the rows handled. Variant 13 gets no
    // code, so the two differ: 2 written, 3 steps.
    const int written = WriteMissingBarcodes(
        *conn, BarcodeTarget::Variants,
        [&](qint64 v, qint64 k) {
            asked << std::pair{v, k};
            return v == 13 ? QString() : QStringLiteral("V%1").arg(v);
        },
        [&] { ++steps; });
    EXPECT_EQ(written, 2);
    EXPECT_EQ(steps, 3);
    // Rows are asked for in ID order, and variant 14 is never asked for because it already has a
    // code.
    EXPECT_EQ(asked, (QList<std::pair<qint64, qint64>>{{11, 0}, {12, 0}, {13, 0}}));
    EXPECT_EQ(rows("SELECT ID, Barcode FROM bauteilvariante ORDER BY ID"),
              (QStringList{"11|V11", "12|V12", "13|NULL", "14|K1"}))
        << "an empty code leaves the row";
}

TEST_P(BarcodeTools, AFailingGeneratorChangesNoRow) {
    // The generator throws on its third call, when codes for 11 and 12 have already been made.
    int calls = 0;
    EXPECT_THROW(WriteMissingBarcodes(*conn, BarcodeTarget::Variants,
                                      [&](qint64 v, qint64) {
                                          if (++calls == 3) throw std::runtime_error("format");
                                          return QStringLiteral("V%1").arg(v);
                                      }),
                 std::runtime_error);
    // Neither finished code may have reached the table, and the empty string of row 12 must not
    // have turned into NULL.
    EXPECT_EQ(rows("SELECT ID, Barcode FROM bauteilvariante WHERE ID<14 ORDER BY ID"),
              (QStringList{"11|NULL", "12|", "13|NULL"}));
}

TEST_P(BarcodeTools, StockRowsAreGeneratedForTheirVariant) {
    QList<std::pair<qint64, qint64>> asked;
    // No step callback is passed here; it is optional. The generator gets variant 11 along with
    // stock row 21, so a code can be built from either.
    WriteMissingBarcodes(*conn, BarcodeTarget::StockRows, [&](qint64 v, qint64 k) {
        asked << std::pair{v, k};
        return QStringLiteral("S%1").arg(k);
    });
    EXPECT_EQ(asked, (QList<std::pair<qint64, qint64>>{{11, 21}}));
    EXPECT_EQ(rows("SELECT ID, Barcode FROM bauteilkiste ORDER BY ID"), (QStringList{"21|S21", "22|S1"}));
}

TEST_P(BarcodeTools, DuplicatesAreListedMostFrequentFirst) {
    // At this point two variants have NULL as code, and that does not make them duplicates.
    EXPECT_TRUE(DuplicateVariantBarcodes(*conn).isEmpty());
    // Afterwards K1 stands on variants 14, 15 and 16 and Z9 on 11 and 12, so K1 with three comes
    // before Z9 with two.
    for (const char* sql : {"UPDATE bauteilvariante SET Barcode='Z9' WHERE ID IN (11, 12)",
                            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, Bezeichnung, Barcode) VALUES (15, 1, 0, 0, 0, 'E', 'K1')",
                            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, Bezeichnung, Barcode) VALUES (16, 1, 0, 0, 0, 'F', 'K1')"})
        conn->ExecSQL(QString::fromUtf8(sql));
    const QStringList codes = DuplicateVariantBarcodes(*conn);
    EXPECT_EQ(codes, (QStringList{"K1", "Z9"}));
    // the list window's statement finds the five variants, sorted by code
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn));
    // The statement is built for a given number of codes and has one parameter for each, BC0 and
    // BC1 here. The count passed in and the parameters set below must therefore agree.
    q->SQL().SetText(DuplicateBarcodeListSql(int(codes.size())).join(QLatin1Char('\n')));
    for (int i = 0; i < codes.size(); ++i) q->ParamByName(QStringLiteral("BC%1").arg(i))->SetAsString(codes[i]);
    q->Open();
    QStringList found;
    for (q->First(); !q->Eof(); q->Next())
        found << q->FieldByName("Barcode")->AsString() + "/" + q->FieldByName("Bezeichnung")->AsString();
    EXPECT_EQ(found, (QStringList{"K1/D", "K1/E", "K1/F", "Z9/A", "Z9/B"}));
}

TEST_P(BarcodeTools, MovementReasonWrittenAfterwards) {
    conn->ExecSQL("INSERT INTO bauteilbewegung (ID, Bauteil_ID, BauteilVariante_ID, Menge, Grund, AendDatum) "
                  "VALUES (31, 1, 11, 2, 'Alt', '2020-01-01 00:00:00')");
    // The time is passed in rather than read from the clock, so the test gives the same result on
    // any day.
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
    // Blanks around the reason are cut off before it is stored.
    EXPECT_TRUE(WriteMovementReason(*conn, 31, "  Inventur ", now));
    EXPECT_EQ(rows("SELECT Grund FROM bauteilbewegung WHERE ID=31"), QStringList{"Inventur"});
    // A reason of blanks only is stored as NULL, not as an empty string.
    EXPECT_TRUE(WriteMovementReason(*conn, 31, "   ", now));
    EXPECT_EQ(rows("SELECT Grund FROM bauteilbewegung WHERE ID=31"), QStringList{"NULL"});
    // The row started with a date in 2020, so this finds it only if the change date was moved
    // along with the reason.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM bauteilbewegung WHERE AendDatum > '2024-01-01'"), QStringList{"1"});
    EXPECT_FALSE(WriteMovementReason(*conn, 99, "x", now)) << "a deleted journal row";
    // The call for the unknown ID 99 must report false and must not add a row.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM bauteilbewegung"), QStringList{"1"});
}

// The values reach SetUp as the engine name and also become the test names through the lambda.
// GoogleTest allows only letters, digits and underscores there, which a new engine name has to
// respect.
INSTANTIATE_TEST_SUITE_P(Engines, BarcodeTools, ::testing::Values("sqlite", "postgresql", "mariadb", "firebird"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
