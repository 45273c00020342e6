#pragma once
// The single devices' status filter button spPEFilter with its menu popPEFilter, on the
// project page's filter-button pattern: the button ticks the unit's status or all, an item's
// click inverts its tick, and the list filters while the button is down.
#include <QtGlobal>
#include <functional>

class QWidget;

namespace vorak {

class TEinzelList;

void WireEinzelFilters(QWidget* owner, TEinzelList& units);

// "Einzelgeräte erzeugen" in the export menus of the parts page, a project and a device
// (mnEinzelgeratClick): the creation dialog, then per device a new row with the source's IDs,
// the dialog's texts, the serial number counting up and a barcode when asked, all in one
// transaction. "Einzelgeräte zeigen" (mnPEinzelgeratGoClick, mnPGEinzelgeratGoClick): the
// list of the project's or device's units.
void WireEinzelCreation(QWidget* owner, TEinzelList& units, std::function<qint64(bool device)> currentId);

}  // namespace vorak
