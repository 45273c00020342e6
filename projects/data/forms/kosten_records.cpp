// The cost estimates' and their lines' record events, displays, totals and grid editors.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/schema_texts.h"
#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "media/bildlist.h"
#include "orders/angebote.h"
#include "orders/preisstaffel.h"
#include "parts/forms/listfillers_form.h"
#include "projects/data/forms/kosten_form.h"
#include "projects/data/forms/kosten_util.h"
#include "projects/data/kosten.h"
#include "projects/data/projektrecords.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/datasource.h"
#include "ui/deletepolicy.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/comboindex.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/grideditors.h"
#include "ui/pagebuttons_new.h"

namespace vorak {

using namespace kosten_util;

namespace {

// SUM(VPSum) of an estimate's lines as the database returns it.
QVariant LinesSum(TZConnection& conn, qint64 kostenId) {
    // The sum comes from the database, not from the rows in memory, so a line still being edited
    // counts with its stored value. The callers therefore ask again once a line has been posted.
    // No row gives an invalid QVariant, which KostenTotal receives as it is.
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(&conn));
    r->SQL().SetText(KostenSumSQL(kostenId).join(QLatin1Char('\n')));
    r->Open();
    return r->IsEmpty() ? QVariant() : r->Fields(0)->AsVariant();
}

// Both the page control and the sheet are looked up by name below the owner. If either is absent,
// the current page stays as it is.
void ShowSheet(QObject* owner, const char* pageControl, const char* sheet) {
    auto* pg = FindComponentAs<TPageControl>(owner, QLatin1String(pageControl));
    auto* s = FindComponentAs<TTabSheet>(owner, QLatin1String(sheet));
    if (pg && s) pg->setActivePage(s);
}

}  // namespace

// ---- opening --------------------------------------------------------------------------------

void TProjektKosten::DoOpen() {
    // Reads the estimate list again for the record the page shows and returns to the estimate that
    // was selected. The order matters: remember the ID, close, set the new SQL, open, locate. The
    // remaining steps refill the combos whose items depend on that record.
    const KostenKindInfo& k = kostenKindInfo(kind_);
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.doOpen));
    TZQuery& q = *q_;
    qint64 remembered = 0;
    if (q.Active()) {
        // The ID has to be read before Close, while there is still a current row. Closing also
        // posts pending edits, first of the lines and then of the estimate, through BeforeClose.
        remembered = IntValue(q, "ID");
        q.Close();
    }
    const qint64 base = BaseId();
    q.SQL().SetText(KostenListSQL(base).join(QLatin1Char('\n')));
    // Without a record (an ID of 0 or less) the query keeps its new SQL but stays closed. If it
    // was open before, AfterClose has already switched the buttons off and closed the lines.
    if (base > 0) {
        q.Open();
        // AfterOpen has already opened the lines for the row the list starts on. If the remembered
        // estimate is another one, the move to it runs AfterScroll, and SyncLines then reads that
        // estimate's lines.
        if (remembered > 0 && q.Locate(QStringLiteral("ID"), qlonglong(remembered))) q.RequestCentreRow();
    }
    // the history tab's combos and the lines' position combo
    auto* histKost = FindAs<QComboBox>(k.histKost);
    if (histKost && Fillcbo) {
        // Refilling changes the combo's current index. The blocker keeps that from looking like a
        // choice made by the user.
        const QSignalBlocker block(histKost);
        Fillcbo(QStringLiteral("kosten"), histKost, QStringLiteral("Projekt_ID=") + QString::number(base));
    }
    FillPosCombo();
}

// Fills the history tab's position combo first and copies its items into the lines' combo, so both
// offer the same positions. The lines' combo then has to be set to the current line's
// ProjektPos_ID again, because the copy replaced its items.
void TProjektKosten::FillPosCombo() {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    auto* hist = FindAs<QComboBox>(k.histPos);
    auto* pos = FindAs<QComboBox>(k.posCombo);
    if (!hist || !pos) return;
    FillcboHistPPos(int(BaseId()), hist, q_->Connection() ? *q_->Connection() : DB());
    CopyPositionComboItems(hist, pos);
    SelectById(pos, IntValue(*lines_, "ProjektPos_ID"));
    if (kind_ == RecordKind::Device) {
        auto* part = FindAs<QWidget>(k.partCombo);
        // Row 0 stands for no position, so a single item offers nothing to choose. With two or
        // more items the combo follows the part combo, which LinesDataChange enables for a
        // writable line.
        pos->setEnabled(part && part->isEnabled() && pos->count() > 1);
    }
}

// Runs after a post, cancel or delete of an estimate, since each can change the names the history
// tab offers. Refilling loses the selection, so the Kosten_ID of the current history row is
// selected again at the end.
void TProjektKosten::FillHistKost() {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    auto* histKost = FindAs<QComboBox>(k.histKost);
    if (!histKost || !Fillcbo) return;
    {
        const QSignalBlocker block(histKost);
        Fillcbo(QStringLiteral("kosten"), histKost, QStringLiteral("Projekt_ID=") + QString::number(BaseId()));
    }
    if (auto* hist = dynamic_cast<TDataSet*>(Find(k.hist))) SelectById(histKost, IntValue(*hist, "Kosten_ID"));
}

// Called on open, on scroll and after post, cancel or delete of an estimate. linesFor_ holds the
// estimate ID the lines were read for, and -1 means they must be read again.
void TProjektKosten::SyncLines() {
    // the lines follow the estimate: read again only for another estimate
    TZQuery& lines = *lines_;
    // An open list without a current row gives 0. The lines are then opened for ID 0 rather than
    // closed, so that their fields, labels and buttons are still set up by AfterOpen.
    const qint64 id = q_->Active() && !NoRows(*q_) ? IntValue(*q_, "ID") : 0;
    // only a list of estimates (one with their total) has lines
    if (!q_->Active() || !q_->FindField(QStringLiteral("GPreis"))) {
        if (lines.Active()) lines.Close();
        linesFor_ = -1;
        return;
    }
    // This makes frequent calls cheap and keeps a line edit alive. If the lines were read for
    // estimate 7 and 7 is still current, nothing happens; moving to 8 closes them and opens them
    // with 8 as the parameter.
    if (lines.Active() && linesFor_ == id) return;
    if (lines.Active()) {
        if (Editing(lines)) lines.Post();
        lines.Close();
    }
    lines.SetConnection(q_->Connection());
    lines.SQL().SetText(KostenPosOpenSQL().join(QLatin1Char('\n')));
    // The SQL text is the same for each estimate, and just the ID parameter decides whose lines
    // are read.
    lines.ParamByName(QStringLiteral("ID"))->SetValue(qlonglong(id));
    linesFor_ = id;
    lines.Open();
}

void TProjektKosten::SetLinesTabVisible() {
    // An estimate that is inserted but not yet stored has no ID above 0, so its lines tab is
    // hidden. The event handlers for edit, insert, post and cancel call this again to bring it
    // back.
    if (auto* sheet = FindAs<TTabSheet>(kostenKindInfo(kind_).linesSheet)) sheet->setTabVisible(EstimateId() > 0);
}

