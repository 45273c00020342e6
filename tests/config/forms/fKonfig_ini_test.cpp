/*
 * Drives the stand-alone configuration dialog against real ini files and checks what it writes
 * back. A test puts a vorak.ini into a temporary directory, or leaves it out, opens the dialog,
 * works its widgets with simulated clicks and keys, saves, and compares the bytes or lines on
 * disk. The ini file must exist before open(), because the tests read the fields right after it.
 * HOME and ProgramPath belong to the whole process, so the fixture sets them before a dialog
 * exists and puts them back afterwards.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "config/forms/fKonfig.h"
#include "config/konfig_ini.h"
#include "foundation/configvalues.h"
#include "foundation/paths.h"
#include "ui/forms/components.h"
#include "testutil.h"

using namespace vorak;

namespace {

// VORAK_SOURCE_DIR must name the source tree; when it is unset the path starts at
// "/tests/app/data/".
QByteArray dataFile(const char* name) {
    return test::readFileBytes(qEnvironmentVariable("VORAK_SOURCE_DIR") + QStringLiteral("/tests/app/data/") +
                               QLatin1String(name));
}

// The dialog alone, as "-k" opens it, in a directory of its own with an empty HOME.
class KonfigIniWindow : public ::testing::Test {
protected:
    void SetUp() override {
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        oldProgram = ProgramPath;
        // iniPath() expects vorak.ini beside this program path, so both must stay in the same
        // directory.
        ProgramPath = dir.file(QStringLiteral("vorak"));
        SetKonfigArguments({});
    }
    void TearDown() override {
        ResetKonfigArguments();
        ProgramPath = oldProgram;
        qputenv("HOME", oldHome);
    }
    QString iniPath() const { return dir.file(QStringLiteral("vorak.ini")); }
    std::unique_ptr<TfrmKonfig> open() {
        auto dlg = std::make_unique<TfrmKonfig>();
        dlg->StandAlone = true;
        return dlg;
    }
    static void save(TfrmKonfig& dlg) { QTest::mouseClick(dlg.btnSave, Qt::LeftButton); }
    // Reads the file again on every call, so it reflects the latest save. contains() on the result
    // compares whole lines, trailing blanks included.
    QStringList savedLines() const { return QString::fromUtf8(test::readFileBytes(iniPath())).split(QLatin1Char('\n')); }

    test::TempDir dir, home;
    QByteArray oldHome;
    QString oldProgram;
};

TEST_F(KonfigIniWindow, EveryKeyHasItsFieldOfItsKind) {
    auto dlg = open();
    for (const TKonfigIniKey& k : KonfigIniKeys()) {
        const QString name = QString::fromUtf8(k.field);
        QObject* o = dlg->findChild<QObject*>(name);
        ASSERT_NE(o, nullptr) << k.field;
        // Editability separates the two uses of a combo box: a Text key needs one that accepts
        // typing, an Index key one that only offers its items.
        switch (KonfigAccess(k.kind)) {
            case TKonfigAccess::Text: {
                auto* c = qobject_cast<QComboBox*>(o);
                EXPECT_TRUE(qobject_cast<QLineEdit*>(o) || (c && c->isEditable())) << k.field;
                break;
            }
            case TKonfigAccess::Index: {
                auto* r = qobject_cast<TRadioGroup*>(o);
                auto* c = qobject_cast<QComboBox*>(o);
                EXPECT_TRUE(r || (c && !c->isEditable())) << k.field;
                break;
            }
            case TKonfigAccess::Checked:
                EXPECT_TRUE(qobject_cast<QCheckBox*>(o)) << k.field;
                break;
        }
    }
    QStringList captions;
    for (const TKonfigLanguage& l : KonfigLanguages()) captions << QString::fromUtf8(l.caption);
    // The group is compared with the language table and the table with fixed captions, which pins
    // the order as well. The order matters because a language is chosen by its index.
    EXPECT_EQ(dlg->rgrpLanguage->Items(), captions);
    EXPECT_EQ(captions, (QStringList{"Deutsch Elektroniklager", "Deutsch Warenlager", "Englisch Elektroniklager",
                                     "Polnisch Elektroniklager"}));
}

TEST_F(KonfigIniWindow, NoFileSavesEveryKeyWithItsDefault) {
    auto dlg = open();
    save(*dlg);
    // The golden file holds neither the byte order mark nor the header line, so both are put in
    // front here.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF; Vorak Konfigurationsdatei\n") + dataFile("konfig_empty.golden.ini");
    EXPECT_EQ(test::readFileBytes(iniPath()).toStdString(), expected.toStdString());
}

TEST_F(KonfigIniWindow, SavedFileComesBackByteForByte) {
    const QByteArray text = dataFile("konfig_roundtrip.ini");
    test::writeFileBytes(iniPath(), QByteArray("\xEF\xBB\xBF") + text);
    auto dlg = open();
    EXPECT_EQ(dlg->edCaption->text(), QStringLiteral("Lager Keller (%DB%)"));
    save(*dlg);
    EXPECT_EQ(test::readFileBytes(iniPath()).toStdString(), (QByteArray("\xEF\xBB\xBF") + text).toStdString());
}

TEST_F(KonfigIniWindow, UnknownLanguageFileStaysUntilTheUserPicksOne) {
    test::writeFileBytes(iniPath(), "; Vorak Konfigurationsdatei\n[Programm]\nCaption=Alt\nLanguageFile=Lang_FR.txt\n"
                                    "LanguageFileLCL=lclstrconsts.fr.po\n");
    auto dlg = open();
    // Index 0 is also what a known first language would show, so the index alone cannot tell that
    // Lang_FR.txt is unknown. The save below must therefore keep the names from the file.
    EXPECT_EQ(dlg->rgrpLanguage->ItemIndex(), 0);
    QTest::keyClicks(dlg->edCaption, QStringLiteral(" Neu"));
    save(*dlg);
    EXPECT_TRUE(savedLines().contains(QStringLiteral("LanguageFile=Lang_FR.txt")));
    EXPECT_TRUE(savedLines().contains(QStringLiteral("LanguageFileLCL=lclstrconsts.fr.po")));
    EXPECT_TRUE(savedLines().contains(QStringLiteral("Caption=Alt Neu")));

    const auto buttons = dlg->rgrpLanguage->findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), 4);
    // Button 2 is the third caption, "Englisch Elektroniklager". Only this click replaces both
    // names, and the LCL entry then becomes a single blank.
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    save(*dlg);
    EXPECT_TRUE(savedLines().contains(QStringLiteral("LanguageFile=Lang_EN.txt")));
    EXPECT_TRUE(savedLines().contains(QStringLiteral("LanguageFileLCL= ")));
}

TEST_F(KonfigIniWindow, RawTextEditsReachTheFieldsAndBack) {
    test::writeFileBytes(iniPath(), "; Vorak Konfigurationsdatei\n[Programm]\nCaption=Alt\n[DB]\nPassword=geheim\n");
    auto dlg = open();
    dlg->pgKonfig->setActivePage(dlg->tabFile);
    QString memo = dlg->memINI->toPlainText();
    ASSERT_TRUE(memo.contains(QStringLiteral("Caption=Alt")));
    EXPECT_FALSE(memo.contains(QStringLiteral("geheim")));
    memo.replace(QStringLiteral("Caption=Alt"), QStringLiteral("Caption=Roh"));
    // setPlainText() leaves the document unmodified, hence the flag set by hand on the next line.
    dlg->memINI->setPlainText(memo);
    dlg->memINI->document()->setModified(true);  // as the user's typing does
    // Leaving the file page is what carries the raw text into the fields.
    dlg->pgKonfig->setActivePage(dlg->tabLanguage);
    EXPECT_EQ(dlg->edCaption->text(), QStringLiteral("Roh"));
    save(*dlg);
    EXPECT_TRUE(savedLines().contains(QStringLiteral("Caption=Roh")));
    // The memo did not show the password, so taking over its text must not lose the stored one.
    EXPECT_TRUE(savedLines().contains(QStringLiteral("Password=geheim")));
}

}  // namespace
