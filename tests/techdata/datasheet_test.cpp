// The datasheet download against the fake server: redirects with the link's port, landing
// pages, the second attempt with the link as stored, redirect limits, https kept, the file
// name from outside kept inside "_DL", the save dialog and the size texts.
#include "techdata/datasheet.h"

#include <QFile>
#include <QFileInfo>
#include <functional>

#include "foundation/dialogs.h"
#include "webfixture.h"

using namespace vorak;
using vorak::test::FakeHttpServer;

namespace {

// Stands in for the save dialog: it accepts the suggested path unchanged, or returns nullopt when
// cancel is set. The recorded caption, filter and extension let a test check what the user would
// have been asked.
class SaveDialogs : public Dialogs {
public:
    std::optional<QString> chooseSaveFile(const QString& caption, const QString& startFile, const QString& filter,
                                          const QString& defaultExt) override {
        asked << caption + "|" + filter + "|" + defaultExt;
        start = startFile;
        if (cancel) return std::nullopt;
        return startFile;
    }
    QStringList asked;
    QString start;
    bool cancel = false;
};

// Puts the fake dialogs in place once the base fixture is up and takes them out before the base is
// torn down, so no test leaves a pointer to a destroyed object behind.
class Datasheet : public test::WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        Dialogs::setInstance(&dialogs);
    }
    void TearDown() override {
        Dialogs::setInstance(nullptr);
        WebTest::TearDown();
    }
    DatasheetResult download(const QString& link) {
        // Status texts pile up in the fixture's list over several downloads, so a test that looks
        // at the last one sees the latest download.
        DatasheetHooks hooks;
        hooks.Status = [this](const QString& s) { status << s; };
        return DownloadDatasheet(link, dir_.file("hb"), hooks);
    }
    QString dl(const QString& name) const { return dir_.file("hb/_DL/") + name; }

    SaveDialogs dialogs;
    QStringList status;
    const QByteArray pdf = FakeHttpServer::fixture("web/ds.pdf");
};

// The caller supplies the opening of the page because the position of the title tag decides
// whether the page is searched for a link.
QByteArray landing(const QByteArray& head, const QString& link) {
    return head + "<p>Datasheet</p><a href=\"" + link.toUtf8() + "\">Download</a></body></html>";
}

