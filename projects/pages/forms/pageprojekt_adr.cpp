// The address and contact pickers of the project page's lists and the refresh routines
// that select a record's address and contact in its pair of combos (the table is
// projects/pages/adrpickers.*). The project and device records pick their address themselves.
#include <QComboBox>
#include <QSignalBlocker>
#include <memory>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "projects/pages/adrpickers.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/forms/grideditors.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// Gives 0 for a closed or empty list, a missing field and a null field alike, so the callers treat
// 0 as "no address" or "no contact".
qint64 IdOf(const TDataSet& d, const char* field) {
    if (!d.Active() || d.IsEmpty()) return 0;
    const TField* f = d.FindField(QLatin1String(field));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// Entry 0 of these combos means no choice, so indexes -1 and 0 both give 0 and real ids start at
// index 1.
qint64 ChosenId(const QComboBox* c) { return c && c->currentIndex() >= 1 ? c->currentData().toLongLong() : 0; }

// Without a main host the mode counts as not read-only.
bool ReadOnlyModeOn() { return TMainHost::instance() && TMainHost::instance()->ReadOnlyMode(); }

// Selects the first entry whose data equals the id and clears the selection when there is none. Id
// 0 finds an entry without data, because an empty variant converts to 0.
void Select(QComboBox* c, qint64 id) {
    if (!c) return;
    int found = -1;
    for (int i = 0; i < c->count() && found < 0; ++i)
        if (c->itemData(i).toLongLong() == id) found = i;
    c->setCurrentIndex(found);
}

// The pair's pickers switched off for the routine's own selections and set back to the
// pair's picker on every path.
class DetachedPickers {
public:
    // Two locks per combo: the blocker stops Qt's signals and the emptied OnChange stops the
    // handler. Missing combos are left out, so the destructor meets no null pointer.
    DetachedPickers(QObject* owner, const QString& picker, QComboBox* a, QComboBox* b) : owner_(owner), picker_(picker) {
        for (QComboBox* c : {a, b})
            if (c) {
                blockers_.push_back(std::make_unique<QSignalBlocker>(c));
                combos_.push_back(c);
                HandlersOf(c).OnChange = nullptr;
            }
    }
    // The body runs before the members are destroyed, so OnChange is back in place while the
    // signals are still blocked. What is set is a call of the named picker, not the function that
    // was there before.
    ~DetachedPickers() {
        for (QComboBox* c : combos_)
            HandlersOf(c).OnChange = [owner = owner_, picker = picker_](QObject* s) { CallHandler(owner, picker, s); };
    }

private:
    // Copied into the restored handlers, so the owner has to live as long as the combos use them.
    QObject* owner_;
    QString picker_;
    std::vector<std::unique_ptr<QSignalBlocker>> blockers_;
    std::vector<QComboBox*> combos_;
};

}  // namespace

// Registers a picker and, where the table names one, a refresh routine for each address and
// contact pair. A row without a contact combo, or whose picker name is taken, is skipped whole,
// including its refresh routine.
void TPageProjekt::CreateAddressPickers() {
    for (const AdrPickerRow& row : AdrPickerRows()) {
        // The handlers keep this pointer, so the table rows must outlive them.
        const AdrPickerRow* r = &row;
        const QString picker = QLatin1String(row.picker);
        // the records pick their address themselves
        if (!row.contact || HasHandler(Owner(), picker)) continue;
        RegisterHandler(Owner(), picker, [this, r](QObject* s) { Guarded([&] { AdrPick(*r, s); }); });
        for (const char* n : {row.address, row.contact})
            if (auto* c = FindAs<QComboBox>(QLatin1String(n)))
                HandlersOf(c).OnChange = [this, picker](QObject* s) { CallHandler(Owner(), picker, s); };
        if (row.refresh && !HasHandler(Owner(), QLatin1String(row.refresh)))
            RegisterHandler(Owner(), QLatin1String(row.refresh), [this, r](QObject*) { Guarded([&] { AdrSelect(*r); }); });
    }
}

