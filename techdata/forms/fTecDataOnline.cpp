/*
 * Runs a modal dialog that queries Digi-Key for one order number and writes chosen parts of the
 * reply into a variant. The caller sets the variant, address, type and order number after
 * construction; FormShow checks them and starts a timer whose tick clears the old results, runs
 * the query, fills the grid and lets TestArtikelNr decide what OK may offer. Grid cells are edited
 * through two floating editors that share the position editRow_/editCol_ and write into the cells
 * while the user types. OK reads the grid back and saves the variant and the name mapping in one
 * transaction. The query state lives in the shared WebDigiKey object, not in the window.
 */
#include "techdata/forms/fTecDataOnline.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/KvUtilK.h"
#include "foundation/clock.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/htmlcodec.h"
#include "foundation/uErrMessages.h"
#include "techdata/forms/fWebShop.h"
#include "techdata/forms/jsontreeview.h"
#include "techdata/shopaddress.h"
#include "techdata/tecdata.h"
#include "techdata/webabfrage.h"
#include "techdata/webproxy.h"
#include "ui/components.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/statusbutton.h"
#include "ui/forms/translateform.h"
#include "ui/mainhost.h"

namespace vorak {

TfrmTecDataOnline* frmTecDataOnline = nullptr;

// The function-local static is built on the first call, so the seam can be used whatever the
// initialisation order of other files. It is returned by reference: assigning to the result
// replaces it for later callers.
std::function<int(TfrmTecDataOnline&)>& TecDataOnlineExecSeam() {
    static std::function<int(TfrmTecDataOnline&)> seam = [](TfrmTecDataOnline& w) { return w.exec(); };
    return seam;
}

namespace {

constexpr TColor kMarkColor = 0xC0C0FF;     // discontinued, end of life, the status
constexpr TColor kMissingColor = 0xA0A0FF;  // supplier or order number missing
// AbfrageDigikey reads the mapping from this param row and TecDataSaveParam writes it back, so
// both must use the same number.
constexpr int kParNrMapping = 43;

// Without a main host the answer is false, so the window then counts as writable.
bool MainReadOnly() { return TMainHost::instance() && TMainHost::instance()->ReadOnlyMode(); }

void SetBaseColor(QWidget* w, TColor c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, ToQColor(c));
    w->setPalette(p);
}

// Hands back the same pointer with its own type, so a widget can be created, named and assigned in
// one expression. Widgets made this way without a parent get one when their layout is put on a
// widget.
template <class W>
W* Named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QLineEdit* ReadOnlyEdit(const char* name) {
    auto* e = Named(new QLineEdit, name);
    e->setReadOnly(true);
    return e;
}

QLabel* Caption(const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text);
    l->setBuddy(buddy);
    return l;
}

// Busy cursor (arrow with hourglass) for the whole query, back on every path.
struct BusyCursor {
    // Qt keeps override cursors on a stack, so each push needs exactly one pop; tying the pair to
    // the object's lifetime keeps early returns and exceptions balanced.
    BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// Accepts both line endings and drops empty lines: "x\r\n\ny" splits into "x\r", "" and "y" and
// comes back as "x" and "y". TecDataSaveParam joins the list with a plain line feed again.
QStringList MappingLines(const QString& memo) {
    QStringList lines = memo.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& s : lines)
        if (s.endsWith(QLatin1Char('\r'))) s.chop(1);
    return lines;
}

// Removes both quote characters wherever they stand, so a"b'c becomes abc. The event filter
// already stops typed quotes in the name editor; this also covers pasted text and names that came
// with the reply.
QString WithoutQuotes(QString s) {
    s.remove(QLatin1Char('"'));
    s.remove(QLatin1Char('\''));
    return s;
}

// A cell that was never given an item has a null item pointer and reads as empty text.
QString Cell(const QTableWidget* g, int row, int col) {
    const QTableWidgetItem* it = g->item(row, col);
    return it ? it->text() : QString();
}

}  // namespace

