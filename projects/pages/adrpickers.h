// The address and contact pickers of the project page: per list its address combo, its
// contact combo (none for projects and devices), its New button and whether a new address
// brings its discount; the refresh routines that bring a pair in line with the record.
#pragma once
#include <QString>
#include <vector>

namespace vorak {

struct AdrPickerRow {
    const char* picker;   // the OnChange handler
    const char* address;  // the address combo
    const char* contact;  // the contact combo, nullptr: none
    const char* list;
    const char* newButton;
    bool takesDiscount;     // single devices: the new address's Rabatt
    const char* refresh;    // the refresh routine, nullptr: none
};

const std::vector<AdrPickerRow>& AdrPickerRows();

// What a pair's choice writes: the address A and contact K chosen (0: none) against the
// record's. A new address drops the contact.
struct AdrChoice {
    qint64 address = 0, contact = 0;
    bool unchanged = false;
    bool addressChanged = false;
};
AdrChoice DecideAdrChoice(qint64 chosenAddress, qint64 chosenContact, qint64 storedAddress, qint64 storedContact);

// "SELECT Rabatt FROM adr WHERE ID=" + A
QString AdrDiscountSQL(qint64 address);

}  // namespace vorak
