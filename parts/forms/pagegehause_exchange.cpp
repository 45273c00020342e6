// The packages page's exchange with a second database file: the panel panCaseImport in
// place of the variant list, its list qGehauseExp on DBExp with quick filter and picture
// strip, and the copies of a package by dragging it from one grid onto the other. The rules
// without widgets are in parts/caseexchange.h.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "media/bildlist.h"
#include "media/forms/bildstrip.h"
#include "parts/caseexchange.h"
#include "parts/forms/pagegehause.h"
#include "parts/gehause.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// A drag carries only the object name of the grid it began in, under this type. The drop side
// looks the grid up by that name and the copy then works from that grid's dataset, so no package
// data travels with the drag.
const char kCaseDragMime[] = "application/x-vorak-package-row";

// A null or closed dataset counts as having no rows; Active is tested first, so IsEmpty is asked
// only of an open dataset.
bool OpenWithRows(const TDataSet* ds) { return ds && ds->Active() && !ds->IsEmpty(); }

// The mode is kept as text in a dynamic property of the grid, and ExchangeEvent compares that text
// before it starts a drag. Writing only on a change matters because this runs on every mouse move,
// and each write would send the grid a property change event.
void SetDragMode(QWidget* grid, bool automatic) {
    if (!grid) return;
    const QString mode = automatic ? QStringLiteral("dmAutomatic") : QStringLiteral("dmManual");
    if (grid->property("DragMode").toString() != mode) grid->setProperty("DragMode", mode);
}

// The picture strip shown in a host panel (set by the main window when it builds its strips).
TBildList* StripOf(QObject* host) {
    // The property holds a void pointer, so it has to be cast back to TBildStrip first. Only from
    // there can the language convert it to its base TBildList with the right address.
    return host ? static_cast<TBildStrip*>(host->property("BildList").value<void*>()) : nullptr;
}

}  // namespace

