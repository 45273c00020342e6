/*
 * Exercises the small dialogs: memo editor, edit dialog and progress window. The memo editor takes
 * its bounds from a table file when it is built and writes them back when it is destroyed, so the
 * tests put dialogs in inner blocks and look at the file afterwards. The memo editor and the
 * progress window also keep a global pointer to the open window, which has to be null again once
 * the window is gone. Pictures of some dialogs are saved along the way.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <memory>

#include "foundation/configvalues.h"
#include "foundation/startvalues.h"
#include "foundation/uErrMessages.h"
#include "testutil.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/fMemoEdit.h"
#include "ui/forms/fPBar.h"

using namespace vorak;

namespace {

// The result of save is not looked at, so a folder that cannot be written does not fail a test.
void saveDialogGrab(QWidget& w, const char* name) {
    const QString dir = QDir::currentPath() + QStringLiteral("/test-output");
    QDir().mkpath(dir);
    w.grab().save(dir + u'/' + QLatin1String(name));
}

}  // namespace

TEST(SmallDialogs, MemoEditorFitsStoredBoundsIntoTheWorkArea) {
    test::TempDir dir;
    const QString tables = dir.file(QStringLiteral("Tables.txt"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The width is 400 more than the screen has, whatever screen runs the test, and Left lies off
    // to the side. The editor must therefore move to the area's left edge and shrink to its width.
    test::writeFileBytes(tables, QStringLiteral("frmMemoEdit.Left=-500\r\nfrmMemoEdit.Top=%1\r\nfrmMemoEdit.Width=%2\r\n"
                                                "frmMemoEdit.Height=200\r\n")
                                     .arg(area.top() + 10)
                                     .arg(area.width() + 400)
                                     .toUtf8());
    {
        TfrmMemoEdit m(nullptr, tables);
        EXPECT_EQ(frmMemoEdit, &m);
        EXPECT_EQ(m.geometry().x(), area.left());
        EXPECT_EQ(m.geometry().width(), area.width());
        EXPECT_EQ(m.windowTitle(), QStringLiteral("Memo-Edit"));
        m.show();
        saveDialogGrab(m, "frmMemoEdit.png");
    }
    EXPECT_EQ(frmMemoEdit, nullptr);
}

TEST(SmallDialogs, MemoEditorStoresOnlyChangedNormalBounds) {
    test::TempDir dir;
    const QString tables = dir.file(QStringLiteral("Tables.txt"));
    {
        TfrmMemoEdit m(nullptr, tables);
        m.setGeometry(40, 50, 500, 300);
    }
    const QByteArray stored = test::readFileBytes(tables);
    ASSERT_TRUE(stored.contains("frmMemoEdit.Width=500")) << stored.constData();
    // The bytes alone would not show a rewrite with the same content; the time does.
    const QDateTime stamp = QFileInfo(tables).lastModified();
    { TfrmMemoEdit unchanged(nullptr, tables); }
    EXPECT_EQ(test::readFileBytes(tables), stored);
    EXPECT_EQ(QFileInfo(tables).lastModified(), stamp);
    {
        TfrmMemoEdit m(nullptr, tables);
        m.setGeometry(10, 20, 640, 480);
        // The window ends maximised, so the 640 x 480 set just before must not reach the file.
        m.setWindowState(Qt::WindowMaximized);
    }
    EXPECT_EQ(test::readFileBytes(tables), stored);
}

TEST(SmallDialogs, SnippetIsAddedOnce) {
    TfrmMemoEdit m;
    m.memo->setPlainText(QStringLiteral("erste Zeile"));
    // The second entry is already a line of the memo, so choosing it has to leave the button
    // disabled.
    m.cboAuswahl->addItems({QStringLiteral("geprüft"), QStringLiteral("erste Zeile")});
    m.panAuswahl->setVisible(true);
    m.cboAuswahl->setCurrentIndex(0);
    EXPECT_TRUE(m.spAdd->isEnabled());
    m.spAddClick();
    // The line is there since the first click, so this one must change nothing.
    m.spAddClick();
    EXPECT_EQ(m.memo->toPlainText(), QStringLiteral("erste Zeile\ngeprüft"));
    EXPECT_FALSE(m.spAdd->isEnabled());
    m.cboAuswahl->setCurrentIndex(1);
    EXPECT_FALSE(m.spAdd->isEnabled());
}

TEST(SmallDialogs, EditDialogHiddenSecondPairLeavesNoGap) {
    TfrmEdit one;
    one.lb1->setText(QStringLiteral("Change caption from TLabel"));
    one.ed1->setEditText(QStringLiteral("Bezeichnung"));
    one.show();
    QApplication::processEvents();
    saveDialogGrab(one, "frmEdit.png");
    TfrmEdit two;
    two.lb2->setVisible(true);
    two.ed2->setVisible(true);
    two.show();
    QApplication::processEvents();
    EXPECT_LT(one.height(), two.height());
    // bottom() is the last row inside the panel, hence the + 1: with bottom() 99 and a height of
    // 110 the gap is 10. Space left for the hidden pair would exceed the 12 allowed.
    const int gap = one.height() - (one.panBtn->geometry().bottom() + 1);
    EXPECT_LE(gap, 12);
    EXPECT_TRUE(one.ed2->currentText().isEmpty());
}

TEST(SmallDialogs, ProgressWindowGlobalIsSetAndCleared) {
    EXPECT_EQ(OpenProgressWindow(), nullptr);
    // The exception unwinds the unique_ptr, so the window's destructor alone has to clear the
    // global.
    try {
        auto bar = std::make_unique<TfrmPBar>();
        EXPECT_EQ(OpenProgressWindow(), bar.get());
        bar->pBar->setMaximum(3);
        bar->lbMsg->setText(QStringLiteral("Export ..."));
        bar->show();
        saveDialogGrab(*bar, "frmPBar.png");
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(OpenProgressWindow(), nullptr);

    InstallProgressWindowErrorHandler();
    // Nobody here deletes this window; the exception handler has to close it.
    QPointer<TfrmPBar> open = new TfrmPBar;
    open->HideMessage();
    EXPECT_EQ(open->height(), 44);
    HandleApplicationException(nullptr, std::runtime_error("x"));
    // The global is cleared at once, while the window itself may wait for the deferred deletion
    // carried out next.
    EXPECT_EQ(OpenProgressWindow(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());
}

TEST(SmallDialogs, TextsComeFromBothLanguageFilesAndCaptionEditingIsHooked) {
    test::TempDir dir;
    const auto write = [&](const char* name, const QByteArray& text) {
        QFile f(dir.file(QLatin1String(name)));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns
        // the file name.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    LanguageFileName = write("one.lng", "frmEdit=Edit text\nfrmEdit.btnAbbruch=Cancel\nfrmEdit.btnOK=Okay\n");
    // btnOK stands in both files and btnAbbruch in the first alone, which shows that the second
    // file overrides single lines and leaves the rest.
    LanguageFileName2 = write("two.lng", "frmEdit.btnOK=Accept\n");
    QStringList hooked;
    SetCaptionEditHook([&](QWidget* form) { hooked << form->objectName(); });
    {
        TfrmEdit e;
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Edit text"));
        EXPECT_EQ(e.btnAbbruch->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(e.btnOK->text(), QStringLiteral("Accept"));  // the second file goes last
        TfrmMemoEdit m;
        EXPECT_EQ(m.btnAbbruch->text(), QStringLiteral("Abbruch"));  // no line for this window
    }
    EXPECT_EQ(hooked, (QStringList{QStringLiteral("frmEdit"), QStringLiteral("frmMemoEdit")}));
    // The hook refers to the local list and the names point into the temporary folder, so neither
    // may stay set for later tests.
    SetCaptionEditHook({});
    LanguageFileName.clear();
    LanguageFileName2.clear();
}
