/*
 * Runs a read-only list dialog in which one grid shows one of four prepared queries. The
 * constructor builds the widgets and gives each query its statement and open handlers; SetList
 * points the data source at a query, FormShow opens it on demand and moves to LocateBauteilID, and
 * a double click or the close button ends the modal run. Each opening passes through BindFields,
 * which decides the visible columns and their texts. The list has to be chosen before FormShow,
 * which works on whatever dataset the data source then holds.
 */
#include "parts/forms/fBauteil.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/htmlexport.h"
#include "database/queryfactory.h"
#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "parts/bkiste.h"
#include "parts/partsrecords.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/formplaceform.h"
#include "ui/forms/modalresult.h"
#include "ui/forms/statusbutton.h"
#include "ui/gridlayout.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// Wider columns are cut to this width and narrower ones keep theirs: 200 becomes 30, 12 stays 12.
constexpr int kWidestText = 30;  // characters of a text column
// Paired by position with the query pointers in the constructor, so both arrays must keep the same
// order and length.
constexpr ListQuery kLists[] = {ListQuery::Inventory, ListQuery::Movements, ListQuery::Documents, ListQuery::Barcodes};

// Reads the whole table into (name, ID) pairs sorted by name. The table name goes into the
// statement as it is, so pass only fixed names.
QList<QPair<QString, int>> NameList(TZConnection& conn, const QString& table) {
    QList<QPair<QString, int>> out;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT ID, Bezeichnung FROM ") + table + QStringLiteral(" ORDER BY Bezeichnung"));
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) out.append({q->Fields(1)->AsString(), int(q->Fields(0)->AsLargeInt())});
    return out;
}

}  // namespace

// The static is built at the first call, so the wiring can set a hook whatever the order of
// start-up. All windows share this one object.
TListWindowHooks& ListWindowHooks() {
    static TListWindowHooks hooks;
    return hooks;
}

// Returns a reference, so assigning to the result replaces the modal run for later callers as
// well.
std::function<int(TfrmBauteil&)>& BauteilListExecSeam() {
    static std::function<int(TfrmBauteil&)> seam = [](TfrmBauteil& w) { return w.exec(); };
    return seam;
}

// FormShow runs before the seam, so a replacement for exec also finds the list opened and
// positioned.
int ShowBauteilList(TfrmBauteil& w) {
    w.FormShow();
    return BauteilListExecSeam()(w);
}

