// The text dump from the information page's button: every window of the program made as the
// program makes it, its texts written, then freed (or kept hidden), and nothing else changed.
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QPushButton>

#include "config/forms/fKonfig.h"
#include "extras/forms/calcwindows.h"
#include "foundation/configvalues.h"
#include "labels/forms/fDruckEtikett.h"
#include "mainwindow_fixture.h"
#include "techdata/forms/fTecDataOnline.h"
#include "ui/langfiles.h"
#include "ui/translatelist.h"

using namespace vorak;

namespace {

// Every file below dir, by path, with a hash of its bytes.
QMap<QString, QByteArray> langDumpFilesBelow(const QString& dir) {
    QMap<QString, QByteArray> out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        out.insert(path, f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
                                                     : QByteArray("unreadable"));
    }
    return out;
}

// The name a window's texts are written under.
QString langDumpName(const TLangDumpWindow& w) { return w.dumpName.isEmpty() ? w.className.mid(1) : w.dumpName; }

// The top-level windows of that name that exist.
int langDumpWindowsNamed(const QString& name) {
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == name && w->isWindow()) ++n;
    return n;
}

class LangDumpWindow : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        tables_ = dir_.file(QStringLiteral("Tables.txt"));
        test::writeFileBytes(tables_, "frmBVerwandt.grdVerw=x\n");
        writeIni("[Programm]\nMP3=1\nTableFile=" + tables_.toUtf8() + "\n");
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        MP3Enabled = false;
    }
    void starts() {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(MP3Enabled);
        ASSERT_TRUE(QDir().mkpath(vorak::TempDir));
        frm_->show();  // the information page's buttons get their room
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frm_));
        showTab("pgMain", "tabExtras");
        showTab("pgExtra", "tabExtraInfo");
    }
    // Every row of every table, as the database holds them.
    QStringList databaseRows() {
        QStringList out;
        for (const QVariant& t : column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")))
            for (const QString& row : table(QStringLiteral("SELECT * FROM ") + t.toString()))
                out << t.toString() + QLatin1Char(':') + row;
        return out;
    }
    QString dumpPath() const { return LangDumpPath(vorak::TempDir); }
    TLangList dumped() const {
        TLangList l;
        l.loadFromFile(dumpPath());
        return l;
    }
    QString tables_;
};

}  // namespace

