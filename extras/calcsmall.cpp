/*
 * Turns the texts of calculator edits into numbers, computes the missing quantities and hands them
 * back as texts ready for display. Typed numbers are read through num, and a result that is not
 * finite comes back as an empty text, which spares callers a check for division by zero. No
 * function keeps state between calls.
 */
#include "extras/calcsmall.h"

#include <cmath>

#include "foundation/numberformat.h"

namespace vorak {

namespace {

constexpr double kReference = 1.25;

double num(const QString& s) { return StrToFloatDef(s, 0); }

QString finite(const QString& format, double v) { return std::isfinite(v) ? FormatFloat(format, v) : QString(); }

// Four decimals with the decimal separator in use; QString::number itself writes a point. NaN is
// how the antenna functions mark a missing input, and it leaves here as an empty text.
QString fixed4(double v) {
    if (!std::isfinite(v)) return {};
    QString s = QString::number(v, 'f', 4);
    s.replace(QLatin1Char('.'), DecimalSeparator());
    return s;
}

const double kFrequencyFactor[] = {1.0, 1e3, 1e6, 1e9};
const double kMetresPerUnit[] = {1e-3, 1e-2, 1.0, 1e3};

// An index outside 0..3, such as the -1 of a combo without a choice, gives 0, which the callers
// take as "no result".
double frequencyFactor(int unit) { return unit >= 0 && unit < 4 ? kFrequencyFactor[unit] : 0; }
double metresPerUnit(int unit) { return unit >= 0 && unit < 4 ? kMetresPerUnit[unit] : 0; }

AntennaResult fractions(double lambda, QString value) {
    return {std::move(value), fixed4(lambda * 0.5), fixed4(lambda * 0.25), fixed4(lambda * 0.125),
            fixed4(lambda * 0.0625)};
}

}  // namespace

QString Lm317Vout(const QString& r1, const QString& r2) {
    if (r1.isEmpty() || r2.isEmpty() || num(r1) == 0) return {};
    return finite(QStringLiteral("0.##"), kReference * (1 + num(r2) / num(r1)));
}

QString Lm317R2(const QString& vout, const QString& r1) {
    if (vout.isEmpty() || r1.isEmpty()) return {};
    // 5 V with R1 = 240 gives (4 − 1) × 240 = 720; 1 V gives -48 and so an empty text.
    const double r2 = (num(vout) / kReference - 1) * num(r1);
    return r2 < 0 ? QString() : finite(QStringLiteral("0.##"), r2);
}

UripResult CalcUrip(const QString& uText, const QString& rText, const QString& iText, const QString& pText) {
    UripResult res{{true, true, true, true}, {}, {}, {}, {}};
    const QString* texts[] = {&uText, &rText, &iText, &pText};
    int filled = 0;
    for (const QString* t : texts) filled += t->isEmpty() ? 0 : 1;
    if (filled < 2) return res;
    for (int k = 0; k < 4; ++k) res.enabled[k] = !texts[k]->isEmpty();
    const bool hu = res.enabled[0], hr = res.enabled[1], hi = res.enabled[2];
    double u = hu ? num(uText) : 0, r = hr ? num(rText) : 0, i = hi ? num(iText) : 0,
           p = res.enabled[3] ? num(pText) : 0;
    // The first matching pair wins, and with three or more values filled the others are recomputed
    // from it. P = 4 and R = 100 reach the last branch: U = √400 = 20 and I = 4 / 20 = 0.2.
    if (hu && hr) {
        i = u / r;
        p = u * i;
    } else if (hu && hi) {
        p = u * i;
        r = u / i;
    } else if (hu) {
        r = u * u / p;
        i = u / r;
    } else if (hi && !hr) {
        r = p / (i * i);
        u = i * r;
    } else if (hr && hi) {
        u = r * i;
        p = u * i;
    } else {
        u = std::sqrt(p * r);
        i = p / u;
    }
    // a division by 0 shows nothing rather than an infinity
    if (!std::isfinite(u) || !std::isfinite(r) || !std::isfinite(i) || !std::isfinite(p)) return res;
    res.u = FormatFloat(QStringLiteral("0.0###"), u);
    res.r = FormatFloat(QStringLiteral("0.0###"), r);
    res.i = FormatFloat(QStringLiteral("0.0#####"), i);
    res.p = FormatFloat(QStringLiteral("0.0###"), p);
    return res;
}

double AntennaSpeed() { return 299792458.0; }

AntennaResult AntennaFromFrequency(const QString& frequency, int frequencyUnit, int wavelengthUnit) {
    const double f = num(frequency) * frequencyFactor(frequencyUnit);
    const double perUnit = metresPerUnit(wavelengthUnit);
    const double lambda = f == 0 || perUnit == 0 ? std::nan("") : AntennaSpeed() / f / perUnit;
    return fractions(lambda, fixed4(lambda));
}

AntennaResult AntennaFromWavelength(const QString& wavelength, int wavelengthUnit, int frequencyUnit) {
    const double typed = num(wavelength);
    const double metres = typed * metresPerUnit(wavelengthUnit);
    const double factor = frequencyFactor(frequencyUnit);
    const double f = metres == 0 || factor == 0 ? std::nan("") : AntennaSpeed() / metres / factor;
    // The fractions come from the typed wavelength in its own unit, so the rounding of f doesn't
    // touch them and they appear even when f is empty.
    return fractions(typed, fixed4(f));
}

}  // namespace vorak