// Brings a choice from the page's combos or from their copies in the grid into the list's record.
// The decision compares the chosen ids with the stored ones, and the record is touched only when
// they differ. It stays in edit; posting is left to others.
void TPageProjekt::AdrPick(const AdrPickerRow& row, QObject* sender) {
    auto* combo = qobject_cast<QComboBox*>(sender);
    auto* d = dynamic_cast<TDataSet*>(FindComponent(Owner(), QLatin1String(row.list)));
    if (!combo || !d || !d->Active()) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(row.picker));
    auto* address = FindAs<QComboBox>(QLatin1String(row.address));
    auto* contact = FindAs<QComboBox>(QLatin1String(row.contact));
    // the grid's copies of the two combos carry Tag -1 (address) and -2 (contact)
    const int tag = Tag(combo);
    QComboBox* target = tag == -2 ? contact : tag == -1 ? address : nullptr;
    // A copy passes its choice on by index, so it must hold the same entries in the same order as
    // the page's combo. The blocker keeps this from calling the picker a second time.
    if (target && target != combo) {
        const QSignalBlocker block(target);
        target->setCurrentIndex(combo->currentIndex());
    }
    const AdrChoice c = DecideAdrChoice(ChosenId(address), ChosenId(contact), IdOf(*d, "Adr_ID"), IdOf(*d, "AdrK_ID"));
    if (c.unchanged) return;
    // An empty list has no row to edit, so the list's own new button is used to start one. If no
    // record is in edit afterwards, the choice is dropped.
    if (d->IsEmpty() && !Editing(*d)) {
        CallHandler(Owner(), QStringLiteral("spNewClick"), Find(QLatin1String(row.newButton)));
        if (!Editing(*d)) return;
    } else if (!Editing(*d)) {
        d->Edit();
    }
    // The discount is read for a newly chosen address, so picking another contact of the same
    // address keeps a discount changed by hand.
    if (c.addressChanged && row.takesDiscount && c.address >= 1) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(dynamic_cast<TZQuery*>(d) ? dynamic_cast<TZQuery*>(d)->Connection() : nullptr));
        q->SQL().SetText(AdrDiscountSQL(c.address));
        q->Open();
        // If the query finds no row, the discount in the record stays as it was.
        if (!q->IsEmpty()) d->FieldByName(QStringLiteral("Rabatt"))->SetValue(q->FieldByName(QStringLiteral("Rabatt"))->Value());
        q->Close();
    }
    // Writes real differences alone: stored 12 and chosen 12 do nothing, stored 12 and chosen 15
    // write 15, and chosen 0 clears a filled field.
    auto write = [d](const char* name, qint64 id) {
        TField* f = d->FieldByName(QLatin1String(name));
        if (id >= 1) {
            if (f->IsNull() || f->AsLargeInt() != id) f->SetAsLargeInt(id);
        } else if (!f->IsNull()) {
            f->Clear();
        }
    };
    write("Adr_ID", c.address);
    write("AdrK_ID", c.contact);
}

// Shows the record's address and contact in the two combos without running the picker, which would
// otherwise take the selection for a user's choice and put the record in edit.
void TPageProjekt::AdrSelect(const AdrPickerRow& row) {
    auto* d = dynamic_cast<TDataSet*>(FindComponent(Owner(), QLatin1String(row.list)));
    auto* address = FindAs<QComboBox>(QLatin1String(row.address));
    auto* contact = FindAs<QComboBox>(QLatin1String(row.contact));
    if (!d || !address || !contact) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(row.refresh));
    // Lives to the end of the routine, so the early return for a record without an address
    // restores the pickers too.
    const DetachedPickers detached(Owner(), QLatin1String(row.picker), address, contact);
    const qint64 a = IdOf(*d, "Adr_ID");
    // Without an address both combos go to their first entry, or to none when empty. The contact's
    // tag is not changed: if the list for address 5 is loaded, the next record with address 5 can
    // use it again.
    if (a == 0) {
        address->setCurrentIndex(address->count() > 0 ? 0 : -1);
        contact->setCurrentIndex(contact->count() > 0 ? 0 : -1);
        contact->setEnabled(false);
        return;
    }
    Select(address, a);
    // The contact combo's tag is the address whose contacts it holds. With tag 12 and address 12
    // the list is reused; address 15 loads a new one.
    if (Tag(contact) != a) {
        // the contacts are loaded once per address
        SetTag(contact, 0);
        if (fillcbo_) fillcbo_(QStringLiteral("adr"), contact, QStringLiteral("ID_ID=") + QString::number(a));
    }
    Select(contact, IdOf(*d, "AdrK_ID"));
    // The first entry means no contact, so a choice needs at least two entries.
    contact->setEnabled(!ReadOnlyModeOn() && contact->count() >= 2);
    SetTag(contact, int(a));
}

}  // namespace vorak
