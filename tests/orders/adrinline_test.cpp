// The contact-kind sub-pages without a window: the frame's name from its caption, the
// frame's contacts statement and the frame's layout rule.
#include <gtest/gtest.h>

#include "orders/adrinline.h"

using namespace vorak;

TEST(ContactKinds, FrameNameKeepsOnlyTheLettersOfTheCaption) {
    const struct {
        const char* caption;
        const char* name;
    } cases[] = {{"Service / Wartung", "ServiceWartung"},
                 {"Einkauf", "Einkauf"},
                 {"Büro 2. OG", "BroOG"},  // umlauts and digits are no letters A-Z
                 {"a.b_c'd", "abcd"},
                 {"123 / -", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(KontaktArtName(QString::fromUtf8(c.caption)), QString::fromUtf8(c.name)) << c.caption;
}

TEST(ContactKinds, StatementsOfTheKindsAndOfAFramesContacts) {
    EXPECT_EQ(ContactKindSql(), (QStringList{"SELECT ParNr, ValInt, ValText, ValMemo FROM param",
                                             "WHERE ParNr=22 ORDER BY ValInt, ValText"}));
    EXPECT_EQ(ContactListSql(101, 2), QStringLiteral("SELECT * FROM adr WHERE ID_ID=101\n AND KontaktArt=2\n ORDER BY Bezeichnung"));
    EXPECT_EQ(ContactListSql(7, 0), QStringLiteral("SELECT * FROM adr WHERE ID_ID=7\n AND KontaktArt=0\n ORDER BY Bezeichnung"));
    // "Kontakte" shows every kind
    EXPECT_EQ(ContactListSql(7, -1), QStringLiteral("SELECT * FROM adr WHERE ID_ID=7\n ORDER BY Bezeichnung"));
}

TEST(ContactKinds, FrameLayoutFollowsTheWidestLabels) {
    ContactFrameLayoutIn in;
    in.handbuchTop = 180;
    in.handbuchHeight = 22;
    in.topBarHeight = 26;
    in.nameEditHeight = 22;
    in.nameLabelLeft = 4;
    in.leftLabelWidths = {60, 40, 95, 50};
    in.rightLabelWidths = {45, 70, 52};
    in.detailWidth = 600;
    in.checkBoxWidths = {70, 110, 90};
    in.faxEditWidth = 150;
    in.nameEditWidth = 200;
    in.notePanelWidth = 300;
    ContactFrameLayoutOut out = ContactFrameLayout(in);
    EXPECT_EQ(out.detailHeight, 204);
    EXPECT_EQ(out.mainMinHeight, 26 + 204 + 22);
    EXPECT_EQ(out.nameEditLeft, 4 + 8 + 95);
    EXPECT_EQ(out.phoneEditSpacing, 70 - 45 + 8);
    EXPECT_EQ(out.checkBoxLeft, 600 - 8 - 110);
    EXPECT_EQ(out.notePanelMinWidth, 300 + 200 - 150);
    // a fax edit as wide as the name edit leaves the note panel alone
    in.faxEditWidth = 200;
    out = ContactFrameLayout(in);
    EXPECT_EQ(out.notePanelMinWidth, -1);
}

TEST(ContactKinds, PrintTitleAndFileNameOfAFrame) {
    const struct {
        const char* page;
        const char* kind;
        const char* address;
        const char* title;
        const char* file;
    } cases[] = {
        {"Adresse - F9", "ServiceWartung", "Werkstatt", "Adresse ServiceWartung: Werkstatt", "Adresse_ServiceWartung_Werkstatt"},
        // only the first occurrence of each suffix goes; "/" and blanks become "_", never two in a row
        {"Adresse - F9", "Einkauf", "A/B  - F9 - F3", "Adresse Einkauf: A/B  - F9", "Adresse_Einkauf_A_B_-_F9"},
        {"Extras - F10", "X", "\"Q\"*?", "Extras X: \"Q\"*?", "Extras_X_Q"},
    };
    for (const auto& c : cases) {
        const QString title = ContactFramePrintTitle(QString::fromUtf8(c.page), QString::fromUtf8(c.kind),
                                                     QString::fromUtf8(c.address));
        EXPECT_EQ(title, QString::fromUtf8(c.title)) << c.address;
        EXPECT_EQ(ContactFramePrintFileName(title), QString::fromUtf8(c.file)) << c.address;
    }
}
