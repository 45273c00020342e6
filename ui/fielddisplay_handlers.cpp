/*
 * Turns the raw values of dataset fields into the texts that cells show, and typed text back into
 * field values. BindFieldText installs a get handler, and for editable kinds a set handler, as the
 * field's callbacks. A handler gathers the state it needs (UI texts, date format, clock, look-ups)
 * and mostly leaves the rule to a pure function. Part and variant names come from caches_, whose
 * queries run through the runner that SetConnection installs. Set handlers bring the dataset into
 * Edit or Insert before they write. The callbacks hold a pointer to this object, so it must
 * outlive the fields bound to it.
 */
#include "ui/fielddisplay_handlers.h"

#include <memory>

#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/sqlliterals.h"
#include "foundation/uErrMessages.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// Per-cell handlers enter the trace only at the diagnostic level 1.
class CellTrace {
public:
    // At other levels scope_ stays empty, so drawing a grid full of cells costs one comparison per
    // call.
    explicit CellTrace(const char* name) {
        if (LogLevel == 1) scope_.emplace(QString::fromLatin1(name));
    }

private:
    std::optional<TraceScope> scope_;
};

// A field without a dataset counts as empty, so the handlers need no null check of their own.
bool DataSetEmpty(const TField& f) { return f.DataSet() == nullptr || NoRecords(*f.DataSet()); }

}  // namespace

// The state test matters to qDatumSetText: without it, a date typed into the first new record
// would append another one.
bool NoRecords(const TDataSet& ds) { return ds.IsEmpty() && ds.State() != TDataSetState::Insert; }

void EditIfBrowsing(TDataSet& ds) {
    if (ds.State() != TDataSetState::Edit && ds.State() != TDataSetState::Insert) ds.Edit();
}

// The runner has to exist before the first cell asks for a name; the null connection is handed on
// to CreateROQuery.
FieldDisplay::FieldDisplay() {
    SetConnection(nullptr);
}

// The runner reads conn_ when a query runs and captures this, so the object must stay where it was
// built. Texts already cached survive a change of connection; call ClearVariantCaches and
// ClearPartNameCache when the new one holds other data.
void FieldDisplay::SetConnection(TZConnection* conn) {
    conn_ = conn;
    caches_.setRunner([this](const QString& sql, const CacheParams& params, const std::function<void(const CacheRow&)>& sink) {
        // The unique_ptr frees the query also when Open or the sink throws.
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn_));
        q->SQL().SetText(sql);
        for (const auto& [name, value] : params) q->ParamByName(name)->SetValue(value);
        q->Open();
        const int n = q->FieldCount();
        for (q->First(); !q->Eof(); q->Next()) {
            CacheRow row;
            // Rows are keyed by column name, so of two columns with the same name the later one
            // wins; the cache queries need distinct aliases.
            for (int i = 0; i < n; ++i) row.insert(q->Fields(i)->FieldName(), q->Fields(i)->AsVariant());
            sink(row);
        }
    });
}

// A list that is set replaces the built-in texts completely: with 50 entries in it, entry 84 is
// empty and does not fall back to the built-in one.
QString FieldDisplay::LangEntry(int n) const {
    if (slLanguage_) return (n >= 0 && n < slLanguage_->size()) ? slLanguage_->at(n) : QString();
    return (n >= 0 && n < kLangTextCount) ? BuiltInLangText(n) : QString();
}

QString FieldDisplay::LangText(int n) const { return ExpandLangEscapes(LangEntry(n)); }

void FieldDisplay::qJaNeinGetText(TField& f, QString& text, bool) {
    CellTrace t("TfrmMain.qJaNeinGetText");
    text = JaNeinText(DataSetEmpty(f), f.AsVariant(), LangText(0), LangText(1));
}

void FieldDisplay::qJaNeinSetText(TField& f, const QString& text) {
    CellTrace t("TfrmMain.qJaNeinSetText");
    if (f.DataSet()) EditIfBrowsing(*f.DataSet());
    // Any text other than the yes word stores 0, an empty one included, so this handler never
    // writes NULL.
    f.SetAsInteger(JaNeinValue(text, LangText(0)));
}

void FieldDisplay::qAendDatumGetText(TField& f, QString& text, bool) {
    CellTrace t("TfrmMain.qAendDatumGetText");
    text = ChangeTimeText(f.AsVariant(), Clock::instance().today());
}

void FieldDisplay::qIDGUIDTGetText(TField& f, QString& text, bool) {
    CellTrace t("TfrmMain.qIDGUIDTGetText");
    text = ChangeTimeText(f.AsVariant(), Clock::instance().today());
}

void FieldDisplay::qDatumGetText(TField& f, QString& text, bool) {
    CellTrace t("TfrmMain.qDatumGetText");
    text = DateText(f.AsVariant(), DateFormat.isEmpty() ? QStringLiteral("dd.mm.yyyy") : DateFormat);
}

