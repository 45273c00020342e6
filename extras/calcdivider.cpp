/*
 * Works out a voltage divider in which R2 carries Ufb and R1 carries the rest of Uges, both with
 * the same current. DividerTable lists the results for a fixed series of R2 values, while
 * CrossCheck takes four entered values, the fixed flags and the edited field, and recomputes at
 * most one value. TFixOrder separately remembers the order in which boxes were ticked and holds no
 * more than three.
 */
#include "extras/calcdivider.h"

#include <algorithm>
#include <cmath>

#include "foundation/numberformat.h"

namespace vorak {

const std::vector<double>& E12Series() {
    static const std::vector<double> e12{1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2};
    return e12;
}

// Volts divided by kOhm give mA, so no scaling is needed: 5 V and 2 V with R2 = 1.0 give 2 mA, and
// the remaining 3 V give R1 = 1.5 KOhm. R1 stays blank when there is no current or no voltage left
// for it, but the row is still added.
std::vector<DividerRow> DividerTable(double uges, double ufb) {
    const double d = uges - ufb;
    std::vector<DividerRow> rows;
    for (double r2 : E12Series()) {
        DividerRow row;
        row.r2 = FormatFloat(QStringLiteral("0.0"), r2) + QStringLiteral(" KOhm");
        const double i = ufb / r2;
        row.current = FormatFloat(QStringLiteral("0.0##"), i) + QStringLiteral(" mA");
        if (i != 0 && d > 0) row.r1 = FormatFloat(QStringLiteral("0.0##"), d / i) + QStringLiteral(" KOhm");
        rows.push_back(row);
    }
    return rows;
}

// Removing the box first prevents duplicates and makes a repeated tick the newest. Ticking 0, 1,
// 2, 3 returns 0, the box pushed out; -1 means none was.
int TFixOrder::Tick(int box) {
    Untick(box);
    order_.push_back(box);
    if (order_.size() <= 3) return -1;
    const int oldest = order_.front();
    order_.erase(order_.begin());
    return oldest;
}

void TFixOrder::Untick(int box) { order_.erase(std::remove(order_.begin(), order_.end(), box), order_.end()); }

bool TFixOrder::Fixed(int box) const { return std::find(order_.begin(), order_.end(), box) != order_.end(); }

// Takes amperes: 0.0025 becomes 2.5 with mA. Anything below one microampere, including zero and
// negative values, gives an empty string.
QString CurrentText(double i) {
    if (i >= 1) return FormatFloat(QStringLiteral("0.###"), i) + QLatin1Char('A');
    if (i >= 0.001) return FormatFloat(QStringLiteral("0.###"), i * 1000) + QStringLiteral("mA");
    if (i >= 0.000001) return FormatFloat(QStringLiteral("0.###"), i * 1000000) + QString::fromUtf8("µA");
    return {};
}

CrossCheckResult CrossCheck(const CrossCheckInput& in) {
    const double u = in.v[kUges], uf = in.v[kUfb], r1 = in.v[kR1], r2 = in.v[kR2];
    const bool* fix = in.fixed;
    const int s = in.sender;
    CrossCheckResult res;
    if (u < uf && !in.uEmpty && !(fix[kR1] && fix[kR2])) return res;
    double i = 0;
    int target = -1;
    double value = 0;
    auto write = [&](int edit, double v) {
        target = edit;
        value = v;
    };
    if (fix[kR1] && fix[kUges]) {
        if (u == 0 || r1 == 0 || u < uf || (uf == 0 && r2 == 0)) return res;
        // With Ufb at zero the drop across R1 is unknown, so the current comes from both resistors
        // in series.
        i = uf > 0 ? (u - uf) / r1 : u / (r1 + r2);
        if (fix[kR2]) {
            if (r2 > 0) write(kUfb, r2 * i);
        } else if (fix[kUfb]) {
            if (uf > 0) write(kR2, uf / i);
        } else if (s == kUfb) {
            write(kR2, uf / i);
        } else if (s == kR2) {
            write(kUfb, r2 * i);
        } else if (uf > 0) {
            write(kR2, uf / i);
        } else if (r2 > 0) {
            write(kUfb, r2 * i);
        }
    } else if (fix[kR2] && fix[kUfb]) {
        if (uf == 0 || r2 == 0 || u < uf || (u == 0 && r1 == 0)) return res;
        i = uf / r2;
        if (fix[kR1]) {
            if (r1 > 0) write(kUges, (r1 + r2) * i);
        } else if (fix[kUges]) {
            if (uf > 0) write(kR1, (u - uf) / i);
        } else if (s == kUges) {
            write(kR1, (u - uf) / i);
        } else if (s == kR1) {
            write(kUges, (r1 + r2) * i);
        } else if (u > 0) {
            write(kR1, (u - uf) / i);
        } else if (r1 > 0) {
            write(kUges, (r1 + r2) * i);
        }
    } else if (fix[kR1] && fix[kR2]) {
        if (r1 == 0 || r2 == 0 || (s == kUges && u == 0) || (s == kUfb && uf == 0)) return res;
        // The edited voltage sets the current and the other voltage is overwritten, so its old
        // value doesn't matter.
        if (s == kUges || (s == kR1 && u > 0)) {
            i = u / (r1 + r2);
            write(kUfb, i * r2);
        } else if (s == kUfb || (s == kR2 && uf > 0)) {
            i = uf / r2;
            write(kUges, i * (r1 + r2));
        }
    } else if (s == kUges || s == kR1) {
        if (u == 0 || r1 == 0 || u < uf || (uf == 0 && r2 == 0)) return res;
        i = (u - uf) / r1;
        if (fix[kUfb])
            write(kR2, uf / i);
        else if (r2 != 0 || fix[kR2])
            write(kUfb, r2 * i);
        else
            write(kR2, uf / i);
    } else {
        if (uf == 0 || r2 == 0 || u < uf || (u == 0 && r1 == 0)) return res;
        i = uf / r2;
        if (fix[kUges])
            write(kR1, (u - uf) / i);
        else if (r1 != 0 || fix[kR1])
            write(kUges, r1 * i + uf);
        else
            write(kR1, (u - uf) / i);
    }
    // a zero current (Uges = Ufb) would write an infinity: nothing is written then
    if (target >= 0 && std::isfinite(value)) {
        res.written = target;
        res.text = FormatFloat(QStringLiteral("0.###"), value);
    }
    // The current is reported even if no field was written; the early returns above skip it.
    res.current = CurrentText(i);
    return res;
}

}  // namespace vorak
