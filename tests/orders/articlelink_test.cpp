// The article link at a supplier.
#include "orders/articlelink.h"

#include <gtest/gtest.h>

#include "database/connection.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Each row runs one template through ArticleUrl. Order matters for the Conrad rows: blanks go
// first, so "12 3456-62" becomes "123456-62" and then loses its "-62", while "1234-62" with four
// leading digits keeps it. For supplier X an inner blank survives as %20 and only the outer ones
// are dropped.
TEST(ArticleLink, TemplateRules) {
    struct { const char* internet; const char* name; const char* nr; const char* url; } cases[] = {
        {"<BESTELLNR>", "X", "12", "<BESTELLNR>"},                       // placeholder not above position 6
        {"https://x.de/s?q=<BESTELLNR>", "X", " 12 34 ", "https://x.de/s?q=12%2034"},
        {"https://c.de/p/<BESTELLNR>", "Conrad Electronic", "123456-62", "https://c.de/p/123456"},
        {"https://c.de/p/<BESTELLNR>", "Conrad Electronic", "1234-62", "https://c.de/p/1234-62"},
        {"https://c.de/p/<BESTELLNR>", "Conrad Electronic", "12 3456-62", "https://c.de/p/123456"},
        {"https://x.de/s?q=<BESTELLNR>", "X", "a#b&c", "https://x.de/s?q=a%23b%26c"},
        {"https://x.de/s?q=<BESTELLNR>", "X", "a%23b", "https://x.de/s?q=a%23b"},
        {"https://x.de/s?q=<BESTELLNR>&r=<BESTELLNR>", "X", "ä", "https://x.de/s?q=%C3%A4&r=%C3%A4"},
        {"https://x.de/my shop/<BESTELLNR>", "X", "7", "https://x.de/my%20shop/7"},
        {"https://x.de/plain", "X", "7", "https://x.de/plain"},
        {"", "X", "7", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArticleUrl(QString::fromUtf8(c.internet), c.name, QString::fromUtf8(c.nr)), QString::fromUtf8(c.url)) << c.internet;
    // The characters . _ - * and @ pass through unescaped. The lone percent sign of "50%" turns
    // into %25, whereas the table above expects "a%23b" to stay as it is, so an escape already
    // present is not encoded twice.
    EXPECT_EQ(EncodeOrderNumber("x.y_z-1*@"), "x.y_z-1*@");
    EXPECT_EQ(EncodeOrderNumber("50%"), "50%25");
}

TEST(ArticleLink, AddressLookup) {
    test::TempDir dir;
    TZConnection conn("articlelink");
    conn.SetProtocol("sqlite-3");
    conn.SetDatabase(dir.file("a.db"));
    conn.Connect();
    conn.ExecSQL("CREATE TABLE adr (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(100), Internet VARCHAR(250))");
    // Supplier 2 has a row but NULL as its address, which differs from having no row at all. The
    // lookups below expect an empty result for both, and for ID 0.
    conn.ExecSQL("INSERT INTO adr VALUES (1, 'Shop', 'https://s.de/?a=<BESTELLNR>'), (2, 'Leer', NULL)");
    EXPECT_EQ(GetUrlBestnr(conn, 1, "A 1"), "https://s.de/?a=A%201");
    EXPECT_EQ(GetUrlBestnr(conn, 0, "A 1"), QString());
    EXPECT_EQ(GetUrlBestnr(conn, 9, "A 1"), QString());
    EXPECT_EQ(GetUrlBestnr(conn, 2, "A 1"), QString());
}

}  // namespace
