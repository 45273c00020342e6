// The start of the program around its database as a user meets it: the login prompt of a
// server database without a stored password, the SQL monitor of the day log, the upgrade
// window painting while the upgrade runs, Qt's standard texts in German, and closing the
// window with an edit that cannot be stored.
#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/forms/fSplash.h"
#include "database/upgrade_fixture.h"
#include "foundation/startvalues.h"
#include "mainwindow_fixture.h"
#include "ui/forms/dialogs_qt.h"
#include "ui/forms/fPBar.h"

using namespace vorak;

namespace {

class StartupSession : public test::MainWindowTest {
protected:
    // Every file below the program's folder (configuration, table file, day logs) that
    // holds text.
    QStringList filesHolding(const QString& text) const {
        QStringList out;
        QDirIterator it(dir_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (test::readFileBytes(f).contains(text.toUtf8())) out << f;
        }
        return out;
    }
    QStringList dayLogLines() const {
        QStringList out;
        QDirIterator it(dir_.path(), {QStringLiteral("* Log.txt")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) out << QString::fromUtf8(test::readFileBytes(it.next())).split(QLatin1Char('\n'));
        return out;
    }
    // The configuration useServer wrote, without the password and with the SQL monitor.
    void withoutPassword() {
        QString ini = QString::fromUtf8(test::readFileBytes(dir_.file(QStringLiteral("vorak.ini"))));
        static const QRegularExpression pw(QStringLiteral("\\nPassword=[^\\n]*"));
        ini.remove(pw);
        writeIni(ini.toUtf8() + "[Programm]\nLogInFile=2\n");
    }
    int linesWith(const QString& part) const {
        int n = 0;
        for (const QString& l : logLines()) n += l.contains(part) ? 1 : 0;
        return n;
    }
};

// A server database whose password is not in the configuration: the program asks for it; a
// wrong one is refused with the server's answer and asked again; the right one opens the
// lists. Cancel stops the attempt with one line and no retry until the configuration dialog
// has been closed. The password typed is in no file and in no line of the log.
TEST_F(StartupSession, ServerLoginWithoutAStoredPassword) {
    for (const char* kind : {"postgresql", "mariadb"}) {
        SCOPED_TRACE(kind);
        VORAK_REQUIRE_SERVER(server, kind);
        ASSERT_NO_FATAL_FAILURE(useServer(server));
        withoutPassword();
        dialogs_.loginRefusals.clear();
        dialogs_.logins = {LoginAnswer{server.user, QStringLiteral("falsch-") + server.password},
                           LoginAnswer{server.user, server.password}};
        ASSERT_NO_FATAL_FAILURE(create());
        ASSERT_TRUE(connect()) << logLines().join('\n').toStdString();
        ASSERT_EQ(dialogs_.loginRefusals.size(), 2);
        EXPECT_EQ(dialogs_.loginUsers.last(), server.user);
        EXPECT_TRUE(dialogs_.loginRefusals.at(0).isEmpty());
        EXPECT_FALSE(dialogs_.loginRefusals.at(1).isEmpty());  // the server's refusal
        EXPECT_TRUE(dataset("qAdr")->Active());
        EXPECT_GT(linesWith(QStringLiteral("SqlMon: ")), 0);
        // reconnects of the session ask nothing
        DB().Disconnect();
        DB().Connect();
        EXPECT_EQ(dialogs_.loginRefusals.size(), 2);
        const QStringList shown = logLines();
        stop();
        for (const QString& l : shown + dayLogLines()) EXPECT_FALSE(l.contains(server.password)) << l.toStdString();
        EXPECT_EQ(filesHolding(server.password), QStringList());
        static const QRegularExpression storedPassword(QStringLiteral("\\nPassword=[ \\t]*[^\\s]"));
        EXPECT_FALSE(QString::fromUtf8(test::readFileBytes(dir_.file(QStringLiteral("vorak.ini")))).contains(storedPassword));

        // Cancel: one line, the window stays, no further attempt
        dialogs_.loginRefusals.clear();
        ASSERT_NO_FATAL_FAILURE(create());
        for (int i = 0; i < 3; ++i) wiring_->Machine().Tick();
        EXPECT_FALSE(DB().Connected());
        EXPECT_EQ(dialogs_.loginRefusals.size(), 1);
        EXPECT_EQ(linesWith(QStringLiteral("Login cancelled")), 1) << logLines().join('\n').toStdString();
        EXPECT_FALSE(wiring_->Machine().Stopped);
        EXPECT_NE(frm_->tmrBackground->interval(), 15000);
        EXPECT_TRUE(frm_->pgMain->isEnabled());
        // closing the configuration dialog is the request to connect again
        dialogs_.logins = {LoginAnswer{server.user, server.password}};
        QTimer::singleShot(0, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        control<QAbstractButton>("btnKonfig")->click();
        EXPECT_EQ(frm_->tmrBackground->interval(), 20);
        EXPECT_TRUE(connect());
        EXPECT_EQ(dialogs_.loginRefusals.size(), 2);
        stop();
        EXPECT_EQ(filesHolding(server.password), QStringList());
        scratch_.reset();
    }
}

// "Log mit SQL Monitor": a stock booking puts its statements into the day log in the order
// they ran, each once; the amount booked is a bound value and appears in none of them.
TEST_F(StartupSession, SqlMonitorLogsTheStatementsOfABooking) {
    writeIni("[Programm]\nLogInFile=2\n");
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(wiring_->SqlMonitorOn());
    // the start's own reads are among them
    EXPECT_EQ(linesWith(QStringLiteral("SqlMon: SELECT ValText FROM param WHERE ParNr=5")), 1);
    exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
          "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
          "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (10, 1, 'TO-92', 0, 0)",
          "INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'Box 4')",
          "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV) "
          "VALUES (100, 1, 10, 1, 40, 0)"});
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    frm_->show();
    showTab("pgBauteil", "tabBGehause");
    QCoreApplication::processEvents();
    const int before = int(dayLogLines().size());
    type("edLagerMani", QStringLiteral("17,25"));
    click("btnLagerManiM");
    QCoreApplication::processEvents();
    ASSERT_EQ(number(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE ID=100")), 22.75);
    QStringList monitor;
    const QStringList day = dayLogLines();
    for (int i = before; i < day.size(); ++i)
        if (day.at(i).contains(QLatin1String("SqlMon: "))) monitor << day.at(i).mid(day.at(i).indexOf(QLatin1String("SqlMon: ")));
    auto at = [&monitor](const char* part) {
        for (int i = 0; i < monitor.size(); ++i)
            if (monitor.at(i).contains(QLatin1String(part), Qt::CaseInsensitive)) return i;
        return -1;
    };
    const int update = at("UPDATE bauteilkiste"), journal = at("INSERT INTO bauteilbewegung");
    EXPECT_GE(update, 0) << monitor.join('\n').toStdString();
    EXPECT_GT(journal, update) << monitor.join('\n').toStdString();
    for (const QString& l : monitor) {
        EXPECT_FALSE(l.contains(QLatin1String("17.25")) || l.contains(QLatin1String("17,25"))) << l.toStdString();
        EXPECT_FALSE(l.mid(8).startsWith(QLatin1Char(' '))) << l.toStdString();
    }
    // the literals of a secret settings row are masked, those of an ordinary one are not
    exec({"UPDATE param SET ValText='geheim-41' WHERE ParNr=41", "UPDATE param SET ValText='offen-99' WHERE ParNr=99"});
    QCoreApplication::processEvents();
    const QStringList after = dayLogLines();
    EXPECT_TRUE(after.filter(QStringLiteral("SqlMon: UPDATE param SET ValText='*****' WHERE ParNr=41")).size() == 1)
        << after.filter(QStringLiteral("SqlMon: UPDATE param")).join('\n').toStdString();
    EXPECT_TRUE(after.filter(QStringLiteral("geheim-41")).isEmpty());
    EXPECT_EQ(after.filter(QStringLiteral("SqlMon: UPDATE param SET ValText='offen-99' WHERE ParNr=99")).size(), 1);
    // "kein Log" saved in the configuration dialog: detached at once
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        auto* cbo = dlg ? dlg->findChild<QComboBox*>(QStringLiteral("cboLogDatei")) : nullptr;
        if (!cbo) return;
        cbo->setCurrentIndex(0);
        dlg->findChild<QAbstractButton*>(QStringLiteral("btnSave"))->click();
        dlg->close();
    });
    control<QAbstractButton>("btnKonfig")->click();
    EXPECT_FALSE(wiring_->SqlMonitorOn());
    EXPECT_TRUE(test::readFileBytes(dir_.file(QStringLiteral("vorak.ini"))).contains("LogInFile=0"));
    const int lines = linesWith(QStringLiteral("SqlMon: "));
    exec("UPDATE kiste SET Bezeichnung='Box 5' WHERE ID=1");
    QCoreApplication::processEvents();
    EXPECT_EQ(linesWith(QStringLiteral("SqlMon: ")), lines);
}

// An old file is upgraded while the window paints: the progress window's label shows each
// step as it runs, and no timer fires meanwhile (no click or key is taken either).
TEST_F(StartupSession, UpgradeWindowPaintsEachStep) {
    writeIni({});  // the database beside the program
    {
        TZConnection c(QStringLiteral("old_fixture"));
        c.SetProtocol(QStringLiteral("sqlite-3"));
        c.SetDatabase(dir_.file(QStringLiteral("Vorak.sq3")));
        c.Connect();
        BuildUpgradeFixture(c, 0, QStringLiteral("V4.0.21408"));
        c.Disconnect();
    }
    ASSERT_NO_FATAL_FAILURE(create());
    frm_->show();
    struct PaintWatch : QObject {
        QStringList labels;
        bool timerRan = false;
        bool timerBeforePaint = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            auto* label = qobject_cast<QLabel*>(o);
            if (e->type() == QEvent::Paint && label && label->objectName() == QLatin1String("lbMsg") &&
                qobject_cast<TfrmPBar*>(label->window())) {
                const QString t = label->text();
                if (labels.isEmpty() || labels.last() != t) labels << t;
                timerBeforePaint = timerBeforePaint || timerRan;
            }
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    QTimer timer;  // a real timer, due long before the upgrade ends
    timer.setSingleShot(true);
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&watch] { watch.timerRan = true; });
    timer.start();
    const bool connected = connect();
    const bool timerDuring = watch.timerRan;
    qApp->removeEventFilter(&watch);
    ASSERT_TRUE(connected) << logLines().join('\n').toStdString();
    EXPECT_EQ(watch.labels, (QStringList{QStringLiteral("\nVorak - Datenbankupdate 69\nMache Update der Datenbank, bitte warten."),
                                         QStringLiteral("\nVorak - Datenbankupdate 70\nMache Update der Datenbank, bitte warten.")}));
    EXPECT_FALSE(watch.timerBeforePaint);
    EXPECT_FALSE(timerDuring);
    QCoreApplication::processEvents();
    EXPECT_TRUE(watch.timerRan);
}

