// The project page's state rules without widgets: enabling by row and mode for projects and
// devices, the lock list, the delete button, deadline and status colours, the record change
// that decides which dependent lists are reopened, the grid cells and the detail toggle.
#include <gtest/gtest.h>

#include "projects/data/projektstate.h"
#include "ui/gridlayout.h"

using namespace vorak;

namespace {

// An id of 0 stands for none, so RowWith() is a current row of record 101, RowWith(301) a version
// row and RowWith(0, 401) a row with a part but no variant.
ProjektRow RowWith(qint64 version = 0, qint64 part = 0, qint64 variant = 0) {
    ProjektRow r;
    r.open = true;
    r.empty = false;
    r.baseId = 101;
    r.versionId = version;
    r.bauteilId = part;
    r.varianteId = variant;
    return r;
}

}  // namespace

TEST(ProjectPageState, EnablingFollowsRowModeAndKind) {
    struct Case {
        const char* what;
        RecordKind kind;
        ProjektRow row;
        bool readOnly;
        bool usable, recordButtons, caseCombo, orderReadOnly;
        TColor edit, marked, order;
    };
    // Keeps version 301 while inserting is set, so that two rules meet: for a project the insert
    // wins and the record is usable, for a device the version still locks it.
    ProjektRow inserting = RowWith(301);
    inserting.inserting = true;
    ProjektRow none;
    none.open = true;
    // The values after readOnly are the expected results in the order of Case. The order field
    // goes its own way: on version row 301 the edit colour is clBtnFace, yet the order stays
    // writable in clDefault, and only read-only mode locks it. Part 401 with variant 0 changes the
    // marked colour while the edit colour stays clDefault.
    const Case cases[] = {
        {"plain project", RecordKind::Project, RowWith(), false, true, true, false, false, clDefault, clDefault, clDefault},
        {"version row", RecordKind::Project, RowWith(301), false, false, false, false, false, clBtnFace, clBtnFace, clDefault},
        {"device version row", RecordKind::Device, RowWith(301), false, false, false, false, false, clBtnFace, clBtnFace,
         clDefault},
        {"inserting over a version row", RecordKind::Project, inserting, false, true, true, false, false, clDefault,
         clDefault, clDefault},
        {"device inserting over a version row", RecordKind::Device, inserting, false, false, false, false, false,
         clBtnFace, clBtnFace, clDefault},
        {"read-only mode", RecordKind::Project, RowWith(), true, false, false, false, true, clBtnFace, clBtnFace, clBtnFace},
        {"part without variant", RecordKind::Project, RowWith(0, 401, 0), false, true, true, true, false, clDefault,
         kProjektMissingVariantColor, clDefault},
        {"device part without variant", RecordKind::Device, RowWith(0, 401, 0), false, true, true, true, false, clDefault,
         kProjektMissingVariantColor, clDefault},
        {"part with variant", RecordKind::Project, RowWith(0, 401, 201), false, true, true, true, false, clDefault,
         clDefault, clDefault},
        {"empty list", RecordKind::Project, none, false, true, false, false, false, clDefault, clDefault, clDefault},
    };
    for (const Case& c : cases) {
        ProjektEnableInput in;
        in.kind = c.kind;
        in.row = c.row;
        in.readOnlyMode = c.readOnly;
        const ProjektEnable e = DecideProjektEnable(in);
        EXPECT_EQ(e.usable, c.usable) << c.what;
        // Ties locked to editable as exact opposites without fixing either value, so a change to
        // one has to carry the other along.
        EXPECT_EQ(e.locked, !e.editable) << c.what;
        EXPECT_EQ(e.recordButtons, c.recordButtons) << c.what;
        EXPECT_EQ(e.recordCombos, c.usable) << c.what;
        EXPECT_EQ(e.caseCombo, c.caseCombo) << c.what;
        EXPECT_EQ(e.orderReadOnly, c.orderReadOnly) << c.what;
        EXPECT_EQ(e.editColor, c.edit) << c.what;
        EXPECT_EQ(e.markedColor, c.marked) << c.what;
        EXPECT_EQ(e.orderColor, c.order) << c.what;
    }
    // the light red marks the variant combo of a project, the part combo of a device
    EXPECT_STREQ(projektStateNames(RecordKind::Project).markedCombo, "cboProjektCase");
    EXPECT_STREQ(projektStateNames(RecordKind::Device).markedCombo, "cboPGeraetBauteil");
}

