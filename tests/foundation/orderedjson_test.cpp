// Ordered JSON: reading keeps member order and never throws; the one-line writer's layout.
#include <gtest/gtest.h>

#include <QStringList>

#include "foundation/orderedjson.h"

using namespace vorak;

// Each text is parsed and written again. Objects get a space inside their braces and on both sides
// of the colon, arrays get none inside their brackets, and empty containers are written without
// any space. In the raw strings a backslash reaches the parser as it stands.
TEST(OrderedJson, OneLineLayoutOfEachKindOfValue) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {R"({"F1":"Pkg:SOIC-8","F2":"Pkg:SOT-23"})", R"({ "F1" : "Pkg:SOIC-8", "F2" : "Pkg:SOT-23" })"},
        {"{}", "{}"},
        {"  {\n  }  ", "{}"},
        {"[1,2,  3]", "[1, 2, 3]"},
        {"[]", "[]"},
        {R"({"a":{"b":[true,false,null]},"n":-1.5,"i":42})", R"({ "a" : { "b" : [true, false, null] }, "n" : -1.5, "i" : 42 })"},
        // escapes: quote, backslash, the short forms, other control characters in upper-case hex
        {R"(["q\"b\\s/\b\t\n\f\r\u0001\u001f"])", R"(["q\"b\\s/\b\t\n\f\r\u0001\u001F"])"},
        // "/" and characters above 127 stay as they are
        {R"({"Gehäuse":"a\/b µ"})", R"({ "Gehäuse" : "a/b µ" })"},
    };
    for (const Case& c : cases) {
        const auto v = ParseOrderedJson(QString::fromUtf8(c.in));
        // The assertion comes before the value is dereferenced, because invalid text yields no
        // value.
        ASSERT_TRUE(v) << c.in;
        EXPECT_EQ(WriteJsonOneLine(*v), QString::fromUtf8(c.out)) << c.in;
    }
}

TEST(OrderedJson, MembersKeepTheirOrderWhenReadAndWhenAdded) {
    // F2, F10, F1, F9 is neither alphabetical nor numerical, so a reader that sorts its keys in
    // either way fails here.
    const auto v = ParseOrderedJson(QStringLiteral(R"({"F2":"b","F10":"j","F1":"a","F9":"i"})"));
    ASSERT_TRUE(v);
    QStringList keys;
    for (auto it = v->begin(); it != v->end(); ++it) keys << QString::fromStdString(it.key());
    EXPECT_EQ(keys, (QStringList{QStringLiteral("F2"), QStringLiteral("F10"), QStringLiteral("F1"), QStringLiteral("F9")}));

    OrderedJson o = OrderedJson::object();
    // Sorted by text, F10 would come directly after F1 and ahead of F9; the order of insertion
    // puts it last.
    for (int i = 1; i <= 10; ++i) o["F" + std::to_string(i)] = "x";
    const QString text = WriteJsonOneLine(o);
    EXPECT_LT(text.indexOf(QLatin1String("\"F9\"")), text.indexOf(QLatin1String("\"F10\"")));
    EXPECT_TRUE(text.startsWith(QLatin1String("{ \"F1\" : \"x\", \"F2\"")));
}

TEST(OrderedJson, InvalidTextGivesNoValueWithoutThrowing) {
    // Besides broken and empty input, the list has a complete object followed by more text and an
    // object with single quotes. Both must be refused as a whole and not read in part.
    for (const char* bad : {"", "not json", "{", R"({"a":})", "[1,2", R"({"a":"b"} x)", "{'a':1}"})
        EXPECT_FALSE(ParseOrderedJson(QString::fromUtf8(bad))) << bad;
}

// A string gives its bare content with the escapes resolved, while numbers and objects give their
// JSON text. JsonQuoted goes the other way and adds both quotes and escapes.
TEST(OrderedJson, TextOfAValue) {
    const auto v = ParseOrderedJson(QStringLiteral(R"({"s":"Ä\"b","n":3,"o":{"x":1}})"));
    ASSERT_TRUE(v);
    EXPECT_EQ(JsonText((*v)["s"]), QStringLiteral("Ä\"b"));
    EXPECT_EQ(JsonText((*v)["n"]), QStringLiteral("3"));
    EXPECT_EQ(JsonText((*v)["o"]), QStringLiteral(R"({ "x" : 1 })"));
    EXPECT_EQ(JsonQuoted(QStringLiteral("a\tb")), QStringLiteral(R"("a\tb")"));
}

