/*
 * Fills text templates with record values and works out titles and file names for printed lists.
 * The cutting functions split a template at its marker comments into head, repeated block and
 * tail; the Fill functions then replace $NAME$ placeholders in one piece from a row, and
 * ReplaceSums sets the totals. Rows, clock, pictures and page captions arrive as parameters or
 * callbacks, so the code here works on strings and opens no dataset or window itself.
 */
#include "exchange/htmlprint.h"

#include <QFileInfo>

#include "foundation/dateformat.h"
#include "foundation/filenames.h"
#include "foundation/htmlcodec.h"
#include "foundation/numberformat.h"

namespace vorak {

// The markers are matched literally, blanks included. The closing "$" keeps them apart: a search
// for the $START$ marker does not stop at $STARTDET$ or $STARTDETMAIN$.
const char* const kMarkStart = "<!-- $START$ -->";
// The cutting code uses marker lengths as plain numbers: 16 for the start marker, 14 for this one,
// 21 for kMarkEndDetMain and 17 for kMarkEndDet. A changed marker text needs its number changed
// too.
const char* const kMarkEnd = "<!-- $END$ -->";
const char* const kMarkStartDetMain = "<!-- $STARTDETMAIN$ -->";
const char* const kMarkEndDetMain = "<!-- $ENDDETMAIN$ -->";
const char* const kMarkStartDet = "<!-- $STARTDET$ -->";
const char* const kMarkEndDet = "<!-- $ENDDET$ -->";

namespace {

bool is(const QString& name, const char* other) { return name.compare(QLatin1String(other), Qt::CaseInsensitive) == 0; }

bool contains(const QString& name, const char* part, Qt::CaseSensitivity cs) {
    return name.contains(QLatin1String(part), cs);
}

// Field "Name" with prefix "MAIN." gives "$MAIN.NAME$". The search for it is case-sensitive, so
// templates must write field names in capitals. As the leading "$" belongs to the match, "$NAME$"
// is not found inside "$MAIN.NAME$".
QString placeholder(const QString& prefix, const QString& name) {
    return QLatin1Char('$') + prefix + name.toUpper() + QLatin1Char('$');
}

int find(const QString& text, const char* marker, int from = 0) { return text.indexOf(QLatin1String(marker), from); }

}  // namespace

// Plain-text templates get the value untouched. In HTML an empty value becomes a non-breaking
// space, so that a table cell holding it is not left without content.
QString HtmlValue(const QString& text, bool html) {
    if (!html) return text;
    const QString v = HTMLEncode(text, true);
    return v.isEmpty() ? QStringLiteral("&nbsp;") : v;
}

// Qt's pattern writes the month as capital MM; lower-case mm would mean minutes.
QString ShortDateText(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

QString LongTimeText(const QTime& time) { return time.toString(QStringLiteral("hh:mm:ss")); }

// A missing date is printed as 30.12.1899, not as a blank.
QString PrintDateText(const std::optional<QDate>& date) { return ShortDateText(date ? *date : QDate(1899, 12, 30)); }

// All three tokens come from the one clock passed in, so pieces filled with the same clock show
// the same moment, however long the printing takes.
void ReplaceClock(QString& t, const PrintClock& clock) {
    if (t.contains(QLatin1String("$NOW$")))
        t.replace(QStringLiteral("$NOW$"), ShortDateText(clock.now.date()) + QLatin1Char(' ') + LongTimeText(clock.now.time()));
    if (t.contains(QLatin1String("$DATE$"))) {
        // This pattern goes to FormatDateTimePattern and not to Qt, hence the lower-case mm for
        // the month in the default.
        const QString f = clock.dateFormat.isEmpty() ? QStringLiteral("dd.mm.yyyy") : clock.dateFormat;
        t.replace(QStringLiteral("$DATE$"), FormatDateTimePattern(f, QDateTime(clock.now.date(), QTime(0, 0))));
    }
    if (t.contains(QLatin1String("$TIME$"))) t.replace(QStringLiteral("$TIME$"), LongTimeText(clock.now.time()));
}

// The result is put unescaped into the src attribute of ImageTags, so only letters, digits, dot,
// plus and minus pass. " PNG " gives "png"; "image/png" holds a slash and gives "octet-stream", as
// does an empty type.
QString ImageMediaType(const QString& bildTyp) {
    const QString t = bildTyp.trimmed().toLower();
    if (t.isEmpty()) return QStringLiteral("octet-stream");
    for (const QChar c : t) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                        c == QLatin1Char('.') || c == QLatin1Char('+') || c == QLatin1Char('-');
        if (!ok) return QStringLiteral("octet-stream");
    }
    return t;
}

QString ImageTags(const std::vector<PrintPicture>& pictures) {
    QString out;
    for (const PrintPicture& p : pictures) {
        // A picture without bytes leaves no tag at all, so a list of empty pictures yields an
        // empty string.
        if (p.bytes.isEmpty()) continue;
        out += QStringLiteral("<img src=\"data:image/") + ImageMediaType(p.type) + QStringLiteral(";base64,\n");
        out += QString::fromLatin1(p.bytes.toBase64());
        out += QStringLiteral("\">\n&nbsp;");
    }
    return out;
}

// ---- single records -------------------------------------------------------------------

QString SingleTemplateOf(const QString& dataset) {
    // Names are compared exactly, case included. A dataset that is not in the table, such as
    // qPKostPos, gives an empty string, although PrintKindOf knows that one.
    static const std::pair<const char*, const char*> table[] = {
        {"qHist1", "Hist_1"},     {"qHist", "Hist_1"},          {"qHist2", "Hist_1"},     {"qHist3", "Hist_1"},
        {"qWissen", "Wissen_1"},  {"qBestell", "Bestellen_1"},  {"qProjekt", "Projekt_1"}, {"qPPos", "ProjektPos_1"},
        {"qPKost", "Kosten_1"},   {"qPGKost", "Kosten_1"},      {"qDoku", "Doku_1"}};
    for (const auto& [ds, name] : table)
        if (dataset == QLatin1String(ds)) return QLatin1String(name);
    return {};
}

QString FillRecordTemplate(const QString& tmpl, const PrintRow& row, const PrintClock& clock,
                           const std::function<QString()>& images) {
    QString t = tmpl;
    // The clock tokens go first and so win over a field of the same name: a field "Date" would
    // find its $DATE$ already replaced.
    ReplaceClock(t, clock);
    for (const PrintField& f : row) {
        const QString ph = placeholder(QString(), f.name);
        // Values are formatted and encoded only for placeholders the template really holds.
        if (!t.contains(ph)) continue;
        QString v;
        // Three sources for one field: the change date comes from the date value, the long texts
        // from the full text, and everything else from the display text.
        if (is(f.name, "AendDatum"))
            v = PrintDateText(f.date);
        else if (is(f.name, "Beschreibung") || is(f.name, "Bemerkung") || is(f.name, "KundeBes") || is(f.name, "RepBes"))
            v = HtmlValue(f.full, true);
        else
            v = HtmlValue(f.display, true);
        t.replace(ph, v);
    }
    // The callback runs only when the template asks for pictures, so a template without the token
    // does not pay for loading and encoding them. Without a callback the token is removed.
    if (t.contains(QLatin1String("$IMAGE$"))) t.replace(QStringLiteral("$IMAGE$"), images ? images() : QString());
    return t;
}

QString RecordFileName(const QString& templateName, qint64 id) {
    // Template "Projekt_1" and id 42 give "Projekt_1_42.htm" before MakeFileName sees it.
    return MakeFileName(templateName + QLatin1Char('_') + QString::number(id) + QStringLiteral(".htm"), false);
}

// ---- lists ----------------------------------------------------------------------------

TemplateCut CutAt(const QString& text, int s, int e, int endLength) {
    // s and e are the positions where the two markers begin, and endLength takes the end marker
    // into the block. In "ab", start marker, "x", end marker, "cd" the values are s = 2, e = 19
    // and end = 19 + 14 = 33, so head is "ab", tail is "cd" and both markers stay in the block.
    // The bounds keep positions outside the text from cutting wrongly.
    TemplateCut c;
    s = qBound(0, s, int(text.size()));
    const int end = qBound(s, e + endLength, int(text.size()));
    c.head = text.left(s);
    c.block = text.mid(s, end - s);
    c.tail = text.mid(end);
    return c;
}

std::optional<TemplateCut> CutListTemplate(const QString& text, int dataRows, bool html) {
    const int s = find(text, kMarkStart);
    const int e = find(text, kMarkEnd);
    // Both searches begin at the start of the text, so a first end marker that stands before the
    // start marker counts as unpaired.
    const bool paired = s >= 0 && e > s;
    // Without a proper pair there is no block to repeat, which is acceptable only when exactly one
    // row is to be printed. With 0 or 2 rows the caller gets no cut.
    if (!paired && dataRows != 1) return std::nullopt;
    TemplateCut c;
    if (paired) {
        c = CutAt(text, s, e, 14);
    } else if (s < 0 && e >= 0) {
        // no start marker: the block runs from the beginning through the end marker
        c = CutAt(text, 0, e, 14);
    } else {
        // a start marker without an end marker after it, or none at all: the whole text
        c.block = text;
    }
    // In HTML the markers are comments and stay invisible, so they may remain. In other formats
    // they would show up in the output and are taken out of the block.
    if (!html) {
        const int a = find(c.block, kMarkStart);
        if (a >= 0) c.block.remove(a, 16);
        const int b = find(c.block, kMarkEnd);
        if (b >= 0) c.block.remove(b, 14);
    }
    return c;
}

// Cuts up to three nested levels: the rows, the main block within them and the sub block within
// that. Joined as head, mainHead, subHead, subBlock, subTail, mainTail, tail the parts give back
// the text unchanged, markers included.
std::optional<DetTemplateCut> CutDetTemplate(const QString& text) {
    const int s = find(text, kMarkStart);
    const int e = find(text, kMarkEnd);
    if (s < 0 || e < 0 || e < s) return std::nullopt;
    const TemplateCut rows = CutAt(text, s, e, 14);
    DetTemplateCut d;
    d.head = rows.head;
    d.tail = rows.tail;
    QString mainBlock = rows.block;
    const int ms = find(rows.block, kMarkStartDetMain);
    const int me = find(rows.block, kMarkEndDetMain);
    // This pair is optional. Without it the whole row block serves as the main block, and mainHead
    // and mainTail stay empty.
    if (ms >= 0 && me > ms) {
        const TemplateCut m = CutAt(rows.block, ms, me, 21);
        d.mainHead = m.head;
        d.mainTail = m.tail;
        mainBlock = m.block;
    }
    // Searched in the main block only, so a sub block outside it does not count. Unlike the pair
    // around the main block this one is required, and without it the template is refused.
    const int ss = find(mainBlock, kMarkStartDet);
    const int se = find(mainBlock, kMarkEndDet);
    if (ss < 0 || se < 0 || se < ss) return std::nullopt;
    const TemplateCut sub = CutAt(mainBlock, ss, se, 17);
    d.subHead = sub.head;
    d.subBlock = sub.block;
    d.subTail = sub.tail;
    return d;
}

bool IsHtmlTemplate(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    return ext == QLatin1String("htm") || ext == QLatin1String("html");
}

namespace {

// "$LIEF?_" + X + "$": one pass from the left; a replaced value is never scanned again.
QString replaceSupplierColumns(const QString& piece, const ListPieceInput& in) {
    // The question mark is literal text in the placeholder, not a wildcard.
    static const QString mark = QStringLiteral("$LIEF?_");
    if (!in.supplierValue || !piece.contains(mark)) return piece;
    QString out;
    int pos = 0;
    for (;;) {
        const int hit = piece.indexOf(mark, pos);
        if (hit < 0) break;
        const int close = piece.indexOf(QLatin1Char('$'), hit + mark.size());
        if (close < 0) break;
        // For "$LIEF?_Preis$" hit is 0, the mark is 7 long and close is 12, so x is the 5
        // characters "Preis" and the scan goes on at 13.
        const QString x = piece.mid(hit + mark.size(), close - hit - mark.size());
        const std::optional<QString> v = x.isEmpty() ? std::nullopt : in.supplierValue(x);
        if (!v) {
            // An unknown column stays in the text as it is. Only its first "$" is passed over,
            // because the closing "$" may open the next placeholder: with X unknown,
            // "$LIEF?_X$LIEF?_Preis$" still gets its second column filled.
            out += piece.mid(pos, hit + 1 - pos);
            pos = hit + 1;
            continue;
        }
        out += piece.mid(pos, hit - pos);
        out += in.html ? HtmlValue(*v, true) : *v;
        pos = close + 1;
    }
    out += piece.mid(pos);
    return out;
}

// Field names are matched by part here and not as a whole, so a name that merely contains
// "Bemerkung" also takes the full text. That test respects case, the one for the change date does
// not. withCustomerTexts decides whether KundeBes and RepBes count as long texts.
void replaceMainFields(QString& piece, const PrintRow& main, bool html, bool withCustomerTexts) {
    for (const PrintField& f : main) {
        const QString ph = placeholder(QStringLiteral("MAIN."), f.name);
        if (!piece.contains(ph)) continue;
        QString v;
        if (contains(f.name, "AendDatum", Qt::CaseInsensitive))
            v = PrintDateText(f.date);
        else if (contains(f.name, "Beschreibung", Qt::CaseSensitive) || contains(f.name, "Bemerkung", Qt::CaseSensitive) ||
                 (withCustomerTexts &&
                  (contains(f.name, "KundeBes", Qt::CaseSensitive) || contains(f.name, "RepBes", Qt::CaseSensitive))))
            v = HtmlValue(f.full, html);
        else
            v = HtmlValue(f.display, html);
        piece.replace(ph, v);
    }
}

}  // namespace

// Works on its own copy of the piece, so the block cut from the template can be filled again for
// the next row. The main row goes in before the data row, then supplier columns, row number and
// pictures. A missing row or callback simply skips its step or, for the first two picture tokens,
// leaves an empty place.
QString FillListPiece(QString piece, const ListPieceInput& in, const PrintClock& clock) {
    ReplaceClock(piece, clock);
    if (in.main) replaceMainFields(piece, *in.main, in.html, true);
    if (in.data)
        for (const PrintField& f : *in.data) {
            // Without a prefix the data fields cannot collide with the main fields, whose
            // placeholders carry "MAIN.".
            const QString ph = placeholder(QString(), f.name);
            if (!piece.contains(ph)) continue;
            QString v;
            if (is(f.name, "AendDatum"))
                v = PrintDateText(f.date);
            else if (is(f.name, "Beschreibung") || is(f.name, "Bemerkung") || is(f.name, "BV_Bemerkung") ||
                     is(f.name, "A_Bemerkung") || is(f.name, "KundeBes") || is(f.name, "RepBes"))
                v = HtmlValue(f.full, in.html);
            else
                v = HtmlValue(f.display, in.html);
            piece.replace(ph, v);
        }
    piece = replaceSupplierColumns(piece, in);
    // Comes after the fields, so a data field called "N" would take the placeholder before the row
    // number does.
    piece.replace(QStringLiteral("$N$"), QString::number(in.n));
    if (piece.contains(QLatin1String("$IMAGE$"))) piece.replace(QStringLiteral("$IMAGE$"), in.image ? in.image() : QString());
    if (piece.contains(QLatin1String("$MAIN.IMAGE$")))
        piece.replace(QStringLiteral("$MAIN.IMAGE$"), in.mainImage ? in.mainImage() : QString());
    // Unlike the other two picture tokens this one stays in the text when there is no callback or
    // the callback returns no value.
    if (piece.contains(QLatin1String("$PROJEKT.IMAGE$")) && in.projectImage)
        if (const std::optional<QString> p = in.projectImage()) piece.replace(QStringLiteral("$PROJEKT.IMAGE$"), *p);
    return piece;
}

QString FillDetMainPiece(QString piece, const PrintRow* main, const PrintRow* data, int n, const PrintClock& clock) {
    ReplaceClock(piece, clock);
    // The detail print is HTML throughout, hence the fixed true. The false makes KundeBes and
    // RepBes of the main row use their display text, where FillListPiece takes the full text.
    if (main) replaceMainFields(piece, *main, true, false);
    if (data)
        for (const PrintField& f : *data) {
            const QString ph = placeholder(QString(), f.name);
            if (!piece.contains(ph)) continue;
            QString v;
            if (is(f.name, "AendDatum"))
                v = PrintDateText(f.date);
            else if (is(f.name, "Beschreibung") || is(f.name, "Bemerkung"))
                v = HtmlValue(f.full, true);
            else
                v = HtmlValue(f.display, true);
            piece.replace(ph, v);
        }
    piece.replace(QStringLiteral("$N$"), QString::number(n));
    return piece;
}

QString ShopLinkAddress(const QString& address) {
    QString a = address.trimmed();
    if (a.isEmpty()) return {};
    const QString lower = a.toLower();
    if (!lower.startsWith(QLatin1String("http://")) && !lower.startsWith(QLatin1String("https://")))
        a = QStringLiteral("http://") + a;
    a.replace(QStringLiteral("Ä"), QStringLiteral("Ae"));
    a.replace(QStringLiteral("Ö"), QStringLiteral("Oe"));
    a.replace(QStringLiteral("Ü"), QStringLiteral("Ue"));
    // an address holds no umlauts: the lower-case ones are spelt out as well
    a.replace(QStringLiteral("ä"), QStringLiteral("ae"));
    a.replace(QStringLiteral("ö"), QStringLiteral("oe"));
    a.replace(QStringLiteral("ü"), QStringLiteral("ue"));
    a.replace(QStringLiteral("ß"), QStringLiteral("ss"));
    a.replace(QStringLiteral("µ"), QStringLiteral("%B5"));
    return a;
}

QString FillDetSubPiece(QString piece, const PrintRow& sub, const QString& shopAddress, int n, const PrintClock& clock) {
    ReplaceClock(piece, clock);
    // The prefix "DET." keeps the sub row's fields apart from the main row's, so a name found in
    // both rows can be used for each of them.
    for (const PrintField& f : sub) {
        const QString ph = placeholder(QStringLiteral("DET."), f.name);
        if (!piece.contains(ph)) continue;
        QString v;
        if (contains(f.name, "AendDatum", Qt::CaseInsensitive))
            v = PrintDateText(f.date);
        else if (contains(f.name, "Beschreibung", Qt::CaseSensitive) || contains(f.name, "Bemerkung", Qt::CaseSensitive))
            v = HtmlValue(f.full, true);
        else
            v = HtmlValue(f.display, true);
        piece.replace(ph, v);
    }
    const QString address = ShopLinkAddress(shopAddress);
    // The link is built after the fields, and without an address the token is left alone. The
    // address appears twice with different encoding: once as an attribute value, once as the
    // visible text.
    if (!address.isEmpty() && piece.contains(QLatin1String("$DET.WWW$")))
        piece.replace(QStringLiteral("$DET.WWW$"), QStringLiteral("<a href=\"") + HTMLAttributeEscape(address) +
                                                       QStringLiteral("\">") + HTMLEncode(address, false) +
                                                       QStringLiteral("</a>"));
    piece.replace(QStringLiteral("$N$"), QString::number(n));
    return piece;
}

// Prices carry two fixed decimals, while the quantity shows up to four and only as many as it
// needs, so whole pieces print without decimals.
void ReplaceSums(QString& text, double gPreis, double vpSum, double menge) {
    if (text.contains(QLatin1String("$GPREIS.SUM$"))) text.replace(QStringLiteral("$GPREIS.SUM$"), FormatFloat(QStringLiteral("0.00"), gPreis));
    if (text.contains(QLatin1String("$VPSUM.SUM$"))) text.replace(QStringLiteral("$VPSUM.SUM$"), FormatFloat(QStringLiteral("0.00"), vpSum));
    if (text.contains(QLatin1String("$MENGE.SUM$"))) text.replace(QStringLiteral("$MENGE.SUM$"), FormatFloat(QStringLiteral("0.####"), menge));
}

QString ListFileName(const ListNameInput& in) {
    const QString file = QFileInfo(in.templateFile).fileName();
    // Takes off the dot and a three-letter extension: "Liste.csv" becomes "Liste". qMax covers
    // names shorter than four characters.
    QString name = file.left(qMax(0, int(file.size()) - 4));
    // The first source that is present wins: the order, then the main record, then the data
    // record. A given main record without name and address adds nothing and does not fall back to
    // the data name.
    if (in.auftrag) {
        name += QLatin1Char('_') + *in.auftrag;
    } else if (in.mainGiven) {
        if (in.mainName) name += QLatin1Char('_') + *in.mainName;
        if (in.mainAdr) name += QLatin1Char('_') + *in.mainAdr;
    } else if (in.dataName) {
        name += QLatin1Char('_') + *in.dataName;
    }
    // "Liste_A  B" with two blanks becomes "Liste_A__B" and then "Liste_A_B". The loop repeats
    // because one pass only halves a longer run of underscores.
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    while (name.contains(QLatin1String("__"))) name.replace(QStringLiteral("__"), QStringLiteral("_"));
    const QString suffix = QFileInfo(file).suffix();
    // The condition covers both tests before the choice is made: HTML output and templates without
    // an extension get ".htm", others keep the template's extension.
    name += in.html || suffix.isEmpty() ? QStringLiteral(".htm") : QLatin1Char('.') + suffix;
    return MakeFileName(name, false);
}

// ---- page-list print ------------------------------------------------------------------

QString PageListTitle(const QString& dataset, const QString& sender, bool fromGridMenu, const PrintTitleView& v) {
    // Builds the title from the captions of the pages that are open, reached through the callbacks
    // in v. The main page gives the start, the branches below add sub page and selected record,
    // and the dataset may add a further part whatever page is open.
    auto active = [&](const char* pg) { return v.activeSheet(QLatin1String(pg)); };
    auto caption = [&](const QString& sheet) { return v.caption(sheet); };
    auto value = [&](const char* ds, const char* f) { return v.value(QLatin1String(ds), QLatin1String(f)); };
    const QString main = active("pgMain");
    QString t = caption(main);
    if (main == QLatin1String("tabBauteil")) {
        if (dataset != QLatin1String("qBauteil")) {
            const QString s = active("pgBauteil");
            // The slash is removed from this caption because " / " separates the parts of the
            // title.
            if (s == QLatin1String("tabBGehause"))
                t += QStringLiteral(" / ") + QString(caption(s)).remove(QLatin1Char('/'));
            else if (s == QLatin1String("tabBLief") || s == QLatin1String("tabBBestell") ||
                     s == QLatin1String("tabBProjekt") || s == QLatin1String("tabBBeweg"))
                t += QStringLiteral(" / ") + caption(s);
        }
    } else if (main == QLatin1String("tabProjekt")) {
        const QString pm = active("pgProjMain");
        // On the project page the inner page's caption replaces the main caption instead of
        // following it.
        t = caption(pm);
        auto node = [&](const char* tree) {
            // An empty selection or "*" adds nothing, so the title then stays the plain caption.
            const QString n = v.selectedNode(QLatin1String(tree));
            if (!n.isEmpty() && n != QLatin1String("*")) t += QStringLiteral(": ") + n;
        };
        // The order of this chain matters, since the first match wins. The first three tests look
        // at a sub page and the dataset but not at pm; the later ones depend on pm.
        if (active("pgProjekt") == QLatin1String("tabPUebers") && dataset == QLatin1String("qProjekt")) {
            node("tvProjekt");
        } else if (active("pgGeraet") == QLatin1String("tabPGUebers") && dataset == QLatin1String("qPGeraet")) {
            node("tvPGeraet");
        } else if (active("pgProjektEinzel") == QLatin1String("tabPEUebers") && dataset == QLatin1String("qPEinzel")) {
            t = caption(QStringLiteral("tabPEinzelgeraet"));
        } else if (pm == QLatin1String("tabPEinzelgeraet") && dataset == QLatin1String("qHist3")) {
            t = caption(QStringLiteral("tabPEinzelgeraet"));
            const QString b = value("qPEinzel", "Bezeichnung");
            if (!b.isEmpty()) t += QStringLiteral(": ") + b;
            t += QStringLiteral(" / ") + caption(QStringLiteral("tabPEHistorie"));
        } else if (pm == QLatin1String("tabPDoku") && dataset == QLatin1String("qDoku")) {
            t = caption(QStringLiteral("tabPDoku"));
        } else if (pm == QLatin1String("tabPProjekt") && dataset != QLatin1String("qProjekt")) {
            const QString sub = active("pgProjekt");
            // The position list puts the project before the page, as in "Projekt: X / Positionen",
            // while the history puts it after the page, as in "Projekt / Historie X". The device
            // branch below follows the same pattern.
            if (sub == QLatin1String("tabPPos"))
                t += QStringLiteral(": ") + value("qProjekt", "Bezeichnung") + QStringLiteral(" / ") + caption(sub);
            else if (sub == QLatin1String("tabPHistorie"))
                t += QStringLiteral(" / ") + caption(sub) + QLatin1Char(' ') + value("qProjekt", "Bezeichnung");
            else
                t += QStringLiteral(" / ") + caption(sub);
        } else if (pm == QLatin1String("tabPGeraet") && dataset != QLatin1String("qPGeraet")) {
            const QString sub = active("pgGeraet");
            if (sub == QLatin1String("tabPGPos"))
                t += QStringLiteral(": ") + value("qPGeraet", "Bezeichnung") + QStringLiteral(" / ") + caption(sub);
            else if (sub == QLatin1String("tabPGHistorie"))
                t += QStringLiteral(" / ") + caption(sub) + QLatin1Char(' ') + value("qPGeraet", "Bezeichnung");
            else
                t += QStringLiteral(" / ") + caption(sub);
        }
    } else if (main == QLatin1String("tabAdr")) {
        // The contact part is added for the page's own print button, or for the grid menu while
        // the contact page is open.
        if (sender == QLatin1String("spAKPrint") || (fromGridMenu && active("pgAdr") == QLatin1String("tabAdrKontakt")))
            t += QLatin1Char(' ') + caption(QStringLiteral("tabAdrKontakt")) + QStringLiteral(": ") + value("qAdr", "Bezeichnung");
    } else if (main == QLatin1String("tabExtras")) {
        t += QStringLiteral(" / ") + caption(active("pgExtra"));
    }
    if (dataset == QLatin1String("qKisteB"))
        t += QStringLiteral(" / Bauteile der Kiste: ") + value("qKiste", "Bezeichnung");
    else if (dataset == QLatin1String("qGehauseB"))
        t += QStringLiteral(" / Bauteile mit ausgewähltem Gehäuse: ") + value("qGehause", "Bezeichnung");
    else if (dataset == QLatin1String("qGehauseExp"))
        t += QStringLiteral(" / Import/Export Gehäuse");
    // the key of the page the caption carries
    for (const char* key : {" - F10", " - F9", " - F8", " - F7", " - F6", " - F5", " - F4", " - F3", " - F2"}) {
        // Runs on the finished title because keys can come from several captions: "Projekte - F4 /
        // Historie" becomes "Projekte / Historie". For each key the first occurrence is removed.
        const int at = t.indexOf(QLatin1String(key));
        if (at >= 0) t.remove(at, int(qstrlen(key)));
    }
    return t;
}

QString PageListFileName(const QString& title) {
    QString name = title;
    // Slashes go before MakeFileName so that each becomes an underscore, and colons go before the
    // loop because removing one can bring two underscores together. "Projekte / Historie: A" ends
    // as "Projekte_Historie_A.htm" if MakeFileName leaves it alone.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name = MakeFileName(name, false);
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    name.remove(QLatin1Char(':'));
    while (name.contains(QLatin1String("__"))) name.replace(QStringLiteral("__"), QStringLiteral("_"));
    return name + QStringLiteral(".htm");
}

// ---- popup --------------------------------------------------------------------------------

std::optional<PrintKind> PrintKindOf(const QString& dataset) {
    // The values are set by position, so their order must match the members of PrintKind. A
    // position list such as qPKostPos gets the same result as its head list qPKost, and the last
    // member then names both, positions first. qWissen and qPPos leave the second and third value
    // empty; an unknown dataset has no print kind.
    const QString d = dataset;
    if (d == QLatin1String("qHist1") || d == QLatin1String("qHist2") || d == QLatin1String("qHist3") || d == QLatin1String("qHist"))
        return PrintKind{QStringLiteral("Hist_1"), QStringLiteral("Hist_"), d, {d}};
    if (d == QLatin1String("qWissen")) return PrintKind{QStringLiteral("Wissen_1"), {}, {}, {d}};
    if (d == QLatin1String("qBestell")) return PrintKind{QStringLiteral("Bestellen_1"), QStringLiteral("Bestellen_"), d, {d}};
    if (d == QLatin1String("qProjekt"))
        return PrintKind{QStringLiteral("Projekt_1"), QStringLiteral("Projekt_"), d, {QStringLiteral("qPPos"), d}};
    if (d == QLatin1String("qPPos")) return PrintKind{QStringLiteral("ProjektPos_1"), {}, {}, {d}};
    if (d == QLatin1String("qPKost") || d == QLatin1String("qPKostPos"))
        return PrintKind{QStringLiteral("Kosten_1"), QStringLiteral("Kosten_"), QStringLiteral("qPKost"),
                         {QStringLiteral("qPKostPos"), QStringLiteral("qPKost")}};
    if (d == QLatin1String("qPGKost") || d == QLatin1String("qPGKostPos"))
        return PrintKind{QStringLiteral("Kosten_1"), QStringLiteral("Kosten_"), QStringLiteral("qPGKost"),
                         {QStringLiteral("qPGKostPos"), QStringLiteral("qPGKost")}};
    if (d == QLatin1String("qDoku")) return PrintKind{QStringLiteral("Doku_1"), QStringLiteral("Doku_"), d, {d}};
    return std::nullopt;
}

QString SpecialCaption(const QString& fileName, const QString& prefix) {
    // Only the length of the prefix is used, so the caller must pass a name that begins with it.
    // "Kosten_Summe.htm" with "Kosten_" gives "Summe.htm" and then, without the last four
    // characters, "Summe"; a rest shorter than four gives an empty caption.
    const QString rest = fileName.mid(prefix.size());
    return rest.left(qMax(0, int(rest.size()) - 4));
}

}  // namespace vorak