TEST(ProjectPageState, PositionControlsNeedAUsableRecord) {
    struct Case {
        const char* what;
        ProjektRow row;
        bool readOnly, positionsEmpty;
        qint64 positionPart;
        bool partChoice, combos, caseCombo;
    };
    // The first three cases take away the part and then the positions: the case combo needs a
    // part, the part choice needs a position, the other combos need neither. The last two keep
    // part 401, so the false flags come from the version row or the mode alone.
    const Case cases[] = {
        {"positions with a part", RowWith(), false, false, 401, true, true, true},
        {"position without part", RowWith(), false, false, 0, true, true, false},
        {"no positions", RowWith(), false, true, 0, false, true, false},
        {"version row", RowWith(301), false, false, 401, false, false, false},
        {"read-only mode", RowWith(), true, false, 401, false, false, false},
    };
    for (const Case& c : cases) {
        ProjektEnableInput in;
        in.row = c.row;
        in.readOnlyMode = c.readOnly;
        in.positionsEmpty = c.positionsEmpty;
        in.positionBauteilId = c.positionPart;
        const ProjektEnable e = DecideProjektEnable(in);
        EXPECT_EQ(e.posPartChoice, c.partChoice) << c.what;
        EXPECT_EQ(e.posCombos, c.combos) << c.what;
        EXPECT_EQ(e.posCaseCombo, c.caseCombo) << c.what;
    }
}

TEST(ProjectPageState, LockListKeepsTheOrderWithoutReadOnlyOrMissingFields) {
    // ID_ID read-only by definition, Kennz not in the list
    auto readOnly = [](const QString& n) -> std::optional<bool> {
        // Three answers are possible: no value for an unknown field, true for read-only, false for
        // writable. Treating no value like false would put a missing field into the lock list.
        if (n == QLatin1String("Kennz")) return std::nullopt;
        return n == QLatin1String("ID_ID");
    };
    const QStringList l = BuildLockList(ProjektLockRecordFields(), readOnly);
    EXPECT_EQ(l.first(), QStringLiteral("VersionTyp"));
    EXPECT_EQ(l.last(), QStringLiteral("Handbuch"));
    EXPECT_FALSE(l.contains(QStringLiteral("ID_ID")));
    EXPECT_FALSE(l.contains(QStringLiteral("Kennz")));
    // Exactly two names drop out, ID_ID as read-only and Kennz as missing, so both have to be in
    // ProjektLockRecordFields for this count to hold.
    EXPECT_EQ(l.size(), ProjektLockRecordFields().size() - 2);
    EXPECT_EQ(ProjektLockPositionFields().size(), 27);
}

// The tree's answer is optional: true means sub-projects, false a leaf, no value a record that the
// tree does not hold. Of these only true forbids deleting; the mode, an empty list and a version
// row forbid it on their own.
TEST(ProjectPageState, DeleteButtonAlsoTestsTheTreeWithoutSelection) {
    ProjektRow empty;
    empty.open = true;
    struct Case {
        const char* what;
        bool readOnly;
        ProjektRow row;
        std::optional<bool> children;
        bool on;
    };
    const Case cases[] = {
        {"read-only mode", true, RowWith(), false, false},
        {"empty list", false, empty, std::nullopt, false},
        {"version row", false, RowWith(301), false, false},
        {"node with sub-projects", false, RowWith(), true, false},
        {"leaf", false, RowWith(), false, true},
        {"not in the tree", false, RowWith(), std::nullopt, true},
    };
    for (const Case& c : cases) EXPECT_EQ(ProjektDeleteEnabled(c.readOnly, c.row, c.children), c.on) << c.what;
}

