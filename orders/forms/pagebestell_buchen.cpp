// The orders page's bookings of a delivery: "Als geliefert buchen", "In Lager buchen" and
// "Sichtbare in Lager buchen" of the Import/Export menu. The decisions and the transaction
// are in orders/lagerbuchung.h; here the line is read from and written back to qBestell.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "orders/forms/fBestellMin.h"
#include "orders/forms/pagebestell.h"
#include "ui/forms/focustimer.h"
#include "ui/auswahl.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// A missing field and a null one both read as 0, so callers cannot tell an empty amount from a
// zero one; the bookings therefore test for amounts above 0.
double Num(const TDataSet& q, const char* name) {
    TField* f = q.FindField(QLatin1String(name));
    return !f || f->IsNull() ? 0.0 : f->AsFloat();
}
// 0 stands for "no ID" here, whether the field is null or absent from the query, and the tests on
// IDs below rely on that.
qint64 Id(const TDataSet& q, const char* name) {
    TField* f = q.FindField(QLatin1String(name));
    return !f || f->IsNull() ? 0 : f->AsLargeInt();
}

void Write(TDataSet& q, const char* name, const QVariant& v) {
    WriteLocked(q.FindField(QLatin1String(name)), v);
}

// The fields a booking changes, to put back when it fails.
const char* const kBookedFields[] = {"Lief_MengeVPESum", "Lager_MengeVPESum", "Status", "SDatum", "Lief_MengeVPE",
                                     "BauteilKiste_ID"};

// Takes the values as variants, so a null comes back as a null and not as 0. A field added to
// WriteBooked has to go into kBookedFields as well, or a failed booking into stock leaves it
// changed on the line.
QVariantMap Keep(const TDataSet& q) {
    QVariantMap m;
    for (const char* n : kBookedFields)
        if (TField* f = q.FindField(QLatin1String(n))) m[QLatin1String(n)] = f->AsVariant();
    return m;
}

// The failure may have come before or after the dataset left edit mode, so edit is reopened if
// needed. The line then stays in edit with its earlier values, unsaved.
void Restore(TDataSet& q, const QVariantMap& m) {
    if (!Editing(q)) q.Edit();
    for (auto it = m.begin(); it != m.end(); ++it) Write(q, it.key().toLatin1().constData(), it.value());
}

// Line values that do not depend on the page's combos.
TLagerBuchLine LineOf(const TDataSet& q) {
    // The pack size is not set here: ReadLagerBuchLine takes it from the offer combo, the booking
    // of all visible lines from the bauteiladr table.
    TLagerBuchLine l;
    l.id = Id(q, "ID");
    l.bauteilId = Id(q, "Bauteil_ID");
    l.variantId = Id(q, "BauteilVariante_ID");
    l.projektId = Id(q, "Projekt_ID");
    l.menge = Num(q, "Menge");
    l.status = int(Num(q, "Status"));
    l.useLief12 = int(Num(q, "UseLief12"));
    l.lief1EPreis = Num(q, "Lief1_EPreis");
    l.lief2EPreis = Num(q, "Lief2_EPreis");
    l.lief1Offer = Id(q, "Lief1_BauteilAdr_ID");
    l.lief2Offer = Id(q, "Lief2_BauteilAdr_ID");
    l.liefMengeVPE = Num(q, "Lief_MengeVPE");
    l.liefSum = Num(q, "Lief_MengeVPESum");
    l.lagerSum = Num(q, "Lager_MengeVPESum");
    if (TField* f = q.FindField(QStringLiteral("Auftrag"))) l.auftrag = f->AsString();
    if (TField* f = q.FindField(QStringLiteral("Fracht"))) l.fracht = f->AsString();
    return l;
}

// Expects the dataset in edit mode and leaves the post to the caller.
void WriteBooked(TDataSet& q, const TLagerBuchResult& r) {
    Write(q, "Lager_MengeVPESum", r.lagerSum);
    Write(q, "Status", r.status);
    // Without a stock place in the result the line keeps the one it has.
    if (r.kisteId > 0) Write(q, "BauteilKiste_ID", r.kisteId);
    // Null empties the delivered amount. A second click on the stock button then reads 0 and stops
    // before it books the same units again.
    Write(q, "Lief_MengeVPE", QVariant());
    Write(q, "SDatum", Clock::instance().today());
}

}  // namespace

TLagerBuchLine TPageBestell::ReadLagerBuchLine() const {
    TLagerBuchLine l = LineOf(*qBestell_);
    const qint64 offer = l.Offer();
    const char* combo = l.useLief12 == 1 ? "cboBestellAdr1" : l.useLief12 == 2 ? "cboBestellAdr2" : nullptr;
    auto* c = combo ? FindAs<QComboBox>(QLatin1String(combo)) : nullptr;
    // With no supplier chosen, or no such combo on the page, the pack size is 1, so the amount
    // counts as single pieces.
    l.packSize = c ? BestellPackSize(offer, BestellAngebote, c->currentIndex()) : 1.0;
    return l;
}

