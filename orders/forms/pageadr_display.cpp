// The addresses page: the display of the current address, the filter and quick search, the
// jumps to parts and order lines, and the web, mail, clipboard and bank buttons.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/KvUtilK.h"
#include "foundation/clock.h"
#include "foundation/uErrMessages.h"
#include "orders/adr.h"
#include "orders/forms/pageadr.h"
#include "parts/forms/pagegehause.h"
#include "parts/partspage.h"
#include "techdata/tecdataframe.h"
#include "ui/colors.h"
#include "ui/datasetscope.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/mainhost.h"
#include "ui/pagebuttons_new.h"

namespace vorak {

namespace {

// Connects the page's controls and keeps the display in step with the current row of qAdr. A
// change of row runs dsAdrDataChange, which sets the buttons and marks and reloads the dependent
// lists only when the address ID differs from the one loaded last. Filter button, kind menu and
// quick search meet in spFilterAdrClick, which rebuilds the SQL and reopens qAdr. The double
// clicks jump to contacts, parts or orders and leave some steps to Queue, to run after pending
// events. Controls are looked up by name, and most code simply skips a missing one.
bool NoModifier(Qt::KeyboardModifiers shift) {
    return (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::NoModifier;
}

bool IsReturn(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// clDefault takes the application's colour for this widget, not the one now set, so a mark from
// the previous address is wiped when the next one has none.
void SetWidgetColors(QWidget* w, TColor back, TColor font) {
    if (!w) return;
    QPalette p = w->palette();
    const QPalette d = QApplication::palette(w);
    p.setColor(QPalette::Base, back == clDefault ? d.color(QPalette::Base) : ToQColor(back));
    p.setColor(QPalette::Text, font == clDefault ? d.color(QPalette::Text) : ToQColor(font));
    w->setPalette(p);
}

}  // namespace

// ---- controls ------------------------------------------------------------------------------

void TPageAdr::ConnectControls() {
    // The lambda holds its own copy of fn, because the connection outlives this call. A name
    // without a button is passed over.
    auto click = [this](const char* name, std::function<void(QObject*)> fn) {
        auto* b = FindAs<QAbstractButton>(QLatin1String(name));
        if (!b) return;
        QObject::connect(b, &QAbstractButton::clicked, this, [b, fn] { Guarded([&] { fn(b); }); });
    };
    // New and Save are the window's generic buttons by name; Abort, Copy and Delete are
    // bound by the main window's handlers
    click("spANew", [this](QObject* b) { CallHandler(Owner(), QStringLiteral("spNewClick"), b); });
    click("spASave", [this](QObject* b) { CallHandler(Owner(), QStringLiteral("spSaveClick"), b); });
    click("spFilterAdr", [this](QObject* b) { spFilterAdrClick(b); });
    click("spFilterAdrChk", [this](QObject* b) { spFilterAdrChkClick(b); });
    for (const PartsStatusButton& s : AddressStatusButtons()) click(s.name, [this](QObject* b) { spAdrS0Click(b); });
    for (const char* n : {"spInternet"}) click(n, [this](QObject* b) { spInternetClick(b); });
    for (const char* n : {"spMail", "spMail2"}) click(n, [this](QObject* b) { spMailClick(b); });
    click("spGeburtstag", [this](QObject*) { spGeburtstagClick(); });
    click("spAdrCpy", [this](QObject*) { spAdrCpyClick(); });
    click("spAdrBankDet", [this](QObject* b) { spAdrBankDetClick(b); });
    click("spAInfoEtikett", [this](QObject* b) { CallHandler(Owner(), QStringLiteral("spInfoEtikett"), b); });
    if (auto* quick = FindAs<QLineEdit>(QStringLiteral("edSchnellsucheAdr"))) {
        // textChanged also fires when code sets the text, so a programmatic change searches or
        // filters just like typing.
        QObject::connect(quick, &QLineEdit::textChanged, this, [this] { Guarded([this] { edSchnellsucheAdrChange(); }); });
        quick->installEventFilter(this);
    }
    if (auto* web = FindAs<QWidget>(QStringLiteral("edAdrI"))) web->installEventFilter(this);
    if (auto* grid = FindAs<QAbstractItemView>(QStringLiteral("grdAddr")))
        QObject::connect(grid, &QAbstractItemView::doubleClicked, this, [this] { Guarded([this] { grdAddrDblClick(); }); });
    if (auto* grid = FindAs<QAbstractItemView>(QStringLiteral("grdAdrBaut")))
        QObject::connect(grid, &QAbstractItemView::doubleClicked, this, [this] { Guarded([this] { grdAdrBautDblClick(); }); });
    if (auto* grid = FindAs<QAbstractItemView>(QStringLiteral("grdAdrBest")))
        QObject::connect(grid, &QAbstractItemView::doubleClicked, this, [this] { Guarded([this] { grdAdrBestDblClick(); }); });
    if (auto* pg = FindAs<TPageControl>(QStringLiteral("pgAdr")))
        QObject::connect(pg, &QTabWidget::currentChanged, this, [this] { Guarded([this] { pgAdrChange(); }); });
    // Both list queries get the common hook before their first opening in LoadPartsAndOrders.
    qAdrB_->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    qAdrB1_->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
}

bool TPageAdr::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && o == Find(QStringLiteral("edSchnellsucheAdr"))) {
        auto* k = static_cast<QKeyEvent*>(e);
        bool used = false;
        Guarded([&] {
            used = edSchnellsucheAdrKeyDown(k->key(), k->modifiers());
            // The character is looked at but not consumed. A typed "*" first switches the filter
            // on here and then goes on to the edit, where the text change filters again with the
            // star included.
            if (!used) edSchnellsucheAdrKeyPress(k->text());
        });
        if (used) return true;
    }
    if (e->type() == QEvent::KeyPress && o == Find(QStringLiteral("edAdrI"))) {
        auto* k = static_cast<QKeyEvent*>(e);
        bool used = false;
        Guarded([&] { used = edAdrIKeyDown(k->key(), k->modifiers()); });
        if (used) return true;
    }
    return TMainPage::eventFilter(o, e);
}

// ---- record display ------------------------------------------------------------------------

bool TPageAdr::OnAddressPage() const {
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain"));
    return pg && pg->ActivePage() == Tab();
}

// A non-null sender means an ordinary change of row, which may put off the contact lists; nullptr
// asks for them at once. The steps before them run on every call, also with a closed or empty
// dataset, so that nothing of the previous address stays enabled.
void TPageAdr::dsAdrDataChange(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.dsAdrDataChange"));
    TZQuery& q = *qAdr_;
    const bool open = q.Active();
    const bool empty = !open || q.IsEmpty();
    auto enable = [this](const char* n, bool on) {
        if (auto* w = FindAs<QWidget>(QLatin1String(n))) w->setEnabled(on);
    };
    const bool ro = TMainHost::instance() && TMainHost::instance()->ReadOnlyMode();
    // 1. buttons by the fields they act on
    enable("spInternet", !Text("Internet").isEmpty());
    enable("spTel1", !Text("Telefon").isEmpty());
    enable("spTel2", !Text("Telefon2").isEmpty());
    enable("spTelMob", !Text("Mobil").isEmpty());
    // The mail fields are trimmed, so a field holding only blanks leaves its button disabled.
    enable("spMail", !Text("EMail").trimmed().isEmpty());
    enable("spMail2", !Text("EMail2").trimmed().isEmpty());
    enable("spGeburtstag", !ro && !empty);
    enable("spHandbuch10Exec", !Text("Handbuch").isEmpty());
    enable("spHandbuch10", !ro && !empty);
    enable("spAInfoEtikett", !Text("Info").isEmpty());
    // 2. tabs
    ApplyTabRule();
    // 3. birthday marks
    const QVariant geb = Value("GebDatum");
    std::optional<QDate> birthday;
    // A NULL or unreadable date leaves birthday empty, and both the colour mark and the life
    // number below are then worked out from an empty value.
    if (geb.isValid() && !geb.isNull() && geb.toDate().isValid()) birthday = geb.toDate();
    const BirthdayMarkColors mark = BirthdayMark(birthday, Clock::instance().today());
    SetWidgetColors(FindAs<QWidget>(QStringLiteral("dbedAdrGebDat")), mark.color, mark.font);
    // 4. technical data (the picture strip follows the dataset itself)
    if (auto* frame = dynamic_cast<TTecDataShowFrame*>(Find(TecDataFrameName(QStringLiteral("tcsiAdr"))))) frame->UpdateTecData(false);
    const QVariant idv = Value("ID");
    const qint64 id = idv.isValid() && !idv.isNull() ? idv.toLongLong() : 0;
    // 5. contact persons
    auto* pgAdr = FindAs<TPageControl>(QStringLiteral("pgAdr"));
    const bool overview = pgAdr && pgAdr->ActivePage() && pgAdr->ActivePage()->objectName() == QLatin1String("tabAdrUeb");
    // AdrKLastID changes only when the lists are really loaded. If 5 was loaded last and the user
    // moves to 7 on the overview tab, it stays 5; pgAdrChange later calls with nullptr, sees 7
    // against 5 and loads. Scrolling on the overview thus costs no contact queries.
    if (id != AdrKLastID && OnAddressPage() && (!overview || !sender)) {
        AdrKLastID = id;
        const QVariant owner = Value("ID_ID");
        // An address with an ID_ID of 1 or more is a contact person and is loaded with that owner;
        // otherwise the address is its own owner.
        LoadContactLists(id, owner.isValid() && !owner.isNull() && owner.toLongLong() >= 1 ? owner.toLongLong() : id);
    }
    // 6. parts and orders
    if (id != AdrBLastID && OnAddressPage()) LoadPartsAndOrders(id);
    // 7. life number
    if (auto* lv = FindAs<QLabel>(QStringLiteral("lbAdrLv"))) lv->setText(LifeNumber(birthday));
    // 8. status button
    const QVariant status = Value("Status");
    if (status.isValid() && !status.isNull()) {
        const int s = status.toInt();
        for (const PartsStatusButton& b : AddressStatusButtons())
            if (b.value == s) SetDown(b.name, true);
    }
}

void TPageAdr::LoadPartsAndOrders(qint64 id) {
    // The ID is recorded before the queries run. If one fails, further data changes on the same
    // address do not repeat it.
    AdrBLastID = id;
    Owner()->setProperty("dsAdrDataChangeLastID", QVariant(qlonglong(id)));
    TZReadOnlyQuery& b = *qAdrB_;
    b.Close();
    b.SQL().SetText(AdrPartsSql(id).join(QLatin1Char('\n')));
    try {
        b.Open();
    } catch (const std::exception& e) {
        // The statement is put on one line, so that the log entry holds the error and its SQL
        // together.
        const QString line = QStringLiteral("E: ") + ExceptionMessage(e) + QStringLiteral("  ") +
                             b.SQL().Text().replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (TMainHost* h = TMainHost::instance()) h->LogMsg(line, 0, 0xC0C0FF);
        TraceRaise(&e, QString());
    }
    TZReadOnlyQuery& o = *qAdrB1_;
    o.Close();
    o.SQL().SetText(AdrOrdersSql().join(QLatin1Char('\n')));
    // The order query takes the address as a parameter, whereas the parts SQL has the ID built
    // into its text.
    o.ParamByName(QStringLiteral("AdrID"))->SetValue(qlonglong(id));
    o.Open();
}

// ---- filter and quick search ---------------------------------------------------------------

AdrKinds TPageAdr::KindMarks() const {
    AdrKinds marks{};
    auto* pop = FindAs<QMenu>(QStringLiteral("popAdrChk"));
    if (!pop) return marks;
    for (QAction* a : pop->actions()) {
        const int tag = Tag(a);
        // The tag is the index into the marks. The range check passes over menu entries that stand
        // for no kind and keeps the write inside the array. A missing menu gives marks that are
        // all false.
        if (tag >= 0 && tag < kAdrKindCount) marks[size_t(tag)] = a->isChecked();
    }
    return marks;
}

void TPageAdr::LocateCentred(TDataSet* ds, const QVariant& id) {
    // The tests run from left to right, so Locate is reached only with an open dataset and a real
    // ID. The row is centred only when it was found.
    if (ds && ds->Active() && id.isValid() && !id.isNull() && ds->Locate(QStringLiteral("ID"), id)) ds->RequestCentreRow();
}

// Rebuilds the address list from the search text, the filter button and the kind marks. With a
// sender the previous address is looked up again afterwards; nullptr leaves the position to the
// caller, as grdAddrDblClick needs.
void TPageAdr::spFilterAdrClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spFilterAdrClick"));
    TZQuery& q = *qAdr_;
    // A pending edit is stored before the dataset closes, and the ID is read after that post but
    // before Close, while there still is a current row.
    if (Editing(q)) q.Post();
    const QVariant id = Value("ID");
    q.Close();
    auto* quick = FindAs<QLineEdit>(QStringLiteral("edSchnellsucheAdr"));
    const AdrFilter f = AdrFilterSql(quick ? quick->text() : QString(), Down("spFilterAdr"), KindMarks());
    q.SQL().SetText(f.lines.join(QLatin1Char('\n')));
    // The parameter is set only when the filter supplies a search value, and it must be set
    // between the new SQL text and Open.
    if (f.like) q.ParamByName(QStringLiteral("Like1"))->SetValue(*f.like);
    q.Open();
    if (TField* idid = q.FindField(QStringLiteral("ID_ID"))) {
        // The owner column shows only when the list includes contact persons, and then comes
        // first. The grid is given its own data source again after the field has been changed, so
        // keep that order.
        idid->SetVisible(f.contacts);
        if (f.contacts) idid->SetIndex(0);
        if (auto* grid = FindAs<TDBGrid>(QStringLiteral("grdAddr"))) grid->SetDataSource(grid->DataSource());
    }
    ApplyTabRule();
    if (sender) LocateCentred(&q, id);
}

