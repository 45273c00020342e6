#pragma once
// The calculator page without widgets: the start time of the stopwatch, the stopwatch and
// countdown as a value, its display text, the currency converter and the hints of the
// special characters.
#include <QLocale>
#include <QString>
#include <vector>

namespace vorak {

// The start time typed into edTime in seconds: blanks dropped, digits make a number and each
// of ",", "-", ".", ":", ";" closes a field (accumulated × 60 + number); other characters are
// ignored. Counted in 64 bits and held to 2,147,483,647.
int ParseStartTime(const QString& text);

// The stopwatch (start time 0) and countdown. Ticks count as the timer fires.
class TStopwatch {
public:
    enum class State { Idle, Running, Paused, Alarm };
    struct Controls {
        bool edTime, start, pause, stop;
    };

    // From idle the counter takes the start time (counting up from 0, down otherwise);
    // after a pause it goes on.
    void Start(int startTime);
    void Pause();
    void Stop();
    // One timer tick; true when it beeps (a countdown at 0, every tick until stop).
    bool Tick();

    int Counter() const { return counter_; }
    bool CountUp() const { return countUp_; }
    bool Finished() const { return finished_; }
    State state() const { return state_; }
    // The enabling of edTime, start, pause and stop in the current state.
    Controls Enabling() const;

private:
    int counter_ = 0;
    bool countUp_ = false;
    bool finished_ = false;
    State state_ = State::Idle;
};

// The counter as a time of day (wrapping at a day) in the locale's long time format without
// its time-zone field; above 59 seconds " (" + counter + " sec)" follows.
QString StopwatchText(int counter, const QLocale& locale = QLocale());

// The converter: amount / rate and amount × rate in "0.00##"; "0.00" for both when either
// number is 0 or not a number ("." and "," both read as the decimal separator).
struct ExchangeResult {
    QString divided, multiplied;
};
ExchangeResult ExchangeResults(const QString& rateText, const QString& amountText);

// "182\n0xB6": the code point in decimal, then in upper-case hex.
QString CodePointHint(char32_t c);

// The special-character fields of the page, in order.
struct SpecialCharacter {
    const char* edit;
    char32_t code;
};
const std::vector<SpecialCharacter>& SpecialCharacters();

}  // namespace vorak
