// The rules of contact persons without a window: the project check, the duplicate and
// delete statements, the kind text and the clipboard text with the address's fallbacks.
#include <gtest/gtest.h>

#include "orders/adrk.h"

using namespace vorak;

// Checks the contact person rules by comparing returned statements and texts, without a database.
// The statements take the contact's ID directly, and the name in the duplicate search is left as a
// parameter to bind. The text rules turn a stored kind into its caption and build clipboard lines
// from two records, the contact first and its address as the fallback.
TEST(ContactRules, StatementsOfTheContactRules) {
    EXPECT_EQ(
        ContactProjektCheck(12),
        (QStringList{"SELECT ID FROM kosten WHERE Adr_ID=12", "UNION", "SELECT ID FROM projekt WHERE Adr_ID=12",
                     "UNION", "SELECT ID FROM historie WHERE Adr_ID=12", "UNION",
                     "SELECT ID FROM kosten WHERE AdrK_ID=12", "UNION", "SELECT ID FROM historie WHERE AdrK_ID=12"}));
    EXPECT_EQ(ContactDuplicateSql(5), (QStringList{"SELECT ID FROM adr WHERE ID_ID=5", " AND Bezeichnung = :Bez"}));
    EXPECT_EQ(ContactDeleteStatements(9), (QStringList{"UPDATE historie SET AdrK_ID=NULL WHERE AdrK_ID=9",
                                                       "UPDATE projekteinzel SET AdrK_ID=NULL WHERE AdrK_ID=9",
                                                       "UPDATE opl SET AdrK_ID=NULL WHERE AdrK_ID=9",
                                                       "UPDATE kosten SET AdrK_ID=NULL WHERE AdrK_ID=9"}));
}

// The kind is looked up by its stored number, not by its position in the list. 0 and NULL both
// mean no kind and give empty text; a number missing from the list is shown itself.
TEST(ContactRules, KindTextIsTheCaptionOrTheNumber) {
    const ContactKinds kinds = {{QStringLiteral("Service / Wartung"), 1}, {QStringLiteral("Einkauf"), 2}};
    const struct {
        QVariant kind;
        const char* text;
    } cases[] = {{2, "Einkauf"}, {9, "9"}, {0, ""}, {QVariant(), ""}};
    for (const auto& c : cases)
        EXPECT_EQ(KontaktArtText(c.kind, kinds), QString::fromUtf8(c.text)) << c.kind.toString().toStdString();
    // With an empty list the number still appears, so the kind is not lost when no captions are
    // loaded.
    EXPECT_EQ(KontaktArtText(2, {}), QStringLiteral("2"));
}

// The fallback works by groups and not by single fields: postcode with town, the two phones, the
// two mail addresses. One filled field keeps the address's whole group out.
TEST(ContactRules, ClipboardFallsBackToTheAddress) {
    AdrRecordText address{"Werkstatt", "Werkstatt GmbH", "Hof 1", "12345",  "Dorf", "DE",
                          "0123 1",    "0123 2",         "0170",  "w@x.de", ""};
    // Only the second phone is set, so "0123 1" of the address must not be put beside it.
    AdrRecordText only2;
    only2.Bezeichnung = QStringLiteral("Frau Meier");
    only2.Telefon2 = QStringLiteral("0999");
    EXPECT_EQ(ContactClipboardLines(only2, address), (QStringList{"Frau Meier", "Werkstatt GmbH", "Hof 1", "12345 Dorf",
                                                                  "DE", "T: 0999", "Mobil: 0170", "Mail: w@x.de"}));
    // The town alone replaces "12345 Dorf"; mixing in the postcode would give a place that does
    // not exist.
    AdrRecordText none;
    none.Bezeichnung = QStringLiteral("Herr Schulz");
    none.Ort = QStringLiteral("Stadt");
    none.EMail2 = QStringLiteral("s@y.de");
    EXPECT_EQ(ContactClipboardLines(none, address),
              (QStringList{"Herr Schulz", "Werkstatt GmbH", "Hof 1", "Stadt", "DE", "T: 0123 1   / 0123 2",
                           "Mobil: 0170", "Mail: s@y.de"}));
    // the address's name never stands for the contact's
    AdrRecordText named;
    named.Bezeichnung = QStringLiteral("Werkstatt");
    EXPECT_EQ(ContactClipboardLines(AdrRecordText{}, named), QStringList{});
}
