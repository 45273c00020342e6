// The addresses page: the contact persons of the current address on the sheet "Kontakte"
// (qAdrK, its grid, details and buttons). The statements are in orders/adrk.h.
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
#include <QSplitter>
#include <optional>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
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

const char* const kFlags[] = {"Lieferant", "Hersteller", "Kunde", "Projekt", "Privat", "Gesperrt"};
const char* const kFlagBoxes[] = {"chkAdrKLief",    "chkAdrKHerst",  "chkAdrKKunde",
                                  "chkAdrKProjekt", "chkAdrKPrivat", "chkAdrKGesperrt"};
const char* const kFlagCaptions[] = {"Lieferant", "Hersteller", "Kunde", "Projekt/Historie", "Privat", "Gesperrt"};

// The grid's columns in order; every other field is hidden.
const char* const kGridColumns[] = {"KontaktArt", "Bezeichnung", "Firma",    "Name",     "Strasse",
                                    "PLZ",        "Ort",         "Telefon",  "Telefon2", "Internet",
                                    "KundNr",     "Bemerkung",   "GebDatum", "Handbuch", "Info"};

QString ValueText(const TDataSet* ds, const char* name) {
    if (!ds || !ds->Active() || (ds->IsEmpty() && ds->State() != TDataSetState::Insert))
        return QString();
    TField* f = ds->FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsString() : QString();
}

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


} // namespace

