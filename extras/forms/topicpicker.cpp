/*
 * Shows the topics stored in a table as a tree below a button and returns the path of the node
 * picked. BuildThemaFilterMenu checks the names, has ReadTopics fetch the topics and translates
 * the picked node's id back into a path. An asterisk at the end of a path means "with sub-topics",
 * both in the current value and in the result.
 */
#include "extras/forms/topicpicker.h"

#include <QWidget>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "extras/topictree.h"
#include "ui/forms/components.h"
#include "ui/typauswahl.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// Table and column names cannot be bound as query parameters and go into the SQL text, so only
// these pass, in any case.
bool AllowedTable(const QString& table, const QString& column) {
    static const QStringList tables{QStringLiteral("wissen"), QStringLiteral("doku"), QStringLiteral("projektdoku")};
    return tables.contains(table, Qt::CaseInsensitive) && column.compare(QLatin1String("Thema"), Qt::CaseInsensitive) == 0;
}

QStringList ReadTopics(const TThemaPickerArgs& a) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(a.conn));
    if (a.table.compare(QLatin1String("projektdoku"), Qt::CaseInsensitive) == 0) {
        // The left join keeps rows without a matching doku entry; their DThema is NULL. A project
        // id below 1 is queried as 0.
        q->SQL().SetText(QStringLiteral("SELECT p.Thema, p.QuelleDoku, d.Thema AS DThema FROM projektdoku p") +
                         QStringLiteral(" LEFT JOIN doku d ON (d.ID=p.Doku_ID)") +
                         QStringLiteral(" WHERE p.ID_ID_Version IS NULL AND p.Projekt_ID=") +
                         QString::number(a.projektId > 0 ? a.projektId : 0));
        q->Open();
        std::vector<ProjektDokuTopicRow> rows;
        for (q->First(); !q->Eof(); q->Next())
            rows.push_back({q->Fields(0)->AsVariant(), q->Fields(1)->AsVariant(), q->Fields(2)->AsVariant()});
        return ProjektDokuTopics(rows);
    }
    // The condition follows the table name directly, so it has to bring its own WHERE or be empty.
    q->SQL().SetText(QStringLiteral("SELECT DISTINCT ") + a.column + QStringLiteral(" FROM ") + a.table +
                     QLatin1Char(' ') + a.where + QStringLiteral(" ORDER BY ") + a.column);
    q->Open();
    QStringList out;
    // A NULL topic is kept as an empty string.
    for (q->First(); !q->Eof(); q->Next()) out << (q->Fields(0)->IsNull() ? QString() : q->Fields(0)->AsString());
    return out;
}

}  // namespace

int BuildThemaFilterMenu(const TThemaPickerArgs& args, QString& result) {
    // Cleared first, so every return of 2 leaves an empty result.
    result.clear();
    auto* button = qobject_cast<TSpeedButton*>(args.sender);
    if (!button || !AllowedTable(args.table, args.column)) return 2;
    const QStringList topics = ReadTopics(args);
    if (topics.isEmpty()) return 2;
    QString current = args.current;
    // "Motor*" becomes "Motor" with the box ticked. If sub-topics are not allowed, the asterisk
    // stays part of the path.
    const bool ticked = args.allowSubItems && current.endsWith(QLatin1Char('*'));
    if (ticked) current.chop(1);
    const TopicPickTree tree = BuildTopicPickTree(topics, current);
    TypAuswahlRequest req;
    req.nodes = tree.nodes;
    req.selectedId = tree.selected;
    req.caption = GetLangText(54);
    req.LayoutNr = 3;
    req.showSubItems = args.allowSubItems;
    req.subItems = ticked;
    if (QWidget* parent = button->parentWidget())
        req.topLeft = parent->mapToGlobal(QPoint(button->x(), button->y() + button->height()));
    const std::optional<TypAuswahlResult> r = TypAuswahlPicker::instance().pick(req);
    if (!r) return 2;
    const auto path = tree.paths.find(r->TypID);
    // An id that has no path in the tree counts as nothing chosen.
    if (path == tree.paths.end()) return 2;
    result = path->second;
    if (r->subItems && args.allowSubItems) result += QLatin1Char('*');
    return 1;
}

}  // namespace vorak
