/*
 * Parses and writes JSON text whose members keep their order. ParseOrderedJson hands back the
 * value tree; the writers walk such a tree recursively, appending UTF-8 bytes to one std::string
 * that is converted to QString once at the end. writePretty lays out containers and leaves scalars
 * to writeOneLine, and both send names and strings through appendQuoted, so escaping is the same
 * in each layout.
 */
#include "foundation/orderedjson.h"

#include <string>

namespace vorak {

namespace {

void appendQuoted(std::string& out, const std::string& s) {
    static const char hex[] = "0123456789ABCDEF";
    out += '"';
    for (const char ch : s) {
        // The unsigned copy matters where char is signed: bytes of a multi-byte UTF-8 character
        // would be negative there, pass the test below 32 and be escaped one by one.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 32) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0x0F];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void writeOneLine(std::string& out, const OrderedJson& v) {
    if (v.is_object()) {
        if (v.empty()) {
            out += "{}";
            return;
        }
        out += "{ ";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            appendQuoted(out, it.key());
            out += " : ";
            writeOneLine(out, it.value());
        }
        out += " }";
    } else if (v.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& e : v) {
            if (!first) out += ", ";
            first = false;
            writeOneLine(out, e);
        }
        out += ']';
    } else if (v.is_string()) {
        appendQuoted(out, v.get_ref<const std::string&>());
    } else {
        // replace: a number or string never carries invalid UTF-8 here, but no exception may leave
        out += v.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    }
}

void writePretty(std::string& out, const OrderedJson& v, int indent, int depth) {
    const bool object = v.is_object();
    if (!object && !v.is_array()) {
        writeOneLine(out, v);
        return;
    }
    if (v.empty()) {
        out += object ? "{}" : "[]";
        return;
    }
    // Members sit one level deeper than the brackets: indent 2 at depth 1 gives 4 spaces here and
    // 2 before the closing bracket.
    const std::string inner(std::size_t(indent) * std::size_t(depth + 1), ' ');
    out += object ? "{\n" : "[\n";
    std::size_t left = v.size();
    // The iterator's key() is valid for objects only, value() for arrays too, so one loop serves
    // both.
    for (auto it = v.begin(); it != v.end(); ++it) {
        out += inner;
        if (object) {
            appendQuoted(out, it.key());
            out += " : ";
        }
        writePretty(out, it.value(), indent, depth + 1);
        // left counts the entries still to come; it reaches 0 at the last one, which gets no
        // comma.
        out += --left ? ",\n" : "\n";
    }
    out += std::string(std::size_t(indent) * std::size_t(depth), ' ');
    out += object ? '}' : ']';
}

}  // namespace

std::optional<OrderedJson> ParseOrderedJson(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    OrderedJson v = OrderedJson::parse(utf8.constBegin(), utf8.constEnd(), nullptr, /*allow_exceptions=*/false);
    if (v.is_discarded()) return std::nullopt;
    return v;
}

QString WriteJsonOneLine(const OrderedJson& value) {
    std::string out;
    writeOneLine(out, value);
    return QString::fromStdString(out);
}

QString WriteJsonPretty(const OrderedJson& value, int indent) {
    std::string out;
    // A negative indent would turn into a huge std::size_t in writePretty, so it counts as 0.
    writePretty(out, value, indent < 0 ? 0 : indent, 0);
    return QString::fromStdString(out);
}

QString JsonQuoted(const QString& text) {
    std::string out;
    appendQuoted(out, text.toStdString());
    return QString::fromStdString(out);
}

QString JsonText(const OrderedJson& value) {
    if (value.is_string()) return QString::fromStdString(value.get_ref<const std::string&>());
    return WriteJsonOneLine(value);
}

}  // namespace vorak