// Runs once per entry and not per cell, hence the full TraceScope in place of CellTrace.
void FieldDisplay::qDatumSetText(TField& f, const QString& typed) {
    TraceScope t(QStringLiteral("TfrmMain.qDatumSetText"));
    TDataSet* ds = f.DataSet();
    if (!ds) return;
    // An empty dataset gets a record first, so that the writes below have one to go to.
    if (NoRecords(*ds)) ds->Append();
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        // Leaving a blank field blank must not put the dataset into Edit.
        if (!f.IsNull()) {
            EditIfBrowsing(*ds);
            f.Clear();
        }
        return;
    }
    const auto d = ParseDateInput(text, QLocale(), Clock::instance().today());
    if (!d) return;  // not a date: the field keeps its value
    // Edit starts only once the text is known to be a date, so a typing error does not turn a
    // browsed record into a changed one.
    EditIfBrowsing(*ds);
    // Midnight keeps the stored value a whole day number, without a time fraction.
    f.SetAsDateTime(QDateTime(*d, QTime(0, 0)));
}

void FieldDisplay::qArtGetText(TField& f, QString& text, bool) {
    CellTrace t("TfrmMain.qArtGetText");
    // The raw entry, because ArtText splits the list itself.
    text = ArtText(DataSetEmpty(f), f.AsVariant(), LangEntry(84));
}

void FieldDisplay::qslLanguageGetText(TField& f, QString& text, bool) {
    CellTrace t("TfrmMain.qslLanguageGetText");
    // The tag is the index of the option list and must be set on each field bound this way: 0
    // would pick the yes word, and a tag out of range gives an empty list.
    text = OptionText(f.AsVariant(), LangEntry(f.Tag()));
}

void FieldDisplay::qAdr_IDGetText(TField& f, QString& text, bool) {
    CellTrace t("TfrmMain.qAdr_IDGetText");
    // One callback fills both lists, so it is passed for each of them.
    text = AddressText(f.AsLargeInt(), AdrMainList, cboAdrAllFill, AdrContactList, cboAdrAllFill);
}

void FieldDisplay::qBestellProjekt_IDGetText(TField& f, QString& text, bool) {
    CellTrace t("TfrmMain.qBestellProjekt_IDGetText");
    const qint64 id = f.AsLargeInt();
    text.clear();
    // An ID of 0 or below, a look-up not yet set and an unknown ID all leave the text empty.
    if (id > 0 && cboBestellProjektText) text = cboBestellProjektText(id).value_or(QString());
}

void FieldDisplay::qBauteil_IDGetText(TField& f, QString& text, bool) {
    CellTrace t("TfrmMain.qBauteil_IDGetText");
    // The archive switch is asked on each call, so a change reaches the next cell drawn; while
    // unset it reads as off.
    text = caches_.PartName(f.AsLargeInt(), OrdersArchiveShown && OrdersArchiveShown(), PartFallbacks);
}

void FieldDisplay::qBauteilVariante_IDGetText(TField& f, QString& text, bool) {
    CellTrace t("TfrmMain.qBauteilVariante_IDGetText");
    text = caches_.VariantLong(f.AsLargeInt());
}

void FieldDisplay::qBauteilVariante_ID2GetText(TField& f, QString& text, bool) {
    CellTrace t("TfrmMain.qBauteilVariante_ID2GetText");
    text = caches_.VariantShort(f.AsLargeInt());
}

void FieldDisplay::qBauteilKiste_IDGetText(TField& f, QString& text, bool) {
    CellTrace t("TfrmMain.qBauteilKiste_IDGetText");
    text = BoxRowText(f.AsLargeInt(), slKisteLagerNr, FillslKisteLagerNr);
}

void FieldDisplay::qHandbuchGetText(TField& f, QString& text, bool) {
    CellTrace t("TfrmMain.qHandbuchGetText");
    if (f.IsNull()) {
        text.clear();
        return;
    }
    text = ExpandLinkPath ? ExpandLinkPath(f.AsString(), false) : f.AsString();
}

void FieldDisplay::qHandbuchSetText(TField& f, const QString& text) {
    CellTrace t("TfrmMain.qHandbuchSetText");
    if (f.DataSet()) EditIfBrowsing(*f.DataSet());
    // Empty input is stored as NULL. Other input is shortened because qHandbuchGetText may have
    // expanded the path for the editor, and the expanded form would otherwise be saved.
    if (text.isEmpty()) f.Clear();
    else f.SetAsString(ShortenLinkPath ? ShortenLinkPath(text) : text);
}

void FieldDisplay::qBeschreibungGetText(TField& f, QString& text, bool displayText) {
    CellTrace t("TfrmMain.qBeschreibungGetText");
    // An editor gets the full memo; the one-line form is cut at 250 characters and would lose the
    // rest if it were saved back.
    text = displayText ? MemoOneLine(f.AsString(), MemoCut::Characters) : f.AsString();
}

void FieldDisplay::qTDValueGetText(TField& f, QString& text, bool) {
    CellTrace t("TfrmMain.qTDValueGetText");
    if (f.IsNull()) {
        text.clear();
        return;
    }
    // The unit is taken from the column title, so renaming a title can change how the values are
    // scaled.
    text = FormatSIValue(f.AsString(), UnitTakesPrefix(f.DisplayLabel()));
}

