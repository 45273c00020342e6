/*
 * Fills part combos from one shared lookup list and keeps their choices across a forced refill.
 * The combo names are kept in a property of the form, which the registered handler reads on each
 * call, so pages can add their names at different times.
 */
#include "ui/forms/partcombos.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QVariant>
#include <vector>

#include "foundation/uErrMessages.h"
#include "foundation/uLookup.h"
#include "ui/components.h"
#include "ui/forms/comboindex.h"

namespace vorak {

namespace {

const char* const kPartCombos = "PartCombos";

}  // namespace

void CopyPartCombos(QObject* form, const QStringList& combos, bool force) {
    TLookupDat* parts = GetLookupList(QStringLiteral("bauteil"), QStringLiteral("ID"), QStringLiteral("Bezeichnung"), true);
    auto* first = combos.isEmpty() ? nullptr : FindComponentAs<QComboBox>(form, combos.first());
    // Without force or a changed list, only the first combo is compared: with 120 parts and 120
    // rows nothing is copied, with 119 rows all named combos are refilled. A missing first combo
    // counts as up to date.
    if (!parts || (!parts->Changed && !force && (!first || first->count() == parts->List.Count()))) return;
    // the items once, each combo filled in one change of its model
    ComboItems items;
    items.reserve(parts->List.Count());
    for (int i = 0; i < parts->List.Count(); ++i) items.push_back({parts->List[i], parts->List.Objects(i)});
    for (const QString& n : combos)
        if (auto* cbo = FindComponentAs<QComboBox>(form, n)) SetComboItems(cbo, items);
}

void AddPartCombos(QObject* form, const QStringList& combos) {
    if (!form) return;
    QStringList all = form->property(kPartCombos).toStringList();
    for (const QString& n : combos)
        if (!all.contains(n)) all << n;
    form->setProperty(kPartCombos, all);
    // One handler per form is enough, because it also finds names added after its registration.
    if (HasHandler(form, QStringLiteral("CopyPartCombos"))) return;
    RegisterHandler(form, QStringLiteral("CopyPartCombos"), [form](QObject*) {
        TraceScope trace(QStringLiteral("CopyPartCombos"));
        const QStringList names = form->property(kPartCombos).toStringList();
        // the part each combo shows (none, or the empty line: no part), chosen again in the new items
        struct Shown {
            QComboBox* combo;
            bool any;
            QVariant id;
        };
        // Taken before the refill, which replaces the rows. The ID is kept instead of the row, as
        // a part in row 3 may come back in row 4.
        std::vector<Shown> shown;
        for (const QString& n : names)
            if (auto* c = FindComponentAs<QComboBox>(form, n)) shown.push_back({c, c->currentIndex() >= 0, c->currentData()});
        CopyPartCombos(form, names, true);
        for (const Shown& s : shown) {
            const QSignalBlocker block(s.combo);
            // No selection stays none, a row without an ID goes back to the first row, and a part
            // is looked up by its ID.
            if (!s.any) s.combo->setCurrentIndex(-1);
            else if (!s.id.isValid()) s.combo->setCurrentIndex(s.combo->count() > 0 ? 0 : -1);
            else s.combo->setCurrentIndex(ComboRowOf(s.combo, s.id.toLongLong()));
        }
    });
}

}  // namespace vorak
