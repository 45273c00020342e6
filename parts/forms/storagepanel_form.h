#pragma once
// The storage sub-page of the parts page and the symbol library combos of the variant
// sub-page, with their handlers by name (FillcboBLagerLib, cboBLagerLibRefDropDown,
// cboBLagerLibDropDown, dsBKisteDataChange, cboLagerNrCloseUp, cboAdrChange, cboAdrDropDown,
// cboAdrLGChange, cboCaseChange, spBLLEDClick). The read-only mode and the log come through
// TMainHost.
//
//   WireStoragePage(mainWindow, partsPage.Logic(), {libs, fillKiste, fillAdr, sendLedLine});
#include <QString>
#include <functional>

class QComboBox;
class QWidget;

namespace vorak {

class TLibs;
class TPartsPage;

// What the sub-page needs of the main window beyond its components.
struct TStorageHost {
    std::function<TLibs*()> libs;                // the KiCad symbol index (nullptr: none)
    std::function<void(QComboBox*)> fillKiste;   // the box choices with their IDs
    std::function<void(QComboBox*)> fillAdr;     // the supplier or manufacturer choices
    std::function<QString()> variantInfo;        // the default information text of variants
    std::function<void(const QString& line)> sendLedLine;  // to the storage LED controller
};

void WireStoragePage(QWidget* frm, TPartsPage& page, const TStorageHost& host);

}  // namespace vorak
