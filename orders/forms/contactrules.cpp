/*
 * Runs a contact sheet: a query with its data source, the controls bound to it, and the handlers
 * between them. The same code serves the main page and an embedded frame, with IsFrame() choosing
 * where they differ. The constructor creates the query, Build adds the controls and binds the
 * query's events, and Reload then fills the list, so Build has to come first. After that the
 * dataset events lead: opening arranges fields and buttons, a record change updates the dependent
 * controls, and a post, cancel or delete refreshes the address page.
 */
#include "orders/forms/contactrules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QUrl>
#include <optional>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/KvUtilK.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "media/forms/bildstrip.h"
#include "orders/adr.h"
#include "orders/adrinline.h"
#include "orders/adrk.h"
#include "orders/forms/pageadr.h"
#include "ui/colors.h"
#include "ui/datasetscope.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/grideditors.h"
#include "ui/mainhost.h"
#include "ui/pagebuttons_new.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// The three flag arrays run in parallel: one index gives the field, its check box and its caption.
// Build loops over them with a fixed 6, so a new flag needs an entry in each array and a higher
// bound. The field names also form the handler names, such as "qAdrKKundeEdit".
const char* const kFlags[] = {"Lieferant", "Hersteller", "Kunde", "Projekt", "Privat", "Gesperrt"};
const char* const kFlagBoxes[] = {"chkAdrKLief",    "chkAdrKHerst",  "chkAdrKKunde",
                                  "chkAdrKProjekt", "chkAdrKPrivat", "chkAdrKGesperrt"};
const char* const kFlagCaptions[] = {"Lieferant", "Hersteller", "Kunde", "Projekt/Historie", "Privat", "Gesperrt"};

// The grid's columns in order; every other field is hidden.
const char* const kGridColumns[] = {"KontaktArt", "Bezeichnung", "Firma",    "Name",     "Strasse",
                                    "PLZ",        "Ort",         "Telefon",  "Telefon2", "Internet",
                                    "KundNr",     "Bemerkung",   "GebDatum", "Handbuch", "Info"};

// Without a main host the answer is false, so the sheet counts as writable.
bool MainReadOnly() { return TMainHost::instance() && TMainHost::instance()->ReadOnlyMode(); }

// A missing dataset, a closed one, an unknown field and NULL all read as an empty string, so
// callers need no checks. An empty dataset is still read during an insert, because the first
// contact being typed in already has values.
QString ValueText(const TDataSet* ds, const char* name) {
    if (!ds || !ds->Active() || (ds->IsEmpty() && ds->State() != TDataSetState::Insert)) return QString();
    TField* f = ds->FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Serves both the contact and its address; a field that one of the two datasets lacks simply stays
// empty.
AdrRecordText RecordText(const TDataSet* ds) {
    AdrRecordText r;
    r.Bezeichnung = ValueText(ds, "Bezeichnung");
    r.Firma = ValueText(ds, "Firma");
    r.Strasse = ValueText(ds, "Strasse");
    r.PLZ = ValueText(ds, "PLZ");
    r.Ort = ValueText(ds, "Ort");
    r.Land = ValueText(ds, "Land");
    r.Telefon = ValueText(ds, "Telefon");
    r.Telefon2 = ValueText(ds, "Telefon2");
    r.Mobil = ValueText(ds, "Mobil");
    r.EMail = ValueText(ds, "EMail");
    r.EMail2 = ValueText(ds, "EMail2");
    return r;
}

}  // namespace

ContactRules::ContactRules(TPageAdr* page, QObject* form, qint64 kind)
    : page_(page), form_(form), kind_(kind) {
    qAdrK_ = std::make_unique<TZQuery>();
    qAdrK_->SetName(QStringLiteral("qAdrK"));
    qAdrK_->SetConnection(&DB());
    dsAdrK_ = std::make_unique<TDataSource>();
    dsAdrK_->setObjectName(QStringLiteral("dsAdrK"));
    dsAdrK_->SetDataSet(qAdrK_.get());
    dsAdrK_->SetAutoEdit(true);
    RegisterComponent(form_, qAdrK_.get());
    RegisterComponent(form_, dsAdrK_.get());
    // Set last, so that nothing raised while the dataset is being attached reaches DataChange.
    dsAdrK_->OnDataChange = [this](TDataSource&, TField*) { TPageAdr::Guarded([this] { DataChange(); }); };
}

ContactRules::~ContactRules() {
    // The query and the data source are destroyed after this body has run. Events raised then
    // would call into an object already being torn down, so the handlers are taken off first.
    dsAdrK_->OnDataChange = nullptr;
    qAdrK_->AfterClose = nullptr;
    qAdrK_->BeforeClose = nullptr;
    qAdrK_->AfterPost = nullptr;
    qAdrK_->AfterCancel = nullptr;
}

