// The SQL console on the real main window: typing into memDebugSQL and clicking "&Execute",
// the DROP DATABASE question, scripts and multi-line inserts, read-only mode, the day log,
// the result's fields, drops from the database tree, the completion and the grid's jumps.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QTreeWidget>

#include "extras/extrashost.h"
#include "extras/forms/sqleditor.h"
#include "foundation/logmsg.h"
#include "mainwindow_fixture.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/dbcontrols.h"

namespace vorak::test {

namespace {

// Puts SQL text into the console's editor, clicks Execute and judges the run by the result
// dataset, the messages shown and the database itself. run() is the way in for nearly all
// statements, errors() picks the SQL errors out of the collected messages, and hasTable() asks the
// database directly. scriptCases() and statementCases() are shared by the tests for SQLite,
// PostgreSQL and MariaDB. The recording host takes the place of the main window's one, so that a
// double click leaves a line of text instead of changing the page.
class RecordingExtrasHost : public TExtrasHost {
public:
    void GotoBauteil(qint64 b, qint64 v, qint64 k) override { jumps << QStringLiteral("Bauteil %1 %2 %3").arg(b).arg(v).arg(k); }
    void GotoProjektGerat(qint64 id) override { jumps << QStringLiteral("Projekt %1").arg(id); }
    void GotoBestellen(qint64 id, int a) override { jumps << QStringLiteral("Bestellen %1 %2").arg(id).arg(a); }
    void GotoGehause(qint64 id) override { jumps << QStringLiteral("Gehause %1").arg(id); }
    void GotoKiste(qint64 id) override { jumps << QStringLiteral("Kiste %1").arg(id); }
    QStringList jumps;
};

}  // namespace

class SqlConsoleWindow : public MainWindowTest {
protected:
    void openConsole() {
        showTab("pgMain", "tabExtras");
        showTab("pgExtra", "tabExtraDatabase");
    }
    TSqlEditor* editor() { return control<TSqlEditor>("memDebugSQL"); }
    // Replaces the text of the first editor. With a second editor tab in front the button would
    // run that one's text instead.
    void run(const QString& text) {
        editor()->setText(text);
        click("btnDebugSQL");
    }
    TDataSet* result() { return dataset("qDebug"); }
    bool hasTable(const QString& name) {
        std::unique_ptr<TZQuery> q(CreateQuery(&DB()));
        // The type index is passed along because each database keeps its list of tables in another
        // place.
        return TableExists(*q, name, DataBaseTypeIndex);
    }
    // Messages pile up over several runs, so a test that counts errors has to clear
    // dialogs_.messages first.
    QStringList errors() const { return dialogs_.messages.filter(QStringLiteral("SQL-Error: ")); }

    // A script of CREATE lines on separate lines creates every table; an error stops the rest.
    void scriptCases() {
        openConsole();
        run(QStringLiteral("CREATE TABLE cons_a (x INTEGER);\nCREATE TABLE cons_b (y INTEGER);"));
        EXPECT_TRUE(errors().isEmpty()) << dialogs_.messages.join('\n').toStdString();
        EXPECT_TRUE(hasTable(QStringLiteral("cons_a")));
        EXPECT_TRUE(hasTable(QStringLiteral("cons_b")));
        // MarkedLines(false) gives the lines changed since the last save or run, MarkedLines(true)
        // those already marked as saved.
        EXPECT_TRUE(editor()->MarkedLines(false).isEmpty()) << "a run marks the editor saved";
        // Windows line ends between the statements must split the script just like the plain ones
        // above.
        run(QStringLiteral("DROP TABLE cons_a;\r\nDROP TABLE cons_b;"));
        EXPECT_FALSE(hasTable(QStringLiteral("cons_a")));
        EXPECT_FALSE(hasTable(QStringLiteral("cons_b")));
        // the first statement stays done, the error is shown and the rest is not run
        run(QStringLiteral("CREATE TABLE cons_c (x INTEGER);\nCREATE TABLE cons_c (x INTEGER);\nCREATE TABLE cons_d (x INTEGER);"));
        EXPECT_TRUE(hasTable(QStringLiteral("cons_c")));
        // The second line repeats cons_c and fails, so the third must not be reached; the error is
        // reported once.
        EXPECT_FALSE(hasTable(QStringLiteral("cons_d")));
        EXPECT_EQ(errors().size(), 1);
        // A script without a result set leaves no rows of an earlier query on display.
        EXPECT_FALSE(result()->Active());
    }

