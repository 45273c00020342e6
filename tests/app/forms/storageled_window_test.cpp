// The storage LED buttons of the project page on the real main window: shown when the configuration names a
// serial port, hidden without one.
#include <QWidget>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QTest>
#include <QTreeView>

#include "../../projects/data/projekt_fixture.h"
#include "parts/ledport.h"
#include "database/dataset.h"
#include "foundation/configvalues.h"
#include "mainwindow_fixture.h"

using namespace vorak;

namespace {

class StorageLedWindow : public test::MainWindowTest {};

TEST_F(StorageLedWindow, ButtonsFollowTheConfiguredPort) {
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    const QString port = QString::fromLocal8Bit(name);
    struct Case {
        bool withPort;
        bool shown;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.withPort ? "with port" : "without port");
        COMPort.clear();
        writeIni(c.withPort ? ("[Programm]\nCOMPort=" + port + "\n").toUtf8() : QByteArray());
        ASSERT_NO_FATAL_FAILURE(start());
        for (const char* button : {"spPLED", "spPGLED"}) {
            auto* b = control<QWidget>(button);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(!b->isHidden(), c.shown) << button;
        }
        stop();
    }
    close(slave);
    close(master);
}

// A press on a position's LED button: the only stock place of its variant is sent at once,
// of several the one picked (mode 9, only the candidates offered); the line reaches the port
// and the log.
TEST_F(StorageLedWindow, ThePositionsStockPlaceIsSent) {
    QList<QByteArray> sent;
    const auto savedPort = LedPortSeam();
    LedPortSeam() = [&sent] {
        LedPort p;
        p.open = [](const QString&) { return true; };
        p.sendAndWait = [&sent](const QByteArray& bytes, int) {
            sent << bytes;
            return QString();
        };
        p.close = [] {};
        return p;
    };
    COMPort.clear();
    writeIni("[Programm]\nCOMPort=/dev/ttyLED\n");
    ASSERT_NO_FATAL_FAILURE(start());
    test::ProjektFixture::seed([this](const QString& sql) { exec(sql); });
    exec({"UPDATE bauteilkiste SET Kiste_ID=7, LagerNr=' B12 ' WHERE ID=601",
          "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Art, Bezeichnung, Menge) "
          "VALUES (711, 101, 401, 201, 0, 'Modul', 1)"});
    test::QueuePicker picker;
    frm_->show();
    showTab("pgMain", "tabProjekt");
    showTab("pgProjMain", "tabPProjekt");
    auto* tv = control<QTreeView>("tvProjekt");
    tv->expandAll();
    const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Netzteil"), 1,
                                                    Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(hits.isEmpty());
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
    showTab("pgProjekt", "tabPPos");
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(dataset("qPPos")->Locate(QStringLiteral("ID"), 711));
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    // the other stock row of the variant moved to another variant: one candidate, no picker
    exec({"INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Bezeichnung) VALUES (202, 401, 0, 0, 'Andere')",
          "UPDATE bauteilkiste SET BauteilVariante_ID=202 WHERE ID=602"});
    ASSERT_TRUE(control<QWidget>("spPLED")->isEnabled());
    TDataSet* stock = dataset("qLagerPPos");
    ASSERT_TRUE(stock && stock->Active() && stock->Locate(QStringLiteral("ID"), 601));
    CallHandler(frm_, QStringLiteral("spPLEDClick"), control<QWidget>("spPLED"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.value(0), QByteArray("K;7;B12\r"));
    EXPECT_TRUE(logLines().contains(QString::fromUtf8("Send to /dev/ttyLED: K;7;B12¶")));
    EXPECT_TRUE(picker.asked.isEmpty());

    // two places with the stock panel hidden: the picker offers them, the one picked is sent;
    // a cancelled pick sends nothing
    exec("UPDATE bauteilkiste SET BauteilVariante_ID=201, Kiste_ID=8, LagerNr='C3' WHERE ID=602");
    control<QAction>("mnPPKisteBauteil")->trigger();
    ASSERT_FALSE(control<QWidget>("panPPosKiste")->isVisible());
    picker.rows = {602};
    ASSERT_TRUE(control<QWidget>("spPLED")->isVisible());
    click("spPLED");
    ASSERT_EQ(picker.asked.size(), 1);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.value(1), QByteArray("K;8;C3\r"));
    EXPECT_EQ(picker.asked[0].Mode, 9);
    EXPECT_EQ(picker.asked[0].OfferedRows, (QList<qint64>{601, 602}));
    click("spPLED");
    EXPECT_EQ(picker.asked.size(), 2);
    EXPECT_EQ(sent.size(), 2);
    // the panel shown: its current stock row is the place, without a pick
    control<QAction>("mnPPKisteBauteil")->trigger();
    ASSERT_TRUE(control<QWidget>("panPPosKiste")->isVisible());
    click("spPLED");
    EXPECT_EQ(picker.asked.size(), 2);
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent.value(2), QByteArray("K;7;B12\r"));
    LedPortSeam() = savedPort;
}