void TPageAdr::CreateContacts(QWidget* sheet) {
    if (!sheet)
        return;
    qAdrK_ = std::make_unique<TZQuery>();
    qAdrK_->SetName(QStringLiteral("qAdrK"));
    qAdrK_->SetConnection(&DB());
    dsAdrK_ = std::make_unique<TDataSource>();
    dsAdrK_->setObjectName(QStringLiteral("dsAdrK"));
    dsAdrK_->SetDataSet(qAdrK_.get());
    dsAdrK_->SetAutoEdit(true);
    RegisterComponent(Owner(), qAdrK_.get());
    RegisterComponent(Owner(), dsAdrK_.get());
    dsAdrK_->OnDataChange = [this](TDataSource&, TField*) { Guarded([this] { dsAdrKDataChange(); }); };
    TDataSource* ds = dsAdrK_.get();

    auto* top = Make<TPanel>(QStringLiteral("panTopAdrK"), sheet);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char* name, const char* text, const char* hint) {
        return MakeBarButton(Owner(), name, text, hint, top, bar);
    };
    button("spAKNew", "Neu", "Neuer Datensatz");
    button("spAKCopy", "Kopieren", "Kopiere Datensatz");
    button("spAKSave", "Speichern", "Speichere Datensatz");
    button("spAKAbort", "Abbrechen", "Eingabe abbrechen");
    button("spAKDelete", "Löschen", "Lösche Datensatz");
    button("spAKPrint", "Drucken", "Drucken");
    bar->addStretch(1);
    auto* idText = Make<TDBText>(QStringLiteral("DBText34"), top);
    idText->SetDataSource(ds);
    idText->SetDataField(QStringLiteral("ID"));
    auto* dateText = Make<TDBText>(QStringLiteral("DBText35"), top);
    dateText->SetDataSource(ds);
    dateText->SetDataField(QStringLiteral("AendDatum"));
    auto* idLabel = Make<QLabel>(QStringLiteral("lbID15"), top);
    idLabel->setText(QStringLiteral("ID:"));
    auto* dateLabel = Make<QLabel>(QStringLiteral("lbDatum15"), top);
    dateLabel->setText(QStringLiteral("Datum:"));
    for (QWidget* w : {static_cast<QWidget*>(idLabel), static_cast<QWidget*>(idText), static_cast<QWidget*>(dateLabel),
                       static_cast<QWidget*>(dateText)})
        bar->addWidget(w);
    Column(sheet)->addWidget(top);

    auto* main = Make<TPanel>(QStringLiteral("panAdrKMain"), sheet);
    auto* mainRow = new QHBoxLayout(main);
    mainRow->setContentsMargins(0, 0, 0, 0);
    auto* det = Make<TPanel>(QStringLiteral("panAdrDet1"), main);
    auto* grid = new QGridLayout(det);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setVerticalSpacing(2);
    int r = 0, col = 0;
    auto place = [&](const char* label, QWidget* w) {
        auto* l = new QLabel(QString::fromUtf8(label), det);
        l->setBuddy(w);
        grid->addWidget(l, r, col * 2);
        grid->addWidget(w, r, col * 2 + 1);
        if (++col == 2) {
            col = 0;
            ++r;
        }
    };
    auto edit = [&](const char* name, const char* field) { return FieldEdit(name, field, ds, det); };
    auto small = [&](const char* name, const char* text, const char* hint) {
        return SmallButton(name, text, hint, det);
    };
    auto row = [&](std::initializer_list<QWidget*> widgets) { return EditRow(det, widgets); };
    place("&Bezeichnung", edit("DBEdit124", "Bezeichnung"));
    auto* tel = small("spTelK1", "☎", "Wähle Telefonnummer");
    place("Telefon", row({edit("DBEdit133", "Telefon"), tel}));
    place("Name", edit("DBEdit128", "Name"));
    place("Telefon 2", row({edit("DBEdit129", "Telefon2"), small("spTelK2", "☎", "Wähle Telefonnummer")}));
    place("Straße", edit("DBEdit126", "Strasse"));
    place("Mobil", row({edit("DBEdit141", "Mobil"), small("spTelKMob", "☎", "Wähle Telefonnummer")}));
    auto* plz = edit("DBEdit127", "PLZ");
    plz->setMaximumWidth(70);
    place("PLZ/Ort", row({plz, edit("DBEdit135", "Ort")}));
    place("Fax", edit("DBEdit130", "Fax"));
    place("Land", edit("DBEdit136", "Land"));
    place("E-Mail", row({edit("DBEdit131", "EMail"), small("spMailK", "@", "Sende E-Mail")}));
    place("Internet", row({edit("edAdrKI", "Internet"), small("spInternetK", "www", "Öffne Web-Browser")}));
    place("E-Mail 2", row({edit("DBEdit132", "EMail2"), small("spMailK2", "@", "Sende E-Mail")}));
    place("KundNr", edit("DBEdit140", "KundNr"));
    auto* geb = edit("dbedAdrGebDatK", "GebDatum");
    geb->setMaximumWidth(90);
    auto* lv = Make<QLabel>(QStringLiteral("lbAdrLvK"), det);
    place("Geburtstag", row({geb, small("spGeburtstagK", "...", "Auswahl Datum"), lv}));
    place("Handbuch", row({edit("dbedHandbuch11", "Handbuch"), small("spHandbuch11", "...", "Auswahl Handbuch (Datei)"),
                           small("spHandbuch11Exec", ">", "Öffne Handbuch")}));
    auto* copy = small("spAdrKCpy", "Kopie", "Kopiere Adresse in Zwischenablage");
    auto* kinds = new QWidget(det);
    auto* kr = new QHBoxLayout(kinds);
    kr->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 6; ++i) {
        auto* c = Make<TDBCheckBox>(QLatin1String(kFlagBoxes[i]), kinds);
        c->setText(QString::fromUtf8(kFlagCaptions[i]));
        c->SetDataSource(ds);
        c->SetDataField(QLatin1String(kFlags[i]));
        kr->addWidget(c);
    }
    kr->addStretch(1);
    copy->setParent(kinds);
    kr->addWidget(copy);
    if (col)
        ++r;
    grid->addWidget(kinds, r++, 0, 1, 4);
    auto* memo = Make<TDBMemo>(QStringLiteral("DBMemoAdr1"), det);
    memo->SetDataSource(ds);
    memo->SetDataField(QStringLiteral("Bemerkung"));
    memo->setMaximumHeight(60);
    grid->addWidget(new QLabel(QStringLiteral("Bemerkung"), det), r, 0);
    grid->addWidget(memo, r, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    for (const char* n : {"spTelK1", "spTelK2", "spTelKMob"})
        if (auto* b = FindAs<QAbstractButton>(QLatin1String(n)))
            b->setCheckable(true);
    mainRow->addWidget(det, 3);
    auto* bild = Make<TPanel>(QStringLiteral("panAdrKontaktBild"), main);
    bild->setMinimumWidth(120);
    mainRow->addWidget(bild, 1);
    Column(sheet)->addWidget(main);
    auto* contacts = Make<TDBGrid>(QStringLiteral("grdAdrK"), sheet);
    contacts->SetDataSource(ds);
    contacts->SetDrawMode(TGridDrawMode::Generic);
    Column(sheet)->addWidget(contacts, 1);

    contactEditors_ = new GridEditors(this);
    contactEditors_->spNewClick = [this](TDataSet&) {
        CallHandler(Owner(), QStringLiteral("spNewClick"), Find(QStringLiteral("grdAdrK")));
    };
    for (const char* flag : kFlags) {
        const QString f = QLatin1String(flag);
        auto fn = [this, f](QObject* s) { Guarded([this, f, s] { qAdrKFlagEdit(f, s); }); };
        contactEditors_->FlagHandlers.insert(QStringLiteral("qAdrK") + f + QStringLiteral("Edit"), fn);
        RegisterHandler(Owner(), QStringLiteral("qAdrK") + f + QStringLiteral("Edit"), fn);
    }
    auto* delegate = new GridEditorDelegate(contactEditors_, contacts);
    delegate->OnSelectEditor = [this](QAbstractItemView* g, TField* field, QWidget*& editor) {
        editor = nullptr;
        contactEditors_->ReadOnlyMode = TMainHost::instance() && TMainHost::instance()->ReadOnlyMode();
        contactEditors_->grdBeschreibungSelectEditor(g, field, editor);
    };
    contacts->setItemDelegate(delegate);

    BindContactEvents();
    auto click = [this](const char* name, std::function<void(QObject*)> fn) {
        auto* b = FindAs<QAbstractButton>(QLatin1String(name));
        if (!b)
            return;
        QObject::connect(b, &QAbstractButton::clicked, this, [b, fn] { Guarded([&] { fn(b); }); });
    };
    click("spAKNew", [this](QObject* b) { CallHandler(Owner(), QStringLiteral("spNewClick"), b); });
    click("spAKSave", [this](QObject* b) { CallHandler(Owner(), QStringLiteral("spSaveClick"), b); });
    click("spAdrKCpy", [this](QObject*) { spAdrKCpyClick(); });
    click("spGeburtstagK", [this](QObject*) { spGeburtstagKClick(); });
    click("spInternetK", [this](QObject* b) { spInternetClick(b); });
    for (const char* n : {"spMailK", "spMailK2"})
        click(n, [this](QObject* b) { spMailClick(b); });
    if (auto* web = FindAs<QWidget>(QStringLiteral("edAdrKI")))
        web->installEventFilter(this);
    const char* const off[] = {"spAKNew", "spAKCopy", "spAKSave", "spAKAbort", "spAKDelete", "spAKPrint", "spAdrKCpy"};
    SetButtons(off, int(std::size(off)), false);
}