// Builds the panel hidden and its list closed; mnCaseImpExportClick shows and opens them later.
// The parent needs a layout already, and grdCase should exist by now, because its page colour,
// drag mode and event filters are taken up here and skipped when it is not found.
void TPageGehause::CreateExchangePanel(QWidget* parent) {
    auto* panel = Make<TPanel>(QStringLiteral("panCaseImport"), parent);
    panel->setToolTip(QStringLiteral("Import/Export Gehäuse"));
    auto* column = Column(panel);
    // the top bar: its caption, the quick search, the filter button and the SMD box
    auto* top = Make<TPanel>(QStringLiteral("Panel1"), panel);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    auto* caption = Make<QLabel>(QStringLiteral("lbCaseImport"), top);
    caption->setText(QStringLiteral("Import/Export Gehäuse"));
    bar->addWidget(caption);
    auto* quick = Make<QLineEdit>(QStringLiteral("edSchnellsucheCaseExp"), top);
    quick->setPlaceholderText(QStringLiteral("Schnellsuche"));
    bar->addWidget(quick, 1);
    auto* filter = MakeBarButton(Owner(), "spFilterCaseExp", "Filter", "Filter auf Gehäuse", top, bar, true);
    auto* smd = Make<QCheckBox>(QStringLiteral("chkSchnellsucheCaseExpSMD"), top);
    smd->setText(QStringLiteral("SMD"));
    smd->setTristate(true);
    // The middle state means no condition on SMD, so the list starts with both kinds;
    // spFilterCaseExpClick turns only the other two states into a condition.
    smd->setCheckState(Qt::PartiallyChecked);
    smd->hide();
    bar->addWidget(smd);
    column->addWidget(top);

    qGehauseExp_ = std::make_unique<TZQuery>();
    qGehauseExp_->SetName(QStringLiteral("qGehauseExp"));
    qGehauseExp_->SetConnection(&DBExp());
    qGehauseExp_->SQL().SetText(CaseExchangeOpenLines().join(QLatin1Char('\n')));
    dsGehauseExp_ = std::make_unique<TDataSource>();
    dsGehauseExp_->setObjectName(QStringLiteral("dsGehauseExp"));
    dsGehauseExp_->SetDataSet(qGehauseExp_.get());
    RegisterComponent(Owner(), qGehauseExp_.get());
    RegisterComponent(Owner(), dsGehauseExp_.get());

    auto* main = Make<TPanel>(QStringLiteral("panCaseExpMain"), panel);
    auto* grid = Make<TDBGrid>(QStringLiteral("grdCaseExp"), main);
    Column(main)->addWidget(grid);
    grid->SetDataSource(dsGehauseExp_.get());
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->SetDrawMode(TGridDrawMode::Generic);
    if (auto* caseGrid = FindAs<TDBGrid>(QStringLiteral("grdCase"))) grid->OnPageColor = caseGrid->OnPageColor;
    column->addWidget(main, 1);
    // the pictures of the selected package of the second database (the window's strip "BildCaseExp")
    auto* pictures = Make<TPanel>(QStringLiteral("panCaseExpBild"), panel);
    pictures->setFixedHeight(120);
    column->addWidget(pictures);
    parent->layout()->addWidget(panel);
    panel->hide();

    TZQuery& q = *qGehauseExp_;
    q.BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    q.BeforePost = [](TDataSet& ds) { qryBeforePost(ds); };
    // The fields get their order, visibility and widths first. Then the grid is given its own data
    // source once more and applies its column widths, so both steps see the finished fields.
    q.AfterOpen = [this, grid](TDataSet&) {
        ApplyExpFieldProperties();
        grid->SetDataSource(grid->DataSource());
        grid->ApplyColumnWidths();
    };
    q.AfterClose = [this](TDataSet&) {
        // No row has the ID -1 and an empty list counts as 0, so the next ShowExpPicture after a
        // reopen cannot mistake its row for the one already shown.
        lastExpFotoRow_ = -1;
        if (TBildList* strip = StripOf(Find(QStringLiteral("panCaseExpBild")))) strip->Clear();
    };
    dsGehauseExp_->OnDataChange = [this](TDataSource&, TField*) { Guarded([this] { ShowExpPicture(); }); };

    // both grids drag their rows while the exchange is open; the drops go to the handlers
    for (TDBGrid* g : {FindAs<TDBGrid>(QStringLiteral("grdCase")), grid}) {
        if (!g) continue;
        SetDragMode(g, false);
        g->viewport()->setAcceptDrops(true);
        // Without tracking, Qt reports mouse moves only while a button is held, and the drag mode
        // could not follow the pointer between the titles and the rows.
        g->viewport()->setMouseTracking(true);
        g->viewport()->installEventFilter(this);
        g->horizontalHeader()->setMouseTracking(true);
        // The header is a widget of its own: moves over the titles do not reach the viewport, so
        // it needs the filter as well.
        g->horizontalHeader()->installEventFilter(this);
    }

    // The clicked signal comes from the user's click and not from setChecked, so
    // edSchnellsucheCaseExpKeyDown, which flips the button in code, calls spFilterCaseExpClick
    // itself.
    QObject::connect(filter, &QAbstractButton::clicked, this, [this, filter] { Guarded([this, filter] { spFilterCaseExpClick(filter); }); });
    QObject::connect(smd, &QAbstractButton::clicked, this, [this, smd] { Guarded([this, smd] { spFilterCaseExpClick(smd); }); });
    QObject::connect(quick, &QLineEdit::textChanged, this, [this, quick] { Guarded([this, quick] { edSchnellsucheCaseExpChange(quick); }); });
    quick->installEventFilter(this);

    // Publishes a handler under its name for callers that look it up. The function is captured by
    // value, because the registered handler outlives this method.
    auto named = [this](const char* n, std::function<void(QObject*)> fn) {
        RegisterHandler(Owner(), QLatin1String(n), [fn](QObject* s) { Guarded([&] { fn(s); }); });
    };
    named("mnCaseImpExportClick", [this](QObject*) { mnCaseImpExportClick(); });
    named("spFilterCaseExpClick", [this](QObject* s) { spFilterCaseExpClick(s); });
    named("edSchnellsucheCaseExpChange", [this](QObject* s) { edSchnellsucheCaseExpChange(s); });
}