namespace {

// A history row without project belongs to a single device: that list's buttons name it.
QString HistButtonPrefix(const TField& f) {
    // Only a Projekt_ID column that exists and is NULL selects the single-device buttons; a
    // dataset without that column uses the extras list.
    const TField* owner = f.DataSet() ? f.DataSet()->FindField(QStringLiteral("Projekt_ID")) : nullptr;
    return owner && owner->IsNull() ? QStringLiteral("spHist3") : QStringLiteral("spHist");
}

}  // namespace

void FieldDisplay::qHistStatusGetText(TField& f, QString& text, bool) {
    CellTrace t("TfrmMain.qHistStatusGetText");
    text = HistStatusText(f.AsVariant(), HistButtonPrefix(f), HistButtons);
}

void FieldDisplay::qHistFStatusGetText(TField& f, QString& text, bool) {
    CellTrace t("TfrmMain.qHistFStatusGetText");
    // The empty check has to be passed on: NULL reads as kind 0, so an empty list would otherwise
    // show the text of that kind.
    text = HistFStatusText(DataSetEmpty(f), f.AsVariant(), HistButtonPrefix(f), HistButtons);
}

void FieldDisplay::qHistProjekt_IDGetText(TField& f, QString& text, bool) {
    CellTrace t("TfrmMain.qHistProjekt_IDGetText");
    const qint64 id = f.AsLargeInt();
    text.clear();
    if (id > 0 && cboProjektText) text = cboProjektText(id).value_or(QString());
}

// Only the callbacks the kind has are assigned. Binding JaNeinDisplay to a field bound as JaNein
// before therefore leaves the earlier OnSetText in place.
void FieldDisplay::BindFieldText(TField* f, FieldText kind) {
    if (!f) return;
    using G = void (FieldDisplay::*)(TField&, QString&, bool);
    using S = void (FieldDisplay::*)(TField&, const QString&);
    G get = nullptr;
    S set = nullptr;
    // Without a default branch, compilers can warn when a new FieldText value has no case here.
    switch (kind) {
    case FieldText::JaNein: get = &FieldDisplay::qJaNeinGetText; set = &FieldDisplay::qJaNeinSetText; break;
    case FieldText::JaNeinDisplay: get = &FieldDisplay::qJaNeinGetText; break;
    case FieldText::AendDatum: get = &FieldDisplay::qAendDatumGetText; break;
    case FieldText::IDGUIDT: get = &FieldDisplay::qIDGUIDTGetText; break;
    case FieldText::Datum: get = &FieldDisplay::qDatumGetText; set = &FieldDisplay::qDatumSetText; break;
    case FieldText::DatumDisplay: get = &FieldDisplay::qDatumGetText; break;
    case FieldText::Art: get = &FieldDisplay::qArtGetText; break;
    case FieldText::slLanguage: get = &FieldDisplay::qslLanguageGetText; break;
    case FieldText::Adr_ID: get = &FieldDisplay::qAdr_IDGetText; break;
    case FieldText::BestellProjekt_ID: get = &FieldDisplay::qBestellProjekt_IDGetText; break;
    case FieldText::Bauteil_ID: get = &FieldDisplay::qBauteil_IDGetText; break;
    case FieldText::BauteilVariante_ID: get = &FieldDisplay::qBauteilVariante_IDGetText; break;
    case FieldText::BauteilVariante_ID2: get = &FieldDisplay::qBauteilVariante_ID2GetText; break;
    case FieldText::BauteilKiste_ID: get = &FieldDisplay::qBauteilKiste_IDGetText; break;
    case FieldText::Handbuch: get = &FieldDisplay::qHandbuchGetText; set = &FieldDisplay::qHandbuchSetText; break;
    case FieldText::HandbuchDisplay: get = &FieldDisplay::qHandbuchGetText; break;
    case FieldText::Beschreibung: get = &FieldDisplay::qBeschreibungGetText; break;
    case FieldText::TDValue: get = &FieldDisplay::qTDValueGetText; break;
    case FieldText::HistStatus: get = &FieldDisplay::qHistStatusGetText; break;
    case FieldText::HistFStatus: get = &FieldDisplay::qHistFStatusGetText; break;
    case FieldText::HistProjekt_ID: get = &FieldDisplay::qHistProjekt_IDGetText; break;
    }
    if (get) f->OnGetText = [this, get](TField& fld, QString& text, bool display) { (this->*get)(fld, text, display); };
    if (set) f->OnSetText = [this, set](TField& fld, const QString& text) { (this->*set)(fld, text); };
}

bool FieldDisplay::BindFieldText(TDataSet& ds, const QString& fieldName, FieldText kind) {
    TField* f = ds.FindField(fieldName);
    BindFieldText(f, kind);
    return f != nullptr;
}

// Built on the first call and kept until the program ends, which keeps the callbacks of bound
// fields valid.
FieldDisplay& MainFieldDisplay() {
    static FieldDisplay instance;
    return instance;
}

}  // namespace vorak
