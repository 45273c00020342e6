/*
 * Builds barcode numbers from format texts and reserves their counter values in the database. A
 * format is split into runs; writeFrom walks them, asks a value function for each ordinary run and
 * passes a "+" run to a counter function. The counter gets a callback that completes the barcode
 * for a candidate number, so it can test whole barcodes before it settles on one. BarcodeNumbers
 * picks the format and the IDs and supplies Counter for that step. An empty text means that no
 * barcode could be given.
 */
#include "labels/barcodenumber.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "database/connection.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "foundation/clock.h"
#include "foundation/uErrMessages.h"
#include "labels/labelquery.h"

namespace vorak {

// "##KK#" gives the three runs "##", "KK" and "#": equal characters that are not adjacent stay
// apart. An empty format gives no runs.
QList<BarcodeRun> SplitBarcodeFormat(const QString& format) {
    QList<BarcodeRun> runs;
    for (QChar c : format) {
        if (!runs.isEmpty() && runs.back().ch == c)
            runs.back().text += c;
        else
            runs.push_back({c, QString(c)});
    }
    return runs;
}

// The run "######" turns 42 into "000042"; the run "##" leaves 123 whole and sets tooLong.
QString PadBarcodeNumber(const BarcodeRun& run, qint64 n, bool* tooLong) {
    const QString digits = QString::number(n);
    const bool longer = digits.size() > run.text.size();
    if (tooLong) *tooLong = longer;
    if (longer) {
        WriteLog(QStringLiteral("Barcode FormatError \"%1\": Number \"%2\" is too long!").arg(run.text, digits), 0);
        return digits;
    }
    return digits.rightJustified(run.text.size(), QLatin1Char('0'));
}

namespace {

// Appends the runs from index from onwards to text. A "+" run ends the loop: the runs behind it
// are written by a nested call inside finish, once for every number the counter tries.
QString writeFrom(const QList<BarcodeRun>& runs, qsizetype from, QString text, const BarcodeRunValue& value,
                  const BarcodeCounter& counter) {
    for (qsizetype j = from; j < runs.size(); ++j) {
        const BarcodeRun& run = runs[j];
        // Tested before value is asked, so "+" cannot be given another meaning by a value
        // function.
        if (run.ch == QLatin1Char('+')) {
            const QString prefix = text;
            // The callback refers to the runs and functions of this call, so a counter must use it
            // before returning and must not keep it. The prefix is its own copy, so each try
            // starts from the same text.
            const BarcodeFinish finish = [&, j, prefix](qint64 n) {
                bool tooLong = false;
                QString s = prefix + PadBarcodeNumber(run, n, &tooLong);
                // The mark becomes part of the barcode: "++" with 100 ends in "100[ErrFormat!]".
                if (tooLong) s += QStringLiteral("[ErrFormat!]");
                return writeFrom(runs, j + 1, s, value, counter);
            };
            return counter ? counter(prefix, run, finish) : finish(1);
        }
        // Reset for each run, because the value functions set it to true but never back to false.
        bool conditional = false;
        const std::optional<qint64> v = value(run.ch, &conditional);
        if (!v)
            text += run.text;
        else if (!conditional || *v > 0)
            text += PadBarcodeNumber(run, *v);
    }
    return text;
}

}  // namespace

QString WriteBarcodeRuns(const QList<BarcodeRun>& runs, const BarcodeRunValue& value, const BarcodeCounter& counter) {
    return writeFrom(runs, 0, QString(), value, counter);
}

// The IDs are copied into the returned function. With "######KKKKKK", variant 42 and place 7 give
// "000042000007"; place 0 gives just "000042".
BarcodeRunValue VariantRunValues(const VariantBarcodeIds& ids) {
    return [ids](QChar ch, bool* conditional) -> std::optional<qint64> {
        switch (ch.unicode()) {
            case '#': return ids.variant;
            case 'B': return ids.part;
            case 'T': return ids.type;
            case 'K': *conditional = true; return ids.place;
            default: return std::nullopt;
        }
    };
}

// Here "B" is conditional, unlike in the variant formats: a device without a part leaves the run
// out instead of writing zeros.
BarcodeRunValue DeviceRunValues(const DeviceBarcodeIds& ids) {
    return [ids](QChar ch, bool* conditional) -> std::optional<qint64> {
        switch (ch.unicode()) {
            case '#': return ids.device;
            case 'P': *conditional = true; return ids.project;
            case 'B': *conditional = true; return ids.part;
            case 'V': *conditional = true; return ids.variant;
            default: return std::nullopt;
        }
    };
}

// With the prefix "03", the barcodes "0317" and "0305" give 17. A barcode equal to the prefix has
// no digits behind it and counts as 0.
qint64 HighestBarcodeCounter(const QStringList& barcodes, const QString& prefix) {
    qint64 highest = 0;
    for (const QString& b : barcodes) {
        // LIKE can ignore case, depending on the database, so the rows it found are compared again
        // exactly.
        if (!b.startsWith(prefix, Qt::CaseSensitive)) continue;
        // isDigit also accepts digits of other scripts; the limit of 128 keeps the run to 0 to 9.
        qsizetype end = prefix.size();
        while (end < b.size() && b[end].isDigit() && b[end].unicode() < 128) ++end;
        // 18 digits always fit; longer runs are no counter this system hands out.
        const QString digits = b.mid(prefix.size(), std::min<qsizetype>(end - prefix.size(), 18));
        highest = std::max(highest, digits.toLongLong());
    }
    return highest;
}

namespace {

QSqlQuery run(TZConnection& conn, const QString& sql, const NamedValues& values = {}) {
    return RunLabelQuery(conn, sql, values);
}

// No row gives nullopt, while a row holding NULL gives a null QVariant. The format readers need
// this difference to tell a missing parameter from an empty one.
std::optional<QVariant> firstValue(TZConnection& conn, const QString& sql, const NamedValues& values, int column = 0) {
    QSqlQuery q = run(conn, sql, values);
    if (!q.next()) return std::nullopt;
    return q.value(column);
}

// A missing row and a NULL column both give 0, which the callers treat as "no ID".
qint64 idOf(TZConnection& conn, const QString& sql, qint64 id) {
    const auto v = firstValue(conn, sql, {{QStringLiteral("ID"), id}});
    return v ? v->toLongLong() : 0;
}

// Variants and stock places share one number space, so a code must be unused in both tables.
QStringList barcodeTables(char kind) {
    if (kind == 'E') return {QStringLiteral("projekteinzel")};
    return {QStringLiteral("bauteilvariante"), QStringLiteral("bauteilkiste")};
}

// With a busy timeout of 0, SQLite fails at once when another connection holds the lock. This sets
// 10 seconds for the connection but leaves a positive timeout as it is.
void waitForWriters(TZConnection& conn) {
    if (conn.Family() != SqlFamily::SQLite) return;
    QSqlQuery q(conn.Handle());
    if (q.exec(QStringLiteral("PRAGMA busy_timeout")) && q.next() && q.value(0).toInt() <= 0)
        q.exec(QStringLiteral("PRAGMA busy_timeout = 10000"));
}

}  // namespace

// Climbs from the type through ID_ID and returns the first format that is not empty. A parent of 0
// or NULL, or a missing row, ends the climb with an empty text, and GenerateBarcode then turns to
// the global format.
QString BarcodeNumbers::TypeFormat(qint64 typeId) {
    QSet<qint64> seen;
    qint64 id = typeId;
    for (int steps = 0; id != 0; ++steps) {
        if (seen.contains(id) || steps >= 100) {
            WriteLog(QStringLiteral("E: tree_typ cycle at ID %1").arg(id), 0, clLogError);
            return {};
        }
        seen.insert(id);
        QSqlQuery q = run(conn_, QStringLiteral("SELECT ID, ID_ID, BarFormat FROM tree_typ WHERE ID=:ID"),
                          {{QStringLiteral("ID"), id}});
        if (!q.next()) return {};
        const QString format = q.value(2).toString();
        if (!format.isEmpty()) return format;
        id = q.value(1).toLongLong();
    }
    return {};
}

// A missing row fixes the default and a filled one fixes its text for the life of this object, so
// a later change of param 10 shows only in a new BarcodeNumbers.
QString BarcodeNumbers::GlobalVariantFormat() {
    if (globalFormat_) return *globalFormat_;
    const auto v = firstValue(conn_, QStringLiteral("SELECT ParNr, ValText FROM param WHERE ParNr = 10"), {}, 1);
    if (!v) {
        globalFormat_ = QString::fromLatin1(kDefaultVariantBarcodeFormat);
        return *globalFormat_;
    }
    const QString format = v->toString();
    if (format.isEmpty()) return {};  // read again at the next use
    globalFormat_ = format;
    return format;
}

// Only a missing row gives the default; an existing row with an empty text switches device
// barcodes off.
QString BarcodeNumbers::DeviceFormat() {
    const auto v = firstValue(conn_, QStringLiteral("SELECT ParNr, ValText FROM param WHERE ParNr = 24"), {}, 1);
    return v ? v->toString() : QString::fromLatin1(kDefaultDeviceBarcodeFormat);
}

QString BarcodeNumbers::GenerateBarcode(qint64 variantId, qint64 placeId, const CurrentVariant* current) {
    VariantBarcodeIds ids{variantId, 0, 0, placeId};
    // The caller's record counts only if it is the variant asked for; otherwise its part and type
    // would belong to another barcode.
    if (current && current->variant == variantId) {
        ids.part = current->part;
        ids.type = current->type;
    } else {
        ids.part = idOf(conn_, QStringLiteral("SELECT Bauteil_ID FROM bauteilvariante WHERE ID=:ID"), variantId);
        if (ids.part == 0) return {};
        // A part without a type gives 0, for which TypeFormat returns at once, so the global
        // format applies.
        ids.type = idOf(conn_, QStringLiteral("SELECT tree_typ_ID FROM bauteil WHERE ID=:ID"), ids.part);
    }
    if (ids.part == 0) return {};
    QString format = TypeFormat(ids.type);
    if (format.isEmpty()) format = GlobalVariantFormat();
    if (format.isEmpty()) return {};
    // Counter runs only when the format has a "+" run. "TT++" with type 3 asks it for the prefix
    // "03", and the number 1 gives "0301".
    return WriteBarcodeRuns(SplitBarcodeFormat(format), VariantRunValues(ids),
                            [this](const QString& prefix, const BarcodeRun&, const BarcodeFinish& finish) {
                                return Counter('V', prefix, finish);
                            });
}

// An unknown device is no error: its other IDs stay 0 and their runs drop out. With the default
// format, device 12 of project 3 and part 45 without a variant gives "0003000045000012".
QString BarcodeNumbers::GenerateBarcodePE(qint64 deviceId, const CurrentDevice* current) {
    DeviceBarcodeIds ids{deviceId, 0, 0, 0};
    if (current && current->device == deviceId) {
        ids.project = current->project;
        ids.part = current->part;
        ids.variant = current->variant;
    } else {
        QSqlQuery q = run(conn_,
                          QStringLiteral("SELECT ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID FROM projekteinzel WHERE ID=:ID"),
                          {{QStringLiteral("ID"), deviceId}});
        if (q.next()) {
            ids.project = q.value(1).toLongLong();
            ids.part = q.value(2).toLongLong();
            ids.variant = q.value(3).toLongLong();
        }
    }
    const QString format = DeviceFormat();
    if (format.isEmpty()) return {};
    return WriteBarcodeRuns(SplitBarcodeFormat(format), DeviceRunValues(ids),
                            [this](const QString& prefix, const BarcodeRun&, const BarcodeFinish& finish) {
                                return Counter('E', prefix, finish);
                            });
}

QString BarcodeNumbers::Counter(char kind, const QString& prefix, const BarcodeFinish& finish) {
    waitForWriters(conn_);
    const QString key = QLatin1Char(kind) + QStringLiteral(":") + prefix;
    const NamedValues keyValues{{QStringLiteral("Key"), key}};
    // The order by ID makes all clients take the same first row when two of them have added one
    // for the same key.
    const QString select = QStringLiteral("SELECT ID, ValInt FROM param WHERE ParNr = 35 AND ValText = :Key ORDER BY ID");
    // The reservation row is made outside the locking transaction: a client that finds
    // none adds its own; the locking read below then sees every row of the key, and the
    // first row carries the value.
    if (!firstValue(conn_, select, keyValues))
        conn_.ExecSQL(QStringLiteral("INSERT INTO param (ParNr, ParName, ValText, ValInt, AendDatum) "
                                     "VALUES (35, :Name, :Key, 0, :AendDatum)"),
                      {{QStringLiteral("Name"), QStringLiteral("BarcodeCounter")},
                       {QStringLiteral("Key"), key},
                       {QStringLiteral("AendDatum"), Clock::instance().now()}});

    // Reading the highest value, testing the code and raising the row belong in one transaction;
    // apart, two clients could settle on the same number.
    TransactionGuard tx(conn_, true);
    // FOR UPDATE locks the reservation rows on these servers; SQLite does not know the clause.
    const bool server = conn_.Family() == SqlFamily::PostgreSQL || conn_.Family() == SqlFamily::MySQL;
    qint64 rowId = 0, next = 0;
    {
        QSqlQuery q = run(conn_, server ? select + QStringLiteral(" FOR UPDATE") : select, keyValues);
        // Duplicate rows may hold different values, so the highest counts, while the first row is
        // the one updated below.
        while (q.next()) {
            if (rowId == 0) rowId = q.value(0).toLongLong();
            next = std::max(next, q.value(1).toLongLong());
        }
    }
    const QStringList tables = barcodeTables(kind);
    const QString like = LikeEscapeClause(conn_.TypeIndex());
    // Barcodes already stored can be ahead of the reservation: with 4 reserved and 17 found, the
    // first try is 18. Wildcards in the prefix are escaped so that they match literally.
    for (const QString& table : tables) {
        QSqlQuery q = run(conn_,
                          QStringLiteral("SELECT Barcode FROM ") + table + QStringLiteral(" WHERE") +
                              QStringLiteral(" Barcode LIKE :Like1") + like + QStringLiteral(" ORDER BY Barcode"),
                          {{QStringLiteral("Like1"), EscapeLike(prefix) + QLatin1Char('%')}});
        QStringList found;
        while (q.next()) found << q.value(0).toString();
        next = std::max(next, HighestBarcodeCounter(found, prefix));
    }
    for (int tries = 0; tries < 1000; ++tries) {
        ++next;
        // The whole barcode is tested, including the runs after the counter, not just the number.
        const QString code = finish(next);
        bool used = false;
        for (const QString& table : tables) {
            const auto n = firstValue(conn_, QStringLiteral("SELECT COUNT(ID) FROM ") + table + QStringLiteral(" WHERE Barcode = :Barcode"),
                                      {{QStringLiteral("Barcode"), code}});
            if (n && n->toLongLong() > 0) used = true;
        }
        if (used) continue;
        // The value is stored before the caller saves the barcode, so a code that is never saved
        // leaves a gap instead of being handed out again.
        conn_.ExecSQL(QStringLiteral("UPDATE param SET ValInt = :ValInt, AendDatum = :AendDatum WHERE ID = :ID"),
                      {{QStringLiteral("ValInt"), next},
                       {QStringLiteral("AendDatum"), Clock::instance().now()},
                       {QStringLiteral("ID"), rowId}});
        tx.Commit();
        return code;
    }
    WriteLog(QStringLiteral("E: Barcode counter: no free number for ") + prefix, 0, clLogError);
    return {};
}

}  // namespace vorak
