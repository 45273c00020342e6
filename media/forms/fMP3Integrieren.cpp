/*
 * Stages new music files in an in-memory SQLite table and shows them beside the library list, so
 * that their tags can be corrected first. Choosing a directory fills qMem; posting an edited row
 * passes through qMemBeforePost, which also writes the tags into the file. Control and dataset
 * events mostly travel as handler names through Call to the functions set up in RegisterNamed. The
 * constructor builds and binds the controls, and FormCreateData must follow to open the data. The
 * library view qMP3 runs on the page's own connection and follows the current staged row when the
 * artist or album filter is down.
 */
#include "media/forms/fMP3Integrieren.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dialect.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "media/forms/bildstrip.h"
#include "media/forms/fMP3Aend.h"
#include "media/forms/pagemp3.h"
#include "media/mp3globalchange.h"
#include "media/mp3import.h"
#include "media/mp3records.h"
#include "media/mp3scan.h"
#include "media/mp3sql.h"
#include "media/mp3tags.h"
#include "ui/colors.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/fPBar.h"
#include "ui/forms/grideditors.h"
#include "ui/forms/mainpage.h"
#include "ui/forms/statusbutton.h"
#include "ui/gridlayout.h"
#include "ui/mainhost.h"
#include "ui/windowbounds.h"