// The order matters: the widgets must exist before signals and event filters are attached, texts
// are translated before the form is scaled, and ClearOutputs at the end touches most of the
// widgets.
TfrmTecDataOnline::TfrmTecDataOnline(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmTecDataOnline"));
    setWindowTitle(QStringLiteral("Webabfrage technische Daten"));
    setModal(true);
    setProperty("HelpContext", 1130);
    frmTecDataOnline = this;

    panTop = Named(new QWidget, "panTop");
    auto* top = new QGridLayout(panTop);
    top->setContentsMargins(4, 4, 4, 0);
    edLief = ReadOnlyEdit("edLief");
    edBestNr = ReadOnlyEdit("edBestNr");
    spGotoLiefOnline = Named(new QToolButton, "spGotoLiefOnline");
    spGotoLiefOnline->setToolTip(QStringLiteral("Gehe zu Homepage Lieferant"));
    edInStock = ReadOnlyEdit("edInStock");
    lbStatus = Named(new QLabel, "lbStatus");
    edAbge = ReadOnlyEdit("edAbge");
    edAbge->setText(QString::fromUtf8("Abgekündigt"));
    edEOL = ReadOnlyEdit("edEOL");
    edEOL->setText(QStringLiteral("End of Life"));
    edHersteller = ReadOnlyEdit("edHersteller");
    chkHersteller = Named(new QCheckBox(QStringLiteral("Als Hersteller")), "chkHersteller");
    edArtikelNr = ReadOnlyEdit("edArtikelNr");
    chkArtikelNr = Named(new QCheckBox(QStringLiteral("Als ArtikelNr")), "chkArtikelNr");
    top->addWidget(Caption(QStringLiteral("Lieferant:"), edLief), 0, 0);
    top->addWidget(edLief, 0, 1);
    top->addWidget(Caption(QStringLiteral("Im Lager:"), edInStock), 0, 2);
    top->addWidget(edInStock, 0, 3);
    top->addWidget(lbStatus, 0, 4);
    top->addWidget(Caption(QStringLiteral("Bestell-Nr:"), edBestNr), 1, 0);
    auto* nr = new QHBoxLayout;
    nr->addWidget(edBestNr, 1);
    nr->addWidget(spGotoLiefOnline);
    top->addLayout(nr, 1, 1);
    top->addWidget(edAbge, 1, 3);
    top->addWidget(edEOL, 1, 4);
    top->addWidget(Caption(QStringLiteral("Hersteller:"), edHersteller), 2, 0);
    top->addWidget(edHersteller, 2, 1);
    top->addWidget(chkHersteller, 2, 2, 1, 2);
    top->addWidget(Caption(QStringLiteral("Hersteller Bez.:"), edArtikelNr), 3, 0);
    top->addWidget(edArtikelNr, 3, 1);
    top->addWidget(chkArtikelNr, 3, 2, 1, 2);
    top->setColumnStretch(1, 1);

    grdData = Named(new QTableWidget(0, 5), "grdData");
    grdData->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Bezeichnung"), QStringLiteral("Wert"),
                                        QStringLiteral("TecData"), QStringLiteral("Wert")});
    grdData->verticalHeader()->hide();
    grdData->setWordWrap(false);
    grdData->verticalHeader()->setDefaultSectionSize(grdData->fontMetrics().height() + 4);
    grdData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdData->setSelectionMode(QAbstractItemView::SingleSelection);
    grdData->setColumnWidth(0, 60);
    grdData->setColumnWidth(1, 170);
    grdData->setColumnWidth(2, 150);
    grdData->setColumnWidth(3, 150);
    grdData->horizontalHeader()->setStretchLastSection(true);
    // The editors are children of the viewport because SelectCell places them with visualItemRect,
    // which is in viewport coordinates.
    cboVeTecData = Named(new QComboBox(grdData->viewport()), "cboVeTecData");
    cboVeTecData->setEditable(true);
    // Without this, Qt would add a typed name to the list when Return is pressed.
    cboVeTecData->setInsertPolicy(QComboBox::NoInsert);
    cboVeTecData->setMaxVisibleItems(16);
    cboVeTecData->hide();
    edGrd = Named(new QLineEdit(grdData->viewport()), "edGrd");
    edGrd->hide();
    // Child of the grid itself and in no layout; eventFilter centres it over the grid on each
    // resize.
    edStatus = Named(new QLineEdit(grdData), "edStatus");
    edStatus->setReadOnly(true);
    edStatus->setAlignment(Qt::AlignCenter);

    btnOK = Named(new QPushButton(QStringLiteral("Daten übernehmen")), "btnOK");
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    Button1 = Named(new QPushButton(QStringLiteral("Abbruch")), "Button1");
    spView = Named(new QToolButton, "spView");
    spView->setText(QString::fromUtf8("➭"));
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
    leftLayout->addWidget(panTop);
    leftLayout->addWidget(grdData, 1);
    leftLayout->addLayout(buttons);

    panTVJSON = Named(new QWidget, "panTVJSON");
    auto* raw = new QVBoxLayout(panTVJSON);
    raw->setContentsMargins(0, 4, 4, 4);
    TVJSON = Named(new QTreeWidget, "TVJSON");
    TVJSON->setHeaderHidden(true);
    raw->addWidget(TVJSON);
    panTVJSON->resize(320, panTVJSON->height());
    spRaw = Named(new QSplitter(Qt::Horizontal), "spRaw");
    spRaw->addWidget(left);
    spRaw->addWidget(panTVJSON);
    spRaw->setStretchFactor(0, 1);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(spRaw);

    // Single shot with a short delay, so the query starts from the dialog's event loop once per
    // FormShow and not before the window comes up.
    tmrStart = Named(new QTimer(this), "tmrStart");
    tmrStart->setInterval(200);
    tmrStart->setSingleShot(true);

    for (QObject* c : std::initializer_list<QObject*>{
             panTop, edLief, edBestNr, spGotoLiefOnline, edInStock, lbStatus, edAbge, edEOL, edHersteller, chkHersteller,
             edArtikelNr, chkArtikelNr, grdData, cboVeTecData, edGrd, edStatus, panTVJSON, TVJSON, spRaw, spView, btnOK,
             Button1, tmrStart})
        RegisterComponent(this, c);

    connect(tmrStart, &QTimer::timeout, this, [this] { tmrStartTimer(); });
    // The dialog closes only after a successful take-over; on false it stays open with its data.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (btnOKClick()) accept();
    });
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(spView, &QToolButton::clicked, this, [this] { spViewClick(); });
    connect(spGotoLiefOnline, &QToolButton::clicked, this, [this] { spGotoLiefOnlineClick(); });
    connect(grdData, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) { SelectCell(row, col); });
    connect(cboVeTecData, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { TakeOwnName(cboVeTecData->itemText(i)); });
    // Typing and pasting arrive here, list picks through activated. Both may fire for one choice,
    // which does no harm because TakeOwnName gives the same cells for the same text.
    connect(cboVeTecData, &QComboBox::editTextChanged, this, [this](const QString& t) { TakeOwnName(t); });
    // textEdited reports user input only, so the setText in SelectCell does not write back into
    // the grid. Column 4 is the one column this editor may change.
    connect(edGrd, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (editCol_ != 4 || editRow_ < 0) return;
        if (QTableWidgetItem* it = grdData->item(editRow_, 4)) it->setText(t);
    });
    grdData->installEventFilter(this);
    cboVeTecData->installEventFilter(this);
    // The combo box and its inner line edit are separate objects for key events, so both are
    // watched.
    if (cboVeTecData->lineEdit()) cboVeTecData->lineEdit()->installEventFilter(this);
    edStatus->installEventFilter(this);
    TVJSON->installEventFilter(this);
    grdData->installEventFilter(this);

    // 1: translation, caption hooks, font and scaling
    TranslateDialog(this);
    SetFormFontHeight(this);
    FillJsonImages(ILJSON);
    ScaleForm(this, ScaleFormular());
    ScaleImageListByPercent(ILJSON, ScaleFormular());
    // 2: start values
    Typ = -1;
    // These values mean "not set". FormShow refuses to query without an address and a type, and
    // btnOKClick refuses to write without a variant, so the caller must fill them after
    // construction and before showing.
    AdrID = VarianteID = 0;
    LiefUrl.clear();
    TVJSON->clear();
    // 3: the raw panel hidden, as wide as the main panel
    panTVJSON->hide();
    // The width follows the owner up to 820: an owner 1000 wide gives 824, one 600 wide gives 604,
    // and no owner gives 764.
    resize((owner ? qMin(owner->width(), 820) : 760) + 4, 520);
    // 4: the result edits
    ClearOutputs();
    for (QLineEdit* e : {edEOL, edAbge, edStatus}) {
        SetBaseColor(e, kMarkColor);
        e->hide();
    }
    // the product page button with the parts page's glyph
    QIcon glyph;
    if (TMainHost::instance())
        if (auto* b = qobject_cast<QAbstractButton*>(TMainHost::instance()->FindMainComponent(QStringLiteral("spGotoLiefOnline"))))
            glyph = b->icon();
    // With no main host, no such button or an empty icon there, the style's link icon is used
    // instead.
    if (glyph.isNull()) glyph = style()->standardIcon(QStyle::SP_DirLinkIcon);
    spGotoLiefOnline->setIcon(glyph);
}

