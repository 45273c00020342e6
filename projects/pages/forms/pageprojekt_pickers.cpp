// The part and variant pickers of the project page's lists that have no list class of
// their own doing it (cost-estimate positions, documents, single devices), and the
// arrow-key guards of the page's combos. The lists that pick themselves (records,
// positions, versions) keep their handlers; the table is projects/pages/pickers.*.
#include <QComboBox>
#include <QSignalBlocker>
#include <memory>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "orders/preisstaffel.h"
#include "projects/pages/forms/pageprojekt.h"
#include "projects/pages/pickers.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/forms/grideditors.h"

namespace vorak {

namespace {

// A missing field, a null and a stored 0 all come back as 0, so "nothing chosen" compares equal to
// an empty field.
qint64 IdOf(const TDataSet& d, const char* field) {
    const TField* f = d.FindField(QLatin1String(field));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// The chosen item's object; the list's own combo takes another combo's index.
qint64 TakeChoice(QComboBox* own, QObject* sender) {
    auto* combo = qobject_cast<QComboBox*>(sender);
    if (!combo) return 0;
    if (own && combo != own) {
        // Without the blocker the list's own combo would signal this change and run its handler a
        // second time. Only the index is copied, so both combos must list the same items in the
        // same order.
        const QSignalBlocker block(own);
        own->setCurrentIndex(combo->currentIndex());
    }
    return combo->currentIndex() >= 0 ? combo->currentData().toLongLong() : 0;
}

TZConnection* ConnectionOf(TDataSet& d) {
    auto* q = dynamic_cast<TZQuery*>(&d);
    return q ? q->Connection() : nullptr;
}

void EditIfBrowsing(TDataSet& d) {
    if (!Editing(d)) d.Edit();
}

}  // namespace

// Registers one handler per combo under the combo's name plus "Change" and lets the combo call it
// by that name. PartPick relies on this naming to start the variant handler itself.
void TPageProjekt::CreatePickers() {
    auto named = [this](const QString& name, std::function<void(QObject*)> fn) {
        RegisterHandler(Owner(), name, [fn](QObject* s) { Guarded([&] { fn(s); }); });
    };
    for (const PickerRow& row : PickerRows()) {
        // The handlers keep this pointer, so the table rows must outlive them.
        const PickerRow* r = &row;
        for (const char* combo : {row.partCombo, row.caseCombo}) {
            const QString handler = QLatin1String(combo) + QStringLiteral("Change");
            // the lists that pick themselves have registered theirs
            if (HasHandler(Owner(), handler)) continue;
            // Compares pointers, not text: the loop variable is a copy of one of the row's two
            // pointers.
            const bool part = combo == row.partCombo;
            named(handler, [this, r, part](QObject* s) {
                if (part) PartPick(*r, s);
                else VariantPick(*r, s);
            });
            if (auto* c = FindAs<QComboBox>(QLatin1String(combo)))
                HandlersOf(c).OnChange = [this, handler](QObject* s) { CallHandler(Owner(), handler, s); };
        }
    }
    WireComboGuards();
}

// The guard handler can only change the sender's properties, so each combo's OnKeyDown stores the
// key there, calls the handler by name and reads the key back. A blocked arrow key goes in with
// its code and returns as 0.
void TPageProjekt::WireComboGuards() {
    for (const KeyGuardRow& row : KeyGuardRows()) {
        const QString handler = QLatin1String(row.handler);
        const QString list = QLatin1String(row.list);
        if (!HasHandler(Owner(), handler))
            RegisterHandler(Owner(), handler, [this, list](QObject* s) {
                // the key travels in the sender's "Key" and "Shift" properties; 0 drops it
                auto* d = dynamic_cast<TDataSet*>(FindComponent(Owner(), list));
                // The list is looked up at each key press; when it isn't found, the key passes
                // unchanged.
                if (!s || !d) return;
                const bool browsing = d->State() == TDataSetState::Browse;
                if (ArrowKeyBlocked(s->property("Key").toInt(), Qt::KeyboardModifiers(s->property("Shift").toInt()), browsing))
                    s->setProperty("Key", 0);
            });
        for (const char* name : row.combos)
            if (auto* c = FindAs<QComboBox>(QLatin1String(name)))
                HandlersOf(c).OnKeyDown = [this, handler](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
                    sender->setProperty("Key", key);
                    sender->setProperty("Shift", int(shift));
                    CallHandler(Owner(), handler, sender);
                    key = sender->property("Key").toInt();
                };
    }
}

// Writes the chosen part, then settles the variant: a part with exactly one variant gets it at
// once, otherwise the variant is emptied for the user to choose.
void TPageProjekt::PartPick(const PickerRow& row, QObject* sender) {
    auto* d = dynamic_cast<TDataSet*>(FindComponent(Owner(), QLatin1String(row.list)));
    auto* own = FindAs<QComboBox>(QLatin1String(row.partCombo));
    if (!d || !d->Active() || !qobject_cast<QComboBox*>(sender)) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(row.partCombo) + QStringLiteral("Change"));
    const qint64 part = TakeChoice(own, sender);
    // Choosing the stored part again must not put the record into edit.
    if (part == IdOf(*d, "Bauteil_ID")) return;
    EditIfBrowsing(*d);
    TField* partField = d->FieldByName(QStringLiteral("Bauteil_ID"));
    const QString text = own ? own->currentText() : qobject_cast<QComboBox*>(sender)->currentText();
    if (part == 0) {
        partField->Clear();
    } else {
        partField->SetAsLargeInt(part);
        if (row.part == PartWrites::Name) d->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(text);
    }
    // the variant combo is refilled for the new part
    auto refill = [this, &row, d] {
        // Overwrites the remembered part before the handler runs, so it cannot match the positive
        // id of a part just picked.
        if (row.remembersPart) d->setProperty("CaseBauteilID", -1);
        CallHandler(Owner(), QLatin1String(row.dataChange), nullptr);
    };
    TField* variantField = d->FieldByName(QStringLiteral("BauteilVariante_ID"));
    // Without a valid part id there are no variants to count; the field is emptied before the
    // refill so that the handler no longer finds the old variant.
    if (part < 1) {
        variantField->Clear();
        refill();
        return;
    }
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(ConnectionOf(*d)));
    q->SQL().SetText(VariantCountSQL(part));
    q->Open();
    const TField* cnt = q->IsEmpty() ? nullptr : q->FindField(QStringLiteral("CNT"));
    bool ok = false;
    // With no row, no CNT field or no number in it, ok stays false and the part is treated like
    // one without a single variant.
    const int count = cnt ? cnt->AsVariant().toInt(&ok) : 0;
    q->Close();
    // The refill comes first because the index below refers to the new part's list. With a count
    // of 1 and two combo entries, index 1 is selected.
    if (ok && count == 1) {
        refill();
        if (auto* variants = FindAs<QComboBox>(QLatin1String(row.caseCombo)); variants && variants->count() > 1) {
            {
                const QSignalBlocker block(variants);
                variants->setCurrentIndex(1);
            }
            // The signal was blocked above, so the handler is called here, once; it writes the
            // variant field and whatever else the list takes from a variant.
            CallHandler(Owner(), QLatin1String(row.caseCombo) + QStringLiteral("Change"), variants);
        }
        return;
    }
    // With none or several variants, the old one belongs to the previous part and must not stay.
    variantField->Clear();
    refill();
}

