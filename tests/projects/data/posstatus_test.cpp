// Setting the status of many positions: which rows each statement changes on a small table,
// and the status menu's rule for booking and the project's own box.
#include <gtest/gtest.h>

#include <map>

#include "../../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "projects/data/posstatus.h"
#include "testutil.h"

using namespace vorak;

namespace {

// ID -> status (-1 for NULL)
using Statuses = std::map<qint64, int>;

// Project 7: positions 1..6 with no status, 0, 3, 5 (not used), 6 and 7 (imported);
// project 8: position 9 with status 1.
const Statuses kStart = {{1, -1}, {2, 0}, {3, 3}, {4, 5}, {5, 6}, {6, 7}, {9, 1}};

// Takes the table by value, so kStart stays as it is and an expected result is written as its
// differences from the start. An ID that is not in the table would be added.
Statuses with(Statuses s, std::initializer_list<std::pair<qint64, int>> changes) {
    for (const auto& [id, v] : changes) s[id] = v;
    return s;
}

// Builds a fresh database from kStart, runs the statements and reads the table back. No case can
// therefore see the changes of another one.
Statuses runOn(const QStringList& sql) {
    test::TempDir tmp;
    auto db = test::ScratchDb::sqlite(tmp.file(QStringLiteral("status.db")));
    test::createTables(*db, {QStringLiteral("projektpos")});
    TZConnection& conn = *db->conn;
    for (const auto& [id, status] : kStart)
        conn.ExecSQL(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Status) VALUES (%1, %2, %3)")
                         .arg(id)
                         .arg(id == 9 ? 8 : 7)
                         .arg(status < 0 ? QStringLiteral("NULL") : QString::number(status)));
    // The statements are run as one text, as the lines of one list. An empty list means that there
    // is nothing to do and must not reach the database.
    if (!sql.isEmpty()) conn.ExecSQL(sql.join(QLatin1Char('\n')));
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT ID, Status FROM projektpos ORDER BY ID"));
    q->Open();
    Statuses out;
    for (q->First(); !q->Eof(); q->Next()) {
        // NULL is read back as -1 to keep it apart from a stored 0; the clearing case depends on
        // that difference.
        TField* s = q->FieldByName(QStringLiteral("Status"));
        out[q->FieldByName(QStringLiteral("ID"))->AsLargeInt()] = s->IsNull() ? -1 : s->AsInteger();
    }
    return out;
}

}  // namespace

TEST(PositionStatus, StatementsChangeOnlyTheirRows) {
    struct Case {
        const char* name;
        QStringList sql;
        Statuses expected;
    };
    // With status 3 for project 7, rows 1 (NULL) and 2 (0) change, row 3 already has it, and rows
    // 4 to 6 keep 5, 6 and 7. In groups of two the list 1, 3, 4, 5, 9 makes three groups: 1 and 3
    // change, 4 and 5 are kept for their status, and 9 already has status 1. Cases that expect
    // kStart prove that no row was touched.
    const Case cases[] = {
        {"all done: 5, 6, 7 and the other project kept", AllPositionsStatusSQL(3, 7, false, QString()),
         with(kStart, {{1, 3}, {2, 3}})},
        {"all done from a position that is not used: 5 changes too", AllPositionsStatusSQL(3, 7, true, QString()),
         with(kStart, {{1, 3}, {2, 3}, {4, 3}})},
        {"clearing writes 0, not NULL", AllPositionsStatusSQL(0, 7, false, QString()),
         with(kStart, {{1, 0}, {3, 0}})},
        {"the shown version only", AllPositionsStatusSQL(4, 7, false, QStringLiteral(" AND (ID IN (1,3))")),
         with(kStart, {{1, 4}, {3, 4}})},
        {"owner 0: nothing", AllPositionsStatusSQL(3, 0, false, QString()), kStart},
        {"the listed rows, in groups of two", ListedPositionsStatusSQL(1, {1, 3, 4, 5, 9}, 2),
         with(kStart, {{1, 1}, {3, 1}})},
        {"the listed rows, one list", ListedPositionsStatusSQL(2, {2, 6}), with(kStart, {{2, 2}})},
        {"listed: 5 is refused", ListedPositionsStatusSQL(5, {1, 2}), kStart},
        {"listed: none", ListedPositionsStatusSQL(1, {}), kStart},
    };
    for (const Case& c : cases) EXPECT_EQ(runOn(c.sql), c.expected) << c.name;
}

// Booking needs the right page, write access, a variant and status 2, 4 or 5. The project's own
// box depends on the page and on a box being set, and its check mark also on the list.
TEST(PositionStatus, MenuEnablesBookingAndTheOwnBox) {
    struct Case {
        const char* name;
        PositionStatusMenuInput in;
        bool booking, box, boxChecked;
    };
    // The struct is filled by position, and its order differs from that of the parameters: page
    // comes first there and last here. A new or moved field in the struct must be matched in this
    // line.
    auto in = [](QVariant status, qint64 variant, qint64 box = 0, bool listed = false, bool ro = false,
                 bool page = true) { return PositionStatusMenuInput{page, status, variant, box, listed, ro}; };
    // Each case departs from a bookable position in the point its name gives. A listed project
    // without a box shows that the check mark needs a box that exists.
    const Case cases[] = {
        {"active with variant", in(2, 211), true, false, false},
        {"checking with variant", in(4, 211), true, false, false},
        {"not used", in(5, 211), true, false, false},
        {"done", in(3, 211), false, false, false},
        {"open", in(1, 211), false, false, false},
        {"none", in(0, 211), false, false, false},
        {"no status", in(QVariant(), 211), false, false, false},
        {"no variant", in(2, 0), false, false, false},
        {"read-only mode", in(2, 211, 0, false, true), false, false, false},
        {"own box, not in the list", in(2, 211, 31), true, true, false},
        {"own box, in the list", in(2, 211, 31, true), true, true, true},
        {"in the list without a box", in(2, 211, 0, true), true, false, false},
        {"another page", in(2, 211, 31, true, false, false), false, false, false},
    };
    for (const Case& c : cases) {
        const PositionStatusMenu m = DecidePositionStatusMenu(c.in);
        EXPECT_EQ(m.bookingEnabled, c.booking) << c.name;
        EXPECT_EQ(m.ownBoxEnabled, c.box) << c.name;
        EXPECT_EQ(m.ownBoxChecked, c.boxChecked) << c.name;
    }
}
