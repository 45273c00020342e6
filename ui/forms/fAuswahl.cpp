/*
 * Runs a modal picker in which Mode decides what is offered. FormShow fills the tree or opens a
 * fixed list; Search turns the tree node and the search text into a statement, OpenList runs it,
 * and RowChanged brings pictures, technical data, the OK button and the box list in line with the
 * current row. OKClick writes the row's IDs into the parameter fields that the dialog inherits,
 * and pick hands them back. Parameters must be set between construction and showing, while shown_,
 * building_ and opening_ hold back searches and row updates during set-up.
 */
#include "ui/forms/fAuswahl.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "database/connection.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "foundation/configvalues.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"
#include "ui/datasource.h"
#include "ui/fielddisplay.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/fTypAuswahl.h"
#include "ui/forms/formplaceform.h"
#include "ui/forms/statusbutton.h"
#include "ui/gridlayout.h"
#include "ui/mainhost.h"
#include "ui/windowbounds.h"

namespace vorak {

// Points to the picker built last and does not own it; the destructor clears it only if it still
// refers to the instance being destroyed.
TfrmAuswahl* frmAuswahl = nullptr;

// One set of callbacks shared by all pickers, created on the first call. Each hook is tested
// before use, so one left unset only drops its feature.
TAuswahlHooks& AuswahlHooks() {
    static TAuswahlHooks hooks;
    return hooks;
}

namespace {

constexpr int kTypRole = Qt::UserRole;      // modes 1 and 3: the node's type ID
constexpr int kStarRole = Qt::UserRole + 1;  // the top-level node "*"

struct Column {
    const char* name;
    const char* title;   // nullptr: the field name
    const char* format;  // nullptr: none
};

// The shown columns of each mode, in order; every other field stays hidden.
const std::vector<Column>& ShownColumns(int mode) {
    // The empty list doubles as a signal: RowChanged and OKClick read it as a mode without a list.
    // Modes not in the switch below, 7 for example, get it, while −1 stands for the box grid
    // rather than for a picker mode.
    static const std::vector<Column> none;
    static const std::vector<Column> m1{{"Bezeichnung", nullptr, nullptr}, {"Beschreibung", nullptr, nullptr},
                                        {"VBez", nullptr, nullptr},        {"Barcode", nullptr, nullptr},
                                        {"ArtikelNr", nullptr, nullptr},   {"ArtikelNr2", nullptr, nullptr},
                                        {"Gehause", "Gehäuse", nullptr},   {"Bemerkung", nullptr, nullptr}};
    static const std::vector<Column> m2{{"Bezeichnung", nullptr, nullptr}, {"Pins", nullptr, nullptr},
                                        {"Raster", nullptr, nullptr},      {"SMD", nullptr, nullptr},
                                        {"Status", nullptr, nullptr},      {"Bemerkung", nullptr, nullptr},
                                        {"Normbez", nullptr, nullptr},     {"Herstellerbez", nullptr, nullptr}};
    static const std::vector<Column> m3{{"Bezeichnung", nullptr, nullptr}, {"Beschreibung", nullptr, nullptr},
                                        {"Handbuch", nullptr, nullptr},    {"Library", nullptr, nullptr}};
    static const std::vector<Column> m4{{"Bezeichnung", nullptr, nullptr}, {"Kennz", nullptr, nullptr},
                                        {"MengeFertig", nullptr, "0.####"}, {"MengeOffen", nullptr, "0.####"},
                                        {"Termin", nullptr, nullptr}};
    static const std::vector<Column> m5{
        {"Bezeichnung", nullptr, nullptr}, {"Firma", nullptr, nullptr}, {"Name", nullptr, nullptr}};
    static const std::vector<Column> m6{{"Bezeichnung", nullptr, nullptr}, {"KurzBez", nullptr, nullptr},
                                        {"Status", nullptr, nullptr},      {"Version", nullptr, nullptr},
                                        {"Handbuch", nullptr, nullptr},    {"Bemerkung", nullptr, nullptr},
                                        {"Nr", nullptr, nullptr}};
    static const std::vector<Column> m8{{"Bezeichnung", nullptr, nullptr}, {"Nummer", nullptr, nullptr},
                                        {"PosX", nullptr, nullptr},        {"PosY", nullptr, nullptr},
                                        {"Lagerort", nullptr, nullptr},    {"Groesse", "Größe", nullptr},
                                        {"Bemerkung", nullptr, nullptr},   {"Barcode", nullptr, nullptr}};
    static const std::vector<Column> m9{
        {"KBez", "Kiste", nullptr},          {"Lagernr", nullptr, nullptr},    {"LagerPosX", nullptr, nullptr},
        {"LagerPosY", nullptr, nullptr},     {"LagerPosZ", nullptr, nullptr},  {"Menge", nullptr, "0.####"},
        {"MengeRes", nullptr, "0.####"},     {"MengeV", nullptr, "0.####"},    {"MengeMin", nullptr, "0.####"},
        {"Bezeichnung", nullptr, nullptr},   {"KNummer", "Kiste Nummer", nullptr}, {"KPosX", "Kiste PosX", nullptr},
        {"KPosY", "Kiste PosY", nullptr},    {"KLagerort", "Kiste Lagerort", nullptr}, {"Gewicht", nullptr, "0.0##"}};
    static const std::vector<Column> box{{"KBez", nullptr, nullptr},      {"Bezeichnung", nullptr, nullptr},
                                         {"Menge", nullptr, "0.####"},    {"Lagernr", nullptr, nullptr},
                                         {"LagerPosX", nullptr, nullptr}, {"LagerPosY", nullptr, nullptr},
                                         {"LagerPosZ", nullptr, nullptr}, {"BWare", nullptr, nullptr}};
    switch (mode) {
        case 1: return m1;
        case 2: return m2;
        case 3: return m3;
        case 4: return m4;
        case 5: return m5;
        case 6: return m6;
        case 8: return m8;
        case 9: return m9;
        case -1: return box;
        default: return none;
    }
}

// Changes only the displayed text, the stored memo stays whole. A null field is accepted because
// callers pass the result of FindField directly.
void OneLineMemo(TField* f) {
    if (!f) return;
    f->OnGetText = [](TField& field, QString& text, bool) {
        text = MemoOneLine(field.AsString(), MemoCut::Bytes);
    };
}

// The handler keeps its own copy of fn, so changing the hook later does not affect fields already
// bound. With an unset hook the field keeps its normal display.
void StatusText(TField* f, const std::function<QString(const QVariant&)>& fn) {
    if (!f || !fn) return;
    f->OnGetText = [fn](TField& field, QString& text, bool) { text = fn(field.AsVariant()); };
}

// Shows the mode's columns in their order with titles and formats, hides the others.
void ShowColumns(TDataSet& ds, int mode) {
    // Hiding all fields first means a column added to a query stays invisible until it is listed
    // in ShownColumns.
    for (int i = 0; i < ds.FieldCount(); ++i) ds.Fields(i)->SetVisible(false);
    int index = 0;
    for (const Column& c : ShownColumns(mode)) {
        TField* f = ds.FindField(QString::fromUtf8(c.name));
        if (!f) continue;
        f->SetVisible(true);
        if (c.title) f->SetDisplayLabel(QString::fromUtf8(c.title));
        if (c.format) f->SetDisplayFormat(QString::fromLatin1(c.format));
        // The index advances only for columns that exist, so a missing one leaves no gap: in mode
        // 3 without Handbuch, Bezeichnung, Beschreibung and Library get 0, 1 and 2.
        f->SetIndex(index++);
    }
}

// The field display of the long texts, flags, dates, options and links.
void BindDisplay(TDataSet& ds, int mode) {
    // The first groups are bound by name in each mode, whether the column is shown or not. The
    // rest depends on the mode, since one name can need different handling: Status goes through
    // one hook in mode 2, another in mode 6 and a third in modes 9 and −1.
    FieldDisplay& fd = MainFieldDisplay();
    const TAuswahlHooks& h = AuswahlHooks();
    for (const char* n : {"AendDatum"}) fd.BindFieldText(ds.FindField(QLatin1String(n)), FieldText::AendDatum);
    for (const char* n : {"Termin", "ReserviertD", "Haltbar"})
        fd.BindFieldText(ds.FindField(QLatin1String(n)), FieldText::DatumDisplay);
    for (const char* n : {"OptA", "OptB", "OptC"}) fd.BindFieldText(ds.FindField(QLatin1String(n)), FieldText::slLanguage);
    for (const char* n : {"Handbuch", "HandbuchPDF"})
        fd.BindFieldText(ds.FindField(QLatin1String(n)), FieldText::HandbuchDisplay);
    if (mode == 2) {
        fd.BindFieldText(ds.FindField(QStringLiteral("SMD")), FieldText::JaNeinDisplay);
        OneLineMemo(ds.FindField(QStringLiteral("LibraryRef")));
        OneLineMemo(ds.FindField(QStringLiteral("TecData")));
        StatusText(ds.FindField(QStringLiteral("Status")), h.GehauseStatusText);
    }
    if (mode == 1 || mode == 3 || mode == 4) OneLineMemo(ds.FindField(QStringLiteral("Beschreibung")));
    if (mode == 6 || mode == 8 || mode == 9 || mode == -1) OneLineMemo(ds.FindField(QStringLiteral("Bemerkung")));
    if (mode == 6) StatusText(ds.FindField(QStringLiteral("Status")), h.DokuStatusText);
    if (mode == 9 || mode == -1) StatusText(ds.FindField(QStringLiteral("Status")), h.BKisteStatusText);
}

// Works depth first; a null parent means top level. Each item is attached before its children are
// added, and from then on the tree owns it.
void AddCategoryNodes(QTreeWidget* tree, QTreeWidgetItem* parent, const std::vector<AuswahlTreeNode>& nodes) {
    for (const AuswahlTreeNode& n : nodes) {
        auto* item = new QTreeWidgetItem(QStringList{n.text});
        if (parent) parent->addChild(item);
        else tree->addTopLevelItem(item);
        AddCategoryNodes(tree, item, n.children);
    }
}

// Climbs from the node to its root and prepends, so the texts come out root first; a null node
// gives an empty list.
QStringList NodeTexts(QTreeWidgetItem* node) {
    QStringList texts;
    for (QTreeWidgetItem* n = node; n; n = n->parent()) texts.prepend(n->text(0));
    return texts;
}

// The place in its box picture: LagerPosX − 1, LagerPosY − 1 (at least 0); none when either is empty.
std::optional<QPoint> PlaceMark(const TDataSet& ds) {
    TField* x = ds.FindField(QStringLiteral("LagerPosX"));
    TField* y = ds.FindField(QStringLiteral("LagerPosY"));
    if (!x || !y || x->IsNull() || y->IsNull()) return std::nullopt;
    // Places count from 1 and marks from 0: place 3/1 becomes (2, 0), and a stored 0 stays 0
    // instead of turning into −1.
    return QPoint(int(std::max<qint64>(0, x->AsLargeInt() - 1)), int(std::max<qint64>(0, y->AsLargeInt() - 1)));
}

// Prefers the screen the widget is on and the area left free by task bars. The later steps serve
// platforms that report an empty area; without a screen the result is an empty rectangle.
QRect WorkArea(const QWidget* w) {
    QScreen* s = w->screen();
    if (!s) s = QGuiApplication::primaryScreen();
    if (!s) return {};
    if (!s->availableGeometry().isEmpty()) return s->availableGeometry();
    if (!s->availableVirtualGeometry().isEmpty()) return s->availableVirtualGeometry();
    return s->geometry();
}

}  // namespace

// Builds the widgets, queries and connections but opens nothing, because the caller's parameters
// are not there yet; what depends on Mode waits for FormShow. A null conn means the shared DB()
// connection. The connection is used, not owned, and must outlive the dialog.
TfrmAuswahl::TfrmAuswahl(QWidget* owner, TZConnection* conn, const QString& tableFile)
    : QDialog(owner), conn_(conn ? conn : &DB()), tableFile_(tableFile) {
    TraceScope trace(QStringLiteral("TfrmAuswahl.FormCreate"));
    setObjectName(QStringLiteral("frmAuswahl"));
    setWindowTitle(QStringLiteral("Auswahl"));
    setProperty("HelpContext", 570);
    setModal(true);
    frmAuswahl = this;

    auto* layout = new QVBoxLayout(this);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    tvTyp = new QTreeWidget(Splitter1);
    tvTyp->setObjectName(QStringLiteral("tvTyp"));
    tvTyp->setHeaderHidden(true);
    Splitter3 = new QSplitter(Qt::Horizontal, Splitter1);
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    panMitte = new QWidget(Splitter3);
    panMitte->setObjectName(QStringLiteral("panMitte"));
    auto* mid = new QVBoxLayout(panMitte);
    mid->setContentsMargins(0, 0, 0, 0);
    edSuch = new QLineEdit(panMitte);
    edSuch->setObjectName(QStringLiteral("edSuch"));
    mid->addWidget(edSuch);
    Splitter2 = new QSplitter(Qt::Vertical, panMitte);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    grdAuswahl = new TDBGrid(Splitter2);
    grdAuswahl->setObjectName(QStringLiteral("grdAuswahl"));
    grdBKiste = new TDBGrid(Splitter2);
    grdBKiste->setObjectName(QStringLiteral("grdBKiste"));
    mid->addWidget(Splitter2, 1);
    auto* mengeRow = new QHBoxLayout;
    lbMenge = new QLabel(QStringLiteral("Zu buchende Menge:"), panMitte);
    lbMenge->setObjectName(QStringLiteral("lbMenge"));
    edMenge = new QLineEdit(panMitte);
    edMenge->setObjectName(QStringLiteral("edMenge"));
    // For display only: FormShow writes the quantity, and RowChanged colours the background
    // through the palette.
    edMenge->setReadOnly(true);
    edMenge->setAutoFillBackground(true);
    mengeRow->addWidget(lbMenge);
    mengeRow->addWidget(edMenge);
    mengeRow->addStretch();
    mid->addLayout(mengeRow);
    bildList = new QWidget(panMitte);
    bildList->setObjectName(QStringLiteral("panBild"));
    bildList->setMinimumHeight(90);
    bildListKiste = new QWidget(panMitte);
    bildListKiste->setObjectName(QStringLiteral("panKisteBild"));
    bildListKiste->setMinimumHeight(90);
    auto* pictures = new QHBoxLayout;
    pictures->addWidget(bildList);
    pictures->addWidget(bildListKiste);
    mid->addLayout(pictures);
    panTecData = new QWidget(Splitter3);
    panTecData->setObjectName(QStringLiteral("panTecData"));
    auto* tec = new QVBoxLayout(panTecData);
    tec->setContentsMargins(0, 0, 0, 0);
    tcsiListe = new QWidget(panTecData);
    tcsiListe->setObjectName(QStringLiteral("tcsiListe"));
    tec->addWidget(tcsiListe);
    layout->addWidget(Splitter1, 1);

    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAbbruch = new QPushButton(QStringLiteral("Abbruch"), this);
    btnAbbruch->setObjectName(QStringLiteral("btnAbbruch"));
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAbbruch);
    layout->addLayout(buttons);