    // Several statements on one line, with ";" in literals and comments: each runs; an error
    // in a later one is shown once and leaves the earlier ones done.
    void statementCases() {
        openConsole();
        exec({"CREATE TABLE cons_u (id INTEGER, x INTEGER, t VARCHAR(20))",
              "INSERT INTO cons_u VALUES (1, 0, '')", "INSERT INTO cons_u VALUES (2, 0, '')"});
        // The cases build on each other: the rows expected after one are the starting point of the
        // next, so their order matters. In the second the semicolons sit in a literal, a line
        // comment and a block comment and must not split anything. In the third the middle
        // statement names a table that does not exist: x = 5 stays for row 1, and row 2 keeps its
        // 2 because x = 7 is not run.
        struct Case {
            const char* script;
            const char* rows;  // id|x|t after the run
            int errors;
        } const cases[] = {
            {"UPDATE cons_u SET x = 1 WHERE id = 1; UPDATE cons_u SET x = 2 WHERE id = 2;", "1|1|,2|2|", 0},
            {"UPDATE cons_u SET t = 'a;b' WHERE id = 1;\n-- nur ; Notiz\nUPDATE cons_u SET t = 'c' /* ; */ WHERE id = 2",
             "1|1|a;b,2|2|c", 0},
            {"UPDATE cons_u SET x = 5 WHERE id = 1; UPDATE cons_fehlt SET x = 6; UPDATE cons_u SET x = 7 WHERE id = 2;",
             "1|5|a;b,2|2|c", 1},
        };
        for (const Case& c : cases) {
            dialogs_.messages.clear();
            run(QString::fromUtf8(c.script));
            EXPECT_EQ(errors().size(), c.errors) << c.script << dialogs_.messages.join('\n').toStdString();
            EXPECT_EQ(table(QStringLiteral("SELECT id, x, t FROM cons_u ORDER BY id")).join(u','),
                      QString::fromUtf8(c.rows))
                << c.script;
        }
        // Dropped so that the cases can run again on the same database, as the SQLite test does
        // with both settings of the box.
        exec({"DROP TABLE cons_u"});
    }
};

TEST_F(SqlConsoleWindow, ResultSetOrStatementByTheFirstWord) {
    ASSERT_NO_FATAL_FAILURE(start());
    exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Widerstand')",
          "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (7, 1, 'R 22k')"});
    openConsole();
    EXPECT_EQ(editor()->text(), QStringLiteral("SELECT * FROM "));
    struct Case {
        const char* text;
        bool resultSet;
        bool error;
    } const cases[] = {
        {"select * from bauteil", true, false},
        {"SELECT*", false, true},  // run as a statement: SQLite refuses it
        {"PRAGMA table_info(bauteil)", true, false},
        {"PRAGMA foreign_keys = ON", false, false},
        {"with x as (select 1 AS a) select * from x", true, false},
        {"UPDATE bauteil SET Bezeichnung='R 27k' WHERE ID=7", false, false},
    };
    for (const Case& c : cases) {
        dialogs_.messages.clear();
        run(QString::fromUtf8(c.text));
        EXPECT_EQ(result()->Active(), c.resultSet) << c.text;
        EXPECT_EQ(!errors().isEmpty(), c.error) << c.text << dialogs_.messages.join('\n').toStdString();
    }
    // The UPDATE showed no rows, so the table is asked whether it really ran.
    EXPECT_EQ(value(QStringLiteral("SELECT Bezeichnung FROM bauteil WHERE ID=7")).toString(), QStringLiteral("R 27k"));
    run(QStringLiteral("SELECT * FROM bauteil"));
    ASSERT_TRUE(result()->Active());
    EXPECT_EQ(result()->RecordCount(), 1);
    auto* grid = control<TDBGrid>("grdDebug");
    EXPECT_EQ(grid->Model().rowCount(), 1);
    // the export entries and the record buttons follow the result
    EXPECT_TRUE(control<QAction>("mnExpCSV")->isEnabled());
    EXPECT_TRUE(control<QWidget>("spDPrint")->isEnabled());
    // No record has ID 0. The statement changes nothing but ends the result set, and export and
    // printing have to be switched off with it.
    run(QStringLiteral("DELETE FROM bauteil WHERE ID=0"));
    EXPECT_FALSE(control<QAction>("mnExpCSV")->isEnabled());
    EXPECT_FALSE(control<QWidget>("spDPrint")->isEnabled());
    QStringList entries;
    for (QAction* a : control<QMenu>("popExp")->actions()) entries << a->text();
    // The order counts, and the empty text is the separator between the exports and the CAD
    // entries.
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Export CSV-Format"), QStringLiteral("Export XML-Format"),
                                    QStringLiteral("Exportiere/Importiere Datenbank"), QString(),
                                    QStringLiteral("CAD AltiumView SQL erzeugen"),
                                    QStringLiteral("CAD KiCAD View SQL erzeugen")}));
}

