// The field text handlers bound to dataset fields, with the reference caches on SQLite.
#include "ui/fielddisplay_handlers.h"

#include <gtest/gtest.h>

#include "database/connection.h"
#include "foundation/uErrMessages.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Gives each test a SQLite file with a few parts, variants and orders, a FieldDisplay connected to
// it, and a one-field dataset through which values reach the handlers. SELECTs are collected in
// statements, so the count tells a cached answer from a new read.
class FieldTextHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        conn.SetProtocol("sqlite-3");
        conn.SetDatabase(dir.file("t.db"));
        conn.Connect();
        for (const char* sql : {
                 "CREATE TABLE gehause (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(50))",
                 "CREATE TABLE bauteil (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(50))",
                 "CREATE TABLE bauteilvariante (ID INTEGER PRIMARY KEY, Bauteil_ID INTEGER, Bezeichnung VARCHAR(50),"
                 " ArtikelNr VARCHAR(50), Gehause_ID INTEGER)",
                 "CREATE TABLE bestellen (ID INTEGER PRIMARY KEY, Bauteil_ID INTEGER, Archiv INTEGER)",
                 "INSERT INTO gehause VALUES (1, '0805')",
                 "INSERT INTO bauteil VALUES (1, 'R 10k'), (2, 'C 100n'), (3, 'L 1u')",
                 "INSERT INTO bauteilvariante VALUES (1, 1, 'R1', 'A-10', 1), (2, 1, '', '', 1), (3, 1, NULL, NULL, NULL)",
                 "INSERT INTO bestellen VALUES (1, 1, 0), (2, 2, 1)",
             })
            conn.ExecSQL(QString::fromLatin1(sql));
        // Added after the tables are filled and limited to SELECT, so neither the setup nor a
        // test's own INSERT or DELETE shifts the counts.
        listener = conn.AddStatementListener([this](const QString& sql, StatementKind kind) {
            if (kind == StatementKind::Statement && sql.startsWith("SELECT")) statements << sql;
        });
        fd.SetConnection(&conn);
        refs.AddField("Ref", TFieldKind::Integer);
        refs.Open();
    }
    // The listener captures this, so it is taken off while the fixture and its statements list
    // still exist.
    void TearDown() override { conn.RemoveStatementListener(listener); }

    // Stores the value in the single record of refs and returns the text the handler makes of it.
    // The field is bound anew on each call, so one Ref column serves different kinds; the first
    // call appends the record and later ones edit it.
    QString Show(FieldText kind, const QVariant& value) {
        TField* f = refs.FieldByName("Ref");
        fd.BindFieldText(f, kind);
        if (refs.IsEmpty()) refs.Append();
        else refs.Edit();
        f->SetAsVariant(value);
        refs.Post();
        return f->DisplayText();
    }

    // Members are destroyed in reverse order: fd goes before the connection it was given, and the
    // connection before the directory that holds its file.
    test::TempDir dir;
    TZConnection conn{"fieldtext"};
    FieldDisplay fd;
    TMemDataset refs;
    QStringList statements;
    int listener = 0;
};

// The variant texts are read as the cells ask for them: one read per variant gives both
// forms, a variant asked again is not read again, an unknown one is remembered as unknown.
TEST_F(FieldTextHandlers, VariantTextsAreReadOncePerVariant) {
    // Variant 1 has name, number and package. Variant 2 has empty strings and a package, which
    // then serves as both texts. Variant 3 has only NULLs besides its part, giving a dash in the
    // long form and nothing in the short one. 99 has no row, and 0 is no reference.
    struct { qint64 id; const char* longText; const char* shortText; } cases[] = {
        {1, "R1 (A-10) / 0805", "R1"}, {2, "0805", "0805"}, {3, "-", ""}, {99, "", ""}, {0, "", ""},
    };
    for (int round = 0; round < 3; ++round)
        for (const auto& c : cases) {
            EXPECT_EQ(Show(FieldText::BauteilVariante_ID, c.id), QString::fromUtf8(c.longText)) << c.id;
            EXPECT_EQ(Show(FieldText::BauteilVariante_ID2, c.id), QString::fromUtf8(c.shortText)) << c.id;
        }
    // Three rounds of five ids in two forms make 30 calls but four reads, for 1, 2, 3 and 99. The
    // miss on 99 is kept too, and 0 never reaches the database.
    EXPECT_EQ(statements.size(), 4) << statements.join("\n---\n").toStdString();
    EXPECT_EQ(statements.value(0),
              "SELECT l.ID AS ID, l.Bezeichnung AS Bz,\nl.ArtikelNr,\nc.Bezeichnung AS Ca\nFROM bauteilvariante l\n"
              "LEFT JOIN gehause c ON (l.Gehause_ID = c.ID)\nWHERE l.ID = :ID");

    // a deleted variant stays until the owner clears the caches
    conn.ExecSQL("DELETE FROM bauteilvariante WHERE ID = 1");
    EXPECT_EQ(Show(FieldText::BauteilVariante_ID, 1), "R1 (A-10) / 0805");
    fd.ClearVariantCaches();
    EXPECT_EQ(Show(FieldText::BauteilVariante_ID, 1), QString());
    EXPECT_EQ(Show(FieldText::BauteilVariante_ID2, 2), "0805");
    // Four earlier reads plus one each for variants 1 and 2 after the clearing.
    EXPECT_EQ(statements.size(), 6);
}

