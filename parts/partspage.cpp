/*
 * Runs the parts page without widgets: it owns the queries for stock rows, offers, orders,
 * movements and project uses, and steers the controls by name through PartsPageControls. A move to
 * another part or variant arrives in the data-change handlers, which enable buttons, set texts and
 * reopen only the lists that are shown and out of date. The tag of a query holds the part it was
 * last read for, and the Last...ID members hold the record last shown; both prevent needless
 * reopening. Stock bookings save pending edits first, then refresh the dependent lists and return
 * to the same rows.
 */
#include "parts/partspage.h"

#include <memory>

#include "database/queryfactory.h"
#include "foundation/htmlcodec.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"
#include "parts/bkiste.h"
#include "parts/bvari.h"
#include "parts/webshop.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/fielddisplay_handlers.h"

namespace vorak {

// The value is what the Status column stores, and the name is the control that shows it pressed.
// Value 7 also has an effect outside this table: the order buttons are disabled for such a
// variant.
const QList<PartsStatusButton>& VariantStatusButtons() {
    static const QList<PartsStatusButton> b = {
        {0, "spBLagerS0", "L", "Lager", clBtnFace},       {1, "spBLagerS1", "F", "Freigabe", 0x00A0FFA0},
        {2, "spBLagerS2", "L", "Leerlauf", 0x00A0FFFF},   {3, "spBLagerS3", "E", "Ende", 0x00A0A0FF},
        {4, "spBLagerS4", "T", "teuer", 0x00FFC0FF},      {5, "spBLagerS5", "W", "Wunsch", 0x00FFA0A0},
        {6, "spBLagerS6", "V", "verschrottet", 0x0082CAC9}, {7, "spBLagerS7", "X", "gesperrt", 0x0000B0FF},
    };
    return b;
}

// The letters are not unique, F stands for both 1 and 3, so a button must be identified by its
// value or name.
const QList<PartsStatusButton>& PackageStatusButtons() {
    static const QList<PartsStatusButton> b = {
        {0, "spCaseS0", "U", "undeffiniert", clBtnFace}, {1, "spCaseS1", "F", "Freigabe", 0x00A0FFA0},
        {2, "spCaseS2", "N", "Neu", 0x00A0FFFF},         {3, "spCaseS3", "F", "Fehler", 0x00A0A0FF},
        {4, "spCaseS4", "T", "testen", 0x00FFC0FF},      {5, "spCaseS5", "W", "Wunsch", 0x00FFA0A0},
        {6, "spCaseS6", "V", "veraltet", 0x0082CAC9},    {7, "spCaseS7", "X", "gesperrt", 0x0000B0FF},
    };
    return b;
}

// NULL gives an empty text. A number without a button is shown as it is, so a status of 9 appears
// as "9" instead of vanishing.
QString StatusButtonText(const QList<PartsStatusButton>& buttons, const QVariant& status) {
    if (!status.isValid() || status.isNull()) return QString();
    bool ok = false;
    const int v = status.toInt(&ok);
    if (ok)
        for (const PartsStatusButton& b : buttons)
            if (b.value == v) return QString::fromUtf8(b.hint);
    return status.toString();
}

TColor StatusButtonColor(const QList<PartsStatusButton>& buttons, const QVariant& status) {
    bool ok = false;
    const int v = status.toInt(&ok);
    if (ok)
        for (const PartsStatusButton& b : buttons)
            if (b.value == v) return b.color;
    // A status without a button gets the neutral colour, the same one that value 0 has in both
    // tables.
    return clBtnFace;
}

QString VariantStatusText(const QVariant& status) { return StatusButtonText(VariantStatusButtons(), status); }

void BindVariantStatusText(TDataSet& ds, const QString& field) {
    // A dataset without the column is left as it is. The handler captures nothing, so it depends
    // on no object's lifetime.
    if (TField* f = ds.FindField(field))
        f->OnGetText = [](TField& fld, QString& text, bool) { text = VariantStatusText(fld.AsVariant()); };
}

QString BAdrArtikelNrText(const QVariant& offerVariantId, qint64 currentVariantId, const QString& currentArtikelNr,
                          const QString& readArtikelNr) {
    // For an offer of the variant now on the page the article number comes from the caller's
    // current value and not from the one read with the offer, so a change to the variant shows in
    // the offers at once. With no current variant (0) there is never a match.
    const bool current = offerVariantId.isValid() && !offerVariantId.isNull() && currentVariantId > 0 &&
                         offerVariantId.toLongLong() == currentVariantId;
    return current ? currentArtikelNr : readArtikelNr;
}

bool ComboArrowSwallowed(const TDataSet& ds, int key, Qt::KeyboardModifiers shift) {
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
    const bool modifier = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Only a plain arrow key in Browse state is swallowed, where it would change the combo's
    // choice without the user having started an edit. With Shift, Ctrl or Alt, or during an edit,
    // the key passes.
    return arrow && !modifier && ds.State() == TDataSetState::Browse;
}

// The checks run from "no record" over "not writable" to "nothing to change", so the dataset
// enters edit state only when a new value is really going to be written.
void StatusButtonClick(TDataSet& ds, int value, const std::function<void()>& redisplay, const std::function<void()>& toDB) {
    const bool editing = ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert;
    // A new record in an otherwise empty dataset is still a record, hence the look at the editing
    // state.
    if (!ds.Active() || (ds.IsEmpty() && !editing)) return;
    if (ds.ReadOnly()) {
        // The click may already have changed the button's look; the callback lets the caller show
        // the stored status again.
        if (redisplay) redisplay();
        return;
    }
    TField* status = ds.FieldByName(QStringLiteral("Status"));
    // NULL is not the same as 0 here: a click on the button for 0 writes 0 into a NULL status.
    if (!status->IsNull() && status->AsInteger() == value) return;
    EditIfBrowsing(ds);
    // Runs when the record is already in edit state and before the status is written, so whatever
    // it stores goes into the same edit.
    if (toDB) toDB();
    WriteLocked(status, value);
}

// Returns true only if the field was written, which callers use to decide whether dependent fields
// must follow.
bool ForeignKeyChange(TDataSet& ds, const QString& field, qint64 v) {
    const bool editing = ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert;
    if (!ds.Active() || ds.ReadOnly() || (ds.IsEmpty() && !editing)) return false;
    if (v < 0) v = 0;
    TField* f = ds.FieldByName(field);
    // NULL and 0 both mean "no reference". For a NULL field and v = -1, v becomes 0, equals now,
    // and no edit is started.
    const qint64 now = f->IsNull() ? 0 : f->AsLargeInt();
    if (v == now) return false;
    EditIfBrowsing(ds);
    // No reference is stored as NULL and not as 0, which would point to a record that is not
    // there.
    WriteLocked(f, v == 0 ? QVariant() : QVariant(v));
    return true;
}

void PartsPageControls::CommonBeforeClose(TDataSet& ds) {
    // An edit in progress is saved before the dataset closes; otherwise the typed values would be
    // lost with it.
    if (ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert) ds.Post();
}

namespace {

void Relocate(TDataSet& ds, qint64 id) {
    // An id of 0 means there was no row to return to. The row is centred only if it was found
    // again.
    if (id > 0 && ds.Locate(QStringLiteral("ID"), qlonglong(id))) ds.RequestCentreRow();
}

}  // namespace

TPartsPage::TPartsPage(TZConnection* conn, PartsPageControls* controls)
    : Data(conn, this),
      Stock(conn ? *conn : DB()),
      BKiste(Stock, qBKisteQ,
             BKistePageContext{[this] { return int(VariID()); }, [this] { return int(PartID()); },
                               [this] { return int(FieldId(qBVari, "Art")); }, [this](const QString& l) {
                                   ui_->AddLibraryItem(QStringLiteral("cboLagerNr"), l);
                               },
                               nullptr}),
      BAdr(Stock, qBAdrQ,
           BAdrPageContext{[this] { return int(PartID()); }, [this] { return int(VariID()); },
                           [this](TColor c) { ui_->SetColor(QStringLiteral("dbedLiefEPreis"), c); }, nullptr, nullptr,
                           nullptr}),
      qLagerBVar(SideGrid::BVar, QStringLiteral("qLagerBVar"), conn ? conn : &DB()),
      qLagerBestell(SideGrid::Bestell, QStringLiteral("qLagerBestell"), conn ? conn : &DB()),
      qLagerKKiste(SideGrid::KKiste, QStringLiteral("qLagerKKiste"), conn ? conn : &DB()),
      qLagerPPos(SideGrid::PPos, QStringLiteral("qLagerPPos"), conn ? conn : &DB()),
      qLagerPGPos(SideGrid::PGPos, QStringLiteral("qLagerPGPos"), conn ? conn : &DB()),
      conn_(conn ? conn : &DB()),
      ui_(controls) {
    // Without controls from outside the page makes its own set, so the rest of the code can use
    // ui_ without testing it. The lambdas given to BKiste and BAdr read ui_ only when they are
    // called.
    if (!ui_) {
        ownControls_ = std::make_unique<PartsPageControls>();
        ui_ = ownControls_.get();
    }
    // Sets the name, connection and statement of a query but does not open it.
    auto setup = [this](TZQuery& q, const char* name, const QStringList& sql) {
        q.SetName(QLatin1String(name));
        q.SetConnection(conn_);
        q.SQL().SetText(sql.join(QLatin1Char('\n')));
    };
    setup(qBKisteQ, "qBKiste", qBKisteSQL());
    qBKisteQ.SetUpdateTable(QStringLiteral("bauteilkiste"));
    setup(qBAdrQ, "qBAdr", qBAdrSQL());
    qBAdrQ.SetUpdateTable(QStringLiteral("bauteiladr"));
    DefineBAdrCalcFields(qBAdrQ);
    // qBAdrCalcFields: the variant's text from the part's variant list, the supplier's name
    qBAdrQ.OnCalcFields = [this](TDataSet& ds) {
        // The calculated texts are built from the IDs in the row: variant 0 or NULL gives an empty
        // text, and so does a missing supplier.
        const TField* v = ds.FindField(QStringLiteral("BauteilVariante_ID"));
        const QString variant =
            conn_ && v && !v->IsNull() ? LagerCaseTextOf(*conn_, slLagerCase, v->AsLargeInt(), false) : QString();
        ds.FieldByName(QStringLiteral("BauteilVariante"))->SetAsString(variant);
        QString name;
        if (TField* a = ds.FindField(QStringLiteral("Adr_ID")); a && !a->IsNull())
            MainFieldDisplay().qAdr_IDGetText(*a, name, true);
        ds.FieldByName(QStringLiteral("Adr"))->SetAsString(name);
    };
    // design-time placeholders: the openers give them their statements
    setup(qBBestell, "qBBestell", {QStringLiteral("SELECT * FROM bestellen WHERE ID=0")});
    setup(qBBew, "qBBew", {QStringLiteral("SELECT * FROM bauteilbewegung")});
    setup(qBProjekt, "qBProjekt", BProjektSQL(0, 0, false).lines);
    // These lists are for display only; changes to their records are made elsewhere.
    for (TZQuery* q : {&qBBestell, &qBBew, &qBProjekt}) q->SetReadOnly(true);
    // Installed after the statements are set and before the page adds its own AfterOpen to qBAdrQ
    // below.
    BKiste.install();
    BAdr.install();
    // whoever opens qBauteil on another connection takes the page with it
    for (TZQuery* q : {&qBauteil, &qBVari})
        q->BeforeOpen = [this, q, prev = q->BeforeOpen](TDataSet& ds) {
            // Without the comparison with conn_ every open would pass the connection on to all the
            // other queries again.
            if (q->Connection() && q->Connection() != conn_) SetConnection(q->Connection());
            // The handler that was there before is captured and called afterwards, so the page
            // adds its step instead of replacing it. The connection is switched first, because the
            // earlier handler may rely on it.
            if (prev) prev(ds);
        };
    qBAdrQ.AfterOpen = [this](TDataSet& ds) {
        // Done on every open, since the handlers hang on the field objects of the dataset. The
        // button for the web shop comes last because it reads the first offer.
        ApplyBAdrFieldProperties(ds);
        BAdr.installFieldHandlers();
        if (TField* f = ds.FindField(QStringLiteral("ArtikelNr")))
            f->OnGetText = [this, &ds](TField& fld, QString& text, bool) {
                // The text is worked out each time it is shown: the offer's variant is compared
                // with the one in qBVari at that moment, and an equal ID takes the article number
                // from there.
                const TField* v = ds.FindField(QStringLiteral("BauteilVariante_ID"));
                const TField* own = qBVari.Active() ? qBVari.FindField(QStringLiteral("ArtikelNr")) : nullptr;
                text = BAdrArtikelNrText(v ? v->AsVariant() : QVariant(), VariID(), own ? own->AsString() : QString(),
                                         fld.AsString());
            };
        SetBtnWebshop();
    };

    auto link = [](TDataSource& d, const char* name, TDataSet* ds) {
        d.setObjectName(QLatin1String(name));
        d.SetDataSet(ds);
    };
    link(dsBauteil, "dsBauteil", &qBauteil);
    link(dsBVari, "dsBVari", &qBVari);
    link(dsBKiste, "dsBKiste", &qBKisteQ);
    link(dsBAdr, "dsBAdr", &qBAdrQ);
    link(dsBBestell, "dsBBestell", &qBBestell);
    link(dsBBew, "dsBBew", &qBBew);
    link(dsBProjekt, "dsBProjekt", &qBProjekt);
    // From here on every event of a linked dataset reaches the page, so a handler must cope with
    // datasets that are closed or empty. FieldId and FieldText do that by returning 0 or an empty
    // text.
    dsBauteil.OnDataChange = [this](TDataSource&, TField* f) { dsBauteilDataChange(f); };
    dsBVari.OnDataChange = [this](TDataSource&, TField* f) { dsBVariDataChange(f); };
    dsBAdr.OnDataChange = [this](TDataSource&, TField* f) { dsBAdrDataChange(f); };
    dsBBestell.OnDataChange = [this](TDataSource&, TField*) { dsBBestellDataChange(); };
    dsBProjekt.OnDataChange = [this](TDataSource&, TField*) { dsBProjektDataChange(); };
    dsBBew.OnDataChange = [this](TDataSource&, TField*) { dsBBewDataChange(); };
    dsBKiste.OnDataChange = [this](TDataSource&, TField*) { UpdateKisteMani(); };
    qBBew.AfterOpen = [](TDataSet& ds) {
        if (TField* f = ds.FindField(QStringLiteral("Bestellen_ID")))
            f->OnGetText = [](TField& fld, QString& text, bool) { text = qBBewBestellen_IDGetText(fld.AsVariant()); };
        if (TField* f = ds.FindField(QStringLiteral("Projekt_ID")))
            f->OnGetText = [&ds](TField& fld, QString& text, bool) {
                // The project text also depends on the order of the same movement, so that column
                // is read when the text is asked for.
                const TField* b = ds.FindField(QStringLiteral("Bestellen_ID"));
                text = qBBewProjekt_IDGetText(fld.AsVariant(), b ? b->AsVariant() : QVariant());
            };
    };

    // a part that neither an order line nor a part combo names: the current part by its own name
    MainFieldDisplay().PartFallbacks.currentPart = [this]() -> std::optional<std::pair<qint64, QString>> {
        // A closed or empty part list gives no answer, so the display falls back to what it does
        // without a part.
        if (!qBauteil.Active() || qBauteil.IsEmpty()) return std::nullopt;
        const TField* name = qBauteil.FindField(QStringLiteral("Bezeichnung"));
        return std::make_pair(PartID(), name ? name->AsString() : QString());
    };

    // side grids: the variant page's follows qBVari; the others their pages' masters
    qLagerBVar.ClosedRow = &BKiste.LagerBVarLastID;
    qLagerBVar.Master = [this] { return SideGridMaster{VariID(), false}; };
    qLagerBVar.OnLocationText = [this](const QString& t) { ui_->SetHint(QStringLiteral("edBLMenge"), t); };
    // The masters of the other grids belong to pages that may not exist yet. The lambda looks at
    // the callback on each call, so it can be set later, and until then a default master is
    // returned.
    qLagerBestell.Master = [this] { return BestellMaster ? BestellMaster() : SideGridMaster{}; };
    qLagerBestell.OnLocationText = [this](const QString& t) { ui_->SetText(QStringLiteral("lbBestInKiste"), t); };
    qLagerPPos.Master = [this] { return PPosMaster ? PPosMaster() : SideGridMaster{}; };
    qLagerPGPos.Master = [this] { return PGPosMaster ? PGPosMaster() : SideGridMaster{}; };
    qLagerKKiste.ShownKisteID = [this] { return KisteID ? KisteID() : 0; };
    for (TSideGrid* g : {&qLagerBVar, &qLagerBestell, &qLagerKKiste, &qLagerPPos, &qLagerPGPos}) {
        // The earlier handler runs first and the page's display texts are added to the fields
        // afterwards. The grid pointer g refers to a member of this page.
        g->Query.AfterOpen = [this, g, prev = g->Query.AfterOpen](TDataSet& ds) {
            if (prev) prev(ds);
            if (TField* f = ds.FindField(QStringLiteral("Status")))
                f->OnGetText = [](TField& fld, QString& text, bool) { text = qBKisteStatusGetText(fld.AsVariant()); };
            // Only the grid of the orders page gets the look-ups for variant, part and project.
            if (g->Kind != SideGrid::Bestell) return;
            FieldDisplay& fd = MainFieldDisplay();
            fd.BindFieldText(ds, QStringLiteral("BauteilVariante_ID"), FieldText::BauteilVariante_ID);
            fd.BindFieldText(ds, QStringLiteral("Bauteil_ID"), FieldText::Bauteil_ID);
            if (TField* p = ds.FindField(QStringLiteral("Projekt_ID")))
                p->OnGetText = [this, &ds](TField& fld, QString& text, bool) {
                    // The callback has priority when it is set. Otherwise the name is read over
                    // the connection of the dataset itself, which may have changed since the
                    // handler was installed.
                    if (ProjektIdText) {
                        text = ProjektIdText(fld.AsVariant());
                        return;
                    }
                    auto* q = dynamic_cast<TZQuery*>(&ds);
                    text = q && q->Connection() ? ProjektName(*q->Connection(), fld.AsLargeInt()) : QString();
                };
        };
    }
}

void TPartsPage::SetConnection(TZConnection* conn) {
    // A null pointer means the program's default connection. The queries, side grids and Data are
    // all moved together so that one page does not read from two connections.
    conn_ = conn ? conn : &DB();
    Data.SetConnection(conn_);
    for (TZQuery* q : {&qBKisteQ, &qBAdrQ, &qBBestell, &qBBew, &qBProjekt}) q->SetConnection(conn_);
    for (TSideGrid* g : {&qLagerBVar, &qLagerBestell, &qLagerKKiste, &qLagerPPos, &qLagerPGPos}) g->SetConnection(conn_);
}

TPartsPage::~TPartsPage() {
    // The callback holds a pointer to this page, while the field display outlives it.
    MainFieldDisplay().PartFallbacks.currentPart = nullptr;
    for (TDataSource* d : {&dsBauteil, &dsBVari, &dsBKiste, &dsBAdr, &dsBBestell, &dsBBew, &dsBProjekt}) {
        // Handlers are removed before the datasets are detached and closed; otherwise these steps
        // would call back into a page that is half destroyed.
        d->OnDataChange = nullptr;
        d->SetDataSet(nullptr);
    }
    qBauteil.BeforeClose = nullptr;
    qBauteil.AfterClose = nullptr;
    qBVari.AfterClose = nullptr;
    for (TSideGrid* g : {&qLagerBVar, &qLagerBestell, &qLagerKKiste, &qLagerPPos, &qLagerPGPos}) g->Query.Close();
}

qint64 TPartsPage::FieldId(const TDataSet& ds, const char* name) const {
    // 0 stands for a closed or empty dataset, a missing column and NULL alike, so callers can test
    // for > 0. An empty dataset in Insert state is let through, because its new record already has
    // values.
    if (!ds.Active() || (ds.IsEmpty() && ds.State() != TDataSetState::Insert)) return 0;
    const TField* f = ds.FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

QString TPartsPage::FieldText(const TDataSet& ds, const char* name) const {
    if (!ds.Active() || (ds.IsEmpty() && ds.State() != TDataSetState::Insert)) return QString();
    const TField* f = ds.FindField(QLatin1String(name));
    return f ? f->AsString() : QString();
}

qint64 TPartsPage::VariID() const { return FieldId(qBVari, "ID"); }

bool TPartsPage::ShowsPartSubPage() const {
    return ui_->ShownMainTab() == QLatin1String("tabBauteil") && ui_->ShownSubTab() == QLatin1String("tabBBauteil");
}

// ---- side grids ----------------------------------------------------------------------

void TPartsPage::qLagerBVarSetVID(qint64 variantId, bool withRelated) { qLagerBVar.SetVID(variantId, withRelated); }
void TPartsPage::qLagerBestellSetVID(qint64 variantId) { qLagerBestell.SetVID(variantId); }
void TPartsPage::qLagerKKIsteSetVID(qint64 variantId, bool useVerwandt) { qLagerKKiste.SetVID(variantId, useVerwandt); }

void TPartsPage::RefreshQLager(qint64 variantId) {
    // The grid for the box page is not part of this refresh; it is set through its own SetVID
    // call.
    vorak::RefreshQLager(variantId, {&qLagerBestell, &qLagerPPos, &qLagerPGPos, &qLagerBVar});
}

// ---- variant list and sub-page lists ---------------------------------------------------

void TPartsPage::FillslLagerCase() {
    // Reads the texts of all variants of the current part once, so combos and edit fields can be
    // filled without further queries.
    if (!qBVari.Active()) return;
    TraceScope t(QStringLiteral("TfrmMain.FillslLagerCase"));
    const qint64 part = PartID();
    slLagerCase = ReadLagerCase(*conn_, part);
    // The tag records which part the list belongs to. The data-change and tab handlers compare it
    // with the current part before they read the list again.
    SetTag(&qBVari, int(part));
    // Blanked first, so that no text of the former part remains if the stock or offer query is
    // closed; the open ones are filled again below.
    ui_->SetText(QStringLiteral("edKisteCase"), QString());
    ui_->SetText(QStringLiteral("edLagerCase"), QString());
    if (qBKisteQ.Active())
        ui_->SetText(QStringLiteral("edKisteCase"),
                     LagerCaseTextOf(*conn_, slLagerCase, FieldId(qBKisteQ, "BauteilVariante_ID"), true));
    if (qBAdrQ.Active())
        ui_->SetText(QStringLiteral("edLagerCase"),
                     LagerCaseTextOf(*conn_, slLagerCase, FieldId(qBAdrQ, "BauteilVariante_ID"), false));
}

void TPartsPage::RefillCombo(const char* combo, TZQuery& q, qint64& preset) {
    const QString name = QLatin1String(combo);
    // The choice must be read before SetItems replaces the items. Must run before Reopen, because
    // the comparison below needs the tag of the last opening.
    int i = ui_->ItemIndex(name);
    if (slLagerCase.isEmpty()) FillslLagerCase();
    // With no variants, or with the variant query closed, one empty entry keeps items[0] below
    // valid.
    if (slLagerCase.isEmpty()) slLagerCase = {{QString(), 0}};
    TLagerCaseList items = slLagerCase;
    // Changes the copy only; slLagerCase keeps its own first text for the other users of the list.
    items[0].first = QStringLiteral("*");
    ui_->SetItems(name, items);
    // A new part or a given preset decides the choice anew: preset 31 selects the item with object
    // 31, or "*" if there is none. With the same part and preset 0 the user's former index stays.
    if (PartID() != Tag(&q) || preset >= 1) {
        i = 0;
        for (int k = 0; k < items.size(); ++k)
            if (items[k].second == preset) i = k;
    }
    if (i < 0 || i >= items.size()) i = 0;
    // The preset is a member passed by reference and counts for one opening only; left as it is,
    // it would override the user's choice at the next one.
    preset = 0;
    ui_->SetItemIndex(name, i);
}

void TPartsPage::Reopen(TZQuery& q, const SqlText& sql) {
    // The ID is read before closing, since afterwards there is no current row. If the row is not
    // in the new result, Relocate does nothing.
    const qint64 keep = q.Active() ? FieldId(q, "ID") : 0;
    // The controls are held back over the close and open, so they do not show the list empty in
    // between.
    q.DisableControls();
    q.Close();
    q.SQL().SetText(sql.text());
    q.Open();
    q.EnableControls();
    Relocate(q, keep);
    // Marks the list as read for this part; dsBauteilDataChange leaves it alone as long as the
    // part stays the same.
    SetTag(&q, int(PartID()));
}

namespace {
qint64 SelectedVariant(const PartsPageControls& ui, const char* combo) {
    const int i = ui.ItemIndex(QLatin1String(combo));
    const TLagerCaseList items = ui.Items(QLatin1String(combo));
    // Index 0 is "*" and means no restriction, as does an index outside the list; both give 0.
    return i > 0 && i < items.size() ? items[i].second : 0;
}
}  // namespace

void TPartsPage::DoOpenBBestell() {
    TraceScope t(QStringLiteral("TfrmMain.DoOpenBBestell"));
    // The order matters: RefillCombo settles the choice that the statement in the next line is
    // built from.
    RefillCombo("cboBBestellCase", qBBestell, BBestellVariID);
    Reopen(qBBestell, BBestellSQL(PartID(), SelectedVariant(*ui_, "cboBBestellCase")));
}

void TPartsPage::DoOpenBBewegung() {
    TraceScope t(QStringLiteral("TfrmMain.DoOpenBBewegung"));
    // As for the orders, the combo has to be settled first, because the variant for the statement
    // is read back from it.
    RefillCombo("cboBBewegCase", qBBew, BBewegVariID);
    Reopen(qBBew, BBewegungSQL(PartID(), SelectedVariant(*ui_, "cboBBewegCase")));
}

void TPartsPage::DoOpenBProjekt() {
    TraceScope t(QStringLiteral("TfrmMain.DoOpenBProjekt"));
    RefillCombo("cboBProjektCase", qBProjekt, BProjektVariID);
    // The check box is read on each opening, so chkBProjektAktChange only has to open the list
    // again.
    Reopen(qBProjekt, BProjektSQL(PartID(), SelectedVariant(*ui_, "cboBProjektCase"),
                                  ui_->Checked(QStringLiteral("chkBProjektAkt"))));
}

namespace {
// The combo selects the item whose object is id, the empty item (object 0) for none; no item
// when none has it.
void SelectObject(PartsPageControls& ui, const char* combo, qint64 id) {
    const TLagerCaseList items = ui.Items(QLatin1String(combo));
    // Stays -1 when no item has the id, which leaves the combo without a choice rather than
    // showing a wrong one. If an id occurs twice, the first item wins.
    int at = -1;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].second == id && at < 0) at = i;
    ui.SetItemIndex(QLatin1String(combo), at);
}

qint64 ChosenObject(const PartsPageControls& ui, const char* combo) {
    const int i = ui.ItemIndex(QLatin1String(combo));
    const TLagerCaseList items = ui.Items(QLatin1String(combo));
    // Unlike SelectedVariant this also returns the object of item 0; an index out of range gives
    // 0.
    return i >= 0 && i < items.size() ? items[i].second : 0;
}
}  // namespace