namespace vorak {

QPointer<TfrmMP3Integrieren> frmMP3Integrieren;

namespace {

// Serves both as the object name and as the key under which FormDestroy stores the width of the
// right pane and FormShow reads it.
const QString kWindowKey = QStringLiteral("frmMP3Integrieren");

// Ties the wait cursor to a scope, so it is taken back on an early return or an exception too. Qt
// stacks override cursors, which makes nested use work.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// Runs a handler so that nothing leaves for the event loop: an error is logged and shown.
void Guarded(const std::function<void()>& fn) {
    RunGuarded(fn, [](const std::exception& e) {
        const QString text = ExceptionMessage(e);
        // Without a main host the log entry is left out, but the message box still appears.
        if (TMainHost* h = TMainHost::instance()) h->LogMsg(QStringLiteral("E: ") + text, 0, int(clLogError));
        Dialogs::instance().message(QStringLiteral("Vorak"), text, DialogKind::Error);
    });
}

// Writes a field that is closed to the user, such as Action, by lifting its read-only flag for the
// assignment and then putting the former state back. A null field is ignored.
void SetField(TField* f, const QVariant& v) {
    if (!f) return;
    const bool ro = f->ReadOnly();
    f->SetReadOnly(false);
    f->SetAsVariant(v);
    f->SetReadOnly(ro);
}

int ScreenPpi(const QWidget* w) {
    if (const QScreen* s = w->screen()) return int(s->logicalDotsPerInch());
    return w->logicalDpiY();
}

}  // namespace

// Order matters here: the datasets, their sources and editors_ must exist before the Build methods
// bind controls to them. WireDatasets and RegisterNamed come last, as the handlers use those
// controls. No dataset is opened yet.
TfrmMP3Integrieren::TfrmMP3Integrieren(TPageMP3& page, QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window), page_(page), main_(mainWindow) {
    // FormCreate
    TraceScope t(QStringLiteral("TfrmMP3Integrieren.FormCreate"));
    frmMP3Integrieren = this;
    setObjectName(kWindowKey);
    setWindowTitle(QStringLiteral("Neue Dateien integrieren"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The object's address in hexadecimal keeps connection names apart: an object at 0x1a2b gets
    // mp3imp_1a2b.
    Conn = std::make_unique<TZConnection>(QStringLiteral("mp3imp_%1").arg(quintptr(this), 0, 16));
    Conn->SetProtocol(QStringLiteral("sqlite-3"));
    // SQLite keeps such a database private to its connection and drops it on disconnect, so the
    // staged rows live as long as Conn stays connected.
    Conn->SetDatabase(QStringLiteral(":memory:"));
    Conn->SetClientCodepage(QStringLiteral("UTF8"));
    Conn->BeforeConnect = [this](TZConnection&) { ConnBeforeConnect(); };
    qMem = MakeComponent<TZQuery>(this, QStringLiteral("qMem"), this);
    qMem->SetConnection(Conn.get());
    qMem->SetUpdateTable(QStringLiteral("mp3imp"));
    // the staging table has no key column: a staged row is its file
    qMem->SetKeyField(QStringLiteral("Handbuch"));
    dsMem = MakeComponent<TDataSource>(this, QStringLiteral("dsMem"), this);
    dsMem->SetDataSet(qMem);
    qMP3 = MakeComponent<TZQuery>(this, QStringLiteral("qMP3"), this);
    // The connection is borrowed from the page. The destructor deletes qMP3 but leaves the
    // connection to its owner.
    qMP3->SetConnection(page_.qMP3().Connection());
    qMP3->SetUpdateTable(QStringLiteral("mp3"));
    dsMP3 = MakeComponent<TDataSource>(this, QStringLiteral("dsMP3"), this);
    dsMP3->SetDataSet(qMP3);
    dsMP3->SetAutoEdit(false);
    editors_ = new GridEditors(this);

    // Must be set up first: the Build methods fetch it through layout(), cast it to QBoxLayout and
    // append their part, which puts them below one another in call order.
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(4, 4, 4, 4);
    BuildTop(this);
    BuildAend(this);
    BuildGrids(this);
    WireDatasets();
    RegisterNamed();

    // 1. texts, font and scaling
    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    // 2. the main window's button pictures and filter captions, the music genres
    CopyMainButtons();
    {
        // Refilling the list of a data-bound combo would otherwise send out change signals as if a
        // genre had been chosen.
        const QSignalBlocker block(cboMP3Genre);
        cboMP3Genre->clear();
        cboMP3Genre->addItems(page_.MP3GenreMusik);
    }
    // 3. caption-less panels stay out of the translation; the menu button shows its cursor
    for (QObject* o : OwnedComponents(this)) {
        if (auto* p = qobject_cast<TPanel*>(o); p && p->caption().isEmpty() && !ShowHint(p)) SetTag(p, -1);
    }
    spMDelete->setCursor(TBildStrip::PopMenuCursor());
    // 4. the grids: the shared handlers, the current row highlighted, scroll bars as needed
    for (TDBGrid* g : {grdMP3, grdMP4}) AdaptDataGrid(g);
    // 5. the data: FormCreateData, once the window stands (an error there frees it whole)
}

TfrmMP3Integrieren::~TfrmMP3Integrieren() {
    // Has to run first, while the grids and the splitter whose state it saves still exist.
    FormDestroy();
    // the controls go before their data sources, these before the lists, the lists before
    // their connection
    if (editors_) editors_->ReleaseDataSources();
    delete editors_;
    editors_ = nullptr;
    // Done by hand because the QWidget base would delete the children only after the members, Conn
    // among them, are gone.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    delete dsMem;
    delete dsMP3;
    dsMem = dsMP3 = nullptr;
    delete qMem;
    delete qMP3;
    qMem = qMP3 = nullptr;
    Conn.reset();
}

// Creates the window on the first call and brings the same one to the front on later calls, with
// its staged rows intact.
TfrmMP3Integrieren* TfrmMP3Integrieren::ShowWindow(TPageMP3& page) {
    TfrmMP3Integrieren* w = frmMP3Integrieren.data();
    if (!w) {
        QWidget* main = page.Owner();
        auto made = std::make_unique<TfrmMP3Integrieren>(page, main);
        // Until release() the unique_ptr owns the window, and frmMP3Integrieren is cleared with it
        // if opening the data throws. The next call then starts afresh.
        made->FormCreateData();
        w = made.release();
        // kept until the program ends or the main window frees its kept windows
        QPointer<TfrmMP3Integrieren> kept(w);
        // The QPointer turns null if the window has been deleted earlier, and deleting null does
        // nothing.
        AddKeptWindowsStep(main, [kept] { delete kept.data(); });
    }
    // Applies to a new or closed window. One that is already open keeps its size and is just
    // raised.
    if (w->isHidden()) w->showMaximized();
    w->raise();
    w->activateWindow();
    return w;
}

// Creates a button under a name by which it can be found again, as CopyMainButtons does. An empty
// hint switches hint display off, as for the three action buttons.
TSpeedButton* TfrmMP3Integrieren::Button(const char* name, const QString& caption, const QString& hint, QWidget* parent) {
    auto* b = MakeComponent<TSpeedButton>(this, QLatin1String(name), parent);
    b->setText(caption);
    b->setToolTip(hint);
    SetShowHint(b, !hint.isEmpty());
    return b;
}

// Finds the handler by its registered name at the time of the event and runs it inside Guarded, so
// an error ends in a message box rather than in the event loop. The sender is passed on because
// spAkClick reads its tag.
void TfrmMP3Integrieren::Call(const char* handler, QObject* sender) {
    Guarded([&] { CallHandler(this, QLatin1String(handler), sender); });
}

void TfrmMP3Integrieren::BuildTop(QWidget* parent) {
    auto* top = MakeComponent<TPanel>(this, QStringLiteral("panTop"), parent);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(2, 2, 2, 2);
    lbDir = MakeComponent<QLabel>(this, QStringLiteral("lbDir"), QStringLiteral("&Verzeichnis der neuen Dateien:"), top);
    edDir = MakeComponent<QLineEdit>(this, QStringLiteral("edDir"), top);
    edDir->setMinimumWidth(320);
    lbDir->setBuddy(edDir);
    edDirBrowse = edDir->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    edDirBrowse->setObjectName(QStringLiteral("edDirBrowse"));
    connect(edDirBrowse, &QAction::triggered, this, [this] {
        Guarded([this] {
            // the dialog offers no hidden folders
            const std::optional<QString> dir =
                Dialogs::instance().chooseDirectory(lbDir->text().remove(QLatin1Char('&')), edDir->text());
            // A cancelled dialog leaves the edit and the staged rows as they were.
            if (!dir || dir->isEmpty()) return;
            edDir->setText(QDir::toNativeSeparators(*dir));
            // Called explicitly, since setText does not emit returnPressed, the other way into the
            // scan.
            edDirAcceptDirectory(*dir);
        });
    });
    connect(edDir, &QLineEdit::returnPressed, this, [this] { Guarded([this] { edDirAcceptDirectory(edDir->text()); }); });
    bar->addWidget(lbDir);
    bar->addWidget(edDir, 2);
    bar->addSpacing(12);
    lbAktion = MakeComponent<QLabel>(this, QStringLiteral("lbAktion"), QStringLiteral("Aktion"), top);
    bar->addWidget(lbAktion);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // The tags count up from kMp3ActionCopy in the order of the list below and are stored in the
    // Action field by spAkClick. The order must therefore match kMp3ActionCopy, kMp3ActionCopyNo
    // and kMp3ActionOverwrite, which the grid colouring compares against.
    int tag = kMp3ActionCopy;
    for (auto [slot, name, caption] : {std::tuple{&spAkCopy, "spAkCopy", "Kopieren"},
                                       std::tuple{&spAkCopyNo, "spAkCopyNo", "nicht Kopieren"},
                                       std::tuple{&spAkOverwrite, "spAkOverwrite", "Überschreibe bestehende Datei"}}) {
        TSpeedButton* b = Button(name, QString::fromUtf8(caption), QString(), top);
        b->setCheckable(true);
        SetTag(b, tag++);
        group->addButton(b);
        connect(b, &QAbstractButton::clicked, this, [this, b] { Call("spAkClick", b); });
        bar->addWidget(b);
        *slot = b;
    }
    bar->addSpacing(12);
    spMSave = Button("spMSave", QStringLiteral("Speichern"), QStringLiteral("Speichere Datensatz"), top);
    spMAbort = Button("spMAbort", QStringLiteral("Abbruch"), QStringLiteral("Eingabe abbrechen"), top);
    spMDelete = Button("spMDelete", QStringLiteral("Löschen"), QStringLiteral("Lösche Datensatz"), top);
    for (auto [b, handler] : {std::pair{spMSave, "spMSaveClick"}, std::pair{spMAbort, "spMAbortClick"},
                              std::pair{spMDelete, "spMDeleteClick"}}) {
        // No row is being edited at the start. The dataset events of qMem switch these three from
        // here on.
        b->setEnabled(false);
        connect(b, &QAbstractButton::clicked, this, [this, b, handler] { Call(handler, b); });
        bar->addWidget(b);
    }
    // The right mouse button opens the menu that deletes the row and its file, while a plain click
    // handles the row alone.
    spMDelete->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(spMDelete, &QWidget::customContextMenuRequested, this, [this] { Call("spMDeleteMouseUp", spMDelete); });
    popMP3Del = MakeComponent<TPopupMenu>(this, QStringLiteral("popMP3Del"), this);
    mnMP3Del = MakeComponent<QAction>(this, QStringLiteral("mnMP3Del"), QStringLiteral("Lösche Datensatz und Datei"), popMP3Del);
    popMP3Del->addAction(mnMP3Del);
    connect(mnMP3Del, &QAction::triggered, this, [this] { Call("mnMP3DelClick", mnMP3Del); });
    // Worked out each time the menu opens, because the rows and the read-only mode can change in
    // between.
    connect(popMP3Del, &QMenu::aboutToShow, this,
            [this] { mnMP3Del->setEnabled(qMem->Active() && !qMem->IsEmpty() && !MainReadOnly()); });
    bar->addStretch(1);
    btnStart = MakeComponent<QPushButton>(this, QStringLiteral("btnStart"), QStringLiteral("Start integrieren"), top);
    btnStart->setAutoDefault(false);
    connect(btnStart, &QPushButton::clicked, this, [this] { Call("btnStartClick", btnStart); });
    bar->addWidget(btnStart);
    qobject_cast<QBoxLayout*>(layout())->addWidget(top);
}

void TfrmMP3Integrieren::BuildAend(QWidget* parent) {
    grpAend = MakeComponent<QGroupBox>(this, QStringLiteral("grpAend"), QStringLiteral("Änderung MP3-ID Tag (neue Dateien)"), parent);
    auto* g = new QGridLayout(grpAend);
    // Makes a label in column col and its edit in col + 1, both bound to the staged row through
    // dsMem. Artist thus takes columns 0 and 1 and the year 3 and 4, which leaves column 2 for the
    // filter buttons. The label text also forms the object name: "Jahr" gives lbMP3Jahr, though
    // the field is IDV2Year.
    auto edit = [&](TDBEdit*& e, const char* name, const char* field, const char* label, int row, int col) {
        auto* l = MakeComponent<QLabel>(this, QStringLiteral("lbMP3") + QLatin1String(label), QString::fromUtf8(label), grpAend);
        e = MakeComponent<TDBEdit>(this, QLatin1String(name), grpAend);
        e->SetDataSource(dsMem);
        e->SetDataField(QLatin1String(field));
        l->setBuddy(e);
        g->addWidget(l, row, col);
        g->addWidget(e, row, col + 1);
    };
    edit(dbedArtist, "dbedMP3Artist", "IDV2Artist", "Artist", 0, 0);
    edit(dbedAlbum, "dbedMP3Album", "IDV2Album", "Album", 1, 0);
    edit(dbedTitel, "dbedMP3Titel", "IDV2Titel", "Titel", 2, 0);
    edit(dbedYear, "dbedMP3Year", "IDV2Year", "Jahr", 0, 3);
    edit(dbedTrack, "dbedMP3Track", "IDV2Track", "Track", 1, 3);
    dbedYear->setMaximumWidth(90);
    dbedTrack->setMaximumWidth(90);
    auto* lbGenre = MakeComponent<QLabel>(this, QStringLiteral("lbMP3Genre"), QStringLiteral("Genre"), grpAend);
    cboMP3Genre = MakeComponent<TDBComboBox>(this, QStringLiteral("cboMP3Genre"), grpAend);
    cboMP3Genre->SetDataSource(dsMem);
    cboMP3Genre->SetDataField(QStringLiteral("IDV2Genre"));
    cboMP3Genre->setMaxVisibleItems(16);
    g->addWidget(lbGenre, 2, 3);
    g->addWidget(cboMP3Genre, 2, 4);
    spMP3FilterArtist = Button("spMP3FilterArtist", QStringLiteral("Y"), QStringLiteral("Filter auf Artist"), grpAend);
    spMP3FilterAlbum = Button("spMP3FilterAlbum", QStringLiteral("Y"), QStringLiteral("Filter auf Album"), grpAend);
    for (TSpeedButton* b : {spMP3FilterArtist, spMP3FilterAlbum}) {
        b->setCheckable(true);  // each on its own
        connect(b, &QAbstractButton::clicked, this, [this, b] { Call("spMP3FilterAClick", b); });
    }
    g->addWidget(spMP3FilterArtist, 0, 2);
    g->addWidget(spMP3FilterAlbum, 1, 2);
    btnGlobAend = MakeComponent<QPushButton>(this, QStringLiteral("btnGlobAend"), QStringLiteral("Globale Änderungen"), grpAend);
    btnGlobAend->setAutoDefault(false);
    btnGlobAend->setEnabled(false);
    connect(btnGlobAend, &QPushButton::clicked, this, [this] { Call("btnGlobAendClick", btnGlobAend); });
    g->addWidget(btnGlobAend, 0, 5);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(4, 2);
    qobject_cast<QBoxLayout*>(layout())->addWidget(grpAend);
}

// Puts the editable staged rows on the left and the library with its quick search on the right, in
// one splitter whose right width is remembered between runs.
void TfrmMP3Integrieren::BuildGrids(QWidget* parent) {
    splitRight = new QSplitter(Qt::Horizontal, parent);
    splitRight->setObjectName(QStringLiteral("Splitter1"));
    grdMP3 = MakeComponent<TDBGrid>(this, QStringLiteral("grdMP3"), splitRight);
    grdMP3->SetDataSource(dsMem);
    grdMP3->SetDrawMode(TGridDrawMode::Generic);
    grdMP3->SetDrawTraceName(QStringLiteral("grdMP3DrawColumnCell"));
    grdMP3->OnCellColors = [this](TDBGrid&, TField* f, int row, const CellState& st) {
        return grdMP3DrawColumnCell(f, row, st);
    };
    // Wraps the normal grid delegate so that grdMP3SelectEditor can put a combo box in place of
    // the default cell editor.
    auto* editing = new CellPaintingEditorDelegate(editors_, grdMP3, new TDBGridDelegate(grdMP3));
    editing->OnSelectEditor = [this](QAbstractItemView*, TField* field, QWidget*& editor) {
        Guarded([&] { grdMP3SelectEditor(field, editor); });
    };
    grdMP3->setItemDelegate(editing);
    splitRight->addWidget(grdMP3);

    panRight = MakeComponent<TPanel>(this, QStringLiteral("panRight"), splitRight);
    auto* rc = new QVBoxLayout(panRight);
    rc->setContentsMargins(2, 0, 0, 0);
    auto* search = new QHBoxLayout;
    edSchnellsucheMP3 = MakeComponent<QLineEdit>(this, QStringLiteral("edSchnellsucheMP3"), panRight);
    edSchnellsucheMP3->setToolTip(QStringLiteral("Schnellsuche"));
    SetShowHint(edSchnellsucheMP3, true);
    // Lets eventFilter see each key before the edit does, which Return and "*" depend on.
    edSchnellsucheMP3->installEventFilter(this);
    connect(edSchnellsucheMP3, &QLineEdit::textChanged, this, [this] { Call("edSchnellsucheMP3Change", edSchnellsucheMP3); });
    spFilterMP3 = Button("spFilterMP3", QStringLiteral("Y"), QStringLiteral("Filter auf Bauteil"), panRight);
    spFilterMP3->setCheckable(true);
    connect(spFilterMP3, &QAbstractButton::clicked, this, [this] { Call("spFilterMP3Click", spFilterMP3); });
    search->addWidget(edSchnellsucheMP3, 1);
    search->addWidget(spFilterMP3);
    rc->addLayout(search);
    grdMP4 = MakeComponent<TDBGrid>(this, QStringLiteral("grdMP4"), panRight);
    grdMP4->SetDataSource(dsMP3);
    // The library rows are for comparison here, so no key or click opens a cell editor.
    grdMP4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMP4->SetDrawMode(TGridDrawMode::Generic);
    grdMP4->SetDrawTraceName(QStringLiteral("grdMP4DrawColumnCell"));
    // Colours and delegate come from the music page, so the library looks the same in both places.
    grdMP4->OnCellColors = TPageMP3::ListCellColors;
    grdMP4->setItemDelegate(page_.ListGridDelegate(grdMP4));
    rc->addWidget(grdMP4, 1);
    splitRight->addWidget(panRight);
    // When the window grows, the extra width goes to the staged rows, and the right pane keeps its
    // width.
    splitRight->setStretchFactor(0, 1);
    splitRight->setStretchFactor(1, 0);
    splitRight->setSizes({700, 400});
    qobject_cast<QBoxLayout*>(layout())->addWidget(splitRight, 1);
}

// Ties the buttons to the life of a row: an edit or insert enables saving and cancelling, and a
// post, cancel or delete disables them again. The After events go through Call, which reports
// errors itself.
void TfrmMP3Integrieren::WireDatasets() {
    qMem->AfterOpen = [this](TDataSet&) { Call("qMemAfterOpen", qMem); };
    qMem->AfterClose = [this](TDataSet&) { Call("qMemAfterClose", qMem); };
    qMem->AfterEdit = qMem->AfterInsert = [this](TDataSet&) { Call("qMemAfterEdit", qMem); };
    qMem->AfterPost = qMem->AfterCancel = qMem->AfterDelete = [this](TDataSet&) { Call("qMemAfterPost", qMem); };
    // the before-post runs inside the post: its error fails the post, the row stays in edit
    qMem->BeforePost = [this](TDataSet& ds) { CallHandler(this, QStringLiteral("qMemBeforePost"), &ds); };
    qMP3->BeforeOpen = qryBeforeOpen;
    // the library view is shown by the page's rules
    qMP3->AfterOpen = [this](TDataSet& ds) { page_.SetupFields(ds); };
    qMP3->BeforePost = [this](TDataSet& ds) { CallHandler(this, QStringLiteral("qMP3BeforePost"), &ds); };
}

// The names must match the strings given to Call and CallHandler exactly, as the link between
// event and method is made by text and the compiler cannot check it.
void TfrmMP3Integrieren::RegisterNamed() {
    auto named = [this](const char* n, std::function<void(QObject*)> fn) {
        RegisterHandler(this, QLatin1String(n), std::move(fn));
    };
    named("FormShow", [this](QObject*) { FormShow(); });
    named("FormClose", [this](QObject*) { hide(); });
    named("FormDestroy", [this](QObject*) { FormDestroy(); });
    named("ConnBeforeConnect", [this](QObject*) { ConnBeforeConnect(); });
    named("edDirAcceptDirectory", [this](QObject*) { edDirAcceptDirectory(edDir->text()); });
    named("qMemAfterOpen", [this](QObject*) { qMemAfterOpen(); });
    named("qMemAfterClose", [this](QObject*) { qMemAfterClose(); });
    named("qMemAfterEdit", [this](QObject*) { qMemAfterEdit(); });
    named("qMemAfterPost", [this](QObject*) { qMemAfterPost(); });
    named("qMemBeforePost", [this](QObject* s) {
        // The sender arrives as a plain QObject. Anything that is not a dataset is ignored.
        if (auto* ds = dynamic_cast<TDataSet*>(s)) qMemBeforePost(*ds);
    });
    // the library view takes the main window's shared before-post
    named("qMP3BeforePost", [](QObject* s) {
        if (auto* ds = dynamic_cast<TDataSet*>(s)) qryBeforePost(*ds);
    });
    named("spAkClick", [this](QObject* s) { spAkClick(s); });
    named("spMSaveClick", [this](QObject*) { spMSaveClick(); });
    named("spMAbortClick", [this](QObject*) { spMAbortClick(); });
    named("spMDeleteClick", [this](QObject*) { spMDeleteClick(); });
    named("spMDeleteMouseUp", [this](QObject*) { spMDeleteMouseUp(); });
    named("mnMP3DelClick", [this](QObject*) { mnMP3DelClick(); });
    named("btnGlobAendClick", [this](QObject*) { btnGlobAendClick(); });
    named("btnStartClick", [this](QObject*) { btnStartClick(); });
    named("spFilterMP3Click", [this](QObject*) { spFilterMP3Click(); });
    named("spMP3FilterAClick", [this](QObject*) { spMP3FilterAClick(); });
    named("edSchnellsucheMP3Change", [this](QObject*) { edSchnellsucheMP3Change(); });
}

// Looks up the same button names in both windows and skips those missing in either. Icons are
// copied only where the main window has one. Texts are copied for the three filter buttons alone,
// so spMSave, spMAbort and spMDelete keep their own captions.
void TfrmMP3Integrieren::CopyMainButtons() {
    for (const char* n : {"spMP3FilterAlbum", "spMP3FilterArtist", "spFilterMP3", "spMSave", "spMAbort", "spMDelete"}) {
        auto* from = FindComponentAs<QAbstractButton>(main_, QLatin1String(n));
        auto* to = FindComponentAs<QAbstractButton>(this, QLatin1String(n));
        if (!from || !to) continue;
        if (!from->icon().isNull()) to->setIcon(from->icon());
        const QString name = QLatin1String(n);
        if (name == QLatin1String("spMP3FilterAlbum") || name == QLatin1String("spMP3FilterArtist") ||
            name == QLatin1String("spFilterMP3"))
            to->setText(from->text());
    }
}

// Opens the library if its connection is up, then creates the staging table and opens it. Without
// a library connection the right grid stays empty and staging can still begin.
void TfrmMP3Integrieren::FormCreateData() {
    TZConnection* main = qMP3->Connection();
    if (main && main->Connected()) {
        qMP3->SQL().SetText(MP3LibrarySQL());
        qMP3->Open();
    }
    Conn->Connect();
    std::unique_ptr<TZQuery> q(CreateQuery(Conn.get()));
    q->SQL().Clear();
    // The lines are parts of one statement, so they are gathered first and executed together.
    for (const QString& line : MP3ImpCreateSQL()) q->SQL().Add(line);
    ExecQuerySQL(*q);
    ExecQuerySQL(*q, MP3ImpDeleteSQL());
    qMem->SQL().SetText(MP3MemSQL());
    qMem->Open();
    // Comes after the opens because qMemAfterOpen has by then set default labels and widths, which
    // would otherwise be laid over the loaded layout.
    LoadGridLayout(this, TableFile, TableSaveSort, ScreenPpi(this));
}

void TfrmMP3Integrieren::ConnBeforeConnect() {
    // the in-memory database needs nothing further
}

// Gives the staged columns their headings, widths and display texts. It runs on every open of
// qMem. A column missing from the result is skipped, and Handbuch has an empty label here so that
// its heading is left alone.
void TfrmMP3Integrieren::SetupMemFields() {
    struct Col {
        const char* name;
        const char* label;
        int width;
    };
    static const Col cols[] = {
        {"IDV2Artist", "Artist", 20},  {"IDV2Album", "Album", 20},      {"IDV2Titel", "Titel", 20},
        {"IDV2Year", "Jahr", 6},       {"IDV2Track", "Track", 6},       {"IDV2Comment", "Bemerkung", 20},
        {"IDV2Genre", "Genre", 20},    {"FileBitrate", "Bitrate", 6},   {"FileDuration", "Dauer", 10},
        {"FileSize", "Dateigröße", 10}, {"Action", "Aktion", 20},       {"MP3_ID", "MP3 ID", 6},
        {"Handbuch", "", 20},
    };
    // Brackets the changes, so this must be paired with EndFieldChanges at the end.
    qMem->BeginFieldChanges();
    for (const Col& c : cols) {
        TField* f = qMem->FindField(QLatin1String(c.name));
        if (!f) continue;
        if (*c.label) f->SetDisplayLabel(QString::fromUtf8(c.label));
        f->SetDisplayWidth(c.width);
    }
    if (TField* f = qMem->FindField(QStringLiteral("MP3_ID"))) f->SetVisible(false);
    // Changes the shown text alone. The field keeps its raw value.
    if (TField* f = qMem->FindField(QStringLiteral("FileDuration")))
        f->OnGetText = [](TField& fld, QString& text, bool) { text = MP3DurationText(fld.AsVariant()); };
    if (TField* f = qMem->FindField(QStringLiteral("FileSize")))
        f->OnGetText = [](TField& fld, QString& text, bool) { text = MP3SizeText(fld.AsVariant()); };
    if (TField* f = qMem->FindField(QStringLiteral("Action"))) {
        // Blocks typing into the column. spAkClick gets past this through SetField.
        f->SetReadOnly(true);
        f->SetAlignment(TFieldAlignment::Left);
        // Takes the captions from the buttons when the text is asked for, so the grid uses the
        // same wording as the buttons, translated or not.
        f->OnGetText = [this](TField& fld, QString& text, bool) {
            text = MP3ActionText(fld.AsVariant(), spAkCopy->text(), spAkCopyNo->text(), spAkOverwrite->text());
        };
    }
    qMem->EndFieldChanges();
}

// Either source is enough to forbid changes. Without a main host the global state decides alone.
bool TfrmMP3Integrieren::MainReadOnly() const {
    const TMainHost* host = TMainHost::instance();
    return MainState().ReadOnlyMode || (host && host->ReadOnlyMode());
}

// Reads a column of the current staged row and gives an empty string if there is no row or no such
// column. An empty table in insert state still counts, because its first row is just being
// entered.
QString TfrmMP3Integrieren::StagedText(const char* column) const {
    if (!qMem || !qMem->Active() || (qMem->IsEmpty() && qMem->State() != TDataSetState::Insert)) return {};
    TField* f = qMem->FindField(QLatin1String(column));
    return f ? f->AsString() : QString();
}

int TfrmMP3Integrieren::StagedCount() const { return qMem && qMem->Active() ? qMem->RecordCount() : 0; }

void TfrmMP3Integrieren::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Guarded([this] { FormShow(); });
}

void TfrmMP3Integrieren::closeEvent(QCloseEvent* event) {
    // closing hides: the page's menu shows the window again with its rows
    event->ignore();
    // The event has been ignored, so hiding is left to the FormClose handler.
    Call("FormClose", this);
}

// Restores the width of the right pane from the table file on each show. Without a file or a
// stored value the splitter stays as built.
void TfrmMP3Integrieren::FormShow() {
    // Set before the early returns, because FormDestroy stores the width of any window that was
    // shown, including one that had nothing stored yet.
    shownOnce_ = true;
    if (TableFile.isEmpty()) return;
    const std::optional<QString> stored = ReadTableFileValue(TableFile, kWindowKey);
    if (!stored) return;
    bool ok = false;
    // Only the part before the first semicolon counts: "420;1" gives 420. Text that is no number
    // falls back to the present width.
    int width = stored->split(QLatin1Char(';')).value(0).trimmed().toInt(&ok);
    const QList<int> sizes = splitRight->sizes();
    if (!ok) width = sizes.value(1, panRight->width());
    // Leaves at least 200 pixels for the rest: on a screen 1920 wide, a stored 1800 becomes 1720.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        width = qMin(width, s->geometry().width() - 200);
    width = qMax(0, width);
    storedWidth_ = width;
    int total = 0;
    for (int v : sizes) total += v;
    // The total is shared out anew: sizes 700 and 400 with a width of 300 become 800 and 300. The
    // left pane is given at least 1.
    splitRight->setSizes({qMax(1, total - width), width});
}

void TfrmMP3Integrieren::FormDestroy() {
    TraceScope t(QStringLiteral("TfrmMP3Integrieren.FormDestroy"));
    if (TableFile.isEmpty()) return;
    try {
        const QFileInfo info(TableFile);
        // A missing file is no obstacle. An existing one that cannot be written keeps its old
        // layout.
        if (!info.exists() || info.isWritable()) SaveGridLayout(this, TableFile, TableSaveSort, ScreenPpi(this));
        // a window never shown has no width of its own
        if (shownOnce_)
            StoreTableFileValue(TableFile, kWindowKey, QString::number(splitRight->sizes().value(1, panRight->width())));
    } catch (const std::exception& e) {
        // The destructor calls this method, and an exception leaving a destructor would end the
        // program. The error is therefore logged and goes no further.
        WriteLog(QStringLiteral("E: ") + ExceptionMessage(e) + QStringLiteral(" (frmMP3Integrieren)"), 0, clLogError);
    }
}

// Takes a path from the browse dialog or from the edit, in native or Qt spelling, and stages the
// music files found there. Empty input or a path that is no directory is ignored without a
// message. The directory is walked twice: once to count for the progress bar, once to stage.
void TfrmMP3Integrieren::edDirAcceptDirectory(const QString& directory) {
    TraceScope t(QStringLiteral("TfrmMP3Integrieren.edDirAcceptDirectory"));
    const QString dir = QDir::fromNativeSeparators(directory.trimmed());
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) return;
    const BusyCursor busy;
    TfrmPBar bar(this);
    bar.HideMessage();
    bar.setFixedHeight(44);
    bar.pBar->setRange(0, 100);
    bar.pBar->setValue(0);
    bar.show();
    QCoreApplication::processEvents();
    // At least 1, because Qt shows a bar with the range 0 to 0 as an endless busy indicator.
    bar.pBar->setMaximum(qMax(1, MP3CountVerz(dir, Mp3ScanMember(false))));
    MP3StageVerz(dir, *qMem, *qMP3, [&](const QString&) {
        // The second walk may meet more files than were counted, and these no longer move the bar.
        if (bar.pBar->value() >= bar.pBar->maximum()) return;
        bar.pBar->setValue(bar.pBar->value() + 1);
        // Limits redrawing to about one per pixel and at most one in 30 files. With a bar 300
        // wide, 3000 files give 3000 / 300 = 10, raised to 30, and 12000 files give 40.
        const int step = qMax(30, bar.pBar->maximum() / qMax(1, bar.pBar->width()));
        if (bar.pBar->value() % step != 0) return;
        bar.repaint();
        QCoreApplication::processEvents();
    });
    qMem->First();
}

// Prepares the fields and enables what works on an open table. Saving and cancelling stay off
// until a row is edited.
void TfrmMP3Integrieren::qMemAfterOpen() {
    SetupMemFields();
    spMDelete->setEnabled(!qMem->IsEmpty());
    for (QWidget* w : std::initializer_list<QWidget*>{spAkCopy, spAkCopyNo, spAkOverwrite, btnStart, btnGlobAend})
        w->setEnabled(true);
}

void TfrmMP3Integrieren::qMemAfterClose() {
    for (QWidget* w : std::initializer_list<QWidget*>{spMDelete, spAkCopy, spAkCopyNo, spAkOverwrite, btnStart, btnGlobAend,
                                                      spMSave, spMAbort})
        w->setEnabled(false);
}

void TfrmMP3Integrieren::qMemAfterEdit() {
    spMSave->setEnabled(true);
    spMAbort->setEnabled(true);
}

void TfrmMP3Integrieren::qMemAfterPost() {
    spMSave->setEnabled(false);
    spMAbort->setEnabled(false);
    // Deleting the last row leaves nothing to delete, so the button goes off with it.
    spMDelete->setEnabled(qMem->Active() && !qMem->IsEmpty());
}

void TfrmMP3Integrieren::qMemBeforePost(TDataSet& ds) {
    TraceScope t(QStringLiteral("TfrmMP3Integrieren.qMemBeforePost"));
    // A row being inserted leaves its file alone. Tags are written when an existing row is posted
    // after an edit.
    if (ds.State() == TDataSetState::Insert) return;
    TField* path = ds.FindField(QStringLiteral("Handbuch"));
    if (!path) return;
    // the stored text stays; the file is opened with its directory macros expanded
    const QString file = Mp3ExpandPath(path->AsString());
    // The file is rewritten only if it is an existing MP3 file and a tag differs. A change of
    // Action alone is posted without touching the file.
    if (!IsMp3Path(file) || !QFileInfo(file).isFile() || !MP3StagedTagsChanged(ds)) return;
    const BusyCursor busy;
    MP3WriteStagedTags(ds, file);
}

// Stores the clicked button's tag as the action of the current row. The row stays in edit until it
// is saved, cancelled or posted by a later step.
void TfrmMP3Integrieren::spAkClick(QObject* sender) {
    if (!qMem->Active() || qMem->IsEmpty() || !sender) return;
    EditIfBrowsing(*qMem);
    SetField(qMem->FieldByName(QStringLiteral("Action")), Tag(sender));
}

void TfrmMP3Integrieren::spMSaveClick() {
    if (qMem->Active() && Editing(*qMem)) qMem->Post();
}

void TfrmMP3Integrieren::spMAbortClick() {
    if (qMem->Active() && Editing(*qMem)) qMem->Cancel();
}

// During an edit the first click cancels the edit and keeps the row. Another click then deletes
// it.
void TfrmMP3Integrieren::spMDeleteClick() {
    if (!qMem->Active()) return;
    if (Editing(*qMem)) {
        qMem->Cancel();
        return;
    }
    if (!qMem->IsEmpty()) qMem->Delete();
}

void TfrmMP3Integrieren::spMDeleteMouseUp() {
    popMP3Del->popup(spMDelete->mapToGlobal(QPoint(0, spMDelete->height())));
}

void TfrmMP3Integrieren::mnMP3DelClick() {
    TraceScope t(QStringLiteral("TfrmMP3Integrieren.mnMP3DelClick"));
    if (!qMem->Active() || qMem->IsEmpty() || MainReadOnly()) return;
    // Read now, since the current row is a different one after the delete. The stored text finds
    // the row again, and the expanded path finds the file.
    const QString stored = StagedText("Handbuch");
    const QString path = Mp3ExpandPath(stored);
    QString question = QStringLiteral("Wollen Sie wirklich den Datensatz löschen?");
    // the question names the row and the file that goes with it
    const QString names = MP3PlayTitle(StagedText("IDV2Artist"), StagedText("IDV2Album"), StagedText("IDV2Titel"))
                              .replace(QStringLiteral("\r\n"), QStringLiteral(" - "));
    if (!names.isEmpty()) question += QLatin1Char('\n') + names;
    if (!path.isEmpty()) question += QLatin1Char('\n') + path;
    if (!Dialogs::instance().yesNo(QStringLiteral("Löschen"), question)) return;
    // Noted before spMDeleteClick, which ends a pending edit by cancelling it and so hides that
    // the row was kept.
    const bool pending = Editing(*qMem);
    spMDeleteClick();
    // a cancelled edit keeps its row, and the row keeps its file
    if (pending || (qMem->Active() && qMem->Locate(QStringLiteral("Handbuch"), stored))) return;
    const QFileInfo file(path);
    // Reached only once the row is gone, so a failed delete does not cost the file. Symbolic links
    // are left in place.
    if (!path.isEmpty() && file.isFile() && !file.isSymLink()) QFile::remove(path);
}

void TfrmMP3Integrieren::btnGlobAendClick() {
    TraceScope t(QStringLiteral("TfrmMP3Integrieren.btnGlobAendClick"));
    if (!qMem->Active() || qMem->IsEmpty()) return;
    // Ends a pending edit first, so that the prefilled values come from a stored row and the
    // changes start from a clean state.
    if (Editing(*qMem)) qMem->Post();
    Mp3GlobalPrefill values{StagedText("IDV2Album"), StagedText("IDV2Artist"), StagedText("IDV2Year"), {}, -1, {}};
    for (int i = 0; i < cboMP3Genre->count(); ++i) values.genres << cboMP3Genre->itemText(i);
    values.genreText = cboMP3Genre->currentText();
    // A genre outside the list gives -1. The dialog then selects no item but still shows the text.
    values.genreIndex = int(values.genres.indexOf(values.genreText));
    const std::optional<Mp3GlobalChange> change = TfrmMP3Aend::Ask(this, values);
    if (!change || !change->Any()) return;
    // every row of the filtered view once, even when its new values take it out of the filter
    QStringList rows;
    TField* path = qMem->FieldByName(QStringLiteral("Handbuch"));
    // Rows are remembered by file, not by position. If A of A, B, C drops out of the filter, B
    // moves to position 0, and a loop going on at position 1 would miss it.
    for (int r = 0; r < qMem->ViewRowCount(); ++r) rows << qMem->RowValue(r, path).toString();
    {
        // Keeps the bound controls from following every step of the loop. They are released at the
        // end of this block, before the refresh.
        const ControlsOff off(*qMem);
        for (const QString& row : rows) {
            if (!qMem->Locate(QStringLiteral("Handbuch"), row)) continue;
            Mp3ApplyGlobalChange(*qMem, *change);
            // the post writes the file's tags (qMemBeforePost)
            if (Editing(*qMem)) qMem->Post();
        }
    }
    // the in-memory filter keeps its values
    qMem->Refresh();
}

void TfrmMP3Integrieren::btnStartClick() {
    Dialogs::instance().message(QStringLiteral("Vorak"), QStringLiteral("Leider derzeit nicht unterstützt."));
}

// Reopens the library with the quick search and the artist and album of the current staged row,
// according to which buttons are down. It serves all three filter buttons, so the whole state is
// read anew on each call.
void TfrmMP3Integrieren::spFilterMP3Click() {
    TraceScope t(QStringLiteral("TfrmMP3Integrieren.spFilterMP3Click"));
    TZQuery& q = *qMP3;
    if (!q.Connection() || !q.Connection()->Connected()) return;
    // Remembers the current library row so that it can be found again. 0 stands for no row, and
    // the search at the end is then skipped.
    const qint64 back = q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
    Mp3OpenInput in;
    in.searchDown = spFilterMP3->Down();
    in.search = edSchnellsucheMP3->text();
    in.artistDown = spMP3FilterArtist->Down();
    in.artist = StagedText("IDV2Artist");
    in.albumDown = spMP3FilterAlbum->Down();
    in.album = StagedText("IDV2Album");
    // How a LIKE escape is written depends on the database type, so it is taken from the library's
    // connection.
    in.likeEscape = LikeEscapeClause(q.Connection()->TypeIndex());
    const Mp3Sql sql = MP3OpenSQL(in);
    const BusyCursor busy;
    q.DisableControls();
    // The destructor enables the controls again even if closing, binding or opening throws.
    struct Enable {
        TZQuery& q;
        ~Enable() { q.EnableControls(); }
    } enable{q};
    q.Close();
    q.SQL().SetText(sql.text());
    for (const auto& [n, v] : sql.params) q.ParamByName(n)->SetValue(v);
    q.Open();
    // The former row may have been filtered out. It is centred only if the new view still contains
    // it.
    if (back > 0 && q.Locate(QStringLiteral("ID"), qlonglong(back))) q.RequestCentreRow();
}

// Applies the artist and album buttons to both sides: first to the library, then to the staged
// rows.
void TfrmMP3Integrieren::spMP3FilterAClick() {
    TraceScope t(QStringLiteral("TfrmMP3Integrieren.spMP3FilterAClick"));
    spFilterMP3Click();
    if (!qMem->Active()) return;
    if (Editing(*qMem)) qMem->Post();
    // a typed predicate, never a text spliced into a statement: "O'Brien" is a value like any
    const TFilter filter = MP3StagedFilter(spMP3FilterArtist->Down(), StagedText("IDV2Artist"), spMP3FilterAlbum->Down(),
                                           StagedText("IDV2Album"));
    // The predicate above has taken its values from the current row, which may change as soon as
    // the filter does. Filtering is off while the predicate is exchanged and comes back on only if
    // there is one, so an empty filter shows the full table.
    qMem->SetFiltered(false);
    qMem->SetFilter(filter);
    qMem->SetFiltered(bool(filter));
    qMem->Refresh();
}

// With the filter on, each change of the text reopens the library. With it off, the text merely
// moves to a matching row.
void TfrmMP3Integrieren::edSchnellsucheMP3Change() {
    if (spFilterMP3->Down()) {
        spFilterMP3Click();
        return;
    }
    TPageMP3::QuickLocate(*qMP3, edSchnellsucheMP3->text());
}

// Return and Enter toggle the filter and rebuild the library at once, even if the text has not
// changed.
void TfrmMP3Integrieren::edSchnellsucheMP3KeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    spFilterMP3->setDown(!spFilterMP3->Down());
    spFilterMP3Click();
}

