/*
 * Runs ReadKonfigIni and WriteKonfigIni against the fake fields: ini text goes into the fields, a
 * test may edit them as a user would, and the fields are merged back into text. WithRows also lets
 * the settings rows take part when main window and database connection are there, while FileOnly
 * leaves them alone. Tables drive most of the checks, with a new fake for each case that uses one,
 * so no field values carry over. The global MP3Enabled is shared beyond the fakes and has to be
 * put back.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <stdexcept>

#include "config/konfig_ini.h"
#include "foundation/configvalues.h"
#include "konfig_fake_fields.h"
#include "testutil.h"

using namespace vorak;
using vorak::test::FakeKonfigFields;

namespace {

constexpr auto WithRows = TKonfigRows::WithRows;
constexpr auto FileOnly = TKonfigRows::FileOnly;

// Needs VORAK_SOURCE_DIR in the environment; without it the path would start at /tests/app/data/.
QByteArray dataFile(const char* name) {
    return test::readFileBytes(qEnvironmentVariable("VORAK_SOURCE_DIR") + QStringLiteral("/tests/app/data/") +
                               QLatin1String(name));
}

QStringList linesOf(const QString& text) { return text.split(QLatin1Char('\n')); }

// A field's value as the tables below write it: the text, the index ("0 kept" when the
// language mark is set), or on/off.
QString shown(const FakeKonfigFields& f, const QString& field) {
    // The language field is handled first because its index alone cannot tell choice 0 from an
    // unknown file that is merely shown as choice 0.
    if (field == QLatin1String("rgrpLanguage"))
        return QString::number(f.Index(field)) + (f.LanguageKept() ? QStringLiteral(" kept") : QString());
    // The key table decides which accessor applies, so a row below needs no type of its own. A
    // mistyped field name ends in the marker text, which no expected value matches.
    for (const TKonfigIniKey& k : KonfigIniKeys()) {
        if (field != QLatin1String(k.field)) continue;
        switch (KonfigAccess(k.kind)) {
            case TKonfigAccess::Text: return f.Text(field);
            case TKonfigAccess::Index: return QString::number(f.Index(field));
            case TKonfigAccess::Checked: return f.Checked(field) ? QStringLiteral("on") : QStringLiteral("off");
        }
    }
    return QStringLiteral("<no such field>");
}

// ------------------------------------------------------------------ whole texts

TEST(KonfigIniText, EmptyTextWritesEveryKeyInItsSection) {
    FakeKonfigFields f;
    ReadKonfigIni(f, QString(), WithRows);
    QString text;  // null: nothing to merge into
    WriteKonfigIni(f, text, WithRows);
    EXPECT_EQ(text.toUtf8().toStdString(), dataFile("konfig_empty.golden.ini").toStdString());
    // The default fake has no main window, so the rows are skipped, and writing adds nothing to
    // the log.
    EXPECT_TRUE(f.log.size() == 1 && f.log[0].what == "ProtocolChanged");
}

TEST(KonfigIniText, GlobalPageWithoutConnectionAddsOnlyTheLevel) {
    FakeKonfigFields f;
    // Set by hand because fromMainWindow would tie the shown page to a connection, and this test
    // needs the page without one.
    f.mainWindow = f.globalShown = true;
    f.rowLevel = 2;
    ReadKonfigIni(f, QString(), WithRows);
    QString text;
    WriteKonfigIni(f, text, WithRows);
    QByteArray expected = dataFile("konfig_empty.golden.ini");
    // The blank after the equals sign is part of the pattern: an empty value is written as one
    // blank. If the golden file lost it, replace would find nothing and the expected text would
    // lack the level. The level is 0 although rowLevel is 2, since the row is not read without a
    // connection.
    expected.replace("TempDir= \n", "TempDir= \nISO9001Konform=0\n");
    EXPECT_EQ(text.toUtf8().toStdString(), expected.toStdString());
    EXPECT_EQ(f.calls("ReadRows") + f.calls("WriteRows"), 0);
}

TEST(KonfigIniText, FileRoundTripsByteForByte) {
    const QByteArray bytes = dataFile("konfig_roundtrip.ini");
    // Stops at an empty data file here, before the comparisons below fail in a less obvious way.
    ASSERT_FALSE(bytes.isEmpty());
    const QString input = QString::fromUtf8(bytes);
    FakeKonfigFields f;
    ReadKonfigIni(f, input, WithRows);
    // The value itself holds an equals sign, so a line has to be split at its first one.
    EXPECT_EQ(f.Text("edPasswort"), QStringLiteral("Pa$$w=rt"));
    EXPECT_EQ(f.Index("rgrpLanguage"), 2);
    // The input serves as the merge target, so comments, order and unknown lines in it have to
    // come through as well as the values.
    QString text = input;
    WriteKonfigIni(f, text, WithRows);
    EXPECT_EQ(text.toUtf8().toStdString(), bytes.toStdString());
    // and once more over the text it wrote
    ReadKonfigIni(f, text, FileOnly);
    WriteKonfigIni(f, text, FileOnly);
    EXPECT_EQ(text.toUtf8().toStdString(), bytes.toStdString());
}

// ------------------------------------------------------------------ reading

struct ReadCase {
    // Every case goes through SetText with before, even for choices and switches, where the empty
    // text has no effect on the result.
    const char* ini;
    const char* field;
    const char* before;  // the field's text before reading, for the edits
    const char* expected;
};

TEST(KonfigIniRead, FileValuesShowInTheirFields) {
    // Reading treats bad values in different ways. A scale that is no number becomes 100, but 80
    // is shown as it stands. LogInFile=7 is cut to 2, the last of three choices, and -3 to 0,
    // while Waehlart=2 falls back to 0 instead of the last choice 1. The masked password leaves
    // the field's text alone, whereas a missing edTablefile key empties it. TabeSaveSort counts
    // only when TableSaveSort is absent. Equal key names in two sections must not be mixed up.
    const ReadCase cases[] = {
        {"[Programm]\nScaleFormular=abc\n", "edScalForm", "", "100"},
        {"[Programm]\nScaleFormular=80\n", "edScalForm", "", "80"},
        {"", "edScalForm", "", "100"},
        {"[Programm]\nLanguageFile=lang_en.txt\n", "rgrpLanguage", "", "2"},
        {"[Programm]\nLanguageFile=LANG_PL.TXT\n", "rgrpLanguage", "", "3"},
        {"[Programm]\nLanguageFile=Lang_DE_Waren.txt\n", "rgrpLanguage", "", "1"},
        {"[Programm]\nLanguageFile=\n", "rgrpLanguage", "", "0"},
        {"[Programm]\nLanguageFile=Lang_FR.txt\n", "rgrpLanguage", "", "0 kept"},
        {"[Programm]\nLanguageFile=<no File>\n", "rgrpLanguage", "", "0 kept"},
        {"[Programm]\nLanguageFile=dir/Lang_EN.txt\n", "rgrpLanguage", "", "0 kept"},
        {"[DB]\nProtocol=MSSQL\n", "cboProtocol", "", "FreeTDS_MsSQL>=2005"},
        {"[DB]\nProtocol=POSTGRESQL-9\n", "cboProtocol", "", "POSTGRESQL-9"},
        {"[Programm]\nTabeSaveSort=1\n", "chkTableSaveSort", "", "on"},
        {"[Programm]\nTableSaveSort=0\nTabeSaveSort=1\n", "chkTableSaveSort", "", "off"},
        {"[Programm]\nLogInFile=7\n", "cboLogDatei", "", "2"},
        {"[Programm]\nLogInFile=-3\n", "cboLogDatei", "", "0"},
        {"[Programm]\nLogInFile=abc\n", "cboLogDatei", "", "0"},
        {"[Telefon]\nWaehlart=1\n", "rgrpTAuswahl", "", "1"},
        {"[Telefon]\nWaehlart=2\n", "rgrpTAuswahl", "", "0"},
        {"[Telefon]\nWaehlart=-1\n", "rgrpTAuswahl", "", "0"},
        {"[Programm]\nVersionCheck=5\n", "chkVersionCheck", "", "on"},
        {"", "chkVersionCheck", "", "off"},
        {"[programm]\ncaption = x \n", "edCaption", "", "x"},
        {"[DB]\nHostName=db\n", "edTablefile", "Tables.txt", ""},
        {"[DB]\nPassword=*****\n", "edPasswort", "geheim", "geheim"},
        {"[DB]\nPassword=*****\n", "edPasswort", "neu", "neu"},
        {"[DB]\nPassword=neu\n", "edPasswort", "geheim", "neu"},
        {"[Telefon]\nPort=/dev/ttyS1\n[DB]\nPort=3306\n", "edTPort", "", "/dev/ttyS1"},
        {"[Projekt]\nDefHandbuchDir=/p\n[Bauteil]\nDefHandbuchDir=/b\n", "edDirProjekt", "", "/p"},
    };
    for (const ReadCase& c : cases) {
        FakeKonfigFields f;
        f.SetText(c.field, QString::fromUtf8(c.before));
        ReadKonfigIni(f, QString::fromUtf8(c.ini), WithRows);
        // The comparison uses the notation of shown, so "0" and "0 kept" are different results.
        EXPECT_EQ(shown(f, c.field), QString::fromUtf8(c.expected)) << c.ini << " → " << c.field;
    }
}

TEST(KonfigIniRead, ProtocolHandlerRunsOnceAfterEveryField) {
    struct {
        const char* ini;
        const char* port;
    } const cases[] = {{"[DB]\nProtocol=postgresql-9\n", ""}, {"[DB]\nProtocol=postgresql-9\nPort=6543\n", "6543"}};
    // The first text has no Port key, so the preset 3306 must be gone before the handler runs; the
    // second must already show 6543 by then.
    for (const auto& c : cases) {
        for (const TKonfigRows rows : {WithRows, FileOnly}) {
            FakeKonfigFields f;
            f.fromMainWindow(true);
            f.rowLevel = 1;
            // Makes the expected level 1 in both modes: WithRows gets it from rowLevel, FileOnly
            // keeps this choice because the text has no level key.
            f.SetIndex("cboISO9001", 1);
            f.SetText("edPort", "3306");
            ReadKonfigIni(f, QString::fromUtf8(c.ini), rows);
            ASSERT_EQ(f.calls("ProtocolChanged"), 1) << c.ini;
            const auto& call = f.log.back();
            EXPECT_EQ(call.what, "ProtocolChanged");
            // The snapshot equals the final maps only if no field changes after the handler has
            // run. Comparing whole maps also covers fields that this test does not name.
            EXPECT_EQ(call.texts, f.texts);
            EXPECT_EQ(call.indices, f.indices);
            EXPECT_EQ(call.checks, f.checks);
            EXPECT_EQ(call.texts.at("edPort"), QString::fromUtf8(c.port));
            EXPECT_EQ(call.texts.at("cboProtocol"), QStringLiteral("postgresql-9"));
            EXPECT_EQ(call.indices.at("cboISO9001"), 1);
        }
    }
}

TEST(KonfigIniRead, Mp3OnlySwitchedOnAndOnlyWithoutMainWindow) {
    struct {
        bool mainWindow, before;
        const char* ini;
        bool after;
    } const cases[] = {
        {false, false, "[Programm]\nMP3=1\n", true},
        {false, true, "[Programm]\nMP3=0\n", true},
        {false, false, "", false},
        {true, false, "[Programm]\nMP3=1\n", false},
    };
    // MP3Enabled outlives the test, so its value is kept here and restored after the loop. The
    // checks inside use EXPECT, which lets the loop go on to the restore after a mismatch.
    const bool saved = MP3Enabled;
    for (const auto& c : cases) {
        FakeKonfigFields f;
        f.mainWindow = c.mainWindow;
        // The starting value matters: MP3=0 over an enabled switch has to leave it on, because
        // reading can turn it on but not off.
        MP3Enabled = c.before;
        ReadKonfigIni(f, QString::fromUtf8(c.ini), WithRows);
        EXPECT_EQ(MP3Enabled, c.after) << c.ini << " main window " << c.mainWindow;
    }
    MP3Enabled = saved;
}

// ------------------------------------------------------------------ writing

struct WriteCase {
    const char* name;
    const char* ini;                               // read first, then merged into
    // May be null, which means the fields are written back just as they were read.
    std::function<void(FakeKonfigFields&)> edit;  // what the user changes in between
    std::vector<const char*> lines;                // lines the new text holds
    // Compared as prefixes, so a bare key name forbids that key with whatever value.
    std::vector<const char*> absent;               // no line begins with these
};

TEST(KonfigIniWrite, FieldsBecomeLines) {
    // Captures by value, since the returned edit runs long after this call; the pointers refer to
    // string literals, which stay valid.
    auto text = [](const char* field, const char* value) {
        return [=](FakeKonfigFields& f) { f.SetText(field, QString::fromUtf8(value)); };
    };
    // Goes through clickLanguage rather than SetIndex, because the kept mark must be cleared for
    // the new choice to be written.
    auto choose = [](int choice) { return [=](FakeKonfigFields& f) { f.clickLanguage(choice); }; };
    // A language file that none of the choices stands for, so reading it sets the kept mark. Both
    // keys belong together and must survive or change as a pair.
    const char* fr = "[Programm]\nLanguageFile=Lang_FR.txt\nLanguageFileLCL=lclstrconsts.fr.po\n";
    // Writing enforces limits that reading does not: a scale of 90 becomes 100 and 151 becomes
    // 150, and a file's 80, shown unchanged, is saved as 100. With index -1 the language line
    // stays and no LCL line is added. CR and LF together become one blank, so "a\r\nb" gives "a b"
    // and no stray line beginning with "b". An unlisted protocol is written exactly as typed.
    const WriteCase cases[] = {
        {"ScaleNotANumber", "", text("edScalForm", "abc"), {"ScaleFormular=100"}, {}},
        {"ScaleBelow", "", text("edScalForm", "90"), {"ScaleFormular=100"}, {}},
        {"ScaleAbove", "", text("edScalForm", "151"), {"ScaleFormular=150"}, {}},
        {"ScaleWithin", "", text("edScalForm", "120"), {"ScaleFormular=120"}, {}},
        {"ReadOutOfRangeWrittenInRange", "[Programm]\nLogInFile=7\nScaleFormular=80\n", nullptr,
         {"LogInFile=2", "ScaleFormular=100"}, {}},
        {"ProtocolMssql", "", text("cboProtocol", "mssql"), {"Protocol=FreeTDS_MsSQL>=2005"}, {}},
        {"ProtocolListed", "", text("cboProtocol", "POSTGRESQL-9"), {"Protocol=postgresql-9"}, {}},
        {"ProtocolUserDefined", "", text("cboProtocol", "x;3;\";UTF8"), {"Protocol=x;3;\";UTF8"}, {}},
        {"ProtocolEmpty", "", text("cboProtocol", ""), {"Protocol= "}, {}},
        {"Choice0", "", choose(0), {"LanguageFile= ", "LanguageFileLCL=lclstrconsts.de.po"}, {}},
        {"Choice1", "", choose(1), {"LanguageFile=Lang_DE_Waren.txt", "LanguageFileLCL=lclstrconsts.de.po"}, {}},
        {"Choice2", "", choose(2), {"LanguageFile=Lang_EN.txt", "LanguageFileLCL= "}, {}},
        {"Choice3", "", choose(3), {"LanguageFile=Lang_PL.txt", "LanguageFileLCL=lclstrconsts.pl.po"}, {}},
        {"NoChoice", "[Programm]\nLanguageFile=Lang_EN.txt\n", [](FakeKonfigFields& f) { f.SetIndex("rgrpLanguage", -1); },
         {"LanguageFile=Lang_EN.txt"}, {"LanguageFileLCL"}},
        {"KeptWithoutClick", fr, text("edCaption", "Neu"),
         {"LanguageFile=Lang_FR.txt", "LanguageFileLCL=lclstrconsts.fr.po", "Caption=Neu"}, {}},
        {"KeptThenClickOnChoice0", fr, choose(0),
         {"LanguageFile= ", "LanguageFileLCL=lclstrconsts.de.po"}, {}},
        {"OldSortKeyReplaced", "[Programm]\nTabeSaveSort=1\n", nullptr, {"TableSaveSort=1"}, {"TabeSaveSort"}},
        {"SwitchesAsDigits", "", [](FakeKonfigFields& f) { f.SetChecked("chkVersionCheck", true); },
         {"VersionCheck=1", "TableSaveSort=0"}, {}},
        {"ChoicesAsIndex", "", [](FakeKonfigFields& f) { f.SetIndex("rgrpTAuswahl", 1); f.SetIndex("cboLogDatei", 2); },
         {"Waehlart=1", "LogInFile=2"}, {}},
        {"LineBreakBecomesBlank", "", text("edTExeParam", "a\r\nb"), {"EXEParam=a b"}, {"b"}},
        {"PasswordAsEntered", "", text("edPasswort", "g e;h=im"), {"Password=g e;h=im"}, {}},
        {"EmptyTextOneBlank", "[Telefon]\nEXE=/usr/bin/x\n", text("edTEXE", ""), {"EXE= "}, {}},
        {"FieldNotInWindowKeepsItsKey", "[DB]\nHostName=db.invalid\n",
         [](FakeKonfigFields& f) {
             // Taken away after reading, so the field holds a differing text that the writer must
             // pass over, leaving the line from the file.
             f.missing = {"edHost"};
             f.SetText("edHost", "other");
         },
         {"HostName=db.invalid"}, {"HostName=other"}},
    };
    for (const WriteCase& c : cases) {
        FakeKonfigFields f;
        const QString input = QString::fromUtf8(c.ini);
        ReadKonfigIni(f, input, FileOnly);
        // An empty std::function throws when called, hence the test for the cases without an edit.
        if (c.edit) c.edit(f);
        QString out = input;
        WriteKonfigIni(f, out, FileOnly);
        const QStringList lines = linesOf(out);
        // contains compares whole lines, so the trailing blank of an empty value such as "EXE= "
        // has to be there.
        for (const char* l : c.lines) EXPECT_TRUE(lines.contains(QString::fromUtf8(l))) << c.name << ": " << l << "\n" << out.toStdString();
        for (const char* a : c.absent)
            for (const QString& l : lines) EXPECT_FALSE(l.startsWith(QString::fromUtf8(a))) << c.name << ": " << l.toStdString();
    }
}

TEST(KonfigIniWrite, KeptLanguageSurvivesRoundTripsUntilClicked) {
    FakeKonfigFields f;
    QString memo = QStringLiteral("[Programm]\nLanguageFile=Lang_FR.txt\nLanguageFileLCL=lclstrconsts.fr.po\n");
    ReadKonfigIni(f, memo, WithRows);
    EXPECT_EQ(shown(f, "rgrpLanguage"), QStringLiteral("0 kept"));
    // to the raw text and back, twice: ReadIni's own choice never clears the mark
    for (int i = 0; i < 2; ++i) {
        // memo is both merge target and next input, so a language lost in one pass would stay lost
        // in the next.
        WriteKonfigIni(f, memo, FileOnly);
        ReadKonfigIni(f, memo, FileOnly);
    }
    WriteKonfigIni(f, memo, WithRows);
    EXPECT_TRUE(linesOf(memo).contains(QStringLiteral("LanguageFile=Lang_FR.txt")));
    // The click clears the mark, so the next write replaces both language lines; choice 2 has an
    // empty LCL value, written as one blank.
    f.clickLanguage(2);
    WriteKonfigIni(f, memo, WithRows);
    EXPECT_TRUE(linesOf(memo).contains(QStringLiteral("LanguageFile=Lang_EN.txt")));
    EXPECT_TRUE(linesOf(memo).contains(QStringLiteral("LanguageFileLCL= ")));
    ReadKonfigIni(f, memo, FileOnly);
    // No "kept" here: the file now names a listed language, and reading it must not set the mark
    // again.
    EXPECT_EQ(shown(f, "rgrpLanguage"), QStringLiteral("2"));
}

TEST(KonfigIniWrite, ProtocolNames) {
    // Letter case is ignored when a listed name is matched, and the listed spelling is returned.
    // The short MsSql maps to the FreeTDS name, user-defined entries pass unchanged, and empty
    // stays empty; the blank in "Protocol= " comes from the writer.
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"MsSql", "FreeTDS_MsSQL>=2005"}, {"mariadb-10", "MariaDB-10"}, {"SQLITE-3", "sqlite-3"},
                 {"freetds_mssql>=2005", "FreeTDS_MsSQL>=2005"}, {"meins;1;`;utf8", "meins;1;`;utf8"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(KonfigProtocolName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.written)) << c.typed;
}

// ------------------------------------------------------------------ settings rows and level

struct LevelCase {
    bool connected;
    int row;
    const char* ini;
    int choice;
};

TEST(KonfigIniRows, LevelIsTheLargerOfRowAndFileKey) {
    // With a connection the larger value wins, held to 0 through 2: row 1 with file 2 gives 2, row
    // 0 with file 7 gives 2, and row 0 with file -1 gives 0. Without a connection the row does not
    // count, so row 2 with file 1 gives 1, and with no key 0.
    const LevelCase cases[] = {
        {true, 1, "[Programm]\nISO9001Konform=2\n", 2},
        {true, 1, "", 1},
        {true, 0, "[Programm]\nISO9001Konform=7\n", 2},
        {true, 0, "[Programm]\nISO9001Konform=-1\n", 0},
        {true, 2, "[Programm]\nISO9001Konform=0\n", 2},
        {false, 2, "[Programm]\nISO9001Konform=1\n", 1},
        {false, 2, "", 0},
    };
    for (const LevelCase& c : cases) {
        FakeKonfigFields f;
        // The page stays shown in the unconnected cases too, so the missing connection alone keeps
        // the row out.
        f.mainWindow = f.globalShown = true;
        f.connected = c.connected;
        f.rowLevel = c.row;
        ReadKonfigIni(f, QString::fromUtf8(c.ini), WithRows);
        EXPECT_EQ(f.Index("cboISO9001"), c.choice) << c.ini << " row " << c.row;
        EXPECT_EQ(f.calls("ReadRows"), c.connected ? 1 : 0);
        EXPECT_EQ(f.calls("WriteRows"), 0);
    }
}

TEST(KonfigIniRows, WithoutMainWindowNoRowsAndTheFileLevelStays) {
    FakeKonfigFields f;
    f.connected = f.globalShown = true;  // only the main window is missing
    f.rowLevel = 1;
    QString text = QStringLiteral("[Programm]\nISO9001Konform=2\n");
    ReadKonfigIni(f, text, WithRows);
    // Differs from the file's 2 on purpose: if the writer used the field without a main window,
    // the last check would find 0.
    f.SetIndex("cboISO9001", 0);
    WriteKonfigIni(f, text, WithRows);
    EXPECT_EQ(f.calls("ReadRows") + f.calls("WriteRows"), 0);
    EXPECT_TRUE(linesOf(text).contains(QStringLiteral("ISO9001Konform=2")));
}

TEST(KonfigIniRows, SaveWritesRowsBeforeTheLevelKey) {
    FakeKonfigFields f;
    f.fromMainWindow(true);
    f.rowLevel = 1;
    QString text;
    ReadKonfigIni(f, text, WithRows);
    // the rows step may move the choice (it keeps row 12 in step with it): the key follows
    f.onWriteRows = [&f] { f.SetIndex("cboISO9001", 2); };
    // The choice is 1 after reading, and the hook raises it to 2 during this call. A key value
    // taken before the rows step would still be 1.
    WriteKonfigIni(f, text, WithRows);
    EXPECT_EQ(f.calls("WriteRows"), 1);
    EXPECT_TRUE(linesOf(text).contains(QStringLiteral("ISO9001Konform=2")));
}

TEST(KonfigIniRows, PageSwitchesTouchNoRowsButWriteTheKey) {
    FakeKonfigFields f;
    f.fromMainWindow(true);
    // Row 2 and choice 1 differ on purpose, so a FileOnly pass that consulted the row would end at
    // 2.
    f.rowLevel = 2;
    f.SetIndex("cboISO9001", 1);
    QString memo = QStringLiteral("[Programm]\nCaption=a\n");
    WriteKonfigIni(f, memo, FileOnly);
    EXPECT_TRUE(linesOf(memo).contains(QStringLiteral("ISO9001Konform=1")));
    ReadKonfigIni(f, memo, FileOnly);
    EXPECT_EQ(f.Index("cboISO9001"), 1);
    EXPECT_EQ(f.calls("ReadRows") + f.calls("WriteRows"), 0);
}

TEST(KonfigIniRows, LoweredLevelSurvivesTheRawTextRoundTrip) {
    FakeKonfigFields f;
    f.fromMainWindow(true);
    f.rowLevel = 1;
    QString memo = QStringLiteral("[Programm]\nCaption=a\n");
    ReadKonfigIni(f, memo, WithRows);
    ASSERT_EQ(f.Index("cboISO9001"), 1);
    f.SetIndex("cboISO9001", 0);  // the user lowers the level
    // Puts the lowered level into the text as ISO9001Konform=0, which the later read depends on to
    // get 0 back.
    WriteKonfigIni(f, memo, FileOnly);
    memo.replace(QStringLiteral("Caption=a"), QStringLiteral("Caption=b"));  // edits another line
    // Has to be FileOnly: with rows, the stored row's 1 would beat the text's 0 and undo the
    // user's change.
    ReadKonfigIni(f, memo, FileOnly);
    EXPECT_EQ(f.Text("edCaption"), QStringLiteral("b"));
    EXPECT_EQ(f.Index("cboISO9001"), 0);
    WriteKonfigIni(f, memo, WithRows);
    EXPECT_TRUE(linesOf(memo).contains(QStringLiteral("ISO9001Konform=0")));
    EXPECT_EQ(f.calls("ReadRows"), 1);
    EXPECT_EQ(f.calls("WriteRows"), 1);
    // The last entry is the WriteRows call, so this shows that the row step itself saw the lowered
    // level and not just the text.
    EXPECT_EQ(f.log.back().indices.at("cboISO9001"), 0);
}

TEST(KonfigIniRows, FailedRowsLeaveTheTextAsItWas) {
    FakeKonfigFields f;
    f.fromMainWindow(true);
    const QString before = QStringLiteral("; Kopf\n[Programm]\nCaption=alt\n");
    QString text = before;
    ReadKonfigIni(f, text, WithRows);
    // Gives the writer a real change to make; otherwise the unchanged Caption line would prove
    // little.
    f.SetText("edCaption", "neu");
    f.onWriteRows = [] { throw std::runtime_error("param row failed"); };
    // The exception must reach the caller, and the text may be replaced only once the rows have
    // been written. Otherwise file and rows would disagree after a failed save.
    EXPECT_THROW(WriteKonfigIni(f, text, WithRows), std::runtime_error);
    EXPECT_EQ(text, before);
}

}  // namespace
