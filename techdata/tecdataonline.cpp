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
        RemoveFirst(t, QStringLiteral("Ohms"));
        RemoveFirst(t, QStringLiteral("Ohm"));
    }
    RemoveFirst(t, QStringLiteral("±"));
    t.remove(QLatin1Char(' '));
    t = ParseSIValue(t);
    if (StrToFloatDefAny(t, 0) != 0) return FormatSIValue(t, true);
    return value;
}

QString TecDataTakeOver(const QString& oldTecData, const std::vector<TTecDataGridRow>& rows, const QString& supplier) {
    OrderedJson out = OrderedJson::object();
    if (std::optional<OrderedJson> old = ParseOrderedJson(oldTecData); old && old->is_object())
        for (auto it = old->begin(); it != old->end(); ++it)
            if (!it.value().is_array()) out[it.key()] = JsonText(it.value()).toStdString();
    if (rows.empty()) return WriteJsonOneLine(out);
    for (const TTecDataGridRow& r : rows) {
        if (r.ownName.isEmpty() || r.ownValue.isEmpty()) continue;
        const std::string key = r.ownName.toStdString();
        const bool plain = out.contains(key) || UnitTakesPrefix(r.ownName);
        out[key] = (plain ? ParseSIValue(r.ownValue) : r.ownValue).toStdString();
    }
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

QString MappedOwnName(const QStringList& mapping, const QString& number) {
    const QString key = QStringLiteral("ID") + number + QLatin1Char('=');
    for (const QString& line : mapping)
        if (line.startsWith(key)) return line.mid(key.size());
    return {};
}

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

}  // namespace vorak