TEST_F(SqlConsoleWindow, DropDatabaseIsAskedAndNoRunsNothing) {
    ASSERT_NO_FATAL_FAILURE(start());
    openConsole();
    // The answer has to be waiting before the run, since the question comes up during the click.
    dialogs_.choiceAnswers = {DialogButton::No};
    run(QStringLiteral("drop database x"));
    EXPECT_EQ(dialogs_.choices, QStringList{QStringLiteral("DROP DATABASE?|Wand you drop the database?")});
    // SQLite knows no DROP DATABASE and would have reported an error, so the silence shows that
    // the statement was not sent.
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_TRUE(editor()->MarkedLines(false).isEmpty()) << "declined still marks the editor saved";
    EXPECT_FALSE(editor()->MarkedLines(true).isEmpty());
}

TEST_F(SqlConsoleWindow, ScriptsRunStatementByStatement) {
    ASSERT_NO_FATAL_FAILURE(start());
    // SQLite with the box unticked runs the whole text, statement after statement
    ASSERT_NO_FATAL_FAILURE(scriptCases());
    // Takes the same scripts down the other path, without the multi-row insert handling.
    control<QCheckBox>("chkDebErwIns")->setChecked(false);
    // scriptCases() expects exactly one error, and the one from the first round is still in the
    // list.
    dialogs_.messages.clear();
    ASSERT_NO_FATAL_FAILURE(scriptCases());
    // a trigger body keeps its ";"
    run(QStringLiteral("CREATE TABLE cons_t (x INTEGER);\nCREATE TRIGGER cons_tr AFTER INSERT ON cons_t BEGIN "
                       "UPDATE cons_t SET x = x + 1; UPDATE cons_t SET x = x * 10; END;\nINSERT INTO cons_t VALUES (1);"));
    // The inserted 1 passes through both statements of the trigger: 1 + 1 = 2, then 2 x 10 = 20. A
    // split at the inner semicolons would have broken the CREATE TRIGGER.
    EXPECT_EQ(value(QStringLiteral("SELECT x FROM cons_t")).toInt(), 20);
    // one statement per call: with the box ticked or not
    for (bool ticked : {true, false}) {
        // Names the setting in a failure message, since both rounds go through the same lines.
        SCOPED_TRACE(ticked ? "MultiInsert ticked" : "MultiInsert unticked");
        control<QCheckBox>("chkDebErwIns")->setChecked(ticked);
        ASSERT_NO_FATAL_FAILURE(statementCases());
    }
}

