// Barcode numbers: formats of the type chain and the settings, the run tables, the
// counter with its reservation row, and the counter under two clients at once.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <set>
#include <thread>

#include "labels/barcodenumber.h"
#include "labels_testdb.h"

using namespace vorak;
using namespace vorak::test;

namespace {

struct NumberCase {
    const char* name;
    QStringList rows;  // fixture rows besides types 1, 7 (no format) and their parts
    // Selects GenerateBarcodePE, which gets only the id; place is then unused.
    bool device;       // single device instead of a variant
    qint64 id;         // variant or device
    // 0 asks for the number of the variant itself. Any other value adds the stock place: with the
    // default format, variant 123 gives 000123, and with place 45 it gives 000123000045.
    qint64 place;
    // An empty string means that no barcode is given, as with an empty format row or a variant
    // whose part is 0. A number too long for its run is written in full: 1234567 stays as it is in
    // a run of #, while a counter past its + run also gets the mark [ErrFormat!].
    QString expected;
    QString log;       // the one log line expected, empty for none
};

class BarcodeNumberTest : public ::testing::TestWithParam<NumberCase> {};

// The rows are inserted before the BarcodeNumbers object exists, so it meets a finished database.
// Each case has a scratch file of its own, which keeps counters and reservations of one case out
// of the next.
TEST_P(BarcodeNumberTest, WritesTheNumberOfTheFormat) {
    const NumberCase& c = GetParam();
    test::TempDir dir;
    auto db = ScratchDb::sqlite(dir.file(QStringLiteral("n.sq3")));
    CreateLabelTables(*db);
    // Type 1 is a root without a format, so parts of this type fall through to the global format
    // in param row 10, and to the built-in ###### if that row is absent.
    ExecAll(*db, {QStringLiteral("INSERT INTO tree_typ (ID, ID_ID, BarFormat) VALUES (1, 0, NULL)"),
                  QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID) VALUES (1, 1)")});
    ExecAll(*db, c.rows);
    FakeClock clock;
    LogLines log;
    BarcodeNumbers numbers(*db->conn);
    const QString code = c.device ? numbers.GenerateBarcodePE(c.id) : numbers.GenerateBarcode(c.id, c.place);
    // Both sides are converted so that a failure prints readable text. The conversion also makes a
    // null and an empty QString equal.
    EXPECT_EQ(code.toStdString(), c.expected.toStdString());
    // The whole list is compared, so an unexpected extra line fails the case just as a missing one
    // does.
    EXPECT_EQ(log.lines, c.log.isEmpty() ? QStringList() : QStringList{c.log});
}

// T is replaced by the ID of the part's own type and the four + are a counter, so the first number
// is 7-0001. If the format is inherited, T still stands for the own type: T#### of type 7 used by
// a part of type 8 gives 80005 for variant 5.
const QString kTypeCounter = QStringLiteral("INSERT INTO tree_typ (ID, ID_ID, BarFormat) VALUES (7, 0, 'T-++++')");
const QString kPart7 = QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID) VALUES (2, 7)");
const QString kVariant5Of7 = QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID) VALUES (5, 2)");
// The variant is tied to part 2, so kPart7 has to be among the rows as well when the type's
// counter is to see it.
QString variantBarcode(int id, const char* code) {
    return QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Barcode) VALUES (%1, 2, '%2')").arg(id).arg(QLatin1String(code));
}