void TPageAdr::spFilterAdrChkClick(QObject* sender) {
    if (!qobject_cast<QAbstractButton*>(sender)) return;
    // The button shows whether a kind filter is set, not whether it was clicked. Its state is
    // worked out from the marks again, overriding any toggle by the click.
    SetDown("spFilterAdrChk", AdrKindFilterDown(KindMarks()));
    auto* b = FindAs<QWidget>(QStringLiteral("spFilterAdrChk"));
    auto* pop = FindAs<QMenu>(QStringLiteral("popAdrChk"));
    if (!b || !pop) return;
    // The lower left corner of the button: at a height of 24 the menu opens at (0, 24) of the
    // button, turned into screen coordinates.
    LastPopupPos = b->mapToGlobal(QPoint(0, b->height()));
    ShowPopup(pop, LastPopupPos);
}

void TPageAdr::mnAdrChkClick(QObject* item) {
    auto* a = qobject_cast<QAction*>(item);
    if (!a) return;
    // the item is checkable: its click has toggled the mark
    SetDown("spFilterAdrChk", AdrKindFilterDown(KindMarks()));
    // The button is passed as sender so that the current address is found again in the new list.
    spFilterAdrClick(FindAs<QObject>(QStringLiteral("spFilterAdrChk")));
}

// With the filter button down, each change of the text reopens the list. With it up, the list
// stays as it is and only the row moves: "mei" goes to the first name starting that way, in any
// case, and an empty text goes to the first row.
void TPageAdr::edSchnellsucheAdrChange() {
    auto* quick = FindAs<QLineEdit>(QStringLiteral("edSchnellsucheAdr"));
    if (Down("spFilterAdr")) {
        spFilterAdrClick(quick);
        return;
    }
    TZQuery& q = *qAdr_;
    if (!q.Active()) return;
    const QString text = quick ? quick->text() : QString();
    if (text.isEmpty()) {
        q.First();
        return;
    }
    if (q.Locate(QStringLiteral("Bezeichnung"), text, loCaseInsensitive | loPartialKey)) q.RequestCentreRow();
}

