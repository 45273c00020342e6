/*
 * Builds the MP3 page and keeps its list query, tree, detail fields, grid, menus and player in
 * step. CreateComponents sets up the objects and widgets; CheckMP3 then makes sure the table
 * exists and fills the tree. Choosing a node, pressing a filter button or typing a filtered search
 * ends in MP3Open, which closes qMP3 and opens it with new SQL. The dataset's events come back
 * through AfterClose, AfterOpen and dsMP3DataChange, which refresh the controls. The player walks
 * the same query through PlayList, and ShowPlayer copies its state to the widgets while
 * updatingControls_ keeps their handlers quiet.
 */
#include "media/forms/pagemp3.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>

#include "database/connection.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "database/dialect.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"
#include "media/forms/bildstrip.h"
#include "media/forms/fMP3Integrieren.h"
#include "media/forms/mp3player_qt.h"
#include "media/mp3ratinglist.h"
#include "media/mp3records.h"
#include "ui/colors.h"
#include "ui/langfiles.h"
#include "ui/datasetscope.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/grideditors.h"

namespace vorak {

namespace {
// Item data role for a tree node's number. SelectedNode reads it back from column 0, so writer and
// reader must use the same role and column.
constexpr int kNodeRole = Qt::UserRole + 1;

// With a parent the item goes below it and tree is not used; with a null parent it becomes a
// top-level item. Either way the Qt tree owns the item afterwards, so callers keep the pointer
// just to hang children on it.
QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, QTreeWidget* tree, const QString& text, int number) {
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, kNodeRole, number);
    if (parent) parent->addChild(item);
    else tree->addTopLevelItem(item);
    return item;
}

// The rating picture in the grid's Rating column, over the cell the grid has filled.
class Mp3GridDelegate : public TDBGridDelegate {
public:
    // Holds the page as a plain pointer and asks it for the rating pictures at paint time, so a
    // list built after the delegate is still picked up. The page has to outlive any painting.
    Mp3GridDelegate(TDBGrid* grid, const TPageMP3* page) : TDBGridDelegate(grid), grid_(grid), page_(page) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The base class paints background and selection first; the picture goes on top.
        // SetupFields blanks the Rating text, so no number shows behind it.
        TDBGridDelegate::paint(p, option, index);
        TField* f = grid_->Model().ColumnField(index.column());
        TDataSet* ds = grid_->DataSet();
        if (!f || !ds || ds->IsEmpty() || f->FieldName().compare(QLatin1String("Rating"), Qt::CaseInsensitive) != 0) return;
        const std::vector<QImage>& list = page_->RatingList();
        // Reads the value of the row being painted, not of the dataset's current record, which is
        // usually a different row.
        const QVariant rating = ds->RowValue(index.row(), f);
        if (list.empty() || rating.isNull() || !rating.isValid()) return;
        // The rating is turned into an index into the list, so MP3RatingEntry and the list from
        // BuildMP3RatingList must stay matched in size and order.
        const QImage& img = list[size_t(MP3RatingEntry(rating))];
        const QRect cell = option.rect;
        QRect target(cell.left(), cell.top(), img.width(), img.height());
        // A picture smaller than the cell in both directions keeps its size, sits at the left and
        // is centred vertically: height 16 in a cell of 30 moves it down by (30 - 16) / 2 = 7.
        // Otherwise the target is the whole cell and drawImage scales the picture to it.
        if (img.width() < cell.width() && img.height() < cell.height())
            target.moveTop(cell.top() + (cell.height() - img.height()) / 2);
        else
            target = cell;
        p->drawImage(target, img);
    }

private:
    TDBGrid* grid_;
    const TPageMP3* page_;
};
}  // namespace

// The page's list as the player walks it.
class TPageMP3::PlayList : public Mp3PlayList {
public:
    // Works on the page's own query rather than a copy, so moving through the playlist also moves
    // the record shown in the grid and the detail fields.
    explicit PlayList(TPageMP3& page) : page_(page) {}
    bool Active() const override { return page_.qMP3().Active(); }
    int Count() const override { return Active() ? page_.qMP3().RecordCount() : 0; }
    // 0 stands for "no current record", both for a closed query and for an empty one.
    qint64 CurrentID() const override {
        return Active() && !page_.qMP3().IsEmpty() ? page_.qMP3().FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
    }
    QString CurrentPath() const override {
        return Mp3ExpandPath(CurrentText("Handbuch"));
    }
    // A closed or empty query and an unknown column all give an empty string, so the caller cannot
    // tell these cases apart from a blank value.
    QString CurrentText(const char* column) const override {
        if (!Active() || page_.qMP3().IsEmpty()) return {};
        TField* f = page_.qMP3().FindField(QLatin1String(column));
        return f ? f->AsString() : QString();
    }
    // Gives false while the query is closed, so a loop that waits for Eof has to look at Active as
    // well.
    bool Eof() const override { return Active() && page_.qMP3().Eof(); }
    void Next() override {
        if (Active()) page_.qMP3().Next();
    }
    void First() override {
        if (Active()) page_.qMP3().First();
    }
    // Centres the row only when the ID is in the current selection; a title that has been filtered
    // out leaves the grid unscrolled.
    void LocateAndCentre(qint64 id) override {
        if (Active() && page_.qMP3().Locate(QStringLiteral("ID"), qlonglong(id))) page_.qMP3().RequestCentreRow();
    }

private:
    TPageMP3& page_;
};

TPageMP3::TPageMP3(QWidget* owner, TTabSheet* tab) : TMainPage(owner, tab) {}

TPageMP3::~TPageMP3() {
    // The callbacks that capture this page are detached in the destructor body, while the members
    // still exist. Otherwise an event raised as the members are torn down could run code on a
    // half-destroyed page.
    RegisterLangDumpWindow(QStringLiteral("TfrmMP3Integrieren"), {});
    // the import window's library view and genre list belong to this page
    delete frmMP3Integrieren.data();
    if (ds_) ds_->OnDataChange = nullptr;
    if (player_) player_->OnChange = nullptr;
}

// A name that FindAs cannot resolve is skipped silently, so a mistyped name shows up only as a
// control that does not change its state.
void TPageMP3::SetEnabled(const char* name, bool on) {
    if (auto* w = FindAs<QWidget>(QLatin1String(name))) w->setEnabled(on);
}

// A missing button counts as not pressed.
bool TPageMP3::Down(const char* name) const {
    auto* b = FindAs<TSpeedButton>(QLatin1String(name));
    return b && b->Down();
}

// Text of a column in the current record, or an empty string when the query is closed, has no rows
// or lacks the column. Callers use the empty result as "nothing there" without checking the
// dataset first.
QString TPageMP3::Current(const char* column) const {
    if (!q_->Active() || q_->IsEmpty()) return {};
    TField* f = q_->FindField(QLatin1String(column));
    return f ? f->AsString() : QString();
}

// The handler is called by name at the moment of the click, so a button can be wired before its
// handler is registered. The pointer to the name is captured as it is, so it must stay valid as
// long as the button; a string literal does.
void TPageMP3::ConnectGenericButton(TSpeedButton* b, const char* handler) {
    QObject::connect(b, &QAbstractButton::clicked, this,
                     [this, b, handler] { Guarded([&] { CallHandler(Owner(), QLatin1String(handler), b); }); });
}