// ---- the estimates --------------------------------------------------------------------------

void TProjektKosten::BindEstimateFields(TDataSet& ds) {
    // Sets up labels, locks, formats and display handlers on the fields of a freshly opened list.
    // Fields are looked up with FindField, so a column the query does not return is skipped
    // instead of raising an error.
    FieldDisplay& fd = MainFieldDisplay();
    static const std::pair<const char*, const char*> labels[] = {
        {"Adr_ID", "Adresse"},  {"AdrK_ID", "Kontakt"},     {"Auftrag", "Auftrag-Nr"}, {"Bestellnr", "Bestell-Nr"},
        {"GPreis", "G-Preis"},  {"DAngebot", "Angebot"},    {"DGueltig", "Gültig bis"}, {"DLief", "Lieferung"},
        {"DAbnahme", "Abnahme"}};
    // The labels contain umlauts and the source text is UTF-8, hence fromUtf8 here. The field
    // names are plain ASCII, for which QLatin1String is enough.
    for (const auto& [f, l] : labels)
        if (TField* field = ds.FindField(QLatin1String(f))) field->SetDisplayLabel(QString::fromUtf8(l));
    // These fields are locked against typing in grid and edits. The code itself changes them
    // through WriteLocked: Status from StatusClick, GPreis from UpdateTotal and RabattChange,
    // Projekt_ID before each post.
    for (const char* n : {"ID", "Projekt_ID", "Status", "GPreis"})
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetReadOnly(true);
    // the keys and the common columns a user has no use for stay out of the list
    for (const char* n : {"Projekt_ID", "Foto_ID", "Handbuch", "IDGUID", "IDGUIDT", "Geloescht"})
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetVisible(false);
    if (TField* f = ds.FindField(QStringLiteral("Bezeichnung"))) f->SetRequired(true);
    // Two decimals are shown at least and five at most: 12.5 appears as 12.50 and 0.01234 keeps
    // all its digits.
    if (TField* f = ds.FindField(QStringLiteral("GPreis"))) f->SetDisplayFormat(QStringLiteral("0.00###"));
    for (const char* n : {"Adr_ID", "AdrK_ID"}) fd.BindFieldText(ds, QLatin1String(n), FieldText::Adr_ID);
    for (const char* n : {"DAngebot", "DGueltig", "DLief", "DAbnahme"}) fd.BindFieldText(ds, QLatin1String(n), FieldText::Datum);
    fd.BindFieldText(ds, QStringLiteral("AendDatum"), FieldText::AendDatum);
    fd.BindFieldText(ds, QStringLiteral("IDGUIDT"), FieldText::IDGUIDT);
    fd.BindFieldText(ds, QStringLiteral("Handbuch"), FieldText::Handbuch);
    fd.BindFieldText(ds, QStringLiteral("Beschreibung"), FieldText::Beschreibung);
    // qPKostStatusGetText serves both lists
    if (TField* f = ds.FindField(QStringLiteral("Status")))
        f->OnGetText = [this](TField& field, QString& text, bool) {
            const char* prefix = kostenKindInfo(kind_).statusPrefix;
            // The status text is the tooltip of the matching status button, so grid and buttons
            // use the same wording. The callback gets an index into KostenStatuses() and does not
            // check it. A missing button gives an empty text.
            text = KostenStatusText(field.AsVariant(), KostenStatuses(), [this, prefix](int v) {
                auto* b = qobject_cast<QWidget*>(Find(Named(prefix, KostenStatuses()[size_t(v)].suffix)));
                return b ? b->toolTip() : QString();
            });
        };
    // qPKostRabattChange
    if (TField* f = ds.FindField(QStringLiteral("Rabatt"))) f->OnChange = [this](TField&) { RabattChange(); };
}

void TProjektKosten::RabattChange() {
    // Runs while the user changes the estimate's discount. The new total goes into the edit
    // already under way and is stored when the user saves; nothing is posted here. Outside an
    // edit, for example while rows are loading, the method returns at once.
    TZQuery& q = *q_;
    if (!q.Active() || NoRows(q) || !Editing(q)) return;
    TraceScope t(QStringLiteral("TfrmMain.qPKostRabattChange"));
    // The discount is the value just typed, the sum of the lines is the stored one. Both go
    // through KostenTotal, as in UpdateTotal, so the two ways of reaching GPreis agree.
    const double total = KostenTotal(LinesSum(*q.Connection(), IntValue(q, "ID")), Value(q, "Rabatt"));
    TField* g = q.FieldByName(QStringLiteral("GPreis"));
    if (g->IsNull() || g->AsFloat() != total) WriteLocked(g, total);
}

void TProjektKosten::UpdateTotal(bool) {
    // the estimate's total after a change of its lines
    TZQuery& q = *q_;
    // suspendTotal_ keeps the cleanup after a failed bulk action from writing a total of its own
    // while the lines are being restored.
    if (suspendTotal_ || !q.Active() || NoRows(q)) return;
    const qint64 id = IntValue(q, "ID");
    // An estimate without an ID is not stored yet, so there can be no lines in the database to add
    // up.
    if (id <= 0) return;
    const double total = KostenTotal(LinesSum(*q.Connection(), id), Value(q, "Rabatt"));
    TField* g = q.FieldByName(QStringLiteral("GPreis"));
    // An equal total ends the method before the estimate is put into edit, so saving a line
    // without a change of price leaves the estimate untouched. A null GPreis counts as different
    // even when the total is 0, so that the 0 gets stored.
    if (!g->IsNull() && g->AsFloat() == total) return;
    // If the user is already editing the estimate, the total joins that edit and waits for Save,
    // because posting here would store half-finished input. Otherwise the method opens an edit and
    // posts it itself.
    const bool started = !Editing(q);
    if (started) q.Edit();
    WriteLocked(g, total);
    // This post runs the estimate's full chain of events, including the name check and
    // EstimateAfterPost. SyncLines, called at its end, returns at once because the lines already
    // belong to this estimate, so the line list is not read again in the middle of its own event.
    if (started) q.Post();
}

void TProjektKosten::EstimateButtonsAfterPost() {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    // Shared by post, cancel and delete: after each of them no edit is open, so Abort and Save go
    // off. Delete depends on whether a row is left.
    SetEnabled(k.btnAbort, false);
    SetEnabled(k.btnSave, false);
    SetEnabled(k.btnDelete, q_->Active() && !q_->ReadOnly() && !q_->IsEmpty());
}

void TProjektKosten::EstimateBeforePost() {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.qPrefix) + QStringLiteral("BeforePost"));
    TZQuery& q = *q_;
    qryBeforePost(q);
    // For both kinds Projekt_ID holds the ID of the record the page shows, project or device. It
    // is written after qryBeforePost, so this value is the one that reaches the row.
    WriteLocked(q.FieldByName(QStringLiteral("Projekt_ID")), qlonglong(BaseId()));
}

