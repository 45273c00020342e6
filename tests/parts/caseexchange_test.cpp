// The package exchange with a second SQLite file: the file's creation and check, the refusal
// of the main database under another name, the exchange list's filter on a real file, and
// the copy of a package with its pictures in both directions on every server engine.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "../database/schema_testdb.h"
#include "database/connection.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "parts/caseexchange.h"
#include "tablerows.h"
#include "testutil.h"

using namespace vorak;
using vorak::test::tableRows;

namespace {

// Keeps what stands before the first | of each row. It is meant for single-column queries whose
// values contain no | themselves.
QStringList Column(TZConnection& c, const QString& sql) {
    QStringList out;
    for (const QString& row : tableRows(c, sql)) out << row.section(QLatin1Char('|'), 0, 0);
    return out;
}

TEST(CaseExchange, NewFileGetsTheSchemaAndReopeningChangesNothing) {
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("x.sq3"));
    TZConnection exp(QStringLiteral("exp"));
    // Both globals describe the main database. They are noted here because opening the exchange
    // file runs schema code that could change them.
    const TZConnection* schemaBefore = SchemaConnection;
    const QString quoteBefore = QuoteOpen;
    // The file does not exist yet; opening it creates it together with its tables.
    OpenCaseExchangeFile(exp, file);
    ASSERT_TRUE(exp.Connected());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(SchemaConnection, schemaBefore);  // the main database's schema state is kept
    EXPECT_EQ(QuoteOpen, quoteBefore);
    // COUNT gives exactly one row even for an empty table, so the check is about the table being
    // there, not about its contents.
    for (const char* t : {"gehause", "foto", "bauteil", "param"})
        EXPECT_TRUE(tableRows(exp, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)).size() == 1) << t;
    // The param row with ParNr 1 holds the schema version. A new file must already carry the
    // current one, or the next open would have something to upgrade.
    const QStringList version = tableRows(exp, QStringLiteral("SELECT ValText FROM param WHERE ParNr=1"));
    ASSERT_EQ(version, QStringList{CurrentSchemaVersion()});

    // a second open finds the file current: no statement but reads and the check's own
    exp.Disconnect();
    QStringList written;
    // Notes the statements that would build or fill the schema. The first word is compared after
    // trimming and in upper case, so indentation and spelling do not matter.
    const int listener = exp.AddStatementListener([&](const QString& sql, StatementKind) {
        const QString head = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
        if (head == QLatin1String("CREATE") || head == QLatin1String("ALTER") || head == QLatin1String("INSERT") ||
            head == QLatin1String("DROP"))
            written << sql;
    });
    OpenCaseExchangeFile(exp, file);
    // The listener writes into a local list, so it is taken off as soon as the open is done.
    exp.RemoveStatementListener(listener);
    EXPECT_TRUE(written.isEmpty()) << written.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tableRows(exp, QStringLiteral("SELECT ValText FROM param WHERE ParNr=1")), version);
}

// The check has to compare the file a path leads to, not its spelling: a detour through sub/.., a
// link to the file and a link to a folder above it all reach the main database. Opening it as the
// exchange file would make source and target the same.
TEST(CaseExchange, TheMainFileIsRefusedUnderAnyName) {
    test::TempDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("sub"));
    // An empty file is enough, because the check only receives paths. The block below closes it
    // before the links are made.
    const QString main = dir.file(QStringLiteral("main.sq3"));
    {
        QFile f(main);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(main, dir.file(QStringLiteral("link.sq3"))));
    // sub/back leads to the folder above, so sub/back/main.sq3 is the main file reached through a
    // linked folder.
    ASSERT_TRUE(QFile::link(dir.path(), dir.file(QStringLiteral("sub/back"))));
    // chosen is compared with the main file only when mainType is SQLite, so the PostgreSQL case
    // accepts even the same path.
    struct Case {
        int mainType;
        QString chosen;
        bool accepted;
    } const cases[] = {
        {dbtSQLite, main, false},
        {dbtSQLite, dir.file(QStringLiteral("sub/../main.sq3")), false},
        {dbtSQLite, dir.file(QStringLiteral("link.sq3")), false},
        {dbtSQLite, dir.file(QStringLiteral("sub/back/main.sq3")), false},
        {dbtSQLite, dir.file(QStringLiteral("other.sq3")), true},     // need not exist
        {dbtSQLite, dir.file(QStringLiteral("sub/main.sq3")), true},  // same name, another folder
        {dbtPostgreSQL, main, true},                                   // a server database has no file
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaseExchangeFileAccepted(c.mainType, main, c.chosen), c.accepted) << c.chosen.toStdString();
    EXPECT_EQ(CaseExchangeMainRefusedText(), QStringLiteral("Die Hauptdatenbank kann nicht als Austauschdatei geöffnet werden."));
}

