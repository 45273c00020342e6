/*
 * Turns a label template with $...$ placeholders into printable lines, lays them out in device
 * pixels and paints them. ExpandInfoLabel chooses the barcode, splits the template, fills in
 * record values and sorts the result into text, barcode and picture lines. It sets only the ids of
 * pictures, so their images must be put into the lines before LayoutInfoLabel, or those lines get
 * no height. DrawInfoLabel pairs lines and layout items by index and therefore needs the layout
 * made from the same label; InfoLabelLengthPixels gives the length for the same number of copies.
 */
#include "labels/infolabel.h"

#include <algorithm>
#include <QRegularExpression>
#include <cmath>

#include "foundation/KvUtilK.h"
#include "foundation/dateformat.h"
#include "foundation/orderedjson.h"
#include "labels/datamatrix.h"
#include "labels/labelcontent.h"
#include "labels/labeldevice.h"

namespace vorak {

namespace {

// Accepts only ASCII 0 to 9, not other Unicode digits, and is false for empty text, so an empty
// code never counts as a number.
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// An upper-case placeholder name: A-Z, digits, "_".
bool upperName(const QString& s) {
    // Empty is refused, so a name with an empty part such as "BAUTEIL..NAME" names no field.
    if (s.isEmpty()) return false;
    for (QChar c : s) {
        const bool ok = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                        c == QLatin1Char('_');
        if (!ok) return false;
    }
    return true;
}

// Surrounding blanks are ignored, so " 42 " gives 42. Missing, empty or non-numeric text gives no
// key; 0 and negative numbers do pass.
std::optional<qint64> keyOf(const std::optional<QString>& v) {
    if (!v) return std::nullopt;
    bool ok = false;
    const qint64 n = v->trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// The schema's own spelling of a table name, or empty.
QString schemaTable(const QStringList& tables, const QString& name) {
    // Compares without regard to case and returns the name in lower case: a listed "Bauteil" is
    // found for "BAUTEIL" and comes back as "bauteil".
    for (const QString& t : tables)
        if (t.compare(name, Qt::CaseInsensitive) == 0) return t.toLower();
    return {};
}

// The table a key field points to: "LIEF1_ADR" / "ADRK" → adr, "LIEF1_BAUTEILADR" → bauteiladr.
QString keyTable(const QString& upperStem) {
    if (upperStem == QLatin1String("LIEF1_ADR") || upperStem == QLatin1String("LIEF2_ADR") ||
        upperStem == QLatin1String("ADRK"))
        return QStringLiteral("adr");
    if (upperStem == QLatin1String("LIEF1_BAUTEILADR") || upperStem == QLatin1String("LIEF2_BAUTEILADR"))
        return QStringLiteral("bauteiladr");
    // Any other stem is taken as the table name itself; schemaTable then decides whether such a
    // table exists.
    return upperStem;
}

QString jsonValueText(const OrderedJson& v) {
    // Strings come out without their JSON quotes; numbers, booleans and nested values are written
    // as JSON on one line.
    if (v.is_string()) return JsonText(v);
    return WriteJsonOneLine(v);
}

// TECDATA (all members "name:value", one a line) or one member, by name in any case.
QString tecData(const std::optional<QString>& text, const QString* item) {
    // Missing text, invalid JSON and an unknown member give an empty string rather than "no
    // value", so the placeholder vanishes from the label instead of being printed as written.
    if (!text) return {};
    const std::optional<OrderedJson> j = ParseOrderedJson(*text);
    if (!j || !j->is_object()) return {};
    QStringList out;
    for (auto it = j->begin(); it != j->end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        if (item) {
            if (key.compare(*item, Qt::CaseInsensitive) == 0) return jsonValueText(it.value());
        } else {
            // {"U":"5V","I":2} becomes "U:5V" and "I:2" on two lines, which ExpandInfoLabel later
            // splits into separate label lines.
            out << key + QLatin1Char(':') + jsonValueText(it.value());
        }
    }
    return out.join(QLatin1Char('\n'));
}

// The value of a field placeholder, or nullopt when it names nothing.
std::optional<QString> fieldValue(const QString& name, const InfoLabelSources& src) {
    const QStringList seg = name.split(QLatin1Char('.'));
    if (!upperName(seg[0])) return std::nullopt;
    if (seg[0] == QLatin1String("TECDATA")) {
        if (seg.size() == 1) return tecData(src.row ? src.row(QStringLiteral("TecData")) : std::nullopt, nullptr);
        if (seg.size() == 2) return tecData(src.row ? src.row(QStringLiteral("TecData")) : std::nullopt, &seg[1]);
        return std::nullopt;
    }
    // Every part must be upper case except the one after TECDATA, which is a JSON member name and
    // may be spelled freely.
    for (int i = 1; i < seg.size(); ++i)
        if (!upperName(seg[i]) && !(i >= 1 && seg[i - 1] == QLatin1String("TECDATA"))) return std::nullopt;
    if (seg.size() == 1) return src.row ? src.row(name) : std::nullopt;
    // Shows the path of the type instead of its bare key. Without a usable key the general lookup
    // below takes over.
    if (seg.size() == 2 && seg[0] == QLatin1String("BAUTEIL") && seg[1] == QLatin1String("TREE_TYP_ID") && src.typePath) {
        const std::optional<qint64> k = keyOf(src.row ? src.row(QStringLiteral("Tree_Typ_ID")) : std::nullopt);
        if (k) return src.typePath(*k);
    }
    if (seg.size() > 4 || !src.row || !src.linked) return std::nullopt;
    // T.FIELD, T.F_ID.FIELD, T.TECDATA.item: T's record by the record's key T_ID.
    const QString table = schemaTable(src.tables, keyTable(seg[0]));
    if (table.isEmpty()) return std::nullopt;
    // LIEF1_ADR.NAME reads LIEF1_ADR_ID from the current record and then NAME from that record of
    // adr. The key field keeps the placeholder's stem, and only the table name is mapped.
    const std::optional<qint64> key = keyOf(src.row(seg[0] + QStringLiteral("_ID")));
    // No key means the placeholder is unresolved and stays visible on the label; a key whose
    // record is not found gives empty text instead.
    if (!key) return std::nullopt;
    const InfoRowView rec = src.linked(table, *key);
    if (!rec) return QString();
    if (seg.size() == 2) return rec(seg[1]).value_or(QString());
    if (seg[1] == QLatin1String("TECDATA")) {
        if (seg.size() != 3) return std::nullopt;
        return tecData(rec(QStringLiteral("TecData")), &seg[2]);
    }
    // A second hop through a key of the linked record. BAUTEIL.LIEF1_ADR_ID.NAME loads the record
    // by BAUTEIL_ID, reads its LIEF1_ADR_ID, cuts "_ID" off to find the table adr, and takes NAME
    // from there.
    if (seg.size() != 3 || !seg[1].endsWith(QLatin1String("_ID"))) return std::nullopt;
    const std::optional<QString> keyText = rec(seg[1]);
    const QString second = schemaTable(src.tables, keyTable(seg[1].chopped(3)));
    const std::optional<qint64> key2 = keyOf(keyText);
    // When the key leads to no known table or is not a number, its own text is shown.
    if (second.isEmpty() || !key2) return keyText.value_or(QString());
    const InfoRowView rec2 = src.linked(second, *key2);
    return rec2 ? rec2(seg[2]).value_or(QString()) : QString();
}

// These markers must survive the expansion with their dollar signs, since ApplyInfoLineStyle and
// ExpandInfoLabel look for them in the expanded line.
bool keepsMarker(const QString& name) {
    return name == QLatin1String("B") || name == QLatin1String("FOTO_ID") || name.startsWith(QLatin1String("FOTO_ID:")) ||
           name.startsWith(QLatin1String("LOGO:")) || name.startsWith(QLatin1Char('~'));
}

}  // namespace

// Two digits of the year, the month as one hexadecimal digit and two digits of the day: 5 November
// 2024 gives "24B05". October to December are A to C, which keeps the code at five characters.
QString InfoDateCode(const QDate& d) {
    return QStringLiteral("%1%2%3")
        .arg(d.year() % 100, 2, 10, QLatin1Char('0'))
        .arg(QString::number(d.month(), 16).toUpper())
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// present stays false on every early return, and ExpandInfoLabel then drops the lines that ask for
// the barcode.
InfoBarcode ChooseInfoBarcode(const QString& code, int codeKind, int widthIndex) {
    InfoBarcode b;
    static const double widths[] = {0.125, 0.25, 0.5, 1.0, 2.0};
    // An index outside 0 to 4 falls back to 0.25 mm.
    b.moduleMm = widthIndex >= 0 && widthIndex <= 4 ? widths[widthIndex] : 0.25;
    if (code.isEmpty()) return b;
    b.text = code;
    switch (codeKind) {
    // Kind 0 chooses by content: 12 or 13 digits give EAN-13, any other all-digit code such as
    // "123456" Interleaved 2 of 5, and something like "AB12" Code 128 B.
    case 0:
        if (allDigits(code) && (code.size() == 12 || code.size() == 13))
            b.kind = BarcodeKind::Ean13;
        else if (allDigits(code))
            b.kind = BarcodeKind::Interleaved2of5;
        else
            b.kind = BarcodeKind::Code128B;
        break;
    case 1:
        if (!allDigits(code)) return b;
        b.kind = BarcodeKind::Interleaved2of5;
        break;
    case 2: b.kind = BarcodeKind::Code128; break;
    case 3:
        if (!allDigits(code)) return b;
        // Unlike kind 0, this replaces the text with the result of Ean13LabelText; an empty result
        // means no barcode.
        b.text = Ean13LabelText(code);
        if (b.text.isEmpty()) return b;
        b.kind = BarcodeKind::Ean13;
        break;
    case 4: b.kind = BarcodeKind::Code39; break;
    default: return b;
    }
    b.present = true;
    return b;
}

// The outputs are written only when the result is true, so a caller's values survive a string that
// is too short.
bool InfoBoxCodeSettings(const QString& parEtikett, int* codeKind, int* widthIndex) {
    if (parEtikett.isEmpty()) return false;
    TStringList l;
    l.Delimiter = QLatin1Char(';');
    l.SetDelimitedText(parEtikett);
    QStringList items;
    for (int i = 0; i < l.Count(); ++i) items << l[i];
    if (items.isEmpty()) return false;
    bool ok = false;
    const int format = items.takeFirst().trimmed().toInt(&ok);
    // A leading 0 is followed by two more items that are skipped, so that the indexes below fit
    // both forms: "0;a;b;10;20;3;30;1" and "5;10;20;3;30;1" both leave 10, 20, 3, 30, 1 and give
    // code kind 3 and width index 1.
    if (ok && format == 0) {
        if (!items.isEmpty()) items.removeFirst();
        if (!items.isEmpty()) items.removeFirst();
    }
    if (items.size() <= 4) return false;
    *codeKind = items[2].trimmed().toInt(&ok);
    if (!ok) *codeKind = 0;
    *widthIndex = items[4].trimmed().toInt(&ok);
    // An unreadable width becomes index 1, which is 0.25 mm in ChooseInfoBarcode.
    if (!ok) *widthIndex = 1;
    return true;
}

QStringList SplitInfoTemplate(const QString& text) {
    QStringList lines;
    QString cur;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // At the end of the text this is a null character that matches none of the tests, so a
        // single backslash there is kept.
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        // Must be tested before the line break escapes: two backslashes followed by n give a
        // backslash and the letter n, not a new line.
        if (c == QLatin1Char('\\') && next == QLatin1Char('\\')) {
            cur += QLatin1Char('\\');
            ++i;
        } else if (c == QLatin1Char('\\') && (next == QLatin1Char('n') || next == QLatin1Char('r'))) {
            lines << cur;
            cur.clear();
            ++i;
        } else if (c == QChar(0x00B6) || c == QLatin1Char('\n')) {
            lines << cur;
            cur.clear();
        } else if (c == QLatin1Char('\r')) {
            lines << cur;
            cur.clear();
            // A carriage return with a line feed counts as one break.
            if (next == QLatin1Char('\n')) ++i;
        } else {
            cur += c;
        }
    }
    // The last line is added even when empty, so the result has at least one entry.
    lines << cur;
    return lines;
}

// Goes through the line once from left to right; inserted values are not searched for further
// placeholders. label may be null, in which case the 2D code markers are removed without effect.
QString ExpandInfoPlaceholders(const QString& line, const InfoLabelSources& src, InfoLabel* label) {
    QString out;
    qsizetype i = 0;
    while (i < line.size()) {
        const qsizetype at = line.indexOf(QLatin1Char('$'), i);
        if (at < 0) {
            out += line.mid(i);
            break;
        }
        out += line.mid(i, at - i);
        if (at + 1 < line.size() && line[at + 1] == QLatin1Char('$')) {
            out += QLatin1Char('$');
            i = at + 2;
            continue;
        }
        const qsizetype close = line.indexOf(QLatin1Char('$'), at + 1);
        // A dollar sign without a partner is ordinary text, and so is the rest of the line.
        if (close < 0) {
            out += line.mid(at);
            break;
        }
        const QString name = line.mid(at + 1, close - at - 1);
        const QString whole = line.mid(at, close - at + 1);
        i = close + 1;
        if (name == QLatin1String("B2D") || name == QLatin1String("B2D+")) {
            // The marker leaves no text behind. When a template has several, the last one decides
            // code2DFixed.
            if (label) {
                label->code2D = true;
                label->code2DFixed = name == QLatin1String("B2D+");
            }
        } else if (keepsMarker(name)) {
            out += whole;
        } else if (name == QLatin1String("A")) {
            out += InfoDateCode(src.now.date());
        } else if (name.startsWith(QLatin1Char('D'))) {
            // Every name starting with a capital D is read as a date pattern and does not reach
            // fieldValue. $Dyyyy$ gives the year, $Da$ the same code as $A$, and $D$ alone
            // nothing.
            const QString format = name.mid(1);
            if (format.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0)
                out += InfoDateCode(src.now.date());
            else if (!format.trimmed().isEmpty())
                out += FormatDateTimePattern(format, src.now);
        } else if (const std::optional<QString> v = fieldValue(name, src)) {
            out += *v;
        } else {
            // An unknown name is printed with its dollar signs, so a misspelling shows on the
            // label.
            out += whole;
        }
    }
    return out;
}

// Collects the settings of all $~...$ blocks and removes the blocks from the text. "$~12bc$Title"
// becomes "Title" in 12 point, bold and centred; letters work in either case and unknown ones are
// ignored.
void ApplyInfoLineStyle(InfoLine& line) {
    bool c = false, l = false, r = false;
    QString text;
    qsizetype i = 0;
    // A reference to the line's own text, which is why the result is built in a separate string
    // and assigned only at the end.
    const QString& s = line.text;
    while (i < s.size()) {
        const qsizetype at = s.indexOf(QStringLiteral("$~"), i);
        const qsizetype close = at < 0 ? -1 : s.indexOf(QLatin1Char('$'), at + 2);
        if (at < 0 || close < 0) {
            text += s.mid(i);
            break;
        }
        text += s.mid(i, at - i);
        const QString m = s.mid(at + 2, close - at - 2).toUpper();
        int number = -1;
        for (qsizetype k = 0; k < m.size(); ++k) {
            const QChar ch = m[k];
            if (ch.isDigit()) {
                // At most six digits are converted, which keeps the number within int; the
                // remaining digits are skipped rather than read as a second number.
                qsizetype e = k;
                while (e < m.size() && m[e].isDigit() && e - k < 6) ++e;
                number = m.mid(k, e - k).toInt();
                while (e < m.size() && m[e].isDigit()) ++e;
                // Stops on the last digit because the loop itself advances by one.
                k = e - 1;
                if (number >= 1 && number <= 255) line.size = number;
            } else if (ch == QLatin1Char('C')) {
                c = true;
            } else if (ch == QLatin1Char('L')) {
                l = true;
            } else if (ch == QLatin1Char('R')) {
                r = true;
            } else if (ch == QLatin1Char('U')) {
                line.underline = true;
            } else if (ch == QLatin1Char('I')) {
                line.italic = true;
            } else if (ch == QLatin1Char('B')) {
                line.bold = true;
            } else if (ch == QLatin1Char('S')) {
                line.strike = true;
            }
        }
        i = close + 1;
    }
    // With several alignment letters C wins over L and L over R, whatever their order; with none
    // the line is centred.
    line.align = c ? Qt::AlignHCenter : l ? Qt::AlignLeft : r ? Qt::AlignRight : Qt::AlignHCenter;
    line.text = text;
}

InfoLabel ExpandInfoLabel(const QString& tpl, const InfoLabelSources& src) {
    InfoLabel label;
    const std::optional<QString> code = src.row ? src.row(QStringLiteral("Barcode")) : std::nullopt;
    int kind = 0, width = src.barWidthSetting;
    const std::optional<qint64> box = keyOf(src.row ? src.row(QStringLiteral("Kiste_ID")) : std::nullopt);
    if (box && src.boxSettings) {
        // Separate variables with their own defaults, so the general width setting stays in force
        // when the box has no usable settings.
        int k = 0, w = 1;
        if (InfoBoxCodeSettings(src.boxSettings(*box), &k, &w)) {
            kind = k;
            width = w;
        }
    }
    // Chosen before the lines are built, because each line with $B$ asks whether there is a
    // barcode.
    label.barcode = ChooseInfoBarcode(code.value_or(QString()).trimmed(), kind, width);

    for (const QString& raw : SplitInfoTemplate(tpl)) {
        const QString expanded = ExpandInfoPlaceholders(raw, src, &label);
        static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
        // A field value can contain line breaks, and each piece becomes its own label line. Styles
        // are applied per piece, so a marker at the front affects only the first.
        for (const QString& text : expanded.split(breaks)) {
            InfoLine line;
            line.text = text;
            ApplyInfoLineStyle(line);
            // The marker claims the whole line: other text on it is dropped, and without a barcode
            // the line disappears.
            if (line.text.contains(QStringLiteral("$B$"))) {
                if (!label.barcode.present) continue;
                line.kind = InfoLine::Barcode;
                line.text.clear();
            } else {
                const qsizetype foto = line.text.indexOf(QStringLiteral("$FOTO_ID"));
                const qsizetype logo = line.text.indexOf(QStringLiteral("$LOGO:"));
                if (foto >= 0 || logo >= 0) {
                    const qsizetype at = foto >= 0 ? foto : logo;
                    const qsizetype close = line.text.indexOf(QLatin1Char('$'), at + 1);
                    const QString m = line.text.mid(at + 1, close - at - 1);
                    const qsizetype colon = m.indexOf(QLatin1Char(':'));
                    line.kind = InfoLine::Picture;
                    // When both markers are on one line, the photo wins.
                    line.logo = logo >= 0 && foto < 0;
                    // $FOTO_ID:17$ names picture 17 directly, while $FOTO_ID$ takes the record's
                    // Foto_ID.
                    if (colon >= 0) {
                        line.pictureId = m.mid(colon + 1).trimmed().toLongLong();
                    } else {
                        line.pictureId = keyOf(src.row ? src.row(QStringLiteral("Foto_ID")) : std::nullopt).value_or(0);
                    }
                    line.text.clear();
                    // A missing or unreadable id ends up as 0, and the line is left out.
                    if (line.pictureId <= 0) continue;
                }
            }
            if (line.kind == InfoLine::Text) {
                line.text = line.text.trimmed();
                // Blank lines are not kept, so empty template lines or empty fields add no space
                // to the label.
                if (line.text.isEmpty()) continue;
            }
            label.lines.push_back(line);
        }
    }
    return label;
}

namespace {

QFont lineFont(const InfoLine& l, const QString& family, int size) {
    QFont f(family);
    f.setPointSize(size);
    f.setBold(l.bold);
    f.setItalic(l.italic);
    f.setUnderline(l.underline);
    f.setStrikeOut(l.strike);
    return f;
}

// The left edge of something centred: the free width halved, 0 when less than 2 pixels are free.
int centredLeft(int printableWidth, int width) {
    const int free = printableWidth - width;
    return free < 2 ? 0 : free / 2;
}

}  // namespace

InfoLabelLayout LayoutInfoLabel(const InfoLabel& label, const TextMeasurer& m, int dpiX, int dpiY, int printableWidth,
                                const BarcodeSymbol* code2D, const QString& fontFamily, double moduleMm2D) {
    InfoLabelLayout lay;
    const double ppmmX = dpiX / 25.4, ppmmY = dpiY / 25.4;
    // Half a millimetre between lines: 6 pixels at 300 dpi.
    const int gap = int(std::lround(0.5 * ppmmY));
    int y = 0;
    for (const InfoLine& l : label.lines) {
        InfoLabelLayout::Item it;
        it.top = y;
        if (l.kind == InfoLine::Text) {
            int size = l.size;
            it.font = lineFont(l, fontFamily, size);
            TextLineMetrics mt = m.lineMetrics(it.font, l.text);
            // Shrinks point by point until the line fits, but not below 4 points; a line still too
            // wide then keeps its full measured width.
            while (size > 4 && mt.width > printableWidth) {
                it.font = lineFont(l, fontFamily, --size);
                mt = m.lineMetrics(it.font, l.text);
            }
            // Rounded up so that the reserved space is not smaller than the text.
            it.textWidth = int(std::ceil(mt.width));
            it.height = int(std::ceil(mt.height));
            it.ascent = int(std::lround(mt.ascent));
        } else if (l.kind == InfoLine::Barcode) {
            // Encoded once and kept in the layout, so several barcode lines and the drawing share
            // the same symbol.
            if (!lay.barcode.ok()) lay.barcode = EncodeBarcode(label.barcode.kind, label.barcode.text);
            const BarcodeSymbol& s = lay.barcode;
            if (s.ok()) {
                // The module is a whole number of pixels, at least 1: 0.25 mm at 300 dpi is 2.95,
                // so 3. A symbol 95 modules wide then needs (95 + 20) * 3 = 345 pixels; on a
                // printable width of 300 it drops to 2 and needs 230.
                it.module = std::max(1, int(std::lround(label.barcode.moduleMm * ppmmX)));
                while (it.module > 1 && (s.width + 20) * it.module > printableWidth) --it.module;
                it.height = int(std::lround(8 * ppmmY));
            }
        } else if (!l.image.isNull() && l.image.width() > 0) {
            // scaled down to the printable width when wider, one pixel above and below
            const int w = std::min(printableWidth, l.image.width());
            it.imageSize = QSize(w, int(std::lround(double(l.image.height()) * w / l.image.width())));
            it.height = it.imageSize.height() + 2;
        }
        // A line that cannot be shown takes neither height nor gap, yet its item is still added so
        // that the indexes match those of label.lines.
        if (it.height > 0) y += it.height + gap;
        lay.items.push_back(it);
    }
    if (label.code2D && code2D && code2D->ok()) {
        const int n = std::max(code2D->width, code2D->rows);
        int module = DatamatrixModule(ppmmX, moduleMm2D);
        // The square takes n + 2 modules. With n = 20 and 80 printable pixels at most 80 / 22 = 3
        // pixels per module fit, which gives a side of 66 and adds 72 to the height.
        const int fit = printableWidth / (n + 2);
        if (fit < module) module = fit;
        // When not even one pixel per module fits, the 2D code is left out and takes no space.
        if (module >= 1) {
            lay.module2D = module;
            lay.side2D = (n + 2) * module;
            y += lay.side2D + 2 * module;
        }
    }
    lay.height = y;
    return lay;
}

void DrawInfoLabel(QPainter& p, const InfoLabel& label, const InfoLabelLayout& lay, int printableWidth, int dpiY, int copies,
                   const BarcodeSymbol* code2D) {
    // Copies are stacked downwards, 2 mm apart. InfoLabelLengthPixels reckons with the same
    // distance, so the two must change together.
    const int step = lay.height + int(std::lround(2 * dpiY / 25.4));
    // each picture of a code is rendered once for every line and copy that shows it
    QImage bar;
    const QImage matrix = lay.side2D > 0 && code2D ? RenderMatrix(*code2D, lay.module2D) : QImage();
    for (int c = 0; c < std::max(1, copies); ++c) {
        const int base = c * step;
        for (std::size_t i = 0; i < label.lines.size() && i < lay.items.size(); ++i) {
            const InfoLine& l = label.lines[i];
            const InfoLabelLayout::Item& it = lay.items[i];
            if (it.height <= 0) continue;
            if (l.kind == InfoLine::Text) {
                p.setFont(it.font);
                p.setPen(Qt::black);
                int left = 0;
                if (l.align == Qt::AlignHCenter)
                    left = centredLeft(printableWidth, it.textWidth);
                else if (l.align == Qt::AlignRight)
                    left = std::max(0, printableWidth - it.textWidth);
                // drawText expects the baseline, hence the ascent on top of the line's upper edge.
                p.drawText(QPoint(left, base + it.top + it.ascent), l.text);
            } else if (l.kind == InfoLine::Barcode) {
                // The first barcode line sets module and height for all of them; they agree
                // because every barcode line is laid out from the same symbol.
                if (bar.isNull())
                    bar = RenderLinear(lay.barcode.ok() ? lay.barcode : EncodeBarcode(label.barcode.kind, label.barcode.text),
                                       it.module, it.height);
                const QImage& img = bar;
                p.drawImage(QRect(centredLeft(printableWidth, img.width()), base + it.top, img.width(), img.height()), img);
            } else {
                // Drawn one pixel below the item's top, which uses the two extra pixels of its
                // height as a border above and below.
                const int left = it.imageSize.width() < printableWidth ? centredLeft(printableWidth, it.imageSize.width()) : 0;
                p.drawImage(QRect(left, base + it.top + 1, it.imageSize.width(), it.imageSize.height()), l.image);
            }
        }
        if (!matrix.isNull()) {
            const QImage& img = matrix;
            // The layout ends with the square and two modules of space, so this leaves one module
            // above and one below. With height 172, side 66 and module 3 the square runs from 103
            // to 169.
            const int top = base + lay.height - lay.side2D - lay.module2D;
            p.drawImage(QRect(centredLeft(printableWidth, img.width()), top, img.width(), img.height()), img);
        }
    }
}

// The 2 mm gap lies only between copies, not after the last. Three copies of 172 pixels at 300 dpi
// with margins of 10 give 516 + 48 + 10 = 574; fewer than one copy counts as one.
int InfoLabelLengthPixels(const InfoLabelLayout& lay, int copies, int dpiY, int margins) {
    copies = std::max(1, copies);
    return lay.height * copies + int(std::lround(2 * dpiY / 25.4)) * (copies - 1) + margins;
}

}  // namespace vorak
