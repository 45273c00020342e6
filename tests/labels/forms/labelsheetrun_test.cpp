// The label sheet run: page geometry, cutting rows into labels, their places on the sheet,
// pages, the rewritten edits, refusals, and printed sheets read back by decoders. A4 at
// 254 dpi (10 px per mm) unless noted: a 39,5 x 17,5 mm cell is 395 x 175 px, 5 across and
// 16 down.
#include <gtest/gtest.h>

#include "foundation/dialogs.h"
#include "labelsheet_fixture.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// Drives the label sheet run against a recording device and a scratch stock, then compares what
// was drawn, returned, logged or shown with numbers worked out by hand. A test takes the settings
// of a plain sheet, alters a few fields and runs them. The labels' places are then rebuilt from
// the recorded raster lines and the bracketed header texts, so the raster has to be on for
// position checks. Dialog texts are caught in a list in place of a message box. The last two tests
// render to an image and let outside decoders read the codes.
class CapturedDialogs : public Dialogs {
public:
    void message(const QString&, const QString& text, DialogKind) override { messages << text; }
    QStringList messages;
};

// Adds a 254 dpi recording device and caught dialogs to the stock fixture. Tests that need another
// paper call setPaper before the run, as the column and row counts follow from the printable area.
class LabelSheet : public LabelStock {
protected:
    // The base SetUp comes first, since it creates and fills the database that run() connects to.
    void SetUp() override {
        LabelStock::SetUp();
        Dialogs::setInstance(&dialogs);
        SetA4(device, 254, 254);
    }
    // Unhooks the dialogs before the fixture dies; otherwise the global instance would keep
    // pointing at a destroyed member.
    void TearDown() override { Dialogs::setInstance(nullptr); }
    // The sheet positions of the labels by their header "[LagerNr]".
    std::map<QString, int> positions(int cols) const {
        // Keyed by header alone: the page is dropped, and a header met twice keeps its last
        // position. It therefore suits runs on one sheet with distinct compartment numbers. The
        // cell size is fixed at 395 x 175 px, and cols must be the column count the run really
        // used, or the row part of the position is wrong.
        std::map<QString, int> out;
        for (const PlacedLabel& p : PlacedLabels(device.ops, cols, 395, 175)) out[p.header] = p.position;
        return out;
    }
    std::vector<double> verticalLines() const {
        // A raster line is vertical when both ends share the same x. The values come in drawing
        // order, which the tests compare unsorted.
        std::vector<double> xs;
        for (const LabelOp& op : device.ops)
            if (op.kind == LabelOp::Line && op.line.x1() == op.line.x2()) xs.push_back(op.line.x1());
        return xs;
    }
    int jobs() const { return device.jobs; }
    CapturedDialogs dialogs;
    RecordingLabelDevice device{254, 254};
};

// The printable area decides, not the paper: 900 px of the 1000 px width can be printed, which is
// 90 mm at 10 px per mm, too little for a label of 100 mm. The message names this printable size,
// and no job may have been started.
TEST_F(LabelSheet, ALabelLargerThanThePaperIsRefusedWithThePrintableSize) {
    device.setPaper(QRect(0, 0, 1000, 2000), QRect(50, 0, 900, 2000));
    LabelSheetSettings s = sheet(3);
    s.width = QStringLiteral("100");
    s.height = QStringLiteral("50");
    const LabelSheetResult r = run(s, device);
    EXPECT_EQ(r.outcome, LabelSheetResult::PaperTooSmall);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Papier zu klein, kann Etikett nicht drucken.\n\r (90x200 mm)")});
    EXPECT_EQ(jobs(), 0);
}