// The order matters: the query and data source come first because the builders bind fields to ds_,
// and the player comes before BuildPlayer, whose connections use it. The closing AfterClose and
// ShowPlayer put the finished widgets into the state for a closed list.
void TPageMP3::CreateComponents() {
    setObjectName(QStringLiteral("PageMP3"));
    Tab()->setCaption(QStringLiteral("MP3"));
    RegisterComponent(Owner(), this);
    q_ = std::make_unique<TZQuery>();
    q_->SetName(QStringLiteral("qMP3"));
    q_->SetConnection(&DB());
    q_->SetUpdateTable(QStringLiteral("mp3"));
    ds_ = std::make_unique<TDataSource>();
    ds_->setObjectName(QStringLiteral("dsMP3"));
    ds_->SetDataSet(q_.get());
    ds_->SetAutoEdit(true);
    RegisterComponent(Owner(), q_.get());
    RegisterComponent(Owner(), ds_.get());
    // Both lists start with one blank entry. It lets the user choose no genre, and later additions
    // are inserted behind it.
    MP3GenreMusik = MP3GenreVideo = QStringList{QString()};
    playList_ = std::make_unique<PlayList>(*this);
    // The core is given a factory instead of a finished player, so Mp3PlayerQt objects are created
    // when the core asks for one. playList_ must already exist, as the core is built on it.
    player_ = std::make_unique<TMp3PlayerCore>(*playList_, [] { return std::make_unique<Mp3PlayerQt>(); });
    BuildTop();
    auto* split = new QSplitter(Qt::Horizontal, Tab());
    tv_ = Make<QTreeWidget>(QStringLiteral("tvMP3"), split);
    tv_->setHeaderHidden(true);
    tv_->setMaximumWidth(1000);
    tv_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tree is still empty here. Selecting the first node in MP3Tree later fires this signal
    // and thereby opens the list.
    QObject::connect(tv_, &QTreeWidget::currentItemChanged, this, [this] { Guarded([this] { tvMP3Change(); }); });
    auto* right = new QWidget(split);
    // The layout has to be set on the panel before BuildDetails runs, because that method fetches
    // it through parent->layout() and adds the detail area to it. The grid is added afterwards and
    // so lands below.
    auto* rcol = new QVBoxLayout(right);
    rcol->setContentsMargins(0, 0, 0, 0);
    BuildDetails(right);
    // If the created grid is not a TDBGrid, the cast gives null and the grid setup is skipped,
    // while the rest of the page is still built.
    grid_ = qobject_cast<TDBGrid*>(MakeDBGrid(Owner(), QStringLiteral("grdMP3"), right));
    if (grid_) {
        grid_->SetDataSource(ds_.get());
        grid_->SetDrawMode(TGridDrawMode::Generic);
        grid_->SetDrawTraceName(QStringLiteral("grdMP3DrawColumnCell"));
        // the in-grid editors over the rating painting
        editors_ = new GridEditors(this);
        editors_->spNewClick = [this](TDataSet&) { CallHandler(Owner(), QStringLiteral("spNewClick"), grid_); };
        // The editing delegate wraps the one that paints the ratings, so one delegate on the grid
        // serves both the pictures and the in-cell editors.
        auto* editing = new CellPaintingEditorDelegate(editors_, grid_, ListGridDelegate(grid_));
        editing->OnSelectEditor = [this](QAbstractItemView*, TField* field, QWidget*& editor) {
            Guarded([&] { grdMP3SelectEditor(field, editor); });
        };
        grid_->setItemDelegate(editing);
        grid_->OnCellColors = ListCellColors;
        rcol->addWidget(grid_, 1);
    }
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    Column(Tab())->addWidget(split, 1);
    BuildMenus();
    WireDataset();
    RegisterNamed();
    // Connected after all widgets exist, so that a change reported by the player finds the
    // controls ShowPlayer writes to.
    player_->OnChange = [this] { ShowPlayer(); };
    AfterClose();
    ShowPlayer();
}

void TPageMP3::BuildTop() {
    QWidget* page = Tab();
    auto* top = Make<TPanel>(QStringLiteral("panTopMP3"), page);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    Column(page)->addWidget(top);
    QObject* owner = Owner();
    ConnectGenericButton(MakeBarButton(owner, "spMNew", "Neu", "Neuer Datensatz", top, bar), "spNewClick");
    MakeBarButton(owner, "spMCopy", "Kopie", "Kopiere Datensatz", top, bar);
    ConnectGenericButton(MakeBarButton(owner, "spMSave", "Speichern", "Speichere Datensatz", top, bar), "spSaveClick");
    MakeBarButton(owner, "spMAbort", "Abbruch", "Eingabe abbrechen", top, bar);
    TSpeedButton* del = MakeBarButton(owner, "spMDelete", "Löschen", "Lösche Datensatz", top, bar);
    del->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click on the delete button is passed on under its own handler name, separate from an
    // ordinary click.
    QObject::connect(del, &QWidget::customContextMenuRequested, this, [this, del] {
        Guarded([&] { CallHandler(Owner(), QStringLiteral("spMDeleteMouseUp"), del); });
    });
    ConnectGenericButton(MakeBarButton(owner, "spMPrint", "Drucken", "Drucken", top, bar), "spPrintClick");
    TSpeedButton* exp = MakeBarButton(owner, "spMExp", "Import/Export", "Import/Export", top, bar);
    exp->setContextMenuPolicy(Qt::CustomContextMenu);
    // Shared by the left and the right click, so both lead to the same handler.
    auto openMenu = [this, exp] {
        Guarded([&] { CallHandler(Owner(), QStringLiteral("spMExpClick"), exp); });
    };
    QObject::connect(exp, &QAbstractButton::clicked, this, openMenu);
    QObject::connect(exp, &QWidget::customContextMenuRequested, this, openMenu);
    bar->addWidget(new QLabel(QStringLiteral("ID:"), top));
    // Two read-only texts bound to the current record. The second pass puts the "Datum:" label in
    // front of its text, which gives the order ID, value, Datum, value.
    for (const auto& [name, field] : {std::pair{"DBText32", "ID"}, std::pair{"DBText33", "AendDatum"}}) {
        if (QLatin1String(name) == QLatin1String("DBText33")) bar->addWidget(new QLabel(QStringLiteral("Datum:"), top));
        auto* t = Make<TDBText>(QLatin1String(name), top);
        t->SetDataSource(ds_.get());
        t->SetDataField(QLatin1String(field));
        bar->addWidget(t);
    }
    auto* quick = Make<QLineEdit>(QStringLiteral("edSchnellsucheMP3"), top);
    quick->setToolTip(QStringLiteral("Schnellsuche"));
    quick->setMaximumWidth(200);
    bar->addWidget(quick);
    TSpeedButton* search = MakeBarButton(owner, "spFilterMP3", "Y", "Filter auf Bauteil", top, bar, true);
    QObject::connect(search, &QAbstractButton::clicked, this, [this, search] { Guarded([&] { spFilterMP3Click(search); }); });
    // textEdited reports only what the user types; text set by code does not start a search.
    QObject::connect(quick, &QLineEdit::textEdited, this, [this, quick, search](const QString& text) {
        Guarded([&] {
            // typing "*" puts the filter on
            if (text.endsWith(QLatin1Char('*')) && !search->Down()) search->setDown(true);
            // Runs after the button has been set, so a typed "*" already takes the filtering
            // branch there and reopens the list instead of just jumping to a row.
            edSchnellsucheMP3Change();
        });
        (void)quick;
    });
    QObject::connect(quick, &QLineEdit::returnPressed, this, [this, search] {
        Guarded([&] {
            // Return switches the search filter on or off. The click handler is then called
            // directly, since changing the state in code is not a click by the user.
            search->setDown(!search->Down());
            spFilterMP3Click(search);
        });
    });
    auto* chk = Make<QCheckBox>(QStringLiteral("chkMP3AendInFile"), top);
    chk->setText(QStringLiteral("Änderungen automatisch in MP3-Datei übernehmen"));
    chk->setChecked(true);
    bar->addWidget(chk);
    bar->addStretch(1);
}

