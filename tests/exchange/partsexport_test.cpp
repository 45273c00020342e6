// The parts page's exports: the search pattern and type predicate, the CSV query run on an
// SQLite database with its minimal quoting, and the nested XML document.
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <memory>

#include "database/connection.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"
#include "exchange/partsexport.h"
#include "parts/typtree.h"
#include "programdb.h"
#include "testutil.h"

namespace vorak {
namespace {

// Checks the parts exports in two steps: first the text and SQL builders alone, then the same
// builders against a real SQLite file. The fixture fills a small catalogue for each test, and its
// CSV helper runs the whole chain of pattern, statement, bound parameter, open query and encoded
// bytes. The XML test opens its own query on the same rows and parses the result back, so it
// compares structure more than text. Opening the program database changes process-wide settings,
// so each test has to close it again.
TEST(PartsExport, SearchPatternAndTypePredicate) {
    struct Case {
        const char* text;
        bool down;
        std::optional<QString> pattern;
    };
    // A star becomes the SQL wildcard and one more is added at the end unless the text already
    // ends in a star: "ab*" gives "ab%", not "ab%%". A typed percent, underscore or backslash is
    // escaped first, so "50%" gives "50\%" plus the added wildcard. Text of stars only, empty text
    // or a filter that is not down gives no pattern at all.
    const Case cases[] = {
        {"widerstand", true, QStringLiteral("widerstand%")},
        {"ab*cd", true, QStringLiteral("ab%cd%")},
        {"ab*", true, QStringLiteral("ab%")},
        {"50%", true, QStringLiteral("50\\%%")},
        {"a_b\\", true, QStringLiteral("a\\_b\\\\%")},
        {"**", true, std::nullopt},
        {"", true, std::nullopt},
        {"widerstand", false, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PartsSearchPattern(QString::fromUtf8(c.text), c.down), c.pattern) << c.text;

    EXPECT_EQ(PartsTypePredicate({5, 9}), QStringLiteral("(tree_typ_ID=5 OR tree_typ_ID=9)"));
    // Type ID 0 asks for parts without a type. Their column is NULL, which a comparison with "="
    // could not find.
    EXPECT_EQ(PartsTypePredicate({0}), QStringLiteral("(tree_typ_ID IS NULL)"));
    EXPECT_EQ(PartsTypePredicate({}), QString());
    const QStringList both = PartsCsvSql(true, {5, 9}, dbtSQLite);
    // The first nine lines of the statement come before any condition, so mid(9) leaves only the
    // filter and the sort order.
    EXPECT_EQ(both.mid(9), (QStringList{QStringLiteral("WHERE (b.Bezeichnung LIKE :Like1 ESCAPE '\\' "),
                                        QStringLiteral(" OR b.Info LIKE :Like1 ESCAPE '\\' "),
                                        QStringLiteral(" OR b.Beschreibung LIKE :Like1 ESCAPE '\\' )"),
                                        QStringLiteral("AND (tree_typ_ID=5 OR tree_typ_ID=9)"), QStringLiteral("ORDER BY Bauteil")}));
    // Without a pattern the type predicate has to open the WHERE itself instead of following with
    // AND.
    EXPECT_EQ(PartsCsvSql(false, {5, 9}, dbtSQLite).mid(9),
              (QStringList{QStringLiteral("WHERE (tree_typ_ID=5 OR tree_typ_ID=9)"), QStringLiteral("ORDER BY Bauteil")}));
    // Neither filter set: nine leading lines plus ORDER BY make 10, with no empty WHERE between
    // them.
    EXPECT_EQ(PartsCsvSql(false, {}, dbtSQLite).size(), 10);
}

// Part 1 has variant A with three stock rows and variant B with none; parts 2 and 3 have no
// variant, and part 2 has an offer tied to no variant. The names "50% Typ" and "500 Typ" are
// chosen so that an unescaped percent would match both.
class PartsExportDb : public ::testing::Test {
protected:
    void SetUp() override {
        test::OpenProgramSqlite(dir_.file(QStringLiteral("parts.sq3")));
        for (const char* s : {
                 "INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (1, NULL, 'Bauteile'), (2, 1, 'Widerstände'), (3, 2, 'SMD')",
                 "INSERT INTO gehause (ID, Bezeichnung) VALUES (1, 'SOT 23'), (2, 'SOT23')",
                 "INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'Kiste A')",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Info) VALUES (1, 3, 'Widerstand 10k', NULL), "
                 "(2, 2, '50% Typ', NULL), (3, 2, '500 Typ', 'x')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Gehause_ID) VALUES (10, 1, 'A', 1), (11, 1, 'B', 2)",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge) VALUES "
                 "(100, 1, 10, 1, 'A1', 1), (101, 1, 10, 1, 'A2', 2), (102, 1, 10, 1, 'A3', 3)",
                 "INSERT INTO adr (ID, Bezeichnung) VALUES (1, 'Reichelt')",
                 "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, BauteilVariante_ID, BestellNr) VALUES (1, 2, 1, NULL, 'R-50')"})
            DB().ExecSQL(QString::fromUtf8(s));
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the connection is closed
        // while dir_ still exists.
        test::CloseProgramSqlite();
    }
    // Returns the header as element 0 and the data rows after it. The test must have passed SetUp,
    // since the query runs on DB().
    QStringList csvLines(const QString& text, bool down, const QList<qint64>& types = {}) {
        const auto pattern = PartsSearchPattern(text, down);
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().SetText(PartsCsvSql(pattern.has_value(), types, dbtSQLite).join(QLatin1Char('\n')));
        // The statement contains :Like1 only when a pattern exists, so the binding depends on the
        // same condition as the first argument of PartsCsvSql.
        if (pattern) q->ParamByName(QStringLiteral("Like1"))->SetAsString(*pattern);
        q->Open();
        const QByteArray bytes = PartsCsvText(*q);
        // The text starts with the three-byte UTF-8 mark; it is cut off before decoding so that it
        // does not stick to the first column name.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        QString s = QString::fromUtf8(bytes.mid(3));
        EXPECT_TRUE(s.endsWith(QLatin1Char('\n')));
        // Without dropping the last line end, split would add an empty element and every line
        // count would be one too high.
        s.chop(1);
        return s.split(QLatin1Char('\n'));
    }
    test::TempDir dir_;
};

TEST_F(PartsExportDb, CsvLinesPerPartVariantAndStockRow) {
    const QStringList lines = csvLines(QStringLiteral("widerstand"), true);
    // One header, three stock rows of variant A and one row for variant B.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0].toStdString(), std::string("Bauteil;LBez;Gehause;SMD;Menge;MengeV;MengeMin;KBez;Kiste;LagerNr;LagerPosX;LagerPosY;"
                                       "LagerPosZ;Barcode;ArtikelNr;ArtikelNr2;KBarcode"));
    // a blank quotes the value; a variant without stock has its stock columns empty
    EXPECT_EQ(lines.filter(QStringLiteral("\"Widerstand 10k\";A;\"SOT 23\";")).size(), 3);
    // After SMD=0 come six empty fields, Menge to LagerNr. "SOT23" has no blank and so stays
    // unquoted, unlike "SOT 23".
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("\"Widerstand 10k\";B;SOT23;0;;;;;;;")));

    // "%" is literal; "**" and the filter up select every part; the type predicate narrows
    const auto names = [](const QStringList& l) {
        QStringList out;
        // Skips the header and takes the first field with its quotes. Cutting at the semicolon is
        // enough because no part name here contains one; the four rows of part 1 then shrink to
        // one name.
        for (const QString& line : l.mid(1)) out << line.section(QLatin1Char(';'), 0, 0);
        out.removeDuplicates();
        return out;
    };
    EXPECT_EQ(names(csvLines(QStringLiteral("50%"), true)), QStringList{QStringLiteral("\"50% Typ\"")});
    EXPECT_EQ(names(csvLines(QStringLiteral("**"), true)).size(), 3);
    EXPECT_EQ(names(csvLines(QStringLiteral("50%"), false)).size(), 3);
    EXPECT_EQ(names(csvLines(QStringLiteral("Typ"), true, {2})).size(), 0);  // "Typ%" matches no name start
    // "*Typ" becomes "%Typ%", which finds the word inside both names.
    EXPECT_EQ(names(csvLines(QStringLiteral("*Typ"), true, {2})), (QStringList{QStringLiteral("\"50% Typ\""), QStringLiteral("\"500 Typ\"")}));
    // The predicate compares IDs for equality, so only the listed types count; a caller wanting a
    // whole branch must list its IDs.
    EXPECT_EQ(names(csvLines(QString(), false, {3})), QStringList{QStringLiteral("\"Widerstand 10k\"")});
}

