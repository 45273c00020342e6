/*
 * Finds part variants by the value of one technical-data name and shows them in a grid, with a
 * check box per package. Showing the window refills the name list; choosing a name, editing a
 * limit or ticking a package runs cboTecDataChange(), which does the rebuild. It closes the query,
 * refills the packages if the name changed, reads the values, reopens the query and sets up its
 * fields, in this order. lastName_ tells whether the package boxes still fit the name, and
 * rebuilding_ stops a rebuild inside a rebuild. The destructor stores the chosen name for the next
 * start.
 */
#include "extras/forms/fCalcW.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSplitter>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "extras/extrashost.h"
#include "extras/forms/calcsmallwindows.h"
#include "extras/forms/calcwindows.h"
#include "foundation/configvalues.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "parts/partspage.h"
#include "techdata/tecdata.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/statusbutton.h"
#include "ui/windowbounds.h"

namespace vorak {

namespace {

// The destructor writes under this key and FormShow() reads it. With another spelling, names
// stored earlier would no longer be found.
constexpr const char* kWertSelect = "frmClacW.WertSelect";

}  // namespace

void RegisterValueFinder() {
    SetCalcWindowFactory(CalcWindowKind::W, [](QWidget* owner) { return new TfrmClacW(owner); });
}

// The cast of a null pointer gives null, so callers get nullptr while no window exists.
TfrmClacW* ValueFinder() { return dynamic_cast<TfrmClacW*>(frmClacW.data()); }

TfrmClacW::TfrmClacW(QWidget* owner) : QDialog(owner, Qt::Window) {
    setObjectName(QStringLiteral("frmClacW"));
    setWindowTitle(QStringLiteral("Werte Auswahl"));
    frmClacW = this;
    auto* col = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("panTop"));
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    lbTecData = new QLabel(QStringLiteral("Auswahl TecData Feld für Wert:"), top);
    lbTecData->setObjectName(QStringLiteral("lbTecData"));
    cboTecData = new QComboBox(top);
    cboTecData->setObjectName(QStringLiteral("cboTecData"));
    cboTecData->setMaxVisibleItems(24);
    cboTecData->setMinimumWidth(220);
    auto* lbMin = new QLabel(QStringLiteral("Min Wert"), top);
    lbMin->setObjectName(QStringLiteral("lbMin"));
    edMin = new QLineEdit(top);
    edMin->setObjectName(QStringLiteral("edMin"));
    auto* lbMax = new QLabel(QStringLiteral("Max Wert"), top);
    lbMax->setObjectName(QStringLiteral("lbMax"));
    edMax = new QLineEdit(top);
    edMax->setObjectName(QStringLiteral("edMax"));
    auto* close = new QPushButton(QStringLiteral("&Schließe"), top);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    for (QWidget* w : std::initializer_list<QWidget*>{lbTecData, cboTecData, lbMin, edMin, lbMax, edMax}) row->addWidget(w);
    row->addStretch(1);
    row->addWidget(close);
    col->addWidget(top);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("Splitter1"));
    qVari = CreateROQuery(&DB());
    qVari->setParent(this);
    qVari->SetName(QStringLiteral("qVari"));
    dsVari = new TDataSource(this);
    dsVari->setObjectName(QStringLiteral("dsVari"));
    dsVari->SetDataSet(qVari);
    grdWBaut = new TDBGrid(split);
    grdWBaut->setObjectName(QStringLiteral("grdWBaut"));
    grdWBaut->SetDataSource(dsVari);
    grdWBaut->SetDrawMode(TGridDrawMode::Sort);
    grdWBaut->setEditTriggers(QAbstractItemView::NoEditTriggers);
    panTypCase = new QWidget(split);
    panTypCase->setObjectName(QStringLiteral("panTypCase"));
    auto* pl = new QVBoxLayout(panTypCase);
    pl->setContentsMargins(0, 0, 0, 0);
    chkTypCase = new QGroupBox(QStringLiteral("Filter Gehäuse"), panTypCase);
    chkTypCase->setObjectName(QStringLiteral("chkTypCase"));
    // The grid layout starts empty and becomes the group box's own layout; panTypCaseResize()
    // fetches it from there and relies on its type.
    new QGridLayout(chkTypCase);
    pl->addWidget(chkTypCase);
    pl->addStretch(1);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    col->addWidget(split, 1);
    resize(900, 520);

    // Both limit fields use this too, so the query is closed and opened again with each character
    // typed.
    auto change = [this] { RunReported(this, [this] { cboTecDataChange(); }); };
    connect(cboTecData, &QComboBox::currentTextChanged, this, change);
    connect(edMin, &QLineEdit::textChanged, this, change);
    connect(edMax, &QLineEdit::textChanged, this, change);
    connect(grdWBaut, &QAbstractItemView::doubleClicked, this,
            [this] { RunReported(this, [this] { grdWBautDblClick(); }); });

    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
}