// Reads the variant before touching the record, so a variant that no longer exists leaves the
// record out of edit.
void TPageProjekt::VariantPick(const PickerRow& row, QObject* sender) {
    auto* d = dynamic_cast<TDataSet*>(FindComponent(Owner(), QLatin1String(row.list)));
    if (!d || !d->Active() || !qobject_cast<QComboBox*>(sender)) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(row.caseCombo) + QStringLiteral("Change"));
    // Negative ids count as "no variant", the same as 0.
    const qint64 variant = std::max<qint64>(0, TakeChoice(FindAs<QComboBox>(QLatin1String(row.caseCombo)), sender));
    if (variant == IdOf(*d, "BauteilVariante_ID")) return;
    const QString sql = VariantCopySQL(row.variant, variant);
    std::unique_ptr<TZReadOnlyQuery> q;
    // q stays null when the variant is being removed or the list copies nothing from it; the check
    // after the variant is stored depends on that.
    if (variant != 0 && !sql.isEmpty()) {
        q.reset(CreateROQuery(ConnectionOf(*d)));
        q->SQL().SetText(sql);
        q->Open();
        if (q->IsEmpty()) {
            // the variant is gone: nothing written, the combo refilled from what is stored
            if (row.remembersPart) d->setProperty("CaseBauteilID", -1);
            CallHandler(Owner(), QLatin1String(row.dataChange), nullptr);
            return;
        }
    }
    EditIfBrowsing(*d);
    TField* variantField = d->FieldByName(QStringLiteral("BauteilVariante_ID"));
    // Only the link is removed; texts and prices copied earlier stay in the record.
    if (variant == 0) {
        variantField->Clear();
        return;
    }
    variantField->SetAsLargeInt(variant);
    if (!q) return;
    auto copy = [&](const char* from, const char* to) {
        d->FieldByName(QLatin1String(to))->SetValue(q->FieldByName(QLatin1String(from))->Value());
    };
    if (row.variant == VariantCopy::SingleDevice) {
        copy("VPreis", "EPreis");
        copy("ArtikelNr", "ArtikelNr");
    } else if (row.variant == VariantCopy::CostPosition) {
        // Must run before the sum, which reads VPreis back from the record and combines it with
        // the position's own Menge and Rabatt.
        for (const char* f : {"Bezeichnung", "Barcode", "ArtikelNr", "VPreis", "Art"}) copy(f, f);
        const std::optional<double> sum =
            PreisSumme(d->FieldByName(QStringLiteral("VPreis"))->Value(), d->FieldByName(QStringLiteral("Menge"))->Value(),
                       d->FieldByName(QStringLiteral("Rabatt"))->Value());
        // the line sum is locked for typing: written past the lock
        TField* vpsum = d->FieldByName(QStringLiteral("VPSum"));
        // Without a result the sum becomes empty, not 0.
        WriteLocked(vpsum, sum ? QVariant(*sum) : QVariant());
        TField* name = d->FieldByName(QStringLiteral("Bezeichnung"));
        // A variant without a name of its own leaves the field blank after the copy; the part's
        // text from the combo then fills it.
        if (name->AsString().isEmpty())
            if (auto* part = FindAs<QComboBox>(QLatin1String(row.partCombo))) name->SetAsString(part->currentText());
    }
    q->Close();
}

}  // namespace vorak