void TPageGehause::ApplyExpFieldProperties() {
    TZQuery& q = *qGehauseExp_;
    // only the exchanged columns show, in their order and widths
    for (int i = 0; i < q.FieldCount(); ++i) q.Fields(i)->SetVisible(false);
    // Counts only the columns that were found, so a missing one leaves no gap: if the second of
    // three is absent, the first gets index 0 and the third index 1.
    int index = 0;
    for (const CaseExchangeColumn& c : CaseExchangeColumns()) {
        TField* f = q.FindField(QLatin1String(c.name));
        if (!f) continue;
        f->SetIndex(index++);
        f->SetDisplayWidth(c.width);
        f->SetVisible(true);
    }
    for (const char* n : {"ID", "Foto_ID", "AendDatum"})
        if (TField* f = q.FindField(QLatin1String(n))) f->SetReadOnly(true);
    if (TField* f = q.FindField(QStringLiteral("Raster"))) f->SetDisplayFormat(QStringLiteral("0.00"));
    MainFieldDisplay().BindFieldText(q, QStringLiteral("SMD"), FieldText::JaNein);
}

// Compares the row, not the picture, with the last one shown, so edits within a row do not load
// the strip again. If the picture of the same row changes, lastExpFotoRow_ must be set to -1
// first, as CopyPackage does.
void TPageGehause::ShowExpPicture() {
    TZQuery& q = *qGehauseExp_;
    const qint64 row = OpenWithRows(&q) ? q.FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
    if (row == lastExpFotoRow_) return;
    lastExpFotoRow_ = row;
    TBildList* strip = StripOf(Find(QStringLiteral("panCaseExpBild")));
    if (!strip) return;
    TField* foto = row ? q.FindField(QStringLiteral("Foto_ID")) : nullptr;
    // A missing column, a null and a value of 0 or less all mean that the package has no picture.
    if (!foto || foto->IsNull() || foto->AsLargeInt() <= 0)
        strip->Clear();
    else
        strip->SetFotoID(true, foto->AsLargeInt(), 0, 0, 0, 0, 0);
}

// One command for both directions, chosen by exchangeOpen_. When opening, that flag, the check
// mark and the panel are set only after the list has opened, so a cancel, a refusal or an
// exception on the way leaves the page in its closed state.
void TPageGehause::mnCaseImpExportClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnCaseImpExportClick"));
    auto* item = FindAs<QAction>(QStringLiteral("mnCaseImpExport"));
    auto check = [item](bool on) {
        if (item) item->setChecked(on);
    };
    auto* panel = FindAs<QWidget>(QStringLiteral("panCaseImport"));
    auto* variants = FindAs<QWidget>(QStringLiteral("panCaseBBauteil"));
    auto grids = [this](bool automatic) {
        for (const char* n : {"grdCase", "grdCaseExp"}) SetDragMode(FindAs<QWidget>(QLatin1String(n)), automatic);
    };
    TZConnection& exp = DBExp();
    // 1. open: close it
    if (exchangeOpen_) {
        exchangeOpen_ = false;
        check(false);
        if (panel) panel->hide();
        if (variants) variants->show();
        grids(false);
        // The list is closed before its connection is dropped; AfterClose also empties the picture
        // strip while the second database is still there.
        qGehauseExp_->Close();
        if (exp.Connected()) exp.Disconnect();
        return;
    }
    // Qt flips the mark of a checkable action before its handler runs, so it is taken back here.
    check(false);  // until the file is open
    // 2. the file, which need not exist
    const std::optional<QString> file =
        Dialogs::instance().chooseOpenOrNewFile(QStringLiteral("Datenbank-Datei auswählen"), QStringLiteral("Vorak_ImpExp.sq3"),
                                                QStringLiteral("SQLite-Datenbank (*.SQ3)|*.sq3"), QStringLiteral(".sq3"));
    if (!file || file->isEmpty()) return;
    // 3. never the main database a second time
    if (!CaseExchangeFileAccepted(DataBaseTypeIndex, DB().Database(), *file)) {
        Dialogs::instance().message(QStringLiteral("Vorak"), CaseExchangeMainRefusedText(), DialogKind::Warning);
        return;
    }
    // 4.-6. the file on DBExp, created with the whole schema when missing, checked and upgraded
    qGehauseExp_->Close();
    OpenCaseExchangeFile(exp, *file, [](const QString& line) {
        if (TMainHost* h = TMainHost::instance()) h->LogMsg(line, 0, int(clLogError));
    });
    // 7. its packages
    qGehauseExp_->SQL().SetText(CaseExchangeOpenLines().join(QLatin1Char('\n')));
    qGehauseExp_->Open();
    // 8. the panel in place of the variants
    exchangeOpen_ = true;
    check(true);
    if (panel) panel->show();
    if (variants) variants->hide();
    if (auto* smd = FindAs<QWidget>(QStringLiteral("chkSchnellsucheCaseExpSMD"))) smd->hide();
    grids(true);
}

