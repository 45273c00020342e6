/*
 * Turns the text of a command code into a kind with its numbers, and then into the one action that
 * fits the sheets now showing. Neither step touches the window or keeps state: ParseScanCommand
 * looks at the form of the text, DecideScanCommand at the page state, and the second relies on the
 * amount range the first ensures. A command that is malformed or does not fit the page ends as
 * None or Nothing, not as an error.
 */
#include "labels/scancommand.h"

#include <limits>

namespace vorak {

namespace {

// Takes ASCII digits only, so digitValue gives 0 to 9 afterwards. The size test comes first
// because at() needs a valid index.
bool digitAt(const QString& s, int i) { return s.size() > i && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9'); }

}  // namespace

ScanCommand ParseScanCommand(const QString& c) {
    ScanCommand r;
    if (c.startsWith(QLatin1String("F2>"))) {
        bool ok = false;
        // "F2>-1" gives -1. toInt takes the whole rest, so "F2>5x", an empty rest and a number too
        // large for int all leave ok false.
        const int n = c.mid(3).toInt(&ok);  // a text that is no number counts as 0
        // the page books the amount without its sign: the one int without a positive twin is malformed
        if (ok && n != 0 && n != std::numeric_limits<int>::min()) {
            r.kind = ScanCommand::Stock;
            r.amount = n;
        }
    } else if (c.startsWith(QLatin1String("F3>"))) {
        if (c == QLatin1String("F3>PP")) {
            r.kind = ScanCommand::ProjectBooking;
        } else if (c.size() == 7 && c.startsWith(QLatin1String("F3>PPS")) && digitAt(c, 6)) {
            r.kind = ScanCommand::PositionStatus;
            r.status = c.at(6).digitValue();
        } else if (c.size() == 7 && c.startsWith(QLatin1String("F3>PES")) && digitAt(c, 6)) {
            r.kind = ScanCommand::DeviceStatus;
            r.status = c.at(6).digitValue();
        } else if ((c.size() == 6 || c.size() == 7) && c.startsWith(QLatin1String("F3>HS")) && digitAt(c, 5)) {
            // "F3>HS2" gives status 2, "F3>HS2N" the same with newEntry set.
            r.kind = ScanCommand::HistoryStatus;
            r.status = c.at(5).digitValue();
            r.newEntry = c.size() == 7 && c.at(6) == QLatin1Char('N');  // another seventh character: no "N"
        }
    } else if (c.startsWith(QLatin1String("F4"))) {
        if (c == QLatin1String("F4>L")) r.kind = ScanCommand::Delivered;
        else if (c == QLatin1String("F4>E")) r.kind = ScanCommand::Stored;
        else r.kind = ScanCommand::OrderQuantity;
    }
    return r;
}

ScanCommandAction DecideScanCommand(const ScanCommand& c, const ScanCommandState& s) {
    ScanCommandAction a;
    if (s.readOnly || s.modalOpen || c.kind == ScanCommand::None) return a;
    // Filled in before the page is checked, so status can be set while kind is still Nothing; the
    // caller has to go by kind.
    a.status = c.status;
    a.newEntry = c.newEntry;
    const bool projects = s.mainPage == QLatin1String("tabProjekt");
    // The inner sheet counts only together with the outer ones: tabPPos under another main page
    // selects nothing.
    const bool projectPositions = projects && s.projectMain == QLatin1String("tabPProjekt") && s.projectSub == QLatin1String("tabPPos");
    const bool devicePositions = projects && s.projectMain == QLatin1String("tabPGeraet") && s.deviceSub == QLatin1String("tabPGPos") &&
                                 s.devicePosSub == QLatin1String("tabPGPPos");
    switch (c.kind) {
        case ScanCommand::Stock:
            if (s.mainPage != QLatin1String("tabBauteil")) break;
            // -3 becomes amount 3 with plus false. The negation cannot overflow for a parsed
            // command, since the parser rejects the smallest int.
            a.amount = c.amount < 0 ? -c.amount : c.amount;
            a.plus = c.amount > 0;
            if (s.partsSubPage == QLatin1String("tabBGehause")) a.kind = ScanCommandAction::VariantStock;
            else if (s.partsSubPage == QLatin1String("tabBKiste")) a.kind = ScanCommandAction::StockRowStock;
            break;
        case ScanCommand::ProjectBooking:
            if (projectPositions) a.kind = ScanCommandAction::BookPosition;
            break;
        case ScanCommand::PositionStatus:
            if (projectPositions || devicePositions) a.kind = ScanCommandAction::SetPositionStatus;
            break;
        case ScanCommand::DeviceStatus:
            if (projects && s.projectMain == QLatin1String("tabPEinzelgeraet")) a.kind = ScanCommandAction::SetDeviceStatus;
            break;
        case ScanCommand::HistoryStatus:
            if (!projects) break;
            if (s.projectMain == QLatin1String("tabPEinzelgeraet")) a.kind = ScanCommandAction::SingleDeviceHistory;
            else if (s.projectMain == QLatin1String("tabPProjekt")) a.kind = ScanCommandAction::ProjectHistory;
            else if (s.projectMain == QLatin1String("tabPGeraet")) a.kind = ScanCommandAction::DeviceHistory;
            break;
        case ScanCommand::OrderQuantity:
        case ScanCommand::Delivered:
        case ScanCommand::Stored:
            if (s.mainPage != QLatin1String("tabBestell")) break;
            a.kind = c.kind == ScanCommand::Delivered ? ScanCommandAction::OrderDelivered
                     : c.kind == ScanCommand::Stored  ? ScanCommandAction::OrderStored
                                                      : ScanCommandAction::OrderQuantity;
            break;
        // Not reached, as None has returned before the switch.
        case ScanCommand::None: break;
    }
    return a;
}

}  // namespace vorak