// Runs the generated statement on a real file, so the matching is that of SQLite's LIKE and not
// just a comparison of text.
TEST(CaseExchange, QuickFilterOverTheFiveColumnsAndTheSmdBox) {
    test::TempDir dir;
    TZConnection exp(QStringLiteral("exp"));
    OpenCaseExchangeFile(exp, dir.file(QStringLiteral("x.sq3")));
    // The extra texts are spread over different columns, so a hit can be traced to its column:
    // DIP-8 is found by SO only through Normbez, and QFN-16 only through Herstellerbez.
    for (const char* sql : {
             "INSERT INTO gehause (ID, Bezeichnung, SMD) VALUES (1, 'SOIC-8', 1)",
             "INSERT INTO gehause (ID, Bezeichnung, SMD, Normbez) VALUES (2, 'DIP-8', 0, 'SO-Norm')",
             "INSERT INTO gehause (ID, Bezeichnung, SMD, Library) VALUES (3, 'TO-220', 0, 'Package_TO')",
             "INSERT INTO gehause (ID, Bezeichnung, SMD, Bemerkung) VALUES (4, 'SOT-23', 1, 'klein')",
             "INSERT INTO gehause (ID, Bezeichnung, SMD, Herstellerbez) VALUES (5, 'QFN-16', 1, 'SOL16')",
             "INSERT INTO gehause (ID, Bezeichnung, SMD) VALUES (6, '50%-Teil', 0)",
         })
        exp.ExecSQL(QString::fromUtf8(sql));
    // With down false the text is ignored and the whole list comes back. A plain text matches the
    // beginning of a column, a leading * matches anywhere, and ** matches everything. An unset smd
    // puts no condition on the column, while true and false select one kind.
    struct Case {
        bool down;
        const char* text;
        std::optional<bool> smd;
        QStringList names;
    } const cases[] = {
        {true, "**", std::nullopt, {"50%-Teil", "DIP-8", "QFN-16", "SOIC-8", "SOT-23", "TO-220"}},
        {false, "SO", std::nullopt, {"50%-Teil", "DIP-8", "QFN-16", "SOIC-8", "SOT-23", "TO-220"}},
        {true, "SO", std::nullopt, {"DIP-8", "QFN-16", "SOIC-8", "SOT-23"}},  // begins with, any of the five
        {true, "*8", std::nullopt, {"DIP-8", "SOIC-8"}},                      // contains
        {true, "*TO", std::nullopt, {"TO-220"}},                               // the library too
        {true, "SO", true, {"QFN-16", "SOIC-8", "SOT-23"}},
        {true, "SO", false, {"DIP-8"}},
        {true, "", false, {"50%-Teil", "DIP-8", "TO-220"}},
        {true, "50%", std::nullopt, {"50%-Teil"}},
    };
    for (const Case& c : cases) {
        const SqlText s = CaseExchangeFilterSQL(c.down, QString::fromUtf8(c.text), c.smd);
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&exp));
        q->SQL().SetText(s.text());
        // The search text reaches the query as a parameter and never becomes part of the
        // statement.
        for (const auto& [name, value] : s.params) q->ParamByName(name)->SetValue(value);
        q->Open();
        QStringList names;
        for (q->First(); !q->Eof(); q->Next()) names << q->FieldByName(QStringLiteral("Bezeichnung"))->AsString();
        // Sorted here, so the comparison does not depend on how the database orders digits and
        // letters.
        names.sort();
        EXPECT_EQ(names, c.names) << c.text << " " << s.text().toStdString();
    }
    // the statement as the list shows it in the SQL monitor
    EXPECT_EQ(CaseExchangeFilterSQL(true, QStringLiteral("SO"), true).lines,
              (QStringList{"SELECT * FROM gehause", "WHERE (Bezeichnung LIKE :Like1", " OR Normbez LIKE :Like1",
                           " OR Herstellerbez LIKE :Like1", " OR Library LIKE :Like1", " OR Bemerkung LIKE :Like1 )",
                           "AND (SMD=1)", " ORDER BY Bezeichnung"}));
    // Without a text the LIKE block is left out, and the SMD condition has to open with WHERE
    // instead of AND.
    EXPECT_EQ(CaseExchangeFilterSQL(false, QString(), false).lines,
              (QStringList{"SELECT * FROM gehause", "WHERE (SMD=0)", " ORDER BY Bezeichnung"}));
}

