// The detail panels of the parts page's sub-pages: the part, the variant, the stock row and
// the supplier offer, each a column of labelled edits with its memo beside it, above its
// list. The combos of the storage panel (package, manufacturer, library, box, compartment,
// supplier) take the places ("slot…" layouts) these panels leave for them.
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "parts/forms/pagebauteil.h"
#include "parts/partspage.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"

namespace vorak {

namespace {

// A named empty row of a form that another part of the window fills later.
QHBoxLayout* SlotRow(const char* name) {
    // The row has no parent yet. It belongs to the layout it is added to, and from then on can be
    // found by its object name below the panel that layout is installed on.
    auto* row = new QHBoxLayout;
    row->setObjectName(QLatin1String(name));
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

// Returns a form without a parent: it belongs to nobody until a caller adds it to another layout.
// The growth policy lets edits, memos and nested rows fill the field column on each platform,
// where some styles would otherwise keep fields at their size hint.
QFormLayout* NewForm() {
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setVerticalSpacing(2);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return form;
}

}  // namespace

// The caption is read as UTF-8 because several captions hold umlauts; object names and field names
// go through Latin-1 and have to stay plain ASCII.
QLabel* TPageBauteil::DetailLabel(const char* name, const char* caption, QWidget* parent) {
    auto* l = Make<QLabel>(QLatin1String(name), parent);
    l->setText(QString::fromUtf8(caption));
    return l;
}

// Creates the edit on the parent and binds it to one field, but puts it in no layout; the caller
// has to add it to a row. A misspelt field name is not noticed by the compiler, since it is passed
// as a string.
TDBEdit* TPageBauteil::DetailEdit(const char* name, TDataSource* ds, const char* field, QWidget* parent) {
    auto* e = Make<TDBEdit>(QLatin1String(name), parent);
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(field));
    return e;
}

// The parent given here is temporary when the memo goes to DetailPanel, which moves it into the
// inner panel. The minimum height keeps a few lines readable when the form beside it is short.
TDBMemo* TPageBauteil::DetailMemo(const char* name, TDataSource* ds, const char* field, QWidget* parent) {
    auto* m = Make<TDBMemo>(QLatin1String(name), parent);
    m->SetDataSource(ds);
    m->SetDataField(QLatin1String(field));
    m->setMinimumHeight(40);
    return m;
}

// The second button's name is derived from the first: "spHandbuch1" gives "spHandbuch1" and
// "spHandbuch1Exec". Nothing is connected here, so renaming the button argument also changes the
// name under which the open button is looked up. The edit takes all spare width through its
// stretch of 1.
QBoxLayout* TPageBauteil::LinkRow(QWidget* edit, const char* button, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit, 1);
    auto* choose = Make<TSpeedButton>(QLatin1String(button), parent);
    choose->setText(QStringLiteral("..."));
    choose->setToolTip(QStringLiteral("Auswahl Handbuch (Datei)"));
    choose->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(choose);
    auto* open = Make<TSpeedButton>(QLatin1String(button) + QStringLiteral("Exec"), parent);
    open->setText(QStringLiteral(">"));
    open->setToolTip(QString::fromUtf8("Öffne Handbuch"));
    open->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(open);
    return row;
}

// The combos of a panel, made here on it; the storage panel fills and wires them and puts
// each into its slot of the panel's form.
void TPageBauteil::PlaceCombos(QWidget* panel, std::initializer_list<const char*> names) {
    // The new combos are in no layout, so until one is put into its slot it lies at the panel's
    // top left corner. Qt's default tab order follows creation, which places them after the edits
    // made before this call unless the order is set elsewhere.
    for (const char* n : names) Make<QComboBox>(QLatin1String(n), panel);
}

// The button starts disabled and without a handler; the code that wires the jump also has to
// enable it, or it stays grey.
TSpeedButton* TPageBauteil::JumpButton(const char* name, const char* hint, QWidget* parent) {
    auto* b = Make<TSpeedButton>(QLatin1String(name), parent);
    b->setText(QStringLiteral(">"));
    b->setToolTip(QString::fromUtf8(hint));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setEnabled(false);
    return b;
}