QObject* ContactRules::Find(const QString& name) const { return FindComponent(form_, name); }

template <class T, class... A>
T* ContactRules::Make(const char* name, A&&... a) {
    // A component already known to the form under this name is reused instead of created a second
    // time. If it has another type than T, the result is null.
    if (QObject* o = Find(QLatin1String(name))) return dynamic_cast<T*>(o);
    return MakeComponent<T>(form_, QLatin1String(name), std::forward<A>(a)...);
}

void ContactRules::Build(QWidget* sheet) {
    TDataSource* ds = dsAdrK_.get();
    // An existing vertical layout is extended; a new one is set only when the sheet has none of
    // that kind.
    QVBoxLayout* column = qobject_cast<QVBoxLayout*>(sheet->layout());
    if (!column) {
        column = new QVBoxLayout(sheet);
        column->setContentsMargins(2, 2, 2, 2);
    }

    auto* top = Make<TPanel>("panTopAdrK", sheet);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char* name, const char* text, const char* hint) {
        return MakeBarButton(form_, name, text, hint, top, bar);
    };
    button("spAKNew", "Neu", "Neuer Datensatz");
    button("spAKCopy", "Kopieren", "Kopiere Datensatz");
    button("spAKSave", "Speichern", "Speichere Datensatz");
    button("spAKAbort", "Abbrechen", "Eingabe abbrechen");
    button("spAKDelete", "Löschen", "Lösche Datensatz");
    button("spAKPrint", "Drucken", "Drucken");
    bar->addStretch(1);
    auto* idLabel = Make<QLabel>("lbID15", top);
    idLabel->setText(QStringLiteral("ID:"));
    auto* idText = Make<TDBText>("DBText34", top);
    idText->SetDataSource(ds);
    idText->SetDataField(QStringLiteral("ID"));
    auto* dateLabel = Make<QLabel>("lbDatum15", top);
    dateLabel->setText(QStringLiteral("Datum:"));
    auto* dateText = Make<TDBText>("DBText35", top);
    dateText->SetDataSource(ds);
    dateText->SetDataField(QStringLiteral("AendDatum"));
    for (QWidget* w : std::initializer_list<QWidget*>{idLabel, idText, dateLabel, dateText}) bar->addWidget(w);
    column->addWidget(top);

    auto* main = Make<TPanel>("panAdrKMain", sheet);
    auto* mainRow = new QHBoxLayout(main);
    mainRow->setContentsMargins(0, 0, 0, 0);
    auto* det = Make<TPanel>("panAdrDet1", main);
    auto* grid = new QGridLayout(det);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setVerticalSpacing(2);
    int r = 0, col = 0;
    // Fills the grid from left to right with two pairs of label and control per row. The third
    // call, for example, finds r = 1 and col = 0 and uses grid columns 0 and 1. The order of the
    // calls below is therefore the order on screen.
    auto place = [&](const char* labelName, const char* label, QWidget* w) {
        auto* l = Make<QLabel>(labelName, det);
        l->setText(QString::fromUtf8(label));
        l->setBuddy(w);
        grid->addWidget(l, r, col * 2);
        grid->addWidget(w, r, col * 2 + 1);
        if (++col == 2) {
            col = 0;
            ++r;
        }
    };
    auto edit = [&](const char* name, const char* field) {
        auto* e = Make<TDBEdit>(name, det);
        e->SetDataSource(ds);
        e->SetDataField(QLatin1String(field));
        return e;
    };
    auto small = [&](const char* name, const char* text, const char* hint) {
        auto* b = Make<TSpeedButton>(name, det);
        b->setText(QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(hint));
        return b;
    };
    place("lbAdrKBez", "&Bezeichnung", edit("DBEdit124", "Bezeichnung"));
    place("lbAdrKTel", "Telefon", TPageAdr::EditRow(det, {edit("DBEdit129", "Telefon"), small("spTelK1", "☎", "Wähle Telefonnummer")}));
    place("lbAdrKName", "Name", edit("DBEdit128", "Name"));
    place("lbAdrKTel2", "Telefon 2",
          TPageAdr::EditRow(det, {edit("DBEdit141", "Telefon2"), small("spTelK2", "☎", "Wähle Telefonnummer")}));
    place("lbAdrKStr", "Straße", edit("DBEdit126", "Strasse"));
    place("lbAdrKMobil", "Mobil", TPageAdr::EditRow(det, {edit("DBEdit130", "Mobil"), small("spTelKMob", "☎", "Wähle Telefonnummer")}));
    auto* plz = edit("DBEdit127", "PLZ");
    plz->setMaximumWidth(70);
    place("lbAdrKPlz", "PLZ/Ort", TPageAdr::EditRow(det, {plz, edit("DBEdit135", "Ort")}));
    place("lbAdrKFax", "Fax", edit("DBEdit131", "Fax"));
    place("lbAdrKLand", "Land", edit("DBEdit136", "Land"));
    place("lbAdrKMail", "E-Mail", TPageAdr::EditRow(det, {edit("DBEdit132", "EMail"), small("spMailK", "@", "Sende E-Mail")}));
    place("lbAdrKINet", "Internet",
          TPageAdr::EditRow(det, {edit("edAdrKI", "Internet"), small("spInternetK", "www", "Öffne Web-Browser")}));
    place("lbAdrKMail2", "E-Mail 2", TPageAdr::EditRow(det, {edit("DBEdit140", "EMail2"), small("spMailK2", "@", "Sende E-Mail")}));
    place("lbAdrKKundNr", "KundNr", edit("DBEdit133", "KundNr"));
    auto* geb = edit("dbedAdrGebDatK", "GebDatum");
    geb->setMaximumWidth(90);
    QWidget* lv = nullptr;
    // The label for the life number exists only outside the frame, which is why AfterClose and
    // DataChange look it up and test for null.
    if (!IsFrame()) lv = Make<QLabel>("lbAdrLvK", det);
    auto* birthday = TPageAdr::EditRow(det, {geb, small("spGeburtstagK", "...", "Auswahl Datum")});
    if (lv) birthday->layout()->addWidget(lv);
    place("lbAdrKGebDatum", "Geburtstag", birthday);
    place("lbAdrKHandbuch", "Handbuch",
          TPageAdr::EditRow(det, {edit("dbedHandbuch11", "Handbuch"), small("spHandbuch11", "...", "Auswahl Handbuch (Datei)"),
                    small("spHandbuch11Exec", ">", "Öffne Handbuch")}));
    auto* kinds = new QWidget(det);
    auto* kr = new QHBoxLayout(kinds);
    kr->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 6; ++i) {
        auto* c = Make<TDBCheckBox>(kFlagBoxes[i], kinds);
        c->setText(QString::fromUtf8(kFlagCaptions[i]));
        c->SetDataSource(ds);
        c->SetDataField(QLatin1String(kFlags[i]));
        kr->addWidget(c);
    }
    kr->addStretch(1);
    kr->addWidget(small("spAdrKCpy", "Kopie", "Kopiere Adresse in Zwischenablage"));
    // The fifteen pairs above leave the last row half filled: col is 1 and r is still 7. Moving on
    // to row 8 keeps the check boxes from landing on the row of the last pair.
    if (col) ++r;
    grid->addWidget(kinds, r++, 0, 1, 4);
    auto* notes = Make<TPanel>("Panel30", det);
    auto* nl = new QHBoxLayout(notes);
    nl->setContentsMargins(0, 0, 0, 0);
    auto* memo = Make<TDBMemo>("DBMemoAdr1", notes);
    memo->SetDataSource(ds);
    memo->SetDataField(QStringLiteral("Bemerkung"));
    memo->setMaximumHeight(60);
    nl->addWidget(memo);
    grid->addWidget(new QLabel(QStringLiteral("Bemerkung"), det), r, 0);
    grid->addWidget(notes, r, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    for (const char* n : {"spTelK1", "spTelK2", "spTelKMob"})
        if (auto* b = FindAs<QAbstractButton>(n)) b->setCheckable(true);
    mainRow->addWidget(det, 3);
    auto* bild = Make<TPanel>("panAdrKontaktBild", main);
    bild->setMinimumWidth(120);
    mainRow->addWidget(bild, 1);
    column->addWidget(main);
    auto* contacts = Make<TDBGrid>("grdAdrK", sheet);
    contacts->SetDataSource(ds);
    contacts->SetDrawMode(TGridDrawMode::Generic);
    column->addWidget(contacts, 1);

    editors_ = new GridEditors(this);
    // The grid editors do not create a record themselves; they ask the page owner's handler, which
    // gets the contact grid as its sender.
    editors_->spNewClick = [this](TDataSet&) {
        CallHandler(page_->Owner(), QStringLiteral("spNewClick"), Find(QStringLiteral("grdAdrK")));
    };
    for (const char* flag : kFlags) {
        const QString f = QLatin1String(flag);
        // The flag name is captured by value, since the handler outlives the loop. The grid
        // editors find it under its full name in FlagHandlers, and outside the frame the form
        // knows it under the same name.
        auto fn = [this, f](QObject* s) { TPageAdr::Guarded([this, f, s] { FlagEdit(f, s); }); };
        editors_->FlagHandlers.insert(QStringLiteral("qAdrK") + f + QStringLiteral("Edit"), fn);
        if (!IsFrame()) RegisterHandler(form_, QStringLiteral("qAdrK") + f + QStringLiteral("Edit"), fn);
    }
    auto* delegate = new GridEditorDelegate(editors_, contacts);
    delegate->OnSelectEditor = [this](QAbstractItemView* g, TField* field, QWidget*& editor) {
        editor = nullptr;
        // Read again for each editor request, so a change of the read-only mode after Build still
        // takes effect.
        editors_->ReadOnlyMode = MainReadOnly();
        if (IsFrame() && field && !editors_->ReadOnlyMode) {
            // a frame's option columns each keep an editor of their own (their lists differ)
            const QString n = field->FieldName();
            // Gives OptQ index 0 with list 169 and OptZ index 1 with list 170; other columns get
            // -1 and the usual editor. The list numbers must match the tags that BindFields sets
            // on these two fields.
            const int k = n.compare(QLatin1String("OptQ"), Qt::CaseInsensitive) == 0   ? 0
                          : n.compare(QLatin1String("OptZ"), Qt::CaseInsensitive) == 0 ? 1
                                                                                        : -1;
            if (k >= 0) {
                // The regular selection goes first. Only when it yields no editor is the column's
                // own list built, with its own holder per column. The return below applies even if
                // that fails, so an option column does not fall through to the description editor.
                if (editors_->grdSelectEditor(g, field, editor) && editor) return;
                editor = nullptr;
                if (editors_->SelectEditorLangList(optHolder_[k], editor, field, k == 0 ? 169 : 170, true))
                    HandlersOf(optHolder_[k]).OnChange = [this](QObject* s) { TPageAdr::Guarded([&] { editors_->qOptABCEdit(s); }); };
                return;
            }
        }
        editors_->grdBeschreibungSelectEditor(g, field, editor);
    };
    contacts->setItemDelegate(delegate);

    BindEvents();
    // Buttons that do not exist are passed over. The connection has this object as its receiver,
    // so it ends with the object, and the handler gets the clicked button as its sender.
    auto click = [this](const char* name, std::function<void(QObject*)> fn) {
        auto* b = FindAs<QAbstractButton>(name);
        if (!b) return;
        QObject::connect(b, &QAbstractButton::clicked, this, [b, fn] { TPageAdr::Guarded([&] { fn(b); }); });
    };
    const QObject* owner = page_->Owner();
    auto generic = [this, owner, click](const char* name, const char* handler) {
        click(name, [owner, h = QLatin1String(handler)](QObject* b) { CallHandler(owner, h, b); });
    };
    // Outside the frame, new and save go to the page owner's general handlers; in the frame these
    // two buttons are not connected here.
    if (!IsFrame()) {
        generic("spAKNew", "spNewClick");
        generic("spAKSave", "spSaveClick");
    }
    click("spAdrKCpy", [this](QObject*) { spAdrKCpyClick(); });
    click("spGeburtstagK", [this](QObject*) { spGeburtstagKClick(); });
    click("spInternetK", [this](QObject*) { spInternetKClick(); });
    for (const char* n : {"spMailK", "spMailK2"}) click(n, [this](QObject* b) { spMailKClick(b); });
    // The filter lets Return in the web address field act like a click on the browser button; see
    // eventFilter.
    if (auto* web = FindAs<QWidget>("edAdrKI")) web->installEventFilter(this);
    // The query is not open yet at this point; AfterOpen enables the buttons that fit the opened
    // list.
    SetButtons({"spAKNew", "spAKCopy", "spAKSave", "spAKAbort", "spAKDelete", "spAKPrint", "spAdrKCpy"}, false);
}