// A counter continues from the highest number behind its prefix. After 7-9999 comes 10000, one
// digit too many for ++++, and 7-10000[ErrFormat!] is still read as 10000, so 10001 follows.
// Variants and stock places share one sequence: 7-0001 and 7-0004 lead to 7-0005. Devices count
// apart, so E041 gives E042 despite a variant with E500. In the prefix A_ the underscore is plain
// text and case matters, so neither AB77 nor a_55 counts. Letters P and V are replaced only for
// devices: PV## gives 3912 from project 3, variant 9 and device 12.
INSTANTIATE_TEST_SUITE_P(
    Formats, BarcodeNumberTest,
    ::testing::Values(
        NumberCase{"DefaultVariant", {QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID) VALUES (123, 1)")}, false, 123, 0,
                   QStringLiteral("000123"), {}},
        NumberCase{"DefaultStockPlace", {QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID) VALUES (123, 1)")}, false, 123,
                   45, QStringLiteral("000123000045"), {}},
        NumberCase{"TooLongIsKeptAndLogged",
                   {QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID) VALUES (1234567, 1)")}, false, 1234567, 0,
                   QStringLiteral("1234567"), QStringLiteral("Barcode FormatError \"######\": Number \"1234567\" is too long!")},
        NumberCase{"FirstCounter", {kTypeCounter, kPart7, kVariant5Of7}, false, 5, 0, QStringLiteral("7-0001"), {}},
        NumberCase{"CounterAfterTwo", {kTypeCounter, kPart7, kVariant5Of7, variantBarcode(8, "7-0001"), variantBarcode(9, "7-0002")},
                   false, 5, 0, QStringLiteral("7-0003"), {}},
        NumberCase{"CounterOverflow", {kTypeCounter, kPart7, kVariant5Of7, variantBarcode(8, "7-9999")}, false, 5, 0,
                   QStringLiteral("7-10000[ErrFormat!]"), QStringLiteral("Barcode FormatError \"++++\": Number \"10000\" is too long!")},
        NumberCase{"CounterAfterOverflow",
                   {kTypeCounter, kPart7, kVariant5Of7, variantBarcode(8, "7-9999"), variantBarcode(9, "7-10000[ErrFormat!]")}, false,
                   5, 0, QStringLiteral("7-10001[ErrFormat!]"), QStringLiteral("Barcode FormatError \"++++\": Number \"10001\" is too long!")},
        NumberCase{"StockPlaceCounterSeesStockPlaces",
                   {kTypeCounter, kPart7, kVariant5Of7, variantBarcode(8, "7-0001"),
                    QStringLiteral("INSERT INTO bauteilkiste (ID, BauteilVariante_ID, Barcode) VALUES (3, 5, '7-0004')")},
                   false, 5, 3, QStringLiteral("7-0005"), {}},
        NumberCase{"WildcardsInThePrefixAreText",
                   {QStringLiteral("INSERT INTO tree_typ (ID, ID_ID, BarFormat) VALUES (7, 0, 'A_++')"), kPart7, kVariant5Of7,
                    variantBarcode(8, "AB77"), variantBarcode(9, "a_55")},
                   false, 5, 0, QStringLiteral("A_01"), {}},
        NumberCase{"RunsWithSeparator", {QStringLiteral("INSERT INTO param (ParNr, ValText) VALUES (10, '##-##')"),
                                         QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID) VALUES (5, 1)")},
                   false, 5, 0, QStringLiteral("05-05"), {}},
        NumberCase{"ParentFormatWritesOwnType",
                   {QStringLiteral("INSERT INTO tree_typ (ID, ID_ID, BarFormat) VALUES (7, 0, 'T####')"),
                    QStringLiteral("INSERT INTO tree_typ (ID, ID_ID, BarFormat) VALUES (8, 7, '')"),
                    QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID) VALUES (2, 8)"), kVariant5Of7},
                   false, 5, 0, QStringLiteral("80005"), {}},
        NumberCase{"LettersOfAVariantFormat", {QStringLiteral("INSERT INTO param (ParNr, ValText) VALUES (10, 'PV##')"),
                                               QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID) VALUES (5, 1)")},
                   false, 5, 0, QStringLiteral("PV05"), {}},
        NumberCase{"EmptyGlobalFormatGivesNone", {QStringLiteral("INSERT INTO param (ParNr, ValText) VALUES (10, '')"),
                                                  QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID) VALUES (5, 1)")},
                   false, 5, 0, QString(), {}},
        NumberCase{"VariantWithoutPart", {QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID) VALUES (5, 0)")}, false, 5, 0,
                   QString(), {}},
        NumberCase{"TypeCycleStopsAndLogs",
                   {QStringLiteral("INSERT INTO tree_typ (ID, ID_ID, BarFormat) VALUES (7, 8, NULL)"),
                    QStringLiteral("INSERT INTO tree_typ (ID, ID_ID, BarFormat) VALUES (8, 7, NULL)"), kPart7, kVariant5Of7},
                   false, 5, 0, QStringLiteral("000005"), QStringLiteral("E: tree_typ cycle at ID 7")},
        NumberCase{"DeviceDefaultWithoutPart",
                   {QStringLiteral("INSERT INTO projekteinzel (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID) VALUES (12, 3, 0, 9)")},
                   true, 12, 0, QStringLiteral("0003000009000012"), {}},
        NumberCase{"LettersOfADeviceFormat",
                   {QStringLiteral("INSERT INTO param (ParNr, ValText) VALUES (24, 'PV##')"),
                    QStringLiteral("INSERT INTO projekteinzel (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID) VALUES (12, 3, 4, 9)")},
                   true, 12, 0, QStringLiteral("3912"), {}},
        NumberCase{"DeviceCounterReadsDevices",
                   {QStringLiteral("INSERT INTO param (ParNr, ValText) VALUES (24, 'E+++')"),
                    QStringLiteral("INSERT INTO projekteinzel (ID, Projekt_ID, Barcode) VALUES (12, 3, NULL)"),
                    QStringLiteral("INSERT INTO projekteinzel (ID, Projekt_ID, Barcode) VALUES (13, 3, 'E041')"),
                    QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Barcode) VALUES (7, 1, 'E500')")},
                   true, 12, 0, QStringLiteral("E042"), {}},
        NumberCase{"EmptyDeviceFormatGivesNone", {QStringLiteral("INSERT INTO param (ParNr, ValText) VALUES (24, '')")}, true, 12, 0,
                   QString(), {}}),
    [](const ::testing::TestParamInfo<NumberCase>& i) { return std::string(i.param.name); });