// The main database on each engine and an exchange file beside it, each with its package
// list and a picture query on the main database as the window has it.
class CaseExchangeEngines : public ::testing::TestWithParam<const char*> {
protected:
    // The tests call this through ASSERT_NO_FATAL_FAILURE. A fatal assertion leaves only this
    // function, and the test would otherwise go on with main still null.
    void Open() {
        VORAK_OPEN_ENGINE(db, QString::fromLatin1(GetParam()), dir, "main.sq3");
        // Borrowed from db, which owns the connection and must outlive its users.
        main = db->conn.get();
        // The main database gets only the two tables the copy works on; the exchange file brings
        // its own schema.
        test::createTables(*db, {QStringLiteral("gehause"), QStringLiteral("foto")});
        OpenCaseExchangeFile(exp, dir.file(QStringLiteral("x.sq3")));
        for (auto [q, c] : {std::pair{&qMain, main}, std::pair{&qExp, &exp}}) {
            q->SetConnection(c);
            q->SQL().SetText(QStringLiteral("SELECT * FROM gehause ORDER BY Bezeichnung"));
            q->BeforePost = [](TDataSet& ds) { qryBeforePost(ds); };
        }
        // The condition 0=1 returns no rows, so the picture query starts on the main database
        // without loading pictures. The tests check that it is back on this connection after a
        // copy.
        qFoto.SetConnection(main);
        qFoto.SQL().SetText(QStringLiteral("SELECT * FROM foto WHERE  0=1"));
        qFoto.BeforePost = [](TDataSet& ds) { qryBeforePost(ds); };
    }
    // A package with its pictures (head first) on a connection.
    static void AddPackage(TZConnection& c, int id, const char* name, std::initializer_list<const char*> pictures,
                           const QString& more = {}) {
        // Picture ids follow from the package id: package 1 with three pictures gets 10, 11 and
        // 12, with 10 as the head. Ten pictures fit before the next package's range begins.
        // Without pictures the head is 0 and Foto_ID becomes NULL.
        const int head = pictures.size() ? id * 10 : 0;
        int n = 0;
        for (const char* typ : pictures) {
            const int fid = id * 10 + n;
            // The head has NULL in ID_ID and the others point to it. The image bytes contain the
            // picture's own id, as in img-71, so a copied picture can be recognised by its content
            // even after it gets a new id.
            c.ExecSQL(QStringLiteral("INSERT INTO foto (ID, ID_ID, Tabelle, BildTyp, Bezeichnung, Bild) VALUES (%1, %2, 'gehause', "
                                     "'%3', 'pic %4', :b)")
                          .arg(fid)
                          .arg(n ? QString::number(head) : QStringLiteral("NULL"), QLatin1String(typ))
                          .arg(n),
                      {{QStringLiteral("b"), QByteArray("img-") + QByteArray::number(fid)}});
            ++n;
        }
        // more adds one column in the form Typ='SMD'. The part before the first = goes into the
        // column list, the rest into the values.
        c.ExecSQL(QStringLiteral("INSERT INTO gehause (ID, Bezeichnung, Foto_ID, Pins, SMD%1) VALUES (%2, '%3', %4, 8, 1%5)")
                      .arg(more.isEmpty() ? QString() : QStringLiteral(", ") + more.section(QLatin1Char('='), 0, 0))
                      .arg(id)
                      .arg(QLatin1String(name), head ? QString::number(head) : QStringLiteral("NULL"))
                      .arg(more.isEmpty() ? QString() : QStringLiteral(", ") + more.section(QLatin1Char('='), 1)));
    }
    // Called once the rows are in place: they are inserted by plain statements, which an already
    // open list would not show.
    void OpenLists() {
        qMain.Open();
        qExp.Open();
    }
    // "head-or-child|BildTyp|Bild" of the pictures of a package, head first
    QStringList Pictures(TZConnection& c, const QString& name) {
        // A missing package gives an empty string and a package without a picture gives NULL; both
        // mean that there are no pictures to list.
        const QString foto = tableRows(c, QStringLiteral("SELECT Foto_ID FROM gehause WHERE Bezeichnung='") + name + "'").value(0);
        if (foto == QLatin1String("NULL") || foto.isEmpty()) return {};
        QStringList out;
        for (const QString& r : tableRows(c, QStringLiteral("SELECT ID, ID_ID, Tabelle, BildTyp, Bild FROM foto WHERE ID=") + foto +
                                                 QStringLiteral(" OR ID_ID=") + foto + QStringLiteral(" ORDER BY ID"))) {
            // The fields are ID, ID_ID, Tabelle, BildTyp and Bild. A head must have no parent and
            // a child must point to the head. Anything else is reported as stray, so a wrongly
            // linked picture fails the comparison instead of passing unnoticed.
            const QStringList f = r.split(QLatin1Char('|'));
            out << (f[0] == foto && f[1] == QLatin1String("NULL") ? QStringLiteral("head")
                    : f[1] == foto                                  ? QStringLiteral("child")
                                                                    : QStringLiteral("stray")) +
                       QLatin1Char('|') + f[2] + QLatin1Char('|') + f[3];
        }
        return out;
    }
    // No row gives 0 as well, since the missing value converts to 0.
    int Count(TZConnection& c, const QString& sql) { return tableRows(c, sql).value(0).toInt(); }

