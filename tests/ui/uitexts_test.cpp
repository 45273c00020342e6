#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include "testutil.h"
#include "ui/uitexts.h"

using namespace vorak;

namespace {

// Test data lies in the source tree next to this file.
QString dataFile(const char* name) {
    return qEnvironmentVariable("VORAK_SOURCE_DIR") + QStringLiteral("/tests/ui/data/") + QLatin1String(name);
}

QStringList builtIns() {
    QStringList list;
    SetLangConstText(list);
    return list;
}

}  // namespace

TEST(UiTextList, BuiltInEntriesMatchGoldenFileByteForByte) {
    const QByteArray golden = test::readFileBytes(dataFile("uitexts_golden.txt"));
    ASSERT_FALSE(golden.isEmpty());
    const QStringList list = builtIns();
    ASSERT_EQ(list.size(), kLangTextCount);
    QByteArray stored;
    for (const QString& entry : list) stored += entry.toUtf8() + '\n';
    EXPECT_EQ(stored, golden);
}

TEST(UiTextList, EscapesStayStoredAndEmptyEntriesAreEmpty) {
    const QStringList list = builtIns();
    EXPECT_TRUE(list[14].contains(QStringLiteral("\\r\\n")));
    EXPECT_EQ(list[63], QStringLiteral("ja|ja-x|nein|\"nicht relevant\""));
    for (int n : {51, 52, 53, 155, 156, 163, 175, 176}) EXPECT_TRUE(list[n].isEmpty()) << n;
    EXPECT_EQ(GetLangText(list, 10), QStringLiteral("<Neuer Eintrag>"));
    EXPECT_EQ(GetLangText(list, 14).split(u'\n').size(), 3);
    EXPECT_FALSE(GetLangText(list, 14).contains(u'\\'));
    EXPECT_THROW(GetLangText(list, kLangTextCount), std::out_of_range);
    EXPECT_THROW(GetLangText(list, -1), std::out_of_range);
}

TEST(UiTextList, EscapeExpansionIsOneLeftToRightScan) {
    struct Case {
        QString stored;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("C:\\\\root"), QStringLiteral("C:\\root")},
        {QStringLiteral("a\\r\\nb"), QStringLiteral("a\nb")},
        {QStringLiteral("\\n"), QStringLiteral("\n")},
        {QStringLiteral("\\\\n"), QStringLiteral("\\n")},
        {QStringLiteral("x\\ry"), QStringLiteral("x\ry")},
        {QStringLiteral("end\\"), QStringLiteral("end\\")},
        {QStringLiteral("50\\%"), QStringLiteral("50\\%")},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandLangEscapes(c.stored), c.shown) << c.stored.toStdString();
}

TEST(UiTextList, StringsKeyNumbers) {
    struct Case {
        const char* key;
        std::optional<int> number;
    };
    const Case cases[] = {
        {"Strings.0", 0},       {"Strings.177", 177},   {"Strings.178", std::nullopt},
        {"Strings.500", std::nullopt}, {"Strings.1x", std::nullopt}, {"Strings.", std::nullopt},
        {"Strings.-1", std::nullopt},  {"frmMain.lbX", std::nullopt}, {"Strings.00012zz", 12},
    };
    for (const Case& c : cases) EXPECT_EQ(LangStringsNumber(QString::fromLatin1(c.key)), c.number) << c.key;
}

// Replacement order: built-ins, first file, second file, translate table.
TEST(UiTextList, ReplacementOrderOfSources) {
    test::TempDir dir;
    const QString file1 = dir.file(QStringLiteral("Lang_En.txt"));
    const QString file2 = dir.file(QStringLiteral("Lang_Own.txt"));
    const QString entry2 = BuiltInLangText(2);

    struct Case {
        QByteArray file1;
        QByteArray file2;
        std::vector<TranslateRow> rows;
        QString entry1;
        QString entry2;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBFStrings.1=No\r\n", "Strings.1=\n", {}, QStringLiteral("No"), entry2},
        {"Strings.1=No\n", "Strings.1=\nStrings.2=X\n", {}, QStringLiteral("No"), QStringLiteral("X")},
        {"Strings.1=No\n",
         "Strings.2=X\n",
         {{1, QStringLiteral("Strings.1"), QStringLiteral("Nein!")}},
         QStringLiteral("Nein!"),
         QStringLiteral("X")},
        {"Strings.1=No\n",
         "Strings.2=X\n",
         {{1, QStringLiteral("Strings.500"), QStringLiteral("a")},
          {1, QStringLiteral("Strings.1x"), QStringLiteral("b")},
          {1, QStringLiteral("Strings.1"), QString()},
          {2, QStringLiteral("Strings.2"), QStringLiteral("other kind")}},
         QStringLiteral("No"),
         QStringLiteral("X")},
    };
    for (const Case& c : cases) {
        test::writeFileBytes(file1, c.file1);
        test::writeFileBytes(file2, c.file2);
        QStringList list;
        BuildLangTexts(list, file1, file2);
        ApplyTranslateRows(list, c.rows);
        EXPECT_EQ(list.size(), kLangTextCount);
        EXPECT_EQ(list[1], c.entry1);
        EXPECT_EQ(list[2], c.entry2);
    }
}

TEST(UiTextList, MissingFilesAndNoFileChangeNothing) {
    test::TempDir dir;
    QStringList list;
    BuildLangTexts(list, QStringLiteral("<no File>"), dir.file(QStringLiteral("missing.txt")));
    EXPECT_EQ(list, builtIns());
    EXPECT_FALSE(LoadLangTextsFromFile(list, dir.file(QStringLiteral("gone.txt"))));
    EXPECT_EQ(list, builtIns());
}

TEST(UiTextList, LaterFileLoadKeepsEscapesAndLeavesOtherEntries) {
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("Lang_Later.txt"));
    test::writeFileBytes(file, "Strings.14=Too big\\r\\nReally?\nfrmMain.lbX=Caption\nStrings.14=second wins not\n");
    QStringList list = builtIns();
    ASSERT_TRUE(LoadLangTextsFromFile(list, file));
    EXPECT_EQ(list[14], QStringLiteral("Too big\\r\\nReally?"));
    EXPECT_EQ(GetLangText(list, 14), QStringLiteral("Too big\nReally?"));
    EXPECT_EQ(list[13], BuiltInLangText(13));
}

TEST(UiTextList, TranslateTableRowsAreRead) {
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE translate (ID INTEGER PRIMARY KEY, SWTyp INTEGER, "
                                          "BezName VARCHAR(100), \"Current\" TEXT)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO translate (SWTyp, BezName, \"Current\") VALUES "
                                          "(1,'Strings.1','Nein!'),(1,'frmMain.lbA','x'),(0,'Strings.0','J'),"
                                          "(1,'Strings.500','z')")));
        QStringList list = builtIns();
        QString error;
        ASSERT_TRUE(ApplyTranslateTable(list, db, &error)) << error.toStdString();
        EXPECT_EQ(list[1], QStringLiteral("Nein!"));
        EXPECT_EQ(list[0], QStringLiteral("Ja"));

        ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE translate")));
        EXPECT_FALSE(ApplyTranslateTable(list, db, &error));
        EXPECT_EQ(list[1], QStringLiteral("Nein!"));
    }
    QSqlDatabase::removeDatabase(name);
}
