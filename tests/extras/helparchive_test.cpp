// The help archive that comes with the program: it is packed from resources/help, every page
// is in the contents tree and the context maps, every help context the program sets opens a
// page of its own, and no page is a one-line stand-in.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "extras/helpnav.h"
#include "resources/resources.h"
#include "resources/zipreader.h"
#include "testutil.h"
#include "ui/pageswitch.h"

using namespace vorak;

namespace {

// Gives each test a freshly opened archive and the page list built from its own map files. The
// ASSERT checks end SetUp early, and gtest then skips the test body, so a test can rely on zip
// being open and pages being filled from it.
class HelpArchive : public ::testing::Test {
protected:
    void SetUp() override {
        const std::optional<QByteArray> bytes = FindResource(QStringLiteral("Hilfe"), QStringLiteral("ZIP"));
        // Has to stay an ASSERT: the next line dereferences the optional, which is undefined when
        // it is empty.
        ASSERT_TRUE(bytes.has_value());
        ASSERT_TRUE(zip.Open(*bytes)) << zip.ErrorString().toStdString();
        // Runs last because lines() reads through the opened zip. The alias lines tie a symbol to
        // a page path and the index lines tie the same symbol to its number.
        pages = CreateContextList(lines("Alias.h"), lines("Index.h"));
    }
    // Uses EXPECT because an ASSERT only compiles in a function returning void. A missing member
    // is therefore reported and the caller carries on with whatever b holds.
    QByteArray read(const char* name) {
        QByteArray b;
        EXPECT_TRUE(zip.Read(QLatin1String(name), b)) << name;
        return b;
    }
    // Turns CRLF into LF before splitting, otherwise each line would keep a trailing carriage
    // return. A text ending in a line break gives one empty last entry.
    QStringList lines(const char* name) {
        QString t = QString::fromUtf8(read(name));
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        return t.split(u'\n');
    }
    // Returns an empty string both for a page that cannot be read and for one without a title. The
    // dot does not match a line break here, so the title has to stand on a single line.
    QString titleOf(const QString& path) {
        QByteArray b;
        if (!zip.Read(path, b)) return {};
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("<title>(.*)</title>")).match(QString::fromUtf8(b));
        return m.hasMatch() ? m.captured(1) : QString();
    }
    TZipReader zip;
    THelpPages pages;
};

// Walks the tree depth first and gathers the page indexes. A node with a negative index adds
// nothing itself, but its children are still visited, so pages below a mere heading count too.
void collect(const std::vector<THelpNode>& level, QSet<int>& into) {
    for (const THelpNode& n : level) {
        if (n.data >= 0) into.insert(n.data);
        collect(n.children, into);
    }
}

}  // namespace

// Compares in both directions: the loop finds files that are missing from the archive or differ
// from it, and the name lists at the end find members the folder does not have.
TEST_F(HelpArchive, IsPackedFromTheHelpFolder) {
    const QString dir = test::SourceDir() + QStringLiteral("/resources/help");
    QStringList files;
    for (QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString f = it.next();
        // The path relative to the help folder is also the member name, so the folder layout and
        // the archive layout must agree.
        files << QDir(dir).relativeFilePath(f);
        QByteArray packed;
        EXPECT_TRUE(zip.Read(files.last(), packed)) << files.last().toStdString();
        EXPECT_EQ(packed, test::readFileBytes(f)) << files.last().toStdString() << ": run resources/tools/regenerate.sh";
    }
    QStringList members;
    // The folder walk yields files only, so directory entries, whose names end in a slash, are
    // left out here as well.
    for (const QString& n : zip.Names())
        if (!n.endsWith(u'/')) members << n;
    // The order of a directory walk is not fixed, so both lists are sorted before they are
    // compared.
    files.sort();
    members.sort();
    EXPECT_EQ(members.join(u','), files.join(u','));
}

