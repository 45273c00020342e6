/*
 * Converts between the JSON text of a record's technical data and editable rows, and keeps the
 * parameter names and templates in the param table. ReadTecData flattens the object into rows;
 * WriteTecData builds the text again and needs the old text, because the array block is carried
 * over from there and not rebuilt from rows. RegisterTecDataNames is the one function here that
 * writes to the database. Template defaults travel as plain name and value pairs, without any SI
 * conversion.
 */
#include "techdata/tecdata.h"

#include <memory>

#include "database/dataset.h"
#include "foundation/clock.h"
#include "foundation/orderedjson.h"
#include "foundation/sqlliterals.h"

namespace vorak {

namespace {

constexpr int kRegistryParNr = 23;
constexpr int kTemplateParNr = 27;

QString WithoutQuotes(QString s) {
    s.remove(QLatin1Char('\''));
    s.remove(QLatin1Char('"'));
    return s;
}

// The text of a member value: strings as they are, null as "", anything else as JSON.
QString MemberText(const OrderedJson& v) {
    if (v.is_null()) return {};
    return JsonText(v);
}

std::string Utf8(const QString& s) {
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

}  // namespace

TTecDataRead ReadTecData(const QString& text, bool display) {
    TTecDataRead r;
    if (text.isEmpty()) return r;
    const std::optional<OrderedJson> v = ParseOrderedJson(text);
    if (!v) {
        r.error = QStringLiteral("TecData: invalid JSON");
        return r;
    }
    if (!v->is_object()) {
        r.error = QStringLiteral("TecData: not a JSON object");
        return r;
    }
    // The first pass takes the parameters and passes over arrays. Stored keeps the exact text
    // beside the formatted Value, so that a row nobody edits can be written back unchanged.
    for (auto it = v->begin(); it != v->end(); ++it) {
        if (it.value().is_array()) continue;
        TTecDataRow row;
        row.Name = QString::fromStdString(it.key());
        row.Stored = MemberText(it.value());
        row.Value = FormatSIValue(row.Stored, UnitTakesPrefix(row.Name));
        row.Edited = false;
        r.rows.push_back(std::move(row));
    }
    if (display) {
        // The arrays get a second pass so that their read-only rows follow all parameters,
        // wherever the array stood in the object. TTecDataGrid::Load relies on this order to find
        // the boundary.
        for (auto it = v->begin(); it != v->end(); ++it) {
            if (!it.value().is_array()) continue;
            for (const OrderedJson& e : it.value()) {
                TTecDataRow row;
                // An element that is not an object still gives a row, with empty name and value.
                if (e.is_object()) {
                    if (e.contains("Name")) row.Name = MemberText(e["Name"]);
                    if (e.contains("Value")) row.Value = MemberText(e["Value"]);
                }
                row.Stored = row.Value;
                row.Edited = false;
                row.ReadOnly = true;
                r.rows.push_back(std::move(row));
            }
        }
    }
    return r;
}

QString WriteTecData(const QString& oldText, const std::vector<TTecDataRow>& rows) {
    std::optional<std::pair<std::string, OrderedJson>> block;
    if (!oldText.isEmpty()) {
        if (const std::optional<OrderedJson> old = ParseOrderedJson(oldText); old && old->is_object()) {
            for (auto it = old->begin(); it != old->end(); ++it)
                if (it.value().is_array()) {
                    // Key and value are copied because old lives only as long as this if
                    // statement.
                    block.emplace(it.key(), it.value());
                    break;
                }
        }
    }
    OrderedJson out = OrderedJson::object();
    for (const TTecDataRow& row : rows) {
        // Display rows of the array are left out here; their content returns through block, so
        // they are not written a second time as parameters.
        if (row.ReadOnly || row.Name.isEmpty()) continue;
        const QString name = WithoutQuotes(row.Name);
        if (name.isEmpty()) continue;
        // Only edited values are parsed. Sending an untouched one through its displayed form could
        // change the stored digits.
        const QString value = row.Edited ? ParseSIValue(row.Value) : row.Stored;
        // Names that become equal once their quotes are gone share one member, and the later row's
        // value wins.
        out[Utf8(name)] = Utf8(value);
    }
    if (block) {
        // a parameter of the same name gives way: the block stays the last member
        out.erase(block->first);
        out[block->first] = block->second;
    }
    return WriteJsonOneLine(out);
}

// Loads the registry row, or appends a new one in memory, merges the missing names into its memo
// and posts once at the end. If all names are already known, an existing row is neither edited nor
// stamped.
void RegisterTecDataNames(TZConnection& conn, const QStringList& names) {
    TZQuery q;
    q.SetConnection(&conn);
    q.SQL().SetText(QStringLiteral("SELECT * FROM param WHERE ParNr = :ParNr"));
    q.ParamByName(QStringLiteral("ParNr"))->SetAsInteger(kRegistryParNr);
    q.Open();
    bool changed = false;
    if (q.IsEmpty()) {
        q.Append();
        q.FieldByName(QStringLiteral("ParNr"))->SetAsInteger(kRegistryParNr);
        q.FieldByName(QStringLiteral("ParName"))->SetAsString(QStringLiteral("TecData"));
        q.FieldByName(QStringLiteral("ValMemo"))->SetAsString(QString());
        changed = true;
    }
    TField* memo = q.FieldByName(QStringLiteral("ValMemo"));
    QStringList list = memo->AsString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Splitting at the line feed leaves a carriage return on lines stored with CR LF. Without this
    // chop such a name would not match in the lookup below.
    for (QString& s : list)
        if (s.endsWith(QLatin1Char('\r'))) s.chop(1);
    for (const QString& name : names) {
        if (name.trimmed().isEmpty()) continue;
        if (list.contains(name, Qt::CaseInsensitive)) continue;
        list.append(name);
        list.sort(Qt::CaseInsensitive);
        for (QString& s : list) s = WithoutQuotes(s);
        // Edit is needed only from the browse state: a row just appended is already open for
        // input, and so is one opened for an earlier name in this loop.
        if (q.State() == TDataSetState::Browse) q.Edit();
        memo->SetAsString(list.join(QLatin1Char('\n')));
        TField* stamp = q.FieldByName(QStringLiteral("AendDatum"));
        const QDateTime now = Clock::instance().now();
        // The stamp follows the column's type: date kinds take the date value, any other kind the
        // day number as a float.
        const TFieldKind k = stamp->Kind();
        if (k == TFieldKind::DateTime || k == TFieldKind::TimeStamp || k == TFieldKind::Date)
            stamp->SetAsDateTime(now);
        else
            stamp->SetAsFloat(DateTimeToDayNumber(now));
        changed = true;
    }
    if (changed) q.Post();
}

QStringList TecDataNames(TZConnection& conn) {
    TZQuery q;
    q.SetConnection(&conn);
    q.SQL().SetText(QStringLiteral("SELECT ValMemo FROM param WHERE ParNr = :ParNr"));
    q.ParamByName(QStringLiteral("ParNr"))->SetAsInteger(kRegistryParNr);
    q.Open();
    if (q.IsEmpty()) return {};
    QStringList list = q.Fields(0)->AsString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& s : list)
        if (s.endsWith(QLatin1Char('\r'))) s.chop(1);
    return list;
}

QString WriteTecDataDefaults(const std::vector<std::pair<QString, QString>>& defaults) {
    OrderedJson out = OrderedJson::object();
    for (const auto& [name, value] : defaults) {
        const QString n = WithoutQuotes(name);
        if (n.isEmpty()) continue;
        out[Utf8(n)] = Utf8(value.trimmed());
    }
    return WriteJsonOneLine(out);
}

// Empty text is a valid empty list and sets no error. On success error is left as it was, so a
// caller that reuses the string must clear it first. Array members are skipped.
std::vector<std::pair<QString, QString>> ReadTecDataDefaults(const QString& text, QString* error) {
    std::vector<std::pair<QString, QString>> out;
    if (text.isEmpty()) return out;
    const std::optional<OrderedJson> v = ParseOrderedJson(text);
    if (!v || !v->is_object()) {
        if (error) *error = QStringLiteral("TecDataDef: not a JSON object");
        return out;
    }
    for (auto it = v->begin(); it != v->end(); ++it)
        if (!it.value().is_array()) out.emplace_back(QString::fromStdString(it.key()), MemberText(it.value()));
    return out;
}

std::vector<TTecDataTemplate> ReadTecDataTemplates(TZConnection& conn) {
    TZQuery q;
    q.SetConnection(&conn);
    q.SQL().SetText(QStringLiteral("SELECT ValText, ValInt, ValMemo FROM param WHERE ParNr = :ParNr ORDER BY ValInt, ValText"));
    q.ParamByName(QStringLiteral("ParNr"))->SetAsInteger(kTemplateParNr);
    q.Open();
    std::vector<TTecDataTemplate> out;
    for (q.First(); !q.Eof(); q.Next()) {
        TTecDataTemplate t;
        t.Name = q.Fields(0)->AsString();
        t.Rank = q.Fields(1)->AsInteger();
        // No error pointer is passed, so a template whose memo cannot be read still appears in the
        // list, with empty Defaults.
        t.Defaults = ReadTecDataDefaults(q.Fields(2)->AsString());
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace vorak