TEST(ProjectPageState, DeadlineColoursByDistanceFromToday) {
    const QDate today(2026, 5, 10);
    EXPECT_FALSE(DeadlineColor(QVariant(), today));
    // A typed null date, unlike the invalid variant above; both must come back without a colour.
    EXPECT_FALSE(DeadlineColor(QVariant(QMetaType(QMetaType::QDate)), today));
    // Before today gives 0xA0A0FF, today and tomorrow 0xA0FFFF, two days ahead 0xA0FFA0. The last
    // day of 2025 has a higher month and day than today, so it counts as overdue only if the whole
    // date is compared.
    const std::pair<QDate, TColor> cases[] = {{QDate(2026, 5, 10), 0xA0FFFF},
                                              {QDate(2026, 5, 11), 0xA0FFFF},
                                              {QDate(2026, 5, 9), 0xA0A0FF},
                                              {QDate(2025, 12, 31), 0xA0A0FF},
                                              {QDate(2026, 5, 12), 0xA0FFA0}};
    for (const auto& [date, color] : cases) EXPECT_EQ(DeadlineColor(date, today), color) << date.toString().toStdString();
    // a date-time deadline counts by its day
    EXPECT_EQ(DeadlineColor(QDateTime(QDate(2026, 5, 11), QTime(23, 0)), today), TColor(0xA0FFFF));
    EXPECT_EQ(DeadlineFontColor(), RGBToColor(31, 31, 31));
}

TEST(ProjectPageState, StatusColoursOfRecordsAndVersions) {
    // The index is the status, so reordering the entries changes the rule. Status 0 shares
    // clBtnFace with the values just outside 0 to 7, which are checked after the loop.
    const TColor record[] = {clBtnFace, 0xA0FFA0, 0xA0FFFF, 0xFFA0A0, 0xA0A0FF, 0xFFC0FF, 0x82CAC9, 0x00B0FF};
    for (int s = 0; s <= 7; ++s) EXPECT_EQ(ProjektStatusColor(s), record[s]) << s;
    EXPECT_EQ(ProjektStatusColor(8), clBtnFace);
    EXPECT_EQ(ProjektStatusColor(-1), clBtnFace);
    // Versions colour their states differently from records: 1 gives 0xA0FFFF here but 0xA0FFA0
    // above, so one table cannot serve for both.
    const TColor version[] = {0xA0A0FF, 0xA0FFFF, 0xA0FFA0, 0xFFA0A0, 0x82CAC9, 0xFFC0FF};
    for (int s = 0; s <= 5; ++s) EXPECT_EQ(ProjektVersionStatusColor(s), version[s]) << s;
    EXPECT_EQ(ProjektVersionStatusColor(6), clBtnFace);
}

namespace {

// Builds the state after a move to record base while the page was last filled for opened. Every
// dependent list is open and owned by opened, so different ids make all of them stale; a test then
// alters single lists to get its case.
ProjektDataChangeInput ChangeInput(RecordKind kind, qint64 base, qint64 opened) {
    ProjektDataChangeInput in;
    in.kind = kind;
    in.row = RowWith();
    in.row.baseId = base;
    in.openedId = opened;
    // Takes the lists in the order of projektStateNames. The fixed indexes in the tests depend on
    // it: for a project, 1 is the positions and 3 the documents.
    for (const auto& [list, routine] : projektStateNames(kind).dependentLists) {
        DependentList l{routine};
        l.open = true;
        l.owner = opened;
        in.lists << l;
    }
    return in;
}

}  // namespace

