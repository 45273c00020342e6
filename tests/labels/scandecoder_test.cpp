// What the decoder makes of the texts scanners type: messages, the typed-separator form,
// distributors' codes, command codes and plain 1D texts; and the data identifiers of the
// scan list's table.
#include <gtest/gtest.h>

#include "labels/scandecoder.h"
#include "labels/scanvalues.h"

using namespace vorak;

namespace {

// Latin-1 maps each byte to the character of the same number, so control characters such as 0x1D
// arrive unchanged. The text ends at the first zero byte, so a NUL cannot be passed this way.
QString bytes(const char* s) { return QString::fromLatin1(s); }

// One input text with all that the decoder must report for it. The envelope flag is separate from
// the kind: a text can carry the message header and still decode to None.
struct DecodeCase {
    const char* name;
    QString input;
    ScanDecoded::Kind kind;
    QStringList elements;  // for a command: the command
    bool envelope;
};

class ScanDecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ScanDecodeTable, KindAndElements) {
    const DecodeCase& c = GetParam();
    // The host is given to the decoder and is part of what makes a TME text recognisable: the row
    // with example.org has the same form of fields but must decode to None.
    const ScanDecoded d = ScanDecoder(QStringLiteral("www.tme.eu")).decode(c.input);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.envelope, c.envelope);
    // A command has no elements, so its row carries the command as a list of one and is compared
    // with d.command instead.
    if (c.kind == ScanDecoded::Command)
        EXPECT_EQ(QStringList{d.command}, c.elements);
    else
        EXPECT_EQ(d.elements, c.elements) << d.elements.join(QLatin1Char('|')).toStdString();
}

const QString kTmeUrl = QStringLiteral("https://www.tme.eu/details/x");

