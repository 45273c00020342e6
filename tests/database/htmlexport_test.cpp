// HTML page of a dataset, compared with small golden pages.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/htmlexport.h"
#include "foundation/uErrMessages.h"
#include "testutil.h"

using namespace vorak;

namespace {

struct Col {
    const char* name;
    TFieldKind kind;
};

// Builds an open in-memory dataset that stands on its first row. Values are matched to columns by
// position, so each row needs at least as many values as there are columns. The size 200 is passed
// for every field kind alike.
std::unique_ptr<TMemDataset> memTable(const char* name, std::initializer_list<Col> cols,
                                      std::initializer_list<QVariantList> rows) {
    auto m = std::make_unique<TMemDataset>();
    m->SetName(QString::fromLatin1(name));
    for (const auto& c : cols) m->AddField(QString::fromLatin1(c.name), c.kind, 200);
    m->Open();
    for (const auto& r : rows) {
        m->Append();
        int i = 0;
        for (const auto& c : cols) m->FieldByName(QString::fromLatin1(c.name))->SetAsVariant(r.at(i++));
        m->Post();
    }
    m->First();
    return m;
}

// The pages are written next to the test program and stay there after the run, so a page that
// differs from its golden one can be looked at.
QString outDir() {
    const QString d = QCoreApplication::applicationDirPath() + "/htmlexport";
    QDir().mkpath(d);
    return d;
}

// The source tree: VORAK_SOURCE_DIR, else the tree this file was compiled from.
QString sourceDir() {
    const QString env = qEnvironmentVariable("VORAK_SOURCE_DIR");
    if (!env.isEmpty()) return env;
    // Cuts the compiler's path for this source at the last "/tests/database/", so
    // "/x/tests/database/htmlexport_test.cpp" gives "/x". Without that part lastIndexOf returns -1
    // and left(-1) hands back the whole path; set the variable in such a build.
    const QString self = QString::fromUtf8(__FILE__);
    return self.left(self.lastIndexOf("/tests/database/"));
}

// The golden pages lie in the data directory of the foundation tests, not beside this test.
QString htmlGoldenPath(const QString& name) { return sourceDir() + "/tests/foundation/data/" + name + ".golden.htm"; }

// Exports into the output directory and compares byte for byte with the golden page.
void expectGolden(TDataSet& ds, const QString& title, const QString& name, const QString& templateDir = {}) {
    const QString file = outDir() + "/" + name + ".htm";
    // Keeps a page of an earlier run from being compared when the export writes nothing.
    QFile::remove(file);
    ExportDataSetToHTML(ds, title, file, templateDir);
    const QByteArray got = test::readFileBytes(file);
    // With the variable set, even to an empty value, the fresh page replaces the golden one before
    // the comparison. Such a run passes for any page that is not empty, so the changed golden
    // files have to be read by hand.
    if (qEnvironmentVariableIsSet("VORAK_UPDATE_GOLDEN")) test::writeFileBytes(htmlGoldenPath(name), got);
    const QByteArray want = test::readFileBytes(htmlGoldenPath(name));
    // An empty golden page counts as missing. ASSERT leaves only this helper, so the caller goes
    // on with its own checks.
    ASSERT_FALSE(want.isEmpty()) << "missing golden page " << htmlGoldenPath(name).toStdString();
    EXPECT_EQ(got.toStdString(), want.toStdString()) << name.toStdString();
}

// Pins the decimal separator to a point, so that the pages do not depend on the locale of the
// machine.
struct HtmlExport : ::testing::Test {
    test::ScopedDecimalSeparator point{QChar('.')};
};

}  // namespace

TEST_F(HtmlExport, ThreeRowsWithCountAndSum) {
    // The footer has to show 3 rows and the sum 10 + 25 + 7 = 42. The row with the empty name
    // counts in both.
    auto m = memTable("qListe", {{"ID", TFieldKind::Integer}, {"Bezeichnung", TFieldKind::String},
                                 {"Menge", TFieldKind::Integer}},
                      {{1, "Widerstand 4k7", 10}, {2, QString::fromUtf8("Kondensator 100nF ±10%"), 25}, {3, "", 7}});
    expectGolden(*m, "Teileliste", "export_3rows");
    const QByteArray page = test::readFileBytes(outDir() + "/export_3rows.htm");
    // The page starts with the UTF-8 byte order mark and uses bare line feeds, which makes a
    // comparison byte for byte possible on different platforms.
    EXPECT_TRUE(page.startsWith("\xEF\xBB\xBF<html><head>"));
    EXPECT_FALSE(page.contains('\r'));
    EXPECT_TRUE(page.contains("<td align=\"right\" ><font size=2>3</font></td>\n"
                              "<td align=\"left\" colspan=\"1\">Summe:</td>\n"
                              "<td align=\"right\" ><font size=2>42</font></td>\n"));
}

