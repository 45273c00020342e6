// The data half of the generic dataset handlers on SQLite: normalising and stamping
// before post, the name check, confirmed deletes with pictures, cancel, zero references
// and the GUID check.
#include <gtest/gtest.h>

#include "database/handlers.h"
#include "foundation/dialogs.h"
#include "schema_testdb.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// Stands in for the dialog boxes while a test runs: the constructor installs the object as the
// Dialogs instance, and messages and questions are kept as "caption|text" instead of being shown.
// The destructor sets the instance to nullptr and does not restore a predecessor, so two of these
// must not overlap in one test.
class HandlerDialogs : public Dialogs {
public:
    HandlerDialogs() { Dialogs::setInstance(this); }
    ~HandlerDialogs() override { Dialogs::setInstance(nullptr); }
    void message(const QString& caption, const QString& text, DialogKind) override {
        note();
        messages << caption + "|" + text;
    }
    bool yesNo(const QString& caption, const QString& text) override {
        note();
        questions << caption + "|" + text;
        return answer;
    }
    // a box shown while the connection's write transaction is open
    void note() {
        // Counts only when a connection is being watched; with watched still null the boxes are
        // recorded but the transaction check is skipped.
        if (watched && watched->InTransaction()) ++shownInTransaction;
    }
    QStringList messages, questions;
    // No is the default, so a test that expects a delete or a cancel to go through has to set this
    // to true first.
    bool answer = false;
    // Not owned. The code that sets it must keep the connection alive for as long as boxes can
    // appear.
    TZConnection* watched = nullptr;
    int shownInTransaction = 0;
};

// Gives each test a fresh SQLite file with four tables, recorded dialogs and a reset main state.
// The scratch database is declared last and so destroyed first, which closes the file before the
// temporary directory goes.
class Handlers : public ::testing::Test {
protected:
    void SetUp() override {
        s = ScratchDb::sqlite(dir.file(QStringLiteral("h.sq3")));
        createTables(*s, {QStringLiteral("param"), QStringLiteral("foto"), QStringLiteral("bauteil"), QStringLiteral("adr")});
        // MainState() is shared by the whole process. It is reset here and again in TearDown so
        // that flags such as ReadOnlyMode, QueryCancel or GuidCheckDue do not leak into the next
        // test.
        MainState() = TfrmMainState{};
        dialogs.watched = s->conn.get();
    }
    void TearDown() override {
        MainState() = TfrmMainState{};
        // Checked after every test of the fixture: a box that waits for the user inside a write
        // transaction would hold the database locks for that long.
        EXPECT_EQ(dialogs.shownInTransaction, 0) << "a box waited inside the write transaction";
    }
    // Returns a closed query with only the BeforePost handler attached. Tests add the asking,
    // cancelling or deleting handlers they need before they use it.
    std::unique_ptr<TZQuery> query(const QString& sql) {
        std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
        q->SQL().SetText(sql);
        q->BeforePost = [](TDataSet& ds) { qryBeforePost(ds); };
        return q;
    }
    test::TempDir dir;
    FakeClock clock;
    HandlerDialogs dialogs;
    std::unique_ptr<ScratchDb> s;
};

}  // namespace

