#pragma once
// The parts page's exports: the flat CSV table of parts, variants and stock rows selected by
// the quick search and the type filter, and the nested XML document of the listed parts
// with their variants, stock rows and supplier offers.
//
//   const auto pattern = PartsSearchPattern(edSchnellsuche->text(), spFilterBauteil->Down());
//   q->SQL().SetText(PartsCsvSql(pattern.has_value(), typeIds, DataBaseTypeIndex).join('\n'));
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vorak {

class TDataSet;
class TZConnection;

// The LIKE pattern of the quick search, or none when the search does not apply (filter up,
// empty text, "**"): the text with "\", "%" and "_" escaped, "*" appended unless it ends
// with one, every "*" a "%".
std::optional<QString> PartsSearchPattern(const QString& text, bool filterDown);
// The type predicate from the listed type IDs: "(tree_typ_ID=5 OR tree_typ_ID=9)"; the ID
// 0 stands for parts without a type ("tree_typ_ID IS NULL"); "" without IDs.
QString PartsTypePredicate(const QList<qint64>& typeIds);
// The CSV query, one line each; the search lines take :Like1.
QStringList PartsCsvSql(bool search, const QList<qint64>& typeIds, int dbType);

// The CSV file of the CSV query's rows: BOM, ";" between values, LF after every line, the
// query's column names first (as it spells them, whatever case the engine reports); a
// value in double quotes only when it holds a blank, a control character, " or ";".
QByteArray PartsCsvText(TDataSet& rows);

// The XML document of the parts in parts (walked from the first, the current record kept):
// Components_and_Details > Component_Data (Typ from typePath in place of tree_typ_ID) >
// bauteilvariante > Data > bauteilkiste > Data, and Component_Data > BauteilAdr > Data.
QByteArray PartsXmlText(TDataSet& parts, TZConnection& conn, const std::function<QString(qint64)>& typePath,
                        const QString& dateTime);

}  // namespace vorak