void TProjektKosten::EstimateBeforePostAsk() {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.qPrefix) + QStringLiteral("BeforePost"));
    TZQuery& q = *q_;
    // This comes first so that the name check below reads the text as qryNormaliseText leaves it,
    // and not as it was typed.
    qryNormaliseText(q);
    TField* owner = q.FieldByName(QStringLiteral("Projekt_ID"));
    // The owner's ID must be in the field before the check, because the check statement is built
    // from it a few lines below.
    WriteLocked(owner, qlonglong(BaseId()));
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(q.Connection()));
    r->SQL().SetText(KostenNameCheckSQL(owner->AsLargeInt(), IntValue(q, "ID")).join(QLatin1Char('\n')));
    // The name is bound as a parameter, so quotes in it need no escaping. ID and owner are
    // integers and can stand in the statement's text.
    r->ParamByName(QStringLiteral("Bez"))->SetValue(q.FieldByName(QStringLiteral("Bezeichnung"))->AsString());
    r->Open();
    if (!r->IsEmpty() && r->Fields(0)->AsInteger() > 0) {
        auto* sheet = FindAs<TTabSheet>(k.sheet);
        Dialogs::instance().message(sheet ? sheet->caption() : QStringLiteral("Kostenvoranschlag"), ProjektLangText(174),
                                    DialogKind::Warning);
        // Refuse ends the post before its transaction begins. The dataset stays in edit, so the
        // user can correct the name and save again.
        Refuse();
    }
}

void TProjektKosten::EstimateAfterPost() {
    // Runs after post, cancel and delete alike. SyncLines matters most for a new estimate: once it
    // has been stored with, say, ID 12, linesFor_ no longer matches, and its empty line list is
    // opened so that lines can be added.
    EstimateButtonsAfterPost();
    SetLinesTabVisible();
    FillHistKost();
    SyncLines();
}

void TProjektKosten::EstimateBeforeDelete() {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.qPrefix) + QStringLiteral("BeforeDelete"));
    TZQuery& q = *q_;
    // The steps below rely on Refuse not returning: after a No nothing further may run. The
    // question stands before the transaction, so no transaction is held open while the dialog
    // waits.
    if (!Dialogs::instance().yesNo(SchemaLangText(8), SchemaLangText(9))) Refuse();
    // an edit the history tab shows stays saved whatever the delete does
    auto* hist = dynamic_cast<TDataSet*>(Find(k.hist));
    if (hist && hist->Active() && Editing(*hist)) hist->Post();
    const qint64 id = IntValue(q, "ID");
    TZConnection& conn = *q.Connection();
    {
        // the links, the lines with their pictures, the estimate's pictures and its row in one
        // transaction; the dataset's own delete afterwards finds the row gone
        TransactionGuard tx(conn);
        std::unique_ptr<TZQuery> w(CreateQuery(&conn));
        // The order goes from the references inwards: links to the estimate are cleared, then the
        // lines with their pictures, then the estimate's own pictures, and the row in kosten last.
        // An exception before Commit leaves none of these steps in force.
        for (const QString& sql : KostenDeleteUnlinkSQL(id)) ExecQuerySQL(*w, sql);
        qryDeleteSub(QStringLiteral("kostenpos"), QStringLiteral("Kosten_ID"), id, &conn);
        qryDeleteFoto(q);
        ExecQuerySQL(*w, QStringLiteral("DELETE FROM kosten WHERE ID=") + QString::number(id));
        tx.Commit();
    }
    // The rows on screen no longer exist in the database. Setting linesFor_ to -1 makes the
    // SyncLines call in AfterDelete read the lines of whichever estimate is current then.
    if (lines_->Active()) lines_->Close();
    linesFor_ = -1;
    // The history and the single devices can show links that the unlink statements have just
    // cleared, so both are read again at their current row if they are open.
    for (const char* n : {k.hist, "qPEinzel"})
        if (auto* d = dynamic_cast<TDataSet*>(Find(n)); d && d->Active()) RefreshKeepID(*d);
}

// Brings the buttons, the address combos and the picture strip into line with the current
// estimate. It runs from the data source's event, by name through the registered routine, and from
// StatusClick to undo a click.
void TProjektKosten::DataChange(QObject*) {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.dsPrefix) + QStringLiteral("DataChange"));
    TZQuery& q = *q_;
    const bool empty = NoRows(q);
    SetEnabled(k.manualExec, !Value(q, "Handbuch").toString().isEmpty());
    SetEnabled(k.gotoAdr, IntValue(q, "Adr_ID") > 0);
    const bool dates = !MainState().ReadOnlyMode && !empty;
    // The date buttons and the code button write into the record, so they need a row and a program
    // that is not in read-only mode.
    for (const char* n : {k.dAbnahme, k.dLief, k.dGueltig, k.dAngebot, k.code}) SetEnabled(n, dates);
    SetEnabled(k.infoLabel, !Value(q, "Info").toString().isEmpty());
    const QVariant status = Value(q, "Status");
    // Each button goes down if its value equals the stored status and up if it does not, so with
    // status 2 just the button for 2 is down. A null status leaves the buttons as they are.
    if (!status.isNull() && status.isValid())
        for (const KostenStatusInfo& s : KostenStatuses())
            if (auto* b = FindAs<TSpeedButton>(Named(k.statusPrefix, s.suffix).toLatin1().constData()))
                b->setDown(s.value == status.toLongLong());
    // The estimate's status decides about both delete buttons, the estimate's and the lines': a
    // protected estimate must not lose single lines either. This is visibility; whether the
    // buttons are enabled is settled by the open, post and close handlers.
    const bool deletable = KostenDeleteVisible(DeleteProtectionLevel(), status);
    for (const char* n : {k.btnDelete, k.pDelete})
        if (auto* b = FindAs<QWidget>(n)) b->setVisible(deletable);
    const QString select = kind_ == RecordKind::Project ? QStringLiteral("cboPKAdrSelect") : QStringLiteral("cboPGKAdrSelect");
    // The address combos belong to another routine, which is called by name and only if it is
    // registered. The data source is passed as the sender.
    if (HasHandler(owner_, select)) CallHandler(owner_, select, ds_.get());
    if (TBildList* strip = Strip(k.picture)) {
        if (empty) {
            strip->Clear();
        } else {
            TZConnection& conn = *q.Connection();
            // The strip gets the estimate's own picture and that of its address; the slots for
            // parts and variants stay 0 because an estimate has neither.
            strip->SetFotoID(false, IntValue(q, "Foto_ID"), 0, 0, TBildList::GetAdrFotoID(conn, IntValue(q, "Adr_ID")), 0, 0);
        }
    }
}

