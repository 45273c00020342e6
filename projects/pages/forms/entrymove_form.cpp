/*
 * Moves, copies and merges list entries from a menu shared by several lists. A number tagged on
 * popPosMove says which list is meant: 1 part variants, 2 project positions, 3 addresses, 4
 * address contacts, 5 device positions. An action calls its handler by name; the handler reads the
 * tag, lets the user pick a target, stores pending edits, writes to the database and then moves
 * the lists to the result. The tag must therefore be set before the menu opens. A separate command
 * copies a whole part with its variants.
 */
#include "projects/pages/forms/entrymove_form.h"

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QCoreApplication>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <optional>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "database/recordcopy.h"
#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "orders/forms/pageadr.h"
#include "parts/entrymove.h"
#include "parts/forms/pagebauteil.h"
#include "parts/partspage.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/auswahl.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/fPBar.h"
#include "ui/mainhost.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// The main window's services (registered before the pages are wired).
bool readOnlyMode() {
    // Without a main window the answer is no, so the actions then depend on their datasets alone.
    const TMainHost* main = TMainHost::instance();
    return main && main->ReadOnlyMode();
}

void logMsg(const QString& text, int kind, int colour) {
    if (TMainHost* main = TMainHost::instance()) main->LogMsg(text, kind, colour);
}

// Accepts null, so callers can pass a dataset that may be absent, such as the contact list when an
// address is moved.
bool Editing(const TDataSet* ds) {
    return ds && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert);
}

// Holds the window and the host's callbacks but no datasets or pages: these are looked up at each
// call, so one that is made later is still found. The handlers capture this object, which has to
// live as long as the window.
class EntryMove {
public:
    EntryMove(QWidget* frm, const TEntryMoveHost& host) : frm_(frm), host_(host) {}

    void Wire();
    void popPosMovePopup();
    void mnBauteilMoveClick();
    void mnBauteilZusammenfassenClick();
    void mnBauteilCopyClick();
    void mnCpBautMitClick();

private:
    TDataSet* ds(const char* name) const {
        const TMainHost* main = TMainHost::instance();
        return main ? dynamic_cast<TDataSet*>(main->FindMainComponent(QLatin1String(name))) : nullptr;
    }
    TPageBauteil* pageBauteil() const { return host_.partsPage ? host_.partsPage() : nullptr; }
    TPageProjekt* pageProjekt() const { return host_.projectPage ? host_.projectPage() : nullptr; }
    TPageAdr* pageAdr() const { return host_.addressPage ? host_.addressPage() : nullptr; }
    // Without the callback the result is 0, the same value that stands for no picture.
    qint64 fotoCopy(qint64 foto, bool withSet) const { return host_.fotoCopy ? host_.fotoCopy(foto, withSet) : 0; }
    // The remember flag reaches only the host's own popup; the plain Qt fallback has no use for
    // it.
    void showPopup(QMenu* menu, const QPoint& at, bool remember) const {
        if (host_.showPopup) host_.showPopup(menu, at, remember);
        else menu->popup(at);
    }
    QAction* item(const char* name) const { return FindComponentAs<QAction>(frm_, QLatin1String(name)); }
    QWidget* widget(const char* name) const { return FindComponentAs<QWidget>(frm_, QLatin1String(name)); }
    // Condition for an entry to be moved or copied: an open list with a row, outside read-only
    // mode.
    bool usable(const char* name) const {
        TDataSet* d = ds(name);
        return d && d->Active() && !d->IsEmpty() && !readOnlyMode();
    }
    // ID of the current row, with 0 for a null, closed or empty dataset; callers therefore test
    // for values below 1.
    static qint64 id(TDataSet* d) {
        TField* f = d && d->Active() && !d->IsEmpty() ? d->FindField(QStringLiteral("ID")) : nullptr;
        return f ? f->AsLargeInt() : 0;
    }
    int tag() const { return Tag(FindComponent(frm_, QStringLiteral("popPosMove"))); }
    TPartsPage* parts() const { return pageBauteil() ? &pageBauteil()->Logic() : nullptr; }
    // Writes go through the parts page's connection when there is one, so that SQL statements and
    // the page's datasets can share a transaction.
    TZConnection& conn() const { return parts() ? parts()->Conn() : DB(); }
    // The picker at the list's copy button, captioned with the menu item; trace, when given,
    // traces the picking.
    std::optional<TAuswahlParams> pick(TAuswahlParams p, const char* button, const char* menuItem, const QString& fallback,
                                       const QString& trace = {});
    // An error of a writing action: rolled back by the caller's guard, logged and shown.
    void report(const std::exception& e, const QString& where);
    // Does nothing for a key of 0 or less or a closed list, so callers can pass results without
    // testing them.
    void locateCentred(TDataSet* d, qint64 key) {
        if (d && d->Active() && key > 0 && d->Locate(QStringLiteral("ID"), qlonglong(key))) d->RequestCentreRow();
    }
    void queuePositionReloads();
    // The parts list after a change: the parts filter released, part and variant located.
    void showPart(qint64 part, qint64 variant);
    // Tags 2, 4, 5: the row copied under another parent in one transaction, its identity
    // new, its pictures a set of their own.
    void copyRow(const QString& table, qint64 key, const QString& parentColumn, qint64 target, int logTag);
    void afterAddressMove(bool contact, qint64 moved, qint64 target);
    // The current entry of a list and the parent the user picks for it (the picker at the
    // list's copy button; pickTrace, when given, traces the picking). Nothing when the list
    // has no entry or the pick is cancelled.
    struct PartTarget {
        qint64 part, variant, target;  // tag 1: the variant and another part
    };
    std::optional<PartTarget> pickPartTarget(const char* menuItem, const QString& fallback, const QString& pickTrace);
    struct PositionTarget {
        TDataSet *parent, *pos;  // tags 2 and 5: the position and another project or device
        qint64 owner, position, target;
    };
    std::optional<PositionTarget> pickPositionTarget(bool device, const char* menuItem, const QString& fallback,
                                                     const QString& pickTrace);
    struct AddressTarget {
        TDataSet *adr, *kontakt;  // tags 3 and 4: the address or contact and the address picked
        qint64 owner, contact, target;
    };
    std::optional<AddressTarget> pickAddressTarget(bool contact, bool withNone, const char* menuItem,
                                                   const QString& fallback, const QString& pickTrace);
    void openMenuAt(const char* button, int tagValue);

