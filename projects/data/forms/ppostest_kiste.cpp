/*
 * Fills the box page of the window with a grid of boxes, a grid of the rows in the current box and
 * a grid of stock rows, and books quantities between the last two. Opening the part list or
 * switching to the page runs OpenK, which opens qKiste; its AfterOpen handler then opens both row
 * lists for the current part variant. Row changes flow back through the data sources, which
 * refilter the box list, reload the label query and recompute the buttons. The booking clicks go
 * through Move, which runs the booking on a StockService and then re-reads the lists. Closing
 * qKiste closes the other queries with it, so the page is either loaded as a whole or empty.
 */
#include "projects/data/forms/ppostest_kiste.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "parts/bewegung.h"
#include "parts/bkiste.h"
#include "parts/forms/gridcolors.h"
#include "parts/partsrecords.h"
#include "parts/stock.h"
#include "projects/data/forms/fPPosTest.h"
#include "projects/data/projectbox.h"
#include "ui/components.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/inputfilters_edit.h"

namespace vorak {

namespace {

// Hands the widget back, so that creating, naming and storing it fit in one expression.
template <class T>
T* Named(T* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// Closed, empty and null all give 0, so a caller can't tell them from a real quantity of 0.
double MengeOf(const TDataSet* q) {
    if (!q || !q->Active() || q->IsEmpty()) return 0;
    const TField* f = q->FindField(QStringLiteral("Menge"));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// Shows exactly the named fields, in that order; every other field is hidden.
void ShowOnly(TDataSet& q, std::initializer_list<const char*> shown) {
    for (int i = 0; i < q.FieldCount(); ++i) q.Fields(i)->SetVisible(false);
    int at = 0;
    // The position advances only for fields that exist, so a name missing from the query leaves no
    // gap in the column order.
    for (const char* n : shown)
        if (TField* f = q.FindField(QLatin1String(n))) {
            f->SetIndex(at++);
            f->SetVisible(true);
        }
}

// The columns of a list of stock rows (the project box's and every box's).
void SetStockRowFields(TDataSet& q, TZConnection* conn) {
    FieldDisplay& fd = MainFieldDisplay();
    if (TField* f = q.FindField(QStringLiteral("Menge"))) f->SetDisplayFormat(QStringLiteral("0.####"));
    // The display handlers change only the shown text; code that reads the field still gets the
    // stored value.
    if (TField* f = q.FindField(QStringLiteral("Status")))
        f->OnGetText = [](TField& field, QString& text, bool) { text = qBKisteStatusGetText(field.AsVariant()); };
    struct Title {
        const char* field;
        const char* title;
    };
    for (const Title& t : {Title{"Bauteil_ID", "Bauteil"}, Title{"BauteilVariante_ID", "BauteilVariante"},
                           Title{"Kiste_ID", "Kiste"}, Title{"Projekt_ID", "Projekt"}, Title{"KStatus", "Kiste Status"}})
        if (TField* f = q.FindField(QLatin1String(t.field))) f->SetDisplayLabel(QLatin1String(t.title));
    fd.BindFieldText(q, QStringLiteral("Bauteil_ID"), FieldText::Bauteil_ID);
    fd.BindFieldText(q, QStringLiteral("BauteilVariante_ID"), FieldText::BauteilVariante_ID);
    fd.BindFieldText(q, QStringLiteral("Einzel"), FieldText::JaNeinDisplay);
    // The box ID is blanked in the display only. ShowBoxRows still filters on the value of this
    // field.
    if (TField* f = q.FindField(QStringLiteral("Kiste_ID"))) f->OnGetText = [](TField&, QString& text, bool) { text.clear(); };
    // The connection pointer is captured and used whenever the cell text is needed, so it must
    // outlive the open query. With a null pointer the name is looked up through DB().
    if (TField* f = q.FindField(QStringLiteral("Projekt_ID")))
        f->OnGetText = [conn](TField& field, QString& text, bool) {
            text = field.IsNull() ? QString() : ProjektName(conn ? *conn : DB(), field.AsLargeInt());
        };
    if (TField* f = q.FindField(QStringLiteral("KStatus")))
        f->OnGetText = [](TField& field, QString& text, bool) { text = qKisteStatusGetText(field.AsVariant()); };
}

}  // namespace

// Finds the page by the object name the constructor sets, among the window's direct children only.
// A null window, or one without this page, gives nullptr.
TPPosTestKiste* PPosTestKiste(TfrmPPosTest* window) {
    return window ? window->findChild<TPPosTestKiste*>(QStringLiteral("TPPosTestKiste"), Qt::FindDirectChildrenOnly) : nullptr;
}

// The window is the QObject parent and so owns this object. The components must exist before the
// hooks are set, because the hooks reach straight into qKiste.
TPPosTestKiste::TPPosTestKiste(TfrmPPosTest& window, TZConnection* conn) : QObject(&window), w_(window), conn_(conn) {
    setObjectName(QStringLiteral("TPPosTestKiste"));
    CreateComponents();
    // A part list opened while another page is showing runs no box queries; the page change hook
    // below catches up when the user comes here.
    w_.OnPBauteilAfterOpen = [this] {
        if (w_.pgMain->ActivePage() == w_.tabKiste) OpenK();
    };
    w_.OnPBauteilAfterClose = [this] { CloseK(); };
    // Leaving the page closes the queries and coming back runs OpenK again, so the boxes are read
    // anew on each visit.
    w_.OnPageChange = [this] {
        if (w_.pgMain->ActivePage() == w_.tabKiste && w_.qPBauteil->Active())
            OpenK();
        else
            CloseK();
    };
}

// The handlers call back into this object and its widgets, so they are detached before the queries
// and sources are torn down.
TPPosTestKiste::~TPPosTestKiste() {
    for (TZReadOnlyQuery* q : {qKiste, qLKiste, qLKiste2, qBBarc}) {
        q->AfterOpen = nullptr;
        q->AfterClose = nullptr;
    }
    // the sources go before their datasets
    for (TDataSource* d : {dsKiste, dsLKiste, dsLKiste2, dsBBarc}) {
        d->OnDataChange = nullptr;
        d->SetDataSet(nullptr);
    }
}

// Returns 0 for "no value": query closed, no row, field absent or null. The callers pass that 0 on
// as "nothing selected".
qint64 TPPosTestKiste::Id(TZReadOnlyQuery* q, const char* field) const {
    if (!q || !q->Active() || q->IsEmpty()) return 0;
    const TField* f = q->FindField(QLatin1String(field));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// The order matters: widgets first, then queries and sources that bind to the grids, then the
// handlers, which use all of them.
void TPPosTestKiste::CreateComponents() {
    QWidget* page = w_.tabKiste;
    // The cast gives null both for a page without a layout and for a layout that is not a box
    // layout.
    auto* col = qobject_cast<QBoxLayout*>(page->layout());
    if (!col) col = new QVBoxLayout(page);
    auto* split = new QSplitter(Qt::Horizontal, page);
    col->addWidget(split);
    grdKiste = Named(new TDBGrid(split), "grdKiste");
    auto* right = new QSplitter(Qt::Vertical, split);
    // Adding the two children explicitly fixes their order, grid left and lists right, so index 1
    // in the stretch call below is the right side.
    split->addWidget(grdKiste);
    split->addWidget(right);
    split->setStretchFactor(1, 3);

    auto* upper = new QWidget(right);
    auto* upperCol = new QVBoxLayout(upper);
    upperCol->setContentsMargins(0, 0, 0, 0);
    auto* upperBar = new QHBoxLayout;
    upperCol->addLayout(upperBar);
    lbKInKiste = Named(new QLabel(QStringLiteral("Bauteile in der Kiste (Projekt):"), upper), "lbKInKiste");
    chkKDel = Named(new QCheckBox(QStringLiteral("Lösche Kiste wenn leer"), upper), "chkKDel");
    // Checked from the start, so outgoing moves and corrections ask for an emptied box to be
    // deleted unless the user clears it.
    chkKDel->setChecked(true);
    spInfoEtikett = Named(new TSpeedButton(upper), "spInfoEtikett");
    spInfoEtikett->setText(QStringLiteral("Etikett"));
    spInfoEtikett->setToolTip(QStringLiteral("Drucke Etikett"));
    spInfoEtikett->setEnabled(false);
    lbKKorr = Named(new QLabel(QStringLiteral("Korrektur: Neue Menge:"), upper), "lbKKorr");
    edKKorr = Named(new QLineEdit(upper), "edKKorr");
    spKKorr = Named(new TSpeedButton(upper), "spKKorr");
    spKKorr->setText(QStringLiteral("Korrektur"));
    spKKorr->setEnabled(false);
    // two short rows each, so the page does not widen the window
    auto* upperBar2 = new QHBoxLayout;
    upperCol->addLayout(upperBar2);
    for (QWidget* c : std::initializer_list<QWidget*>{lbKInKiste, chkKDel, spInfoEtikett}) upperBar->addWidget(c);
    for (QWidget* c : std::initializer_list<QWidget*>{lbKKorr, edKKorr, spKKorr}) upperBar2->addWidget(c);
    upperBar->addStretch(1);
    upperBar2->addStretch(1);
    grdLKiste = Named(new TDBGrid(upper), "grdLKiste");
    upperCol->addWidget(grdLKiste, 1);

    auto* lower = new QWidget(right);
    auto* lowerCol = new QVBoxLayout(lower);
    lowerCol->setContentsMargins(0, 0, 0, 0);
    auto* lowerBar = new QHBoxLayout;
    lowerCol->addLayout(lowerBar);
    lbKInKiste1 = Named(new QLabel(QStringLiteral("Bauteile in der Kiste (Lager):"), lower), "lbKInKiste1");
    lbKBuch = Named(new QLabel(QStringLiteral("Menge buchen:"), lower), "lbKBuch");
    edKMenge = Named(new QLineEdit(lower), "edKMenge");
    spKInBox = Named(new TSpeedButton(lower), "spKInBox");
    spKInBox->setText(QStringLiteral("In Kiste"));
    spKInBox->setToolTip(QStringLiteral("In die Projektkiste buchen"));
    spKOutBox = Named(new TSpeedButton(lower), "spKOutBox");
    spKOutBox->setText(QStringLiteral("Aus Kiste"));
    spKOutBox->setToolTip(QStringLiteral("Aus der Projektkiste buchen"));
    spKInBox->setEnabled(false);
    spKOutBox->setEnabled(false);
    auto* lowerBar2 = new QHBoxLayout;
    lowerCol->addLayout(lowerBar2);
    lowerBar->addWidget(lbKInKiste1);
    for (QWidget* c : std::initializer_list<QWidget*>{lbKBuch, edKMenge, spKInBox, spKOutBox}) lowerBar2->addWidget(c);
    lowerBar->addStretch(1);
    lowerBar2->addStretch(1);
    grdLKiste2 = Named(new TDBGrid(lower), "grdLKiste2");
    lowerCol->addWidget(grdLKiste2, 1);
    right->addWidget(upper);
    right->addWidget(lower);
    for (QLineEdit* e : {edKKorr, edKMenge}) {
        // The filter is a child of its edit and is deleted along with it.
        e->installEventFilter(new NumberKeyFilter(NumberEdit::Float, e));
        e->setMaximumWidth(80);
    }
    split->setChildrenCollapsible(true);
    // A small minimum size lets the splitters squeeze the grids instead of forcing the window
    // wider.
    for (TDBGrid* g : {grdKiste, grdLKiste, grdLKiste2}) g->setMinimumSize(40, 40);
    for (TDBGrid* g : {grdKiste, grdLKiste, grdLKiste2}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
    }

    // The query becomes a child of this object, which therefore deletes it; nothing else has to
    // free it.
    auto query = [this](const char* name) {
        TZReadOnlyQuery* q = CreateROQuery(conn_);
        q->setParent(this);
        q->SetName(QLatin1String(name));
        return q;
    };
    auto source = [this](const char* name, TZReadOnlyQuery* q, TDBGrid* grid) {
        auto* d = new TDataSource(this);
        d->setObjectName(QLatin1String(name));
        d->SetDataSet(q);
        d->SetAutoEdit(false);
        if (grid) grid->SetDataSource(d);
        return d;
    };
    qKiste = query("qKiste");
    // Only an initial text: OpenK replaces it before it opens the query.
    qKiste->SQL().SetText(QStringLiteral("SELECT * FROM kiste"));
    qLKiste = query("qLKiste");
    qLKiste2 = query("qLKiste2");
    qBBarc = query("qBBarc");
    dsKiste = source("dsKiste", qKiste, grdKiste);
    dsLKiste = source("dsLKiste", qLKiste, grdLKiste);
    dsLKiste2 = source("dsLKiste2", qLKiste2, grdLKiste2);
    // No grid shows the label query; its source exists just to report data changes.
    dsBBarc = source("dsBBarc", qBBarc, nullptr);

    // Wraps a click handler so that it runs inside RunStockAction under the given name. Only the
    // pointer to the name is kept, so it has to be a string literal or something that lives as
    // long.
    auto guarded = [](const char* name, const std::function<void()>& fn) {
        return [name, fn] { RunStockAction(QLatin1String(name), fn); };
    };
    // The fields are set up first, because the second call goes on to open the dependent lists.
    qKiste->AfterOpen = [this](TDataSet&) {
        SetListFields(*qKiste);
        qKisteAfterOpen();
    };
    qKiste->AfterClose = [this](TDataSet&) { qKisteAfterClose(); };
    for (TZReadOnlyQuery* q : {qLKiste, qLKiste2}) {
        q->AfterOpen = [this](TDataSet& ds) {
            SetListFields(ds);
            SetKUpDown();
        };
        q->AfterClose = [this](TDataSet&) { SetKUpDown(); };
    }
    // grdKisteDrawColumnCell: the box status; the two row lists: the stock painting with
    // the compared variant (the lists' tag) as reference
    SetKisteCellDrawing(*grdKiste);
    // The tag is read each time the reference is asked for, not once here, so painting follows the
    // variant set by qKisteAfterOpen. A tag of 0 means no variant and gives no reference.
    for (TDBGrid* g : {grdLKiste, grdLKiste2})
        SetStockCellDrawing(*g, [g]() -> std::optional<qint64> {
            TDataSet* ds = g->DataSet();
            const int vid = ds ? Tag(ds) : 0;
            return vid > 0 ? std::optional<qint64>(vid) : std::nullopt;
        });
    // Moving to another box only changes the filter on the rows already loaded; no query is run
    // again.
    dsKiste->OnDataChange = [this](TDataSource&, TField*) { ShowBoxRows(); };
    // The label belongs to the variant of the current box row, so a row change may need another
    // label as well as other button states.
    dsLKiste->OnDataChange = [this](TDataSource&, TField*) {
        SetKUpDown();
        OpenBBarc();
    };
    dsLKiste2->OnDataChange = [this](TDataSource&, TField*) { SetKUpDown(); };
    dsBBarc->OnDataChange = [this](TDataSource&, TField*) { dsBBarcDataChange(); };
    connect(spKInBox, &QAbstractButton::clicked, this, guarded("TfrmPPosTest.spKInBoxClick", [this] { spKInBoxClick(); }));
    connect(spKOutBox, &QAbstractButton::clicked, this, guarded("TfrmPPosTest.spKOutBoxClick", [this] { spKOutBoxClick(); }));
    connect(spKKorr, &QAbstractButton::clicked, this, guarded("TfrmPPosTest.spKKorrClick", [this] { spKKorrClick(); }));
    connect(spInfoEtikett, &QAbstractButton::clicked, this, guarded("TfrmPPosTest.spInfoEtikettClick", [this] { spInfoEtikettClick(); }));
    connect(grdLKiste, &QAbstractItemView::doubleClicked, this, [this] { grdLKisteDblClick(); });
    connect(grdLKiste2, &QAbstractItemView::doubleClicked, this, [this] { grdLKiste2DblClick(); });
}

// Sets captions, texts and visible columns after each opening. The dataset's address decides which
// of the three lists it is.
void TPPosTestKiste::SetListFields(TDataSet& q) {
    q.BeginFieldChanges();
    if (&q == qKiste) {
        ShowOnly(q, {"Bezeichnung", "Status", "Lagerort"});
        if (TField* f = q.FindField(QStringLiteral("Status")))
            f->OnGetText = [](TField& field, QString& text, bool) { text = qKisteStatusGetText(field.AsVariant()); };
        MainFieldDisplay().BindFieldText(q, QStringLiteral("AendDatum"), FieldText::AendDatum);
    } else {
        SetStockRowFields(q, conn_);
        // The box list leaves out the box columns, since its rows are filtered to one box. The
        // stock list spans several boxes and shows KBez, Lagerort and KStatus for each row.
        if (&q == qLKiste)
            ShowOnly(q, {"Bezeichnung", "Menge", "Status", "Lagernr", "LagerPosX", "LagerPosY", "LagerPosZ"});
        else
            ShowOnly(q, {"KBez", "Lagerort", "Bezeichnung", "Menge", "Status", "KStatus", "Lagernr", "LagerPosX",
                         "LagerPosY", "LagerPosZ"});
    }
    q.EndFieldChanges();
    // Only the grid showing this dataset is bound again, and only after the field changes are
    // finished, so that it works from the final order and visibility.
    for (TDBGrid* g : {grdKiste, grdLKiste, grdLKiste2})
        if (g->DataSet() == &q) {
            g->SetDataSource(g->DataSource());
            g->ApplyColumnWidths();
        }
}

// Collects the box IDs belonging to the ticked projects, then loads those boxes. Opening qKiste at
// the end sets off the rest through its AfterOpen handler.
void TPPosTestKiste::OpenK() {
    TraceScope t(QStringLiteral("TfrmPPosTest.OpenK"));
    // Closing first also closes the row lists and the label query through qKisteAfterClose, so no
    // rows of the former selection remain.
    qKiste->Close();
    QList<qint64> ticked;
    for (int id : w_.TickedIDs()) ticked << id;
    QList<std::pair<qint64, qint64>> boxes;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn_));
    q->SQL().SetText(ProjectBoxProjectsSQL(ticked));
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        // A null ID becomes 0 in the pair handed to ProjectBoxIds.
        auto id = [&q](const char* n) {
            const TField* f = q->FieldByName(QLatin1String(n));
            return f->IsNull() ? qint64(0) : f->AsLargeInt();
        };
        boxes << std::pair{id("Kiste_ID"), id("BKiste_ID")};
    }
    qKiste->SQL().SetText(ProjectBoxKisteSQL(ProjectBoxIds(boxes)));
    qKiste->Open();
}

void TPPosTestKiste::CloseK() {
    if (qKiste->Active()) qKiste->Close();
}

// Opens both row lists for the part variant selected in the window. Without a current part the
// variant is 0, and if the CanVerwandt field is absent, related variants are not asked for.
void TPPosTestKiste::qKisteAfterOpen() {
    TraceScope t(QStringLiteral("TfrmPPosTest.qKisteAfterOpen"));
    TZReadOnlyQuery& p = *w_.qPBauteil;
    const qint64 vid = p.Active() && !p.IsEmpty() ? p.FieldByName(QStringLiteral("VID"))->AsLargeInt() : 0;
    const TField* can = p.Active() && !p.IsEmpty() ? p.FindField(QStringLiteral("CanVerwandt")) : nullptr;
    const bool related = can && can->AsInteger() == 1;
    qLKiste->Close();
    qLKiste->SQL().SetText(ProjectBoxRowsSQL(vid, related).join(QLatin1Char('\n')));
    // The tag is set between closing and opening, so that whatever reacts to the opening already
    // sees the new variant.
    SetTag(qLKiste, int(vid));
    qLKiste->Open();
    qLKiste2->Close();
    qLKiste2->SQL().SetText(ProjectBoxStockSQL(vid, related).join(QLatin1Char('\n')));
    SetTag(qLKiste2, int(vid));
    qLKiste2->Open();
    // Needs qLKiste open: its SQL covers more than one box, and this call narrows it to the
    // current one.
    ShowBoxRows();
    const int type = conn_ ? conn_->TypeIndex() : DB().TypeIndex();
    // Types 4 to 7 hide the label button, while 3 and 8, for example, show it. This must come
    // before OpenBBarc, which does nothing while the button is not visible.
    spInfoEtikett->setVisible(type < 4 || type > 7);
    OpenBBarc();
    SetKUpDown();
}

// Loads the label data for one variant and keeps that variant in the query's tag, so moving
// between rows of the same variant doesn't query again.
void TPPosTestKiste::OpenBBarc() {
    // the label's variant: that of the current row of the box's list
    if (!spInfoEtikett->isVisible() || !qLKiste->Active()) return;
    const qint64 variant = Id(qLKiste, "BauteilVariante_ID");
    if (qBBarc->Active() && Tag(qBBarc) == int(variant)) return;
    qBBarc->Close();
    SetTag(qBBarc, int(variant));
    const int type = conn_ ? conn_->TypeIndex() : DB().TypeIndex();
    QStringList sql = ProjectBoxLabelSQL(type);
    // The WHERE line has to follow the last join. The search compares whole list entries, so
    // ProjectBoxLabelSQL must contain this line exactly: found at index 5, the condition goes in
    // at 6; not found, -1 + 1 would put it at the very front.
    const int where = int(sql.indexOf(QStringLiteral("LEFT JOIN tree_typ t ON (t.ID = x.Tree_Typ_ID)")));
    sql.insert(where + 1, QStringLiteral("WHERE b.ID=") + QString::number(variant));
    qBBarc->SQL().SetText(sql.join(QLatin1Char('\n')));
    qBBarc->Open();
    dsBBarcDataChange();
}

// Clears everything that depends on the boxes. The label button is disabled here by hand, because
// dsBBarcDataChange returns early on a closed query and would leave it as it was.
void TPPosTestKiste::qKisteAfterClose() {
    qLKiste->Close();
    qLKiste2->Close();
    SetKUpDown();
    spInfoEtikett->setEnabled(false);
    qBBarc->Close();
}

void TPPosTestKiste::ShowBoxRows() {
    // the box list shows the rows of the current box
    if (!qLKiste->Active()) return;
    // Without a current box the ID is 0, so the filter then asks for rows with Kiste_ID 0 instead
    // of showing the rows of all boxes.
    qLKiste->SetFilter(TFilterExpr::Compare(QStringLiteral("Kiste_ID"), TFilterExpr::Op::Eq, qlonglong(Id(qKiste, "ID"))));
    qLKiste->SetFiltered(true);
    SetKUpDown();
}

// Takes a snapshot of the lists, the selected part and the write permission, and lets
// ProjectBoxEnabling decide on it. It has to run after anything that changes a row, a filter or an
// open state; the booking clicks also call it first, so they test the present state.
void TPPosTestKiste::SetKUpDown() {
    ProjectBoxState s;
    s.boxRowsOpen = qLKiste->Active();
    s.stockRowsOpen = qLKiste2->Active();
    // A closed list counts as empty too.
    s.stockRowsEmpty = !qLKiste2->Active() || qLKiste2->IsEmpty();
    s.boxRowId = Id(qLKiste, "ID");
    s.boxRowMenge = MengeOf(qLKiste);
    s.boxRowVariant = Id(qLKiste, "BauteilVariante_ID");
    s.stockRowId = Id(qLKiste2, "ID");
    s.stockRowMenge = MengeOf(qLKiste2);
    s.stockRowVariant = Id(qLKiste2, "BauteilVariante_ID");
    s.partId = Id(w_.qPBauteil, "BID");
    s.variantId = Id(w_.qPBauteil, "VID");
    s.boxId = Id(qKiste, "ID");
    s.boxStatus = int(Id(qKiste, "Status"));
    s.writable = w_.Writable();
    const ProjectBoxButtons b = ProjectBoxEnabling(s);
    spKInBox->setEnabled(b.inBox);
    spKOutBox->setEnabled(b.outBox);
    // The label and the edit follow the correction button, so an amount can be typed only when it
    // can be booked.
    for (QWidget* c : std::initializer_list<QWidget*>{lbKKorr, edKKorr, spKKorr}) c->setEnabled(b.correction);
}

// Enables the label button when Info and VInfo together hold some text. A missing field or an
// empty result counts as no text.
void TPPosTestKiste::dsBBarcDataChange() {
    if (!qBBarc->Active()) return;
    const TField* info = qBBarc->FindField(QStringLiteral("Info"));
    const TField* vinfo = qBBarc->FindField(QStringLiteral("VInfo"));
    const QString text = (info && !qBBarc->IsEmpty() ? info->AsString() : QString()) +
                         (vinfo && !qBBarc->IsEmpty() ? vinfo->AsString() : QString());
    spInfoEtikett->setEnabled(!text.isEmpty());
}

void TPPosTestKiste::spInfoEtikettClick() {
    if (!qBBarc->Active()) return;
    // the main window prints the information label of the dataset's current row
    CallHandler(w_.parent(), QStringLiteral("spInfoEtikett"), qBBarc);
}

void TPPosTestKiste::grdLKisteDblClick() {
    if (!qLKiste->Active() || qLKiste->IsEmpty()) return;
    // The cast drops the fraction: a quantity of 2.75 fills in 2, and 0.5 fills in 0, which the
    // move buttons then ignore.
    const QString n = QString::number(qint64(MengeOf(qLKiste)));
    edKMenge->setText(n);
    edKKorr->setText(n);
}

void TPPosTestKiste::grdLKiste2DblClick() {
    if (!qLKiste2->Active() || qLKiste2->IsEmpty()) return;
    // Only the move amount is filled in, since a correction applies to the box row and not to the
    // stock row.
    edKMenge->setText(QString::number(qint64(MengeOf(qLKiste2))));
}

// Runs one booking and brings the page up to date. The service from StockOf is used if there is
// one; otherwise a temporary one lives until this method returns. If the part refresh at the end
// reopens the part list, OpenK runs again and the current rows can change, so callers must read
// their IDs before calling this.
void TPPosTestKiste::Move(const std::function<void(StockService&)>& move) {
    StockService* program = StockOf ? StockOf() : nullptr;
    std::unique_ptr<StockService> own;
    if (!program) own = std::make_unique<StockService>(conn_ ? *conn_ : DB());
    move(program ? *program : *own);
    // both lists re-read, each back on its row
    for (TZReadOnlyQuery* q : {qLKiste, qLKiste2})
        if (q->Active()) q->Refresh();
    ShowBoxRows();
    SetKUpDown();
    // The hook takes precedence; the handler looked up by name on the window's parent is used only
    // when no hook is set.
    if (RefreshBauteil)
        RefreshBauteil();
    else if (HasHandler(w_.parent(), QStringLiteral("RefreshBauteil")))
        CallHandler(w_.parent(), QStringLiteral("RefreshBauteil"), nullptr);
}

void TPPosTestKiste::spKInBoxClick() {
    TraceScope t(QStringLiteral("TfrmPPosTest.spKInBoxClick"));
    SetKUpDown();
    const double wanted = ParseTransferAmount(edKMenge->text());
    // Written as a negated comparison so that a NaN is turned away together with zero and negative
    // amounts.
    if (!spKInBox->isEnabled() || !(wanted > 0)) return;
    // Both IDs are taken before the booking, because Move re-reads the lists and may leave them on
    // other rows.
    const qint64 source = Id(qLKiste2, "ID"), box = Id(qKiste, "ID");
    ProjectBoxMove m;
    Move([&](StockService& s) { m = ProjectBoxMoves(s).moveIn(source, box, wanted, w_.SingleProjID); });
    if (m.vanished) Dialogs::instance().message(w_.windowTitle(), ProjectBoxVanishedText(), DialogKind::Warning);
    qLKiste2->Locate(QStringLiteral("ID"), qlonglong(source));
    // Leaves the amount still to be moved: with 10 wanted and 4 moved, the field shows 6.
    edKMenge->setText(StockFormatQuantity(wanted - m.moved));
}

// The counterpart of spKInBoxClick: the box row is the source and the current stock row the
// destination. The checkbox tells the booking whether to delete a box that becomes empty.
void TPPosTestKiste::spKOutBoxClick() {
    TraceScope t(QStringLiteral("TfrmPPosTest.spKOutBoxClick"));
    SetKUpDown();
    const double wanted = ParseTransferAmount(edKMenge->text());
    if (!spKOutBox->isEnabled() || !(wanted > 0)) return;
    const qint64 boxRow = Id(qLKiste, "ID"), dest = Id(qLKiste2, "ID");
    ProjectBoxMove m;
    Move([&](StockService& s) { m = ProjectBoxMoves(s).moveOut(boxRow, dest, wanted, w_.SingleProjID, chkKDel->isChecked()); });
    if (m.vanished) Dialogs::instance().message(w_.windowTitle(), ProjectBoxVanishedText(), DialogKind::Warning);
    qLKiste2->Locate(QStringLiteral("ID"), qlonglong(dest));
    // Shows the amount actually moved, not the remainder: with 10 wanted and 4 moved, the field
    // shows 4, which "In Kiste" could book back.
    edKMenge->setText(StockFormatQuantity(m.moved));
}

void TPPosTestKiste::spKKorrClick() {
    TraceScope t(QStringLiteral("TfrmPPosTest.spKKorrClick"));
    SetKUpDown();
    // An empty field ends here and is not taken as a quantity. Unlike in the two moves, the amount
    // isn't required to be above 0, so a typed 0 reaches the correction.
    if (edKKorr->text().isEmpty() || !qLKiste->Active() || qLKiste->IsEmpty() || !spKKorr->isEnabled()) return;
    const double qty = ParseTransferAmount(edKKorr->text());
    const qint64 row = Id(qLKiste, "ID");
    ProjectBoxMove m;
    Move([&](StockService& s) { m = ProjectBoxMoves(s).correct(row, qty, w_.SingleProjID, chkKDel->isChecked()); });
    if (m.vanished) Dialogs::instance().message(w_.windowTitle(), ProjectBoxVanishedText(), DialogKind::Warning);
}

}  // namespace vorak
