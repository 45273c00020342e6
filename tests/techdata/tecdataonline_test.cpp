// The own value of a distributor value, by the unit in the own parameter name.
#include "techdata/tecdataonline.h"

#include <gtest/gtest.h>

#include "fakehttpserver.h"
#include "foundation/numberformat.h"

using namespace vorak;

namespace {

// The unit at the end of the own name decides how much of the value stays. With "Widerstand [Ω]"
// the text "4.7 kOhms" loses its unit but keeps the prefix, giving "4,7k" or "4.7k" by separator.
// "100nF, 220nF" gives just its first entry, "100n". With no unit, empty brackets or a bracket
// that is not closed, the value comes back unchanged, as does "n/a", which holds no number.
TEST(WertText, UnitOfTheOwnName) {
    struct Case {
        const char* name;
        const char* value;
        const char* de;  // with "," as decimal separator
        const char* c;   // with "."
    };
    for (const Case& k : {Case{"Widerstand [\u2126]", "4.7 kOhms", "4,7k", "4.7k"}, Case{"Tol [%]", "±1%", "1", "1"},
                          Case{"Kapazität [F]", "100nF, 220nF", "100n", "100n"}, Case{"Spannung (V)", "50V", "50", "50"},
                          Case{"Bauform", "0805", "0805", "0805"}, Case{"X []", "5V", "5V", "5V"},
                          Case{"X [V", "5V", "5V", "5V"}, Case{"Strom [A]", "n/a", "n/a", "n/a"}}) {
        for (const char sep : {',', '.'}) {
            // The separator is global state, so each pass puts the old one back. The check in
            // between is an EXPECT, which does not leave the loop when it fails, so the restore is
            // reached.
            const QChar old = DecimalSeparator();
            SetDecimalSeparator(QLatin1Char(sep));
            EXPECT_EQ(WertText(QString::fromUtf8(k.name), QString::fromUtf8(k.value)),
                      QString::fromUtf8(sep == ',' ? k.de : k.c))
                << k.name << " " << k.value << " " << sep;
            SetDecimalSeparator(old);
        }
    }
}

TEST(TecDataTakeOver, OwnValuesAndTheDistributorBlock) {
    const QChar old = DecimalSeparator();
    SetDecimalSeparator(QLatin1Char(','));
    // U+2126 is the ohm sign. It looks like the Greek capital omega U+03A9 but is a different
    // character, so a name typed with the other one would not compare equal.
    const QString ohm = QStringLiteral("Widerstand [") + QChar(0x2126) + QLatin1Char(']');
    // The last column is what the grid shows, not what is stored: "4,7k" goes into the JSON as
    // "4700". The third row has no ID and the fourth no own name.
    const std::vector<TTecDataGridRow> rows = {{"1234", "Resistance", "4.7 kOhms", ohm, "4,7k"},
                                               {"5678", "Tolerance", QString::fromUtf8("±1%"), "Tol [%]", "1"},
                                               {"", "Package", "0805", "Bauform", "0805"},
                                               {"9", "Unmapped", "x", "", ""}};
    // "Tol [%]" keeps its place and changes from "5" to "1", and new own names follow it. The old
    // "$Old$" block is dropped and the new block comes last. It lists all four rows with their
    // original values, including the unmapped one, and leaves out "ID" where the row has none.
    EXPECT_EQ(TecDataTakeOver(R"({ "Tol [%]" : "5", "$Old$" : [{ "Name" : "a" }] })", rows, "Digi-Key"),
              QStringLiteral(R"({ "Tol [%]" : "1", ")") + ohm +
                  QString::fromUtf8(R"(" : "4700", "Bauform" : "0805", "$Digi-Key$" : [{ "ID" : "1234", "Name" : )"
                                    R"("Resistance", "Value" : "4.7 kOhms" }, { "ID" : "5678", "Name" : "Tolerance", )"
                                    R"("Value" : "±1%" }, { "Name" : "Package", "Value" : "0805" }, { "ID" : "9", )"
                                    R"("Name" : "Unmapped", "Value" : "x" }] })"));
    // no rows: only the plain members; a TecData that is no object counts as empty
    EXPECT_EQ(TecDataTakeOver(R"({ "Tol [%]" : "5", "$Old$" : [] })", {}, "Digi-Key"), R"({ "Tol [%]" : "5" })");
    EXPECT_EQ(TecDataTakeOver("no json", {}, "X"), "{}");
    SetDecimalSeparator(old);
}

TEST(TecDataTakeOver, MappingLines) {
    QStringList m{"ID1=Widerstand", "ID2=Tol [%]"};
    EXPECT_EQ(MappedOwnName(m, "2"), "Tol [%]");
    EXPECT_EQ(MappedOwnName(m, "3"), "");
    // The result tells whether the list changed: the same name again gives false, so a caller can
    // tell whether there is something to save.
    EXPECT_FALSE(SetMappedOwnName(m, "1", "Widerstand"));
    EXPECT_TRUE(SetMappedOwnName(m, "1", ""));  // cleared: the line stays with no name
    EXPECT_TRUE(SetMappedOwnName(m, "12", "Strom [A]"));
    EXPECT_EQ(m, (QStringList{"ID1=", "ID2=Tol [%]", "ID12=Strom [A]"}));
    EXPECT_EQ(MappedOwnName(m, "1"), "");  // "ID1=" is not taken for "ID12"
}

TEST(TecDataReply, ProductMembersParametersAndExtraRows) {
    const QChar old = DecimalSeparator();
    SetDecimalSeparator(QLatin1Char(','));
    const QString ohm = QStringLiteral("Widerstand [") + QChar(0x2126) + QLatin1Char(']');
    const std::optional<OrderedJson> reply =
        ParseOrderedJson(QString::fromUtf8(test::FakeHttpServer::fixture(QStringLiteral("web/digikey_tecdata.json"))));
    ASSERT_TRUE(reply);
    // The mapping knows ID1234 only, so just the resistance row gets an own name and value. The
    // tolerance row keeps both empty.
    const TTecDataReply r = ReadTecDataReply(*reply, {QStringLiteral("ID1234=") + ohm});
    EXPECT_TRUE(r.product);
    EXPECT_EQ(r.partNumber, "RC0805FR-074K7L");
    EXPECT_EQ(r.manufacturer, "YAGEO");
    EXPECT_EQ(r.inStock, "1250000");
    EXPECT_EQ(r.status, "Active");
    EXPECT_TRUE(r.discontinued);
    EXPECT_FALSE(r.endOfLife);  // not a boolean
    EXPECT_EQ(r.productUrl, "https://www.digikey.test/p/727676");
    QStringList rows;
    // Each row is joined into one string, so that order, blank rows and empty fields are compared
    // at once. "||||" is a row with five empty fields.
    for (const TTecDataGridRow& g : r.rows) rows << QStringList{g.id, g.name, g.value, g.ownName, g.ownValue}.join('|');
    EXPECT_EQ(rows, (QStringList{"1234|Resistance|4.7 kOhms|" + ohm + "|4,7k", "||||",
                                 QString::fromUtf8("5678|Tolerance|±1%||"), "|Serie|RC||",
                                 "|Kategorie|Resistors/Chip/Thick Film||", "|RohsStatus|ROHS3 Compliant||"}));
    SetDecimalSeparator(old);

    // An array as "Product", an array at the top and an object without "Product" are all valid
    // JSON, so parsing succeeds and the dereference below holds. Reading them must give an empty
    // reply.
    for (const char* other : {R"({"Product": []})", R"([])", R"({"x": 1})"}) {
        const TTecDataReply none = ReadTecDataReply(*ParseOrderedJson(QString::fromLatin1(other)), {});
        EXPECT_FALSE(none.product) << other;
        EXPECT_TRUE(none.rows.empty()) << other;
    }
}

}  // namespace