// Centring uses the two columns asked for, not the four that fit: 2 x 395 = 790 px leave 910 px,
// half of it on the left. The lines then follow at 455, 455 + 395 and 455 + 790. The third label
// wraps to position 3, the start of the second row.
TEST_F(LabelSheet, FewerColumnsThanFitAreCentredForTheirCount) {
    device.setPaper(QRect(0, 0, 1700, 2970), QRect(0, 0, 1700, 2970));  // 4 fit across
    LabelSheetSettings s = sheet(3);
    s.countX = QStringLiteral("2");
    ASSERT_TRUE(run(s, device).printed());
    EXPECT_EQ(verticalLines(), (std::vector<double>{455, 850, 1245}));  // (1700 - 790) / 2
    EXPECT_EQ(positions(2), (std::map<QString, int>{{QStringLiteral("[2]"), 1}, {QStringLiteral("[3]"), 2}, {QStringLiteral("[5]"), 3}}));
}

TEST_F(LabelSheet, OrdersPlaceTheLabelsOnTheSheet) {
    // Ten labels on four columns need three rows, the last holding two labels. Columns 1 and 2
    // thus take three labels and columns 3 and 4 take two, which gives the places 1, 5, 9, then 2,
    // 6, 10, then 3, 7 and 4, 8. The two-digit headers make the map iterate in number order;
    // unpadded, "[10]" would sort before "[1]".
    std::map<QString, int> vertical;
    for (int i = 1; i <= 10; ++i) vertical[QStringLiteral("[%1]").arg(i, 2, 10, QLatin1Char('0'))] = 0;
    const int order[] = {1, 5, 9, 2, 6, 10, 3, 7, 4, 8};
    int i = 0;
    for (auto& [header, pos] : vertical) pos = order[i++];
    // Pads the stored numbers to match the headers, '010' giving '10' and '01' staying '01', and
    // keeps the first ten compartments of box 7.
    ExecAll(*db, {QStringLiteral("UPDATE bauteilkiste SET LagerNr = substr('0' || LagerNr, -2) WHERE Kiste_ID = 7"),
                  QStringLiteral("DELETE FROM bauteilkiste WHERE Kiste_ID = 7 AND ID > 110")});
    const struct {
        const char* name;
        qint64 box;
        int sort;
        const char* countY;
        std::map<QString, int> positions;
    } cases[] = {
        {"Vertikal: column by column", 7, 1, "", vertical},
        {"Horizontal numerisch: at the compartment number", 3, 2, "",
         {{QStringLiteral("[2]"), 2}, {QStringLiteral("[3]"), 3}, {QStringLiteral("[5]"), 5}}},
        {"Vertikal numerisch: the padded list by column", 3, 3, "3",
         {{QStringLiteral("[2]"), 5}, {QStringLiteral("[3]"), 9}, {QStringLiteral("[5]"), 6}}},
    };
    for (const auto& c : cases) {
        // Empties the recording so that positions() sees the labels of this case alone.
        device.ops.clear();
        LabelSheetSettings s = sheet(c.box);
        s.sort = c.sort;
        s.countX = QStringLiteral("4");
        s.countY = QLatin1String(c.countY);
        ASSERT_TRUE(run(s, device).printed()) << c.name;
        EXPECT_EQ(positions(4), c.positions) << c.name;
    }
}

