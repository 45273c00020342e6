// The HTML prints' template engine: single-record templates, list templates with their
// markers, sums, supplier columns and output names, the page-list titles and the popup's
// record kinds. Golden files under tests/exchange/data/ hold templates and expected pages
// (VORAK_UPDATE_GOLDEN rewrites the expected pages).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <map>
#include <memory>

#include "../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "exchange/htmlprint.h"
#include "exchange/htmlprint_data.h"
#include "foundation/KvUtilK.h"
#include "testutil.h"

namespace vorak {
namespace {

// The environment variable wins. Otherwise the root is cut out of the path this file was compiled
// under: /src/tests/exchange/htmlprint_test.cpp gives /src. That needs the sources to be still at
// that place when the test runs.
QString sourceDir() {
    const QString env = qEnvironmentVariable("VORAK_SOURCE_DIR");
    if (!env.isEmpty()) return env;
    const QString self = QString::fromUtf8(__FILE__);
    return self.left(self.lastIndexOf("/tests/exchange/"));
}

QString dataFile(const QString& name) { return sourceDir() + QStringLiteral("/tests/exchange/data/") + name; }

// In update mode the page is written over the golden file before that is read, so the comparison
// then passes for any page that isn't empty. The ASSERT leaves only this helper; the calling test
// goes on.
void expectGolden(const QString& file, const QString& golden) {
    const QByteArray got = test::readFileBytes(file);
    if (qEnvironmentVariableIsSet("VORAK_UPDATE_GOLDEN")) test::writeFileBytes(dataFile(golden), got);
    const QByteArray want = test::readFileBytes(dataFile(golden));
    ASSERT_FALSE(want.isEmpty()) << "missing " << golden.toStdString();
    EXPECT_EQ(got.toStdString(), want.toStdString()) << golden.toStdString();
}

// Sets the display text and the full text to the same value and marks the field as a date only
// when a date is given. Tests that need the two texts to differ, or a date field without a date,
// build the PrintField themselves.
PrintField field(const char* name, const QString& value, std::optional<QDate> date = std::nullopt) {
    return PrintField{QLatin1String(name), value, value, date, bool(date)};
}

// A fixed time keeps $NOW$, $DATE$ and $TIME$ the same on every run.
const PrintClock kClock{QDateTime(QDate(2026, 3, 14), QTime(10, 30, 5)), QStringLiteral("dd.mm.yyyy")};

struct Col {
    const char* name;
    TFieldKind kind;
};

// Fills an open in-memory table and leaves it on its first record. Values go to the columns by
// position, so a row needs at least as many values as there are columns; r.at() doesn't allow a
// shorter one.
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

// ---- single records -------------------------------------------------------------------

TEST(HtmlRecord, PlaceholdersFollowTheFieldRules) {
    struct Case {
        const char* tmpl;
        PrintRow row;
        const char* expected;
    };
    // An empty value becomes &nbsp;, and a date field without a date prints 30.12.1899, day zero
    // of Delphi's date type. The value is encoded first and gets its <br> afterwards; the other
    // way round the tag itself would be escaped.
    const Case cases[] = {
        // lower case placeholders and fields the record lacks stay as written
        {"$bezeichnung$ $FEHLT$ $BEZEICHNUNG$", {field("Bezeichnung", QStringLiteral("R1"))}, "$bezeichnung$ $FEHLT$ R1"},
        // a value holding a later field's placeholder is replaced when that field's turn comes
        {"$BEZEICHNUNG$", {field("Bezeichnung", QStringLiteral("x $BEMERKUNG$")), field("Bemerkung", QStringLiteral("y"))}, "x y"},
        {"[$BESCHREIBUNG$]", {field("Beschreibung", QString())}, "[&nbsp;]"},
        {"[$AENDDATUM$]", {PrintField{QStringLiteral("AendDatum"), {}, {}, std::nullopt, true}}, "[30.12.1899]"},
        {"[$AENDDATUM$]", {field("AendDatum", QStringLiteral("x"), QDate(2025, 2, 3))}, "[03.02.2025]"},
        {"$BEMERKUNG$", {field("Bemerkung", QStringLiteral("a & b\n<c>"))}, "a &amp; b<br>\n&lt;c&gt;"},
        {"$NOW$|$DATE$|$TIME$", {}, "14.03.2026 10:30:05|14.03.2026|10:30:05"},
    };
    for (const Case& c : cases) {
        bool asked = false;
        const QString out = FillRecordTemplate(QString::fromUtf8(c.tmpl), c.row, kClock, [&] {
            asked = true;
            return QString();
        });
        EXPECT_EQ(out.toStdString(), c.expected) << c.tmpl;
        EXPECT_FALSE(asked) << "no $IMAGE$, no pictures read: " << c.tmpl;
    }
}

TEST(HtmlRecord, DisplayTextForOtherFieldsFullTextForMemos) {
    // The memo's display text is a shortened one, so the page has to take the full text. For Menge
    // it is the reverse: the display text 2,5 is printed, not the raw 2.5.
    PrintRow row{PrintField{QStringLiteral("Bemerkung"), QStringLiteral("cut¶"), QStringLiteral("full\ntext"), {}, false},
                 PrintField{QStringLiteral("Menge"), QStringLiteral("2,5"), QStringLiteral("2.5"), {}, false}};
    EXPECT_EQ(FillRecordTemplate(QStringLiteral("$BEMERKUNG$ $MENGE$ $IMAGE$"), row, kClock, [] { return QStringLiteral("<img>"); })
                  .toStdString(),
              "full<br>\ntext 2,5 <img>");
}

TEST(HtmlRecord, OutputNameAndPictureElements) {
    EXPECT_EQ(RecordFileName(QStringLiteral("Bestellen_1"), 117).toStdString(), "Bestellen_1_117.htm");
    // Four pictures go in and three come out, as the one without data is skipped. The type is put
    // in lower case, and one holding a quote is replaced by octet-stream, since it would end the
    // src attribute early; the plus in svg+xml is accepted.
    const QString tags = ImageTags({{QStringLiteral("JPG"), QByteArray("ab")},
                                    {QStringLiteral("png"), QByteArray()},
                                    {QStringLiteral("x\"onload=y"), QByteArray("c")},
                                    {QStringLiteral("svg+xml"), QByteArray("d")}});
    EXPECT_EQ(tags.toStdString(),
              "<img src=\"data:image/jpg;base64,\nYWI=\">\n&nbsp;"
              "<img src=\"data:image/octet-stream;base64,\nYw==\">\n&nbsp;"
              "<img src=\"data:image/svg+xml;base64,\nZA==\">\n&nbsp;");
}

// The template file of an order line, with the picture chain of its part: the part's own
// picture, else its type's; then the variant's and the package's.
TEST(HtmlRecord, OrderLinePicturesFollowPartTypeVariantPackage) {
    test::TempDir dir;
    auto s = test::ScratchDb::sqlite(dir.file(QStringLiteral("db.sq3")));
    test::createTables(*s, {QStringLiteral("foto"), QStringLiteral("bauteil"), QStringLiteral("tree_typ"),
                            QStringLiteral("bauteilvariante"), QStringLiteral("gehause")});
    TZConnection& c = *s->conn;
    // ID_ID groups the pictures: rows 3 and 5 both carry 3, so a Foto_ID of 3 brings two of them.
    c.ExecSQL(QStringLiteral("INSERT INTO foto (ID, ID_ID, BildTyp, Bild) VALUES (1, 1, 'PNG', X'01'), (2, 2, 'jpg', X'02'), "
                             "(3, 3, 'gif', X'03'), (4, 4, 'png', X'04'), (5, 3, 'gif', X'05')"));
    c.ExecSQL(QStringLiteral("INSERT INTO tree_typ (ID, Bezeichnung, Foto_ID) VALUES (7, 'T', 2)"));
    // B0 has no picture of its own (Foto_ID 0) and falls back to picture 2 of its type 7. B1 has
    // the same type but its own picture 1.
    c.ExecSQL(QStringLiteral("INSERT INTO bauteil (ID, Bezeichnung, Foto_ID, tree_typ_ID) VALUES (10, 'B0', 0, 7), (11, 'B1', 1, 7)"));
    c.ExecSQL(QStringLiteral("INSERT INTO gehause (ID, Bezeichnung, Foto_ID) VALUES (30, 'G', 4)"));
    c.ExecSQL(QStringLiteral("INSERT INTO bauteilvariante (ID, Bezeichnung, Bauteil_ID, Foto_ID, Gehause_ID) VALUES (20, 'V', 10, 3, 30)"));
    // Reduces the page text to its picture types: each piece after "data:image/" is cut at the
    // semicolon, and mid(1) drops what stands before the first picture.
    // "data:image/jpg;base64,..." gives "jpg".
    auto types = [](const QString& t) {
        QStringList out;
        for (const QString& part : t.split(QStringLiteral("data:image/")).mid(1)) out << part.section(QLatin1Char(';'), 0, 0);
        return out.join(QLatin1Char(','));
    };
    EXPECT_EQ(types(PartPictureText(c, 10, 20)).toStdString(), "jpg,gif,gif,png");  // type, variant (2), package
    EXPECT_EQ(types(PartPictureText(c, 11, 0)).toStdString(), "png");                // own picture, not the type's
    EXPECT_EQ(PartPictureText(c, 0, 0).toStdString(), "");
}

TEST(HtmlRecord, GoldenOrderLineTemplate) {
    test::TempDir dir;
    PrintRow row{field("ID", QStringLiteral("117")),
                 field("Bezeichnung", QStringLiteral("Widerstände <1k> & Co")),
                 field("Bemerkung", QStringLiteral("Zeile 1\nZeile 2")),
                 field("Beschreibung", QString()),
                 PrintField{QStringLiteral("AendDatum"), {}, {}, std::nullopt, true},
                 field("Menge", QStringLiteral("2,5")),
                 field("Lief1_BestellNr", QStringLiteral("A  B"))};
    const QString page = FillRecordTemplate(TStringListUTF8::ReadText(dataFile(QStringLiteral("Bestellen_1.htm"))), row,
                                            kClock, nullptr);
    // The page goes through the string list on its way to disk, so the golden file also fixes the
    // line ends the list writes.
    TStringListUTF8 out;
    out.SetText(page);
    const QString file = dir.file(RecordFileName(QStringLiteral("Bestellen_1"), 117));
    out.SaveToFile(file);
    expectGolden(file, QStringLiteral("Bestellen_1_117.golden.htm"));
}

// ---- lists ----------------------------------------------------------------------------

TEST(HtmlList, MarkersCutTheTemplate) {
    struct Case {
        const char* text;
        int rows;
        bool html;
        std::optional<std::array<const char*, 3>> cut;
    };
    // HTML keeps the markers inside the block, as they are comments there; plain text drops them.
    // Without a usable pair the whole text serves as the block, but only for a single row, since
    // it can't be repeated. Markers in the wrong order, or an end marker alone, count as no pair.
    const Case cases[] = {
        {"h<!-- $START$ -->b<!-- $END$ -->t", 2, true, {{"h", "<!-- $START$ -->b<!-- $END$ -->", "t"}}},
        {"h<!-- $START$ -->b<!-- $END$ -->t", 2, false, {{"h", "b", "t"}}},
        {"only a row", 1, true, {{"", "only a row", ""}}},
        {"only a row", 2, true, std::nullopt},
        {"<!-- $END$ -->h<!-- $START$ -->", 1, true, {{"", "<!-- $END$ -->h<!-- $START$ -->", ""}}},
        {"<!-- $END$ -->h<!-- $START$ -->", 3, true, std::nullopt},
        {"0123456789abcdefgh<!-- $END$ -->t", 1, true, {{"", "0123456789abcdefgh<!-- $END$ -->", "t"}}},
    };
    for (const Case& c : cases) {
        const auto got = CutListTemplate(QString::fromUtf8(c.text), c.rows, c.html);
        // Has to stop the test on a mismatch, because the lines below read both optionals.
        ASSERT_EQ(got.has_value(), c.cut.has_value()) << c.text;
        if (!got) continue;
        EXPECT_EQ(got->head.toStdString(), (*c.cut)[0]) << c.text;
        EXPECT_EQ(got->block.toStdString(), (*c.cut)[1]) << c.text;
        EXPECT_EQ(got->tail.toStdString(), (*c.cut)[2]) << c.text;
    }
    // The template falls into seven pieces with nothing lost: head, mainHead, subHead, subBlock,
    // subTail, mainTail and tail, joined in this order, give the text back. The markers stay with
    // the pieces they enclose.
    const auto det = CutDetTemplate(QStringLiteral(
        "H<!-- $START$ -->mh<!-- $STARTDETMAIN$ -->sh<!-- $STARTDET$ -->S<!-- $ENDDET$ -->st<!-- $ENDDETMAIN$ -->mt<!-- $END$ -->T"));
    ASSERT_TRUE(det);
    EXPECT_EQ(det->head.toStdString(), "H");
    EXPECT_EQ(det->tail.toStdString(), "T");
    EXPECT_EQ(det->mainHead.toStdString(), "<!-- $START$ -->mh");
    EXPECT_EQ(det->mainTail.toStdString(), "mt<!-- $END$ -->");
    EXPECT_EQ(det->subHead.toStdString(), "<!-- $STARTDETMAIN$ -->sh");
    EXPECT_EQ(det->subBlock.toStdString(), "<!-- $STARTDET$ -->S<!-- $ENDDET$ -->");
    EXPECT_EQ(det->subTail.toStdString(), "st<!-- $ENDDETMAIN$ -->");
    // Main markers alone aren't enough here; without the sub block markers there is no result.
    EXPECT_FALSE(CutDetTemplate(QStringLiteral("<!-- $START$ -->no sub block<!-- $END$ -->")));
}

TEST(HtmlList, SupplierColumnsAreEncodedInHtmlAndNeverRescanned) {
    PrintRow row{field("Bezeichnung", QStringLiteral("R"))};
    ListPieceInput in;
    in.data = &row;
    // Gets the column name that stands between "$LIEF?_" and the closing dollar sign, in the
    // template's spelling. Without a value the placeholder stays as written. The value returned
    // here holds its own placeholder, so a filler that searched its own output again would find it
    // over and over.
    in.supplierValue = [](const QString& x) -> std::optional<QString> {
        if (x.compare(QLatin1String("BestellNr"), Qt::CaseInsensitive) == 0) return QStringLiteral("<b>$LIEF?_BestellNr$");
        return std::nullopt;
    };
    in.html = true;
    // The last placeholder has no closing dollar sign and must stay as it is.
    EXPECT_EQ(FillListPiece(QStringLiteral("$LIEF?_BestellNr$|$LIEF?_BESTELLNR$|$LIEF?_Preis$|$LIEF?_"), in, kClock).toStdString(),
              "&lt;b&gt;$LIEF?_BestellNr$|&lt;b&gt;$LIEF?_BestellNr$|$LIEF?_Preis$|$LIEF?_");
    // Plain text takes the same value without encoding.
    in.html = false;
    EXPECT_EQ(FillListPiece(QStringLiteral("$LIEF?_bestellnr$"), in, kClock).toStdString(), "<b>$LIEF?_BestellNr$");
}

TEST(HtmlList, ShopLinkIsHttpAndEncoded) {
    PrintRow sub{field("BestellNr", QStringLiteral("A/1"))};
    const QString out = FillDetSubPiece(QStringLiteral("$DET.WWW$ $DET.BESTELLNR$ $N$"), sub,
                                        QStringLiteral("shop.Müller-Teile.de/?q=A%2F1%20µ&x=\"1\""), 4, kClock);
    EXPECT_EQ(out.toStdString(),
              "<a href=\"http://shop.Mueller-Teile.de/?q=A%2F1%20%B5&amp;x=&quot;1&quot;\">"
              "http://shop.Mueller-Teile.de/?q=A%2F1%20%B5&amp;x=\"1\"</a> A/1 4");
    EXPECT_EQ(ShopLinkAddress(QStringLiteral("HTTPS://x")).toStdString(), "HTTPS://x");
    EXPECT_EQ(ShopLinkAddress(QStringLiteral("javascript:alert(1)")).toStdString(), "http://javascript:alert(1)");
    // Without an address no link is built and the placeholder remains.
    EXPECT_EQ(FillDetSubPiece(QStringLiteral("$DET.WWW$"), sub, QString(), 1, kClock).toStdString(), "$DET.WWW$");
}

TEST(HtmlList, OutputNames) {
    struct Case {
        ListNameInput in;
        const char* name;
    };
    // Blanks become underscores, a run of them just one, so "Netz  teil" gives Netz_teil. Slashes
    // are dropped: "Kunde/1" gives Kunde1 and "../x" gives ..x, which keeps the name inside the
    // output directory. An HTML page ends in .htm even when its template ends in .html.
    const Case cases[] = {
        {{QStringLiteral("/v/Bestellen_Liste.htm"), true, QStringLiteral("A 17"), {}, {}, false, {}}, "Bestellen_Liste_A_17.htm"},
        {{QStringLiteral("/v/Projekt_BOM.html"), true, {}, QStringLiteral("Netz  teil"), QStringLiteral("Kunde/1"), true, {}},
         "Projekt_BOM._Netz_teil_Kunde1.htm"},
        {{QStringLiteral("/v/Hist_Bericht.txt"), false, {}, {}, {}, false, QStringLiteral("../x")}, "Hist_Bericht_..x.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(ListFileName(c.in).toStdString(), c.name);
}

// PrintListe over order lines of suppliers 5 and 6, printed for supplier 5.
struct HtmlListPrint : ::testing::Test {
    // The expected pages show decimals with a comma, so this must be in force before a test
    // prints.
    test::ScopedDecimalSeparator comma{QChar(',')};
    test::TempDir dir;
    std::vector<std::pair<QString, bool>> opened;
    int markerMessages = 0;
    // The callbacks only record what the print would do: open a page, or tell the user about
    // missing markers. They hold this, so an environment mustn't outlive its fixture.
    ListPrintEnv env() {
        ListPrintEnv e;
        e.tempDir = dir.path() + QLatin1Char('/');
        e.clock = kClock;
        e.open = [this](const QString& f, bool html) { opened.emplace_back(f, html); };
        e.markerMessage = [this] { ++markerMessages; };
        return e;
    }
    QString writeTemplate(const QString& name, const QString& text) {
        TStringListUTF8 l;
        l.SetText(text);
        const QString f = dir.file(name);
        l.SaveToFile(f);
        return f;
    }
    std::unique_ptr<TMemDataset> lines() {
        return memTable("qOrder",
                        {{"ID", TFieldKind::Integer}, {"Bezeichnung", TFieldKind::String}, {"Druck", TFieldKind::Integer},
                         {"UseLief12", TFieldKind::Integer}, {"Lief1_Adr_ID", TFieldKind::Integer},
                         {"Lief2_Adr_ID", TFieldKind::Integer}, {"Lief1_GPreis", TFieldKind::Float},
                         {"Lief2_GPreis", TFieldKind::Float}, {"Lief1_BestellNr", TFieldKind::String},
                         {"Lief2_BestellNr", TFieldKind::String}, {"Menge", TFieldKind::Float}},
                        {{1, "R1", QVariant(), 1, 5, 6, 1.25, 9.0, "N51", "N61", 1.0},
                         {2, "R2", 0, 1, 5, 6, 100.0, 100.0, "N52", "N62", 7.0},
                         {3, "R3", 1, 0, 6, 5, 8.0, 2.5, "N63", "N53", 1.5},
                         {4, "R4", QVariant(), 0, 7, 8, 50.0, 50.0, "N74", "N84", 4.0},
                         {5, "R5", QVariant(), 2, 6, 5, 9.0, 1.0, "N65", "N55", 0.0}});
    }
};

TEST_F(HtmlListPrint, OrderFormRowsSumsAndSupplierChoice) {
    auto data = lines();
    auto main = memTable("qMain", {{"Bezeichnung", TFieldKind::String}}, {{"Lieferant <5>"}});
    QString file;
    const bool assigned = PrintListe(dataFile(QStringLiteral("Liste.htm")), data.get(), main.get(), 5, env(), &file);
    EXPECT_TRUE(assigned);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, file);
    EXPECT_TRUE(opened[0].second);
    // The name comes from the main record: "Lieferant <5>" loses its angle brackets, and the blank
    // becomes an underscore.
    EXPECT_EQ(QFileInfo(file).fileName().toStdString(), "Liste_Lieferant_5.htm");
    expectGolden(file, QStringLiteral("Liste_Lieferant.golden.htm"));
    // the undecided line naming 5 second is stored as a second-supplier line; 4 names neither
    std::map<int, int> use;
    // Reads the printed dataset itself, since the print stores its choice there.
    for (data->First(); !data->Eof(); data->Next())
        use[data->FieldByName(QStringLiteral("ID"))->AsInteger()] = data->FieldByName(QStringLiteral("UseLief12"))->AsInteger();
    EXPECT_EQ(use, (std::map<int, int>{{1, 1}, {2, 1}, {3, 2}, {4, 0}, {5, 2}}));
}

TEST_F(HtmlListPrint, PlainTextTemplateGetsRawValuesAndItsExtension) {
    auto data = memTable("qData", {{"Bezeichnung", TFieldKind::String}, {"Menge", TFieldKind::Float}},
                         {{"a & <b>", 2.0}, {"", 0.5}});
    const QString t = writeTemplate(QStringLiteral("Hist_Text.txt"),
                                    QStringLiteral("Kopf\n<!-- $START$ -->$N$:$BEZEICHNUNG$;<!-- $END$ -->\nSumme $MENGE.SUM$"));
    QString file;
    EXPECT_FALSE(PrintListe(t, data.get(), nullptr, 0, env(), &file));
    // There is no main record, so nothing follows the underscore in the name.
    EXPECT_EQ(QFileInfo(file).fileName().toStdString(), "Hist_Text_.txt");
    // Each piece is written as a line of its own. The head "Kopf" already ends in a line break,
    // hence the empty line after it; the tail starts with one, hence the one before the sum. 2.0
    // and 0.5 add up to 2,5.
    EXPECT_EQ(TStringListUTF8::ReadText(file).toStdString(), "Kopf\n\n1:a & <b>;\n2:;\n\nSumme 2,5\n");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(opened[0].second);
}

TEST_F(HtmlListPrint, RefusalsWriteNothing) {
    auto data = lines();
    auto empty = memTable("qEmpty", {{"Bezeichnung", TFieldKind::String}}, {});
    const QString noMarkers = writeTemplate(QStringLiteral("Ohne.htm"), QStringLiteral("$BEZEICHNUNG$"));
    EXPECT_FALSE(PrintListe(dir.file(QStringLiteral("fehlt.htm")), data.get(), nullptr, 5, env()));
    // Empty data is refused before the markers are looked at, so the user gets no message about a
    // template that wasn't the reason.
    EXPECT_FALSE(PrintListe(noMarkers, empty.get(), nullptr, 5, env()));
    EXPECT_EQ(markerMessages, 0);
    EXPECT_FALSE(PrintListe(noMarkers, data.get(), nullptr, 5, env()));
    EXPECT_EQ(markerMessages, 1);
    EXPECT_TRUE(opened.empty());
    // one row without markers: printed once
    auto one = memTable("qOne", {{"Bezeichnung", TFieldKind::String}}, {{"einzig"}});
    QString file;
    PrintListe(noMarkers, one.get(), nullptr, 0, env(), &file);
    // Head and tail are empty here but still written as lines, which gives the empty line on
    // either side.
    EXPECT_EQ(TStringListUTF8::ReadText(file).toStdString(), "\neinzig\n\n");
}

// A detail list with a sub-list per row: rows with quantity 0 skipped, a row without
// sub-rows prints the main head and tail only.
TEST_F(HtmlListPrint, DetailListWithSubBlocks) {
    auto s = test::ScratchDb::sqlite(dir.file(QStringLiteral("db.sq3")));
    TZConnection& c = *s->conn;
    c.ExecSQL(QStringLiteral("CREATE TABLE sub (ID INTEGER, VID INTEGER, Bezeichnung VARCHAR(20), EPreis DOUBLE)"));
    c.ExecSQL(QStringLiteral("INSERT INTO sub VALUES (1, 20, 'S1', 1.5), (2, 20, 'S2', 0.25)"));
    // CreateQuery() hands over a bare pointer that the test has to own. Declared after s, the
    // query is destroyed before its connection.
    std::unique_ptr<TZQuery> sub(CreateQuery(&c));
    // VID follows the current row's BauteilVariante_ID: 20 finds S1 and S2 for P1, while 21 finds
    // nothing for P2.
    sub->SQL().SetText(QStringLiteral("SELECT * FROM sub WHERE VID=:VID ORDER BY ID"));
    auto data = memTable("qPos", {{"Bezeichnung", TFieldKind::String}, {"BauteilVariante_ID", TFieldKind::Integer},
                                  {"Menge", TFieldKind::Float}},
                         {{"P1", 20, 2.0}, {"P0", 20, 0.0}, {"P2", 21, 1.0}});
    auto main = memTable("qMain", {{"Bezeichnung", TFieldKind::String}}, {{"Gerät"}});
    const QString t = writeTemplate(
        QStringLiteral("BOM_1.htm"),
        QStringLiteral("<h1>$MAIN.BEZEICHNUNG$</h1><!-- $START$ -->[$N$ $BEZEICHNUNG$<!-- $STARTDETMAIN$ -->{"
                       "<!-- $STARTDET$ -->($N$ $DET.BEZEICHNUNG$ $DET.EPREIS$)<!-- $ENDDET$ -->}"
                       "<!-- $ENDDETMAIN$ -->]<!-- $END$ -->$MENGE.SUM$"));
    QString file;
    EXPECT_FALSE(PrintListeDet(t, data.get(), sub.get(), main.get(), env(), &file));
    // P0 has quantity 0 and takes no number, so P2 is row 2. $N$ inside the sub block repeats the
    // main row's number, which is why both sub-rows show 1. The sum is 2 + 1 = 3.
    EXPECT_EQ(TStringListUTF8::ReadText(file).toStdString(),
              "<h1>Ger&auml;t</h1>\n<!-- $START$ -->[1 P1<!-- $STARTDETMAIN$ -->{\n"
              "<!-- $STARTDET$ -->(1 S1 1,50)<!-- $ENDDET$ -->\n<!-- $STARTDET$ -->(1 S2 0,25)<!-- $ENDDET$ -->\n"
              "}<!-- $ENDDETMAIN$ -->]<!-- $END$ -->\n<!-- $START$ -->[2 P2\n]<!-- $END$ -->\n3\n");
    // Cleared so that the check below sees only the second call. file still holds the first page's
    // path and has to come back empty.
    opened.clear();
    EXPECT_FALSE(PrintListeDet(t, data.get(), nullptr, main.get(), env(), &file));
    EXPECT_TRUE(file.isEmpty());
    EXPECT_TRUE(opened.empty());
}

// ---- page-list print and popup ------------------------------------------------------------

TEST(PagePrint, TitlesAndFileNames) {
    // Captions as the tabs show them. The title drops the shortcut, so "Bauteil - F2" gives
    // Bauteil, and the slash inside "Gehäuse/Variante", as " / " separates the levels of a title.
    const std::map<QString, QString> captions = {
        {QStringLiteral("tabBauteil"), QStringLiteral("Bauteil - F2")},
        {QStringLiteral("tabBGehause"), QStringLiteral("Gehäuse/Variante")},
        {QStringLiteral("tabBLief"), QStringLiteral("Lieferanten")},
        {QStringLiteral("tabProjekt"), QStringLiteral("Projekt - F3")},
        {QStringLiteral("tabPProjekt"), QStringLiteral("Projekte")},
        {QStringLiteral("tabPPos"), QStringLiteral("Positionen")},
        {QStringLiteral("tabPEinzelgeraet"), QStringLiteral("Einzelgeräte")},
        {QStringLiteral("tabPEHistorie"), QStringLiteral("Historie")},
        {QStringLiteral("tabKiste"), QStringLiteral("Kiste - F7")},
        {QStringLiteral("tabExtras"), QStringLiteral("Extras - F10")},
        {QStringLiteral("tabDB"), QStringLiteral("Datenbank")}};
    struct Case {
        std::map<QString, QString> active;
        const char* dataset;
        QString node;
        const char* title;
        const char* file;
    };
    // The path runs from the main tab down to the active inner tab. A selected node follows a
    // colon, except "*", which adds nothing. In the file name the separators ": " and " / " shrink
    // to one underscore each.
    const Case cases[] = {
        {{{"pgMain", "tabBauteil"}, {"pgBauteil", "tabBBauteil"}}, "qBauteil", {}, "Bauteil", "Bauteil.htm"},
        {{{"pgMain", "tabBauteil"}, {"pgBauteil", "tabBGehause"}}, "qBVari", {}, "Bauteil / GehäuseVariante",
         "Bauteil_GehäuseVariante.htm"},
        {{{"pgMain", "tabBauteil"}, {"pgBauteil", "tabBLief"}}, "qBAdr", {}, "Bauteil / Lieferanten", "Bauteil_Lieferanten.htm"},
        {{{"pgMain", "tabProjekt"}, {"pgProjMain", "tabPProjekt"}, {"pgProjekt", "tabPUebers"}}, "qProjekt", QStringLiteral("*"),
         "Projekte", "Projekte.htm"},
        {{{"pgMain", "tabProjekt"}, {"pgProjMain", "tabPProjekt"}, {"pgProjekt", "tabPUebers"}}, "qProjekt",
         QStringLiteral("Netzteile"), "Projekte: Netzteile", "Projekte_Netzteile.htm"},
        {{{"pgMain", "tabProjekt"}, {"pgProjMain", "tabPProjekt"}, {"pgProjekt", "tabPPos"}}, "qPPos", {},
         "Projekte: Netzteil 5V / Positionen", "Projekte_Netzteil_5V_Positionen.htm"},
        {{{"pgMain", "tabProjekt"}, {"pgProjMain", "tabPEinzelgeraet"}}, "qHist3", {}, "Einzelgeräte: SN 7 / Historie",
         "Einzelgeräte_SN_7_Historie.htm"},
        {{{"pgMain", "tabKiste"}}, "qKisteB", {}, "Kiste / Bauteile der Kiste: K1", "Kiste_Bauteile_der_Kiste_K1.htm"},
        {{{"pgMain", "tabExtras"}, {"pgExtra", "tabDB"}}, "qSQL", {}, "Extras / Datenbank", "Extras_Datenbank.htm"},
    };
    for (const Case& c : cases) {
        // The title code sees the window only through these four callbacks, so plain maps can
        // stand for the form. They refer to the loop's current case and are used within the same
        // pass.
        PrintTitleView v;
        // A page control the case doesn't list has no active sheet, and a sheet without a caption
        // gives an empty text.
        v.activeSheet = [&](const QString& pg) { return c.active.count(pg) ? c.active.at(pg) : QString(); };
        v.caption = [&](const QString& s) { return captions.count(s) ? captions.at(s) : QString(); };
        v.selectedNode = [&](const QString&) { return c.node; };
        // Answers by dataset alone and ignores the field asked for; whatever isn't a project or a
        // single device gets the box name K1.
        v.value = [](const QString& ds, const QString&) {
            return ds == QLatin1String("qProjekt") ? QStringLiteral("Netzteil 5V")
                   : ds == QLatin1String("qPEinzel") ? QStringLiteral("SN 7")
                                                     : QStringLiteral("K1");
        };
        const QString title = PageListTitle(QLatin1String(c.dataset), QStringLiteral("spXPrint"), false, v);
        EXPECT_EQ(title.toStdString(), c.title) << c.dataset;
        EXPECT_EQ(PageListFileName(title).toStdString(), c.file) << c.dataset;
    }
}

TEST(PrintPopup, RecordKindsAndSpecialCaptions) {
    // A cost position prints its parent record, so the target differs from the dataset asked for.
    // In posts the detail dataset stands before its master, here as well as for qProjekt.
    EXPECT_EQ(PrintKindOf(QStringLiteral("qPKostPos"))->target.toStdString(), "qPKost");
    EXPECT_EQ(PrintKindOf(QStringLiteral("qPKostPos"))->posts, (QStringList{QStringLiteral("qPKostPos"), QStringLiteral("qPKost")}));
    EXPECT_EQ(PrintKindOf(QStringLiteral("qProjekt"))->posts, (QStringList{QStringLiteral("qPPos"), QStringLiteral("qProjekt")}));
    EXPECT_TRUE(PrintKindOf(QStringLiteral("qWissen"))->prefix.isEmpty());
    EXPECT_FALSE(PrintKindOf(QStringLiteral("qBauteil")));
    // every kind with a single template prints it
    for (const char* ds : {"qHist", "qHist1", "qHist2", "qHist3", "qWissen", "qBestell", "qProjekt", "qPPos", "qPKost", "qPGKost", "qDoku"})
        EXPECT_EQ(SingleTemplateOf(QLatin1String(ds)), PrintKindOf(QLatin1String(ds))->single) << ds;
    // The prefix and the last four characters are cut off, so a .html name keeps its dot:
    // "Hist_Liste.html" gives "Liste." and "Hist_Reparatur.htm" gives "Reparatur".
    EXPECT_EQ(SpecialCaption(QStringLiteral("Hist_Liste.html"), QStringLiteral("Hist_")).toStdString(), "Liste.");
    EXPECT_EQ(SpecialCaption(QStringLiteral("Hist_Reparatur.htm"), QStringLiteral("Hist_")).toStdString(), "Reparatur");
}

}  // namespace
}  // namespace vorak