    // Step 1: translations, caption editing, font height and scaling.
    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    resize(900, 600);
    // Starting widths only; ApplyLayout replaces them when a stored layout exists for the mode.
    Splitter1->setSizes({200, 700});
    Splitter3->setSizes({500, 200});

    // Step 2: the queries on the main connection, adapted before opening.
    qAuswahl = CreateROQuery(conn_);
    qAuswahl->setParent(this);
    qAuswahl->setObjectName(QStringLiteral("qAuswahl"));
    qAuswahl->SetFetchOnDemand(true);  // a search over every part shows its first rows at once
    qBKiste = CreateROQuery(conn_);
    qBKiste->setParent(this);
    qBKiste->setObjectName(QStringLiteral("qAuswahlBKiste"));
    dsAuswahl = new TDataSource(this);
    dsAuswahl->SetDataSet(qAuswahl);
    // Together with the disabled edit triggers below this keeps both grids purely for choosing.
    dsAuswahl->SetAutoEdit(false);
    dsBKiste = new TDataSource(this);
    dsBKiste->SetDataSet(qBKiste);
    dsBKiste->SetAutoEdit(false);
    grdAuswahl->SetDataSource(dsAuswahl);
    grdBKiste->SetDataSource(dsBKiste);
    grdAuswahl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdBKiste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A null field means that the row or the whole dataset changed, not one value. While OpenList
    // closes, opens and positions the query, opening_ mutes these events, and OpenList calls
    // RowChanged itself at the end.
    dsAuswahl->OnDataChange = [this](TDataSource&, TField* f) {
        if (!f && !opening_) RowChanged();
    };
    dsBKiste->OnDataChange = [this](TDataSource&, TField* f) {
        if (!f) BoxRowChanged();
    };