// Buttons and edits are looked up by name and passed over when absent, so this has to run after
// the page has created them.
void TPageBestell::CreateBookingControls() {
    auto click = [this](const char* name, std::function<void()> fn) {
        if (auto* b = FindAs<QAbstractButton>(QLatin1String(name)))
            QObject::connect(b, &QAbstractButton::clicked, this, [fn] { Guarded(fn); });
    };
    click("btnBestellLiefBuch", [this] { btnBestellLiefBuchClick(); });
    click("btnBestellLagerBuch", [this] { btnBestellLagerBuchClick(); });
    // a typed amount may be counted again
    if (auto* e = FindAs<QLineEdit>(QStringLiteral("dbedBestellMenge1")))
        QObject::connect(e, &QLineEdit::textEdited, this, [this] {
            // textEdited comes from the user's typing and not from text set by the program, so
            // showing the line again does not drop the mark.
            liefCounted_.reset();
            UpdateBookingButtons();
        });

    // the Import/Export menu: reorder, distributor basket and order-number exports, bookings
    auto* pop = Make<TPopupMenu>(QStringLiteral("popOExp"), Tab());
    // Each handler receives its own action, which the entries forwarded to the owner pass on as
    // the sender.
    auto item = [this, pop](const char* name, const char* caption, std::function<void(QAction*)> fn) {
        auto* a = Make<QAction>(QLatin1String(name), pop);
        a->setText(QString::fromUtf8(caption));
        pop->addAction(a);
        // The function is captured by value because it has to outlive this call; a reference would
        // dangle by the time the entry is chosen.
        QObject::connect(a, &QAction::triggered, this, [a, fn] { Guarded([&] { fn(a); }); });
    };
    item("mnBestMengeMin", "Bauteile mit Min-Menge unterschritten", [this](QAction*) { mnBestMengeMinClick(); });
    // the distributor's basket export and order import are the exchange subsystem's
    item("mnExpReichelt", "Reichelt Exportieren",
         [this](QAction* a) { CallHandler(Owner(), QStringLiteral("mnExpReicheltClick"), a); });
    item("mnImpBest", "Bestellung Importieren", [this](QAction* a) { CallHandler(Owner(), QStringLiteral("mnImpBestClick"), a); });
    item("mnExpBestNr", "BestellNr Export", [this](QAction*) { mnExpBestNrClick(); });
    auto* sep = pop->addSeparator();
    sep->setObjectName(QStringLiteral("N_popOExp_Lager"));
    item("mnBestBucheLager", "Sichtbare in Lager buchen", [this](QAction*) { mnBestBucheLagerClick(); });
    QObject::connect(pop, &QMenu::aboutToShow, this, [this] { Guarded([this] { popOExpPopup(); }); });
    if (auto* b = FindAs<QAbstractButton>(QStringLiteral("spOExp")))
        QObject::connect(b, &QAbstractButton::clicked, this, [this] { Guarded([this] { spOExpClick(); }); });

    CreateCopyMenu();
    auto named = [this](const char* n, std::function<void()> fn) {
        RegisterHandler(Owner(), QLatin1String(n), [fn](QObject*) { Guarded(fn); });
    };
    named("btnBestellLiefBuchClick", [this] { btnBestellLiefBuchClick(); });
    named("btnBestellLagerBuchClick", [this] { btnBestellLagerBuchClick(); });
    named("mnBestBucheLagerClick", [this] { mnBestBucheLagerClick(); });
    named("mnBestMengeMinClick", [this] { mnBestMengeMinClick(); });
}

// Switches the delivery button off while the current line still shows the amount already counted.
// It does not switch the button on, and it does nothing for another line or another amount.
void TPageBestell::UpdateBookingButtons() {
    if (!liefCounted_) return;
    const TZQuery& q = *qBestell_;
    if (!q.Active() || Id(q, "ID") != liefCounted_->first || Num(q, "Lief_MengeVPE") != liefCounted_->second) return;
    if (auto* b = FindAs<QWidget>(QStringLiteral("btnBestellLiefBuch"))) b->setEnabled(false);
}