bool TPageAdr::edSchnellsucheAdrKeyDown(int key, Qt::KeyboardModifiers shift) {
    if (!IsReturn(key) || !NoModifier(shift)) return false;
    // The state is switched by hand because no click is involved; spFilterAdrClick reads it back
    // from the button.
    SetDown("spFilterAdr", !Down("spFilterAdr"));
    spFilterAdrClick(FindAs<QObject>(QStringLiteral("spFilterAdr")));
    return true;
}

void TPageAdr::edSchnellsucheAdrKeyPress(const QString& text) {
    // The star is a shortcut that only switches the filter on. With the filter already down it is
    // an ordinary character.
    if (text != QLatin1String("*") || Down("spFilterAdr")) return;
    SetDown("spFilterAdr", true);
    spFilterAdrClick(FindAs<QObject>(QStringLiteral("edSchnellsucheAdr")));
}

// ---- navigation ----------------------------------------------------------------------------

void TPageAdr::grdAddrDblClick() {
    TraceScope t(QStringLiteral("TfrmMain.grdAddrDblClick"));
    // nullptr loads the contact lists even while the overview is shown, so they are ready when the
    // contacts tab opens.
    dsAdrDataChange(nullptr);
    TZQuery& q = *qAdr_;
    const QVariant owner = Value("ID_ID");
    auto showContacts = [this] {
        auto* tab = FindAs<TTabSheet>(QStringLiteral("tabAdrKontakt"));
        if (tab && tab->TabVisible() && tab->PageControl()) tab->PageControl()->setActivePage(tab);
    };
    // A main address has no owner to go to, so its contacts tab is simply opened.
    if (!owner.isValid() || owner.isNull() || owner.toLongLong() <= 0) {
        showContacts();
        return;
    }
    // The contact's ID has to be read before the list is rebuilt, since Value follows the current
    // row. For contact 12 with ID_ID 5 the list is reopened with the filter button up, 5 becomes
    // the current row, and the queued step selects 12 among its contacts.
    const QVariant contact = Value("ID");
    SetDown("spFilterAdr", false);
    spFilterAdrClick(nullptr);
    // If the owner is not in the rebuilt list, the jump ends here and the contacts tab is not
    // opened.
    if (!q.Locate(QStringLiteral("ID"), owner)) return;
    q.RequestCentreRow();
    // the contact person once the owner's display has settled
    Queue([this, contact, showContacts] {
        showContacts();
        LocateCentred(dynamic_cast<TDataSet*>(Find(QStringLiteral("qAdrK"))), contact);
    });
}

