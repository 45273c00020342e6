/*
 * Checks that grid columns and sorting survive being saved to and loaded from text entries, along
 * with small helpers for Base64, colours and key names. The grid tests put fake queries on a form
 * named frmT; an entry frmT.qX.A holds width, position and visibility of a field, and frmT.qX
 * holds the sort fields and type. Loading changes the fake query, saving changes the list or file,
 * and the tests compare the two sides.
 */
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "components_fakedata.h"
#include "testutil.h"
#include "ui/gridlayout.h"

using namespace vorak;
using test::FakeData;
using test::FakeField;
using Kind = TDataAccess::Kind;

namespace {

// Three fields with different widths, so a wrong order shows up in the widths as well as in the
// names.
std::vector<FakeField> abc() { return {{"A", "", 50}, {"B", "", 60}, {"C", "", 70}}; }

struct LoadCase {
    const char* what;
    QStringList entries;
    QStringList order;       // field names after loading
    std::vector<int> width;  // in the new order
    std::vector<bool> visible;
};

TEST(GridLayout, LoadTable) {
    test::FakeDataScope scope;
    // In the first case B has position 0, C 1 and A 2, which gives B, C, A. An entry with a wrong
    // number of parts or a bad position is dropped whole, so its width is not taken either. When A
    // and C both claim position 0, C gets it and A keeps its old width of 50. A bad width alone
    // does not drop the entry: B still moves to the front with 60.
    const LoadCase cases[] = {
        {"full reorder", {"frmT.qX.A=10;2;1", "frmT.qX.B=20;0;0", "frmT.qX.C=30;1;1"}, {"B", "C", "A"}, {20, 30, 10},
         {false, true, true}},
        {"two and four parts ignored", {"frmT.qX.A=10;2", "frmT.qX.B=20;0;1;9", "frmT.qX.C=30;0;1"},
         {"C", "A", "B"}, {30, 50, 60}, {true, true, true}},
        {"position -1 and = field count ignored", {"frmT.qX.A=10;-1;1", "frmT.qX.B=20;3;1", "frmT.qX.C=30;x;1"},
         {"A", "B", "C"}, {50, 60, 70}, {true, true, true}},
        {"later field wins a shared position", {"frmT.qX.A=10;0;1", "frmT.qX.C=30;0;1"}, {"C", "A", "B"},
         {30, 50, 60}, {true, true, true}},
        {"width not a number keeps width", {"frmT.qX.B=w;0;1"}, {"B", "A", "C"}, {60, 50, 70}, {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QObject form;
        form.setObjectName(QStringLiteral("frmT"));
        auto* q = new FakeData(&form, QStringLiteral("qX"), Kind::Query, abc());
        TLangList l;
        l.lines = c.entries;
        // The last argument is the screen resolution; at 96 the widths are taken one to one.
        LoadGridLayout(&form, l, true, 96);
        EXPECT_EQ(q->names(), c.order);
        for (size_t i = 0; i < c.width.size(); ++i) {
            EXPECT_EQ(q->fields[i].width, c.width[i]) << i;
            EXPECT_EQ(q->fields[i].visible, c.visible[i]) << i;
        }
    }
}

TEST(GridLayout, SortEntries) {
    test::FakeDataScope scope;
    // In the first row Gone is no field of the query and is dropped, and "a" repeats A in another
    // case, leaving "A;b" with type 1. A type that is not a number becomes 2, and an entry without
    // a type restores nothing.
    struct SortCase {
        const char* entry;
        bool restore;
        QString sorted;
        int type;
    } cases[] = {
        {"frmT.qX=A;Gone;b;a;1", true, "A;b", 1},
        {"frmT.qX=C;x", true, "C", 2},
        {"frmT.qX=A;1", false, "", 0},
        {"frmT.qX=A", true, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        QObject form;
        form.setObjectName(QStringLiteral("frmT"));
        auto* q = new FakeData(&form, QStringLiteral("qX"), Kind::Query, abc());
        // A sort order set beforehand shows that loading clears it when nothing is restored.
        q->sorted = QStringLiteral("B");
        TLangList l;
        l.lines << QString::fromLatin1(c.entry);
        LoadGridLayout(&form, l, c.restore, 96);
        EXPECT_EQ(q->sorted, c.sorted);
        EXPECT_EQ(q->sortType, c.type);
    }
}

TEST(GridLayout, SaveReplacesOldEntriesAtTheEnd) {
    test::FakeDataScope scope;
    QObject form;
    form.setObjectName(QStringLiteral("frmT"));
    auto* q = new FakeData(&form, QStringLiteral("qX"), Kind::Query, {{"A", "", 50}, {"B", "", 60, false}});
    q->sorted = QStringLiteral("B");
    q->sortType = 1;
    auto* hidden = new FakeData(&form, QStringLiteral("qTmp"), Kind::Query, abc());
    // Tag -1 keeps the query out of the layout: no qTmp line appears in the result.
    SetTag(hidden, -1);
    TLangList l;
    // All old lines of qX go, even that of the field Old, which no longer exists. qXY starts with
    // the same letters but is another query and must stay.
    l.lines = QStringList{"frmT.qX.Old=1;0;1", "frmMain.Panel6=100", "frmT.qX=A;0", "frmT.qXY.A=1;0;1"};
    EXPECT_TRUE(SaveGridLayout(&form, l, true, 96));
    EXPECT_EQ(l.lines, (QStringList{"frmMain.Panel6=100", "frmT.qXY.A=1;0;1", "frmT.qX=B;1", "frmT.qX.A=50;0;1",
                                    "frmT.qX.B=60;1;0"}));
}

// Entries hold widths for 96 dpi: 150 at 144 is stored as 150 * 96 / 144 = 100, and 33 as 22. Both
// scale back without a rounding loss.
TEST(GridLayout, WidthsRoundTripAt144) {
    test::FakeDataScope scope;
    QObject form;
    form.setObjectName(QStringLiteral("frmT"));
    auto* q = new FakeData(&form, QStringLiteral("qX"), Kind::Query, {{"A", "", 150}, {"B", "", 33}});
    TLangList l;
    SaveGridLayout(&form, l, false, 144);
    EXPECT_EQ(l.value(QStringLiteral("frmT.qX.A")), QStringLiteral("100;0;1"));
    // Overwritten so that the widths checked below can only come from the list.
    q->fields[0].width = 1;
    q->fields[1].width = 1;
    LoadGridLayout(&form, l, false, 144);
    EXPECT_EQ(q->fields[0].width, 150);
    EXPECT_EQ(q->fields[1].width, 33);
}

TEST(GridLayout, FileUnchangedWithoutQueriesAndSavedWithBom) {
    test::FakeDataScope scope;
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("Tables.txt"));
    QObject form;
    form.setObjectName(QStringLiteral("frmT"));
    SaveGridLayout(&form, file, true, 96);
    EXPECT_FALSE(QFile::exists(file));
    new FakeData(&form, QStringLiteral("qX"), Kind::Query, {{"A", "", 50}});
    SaveGridLayout(&form, file, false, 96);
    // The literal is split after the byte order mark because f is a hex digit and would otherwise
    // be read as part of the escape \xBF.
    EXPECT_EQ(test::readFileBytes(file), QByteArray("\xEF\xBB\xBF" "frmT.qX.A=50;0;1\n"));
    // the same layout again: the file is not written
    QFile::remove(file);
    test::writeFileBytes(file, "\xEF\xBB\xBF" "other=1\nfrmT.qX.A=50;0;1\n");
    {
        // Setting a file time needs an open file, and Append opens it without cutting its
        // contents.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    }
    SaveGridLayout(&form, file, false, 96);
    // The date from 2020 is the proof: any write would have moved it to the present.
    EXPECT_EQ(QFileInfo(file).lastModified(), QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    new FakeData(&form, QStringLiteral("qY"), Kind::Query, {{"B", "", 40}});
    SaveGridLayout(&form, file, false, 96);
    EXPECT_TRUE(test::readFileBytes(file).endsWith("frmT.qY.B=40;0;1\n"));
}

TEST(GridLayoutHelpers, StreamToBase64) {
    QByteArray empty;
    QBuffer b0(&empty);
    b0.open(QIODevice::ReadOnly);
    EXPECT_EQ(StreamToBase64(b0), QString());

    // 1537 is 3 * 512 + 1, so one byte is left over: 513 groups of 4 characters make 2052, ending
    // in "==". Decoding the whole text also shows that no padding slipped into the middle.
    QByteArray data(1537, '\0');
    for (int i = 0; i < data.size(); ++i) data[i] = char(i * 7);
    QBuffer b1(&data);
    b1.open(QIODevice::ReadOnly);
    const QString s = StreamToBase64(b1);
    EXPECT_EQ(s.size(), 2052);
    EXPECT_TRUE(s.endsWith(QLatin1String("==")));
    EXPECT_EQ(QByteArray::fromBase64(s.toLatin1()), data);

    QBuffer b2(&data);
    b2.open(QIODevice::ReadOnly);
    b2.seek(1535);  // from the current position: two bytes remain
    EXPECT_EQ(StreamToBase64(b2), QString::fromLatin1(data.mid(1535).toBase64()));
}

// Each channel moves 31 towards the middle on its own: up to 127 it rises (127 to 158), from 128
// on it falls (128 to 97).
TEST(GridLayoutHelpers, SoftenColor) {
    struct C {
        QColor in, out;
    } cases[] = {{QColor(0, 0, 0), QColor(31, 31, 31)},
                 {QColor(255, 255, 255), QColor(224, 224, 224)},
                 {QColor(127, 128, 127), QColor(158, 97, 158)}};
    for (const auto& c : cases) EXPECT_EQ(SoftenColor(c.in), c.out) << c.in.name().toStdString();
}

// Covers both ends of the named ranges, such as 135 for VK_F24 with 136 unnamed; codes without a
// name, including negative ones, give an empty string.
TEST(KeyName, Codes) {
    struct C {
        int code;
        const char* name;
    } cases[] = {{7, ""},          {13, "VK_RETURN"}, {18, "VK_MENU"},    {259, "VK_LCL_AT"},  {48, "VK_0"},
                 {90, "VK_Z"},     {105, "VK_NUMPAD9"}, {112, "VK_F1"},  {135, "VK_F24"},     {136, ""},
                 {94, ""},         {226, "VK_OEM_102"}, {260, ""},       {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(KeyCodeToName(c.code), QString::fromLatin1(c.name)) << c.code;
}

}  // namespace