TfrmClacW::~TfrmClacW() {
    // the last chosen name for the next start
    const QString name = cboTecData->currentText();
    const QFileInfo file(TableFile);
    // An empty choice is not written, so the name stored before stays. A missing file passes the
    // test, an existing one has to be writable.
    if (!name.isEmpty() && !TableFile.isEmpty() && (!file.exists() || file.isWritable())) {
        // An exception that leaves a destructor ends the program, so a failed write is only
        // logged.
        try {
            StoreTableFileValue(TableFile, QLatin1String(kWertSelect), name);
        } catch (const std::exception& e) {
            WriteLog(QStringLiteral("E: frmClacW ") + QString::fromUtf8(e.what()), 0, clLogError);
        }
    }
    // the grid and its source before the query they show
    delete grdWBaut;
    delete dsVari;
    delete qVari;
}

// Show events also come when a minimized window is restored, so FormShow() has to bear being run
// again with a query already open.
void TfrmClacW::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    RunReported(this, [this] { FormShow(); });
}

void TfrmClacW::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    panTypCaseResize();
}

void TfrmClacW::FormShow() {
    {
        // clear() and addItems() change the current text, and without the blocker each change
        // would start a rebuild. The old choice is looked up again by its text; if it is gone,
        // findText() gives -1 and nothing is selected.
        const QSignalBlocker block(cboTecData);
        const QString current = cboTecData->currentText();
        cboTecData->clear();
        if (DB().Connected()) cboTecData->addItems(TecDataNames(DB()));
        cboTecData->setCurrentIndex(cboTecData->findText(current));
    }
    bool rebuilt = false;
    if (!TableFile.isEmpty() && QFileInfo::exists(TableFile)) {
        if (std::optional<QString> last = ReadTableFileValue(TableFile, QLatin1String(kWertSelect))) {
            const int i = cboTecData->findText(*last);
            if (i >= 0) {
                const QSignalBlocker block(cboTecData);
                cboTecData->setCurrentIndex(i);
                // The blocked signal would not start the rebuild, and an unchanged index would
                // send none at all, so it is called directly and runs exactly once.
                cboTecDataChange();
                rebuilt = true;
            }
        }
    }
    // With no stored name to select, a query that is already open is at least read again.
    if (!rebuilt && qVari->Active()) qVari->Refresh();
}

// Rebuilds the values and the grid from the controls. An empty name stops after the query is
// closed, which leaves values_ and the grid empty.
void TfrmClacW::cboTecDataChange() {
    if (rebuilding_) return;
    rebuilding_ = true;
    struct Done {
        bool& flag;
        // Clears the flag on early returns and exceptions too; left set, it would block further
        // rebuilds.
        ~Done() { flag = false; }
    } done{rebuilding_};
    values_.clear();
    qVari->Close();
    const QString name = cboTecData->currentText();
    if (name.isEmpty()) return;
    const int type = DB().TypeIndex();
    const FinderSql sql = BuildFinderSql(type, name, edMin->text(), edMax->text());

    // With an unchanged name the boxes and their ticks are kept. This matters for a click on a
    // box, which leads here: FillPackages() deletes the boxes, and the clicked one would be
    // deleted while its signal is still running.
    if (name != lastName_) FillPackages(sql, name);

    // The ticks are not passed here, so they narrow the grid but not the values offered to the
    // divider.
    values_ = ReadFinderValues(DB(), sql);
    std::vector<qint64> ticked;
    for (QCheckBox* c : typCaseItems)
        if (c->isChecked()) ticked.push_back(c->property("Gehause_ID").toLongLong());
    ApplyFinderSql(*qVari, FinderGridSql(sql, ticked), sql);
    qVari->Open();
    SetUpFields(name);
    // The divider is told last, when values_ and the grid are new, and only if its window exists.
    if (!values_.empty())
        if (auto* divider = dynamic_cast<TfrmCalcR*>(frmCalcR.data())) divider->UpdateWerte();
}

// Replaces the package boxes for a new name. Ticks carry over by the package's text, so a package
// that occurs under both names stays ticked.
void TfrmClacW::FillPackages(const FinderSql& sql, const QString& name) {
    QStringList wasTicked;
    for (QCheckBox* c : typCaseItems)
        if (c->isChecked()) wasTicked << c->text();
    chkTypCase->setUpdatesEnabled(false);
    for (QCheckBox* c : typCaseItems) delete c;
    typCaseItems.clear();
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
    ApplyFinderSql(*q, QStringList(sql.packages) << QStringLiteral("ORDER BY Gehause"), sql);
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        const QString text = q->FieldByName(QStringLiteral("Gehause"))->AsString();
        auto* c = new QCheckBox(text, chkTypCase);
        c->setObjectName(QStringLiteral("chkTypCase_%1").arg(typCaseItems.size()));
        c->setProperty("Gehause_ID", q->FieldByName(QStringLiteral("Gehause_ID"))->AsLargeInt());
        c->setChecked(wasTicked.contains(text));
        connect(c, &QCheckBox::clicked, this, [this] { RunReported(this, [this] { cboTecDataChange(); }); });
        typCaseItems.push_back(c);
    }
    chkTypCase->setUpdatesEnabled(true);
    // Set only after the boxes are complete: if the query throws, the old name stays and the next
    // rebuild fills the list again.
    lastName_ = name;
    panTypCaseResize();
}