TEST_F(Handlers, BeforePostNormalisesPlainTextFields) {
    struct Case {
        const char* column;
        const char* input;
        const char* stored;  // "null" for NULL
        bool readOnlyMode;
    };
    // Blanks around a plain text go, and text made only of white space is stored as NULL. The six
    // characters "äöüßéX" are cut to five; the limit counts characters, since those five already
    // take ten bytes in UTF-8. In read-only mode, and in the memo column, the surrounding blanks
    // stay.
    const Case cases[] = {
        {"ParName", "  Widerstand \t", "Widerstand", false},
        {"ParName", " \t\r\n ", "null", false},
        {"Land", "äöüßéX", "äöüßé", false},
        {"Land", "  DE ", "  DE ", true},
        {"ValMemo", "  Notiz  ", "  Notiz  ", false},
    };
    for (const Case& c : cases) {
        // Set for every case, because the true of the fourth case would otherwise still hold for
        // the fifth.
        MainState().ReadOnlyMode = c.readOnlyMode;
        auto q = query(QStringLiteral("SELECT * FROM param"));
        q->Open();
        q->Append();
        q->FieldByName(QStringLiteral("ParNr"))->SetAsInteger(7);
        q->FieldByName(QLatin1String(c.column))->SetAsString(QString::fromUtf8(c.input));
        q->Post();
        // The rows of earlier cases stay in the table, so the new row's ID is needed to read back
        // the right one.
        const QString id = q->FieldByName(QStringLiteral("ID"))->AsString();
        q->Close();
        // Reads through SQL after the dataset is closed, so the comparison sees what the database
        // stored and not the dataset's buffer. IFNULL turns NULL into the word 'null', which tells
        // it apart from an empty string.
        EXPECT_EQ(s->column(QStringLiteral("SELECT IFNULL(%1, 'null') FROM param WHERE ID = %2").arg(QLatin1String(c.column), id)),
                  QStringList{QString::fromUtf8(c.stored)})
            << c.column << " '" << c.input << "'";
    }
}

TEST_F(Handlers, BeforePostStampsAndKeepsTheIdentity) {
    auto q = query(QStringLiteral("SELECT * FROM param"));
    q->Open();
    q->Append();
    q->FieldByName(QStringLiteral("ParNr"))->SetAsInteger(1);
    q->Post();
    const QString guid = q->FieldByName(QStringLiteral("IDGUID"))->AsString();
    // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    EXPECT_EQ(guid.size(), 38);
    EXPECT_EQ(guid, guid.toUpper());
    EXPECT_TRUE(guid.startsWith(QLatin1Char('{')) && guid.endsWith(QLatin1Char('}')));
    const double t1 = q->FieldByName(QStringLiteral("IDGUIDT"))->AsFloat();
    const QString a1 = q->FieldByName(QStringLiteral("AendDatum"))->AsString();
    // Moves the clock on by one minute so that the stamps of the second post can be told from
    // those of the first.
    clock.advanceMs(60000);
    q->Edit();
    // The identity field is read-only after the first post. The lock is lifted on purpose, so that
    // the overwrite reaches the post and the handler itself has to put the old value back.
    q->FieldByName(QStringLiteral("IDGUID"))->SetReadOnly(false);
    q->FieldByName(QStringLiteral("IDGUID"))->SetAsString(QStringLiteral("{MANIPULATED}"));
    q->FieldByName(QStringLiteral("ValInt"))->SetAsInteger(3);
    q->Post();
    q->Close();
    EXPECT_EQ(s->column(QStringLiteral("SELECT IDGUID FROM param")), QStringList{guid});
    q->Open();
    EXPECT_GT(q->FieldByName(QStringLiteral("IDGUIDT"))->AsFloat(), t1);
    EXPECT_NE(q->FieldByName(QStringLiteral("AendDatum"))->AsString(), a1);
    // The lock lifted above is in place again once the dataset has been reopened.
    EXPECT_TRUE(q->FieldByName(QStringLiteral("IDGUID"))->ReadOnly());
    q->Close();
}

