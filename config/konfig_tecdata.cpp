/*
 * Works on the TecData columns of the tables that have one: it gathers the member names of their
 * JSON objects, or renames or drops one member in all of them. Both directions take their tables
 * from TecDataTables and parse each stored text as ordered JSON. Gathering treats names that
 * differ only in case as one, while renaming matches the exact spelling. RenameTecData leaves the
 * decision about a single object to RenameTecDataMember, which touches no database, and writes the
 * results back inside one transaction.
 */
#include "config/konfig_tecdata.h"

#include <algorithm>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }

void sortWithoutCase(QStringList& names) {
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

}  // namespace

QStringList TecDataTables(TZConnection& db) {
    std::unique_ptr<TZQuery> q(CreateQuery(&db));
    QStringList out;
    for (const QString& t : TableList())
        if (TableFieldExists(*q, t, QStringLiteral("TecData"), DataBaseTypeIndex)) out << t;
    return out;
}

// With "Spannung" in one table and "spannung" in a later one only "Spannung" is listed. An exact
// rename of the listed form therefore leaves the other spelling in the data, and it turns up in
// the next collection.
QStringList CollectTecDataNames(TZConnection& db) {
    QStringList names;
    std::unique_ptr<TZQuery> q(CreateQuery(&db));
    for (const QString& table : TecDataTables(db)) {
        q->Close();
        if (DataBaseTypeIndex < 3) {
            q->SQL().SetText(QStringLiteral("SELECT DISTINCT TecData FROM ") + db.QuoteIdent(table) +
                             QStringLiteral(" WHERE NOT (TecData IS NULL) AND NOT(TecData= :Empty )"));
            // an empty text, not NULL
            q->ParamByName(QStringLiteral("Empty"))->SetAsString(QStringLiteral(""));
        } else {
            q->SQL().SetText(QStringLiteral("SELECT TecData FROM ") + db.QuoteIdent(table) +
                             QStringLiteral(" WHERE NOT (TecData IS NULL)"));
        }
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            const QString text = q->Fields(0)->AsString();
            // The query without the :Empty condition also returns empty texts. Blank ones are
            // passed over here, before parsing, so that they are not logged as broken JSON.
            if (text.trimmed().isEmpty()) continue;
            const std::optional<OrderedJson> v = ParseOrderedJson(text);
            if (!v) {
                WriteLog(QStringLiteral("W: TecData not JSON: ") + table, 0);
                continue;
            }
            // An array or a plain value is valid JSON but has no member names, so it is skipped
            // without a log line.
            if (!v->is_object()) continue;
            for (auto it = v->begin(); it != v->end(); ++it) {
                const QString name = str(it.key());
                if (!names.contains(name, Qt::CaseInsensitive)) names << name;
            }
        }
        q->Close();
    }
    sortWithoutCase(names);
    return names;
}

TecDataRename RenameTecDataMember(const OrderedJson& object, const QString& oldName, const QString& newName) {
    TecDataRename r;
    if (!object.is_object()) return r;
    const std::string from = oldName.toStdString();
    const std::string to = newName.trimmed().toStdString();
    if (!object.contains(from)) return r;
    // Writing to an existing key would replace that member's value, so {"A":1,"B":2} with A to B
    // is reported as a clash and left alone. The comparison with from lets a rename to the same
    // name through.
    if (!to.empty() && to != from && object.contains(to)) {
        r.clash = true;
        return r;
    }
    // The object is rebuilt in iteration order because that keeps the renamed member in its place:
    // {"A":1,"B":2,"C":3} with B to X gives {"A":1,"X":2,"C":3}, and with a blank new name
    // {"A":1,"C":3}.
    OrderedJson out = OrderedJson::object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() != from) {
            out[it.key()] = it.value();
            continue;
        }
        ++r.count;
        if (!to.empty()) out[to] = it.value();
    }
    r.result = std::move(out);
    return r;
}

std::vector<std::pair<QString, int>> RenameTecData(TZConnection& db, const QString& oldName, const QString& newName) {
    std::vector<std::pair<QString, int>> counts;
    // Log lines are held back until the commit, so a save that is rolled back leaves no report of
    // renames that did not last.
    QStringList lines;
    const QStringList tables = TecDataTables(db);
    std::unique_ptr<TZQuery> q(CreateQuery(&db));
    TransactionGuard tx(db);
    for (const QString& table : tables) {
        q->Close();
        if (DataBaseTypeIndex < 3) {
            // a pre-filter only: the exact member compare below decides
            q->SQL().SetText(QStringLiteral("SELECT ID, TecData FROM ") + db.QuoteIdent(table) +
                             QStringLiteral(" WHERE TecData LIKE :Tc") + LikeEscapeClause(DataBaseTypeIndex) +
                             QLatin1Char(' '));
            // The name is searched in its quoted JSON form, and wildcards in it are escaped, so an
            // underscore in a name matches only itself. A hit may still be a value instead of a
            // member name.
            q->ParamByName(QStringLiteral("Tc"))
                ->SetAsString(QLatin1Char('%') + EscapeLike(JsonQuoted(oldName)) + QLatin1Char('%'));
        } else {
            q->SQL().SetText(QStringLiteral("SELECT ID, TecData FROM ") + db.QuoteIdent(table));
        }
        q->Open();
        int count = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            const QString text = q->FieldByName(QStringLiteral("TecData"))->AsString();
            if (text.trimmed().isEmpty()) continue;
            const QString id = q->FieldByName(QStringLiteral("ID"))->AsString();
            const std::optional<OrderedJson> v = ParseOrderedJson(text);
            if (!v) {
                lines << QStringLiteral("W: TecData not JSON: ") + table + QStringLiteral(" ID ") + id;
                continue;
            }
            const TecDataRename r = RenameTecDataMember(*v, oldName, newName);
            if (r.clash) {
                lines << QStringLiteral("W: Rename ") + table + QStringLiteral(".TecData ID ") + id + QStringLiteral(": ") +
                             newName.trimmed() + QStringLiteral(" exists, row kept");
                continue;
            }
            if (!r.result || r.count == 0) continue;
            count += r.count;
            const QString written = WriteJsonOneLine(*r.result);
            // A row whose text comes out the same is not edited, though its member is already in
            // the count.
            if (written == text) continue;
            q->Edit();
            q->FieldByName(QStringLiteral("TecData"))->SetAsString(written);
            q->Post();
        }
        q->Close();
        if (count > 0) {
            counts.emplace_back(table, count);
            lines << QStringLiteral("Rename ") + table + QStringLiteral(".TecData from: ") + oldName + QStringLiteral(" to: ") +
                         newName + QStringLiteral(" Count: ") + QString::number(count);
        }
    }
    tx.Commit();
    for (const QString& l : lines) WriteLog(l, 0);
    return counts;
}

QString RenameTecDataLine(const QString& list, const QString& oldName, const QString& newName) {
    QStringList lines = list.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.compare(oldName, Qt::CaseInsensitive) == 0) {
            l = newName;
            break;
        }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace vorak
