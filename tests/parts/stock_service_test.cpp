// The central stock check and the booking service on SQLite and the loopback servers.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

#include "parts/stock.h"
#include "stock_fixture.h"
#include "testdb.h"

using namespace vorak;
using vorak::test::StockDb;

namespace {

// Drives the stock service against real databases and reads the stock table bauteilkiste and the
// journal bauteilbewegung back with plain SQL. An edit starts as a record from rowRecord, gets its
// typed values and goes through checkPost; direct bookings go through book. Both must keep
// quantity, counter MengeV and journal in step within one transaction. The StockEngines tests run
// on three engines, the StockSqlite tests use fixed IDs on SQLite, and the last two tests use the
// program's own connection class. openEngine supplies the empty tables and passes on a null
// database, which the caller has to check.
std::unique_ptr<StockDb> openEngine(const QString& kind) {
    auto db = StockDb::open(kind);
    if (db) db->createTables();
    return db;
}

// NaN stands for an empty field in the case tables, since a plain double has no null.
QVariant nullable(double v) { return std::isnan(v) ? QVariant() : QVariant(v); }

// The record as the stock grid hands it over (table columns plus joined ones).
QVariantMap rowRecord(StockDb& d, qint64 id) {
    QSqlQuery q(d.db());
    // The left join keeps rows without a box, such as those addRow makes; an inner join would drop
    // them. Both tables have a Status column, hence the alias KStatus.
    q.exec(QStringLiteral("SELECT b.*, k.Lagerort, k.Status AS KStatus FROM bauteilkiste b LEFT JOIN kiste k ON "
                          "(b.Kiste_ID = k.ID) WHERE b.ID=") +
           QString::number(id));
    QVariantMap m;
    // An ID that does not exist gives an empty map.
    if (!q.next()) return m;
    const QSqlRecord r = q.record();
    // PostgreSQL reports unquoted column names in lower case, and map keys are case sensitive.
    // Restoring this spelling lets a test overwrite values["Menge"] instead of adding a second key
    // beside "menge".
    static const QStringList camel{"ID", "Bauteil_ID", "BauteilVariante_ID", "Kiste_ID", "Foto_ID", "Projekt_ID",
                                   "Bezeichnung", "Menge", "MengeV", "MengeMin", "Status", "Einzel", "Haltbar",
                                   "Lagernr", "LagerPosX", "LagerPosY", "LagerPosZ", "BWare", "Info", "IDGUID",
                                   "IDGUIDT", "Geloescht", "AendDatum", "Lagerort", "KStatus"};
    for (int i = 0; i < r.count(); ++i) {
        QString name = r.fieldName(i);
        for (const QString& c : camel)
            if (c.compare(name, Qt::CaseInsensitive) == 0) name = c;
        m[name] = q.value(i);
    }
    return m;
}

// Every test starts on a newly opened database with one part and one variant, whose IDs are read
// back because the engine assigns them.
class StockEngines : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const QString kind = QString::fromLatin1(GetParam());
        // SQLite works on a temporary file, so only the other kinds need a test server.
        if (kind != QLatin1String("sqlite")) {
            VORAK_REQUIRE_SERVER(server, GetParam());
            (void)server;
        }
        d = openEngine(kind);
        // Stops here when no database could be opened; the next line would dereference a null
        // pointer.
        ASSERT_TRUE(d);
        d->exec("INSERT INTO bauteil (Bezeichnung) VALUES ('BC547')");
        part = d->scalar("SELECT MAX(ID) FROM bauteil").toInt();
        d->exec(QStringLiteral("INSERT INTO bauteilvariante (Bauteil_ID, Bezeichnung, Art) VALUES (%1, 'B', 0)").arg(part));
        variant = d->scalar("SELECT MAX(ID) FROM bauteilvariante").toInt();
    }
    // Adds a stock row and returns its ID. NaN stores NULL as the quantity, and v = 0 means the
    // fixture's own variant. Info starts as 'alt' so that a test can see whether an edit's 'neu'
    // arrived. The ID is read with MAX(ID), which holds only while no other client inserts rows.
    qint64 addRow(double menge, double mengeV, int v = 0) {
        d->exec(QStringLiteral("INSERT INTO bauteilkiste (Bauteil_ID, BauteilVariante_ID, Menge, MengeV, Info) VALUES "
                               "(%1, %2, %3, %4, 'alt')")
                    .arg(part)
                    .arg(v ? v : variant)
                    .arg(std::isnan(menge) ? QStringLiteral("NULL") : QString::number(menge))
                    .arg(mengeV));
        return d->scalar("SELECT MAX(ID) FROM bauteilkiste").toLongLong();
    }
    test::FakeClock clock;
    std::unique_ptr<StockDb> d;
    int part = 0;
    int variant = 0;
};

