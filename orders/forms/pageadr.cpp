/*
 * Builds the address page and keeps its controls in step with the address dataset.
 * CreateComponents makes datasets and sources first, then the widgets bound to them, and last the
 * events and named handlers that connect both. From then on the dataset drives the page: opening,
 * editing, posting and closing run handlers that switch buttons, hide tabs and refresh the address
 * choices of other pages. Address texts are kept in two shared lists of MainFieldDisplay, which
 * are cleared on a change and filled again when someone asks for them. Other pages' controls are
 * reached by name and may be absent, so lookups are checked before use.
 */
#include "orders/forms/pageadr.h"

#include "orders/forms/contactrules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <optional>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "foundation/uLookup.h"
#include "orders/adr.h"
#include "orders/bestell.h"
#include "orders/forms/fAdrInline.h"
#include "parts/forms/gridcolors.h"
#include "parts/forms/statusbuttons.h"
#include "parts/listfillers.h"
#include "parts/partspage.h"
#include "techdata/tecdataframe.h"
#include "ui/datasetscope.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/comboindex.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/grideditors.h"
#include "ui/forms/layoutsteps.h"
#include "ui/forms/statusbutton.h"
#include "ui/langfiles.h"
#include "ui/mainhost.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// Stops the running operation by an exception and does not return. Callers have told or asked the
// user beforehand, so the trace is cleared and no further message is meant to follow.
void RefuseSilently() {
    TraceClear();
    throw SilentAbort();
}

// One row of settings that ApplyFieldProperties puts on a dataset field. The order of the rows
// becomes the field order. A size of 0 and a null label or format leave the field's own setting
// alone.
struct FieldRule {
    const char* name;
    int size;      // string size, 0 none
    bool grid;     // a column of grdAddr
    bool readOnly;
    const char* label;
    const char* format;
};

// The fields of qAdr in list order.
const FieldRule kFields[] = {
    {"ID", 0, false, true, nullptr, nullptr},
    {"ID_ID", 0, false, true, "Kontakt", nullptr},
    {"Foto_ID", 0, false, true, nullptr, nullptr},
    {"Bezeichnung", 100, true, false, nullptr, nullptr},
    {"Status", 0, false, true, nullptr, nullptr},
    {"Firma", 50, true, false, nullptr, nullptr},
    {"Strasse", 50, true, false, nullptr, nullptr},
    {"PLZ", 15, true, false, nullptr, nullptr},
    {"Ort", 50, true, false, nullptr, nullptr},
    {"Name", 50, true, false, nullptr, nullptr},
    {"Telefon", 50, true, false, nullptr, nullptr},
    {"Telefon2", 50, true, false, nullptr, nullptr},
    {"Mobil", 50, false, false, nullptr, nullptr},
    {"Fax", 50, false, false, nullptr, nullptr},
    {"EMail", 50, false, false, nullptr, nullptr},
    {"EMail2", 50, false, false, nullptr, nullptr},
    {"Skype", 50, false, false, nullptr, nullptr},
    {"Facebook", 50, false, false, nullptr, nullptr},
    {"Internet", 250, true, false, nullptr, nullptr},
    {"UsSTID", 25, false, false, nullptr, nullptr},
    {"KundNr", 30, true, false, nullptr, nullptr},
    {"EPreis", 0, false, false, nullptr, "0.00###"},
    {"VPreis", 0, false, false, nullptr, "0.00###"},
    {"Login", 50, false, false, nullptr, nullptr},
    {"Passwort", 50, false, false, nullptr, nullptr},
    {"WLanSSID", 50, false, false, nullptr, nullptr},
    {"WLanPasswort", 50, false, false, nullptr, nullptr},
    {"Bemerkung", 0, true, false, nullptr, nullptr},
    {"Land", 50, false, false, nullptr, nullptr},
    {"GebDatum", 0, true, false, nullptr, "dd.mm.yy"},
    {"Lieferant", 0, false, false, nullptr, nullptr},
    {"Hersteller", 0, false, false, nullptr, nullptr},
    {"Kunde", 0, false, false, nullptr, nullptr},
    {"Projekt", 0, true, false, nullptr, nullptr},
    {"Privat", 0, false, false, nullptr, nullptr},
    {"Gesperrt", 0, false, false, nullptr, nullptr},
    {"Bank", 40, true, false, nullptr, nullptr},
    {"BLZ", 40, true, false, nullptr, nullptr},
    {"Konto", 40, true, false, nullptr, nullptr},
    {"SWIFT", 40, true, false, nullptr, nullptr},
    {"IBAN", 40, true, false, nullptr, nullptr},
    {"Handbuch", 250, true, false, nullptr, nullptr},
    {"Info", 255, true, false, nullptr, nullptr},
    {"Rabatt", 0, true, false, nullptr, "0.0##"},
    {"OptZ", 0, false, false, nullptr, nullptr},
    {"OptQ", 0, false, false, nullptr, nullptr},
    {"Bewertung", 0, false, false, nullptr, nullptr},
    {"BewDatum", 0, false, false, nullptr, nullptr},
    {"UpdateDatum", 0, false, false, nullptr, nullptr},
    {"ZNummer", 50, false, false, "ZollNummer", nullptr},
    {"ZType", 50, false, false, "ZollType", nullptr},
    {"KontaktArt", 0, false, false, nullptr, nullptr},
    {"TecData", 0, false, true, nullptr, nullptr},
    {"AendDatum", 0, false, true, nullptr, nullptr},
    {"IDGUID", 38, false, true, nullptr, nullptr},
    {"IDGUIDT", 0, false, true, nullptr, nullptr},
};

// These three arrays run in parallel: entry i of each describes the same kind of address, and
// CreateDetails builds check box i from them. Insert or move entries in all three and keep
// kAdrKindCount in step. The field names are also part of handler names such as "qAdrKundeEdit".
const char* const kFlagFields[] = {"Lieferant", "Hersteller", "Kunde", "Projekt", "Privat", "Gesperrt"};
const char* const kKindBoxes[] = {"chkAdrLief", "chkAdrHerst", "chkAdrKunde", "chkAdrProjekt", "chkAdrPrivat", "chkAdrGesperrt"};
const char* const kKindCaptions[] = {"Lieferant", "Hersteller", "Kunde", "Projekt/Historie", "Privat", "Gesperrt"};

// Looks the frame up again at every call. The result is null when the frame does not exist, so
// callers test it.
TTecDataShowFrame* TecFrame(const TMainPage& page) {
    return dynamic_cast<TTecDataShowFrame*>(page.Find(TecDataFrameName(QStringLiteral("tcsiAdr"))));
}

}  // namespace

// Carries both the text and the attached ID of each entry over, so the combo can later be searched
// by address ID. A missing combo is ignored, which lets callers pass a lookup result straight in.
void CopyLookupItems(const TLookupDat& list, QComboBox* combo) {
    if (!combo) return;
    ComboItems items;
    items.reserve(list.List.Count());
    for (int i = 0; i < list.List.Count(); ++i) items.push_back({list.List[i], list.List.Objects(i)});
    SetComboItems(combo, items);
}

TPageAdr::TPageAdr(QWidget* owner, TTabSheet* tab) : TMainPage(owner, tab) {
    ShowPopup = [](QMenu* m, const QPoint& at) { m->popup(at); };
    // A zero timer runs the function after the current event has been handled. It is tied to the
    // page, so a call still waiting is dropped when the page is destroyed.
    Queue = [this](std::function<void()> fn) { QTimer::singleShot(0, this, [fn] { Guarded(fn); }); };
}

