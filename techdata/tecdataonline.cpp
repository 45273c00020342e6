/*
 * Turns a distributor's product reply into grid rows, and those rows into the parameter text
 * stored for a variant. ReadTecDataReply walks the JSON, looks each parameter number up in the
 * mapping lines and has WertText convert the value; TecDataTakeOver then merges the rows into the
 * existing text. Nothing is kept between calls: all input comes in as arguments, and
 * SetMappedOwnName changes the list it is given.
 */
#include "techdata/tecdataonline.h"

#include "foundation/orderedjson.h"
#include "foundation/sqlliterals.h"

namespace vorak {

namespace {

void RemoveFirst(QString& s, const QString& part) {
    const qsizetype at = s.indexOf(part);
    if (at >= 0) s.remove(at, part.size());
}

}  // namespace

// The unit is the text between the brackets of ownName, and "[" is looked for before "(". With
// "Spannung [V]" and "100V, 200V" the text "V, " is found at index 3, the value is cut to "100V",
// the unit goes and "100" is left to parse.
QString WertText(const QString& ownName, const QString& value) {
    qsizetype open = ownName.indexOf(QLatin1Char('['));
    QChar close = QLatin1Char(']');
    if (open < 0) {
        open = ownName.indexOf(QLatin1Char('('));
        close = QLatin1Char(')');
    }
    if (open < 0) return value;
    qsizetype end = ownName.indexOf(QLatin1Char(']'), open + 1);
    if (end < 0) end = ownName.indexOf(QLatin1Char(')'), open + 1);
    if (end < 0) return value;
    const QString unit = ownName.mid(open + 1, end - open - 1);
    if (unit.isEmpty()) return value;
    QString t = value;
    const qsizetype listed = t.indexOf(unit + QStringLiteral(", "));
    if (listed > 2) t.truncate(listed + unit.size());
    RemoveFirst(t, unit);
    if (unit == QString(QChar(0x2126))) {
        // The longer word goes first; removing "Ohm" from "Ohms" would leave an "s" in the number
        // text.
        RemoveFirst(t, QStringLiteral("Ohms"));
        RemoveFirst(t, QStringLiteral("Ohm"));
    }
    RemoveFirst(t, QStringLiteral("±"));
    t.remove(QLatin1Char(' '));
    t = ParseSIValue(t);
    // The default 0 makes unreadable text and a real zero look alike, so both return the
    // distributor's text unchanged.
    if (StrToFloatDefAny(t, 0) != 0) return FormatSIValue(t, true);
    return value;
}

QString TecDataTakeOver(const QString& oldTecData, const std::vector<TTecDataGridRow>& rows, const QString& supplier) {
    OrderedJson out = OrderedJson::object();
    // Each member carried over becomes a JSON string, so a stored number 5 comes out as "5".
    if (std::optional<OrderedJson> old = ParseOrderedJson(oldTecData); old && old->is_object())
        for (auto it = old->begin(); it != old->end(); ++it)
            if (!it.value().is_array()) out[it.key()] = JsonText(it.value()).toStdString();
    if (rows.empty()) return WriteJsonOneLine(out);
    for (const TTecDataGridRow& r : rows) {
        if (r.ownName.isEmpty() || r.ownValue.isEmpty()) continue;
        const std::string key = r.ownName.toStdString();
        // This must be evaluated before out[key] is assigned, because operator[] creates the
        // member. If two rows share an own name, the later one wins and finds the key present.
        const bool plain = out.contains(key) || UnitTakesPrefix(r.ownName);
        out[key] = (plain ? ParseSIValue(r.ownValue) : r.ownValue).toStdString();
    }
    // The block is written even if no row qualifies, as an empty array. Old arrays were dropped
    // above, so repeating the take-over replaces the block and does not add a second one.
    OrderedJson block = OrderedJson::array();
    for (const TTecDataGridRow& r : rows) {
        if (r.name.isEmpty() || r.value.isEmpty()) continue;
        OrderedJson o = OrderedJson::object();
        if (!r.id.isEmpty()) o["ID"] = r.id.toStdString();
        o["Name"] = r.name.toStdString();
        o["Value"] = r.value.toStdString();
        block.push_back(std::move(o));
    }
    out[(QLatin1Char('$') + supplier + QLatin1Char('$')).toStdString()] = std::move(block);
    return WriteJsonOneLine(out);
}

// The "=" belongs to the search key, so number 1 does not match a line starting "ID12=". The first
// matching line wins.
QString MappedOwnName(const QStringList& mapping, const QString& number) {
    const QString key = QStringLiteral("ID") + number + QLatin1Char('=');
    for (const QString& line : mapping)
        if (line.startsWith(key)) return line.mid(key.size());
    return {};
}

// Edits the first matching line, the same one MappedOwnName reads, and appends a line if there is
// none. True means the list changed, also when an empty name was appended for a new number.
bool SetMappedOwnName(QStringList& mapping, const QString& number, const QString& ownName) {
    const QString key = QStringLiteral("ID") + number + QLatin1Char('=');
    for (QString& line : mapping)
        if (line.startsWith(key)) {
            if (line.mid(key.size()) == ownName) return false;
            line = key + ownName;
            return true;
        }
    mapping << key + ownName;
    return true;
}

namespace {

// The pointer refers into o and is valid only while o lives unchanged. A missing member or a
// non-object gives null, so lookups can be chained without raising.
const OrderedJson* Child(const OrderedJson& o, const char* name) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(name);
    return it == o.end() ? nullptr : &*it;
}

// The text of o.outer.inner when outer is an object holding inner.
QString InnerText(const OrderedJson& o, const char* outer, const char* inner) {
    const OrderedJson* a = Child(o, outer);
    if (!a || !a->is_object()) return {};
    const OrderedJson* b = Child(*a, inner);
    return b ? JsonText(*b) : QString();
}

}  // namespace