    QWidget* frm_;
    // A copy, so the caller's host structure may end after wiring.
    TEntryMoveHost host_;
};

std::optional<TAuswahlParams> EntryMove::pick(TAuswahlParams p, const char* button, const char* menuItem,
                                              const QString& fallback, const QString& trace) {
    // The scope sits in an optional to outlive the if: it then covers the whole time the picker is
    // open.
    std::optional<TraceScope> scope;
    if (!trace.isEmpty()) scope.emplace(trace);
    if (QWidget* b = widget(button)) p.topLeft = b->mapToGlobal(QPoint(0, b->height()));
    QAction* a = item(menuItem);
    // A caption changed on the menu item, for instance by translation, carries over to the picker;
    // the fallback serves when the item is missing or has no text.
    p.caption = a && !a->text().isEmpty() ? a->text() : fallback;
    return AuswahlPicker::instance().pick(p);
}

// A result also vouches for the parts page and its two open datasets, which the callers use
// afterwards without testing again. The target is not checked here: it may be below 1 or the same
// part.
std::optional<EntryMove::PartTarget> EntryMove::pickPartTarget(const char* menuItem, const QString& fallback,
                                                              const QString& pickTrace) {
    TPartsPage* p = parts();
    if (!p || !p->qBauteil.Active() || !p->qBVari.Active()) return std::nullopt;
    const qint64 part = id(&p->qBauteil), v = id(&p->qBVari);
    if (part < 1 || v < 1) return std::nullopt;
    TAuswahlParams in;
    in.Mode = 3;
    in.BauteilID = int(part);
    const std::optional<TAuswahlParams> r = pick(in, "spBCopy1", menuItem, fallback, pickTrace);
    if (!r) return std::nullopt;
    return PartTarget{part, v, r->BauteilID};
}

// One routine for projects and devices; the flag picks the datasets and the button. The owner's ID
// comes from the project page, the position's from its list, and both must exist before the picker
// opens.
std::optional<EntryMove::PositionTarget> EntryMove::pickPositionTarget(bool device, const char* menuItem,
                                                                      const QString& fallback, const QString& pickTrace) {
    TDataSet* parent = ds(device ? "qPGeraet" : "qProjekt");
    TDataSet* pos = ds(device ? "qPGPos" : "qPPos");
    if (!parent || !pos || !parent->Active() || !pos->Active() || !pageProjekt()) return std::nullopt;
    const qint64 owner = device ? pageProjekt()->GetPGeraetID() : pageProjekt()->GetProjektID();
    const qint64 position = id(pos);
    if (owner < 1 || position < 1) return std::nullopt;
    TAuswahlParams in;
    in.Mode = 4;
    in.ProjektID = int(owner);
    const std::optional<TAuswahlParams> r = pick(in, device ? "spPGCopy1" : "spPCopy1", menuItem, fallback, pickTrace);
    if (!r) return std::nullopt;
    return PositionTarget{parent, pos, owner, position, r->ProjektID};
}

// For an address the contact list may be missing and the contact ID stays 0; for a contact both
// lists must be open with a current row. withNone is handed to the picker, and moving a contact
// turns it on.
std::optional<EntryMove::AddressTarget> EntryMove::pickAddressTarget(bool contact, bool withNone, const char* menuItem,
                                                                    const QString& fallback, const QString& pickTrace) {
    TDataSet* adr = ds("qAdr");
    TDataSet* kontakt = ds("qAdrK");
    if (!adr || !adr->Active() || (contact && (!kontakt || !kontakt->Active()))) return std::nullopt;
    const qint64 owner = id(adr), c = contact ? id(kontakt) : 0;
    if (owner < 1 || (contact && c < 1)) return std::nullopt;
    TAuswahlParams in;
    in.Mode = 5;
    in.AdrID = int(owner);
    in.WithNone = withNone;
    const std::optional<TAuswahlParams> r = pick(in, contact ? "spAKCopy" : "spACopy", menuItem, fallback, pickTrace);
    if (!r) return std::nullopt;
    return AddressTarget{adr, kontakt, owner, c, r->AdrID};
}