void ContactRules::BindFields(TDataSet& ds) {
    // Hiding every field first means that a column added to the statement stays out of the grid
    // until it is named in kGridColumns.
    for (int i = 0; i < ds.FieldCount(); ++i) ds.Fields(i)->SetVisible(false);
    int index = 0;
    for (const char* n : kGridColumns) {
        TField* f = ds.FindField(QLatin1String(n));
        // The frame leaves out KontaktArt. The index grows only for fields that are really shown,
        // so the columns stay without gaps and Bezeichnung then comes first.
        if (!f || (IsFrame() && qstrcmp(n, "KontaktArt") == 0)) continue;
        f->SetVisible(true);
        f->SetIndex(index++);
        // Keeps text columns between 8 and 25 wide: a size of 5 gives 8, and a size of 100 gives
        // 25.
        if (f->Kind() == TFieldKind::String) f->SetDisplayWidth(std::min(std::max(f->Size(), 8), 25));
    }
    // These fields are closed to typing. NewRecord still has to fill ID_ID and KontaktArt, and
    // does so through WriteLocked.
    for (const char* n : {"ID", "ID_ID", "Foto_ID", "KontaktArt", "AendDatum", "IDGUID", "IDGUIDT"})
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetReadOnly(true);
    if (TField* f = ds.FindField(QStringLiteral("ID_ID"))) {
        f->SetDisplayLabel(QStringLiteral("Kontakt"));
        f->OnGetText = [this](TField& field, QString& text, bool) { page_->qAdrID_IDGetText(field, text); };
    }
    if (TField* f = ds.FindField(QStringLiteral("KontaktArt")))
        f->OnGetText = [this](TField& field, QString& text, bool) {
            // The trace scope is created only at log level 1; the optional keeps it alive until
            // the text has been determined.
            std::optional<TraceScope> t;
            if (LogLevel == 1) t.emplace(QStringLiteral("TfrmMain.qAdrKKontaktArtGetText"));
            text = KontaktArtText(field.AsVariant(), page_->AdrKontaktArtList);
        };
    for (const char* n : {"EPreis", "VPreis"})
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetDisplayFormat(QStringLiteral("0.00###"));
    FieldDisplay& fd = MainFieldDisplay();
    for (const char* n : kFlags) fd.BindFieldText(ds, QLatin1String(n), FieldText::JaNein);
    fd.BindFieldText(ds, QStringLiteral("Bemerkung"), FieldText::Beschreibung);
    fd.BindFieldText(ds, QStringLiteral("Handbuch"), FieldText::Handbuch);
    fd.BindFieldText(ds, QStringLiteral("AendDatum"), FieldText::AendDatum);
    fd.BindFieldText(ds, QStringLiteral("IDGUIDT"), FieldText::IDGUIDT);
    if (IsFrame()) {
        // the frame shows the option texts of its two option columns
        const std::pair<const char*, int> options[] = {{"OptZ", 170}, {"OptQ", 169}};
        for (const auto& [name, list] : options)
            if (TField* f = ds.FindField(QLatin1String(name))) {
                // The tag carries the number of the option list, and it is set before the display
                // handler is bound.
                f->SetTag(list);
                fd.BindFieldText(f, FieldText::slLanguage);
            }
    }
    if (TField* f = ds.FindField(QStringLiteral("GebDatum"))) {
        f->SetDisplayFormat(QStringLiteral("dd.mm.yy"));
        fd.BindFieldText(f, FieldText::DatumDisplay);
        f->OnSetText = [this](TField& field, const QString& text) { page_->qGebDatumSetText(field, text); };
    }
    // The grid comes last, once visibility, order and display widths of the fields are settled.
    if (auto* grid = FindAs<TDBGrid>("grdAdrK")) {
        grid->SetDataSource(grid->DataSource());
        grid->ApplyColumnWidths();
    }
}