// For a record change the positions must not yet belong to the base record and the overview must
// not be shown. The reopen list then collects what is closed or owned by another record, and the
// history in either case.
TEST(ProjectPageState, RecordChangeReopensOnlyForAnotherBaseRecord) {
    const QDate today(2026, 5, 10);
    // the same record (a field typed): nothing
    ProjektDataChangeInput same = ChangeInput(RecordKind::Project, 101, 101);
    EXPECT_FALSE(DecideProjektDataChange(same, today).recordChange);
    // another record: the stale lists in order, the history always (it was closed)
    ProjektDataChangeInput other = ChangeInput(RecordKind::Project, 105, 101);
    other.lists[3].owner = 105;  // the documents already show it
    ProjektDataChange d = DecideProjektDataChange(other, today);
    EXPECT_TRUE(d.recordChange);
    // The owners are 101 and the base is 105, so versions, positions and costs are stale; the
    // documents already carry 105 and are left out between history and costs.
    EXPECT_EQ(d.reopen, (QStringList{"qPVersDoOpen", "qPPosDoOpen", "DoOpenHist1", "DoOpenKosten"}));
    EXPECT_FALSE(d.reopenOrders);
    // a closed list is reopened though it belonged to the record
    other.lists[3].open = false;
    EXPECT_EQ(DecideProjektDataChange(other, today).reopen.size(), 5);
    // the orders on their tab, when opened for another record
    other.ordersTabShown = true;
    other.ordersTag = 101;
    EXPECT_TRUE(DecideProjektDataChange(other, today).reopenOrders);
    other.ordersTag = 105;
    EXPECT_FALSE(DecideProjektDataChange(other, today).reopenOrders);
    // on the overview nothing; positions already of the record: nothing
    ProjektDataChangeInput overview = ChangeInput(RecordKind::Project, 105, 101);
    overview.overviewShown = true;
    EXPECT_FALSE(DecideProjektDataChange(overview, today).recordChange);
    ProjektDataChangeInput positions = ChangeInput(RecordKind::Project, 105, 101);
    // Versions, documents and costs still belong to 101 here, yet no change is reported: the owner
    // of the positions decides whether the record counts as already shown.
    positions.lists[1].owner = 105;
    EXPECT_FALSE(DecideProjektDataChange(positions, today).recordChange);
    // "Aktuell" forgets the opened record: everything again
    ProjektDataChangeInput again = ChangeInput(RecordKind::Project, 101, 0);
    for (DependentList& l : again.lists) l.owner = 101;
    again.lists[1].owner = 0;  // no positions
    // Versions, documents and costs are open and owned by 101, so they stay; the history appears
    // although its owner matches too.
    EXPECT_EQ(DecideProjektDataChange(again, today).reopen, (QStringList{"qPPosDoOpen", "DoOpenHist1"}));
    // a device also opens its single devices; a version row shows its version
    ProjektDataChangeInput device = ChangeInput(RecordKind::Device, 106, 0);
    device.row.versionId = 301;
    d = DecideProjektDataChange(device, today);
    EXPECT_EQ(d.reopen, (QStringList{"qPGVersDoOpen", "qPGPosDoOpen", "DoOpenHist2", "DoOpenPGDoku", "DoOpenPGKosten",
                                     "DoOpenPEinzel"}));
    EXPECT_EQ(d.versionShown, 301);
}

// Base and opened record are both 101, so the results come from the row's own fields. One input is
// altered step by step, and later checks rely on values set earlier.
TEST(ProjectPageState, DataChangeButtonsStatusAndVariantRefill) {
    const QDate today(2026, 5, 10);
    ProjektDataChangeInput in = ChangeInput(RecordKind::Project, 101, 101);
    in.row.mengeOffen = 1;
    in.row.info = QStringLiteral("Etikett");
    in.row.bauteilId = 401;
    in.row.status = 6;
    in.row.termin = QDate(2026, 5, 9);
    // The case combo's part and variant are compared with the row: 401 and 0 match, so no refill
    // is due. Setting the row's variant to 201 below breaks the match and asks for one.
    in.caseBauteilId = 401;
    in.caseVarianteId = 0;
    ProjektDataChange d = DecideProjektDataChange(in, today);
    EXPECT_TRUE(d.book);
    EXPECT_TRUE(d.infoLabel);
    EXPECT_FALSE(d.manualExec);
    EXPECT_TRUE(d.gotoPart);
    EXPECT_FALSE(d.gotoVariant);
    EXPECT_TRUE(d.caseCombo);
    EXPECT_FALSE(d.refillCase);
    EXPECT_EQ(d.statusButton, 6);
    EXPECT_EQ(d.deadline, TColor(0xA0A0FF));
    EXPECT_FALSE(d.techDataReadOnly);
    // inserting: no booking; another variant: refill; status 8: no button
    in.row.inserting = true;
    in.row.varianteId = 201;
    in.row.status = 8;
    d = DecideProjektDataChange(in, today);
    EXPECT_FALSE(d.book);
    EXPECT_TRUE(d.refillCase);
    EXPECT_EQ(d.statusButton, -1);
    // read-only mode and a version row
    in.readOnlyMode = true;
    in.row.versionId = 301;
    d = DecideProjektDataChange(in, today);
    EXPECT_FALSE(d.caseCombo);
    EXPECT_FALSE(d.dateButtons);
    EXPECT_TRUE(d.techDataReadOnly);
    // a row with units to build: the booking is off in read-only mode, the checks stay
    in.row.inserting = false;
    d = DecideProjektDataChange(in, today);
    EXPECT_FALSE(d.book);
    EXPECT_TRUE(d.checks);
}

