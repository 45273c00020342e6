/*
 * Checks the helpers for links, display texts, line totals, combo lists and the delayed search.
 * Link paths are converted between a stored macro form and the full path, and stored links are
 * opened through a launcher and dialogs that only record. The combo list is checked as statement
 * text and then against an in-memory SQLite database. The timer cases advance a fake clock and
 * poll by hand, so no real time passes. Macro directories, texts, dialogs, launcher and timer mode
 * are shared by the process, so the cases that change them reset them afterwards.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include "app/mainutils.h"
#include "foundation/KvUtilK.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "testutil.h"
#include "ui/uitexts.h"

using namespace vorak;

namespace {

// The empty doku directory is the edge case for both tables: expanding ($D)/x.pdf leaves /x.pdf,
// but shortening must not turn /x.pdf back into a macro.
LinkMacroDirs sampleDirs() {
    LinkMacroDirs d;
    d.handbuch = QStringLiteral("/data/manuals");
    d.projekt = QStringLiteral("/data/projects");
    d.geraet = QStringLiteral("/data/devices");
    d.doku = QString();
    d.bild = QStringLiteral("/data/pictures");
    d.lib = QStringLiteral("/data/lib");
    return d;
}

}  // namespace

TEST(LinkPath, ExpandTable) {
    struct Case {
        const char* path;
        bool web;
        const char* expanded;
    };
    const Case cases[] = {
        {"($H)/res/10k.pdf", false, "/data/manuals/res/10k.pdf"},
        {"($h)/res/10k.pdf", false, "($h)/res/10k.pdf"},
        {"($L)\\sym\\a.lib", false, "/data/lib/sym/a.lib"},
        {"($D)/x.pdf", false, "/x.pdf"},
        {"x($H)/y", false, "x($H)/y"},
        {"HTTPS://Example.com\\a", false, "HTTPS://Example.com\\a"},
        {"www.example.com\\page.html", true, "http://www.example.com/page.html"},
        {"HTTPS://example.com/a", true, "HTTPS://example.com/a"},
        {"ftp://files.example.com/a", true, "ftp://files.example.com/a"},
        {"", true, "http://"},
    };
    const LinkMacroDirs dirs = sampleDirs();
    for (const Case& c : cases)
        EXPECT_EQ(ExpandLinkPath(QString::fromUtf8(c.path), c.web, dirs), QString::fromUtf8(c.expanded)) << c.path;
}

TEST(LinkPath, ShortenTable) {
    struct Case {
        const char* path;
        const char* shortened;
    };
    // A directory matches only with a separator behind it, so neither /data/manuals itself nor
    // /data/manualsX is shortened.
    const Case cases[] = {
        {"/data/manuals/res/10k.pdf", "($H)/res/10k.pdf"},
        {"/data/manuals", "/data/manuals"},
        {"/data/manualsX/a.pdf", "/data/manualsX/a.pdf"},
        {"/data/devices/a.pdf", "($G)/a.pdf"},
        {"/x.pdf", "/x.pdf"},  // the empty documents directory never matches
        {"/data/pictures/p.jpg", "($F)/p.jpg"},
    };
    const LinkMacroDirs dirs = sampleDirs();
    for (const Case& c : cases)
        EXPECT_EQ(ShortenLinkPath(QString::fromUtf8(c.path), dirs), QString::fromUtf8(c.shortened)) << c.path;
    EXPECT_EQ(ExpandLinkPath(ShortenLinkPath(QStringLiteral("/data/lib/a/b.kicad_sym"), dirs), false, dirs),
              QStringLiteral("/data/lib/a/b.kicad_sym"));
}

TEST(LinkPath, GlobalDirectoriesAreNormalised) {
    LinkMacroDirs d;
    // The trailing slash must go when the directory is stored, or the expanded path would hold two
    // slashes.
    d.handbuch = QStringLiteral("/data/manuals/");
    SetLinkMacroDirs(d);
    EXPECT_EQ(ExpandLinkPath(QStringLiteral("($H)/a.pdf"), false), QStringLiteral("/data/manuals/a.pdf"));
    EXPECT_EQ(ShortenLinkPath(QStringLiteral("/data/manuals/a.pdf")), QStringLiteral("($H)/a.pdf"));
    SetLinkMacroDirs({});
}

TEST(LinkPath, WordAtMemoCaret) {
    struct Case {
        const char* text;
        int caret;
        const char* word;
    };
    // The caret counts QString characters, not bytes: the two bytes \xC3\xBC are one letter, so
    // the word spans positions 4 to 8 and caret 6 lies inside it. A caret touching either end of a
    // word still selects it.
    const Case cases[] = {
        {"R12 10k\xC3\xBC 0805", 6, "10k\xC3\xBC"},   // inside
        {"R12 10k 0805", 7, "10k"},                   // right after the last letter
        {"R12 10k 0805", 0, "R12"},                   // at the start
        {"R12\n10k", 3, "R12"},                       // before a line break
        {"R12\r\n10k", 5, "10k"},                     // after a line break
        {"a  b", 2, ""},                              // between blanks
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSelWordMemo(QString::fromUtf8(c.text), c.caret), QString::fromUtf8(c.word)) << c.text;
}

TEST(LangText, ProcessListExpandsEscapesLeftToRight) {
    SetLangConstText(slLanguage());
    EXPECT_EQ(GetLangText(11), QStringLiteral("Öffne Link:"));
    struct Case {
        const char* stored;
        const char* shown;
    };
    // Each stored backslash is doubled again by the C++ literal. The last case is stored as two
    // backslashes and an n: the pair is used up first and gives one backslash, so the n stays a
    // letter. Replacing \n first would wrongly produce a line break.
    const Case cases[] = {{"C:\\\\root", "C:\\root"}, {"a\\r\\nb", "a\nb"}, {"\\n", "\n"}, {"\\\\n", "\\n"}};
    for (const Case& c : cases) {
        slLanguage()[51] = QString::fromLatin1(c.stored);
        EXPECT_EQ(GetLangText(51), QString::fromLatin1(c.shown)) << c.stored;
    }
    EXPECT_THROW(GetLangText(178), std::out_of_range);
    // The list is shared, so the texts loaded here are dropped again.
    slLanguage().clear();
}

TEST(LinkPath, LineTotals) {
    struct Case {
        QVariant price, qty, discount;
        std::optional<double> total;
    };
    // A null of type double and an invalid QVariant() are different values; as a discount both
    // count as 0.
    const QVariant null = QVariant(QMetaType(QMetaType::Double));
    // 2.5 * 4 is 10.0, and a discount of 10 percent leaves 9.0. A null price or quantity gives no
    // total at all rather than 0.
    const Case cases[] = {
        {2.5, 4, 0, 10.0}, {2.5, 4, null, 10.0}, {2.5, 4, QVariant(), 10.0}, {2.5, 4, 10, 9.0},
        {2.5, null, 10, std::nullopt}, {null, 4, 0, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CalcPreisSummeValue(c.price, c.qty, c.discount), c.total);
}

TEST(Fillcbo, StatementText) {
    // The last argument selects how the sort ignores case: 3 uses UPPER, 0 uses COLLATE NOCASE and
    // 1 adds nothing. Gesperrt is selected for adr but not for projekt.
    EXPECT_EQ(FillcboSQL(QStringLiteral("adr"), QString(), 3).join(QString()),
              QStringLiteral("SELECT ID, Bezeichnung, Gesperrt FROM adr ORDER BY UPPER(Bezeichnung)"));
    EXPECT_EQ(FillcboSQL(QStringLiteral("projekt"), QStringLiteral("ID_ID_Version IS NULL"), 0).join(QString()),
              QStringLiteral("SELECT ID, Bezeichnung FROM projekt WHERE ID_ID_Version IS NULL ORDER BY Bezeichnung "
                             "COLLATE NOCASE"));
    EXPECT_EQ(FillcboSQL(QStringLiteral("bauteil"), QString(), 1).last(), QStringLiteral(" ORDER BY Bezeichnung"));
}

TEST(Fillcbo, SqliteAddressesWithBlockedRow) {
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE adr (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(100), "
                                          "Gesperrt INTEGER)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO adr VALUES (1,'reichelt',0),(2,'Conrad',1),(3,'Bürklin',NULL)")));
        const auto items = FillcboItems(db, 0, QStringLiteral("adr"), QString(), QStringLiteral("Gesperrt"));
        // A blank entry with ID 0 comes first. Only the row whose Gesperrt is 1 gets the suffix; 0
        // and NULL do not.
        const std::vector<FillcboItem> expected = {{QString(), 0},
                                                   {QStringLiteral("Bürklin"), 3},
                                                   {QStringLiteral("Conrad (Gesperrt)"), 2},
                                                   {QStringLiteral("reichelt"), 1}};
        EXPECT_EQ(items, expected);
        EXPECT_THROW(FillcboItems(db, 0, QStringLiteral("missing"), QString(), QString()), Exception);
    }
    // Qt wants no open QSqlDatabase or QSqlQuery on a connection being removed, which is why both
    // live in the inner block.
    QSqlDatabase::removeDatabase(name);
}

namespace {

// Installed for exactly as long as the object lives, so a test needs only a local variable. The
// "run:" prefix tells a started program from an opened address.
class FakeLauncher : public ExternalLauncher {
public:
    QStringList opened;
    FakeLauncher() { ExternalLauncher::setInstance(this); }
    ~FakeLauncher() override { ExternalLauncher::setInstance(nullptr); }
    bool startDetached(const QString& program, const QStringList&) override {
        opened << QStringLiteral("run:") + program;
        return true;
    }
    bool openUrl(const QString& url) override {
        opened << url;
        return true;
    }
};

class UtilsDialogs : public Dialogs {
public:
    bool answer = false;
    QStringList asked;
    UtilsDialogs() { Dialogs::setInstance(this); }
    ~UtilsDialogs() override { Dialogs::setInstance(nullptr); }
    bool yesNo(const QString&, const QString& text) override {
        asked << text;
        return answer;
    }
};

}  // namespace

TEST(OpenLink, StoredLinkTable) {
    test::TempDir dir;
    const QString pdf = dir.file(QStringLiteral("datasheet.pdf"));
    const QString exe = dir.file(QStringLiteral("tool"));
    const QString desktop = dir.file(QStringLiteral("start.desktop"));
    test::writeFileBytes(pdf, "%PDF");
    test::writeFileBytes(exe, "#!/bin/sh\n");
    QFile::setPermissions(exe, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    test::writeFileBytes(desktop, "[Desktop Entry]\n");

    struct Case {
        QString link;
        bool answer;
        StoredLinkKind kind;
        QStringList opened;
        bool asked;
    };
    const QString fileUrl = QStringLiteral("file://");
    // The desktop file has no execute permission set here and still counts as a program. Programs
    // open only after a yes; javascript:x is rejected without a question, and a link of blanks
    // counts as empty.
    const Case cases[] = {
        {dir.path(), false, StoredLinkKind::Directory, {fileUrl + dir.path()}, false},
        {pdf, false, StoredLinkKind::Document, {fileUrl + pdf}, false},
        {exe, false, StoredLinkKind::Program, {}, true},
        {exe, true, StoredLinkKind::Program, {fileUrl + exe}, true},
        {desktop, false, StoredLinkKind::Program, {}, true},
        {QStringLiteral("javascript:x"), false, StoredLinkKind::Rejected, {}, false},
        {QStringLiteral("www.example.com\\a"), false, StoredLinkKind::WebLink, {QStringLiteral("http://www.example.com/a")},
         false},
        {QStringLiteral("https://example.com/x?y=1"), false, StoredLinkKind::WebLink,
         {QStringLiteral("https://example.com/x?y=1")}, false},
        {QStringLiteral("   "), false, StoredLinkKind::Empty, {}, false},
    };
    for (const Case& c : cases) {
        FakeLauncher launcher;
        UtilsDialogs dialogs;
        dialogs.answer = c.answer;
        const StoredLinkTarget t = OpenStoredLink(c.link);
        // Classifying does not ask, so it still reports Program after a no, while opening reports
        // Rejected.
        const StoredLinkKind expectedKind = c.kind == StoredLinkKind::Program && !c.answer ? StoredLinkKind::Rejected
                                                                                          : c.kind;
        EXPECT_EQ(t.kind, expectedKind) << c.link.toStdString();
        EXPECT_EQ(ClassifyStoredLink(c.link).kind, c.kind) << c.link.toStdString();
        EXPECT_EQ(launcher.opened, c.opened) << c.link.toStdString();
        EXPECT_EQ(!dialogs.asked.isEmpty(), c.asked) << c.link.toStdString();
        if (c.asked) {
            EXPECT_EQ(dialogs.asked.first(),
                      QStringLiteral("Die Datei „%1“ ist ein Programm oder Skript. Trotzdem öffnen?").arg(c.link));
        }
    }
}

class SearchTimerTest : public ::testing::Test {
protected:
    void SetUp() override { TDeferredTimer::setManualDriving(true); }
    void TearDown() override { TDeferredTimer::setManualDriving(false); }
    // Declared before the timer, so it is built first and destroyed last.
    test::FakeClock clock;
    TSearchTimer timer;
    QStringList runs;
    void record(int bit) {
        timer.SetAction(bit, [this, bit] { runs << QString::number(bit); });
    }
};

TEST_F(SearchTimerTest, SearchTimerRunsOnce800MsAfterTheLastRequest) {
    record(1);
    // Requests come at 0, 300 and 600 ms. The first alone would be due at 800, yet the poll at 900
    // finds nothing, because each request restarts the wait. It ends at 600 + 800 = 1400, which is
    // 900 + 499 + 1.
    for (int i = 0; i < 3; ++i) {
        timer.StartSuchTimer(1);
        clock.advanceMs(300);
        EXPECT_FALSE(timer.Timer()->poll());
    }
    clock.advanceMs(499);
    EXPECT_FALSE(timer.Timer()->poll());
    clock.advanceMs(1);
    EXPECT_TRUE(timer.Timer()->poll());
    EXPECT_EQ(runs, QStringList{QStringLiteral("1")});
    EXPECT_EQ(timer.Tag(), 0);
    clock.advanceMs(5000);
    EXPECT_FALSE(timer.Timer()->poll());
    EXPECT_EQ(timer.Timer()->objectName(), QStringLiteral("tmrSuche"));
}

TEST_F(SearchTimerTest, SearchTimerBitsRunInOrder) {
    // Each bit gets an action, so a bit run by mistake would show up in runs. Bit 8 is requested
    // before 1 but runs after it, and the request for 0 adds nothing.
    for (int bit : TSearchTimer::kBits) record(bit);
    timer.StartSuchTimer(8);
    timer.StartSuchTimer(1);
    timer.StartSuchTimer(0);
    clock.advanceMs(800);
    ASSERT_TRUE(timer.Timer()->poll());
    EXPECT_EQ(runs, (QStringList{QStringLiteral("1"), QStringLiteral("8")}));
}

TEST_F(SearchTimerTest, SearchTimerRequestDuringAnActionRunsAtTheNextFiring) {
    record(8);
    record(2);
    timer.SetAction(1, [this] {
        runs << QStringLiteral("1");
        timer.StartSuchTimer(8);  // another bit: next firing
        timer.StartSuchTimer(1);  // its own bit: dropped with it
    });
    timer.StartSuchTimer(1);
    clock.advanceMs(800);
    ASSERT_TRUE(timer.Timer()->poll());
    EXPECT_EQ(runs, QStringList{QStringLiteral("1")});
    // The firing clears bit 1 only after its action, so the action's own new request is lost while
    // bit 8 remains and keeps the timer active.
    EXPECT_EQ(timer.Tag(), 8);
    EXPECT_TRUE(timer.Timer()->isActive());
    clock.advanceMs(800);
    ASSERT_TRUE(timer.Timer()->poll());
    EXPECT_EQ(runs, (QStringList{QStringLiteral("1"), QStringLiteral("8")}));
    EXPECT_EQ(timer.Tag(), 0);
}
