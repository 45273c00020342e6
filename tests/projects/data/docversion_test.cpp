// Document versions without widgets: the version menu, the proposal of the next version, the
// renumbering of a numbered file, and the version-list statements on every engine.
#include <QSet>
#include <gtest/gtest.h>

#include "../../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "doku_fixture.h"
#include "projects/data/docversion.h"
#include "testdb.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Create needs a row without a version, change needs a released main row, and show needs just a
// row. An ID_ID_Version of 0 counts like NULL: "1.0" with 0 may be changed, "1.0" with 7 is itself
// a version row and may not. Read-only mode takes away create and change but leaves show.
TEST(DocVersion, MenuOffersWhatTheRowAllows) {
    struct Case {
        const char* what;
        bool empty, readOnly;
        QVariant version, idIdVersion;
        bool create, change, show;
    };
    const Case cases[] = {
        {"row in work", false, false, QVariant(), QVariant(), true, false, true},
        {"released row", false, false, QStringLiteral("1.0"), 0, false, true, true},
        {"version row", false, false, QStringLiteral("1.0"), 7, false, false, true},
        {"read-only mode", false, true, QStringLiteral("1.0"), QVariant(), false, false, true},
        {"empty list", true, false, QVariant(), QVariant(), false, false, false},
    };
    for (const Case& c : cases) {
        DocVersionMenuInput in;
        in.empty = c.empty;
        in.readOnlyMode = c.readOnly;
        in.version = c.version;
        in.idIdVersion = c.idIdVersion;
        const DocVersionMenu m = DecideDocVersionMenu(in);
        EXPECT_EQ(m.create, c.create) << c.what;
        EXPECT_EQ(m.change, c.change) << c.what;
        EXPECT_EQ(m.show, c.show) << c.what;
    }
}

// Only the digits at the very end are counted up, so "V1.9" becomes "V1.10" and not "V2.0".
// Without such digits there is no proposal, and neither is there one for 99999999999, which does
// not fit into 32 bits.
TEST(DocVersion, ProposalAdvancesTheTrailingNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"V1.9", "V1.10"}, {"2.09", "2.10"}, {"A3", "A4"}, {"R", nullptr}, {"1.99999999999", nullptr}, {"", nullptr}};
    for (const auto& [old, next] : cases) {
        const std::optional<QString> p = ProposeNextVersion(QLatin1String(old));
        // value_or keeps a missing proposal from being dereferenced and makes the failure message
        // readable.
        if (next) EXPECT_EQ(p.value_or(QStringLiteral("none")), QLatin1String(next)) << old;
        else EXPECT_FALSE(p.has_value()) << old;
    }
}

// The search starts one above the stored number and goes on while the file exists: from Plan_3
// with 4 taken it ends at 5. A name without a number starts at 1. Only digits at the end of the
// file name count, so the 2 in "/d2/Plan" stays. Zeros are not padded again, which turns 009 into
// 10.
TEST(DocVersion, RenumberingTakesTheFirstFreeNumber) {
    struct Case {
        const char* what;
        const char* stored;
        // Stands in for the disk and holds expanded paths, since these are what the existence
        // check is asked for.
        QSet<QString> files;
        const char* result;
        qint64 nr;
        // True exactly in the cases where the old file itself is in the set, as otherwise there is
        // nothing to copy.
        bool copy;
    };
    const Case cases[] = {
        {"old only", "/d/Plan_09.pdf", {"/d/Plan_09.pdf"}, "/d/Plan_10.pdf", 10, true},
        {"leading zeros go", "/d/Plan_009.pdf", {}, "/d/Plan_10.pdf", 10, false},
        {"no number", "/d/Plan.pdf", {"/d/Plan.pdf"}, "/d/Plan1.pdf", 1, true},
        {"next ones taken", "/d/Plan_3.pdf", {"/d/Plan_3.pdf", "/d/Plan_4.pdf"}, "/d/Plan_5.pdf", 5, true},
        {"no file at all", "/d/Plan_3.pdf", {}, "/d/Plan_4.pdf", 4, false},
        {"digits of the directory stay", "/d2/Plan", {}, "/d2/Plan1", 1, false},
        {"macro kept, files checked expanded", "($D)/Plan_3.pdf", {"/docs/Plan_3.pdf", "/docs/Plan_4.pdf"},
         "($D)/Plan_5.pdf", 5, true},
    };
    // replace() changes the string in place, so it works on a copy of the argument.
    auto expand = [](const QString& s) { return QString(s).replace(QLatin1String("($D)"), QLatin1String("/docs")); };
    for (const Case& c : cases) {
        // The stored path keeps its macro in the result, while files are looked up by the expanded
        // path. If the two were mixed up, "($D)/Plan_4.pdf" would seem free although
        // "/docs/Plan_4.pdf" exists.
        const NumberedPath r =
            NextNumberedPath(QLatin1String(c.stored), expand, [&c](const QString& p) { return c.files.contains(p); });
        EXPECT_EQ(r.stored, QLatin1String(c.result)) << c.what;
        EXPECT_EQ(r.nr, c.nr) << c.what;
        EXPECT_EQ(r.copy, c.copy) << c.what;
        EXPECT_EQ(r.oldPath, expand(QLatin1String(c.stored))) << c.what;
    }
}