// One handler for the status buttons of both lists; lines chooses the dataset. The button's tag is
// the status value to store.
void TProjektKosten::StatusClick(QObject* sender, bool lines) {
    if (!qobject_cast<TSpeedButton*>(sender)) return;
    const KostenKindInfo& k = kostenKindInfo(kind_);
    TraceScope t(QLatin1String(lines ? k.pStatusPrefix : k.statusPrefix) + QStringLiteral("StatusClick"));
    TZQuery& q = lines ? *lines_ : *q_;
    if (!q.Active() || NoRows(q)) return;
    if (q.ReadOnly()) {
        // The click has already changed how the button looks, but a read-only list cannot take the
        // new status. Running the display routine again puts the buttons back to the stored value.
        if (lines) LinesDataChange(linesDs_.get());
        else DataChange(ds_.get());
        return;
    }
    const int tag = Tag(sender);
    const QVariant status = Value(q, "Status");
    // Clicking the status the record already has must not start an edit, or the user would be left
    // with a Save that changes nothing.
    if (status.isValid() && !status.isNull() && status.toLongLong() == tag) return;
    if (!Editing(q)) q.Edit();
    CallHandler(owner_, QStringLiteral("CheckActiveControlToDB"), nullptr);
    // Status is a locked field, hence WriteLocked. The record stays in edit: the new status is
    // stored with Save and dropped with Abort.
    WriteLocked(q.FieldByName(QStringLiteral("Status")), tag);
}

// ---- the lines ------------------------------------------------------------------------------

void TProjektKosten::BindLineFields(TDataSet& ds) {
    // The counterpart of BindEstimateFields for the lines. It also installs the change handlers on
    // quantity, price and discount that keep VPSum up to date.
    FieldDisplay& fd = MainFieldDisplay();
    static const std::pair<const char*, const char*> labels[] = {
        {"ProjektPos_ID", "ProjektPos"},     {"Bauteil_ID", "Bauteil"},
        {"BauteilVariante_ID", "BauteilVariante"}, {"LArtikelNr", "Lager ArtikelNr"},
        {"LArtikelNr2", "Lager ArtikelNr 2"}, {"LBarcode", "Lager Barcode"},
        {"LArt", "Lager Art"},               {"LZNummer", "LZollNummer"},
        {"LZHersteller", "LZollHersteller"}, {"LZULand", "LZollUrsprungsLand"},
        {"LZURegion", "LZollUrsprungsRegion"}};
    for (const auto& [f, l] : labels)
        if (TField* field = ds.FindField(QLatin1String(f))) field->SetDisplayLabel(QString::fromUtf8(l));
    // VPSum is locked because it is calculated, and the columns beginning with L because they are
    // display columns of the stock record, as their labels say. Kosten_ID is unlocked for a moment
    // in BeforeInsert and locked again once the insert has begun.
    for (const char* n : {"ID", "Projekt_ID", "Kosten_ID", "Status", "VPSum", "LArtikelNr", "LArtikelNr2", "LBarcode",
                          "LArt", "LZNummer", "LZHersteller", "LZULand", "LZURegion"})
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetReadOnly(true);
    for (const char* n : {"Projekt_ID", "Kosten_ID", "ProjektPos_ID", "Foto_ID", "DLief", "Handbuch", "Info", "Art",
                          "LArtikelNr2", "LZNummer", "LZHersteller", "LZULand", "LZURegion", "IDGUID", "IDGUIDT",
                          "Geloescht"})
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetVisible(false);
    if (TField* f = ds.FindField(QStringLiteral("Bezeichnung"))) f->SetRequired(true);
    // Whole quantities show without decimals, others with up to four: 2 appears as 2 and 1.25 as
    // 1.25.
    if (TField* f = ds.FindField(QStringLiteral("Menge"))) f->SetDisplayFormat(QStringLiteral("0.####"));
    for (const char* n : {"VPreis", "VPSum"})
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetDisplayFormat(QStringLiteral("0.00###"));
    fd.BindFieldText(ds, QStringLiteral("Bauteil_ID"), FieldText::Bauteil_ID);
    fd.BindFieldText(ds, QStringLiteral("BauteilVariante_ID"), FieldText::BauteilVariante_ID2);
    for (const char* n : {"Art", "LArt"}) fd.BindFieldText(ds, QLatin1String(n), FieldText::Art);
    for (const char* n : {"Termin", "DLief"}) fd.BindFieldText(ds, QLatin1String(n), FieldText::Datum);
    fd.BindFieldText(ds, QStringLiteral("AendDatum"), FieldText::AendDatum);
    fd.BindFieldText(ds, QStringLiteral("IDGUIDT"), FieldText::IDGUIDT);
    fd.BindFieldText(ds, QStringLiteral("Handbuch"), FieldText::Handbuch);
    fd.BindFieldText(ds, QStringLiteral("Beschreibung"), FieldText::Beschreibung);
    if (TField* f = ds.FindField(QStringLiteral("Status")))
        f->OnGetText = [this](TField& field, QString& text, bool) {
            const char* prefix = kostenKindInfo(kind_).pStatusPrefix;
            text = KostenStatusText(field.AsVariant(), KostenPosStatuses(), [this, prefix](int v) {
                auto* b = qobject_cast<QWidget*>(Find(Named(prefix, KostenPosStatuses()[size_t(v)].suffix)));
                return b ? b->toolTip() : QString();
            });
        };
    // qPKostPosProjektPos_IDGetText: the position's item of the position combo
    if (TField* f = ds.FindField(QStringLiteral("ProjektPos_ID")))
        f->OnGetText = [this](TField& field, QString& text, bool) {
            // The name of the position is taken from the position combo instead of a query for
            // each cell. It is therefore blank until FillPosCombo has filled the combo.
            text.clear();
            auto* combo = FindAs<QComboBox>(kostenKindInfo(kind_).posCombo);
            if (!combo || field.IsNull()) return;
            const int i = combo->findData(qlonglong(field.AsLargeInt()));
            // Index -1 means the position is not in the combo and index 0 is the row for no
            // position; both leave the text empty.
            if (i >= 1) text = combo->itemText(i);
        };
    // qPKostPosMengeChange
    for (const char* n : {"Menge", "VPreis", "Rabatt"})
        if (TField* f = ds.FindField(QLatin1String(n))) f->OnChange = [this](TField&) { RecalcLine(); };
}

// Runs when quantity, price or discount change and once more before each post. VPSum has no change
// handler of its own, so writing it here does not call this method again.
void TProjektKosten::RecalcLine() {
    TZQuery& l = *lines_;
    if (!l.Active() || NoRows(l) || !Editing(l)) return;
    TField* price = l.FieldByName(QStringLiteral("VPreis"));
    TField* quantity = l.FieldByName(QStringLiteral("Menge"));
    TField* discount = l.FieldByName(QStringLiteral("Rabatt"));
    TField* total = l.FieldByName(QStringLiteral("VPSum"));
    // The main window's calculation takes precedence if it is set, so these lines follow the same
    // rule as the other lists that share it. PreisSumme below is used when it is not.
    if (CalcTotal) {
        CalcTotal(price, quantity, discount, total);
        return;
    }
    const std::optional<double> t = PreisSumme(price->AsVariant(), quantity->AsVariant(), discount->AsVariant());
    // No result means the inputs do not give a total, and VPSum is then cleared instead of keeping
    // an outdated amount. Values are written only when they differ, which avoids needless change
    // events.
    if (!t) {
        if (!total->IsNull()) WriteLocked(total, QVariant());
    } else if (total->IsNull() || total->AsFloat() != *t) {
        WriteLocked(total, *t);
    }
}

