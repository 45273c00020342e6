/*
 * Prepares records for storing and tidies up around deletes and cancels, as handlers that a
 * TDataSet runs or a caller invokes directly. On a post, qryBezBeforePostAsk can refuse an empty
 * name first; qryBeforePost then normalises the text and stamps time and identity. On a delete,
 * the question comes first and the picture rows go afterwards, while qryDeleteSub and
 * qryBeforeDeleteSetNull deal with dependent rows in other tables through SQL of their own. A
 * refusal leaves as an exception, so the steps behind it do not run. The handlers share the
 * MainState object, whose GuidCheckDue flag makes GetGUID start one GuidCheck over the listed
 * tables.
 */
#include "database/handlers.h"

#include <QElapsedTimer>
#include <QUuid>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dblog.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "database/schema_texts.h"
#include "database/tabledefs.h"
#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

// Cuts every character up to code 32 from both ends, so tabs and line breaks go as well as blanks;
// a text of such characters only comes back empty.
QString trimControls(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 32) ++b;
    while (e > b && s[e - 1].unicode() <= 32) --e;
    return s.mid(b, e - b);
}

// The first n code points of s.
QString leftCodePoints(const QString& s, int n) {
    qsizetype i = 0;
    int count = 0;
    while (i < s.size() && count < n) {
        // A valid surrogate pair advances by two units but counts as one character, so the cut
        // cannot split it. A lone surrogate counts as one.
        i += (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
        ++count;
    }
    return s.left(i);
}

// Counts in the same unit as leftCodePoints, so the length test and the cut in qryNormaliseText
// agree.
int codePointCount(const QString& s) { return int(s.toUcs4().size()); }

// Picks the dataset's own connection, so that the picture deletes run where the record's delete
// runs and can share its transaction. Datasets that are no TZQuery, or have no connection, fall
// back to DB().
TZConnection* connectionOf(TDataSet& ds) {
    if (auto* q = dynamic_cast<TZQuery*>(&ds); q && q->Connection()) return q->Connection();
    return &DB();
}

// Writes a value into a field with its read-only flag lifted for the change.
template <typename Fn>
void writeField(TField* f, Fn&& fn) {
    const bool ro = f->ReadOnly();
    f->SetReadOnly(false);
    fn(f);
    f->SetReadOnly(true);
    (void)ro;
}

// Tells the fields that take a date value from those that hold the time as a day number;
// qryBeforePost chooses its setter by this.
bool isDateKind(TFieldKind k) { return k == TFieldKind::DateTime || k == TFieldKind::TimeStamp || k == TFieldKind::Date; }

void refuseSilently() {
    TraceClear();
    throw SilentAbort();
}

}  // namespace

// The object is created on the first call and every caller gets the same one, so a changed flag is
// seen by the next handler that runs.
TfrmMainState& MainState() {
    static TfrmMainState state;
    return state;
}

QString NewGUIDText() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

void GetGUID(QString& guid, bool noCheck) {
    TraceScope trace(QStringLiteral("GetGUID"));
    if (MainState().GuidCheckDue && !noCheck) {
        // The flag is cleared before the check starts, so the check runs once per request even if
        // it throws. GuidCheck itself takes its values from NewGUIDText and does not come back
        // through here.
        MainState().GuidCheckDue = false;
        GuidCheck();
    }
    guid = NewGUIDText();
}

void qryNormaliseText(TDataSet& ds) {
    if (!MainState().ReadOnlyMode) {
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TField* f = ds.Fields(i);
            // Read-only and calculated fields are not written, and a NULL needs no trimming.
            if (f->ReadOnly() || f->Calculated() || f->IsNull()) continue;
            if (f->Kind() != TFieldKind::String && f->Kind() != TFieldKind::FixedChar) continue;
            const QString text = trimControls(f->AsString());
            if (text.isEmpty()) {
                // A text with nothing left becomes NULL, so blank input and no input are stored
                // alike.
                f->Clear();
            } else if (f->Size() > 0 && codePointCount(text) > f->Size()) {
                // Example with Size 5: "  abcdef " is trimmed to "abcdef", has 6 characters and is
                // stored as "abcde". A Size of 0 or less means no limit here.
                f->SetAsString(leftCodePoints(text, f->Size()));
            } else if (text != f->AsString()) {
                f->SetAsString(text);
            }
        }
    }
}

