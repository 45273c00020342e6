/*
 * Turns one directory pattern line of a part into a path and decides which entries of two menus
 * are enabled or shown. ExpandPartDirPattern rewrites the line from left to right and hands back
 * the result with the fixed text before the first "$"; PartDirInside takes both and tells whether
 * the path stayed in the directory that this text names. The menu functions work out their flags
 * from a state struct alone, so the caller fills it in first.
 */
#include "parts/partstools.h"

#include <QDir>
#include <optional>

#include "foundation/dateformat.h"

namespace vorak {

QString CompactDate(const QDate& d) {
    return QStringLiteral("%1%2%3")
        .arg(d.year() % 100, 2, 10, QLatin1Char('0'))
        .arg(QString::number(d.month(), 16).toUpper())
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

namespace {

// A field's text as a single path element.
QString PathElement(QString text) {
    text.replace(QLatin1Char(' '), QLatin1Char('_'));
    text.replace(QLatin1Char('/'), QLatin1Char('_'));
    text.replace(QLatin1Char('\\'), QLatin1Char('_'));
    // Runs after the separators are gone, so one check of the first character is enough: "../x"
    // becomes ".._x" and then "_._x".
    if (text.startsWith(QLatin1Char('.'))) text[0] = QLatin1Char('_');
    return text;
}

// Returns a pointer so that a field with an empty text differs from a missing one (nullptr). It
// points into the map and holds only while the map is unchanged.
const QString* FieldText(const QMap<QString, QString>& fields, const QString& name) {
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return &it.value();
    return nullptr;
}

bool FieldPlaceholder(const QString& name) {
    return !name.isEmpty() && name == name.trimmed() && name == name.toUpper();
}

}  // namespace

PartDirExpansion ExpandPartDirPattern(const QString& line, const QMap<QString, QString>& fields, const QDateTime& now) {
    PartDirExpansion out;
    const qsizetype first = line.indexOf(QLatin1Char('$'));
    out.base = first < 0 ? line : line.left(first);
    QString text = line;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('$'), pos);
        if (open < 0) break;
        const qsizetype close = text.indexOf(QLatin1Char('$'), open + 1);
        if (close < 0) break;  // an unclosed "$" ends the scan and stays
        const QString name = text.mid(open + 1, close - open - 1);
        // Stays unset for an unknown name, which is not the same as an empty replacement. Fields
        // are tried first: a field DATUM wins over reading "$DATUM$" as a date format "ATUM".
        std::optional<QString> with;
        if (name.isEmpty()) {
            with = QStringLiteral("$");
        } else if (const QString* value = FieldPlaceholder(name) ? FieldText(fields, name) : nullptr) {
            with = PathElement(*value);
        } else if (name.startsWith(QLatin1Char('D'))) {
            const QString format = name.mid(1);
            if (format.trimmed().isEmpty())
                with = QString();
            else if (format.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0)
                with = CompactDate(now.date());
            else
                with = FormatDateTimePattern(format, now);
        } else if (name == QLatin1String("A")) {
            with = CompactDate(now.date());
        }
        if (!with) {
            // Skips the closing "$" too, so it cannot open the next placeholder: with x unknown,
            // "$x$b$A$" keeps "$x$b" and still expands "$A$".
            pos = close + 1;
            continue;
        }
        text.replace(open, close - open + 1, *with);
        pos = open + with->size();
    }
    out.path = text;
    return out;
}

bool PartDirInside(const QString& path, const QString& base) {
    const QString p = QDir::cleanPath(path);
    if (p == QLatin1String("..") || p.startsWith(QLatin1String("../"))) return false;
    // the directory the text before the first placeholder names
    QString dir = base;
    const qsizetype slash = dir.lastIndexOf(QLatin1Char('/'));
    // Cuts a half-written last element: base "parts/img_" gives the directory "parts".
    dir = slash < 0 ? QString() : dir.left(slash);
    if (dir.isEmpty()) return !p.contains(QLatin1String("/../"));
    dir = QDir::cleanPath(dir);
    if (dir == QLatin1String("/")) return p.startsWith(QLatin1Char('/'));
    // The added "/" keeps a sibling such as "parts2/x" from passing as lying below "parts".
    return p == dir || p.startsWith(dir + QLatin1Char('/'));
}

ToolsMenuEnabled PopBExpEnabled(const ToolsMenuState& s) {
    ToolsMenuEnabled e;
    e.inventar = s.partsOpen;
    e.verz = s.verzPattern;
    e.einzelgeratGo = s.singleDevice;
    // Level 1 blocks this entry, and through e.gen the barcode entry below as well.
    e.gen = !s.readOnly && s.partsOpen && s.deleteLevel != 1;
    e.barcodeErzeuge = e.gen && !s.partsEmpty;
    e.einzelgerat = !s.singleDevicesReadOnly;
    return e;
}

QString EinzelgeratOfPartSql(qint64 part, qint64 variant) {
    QString sql = QStringLiteral("SELECT ID FROM projekteinzel WHERE Bauteil_ID=") + QString::number(part);
    if (variant > 0) sql += QStringLiteral(" AND BauteilVariante_ID=") + QString::number(variant);
    return sql;
}

BarcodeMenuItems PopBarcodeItems(const BarcodeMenuState& s) {
    BarcodeMenuItems m;
    m.genTestVisible = s.partsPage;
    m.boxItemsVisible = s.boxesPage;
    m.druckEnabled = !s.variantsEmpty;
    m.info2Visible = s.hasInfo && !s.formatButton;
    m.info2Enabled = m.info2Visible && !s.info.isEmpty();
    return m;
}

}  // namespace vorak