void TPartsPage::cboAdrChange(qint64 adrId) {
    TraceScope t(QStringLiteral("TfrmMain.cboAdrChange"));
    ForeignKeyChange(qBAdrQ, QStringLiteral("Adr_ID"), adrId);
}

void TPartsPage::cboAdrLGChange(qint64 adrId, const QString& text) {
    TraceScope t(QStringLiteral("TfrmMain.cboAdrLGChange"));
    // Nothing more is done if the supplier did not change or could not be written, so text and ID
    // stay in step.
    if (!ForeignKeyChange(qBVari, QStringLiteral("Adr_ID"), adrId)) return;
    // The name column comes from the opened statement and would show the old supplier until the
    // next refresh; a result without that column is accepted.
    if (TField* shown = qBVari.FindField(QStringLiteral("Adr"))) WriteLocked(shown, text);
}

void TPartsPage::cboCaseChange(qint64 gehauseId, const QString& text) {
    TraceScope t(QStringLiteral("TfrmMain.cboCaseChange"));
    if (!ForeignKeyChange(qBVari, QStringLiteral("Gehause_ID"), gehauseId)) return;
    // Taking the package away (0) leaves the variant's SMD flag and weight as they are.
    if (gehauseId > 0) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn_));
        q->SQL().SetText(QStringLiteral("SELECT ID, SMD, Gewicht FROM gehause WHERE ID = ") + QString::number(gehauseId));
        q->Open();
        if (!q->IsEmpty()) {
            WriteLocked(qBVari.FieldByName(QStringLiteral("SMD")), q->FieldByName(QStringLiteral("SMD"))->AsVariant());
            // SMD is copied in any case, even as NULL, but the weight only if the package has one,
            // so a weight already entered for the variant is not erased.
            if (const TField* g = q->FieldByName(QStringLiteral("Gewicht")); !g->IsNull())
                WriteLocked(qBVari.FieldByName(QStringLiteral("Gewicht")), g->AsVariant());
        }
    }
    if (TField* shown = qBVari.FindField(QStringLiteral("Gehause"))) WriteLocked(shown, text);
}