    // Step 3: the property defaults; the quantity row hidden.
    lbMenge->hide();
    edMenge->hide();
    // Set before textChanged is connected, so the default text starts no search.
    edSuch->setText(QStringLiteral("*"));

    connect(edSuch, &QLineEdit::textChanged, this, [this] { Search(); });
    // Clearing and refilling the tree also changes the current item; building_ keeps those changes
    // from opening lists.
    connect(tvTyp, &QTreeWidget::currentItemChanged, this, [this] {
        if (!building_) Search();
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(btnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdAuswahl, &QAbstractItemView::doubleClicked, this, [this] { OKClick(); });
    // Comes last because findChildren sees only widgets that already exist. With the filter on
    // each of them, scanned characters are noticed whichever child has the focus.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

TfrmAuswahl::~TfrmAuswahl() {
    TraceScope trace(QStringLiteral("TfrmAuswahl.FormDestroy"));
    if (frmAuswahl == this) frmAuswahl = nullptr;
    // The grid layout is read from live grids and fields, so saving has to come before the deletes
    // below. An empty file name turns storing off.
    if (!tableFile_.isEmpty()) {
        SaveGridLayout(this, tableFile_, TableSaveSort, ScreenPPI(this));
        // A dialog that was never shown has only its construction sizes, which must not overwrite
        // the user's layout.
        if (shown_) {
            const QString value = AuswahlLayoutValue(CurrentLayout(), Mode);
            // Compares the encoded values, so the file is written only when nothing was read
            // before or when the stored form would really differ.
            if (!readLayout_ || AuswahlLayoutValue(*readLayout_, Mode) != value)
                StoreTableFileValue(tableFile_, AuswahlLayoutKey(Mode), value);
        }
    }
    // grids and data sources before the queries they show
    delete grdAuswahl;
    delete grdBKiste;
    delete dsAuswahl;
    delete dsBKiste;
    delete qAuswahl;
    delete qBKiste;
}

void TfrmAuswahl::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Qt can send further show events, for example after minimising, but set-up must run once.
    if (!shown_) FormShow();
}

AuswahlLayout TfrmAuswahl::CurrentLayout() const {
    const QList<int> s1 = Splitter1->sizes();
    const QList<int> s3 = Splitter3->sizes();
    // A hidden pane counts as 0. The test is isHidden, not isVisible, because the destructor also
    // calls this after the dialog has closed, when isVisible is false for all children.
    return {width(), height(), tvTyp->isHidden() ? 0 : s1.value(0), s3.value(0), panTecData->isHidden() ? 0 : s3.value(1)};
}

void TfrmAuswahl::FormShow() {
    TraceScope trace(QStringLiteral("TfrmAuswahl.FormShow"));
    if (shown_) return;
    // Must be set before the searches below, since Search returns at once while it is false.
    shown_ = true;
    // 1. Technical data only for parts and packages.
    panTecData->setVisible(Mode == 1 || Mode == 2);
    grdAuswahl->SetDrawMode(TGridDrawMode::Generic);
    grdBKiste->hide();
    // Filling the tree selects a node, which would otherwise search right away. The first search
    // of the tree modes is held back until the layout is in place.
    building_ = true;
    switch (Mode) {
        case 1:
        case 3: FillTypTree(); break;
        case 2: {
            // A preset package without a type gets its type from the database, so the tree can
            // open on the right branch. If that yields nothing, "*" is selected.
            if (GehauseTyp.isEmpty() && GehauseID > 0) GehauseTyp = ReadOne(AuswahlGehauseTypSql(GehauseID));
            if (GehauseTyp.isEmpty()) GehauseTyp = QStringLiteral("*");
            FillCategoryTree(ReadColumn(AuswahlGehauseTypesSql()), GehauseTyp);
            break;
        }
        case 4:
            tvTyp->hide();
            OpenList({{QStringLiteral("SELECT * FROM projekt ORDER BY Bezeichnung")}, {}});
            break;
        case 5:
            tvTyp->hide();
            OpenList(AuswahlAdrOpenSql(WithNone, DbType()));
            break;
        case 6: {
            // As with the package type, a missing topic is looked up from the preset document and
            // then used to preselect the node.
            if (DokuThema.isEmpty()) DokuThema = ReadOne(AuswahlDokuThemaSql(DokuID).join(QLatin1Char('\n')));
            FillCategoryTree(ReadColumn(AuswahlDokuThemesSql().join(QLatin1Char('\n'))), DokuThema);
            break;
        }
        case 8: {
            tvTyp->hide();
            QList<QVariant> boxes;
            // The list is narrowed only when no box is preset and a variant is known: KisteID 0
            // with VarianteID 12 restricts, KisteID 5 does not. The flag travels separately from
            // boxes, so a variant without boxes can be told from an unrestricted list.
            const bool restrict = KisteID == 0 && VarianteID > 0;
            if (restrict) {
                std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn_));
                q->SQL().SetText(AuswahlKisteRowsSql(VarianteID));
                q->Open();
                for (q->First(); !q->Eof(); q->Next()) boxes << q->FieldByName(QStringLiteral("Kiste_ID"))->AsVariant();
            }
            OpenList({AuswahlKisteSql(restrict, boxes), {}});
            break;
        }
        case 9: {
            tvTyp->hide();
            if (Menge > 0) {
                lbMenge->show();
                edMenge->show();
                edMenge->setText(FormatFloat(QStringLiteral("0.####"), Menge));
            }
            if (AuswahlHooks().StockPainter) AuswahlHooks().StockPainter(*grdAuswahl);
            // The statement's flags are passed as 1 or 0. OpenList sets only the parameters it
            // finds in the text, so a name the statement does not use is skipped.
            AuswahlStatement st{AuswahlStockPlaceSql(), {}};
            st.params.insert(QStringLiteral("ParBauteilVariante_ID"), VarianteID);
            st.params.insert(QStringLiteral("ParUseVerwandt"), UseVerwandt ? 1 : 0);
            st.params.insert(QStringLiteral("ParUseAllTyp"), UseAllTyp ? 1 : 0);
            st.params.insert(QStringLiteral("ParIsMenge"), IsMenge ? 1 : 0);
            if (!OfferedRows.isEmpty()) st.lines << AuswahlOfferedRowsLine(OfferedRows);
            // Only this mode honours ShowCancel; in the others the button stays visible.
            btnAbbruch->setVisible(ShowCancel);
            OpenList(st);
            break;
        }
        // A mode without a case opens no list. OK stays enabled for it and closes the dialog
        // without choosing a record.
        default: tvTyp->hide(); break;
    }
    building_ = false;
    if (tvTyp->isHidden()) Splitter1->setSizes({0, Splitter1->width()});
    if (AuswahlHooks().StockPainter) AuswahlHooks().StockPainter(*grdBKiste);
    // 9. The stored layout, fitted to the work area.
    ApplyLayout();
    // 10. The selected node expanded and at the top; the search for it.
    if (!tvTyp->isHidden())
        if (QTreeWidgetItem* sel = tvTyp->currentItem()) {
            if (sel->childCount() > 0) sel->setExpanded(true);
            tvTyp->scrollToItem(sel, QAbstractItemView::PositionAtTop);
            // The first list of the tree modes is opened here. If the caller's text below differs
            // from the "*" already in the field, setting it searches once more.
            Search();
        }
    // 11. The caller's search text.
    if (!SuchText.isEmpty()) edSuch->setText(SuchText);
    // Announced only once list and layout are ready; pick withdraws the registration after the
    // dialog closes.
    if (AuswahlHooks().RegisterOpenDialog) AuswahlHooks().RegisterOpenDialog(this);
}