TEST_F(Datasheet, DownloadsTable) {
    FakeHttpServer server;
    const QString b = server.base();
    struct Case {
        const char* what;
        std::function<void(FakeHttpServer&)> script;
        QString link;
        QStringList targets;  // request log
        bool saved;
        QString file;         // in _DL, when saved
        QStringList logged;   // in this order
    };
    // The cases share one server and routes stay registered, so every case uses a path of its own.
    // In the title case the head tag takes six characters and abc three, which puts the title tag
    // at position 10, counted from 1; the link is then not followed and the same address is asked
    // twice.
    const Case cases[] = {
        {"redirect to a path keeps host and port",
         [](FakeHttpServer& s) {
             // The redirect target has no host, so the logged address proves that the server's
             // host and port were carried over.
             s.redirect("/ds.pdf", "/files/ds.pdf");
             s.route("GET", "/files/ds.pdf", {200, {}, FakeHttpServer::fixture("web/ds.pdf")});
         },
         b + "/ds.pdf", {"/ds.pdf", "/files/ds.pdf"}, true, "ds.pdf",
         {"Download PDF, change URL to: " + b + "/files/ds.pdf"}},
        {"landing page with a PDF link is followed",
         [b](FakeHttpServer& s) {
             // The saved file is named page.pdf after the link that was asked for, not a.pdf after
             // the link found in the page.
             s.route("GET", "/page.pdf",
                     {200, {}, landing("<!DOCTYPE html>\n<html><head><title>Part</title></head><body>", b + "/a.pdf")});
             s.route("GET", "/a.pdf", {200, {}, FakeHttpServer::fixture("web/ds.pdf")});
         },
         b + "/page.pdf", {"/page.pdf", "/a.pdf"}, true, "page.pdf", {"Download PDF, change URL to: " + b + "/a.pdf"}},
        {"title at position 10 is not searched",
         [b](FakeHttpServer& s) { s.route("GET", "/t.pdf", {200, {}, landing("<head>abc<title>x</title><body>", b + "/a.pdf")}); },
         b + "/t.pdf", {"/t.pdf", "/t.pdf"}, false, "", {"Download PDF, failed: " + b + "/t.pdf"}},
        {"a landing page link to .htm fails the first attempt",
         [b](FakeHttpServer& s) {
             // The page is searched here, but its link does not end in .pdf, so /more.htm is never
             // requested and the second attempt asks for /h.pdf again.
             s.route("GET", "/h.pdf",
                     {200, {}, landing("<!doctype html>\n<html><head><title>Part</title></head><body>", b + "/more.htm")});
         },
         b + "/h.pdf", {"/h.pdf", "/h.pdf"}, false, "", {"Download PDF, failed: " + b + "/h.pdf"}},
        {"the query goes only with the stored link",
         [](FakeHttpServer& s) { s.route("GET", "/q.pdf", {200, {}, "<p>not yet</p>"}); },
         b + "/q.pdf?rev=2", {"/q.pdf", "/q.pdf?rev=2"}, false, "", {"Download PDF, failed: " + b + "/q.pdf"}},
        {"a name from outside stays inside _DL",
         [](FakeHttpServer& s) { s.route("GET", "/..%2F..%2Fevil.pdf", {200, {}, FakeHttpServer::fixture("web/ds.pdf")}); },
         b + "/..%2F..%2Fevil.pdf", {"/..%2F..%2Fevil.pdf"}, true, "evil.pdf", {}},
        {"closed port",
         [](FakeHttpServer&) {},
         "http://127.0.0.1:1/x.pdf", {}, false, "", {"Download PDF, fail (0):http://127.0.0.1:1/x.pdf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Server and log are shared by the cases, so both are emptied before the download to
        // compare just this case's requests and lines.
        server.requests.clear();
        log.clear();
        c.script(server);
        const DatasheetResult r = download(c.link);
        QStringList targets;
        for (const auto& q : server.requests) targets << QString::fromLatin1(q.target);
        EXPECT_EQ(targets, c.targets);
        EXPECT_EQ(r.saved, c.saved);
        QStringList logged = logTexts();
        // Lines starting with "no handler" are dropped before the comparison, which is exact in
        // both content and order.
        logged.removeIf([](const QString& l) { return l.startsWith("no handler"); });
        EXPECT_EQ(logged, c.logged);
        if (c.saved) {
            EXPECT_EQ(r.targetFile, dl(c.file));
            QFile f(r.targetFile);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), pdf);
            EXPECT_EQ(dialogs.asked.last(), "Speichere PDF Datei als|PDF|*.pdf|.pdf");
        }
        for (const auto& q : server.requests) EXPECT_EQ(q.header("accept"), "*/*");
    }
    // The log is cleared at the start of each case, so this check needs the closed port to stay
    // last in the table.
    EXPECT_EQ(colorOf("Download PDF, fail (0):http://127.0.0.1:1/x.pdf"), clLogError);
    // Two steps up from hb/_DL is the temporary directory itself, which is where the decoded name
    // would have put the file.
    EXPECT_FALSE(QFileInfo::exists(dir_.file("evil.pdf")));
}

TEST_F(Datasheet, RedirectLimitsAndHttpsKept) {
    FakeHttpServer loop;
    loop.redirect("/loop.pdf", "/loop.pdf");
    DatasheetResult r = download(loop.base() + "/loop.pdf");
    EXPECT_FALSE(r.received);
    // The first attempt makes one request plus the permitted redirects. The second adds a single
    // request, so it does not follow the redirect and ends with the logged status 302.
    EXPECT_EQ(loop.requests.size(), 1 + kMaxDownloadRedirects + 1);  // the redirects, then the second attempt
    EXPECT_EQ(colorOf("E: Download PDF, too many redirects: " + loop.base() + "/loop.pdf"), clLogError);
    EXPECT_TRUE(logTexts().contains("Download PDF, fail (302):" + loop.base() + "/loop.pdf"));

    FakeHttpServer plain;
    // The plain server would deliver a valid PDF, so an empty request list shows that the redirect
    // was refused before anything was sent.
    plain.route("GET", "/x.pdf", {200, {}, pdf});
    FakeHttpServer secure(FakeHttpServer::Mode::Tls);
    secure.redirect("/ds.pdf", (plain.base() + "/x.pdf").toLatin1());
    r = download(secure.base() + "/ds.pdf");
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(plain.requests.isEmpty());
    EXPECT_EQ(colorOf("E: Download PDF, https to http refused: " + plain.base() + "/x.pdf"), clLogError);
}