// A list that asks for many variants (a sort over the text) reads the rest of the table in
// one statement; the texts are those of the single reads.
TEST_F(FieldTextHandlers, ManyVariantsAreReadInOneGo) {
    // Adds ids 10 to 1000, 991 rows. A CASE without ELSE yields NULL, so even ids have no article
    // number and multiples of 3 no package. The statement starts with WITH, so the listener does
    // not count it.
    conn.ExecSQL("WITH RECURSIVE c(x) AS (SELECT 10 UNION ALL SELECT x + 1 FROM c WHERE x < 1000) "
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, ArtikelNr, Gehause_ID) "
                 "SELECT x, 1, 'V' || x, CASE WHEN x % 2 THEN 'N' || x END, CASE WHEN x % 3 THEN 1 END FROM c");
    // A second FieldDisplay has caches of its own; it is asked for just kVariantRowReads variants
    // and supplies the texts to compare with.
    FieldDisplay single;
    single.SetConnection(&conn);
    auto texts = [&](FieldTextCaches& c, qint64 from, qint64 to) {
        QStringList out;
        for (qint64 id = from; id <= to; ++id) out << c.VariantLong(id) + QLatin1Char('|') + c.VariantShort(id);
        return out;
    };
    const QStringList one = texts(single.Caches(), 10, 10 + FieldTextCaches::kVariantRowReads - 1);
    // The reads of single ran on the same connection and would be counted below.
    statements.clear();
    const QStringList whole = texts(fd.Caches(), 10, 1000);
    // The first kVariantRowReads variants cost one read each; the next miss loads the table, which
    // answers the remaining ids.
    EXPECT_EQ(statements.size(), FieldTextCaches::kVariantRowReads + 1);
    EXPECT_TRUE(statements.last().endsWith("ORDER BY ID")) << statements.last().toStdString();
    EXPECT_EQ(whole.mid(0, one.size()), one);
    // read with the whole table: V1000 has no article number and the package 0805
    EXPECT_EQ(whole.value(990), VariantLongText("V1000", "", "0805") + "|" + VariantShortText("V1000", "", "0805"));
    const int before = int(statements.size());
    EXPECT_EQ(fd.Caches().VariantLong(5000), QString());  // not in the table: no further read
    EXPECT_EQ(statements.size(), before);
}