// Restores the window size first, then fits the window to the screen, and divides the splitters
// last, because their shares depend on the final width.
void TfrmAuswahl::ApplyLayout() {
    const AuswahlLayout now = CurrentLayout();
    std::optional<AuswahlLayout> l;
    if (!tableFile_.isEmpty())
        if (const std::optional<QString> v = ReadTableFileValue(tableFile_, AuswahlLayoutKey(Mode))) {
            l = ApplyAuswahlLayout(*v, now);
            // Kept for the destructor, which compares it with the layout at closing.
            readLayout_ = l;
            resize(l->width, l->height);
        }
    // Done even without a stored layout, since the default size may not fit the screen either.
    const QRect fitted = FitAuswahlToArea(geometry(), WorkArea(this));
    if (fitted != geometry()) setGeometry(fitted);
    if (!l) return;
    // the splitters laid out at the new size, then divided as stored
    if (layout()) layout()->activate();
    auto total = [](const QSplitter* s) {
        int t = 0;
        for (int v : s->sizes()) t += v;
        return t;
    };
    if (!tvTyp->isHidden()) Splitter1->setSizes({l->tree, std::max(0, total(Splitter1) - l->tree)});
    const int t3 = total(Splitter3);
    // The stored width is capped by what is there. With 500 stored, a total of 650 gives 500 and
    // 150, while a total of 400 gives 400 and 0.
    if (!panTecData->isHidden()) Splitter3->setSizes({std::min(l->middle, t3), std::max(0, t3 - l->middle)});
}

