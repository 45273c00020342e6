/*
 * Holds the table that ties each address combo of the project page to its contact combo, list, New
 * button and refresh routine, and decides what a choice in such a pair writes. The functions work
 * on plain names and IDs: they touch no widget, and the discount statement is built here but not
 * run.
 */
#include "projects/pages/adrpickers.h"

namespace vorak {

const std::vector<AdrPickerRow>& AdrPickerRows() {
    static const std::vector<AdrPickerRow> rows = {
        {"cboPAdrChange", "cboPAdr", nullptr, "qProjekt", "spPNew", false, nullptr},
        {"cboPGAdrChange", "cboPGAdr", nullptr, "qPGeraet", "spPGNew", false, nullptr},
        {"cboPKAdrChange", "cboPKAdr", "cboPKAdr1", "qPKost", "spPKNew", false, "cboPKAdrSelect"},
        {"cboPGKAdrChange", "cboPGKAdr", "cboPGKAdr1", "qPGKost", "spPGKNew", false, "cboPGKAdrSelect"},
        {"cboPEAdrChange", "cboPEAdr", "cboPEAdrK", "qPEinzel", "spPENew", true, "cboPEinzelAdrSelect"},
        {"cboHAdrChange", "cboHAdr", "cboHAdr1", "qHist", "spHNew", false, "cboHAdrSelect"},
        {"cboH1AdrChange", "cboH1Adr", "cboH1Adr1", "qHist1", "spHNew1", false, "cboH1AdrSelect"},
        {"cboH2AdrChange", "cboH2Adr", "cboH2Adr1", "qHist2", "spHNew2", false, "cboH2AdrSelect"},
        {"cboH3AdrChange", "cboH3Adr", "cboH3Adr1", "qHist3", "spHNew3", false, "cboH3AdrSelect"},
    };
    return rows;
}

AdrChoice DecideAdrChoice(qint64 chosenAddress, qint64 chosenContact, qint64 storedAddress, qint64 storedContact) {
    AdrChoice c;
    c.address = chosenAddress;
    c.contact = chosenContact;
    if (c.address == storedAddress && c.contact == storedContact) {
        c.unchanged = true;
        return c;
    }
    c.addressChanged = c.address != storedAddress;
    // A contact that came with a new address is dropped: stored 5/2 and chosen 7/3 gives address
    // 7, contact 0, while chosen 5/3 keeps contact 3.
    if (c.addressChanged) c.contact = 0;
    return c;
}

QString AdrDiscountSQL(qint64 address) { return QStringLiteral("SELECT Rabatt FROM adr WHERE ID=") + QString::number(address); }

}  // namespace vorak