TEST_F(SqlConsoleWindow, ScriptsOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    // The server is chosen before start(), because the window connects while it starts.
    useServer(server);
    ASSERT_NO_FATAL_FAILURE(start());
    // The multi-row insert box is not offered on PostgreSQL.
    EXPECT_TRUE(control<QCheckBox>("chkDebErwIns")->isHidden());
    ASSERT_NO_FATAL_FAILURE(scriptCases());
    ASSERT_NO_FATAL_FAILURE(statementCases());
    // SHOW is no SELECT but delivers rows, so it has to open the result here.
    run(QStringLiteral("SHOW server_version"));
    EXPECT_TRUE(result()->Active());
}

TEST_F(SqlConsoleWindow, ScriptsOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    useServer(server);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(scriptCases());
    ASSERT_NO_FATAL_FAILURE(statementCases());
    // As on PostgreSQL, SHOW counts as a query, here with the form MariaDB knows.
    run(QStringLiteral("SHOW TABLES"));
    EXPECT_TRUE(result()->Active());
}

TEST_F(SqlConsoleWindow, MultiInsertIsAllRowsOrNone) {
    ASSERT_NO_FATAL_FAILURE(start());
    openConsole();
    auto* box = control<QCheckBox>("chkDebErwIns");
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(box->toolTip(), QStringLiteral("Mehrere Datensätze mit einem INSERT-Befehl verarbeiten"));
    // One row per line, and the last one may end in a comma as pasted lists often do. Plain SQL
    // would refuse that comma, so all three rows arriving shows that the insert was handled line
    // by line.
    run(QStringLiteral("INSERT INTO tree_typ (ID, Bezeichnung) VALUES\n(11, 'A'),\n(12, 'B'),\n(13, 'C'),"));
    EXPECT_TRUE(errors().isEmpty()) << dialogs_.messages.join('\n').toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM tree_typ WHERE ID > 10 ORDER BY ID")),
              (QList<QVariant>{11, 12, 13}));
    // The second row lacks the comma between 21 and 'B'. The first row is correct and would remain
    // if the rows were not taken back together.
    run(QStringLiteral("INSERT INTO tree_typ (ID, Bezeichnung) VALUES\n(21, 'A'),\n(21 'B'),\n(23, 'C'),"));
    EXPECT_EQ(errors().size(), 1);
    // All IDs of this insert are above 20 and those of the previous one are not, so the count sees
    // the failed insert alone.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM tree_typ WHERE ID > 20")).toInt(), 0);
    // An error must also end the transaction; left open, it would swallow the writes that follow.
    EXPECT_FALSE(DB().InTransaction());
}

TEST_F(SqlConsoleWindow, ReadOnlyModeRunsQueriesOnly) {
    ASSERT_NO_FATAL_FAILURE(start());
    exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Widerstand')"});
    // Switched on after the row has been put in, so that the query below has something to show.
    frm_->ToggleReadOnly();
    ASSERT_TRUE(frm_->ReadOnlyMode());
    openConsole();
    run(QStringLiteral("SELECT * FROM tree_typ"));
    EXPECT_TRUE(result()->Active());
    EXPECT_TRUE(result()->ReadOnly());
    // The second text has the form of a multi-row insert, which is handled apart from ordinary
    // statements and needs the same refusal.
    for (const char* sql : {"UPDATE tree_typ SET Bezeichnung='x'", "INSERT INTO tree_typ (ID, Bezeichnung) VALUES\n(5, 'y'),"}) {
        dialogs_.messages.clear();
        run(QString::fromUtf8(sql));
        // The whole list is compared: one notice per attempt, and no SQL error beside it.
        EXPECT_EQ(dialogs_.messages, QStringList{QStringLiteral("Nur-Lese-Modus: nur Abfragen erlaubt.")}) << sql;
    }
    // Row 1 still has its old name and no row 5 was added, so neither statement reached the table.
    EXPECT_EQ(table(QStringLiteral("SELECT ID, Bezeichnung FROM tree_typ")), QStringList{QStringLiteral("1|Widerstand")});
}

