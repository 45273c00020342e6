// URL encoding and HTML character references.
#include <gtest/gtest.h>

#include "foundation/htmlcodec.h"

using namespace vorak;

namespace {
struct Pair {
    QString in;
    QString out;
};
}  // namespace

// Characters outside ASCII are written as their UTF-8 bytes, so "ö" (C3 B6) gives %C3%B6. A blank
// becomes %20, which leaves "+" to be encoded as %2B.
TEST(UrlEncode, Table) {
    const Pair cases[] = {
        {"a b&c", "a%20b%26c"},
        {"x.y_z-1*@", "x.y_z-1*@"},
        {QString::fromUtf8("ö"), "%C3%B6"},
        {QString::fromUtf8("€"), "%E2%82%AC"},
        {"", ""},
        {"a+b/c?d=e", "a%2Bb%2Fc%3Fd%3De"},
        {"~!", "%7E%21"},
    };
    for (const auto& c : cases) EXPECT_EQ(URLEncode(c.in), c.out) << c.in.toStdString();
}

// In a run of blanks every second one becomes a reference, so that a browser does not collapse the
// run. A character beyond 16 bits gives one number, 128512, not one for each surrogate.
TEST(HtmlEncode, Table) {
    const Pair cases[] = {
        {"a<b & c", "a&lt;b &amp; c"},
        {"x  y", "x &nbsp;y"},
        {"   ", " &nbsp; "},
        {"    ", " &nbsp; &nbsp;"},
        {QString::fromUtf8("Æ"), "&AElig;"},
        {QString::fromUtf8("größe µ"), "gr&ouml;&szlig;e &micro;"},
        {QString::fromUtf8("Ω"), "&#937;"},
        {QString(QChar(0x00A0)), "&#160;"},
        {QString::fromUtf8("€"), "&#8364;"},
        {QString::fromUtf8("a😀b"), "a&#128512;b"},
        {"say \"hi\" it's", "say \"hi\" it's"},
        {"one\r\ntwo", "one<br>\r\ntwo"},
        {"one\ntwo\nthree", "one<br>\ntwo<br>\nthree"},
        {"&lt;", "&amp;lt;"},
    };
    for (const auto& c : cases) EXPECT_EQ(HTMLEncode(c.in, true), c.out) << c.in.toStdString();
    // With false the line break stays as it is, without a tag in front of it.
    EXPECT_EQ(HTMLEncode("a\nb", false), "a\nb");
}

// The text is decoded once: "&amp;lt;" gives "&lt;" and not "<". Unknown names, numeric references
// and a lone "&" are left as they stand.
TEST(HtmlDecode, Table) {
    const Pair cases[] = {
        {"a &amp; b", "a & b"},
        {"&eacute;t&eacute;", QString::fromUtf8("été")},
        {"x &foo; y", "x &foo; y"},
        {"R&D x", "R&D x"},
        {"&#39;", "&#39;"},
        {"&lt;", "<"},
        {"&amp;lt;", "&lt;"},
        {"&nbsp;", " "},
        {"a&b;c", "a&b;c"},
        {"&AUML;", "&AUML;"},
        {"&frac12;&frac14;", QString::fromUtf8("½¼")},
        {"&toolong;", "&toolong;"},
        {"ab", "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(HTMLDecode(c.in), c.out) << c.in.toStdString();
}

// Case matters, "Auml" and "auml" being two letters and "AUML" none. An unknown name gives the
// character 0, which as a string has length 1 and is not empty.
TEST(HtmlEntityChar, Table) {
    const Pair cases[] = {
        {"Auml", QString::fromUtf8("Ä")},
        {"auml", QString::fromUtf8("ä")},
        {"AUML", QString(QChar(0))},
        {"a", QString(QChar(0))},
        {"iexclxx", QString(QChar(0))},
        {"iexcl", QString::fromUtf8("¡")},
        {"yuml", QString::fromUtf8("ÿ")},
        {"quot", "\""},
        {"nbsp", " "},
    };
    for (const auto& c : cases) EXPECT_EQ(HTMLEntityChar(c.in), c.out) << c.in.toStdString();
}
