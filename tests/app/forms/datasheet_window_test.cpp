// "Lade PDF" in the window the program shows: the part's datasheet link fetched from the fake
// server, the file in "<datasheet directory>/_DL", the field storing its short form, the file
// or (for no PDF) the link opened, and a cancelled save dialog leaving everything as it was.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTcpServer>
#include <QTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "app/forms/mainhandlers.h"
#include "fakehttpserver.h"
#include "foundation/KvUtilK.h"
#include "mainwindow_fixture.h"
#include "recordinglauncher.h"
#include "techdata/httpclient.h"
#include "techdata/webabfrage.h"
#include "ui/linkfieldtag.h"

using namespace vorak;
using vorak::test::FakeHttpServer;

namespace {

class DatasheetWindow : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ExternalLauncher::setInstance(&launcher);
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        ExternalLauncher::setInstance(nullptr);
        SetHttpTransferTimeout(30);
        WebEndpoints() = TWebEndpoints();
    }
    QString hb() const { return dir_.file(QStringLiteral("hb")); }
    // One part whose datasheet is link; "Lade PDF" on its Handbuch field, then saved.
    void ladePdf(const QString& link) {
        exec(QStringLiteral("DELETE FROM bauteil"));
        exec(QStringLiteral("DELETE FROM tree_typ WHERE ID=1"));
        exec(QStringLiteral("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'IC')"));
        exec(QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Handbuch) VALUES (1, 1, 'NE555', '%1')")
                 .arg(link));
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        TDataSet* parts = dataset("qBauteil");
        ASSERT_NE(parts, nullptr);
        auto* entry = control<QAction>("mnHandbDownload");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(), "Lade PDF");
        SetTagField(entry, parts->FieldByName(QStringLiteral("Handbuch")));
        entry->trigger();
        // the field as the handler leaves it: in edit mode, saved by the user's save
        field = parts->FieldByName(QStringLiteral("Handbuch"))->AsString();
        editing = parts->State() == TDataSetState::Edit;
        if (editing) parts->Cancel();
    }
    QString field;
    bool editing = false;

    test::OpenedLauncher launcher;
};

TEST_F(DatasheetWindow, LadePdf) {
    FakeHttpServer server;
    server.redirect("/ds.pdf", "/files/ds.pdf");
    server.route("GET", "/files/ds.pdf", {200, {}, FakeHttpServer::fixture("web/ds.pdf")});
    server.route("GET", "/page.pdf", {200, {}, "<p>no datasheet here</p>"});
    writeIni(("[Bauteil]\nDefHandbuchDir=" + hb() + "\n[Web]\nTransferTimeout=7\nDigiKeyApiUrl=https://dk.test/\n").toUtf8());
    start();
    EXPECT_EQ(HttpTransferTimeout(), 7);
    EXPECT_EQ(WebEndpoints().DigiKeyApiUrl, "https://dk.test");
    EXPECT_EQ(WebEndpoints().FarnellUrl, "https://api.element14.com");
    struct Case {
        const char* path;
        std::optional<QString> saveAnswer;  // nullopt: cancelled
        bool written;
        QString field;
        QString opened;
    };
    const QString file = hb() + "/_DL/ds.pdf";
    const Case cases[] = {
        {"/page.pdf", file, false, server.base() + "/page.pdf", server.base() + "/page.pdf"},  // no PDF: the browser
        {"/ds.pdf", std::nullopt, false, server.base() + "/ds.pdf", QString()},                 // cancelled
        {"/ds.pdf", file, true, "($H)/_DL/ds.pdf", QUrl::fromLocalFile(file).toString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        launcher.opened.clear();
        dialogs_.saveAnswers = {c.saveAnswer};
        ladePdf(server.base() + c.path);
        EXPECT_EQ(QFileInfo::exists(file), c.written);
        EXPECT_EQ(field, c.field);
        EXPECT_EQ(editing, c.written);
        EXPECT_EQ(launcher.opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened});
    }
    EXPECT_EQ(frm_->stBar->PanelText(1), "Öffne Datei: " + file);
    EXPECT_FALSE(HttpClient::Busy());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The road a user takes: a right click on a record's datasheet button (the packages page's),