void TPartsPage::cboBBestellCaseChange() {
    // Filling the combo while the list is closed must not open it.
    if (!qBBestell.Active()) return;
    // The choice goes through the preset: a variant is found again by its ID when the items are
    // refilled, and "*" gives 0, which keeps the present index.
    BBestellVariID = ChosenObject(*ui_, "cboBBestellCase");
    DoOpenBBestell();
}

void TPartsPage::cboBBewegCaseChange() {
    if (!qBBew.Active()) return;
    BBewegVariID = ChosenObject(*ui_, "cboBBewegCase");
    DoOpenBBewegung();
}

void TPartsPage::cboBProjektCaseChange() {
    if (!qBProjekt.Active()) return;
    BProjektVariID = ChosenObject(*ui_, "cboBProjektCase");
    DoOpenBProjekt();
}

void TPartsPage::chkBProjektAktChange() {
    if (qBProjekt.Active()) DoOpenBProjekt();
}

void TPartsPage::pgBauteilChange() {
    const QString tab = ui_->ShownSubTab();
    // The part's own sub-page needs none of these lists, and without a part there is nothing to
    // read.
    if (tab == QLatin1String("tabBBauteil") || PartID() < 1) return;
    // variants follow the part once a sub-page needs them
    const TParam* bid = qBVari.FindParam(QStringLiteral("BauteilID"));
    // The parameter tells which part the variants were read for. If it is another one, the part's
    // scroll handler is called by hand to bring qBVari up to date.
    if (!qBVari.Active() || (bid && bid->AsInteger() != PartID()))
        Data.qBauteilAfterScroll(nullptr);
    // Read only after that step, or it would be a variant of the former part. It becomes the
    // preset, so the sub-page opens restricted to the variant just shown.
    const qint64 v = VariID();
    if (tab == QLatin1String("tabBBestell")) {
        BBestellVariID = v;
        FillslLagerCase();
        DoOpenBBestell();
    } else if (tab == QLatin1String("tabBProjekt")) {
        BProjektVariID = v;
        FillslLagerCase();
        DoOpenBProjekt();
    } else if (tab == QLatin1String("tabBBeweg")) {
        BBewegVariID = v;
        FillslLagerCase();
        DoOpenBBewegung();
    } else if (tab == QLatin1String("tabBLief") && Tag(&qBVari) != PartID()) {
        FillslLagerCase();
    }
}