// The global format is read once per run, unless its row is empty: then it is read at
// every use.
TEST(BarcodeNumberFormats, GlobalFormatIsKeptOnceReadButAnEmptyRowIsReadAgain) {
    test::TempDir dir;
    auto db = ScratchDb::sqlite(dir.file(QStringLiteral("g.sq3")));
    CreateLabelTables(*db);
    ExecAll(*db, {QStringLiteral("INSERT INTO param (ParNr, ValText) VALUES (10, '')")});
    BarcodeNumbers numbers(*db->conn);
    // The row exists but is empty, which means no barcode and not the default format. This result
    // is not kept, so the change to ## is seen by the next call.
    EXPECT_EQ(numbers.GlobalVariantFormat(), QString());
    ExecAll(*db, {QStringLiteral("UPDATE param SET ValText = '##' WHERE ParNr = 10")});
    EXPECT_EQ(numbers.GlobalVariantFormat(), QStringLiteral("##"));
    ExecAll(*db, {QStringLiteral("UPDATE param SET ValText = '###' WHERE ParNr = 10")});
    // The value ## was kept by the previous call, so the same object does not notice the later
    // change to ###.
    EXPECT_EQ(numbers.GlobalVariantFormat(), QStringLiteral("##"));
    // Param row 24 is absent here, and only then does the built-in device format apply; an empty
    // row would give an empty format.
    EXPECT_EQ(numbers.DeviceFormat(), QString::fromLatin1(kDefaultDeviceBarcodeFormat));
}