void TPageMP3::BuildDetails(QWidget* parent) {
    auto* det = new QWidget(parent);
    auto* row = new QHBoxLayout(det);
    row->setContentsMargins(2, 2, 2, 2);
    // Needs the parent to have a box layout already; CreateComponents gives it a QVBoxLayout just
    // before.
    qobject_cast<QBoxLayout*>(parent->layout())->addWidget(det);
    // Creates an edit field bound to a column of the page's query. Since the binding goes through
    // ds_, it follows the current record without further code.
    auto edit = [&](QWidget* on, const char* name, const char* field) {
        auto* e = Make<TDBEdit>(QLatin1String(name), on);
        e->SetDataSource(ds_.get());
        e->SetDataField(QLatin1String(field));
        return e;
    };
    // The caption and hint are UTF-8 literals, hence fromUtf8; the object name is plain Latin-1
    // and is what FindAs and SetEnabled look for.
    auto speed = [&](QWidget* on, const char* name, const char* caption, const char* hint, bool checkable = false) {
        auto* b = Make<TSpeedButton>(QLatin1String(name), on);
        b->setText(QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(hint));
        b->setCheckable(checkable);
        return b;
    };
    // Filter buttons are checkable and stay down. Each passes itself to spFilterMP3Click, which
    // needs the sender to release the other ones.
    auto filter = [&](QWidget* on, const char* name, const char* hint) {
        TSpeedButton* b = speed(on, name, "Y", hint, true);
        QObject::connect(b, &QAbstractButton::clicked, this, [this, b] { Guarded([&] { spFilterMP3Click(b); }); });
        return b;
    };
    // file properties
    auto* file = Make<QGroupBox>(QStringLiteral("grpFile"), det);
    file->setTitle(QStringLiteral("Dateieigenschaften"));
    auto* fg = new QGridLayout(file);
    fg->addWidget(new QLabel(QStringLiteral("Dateigröße"), file), 0, 0);
    edit(file, "dbedMP3FileSize", "FileSize")->SetControlReadOnly(true);
    // The widget is fetched again by its name, because the line above uses the returned pointer
    // just to set it read-only.
    fg->addWidget(FindAs<QWidget>(QStringLiteral("dbedMP3FileSize")), 0, 1);
    fg->addWidget(new QLabel(QStringLiteral("Datei"), file), 1, 0);
    auto* path = new QHBoxLayout;
    path->addWidget(edit(file, "dbedMP3Handbuch", "Handbuch"), 1);
    // the file button is the page's own: the shared link buttons leave it alone
    TSpeedButton* choose = speed(file, "spHandbuch12", "...", "Datei auswählen");
    ConnectGenericButton(choose, "spHandbuch12Click");
    path->addWidget(choose);
    path->addWidget(speed(file, "spHandbuch12Exec", "»", "Datei öffnen"));
    fg->addLayout(path, 1, 1);
    auto* kinds = new QHBoxLayout;
    auto* musik = Make<QRadioButton>(QStringLiteral("rbMP3Musik"), file);
    musik->setText(QStringLiteral("Musik"));
    auto* video = Make<QRadioButton>(QStringLiteral("rbMP3Video"), file);
    video->setText(QStringLiteral("Video"));
    for (QRadioButton* rb : {musik, video}) {
        kinds->addWidget(rb);
        QObject::connect(rb, &QAbstractButton::clicked, this, [this, rb] {
            Guarded([&] {
                // Ignores signals raised while the page itself sets the buttons to match the
                // record, so that showing a record does not count as editing it.
                if (updatingControls_) return;
                CallHandler(Owner(), QStringLiteral("rbMP3TypClick"), rb);
            });
        });
    }
    kinds->addWidget(filter(file, "spMP3FilterTyp", "Filter auf Typ"));
    kinds->addStretch(1);
    fg->addLayout(kinds, 2, 1);
    row->addWidget(file, 2);
    // titles
    auto* ids = Make<QGroupBox>(QStringLiteral("grpMP3ID"), det);
    ids->setTitle(QStringLiteral("Titel Bezeichnungen"));
    auto* ig = new QGridLayout(ids);
    int r = 0;
    // Adds one row: label, field and an optional button in the third column. The label's object
    // name is built from the caption without spaces, so "Artist" gives "lbMP3Artist"; changing a
    // caption therefore changes the name too.
    auto line = [&](const char* label, QWidget* w, QWidget* extra = nullptr) {
        auto* l = new QLabel(QString::fromUtf8(label), ids);
        l->setObjectName(QStringLiteral("lbMP3") + QString::fromUtf8(label).remove(QLatin1Char(' ')));
        ig->addWidget(l, r, 0);
        ig->addWidget(w, r, 1);
        if (extra) ig->addWidget(extra, r, 2);
        // r is captured by reference, so each call moves the next one a row down and the order of
        // the calls is the order on screen.
        ++r;
    };
    line("Artist", edit(ids, "dbedMP3Artist", "IDV2Artist"), filter(ids, "spMP3FilterArtist", "Filter auf Artist"));
    line("Album", edit(ids, "dbedMP3Album", "IDV2Album"), filter(ids, "spMP3FilterAlbum", "Filter auf Album"));
    line("Titel", edit(ids, "dbedMP3Titel", "IDV2Titel"));
    line("Jahr", edit(ids, "dbedMP3Year", "IDV2Year"));
    line("Track", edit(ids, "dbedMP3Track", "IDV2Track"));
    cboGenre_ = Make<TDBComboBox>(QStringLiteral("cboMP3Genre"), ids);
    cboGenre_->SetDataSource(ds_.get());
    cboGenre_->SetDataField(QStringLiteral("IDV2Genre"));
    cboGenre_->setMaxVisibleItems(16);
    line("Genre", cboGenre_, filter(ids, "spMP3FilterGenre", "Filter auf Genre"));
    line("Bemerkung", edit(ids, "dbedMP3Comment", "IDV2Comment"));
    TSpeedButton* label = speed(ids, "spMP3InfoEtikett", "E", "Drucke Etikett");
    ConnectInfoLabelButton(Owner(), label);
    line("Info", edit(ids, "dbedMP3Info", "Info"), label);
    row->addWidget(ids, 3);
    // remark, file data, rating, player, pictures
    auto* third = new QVBoxLayout;
    auto* memoBox = new QGroupBox(QStringLiteral("Bemerkung / Lyrics"), det);
    auto* mb = new QVBoxLayout(memoBox);
    auto* memo = Make<TDBMemo>(QStringLiteral("DBMemo1"), memoBox);
    memo->SetDataSource(ds_.get());
    memo->SetDataField(QStringLiteral("Bemerkung"));
    mb->addWidget(memo);
    third->addWidget(memoBox, 1);
    auto* data = Make<QGroupBox>(QStringLiteral("GroupBox3"), det);
    data->setTitle(QStringLiteral("Datei"));
    auto* dg = new QGridLayout(data);
    int dr = 0;
    // These three values describe the file itself, so their fields are set read-only in the loop.
    for (const auto& [name, field, caption] : {std::tuple{"dbedMP3Duration", "FileDuration", "Länge Zeit"},
                                               std::tuple{"dbedMP3Bitrate", "FileBitrate", "Bitrate"},
                                               std::tuple{"dbedMP3Version", "FileVersion", "Version"}}) {
        dg->addWidget(new QLabel(QString::fromUtf8(caption), data), dr, 0);
        TDBEdit* e = edit(data, name, field);
        e->SetControlReadOnly(true);
        dg->addWidget(e, dr++, 1);
    }
    third->addWidget(data);
    row->addLayout(third, 2);
    auto* fourth = new QVBoxLayout;
    auto* ratingPanel = Make<TPanel>(QStringLiteral("panMP3Rating"), det);
    auto* rl = new QHBoxLayout(ratingPanel);
    rl->addWidget(new QLabel(QStringLiteral("Rating"), ratingPanel));
    TSpeedButton* minus = speed(ratingPanel, "btnMP3RatingM", "-", "Rating Minus");
    rl->addWidget(minus);
    // Holds the rating picture of the current record; dsMP3DataChange fills or clears it.
    rating_ = Make<QLabel>(QStringLiteral("imgMP3Rating"), ratingPanel);
    rating_->setAlignment(Qt::AlignCenter);
    rating_->setMinimumWidth(16 * 11);
    rl->addWidget(rating_, 1);
    TSpeedButton* plus = speed(ratingPanel, "btnMP3RatingP", "+", "Rating Plus");
    rl->addWidget(plus);
    // Both buttons share one handler, which gets the pressed button as sender and can tell plus
    // from minus by it.
    for (TSpeedButton* b : {minus, plus})
        QObject::connect(b, &QAbstractButton::clicked, this,
                         [this, b] { Guarded([&] { CallHandler(Owner(), QStringLiteral("btnMP3RatingClick"), b); }); });
    fourth->addWidget(ratingPanel);
    BuildPlayer(det);
    // Looked up by name, so BuildPlayer must have run before this line.
    fourth->addWidget(FindAs<QWidget>(QStringLiteral("panMP3Play")));
    // An empty host for the picture strip. dsMP3DataChange looks for the strip in this panel's
    // "BildList" property.
    auto* bild = Make<TPanel>(QStringLiteral("panMP3Bild"), det);
    bild->setFixedHeight(120);
    fourth->addWidget(bild, 1);
    row->addLayout(fourth, 2);
}

