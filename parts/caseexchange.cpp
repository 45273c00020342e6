/*
 * Copies package rows (gehause) with their pictures (foto) between two connections and prepares
 * the SQLite file that serves as the second database. A chosen file is first compared with the
 * main database by canonical path; OpenCaseExchangeFile then creates its schema if needed and runs
 * the schema check. CopyCasePackage takes the current row of the source and writes to the target
 * inside a transaction. One column table drives both the test of field names and the copy. The
 * schema variables and the query qFoto are shared with other code, so guard objects put them back
 * on normal return and on exceptions.
 */
#include "parts/caseexchange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "database/connection.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/likepattern.h"
#include "database/queryfactory.h"
#include "database/recordcopy.h"
#include "database/version.h"

namespace vorak {

namespace {

bool Editing(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

bool Is(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A missing field and a NULL both give 0, so callers test for > 0 before using the id.
qint64 FotoIdOf(TDataSet& ds) {
    TField* f = ds.FindField(QStringLiteral("Foto_ID"));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// Writes a value into a field whose read-only flag is lifted for the change.
template <class Fn>
void Lifted(TField* f, Fn&& write) {
    // The old flag is remembered instead of assumed, so a field that was writable stays writable
    // afterwards, also when the write throws.
    const bool ro = f->ReadOnly();
    f->SetReadOnly(false);
    try {
        write(f);
    } catch (...) {
        f->SetReadOnly(ro);
        throw;
    }
    f->SetReadOnly(ro);
}

void CopyValue(TField* s, TField* d) {
    Lifted(d, [s](TField* x) {
        // NULL is handled before the typed reads below, which would pass on a plain value instead.
        if (s->IsNull()) {
            x->Clear();
            return;
        }
        // Chosen by name, so the date travels as a date-time value and not through text, whatever
        // kind the target field has.
        if (Is(x->FieldName(), "AendDatum")) {
            x->SetAsDateTime(s->AsDateTime());
            return;
        }
        // The target's kind picks the conversion, as the two databases may declare the same column
        // differently.
        switch (x->Kind()) {
            case TFieldKind::Smallint: case TFieldKind::Integer: case TFieldKind::Word: case TFieldKind::Boolean:
            case TFieldKind::AutoInc: case TFieldKind::Largeint:
                x->SetAsLargeInt(s->AsLargeInt());
                break;
            case TFieldKind::Float: case TFieldKind::Currency: case TFieldKind::BCD:
                x->SetAsFloat(s->AsFloat());
                break;
            default: x->SetAsString(s->AsString()); break;
        }
    });
}

// The module's schema state (connection, type, quotes), put back on leaving: the creation
// and the check of the exchange file must not leave the main database's state changed.
class SchemaStateGuard {
public:
    // The values are taken at construction, so the guard has to exist before the first change to
    // these variables.
    SchemaStateGuard() : conn_(SchemaConnection), type_(SchemaDBType), open_(QuoteOpen), close_(QuoteClose) {}
    ~SchemaStateGuard() {
        SchemaConnection = conn_;
        SchemaDBType = type_;
        QuoteOpen = open_;
        QuoteClose = close_;
    }
    SchemaStateGuard(const SchemaStateGuard&) = delete;
    SchemaStateGuard& operator=(const SchemaStateGuard&) = delete;

private:
    TZConnection* conn_;
    int type_;
    QString open_, close_;
};

// qFoto on another connection for the copy of the pictures; closed and put back on the
// main connection with its statement on every way out.
class FotoSwitch {
public:
    // The statement is saved in the initializer list, before the caller puts its own SQL into the
    // query. The query is closed before its connection changes.
    FotoSwitch(TZQuery& q, TZConnection& to, TZConnection& back) : q_(q), back_(back), sql_(q.SQL().Text()) {
        q_.Close();
        q_.SetConnection(&to);
    }
    ~FotoSwitch() {
        // This may run while another exception unwinds, where a second one leaving the destructor
        // would end the program. A row still being edited is cancelled first, and the connection
        // and statement are restored even if closing fails.
        try {
            if (Editing(q_)) q_.Cancel();
            q_.Close();
        } catch (...) {
        }
        q_.SetConnection(&back_);
        q_.SQL().SetText(sql_);
    }
    FotoSwitch(const FotoSwitch&) = delete;
    FotoSwitch& operator=(const FotoSwitch&) = delete;

private:
    TZQuery& q_;
    TZConnection& back_;
    QString sql_;
};

void Reopen(TZQuery& q, const QString& sql) {
    q.Close();
    q.SQL().SetText(sql);
    q.Open();
}

}  // namespace

const std::vector<CaseExchangeColumn>& CaseExchangeColumns() {
    static const std::vector<CaseExchangeColumn> t = {
        {"Bezeichnung", 30}, {"Typ", 20},       {"Normbez", 15},   {"Herstellerbez", 15},
        {"Library", 15},     {"Pins", 8},       {"Raster", 8},     {"SMD", 8},
        {"Bemerkung", 30},   {"Handbuch", 15},  {"Info", 15},      {"AendDatum", 8},
    };
    return t;
}

bool IsCaseExchangeColumn(const QString& field) {
    // These two are read but are not in the table, because their values hold only within one
    // database: the copy gives Foto_ID the id of the new head picture instead.
    if (Is(field, "ID") || Is(field, "Foto_ID")) return true;
    for (const CaseExchangeColumn& c : CaseExchangeColumns())
        if (Is(field, c.name)) return true;
    return false;
}

QStringList CaseExchangeOpenLines() { return {QStringLiteral("SELECT * FROM gehause"), QStringLiteral(" ORDER BY Bezeichnung")}; }

SqlText CaseExchangeFilterSQL(bool filterDown, const QString& text, std::optional<bool> smd) {
    SqlText s;
    s.lines << QStringLiteral("SELECT * FROM gehause");
    // Keyword for the SMD condition: WHERE while it is the first condition, AND once the text
    // filter has been added.
    QString word = QStringLiteral("WHERE");
    if (filterDown && !text.isEmpty() && text != QLatin1String("**")) {
        // The brackets keep the OR terms together; without them a following AND (SMD=1) would bind
        // to the Bemerkung term alone. One bound value serves the five uses of Like1.
        s.lines << QStringLiteral("WHERE (Bezeichnung LIKE :Like1") << QStringLiteral(" OR Normbez LIKE :Like1")
                << QStringLiteral(" OR Herstellerbez LIKE :Like1") << QStringLiteral(" OR Library LIKE :Like1")
                << QStringLiteral(" OR Bemerkung LIKE :Like1 )");
        s.params.emplace_back(QStringLiteral("Like1"), WildcardLikePattern(text));
        word = QStringLiteral("AND");
    }
    // An engaged false still filters: it adds (SMD=0), whereas nullopt adds no line. With no text
    // and true the line reads "WHERE (SMD=1)".
    if (smd) s.lines << word + (*smd ? QStringLiteral(" (SMD=1)") : QStringLiteral(" (SMD=0)"));
    s.lines << QStringLiteral(" ORDER BY Bezeichnung");
    return s;
}

QString CaseExchangeMainRefusedText() {
    return QStringLiteral("Die Hauptdatenbank kann nicht als Austauschdatei geöffnet werden.");
}

namespace {

// The canonical path of a file; for one that does not exist, of its folder plus its name.
QString CanonicalFile(const QString& name) {
    const QFileInfo fi(name);
    // canonicalFilePath is empty for a missing file, so only its folder is resolved below. If
    // /data/link points to /srv, a new /data/link/x.db becomes /srv/x.db; if the folder is missing
    // too, the absolute path is used.
    if (fi.exists()) return fi.canonicalFilePath();
    const QString dir = fi.absoluteDir().canonicalPath();
    return dir.isEmpty() ? fi.absoluteFilePath() : QDir(dir).filePath(fi.fileName());
}

}  // namespace

bool SameDatabaseFile(const QString& a, const QString& b) {
    // Two empty names would otherwise compare equal and count as the same file.
    if (a.isEmpty() || b.isEmpty()) return false;
    return CanonicalFile(a) == CanonicalFile(b);
}

bool CaseExchangeFileAccepted(int mainType, const QString& mainDatabase, const QString& chosen) {
    if (mainType != dbtSQLite) return true;
    return !SameDatabaseFile(mainDatabase, chosen);
}

void OpenCaseExchangeFile(TZConnection& conn, const QString& file, const std::function<void(const QString&)>& log) {
    // The settings below are for the next connect, so an open connection is ended first.
    if (conn.Connected()) conn.Disconnect();
    conn.SetProtocol(QStringLiteral("sqlite-3"));
    conn.SetClientCodepage(QStringLiteral("UTF8"));
    conn.SetDatabase(file);
    conn.SetCatalog(QString());
    conn.SetUntrusted(true);  // a file of the user's choice: its schema is not run
    // Declared before the creation and the check so that it covers both, including the ways out by
    // exception.
    const SchemaStateGuard schemaState;
    // Tested before connecting, because SQLite creates a missing file when it opens it.
    if (!QFileInfo::exists(file)) {
        conn.Connect();
        try {
            // The schema variables must describe the new file before CreateTables2 runs;
            // schemaState brings the old values back.
            SchemaConnection = &conn;
            SchemaDBType = dbtSQLite;
            QuoteOpen = QuoteClose = QStringLiteral("`");
            std::unique_ptr<TZQuery> q(CreateQuery(&conn));
            conn.BeginExclusive();
            CreateTables2(*q, dbtSQLite);
            conn.Commit();
        } catch (...) {
            // no half schema: the file made here goes again
            try {
                // BeginExclusive itself may have failed, in which case there is nothing to roll
                // back. Errors here are swallowed so that the original one reaches the caller.
                if (conn.InTransaction()) conn.Rollback();
            } catch (...) {
            }
            // The connection must let go of the file before it is removed, since some platforms
            // refuse to delete an open file.
            conn.Disconnect();
            QFile::remove(file);
            throw;
        }
        conn.Disconnect();
    }
    conn.Connect();
    DBCheckCause cause;
    // The check stands first in the condition so that it runs even without a log. A refusal does
    // not throw and leaves the connection open.
    if (!CheckDBUpdate(&conn, dbtSQLite, &cause) && log)
        for (const QString& line : DBCheckRefusalLines(cause)) log(line);
}

void CopyCasePackage(TZQuery& source, TZQuery& target, TZQuery& qFoto, TZConnection& mainConnection,
                     const CaseCopyHooks& hooks) {
    TZConnection& sourceConn = *source.Connection();
    TZConnection& targetConn = *target.Connection();
    // A pending edit is posted before Locate moves the cursor. This happens before the transaction
    // starts, so the rollback below does not undo it.
    if (Editing(target)) target.Post();
    const QString name = source.FieldByName(QStringLiteral("Bezeichnung"))->AsString();
    if (target.Active() && !target.IsEmpty() && target.Locate(QStringLiteral("Bezeichnung"), name, loCaseInsensitive))
        target.Edit();
    else
        target.Append();

    // Id of the first picture written to the target; 0 means none yet and in the end leads to a
    // NULL Foto_ID.
    qint64 head = 0;
    TransactionGuard tx(targetConn);
    try {
        // the target's old pictures
        if (const qint64 old = FotoIdOf(target); old > 0) {
            // The rows that point to the head through ID_ID go first, then the head itself, so no
            // row is left pointing to a deleted one.
            const QString id = QString::number(old);
            targetConn.ExecSQL(QStringLiteral("DELETE FROM foto WHERE ID_ID=") + id);
            targetConn.ExecSQL(QStringLiteral("DELETE FROM foto WHERE ID=") + id);
        }
        // the exchanged columns
        for (const CaseExchangeColumn& c : CaseExchangeColumns()) {
            TField* s = source.FindField(QLatin1String(c.name));
            TField* d = target.FindField(QLatin1String(c.name));
            // A column missing on either side is skipped, and calculated fields are not stored.
            if (s && d && !d->Calculated()) CopyValue(s, d);
        }
        // the source's pictures as new rows of the target, the head row first
        if (hooks.clearTargetStrip) hooks.clearTargetStrip();
        if (const qint64 sourceFoto = FotoIdOf(source); sourceFoto > 0) {
            const QString id = QString::number(sourceFoto);
            std::unique_ptr<TZReadOnlyQuery> pictures(CreateROQuery(&sourceConn));
            // The first row in this order becomes the head of the new pictures. Source rows 7, 8
            // and 9 stored as 41, 42 and 43 give head 41, with ID_ID 41 in the other two.
            pictures->SQL().SetText(QStringLiteral("SELECT * FROM foto WHERE ID=") + id + QStringLiteral("\n OR ID_ID=") + id +
                                    QStringLiteral("\nORDER BY ID"));
            pictures->Open();
            // Lives only in this block, so qFoto is back on the main connection before the target
            // is posted and, on an error, before the catch block rolls back.
            const FotoSwitch onTarget(qFoto, targetConn, mainConnection);
            for (pictures->First(); !pictures->Eof(); pictures->Next()) {
                // Opens an empty result to append to. The row is inserted with two columns to
                // obtain its id, then reopened by that id and filled from the source.
                Reopen(qFoto, QStringLiteral("SELECT * FROM foto WHERE ID=0"));
                qFoto.Append();
                qFoto.FieldByName(QStringLiteral("Tabelle"))->SetAsString(QStringLiteral("gehause"));
                CopyValue(pictures->FieldByName(QStringLiteral("BildTyp")), qFoto.FieldByName(QStringLiteral("BildTyp")));
                qFoto.Post();
                const qint64 newId = qFoto.FieldByName(QStringLiteral("ID"))->AsLargeInt();
                if (head == 0) head = newId;
                Reopen(qFoto, QStringLiteral("SELECT * FROM foto WHERE ID=") + QString::number(newId));
                qFoto.Edit();
                CopyRecord(*pictures, qFoto);
                // Set again after CopyRecord, as is ID_ID below, so that both hold whatever the
                // copy wrote into them.
                qFoto.FieldByName(QStringLiteral("Tabelle"))->SetAsString(QStringLiteral("gehause"));
                TField* link = qFoto.FieldByName(QStringLiteral("ID_ID"));
                if (newId == head)
                    Lifted(link, [](TField* f) { f->Clear(); });
                else
                    Lifted(link, [head](TField* f) { f->SetAsLargeInt(head); });
                qFoto.Post();
            }
        }
        // Written only now because the head's id is known after the pictures are stored. The post
        // comes before the commit, so package and pictures become permanent together.
        if (TField* foto = target.FindField(QStringLiteral("Foto_ID")))
            Lifted(foto, [head](TField* f) { head > 0 ? f->SetAsLargeInt(head) : f->Clear(); });
        target.Post();
        tx.Commit();
    } catch (...) {
        try {
            // Rolls back only a transaction started here; a joined one is left to whoever opened
            // it, who learns of the failure through the rethrow.
            if (tx.Owns() && targetConn.InTransaction()) targetConn.Rollback();
        } catch (...) {
        }
        if (Editing(target)) {
            // the edit goes without the cancel question: the user did not make it
            auto question = std::move(target.BeforeCancel);
            target.BeforeCancel = nullptr;
            try {
                target.Cancel();
            } catch (...) {
            }
            target.BeforeCancel = std::move(question);
        }
        // Read after the cancel, so the strip follows the row the cursor is on now and not the
        // abandoned edit.
        if (hooks.showTargetStrip) hooks.showTargetStrip(FotoIdOf(target));
        throw;
    }
    // Outside the try block: the copy is committed by then, and an exception from the hook no
    // longer leads to a rollback attempt.
    if (hooks.showTargetStrip) hooks.showTargetStrip(head);
}

}  // namespace vorak
