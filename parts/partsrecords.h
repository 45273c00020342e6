#pragma once
// Parts page records: the SQL of the packages list and of the part's orders, movements and
// project positions sub-pages, the supplier price line, and the location text and mark of
// the stock side grids. Pure builders; the page opens the datasets with them.
#include <QString>
#include <QStringList>
#include <QList>
#include <QPair>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

#include "database/dataset.h"

namespace vorak {

class TZConnection;

struct SqlText {
    QStringList lines;
    std::vector<std::pair<QString, QVariant>> params;
    bool pressFilterCaseTyp = false;  // DoOpenGehause: the type argument presses spFilterCaseTyp
    QString text() const { return lines.join(QLatin1Char('\n')); }
};

// The parts list with the quick filter (spFilterBauteilClick): "SELECT * FROM bauteil ", with
// filterDown and a text other than "" and "**" the name, info and description LIKE :Like1
// (plus " OR ID=" n for a whole number n >= 1), then "ORDER BY" + orderTerm.
SqlText BauteilFilterSQL(bool filterDown, const QString& search, const QString& orderTerm);

// The variant list's package filter (spFilterVGehClick): Gehause_ID equal to the current
// variant's package; a package of 0 or none also lets the variants without package through.
TFilter VariantPackageFilter(const QVariant& gehauseId);

// DoOpenGehause: filterCaseDown = spFilterCase, filterCaseTypDown = spFilterCaseTyp,
// currentTyp the type of the package shown before, orderTerm NoCaseExpr's term for
// "Bezeichnung" (e.g. " Bezeichnung COLLATE NOCASE").
SqlText GehauseSQL(bool filterCaseDown, bool filterCaseTypDown, const QString& search, const QString& parTyp,
                   const QString& currentTyp, const QString& orderTerm);

// qGehauseB: the variants that use a package, with their stock and its value.
QStringList GehauseBSQL(qint64 gehauseId);

// The sub-page openers (variantId < 1: all variants).
SqlText BBestellSQL(qint64 partId, qint64 variantId);
SqlText BBewegungSQL(qint64 partId, qint64 variantId);
SqlText BProjektSQL(qint64 partId, qint64 variantId, bool onlyCurrentProjects);

// lbBLiefSum: "= " + T + " / á " + U with "0.00###" and the given separator.
QString LiefSumText(double ePreis, double epMenge, double vpeMenge, QChar sep);

// Location of a stock row: box name, Lagernr, X, Y, Z joined by ":", NULL and empty left out.
QString LocationText(const QVariant& kbez, const QVariant& lagernr, const QVariant& x, const QVariant& y,
                     const QVariant& z);
// The compartment mark: none when X or Y is 0 or NULL; else (X-1, Y-1, 0), not below 0.
struct CellMark {
    int x = 0, y = 0, z = 0;
    bool operator==(const CellMark&) const = default;
};
std::optional<CellMark> PositionMark(const QVariant& x, const QVariant& y);

// The side grids' SQL. Bestell: own variant (:VID). BVar/KKiste: own or, with
// :ParUseVerwandt = 1, the related-parts group. PPos/PGPos: as BVar with
// :ParBauteilVariante_ID, boxes of status 8 left out for every row, boxless rows kept.
enum class SideGrid { Bestell, BVar, KKiste, PPos, PGPos };
QStringList SideGridSQL(SideGrid grid);

// cboBVariBWare: an empty item, then UI text 67 split at "|" (double quote groups an
// entry); a value beyond the items selects item 0.
QStringList BWareItems(const QString& text67);
int BWareIndex(const QVariant& value, int itemCount);

// RefreshQLager's choice over the four sets qLagerBestell, qLagerPPos, qLagerPGPos,
// qLagerBVar: which to refresh for variantId (-1 all non-empty, 0 none).
struct SideSetState {
    bool empty = true;
    qint64 currentVariant = 0;
};
std::vector<bool> RefreshQLagerChoice(qint64 variantId, const std::vector<SideSetState>& sets);

// slLagerCase: the variants of a part (text, variant ID), entry 0 empty with ID 0.
using TLagerCaseList = QList<QPair<QString, int>>;
// The text of one variant: name, " / " article number unless the name holds it (upper
// case compared), " / " package name when the variant has a package.
QString LagerCaseEntryText(const QString& bezeichnung, const QString& artikelNr, qint64 gehauseId, const QString& cbez);
// The lines of the variant list of a part (or, with byVariant, of that one variant).
QStringList LagerCaseSQL(qint64 id, bool byVariant);
// The list of a part: variants of kind 1 are left out.
TLagerCaseList ReadLagerCase(TZConnection& conn, qint64 partId);
// The text of variantId from the list; when it is missing and buildMissing is set, the
// text built for that one variant (a related variant of another part). Else empty.
QString LagerCaseTextOf(TZConnection& conn, const TLagerCaseList& list, qint64 variantId, bool buildMissing);

// qBLagerGehause_IDGetText: the package's text from the items of cboCase.
QString qBLagerGehause_IDGetText(const QVariant& gehauseId, const QList<QPair<QString, int>>& cboCase);

// Movement rows: order reference "Ja" from 1 on; project reference "Ja" only without an order.
QString qBBewBestellen_IDGetText(const QVariant& bestellenId);
QString qBBewProjekt_IDGetText(const QVariant& projektId, const QVariant& bestellenId);
// The project's name for a Projekt_ID, empty below 1 or unknown.
QString ProjektName(TZConnection& conn, qint64 projektId);

}  // namespace vorak