// ---- data-change handlers --------------------------------------------------------------

void TPartsPage::UpdateLagerMani() {
    const TField* m = qBVari.Active() ? qBVari.FindField(QStringLiteral("Menge")) : nullptr;
    // A variant still being entered has no ID yet but counts as existing, so stock can be typed in
    // for it.
    const bool exists = qBVari.Active() && (VariID() > 0 || Editing(qBVari));
    const StockManiEnabled e =
        StockManiEnabling(ui_->ReadOnlyMode(), exists ? std::max<qint64>(VariID(), 0) : 0, exists && Editing(qBVari),
                          m && !m->IsNull() ? m->AsFloat() : 0.0);
    // The input field needs an existing variant in addition to what StockManiEnabling says; the
    // two buttons follow its answer directly.
    const bool field = e.field && exists;
    ui_->SetEnabled(QStringLiteral("panBLagerPM"), field);
    ui_->SetEnabled(QStringLiteral("edLagerMani"), field);
    ui_->SetEnabled(QStringLiteral("btnLagerManiP"), e.plus);
    ui_->SetEnabled(QStringLiteral("btnLagerManiM"), e.minus);
    ui_->SetColor(QStringLiteral("edLagerMani"), field ? clDefault : clBtnFace);
}

void TPartsPage::UpdateKisteMani() {
    const bool open = qBKisteQ.Active();
    const TField* m = open ? qBKisteQ.FindField(QStringLiteral("Menge")) : nullptr;
    // A new stock row counts while it is being edited, even if the list is otherwise empty. A
    // missing or NULL quantity is passed on as 0.
    const bool hasRow = open && (!qBKisteQ.IsEmpty() || Editing(qBKisteQ));
    const StockManiEnabled e = StockManiEnabling(ui_->ReadOnlyMode(), FieldId(qBKisteQ, "ID"), open && Editing(qBKisteQ),
                                                 hasRow && m && !m->IsNull() ? m->AsFloat() : 0.0);
    ui_->SetEnabled(QStringLiteral("panBKistePM"), e.field);
    ui_->SetEnabled(QStringLiteral("edKisteMani"), e.field);
    ui_->SetEnabled(QStringLiteral("btnKisteManiP"), e.plus);
    ui_->SetEnabled(QStringLiteral("btnKisteManiM"), e.minus);
}