// Traces the error first and then shows it, so the trace does not wait for the user to close the
// message.
void EntryMove::report(const std::exception& e, const QString& where) {
    TraceRaise(&e, QStringLiteral(" ") + where);
    Dialogs::instance().message(QStringLiteral("Vorak"), ExceptionMessage(e), DialogKind::Error);
}

// Reloads the open position lists after a variant has moved, through their handlers qPPosDoOpen
// and qPGPosDoOpen.
void EntryMove::queuePositionReloads() {
    for (const char* n : {"qPPos", "qPGPos"}) {
        TDataSet* d = ds(n);
        if (!d || !d->Active()) continue;
        const QString handler = QLatin1String(n) + QStringLiteral("DoOpen");
        // A delay of 0 runs the reload from the event loop, after the present action has returned.
        // With the window as context the call is dropped if the window goes first.
        QTimer::singleShot(0, frm_, [f = frm_, handler] {
            if (HasHandler(f, handler)) CallHandler(f, handler, nullptr);
        });
    }
}

void EntryMove::showPart(qint64 part, qint64 variant) {
    TPartsPage* p = parts();
    if (!p) return;
    if (id(&p->qBauteil) != part) {
        // The part may be hidden by the filter: only if it is not found is the filter released,
        // and the next line then looks for it again and centres it.
        if (!p->qBauteil.Locate(QStringLiteral("ID"), qlonglong(part))) CallHandler(frm_, QStringLiteral("UnfilterBauteil"), nullptr);
        locateCentred(&p->qBauteil, part);
    }
    p->Data.RefreshBauteil();
    if (variant > 0) locateCentred(&p->qBVari, variant);
}

// ---- menu ------------------------------------------------------------------------------

void EntryMove::popPosMovePopup() {
    TraceScope trace(QStringLiteral("TfrmMain.popPosMovePopup"));
    QAction* move = item("mnBauteilMove");
    QAction* copy = item("mnBauteilCopy");
    QAction* merge = item("mnBauteilZusammenfassen");
    QAction* kontakt = item("mnMoveAdrKontakt");
    // The menu is shared, so what an earlier list made visible is hidden first; the cases below
    // show again what their list needs.
    if (kontakt) kontakt->setVisible(false);
    if (merge) merge->setVisible(false);
    auto set = [&](bool on, bool copyOn) {
        if (move) move->setEnabled(on);
        if (copy) copy->setEnabled(copyOn);
    };
    switch (tag()) {
        case 1:
            set(usable("qBVari"), usable("qBVari"));
            if (merge) {
                merge->setVisible(true);
                merge->setEnabled(usable("qBVari"));
            }
            break;
        case 2: set(usable("qPPos"), usable("qPPos")); break;
        // An address can be moved under another one but not copied.
        case 3: set(usable("qAdr"), false); break;
        case 4: {
            set(usable("qAdrK"), usable("qAdrK"));
            if (kontakt) {
                // moving to another contact kind needs the kinds and a contact
                TDataSet* d = pageAdr() && pageAdr()->PosMoveDataSet ? pageAdr()->PosMoveDataSet : ds("qAdrK");
                kontakt->setVisible(true);
                kontakt->setEnabled(pageAdr() && !pageAdr()->AdrKontaktArtList.empty() && d && d->Active() &&
                                    !d->IsEmpty() && !readOnlyMode());
            }
            break;
        }
        case 5: set(usable("qPGPos"), usable("qPGPos")); break;
        // An unknown tag leaves the items as enabled as they were; the handlers then do nothing
        // for it.
        default: break;
    }
}

void EntryMove::openMenuAt(const char* button, int tagValue) {
    auto* menu = FindComponentAs<QMenu>(frm_, QStringLiteral("popPosMove"));
    QWidget* b = widget(button);
    if (!menu || !b) return;
    // Must come before the menu is shown, because its aboutToShow handler reads the tag to set up
    // the items.
    SetTag(menu, tagValue);
    showPopup(menu, b->mapToGlobal(QPoint(0, b->height())), true);
}

// ---- moving ----------------------------------------------------------------------------

