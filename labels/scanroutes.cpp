/*
 * Takes a scan from its raw text to the matching record on the page the user has open. A 2D
 * message is decoded into values_ and the visible list, then the active page picks a route; most
 * routes resolve the IDs through ScanLookup and hand them to Calc2DScanBauteilGoto with a mode
 * number that names the target. A 1D code is looked up as plain text and uses the same positioning
 * for several pages. The pages are reached through ports such as orders, search and boxes, while
 * state carries the filter IDs and storage marks. values_ must be filled before a 2D route runs,
 * since the routes read it instead of taking parameters.
 */
#include "labels/scanroutes.h"

#include "database/connection.h"
#include "foundation/uErrMessages.h"

namespace vorak {

// ---- 2D -----------------------------------------------------------------------------------

bool ScanRoutes::Calc2DScan(const QString& buffer) {
    TraceScope trace(QStringLiteral("TfrmMain.Calc2DScan"));
    state.markVarianteID = 0;
    state.markKisteID = 0;
    const ScanDecoded d = ScanDecoder(tmeHost).decode(buffer);
    // A command leaves before the list and values_ are touched, so those of the previous scan stay
    // in place.
    if (d.kind == ScanDecoded::Command) {
        host_.LogMsg(QStringLiteral("Vorak 2D Control: ") + d.commandText, clScanOk);
        return host_.Vorak2DControl(d.command);
    }
    if (!d.envelope) return false;
    host_.LogMsg(QStringLiteral("Scan 2D: ") + d.display, clScanOk);
    list->ClearAll();
    values_.Clear();
    // An envelope without a readable message is still logged and empties the list, but no page is
    // moved.
    if (d.kind != ScanDecoded::Message) return false;
    for (const QString& e : d.elements) {
        values_.Add(e, false);
        list->AddElem(e, false);
    }
    list->ShowAndFit();

    // Served in addition to the page below, not instead of it, so one scan may position both.
    if (kisteTausch->Exists()) Calc2DScanBauteil(10);
    switch (host_.ActivePage()) {
        case ScanPage::Orders: Calc2DScanBestellung(); break;
        case ScanPage::Parts: Calc2DScanBauteil(1); break;
        case ScanPage::Projects:
            // An open picker takes the scan before the project view is looked at; the positions
            // behind it do not move.
            if (picker->Exists()) {
                Calc2DScanBauteil(12);
                break;
            }
            switch (host_.ProjectView()) {
                case ScanProjectView::ProjectPositions: Calc2DScanBauteil(2); break;
                case ScanProjectView::ProjectCostPositions:
                    if (project->KostPosInserting()) Calc2DScanBauteil(11);
                    break;
                case ScanProjectView::DevicePositions: Calc2DScanBauteil(3); break;
                case ScanProjectView::SingleDevices: Calc2DScanBauteil(8); break;
                case ScanProjectView::Other: break;
            }
            break;
        case ScanPage::Search: Calc2DScanSuche(); break;
        case ScanPage::Packages: Calc2DScanBauteil(5); break;
        case ScanPage::Boxes: Calc2DScanGotoKiste(); break;
        case ScanPage::Types: Calc2DScanBauteil(6); break;
        case ScanPage::Addresses: Calc2DScanBauteil(7); break;
        case ScanPage::Other: break;
    }
    // Means that a message was decoded and routed, not that a record was found; a miss shows in
    // the list's colour.
    return true;
}

// The variant comes back even if the positioning failed. Mode 4 moves no page and serves callers
// that want just this ID, though a scan that names no part still gives the list its fail colour.
qint64 ScanRoutes::Calc2DScanBauteil(int mode) {
    TraceScope trace(QStringLiteral("Calc2DScanBauteil"));
    ScanLookup look(conn_());
    const ScanIds ids = look.ResolvePart(values_);
    Calc2DScanBauteilGoto(mode, ids);
    return ids.variant;
}

// The most direct value wins: the box number I2, then the stock row I1, then the box with the most
// pieces of the scanned part. A positive I1 ends the search even if its row lies in no box.
void ScanRoutes::Calc2DScanGotoKiste() {
    TraceScope trace(QStringLiteral("Calc2DScanGotoKiste"));
    if (!boxes->KisteOpen()) return;
    ScanLookup look(conn_());
    if (const qint64 k = values_.number(ScanValues::I2); k > 0) {
        boxes->LocateKiste(k);
        return;
    }
    if (const qint64 row = values_.number(ScanValues::I1); row > 0) {
        if (const qint64 k = look.BoxOfStockRow(row)) boxes->LocateKiste(k);
        return;
    }
    const qint64 variant = Calc2DScanBauteil(4);
    const qint64 k = look.BoxOfVariant(variant);
    if (k > 0 && boxes->LocateKiste(k)) {
        // Lets pending events of the box change run before the part is looked for inside that box.
        host_.ProcessEvents();
        boxes->LocateKistePart(variant);
    }
}

// Scanned values that lead to a variant or an order select an order, class by class. Without such
// a candidate the scan is about storage: it files the shown order's boxless stock row into box I2,
// or else goes to the stock row of the scanned box.
void ScanRoutes::Calc2DScanBestellung() {
    TraceScope trace(QStringLiteral("Calc2DScanBestellung"));
    ScanLookup look(conn_());
    qint64 kiste = values_.number(ScanValues::I2);
    if (kiste == 0 && values_.given(ScanValues::I1)) kiste = look.BoxOfStockRow(values_.number(ScanValues::I1), false);

    QList<qint64> variants, orderIds;
    look.OrderCandidates(values_, &variants, &orderIds);
    if (!variants.isEmpty() || !orderIds.isEmpty()) {
        // Indexed directly by class 1 to 6, so slot 0 stays empty. The loop below ends at the
        // first class with an order that can be located.
        QList<qint64> classes[7];
        const QString k = values_.value(ScanValues::K);
        for (const ScanOrderRow& r : look.Orders(variants, orderIds)) classes[ScanOrderClass(r, k)] << r.id;
        for (int c = 1; c <= 6; ++c)
            if (Calc2DScanBestellListe(classes[c], ScanOrderClassArchiv(c))) return;
        list->SetFailColour();
        return;
    }
    // no candidate: the scan files the order's boxless stock row into the scanned box
    if (values_.given(ScanValues::I2) && orders->StockRowBoxless() && orders->StockRowID() > 0 && orders->OrderVariantID() > 0) {
        const qint64 box = values_.number(ScanValues::I2);
        if (box <= 0) return;
        if (!look.FileIntoBox(orders->StockRowID(), box)) {
            list->SetFailColour();
            return;
        }
        // The stock list has to be read again first, because the row it shows does not have the
        // new box yet.
        orders->RefreshQLager(orders->OrderVariantID());
        orders->LocateStockRowBox(box);
        return;
    }
    if (kiste > 0)
        orders->LocateStockRowBox(kiste);
    else
        list->SetFailColour();
}

// Returns false to let the caller try the next class. A single order is first sought in the list
// as it stands, which keeps the user's filter; it is lifted, and the archive switched, only if
// that fails. Several orders always replace the filter.
bool ScanRoutes::Calc2DScanBestellListe(const QList<qint64>& ids, bool archiv) {
    if (ids.isEmpty()) return false;
    if (ids.size() == 1) {
        if (orders->LocateOrder(ids.first())) {
            orders->PostIfEditing();
            return true;
        }
        orders->BestellNoFilter();
        orders->SetArchiv(archiv);
        return orders->LocateOrder(ids.first());
    }
    orders->BestellNoFilter();
    orders->SetArchiv(archiv);
    state.bestellFilter = true;
    // The IDs are there for the requery alone and are cleared right after it, so they must be set
    // before RequeryFiltered and read during it. bestellFilter stays on.
    state.bestellIDs = ids;
    orders->RequeryFiltered();
    state.bestellIDs.clear();
    for (qint64 id : ids)
        if (orders->LocateOrder(id)) return true;
    return false;
}

// Runs a search at once instead of waiting for the timer, so that the caller can test the results
// on the next line. A running timer means the new text is still to be searched. If the same text
// was there before, no timer may have started, and wasThere forces the search.
void ScanRoutes::runSearchNow(bool wasThere) {
    if (search->TimerRunning()) {
        search->StopTimer();
        search->edSuchChange();
    } else if (wasThere) {
        search->edSuchChange();
    }
}

// Searches for the first value given among P1, B, B1 and P. Without one, the IDs go into state and
// the text becomes "*"; they are stored first so that they are in place when the search runs.
void ScanRoutes::Calc2DScanSuche() {
    TraceScope trace(QStringLiteral("Calc2DScanSuche"));
    state.suchVarianteID = state.suchBKisteID = state.suchKisteID = 0;
    search->SetColour(0);
    QString text;
    for (int row : {int(ScanValues::P1), int(ScanValues::B), int(ScanValues::B1), int(ScanValues::P)})
        if (values_.given(row)) {
            text = values_.value(row);
            break;
        }
    search->CheckPartSearch();
    bool wasThere;
    if (!text.isEmpty()) {
        wasThere = search->Text() == text;
        search->SetText(text);
    } else {
        state.suchVarianteID = values_.number(ScanValues::I);
        state.suchBKisteID = values_.number(ScanValues::I1);
        state.suchKisteID = values_.number(ScanValues::I2);
        wasThere = search->Text() == QLatin1String("*");
        search->SetText(QStringLiteral("*"));
    }
    runSearchNow(wasThere);
    // Also the exit for the "*" search, where text is empty. Texts of up to 3 characters are not
    // shortened.
    if (!search->ResultsOpen() || text.size() <= 3) return;
    QString t = text;
    // Drops one character at a time until something is found: "BC547" is followed by "BC54" and
    // "BC5", and there it ends, as t must be longer than 3 to be cut.
    while (search->ResultsEmpty() && t.size() > 3) {
        t.chop(1);
        const bool there = search->Text() == t;
        search->SetText(t);
        runSearchNow(there);
    }
    // Nothing was found even with 3 characters, so the full text is put back and searched again,
    // and the user sees what was scanned.
    if (search->ResultsEmpty()) {
        const bool there = search->Text() == text;
        search->SetText(text);
        runSearchNow(there);
        search->SetColour(clScanFail);
    } else {
        search->SetColour(t == text ? clScanOk : clScanShortened);
    }
}

// ---- positioning ----------------------------------------------------------------------------

bool ScanRoutes::Calc2DScanBauteilGoto(int mode, const ScanIds& ids) {
    TraceScope trace(QStringLiteral("Calc2DScanBauteilGoto(") +
                     QStringList{QString::number(mode), QString::number(ids.bauteil), QString::number(ids.variant),
                                 QString::number(ids.projekt), QString::number(ids.pos), QString::number(ids.einzel)}
                         .join(QLatin1Char(',')) +
                     QLatin1Char(')'));
    bool result = true;
    // One of part, position or single device is enough to go on; a variant without its part is
    // not. Past this point only modes 2 and 3 can still turn the result to false, so in the other
    // modes true does not prove that a row was reached.
    if (ids.bauteil < 1 && ids.pos < 1 && ids.einzel < 1) {
        result = false;
    } else {
        ScanLookup look(conn_());
        switch (mode) {
            case 1:
                parts->GotoBauteil(ids.bauteil, ids.variant, ids.bkiste);
                if (ids.bkiste > 0) parts->ShowStockPage();
                break;
            case 2: result = positionSteps(*projectPositions, false, ids); break;
            case 3: result = positionSteps(*devicePositions, true, ids); break;
            case 5:
                if (ids.variant > 0)
                    if (const qint64 g = look.GehauseOfVariant(ids.variant)) types->LocateGehause(g);
                break;
            // SelectTyp comes before LocateTypPart, as the part is sought within the selected
            // type; without a variant the type alone is selected.
            case 6:
                if (ids.bauteil > 0)
                    if (const qint64 t = look.TypOfBauteil(ids.bauteil); t > 0 && types->SelectTyp(t) && ids.variant > 0)
                        types->LocateTypPart(t, ids.variant);
                break;
            case 7:
                if (ids.variant > 0)
                    if (const qint64 a = look.AdrOfVariant(ids.variant); a > 0 && types->LocateAdr(a)) {
                        host_.ProcessEvents();
                        types->LocateAdrPart(ids.variant);
                    }
                break;
            case 8:
                if (ids.einzel > 0 && project->EinzelOpen()) project->LocateEinzel(ids.einzel);
                break;
            case 10:
                if (kisteTausch->Exists()) kisteTausch->Position(ids.variant);
                break;
            case 11:
                if (project->KostPosInserting()) project->SetKostPosPart(ids.bauteil, ids.variant);
                break;
            case 12:
                if (picker->Exists()) picker->SetScanIDs(ids.bauteil, ids.variant, ids.projekt, ids.pos, ids.einzel);
                break;
            default: break;  // 4: the caller only wants the IDs
        }
    }
    if (!result) list->SetFailColour();
    return result;
}

// Looks for a row in three steps, each only if the one before failed: the exact position, the
// scanned variant, then a related variant. side is the list of the page shown, and deviceSide
// tells which of the two it is. The filters are opened first, or a hidden row could not be found.
bool ScanRoutes::positionSteps(ScanPositionsPort& side, bool deviceSide, const ScanIds& ids) {
    // open the filters: no status hidden by the items 5 and 6, no variant filter
    const bool wasUp = !side.StatusFilterDown();
    bool hadChecked = false;
    const QList<ScanPositionsPort::StatusItem> items = side.StatusItems();
    for (int i = 0; i < items.size(); ++i)
        if ((items[i].tag == 5 || items[i].tag == 6) && items[i].checked) {
            hadChecked = true;
            side.SetStatusItemChecked(i, false);
        }
    side.PressStatusFilter();
    if (wasUp || hadChecked || side.VariantFilterDown()) {
        side.ReleaseVariantFilter();
        side.ReapplyVariantFilter();
    }

    bool found = false;
    if (ids.projekt > 0 && ids.pos > 0) {
        project->GotoProjektGerat(ids.projekt);
        host_.ProcessEvents();
        // The project may open on either page, so the lists are compared by their current ID
        // instead of relying on side.
        if (projectPositions->CurrentID() == ids.projekt)
            found = projectPositions->LocatePosition(ids.pos);
        else if (devicePositions->CurrentID() == ids.projekt)
            found = devicePositions->LocatePosition(ids.pos);
        host_.ProcessEvents();
        project->FormNeuberechnung();
    }
    if (!found && ids.variant > 0 && side.LocateByVariant(ids.variant)) {
        side.PressVariantFilter(ids.variant);
        side.ReapplyVariantFilter();
        found = true;
        markStorage(side, ids.variant);
    }
    if (!found && ids.variant > 0) {
        for (qint64 related : ScanLookup(conn_()).RelatedVariants(ids.variant)) {
            if (!side.LocateByVariant(related)) continue;
            // The filter takes the scanned variant on the device side and the related one on the
            // project side; the storage mark below uses the scanned one on both.
            side.PressVariantFilter(deviceSide ? ids.variant : related);
            side.ReapplyVariantFilter();
            found = true;
            markStorage(side, ids.variant);
            break;
        }
    }
    return found;
}

// Marks the storage row to take the variant from. If the current project has its own box, the row
// in that box is tried first and markKisteID keeps it. Otherwise markKisteID goes back to 0, and a
// row with the variant in whatever box will do.
void ScanRoutes::markStorage(ScanPositionsPort& side, qint64 variant) {
    if (!side.StorageOpen()) return;
    state.markVarianteID = variant;
    if (project->ProjKisteListHas(side.CurrentID())) {
        state.markKisteID = side.OwnBox();
        if (side.LocateStorage(state.markKisteID, variant)) return;
    }
    state.markKisteID = 0;
    side.LocateStorageVariant(variant);
}

// ---- 1D -----------------------------------------------------------------------------------

void ScanRoutes::Calc1DScan(const QString& buffer) {
    TraceScope trace(QStringLiteral("TfrmMain.Calc1DScan"));
    // The log shows one form of the code and the look-up uses another, so the two are not
    // interchangeable.
    const QString display = Scan1DDisplay(buffer);
    const QString text = Scan1DSearch(buffer);
    values_.Clear();
    if (!text.isEmpty()) {
        list->ClearAll();
        values_.Add(QLatin1Char('?') + text, true);
        list->AddElem(QLatin1Char('?') + text, true);
        list->ShowAndFit();
    }
    ScanIds ids;
    // With an empty text the IDs stay 0, and pages that need a part report a failure.
    if (!text.isEmpty()) ids = ScanLookup(conn_()).Find1D(text);
    const QString line = QStringLiteral("Scan 1D: ") + display;
    auto ok = [&] { host_.LogMsg(line, clScanOk); };
    auto fail = [&](bool colourList = true) {
        host_.LogMsg(line, clScanFail);
        if (colourList) list->SetFailColour();
    };
    switch (host_.ActivePage()) {
        case ScanPage::Parts:
            if (ids.bauteil > 0) {
                ok();
                parts->GotoBauteil(ids.bauteil, ids.variant, 0);
            } else {
                fail();
            }
            break;
        case ScanPage::Projects: {
            const ScanProjectView view = host_.ProjectView();
            // A known part is logged as OK even if its position is missing from the list; that
            // miss shows in the list's colour, set by Calc2DScanBauteilGoto. A code without a part
            // can still name a single device, by barcode or by ID, with -1 standing in for a text
            // that is not a number.
            if (ids.bauteil > 0) {
                if (view == ScanProjectView::ProjectPositions) Calc2DScanBauteilGoto(2, ids);
                else if (view == ScanProjectView::DevicePositions) Calc2DScanBauteilGoto(3, ids);
                else if (view == ScanProjectView::SingleDevices) Calc2DScanBauteilGoto(8, ids);
                ok();
            } else if (view == ScanProjectView::SingleDevices && project->EinzelOpen() &&
                       (project->LocateEinzelBarcode(text) || project->LocateEinzel(StrictScanNumber(text).value_or(-1)))) {
                ok();
            } else {
                fail();
            }
            break;
        }
        case ScanPage::Search: {
            search->CheckPartSearch();
            const bool wasThere = search->Text() == text;
            search->SetText(text);
            ok();
            // A changed text is left to the search's own delay; an unchanged one is searched again
            // here. Unlike the 2D route, nothing is shortened.
            if (wasThere) search->edSuchChange();
            break;
        }
        case ScanPage::Orders:
            orders->QuickSearch(text);
            ok();
            break;
        case ScanPage::Packages:
            if (ids.bauteil > 0) {
                Calc2DScanBauteilGoto(5, ids);
                ok();
            } else {
                fail();
            }
            break;
        case ScanPage::Boxes:
            if (ids.variant > 0) {
                // A variant without a box moves nothing but still counts as recognised. Codes that
                // name no variant are tried as the barcode of a box.
                const qint64 k = ScanLookup(conn_()).BoxOfVariant(ids.variant);
                if (k > 0 && boxes->KisteOpen() && boxes->LocateKiste(k)) {
                    host_.ProcessEvents();
                    boxes->LocateKistePart(ids.variant);
                }
                ok();
            } else if (boxes->KisteOpen() && boxes->LocateKisteBarcode(text)) {
                ok();
            } else {
                fail();
            }
            break;
        case ScanPage::Types:
            if (ids.bauteil > 0) {
                Calc2DScanBauteilGoto(6, ids);
                ok();
            } else {
                fail();
            }
            break;
        case ScanPage::Addresses:
            if (ids.bauteil > 0) {
                Calc2DScanBauteilGoto(7, ids);
                ok();
            } else {
                fail();
            }
            break;
        // No page takes the scan, so just the log line turns to the fail colour and the list keeps
        // its own.
        case ScanPage::Other: fail(false); break;
    }
}

}  // namespace vorak