// ---- stock buttons ---------------------------------------------------------------------

LagerManiResult TPartsPage::LagerMani(int sign, const QString& amountText) {
    // Books an amount in or out for the current variant. The steps are: save a new variant, save a
    // pending stock row, book, then refresh the lists. An empty result means that nothing was
    // booked.
    TraceScope t(sign < 0 ? QStringLiteral("TfrmMain.btnLagerManiMClick") : QStringLiteral("TfrmMain.btnLagerManiPClick"));
    if (ui_->ReadOnlyMode() || !qBVari.Active()) return {};
    // a new variant is saved before stock is put into it
    if (sign > 0 && qBVari.State() == TDataSetState::Insert) {
        // The caller's way of saving has priority when it is set; a plain Post is the fallback.
        if (SaveVariant)
            SaveVariant();
        else
            qBVari.Post();
    }
    const qint64 vid = VariID();
    // If saving did not give the variant an ID, or it is still being inserted, there is nothing
    // the stock row could refer to.
    if (vid <= 0 || qBVari.State() == TDataSetState::Insert) return {};
    // the rows read below must see a pending stock-row edit
    if (Editing(qBKisteQ)) BKiste.qBKisteBeforePost(nullptr);
    LagerManiRequest r;
    r.variantId = int(vid);
    r.bauteilId = int(FieldId(qBVari, "Bauteil_ID"));
    r.amountText = amountText;
    // The row selected in the side grid counts only if the grid is both switched on and open;
    // otherwise the row ID is passed as 0.
    r.sideGridShown = ui_->Checked(QStringLiteral("spBVarKiste")) && qLagerBVar.Query.Active();
    r.sideGridRowId = r.sideGridShown ? FieldId(qLagerBVar.Query, "ID") : 0;
    StockButtons buttons(Stock);
    const LagerManiResult res = buttons.lagerMani(sign, r);
    // The refresh uses the ID from before the booking, because the current record may move during
    // it.
    if (res.booked) AfterLagerMani(vid, r.bauteilId, res);
    return res;
}