// Gives a new line its owner, its estimate, status 0, quantity 1 and the next number.
void TProjektKosten::LineNewRecord() {
    TZQuery& l = *lines_;
    const qint64 estimate = EstimateId();
    WriteLocked(l.FieldByName(QStringLiteral("Projekt_ID")), qlonglong(BaseId()));
    WriteLocked(l.FieldByName(QStringLiteral("Kosten_ID")), qlonglong(estimate));
    WriteLocked(l.FieldByName(QStringLiteral("Status")), 0);
    l.FieldByName(QStringLiteral("Menge"))->SetAsFloat(1);
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(l.Connection()));
    r->SQL().SetText(KostenPosMaxNrSQL(estimate));
    r->Open();
    // The number follows the highest one stored for this estimate. An estimate without lines
    // passes an empty value, and KostenPosNextNr decides the first number.
    l.FieldByName(QStringLiteral("Nr"))->SetAsInteger(KostenPosNextNr(r->IsEmpty() ? QVariant() : r->Fields(0)->AsVariant()));
    const KostenKindInfo& k = kostenKindInfo(kind_);
    for (const char* n : {k.partCombo, k.caseCombo, k.posCombo})
        if (auto* c = FindAs<QComboBox>(n); c && c->count() > 0) {
            // Going back to row 0 must not run the combos' change handlers, which would treat it
            // as a choice by the user for the line being created.
            const QSignalBlocker block(c);
            c->setCurrentIndex(0);
        }
}

void TProjektKosten::LineBeforePostAsk() {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.lines) + QStringLiteral("BeforePost"));
    TZQuery& l = *lines_;
    // The text is trimmed first, so a name made of blanks counts as missing.
    if (l.FieldByName(QStringLiteral("Bezeichnung"))->AsString().trimmed().isEmpty()) {
        // The sheets are opened from the outside in: main tab, record sheet, estimate tab, lines
        // sheet. Only then is the name edit visible and able to take the focus. All of this has to
        // happen before Refuse, which ends the method.
        ShowSheet(owner_, "pgMain", "tabProjekt");
        ShowSheet(owner_, "pgProjMain", k.recordSheet);
        ShowSheet(owner_, kindInfo(kind_).subTabs, k.sheet);
        ShowSheet(owner_, k.pageControl, k.linesSheet);
        if (auto* edit = FindAs<QWidget>(k.linesNameEdit)) tmrSetFocus(edit);
        Dialogs::instance().message(QStringLiteral("Vorak"), ProjektLangText(27), DialogKind::Warning);
        Refuse();
    }
}

void TProjektKosten::LineBeforePost() {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.lines) + QStringLiteral("BeforePost"));
    TZQuery& l = *lines_;
    qryBeforePost(l);
    WriteLocked(l.FieldByName(QStringLiteral("Projekt_ID")), qlonglong(BaseId()));
    WriteLocked(l.FieldByName(QStringLiteral("Kosten_ID")), qlonglong(EstimateId()));
    // The total is calculated once more at the end, so that the stored VPSum fits the price,
    // quantity and discount posted with it. The estimate's total is the database sum of this
    // column and would otherwise be off.
    RecalcLine();
    TraceClear();
}

// Serves post, cancel and delete. The total is refreshed here because the database sum includes a
// line only once it has been posted. After a cancel the sum is unchanged and UpdateTotal normally
// returns without writing.
void TProjektKosten::LineAfterPost() {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    TZQuery& l = *lines_;
    SetEnabled(k.pAbort, false);
    SetEnabled(k.pSave, false);
    SetEnabled(k.pDelete, l.Active() && !l.ReadOnly() && !l.IsEmpty());
    UpdateTotal(true);
}

// Cancelling restores the fields but not the combos, which may still show what was picked during
// the edit. They are set again from the restored line, or to row 0 if no line is left.
void TProjektKosten::LineAfterCancel() {
    LineAfterPost();
    const KostenKindInfo& k = kostenKindInfo(kind_);
    auto* part = FindAs<QComboBox>(k.partCombo);
    auto* variant = FindAs<QComboBox>(k.caseCombo);
    if (lines_->IsEmpty()) {
        for (QComboBox* c : {part, variant})
            if (c && c->count() > 0) {
                const QSignalBlocker block(c);
                c->setCurrentIndex(0);
            }
        return;
    }
    if (!part) return;
    SelectById(part, IntValue(*lines_, "Bauteil_ID"));
    // An index above 0 means the line's part is in the list. The variant list may still be that of
    // the part picked before the cancel, so it is filled again for the stored part.
    if (part->currentIndex() > 0 && variant) {
        variant->setEnabled(!MainState().ReadOnlyMode);
        FillCase(IntValue(*lines_, "Bauteil_ID"), IntValue(*lines_, "BauteilVariante_ID"));
    }
}

void TProjektKosten::LineBeforeDelete() {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.lines) + QStringLiteral("BeforeDelete"));
    TZQuery& l = *lines_;
    // inside the dataset's delete transaction, after the question: the pictures, the links
    qryDeleteFoto(l);
    // The helper query uses the lines' own connection, so its statements belong to the same delete
    // transaction and are rolled back with it.
    std::unique_ptr<TZQuery> w(CreateQuery(l.Connection()));
    ExecQuerySQL(*w, KostenPosDeleteUnlinkSQL(IntValue(l, "ID")));
}

void TProjektKosten::FillCase(qint64 part, qint64 variant) {
    auto* combo = FindAs<QComboBox>(kostenKindInfo(kind_).caseCombo);
    if (!combo) return;
    const TCaseItems items = FillCaseItems(lines_->Connection() ? *lines_->Connection() : DB(), part);
    // Clearing and filling change the index several times. The blocker holds for the whole method,
    // including the final selection, so the variant's change handler does not run.
    const QSignalBlocker block(combo);
    combo->clear();
    // Texts and objects are parallel lists: entry i of one belongs to entry i of the other, and
    // the variant ID becomes the item's data.
    for (int i = 0; i < items.texts.size(); ++i) combo->addItem(items.texts[i], qlonglong(items.objects[i]));
    // If the variant is not among the items, findData returns -1 and the combo shows no selection.
    combo->setCurrentIndex(combo->findData(qlonglong(variant)));
}