// Qt's own texts are German: a question shown through the program's dialog class (not the
// seam) offers "Ja" and "Nein"; the login window's buttons read "OK" and "Abbrechen".
TEST_F(StartupSession, StandardButtonsAreGerman) {
    ASSERT_NO_FATAL_FAILURE(create());
    QtDialogs real;
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (QAbstractButton* b : box->buttons()) texts << b->text().remove(QLatin1Char('&'));
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(real.yesNo(QStringLiteral("Vorak"), QStringLiteral("Weiter?")));
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));
    QStringList login;
    QTimer::singleShot(0, [&login] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) login << b->text().remove(QLatin1Char('&'));
        auto* pw = w->findChild<QLineEdit*>(QStringLiteral("edPassword"));
        if (pw) login << (pw->echoMode() == QLineEdit::Password ? QStringLiteral("masked") : QStringLiteral("shown"));
        w->close();
    });
    EXPECT_FALSE(real.login(QStringLiteral("Passwort eingeben"), QStringLiteral("Bitte"), QStringLiteral("lager"), QString())
                     .has_value());
    login.sort();
    EXPECT_EQ(login, (QStringList{QStringLiteral("Abbrechen"), QStringLiteral("OK"), QStringLiteral("masked")}));
}

// Closing the window with a new part its check refuses: the question comes; "Nein" keeps the
// window with the record in edit, "Ja" drops it and closes.
TEST_F(StartupSession, ClosingWithAnEditThatCannotBeStoredAsks) {
    ASSERT_NO_FATAL_FAILURE(start());
    frm_->show();
    click("spBNew");
    ASSERT_EQ(wiring_->Bauteil()->State(), TDataSetState::Insert);
    struct Case {
        bool answer;
        bool open;  // the window afterwards
    } const cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        dialogs_.questions.clear();
        dialogs_.yesAnswers = {c.answer};
        frm_->close();
        QCoreApplication::processEvents();
        ASSERT_EQ(dialogs_.questions.size(), 1);
        EXPECT_TRUE(dialogs_.questions.at(0).contains(QStringLiteral("Trotzdem schließen?"))) << dialogs_.questions.at(0).toStdString();
        EXPECT_EQ(frm_->isVisible(), c.open);
        EXPECT_EQ(wiring_->Bauteil()->State() == TDataSetState::Insert, c.open);
    }
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM bauteil")), 0);
}