void EntryMove::mnBauteilMoveClick() {
    // May be null; case 1 uses it only after pickPartTarget has returned a target, which it does
    // not do without the page.
    TPartsPage* p = parts();
    switch (tag()) {
        case 1: {
            const auto t = pickPartTarget("mnBauteilMove", QStringLiteral("Verschiebe Eintrag"),
                                          QStringLiteral("mnBauteilMoveClick"));
            if (!t || t->target < 1 || t->target == t->part) return;
            const qint64 oldPart = t->part, v = t->variant, newPart = t->target;
            // An open edit is stored before the SQL statements change the same row behind the
            // dataset's back.
            if (Editing(&p->qBVari)) p->qBVari.Post();
            try {
                RunStatements(conn(), MoveVariantStatements(oldPart, newPart, v));
            } catch (const std::exception& e) {
                report(e, QStringLiteral("mnBauteilMoveClick"));
                return;
            }
            // The new part may lie outside the present filter, so this goes before the search. The
            // variant list is refreshed only once the new part is current, and the variant is
            // sought last.
            CallHandler(frm_, QStringLiteral("UnfilterBauteil"), nullptr);
            locateCentred(&p->qBauteil, newPart);
            if (p->qBVari.Active()) p->qBVari.Refresh();
            p->Data.RefreshBauteil();
            locateCentred(&p->qBVari, v);
            queuePositionReloads();
            break;
        }
        case 2:
        case 5: {
            const auto t = pickPositionTarget(tag() == 5, "mnBauteilMove", QStringLiteral("Verschiebe Eintrag"),
                                              QStringLiteral("mnBauteilMoveClick"));
            if (!t || t->target < 1 || t->target == t->owner) return;
            if (Editing(t->pos)) t->pos->Post();
            try {
                RunStatements(conn(), {MovePositionStatement(t->target, t->position)});
            } catch (const std::exception& e) {
                report(e, QStringLiteral("mnBauteilMoveClick"));
                return;
            }
            // Parent first, then the position: the position now belongs to the target and is
            // sought once the parent list stands there.
            locateCentred(t->parent, t->target);
            locateCentred(t->pos, t->position);
            break;
        }
        case 3:
        case 4: {
            const bool contact = tag() == 4;
            // Only a contact gets the additional entry in the picker. A target of -1 thus passes
            // the next test for a contact but not for an address, while 0 and the present owner
            // end the action for both.
            const auto t = pickAddressTarget(contact, contact, "mnBauteilMove", QStringLiteral("Verschiebe Eintrag"),
                                             QStringLiteral("mnBauteilMoveClick"));
            // the entry "*" (-1) of a contact makes it an address of its own
            if (!t || t->target == t->owner || t->target == 0 || (!contact && t->target < 1)) return;
            const qint64 oldAdr = t->owner, c = t->contact;
            // The contact is posted before the address it belongs to; an absent contact list is
            // null and is passed over.
            for (TDataSet* d : {t->kontakt, t->adr})
                if (Editing(d)) d->Post();
            try {
                // A contact is moved by a single statement on its row, an address by the list of
                // statements built from old and new ID.
                RunStatements(conn(), contact ? QStringList{MoveContactStatement(c, t->target)}
                                              : MoveAddressStatements(oldAdr, t->target));
            } catch (const std::exception& e) {
                report(e, QStringLiteral("mnBauteilMoveClick"));
                return;
            }
            afterAddressMove(contact, contact ? c : oldAdr, t->target);
            break;
        }
        default: break;
    }
}

// Brings the address page in line with the database. The address dataset is used without a null
// test because the pick before it already required it to be open.
void EntryMove::afterAddressMove(bool contact, qint64 moved, qint64 target) {
    TDataSet* adr = ds("qAdr");
    TDataSet* kontakt = ds("qAdrK");
    auto show = [this](const char* sheet) {
        auto* pc = FindComponentAs<TPageControl>(frm_, QStringLiteral("pgAdr"));
        auto* tab = FindComponentAs<TTabSheet>(frm_, QLatin1String(sheet));
        if (pc && tab) pc->setActivePage(tab);
    };
    adr->Refresh();
    // A contact moved to no address has become an address itself, so its own ID is looked up in
    // the address list and the overview sheet shown.
    if (contact && target < 1) {
        locateCentred(adr, moved);
        show("tabAdrUeb");
        return;
    }
    locateCentred(adr, target);
    // Called by hand and before the contact list is refreshed, so the details belonging to the new
    // current address are handled first.
    if (HasHandler(frm_, QStringLiteral("dsAdrDataChange"))) CallHandler(frm_, QStringLiteral("dsAdrDataChange"), nullptr);
    if (kontakt && kontakt->Active()) {
        kontakt->Refresh();
        locateCentred(kontakt, moved);
    }
    // A moved contact is done here. A whole address that moved can be shown by other lists too, so
    // the open ones among them are refreshed while keeping their row.
    if (contact) return;
    show("tabAdrKontakt");
    if (TPartsPage* p = parts(); p && p->qBauteil.Active()) RefreshKeepID(p->qBauteil);
    for (const char* n : {"qHist", "qHist1", "qHist2", "qHist3", "qProjekt", "qPGeraet", "qBestell", "qDebug", "qWissen",
                          "qBBew", "qPKost", "qPGKost"})
        if (TDataSet* d = ds(n); d && d->Active()) RefreshKeepID(*d);
}