TfrmTecDataOnline::~TfrmTecDataOnline() {
    BestellNr.clear();
    // Cleared only if it still points here, so the entry of a window created later survives.
    if (frmTecDataOnline == this) frmTecDataOnline = nullptr;
}

// Prepares the window before the modal loop and sets shown_, so that showEvent does not run
// FormShow a second time. The flag is dropped afterwards so the next showing prepares again.
int TfrmTecDataOnline::exec() {
    FormShow();
    shown_ = true;
    const int r = QDialog::exec();
    shown_ = false;
    return r;
}

// Covers showing the window without exec, where nothing has called FormShow yet.
void TfrmTecDataOnline::showEvent(QShowEvent* e) {
    if (!shown_) {
        FormShow();
        shown_ = true;
    }
    QDialog::showEvent(e);
}

void TfrmTecDataOnline::FormShow() {
    // 1
    edStatus->hide();
    // 2, 3
    const QString first = BestellNr.value(0);
    // value(0) on an empty list gives an empty string, so a missing order number fails this check
    // like an empty one. The timer, and with it the query, starts only when all three conditions
    // hold.
    const bool may = !first.isEmpty() && AdrID >= 1 && Typ >= 0;
    if (may) {
        tmrStart->start();
    } else {
        // Each condition is reported on its own line, so up to three errors can stand in the tree
        // together.
        TVJSON->clear();
        if (AdrID < 1) AddTreeText(TVJSON, nullptr, QStringLiteral("Error: AdressID is <= 0"), jiNone, ILJSON);
        if (first.isEmpty()) AddTreeText(TVJSON, nullptr, QStringLiteral("Error: OrderNr is empty"), jiNone, ILJSON);
        if (Typ < 0) AddTreeText(TVJSON, nullptr, QStringLiteral("Error: Typ is < 0"), jiNone, ILJSON);
    }
    // 4
    spGotoLiefOnline->setEnabled(may);
    // 5
    edLief->setText(LiefName);
    edBestNr->setText(first);
    // Both branches set the colour because the window is reused: a mark from an earlier showing
    // must go once the value is there.
    SetBaseColor(edBestNr, first.isEmpty() ? kMissingColor : ColorToRGB(clWindow));
    SetBaseColor(edLief, AdrID == 0 ? kMissingColor : ColorToRGB(clWindow));
}

