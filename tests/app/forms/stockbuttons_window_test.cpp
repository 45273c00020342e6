// The stock buttons of the parts page in the window the program shows: the main window made
// by the program's wiring on a real database, controls found by name, typed into and
// clicked, and the rows read back from the database.
#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "../../database/schema_testdb.h"
#include "app/forms/fMain.h"
#include "app/forms/mainwiring.h"
#include "database/connection.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/paths.h"
#include "foundation/uErrMessages.h"
#include "testdb.h"
#include "testutil.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

class RecordingDialogs : public Dialogs {
public:
    void message(const QString&, const QString& text, DialogKind) override { messages << text; }
    bool yesNo(const QString&, const QString&) override { return true; }
    QStringList messages;
};

// The program's start on a fresh program directory (HOME there too), one part with one
// variant and one stock row of 10 pieces in box "Box 4".
class StockButtonsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        oldHome_ = qgetenv("HOME");
        qputenv("HOME", dir_.path().toLocal8Bit());
        ProgramPath = dir_.file(QStringLiteral("vorak"));
        LogPath.clear();
        Dialogs::setInstance(&dialogs_);
    }
    void TearDown() override {
        if (wiring_) wiring_->Shutdown();
        delete frm_;
        DB().Disconnect();
        Dialogs::setInstance(nullptr);
        qputenv("HOME", oldHome_);
    }
    void writeIni(const QByteArray& text) {
        QFile f(dir_.file(QStringLiteral("vorak.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Starts the window as the program's factory does and lets the background connect.
    void start() {
        wiring_ = new TMainWiring;
        TMainWiring::Input in;
        in.programPath = ProgramPath;
        in.etcDir = dir_.file(QStringLiteral("etc/"));
        in.shareVorlageDir = dir_.file(QStringLiteral("none"));
        frm_ = wiring_->Create(in);
        ASSERT_NE(frm_, nullptr);
        for (int i = 0; i < 6 && !(wiring_->Bauteil() && wiring_->Bauteil()->Active()); ++i) wiring_->Machine().Tick();
        ASSERT_TRUE(wiring_->Bauteil() && wiring_->Bauteil()->Active());
    }
    void seed() {
        for (const char* sql : {
                 "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (10, 1, 'TO-92', 0, 0)",
                 "INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'Box 4')",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV) "
                 "VALUES (100, 1, 10, 1, 10, 0)",
             })
            DB().ExecSQL(QString::fromLatin1(sql));
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showSub("tabBGehause");
    }
    void showSub(const char* tab) {
        auto* pg = FindComponentAs<TPageControl>(frm_, QStringLiteral("pgBauteil"));
        auto* sheet = FindComponentAs<TTabSheet>(frm_, QLatin1String(tab));
        ASSERT_TRUE(pg && sheet) << tab;
        pg->setActivePage(sheet);
        QCoreApplication::processEvents();
    }
    template <class T>
    T* control(const char* name) {
        auto* c = FindComponentAs<T>(frm_, QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    double menge(qint64 row = 100) { return value(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE ID=%1").arg(row)); }
    // Reads through the program's own connection, so every engine answers the same way.
    QList<double> column(const QString& sql) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().SetText(sql);
        q->Open();
        QList<double> out;
        for (q->First(); !q->Eof(); q->Next()) out << q->Fields(0)->AsFloat();
        return out;
    }
    double value(const QString& sql) { return column(sql).value(0, -1); }
    QList<double> journal() { return column(QStringLiteral("SELECT PMMenge FROM bauteilbewegung ORDER BY ID")); }
    TDataSet* dataset(const char* name) { return dynamic_cast<TDataSet*>(frm_->FindMainComponent(QLatin1String(name))); }

    vorak::test::TempDir dir_;
    RecordingDialogs dialogs_;
    QByteArray oldHome_;
    TMainWiring* wiring_ = nullptr;
    TfrmMain* frm_ = nullptr;
};

TEST_F(StockButtonsWindow, VariantButtonsAndKeysBookTheTypedAmount) {
    start();
    seed();
    auto* edit = control<QLineEdit>("edLagerMani");
    auto* minus = control<QAbstractButton>("btnLagerManiM");
    auto* plus = control<QAbstractButton>("btnLagerManiP");
    ASSERT_TRUE(edit && minus && plus);
    ASSERT_TRUE(minus->isEnabled());
    ASSERT_TRUE(plus->isEnabled());
    enum class Act { Minus, Plus, KeyMinus, KeyPlus };
    struct Case {
        const char* typed;
        Act act;
        double menge;       // the stock row afterwards
        int journalRows;    // rows of the journal afterwards
        double lastChange;  // the newest journal row
    } const cases[] = {
        {"3", Act::Minus, 7, 1, -3},      // the typed amount
        {"", Act::Plus, 8, 2, 1},         // an empty field takes one piece
        {"2", Act::KeyPlus, 10, 3, 2},    // "+" in the field books, inserts nothing
        {"1,5", Act::KeyMinus, 8.5, 4, -1.5},
        {"0", Act::Minus, 8.5, 4, -1.5},  // nothing to book
        {"x7", Act::Minus, 1.5, 5, -7},   // letters are not typed
        {"9", Act::Minus, 0, 6, -1.5},    // more than held: the row goes to 0, the journal the real change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        switch (c.act) {
            case Act::Minus: QTest::mouseClick(minus, Qt::LeftButton); break;
            case Act::Plus: QTest::mouseClick(plus, Qt::LeftButton); break;
            case Act::KeyMinus: QTest::keyClick(edit, '-'); break;
            case Act::KeyPlus: QTest::keyClick(edit, '+'); break;
        }
        EXPECT_FALSE(edit->text().contains(QLatin1Char('+')) || edit->text().contains(QLatin1Char('-')));
        EXPECT_DOUBLE_EQ(menge(), c.menge);
        const QList<double> j = journal();
        ASSERT_EQ(j.size(), c.journalRows);
        EXPECT_DOUBLE_EQ(j.last(), c.lastChange);
    }
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
    // the row is empty now: "-" waits for stock, the sum and the variant's total follow
    EXPECT_FALSE(minus->isEnabled());
    EXPECT_TRUE(plus->isEnabled());
    EXPECT_EQ(control<QLabel>("lbBLagerSumM")->text(), QStringLiteral("0"));
    TDataSet* vari = dataset("qBVari");
    ASSERT_NE(vari, nullptr);
    EXPECT_DOUBLE_EQ(vari->FieldByName(QStringLiteral("Menge"))->AsFloat(), 0.0);

    // the movements sub-page lists the new rows, newest first
    showSub("tabBBeweg");
    TDataSet* bew = dataset("qBBew");
    ASSERT_TRUE(bew && bew->Active());
    EXPECT_EQ(bew->RecordCount(), 6);
    bew->First();
    EXPECT_DOUBLE_EQ(bew->FieldByName(QStringLiteral("PMMenge"))->AsFloat(), -1.5);
}

TEST_F(StockButtonsWindow, InvalidAmountWarnsAndBooksNothing) {
    start();
    seed();
    auto* edit = control<QLineEdit>("edLagerMani");
    ASSERT_NE(edit, nullptr);
    // pasted text passes the filter; what is left is no number
    edit->setText(QStringLiteral("1,2,3"));
    QTest::mouseClick(control<QAbstractButton>("btnLagerManiM"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(menge(), 10.0);
    EXPECT_TRUE(journal().isEmpty());
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_TRUE(dialogs_.messages[0].startsWith(QStringLiteral("Ungültige Menge: ")));
}

TEST_F(StockButtonsWindow, PlusOnANewVariantSavesItAndBooksIntoANewRow) {
    start();
    seed();
    TDataSet* vari = dataset("qBVari");
    ASSERT_NE(vari, nullptr);
    QTest::mouseClick(control<QAbstractButton>("spBNew1"), Qt::LeftButton);
    ASSERT_EQ(vari->State(), TDataSetState::Insert);
    vari->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("SOT-23"));
    auto* edit = control<QLineEdit>("edLagerMani");
    ASSERT_TRUE(edit->isEnabled());
    QTest::keyClicks(edit, QStringLiteral("4"));
    QTest::mouseClick(control<QAbstractButton>("btnLagerManiP"), Qt::LeftButton);
    EXPECT_EQ(vari->State(), TDataSetState::Browse);
    const qint64 id = qint64(value(QStringLiteral("SELECT ID FROM bauteilvariante WHERE Bezeichnung='SOT-23'")));
    ASSERT_GT(id, 0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE BauteilVariante_ID=%1").arg(id)), 4.0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT PMMenge FROM bauteilbewegung WHERE BauteilVariante_ID=%1").arg(id)), 4.0);
    EXPECT_DOUBLE_EQ(menge(), 10.0);  // the other variant's row is untouched
}

TEST_F(StockButtonsWindow, StorageSubPageButtonsBookThroughTheStockCheck) {
    start();
    seed();
    showSub("tabBKiste");
    TDataSet* kiste = dataset("qBKiste");
    ASSERT_TRUE(kiste && kiste->Active() && !kiste->IsEmpty());
    auto* edit = control<QLineEdit>("edKisteMani");
    auto* minus = control<QAbstractButton>("btnKisteManiM");
    ASSERT_TRUE(edit && minus && minus->isEnabled());
    QTest::keyClicks(edit, QStringLiteral("2"));
    QTest::mouseClick(minus, Qt::LeftButton);
    // the row waits in edit state; nothing is written yet
    EXPECT_EQ(kiste->State(), TDataSetState::Edit);
    EXPECT_DOUBLE_EQ(kiste->FieldByName(QStringLiteral("Menge"))->AsFloat(), 8.0);
    EXPECT_DOUBLE_EQ(menge(), 10.0);
    // the variant sub-page's "+" commits it first, then books its own amount
    showSub("tabBGehause");
    EXPECT_DOUBLE_EQ(menge(), 8.0);
    QTest::mouseClick(control<QAbstractButton>("btnLagerManiP"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(menge(), 9.0);
    EXPECT_EQ(journal(), (QList<double>{-2, 1}));
}

TEST_F(StockButtonsWindow, ReadOnlyStartDisablesTheButtonsAndWritesNothing) {
    writeIni("[Programm]\nStartRO=1\n");
    start();
    seed();
    ASSERT_TRUE(frm_->ReadOnlyMode());
    for (const char* n : {"edLagerMani", "btnLagerManiM", "btnLagerManiP"})
        EXPECT_FALSE(control<QWidget>(n)->isEnabled()) << n;
    showSub("tabBKiste");
    for (const char* n : {"edKisteMani", "btnKisteManiM", "btnKisteManiP"})
        EXPECT_FALSE(control<QWidget>(n)->isEnabled()) << n;
    // the routines themselves refuse too (the scanner calls them by name)
    for (const char* n : {"btnLagerManiMClick", "btnLagerManiPClick", "btnKisteManiMClick", "btnKisteManiPClick"})
        EXPECT_TRUE(CallHandler(frm_, QLatin1String(n), nullptr)) << n;
    showSub("tabBGehause");
    EXPECT_DOUBLE_EQ(menge(), 10.0);
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(StockButtonsWindow, MinusBooksOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    QString error;
    std::unique_ptr<test::ScratchDb> scratch = test::ScratchDb::server(server, &error);
    ASSERT_TRUE(scratch) << error.toStdString();
    {
        // the schema as the configuration dialog creates it on a server
        const test::ScopedQuotes quotes(dbtPostgreSQL);
        SchemaConnection = scratch->conn.get();
        SchemaDBType = dbtPostgreSQL;
        std::unique_ptr<TZQuery> q(CreateQuery(scratch->conn.get()));
        CreateTables2(*q, dbtPostgreSQL, false, false);
        SchemaConnection = nullptr;
        SchemaDBType = 0;
    }
    const QString db = scratch->conn->Database();
    scratch->conn->Disconnect();
    writeIni(QStringLiteral("[DB]\nProtocol=postgresql-9\nHostName=%1\nPort=%2\nDatabase=%3\nUser=%4\nPassword=%5\n")
                 .arg(server.host)
                 .arg(server.port)
                 .arg(db, server.user, server.password)
                 .toUtf8());
    start();
    seed();
    QTest::keyClicks(control<QLineEdit>("edLagerMani"), QStringLiteral("3"));
    QTest::mouseClick(control<QAbstractButton>("btnLagerManiM"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(menge(), 7.0);
    EXPECT_EQ(journal(), (QList<double>{-3}));
    wiring_->Shutdown();
    delete frm_;
    frm_ = nullptr;
    wiring_ = nullptr;
    DB().Disconnect();
}

}  // namespace
