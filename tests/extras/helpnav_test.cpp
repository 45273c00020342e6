// The help window's rules without widgets: context list, contents, paths, history, contexts
// of a control chain, action links and online addresses.
#include <gtest/gtest.h>

#include "extras/helpnav.h"

using namespace vorak;

namespace {

// One entry lacks the "=" and must yield no page, so three pages come out of four lines.
const QStringList kAlias{"IDH_A=Index.htm", "IDH_B=Sub\\Page.htm", "IDH_NOEQ", "IDH_Z=Zero.htm"};
// Holds the good numbers beside lines that must be skipped: a value that is no number, a symbol
// without an alias and a define without a value. The 30 of IDH_NOALIAS therefore never reaches a
// page.
const QStringList kIndex{"#define IDH_A 1",     "#define IDH_B 20",         "#define IDH_Z 0",
                         "#define IDH_X abc",   "#define IDH_NOALIAS 30",   "#define IDH_NOBLANK"};

}  // namespace

TEST(HelpNav, ContextListAndThePageOfAContext) {
    const THelpPages pages = CreateContextList(kAlias, kIndex);
    // The pages keep the order of the alias lines, and the backslash in the path has become a
    // slash.
    EXPECT_EQ(pages, (THelpPages{{"Index.htm", 1}, {"Sub/Page.htm", 20}, {"Zero.htm", 0}}));
    // The page is an index into the list. 20 finds its own page at 1, while 30 has none and falls
    // back to index 2, the page with context 0.
    struct Case {
        int context;
        int page;
    } cases[] = {{20, 1}, {30, 2}, {1, 0}, {0, 2}};
    for (const Case& c : cases) EXPECT_EQ(HelpPageForContext(pages, c.context), c.page) << c.context;
    // Without a page of context 0 there is nothing to fall back to, so the answer is -1.
    EXPECT_EQ(HelpPageForContext(THelpPages{{"A.htm", 5}}, 7), -1);
}

TEST(HelpNav, ContentsTreeAsNestedAsTheFile) {
    // Not const, because the parser appends pages that the maps do not know.
    THelpPages pages = CreateContextList(kAlias, kIndex);
    // A nested UL holds the children of the entry before it: "A & B" sits below "Start", while
    // "Seite" follows after the inner list closes and is on the top level again. The site
    // properties object makes no node.
    const QStringList hhc{
        "<HTML><BODY>", "<OBJECT type=\"text/site properties\"></OBJECT>", "<UL>",
        "<LI> <OBJECT type=\"text/sitemap\">", "<param name=\"Name\" value=\"Start\">",
        "<param name=\"Local\" value=\"Index.htm\">", "</OBJECT>", "<UL>",
        "<LI> <OBJECT type=\"text/sitemap\">", "<param name=\"Name\" value=\"A &amp; B\">",
        "<param name=\"Local\" value=\"Other.htm\">", "</OBJECT>", "</UL>",
        "<LI> <OBJECT type=\"text/sitemap\">", "<param name=\"Name\" value=\"Seite\">",
        "<param name=\"Local\" value=\"Sub\\Page.htm\">", "</OBJECT>", "</UL>", "</BODY></HTML>"};
    const std::vector<THelpNode> tree = ParseHelpContents(hhc, pages);
    // An ASSERT, as the following lines index into the tree and its children.
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].text, QStringLiteral("Start"));
    EXPECT_EQ(tree[0].data, 0);
    ASSERT_EQ(tree[0].children.size(), 1u);
    EXPECT_EQ(tree[0].children[0].text, QStringLiteral("A & B"));
    // Other.htm is not among the three mapped pages, so it is appended and gets index 3.
    EXPECT_EQ(tree[0].children[0].data, 3);
    EXPECT_EQ(tree[1].text, QStringLiteral("Seite"));
    EXPECT_EQ(tree[1].data, 1) << "a backslash path finds its page";
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[3], (THelpPage{"Other.htm", 0})) << "appended without a number";
    EXPECT_EQ(HelpParamValue(QStringLiteral("  <param name=\"Local\" value=\"x.htm\">")), QStringLiteral("x.htm"));
}

TEST(HelpNav, RelativePathsAndDownloads) {
    struct Case {
        // The folder comes with its trailing slash, or empty for the root. Going up stops at the
        // root: "../../Index.htm" from "Sub/" has one step too many and still gives "Index.htm".
        const char *dir, *path, *resolved;
    } cases[] = {{"Sub/", "../Index.htm", "Index.htm"},  {"Sub/", "../../Index.htm", "Index.htm"},
                 {"Sub/", "Pic.png", "Sub/Pic.png"},     {"Sub/", "x\\y.htm", "Sub/x/y.htm"},
                 {"A/B/", "../c.htm", "A/c.htm"},        {"", "Index.htm", "Index.htm"}};
    for (const Case& c : cases)
        EXPECT_EQ(ResolveHelpPath(QLatin1String(c.dir), QLatin1String(c.path)), QLatin1String(c.resolved)) << c.path;
    // The slash at the end is kept, so the result can go straight into ResolveHelpPath as its
    // folder.
    EXPECT_EQ(HelpDirOf(QStringLiteral("Sub/x/y.htm")), QStringLiteral("Sub/x/"));
    EXPECT_EQ(HelpDirOf(QStringLiteral("Index.htm")), QString());
    // The extension decides, whatever its case.
    for (const char* d : {"Sub/Notes.txt", "a.ZIP", "x.bat", "s.sh"}) EXPECT_TRUE(IsHelpDownload(QLatin1String(d))) << d;
    // Only the extension of the last path part counts, so a folder named "dir.txt" does not make
    // its page a download.
    for (const char* p : {"Index.htm", "Pic.png", "dir.txt/page.htm", "noext"}) EXPECT_FALSE(IsHelpDownload(QLatin1String(p))) << p;
}