    // The order matters on destruction: the queries go first, then the exchange connection, then
    // the main database, and the folder with the files last.
    test::TempDir dir;
    std::unique_ptr<test::ScratchDb> db;
    TZConnection* main = nullptr;
    TZConnection exp{QStringLiteral("exp")};
    TZQuery qMain, qExp, qFoto;
};

// Names are matched without regard to case: soic-8 from the exchange file replaces SOIC-8. The row
// keeps its ID 1 and takes over the new spelling, while its three pictures give way to the two of
// the source.
TEST_P(CaseExchangeEngines, ImportReplacesThePackageOfTheSameNameWithItsPictures) {
    ASSERT_NO_FATAL_FAILURE(Open());
    AddPackage(*main, 1, "SOIC-8", {"JPG", "PNG", "BMP"});
    AddPackage(*main, 2, "DIP-8", {"JPG"});
    AddPackage(exp, 7, "soic-8", {"PNG", "GIF"});
    OpenLists();
    // The copy takes the source's current row, so the package has to be located first.
    ASSERT_TRUE(qExp.Locate(QStringLiteral("Bezeichnung"), QStringLiteral("soic-8")));
    // No picture has the id -1, so a hook that is never called shows up in the comparison below.
    qint64 shown = -1;
    int cleared = 0;
    CaseCopyHooks hooks{[&] { ++cleared; }, [&](qint64 foto) { shown = foto; }};
    // The source list comes first, then the target list. The main connection is passed separately
    // because either list may be the one on the exchange file.
    CopyCasePackage(qExp, qMain, qFoto, *main, hooks);

    EXPECT_EQ(Column(*main, QStringLiteral("SELECT Bezeichnung FROM gehause ORDER BY ID")), (QStringList{"soic-8", "DIP-8"}));
    EXPECT_EQ(Pictures(*main, QStringLiteral("soic-8")), (QStringList{"head|gehause|PNG", "child|gehause|GIF"}));
    EXPECT_EQ(Count(*main, QStringLiteral("SELECT COUNT(*) FROM foto")), 3);  // DIP-8's one and the two new ones
    // DIP-8's picture is a head, so the only row with a parent is the copied child. Its bytes are
    // those of picture 71 in the exchange file.
    EXPECT_EQ(tableRows(*main, QStringLiteral("SELECT Bild FROM foto WHERE ID_ID IS NOT NULL")), QStringList{"img-71"});
    EXPECT_EQ(qMain.State(), TDataSetState::Browse);
    // The clearing hook runs once per copy, not once per picture.
    EXPECT_EQ(cleared, 1);
    // The hook receives the id the head has in the target, not its id 70 in the source, so the
    // expected value is read from the main database.
    EXPECT_EQ(QString::number(shown), tableRows(*main, QStringLiteral("SELECT Foto_ID FROM gehause WHERE ID=1")).value(0));
    // qFoto is back on the main database
    EXPECT_EQ(qFoto.Connection(), main);
    EXPECT_FALSE(qFoto.Active());
}