void TPageMP3::BuildPlayer(QWidget* parent) {
    auto* pan = Make<TPanel>(QStringLiteral("panMP3Play"), parent);
    auto* col = new QVBoxLayout(pan);
    auto* buttons = new QHBoxLayout;
    // Takes a pointer to a member function of the player core, so the three buttons share one
    // connection pattern. They start disabled, and ShowPlayer enables them according to the core's
    // state.
    auto button = [&](const char* name, const char* caption, const char* hint, void (TMp3PlayerCore::*fn)()) {
        auto* b = Make<TSpeedButton>(QLatin1String(name), pan);
        b->setText(QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(hint));
        b->setEnabled(false);
        QObject::connect(b, &QAbstractButton::clicked, this, [this, fn] { Guarded([&] { ((*player_).*fn)(); }); });
        buttons->addWidget(b);
    };
    button("spMP3Play", "▶", "Play", &TMp3PlayerCore::spMP3PlayClick);
    button("spMP3Pause", "❚❚", "Pause", &TMp3PlayerCore::spMP3PauseClick);
    button("spMP3Stop", "■", "Stop", &TMp3PlayerCore::spMP3StopClick);
    laut_ = Make<QSlider>(QStringLiteral("tbMP3Laut"), pan);
    laut_->setOrientation(Qt::Horizontal);
    laut_->setToolTip(QStringLiteral("Lautstärke"));
    laut_->setRange(0, 100);
    // Set before valueChanged is connected, so the starting position does not reach the player as
    // a volume change.
    laut_->setValue(50);
    laut_->setPageStep(10);
    laut_->setTickInterval(25);
    laut_->setTickPosition(QSlider::TicksBelow);
    // ShowPlayer moves this slider as well. Without the check its setValue would be sent back to
    // the player as if the user had turned the volume.
    QObject::connect(laut_, &QSlider::valueChanged, this, [this](int v) {
        Guarded([&] {
            if (!updatingControls_) player_->tbMP3LautChange(v);
        });
    });
    buttons->addWidget(laut_, 1);
    col->addLayout(buttons);
    auto* time = new QHBoxLayout;
    zeit_ = Make<QSlider>(QStringLiteral("tbMP3Zeit"), pan);
    zeit_->setOrientation(Qt::Horizontal);
    zeit_->setToolTip(QStringLiteral("Zeitanzeige"));
    zeit_->setEnabled(false);
    zeit_->setPageStep(15);
    zeit_->setTickInterval(25);
    zeit_->setTickPosition(QSlider::TicksBelow);
    // the user's moves only: the timer sets the value without seeking
    QObject::connect(zeit_, &QSlider::actionTriggered, this, [this](int) {
        // Qt emits actionTriggered before the slider's value is updated. The zero timer waits for
        // the event loop, so value() gives the new position instead of the old one. With this page
        // as context, a pending call is dropped if the page is destroyed.
        QTimer::singleShot(0, this, [this] { Guarded([&] { player_->tbMP3ZeitChange(zeit_->value()); }); });
    });
    time->addWidget(zeit_, 1);
    time->addWidget(Make<QLabel>(QStringLiteral("lbMP3Zeit"), pan));
    col->addLayout(time);
    auto* title = Make<QLabel>(QStringLiteral("lbMP3PlayTitel"), pan);
    // QLabel has no double-click signal, so the page watches the label's events in eventFilter.
    title->installEventFilter(this);
    col->addWidget(title);
    // Created but not started. ShowPlayer starts and stops it from the core's timerOn, and while
    // running it calls the core once per second (1000 ms).
    tmr_ = Make<QTimer>(QStringLiteral("tmrMP3"), Owner());
    tmr_->setInterval(1000);
    QObject::connect(tmr_, &QTimer::timeout, this, [this] { Guarded([&] { player_->tmrMP3Timer(); }); });
}

void TPageMP3::BuildMenus() {
    auto* pop = Make<TPopupMenu>(QStringLiteral("popMP3"), Owner());
    const std::pair<const char*, const char*> entries[] = {
        {"mnMP3GlobAend", "Globale Änderungen"},
        {"mnMP3ReadVerz", "Verzeichnis einlesen"},
        {"mnMP3IDTagSave", "ID-Tag in MP3-Datei speichern"},
        {"mnMP3ID3TagRead", "ID-Tag aus MP3-Datei auslesen"},
        {"mnMP3Integrieren", "Neue Dateien integrieren"},
    };
    // The handler name is the item's name plus "Click", so "mnMP3Del" calls "mnMP3DelClick".
    // Renaming an item breaks the link unless its handler is renamed as well.
    auto item = [this](TPopupMenu* m, const char* name, const char* caption) {
        auto* a = Make<QAction>(QLatin1String(name), m);
        a->setText(QString::fromUtf8(caption));
        m->addAction(a);
        const QString handler = QLatin1String(name) + QStringLiteral("Click");
        QObject::connect(a, &QAction::triggered, this, [this, a, handler] { Guarded([&] { CallHandler(Owner(), handler, a); }); });
    };
    for (const auto& [name, caption] : entries) item(pop, name, caption);
    QObject::connect(pop, &QMenu::aboutToShow, this,
                     [this, pop] {
                         Guarded([&] {
                             // This handler is optional: the check happens each time the menu
                             // opens, so the menu also works when none is registered.
                             if (HasHandler(Owner(), QStringLiteral("popMP3Popup")))
                                 CallHandler(Owner(), QStringLiteral("popMP3Popup"), pop);
                         });
                     });
    auto* del = Make<TPopupMenu>(QStringLiteral("popMP3Del"), Owner());
    item(del, "mnMP3Del", "Lösche Datensatz und Datei");
}