// Puts the window back to the state before a query. The supplier and order number edits are left
// alone, as FormShow has just filled them. The editors are hidden first because they refer to rows
// that vanish at the end.
void TfrmTecDataOnline::ClearOutputs() {
    HideEditors();
    TVJSON->clear();
    for (QLineEdit* e : {edInStock, edHersteller, edArtikelNr, edStatus}) e->clear();
    // 0 stands for "no manufacturer address matched"; btnOKClick writes Adr_ID only for a tag
    // above 0.
    SetTag(edHersteller, 0);
    lbStatus->clear();
    LiefUrl.clear();
    for (QLineEdit* e : {edEOL, edAbge, edStatus}) e->hide();
    btnOK->setEnabled(false);
    grdData->setRowCount(0);
}

// Runs the query only if the supplier address is the one configured for Digi-Key; otherwise the
// window stays empty. AbfrageDigikey reports its expected failures by returning, so TestArtikelNr
// still runs after them and settles the buttons. Exceptions end here in the log, since they must
// not pass through Qt's event loop.
void TfrmTecDataOnline::tmrStartTimer() {
    tmrStart->stop();
    try {
        // 1
        ClearOutputs();
        // 2
        if (BestellNr.value(0).isEmpty() || AdrID != WebDigiKey.AdrID) return;
        AbfrageDigikey();
        TestArtikelNr();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("E: ") + MaskSecrets(ExceptionMessage(e)), 0, clLogError);
    }
}

// Shows and logs the text unmasked, so pass only text without secrets; the callers here use fixed
// wording plus the result code.
void TfrmTecDataOnline::StatusError(const QString& text) {
    edStatus->setText(text);
    edStatus->show();
    WriteLog(text, 0, clLogError);
}