// Connects the query's events to the methods here, to the general dataset handlers or to the page
// owner's handler. The copied assignments below take the handler as it is at that moment, so they
// must stay behind the line they copy from.
void ContactRules::BindEvents() {
    TZQuery& k = *qAdrK_;
    const QObject* owner = page_->Owner();
    k.BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    k.AfterOpen = [this](TDataSet& ds) {
        // The fields are arranged before the buttons are set; this runs again on each open.
        BindFields(ds);
        AfterOpen();
    };
    k.BeforeClose = [owner](TDataSet& ds) { CallHandler(owner, QStringLiteral("qryBeforeClose"), &ds); };
    k.AfterClose = [this](TDataSet&) { AfterClose(); };
    k.AfterEdit = [this](TDataSet&) { AfterEdit(); };
    k.AfterInsert = k.AfterEdit;
    k.BeforePostAsk = [this](TDataSet&) { BeforePostAsk(); };
    k.BeforePost = [this](TDataSet&) { BeforePost(); };
    k.AfterPost = [this](TDataSet&) { AfterPost(); };
    // A cancel ends an edit just as a post does, so it resets the same buttons and also refreshes
    // the page.
    k.AfterCancel = k.AfterPost;
    k.BeforeCancel = [](TDataSet& ds) { qryBeforeCancel(ds); };
    k.BeforeDeleteAsk = [](TDataSet& ds) { qryBeforeDeleteAsk(ds); };
    k.BeforeDelete = [this](TDataSet&) { BeforeDelete(); };
    k.AfterDelete = [this](TDataSet&) { AfterDelete(); };
    k.OnNewRecord = [this](TDataSet&) { NewRecord(); };
}