// Takes the type nodes from the hook, adds the picker's own "*" at the end and selects the type of
// the preset part. Without the hook "*" is the only node.
void TfrmAuswahl::FillTypTree() {
    tvTyp->clear();
    if (AuswahlHooks().TypTree) {
        std::vector<TypAuswahlNode> nodes = AuswahlHooks().TypTree();
        // the types page's own "*" node gives way to the picker's
        std::erase_if(nodes, [](const TypAuswahlNode& n) { return n.id == 0 && n.text == QLatin1String("*"); });
        AddTypAuswahlNodes(tvTyp, nullptr, nodes);
    }
    auto* star = new QTreeWidgetItem(QStringList{QStringLiteral("*")});
    // The node is marked by a data flag, so NodeMatchesAll does not depend on its text.
    star->setData(0, kStarRole, true);
    tvTyp->addTopLevelItem(star);
    if (BauteilID > 0) {
        bool ok = false;
        // ReadOne gives an empty string when there is no row or the query failed; ok then stays
        // false, and the first top-level node is selected instead.
        const int typ = ReadOne(AuswahlBauteilTypSql(BauteilID)).toInt(&ok);
        if (QTreeWidgetItem* f = ok && typ > 0 ? FindTypAuswahlItem(tvTyp, typ) : nullptr) tvTyp->setCurrentItem(f);
    }
    if (!tvTyp->currentItem() && tvTyp->topLevelItemCount() > 0) tvTyp->setCurrentItem(tvTyp->topLevelItem(0));
}