TEST_F(Handlers, EmptyNameIsRefusedWithTheMessageAndNothingIsWritten) {
    // Supplies the page name that the message shows in brackets after its text, here "Wissen".
    MainState().nameRequiredPage = [](TDataSet&) { return QStringLiteral("Wissen"); };
    auto q = query(QStringLiteral("SELECT * FROM bauteil"));
    // The name check hangs on BeforePostAsk and not on BeforePost: it may show a box, so it has to
    // run before the transaction begins.
    q->BeforePostAsk = qryBezBeforePostAsk;
    q->Open();
    q->Append();
    q->FieldByName(QStringLiteral("tree_typ_ID"))->SetAsInteger(1);
    // Three blanks count as an empty name.
    q->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("   "));
    QStringList statements;
    // Registered only after Append, so the list holds just what Post sends. The lambda refers to
    // the local list and has to be removed before the list goes out of scope.
    const int id = s->conn->AddStatementListener([&](const QString& sql, StatementKind) { statements << sql; });
    const int depth = TraceDepth();
    EXPECT_THROW(q->Post(), SilentAbort);
    s->conn->RemoveStatementListener(id);
    EXPECT_LE(TraceDepth(), depth);  // the refusal cleared the trace
    for (const QString& sql : statements) EXPECT_FALSE(sql.contains(QStringLiteral("INSERT"), Qt::CaseInsensitive)) << sql.toStdString();
    EXPECT_FALSE(statements.contains(QStringLiteral("BEGIN"))) << "refused before the transaction began";
    q->Cancel();
    q->Close();
    // Comparing the whole list also proves that the message came exactly once.
    EXPECT_EQ(dialogs.messages, QStringList{"Vorak|Bitte Bezeichnung eingeben! (Wissen)"});
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM bauteil")), QStringList{"0"});
}

TEST_F(Handlers, DeleteAskedNoDeletesNothingAndAFailingDeleteKeepsThePictures) {
    // Picture 6 hangs on picture 5 through ID_ID, and address 1 uses picture 5, so a successful
    // delete of the address would take both pictures along.
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (5, NULL, 'png'), (6, 5, 'png')")));
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO adr (ID, Bezeichnung, Foto_ID) VALUES (1, 'Firma', 5)")));
    auto q = query(QStringLiteral("SELECT * FROM adr"));
    UseGenericDelete(*q);
    q->Open();
    dialogs.answer = false;
    // Answering no ends in SilentAbort, before a picture or the row is touched.
    EXPECT_THROW(q->Delete(), SilentAbort);
    EXPECT_EQ(dialogs.questions, QStringList{"Löschen|Wollen Sie wirklich den Datensatz löschen?"});
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM foto")), QStringList{"2"});
    // The trigger lets the user's yes pass and makes the row's own DELETE fail. The pictures must
    // then still be there, which holds only if their removal is rolled back together with the
    // row's.
    ASSERT_TRUE(s->exec(QStringLiteral("CREATE TRIGGER keep_adr BEFORE DELETE ON adr BEGIN SELECT RAISE(ABORT, 'locked'); END")));
    dialogs.answer = true;
    EXPECT_ANY_THROW(q->Delete());
    q->Close();
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM foto")), QStringList{"2"});
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM adr")), QStringList{"1"});
    EXPECT_FALSE(s->conn->InTransaction());
}

TEST_F(Handlers, DependantsAndReferencesGoWithTheirPictures) {
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (5, NULL, 'png'), (6, 5, 'png'), (9, NULL, 'png')")));
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO adr (ID, ID_ID, Bezeichnung, Foto_ID) VALUES (1, NULL, 'Firma', 9), (2, 1, 'Kontakt', 5), (3, 1, 'Kontakt2', NULL)")));
    // Removes the addresses whose ID_ID is 1, that is 2 and 3. Address 2 takes picture 5 and its
    // dependant 6 along, address 3 has none. Address 1 itself stays and keeps picture 9.
    qryDeleteSub(QStringLiteral("adr"), QStringLiteral("ID_ID"), 1, s->conn.get());
    EXPECT_EQ(s->column(QStringLiteral("SELECT ID FROM adr")), QStringList{"1"});
    EXPECT_EQ(s->column(QStringLiteral("SELECT ID FROM foto")), QStringList{"9"});
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Foto_ID) VALUES (1, 3, 'R', 9)")));
    // Clears references to picture 9 in whatever tables have a Foto_ID column, here one row in adr
    // and one in bauteil.
    qryBeforeDeleteSetNull(QStringLiteral("Foto_ID"), 9, {}, s->conn.get());
    // UNION ALL is needed: a plain UNION would merge the two equal 'null' rows into one.
    EXPECT_EQ(s->column(QStringLiteral("SELECT IFNULL(Foto_ID, 'null') FROM adr UNION ALL SELECT IFNULL(Foto_ID, 'null') FROM bauteil")),
              (QStringList{"null", "null"}));
}

