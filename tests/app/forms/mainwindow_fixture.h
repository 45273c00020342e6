#pragma once
// The main window as the program builds it, for window tests: a fresh program directory
// (HOME and the user's folders there too), the configuration the test writes, the window made by the program's
// wiring, the background connect run until the parts list is open. Controls are found by
// name and clicked or typed into; rows are read back through the program's connection, so
// every engine answers the same way. Dialogs are answered by the test.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QTreeView>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "../../database/schema_testdb.h"
#include "app/forms/fMain.h"
#include "app/forms/mainwiring.h"
#include "database/connection.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "database/dblog.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/paths.h"
#include "testdb.h"
#include "testutil.h"
#include "ui/auswahl.h"
#include "ui/components.h"
#include "ui/forms/components.h"

namespace vorak::test {

// Answers as a user would: questions "Yes" unless the test queued other answers, inputs
// from a queue (empty queue: cancelled), "OK" to a closing question unless told otherwise,
// the directory the test set for a folder choice, the proposed file for a save; keeps every text it was shown.
class WindowDialogs : public Dialogs {
public:
    void message(const QString& caption, const QString& text, DialogKind) override {
        note(text);
        messages << text;
        captions << caption;
    }
    bool yesNo(const QString& caption, const QString& text) override {
        note(text);
        if (whileAsking) whileAsking(text);  // the box is open: what else happens meanwhile
        questions << text;
        questionCaptions << caption;
        if (yesAnswers.empty()) return defaultYes;
        const bool a = yesAnswers.front();
        yesAnswers.pop_front();
        return a;
    }
    std::optional<QString> input(const QString&, const QString& prompt, const QString& value, bool) override {
        note(prompt);
        prompts << prompt;
        inputValues << value;
        if (inputs.empty()) return std::nullopt;
        QString v = inputs.front();
        inputs.pop_front();
        return v;
    }
    // file-save pickers: the proposed file unless the test queued other answers
    std::optional<QString> chooseSaveFile(const QString& caption, const QString& startFile, const QString&,
                                          const QString&) override {
        note(caption);
        saveCaptions << caption;
        if (saveAnswers.empty()) return startFile;
        std::optional<QString> a = saveAnswers.front();
        saveAnswers.pop_front();
        return a;
    }
    // file-open pickers: the queued answers (none: cancelled)
    std::optional<QString> chooseOpenFile(const QString& caption, const QString& start, const QString&) override {
        note(caption);
        openCaptions << caption;
        openStarts << start;
        if (openAnswers.empty()) return std::nullopt;
        std::optional<QString> a = openAnswers.front();
        openAnswers.pop_front();
        return a;
    }
    // button questions: the queued answers, then the last button (the one that changes nothing)
    DialogButton choose(const QString& caption, const QString& text, DialogKind, const QList<DialogButton>& buttons) override {
        note(text);
        choices << caption + QLatin1Char('|') + text;
        if (choiceAnswers.empty()) return buttons.isEmpty() ? DialogButton::Cancel : buttons.last();
        const DialogButton a = choiceAnswers.front();
        choiceAnswers.pop_front();
        return a;
    }
    // the login prompt: the queued answers (none: cancelled); keeps the user proposed and the
    // refusal shown
    std::optional<LoginAnswer> login(const QString&, const QString& prompt, const QString& user,
                                     const QString& refusal) override {
        prompts << prompt;
        loginUsers << user;
        loginRefusals << refusal;
        if (logins.empty()) return std::nullopt;
        std::optional<LoginAnswer> a = logins.front();
        logins.pop_front();
        return a;
    }
    bool okClose(const QString& caption, const QString& text) override {
        note(text);
        closeQuestions << caption + QLatin1Char('|') + text;
        return answerClose;
    }
    std::optional<QString> chooseDirectory(const QString&, const QString& start) override {
        note(start);
        directoryStarts << start;
        return directory;
    }
    // No box waits while the program's write transaction is open: every one shown meanwhile
    // is kept here, and each test ends with none.
    void note(const QString& text) {
        if (DB().Connected() && DB().InTransaction()) shownInTransaction << text;
    }
    QStringList shownInTransaction;
    std::function<void(const QString&)> whileAsking;  // runs before a yes/no question is answered
    QStringList messages, captions, questions, questionCaptions, prompts, closeQuestions, directoryStarts, saveCaptions;
    QStringList inputValues;  // the value each one-line input proposed
    std::deque<bool> yesAnswers;
    QStringList choices;  // "caption|text" of every button question
    std::deque<DialogButton> choiceAnswers;
    std::deque<QString> inputs;
    std::deque<std::optional<LoginAnswer>> logins;
    QStringList loginUsers, loginRefusals;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> openAnswers;
    QStringList openCaptions, openStarts;
    bool defaultYes = true;
    bool answerClose = true;
    std::optional<QString> directory;  // the folder chosen; none: cancelled
};

// The storage-place picker answering from a queue (empty: cancelled), as the user picks;
// keeps what it was asked.
class QueuePicker : public AuswahlPicker {
public:
    QueuePicker() { AuswahlPicker::setInstance(this); }
    ~QueuePicker() override { AuswahlPicker::setInstance(nullptr); }
    std::optional<TAuswahlParams> pick(const TAuswahlParams& p) override {
        asked << p;
        if (answer) return answer(p);
        if (rows.empty()) return std::nullopt;
        TAuswahlParams r = p;
        r.BKisteID = int(rows.front());
        rows.pop_front();
        return r;
    }
    std::deque<qint64> rows;
    QList<TAuswahlParams> asked;
    // when set, answers every pick in place of the queue (other picker modes)
    std::function<std::optional<TAuswahlParams>(const TAuswahlParams&)> answer;
};

// The SQLite file the program creates on its first start without a configuration of the
// database, made once per build of a test binary and kept beside the build (empty when there
// is no build directory to keep it in). Made as the program makes it (CreateTables), into a
// file of its own that is renamed into place, so tests running side by side never read half
// of one; the schema state of the process is left as it was.
inline QString WindowSchemaTemplate() {
    static const QString path = []() -> QString {
        const QString build = qEnvironmentVariable("VORAK_BUILD_DIR");
        if (build.isEmpty()) return {};
        const QFileInfo exe(QCoreApplication::applicationFilePath());
        const QString dir = build + QStringLiteral("/tests/window-schema");
        const QString file = dir + QStringLiteral("/%1-%2-%3.sq3")
                                       .arg(exe.fileName())
                                       .arg(exe.size())
                                       .arg(exe.lastModified().toMSecsSinceEpoch());
        if (QFileInfo::exists(file)) return file;
        if (!QDir().mkpath(dir)) return {};
        const QString part = file + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
        QFile::remove(part);
        TZConnection* const schemaConn = SchemaConnection;
        const int schemaType = SchemaDBType;
        const QString open = QuoteOpen, close = QuoteClose;
        const dblog::Sink sink = dblog::CurrentSink();
        dblog::SetSink([](const QString&, int, int) {});
        bool made = false;
        try {
            TZConnection c(QStringLiteral("window_schema_template"));
            c.SetProtocol(QStringLiteral("sqlite-3"));
            c.SetDatabase(part);
            c.Connect();
            CreateTables(c, 0, false);
            made = true;
        } catch (...) {
        }
        dblog::SetSink(sink);
        SchemaConnection = schemaConn;
        SchemaDBType = schemaType;
        QuoteOpen = open;
        QuoteClose = close;
        if (!made) {
            QFile::remove(part);
            return {};
        }
        // another test may have put its copy in place meanwhile: the same schema
        if (!QFile::rename(part, file)) QFile::remove(part);
        // the files of earlier builds of this binary are not read again
        const QDir folder(dir);
        for (const QString& old : folder.entryList({exe.fileName() + QStringLiteral("-*.sq3")}, QDir::Files))
            if (folder.filePath(old) != file) QFile::remove(folder.filePath(old));
        return QFileInfo::exists(file) ? file : QString();
    }();
    return path;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = std::make_unique<ScopedHome>(dir_.path());
        ProgramPath = dir_.file(QStringLiteral("vorak"));
        LogPath.clear();
        Dialogs::setInstance(&dialogs_);
    }
    void TearDown() override {
        EXPECT_TRUE(dialogs_.shownInTransaction.isEmpty())
            << "shown inside an open write transaction: " << dialogs_.shownInTransaction.join(QStringLiteral(" | ")).toStdString();
        stop();
        Dialogs::setInstance(nullptr);
        home_.reset();
    }
    // Closes the window as the program does at exit.
    void stop() {
        if (wiring_) wiring_->Shutdown();
        delete frm_;  // owns the wiring
        frm_ = nullptr;
        wiring_ = nullptr;
        DB().Disconnect();
    }
    void writeIni(const QByteArray& text) {
        QFile f(dir_.file(QStringLiteral("vorak.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A table file of these lines, named by the configuration.
    void useTableFile(const QByteArray& lines) {
        QFile t(dir_.file(QStringLiteral("Tables.txt")));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(lines);
        t.close();
        writeIni("[Programm]\nTableFile=" + dir_.file(QStringLiteral("Tables.txt")).toUtf8() + "\n");
    }
    // A scratch database of its own on the server, with the schema as the configuration
    // dialog creates it, and the configuration pointing at it.
    void useServer(const ServerParams& server) {
        QString error;
        scratch_ = ScratchDb::server(server, &error);
        ASSERT_TRUE(scratch_) << error.toStdString();
        const bool pg = server.protocol == QLatin1String("postgresql");
        const int type = pg ? dbtPostgreSQL : dbtMySQL;
        {
            const ScopedQuotes quotes(type);
            SchemaConnection = scratch_->conn.get();
            SchemaDBType = type;
            std::unique_ptr<TZQuery> q(CreateQuery(scratch_->conn.get()));
            CreateTables2(*q, type, false, false);
            SchemaConnection = nullptr;
            SchemaDBType = 0;
        }
        const QString db = scratch_->conn->Database();
        scratch_->conn->Disconnect();
        writeIni(QStringLiteral("[DB]\nProtocol=%1\nHostName=%2\nPort=%3\nDatabase=%4\nUser=%5\nPassword=%6\n")
                     .arg(pg ? QStringLiteral("postgresql-9") : QStringLiteral("mysql-5"), server.host)
                     .arg(server.port)
                     .arg(db, server.user, server.password)
                     .toUtf8());
    }
    // The program would create its SQLite file with the schema (most of a window test's time):
    // where nothing of the configuration changes that file's place or its tables, the test
    // starts from a copy of the schema made once. A test that sets freshDatabase_ has the
    // program create it.
    void placeSchemaCopy() {
        if (freshDatabase_ || scratch_) return;
        for (const QString& other : {dir_.file(QStringLiteral("Vorak/Vorak.ini")), dir_.file(QStringLiteral(".vorak")),
                                     dir_.file(QStringLiteral("etc")), UserConfigFile()})
            if (QFileInfo::exists(other)) return;
        // the file beside the program keeps its database beside it; without one the
        // program keeps it in the user's data folder
        const QString ini = dir_.file(QStringLiteral("vorak.ini"));
        const bool besideProgram = QFileInfo::exists(ini);
        const QByteArray text = readFileBytes(ini).toLower();
        if (text.contains("[db]") || text.contains("mp3") || text.contains("inilocation")) return;
        const QString folder = besideProgram ? dir_.path() : UserDataDir();
        const QString target = folder + QStringLiteral("/Vorak.sq3");
        if (QFileInfo::exists(target)) return;
        const QString schema = WindowSchemaTemplate();
        if (schema.isEmpty()) return;
        if (!besideProgram && !ForcePrivatePath(folder)) return;
        QFile::copy(schema, target);
    }
    // Makes the window as the program's factory does; the background has not run yet.
    void create() {
        placeSchemaCopy();
        wiring_ = new TMainWiring;
        TMainWiring::Input in;
        in.programPath = ProgramPath;
        in.etcDir = dir_.file(QStringLiteral("etc/"));
        in.shareVorlageDir = dir_.file(QStringLiteral("none"));
        frm_ = wiring_->Create(in);
        ASSERT_NE(frm_, nullptr);
    }
    // Background ticks as the timer would fire them, until the parts list is open.
    bool connect() {
        for (int i = 0; i < 6 && !(wiring_->Bauteil() && wiring_->Bauteil()->Active()); ++i) wiring_->Machine().Tick();
        return wiring_->Bauteil() && wiring_->Bauteil()->Active();
    }
    // Starts the window as the program's factory does and lets the background connect.
    // Lets the window handle what the last step posted.
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // A click on the tree's node of that text, as the user makes it.
    void clickNode(const char* tree, const QString& text) {
        auto* tv = control<QTreeView>(tree);
        ASSERT_NE(tv, nullptr);
        tv->expandAll();
        const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                        Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(hits.isEmpty()) << text.toStdString();
        tv->scrollTo(hits.first());
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
        settle();
    }
    void start() {
        ASSERT_NO_FATAL_FAILURE(create());
        ASSERT_TRUE(connect());
    }
    // The lines of the log page as it lists them, without their time ("hh:mm:ss ").
    QStringList logLines() const {
        static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d "));
        QStringList out;
        for (int i = 0; i < frm_->lstDebug->count(); ++i) out << frm_->lstDebug->item(i)->text().remove(time);
        return out;
    }
    void exec(const QString& sql) { DB().ExecSQL(sql); }
    void exec(std::initializer_list<const char*> sqls) {
        for (const char* s : sqls) DB().ExecSQL(QString::fromUtf8(s));
    }
    template <class T>
    T* control(const QString& name) {
        auto* c = FindComponentAs<T>(frm_, name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    template <class T>
    T* control(const char* name) {
        return control<T>(QString::fromLatin1(name));
    }
    void click(const char* name) {
        auto* b = control<QAbstractButton>(name);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void type(const char* name, const QString& text) {
        auto* e = control<QLineEdit>(name);
        ASSERT_NE(e, nullptr);
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, text);
    }
    // Shows a tab sheet of a page control, as a click on its tab does.
    void showTab(const char* pageControl, const char* sheet) {
        auto* pg = FindComponentAs<TPageControl>(frm_, QLatin1String(pageControl));
        auto* sh = FindComponentAs<TTabSheet>(frm_, QLatin1String(sheet));
        ASSERT_TRUE(pg && sh) << pageControl << "/" << sheet;
        pg->setActivePage(sh);
        QCoreApplication::processEvents();
    }
    TDataSet* dataset(const char* name) {
        return dynamic_cast<TDataSet*>(frm_->FindMainComponent(QLatin1String(name)));
    }
    QList<QVariant> column(const QString& sql) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().SetText(sql);
        q->Open();
        QList<QVariant> out;
        for (q->First(); !q->Eof(); q->Next()) out << q->Fields(0)->AsVariant();
        return out;
    }
    QVariant value(const QString& sql) { return column(sql).value(0); }
    // Rows of a statement as "a|b|c" lines, NULL for an empty value.
    QStringList table(const QString& sql) { return tableRows(DB(), sql); }
    double number(const QString& sql) {
        const QVariant v = value(sql);
        return v.isValid() && !v.isNull() ? v.toDouble() : -1;
    }

    TempDir dir_;
    WindowDialogs dialogs_;
    std::unique_ptr<ScopedHome> home_;  // the user's folders inside dir_ for this test
    std::unique_ptr<ScratchDb> scratch_;
    TMainWiring* wiring_ = nullptr;
    TfrmMain* frm_ = nullptr;
    bool freshDatabase_ = false;  // the program creates its SQLite file itself
};

}  // namespace vorak::test
