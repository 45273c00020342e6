// The list exports: the CSV file (every value quoted, the names first, "Bild" and the grid's
// hidden columns left out), the XML file (names, escapes, layout), the same record current
// afterwards; on a list of an SQLite file.
#include <QUuid>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "exchange/gridexport.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"
#include "testutil.h"

namespace vorak {
namespace {

// Every test runs on its own SQLite file in a temporary directory. SetUp opens the connection,
// list() builds a table through it and hands back an open query, and the test gives that query to
// the export functions. TearDown releases the query, disconnects and puts the decimal separator
// back.
class GridExport : public ::testing::Test {
protected:
    void SetUp() override {
        conn_ = std::make_unique<TZConnection>(QStringLiteral("gridexport_") + QUuid::createUuid().toString(QUuid::Id128));
        conn_->SetProtocol(QStringLiteral("sqlite-3"));
        conn_->SetDatabase(dir_.file(QStringLiteral("list.sq3")));
        conn_->Connect();
        // Kept because a test switches to a comma, and the setting would otherwise carry over into
        // later tests of the process.
        separator_ = DecimalSeparator();
    }
    void TearDown() override {
        // The query works on this connection, so it goes before Disconnect().
        q_.reset();
        conn_->Disconnect();
        SetDecimalSeparator(separator_);
    }
    // The list of a table made of create and rows, open at its first record.
    TZQuery& list(const QString& create, const QStringList& rows, const QString& select) {
        // A second call in one test replaces q_, so the reference from the first call is dead by
        // then. The tables stay in the file, so each call needs a new table name.
        conn_->ExecSQL(create);
        for (const QString& r : rows) conn_->ExecSQL(r);
        q_ = std::make_unique<TZQuery>();
        q_->SetConnection(conn_.get());
        q_->SQL().SetText(select);
        q_->Open();
        return *q_;
    }
    // Declared first and so destroyed last: the query and the connection are gone before the
    // directory that holds their file.
    test::TempDir dir_;
    std::unique_ptr<TZConnection> conn_;
    std::unique_ptr<TZQuery> q_;
    QChar separator_;
};

TEST_F(GridExport, CsvQuotesEveryValueAndLeavesOutPictures) {
    struct Case {
        const char* create;
        QStringList rows;
        bool onlyVisible;
        const char* hide;  // a field the grid hides
        QByteArray file;
    };
    // Each file starts with the UTF-8 byte order mark EF BB BF. A quote inside a value is doubled,
    // so a;b"c becomes "a;b""c", while a line break inside a value stays as it is. "bild" is left
    // out whatever its case, but BILD2 stays: the whole name has to match.
    const Case cases[] = {
        {"CREATE TABLE t (Name TEXT)", {"INSERT INTO t VALUES ('')"}, false, "", "\xEF\xBB\xBF\"Name\"\n\"\"\n"},
        {"CREATE TABLE t (Name TEXT)", {"INSERT INTO t VALUES ('a;b\"c')"}, false, "", "\xEF\xBB\xBF\"Name\"\n\"a;b\"\"c\"\n"},
        {"CREATE TABLE t (ID INTEGER, bild TEXT, BILD2 TEXT, Name TEXT)",
         {"INSERT INTO t VALUES (1, 'x', 'y', 'n')"}, false, "", "\xEF\xBB\xBF\"ID\";\"BILD2\";\"Name\"\n\"1\";\"y\";\"n\"\n"},
        {"CREATE TABLE t (ID INTEGER, Name TEXT)", {"INSERT INTO t VALUES (1, 'n')"}, true, "Name", "\xEF\xBB\xBF\"ID\"\n\"1\"\n"},
        {"CREATE TABLE t (ID INTEGER, Name TEXT)", {"INSERT INTO t VALUES (1, 'n')"}, false, "Name",
         "\xEF\xBB\xBF\"ID\";\"Name\"\n\"1\";\"n\"\n"},
        {"CREATE TABLE t (Memo TEXT)", {"INSERT INTO t VALUES ('a' || char(10) || 'b')"}, false, "",
         "\xEF\xBB\xBF\"Memo\"\n\"a\nb\"\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString table = QStringLiteral("t%1").arg(++n);
        QStringList rows;
        // All cases share one database file, so the table t becomes t1, t2 and so on. The blanks
        // around the name keep the replacement away from letters inside other words.
        for (const QString& r : c.rows) rows << QString(r).replace(QStringLiteral(" t "), QLatin1Char(' ') + table + QLatin1Char(' '));
        TZQuery& q = list(QString::fromLatin1(c.create).replace(QStringLiteral(" t "), QLatin1Char(' ') + table + QLatin1Char(' ')), rows,
                          QStringLiteral("SELECT * FROM ") + table);
        // Name is hidden in two cases: it drops out of the file with onlyVisible set and stays in
        // it without.
        if (*c.hide) q.FieldByName(QLatin1String(c.hide))->SetVisible(false);
        EXPECT_EQ(GridCsvText(q, c.onlyVisible).toStdString(), c.file.toStdString()) << c.create;
    }
}

TEST_F(GridExport, CsvWritesTheDisplayTextAndKeepsTheCurrentRecord) {
    SetDecimalSeparator(QLatin1Char(','));
    TZQuery& q = list(QStringLiteral("CREATE TABLE p (ID INTEGER, Preis DOUBLE, Info VARCHAR(20))"),
                      {QStringLiteral("INSERT INTO p VALUES (1, 1.5, 'a'), (2, 2, 'b'), (3, 0.125, 'c')")},
                      QStringLiteral("SELECT * FROM p ORDER BY ID"));
    q.FieldByName(QStringLiteral("Preis"))->SetDisplayFormat(QStringLiteral("0.00"));
    // The handler replaces the display text, so 'a' reaches the file as "A"; Preis goes through
    // its format instead, and 0.125 is rounded to 0,13.
    q.FieldByName(QStringLiteral("Info"))->OnGetText = [](TField& f, QString& text, bool) { text = f.AsString().toUpper(); };
    // Standing on the second of three records shows a real return: an export that stopped at the
    // first or last record would fail the ID checks below.
    q.Next();
    EXPECT_EQ(GridCsvText(q, false).toStdString(),
              "\xEF\xBB\xBF\"ID\";\"Preis\";\"Info\"\n\"1\";\"1,50\";\"A\"\n\"2\";\"2,00\";\"B\"\n\"3\";\"0,13\";\"C\"\n");
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
    GridXmlText(q, QStringLiteral("Teile"), QStringLiteral("x"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
}

TEST_F(GridExport, XmlNamesAndAttributeTexts) {
    // Each character a name can't hold becomes one underscore, so the blank and the bracket in
    // "Teile/Kisten (F7)" give two. A leading digit is replaced, not prefixed: "3D" turns into
    // "_D". Umlauts stay.
    const std::pair<const char*, const char*> names[] = {
        {"Projekt - F3", "Projekt_-_F3"}, {"Bauteile", "Bauteile"}, {"Gehäuse", "Gehäuse"},
        {"Teile/Kisten (F7)", "Teile_Kisten__F7_"}, {"3D", "_D"}, {"a:b", "a_b"}};
    for (const auto& [in, out] : names) EXPECT_EQ(XmlName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // CR and LF are written as character references because an XML reader turns literal line
    // breaks in attributes into blanks. The control character U+0001 has no place in XML 1.0 and
    // is dropped.
    const std::pair<QString, QString> texts[] = {
        {QStringLiteral("&<"), QStringLiteral("&amp;&lt;")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a&#13;&#10;b")},
        {QStringLiteral("\"x\" > y"), QStringLiteral("&quot;x&quot; &gt; y")},
        {QStringLiteral("t\tu") + QChar(1) + QStringLiteral("v"), QStringLiteral("t\tuv")},
        {QStringLiteral("µ ü"), QStringLiteral("µ ü")},
    };
    for (const auto& [in, out] : texts) EXPECT_EQ(XmlAttributeText(in), out) << in.toStdString();
}

TEST_F(GridExport, XmlLayoutAndReadingItBack) {
    TZQuery& q = list(QStringLiteral("CREATE TABLE x (ID INTEGER, Bild TEXT, Name TEXT, Memo TEXT)"),
                      {QStringLiteral("INSERT INTO x VALUES (1, 'p', '&<', 'a' || char(13) || char(10) || 'b'), (2, NULL, NULL, NULL)")},
                      QStringLiteral("SELECT * FROM x ORDER BY ID"));
    const QByteArray xml = GridXmlText(q, QStringLiteral("Projekt - F3"), QStringLiteral("14.03.26 10:30:00"));
    EXPECT_EQ(xml.toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "  <Projekt_-_F3 DateTime=\"14.03.26 10:30:00\">\r\n"
              "    <Data ID=\"1\" Name=\"&amp;&lt;\" Memo=\"a&#13;&#10;b\"/>\r\n"
              "    <Data ID=\"2\" Name=\"\" Memo=\"\"/>\r\n"
              "  </Projekt_-_F3>\r\n");
    // atEnd() also turns true on a parse error, so hasError() has to be checked after the loop.
    // The CR LF pair must come back unchanged, and the NULL memo as an empty text.
    QXmlStreamReader r(xml);
    QStringList memos;
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Data"))
            memos << r.attributes().value(QLatin1String("Memo")).toString();
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(memos, (QStringList{QStringLiteral("a\r\nb"), QString()}));
}

TEST_F(GridExport, AFileIsWrittenWholeOrNotAtAll) {
    const QString file = dir_.file(QStringLiteral("Export.csv"));
    WriteExportFile(file, "old");
    WriteExportFile(file, "new");
    EXPECT_EQ(test::readFileBytes(file), QByteArray("new"));
    // The missing directory makes the write fail with an exception, and the file written before
    // still holds its second content.
    EXPECT_THROW(WriteExportFile(dir_.file(QStringLiteral("no/such/dir/Export.csv")), "x"), Exception);
    EXPECT_EQ(test::readFileBytes(file), QByteArray("new"));
}

}  // namespace
}  // namespace vorak