TEST_F(SqlConsoleWindow, DayLogHidesTheLiteralsOfSettingsRows) {
    // The setting has to be in the file before start(), as the program reads it when it comes up.
    writeIni("[Programm]\nLogInFile=1\n");
    ASSERT_NO_FATAL_FAILURE(start());
    openConsole();
    run(QStringLiteral("UPDATE param SET ValText='geheim' WHERE ParNr=41"));
    // The counterpart: a table that holds no settings keeps its literals in the log. No row has to
    // match, since the logged text is what counts.
    run(QStringLiteral("UPDATE tree_typ SET Bezeichnung='offen' WHERE ID=0"));
    // Lets pending events run before the log file is read.
    QCoreApplication::processEvents();
    // The name is built by the log's own function, so the test does not depend on how day files
    // are called.
    QFile f(TMainLog::DayFileName(QDateTime::currentDateTime()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const QString text = QString::fromUtf8(f.readAll());
    // Only the quoted text is replaced; the number 41 stays readable, so the log still tells which
    // setting was changed.
    EXPECT_TRUE(text.contains(QStringLiteral("SQL-Exec: UPDATE param SET ValText='*****' WHERE ParNr=41")));
    // Searched in the whole file, so the value must not slip in through another log line either.
    EXPECT_FALSE(text.contains(QStringLiteral("geheim")));
    EXPECT_TRUE(text.contains(QStringLiteral("SQL-Exec: UPDATE tree_typ SET Bezeichnung='offen' WHERE ID=0")));
}

TEST_F(SqlConsoleWindow, ResultFieldsGetTheirDisplays) {
    ASSERT_NO_FATAL_FAILURE(start());
    // The displays depend on the column names, so this table has one column for each rule.
    exec({"CREATE TABLE cons_f (x_EPreis REAL, _EPreis REAL, Gewicht REAL, tree_typ_ID INTEGER, SMD INTEGER, "
          "Lang VARCHAR(50))",
          "INSERT INTO cons_f VALUES (1.5, 2.5, 3.25, 1, 1, 'abc')"});
    openConsole();
    run(QStringLiteral("SELECT * FROM cons_f"));
    ASSERT_TRUE(result()->Active());
    TDataSet& q = *result();
    EXPECT_EQ(q.FieldByName(QStringLiteral("x_EPreis"))->DisplayFormat(), QStringLiteral("0.00###"));
    // Something has to stand before "_EPreis" for the price format; the bare suffix gets none.
    EXPECT_EQ(q.FieldByName(QStringLiteral("_EPreis"))->DisplayFormat(), QString());
    EXPECT_EQ(q.FieldByName(QStringLiteral("Gewicht"))->DisplayFormat(), QStringLiteral("0.###"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("tree_typ_ID"))->DisplayLabel(), QStringLiteral("Typ"));
    // An integer would normally sit on the right. As a reference to a type it is labelled "Typ"
    // and aligned left.
    EXPECT_EQ(q.FieldByName(QStringLiteral("tree_typ_ID"))->Alignment(), TFieldAlignment::Left);
    EXPECT_EQ(q.FieldByName(QStringLiteral("SMD"))->Alignment(), TFieldAlignment::Center);
    // The column is declared with 50 characters, but the grid shows it 20 wide.
    EXPECT_EQ(q.FieldByName(QStringLiteral("Lang"))->DisplayWidth(), 20);
    // the memo shows the clicked column
    auto* grid = control<TDBGrid>("grdDebug");
    const int col = grid->Model().ColumnOf(q.FieldByName(QStringLiteral("Lang")));
    // The column is looked up by its field, and a negative number means that the grid does not
    // show it.
    ASSERT_GE(col, 0);
    grid->setCurrentIndex(grid->model()->index(0, col));
    // The cell is made current before the signal is sent, as a real click would do.
    emit grid->clicked(grid->currentIndex());
    EXPECT_EQ(control<TDBMemo>("dbmemExtraDB")->DataField(), QStringLiteral("Lang"));
}

TEST_F(SqlConsoleWindow, NamesDroppedFromTheTree) {
    ASSERT_NO_FATAL_FAILURE(start());
    openConsole();
    auto* tv = control<QTreeWidget>("tvDatenbank");
    ASSERT_GT(tv->topLevelItemCount(), 0);
    // Finds a field's node below its table. A node's text starts with the field name followed by a
    // blank and further details, so only the first word is compared. Returns null when table or
    // field is missing.
    auto node = [tv](const QString& table, const QString& field) -> QTreeWidgetItem* {
        for (int i = 0; i < tv->topLevelItemCount(); ++i) {
            QTreeWidgetItem* t = tv->topLevelItem(i);
            if (t->text(0) != table) continue;
            for (int c = 0; c < t->childCount(); ++c)
                if (t->child(c)->text(0).section(QLatin1Char(' '), 0, 0) == field) return t->child(c);
        }
        return nullptr;
    };
    TSqlEditor* ed = editor();
    // Both hooks have to be set before they are called; calling an empty std::function throws.
    ASSERT_TRUE(ed->AcceptsDrag && ed->OnDragDrop);
    EXPECT_TRUE(ed->AcceptsDrag(tv));
    // Only the database tree is accepted as a source; the result grid is turned away.
    EXPECT_FALSE(ed->AcceptsDrag(control<QObject>("grdDebug")));
    struct Case {
        const char* table;
        const char* field;
        const char* text;
    } const cases[] = {
        {"bauteil", "Bezeichnung", "SELECT * Bezeichnung FROM "},
        {"bauteilvariante", "Bauteil_ID", "SELECT * `Bauteil_ID` FROM "},
    };
    for (const Case& c : cases) {
        QTreeWidgetItem* n = node(QLatin1String(c.table), QLatin1String(c.field));
        ASSERT_NE(n, nullptr) << c.field;
        // The drop takes its text from the current node, so the node is selected first.
        tv->setCurrentItem(n);
        ed->setText(QStringLiteral("SELECT * FROM "));
        // Counted from 0, "SELECT * FROM " has the star at 7, a blank at 8 and the F at 9. The
        // name and a blank go in there, in front of FROM.
        ed->OnDragDrop(ed, tv, ed->PointOf(0, 9));  // on the start of FROM
        EXPECT_EQ(ed->text(), QLatin1String(c.text));
    }
    // a double click on a node puts its text at the caret
    tv->setCurrentItem(tv->topLevelItem(0));
    // Emptied first, so that the comparison sees the inserted name and nothing else.
    ed->setText(QString());
    emit tv->itemDoubleClicked(tv->topLevelItem(0), 0);
    EXPECT_EQ(ed->text(), tv->topLevelItem(0)->text(0));
}

TEST_F(SqlConsoleWindow, CompletionOfTablesAndFields) {
    ASSERT_NO_FATAL_FAILURE(start());
    openConsole();
    auto* tv = control<QTreeWidget>("tvDatenbank");
    // The expected proposals are read from the tree, in its order, so the test does not repeat the
    // database layout.
    QStringList fields, tables;
    for (int i = 0; i < tv->topLevelItemCount(); ++i) {
        QTreeWidgetItem* t = tv->topLevelItem(i);
        if (t->text(0).startsWith(QLatin1String("bau"))) tables << t->text(0);
        if (t->text(0) != QLatin1String("bauteil")) continue;
        for (int c = 0; c < t->childCount(); ++c) fields << t->child(c)->text(0).section(QLatin1Char(' '), 0, 0);
    }
    // Guards the comparison below, which would also succeed with two empty lists.
    ASSERT_FALSE(fields.isEmpty());
    TSqlEditor* ed = editor();
    ASSERT_NE(ed->lexer(), nullptr);
    QsciAbstractAPIs* apis = ed->lexer()->apis();
    ASSERT_NE(apis, nullptr);
    auto proposals = [&](const QString& text) {
        ed->setText(text);
        // The caret goes behind the last character, because the completion looks at the text in
        // front of it.
        ed->setCursorPosition(0, int(text.size()));
        QStringList list;
        // The context argument stays empty, so the proposals can come only from the editor's text
        // and caret.
        apis->updateAutoCompletionList({}, list);
        return list;
    };
    // After a table name and a dot the fields of that table are offered; a plain beginning such as
    // "bau" brings the matching tables.
    EXPECT_EQ(proposals(QStringLiteral("SELECT * FROM bauteil.")), fields);
    EXPECT_EQ(proposals(QStringLiteral("bau")), tables);
    // a second editor has no completion
    click("btnDebugSqlNew");
    auto* second = control<TSqlEditor>("memDebugSQL2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), QStringLiteral("SELECT * FROM "));
    EXPECT_EQ(second->autoCompletionSource(), QsciScintilla::AcsNone);
    EXPECT_EQ(control<TPageControl>("pgExDbSQL")->tabText(1), QStringLiteral("SQL 2"));
    // The new tab is in front now. The first editor still holds "bau", which would fail, so a 3 in
    // the result proves which text was run.
    second->setText(QStringLiteral("SELECT 3 AS n"));
    click("btnDebugSQL");
    ASSERT_TRUE(result()->Active());
    EXPECT_EQ(result()->Fields(0)->AsInteger(), 3) << "the active tab's editor runs";
}

TEST_F(SqlConsoleWindow, DoubleClickJumpsByTheFieldName) {
    ASSERT_NO_FATAL_FAILURE(start());
    openConsole();
    // Kept so that it can be put back at the end; the recording host is a local object and must
    // not stay installed.
    TExtrasHost* mainHost = ExtrasHost();
    RecordingExtrasHost fake;
    SetExtrasHost(&fake);
    // One row of aliased constants is enough, since the jump goes by the column name. No table has
    // to be filled.
    run(QStringLiteral("SELECT 5 AS ID, 12 AS Kiste_ID, 3 AS BauteilVariante_ID, 9 AS Bauteil_ID, 4 AS Bestellen_ID, "
                       "0 AS Gehause_ID"));
    ASSERT_TRUE(result()->Active());
    auto* grid = control<TDBGrid>("grdDebug");
    // A plain ID does not tell which kind of record it is, so it leads nowhere. The variant column
    // also takes the part from the same row, hence 9 and 3, while the part column passes 0 for the
    // variant. For orders the second argument is -1.
    struct Case {
        const char* field;
        QStringList jumps;
    } const cases[] = {
        {"ID", {}},
        {"Kiste_ID", {QStringLiteral("Kiste 12")}},
        {"BauteilVariante_ID", {QStringLiteral("Bauteil 9 3 0")}},
        {"Bauteil_ID", {QStringLiteral("Bauteil 9 0 0")}},
        {"Bestellen_ID", {QStringLiteral("Bestellen 4 -1")}},
        {"Gehause_ID", {}},  // 0 is no record
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a jump recorded for one column cannot pass for the next.
        fake.jumps.clear();
        const int col = grid->Model().ColumnOf(result()->FieldByName(QLatin1String(c.field)));
        ASSERT_GE(col, 0) << c.field;
        // The jump depends on the column that was hit, so the cell is made current before the
        // double click is signalled.
        grid->setCurrentIndex(grid->model()->index(0, col));
        emit grid->doubleClicked(grid->currentIndex());
        EXPECT_EQ(fake.jumps, c.jumps) << c.field;
    }
    SetExtrasHost(mainHost);
}

}  // namespace vorak::test