// Merges the current variant into another one and deletes it. The picker gets the current variant
// as ExclVarianteID, and choosing it all the same ends the action. A yes to the question is needed
// before something is written.
void EntryMove::mnBauteilZusammenfassenClick() {
    TPartsPage* p = parts();
    if (tag() != 1 || !p || !p->qBauteil.Active() || !p->qBVari.Active()) return;
    const qint64 part = id(&p->qBauteil), s = id(&p->qBVari);
    if (part < 1 || s < 1) return;
    TAuswahlParams in;
    in.Mode = 1;
    in.BauteilID = int(part);
    in.ExclVarianteID = int(s);
    const std::optional<TAuswahlParams> r = pick(in, "spBCopy1", "mnBauteilZusammenfassen",
                                                 QStringLiteral("Variante zusammenfassen"),
                                                 QStringLiteral("mnBauteilZusammenfassenClick"));
    if (!r || r->VarianteID < 1 || r->VarianteID == s) return;
    const qint64 t = r->VarianteID, target = r->BauteilID;
    QAction* a = item("mnBauteilZusammenfassen");
    if (!Dialogs::instance().yesNo(a ? a->text() : QStringLiteral("Variante zusammenfassen"), GetLangText(154))) return;
    if (Editing(&p->qBVari)) p->qBVari.Post();
    try {
        TransactionGuard tx(conn());
        // The source's rows are dealt with before the source is deleted, both in one transaction,
        // so a failed delete undoes the merge too.
        MergeVariantRows(conn(), s, t, target);
        // the variant goes through its dataset, without its question, in this transaction
        p->Data.BVariSilentDelete = true;
        p->qBVari.Delete();
        p->Data.BVariSilentDelete = false;
        tx.Commit();
    } catch (const std::exception& e) {
        // The flag must not stay set after a failure, or later deletions by the user would go
        // through without their question.
        p->Data.BVariSilentDelete = false;
        report(e, QStringLiteral("mnBauteilZusammenfassenClick"));
        // the lists show the rows as they are again, on the source
        if (p->qBVari.Active()) p->qBVari.Refresh();
        locateCentred(&p->qBVari, s);
        return;
    }
    if (p->qBVari.Active()) p->qBVari.Refresh();
    // Passes the surviving variant only when the list does not already stand on it; 0 tells
    // showPart to leave the variant row alone.
    showPart(target, id(&p->qBVari) != t ? t : 0);
}

// ---- copying ---------------------------------------------------------------------------

void EntryMove::mnBauteilCopyClick() {
    // Copies the entry under another parent. A variant is filled into a new row of the open list
    // and no Post follows here, so it can still be changed or cancelled; positions and contacts
    // are written at once by copyRow.
    TPartsPage* p = parts();
    const int t = tag();
    if (t == 1) {
        const auto r = pickPartTarget("mnBauteilCopy", QStringLiteral("Kopiere Eintrag"), QString());
        if (!r || r->target < 1 || r->target == r->part) return;
        TraceScope trace(QStringLiteral("TfrmMain.mnBauteilCopyClick"));
        // The values have to be read now: the search for the target part below moves the lists
        // away from the source variant.
        const TRecordValues values = ReadRecordValues(p->qBVari);
        if (Editing(&p->qBVari)) p->qBVari.Post();
        CallHandler(frm_, QStringLiteral("UnfilterBauteil"), nullptr);
        // If the target part cannot be found even without the filter, the action ends before a row
        // is added.
        if (!p->qBauteil.Locate(QStringLiteral("ID"), qlonglong(r->target))) return;
        p->qBauteil.RequestCentreRow();
        // Called directly so that the work tied to a change of part is done for the target before
        // the new variant is inserted.
        p->Data.qBauteilAfterScroll(nullptr);
        // Goes through the new button's handler, which gives the row its usual start values;
        // without such a handler the row is appended plainly. The copied values are written over
        // it afterwards.
        if (!CallHandler(frm_, QStringLiteral("spNewClick"), FindComponent(frm_, QStringLiteral("spBNew1"))))
            p->qBVari.Append();
        // the scan code belongs to the source; the stock and its sums stay with it too
        WriteRecordValues(p->qBVari, values,
                          {QStringLiteral("AendDatum"), QStringLiteral("ID"), QStringLiteral("Bauteil_ID"),
                           QStringLiteral("Menge"), QStringLiteral("MengeV"), QStringLiteral("Barcode")},
                          [this](const QString& name, const QString& value) {
                              logMsg(QStringLiteral("mnBauteilCopyClick.1 Error Field: ") + name +
                                               QStringLiteral(" : ") + value,
                                           0, int(clLogError));
                          });
        return;
    }
    if (t == 2 || t == 5) {
        const auto r = pickPositionTarget(t == 5, "mnBauteilCopy", QStringLiteral("Kopiere Eintrag"), QString());
        if (!r || r->target < 1 || r->target == r->owner) return;
        TraceScope trace(QStringLiteral("TfrmMain.mnBauteilCopyClick"));
        if (Editing(r->pos)) r->pos->Post();
        try {
            // Projects and devices keep their positions in the same table with the same parent
            // column, so both tags come here and share the log number 2.
            copyRow(QStringLiteral("projektpos"), r->position, QStringLiteral("Projekt_ID"), r->target, 2);
        } catch (const std::exception& e) {
            report(e, QStringLiteral("mnBauteilCopyClick"));
            return;
        }
        locateCentred(r->parent, r->target);
    }
    if (t == 4) {
        const auto r = pickAddressTarget(true, false, "mnBauteilCopy", QStringLiteral("Kopiere Eintrag"), QString());
        if (!r || r->target < 1 || r->target == r->owner) return;
        TraceScope trace(QStringLiteral("TfrmMain.mnBauteilCopyClick"));
        for (TDataSet* d : {r->kontakt, r->adr})
            if (Editing(d)) d->Post();
        try {
            // A contact is a row of the address table whose ID_ID names the address it belongs to,
            // so copying it means giving it another ID_ID.
            copyRow(QStringLiteral("adr"), r->contact, QStringLiteral("ID_ID"), r->target, 4);
        } catch (const std::exception& e) {
            report(e, QStringLiteral("mnBauteilCopyClick"));
            return;
        }
        RefreshKeepID(*r->adr);
        locateCentred(r->adr, r->target);
    }
}