// Gets a token, creates the client, sends the request, shows the raw reply in the tree and hands
// reply and mapping to Apply. Each failure leaves a text for the status edit where there is one
// and returns with the grid still empty.
void TfrmTecDataOnline::AbfrageDigikey() {
    BusyCursor busy;
    TWebabfrage& w = WebDigiKey;
    // Declared after the busy cursor and therefore destroyed before it: the client is freed and
    // the panel sized while the cursor still shows work.
    struct Finally {
        TfrmTecDataOnline* f;
        ~Finally() {
            // the client freed and the top panel down to the part number, on every path
            WebDigiKey.Http.reset();
            f->panTop->setFixedHeight(f->panTop->sizeHint().height());
        }
    } finally{this};
    // 1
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
    // 2
    w.Http = std::make_unique<HttpClient>();
    InitHttpSend(DB(), *w.Http, QStringLiteral("1.1"));
    // 3
    if (DateTimeToDayNumber(Clock::instance().now()) < w.TokenExpiry)
        AddTreeText(TVJSON, nullptr, QStringLiteral("WebQuery AccessToken"), jiNone, ILJSON);
    // 4
    w.SearchText = BestellNr.value(0);
    // The two flags choose the message. ok false gives "no answer"; ok true with json false gives
    // "no data". A reply with code 200 and an HTML body makes the parser throw and ends as "no
    // data (200)".
    bool ok = false;
    bool json = true;
    try {
        ok = WebAbfrageDigikey();
    } catch (const std::exception&) {
        // a body that is not JSON: answered, but no data
        ok = true;
        json = false;
    }
    QTreeWidgetItem* get = AddTreeText(TVJSON, nullptr, QStringLiteral("WebQuery HttpGET"), jiNone, ILJSON);
    // Added before the result is checked, so the masked request address can be read in the tree
    // after a failure too.
    AddTreeText(TVJSON, get, w.MaskedUrl(), jiNone, ILJSON);
    // 5
    if (!ok) {
        StatusError(QStringLiteral("E: DigiKeyAPI no answer (%1)").arg(w.ResultCode));
        return;
    }
    // 6
    QStringList mapping;
    {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().SetText(QStringLiteral("SELECT * FROM param WHERE ParNr=%1").arg(kParNrMapping));
        q->Open();
        // If the row does not exist yet, the mapping stays empty and the reply is read without
        // remembered names.
        if (!q->Eof()) mapping = MappingLines(q->FieldByName(QStringLiteral("ValMemo"))->AsString());
        q->Close();
    }
    // Comes before the check of the result code, so a JSON error reply, for instance with code
    // 404, can still be read in the raw panel.
    if (json && w.Json) ShowJSONData_(nullptr, *w.Json, 0);
    if (!json || w.ResultCode != 200 || !w.Json) {
        StatusError(QStringLiteral("E: DigiKeyAPI no data (%1)").arg(w.ResultCode));
        return;
    }
    Apply(ReadTecDataReply(*w.Json, mapping));
}

