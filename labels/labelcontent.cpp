/*
 * Turns the rows of one label into text lines, fits them to the cell and paints them.
 * BuildLabelLines puts the code, wrapped in tildes, in front of the header and the part lines;
 * GetLabelCode reads that code from the database. DrawLabel takes its own copy of the lines, lets
 * FitLabel choose the font size and rewrite the copy, then walks down the cell with a running
 * offset U that each drawn piece moves on. SetupLabelBarcode has to run before a 1D code is drawn,
 * as it sets the symbol kind and the bar width. The symbol side is worked out when the lines are
 * built and again when they are drawn, so moduleMm must be set before and stay the same.
 */
#include "labels/labelcontent.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"
#include "labels/datamatrix.h"
#include "labels/labeldevice.h"

namespace vorak {

namespace {

// Compares with the ASCII digits because Ean13LabelText subtracts '0' from each character;
// QChar::isDigit would also accept digits of other scripts. An empty text counts as not numeric.
bool digitsOnly(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The null test comes first because a null QVariant of a number type would otherwise read as "0"
// and show a storage place that was not set.
QString valueText(const QVariant& v) { return v.isNull() || !v.isValid() ? QString() : v.toString(); }

// A header value holding "." or a double quote is enclosed in double quotes.
QString headerValue(const QString& v) {
    if (v.contains(QLatin1Char('.')) || v.contains(QLatin1Char('"'))) return QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

}  // namespace

// Sizes are cut, not rounded, so the cell never exceeds its size in mm. At 300 dpi a width of 50
// mm is 11.81 * 50 = 590.55, so LW is 590, and TW leaves out one millimetre (11 px), which gives
// 579.
LabelGeometry MakeLabelGeometry(double W, double H, int dpiX, int dpiY) {
    LabelGeometry g;
    g.W = W;
    g.H = H;
    g.dpmmX = dpiX / 25.4;
    g.dpmmY = dpiY / 25.4;
    g.LW = int(std::trunc(g.dpmmX * W));
    g.LH = int(std::trunc(g.dpmmY * H));
    g.TW = g.LW - int(std::trunc(g.dpmmX));
    return g;
}

QString Label2DText(qint64 vid, qint64 kid, qint64 kiid) {
    QStringList fields;
    // The variant is named only without a stock row: vid 7, kid 42, kiid 3 gives "1I42" and "2I3",
    // while vid 7 alone gives "I7".
    if (kid < 1 && vid > 0) fields << QStringLiteral("I") + QString::number(vid);
    if (kid >= 1) fields << QStringLiteral("1I") + QString::number(kid);
    if (kiid > 0) fields << QStringLiteral("2I") + QString::number(kiid);
    if (fields.isEmpty()) return {};
    const QChar gs(29), rs(30), eot(4);
    return QStringLiteral("[)>") + rs + QStringLiteral("06") + gs + fields.join(gs) + rs + eot;
}

QString Ean13LabelText(const QString& code) {
    QString t = code;
    if (t.size() <= 13) {
        while (t.size() < 12) t.prepend(QLatin1Char('0'));
    } else {
        t = t.left(13);
    }
    // Expects digits only, which GetLabelCode checks before calling. Texts padded to 12 digits
    // skip this test, as they carry no check digit yet.
    if (t.size() == 13) {
        int sum = 0;
        for (int i = 0; i < 12; ++i) sum += (t[i].unicode() - '0') * (i % 2 ? 3 : 1);
        // Weights run 1, 3, 1, 3 from the left. For 1234567890128 the sum is 26 + 3 * 22 = 92, so
        // the check digit is 10 - 2 = 8. The outer modulo turns 10 into 0 when the sum ends in 0.
        if ((10 - sum % 10) % 10 != t[12].unicode() - '0') {
            WriteLog(QStringLiteral("W: EAN13 check digit wrong: ") + t, 0);
            return {};
        }
    }
    return t;
}

// Settings and measurer are kept by reference and the connection as a plain pointer, so all three
// must outlive the builder; the geometry is copied. With a null connection GetLabelCode yields no
// code.
LabelBuilder::LabelBuilder(const LabelSheetSettings& settings, const LabelGeometry& geometry, const TextMeasurer& measurer,
                           TZConnection* conn)
    : s_(settings), g_(geometry), m_(measurer), conn_(conn) {}

void LabelBuilder::SetupLabelBarcode() {
    switch (s_.codeKind) {
        case 1: kind_ = BarcodeKind::Interleaved2of5; break;  // modulo-10 check digit
        case 3: kind_ = BarcodeKind::Ean13; break;
        case 4: kind_ = BarcodeKind::Code39; break;  // no check digit
        default: kind_ = BarcodeKind::Code128B; break;
    }
    static constexpr double widths[] = {0.125, 0.25, 0.5, 1.0};
    const double mm = s_.codeWidth >= 0 && s_.codeWidth < 4 ? widths[s_.codeWidth] : 0.25;
    // Whole pixels keep all narrow bars equally wide: at 300 dpi 0.25 mm is 2.95, so 3 px. An
    // index outside the table falls back to 0.25 mm.
    modul_ = int(std::lround(g_.dpmmX * mm));
}

// The size is in points, so the measurer has to know the printer's resolution for widths and
// heights to come out in device pixels.
QFont LabelBuilder::font(int size) const {
    QFont f;
    if (!s_.fontName.isEmpty()) f.setFamily(s_.fontName);
    f.setPointSize(size);
    return f;
}

int LabelBuilder::width(const QString& text, int size) const { return int(std::lround(m_.textWidth(font(size), text))); }

int LabelBuilder::lineHeight(int size) const { return int(std::lround(m_.lineHeight(font(size)))); }

bool LabelBuilder::anyHeaderField() const {
    for (int i = 0; i <= 4; ++i)
        if (s_.fields[std::size_t(i)]) return true;
    return false;
}

int LabelBuilder::side2D(const QString& text) const {
    QImage probe(100, 100, QImage::Format_RGB32);
    probe.fill(Qt::white);
    // Drawn into a scratch image only to learn m, the module count that the side is computed from.
    // A negative result is treated as 0.
    const int m = std::max(0, DrawDatamatrix(probe, text));
    int d = DatamatrixModule(g_.dpmmX, moduleMm);
    // The wanted module size is limited so that m + 2 modules fit both ways. With m = 16 and a
    // cell of 590 x 236 px the limits are 32 and 13, so the side is at most 13 * 18 = 234 px.
    // DrawLabel repeats this sum and must agree with it, or the centring is off.
    d = std::min({d, g_.LW / (m + 2), g_.LH / (m + 2)});
    return d * (m + 2);
}

QString LabelBuilder::GetLabelCode(const LabelRow& first, int* side) const {
    if (side) *side = 0;
    if (s_.codeKind <= 0 || !conn_) return {};
    QStringList sql{QStringLiteral("SELECT v.Bezeichnung AS Bez, b.Bezeichnung AS BBez,"),
                    QStringLiteral("v.Bezeichnung AS LBez, c.Bezeichnung AS CBez,"),
                    QStringLiteral("v.Barcode AS VBarcode, k.Barcode, v.ArtikelNr,"),
                    QStringLiteral("v.ID AS VID, k.ID AS KID, k.Kiste_ID AS KIID"),
                    QStringLiteral("FROM bauteilkiste k"),
                    QStringLiteral("LEFT JOIN bauteilvariante v ON (v.ID = k.BauteilVariante_ID)"),
                    QStringLiteral("LEFT JOIN bauteil b ON (b.ID = v.Bauteil_ID)"),
                    QStringLiteral("LEFT JOIN gehause c ON (c.ID = v.Gehause_ID)"),
                    QStringLiteral("WHERE k.Kiste_ID = :Kiste_ID"),
                    QStringLiteral("AND k.ID = :KID")};
    // The 2D message is built from ids alone, so only the 1D kinds require a barcode on the
    // variant or the stock row.
    if (s_.codeKind <= 4) {
        sql << QStringLiteral("AND (( Not(v.Barcode IS NULL) AND (v.Barcode <> ''))")
            << QStringLiteral(" OR  ( Not(k.Barcode IS NULL) AND (k.Barcode <> '')))");
    }
    if (s_.fields[9]) sql << QStringLiteral("AND v.ID = :LID");
    sql << QStringLiteral("ORDER BY Bez, LBez, CBez");
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn_));
    q->SQL().SetText(sql.join(QLatin1Char('\n')));
    q->ParamByName(QStringLiteral("Kiste_ID"))->SetAsInteger(s_.kisteId);
    q->ParamByName(QStringLiteral("KID"))->SetAsInteger(first.KID);
    // Bound under the same condition that added :LID to the statement; the two tests have to
    // change together.
    if (s_.fields[9]) q->ParamByName(QStringLiteral("LID"))->SetAsInteger(first.LID);
    q->Open();
    if (q->IsEmpty()) return {};
    q->First();
    if (s_.codeKind == 5) {
        const QString text = Label2DText(q->FieldByName(QStringLiteral("VID"))->AsLargeInt(),
                                         q->FieldByName(QStringLiteral("KID"))->AsLargeInt(),
                                         q->FieldByName(QStringLiteral("KIID"))->AsLargeInt());
        if (!text.isEmpty() && side) *side = side2D(text);
        return text;
    }
    QString code = q->FieldByName(QStringLiteral("Barcode"))->AsString();
    // The stock row's own barcode wins; the variant's is the fallback.
    if (code.isEmpty()) code = q->FieldByName(QStringLiteral("VBarcode"))->AsString();
    // Code 128 (kind 2) takes any text. The other 1D kinds, Code 39 included, are used here for
    // digits only, and anything else leaves the label without a code.
    if (s_.codeKind != 2 && !digitsOnly(code)) return {};
    if (s_.codeKind == 3) return Ean13LabelText(code);  // a wrong check digit: no code
    return code;
}

LabelLines LabelBuilder::BuildLabelLines(const std::vector<const LabelRow*>& rows) const {
    LabelLines out;
    auto add = [&](const QString& line) {
        out.lines << line;
        // unsplittable runs parallel to lines; whoever inserts or removes a line must do the same
        // in both.
        out.unsplittable.push_back(false);
        if (memLog) memLog(line);
    };
    if (rows.empty()) return out;
    const LabelRow& first = *rows.front();
    int side = 0;
    const QString code = GetLabelCode(first, &side);
    if (!code.isEmpty()) {
        add(QLatin1Char('~') + code + QLatin1Char('~'));
        out.codeLine = true;
        out.codeSide = s_.codeKind == 5 ? side : 0;
    }
    if (anyHeaderField()) {
        QStringList values;
        if (s_.fields[0]) values << headerValue(s_.kisteName);
        if (s_.fields[1]) values << headerValue(valueText(first.LagerNr));
        if (s_.fields[2]) values << headerValue(valueText(first.LagerPosX));
        if (s_.fields[3]) values << headerValue(valueText(first.LagerPosY));
        if (s_.fields[4]) values << headerValue(valueText(first.LagerPosZ));
        // Empty values keep their place between the dots: box K1 with 3, null and 2 gives
        // "[K1.3..2]".
        add(QLatin1Char('[') + values.join(QLatin1Char('.')) + QLatin1Char(']'));
    }
    const bool anyDetail = s_.fields[6] || s_.fields[7] || s_.fields[8];
    // pending is the line being built, sep the ": " still owed after a part name, and firstDetail
    // suppresses the " | " before the first detail. With name, variant and package chosen, part R
    // with variants "R 10k" and "R 22k" in 0805 becomes "R: 10k/0805 | 22k/0805".
    QString pending, sep;
    bool firstDetail = false;
    qint64 previous = 0;
    for (const LabelRow* row : rows) {
        // Only neighbouring rows of the same part share a line, so the order of rows matters. With
        // fields[9] set, each row starts its own line.
        if (row->ID != previous || s_.fields[9]) {
            if (!pending.isEmpty()) add(pending);
            pending.clear();
            if (s_.fields[5]) pending = row->Bez;
            if (s_.fields[5] && anyDetail) {
                sep = QStringLiteral(": ");
                firstDetail = true;
            }
        }
        previous = row->ID;
        QStringList parts;
        if (s_.fields[6]) {
            QString l = row->LBez;
            // The variant name often repeats the part name, which already leads the line; "R 10k"
            // after "R" is cut to "10k".
            if (s_.fields[5] && !row->Bez.isEmpty() && l.startsWith(row->Bez)) l = l.mid(row->Bez.size());
            parts << l.trimmed();
        }
        if (s_.fields[7]) parts << row->CBez.trimmed();
        if (s_.fields[8]) parts << row->ABez.trimmed();
        parts.removeAll(QString());
        const QString details = parts.join(QLatin1Char('/'));
        const QString probe = pending + sep + (details.isEmpty() ? QString() : QStringLiteral(" | ")) + details;
        // Measured at the smallest font, so a break comes only where shrinking could not help. The
        // probe counts both separators even if one is not written, which makes it break slightly
        // early. The finished line keeps an owed ": " and the details open the next line.
        if (width(probe, kLabelMinFontSize) >= g_.TW && !pending.isEmpty()) {
            add(pending + sep);
            sep.clear();
            pending = details;
        } else {
            if (!pending.isEmpty() && !details.isEmpty() && !firstDetail) pending += QStringLiteral(" | ");
            if (!details.isEmpty()) {
                pending += sep + details;
                sep.clear();
            }
        }
        if (!details.isEmpty()) firstDetail = false;
    }
    if (!pending.isEmpty()) add(pending);
    return out;
}

LabelBuilder::Fit LabelBuilder::FitLabel(LabelLines& l) const {
    const int chosen = std::max(kLabelMinFontSize, s_.fontSize);
    const bool header = anyHeaderField();
    auto lineSlots = [&] {
        int n = int(l.lines.size());
        // The code line takes codeHeight slots in place of its one, plus one for its printed text:
        // 4 lines with height 3 and text make 4 + 3 - 1 + 1 = 7.
        if (l.codeLine) n += s_.codeHeight - 1 + (s_.codeText ? 1 : 0);
        return n;
    };
    int n = lineSlots();
    // Merging and splitting work against the height plus 2 mm; only the last step holds the lines
    // to the real height by shrinking.
    const int high = int(std::trunc(g_.dpmmY * (g_.H + 2)));
    int size = chosen;
    // 1. too many lines: merge from the end, at one point less
    if (n * lineHeight(size) > high) {
        if (size > kLabelMinFontSize) --size;
        for (int i = int(l.lines.size()) - 1; i >= 2; --i) {
            const QString merged = l.lines[i - 1] + QStringLiteral(" / ") + l.lines[i];
            if (width(merged, size) < g_.TW) {
                l.lines[i - 1] = merged;
                l.lines.removeAt(i);
                l.unsplittable.erase(l.unsplittable.begin() + i);
                --n;
            }
        }
    }
    // 2. room left: split the widest over-wide line
    size = chosen;
    const int lh = lineHeight(size);
    // Each round either adds a slot or marks a line unsplittable, so the loop ends. It needs room
    // for one more line before it looks for a candidate.
    while ((n + 1) * lh < high) {
        int best = -1, bestWidth = g_.TW;
        for (int i = header ? 1 : 0; i < int(l.lines.size()); ++i) {
            if (l.unsplittable[std::size_t(i)] || (i == 0 && l.codeLine)) continue;
            const int w = width(l.lines[i], size);
            if (w > bestWidth) {
                best = i;
                bestWidth = w;
            }
        }
        if (best < 0) break;
        const QString line = l.lines[best];
        QString head, rest;
        if (line.contains(QLatin1Char('|')) || line.contains(QLatin1Char(':'))) {
            int at = line.indexOf(QLatin1Char('|'));
            if (at < 0) {
                at = line.indexOf(QLatin1Char(':'));
            } else {
                // Takes the bar nearest the middle. "10k/0805 | 22k/0805 | 47k/0805" has 30
                // characters and bars at 9 and 20; 20 is closer to 15, so "47k/0805" moves to the
                // new line and the bar stays behind. A colon is used only when there is no bar.
                const double mid = line.size() / 2.0;
                for (int next = line.indexOf(QLatin1Char('|'), at + 1); next >= 0; next = line.indexOf(QLatin1Char('|'), next + 1))
                    if (std::abs(next - mid) < std::abs(at - mid)) at = next;
            }
            head = line.left(at + 1);
            rest = line.mid(at + 1).trimmed();
        } else {
            const QString t = line.trimmed();
            int at = t.indexOf(QLatin1Char(' '));
            if (at >= 0) {
                const double mid = t.size() / 2.0;
                // Distances to the middle first fall and then rise, so the search can stop at the
                // first space that is no closer.
                for (int next = t.indexOf(QLatin1Char(' '), at + 1); next >= 0 && std::abs(next - mid) < std::abs(at - mid);
                     next = t.indexOf(QLatin1Char(' '), next + 1))
                    at = next;
                head = t.left(at).trimmed();
                rest = t.mid(at + 1).trimmed();
            }
        }
        // Nothing would move to a new line, so this one is marked; without the mark it would be
        // chosen again forever.
        if (rest.isEmpty()) {
            l.unsplittable[std::size_t(best)] = true;
            continue;
        }
        l.lines[best] = head;
        l.lines.insert(best + 1, rest);
        l.unsplittable.insert(l.unsplittable.begin() + best + 1, false);
        ++n;
    }
    // 3. shrink until the lines fit the label height
    const int limit = int(std::trunc(g_.dpmmY * g_.H));
    while (limit < n * lineHeight(size) && size > kLabelMinFontSize) --size;
    return {size, n, lineHeight(size)};
}

int LabelBuilder::shrinkAndCut(QString& text, int size) const {
    while (size > kLabelMinFontSize && width(text, size) > g_.TW) --size;
    // At the smallest size characters are dropped from the end until the text fits. The caller's
    // text is changed, and the size to draw it with is returned.
    if (size <= kLabelMinFontSize)
        while (!text.isEmpty() && width(text, size) > g_.TW) text.chop(1);
    return size;
}

void LabelBuilder::drawLinear(QPainter& p, const QString& code, int left, int top, int& U, int lh, int size) const {
    BarcodeKind kind = kind_;
    QString text = code;
    // Code set C packs two digits into one symbol character, so an even number of digits gives a
    // shorter code. The choice is local and leaves kind_ alone for the next label.
    if (kind == BarcodeKind::Code128B && text.size() % 2 == 0 && digitsOnly(text)) kind = BarcodeKind::Code128C;
    const BarcodeSymbol sym = EncodeBarcode(kind, text);
    if (!sym.ok()) {
        WriteLog(QStringLiteral("E: Barcode \"") + text + QStringLiteral("\": ") + sym.error, 0, clLogError);
        // U is not advanced, so the text lines move up into the space of the failed code.
        return;  // the label is printed without its code
    }
    const int height = lh * s_.codeHeight;
    int modul = modul_;
    // The bars must stay below the label width less 2 mm. A symbol of 101 modules at 3 px is 303
    // px; with 250 px available it drops to 2 px, or 202. One pixel is the floor, even if that is
    // still too wide.
    const int fit = int(std::trunc(g_.dpmmX * (g_.W - 2)));
    while (modul >= 2 && sym.width * modul >= fit) --modul;
    const int w = sym.width * modul;
    const int x0 = left + (g_.LW - w) / 2;
    const int y0 = top + U;
    for (int x = 0; x < sym.width;) {
        if (!sym.dark(x, 0)) {
            ++x;
            continue;
        }
        int run = 1;
        while (x + run < sym.width && sym.dark(x + run, 0)) ++run;
        // Neighbouring dark modules are painted as one rectangle: three at 2 px give a single bar
        // of 6 px.
        p.fillRect(QRect(x0 + x * modul, y0, run * modul, height), Qt::black);
        x += run;
    }
    U += height;
    if (s_.codeText) {
        QString t = code;
        const int fs = shrinkAndCut(t, size);
        const QFont f = font(fs);
        p.setFont(f);
        const int tw = width(t, fs);
        // drawText with a point expects the baseline, hence the ascent added to the line's top.
        p.drawText(QPointF(left + (g_.LW - tw) / 2, top + U + m_.ascent(f)), t);
        // Moves on by the label's line height even if this text was shrunk, matching the slot
        // FitLabel counted for it.
        U += lh;
    }
}

void LabelBuilder::DrawLabel(QPainter& p, LabelLines l, int left, int top) const {
    const Fit fit = FitLabel(l);
    const int lh = fit.lineHeight;
    const bool has2D = l.codeLine && s_.codeKind == 5;
    int U;
    if (s_.alignment == 0) {
        U = int(std::trunc(g_.dpmmY));
    } else {
        const int lines = has2D ? fit.lineSlots - (s_.codeHeight + 1) : fit.lineSlots;
        U = (g_.LH - (has2D ? l.codeSide : 0) - lines * lh) / 2;
        // Lines and symbol higher than the cell would make U negative; the symbol then starts 2 px
        // below the top edge.
        if (has2D) U = std::max(U, 2);
    }
    // Clip, pen and font belong to the caller's painter; restore() at the end gives them back.
    p.save();
    p.setClipRect(QRect(left, top, g_.LW, g_.LH));  // nothing spills into the neighbouring label
    p.setPen(Qt::black);
    for (int i = 0; i < int(l.lines.size()); ++i) {
        QString line = l.lines[i];
        if (i == 0 && l.codeLine) {
            // Strips the tilde at each end; one inside the code stays.
            const QString code = line.mid(1, line.size() - 2);
            if (has2D) {
                QImage probe(100, 100, QImage::Format_RGB32);
                probe.fill(Qt::white);
                const int m = std::max(0, DrawDatamatrix(probe, code));
                int d = DatamatrixModule(g_.dpmmX, moduleMm);
                d = std::min({d, g_.LW / (m + 2), g_.LH / (m + 2)});
                const int side = d * (m + 2);
                if (side > 0) {
                    QImage symbol(side, side, QImage::Format_RGB32);
                    symbol.fill(Qt::white);
                    if (m > 0) DrawDatamatrix(symbol, code);
                    p.drawImage(QRect(left + (g_.LW - side) / 2, top + U, side, side), symbol);
                }
                U += side;
            } else {
                drawLinear(p, code, left, top, U, lh, fit.fontSize);
            }
            continue;
        }
        // Each line may shrink further on its own, while the distance between lines stays that of
        // the fitted size.
        const int size = shrinkAndCut(line, fit.fontSize);
        const QFont f = font(size);
        p.setFont(f);
        const int x = s_.alignment == 0 ? left + int(std::trunc(g_.dpmmX)) : left + (g_.LW - width(line, size)) / 2;
        p.drawText(QPointF(x, top + U + m_.ascent(f)), line);
        U += lh;
    }
    p.restore();
}

}  // namespace vorak