// ZoneAt tells titles from rows; ExchangeEvent passes y = -1 for moves over the header. It calls
// this before it reads the drag mode, so the mode already fits the position of the same move.
void TPageGehause::grdCaseMouseMove(TDBGrid* grid, const QPoint& pos) {
    if (!grid) return;
    SetDragMode(grid, exchangeOpen_ && grid->ZoneAt(pos) != TGridZone::Title);
}

// Only the other grid is a valid source, so a package cannot be dropped onto its own list. The
// main list may be empty, since the copy can add its first package, but it has to be open.
bool TPageGehause::grdCaseDragOver(QObject* source) const {
    return source && source == Find(QStringLiteral("grdCaseExp")) && OpenWithRows(qGehauseExp_.get()) &&
           !(TMainHost::instance() && TMainHost::instance()->ReadOnlyMode()) && qGehause_->Active();
}

bool TPageGehause::grdCaseExpDragOver(QObject* source) const {
    // the read-only mode makes every list of the window read-only, the exchange list too
    return source && source == Find(QStringLiteral("grdCase")) && OpenWithRows(qGehause_.get()) && exchangeOpen_ &&
           qGehauseExp_->Active() && !qGehauseExp_->ReadOnly();
}

void TPageGehause::grdCaseDragDrop(QObject* source) {
    TraceScope t(QStringLiteral("TfrmMain.grdCaseDragDrop"));
    // The state is tested again at the drop, because the last drag move that allowed it may be out
    // of date by then.
    if (grdCaseDragOver(source)) CopyPackage(true);
}

void TPageGehause::grdCaseExpDragDrop(QObject* source) {
    TraceScope t(QStringLiteral("TfrmMain.grdCaseExpDragDrop"));
    if (grdCaseExpDragOver(source)) CopyPackage(false);
}

