#pragma once
// An SQLite file with the program's schema, created once per test run and copied per test.
#include <QFile>
#include <QStringList>

#include "database/connection.h"
#include "database/creators.h"
#include "foundation/dialogs.h"
#include "testutil.h"

namespace vorak::test {

// Dialogs that record what was shown and answer every question with answer.
class RecordingDialogs : public Dialogs {
public:
    void message(const QString& caption, const QString& text, DialogKind) override { messages << caption + "|" + text; }
    bool yesNo(const QString& caption, const QString& text) override {
        questions << caption + "|" + text;
        return answer;
    }
    QStringList messages, questions;
    bool answer = false;
};

inline QString PartsSchemaTemplate() {
    static TempDir dir;
    static const QString path = [] {
        const QString file = dir.file("schema.db");
        TZConnection c("parts_schema");
        c.SetProtocol("sqlite-3");
        c.SetDatabase(file);
        c.Connect();
        CreateTables(c, 0);
        return file;
    }();
    return path;
}

// Connects conn to a fresh copy of the schema in dir.
inline void OpenPartsSchemaCopy(TZConnection& conn, const TempDir& dir) {
    const QString file = dir.file("parts.db");
    QFile::copy(PartsSchemaTemplate(), file);
    conn.SetProtocol("sqlite-3");
    conn.SetDatabase(file);
    conn.Connect();
}

}  // namespace vorak::test