void TPartsPage::AfterLagerMani(qint64 variantId, int partId, const LagerManiResult& booked) {
    qBVari.Refresh();
    // A refresh can leave the cursor on another variant, which would make the following steps show
    // the wrong stock.
    if (VariID() != variantId) Relocate(qBVari, variantId);
    RefreshQLager(variantId);
    // If a particular stock row was chosen for the booking, the side grid is moved to it, after
    // RefreshQLager has read the grid again.
    if (booked.chosen && qLagerBVar.Query.Active())
        qLagerBVar.Query.Locate(QStringLiteral("ID"), qlonglong(booked.rowId));
    // A stock row in edit is not refreshed, since that would discard what the user has typed.
    // Otherwise the cursor returns to its former row.
    if (qBKisteQ.Active() && !Editing(qBKisteQ)) {
        const qint64 keep = FieldId(qBKisteQ, "ID");
        qBKisteQ.Refresh();
        if (keep > 0 && FieldId(qBKisteQ, "ID") != keep) Relocate(qBKisteQ, keep);
    }
    CalcBLagerSumMenge();
    // Called with no field, as for a change of the whole record, so buttons and texts follow the
    // new quantity.
    dsBVariDataChange(nullptr);
    if (MovementListNeedsRefresh(ui_->ShownSubTab() == QLatin1String("tabBBeweg"), Tag(&qBBew), partId))
        DoOpenBBewegung();
}

// Changes the quantity in the edited stock row and leaves it unsaved. Unlike LagerMani it books
// nothing itself; the change takes effect when the row is posted.
void TPartsPage::KisteMani(int sign, const QString& amountText) {
    TraceScope t(sign < 0 ? QStringLiteral("TfrmMain.btnKisteManiMClick") : QStringLiteral("TfrmMain.btnKisteManiPClick"));
    if (ui_->ReadOnlyMode() || !qBKisteQ.Active()) return;
    const bool editing = Editing(qBKisteQ);
    if (FieldId(qBKisteQ, "ID") == 0 && !editing) return;
    TField* m = qBKisteQ.FindField(QStringLiteral("Menge"));
    if (!m) return;
    const std::optional<double> menge = StockButtons::kisteManiNewMenge(sign, m->IsNull() ? 0.0 : m->AsFloat(), amountText);
    // No value means the amount gave no valid new quantity. This is tested before Edit, so a wrong
    // entry does not put the row into edit state.
    if (!menge) return;
    if (!editing) qBKisteQ.Edit();
    m->SetAsFloat(*menge);
}

QList<KisteManiRow> TPartsPage::KisteManiRows() {
    QList<KisteManiRow> rows;
    if (!qBKisteQ.Active() || qBKisteQ.IsEmpty()) return rows;
    // The walk below moves the cursor of the visible list. The bookmark brings it back, and the
    // controls are held so that the user sees nothing of it.
    const TBookmark keep = qBKisteQ.GetBookmark();
    qBKisteQ.DisableControls();
    auto num = [this](const char* n) {
        const TField* f = qBKisteQ.FindField(QLatin1String(n));
        return f && !f->IsNull() ? f->AsFloat() : 0.0;
    };
    for (qBKisteQ.First(); !qBKisteQ.Eof(); qBKisteQ.Next()) {
        KisteManiRow r;
        r.id = FieldId(qBKisteQ, "ID");
        r.bauteilId = int(FieldId(qBKisteQ, "Bauteil_ID"));
        r.variantId = int(FieldId(qBKisteQ, "BauteilVariante_ID"));
        // The text as displayed, not the bare ID, because the rows are offered to the user for
        // choosing.
        if (const TField* k = qBKisteQ.FindField(QStringLiteral("Kiste_ID"))) r.boxText = k->DisplayText();
        r.lagernr = FieldText(qBKisteQ, "Lagernr");
        r.x = int(num("LagerPosX"));
        r.y = int(num("LagerPosY"));
        r.z = int(num("LagerPosZ"));
        r.menge = num("Menge");
        rows << r;
    }
    qBKisteQ.GotoBookmark(keep);
    qBKisteQ.EnableControls();
    return rows;
}

// Moves an amount from the stock row sourceId to the current one. False means that nothing was
// moved, and then no list is refreshed.
bool TPartsPage::KisteManiTransfer(qint64 sourceId, const QString& amountText, const QString& reason) {
    TraceScope t(QStringLiteral("TfrmMain.mnKisteManiClick"));
    if (ui_->ReadOnlyMode() || !qBKisteQ.Active()) return false;
    // A pending edit is saved first, so that the transfer works on the quantity the user sees. The
    // target is read afterwards, since a new row has its ID only then.
    if (Editing(qBKisteQ)) BKiste.qBKisteBeforePost(nullptr);
    const qint64 target = FieldId(qBKisteQ, "ID");
    StockButtons buttons(Stock);
    if (!buttons.transfer(sourceId, target, ParseTransferAmount(amountText), reason)) return false;
    qBKisteQ.Refresh();
    Relocate(qBKisteQ, target);
    const qint64 vid = VariID();
    // A variant in edit is not refreshed, to keep its unsaved values; the side grids and the sum
    // are brought up to date anyway.
    if (qBVari.Active() && !Editing(qBVari)) {
        qBVari.Refresh();
        if (VariID() != vid) Relocate(qBVari, vid);
    }
    RefreshQLager(vid);
    CalcBLagerSumMenge();
    return true;
}