TEST_F(Datasheet, CancelledDialogWritesNothingAndSizesShowInTheLocale) {
    const test::ScopedDecimalSeparator comma(',');
    FakeHttpServer server;
    // Padding brings the reply to 1536 bytes, which is 1.5 times 1024 and reads "1,5 KB" with the
    // comma set above. The fixture itself must be shorter than that, and the added bytes leave it
    // recognised as a PDF.
    server.route("GET", "/big.pdf", {200, {}, pdf + QByteArray(1536 - pdf.size(), 'x')});
    dialogs.cancel = true;
    const DatasheetResult r = download(server.base() + "/big.pdf");
    EXPECT_TRUE(r.received && r.isPdf);
    EXPECT_FALSE(r.saved);
    // The dialog was still offered the full path in _DL; the cancel comes after the name is built
    // and before anything is written.
    EXPECT_EQ(dialogs.start, dl("big.pdf"));
    EXPECT_FALSE(QFileInfo::exists(dl("big.pdf")));
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last(), "1,5 KB");

    struct Size {
        qint64 n;
        const char* text;
    };
    // The unit changes at exactly 1024 and 1048576. One byte below a megabyte is 1023.999 KB,
    // which rounds to "1024,0 KB" instead of moving up a unit, and a negative size counts as zero.
    for (const Size& s : {Size{0, "0 Byte"}, Size{-3, "0 Byte"}, Size{1023, "1023 Byte"}, Size{1024, "1,0 KB"},
                          Size{1048575, "1024,0 KB"}, Size{1048576, "1,0 MB"}, Size{3 * 1048576 / 2, "1,5 MB"}})
        EXPECT_EQ(DownloadSizeText(s.n), s.text) << s.n;
}

TEST(DatasheetRules, LinksNamesAndLandingPages) {
    // User, password, query and fragment are dropped from the request address, while an explicit
    // port stays.
    EXPECT_EQ(DownloadRequestAddress(QUrl("http://u:p@host:8099/dir/ds.pdf?rev=2#p")), "http://host:8099/dir/ds.pdf");
    EXPECT_EQ(DownloadRequestAddress(QUrl("https://host/ds.pdf")), "https://host/ds.pdf");
    struct Name {
        const char* link;
        const char* name;
    };
    // The name is what follows the last slash or backslash after percent decoding. For
    // a%5C..%5Cx%3F.pdf the decoded backslashes leave x?.pdf, and the question mark is removed. A
    // leading dot goes as well, and when nothing remains the name is download.pdf.
    for (const Name& n : {Name{"http://h/a/b%20c.pdf", "b c.pdf"}, Name{"http://h/..%2F..%2Fevil.pdf", "evil.pdf"},
                          Name{"http://h/.hidden.pdf", "hidden.pdf"}, Name{"http://h/", "download.pdf"},
                          Name{"http://h/%2E%2E", "download.pdf"}, Name{"http://h/a%5C..%5Cx%3F.pdf", "x.pdf"}})
        EXPECT_EQ(DownloadFileName(QUrl(n.link)), n.name) << n.link;
    // The ending is compared with case, so .PDF does not count, and the link must start with http
    // or https.
    for (const auto& [text, ok] : std::initializer_list<std::pair<const char*, bool>>{
             {"https://h/x/ds.pdf", true}, {"http://h/ds.pdf", true}, {"https://h/ds.PDF", false},
             {"ftp://h/ds.pdf", false}, {"ds.pdf", false}, {"https://h/ds.pdf.htm", false}})
        EXPECT_EQ(IsClipboardPdfLink(text), ok) << text;
    bool notPdf = false;
    const QString head = "<!doctype html><title>x</title><p>";
    // The entity in the link is decoded to a plain ampersand, and the query belongs to the link,
    // whose end is what has to be .pdf.
    EXPECT_EQ(LandingPagePdfLink(head + "<a href=\"http://h/a.pdf?x=1&amp;y=2.pdf\">", &notPdf), "http://h/a.pdf?x=1&y=2.pdf");
    EXPECT_EQ(LandingPagePdfLink(head + "<a href=\"http://h\">", &notPdf), "");  // quote too early
    // An early quote is treated as no link at all; notPdf is reserved for a link that was found
    // but leads elsewhere, as in the last call.
    EXPECT_FALSE(notPdf);
    EXPECT_EQ(LandingPagePdfLink("<a href=\"http://h/a.pdf\"><title>", &notPdf), "");  // marker too early
    EXPECT_EQ(LandingPagePdfLink(head + "<a href=\"http://h/page.html\">", &notPdf), "");
    EXPECT_TRUE(notPdf);
}

}  // namespace
