#pragma once
// The decisions of the types page without widgets: when the part list of the page is
// refreshed, when "Einfügen Typ" is offered, the layout of the package filter, and the
// statements of the part list and its package filter.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include <utility>
#include <vector>

#include "database/dataset.h"
#include "parts/typtree.h"
#include "techdata/tecdatasearch.h"

namespace vorak {

// RefreshTyp after a part, variant or stock row was posted.
struct RefreshTypState {
    bool typBOpen = false;           // qTypB
    bool withSubTypes = false;       // rbTypAnsichtAlle
    std::optional<qint64> selected;  // the selected node of tvTyp
    qint64 qTypID = 0;               // the current row of qTyp
    qint64 partTypID = 0;            // the current part's tree_typ_ID
    qint64 oldTypID = 0;             // TfrmMain.OldTypID
};
// True when qTypB is to be refreshed (once).
bool RefreshTypWanted(const RefreshTypState& s, const TTypTree& tree);
// The search below a node: true when the node or one below it is oldTypID or partTypID.
bool RefreshTyp_TestID(const TTypTree& tree, qint64 node, qint64 oldTypID, qint64 partTypID);

// "Einfügen Typ": a cut type that is still in the tree, qTyp writable, and a target that is
// neither the cut type's present parent nor inside the cut type's subtree; without a
// selection the cut type must not already be at the top level.
bool TypInsertEnabled(const TTypTree& tree, qint64 cutTypID, std::optional<qint64> selected, bool readOnly);

// Layout of the package filter chkTypCase on panTypCase.
struct TypCaseLayout {
    bool alignTop = false;  // top-aligned with exactly `height`; otherwise filling the panel
    int height = 0;
    int columns = 1;
    int width = 0;  // of the panel
    bool operator==(const TypCaseLayout&) const = default;
};
// n items of text height h ("ig"), the items' text widths, the caption's text width and
// the panel's height.
TypCaseLayout TypCaseResize(int n, int h, const QList<int>& itemWidths, int captionWidth, int panelHeight);

// qTypB and the query of its package filter chkTypCase: the parts, variants and stock rows
// of the type and of the listed sub-types (in that order), narrowed by the technical-data
// rows (table prefix "l."), each row's value a "TD_" column of qTypB (a repeated
// parameter numbered). The parameters are the same for both statements.
struct TypBStatements {
    QStringList typB, packages;
    std::vector<std::pair<QString, QVariant>> params;
};
TypBStatements TypBSQL(int dbType, qint64 typId, const QList<qint64>& subTypes,
                       const std::vector<TTecDataCriterion>& rows = {});
// The filter of qBauteil for a node of tvBTyp: the type and its descendants as
// tree_typ_ID = id joined by OR; nullptr without IDs.
TFilter TypFilter(const QList<qint64>& ids);
// The property of qBauteil that holds the type IDs of that filter (a list of integers; none
// while the list is not filtered by type), for the statements that select the same parts.
inline constexpr const char* kTypFilterIdsProperty = "TypFilterIds";
// The same as text: "tree_typ_ID=5 OR tree_typ_ID=9 OR tree_typ_ID=12".
QString TypFilterText(const QList<qint64>& ids);
// The record filter of qTypB for the checked packages ("" when none): Gehause='a' OR ...
QString TypCaseFilterText(const QStringList& checked);

}  // namespace vorak
