// The link macros of stored paths and the opening of stored links.
#include <gtest/gtest.h>

#include <QFile>

#include "foundation/KvUtilK.h"
#include "foundation/dialogs.h"
#include "foundation/storedlinks.h"
#include "testutil.h"

using namespace vorak;

namespace {

// One directory is left empty on purpose. Its macro ($D) then expands to nothing, which turns
// ($D)/x.pdf into /x.pdf, and it must never match when a path is shortened.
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
    // A directory matches only when a slash follows it. The bare directory therefore stays, and
    // /data/manualsX is not mistaken for a file below /data/manuals.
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
    // Shortening and expanding with the same directories must give back the original path, or
    // stored links would point elsewhere.
    EXPECT_EQ(ExpandLinkPath(ShortenLinkPath(QStringLiteral("/data/lib/a/b.kicad_sym"), dirs), false, dirs),
              QStringLiteral("/data/lib/a/b.kicad_sym"));
}

TEST(LinkPath, GlobalDirectoriesAreNormalised) {
    LinkMacroDirs d;
    // The trailing slash has to be dropped when the directories are set. Otherwise expanding would
    // give /data/manuals//a.pdf, and shortening would look for two slashes.
    d.handbuch = QStringLiteral("/data/manuals/");
    SetLinkMacroDirs(d);
    EXPECT_EQ(ExpandLinkPath(QStringLiteral("($H)/a.pdf"), false), QStringLiteral("/data/manuals/a.pdf"));
    EXPECT_EQ(ShortenLinkPath(QStringLiteral("/data/manuals/a.pdf")), QStringLiteral("($H)/a.pdf"));
    // The directories are global, so they are emptied again for the tests that follow.
    SetLinkMacroDirs({});
}

namespace {

// Takes the place of the global launcher for as long as it lives, so no real program or browser
// starts. Both calls report success and record what they were given.
class FakeLauncher : public ExternalLauncher {
public:
    QStringList opened;
    FakeLauncher() { ExternalLauncher::setInstance(this); }
    ~FakeLauncher() override { ExternalLauncher::setInstance(nullptr); }
    bool startDetached(const QString& program, const QStringList&) override {
        // The prefix tells a started program from an opened address. The table below expects no
        // such entry: even a confirmed program goes through openUrl.
        opened << QStringLiteral("run:") + program;
        return true;
    }
    bool openUrl(const QString& url) override {
        opened << url;
        return true;
    }
};

// Answers the yes/no question with a preset value and keeps its text, so a test can check whether
// the user was asked and about what. It is registered from construction to destruction.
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
    // The file has no extension and is a Program through its content and its execute permission.
    // The .desktop file gets no such permission here and must still be treated as a Program.
    QFile::setPermissions(exe, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    test::writeFileBytes(desktop, "[Desktop Entry]\n");

    struct Case {
        QString link;
        bool answer;
        StoredLinkKind kind;
        QStringList opened;
        bool asked;
    };
    // The paths are absolute and begin with a slash, so the finished address has three of them.
    const QString fileUrl = QStringLiteral("file://");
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
        // Launcher and dialogs are created anew for each case, so the records of one case cannot
        // leak into the next.
        FakeLauncher launcher;
        UtilsDialogs dialogs;
        dialogs.answer = c.answer;
        const StoredLinkTarget t = OpenStoredLink(c.link);
        // When the user declines, OpenStoredLink reports the program as Rejected.
        // ClassifyStoredLink does not depend on the answer and gives Program both times, so the
        // expected kinds differ for the declined cases only.
        const StoredLinkKind expectedKind = c.kind == StoredLinkKind::Program && !c.answer ? StoredLinkKind::Rejected
                                                                                          : c.kind;
        EXPECT_EQ(t.kind, expectedKind) << c.link.toStdString();
        EXPECT_EQ(ClassifyStoredLink(c.link).kind, c.kind) << c.link.toStdString();
        EXPECT_EQ(launcher.opened, c.opened) << c.link.toStdString();
        // Only programs may lead to a question. Directories, documents and web links open without
        // one, and a rejected or empty link neither asks nor opens anything.
        EXPECT_EQ(!dialogs.asked.isEmpty(), c.asked) << c.link.toStdString();
        if (c.asked) {
            EXPECT_EQ(dialogs.asked.first(),
                      QStringLiteral("Die Datei „%1“ ist ein Programm oder Skript. Trotzdem öffnen?").arg(c.link));
        }
    }
}