TEST_F(Handlers, CancelAsksOnlyWhenSwitchedOn) {
    auto q = query(QStringLiteral("SELECT * FROM param"));
    q->BeforeCancel = [](TDataSet& ds) { qryBeforeCancel(ds); };
    q->Open();
    q->Append();
    // QueryCancel is off after the reset in SetUp, so this cancel goes through without a question.
    q->Cancel();
    EXPECT_TRUE(dialogs.questions.isEmpty());
    MainState().QueryCancel = true;
    q->Append();
    dialogs.answer = false;
    // The answer no leaves the dataset in Insert state with its pending row, so the later cancel
    // can work on the same row.
    EXPECT_THROW(q->Cancel(), SilentAbort);
    EXPECT_EQ(q->State(), TDataSetState::Insert);
    EXPECT_EQ(dialogs.questions, QStringList{"Abbrechen|Wollen Sie wirklich die Eingabe abbrechen?"});
    dialogs.answer = true;
    q->Cancel();
    EXPECT_EQ(q->State(), TDataSetState::Browse);
    q->Close();
}

TEST_F(Handlers, ZeroReferenceBecomesNullOnlyWhileEditing) {
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO adr (ID, Bezeichnung, Foto_ID, ID_ID) VALUES (1, 'a', 0, 4)")));
    auto q = query(QStringLiteral("SELECT * FROM adr"));
    q->Open();
    // Outside Edit or Insert the call leaves the 0 alone.
    ID0Test(q->FieldByName(QStringLiteral("Foto_ID")));
    EXPECT_FALSE(q->FieldByName(QStringLiteral("Foto_ID"))->IsNull());
    q->Edit();
    // Read-only on purpose: the zero must be cleared all the same, and the flag must be set again
    // afterwards. The reference 4 is not zero and stays.
    q->FieldByName(QStringLiteral("Foto_ID"))->SetReadOnly(true);
    ID0Test(q->FieldByName(QStringLiteral("Foto_ID")));
    ID0Test(q->FieldByName(QStringLiteral("ID_ID")));
    EXPECT_TRUE(q->FieldByName(QStringLiteral("Foto_ID"))->IsNull());
    EXPECT_TRUE(q->FieldByName(QStringLiteral("Foto_ID"))->ReadOnly());
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID_ID"))->AsInteger(), 4);
    q->Cancel();
    q->Close();
}

TEST_F(Handlers, GuidCheckRenumbersDuplicatesAndFillsMissingValues) {
    // Three rows share {X} and are inserted as 3, 1, 2. The lowest ID keeps the value whatever the
    // insert order, so rows 2 and 3 get new ones. Rows 4 and 5 cover both forms of a missing
    // value, NULL and the empty string.
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO adr (ID, Bezeichnung, IDGUID) VALUES (3, 'a', '{X}'), (1, 'b', '{X}'), (2, 'c', '{X}'), "
                                       "(4, 'd', NULL), (5, 'e', ''), (6, 'f', '{Y}')")));
    LogCapture log;
    MainState().GuidCheckDue = true;
    QString guid;
    GetGUID(guid, true);
    EXPECT_TRUE(MainState().GuidCheckDue);  // NoCheck leaves it due
    EXPECT_TRUE(log.lines.empty());
    GuidCheck(s->conn.get());
    EXPECT_EQ(s->column(QStringLiteral("SELECT IDGUID FROM adr WHERE ID IN (1, 6) ORDER BY ID")), (QStringList{"{X}", "{Y}"}));
    // Six rows and six distinct non-empty values: duplicates are resolved and gaps are filled.
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(DISTINCT IDGUID) FROM adr WHERE IDGUID <> ''")), QStringList{"6"});
    // Duplicates are logged with "E:" and missing values with "W:", yet both carry the error
    // colour.
    for (const char* line : {"E: GUID doppelt: adr.2", "E: GUID doppelt: adr.3", "W: GUID fehlte: adr.4", "W: GUID fehlte: adr.5"}) {
        const CapturedLine* l = log.find(QLatin1String(line));
        ASSERT_NE(l, nullptr) << line;
        EXPECT_EQ(l->colour, int(clLogError));
    }
}

