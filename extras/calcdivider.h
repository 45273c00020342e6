#pragma once
// The voltage divider of an adjustable regulator without widgets: the table of R2
// candidates (E12, kΩ and mA), the order of the "Fix" boxes and the cross-check of one
// divider (volts, ohms, amperes).
#include <QString>
#include <QStringList>
#include <vector>

namespace vorak {

// The E12 series in kΩ.
const std::vector<double>& E12Series();

struct DividerRow {
    QString r2, current, r1;
};
// One row per E12 value: "1,0 KOhm", "1,25 mA", "3,0 KOhm" (R1 empty when Uges ≤ Ufb).
std::vector<DividerRow> DividerTable(double uges, double ufb);

// The ticked "Fix" boxes in the order they were ticked; at most three stay ticked.
class TFixOrder {
public:
    explicit TFixOrder(std::vector<int> initial) : order_(std::move(initial)) {}
    // Ticking moves the box to the end; returns the box to untick (the oldest) or -1.
    int Tick(int box);
    void Untick(int box);
    bool Fixed(int box) const;
    const std::vector<int>& Order() const { return order_; }

private:
    std::vector<int> order_;
};

// The four cross-check values, also the indexes of their edits and "Fix" boxes.
enum DividerValue { kUges = 0, kUfb = 1, kR1 = 2, kR2 = 3 };

struct CrossCheckInput {
    double v[4] = {0, 0, 0, 0};           // Uges1, Ufb1, R1, R2 (0 for empty or not a number)
    bool uEmpty = false;                  // the Uges1 edit is empty
    bool fixed[4] = {false, false, false, false};
    int sender = kUges;                   // the edit that changed
};
struct CrossCheckResult {
    int written = -1;   // the edit that gets text, or -1
    QString text;       // "0.###"
    QString current;    // lbStrom
};
CrossCheckResult CrossCheck(const CrossCheckInput& in);

// lbStrom: "1,5A", "1,25mA", "12µA"; empty below 1 µA.
QString CurrentText(double amperes);

}  // namespace vorak
