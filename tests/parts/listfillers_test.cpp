// The list fillers of the main window on the program's schema: the library names of the
// variants, the current documents, and which look-up lists a clear empties.
#include <gtest/gtest.h>

#include "bauteil_fixture.h"
#include "database/connection.h"
#include "parts/listfillers.h"
#include "ui/fielddisplay.h"
#include "ui/fielddisplay_handlers.h"

using namespace vorak;

namespace {

// Each test gets a fresh copy of the parts schema in its own temporary directory. dir is declared
// before conn, so the connection is destroyed before the directory that holds its file.
class ListFillers : public ::testing::Test {
protected:
    void SetUp() override { test::OpenPartsSchemaCopy(conn, dir); }
    void exec(const char* sql) { conn.ExecSQL(QString::fromUtf8(sql)); }
    test::TempDir dir;
    TZConnection conn{QStringLiteral("listfillers_test")};
};

TEST_F(ListFillers, TypLibItemsAreTheUsedLibrariesOnce) {
    exec("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')");
    exec("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')");
    int id = 10;
    // Each value is a ready SQL literal, quotes included, so that NULL can stand beside strings.
    // The ids run from 10 to 14. NULL and the empty string drop out, the two Transistor rows
    // become one, and the result is sorted although Transistor was stored first.
    for (const char* lib : {"'Transistor'", "NULL", "''", "'Device'", "'Transistor'"})
        conn.ExecSQL(QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Library) VALUES (%1, 1, 'V', %2)")
                         .arg(id++)
                         .arg(QLatin1String(lib)));
    EXPECT_EQ(TypLibItems(conn), (QStringList{"Device", "Transistor"}));
}

TEST_F(ListFillers, DokuItemsAreTheCurrentNamedDocumentsByName) {
    exec("INSERT INTO doku (ID, Bezeichnung) VALUES (1, 'beta')");
    exec("INSERT INTO doku (ID, Bezeichnung, Archiv) VALUES (2, 'Alpha', 0)");
    exec("INSERT INTO doku (ID, Bezeichnung, Archiv) VALUES (3, 'Archiviert', 1)");
    exec("INSERT INTO doku (ID, Bezeichnung, ID_ID_Version) VALUES (4, 'beta alt', 1)");
    exec("INSERT INTO doku (ID, Bezeichnung) VALUES (5, '')");
    exec("INSERT INTO doku (ID, Bezeichnung) VALUES (6, 'Delta')");
    // Beta and Delta leave Archiv unset and Alpha has 0, and all three count as current. Row 3 is
    // archived, row 4 refers to version 1 and row 5 has no name, so they are left out. A plain
    // byte order would put Delta before beta, so the expected order ignores case.
    const auto items = DokuItems(conn, 0);
    EXPECT_EQ(items, (QList<QPair<QString, qint64>>{{"Alpha", 2}, {"beta", 1}, {"Delta", 6}}));
}

TEST(ClearListe, AllAlsoEmptiesTheAddressListsAndTheOfferTexts) {
    FieldDisplay& fd = MainFieldDisplay();
    int offerClears = 0;
    // The hook captures the local counter by reference and outlives this test body, so it must be
    // reset at the end. The checks here are EXPECTs, which let the body run on to that reset.
    ClearListeOfferTexts() = [&] { ++offerClears; };
    auto fill = [&] {
        fd.Caches().VariantTextCache().add(1, QStringLiteral("v"));
        fd.Caches().VariantNameCache().add(1, QStringLiteral("n"));
        fd.Caches().PartNameCache().add(1, QStringLiteral("p"));
        fd.AdrMainList.add(1, QStringLiteral("a"));
        fd.AdrContactList.add(1, QStringLiteral("c"));
    };
    fill();
    ClearListe(false);
    EXPECT_TRUE(fd.Caches().VariantTextCache().isEmpty());
    EXPECT_TRUE(fd.Caches().VariantNameCache().isEmpty());
    EXPECT_TRUE(fd.Caches().PartNameCache().isEmpty());
    EXPECT_FALSE(fd.AdrMainList.isEmpty());
    EXPECT_FALSE(fd.AdrContactList.isEmpty());
    EXPECT_EQ(offerClears, 0);

    // The first clear emptied the caches, so they are filled again to give the second clear
    // something to remove.
    fill();
    ClearListe(true);
    EXPECT_TRUE(fd.Caches().VariantTextCache().isEmpty());
    EXPECT_TRUE(fd.Caches().PartNameCache().isEmpty());
    EXPECT_TRUE(fd.AdrMainList.isEmpty());
    EXPECT_TRUE(fd.AdrContactList.isEmpty());
    EXPECT_EQ(offerClears, 1);
    ClearListeOfferTexts() = nullptr;
}

}  // namespace