// Picks the source and target query by direction and leaves the copying to CopyCasePackage. The
// hooks let that code clear and reload the target's picture strip without knowing a widget.
void TPageGehause::CopyPackage(bool intoMain) {
    TZQuery& source = intoMain ? *qGehauseExp_ : *qGehause_;
    TZQuery& target = intoMain ? *qGehause_ : *qGehauseExp_;
    // the pictures are written through the window's picture query; without one, through a query of its own
    std::unique_ptr<TZQuery> own;
    auto* qFoto = dynamic_cast<TZQuery*>(Find(QStringLiteral("qFoto")));
    if (!qFoto) {
        // The local pointer keeps the substitute query alive until the copy has ended; qFoto only
        // refers to it. It gets the same open and post handlers as the exchange list.
        own = std::make_unique<TZQuery>();
        own->SetConnection(&DB());
        own->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
        own->BeforePost = [](TDataSet& ds) { qryBeforePost(ds); };
        qFoto = own.get();
    }
    TBildList* strip = StripOf(Find(intoMain ? QStringLiteral("panCaseBild") : QStringLiteral("panCaseExpBild")));
    CaseCopyHooks hooks;
    hooks.clearTargetStrip = [strip] {
        if (strip) strip->Clear();
    };
    hooks.showTargetStrip = [this, strip, intoMain](qint64 foto) {
        // The target row may be the one already shown, now with another picture. Forgetting it
        // makes the next data change load the strip again.
        if (!intoMain) lastExpFotoRow_ = -1;
        if (!strip) return;
        if (foto > 0)
            strip->SetFotoID(!intoMain, foto, 0, 0, 0, 0, 0);
        else
            strip->Clear();
    };
    CopyCasePackage(source, target, *qFoto, DB(), hooks);
    if (target.Active() && !target.IsEmpty()) target.RequestCentreRow();
}

// Works for clicks and for the delayed search. A click passes a sender and gets its package back;
// while typing there is none, and the list stays where opening puts it. With the exchange closed
// only the SMD box follows the button.
void TPageGehause::spFilterCaseExpClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spFilterCaseExpClick"));
    auto* filter = FindAs<QAbstractButton>(QStringLiteral("spFilterCaseExp"));
    auto* smd = FindAs<QCheckBox>(QStringLiteral("chkSchnellsucheCaseExpSMD"));
    const bool down = filter && filter->isChecked();
    // 1. the SMD box goes with the filter button
    if (smd) smd->setVisible(down);
    if (!exchangeOpen_) return;
    // 2. the current package, the list closed
    TZQuery& q = *qGehauseExp_;
    const qint64 id = OpenWithRows(&q) ? q.FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
    // Closing runs AfterClose, which forgets the row last shown, so the picture is loaded afresh
    // even when the same package comes back.
    q.Close();
    // 3.-5. the statement with the search text and the SMD condition
    auto* quick = FindAs<QLineEdit>(QStringLiteral("edSchnellsucheCaseExp"));
    // Three cases: no value adds no SMD condition, true asks for SMD packages, false for the
    // others. With the button up the box is ignored, whatever its state.
    std::optional<bool> smdOnly;
    if (smd && down && smd->checkState() != Qt::PartiallyChecked) smdOnly = smd->checkState() == Qt::Checked;
    const SqlText sql = CaseExchangeFilterSQL(down, quick ? quick->text() : QString(), smdOnly);
    q.SQL().SetText(sql.text());
    // Parameters belong to a statement, so they are filled after the new text is set and before it
    // is opened.
    for (const auto& [name, value] : sql.params) q.ParamByName(name)->SetValue(value);
    q.Open();
    // 6. with a sender the package is found again
    if (sender && id > 0 && q.Locate(QStringLiteral("ID"), qlonglong(id))) q.RequestCentreRow();
}

void TPageGehause::edSchnellsucheCaseExpChange(QObject*) {
    // the window's delayed search runs spFilterCaseExpClick without a sender
    if (StartSuchTimer) StartSuchTimer(32);
}

bool TPageGehause::edSchnellsucheCaseExpKeyDown(int key, Qt::KeyboardModifiers shift) {
    // Enter on the number pad arrives with the keypad modifier, which is masked out first.
    // Ctrl+Enter keeps its modifier and is left to the edit.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || (shift & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    auto* filter = FindAs<QAbstractButton>(QStringLiteral("spFilterCaseExp"));
    if (!filter) return false;
    {
        // The filter is run by the direct call below; with the signals blocked, nothing listening
        // to the button's toggled signal reacts in addition.
        const QSignalBlocker block(filter);
        filter->setChecked(!filter->isChecked());
    }
    spFilterCaseExpClick(filter);
    return true;
}