// Brings the detail panel into line with the current line. The simple button states come first;
// the variant list, which needs a query, is rebuilt only when there is a reason to.
void TProjektKosten::LinesDataChange(QObject* sender) {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.dsPrefix) + QStringLiteral("PosDataChange"));
    TZQuery& l = *lines_;
    const bool empty = NoRows(l);
    const qint64 part = IntValue(l, "Bauteil_ID");
    const qint64 variant = IntValue(l, "BauteilVariante_ID");
    SetEnabled(k.pManualExec, !Value(l, "Handbuch").toString().isEmpty());
    SetEnabled(k.gotoPart, part > 0);
    SetEnabled(k.gotoVariant, variant > 0);
    const bool writable = l.Active() && !l.ReadOnly() && !empty;
    SetEnabled(k.pPart, writable);
    // The price button needs a variant as well as a writable line, whereas the part button works
    // without one.
    SetEnabled(k.pPrice, writable && variant > 0);
    SetEnabled(k.pGotoPos, writable && IntValue(l, "ProjektPos_ID") > 0);
    SetEnabled(k.pTermin, writable);
    SetEnabled(k.pLief, writable);
    auto* partCombo = FindAs<QComboBox>(k.partCombo);
    auto* caseCombo = FindAs<QComboBox>(k.caseCombo);
    auto* posCombo = FindAs<QComboBox>(k.posCombo);
    if (partCombo) partCombo->setEnabled(writable);
    // Row 0 stands for no choice, so a combo with one item stays disabled. The variant combo is
    // looked at again below, when its list is rebuilt.
    for (QComboBox* c : {caseCombo, posCombo})
        if (c) c->setEnabled(writable && c->count() > 1);
    SetEnabled(k.order, !MainState().ReadOnlyMode && part >= 1);
    SetEnabled(k.pInfoLabel, !Value(l, "Info").toString().isEmpty());
    const QVariant status = Value(l, "Status");
    if (!status.isNull() && status.isValid())
        for (const KostenStatusInfo& s : KostenPosStatuses())
            if (auto* b = FindAs<TSpeedButton>(Named(k.pStatusPrefix, s.suffix).toLatin1().constData()))
                b->setDown(s.value == status.toLongLong());
    // the variant list is filled again only for another part
    const QByteArray forced = QByteArray(k.dsPrefix) + "PosDataChangeLastID";
    // The window property, for example dsPKostPosDataChangeLastID, is a signal to this method: -1
    // there forces the variant list to be filled again even for the same part. The next statement
    // replaces it with the current line's ID, so the request is used up once.
    if (owner_->property(forced.constData()).toLongLong() == -1) partShown_ = -1;
    owner_->setProperty(forced.constData(), qlonglong(IntValue(l, "ID")));
    // Moving between two lines that both have part 15 keeps the variant list and merely changes
    // its selection further down. partShown_ is -1 after the lines are opened, so the first call
    // fills or clears the list in any case.
    if (part != partShown_) {
        partShown_ = part;
        const int at = ComboRowOf(partCombo, part);
        if (caseCombo) {
            if (at > 0) {
                caseCombo->setEnabled(!MainState().ReadOnlyMode);
                FillCase(part, variant);
            } else {
                // A line without a part, or with one missing from the part combo, has no variants
                // to offer. The list is emptied silently, so that variants of the previous part
                // cannot be chosen.
                const QSignalBlocker block(caseCombo);
                caseCombo->setEnabled(false);
                caseCombo->clear();
            }
        }
        // The part combo is set only when the call has a sender, as the data source's event does.
        if (sender && partCombo) SelectById(partCombo, part);
    }
    if (caseCombo && caseCombo->count() > 0) {
        SelectById(caseCombo, variant);
        // The part is the same, but the line's variant is not in the list, for instance because it
        // was created after the list was filled. One more fill picks it up.
        if (caseCombo->currentIndex() < 1 && variant > 0) FillCase(part, variant);
    }
    SelectById(posCombo, IntValue(l, "ProjektPos_ID"));
    if (TBildList* strip = Strip(k.linesPicture)) {
        if (empty) {
            strip->Clear();
        } else {
            TZConnection& conn = l.Connection() ? *l.Connection() : DB();
            qint64 partFoto = TBildList::GetBauteilFotoID(conn, part);
            // A part without a picture of its own is shown with the picture of its part type.
            if (partFoto == 0 && part > 0) partFoto = TBildList::GetBauteilTypFotoID(conn, part);
            strip->SetFotoID(false, IntValue(l, "Foto_ID"), 0, 0, partFoto, TBildList::GetBVarianteFotoID(conn, variant),
                             TBildList::GetGehauseFotoID(conn, variant));
        }
    }
}

// ---- events and names -----------------------------------------------------------------------

void TProjektKosten::WireEstimate() {
    TZQuery& q = *q_;
    // the delete writes its links, lines and row in a transaction of its own (after the
    // question and the history's pending edit)
    q.SetHandlerWritesRecord(true);
    q.BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    q.AfterOpen = [this](TDataSet& ds) {
        const KostenKindInfo& k = kostenKindInfo(kind_);
        TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.qPrefix) + QStringLiteral("AfterOpen"));
        // The fields are set up first, so that the buttons, the lines and the grid below work with
        // fields that already have their labels, locks and handlers.
        BindEstimateFields(ds);
        SetEnabled(k.btnSave, false);
        SetEnabled(k.btnNew, !ds.ReadOnly());
        SetEnabled(k.btnCopy, !ds.ReadOnly());
        SetEnabled(k.btnDelete, !ds.ReadOnly() && !ds.IsEmpty());
        SetEnabled(k.btnPrint, true);
        SetEnabled(k.btnExp, true);
        // Without this reset SyncLines could take lines read earlier for the same estimate as
        // current and skip reading them.
        linesFor_ = -1;
        SyncLines();
        SetLinesTabVisible();
        SetEnabled(k.adr, !MainState().ReadOnlyMode);
        SetEnabled(k.manual, true);
        // Assigning the grid its own data source again attaches it anew, now that the fields have
        // their labels and visibility.
        if (grid_) grid_->SetDataSource(grid_->DataSource());
    };
    q.AfterClose = [this](TDataSet&) {
        const KostenKindInfo& k = kostenKindInfo(kind_);
        for (const char* n : {k.btnAbort, k.btnSave, k.btnNew, k.btnCopy, k.btnDelete, k.btnPrint, k.btnExp, k.gotoAdr,
                              k.dAbnahme, k.dLief, k.dGueltig, k.dAngebot, k.code, k.adr, k.adr1, k.manual})
            SetEnabled(n, false);
        // The lines cannot outlive the estimate list they belong to. linesFor_ is reset with them,
        // so the next opening starts fresh.
        if (lines_->Active()) lines_->Close();
        linesFor_ = -1;
    };
    auto edited = [this](TDataSet&) {
        const KostenKindInfo& k = kostenKindInfo(kind_);
        SetEnabled(k.btnAbort, true);
        SetEnabled(k.btnSave, true);
        // An insert hides the lines tab here, since the new estimate has no ID yet.
        // EstimateAfterPost shows it again after Save or Abort.
        SetLinesTabVisible();
    };
    q.AfterEdit = edited;
    q.AfterInsert = edited;
    q.OnNewRecord = [this](TDataSet& ds) {
        WriteLocked(ds.FindField(QStringLiteral("Projekt_ID")), qlonglong(BaseId()));
        WriteLocked(ds.FindField(QStringLiteral("Status")), 0);
        // The offer date is preset to today, taken from the program's clock. A QDateTime made from
        // a valid date and an empty QTime stands at midnight, so the field holds a pure date.
        ds.FieldByName(QStringLiteral("DAngebot"))->SetAsDateTime(QDateTime(Clock::instance().today(), QTime()));
    };
    q.BeforePostAsk = [this](TDataSet&) { EstimateBeforePostAsk(); };
    q.BeforePost = [this](TDataSet&) { EstimateBeforePost(); };
    q.AfterPost = [this](TDataSet&) { EstimateAfterPost(); };
    q.AfterCancel = [this](TDataSet&) { EstimateAfterPost(); };
    q.AfterDelete = [this](TDataSet&) { EstimateAfterPost(); };
    q.BeforeCancel = [](TDataSet& ds) { qryBeforeCancel(ds); };
    q.BeforeDelete = [this](TDataSet&) { EstimateBeforeDelete(); };
    q.BeforeClose = [this](TDataSet& ds) {
        // The line goes first: its post updates the estimate's total, and if the estimate is being
        // edited, that total is written into the open edit. The post of the estimate below then
        // stores both together.
        if (lines_->Active() && Editing(*lines_)) lines_->Post();
        if (Editing(ds)) ds.Post();
    };
    q.AfterScroll = [this](TDataSet&) { SyncLines(); };
    ds_->OnDataChange = [this](TDataSource& src, TField* f) {
        // The listed fields are those DataChange turns into button and combo states. Another field
        // displayed there needs its name in this list as well, so that the display follows a
        // change to it.
        if (DisplayField(f, {"Status", "Adr_ID", "Handbuch", "Info"})) RunLogged([&] { DataChange(&src); });
    };
    SetKostenGridColours(grid_, false, QStringLiteral("TfrmMain.grdPKostUebDrawColumnCell"));
}

