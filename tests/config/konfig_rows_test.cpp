// The configuration dialog's settings rows against a map of fields on an SQLite param table.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "../database/schema_testdb.h"
#include "config/konfig_rows.h"
#include "database/handlers.h"
#include "database/params.h"
#include "database/queryfactory.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"
#include "techdata/webabfrage.h"
#include "testutil.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// Stands in for the dialog behind TKonfigRowFields by keeping texts, indices, check marks and
// address choices in maps keyed by field name. The maps are public so that a test can enter a
// value as a user would, without passing through SetText, and can read back what ReadKonfigRows or
// WriteKonfigRows left there.
class FakeRowFields : public TKonfigRowFields {
public:
    FakeRowFields() {
        lists = {{"cboWebLandFarnell", {"de", "at", "uk"}},
                 {"cboWebLandMouser", {"de", "at", "us"}},
                 {"cboWebWaehrungMouser", {"EUR", "USD"}},
                 {"cboDigikeyWebWaehrung", {"EUR", "USD"}},
                 {"cboDigikeyWebLocaleSite", {"DE", "US"}},
                 {"cboDigikeyWebLang", {"de", "en"}}};
        // the preselection of the fixed lists
        for (const auto& [f, items] : lists) texts[f] = items.first();
        // Without this entry Index() would answer -1, meaning nothing chosen; with it the ISO
        // choice starts at 0, the value the created row 12 holds.
        indices["cboISO9001"] = 0;
    }
    QString Text(const QString& f) const override {
        const auto it = texts.find(f);
        return it == texts.end() ? QString() : it->second;
    }
    void SetText(const QString& f, const QString& t) override { texts[f] = t; }
    int Index(const QString& f) const override {
        const auto it = indices.find(f);
        return it == indices.end() ? -1 : it->second;
    }
    bool Checked(const QString& f) const override { return checks.count(f) && checks.at(f); }
    void SetChecked(const QString& f, bool on) override { checks[f] = on; }
    // Refuses a text that is not in the field's list and leaves the earlier selection standing. A
    // stored country "xx" therefore keeps the preselected "de", which the reading test relies on.
    bool SelectListed(const QString& f, const QString& t) override {
        if (!lists.count(f) || !lists.at(f).contains(t)) return false;
        texts[f] = t;
        return true;
    }
    void FillSuppliers(const QString& f) override { filled.insert(f); }
    // An id outside the suppliers 7 and 9 selects nothing, kept as -1. SelectedAddress() gives the
    // same -1 for a field that was never set, so the two cases look alike to the code under test.
    void SelectAddress(const QString& f, int id) override { address[f] = suppliers.count(id) ? id : -1; }
    int SelectedAddress(const QString& f) const override { return address.count(f) ? address.at(f) : -1; }

    std::map<QString, QString> texts;
    std::map<QString, int> indices;
    std::map<QString, bool> checks;
    std::map<QString, QStringList> lists;
    std::map<QString, int> address;
    std::set<int> suppliers{7, 9};
    std::set<QString> filled;
};

