// The project and device lists in the window the program shows: the projects page opened
// as a user opens it, the trees, new records through the page's buttons, the name check,
// deleting with its rules and moving a record in the tree; the rows read back from the
// database.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "../../projects/data/projekt_fixture.h"
#include "app/forms/mainhandlers.h"
#include "database/handlers.h"
#include "media/forms/bildstrip.h"
#include "mainwindow_fixture.h"
#include "ui/components.h"
#include "projects/data/forms/projektrecords_form.h"
#include "projects/pages/forms/pageprojekt.h"

using namespace vorak;
using test::ProjektFixture;

namespace {

class ProjectsWindow : public test::MainWindowTest {
protected:
    void TearDown() override {
        if (listener_ >= 0) DB().RemoveStatementListener(listener_);
        MainState().QueryCancel = false;
        MainWindowTest::TearDown();
    }
    // The window with the fixture's projects, the projects page shown as a click on its tab.
    void openProjects(bool withFixture = true) {
        start();
        if (withFixture) ProjektFixture::seed([this](const QString& sql) { exec(sql); });
        frm_->show();
        showTab("pgMain", "tabProjekt");
        settle();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    TProjektRecords& records(RecordKind k = RecordKind::Project) { return *frm_->PageProjekt->Records(k); }
    // The tree as "text(child,child)" lines of its top level.
    QStringList tree(const char* name) {
        auto* tv = control<QTreeView>(name);
        std::function<QString(const QModelIndex&)> node = [&](const QModelIndex& i) {
            QString s = i.data().toString();
            QStringList kids;
            for (int r = 0; r < tv->model()->rowCount(i); ++r) kids << node(tv->model()->index(r, 0, i));
            return kids.isEmpty() ? s : s + QLatin1Char('(') + kids.join(QLatin1Char(',')) + QLatin1Char(')');
        };
        QStringList out;
        for (int r = 0; r < tv->model()->rowCount(); ++r) out << node(tv->model()->index(r, 0));
        return out;
    }
    QModelIndex nodeIndex(const char* name, const QString& text) {
        auto* tv = control<QTreeView>(name);
        const QModelIndexList hits =
            tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
        return hits.value(0);
    }
    // A click on a node, as the user does it; the list follows after the queued handling.
    void clickNode(const char* name, const QString& text) {
        auto* tv = control<QTreeView>(name);
        tv->expandAll();
        const QModelIndex i = nodeIndex(name, text);
        ASSERT_TRUE(i.isValid()) << text.toStdString();
        tv->scrollTo(i);
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(i).center());
        settle();
    }
    QStringList rows(const char* ds = "qProjekt") {
        TDataSet* d = dataset(ds);
        QStringList out;
        if (!d || !d->Active()) return out;
        TField* f = d->FieldByName(QStringLiteral("Bezeichnung"));
        for (int r = 0; r < d->RecordCount(); ++r) out << d->RowValue(r, f).toString();
        return out;
    }
    QString current(const char* ds = "qProjekt") {
        TDataSet* d = dataset(ds);
        return d && d->Active() && !d->IsEmpty() ? d->FieldByName(QStringLiteral("Bezeichnung"))->AsString() : QString();
    }
    void locate(const QString& name) { ASSERT_TRUE(dataset("qProjekt")->Locate(QStringLiteral("Bezeichnung"), name)); }
    // Counts the list openings from now on.
    int* countOpenings() {
        listener_ = DB().AddStatementListener([this](const QString& sql, StatementKind) {
            if (sql.startsWith(QLatin1String("SELECT p.*"))) ++openings_;
        });
        return &openings_;
    }
    int count(const QString& sql) { return value(sql).toInt(); }
    QStringList log() {
        QStringList out;
        for (int i = 0; i < frm_->lstDebug->count(); ++i) out << frm_->lstDebug->item(i)->text();
        return out;
    }

    int listener_ = -1;
    int openings_ = 0;
};

}  // namespace