// The same call works in the other direction with the lists swapped. The hooks can be left out.
TEST_P(CaseExchangeEngines, ExportAppendsANewPackageAndASourceWithoutPicturesClearsTheTargets) {
    ASSERT_NO_FATAL_FAILURE(Open());
    AddPackage(*main, 1, "SOT-23", {});
    AddPackage(*main, 2, "QFN-16", {"PNG"});
    AddPackage(exp, 7, "SOT-23", {"JPG", "JPG"});
    OpenLists();
    // a source without pictures takes the target's away
    ASSERT_TRUE(qMain.Locate(QStringLiteral("Bezeichnung"), QStringLiteral("SOT-23")));
    CopyCasePackage(qMain, qExp, qFoto, *main);
    // A single row shows that the package was overwritten and not added a second time. Its two
    // pictures are gone along with the reference to them.
    EXPECT_EQ(tableRows(exp, QStringLiteral("SELECT Bezeichnung, Foto_ID FROM gehause")), QStringList{"SOT-23|NULL"});
    EXPECT_EQ(Count(exp, QStringLiteral("SELECT COUNT(*) FROM foto")), 0);
    // a package the target does not have is appended with its picture
    ASSERT_TRUE(qMain.Locate(QStringLiteral("Bezeichnung"), QStringLiteral("QFN-16")));
    CopyCasePackage(qMain, qExp, qFoto, *main);
    EXPECT_EQ(Column(exp, QStringLiteral("SELECT Bezeichnung FROM gehause ORDER BY Bezeichnung")), (QStringList{"QFN-16", "SOT-23"}));
    EXPECT_EQ(Pictures(exp, QStringLiteral("QFN-16")), QStringList{"head|gehause|PNG"});
    // The plain fields travel with the package, not only its name and pictures.
    EXPECT_EQ(tableRows(exp, QStringLiteral("SELECT Pins, SMD FROM gehause WHERE Bezeichnung='QFN-16'")), QStringList{"8|1"});
    // the main database is untouched
    EXPECT_EQ(Pictures(*main, QStringLiteral("QFN-16")), QStringList{"head|gehause|PNG"});
}