// Gives each test its own SQLite file holding only the param table. The log hook, the decimal
// separator and the webshop settings live outside the fixture, so SetUp puts them in a known state
// and TearDown resets them for the next test.
class KonfigRows : public ::testing::Test {
protected:
    void SetUp() override {
        db = ScratchDb::sqlite(dir.file(QStringLiteral("k.sq3")));
        createTables(*db, {QStringLiteral("param")});
        qry.BeforeOpen = qryBeforeOpen;
        qry.BeforePost = qryBeforePost;
        SetLogHook([this](const QString& line, int, TColor) { log << line; });
        ResetWebshop();
        oldSeparator = DecimalSeparator();
        // The comma is fixed here because the pixel size is shown and entered with it: a stored
        // 1.25 has to appear as "1,25".
        SetDecimalSeparator(QLatin1Char(','));
    }
    void TearDown() override {
        SetDecimalSeparator(oldSeparator);
        // The hook captures this fixture by pointer, so it has to go before the fixture is
        // destroyed; a later log line would otherwise write into a dead object.
        SetLogHook({});
        ResetWebshop();
    }
    // The returned number follows the stored ISO9001 choice: 0 from a freshly created table, 1
    // once row 12 holds 1.
    int read() { return ReadKonfigRows(fields, qry, *db->conn); }
    void write() { WriteKonfigRows(fields, qry, *db->conn, QStringLiteral("anna")); }
    // Fetches one column as text. IFNULL turns NULL into "null" and the appended '' turns numbers
    // into text, while "<no row>" marks a missing row, so the three outcomes stay distinct. ParNr
    // 40 needs the name as well, since Farnell and Mouser share that number.
    QString value(int parNr, const char* column, const char* name = nullptr) {
        QString sql = QStringLiteral("SELECT IFNULL(%1, 'null') || '' FROM param WHERE ParNr=%2").arg(QLatin1String(column)).arg(parNr);
        if (name) sql += QStringLiteral(" AND ParName='%1'").arg(QLatin1String(name));
        return db->column(sql).value(0, QStringLiteral("<no row>"));
    }
    // The writing statements issued on the connection while fn runs.
    QStringList writesDuring(const std::function<void()>& fn) {
        QStringList writes;
        const int id = db->conn->AddStatementListener([&](const QString& sql, StatementKind kind) {
            // Reading is expected even in a save that changes nothing, so SELECTs are left out, in
            // upper or lower case, as are notices of another kind than Statement.
            if (kind == StatementKind::Statement && !sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
                writes << sql;
        });
        fn();
        db->conn->RemoveStatementListener(id);
        return writes;
    }

    // Members are destroyed in reverse order, so the query and the database go before the
    // directory that holds the database file.
    test::TempDir dir;
    FakeClock clock;
    std::unique_ptr<ScratchDb> db;
    TZQuery qry;
    FakeRowFields fields;
    QStringList log;
    QChar oldSeparator;
};

}  // namespace