TfrmBauteil::TfrmBauteil(QWidget* owner, TZConnection* conn) : QDialog(owner), conn_(conn ? conn : &DB()) {
    TraceScope t(QStringLiteral("TfrmBauteil.FormCreate"));
    setObjectName(QStringLiteral("frmBauteil"));
    setWindowTitle(QStringLiteral("Inventarliste"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    layout->addWidget(Panel1);
    grd = new TDBGrid(this);
    grd->setObjectName(QStringLiteral("grd"));
    layout->addWidget(grd, 1);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* bottom = new QHBoxLayout(Panel2);
    spPrint = new TSpeedButton(Panel2);
    spPrint->setObjectName(QStringLiteral("spPrint"));
    spPrint->setText(QStringLiteral("Drucken"));
    spPrint->setToolTip(QStringLiteral("Drucken"));
    spPrint->setEnabled(false);
    btnClose = new QPushButton(QString::fromUtf8("Schließen"), Panel2);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    bottom->addWidget(spPrint);
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    layout->addWidget(Panel2);

    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    resize(900, 560);

    // Holds the addresses of the member pointers, so the loop fills the members themselves.
    TZReadOnlyQuery** queries[] = {&qry, &qryLBew, &qryDoku, &qryBarc};
    for (int i = 0; i < 4; ++i) {
        *queries[i] = CreateROQuery(conn_);
        PrepareQuery(*queries[i], kLists[i]);
    }
    d = new TDataSource(this);
    d->setObjectName(QStringLiteral("d"));
    d->SetAutoEdit(false);
    d->SetDataSet(qry);
    grd->SetDataSource(d);
    grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grd->SetRowHighlight(true);
    grd->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grd->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // An empty TableFile skips the loading here and the saving in the destructor.
    if (!TableFile.isEmpty()) LoadGridLayout(this, TableFile, TableSaveSort, ScreenPPI(this));

    connect(grd, &QAbstractItemView::doubleClicked, this, [this] { grdDblClick(); });
    // Qt does not support exceptions leaving a slot, so a failed print ends here: the cursor is
    // reset and the message goes to the log if there is a main window.
    connect(spPrint, &QToolButton::clicked, this, [this] {
        try {
            spPrintClick();
        } catch (const std::exception& e) {
            ResetScreenCursor();
            if (TMainHost* h = TMainHost::instance()) h->LogMsg(QStringLiteral("E: ") + QString::fromUtf8(e.what()), 0);
        }
    });
    connect(btnClose, &QPushButton::clicked, this, [this] { done(mrCancel); });
    SetTopDialog(this);
}

// The layout is saved while the grid still exists. Then the grid, the data source and the queries
// go in that order, each before what it reads from. Deleting them here, not in the QObject base,
// keeps the window's members alive for the text handlers that capture this.
TfrmBauteil::~TfrmBauteil() {
    TraceScope t(QStringLiteral("TfrmBauteil.FormDestroy"));
    if (TopDialog() == this) SetTopDialog(nullptr);
    if (!TableFile.isEmpty()) SaveGridLayout(this, TableFile, TableSaveSort, ScreenPPI(this));
    delete grd;
    delete d;
    for (TZReadOnlyQuery* q : {qry, qryLBew, qryDoku, qryBarc}) delete q;
}

// The handlers hang on the query and not on its statement, so a caller may replace the SQL and the
// columns are still bound after the opening.
void TfrmBauteil::PrepareQuery(TZReadOnlyQuery* q, ListQuery list) {
    q->setParent(this);
    q->SetName(ListQueryName(list));
    q->SQL().SetText(ListQuerySql(list).join(QLatin1Char('\n')));
    q->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    q->AfterOpen = [this, list](TDataSet& ds) {
        BindFields(ds, list);
        // The barcode list does not enable printing; in a fresh window the button then stays
        // disabled.
        if (list != ListQuery::Barcodes) qryAfterOpen();
    };
}

TZReadOnlyQuery* TfrmBauteil::Query(ListQuery list) const {
    switch (list) {
    case ListQuery::Inventory: return qry;
    case ListQuery::Movements: return qryLBew;
    case ListQuery::Documents: return qryDoku;
    case ListQuery::Barcodes: break;
    }
    return qryBarc;
}

// Does not open the query; FormShow does. List() answers from list_ and not from the data source,
// so switch through here to keep the two in step.
void TfrmBauteil::SetList(ListQuery list) {
    list_ = list;
    d->SetDataSet(Query(list));
}

TDataSet* TfrmBauteil::List() const { return Query(list_); }

// Both name lists are read at the first cell that needs one and kept for the life of the window,
// so later changes to the tables do not show in it.
QString TfrmBauteil::GehauseText(const QVariant& id) {
    if (!namesRead_) {
        gehause_ = NameList(*conn_, QStringLiteral("gehause"));
        kiste_ = NameList(*conn_, QStringLiteral("kiste"));
        namesRead_ = true;
    }
    return qBLagerGehause_IDGetText(id, gehause_);
}

QString TfrmBauteil::KisteText(const QVariant& id) {
    // Called only so that the name lists get read; its result is dropped.
    GehauseText(QVariant());
    return qBKisteKiste_IDGetText(id, kiste_);
}

// The shown fields in the list's order with their labels and formats, the others hidden,
// and the shared text handlers.
void TfrmBauteil::BindFields(TDataSet& ds, ListQuery list) {
    ds.BeginFieldChanges();
    const std::vector<ListColumn>& shown = ListShownFields(list);
    // Hiding everything first keeps columns out of the grid that the statement returns but the
    // list does not name.
    for (int i = 0; i < ds.FieldCount(); ++i) ds.Fields(i)->SetVisible(false);
    int index = 0;
    for (const ListColumn& c : shown) {
        TField* f = ds.FindField(QLatin1String(c.name));
        // A missing field uses up no position: if the second of three is absent, the others get 0
        // and 1.
        if (!f) continue;
        f->SetVisible(true);
        f->SetIndex(index++);
        if (c.label) f->SetDisplayLabel(QString::fromUtf8(c.label));
        if (c.format) f->SetDisplayFormat(QLatin1String(c.format));
        if (f->DisplayWidth() > kWidestText) f->SetDisplayWidth(kWidestText);  // long names and remarks
    }
    ds.EndFieldChanges();
    FieldDisplay& fd = MainFieldDisplay();
    for (const ListTextBinding& b : ListTextBindings(list)) {
        TField* f = ds.FindField(QLatin1String(b.field));
        if (!f) continue;
        switch (b.text) {
        case ListText::JaNein: fd.BindFieldText(f, FieldText::JaNeinDisplay); break;
        case ListText::Adr: fd.BindFieldText(f, FieldText::Adr_ID); break;
        case ListText::AendDatum: fd.BindFieldText(f, FieldText::AendDatum); break;
        case ListText::Art: fd.BindFieldText(f, FieldText::Art); break;
        case ListText::Bemerkung: fd.BindFieldText(f, FieldText::Beschreibung); break;
        case ListText::Datum:
        case ListText::Haltbar: fd.BindFieldText(f, FieldText::DatumDisplay); break;
        case ListText::Handbuch: fd.BindFieldText(f, FieldText::HandbuchDisplay); break;
        case ListText::Language:
            f->SetTag(b.tag);
            fd.BindFieldText(f, FieldText::slLanguage);
            break;
        case ListText::DokuStatus:
            // The hook is looked up for every text, so it may be set after the query was opened.
            // Without it the stored value is shown.
            f->OnGetText = [](TField& fld, QString& text, bool) {
                const auto& status = ListWindowHooks().DokuStatusText;
                text = status ? status(fld.AsVariant()) : fld.AsString();
            };
            break;
        case ListText::Gehause:
            f->OnGetText = [this](TField& fld, QString& text, bool) { text = GehauseText(fld.AsVariant()); };
            break;
        case ListText::Kiste:
            f->OnGetText = [this](TField& fld, QString& text, bool) { text = KisteText(fld.AsVariant()); };
            break;
        case ListText::Bestellen:
            f->OnGetText = [](TField& fld, QString& text, bool) { text = qBBewBestellen_IDGetText(fld.AsVariant()); };
            break;
        case ListText::Projekt:
            // The text depends on a second column of the same row, so the order field is looked up
            // at each call; if the column is absent, an invalid QVariant is passed on.
            f->OnGetText = [&ds](TField& fld, QString& text, bool) {
                const TField* order = ds.FindField(QStringLiteral("Bestellen_ID"));
                text = qBBewProjekt_IDGetText(fld.AsVariant(), order ? order->AsVariant() : QVariant());
            };
            break;
        }
    }
}

// An already open list is not opened again. With LocateBauteilID at 0 or below, no matching field
// or no matching row, the cursor is left alone and no centring is requested.
void TfrmBauteil::FormShow() {
    TraceScope t(QStringLiteral("TfrmBauteil.FormShow"));
    TDataSet* ds = d->DataSet();
    if (!ds) return;
    if (!ds->Active()) ds->Open();
    if (LocateBauteilID <= 0) return;
    const QString field = ListLocateField(ds->FieldNames());
    if (field.isEmpty()) return;
    if (ds->Locate(field, qlonglong(LocateBauteilID))) ds->RequestCentreRow();
}

void TfrmBauteil::qryAfterOpen() { spPrint->setEnabled(true); }

// Ends with mrOk, which tells the caller to take the current row.
void TfrmBauteil::grdDblClick() { done(mrOk); }

void TfrmBauteil::spPrintClick() {
    TDataSet* ds = d->DataSet();
    if (!ds || !ds->Active()) return;
    TraceScope t(QStringLiteral("TfrmBauteil.spPrintClick"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor also runs when the export throws, so the remark's handler and the cursor come
    // back either way.
    struct Restore {
        TField* remark;
        std::function<void(TField&, QString&, bool)> handler;
        ~Restore() {
            if (remark) remark->OnGetText = handler;
            QApplication::restoreOverrideCursor();
        }
    } restore{ds->FindField(QStringLiteral("Bemerkung")), {}};
    // remarks in full on the page
    if (restore.remark) {
        // The handler is saved before it is cleared; the other order would restore an empty one
        // and lose the grid's remark text.
        restore.handler = restore.remark->OnGetText;
        restore.remark->OnGetText = nullptr;
    }
    const QString fileName = ListPrintFileName(TempDir, windowTitle());
    {
        // lists may hold prices and names: the page is for the user only
        QFile f(fileName);
        // Creates the file empty and limits it to the owner before the export writes the rows into
        // it.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.close();
        QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ExportDataSetToHTML(*ds, windowTitle(), fileName, VorlageDir);
    // Set again in case the export replaced the file and with it the permissions.
    QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    StartBrowser(fileName);
}

// The base class would end with result 0; callers expect mrCancel, the same as from the close
// button.
void TfrmBauteil::reject() { done(mrCancel); }

}  // namespace vorak