// Spreads the boxes over one to five columns so that they fit the panel's height. With 30 boxes,
// text 16 high and a panel of 500, 30 * 21 + 40 = 670 is too much; one column at the tighter 19
// per box needs 610, two need 305, so there are two columns of 15 rows. If no number of columns
// fits, it stays at five.
void TfrmClacW::panTypCaseResize() {
    auto* grid = static_cast<QGridLayout*>(chkTypCase->layout());
    if (!grid) return;
    const QFontMetrics fm(panTypCase->font());
    int widest = 0;
    for (QCheckBox* c : typCaseItems) widest = std::max(widest, fm.horizontalAdvance(c->text()));
    const int count = int(typCaseItems.size());
    const int textH = fm.height();
    const int needed = count * (textH + 5) + 40;
    int columns = 1;
    if (needed > panTypCase->height()) {
        columns = 5;
        for (int c = 1; c <= 5; ++c)
            if ((count * (textH + 3) + 40) / c <= panTypCase->height()) {
                columns = c;
                break;
            }
    }
    const int rows = count == 0 ? 0 : (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        // Boxes run down a column before the next one starts: with 15 rows, box 17 goes to row 2
        // of column 1, counted from 0. A new row count moves them, so each is taken out and placed
        // again.
        grid->removeWidget(typCaseItems[std::size_t(i)]);
        grid->addWidget(typCaseItems[std::size_t(i)], i % std::max(rows, 1), i / std::max(rows, 1));
    }
    int width = columns * (widest + 18) + 44;
    if (columns == 1) width = std::max(width, fm.horizontalAdvance(chkTypCase->title()) - 34);
    panTypCase->setMinimumWidth(width);
}

// Needs the open query, so it runs after each Open(). All fields are first hidden and made
// read-only, then the listed ones are shown in the table's order; a width of 0 leaves the field's
// own width.
void TfrmClacW::SetUpFields(const QString& name) {
    if (!qVari->Active()) return;
    qVari->BeginFieldChanges();
    const struct {
        const char* field;
        int width;
        bool centred;
    } shown[] = {{"TD_Wert", 0, false},  {"Bauteil", 15, false},  {"Bezeichnung", 15, false}, {"Gehause", 10, false},
                 {"Status", 0, true},    {"ArtikelNr", 10, false}, {"ArtikelNr2", 10, false}, {"SMD", 5, true}};
    for (int i = 0; i < qVari->FieldCount(); ++i) {
        qVari->Fields(i)->SetVisible(false);
        qVari->Fields(i)->SetReadOnly(true);
    }
    int index = 0;
    for (const auto& s : shown) {
        TField* f = qVari->FindField(QLatin1String(s.field));
        if (!f) continue;
        f->SetVisible(true);
        // The index moves on only for fields that exist, so a missing column leaves no gap in the
        // order.
        f->SetIndex(index++);
        if (s.width > 0) f->SetDisplayWidth(s.width);
        if (s.centred) f->SetAlignment(TFieldAlignment::Center);
    }
    if (TField* f = qVari->FindField(QStringLiteral("VPreis"))) f->SetDisplayFormat(QStringLiteral("0.00###"));
    if (TField* f = qVari->FindField(QStringLiteral("TD_Wert"))) f->SetDisplayLabel(name);
    FieldDisplay& fd = MainFieldDisplay();
    fd.BindFieldText(*qVari, QStringLiteral("TD_Wert"), FieldText::TDValue);
    fd.BindFieldText(*qVari, QStringLiteral("SMD"), FieldText::JaNeinDisplay);
    fd.BindFieldText(*qVari, QStringLiteral("Bemerkung"), FieldText::Beschreibung);
    if (TField* f = qVari->FindField(QStringLiteral("BWare"))) {
        f->SetTag(67);
        fd.BindFieldText(f, FieldText::slLanguage);
    }
    BindVariantStatusText(*qVari);
    qVari->EndFieldChanges();
}

// Takes both IDs from the query's current record; without an open query, a record or a host
// nothing happens.
void TfrmClacW::grdWBautDblClick() {
    if (!qVari->Active() || qVari->IsEmpty()) return;
    if (TExtrasHost* host = ExtrasHost())
        host->GotoBauteil(qVari->FieldByName(QStringLiteral("Bauteil_ID"))->AsLargeInt(),
                          qVari->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 0);
}

}  // namespace vorak