TEST(BarcodeNumberCounter, TwoNumbersBeforeSavingDifferAndTheReservationHoldsTheLater) {
    test::TempDir dir;
    auto db = ScratchDb::sqlite(dir.file(QStringLiteral("r.sq3")));
    CreateLabelTables(*db);
    ExecAll(*db, {kTypeCounter, kPart7, kVariant5Of7, QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID) VALUES (6, 2)")});
    FakeClock clock;
    BarcodeNumbers numbers(*db->conn);
    // The number is handed out but not stored with variant 5. If the second call looked at the
    // barcode columns alone, it would find nothing and give 7-0001 again; the reservation row
    // makes it go on to 7-0002.
    EXPECT_EQ(numbers.GenerateBarcode(5, 0), QStringLiteral("7-0001"));
    EXPECT_EQ(numbers.GenerateBarcode(6, 0), QStringLiteral("7-0002"));
    // ValText holds the kind and the prefix, V:7-, which identify the counter, and ValInt holds
    // the last number handed out, so the row reads 2 after two calls.
    EXPECT_EQ(db->column(QStringLiteral("SELECT ParName || '|' || ValText || '|' || ValInt FROM param WHERE ParNr = 35")),
              QStringList{QStringLiteral("BarcodeCounter|V:7-|2")});
}

TEST(BarcodeNumberCounter, AUsedCompleteBarcodeIsSkippedAndNoFreeNumberGivesNone) {
    test::TempDir dir;
    auto db = ScratchDb::sqlite(dir.file(QStringLiteral("u.sq3")));
    CreateLabelTables(*db);
    // The counter stands before a fixed tail, so the digit run after the prefix is not
    // the whole story: X01Z is taken although the highest counter seen is 0.
    ExecAll(*db, {QStringLiteral("INSERT INTO tree_typ (ID, ID_ID, BarFormat) VALUES (7, 0, 'X+Z')"), kPart7, kVariant5Of7,
                  QStringLiteral("INSERT INTO bauteilkiste (ID, BauteilVariante_ID, Barcode) VALUES (3, 5, 'X1Z')")});
    FakeClock clock;
    LogLines log;
    BarcodeNumbers numbers(*db->conn);
    // Number 1 would give X1Z, which a stock place already has, so the counter moves on to 2. The
    // check must use the complete barcode, as the prefix and number alone do not include the Z.
    EXPECT_EQ(numbers.GenerateBarcode(5, 0), QStringLiteral("X2Z"));

    ExecAll(*db, {QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Barcode) VALUES (9, 2, 'always')")});
    // The function builds the complete barcode for a candidate number. It returns the same used
    // text for any number, so no candidate can be free; the search must still end, with an empty
    // result and one line in the log.
    EXPECT_EQ(numbers.Counter('V', QStringLiteral("Q"), [](qint64) { return QStringLiteral("always"); }), QString());
    EXPECT_EQ(log.lines.filter(QStringLiteral("no free number")), QStringList{QStringLiteral("E: Barcode counter: no free number for Q")});
}

// Two clients, each on its own connection and thread, hand out 200 numbers each.
void runTwoClients(ScratchDb& db) {
    ExecAll(db, {kTypeCounter, kPart7, kVariant5Of7});
    // Each thread writes only to the element of its own index, so no lock is needed.
    std::vector<QString> codes[2];
    std::string errors[2];
    auto client = [&](int k) {
        try {
            // The connection is opened, used and closed inside its thread. The UUID keeps the two
            // names apart, and the settings copied from db lead both clients to the same database.
            TZConnection c(QStringLiteral("client_") + QUuid::createUuid().toString(QUuid::Id128));
            c.SetProtocol(db.conn->Protocol());
            c.SetUserTypeIndex(db.conn->UserTypeIndex());
            c.SetHostName(db.conn->HostName());
            c.SetPort(db.conn->Port());
            c.SetDatabase(db.conn->Database());
            c.SetUser(db.conn->User());
            c.SetPassword(db.conn->Password());
            c.Connect();
            BarcodeNumbers numbers(c);
            for (int i = 0; i < 200; ++i) codes[k].push_back(numbers.GenerateBarcode(5, 0));
            c.Disconnect();
        } catch (const std::exception& e) {
            // An exception that leaves a thread function ends the whole program, so it is kept as
            // text and checked after the threads have finished.
            errors[k] = e.what();
        }
    };
    std::thread a(client, 0), b(client, 1);
    // Both threads must have ended before codes and errors are read, and before these locals,
    // which the lambda uses by reference, go out of scope.
    a.join();
    b.join();
    ASSERT_EQ(errors[0], "");
    ASSERT_EQ(errors[1], "");
    std::set<QString> all;
    for (const auto& list : codes)
        for (const QString& s : list) {
            EXPECT_TRUE(s.startsWith(QStringLiteral("7-"))) << s.toStdString();
            // insert reports false in second if the set already holds the number, which names the
            // duplicate in the failure message.
            EXPECT_TRUE(all.insert(s).second) << "twice: " << s.toStdString();
        }
    // 400 different numbers, and a last reserved value of 400, together show that none was given
    // twice and none was skipped. The format has room up to 9999, so no overflow mark comes into
    // play.
    EXPECT_EQ(all.size(), 400u);
    // two clients that both found no reservation row may each add one; the first row of
    // the key carries the last value handed out
    EXPECT_EQ(db.column(QStringLiteral("SELECT ValInt FROM param WHERE ParNr = 35 ORDER BY ID")).value(0), QStringLiteral("400"));
}

TEST(BarcodeNumberCounter, TwoClientsNeverGetTheSameNumberSQLite) {
    test::TempDir dir;
    // The database is a file, so the second connection can open the same data by its name.
    auto db = ScratchDb::sqlite(dir.file(QStringLiteral("t.sq3")));
    CreateLabelTables(*db);
    runTwoClients(*db);
}

// The same run against a server, where the clients meet in the server's transactions and not in
// the locks of one file. The macro declares db.
TEST(BarcodeNumberCounter, TwoClientsNeverGetTheSameNumberPostgreSQL) {
    SCHEMA_SCRATCH_SERVER(db, "postgresql");
    CreateLabelTables(*db);
    runTwoClients(*db);
}

// The run is repeated on MariaDB because locking and isolation differ between database servers, so
// a pass on one does not prove the other.
TEST(BarcodeNumberCounter, TwoClientsNeverGetTheSameNumberMariaDB) {
    SCHEMA_SCRATCH_SERVER(db, "mariadb");
    CreateLabelTables(*db);
    runTwoClients(*db);
}

}  // namespace