TTecDataReply ReadTecDataReply(const OrderedJson& reply, const QStringList& mapping) {
    TTecDataReply r;
    const OrderedJson* p = Child(reply, "Product");
    if (!p || !p->is_object()) return r;
    r.product = true;
    if (const OrderedJson* v = Child(*p, "ProductUrl"); v && v->is_string()) r.productUrl = JsonText(*v);
    if (const OrderedJson* v = Child(*p, "QuantityAvailable"); v && v->is_number()) r.inStock = JsonText(*v);
    r.status = InnerText(*p, "ProductStatus", "Status");
    if (const OrderedJson* v = Child(*p, "Discontinued"); v && v->is_boolean()) r.discontinued = v->get<bool>();
    if (const OrderedJson* v = Child(*p, "EndOfLife"); v && v->is_boolean()) r.endOfLife = v->get<bool>();
    r.manufacturer = InnerText(*p, "Manufacturer", "Name");
    if (const OrderedJson* v = Child(*p, "ManufacturerProductNumber"); v && v->is_string()) r.partNumber = JsonText(*v).trimmed();
    if (const OrderedJson* params = Child(*p, "Parameters"); params && params->is_array()) {
        for (const OrderedJson& e : *params) {
            TTecDataGridRow row;
            const OrderedJson* id = Child(e, "ParameterId");
            // A row without a positive number stays empty but is still pushed, which keeps row
            // positions equal to element positions in "Parameters".
            if (id && id->is_number() && id->get<double>() > 0) {
                row.id = JsonText(*id);
                if (const OrderedJson* t = Child(e, "ParameterText")) row.name = JsonText(*t);
                if (const OrderedJson* t = Child(e, "ValueText")) row.value = JsonText(*t);
                row.ownName = MappedOwnName(mapping, row.id);
                if (!row.ownName.isEmpty()) row.ownValue = WertText(row.ownName, row.value);
            }
            r.rows.push_back(row);
        }
    }
    // These rows have no number and no own name, so TecDataTakeOver puts them into the distributor
    // block without an "ID" and sets no own parameter from them.
    auto extra = [&r](const char* label, const QString& text) {
        if (!text.isEmpty()) r.rows.push_back({QString(), QLatin1String(label), text, QString(), QString()});
    };
    extra("Serie", InnerText(*p, "Series", "Name"));
    // Direct children are joined in reply order: "A" with children "B" and "C" gives "A/B/C". A
    // child without a name adds just the slash.
    QString category;
    if (const OrderedJson* c = Child(*p, "Category"); c && c->is_object()) {
        category = InnerText(*p, "Category", "Name");
        if (const OrderedJson* kids = Child(*c, "ChildCategories"); kids && kids->is_array())
            for (const OrderedJson& k : *kids)
                if (k.is_object()) {
                    const OrderedJson* name = Child(k, "Name");
                    category += QLatin1Char('/') + (name ? JsonText(*name) : QString());
                }
    }
    extra("Kategorie", category);
    extra("RohsStatus", InnerText(*p, "Classifications", "RohsStatus").trimmed());
    return r;
}

}  // namespace vorak
