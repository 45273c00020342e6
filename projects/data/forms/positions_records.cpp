// The record handlers of a position list and the detail panel's data change; the rules
// without widgets are in projects/data/posrecords.*.
#include <QBoxLayout>
#include <QComboBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/schema_texts.h"
#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "media/bildlist.h"
#include "media/fotorecords.h"
#include "orders/angebote.h"
#include "parts/partspage.h"
#include "projects/data/projektrecords.h"
#include "projects/data/forms/positions_form.h"
#include "ui/components.h"
#include "ui/datasource.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/grideditors.h"
#include "ui/forms/mainpage.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/statusbutton.h"
#include "techdata/tecdataframe.h"

namespace vorak {

namespace {

// Component names of one position list, one set for the project page and one for the device page.
// Both sets are filled by position, so a field added or moved here must be added or moved at the
// same place in both lists of namesOf, or every later name shifts to a wrong control.
struct RecordNames {
    const char *newBtn, *copyBtn, *saveBtn, *abortBtn, *deleteBtn;
    const char *print, *exportBtn, *partChoice, *statusChoice, *orderProposal, *manual, *led;
    const char *gotoPart, *gotoVariant, *manualOpen, *newPart, *priceMenu;
    const char *versionsOf, *versionPositions, *history, *costPositions, *pictures, *placement;
    const char *booking;
    const char *boxPictures, *tecData;
};

// Both sets are static, so the returned reference and its char pointers stay valid for the whole
// run. Lambdas may keep them, and RecordButtonsAfterClose relies on the pointers being the same on
// each call. The device set has a null newPart, which is why DataChange uses that name only for
// projects.
const RecordNames& namesOf(RecordKind kind) {
    static const RecordNames project{
        "spPNew1", "spPCopy1", "spPSave1", "spPAbort1", "spPDelete1", "spPPrint1", "spPPExp", "spPPBauteil",
        "spPPStatus", "btnBestellBauteil4", "spHandbuch8", "spPLED", "spGotoBauteil1", "spGotoBauteilLG1",
        "spHandbuch8Exec", "spBauteilNeu1", "mnPPEPreis", "qPPosVB", "qPVersB", "qHist1", "qPKostPos",
        "BildProjektPos", "BildProjekt", "spProjektBuch", "BildPPosKiste", "tcsiPPos"};
    static const RecordNames device{
        "spPGNew1", "spPGCopy1", "spPGSave1", "spPGAbort1", "spPGDelete1", "spPGPrint1", "spPGPExp",
        "spPGPBauteil", "spPGPStatus", "btnBestellBauteil6", "spHandbuch16", "spPGLED", "spGotoBauteil7",
        "spGotoBauteilLG7", "spHandbuch16Exec", nullptr, "mnPGPEPreis", "qPGPosVB", "qPGVersB", "qHist2",
        "qPGKostPos", "BildPGeraetPos", "BildPGeraet", "spPGeraetBuch", "BildPGPosKiste", "tcsiGPos"};
    return kind == RecordKind::Project ? project : device;
}

bool Editing(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

// Reads a column without any precondition: a closed dataset, an empty one and an unknown column
// all give an invalid QVariant. The Insert state is let through because a new row in an empty list
// already has field values although IsEmpty may still be true.
QVariant Value(const TDataSet& ds, const char* name) {
    if (!ds.Active() || (ds.IsEmpty() && ds.State() != TDataSetState::Insert)) return {};
    const TField* f = ds.FindField(QLatin1String(name));
    return f ? f->AsVariant() : QVariant();
}

// Zero stands for a closed or empty dataset, a missing column and a null value alike, so callers
// treat only ids above 0 as real references.
qint64 IntValue(const TDataSet& ds, const char* name) {
    const QVariant v = Value(ds, name);
    return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
}

// Stops the running dataset operation by leaving the handler with an exception; nothing after the
// call runs. The before-handlers use it to turn down an insert, a post or a delete, and
// DeleteRecord also ends with it after a successful delete.
[[noreturn]] void Refuse() {
    TraceClear();
    throw SilentAbort();
}

// The main window's guarded run (see positions_form.cpp).
void Guarded(const std::function<void()>& fn) {
    RunGuarded(fn, [](const std::exception& e) {
        Dialogs::instance().message(QStringLiteral("Vorak"), ExceptionMessage(e), DialogKind::Error);
    });
}

// The shared in-grid editors on a grid that keeps its own painting (colour pipeline).
class PaintingEditorDelegate : public GridEditorDelegate {
public:
    // The painter is the delegate the grid had before; it is only borrowed, since a Qt view does
    // not own its delegates. Editing comes from GridEditorDelegate, while painting and size go to
    // the painter.
    PaintingEditorDelegate(GridEditors* editors, QAbstractItemView* grid, QAbstractItemDelegate* painter)
        : GridEditorDelegate(editors, grid), painter_(painter) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (painter_) painter_->paint(p, option, index);
        else GridEditorDelegate::paint(p, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return painter_ ? painter_->sizeHint(option, index) : GridEditorDelegate::sizeHint(option, index);
    }

private:
    // A QPointer turns null when the old delegate is destroyed, and paint and sizeHint then fall
    // back to the base class instead of using a dangling pointer.
    QPointer<QAbstractItemDelegate> painter_;
};

}  // namespace

// Gives a cell its background in the position list, or nullopt for a column without a colour of
// its own. Row is passed to RowValue, so any visible row can be coloured without moving the
// dataset's current row.
std::optional<TColor> PositionGridCellColor(const QObject* form, TDBGrid& g, TField* field, int row) {
    // grdPPosDrawColumnCell: the position's status and the variant's status in their colours
    TDataSet* ds = g.DataSet();
    if (!ds || !field) return std::nullopt;
    if (field->FieldName().compare(QLatin1String("Status"), Qt::CaseInsensitive) == 0)
        return TColor(PositionStatusGridColor(ds->RowValue(row, field)));
    if (field->FieldName().compare(QLatin1String("VStatus"), Qt::CaseInsensitive) == 0) {
        const QVariant v = ds->RowValue(row, field);
        // A null variant status skips the search and ends at the button-face colour below, as does
        // a value that matches none of the status buttons.
        if (v.isValid() && !v.isNull())
            for (const PartsStatusButton& b : VariantStatusButtons()) {
                if (b.value != v.toLongLong()) continue;
                // the colour the parts page's button has now
                if (auto* button = dynamic_cast<const TStatusButton*>(FindComponent(form, QLatin1String(b.name))))
                    return button->Color();
                return b.color;
            }
        return TColor(kClBtnFace);
    }
    return std::nullopt;
}

// Colours for the grid of version rows. Selection wins over everything, then Status and
// ProjektVersion_ID get their own colour, and nullopt leaves other columns to the grid. The row
// highlight is applied last, so it tints whichever of the two colours was chosen.
std::optional<CellColors> PositionVersionGridCellColors(const VersionTextCache& versions, TDBGrid& g, TField* field,
                                                        int row, const CellState& state) {
    TDataSet* ds = g.DataSet();
    if (!ds || !field) return std::nullopt;
    // Tested before the column name, so a selected or focused cell looks the same in every column,
    // including those that otherwise return nullopt.
    if (state.selected || state.focused) return CellColors{clNavy, clWindow};
    TColor c = clWindow;
    if (field->FieldName().compare(QLatin1String("Status"), Qt::CaseInsensitive) == 0)
        c = TColor(PositionStatusVersionColor(ds->RowValue(row, field)));
    else if (field->FieldName().compare(QLatin1String("ProjektVersion_ID"), Qt::CaseInsensitive) == 0)
        c = ds->IsEmpty() ? clWindow : TColor(PositionVersionCellColor(versions, ds->RowValue(row, field)));
    else
        return std::nullopt;
    // The XOR flips the low five bits of each channel: white FFFFFF becomes E0E0E0 and a channel
    // of 00 becomes 1F, so light colours darken and dark ones lighten a little. ColorToRGB has to
    // come first because clWindow is a system colour index, not an RGB value that could be mixed.
    if (state.rowHighlight) c = ColorToRGB(c) ^ 0x1F1F1Fu;
    return CellColors{c, clDefault};
}

// Works for widgets and menu actions alike. A name that finds neither is passed over silently, so
// the button lists can name controls that a page does not have.
void TProjektPositions::SetEnabled(const char* name, bool on) {
    QObject* o = Find(name);
    if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(on);
    else if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(on);
}

// Counterpart of SetEnabled; a control that is not found counts as disabled.
bool TProjektPositions::IsEnabled(const char* name) const {
    QObject* o = Find(name);
    if (auto* w = qobject_cast<QWidget*>(o)) return w->isEnabled();
    if (auto* a = qobject_cast<QAction*>(o)) return a->isEnabled();
    return false;
}

// True as soon as one of the two sources names a version. While it is true, inserts and deletes
// are refused, PostRecordAsk limits what an edit may change, and PostRecord does not copy the
// position for a version.
bool TProjektPositions::VersionView() const {
    // a version row chosen in the tree, or a version shown through "Version Zeigen"
    const TDataSet* r = Record();
    if (r && IntValue(*r, "ProjektVersion_ID") > 0) return true;
    QObject* shown = Find(positionKindInfo(kind_).versionMenu);
    return shown && Tag(shown) > 0;
}

// Adds the buttons the page does not have yet; one that already exists keeps its place and wiring.
// All start disabled, because RecordButtonsAfterOpen, DataChange and the edit events switch them
// on once the list's state is known.
void TProjektPositions::CreateRecordButtons(QWidget* top, QHBoxLayout* bar) {
    const RecordNames& n = namesOf(kind_);
    struct B {
        const char* name;
        const char* text;
        const char* hint;
        const char* handler;
    };
    const B buttons[] = {{n.newBtn, "Neu", "Neue Position", "spNewClick"},
                         {n.copyBtn, "Kopie", "Position kopieren", nullptr},
                         {n.saveBtn, "Speichern", "Position speichern", "spSaveClick"},
                         {n.abortBtn, "Abbruch", "Änderung verwerfen", nullptr},
                         {n.deleteBtn, "Löschen", "Position löschen", nullptr},
                         {n.print, "Drucken", "Drucken", "spPrintClick"}};
    int at = 0;
    for (const B& b : buttons) {
        if (Find(b.name)) continue;
        TSpeedButton* btn = MakeBarButton(owner_, b.name, b.text, b.hint, top, bar, false);
        // Moves the new button to the front of the bar. The index counts only buttons created
        // here, so they keep the order of the table: if the copy button already exists, the others
        // still take places 0 to 4 without a gap.
        bar->removeWidget(btn);
        bar->insertWidget(at++, btn);
        btn->setEnabled(false);
        // Abort, Copy and Delete are the main window's generic buttons by their names
        const char* handler = b.handler;
        if (!handler) continue;
        // The handler is looked up by name at the click, not here, so it may be registered after
        // the buttons are made.
        QObject::connect(btn, &QAbstractButton::clicked, this,
                         [this, btn, handler] { Guarded([&] { CallHandler(owner_, QLatin1String(handler), btn); }); });
    }
    // the order button: the position onto the order proposal list (run by name, the orders page's)
    if (!Find(n.orderProposal)) {
        auto* order = MakeComponent<QPushButton>(owner_, QLatin1String(n.orderProposal), top);
        order->setText(QStringLiteral("Bestellen"));
        order->setToolTip(QString::fromUtf8("Bauteil in Bestellvorschlag übernehmen"));
        order->setEnabled(false);
        bar->addWidget(order);
        const QString handler = QLatin1String(n.orderProposal) + QStringLiteral("Click");
        // The handler name is the button's name plus Click, for example btnBestellBauteil4Click
        // for the project list. Renaming the button therefore also changes which handler is run.
        QObject::connect(order, &QAbstractButton::clicked, this,
                         [this, order, handler] { Guarded([&] { CallHandler(owner_, handler, order); }); });
    }
}

// Common body of the SMD, Top, Verwandt and Art editors: the shared combo edit gets the field and
// a callback that starts a new position with the grid as sender, so that spNewClick can tell which
// list is meant. A closed list is left alone.
void TProjektPositions::FlagEdit(QObject* sender, const char* field) {
    TZQuery& q = *q_;
    if (!q.Active()) return;
    FlagComboEdit(sender, q.FieldByName(QLatin1String(field)), [this](TDataSet&) {
        CallHandler(owner_, QStringLiteral("spNewClick"), grid_.data());
    });
}

// Registers the flag handlers by name and puts an editor-choosing delegate on the grid. The
// editors then call those same names, so a choice in a cell and a call of the handler from
// elsewhere take one path through FlagEdit.
void TProjektPositions::CreateGridEditors() {
    if (!grid_) return;
    const PositionKindInfo& k = positionKindInfo(kind_);
    const bool project = kind_ == RecordKind::Project;
    struct Flag {
        const char* field;
        const char* handler;
    };
    const Flag flags[] = {{"SMD", project ? "qPPosSMDEdit" : "qPGPosSMDEdit"},
                          {"Top", project ? "qPPosTopEdit" : "qPGPosTopEdit"},
                          {"Verwandt", project ? "qPPosVerwandtEdit" : "qPGPosVerwandtEdit"},
                          {"Art", project ? "qPPosArtEdit" : "qPGPosArtEdit"}};
    for (const Flag& f : flags) {
        // The lambda keeps a copy of the pointer to a string literal, which outlives this
        // function; capturing the loop variable or the local flags table by reference would not.
        const char* field = f.field;
        RegisterHandler(owner_, QLatin1String(f.handler), [this, field](QObject* s) { Guarded([&] { FlagEdit(s, field); }); });
    }
    // Only the project list registers this handler, although it serves the cost lines of both
    // pages. The page is therefore looked up when the handler runs: tabPProjekt in front means the
    // project's cost dataset and grid, anything else the device's.
    if (project)
        // the kind editor of the cost-estimate positions of the page in front
        RegisterHandler(owner_, QStringLiteral("qPKosPosArtEdit"), [this](QObject* s) {
            Guarded([&] {
                auto* pages = FindAs<TPageControl>("pgProjMain");
                const bool projectTab = pages && pages->ActivePage() &&
                                        pages->ActivePage()->objectName() == QLatin1String("tabPProjekt");
                auto* cost = dynamic_cast<TDataSet*>(Find(projectTab ? "qPKostPos" : "qPGKostPos"));
                if (!cost || !cost->Active()) return;
                const char* grid = projectTab ? "grdPKostDet" : "grdPGKostDet";
                FlagComboEdit(s, cost->FieldByName(QStringLiteral("Art")),
                              [this, grid](TDataSet&) { CallHandler(owner_, QStringLiteral("spNewClick"), Find(grid)); });
            });
        });
    editors_ = new GridEditors(this);
    // The grid's present delegate is handed over as painter here, before setItemDelegate below
    // replaces it; read later, it would be the new delegate itself and painting would recurse.
    auto* delegate = new PaintingEditorDelegate(editors_, grid_, grid_->itemDelegate());
    // grdPPosSelectEditor / grdPGPosSelectEditor
    delegate->OnSelectEditor = [this, k](QAbstractItemView* g, TField* field, QWidget*& editor) {
        editor = nullptr;
        auto* part = FindAs<QComboBox>(k.partCombo);
        if (MainState().ReadOnlyMode || !field || field->ReadOnly() || (part && !part->isEnabled())) return;
        editors_->ReadOnlyMode = false;
        // The shared editors get the first say, and only columns they do not handle come to the
        // choices below. The pointer is cleared again afterwards, so a failed attempt cannot leave
        // a stale editor behind.
        if (editors_->grdSelectEditor(g, field, editor) && editor) return;
        editor = nullptr;
        const QString n = field->FieldName();
        auto is = [&n](const char* name) { return n.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        const bool project = kind_ == RecordKind::Project;
        auto flag = [this](const char* handler) {
            return [this, handler](QObject* s) { CallHandler(owner_, QLatin1String(handler), s); };
        };
        if (is("Bauteil_ID") || is("Bauteil") || is("BauteilVariante_ID") || is("bauteilvariante")) {
            // a copy of the panel's combo: a choice in the grid is the same choice there
            const char* name = is("Bauteil_ID") || is("Bauteil") ? k.partCombo : k.caseCombo;
            auto* source = FindAs<QComboBox>(name);
            // the copy acts through the panel combo's change handler: none, no copy
            if (!source || !HasHandler(owner_, QLatin1String(name) + QStringLiteral("Change"))) return;
            QComboBox* c = editors_->GetGridCombo();
            CopyObject(source, c, editors_->FocusedCellRect);
            editor = c;
        } else if (is("SMD")) {
            editors_->SelectEditorJaNein(flag(project ? "qPPosSMDEdit" : "qPGPosSMDEdit"), field, editor);
        } else if (is("Top")) {
            editors_->SelectEditorJaNein(flag(project ? "qPPosTopEdit" : "qPGPosTopEdit"), field, editor);
        } else if (is("Verwandt")) {
            editors_->SelectEditorJaNein(flag(project ? "qPPosVerwandtEdit" : "qPGPosVerwandtEdit"), field, editor);
        } else if (is("Variante")) {
            auto* source = FindAs<QComboBox>(k.variantCombo);
            if (!source) return;
            TDBComboBox* c = editors_->GetGridDBCombo();
            CopyObject(source, c, editors_->FocusedCellRect);
            // Bound after the copy, so that the editor writes to the clicked column through this
            // list's own data source, whatever the copy took over from the panel's combo.
            c->SetDataSource(ds_.get());
            c->SetDataField(field->FieldName());
            editor = c;
        } else if (is("Art")) {
            if (!editors_->SelectEditorLangList(artHolder_, editor, field, 157, false)) return;
            const TField* vArt = q_->FindField(QStringLiteral("VArt"));
            // A row whose VArt is 1 has its kind fixed: the editor is shown but disabled and gets
            // no change handler. A missing column or a null value counts as not fixed.
            const bool work = vArt && !vArt->IsNull() && vArt->AsInteger() == 1;
            artHolder_->setEnabled(!work);
            if (!work) HandlersOf(artHolder_).OnChange = flag(project ? "qPPosArtEdit" : "qPGPosArtEdit");
        }
    };
    grid_->setItemDelegate(delegate);
}

// Ties the dataset's events to this class. At rest the dataset leaves the writing to the handlers,
// which the delete needs; AfterInsert and AfterEdit switch that off so that the post writes the
// row itself, and AfterPost, AfterCancel and AfterClose switch it on again. An added way out of
// editing must restore it too.
void TProjektPositions::WireRecordEvents() {
    TZQuery& q = *q_;
    CreateGridEditors();
    WirePickers();
    const RecordNames& names = namesOf(kind_);
    // Created only if the page has no dataset of that name. The member owns it, while the
    // registration makes it available to Find, through which DataChange and AfterPost reach it.
    if (!Find(names.versionsOf)) {
        vb_ = std::make_unique<TZReadOnlyQuery>();
        vb_->SetName(QLatin1String(names.versionsOf));
        vb_->SetConnection(q.Connection());
        vb_->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
        // The fields are looked up at every opening, as the statement is replaced for each
        // position. The two text handlers change only what is displayed; the stored status and
        // version id stay as they are for the colour functions.
        vb_->AfterOpen = [this](TDataSet& ds) {
            if (TField* f = ds.FindField(QStringLiteral("Status")))
                f->OnGetText = [this](TField& field, QString& text, bool) {
                    text = PositionStatusGetText(owner_, field.AsVariant());
                };
            if (TField* f = ds.FindField(QStringLiteral("ProjektVersion_ID")))
                f->OnGetText = [this](TField& field, QString& text, bool) {
                    text = ProjektVersionText(shared_.Versions, *q_->Connection(), field.AsVariant());
                };
            // the columns that tell the versions of one position apart, under the position list's
            // titles; keys and links stay hidden
            static const QStringList shown = {"ProjektVersion_ID", "Bezeichnung", "Symbol", "Wert", "Menge", "Status",
                                              "EPreis", "GPreis", "Variante"};
            for (int i = 0; i < ds.FieldCount(); ++i)
                ds.Fields(i)->SetVisible(shown.contains(ds.Fields(i)->FieldName(), Qt::CaseInsensitive));
            for (const PositionFieldInfo& info : PositionFields())
                if (TField* f = ds.FindField(QLatin1String(info.column)))
                    f->SetDisplayLabel(PositionFieldLabel(info, kind_ == RecordKind::Device));
        };
        // The tag holds the id of the position whose version rows are loaded. Zero means none, so
        // the first saved position shown differs from it and DataChange opens the query.
        SetTag(vb_.get(), 0);
        RegisterComponent(owner_, vb_.get());
        CreateVersionRowsGrid();
    }
    if (grid_) {
        // Captures the owner rather than this, as colouring needs only the form to find the status
        // buttons on.
        grid_->OnPageColor = [owner = owner_](TDBGrid& g, TField* field, int row) {
            return PositionGridCellColor(owner, g, field, row);
        };
        grid_->SetDrawTraceName(QStringLiteral("TfrmMain.grdPPosDrawColumnCell"));
    }
    // A copy function set from outside is kept; this is only the default. It refers to the dataset
    // and asks for the connection at each call, so a connection changed later is followed. The
    // qualification is needed because the member hides the free function of the same name.
    if (!FotoCopy) FotoCopy = [&q](qint64 id, bool withSet) { return vorak::FotoCopy(*q.Connection(), id, withSet); };
    // the delete writes in its own transaction; a post runs its copy in the post's
    q.SetHandlerWritesRecord(true);
    q.BeforeInsert = [this](TDataSet&) {
        if (MainState().ReadOnlyMode || VersionView()) Refuse();
    };
    q.OnNewRecord = [this](TDataSet& ds) {
        PositionDefaults(ds, RecordId());
        SelectFirstItems();
        // from the quick search straight into the new position's name (only the project's
        // positions have a quick search)
        auto* quick = kind_ == RecordKind::Project ? FindAs<QWidget>("edSchnellsucheProjPos") : nullptr;
        if (quick && quick->hasFocus())
            if (auto* name = FindAs<QWidget>("DBEdit46")) tmrSetFocus(name);
    };
    // Remembers the insert for BeforeEdit, which rereads the list before the next edit. Saving and
    // cancelling become possible at once, even if nothing has been typed yet.
    q.AfterInsert = [this](TDataSet& ds) {
        ds.SetHandlerWritesRecord(false);
        SetEnabled(namesOf(kind_).abortBtn, true);
        SetEnabled(namesOf(kind_).saveBtn, true);
        inserted_ = true;
        DoClear();
    };
    // The flag is cleared before the list is reopened, so an edit started during the reopening
    // does not come back here. The id is read first because reopening loses the current row.
    // Controls are released on both ways out; otherwise a failed reopen would leave the grid and
    // panel frozen.
    q.BeforeEdit = [this](TDataSet& ds) {
        if (!inserted_) return;
        // the first edit after an insert works on a freshly read list
        inserted_ = false;
        const qint64 id = IntValue(ds, "ID");
        ds.DisableControls();
        try {
            DoOpen();
            ds.Locate(QStringLiteral("ID"), qlonglong(id));
        } catch (...) {
            ds.EnableControls();
            throw;
        }
        ds.EnableControls();
    };
    q.AfterEdit = [this](TDataSet& ds) {
        ds.SetHandlerWritesRecord(false);
        SetEnabled(namesOf(kind_).abortBtn, true);
        SetEnabled(namesOf(kind_).saveBtn, true);
    };
    // Two steps on purpose: the first may ask or refuse while no transaction is open, the second
    // does the writing that belongs to the post and fails or succeeds with it.
    q.BeforePostAsk = [this](TDataSet&) { PostRecordAsk(); };
    q.BeforePost = [this](TDataSet&) { PostRecord(); };
    q.AfterPost = [this](TDataSet& ds) {
        ds.SetHandlerWritesRecord(true);
        AfterPost();
    };
    q.BeforeCancel = [](TDataSet& ds) { qryBeforeCancel(ds); };
    // A cancel needs the same clean-up of buttons, sums and lists as a post, so it runs AfterPost.
    // The combos then still show the discarded choice and are set back to the row's part and
    // variant.
    q.AfterCancel = [this](TDataSet& ds) {
        ds.SetHandlerWritesRecord(true);
        AfterPost();
        SyncPartCombo();
        // the variant choice of the row shown again, filled for its part
        if (ds.IsEmpty()) {
            if (auto* c = FindAs<QComboBox>(positionKindInfo(kind_).caseCombo); c && c->count() > 0) {
                const QSignalBlocker block(c);
                c->setCurrentIndex(0);
            }
        } else {
            // No part has the id -1, so the cached part differs and ShowPartAndVariant fills the
            // variant list again even though the row's part may not have changed.
            partShown_ = -1;
            ShowPartAndVariant(nullptr);
        }
    };
    q.BeforeDelete = [this](TDataSet&) { DeleteRecord(); };
    q.AfterClose = [this](TDataSet& ds) {
        ds.SetHandlerWritesRecord(true);
        RecordButtonsAfterClose();
    };
    // No total is computed until RecordButtonsAfterOpen sets the handlers again for the opened
    // list.
    for (const char* n : {"Menge", "EPreis", "Rabatt"})
        if (TField* f = q.FindField(QLatin1String(n))) f->OnChange = nullptr;
    // A null field means that the row or the whole list changed and is passed on. Of the single
    // fields only Status, BauteilVariante_ID and Verwandt go through, since the status buttons,
    // the variant display and the stock rows depend on them.
    ds_->OnDataChange = [this](TDataSource&, TField* f) {
        // a typed key changes a field; the panel follows rows, not keys
        if (f && f->FieldName().compare(QLatin1String("Status"), Qt::CaseInsensitive) != 0 &&
            f->FieldName().compare(QLatin1String("BauteilVariante_ID"), Qt::CaseInsensitive) != 0 &&
            f->FieldName().compare(QLatin1String("Verwandt"), Qt::CaseInsensitive) != 0)
            return;
        Guarded([this] { DataChange(ds_.get()); });
    };
    RegisterHandler(owner_, QLatin1String(kind_ == RecordKind::Project ? "dsPPosDataChange" : "dsPGPosDataChange"),
                    [this](QObject* s) { Guarded([&] { DataChange(s); }); });
}

// Needs the version dataset to exist, so it is called right after that is created. Both the
// source's auto-edit and the grid model are locked, as these rows are for comparison only. Without
// a sheet layout the grid is created but not placed.
void TProjektPositions::CreateVersionRowsGrid() {
    const bool project = kind_ == RecordKind::Project;
    vbSource_ = std::make_unique<TDataSource>();
    vbSource_->setObjectName(QLatin1String(project ? "dsPPosVB" : "dsPGPosVB"));
    vbSource_->SetDataSet(vb_.get());
    vbSource_->SetAutoEdit(false);
    RegisterComponent(owner_, vbSource_.get());
    auto* sheet = FindAs<TTabSheet>(positionKindInfo(kind_).sheet);
    auto* col = sheet ? qobject_cast<QVBoxLayout*>(sheet->layout()) : nullptr;
    auto* grid = MakeComponent<TDBGrid>(owner_, QLatin1String(project ? "grdPPosV" : "grdPGPosV"), sheet);
    grid->SetDataSource(vbSource_.get());
    grid->SetDrawMode(TGridDrawMode::Generic);
    grid->Model().SetReadOnly(true);
    grid->setMaximumHeight(110);
    // grdPPosBDrawColumnCell: status and version in the colours of the version grids
    grid->SetDrawTraceName(QStringLiteral("TfrmMain.grdPPosBDrawColumnCell"));
    grid->OnCellColors = [this](TDBGrid& g, TField* field, int row, const CellState& state) {
        return PositionVersionGridCellColors(shared_.Versions, g, field, row, state);
    };
    // the other cells keep the grid's own brush
    grid->OnPageColor = [](TDBGrid&, TField*, int) -> std::optional<TColor> { return std::nullopt; };
    if (col) col->addWidget(grid);
}

// Sets the state of an opened, unedited list: save is off, and new, copy and delete depend on the
// version view and read-only mode. It also clears the insert mark, so the reopening in BeforeEdit
// happens once per insert.
void TProjektPositions::RecordButtonsAfterOpen() {
    const RecordNames& n = namesOf(kind_);
    TZQuery& q = *q_;
    q.SetHandlerWritesRecord(true);
    // the price total follows quantity, price and discount
    for (const char* f : {"Menge", "EPreis", "Rabatt"})
        if (TField* field = q.FindField(QLatin1String(f)))
            field->OnChange = [this](TField&) {
                TZQuery& d = *q_;
                if (CalcTotal)
                    CalcTotal(d.FindField(QStringLiteral("EPreis")), d.FindField(QStringLiteral("Menge")),
                              d.FindField(QStringLiteral("Rabatt")), d.FindField(QStringLiteral("GPreis")));
            };
    SetEnabled(n.saveBtn, false);
    const bool canNew = !VersionView() && !MainState().ReadOnlyMode;
    SetEnabled(n.newBtn, canNew);
    SetEnabled(n.copyBtn, canNew && !q.IsEmpty());
    SetEnabled(n.deleteBtn, canNew && !q.IsEmpty());
    SetEnabled(n.print, true);
    SetEnabled(n.exportBtn, true);
    // For devices this button is left to DataChange, which lets it follow the part choice of the
    // row.
    if (kind_ == RecordKind::Project) SetEnabled(n.statusChoice, true);
    SetEnabled(n.orderProposal, IsEnabled(n.partChoice));
    if (grid_) grid_->SetButtonStyle(QStringLiteral("Druck"), TColumnButtonStyle::CheckBox);
    inserted_ = false;
}

void TProjektPositions::RecordButtonsAfterClose() {
    const RecordNames& n = namesOf(kind_);
    for (const char* b : {n.abortBtn, n.saveBtn, n.newBtn, n.copyBtn, n.deleteBtn, n.print, n.exportBtn, n.partChoice,
                          n.statusChoice, n.orderProposal, n.manual, n.led}) {
        // The device's new button keeps its state when the list closes. Comparing addresses is
        // enough here, because both pointers come from the same field of the same static set.
        if (kind_ == RecordKind::Device && b == n.newBtn) continue;
        SetEnabled(b, false);
    }
    if (ShowStock) ShowStock(-1, false);
    // IntValue gives 0 for missing values, so -1 matches not even an empty row, and the first
    // DataChange after reopening loads the stock again.
    shownRow_ = shownVariant_ = shownVerwandt_ = -1;
}

// Checks that must come before anything is written. The text is normalised first, so the
// comparison in the version view judges the values as they will be saved. Only edits are checked
// there, because BeforeInsert already refuses new rows in that view.
void TProjektPositions::PostRecordAsk() {
    TZQuery& q = *q_;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(positionKindInfo(kind_).query) + QStringLiteral("BeforePost"));
    qryNormaliseText(q);
    if (!Editing(q) || !VersionView()) return;
    if (q.State() == TDataSetState::Edit && !PositionChangeAllowedInVersionView(*q.Connection(), q)) {
        Dialogs::instance().message(QStringLiteral("Vorak"),
                                    QStringLiteral("In der Versionsansicht können nur Status und Preise geändert werden."),
                                    DialogKind::Information);
        Refuse();
    }
}

// Runs inside the post. The position is copied for its version before the row is written, but not
// in the version view, where the row shown belongs to a version already. The total comes last, so
// the saved GPreis fits the final quantity, price and discount even if no change handler ran.
void TProjektPositions::PostRecord() {
    TZQuery& q = *q_;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(positionKindInfo(kind_).query) + QStringLiteral("BeforePost"));
    qryBeforePost(q);
    if (!Editing(q)) return;
    // the version view's refusal came before the transaction
    if (!VersionView()) CopyPositionVersion(*q.Connection(), q, FotoCopy);
    if (CalcTotal)
        CalcTotal(q.FindField(QStringLiteral("EPreis")), q.FindField(QStringLiteral("Menge")),
                  q.FindField(QStringLiteral("Rabatt")), q.FindField(QStringLiteral("GPreis")));
}

// Makes variant names typed into the row available in the combo and its menu. Each new name goes
// in at the top, so of several new ones the last stands first. Without the combo nothing is added,
// not even to the menu.
void TProjektPositions::AddVariantNames() {
    const PositionKindInfo& k = positionKindInfo(kind_);
    auto* combo = FindAs<QComboBox>(k.variantCombo);
    auto* menu = FindAs<TPopupMenu>(k.variantMenu);
    for (const QString& name : SplitVariantText(Value(*q_, "Variante").toString())) {
        // Compares whole texts with case, so names that differ only in upper and lower case become
        // separate entries.
        if (!combo || combo->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0) continue;
        {
            const QSignalBlocker block(combo);
            combo->insertItem(0, name);
        }
        if (!menu) continue;
        auto* a = new QAction(name, menu);
        a->setCheckable(true);
        QObject::connect(a, &QAction::triggered, this, [this, a] {
            // Qt has already toggled a checkable action when it reports the click. This takes the
            // toggle back, so VarianteClick sees the state from before the click: an unticked
            // entry arrives unticked. setChecked does not emit triggered, so there is no loop.
            a->setChecked(!a->isChecked());
            Guarded([&] { VarianteClick(a); });
        });
        const QList<QAction*> items = menu->actions();
        // The first menu entry stays first and new names follow directly behind it. With one entry
        // or none the null position makes insertAction append.
        menu->insertAction(items.size() > 1 ? items.at(1) : nullptr, a);
    }
}

// Brings buttons, sums, combos and dependent lists in line with the stored row. It also runs after
// a cancel, so it must not assume that anything was saved.
void TProjektPositions::AfterPost() {
    const RecordNames& n = namesOf(kind_);
    TZQuery& q = *q_;
    SetEnabled(n.abortBtn, false);
    SetEnabled(n.saveBtn, false);
    const bool canDelete = !q.ReadOnly() && !q.IsEmpty() && !VersionView() && !MainState().ReadOnlyMode;
    SetEnabled(n.deleteBtn, canDelete);
    SetEnabled(n.copyBtn, canDelete);
    CalcSumme();
    AddVariantNames();
    FillPositionCombos();
    // the parts page's variant list shows "fertig" counts: a change into or out of 3
    const int status = int(IntValue(q, "Status"));
    // The remembered status is the one the row had when it was first shown, set by DataChange.
    // Going from 1 to 3 or from 3 to 1 refreshes the variant list; going from 1 to 2 does not and
    // leaves the 1 in place, so a later change to 3 is still noticed.
    if (status != lastStatus_ && (status == 3 || lastStatus_ == 3)) {
        lastStatus_ = status;
        if (auto* bVari = dynamic_cast<TDataSet*>(Find("qBVari")); bVari && bVari->Active()) {
            const TDataSet* part = dynamic_cast<TDataSet*>(Find("qBauteil"));
            // Only the parts page's list for this very part can be affected. An edit open in it is
            // posted first, because the refresh would otherwise meet an unsaved row.
            if (part && IntValue(*part, "ID") == IntValue(q, "Bauteil_ID") && IntValue(q, "Bauteil_ID") > 0) {
                if (Editing(*bVari)) bVari->Post();
                bVari->Refresh();
            }
        }
    }
    // DataChange rereads the version rows only for another position, so a change to the same one
    // has to be fetched here.
    for (const char* name : {n.versionsOf, n.versionPositions})
        if (auto* d = dynamic_cast<TDataSet*>(Find(name)); d && d->Active()) d->Refresh();
    DoClear();
}

// Asks, deletes through DeletePosition and rebuilds the lists itself, then always leaves by
// Refuse. The neighbour's id must be taken before the delete, while the row numbers still fit.
void TProjektPositions::DeleteRecord() {
    const PositionKindInfo& k = positionKindInfo(kind_);
    const RecordNames& n = namesOf(kind_);
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.query) + QStringLiteral("BeforeDelete"));
    TZQuery& q = *q_;
    if (MainState().ReadOnlyMode || VersionView()) Refuse();
    if (!Dialogs::instance().yesNo(SchemaLangText(8), SchemaLangText(9))) Refuse();
    const qint64 id = IntValue(q, "ID");
    // the row shown afterwards: the next one, the previous one for the last row
    qint64 after = 0;
    {
        const int row = q.CurrentRow();
        TField* idField = q.FieldByName(QStringLiteral("ID"));
        // In a list of five, deleting row 2 leads to row 3 and deleting the last, row 4, leads
        // back to row 3. For the only row the id stays 0 and no row is looked for.
        if (row + 1 < q.RecordCount()) after = q.RowValue(row + 1, idField).toLongLong();
        else if (row > 0) after = q.RowValue(row - 1, idField).toLongLong();
    }
    TZConnection& conn = *q.Connection();
    auto* hist = dynamic_cast<TDataSet*>(Find(n.history));
    // An open history entry is saved before the delete, as the history is refreshed afterwards.
    if (hist && Editing(*hist)) hist->Post();
    DeletePosition(conn, id, FotoCopy);
    // after the commit: the lists follow
    DoClear();
    if (hist && hist->Active()) {
        const QVariant before = Value(*hist, "ID");
        hist->Refresh();
        if (before.isValid() && hist->Locate(QStringLiteral("ID"), before)) hist->RequestCentreRow();
    }
    DoOpen();
    if (after > 0) q.Locate(QStringLiteral("ID"), qlonglong(after));
    if (auto* cost = dynamic_cast<TDataSet*>(Find(n.costPositions)); cost && cost->Active()) {
        const QVariant before = Value(*cost, "ID");
        cost->Refresh();
        if (before.isValid()) cost->Locate(QStringLiteral("ID"), before);
    }
    FillPositionCombos();
    // The position is gone and the list already stands on its neighbour. Returning normally would
    // let the dataset carry on with its own delete on a list that has moved on, so the operation
    // is ended here although it succeeded.
    Refuse();
}

