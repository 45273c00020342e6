/*
 * Builds the price query dialog, sends one request to a distributor and turns the reply into
 * editable rows and check boxes. FormShow checks the opener's values and starts a timer;
 * tmrStartTimer picks the query by AdressID. Each query clears the window with Reset, fills the
 * raw tree, has the reply mapped to a TWebShopResult, and passes that through Apply and then
 * VariantCheck. The widgets themselves hold the state from then on, and Result() reads them back,
 * so user edits reach the opener. Typ, AdressID, BauteilVarianteID and OrderNr must be set before
 * the window is shown.
 */
#include "techdata/forms/fWebShop.h"
#include "ui/components.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "foundation/configvalues.h"
#include "foundation/htmlcodec.h"
#include "foundation/uErrMessages.h"
#include "techdata/forms/jsontreeview.h"
#include "techdata/shopaddress.h"
#include "techdata/webabfrage.h"
#include "techdata/webproxy.h"
#include "techdata/xmltree.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/statusbutton.h"
#include "ui/forms/translateform.h"
#include "ui/mainhost.h"

namespace vorak {

extern QString LanguageFileName;  // the first language file (start values)

TfrmWebShop* frmWebShop = nullptr;

// The function object lives inside the function and is handed out by reference, so assigning to
// the returned value replaces the behaviour for all later callers. It is created on the first
// call, which avoids depending on the initialisation order of globals.
std::function<int(TfrmWebShop&)>& WebShopExecSeam() {
    static std::function<int(TfrmWebShop&)> seam = [](TfrmWebShop& w) { return w.exec(); };
    return seam;
}

// Starts as an empty function, and calling an empty std::function throws; spGotoLiefOnlineClick
// therefore tests it before use.
std::function<QString(qint64, const QString&)>& WebShopUrlBestnr() {
    static std::function<QString(qint64, const QString&)> fn;
    return fn;
}

namespace {

constexpr TColor kMarkColor = 0xC0C0FF;     // the marks and the status over the prices
constexpr TColor kMissingColor = 0xA0A0FF;  // supplier or order number missing

// Works on a copy of the widget's own palette, so other widgets keep their colours. Base is the
// background role of input fields.
void SetBaseColor(QWidget* w, TColor c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, ToQColor(c));
    w->setPalette(p);
}

// Busy cursor for the whole query, back to normal on every path.
struct BusyCursor {
    // Qt keeps override cursors on a stack, so this push needs exactly one pop. Tying the pop to
    // the destructor covers the early returns in the queries.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// A fresh client for the record, freed on every path.
struct FreshClient {
    // Keeps only a reference, so the query object must outlive this guard. The client is
    // configured here, before the query function runs, and stays alive until the calling method
    // returns.
    explicit FreshClient(TWebabfrage& w) : w_(w) {
        w_.Http = std::make_unique<HttpClient>();
        InitHttpSend(DB(), *w_.Http, QStringLiteral("1.1"));
    }
    ~FreshClient() { w_.Http.reset(); }
    TWebabfrage& w_;
};

// The buddy must already exist, so callers create the field first. The label has no parent here;
// the layout it is added to passes it to the dialog's widget tree.
QLabel* Caption(const char* name, const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text);
    l->setObjectName(QLatin1String(name));
    l->setBuddy(buddy);
    return l;
}

// Returns the same pointer with its concrete type, so a control can be created, named and stored
// in its member in one expression.
template <class W>
W* Named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QLineEdit* Edit(const char* name, bool readOnly) {
    auto* e = Named(new QLineEdit, name);
    e->setReadOnly(readOnly);
    return e;
}

// A text of the tree without any secret the request carried.
QString Masked(const QString& text, const QString& key) {
    QString t = MaskSecrets(text);
    // An empty key must be skipped: QString::replace with an empty search text matches between all
    // characters and would scatter the mask through the whole text.
    if (!key.isEmpty()) t.replace(key, QStringLiteral("*****"));
    return t;
}

}  // namespace