// Counts the typed amount as delivered and leaves the line in edit; unlike the booking into stock,
// nothing is posted here.
void TPageBestell::btnBestellLiefBuchClick() {
    TraceScope t(QStringLiteral("TfrmMain.btnBestellLiefBuchClick"));
    TZQuery& q = *qBestell_;
    if (!q.Active() || q.ReadOnly() || ReadOnlyMode()) return;
    const TLagerBuchLine line = ReadLagerBuchLine();
    if (liefCounted_ && liefCounted_->first == line.id && liefCounted_->second == line.liefMengeVPE) return;
    const std::optional<TLiefBuchResult> r = LiefBuchen(line);
    if (!r) return;
    if (!Editing(q)) q.Edit();
    Write(q, "Lief_MengeVPESum", r->liefSum);
    Write(q, "Status", r->status);
    Write(q, "SDatum", Clock::instance().today());
    // Set after the field writes, so an exception in one of them does not mark the amount as
    // counted.
    liefCounted_ = std::make_pair(line.id, line.liefMengeVPE);
    dbedBestellMenge1Change();
}

void TPageBestell::btnBestellLagerBuchClick() {
    TraceScope t(QStringLiteral("TfrmMain.btnBestellLagerBuchClick"));
    TZQuery& q = *qBestell_;
    if (!q.Active() || q.ReadOnly() || ReadOnlyMode()) return;
    StockService* stock = StockOf ? StockOf() : nullptr;
    if (!stock) return;
    const TLagerBuchLine line = ReadLagerBuchLine();
    // Written as a negated comparison so that a value that is not a number is turned away along
    // with zero and negative amounts.
    if (!(line.liefMengeVPE > 0.0)) return;
    // Taken before the booking writes anything, so it includes what the user has typed but not yet
    // saved.
    const QVariantMap before = Keep(q);
    if (!Editing(q)) q.Edit();
    // This scope is renamed as the booking advances, also from inside ExecuteLagerBuchung through
    // the last callback, so the trace tells which step was reached.
    TraceScope steps(QStringLiteral("0"));
    steps.rename(QStringLiteral("1"));
    const TLagerBuchPlan plan = PlanLagerBuchung(*stock, line, LagerBestellRow ? LagerBestellRow() : TLagerBuchSideGrid{});
    steps.rename(QStringLiteral("11"));
    // No field has been written at this point; the line is merely in edit mode and keeps the typed
    // amount.
    if (plan.aborted) {
        Dialogs::instance().message(QStringLiteral("In Lager buchen"), LagerBuchAbgebrochenText(), DialogKind::Warning);
        return;
    }
    TLagerBuchResult done;
    try {
        // The line is written and posted inside the callback, so a failing post surfaces within
        // the stock booking and not after it has finished.
        done = ExecuteLagerBuchung(
            *stock, line, plan,
            [&q](const TLagerBuchResult& r) {
                {
                    // the page shows the booked line once, not after each of its fields
                    ControlsOff still(q);
                    WriteBooked(q, r);
                }
                // Outside the block above, so the controls are on again when the events of the
                // post run.
                q.Post();
            },
            [&steps](const QString& s) { steps.rename(s); });
    } catch (...) {
        // Puts the line's fields back before passing the error on, so the typed amount is there
        // for another try.
        Restore(q, before);
        throw;
    }
    // The amount has been stored. If the next delivery is 5 packs again, the old mark would block
    // it.
    if (liefCounted_ && liefCounted_->first == line.id) liefCounted_.reset();
    steps.rename(QStringLiteral("22"));
    if (done.stocked) {
        if (RefreshQLager) RefreshQLager(line.variantId);
        ShowVariantStock(true);
    }
    if (RefreshBauteil) RefreshBauteil();
}

void TPageBestell::mnBestMengeMinClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnBestMengeMinClick"));
    if (ReadOnlyMode()) return;
    TZQuery& q = *qBestell_;
    TZConnection& conn = q.Connection() ? *q.Connection() : DB();
    // DoBestellen leaves its line unsaved, so each row is posted at once, before the next one is
    // ordered.
    TfrmBestellMin frm(Owner(), conn, [this](const TBestellMinRow& r) {
        DoBestellen(r.part, r.key.variant, 0, 0, 0, QString(), r.orderQty);
        PostPending();
    });
    const int result = RunBestellMin ? RunBestellMin(frm) : frm.exec();
    if (result == 1)
        if (auto* m = FindAs<QWidget>(QStringLiteral("dbedBestellMenge"))) tmrSetFocus(m);
}