void TfrmAuswahl::FillCategoryTree(const QStringList& paths, const QString& preselect) {
    const AuswahlTree t = BuildAuswahlCategoryTree(paths, preselect);
    tvTyp->clear();
    AddCategoryNodes(tvTyp, nullptr, t.nodes);
    QTreeWidgetItem* sel = nullptr;
    // Follows the preselected path one level at a time. For the path A, B it looks for A among the
    // top-level nodes and then for B among A's children. If one step is missing, the whole
    // preselection is dropped and "*" is chosen, not the last node that matched.
    for (const QString& text : t.selected) {
        QTreeWidgetItem* next = nullptr;
        const int n = sel ? sel->childCount() : tvTyp->topLevelItemCount();
        for (int i = 0; i < n && !next; ++i) {
            QTreeWidgetItem* c = sel ? sel->child(i) : tvTyp->topLevelItem(i);
            if (c->text(0) == text) next = c;
        }
        sel = next;
        if (!sel) break;
    }
    auto* star = new QTreeWidgetItem(QStringList{QStringLiteral("*")});
    star->setData(0, kStarRole, true);
    tvTyp->addTopLevelItem(star);
    tvTyp->setCurrentItem(sel ? sel : star);
}

bool TfrmAuswahl::NodeMatchesAll(QTreeWidgetItem* node) const {
    if (node->data(0, kStarRole).toBool()) return true;
    // In the two type modes a node without a positive type ID restricts nothing either; data that
    // was never set reads as 0.
    return (Mode == 1 || Mode == 3) && node->data(0, kTypRole).toInt() <= 0;
}

// Collects node, text and filters into one request and opens the resulting list. It runs on each
// change of the search text or the tree node and again from SetScanFilter.
void TfrmAuswahl::Search() {
    if (!shown_ || building_) return;
    QTreeWidgetItem* node = tvTyp->currentItem();
    // Modes 4 and 5 search without a tree. Modes 8 and 9 have an empty tree and stop here, so
    // typing leaves the list opened by FormShow as it is.
    if (!node && Mode != 4 && Mode != 5) return;
    TraceScope trace(QStringLiteral("TfrmAuswahl.Search"));
    AuswahlSearch s;
    s.mode = Mode;
    s.matchesAll = !node || NodeMatchesAll(node);
    if (node) {
        // Both forms of the node are passed on, the type ID and the path of texts; in the category
        // trees no type ID is set and it reads as 0.
        s.typId = node->data(0, kTypRole).toInt();
        s.path = AuswahlNodePath(NodeTexts(node));
    }
    s.text = edSuch->text();
    s.exclVarianteId = ExclVarianteID;
    s.scanBauteilId = ScanBauteilID;
    s.scanVarianteId = ScanVarianteID;
    s.withNone = WithNone;
    s.dbType = DbType();
    // When no statement comes back, the current list stays open unchanged.
    if (const std::optional<AuswahlStatement> st = AuswahlSearchSql(s)) OpenList(*st);
}

// The one place where the main list is opened. Errors are logged and not passed on: the query is
// closed, and RowChanged then sees an inactive list and disables OK.
void TfrmAuswahl::OpenList(const AuswahlStatement& st) {
    opening_ = true;  // one row change once the list is open, not one per step
    try {
        qAuswahl->Close();
        qAuswahl->SQL().Clear();
        for (const QString& line : st.lines) qAuswahl->SQL().Add(line);
        for (auto it = st.params.begin(); it != st.params.end(); ++it)
            if (TParam* p = qAuswahl->FindParam(it.key())) p->SetValue(it.value());
        qAuswahl->Open();
        // Fields can be set up only after Open, when the result's columns are known. The preset
        // row is sought after that, still under opening_.
        SetupFields();
        LocatePreset();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TfrmAuswahl: ") + ExceptionMessage(e));
        qAuswahl->Close();
    }
    opening_ = false;
    RowChanged();
}

// The order matters: the mode's default columns come first, the user's stored layout goes over
// them, and the grid widths are taken from the fields last.
void TfrmAuswahl::SetupFields() {
    ShowColumns(*qAuswahl, Mode);
    BindDisplay(*qAuswahl, Mode);
    if (!tableFile_.isEmpty()) LoadGridLayoutOf(this, qAuswahl, tableFile_, TableSaveSort, ScreenPPI(this));
    grdAuswahl->ApplyColumnWidths();
}

// Puts the cursor on the record the caller passed in; an ID of 0 or less means no preset. It runs
// after each opening, so the preset row becomes current again whenever a search still contains it.
void TfrmAuswahl::LocatePreset() {
    auto locate = [this](const char* field, int value) {
        return value > 0 && qAuswahl->Locate(QString::fromLatin1(field), value);
    };
    bool found = false;
    switch (Mode) {
        // Rows of this mode are variants, so the variant ID is sought and not the part ID.
        case 1: found = locate("VID", VarianteID); break;
        case 2: found = locate("ID", GehauseID); break;
        case 3: found = locate("ID", BauteilID); break;
        case 4: found = locate("ID", ProjektID); break;
        case 5: found = locate("ID", AdrID); break;
        case 6: found = locate("ID", DokuID); break;
        case 8: found = locate("ID", KisteID); break;
        // The exact stock place wins; only if it is not preset or not in the list does a place of
        // the same variant serve.
        case 9: found = locate("ID", BKisteID) || locate("BauteilVariante_ID", VarianteID); break;
        default: break;
    }
    if (found && qAuswahl->Active())
        grdAuswahl->scrollTo(grdAuswahl->currentIndex(), QAbstractItemView::PositionAtCenter);
}

