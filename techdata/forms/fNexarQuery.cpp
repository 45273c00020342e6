/*
 * Modal dialog that searches Nexar for a part number and takes supplier prices over into the
 * database. A search gets an access token, posts the query and keeps the JSON reply; from it the
 * part buttons are filled, the chosen part fills the seller list, and the checked sellers fill the
 * price list. Parts points into the kept reply, and price rows carry a path of indices into it, so
 * both are valid only until the next search. While the code changes widgets itself, filling_
 * silences the list handlers. btnOKClick finally writes the checked price rows to bauteiladr in
 * one transaction.
 */
#include "techdata/forms/fNexarQuery.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <memory>
#include <set>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/sqlliterals.h"
#include "foundation/uErrMessages.h"
#include "techdata/forms/jsontreeview.h"
#include "techdata/httpclient.h"
#include "techdata/nexar.h"
#include "techdata/shopaddress.h"
#include "techdata/webabfrage.h"
#include "techdata/webproxy.h"
#include "ui/components.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/statusbutton.h"
#include "ui/forms/translateform.h"
#include "ui/mainhost.h"

namespace vorak {

// Points to the dialog constructed last. The destructor resets it only if it still names the
// dialog being destroyed, so an older dialog that goes away does not clear the pointer of a newer
// one.
TfrmNexarQuery* frmNexarQuery = nullptr;

// Returns a reference to the stored function, so a caller can replace the modal exec by one of its
// own; the default simply runs the dialog.
std::function<int(TfrmNexarQuery&)>& NexarQueryExecSeam() {
    static std::function<int(TfrmNexarQuery&)> seam = [](TfrmNexarQuery& w) { return w.exec(); };
    return seam;
}

namespace {

// Both roles have the same value but do not collide, as they sit on items of different trees: this
// one in lstPreis, the other in lstAdr.
constexpr int kRowAdr = Qt::UserRole;       // price row: the supplier address
constexpr int kRowSeller = Qt::UserRole;    // seller row: the seller's index

// Besides what is displayed, the reply must hold orderMultiple, multipackQuantity, convertedPrice
// and clickUrl, because btnOKClick and spGotoLiefOnlineClick look them up by these names. A field
// dropped here raises no error there: the quantities would stay at 1, the price would come from
// the row text and the browser would not open.
const char* const kQueryTemplate =
    "query pricingByVolumeLevels {\n"
    "  supSearchMpn(currency: \"$EUR$\", q: \"$SEEK$\", limit: 5) {\n"
    "    hits\n"
    "    results {\n"
    "      part {\n"
    "        mpn\n"
    "        totalAvail\n"
    "        sellers {\n"
    "          company {\n"
    "            name\n"
    "          }\n"
    "          offers {\n"
    "            sku\n"
    "            updated\n"
    "            inventoryLevel\n"
    "            onOrderQuantity\n"
    "            moq\n"
    "            clickUrl\n"
    "            packaging\n"
    "            factoryPackQuantity\n"
    "            orderMultiple\n"
    "            multipackQuantity\n"
    "            prices {\n"
    "              quantity\n"
    "              convertedPrice\n"
    "              convertedCurrency\n"
    "            }\n"
    "          }\n"
    "        }\n"
    "      }\n"
    "    }\n"
    "  }\n"
    "}";

// Tied to a scope so that the cursor is restored on the early returns of spSucheClick and when an
// exception leaves it.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

template <class W>
W* Named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// Accepts null and gives null for a missing name or a value that is no object. Calls of Child and
// At can therefore be nested without tests in between: one missing step makes the whole chain
// null.
const OrderedJson* Child(const OrderedJson* o, const char* name) {
    if (!o || !o->is_object()) return nullptr;
    auto it = o->find(name);
    return it == o->end() ? nullptr : &*it;
}

// The index may come unchecked from a path text; a negative one or one past the end gives null.
const OrderedJson* At(const OrderedJson* a, int i) {
    if (!a || !a->is_array() || i < 0 || size_t(i) >= a->size()) return nullptr;
    return &(*a)[size_t(i)];
}

// Tested before a request is built, because the token request carries the client secret and the
// search request carries the token.
bool IsHttps(const QString& url) { return url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive); }

// Current time as a day number with the time of day as fraction, the same scale as TokenExpiry and
// the stored ValFloat, so the three can be compared directly.
double NowDays() { return DateTimeToDayNumber(Clock::instance().now()); }

// A picture of the main window's list, or the style's when the list has none there.
QIcon MainIcon(int index, QStyle::StandardPixmap fallback) {
    const QImage img = MainImageList().image(index);
    if (!img.isNull()) return QIcon(QPixmap::fromImage(img));
    return QApplication::style()->standardIcon(fallback);
}

struct TAdrRow {
    qint64 id = 0;
    QString bez, firma, name;
    int lieferant = 0;
};

// The columns are read by position, so the SELECT list and the Fields indices must change
// together. The table is read anew on each call, which lets AdrId see an address that
// btnAdrAddClick has just written.
std::vector<TAdrRow> ReadAddresses() {
    std::vector<TAdrRow> out;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
    q->SQL().SetText(QStringLiteral("SELECT ID, Bezeichnung, Firma, Name, Lieferant FROM adr WHERE ID_ID IS NULL"));
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        out.push_back({q->Fields(0)->AsLargeInt(), q->Fields(1)->AsString(), q->Fields(2)->AsString(),
                       q->Fields(3)->AsString(), q->Fields(4)->AsInteger()});
    q->Close();
    return out;
}

}  // namespace