// Takes the events of the quick search and of the viewports and headers of both grids. True means
// that the event is used up, false lets the widget handle it as usual.
bool TPageGehause::ExchangeEvent(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && o == Find(QStringLiteral("edSchnellsucheCaseExp"))) {
        auto* k = static_cast<QKeyEvent*>(e);
        bool used = false;
        Guarded([&] { used = edSchnellsucheCaseExpKeyDown(k->key(), k->modifiers()); });
        return used;
    }
    auto* caseGrid = FindAs<TDBGrid>(QStringLiteral("grdCase"));
    auto* expGrid = FindAs<TDBGrid>(QStringLiteral("grdCaseExp"));
    TDBGrid* grid = nullptr;
    bool header = false;
    for (TDBGrid* g : {caseGrid, expGrid}) {
        if (!g) continue;
        if (o == g->viewport()) grid = g;
        if (o == g->horizontalHeader()) {
            grid = g;
            header = true;
        }
    }
    if (!grid) return false;
    switch (e->type()) {
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            // over the titles the position lies above the rows
            const QPoint pos = header ? QPoint(m->position().toPoint().x(), -1) : m->position().toPoint();
            grdCaseMouseMove(grid, pos);
            // A drag starts only from a press on the rows of this grid, with the left button still
            // down and the pointer moved far enough. With a start distance of 10, a move from
            // (50,40) to (56,45) counts 6 + 5 = 11 and starts one, while a move to (54,43) counts
            // 7 and does not.
            if (header || pressGrid_ != grid || !(m->buttons() & Qt::LeftButton) ||
                (pos - pressPos_).manhattanLength() < QApplication::startDragDistance() ||
                grid->property("DragMode").toString() != QLatin1String("dmAutomatic"))
                return false;
            // Cleared before exec, which runs its own event loop until the drop, so one press
            // starts at most one drag.
            pressGrid_ = nullptr;
            // The drag takes ownership of the mime data, and Qt deletes the drag object itself
            // once it has ended; neither may be deleted here.
            auto* drag = new QDrag(grid);
            auto* data = new QMimeData;
            data->setData(QLatin1String(kCaseDragMime), grid->objectName().toUtf8());
            drag->setMimeData(data);
            drag->exec(Qt::CopyAction);
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            // A press on the titles or with another button clears the mark, so it cannot start a
            // drag. Returning false leaves the press to the grid as well, which needs it for its
            // selection.
            pressGrid_ = !header && m->button() == Qt::LeftButton ? grid : nullptr;
            pressPos_ = m->position().toPoint();
            return false;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            if (header) return false;
            // The enter event derives from the move event in Qt, so one cast serves both cases.
            auto* d = static_cast<QDragMoveEvent*>(e);
            const QMimeData* data = d->mimeData();
            // A drag from elsewhere lacks the type and gives a null source, which both tests
            // refuse.
            QObject* source = data && data->hasFormat(QLatin1String(kCaseDragMime))
                                  ? Find(QString::fromUtf8(data->data(QLatin1String(kCaseDragMime))))
                                  : nullptr;
            const bool ok = grid == caseGrid ? grdCaseDragOver(source) : grdCaseExpDragOver(source);
            if (ok) {
                d->setDropAction(Qt::CopyAction);
                d->accept();
            } else {
                d->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            if (header) return false;
            auto* d = static_cast<QDropEvent*>(e);
            const QMimeData* data = d->mimeData();
            QObject* source = data && data->hasFormat(QLatin1String(kCaseDragMime))
                                  ? Find(QString::fromUtf8(data->data(QLatin1String(kCaseDragMime))))
                                  : nullptr;
            d->setDropAction(Qt::CopyAction);
            d->accept();
            // The drop handlers test the source themselves, so a null or unsuitable one copies
            // nothing.
            Guarded([&] { grid == caseGrid ? grdCaseDragDrop(source) : grdCaseExpDragDrop(source); });
            return true;
        }
        default: return false;
    }
}

}  // namespace vorak