// Reacts to the title label's double click and still hands the event to the base class, so its
// normal handling goes on.
bool TPageMP3::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched->objectName() == QLatin1String("lbMP3PlayTitel"))
        Guarded([this] { player_->lbMP3PlayTitelDblClick(); });
    return TMainPage::eventFilter(watched, event);
}

// Makes the page's methods callable by name through the owner, which lets code reach them without
// knowing this class. Each one is wrapped in Guarded, as the direct signal connections are.
void TPageMP3::RegisterNamed() {
    auto named = [this](const char* n, std::function<void(QObject*)> fn) {
        RegisterHandler(Owner(), QLatin1String(n), [fn](QObject* s) { Guarded([&] { fn(s); }); });
    };
    named("CheckMP3", [this](QObject*) { CheckMP3(); });
    named("MP3Open", [this](QObject*) { MP3Open(); });
    named("spFilterMP3Click", [this](QObject* s) { spFilterMP3Click(s); });
    named("dsMP3DataChange", [this](QObject*) { dsMP3DataChange(); });
    named("spMP3PlayClick", [this](QObject*) { player_->spMP3PlayClick(); });
    named("spMP3PauseClick", [this](QObject*) { player_->spMP3PauseClick(); });
    named("spMP3StopClick", [this](QObject*) { player_->spMP3StopClick(); });
    named("tmrMP3Timer", [this](QObject*) { player_->tmrMP3Timer(); });
    named("lbMP3PlayTitelDblClick", [this](QObject*) { player_->lbMP3PlayTitelDblClick(); });
    RegisterEditing();
    RegisterImport();
}

// Leaving editor untouched keeps the grid's default editor for the column. The method changes it
// for the three option columns and for the genre, and does nothing in read-only mode.
void TPageMP3::grdMP3SelectEditor(TField* field, QWidget*& editor) {
    if (!field || ReadOnly()) return;
    const QString name = field->FieldName();
    for (int i = 0; i < 3; ++i) {
        const QString opt = QStringLiteral("Opt") + QChar(u'A' + i);
        if (name.compare(opt, Qt::CaseInsensitive) != 0) continue;
        // A reference into optHolders_, so the combo box created for a column is kept there and
        // can be used again the next time that column is edited.
        QComboBox*& holder = optHolders_[i];
        // The list number follows the column: OptA gives 108, OptB 109 and OptC 110. These match
        // the tags SetupFields puts on the same fields, so both places must change together.
        if (editors_->SelectEditorLangList(holder, editor, field, 108 + i, true))
            HandlersOf(holder).OnChange = [this](QObject* s) { Guarded([&] { editors_->qOptABCEdit(s); }); };
        return;
    }
    if (name.compare(QLatin1String("IDV2Genre"), Qt::CaseInsensitive) == 0 && cboGenre_) {
        TDBComboBox* c = editors_->GetGridDBCombo();
        // Takes over the page's genre combo for use inside the cell. Source and field are then set
        // explicitly, so the copy edits the genre of the current record.
        CopyObject(cboGenre_, c, editors_->FocusedCellRect);
        c->SetDataSource(ds_.get());
        c->SetDataField(QStringLiteral("IDV2Genre"));
        editor = c;
    }
}

// Hooks the query's events to the page. Handlers looked up by name are resolved when the event
// fires, so they can be registered after this method has run.
void TPageMP3::WireDataset() {
    TZQuery& q = *q_;
    q.BeforeOpen = qryBeforeOpen;
    UseGenericDelete(q);
    q.BeforeCancel = qryBeforeCancel;
    q.BeforeClose = [this](TDataSet& ds) { CallHandler(Owner(), QStringLiteral("qryBeforeClose"), &ds); };
    q.BeforePostAsk = [this](TDataSet& ds) {
        if (HasHandler(Owner(), QStringLiteral("qMP3BeforePostAsk"))) CallHandler(Owner(), QStringLiteral("qMP3BeforePostAsk"), &ds);
    };
    q.BeforePost = [this](TDataSet& ds) {
        // the editing rules of the page, when built, replace the shared step
        if (HasHandler(Owner(), QStringLiteral("qMP3BeforePost"))) CallHandler(Owner(), QStringLiteral("qMP3BeforePost"), &ds);
        else qryBeforePost(ds);
    };
    q.AfterOpen = [this](TDataSet&) { AfterOpen(); };
    q.AfterClose = [this](TDataSet&) { AfterClose(); };
    // Starting an edit or an insert makes saving and cancelling possible; AfterPost takes both
    // away again.
    q.AfterEdit = q.AfterInsert = [this](TDataSet&) {
        SetEnabled("spMAbort", true);
        SetEnabled("spMSave", true);
    };
    // Saving, cancelling and deleting all end the editing state, so they share one follow-up.
    q.AfterPost = q.AfterCancel = q.AfterDelete = [this](TDataSet&) { AfterPost(); };
    // A null field means a change of the record as a whole and is let through. For a single field,
    // only the four that influence the refreshed controls pass, so typing in the artist field, for
    // example, does not cause a refresh.
    ds_->OnDataChange = [this](TDataSource&, TField* f) {
        if (f && f->FieldName() != QLatin1String("Handbuch") && f->FieldName() != QLatin1String("Info") &&
            f->FieldName() != QLatin1String("Rating") && f->FieldName() != QLatin1String("FileTyp"))
            return;
        Guarded([this] { dsMP3DataChange(); });
    };
}

// Creates a new delegate on each call, bound to the given grid and to this page's rating pictures.
QStyledItemDelegate* TPageMP3::ListGridDelegate(TDBGrid* grid) const { return new Mp3GridDelegate(grid, this); }

// The first matching rule wins: selected or focused cells, then read-only fields and Bemerkung,
// then the plain window colour. Read-only columns turn grey only when there are rows, so an empty
// grid keeps one even background.
std::optional<CellColors> TPageMP3::ListCellColors(TDBGrid& grid, TField* f, int, const CellState& st) {
    if (!f) return std::nullopt;
    if (st.selected || st.focused) return CellColors{0x800000, clWindow};
    const bool empty = !grid.DataSet() || grid.DataSet()->IsEmpty();
    if (f->ReadOnly() || f->FieldName().compare(QLatin1String("Bemerkung"), Qt::CaseInsensitive) == 0)
        return CellColors{empty ? clWindow : clBtnFace, clDefault};
    return CellColors{clWindow, clDefault};
}