// The parameter is the kind passed to StockDb::open, so each TEST_P of this suite runs once per
// engine.
INSTANTIATE_TEST_SUITE_P(Engines, StockEngines, ::testing::Values("sqlite", "postgresql", "mariadb"));

// NaN is not equal to itself, so tests have to check for it with std::isnan and not with ==.
constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();

// One edit of a stock row: the state before it, what the user typed, what another client did in
// between, and the row and journal expected afterwards.
struct EditCase {
    const char* name;
    double stored, storedV;
    // With 1 the typed quantity is stored, but neither the counter nor the journal moves.
    int art;
    // The booked change is typed minus old, not typed minus what the row holds by now.
    double old, typed;   // typed NaN: the user emptied the field
    double meanwhile;    // change another client makes after the edit began
    double rowMenge, rowMengeV;  // rowMenge NaN: stored NULL
    const char* journal;         // "PMMenge|Menge" or "" for none
};

// In "lower" 4 - 10 books -6, and the counter rises from 0 to 6. In "lower_after_other_take" only
// 3 are left after the other client's -7, so -6 is cut to -3 and the row ends at 0 with counter 3.
// In "info_only_keeps_other_booking" the typed 10 equals the old 10, so the 12 now stored stays. A
// raise lowers the counter, 8 - 5 = 3, but not below zero: 2 - 5 gives 0. An emptied field books
// -10 and stores NULL.
const EditCase kEditCases[] = {
    {"lower", 10, 0, 0, 10, 4, 0, 4, 6, "-6|4"},
    {"lower_after_other_take", 10, 0, 0, 10, 4, -7, 0, 3, "-3|0"},
    {"info_only_keeps_other_booking", 10, 0, 0, 10, 10, 2, 12, 0, ""},
    {"below_zero_on_empty_place", 0, 0, 0, 0, -2, 0, 0, 0, ""},
    {"raise_lowers_counter", 0, 8, 0, 0, 5, 0, 5, 3, "5|5"},
    {"raise_counter_not_below_zero", 0, 2, 0, 0, 5, 0, 5, 0, "5|5"},
    {"emptied_books_change_to_zero", 10, 0, 0, 10, kEmpty, 0, kEmpty, 10, "-10|0"},
    {"working_time_variant_no_bookkeeping", 10, 0, 1, 10, 4, 0, 4, 0, ""},
};

TEST_P(StockEngines, StockCheckEditTable) {
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.name);
        // The expected journal lists every row of the table, so each case starts with an empty
        // one. Stock rows may pile up because they are read by ID.
        d->exec("DELETE FROM bauteilbewegung");
        const qint64 id = addRow(c.stored, c.storedV);
        StockRowEdit e;
        e.id = id;
        // Read before the other client's update below, so the record holds the state in which the
        // user began the edit.
        e.values = rowRecord(*d, id);
        e.mengeOld = c.old;
        e.art = c.art;
        e.values["Menge"] = nullable(c.typed);
        e.values["Info"] = QStringLiteral("neu");
        // The parentheses in the SQL keep a negative change valid: "Menge + (-7)".
        if (c.meanwhile != 0)
            d->exec(QStringLiteral("UPDATE bauteilkiste SET Menge = Menge + (%1) WHERE ID=%2").arg(c.meanwhile).arg(id));

        StockService s(d->db());
        const StockCheckResult r = s.checkPost(e);
        EXPECT_EQ(r.id, id);
        // The row must end in "neu" in every case: the other fields are saved even when no
        // quantity is booked.
        const QString expectRow = (std::isnan(c.rowMenge) ? QStringLiteral("NULL") : QString::number(c.rowMenge)) +
                                  QLatin1Char('|') + QString::number(c.rowMengeV) + QStringLiteral("|neu");
        EXPECT_EQ(d->rows(QStringLiteral("SELECT Menge, MengeV, Info FROM bauteilkiste WHERE ID=%1").arg(id)),
                  QStringList{expectRow});
        const QStringList journal = d->rows("SELECT PMMenge, Menge, BauteilKiste_ID FROM bauteilbewegung");
        // Exactly one journal row is expected, with the ID of the edited row, or none at all.
        if (*c.journal) {
            EXPECT_EQ(journal, QStringList{QString::fromLatin1(c.journal) + QLatin1Char('|') + QString::number(id)});
        } else {
            EXPECT_TRUE(journal.isEmpty()) << journal.join(',').toStdString();
        }
    }
}