TEST_F(ProjectsWindow, TreesAndListFollowTheClickedNode) {
    openProjects();
    EXPECT_EQ(tree("tvProjekt"), (QStringList{"*", "Netzteil(Netzteil Platine(Netzteil Kühlkörper),Netzteil Trafo)", "Verstärker"}));
    EXPECT_EQ(tree("tvPGeraet"), (QStringList{"*", "Messgerät(Messgerät Sonde)"}));
    EXPECT_EQ(rows(), (QStringList{"Netzteil", "Netzteil Kühlkörper", "Netzteil Platine", "Netzteil Trafo", "Verstärker", "Waise"}));
    EXPECT_EQ(control<TTabSheet>("tabPProjekt")->caption(), QStringLiteral("Projekte"));

    clickNode("tvProjekt", QStringLiteral("Netzteil"));
    EXPECT_EQ(rows(), (QStringList{"Netzteil", "Netzteil Kühlkörper", "Netzteil Platine", "Netzteil Trafo"}));
    EXPECT_EQ(current(), QStringLiteral("Netzteil"));
    EXPECT_EQ(frm_->PageProjekt->GetProjektID(), ProjektFixture::Netzteil);

    clickNode("tvProjekt", QStringLiteral("Netzteil Platine"));
    EXPECT_EQ(rows(), (QStringList{"Netzteil Kühlkörper", "Netzteil Platine"}));
    EXPECT_EQ(current(), QStringLiteral("Netzteil Platine"));

    clickNode("tvProjekt", QStringLiteral("Verstärker"));
    EXPECT_EQ(rows(), QStringList{"Verstärker"});
    EXPECT_EQ(dataset("qProjekt")->FieldByName(QStringLiteral("MengeLager"))->AsInteger(), 11);
    EXPECT_EQ(dataset("qProjekt")->FieldByName(QStringLiteral("MengeLager"))->DisplayText(), QStringLiteral("11"));

    // "*" lists every project again and keeps the one that was current
    clickNode("tvProjekt", QStringLiteral("*"));
    EXPECT_EQ(rows().size(), 6);
    EXPECT_EQ(current(), QStringLiteral("Verstärker"));

    // the quick search counts only while its button is down; a typed "*" puts it down
    type("edSchnellsucheProj", QStringLiteral("*hlk"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(control<QAbstractButton>("spFilterProjekt")->isChecked());
    EXPECT_EQ(rows(), QStringList{"Netzteil Kühlkörper"});
    click("spFilterProjekt");
    EXPECT_EQ(rows().size(), 6);

    showTab("pgProjMain", "tabPGeraet");
    EXPECT_EQ(rows("qPGeraet"), (QStringList{"Messgerät", "Messgerät Sonde"}));
}

TEST_F(ProjectsWindow, ProjectChoicesOfOtherListsFollowTheirEntriesAndANewRecordHasNoPictures) {
    openProjects();
    exec("INSERT INTO historie (ID, Projekt_ID, Bezeichnung) VALUES (811, 105, 'Wartung')");
    // the service history and the single devices as their pages leave them: on an entry of "Verstärker"
    for (const char* list : {"qHist", "qPEinzel"}) {
        auto* d = dynamic_cast<TZQuery*>(dataset(list));
        ASSERT_NE(d, nullptr);
        d->SQL().SetText(QString::fromLatin1(list) == QLatin1String("qHist") ? QStringLiteral("SELECT * FROM historie")
                                                                            : QStringLiteral("SELECT * FROM projekteinzel"));
        d->Open();
    }
    auto* hist = control<QComboBox>("cboProjekt");
    auto* einzel = control<QComboBox>("cboPEProjekt");
    // opening the list refills the choices; the history's choice shows its entry's project
    clickNode("tvProjekt", QStringLiteral("Netzteil"));
    EXPECT_EQ(hist->currentData().toLongLong(), ProjektFixture::Verstaerker);
    EXPECT_EQ(hist->currentText(), QStringLiteral("Verstärker"));

    // a saved record refills them again; the single devices' choice shows its project with its hint
    hist->setCurrentIndex(0);
    einzel->setCurrentIndex(0);
    locate(QStringLiteral("Netzteil Trafo"));
    type("dbedProjBez", QStringLiteral("Netzteil Trafo 2"));
    click("spPSave");
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projekt WHERE Bezeichnung='Netzteil Trafo 2'")), 1);
    EXPECT_EQ(hist->currentData().toLongLong(), ProjektFixture::Verstaerker);
    EXPECT_EQ(einzel->currentData().toLongLong(), ProjektFixture::Verstaerker);
    EXPECT_EQ(einzel->toolTip(), QStringLiteral("Verstärker"));
    EXPECT_TRUE(ShowHint(einzel));
    // no entry: the empty choice, no hint
    dataset("qPEinzel")->Close();
    locate(QStringLiteral("Netzteil Trafo 2"));
    type("dbedProjBez", QStringLiteral("Netzteil Trafo"));
    click("spPSave");
    EXPECT_LE(einzel->currentIndex(), 0);
    EXPECT_FALSE(ShowHint(einzel));

    // the pictures of the record shown before are gone from the strip of a new one
    TBildList* strip = nullptr;
    for (const auto& s : frm_->PictureStrips)
        if (s->Name == QLatin1String("BildProjekt")) strip = s.get();
    ASSERT_NE(strip, nullptr);
    strip->SetFotoID(true, 77, 0, 0, 78, 0, 0);
    click("spPNew");
    EXPECT_EQ(strip->FotoID, 0);
    EXPECT_EQ(strip->FotoID2, 0);
    EXPECT_FALSE(strip->ReadOnly);
    click("spPAbort");
}

TEST_F(ProjectsWindow, ABurstOfSelectionsOpensTheListOnceForTheLast) {
    openProjects();
    auto* tv = control<QTreeView>("tvProjekt");
    tv->expandAll();
    const int* openings = countOpenings();
    for (const char* n : {"Netzteil", "Verstärker", "Netzteil Platine"}) tv->setCurrentIndex(nodeIndex("tvProjekt", QString::fromUtf8(n)));
    settle();
    EXPECT_EQ(*openings, 1);
    EXPECT_EQ(rows(), (QStringList{"Netzteil Kühlkörper", "Netzteil Platine"}));

    // skip-once: the next handling only clears the flag
    records().State().TreeSkipOnce = true;
    tv->setCurrentIndex(nodeIndex("tvProjekt", QStringLiteral("Verstärker")));
    settle();
    EXPECT_EQ(*openings, 1);
    EXPECT_FALSE(records().State().TreeSkipOnce);
    // tag 2: the name check sets the selection back; nothing is handled
    records().SetTreeTag(2);
    tv->setCurrentIndex(nodeIndex("tvProjekt", QStringLiteral("Netzteil")));
    settle();
    EXPECT_EQ(*openings, 1);
    records().SetTreeTag(0);
    tv->setCurrentIndex(nodeIndex("tvProjekt", QStringLiteral("Netzteil Trafo")));
    settle();
    EXPECT_EQ(*openings, 2);
    EXPECT_EQ(rows(), QStringList{"Netzteil Trafo"});
}

TEST_F(ProjectsWindow, NewProjectsThroughThePageButtons) {
    openProjects(false);
    EXPECT_EQ(tree("tvProjekt"), QStringList{"*"});
    click("spPNew");
    type("dbedProjBez", QStringLiteral("Netzteil"));
    click("spPSave");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projekt WHERE Bezeichnung='Netzteil' AND Typ=0 AND ID_ID IS NULL")), 1);
    EXPECT_EQ(tree("tvProjekt"), (QStringList{"*", "Netzteil"}));
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('|').toStdString();

    // with a project selected the new one becomes its child
    clickNode("tvProjekt", QStringLiteral("Netzteil"));
    click("spPNew");
    type("dbedProjBez", QStringLiteral("Netzteil Platine"));
    click("spPSave");
    const qint64 parent = value(QStringLiteral("SELECT ID FROM projekt WHERE Bezeichnung='Netzteil'")).toLongLong();
    EXPECT_EQ(value(QStringLiteral("SELECT ID_ID FROM projekt WHERE Bezeichnung='Netzteil Platine'")).toLongLong(), parent);
    EXPECT_EQ(tree("tvProjekt"), (QStringList{"*", "Netzteil(Netzteil Platine)"}));

    // an empty name is refused with its message and nothing is written
    click("spPNew");
    click("spPSave");
    EXPECT_EQ(dialogs_.messages, QStringList{"Bitte Projekt Bezeichnung eingeben!"});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projekt")), 2);
    click("spPAbort");

    // a device of the same name is no duplicate
    showTab("pgProjMain", "tabPGeraet");
    click("spPGNew");
    type("dbedPGeraetBez", QStringLiteral("Netzteil"));
    click("spPGSave");
    EXPECT_TRUE(dialogs_.questions.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projekt WHERE Bezeichnung='Netzteil' AND Typ=1")), 1);
    EXPECT_EQ(tree("tvPGeraet"), (QStringList{"*", "Netzteil"}));
}

TEST_F(ProjectsWindow, NewProjectOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    openProjects(false);
    click("spPNew");
    type("dbedProjBez", QStringLiteral("Netzteil"));
    click("spPSave");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projekt WHERE Bezeichnung='Netzteil' AND Typ=0")), 1);
    EXPECT_EQ(tree("tvProjekt"), (QStringList{"*", "Netzteil"}));
    clickNode("tvProjekt", QStringLiteral("Netzteil"));
    EXPECT_EQ(rows(), QStringList{"Netzteil"});
    EXPECT_GT(frm_->PageProjekt->GetProjektID(), 0);
}

TEST_F(ProjectsWindow, DuplicateNameQuestion) {
    writeIni("[Programm]\nQueryCancel=1\n");
    openProjects();
    const QString question = QStringLiteral("Projekt existiert bereits. Wollen Sie zu dem Datensatz springen?");
    // No: the duplicate is stored
    locate(QStringLiteral("Verstärker"));
    dialogs_.yesAnswers = {false};
    type("dbedProjBez", QStringLiteral("Netzteil"));
    click("spPSave");
    EXPECT_EQ(dialogs_.questions, QStringList{question});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projekt WHERE Bezeichnung='Netzteil' AND ID_ID_Version IS NULL")), 2);

    // Yes on a filtered list: no cancel question, the filter off, on the existing record
    exec(QStringLiteral("UPDATE projekt SET Bezeichnung='Verstärker' WHERE ID=105"));
    clickNode("tvProjekt", QStringLiteral("*"));
    TDataSet* q = dataset("qProjekt");
    q->OnFilterRecord = [](TDataSet& ds) { return ds.FieldByName(QStringLiteral("Bezeichnung"))->AsString() != QLatin1String("Netzteil"); };
    q->SetFiltered(true);
    locate(QStringLiteral("Waise"));
    dialogs_.questions.clear();
    dialogs_.yesAnswers = {true};
    type("dbedProjBez", QStringLiteral("Netzteil"));
    click("spPSave");
    EXPECT_EQ(dialogs_.questions, QStringList{question});
    EXPECT_FALSE(q->Filtered());
    EXPECT_EQ(current(), QStringLiteral("Netzteil"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projekt WHERE Bezeichnung='Waise'")), 1);
    // a later cancel asks again
    dialogs_.questions.clear();
    type("dbedProjBez", QStringLiteral("Netzteil neu"));
    click("spPAbort");
    EXPECT_EQ(dialogs_.questions.size(), 1);
    EXPECT_NE(dialogs_.questions.value(0), question);
}

TEST_F(ProjectsWindow, DeleteRules) {
    openProjects();
    for (const char* r : {
             "INSERT INTO projektpos (ID, Projekt_ID, Verwandt) VALUES (701, 104, 0)",
             "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung) VALUES (711, 104, 'Angebot')",
             "INSERT INTO kostenpos (ID, Projekt_ID, Kosten_ID, Bezeichnung) VALUES (721, 104, 711, 'Zeile')",
             "INSERT INTO projektversion (ID, Projekt_ID, Bezeichnung) VALUES (731, 104, 'V1')",
             "INSERT INTO projekt (ID, ID_ID_Version, ProjektVersion_ID, Typ, Bezeichnung) VALUES (741, 104, 731, 0, 'Trafo alt')",
             "INSERT INTO bestellen (ID, Projekt_ID, Bezeichnung) VALUES (751, 104, 'Kern')",
             "INSERT INTO historie (ID, Projekt_ID, Bezeichnung) VALUES (761, 104, 'Prüfung')",
             "UPDATE bauteilkiste SET Projekt_ID=104 WHERE ID=601",
             "CREATE TRIGGER kosten_bleiben BEFORE DELETE ON kosten WHEN old.Bezeichnung='Angebot' "
             "BEGIN SELECT RAISE(ABORT, 'kosten bleiben'); END",
         })
        exec(QString::fromUtf8(r));
    const int all = count(QStringLiteral("SELECT COUNT(*) FROM projekt"));

    // single devices refuse the delete
    locate(QStringLiteral("Verstärker"));
    click("spPDelete");
    EXPECT_EQ(dialogs_.captions.value(0), QStringLiteral("Projekte"));
    EXPECT_EQ(dialogs_.messages.value(0),
              QStringLiteral("Diesem Projekt sind Einzelgeräte zugeordnet und kann daher nicht gelöscht werden."));
    // a project with sub-projects is never offered for deletion, selected node or not
    dialogs_.messages.clear();
    locate(QStringLiteral("Netzteil Platine"));
    ASSERT_FALSE(control<QAbstractButton>("spPDelete")->isEnabled());
    click("spPDelete");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projekt")), all);
    EXPECT_TRUE(dialogs_.questions.isEmpty());
    // a sub-record the tree does not show (a device below the project) still refuses it
    exec(QStringLiteral("INSERT INTO projekt (ID, ID_ID, Typ, Bezeichnung) VALUES (771, 103, 1, 'Messkopf')"));
    locate(QStringLiteral("Netzteil Kühlkörper"));
    ASSERT_TRUE(control<QAbstractButton>("spPDelete")->isEnabled());
    click("spPDelete");
    EXPECT_EQ(dialogs_.messages,
              QStringList{"Diesem Datensatz sind Unterprojekte zugeordnet; er kann daher nicht gelöscht werden."});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projekt")), all + 1);
    EXPECT_TRUE(dialogs_.questions.isEmpty());
    exec(QStringLiteral("DELETE FROM projekt WHERE ID=771"));

    // a failing statement keeps everything and is reported; the row stays current
    dialogs_.messages.clear();
    locate(QStringLiteral("Netzteil Trafo"));
    click("spPDelete");
    EXPECT_TRUE(log().join('|').contains(QStringLiteral("kosten bleiben"))) << log().join('|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projekt")), all);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projektpos")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bestellen WHERE Projekt_ID=104")), 1);
    EXPECT_EQ(current(), QStringLiteral("Netzteil Trafo"));

    // the delete itself: dependants gone or unlinked, the next row current
    exec(QStringLiteral("DROP TRIGGER kosten_bleiben"));
    dialogs_.messages.clear();
    dialogs_.questions.clear();
    click("spPDelete");
    EXPECT_EQ(dialogs_.questions, QStringList{"Wollen Sie wirklich den Datensatz löschen?"});
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projekt WHERE Bezeichnung='Netzteil Trafo'")), 0);
    for (const char* t : {"projektpos", "kosten", "kostenpos"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projektversion WHERE Projekt_ID=104")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projekt WHERE ID=741")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bestellen WHERE ID=751 AND Projekt_ID IS NULL")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM historie WHERE ID=761 AND Projekt_ID IS NULL")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bauteilkiste WHERE Projekt_ID IS NOT NULL")), 0);
    EXPECT_EQ(current(), QStringLiteral("Verstärker")) << rows().join('|').toStdString();
    EXPECT_EQ(tree("tvProjekt"), (QStringList{"*", "Netzteil(Netzteil Platine(Netzteil Kühlkörper))", "Verstärker"}));

    // the last row: the previous one becomes current
    locate(QStringLiteral("Waise"));
    click("spPDelete");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projekt WHERE Bezeichnung='Waise'")), 0);
    EXPECT_EQ(current(), QStringLiteral("Verstärker"));

    // read-only mode: the button is off and a delete is ignored
    frm_->ToggleReadOnly();
    locate(QStringLiteral("Netzteil Kühlkörper"));
    EXPECT_FALSE(control<QAbstractButton>("spPDelete")->isEnabled());
    frm_->ToggleReadOnly();
}

// While the delete question is open the program holds no write transaction: another program
// on the same SQLite file writes meanwhile without "database is locked", and "Ja" then
// deletes as before.
TEST_F(ProjectsWindow, DeleteQuestionLeavesTheFileFreeForOtherWriters) {
    openProjects();
    const QString file = DB().Database();
    QString written = QStringLiteral("not asked");
    dialogs_.whileAsking = [&](const QString&) {
        const QString name = QStringLiteral("second_program");
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(file);
            other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));  // a lock is an error at once
            if (!other.open()) {
                written = other.lastError().text();
            } else {
                QSqlQuery q(other);
                written = q.exec(QStringLiteral("INSERT INTO param (ParNr, ParName, ValText) VALUES (990, 'Probe', 'x')"))
                              ? QStringLiteral("written")
                              : q.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(name);
    };
    locate(QStringLiteral("Waise"));
    click("spPDelete");
    EXPECT_EQ(dialogs_.questions, QStringList{"Wollen Sie wirklich den Datensatz löschen?"});
    EXPECT_EQ(written, QStringLiteral("written"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM param WHERE ParNr=990")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projekt WHERE Bezeichnung='Waise'")), 0);
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('|').toStdString();
}

// The same on PostgreSQL: no session of the program sits idle in a transaction while the
// question waits.
TEST_F(ProjectsWindow, DeleteQuestionKeepsNoServerTransactionOpen) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    start();
    // the server keeps its keys: the parts' type first, a project of its own to delete
    exec(QStringLiteral("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Typ')"));
    ProjektFixture::seed([this](const QString& sql) {
        if (!sql.contains(QLatin1String("'Waise'"))) exec(sql);
    });
    exec(QStringLiteral("INSERT INTO projekt (ID, Typ, Bezeichnung, Status) VALUES (140, 0, 'Einzelstück', 0)"));
    frm_->show();
    showTab("pgMain", "tabProjekt");
    settle();
    int waiting = -1;
    dialogs_.whileAsking = [&](const QString&) {
        const QString name = QStringLiteral("activity_probe");
        {
            QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            probe.setHostName(server.host);
            probe.setPort(server.port);
            probe.setUserName(server.user);
            probe.setPassword(server.password);
            probe.setDatabaseName(DB().Database());
            if (probe.open()) {
                QSqlQuery q(probe);
                if (q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                          "AND state LIKE 'idle in transaction%'")) &&
                    q.next())
                    waiting = q.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(name);
    };
    CallHandler(frm_, QStringLiteral("qProjektDoOpen"), nullptr);
    settle();
    locate(QStringLiteral("Einzelstück"));
    click("spPDelete");
    EXPECT_EQ(dialogs_.questions, QStringList{"Wollen Sie wirklich den Datensatz löschen?"});
    EXPECT_EQ(waiting, 0) << "sessions idle in a transaction while the question was open";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projekt WHERE ID=140")), 0);
}

TEST_F(ProjectsWindow, DraggingANodeReparentsIt) {
    openProjects();
    auto* tv = control<QTreeView>("tvProjekt");
    tv->expandAll();
    // Ctrl starts a drag, and only outside read-only mode
    const QPoint at = tv->visualRect(nodeIndex("tvProjekt", QStringLiteral("Netzteil Kühlkörper"))).center();
    auto move = [&](Qt::KeyboardModifiers mods) {
        // the left button is down, as while dragging
        QMouseEvent e(QEvent::MouseMove, QPointF(at), tv->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(tv->viewport(), &e);
        return tv->dragEnabled();
    };
    EXPECT_TRUE(move(Qt::ControlModifier));
    EXPECT_FALSE(move(Qt::NoModifier));
    frm_->ToggleReadOnly();
    EXPECT_FALSE(move(Qt::ControlModifier));

    // read-only: a drop changes nothing
    clickNode("tvProjekt", QStringLiteral("Netzteil Kühlkörper"));
    records().DragDrop(false, ProjektFixture::Verstaerker);
    EXPECT_EQ(value(QStringLiteral("SELECT ID_ID FROM projekt WHERE ID=103")).toLongLong(), ProjektFixture::Platine);
    frm_->ToggleReadOnly();

    // the drag-over rules
    EXPECT_TRUE(records().DragOver(false, ProjektFixture::Verstaerker));
    EXPECT_FALSE(records().DragOver(false, ProjektFixture::Kuehlkoerper));
    clickNode("tvProjekt", QStringLiteral("Netzteil"));
    EXPECT_FALSE(records().DragOver(false, ProjektFixture::Kuehlkoerper));  // its own descendant
    EXPECT_TRUE(records().DragOver(false, 0));

    // a drop while the quick search hides the dragged record moves that record, no other
    clickNode("tvProjekt", QStringLiteral("*"));
    type("edSchnellsucheProj", QStringLiteral("Verst"));
    click("spFilterProjekt");
    EXPECT_EQ(rows(), QStringList{"Verstärker"});
    clickNode("tvProjekt", QStringLiteral("Netzteil Kühlkörper"));
    records().DragDrop(false, ProjektFixture::Verstaerker);
    EXPECT_EQ(value(QStringLiteral("SELECT ID_ID FROM projekt WHERE ID=103")).toLongLong(), ProjektFixture::Verstaerker);
    EXPECT_TRUE(value(QStringLiteral("SELECT ID_ID FROM projekt WHERE ID=105")).isNull());
    EXPECT_EQ(tree("tvProjekt"),
              (QStringList{"*", "Netzteil(Netzteil Platine,Netzteil Trafo)", "Verstärker(Netzteil Kühlkörper)"}));
    click("spFilterProjekt");

    // onto "*": a top-level record
    clickNode("tvProjekt", QStringLiteral("Netzteil Kühlkörper"));
    records().DragDrop(false, 0);
    EXPECT_TRUE(value(QStringLiteral("SELECT ID_ID FROM projekt WHERE ID=103")).isNull());
    // a grid row showing a version row moves its base record, never the version row
    clickNode("tvProjekt", QStringLiteral("Netzteil"));
    SetTag(control<QAction>("mnPVersZeig"), int(ProjektFixture::RevA));
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("qProjektDoOpen"), nullptr));
    ASSERT_EQ(dataset("qProjekt")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), ProjektFixture::NetzteilRevA);
    records().DragDrop(true, ProjektFixture::Verstaerker);
    EXPECT_EQ(value(QStringLiteral("SELECT ID_ID FROM projekt WHERE ID=101")).toLongLong(), ProjektFixture::Verstaerker);
    EXPECT_TRUE(value(QStringLiteral("SELECT ID_ID FROM projekt WHERE ID=108")).isNull());
    SetTag(control<QAction>("mnPVersZeig"), 0);
}

// Ctrl+R on the project list builds the tree again from the table, also when a rebuild lock
// was left set, and keeps the node that was selected.
TEST_F(ProjectsWindow, RefreshKeyBuildsTheTreeAgainOnTheSelectedNode) {
    openProjects();
    clickNode("tvProjekt", QStringLiteral("Verstärker"));
    exec("INSERT INTO projekt (ID, Typ, Bezeichnung, Status) VALUES (120, 0, 'Zähler', 0)");
    records().State().TreeBusy = true;
    auto* grid = control<QWidget>("grdProjekt");
    ASSERT_NE(grid, nullptr);
    TMainHandlers::Of(frm_)->ActiveControlOverride = grid;
    grid->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier, QString(QChar(char16_t(18))));
    QApplication::sendEvent(grid, &down);
    settle();
    EXPECT_FALSE(records().State().TreeBusy);
    EXPECT_EQ(tree("tvProjekt"),
              (QStringList{"*", "Netzteil(Netzteil Platine(Netzteil Kühlkörper),Netzteil Trafo)", "Verstärker", "Zähler"}));
    EXPECT_EQ(records().SelectedNodeId(), std::optional<qint64>(ProjektFixture::Verstaerker));
    EXPECT_EQ(rows(), QStringList{"Verstärker"});
}
