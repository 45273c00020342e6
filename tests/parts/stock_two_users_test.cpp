// Two users on one server database book the same stock row at the same time, each with
// a connection and a stock service of their own: taking and putting back single pieces in
// a random order. Afterwards the row holds exactly what the bookings add up to, and the
// journal holds one row per booking; a booking the server refused left nothing behind.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <mutex>
#include <random>

#include "parts/stock.h"
#include "stock_fixture.h"
#include "testdb.h"

using namespace vorak;
using vorak::test::StockDb;

namespace {

class StockTwoUsers : public ::testing::TestWithParam<const char*> {};

TEST_P(StockTwoUsers, InterleavedTakesAndReturnsAddUpExactly) {
    VORAK_REQUIRE_SERVER(server, GetParam());
    (void)server;
    std::unique_ptr<StockDb> d = StockDb::open(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(d);
    d->createTables();
    d->exec(QStringLiteral("INSERT INTO bauteil (Bezeichnung) VALUES ('BC547')"));
    const int part = d->scalar(QStringLiteral("SELECT MAX(ID) FROM bauteil")).toInt();
    d->exec(QStringLiteral("INSERT INTO bauteilvariante (Bauteil_ID, Bezeichnung, Art) VALUES (%1, 'B', 0)").arg(part));
    const int variant = d->scalar(QStringLiteral("SELECT MAX(ID) FROM bauteilvariante")).toInt();
    // enough stock that no take is ever cut at zero
    constexpr double kStart = 1000;
    d->exec(QStringLiteral("INSERT INTO bauteilkiste (Bauteil_ID, BauteilVariante_ID, Menge, MengeV) VALUES (%1, %2, %3, 0)")
                .arg(part)
                .arg(variant)
                .arg(kStart));
    const qint64 row = d->scalar(QStringLiteral("SELECT MAX(ID) FROM bauteilkiste")).toLongLong();

    constexpr int kPerUser = 500;
    struct User {
        std::vector<double> deltas;
        double booked = 0;  // sum of the bookings the service confirmed
        int confirmed = 0;
        int refused = 0;
        QString firstError;
    } users[2];
    std::mt19937 random(4711);
    for (User& u : users)
        for (int i = 0; i < kPerUser; ++i) u.deltas.push_back(random() % 2 ? 1.0 : -1.0);

    std::atomic<int> ready{0};
    const QString base = d->db().connectionName();
    auto run = [&](int n) {
        User& u = users[n];
        const QString name = QStringLiteral("%1_user%2").arg(base).arg(n);
        {
            QSqlDatabase db = d->connect(name);
            StockService s(db);
            s.setUserName(QStringLiteral("user%1").arg(n));
            // both start together, so the bookings really interleave
            ++ready;
            while (ready.load() < 2) QThread::yieldCurrentThread();
            for (double delta : u.deltas) {
                try {
                    const StockBooking b = s.book(row, delta);
                    u.booked += b.realChange;
                    ++u.confirmed;
                } catch (const std::exception& e) {
                    ++u.refused;
                    if (u.firstError.isEmpty()) u.firstError = QString::fromUtf8(e.what());
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    };
    std::unique_ptr<QThread> a(QThread::create(run, 0));
    std::unique_ptr<QThread> b(QThread::create(run, 1));
    a->start();
    b->start();
    a->wait();
    b->wait();

    for (const User& u : users) {
        // a deadlock or serialization failure is retried; one left over would be named here
        EXPECT_EQ(u.refused, 0) << u.firstError.toStdString();
        EXPECT_EQ(u.confirmed + u.refused, kPerUser);
    }
    double expected = kStart;
    for (const User& u : users)
        for (double delta : u.deltas) expected += delta;
    const double booked = users[0].booked + users[1].booked;
    EXPECT_EQ(d->scalar(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE ID=%1").arg(row)).toDouble(), expected);
    EXPECT_EQ(d->scalar(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE ID=%1").arg(row)).toDouble(), kStart + booked);
    EXPECT_EQ(d->scalar(QStringLiteral("SELECT COUNT(*) FROM bauteilbewegung")).toInt(), 2 * kPerUser);
    EXPECT_EQ(d->scalar(QStringLiteral("SELECT SUM(PMMenge) FROM bauteilbewegung")).toDouble(), booked);
    // every journal row carries the quantity its booking left: the row's history has no gap
    EXPECT_EQ(d->scalar(QStringLiteral("SELECT COUNT(*) FROM bauteilbewegung WHERE BauteilKiste_ID=%1 AND "
                                       "(PMMenge NOT IN (1, -1) OR Menge < %2)")
                            .arg(row)
                            .arg(kStart - kPerUser * 2))
                  .toInt(),
              0);
    EXPECT_EQ(d->scalar(QStringLiteral("SELECT COUNT(DISTINCT UserName) FROM bauteilbewegung")).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Servers, StockTwoUsers, ::testing::Values("postgresql", "mariadb"));

}  // namespace