void TPageAdr::grdAdrBautDblClick() {
    TraceScope t(QStringLiteral("TfrmMain.grdAdrBautDblClick"));
    TZReadOnlyQuery& b = *qAdrB_;
    if (!b.Active() || b.IsEmpty()) return;
    const QVariant part = b.FieldByName(QStringLiteral("Bauteil_ID"))->AsVariant();
    const QVariant variant = b.FieldByName(QStringLiteral("BauteilVariante_ID"))->AsVariant();
    ShowPartOnPartsPage(Owner(), part, variant);
    Queue([this] { CallHandler(Owner(), QStringLiteral("FormNeuberechnung"), nullptr); });
}

// Jumps to the order line on the orders page. The archive flag is read afresh from bestellen by
// ID, and a line that no longer exists ends the jump before the page changes.
void TPageAdr::grdAdrBestDblClick() {
    TraceScope t(QStringLiteral("TfrmMain.grdAdrBestDblClick"));
    TZReadOnlyQuery& o = *qAdrB1_;
    if (!o.Active() || o.IsEmpty()) return;
    const qint64 id = o.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    std::unique_ptr<TZReadOnlyQuery> line(CreateROQuery(o.Connection()));
    line->SQL().SetText(QStringLiteral("SELECT ID, Archiv FROM bestellen WHERE ID=") + QString::number(id));
    line->Open();
    if (line->IsEmpty()) return;
    const QVariant archiv = line->FieldByName(QStringLiteral("Archiv"))->AsVariant();
    line->Close();
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain"));
    if (auto* tab = FindAs<TTabSheet>(QStringLiteral("tabBestell")); pg && tab) pg->setActivePage(tab);
    auto* orders = dynamic_cast<TDataSet*>(Find(QStringLiteral("qBestell")));
    if (!orders) return;
    // The handler is called only when the orders dataset is closed or does not hold the line, so a
    // filter that already shows it is kept.
    if (!orders->Active() || !orders->Locate(QStringLiteral("ID"), qlonglong(id)))
        CallHandler(Owner(), QStringLiteral("BestellNoFilter"), nullptr);
    // A NULL flag counts as not archived; 1 or more means the archive.
    const bool wantArchive = !archiv.isNull() && archiv.toInt() >= 1;
    // The handler runs only when the button does not yet match. The final search comes after it,
    // because a position set earlier would not outlast a reload.
    if (Down("spBestelltArchiv") != wantArchive) {
        SetDown("spBestelltArchiv", wantArchive);
        CallHandler(Owner(), QStringLiteral("spBestelltArchivClick"), Find(QStringLiteral("spBestelltArchiv")));
    }
    LocateCentred(orders, qlonglong(id));
    Queue([this] { CallHandler(Owner(), QStringLiteral("FormNeuberechnung"), nullptr); });
}

