// The phone list without a window: the rows with their tree marks, the variants, the
// statements and the file names.
#include <gtest/gtest.h>

#include "../database/schema_testdb.h"
#include "orders/phonelist.h"
#include "testutil.h"

using namespace vorak;

namespace {

// The marks are built from code points, so the expected strings do not depend on the encoding in
// which the compiler reads the source: U+2551 is the vertical double bar, U+2560 the branch,
// U+255A the corner, each of the last two followed by U+2550 and the arrow head U+25BA.
const QString kBar = QString(QChar(0x2551));
const QString kBranch = QString(QChar(0x2560)) + QChar(0x2550) + QChar(0x25BA) + QLatin1Char(' ');
const QString kLast = QString(QChar(0x255A)) + QChar(0x2550) + QChar(0x25BA) + QLatin1Char(' ');

// Privat defaults to the integer 0, not to NULL, so an entry is public unless a test passes
// something else. Fields without a parameter, such as EMail, keep their defaults and are set by
// the test that needs them.
PhoneEntry Entry(const char* name, const char* tel = "", const char* tel2 = "", const char* mobil = "",
                 QVariant privat = 0) {
    PhoneEntry e;
    e.Bezeichnung = QString::fromUtf8(name);
    e.Telefon = QString::fromUtf8(tel);
    e.Telefon2 = QString::fromUtf8(tel2);
    e.Mobil = QString::fromUtf8(mobil);
    e.Privat = privat;
    return e;
}

QStringList Names(const QList<PhoneListRow>& rows) {
    QStringList l;
    for (const PhoneListRow& r : rows) l << r.Bezeichnung;
    return l;
}

}  // namespace

TEST(PhoneList, RowsWithTheTreeMarks) {
    // an address without numbers whose only contact has a mobile number
    const QList<PhoneListRow> a = BuildPhoneList({{Entry("Werkstatt"), {Entry("Huber", "", "", "0170")}}},
                                                 PhoneListVariant::All);
    // Fatal on purpose: the next lines index a[0] and a[1].
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0], (PhoneListRow{"Werkstatt", "", "", "", ""}));
    // The address is kept although it has no number itself, because its contact has one. A single
    // contact is also the last one and therefore gets the corner mark, not the branch.
    EXPECT_EQ(a[1], (PhoneListRow{kLast + "Huber", "", "", "0170", ""}));
    // three numbers and one contact: two bars under the name, none under the last contact
    PhoneEntry full = Entry("Lager", "1", "2", "3");
    full.EMail = QStringLiteral("a@b.de");
    PhoneEntry meier = Entry("Meier", "7", "8");
    const QList<PhoneListRow> b =
        BuildPhoneList({{full, {meier, Entry("Schulz", "9")}}}, PhoneListVariant::All);
    // The name cell grows to the height of the number cell. Lager has three numbers, so two bar
    // lines follow its name; Meier has two, so one bar follows and leads down to Schulz.
    EXPECT_EQ(Names(b), (QStringList{"Lager\n" + kBar + "\n" + kBar, kBranch + "Meier\n" + kBar, kLast + "Schulz"}));
    // Telefon, Telefon2 and Mobil share one cell, a line for each number.
    EXPECT_EQ(b[0].Telefon, QStringLiteral("1\n2\n3"));
    EXPECT_EQ(b[0].EMail, QStringLiteral("a@b.de"));
    // an address with neither numbers nor contacts is left out
    EXPECT_TRUE(BuildPhoneList({{Entry("Leer"), {}}}, PhoneListVariant::All).isEmpty());
}

TEST(PhoneList, VariantsByPrivacy) {
    // The entry has the number "1", so privacy alone decides whether it is listed. A NULL Privat
    // behaves like 0: listed by NotPrivate, left out by PrivateOnly.
    const struct {
        QVariant privat;
        PhoneListVariant variant;
        bool listed;
    } cases[] = {{QVariant(), PhoneListVariant::NotPrivate, true},
                 {0, PhoneListVariant::NotPrivate, true},
                 {1, PhoneListVariant::NotPrivate, false},
                 {1, PhoneListVariant::PrivateOnly, true},
                 {QVariant(), PhoneListVariant::PrivateOnly, false},
                 {1, PhoneListVariant::All, true}};
    for (const auto& c : cases)
        EXPECT_EQ(BuildPhoneList({{Entry("A", "1", "", "", c.privat), {}}}, c.variant).size(), c.listed ? 1 : 0)
            << c.privat.toString().toStdString() << int(c.variant);
    EXPECT_EQ(PhoneListVariantOf(QStringLiteral("mnAdrPDruck")), PhoneListVariant::PrivateOnly);
    // This name contains "PDruck" too, so a plain search for that text would take it for the
    // private list.
    EXPECT_EQ(PhoneListVariantOf(QStringLiteral("mnAdrNPDruck")), PhoneListVariant::NotPrivate);
    EXPECT_EQ(PhoneListVariantOf(QStringLiteral("mnAdrDruck")), PhoneListVariant::All);
}