void TPageAdr::BindContactEvents() {
    TZQuery& k = *qAdrK_;
    auto* grid = FindAs<TDBGrid>(QStringLiteral("grdAdrK"));
    k.BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    k.AfterOpen = [this, grid](TDataSet& ds) {
        int index = 0;
        for (int i = 0; i < ds.FieldCount(); ++i)
            ds.Fields(i)->SetVisible(false);
        for (const char* n : kGridColumns)
            if (TField* f = ds.FindField(QLatin1String(n))) {
                f->SetVisible(true);
                f->SetIndex(index++);
                if (f->Kind() == TFieldKind::String)
                    f->SetDisplayWidth(std::min(std::max(f->Size(), 8), 25));
            }
        for (const char* n : {"ID", "ID_ID", "Foto_ID", "KontaktArt", "AendDatum", "IDGUID", "IDGUIDT"})
            if (TField* f = ds.FindField(QLatin1String(n)))
                f->SetReadOnly(true);
        if (TField* f = ds.FindField(QStringLiteral("ID_ID"))) {
            f->SetDisplayLabel(QStringLiteral("Kontakt"));
            f->OnGetText = [this](TField& field, QString& text, bool) { qAdrID_IDGetText(field, text); };
        }
        if (TField* f = ds.FindField(QStringLiteral("KontaktArt")))
            f->OnGetText = [this](TField& field, QString& text, bool) {
                std::optional<TraceScope> t;
                if (LogLevel == 1)
                    t.emplace(QStringLiteral("TfrmMain.qAdrKKontaktArtGetText"));
                text = KontaktArtText(field.AsVariant(), AdrKontaktArtList);
            };
        for (const char* n : {"EPreis", "VPreis"})
            if (TField* f = ds.FindField(QLatin1String(n)))
                f->SetDisplayFormat(QStringLiteral("0.00###"));
        FieldDisplay& fd = MainFieldDisplay();
        for (const char* n : kFlags)
            fd.BindFieldText(ds, QLatin1String(n), FieldText::JaNein);
        fd.BindFieldText(ds, QStringLiteral("Bemerkung"), FieldText::Beschreibung);
        fd.BindFieldText(ds, QStringLiteral("Handbuch"), FieldText::Handbuch);
        fd.BindFieldText(ds, QStringLiteral("AendDatum"), FieldText::AendDatum);
        fd.BindFieldText(ds, QStringLiteral("IDGUIDT"), FieldText::IDGUIDT);
        if (TField* f = ds.FindField(QStringLiteral("GebDatum"))) {
            f->SetDisplayFormat(QStringLiteral("dd.mm.yy"));
            fd.BindFieldText(f, FieldText::DatumDisplay);
            f->OnSetText = [this](TField& field, const QString& text) { qGebDatumSetText(field, text); };
        }
        if (grid) {
            grid->SetDataSource(grid->DataSource());
            grid->ApplyColumnWidths();
        }
        qAdrKAfterOpen();
    };
    k.BeforeClose = [this](TDataSet& ds) { CallHandler(Owner(), QStringLiteral("qryBeforeClose"), &ds); };
    k.AfterClose = [this](TDataSet&) { qAdrKAfterClose(); };
    k.AfterEdit = [this](TDataSet&) { qAdrKAfterEdit(); };
    k.AfterInsert = k.AfterEdit;
    k.BeforePost = [this](TDataSet&) { qAdrKBeforePost(); };
    k.AfterPost = [this](TDataSet&) { qAdrKAfterPost(); };
    k.AfterCancel = k.AfterPost;
    k.BeforeCancel = [](TDataSet& ds) { qryBeforeCancel(ds); };
    k.BeforeDelete = [this](TDataSet&) { qAdrKBeforeDelete(); };
    k.AfterDelete = [this](TDataSet&) { qAdrKAfterDelete(); };
    k.OnNewRecord = [this](TDataSet&) { qAdrKNewRecord(); };
}

