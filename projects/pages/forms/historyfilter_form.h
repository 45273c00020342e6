#pragma once
// The filters, status buttons and status menus of the service history lists of the project
// page: the status and kind filter buttons with their menus (the list reopens), the done-date
// and done-version filters (a dataset filter), the status and kind buttons of a row, the
// sub-menu that gives every listed row one status, and the quick-search buttons. Bound by
// the project page once its lists are made.
#include <QString>
#include <QVariant>
#include <functional>

#include "database/dataset.h"

class QWidget;

namespace vorak {

class THistoryList;
class THistoryLists;

// The done-date and done-version filter of a list: rows with FDatum on or after the day and
// FVersion not below the text (compared as text); either part only while its button is down.
struct HistDoneFilter {
    bool dateDown = false;
    int day = 0;  // whole day number, day 0 = 30.12.1899
    bool versionDown = false;
    QString version;
};
// The typed predicate (nullptr when neither button is down) and its text
// ("FDatum>=46082 AND FVersion>='V2'").
TFilter HistDoneFilterPredicate(const HistDoneFilter& f);
QString HistDoneFilterText(const HistDoneFilter& f);

// Every listed row gets status: the visible rows' IDs first, then one bound update per ID in
// one transaction (rolled back and rethrown on an error), then the list is refreshed once.
void HistSetAllStatus(TDataSet& list, int status);

void WireHistoryFilters(QWidget* owner, THistoryLists& lists);
// The same for the global list, once the extras page has built its tab.
void WireGlobalHistoryFilters(QWidget* owner, THistoryLists& lists);

}  // namespace vorak