TfrmNexarQuery::TfrmNexarQuery(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmNexarQuery"));
    setWindowTitle(QStringLiteral("Nexar Webabfrage"));
    setModal(true);
    setProperty("HelpContext", 1260);

    auto* left = new QWidget;
    auto* col = new QVBoxLayout(left);
    auto* search = new QHBoxLayout;
    cboSuche = Named(new QComboBox, "cboSuche");
    cboSuche->setEditable(true);
    cboSuche->setInsertPolicy(QComboBox::NoInsert);
    cboSuche->setMinimumWidth(220);
    cboCurrency = Named(new QComboBox, "cboCurrency");
    cboCurrency->setEditable(true);
    cboCurrency->addItems({QStringLiteral("EUR"), QStringLiteral("USD")});
    if (cboCurrency->lineEdit()) cboCurrency->lineEdit()->setMaxLength(3);
    spSuche = Named(new QToolButton, "spSuche");
    spSuche->setToolTip(QStringLiteral("Start Nexar Suche"));
    spSuche->setIcon(MainIcon(73, QStyle::SP_FileDialogContentsView));
    lbTreffer = Named(new QLabel(QStringLiteral("Treffer:")), "lbTreffer");
    lbHits = Named(new QLabel(QStringLiteral("n.v.")), "lbHits");
    spGotoLiefOnline = Named(new QToolButton, "spGotoLiefOnline");
    spGotoLiefOnline->setToolTip(QStringLiteral("Gehe zu Homepage Lieferant"));
    spGotoLiefOnline->setIcon(MainIcon(17, QStyle::SP_DirLinkIcon));
    spRoh = Named(new QToolButton, "spRoh");
    spRoh->setText(QString::fromUtf8("➭"));
    spRoh->setToolTip(QStringLiteral("Rohdaten anzeigen"));
    spRoh->setCheckable(true);
    auto* lbSuche = new QLabel(QStringLiteral("Suche:"));
    lbSuche->setBuddy(cboSuche);
    search->addWidget(lbSuche);
    search->addWidget(cboSuche, 1);
    search->addWidget(cboCurrency);
    search->addWidget(spSuche);
    search->addWidget(lbTreffer);
    search->addWidget(lbHits);
    search->addStretch();
    search->addWidget(spGotoLiefOnline);
    search->addWidget(spRoh);
    col->addLayout(search);

    auto* middle = new QHBoxLayout;
    auto* leftPanel = new QVBoxLayout;
    rgBez = Named(new QGroupBox(QStringLiteral("Bezeichnung")), "rgBez");
    // Gives the box a layout at once, since FillResult adds its radio buttons through
    // rgBez->layout().
    new QVBoxLayout(rgBez);
    rgBezGroup = new QButtonGroup(this);
    rgBezGroup->setExclusive(true);
    leftPanel->addWidget(rgBez);
    auto* sellersBox = new QGroupBox(QStringLiteral("Lieferanten"));
    auto* sb = new QVBoxLayout(sellersBox);
    auto* boxes = new QHBoxLayout;
    // The three boxes act as buttons and keep a fixed look: this one empty, chkAdr half checked,
    // chkAll checked. Their handlers put that look back after a click and then set the checks in
    // lstAdr.
    chkNone = Named(new QCheckBox, "chkNone");
    chkNone->setToolTip(QStringLiteral("Anwahl: keine"));
    chkAdr = Named(new QCheckBox, "chkAdr");
    chkAdr->setToolTip(QStringLiteral("Anwahl: mit hinterlegter Adresse"));
    chkAdr->setTristate(true);
    chkAdr->setCheckState(Qt::PartiallyChecked);
    chkAll = Named(new QCheckBox, "chkAll");
    chkAll->setToolTip(QStringLiteral("Anwahl: alle"));
    chkAll->setChecked(true);
    boxes->addWidget(chkNone);
    boxes->addWidget(chkAdr);
    boxes->addWidget(chkAll);
    boxes->addStretch();
    boxes->addWidget(new QLabel(QStringLiteral("Max Ab Menge:")));
    cboMengeMax = Named(new QComboBox, "cboMengeMax");
    // "alle" is deliberately no number: FillPrices fails to convert it and passes 0 as the limit.
    cboMengeMax->addItems({QStringLiteral("alle"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("25"),
                           QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("500"), QStringLiteral("1000"),
                           QStringLiteral("5000"), QStringLiteral("10000")});
    boxes->addWidget(cboMengeMax);
    sb->addLayout(boxes);
    lstAdr = Named(new QTreeWidget, "lstAdr");
    lstAdr->setRootIsDecorated(false);
    lstAdr->setHeaderLabels({QStringLiteral("Lieferant"), QStringLiteral("Bestand")});
    sb->addWidget(lstAdr, 1);
    btnAdrAdd = Named(new QPushButton(QStringLiteral("Lieferant anlegen (Adresse)")), "btnAdrAdd");
    btnAdrAdd->setEnabled(false);
    sb->addWidget(btnAdrAdd);
    leftPanel->addWidget(sellersBox, 1);
    middle->addLayout(leftPanel, 2);
    auto* prices = new QGroupBox(QStringLiteral("Preise"));
    auto* pb = new QVBoxLayout(prices);
    lstPreis = Named(new QTreeWidget, "lstPreis");
    lstPreis->setRootIsDecorated(false);
    lstPreis->setHeaderLabels({QStringLiteral("Lieferant"), QStringLiteral("Bestellnummer"), QStringLiteral("Ab Menge"),
                               QStringLiteral("Preis"), QString(), QString()});
    // The two hidden columns hold the stock and the path into the reply. Column 5 must keep its
    // place, since btnOKClick and spGotoLiefOnlineClick read the path from there.
    lstPreis->setColumnHidden(4, true);
    lstPreis->setColumnHidden(5, true);
    pb->addWidget(lstPreis);
    middle->addWidget(prices, 3);
    col->addLayout(middle, 1);

    memQuery = Named(new QPlainTextEdit(QString::fromUtf8(kQueryTemplate)), "memQuery");
    memQuery->setReadOnly(true);
    memQuery->hide();
    col->addWidget(memQuery);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = Named(new QPushButton(QString::fromUtf8("Übernehmen")), "btnOK");
    btnCancel = Named(new QPushButton(QStringLiteral("Abbruch")), "btnCancel");
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    col->addLayout(buttons);

    panRoh = Named(new QGroupBox(QStringLiteral("Rohdaten")), "panRoh");
    auto* raw = new QVBoxLayout(panRoh);
    tvRoh = Named(new QTreeWidget, "tvRoh");
    tvRoh->setHeaderHidden(true);
    tvRoh->setEditTriggers(QAbstractItemView::NoEditTriggers);
    raw->addWidget(tvRoh);
    panRoh->resize(300, panRoh->height());
    splRoh = Named(new QSplitter(Qt::Horizontal), "splRoh");
    splRoh->addWidget(left);
    splRoh->addWidget(panRoh);
    splRoh->setStretchFactor(0, 1);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(splRoh);

    for (QObject* c : std::initializer_list<QObject*>{cboSuche, cboCurrency, spSuche, lbTreffer, lbHits, spGotoLiefOnline,
                                                      spRoh, panRoh, tvRoh, splRoh, rgBez, chkNone, chkAdr, chkAll,
                                                      cboMengeMax, lstAdr, btnAdrAdd, lstPreis, memQuery, btnOK, btnCancel})
        RegisterComponent(this, c);

    // Wraps a handler so that no standard exception passes into Qt's event loop. SilentAbort ends
    // the action without a word; others are masked, logged and shown. The function is stored by
    // value because the wrapper outlives the constructor.
    auto guarded = [this](std::function<void()> fn) {
        return [this, fn = std::move(fn)] {
            try {
                fn();
            } catch (const SilentAbort&) {
            } catch (const std::exception& e) {
                const QString text = MaskSecrets(ExceptionMessage(e));
                WriteLog(QStringLiteral("E: ") + text, 0, clLogError);
                Dialogs::instance().message(windowTitle(), text, DialogKind::Error);
            }
        };
    };
    connect(spSuche, &QToolButton::clicked, this, guarded([this] { spSucheClick(); }));
    connect(rgBezGroup, &QButtonGroup::idToggled, this, [this, guarded](int, bool on) {
        // Switching from one button to another reports twice, off for the old and on for the new;
        // acting on the second alone fills the lists once.
        if (on && !filling_) guarded([this] { rgBezSelectionChanged(); })();
    });
    // These use clicked, which setChecked does not emit, so the handlers can reset their own box
    // without being called again.
    connect(chkNone, &QCheckBox::clicked, this, guarded([this] { chkNoneChange(); }));
    connect(chkAll, &QCheckBox::clicked, this, guarded([this] { chkAllChange(); }));
    connect(chkAdr, &QCheckBox::clicked, this, guarded([this] { chkAdrChange(); }));
    // itemChanged also fires when the code sets a check mark, hence the test of filling_.
    connect(lstAdr, &QTreeWidget::itemChanged, this, [this, guarded](QTreeWidgetItem*, int) {
        if (!filling_) guarded([this] { FillPrices(); })();
    });
    connect(lstAdr, &QTreeWidget::currentItemChanged, this, [this] { lstAdrSelectItem(); });
    connect(cboMengeMax, qOverload<int>(&QComboBox::activated), this, guarded([this] { FillPrices(); }));
    connect(btnAdrAdd, &QPushButton::clicked, this, guarded([this] { btnAdrAddClick(); }));
    // The dialog stays open when saving has failed. btnOKClick catches and reports its own
    // exceptions, so it needs no wrapper.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (btnOKClick()) accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(spGotoLiefOnline, &QToolButton::clicked, this, [this] { spGotoLiefOnlineClick(); });
    connect(lstPreis, &QTreeWidget::itemDoubleClicked, this, [this] { spGotoLiefOnlineClick(); });
    connect(spRoh, &QToolButton::clicked, this, [this] { spRohClick(); });

    // 1: translation, caption hooks, font and scaling
    TranslateDialog(this);
    SetFormFontHeight(this);
    FillJsonImages(ILJSON);
    ScaleForm(this, ScaleFormular());
    ScaleImageListByPercent(ILJSON, ScaleFormular());
    // 2
    frmNexarQuery = this;
    tvRoh->clear();
    // 3
    Token.clear();
    TokenExpiry = 0;
    // 4: the raw panel hidden, the window narrowed by it
    resize(980, 560);
    // The width the window gains or loses with the raw panel: its 300 pixels plus the splitter
    // handle. With a handle of 5 pixels that is 305, and the window starts at 980 - 305 = 675.
    RawPanelWidth = splRoh->handleWidth() + 300;
    panRoh->hide();
    resize(width() - RawPanelWidth, height());
    // 5
    lstAdr->clear();
    lstPreis->clear();
}

TfrmNexarQuery::~TfrmNexarQuery() {
    if (frmNexarQuery == this) frmNexarQuery = nullptr;
}

int TfrmNexarQuery::exec() { return QDialog::exec(); }

void TfrmNexarQuery::Message(const QString& text) { WriteLog(MaskSecrets(text), 0, clLogError); }

// Empties the widgets but leaves Parts and Reply to the caller. filling_ covers the whole run,
// since removing a checked button or clearing a list could otherwise start the handlers halfway
// through.
void TfrmNexarQuery::ClearLists() {
    filling_ = true;
    // buttons() returns a list of its own, so taking buttons out of the group does not disturb the
    // loop.
    for (QAbstractButton* b : rgBezGroup->buttons()) {
        rgBezGroup->removeButton(b);
        delete b;
    }
    lstAdr->clear();
    lstAdr->setCurrentItem(nullptr);
    lstPreis->clear();
    btnAdrAdd->setEnabled(false);
    filling_ = false;
}

void TfrmNexarQuery::Clear() {
    // Parts goes before Reply, because its pointers lead into the JSON that Reply owns.
    Parts.clear();
    Reply.reset();
    tvRoh->clear();
    ClearLists();
    lbHits->setText(QStringLiteral("n.v."));
}

void TfrmNexarQuery::AddSuchString(const QString& s) {
    if (s.isEmpty() || cboSuche->findText(s, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0) return;
    cboSuche->addItem(s);
}

// The index into Parts comes from the button's "part" property, not from its position, as the
// buttons stand only for the entries in r.listed. No checked button, an index out of range or a
// null entry gives -1, and callers then show no sellers or prices.
int TfrmNexarQuery::ChosenPart() const {
    QAbstractButton* b = rgBezGroup->checkedButton();
    if (!b) return -1;
    const int i = b->property("part").toInt();
    return i >= 0 && size_t(i) < Parts.size() && Parts[size_t(i)] ? i : -1;
}

// Has no return value: success shows in a filled Token, which spSucheClick tests afterwards. It
// takes the stored token while that is valid, otherwise requests a new one and stores it in the
// same row of param.
void TfrmNexarQuery::GetAccessToken() {
    // 1, 2: the settings row; the entries are not trimmed
    std::unique_ptr<TZQuery> q(CreateQuery(&DB()));
    q->SQL().SetText(QStringLiteral("SELECT * FROM param WHERE ParNr=41"));
    q->Open();
    // The text has the form "id|secret"; further pieces are ignored, and a missing row gives an
    // empty list that ends in the parameter error below.
    const QStringList entries = q->Eof() ? QStringList() : q->FieldByName(QStringLiteral("ValText"))->AsString().split(QLatin1Char('|'));
    if (entries.size() >= 2) {
        ClientId = entries[0];
        ClientSecret = entries[1];
        // Secret and token are registered as soon as they are known, before a request or message
        // that could carry them.
        RegisterSecret(ClientSecret);
    }
    // 3
    if (entries.size() < 2 || ClientId.isEmpty() || ClientSecret.isEmpty()) {
        Token.clear();
        Message(QStringLiteral("E: Nexar parameter error"));
        return;
    }
    // 4: the stored token while it is valid
    const double stored = q->FieldByName(QStringLiteral("ValFloat"))->AsFloat();
    const QString storedToken = q->FieldByName(QStringLiteral("ValMemo"))->AsString();
    if (stored > NowDays() && !storedToken.isEmpty()) {
        TokenExpiry = stored;
        Token = storedToken;
        RegisterSecret(Token);
        return;
    }
    // 5: a new one
    const QString identity = WebEndpoints().NexarIdentityUrl;
    if (!IsHttps(identity)) {
        Message(QStringLiteral("E: Nexar: endpoint not https, request not sent"));
        return;
    }
    HttpClient http;
    InitHttpSend(DB(), http, QStringLiteral("1.1"));
    http.Headers << "accept: */*";
    http.UserAgent = "curl/7.81.0";
    http.MimeType = "application/x-www-form-urlencoded";
    http.Document = NexarTokenBody(ClientId, ClientSecret);
    // A failed request returns with Token still empty; the caller then writes the message.
    if (!http.HTTPMethod("POST", identity + QStringLiteral("/connect/token"))) return;
    // 6
    const std::optional<OrderedJson> reply = ParseOrderedJson(QString::fromUtf8(http.Document));
    const OrderedJson* access = reply ? Child(&*reply, "access_token") : nullptr;
    if (!access || JsonText(*access).isEmpty()) return;
    Token = JsonText(*access);
    RegisterSecret(Token);
    std::optional<double> expiresIn;
    // A missing or non-numeric lifetime stays empty and is left to NexarTokenExpiry.
    if (const OrderedJson* e = Child(&*reply, "expires_in"); e && e->is_number()) expiresIn = e->get<double>();
    // The query still stands on the row read at the start; a missing row has already returned with
    // the parameter error.
    q->Edit();
    q->FieldByName(QStringLiteral("ValMemo"))->SetAsString(Token);
    // TokenExpiry itself is not set here. The next search therefore drops Token, reads it back
    // from this row and takes over the expiry with it, without a new request while it is valid.
    q->FieldByName(QStringLiteral("ValFloat"))->SetAsFloat(NexarTokenExpiry(NowDays(), expiresIn));
    q->Post();
}

void TfrmNexarQuery::spSucheClick() {
    // 1, 2
    BusyCursor busy;
    Parts.clear();
    Reply.reset();
    ClearLists();
    tvRoh->clear();
    // 3, 4
    if (NowDays() > TokenExpiry) Token.clear();
    if (Token.isEmpty()) GetAccessToken();
    if (Token.isEmpty()) {
        Message(QStringLiteral("E: Nexar cannot receive AccessToken"));
        return;
    }
    const QString api = WebEndpoints().NexarApiUrl;
    if (!IsHttps(api)) {
        Message(QStringLiteral("E: Nexar: endpoint not https, request not sent"));
        return;
    }
    // 5-8
    HttpClient http;
    InitHttpSend(DB(), http, QStringLiteral("1.1"));
    http.Headers << "accept: */*" << ("Authorization: Bearer " + Token.toUtf8());
    http.UserAgent = "curl/7.81.0";
    http.MimeType = "application/json";
    http.Document = NexarSearchBody(NexarQueryText(memQuery->toPlainText(), cboSuche->currentText(), cboCurrency->currentText()));
    if (!http.HTTPMethod("POST", api + QStringLiteral("/graphql"))) return;
    // 9: a reply that is not JSON is data of the wrong kind
    std::optional<OrderedJson> reply = ParseOrderedJson(QString::fromUtf8(http.Document));
    if (!reply) {
        Message(QStringLiteral("E: Nexar wrong data received \"data\""));
        return;
    }
    // Moved into the member before FillResult runs, because Parts will point into this object and
    // has to stay valid after the function ends.
    Reply = std::move(reply);
    ShowJSONData(tvRoh, nullptr, *Reply, ILJSON);
    FillResult(*Reply);
}

// Searches in order of Bezeichnung, Firma and Name, ignoring case: a later row that matches in
// Bezeichnung wins over an earlier one that matches in Firma. The supplier test applies to that
// single match; if it fails the result is 0 and no further row is tried. 0 thus means "no usable
// address".
qint64 TfrmNexarQuery::AdrId(const QString& name, bool suppliersOnly) {
    const std::vector<TAdrRow> rows = ReadAddresses();
    const TAdrRow* found = nullptr;
    for (int pass = 0; pass < 3 && !found; ++pass)
        for (const TAdrRow& r : rows) {
            const QString& v = pass == 0 ? r.bez : pass == 1 ? r.firma : r.name;
            if (v.compare(name, Qt::CaseInsensitive) == 0) {
                found = &r;
                break;
            }
        }
    if (!found) return 0;
    if (suppliersOnly && found->lieferant == 0) return 0;
    return found->id;
}

void TfrmNexarQuery::FillResult(const OrderedJson& reply) {
    // 1
    ClearLists();
    // 2-4
    const TNexarResult r = ReadNexarResult(reply);
    lbHits->setText(r.hits ? QString::number(*r.hits) : QStringLiteral("n.v."));
    if (!r.error.isEmpty()) {
        Message(r.error);
        return;
    }
    // 5, 6
    Parts = r.parts;
    const QString seek = cboSuche->currentText();
    QAbstractButton* chosen = nullptr;
    // Keeps setChecked below from starting the handler; rgBezSelectionChanged is called once at
    // the end instead, when buttons and height are ready.
    filling_ = true;
    for (int i : r.listed) {
        const OrderedJson* m = Child(Parts[size_t(i)], "mpn");
        const QString mpn = m ? JsonText(*m) : QString();
        auto* b = new QRadioButton(mpn, rgBez);
        b->setProperty("part", i);
        rgBez->layout()->addWidget(b);
        rgBezGroup->addButton(b);
        // Selects the part whose number equals the search text apart from case; of several equal
        // ones the last is taken. Without a match nothing is selected and the seller list stays
        // empty until the user picks a part.
        if (mpn.compare(seek, Qt::CaseInsensitive) == 0) chosen = b;
    }
    if (chosen) chosen->setChecked(true);
    filling_ = false;
    // 7: as high as its entries, at most half the panel
    const int line = fontMetrics().height() + 4;
    // With a line of 20 pixels and a window height of 560, three parts give (3 + 2) * 20 = 100,
    // while twenty parts would need 440 and are cut to 280. Two lines, here 40, are the least.
    rgBez->setMaximumHeight(std::max(line * 2, std::min(int(r.listed.size() + 2) * line, height() / 2)));
    if (chosen) rgBezSelectionChanged();
}

void TfrmNexarQuery::rgBezSelectionChanged() {
    // 1
    filling_ = true;
    lstAdr->clear();
    lstAdr->setCurrentItem(nullptr);
    lstPreis->clear();
    filling_ = false;
    const int part = ChosenPart();
    if (part < 0) return;
    // 2, 3, 4: sorted by name
    QString error;
    const std::vector<TNexarSeller> sellers = NexarSellers(*Parts[size_t(part)], error);
    if (!error.isEmpty()) {
        Message(error);
        return;
    }
    // 5, 6: the known suppliers checked and at the top
    std::vector<QTreeWidgetItem*> known, other;
    for (const TNexarSeller& s : sellers) {
        auto* item = new QTreeWidgetItem(QStringList{s.name, s.stock});
        // The seller's index in the reply is stored with the row, because the grouping makes the
        // row number differ from it.
        item->setData(0, kRowSeller, s.index);
        const bool on = AdrId(s.name) > 0;
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        (on ? known : other).push_back(item);
    }
    filling_ = true;
    for (QTreeWidgetItem* i : known) lstAdr->addTopLevelItem(i);
    for (QTreeWidgetItem* i : other) lstAdr->addTopLevelItem(i);
    filling_ = false;
    // 7
    FillPrices();
}

// Rebuilds the price list from the chosen part, the checked sellers and the quantity limit, so
// check marks set by the user in the price rows are lost on each call.
void TfrmNexarQuery::FillPrices() {
    lstPreis->clear();
    const int part = ChosenPart();
    if (part < 0) return;
    bool number = false;
    const qint64 limit = cboMengeMax->currentText().toLongLong(&number);
    for (int i = 0; i < lstAdr->topLevelItemCount(); ++i) {
        QTreeWidgetItem* s = lstAdr->topLevelItem(i);
        if (s->checkState(0) != Qt::Checked) continue;
        for (const TNexarTier& t : NexarTiers(*Parts[size_t(part)], part, s->data(0, kRowSeller).toInt(), number ? limit : 0)) {
            auto* item = new QTreeWidgetItem(lstPreis, QStringList{t.seller, t.sku, t.quantity, t.price, t.stock, t.path});
            const qint64 adr = AdrId(t.seller);
            item->setData(0, kRowAdr, qlonglong(adr));
            // A row starts checked only when its seller has a supplier address. The user may check
            // others, but btnOKClick passes over them and logs their names.
            item->setCheckState(0, adr > 0 ? Qt::Checked : Qt::Unchecked);
        }
    }
    for (int c = 0; c < 4; ++c) lstPreis->resizeColumnToContents(c);
}

// Sets the marks with filling_ on, so that the prices are rebuilt once at the end and not after
// each changed row.
void TfrmNexarQuery::CheckSellers(const std::function<bool(QTreeWidgetItem*)>& on) {
    filling_ = true;
    for (int i = 0; i < lstAdr->topLevelItemCount(); ++i) {
        QTreeWidgetItem* s = lstAdr->topLevelItem(i);
        s->setCheckState(0, on(s) ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    FillPrices();
}

void TfrmNexarQuery::chkNoneChange() {
    // The click has just toggled the box; this returns it to its fixed look, as the two handlers
    // below do for theirs.
    chkNone->setChecked(false);
    CheckSellers([](QTreeWidgetItem*) { return false; });
}

void TfrmNexarQuery::chkAllChange() {
    chkAll->setChecked(true);
    CheckSellers([](QTreeWidgetItem*) { return true; });
}

void TfrmNexarQuery::chkAdrChange() {
    chkAdr->setCheckState(Qt::PartiallyChecked);
    CheckSellers([this](QTreeWidgetItem* s) { return AdrId(s->text(0)) > 0; });
}

void TfrmNexarQuery::lstAdrSelectItem() {
    QTreeWidgetItem* s = lstAdr->currentItem();
    // Also enabled for a seller that has an address not marked as supplier, because AdrId gives 0
    // for it; btnAdrAddClick then marks that address instead of adding a second.
    btnAdrAdd->setEnabled(s && AdrId(s->text(0)) < 1);
}

void TfrmNexarQuery::btnAdrAddClick() {
    QTreeWidgetItem* s = lstAdr->currentItem();
    if (!s) return;
    // 1: any address of that name, supplier or not
    const QString name = s->text(0);
    const qint64 id = AdrId(name, false);
    const QDateTime now = Clock::instance().now();
    std::unique_ptr<TZQuery> q(CreateQuery(&DB()));
    if (id < 1) {
        // 2
        q->SQL().SetText(QStringLiteral("INSERT INTO adr (Bezeichnung, Lieferant, Hersteller, Kunde, Projekt, Privat, "
                                        "Gesperrt, AendDatum) VALUES ( :Bez ,1,0,0,0,0,0, :Dat )"));
        q->ParamByName(QStringLiteral("Bez"))->SetAsString(name);
        q->ParamByName(QStringLiteral("Dat"))->SetAsDateTime(now);
        q->ExecSQL();
    } else {
        // 3, 4
        bool supplier = false;
        // AdrId returns just the ID, so the supplier mark is looked up again. If it is set there
        // is nothing to change, and the lists stay as they are.
        for (const TAdrRow& r : ReadAddresses())
            if (r.id == id) supplier = r.lieferant >= 1;
        if (supplier) return;
        q->SQL().SetText(QStringLiteral("UPDATE adr SET Lieferant=1, AendDatum= :Dat WHERE ID=") + QString::number(id));
        q->ParamByName(QStringLiteral("Dat"))->SetAsDateTime(now);
        q->ExecSQL();
    }
    // 5: the main window's address lists read again, the seller checked
    if (parentWidget()) CallHandler(parentWidget(), QStringLiteral("RefreshAdr"), nullptr);
    // The check mark is set silently; FillPrices then runs once and finds the new address, and
    // lstAdrSelectItem disables the button.
    filling_ = true;
    s->setCheckState(0, Qt::Checked);
    filling_ = false;
    FillPrices();
    lstAdrSelectItem();
}

// Returns true when the dialog may close, also when there is no target part or no price row and
// nothing is written.
bool TfrmNexarQuery::btnOKClick() {
    // 1
    if (BauteilID == 0 || BauteilVarianteID == 0 || lstPreis->topLevelItemCount() == 0) return true;
    try {
        // Deleted and added rows belong to one transaction; Commit is reached only after the last
        // row has been posted.
        TransactionGuard tx(DB());
        // 2
        std::unique_ptr<TZQuery> q(CreateQuery(&DB()));
        q->SQL().SetText(QStringLiteral("SELECT * FROM bauteiladr WHERE BauteilVariante_ID=") + QString::number(BauteilVarianteID));
        q->Open();
        // Taken before the first row is added, so the deletion below reaches old rows and not the
        // ones appended in this run.
        std::vector<std::pair<qint64, qint64>> existing;  // ID, Adr_ID
        for (q->First(); !q->Eof(); q->Next())
            existing.emplace_back(q->FieldByName(QStringLiteral("ID"))->AsLargeInt(),
                                  q->FieldByName(QStringLiteral("Adr_ID"))->AsLargeInt());
        std::set<qint64> cleared;
        QStringList skipped;
        // 3
        for (int i = 0; i < lstPreis->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = lstPreis->topLevelItem(i);
            if (row->checkState(0) != Qt::Checked) continue;
            const qint64 adr = row->data(0, kRowAdr).toLongLong();
            // a tier without a supplier address would name no supplier
            if (adr < 1) {
                if (!skipped.contains(row->text(0))) skipped << row->text(0);
                continue;
            }
            // The old rows of a supplier go at its first checked tier. With three tiers for
            // address 7, the first deletes the old rows of 7 and the other two just append.
            // Suppliers without a checked tier keep theirs.
            if (cleared.insert(adr).second)
                for (const auto& [id, a] : existing)
                    if (a == adr) qryDeleteSub(QStringLiteral("bauteiladr"), QStringLiteral("ID"), id);
            q->Append();
            auto f = [&q](const char* n) { return q->FieldByName(QLatin1String(n)); };
            f("Bauteil_ID")->SetAsLargeInt(BauteilID);
            f("BauteilVariante_ID")->SetAsLargeInt(BauteilVarianteID);
            f("Adr_ID")->SetAsLargeInt(0);
            // Defaults of 1 that stay in force when the reply has no number for the field.
            for (const char* n : {"VPEMenge", "EPMenge", "MengeEP", "DivMenge"}) f(n)->SetAsInteger(1);
            // the offer and tier of the row's path in the reply
            const QStringList path = row->text(5).split(QLatin1Char(';'));
            if (path.size() == 4 && Reply) {
                const int p = path[0].toInt();
                const OrderedJson* part = p >= 0 && size_t(p) < Parts.size() ? Parts[size_t(p)] : nullptr;
                const OrderedJson* offer = At(Child(At(Child(part, "sellers"), path[1].toInt()), "offers"), path[2].toInt());
                const OrderedJson* tier = At(Child(offer, "prices"), path[3].toInt());
                if (const OrderedJson* m = Child(offer, "orderMultiple"); m && m->is_number())
                    f("DivMenge")->SetAsInteger(int(m->get<double>()));
                if (const OrderedJson* m = Child(offer, "multipackQuantity"); m && m->is_number())
                    f("VPEMenge")->SetAsInteger(int(m->get<double>()));
                // Rounded to four decimals: 0.123456 * 10000 is 1234.56, rounds to 1235 and is
                // stored as 0.1235.
                if (const OrderedJson* c = Child(tier, "convertedPrice"); c && c->is_number())
                    f("EPreisM")->SetAsFloat(std::round(c->get<double>() * 10000.0) / 10000.0);
            }
            f("Adr_ID")->SetAsLargeInt(adr);
            f("BestellNr")->SetAsString(row->text(1));
            // The displayed price serves only when the reply gave no numeric one, so the rounding
            // of the JSON value is kept.
            if (f("EPreisM")->IsNull()) f("EPreisM")->SetAsFloat(StrToFloatDefAny(row->text(3), 0));
            f("EPMenge")->SetAsFloat(StrToFloatDefAny(row->text(2), 0));
            f("EPreis")->SetAsFloat(f("EPreisM")->AsFloat());
            f("WDatum")->SetAsDateTime(QDateTime(Clock::instance().today(), QTime(0, 0)));
            qryBeforePost(*q);
            q->Post();
        }
        tx.Commit();
        // Logged after the commit, so the warnings appear only when the other rows have really
        // been stored.
        for (const QString& name : skipped)
            WriteLog(QStringLiteral("W: Nexar: no supplier address for %1, tiers not taken over").arg(name), 0, clLogError);
        return true;
    } catch (const std::exception& e) {
        const QString text = MaskSecrets(ExceptionMessage(e));
        WriteLog(QStringLiteral("E: ") + text, 0, clLogError);
        Dialogs::instance().message(windowTitle(), text, DialogKind::Error);
        return false;
    }
}

// Follows the same path as btnOKClick down to the offer and does nothing when a step is missing or
// clickUrl is no string. Also reached by a double click on a price row.
void TfrmNexarQuery::spGotoLiefOnlineClick() {
    const QTreeWidgetItem* row = lstPreis->currentItem();
    if (!row) return;
    const QStringList path = row->text(5).split(QLatin1Char(';'));
    if (path.size() != 4) return;
    const int p = path[0].toInt();
    const OrderedJson* part = p >= 0 && size_t(p) < Parts.size() ? Parts[size_t(p)] : nullptr;
    const OrderedJson* offer = At(Child(At(Child(part, "sellers"), path[1].toInt()), "offers"), path[2].toInt());
    if (const OrderedJson* url = Child(offer, "clickUrl"); url && url->is_string()) OpenBrowserAddress(JsonText(*url));
}

void TfrmNexarQuery::spRohClick() {
    if (spRoh->isChecked()) {
        // The window grows before the panel appears and shrinks after it is hidden, so the left
        // side keeps its width. Shrinking stops at the minimum width hint.
        resize(width() + RawPanelWidth, height());
        panRoh->show();
    } else {
        panRoh->hide();
        resize(std::max(width() - RawPanelWidth, minimumSizeHint().width()), height());
    }
}

}  // namespace vorak