// Runs the version statements against the seeded register, once per engine.
class DocVersionDb : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        SCHEMA_SCRATCH_ENGINE(db, GetParam(), tmp, "docversion.db");
        conn = db->conn.get();
        // DataBaseTypeIndex is a global, so its old value is kept before the engine's type is
        // written into it.
        savedType = DataBaseTypeIndex;
        DataBaseTypeIndex = db->type;
        test::createTables(*db, {QStringLiteral("doku"), QStringLiteral("projektdoku"), QStringLiteral("projekt")});
        test::DokuFixture::seed([this](const QString& sql) { conn->ExecSQL(sql); });
    }
    // Puts the global back, as later tests in the same process would otherwise see this engine's
    // type.
    void TearDown() override { DataBaseTypeIndex = savedType; }
    // Returns the sorted IDs of a statement and, if asked, its column names. Those are upper-cased
    // because engines differ in the case they report.
    QStringList ids(const QStringList& lines, QStringList* columns = nullptr) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn));
        q->SQL().SetText(lines.join(QLatin1Char('\n')));
        q->Open();
        if (columns)
            for (int i = 0; i < q->FieldCount(); ++i) *columns << q->Fields(i)->FieldName().toUpper();
        QStringList out;
        for (q->First(); !q->Eof(); q->Next()) out << q->FieldByName(QStringLiteral("ID"))->AsString();
        std::sort(out.begin(), out.end());
        return out;
    }

    // Declared before db so that it is destroyed after it.
    test::TempDir tmp;
    std::unique_ptr<test::ScratchDb> db;
    // Borrowed from db, which owns the connection.
    TZConnection* conn = nullptr;
    int savedType = 0;
};

// The flag picks the table: true reads doku, false projektdoku. The list holds the main row and
// its versions, the rows statement just the versions, so 1 gives 1, 2, 3 and then 2, 3. Link 13
// points to the same document as 12 but is no version of it and stays out.
TEST_P(DocVersionDb, VersionListsOfBothTables) {
    EXPECT_EQ(ids(DocVersionListSQL(true, 1)), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(ids(DocVersionRowsSQL(true, 1)), (QStringList{"2", "3"}));
    QStringList columns;
    EXPECT_EQ(ids(DocVersionListSQL(false, 12), &columns), (QStringList{"12", "14"}));
    for (const char* c : {"ID", "ARCHIV", "DIRZIEL", "HANDBUCHPDF", "AENDDATUM", "NR"})
        EXPECT_TRUE(columns.contains(QLatin1String(c))) << c;
    EXPECT_EQ(ids(DocVersionRowsSQL(false, 12)), QStringList{"14"});
}

INSTANTIATE_TEST_SUITE_P(Engines, DocVersionDb, ::testing::Values("sqlite", "postgresql", "mysql", "firebird"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
