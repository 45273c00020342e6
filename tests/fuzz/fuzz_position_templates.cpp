// Any bytes as a position export template: the INI text, its separators, the rotation, every
// replacement value and a line of the values. A rotation is a multiple of 90 within ±270;
// a placement turned by it stays finite with R in [0, 360); a line of one cell without the
// separator or quotes is that cell.
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "exchange/positionexport.h"
#include "foundation/inifile.h"

using namespace vorak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const TIniFile ini(text);
    const QChar sep = TemplateSeparator(ini);
    TemplateDecimalSeparator(ini, QLatin1Char(','));
    TemplateFlag(ini, QStringLiteral("Calculator"), QStringLiteral("Flip"));
    const std::optional<int> angle = ParseRotation(ini.ReadString(QStringLiteral("Calculator"), QStringLiteral("Rotate"), text));
    if (angle) {
        if (*angle % 90 != 0 || *angle <= -360 || *angle >= 360) std::abort();
        const Placement p = TransformPlacement({1.5, -2.5, 45, 0}, {true, true, *angle});
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.r < 0 || p.r >= 360) std::abort();
    }
    QStringList cells;
    for (const QString& section : ini.Sections())
        for (const QString& key : ini.Keys(section)) {
            const QString value = ini.ReadString(section, key, QString());
            QString search, replacement;
            SplitReplacement(value, &search, &replacement);
            cells << value;
        }
    ExportLine(cells, sep);
    const QString plain = QStringLiteral("R1");
    if (sep != QLatin1Char('R') && sep != QLatin1Char('1') && ExportLine({plain}, sep) != plain) std::abort();
    return 0;
}