// The sheet's list (body) and its detail panel go into the master panel, which takes the
// body's place in the sheet's column; the memo stands in the inner panel right of the edits.
TPanel* TPageBauteil::WrapMaster(TTabSheet* sheet, const char* master, QWidget* detail, QWidget* body) {
    // The position has to be read before the body is taken out. Example: in a column of bar, list,
    // footer the list is at 1; after its removal the master is inserted at 1 and again stands
    // between bar and footer.
    QVBoxLayout* col = Column(sheet);
    const int at = col->indexOf(body);
    auto* m = Make<TPanel>(QLatin1String(master), sheet);
    m->setFrameShape(QFrame::NoFrame);
    auto* l = new QVBoxLayout(m);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    // Taking the body out of the column does not delete it; adding it to the master's layout below
    // makes it a child of the master. An index of -1 means the body is not a direct item of the
    // column, and then the master goes to the end.
    if (at >= 0) col->removeWidget(body);
    l->addWidget(detail);
    // Only the list stretches, so extra height goes to it and the detail panel keeps the height
    // its edits need.
    l->addWidget(body, 1);
    col->insertWidget(at >= 0 ? at : col->count(), m, 1);
    return m;
}

// Installs the panel's layout, so it may run only once per panel, and on a panel that has no
// layout yet. The form is handed over here and belongs to the panel's layout from then on. Stretch
// 3 to 2 splits the width: of 500 free pixels the edits get about 300 and the memo 200, as far as
// minimum sizes allow.
QHBoxLayout* TPageBauteil::DetailPanel(TPanel* panel, QFormLayout* form, const char* inner, const char* memoCaption,
                                       TDBMemo* memo) {
    panel->setFrameShape(QFrame::NoFrame);
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    h->addLayout(form, 3);
    auto* side = Make<TPanel>(QLatin1String(inner), panel);
    side->setFrameShape(QFrame::NoFrame);
    auto* sl = new QVBoxLayout(side);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(1);
    sl->addWidget(new QLabel(QString::fromUtf8(memoCaption), side));
    // The memo was made on the outer panel because the inner one exists only from this call on; it
    // has to change parent to be laid out beside the form.
    memo->setParent(side);
    sl->addWidget(memo, 1);
    h->addWidget(side, 2);
    return h;
}