void TPageBestell::mnBestBucheLagerClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnBestBucheLagerClick"));
    TZQuery& q = *qBestell_;
    if (ReadOnlyMode() || !q.Active() || q.IsEmpty()) return;
    StockService* stock = StockOf ? StockOf() : nullptr;
    if (!stock) return;
    auto* item = FindAs<QAction>(QStringLiteral("mnBestBucheLager"));
    if (!Dialogs::instance().yesNo(item ? item->text() : QString(), GetLangText(111))) return;
    // The walk below moves off the current line, so its pending edits are saved first and the
    // plans read the stored values.
    PostPending();
    const qint64 keep = Id(q, "ID");

    // every line is planned first: the pickers come before any write
    struct Planned {
        TLagerBuchLine line;
        TLagerBuchPlan plan;
    };
    std::vector<Planned> todo;
    {
        std::unique_ptr<TZReadOnlyQuery> vpe(CreateROQuery(q.Connection() ? q.Connection() : &DB()));
        q.DisableControls();
        // Turns the controls back on at the end of the block, also when a query or the picker
        // throws.
        struct Enable {
            TZQuery& q;
            ~Enable() { q.EnableControls(); }
        } enable{q};
        for (q.First(); !q.Eof(); q.Next()) {
            TLagerBuchLine l = LineOf(q);
            if (l.status != 1 && l.status != 2 && l.status != 5) continue;
            // only one supplier given: that one
            if (l.useLief12 < 1) {
                // With both suppliers or neither given the choice stays open, and the ordered
                // amount further down falls back to Menge.
                const qint64 a1 = Id(q, "Lief1_Adr_ID"), a2 = Id(q, "Lief2_Adr_ID");
                if (a1 > 0 && a2 == 0) l.useLief12 = 1;
                if (a1 == 0 && a2 > 0) l.useLief12 = 2;
            }
            const qint64 offer = l.Offer();
            l.packSize = 1.0;
            if (offer > 0) {
                vpe->Close();
                vpe->SQL().SetText(QStringLiteral("SELECT VPEMenge FROM bauteiladr WHERE ID=") + QString::number(offer));
                vpe->Open();
                // An offer that is gone or has no positive pack quantity leaves the size at 1.
                if (!vpe->IsEmpty() && vpe->Fields(0)->AsFloat() > 0.0) l.packSize = vpe->Fields(0)->AsFloat();
            }
            const double ordered = l.useLief12 == 1   ? Num(q, "Lief1_MengeVPE")
                                   : l.useLief12 == 2 ? Num(q, "Lief2_MengeVPE")
                                                      : l.menge;
            // Replaces the delivered amount read from the line: here the amount comes from the
            // state, the ordered quantity and what is already in stock.
            l.liefMengeVPE = LagerBuchRest(l.status, ordered, l.lagerSum);
            if (!(l.liefMengeVPE > 0.0)) continue;
            TLagerBuchPlan plan = PlanLagerBuchung(*stock, l, {}, false);
            if (plan.stock && !plan.createRow && plan.rowId == 0) {
                // several rows: the picker, naming the line
                TAuswahlParams p;
                p.Mode = 9;
                p.BauteilID = int(l.bauteilId);
                p.VarianteID = int(l.variantId);
                // The picker is given pieces, not packs: 3 packs of 10 make 30.
                p.Menge = l.liefMengeVPE * l.packSize;
                TField* bez = q.FindField(QStringLiteral("Bezeichnung"));
                p.caption = bez ? bez->AsString() : QString();
                const auto r = AuswahlPicker::instance().pick(p);
                // Cancelling the picker leaves out this line alone; the others are still planned.
                if (!r || r->BKisteID <= 0) continue;
                plan.rowId = r->BKisteID;
                // The chosen row completes the plan. Without this reset, a plan marked as aborted
                // would be dropped by the next check.
                plan.aborted = false;
            }
            if (plan.aborted) continue;
            todo.push_back({l, plan});
        }
    }

    // then all of them in one transaction
    std::vector<qint64> variants;
    try {
        // Spans all lines, and the commit is reached only when each booking has gone through.
        StockTransaction tx(*stock);
        for (const Planned& p : todo) {
            // The walk has left the dataset elsewhere, so each line is found again by its ID; one
            // no longer listed is skipped.
            if (!q.Locate(QStringLiteral("ID"), qlonglong(p.line.id))) continue;
            const TLagerBuchResult r = ExecuteLagerBuchung(*stock, p.line, p.plan, [&q, &p](const TLagerBuchResult& res) {
                if (!Editing(q)) q.Edit();
                // Stores the supplier that planning may have filled in, so the line agrees with
                // the offer and pack size it was booked with.
                Write(q, "UseLief12", p.line.useLief12);
                WriteBooked(q, res);
                q.Post();
            });
            if (r.stocked) variants.push_back(p.line.variantId);
        }
        tx.commit();
    } catch (...) {
        // An open edit is dropped first. The refresh then replaces rows posted before the failure,
        // whose values in memory may no longer match the database.
        if (Editing(q)) q.Cancel();
        q.Refresh();
        q.Locate(QStringLiteral("ID"), qlonglong(keep));
        throw;
    }
    q.Refresh();
    q.Locate(QStringLiteral("ID"), qlonglong(keep));
    // Runs after the commit, so the stock display reads the final rows. A variant on several
    // booked lines is refreshed once for each.
    for (qint64 v : variants)
        if (RefreshQLager) RefreshQLager(v);
    if (RefreshBauteil) RefreshBauteil();
}

}  // namespace vorak