// Each stamp is written only if the dataset has that field. One time value is taken for the whole
// record, so AendDatum and IDGUIDT describe the same moment.
void qryBeforePost(TDataSet& ds) {
    TraceScope trace(QStringLiteral("qryBeforePost"));
    qryNormaliseText(ds);
    ds.DisableControls();
    try {
        const QDateTime now = Clock::instance().now();
        if (TField* f = ds.FindField(QStringLiteral("AendDatum")))
            writeField(f, [&](TField* x) { isDateKind(x->Kind()) ? x->SetAsDateTime(now) : x->SetAsFloat(DateTimeToDayNumber(now)); });
        if (TField* f = ds.FindField(QStringLiteral("IDGUID"))) {
            writeField(f, [&](TField* x) {
                // A record without an identity gets a new GUID, in an edit as well as in an
                // insert. A GUID already set during an insert is kept, so a caller may supply its
                // own.
                if (x->IsNull() || x->AsString().isEmpty()) {
                    QString guid;
                    GetGUID(guid, false);
                    guid.isEmpty() ? x->Clear() : x->SetAsString(guid);
                } else if (ds.State() != TDataSetState::Insert) {
                    // An edited identity never reaches the database.
                    const QVariant stored = x->OldValue();
                    // In an edit the stored value is put back when the field differs from it. Code
                    // that must change an IDGUID on purpose has to post without this handler, as
                    // GuidCheck does.
                    if (stored.isValid() && !stored.isNull() && stored.toString() != x->AsString()) x->SetAsVariant(stored);
                }
            });
        }
        if (TField* f = ds.FindField(QStringLiteral("IDGUIDT")))
            writeField(f, [&](TField* x) { x->SetAsFloat(DateTimeToDayNumber(now)); });
    } catch (...) {
        // The controls must be enabled again on both ways out, since each DisableControls needs
        // its EnableControls.
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
}

void qryBezBeforePostAsk(TDataSet& ds) {
    TraceScope trace(QStringLiteral("qryBezBeforePost"));
    qryNormaliseText(ds);
    TField* bez = ds.FindField(QStringLiteral("Bezeichnung"));
    // A dataset without the field Bezeichnung passes unasked. The normalising before this line has
    // already emptied a name of blanks, unless ReadOnlyMode is set.
    if (!bez || !bez->AsString().isEmpty()) return;
    QString text = SchemaLangText(57);
    if (MainState().nameRequiredPage) {
        const QString page = MainState().nameRequiredPage(ds);
        if (!page.isEmpty()) text += QStringLiteral(" (") + page + QLatin1Char(')');
    }
    Dialogs::instance().message(QStringLiteral("Vorak"), text, DialogKind::Warning);
    refuseSilently();
}

void qryDeleteFoto(TDataSet& ds) {
    TraceScope trace(QStringLiteral("qryDeleteFoto"));
    TField* f = ds.FindField(QStringLiteral("Foto_ID"));
    // Nothing is deleted without a positive picture number; NULL, 0 and negative values mean that
    // the record has no picture of its own.
    if (!f || f->IsNull() || f->AsLargeInt() <= 0) return;
    const QString id = QString::number(f->AsLargeInt());
    std::unique_ptr<TZQuery> q(CreateQuery(connectionOf(ds)));
    // Rows that point to the picture through ID_ID go first, then the picture row itself.
    ExecQuerySQL(*q, QStringLiteral("DELETE FROM foto WHERE ID_ID=") + id);
    ExecQuerySQL(*q, QStringLiteral("DELETE FROM foto WHERE ID=") + id);
}

// A "no" throws, and so stops the delete before anything has been written.
void qryBeforeDeleteAsk(TDataSet&, const QString& detail) {
    TraceScope trace(QStringLiteral("qryBeforeDelete"));
    const QString question = detail.isEmpty() ? SchemaLangText(9) : SchemaLangText(9) + QLatin1Char('\n') + detail;
    if (!Dialogs::instance().yesNo(SchemaLangText(8), question)) refuseSilently();
}

void UseGenericDelete(TDataSet& ds) {
    // The lambda is needed because the default for detail is not part of the function's type; a
    // handler taking one argument cannot call the two-argument function directly.
    ds.BeforeDeleteAsk = [](TDataSet& d) { qryBeforeDeleteAsk(d); };
    // inside the dataset's delete transaction: a failing delete takes the pictures back
    ds.BeforeDelete = qryDeleteFoto;
}

void qryBeforeCancel(TDataSet& ds) {
    if (!MainState().QueryCancel) return;
    const QString name = ds.Name();
    TraceScope trace(name.isEmpty() ? QStringLiteral("qryBeforeCancel") : QStringLiteral("qryBeforeCancel_") + name);
    if (!Dialogs::instance().yesNo(SchemaLangText(68), SchemaLangText(69))) refuseSilently();
}

// Deletes the rows of table whose keyColumn equals value, together with their pictures. Both names
// go into the SQL text unquoted, so they must be plain identifiers valid for the database.
void qryDeleteSub(const QString& table, const QString& keyColumn, qint64 value, TZConnection* conn) {
    const QString v = QString::number(value);
    TraceScope trace(QStringLiteral("qryDeleteSub(") + table + QLatin1Char(',') + keyColumn + QLatin1Char(',') + v + QLatin1Char(')'));
    std::unique_ptr<TZQuery> q(CreateQuery(conn));
    QStringList pictures;
    if (TableFieldExists(*q, table, QStringLiteral("Foto_ID"), q->Connection()->TypeIndex())) {
        // The picture numbers are read before the rows are deleted, because afterwards nothing
        // would lead to them any more.
        q->SQL().SetText(QStringLiteral("SELECT Foto_ID FROM ") + table + QStringLiteral("\nWHERE Foto_ID > 0 AND \n ") + keyColumn +
                         QLatin1Char('=') + v);
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) pictures << QString::number(q->FieldByName(QStringLiteral("Foto_ID"))->AsLargeInt());
        q->Close();
    }
    ExecQuerySQL(*q, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + keyColumn + QLatin1Char('=') + v);
    if (!pictures.isEmpty()) {
        const QString list = pictures.join(QLatin1Char(','));
        // With pictures 4 and 9 the condition is "ID_ID IN (4,9)". An empty list is kept out by
        // the test above, as "IN ()" is not valid SQL in general.
        ExecQuerySQL(*q, QStringLiteral("DELETE FROM foto WHERE ID_ID IN (") + list + QLatin1Char(')'));
        ExecQuerySQL(*q, QStringLiteral("DELETE FROM foto WHERE ID IN (") + list + QLatin1Char(')'));
    }
}