// Brings the whole detail panel in line with the current row. The row's values are gathered first
// and DecidePositionDisplay turns them into plain decisions, which are then applied to the
// controls. It may run often for one row, so the version rows and the stock are reloaded only when
// the ids they depend on change.
void TProjektPositions::DataChange(QObject* sender) {
    const PositionKindInfo& k = positionKindInfo(kind_);
    const RecordNames& n = namesOf(kind_);
    TZQuery& q = *q_;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(kind_ == RecordKind::Project ? "dsPPosDataChange" : "dsPGPosDataChange"));
    PositionDisplayInput in;
    in.listOpen = q.Active();
    // A closed list counts as empty, so the checks below need not test for it separately.
    in.listEmpty = !q.Active() || q.IsEmpty();
    in.listReadOnly = q.ReadOnly();
    in.readOnlyMode = MainState().ReadOnlyMode;
    in.versionShown = VersionView() ? 1 : 0;
    in.bauteilId = Value(q, "Bauteil_ID");
    in.varianteId = Value(q, "BauteilVariante_ID");
    in.status = Value(q, "Status");
    in.wert = Value(q, "Wert");
    in.handbuch = Value(q, "Handbuch");
    in.art = Value(q, "Art");
    in.posX = Value(q, "PosX");
    in.posY = Value(q, "PosY");
    in.posR = Value(q, "PosR");
    in.top = Value(q, "Top");
    const PositionDisplay d = DecidePositionDisplay(in);

    SetEnabled(n.gotoPart, d.gotoPart);
    SetEnabled(n.gotoVariant, d.gotoVariant);
    SetEnabled(n.partChoice, d.partChoice);
    SetEnabled(n.orderProposal, d.partChoice);  // the order button follows the part choice
    if (kind_ == RecordKind::Device) SetEnabled(n.statusChoice, d.partChoice);
    SetEnabled(n.priceMenu, d.partChoice);
    SetEnabled(n.manualOpen, d.manualOpen);
    SetEnabled(n.manual, d.partChoice);
    static const char* const statusNames[] = {"Kein", "Offen", "Aktiv", "Fertig", "Pruefen", "Nicht"};
    // the status may change in a version shown as well (its save keeps to status and prices)
    const bool deviceVersion = kind_ == RecordKind::Device && Record() && IntValue(*Record(), "ProjektVersion_ID") != 0;
    const bool statusOn = !in.listEmpty && !in.listReadOnly && !in.readOnlyMode && !deviceVersion;
    // The button index is the position in statusNames, so the order there must match what
    // DecidePositionDisplay returns. A negative index leaves the pressed button as it is.
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = QByteArray(k.statusPrefix) + statusNames[i];
        if (auto* b = FindAs<TSpeedButton>(name.constData())) {
            b->setEnabled(statusOn);
            if (d.statusButton >= 0) b->setDown(i == d.statusButton);
        }
    }
    if (kind_ == RecordKind::Project) {
        if (auto* w = FindAs<QWidget>(n.gotoPart)) w->setVisible(d.gotoPartVisible);
        if (auto* w = FindAs<QWidget>(n.newPart)) {
            w->setVisible(d.newPartVisible);
            w->setEnabled(d.newPartEnabled);
        }
    }
    // the booking buttons follow the record: not empty, not new, units still to build
    {
        const TDataSet* rec = Record();
        const bool booking = rec && rec->Active() && !rec->IsEmpty() && rec->State() != TDataSetState::Insert &&
                             IntValue(*rec, "MengeOffen") >= 1;
        // the booking writes stock, the checks only read
        SetEnabled(n.booking, booking && !MainState().ReadOnlyMode);
        if (kind_ == RecordKind::Project)
            for (const char* b : {"spProjMengeTest", "spProjMengePruefe"}) SetEnabled(b, booking);
    }
    // the storage LED, by the stock list as it is before it follows the row
    if (auto* led = FindAs<QWidget>(n.led); led && !led->isHidden()) {
        const TDataSet* stock = StockList ? StockList() : nullptr;
        led->setEnabled(!in.listEmpty && in.varianteId.isValid() && !in.varianteId.isNull() && stock && stock->Active() && !stock->IsEmpty() &&
                        IntValue(q, "Art") != 1);
    }
    ShowPartAndVariant(sender);
    // the position's pictures, then the variant's, the package's and the part's
    TZConnection& conn = q.Connection() ? *q.Connection() : DB();
    if (TBildList* strip = Strip(n.pictures)) {
        const qint64 partId = IntValue(q, "Bauteil_ID");
        const qint64 variantId = IntValue(q, "BauteilVariante_ID");
        // The part's own picture comes first; a part without one, recognised by 0, borrows the
        // picture of its type.
        qint64 partPicture = TBildList::GetBauteilFotoID(conn, partId);
        if (partPicture == 0) partPicture = TBildList::GetBauteilTypFotoID(conn, partId);
        strip->SetFotoID(false, IntValue(q, "Foto_ID"), 0, 0, TBildList::GetBVarianteFotoID(conn, variantId),
                         TBildList::GetGehauseFotoID(conn, variantId), partPicture);
    }
    if (TBildList* strip = Strip(n.placement)) strip->SetPosBauteil(d.markSide, d.markX, d.markY, d.markZ);

    const qint64 id = IntValue(q, "ID");
    // The status is noted only when another position is shown. A status click on the same row
    // comes through here too but keeps the old value, and that lets AfterPost see the change once
    // it is saved.
    if (id != lastId_) {
        lastId_ = id;
        lastStatus_ = int(IntValue(q, "Status"));
    }
    // the rows across versions, read again only for another position
    if (auto* vb = dynamic_cast<TZReadOnlyQuery*>(Find(n.versionsOf)); vb && !in.listEmpty && Tag(vb) != id) {
        vb->Close();
        vb->SQL().SetText(PositionVersionRowsSQL(id, IntValue(q, "ID_ID_Version"), RecordId()).join(QLatin1Char('\n')));
        vb->Open();
        SetTag(vb, int(id));
    }
    if (auto* frame = dynamic_cast<TTecDataShowFrame*>(FindComponent(owner_, TecDataFrameName(QLatin1String(n.tecData)))))
        frame->SetTecDataI(int(IntValue(q, "BauteilVariante_ID")));
    // the stock rows follow the row, its variant and its Verwandt, not every typed key
    const qint64 variant = IntValue(q, "BauteilVariante_ID");
    const qint64 verwandt = IntValue(q, "Verwandt");
    // Any of the three values may change the stock rows: a new row, another variant on the same
    // row or a switched Verwandt. They are noted before the call, so a DataChange caused by it
    // does not load the stock again.
    if (ShowStock && (id != shownRow_ || variant != shownVariant_ || verwandt != shownVerwandt_)) {
        shownRow_ = id;
        shownVariant_ = variant;
        shownVerwandt_ = verwandt;
        // An empty list asks with -1, as closing the list does, whereas a position without a
        // variant asks with 0.
        TDataSet* stock = ShowStock(in.listEmpty ? -1 : variant, verwandt == 1);
        // a project whose box is preferred shows the stock row of its box
        const TDataSet* rec = Record();
        const qint64 box = rec ? IntValue(*rec, "Kiste_ID") : 0;
        if (stock && stock->Active() && box > 0 && shared_.ProjKisteList.contains(RecordId()) &&
            stock->Locate(QStringLiteral("Kiste_ID"), qlonglong(box)))
            stock->RequestCentreRow();
    }
    // the part combo shows the row's part, its change handler quiet
    const qint64 part = IntValue(q, "Bauteil_ID");
    // Compares first, so an already correct combo is not touched. A part that is not among the
    // items leaves the combo's choice alone.
    if (part > 0)
        if (auto* combo = FindAs<QComboBox>(k.partCombo); combo && combo->currentData().toLongLong() != part) {
            const QSignalBlocker block(combo);
            const int i = combo->findData(qlonglong(part));
            if (i >= 0) combo->setCurrentIndex(i);
        }
}