// First takes back the hooks that hold a pointer to this page, since their owners can outlive it.
// The contacts go before the address query. The null tests cover a page whose CreateComponents
// never ran.
TPageAdr::~TPageAdr() {
    RegisterLangDumpWindow(QStringLiteral("TfrmAdrInline"), {});
    MainFieldDisplay().cboAdrAllFill = nullptr;
    if (dsAdr_) dsAdr_->OnDataChange = nullptr;
    contacts_.reset();
    if (qAdr_) {
        // The close handlers search for buttons and combos; detaching them keeps the dying query
        // from calling back into a page that is being taken down.
        qAdr_->AfterClose = nullptr;
        qAdr_->BeforeClose = nullptr;
    }
}

// The order of the steps matters. The edits bind to dsAdr_, so the sources come before the
// widgets, and BindDatasetEvents looks up the grids once and keeps the pointers, so the lists have
// to be built before it.
void TPageAdr::CreateComponents() {
    AddLayoutStep(Owner(), this, [this] {
        for (TfrmAdrInline* f : AdrInlineList) f->FormNeuberechnung();
    });
    qAdr_ = std::make_unique<TZQuery>();
    qAdr_->SetName(QStringLiteral("qAdr"));
    qAdr_->SetConnection(&DB());
    // Rows with a value other than 0 in ID_ID belong to another address as its contacts; this list
    // leaves them out.
    qAdr_->SQL().SetText(QStringLiteral("SELECT * FROM adr \nWHERE ID_ID IS NULL OR ID_ID=0\nORDER BY Bezeichnung"));
    qAdrB_ = std::make_unique<TZReadOnlyQuery>();
    qAdrB_->SetName(QStringLiteral("qAdrB"));
    qAdrB_->SetConnection(&DB());
    qAdrB1_ = std::make_unique<TZReadOnlyQuery>();
    qAdrB1_->SetName(QStringLiteral("qAdrB1"));
    qAdrB1_->SetConnection(&DB());
    // a supplier may offer thousands of variants: the grids read the rows they show
    qAdrB_->SetFetchOnDemand(true);
    qAdrB1_->SetFetchOnDemand(true);
    auto source = [](const char* name, TDataSet* ds) {
        auto s = std::make_unique<TDataSource>();
        s->setObjectName(QLatin1String(name));
        s->SetDataSet(ds);
        return s;
    };
    dsAdr_ = source("dsAdr", qAdr_.get());
    // With automatic edit on, typing into a bound control can start editing the row without a
    // separate command.
    dsAdr_->SetAutoEdit(true);
    dsAdrB_ = source("dsAdrB", qAdrB_.get());
    dsAdrB1_ = source("dsAdrB1", qAdrB1_.get());
    // Other pages and shared handlers find these objects through the owner by name, so they have
    // to be registered as well as created.
    for (QObject* o : std::initializer_list<QObject*>{qAdr_.get(), qAdrB_.get(), qAdrB1_.get(), dsAdr_.get(), dsAdrB_.get(),
                                                      dsAdrB1_.get()})
        RegisterComponent(Owner(), o);
    dsAdr_->OnDataChange = [this](TDataSource&, TField*) { Guarded([this] { dsAdrDataChange(dsAdr_.get()); }); };

    QWidget* page = Tab();
    auto* main = Make<TPanel>(QStringLiteral("panAdrMain"), page);
    auto* mainRow = new QHBoxLayout(main);
    mainRow->setContentsMargins(0, 0, 0, 0);
    auto* left = new QWidget(main);
    auto* leftCol = new QVBoxLayout(left);
    leftCol->setContentsMargins(0, 0, 0, 0);
    CreateTopBar(left);
    CreateDetails(left);
    mainRow->addWidget(left, 3);
    auto* bild = Make<TPanel>(QStringLiteral("panAdrBild"), main);
    bild->setMinimumWidth(120);
    mainRow->addWidget(bild, 1);
    auto* tec = Make<TPanel>(QStringLiteral("panATecData"), main);
    tec->setMinimumWidth(160);
    mainRow->addWidget(tec, 1);
    Column(page)->addWidget(main);

    // Creates the tab sheets that the following lines look up. Called later, Sheet() would find
    // nothing, and CreateLists would return without building its grids.
    CreatePageControls();
    if (auto* ueb = Sheet(QStringLiteral("tabAdrUeb"))) ueb->setCaption(QStringLiteral("Übersicht"));
    if (auto* k = Sheet(QStringLiteral("tabAdrKontakt"))) k->setCaption(QStringLiteral("Kontakte"));
    if (auto* pg = FindAs<QWidget>(QStringLiteral("pgAdr"))) Column(page)->setStretchFactor(pg, 1);
    CreateLists(Sheet(QStringLiteral("tabAdrUeb")));
    CreateContacts(Sheet(QStringLiteral("tabAdrKontakt")));

    BindDatasetEvents();
    ConnectControls();
    SetupGridEditors();
    RegisterRoutines();
    // the text dump makes a contact frame of this page, as the contact sheets do
    RegisterLangDumpWindow(QStringLiteral("TfrmAdrInline"), [this](QWidget* o) { return new TfrmAdrInline(this, o); });
    MainFieldDisplay().cboAdrAllFill = [this] { cboAdrAllFill(nullptr); };
    // No dataset is open yet, so the record buttons start disabled. qAdrAfterOpen enables those
    // that fit the opened data.
    const char* const off[] = {"spANew", "spACopy", "spASave", "spAAbort", "spADelete", "spAPrint", "spAdrCpy"};
    SetButtons(off, int(std::size(off)), false);
}

// The parent needs a box layout before this call, because the finished bar is added to it at the
// end. CreateDetails relies on the same condition.
void TPageAdr::CreateTopBar(QWidget* parent) {
    auto* top = Make<TPanel>(QStringLiteral("panTopAddr"), parent);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char* name, const char* text, const char* hint, bool checkable = false) {
        return MakeBarButton(Owner(), name, text, hint, top, bar, checkable);
    };
    button("spANew", "Neu", "Neuer Datensatz");
    button("spACopy", "Kopieren", "Kopiere Datensatz");
    button("spASave", "Speichern", "Speichern");
    button("spAAbort", "Abbrechen", "Abbrechen");
    button("spADelete", "Löschen", "Löschen");
    button("spAPrint", "Drucken", "Drucken");
    button("spFilterAdr", "Filter", "Suche in allen Adressen und Kontakten", true);
    auto* quick = Make<QLineEdit>(QStringLiteral("edSchnellsucheAdr"), top);
    quick->setPlaceholderText(QStringLiteral("Schnellsuche"));
    bar->addWidget(quick, 1);
    qobject_cast<QBoxLayout*>(parent->layout())->addWidget(top);
}

// Drops the row being edited and moves to the address with the given ID. The cancel handler is
// taken out for this one call and put back on both the normal and the failing path; the same holds
// for the disabled controls. If the ID is not in the list, the cursor stays where the cancel left
// it.
void TPageAdr::CancelAndShow(TDataSet& q, qint64 id) {
    q.DisableControls();
    const TDataSet::Handler own = q.BeforeCancel;
    try {
        q.BeforeCancel = nullptr;  // no cancel question for this one cancel
        q.Cancel();
        // The handler is back before Locate moves the cursor, so only the cancel itself runs
        // without it.
        q.BeforeCancel = own;
        if (q.Locate(QStringLiteral("ID"), qlonglong(id))) q.RequestCentreRow();
    } catch (...) {
        q.BeforeCancel = own;
        q.EnableControls();
        throw;
    }
    q.EnableControls();
}

TDBEdit* TPageAdr::FieldEdit(const char* name, const char* field, TDataSource* ds, QWidget* on) {
    auto* e = Make<TDBEdit>(QLatin1String(name), on);
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(field));
    return e;
}

TSpeedButton* TPageAdr::SmallButton(const char* name, const char* text, const char* hint, QWidget* on) {
    auto* b = Make<TSpeedButton>(QLatin1String(name), on);
    b->setText(QString::fromUtf8(text));
    b->setToolTip(QString::fromUtf8(hint));
    return b;
}