void TPageAdr::mnAdrAnsBautClick() {
    if (auto* w = FindAs<QWidget>(QStringLiteral("panAdrBBauteil"))) w->setVisible(true);
    if (auto* w = FindAs<QWidget>(QStringLiteral("panAdrBBestellung"))) w->setVisible(false);
}

void TPageAdr::mnAdrAnsBestClick() {
    if (auto* w = FindAs<QWidget>(QStringLiteral("panAdrBBestellung"))) w->setVisible(true);
    if (auto* w = FindAs<QWidget>(QStringLiteral("panAdrBBauteil"))) w->setVisible(false);
}

void TPageAdr::mnAdrInfoEtikettClick(QObject*) {
    auto* pop = Find(QStringLiteral("popAdr"));
    // The menu carries the button it was opened for in TagObject. When that is not set, spAPrint
    // stands in as sender.
    QObject* button = pop ? pop->property("TagObject").value<QObject*>() : nullptr;
    CallHandler(Owner(), QStringLiteral("spInfoEtikett"), button ? button : Find(QStringLiteral("spAPrint")));
}

void TPageAdr::pgAdrChange() {
    // nullptr makes up for contact lists that dsAdrDataChange put off while the overview was
    // shown.
    dsAdrDataChange(nullptr);
    CallHandler(Owner(), QStringLiteral("FormNeuberechnung"), nullptr);
}