void ContactRules::Enable(const char* name, bool on) {
    // A control missing on this form is ignored, which lets frame and page share the same lists of
    // names.
    if (auto* w = FindAs<QWidget>(name)) w->setEnabled(on);
}

void ContactRules::SetButtons(std::initializer_list<const char*> names, bool on) {
    for (const char* n : names) Enable(n, on);
}

// ---- dataset handlers ----------------------------------------------------------------------

void ContactRules::AfterOpen() {
    TZQuery& k = *qAdrK_;
    SetButtons({"spAKAbort", "spAKSave"}, false);
    SetButtons({"spAKNew", "spAKCopy"}, !k.ReadOnly());
    // Deleting needs a record, whereas new and copy depend only on whether the query may be
    // written.
    Enable("spAKDelete", !k.ReadOnly() && !k.IsEmpty());
    SetButtons({"spAKPrint", "spAdrKCpy"}, true);
}

void ContactRules::AfterClose() {
    SetButtons({"spAKAbort", "spAKSave", "spAKNew", "spAKCopy", "spAKDelete", "spAKPrint", "spAdrKCpy", "spGeburtstagK",
                "spTelK1", "spTelK2", "spTelKMob", "spMailK", "spMailK2", "spInternetK", "spHandbuch11"},
               false);
    if (auto* lv = FindAs<QLabel>("lbAdrLvK")) lv->clear();
}