void TProjektKosten::WireLines() {
    TZQuery& l = *lines_;
    l.BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    l.AfterOpen = [this](TDataSet& ds) {
        const KostenKindInfo& k = kostenKindInfo(kind_);
        TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.lines) + QStringLiteral("AfterOpen"));
        BindLineFields(ds);
        SetEnabled(k.pSave, false);
        // Whether lines may be added or deleted follows the estimate list: if that is read-only,
        // these buttons stay off.
        SetEnabled(k.pNew, !q_->ReadOnly());
        SetEnabled(k.pCopy, !q_->ReadOnly());
        SetEnabled(k.pDelete, !q_->ReadOnly() && !ds.IsEmpty());
        for (const char* n : {k.pPrint, k.pExp, k.pManual}) SetEnabled(n, true);
        // Forces the next LinesDataChange to rebuild the variant list, even if the first line has
        // the same part as the last one shown.
        partShown_ = -1;
        if (linesGrid_) linesGrid_->SetDataSource(linesGrid_->DataSource());
    };
    l.AfterClose = [this](TDataSet&) {
        const KostenKindInfo& k = kostenKindInfo(kind_);
        for (const char* n : {k.pAbort, k.pSave, k.pNew, k.pCopy, k.pDelete, k.pPrint, k.pExp, k.pPrice, k.partCombo,
                              k.caseCombo, k.posCombo, k.pManual})
            SetEnabled(n, false);
    };
    l.BeforeInsert = [this](TDataSet& ds) {
        if (EstimateId() <= 0) Refuse();  // a new estimate gets lines once it is stored
        // Kosten_ID is opened for the insert and locked again in the handler shared by AfterInsert
        // and AfterEdit.
        if (TField* f = ds.FindField(QStringLiteral("Kosten_ID"))) f->SetReadOnly(false);
    };
    auto edited = [this](TDataSet& ds) {
        const KostenKindInfo& k = kostenKindInfo(kind_);
        SetEnabled(k.pAbort, true);
        SetEnabled(k.pSave, true);
        if (TField* f = ds.FindField(QStringLiteral("Kosten_ID"))) f->SetReadOnly(true);
    };
    l.AfterInsert = edited;
    l.AfterEdit = edited;
    l.OnNewRecord = [this](TDataSet&) { LineNewRecord(); };
    l.BeforePostAsk = [this](TDataSet&) { LineBeforePostAsk(); };
    l.BeforePost = [this](TDataSet&) { LineBeforePost(); };
    l.AfterPost = [this](TDataSet&) { LineAfterPost(); };
    l.AfterDelete = [this](TDataSet&) {
        // the single devices show the unlinked line once the delete is committed
        if (kind_ == RecordKind::Device)
            if (auto* d = dynamic_cast<TDataSet*>(Find("qPEinzel")); d && d->Active()) RefreshKeepID(*d);
        // A deleted line changes the sum just as an edited one does, so the buttons and the
        // estimate's total are refreshed in the same way.
        LineAfterPost();
    };
    l.AfterCancel = [this](TDataSet&) { LineAfterCancel(); };
    l.BeforeCancel = [](TDataSet& ds) { qryBeforeCancel(ds); };
    l.BeforeDeleteAsk = [](TDataSet& ds) { qryBeforeDeleteAsk(ds); };
    l.BeforeDelete = [this](TDataSet&) { LineBeforeDelete(); };
    l.BeforeClose = [](TDataSet& ds) {
        if (Editing(ds)) ds.Post();
    };
    linesDs_->OnDataChange = [this](TDataSource& src, TField* f) {
        if (DisplayField(f, {"Status", "Bauteil_ID", "BauteilVariante_ID", "Handbuch", "Info"}))
            RunLogged([&] { LinesDataChange(&src); });
    };
    SetKostenGridColours(linesGrid_, true, QStringLiteral("TfrmMain.grdPKostDetDrawColumnCell"));
}

