#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "testutil.h"
#include "ui/translate.h"
#include "ui/translatelist.h"

using namespace vorak;

namespace {

struct EscapeCase {
    const char* what;
    QString text;      // as the widget holds it
    QString fileForm;  // as the language file holds it
    QString back;      // what applying the file form gives
};

TEST(LangEscape, RoundTripTable) {
    const EscapeCase cases[] = {
        {"backslash path", QStringLiteral("C:\\root"), QStringLiteral("C:\\\\root"), QStringLiteral("C:\\root")},
        {"LF caption", QStringLiteral("a\nb"), QStringLiteral("a\\r\\nb"), QStringLiteral("a\r\nb")},
        {"CR LF caption", QStringLiteral("a\r\nb"), QStringLiteral("a\\r\\nb"), QStringLiteral("a\r\nb")},
        {"lone CR", QStringLiteral("a\rb"), QStringLiteral("a\\rb"), QStringLiteral("a\rb")},
        {"backslash before n", QStringLiteral("x\\n"), QStringLiteral("x\\\\n"), QStringLiteral("x\\n")},
        {"plain", QStringLiteral("Speichern"), QStringLiteral("Speichern"), QStringLiteral("Speichern")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LangEscape(c.text), c.fileForm);
        EXPECT_EQ(LangUnescape(c.fileForm), c.back);
    }
}

TEST(LangEscape, CrLfStableOverTwoCycles) {
    QString t = QStringLiteral("Zeile 1\r\nZeile 2");
    for (int i = 0; i < 2; ++i) t = LangUnescape(LangEscape(t));
    EXPECT_EQ(t, QStringLiteral("Zeile 1\r\nZeile 2"));
}

TEST(LangEscape, UnknownEscapesStay) {
    EXPECT_EQ(LangUnescape(QStringLiteral("a\\xb\\")), QStringLiteral("a\\xb\\"));
    EXPECT_EQ(LangUnescape(QStringLiteral("\\\\r")), QStringLiteral("\\r"));
}

TEST(TranslateStrings, LoadNeverGrowsAndSkipsEmpty) {
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("Lang_English.txt"));
    test::writeFileBytes(file, QByteArray("\xEF\xBB\xBF" "Strings.0=Open link:\nstrings.1=\nStrings.2=New\nStrings.3=Extra\n"));
    QStringList list{QStringLiteral("Öffne Link:"), QStringLiteral("Öffne Datei:"), QStringLiteral("<Neu>")};
    LoadStringsLang(list, file);
    EXPECT_EQ(list, (QStringList{QStringLiteral("Open link:"), QStringLiteral("Öffne Datei:"), QStringLiteral("New")}));
    LoadStringsLang(list, dir.file(QStringLiteral("missing.txt")));
    EXPECT_EQ(list.size(), 3);
}

TEST(TranslateStrings, SaveKeepsOtherLinesAndWritesEmptyKeys) {
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("Lang_Save.txt"));
    test::writeFileBytes(file, QByteArray("; comment\nStrings.1=alt\nfrmX.lb=Y\n"));
    SaveStringsLang({QStringLiteral("a\\b"), QString(), QStringLiteral("c")}, file);
    EXPECT_EQ(test::readFileBytes(file),
              QByteArray("\xEF\xBB\xBF; comment\nStrings.1=\nfrmX.lb=Y\nStrings.0=a\\b\nStrings.2=c\n"));
}

TEST(TranslateList, LookupIsCaseInsensitiveFirstWins) {
    TLangList l;
    l.setText("\xEF\xBB\xBF\xEF\xBB\xBF" "A.b=1\r\na.B=2\rc=\n");
    EXPECT_EQ(l.count(), 3);
    EXPECT_EQ(l.value(QStringLiteral("a.b")), QStringLiteral("1"));
    EXPECT_TRUE(l.hasName(QStringLiteral("C")));
    EXPECT_FALSE(l.setValueKeep(QStringLiteral("A.B"), QStringLiteral("1")));
    EXPECT_TRUE(l.setValueOrRemove(QStringLiteral("c"), QString()));
    EXPECT_EQ(l.count(), 2);
}

struct SqlCase {
    int dbType;
    bool quoted;
};

TEST(TranslateSQL, CurrentQuotedPerDatabase) {
    const SqlCase cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, true}, {5, true}, {6, true}, {7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dbType);
        const QString sql = TranslateSQL(c.dbType);
        EXPECT_EQ(sql.contains(QLatin1String("NOT(\"Current\" IS NULL) AND NOT(\"Current\"= :Bez )")), c.quoted);
        EXPECT_EQ(sql.contains(QLatin1String("NOT(Current IS NULL) AND NOT(Current= :Bez )")), !c.quoted);
    }
    EXPECT_EQ(TranslateSQL(5), QStringLiteral("SELECT * FROM translate WHERE NOT(\"Current\" IS NULL) AND "
                                              "NOT(\"Current\"= :Bez ) AND SWTyp=1 AND BezName LIKE :Bez2 ESCAPE '\\' "));
    EXPECT_TRUE(TranslateSQL(1).endsWith(QLatin1String("ESCAPE '\\\\' ")));
    EXPECT_EQ(TranslateLikePattern(QStringLiteral("frmAdrInline_Lng")), QStringLiteral("frmAdrInline\\_Lng.%"));
}

TEST(TranslateDB, RowsOfTheWindowOnlyWithLiteralUnderscore) {
    test::TempDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("translate_rows"));
        db.setDatabaseName(dir.file(QStringLiteral("t.db")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE translate (ID INTEGER PRIMARY KEY, BezName VARCHAR(100), "
                                          "Current VARCHAR(200), SWTyp INTEGER)")));
        const char* rows[][3] = {{"frmA_B.lb1", "Label", "1"},  {"frmA_B", "Caption", "1"},
                                 {"frmAxB.lb2", "Other", "1"},  {"frmA_B.lb3", "", "1"},
                                 {"frmA_B.lb4", "Typ 2", "2"},  {"frmA_B.lb5", nullptr, "1"}};
        for (auto& r : rows) {
            q.prepare(QStringLiteral("INSERT INTO translate (BezName, Current, SWTyp) VALUES (?, ?, ?)"));
            q.addBindValue(QString::fromUtf8(r[0]));
            q.addBindValue(r[1] ? QVariant(QString::fromUtf8(r[1])) : QVariant());
            q.addBindValue(QString::fromUtf8(r[2]).toInt());
            ASSERT_TRUE(q.exec());
        }
        const TLangList l = ReadTranslateRows(db, 0, QStringLiteral("frmA_B"));
        EXPECT_EQ(l.lines, QStringList{QStringLiteral("frmA_B.lb1=Label")});
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("translate_rows"));
}

}  // namespace