TEST(ProjectGrids, CellColoursOfRecordsAndDevices) {
    const QDate today(2026, 5, 10);
    const CellState plain, cursorRow{false, false, true}, selected{true, false, false};
    struct Case {
        const char* what;
        const char* field;
        QVariant value;
        qint64 rowVersion;
        bool locked, hasId;
        std::optional<int> versionStatus;
        CellState state;
        TColor brush;
    };
    // Status 8 or -1 gives clBtnFace but NULL gives clWindow. A locked Bezeichnung turns clBtnFace
    // only on a version row, Beschreibung already on a stored current row. Version 301 takes its
    // colour from the cached status 2. Selection overrides the status colour. On the cursor row
    // 0xA0FFA0 loses 31 per channel: 160 becomes 129 and 255 becomes 224.
    const Case cases[] = {
        {"device status 6", "Status", 6, 0, false, true, std::nullopt, plain, 0x82CAC9},
        {"status 8", "Status", 8, 0, false, true, std::nullopt, plain, clBtnFace},
        {"status -1", "Status", -1, 0, false, true, std::nullopt, plain, clBtnFace},
        {"status NULL", "Status", QVariant(), 0, false, true, std::nullopt, plain, clWindow},
        {"lock column on a version row", "Bezeichnung", "Netzteil", 301, true, true, std::nullopt, plain, clBtnFace},
        {"lock column on a current row", "Bezeichnung", "Netzteil", 0, true, true, std::nullopt, plain, clWindow},
        {"version not cached", "ProjektVersion_ID", 301, 301, false, true, std::nullopt, plain, clBtnFace},
        {"version cached", "ProjektVersion_ID", 301, 301, false, true, 2, plain, 0xA0FFA0},
        {"description of a new row", "Beschreibung", QVariant(), 0, true, false, std::nullopt, plain, clWindow},
        {"description of a stored row", "Beschreibung", "x", 0, true, true, std::nullopt, plain, clBtnFace},
        {"deadline tomorrow", "Termin", QDate(2026, 5, 11), 0, false, true, std::nullopt, plain, 0xA0FFFF},
        {"maintenance overdue", "Wartung", QDate(2026, 5, 1), 0, false, true, std::nullopt, plain, 0xA0A0FF},
        {"selected", "Status", 1, 0, false, true, std::nullopt, selected, clNavy},
        {"status 1 on the cursor row", "Status", 1, 0, false, true, std::nullopt, cursorRow, RGBToColor(129, 224, 129)},
    };
    for (const Case& c : cases) {
        ProjektCellInput in;
        in.field = QLatin1String(c.field);
        in.value = c.value;
        in.rowVersionId = c.rowVersion;
        in.locked = c.locked;
        in.rowHasId = c.hasId;
        in.versionStatus = c.versionStatus;
        in.today = today;
        EXPECT_EQ(ProjektCellColors(in, c.state).brush, c.brush) << c.what;
    }
    // an empty list: the version column stays window-coloured
    ProjektCellInput empty;
    empty.field = QStringLiteral("ProjektVersion_ID");
    empty.listEmpty = true;
    EXPECT_EQ(ProjektCellColors(empty, plain).brush, clWindow);
}

// The minimum is 30 + 120 + 25 = 175, or 215 with the part panel's 40. The outer height moves by
// those 40 only on a click, from 300 to 340 or 260; without a click it stays at 300.
TEST(ProjectPageState, DetailToggleHeights) {
    struct Case {
        bool down, click;
        const char* caption;
        bool shown;
        int minimum, outer;
    };
    // top 30, details 120, part panel 40, name 25, outer 300
    const Case cases[] = {{true, true, "▲", true, 215, 340},
                          {true, false, "▲", true, 215, 300},
                          {false, true, "▼", false, 175, 260},
                          {false, false, "▼", false, 175, 300}};
    for (const Case& c : cases) {
        const ProjektDetailLayout l = DecideProjektDetail({c.down, c.click, 30, 120, 40, 25, 300});
        EXPECT_EQ(l.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(l.partShown, c.shown);
        EXPECT_EQ(l.minimum, c.minimum) << c.down << c.click;
        EXPECT_EQ(l.outer, c.outer) << c.down << c.click;
    }
}