// Ordering by ID compares the sequence in which the rows are created, not their numbers: 14 and 4
// follow 16. Row 5, the caption, is absent from the expected list because reading must not create
// it.
TEST_F(KonfigRows, ReadingAnEmptyTableCreatesEveryDialogRowWithItsDefaultButNotTheCaption) {
    EXPECT_EQ(read(), 0);
    const QStringList rows = db->column(QStringLiteral(
        "SELECT ParNr || '|' || IFNULL(ParName,'-') || '|' || IFNULL(ValText,'null') || '|' || IFNULL(ValInt,'null') || '|' || "
        "IFNULL(ValFloat,'null') || '|' || IFNULL(ValMemo,'null') FROM param ORDER BY ID"));
    const QStringList expected = {
        "10|BarcodeFormat|######KKKKKK|1|null|null",
        "11|BestellAuftragFormat|$Dyyyy$/$Dmm$/EK######|0|null|null",
        "12|ISO9001Konform|null|0|null|null",
        "13|RMANrFormat|RMA######|0|null|null",
        "15|KVNrFormat|KV######|0|null|null",
        "16|ProjektAuftragFormat|P######|null|null|null",
        "14|DateFormat|null|null|null|null",
        "4|Proxy|null|null|null|null",
        "17|VerzBauteil|null|null|null|null",
        "18|VerzProjekt|null|null|null|null",
        "23|TecData|null|null|null|null",
        "24|PEBarcodeFormat|PPPPBBBBBBVVVVVV######|null|null|null",
        "25|2DCodePixelSize|null|null|0.0|null",
        "31|BauteilVarianteInfo|null|null|null|null",
        "32|BauteilMengeGrund|null|null|null|null",
        "33|BauteilKisteInfo|null|null|null|null",
        "34|EinzelInfo|null|null|null|null",
        "40|Farnell|null|-1|null|null",
        "40|Mouser|null|-1|null|null",
        "41|NexarAPI|null|null|null|null",
        "42|DigiKeyAPI|null|-1|null|null",
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(db->column(QStringLiteral("SELECT COUNT(*) FROM param WHERE AendDatum IS NULL OR IDGUID IS NULL")),
              QStringList{"0"});
    EXPECT_EQ(fields.Text(QStringLiteral("edBarcodeFormat")), QStringLiteral("######KKKKKK"));
    // The created row stores 0.0, and the field shows it with the separator set in SetUp.
    EXPECT_EQ(fields.Text(QStringLiteral("ed2DCodePixel")), QStringLiteral("0,0"));
    EXPECT_EQ(fields.filled, (std::set<QString>{"cboWebAdrFarnell", "cboWebAdrMouser", "cboDigikeyWebAdr"}));
    // reading again finds them all; saving refills no list
    EXPECT_TRUE(writesDuring([&] { read(); }).isEmpty());
    fields.filled.clear();
    write();
    EXPECT_TRUE(fields.filled.empty());
}

TEST_F(KonfigRows, DefaultsAgreeWithTheParamRegistry) {
    // The namespace is needed because the fixture class has the same name and would hide the
    // function inside the test body.
    for (const TKonfigRow& r : vorak::KonfigRows()) {
        const ParamDef* d = FindParamDef(r.parNr, QString::fromUtf8(r.parName));
        ASSERT_NE(d, nullptr) << r.parNr;
        EXPECT_STREQ(d->parName, r.parName);
        if (!r.created) continue;
        EXPECT_TRUE(d->dialogDefault) << r.parNr;
        // Only defaults that the dialog row states itself are compared; one it leaves open may
        // differ in the registry. A registry text that is absent becomes "<null>", so it can't
        // pass for an empty string.
        if (r.valText) {
            EXPECT_EQ(d->valText.has_value() ? QString::fromUtf8(*d->valText) : QStringLiteral("<null>"),
                      QString::fromUtf8(*r.valText))
                << r.parNr;
        }
        if (r.valInt) {
            EXPECT_EQ(d->valInt, r.valInt) << r.parNr;
        }
        if (r.valFloat) {
            EXPECT_EQ(d->valFloat, r.valFloat) << r.parNr;
        }
    }
}

// Reading and writing must be exact inverses for each stored format, otherwise opening the dialog
// and confirming it would change rows nobody edited. The second round covers quoted keys, a sixth
// DigiKey item, a proxy account with its closing line break and a fraction.
TEST_F(KonfigRows, SavingWhatWasReadWritesNothing) {
    read();
    EXPECT_TRUE(writesDuring([&] { write(); }).isEmpty());
    // also with values in every kind of row
    db->exec(QStringLiteral("UPDATE param SET ValText='de\tKEY1', ValInt=7 WHERE ParNr=40 AND ParName='Farnell'"));
    db->exec(QStringLiteral("UPDATE param SET ValText='at\tUSD\t\"k y\"' WHERE ParNr=40 AND ParName='Mouser'"));
    db->exec(QStringLiteral("UPDATE param SET ValText='id|sec|USD|US|en|x' WHERE ParNr=42"));
    db->exec(QStringLiteral("UPDATE param SET ValText='proxy', ValInt=3128, ValMemo='u\npw\n' WHERE ParNr=4"));
    db->exec(QStringLiteral("UPDATE param SET ValMemo='a\nb' WHERE ParNr=23"));
    db->exec(QStringLiteral("UPDATE param SET ValFloat=0.5 WHERE ParNr=25"));
    db->exec(QStringLiteral("UPDATE param SET ValInt=1 WHERE ParNr=32"));
    db->exec(QStringLiteral("UPDATE param SET ValText='nid|nsec' WHERE ParNr=41"));
    read();
    const QStringList before = db->column(QStringLiteral("SELECT AendDatum FROM param ORDER BY ID"));
    // Moving the clock on by a minute keeps a renewed change date from looking equal to the old
    // one.
    clock.advanceMs(60000);
    const QStringList writes = writesDuring([&] { write(); });
    EXPECT_TRUE(writes.isEmpty()) << writes.join('\n').toStdString();
    EXPECT_EQ(db->column(QStringLiteral("SELECT AendDatum FROM param ORDER BY ID")), before);
}

// The cases share one table and run in order, each UPDATE touching only the columns it names. They
// also fix what happens to malformed texts: three items in the Farnell row give no key, a single
// item in row 41 gives no client ID, and an empty DigiKey item keeps the preselection while the
// items after it still count by position.
TEST_F(KonfigRows, ReadingMovesTheStoredValuesIntoTheFields) {
    read();
    const struct {
        const char* stored;  // UPDATE ... SET
        const char* where;
        std::map<QString, QString> shown;
    } cases[] = {
        {"ValText='Lager (%DB%)'", "ParNr=5", {{"edCaption", "Lager (%DB%)"}}},
        {"ValText='de\tk\tx'", "ParNr=40 AND ParName='Farnell'", {{"cboWebLandFarnell", "de"}, {"edWebKeyFarnell", ""}}},
        {"ValText='at\tk1'", "ParNr=40 AND ParName='Farnell'", {{"cboWebLandFarnell", "at"}, {"edWebKeyFarnell", "k1"}}},
        {"ValText='xx\tk2'", "ParNr=40 AND ParName='Farnell'", {{"cboWebLandFarnell", "de"}, {"edWebKeyFarnell", "k2"}}},
        {"ValText='us\tUSD\t\"ab cd\"'", "ParNr=40 AND ParName='Mouser'",
         {{"cboWebLandMouser", "us"}, {"cboWebWaehrungMouser", "USD"}, {"edWebKeyMouser", "ab cd"}}},
        {"ValText='id|sec'", "ParNr=42",
         {{"edDigikeyWebKeyClientID", "id"}, {"edDigikeyWebKeyClientSecret", "sec"}, {"cboDigikeyWebWaehrung", "EUR"},
          {"cboDigikeyWebLocaleSite", "DE"}}},
        {"ValText='i|s|USD||en'", "ParNr=42",
         {{"cboDigikeyWebWaehrung", "USD"}, {"cboDigikeyWebLocaleSite", "DE"}, {"cboDigikeyWebLang", "en"}}},
        {"ValText='only'", "ParNr=41", {{"edWebKeyNexarClientID", ""}}},
        {"ValText='h', ValInt=NULL, ValMemo='user'", "ParNr=4",
         {{"edProxy", "h"}, {"edProxyPort", ""}, {"edProxyUser", "user"}, {"edProxyPwd", ""}}},
        {"ValInt=8080, ValMemo='u\npw\n'", "ParNr=4", {{"edProxyPort", "8080"}, {"edProxyPwd", "pw"}}},
        {"ValFloat=1.25", "ParNr=25", {{"ed2DCodePixel", "1,25"}}},
    };
    for (const auto& c : cases) {
        FakeRowFields fresh;
        // Starting from fresh fields keeps one case from leaking into the next. After the case
        // that selects "at", the unlisted "xx" would otherwise leave "at" standing instead of
        // "de".
        fields = fresh;
        // Reading creates no caption row, so the UPDATE below would match nothing without this
        // insert.
        if (QLatin1String(c.where) == QLatin1String("ParNr=5"))
            db->exec(QStringLiteral("INSERT INTO param (ParNr, ParName) VALUES (5, 'Caption')"));
        ASSERT_TRUE(db->exec(QStringLiteral("UPDATE param SET %1 WHERE %2").arg(QLatin1String(c.stored), QLatin1String(c.where))));
        // The caption field already holds a text before reading, and the stored one has to replace
        // it.
        fields.texts["edCaption"] = QStringLiteral("aus der Datei");
        read();
        for (const auto& [f, text] : c.shown) EXPECT_EQ(fields.Text(f), text) << c.stored << " " << f.toStdString();
    }
}

// Id 9 is among the fake's suppliers and gets selected; id 5 is not, so the field ends at -1
// although the row names an address. Mouser keeps the -1 it was created with.
TEST_F(KonfigRows, AStoredAddressIsSelectedOnlyWhenListed) {
    read();
    db->exec(QStringLiteral("UPDATE param SET ValInt=9 WHERE ParNr=40 AND ParName='Farnell'"));
    db->exec(QStringLiteral("UPDATE param SET ValInt=5 WHERE ParNr=42"));
    read();
    EXPECT_EQ(fields.SelectedAddress(QStringLiteral("cboWebAdrFarnell")), 9);
    EXPECT_EQ(fields.SelectedAddress(QStringLiteral("cboDigikeyWebAdr")), -1);
    EXPECT_EQ(fields.SelectedAddress(QStringLiteral("cboWebAdrMouser")), -1);
}

// The table holds the rule for each kind of row. Technical data loses quotes, blank lines and
// duplicates and is sorted without regard to case, yet "B" and "b" both stay. A port of 0 or one
// that is no number becomes NULL, whereas an unreadable pixel size becomes 0.0. Pixel sizes are
// accepted with comma or point.
TEST_F(KonfigRows, WritingStoresEachRowByItsRule) {
    const struct {
        const char* field;
        const char* entered;
        int parNr;
        const char* column;
        const char* stored;
    } cases[] = {
        {"memTechData", "b\na\n\na\n'c'", 23, "ValMemo", "a\nb\nc"},
        {"memTechData", "B\na\n\"b\"", 23, "ValMemo", "a\nB\nb"},
        {"edProxyPort", "abc", 4, "ValInt", "null"},
        {"edProxyPort", "0", 4, "ValInt", "null"},
        {"edProxyPort", "8080", 4, "ValInt", "8080"},
        {"ed2DCodePixel", "0,5", 25, "ValFloat", "0.5"},
        {"ed2DCodePixel", "0.5", 25, "ValFloat", "0.5"},
        {"ed2DCodePixel", "x", 25, "ValFloat", "0.0"},
        {"edInfoBauteilV", "  Info  ", 31, "ValText", "Info"},
        {"edBarcodeFormat", "###K", 10, "ValText", "###K"},
        {"memVerzBauteil", "Daten\nBilder", 17, "ValMemo", "Daten\nBilder"},
        {"edCaption", "Lager", 5, "ValText", "Lager"},
        {"edWebKeyNexarClientID", "nid", 41, "ValText", "nid|"},
    };
    for (const auto& c : cases) {
        // Emptying the table makes read() create the rows anew, so each case starts from the
        // defaults. The caption case also shows that saving adds row 5, which reading leaves out.
        db->exec(QStringLiteral("DELETE FROM param"));
        fields = FakeRowFields();
        read();
        fields.texts[QLatin1String(c.field)] = QString::fromUtf8(c.entered);
        write();
        EXPECT_EQ(value(c.parNr, c.column), QString::fromUtf8(c.stored)) << c.field << " = " << c.entered;
    }
}

// One-line texts are trimmed before they are stored, but a memo keeps its closing line break. The
// comparison has to use the trimmed form: " ##K " set against the stored "##K" would otherwise
// count as a change on each save.
TEST_F(KonfigRows, TextsAreComparedAsTheyAreStored) {
    read();
    fields.texts["memVerzBauteil"] = QStringLiteral("Daten\n");
    fields.texts["edBarcodeFormat"] = QStringLiteral(" ##K ");
    fields.texts["edInfoBauteilK"] = QStringLiteral("Kiste ");
    write();
    EXPECT_EQ(value(17, "ValMemo"), QStringLiteral("Daten\n"));
    EXPECT_EQ(value(10, "ValText"), QStringLiteral("##K"));
    const QStringList writes = writesDuring([&] { write(); });
    EXPECT_TRUE(writes.isEmpty()) << writes.join('\n').toStdString();
}

// An exception to the rule that an untouched dialog writes nothing: a stored list that is not in
// cleaned form, here "b" before "a", is put in order by the next save. The field receives the
// cleaned list too, and the save after that finds no difference.
TEST_F(KonfigRows, TheCleanedTechnicalDataListIsWrittenOnce) {
    read();
    db->exec(QStringLiteral("UPDATE param SET ValMemo='b\na' WHERE ParNr=23"));
    read();
    const QStringList writes = writesDuring([&] { write(); });
    EXPECT_EQ(writes.size(), 1) << writes.join('\n').toStdString();
    EXPECT_EQ(value(23, "ValMemo"), QStringLiteral("a\nb"));
    EXPECT_EQ(fields.Text(QStringLiteral("memTechData")), QStringLiteral("a\nb"));
    EXPECT_TRUE(writesDuring([&] { write(); }).isEmpty());
}

// Both lines end in a line break, the password's included. The second save shows that this form
// compares equal to the fields it came from.
TEST_F(KonfigRows, ProxyAccountIsStoredAsTwoLines) {
    read();
    fields.texts["edProxy"] = QStringLiteral("proxy.local");
    fields.texts["edProxyPort"] = QStringLiteral("8080");
    fields.texts["edProxyUser"] = QStringLiteral("user");
    fields.texts["edProxyPwd"] = QStringLiteral("pwd1");
    write();
    EXPECT_EQ(value(4, "ValMemo"), QStringLiteral("user\npwd1\n"));
    EXPECT_EQ(value(4, "ValText"), QStringLiteral("proxy.local"));
    EXPECT_TRUE(writesDuring([&] { write(); }).isEmpty());
}

TEST_F(KonfigRows, IsoChoiceIsStoredClampedAndEveryChangeIsLogged) {
    read();
    // Index 2 lies beyond the stored range of 0 to 1 and is cut to 1. The fake has no way to set
    // an index, so it still holds 2 at the next save, which must again count as 1 and therefore as
    // unchanged.
    fields.indices["cboISO9001"] = 2;
    write();
    EXPECT_EQ(value(12, "ValInt"), QStringLiteral("1"));
    EXPECT_TRUE(log.contains(QStringLiteral("Parameter param.ISO9001Konform: 0 -> 1 (anna)"))) << log.join('\n').toStdString();
    EXPECT_EQ(read(), 1);
    // Clearing the log lets the final comparison cover both saves that follow: exactly one line
    // may appear, from the change back to 0.
    log.clear();
    write();  // unchanged: no line
    fields.indices["cboISO9001"] = 0;
    write();
    EXPECT_EQ(log, QStringList{QStringLiteral("Parameter param.ISO9001Konform: 1 -> 0 (anna)")});
}

// The first five items, separated by "|", belong to the dialog and are replaced by position; from
// the sixth on they are carried over as stored, quotes included. A row with only two items is
// filled up to five.
TEST_F(KonfigRows, DigiKeyItemsAreReplacedAndFurtherItemsKept) {
    const struct {
        const char* stored;
        const char* written;
    } cases[] = {
        {"id|sec", "id|sec|EUR|DE|de"},
        {"id|sec|EUR|DE|de|\"a b\"", "id|sec|EUR|DE|de|\"a b\""},
        {"old|x|USD|US|en|r1|r2", "id|sec|EUR|DE|de|r1|r2"},
    };
    for (const auto& c : cases) {
        db->exec(QStringLiteral("DELETE FROM param"));
        fields = FakeRowFields();
        read();
        db->exec(QStringLiteral("UPDATE param SET ValText='%1' WHERE ParNr=42").arg(QLatin1String(c.stored)));
        // Reading comes before the fields are set, because it would otherwise overwrite the
        // entries with the stored items.
        read();
        fields.texts["edDigikeyWebKeyClientID"] = QStringLiteral("id");
        fields.texts["edDigikeyWebKeyClientSecret"] = QStringLiteral("sec");
        fields.texts["cboDigikeyWebWaehrung"] = QStringLiteral("EUR");
        fields.texts["cboDigikeyWebLocaleSite"] = QStringLiteral("DE");
        fields.texts["cboDigikeyWebLang"] = QStringLiteral("de");
        write();
        EXPECT_EQ(value(42, "ValText"), QString::fromUtf8(c.written)) << c.stored;
    }
}

// A key containing a blank is stored in quotes as the third tab-separated item, after country and
// currency, but the fields and the settings in memory hold it without them. The country "de" is
// the fake's preselection.
TEST_F(KonfigRows, AQuotedKeyComesBackAsEnteredAndIsNotWrittenAgain) {
    read();
    fields.texts["edWebKeyMouser"] = QStringLiteral("ab cd");
    fields.texts["cboWebWaehrungMouser"] = QStringLiteral("USD");
    fields.address["cboWebAdrMouser"] = 7;
    write();
    EXPECT_EQ(value(40, "ValText", "Mouser"), QStringLiteral("de\tUSD\t\"ab cd\""));
    EXPECT_EQ(value(40, "ValInt", "Mouser"), QStringLiteral("7"));
    EXPECT_EQ(WebMouser.ApiKey, QStringLiteral("ab cd"));
    EXPECT_EQ(WebMouser.Currency, QStringLiteral("USD"));
    EXPECT_EQ(WebMouser.AdrID, 7);
    // With new fields the key can only come from the table, not from what was entered above.
    fields = FakeRowFields();
    read();
    EXPECT_EQ(fields.Text(QStringLiteral("edWebKeyMouser")), QStringLiteral("ab cd"));
    EXPECT_TRUE(writesDuring([&] { write(); }).isEmpty());
    // the settings reader of the web requests reads the same key
    TWebabfrage w;
    EXPECT_TRUE(ReadMouserRow(w, value(40, "ValText", "Mouser"), 7));
    EXPECT_EQ(w.ApiKey, QStringLiteral("ab cd"));
}

// Saving refreshes the DigiKey settings in memory from the fields even when row 42 needs no write.
// Id 9 is a listed supplier, so it survives the way through the address field.
TEST_F(KonfigRows, DigiKeySettingsInMemoryFollowEvenAnUnchangedRow) {
    read();
    db->exec(QStringLiteral("UPDATE param SET ValText='id|sec|USD|US|en', ValInt=9 WHERE ParNr=42"));
    read();
    ASSERT_TRUE(writesDuring([&] { write(); }).isEmpty());
    EXPECT_EQ(WebDigiKey.ClientId, QStringLiteral("id"));
    EXPECT_EQ(WebDigiKey.ClientSecret, QStringLiteral("sec"));
    EXPECT_EQ(WebDigiKey.Currency, QStringLiteral("USD"));
    EXPECT_EQ(WebDigiKey.Country, QStringLiteral("US"));
    EXPECT_EQ(WebDigiKey.Language, QStringLiteral("en"));
    EXPECT_EQ(WebDigiKey.AdrID, 9);
    EXPECT_TRUE(WebFarnell.ApiKey.isEmpty());  // its row was not written
}

// Four rows are changed and the trigger refuses one of them, number 24. Rows 10 and 23 must then
// hold their old values, the exception must reach the caller and no transaction may stay open.
TEST_F(KonfigRows, AFailingRowRollsBackTheWholeSave) {
    read();
    // The trigger fires on UPDATE only, so row 24 must already exist; the read() above created it.
    ASSERT_TRUE(db->exec(QStringLiteral(
        "CREATE TRIGGER no24 BEFORE UPDATE ON param WHEN new.ParNr = 24 BEGIN SELECT RAISE(ABORT, 'no 24'); END")));
    fields.texts["edBarcodeFormat"] = QStringLiteral("###1");
    fields.texts["memTechData"] = QStringLiteral("x");
    fields.texts["edPEBarcodeFormat"] = QStringLiteral("###2");
    fields.texts["edWebKeyFarnell"] = QStringLiteral("k123");
    EXPECT_ANY_THROW(write());
    EXPECT_EQ(value(10, "ValText"), QStringLiteral("######KKKKKK"));
    EXPECT_EQ(value(23, "ValMemo"), QStringLiteral("null"));
    // The settings in memory must not run ahead of the table: after the rollback the new Farnell
    // key may not be in use either.
    EXPECT_TRUE(WebFarnell.ApiKey.isEmpty());
    EXPECT_FALSE(db->conn->InTransaction());
}
