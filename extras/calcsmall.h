#pragma once
// The small calculators without widgets: the LM317/LM350 regulator divider, Ohm's law with
// power, and antenna wavelength and frequency. Inputs are the edits' texts (a non-number
// counts 0); an empty result text empties its edit or label.
#include <QString>

namespace vorak {

// Vout = 1.25 × (1 + R2 / R1) as "0.##"; empty unless both are given and R1 is not 0.
QString Lm317Vout(const QString& r1, const QString& r2);
// R2 = (Vout / 1.25 − 1) × R1 as "0.##"; empty unless both are given, and empty for an
// output below the reference voltage (no resistor has a negative value).
QString Lm317R2(const QString& vout, const QString& r1);

struct UripResult {
    bool enabled[4];  // U, R, I, P: false for an empty edit when two or more are filled
    QString u, r, i, p;  // the result labels; empty with fewer than two values or no finite result
};
UripResult CalcUrip(const QString& u, const QString& r, const QString& i, const QString& p);

// The propagation speed of the antenna calculator, m/s.
double AntennaSpeed();
// Unit indexes of the combos: Hz, KHz, MHz, GHz and mm, cm, m, km (-1: none chosen).
struct AntennaResult {
    QString value;             // the other edit: wavelength or frequency
    QString half, quarter, eighth, sixteenth;
};
AntennaResult AntennaFromFrequency(const QString& frequency, int frequencyUnit, int wavelengthUnit);
AntennaResult AntennaFromWavelength(const QString& wavelength, int wavelengthUnit, int frequencyUnit);

}  // namespace vorak
