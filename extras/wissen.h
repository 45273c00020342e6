#pragma once
// The knowledge base (table wissen) without widgets: the status filter and text search
// statements, the status buttons' colours and the status display text.
#include <QList>
#include <QString>
#include <utility>

#include "foundation/uErrMessages.h"  // TColor
#include "parts/partsrecords.h"       // SqlText

namespace vorak {

// A filter menu's items in menu order: (Tag, ticked).
using StatusMenuItems = QList<std::pair<int, bool>>;

// DoOpenWissen: "SELECT * FROM wissen", with the status filter down " WHERE (Status=n OR ...)"
// over the ticked items (" OR Status IS NULL" right after 0), "ORDER BY Bezeichnung".
SqlText WissenOpenSQL(bool statusDown, const StatusMenuItems& items);
// spFilterWissenClick: the text search over name, info and description; nothing searched for
// "" and "**". likeEscape is the dialect's " ESCAPE '\'".
SqlText WissenSearchSQL(bool searchDown, const QString& search, const QString& likeEscape);

// The colour of a status button (0: none of its own).
TColor WissenStatusColor(int status);

}  // namespace vorak