TEST_F(HtmlExport, DruckZeroRowIsSkippedNullRowKept) {
    // Only an explicit 0 in Druck drops a row. NULL means nothing was decided, and the row is
    // printed.
    auto m = memTable("qListe", {{"Bezeichnung", TFieldKind::String}, {"Druck", TFieldKind::Integer}},
                      {{"nicht drucken", 0}, {"drucken", QVariant()}, {"auch drucken", 1}});
    expectGolden(*m, "Druck", "export_druck");
    const QByteArray page = test::readFileBytes(outDir() + "/export_druck.htm");
    EXPECT_FALSE(page.contains("nicht drucken"));
    // The angle brackets matter: "auch drucken" contains the word as well and would satisfy a
    // plain search.
    EXPECT_TRUE(page.contains(">drucken<"));
}

TEST_F(HtmlExport, EmptyOrClosedDatasetWritesNoFile) {
    auto m = memTable("qListe", {{"ID", TFieldKind::Integer}}, {});
    const QString file = outDir() + "/export_empty.htm";
    QFile::remove(file);
    ExportDataSetToHTML(*m, "leer", file, {});
    EXPECT_FALSE(QFile::exists(file));
    // This table has a row, so it is the closed state alone that has to stop the export.
    auto closed = memTable("qListe", {{"ID", TFieldKind::Integer}}, {{1}});
    closed->Close();
    ExportDataSetToHTML(*closed, "zu", file, {});
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(HtmlExport, TitleIsEncodedAndHeaderAlignmentFollowsFields) {
    auto m = memTable("qListe", {{"Bezeichnung", TFieldKind::String}, {"Wert", TFieldKind::String},
                                 {"Bild", TFieldKind::Blob}, {"Foto_ID", TFieldKind::Integer}},
                      {{"a  b", "x", QVariant(), 0}});
    // The string column Wert is centred explicitly, and the other columns keep what their field
    // kind gives them. The header has to follow the fields in both cases.
    m->FieldByName("Wert")->SetAlignment(TFieldAlignment::Center);
    m->FieldByName("Bezeichnung")->SetDisplayLabel(QString::fromUtf8("Bezeichnung <kurz> & Maß"));
    expectGolden(*m, "Liste <alle> & mehr", "export_title");
}

TEST_F(HtmlExport, StyleSheetFromTemplateDirectory) {
    test::TempDir tpl;
    test::writeFileBytes(tpl.file("Style.css"), "\xEF\xBB\xBF<style>\ntd { color: navy; }\n</style>\n");
    auto m = memTable("qListe", {{"Bezeichnung", TFieldKind::String}}, {{"x"}});
    // The template directory is passed with a trailing slash.
    expectGolden(*m, "Stil", "export_style", tpl.path() + "/");
    // an empty style sheet falls back to the built-in style
    test::writeFileBytes(tpl.file("Style.css"), "\xEF\xBB\xBF");
    // The file still holds a byte order mark. It has to count as empty all the same, otherwise the
    // page would have no style.
    const QString file = outDir() + "/export_style_empty.htm";
    ExportDataSetToHTML(*m, "Stil", file, tpl.path() + "/");
    EXPECT_TRUE(test::readFileBytes(file).contains("<style> {\n  @media screen {\n"));
}

TEST_F(HtmlExport, StockListGetsTotalPriceColumnUnderCommaAndPoint) {
    for (QChar sep : {QChar('.'), QChar(',')}) {
        // Overrides the fixture's point for one pass of the loop. There is one golden page for
        // each separator.
        test::ScopedDecimalSeparator s(sep);
        // With amounts and prices given, R1 comes to 3 × 1.5 = 4.5 and R3 to 4 × 0.125 = 0.5. R2
        // has no price, which covers a NULL factor.
        auto m = memTable("qBLager", {{"Bezeichnung", TFieldKind::String}, {"Menge", TFieldKind::Integer},
                                      {"EPreis", TFieldKind::Float}},
                          {{"R1", 3, 1.5}, {"R2", 2, QVariant()}, {"R3", 4, 0.125}});
        expectGolden(*m, "Lager", sep == ',' ? "export_blager_comma" : "export_blager_point");
    }
}

TEST_F(HtmlExport, LinksAreSafeAndSecretsHidden) {
    // The rows cover one kind of link target each: a script address, markup, a web address and a
    // file path. Two rows also fill the Passwort column, and neither value may appear in the page.
    auto m = memTable("qAdr", {{"Name", TFieldKind::String}, {"Handbuch", TFieldKind::String},
                               {"email", TFieldKind::String}, {"telefon", TFieldKind::String},
                               {"Passwort", TFieldKind::String}},
                      {{"js", "javascript:alert(1)", "a@b.de", "0049 (89) 123", "geheim"},
                       {"tag", "<b>x</b>", "x\"y@z.de\n<c@d.de>", "+49 89\n089+1", ""},
                       {"web", "https://a.b/?x=1&y=2", "", "", "s3cret"},
                       {"file", "/srv/doc/x.pdf", "", "", ""}});
    expectGolden(*m, "Adressen", "export_links");
    const QByteArray page = test::readFileBytes(outDir() + "/export_links.htm");
    EXPECT_FALSE(page.contains("href=\"javascript"));
    EXPECT_FALSE(page.contains("<b>x</b>"));
    EXPECT_FALSE(page.contains("geheim"));
    EXPECT_FALSE(page.contains("s3cret"));
    EXPECT_TRUE(page.contains("<a href=\"https://a.b/?x=1&amp;y=2\" target=\"_blank\">"));
    EXPECT_TRUE(page.contains("<a href=\"file:///srv/doc/x.pdf\" target=\"_blank\">/srv/doc/x.pdf</a>"));
    // For the link the blanks and brackets go and the leading 00 becomes "+", so "0049 (89) 123"
    // turns into +4989123. The visible text stays as entered.
    EXPECT_TRUE(page.contains("<a class=\"o\" href=\"tel:+4989123\" >0049 (89) 123</a>"));
    EXPECT_TRUE(page.contains(">089+1<"));  // a "+" inside the number: plain text
}

TEST_F(HtmlExport, CurrentRowIsKeptAndControlsFollowAgain) {
    auto m = memTable("qListe", {{"ID", TFieldKind::Integer}}, {{1}, {2}, {3}});
    // Starts in the middle, so a cursor left on the first or last row by the export would be
    // noticed.
    m->SetRecNo(2);
    ExportDataSetToHTML(*m, "x", outDir() + "/export_row.htm", {});
    EXPECT_EQ(m->RecNo(), 2);
    EXPECT_FALSE(m->ControlsDisabled());
}

namespace {
// A small SQLite database with pictures in foto and a part type with its own picture.
struct PictureDb {
    // Declared in this order so that the query is destroyed first, then the connection, and the
    // directory with the file last.
    test::TempDir dir;
    TZConnection conn{"htmlexport"};
    TZQuery q;
    explicit PictureDb(bool withFotoTable = true) {
        conn.SetProtocol("sqlite-3");
        conn.SetDatabase(dir.file("p.sq3"));
        conn.Connect();
        if (withFotoTable) {
            conn.ExecSQL("CREATE TABLE foto (ID INTEGER PRIMARY KEY, Bild BLOB, BildTyp VARCHAR(10))");
            // The picture types are stored in mixed case, "PNG" and "Jpeg", while the page is
            // expected to name image/png and image/jpeg.
            conn.ExecSQL("INSERT INTO foto (ID, Bild, BildTyp) VALUES (5, :B, 'PNG')", {{"B", QByteArray("\x89PNG-five", 9)}});
            conn.ExecSQL("INSERT INTO foto (ID, Bild, BildTyp) VALUES (7, :B, 'Jpeg')", {{"B", QByteArray("JPEG-seven")}});
        }
        conn.ExecSQL("CREATE TABLE tree_typ (ID INTEGER PRIMARY KEY, Foto_ID INTEGER)");
        conn.ExecSQL("INSERT INTO tree_typ (ID, Foto_ID) VALUES (3, 7)");
        conn.ExecSQL("CREATE TABLE bauteil (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(40), Foto_ID INTEGER, "
                     "tree_typ_ID INTEGER)");
        // Part 1 has neither picture nor type. Part 2 has picture 5 and also type 3, so its own
        // picture has to win. Part 3 has only the type, whose picture is 7. A Foto_ID of 0 means
        // no picture.
        conn.ExecSQL("INSERT INTO bauteil VALUES (1, 'ohne Bild', 0, 0)");
        conn.ExecSQL("INSERT INTO bauteil VALUES (2, 'eigenes Bild', 5, 3)");
        conn.ExecSQL("INSERT INTO bauteil VALUES (3, 'Bild vom Typ', 0, 3)");
        q.SetName("qBauteil");
        q.SetConnection(&conn);
        q.SQL().SetText("SELECT ID, Bezeichnung, Foto_ID, tree_typ_ID FROM bauteil ORDER BY ID");
        q.Open();
    }
};
}  // namespace

TEST_F(HtmlExport, PicturesThroughFotoIdAndPartTypeFallback) {
    PictureDb db;
    QStringList logged;
    // Level 1 lets the SQL statements reach the hook. Hook and level are put back before the
    // checks: the level is global, and the hook refers to a local list.
    const int oldLevel = LogLevel;
    LogLevel = 1;
    SetLogHook([&](const QString& msg, int, TColor) { logged << msg; });
    expectGolden(db.q, "Bauteile", "export_pictures");
    SetLogHook({});
    LogLevel = oldLevel;
    const QByteArray page = test::readFileBytes(outDir() + "/export_pictures.htm");
    EXPECT_TRUE(page.contains("<img src=\"data:image/png;base64,\n" + QByteArray("\x89PNG-five", 9).toBase64() + "\n"));
    EXPECT_TRUE(page.contains("<img src=\"data:image/jpeg;base64,\n" + QByteArray("JPEG-seven").toBase64() + "\n"));
    // Pictures 5 and 7 are read once each. The type is read only for part 3, because part 1 has
    // none and part 2 already has a picture.
    EXPECT_EQ(logged.filter("SELECT * FROM foto WHERE ID=").size(), 2);
    EXPECT_EQ(logged.filter("SELECT * FROM tree_typ WHERE ID=").size(), 1);
}

TEST_F(HtmlExport, RowsOfOneTypeReadTheTypeAndItsPictureOnce) {
    PictureDb db;
    // One NULL and one 0 in Foto_ID: both have to fall back to the picture of the type.
    db.conn.ExecSQL("INSERT INTO bauteil VALUES (4, 'auch vom Typ', NULL, 3)");
    db.conn.ExecSQL("INSERT INTO bauteil VALUES (5, 'noch einer', 0, 3)");
    // The query was opened before these rows were inserted and has to be reopened to see them.
    db.q.Close();
    db.q.Open();
    QStringList logged;
    const int oldLevel = LogLevel;
    LogLevel = 1;
    SetLogHook([&](const QString& msg, int, TColor) { logged << msg; });
    const QString file = outDir() + "/export_type_pictures.htm";
    ExportDataSetToHTML(db.q, "Bauteile", file, {});
    SetLogHook({});
    LogLevel = oldLevel;
    const QByteArray typePicture = "<img src=\"data:image/jpeg;base64,\n" + QByteArray("JPEG-seven").toBase64() + "\n";
    EXPECT_EQ(test::readFileBytes(file).count(typePicture), 3) << "rows 3, 4 and 5 show the type's picture";
    EXPECT_EQ(logged.filter("SELECT * FROM tree_typ WHERE ID=").size(), 1);
    EXPECT_EQ(logged.filter("SELECT * FROM foto WHERE ID=").size(), 2) << "own picture of row 2 and the type's";
}

TEST_F(HtmlExport, FailingPictureReadWritesNoFile) {
    // Row 1 needs no picture and passes; row 2 is the first to read from the missing table.
    PictureDb db(false);  // no foto table: the second row's picture read fails
    // Starts on row 3, so that ending on row 2 shows the cursor was left at the failing row and
    // not put back.
    db.q.SetRecNo(3);
    const QString file = outDir() + "/export_failing.htm";
    // The old content must survive, so the export may not open or empty the file before the whole
    // page has been built.
    test::writeFileBytes(file, "old page");
    EXPECT_THROW(ExportDataSetToHTML(db.q, "x", file, {}), Exception);
    EXPECT_EQ(test::readFileBytes(file), QByteArray("old page"));
    EXPECT_EQ(db.q.RecNo(), 2);  // stays on the failing row
    EXPECT_FALSE(db.q.ControlsDisabled());
}
