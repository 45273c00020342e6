/*
 * Draws numbers from a counter row in param and turns them into text through the row's pattern.
 * The counter is raised and read back inside one transaction, then the pattern is filled in two
 * steps: runs of # take the number, and the date placeholders are expanded in the result. The same
 * timestamp goes into the text and into the row's AendDatum.
 */
#include "orders/runningnumber.h"

#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/dateformat.h"

namespace vorak {

QString RunningDateCode(const QDate& d) {
    // Hexadecimal keeps October to December to one character (A, B, C), so the code keeps its
    // width of five characters.
    return QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0')) +
           QString::number(d.month(), 16).toUpper() + QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString FormatRunningNumber(const QString& format, qint64 n, const QDateTime& now) {
    QString s = format;
    const QString digits = QString::number(n);
    for (qsizetype at = s.indexOf(QLatin1Char('#')); at >= 0; at = s.indexOf(QLatin1Char('#'), at)) {
        qsizetype len = 0;
        while (at + len < s.size() && s.at(at + len) == QLatin1Char('#')) ++len;
        const QString padded = digits.size() >= len ? digits : QString(len - digits.size(), QLatin1Char('0')) + digits;
        s.replace(at, len, padded);
        // Go on behind the inserted digits. With n = 7, "R-###" becomes "R-007"; with n = 1234 the
        // run is widened and gives "R-1234".
        at += padded.size();
    }
    return ExpandDatePlaceholders(s, now);
}

QString ExpandDatePlaceholders(const QString& text, const QDateTime& now) {
    QString s = text;
    const QString code = RunningDateCode(now.date());
    // the search goes on behind each replacement, so a value holding "$D" never loops
    for (qsizetype at = s.indexOf(QLatin1String("$D")); at >= 0; at = s.indexOf(QLatin1String("$D"), at)) {
        const qsizetype close = s.indexOf(QLatin1Char('$'), at + 2);
        if (close < 0) break;
        // For "$Da$" at position 0, close is 3 and f is "a"; the whole placeholder of close - at +
        // 1 = 4 characters is replaced.
        const QString f = s.mid(at + 2, close - at - 2);
        QString value;
        if (f.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0)
            value = code;
        else if (!f.trimmed().isEmpty())
            value = FormatDateTimePattern(f, now);
        s.replace(at, close - at + 1, value);
        at += value.size();
    }
    // This runs after the loop, so it also covers text the date patterns produced.
    s.replace(QLatin1String("$A$"), code);
    return s;
}

QString DrawRunningNumber(TZConnection& conn, int parNr, const QString& parName, const QString& defaultFormat) {
    const NamedValues nr{{QStringLiteral("ParNr"), parNr}};
    // exclusive on SQLite: a second writer waits before reading, never between read and write
    TransactionGuard tx(conn, true);
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    auto read = [&] {
        q->Close();
        q->SQL().SetText(QStringLiteral("SELECT ValInt, ValText FROM param WHERE ParNr = :ParNr ORDER BY ID"));
        q->ParamByName(QStringLiteral("ParNr"))->SetAsInteger(parNr);
        q->Open();
    };
    // This first read only settles whether the row has to be inserted; its counter is not used.
    read();
    const bool missing = q->IsEmpty();
    q->Close();
    if (missing)
        conn.ExecSQL(QStringLiteral("INSERT INTO param (ParNr, ParName, ValInt, ValText, AendDatum) VALUES "
                                    "(:ParNr, :ParName, 0, :ValText, :AendDatum)"),
                     {{QStringLiteral("ParNr"), parNr},
                      {QStringLiteral("ParName"), parName},
                      {QStringLiteral("ValText"), defaultFormat},
                      {QStringLiteral("AendDatum"), Clock::instance().now()}});
    // Raise first, read afterwards: the value read back is then this transaction's own. COALESCE
    // lets a NULL counter start at 0, so like a new row it gives 1 first.
    conn.ExecSQL(QStringLiteral("UPDATE param SET ValInt = COALESCE(ValInt, 0) + 1 WHERE ParNr = :ParNr"), nr);
    read();
    const qint64 n = q->IsEmpty() || q->Fields(0)->IsNull() ? 0 : q->Fields(0)->AsLargeInt();
    const QString format = q->IsEmpty() ? QString() : q->Fields(1)->AsString();
    q->Close();
    const QDateTime now = Clock::instance().now();
    const QString text = FormatRunningNumber(format, n, now);
    conn.ExecSQL(QStringLiteral("UPDATE param SET ValMemo = :ValMemo, AendDatum = :AendDatum WHERE ParNr = :ParNr"),
                 {{QStringLiteral("ValMemo"), text}, {QStringLiteral("AendDatum"), now}, {QStringLiteral("ParNr"), parNr}});
    tx.Commit();
    return text;
}

}  // namespace vorak
