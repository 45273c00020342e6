/*
 * Finds the word at a memo's caret, builds and runs the statement that fills a combo box, and
 * holds search requests back until input pauses. FillcboItems runs the lines of FillcboSQL and
 * passes each row through FillcboItemText. TSearchTimer gathers request bits in tag_:
 * StartSuchTimer adds them and restarts the delay, and tmrSucheOnTimer runs the actions set by
 * SetAction and clears their bits.
 */
#include "ui/mainutils.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"

namespace vorak {

QString GetSelWordMemo(const QString& text, int caret) {
    // A caret outside the text acts as the nearest end, which keeps the at() calls below in range.
    caret = std::clamp(caret, 0, static_cast<int>(text.size()));
    int start = caret;
    while (start > 0 && text.at(start - 1).unicode() > 32) --start;
    int end = caret;
    while (end < text.size() && text.at(end).unicode() > 32) ++end;
    // In "ab cd" caret 2 gives "ab" and caret 3 gives "cd"; between two blanks the word is empty.
    const QString word = text.mid(start, end - start);
    if (LogLevel > 0) WriteLog(QStringLiteral("FindWord: ") + word);
    return word;
}


QStringList FillcboSQL(const QString& table, const QString& where, int dbType) {
    // FillcboItems reads the columns by position, so Gesperrt, selected for adr alone, must stay
    // third.
    QStringList sql{QStringLiteral("SELECT ID, Bezeichnung")};
    if (table.compare(QLatin1String("adr"), Qt::CaseInsensitive) == 0) sql << QStringLiteral(", Gesperrt");
    sql << QStringLiteral(" FROM ") + table;
    if (!where.isEmpty()) sql << QStringLiteral(" WHERE ") + where;
    sql << QStringLiteral(" ORDER BY") + NoCaseExpr(dbType, QStringLiteral("Bezeichnung"));
    return sql;
}

std::vector<FillcboItem> FillcboItems(const QSqlDatabase& db, int dbType, const QString& table, const QString& where,
                                      const QString& blockedCaption) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(FillcboSQL(table, where, dbType).join(u'\n'))) throw Exception(q.lastError().text());
    const bool adr = table.compare(QLatin1String("adr"), Qt::CaseInsensitive) == 0;
    std::vector<FillcboItem> items{{QString(), 0}};
    while (q.next())
        items.push_back({FillcboItemText(table, q.value(1).toString(), adr ? q.value(2).toInt() : 0, blockedCaption),
                         q.value(0).toInt()});
    return items;
}

QString FillcboItemText(const QString& table, const QString& bezeichnung, int gesperrt, const QString& blockedCaption) {
    // Only the value 1 marks a row as blocked; a NULL arrives here as 0.
    if (gesperrt == 1 && table.compare(QLatin1String("adr"), Qt::CaseInsensitive) == 0)
        return bezeichnung + QStringLiteral(" (") + blockedCaption + u')';
    return bezeichnung;
}

TSearchTimer::TSearchTimer(QObject* parent) : QObject(parent) {}

void TSearchTimer::SetAction(int bit, std::function<void()> action) {
    // A bit that is not in kBits, such as 3, matches no slot and is ignored.
    for (std::size_t i = 0; i < kBits.size(); ++i)
        if (kBits[i] == bit) actions_[i] = std::move(action);
}

void TSearchTimer::StartSuchTimer(int bits) {
    TraceScope trace(QStringLiteral("tmrSuche.") + QString::number(bits));
    if (!timer_) {
        timer_ = new TDeferredTimer(this, QStringLiteral("tmrSuche"), 800);
        connect(timer_, &TDeferredTimer::timeout, this, &TSearchTimer::tmrSucheOnTimer);
    } else {
        timer_->stop();
    }
    // Requests add up: 8 and then 1 within the delay make 9, and one firing runs 1 before 8. A
    // call with 0 only restarts the wait for bits already pending.
    if (bits > 0) tag_ |= bits;
    if (tag_ > 0) timer_->start();
}

void TSearchTimer::tmrSucheOnTimer() {
    TraceScope trace(QStringLiteral("tmrSucheOnTimer"));
    // Stopping comes before the actions, so a restart made by one of them survives.
    if (timer_) timer_->stop();
    // Each bit is tested when its turn comes: a request an earlier action made for a later
    // bit runs in this firing; one for an earlier bit (or the running bit) waits for the next
    // firing (the running bit's own request goes with it).
    for (std::size_t i = 0; i < kBits.size(); ++i) {
        const int bit = kBits[i];
        if (!(tag_ & bit)) continue;
        if (actions_[i]) actions_[i]();
        tag_ &= ~bit;
    }
}

}  // namespace vorak