// ---- dataset handlers ----------------------------------------------------------------------

void TPageAdr::qAdrKAfterOpen() {
    TZQuery& k = *qAdrK_;
    const char* const off[] = {"spAKAbort", "spAKSave"};
    SetButtons(off, 2, false);
    const char* const rw[] = {"spAKNew", "spAKCopy"};
    SetButtons(rw, 2, !k.ReadOnly());
    if (auto* w = FindAs<QWidget>(QStringLiteral("spAKDelete")))
        w->setEnabled(!k.ReadOnly() && !k.IsEmpty());
    const char* const on[] = {"spAKPrint", "spAdrKCpy"};
    SetButtons(on, 2, true);
}

void TPageAdr::qAdrKAfterClose() {
    const char* const off[] = {"spAKAbort", "spAKSave",  "spAKNew",       "spAKCopy",    "spAKDelete",
                               "spAKPrint", "spAdrKCpy", "spGeburtstagK", "spTelK1",     "spTelK2",
                               "spTelKMob", "spMailK",   "spMailK2",      "spInternetK", "spHandbuch11"};
    SetButtons(off, int(std::size(off)), false);
    if (auto* lv = FindAs<QLabel>(QStringLiteral("lbAdrLvK")))
        lv->clear();
}

void TPageAdr::qAdrKAfterEdit() {
    const char* const on[] = {"spAKAbort", "spAKSave"};
    SetButtons(on, 2, true);
}