// Puts widgets side by side in a holder that becomes their parent. Line edits take the spare
// width, while buttons and labels keep their own size. The widgets may have been created on
// another parent.
QWidget* TPageAdr::EditRow(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    for (QWidget* x : widgets) {
        x->setParent(w);
        h->addWidget(x, qobject_cast<QLineEdit*>(x) ? 1 : 0);
    }
    return w;
}

// The form is one grid of four columns, with a label and a control for each of two halves. Both
// halves are filled from row 0 on their own, and the wide rows below them start after the longer
// one.
void TPageAdr::CreateDetails(QWidget* parent) {
    auto* det = Make<TPanel>(QStringLiteral("panAdrDet"), parent);
    auto* grid = new QGridLayout(det);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    TDataSource* ds = dsAdr_.get();
    auto edit = [&](const char* name, const char* field, QWidget* on = nullptr) { return FieldEdit(name, field, ds, on ? on : det); };
    auto label = [&](const char* name, const char* text, QWidget* buddy, QWidget* on = nullptr) {
        auto* l = Make<QLabel>(QLatin1String(name), on ? on : det);
        l->setText(QString::fromUtf8(text));
        l->setBuddy(buddy);
        return l;
    };
    auto small = [&](const char* name, const char* text, const char* hint, QWidget* on = nullptr) {
        return SmallButton(name, text, hint, on ? on : det);
    };
    auto row = [&](std::initializer_list<QWidget*> widgets) { return EditRow(det, widgets); };
    int r = 0;
    // r is captured by reference, so raising it moves the next call one row down. Half 0 uses grid
    // columns 0 and 1, half 1 uses columns 2 and 3.
    auto line = [&](QWidget* l, QWidget* w, int col = 0) {
        grid->addWidget(l, r, col * 2);
        grid->addWidget(w, r, col * 2 + 1);
    };
    // column one: name and postal address
    auto* name = edit("DBEdit1", "Bezeichnung");
    line(label("lbAdrBez", "&Bezeichnung", name), name);
    ++r;
    auto* firma = edit("dbedAdrFirma", "Firma");
    auto* kunde = edit("dbedAdrKundNr", "KundNr");
    line(label("lbAdrFirma", "Firma", firma), row({firma, label("lbAdrKundNr", "KundNr", kunde), kunde}), 0);
    ++r;
    auto* strasse = edit("dbedAdrStrasse", "Strasse");
    line(label("lbAdrStr", "Straße", strasse), strasse);
    ++r;
    auto* plz = edit("dbedAdrPLZ", "PLZ");
    plz->setMaximumWidth(70);
    auto* ort = edit("dbedAdrOrt", "Ort");
    line(label("lbAdrPlz", "PLZ/Ort", plz), row({plz, ort}));
    ++r;
    auto* land = edit("dbedAdrLand", "Land");
    line(label("lbAdrLand", "Land", land), land);
    ++r;
    auto* person = edit("DBEdit6", "Name");
    line(label("lbAdrName", "Name", person), person);
    ++r;
    auto* web = edit("edAdrI", "Internet");
    line(label("lbAdrINet", "Internet", web), row({web, small("spInternet", "www", "Internetseite öffnen")}));
    ++r;
    auto* info = edit("dbedAdrInfo", "Info");
    line(label("lbAdrInfo", "Info", info), row({info, small("spAInfoEtikett", "Etikett", "Info-Etikett drucken")}));
    ++r;
    auto* handbuch = edit("dbedHandbuch10", "Handbuch");
    line(label("lbAdrHandbuch", "Handbuch", handbuch),
         row({handbuch, small("spHandbuch10", "...", "Datei wählen"), small("spHandbuch10Exec", ">", "Datei öffnen")}));
    // The first half fills rows 0 to 8, so rows1 is 9. The second half ends in row 7, which would
    // give 8; the larger number wins, and the row of kinds starts at 9, below both.
    const int rows1 = ++r;

    // column two: phone, mail, birthday
    r = 0;
    auto* tel = edit("dbedAdrTel", "Telefon");
    line(label("lbAdrTel", "&Telefon", tel), row({tel, small("spTel1", "☎", "Wählen")}), 1);
    ++r;
    auto* tel2 = edit("dbedAdrTel2", "Telefon2");
    line(label("lbAdrTel2", "Telefon 2", tel2), row({tel2, small("spTel2", "☎", "Wählen")}), 1);
    ++r;
    auto* mobil = edit("dbedAdrMobil", "Mobil");
    line(label("lbAdrMobil", "Mobil", mobil), row({mobil, small("spTelMob", "☎", "Wählen")}), 1);
    ++r;
    auto* fax = edit("dbedAdrFax", "Fax");
    line(label("lbAdrFax", "Fax", fax), fax, 1);
    ++r;
    auto* mail = edit("dbedAdrEMail", "EMail");
    line(label("lbAdrMail", "E-Mail", mail), row({mail, small("spMail", "@", "E-Mail schreiben")}), 1);
    ++r;
    auto* mail2 = edit("dbedAdrEMail2", "EMail2");
    line(label("lbAdrMail2", "E-Mail 2", mail2), row({mail2, small("spMail2", "@", "E-Mail schreiben")}), 1);
    ++r;
    auto* geb = edit("dbedAdrGebDat", "GebDatum");
    geb->setMaximumWidth(90);
    auto* lv = Make<QLabel>(QStringLiteral("lbAdrLv"), det);
    auto* gebLabel = Make<QLabel>(QStringLiteral("lbAdrGebDatum"), det);
    gebLabel->setText(QStringLiteral("Geburtstag"));
    gebLabel->setBuddy(geb);
    line(gebLabel, row({geb, small("spGeburtstag", "...", "Kalender"), lv}), 1);
    ++r;
    auto* skype = edit("dbedAdrSkype", "Skype");
    line(label("lbAdrSkype", "Skype", skype), skype, 1);

    // the kinds, the status, the copy and bank buttons
    r = std::max(rows1, r + 1);
    auto* kinds = new QWidget(det);
    auto* kr = new QHBoxLayout(kinds);
    kr->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kAdrKindCount; ++i) {
        auto* c = Make<TDBCheckBox>(QLatin1String(kKindBoxes[i]), kinds);
        c->setText(QString::fromUtf8(kKindCaptions[i]));
        c->SetDataSource(ds);
        c->SetDataField(QLatin1String(kFlagFields[i]));
        // The tag keeps the index in the kind arrays, so code that gets the box can tell which
        // kind it stands for.
        SetTag(c, i);
        kr->addWidget(c);
    }
    auto* kindFilter = Make<TSpeedButton>(QStringLiteral("spFilterAdrChk"), kinds);
    kindFilter->setText(QStringLiteral("▼"));
    kindFilter->setToolTip(QStringLiteral("Filter auf Adressart"));
    kindFilter->setCheckable(true);
    kr->addWidget(kindFilter);
    kr->addSpacing(8);
    AddStatusButtons(Owner(), kinds, kr, AddressStatusButtons());
    for (const PartsStatusButton& s : AddressStatusButtons())
        if (auto* b = FindAs<QWidget>(QLatin1String(s.name))) b->setProperty("GroupIndex", 4);
    kr->addStretch(1);
    auto* cpy = Make<TSpeedButton>(QStringLiteral("spAdrCpy"), kinds);
    cpy->setText(QStringLiteral("Kopie"));
    cpy->setToolTip(QStringLiteral("Adresse in die Zwischenablage kopieren"));
    kr->addWidget(cpy);
    auto* bankToggle = Make<TSpeedButton>(QStringLiteral("spAdrBankDet"), kinds);
    bankToggle->setCheckable(true);
    bankToggle->setFont(QFont(QStringLiteral("Arial"), bankToggle->font().pointSize()));
    bankToggle->setText(QStringLiteral("▼"));
    bankToggle->setToolTip(QStringLiteral("Bankdaten und Zugangsdaten"));
    kr->addWidget(bankToggle);
    // Spans all four columns. The memo further down spans three, as its label takes the first.
    grid->addWidget(kinds, r++, 0, 1, 4);
    auto* memo = Make<TDBMemo>(QStringLiteral("DBMemoAdr"), det);
    memo->SetDataSource(ds);
    memo->SetDataField(QStringLiteral("Bemerkung"));
    memo->setMaximumHeight(60);
    grid->addWidget(label("lbAdrBemerkung", "Bemerkung", memo), r, 0);
    grid->addWidget(memo, r++, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    qobject_cast<QBoxLayout*>(parent->layout())->addWidget(det);

    // bank and access data
    auto* bank = Make<TPanel>(QStringLiteral("panAdrBank"), parent);
    auto* bg = new QGridLayout(bank);
    bg->setContentsMargins(2, 2, 2, 2);
    bg->setVerticalSpacing(2);
    struct BankField {
        const char* edit;
        const char* field;
        const char* label;  // the label's name; none: a label without one
        const char* caption;
    };
    // the bank edit starts the column of the name edit DBEdit1
    const BankField bankFields[] = {
        {"DBEdit113", "Bank", "lbAdrBank", "Bank"},
        {"dbedAdrBLZ", "BLZ", "lbAdrBLZ", "BLZ"},
        {"dbedAdrKonto", "Konto", "lbAdrKonto", "Konto"},
        {"dbedAdrSWIFT", "SWIFT", "lbAdrSWIFT", "SWIFT"},
        {"dbedAdrIBAN", "IBAN", "lbAdrIBAN", "IBAN"},
        {"dbedAdrUsSTID", "UsSTID", "lbAdrUsId", "USt-IdNr."},
        {"dbedAdrRabatt", "Rabatt", nullptr, "Rabatt"},
        {"dbedAdrZNummer", "ZNummer", nullptr, "ZollNummer"},
        {"dbedAdrZType", "ZType", nullptr, "ZollType"},
        {"dbedAdrLogin", "Login", "lbAdrKundNr1", "Login"},
        {"dbedAdrPasswort", "Passwort", "lbAdrPwd", "Passwort"},
        {"dbedAdrWLanSSID", "WLanSSID", nullptr, "WLAN SSID"},
        {"dbedAdrWLanPasswort", "WLanPasswort", nullptr, "WLAN Passwort"},
    };
    // Counts through the table and gives the place: three pairs to a row. IBAN is number 4, so it
    // goes to row 1 with its label in column 2 and its edit in column 3. The thirteen fields fill
    // rows 0 to 4.
    int i = 0;
    for (const BankField& f : bankFields) {
        auto* e = edit(f.edit, f.field, bank);
        QWidget* w = e;
        // Goes by the ending of the field name, so it catches both Passwort and WLanPasswort. A
        // new field with this ending is masked too and gets its own show button, named after the
        // field, for example "spWLanPasswortShow".
        if (QLatin1String(f.field).endsWith(QLatin1String("Passwort"))) {
            // secrets are hidden until the user asks to see them
            e->setEchoMode(QLineEdit::Password);
            auto* show = Make<TSpeedButton>(QStringLiteral("sp") + QLatin1String(f.field) + QStringLiteral("Show"), bank);
            show->setText(QStringLiteral("👁"));
            show->setToolTip(QStringLiteral("Anzeigen"));
            show->setCheckable(true);
            QObject::connect(show, &QAbstractButton::toggled, e,
                             [e](bool on) { e->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
            auto* holder = new QWidget(bank);
            auto* h = new QHBoxLayout(holder);
            h->setContentsMargins(0, 0, 0, 0);
            // Edit and button move into the holder, and the holder takes the edit's place in the
            // grid.
            e->setParent(holder);
            show->setParent(holder);
            h->addWidget(e, 1);
            h->addWidget(show);
            w = holder;
        }
        // A label without a name in the table is a plain QLabel that is not created through Make.
        auto* l = f.label ? label(f.label, f.caption, e, bank) : new QLabel(QString::fromUtf8(f.caption), bank);
        l->setBuddy(e);
        bg->addWidget(l, i / 3, (i % 3) * 2);
        bg->addWidget(w, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    qobject_cast<QBoxLayout*>(parent->layout())->addWidget(bank);
    // The panel starts hidden; the button spAdrBankDet, which starts unpressed, belongs to it.
    bank->setVisible(false);
}

// Without a sheet no list is built. The later lookups of these grids then give null, which the
// open handlers and SetupGridEditors allow for.
void TPageAdr::CreateLists(QWidget* sheet) {
    if (!sheet) return;
    auto* split = new QSplitter(Qt::Vertical, sheet);
    auto* grid = Make<TDBGrid>(QStringLiteral("grdAddr"), split);
    grid->SetDataSource(dsAdr_.get());
    grid->SetDrawMode(TGridDrawMode::Generic);
    auto* lower = new QWidget(split);
    auto* lowerCol = new QVBoxLayout(lower);
    lowerCol->setContentsMargins(0, 0, 0, 0);
    // Makes one titled list below the address grid and returns the grid, so the caller can add its
    // own cell drawing.
    auto panel = [&](const char* name, const char* caption, const char* gridName, TDataSource* ds) {
        auto* p = Make<TPanel>(QLatin1String(name), lower);
        p->setCaption(QString::fromUtf8(caption));
        auto* col = new QVBoxLayout(p);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(new QLabel(QString::fromUtf8(caption), p));
        auto* g = Make<TDBGrid>(QLatin1String(gridName), p);
        g->SetDataSource(ds);
        // These lists are for looking and jumping, so no click or key opens a cell editor in them.
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        col->addWidget(g, 1);
        lowerCol->addWidget(p, 1);
        return g;
    };
    auto* baut = panel("panAdrBBauteil", "Bauteile des Lieferanten und Herstellers", "grdAdrBaut", dsAdrB_.get());
    SetVariantCellDrawing(*baut);
    panel("panAdrBBestellung", "Bestellungen", "grdAdrBest", dsAdrB1_.get());
    // Both lists share the lower half; the parts are shown first and the orders stay hidden until
    // asked for.
    FindAs<QWidget>(QStringLiteral("panAdrBBestellung"))->setVisible(false);
    split->addWidget(grid);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    Column(sheet)->addWidget(split, 1);
}

// ---- dataset events ------------------------------------------------------------------------

void TPageAdr::BindDatasetEvents() {
    // An address passes through these events in a fixed order. BeforePostAsk comes first and may
    // refuse or ask; BeforePost then completes the row. Posting, cancelling and deleting all end
    // in the same handler, since the buttons look alike after each of them.
    TZQuery& q = *qAdr_;
    auto* grid = FindAs<TDBGrid>(QStringLiteral("grdAddr"));
    q.BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    // The fields get their order, visibility and widths first. Setting the grid's own source again
    // afterwards lets it take up those settings, and the stored column widths come after that, so
    // they are not overwritten. The page's own reaction runs last.
    q.AfterOpen = [this, grid](TDataSet&) {
        ApplyFieldProperties();
        if (grid) {
            grid->SetDataSource(grid->DataSource());
            grid->ApplyColumnWidths();
        }
        qAdrAfterOpen();
    };
    q.AfterClose = [this](TDataSet&) { qAdrAfterClose(); };
    q.AfterEdit = [this](TDataSet&) { qAdrAfterEdit(); };
    // Copies the handler as it is now. A later change to AfterEdit would not reach AfterInsert;
    // the same goes for the copies of AfterPost below.
    q.AfterInsert = q.AfterEdit;
    q.BeforePostAsk = [this](TDataSet&) { qAdrBeforePostAsk(); };
    q.BeforePost = [this](TDataSet&) { qAdrBeforePost(); };
    q.AfterPost = [this](TDataSet&) { qAdrAfterPost(); };
    q.AfterCancel = q.AfterPost;
    q.AfterDelete = q.AfterPost;
    q.BeforeCancel = [this](TDataSet&) { qAdrBeforeCancel(); };
    q.BeforeDeleteAsk = [](TDataSet& ds) { qryBeforeDeleteAsk(ds); };
    q.BeforeDelete = [this](TDataSet&) { qAdrBeforeDelete(); };
    q.OnNewRecord = [this](TDataSet&) { qAdrNewRecord(); };
    // Returns a handler with the grid's pointer stored in it, so both lower lists can share the
    // refresh. A null grid makes the handler do nothing.
    auto listOpened = [](TDBGrid* g) {
        return [g](TDataSet&) {
            if (!g) return;
            g->SetDataSource(g->DataSource());
            g->ApplyColumnWidths();
        };
    };
    auto* baut = FindAs<TDBGrid>(QStringLiteral("grdAdrBaut"));
    qAdrB_->AfterOpen = [open = listOpened(baut)](TDataSet& ds) {
        struct Rule {
            const char* name;
            const char* label;
            int size;
            bool visible;
            bool readOnly;
        };
        // part, variant and package by name under titles a user reads; the keys stay for the jumps
        static const Rule rules[] = {{"Bauteil_ID", "ID", 0, false, false},        {"BauteilVariante_ID", "VID", 0, false, false},
                                     {"Bezeichnung", "Bauteil", 100, true, false}, {"Beschreibung", nullptr, 250, true, true},
                                     {"LBez", "Variante", 100, true, false},       {"EPreis", "Preis", 0, true, false},
                                     {"CBez", "Gehäuse", 100, true, false},        {"Bemerkung", nullptr, 1020, true, true},
                                     {"Status", nullptr, 0, true, false}};
        // Fields missing from the result are skipped. The shown width is capped at 30, so
        // Bemerkung with size 1020 still gets a column of 30.
        for (const Rule& r : rules)
            if (TField* f = ds.FindField(QLatin1String(r.name))) {
                if (r.label) f->SetDisplayLabel(QString::fromUtf8(r.label));
                if (r.size) {
                    f->SetSize(r.size);
                    f->SetDisplayWidth(std::min(r.size, 30));
                }
                f->SetVisible(r.visible);
                f->SetReadOnly(r.readOnly);
            }
        if (TField* f = ds.FindField(QStringLiteral("EPreis"))) f->SetDisplayFormat(QStringLiteral("0.00###"));
        BindVariantStatusText(ds);
        open(ds);
    };
    auto* best = FindAs<TDBGrid>(QStringLiteral("grdAdrBest"));
    qAdrB1_->AfterOpen = [this, open = listOpened(best)](TDataSet& ds) {
        // Hides every field of the result first, so that only the names listed below can bring one
        // back.
        for (TField* f : [&ds] {
                 std::vector<TField*> v;
                 for (int i = 0; i < ds.FieldCount(); ++i) v.push_back(ds.Fields(i));
                 return v;
             }())
            f->SetVisible(false);
        // Counts the fields found and not the names in the list, so the columns have no gaps. If
        // Auftrag were missing, Status would move up to index 2.
        int index = 0;
        for (const char* n : {"Bezeichnung", "Menge", "Auftrag", "Status", "Bemerkung", "Handbuch", "Info", "UseLief12"})
            if (TField* f = ds.FindField(QLatin1String(n))) {
                f->SetVisible(true);
                f->SetIndex(index++);
            }
        // Termin1, Termin2 and Prio get their titles even though they are hidden here; a column
        // switched on later then has a readable heading.
        const std::pair<const char*, const char*> labels[] = {
            {"UseLief12", "Lieferant"}, {"Termin1", "Termin"}, {"Termin2", "Termin Best."}, {"Prio", "Priorität"}};
        for (const auto& [n, l] : labels)
            if (TField* f = ds.FindField(QLatin1String(n))) f->SetDisplayLabel(QString::fromUtf8(l));
        if (TField* f = ds.FindField(QStringLiteral("Menge"))) f->SetDisplayFormat(QStringLiteral("0.####"));
        if (TField* f = ds.FindField(QStringLiteral("Status")))
            f->OnGetText = [](TField& fld, QString& text, bool) { text = BestellStatusText(fld.AsVariant()); };
        if (TField* f = ds.FindField(QStringLiteral("UseLief12")))
            f->OnGetText = [this](TField& fld, QString& text, bool) {
                // The supplier names are taken from the captions of the two boxes whenever a cell
                // asks for its text, so a changed caption shows up without reopening the list. A
                // missing box gives an empty name.
                auto* c1 = FindAs<QAbstractButton>(QStringLiteral("chkBestellLief1"));
                auto* c2 = FindAs<QAbstractButton>(QStringLiteral("chkBestellLief2"));
                text = BestellUseLief12Text(fld.AsVariant(), c1 ? c1->text() : QString(), c2 ? c2->text() : QString());
            };
        open(ds);
    };
}

// Puts the table's settings, display texts and input rules on the fields of the address query.
// BindDatasetEvents calls it on opening, before the grid is refreshed. Columns that the database
// lacks are passed over.
void TPageAdr::ApplyFieldProperties() {
    TZQuery& q = *qAdr_;
    // columns the list does not name (the deletion mark, columns of a newer schema) are not shown
    for (int i = 0; i < q.FieldCount(); ++i) q.Fields(i)->SetVisible(false);
    // Grows only for fields that exist, so a missing column leaves no hole in the order.
    int index = 0;
    for (const FieldRule& r : kFields) {
        TField* f = q.FindField(QLatin1String(r.name));
        if (!f) continue;
        f->SetIndex(index++);
        if (r.size) f->SetSize(r.size);
        // PLZ with size 15 keeps 15, Internet with 250 is cut to 20, and Bezeichnung may use 30.
        // Fields outside the grid or without a size keep their own width.
        if (r.grid && r.size) f->SetDisplayWidth(std::min(r.size, QLatin1String(r.name) == QLatin1String("Bezeichnung") ? 30 : 20));
        f->SetVisible(r.grid);
        f->SetReadOnly(r.readOnly);
        if (r.label) f->SetDisplayLabel(QLatin1String(r.label));
        if (r.format) f->SetDisplayFormat(QLatin1String(r.format));
    }
    if (TField* f = q.FindField(QStringLiteral("Status"))) {
        f->SetRequired(true);
        f->OnGetText = [](TField& field, QString& text, bool) {
            // This runs for each status text that is requested, so the trace is made at log level
            // 1 alone. The optional is declared outside the test to keep the scope open until the
            // text is ready.
            std::optional<TraceScope> t;
            if (LogLevel == 1) t.emplace(QStringLiteral("TfrmMain.qAdrStatusGetText"));
            text = AdrStatusText(field.AsVariant());
        };
    }
    if (TField* f = q.FindField(QStringLiteral("ID_ID")))
        f->OnGetText = [this](TField& field, QString& text, bool) { qAdrID_IDGetText(field, text); };
    FieldDisplay& fd = MainFieldDisplay();
    for (const char* n : kFlagFields) fd.BindFieldText(q, QLatin1String(n), FieldText::JaNein);
    fd.BindFieldText(q, QStringLiteral("Bemerkung"), FieldText::Beschreibung);
    fd.BindFieldText(q, QStringLiteral("Handbuch"), FieldText::Handbuch);
    fd.BindFieldText(q, QStringLiteral("GebDatum"), FieldText::DatumDisplay);
    for (const char* n : {"BewDatum", "UpdateDatum", "AendDatum"}) fd.BindFieldText(q, QLatin1String(n), FieldText::AendDatum);
    fd.BindFieldText(q, QStringLiteral("IDGUIDT"), FieldText::IDGUIDT);
    for (const std::pair<const char*, int>& opt : {std::pair<const char*, int>{"OptZ", 170}, {"OptQ", 169}})
        if (TField* f = q.FindField(QLatin1String(opt.first))) {
            f->SetTag(opt.second);
            fd.BindFieldText(f, FieldText::slLanguage);
        }
    if (TField* f = q.FindField(QStringLiteral("GebDatum")))
        f->OnSetText = [this](TField& field, const QString& text) { qGebDatumSetText(field, text); };
}

void TPageAdr::SetButtons(const char* const* names, int n, bool on) {
    for (int i = 0; i < n; ++i)
        if (auto* w = FindAs<QWidget>(QLatin1String(names[i]))) w->setEnabled(on);
}

// Further tabs need a saved address, because a row without an ID has nothing that contacts could
// refer to. They are shown for an ID of 1 or more. The loop begins at 1, so the overview tab is
// never touched.
void TPageAdr::ApplyTabRule() {
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgAdr"));
    if (!pg) return;
    const QVariant id = Value("ID");
    const bool show = id.isValid() && !id.isNull() && id.toLongLong() >= 1;
    for (int i = 1; i < pg->count(); ++i)
        if (auto* sheet = qobject_cast<TTabSheet*>(pg->widget(i))) sheet->setTabVisible(show);
}

// Sets the page for freshly opened data. New and copy depend on write access, delete also needs a
// row, and print and address copy work on read-only data too.
void TPageAdr::qAdrAfterOpen() {
    TraceScope t(QStringLiteral("TfrmMain.qAdrAfterOpen"));
    TZQuery& q = *qAdr_;
    const bool rw = !q.ReadOnly();
    const char* const off[] = {"spAAbort", "spASave"};
    SetButtons(off, 2, false);
    const char* const rwButtons[] = {"spANew", "spACopy"};
    SetButtons(rwButtons, 2, rw);
    if (auto* w = FindAs<QWidget>(QStringLiteral("spADelete"))) w->setEnabled(rw && !q.IsEmpty());
    const char* const on[] = {"spAPrint", "spAdrCpy"};
    SetButtons(on, 2, true);
    ApplyTabRule();
    // False asks for the full refresh, so the address choices of the other pages match the data
    // just opened.
    RefreshAdr(false);
    if (!Down("spFilterAdr"))
        if (TField* f = q.FindField(QStringLiteral("ID_ID"))) f->SetVisible(false);
}

// Disables everything that acts on an address and empties what was derived from the list,
// including the shared text lists, which would otherwise go on offering old names.
void TPageAdr::qAdrAfterClose() {
    TraceScope t(QStringLiteral("TfrmMain.qAdrAfterClose"));
    const char* const off[] = {"spANew",  "spACopy", "spASave",    "spAAbort", "spADelete", "spAPrint",
                               "spGeburtstag", "spTel1", "spTel2", "spTelMob", "spMail",    "spMail2",
                               "spInternet",   "spHandbuch10", "spHandbuch10Exec", "spAdrCpy"};
    SetButtons(off, int(std::size(off)), false);
    for (const char* n : {"cboAdr", "cboAdrLG", "cboPKAdr", "cboHAdr", "cboH1Adr"})
        if (auto* c = FindAs<QComboBox>(QLatin1String(n))) {
            // With signals blocked, emptying the combo does not look like a choice by the user and
            // cannot write an empty address into the row behind it.
            const QSignalBlocker block(c);
            c->clear();
        }
    MainFieldDisplay().AdrMainList.clear();
    MainFieldDisplay().AdrContactList.clear();
    if (auto* lv = FindAs<QLabel>(QStringLiteral("lbAdrLv"))) lv->clear();
    if (TTecDataShowFrame* frame = TecFrame(*this)) frame->UpdateTecData(true);
}

// Also runs for a new row. That row has no ID yet, so ApplyTabRule hides the further tabs until it
// has been saved.
void TPageAdr::qAdrAfterEdit() {
    const char* const on[] = {"spAAbort", "spASave"};
    SetButtons(on, 2, true);
    ApplyTabRule();
}

// Runs after a post, a cancel and a delete. The delete button is worked out again because the last
// row may just have gone, or the first one have come.
void TPageAdr::qAdrAfterPost() {
    TZQuery& q = *qAdr_;
    const char* const off[] = {"spAAbort", "spASave"};
    SetButtons(off, 2, false);
    if (auto* w = FindAs<QWidget>(QStringLiteral("spADelete"))) w->setEnabled(q.Active() && !q.ReadOnly() && !q.IsEmpty());
    ApplyTabRule();
    RefreshAdr(false);
}

// The technical data frame lets go of its selection before the shared cancel handling runs.
// CancelAndShow takes this whole handler out, so neither step happens there.
void TPageAdr::qAdrBeforeCancel() {
    if (TTecDataShowFrame* frame = TecFrame(*this)) frame->ClearSelection();
    qryBeforeCancel(*qAdr_);
}

// Prepares a new row. If the user was typing in the quick search, the focus moves to the name, so
// further typing goes into the new address.
void TPageAdr::qAdrNewRecord() {
    auto* quick = FindAs<QWidget>(QStringLiteral("edSchnellsucheAdr"));
    if (quick && quick->hasFocus())
        if (auto* name = FindAs<QWidget>(QStringLiteral("DBEdit1"))) tmrSetFocus(name);
    // The kinds start as 0 and not as null, which gives a definite No for each of them.
    for (const char* n : {"Lieferant", "Hersteller", "Projekt", "Privat", "Gesperrt", "Kunde"})
        if (TField* f = qAdr_->FindField(QLatin1String(n))) f->SetAsInteger(0);
    // the status is required: a new address starts undefined
    if (TField* f = qAdr_->FindField(QStringLiteral("Status"))) {
        // The field table makes Status read-only, so the lock is lifted for this one write and set
        // again at once.
        f->SetReadOnly(false);
        f->SetAsInteger(0);
        f->SetReadOnly(true);
    }
}

// Holds the checks that may refuse the post or ask the user; the numbers continue in
// qAdrBeforePost. The text is normalised before the name checks, so both judge the name that would
// be stored. Leaving by an exception stops the post.
void TPageAdr::qAdrBeforePostAsk() {
    TraceScope t(QStringLiteral("TfrmMain.qAdrBeforePost"));
    TZQuery& q = *qAdr_;
    // 1. the order list's offer texts hold address names
    if (auto& clear = ClearListeOfferTexts()) clear();
    // the name as it will be stored
    qryNormaliseText(q);
    // 3. a name is required
    if (q.FieldByName(QStringLiteral("Bezeichnung"))->AsString().isEmpty()) {
        // The post can be started while another page is in front, so the address page is brought
        // forward before its name edit gets the focus.
        if (auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain"))) pg->setActivePage(Tab());
        if (auto* name = FindAs<QWidget>(QStringLiteral("DBEdit1"))) tmrSetFocus(name);
        Dialogs::instance().message(QStringLiteral("Vorak"), QStringLiteral("Bitte Adress-Bezeichnung eingeben!"), DialogKind::Warning);
        RefuseSilently();
    }
    // 4. a new address named like an existing one
    if (q.State() == TDataSetState::Insert) {
        // Looks for the same name on new rows alone; renaming an existing address is not compared.
        // If the user declines the jump, the address is saved with the duplicate name.
        const qint64 existing = AdrDuplicateID(*q.Connection(), q.FieldByName(QStringLiteral("Bezeichnung"))->AsString());
        if (existing > 0 && Dialogs::instance().yesNo(QStringLiteral("Adresse existiert"),
                                                      QStringLiteral("Adresse existiert bereits. Wollen Sie zu dem Datensatz springen?"))) {
            CancelAndShow(q, existing);
            // The new row has been cancelled by now, so the post has to end here; there is nothing
            // left to save.
            RefuseSilently();
        }
    }
}

// Completes a row that has passed the questions. The kinds are set from the references after the
// shared checks, and the technical data frame saves its pending values last.
void TPageAdr::qAdrBeforePost() {
    TraceScope t(QStringLiteral("TfrmMain.qAdrBeforePost"));
    TZQuery& q = *qAdr_;
    // 2. the generic checks and stamps
    qryBeforePost(q);
    // 5. kinds that references call for
    AdrSetFlagsFromReferences(q, *q.Connection());
    // 6. the technical data frame's pending values
    if (TTecDataShowFrame* frame = TecFrame(*this)) frame->TecDataSaveParam();
}

// The address-specific work is done first and may still stop the delete by an exception. After
// that, the lists on other pages that can hold addresses are read again. This happens before the
// address row itself is gone.
void TPageAdr::qAdrBeforeDelete() {
    AdrBeforeDelete(*qAdr_, *qAdr_->Connection());
    for (const char* n : {"qBestell", "qBAdr", "qHist", "qHist1", "qHist2", "qPKost", "qPGKost", "qPEinzel"}) RefreshKept(n);
}

// The dataset belongs to another page and is found by name. A missing or closed one is left alone,
// and an open one keeps its current row by ID.
void TPageAdr::RefreshKept(const char* name) {
    auto* ds = dynamic_cast<TDataSet*>(Find(QLatin1String(name)));
    if (ds && ds->Active()) RefreshKeepID(*ds);
}

// ---- field handlers ------------------------------------------------------------------------

void TPageAdr::qAdrID_IDGetText(TField& field, QString& text) {
    // A null reference counts as 0. The callback allows the name list to be loaded if it is
    // needed; passing null to cboAdrAllFill fills the lists without touching a combo.
    text = AdrContactOfText(field.IsNull() ? 0 : field.AsLargeInt(), MainFieldDisplay().AdrMainList,
                            [this] { cboAdrAllFill(nullptr); });
}

// Turns typed text into a birthday, with today's date as the reference for the parser. There are
// three outcomes: null clears the field, a date is stored with time 00:00, and anything else
// leaves the field as it was.
void TPageAdr::qGebDatumSetText(TField& field, const QString& text) {
    TDataSet* ds = field.DataSet();
    if (!ds) return;
    // In a list without rows the input starts a new address, so there is a row to write to.
    if (NoRecords(*ds) && !Editing(*ds)) ds->Append();
    const BirthdayInput in = ParseBirthday(text, Clock::instance().today());
    if (in.kind == BirthdayInput::Null) {
        // Clearing an empty field would change nothing, so the row is not put into edit for it.
        if (field.IsNull()) return;
        EditIfBrowsing(*ds);
        field.Clear();
    } else if (in.kind == BirthdayInput::Date) {
        EditIfBrowsing(*ds);
        field.SetAsDateTime(QDateTime(in.date, QTime(0, 0)));
    }
}

// Serves as the edit handler for all kinds; the flag is both the field name and part of the trace
// name. It makes sure a row is open for editing before the sender's choice is stored.
void TPageAdr::qAdrFlagEdit(const QString& flag, QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.qAdr") + flag + QStringLiteral("Edit"));
    TZQuery& q = *qAdr_;
    if (NoRecords(q)) {
        // A new row goes through the same routine as the New button, so the same steps apply.
        // Append is the fallback if that routine has not started one.
        CallHandler(Owner(), QStringLiteral("spNewClick"), FindAs<QObject>(QStringLiteral("spANew")));
        if (!Editing(q)) q.Append();
    } else {
        EditIfBrowsing(q);
    }
    auto* c = qobject_cast<QComboBox*>(sender);
    // A plain combo does not know the field, so its index is written here, 0 or 1 for a No and Yes
    // list. A TDBComboBox is bound to the field and is left to store its own value.
    if (c && !dynamic_cast<TDBComboBox*>(c)) q.FieldByName(flag)->SetAsInteger(c->currentIndex());
}

// The button's tag is the status to set, so one handler serves the whole row of status buttons.
// The two callbacks refresh the page and bring the value of the active control into the dataset.
void TPageAdr::spAdrS0Click(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spAdrS0Click"));
    if (!qobject_cast<QAbstractButton*>(sender)) return;
    StatusButtonClick(
        *qAdr_, Tag(sender), [this] { dsAdrDataChange(qAdr_.get()); },
        [this, sender] { CallHandler(Owner(), QStringLiteral("CheckActiveControlToDB"), sender); });
}

// Stores the chosen address in the project. No selection, the empty entry and negative IDs all
// count as 0, and 0 is stored as null.
void TPageAdr::cboAdrProjChange(QObject* sender) {
    auto* c = qobject_cast<QComboBox*>(sender);
    auto* projekt = dynamic_cast<TDataSet*>(Find(QStringLiteral("qProjekt")));
    if (!c || !projekt || !projekt->Active()) return;
    qint64 id = c->currentIndex() >= 0 ? c->currentData().toLongLong() : 0;
    if (id < 0) id = 0;
    TField* f = projekt->FieldByName(QStringLiteral("Adr_ID"));
    const qint64 now = f->IsNull() ? 0 : f->AsLargeInt();
    // Compares with null read as 0, so choosing "none" in a project without an address does
    // nothing. Without this test, repeating the same choice would put the project into edit.
    if (now == id) return;
    EditIfBrowsing(*projekt);
    if (id == 0) f->Clear();
    else f->SetAsLargeInt(id);
}

// ---- address choices and caches ------------------------------------------------------------

void TPageAdr::RefreshAdr(bool Flag) {
    TraceScope t(QStringLiteral("TfrmMain.RefreshAdr"));
    FieldDisplay& fd = MainFieldDisplay();
    // False rebuilds the choices and their selections; true skips this block and renews the
    // contact side alone. The registered routine passes true whenever it is called with a sender.
    if (!Flag && DB().Connected()) {
        struct Choice {
            const char* where;
            std::vector<const char*> combos;
        };
        const Choice choices[] = {
            {"Lieferant", {"cboAdr"}},
            {"Hersteller", {"cboAdrLG"}},
            {"Projekt", {"cboPAdr", "cboPKAdr", "cboPGKAdr", "cboPGAdr", "cboHAdr", "cboH1Adr", "cboH2Adr", "cboH3Adr", "cboPEAdr"}},
        };
        for (const Choice& ch : choices) {
            TLookupDat* d = GetLookupList(QStringLiteral("adr"), QString(), QString(), AdrChoiceWhere(QLatin1String(ch.where)), false);
            // An unchanged list is skipped, so the combos keep their items and the refresh stays
            // cheap when no relevant address was altered.
            if (!d || !d->Changed) continue;
            for (const char* n : ch.combos) CopyLookupItems(*d, FindAs<QComboBox>(QLatin1String(n)));
        }
        const std::pair<const char*, const char*> selections[] = {
            {"cboAdr", "qBAdr"}, {"cboAdrLG", "qBVari"}, {"cboPAdr", "qProjekt"}, {"cboPGAdr", "qPGeraet"}, {"cboPEAdr", "qPEinzel"}};
        // Refilled combos have lost their selection, so each one is set again from the Adr_ID of
        // the dataset it belongs to.
        for (const auto& [combo, dataset] : selections) {
            auto* c = FindAs<QComboBox>(QLatin1String(combo));
            auto* ds = dynamic_cast<TDataSet*>(Find(QLatin1String(dataset)));
            if (!c) continue;
            TField* f = ds && ds->Active() && !ds->IsEmpty() ? ds->FindField(QStringLiteral("Adr_ID")) : nullptr;
            const qint64 id = f && !f->IsNull() ? f->AsLargeInt() : 0;
            int i = -1;
            // Stops at the first entry with the ID. For ID 0 the loop never starts, and i stays
            // -1, which leaves the combo without a selection.
            for (int k = 0; id > 0 && k < c->count() && i < 0; ++k)
                if (c->itemData(k).toLongLong() == id) i = k;
            // Selecting by code must not run the change handlers, since those write to the
            // datasets this value was just read from.
            const QSignalBlocker block(c);
            c->setCurrentIndex(i);
        }
        // Emptied and not refilled here: cboAdrAllFill loads the list again at the next request.
        fd.AdrMainList.clear();
    }
    fd.AdrContactList.clear();
    // the address-and-contact selections of the project and history pages refill their contacts
    const std::pair<const char*, const char*> selects[] = {
        {"cboPKAdr1", "cboPKAdrSelect"}, {"cboPGKAdr1", "cboPGKAdrSelect"}, {"cboPEAdrK", "cboPEinzelAdrSelect"},
        {"cboHAdr1", "cboHAdrSelect"},   {"cboH1Adr1", "cboH1AdrSelect"},   {"cboH2Adr1", "cboH2AdrSelect"},
        {"cboH3Adr1", "cboH3AdrSelect"}};
    for (const auto& [contacts, routine] : selects) {
        if (QObject* c = Find(QLatin1String(contacts))) SetTag(c, 0);
        // Calls the routine only if it is registered and not marked as one still to come, so this
        // page works without the pages that supply them.
        if (HasHandler(Owner(), QLatin1String(routine)) && !IsRoutineToCome(QLatin1String(routine)))
            CallHandler(Owner(), QLatin1String(routine), nullptr);
    }
}

// Fills the shared address lists if they are empty and then the given combo from the main list.
// With null, or an object that is not a combo, just the lists are filled. Clearing a list is
// therefore the way to force a reload.
void TPageAdr::cboAdrAllFill(QObject* combo) {
    TraceScope t(QStringLiteral("TfrmMain.cboAdrAllFill"));
    FieldDisplay& fd = MainFieldDisplay();
    // Prefers the connection of the address query and falls back to the general one. Without a
    // live connection the lists stay as they are.
    TZConnection& conn = qAdr_->Connection() ? *qAdr_->Connection() : DB();
    auto* blocked = FindAs<QAbstractButton>(QStringLiteral("chkAdrGesperrt"));
    const QString caption = blocked ? blocked->text() : QStringLiteral("Gesperrt");
    if (fd.AdrMainList.isEmpty() && conn.Connected()) FillAdrCache(conn, fd.AdrMainList, false, caption);
    if (fd.AdrContactList.isEmpty() && conn.Connected()) FillAdrCache(conn, fd.AdrContactList, true, caption);
    auto* c = qobject_cast<QComboBox*>(combo);
    if (!c) return;
    const QSignalBlocker block(c);
    c->setUpdatesEnabled(false);
    c->clear();
    // The first entry is empty and has ID 0, the value for "no address".
    c->addItem(QString(), 0);
    for (int i = 0; i < fd.AdrMainList.count(); ++i) c->addItem(fd.AdrMainList.textAt(i), fd.AdrMainList.idAt(i));
    c->setUpdatesEnabled(true);
}

// ---- grid editors, controls, routines ------------------------------------------------------

void TPageAdr::SetupGridEditors() {
    auto* grid = FindAs<TDBGrid>(QStringLiteral("grdAddr"));
    if (!grid) return;
    editors_ = new GridEditors(this);
    editors_->spNewClick = [this](TDataSet& ds) { CallHandler(Owner(), QStringLiteral("spNewClick"), &ds); };
    for (const char* flag : kFlagFields) {
        const QString f = QLatin1String(flag);
        // Uses the same names and the same function as RegisterRoutines, so a flag edited in the
        // grid takes the path of one edited elsewhere.
        editors_->FlagHandlers.insert(QStringLiteral("qAdr") + f + QStringLiteral("Edit"),
                                      [this, f](QObject* s) { Guarded([this, f, s] { qAdrFlagEdit(f, s); }); });
    }
    auto* delegate = new GridEditorDelegate(editors_, grid);
    delegate->OnSelectEditor = [this](QAbstractItemView* g, TField* field, QWidget*& editor) {
        editor = nullptr;
        // Read again whenever an editor is chosen, so a switch to read-only mode takes effect
        // without rebuilding the grid.
        editors_->ReadOnlyMode = TMainHost::instance() && TMainHost::instance()->ReadOnlyMode();
        editors_->grdBeschreibungSelectEditor(g, field, editor);
    };
    grid->setItemDelegate(delegate);
}

// Makes the page's methods callable by name for menus and other pages. Guarded wraps each call,
// and the sender is passed on to the methods that use it.
void TPageAdr::RegisterRoutines() {
    auto named = [this](const char* n, std::function<void(QObject*)> fn) {
        RegisterHandler(Owner(), QLatin1String(n), [fn](QObject* s) { Guarded([&] { fn(s); }); });
    };
    named("dsAdrDataChange", [this](QObject* s) { dsAdrDataChange(s); });
    named("spFilterAdrClick", [this](QObject* s) { spFilterAdrClick(s); });
    // The handler has no boolean to pass, so the sender stands in for it: any object means true,
    // null means false and thus the full refresh.
    named("RefreshAdr", [this](QObject* s) { RefreshAdr(s != nullptr); });
    named("mnAdrAnsBautClick", [this](QObject*) { mnAdrAnsBautClick(); });
    named("mnAdrAnsBestClick", [this](QObject*) { mnAdrAnsBestClick(); });
    named("spAdrBankDetClick", [this](QObject* s) { spAdrBankDetClick(s); });
    named("mnAdrChkClick", [this](QObject* s) { mnAdrChkClick(s); });
    named("cboAdrAllFill", [this](QObject* s) { cboAdrAllFill(s); });
    named("cboAdrProjChange", [this](QObject* s) { cboAdrProjChange(s); });
    named("grdAdrBautDblClick", [this](QObject*) { grdAdrBautDblClick(); });
    named("grdAdrBestDblClick", [this](QObject*) { grdAdrBestDblClick(); });
    named("spInternetClick", [this](QObject* s) { spInternetClick(s); });
    named("spMailClick", [this](QObject* s) { spMailClick(s); });
    named("mnAdrInfoEtikettClick", [this](QObject* s) { mnAdrInfoEtikettClick(s); });
    for (const char* flag : kFlagFields) {
        const QString f = QLatin1String(flag);
        RegisterHandler(Owner(), QStringLiteral("qAdr") + f + QStringLiteral("Edit"),
                        [this, f](QObject* s) { Guarded([this, f, s] { qAdrFlagEdit(f, s); }); });
    }
}

// Gives an invalid value for a closed query, an empty one and an unknown field. A row being
// inserted counts even if the list has no saved rows, so the values of a new address can be read.
QVariant TPageAdr::Value(const char* field) const {
    const TZQuery& q = *qAdr_;
    if (!q.Active() || (q.IsEmpty() && q.State() != TDataSetState::Insert)) return QVariant();
    TField* f = q.FindField(QLatin1String(field));
    return f ? f->AsVariant() : QVariant();
}

// Null and invalid values both become an empty string, so callers can test for empty text alone.
QString TPageAdr::Text(const char* field) const {
    const QVariant v = Value(field);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// A button that does not exist counts as not pressed.
bool TPageAdr::Down(const char* name) const {
    auto* b = FindAs<QAbstractButton>(QLatin1String(name));
    return b && b->isChecked();
}

// Changes the look of the button without its toggled signal, so bringing it into line with the
// data does not start the action behind it.
void TPageAdr::SetDown(const char* name, bool down) {
    if (auto* b = FindAs<QAbstractButton>(QLatin1String(name))) {
        const QSignalBlocker block(b);
        b->setChecked(down);
    }
}

}  // namespace vorak
