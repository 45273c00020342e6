#pragma once
// The appointments list (qTermin) without widgets: the statement over orders, projects and
// devices, single units and birthdays, the birthday window around today and the date colours.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "foundation/uErrMessages.h"  // TColor
#include "parts/partsrecords.h"       // SqlText

namespace vorak {

// The source of a listed line (column Typ).
enum TerminTyp { ttProjekt = 1, ttBestellung = 2, ttAdresse = 3, ttGeraet = 4, ttEinzel = 5 };

struct TerminInput {
    QString search;  // the search text; "" lists every dated row
    bool projekt = true, bestellung = true, adresse = true, einzel = true;
    // the sources' names as the list shows them (captions without their first "&")
    QString bezProjekt, bezBestellung, bezAdresse, bezGeraet, bezEinzel;
    QDate today;
    QString likeEscape;  // the dialect's " ESCAPE '\'"
    bool firebird = false;  // the select list's parameters and NULLs typed (set by TerminListSQL)
};

// The search pattern: the text ("*" when empty) with "\", "%" and "_" literal, "*" as the
// wildcard and "%" appended unless the pattern is "%" alone.
QString TerminPattern(const QString& search);
// The birthday rows to look at ("SELECT ID, GebDatum" ... :Like3).
SqlText TerminBirthdaySQL(const TerminInput& in);
// The whole list; birthdayIds are the addresses whose birthday lies near today. Empty lines
// when nothing is ticked (the list stays closed).
SqlText TerminSQL(const TerminInput& in, const QList<qint64>& birthdayIds);
// The same with the birthdays read from conn (only when addresses are ticked).
class TZConnection;
SqlText TerminListSQL(TZConnection& conn, const TerminInput& in);

// The birthday nearest around today: tried in the year before, this year and the next; the
// one within today - 7 ... today + 30, else nullopt. A 29 February is the 28th in other years.
std::optional<QDate> BirthdayNear(const QDate& birthday, const QDate& today);
// The date a birthday cell is coloured by: the listed one, else this year's.
QDate BirthdayShown(const QDate& birthday, const QDate& today);

// The colour of a date cell: empty clBtnFace; today or tomorrow light yellow; past light red;
// later light green.
TColor TerminDateColor(const QDate& date, const QDate& today);
// A highlighted row's colour: each of the three bytes of the RGB value XOR 31.
TColor TerminHighlighted(TColor rgb);

}  // namespace vorak