TEST_P(StockEngines, StockCheckInsertBooksInitialQuantityOnly) {
    // Gives the new rows something to be compared with: a returned ID above this one shows that a
    // row was added and not an old one reused.
    const qint64 existing = addRow(1, 0);
    for (double initial : {5.0, 0.0}) {
        SCOPED_TRACE(initial);
        d->exec("DELETE FROM bauteilbewegung");
        StockRowEdit e;
        e.insert = true;
        // Three values must not reach the table as given: ID 0 gives way to a generated ID, the
        // counter 99 is stored as 0, and Lagerort comes from the joined box table and is no column
        // of bauteilkiste.
        e.values = {{"ID", 0}, {"Bauteil_ID", part}, {"BauteilVariante_ID", variant}, {"Menge", initial},
                    {"MengeV", 99}, {"Status", 0}, {"Lagerort", "joined, not a column"}};
        StockService s(d->db());
        const StockCheckResult r = s.checkPost(e);
        EXPECT_GT(r.id, existing);
        EXPECT_EQ(d->rows(QStringLiteral("SELECT Menge, MengeV FROM bauteilkiste WHERE ID=%1").arg(r.id)),
                  QStringList{QString::number(initial) + "|0"});
        const QStringList journal = d->rows("SELECT PMMenge, Menge, BauteilKiste_ID FROM bauteilbewegung");
        // An initial 5 is journalled as a change of 5 to a stock of 5; an initial 0 is no movement
        // and leaves no journal row.
        if (initial != 0) {
            EXPECT_EQ(journal, QStringList{QStringLiteral("5|5|%1").arg(r.id)});
        } else {
            EXPECT_TRUE(journal.isEmpty());
        }
        // 38 characters are the length of a GUID written with hyphens and braces; the record
        // passed in had none, so the service made it.
        EXPECT_EQ(d->scalar(QStringLiteral("SELECT IDGUID FROM bauteilkiste WHERE ID=%1").arg(r.id)).toString().size(), 38);
    }
}

TEST_P(StockEngines, StockCheckLaterEditJournalsDifferenceOnly) {
    StockService s(d->db());
    StockRowEdit e;
    e.insert = true;
    e.values = {{"Bauteil_ID", part}, {"BauteilVariante_ID", variant}, {"Menge", 5.0}};
    const qint64 id = s.checkPost(e).id;
    StockRowEdit edit;
    edit.id = id;
    edit.values = rowRecord(*d, id);
    // The edit starts from the 5 booked by the insert, so typing 7 journals 2 and not 7 again.
    edit.mengeOld = 5;
    edit.values["Menge"] = 7.0;
    s.checkPost(edit);
    EXPECT_EQ(d->rows("SELECT PMMenge, Menge FROM bauteilbewegung ORDER BY ID"), (QStringList{"5|5", "2|7"}));
}

// The record's field names as the engine reports them: PostgreSQL's are lower case. A new
// row keeps its typed quantity and an edit books only the difference, whatever the case.
TEST_P(StockEngines, StockCheckTakesTheRecordsColumnsInAnyCase) {
    StockService s(d->db());
    // Mixed, lower and upper case. If a spelling were not recognised, the typed quantity or the
    // IDs in the journal would be missing.
    const struct {
        const char *menge, *part, *variant, *info;
    } spellings[] = {{"Menge", "Bauteil_ID", "BauteilVariante_ID", "Info"},
                     {"menge", "bauteil_id", "bauteilvariante_id", "info"},
                     {"MENGE", "BAUTEIL_ID", "BAUTEILVARIANTE_ID", "INFO"}};
    for (const auto& c : spellings) {
        SCOPED_TRACE(c.menge);
        d->exec("DELETE FROM bauteilbewegung");
        StockRowEdit e;
        e.insert = true;
        e.values = {{QLatin1String(c.part), part}, {QLatin1String(c.variant), variant}, {QLatin1String(c.menge), 5.0},
                    {QLatin1String(c.info), QStringLiteral("neu")}};
        const qint64 id = s.checkPost(e).id;
        EXPECT_EQ(d->rows(QStringLiteral("SELECT Menge, Info FROM bauteilkiste WHERE ID=%1").arg(id)), QStringList{"5|neu"});
        StockRowEdit edit;
        edit.id = id;
        edit.mengeOld = 5;
        // The record carries no ID here; the row is found through edit.id.
        edit.values = {{QLatin1String(c.part), part}, {QLatin1String(c.variant), variant}, {QLatin1String(c.menge), 7.0},
                       {QLatin1String(c.info), QStringLiteral("geändert")}};
        s.checkPost(edit);
        EXPECT_EQ(d->rows(QStringLiteral("SELECT Menge, Info FROM bauteilkiste WHERE ID=%1").arg(id)),
                  QStringList{QString::fromUtf8("7|geändert")});
        // The part and variant IDs in the journal must also have been found under each spelling.
        EXPECT_EQ(d->rows("SELECT PMMenge, Menge, Bauteil_ID, BauteilVariante_ID FROM bauteilbewegung ORDER BY ID"),
                  (QStringList{QStringLiteral("5|5|%1|%2").arg(part).arg(variant), QStringLiteral("2|7|%1|%2").arg(part).arg(variant)}));
    }
}