// The device positions' LED button on a real serial line (a pseudo-terminal pair): the stock
// place of the position's variant reaches the line and the log, a stock place of a related
// variant is no candidate while the position does not allow related variants, and a
// position of kind 1 sends nothing.
TEST_F(StorageLedWindow, TheDevicePositionsStockPlaceReachesTheSerialLine) {
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    const QString port = QString::fromLocal8Bit(name);
    COMPort.clear();
    writeIni(("[Programm]\nCOMPort=" + port + "\n").toUtf8());
    ASSERT_NO_FATAL_FAILURE(start());
    test::ProjektFixture::seed([this](const QString& sql) { exec(sql); });
    exec({"UPDATE bauteilkiste SET Kiste_ID=7, LagerNr=' B12 ' WHERE ID=601",
          "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Status, SMD, Bezeichnung) VALUES (203, 401, 4, 0, 0, 'Ersatz')",
          "UPDATE bauteilvariante SET BauteilVerwandt_ID=4 WHERE ID=201",
          "UPDATE bauteilkiste SET BauteilVariante_ID=203, Kiste_ID=8, LagerNr='C3' WHERE ID=602",
          "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Art, Verwandt, Bezeichnung, Menge) "
          "VALUES (811, 106, 401, 201, 0, 0, 'Modul', 1)",
          "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Art, Verwandt, Bezeichnung, Menge) "
          "VALUES (812, 106, 401, 201, 1, 0, 'Beipack', 1)"});
    frm_->show();
    showTab("pgMain", "tabProjekt");
    showTab("pgProjMain", "tabPGeraet");
    auto* tv = control<QTreeView>("tvPGeraet");
    tv->expandAll();
    const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, QString::fromUtf8("Messgerät"), 1,
                                                    Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(hits.isEmpty());
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
    showTab("pgGeraet", "tabPGPos");
    CallHandler(frm_, QStringLiteral("qPGPosDoOpen"), nullptr);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    auto* button = control<QWidget>("spPGLED");
    ASSERT_TRUE(button && !button->isHidden());
    auto received = [master] {
        QByteArray got;
        char buf[256];
        for (;;) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) break;
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, int(n));
        }
        return got;
    };
    auto press = [this](qint64 position) {
        EXPECT_TRUE(dataset("qPGPos")->Locate(QStringLiteral("ID"), qlonglong(position)));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        CallHandler(frm_, QStringLiteral("spPGLEDClick"), control<QWidget>("spPGLED"));
    };
    // the panel hidden: the only place of the variant itself (the related one is not allowed)
    control<QAction>("mnPGPKisteBauteil")->trigger();
    ASSERT_FALSE(control<QAction>("mnPGPKisteBauteil")->isChecked());
    press(811);
    EXPECT_EQ(received(), QByteArray("K;7;B12\r"));
    EXPECT_TRUE(logLines().contains(QStringLiteral("Send to ") + port + QString::fromUtf8(": K;7;B12¶")));
    const int logged = logLines().filter(QStringLiteral("Send to ")).size();
    // kind 1 never sends
    press(812);
    EXPECT_TRUE(received().isEmpty());
    EXPECT_EQ(logLines().filter(QStringLiteral("Send to ")).size(), logged);
    // the panel shown: its current stock row is sent as it is
    control<QAction>("mnPGPKisteBauteil")->trigger();
    press(811);
    TDataSet* stock = dataset("qLagerPGPos");
    ASSERT_TRUE(stock && stock->Active());
    EXPECT_EQ(stock->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 601);
    EXPECT_EQ(received(), QByteArray("K;7;B12\r"));
    close(slave);
    close(master);
}

}  // namespace