TEST_F(HelpArchive, TheContentsAndTheMapsListEveryPage) {
    QStringList htm;
    for (const QString& n : zip.Names())
        if (n.endsWith(QLatin1String(".htm"))) htm << n;
    ASSERT_FALSE(htm.isEmpty());
    // Works on a copy because parsing the contents appends pages it does not find. The fixture's
    // list keeps its size and serves as the measure below.
    THelpPages all = pages;
    QSet<int> inTree;
    // The collected numbers are indexes into all, not help contexts, so later lookups must use the
    // same list.
    collect(ParseHelpContents(lines("Vorak.hhc"), all), inTree);
    EXPECT_EQ(all.size(), pages.size()) << "the contents name no page the maps miss";
    QStringList notMapped, notInTree, tooShort, untitled;
    for (const QString& h : htm) {
        // An index past the end of pages belongs to an entry only the contents brought in, so it
        // counts as not mapped. A negative index lands in both lists, since collect never stores
        // one.
        const int i = HelpPageIndex(all, h, false);
        if (i < 0 || i >= int(pages.size())) notMapped << h;
        if (!inTree.contains(i)) notInTree << h;
        QByteArray b;
        zip.Read(h, b);
        QString text = QString::fromUtf8(b);
        // The head goes first and as a whole; stripping only the tags would leave the title text
        // behind and count it as description.
        text.remove(QRegularExpression(QStringLiteral("<head>.*</head>"), QRegularExpression::DotMatchesEverythingOption));
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        // a real description: what the page is for and what its controls do, not one sentence
        if (text.simplified().size() < 200) tooShort << h + QStringLiteral(" (%1)").arg(text.simplified().size());
        if (titleOf(h).isEmpty()) untitled << h;
    }
    EXPECT_TRUE(notMapped.isEmpty()) << notMapped.join(u' ').toStdString();
    EXPECT_TRUE(notInTree.isEmpty()) << notInTree.join(u' ').toStdString();
    EXPECT_TRUE(tooShort.isEmpty()) << tooShort.join(u' ').toStdString();
    EXPECT_TRUE(untitled.isEmpty()) << untitled.join(u' ').toStdString();
    // every picture a page shows is in the archive
    for (const QString& h : htm) {
        QByteArray b;
        zip.Read(h, b);
        // Each pass must call next() exactly once, as that call moves the iterator on. The src is
        // looked up as written, without the page's folder put before it.
        for (auto it = QRegularExpression(QStringLiteral("<img src=\"([^\"]+)\"")).globalMatch(QString::fromUtf8(b)); it.hasNext();)
            EXPECT_TRUE(zip.Contains(it.next().captured(1))) << h.toStdString();
    }
}

// The contexts the windows and pages set, the main pages', the pending one of the database
// upgrade and those of the windows without one of their own: each opens a page with a number.
TEST_F(HelpArchive, EveryContextOfTheProgramHasItsPage) {
    struct Case {
        int context;
        const char* title;
    };
    std::vector<Case> cases = {
        {1, "Vorak Hilfe"},           {4, "Datenbank aktualisiert"}, {101, "Konfiguration"},
        {102, "Konfiguration: Web"},  {500, "Memo-Edit"},            {550, "Bildansicht"},
        {570, "Auswahl"},             {580, "2D Scan Liste"},        {585, "2D Vorak Steuer-Codes"},
        {590, "Scanner Analyse"},     {1110, "Inhalt verschieben"},  {1120, "TecData Defaultwerte"},
        {1130, "Webabfrage technische Daten"}, {1160, "Lager-Nr/Fach tauschen"}, {1260, "Nexar Webabfrage"},
        {2010, "Projekt: Positionen"}, {2200, "Neue Version"},      {3500, "Nachbestellen Min-Mengen unterschritten"},
        {9200, "Historie"},           {9300, "Wissen"},              {9400, "Termine"},
        {9500, "Terminal"},           {9600, "Log"},                 {9700, "Datenbank"},
        {9750, "Exportiere/Importiere Datenbank"}, {9800, "Info"},   {9850, "Translate"},
    };
    // The order matters: the position in this array is the page number handed to
    // MainPageHelpContext below.
    const char* mainTitles[] = {"Bauteile", "Projekte", "Bestellungen", "Suchen", "Gehäuse",
                                "Kisten",   "Typen",    "Adressen",     "Extras"};
    for (int i = 0; i < 9; ++i) cases.push_back({MainPageHelpContext(i), mainTitles[i]});
    for (const Case& c : cases) {
        const int i = HelpPageForContext(pages, c.context);
        // Stops before a negative index is turned into a huge std::size_t and used on the vector.
        ASSERT_GE(i, 0) << c.context;
        // Finding a page is not enough, because a number without a page falls back to the one with
        // context 0. Comparing the stored context tells a real hit from that fallback.
        EXPECT_EQ(pages[std::size_t(i)].context, c.context) << c.context << " falls back to " << pages[std::size_t(i)].path.toStdString();
        EXPECT_EQ(titleOf(pages[std::size_t(i)].path), QString::fromUtf8(c.title)) << c.context;
    }
    // the windows without a context of their own
    for (const char* cls : {"TfrmCalcR", "vorak::TfrmBauteilNeu", "TfrmWebShop", "TfrmDruckEtikett", "TfrmVersion"}) {
        // The names come with and without the namespace prefix, and both forms must lead to a
        // number.
        const int context = WindowHelpContext(QLatin1String(cls));
        ASSERT_GT(context, 0) << cls;
        const int i = HelpPageForContext(pages, context);
        ASSERT_GE(i, 0) << cls;
        EXPECT_EQ(pages[std::size_t(i)].context, context) << cls;
    }
    // A result of 0 means that the class has no context here, which is why the loop above demands
    // more than 0.
    EXPECT_EQ(WindowHelpContext(QStringLiteral("TfrmMain")), 0);
}
