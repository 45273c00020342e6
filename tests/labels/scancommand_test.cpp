// The command codes' grammar and the page each command acts on.
#include <gtest/gtest.h>

#include "labels/scancommand.h"

using namespace vorak;

// All four fields are compared for each text, so a refused text must also come back with amount 0,
// status 0 and newEntry false. Passing c.text to each check names the failing row, as the rows
// share one loop.
TEST(ScanCommand, GrammarTable) {
    struct Case {
        const char* text;
        ScanCommand::Kind kind;
        int amount, status;
        bool newEntry;
    };
    // The edges matter more than the plain rows. The largest int, 2147483647, is accepted, while
    // -2147483648 is refused: its digits without the sign do not fit an int. One odd character
    // after HS3 is tolerated and just leaves newEntry false, but a second one, as in HS3NN,
    // refuses the text. PPS takes exactly one digit, so PPS23 is refused. For F4 any rest other
    // than L or E, even none at all, means OrderQuantity. The letters are case-sensitive: f2 is no
    // command.
    const Case cases[] = {
        {"F2>-1", ScanCommand::Stock, -1, 0, false},
        {"F2>5", ScanCommand::Stock, 5, 0, false},
        {"F2>+12", ScanCommand::Stock, 12, 0, false},
        {"F2>0", ScanCommand::None, 0, 0, false},
        {"F2>x", ScanCommand::None, 0, 0, false},
        {"F2>", ScanCommand::None, 0, 0, false},
        {"F2>2147483647", ScanCommand::Stock, 2147483647, 0, false},
        {"F2>-2147483648", ScanCommand::None, 0, 0, false},  // no amount without its sign
        {"F2>99999999999", ScanCommand::None, 0, 0, false},
        {"F2-1", ScanCommand::None, 0, 0, false},
        {"f2>-1", ScanCommand::None, 0, 0, false},
        {"F3>PP", ScanCommand::ProjectBooking, 0, 0, false},
        {"F3>PPX", ScanCommand::None, 0, 0, false},
        {"F3>PPS2", ScanCommand::PositionStatus, 0, 2, false},
        {"F3>PPSx", ScanCommand::None, 0, 0, false},
        {"F3>PPS23", ScanCommand::None, 0, 0, false},
        {"F3>PES4", ScanCommand::DeviceStatus, 0, 4, false},
        {"F3>PES", ScanCommand::None, 0, 0, false},
        {"F3>HS3N", ScanCommand::HistoryStatus, 0, 3, true},
        {"F3>HS3", ScanCommand::HistoryStatus, 0, 3, false},
        {"F3>HS3X", ScanCommand::HistoryStatus, 0, 3, false},
        {"F3>HS3NN", ScanCommand::None, 0, 0, false},
        {"F3>HSN", ScanCommand::None, 0, 0, false},
        {"F4>L", ScanCommand::Delivered, 0, 0, false},
        {"F4>E", ScanCommand::Stored, 0, 0, false},
        {"F4>X", ScanCommand::OrderQuantity, 0, 0, false},
        {"F4", ScanCommand::OrderQuantity, 0, 0, false},
        {"F5>L", ScanCommand::None, 0, 0, false},
        {"", ScanCommand::None, 0, 0, false},
    };
    for (const Case& c : cases) {
        const ScanCommand r = ParseScanCommand(QString::fromLatin1(c.text));
        EXPECT_EQ(r.kind, c.kind) << c.text;
        EXPECT_EQ(r.amount, c.amount) << c.text;
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_EQ(r.newEntry, c.newEntry) << c.text;
    }
}