// --- A delete that fails takes pictures, dependants and nulled references back ----------

namespace {

// Deletes address 1 the way a page does: confirmation and pictures, its contacts, the
// references to it set to NULL, then the row, which the blocker makes fail.
void failingDeleteTakesEverythingBack(ScratchDb& s, const QString& blocker, const QString& blockerName) {
    ScopedQuotes quotes(s.type);
    createTables(s, {QStringLiteral("foto"), QStringLiteral("adr"), QStringLiteral("kosten"), QStringLiteral("bestellen")});
    // Address 1 has picture 5 with its dependant 6, the contact 2, a cost row and an order. The
    // order points to it through Lief1_Adr_ID, a column that the nulling of Adr_ID further down
    // does not cover.
    for (const char* sql : {"INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (5, NULL, 'png')", "INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (6, 5, 'png')",
                            "INSERT INTO adr (ID, ID_ID, Bezeichnung, Foto_ID) VALUES (1, NULL, 'Firma', 5)",
                            "INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (2, 1, 'Kontakt')",
                            "INSERT INTO kosten (ID, Adr_ID, Bezeichnung) VALUES (1, 1, 'Angebot')",
                            "INSERT INTO bestellen (ID, Lief1_Adr_ID) VALUES (1, 1)"})
        ASSERT_TRUE(s.exec(QLatin1String(sql))) << sql;
    // Added after the rows are in place, so it can only affect the delete under test.
    ASSERT_TRUE(s.exec(blocker)) << blocker.toStdString();
    HandlerDialogs dialogs;
    dialogs.watched = s.conn.get();
    dialogs.answer = true;
    TZConnection* c = s.conn.get();
    std::unique_ptr<TZQuery> q(CreateQuery(c));
    q->SQL().SetText(QStringLiteral("SELECT * FROM adr WHERE ID = 1"));
    q->BeforeDeleteAsk = [](TDataSet& ds) { qryBeforeDeleteAsk(ds); };
    // These steps write inside the delete's transaction, while the question above runs before it
    // begins. Everything done here has to be undone when the row's own DELETE fails.
    q->BeforeDelete = [c](TDataSet& ds) {
        qryDeleteFoto(ds);
        qryDeleteSub(QStringLiteral("adr"), QStringLiteral("ID_ID"), 1, c);
        qryBeforeDeleteSetNull(QStringLiteral("Adr_ID"), 1, {}, c);
    };
    q->Open();
    // Catches by hand because the message matters: it must name the blocker, which shows that the
    // earlier steps passed and the row's DELETE was the one that failed.
    try {
        q->Delete();
        ADD_FAILURE() << "the delete went through";
    } catch (const std::exception& e) {
        EXPECT_TRUE(ExceptionMessage(e).contains(blockerName)) << ExceptionMessage(e).toStdString();  // the row's DELETE failed
    }
    TraceClear();
    q->Close();
    EXPECT_FALSE(c->InTransaction());
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.shownInTransaction, 0);
    // Both pictures, both addresses and the cost row's reference must be as they were seeded.
    EXPECT_EQ(s.column(QStringLiteral("SELECT COUNT(*) FROM foto")), QStringList{"2"});
    EXPECT_EQ(s.column(QStringLiteral("SELECT COUNT(*) FROM adr")), QStringList{"2"});
    EXPECT_EQ(s.column(QStringLiteral("SELECT Adr_ID FROM kosten")), QStringList{"1"});
}

}  // namespace

