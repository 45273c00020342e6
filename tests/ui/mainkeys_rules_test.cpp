// The keyboard rules as data: which button a shortcut presses where, the extras menus, the
// back command's page path, bookmarks and the words a Ctrl+click in a memo follows.
#include <gtest/gtest.h>

#include "ui/mainkeys_rules.h"

using namespace vorak;

namespace {

// Builds a list of control names. Page paths are written from the outermost page inwards.
QStringList P(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names) out << QLatin1String(n);
    return out;
}

// The commands are control characters: 2 is what Ctrl+B sends and 20 is Ctrl+T. Backspace (8), Tab
// (9), Enter (13) and Escape (27) must stay free of commands, as must letters.
TEST(ShortcutsRules, CommandTableHoldsOnlyItsCharacters) {
    EXPECT_EQ(CharCommandOf(QChar(char16_t(2))), CharCommand::ReadOnlyToggle);
    EXPECT_EQ(CharCommandOf(QChar(char16_t(20))), CharCommand::Back);
    EXPECT_EQ(CharCommandOf(QChar(char16_t(29))), CharCommand::LagerMani);
    for (int c : {0, 1, 8, 9, 10, 12, 13, 15, 21, 22, 24, 25, 26, 27, 65, 97})
        EXPECT_FALSE(CharCommandOf(QChar(char16_t(c)))) << c;
}

TEST(ShortcutsRules, DeleteAndCopyButtonsByPlace) {
    using B = PageButton;
    struct Case {
        QStringList place;
        // Delete and copy are looked up separately, because a page may have one without the other:
        // tabPVersion deletes but has no copy button.
        B del, copy;
    };
    // An empty entry means the key does nothing on that page, which differs from Focused, where
    // the place of the focus picks the button. The other kinds name a button or a handler.
    const B none{};
    const B focused{B::Focused, {}};
    auto b = [](const char* n) { return B{B::Button, QLatin1String(n)}; };
    // The inner pages decide as well as the main one: under tabPGeraet, tabPGUebers uses spPDelete
    // while the cost page tabPGKost uses spPGKDelete.
    const Case cases[] = {
        {P({"tabBauteil", "tabBGehause"}), b("spBDelete1"), b("spBCopy1")},
        {P({"tabBauteil", "tabBBeweg"}), none, none},  // movements: nothing
        {P({"tabProjekt", "tabPProjekt", "tabPVersion"}), b("spPVDelete"), none},
        {P({"tabProjekt", "tabPProjekt", "tabPKost", "tabPKPos"}), b("spPKPDelete"), b("spPKPCopy")},
        {P({"tabProjekt", "tabPGeraet", "tabPGKost", "tabPGKUeb"}), b("spPGKDelete"), b("spPGKCopy")},
        {P({"tabProjekt", "tabPGeraet", "tabPGUebers"}), b("spPDelete"), b("spPCopy")},
        {P({"tabProjekt", "tabPEinzelgeraet"}), b("spPEDelete"), b("spPECopy")},
        {P({"tabExtras", "tabExtraLog"}), B{B::Handler, QStringLiteral("spDebugClearClick")}, none},
        {P({"tabExtras", "tabExtraCalc"}), none, none},
        {P({"tabKiste"}), focused, focused},
        {P({"tabTyp"}), focused, focused},
    };
    for (const Case& c : cases) {
        const DeleteCopyButtons r = DeleteCopyButtonsOf(c.place);
        EXPECT_EQ(r.del, c.del) << c.place.join(QLatin1Char('/')).toStdString();
        EXPECT_EQ(r.copy, c.copy) << c.place.join(QLatin1Char('/')).toStdString();
    }
}

// An empty result means the page has no extras menu.
TEST(ShortcutsRules, ExtrasMenuByPageAndParents) {
    using M = std::optional<ExtrasMenu>;
    auto m = [](const char* h, const char* b) { return M(ExtrasMenu{QLatin1String(h), QLatin1String(b)}); };
    EXPECT_EQ(ExtrasMenuOf(P({"tabBauteil", "tabBBauteil"}), {}), m("spBExpClick", "spBExp"));
    EXPECT_EQ(ExtrasMenuOf(P({"tabKiste"}), {}), M());
    EXPECT_EQ(ExtrasMenuOf(P({"tabExtras", "tabExtraDatabase"}), {}), m("spExpClick", "spDExp"));
    EXPECT_EQ(ExtrasMenuOf(P({"tabExtras", "tabExtraWissen"}), {}), M());
    // One page path gives three menus, depending on the parents of the focused control, which are
    // listed from the inside out, opposite to the path. Finding tabPPos or tabPKPos first selects
    // that area's menu. In the third call tabProjekt comes before tabPPos, so the later name no
    // longer counts and the general spPExp applies, as it does without any parents.
    const QStringList proj = P({"tabProjekt", "tabPProjekt", "tabPPos"});
    EXPECT_EQ(ExtrasMenuOf(proj, P({"panPPos", "tabPPos", "pgProjekt", "tabProjekt", "pgMain"})),
              m("spPPExpClick", "spPPExp"));
    EXPECT_EQ(ExtrasMenuOf(proj, P({"tabPKPos", "pgPKost", "tabPKost"})), m("spPKPExpClick", "spPKPExp"));
    EXPECT_EQ(ExtrasMenuOf(proj, P({"panTop", "tabProjekt", "tabPPos"})), m("spPExpClick", "spPExp"));
    EXPECT_EQ(ExtrasMenuOf(proj, {}), m("spPExpClick", "spPExp"));
}