// The last entry of history is the page being shown. Back takes it off and returns the new last
// one, and Forward puts the removed page back, so the list shrinks and grows with each step.
TEST(HelpNav, HistoryBackAndForward) {
    THelpHistory h;
    for (const char* p : {"A", "A", "B", "C"}) h.Add(QLatin1String(p));
    EXPECT_EQ(h.history, (QStringList{"A", "B", "C"})) << "a page twice in a row is kept once";
    EXPECT_EQ(h.Back(), QStringLiteral("B"));
    EXPECT_EQ(h.history, (QStringList{"A", "B"}));
    EXPECT_TRUE(h.CanForward());
    EXPECT_EQ(h.Forward(), QStringLiteral("C"));
    EXPECT_EQ(h.history, (QStringList{"A", "B", "C"}));
    EXPECT_FALSE(h.CanForward());
    // With nothing ahead Forward returns an empty string, and Back does the same at the first
    // page.
    EXPECT_EQ(h.Forward(), QString());
    // Two steps take A, B, C down to A alone. The shown page is itself an entry, so going back
    // needs at least two.
    h.Back();
    h.Back();
    EXPECT_FALSE(h.CanBack());
    EXPECT_EQ(h.Back(), QString());
}

TEST(HelpNav, ContextOfAControlChain) {
    // edit (no context) in a tab sheet (1100) of a page control (its active page 1200) in a window (1)
    const std::vector<THelpControl> chain{{"edName", 0, false, 0}, {"tabLager", 1100, false, 0},
                                          {"pgBauteil", 0, true, 1200}, {"frmMain", 1, false, 0}};
    // The search runs from the inner control outwards and stops at the first number other than 0.
    // The edit has 0 and the tab sheet 1100, so neither the page control's 1200 nor the window's 1
    // is reached.
    EXPECT_EQ(SearchHelpContext(chain), 1100);
    // The page control's own 5 loses to the 1200 of its active page.
    EXPECT_EQ(SearchHelpContext({{"pgBauteil", 5, true, 1200}}), 1200) << "the active page first";
    EXPECT_EQ(SearchHelpContext({{"a", 0, false, 0}}), 0);
    // The caller puts the first control's name into the path beforehand; the search adds the
    // others as it passes them.
    QString path = QStringLiteral("edName");
    EXPECT_EQ(FindHelpContext(chain, &path), 1100);
    EXPECT_EQ(path, QStringLiteral("edName > tabLager"));
    path = QStringLiteral("edX");
    EXPECT_EQ(FindHelpContext({{"edX", 0, false, 0}, {"panA", 0, false, 0}, {"frmB", 0, false, 0}}, &path), 0);
    // When nothing is found the path names the whole chain, whereas a hit ends it at the control
    // that had the number.
    EXPECT_EQ(path, QStringLiteral("edX > panA > frmB"));
}

TEST(HelpNav, ActionLinksAndOnlineAddresses) {
    QString name;
    // The name is the part before the "()", without the brackets.
    EXPECT_TRUE(HelpLinkAction(QStringLiteral("spDebugClear()"), &name));
    EXPECT_EQ(name, QStringLiteral("spDebugClear"));
    EXPECT_FALSE(HelpLinkAction(QStringLiteral("()x"), &name)) << "the () at the second character or later";
    EXPECT_FALSE(HelpLinkAction(QStringLiteral("Index.htm"), &name));
    for (const char* n : {"btnKonfig", "btnInfoVersion", "btnLangTranslate", "spDebugClear"})
        EXPECT_TRUE(HelpActionAllowed(QLatin1String(n))) << n;
    // Looking like an action link is not enough: a name also has to be among the permitted ones,
    // and an empty name is refused.
    for (const char* n : {"spBDelete", "btnGone", ""}) EXPECT_FALSE(HelpActionAllowed(QLatin1String(n))) << n;

    // The page goes into the query encoded: "&" becomes "%26" so that it cannot start a new
    // parameter, while the slash stays. A template that does not lead to a web address gives an
    // empty string.
    struct Case {
        const char *templ, *page, *address;
    } cases[] = {{"https://help.invalid/Hilfe/Index.php?url=$HELPFILE$", "Sub/Page.htm",
                  "https://help.invalid/Hilfe/Index.php?url=Sub/Page.htm"},
                 {"https://help.invalid/Hilfe/Index.php?url=$HELPFILE$", "A&B.htm",
                  "https://help.invalid/Hilfe/Index.php?url=A%26B.htm"},
                 {"javascript:alert($HELPFILE$)", "x.htm", ""},
                 {"file:///etc/$HELPFILE$", "x.htm", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(HelpOnlineAddress(QLatin1String(c.templ), QLatin1String(c.page)), QLatin1String(c.address)) << c.templ;
    EXPECT_TRUE(IsWebAddress(QStringLiteral("http://x.invalid/a")));
    EXPECT_FALSE(IsWebAddress(QStringLiteral("javascript:x")));
    // Starting with "http" alone does not make a web address.
    EXPECT_FALSE(IsWebAddress(QStringLiteral("httpfoo")));
}