void TPageAdr::qAdrKAfterPost() {
    TZQuery& k = *qAdrK_;
    const char* const off[] = {"spAKAbort", "spAKSave"};
    SetButtons(off, 2, false);
    if (auto* w = FindAs<QWidget>(QStringLiteral("spAKDelete")))
        w->setEnabled(k.Active() && !k.ReadOnly() && !k.IsEmpty());
    RefreshAdr(true);
}

void TPageAdr::qAdrKBeforePost() {
    TraceScope t(QStringLiteral("TfrmMain.qAdrKBeforePost"));
    TZQuery& k = *qAdrK_;
    qryBeforePost(k);
    ContactSetProjektFromReferences(k, *k.Connection());
    if (k.FieldByName(QStringLiteral("Bezeichnung"))->AsString().isEmpty()) {
        if (auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain")))
            pg->setActivePage(Tab());
        if (auto* tab = FindAs<TTabSheet>(QStringLiteral("tabAdrKontakt")); tab && tab->PageControl())
            tab->PageControl()->setActivePage(tab);
        if (auto* name = FindAs<QWidget>(QStringLiteral("DBEdit124")))
            tmrSetFocus(name);
        Dialogs::instance().message(QStringLiteral("Vorak"), GetLangText(21), DialogKind::Information);
        TraceClear();
        throw SilentAbort();
    }
    if (k.State() != TDataSetState::Insert)
        return;
    const QVariant address = Value("ID");
    const qint64 found = ContactDuplicateID(*k.Connection(), address.toLongLong(),
                                            k.FieldByName(QStringLiteral("Bezeichnung"))->AsString());
    if (found <= 0 || !Dialogs::instance().yesNo(GetLangText(22), GetLangText(23)))
        return;
    CancelAndShow(k, found);
    TraceClear();
    throw SilentAbort();
}

void TPageAdr::qAdrKNewRecord() {
    TZQuery& k = *qAdrK_;
    for (const char* n : {"Lieferant", "Hersteller", "Kunde", "Gesperrt"})
        if (TField* f = k.FindField(QLatin1String(n)))
            f->SetAsInteger(0);
    for (const char* n : {"Projekt", "Privat"})
        if (TField* f = k.FindField(QLatin1String(n))) {
            const QVariant v = Value(n);
            f->SetAsInteger(v.isValid() && !v.isNull() ? v.toInt() : 0);
        }
    if (TField* f = k.FindField(QStringLiteral("ID_ID")))
        WriteLocked(f, Value("ID"));
}

void TPageAdr::qAdrKBeforeDelete() {
    ContactBeforeDelete(*qAdrK_, *qAdrK_->Connection());
    for (const char* n : {"qHist", "qHist1", "qHist2", "qPKost", "qPGKost"})
        RefreshKept(n);
}

void TPageAdr::qAdrKAfterDelete() {
    qAdrKAfterPost();
    auto* einzel = dynamic_cast<TDataSet*>(Find(QStringLiteral("qPEinzel")));
    if (!einzel || !einzel->Active() || einzel->IsEmpty())
        return;
    TField* adr = einzel->FindField(QStringLiteral("Adr_ID"));
    if (!adr || adr->IsNull() || adr->AsLargeInt() != Value("ID").toLongLong())
        return;
    if (QObject* c = Find(QStringLiteral("cboPEAdrK")))
        SetTag(c, 0);
    if (HasHandler(Owner(), QStringLiteral("cboPEinzelAdrSelect")) &&
        !IsRoutineToCome(QStringLiteral("cboPEinzelAdrSelect")))
        CallHandler(Owner(), QStringLiteral("cboPEinzelAdrSelect"), nullptr);
    RefreshKeepID(*einzel);
}

void TPageAdr::dsAdrKDataChange() {
    TZQuery& k = *qAdrK_;
    const bool empty = !k.Active() || (k.IsEmpty() && k.State() != TDataSetState::Insert);
    auto enable = [this](const char* n, bool on) {
        if (auto* w = FindAs<QWidget>(QLatin1String(n)))
            w->setEnabled(on);
    };
    enable("spInternetK", !ValueText(&k, "Internet").isEmpty());
    enable("spTelK1", !ValueText(&k, "Telefon").isEmpty());
    enable("spTelK2", !ValueText(&k, "Telefon2").isEmpty());
    enable("spTelKMob", !ValueText(&k, "Mobil").isEmpty());
    enable("spMailK", !ValueText(&k, "EMail").trimmed().isEmpty());
    enable("spMailK2", !ValueText(&k, "EMail2").trimmed().isEmpty());
    const bool ro = TMainHost::instance() && TMainHost::instance()->ReadOnlyMode();
    enable("spGeburtstagK", !ro && !empty);
    enable("spHandbuch11", !ro && !empty);
    enable("spHandbuch11Exec", !ValueText(&k, "Handbuch").isEmpty());
    std::optional<QDate> birthday;
    if (TField* f = empty ? nullptr : k.FindField(QStringLiteral("GebDatum"));
        f && !f->IsNull() && f->AsDate().isValid())
        birthday = f->AsDate();
    const BirthdayMarkColors mark = BirthdayMark(birthday, Clock::instance().today());
    if (auto* w = FindAs<QWidget>(QStringLiteral("dbedAdrGebDatK"))) {
        QPalette p = w->palette();
        const QPalette d = QApplication::palette(w);
        p.setColor(QPalette::Base,
                   mark.color == BirthdayMarkColors::kDefault ? d.color(QPalette::Base) : ToQColor(mark.color));
        p.setColor(QPalette::Text,
                   mark.font == BirthdayMarkColors::kDefault ? d.color(QPalette::Text) : ToQColor(mark.font));
        w->setPalette(p);
    }
    if (auto* lv = FindAs<QLabel>(QStringLiteral("lbAdrLvK")))
        lv->setText(LifeNumber(birthday));
}

// ---- controls ------------------------------------------------------------------------------

void TPageAdr::qAdrKFlagEdit(const QString& flag, QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.qAdrK") + flag + QStringLiteral("Edit"));
    TZQuery& k = *qAdrK_;
    if (NoRecords(k)) {
        CallHandler(Owner(), QStringLiteral("spNewClick"), Find(QStringLiteral("grdAdrK")));
        if (!Editing(k) && k.Active())
            k.Append();
    } else {
        EditIfBrowsing(k);
    }
    auto* c = qobject_cast<QComboBox*>(sender);
    if (c && !dynamic_cast<TDBComboBox*>(c) && Editing(k))
        k.FieldByName(flag)->SetAsInteger(c->currentIndex());
}

void TPageAdr::spAdrKCpyClick() {
    TraceScope t(QStringLiteral("TfrmMain.spAdrKCpyClick"));
    if (!qAdrK_->Active())
        return;
    const QStringList lines = ContactClipboardLines(RecordText(qAdrK_.get()), RecordText(qAdr_.get()));
    if (lines.isEmpty())
        return;
    QString text;
    for (const QString& l : lines)
        text += l + QLatin1Char('\n');
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->setText(text);
}

void TPageAdr::spGeburtstagKClick() {
    if (qAdrK_->Active())
        CalendarClick(qAdrK_->FindField(QStringLiteral("GebDatum")));
}

bool TPageAdr::edAdrKIKeyDown(int key, Qt::KeyboardModifiers shift) {
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) ||
        (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return false;
    auto* b = FindAs<QWidget>(QStringLiteral("spInternetK"));
    if (b && b->isEnabled())
        spInternetClick(b);
    return true;
}

} // namespace vorak