// Order of the sources for a part name: the database, the orders combo, the project combo if the
// orders combo has no items, and last the current part. The sources know different ids, so the
// text shows which one answered.
TEST_F(FieldTextHandlers, PartNameFallsBackToCombosThenCurrentPart) {
    int bestellCount = 1, projektCount = 5;
    fd.PartFallbacks.cboBestellBauteil.count = [&] { return bestellCount; };
    fd.PartFallbacks.cboBestellBauteil.textFor = [](qint64 id) -> std::optional<QString> {
        if (id == 3) return QStringLiteral("L 1u");
        return std::nullopt;
    };
    fd.PartFallbacks.cboProjektBauteil.count = [&] { return projektCount; };
    fd.PartFallbacks.cboProjektBauteil.textFor = [](qint64 id) -> std::optional<QString> {
        if (id == 7) return QStringLiteral("from projects");
        return std::nullopt;
    };
    // The current part answers only for its own id, 8; part 2 stays empty although this hook is
    // set.
    fd.PartFallbacks.currentPart = [] { return std::optional<std::pair<qint64, QString>>({8, "current"}); };

    EXPECT_EQ(Show(FieldText::Bauteil_ID, 1), "R 10k");     // ordered, not archived
    EXPECT_EQ(Show(FieldText::Bauteil_ID, 2), QString());   // only in archived orders
    EXPECT_EQ(Show(FieldText::Bauteil_ID, 3), "L 1u");      // orders page combo after the miss
    EXPECT_EQ(Show(FieldText::Bauteil_ID, 7), QString());   // the project combo is asked only when the orders combo is empty
    EXPECT_EQ(Show(FieldText::Bauteil_ID, 8), "current");
    // one read per part asked for, never the names of every ordered part
    EXPECT_EQ(statements.size(), 5);
    EXPECT_TRUE(statements.value(0).endsWith("WHERE o.Bauteil_ID = :ID AND (Archiv = 0 OR Archiv IS NULL)")) << statements.value(0).toStdString();
    EXPECT_EQ(Show(FieldText::Bauteil_ID, 1), "R 10k");
    EXPECT_EQ(statements.size(), 5);

    // The count of 6 further down leaves room for just the new read of part 2, so the miss on 7
    // was kept while the combos are asked again.
    bestellCount = 0;
    EXPECT_EQ(Show(FieldText::Bauteil_ID, 7), "from projects");

    fd.OrdersArchiveShown = [] { return true; };
    // Part 2 was cached as unknown under the open orders filter. Showing the archive changes the
    // filter in the SQL, so that stale miss has to be dropped first.
    fd.ClearPartNameCache();
    EXPECT_EQ(Show(FieldText::Bauteil_ID, 2), "C 100n");
    EXPECT_EQ(statements.size(), 6);
    EXPECT_TRUE(statements.value(5).contains("WHERE o.Bauteil_ID = :ID AND Archiv = 1"));
}

TEST_F(FieldTextHandlers, AddressFromContactListAndProjectCombo) {
    int fills = 0;
    // One call fills both address lists, so looking up a contact and a main address costs a single
    // fill.
    fd.cboAdrAllFill = [&] {
        ++fills;
        fd.AdrMainList.clear();
        fd.AdrMainList.add(1, "Firma A");
        fd.AdrContactList.clear();
        fd.AdrContactList.add(20, "Erika Muster");
    };
    EXPECT_EQ(Show(FieldText::Adr_ID, 20), "Erika Muster");
    EXPECT_EQ(Show(FieldText::Adr_ID, 1), "Firma A");
    EXPECT_EQ(Show(FieldText::Adr_ID, -3), QString());
    EXPECT_EQ(fills, 1);

    fd.cboBestellProjektText = [](qint64 id) -> std::optional<QString> {
        if (id == 4) return QStringLiteral("Netzteil");
        return std::nullopt;
    };
    EXPECT_EQ(Show(FieldText::BestellProjekt_ID, 4), "Netzteil");
    EXPECT_EQ(Show(FieldText::BestellProjekt_ID, 5), QString());
}

