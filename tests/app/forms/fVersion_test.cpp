// The downloads window: the list fetched once over https, each entry saved to the temp
// directory only when its length and digest hold, the row colours by state.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include "config/forms/fVersion.h"
#include "config/versioncheck.h"
#include "database/dataset.h"
#include "fakehttpserver.h"
#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "mainwindow_fixture.h"
#include "recordinglauncher.h"
#include "techdata/httpclient.h"
#include "ui/colors.h"
#include "ui/components.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;
using vorak::test::FakeHttpServer;

namespace {

// Fixture for the downloads window, run against a local TLS server. It redirects external launches
// into a recorder, and open() brings the window up through the main window's own handler and waits
// until the list has arrived or failed.
class VersionWindowUi : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ExternalLauncher::setInstance(&launcher);
        // Gives the HTTP client the settings that match the test server's TLS, so this must be in
        // place before the first request.
        SetHttpSslConfiguration(FakeHttpServer::clientSsl());
    }
    // Deletes a window the test left open before the main window goes away, then resets the shared
    // URL, TLS settings and launcher, so that nothing carries over into the next test.
    void TearDown() override {
        if (frmVersion()) delete frmVersion().data();
        VersionCheckURL.clear();
        SetHttpSslConfiguration(std::nullopt);
        MainWindowTest::TearDown();
        ExternalLauncher::setInstance(nullptr);
    }
    // The list at /list; the window opened through the main window's routine.
    TfrmVersion* open(FakeHttpServer& server, const QByteArray& list) {
        // The slash at the end matters: the tests build target names by plain concatenation, as in
        // TempDir followed by 1.1_good.tgz.
        vorak::TempDir = dir_.file(QStringLiteral("tmp/"));
        QDir().mkpath(vorak::TempDir);
        // Route and URL are set before the handler runs, because opening the window is what
        // triggers the fetch.
        server.route("GET", "/list", {200, {}, list});
        VersionCheckURL = server.base() + QStringLiteral("/list");
        EXPECT_TRUE(CallHandler(frm_, QStringLiteral("btnInfoVersionClick"), nullptr));
        TfrmVersion* w = frmVersion();
        if (!w) return nullptr;
        // Rows mean that the list was read, and a Timer1Tag of 1 marks a failed attempt. Waiting
        // for either ends the wait early on failure too, with ten seconds as the limit.
        EXPECT_TRUE(QTest::qWaitFor([w] { return w->memVersion->RecordCount() > 0 || w->Timer1Tag == 1; }, 10000));
        return w;
    }
    test::OpenedLauncher launcher;
};

// Gives lower-case digits; the test turns one of its digests to upper case to show that the
// comparison ignores case.
QByteArray md5Hex(const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex(); }

TEST_F(VersionWindowUi, EntriesAreSavedOnlyWithTheirLengthAndDigestAndOnlyOverHttps) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Switched on only so that the test can see the window switch it off.
    wiring_->Machine().VersionCheckOn = true;
    FakeHttpServer server(FakeHttpServer::Mode::Tls);
    const QByteArray good = "program bytes", bad = "other bytes";
    server.route("GET", "/dl/good.tgz", {200, {}, good});
    server.route("GET", "/dl/bad.tgz", {200, {}, bad});
    const QString b = server.base();
    // Good carries its right digest in upper case. Bad carries the digest of the other file, so
    // its content cannot match. Plain uses http and a size that is no number. Good states 2048 for
    // a body of 13 bytes and is still expected to be saved, so SL does not decide that.
    const QByteArray list = "<r><Vorak>"
                            "<e T=\"Good\" V=\"1.1\" SL=\"2048\" DL=\"" + (b + "/dl/good.tgz").toUtf8() + "\" MD5=\"" +
                            md5Hex(good).toUpper() + "\"/>"
                            "<e T=\"Bad\" V=\"1.2\" SL=\"1\" DL=\"" + (b + "/dl/bad.tgz").toUtf8() + "\" MD5=\"" +
                            md5Hex(good) + "\"/>"
                            "<e T=\"Plain\" V=\"1.3\" SL=\"x\" DL=\"http://127.0.0.1:1/dl/p.tgz\"/>"
                            "</Vorak></r>";
    TfrmVersion* w = open(server, list);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Vorak Downloads"));
    EXPECT_FALSE(wiring_->Machine().VersionCheckOn);  // the window took over the run's check
    ASSERT_EQ(w->memVersion->RecordCount(), 3);
    EXPECT_TRUE(w->btnSave->isEnabled());
    // The first request the server saw is the one for the list, since no download has been started
    // yet.
    EXPECT_EQ(server.requests.front().header("User-Agent"), QByteArray(kVersionUserAgent));
    // a second call raises the same window
    EXPECT_TRUE(CallHandler(frm_, QStringLiteral("btnInfoVersionClick"), nullptr));
    EXPECT_EQ(frmVersion().data(), w);

    struct Case {
        const char* title;
        const char* file;
        bool saved;
        const char* message;
        const char* log;
    };
    // The expected file name is the version, an underscore and the last part of the address: 1.1
    // and /dl/good.tgz give 1.1_good.tgz. A null message stands for an empty label, and a null log
    // skips the log check.
    const Case cases[] = {{"Good", "1.1_good.tgz", true, nullptr, "  MD5-CRC: "},
                          {"Bad", "1.2_bad.tgz", false, "MD5-Error!", "Error MD5 Checksum! File not saved. ("},
                          {"Plain", "1.3_p.tgz", false, "Error!", nullptr}};
    for (const Case& c : cases) {
        ASSERT_TRUE(w->memVersion->Locate(QStringLiteral("Bezeichnung"), QString::fromLatin1(c.title))) << c.title;
        const int messages = int(dialogs_.messages.size());
        w->btnSave->click();
        const QString target = vorak::TempDir + QLatin1String(c.file);
        EXPECT_EQ(QFile::exists(target), c.saved) << c.title;
        EXPECT_EQ(w->memVersion->FieldByName(QStringLiteral("Status"))->AsInteger(), c.saved ? 1 : 0) << c.title;
        // the result is shown in the window's label, no message box waits for the user
        EXPECT_EQ(w->lbDL->text(), c.message ? QString::fromLatin1(c.message) : QString()) << c.title;
        EXPECT_EQ(int(dialogs_.messages.size()), messages) << c.title;
        if (c.log) {
            // Only log lines naming this target are searched, so an entry's text cannot be
            // satisfied by the line of another download.
            EXPECT_TRUE(logLines().filter(QStringLiteral("Download File: ") + target).join('\n').contains(QLatin1String(c.log)))
                << c.title;
        }
    }
    QFile f(vorak::TempDir + QStringLiteral("1.1_good.tgz"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), good);
    // The current row is still Plain, the last one located in the loop. Its size "x" is not a
    // number and is shown as 0 Byte.
    EXPECT_EQ(w->memVersion->FieldByName(QStringLiteral("Größe"))->AsString(), QStringLiteral("0 Byte"));

    // with a download done, closing opens the temp directory
    w->close();
    // The pointer is not expected to be null at once after close(), so this keeps the event loop
    // running until the window is gone.
    QTRY_VERIFY(frmVersion().isNull());
    ASSERT_FALSE(launcher.opened.isEmpty());
    EXPECT_TRUE(launcher.opened.last().contains(QDir(vorak::TempDir).dirName()));
}