void ContactRules::AfterEdit() { SetButtons({"spAKAbort", "spAKSave"}, true); }

void ContactRules::AfterPost() {
    // Also reached after a cancel and, through AfterDelete, after a deletion. The list may have
    // become empty by then, so the delete button is worked out afresh.
    TZQuery& k = *qAdrK_;
    SetButtons({"spAKAbort", "spAKSave"}, false);
    Enable("spAKDelete", k.Active() && !k.ReadOnly() && !k.IsEmpty());
    if (IsFrame()) {
        // "Kontakte" shows the frame's change: its own pending edit is saved first
        TZQuery& main = page_->qAdrK();
        if (main.Active()) {
            // posted while its controls still hand over what is typed
            if (Editing(main)) main.Post();
            // Lives to the end of this block and so covers the refresh, while the post above still
            // runs with the controls connected.
            const ControlsOff still(main);
            main.Refresh();
        }
    }
    page_->RefreshAdr(true);
}

void ContactRules::BeforePost() {
    TraceScope t(IsFrame() ? QStringLiteral("TfrmAdrInline.qAdrKBeforePost") : QStringLiteral("TfrmMain.qAdrKBeforePost"));
    TZQuery& k = *qAdrK_;
    qryBeforePost(k);
    // Comes after the general preparation and works on the record as it is about to be written.
    ContactSetProjektFromReferences(k, *k.Connection());
}

void ContactRules::BeforePostAsk() {
    TraceScope t(IsFrame() ? QStringLiteral("TfrmAdrInline.qAdrKBeforePost") : QStringLiteral("TfrmMain.qAdrKBeforePost"));
    TZQuery& k = *qAdrK_;
    // Normalising comes first, so that the test for an empty name and the search for duplicates
    // both see the text in its final form.
    qryNormaliseText(k);
    if (k.FieldByName(QStringLiteral("Bezeichnung"))->AsString().isEmpty()) {
        auto* name = FindAs<QWidget>("DBEdit124");
        if (IsFrame()) {
            // The frame sets the focus directly, and only if the field can take it at this moment.
            if (name && name->isVisible() && name->isEnabled()) name->setFocus();
        } else {
            // On the main page the field may lie on a hidden tab, and a hidden control cannot take
            // the focus. Both tab levels are therefore brought to the front before the focus is
            // requested.
            if (auto* pg = page_->FindAs<TPageControl>(QStringLiteral("pgMain"))) pg->setActivePage(page_->Tab());
            if (auto* tab = page_->FindAs<TTabSheet>(QStringLiteral("tabAdrKontakt")); tab && tab->PageControl())
                tab->PageControl()->setActivePage(tab);
            if (name) tmrSetFocus(name);
        }
        Dialogs::instance().message(QStringLiteral("Vorak"), GetLangText(21), DialogKind::Information);
        TraceClear();
        // The exception is what stops the post. It is the silent kind because the user has already
        // seen the message.
        throw SilentAbort();
    }
    // Duplicates matter only for new contacts; an existing record passes even if its name occurs
    // twice.
    if (k.State() != TDataSetState::Insert) return;
    const QVariant address = page_->Value("ID");
    const qint64 found = ContactDuplicateID(*k.Connection(), address.toLongLong(),
                                            k.FieldByName(QStringLiteral("Bezeichnung"))->AsString());
    // Without a match, or when the user answers no, the post goes on and the second contact of
    // that name is stored.
    if (found <= 0 || !Dialogs::instance().yesNo(GetLangText(22), GetLangText(23))) return;
    // On yes the new entry is dropped and the existing contact shown. The post must then be
    // aborted, as the record it was meant to write is gone.
    TPageAdr::CancelAndShow(k, found);
    TraceClear();
    throw SilentAbort();
}

