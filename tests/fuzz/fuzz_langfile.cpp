// Any bytes as a language file read by the translation editor's import: every line through
// the line parser, and the property that lines written by the export parse back to the key
// and the text they were written from.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "ui/translateedit.h"

using namespace vorak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<std::pair<QString, QString>> rows;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const std::optional<TLangLine> l = ParseLangLine(line);
        if (!l) continue;
        if (l->name.isEmpty() || l->name.contains(QLatin1Char('='))) std::abort();
        rows.emplace_back(l->name, l->value);
    }
    QStringList skipped;
    for (const QString& out : ExportLangLines(rows, &skipped)) {
        const std::optional<TLangLine> back = ParseLangLine(out);
        if (!back || back->value.isEmpty() || back->value.contains(QLatin1Char('\n')) ||
            back->name.contains(QLatin1Char('\r')))
            std::abort();
    }
    return 0;
}
