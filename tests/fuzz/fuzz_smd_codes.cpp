// Any bytes as the SMD marking-code table file "smdcodes.csv": read into lines and the table,
// every row as long as the header, each field's value as a code and the codes of a variant's
// SMD text matched against it. A value is empty or two lines (resistor, capacitor).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "extras/smdcodes.h"

using namespace vorak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = SmdLines(bytes);
    SmdTable table;
    const bool parsed = ParseSmdTable(lines, &table);
    if (!parsed && (!table.names.isEmpty() || !table.rows.empty())) std::abort();
    if (parsed && table.names.isEmpty()) std::abort();
    if (table.rows.size() > size_t(lines.size())) std::abort();
    for (const QString& name : table.names) (void)SmdFieldDisplay(name);
    for (const QStringList& row : table.rows) {
        if (row.size() != table.names.size()) std::abort();
        for (const QString& field : row) {
            const QString value = SmdValueText(field);
            if (!value.isEmpty() && value.count(QLatin1Char('\n')) != 1) std::abort();
            const QString input = field.left(3);
            for (const QString& code : MatchingSmdCodes(row.join(QLatin1Char(';')), input))
                if (!code.startsWith(input, Qt::CaseInsensitive)) std::abort();
            (void)SmdRowMatches(row.first(), input);
        }
    }
    // a single field taken off any line always makes progress
    for (QString line : lines) {
        while (!line.isEmpty()) {
            const qsizetype before = line.size();
            (void)TakeSmdField(line);
            if (line.size() >= before) std::abort();
        }
    }
    return 0;
}