TEST_F(PartsExportDb, XmlNestsVariantsStockAndOffers) {
    TTypTree tree;
    // The root has parent 0 here, where the table has NULL.
    tree.Build({{1, 0, QStringLiteral("Bauteile")}, {2, 1, QStringLiteral("Widerstände")}, {3, 2, QStringLiteral("SMD")}});
    std::unique_ptr<TZReadOnlyQuery> parts(CreateROQuery(&DB()));
    parts->SQL().SetText(QStringLiteral("SELECT * FROM bauteil ORDER BY ID"));
    parts->Open();
    // Moves to part 2 on purpose: the export still has to begin with part 1 and afterwards return
    // the cursor to this row, which the ID check below shows.
    parts->Next();
    // The type path comes through a callback that captures the tree by reference, so the tree must
    // live until the call returns. The fixed "x" takes the place of a time and keeps the output
    // repeatable.
    const QByteArray xml = PartsXmlText(*parts, DB(), [&tree](qint64 id) { return tree.Path(id); }, QStringLiteral("x"));
    EXPECT_EQ(parts->FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
    ASSERT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n  <Components_and_Details DateTime=\"x\">\r\n"));

    QXmlStreamReader r(xml);
    QStringList path;
    QStringList seen;  // element paths with the part's ID or type
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            path << r.name().toString();
            QString mark;
            if (r.name() == QLatin1String("Component_Data"))
                mark = QLatin1Char('[') + r.attributes().value(QLatin1String("ID")).toString() + QLatin1Char(' ') +
                       r.attributes().value(QLatin1String("Typ")).toString() + QLatin1Char(']');
            // The root element is left out of the recorded paths, and nothing is recorded for the
            // root itself.
            if (path.size() > 1) seen << path.mid(1).join(QLatin1Char('/')) + mark;
            EXPECT_FALSE(r.attributes().hasAttribute(QLatin1String("tree_typ_ID")));
        } else if (t == QXmlStreamReader::EndElement) {
            // The reader reports an end for self-closing tags too, so the stack stays balanced.
            path.removeLast();
        }
    }
    // atEnd() is also true after a parse error, so without this check a broken document would just
    // look short.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    // Variant B has no stock and gets a Data element without bauteilkiste. The variant and offer
    // elements, however, appear under every part, even when they are empty.
    EXPECT_EQ(seen, (QStringList{
                        QStringLiteral("Component_Data[1 Bauteile/Widerstände/SMD]"),
                        QStringLiteral("Component_Data/bauteilvariante"),
                        QStringLiteral("Component_Data/bauteilvariante/Data"),
                        QStringLiteral("Component_Data/bauteilvariante/Data/bauteilkiste"),
                        QStringLiteral("Component_Data/bauteilvariante/Data/bauteilkiste/Data"),
                        QStringLiteral("Component_Data/bauteilvariante/Data/bauteilkiste/Data"),
                        QStringLiteral("Component_Data/bauteilvariante/Data/bauteilkiste/Data"),
                        QStringLiteral("Component_Data/bauteilvariante/Data"),
                        QStringLiteral("Component_Data/BauteilAdr"),
                        QStringLiteral("Component_Data[2 Bauteile/Widerstände]"),
                        QStringLiteral("Component_Data/bauteilvariante"),
                        QStringLiteral("Component_Data/BauteilAdr"),
                        QStringLiteral("Component_Data/BauteilAdr/Data"),
                        QStringLiteral("Component_Data[3 Bauteile/Widerstände]"),
                        QStringLiteral("Component_Data/bauteilvariante"),
                        QStringLiteral("Component_Data/BauteilAdr"),
                    }));
    // an element without children is one tag
    EXPECT_TRUE(xml.contains("      <bauteilvariante/>\r\n"));
    EXPECT_TRUE(xml.contains("      <BauteilAdr/>\r\n"));
}

}  // namespace
}  // namespace vorak