TEST(FieldTextBound, FlagsDatesMemosAndPaths) {
    const QLocale oldLocale;
    // The dates below are typed and expected the German way, day first. The default locale holds
    // for the whole process, so the old one is put back at the end.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Pins today to 14 March 2026, so the entry 1.2 without a year becomes 1 February 2026.
    test::FakeClock clock(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    FieldDisplay fd;
    TMemDataset ds;
    ds.AddField("SMD", TFieldKind::Integer);
    ds.AddField("Termin", TFieldKind::DateTime);
    ds.AddField("Beschreibung", TFieldKind::Memo);
    ds.AddField("Handbuch", TFieldKind::String, 200);
    ds.AddField("RoHS", TFieldKind::Integer);
    ds.AddField("Art", TFieldKind::Integer);
    ds.Open();
    fd.BindFieldText(ds, "SMD", FieldText::JaNein);
    fd.BindFieldText(ds, "Termin", FieldText::Datum);
    fd.BindFieldText(ds, "Beschreibung", FieldText::Beschreibung);
    fd.BindFieldText(ds, "Handbuch", FieldText::Handbuch);
    fd.BindFieldText(ds, "RoHS", FieldText::slLanguage);
    fd.BindFieldText(ds, "Art", FieldText::Art);
    EXPECT_FALSE(fd.BindFieldText(ds, "Missing", FieldText::JaNein));
    // The two hooks are inverse: a typed path is stored in its short form and expanded again for
    // display.
    fd.ExpandLinkPath = [](const QString& p, bool) { return QString(p).replace("($H)", "/data/manuals"); };
    fd.ShortenLinkPath = [](const QString& p) { return QString(p).replace("/data/manuals", "($H)"); };
    ds.FieldByName("RoHS")->SetTag(63);

    EXPECT_EQ(ds.FieldByName("SMD")->DisplayText(), QString());  // no records yet
    EXPECT_EQ(ds.FieldByName("Art")->DisplayText(), QString());

    // typing a date into an empty dataset appends the record first
    ds.FieldByName("Termin")->SetText("1-2-2024");
    EXPECT_EQ(ds.State(), TDataSetState::Insert);
    EXPECT_EQ(ds.FieldByName("Termin")->AsDate(), QDate(2024, 2, 1));
    // Unreadable text leaves the stored date alone, whereas the blank entry further down sets the
    // field to NULL.
    ds.FieldByName("Termin")->SetText("abc");
    EXPECT_EQ(ds.FieldByName("Termin")->AsDate(), QDate(2024, 2, 1));
    EXPECT_EQ(ds.FieldByName("Termin")->DisplayText(), "01.02.2024");
    ds.FieldByName("Termin")->SetText("1.2");
    EXPECT_EQ(ds.FieldByName("Termin")->AsDate(), QDate(2026, 2, 1));
    ds.FieldByName("Termin")->SetText("  ");
    EXPECT_TRUE(ds.FieldByName("Termin")->IsNull());

    ds.FieldByName("SMD")->SetText("ja");
    EXPECT_EQ(ds.FieldByName("SMD")->AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName("SMD")->DisplayText(), "Ja");
    ds.FieldByName("SMD")->SetText("Nein");
    EXPECT_EQ(ds.FieldByName("SMD")->DisplayText(), "Nein");

    ds.FieldByName("Beschreibung")->SetAsString("Zeile 1\nZeile 2");
    EXPECT_EQ(ds.FieldByName("Beschreibung")->DisplayText(), QString::fromUtf8("Zeile 1¶Zeile 2"));
    EXPECT_EQ(ds.FieldByName("Beschreibung")->Text(), "Zeile 1\nZeile 2");

    ds.FieldByName("Handbuch")->SetText("/data/manuals/ds.pdf");
    EXPECT_EQ(ds.FieldByName("Handbuch")->AsString(), "($H)/ds.pdf");
    EXPECT_EQ(ds.FieldByName("Handbuch")->DisplayText(), "/data/manuals/ds.pdf");
    ds.FieldByName("Handbuch")->SetText("");
    EXPECT_TRUE(ds.FieldByName("Handbuch")->IsNull());

    // This column's codes count from 1 and those of Art from 0, so 4 is the fourth option and 1
    // the second kind.
    ds.FieldByName("RoHS")->SetAsInteger(4);
    EXPECT_EQ(ds.FieldByName("RoHS")->DisplayText(), "nicht relevant");
    ds.FieldByName("Art")->SetAsInteger(1);
    EXPECT_EQ(ds.FieldByName("Art")->DisplayText(), "Arbeitszeit");
    ds.Post();
    QLocale::setDefault(oldLocale);
}

// Status and kind of a history row: the hint (the kind 4: the caption) of the button of its
// list, the default words while the window has none, the number of a code without button.
TEST(FieldTextBound, HistoryStatusKindAndProject) {
    FieldDisplay fd;
    TMemDataset ds;
    ds.AddField("Projekt_ID", TFieldKind::Integer);
    ds.AddField("Status", TFieldKind::Integer);
    ds.AddField("FStatus", TFieldKind::Integer);
    ds.Open();
    fd.BindFieldText(ds, "Projekt_ID", FieldText::HistProjekt_ID);
    fd.BindFieldText(ds, "Status", FieldText::HistStatus);
    fd.BindFieldText(ds, "FStatus", FieldText::HistFStatus);
    EXPECT_EQ(ds.FieldByName("FStatus")->DisplayText(), QString());  // an empty list

    // HistButtons is not set yet, so these are the default words. Status 7 and kind 2 have none
    // and show the number itself.
    struct Case {
        QVariant projekt, status, kind;
        const char *statusText, *kindText;
    } cases[] = {
        {3, 0, 0, "Historie", "n.v."},
        {3, 5, 1, "später", "Bug"},
        {3, 4, 3, "nicht bearbeiten", "Feature"},
        {3, 6, 4, "testen", "OPL"},
        {3, QVariant(), QVariant(), "", "n.v."},  // NULL: no status, the kind reads 0
        {3, 7, 2, "7", "2"},
    };
    ds.Append();
    for (const Case& c : cases) {
        ds.FieldByName("Projekt_ID")->SetAsVariant(c.projekt);
        ds.FieldByName("Status")->SetAsVariant(c.status);
        ds.FieldByName("FStatus")->SetAsVariant(c.kind);
        EXPECT_EQ(ds.FieldByName("Status")->DisplayText(), QString::fromUtf8(c.statusText)) << c.statusText;
        EXPECT_EQ(ds.FieldByName("FStatus")->DisplayText(), QString::fromUtf8(c.kindText)) << c.kindText;
    }

    // the buttons of the window give the texts: the extras list's, for a row without project
    // the single devices'
    QStringList asked;
    // Stands in for the window's buttons and notes each question. The spHist3 names belong to rows
    // without a project; mid(7) cuts that prefix, so spHist3Aktiv gives "single Aktiv".
    fd.HistButtons = [&asked](const QString& name, bool caption) -> std::optional<QString> {
        asked << name + (caption ? "/caption" : "/hint");
        if (name.startsWith("spHist3")) return "single " + name.mid(7);
        if (name == "spHistOffen") return QStringLiteral("open");
        // The caption differs from the hint here, so OPL! proves that kind 4 asks for the caption.
        if (name == "spHistBugO") return caption ? QStringLiteral("OPL!") : QStringLiteral("Offene Posten Liste");
        return std::nullopt;
    };
    ds.FieldByName("Status")->SetAsInteger(1);
    ds.FieldByName("FStatus")->SetAsInteger(4);
    EXPECT_EQ(ds.FieldByName("Status")->DisplayText(), "open");
    EXPECT_EQ(ds.FieldByName("FStatus")->DisplayText(), "OPL!");
    ds.FieldByName("Status")->SetAsInteger(2);  // no such button: the default word
    EXPECT_EQ(ds.FieldByName("Status")->DisplayText(), "aktiv");
    ds.FieldByName("Projekt_ID")->Clear();
    EXPECT_EQ(ds.FieldByName("Status")->DisplayText(), "single Aktiv");
    EXPECT_EQ(ds.FieldByName("FStatus")->DisplayText(), "single BugO");
    // One question per displayed text, in order; the missing spHistAktiv is not followed by a
    // second try under another name.
    EXPECT_EQ(asked, (QStringList{"spHistOffen/hint", "spHistBugO/caption", "spHistAktiv/hint", "spHist3Aktiv/hint",
                                  "spHist3BugO/caption"}));

    // the project: the item of the history page's project combo, empty without one
    EXPECT_EQ(ds.FieldByName("Projekt_ID")->DisplayText(), QString());
    fd.cboProjektText = [](qint64 id) -> std::optional<QString> {
        if (id == 3) return QStringLiteral("Netzteil");
        return std::nullopt;
    };
    for (const auto& [id, text] : {std::pair{3, "Netzteil"}, {4, ""}, {0, ""}, {-3, ""}}) {
        ds.FieldByName("Projekt_ID")->SetAsInteger(id);
        EXPECT_EQ(ds.FieldByName("Projekt_ID")->DisplayText(), QString::fromUtf8(text)) << id;
    }
    ds.Cancel();
}

TEST(FieldTextBound, CellHandlersTraceOnlyAtLevelOne) {
    FieldDisplay fd;
    TMemDataset ds;
    ds.AddField("SMD", TFieldKind::Integer);
    ds.Open();
    ds.Append();
    fd.BindFieldText(ds.FieldByName("SMD"), FieldText::JaNein);
    // LogLevel outlives this test, so it is put back after the loop.
    const int old = LogLevel;
    // the handlers leave the trace as they found it at every level
    for (int level : {0, 1, 2}) {
        LogLevel = level;
        const int depth = TraceDepth();
        // SMD was never set in the appended record, and a NULL flag reads as Nein.
        EXPECT_EQ(ds.FieldByName("SMD")->DisplayText(), "Nein");
        EXPECT_EQ(TraceDepth(), depth);
    }
    LogLevel = old;
    ds.Cancel();
}

}  // namespace
