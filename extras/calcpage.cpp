/*
 * Does the arithmetic behind a stopwatch, a currency converter and a list of special characters,
 * with no widgets and no timer of its own. Text typed as a start time becomes seconds in
 * ParseStartTime and feeds TStopwatch::Start; from then on Tick has to be called once per timer
 * shot, and StopwatchText turns the counter into the display. The state decides whether a tick
 * counts and which controls are enabled, so Enabling has to be read again after a change of state.
 */
#include "extras/calcpage.h"

#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <limits>

#include "foundation/numberformat.h"
#include "foundation/sqlliterals.h"

namespace vorak {

int ParseStartTime(const QString& text) {
    constexpr qint64 kMax = std::numeric_limits<int>::max();
    qint64 accumulated = 0, number = 0;
    // both stay at most a little above the limit, so nothing overflows
    auto hold = [](qint64 v) { return v > kMax ? kMax + 1 : v; };
    for (QChar c : text) {
        if (c.isSpace()) continue;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number = hold(number * 10 + (c.unicode() - '0'));
        } else if (QStringLiteral(",-.:;").contains(c)) {
            // Each separator makes the fields so far worth 60 times more: "1:02:03" runs through 1
            // and 62 to 62 × 60 + 3 = 3723.
            accumulated = hold(hold(accumulated * 60) + number);
            number = 0;
        }
    }
    const qint64 seconds = hold(hold(accumulated * 60) + number);
    return int(std::min(seconds, kMax));
}

void TStopwatch::Start(int startTime) {
    // Only from idle is startTime read; after a pause the counter and its direction stay, and the
    // argument has no effect.
    if (state_ == State::Idle) {
        counter_ = startTime;
        countUp_ = startTime == 0;
    }
    finished_ = false;
    state_ = State::Running;
}

void TStopwatch::Pause() {
    if (state_ == State::Running || state_ == State::Alarm) state_ = State::Paused;
}

void TStopwatch::Stop() {
    state_ = State::Idle;
    finished_ = false;
}

bool TStopwatch::Tick() {
    if (state_ != State::Running && state_ != State::Alarm) return false;
    if (countUp_) {
        if (counter_ < std::numeric_limits<int>::max()) ++counter_;
        return false;
    }
    // A countdown from 1 alarms on its first tick. In the alarm the counter stays at 0, so further
    // ticks come down here and return true again.
    if (counter_ > 0) --counter_;
    if (counter_ > 0) return false;
    finished_ = true;
    state_ = State::Alarm;
    return true;
}

TStopwatch::Controls TStopwatch::Enabling() const {
    switch (state_) {
        case State::Idle: return {true, true, false, false};
        case State::Running: return {false, false, true, true};
        case State::Paused: return {false, true, false, true};
        case State::Alarm: return {false, false, false, true};
    }
    return {true, true, false, false};
}

QString StopwatchText(int counter, const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Qt's long format carries the time zone ("t"); the display has none
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    format.replace(zone, QString());
    const int day = 86400;
    // Adding a day before the second modulo keeps a negative counter in range: -1 gives 86399,
    // while 90000 wraps to 3600.
    const int inDay = ((counter % day) + day) % day;
    QString text = locale.toString(QTime(0, 0).addSecs(inDay), format.trimmed());
    if (counter > 59) text += QStringLiteral(" (") + QString::number(counter) + QStringLiteral(" sec)");
    return text;
}

ExchangeResult ExchangeResults(const QString& rateText, const QString& amountText) {
    auto read = [](const QString& t) {
        // Infinity and NaN count as 0 here, so they take the "0.00" exit below.
        const double v = StrToFloatDefAny(t, 0);
        return std::isfinite(v) ? v : 0.0;
    };
    const double rate = read(rateText), amount = read(amountText);
    if (rate == 0 || amount == 0) return {QStringLiteral("0.00"), QStringLiteral("0.00")};
    return {FormatFloat(QStringLiteral("0.00##"), amount / rate), FormatFloat(QStringLiteral("0.00##"), amount * rate)};
}

QString CodePointHint(char32_t c) {
    return QString::number(uint(c)) + QStringLiteral("\n0x") + QString::number(uint(c), 16).toUpper();
}

const std::vector<SpecialCharacter>& SpecialCharacters() {
    static const std::vector<SpecialCharacter> list = {
        {"edDemo", 0x2126},  {"edDemo1", 0x00B6}, {"edDemo2", 0x2264}, {"edDemo3", 0x2265},
        {"edDemo4", 0x00B1}, {"edDemo5", 0x2248}, {"edDemo6", 0x00D8}, {"edDemo7", 0x221E},
        {"edDemo8", 0x00A9}, {"edDemo9", 0x24C7}, {"edDemo10", 0x2122},
    };
    return list;
}

}  // namespace vorak