// Creates all controls first, then connects them, and only then translates, scales and sets start
// values, because those steps work on finished controls. No request is sent from here; that waits
// for FormShow.
TfrmWebShop::TfrmWebShop(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmWebShop"));
    setWindowTitle(QStringLiteral("Web Abfrage"));
    setModal(true);

    panHeader = Named(new QWidget, "panHeader");
    auto* header = new QGridLayout(panHeader);
    header->setContentsMargins(4, 4, 4, 0);
    edLief = Edit("edLief", true);
    edBestNr = Edit("edBestNr", true);
    spGotoLiefOnline = Named(new QToolButton, "spGotoLiefOnline");
    spGotoLiefOnline->setToolTip(QStringLiteral("Gehe zu Homepage Lieferant"));
    edInStock = Edit("edInStock", true);
    lbStatus = Named(new QLabel(QStringLiteral("-")), "lbStatus");
    header->addWidget(Caption("lbLief", QStringLiteral("Lieferant:"), edLief), 0, 0);
    header->addWidget(edLief, 0, 1);
    header->addWidget(Caption("lbInStock", QStringLiteral("Im Lager:"), edInStock), 0, 2);
    header->addWidget(edInStock, 0, 3);
    header->addWidget(Caption("lbBestNr", QStringLiteral("Bestell-Nr:"), edBestNr), 1, 0);
    header->addWidget(edBestNr, 1, 1);
    header->addWidget(spGotoLiefOnline, 1, 2);
    header->addWidget(lbStatus, 1, 3);

    auto* body = new QWidget;
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(4, 4, 4, 4);
    edHerstellerBez = Edit("edHerstellerBez", false);
    chkHerstellerBez = Named(new QCheckBox(QStringLiteral("In Bezeichnung")), "chkHerstellerBez");
    chkArtikelNr = Named(new QCheckBox(QStringLiteral("In ArtikelNr")), "chkArtikelNr");
    edEOL = Edit("edEOL", true);
    edEOL->setText(QStringLiteral("End of Life"));
    edAbge = Edit("edAbge", true);
    edAbge->setText(QStringLiteral("Abgekündigt"));
    edLiefBeschr = Edit("edLiefBeschr", false);
    chkLiefBeschr = Named(new QCheckBox, "chkLiefBeschr");
    int row = 0;
    grid->addWidget(Caption("lbHerstellerBez", QStringLiteral("Hersteller Bezeichnung:"), edHerstellerBez), row, 0);
    grid->addWidget(edHerstellerBez, row, 1);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(chkHerstellerBez);
    boxes->addWidget(chkArtikelNr);
    boxes->addWidget(edEOL);
    boxes->addWidget(edAbge);
    grid->addLayout(boxes, row++, 2);
    grid->addWidget(Caption("lbLiefBeschr", QStringLiteral("Lieferant Beschreibung:"), edLiefBeschr), row, 0);
    grid->addWidget(edLiefBeschr, row, 1);
    grid->addWidget(chkLiefBeschr, row++, 2);

    lstPreis = Named(new QTreeWidget, "lstPreis");
    lstPreis->setRootIsDecorated(false);
    lstPreis->setHeaderLabels({QStringLiteral("Ab Menge"), QStringLiteral("Preis"), QStringLiteral("BestellNr"),
                               QStringLiteral("Info"), QStringLiteral("Stückelung"), QStringLiteral("VPE")});
    chkPreis = Named(new QCheckBox, "chkPreis");
    // A child of the price list but in no layout, so it floats over the rows. Its position comes
    // from eventFilter whenever the list is resized.
    edStatus = Named(new QLineEdit(lstPreis), "edStatus");
    edStatus->setReadOnly(true);
    edStatus->setAlignment(Qt::AlignCenter);
    grid->addWidget(Caption("lbPreis", QStringLiteral("Preise:"), lstPreis), row, 0, Qt::AlignTop);
    grid->addWidget(lstPreis, row, 1);
    grid->addWidget(chkPreis, row++, 2, Qt::AlignTop);

    lstDatenb = Named(new QTreeWidget, "lstDatenb");
    lstDatenb->setRootIsDecorated(false);
    lstDatenb->setHeaderLabels({QStringLiteral("Art"), QStringLiteral("Link")});
    chkDatenb = Named(new QCheckBox, "chkDatenb");
    spGotoDataOnline = Named(new QToolButton, "spGotoDataOnline");
    spGotoDataOnline->setToolTip(QStringLiteral("Öffne Datenblatt"));
    // Stays off until a row becomes current; the currentItemChanged handler below switches it on
    // and off again.
    spGotoDataOnline->setEnabled(false);
    grid->addWidget(Caption("lbDatenb", QStringLiteral("Datenblätter:"), lstDatenb), row, 0, Qt::AlignTop);
    grid->addWidget(lstDatenb, row, 1);
    auto* sheetBoxes = new QVBoxLayout;
    sheetBoxes->addWidget(chkDatenb);
    sheetBoxes->addWidget(spGotoDataOnline);
    sheetBoxes->addStretch();
    grid->addLayout(sheetBoxes, row++, 2);
    // The rows counted up above end with the prices in row 2 and the datasheets in row 3, so spare
    // height is shared 3 to 1 between them. Inserting a grid row above means changing these
    // numbers.
    grid->setRowStretch(2, 3);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);

    btnOK = Named(new QPushButton(QStringLiteral("Daten übernehmen")), "btnOK");
    btnOK->setDefault(true);
    Button1 = Named(new QPushButton(QStringLiteral("Abbruch")), "Button1");
    spView = Named(new QToolButton, "spView");
    spView->setText(QStringLiteral("➭"));
    spView->setCheckable(true);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 0, 4, 4);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(Button1);
    buttons->addWidget(spView);

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(panHeader);
    leftLayout->addWidget(body, 1);
    leftLayout->addLayout(buttons);

    panTVJSON = Named(new QWidget, "panTVJSON");
    auto* raw = new QVBoxLayout(panTVJSON);
    raw->setContentsMargins(0, 4, 4, 4);
    TVJSON = Named(new QTreeWidget, "TVJSON");
    TVJSON->setHeaderHidden(true);
    TVJSON->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    memTest = Named(new QPlainTextEdit, "memTest");
    memTest->setReadOnly(true);
    memTest->setMaximumHeight(80);
    // Only the display depends on the log level. Apply appends its lines even while the field is
    // hidden, and Result() reads them from there.
    memTest->setVisible(LogLevel >= 1);
    raw->addWidget(TVJSON, 1);
    raw->addWidget(memTest);
    // Gives the panel a width before it is first shown, which spViewClick uses to widen the
    // window.
    panTVJSON->resize(320, panTVJSON->height());

    splTVJSON = Named(new QSplitter(Qt::Horizontal), "splTVJSON");
    splTVJSON->addWidget(left);
    splTVJSON->addWidget(panTVJSON);
    splTVJSON->setStretchFactor(0, 1);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(splTVJSON);

    // Resize and key events arrive at the view itself, while mouse events of an item view arrive
    // at its viewport. That is why the raw tree is watched at both and the datasheet list only at
    // its viewport.
    lstPreis->installEventFilter(this);
    lstDatenb->viewport()->installEventFilter(this);
    TVJSON->installEventFilter(this);
    TVJSON->viewport()->installEventFilter(this);

    tmrStart = Named(new QTimer(this), "tmrStart");
    tmrStart->setInterval(200);
    tmrStart->setSingleShot(true);
    connect(tmrStart, &QTimer::timeout, this, [this] { tmrStartTimer(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(spView, &QToolButton::clicked, this, [this] { spViewClick(); });
    connect(spGotoLiefOnline, &QToolButton::clicked, this, [this] { spGotoLiefOnlineClick(); });
    connect(spGotoDataOnline, &QToolButton::clicked, this, [this] { spGotoDataOnlineClick(); });
    connect(lstDatenb, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* i, int) { lstDatenbItemChanged(i); });
    connect(lstDatenb, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { spGotoDataOnline->setEnabled(current != nullptr); });
    connect(TVJSON, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i, int) { EditText = i->text(0); });
    connect(TVJSON, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem* i, int) {
        // an edit never changes the tree
        const QString kept = i->data(0, Qt::UserRole).toString();
        // Writing the text back raises itemChanged again; the second pass finds both texts equal
        // and stops, so this can't loop.
        if (i->text(0) != kept) i->setText(0, kept);
    });

    // 1: translation, caption hooks, font and scaling
    TranslateFormFile(this, LanguageFileName);
    TranslateFormFile(this, LanguageFileName2);
    if (DB().Connected()) TranslateFormDB(this, DB().Handle(), DataBaseTypeIndex);
    FormlbChangeSetEvents(this);
    SetFormFontHeight(this);
    FillJsonImages(ILJSON);
    ScaleForm(this, ScaleFormular());
    ScaleImageListByPercent(ILJSON, ScaleFormular());
    // 2: start values
    frmWebShop = this;
    edLiefBeschr->clear();
    edHerstellerBez->clear();
    // 3, 4: columns, lists, raw panel
    SetPriceColumns(false);
    lstPreis->clear();
    lstDatenb->clear();
    TVJSON->clear();
    panTVJSON->hide();
    // 5: marks
    for (QLineEdit* e : {edEOL, edAbge, edStatus}) {
        SetBaseColor(e, kMarkColor);
        e->hide();
    }
    // 6: the width of the main window's panel
    resize((parent ? qMin(parent->width(), 900) : 760) + 4, 560);
    // 8: both link buttons with the parts page's glyph
    QIcon glyph;
    // The button may be missing or of another type; qobject_cast then yields null, the glyph stays
    // empty and the style's link icon takes its place.
    if (TMainHost::instance())
        if (auto* b = qobject_cast<QAbstractButton*>(TMainHost::instance()->FindMainComponent(QStringLiteral("spGotoLiefOnline"))))
            glyph = b->icon();
    if (glyph.isNull()) glyph = style()->standardIcon(QStyle::SP_DirLinkIcon);
    for (QToolButton* b : {spGotoLiefOnline, spGotoDataOnline}) {
        b->setText(QString());
        b->setIcon(glyph);
    }
    // the controls by name, for the language files and the text dump
    RegisterNamedChildren(this);
}