// Applied on every open. Columns missing from the result are skipped, so the same table works for
// queries that return fewer fields.
void TPageMP3::SetupFields(TDataSet& q) {
    FieldDisplay& fd = MainFieldDisplay();
    struct Col {
        const char* name;
        const char* label;
        int width;
        bool visible;
    };
    static const Col cols[] = {
        {"ID", "", 7, false},           {"Foto_ID", "", 7, false},          {"FileTyp", "Typ", 10, true},
        {"FileSize", "Dateigröße", 10, true}, {"IDV2Artist", "Artist", 10, false}, {"IDV2Album", "Album", 10, false},
        {"IDV2Titel", "Titel", 10, false}, {"IDV2Year", "Jahr", 10, false},   {"IDV2Track", "Track", 10, true},
        {"IDV2Genre", "Genre", 10, false}, {"IDV2Comment", "Bemerkung", 10, false}, {"IDV2Encoder", "Encoder", 10, false},
        {"IDV2Copyright", "Copyright", 10, false}, {"IDV2Language", "Sprache", 10, false}, {"IDV2Link", "Link", 10, false},
        {"FileVersion", "Version", 5, false}, {"FileBitrate", "Bitrate", 5, false}, {"FileDuration", "Länge Zeit", 5, false},
        {"Bemerkung", "Bemerkung/Lyrics", 10, false}, {"Rating", "", 6, true}, {"Handbuch", "", 20, true},
        {"Info", "", 20, true},         {"Lagernr", "", 10, false},         {"Kennz", "", 10, true},
        {"Prio", "", 10, true},         {"OptA", "", 10, true},             {"OptB", "", 10, true},
        {"OptC", "", 10, true},         {"AendDatum", "", 0, false},        {"Geloescht", "", 0, false},        {"IDGUID", "", 0, false},
        {"IDGUIDT", "", 0, false},
    };
    for (const Col& c : cols) {
        TField* f = q.FindField(QLatin1String(c.name));
        if (!f) continue;
        // An empty label or a width of 0 means "leave as it is"; visibility is set in every case.
        if (*c.label) f->SetDisplayLabel(QString::fromUtf8(c.label));
        if (c.width) f->SetDisplayWidth(c.width);
        f->SetVisible(c.visible);
    }
    // Rating is locked against typing, as it is changed through the plus and minus buttons. The
    // flag also gives these columns the read-only colour in ListCellColors.
    for (const char* n : {"ID", "Foto_ID", "AendDatum", "IDGUID", "IDGUIDT", "Rating"})
        if (TField* f = q.FindField(QLatin1String(n))) f->SetReadOnly(true);
    if (TField* f = q.FindField(QStringLiteral("FileTyp"))) {
        f->SetAlignment(TFieldAlignment::Left);
        // Reads the captions of the radio buttons each time text is needed, so the grid shows the
        // same words as the buttons even after their texts change. The fixed words are used only
        // if a button is missing.
        f->OnGetText = [this](TField& fld, QString& text, bool) {
            auto* m = FindAs<QRadioButton>(QStringLiteral("rbMP3Musik"));
            auto* v = FindAs<QRadioButton>(QStringLiteral("rbMP3Video"));
            text = MP3KindText(fld.AsVariant(), m ? m->text() : QStringLiteral("Musik"), v ? v->text() : QStringLiteral("Video"));
        };
    }
    if (TField* f = q.FindField(QStringLiteral("FileSize")))
        f->OnGetText = [](TField& fld, QString& text, bool) { text = MP3SizeText(fld.AsVariant()); };
    if (TField* f = q.FindField(QStringLiteral("FileDuration")))
        f->OnGetText = [](TField& fld, QString& text, bool) { text = MP3DurationText(fld.AsVariant()); };
    // The column shows a picture drawn by Mp3GridDelegate; an empty text keeps the number from
    // appearing under it.
    if (TField* f = q.FindField(QStringLiteral("Rating"))) f->OnGetText = [](TField&, QString& text, bool) { text.clear(); };
    fd.BindFieldText(q.FindField(QStringLiteral("Handbuch")), FieldText::Handbuch);
    int tag = 108;
    for (const char* n : {"OptA", "OptB", "OptC"}) {
        TField* f = q.FindField(QLatin1String(n));
        if (f) f->SetTag(tag);
        // Counts on even when a column is missing, so OptC keeps 110 although OptA or OptB may not
        // be there.
        ++tag;
        fd.BindFieldText(f, FieldText::slLanguage);
    }
    fd.BindFieldText(q.FindField(QStringLiteral("AendDatum")), FieldText::AendDatum);
    fd.BindFieldText(q.FindField(QStringLiteral("IDGUIDT")), FieldText::IDGUIDT);
}

// The counterpart of AfterClose: sets up the fields first, then enables what the open query
// allows. The genre lists are loaded before dsMP3DataChange, because that call may fill the genre
// combo from them.
void TPageMP3::AfterOpen() {
    TraceScope t(QStringLiteral("TfrmMain.qMP3AfterOpen"));
    TZQuery& q = *q_;
    SetupFields(q);
    const bool writable = !q.ReadOnly();
    SetEnabled("spMSave", false);
    SetEnabled("spMNew", writable);
    SetEnabled("spMCopy", writable);
    // Deleting and changing the rating need an existing record, so an empty list disables them
    // even when it is writable.
    const bool del = writable && !q.IsEmpty();
    SetEnabled("spMDelete", del);
    SetEnabled("spMPrint", true);
    SetEnabled("spMExp", true);
    SetEnabled("btnMP3RatingM", del);
    SetEnabled("btnMP3RatingP", del);
    SetEnabled("rbMP3Musik", true);
    SetEnabled("rbMP3Video", true);
    SetEnabled("cboMP3Genre", !MainState().ReadOnlyMode && writable);
    FillGenreLists();
    dsMP3DataChange();
}

// Reloads both genre lists from the database, each rebuilt from the blank first entry so that
// repeated opens do not pile up entries.
void TPageMP3::FillGenreLists() {
    for (int kind : {1, 2}) {
        QStringList& list = kind == 1 ? MP3GenreMusik : MP3GenreVideo;
        list = QStringList{QString()};
        std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(q_->Connection()));
        r->SQL().SetText(MP3GenreSQL(kind).text());
        r->Open();
        for (r->First(); !r->Eof(); r->Next()) {
            const QString g = r->Fields(0)->AsString();
            // Empty genres are left out, as the blank entry at the top already covers them.
            if (!g.isEmpty()) list << g;
        }
    }
    const QString kind = Current("FileTyp");
    // Anything other than type 2, including an empty list, shows the music genres.
    ShowGenres(kind == QLatin1String("2") ? 2 : 1);
}

void TPageMP3::ShowGenres(int kind) {
    if (!cboGenre_) return;
    const QStringList& list = kind == 2 ? MP3GenreVideo : MP3GenreMusik;
    // Skips the rebuild when the combo already shows this kind with the same number of entries. A
    // new combo has no "kind" property, which reads as 0, so the first call with 1 or 2 always
    // fills it.
    if (cboGenre_->property("kind").toInt() == kind && cboGenre_->count() == list.size()) return;
    // Clearing and refilling would otherwise emit change signals. The text is saved and put back
    // because clear() empties the edit line too, and it may hold a genre that is not in the list.
    const QSignalBlocker block(cboGenre_);
    const QString text = cboGenre_->currentText();
    cboGenre_->clear();
    cboGenre_->addItems(list);
    cboGenre_->setEditText(text);
    cboGenre_->setProperty("kind", kind);
}

// Also called once at the end of CreateComponents, so a page that has not been opened yet looks
// like one that was closed.
void TPageMP3::AfterClose() {
    for (const char* n : {"spMAbort", "spMSave", "spMNew", "spMCopy", "spMDelete", "spMPrint", "spMExp", "spHandbuch12",
                          "btnMP3RatingM", "btnMP3RatingP", "rbMP3Musik", "rbMP3Video", "cboMP3Genre"})
        SetEnabled(n, false);
    updatingControls_ = true;
    for (const char* n : {"rbMP3Musik", "rbMP3Video"})
        if (auto* rb = FindAs<QRadioButton>(QLatin1String(n))) {
            // Qt does not let the checked button of an exclusive group be unchecked by itself.
            // Exclusivity is lifted for a moment so that neither button stays on.
            rb->setAutoExclusive(false);
            rb->setChecked(false);
            rb->setAutoExclusive(true);
        }
    updatingControls_ = false;
    // Tells the player that its list is gone, so it can adapt to having no current title.
    if (player_) player_->ListClosed();
}