// Brings everything beside the list in line with the current row. It must also cope with a closed
// or empty query, because OpenList calls it after a failure too.
void TfrmAuswahl::RowChanged() {
    const bool open = qAuswahl->Active();
    const bool any = open && !qAuswahl->IsEmpty();
    const TAuswahlHooks& h = AuswahlHooks();
    auto id = [this](const char* name) -> qint64 {
        TField* f = qAuswahl->FindField(QString::fromLatin1(name));
        // A column the mode's query does not have reads as 0, the same as no ID.
        return f ? f->AsLargeInt() : 0;
    };
    // 1. Pictures.
    if (h.ShowPictures) {
        std::optional<QPoint> mark;
        QList<qint64> ids;
        qint64 part = 0;
        // Without a row the list of pictures stays empty, but the hook is still called so that it
        // learns there is nothing to show.
        if (!any) {
        } else if (Mode == 1) {
            // the variant's picture, then its package's (the list reads no package pictures)
            const qint64 variant = id("VID");
            const qint64 packageFoto =
                variant > 0 ? ReadOne(QStringLiteral("SELECT c.Foto_ID FROM bauteilvariante v JOIN gehause c ON (c.ID = v.Gehause_ID) WHERE v.ID=") +
                                      QString::number(variant))
                                  .toLongLong()
                            : 0;
            ids << id("VFID") << packageFoto;
            part = id("ID");
        } else if (Mode == 9) {
            ids << id("Foto_ID") << id("KFoto_ID");
            mark = PlaceMark(*qAuswahl);
        } else {
            ids << id("Foto_ID");
            if (Mode == 3) part = id("ID");
        }
        h.ShowPictures(bildList, ids, part, mark);
    }
    // 2. Technical data.
    if (h.ShowTecData && (Mode == 1 || Mode == 2)) {
        TField* t = any && Mode == 2 ? qAuswahl->FindField(QStringLiteral("TecData")) : nullptr;
        // Mode 1 passes the variant's ID and mode 2 the text from the row; without a row the hook
        // gets 0 and an empty text.
        h.ShowTecData(tcsiListe, any && Mode == 1 ? id("VID") : 0, t ? t->AsString() : QString());
    }
    // 3. The quantity against the place's stock.
    if (Mode == 9) {
        QPalette pal = edMenge->palette();
        TField* m = any ? qAuswahl->FindField(QStringLiteral("Menge")) : nullptr;
        // Reaching the stock already counts: a quantity of 5 against a stock of 5 is tinted,
        // against 6 it is not.
        const bool short_ = m && Menge >= m->AsFloat();
        pal.setColor(QPalette::Base, short_ ? QColor(0xFF, 0xC0, 0xC0) : palette().color(QPalette::Button));
        edMenge->setPalette(pal);
    }
    // 4. OK only with rows (a mode that opens no list keeps it).
    if (!ShownColumns(Mode).empty()) btnOK->setEnabled(any);
    // 5. The boxes of the current variant.
    TField* v = open ? qAuswahl->FindField(QStringLiteral("VID")) : nullptr;
    // The column that carries the variant differs between queries. If neither name exists, the
    // mode has no variants and the box grid is hidden.
    if (!v && open) v = qAuswahl->FindField(QStringLiteral("BauteilVariante_ID"));
    if (v && Mode != 9) {
        grdBKiste->show();
        const qint64 variant = any ? v->AsLargeInt() : 0;
        // The boxes are read again only when the variant changes. boxVariant_ is empty before the
        // first load, which keeps that state apart from variant 0. It is set before the query
        // runs, so a failing query is not repeated for the same variant.
        if (!boxVariant_ || *boxVariant_ != variant) {
            boxVariant_ = variant;
            try {
                qBKiste->Close();
                qBKiste->SQL().Clear();
                for (const QString& line : AuswahlBoxListSql()) qBKiste->SQL().Add(line);
                qBKiste->ParamByName(QStringLiteral("ParBauteilVariante_ID"))->SetAsInteger(variant);
                qBKiste->Open();
                ShowColumns(*qBKiste, -1);
                BindDisplay(*qBKiste, -1);
                grdBKiste->ApplyColumnWidths();
            } catch (const std::exception& e) {
                WriteLog(QStringLiteral("TfrmAuswahl: ") + ExceptionMessage(e));
                qBKiste->Close();
            }
        }
    } else {
        qBKiste->Close();
        // Forgetting the variant makes the next one load afresh, even if it is the same, because
        // the query was just closed.
        boxVariant_.reset();
        grdBKiste->hide();
    }
}