void ContactRules::NewRecord() {
    TZQuery& k = *qAdrK_;
    // Starts these flags at 0 rather than NULL.
    for (const char* n : {"Lieferant", "Hersteller", "Kunde", "Gesperrt"})
        if (TField* f = k.FindField(QLatin1String(n))) f->SetAsInteger(0);
    for (const char* n : {"Projekt", "Privat"})
        if (TField* f = k.FindField(QLatin1String(n))) {
            // Projekt and Privat are taken over from the address: a private address gives a
            // private contact, and a missing value becomes 0.
            const QVariant v = page_->Value(n);
            f->SetAsInteger(v.isValid() && !v.isNull() ? v.toInt() : 0);
        }
    // Ties the contact to the address currently shown on the page. The field is read-only, hence
    // the locked write; the frame also stamps its own contact kind below.
    if (TField* f = k.FindField(QStringLiteral("ID_ID"))) WriteLocked(f, page_->Value("ID"));
    if (IsFrame())
        if (TField* f = k.FindField(QStringLiteral("KontaktArt"))) WriteLocked(f, QVariant(qlonglong(kind_)));
}

void ContactRules::BeforeDelete() {
    ContactBeforeDelete(*qAdrK_, *qAdrK_->Connection());
    // Runs while the contact still exists, after its own preparations for the deletion.
    for (const char* n : {"qHist", "qHist1", "qHist2", "qPKost", "qPGKost"}) page_->RefreshKept(n);
}

void ContactRules::AfterDelete() {
    // Buttons, frame and address page need the same update as after a post. What follows concerns
    // only a qPEinzel record that refers to the address shown on the page.
    AfterPost();
    auto* einzel = dynamic_cast<TDataSet*>(page_->Find(QStringLiteral("qPEinzel")));
    if (!einzel || !einzel->Active() || einzel->IsEmpty()) return;
    TField* adr = einzel->FindField(QStringLiteral("Adr_ID"));
    // Any other address, or none, leaves the selection there untouched.
    if (!adr || adr->IsNull() || adr->AsLargeInt() != page_->Value("ID").toLongLong()) return;
    if (QObject* c = page_->Find(QStringLiteral("cboPEAdrK"))) SetTag(c, 0);
    const QObject* owner = page_->Owner();
    // The handler is called only if the owner has one and it is not marked as still to come; the
    // refresh below happens either way.
    if (HasHandler(owner, QStringLiteral("cboPEinzelAdrSelect")) && !IsRoutineToCome(QStringLiteral("cboPEinzelAdrSelect")))
        CallHandler(owner, QStringLiteral("cboPEinzelAdrSelect"), nullptr);
    RefreshKeepID(*einzel);
}

void ContactRules::DataChange() {
    TZQuery& k = *qAdrK_;
    // A record being inserted into an empty list does not count as empty, so its date and manual
    // pickers are usable at once.
    const bool empty = !k.Active() || (k.IsEmpty() && k.State() != TDataSetState::Insert);
    Enable("spInternetK", !ValueText(&k, "Internet").isEmpty());
    Enable("spTelK1", !ValueText(&k, "Telefon").isEmpty());
    Enable("spTelK2", !ValueText(&k, "Telefon2").isEmpty());
    Enable("spTelKMob", !ValueText(&k, "Mobil").isEmpty());
    // Trimmed, so an e-mail field holding nothing but blanks leaves its button disabled.
    Enable("spMailK", !ValueText(&k, "EMail").trimmed().isEmpty());
    Enable("spMailK2", !ValueText(&k, "EMail2").trimmed().isEmpty());
    const bool ro = MainReadOnly();
    // The two pickers change the record, so they need a writable program and a current record.
    // Opening the manual only reads, so its button depends on the text alone.
    Enable("spGeburtstagK", !ro && !empty);
    Enable("spHandbuch11", !ro && !empty);
    Enable("spHandbuch11Exec", !ValueText(&k, "Handbuch").isEmpty());
    std::optional<QDate> birthday;
    // A NULL or invalid date leaves birthday unset, and both the colours and the life number below
    // are then worked out without a date.
    if (TField* f = empty ? nullptr : k.FindField(QStringLiteral("GebDatum")); f && !f->IsNull() && f->AsDate().isValid())
        birthday = f->AsDate();
    const BirthdayMarkColors mark = BirthdayMark(birthday, Clock::instance().today());
    if (auto* w = FindAs<QWidget>("dbedAdrGebDatK")) {
        QPalette p = w->palette();
        // Default colours come from the application's palette, not from the field's own, because
        // that one may still carry the mark of the previous contact.
        const QPalette d = QApplication::palette(w);
        p.setColor(QPalette::Base, mark.color == BirthdayMarkColors::kDefault ? d.color(QPalette::Base) : ToQColor(mark.color));
        p.setColor(QPalette::Text, mark.font == BirthdayMarkColors::kDefault ? d.color(QPalette::Text) : ToQColor(mark.font));
        w->setPalette(p);
    }
    // the pictures of the contact in the sheet's strip
    if (auto* host = FindAs<QWidget>("panAdrKontaktBild"))
        if (auto* strip = static_cast<TBildStrip*>(host->property("BildList").value<void*>())) {
            // Without a record or a Foto_ID the strip is given 0, so it hears of each change and
            // not just of contacts with a picture. The BildList property must hold a TBildStrip
            // pointer, as the cast is unchecked.
            TField* foto = empty ? nullptr : k.FindField(QStringLiteral("Foto_ID"));
            strip->SetFotoID(false, foto && !foto->IsNull() ? foto->AsLargeInt() : 0, 0, 0, 0, 0, 0);
        }
    if (auto* lv = FindAs<QLabel>("lbAdrLvK")) lv->setText(LifeNumber(birthday));
}

