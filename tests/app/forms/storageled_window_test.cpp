// The storage LED buttons of the project page on the real main window: shown when the configuration names a
// serial port, hidden without one.
#include <QWidget>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QTest>
#include <QTreeView>

#include "../../projects/data/projekt_fixture.h"
#include "app/ledport.h"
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

}  // namespace
