#pragma once
// The single devices' status filter button spPEFilter with its menu popPEFilter, on the
// project page's filter-button pattern: the button ticks the unit's status or all, an item's
// click inverts its tick, and the list filters while the button is down.
class QWidget;

namespace vorak {

class TEinzelList;

void WireEinzelFilters(QWidget* owner, TEinzelList& units);

}  // namespace vorak