// First lets the list fail with a 404 and checks the single question and the empty window. Then it
// loads a proper list and compares the colour of an entry not yet fetched with that of one already
// on disk.
TEST_F(VersionWindowUi, AFailedListAsksOnceAndTheRowsAreColouredByState) {
    ASSERT_NO_FATAL_FAILURE(start());
    FakeHttpServer server(FakeHttpServer::Mode::Tls);
    {
        server.route("GET", "/none", {404, {}, "missing"});
        vorak::TempDir = dir_.file(QStringLiteral("tmp/"));
        VersionCheckURL = server.base() + QStringLiteral("/none");
        EXPECT_TRUE(CallHandler(frm_, QStringLiteral("btnInfoVersionClick"), nullptr));
        ASSERT_FALSE(frmVersion().isNull());
        QTRY_VERIFY_WITH_TIMEOUT(frmVersion()->Timer1Tag == 1, 10000);
        // Comparing the whole list, not just its last entry, proves that the question came exactly
        // once.
        EXPECT_EQ(dialogs_.choices, QStringList{"Vorak Downloads|Kann Verions-Info nicht laden"});
        EXPECT_FALSE(frmVersion()->Timer1->isActive());  // the default answer is Cancel
        EXPECT_EQ(frmVersion()->memVersion->RecordCount(), 0);
        EXPECT_FALSE(frmVersion()->btnSave->isEnabled());
        EXPECT_TRUE(logLines().join('\n').contains(QLatin1String("Cannot load version information!")));
        // The handler raises an existing window instead of making a new one, so this one has to go
        // before open() can start a fresh fetch.
        delete frmVersion().data();
    }
    QDir().mkpath(dir_.file(QStringLiteral("tmp/")));
    QFile have(dir_.file(QStringLiteral("tmp/2.0_have.tgz")));
    // Opening for writing is enough to create the file. It stays empty, so the entry counts as
    // present by its name, version 2.0 joined to have.tgz.
    ASSERT_TRUE(have.open(QIODevice::WriteOnly));
    have.close();
    TfrmVersion* w = open(server, "<r><Vorak><e T=\"New\" V=\"2.1\" DL=\"https://localhost/new.tgz\"/>"
                                  "<e T=\"Have\" V=\"2.0\" DL=\"https://localhost/have.tgz\"/></Vorak></r>");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->memVersion->RecordCount(), 2);
    TDataSet& q = *w->memVersion;
    auto* d = w->grdVersion->findChild<TDBGridDelegate*>();
    ASSERT_NE(d, nullptr);
    // Returns the brush of one cell in the row with the given title. The row number is taken
    // first, then the cursor moves to the other entry, because the current row could be coloured
    // as a selection instead of by its state.
    auto brush = [&](const char* title, const char* field) {
        EXPECT_TRUE(q.Locate(QStringLiteral("Bezeichnung"), QString::fromLatin1(title)));
        const int row = q.CurrentRow();
        q.Locate(QStringLiteral("Bezeichnung"), QString::fromLatin1(title[0] == 'N' ? "Have" : "New"));  // paint from the other row
        return d->CellColorsFor(w->grdVersion->Model().index(row, w->grdVersion->Model().ColumnOf(q.FieldByName(QLatin1String(field)))),
                                false)
            .brush;
    };
    EXPECT_EQ(brush("New", "Version"), TColor(0xA0FFFF));
    EXPECT_EQ(brush("Have", "Version"), TColor(0xA0FFA0));
    // a row already on disk cannot be fetched again
    ASSERT_TRUE(q.Locate(QStringLiteral("Bezeichnung"), QStringLiteral("Have")));
    EXPECT_FALSE(w->btnSave->isEnabled());
    ASSERT_TRUE(q.Locate(QStringLiteral("Bezeichnung"), QStringLiteral("New")));
    // The same button is enabled again for the entry without a file, so its state follows the
    // current row.
    EXPECT_TRUE(w->btnSave->isEnabled());
}

}  // namespace