TEST(PhoneList, StatementsAndFileNames) {
    // Index 1 is the WHERE line. A main address is one whose ID_ID is NULL or 0; contacts carry
    // the ID of their address there.
    EXPECT_EQ(PhoneListAddressSql(PhoneListVariant::NotPrivate).value(1),
              QStringLiteral("WHERE (ID_ID IS NULL OR ID_ID=0) AND (Privat=0 OR Privat IS NULL)"));
    // The one parameter :Telefon is compared with three number columns, so a contact qualifies as
    // soon as one of them is neither NULL nor equal to it. A contact with NULL in all three drops
    // out.
    EXPECT_EQ(PhoneListContactSql(PhoneListVariant::PrivateOnly),
              (QStringList{"SELECT Bezeichnung, Firma, Name, Telefon, Telefon2, Mobil, EMail, EMail2 FROM adr",
                           "WHERE (ID_ID=:idid) AND (Privat=1)", " AND ((NOT Telefon IS NULL AND Telefon <> :Telefon)",
                           "  OR (NOT Telefon2 IS NULL AND Telefon2 <> :Telefon)",
                           "  OR (NOT Mobil IS NULL AND Mobil <> :Telefon))", "ORDER BY Bezeichnung"}));
    // Unlike the list's clause this one has no NULL branch: an address with Privat NULL is in the
    // NotPrivate list but does not match here.
    EXPECT_EQ(PhoneListScanAddressSql(false).value(1), QStringLiteral("WHERE (ID_ID IS NULL OR ID_ID=0) AND Privat=0"));
    const QString title = PhoneListTitle(QStringLiteral("Adresse - F9"), QStringLiteral("&Telefon"));
    // The "&" that marks the menu shortcut is dropped from the caption.
    EXPECT_EQ(title, QStringLiteral("Adresse - F9 - Telefon"));
    EXPECT_EQ(PhoneListFileName(title, PhoneListVariant::All), QStringLiteral("Adresse-F9-Telefon.htm"));
    // Spaces disappear from the title, and the variant's suffix goes in front of the extension;
    // All has no suffix.
    EXPECT_EQ(PhoneListFileName(title, PhoneListVariant::NotPrivate), QStringLiteral("Adresse-F9-Telefon-NPriv.htm"));
    EXPECT_EQ(PhoneListFileName(title, PhoneListVariant::PrivateOnly), QStringLiteral("Adresse-F9-Telefon-Priv.htm"));
    // The slash becomes an underscore, while the colon and the space vanish.
    EXPECT_EQ(PhoneListFileName(QStringLiteral("A/B: C"), PhoneListVariant::All), QStringLiteral("A_BC.htm"));
}

// The statements of the list and of the menu's checks on every engine.
class PhoneListDb : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (QLatin1String(GetParam()) == QLatin1String("sqlite")) {
            db = test::ScratchDb::sqlite(dir.file("phone.sq3"));
        } else {
            VORAK_REQUIRE_SERVER(server, GetParam());
            QString error;
            db = test::ScratchDb::server(server, &error);
            // A fatal failure in SetUp keeps the test body from running, so the tests may
            // dereference db without a check.
            ASSERT_TRUE(db) << error.toStdString();
        }
        test::createTables(*db, {"adr"});
        // Address 101 has no number and can be listed only through its contacts: 201 has a mobile
        // number, 202 just a mail address, 203 a number but is private. Address 102 leaves Privat
        // out to get a NULL.
        for (const char* sql :
             {"INSERT INTO adr (ID, Bezeichnung, Privat) VALUES (101, 'Werkstatt', 0)",
              "INSERT INTO adr (ID, ID_ID, Bezeichnung, Mobil, Privat) VALUES (201, 101, 'Huber', '0170', 0)",
              "INSERT INTO adr (ID, ID_ID, Bezeichnung, EMail2, Privat) VALUES (202, 101, 'Nur Mail', 'm@x.de', 0)",
              "INSERT INTO adr (ID, ID_ID, Bezeichnung, Telefon, Privat) VALUES (203, 101, 'Privat', '0999', 1)",
              "INSERT INTO adr (ID, Bezeichnung, Telefon) VALUES (102, 'Ohne Angabe', '0555')"})
            ASSERT_TRUE(db->exec(QString::fromUtf8(sql)));
    }
    // Declared before db and so destroyed after it: the database object is gone before the
    // directory that holds the SQLite file.
    test::TempDir dir;
    std::unique_ptr<test::ScratchDb> db;
};

TEST_P(PhoneListDb, AddressesWithTheirNumberedContacts) {
    const QList<PhoneAddress> notPrivate = ReadPhoneList(*db->conn, PhoneListVariant::NotPrivate);
    ASSERT_EQ(notPrivate.size(), 2);
    // Sorted by Bezeichnung, "Ohne Angabe" comes before "Werkstatt" although its ID is higher.
    EXPECT_EQ(notPrivate[0].address.Bezeichnung, QStringLiteral("Ohne Angabe"));  // Privat NULL counts as public
    EXPECT_EQ(notPrivate[1].contacts.size(), 1);
    EXPECT_EQ(notPrivate[1].contacts.value(0).Mobil, QStringLiteral("0170"));
    // All adds the private contact 203 to Huber; 202 stays out for want of a number.
    EXPECT_EQ(ReadPhoneList(*db->conn, PhoneListVariant::All).value(1).contacts.size(), 2);
    EXPECT_TRUE(PhoneListAnyNumber(*db->conn));
    EXPECT_TRUE(PhoneListScan(*db->conn, false));  // through the contact Huber
    // Contact 203 is private and has a number, but it hangs on the public address 101 and does not
    // count.
    EXPECT_FALSE(PhoneListScan(*db->conn, true));  // no private main address
}

// Each TEST_P runs once per name. "sqlite" selects the file branch in SetUp; the other names are
// handed to the server branch.
INSTANTIATE_TEST_SUITE_P(Engines, PhoneListDb, ::testing::Values("sqlite", "postgresql", "mariadb"));