void TfrmTecDataOnline::Apply(const TTecDataReply& r) {
    // A reply without a product leaves everything as ClearOutputs set it.
    if (!r.product) return;
    LiefUrl = r.productUrl;
    edInStock->setText(r.inStock);
    lbStatus->setText(r.status);
    edAbge->setVisible(r.discontinued);
    edEOL->setVisible(r.endOfLife);
    edHersteller->setText(r.manufacturer);
    edArtikelNr->setText(r.partNumber);
    // Keeps currentCellChanged from opening a cell editor while the rows are still being filled.
    const QSignalBlocker block(grdData);
    grdData->setRowCount(int(r.rows.size()));
    for (int i = 0; i < int(r.rows.size()); ++i) {
        const TTecDataGridRow& row = r.rows[size_t(i)];
        // The order is the column order of the grid; GridRows reads the cells back by the same
        // positions, so a change here must be made there and in the header labels too.
        const QString cells[] = {row.id, row.name, row.value, row.ownName, row.ownValue};
        for (int c = 0; c < 5; ++c) grdData->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
}

void TfrmTecDataOnline::ShowJSONData_(QTreeWidgetItem* parent, const OrderedJson& data, int) {
    ShowJSONData(TVJSON, parent, data, ILJSON);
}

// Compares the reply with the stored variant to preset the two check boxes, then decides whether
// the page button and OK are available. It reads the result edits, so it must run after Apply.
void TfrmTecDataOnline::TestArtikelNr() {
    // 1
    if (VarianteID < 1) {
        chkArtikelNr->setEnabled(false);
        chkArtikelNr->setChecked(false);
    } else {
        // 2
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().SetText(QStringLiteral("SELECT ID, ArtikelNr, Adr_ID FROM bauteilvariante WHERE ID=%1").arg(VarianteID));
        q->Open();
        qint64 variantAdr = 0;
        if (!q->Eof()) {
            const TField* nr = q->FieldByName(QStringLiteral("ArtikelNr"));
            // The box is offered if the numbers differ and ticked in advance only if none is
            // stored. Stored A1 and reply B2 gives enabled but unticked, so an existing number is
            // replaced only at the user's wish; stored NULL and reply B2 gives enabled and ticked.
            chkArtikelNr->setEnabled(edArtikelNr->text() != nr->AsString());
            chkArtikelNr->setChecked(nr->IsNull());
            variantAdr = q->FieldByName(QStringLiteral("Adr_ID"))->AsLargeInt();
        }
        q->Close();
        // the name from the reply is matched literally, LIKE's case rule kept
        const int dbType = DB().TypeIndex();
        q->SQL().Clear();
        q->SQL().Add(QStringLiteral("SELECT ID, Bezeichnung FROM adr WHERE Hersteller=1 AND ("));
        // The escape clause belongs to the EscapeLike call below. Without the pair, an underscore
        // in a name would act as a wildcard and A_B would also match AxB. No percent sign is
        // added, so the name has to match the whole field.
        q->SQL().Add(QStringLiteral(" Bezeichnung LIKE :L1") + LikeEscapeClause(dbType) + QStringLiteral(" OR Firma LIKE :L1") +
                     LikeEscapeClause(dbType) + QStringLiteral(" )"));
        q->ParamByName(QStringLiteral("L1"))->SetAsString(EscapeLike(edHersteller->text()));
        q->Open();
        if (!q->Eof() && !edHersteller->text().isEmpty()) {
            const qint64 id = q->FieldByName(QStringLiteral("ID"))->AsLargeInt();
            chkHersteller->setEnabled(true);
            // Ticked if the match would change something: match 12 with variant address 7 is
            // ticked, match 12 with variant address 12 is offered but unticked.
            chkHersteller->setChecked(id != variantAdr);
            SetTag(edHersteller, int(id));
        } else {
            chkHersteller->setEnabled(false);
            chkHersteller->setChecked(false);
            SetTag(edHersteller, 0);
        }
        q->Close();
    }
    // 3
    spGotoLiefOnline->setEnabled(!LiefUrl.isEmpty());
    // 4
    const bool any = grdData->rowCount() > 0 || (chkArtikelNr->isChecked() && chkArtikelNr->isEnabled()) ||
                     (chkHersteller->isChecked() && chkHersteller->isEnabled());
    // OK needs something to write: at least one grid row or a box that is both ticked and enabled,
    // the same test btnOKClick applies to the boxes.
    btnOK->setEnabled(!MainReadOnly() && any);
}

// Reads the visible cells, which already hold the user's changes because the editors write through
// on each keystroke. Own name and own value are trimmed; the distributor's three columns are
// passed on as shown.
std::vector<TTecDataGridRow> TfrmTecDataOnline::GridRows() const {
    std::vector<TTecDataGridRow> rows;
    for (int r = 0; r < grdData->rowCount(); ++r)
        rows.push_back({Cell(grdData, r, 0), Cell(grdData, r, 1), Cell(grdData, r, 2), Cell(grdData, r, 3).trimmed(),
                        Cell(grdData, r, 4).trimmed()});
    return rows;
}

// Writes the variant first, then the names and the mapping, and commits last. A return or
// exception before Commit leaves the guard uncommitted, so the variant and the mapping are stored
// together or not at all.
bool TfrmTecDataOnline::btnOKClick() {
    if (VarianteID <= 0) return false;
    try {
        HideEditors();
        const std::vector<TTecDataGridRow> rows = GridRows();
        TransactionGuard tx(DB());
        // 1
        std::unique_ptr<TZQuery> q(CreateQuery(&DB()));
        q->SQL().SetText(QStringLiteral("SELECT * FROM bauteilvariante WHERE ID=%1").arg(VarianteID));
        q->Open();
        // The variant may have been deleted since the window opened; there is then no row to edit.
        if (q->Eof()) return false;
        q->Edit();
        // 2, 3
        if (chkArtikelNr->isEnabled() && chkArtikelNr->isChecked())
            q->FieldByName(QStringLiteral("ArtikelNr"))->SetAsString(edArtikelNr->text());
        if (chkHersteller->isEnabled() && chkHersteller->isChecked() && Tag(edHersteller) > 0)
            q->FieldByName(QStringLiteral("Adr_ID"))->SetAsLargeInt(Tag(edHersteller));
        // 4, 5, 6
        TField* tec = q->FieldByName(QStringLiteral("TecData"));
        // The stored text goes in together with the rows, and the result replaces the whole field.
        // This also runs with an empty grid, when only a check box made OK available.
        tec->SetAsString(TecDataTakeOver(tec->AsString(), rows, edLief->text()));
        q->Post();
        // 7
        if (!rows.empty()) TecDataSaveParam(rows);
        tx.Commit();
        return true;
    } catch (const SilentAbort&) {
        // A SilentAbort ends the take-over without log entry or message; the window stays open.
        return false;
    } catch (const std::exception& e) {
        // nothing of the take-over stays; the window keeps its data
        const QString text = MaskSecrets(ExceptionMessage(e));
        WriteLog(QStringLiteral("E: ") + text, 0, clLogError);
        Dialogs::instance().message(windowTitle(), text, DialogKind::Error);
        return false;
    }
}

// Expects to run inside the transaction of btnOKClick and does not commit itself. Own names are
// registered first, then the mapping row is updated from the distributor's ids.
void TfrmTecDataOnline::TecDataSaveParam(const std::vector<TTecDataGridRow>& rows) {
    // 1: own names into the registry
    QStringList names;
    for (const TTecDataGridRow& r : rows)
        if (!r.ownName.trimmed().isEmpty()) names << WithoutQuotes(r.ownName.trimmed());
    RegisterTecDataNames(DB(), names);
    // 2: the mapping row
    std::unique_ptr<TZQuery> q(CreateQuery(&DB()));
    q->SQL().SetText(QStringLiteral("SELECT * FROM param WHERE ParNr=%1").arg(kParNrMapping));
    q->Open();
    QStringList mapping;
    // The first take-over finds no row and appends one with its keys; later ones edit the existing
    // row and start from its stored lines.
    if (q->Eof()) {
        q->Append();
        q->FieldByName(QStringLiteral("ParNr"))->SetAsInteger(kParNrMapping);
        q->FieldByName(QStringLiteral("ParName"))->SetAsString(QStringLiteral("DigiKeyTecData"));
    } else {
        mapping = MappingLines(q->FieldByName(QStringLiteral("ValMemo"))->AsString());
        q->Edit();
    }
    // 3
    bool changed = false;
    for (const TTecDataGridRow& r : rows) {
        const QString id = r.id.trimmed();
        if (id.isEmpty()) continue;
        // Rows with an empty own name are passed on as well, so clearing a name in the grid
        // reaches the mapping too. Rows without an id were skipped, as the id is the key.
        if (SetMappedOwnName(mapping, id, WithoutQuotes(r.ownName.trimmed()))) changed = true;
    }
    // 4
    if (changed) {
        q->FieldByName(QStringLiteral("ValMemo"))->SetAsString(mapping.join(QLatin1Char('\n')));
        qryBeforePost(*q);
        q->Post();
    } else {
        // Leaves edit or append mode without writing; a row appended above is dropped again if no
        // mapping came about.
        q->Cancel();
    }
}

// An address built here is kept in LiefUrl, so the next click uses it directly until ClearOutputs
// empties it.
void TfrmTecDataOnline::spGotoLiefOnlineClick() {
    // 1: the reply's page, else the supplier's article address
    if (LiefUrl.isEmpty()) {
        const QString first = BestellNr.value(0);
        // The hook that builds the address may be unset, hence the test before the call. The order
        // number is encoded because it becomes part of a web address.
        LiefUrl = WebShopUrlBestnr() ? WebShopUrlBestnr()(AdrID, URLEncode(first)) : QString();
        if (LiefUrl.isEmpty()) {
            spGotoLiefOnline->setEnabled(false);
            return;
        }
        // 2
        LiefUrl = ShopAddress(LiefUrl, false, true);
    }
    // 3: only a web address opens
    OpenBrowserAddress(LiefUrl);
}

// The window grows and shrinks by the panel's width so the left side keeps its size: 764 with a
// 320 panel becomes 1084 and goes back to 764. The width is taken before hiding, so a panel
// widened with the splitter is subtracted in full.
void TfrmTecDataOnline::spViewClick() {
    const int panel = qMax(panTVJSON->width(), 320);
    if (spView->isChecked()) {
        resize(width() + panel, height());
        panTVJSON->show();
    } else {
        panTVJSON->hide();
        resize(qMax(width() - panel, minimumSizeHint().width()), height());
    }
}

// Position -1 means that no cell is being edited; TakeOwnName and the value editor's handler then
// ignore late signals.
void TfrmTecDataOnline::HideEditors() {
    editRow_ = editCol_ = -1;
    cboVeTecData->hide();
    edGrd->hide();
}

// Puts the matching editor over the selected cell: the name combo box in column 3, the line edit
// elsewhere. A call with row or column -1, as when the grid loses its current cell, only hides the
// editors.
void TfrmTecDataOnline::SelectCell(int row, int col) {
    HideEditors();
    if (row < 0 || col < 0 || row >= grdData->rowCount()) return;
    QTableWidgetItem* it = grdData->item(row, col);
    if (!it) return;
    editRow_ = row;
    editCol_ = col;
    const QRect cell = grdData->visualItemRect(it);
    if (col == 3) {
        // the registered names not mapped in another row
        QStringList names;
        // If the names cannot be read, the error is logged and the combo box still opens for free
        // typing.
        try {
            names = TecDataNames(DB());
        } catch (const std::exception& e) {
            WriteLog(QStringLiteral("E: ") + ExceptionMessage(e), 0, clLogError);
        }
        QStringList used;
        for (int r = 0; r < grdData->rowCount(); ++r)
            if (r != row && !Cell(grdData, r, 3).isEmpty()) used << Cell(grdData, r, 3);
        QStringList items{QString()};
        for (const QString& n : names)
            if (!used.contains(n, Qt::CaseInsensitive)) items << n;
        // Refilling changes the combo box's text, and editRow_ already points to this cell;
        // unblocked, TakeOwnName would overwrite the cell with the empty first entry.
        const QSignalBlocker block(cboVeTecData);
        cboVeTecData->clear();
        cboVeTecData->addItems(items);
        // A name that is not in the list, for instance one that is not registered, is put in as
        // free text so it stays visible.
        const int i = cboVeTecData->findText(it->text(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (i >= 0)
            cboVeTecData->setCurrentIndex(i);
        else
            cboVeTecData->setEditText(it->text());
        cboVeTecData->setGeometry(cell);
        cboVeTecData->show();
        cboVeTecData->setFocus();
        return;
    }
    edGrd->setText(it->text());
    // In the distributor's columns the editor is read-only, so their text can be selected and
    // copied but not changed.
    edGrd->setReadOnly(col != 4);
    edGrd->setGeometry(cell);
    edGrd->show();
    edGrd->setFocus();
}

// Choosing a name also computes the own value anew from the distributor's value in column 2, which
// replaces a value typed into column 4 before. Name first, value second is therefore the working
// order.
void TfrmTecDataOnline::TakeOwnName(const QString& text) {
    if (editCol_ != 3 || editRow_ < 0) return;
    const QString name = WithoutQuotes(text);
    if (QTableWidgetItem* it = grdData->item(editRow_, 3)) it->setText(name);
    if (QTableWidgetItem* it = grdData->item(editRow_, 4)) it->setText(WertText(name, Cell(grdData, editRow_, 2)));
}

bool TfrmTecDataOnline::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (watched == cboVeTecData || (cboVeTecData->lineEdit() && watched == cboVeTecData->lineEdit())) {
            // Returning true swallows the key, so a quote never reaches the edit text.
            if (key->text() == QLatin1String("\"") || key->text() == QLatin1String("'")) return true;
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && editRow_ >= 0) {
                // Moving the current cell makes SelectCell open the value editor of the same row.
                // The key is swallowed because Return would otherwise go on to the default button
                // and start the take-over.
                grdData->setCurrentCell(editRow_, 4);
                return true;
            }
            return false;
        }
        if (watched == TVJSON && tvKeyDown(TVJSON, *key)) return true;
    }
    // Two thirds of the grid's width, 24 high and centred: a grid of 600 by 300 gives width 400 at
    // x 99 and y 137. The event is passed on, so the grid still handles its own resize.
    if (watched == grdData && e->type() == QEvent::Resize) {
        const QRect r = grdData->rect();
        const int w = r.width() * 2 / 3;
        edStatus->setGeometry(r.center().x() - w / 2, r.center().y() - 12, w, 24);
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace vorak
