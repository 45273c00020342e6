/*
 * Runs the datasets of the parts page: qBauteil with the parts, qBVari with the variants of the
 * current part, and qBVTyp with the defaults of its type. A scroll in qBauteil reopens qBVari for
 * the new part, and a scroll in qBVari reopens the host's stock and offer lists for the new
 * variant. Events set in the constructor check and ask first, then stamp records or run the delete
 * cascades, and afterwards bring buttons and tabs into line. A refused post or delete ends with a
 * SilentAbort, thrown once the user has had the message or answered the question.
 */
#include "parts/bauteil_data.h"
#include "parts/partspage.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QUuid>

#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"
#include "parts/bauteil.h"
#include "parts/bvari.h"
#include "ui/fielddisplay.h"
#include "ui/fielddisplay_handlers.h"

namespace vorak {

namespace {

QString Lang(int n) { return MainFieldDisplay().LangText(n); }

// Does not return, so code after a call can rely on the check having passed. The text is shown
// before the throw, because the exception is given none.
[[noreturn]] void Refuse(const QString& text) {
    Dialogs::instance().message(QCoreApplication::applicationName(), text, DialogKind::Warning);
    TraceClear();
    throw SilentAbort();
}

// A new record that is not yet posted counts as well as a changed one, so callers that post or
// cancel after this test cover both.
bool Editing(const TDataSet& ds) {
    return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert;
}

// Writes into a field that is read-only for the user and puts its former flag back. A null field
// is skipped, so a column the table lacks does no harm.
void SetLifted(TField* f, const QVariant& v) {
    if (!f) return;
    const bool ro = f->ReadOnly();
    f->SetReadOnly(false);
    f->SetAsVariant(v);
    f->SetReadOnly(ro);
}

// Stamps of a record before it is written: change time, identity and its time.
void StampRecord(TDataSet& ds) {
    // The clock is read once, so the change time and the identity's time of a new record come from
    // the same moment.
    const QDateTime now = Clock::instance().now();
    if (TField* f = ds.FindField(QStringLiteral("AendDatum"))) SetLifted(f, now);
    // An identity is given only where none exists. Later edits renew AendDatum but leave IDGUID
    // and IDGUIDT as they are.
    if (TField* g = ds.FindField(QStringLiteral("IDGUID")); g && g->AsString().isEmpty()) {
        SetLifted(g, QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
        if (TField* t = ds.FindField(QStringLiteral("IDGUIDT"))) SetLifted(t, DayNumberFromDateTime(now));
    }
}

// Runs fn from the event loop while context lives (dropped when it is gone first).
void Queue(QObject* context, std::function<void()> fn) {
    // Without an application object there is no event loop to deliver the call, so it then runs at
    // once.
    if (QCoreApplication::instance()) QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
    else fn();
}

// Has to run while the record can still be read, since Foto_ID is the link to the pictures. A
// missing field or a value of 0 or less means there is nothing to delete. Rows attached through
// ID_ID go before the picture itself.
void DeleteOwnPictures(TZConnection& conn, TDataSet& ds) {
    TField* f = ds.FindField(QStringLiteral("Foto_ID"));
    const qint64 foto = f ? f->AsLargeInt() : 0;
    if (foto <= 0) return;
    conn.ExecSQL(QStringLiteral("DELETE FROM foto WHERE ID_ID = ") + QString::number(foto));
    conn.ExecSQL(QStringLiteral("DELETE FROM foto WHERE ID = ") + QString::number(foto));
}

}  // namespace

QString PartsPageHost::TabCaption(const QString& tab) const {
    // Any name other than these two gets the caption for projects.
    if (tab == QLatin1String("tabPGeraet")) return QStringLiteral("Geräte");
    if (tab == QLatin1String("tabPEinzelgeraet")) return QStringLiteral("Einzelgeräte");
    return QStringLiteral("Projekte");
}

// Either list may be null or closed; only one with a pending edit is posted.
void PartsPageHost::CheckPostBauteil() {
    for (TDataSet* ds : {qBKiste(), qBAdr()})
        if (ds && Editing(*ds)) ds->Post();
}

PartsData::PartsData(TZConnection* conn, PartsPageHost* host) : conn_(conn ? conn : &DB()), host_(host) {
    if (!host_) {
        // A page without a host gets a plain PartsPageHost of its own, so the handlers below use
        // host_ without a null test.
        ownHost_ = std::make_unique<PartsPageHost>();
        host_ = ownHost_.get();
    }
    qBauteil.SetName(QStringLiteral("qBauteil"));
    qBauteil.SetConnection(conn_);
    for (const QString& l : BauteilSQLLines()) qBauteil.SQL().Add(l);
    qBauteil.SetFetchOnDemand(true);  // every part: the grid paints the first ones at once
    DefineBauteilCalcFields(qBauteil);
    qBauteil.BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    qBauteil.AfterOpen = [this](TDataSet& ds) { qBauteilAfterOpen(ds); };
    qBauteil.BeforeClose = [this](TDataSet& ds) { qBauteilBeforeClose(ds); };
    qBauteil.AfterClose = [this](TDataSet& ds) { qBauteilAfterClose(ds); };
    qBauteil.BeforeRefresh = [](TDataSet& ds) { if (Editing(ds)) ds.Post(); };
    qBauteil.BeforeScroll = [this](TDataSet& ds) { qBauteilBeforeScroll(ds); };
    // Starting a new part leaves the current one just as a scroll does, so pending edits in the
    // detail lists are posted first here too.
    qBauteil.BeforeInsert = [this](TDataSet& ds) { qBauteilBeforeScroll(ds); };
    qBauteil.AfterScroll = [this](TDataSet& ds) { qBauteilAfterScroll(&ds); };
    qBauteil.OnCalcFields = [this](TDataSet& ds) { qBauteilCalcFields(ds); };
    qBauteil.BeforeEdit = [this](TDataSet& ds) { qBauteilBeforeEdit(ds); };
    qBauteil.AfterEdit = [this](TDataSet& ds) { qBauteilAfterEdit(ds); };
    qBauteil.AfterInsert = [this](TDataSet& ds) { qBauteilAfterEdit(ds); };
    // The checks hang on the Ask event and the stamps on BeforePost, so a post that is refused has
    // not stamped the record.
    qBauteil.BeforePostAsk = [this](TDataSet& ds) { qBauteilBeforePost(ds); };
    qBauteil.BeforePost = [](TDataSet& ds) { StampRecord(ds); };
    qBauteil.AfterPost = [this](TDataSet& ds) { qBauteilAfterPost(ds); };
    // Cancelling and deleting end an edit as posting does, so they share the handler that resets
    // buttons and tabs.
    qBauteil.AfterCancel = [this](TDataSet& ds) { qBauteilAfterPost(ds); };
    qBauteil.AfterDelete = [this](TDataSet& ds) { qBauteilAfterPost(ds); };
    qBauteil.BeforeDeleteAsk = [this](TDataSet& ds) { qBauteilBeforeDeleteAsk(ds); };
    qBauteil.BeforeDelete = [this](TDataSet& ds) { qBauteilBeforeDelete(ds); };
    qBauteil.OnNewRecord = [this](TDataSet& ds) { qBauteilNewRecord(ds); };

    qBVari.SetName(QStringLiteral("qBVari"));
    qBVari.SetConnection(conn_);
    // Names the table that posts write to, independently of what the select brings in.
    qBVari.SetUpdateTable(QStringLiteral("bauteilvariante"));
    for (const QString& l : BVariSQLLines()) qBVari.SQL().Add(l);
    qBVari.BeforeOpen = [this](TDataSet& ds) { qBVariBeforeOpen(ds); };
    qBVari.AfterOpen = [this](TDataSet& ds) { qBVariAfterOpen(ds); };
    qBVari.AfterClose = [this](TDataSet& ds) { qBVariAfterClose(ds); };
    qBVari.AfterScroll = [this](TDataSet& ds) { qBVariAfterScroll(ds); };
    qBVari.BeforeInsert = [this](TDataSet& ds) { qBVariBeforeInsert(ds); };
    qBVari.OnNewRecord = [this](TDataSet& ds) { qBVariNewRecord(ds); };
    qBVari.BeforeEdit = [this](TDataSet& ds) { qBVariBeforeEdit(ds); };
    qBVari.AfterEdit = [this](TDataSet& ds) { qBVariAfterEdit(ds); };
    qBVari.AfterInsert = [this](TDataSet& ds) { qBVariAfterEdit(ds); };
    qBVari.BeforePost = [this](TDataSet& ds) { qBVariBeforePost(ds); };
    qBVari.AfterPost = [this](TDataSet& ds) { qBVariAfterPost(ds); };
    qBVari.BeforeCancel = [this](TDataSet& ds) { qBVariBeforeCancel(ds); };
    // Cancelling a new variant puts another row under the cursor, so the scroll handler is called
    // to reopen stock and offers for that row.
    qBVari.AfterCancel = [this](TDataSet& ds) {
        qBVariAfterPost(ds);
        qBVariAfterScroll(ds);
    };
    qBVari.AfterDelete = [this](TDataSet& ds) { qBVariAfterDelete(ds); };
    qBVari.BeforeDeleteAsk = [this](TDataSet& ds) { qBVariBeforeDeleteAsk(ds); };
    qBVari.BeforeDelete = [this](TDataSet& ds) { qBVariBeforeDelete(ds); };

    qBVTyp.SetName(QStringLiteral("qBVTyp"));
    qBVTyp.SetConnection(conn_);
    qBVTyp.SQL().SetText(QStringLiteral("SELECT ID, BarFormat, VLibrary, VInfo, VBezKurz FROM tree_typ\nWHERE ID = :tree_typ_ID"));
    // The master link supplies :tree_typ_ID from the current part, so the type row goes with the
    // part.
    qBVTyp.SetMasterDataSet(&qBauteil);
}

// Closing a dataset fires its events, and these handlers reach into the host and the other
// datasets. They are detached here, as is the master link, so that destroying the members one
// after another does not call into one that is already gone.
PartsData::~PartsData() {
    qBVTyp.SetMasterDataSet(nullptr);
    qBauteil.BeforeClose = nullptr;
    qBauteil.AfterClose = nullptr;
    qBVari.AfterClose = nullptr;
}

// Null selects the default connection, as in the constructor.
void PartsData::SetConnection(TZConnection* conn) {
    conn_ = conn ? conn : &DB();
    for (TZQuery* q : {&qBauteil, &qBVari, static_cast<TZQuery*>(&qBVTyp)}) q->SetConnection(conn_);
}

// A frame set in TecDataBVari takes precedence over the common one.
TTecDataShowFrame& PartsData::Frame() { return TecDataBVari ? *TecDataBVari : TecDataBVariFrame(); }

// Gives 0 when there is no current part. An empty list counts as having one only while a new
// record is being entered, and then the result is whatever its ID field holds. The tab rules and
// the variants' parameter build on this value.
qint64 PartsData::PartID() const {
    if (!qBauteil.Active() || qBauteil.IsEmpty()) {
        if (!qBauteil.Active() || qBauteil.State() != TDataSetState::Insert) return 0;
    }
    const TField* f = qBauteil.FindField(QStringLiteral("ID"));
    return f ? f->AsLargeInt() : 0;
}

void PartsData::SetReadOnlyButtons(TDataSet& ds, const char* newBtn, const char* copyBtn, const char* deleteBtn) {
    host_->SetButtonEnabled(QLatin1String(newBtn), !ds.ReadOnly());
    host_->SetButtonEnabled(QLatin1String(copyBtn), !ds.ReadOnly());
    // Deleting needs a row as well as write access, so on an empty list only New and Copy stay
    // available.
    host_->SetButtonEnabled(QLatin1String(deleteBtn), !ds.ReadOnly() && !ds.IsEmpty());
}

// Without a part the page first goes back to tabBBauteil, so that the sub-page in view is not one
// of the four hidden next.
void PartsData::ApplyRuleA() {
    const bool has = PartID() > 0;
    if (PartID() < 1) host_->ShowSubPage(QStringLiteral("tabBBauteil"));
    for (const char* tab : {"tabBGehause", "tabBBestell", "tabBProjekt", "tabBBeweg"})
        host_->SetTabVisible(QLatin1String(tab), has);
}

// Stock and offers are shown only for a part whose current variant has an Art other than 1. Art 0
// shows both tabs, Art 1 hides both, and if the field is missing they stay visible.
void PartsData::ApplyRuleB() {
    bool visible = false;
    if (PartID() >= 1 && qBVari.Active() && !qBVari.IsEmpty()) {
        const TField* art = qBVari.FindField(QStringLiteral("Art"));
        visible = !art || art->AsInteger() != 1;
    }
    host_->SetTabVisible(QStringLiteral("tabBKiste"), visible);
    host_->SetTabVisible(QStringLiteral("tabBLief"), visible);
}

// With the parts closed there is nothing to sum, so the text is "0" and the database is not asked.
QString PartsData::LagerSumText() const {
    if (!qBauteil.Active()) return QStringLiteral("0");
    return CalcBLagerSumMenge(*conn_, PartID(), DecimalSeparator());
}

// ---- qBauteil ----------------------------------------------------------------------

void PartsData::qBauteilAfterOpen(TDataSet& ds) {
    TraceScope t(QStringLiteral("TfrmMain.qBauteilAfterOpen"));
    ApplyBauteilFieldProperties(ds);
    FieldDisplay& fd = MainFieldDisplay();
    fd.BindFieldText(ds, QStringLiteral("Beschreibung"), FieldText::Beschreibung);
    fd.BindFieldText(ds, QStringLiteral("Handbuch"), FieldText::Handbuch);
    fd.BindFieldText(ds, QStringLiteral("AendDatum"), FieldText::AendDatum);
    fd.BindFieldText(ds, QStringLiteral("IDGUIDT"), FieldText::IDGUIDT);
    host_->SetButtonEnabled(QStringLiteral("spBSave"), false);
    SetReadOnlyButtons(ds, "spBNew", "spBCopy", "spBDelete");
    for (const char* b : {"spBPrint", "spBExp", "spBEtikett", "spKEtikett"}) host_->SetButtonEnabled(QLatin1String(b), true);
    ApplyRuleA();
    // The variants are loaded again only if they do not fit the current part: closed, showing a
    // row of another part, or opened with another key. With part 12 current and BauteilID already
    // 12, nothing is read a second time.
    const TField* bid = qBVari.Active() ? qBVari.FindField(QStringLiteral("Bauteil_ID")) : nullptr;
    if (!qBVari.Active() || (bid && !qBVari.IsEmpty() && bid->AsLargeInt() != PartID()) ||
        (qBVari.Active() && qBVari.FindParam(QStringLiteral("BauteilID")) &&
         qBVari.FindParam(QStringLiteral("BauteilID"))->AsInteger() != PartID()))
        qBauteilAfterScroll(nullptr);
    ApplyRuleB();
    host_->dsBauteilDataChange();
    if (!qBVTyp.Active()) qBVTyp.Open();
}

// A null dataset means the reload is wanted in any case, so the host is not asked about its
// sub-page.
void PartsData::qBauteilAfterScroll(TDataSet* ds) {
    if (ds && host_->ShowsPartSubPage()) return;  // loaded when a sub-page needs them
    TraceScope t(QStringLiteral("TfrmMain.qBauteilAfterScroll"));
    // Closing first also runs the close handler, which disables the variant buttons and resets the
    // host's variant to 0. The new key must be in place before Open; with no part it is 0.
    qBVari.Close();
    if (TParam* p = qBVari.FindParam(QStringLiteral("BauteilID"))) p->SetAsInteger(PartID());
    qBVari.Open();
}

// Pending variant, stock and offer edits are posted while their part is still current, because the
// reload after the move closes these lists.
void PartsData::qBauteilBeforeScroll(TDataSet&) {
    if (qBVari.Active() && Editing(qBVari)) qBVari.Post();
    host_->CheckPostBauteil();
}

// Closing keeps a pending edit by posting it.
void PartsPageHost::qryBeforeClose(TDataSet& ds) {
    if (Editing(ds)) ds.Post();
}

// The part's own edit is posted first, while its detail lists are still open. Only then are the
// details closed.
void PartsData::qBauteilBeforeClose(TDataSet& ds) {
    host_->qryBeforeClose(ds);
    qBVari.Close();
    if (TDataSet* k = host_->qBKiste()) k->Close();
    if (TDataSet* a = host_->qBAdr()) a->Close();
    qBVTyp.Close();
}

void PartsData::qBauteilAfterClose(TDataSet&) {
    for (const char* b : {"spBAbort", "spBSave", "spBNew", "spBCopy", "spBDelete", "spBPrint", "spBExp", "spBEtikett",
                          "spKEtikett", "spBauteilTyp", "spHandbuch", "btnBestellBauteil1"})
        host_->SetButtonEnabled(QLatin1String(b), false);
    // The Active tests make this do nothing for lists that the handler before the close has
    // already closed.
    if (qBVari.Active()) qBVari.Close();
    if (TDataSet* k = host_->qBKiste(); k && k->Active()) k->Close();
    if (TDataSet* a = host_->qBAdr(); a && a->Active()) a->Close();
}

// Keeps the type from before the edit; a new record sets it to 0 instead.
void PartsData::qBauteilBeforeEdit(TDataSet& ds) {
    OldTypID = ds.FieldByName(QStringLiteral("tree_typ_ID"))->AsLargeInt();
}

void PartsData::qBauteilAfterEdit(TDataSet&) {
    host_->SetButtonEnabled(QStringLiteral("spBAbort"), true);
    host_->SetButtonEnabled(QStringLiteral("spBSave"), true);
    // A new record changes what PartID returns, so both tab rules are applied again when an edit
    // or insert starts.
    ApplyRuleA();
    ApplyRuleB();
}

void PartsData::qBauteilNewRecord(TDataSet& ds) {
    TraceScope t(QStringLiteral("TfrmMain.qBauteilNewRecord"));
    OldTypID = 0;
    const qint64 typ = host_->SelectedBTypID();
    // Without a selected type the record starts with 0, which the check before the post refuses
    // until a type is chosen.
    SetLifted(ds.FieldByName(QStringLiteral("tree_typ_ID")), typ > 0 ? typ : 0);
    // tree_typ follows through the dataset's calculation of the new record
    host_->ShowSubPage(QStringLiteral("tabBBauteil"));
    host_->FocusLater(QStringLiteral("dbedBautBez"));
}

void PartsData::qBauteilCalcFields(TDataSet& ds) {
    std::optional<TraceScope> t;
    // This runs for row after row, so the trace text is built only at log level 1. The optional
    // keeps the scope open until the function ends.
    if (LogLevel == 1) t.emplace(QStringLiteral("qBauteilCalcFields(") + ds.FieldByName(QStringLiteral("ID"))->AsString() + QLatin1Char(')'));
    TField* typ = ds.FindField(QStringLiteral("tree_typ"));
    if (!typ) return;
    const QString path = host_->TypPath(ds.FieldByName(QStringLiteral("tree_typ_ID"))->AsLargeInt());
    SetLifted(typ, path);
}

void PartsData::qBauteilBeforePost(TDataSet& ds) {
    TraceScope t(QStringLiteral("TfrmMain.qBauteilBeforePost"));
    FieldDisplay& fd = MainFieldDisplay();
    // Cached texts may show the old name or type once this record is written, so they are dropped
    // before the checks.
    fd.ClearVariantCaches();
    fd.ClearPartNameCache();
    host_->ClearOfferTextCache();
    // the checks and the question come before the post's transaction; the stamps in it
    const TField* libField = ds.FindField(QStringLiteral("Library"));
    const QString lib = libField ? libField->AsString() : QString();
    if (!lib.isEmpty()) host_->AddLibraryItem(QStringLiteral("cboBauteilLib"), lib);
    if (ds.FieldByName(QStringLiteral("tree_typ_ID"))->AsLargeInt() < 1 || host_->TypDatasetEmpty()) {
        host_->ShowMainPage(QStringLiteral("tabBauteil"));
        host_->FocusLater(QStringLiteral("dbedTyp"));
        // With no types at all there is nothing to pick on the part's page, so the page where
        // types are kept is opened instead. The message is the same in both cases.
        if (host_->TypDatasetEmpty()) host_->ShowMainPage(QStringLiteral("tabTyp"));
        Refuse(Lang(85));
    }
    // The checks use the trimmed name, so a name made up of blanks counts as empty and blanks
    // around a name do not hide a duplicate.
    const QString name = ds.FieldByName(QStringLiteral("Bezeichnung"))->AsString().trimmed();
    if (name.isEmpty()) {
        host_->ShowMainPage(QStringLiteral("tabBauteil"));
        host_->FocusLater(QStringLiteral("dbedBautBez"));
        Refuse(Lang(24));
    }
    // Only a new part is compared with existing names. If the user declines the offer to go to the
    // existing part, the post continues and the name occurs twice.
    if (ds.State() == TDataSetState::Insert) {
        if (const auto dup = FindDuplicatePart(*conn_, name)) {
            if (Dialogs::instance().yesNo(Lang(25), Lang(26))) {
                ds.DisableControls();
                // The cancel handler is set aside for this one Cancel and put back straight after
                // it.
                auto savedCancel = ds.BeforeCancel;
                ds.BeforeCancel = nullptr;
                ds.Cancel();
                ds.BeforeCancel = savedCancel;
                // The existing part may be filtered out of the list, and Locate could then not
                // find it.
                host_->UnfilterBauteil();
                if (ds.Locate(QStringLiteral("ID"), qlonglong(*dup))) ds.RequestCentreRow();
                ds.EnableControls();
                TraceClear();
                // The new record has been cancelled, so the post that led here must not go on.
                throw SilentAbort();
            }
        }
    }
}

// Serves posts, cancels and deletes of a part.
void PartsData::qBauteilAfterPost(TDataSet& ds) {
    host_->SetButtonEnabled(QStringLiteral("spBAbort"), false);
    host_->SetButtonEnabled(QStringLiteral("spBSave"), false);
    host_->SetButtonEnabled(QStringLiteral("spBDelete"), !ds.ReadOnly() && !ds.IsEmpty());
    ApplyRuleA();
    const TField* bid = qBVari.Active() ? qBVari.FindField(QStringLiteral("Bauteil_ID")) : nullptr;
    // Rule B reads the variants' current row, so it is used only if that list is empty or belongs
    // to the current part. Otherwise the variants have not followed yet, and Art is read from the
    // database.
    if (qBVari.Active() && (qBVari.IsEmpty() || (bid && bid->AsLargeInt() == PartID()))) {
        ApplyRuleB();
    } else {
        bool visible = false;
        if (PartID() >= 1) {
            const QList<qint64> arts =
                SelectIDs(*conn_, QStringLiteral("SELECT Art FROM bauteilvariante WHERE Bauteil_ID=") + QString::number(PartID()));
            // Only the first variant returned counts: Art values 1, 0 hide the tabs, 0, 1 show
            // them, and a part without variants hides them.
            visible = !arts.isEmpty() && arts.first() != 1;
        }
        host_->SetTabVisible(QStringLiteral("tabBKiste"), visible);
        host_->SetTabVisible(QStringLiteral("tabBLief"), visible);
    }
    host_->RefreshTyp();
}

// Returning means the part or variant is unused and may be deleted; any use is reported and ends
// the delete. A varianteId of 0 tests the part whatever the variant.
void PartsData::qBauteilTestDelete(qint64 bauteilId, qint64 varianteId) {
    TraceScope t(QStringLiteral("qBauteilTestDelete"));
    UsageCaptions captions{host_->TabCaption(QStringLiteral("tabPGeraet")), host_->TabCaption(QStringLiteral("tabPProjekt")),
                           host_->TabCaption(QStringLiteral("tabPEinzelgeraet"))};
    const QString detail = BauteilUsageDetail(*conn_, bauteilId, varianteId, captions);
    if (detail.isEmpty()) return;
    Dialogs::instance().message(Lang(8), BauteilUsageMessage(Lang(158), detail), DialogKind::Error);
    TraceClear();
    throw SilentAbort();
}

// Returns only on a yes, so whatever follows a call can take the consent as given.
void PartsData::AskDelete() {
    if (!Dialogs::instance().yesNo(Lang(8), Lang(9))) {
        TraceClear();
        throw SilentAbort();
    }
}

void PartsData::qBauteilBeforeDeleteAsk(TDataSet& ds) {
    TraceScope t(QStringLiteral("TfrmMain.qBauteilBeforeDelete"));
    // The usage test comes before the question, so the user is not asked to confirm a delete that
    // would be refused.
    qBauteilTestDelete(ds.FieldByName(QStringLiteral("ID"))->AsLargeInt(), 0);
    AskDelete();
}

void PartsData::qBauteilBeforeDelete(TDataSet& ds) {
    TraceScope t(QStringLiteral("TfrmMain.qBauteilBeforeDelete"));
    const qint64 id = ds.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    // Done before the cascade, while the part's Foto_ID can still be read.
    DeleteOwnPictures(*conn_, ds);
    // Edits in the detail lists are dropped rather than posted, since the cascade is about to
    // delete the rows they belong to.
    for (TDataSet* d : {host_->qBKiste(), host_->qBAdr(), static_cast<TDataSet*>(&qBVari)})
        if (d && Editing(*d)) d->Cancel();
    RunBauteilDeleteCascade(*conn_, id);
    // the other lists follow once the delete is committed
    Queue(&qBauteil, [this] {
        // The queue's context is qBauteil, a member of this object, so the captured pointer is not
        // used once the object is destroyed.
        host_->RefreshOtherPages();
        RefreshBauteil();
    });
}

// Refreshes variants, stock and offers and returns to the rows that were current.
void PartsData::RefreshBauteil() {
    TraceScope t(QStringLiteral("TfrmMain.RefreshBauteil"));
    if (!qBVari.Active()) return;
    auto keyOf = [](TDataSet* d) -> qint64 {
        if (!d || !d->Active() || d->IsEmpty()) return 0;
        const TField* f = d->FindField(QStringLiteral("ID"));
        return f ? f->AsLargeInt() : 0;
    };
    TDataSet* sets[] = {&qBVari, host_->qBKiste(), host_->qBAdr()};
    qint64 keys[3];
    // The keys are all noted before the first refresh, because a scroll in the variants reopens
    // the other two lists and loses their position.
    for (int i = 0; i < 3; ++i) keys[i] = keyOf(sets[i]);
    for (int i = 0; i < 3; ++i) {
        TDataSet* d = sets[i];
        if (!d || !d->Active()) continue;
        d->Refresh();
        // A list that was empty or had no key has no row to return to.
        if (keys[i] <= 0) continue;
        // the refresh found the row again and its controls have followed: moving onto it once
        // more would reopen the variant's lists only for them to be read again below
        const bool detailsOpen = i > 0 || ((!sets[1] || sets[1]->Active()) && (!sets[2] || sets[2]->Active()));
        if (keyOf(d) == keys[i] && detailsOpen) {
            // Without a Locate the scroll handler is not called for this row here, so the tabs are
            // set directly.
            if (i == 0) ShowVariantTabs(*d);
            d->RequestCentreRow();
        } else if (d->Locate(QStringLiteral("ID"), qlonglong(keys[i]))) {
            d->RequestCentreRow();
        }
    }
}

// ---- qBVari ------------------------------------------------------------------------

void PartsData::qBVariBeforeOpen(TDataSet& ds) {
    auto& q = static_cast<TZQuery&>(ds);
    // A negative value means the SQL has not been fitted to the database type yet, so the
    // rewriting happens at the first open only.
    if (BVariSQLDBType < 0) {
        BVariSQLDBType = conn_->TypeIndex();
        if ((BVariSQLDBType >= 4 && BVariSQLDBType <= 7) || BVariSQLDBType == 2) {
            const QString fields =
                BVariSQLDBType == 2 ? QString() : GetFieldList(QStringLiteral("bauteilvariante"), QStringLiteral("b."));
            // The new lines are worked out in full before Clear, because the present text is their
            // source.
            const QStringList lines = BVariLinesForType(q.SQL().Lines(), BVariSQLDBType, fields);
            q.SQL().Clear();
            for (const QString& l : lines) q.SQL().Add(l);
        }
    }
    // The key is set on every open, so a reopen that does not come from a scroll, such as the one
    // after a post, also gets the current part.
    if (TParam* p = q.FindParam(QStringLiteral("BauteilID"))) p->SetAsInteger(PartID());
    qryBeforeOpen(ds);
}

void PartsData::qBVariAfterOpen(TDataSet& ds) {
    TraceScope t(QStringLiteral("TfrmMain.qBVariAfterOpen"));
    // one layout change for the controls, not one data event per field property
    ds.DisableControls();
    try {
        ApplyBVariFieldProperties(ds);
    } catch (...) {
        // Controls have to be enabled again before the error is passed on, or they would stay
        // switched off.
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
    FieldDisplay& fd = MainFieldDisplay();
    fd.BindFieldText(ds, QStringLiteral("Bauteil_ID"), FieldText::Bauteil_ID);
    fd.BindFieldText(ds, QStringLiteral("SMD"), FieldText::JaNein);
    fd.BindFieldText(ds, QStringLiteral("Art"), FieldText::Art);
    fd.BindFieldText(ds, QStringLiteral("RoHS"), FieldText::slLanguage);
    fd.BindFieldText(ds, QStringLiteral("BWare"), FieldText::slLanguage);
    fd.BindFieldText(ds, QStringLiteral("Bemerkung"), FieldText::Beschreibung);
    fd.BindFieldText(ds, QStringLiteral("Handbuch"), FieldText::Handbuch);
    fd.BindFieldText(ds, QStringLiteral("AendDatum"), FieldText::AendDatum);
    fd.BindFieldText(ds, QStringLiteral("IDGUIDT"), FieldText::IDGUIDT);
    if (TField* p = ds.FindField(QStringLiteral("ProjSum")))
        p->OnGetText = [](TField& f, QString& text, bool display) {
            // Caption and decimal separator are fetched each time the text is shown, so a change
            // to either takes effect without reopening.
            qBVariProjSumGetText(f, text, display, Lang(107), DecimalSeparator());
        };
    BindVariantStatusText(ds);
    host_->SetButtonEnabled(QStringLiteral("spBSave1"), false);
    SetReadOnlyButtons(ds, "spBNew1", "spBCopy1", "spBDelete1");
    host_->SetButtonEnabled(QStringLiteral("spBPrint1"), true);
    // Here a part with at least one variant is enough; Art comes into it when ShowVariantTabs runs
    // on a scroll.
    const bool lief = PartID() >= 1 && !ds.IsEmpty();
    host_->SetTabVisible(QStringLiteral("tabBLief"), lief);
    host_->SetTabVisible(QStringLiteral("tabBKiste"), lief);
    host_->FillslLagerCase();
    host_->qLagerBVarSetVID(ds.IsEmpty() ? 0 : ds.FieldByName(QStringLiteral("ID"))->AsLargeInt(), true);
}

void PartsData::qBVariAfterScroll(TDataSet& ds) {
    // An empty variant list gives 0, and the stock and offer lists are then opened for that key
    // instead of keeping the last variant's rows.
    const qint64 vid = ds.Active() && !ds.IsEmpty() ? ds.FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
    for (TDataSet* d : {host_->qBKiste(), host_->qBAdr()}) {
        // Parameters exist only on a TZQuery, so a null list or another kind of dataset is left
        // out.
        auto* q = dynamic_cast<TZQuery*>(d);
        if (!q) continue;
        q->Close();
        if (TParam* p = q->FindParam(QStringLiteral("bauteilvarianteID"))) p->SetAsInteger(vid);
        q->Open();
    }
    if (TDataSet* k = host_->qBKiste(); k && k->Active()) k->Refresh();
    ShowVariantTabs(ds);
}

// Kept apart from the scroll handler so that RefreshBauteil can set the tabs without closing and
// reopening the detail lists.
void PartsData::ShowVariantTabs(TDataSet& ds) {
    const qint64 vid = ds.Active() && !ds.IsEmpty() ? ds.FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
    bool visible = false;
    if (ds.Active() && !ds.IsEmpty() && vid >= 1) visible = ds.FieldByName(QStringLiteral("Art"))->AsInteger() != 1;
    host_->SetTabVisible(QStringLiteral("tabBKiste"), visible);
    host_->SetTabVisible(QStringLiteral("tabBLief"), visible);
}

void PartsData::qBVariAfterClose(TDataSet&) {
    for (const char* b : {"spBAbort1", "spBSave1", "spBNew1", "spBCopy1", "spBDelete1", "spBPrint1", "spBLBarFormat",
                          "spHandbuch1", "spBLLED", "btnBestellBauteil2", "btnBestellBauteil8"})
        host_->SetButtonEnabled(QLatin1String(b), false);
    // Key 0 tells the host that no variant is current any more.
    host_->qLagerBVarSetVID(0, true);
    Frame().UpdateTecData(false);
}

// Bauteil_ID is unlocked so the new record can take its part; qBVariAfterEdit locks it again once
// the insert has begun.
void PartsData::qBVariBeforeInsert(TDataSet& ds) {
    if (TField* f = ds.FindField(QStringLiteral("Bauteil_ID"))) f->SetReadOnly(false);
}

void PartsData::qBVariNewRecord(TDataSet& ds) {
    TraceScope t(QStringLiteral("TfrmMain.qBVariNewRecord"));
    SetLifted(ds.FieldByName(QStringLiteral("Bauteil_ID")), PartID());
    SetLifted(ds.FieldByName(QStringLiteral("Status")), 0);
    ds.FieldByName(QStringLiteral("SMD"))->SetAsInteger(0);
    ds.FieldByName(QStringLiteral("Art"))->SetAsInteger(0);
    // A new variant has no earlier package, so the refresh after the post gets 0 as the old one.
    BVariGehauseOld = 0;
    // The type row's defaults are used only if the row really is that of the current part. Within
    // it a null default leaves the new variant's field untouched.
    if (qBVTyp.Active() && !qBVTyp.IsEmpty() &&
        qBVTyp.FieldByName(QStringLiteral("ID"))->AsLargeInt() == qBauteil.FieldByName(QStringLiteral("tree_typ_ID"))->AsLargeInt()) {
        if (!qBVTyp.FieldByName(QStringLiteral("VLibrary"))->IsNull())
            ds.FieldByName(QStringLiteral("Library"))->SetAsString(qBVTyp.FieldByName(QStringLiteral("VLibrary"))->AsString());
        if (!qBVTyp.FieldByName(QStringLiteral("VBezKurz"))->IsNull())
            ds.FieldByName(QStringLiteral("BezKurz"))->SetAsString(qBVTyp.FieldByName(QStringLiteral("VBezKurz"))->AsString());
    }
}

// Remembers the package from before the edit, so that after the post both the package left and the
// one chosen can be refreshed.
void PartsData::qBVariBeforeEdit(TDataSet& ds) {
    BVariGehauseOld = ds.FieldByName(QStringLiteral("Gehause_ID"))->AsLargeInt();
}

void PartsData::qBVariAfterEdit(TDataSet& ds) {
    host_->SetButtonEnabled(QStringLiteral("spBAbort1"), true);
    host_->SetButtonEnabled(QStringLiteral("spBSave1"), true);
    if (TField* f = ds.FindField(QStringLiteral("Bauteil_ID"))) f->SetReadOnly(true);
    // A new variant counts even while the list is still empty, so its stock and offer tabs are
    // there during entry.
    const bool lief = PartID() >= 1 && (!ds.IsEmpty() || ds.State() == TDataSetState::Insert);
    host_->SetTabVisible(QStringLiteral("tabBLief"), lief);
    host_->SetTabVisible(QStringLiteral("tabBKiste"), lief);
}

void PartsData::qBVariBeforePost(TDataSet& ds) {
    TraceScope t(QStringLiteral("TfrmMain.qBVariBeforePost"));
    MainFieldDisplay().ClearVariantCaches();
    host_->ClearOfferTextCache();
    StampRecord(ds);
    // A variant without a part is tied to the current one before it is written; otherwise the
    // list, which selects by part, would not show it again.
    if (ds.FieldByName(QStringLiteral("Bauteil_ID"))->AsLargeInt() < 1)
        SetLifted(ds.FieldByName(QStringLiteral("Bauteil_ID")), PartID());
    const QString lib = ds.FieldByName(QStringLiteral("Library"))->AsString();
    if (!lib.isEmpty()) {
        host_->AddLibraryItem(QStringLiteral("cboBLagerLib"), lib);
        host_->AddLibraryItem(QStringLiteral("cboTypLib"), lib);
    }
    // The frame saves its technical data within the variant's post, after the fields above have
    // been completed.
    Frame().TecDataSaveParam();
}

void PartsData::qBVariAfterPost(TDataSet& ds) {
    // If the row belongs to a part other than the current one, the list is read again for the
    // current part.
    if (ds.Active() && !ds.IsEmpty() && ds.FieldByName(QStringLiteral("Bauteil_ID"))->AsLargeInt() != PartID()) {
        qBVari.Close();
        qBVari.Open();
    }
    host_->SetButtonEnabled(QStringLiteral("spBAbort1"), false);
    host_->SetButtonEnabled(QStringLiteral("spBSave1"), false);
    host_->SetButtonEnabled(QStringLiteral("spBDelete1"), !ds.ReadOnly() && !ds.IsEmpty());
    ApplyRuleB();
    const qint64 geh = ds.Active() && !ds.IsEmpty() ? ds.FieldByName(QStringLiteral("Gehause_ID"))->AsLargeInt() : 0;
    // With package 4 before the edit and 9 after it, the host gets (9, 4). An emptied list passes
    // 0 as the new package.
    host_->RefreshPackageVariants(geh, BVariGehauseOld);
    // Reset so that a later cancel or delete without an edit does not pass on an outdated package.
    BVariGehauseOld = 0;
    host_->RefreshTyp();
}

void PartsData::qBVariAfterDelete(TDataSet& ds) {
    TraceScope t(QStringLiteral("TfrmMain.qBVariAfterDelete"));
    // the position lists reopen queued: their pages' own events run first
    static const std::pair<const char*, bool> steps[] = {
        {"qBestell", false}, {"qProjekt", false},  {"qPPosDoOpen", true}, {"qPKostPos", false}, {"qPGeraet", false},
        {"qPGPosDoOpen", true}, {"qBKiste", false}, {"qBAdr", false},     {"qBestell", false}};
    // Direct steps run in the order of the table within this loop. Queued ones are handed to the
    // host, and the loop goes on without waiting for them.
    for (const auto& [name, queued] : steps) {
        if (queued) host_->QueueRoutine(QLatin1String(name));
        else host_->RefreshKeepIDOf(QLatin1String(name));
    }
    // Called after the lists have been refreshed, so buttons and tabs reflect the row that is
    // current now.
    qBVariAfterPost(ds);
}

void PartsData::qBVariBeforeCancel(TDataSet&) { Frame().ClearSelection(); }

void PartsData::qBVariBeforeDeleteAsk(TDataSet& ds) {
    TraceScope t(QStringLiteral("TfrmMain.qBVariBeforeDelete"));
    const qint64 v = ds.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    qBauteilTestDelete(ds.FieldByName(QStringLiteral("Bauteil_ID"))->AsLargeInt(), v);
    // BVariSilentDelete leaves out only the question; a variant in use is refused all the same.
    if (!BVariSilentDelete) AskDelete();
}

void PartsData::qBVariBeforeDelete(TDataSet& ds) {
    TraceScope t(QStringLiteral("TfrmMain.qBVariBeforeDelete"));
    const qint64 v = ds.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    DeleteOwnPictures(*conn_, ds);
    // The flag holds for one delete, so the next one asks again unless the flag is set anew.
    BVariSilentDelete = false;
    // Removes what depends on the variant and clears the references to it; the dataset's own
    // delete then takes the variant row.
    RunBVariDeleteCascade(*conn_, v);
}

}  // namespace vorak
