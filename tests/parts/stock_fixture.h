#pragma once
// Small stock databases for the stock tests: the tables the stock code touches, created
// on SQLite (a temporary file) or on a loopback test server in a schema of its own.
#include <QSqlDatabase>
#include <QSqlRecord>
#include <ostream>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <memory>
#include <optional>

#include "foundation/dialogs.h"
#include "parts/stock.h"
#include "testutil.h"
#include "ui/auswahl.h"

// Readable values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << "[" << l.join(QStringLiteral(", ")).toStdString() << "]"; }

namespace vorak::test {

// One open connection with the stock tables; removed (connection and schema) at the end.
class StockDb {
public:
    // kind: "sqlite", "postgresql" or "mariadb"; server parameters from testServer().
    static std::unique_ptr<StockDb> open(const QString& kind);
    ~StockDb();

    QSqlDatabase db() const { return QSqlDatabase::database(name_); }
    QString kind() const { return kind_; }
    // A second connection to the same database (another client).
    QSqlDatabase second(const QString& suffix = QStringLiteral("b"));
    // Opens a connection of the given name in the calling thread.
    QSqlDatabase connect(const QString& name);

    void exec(const QString& sql);
    QVariant scalar(const QString& sql);
    // All rows of a query, each row's values joined by "|" (NULL as "NULL").
    QStringList rows(const QString& sql);
    qint64 insert(const QString& sql);  // returns the new ID

    // Creates the tables the stock code touches (empty).
    void createTables();

private:
    StockDb() = default;
    QString kind_;
    QString name_;
    QString schema_;
    std::unique_ptr<TempDir> dir_;
    QStringList extraConnections_;
};

// Scripted answers for the dialog seam.
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs() { Dialogs::setInstance(this); }
    ~ScriptedDialogs() override { Dialogs::setInstance(nullptr); }
    void message(const QString& caption, const QString& text, DialogKind) override {
        messages.push_back(caption + QLatin1Char('|') + text);
    }
    bool yesNo(const QString&, const QString& text) override {
        questions.push_back(text);
        return yesAnswer;
    }
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString&, bool) override {
        inputs.push_back(caption + QLatin1Char('|') + prompt);
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<std::optional<QString>> answers;
    QStringList inputs, messages, questions;
    bool yesAnswer = true;
};

// Scripted storage-place picker.
class ScriptedPicker : public AuswahlPicker {
public:
    ScriptedPicker() { AuswahlPicker::setInstance(this); }
    ~ScriptedPicker() override { AuswahlPicker::setInstance(nullptr); }
    std::optional<TAuswahlParams> pick(const TAuswahlParams& p) override {
        ++calls;
        if (!answer) return std::nullopt;
        TAuswahlParams r = p;
        r.BKisteID = int(answer->BKisteID);
        r.KisteID = int(answer->KisteID);
        return r;
    }
    std::optional<AuswahlStockPlace> answer;
    int calls = 0;
};

}  // namespace vorak::test