// Pages without a quick search field give an empty name.
TEST(ShortcutsRules, QuickSearchFields) {
    EXPECT_EQ(QuickSearchFieldOf(QStringLiteral("tabBauteil")), QStringLiteral("edSchnellsuche"));
    EXPECT_EQ(QuickSearchFieldOf(QStringLiteral("tabSuche")), QStringLiteral("edSuch"));
    EXPECT_EQ(QuickSearchFieldOf(QStringLiteral("tabTyp")), QString());
    EXPECT_EQ(QuickSearchFieldOf(QStringLiteral("tabExtras")), QString());
}

// A path holds one character per level, 0 to 9 and then A to Z for 10 to 35, so C is 12 and Z is
// 35. Lower-case letters, other characters and positions past the end give 0, which is also the
// first page.
TEST(ShortcutsRules, PagePathLevels) {
    struct Case {
        const char* path;
        int pos, level;
    };
    const Case cases[] = {
        {"0C", 0, 0}, {"0C", 1, 12}, {"8Z", 1, 35}, {"4", 1, 0},  // past the end
        {"1a", 1, 0},                                               // no level character
        {"1-", 1, 0}, {"", 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(PagePathLevel(QLatin1String(c.path), c.pos), c.level) << c.path << c.pos;
}

// Codes 48 to 57 are the characters 0 to 9, so the index is the code less 48; anything else gives
// -1.
TEST(ShortcutsRules, BookmarkKeysAreTheMainRowDigits) {
    EXPECT_EQ(ShortCutIndex(48), 0);
    EXPECT_EQ(ShortCutIndex(57), 9);
    EXPECT_EQ(ShortCutIndex(96), -1);  // keypad 0 on other systems
    EXPECT_EQ(ShortCutIndex(113), -1);
}

// 2024 is a leap year, so stepping forward from 28 February and back from 1 March both land on the
// 29th, with the time of day unchanged.
TEST(ShortcutsRules, KeypadPlusKeepsTheTime) {
    const QDateTime t(QDate(2024, 2, 28), QTime(18, 0));
    EXPECT_EQ(StepDays(t, 1), QDateTime(QDate(2024, 2, 29), QTime(18, 0)));
    EXPECT_EQ(StepDays(QDateTime(QDate(2024, 3, 1), QTime(7, 5)), -1), QDateTime(QDate(2024, 2, 29), QTime(7, 5)));
}

TEST(MemoLinksWords, WordsByPrefix) {
    using L = LinkWord;
    struct Case {
        const char* word;
        L expected;
    };
    const Case cases[] = {
        {"www.x.de", {L::Web, QStringLiteral("http://www.x.de"), 0}},
        {"HTTPS://a/b", {L::Web, QStringLiteral("HTTPS://a/b"), 0}},
        {"ftp://h/f", {L::Web, QStringLiteral("ftp://h/f"), 0}},
        {"BAUTEIL.42", {L::Part, QStringLiteral("BAUTEIL.42"), 42}},
        {"bauteil.x", {L::Part, QStringLiteral("bauteil.x"), 0}},
        {"bauteil.-3", {L::Part, QStringLiteral("bauteil.-3"), 0}},
        {"bauteilvariante.7", {L::Variant, QStringLiteral("bauteilvariante.7"), 7}},
        {"Wissen.3", {L::Wissen, QStringLiteral("Wissen.3"), 3}},
        {"gehause.12", {L::Gehause, QStringLiteral("gehause.12"), 12}},
        {"/srv/ds.pdf", {L::Path, QStringLiteral("/srv/ds.pdf"), 0}},
        {"bauteile.txt", {L::Path, QStringLiteral("bauteile.txt"), 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyLinkWord(QLatin1String(c.word)), c.expected) << c.word;
}

}  // namespace