// The comparison matters when a second window was created meanwhile: its pointer must survive the
// end of the first one.
TfrmWebShop::~TfrmWebShop() {
    OrderNr.clear();
    if (frmWebShop == this) frmWebShop = nullptr;
}

// Runs FormShow before the modal loop starts. The showEvent that follows finds shown_ set and
// doesn't repeat it; a plain show() without exec gets there through showEvent alone.
int TfrmWebShop::exec() {
    if (!shown_) FormShow();
    return QDialog::exec();
}

void TfrmWebShop::showEvent(QShowEvent* e) {
    if (!shown_) FormShow();
    QDialog::showEvent(e);
}

// Runs once per window, because shown_ is set first and both callers test it. With a missing value
// no timer starts, and the raw tree gets one error line for each failed condition.
void TfrmWebShop::FormShow() {
    shown_ = true;
    // value(0) gives an empty string for an empty list, where at(0) would be out of range.
    const QString first = OrderNr.value(0);
    const bool may = !first.isEmpty() && AdressID >= 1 && Typ >= 0;
    if (may) {
        // The query runs later from the event loop, so the dialog can appear before the request
        // holds up the thread.
        tmrStart->start();
    } else {
        TVJSON->clear();
        if (AdressID < 1) AddTreeNode(nullptr, QStringLiteral("Error: AdressID is <= 0"));
        if (first.isEmpty()) AddTreeNode(nullptr, QStringLiteral("Error: OrderNr is empty"));
        if (Typ < 0) AddTreeNode(nullptr, QStringLiteral("Error: Typ is < 0"));
    }
    spGotoLiefOnline->setEnabled(may);
    edLief->setText(LiefName);
    edBestNr->setText(first);
    if (first.isEmpty()) SetBaseColor(edBestNr, kMissingColor);
    if (AdressID == 0) SetBaseColor(edLief, kMissingColor);
    // Pins the header to the height its contents need, so extra window height goes to the lists
    // below.
    panHeader->setFixedHeight(panHeader->sizeHint().height());
}