// Needs logic_ and the sheets' grids and edits to exist already: it looks them up by name and
// silently skips what it does not find. The controls get the addresses of data sources inside
// logic_, so that object must not be replaced while they live. A second call would create a second
// set of controls with the same names.
void TPageBauteil::BuildDetails() {
    TPartsPage& L = *logic_;

    // the part
    if (TTabSheet* sheet = Sheet(QStringLiteral("tabBBauteil"))) {
        auto* panel = Make<TPanel>(QStringLiteral("panBauteilDet"), sheet);
        QFormLayout* form = NewForm();
        // The type edit already exists and is moved, not made again, so its binding and
        // connections stay. Its width limit is lifted because it now fills a form row. Without the
        // edit the row and its label are left out.
        auto* typ = FindAs<TDBEdit>(QStringLiteral("dbedTyp"));
        if (typ) {
            typ->setParent(panel);
            typ->setMaximumWidth(QWIDGETSIZE_MAX);
            form->addRow(DetailLabel("lbBauteilTyp", "Typ:", panel), typ);
        }
        form->addRow(DetailLabel("lbBauteilBez", "Bezeichnung:", panel), DetailEdit("dbedBautBez", &L.dsBauteil, "Bezeichnung", panel));
        form->addRow(DetailLabel("lbBauteilHandbuch", "Handbuch:", panel),
                     LinkRow(DetailEdit("dbedHandbuch", &L.dsBauteil, "Handbuch", panel), "spHandbuch", panel));
        // This caption has no object name, unlike those made by DetailLabel, so it cannot be
        // looked up by name.
        form->addRow(new QLabel(QStringLiteral("Library:"), panel), SlotRow("slotBauteilLib"));
        PlaceCombos(panel, {"cboBauteilLib"});
        form->addRow(DetailLabel("lbBauteilInfo", "Info:", panel), DetailEdit("dbedBautInfo", &L.dsBauteil, "Info", panel));
        DetailPanel(panel, form, "Panel11", "Beschreibung:", DetailMemo("DBMemoBauteil", &L.dsBauteil, "Beschreibung", panel));
        // What moves is the grid's container, with everything else in it. If the grid stood
        // directly on the sheet, the container would be the sheet itself, which cannot go into a
        // panel that is its own child; hence the comparison.
        if (auto* body = FindAs<QWidget>(QStringLiteral("grdBauteil")); body && body->parentWidget() != sheet)
            WrapMaster(sheet, "Panel6", panel, body->parentWidget());
    }

    // the variant
    if (TTabSheet* sheet = Sheet(QStringLiteral("tabBGehause"))) {
        auto* panel = Make<TPanel>(QStringLiteral("panBLDet"), sheet);
        QFormLayout* form = NewForm();
        auto* names = new QHBoxLayout;
        // Both names share one row, the long one with twice the stretch: of 300 spare pixels it
        // gets about 200 and the short one 100.
        names->addWidget(DetailEdit("dbedBautVarBez", &L.dsBVari, "Bezeichnung", panel), 2);
        names->addWidget(new QLabel(QStringLiteral("Kurzbez.:"), panel));
        names->addWidget(DetailEdit("dbedBautVarBezKurz", &L.dsBVari, "BezKurz", panel), 1);
        form->addRow(DetailLabel("lbBVarirBez", "Bezeichnung:", panel), names);
        // package and manufacturer, each with its jump
        auto* kinds = new QHBoxLayout;
        // The jump button is in the slot first, at index 0. Whoever adds the combo has to insert
        // it at 0 to have it left of the button; appending puts it on the right. The same holds
        // for the other slots that get a button here.
        QHBoxLayout* caseSlot = SlotRow("slotBVariCase");
        caseSlot->addWidget(JumpButton("spGotoCase", "Gehe zu Gehäuse", panel));
        kinds->addLayout(caseSlot, 1);
        kinds->addWidget(new QLabel(QStringLiteral("Hersteller:"), panel));
        QHBoxLayout* herstSlot = SlotRow("slotBVariHersteller");
        herstSlot->addWidget(JumpButton("spGotoAdrLG", "Gehe zu Hersteller", panel));
        kinds->addLayout(herstSlot, 1);
        form->addRow(DetailLabel("lbBVariCase", "Gehäuse:", panel), kinds);
        form->addRow(DetailLabel("lbBVariArtikelNr", "Artikel-Nr.:", panel), DetailEdit("dbedBArtNr", &L.dsBVari, "ArtikelNr", panel));
        form->addRow(DetailLabel("lbBVariArtikelNr2", "Artikel-Nr. 2:", panel),
                     DetailEdit("dbedBArtNr2", &L.dsBVari, "ArtikelNr2", panel));
        form->addRow(DetailLabel("lbBVariBarcode", "Barcode:", panel), DetailEdit("Barcode", &L.dsBVari, "Barcode", panel));
        form->addRow(DetailLabel("lbBVariLib", "Library:", panel), SlotRow("slotBVariLib"));
        form->addRow(DetailLabel("lbBauteilHandbuch1", "Handbuch:", panel),
                     LinkRow(DetailEdit("dbedHandbuch1", &L.dsBVari, "Handbuch", panel), "spHandbuch1", panel));
        form->addRow(DetailLabel("lbBVariInfo", "Info:", panel), DetailEdit("dbedBVarInfo", &L.dsBVari, "Info", panel));
        PlaceCombos(panel, {"cboCase", "cboAdrLG", "cboBLagerLib"});
        DetailPanel(panel, form, "Panel16", "Bemerkung:", DetailMemo("DBMemoBLager", &L.dsBVari, "Bemerkung", panel));
        // As with the parts list, the grid's container is wrapped. This relies on the grid
        // standing in a container below the sheet, not on the sheet itself.
        if (auto* grid = FindAs<QWidget>(QStringLiteral("grdBVari")); grid && grid->parentWidget())
            WrapMaster(sheet, "Panel7", panel, grid->parentWidget());
        // the pictures of the chosen stock place below the variant's stock places
        if (auto* side = FindAs<QWidget>(QStringLiteral("panBVarKiste"))) {
            // Left empty here. The fixed height keeps the picture strip from taking space from the
            // stock places above it.
            auto* pictures = Make<TPanel>(QStringLiteral("panBVarKisteBild"), side);
            pictures->setFixedHeight(90);
            Column(side)->addWidget(pictures);
        }
    }

    // the stock row
    if (TTabSheet* sheet = Sheet(QStringLiteral("tabBKiste"))) {
        auto* panel = Make<TPanel>(QStringLiteral("Panel68"), sheet);
        QFormLayout* form = NewForm();
        auto* variant = new QHBoxLayout;
        // Moved from its earlier place like the type edit; if it is missing, the row holds just
        // the jump button.
        if (auto* kc = FindAs<QLineEdit>(QStringLiteral("edKisteCase"))) {
            kc->setParent(panel);
            variant->addWidget(kc, 1);
        }
        variant->addWidget(JumpButton("spGotoKisteLager", "Gehe zu Gehäuse/Variante", panel));
        form->addRow(DetailLabel("lbBKGehauseVariante", "Gehäuse/Variante:", panel), variant);
        QHBoxLayout* box = SlotRow("slotBKKiste");
        box->addWidget(JumpButton("spGotoKiste", "Gehe zu Kiste", panel));
        // The stretch keeps the contents at the left. A combo appended to this slot would land
        // behind the stretch, at the right edge, so it has to be inserted before it.
        box->addStretch(1);
        form->addRow(DetailLabel("lbBKKiste", "Kiste:", panel), box);
        auto* place = new QHBoxLayout;
        place->addLayout(SlotRow("slotBKLagerNr"), 2);
        // Names, fields and captions are matched by index: i = 1 gives "Y:", dbedBKistePosY and
        // LagerPosY. Both arrays have to keep the same order, and a fourth entry would also need
        // the loop's fixed bound of 3 changed.
        const std::pair<const char*, const char*> pos[] = {
            {"dbedBKistePosX", "LagerPosX"}, {"dbedBKistePosY", "LagerPosY"}, {"dbedBKistePosZ", "LagerPosZ"}};
        const char* posCaption[] = {"Pos. X:", "Y:", "Z:"};
        for (int i = 0; i < 3; ++i) {
            place->addWidget(new QLabel(QString::fromUtf8(posCaption[i]), panel));
            auto* e = DetailEdit(pos[i].first, &L.dsBKiste, pos[i].second, panel);
            // The narrow limit leaves the rest of the row to the compartment slot, the one item in
            // it with a stretch.
            e->setMaximumWidth(60);
            place->addWidget(e);
        }
        form->addRow(DetailLabel("lbBKLagerNr", "Lager-Nr.:", panel), place);
        form->addRow(DetailLabel("lbBKBezeichnung", "Bezeichnung:", panel),
                     DetailEdit("dbedBKisteBez", &L.dsBKiste, "Bezeichnung", panel));
        auto* amounts = new QHBoxLayout;
        auto* menge = DetailEdit("dbedBKisteMenge", &L.dsBKiste, "Menge", panel);
        menge->setMaximumWidth(90);
        amounts->addWidget(menge);
        amounts->addWidget(DetailLabel("lbBKMengeMin", "Mindestmenge:", panel));
        auto* min = DetailEdit("dbedBKisteMengeMin", &L.dsBKiste, "MengeMin", panel);
        min->setMaximumWidth(90);
        amounts->addWidget(min);
        amounts->addWidget(DetailLabel("lbBKStatus", "Status:", panel));
        // Bound by hand because DetailEdit makes only edits, and the status is shown as text.
        auto* status = Make<TDBText>(QStringLiteral("dbtxBKisteStatus"), panel);
        status->SetDataSource(&L.dsBKiste);
        status->SetDataField(QStringLiteral("Status"));
        amounts->addWidget(status, 1);
        form->addRow(DetailLabel("lbBKMenge", "Menge:", panel), amounts);
        QHBoxLayout* haltbar = SlotRow("slotBKHaltbar");
        auto* calendar = Make<TSpeedButton>(QStringLiteral("spHaltbarBis"), panel);
        calendar->setText(QStringLiteral("..."));
        calendar->setToolTip(QStringLiteral("Haltbar bis (Kalender)"));
        calendar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        haltbar->addWidget(calendar);
        form->addRow(DetailLabel("lbBKHaltbar", "Haltbar bis:", panel), haltbar);
        form->addRow(new QLabel(QStringLiteral("Zustand:"), panel), SlotRow("slotBKZustand"));
        form->addRow(DetailLabel("lbBKHandbuch", "Handbuch:", panel),
                     LinkRow(DetailEdit("dbedHandbuch18", &L.dsBKiste, "Handbuch", panel), "spHandbuch18", panel));
        form->addRow(DetailLabel("lbBKInfo", "Info:", panel), DetailEdit("dbedBKisteInfo", &L.dsBKiste, "Info", panel));
        PlaceCombos(panel, {"cboKiste", "cboLagerNr", "cboBKisteBWare"});
        DetailPanel(panel, form, "pBKisteDet", "Bemerkung:", DetailMemo("DBMemoBKiste", &L.dsBKiste, "Bemerkung", panel));
        // Here the grid itself is wrapped, not its container. To keep its place it has to be a
        // direct item of the sheet's column; otherwise the master is appended at the end.
        if (auto* grid = FindAs<QWidget>(QStringLiteral("grdBKiste"))) WrapMaster(sheet, "pBKisteMain", panel, grid);
    }

    // the supplier offer
    if (TTabSheet* sheet = Sheet(QStringLiteral("tabBLief"))) {
        auto* panel = Make<TPanel>(QStringLiteral("Panel8"), sheet);
        // DetailPanel takes a single form, so the two forms stand side by side in one row that
        // spans an outer form. The splits multiply: of 500 pixels the outer form gets about 300,
        // of which the left column takes 180 and the right one 120.
        auto* columns = new QHBoxLayout;
        columns->setContentsMargins(0, 0, 0, 0);
        QFormLayout* left = NewForm();
        auto* variant = new QHBoxLayout;
        if (auto* lc = FindAs<QLineEdit>(QStringLiteral("edLagerCase"))) {
            lc->setParent(panel);
            variant->addWidget(lc, 1);
        }
        variant->addWidget(JumpButton("spGotoLager", "Gehe zu Gehäuse/Variante", panel));
        left->addRow(DetailLabel("lbBLiefCaseLag", "Variante:", panel), variant);
        QHBoxLayout* adr = SlotRow("slotBLiefAdr");
        adr->addWidget(JumpButton("spGotoAdr", "Gehe zu Lieferant", panel));
        left->addRow(DetailLabel("lbBLiefAdr", "Lieferant:", panel), adr);
        left->addRow(new QLabel(QStringLiteral("Bestell-Nr.:"), panel), DetailEdit("dbedLiefBestNr", &L.dsBAdr, "BestellNr", panel));
        left->addRow(DetailLabel("lbBLiefEPreisM", "Preis für Menge:", panel), DetailEdit("EPreisM", &L.dsBAdr, "EPreisM", panel));
        left->addRow(DetailLabel("lbBLiefEPreis", "Einzelpreis:", panel), DetailEdit("dbedLiefEPreis", &L.dsBAdr, "EPreis", panel));
        // The object name gives no hint of the field: code that looks up DBEdit72 reaches
        // VPEMenge.
        left->addRow(DetailLabel("lbBLiefVPE", "VPE:", panel), DetailEdit("DBEdit72", &L.dsBAdr, "VPEMenge", panel));
        QFormLayout* right = NewForm();
        // MengeEP here and EPMenge in the next row are two different fields with nearly the same
        // name; swapping them compiles and shows the wrong amounts.
        right->addRow(DetailLabel("lbBLiefMengeEP", "Menge zum Preis:", panel),
                      DetailEdit("dbedLiefMengeEP", &L.dsBAdr, "MengeEP", panel));
        right->addRow(DetailLabel("lbBLiefAbMenge", "Ab Menge:", panel), DetailEdit("dbedLiefAbMenge", &L.dsBAdr, "EPMenge", panel));
        right->addRow(DetailLabel("lbBLiefStueck", "Stückelung:", panel), DetailEdit("dbedLiefStueck", &L.dsBAdr, "DivMenge", panel));
        right->addRow(new QLabel(QStringLiteral("Rabatt %:"), panel), DetailEdit("dbedLiefRabatt", &L.dsBAdr, "Rabatt", panel));
        columns->addLayout(left, 3);
        columns->addLayout(right, 2);
        auto* form = NewForm();
        form->addRow(columns);
        DetailPanel(panel, form, "Panel53", "Bemerkung:", DetailMemo("DBMemoBLief", &L.dsBAdr, "Bemerkung", panel));
        PlaceCombos(panel, {"cboAdr"});
        if (auto* grid = FindAs<QWidget>(QStringLiteral("grdBLief"))) WrapMaster(sheet, "Panel2", panel, grid);
    }
}

}  // namespace vorak
