/*
 * Wires the events of the qBAdr dataset, the supplier offers of a part variant, to default values,
 * corrections before posting, the unit price rule and the delete sequence. The rules themselves
 * are functions called from here; the handlers move values between them and the fields, and reach
 * the page through the callbacks in ctx_. Each callback may be empty and is tested before use.
 * installFieldHandlers needs the fields to exist already, since it attaches only to those it
 * finds.
 */
#include "parts/badr_handlers.h"

#include "foundation/uErrMessages.h"
#include "parts/supplierprices.h"

namespace vorak {

QStringList qBAdrSQL() {
    return {QStringLiteral("SELECT b.*, l.ArtikelNr, l.ArtikelNr2"), QStringLiteral(" FROM bauteiladr b"),
            QStringLiteral(" LEFT JOIN bauteilvariante l ON (l.ID=b.BauteilVariante_ID)"),
            QStringLiteral("WHERE b.BauteilVariante_ID = :BauteilVarianteID ")};
}

TBAdrHandlers::TBAdrHandlers(StockService& service, TDataSet& qBAdr, BAdrPageContext context)
    : s_(service), q_(qBAdr), ctx_(std::move(context)) {}

// The handlers capture this, so the object has to live as long as the dataset can fire them.
void TBAdrHandlers::install() {
    q_.OnNewRecord = [this](TDataSet& ds) { qBAdrNewRecord(ds); };
    q_.BeforePost = [this](TDataSet& ds) { qBAdrBeforePost(ds); };
    // The exception leaves the event before anything is deleted. The question is put here, ahead
    // of BeforeDelete, so that handler's transaction isn't open while the user decides.
    q_.BeforeDeleteAsk = [](TDataSet&) {
        TraceScope trace(QStringLiteral("qBAdrBeforeDelete"));
        if (!AskDeleteRecord()) {
            TraceClear();
            throw SilentAbort();
        }
    };
    q_.BeforeDelete = [this](TDataSet& ds) { qBAdrBeforeDelete(ds); };
    q_.AfterDelete = [this](TDataSet&) {
        // deleted_ is set only once qBAdrBeforeDelete has committed, and is reset here so that one
        // delete gives one refresh.
        if (deleted_ && ctx_.refreshBestell) ctx_.refreshBestell();
        deleted_ = false;
    };
}

void TBAdrHandlers::installFieldHandlers() {
    for (const char* name : {"EPreisM", "MengeEP"})
        if (TField* f = q_.FindField(QString::fromLatin1(name))) f->OnChange = [this](TField& f) { qBAdrEPreisMChange(&f); };
}

void DefineBAdrCalcFields(TDataSet& q) {
    if (!q.FindField(QStringLiteral("Adr"))) q.AddCalcField(QStringLiteral("Adr"), TFieldKind::String, 100);
    if (!q.FindField(QStringLiteral("BauteilVariante")))
        q.AddCalcField(QStringLiteral("BauteilVariante"), TFieldKind::String, 100);
}

void ApplyBAdrFieldProperties(TDataSet& q) {
    constexpr int kWidestText = 30;  // characters of a text column
    struct Prop { const char* name; const char* label; bool visible; const char* format; };
    // in the order the list shows them; a field of the table not named here stays hidden
    static const Prop props[] = {
        {"ID", nullptr, false, nullptr},
        {"Bauteil_ID", "Bauteil", false, nullptr},
        {"Adr", "Adresse", true, nullptr},
        {"Adr_ID", "Adresse ID", false, nullptr},
        {"BauteilVariante", "Variante", true, nullptr},
        {"BauteilVariante_ID", "Variante ID", false, nullptr},
        {"Foto_ID", nullptr, false, nullptr},
        {"BestellNr", "Bestell-Nr", true, nullptr},
        {"EPreisM", "Preis für Menge", true, "0.00###"},
        {"MengeEP", "Menge zum Preis", true, "0.####"},
        {"EPreis", "Einzelpreis", true, "0.00###"},
        {"Rabatt", "Rabatt %", true, "0.0##"},
        {"EPMenge", "Ab Menge", true, nullptr},
        {"VPEMenge", "VPE", true, "0.####"},
        {"DivMenge", "Stückelung", true, "0.####"},
        {"Bemerkung", nullptr, true, nullptr},
        {"WDatum", "Webabfrage Datum", false, nullptr},
        {"AendDatum", nullptr, false, nullptr},
        {"ArtikelNr", "Lager ArtikelNr", false, nullptr},
        {"ArtikelNr2", "Lager ArtikelNr2", false, nullptr},
        {"IDGUID", nullptr, false, nullptr},
        {"IDGUIDT", nullptr, false, nullptr},
    };
    q.BeginFieldChanges();
    for (int i = 0; i < q.FieldCount(); ++i) q.Fields(i)->SetVisible(false);
    int index = 0;
    for (const Prop& p : props) {
        TField* f = q.FindField(QString::fromLatin1(p.name));
        if (!f) continue;
        // Only fields that are found take an index, so positions stay without gaps: if Bauteil_ID
        // is absent, Adr gets 1 instead of 2.
        f->SetIndex(index++);
        f->SetVisible(p.visible);
        if (p.label) f->SetDisplayLabel(QString::fromUtf8(p.label));
        if (p.format) f->SetDisplayFormat(QString::fromLatin1(p.format));
        if (f->DisplayWidth() > kWidestText) f->SetDisplayWidth(kWidestText);  // names and remarks
    }
    q.EndFieldChanges();
}

namespace {
// Writes a field even when it is closed to editing: the read-only flag is lifted for the
// assignment and then put back as it was.
void setLocked(TField* f, const QVariant& v) {
    const bool ro = f->ReadOnly();
    f->SetReadOnly(false);
    f->SetAsVariant(v);
    f->SetReadOnly(ro);
}
}  // namespace

void TBAdrHandlers::qBAdrNewRecord(TDataSet& ds) {
    TraceScope trace(QStringLiteral("qBAdrNewRecord"));
    // An empty ID callback counts as ID 0. When no values come back, the abort below stops the new
    // record.
    const std::optional<QVariantMap> values =
        qBAdrNewRecordValues(ctx_.qBauteilID ? ctx_.qBauteilID() : 0, ctx_.qBVariID ? ctx_.qBVariID() : 0);
    if (!values) {
        TraceClear();
        throw SilentAbort();
    }
    for (auto it = values->cbegin(); it != values->cend(); ++it)
        if (TField* f = ds.FindField(it.key())) setLocked(f, it.value());
}

void TBAdrHandlers::qBAdrBeforePost(TDataSet& ds) {
    TraceScope trace(QStringLiteral("qBAdrBeforePost"));
    if (ctx_.clearSupplierTextCache) ctx_.clearSupplierTextCache();
    static const QStringList names{"Bauteil_ID", "EPMenge", "VPEMenge", "EPreisM", "MengeEP", "EPreis"};
    QVariantMap rec;
    for (const QString& n : names)
        if (TField* f = ds.FindField(n)) rec[n] = f->AsVariant();
    // The copy shows which values the corrections changed; only those are written back, so the
    // other fields aren't set again.
    const QVariantMap before = rec;
    qBAdrBeforePostCorrections(rec, ctx_.qBauteilID ? ctx_.qBauteilID() : 0, true);
    for (const QString& n : names) {
        TField* f = ds.FindField(n);
        if (f && rec.value(n) != before.value(n)) setLocked(f, rec.value(n));
    }
    // This comes last because the corrections may have changed EPreisM or MengeEP, from which the
    // unit price follows. The argument is unused, so nullptr will do.
    qBAdrEPreisMChange(nullptr);
}

void TBAdrHandlers::qBAdrEPreisMChange(TField*) {
    TField* price = q_.FindField(QStringLiteral("EPreisM"));
    TField* qty = q_.FindField(QStringLiteral("MengeEP"));
    TField* unit = q_.FindField(QStringLiteral("EPreis"));
    if (!price || !qty || !unit) return;
    const bool editing = q_.State() == TDataSetState::Edit || q_.State() == TDataSetState::Insert;
    // The qualifier picks the free function; the bare name would find this member instead.
    const UnitPriceRule rule = vorak::qBAdrEPreisMChange(price->AsVariant(), qty->AsVariant(), editing);
    if (rule.ePreis) setLocked(unit, *rule.ePreis);
    // While the rule applies, the unit price is a result and is locked, with the edit coloured to
    // match; otherwise the lock is taken off.
    unit->SetReadOnly(rule.applies);
    if (ctx_.setPriceEditColor) ctx_.setPriceEditColor(rule.applies ? clBtnFace : clDefault);
}

void TBAdrHandlers::qBAdrBeforeDelete(TDataSet& ds) {
    TraceScope trace(QStringLiteral("qBAdrBeforeDelete"));
    const qint64 id = ds.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    // after the question (asked before the transaction); runs inside the delete's transaction: the row delete that follows goes with it.
    StockTransaction t(s_);
    if (ctx_.deletePictures) ctx_.deletePictures(id);
    for (const QString& sql : qBAdrDeleteStatements(id)) s_.exec(sql);
    t.commit();
    // Reached only after the commit, so an exception from the pictures or the statements leaves
    // the flag unset and no refresh follows.
    deleted_ = true;
}

}  // namespace vorak