void TPartsPage::dsBauteilDataChange(TField* field) {
    const TDataSet& q = qBauteil;
    // Works in two stages: buttons and picture follow every event, while the lists below are
    // touched only when another part has become current.
    const bool empty = !q.Active() || q.IsEmpty();
    ui_->SetEnabled(QStringLiteral("spHandbuchExec"), !FieldText(q, "Handbuch").isEmpty());
    const bool typ = q.Active() && !q.ReadOnly() && !empty;
    for (const char* b : {"spBauteilTyp", "spHandbuch", "btnBestellBauteil1"}) ui_->SetEnabled(QLatin1String(b), typ);
    ui_->SetEnabled(QStringLiteral("spBInfoEtikett"), !FieldText(q, "Info").isEmpty());
    ui_->SetEnabled(QStringLiteral("spBauteilOctopart"), !FieldText(q, "Bezeichnung").isEmpty());
    BildBauteil.SetFotoID(false, FieldId(q, "Foto_ID"), 0, FieldId(q, "tree_typ_ID"), 0, 0, 0);
    // A single edited field on the part's own sub-page cannot change which part is shown.
    if (ShowsPartSubPage() && field) return;
    const qint64 id = FieldId(q, "ID");
    if (id == LastBauteilID) return;
    // Set before the lists are opened, so that an event raised meanwhile for the same part ends at
    // the comparison above.
    LastBauteilID = id;
    UpdateLagerMani();
    const QString tab = ui_->ShownSubTab();
    if (tab == QLatin1String("tabBLief")) {
        if (id != Tag(&qBVari)) FillslLagerCase();
    } else if (tab == QLatin1String("tabBBestell")) {
        // The tag shows whether the list was already read for this part, for instance by
        // pgBauteilChange. FillslLagerCase comes first, because RefillCombo would otherwise use
        // the texts of the former part.
        if (id != Tag(&qBBestell)) {
            FillslLagerCase();
            DoOpenBBestell();
        }
    } else if (tab == QLatin1String("tabBProjekt")) {
        if (id != Tag(&qBProjekt)) {
            FillslLagerCase();
            DoOpenBProjekt();
        }
    } else if (tab == QLatin1String("tabBBeweg")) {
        if (id != Tag(&qBBew)) {
            FillslLagerCase();
            DoOpenBBewegung();
        }
    }
}

void TPartsPage::dsBVariDataChange(TField* field) {
    // Runs on every event of the variant record, so the cheap settings come first. The web address
    // is worked out only when a field it depends on may have changed, and the side grid and
    // pictures only for a new record.
    const TDataSet& v = qBVari;
    const qint64 id = VariID();
    const bool empty = !v.Active() || v.IsEmpty();
    UpdateLagerMani();
    // the variant's total stock
    const TField* menge = empty ? nullptr : v.FindField(QStringLiteral("Menge"));
    ui_->SetText(QStringLiteral("edBLMenge"), menge ? menge->DisplayText() : QString());
    ui_->SetEnabled(QStringLiteral("spBVerwandt"), id >= 1 && !ui_->ReadOnlyMode());
    const qint64 geh = FieldId(v, "Gehause_ID");
    const qint64 adr = FieldId(v, "Adr_ID");
    // An ID without an item leaves the combo empty; 0 selects the item whose object is 0, if there
    // is one.
    SelectObject(*ui_, "cboCase", geh);
    SelectObject(*ui_, "cboAdrLG", adr);
    ui_->SetEnabled(QStringLiteral("spGotoCase"), geh > 0);
    ui_->SetEnabled(QStringLiteral("spGotoAdrLG"), adr > 0);
    ui_->SetEnabled(QStringLiteral("spHandbuch1Exec"), !FieldText(v, "Handbuch").isEmpty());
    const bool bar = v.Active() && !v.ReadOnly() && !empty;
    ui_->SetEnabled(QStringLiteral("spBLBarFormat"), bar);
    ui_->SetEnabled(QStringLiteral("spHandbuch1"), bar);
    // No order for variants of kind 1 or with status 7, even if the record could be edited.
    const bool order = bar && FieldId(v, "Art") != 1 && FieldId(v, "Status") != 7;
    ui_->SetEnabled(QStringLiteral("btnBestellBauteil2"), order);
    ui_->SetEnabled(QStringLiteral("btnBestellBauteil8"), order);
    // The label button is enabled by a text of the variant itself or, if that is empty, by the one
    // from the open type query.
    const bool vinfo = !FieldText(v, "Info").isEmpty() ||
                       (Data.qBVTyp.Active() && !Data.qBVTyp.IsEmpty() && !FieldText(Data.qBVTyp, "VInfo").isEmpty());
    ui_->SetEnabled(QStringLiteral("spVInfoEtikett"), vinfo);
    ui_->SetEnabled(QStringLiteral("spBLagerOctopart"), !FieldText(v, "Bezeichnung").isEmpty());
    ui_->SetEnabled(QStringLiteral("spBLagerArtOctopart"), !FieldText(v, "ArtikelNr").isEmpty());
    ui_->SetHint(QStringLiteral("dbedBautVarBezKurz"), FieldText(v, "Bezeichnung"));
    // the look-ups below run once per shown variant, not on every data event
    const bool changed = id != LastBVariID || !qLagerBVar.Query.Active();
    LastBVariID = id;
    (TecDataBVari ? *TecDataBVari : TecDataBVariFrame()).UpdateTecData(false, int(id));
    // status, grade and stock sum follow every change; the look-ups only a new record
    for (const PartsStatusButton& b : VariantStatusButtons())
        if (!empty && FieldId(v, "Status") == b.value) ui_->SetDown(QLatin1String(b.name), true);
    // The items are filled once, on the first event that finds the combo empty; later events only
    // set the index.
    if (ui_->Items(QStringLiteral("cboBVariBWare")).isEmpty()) {
        TLagerCaseList items;
        const QStringList texts = BWareItems(MainFieldDisplay().LangEntry(67));
        for (int i = 0; i < texts.size(); ++i) items.append({texts[i], i});
        ui_->SetItems(QStringLiteral("cboBVariBWare"), items);
    }
    ui_->SetEnabled(QStringLiteral("cboBVariBWare"), v.Active() && !v.ReadOnly() && !ui_->ReadOnlyMode());
    ui_->SetItemIndex(QStringLiteral("cboBVariBWare"),
                      BWareIndex(empty ? QVariant() : v.FieldByName(QStringLiteral("BWare"))->AsVariant(),
                                 int(ui_->Items(QStringLiteral("cboBVariBWare")).size())));
    // Any other field has no influence on the address. A null field means the whole record and
    // goes on.
    if (field) {
        const QString n = field->FieldName();
        if (n != QLatin1String("ArtikelNr") && n != QLatin1String("Bezeichnung") && n != QLatin1String("Adr_ID")) return;
    }
    BLiefUrl.clear();
    if (!empty && adr > 0) {
        QString search = FieldText(v, "ArtikelNr");
        // The article number is preferred as search text, the name stands in for it. It is encoded
        // because it becomes part of a web address.
        if (search.isEmpty()) search = FieldText(v, "Bezeichnung");
        if (!search.isEmpty()) search = URLEncode(search);
        // Without the callback the address stays empty, and the button below is disabled.
        BLiefUrl = UrlBestnr ? UrlBestnr(*conn_, adr, search) : QString();
    }
    ui_->SetEnabled(QStringLiteral("spGotoHerstOnline"), !BLiefUrl.isEmpty());
    if (field || !changed) return;  // a single edited field reopens nothing
    const qint64 gehFoto = geh >= 1 ? TBildList::GetGehauseFotoID(*conn_, id) : 0;
    // The grid is reopened only if it is closed or shows another variant, which keeps its selected
    // row in the other cases.
    if (!qLagerBVar.Query.Active() || qLagerBVar.Query.ParamByName(QStringLiteral("VID"))->AsInteger() != id)
        qLagerBVarSetVID(id, true);
    BildBVari.SetFotoID(false, FieldId(v, "Foto_ID"), 0, 0, gehFoto, 0, 0);
    CalcBLagerSumMenge();
}