// ---- web, mail, date, clipboard, bank ------------------------------------------------------

void TPageAdr::spInternetClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spInternetClick"));
    QString text;
    // Only spInternetK reads the contact person's field; any other sender, nullptr included, takes
    // the address's own. A closed or empty contact list gives an empty text.
    if (sender && sender->objectName() == QLatin1String("spInternetK")) {
        auto* k = dynamic_cast<TDataSet*>(Find(QStringLiteral("qAdrK")));
        TField* f = k && k->Active() && !k->IsEmpty() ? k->FindField(QStringLiteral("Internet")) : nullptr;
        text = f ? f->AsString() : QString();
    } else {
        text = Text("Internet");
    }
    const QString url = WebTarget(text);
    if (!url.isEmpty()) StartBrowser(url);
}

bool TPageAdr::edAdrIKeyDown(int key, Qt::KeyboardModifiers shift) {
    if (!IsReturn(key) || !NoModifier(shift)) return false;
    auto* b = FindAs<QWidget>(QStringLiteral("spInternet"));
    if (b && b->isEnabled()) spInternetClick(b);
    // Return counts as used even when the button is disabled, so it does not reach the edit.
    return true;
}

void TPageAdr::spMailClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spMailClick"));
    const QString name = sender ? sender->objectName() : QString();
    auto contact = [this](const char* field) {
        auto* k = dynamic_cast<TDataSet*>(Find(QStringLiteral("qAdrK")));
        TField* f = k && k->Active() && !k->IsEmpty() ? k->FindField(QLatin1String(field)) : nullptr;
        return f ? f->AsString() : QString();
    };
    QString address;
    if (name == QLatin1String("spMail2")) address = Text("EMail2");
    else if (name == QLatin1String("spMailK")) address = contact("EMail");
    else if (name == QLatin1String("spMailK2")) address = contact("EMail2");
    else address = Text("EMail");
    const QUrl url = MailTarget(address);
    // The full encoding turns characters such as a blank into %20, so the address reaches
    // StartBrowser as one unbroken URL.
    if (url.isValid() && !url.isEmpty()) StartBrowser(url.toString(QUrl::FullyEncoded));
}