// The address ID alone selects the distributor, and the first match wins; Typ was only checked for
// being set. An ID that matches none of the three sends nothing and leaves the window as it is.
void TfrmWebShop::tmrStartTimer() {
    tmrStart->stop();
    if (OrderNr.value(0).isEmpty()) return;
    if (AdressID == WebFarnell.AdrID) AbfrageFarnell();
    else if (AdressID == WebMouser.AdrID) AbfrageMouser();
    else if (AdressID == WebDigiKey.AdrID) AbfrageDigikey();
}

// Quantity and price stay visible in both modes. Columns 4 and 5 are hidden in both, yet their
// texts remain in the rows and are returned by Result().
void TfrmWebShop::SetPriceColumns(bool package) {
    lstPreis->setColumnHidden(2, !package);
    lstPreis->setColumnHidden(3, !package);
    lstPreis->setColumnHidden(4, true);
    lstPreis->setColumnHidden(5, true);
    if (package) {
        lstPreis->resizeColumnToContents(2);
        lstPreis->resizeColumnToContents(3);
    }
}

// Must run before Apply, which appends rows to the lists. OK stays disabled until VariantCheck
// finds a price row, so a failed query can't be accepted. The texts of edStatus and edInStock are
// left alone here.
void TfrmWebShop::Reset() {
    edLiefBeschr->clear();
    edHerstellerBez->clear();
    lbStatus->clear();
    lstPreis->clear();
    lstDatenb->clear();
    TVJSON->clear();
    for (QCheckBox* c : {chkLiefBeschr, chkHerstellerBez, chkArtikelNr, chkPreis, chkDatenb}) c->setChecked(false);
    btnOK->setEnabled(false);
    for (QLineEdit* e : {edEOL, edAbge, edStatus}) e->hide();
}

// Without a parent the node goes to the top level. The item is editable so its text can be
// selected and copied in the editor; the itemChanged handler undoes any change.
QTreeWidgetItem* TfrmWebShop::AddTreeNode(QTreeWidgetItem* parent, const QString& text, int image) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TVJSON);
    item->setText(0, text);
    // Holds the text the itemChanged handler restores. The item is already in the tree, so setText
    // above fires that handler while this value is still empty and the caption is blanked; storing
    // the value fires it again and the caption comes back. Leaving this line out would leave the
    // nodes blank.
    item->setData(0, Qt::UserRole, text);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (image >= 0) item->setIcon(0, QIcon(QPixmap::fromImage(ILJSON.image(image))));
    return item;
}

// Adds the node before its children, which need it as their parent; the recursion keeps the order
// of the reply.
void TfrmWebShop::AddTreeNodes(QTreeWidgetItem* parent, const TReplyNode& node) {
    QTreeWidgetItem* item = AddTreeNode(parent, node.text, node.image);
    for (const TReplyNode& c : node.children) AddTreeNodes(item, c);
}

// Builds plain nodes first and converts them to tree items afterwards. With a parent, holder
// stands in for it, so an image set on holder can be carried over to the real item. The last
// argument is not used.
void TfrmWebShop::ShowJSONData_(QTreeWidgetItem* parent, const OrderedJson& data, int) {
    TReplyNode holder;
    AddJsonNodes(parent ? &holder : nullptr, holder.children, data);
    for (const TReplyNode& c : holder.children) AddTreeNodes(parent, c);
    if (parent && holder.image >= 0) parent->setIcon(0, QIcon(QPixmap::fromImage(ILJSON.image(holder.image))));
}

