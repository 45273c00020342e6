#pragma once
// The quick searches of the project page: each search field with its list, its filter
// button (down = filter mode), the routine that reopens the list, the columns matched in
// filter mode and what Enter does; the clause the open routines add in filter mode.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "database/likepattern.h"

namespace vorak {

enum class QuickEnterRule {
    Toggle,    // the button inverted, then its click
    Wildcard,  // up → down; down stays down only for the text "*"; then its click
    None,      // the position search: Enter is not handled
};

struct QuickSearchRow {
    const char* field;   // the edit
    const char* list;    // the dataset
    const char* button;  // the filter button (nullptr: locate only)
    const char* reopen;  // the routine by name that reopens the list in filter mode
    QStringList columns;
    QuickEnterRule enter;
};

const std::vector<QuickSearchRow>& QuickSearchRows();
const QuickSearchRow* QuickSearchRowOf(const QString& field);

// Enter on a search field: the button's new state (nothing for a row without Enter).
std::optional<bool> QuickSearchEnter(QuickEnterRule rule, bool buttonDown, const QString& text);

// The column the position search locates in: the first entry of the sort fields
// ("Wert DESC;Bezeichnung" → "Wert"), else "Bezeichnung".
QString PositionSearchColumn(const QString& sortedFields);

}  // namespace vorak