void TPartsPage::CalcBLagerSumMenge() { ui_->SetText(QStringLiteral("lbBLagerSumM"), Data.LagerSumText()); }

void TPartsPage::SetBtnWebshop() {
    // The shop IDs have to be set up before CurrentWebshopIds is asked for them.
    InitWebshop(*conn_);
    const WebshopIds ids = CurrentWebshopIds();
    ui_->SetEnabled(QStringLiteral("spBLiefWeb"), WebshopButtonEnabled(qBAdrQ.Active(), FieldText(qBAdrQ, "BestellNr"),
                                                                       FieldId(qBAdrQ, "Adr_ID"), ids));
}

void TPartsPage::dsBAdrDataChange(TField*) {
    // Brings everything beside the offer list in line with its current row. Closed or empty lists
    // give 0 for the IDs, which disables the buttons that lead elsewhere.
    const TDataSet& a = qBAdrQ;
    const bool empty = !a.Active() || a.IsEmpty();
    const qint64 vid = FieldId(a, "BauteilVariante_ID");
    const qint64 adr = FieldId(a, "Adr_ID");
    ui_->SetText(QStringLiteral("edLagerCase"), LagerCaseTextOf(*conn_, slLagerCase, vid, false));
    SelectObject(*ui_, "cboAdr", adr);
    SetBtnWebshop();
    ui_->SetEnabled(QStringLiteral("spBLiefOctopart"), !FieldText(a, "BestellNr").isEmpty());
    ui_->SetEnabled(QStringLiteral("spGotoAdr"), adr > 0);
    ui_->SetEnabled(QStringLiteral("spGotoLager"), vid > 0);
    ui_->SetEnabled(QStringLiteral("btnBestellBauteil3"), a.Active() && !a.ReadOnly() && !empty && FieldId(qBVari, "Status") != 7);
    // BLiefUrl is shared with dsBVariDataChange, so it is emptied first and holds the address of
    // the record that was handled last.
    BLiefUrl.clear();
    if (!empty && adr > 0) {
        QString search = FieldText(a, "BestellNr");
        // Without an order number the article number of the current variant is searched for
        // instead.
        if (search.isEmpty()) search = FieldText(qBVari, "ArtikelNr");
        if (!search.isEmpty()) search = URLEncode(search);
        BLiefUrl = UrlBestnr ? UrlBestnr(*conn_, adr, search) : QString();
    }
    ui_->SetEnabled(QStringLiteral("spGotoLiefOnline"), !BLiefUrl.isEmpty());
    ui_->SetEnabled(QStringLiteral("spGotoLiefArtikelNrOnline"), !BLiefUrl.isEmpty() && !FieldText(a, "ArtikelNr").isEmpty());
    BildBAdr.SetFotoID(false, FieldId(a, "Foto_ID"), 0, 0, TBildList::GetAdrFotoID(*conn_, adr),
                       TBildList::GetBVarianteFotoID(*conn_, vid), TBildList::GetGehauseFotoID(*conn_, vid));
    // Missing columns, NULL and an empty list all count as 0 in the sum text.
    auto num = [&](const char* n) {
        const TField* f = empty ? nullptr : a.FindField(QLatin1String(n));
        return f && !f->IsNull() ? f->AsFloat() : 0.0;
    };
    ui_->SetText(QStringLiteral("lbBLiefSum"), LiefSumText(num("EPreis"), num("EPMenge"), num("VPEMenge"), DecimalSeparator()));
    // Skipped during an edit, where the handler for the price fields is at work on the values
    // being typed.
    if (!Editing(a) && a.Active()) BAdr.qBAdrEPreisMChange(nullptr);
}

void TPartsPage::dsBBestellDataChange() {
    ui_->SetEnabled(QStringLiteral("spGotoLager1"), FieldId(qBBestell, "BauteilVariante_ID") > 0);
    ui_->SetEnabled(QStringLiteral("spGotoBestell"), FieldId(qBBestell, "ID") > 0);
    // The combo stays usable when the list is empty but the combo has items: a variant without
    // orders may be selected, and the user must be able to switch back to "*".
    ui_->SetEnabled(QStringLiteral("cboBBestellCase"),
                    !(ui_->Items(QStringLiteral("cboBBestellCase")).isEmpty() && (!qBBestell.Active() || qBBestell.IsEmpty())));
}

void TPartsPage::dsBProjektDataChange() {
    ui_->SetEnabled(QStringLiteral("spGotoLager2"), FieldId(qBProjekt, "BauteilVariante_ID") > 0);
    ui_->SetEnabled(QStringLiteral("spGotoProjekt1"), FieldId(qBProjekt, "ID") > 0);
    // The same rule as for the orders: only a combo without items beside a closed or empty list is
    // disabled.
    ui_->SetEnabled(QStringLiteral("cboBProjektCase"),
                    !(ui_->Items(QStringLiteral("cboBProjektCase")).isEmpty() && (!qBProjekt.Active() || qBProjekt.IsEmpty())));
}

void TPartsPage::dsBBewDataChange() {
    // An order goes before a project: a movement with both enables only the jump to the order, one
    // with a project alone the jump to the project. Without a current movement all three are off.
    const bool lager = FieldId(qBBew, "ID") > 0;
    const bool bestell = lager && FieldId(qBBew, "Bestellen_ID") > 0;
    ui_->SetEnabled(QStringLiteral("spGotoLager4"), lager);
    ui_->SetEnabled(QStringLiteral("spGotoBestell2"), bestell);
    ui_->SetEnabled(QStringLiteral("spGotoProjekt2"), lager && !bestell && FieldId(qBBew, "Projekt_ID") >= 1);
}

}  // namespace vorak