// "Lade PDF" in its menu, the record saved; the row holds the short form of the file. A link to a
// port nobody listens on fails within the timeout and opens the link in the browser.
TEST_F(DatasheetWindow, DocumentButtonMenuDownloadsAndTheSavedRowKeepsTheFile) {
    FakeHttpServer server;
    server.route("GET", "/ds.pdf", {200, {}, FakeHttpServer::fixture("web/ds.pdf")});
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString deadLink = QStringLiteral("http://127.0.0.1:%1/ds.pdf").arg(closed.serverPort());
    closed.close();
    writeIni(("[Bauteil]\nDefHandbuchDir=" + hb() + "\n[Web]\nTransferTimeout=5\n").toUtf8());
    start();
    frm_->show();
    const QString file = hb() + "/_DL/ds.pdf";
    struct Case {
        QString link;
        bool written;
        QString stored;
        QString opened;
        QString logged;
    };
    const Case cases[] = {
        {server.base() + "/ds.pdf", true, "($H)/_DL/ds.pdf", QUrl::fromLocalFile(file).toString(),
         "Download PDF, successfully: " + server.base() + "/ds.pdf"},
        {deadLink, false, deadLink, deadLink, "Download PDF, fail (0):" + deadLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        QFile::remove(file);
        launcher.opened.clear();
        dialogs_.saveAnswers = {file};
        exec(QStringLiteral("DELETE FROM gehause"));
        DB().ExecSQL(QStringLiteral("INSERT INTO gehause (ID, Bezeichnung, Handbuch) VALUES (5, 'SOT-23', :L)"), {{"L", c.link}});
        wiring_->OpenDataset(QStringLiteral("qGehause"));
        showTab("pgMain", "tabCase");
        TDataSet* packages = dataset("qGehause");
        ASSERT_TRUE(packages && packages->Active() && packages->Locate(QStringLiteral("ID"), 5));
        QWidget* shownMenu = nullptr;
        TMainHandlers::Of(frm_)->ShowPopup = [&](QWidget* menu, const QPoint&) { shownMenu = menu; };
        auto* button = control<QAbstractButton>("spHandbuch6Exec");
        ASSERT_NE(button, nullptr);
        button->setEnabled(true);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::NoButton, {});
        QApplication::sendEvent(button, &up);
        ASSERT_TRUE(shownMenu);
        QAction* entry = nullptr;
        for (QAction* a : shownMenu->actions())
            if (a->text() == QLatin1String("Lade PDF")) entry = a;
        ASSERT_TRUE(entry && entry->isVisible() && entry->isEnabled());
        entry->trigger();
        if (packages->State() == TDataSetState::Edit) packages->Post();
        EXPECT_EQ(QFileInfo::exists(file), c.written);
        EXPECT_EQ(value(QStringLiteral("SELECT Handbuch FROM gehause WHERE ID=5")).toString(), c.stored);
        EXPECT_EQ(launcher.opened, QStringList{c.opened});
        EXPECT_TRUE(logLines().filter(c.logged).size() == 1) << logLines().join('\n').toStdString();
    }
}

// While a request runs the window takes no input; Esc aborts the request.
TEST_F(DatasheetWindow, BusyWindowTakesOnlyEsc) {
    QTcpServer silent;  // accepts and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    start();
    frm_->show();
    auto* button = control<QAbstractButton>("spBLiefWeb");
    ASSERT_NE(button, nullptr);
    button->setEnabled(true);
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    bool cursorBusy = false;
    QTimer::singleShot(100, frm_, [&] {
        cursorBusy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(frm_, Qt::Key_Escape);
    });
    HttpClient http;
    EXPECT_FALSE(http.HTTPMethod("GET", QStringLiteral("http://127.0.0.1:%1/ds.pdf").arg(silent.serverPort())));
    EXPECT_EQ(http.ErrorText, "aborted");
    EXPECT_TRUE(cursorBusy);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