// Shows the pictures for the current entry of the box grid: the entry's own first, then that of
// its box, with the place marked. A closed or empty list passes no pictures.
void TfrmAuswahl::BoxRowChanged() {
    const TAuswahlHooks& h = AuswahlHooks();
    if (!h.ShowPictures) return;
    if (!qBKiste->Active() || qBKiste->IsEmpty()) {
        h.ShowPictures(bildListKiste, {}, 0, std::nullopt);
        return;
    }
    // the box list reads no box columns: the box's picture comes from its row
    const qint64 box = qBKiste->FieldByName(QStringLiteral("Kiste_ID"))->AsLargeInt();
    const qint64 boxFoto = box > 0 ? ReadOne(QStringLiteral("SELECT Foto_ID FROM kiste WHERE ID=") + QString::number(box)).toLongLong() : 0;
    const QList<qint64> ids{qBKiste->FieldByName(QStringLiteral("Foto_ID"))->AsLargeInt(), boxFoto};
    h.ShowPictures(bildListKiste, ids, 0, PlaceMark(*qBKiste));
}

void TfrmAuswahl::OKClick() {
    // A double click on the grid also lands here and does not go through the button, so the
    // disabled state has to be checked again.
    if (!btnOK->isEnabled()) return;
    TraceScope trace(QStringLiteral("TfrmAuswahl.btnOKClick"));
    // Stored in the parameters, so the caller gets the text back together with the choice.
    SuchText = edSuch->text();
    if (ShownColumns(Mode).empty()) {  // a mode without list: OK without result
        accept();
        return;
    }
    if (!qAuswahl->Active()) {
        reject();
        return;
    }
    auto get = [this](const char* name) {
        TField* f = qAuswahl->FindField(QString::fromLatin1(name));
        return f ? int(f->AsLargeInt()) : 0;
    };
    // Only the IDs belonging to the mode are overwritten; the other parameters go back as the
    // caller gave them. Modes 1 and 9 fill two, the second naming the variant or the box.
    switch (Mode) {
        case 1:
            BauteilID = get("ID");
            VarianteID = get("VID");
            break;
        case 2: GehauseID = get("ID"); break;
        case 3: BauteilID = get("ID"); break;
        case 4: ProjektID = get("ID"); break;
        case 5: AdrID = get("ID"); break;
        case 6: DokuID = get("ID"); break;
        case 8: KisteID = get("ID"); break;
        case 9:
            BKisteID = get("ID");
            KisteID = get("Kiste_ID");
            break;
        default: break;
    }
    accept();
}

// Keeps the scanned part and place. Only mode 1 searches at once, and only with a positive ID;
// passing 0 for both clears the filter, which takes effect at the next search.
void TfrmAuswahl::SetScanFilter(int bauteilId, int varianteId, int x, int y, int z) {
    TraceScope trace(QStringLiteral("TfrmAuswahl.SetScanFilter"));
    ScanBauteilID = bauteilId;
    ScanVarianteID = varianteId;
    ScanX = x;
    ScanY = y;
    ScanZ = z;
    if (Mode == 1 && (bauteilId > 0 || varianteId > 0)) Search();
}

// A negative protocol type is raised to 0.
int TfrmAuswahl::DbType() const { return std::max(0, DBProtocolType(conn_->Protocol())); }

// Gives the first column of the first row; an empty string can mean no row, an empty value or a
// failed query.
QString TfrmAuswahl::ReadOne(const QString& sql) {
    const QStringList c = ReadColumn(sql);
    return c.isEmpty() ? QString() : c.first();
}

// Reads the first column of all rows. A failure is logged and not thrown, and the rows read up to
// then are returned.
QStringList TfrmAuswahl::ReadColumn(const QString& sql) {
    QStringList out;
    try {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn_));
        q->SQL().SetText(sql);
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) out << q->Fields(0)->AsString();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TfrmAuswahl: ") + ExceptionMessage(e));
    }
    return out;
}

bool TfrmAuswahl::eventFilter(QObject* o, QEvent* e) {
    // Selecting is put off until the event loop runs again, because the mouse press that gives the
    // focus would otherwise set the cursor and undo the selection. With edSuch as context the call
    // is dropped if the field is destroyed first.
    if (o == edSuch && e->type() == QEvent::FocusIn) QTimer::singleShot(0, edSuch, [this] { edSuch->selectAll(); });
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        // The tree's own keys go first; true swallows the key, so neither the tree nor the scan
        // check below sees it.
        if (o == tvTyp && PickerTreeKey(tvTyp, k)) return true;
        // Characters go to the main window's scan buffer while it collects a scan.
        if (t.size() == 1 && AuswahlHooks().Check2DFormUTF8KeyPress && AuswahlHooks().Check2DFormUTF8KeyPress(t.at(0)))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

// Builds a picker for one question, runs it and returns the parameters with the chosen IDs, or
// nothing when it was cancelled.
std::optional<TAuswahlParams> TAuswahlWindowPicker::pick(const TAuswahlParams& params) {
    TfrmAuswahl frm(owner_, conn_, tableFile_ ? tableFile_() : QString());
    // Copies the parameter part into the dialog. It has to happen before exec, whose show event
    // runs FormShow with these values.
    static_cast<TAuswahlParams&>(frm) = params;
    if (!params.caption.isEmpty()) frm.setWindowTitle(params.caption);
    if (params.topLeft) frm.move(*params.topLeft);
    // The former top dialog is put back after exec, so a picker opened from another dialog leaves
    // that one registered.
    QObject* previousTop = TopDialog();
    SetTopDialog(&frm);
    const int result = frm.exec();
    SetTopDialog(previousTop);
    if (AuswahlHooks().RegisterOpenDialog) AuswahlHooks().RegisterOpenDialog(nullptr);
    // Taken before the result is checked, so the last search text is available after Cancel too.
    SuchTextAtClose = frm.edSuch->text();
    if (result != QDialog::Accepted) return std::nullopt;
    return static_cast<const TAuswahlParams&>(frm);
}

}  // namespace vorak
