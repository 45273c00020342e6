#pragma once
// The service history (table historie) without widgets: the family table of the three lists of
// the project page (project, device, single device) and the global list's row, the status and
// kind codes with their buttons, the open and effort-sum statements, the effort text parser,
// the sum label and the done-version stamp rule.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

#include "parts/partsrecords.h"  // SqlText

namespace vorak {

// Which list of the family a row describes.
enum class HistoryList { Project = 0, Device = 1, Single = 2, Global = 3 };

// The names one list is built from; nullptr where the list has no such control.
struct HistoryListInfo {
    HistoryList list;
    const char* query;          // qHist1
    const char* dataSource;     // dsHist1
    const char* grid;           // grdHist1
    const char* sheet;          // tabPHistorie
    const char* topPanel;       // panTopProjektHist
    const char* ownerColumn;    // Projekt_ID / ProjektEinzel_ID
    const char* excludedColumn; // the other owner column, NULL in this list
    const char* prefix;         // spHist1: the status and kind buttons' names start with it
    const char* statusFilter;   // spHist1Filter
    const char* statusMenu;     // popHistStatus1
    const char* kindFilter;     // spHist1FilterBF
    const char* kindMenu;       // popHistFStatus1
    const char* searchEdit;     // edSchnellsuchePHist
    const char* searchButton;   // spFilterPHist
    const char* dateFilter;     // spHist1FilterDatumF
    const char* versionFilter;  // spHist1FilterVersionF
    const char* sumLabel;       // lbAufwandSum
    const char* effortEdit;     // edPHist1Aufwand
    const char* strip;          // BildHist1
    const char* docButton;      // spHandbuch3
    const char* docExec;        // spHandbuch3Exec
    const char* rmaButton;      // spGetRMACode
    const char* addressJump;    // spGotoAdrH1
    const char* costCombo;      // cboH1Kost
    const char* posCombo;       // cboH1Pos
    const char* costJump;       // spH1GotoKost
    const char* posJump;        // spH1GotoPPos
    const char* procCombo;      // cboH1Vorg
    const char* billCombo;      // cboH1Abrech
    const char* recordSuffix;   // "1": spHNew1 ... spHExp1
    const char* doneDate;       // spHist1FDatum
    const char* addressCombo;   // cboH1Adr
    const char* contactCombo;   // cboH1Adr1
    const char* versionEdit;    // DBEdit76: the done-version edit
    const char* openRoutine;    // DoOpenHist1
    const char* sumRoutine;     // CalcHist1Summe
    const char* dataChange;     // dsHist1DataChange
    const char* eventPrefix;    // TfrmMain.qHist1: the trace names of the dataset events
};
const HistoryListInfo& HistoryListOf(HistoryList list);
// The three lists of the project page in family order.
const std::vector<HistoryList>& ProjectPageHistoryLists();

// The codes of Status (0..6) and FStatus (0, 1, 3, 4) with their buttons' suffixes, captions
// and default hints.
struct HistCodeInfo {
    int code;
    const char* suffix;   // Hist, Offen, ... / BugN, Bug, BugF, BugO
    const char* caption;  // H, O, ... / N, B, F, OPL
    const char* hint;
};
const std::vector<HistCodeInfo>& HistStatusCodes();
const std::vector<HistCodeInfo>& HistKindCodes();

// A filter menu's items in menu order: (Tag, checked).
using HistMenuItems = QList<std::pair<int, bool>>;

// " AND (Status=0 OR Status IS NULL OR Status=1)": the checked items' codes joined by " OR ",
// the IS NULL alternative after code 0 when withNull; "" when nothing is checked.
QString HistCodeClause(const QString& field, const HistMenuItems& items, bool withNull);

// What a list's statements are built from.
struct HistOpenInput {
    HistoryList list = HistoryList::Project;
    qint64 owner = 0;
    bool statusDown = false;
    HistMenuItems statusItems;  // the status items only (the menu's last entry left out)
    bool kindDown = false;
    HistMenuItems kindItems;
    bool searchDown = false;
    QString search;
    QString likeEscape;  // the dialect's " ESCAPE '\'" after each LIKE
    // the sum only
    bool dateDown = false;
    int dateDay = 0;  // the whole day number (day 0 = 30.12.1899)
    bool versionDown = false;
    QString version;
};
// The columns the quick search of the history lists matches.
const QStringList& HistSearchColumns();
// DoOpenHist1..3: the list for its owner; Like1 bound when the quick search applies. DoOpenHist
// (the global list): every entry that belongs to no single device, the search text literal.
SqlText HistOpenSQL(const HistOpenInput& in);
// CalcHist1Summe..3: the effort sum, status terms without IS NULL, FVersion bound.
SqlText HistSumSQL(const HistOpenInput& in);
// The label of the sum's first column read as text: "(0)" or "(" + "0.00###" + ")".
QString HistSumLabel(const QVariant& sum);

// The effort typed into an effort edit, in hours: an empty text is NULL (nullopt); a text with
// the time separator is a duration (hours:minutes[:seconds]); otherwise a number with the
// decimal separator, 0 when it does not read.
std::optional<double> ParseEffortHours(const QString& text, QChar decimalSeparator, QChar timeSeparator);

// The done-version stamp: a list with rows whose done version is empty, for a project called
// "Vorak" in any letter case, gets "V" + the program's version.
bool HistStampsVersion(bool listEmpty, const QString& doneVersion, const QString& projectName);
QString HistVersionStamp();

// Day numbers of the done-date filter: day 0 is 30.12.1899.
int HistDayNumber(const QDate& d);
QDate HistDayDate(int day);

}  // namespace vorak