void TfrmMP3Integrieren::edSchnellsucheMP3KeyPress(QChar key) {
    // "*" puts the filter on; the text change that follows rebuilds the view
    if (key == QLatin1Char('*') && !spFilterMP3->Down()) spFilterMP3->setDown(true);
}

bool TfrmMP3Integrieren::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edSchnellsucheMP3 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        Guarded([&] {
            // Runs before the character handler, in the order key down, then key press. The text
            // of Return is not "*", so it has no second effect there.
            edSchnellsucheMP3KeyDown(key->key());
            if (!key->text().isEmpty()) edSchnellsucheMP3KeyPress(key->text().at(0));
        });
        // Return has done its work and stops here. Other keys go on to the edit, so the typed
        // character still arrives.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Decides the colours of a staged cell. Selection and focus win over everything, columns other
// than Action keep the grid's own colours, and an Action cell is coloured by its value.
std::optional<CellColors> TfrmMP3Integrieren::grdMP3DrawColumnCell(TField* field, int row, const CellState& st) const {
    if (!field) return std::nullopt;
    if (st.selected || st.focused) return CellColors{0x800000, clWindow};
    if (field->FieldName().compare(QLatin1String("Action"), Qt::CaseInsensitive) != 0) return std::nullopt;
    TColor c = clBtnFace;
    // Asks for the row being painted, which is usually not the current one. An empty or unknown
    // action keeps the button face colour.
    const QVariant v = qMem->IsEmpty() ? QVariant() : qMem->RowValue(row, field);
    if (!v.isNull() && v.isValid()) {
        switch (v.toLongLong()) {
        case kMp3ActionCopy: c = 0xA0FFA0; break;
        case kMp3ActionCopyNo: c = 0xA0A0FF; break;
        case kMp3ActionOverwrite: c = 0xA0FFFF; break;
        default: break;
        }
    }
    // Flips the low five bits of each colour byte, so the highlighted row stands out while its
    // action can still be told: 0xA0FFA0 becomes 0xBFE0BF.
    if (st.rowHighlight) c = ColorToRGB(c) ^ 0x1F1F1F;
    return CellColors{c, clDefault};
}

// Offers the genre combo box when a genre cell is edited. For other columns, or in read-only mode,
// the editor passed in is left as it is.
void TfrmMP3Integrieren::grdMP3SelectEditor(TField* field, QWidget*& editor) {
    if (!field || MainReadOnly()) return;
    if (field->FieldName().compare(QLatin1String("IDV2Genre"), Qt::CaseInsensitive) != 0) return;
    TDBComboBox* c = editors_->GetGridDBCombo();
    CopyObject(cboMP3Genre, c, editors_->FocusedCellRect);
    // Binds the cell's combo box to the same field as cboMP3Genre, so a choice made in the grid
    // goes into the staged row.
    c->SetDataSource(dsMem);
    c->SetDataField(QStringLiteral("IDV2Genre"));
    c->setMaxVisibleItems(cboMP3Genre->maxVisibleItems());
    c->setEnabled(cboMP3Genre->isEnabled());
    editor = c;
}

}  // namespace vorak