void TPageMP3::AfterPost() {
    TZQuery& q = *q_;
    SetEnabled("spMAbort", false);
    SetEnabled("spMSave", false);
    const bool del = !q.ReadOnly() && !q.IsEmpty();
    SetEnabled("spMDelete", del);
    SetEnabled("btnMP3RatingM", del);
    SetEnabled("btnMP3RatingP", del);
    // After the last record has been deleted there is no genre to take over.
    if (!q.Active() || q.IsEmpty()) return;
    const QString genre = Current("IDV2Genre");
    const QString kind = Current("FileTyp");
    if (genre.isEmpty() || (kind != QLatin1String("1") && kind != QLatin1String("2"))) return;
    QStringList& list = kind == QLatin1String("1") ? MP3GenreMusik : MP3GenreVideo;
    if (list.contains(genre)) return;
    // Puts a newly used genre right behind the blank entry without another query: "", "Jazz" plus
    // "Rock" becomes "", "Rock", "Jazz". qMin yields 0 for an empty list, which keeps the index
    // valid.
    list.insert(qMin(1, int(list.size())), genre);
    // The combo is extended only if it is showing the same kind. It grows together with the list,
    // so the count comparison in ShowGenres still holds.
    if (cboGenre_ && cboGenre_->property("kind").toInt() == kind.toInt()) {
        const QSignalBlocker block(cboGenre_);
        const QString text = cboGenre_->currentText();
        cboGenre_->insertItem(qMin(1, cboGenre_->count()), genre);
        cboGenre_->setEditText(text);
    }
}

// Brings everything that depends on the current record up to date: file buttons, picture strip,
// rating, type buttons, genre list and player. It is also registered by name, so it must cope with
// being called while the query is closed.
void TPageMP3::dsMP3DataChange() {
    TZQuery& q = *q_;
    if (!q.Active()) return;
    const bool empty = q.IsEmpty();
    SetEnabled("spHandbuch12Exec", !Current("Handbuch").isEmpty());
    // the window's read-only mode sets every page query read-only
    SetEnabled("spHandbuch12", !MainState().ReadOnlyMode && !q.ReadOnly() && !empty);
    SetEnabled("spMP3InfoEtikett", !Current("Info").isEmpty());
    const qint64 id = empty ? 0 : q.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    // The strip is reloaded only when another record becomes current, not on each edit of the same
    // one.
    if (id != stripId_) {
        stripId_ = id;
        auto* host = FindAs<QWidget>(QStringLiteral("panMP3Bild"));
        // The strip is stored as a void pointer, so the cast is unchecked: whoever sets "BildList"
        // has to store a TBildStrip pointer. A missing panel or property gives null and the step
        // is skipped.
        if (auto* strip = host ? static_cast<TBildStrip*>(host->property("BildList").value<void*>()) : nullptr) {
            // The strip gets the folder of the file, so "/a/b/c.mp3" passes "/a/b". When no file
            // is entered, an empty string is passed instead of the path computed here.
            const QString dir = QFileInfo(Current("Handbuch")).path();
            strip->SetFotoID(false, empty ? 0 : q.FieldByName(QStringLiteral("Foto_ID"))->AsLargeInt(), 0, 0, 0, 0, 0,
                             Current("Handbuch").isEmpty() ? QString() : dir);
        }
    }
    if (rating_) {
        // CheckMP3 builds the pictures on demand, so the list may still be empty here; the label
        // is then cleared.
        if (empty || ratingList_.empty()) rating_->clear();
        else rating_->setPixmap(QPixmap::fromImage(ratingList_[size_t(MP3RatingEntry(q.FieldByName(QStringLiteral("Rating"))->AsVariant()))]));
    }
    const int kind = empty ? 0 : q.FieldByName(QStringLiteral("FileTyp"))->AsInteger();
    updatingControls_ = true;
    auto* musik = FindAs<QRadioButton>(QStringLiteral("rbMP3Musik"));
    auto* video = FindAs<QRadioButton>(QStringLiteral("rbMP3Video"));
    if (musik && video) {
        // Both buttons must be able to go off, for an empty list or an unknown type; see
        // AfterClose. The flag around this block marks the change as made by the page.
        musik->setAutoExclusive(false);
        video->setAutoExclusive(false);
        musik->setChecked(kind == 1);
        video->setChecked(kind == 2);
        musik->setAutoExclusive(true);
        video->setAutoExclusive(true);
    }
    updatingControls_ = false;
    if (kind == 1 || kind == 2) ShowGenres(kind);
    // The player appears only for music entries whose path is an MP3 file; a video or another
    // format hides the panel.
    const bool playable = kind == 1 && IsMp3Path(Current("Handbuch"));
    if (auto* pan = FindAs<QWidget>(QStringLiteral("panMP3Play"))) pan->setVisible(playable);
    // Written straight into the player's control state, so ShowPlayer has to follow for the button
    // to change.
    player_->Controls().playEnabled = playable;
    ShowPlayer();
}

// Copies the core's control state one way into the widgets. It may be called at any time, also
// before a title has been played.
void TPageMP3::ShowPlayer() {
    Mp3PlayerControls& c = player_->Controls();
    SetEnabled("spMP3Play", c.playEnabled);
    SetEnabled("spMP3Pause", c.pauseEnabled);
    SetEnabled("spMP3Stop", c.stopEnabled);
    if (tmr_) {
        // Starting a running QTimer restarts its interval. The check prevents frequent calls from
        // pushing the next tick back again and again.
        if (c.timerOn && !tmr_->isActive()) tmr_->start();
        if (!c.timerOn) tmr_->stop();
    }
    updatingControls_ = true;
    if (zeit_) {
        zeit_->setEnabled(c.zeitEnabled);
        // The maximum is set before the position, because a slider cuts values down to its current
        // range.
        if (zeit_->maximum() != c.zeitMax) zeit_->setMaximum(c.zeitMax);
        // While the user holds the slider, the position is left alone so that it does not jump
        // away under the mouse.
        if (!zeit_->isSliderDown()) zeit_->setValue(c.zeitPos);
        zeit_->setToolTip(c.zeitHint.isEmpty() ? QStringLiteral("Zeitanzeige") : c.zeitHint);
    }
    // volumePos is a one-time request: it is applied once and then cleared, so later refreshes
    // leave the user's own setting alone.
    if (laut_ && c.volumePos) {
        laut_->setValue(*c.volumePos);
        c.volumePos.reset();
    }
    updatingControls_ = false;
    if (auto* l = FindAs<QLabel>(QStringLiteral("lbMP3Zeit"))) l->setText(c.timeText);
    if (auto* l = FindAs<QLabel>(QStringLiteral("lbMP3PlayTitel"))) {
        l->setText(c.titleText);
        l->setToolTip(c.titleShowHint ? c.titleHint : QString());
    }
}