void TPageAdr::spGeburtstagClick() {
    TZQuery& q = *qAdr_;
    if (!q.Active()) return;
    CalendarClick(q.FindField(QStringLiteral("GebDatum")));
}

void TPageAdr::spAdrCpyClick() {
    TraceScope t(QStringLiteral("TfrmMain.spAdrCpyClick"));
    if (!qAdr_->Active()) return;
    AdrRecordText r;
    r.Bezeichnung = Text("Bezeichnung");
    r.Firma = Text("Firma");
    r.Strasse = Text("Strasse");
    r.PLZ = Text("PLZ");
    r.Ort = Text("Ort");
    r.Land = Text("Land");
    r.Telefon = Text("Telefon");
    r.Telefon2 = Text("Telefon2");
    r.Mobil = Text("Mobil");
    r.EMail = Text("EMail");
    r.EMail2 = Text("EMail2");
    const QStringList lines = AdrClipboardLines(r);
    // Without lines the clipboard keeps what it holds. Otherwise every line, the last one too,
    // ends with a line feed.
    if (lines.isEmpty()) return;
    QString text;
    for (const QString& l : lines) text += l + QStringLiteral("\n");
    if (QClipboard* cb = QGuiApplication::clipboard()) cb->setText(text);
}

// Shows or hides the bank panel by the state of the button. A sender means a user's click, which
// also changes the height of panAdrMain; with nullptr only the panel, the arrow and the minimum
// height are set.
void TPageAdr::spAdrBankDetClick(QObject* sender) {
    auto* b = FindAs<QAbstractButton>(QStringLiteral("spAdrBankDet"));
    auto* bank = FindAs<QWidget>(QStringLiteral("panAdrBank"));
    auto* main = FindAs<QWidget>(QStringLiteral("panAdrMain"));
    auto* top = FindAs<QWidget>(QStringLiteral("panTopAddr"));
    auto* det = FindAs<QWidget>(QStringLiteral("panAdrDet"));
    if (!b || !bank || !main || !top || !det) return;
    b->setFont(QFont(QStringLiteral("Arial"), b->font().pointSize()));
    const int bankHeight = bank->sizeHint().height();
    if (b->isChecked()) {
        b->setText(QStringLiteral("▲"));
        bank->setVisible(true);
        if (sender) main->resize(main->width(), main->height() + bankHeight);
        // With top 40, details 200 and bank 60 the minimum is 40 + 200 + 60 + 21 = 321; closed it
        // is 261.
        main->setMinimumHeight(top->height() + det->height() + bankHeight + 21);
        CallHandler(Owner(), QStringLiteral("FormNeuberechnung"), nullptr);
    } else {
        b->setText(QStringLiteral("▼"));
        bank->setVisible(false);
        // The minimum has to fall before the resize, or Qt would hold the panel at the old one.
        // With the figures 321 and 261, closing from a height of 350 gives max(261, 290) = 290,
        // and from 321 it gives 261.
        main->setMinimumHeight(top->height() + det->height() + 21);
        if (sender) main->resize(main->width(), std::max(main->minimumHeight(), main->height() - bankHeight));
    }
}

}  // namespace vorak