TEST(ScanCommand, EachCommandActsOnlyOnItsPage) {
    // The states are copies of one another with few fields changed, so each copy must be taken
    // after its source is filled. Fields of pages that are not in front stay set, as they do in
    // positions and its copies.
    ScanCommandState parts;
    parts.mainPage = QStringLiteral("tabBauteil");
    parts.partsSubPage = QStringLiteral("tabBGehause");
    ScanCommandState stock = parts;
    stock.partsSubPage = QStringLiteral("tabBKiste");
    ScanCommandState supplier = parts;
    supplier.partsSubPage = QStringLiteral("tabBLief");
    ScanCommandState positions;
    positions.mainPage = QStringLiteral("tabProjekt");
    positions.projectMain = QStringLiteral("tabPProjekt");
    positions.projectSub = QStringLiteral("tabPPos");
    ScanCommandState projectHistory = positions;
    projectHistory.projectSub = QStringLiteral("tabPHistorie");
    // projectSub still says tabPPos here. F3>PP must nevertheless do nothing, so the decision has
    // to look at projectMain before it trusts the sub page.
    ScanCommandState devicePositions = positions;
    devicePositions.projectMain = QStringLiteral("tabPGeraet");
    devicePositions.deviceSub = QStringLiteral("tabPGPos");
    devicePositions.devicePosSub = QStringLiteral("tabPGPPos");
    ScanCommandState singles = positions;
    singles.projectMain = QStringLiteral("tabPEinzelgeraet");
    ScanCommandState orders;
    orders.mainPage = QStringLiteral("tabBestell");
    ScanCommandState boxes;
    boxes.mainPage = QStringLiteral("tabKiste");

    using A = ScanCommandAction;
    struct Case {
        // The state is held by pointer because the rows refer to the local states above, which
        // outlive the loop.
        const char* text;
        const ScanCommandState* state;
        A::Kind kind;
        int amount;
        bool plus;
    };
    // The sign moves from the amount into plus: F2>-1 gives amount 1 with plus false, F2>5 gives 5
    // with plus true. The same command reaches VariantStock or StockRowStock depending on
    // partsSubPage. In rows of other kinds amount and plus are fillers.
    const Case cases[] = {
        {"F2>-1", &parts, A::VariantStock, 1, false},
        {"F2>5", &parts, A::VariantStock, 5, true},
        {"F2>-3", &stock, A::StockRowStock, 3, false},
        {"F2>-1", &supplier, A::Nothing, 0, true},
        {"F2>-1", &boxes, A::Nothing, 0, true},
        {"F3>PP", &positions, A::BookPosition, 0, true},
        {"F3>PP", &devicePositions, A::Nothing, 0, true},
        {"F3>PPS2", &positions, A::SetPositionStatus, 0, true},
        {"F3>PPS2", &devicePositions, A::SetPositionStatus, 0, true},
        {"F3>PPS2", &projectHistory, A::Nothing, 0, true},
        {"F3>PES4", &singles, A::SetDeviceStatus, 0, true},
        {"F3>PES4", &positions, A::Nothing, 0, true},
        {"F3>HS3N", &projectHistory, A::ProjectHistory, 0, true},
        {"F3>HS3", &devicePositions, A::DeviceHistory, 0, true},
        {"F3>HS3", &singles, A::SingleDeviceHistory, 0, true},
        {"F3>HS3", &parts, A::Nothing, 0, true},
        {"F4>L", &orders, A::OrderDelivered, 0, true},
        {"F4>E", &orders, A::OrderStored, 0, true},
        {"F4>X", &orders, A::OrderQuantity, 0, true},
        {"F4>E", &parts, A::Nothing, 0, true},
    };
    for (const Case& c : cases) {
        const A a = DecideScanCommand(ParseScanCommand(QString::fromLatin1(c.text)), *c.state);
        EXPECT_EQ(a.kind, c.kind) << c.text << " on " << c.state->mainPage.toStdString();
        // Amount and plus are checked for the two stock actions alone; for the other kinds the
        // table promises nothing about them.
        if (a.kind == A::VariantStock || a.kind == A::StockRowStock) {
            EXPECT_EQ(a.amount, c.amount) << c.text;
            EXPECT_EQ(a.plus, c.plus) << c.text;
        }
    }
    // The table compares no status, so this checks that the digit and the trailing N pass from the
    // parsed command into the action: HS5N gives status 5 and newEntry true.
    const A history = DecideScanCommand(ParseScanCommand(QStringLiteral("F3>HS5N")), projectHistory);
    EXPECT_EQ(history.status, 5);
    EXPECT_TRUE(history.newEntry);

    // read-only mode and an open dialog: nothing, whatever the page
    for (bool readOnly : {true, false}) {
        ScanCommandState s = parts;
        s.readOnly = readOnly;
        // Exactly one of the two flags is set in each pass, so each must block on its own. Without
        // them this state gives VariantStock for F2>-1, as the first row of the table shows.
        s.modalOpen = !readOnly;
        EXPECT_EQ(DecideScanCommand(ParseScanCommand(QStringLiteral("F2>-1")), s).kind, A::Nothing);
    }
}