// ---- controls ------------------------------------------------------------------------------

void ContactRules::FlagEdit(const QString& flag, QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.qAdrK") + flag + QStringLiteral("Edit"));
    TZQuery& k = *qAdrK_;
    // Choosing a flag in an empty list starts a new contact. The frame appends it itself, while
    // the page first asks the owner's handler and appends only if that left no edit open.
    if (NoRecords(k)) {
        if (IsFrame()) {
            if (k.Active()) k.Append();
        } else {
            CallHandler(page_->Owner(), QStringLiteral("spNewClick"), Find(QStringLiteral("grdAdrK")));
            if (!Editing(k) && k.Active()) k.Append();
        }
    } else {
        EditIfBrowsing(k);
    }
    auto* c = qobject_cast<QComboBox*>(sender);
    // Only a plain combo box is written by hand, with its index as the value: the second entry
    // stores 1. A TDBComboBox is left out, and without an open edit nothing is written.
    if (c && !dynamic_cast<TDBComboBox*>(c) && Editing(k)) k.FieldByName(flag)->SetAsInteger(c->currentIndex());
}

void ContactRules::spAdrKCpyClick() {
    TraceScope t(QStringLiteral("TfrmMain.spAdrKCpyClick"));
    if (!qAdrK_->Active()) return;
    // The address is passed along with the contact, so the lines can draw on both records.
    const QStringList lines = ContactClipboardLines(RecordText(qAdrK_.get()), RecordText(&page_->qAdr()));
    if (lines.isEmpty()) return;
    QString text;
    // Every line ends with a line feed, including the last one.
    for (const QString& l : lines) text += l + QLatin1Char('\n');
    if (QClipboard* cb = QGuiApplication::clipboard()) cb->setText(text);
}

void ContactRules::spGeburtstagKClick() {
    if (qAdrK_->Active()) CalendarClick(qAdrK_->FindField(QStringLiteral("GebDatum")));
}

bool ContactRules::edAdrKIKeyDown(int key, Qt::KeyboardModifiers shift) {
    // Both the main and the keypad Enter count. Together with Shift, Ctrl or Alt the key is left
    // to the edit field.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) ||
        (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return false;
    auto* b = FindAs<QWidget>("spInternetK");
    if (b && b->isEnabled()) spInternetKClick();
    // The key is used up even when the button is disabled and no browser starts.
    return true;
}

bool ContactRules::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && o == Find(QStringLiteral("edAdrKI"))) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Stays false unless the handler reports the key as used, in which case the event goes no
        // further.
        bool used = false;
        TPageAdr::Guarded([&] { used = edAdrKIKeyDown(k->key(), k->modifiers()); });
        if (used) return true;
    }
    return QObject::eventFilter(o, e);
}

void ContactRules::spInternetKClick() {
    TraceScope t(QStringLiteral("TfrmMain.spInternetClick"));
    const QString url = WebTarget(ValueText(qAdrK_.get(), "Internet"));
    // Nothing starts when the field yields no usable target.
    if (!url.isEmpty()) StartBrowser(url);
}

void ContactRules::spMailKClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spMailClick"));
    // One handler serves both mail buttons. The sender's name selects the field, and without a
    // sender the first address is used.
    const bool second = sender && sender->objectName() == QLatin1String("spMailK2");
    const QUrl url = MailTarget(ValueText(qAdrK_.get(), second ? "EMail2" : "EMail"));
    if (url.isValid() && !url.isEmpty()) StartBrowser(url.toString(QUrl::FullyEncoded));
}

void ContactRules::Reload(qint64 id, qint64 owner) {
    TZQuery& k = *qAdrK_;
    // A pending edit is stored before the list changes. If BeforePostAsk stops that post, its
    // exception leaves this method too, and the old list stays open.
    if (Editing(k)) k.Post();
    k.Close();
    // An id below 1 means there is no address to show, and the query stays closed.
    if (id < 1) return;
    // The statement is replaced while the query is closed; opening it then runs BindFields and
    // AfterOpen again.
    k.SQL().SetText(ContactListSql(owner, kind_));
    k.Open();
}

}  // namespace vorak