// Entry point for showing the page. It may be called repeatedly: an open list is left as it is,
// and the pictures are built once.
void TPageMP3::CheckMP3() {
    TraceScope t(QStringLiteral("TfrmMain.CheckMP3"));
    TZConnection* conn = q_->Connection();
    if (!conn || !conn->Connected()) return;
    {
        std::unique_ptr<TZQuery> probe(CreateQuery(conn));
        // The table is created when it is missing, before MP3Tree sends its first query against
        // it.
        if (!TableExists(*probe, QStringLiteral("mp3"), conn->TypeIndex())) CreateTableMP3(*conn, conn->TypeIndex());
    }
    if (q_->Active()) return;
    if (ratingList_.empty()) ratingList_ = BuildMP3RatingList(MainImageList());
    MP3Tree(0);
}

// Rebuilds the whole tree; any level other than 0 is ignored. The nodes carry numbers by kind and
// depth: 1 and 2 for the two types, 100 and 200 for artists, 1000 and 2000 for albums, 900 for
// playlist entries.
void TPageMP3::MP3Tree(int level) {
    if (level != 0 || !tv_) return;
    TraceScope t(QStringLiteral("MP3Tree"));
    TZConnection* conn = q_->Connection();
    tv_->clear();
    AddNode(nullptr, tv_, QStringLiteral("*"), kMp3NodeAll);
    // Selecting the node triggers tvMP3Change and with it MP3Open, so the list opens while the
    // rest of the tree is still being added.
    tv_->setCurrentItem(tv_->topLevelItem(0));  // opens the list
    auto* musik = FindAs<QRadioButton>(QStringLiteral("rbMP3Musik"));
    auto* video = FindAs<QRadioButton>(QStringLiteral("rbMP3Video"));
    for (int kind : {1, 2}) {
        const QString caption = kind == 1 ? (musik ? musik->text() : QStringLiteral("Musik"))
                                          : (video ? video->text() : QStringLiteral("Video"));
        QTreeWidgetItem* root = AddNode(nullptr, tv_, caption, kind);
        std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(conn));
        r->SQL().SetText(MP3TreeKindSQL(kind).text());
        r->Open();
        QTreeWidgetItem* artist = nullptr;
        for (r->First(); !r->Eof(); r->Next()) {
            const QString a = r->Fields(0)->AsString(), b = r->Fields(1)->AsString();
            // Rows of the same artist normally follow each other and reuse the last node. When the
            // name changes, the existing children are searched first, so an artist that turns up
            // again later does not get a second node.
            if (!artist || artist->text(0) != a) {
                artist = nullptr;
                for (int i = 0; i < root->childCount() && !artist; ++i)
                    if (root->child(i)->text(0) == a) artist = root->child(i);
                if (!artist) artist = AddNode(root, tv_, a, kind * 100);
            }
            // A row without an album contributes just its artist node.
            if (!b.isEmpty()) AddNode(artist, tv_, b, kind * 1000);
        }
    }
    QTreeWidgetItem* play = AddNode(nullptr, tv_, Mp3LangText(104), kMp3NodePlaylist);
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(conn));
    r->SQL().SetText(MP3TreePlaylistSQL().text());
    r->Open();
    for (r->First(); !r->Eof(); r->Next()) AddNode(play, tv_, r->Fields(0)->AsString(), 900);
}

// Walks from the current item up to the root and prepends each step, so the result reads from the
// top down: an album below an artist under type 1 gives the numbers 1, 100, 1000. Without a
// selection both lists are empty.
Mp3TreePath TPageMP3::SelectedNode() const {
    Mp3TreePath p;
    for (QTreeWidgetItem* n = tv_ ? tv_->currentItem() : nullptr; n; n = n->parent()) {
        p.texts.prepend(n->text(0));
        p.numbers.prepend(n->data(0, kNodeRole).toInt());
    }
    return p;
}

void TPageMP3::tvMP3Change() {
    TraceScope t(QStringLiteral("TfrmMain.tvMP3Change"));
    // MP3Open closes the query, so a pending edit is saved first instead of being lost with the
    // change of node.
    if (q_->Active() && Editing(*q_)) q_->Post();
    MP3Open();
}

// Reopens the list for the present selection and filters, then tries to return to the record that
// was current before.
void TPageMP3::MP3Open() {
    TraceScope t(QStringLiteral("MP3Open"));
    TZQuery& q = *q_;
    if (!q.Connection() || !q.Connection()->Connected()) return;
    // The ID and the artist, album and genre of the current record must be read before Close,
    // since Current gives empty strings on a closed query. 0 means there is no record to return
    // to.
    const qint64 back = q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
    Mp3OpenInput in;
    in.artist = Current("IDV2Artist");
    in.album = Current("IDV2Album");
    in.genre = Current("IDV2Genre");
    q.Close();
    auto* e = FindAs<QLineEdit>(QStringLiteral("edSchnellsucheMP3"));
    in.searchDown = Down("spFilterMP3");
    in.search = e ? e->text() : QString();
    in.artistDown = Down("spMP3FilterArtist");
    in.albumDown = Down("spMP3FilterAlbum");
    in.genreDown = Down("spMP3FilterGenre");
    in.typDown = Down("spMP3FilterTyp");
    auto* musik = FindAs<QRadioButton>(QStringLiteral("rbMP3Musik"));
    auto* video = FindAs<QRadioButton>(QStringLiteral("rbMP3Video"));
    in.musicChecked = musik && musik->isChecked();
    in.videoChecked = video && video->isChecked();
    in.node = SelectedNode();
    in.likeEscape = LikeEscapeClause(q.Connection()->TypeIndex());
    const Mp3Sql sql = MP3OpenSQL(in);
    q.SQL().SetText(sql.text());
    // Values are bound by name after the SQL text has been set, because the parameters come from
    // that text.
    for (const auto& [n, v] : sql.params) q.ParamByName(n)->SetValue(v);
    q.Open();
    // The former record may not belong to the new selection. Locate then fails and no centring is
    // requested.
    if (back > 0 && q.Locate(QStringLiteral("ID"), qlonglong(back))) q.RequestCentreRow();
}

void TPageMP3::spFilterMP3Click(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spFilterMP3Click"));
    // the type, artist, album and genre buttons: at most one of them is down
    auto* b = qobject_cast<TSpeedButton*>(sender);
    if (b && b->objectName() != QLatin1String("spFilterMP3") && b->Down())
        for (const char* n : {"spMP3FilterTyp", "spMP3FilterArtist", "spMP3FilterAlbum", "spMP3FilterGenre"})
            if (auto* o = FindAs<TSpeedButton>(QLatin1String(n)); o && o != b) o->setDown(false);
    // As with a change of node, a pending edit is saved before the query is closed.
    if (q_->Active() && Editing(*q_)) q_->Post();
    MP3Open();
}

// With the filter button down, every change of the text runs a new query; otherwise the text just
// moves the cursor within the loaded list.
void TPageMP3::edSchnellsucheMP3Change() {
    auto* e = FindAs<QLineEdit>(QStringLiteral("edSchnellsucheMP3"));
    if (!e) return;
    if (Down("spFilterMP3")) {
        MP3Open();
        return;
    }
    QuickLocate(*q_, e->text());
}

// Jumps to a record whose column begins with the text, ignoring case. The columns are tried in
// order, so "mo" stops at an artist starting with "Mo" before any album or title is considered.
// Empty text goes back to the first record.
void TPageMP3::QuickLocate(TDataSet& q, const QString& text) {
    if (!q.Active()) return;
    if (text.isEmpty()) {
        q.First();
        return;
    }
    for (const char* col : {"IDV2Artist", "IDV2Album", "IDV2Titel"})
        if (q.Locate(QLatin1String(col), text, loCaseInsensitive | loPartialKey)) {
            q.RequestCentreRow();
            return;
        }
}

}  // namespace vorak