// Checks the placement list directly, without a device. An entry stands for a sheet position in
// reading order: 0 leaves it blank, other values are the 1-based index of a label. For numbers 2,
// 3, 5 the horizontal list is 0, 1, 2, 0, 3. Sort 3 fills by column: five numbers on four columns
// are padded to eight places in two rows, so number 2 lands at position 5, number 3 at 2 and
// number 5 at 3.
TEST_F(LabelSheet, NumericPlacementPadsAndReadsHexadecimal) {
    const struct {
        const char* name;
        int sort;
        std::vector<int> starts;
        QStringList numbers;
        int cols, rows, heightCount;
        std::vector<int> placement;
    } cases[] = {
        {"2, 3, 5: blanks at 1 and 4", 2, {1, 2, 3}, {"2", "3", "5"}, 4, 16, 0, {0, 1, 2, 0, 3}},
        {"3 rows of 4 asked: padded to 12", 2, {1, 2, 3}, {"2", "3", "5"}, 4, 16, 3, {0, 1, 2, 0, 3, 0, 0, 0, 0, 0, 0, 0}},
        {"9 and 10 in text order filled to 09, 10", 2, {1, 2}, {"10", "9"}, 4, 16, 0, {0, 0, 0, 0, 0, 0, 0, 0, 2, 1}},
        {"A and F read as hexadecimal 10 and 15", 2, {1, 2, 3}, {"F", "A", "3"}, 4, 16, 0,
         {0, 0, 3, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}},
        {"a repeated number takes the next place", 2, {1, 2}, {"2", "2"}, 4, 16, 0, {0, 1, 2}},
        {"Vertikal numerisch pads to whole rows", 3, {1, 2, 3}, {"2", "3", "5"}, 4, 16, 0, {0, 2, 3, 0, 1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto placed = LabelPlacement(c.sort, c.starts, c.numbers, c.cols, c.rows, c.heightCount);
        ASSERT_TRUE(placed) << c.name;
        EXPECT_EQ(*placed, c.placement) << c.name;
    }
    // An empty result means refusal. The limit is five full sheets: 5 columns x 16 rows x 5 = 400,
    // so 400 still passes and 401 does not. The huge decimal and hexadecimal numbers must be
    // turned down as well, before a list of that length is built.
    EXPECT_FALSE(LabelPlacement(2, {1, 2}, {"1", "1-2"}, 4, 16, 0));
    EXPECT_FALSE(LabelPlacement(3, {1, 2}, {"1", "401"}, 5, 16, 0));  // 401 / 5 > 5 x 16
    EXPECT_TRUE(LabelPlacement(3, {1, 2}, {"1", "400"}, 5, 16, 0));
    // the greatest number counts, not the last in text order
    EXPECT_FALSE(LabelPlacement(2, {1, 2}, {"2000000000", "3"}, 5, 16, 0));
    EXPECT_FALSE(LabelPlacement(2, {1, 2}, {"FFFFFFF", "A"}, 5, 16, 0));
}

TEST_F(LabelSheet, AnUnprintableNumericOrderIsRefusedInTheLog) {
    const struct {
        const char* name;
        const char* update;
    } cases[] = {
        {"a number beyond five sheets", "UPDATE bauteilkiste SET LagerNr = '500' WHERE ID = 15"},
        {"a number that is no number", "UPDATE bauteilkiste SET LagerNr = '1-2' WHERE ID = 15"},
    };
    for (const auto& c : cases) {
        // Both cases change the same row 15, so the second overwrites the first and they do not
        // add up.
        ExecAll(*db, {QLatin1String(c.update)});
        LabelSheetSettings s = sheet(3);
        s.sort = 2;  // 5 x 16 labels allow numbers up to 400
        LogLines log;
        const LabelSheetResult r = run(s, device);
        EXPECT_EQ(r.outcome, LabelSheetResult::Refused) << c.name;
        // Exactly one line may be logged. Together with the job count this shows that the run is
        // refused before printing starts.
        EXPECT_EQ(log.lines, QStringList{QLatin1String(kLabelRefusal)}) << c.name;
        EXPECT_EQ(jobs(), 0) << c.name;
    }
}

TEST_F(LabelSheet, TheFirstPositionAndTheNextOne) {
    // Five cells of 395 px and 13 of 175 px fill this paper exactly, so a sheet has 65 places and
    // no margin is left over.
    device.setPaper(QRect(0, 0, 1975, 2275), QRect(0, 0, 1975, 2275));  // 5 x 13
    LabelSheetSettings s = sheet(3);
    s.firstPos = QStringLiteral("7");
    LabelSheetResult r = run(s, device);
    ASSERT_TRUE(r.printed());
    EXPECT_EQ(positions(5), (std::map<QString, int>{{QStringLiteral("[2]"), 7}, {QStringLiteral("[3]"), 8}, {QStringLiteral("[5]"), 9}}));
    // The returned first position is the place after the last label: 7 + 3 = 10.
    EXPECT_EQ(r.firstPos, QStringLiteral("10"));

    device.ops.clear();
    s = sheet(7);
    // Labels 42 to 65 take the last place of the sheet, so the next position wraps to 1 without
    // opening a second page.
    s.firstPos = QStringLiteral("42");  // 24 labels fill the sheet to its last place
    r = run(s, device);
    ASSERT_TRUE(r.printed());
    EXPECT_EQ(r.firstPos, QStringLiteral("1"));
    EXPECT_EQ(r.pages, 1);
    EXPECT_EQ(r.labels, 24);

    device.ops.clear();
    // Places 60 to 65 take six labels; the other 18 fill places 1 to 18 of the second sheet, and
    // 19 is the next free one.
    s.firstPos = QStringLiteral("60");  // the rest goes to a second sheet, from its first place
    r = run(s, device);
    EXPECT_EQ(r.pages, 2);
    EXPECT_EQ(r.firstPos, QStringLiteral("19"));
    EXPECT_FALSE(run(sheet(3), device).firstPos);  // an empty field stays empty
}

TEST_F(LabelSheet, AMarginIsClampedAndWrittenBack) {
    // Replaces the fixture's decimal point for this test, so the sizes are read with a comma and
    // the margins must come back with one.
    ScopedDecimalSeparator comma(QLatin1Char(','));
    LabelSheetSettings s = sheet(3);
    s.width = QStringLiteral("39,5");
    s.height = QStringLiteral("17,5");
    s.marginX = QStringLiteral("1000");
    s.marginY = QStringLiteral("2,25");
    s.firstPos = QStringLiteral("1");
    const LabelSheetResult r = run(s, device);
    ASSERT_TRUE(r.printed());
    // The centred margin is 62 px after cutting off the half pixel, so the greatest allowed is 124
    // px or 12,4 mm. The vertical 2,25 mm lies within its limit but loses half a pixel: 22 px is
    // written back as 2,2.
    EXPECT_EQ(r.marginX, QStringLiteral("12,4"));  // twice the centred (2100 - 1975) / 2
    EXPECT_EQ(r.marginY, QStringLiteral("2,2"));   // Trunc(22.5) px
    EXPECT_EQ(verticalLines().front(), 124);

    // At 10 px per mm this value is beyond a 32-bit integer, yet the result must be the same
    // clamp: twice 85 px, that is 17 mm.
    s.marginY = QStringLiteral("9999999999");  // as many digits as the field takes
    EXPECT_EQ(run(s, device).marginY, QStringLiteral("17"));  // twice (2970 - 2800) / 2
}

TEST_F(LabelSheet, TheRasterFollowsTheResolutionOfEachAxis) {
    RecordingLabelDevice apart(300, 600);
    SetA4(apart, 300, 600);  // 2480 x 7016
    LabelSheetSettings s = sheet(7);
    s.firstPos = QStringLiteral("1");
    ASSERT_TRUE(run(s, apart).printed());
    std::vector<double> xs, ys;
    for (const LabelOp& op : apart.ops) {
        if (op.kind != LabelOp::Line) continue;
        if (op.line.x1() == op.line.x2()) xs.push_back(op.line.x1());
        else ys.push_back(op.line.y1());
    }
    // 11.81 px/mm across, 23.62 down: 5 x 16 labels, offsets 74 and 201
    EXPECT_EQ(xs, (std::vector<double>{74, 540, 1007, 1473, 1940, 2406}));
    // Sixteen rows have 17 lines: the raster covers the whole sheet although 24 labels fill less
    // than five rows.
    ASSERT_EQ(ys.size(), 17u);
    EXPECT_EQ((std::vector<double>(ys.begin(), ys.begin() + 4)), (std::vector<double>{201, 614, 1027, 1441}));
    EXPECT_EQ(ys.back(), 6815);
}

TEST_F(LabelSheet, RowsAreCutIntoLabels) {
    // With the three rows of the fixture, box 3 now holds seven rows in four compartments: 2
    // (twice), 3, 5 and A1 (three times). In name order a, b, c the X values of A1 run 1, 2, 1.
    // Grouping by X as well starts a new label at each change, so the last 1 is not joined to the
    // first: 3 + 3 = 6 labels.
    ExecAll(*db, {QStringLiteral("INSERT INTO bauteil (ID, Bezeichnung) VALUES (4, 'a'), (5, 'b'), (6, 'c')"),
                  QStringLiteral("INSERT INTO bauteilkiste (ID, Kiste_ID, Bauteil_ID, LagerNr, LagerPosX) VALUES "
                                 "(201, 3, 4, 'A1', 1), (202, 3, 5, 'A1', 2), (203, 3, 6, 'A1', 1)"),
                  QStringLiteral("INSERT INTO bauteilkiste (ID, Kiste_ID, Bauteil_ID, BauteilVariante_ID, LagerNr) VALUES "
                                 "(16, 3, 1, 10, '2')")});
    const struct {
        const char* name;
        std::array<bool, kLabelGroupCount> groupBy;
        int onlyField;  // 9, 10 or none
        bool dataListOpen;
        int labels;
    } cases[] = {
        {"one label per compartment", {true, false, false, false}, 0, false, 4},
        {"number and X: every change of X in name order", {true, true, false, false}, 0, false, 6},
        {"item 9: one label per row", {true, false, false, false}, 9, false, 7},
        {"item 10 with the data list open: exactly one", {true, false, false, false}, 10, true, 1},
        {"item 10 with the data list closed: one per stock row", {true, false, false, false}, 10, false, 7},
    };
    for (const auto& c : cases) {
        LabelSheetSettings s = sheet(3);
        s.groupBy = c.groupBy;
        s.fields[5] = true;
        if (c.onlyField) s.fields[std::size_t(c.onlyField)] = true;
        std::optional<LabelDataRow> row;
        // The values match the row inserted above: part 1, stock row 16, variant 10. The row is
        // handed over in one case only; the other item 10 case runs without it and prints all
        // seven rows.
        if (c.dataListOpen) row = LabelDataRow{1, 16, 10};
        const LabelSheetResult r = run(s, device, nullptr, row);
        ASSERT_TRUE(r.printed()) << c.name;
        EXPECT_EQ(r.labels, c.labels) << c.name;
    }
}

TEST_F(LabelSheet, AnEmptyBoxPrintsNothingAndSaysNothing) {
    const LabelSheetResult r = run(sheet(9), device);
    // Empty is an outcome of its own, apart from a refusal: no job is begun and no message
    // appears.
    EXPECT_EQ(r.outcome, LabelSheetResult::Empty);
    EXPECT_EQ(jobs(), 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LabelSheet, TheTraceShowsStartsPlacesAndLines) {
    QStringList trace;
    LabelSheetSettings s = sheet(3);
    s.sort = 2;
    ASSERT_TRUE(run(s, device, &trace).printed());
    const QString sep = QStringLiteral("---------------");
    // The S lines give the row at which each label starts, the T lines the placement list with 0
    // for a blank. The label texts follow in sheet order. The blanks at 1 and 4 leave no trace
    // there: three labels stand between four separators.
    EXPECT_EQ(trace, (QStringList{QStringLiteral("S: 1"), QStringLiteral("S: 2"), QStringLiteral("S: 3"), QStringLiteral("T: 0"),
                                  QStringLiteral("T: 1"), QStringLiteral("T: 2"), QStringLiteral("T: 0"), QStringLiteral("T: 3"),
                                  sep, QStringLiteral("[2]"), sep, QStringLiteral("[3]"), sep, QStringLiteral("[5]"), sep}));
}

// Reports failure on the page change, so a run breaks off with its job already open.
class FailingPage : public RecordingLabelDevice {
public:
    FailingPage() : RecordingLabelDevice(254, 254) {}
    bool newPage() override { return false; }
};

TEST_F(LabelSheet, AFailureAbortsTheJob) {
    FailingPage failing;
    SetA4(failing, 254, 254);
    LabelSheetSettings s = sheet(7);
    // Without this limit the 24 labels would fit on one sheet of 80 places and the page change
    // would not be reached.
    s.countY = QStringLiteral("2");  // 10 per sheet: a second page is needed
    EXPECT_THROW(run(s, failing), std::exception);
    ASSERT_FALSE(failing.ops.empty());
    // The abort has to be the last recorded operation: nothing may be drawn after it, and the job
    // must no longer count as printing.
    EXPECT_EQ(failing.ops.back().kind, LabelOp::Abort);
    EXPECT_FALSE(failing.printing());
}

// --- printed sheets read back -------------------------------------------------------------

TEST_F(LabelSheet, ACode128SheetReadsBackOneCodePerLabel) {
    const LabelPaper a4{QStringLiteral("A4"), QSizeF(210, 297), 300, 300, {}};
    ImageLabelDevice png(dir.file(QStringLiteral("sheet.png")), a4);
    LabelSheetSettings s = sheet(3);
    s.codeKind = 2;
    ASSERT_TRUE(run(s, png).printed());
    // ZbarReadAll sorts the texts, so this is text order, not sheet order. Row 13 prints its own
    // 4711, while rows 12 and 15, with no barcode of their own, fall back to that of their
    // variant.
    EXPECT_EQ(ZbarReadAll(png.pages().front()),
              (QStringList{QStringLiteral("000010"), QStringLiteral("000030"), QStringLiteral("4711")}));
}

TEST_F(LabelSheet, A2DSheetReadsBackLabelByLabel) {
    // DmtxRead returns nothing without the program, which would look like unreadable codes, so the
    // test is skipped instead.
    if (!HaveDmtxRead()) GTEST_SKIP() << "dmtxread missing (dmtx-utils)";
    // 80 x 40 mm at 300 dpi: 2 x 2 cells of 466 x 206 px from (6, 29)
    const LabelPaper paper{QStringLiteral("Test"), QSizeF(80, 40), 300, 300, {}};
    ImageLabelDevice png(dir.file(QStringLiteral("dm.png")), paper);
    LabelSheetSettings s = sheet(3);
    s.codeKind = 5;
    // Without the raster no lines run along the cell borders at which the page is cut up below.
    s.raster = false;
    ASSERT_TRUE(run(s, png).printed());
    const QImage page = png.pages().front();
    // The separators are joined in as characters because a hexadecimal escape takes in the hex
    // digits after it: "\x1d1" would be one escape, not a separator and a 1. The payload carries
    // the stock row behind 1I and the box behind 2I.
    const QChar gs(29), rs(30), eot(4);
    const QStringList expected{QStringLiteral("[)>") + rs + QStringLiteral("06") + gs + QStringLiteral("1I12") + gs + QStringLiteral("2I3") + rs + eot,
                               QStringLiteral("[)>") + rs + QStringLiteral("06") + gs + QStringLiteral("1I13") + gs + QStringLiteral("2I3") + rs + eot,
                               QStringLiteral("[)>") + rs + QStringLiteral("06") + gs + QStringLiteral("1I15") + gs + QStringLiteral("2I3") + rs + eot};
    for (int i = 0; i < 3; ++i) {
        // Cells are cut out row by row, so the third starts at (6, 235). One code per image lets
        // the result be tied to its label.
        const QImage cell = page.copy(6 + (i % 2) * 466, 29 + (i / 2) * 206, 466, 206);
        EXPECT_EQ(DmtxRead(cell, dir.file(QStringLiteral("cell%1.png").arg(i))), expected[i].toUtf8()) << i;
    }
}

}  // namespace
