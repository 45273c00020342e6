/*
 * Clicks through the uninstall window and checks which files are left afterwards. The fixture
 * fills a temporary directory with an ini file, the database it names and a second .sq3 file, and
 * installs a dialog object that records each question and gives a preset answer. The window
 * reports through its Out and Err callbacks, which the tests collect. Deletion takes two steps,
 * Yes in the window and then yes at the file list, and a refusal at either one must leave the
 * directory as it was.
 */
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "config/forms/fKonfig.h"
#include "config/forms/fUninstall.h"
#include "foundation/dialogs.h"
#include "foundation/paths.h"
#include "testutil.h"

using namespace vorak;

namespace {

class ListDialogs : public Dialogs {
public:
    bool yesNo(const QString& caption, const QString& text) override {
        asked << caption + "|" + text;
        return answer;
    }
    QStringList asked;
    bool answer = true;
};

class UninstallWindow : public ::testing::Test {
protected:
    void SetUp() override {
        oldHome_ = qgetenv("HOME");
        // The expected question is built from this path and compared literally, so symbolic links
        // in the temporary path are resolved once here.
        root_ = QFileInfo(dir_.path()).canonicalFilePath();
        qputenv("HOME", (root_ + "/home").toLocal8Bit());
        oldProgram_ = ProgramPath;
        ProgramPath = root_ + QStringLiteral("/vorak");
        SetKonfigArguments({QStringLiteral("-uninstall")});
        Dialogs::setInstance(&dialogs_);
        // Only data.sq3 is named in the ini file. x.sq3 is mentioned nowhere, yet the window is
        // expected to list it too.
        test::writeFileBytes(root_ + "/vorak.ini", "[DB]\nDatabase=" + (root_ + "/data.sq3").toUtf8() + "\n");
        // The explicit length 16 keeps the NUL that ends the SQLite signature; without it the
        // array would stop after 15 characters.
        test::writeFileBytes(root_ + "/data.sq3", QByteArray("SQLite format 3\0", 16));
        test::writeFileBytes(root_ + "/x.sq3", "x");
    }
    void TearDown() override {
        // dialogs_ is a member of the fixture, so the pointer to it is withdrawn before the
        // fixture is destroyed.
        Dialogs::setInstance(nullptr);
        ResetKonfigArguments();
        ProgramPath = oldProgram_;
        qputenv("HOME", oldHome_);
    }
    QStringList files() const { return QDir(root_).entryList(QDir::Files, QDir::Name); }

    test::TempDir dir_;
    QString root_;
    ListDialogs dialogs_;
    QByteArray oldHome_;
    QString oldProgram_;
};

TEST_F(UninstallWindow, YesAndYesAtTheListDeleteExactlyTheListedFiles) {
    TfrmUninstall w;
    QStringList out, err;
    w.Out = [&](const QString& s) { out << s; };
    w.Err = [&](const QString& s) { err << s; };
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Vorak Uninstall"));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Want you delete the Vorak database and the konfiguration files?"));
    EXPECT_TRUE(w.btnNo->isDefault());
    w.show();
    QTest::mouseClick(w.btnYes, Qt::LeftButton);
    EXPECT_EQ(dialogs_.asked, QStringList{QStringLiteral("Vorak Uninstall|Folgende Dateien werden gelöscht:\n") + root_ +
                                          "/data.sq3\n" + root_ + "/vorak.ini\n" + root_ + "/x.sq3"});
    EXPECT_EQ(out, QStringList{QStringLiteral(" Delete database and konfiguration files...")});
    EXPECT_TRUE(err.isEmpty());
    EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(UninstallWindow, NoEscapeOrNoAtTheListDeleteNothing) {
    enum How { No, Escape, NoAtList };
    for (How how : {No, Escape, NoAtList}) {
        SCOPED_TRACE(how);
        TfrmUninstall w;
        QStringList out;
        w.Out = [&](const QString& s) { out << s; };
        w.show();
        // The answer counts for NoAtList, which clicks Yes first and refuses at the list.
        dialogs_.answer = false;
        if (how == No) QTest::mouseClick(w.btnNo, Qt::LeftButton);
        if (how == Escape) QTest::keyClick(&w, Qt::Key_Escape);
        if (how == NoAtList) QTest::mouseClick(w.btnYes, Qt::LeftButton);
        EXPECT_EQ(files(), (QStringList{"data.sq3", "vorak.ini", "x.sq3"}));
        EXPECT_TRUE(out.isEmpty());
        // After a refusal at the list the state of the window is left open; the other two ways
        // must close it with mrCancel.
        if (how != NoAtList) {
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(w.result(), mrCancel);
        }
    }
}

}  // namespace
