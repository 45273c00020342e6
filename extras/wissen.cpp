/*
 * Builds two SELECT statements on the table wissen and maps a status number to a button colour;
 * nothing is executed here. Both builders collect lines in a SqlText, add a WHERE part only when
 * there is something to filter by, and finish with the same ORDER BY.
 */
#include "extras/wissen.h"

#include "database/likepattern.h"
#include "ui/colors.h"

namespace vorak {

SqlText WissenOpenSQL(bool statusDown, const StatusMenuItems& items) {
    SqlText r;
    r.lines << QStringLiteral("SELECT * FROM wissen");
    if (statusDown) {
        QString terms;
        for (const auto& [tag, ticked] : items) {
            if (!ticked) continue;
            if (!terms.isEmpty()) terms += QStringLiteral(" OR ");
            terms += QStringLiteral("Status=") + QString::number(tag);
            if (tag == 0) terms += QStringLiteral(" OR Status IS NULL");
        }
        // Tags 0 and 2 ticked give (Status=0 OR Status IS NULL OR Status=2). With nothing ticked
        // the clause is left out, so the statement selects all rows.
        if (!terms.isEmpty()) r.lines << QStringLiteral(" WHERE (") + terms + QLatin1Char(')');
    }
    r.lines << QStringLiteral("ORDER BY Bezeichnung");
    return r;
}

SqlText WissenSearchSQL(bool searchDown, const QString& search, const QString& likeEscape) {
    SqlText r;
    r.lines << QStringLiteral("SELECT * FROM wissen ");
    if (searchDown && !search.isEmpty() && search != QLatin1String("**")) {
        r.lines << QStringLiteral("WHERE Bezeichnung LIKE :Like1") + likeEscape
                << QStringLiteral(" OR Info LIKE :Like1") + likeEscape
                << QStringLiteral(" OR Beschreibung LIKE :Like1") + likeEscape;
        // The three LIKE terms use the same name, so a single parameter entry serves them.
        r.params.push_back({QStringLiteral("Like1"), EscapedWildcardLikePattern(search)});
    }
    r.lines << QStringLiteral("ORDER BY Bezeichnung");
    return r;
}

TColor WissenStatusColor(int status) {
    switch (status) {
    case 1: return RGBToColor(255, 160, 160);
    case 2: return RGBToColor(255, 255, 160);
    case 3: return RGBToColor(160, 255, 160);
    case 4: return RGBToColor(160, 160, 255);
    case 5: return RGBToColor(201, 202, 130);
    case 6: return RGBToColor(255, 192, 255);
    default: return 0;
    }
}

}  // namespace vorak