// Makes the routines callable by name on the owner and wires the buttons and combos. The widgets
// and the owner must exist by then, because buttons not found at this point are passed over.
void TProjektKosten::RegisterRoutines() {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    auto named = [this](const QString& n, std::function<void(QObject*)> fn) {
        RegisterHandler(owner_, n, [fn](QObject* s) { RunLogged([&] { fn(s); }); });
    };
    auto click = [this](QObject* o, std::function<void(QObject*)> fn) {
        // qobject_cast turns a missing object into null, so a button that one of the two kinds
        // lacks is simply not wired. With this object as the context, the connection ends when it
        // is destroyed.
        if (auto* b = qobject_cast<QAbstractButton*>(o))
            QObject::connect(b, &QAbstractButton::clicked, this, [fn, b] { RunLogged([&] { fn(b); }); });
    };
    named(QLatin1String(k.doOpen), [this](QObject*) { DoOpen(); });
    named(QLatin1String(k.dsPrefix) + QStringLiteral("DataChange"), [this](QObject* s) { DataChange(s); });
    named(QLatin1String(k.dsPrefix) + QStringLiteral("PosDataChange"), [this](QObject* s) { LinesDataChange(s); });
    // The estimate prefix ends in an S that the routine name already brings along: spPKS loses it
    // and gives spPKStatusClick. The lines' prefix has none, so spPKP becomes spPKPStatusClick
    // without the cut.
    named(QLatin1String(k.statusPrefix).chopped(1) + QStringLiteral("StatusClick"), [this](QObject* s) { StatusClick(s, false); });
    named(QLatin1String(k.pStatusPrefix) + QStringLiteral("StatusClick"), [this](QObject* s) { StatusClick(s, true); });
    for (const KostenStatusInfo& s : KostenStatuses())
        click(Find(Named(k.statusPrefix, s.suffix)), [this](QObject* b) { StatusClick(b, false); });
    for (const KostenStatusInfo& s : KostenPosStatuses())
        click(Find(Named(k.pStatusPrefix, s.suffix)), [this](QObject* b) { StatusClick(b, true); });
    // New, Save and Print through the main window's generic buttons; Abort, Copy and Delete
    // are bound by their names
    for (const auto& [button, handler] :
         {std::pair{k.btnNew, "spNewClick"}, {k.btnSave, "spSaveClick"}, {k.btnPrint, "spPrintClick"},
          {k.pNew, "spNewClick"}, {k.pSave, "spSaveClick"}, {k.pPrint, "spPrintClick"}}) {
        // A structured binding cannot be captured by a lambda in C++17, so the name is copied into
        // a local variable first. The click then calls the main window's routine with the button
        // as the sender.
        const QString h = QLatin1String(handler);
        click(Find(button), [this, h](QObject* b) { CallHandler(owner_, h, b); });
    }
    // the date buttons: the calendar on their field
    const std::pair<const char*, const char*> estimateDates[] = {
        {k.dAngebot, "DAngebot"}, {k.dGueltig, "DGueltig"}, {k.dLief, "DLief"}, {k.dAbnahme, "DAbnahme"}};
    for (const auto& [button, field] : estimateDates) {
        const QString f = QLatin1String(field);
        click(Find(button), [this, f](QObject*) {
            // The field is looked up at the moment of the click, not when wiring, because the
            // dataset may be closed now and reopened many times before.
            if (q_->Active() && !NoRows(*q_)) CalendarClick(q_->FindField(f));
        });
    }
    for (const auto& [button, field] : {std::pair{k.pTermin, "Termin"}, {k.pLief, "DLief"}}) {
        const QString f = QLatin1String(field);
        click(Find(button), [this, f](QObject*) {
            if (lines_->Active() && !NoRows(*lines_)) CalendarClick(lines_->FindField(f));
        });
    }
    // the combos' change handlers are the address and part pickers' (called by name)
    for (const char* c : {k.adr, k.adr1, k.partCombo, k.caseCombo, k.posCombo})
        if (auto* combo = FindAs<QComboBox>(c)) {
            const QString handler = QLatin1String(c) + QStringLiteral("Change");
            HandlersOf(combo).OnChange = [this, handler](QObject* s) {
                // The handler is looked up when the combo changes, so the routine may be
                // registered after this wiring has run.
                if (HasHandler(owner_, handler)) RunLogged([&] { CallHandler(owner_, handler, s); });
            };
        }
    // the tab shown opens the estimates of the record shown
    if (auto* pages = FindAs<TPageControl>(kindInfo(kind_).subTabs))
        QObject::connect(pages, &QTabWidget::currentChanged, this, [this, pages] {
            const TTabSheet* sheet = pages->ActivePage();
            if (!sheet || sheet->objectName() != QLatin1String(kostenKindInfo(kind_).sheet)) return;
            // The list is read again if it is closed or holds another record's estimates. If the
            // rows carry Projekt_ID 5 and the page still shows 5, going back to the tab keeps the
            // current row and any edit; if the page shows 8, the list is reopened.
            if (!q_->Active() || (!q_->IsEmpty() && IntValue(*q_, "Projekt_ID") != BaseId()))
                CallHandler(owner_, QLatin1String(kostenKindInfo(kind_).doOpen), pages);
        });
}

void TProjektKosten::CreateGridEditors() {
    editors_ = new GridEditors(this);
    for (auto [grid, lines] : {std::pair{grid_.data(), false}, {linesGrid_.data(), true}}) {
        if (!grid) continue;
        // The new delegate is given the grid's present one, so the cell painting set up earlier
        // stays in use while the editors are added.
        auto* delegate = new CellPaintingEditorDelegate(editors_, grid, grid->itemDelegate());
        // grdPKostUebSelectEditor / grdPKostDetSelectEditor (and the device grids alike)
        delegate->OnSelectEditor = [this, lines](QAbstractItemView* g, TField* field, QWidget*& editor) {
            // A null editor means that this delegate offers no special one. It stays null in
            // read-only mode or without a field.
            editor = nullptr;
            if (MainState().ReadOnlyMode || !field) return;
            editors_->ReadOnlyMode = false;
            // The editors shared by all grids have the first say. Only if they offer none do the
            // combos of this page get a chance, starting again from null.
            if (editors_->grdSelectEditor(g, field, editor) && editor) return;
            editor = nullptr;
            if (lines) SelectEditorLines(g, field, editor);
            else SelectEditorEstimate(g, field, editor);
        };
        grid->setItemDelegate(delegate);
    }
}

void TProjektKosten::SelectEditorEstimate(QAbstractItemView*, TField* field, QWidget*& editor) {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    const QString n = field->FieldName();
    const bool adr = n.compare(QLatin1String("Adr_ID"), Qt::CaseInsensitive) == 0;
    const bool contact = n.compare(QLatin1String("AdrK_ID"), Qt::CaseInsensitive) == 0;
    if (!adr && !contact) return;
    auto* source = FindAs<QComboBox>(adr ? k.adr : k.adr1);
    if (!source) return;
    QComboBox* c = editors_->GetGridCombo();
    CopyObject(source, c, editors_->FocusedCellRect);
    // Both columns borrow the same grid combo, so the tag tells them apart: -1 for Adr_ID, -2 for
    // AdrK_ID.
    SetTag(c, adr ? -1 : -2);
    editor = c;
}

void TProjektKosten::SelectEditorLines(QAbstractItemView*, TField* field, QWidget*& editor) {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    const QString n = field->FieldName();
    auto is = [&n](const char* name) { return n.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    // Each ID column takes its choices from the combo in the detail panel. The variant column thus
    // offers the variants of the current line's part, which LinesDataChange has put there.
    const char* source = is("Bauteil_ID") ? k.partCombo : is("BauteilVariante_ID") ? k.caseCombo
                                                    : is("ProjektPos_ID")          ? k.posCombo
                                                                                   : nullptr;
    if (source) {
        auto* from = FindAs<QComboBox>(source);
        if (!from) return;
        QComboBox* c = editors_->GetGridCombo();
        CopyObject(from, c, editors_->FocusedCellRect);
        editor = c;
        return;
    }
    if (!is("Art")) return;
    if (!editors_->SelectEditorLangList(artHolder_, editor, field, 84, false)) return;
    // artHolder_ must be set by the time SelectEditorLangList succeeds, since it is used here at
    // once. Assigning the handler replaces the one from the previous cell, so a change is not
    // handled twice.
    HandlersOf(artHolder_).OnChange = [this](QObject* s) {
        RunLogged([&] { CallHandler(owner_, QStringLiteral("qPKosPosArtEdit"), s); });
    };
}

}  // namespace vorak