// The strip supplied by the hook takes precedence; without a hook, or if it has none by that name,
// the component registered on the page is used.
TBildList* TProjektPositions::Strip(const char* name) const {
    if (PictureStrip)
        if (TBildList* s = PictureStrip(QLatin1String(name))) return s;
    return dynamic_cast<TBildList*>(Find(name));
}

// Shows the row's part and variant in the two combos, refilling the variant list only when the
// part differs from the cached one. Callers that changed the row through the part combo pass a
// null sender, so that combo is not reset here. Signals are blocked around the settings, as a
// change handler would write back into the row.
void TProjektPositions::ShowPartAndVariant(QObject* sender) {
    const PositionKindInfo& k = positionKindInfo(kind_);
    TZQuery& q = *q_;
    // the page switch asks for a full refresh: the variant list is filled again
    const QByteArray forced = QByteArray(kind_ == RecordKind::Project ? "dsPPosDataChange" : "dsPGPosDataChange") + "LastID";
    // A stored -1 is a request for one full refresh. The next line overwrites it with the row's
    // id, so the request is used up and later calls work from the cache again.
    if (owner_->property(forced.constData()).toLongLong() == -1) partShown_ = -1;
    owner_->setProperty(forced.constData(), qlonglong(IntValue(q, "ID")));
    auto* partCombo = FindAs<QComboBox>(k.partCombo);
    auto* caseCombo = FindAs<QComboBox>(k.caseCombo);
    const qint64 part = IntValue(q, "Bauteil_ID");
    const qint64 variant = IntValue(q, "BauteilVariante_ID");
    TZConnection& conn = q.Connection() ? *q.Connection() : DB();
    auto fill = [&] {
        const TCaseItems items = FillCaseItems(conn, part);
        const QSignalBlocker block(caseCombo);
        caseCombo->clear();
        for (int i = 0; i < items.texts.size(); ++i) caseCombo->addItem(items.texts[i], qlonglong(items.objects[i]));
        caseCombo->setCurrentIndex(caseCombo->findData(qlonglong(variant)));
    };
    if (part != partShown_) {
        partShown_ = part;
        const int partItem = partCombo ? partCombo->findData(qlonglong(part)) : -1;
        // Index 0 is not taken for a part and -1 means not found. In both cases there are no
        // variants to offer, so the variant combo is emptied and disabled.
        if (caseCombo && partItem > 0) {
            caseCombo->setEnabled(!VersionView() && !MainState().ReadOnlyMode && part >= 1);
            fill();
        } else if (caseCombo) {
            const QSignalBlocker block(caseCombo);
            caseCombo->setEnabled(false);
            caseCombo->clear();
        }
        if (sender && partCombo) {
            const QSignalBlocker block(partCombo);
            partCombo->setCurrentIndex(partItem);
        }
    }
    if (caseCombo && caseCombo->count() > 0) {
        {
            const QSignalBlocker block(caseCombo);
            caseCombo->setCurrentIndex(caseCombo->findData(qlonglong(variant)));
        }
        // The row has a variant, but the list shows none or only its first entry. This happens
        // when the variant was added after the list was filled: with variant 7 missing, findData
        // gives -1, and filling again from the database can then select it.
        if (caseCombo->currentIndex() < 1 && variant > 0) fill();
    }
}

}  // namespace vorak