// Status, LibraryRef, Gewicht, TecData and the four Versatz columns belong to the main database.
// An export leaves them unset in the file, and an import must not overwrite them, whatever the
// file contains. Typ is the counterexample that does travel in both directions.
TEST_P(CaseExchangeEngines, MainOnlyColumnsNeitherTravelNorAreOverwritten) {
    ASSERT_NO_FATAL_FAILURE(Open());
    main->ExecSQL(QStringLiteral("INSERT INTO gehause (ID, Bezeichnung, Status, LibraryRef, Gewicht, TecData, VersatzX, VersatzY, "
                                 "VersatzZ, VersatzRZ, Typ) VALUES (1, 'TO-92', 3, '[\"R\"]', 0.25, '{\"a\":1}', 1, 2, 3, 4, 'THT')"));
    OpenLists();
    // Each list holds at most one package, so the row that is current after opening is already the
    // right one.
    CopyCasePackage(qMain, qExp, qFoto, *main);
    EXPECT_EQ(Column(exp, QStringLiteral("SELECT Typ FROM gehause")), QStringList{"THT"});
    // COALESCE lets Status be either NULL or 0 in the new row; the other columns must be NULL.
    EXPECT_EQ(Count(exp, QStringLiteral("SELECT COUNT(*) FROM gehause WHERE COALESCE(Status, 0)<>0 OR LibraryRef IS NOT NULL OR "
                                        "Gewicht IS NOT NULL OR TecData IS NOT NULL OR VersatzX IS NOT NULL OR VersatzY IS NOT "
                                        "NULL OR VersatzZ IS NOT NULL OR VersatzRZ IS NOT NULL")),
              0);
    // Changes a travelling column together with some that must stay behind, so the import has
    // something wrong to bring along if it copies too much.
    exp.ExecSQL(QStringLiteral("UPDATE gehause SET Typ='TH', Status=5, Gewicht=9, VersatzX=9, LibraryRef=NULL"));
    // The update went past the open list, which has to be reopened to read the new values.
    qExp.Close();
    qExp.Open();
    CopyCasePackage(qExp, qMain, qFoto, *main);
    const QStringList row = tableRows(*main, QStringLiteral("SELECT Typ, Status, Gewicht, VersatzX, VersatzRZ FROM gehause"));
    ASSERT_EQ(row.size(), 1);
    const QStringList f = row[0].split(QLatin1Char('|'));
    EXPECT_EQ(f[0], "TH");
    EXPECT_EQ(f[1], "3");
    // Compared as numbers, so the digits an engine prints after the decimal point do not matter.
    EXPECT_DOUBLE_EQ(f[2].toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(f[3].toDouble(), 1);
    EXPECT_DOUBLE_EQ(f[4].toDouble(), 4);
    // LibraryRef is NULL in the exchange file, and it must not clear the value in the main
    // database.
    EXPECT_EQ(Count(*main, QStringLiteral("SELECT COUNT(*) FROM gehause WHERE LibraryRef IS NOT NULL AND TecData IS NOT NULL")), 1);
}

// The copy has to be all or nothing: if one picture is refused, the package row, the old pictures,
// the list and the connection must be as they were before.
TEST_P(CaseExchangeEngines, AFailingPictureLeavesTheTargetAsItWas) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const QString kind = QString::fromLatin1(GetParam());
    // Each engine has its own way to refuse a row: RAISE in SQLite, a trigger function with an
    // exception in PostgreSQL, and SIGNAL in MariaDB, which takes the last branch.
    if (kind == QLatin1String("sqlite")) {
        main->ExecSQL(QStringLiteral("CREATE TRIGGER foto_refuse BEFORE INSERT ON foto WHEN NEW.BildTyp='BAD' "
                                     "BEGIN SELECT RAISE(ABORT, 'picture refused'); END"));
    } else if (kind == QLatin1String("postgresql")) {
        main->ExecSQL(QStringLiteral("CREATE FUNCTION foto_refuse() RETURNS trigger AS $$ BEGIN IF NEW.BildTyp = 'BAD' THEN "
                                     "RAISE EXCEPTION 'picture refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        main->ExecSQL(QStringLiteral("CREATE TRIGGER foto_refuse BEFORE INSERT ON foto FOR EACH ROW EXECUTE FUNCTION foto_refuse()"));
    } else {
        main->ExecSQL(QStringLiteral("CREATE TRIGGER foto_refuse BEFORE INSERT ON foto FOR EACH ROW BEGIN IF NEW.BildTyp = 'BAD' THEN "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'picture refused'; END IF; END"));
    }
    AddPackage(*main, 1, "SOIC-8", {"JPG", "PNG", "JPG"}, QStringLiteral("Typ='SMD'"));
    // The exchange file has no such trigger, so it can hold the BAD picture. The head is a PNG
    // that the main database accepts, so the refusal comes from the second picture and not from
    // the first.
    AddPackage(exp, 7, "SOIC-8", {"PNG", "BAD"}, QStringLiteral("Typ='neu'"));
    OpenLists();
    const QStringList before = tableRows(*main, QStringLiteral("SELECT ID, Bezeichnung, Typ, Foto_ID FROM gehause"));
    const QStringList picturesBefore = Pictures(*main, QStringLiteral("SOIC-8"));
    // Any exception will do; what counts is the state it leaves behind.
    EXPECT_ANY_THROW(CopyCasePackage(qExp, qMain, qFoto, *main));
    EXPECT_EQ(tableRows(*main, QStringLiteral("SELECT ID, Bezeichnung, Typ, Foto_ID FROM gehause")), before);
    EXPECT_EQ(Pictures(*main, QStringLiteral("SOIC-8")), picturesBefore);
    EXPECT_EQ(Count(*main, QStringLiteral("SELECT COUNT(*) FROM foto")), 3);
    EXPECT_EQ(qMain.State(), TDataSetState::Browse);
    // The open list must also show the old value again and not the neu that was being copied.
    EXPECT_EQ(qMain.FieldByName(QStringLiteral("Typ"))->AsString(), QStringLiteral("SMD"));
    // A transaction left open would hold the half-finished copy and get in the way of the next
    // one.
    EXPECT_FALSE(main->InTransaction());
    // The picture query has to return to the main database on the failing path too, because it is
    // used there after the copy.
    EXPECT_EQ(qFoto.Connection(), main);
}

// Runs each test once per engine. The engine name is both the parameter that Open passes on and
// the suffix of the test name, so it may contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, CaseExchangeEngines, ::testing::Values("sqlite", "postgresql", "mariadb"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