TEST(FailingDelete, SqliteTriggerRefusesTheRow) {
    test::TempDir dir;
    auto s = ScratchDb::sqlite(dir.file(QStringLiteral("d.sq3")));
    // The WHEN clause limits the trigger to address 1. Without it the contact's delete would
    // already fail with the same word, and the rollback after the later steps would go untested.
    failingDeleteTakesEverythingBack(
        *s, QStringLiteral("CREATE TRIGGER keep_adr BEFORE DELETE ON adr WHEN OLD.ID = 1 BEGIN SELECT RAISE(ABORT, 'locked'); END"),
        QStringLiteral("locked"));
}

TEST(FailingDelete, PostgresRestrictKeyRefusesTheRow) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    // The order still refers to address 1 when its DELETE runs, so the server refuses it and names
    // the constraint in its error.
    failingDeleteTakesEverythingBack(*s, QStringLiteral("ALTER TABLE bestellen ADD CONSTRAINT bestellen_lief1_fk FOREIGN KEY (lief1_adr_id) "
                                                        "REFERENCES adr (id) ON DELETE RESTRICT"),
                                     QStringLiteral("bestellen_lief1_fk"));
}

TEST(GuidCheckDue, FirstPostWithoutIdentityRunsTheCheckOnceOnTheMainConnection) {
    test::TempDir dir;
    FakeClock clock;
    MainState() = TfrmMainState{};
    // This test uses the main connection of the process instead of a scratch one, so it has to
    // disconnect and reset the state itself at the end.
    TZConnection& db = DB();
    db.SetProtocol(QStringLiteral("sqlite-3"));
    db.SetDatabase(dir.file(QStringLiteral("g.sq3")));
    db.Connect();
    {
        std::unique_ptr<TZQuery> x(CreateQuery(&db));
        for (const char* sql : {"CREATE TABLE adr (ID INTEGER NOT NULL PRIMARY KEY, IDGUID VARCHAR(38), IDGUIDT DOUBLE, Bezeichnung VARCHAR(50), AendDatum DATETIME)",
                                "INSERT INTO adr (ID, IDGUID, Bezeichnung) VALUES (1, '{X}', 'a'), (2, '{X}', 'b')"})
            ExecQuerySQL(*x, QLatin1String(sql));
        std::unique_ptr<TZQuery> q(CreateQuery(&db));
        q->SQL().SetText(QStringLiteral("SELECT * FROM adr"));
        q->BeforePost = [](TDataSet& ds) { qryBeforePost(ds); };
        LogCapture log;
        MainState().GuidCheckDue = true;
        q->Open();
        q->Append();
        q->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("neu"));
        // The new row has no IDGUID, so the post has to obtain one. That runs the armed check,
        // which renumbers row 2 and clears the flag.
        q->Post();
        EXPECT_FALSE(MainState().GuidCheckDue);
        EXPECT_TRUE(log.has(QStringLiteral("E: GUID doppelt: adr.2")));
        const size_t lines = log.lines.size();
        // Makes the rows duplicates again. A second run of the check would have to log them, so an
        // unchanged line count proves that it did not run.
        ExecQuerySQL(*x, QStringLiteral("UPDATE adr SET IDGUID = '{X}'"));
        q->Append();
        q->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("noch eins"));
        q->Post();  // the check ran for this arming already
        EXPECT_EQ(log.lines.size(), lines);
        q->Close();
    }
    // The queries above live in an inner block, so they are gone before the connection closes.
    db.Disconnect();
    MainState() = TfrmMainState{};
}