TEST_F(LangDumpWindow, EveryWindowOfTheProgramIsWrittenAndNothingElseChanges) {
    starts();
    // the configuration dialog writes its default rows when it is first made; made once
    // before, as a configured program has, the dump changes no row
    delete new TfrmKonfig(frm_);
    const QStringList rowsBefore = databaseRows();
    QMap<QString, QByteArray> filesBefore = langDumpFilesBelow(dir_.path());
    const int messagesBefore = int(dialogs_.messages.size() + dialogs_.questions.size() + dialogs_.choices.size());
    click("btnLangSave");

    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(int(dialogs_.messages.size() + dialogs_.questions.size() + dialogs_.choices.size()), messagesBefore)
        << dialogs_.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(databaseRows().join(QLatin1Char('\n')).toStdString(), rowsBefore.join(QLatin1Char('\n')).toStdString());
    // only the dump and the button strip are new or changed
    QMap<QString, QByteArray> filesAfter = langDumpFilesBelow(dir_.path());
    for (const QString& own : {dumpPath(), QDir(vorak::TempDir).filePath(QStringLiteral("Vorak_btn.bmp"))}) {
        EXPECT_TRUE(filesAfter.contains(own)) << own.toStdString();
        filesAfter.remove(own);
        filesBefore.remove(own);
    }
    QStringList changed;
    for (auto it = filesAfter.cbegin(); it != filesAfter.cend(); ++it)
        if (filesBefore.value(it.key()) != it.value()) changed << it.key();
    for (auto it = filesBefore.cbegin(); it != filesBefore.cend(); ++it)
        if (!filesAfter.contains(it.key())) changed << it.key();
    EXPECT_TRUE(changed.isEmpty()) << changed.join(QLatin1Char(' ')).toStdString();

    // a section for every window of the list
    const TLangList l = dumped();
    QStringList missing;
    for (const TLangDumpWindow& w : LangDumpWindows()) {
        EXPECT_TRUE(bool(w.factory)) << w.className.toStdString();
        const QString name = langDumpName(w);
        bool found = false;
        for (const QString& line : l.lines) {
            const QString key = line.section(QLatin1Char('='), 0, 0);
            if (key == name || key.startsWith(name + QLatin1Char('.'))) found = true;
        }
        if (!found) missing << w.className;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();

    // chosen windows' captions and control texts as the windows show them
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"frmPPosTest", "Überprüfung Bestand"},
        {"frmDruckEtikett", "Vorak - Etikettendruck"},
        {"frmKisteTausch", "Lager-Nr/Fach tauschen"},
        {"frmCalcR", "Widerstandsteiler"},
        {"frmCalcLambda", "Antennenrechner Lambda <> Frequenz"},
        {"frmSchnell", "Bauteile Schnelleingabe"},
        {"frmBauteilErzeuge", "Bauteile automatisch generieren"},
        {"frmMP3Aend", "MP3 globale Änderungen"},
        {"frmMP3Integrieren", "Neue Dateien integrieren"},
        {"frmBildSize", "Bild Größe"},
        {"frmTecDataOnline", "Webabfrage technische Daten"},
    };
    for (const Case& c : cases) EXPECT_EQ(l.value(QLatin1String(c.key)), QString::fromUtf8(c.text)) << c.key;
    // the inline frames write their controls under their dump name, never a caption
    for (const char* frame : {"frmAdrInline_Lng", "frmSuchTecDataInline_Lng", "frmTecDataShowInline_Lng"})
        EXPECT_TRUE(l.value(QLatin1String(frame)).isEmpty()) << frame;

    // the kept windows stay, hidden; the others are freed
    for (CalcWindowKind k : {CalcWindowKind::R, CalcWindowKind::LM317, CalcWindowKind::URIP, CalcWindowKind::Lambda,
                             CalcWindowKind::LCD}) {
        ASSERT_NE(CalcWindowRef(k).data(), nullptr) << int(k);
        EXPECT_FALSE(CalcWindowRef(k)->isVisible()) << int(k);
    }
    ASSERT_NE(DruckEtikettForm(), nullptr);
    EXPECT_FALSE(DruckEtikettForm()->isVisible());
    for (const char* made : {"frmBild", "frmPPosTest", "frmKonfig", "frmBauteil", "frmVersion", "frmBauteilErzeuge",
                             "frmMP3Integrieren", "frmNexarQuery", "frmWebShop", "frmBVerwandt"})
        EXPECT_EQ(langDumpWindowsNamed(QLatin1String(made)), 0) << made;
}

TEST_F(LangDumpWindow, ASecondDumpTakesTheKeptAndOpenWindows) {
    starts();
    // a web query window is open as its button leaves it
    auto* online = new TfrmTecDataOnline(frm_);
    ASSERT_EQ(frmTecDataOnline, online);
    click("btnLangSave");
    TfrmDruckEtikett* labels = DruckEtikettForm();
    QWidget* calc = CalcWindowRef(CalcWindowKind::R).data();
    ASSERT_TRUE(labels && calc);
    // a translator's own line stays
    TLangList l = dumped();
    l.setValueKeep(QStringLiteral("frmCalcR.mine"), QStringLiteral("eigen"));
    l.saveToFile(dumpPath());
    click("btnLangSave");
    EXPECT_EQ(DruckEtikettForm(), labels);
    EXPECT_EQ(CalcWindowRef(CalcWindowKind::R).data(), calc);
    for (const char* kept : {"frmDruckEtikett", "frmCalcR", "frmCalcLM317", "frmCalcURIP", "frmCalcLCD", "frmCalcLambda",
                             "frmSchnell"})
        EXPECT_EQ(langDumpWindowsNamed(QLatin1String(kept)), 1) << kept;
    // the open window keeps its reference while the dump's own one is freed
    EXPECT_EQ(frmTecDataOnline, online);
    EXPECT_EQ(langDumpWindowsNamed(QStringLiteral("frmTecDataOnline")), 1);
    EXPECT_EQ(dumped().value(QStringLiteral("frmCalcR.mine")), QStringLiteral("eigen"));
    EXPECT_EQ(dumped().value(QStringLiteral("frmCalcR")), QStringLiteral("Widerstandsteiler"));
    // the windows made with a page of the main window go with it
    stop();
    const QStringList withPage{"TfrmAdrInline", "TfrmBauteilErzeuge", "TfrmMP3Integrieren"};
    for (const TLangDumpWindow& w : LangDumpWindows()) {
        if (withPage.contains(w.className)) {
            EXPECT_FALSE(bool(w.factory)) << w.className.toStdString();
        }
    }
}