// After a read-only start the request of the start is done: a double click beside the mode
// panel shows the log, one on the panel switches back to read-write.
TEST_F(StartupSession, ReadOnlyStartIsClearedAfterItsSwitch) {
    writeIni("[Programm]\nStartRO=1\n");
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(frm_->ReadOnlyMode());
    EXPECT_FALSE(frm_->Config.startReadOnly);
    showTab("pgMain", "tabBauteil");
    frm_->PointerPos = [this] { return frm_->stBar->mapToGlobal(QPoint(frm_->stBar->PanelWidth(0) + 20, 5)); };
    frm_->stBarDblClick(frm_->stBar);
    EXPECT_TRUE(frm_->ReadOnlyMode());
    EXPECT_EQ(frm_->pgMain->ActivePage()->objectName(), QStringLiteral("tabExtras"));
    frm_->PointerPos = [this] { return frm_->stBar->mapToGlobal(QPoint(5, 5)); };
    frm_->stBarDblClick(frm_->stBar);
    EXPECT_FALSE(frm_->ReadOnlyMode());
}

// The debug level as configured: the client library line of the before-connect handler from
// level 1 on; at level 2 the trace ("F:" lines) of showing, activating and closing the window
// and of the application's activation; the splash bar passes the creation's milestones 60, 65
// and 70.
TEST_F(StartupSession, DebugLevelReachesTheConnectAndTheWindowTrace) {
    struct Case {
        int mode;
        bool libraryLine, traceLines;
    } const cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        writeIni(QStringLiteral("[Debug]\nMode=%1\n").arg(c.mode).toUtf8());
        auto* splash = new TfrmSplash;
        QList<int> bar;
        QObject::connect(splash->pBar, &QProgressBar::valueChanged, [&bar](int v) { bar << v; });
        frmSplash.set(splash);
        ASSERT_NO_FATAL_FAILURE(start());
        frm_->show();
        QCoreApplication::processEvents();
        frm_->FormActivate();
        frm_->ApplicationActivate();
        QCoreApplication::processEvents();
        EXPECT_EQ(bar.mid(0, 3), (QList<int>{60, 65, 70})) << c.mode;
        EXPECT_EQ(linesWith(QStringLiteral("DB.LibraryLocation: ")) > 0, c.libraryLine);
        const QStringList lines = logLines();
        auto traced = [&lines](const char* name) {
            for (const QString& l : lines)
                if (l.startsWith(QLatin1String("F:")) && l.trimmed().endsWith(QLatin1String(name))) return true;
            return false;
        };
        EXPECT_EQ(traced("FormShow"), c.traceLines);
        EXPECT_EQ(traced("FormActivate"), c.traceLines);
        EXPECT_EQ(traced("ApplicationActivate"), c.traceLines);
        frmSplash.free(true);
        frm_->close();
        QCoreApplication::processEvents();
        const QStringList closing = logLines();
        EXPECT_EQ(std::any_of(closing.begin(), closing.end(),
                              [](const QString& l) { return l.startsWith(QLatin1String("F:")) && l.trimmed().endsWith(QLatin1String("FormClose")); }),
                  c.traceLines);
        stop();
    }
}

}  // namespace