void TfrmWebShop::ShowXMLData_(QTreeWidgetItem* parent, const QDomElement& item, int) {
    if (item.isNull()) return;
    AddTreeNodes(parent, XmlReplyTree(item));
}

// Shows the message over the price list and also logs it, so it is still on record after the
// window closes.
void TfrmWebShop::StatusError(const QString& text) {
    edStatus->setText(text);
    edStatus->show();
    WriteLog(text, 0, clLogError);
}

// Copies a mapped reply into the widgets and expects lists emptied by Reset. It sets the boxes'
// check marks only; whether they are enabled is decided by VariantCheck, which must follow.
void TfrmWebShop::Apply(const TWebShopResult& r) {
    edLiefBeschr->setText(r.LiefBeschr);
    edHerstellerBez->setText(r.HerstellerBez);
    // An empty value keeps what the field already shows; the status text and the product address
    // below are handled the same way.
    if (!r.InStock.isEmpty()) edInStock->setText(r.InStock);
    lbStatus->setText(r.ProductStatus);
    if (!r.StatusText.isEmpty()) edStatus->setText(r.StatusText);
    edEOL->setVisible(r.EndOfLife);
    edAbge->setVisible(r.Discontinued);
    for (const TWebPriceRow& p : r.Prices) {
        auto* item = new QTreeWidgetItem(lstPreis);
        item->setText(0, p.caption);
        // Column 0 holds the caption, so subItems[0] goes to column 1, subItems[1] to column 2 and
        // so on. Result() reverses this shift.
        for (int i = 0; i < p.subItems.size(); ++i) item->setText(i + 1, p.subItems[i]);
        item->setCheckState(0, p.checked ? Qt::Checked : Qt::Unchecked);
    }
    {
        // Without the block, setting a check mark would call lstDatenbItemChanged, which unchecks
        // the other rows. Blocked, the marks stay as the mapping chose them.
        const QSignalBlocker block(lstDatenb);
        for (const TWebDatasheetRow& d : r.Datasheets) {
            auto* item = new QTreeWidgetItem(lstDatenb);
            item->setText(0, d.caption);
            item->setText(1, d.url);
            item->setCheckState(0, d.checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    for (int c = 0; c < 4; ++c)
        if (!lstPreis->isColumnHidden(c)) lstPreis->resizeColumnToContents(c);
    lstDatenb->resizeColumnToContents(0);
    iMengeVPE = r.MengeVPE;
    iMengeDiv = r.MengeDiv;
    if (!r.ProductUrl.isEmpty()) ProductUrl = r.ProductUrl;
    // Replaces the opener's list with the one from the mapping, which may hold more numbers. Later
    // uses of entry 0, such as the supplier link, read the new list.
    OrderNr = r.OrderNr;
    chkHerstellerBez->setChecked(r.Boxes.HerstellerBez.checked);
    chkArtikelNr->setChecked(r.Boxes.ArtikelNr.checked);
    chkLiefBeschr->setChecked(r.Boxes.LiefBeschr.checked);
    chkPreis->setChecked(r.Boxes.Preis.checked);
    chkDatenb->setChecked(r.Boxes.Datenb.checked);
    for (const QString& line : r.Diagnostics) memTest->appendPlainText(line);
}

// A reply that can't be parsed arrives as an exception and is told apart from a query that merely
// failed: the first ends with an error line, the second leaves the lists empty.
void TfrmWebShop::AbfrageFarnell() {
    BusyCursor busy;
    Reset();
    edStatus->clear();
    edInStock->clear();
    SetPriceColumns(false);
    iMengeVPE = iMengeDiv = 1;
    TWebabfrage& w = WebFarnell;
    FreshClient client(w);
    w.SearchText = OrderNr.value(0).trimmed();
    bool ok = false;
    bool json = true;
    try {
        ok = WebAbfrageFarnell();
    } catch (const std::exception&) {
        json = false;
    }
    QTreeWidgetItem* node = AddTreeNode(nullptr, QStringLiteral("WebQuery HttpGET"));
    AddTreeNode(node, w.MaskedUrl());
    // The reply text is added even when parsing failed, as it is then the only clue to what the
    // server sent. The key is masked in it first.
    if (ok || !json) AddTreeNode(node, Masked(w.Answer, w.ApiKey));
    memTest->clear();
    if (!json) {
        StatusError(QStringLiteral("E: Farnell reply is not JSON"));
        return;
    }
    if (ok && w.Json) {
        ShowJSONData_(nullptr, *w.Json, 0);
        const TWebShopResult r = MapFarnellReply(*w.Json, OrderNr);
        // Without a mapped result the window stays as Reset left it, with OK disabled, while the
        // raw tree still shows the reply.
        if (r.Mapped) {
            Apply(r);
            VariantCheck();
        }
    }
    // The status line covers the middle of the price list, so it appears only when there are no
    // rows to hide and there is a text to show.
    edStatus->setVisible(lstPreis->topLevelItemCount() == 0 && !edStatus->text().isEmpty());
}

// Without an API key it returns before Reset, so nothing in the window changes. The request body
// is shown twice in the raw tree: as one line, and below that split into its lines.
void TfrmWebShop::AbfrageMouser() {
    TWebabfrage& w = WebMouser;
    if (w.ApiKey.isEmpty()) return;
    BusyCursor busy;
    Reset();
    SetPriceColumns(false);
    iMengeVPE = iMengeDiv = 1;
    w.SearchText = OrderNr.value(0);
    const bool ok = WebAbfrageMouser();
    QTreeWidgetItem* node = AddTreeNode(nullptr, QStringLiteral("WebQuery HttpPOST"));
    AddTreeNode(node, w.MaskedUrl());
    const QString body = Masked(w.Body, w.ApiKey);
    QString shown = body;
    // The two-character break goes first, so that "a", CR, LF, "b" becomes "a¶b"; replacing single
    // characters first would give two marks.
    shown.replace(QLatin1String("\r\n"), QStringLiteral("¶")).replace(QLatin1Char('\r'), QStringLiteral("¶"));
    shown.replace(QLatin1Char('\n'), QStringLiteral("¶"));
    QTreeWidgetItem* bodyNode = AddTreeNode(node, shown);
    // The pair stands first in the pattern for the same reason: otherwise each CR LF would add an
    // empty node.
    for (const QString& line : body.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) AddTreeNode(bodyNode, line);
    memTest->clear();
    if (!ok || !w.Xml) {
        if (!w.ErrorText.isEmpty()) {
            QTreeWidgetItem* error = AddTreeNode(node, w.ErrorText);
            // The server's answer is added under this one error text only; for other errors the
            // message stands alone.
            if (w.ErrorText == QLatin1String("Response Error") && !w.Answer.isEmpty())
                AddTreeNode(error, Masked(w.Answer, w.ApiKey));
        }
        if (!SSLAvailable) {  // the query has logged why it sent nothing; the error line says it too
            edStatus->setText(w.ErrorText);
            edStatus->show();
        }
        return;
    }
    ShowXMLData_(nullptr, MouserDisplayRoot(*w.Xml), 0);
    const TWebShopResult r = MapMouserReply(*w.Xml, OrderNr);
    Apply(r);
    VariantCheck();
    edStatus->setVisible(lstPreis->topLevelItemCount() == 0 && !edStatus->text().isEmpty());
}

// Needs an access token before the product query, so the steps have a fixed order: TLS check,
// token, new client, query. Each failure shows its own message where there is one and returns,
// leaving OK disabled by Reset.
void TfrmWebShop::AbfrageDigikey() {
    BusyCursor busy;
    Reset();
    SetPriceColumns(true);
    // An address from an earlier reply would otherwise take precedence in spGotoLiefOnlineClick.
    ProductUrl.clear();
    TWebabfrage& w = WebDigiKey;
    if (!SSLAvailable) {
        edStatus->setText(QStringLiteral("OpenSSL DLL's V3 not installed!"));
        edStatus->show();
        return;
    }
    if (!AbfrageDigikeyOAuth(DB())) {
        if (!w.ErrorText.isEmpty()) {
            edStatus->setText(MaskSecrets(w.ErrorText));
            edStatus->show();
        }
        return;
    }
    FreshClient client(w);
    QTreeWidgetItem* token = AddTreeNode(nullptr, QStringLiteral("WebQuery AccessToken"));
    // The tree records that a token was obtained but shows only a mask, never the token.
    AddTreeNode(token, QStringLiteral("*****"));
    w.SearchText = OrderNr.value(0);
    bool ok = false;
    bool json = true;
    try {
        ok = WebAbfrageDigikey();
    } catch (const std::exception&) {
        // An exception counts as an answer received, so the "no answer" branch below is passed
        // over and the result code and content are judged instead.
        ok = true;
        json = false;
    }
    QTreeWidgetItem* node = AddTreeNode(nullptr, QStringLiteral("WebQuery HttpGET"));
    AddTreeNode(node, w.MaskedUrl());
    if (!ok) {
        StatusError(QStringLiteral("E: DigiKeyAPI no answer (%1)").arg(w.ResultCode));
        return;
    }
    if (json && w.ResultCode == 200 && w.Json) ShowJSONData_(nullptr, *w.Json, 0);
    // Any code other than 200 ends here, even if the body was JSON: a 404 shows "E: DigiKeyAPI no
    // data (404)". The check also guards the dereference of w.Json further down.
    if (w.ResultCode != 200 || !w.Json) {
        StatusError(QStringLiteral("E: DigiKeyAPI no data (%1)").arg(w.ResultCode));
        return;
    }
    if (!json) {
        StatusError(QStringLiteral("E: DigiKey reply is not JSON"));
        return;
    }
    // The current quantity factors go into the mapping, and Apply then overwrites them with those
    // of the result. They are not set to 1 first, as the other two queries do.
    const TWebShopResult r = MapDigiKeyReply(*w.Json, OrderNr, w.SearchText, iMengeVPE, iMengeDiv);
    if (!r.Mapped) return;
    Apply(r);
    edStatus->setVisible(r.StatusVisible());
    VariantCheck();
}

// Reads the boxes into plain values, lets ApplyVariantCheck decide on them against the stored
// variant, and writes the outcome back. It must come after Apply, because it starts from the marks
// set there.
void TfrmWebShop::VariantCheck() {
    // Stays empty both when no variant is set and when the ID has no row, so ApplyVariantCheck can
    // tell "no variant" from a variant with empty fields.
    std::optional<TWebVariantTargets> targets;
    if (BauteilVarianteID != 0) {
        std::unique_ptr<TZReadOnlyQuery> qry(CreateROQuery());
        qry->SQL().SetText(QStringLiteral("SELECT * FROM bauteilvariante WHERE ID=%1").arg(BauteilVarianteID));
        qry->Open();
        if (!qry->Eof()) {
            auto text = [&qry](const char* f) { return qry->FieldByName(QLatin1String(f))->AsString(); };
            // The texts are assigned by position, so their order must match the members of
            // TWebVariantTargets.
            targets = TWebVariantTargets{text("Bezeichnung"), text("ArtikelNr"), text("Bemerkung"), text("Handbuch")};
        }
        qry->Close();
    }
    // The price box is neither read nor written back here, so it keeps the state Apply gave it.
    TWebShopBoxes b;
    auto read = [](QCheckBox* c) { return TWebBox{c->isChecked(), c->isEnabled()}; };
    b.HerstellerBez = read(chkHerstellerBez);
    b.ArtikelNr = read(chkArtikelNr);
    b.LiefBeschr = read(chkLiefBeschr);
    b.Datenb = read(chkDatenb);
    ApplyVariantCheck(b, targets);
    auto write = [](QCheckBox* c, const TWebBox& box) {
        c->setChecked(box.checked);
        c->setEnabled(box.enabled);
    };
    write(chkHerstellerBez, b.HerstellerBez);
    write(chkArtikelNr, b.ArtikelNr);
    write(chkLiefBeschr, b.LiefBeschr);
    write(chkDatenb, b.Datenb);
    btnOK->setEnabled(lstPreis->topLevelItemCount() > 0);
}

// Makes the check marks exclusive: checking one row unchecks the others. Unchecking returns at
// once, so having no row checked is allowed too.
void TfrmWebShop::lstDatenbItemChanged(QTreeWidgetItem* item) {
    if (checkingRows_ || !item || item->checkState(0) != Qt::Checked) return;
    // Each setCheckState below raises itemChanged again; the flag makes those nested calls return
    // immediately.
    checkingRows_ = true;
    for (int i = 0; i < lstDatenb->topLevelItemCount(); ++i) {
        QTreeWidgetItem* other = lstDatenb->topLevelItem(i);
        if (other != item) other->setCheckState(0, Qt::Unchecked);
    }
    checkingRows_ = false;
}

// Lets the take-over box follow the clicked row: a checked row checks it, an unchecked one clears
// it. While the box is disabled, the row loses its mark first, so both end up unchecked.
void TfrmWebShop::lstDatenbMouseUp(QTreeWidgetItem* item) {
    if (!item) return;
    if (!chkDatenb->isEnabled()) item->setCheckState(0, Qt::Unchecked);
    chkDatenb->setChecked(item->checkState(0) == Qt::Checked);
}

void TfrmWebShop::spGotoDataOnlineClick() {
    QTreeWidgetItem* item = lstDatenb->currentItem();
    if (item && !item->text(1).isEmpty()) OpenBrowserAddress(item->text(1));
}

// A product address from the reply wins. Otherwise one is built from the supplier's ID and the
// first order number, and if that comes out empty the button is disabled, since another click
// would give nothing either.
void TfrmWebShop::spGotoLiefOnlineClick() {
    if (!ProductUrl.isEmpty()) {
        OpenBrowserAddress(ProductUrl);
        return;
    }
    const QString first = OrderNr.value(0);
    LiefUrl = WebShopUrlBestnr() ? WebShopUrlBestnr()(AdressID, first.isEmpty() ? QString() : URLEncode(first)) : QString();
    spGotoLiefOnline->setEnabled(!LiefUrl.isEmpty());
    if (!LiefUrl.isEmpty()) OpenBrowserAddress(ShopAddress(LiefUrl, false, true));
}

// The button has already toggled when clicked arrives, so isChecked() is the new state. The window
// grows by the panel's width and shrinks by it again, leaving the left side its room: 904 with a
// 320 panel becomes 1224 and then 904.
void TfrmWebShop::spViewClick() {
    // Read before the panel is hidden, so a width the user dragged with the splitter is the one
    // taken off again.
    const int panel = qMax(panTVJSON->width(), 320);
    if (spView->isChecked()) {
        resize(width() + panel, height());
        panTVJSON->show();
    } else {
        panTVJSON->hide();
        // The lower bound keeps the window usable if the user made it narrow while the panel was
        // open.
        resize(qMax(width() - panel, minimumSizeHint().width()), height());
    }
}

// Returning true swallows the event; whatever isn't fully handled here falls through to QDialog,
// so the views still get their normal behaviour.
bool TfrmWebShop::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lstPreis && e->type() == QEvent::Resize) {
        const QRect r = lstPreis->rect();
        const int w = r.width() * 2 / 3;
        // Centres a 24 pixel high strip over two thirds of the list: a list 300 wide has its
        // centre at 149, which gives a strip from x 49 with width 200.
        edStatus->setGeometry(r.center().x() - w / 2, r.center().y() - 12, w, 24);
    } else if (watched == lstDatenb->viewport() && e->type() == QEvent::MouseButtonRelease) {
        const auto* m = static_cast<QMouseEvent*>(e);
        QTreeWidgetItem* item = lstDatenb->itemAt(m->position().toPoint());
        // The filter sees the release before the list does, so the check mark hasn't toggled yet.
        // The zero timer runs the handler once the list has processed the click.
        QTimer::singleShot(0, this, [this, item] {
            // The row may have been deleted before the timer fires, so the pointer is only
            // compared with the rows that exist now and used on a match. A click beside the rows
            // gives null and matches none.
            for (int i = 0; i < lstDatenb->topLevelItemCount(); ++i)
                if (lstDatenb->topLevelItem(i) == item) lstDatenbMouseUp(item);
        });
    } else if (watched == TVJSON && e->type() == QEvent::KeyPress) {
        if (tvKeyDown(TVJSON, *static_cast<QKeyEvent*>(e))) return true;
    } else if (watched == TVJSON->viewport() && e->type() == QEvent::MouseButtonPress) {
        const auto* m = static_cast<QMouseEvent*>(e);
        // Shift and click opens or closes a whole branch. The press is swallowed when it hits a
        // node, so the view doesn't also change its selection.
        if (m->modifiers() & Qt::ShiftModifier) {
            if (QTreeWidgetItem* item = TVJSON->itemAt(m->position().toPoint())) {
                const QModelIndex index = TVJSON->indexFromItem(item);
                if (item->isExpanded()) {
                    // Held in a std::function because the lambda has to call itself by name. The
                    // children are closed as well, so opening the node again shows one level only.
                    std::function<void(QTreeWidgetItem*)> collapse = [&](QTreeWidgetItem* i) {
                        for (int c = 0; c < i->childCount(); ++c) collapse(i->child(c));
                        i->setExpanded(false);
                    };
                    collapse(item);
                } else {
                    TVJSON->expandRecursively(index);
                }
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Rebuilds the result from the widgets, so it carries the user's edits and check marks, not just
// the mapped reply. It can be called after the dialog has closed, as long as the window isn't
// deleted.
TWebShopResult TfrmWebShop::Result() const {
    TWebShopResult r;
    r.Mapped = true;
    r.LiefBeschr = edLiefBeschr->text();
    r.HerstellerBez = edHerstellerBez->text();
    r.InStock = edInStock->text();
    r.ProductStatus = lbStatus->text();
    r.StatusText = edStatus->text();
    // isHidden() reports only whether the mark itself was hidden. isVisible() would be false for
    // both marks once the dialog has closed, which is when the opener reads them.
    r.EndOfLife = !edEOL->isHidden();
    r.Discontinued = !edAbge->isHidden();
    for (int i = 0; i < lstPreis->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lstPreis->topLevelItem(i);
        TWebPriceRow row{item->text(0), {}, item->checkState(0) == Qt::Checked};
        // Starts at column 1 because the caption is column 0, and takes the hidden columns along,
        // so rows come back in the shape Apply received.
        for (int c = 1; c < item->columnCount(); ++c) row.subItems << item->text(c);
        r.Prices.push_back(row);
    }
    for (int i = 0; i < lstDatenb->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lstDatenb->topLevelItem(i);
        r.Datasheets.push_back({item->text(0), item->text(1), item->checkState(0) == Qt::Checked});
    }
    r.MengeVPE = iMengeVPE;
    r.MengeDiv = iMengeDiv;
    r.ProductUrl = ProductUrl;
    r.OrderNr = OrderNr;
    r.ShowPackageColumns = !lstPreis->isColumnHidden(2);
    r.Diagnostics = memTest->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    auto box = [](const QCheckBox* c) { return TWebBox{c->isChecked(), c->isEnabled()}; };
    // Filled by position: this order must match the member order of TWebShopBoxes, otherwise the
    // marks end up on the wrong fields.
    r.Boxes = {box(chkHerstellerBez), box(chkArtikelNr), box(chkLiefBeschr), box(chkPreis), box(chkDatenb)};
    return r;
}

}  // namespace vorak