TEST(OrderedJson, TechnicalDataObjectsFromTheDom) {
    OrderedJson resistor = OrderedJson::object();
    resistor["Widerstand [Ω]"] = "4700";
    resistor["Tol [%]"] = "10%";
    OrderedJson controls = OrderedJson::object();
    // The literal is split after \x01 and \x1b because a hex escape in C++ takes in all hex digits
    // that follow: unsplit, the "d" and the "e" would become part of the character.
    controls["k"] = std::string("a\tb\nc\x01" "d\x1b" "e/f µ");
    OrderedJson block = OrderedJson::object();
    block["Bauform"] = "SOT-23";
    // OrderedJson::array fixes the outer level as an array. The inner braces hold only pairs that
    // begin with a string, which nlohmann's library turns into an object.
    block["$Farnell$"] = OrderedJson::array({OrderedJson{{"ID", "1"}, {"Name", "x"}, {"Value", "y"}}});
    // nlohmann's ordered initializer keeps the listed order too
    ASSERT_EQ(block["$Farnell$"][0].begin().key(), "ID");
    const std::pair<OrderedJson, const char*> cases[] = {
        {resistor, R"({ "Widerstand [Ω]" : "4700", "Tol [%]" : "10%" })"},
        {OrderedJson::object(), "{}"},
        {controls, R"({ "k" : "a\tb\nc\u0001d\u001Be/f µ" })"},
        {block, R"({ "Bauform" : "SOT-23", "$Farnell$" : [{ "ID" : "1", "Name" : "x", "Value" : "y" }] })"},
    };
    for (const auto& [dom, text] : cases) {
        EXPECT_EQ(WriteJsonOneLine(dom), QString::fromUtf8(text)) << text;
        // and back: the same members in the same order
        const auto again = ParseOrderedJson(QString::fromUtf8(text));
        ASSERT_TRUE(again) << text;
        EXPECT_EQ(WriteJsonOneLine(*again), QString::fromUtf8(text)) << text;
    }
}

TEST(PrettyJson, OneMemberPerLineIndentedPerLevel) {
    struct Case {
        const char* in;
        int indent;
        const char* out;
    };
    // The indent is the number of spaces per level. With 4, [1,[2,3]] puts the 1 and the inner
    // bracket at four spaces and the 2 and 3 at eight. A lone value such as 7 or an empty
    // container stays on a single line.
    const Case cases[] = {
        {"{}", 2, "{}"},
        {"[]", 2, "[]"},
        {"7", 2, "7"},
        {R"({"a":1})", 2, "{\n  \"a\" : 1\n}"},
        // nesting, the comma on every line but the last of its container, empty containers inside
        {R"({"meta":{"version":0},"l":[{"k":"ID","f":[]},{}],"b":true,"n":null})", 2,
         "{\n"
         "  \"meta\" : {\n"
         "    \"version\" : 0\n"
         "  },\n"
         "  \"l\" : [\n"
         "    {\n"
         "      \"k\" : \"ID\",\n"
         "      \"f\" : []\n"
         "    },\n"
         "    {}\n"
         "  ],\n"
         "  \"b\" : true,\n"
         "  \"n\" : null\n"
         "}"},
        {"[1,[2,3]]", 4, "[\n    1,\n    [\n        2,\n        3\n    ]\n]"},
        // the escapes of the one-line layout
        {R"({"q\"\\":"a\tb/ä\u0001"})", 2, "{\n  \"q\\\"\\\\\" : \"a\\tb/ä\\u0001\"\n}"},
    };
    for (const Case& c : cases) {
        const auto v = ParseOrderedJson(QString::fromUtf8(c.in));
        ASSERT_TRUE(v) << c.in;
        // The width affects the white space only; escapes and the spaces around the colon match
        // the one-line layout.
        const QString text = WriteJsonPretty(*v, c.indent);
        EXPECT_EQ(text, QString::fromUtf8(c.out)) << c.in;
        EXPECT_FALSE(text.contains(QLatin1Char('\r')));
        // read back: the same value, members in the same order
        const auto again = ParseOrderedJson(text);
        ASSERT_TRUE(again) << c.in;
        // Comparing the one-line texts checks values and member order together and ignores the
        // indentation.
        EXPECT_EQ(WriteJsonOneLine(*again), WriteJsonOneLine(*v)) << c.in;
    }
}