TEST_P(StockEngines, StockCheckDeleteBooksNoMovement) {
    // A full, an empty and a NULL place are all deleted without a movement, even though 7 pieces
    // disappear with the first.
    for (double held : {7.0, 0.0, kEmpty}) {
        const qint64 id = addRow(held, 0);
        StockService s(d->db());
        bool cleanupRan = false;
        // The callback runs inside the delete's transaction and uses the same service, so the
        // clean-up of dependent rows is committed or rolled back together with the row.
        s.deleteRow(id, [&] {
            cleanupRan = s.inTransaction();
            s.exec(QStringLiteral("DELETE FROM foto WHERE Ref_ID=%1").arg(id));
        });
        EXPECT_TRUE(cleanupRan);
        EXPECT_EQ(d->scalar(QStringLiteral("SELECT COUNT(*) FROM bauteilkiste WHERE ID=%1").arg(id)).toInt(), 0);
    }
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM bauteilbewegung").toInt(), 0);
}

// Two clients book +1 two hundred times each on one row, each in its own thread.
TEST_P(StockEngines, StockServiceNoLostUpdatesBetweenClients) {
    const double start = 3;
    const qint64 id = addRow(start, 0);
    constexpr int kPerThread = 200;
    // Both threads count here, hence the atomic; the text of the first error needs the mutex.
    std::atomic<int> failures{0};
    std::string firstError;
    std::mutex errMutex;
    const QString base = d->db().connectionName();
    auto worker = [&](int n) {
        // Qt keeps connection names per process, so each worker needs a name of its own.
        const QString name = QStringLiteral("%1_worker%2").arg(base).arg(n);
        {
            // A Qt SQL connection may be used only in the thread that created it, so the worker
            // opens its own instead of using the fixture's.
            QSqlDatabase db = d->connect(name);
            StockService s(db);
            for (int i = 0; i < kPerThread; ++i) {
                // An exception leaving the thread function would end the whole program; it is
                // counted here and reported by the main thread.
                try {
                    s.book(id, 1.0);
                } catch (const std::exception& e) {
                    std::lock_guard<std::mutex> l(errMutex);
                    if (firstError.empty()) firstError = e.what();
                    ++failures;
                }
            }
            db.close();
        }
        // Comes after the inner block because Qt requires that no QSqlDatabase object still uses a
        // connection when it is removed.
        QSqlDatabase::removeDatabase(name);
    };
    std::unique_ptr<QThread> a(QThread::create(worker, 1));
    std::unique_ptr<QThread> b(QThread::create(worker, 2));
    // Both threads are started before either is waited for; otherwise they would run one after the
    // other and not compete for the row.
    a->start();
    b->start();
    a->wait();
    b->wait();
    // Both threads have ended, so firstError can be read without the lock.
    ASSERT_EQ(failures.load(), 0) << firstError;
    EXPECT_EQ(d->scalar(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE ID=%1").arg(id)).toDouble(), start + 400);
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM bauteilbewegung").toInt(), 400);
    EXPECT_EQ(d->scalar("SELECT SUM(PMMenge) FROM bauteilbewegung").toDouble(), 400);
    // Each booking must have seen the result of the one before it, so the journal holds every
    // value from 4 to 403 exactly once. A lost update would show up as a repeated value.
    QStringList expected;
    for (int i = 1; i <= 400; ++i) expected << QString::number(start + i);
    EXPECT_EQ(d->rows("SELECT Menge FROM bauteilbewegung ORDER BY Menge"), expected);
}

TEST_P(StockEngines, StockServiceBookClampsAndMovesCounter) {
    const qint64 id = addRow(3, 1);
    StockService s(d->db());
    StockMovement refs;
    refs.Grund = QStringLiteral("Entnahme");
    // Only 3 are there, so a take of 5 is cut to -3. The counter follows the real change, 1 + 3 =
    // 4, and not the requested one.
    const StockBooking take = s.book(id, -5, refs);
    EXPECT_EQ(take.realChange, -3);
    EXPECT_EQ(take.newMenge, 0);
    EXPECT_TRUE(take.journalled);
    // On an empty place the real change is 0, so nothing is journalled and the counter stays at 4.
    const StockBooking nothing = s.book(id, -1);
    EXPECT_EQ(nothing.realChange, 0);
    EXPECT_FALSE(nothing.journalled);
    EXPECT_EQ(d->rows(QStringLiteral("SELECT Menge, MengeV FROM bauteilkiste WHERE ID=%1").arg(id)), QStringList{"0|4"});
    EXPECT_EQ(d->rows("SELECT Bauteil_ID, BauteilVariante_ID, PMMenge, Menge, Grund FROM bauteilbewegung"),
              QStringList{QStringLiteral("%1|%2|-3|0|Entnahme").arg(part).arg(variant)});
}

// The booking options of the project bookings: a forced booking may go below 0, a planned
// one refuses when the locked row holds less than planned (within the tolerance).
TEST_P(StockEngines, StockServiceBookOptions) {
    struct Case {
        const char* name;
        double stored, delta;
        bool allowNegative;
        // Without a value the stock is not checked before booking.
        std::optional<double> requireAtLeast;
        bool refused;
        const char* row;      // Menge|MengeV afterwards
        const char* journal;  // PMMenge|Menge or "" for none
    };
    // Every row starts with counter 1. Taking 5 from 3 normally ends at 0 with counter 4; with
    // negative stock allowed it ends at -2 with counter 6. 0.1 + 0.2 is slightly more than 0.3 in
    // floating point, so an exact comparison would refuse the fourth case. In the last one 3 is
    // less than the planned 5, so row and journal stay as they were.
    const Case cases[] = {
        {"default_clamps", 3, -5, false, std::nullopt, false, "0|4", "-3|0"},
        {"negative_allowed", 3, -5, true, std::nullopt, false, "-2|6", "-5|-2"},
        {"planned_quantity_there", 5, -5, false, 5.0, false, "0|6", "-5|0"},
        {"planned_within_tolerance", 0.3, -0.3, false, 0.1 + 0.2, false, "0|1.3", "-0.3|0"},
        {"planned_quantity_gone", 3, -5, false, 5.0, true, "3|1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d->exec("DELETE FROM bauteilbewegung");
        const qint64 id = addRow(c.stored, 1);
        StockService s(d->db());
        StockBookOptions o;
        o.allowNegative = c.allowNegative;
        o.requireAtLeast = c.requireAtLeast;
        bool refused = false;
        try {
            s.book(id, c.delta, {}, o);
        } catch (const StockError&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.refused);
        // Holds after a refusal too: a transaction left open would keep its locks, and later
        // bookings would join it.
        EXPECT_FALSE(s.inTransaction());
        QSqlQuery q(d->db());
        q.exec(QStringLiteral("SELECT Menge, MengeV FROM bauteilkiste WHERE ID=%1").arg(id));
        ASSERT_TRUE(q.next());
        // Going through double and QString::number, which writes six significant digits, gives the
        // same text for each engine and hides the rounding rest of values such as 0.3.
        EXPECT_EQ(QString::number(q.value(0).toDouble()) + "|" + QString::number(q.value(1).toDouble()), c.row);
        QStringList journal;
        q.exec(QStringLiteral("SELECT PMMenge, Menge FROM bauteilbewegung"));
        while (q.next()) journal << QString::number(q.value(0).toDouble()) + "|" + QString::number(q.value(1).toDouble());
        EXPECT_EQ(journal.join(' '), c.journal);
    }
}

// A journal row whose stock row cannot be determined is written with NULL, which the
// servers' foreign key accepts.
TEST_P(StockEngines, JournalRowWithoutStockRowIsNull) {
    StockService s(d->db());
    // The fixture has added no stock row for this variant, so there is none to refer to; the
    // movement of -1 is still written.
    s.BauteilBewegen(part, variant, 0, 0, 0, 0, QString(), 4, -1, 0, QString());
    EXPECT_EQ(d->rows("SELECT BauteilKiste_ID, PMMenge FROM bauteilbewegung"), QStringList{"NULL|-1"});
}

// --- SQLite only -------------------------------------------------------------------

class StockSqlite : public ::testing::Test {
protected:
    // Fixed IDs keep the SQL in the tests short. Variants 10 and 11 are related through the shared
    // BauteilVerwandt_ID 7, 12 is related to none, and stock row 1 holds 10 pieces of variant 10.
    void SetUp() override {
        d = openEngine("sqlite");
        d->exec("INSERT INTO bauteil (ID, Bezeichnung) VALUES (1, 'BC547')");
        d->exec("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, BauteilVerwandt_ID) VALUES "
                "(10, 1, 'B', 0, 7), (11, 1, 'C', 0, 7), (12, 1, 'D', 0, NULL)");
        d->exec("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Menge, MengeV, Info) VALUES "
                "(1, 1, 10, 10, 0, 'alt')");
    }
    // Builds an edit from what row 1 holds at the time of the call, so the booked change is typed
    // minus the stored quantity. A test that resets the row must do so before calling this.
    StockRowEdit editOfRow1(double typed) {
        StockRowEdit e;
        e.id = 1;
        e.values = rowRecord(*d, 1);
        e.mengeOld = e.values.value("Menge").toDouble();
        e.values["Menge"] = typed;
        e.values["Info"] = QStringLiteral("neu");
        return e;
    }
    test::FakeClock clock;
    // Registers itself as the dialog instance when constructed, so the service's questions are
    // answered from its queue and no window opens.
    test::ScriptedDialogs dialogs;
    std::unique_ptr<StockDb> d;
};

TEST_F(StockSqlite, StockCheckReasonQuestion) {
    struct Case {
        const char* name;
        int switchValue;
        double typed;
        std::optional<QString> answer;
        bool asked;
        const char* grund;  // stored reason, "NULL" when none; "" for no journal row
    };
    // A reason is asked for only when the switch is on and the quantity changes. Cancelling the
    // question does not cancel the booking; it is journalled without a reason.
    const Case cases[] = {
        {"switch_off", 0, 4, QStringLiteral("egal"), false, "NULL"},
        {"trimmed_answer", 1, 4, QStringLiteral(" Inventur "), true, "Inventur"},
        {"cancel_still_books", 1, 4, std::nullopt, true, "NULL"},
        {"unchanged_quantity_asks_nothing", 1, 10, QStringLiteral("x"), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier cases have taken the row to 4. Without the reset, typing 10 in the last case
        // would be a change.
        d->exec("UPDATE bauteilkiste SET Menge = 10, MengeV = 0 WHERE ID = 1");
        d->exec("DELETE FROM bauteilbewegung");
        dialogs.inputs.clear();
        // Assigned and not appended: a case that asks nothing leaves its answer in the queue,
        // where the next case would pick it up.
        dialogs.answers = {c.answer};
        StockService s(d->db());
        s.setMengeGrund(c.switchValue);
        s.checkPost(editOfRow1(c.typed));
        EXPECT_EQ(dialogs.inputs.size(), c.asked ? 1 : 0);
        if (c.asked) {
            // ScriptedDialogs::input records caption and prompt joined by "|".
            EXPECT_EQ(dialogs.inputs.front(),
                      QStringLiteral("Änderung Grund Lagerbewegung|Bitte geben Sie den Grund der Lagerbewegung ein:"));
        }
        const QStringList grund = d->rows("SELECT Grund FROM bauteilbewegung");
        if (*c.grund) {
            EXPECT_EQ(grund, QStringList{QString::fromUtf8(c.grund)});
        } else {
            EXPECT_TRUE(grund.isEmpty());
        }
    }
}

TEST_F(StockSqlite, StockCheckFailureLeavesRowAndJournalUnchanged) {
    struct Case {
        const char* name;
        const char* trigger;
        bool del;
    };
    // Each trigger lets another step fail: the journal insert, the update of the row or its
    // deletion. Whichever step fails, the whole operation has to be undone.
    const Case cases[] = {
        {"journal_insert", "CREATE TRIGGER t BEFORE INSERT ON bauteilbewegung BEGIN SELECT RAISE(ABORT, 'kein Journal'); END",
         false},
        {"row_update", "CREATE TRIGGER t BEFORE UPDATE ON bauteilkiste BEGIN SELECT RAISE(ABORT, 'kein Update'); END",
         false},
        {"row_delete", "CREATE TRIGGER t BEFORE DELETE ON bauteilkiste BEGIN SELECT RAISE(ABORT, 'kein Delete'); END",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d->exec(c.trigger);
        StockService s(d->db());
        try {
            if (c.del)
                s.deleteRow(1);
            else
                s.checkPost(editOfRow1(4));
            // Reached only if nothing was thrown. It records the failure without leaving the test,
            // so the trigger is still dropped.
            ADD_FAILURE() << "no error reported";
        } catch (const StockError& e) {
            // The trigger's own message has to stand at the start of the error text, without a
            // prefix in front of it.
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("kein ")) << e.what();
        }
        EXPECT_FALSE(s.inTransaction());
        EXPECT_EQ(d->rows("SELECT Menge, MengeV, Info FROM bauteilkiste"), QStringList{"10|0|alt"});
        EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM bauteilbewegung").toInt(), 0);
        // The next case creates a trigger of the same name, and the final post must run without
        // one.
        d->exec("DROP TRIGGER t");
    }
    // The connection is usable again afterwards.
    StockService s(d->db());
    s.checkPost(editOfRow1(4));
    EXPECT_EQ(d->rows("SELECT Menge FROM bauteilkiste"), QStringList{"4"});
}

TEST_F(StockSqlite, StockCheckRunsInFewStatements) {
    StockService s(d->db());
    QStringList statements;
    // The hook sees what the service runs. The query in rowRecord goes directly to the connection
    // and is not counted.
    s.setStatementHook([&](const QString& sql) { statements << sql; });
    s.checkPost(editOfRow1(4));
    // The transaction frame is taken out first, so the limit of four applies to the actual work of
    // one edit.
    statements.removeAll("BEGIN IMMEDIATE");
    statements.removeAll("COMMIT");
    EXPECT_LE(statements.size(), 4) << statements.join("\n").toStdString();
}

TEST_F(StockSqlite, StockServiceJoinsAnOpenTransaction) {
    StockService s(d->db());
    {
        // book finds this transaction open and joins it instead of committing its own, so the
        // outer object decides over both bookings.
        StockTransaction outer(s);
        s.book(1, -2);
        s.book(1, -3);
        EXPECT_TRUE(s.inTransaction());
        // outer goes out of scope without commit: both bookings roll back
    }
    EXPECT_EQ(d->rows("SELECT Menge FROM bauteilkiste"), QStringList{"10"});
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM bauteilbewegung").toInt(), 0);
    {
        // The row is back at 10, so this take of 2 leaves 8. The single journal row with 8 also
        // shows that nothing of the first block remained.
        StockTransaction outer(s);
        s.book(1, -2);
        outer.commit();
    }
    EXPECT_EQ(d->rows("SELECT Menge FROM bauteilbewegung"), QStringList{"8"});
}

TEST_F(StockSqlite, StockServiceCalcKisteMenge) {
    // Variants 10 and 11 together hold 10 + 2.5 + 4 = 16.5; the NULL quantity adds nothing.
    d->exec("INSERT INTO bauteilkiste (Bauteil_ID, BauteilVariante_ID, Menge, Geloescht) VALUES "
            "(1, 10, 2.5, NULL), (1, 11, 4, 1), (1, 11, NULL, NULL), (1, 12, 100, NULL)");
    StockService s(d->db());
    int statements = 0;
    s.setStatementHook([&](const QString&) { ++statements; });
    // Variant 0 is answered without asking the database, as the statement count shows.
    EXPECT_EQ(s.CalcKisteMenge(0), 0);
    EXPECT_EQ(statements, 0);
    EXPECT_EQ(s.CalcKisteMenge(10), 16.5);  // own rows and the related variant's, deleted-flagged too
    EXPECT_EQ(s.CalcKisteMenge(11), 16.5);
    // Variant 12 has no BauteilVerwandt_ID, so only its own row counts.
    EXPECT_EQ(s.CalcKisteMenge(12), 100);
    EXPECT_EQ(s.CalcKisteMenge(99), 0);
}

TEST(StockService, LockedReadPerDialect) {
    struct Case {
        StockDialect dialect;
        const char* sql;
    };
    // The row is locked as it is read, so that no other client can change it before it is written.
    // PostgreSQL and MySQL add FOR UPDATE, Firebird WITH LOCK, and SQL Server takes a hint behind
    // the table name. SQLite has no row locks; there BEGIN IMMEDIATE takes the write lock for the
    // whole database when the transaction begins.
    const Case cases[] = {
        {StockDialect::SQLite, "SELECT ID, Menge, MengeV, Bauteil_ID, BauteilVariante_ID FROM bauteilkiste WHERE ID=42"},
        {StockDialect::PostgreSQL,
         "SELECT ID, Menge, MengeV, Bauteil_ID, BauteilVariante_ID FROM bauteilkiste WHERE ID=42 FOR UPDATE"},
        {StockDialect::MySQL,
         "SELECT ID, Menge, MengeV, Bauteil_ID, BauteilVariante_ID FROM bauteilkiste WHERE ID=42 FOR UPDATE"},
        {StockDialect::Firebird,
         "SELECT ID, Menge, MengeV, Bauteil_ID, BauteilVariante_ID FROM bauteilkiste WHERE ID=42 WITH LOCK"},
        {StockDialect::MsSQL,
         "SELECT ID, Menge, MengeV, Bauteil_ID, BauteilVariante_ID FROM bauteilkiste WITH (UPDLOCK, ROWLOCK) WHERE "
         "ID=42"},
    };
    for (const Case& c : cases) {
        // An invalid connection is enough because only the text of the statement is built.
        StockService s(QSqlDatabase(), c.dialect);
        EXPECT_EQ(s.lockedReadSql(42), QString::fromLatin1(c.sql));
    }
    EXPECT_EQ(StockDialectFromTypeIndex(3), StockDialect::PostgreSQL);
    EXPECT_EQ(StockDialectFromTypeIndex(5), StockDialect::MsSQL);
    EXPECT_EQ(StockDialectFromDriver("QMARIADB"), StockDialect::MySQL);
}

}  // namespace

namespace {

// On the program's connection the service joins an open transaction of the dataset layer
// and reports its statements to the connection's listeners.
TEST(StockService, JoinsTheProgramConnection) {
    test::TempDir dir;
    TZConnection c(QStringLiteral("stock_tz_test"));
    c.SetProtocol(QStringLiteral("sqlite-3"));
    c.SetDatabase(dir.file(QStringLiteral("tz.sq3")));
    c.Connect();
    c.ExecSQL("CREATE TABLE bauteilkiste (ID INTEGER PRIMARY KEY AUTOINCREMENT, Bauteil_ID INTEGER,"
              " BauteilVariante_ID INTEGER, Menge DOUBLE, MengeV DOUBLE, AendDatum DATETIME)");
    c.ExecSQL("CREATE TABLE bauteilbewegung (ID INTEGER PRIMARY KEY AUTOINCREMENT, Bauteil_ID INTEGER,"
              " BauteilVariante_ID INTEGER, BauteilKiste_ID INTEGER, Bestellen_ID INTEGER, Projekt_ID INTEGER,"
              " ProjektPos_ID INTEGER, UserName VARCHAR(50), ComputerName VARCHAR(50), PMMenge DOUBLE, Menge DOUBLE,"
              " EPreis DOUBLE, Datum DATETIME, AendDatum DATETIME, IDGUID VARCHAR(38), IDGUIDT DOUBLE,"
              " Fracht VARCHAR(50), Grund VARCHAR(200))");
    c.ExecSQL("INSERT INTO bauteilkiste (Bauteil_ID, BauteilVariante_ID, Menge, MengeV) VALUES (1, 2, 10, 0)");
    QStringList seen;
    // Collects the text of each statement the connection reports; the returned number is needed to
    // remove the listener again.
    const int listener = c.AddStatementListener([&](const QString& sql, StatementKind) { seen << sql; });
    StockService s(c);
    {
        TransactionGuard outer(c);
        s.book(1, -4);
        // The booking must leave the outer transaction open; a commit of its own would make the
        // rollback below impossible.
        EXPECT_TRUE(c.InTransaction());
    }  // not committed: the booking goes with it
    QSqlQuery q(c.Handle());
    // Fetches the quantity and the number of journal rows in one go; both must be back at their
    // start, 10 and 0.
    q.exec("SELECT Menge, (SELECT COUNT(*) FROM bauteilbewegung) FROM bauteilkiste");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDouble(), 10);
    EXPECT_EQ(q.value(1).toInt(), 0);
    // The locked read in the list shows that the service's statements pass through the connection
    // and its listeners.
    EXPECT_TRUE(seen.contains(s.lockedReadSql(1))) << seen.join('\n').toStdString();
    // On its own it opens and commits a transaction of the connection.
    s.book(1, -4);
    EXPECT_FALSE(c.InTransaction());
    q.exec("SELECT Menge FROM bauteilkiste");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDouble(), 6);
    // The listener refers to seen, which is destroyed before the connection, so it is removed
    // while the list still exists.
    c.RemoveStatementListener(listener);
    c.Disconnect();
}

// The window makes its service before the connection is opened, and the connection gets a
// new handle on every connect: the service books on the handle the connection has now.
TEST(StockService, FollowsTheConnectionAcrossConnects) {
    test::TempDir dir;
    TZConnection c(QStringLiteral("stock_tz_follow"));
    c.SetProtocol(QStringLiteral("sqlite-3"));
    c.SetDatabase(dir.file(QStringLiteral("tz.sq3")));
    StockService s(c);  // not connected yet
    c.Connect();
    c.ExecSQL("CREATE TABLE bauteilkiste (ID INTEGER PRIMARY KEY AUTOINCREMENT, Bauteil_ID INTEGER,"
              " BauteilVariante_ID INTEGER, Menge DOUBLE, MengeV DOUBLE, AendDatum DATETIME)");
    c.ExecSQL("CREATE TABLE bauteilbewegung (ID INTEGER PRIMARY KEY AUTOINCREMENT, Bauteil_ID INTEGER,"
              " BauteilVariante_ID INTEGER, BauteilKiste_ID INTEGER, Bestellen_ID INTEGER, Projekt_ID INTEGER,"
              " ProjektPos_ID INTEGER, UserName VARCHAR(50), ComputerName VARCHAR(50), PMMenge DOUBLE, Menge DOUBLE,"
              " EPreis DOUBLE, Datum DATETIME, AendDatum DATETIME, IDGUID VARCHAR(38), IDGUIDT DOUBLE,"
              " Fracht VARCHAR(50), Grund VARCHAR(200))");
    c.ExecSQL("INSERT INTO bauteilkiste (Bauteil_ID, BauteilVariante_ID, Menge, MengeV) VALUES (1, 2, 10, 0)");
    // The service was made before there was a handle; this booking works only if it fetches the
    // handle when it books. 10 - 3 = 7.
    EXPECT_EQ(s.book(1, -3).newMenge, 7);
    c.Disconnect();
    c.Connect();
    // Same service, second handle: 7 + 2 = 9 shows that it reads the first booking back from the
    // file. A service holding on to the old handle could not book here.
    EXPECT_EQ(s.book(1, 2).newMenge, 9);
    QSqlQuery q(c.Handle());
    q.exec("SELECT Menge, (SELECT COUNT(*) FROM bauteilbewegung) FROM bauteilkiste");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDouble(), 9);
    // One journal row from each connect.
    EXPECT_EQ(q.value(1).toInt(), 2);
    c.Disconnect();
}

}  // namespace