INSTANTIATE_TEST_SUITE_P(
    Texts, ScanDecodeTable,
    ::testing::Values(
        DecodeCase{"message", bytes("\x01[)>\x1E" "06\x1DI4711\x1DQ10\x1D" "1PABC-1\x1E\x04"), ScanDecoded::Message,
                   {"I4711", "Q10", "1PABC-1"}, true},
        DecodeCase{"typed separators", bytes("\x01[)>RS06@I4711@Q10@1PABC-1@RSEOT\x04"), ScanDecoded::Message,
                   {"I4711", "Q10", "1PABC-1"}, true},
        // "@RSEOT" before the 21st character: not repaired; "@" then is the separator and the
        // trailer's text stays an element
        DecodeCase{"typed separators too short", bytes("\x01[)>RS06@I1@Q1@RSEOT\x04"), ScanDecoded::Message,
                   {"I1", "Q1", "RSEOT"}, true},
        DecodeCase{"other separator", bytes("[)>\x1E" "06|I42|Q10\x1E\x04"), ScanDecoded::Message, {"I42", "Q10"}, true},
        DecodeCase{"nothing after 06", bytes("\x01[)>\x1E" "06"), ScanDecoded::None, {}, true},
        DecodeCase{"no header", bytes("\x01" "BC547B\r"), ScanDecoded::None, {}, false},
        DecodeCase{"mail address in a value", bytes("\x01[)>RS06@PContact a@b.de@Q10@1PX-1@RSEOT\x04"),
                   ScanDecoded::Message, {"PContact a@b.de", "Q10", "1PX-1"}, true},
        DecodeCase{"CR and LF removed", bytes("[)>\x1E" "06\x1DI1\r\n\x1DQ2\x1E\x04\r"), ScanDecoded::Message, {"I1", "Q2"}, true},
        DecodeCase{"TME", QStringLiteral("QTY:5 PN:ABC-1 MPN:XYZ RoHS ") + kTmeUrl, ScanDecoded::Message,
                   {"Q5", "1PABC-1", "PXYZ", "ERoHS", "11P" + kTmeUrl}, true},
        DecodeCase{"TME keys", QStringLiteral("QTY:1 PO:7 CPO:K9 MFR:ACME FOO:bar BAZ ") + kTmeUrl, ScanDecoded::Message,
                   {"Q1", "11K7", "KK9", "1VACME", "11PFOO:bar", "12PBAZ", "13P" + kTmeUrl}, true},
        DecodeCase{"TME of another host", QStringLiteral("QTY:5 PN:ABC-1 https://example.org/details/x"), ScanDecoded::None, {}, false},
        DecodeCase{"LCSC", QStringLiteral("{pc:K1,pm:ABC,qty:50,xyz:1}"), ScanDecoded::Message, {"KK1", "1PABC", "Q50"}, true},
        DecodeCase{"LCSC with CR", QStringLiteral("{pc:K1,pm:ABC,qty:50,xyz:1}\r"), ScanDecoded::Message, {"KK1", "1PABC", "Q50"}, true},
        DecodeCase{"LCSC key too short", QStringLiteral("{a:1,pm:X}"), ScanDecoded::None, {}, false},
        DecodeCase{"command", bytes("Vorak:F2>-1\x04junk"), ScanDecoded::Command, {"F2>-1"}, false},
        DecodeCase{"command after start", bytes("\x01Vorak:F3>PPS2"), ScanDecoded::Command, {"F3>PPS2"}, false}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "CR and
        // LF removed" becomes CR_and_LF_removed. Names must still differ after this replacement,
        // or the suite is refused for duplicates.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Both functions start from the same raw text: the display form turns the control characters into
// visible signs, the search form drops them. A tab is treated as neither and stays in both.
TEST(ScanDecodeTexts, OneDimensionalDisplayAndSearch) {
    EXPECT_EQ(Scan1DDisplay(bytes("\x01" "ABC\r")), QStringLiteral("║ABC¶"));
    EXPECT_EQ(Scan1DSearch(bytes("\x01" "ABC\r")), QStringLiteral("ABC"));
    EXPECT_EQ(Scan1DDisplay(bytes("A\x04\x1D\x1E" "B\t")), QStringLiteral("A‡↔₪B\t"));
    EXPECT_EQ(Scan1DSearch(bytes("A\x04\x1D\x1E" "B\t")), QStringLiteral("AB\t"));
}

TEST(ScanDecodeTexts, TwoDimensionalDisplayNamesOtherControlCharacters) {
    // The characters are appended one by one so that the NUL in the middle is part of the text.
    // Those with a sign of their own (1, 4, 13, 0x1D, 0x1E) must get it, the others below 0x20
    // their name in brackets, and 0x7F stays as it is.
    const QString in = QStringLiteral("A") + QChar(2) + QChar(10) + QChar(0x1F) + QChar(0) + QChar(0x1E) + QChar(4) +
                       QChar(13) + QChar(0x1D) + QChar(1) + QChar(0x7F);
    EXPECT_EQ(Scan2DDisplay(in), QStringLiteral("A[STX][LF][US][NUL]₪‡¶↔║") + QChar(0x7F));
}

TEST(ScanDecodeTexts, DisplayOfTheRepairedMessage) {
    // The display shows the text after the repair: the typed RS becomes ₪ and each "@" a ↔. The
    // trailer ends in two ‡ because the typed EOT turns into the character and the scanner's own
    // 0x04 follows it.
    const ScanDecoded d = ScanDecoder().decode(bytes("\x01[)>RS06@I4711@Q10@1PABC-1@RSEOT\x04"));
    EXPECT_EQ(d.display, QStringLiteral("║[)>₪06↔I4711↔Q10↔1PABC-1↔₪‡‡"));
    // This message has real separators and needs no repair; the stray 0x07 inside the value is
    // named in the display rather than removed.
    const ScanDecoded c = ScanDecoder().decode(bytes("\x01[)>\x1E" "06\x1DI1\x07\x1E\x04"));
    EXPECT_EQ(c.display, QStringLiteral("║[)>₪06↔I1[BEL]₪‡"));
}

TEST(ScanDecodeTexts, CommandTextForTheLog) {
    // The log text keeps the prefix Vorak: but loses the start character and the 0x04, while
    // d.command holds the part behind the prefix.
    const ScanDecoded d = ScanDecoder().decode(bytes("\x01Vorak:F2>-1\x04"));
    EXPECT_EQ(d.commandText, QStringLiteral("Vorak:F2>-1"));
}

// The row is the element's place in the scan list's table, or -1 for an identifier that has no row
// there.
struct IdentCase {
    const char* element;
    const char* identifier;
    const char* value;
    int row;
    const char* label;
};

class ScanListIdentifiers : public ::testing::TestWithParam<IdentCase> {};

TEST_P(ScanListIdentifiers, ParsedAndKept) {
    const IdentCase& c = GetParam();
    // The texts go through UTF-8 and not Latin-1, since the label of 4I contains an umlaut.
    const ScanElement e = ParseScanElement(QString::fromUtf8(c.element), false);
    EXPECT_EQ(e.identifier, QString::fromUtf8(c.identifier));
    EXPECT_EQ(e.value, QString::fromUtf8(c.value));
    EXPECT_EQ(e.row, c.row);
    EXPECT_EQ(e.label, QString::fromUtf8(c.label));
    ScanValues v;
    v.Add(QString::fromUtf8(c.element), false);
    // Going through all rows shows that an element fills its own row and no other. With row -1
    // nothing may be given, so unknown identifiers such as 12P leave the table untouched.
    for (int r = 0; r < kScanIdentifierRows; ++r) EXPECT_EQ(v.given(r), r == c.row && *c.value) << r;
}

// The identifier is the leading digits plus the letter after them; 100X shows that three digits
// already end it, and X then belongs to the value. Spaces around a value are trimmed: "1P  abc "
// gives abc. An unknown identifier still gets a label, its own text in parentheses followed by a
// space.
INSTANTIATE_TEST_SUITE_P(Elements, ScanListIdentifiers,
                         ::testing::Values(IdentCase{"11K12345", "11K", "12345", 19, "(11K) Packing List Number"},
                                           IdentCase{"1P  abc ", "1P", "abc", 11, "(1P) Supplier Part Number"},
                                           IdentCase{"12Pxyz", "12P", "xyz", -1, "(12P) "},
                                           IdentCase{"100X", "100", "X", -1, "(100) "},
                                           IdentCase{"I42", "I", "42", 1, "(I) Vorak BauteilVariante.ID"},
                                           IdentCase{"4I7", "4I", "7", 9, "(4I) Vorak Einzelgerät.ID"},
                                           IdentCase{"33Pbin", "33P", "bin", 17, "(33P) BIN Code"},
                                           IdentCase{"ERoHS", "E", "RoHS", 32, "(E) RoHS/CC"}));

TEST(ScanListValues, TheLaterOfTwoEqualIdentifiersIsKeptAndOneDimensionalGoesToRowZero) {
    ScanValues v;
    v.Add(QStringLiteral("Q10"), false);
    v.Add(QStringLiteral("Q20"), false);
    EXPECT_EQ(v.value(ScanValues::Q), QStringLiteral("20"));
    EXPECT_FALSE(v.Add(QString(), false).has_value());
    // With the second argument true the text is taken as a 1D code and not split into identifier
    // and value; the leading question mark is not part of the stored value.
    const auto e = v.Add(QStringLiteral("?BC547B"), true);
    EXPECT_EQ(e->label, QStringLiteral("1D-Code"));
    EXPECT_EQ(v.value(ScanValues::Code1D), QStringLiteral("BC547B"));
}

// The limits are those of qint64: 9223372036854775807 is accepted and the next number is refused
// instead of wrapping. Signs, spaces, exponents, hex prefixes and the empty text are refused too,
// so an ID is never taken from half a text.
TEST(ScanListValues, NumbersAreStrict) {
    EXPECT_EQ(StrictScanNumber(QStringLiteral("4711")), 4711);
    EXPECT_EQ(StrictScanNumber(QStringLiteral("9223372036854775807")), std::numeric_limits<qint64>::max());
    for (const char* bad : {"", "-1", "1 ", " 1", "12a", "9223372036854775808", "1e3", "+5", "0x10"})
        EXPECT_FALSE(StrictScanNumber(QString::fromLatin1(bad)).has_value()) << bad;
}

}  // namespace
