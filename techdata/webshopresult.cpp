/*
 * Turns the parsed replies of Farnell (JSON), Mouser (XML) and Digi-Key (JSON) into one common
 * TWebShopResult with texts, stock, price rows, datasheets and the ticks of the boxes. Each mapper
 * fills a fresh result and stores the caller's order numbers first, because the Farnell and Mouser
 * price rows read the first of them. Missing members leave their field empty or at its start
 * value. No state is kept between calls. ApplyVariantCheck only removes ticks, so it has to run on
 * boxes a mapper has already filled.
 */
#include "techdata/webshopresult.h"

#include <cmath>

#include "foundation/numberformat.h"
#include "foundation/sqlliterals.h"

namespace vorak {

namespace {

// Null when object is not a JSON object or lacks the name, so lookups can be chained without a
// type check first. The pointer refers into object and lives no longer than it. A member holding
// JSON null still gives a pointer, which is why callers test the type where it matters.
const OrderedJson* Member(const OrderedJson& object, const char* name) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// The member's text; empty when it is missing.
QString MemberText(const OrderedJson& object, const char* name) {
    const OrderedJson* m = Member(object, name);
    return m ? JsonText(*m) : QString();
}

// The member when it is a string.
std::optional<QString> MemberString(const OrderedJson& object, const char* name) {
    const OrderedJson* m = Member(object, name);
    if (!m || !m->is_string()) return std::nullopt;
    return JsonText(*m);
}

// Accepts whole numbers and strings that hold one, so -4 and " -4 " both give -4. A number written
// with a fraction, such as 4.0, gives no value.
std::optional<qint64> IntegerOf(const OrderedJson& value) {
    if (value.is_number_integer() || value.is_number_unsigned()) return value.get<qint64>();
    if (value.is_string()) {
        bool ok = false;
        const qint64 n = JsonText(value).trimmed().toLongLong(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

// Text that is empty or not a whole number counts as 1; a parsed 0 is returned as 0.
int IntOr1(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 1;
}

// The whole part of value as text (no conversion overflow for any reply number).
QString IntegerText(double value) {
    // Infinity and NaN have no whole part to print and become "0"; 10.9 becomes "10".
    if (!std::isfinite(value)) return QStringLiteral("0");
    return QString::number(std::trunc(value), 'f', 0);
}

// The mask asks for two decimals at least and four at most.
QString PriceText(double value) { return FormatFloat(QStringLiteral("0.00##"), value); }

QString First(const QStringList& list) { return list.isEmpty() ? QString() : list.first(); }

// Description and designation with their boxes.
void SetTexts(TWebShopResult& r, const QString& description, const QString& designation) {
    r.LiefBeschr = description.trimmed();
    r.HerstellerBez = designation.trimmed();
    r.Boxes.LiefBeschr.checked = !r.LiefBeschr.isEmpty();
    r.Boxes.HerstellerBez.checked = !r.HerstellerBez.isEmpty();
    // The article number box follows the manufacturer's designation, not the description: without
    // a designation it stays unticked even when a description came.
    r.Boxes.ArtikelNr.checked = !r.HerstellerBez.isEmpty();
}

// Records the two quantities as they are at the moment of the call, so it has to run after the
// mapper has read them from the reply.
void AddDiagnostics(TWebShopResult& r) {
    r.Diagnostics << QStringLiteral("iMengeVPE: %1").arg(r.MengeVPE) << QStringLiteral("iMengeDiv: %1").arg(r.MengeDiv);
}

// The level is read first and a known negative status then replaces it. Level 250 with status -2
// gives "Short Lead Time"; level 250 with a missing or other status stays "250"; level 0 without a
// known status gives empty text.
QString FarnellStockText(const OrderedJson& stock) {
    QString text;
    if (const OrderedJson* level = Member(stock, "level")) {
        if (std::optional<qint64> n = IntegerOf(*level); n && *n > 0) text = QString::number(*n);
    }
    if (const OrderedJson* status = Member(stock, "status")) {
        switch (IntegerOf(*status).value_or(0)) {
            case -7: text = QStringLiteral("On Demand"); break;
            case -4: text = QStringLiteral("Not Stocked"); break;
            case -3: text = QStringLiteral("No Longer Manufactured"); break;
            case -2: text = QStringLiteral("Short Lead Time"); break;
            case -1: text = QStringLiteral("Awaiting for Delivery"); break;
            default: break;
        }
    }
    return text;
}

// Appends one ticked row per usable price step. r.OrderNr must be filled before the call, since
// its first entry goes into the rows.
void AddFarnellPrices(TWebShopResult& r, const OrderedJson& prices, const QString& unit, const QString& minQty,
                      const QString& packSize) {
    if (!prices.is_array()) return;
    for (const OrderedJson& p : prices) {
        if (!p.is_object()) continue;
        QString fromText;
        double from = 0, to = 0, cost = 0;
        bool hasFrom = false, hasTo = false, hasCost = false;
        // The members are visited by key, so their order within a price step does not matter. The
        // text of "from" is kept beside its number because the row caption shows it as it came.
        for (auto it = p.begin(); it != p.end(); ++it) {
            const QString text = JsonText(it.value());
            if (it.key() == "from") {
                fromText = text;
                from = StrToFloatDefAny(text, 0);
                hasFrom = true;
            } else if (it.key() == "to") {
                to = StrToFloatDefAny(text, 0);
                hasTo = true;
            } else if (it.key() == "cost") {
                cost = StrToFloatDefAny(text, 0);
                hasCost = true;
            }
        }
        // A step needs all three members and a range that rises: from 10 to 99 is kept, from 10 to
        // 10 is dropped.
        if (!hasFrom || !hasTo || !hasCost || !(from < to)) continue;
        r.Prices.push_back({fromText, {PriceText(cost), First(r.OrderNr), unit, minQty, packSize}, true});
        r.Boxes.Preis.checked = true;
    }
}

QString ElementText(const QDomElement& e) { return e.text(); }

}  // namespace

// Adjusts the ticks to the variant that would receive the data. Without a variant the fields of
// the variant are unticked and, except for ArtikelNr, disabled. The price box is left alone in
// both cases.
void ApplyVariantCheck(TWebShopBoxes& boxes, const std::optional<TWebVariantTargets>& variant) {
    if (!variant) {
        boxes.HerstellerBez = {false, false};
        boxes.ArtikelNr.checked = false;
        boxes.LiefBeschr = {false, false};
        boxes.Datenb = {false, false};
        return;
    }
    boxes.HerstellerBez.enabled = boxes.LiefBeschr.enabled = boxes.Datenb.enabled = true;
    // A target that already has text loses its tick so that it is not overwritten by default. The
    // box stays enabled, so the user can still choose to replace the text.
    if (!variant->Bezeichnung.isEmpty()) boxes.HerstellerBez.checked = false;
    if (!variant->ArtikelNr.isEmpty()) boxes.ArtikelNr.checked = false;
    if (!variant->Bemerkung.isEmpty()) boxes.LiefBeschr.checked = false;
    if (!variant->Handbuch.isEmpty()) boxes.Datenb.checked = false;
}

// Cuts the number out of a price with currency signs or other text around it. "$0.50" gives "0.50"
// and "0,45€/St." gives "0,45". Separators are left in place for StrToFloatDefAny to interpret.
double CleanWebPrice(const QString& text) {
    auto allowed = [](QChar c) { return c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('.'); };
    qsizetype start = 0;
    while (start < text.size() && !allowed(text[start])) ++start;
    QString t = text.mid(start);
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank >= 0) t.truncate(blank);
    // Running backwards and cutting at each foreign character leaves the text before the first
    // one, so characters allowed again later on, like the dot of "St.", go too.
    for (qsizetype i = t.size() - 1; i >= 0; --i)
        if (!allowed(t[i])) t.truncate(i);
    return StrToFloatDefAny(t, 0);
}

// Depends on the order of the members in the reply: the outer object is known by its first key,
// and inside it the first and second members are taken by position. Mapped stays false only when
// the outer key does not match; a reply without data is still mapped and gets a StatusText.
TWebShopResult MapFarnellReply(const OrderedJson& reply, const QStringList& orderNr) {
    TWebShopResult r;
    r.OrderNr = orderNr;
    if (!reply.is_object() || reply.empty() || reply.begin().key() != "premierFarnellPartNumberReturn") return r;
    const OrderedJson& ret = reply.begin().value();
    r.Mapped = true;
    QString description, designation;
    if (!ret.is_object() || ret.empty() || JsonText(ret.begin().value()) != QLatin1String("1")) {
        r.StatusText = QStringLiteral("No data");
    } else if (ret.size() >= 2) {
        // Taken by position, whatever its name. Unless it is an array with exactly one product, no
        // field is filled from it and the texts stay empty.
        const OrderedJson& products = std::next(ret.begin()).value();
        if (products.is_array() && products.size() == 1) {
            const OrderedJson& p = products.front();
            description = MemberText(p, "displayName");
            designation = MemberText(p, "translatedManufacturerPartNumber");
            const QString unit = MemberText(p, "unitOfMeasure");
            const QString minQty = MemberText(p, "translatedMinimumOrderQuality");
            const QString packSize = MemberText(p, "packSize");
            r.MengeDiv = IntOr1(minQty);
            r.MengeVPE = IntOr1(packSize);
            r.ProductStatus = MemberText(p, "productStatus");
            // Only these two states are shown as StatusText; ProductStatus keeps the value in
            // every case.
            if (r.ProductStatus == QLatin1String("NO_LONGER_MANUFACTURED") ||
                r.ProductStatus == QLatin1String("NO_LONGER_STOCKED"))
                r.StatusText = r.ProductStatus;
            if (const OrderedJson* stock = Member(p, "stock")) r.InStock = FarnellStockText(*stock);
            if (const OrderedJson* prices = Member(p, "prices")) AddFarnellPrices(r, *prices, unit, minQty, packSize);
            if (const OrderedJson* sheets = Member(p, "datasheets"); sheets && sheets->is_array()) {
                for (const OrderedJson& d : *sheets) {
                    // An entry missing either member is skipped, so the box is ticked only when at
                    // least one datasheet was added.
                    if (!Member(d, "description") || !Member(d, "url")) continue;
                    r.Datasheets.push_back({MemberText(d, "description"), MemberText(d, "url"), false});
                    r.Boxes.Datenb.checked = true;
                }
            }
        }
    }
    SetTexts(r, description, designation);
    AddDiagnostics(r);
    return r;
}

// Steps through the SOAP wrapper to the payload: soap:Envelope, then soap:Body, then the first
// element inside. A document without the wrapper gives its own root, and so does an empty envelope
// or body.
QDomElement MouserDisplayRoot(const QDomDocument& doc) {
    QDomElement e = doc.documentElement();
    if (e.tagName() == QLatin1String("soap:Envelope")) e = e.firstChildElement();
    if (!e.isNull() && e.tagName() == QLatin1String("soap:Body")) e = e.firstChildElement();
    return e.isNull() ? doc.documentElement() : e;
}

// Searches level by level for the first MouserPart, but goes down only through the last child of
// each level. In A(B, C(D, E(MouserPart))) the path is A, C, E; a part below B would not be found.
// Returns a null element when the last child has no element children.
QDomElement FindMouserPart(const QDomElement& root) {
    QDomElement e = root;
    while (!e.isNull()) {
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            if (c.tagName() == QLatin1String("MouserPart")) return c;
        const QDomElement last = e.lastChildElement();
        if (last.isNull() || last.firstChildElement().isNull()) return {};
        e = last;
    }
    return {};
}

// A reply without a part needs no special case: the null element has no children, so both loops
// end at once and an empty but mapped result is returned.
TWebShopResult MapMouserReply(const QDomDocument& doc, const QStringList& orderNr) {
    TWebShopResult r;
    r.OrderNr = orderNr;
    r.Mapped = true;
    const QDomElement part = FindMouserPart(MouserDisplayRoot(doc));
    QDomElement priceBreaks;
    QString description, designation, restriction;
    // One slot per name in sheetNames, so the datasheets are listed in that fixed order and not in
    // the order of the reply.
    QDomElement sheets[3];
    static const char* const sheetNames[3] = {"DataSheetUrl", "ImagePath", "ProductDetailUrl"};
    for (QDomElement c = part.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString name = c.tagName();
        if (name == QLatin1String("PriceBreaks")) priceBreaks = c;
        else if (name == QLatin1String("ManufacturerPartNumber")) designation = ElementText(c);
        else if (name == QLatin1String("Description")) description = ElementText(c);
        else if (name == QLatin1String("Mult")) r.MengeDiv = IntOr1(ElementText(c));
        else if (name == QLatin1String("AvailabilityInStock")) r.InStock = ElementText(c);
        else if (name == QLatin1String("RestrictionMessage")) restriction = ElementText(c);
        else if (name == QLatin1String("LifecycleStatus")) r.ProductStatus = ElementText(c);
        for (int i = 0; i < 3; ++i)
            if (name == QLatin1String(sheetNames[i])) sheets[i] = c;
    }
    for (int i = 0; i < 3; ++i) {
        if (sheets[i].isNull()) continue;
        r.Datasheets.push_back({QLatin1String(sheetNames[i]), ElementText(sheets[i]), false});
        r.Boxes.Datenb.checked = true;
    }
    AddDiagnostics(r);
    for (QDomElement b = priceBreaks.firstChildElement(); !b.isNull(); b = b.nextSiblingElement()) {
        // Both spellings of the tag are accepted; other children are ignored.
        if (b.tagName() != QLatin1String("Pricebreaks") && b.tagName() != QLatin1String("Pricebreak")) continue;
        double quantity = 0, price = 0;
        for (QDomElement v = b.firstChildElement(); !v.isNull(); v = v.nextSiblingElement()) {
            if (v.tagName() == QLatin1String("Quantity")) quantity = StrToFloatDefAny(ElementText(v), 0);
            else if (v.tagName() == QLatin1String("Price")) price = CleanWebPrice(ElementText(v));
        }
        // Quantity and price start at 0, so a step with a missing one is dropped along with those
        // that are 0 or negative.
        if (!(quantity > 0 && price > 0)) continue;
        r.Prices.push_back({FormatFloat(QStringLiteral("0.###"), quantity), {PriceText(price), First(r.OrderNr)}, true});
        r.Boxes.Preis.checked = true;
    }
    SetTexts(r, description, designation);
    // The restriction is reported only when it leaves nothing to buy; with at least one price row
    // the message is not shown.
    if (r.Prices.empty()) r.StatusText = restriction;
    return r;
}

// Lists the price steps of all package variations, those of searchText first. mengeVPE and
// mengeDiv come from the caller because nothing in the reply is read for them. They and
// ShowPackageColumns are set before the type check, so even an unmapped result carries them.
TWebShopResult MapDigiKeyReply(const OrderedJson& reply, const QStringList& orderNr, const QString& searchText,
                               int mengeVPE, int mengeDiv) {
    TWebShopResult r;
    r.OrderNr = orderNr;
    r.MengeVPE = mengeVPE;
    r.MengeDiv = mengeDiv;
    r.ShowPackageColumns = true;
    if (!reply.is_object()) return r;
    r.Mapped = true;
    const OrderedJson* product = Member(reply, "Product");
    if (product && product->is_object()) {
        const OrderedJson& p = *product;
        if (auto s = MemberString(p, "ManufacturerProductNumber")) r.HerstellerBez = s->trimmed();
        if (const OrderedJson* d = Member(p, "Description"))
            if (auto s = MemberString(*d, "DetailedDescription")) r.LiefBeschr = s->trimmed();
        if (auto s = MemberString(p, "ProductUrl")) r.ProductUrl = *s;
        if (const OrderedJson* q = Member(p, "QuantityAvailable"); q && q->is_number()) r.InStock = JsonText(*q);
        if (const OrderedJson* st = Member(p, "ProductStatus"); st && st->is_object() && !st->empty())
            r.ProductStatus = MemberText(*st, "Status");
        if (auto s = MemberString(p, "DatasheetUrl")) r.Datasheets.push_back({QStringLiteral("DatasheetURL"), *s, false});
        if (const OrderedJson* b = Member(p, "Discontinued"); b && b->is_boolean()) r.Discontinued = b->get<bool>();
        if (const OrderedJson* b = Member(p, "EndOfLife"); b && b->is_boolean()) r.EndOfLife = b->get<bool>();
        const QString first = First(orderNr);
        if (const OrderedJson* vars = Member(p, "ProductVariations"); vars && vars->is_array()) {
            // The position behind the last row of searchText. Counting it up keeps those rows in
            // reply order: with variations A and B, steps 1 and 10 each and searchText B, the list
            // reads B1, B10, A1, A10.
            size_t insertAt = 0;
            for (const OrderedJson& v : *vars) {
                if (!v.is_object()) continue;
                QString package;
                if (const OrderedJson* pt = Member(v, "PackageType"); pt && pt->is_object()) package = MemberText(*pt, "Name");
                const QString standard = MemberText(v, "StandardPackage");
                const QString number = MemberText(v, "DigiKeyProductNumber");
                const OrderedJson* pricing = Member(v, "StandardPricing");
                // A variation without a price array is left out entirely, so its number is not
                // added to the order numbers either.
                if (!pricing || !pricing->is_array()) continue;
                // New numbers go to the end, which keeps the caller's first number in front. Case
                // is ignored here, unlike in the comparisons with first and searchText below.
                if (!r.OrderNr.contains(number.trimmed(), Qt::CaseInsensitive)) r.OrderNr << number.trimmed();
                for (const OrderedJson& b : *pricing) {
                    if (!b.is_object()) continue;
                    QString caption;
                    if (const OrderedJson* q = Member(b, "BreakQuantity")) {
                        // The break quantity may come as a number or as text; both end as a whole
                        // number, so 10 and "10" give the same caption.
                        caption = IntegerText(q->is_number() ? q->get<double>() : StrToFloatDefAny(JsonText(*q), 0));
                    }
                    double price = 0;
                    if (const OrderedJson* u = Member(b, "UnitPrice"))
                        price = u->is_number() ? u->get<double>() : StrToFloatDefAny(JsonText(*u), 0);
                    // Only rows of the caller's first order number start ticked, whereas the other
                    // two mappers tick every row.
                    TWebPriceRow row{caption, {PriceText(price), number, package, standard, QString()}, number == first};
                    if (number == searchText) r.Prices.insert(r.Prices.begin() + qsizetype(insertAt++), row);
                    else r.Prices.push_back(row);
                    // One ticked row is enough for the price box; later unticked rows do not clear
                    // it.
                    r.Boxes.Preis.checked = r.Boxes.Preis.checked || row.checked;
                }
            }
        }
        // With no prices to show, the product's state serves as the explanation.
        if (r.Prices.empty()) r.StatusText = r.ProductStatus;
    }
    r.Boxes.LiefBeschr.checked = !r.LiefBeschr.isEmpty();
    r.Boxes.HerstellerBez.checked = !r.HerstellerBez.isEmpty();
    r.Boxes.ArtikelNr.checked = !r.HerstellerBez.isEmpty();
    return r;
}

}  // namespace vorak