// Clears references to a record that is about to go, in every listed table that exists and has the
// column. Tables without it are passed over.
void qryBeforeDeleteSetNull(const QString& column, qint64 value, const QString& column2, TZConnection* conn) {
    const QString v = QString::number(value);
    TraceScope trace(QStringLiteral("qryBeforeDeleteSetNull(") + column + QLatin1Char(',') + v + QLatin1Char(')'));
    InitTableList();
    std::unique_ptr<TZQuery> q(CreateQuery(conn));
    const int type = q->Connection()->TypeIndex();
    for (const QString& table : TableList()) {
        if (!TableExists(*q, table, type)) continue;
        // The condition matches no row; the query is opened only to learn the table's columns.
        q->SQL().SetText(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 0=1"));
        q->Open();
        const bool has = q->FindField(column) != nullptr;
        const bool has2 = !column2.isEmpty() && q->FindField(column2) != nullptr;
        q->Close();
        if (!has) continue;
        TraceScope step(QStringLiteral("qryBeforeDeleteSetNull(") + table + QLatin1Char(')'));
        QStringList lines{QStringLiteral("UPDATE ") + table, QStringLiteral("SET ") + column + QStringLiteral("=NULL")};
        if (has2) lines << QStringLiteral(" , ") + column2 + QStringLiteral("=NULL");
        // Only column decides which rows change. For value 7 the text reads "SET column=NULL ,
        // column2=NULL WHERE column=7", so column2 is emptied in the same rows whatever it holds.
        lines << QStringLiteral("WHERE ") + column + QLatin1Char('=') + v;
        ExecQuerySQL(*q, lines.join(QLatin1Char('\n')));
    }
}

// Turns a reference of 0 into NULL, so that "nothing chosen" is not stored as a link to record 0.
// Outside Edit and Insert the field stays untouched.
void ID0Test(TField* field) {
    if (!field) return;
    TDataSet* ds = field->DataSet();
    TraceScope trace(QStringLiteral("ID0Test(") + (ds ? ds->Name() : QString()) + QLatin1Char('.') + field->FieldName() + QLatin1Char(')'));
    if (!ds || (ds->State() != TDataSetState::Edit && ds->State() != TDataSetState::Insert)) return;
    if (field->IsNull() || field->AsLargeInt() != 0) return;
    // The flag is remembered so that a read-only field can be cleared and is read-only again
    // afterwards.
    const bool ro = field->ReadOnly();
    field->SetReadOnly(false);
    field->Clear();
    field->SetReadOnly(ro);
}

// Works table by table: first duplicates are given new values, then missing ones. Tables that do
// not exist or have no IDGUID are skipped.
void GuidCheck(TZConnection* conn) {
    QElapsedTimer timer;
    timer.start();
    InitTableList();
    std::unique_ptr<TZQuery> probe(CreateQuery(conn));
    const int type = probe->Connection()->TypeIndex();
    for (const QString& table : TableList()) {
        if (!TableExists(*probe, table, type) || !TableFieldExists(*probe, table, QStringLiteral("IDGUID"), type)) continue;
        QStringList duplicates;
        probe->SQL().SetText(QStringLiteral("SELECT COUNT(id) AS cid, IDGUID FROM ") + table +
                             QStringLiteral(" GROUP BY IDGUID ORDER BY cid DESC"));
        probe->Open();
        for (probe->First(); !probe->Eof(); probe->Next()) {
            // The groups come sorted by count, largest first, so the first count below 2 ends the
            // search.
            if (probe->FieldByName(QStringLiteral("cid"))->AsInteger() < 2) break;
            TField* g = probe->FieldByName(QStringLiteral("IDGUID"));
            if (!g->IsNull()) duplicates << g->AsString();
        }
        probe->Close();
        const QDateTime now = Clock::instance().now();
        for (const QString& value : duplicates) {
            if (value.isEmpty()) continue;  // empty values are repaired as missing below
            std::unique_ptr<TZQuery> q(CreateQuery(probe->Connection()));
            // Without a handler the new value is posted as set; qryBeforePost would put the stored
            // duplicate back.
            q->BeforePost = nullptr;
            q->SQL().SetText(QStringLiteral("SELECT ID, IDGUID, IDGUIDT FROM ") + table + QStringLiteral(" WHERE IDGUID= :s1 ORDER BY ID"));
            q->ParamByName(QStringLiteral("s1"))->SetAsString(value);
            q->Open();
            q->First();
            // The loop starts at the second row: the record with the lowest ID keeps the GUID. Of
            // IDs 3, 8 and 12 sharing one value, 8 and 12 get new ones.
            for (q->Next(); !q->Eof(); q->Next()) {
                dblog::Write(QStringLiteral("E: GUID doppelt: ") + table + QLatin1Char('.') + q->FieldByName(QStringLiteral("ID"))->AsString(),
                             0, clLogError);
                q->Edit();
                q->FieldByName(QStringLiteral("IDGUID"))->SetAsString(NewGUIDText());
                q->FieldByName(QStringLiteral("IDGUIDT"))->SetAsFloat(DateTimeToDayNumber(now));
                q->Post();
            }
            q->Close();
        }
        std::unique_ptr<TZQuery> q(CreateQuery(probe->Connection()));
        q->BeforePost = nullptr;
        // NULL and empty text are both treated as missing, and here every row found gets a value,
        // including the first.
        q->SQL().SetText(QStringLiteral("SELECT ID, IDGUID, IDGUIDT FROM ") + table + QStringLiteral(" WHERE IDGUID IS NULL OR IDGUID= :s1 "));
        q->ParamByName(QStringLiteral("s1"))->SetAsString(QStringLiteral(""));
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            q->Edit();
            q->FieldByName(QStringLiteral("IDGUID"))->SetAsString(NewGUIDText());
            q->FieldByName(QStringLiteral("IDGUIDT"))->SetAsFloat(DateTimeToDayNumber(now));
            q->Post();
            dblog::Write(QStringLiteral("W: GUID fehlte: ") + table + QLatin1Char('.') + q->FieldByName(QStringLiteral("ID"))->AsString(), 0,
                         clLogError);
        }
        q->Close();
    }
    const qint64 ms = timer.elapsed();
    // Only a check of five seconds or longer leaves its duration in the log.
    if (ms >= 5000)
        dblog::Write(QStringLiteral("GUID Test dauer: ") + QTime(0, 0).addMSecs(int(ms)).toString(QStringLiteral("mm:ss:zzz")));
}

}  // namespace vorak