// Copies one row inside its own transaction and gives it the new parent. Errors with single fields
// are logged under logTag; an exception leaves through the guard without a commit and is reported
// by the caller.
void EntryMove::copyRow(const QString& table, qint64 key, const QString& parentColumn, qint64 target, int logTag) {
    TZConnection& c = conn();
    TransactionGuard tx(c);
    std::unique_ptr<TZQuery> q(CreateQuery(&c));
    q->SQL().SetText(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ID=") + QString::number(key));
    q->Open();
    // The row may have been deleted meanwhile; nothing has been written yet, so leaving without a
    // commit is harmless.
    if (q->IsEmpty()) return;
    const TRecordValues values = ReadRecordValues(*q);
    TField* fotoField = q->FindField(QStringLiteral("Foto_ID"));
    const qint64 foto = fotoField ? fotoField->AsLargeInt() : 0;
    // The same query takes the new row, which is why values and picture ID were read before: after
    // Append the source is no longer current.
    q->Append();
    // a copy has an identity of its own; a contact copy has no pictures, a position its own set
    const QString prefix = QStringLiteral("mnBauteilCopyClick.%1 Error Field: ").arg(logTag);
    WriteRecordValues(*q, values,
                      {QStringLiteral("ID"), QStringLiteral("IDGUID"), QStringLiteral("IDGUIDT"), QStringLiteral("Foto_ID"),
                       parentColumn},
                      [this, prefix](const QString& name, const QString& value) {
                          logMsg(prefix + name + QStringLiteral(" : ") + value, 0, int(clLogError));
                      });
    // Lifts a field's read-only flag for one assignment and puts back the state it had, not simply
    // read-only.
    auto lifted = [&q](const QString& name, const std::function<void(TField*)>& set) {
        TField* f = q->FieldByName(name);
        const bool ro = f->ReadOnly();
        f->SetReadOnly(false);
        set(f);
        f->SetReadOnly(ro);
    };
    if (fotoField && logTag != 4)
        lifted(QStringLiteral("Foto_ID"), [&](TField* f) {
            // A position with picture 7 gets the ID returned by fotoCopy for 7, so that source and
            // copy do not share a set; a position without a picture gets null.
            if (foto > 0) f->SetAsLargeInt(fotoCopy(foto, true));
            else f->Clear();
        });
    // The parent column was left out of the copied values above, so the old parent never reaches
    // the new row.
    lifted(parentColumn, [target](TField* f) { f->SetAsLargeInt(target); });
    q->Post();
    tx.Commit();
}

// Copies the current part together with its variants. The part and each variant are inserted
// through the page's own datasets and new-row handlers, all in one transaction, with a progress
// bar counting the variants.
void EntryMove::mnCpBautMitClick() {
    TPartsPage* p = parts();
    if (!p || !p->qBauteil.Active() || p->qBauteil.IsEmpty()) return;
    TZQuery& b = p->qBauteil;
    // Kept because the dataset moves to the copy below; the ID is needed to read the variants and
    // to return to the source on failure.
    const qint64 source = id(&b);
    if (source < 1) return;
    TraceScope trace(QStringLiteral("TfrmMain.mnCpBautMitClick"));
    const qint64 foto = b.FieldByName(QStringLiteral("Foto_ID"))->AsLargeInt();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor in its destructor, since the function has several ways out, among them
    // exceptions. Qt keeps override cursors on a stack, so each set needs its restore.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    p->CheckPostBauteil();
    if (Editing(&b)) b.Post();
    TZConnection& c = conn();
    // Worked out while the source is still current and its edits are posted, so the free name
    // starts from the stored title.
    const QString name = FreeCopyName(c, b.FieldByName(QStringLiteral("Bezeichnung"))->AsString());
    // Declared outside the try block so that the catch block can close the bar before an error
    // message opens.
    std::unique_ptr<TfrmPBar> bar;
    try {
        TransactionGuard tx(c);
        CallHandler(frm_, QStringLiteral("spCopyClick"), FindComponent(frm_, QStringLiteral("spBCopy")));
        // The copy handler may refuse; without a new row there is nothing to go on with, and the
        // guard ends without a commit.
        if (b.State() != TDataSetState::Insert) return;
        b.FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(name);
        {
            TField* f = b.FieldByName(QStringLiteral("Foto_ID"));
            const bool ro = f->ReadOnly();
            f->SetReadOnly(false);
            // As with positions, the copy gets pictures of its own or none, never the source's
            // picture ID.
            if (foto < 1) f->Clear();
            else f->SetAsLargeInt(fotoCopy(foto, true));
            f->SetReadOnly(ro);
        }
        b.Post();
        p->BildBauteil.SetFotoID(false, b.FieldByName(QStringLiteral("Foto_ID"))->AsLargeInt(), 0,
                                 b.FieldByName(QStringLiteral("tree_typ_ID"))->AsLargeInt(), 0, 0, 0);
        // Read after Post, when the row has been stored; the new variants are attached to this ID.
        const qint64 copy = id(&b);
        bar = std::make_unique<TfrmPBar>(frm_);
        bar->HideMessage();
        {
            std::unique_ptr<TZReadOnlyQuery> n(CreateROQuery(&c));
            n->SQL().SetText(QStringLiteral("SELECT COUNT(ID) AS cnt FROM bauteilvariante WHERE Bauteil_ID = ") +
                             QString::number(source));
            n->Open();
            // The maximum is the number of source variants, so one step per posted row fills the
            // bar exactly.
            bar->pBar->setMaximum(n->FieldByName(QStringLiteral("cnt"))->AsInteger());
        }
        bar->show();
        // Lets the bar paint before the loop starts, which keeps the event loop from running.
        QCoreApplication::processEvents();
        // The source variants come from a query of their own, because qBVari is the dataset the
        // new rows are inserted into.
        std::unique_ptr<TZReadOnlyQuery> src(CreateROQuery(&c));
        src->SQL().SetText(QStringLiteral("SELECT * FROM bauteilvariante WHERE Bauteil_ID = ") + QString::number(source));
        src->Open();
        TZQuery& v = p->qBVari;
        QObject* newButton = FindComponent(frm_, QStringLiteral("spBNew1"));
        for (src->First(); !src->Eof(); src->Next()) {
            if (!CallHandler(frm_, QStringLiteral("spNewClick"), newButton)) v.Append();
            TField* part = v.FieldByName(QStringLiteral("Bauteil_ID"));
            const bool ro = part->ReadOnly();
            // The parent column may be locked against input; it is opened for this row and
            // returned to its former state before the post.
            part->SetReadOnly(false);
            for (int i = 0; i < src->FieldCount(); ++i) {
                TField* from = src->Fields(i);
                TField* to = v.FindField(from->FieldName());
                // A column missing in the target is passed over. So is a null, which lets the
                // value the new row started with stand.
                if (!to || from->IsNull()) continue;
                const QString n = from->FieldName();
                auto is = [&n](const char* x) { return n.compare(QLatin1String(x), Qt::CaseInsensitive) == 0; };
                // With source part 10 and copy 25, a variant holding 10 here is written with 25.
                // Its own ID, MengeV, picture and barcode are not taken over, so they are not
                // duplicated.
                if (is("Bauteil_ID")) to->SetAsLargeInt(copy);
                else if (is("ID") || is("MengeV") || is("Foto_ID") || is("Barcode")) continue;
                else CopyFieldValue(from, to);
            }
            part->SetReadOnly(ro);
            v.Post();
            bar->pBar->setValue(bar->pBar->value() + 1);
        }
        tx.Commit();
    } catch (const std::exception& e) {
        // The transaction guard has already ended at this point. The bar is closed first so that
        // it does not stand over the message.
        bar.reset();
        // a refusal showed its own message
        if (!dynamic_cast<const SilentAbort*>(&e)) report(e, QStringLiteral("mnCpBautMitClick"));
        // nothing of the copy was kept: the lists go back to the source
        if (Editing(&b)) b.Cancel();
        // Open inserts are cancelled before the refresh; then the part list is reread, set on the
        // source again and its scroll work repeated, so the page shows the source and not the lost
        // copy.
        if (Editing(&p->qBVari)) p->qBVari.Cancel();
        RefreshKeepID(b);
        locateCentred(&b, source);
        p->Data.qBauteilAfterScroll(nullptr);
        return;
    }
    bar.reset();
    if (p->qBVari.Active()) p->qBVari.Refresh();
}

// ---- wiring ----------------------------------------------------------------------------

void EntryMove::Wire() {
    // Creates or reuses the menus and items, connects them and registers the handlers. The items
    // call the handlers by name when clicked, so it does no harm that registration comes after the
    // connections.
    QWidget* f = frm_;
    auto* pos = FindComponentAs<TPopupMenu>(f, QStringLiteral("popPosMove"));
    if (!pos) pos = MakeComponent<TPopupMenu>(f, QStringLiteral("popPosMove"), f);
    auto action = [f](QMenu* menu, const char* name, const char* caption) {
        auto* a = FindComponentAs<QAction>(f, QLatin1String(name));
        if (!a) a = MakeComponent<QAction>(f, QLatin1String(name), f);
        // A text that is already there is kept; the caption only fills an empty one.
        if (a->text().isEmpty()) a->setText(QString::fromUtf8(caption));
        if (!menu->actions().contains(a)) menu->addAction(a);
        return a;
    };
    // Connects an item to a handler name and passes the item as sender. An exception from the
    // handler is caught here, traced and shown, so it does not reach Qt's event loop.
    auto run = [f](QAction* a, const char* handler) {
        QObject::connect(a, &QAction::triggered, f, [f, a, h = QLatin1String(handler)] {
            RunGuarded([&] { CallHandler(f, h, a); },
                       [](const std::exception& e) {
                           TraceRaise(&e, QString());
                           Dialogs::instance().message(QStringLiteral("Vorak"), ExceptionMessage(e), DialogKind::Error);
                       },
                       TGuardTrace::AsThrown);
        });
    };
    run(action(pos, "mnBauteilCopy", "Kopiere Eintrag"), "mnBauteilCopyClick");
    run(action(pos, "mnBauteilMove", "Verschiebe Eintrag"), "mnBauteilMoveClick");
    run(action(pos, "mnBauteilZusammenfassen", "Variante zusammenfassen"), "mnBauteilZusammenfassenClick");
    action(pos, "mnMoveAdrKontakt", "Verschiebe zu Kontakt");
    // Sets up the items at each opening, whichever way the menu is opened, provided the tag is
    // already in place.
    QObject::connect(pos, &QMenu::aboutToShow, f, [f] { CallHandler(f, QStringLiteral("popPosMovePopup"), nullptr); });

    auto* copyMenu = FindComponentAs<TPopupMenu>(f, QStringLiteral("popBautCopy"));
    if (!copyMenu) copyMenu = MakeComponent<TPopupMenu>(f, QStringLiteral("popBautCopy"), f);
    run(action(copyMenu, "mnCpBautMit", "Kopiere mit Gehäuse/Variante"), "mnCpBautMitClick");

    // The handlers take no sender: which list is meant comes from the menu's tag.
    auto reg = [f](const char* name, std::function<void()> fn) {
        RegisterHandler(f, QLatin1String(name), [fn = std::move(fn)](QObject*) { fn(); });
    };
    reg("popPosMovePopup", [this] { popPosMovePopup(); });
    reg("mnBauteilMoveClick", [this] { mnBauteilMoveClick(); });
    reg("mnBauteilZusammenfassenClick", [this] { mnBauteilZusammenfassenClick(); });
    reg("mnBauteilCopyClick", [this] { mnBauteilCopyClick(); });
    reg("mnCpBautMitClick", [this] { mnCpBautMitClick(); });

    // right clicks on the copy buttons open the menus below them
    auto rightClick = [f](const char* button, std::function<void()> fn) {
        auto* b = FindComponentAs<QToolButton>(f, QLatin1String(button));
        if (!b) return;
        // With this policy Qt sends a signal for the right click in place of a menu of its own. A
        // button that does not exist is passed over.
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(b, &QWidget::customContextMenuRequested, f, [fn] { fn(); });
    };
    rightClick("spACopy", [this] { openMenuAt("spACopy", 3); });
    rightClick("spAKCopy", [this] {
        // Set before the menu opens, because the item for contact kinds is enabled according to
        // this dataset.
        if (pageAdr()) pageAdr()->PosMoveDataSet = ds("qAdrK");
        openMenuAt("spAKCopy", 4);
    });
    rightClick("spPCopy1", [this] { openMenuAt("spPCopy1", 2); });
    rightClick("spPGCopy1", [this] { openMenuAt("spPGCopy1", 5); });
    // This button has its own menu without a tag: it copies the whole part, so there is no list to
    // choose.
    rightClick("spBCopy", [this, copyMenu] {
        QWidget* b = widget("spBCopy");
        if (!b) return;
        showPopup(copyMenu, b->mapToGlobal(QPoint(0, b->height())), false);
    });
}

}  // namespace

// Entry point for the window. The object is created without an owner and tied to the window's
// destroyed signal; call it once per window, or the items would be connected twice.
void WireEntryMove(QWidget* frm, const TEntryMoveHost& host) {
    auto* m = new EntryMove(frm, host);
    // lives as long as the window
    QObject::connect(frm, &QObject::destroyed, [m] { delete m; });
    m->Wire();
}

}  // namespace vorak
