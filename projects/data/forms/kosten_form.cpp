/*
 * Builds the two tabs for cost estimates and their lines, with one class serving both projects and
 * devices. A static table of component names per record kind stands in for separate code, and
 * widgets, queries and data sources are later found again by these names under the owner.
 * CreateComponents sets the order: first the two sets of query, update object and data source,
 * then the tabs bound to them, then the handlers, routines, actions and grid editors. Both tabs
 * are laid out by a small helper that places captions and fields in pairs on a grid. The estimate
 * side works on q_, ds_ and grid_, the line side on lines_, linesDs_ and linesGrid_.
 */
#include "projects/data/forms/kosten_form.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <vector>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/schema_texts.h"
#include "database/updatestatements.h"
#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "media/bildlist.h"
#include "orders/angebote.h"
#include "orders/preisstaffel.h"
#include "parts/forms/listfillers_form.h"
#include "projects/data/kosten.h"
#include "projects/data/posrecords.h"
#include "projects/data/projektrecords.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/datasource.h"
#include "ui/dbgridrules.h"
#include "ui/deletepolicy.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/grideditors.h"
#include "ui/forms/mainpage.h"

namespace vorak {

// The two tables are filled by position, so the order of the strings must match the order of the
// fields in KostenKindInfo, and a new field needs an entry at the same place in both. Swapped
// strings still compile and show up as a lookup that finds the wrong component or none. Both
// tables are static, so the returned reference stays valid after the call.
const KostenKindInfo& kostenKindInfo(RecordKind kind) {
    static const KostenKindInfo project{
        "qPKost", "uPKost", "dsPKost", "grdPKostUeb", "tabPKost", "tabPKUeb", "tabPKPos", "pgPKost", "panTopKost",
        "panProjektDet3", "spPKNew", "spPKCopy", "spPKSave", "spPKAbort", "spPKDelete", "spPKPrint", "spPKExp",
        "spPKAngebot", "spPKGueltig", "spPKLief", "spPKAbnahme", "spGetKVCode", "spGotoAdrPK", "cboPKAdr", "cboPKAdr1",
        "spPKInfoEtikett", "spHandbuch24", "spHandbuch24Exec", "spPKS", "spPKFilter", "BildKost", "panPKBild",
        "DBEdit37", "dbedPKost", "qHist1", "cboH1Kost", "cboH1Pos",
        "qPKostPos", "uPKostPos", "dsPKostPos", "grdPKostDet", "panTopKostPos", "panProjektDet4", "spPKPNew",
        "spPKPCopy", "spPKPSave", "spPKPAbort", "spPKPDelete", "spPKPPrint", "spPKPExp", "spPKPBauteil", "spPKPVPreis",
        "spPKPTermin", "spPKPLief", "spPKPGotoProjPos", "spPKPInfoEtikett", "spGotoBauteil3", "spGotoBauteilLG3",
        "btnBestellBauteil5", "spHandbuch23", "spHandbuch23Exec", "cboPKPBauteil", "cboPKPCase", "cboPKPPos", "spPKP",
        "spPKPFilter", "BildKostPos", "panPKPBild", "DBEdit38", "dbedPKostPos", "tabPProjekt",
        "DoOpenKosten", "dsPKost", "qPKost", "grdPKostUeb", "grdPKostDet"};
    // The device names can't be derived from the project names by changing a prefix: DBEdit37
    // becomes DBEdit168, and spHandbuch23 becomes spHandbuch26. That is why both lists are written
    // out in full.
    static const KostenKindInfo device{
        "qPGKost", "uPGKost", "dsPGKost", "grdPGKostUeb", "tabPGKost", "tabPGKUeb", "tabPGKPos", "pgPGKost",
        "panTopPGKost", "panProjektGKostDet", "spPGKNew", "spPGKCopy", "spPGKSave", "spPGKAbort", "spPGKDelete",
        "spPGKPrint", "spPGKExp", "spPGKAngebot", "spPGKGueltig", "spPGKLief", "spPGKAbnahme", "spGetPGKVCode",
        "spGotoAdrPGK", "cboPGKAdr", "cboPGKAdr1", "spPGKInfoEtikett", "spHandbuch25", "spHandbuch25Exec", "spPGKS",
        "spPGKFilter", "BildPGKost", "panPGKBild", "DBEdit168", "dbedPGKost", "qHist2", "cboH2Kost", "cboH2Pos",
        "qPGKostPos", "uPGKostPos", "dsPGKostPos", "grdPGKostDet", "panTopGKostPos", "panProjektGKPDet", "spPGKPNew",
        "spPGKPCopy", "spPGKPSave", "spPGKPAbort", "spPGKPDelete", "spPGKPPrint", "spPGKPExp", "spPGKPBauteil",
        "spPGKPVPreis", "spPGKPTermin", "spPGKPLief", "spPGKPGotoProjPos", "spPGKPInfoEtikett", "spGotoBauteil10",
        "spGotoBauteilLG10", "btnBestellBauteil7", "spHandbuch26", "spHandbuch26Exec", "cboPGKPBauteil",
        "cboPGKPCase", "cboPGKPPos", "spPGKP", "spPGKPFilter", "BildPGKostPos", "panPGKPBild", "DBEdit170",
        "dbedPGKostPos", "tabPGeraet",
        "DoOpenPGKosten", "dsPGKost", "qPGKost", "grdPGKostUeb", "grdPGKostDet"};
    // Any kind other than Project gets the device table, so a further kind would need its own
    // branch here.
    return kind == RecordKind::Project ? project : device;
}

// Copies text and user data of the entries, but no icons and no selection. The two boxes must be
// different ones, because the target is cleared before the source is read. A null on either side
// leaves the target as it is.
void CopyPositionComboItems(const QComboBox* from, QComboBox* to) {
    if (!from || !to) return;
    // Clearing and refilling change the current index; without the blocker, handlers on the target
    // would take that for a choice by the user. The blocker ends with the function, so a caller
    // that sets the selection afterwards does send signals.
    const QSignalBlocker block(to);
    to->clear();
    for (int i = 0; i < from->count(); ++i) to->addItem(from->itemText(i), from->itemData(i));
}

namespace {

QString Named(const char* prefix, const char* rest) { return QLatin1String(prefix) + QLatin1String(rest); }

}  // namespace

// Nothing is created here beyond the object itself. Until CreateComponents has run, the queries
// and data sources are null, which is why EstimateId and the destructor test them.
TProjektKosten::TProjektKosten(QWidget* owner, RecordKind kind, ProjectSharedState& shared)
    : QObject(owner), owner_(owner), kind_(kind), shared_(shared) {}

// The callbacks are taken off before the members are destroyed. A dataset that closes or reports a
// change during its own destruction would otherwise call into an object that is already partly
// gone. The null tests cover an object whose CreateComponents was never called.
TProjektKosten::~TProjektKosten() {
    ForgetSide();
    if (ds_) ds_->OnDataChange = nullptr;
    if (linesDs_) linesDs_->OnDataChange = nullptr;
    for (TZQuery* q : {q_.get(), lines_.get()})
        if (q) {
            q->AfterClose = nullptr;
            q->BeforeClose = nullptr;
            q->AfterScroll = nullptr;
        }
}

// A null name gives a null result instead of a lookup, so callers can pass an unset table entry.
QObject* TProjektKosten::Find(const char* name) const { return name ? FindComponent(owner_, QLatin1String(name)) : nullptr; }

QObject* TProjektKosten::Find(const QString& name) const { return FindComponent(owner_, name); }

// The query of the parent record is looked up by name on each call and not kept, so this class
// holds no pointer that could outlive it. If it isn't found or isn't a dataset, the cast yields
// null and that null is passed on.
qint64 TProjektKosten::BaseId() const { return ProjektBaseId(dynamic_cast<TDataSet*>(Find(kindInfo(kind_).query))); }

// Returns 0 for "no estimate": query not made or closed, no rows, or an ID that is still null. An
// empty dataset in Insert state is let through, because the first estimate of a project is being
// entered before any row exists. With no rows in browse state the result is 0; during an insert
// whose ID is already set to 57 it is 57.
qint64 TProjektKosten::EstimateId() const {
    if (!q_ || !q_->Active() || (q_->IsEmpty() && q_->State() != TDataSetState::Insert)) return 0;
    const TField* f = q_->FindField(QStringLiteral("ID"));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// Widgets and actions each have their own setEnabled and share no base class that offers it, hence
// the two casts. A name that isn't found passes both casts as null and nothing happens, so a
// misspelt name gives no error.
void TProjektKosten::SetEnabled(const char* name, bool on) {
    QObject* o = Find(name);
    if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(on);
    else if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(on);
}

// The PictureStrip callback, if set, is asked first and wins over a component of the same name. If
// it has no strip for the name, the lookup under the owner decides, and the result can still be
// null.
TBildList* TProjektKosten::Strip(const char* name) const {
    if (PictureStrip)
        if (TBildList* s = PictureStrip(QLatin1String(name))) return s;
    return dynamic_cast<TBildList*>(Find(name));
}

// The order of the steps matters. The Build methods take the raw pointers of ds_ and linesDs_, so
// the data sources must exist by then, and the wiring comes after the widgets and grids have been
// made.
void TProjektKosten::CreateComponents() {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    // Fills one set of members and registers the three objects under the owner, so that other code
    // can reach them by name. The names are set before the registration at the end. The unique_ptr
    // members own the objects.
    auto makeQuery = [this](std::unique_ptr<TZQuery>& q, std::unique_ptr<TZUpdateSQL>& u, std::unique_ptr<TDataSource>& ds,
                            const char* name, const char* update, const char* source, const char* table) {
        q = std::make_unique<TZQuery>();
        q->SetName(QLatin1String(name));
        q->SetConnection(&DB());
        q->SetUpdateTable(QLatin1String(table));
        u = std::make_unique<TZUpdateSQL>();
        u->setObjectName(QLatin1String(update));
        ds = std::make_unique<TDataSource>();
        ds->setObjectName(QLatin1String(source));
        ds->SetDataSet(q.get());
        // With AutoEdit on, typing into a bound control puts the record into edit state without a
        // separate edit command.
        ds->SetAutoEdit(true);
        for (QObject* o : std::initializer_list<QObject*>{q.get(), u.get(), ds.get()}) RegisterComponent(owner_, o);
    };
    makeQuery(q_, u_, ds_, k.query, k.update, k.source, "kosten");
    makeQuery(lines_, linesU_, linesDs_, k.lines, k.linesUpdate, k.linesSource, "kostenpos");
    // The same refresh text goes to the query and to its update object, so both reload a line with
    // the same statement. Change it in one place and copy it, as here. The estimate query gets no
    // such text in this method.
    lines_->RefreshSQL().SetText(KostenPosRefreshSQL().join(QLatin1Char('\n')));
    linesU_->Statements.refreshSQL = lines_->RefreshSQL().Text();
    BuildOverview();
    BuildLines();
    WireEstimate();
    WireLines();
    RegisterRoutines();
    RegisterActions();
    CreateGridEditors();
    // Neither query has been opened in this method, so no close event has occurred yet. Running
    // the handlers by hand puts the controls into the state they have after a close.
    if (q_->AfterClose) q_->AfterClose(*q_);
    if (lines_->AfterClose) lines_->AfterClose(*lines_);
}

// ---- the tabs -------------------------------------------------------------------------------

namespace {

// The detail labels' names by caption: the estimate and its lines, of a project and of a device.
using LabelNames = std::vector<std::pair<const char*, const char*>>;
// The caption is the search key that Builder compares byte for byte with the text passed to add. A
// caption changed in one place only still shows, but its label loses its component name. Captions
// must be unique within a list, as the search doesn't stop at the first match.
const LabelNames& EstimateLabels(bool project) {
    static const LabelNames p = {{"Bezeichnung", "lbPKostBez"},  {"Adresse", "lbPKostAdrKont"},  {"Angebot", "lbPKostAngebot"},
                                 {"Gültig bis", "lbPKostGueltig"}, {"Lieferung", "lbPKostLief"}, {"Info", "lbPKostInfo"},
                                 {"Auftrags-Nr", "lbPKostAuftrag"}, {"Bestell-Nr", "lbPKostBestNr"},
                                 {"G-Preis", "lbPKostGPreis"},   {"Abnahme", "lbPKostAbnahme"}, {"Status", "lbPKostStatus"}};
    static const LabelNames d = {{"Bezeichnung", "lbPGKostBez"},   {"Adresse", "lbPGKostAdrKont"}, {"Angebot", "lbPGKostAngebot"},
                                 {"Gültig bis", "lbPGKostGueltig"}, {"Lieferung", "lbPGKostLief"}, {"Info", "lbPGKostInfo"},
                                 {"Auftrags-Nr", "lbPGKostAuftrag"}, {"Bestell-Nr", "lbPGKostBestNr"},
                                 {"G-Preis", "lbPGKostGPreis"},   {"Abnahme", "lbPGKostAbnahme"}, {"Status", "lbPGKostStatus"}};
    return project ? p : d;
}
// Captions of the line tab that are missing here, such as "Status", "V-Preis" and "Handbuch", get
// a label without a component name. Two device names, lbPKostPPPos1 and lbPKostPArtikelNr1, carry
// the project prefix with a 1 at the end and must be kept that way for lookups.
const LabelNames& LineLabels(bool project) {
    static const LabelNames p = {{"Bezeichnung", "lbPKostPBez"},    {"Bauteil", "lbPKostPBauteil"},
                                 {"Variante", "lbPKostPLagCase"},   {"Menge", "lbPKostPMenge"},
                                 {"Projektposition", "lbPKostPPPos"}, {"Termin", "lbPKostPTermin"},
                                 {"Info", "lbPKostPInfo"},          {"Artikel-Nr", "lbPKostPArtikelNr"},
                                 {"Lieferung", "lbPKostPLieferung"}};
    static const LabelNames d = {{"Bezeichnung", "lbPGKostPBez"},    {"Bauteil", "lbPGKostPBauteil"},
                                 {"Variante", "lbPGKostPLagCase"},   {"Menge", "lbPGKostPMenge"},
                                 {"Projektposition", "lbPKostPPPos1"}, {"Termin", "lbPGKostPTermin"},
                                 {"Info", "lbPGKostPInfo"},          {"Artikel-Nr", "lbPKostPArtikelNr1"},
                                 {"Lieferung", "lbPGKostPLieferung"}};
    return project ? p : d;
}

// Lays out one detail panel on a grid of four columns: caption, field, caption, field. It is
// initialised by position, and row starts at 0. The caller moves row on after each pair of fields;
// statusRow does so itself.
struct Builder {
    QObject* owner;
    QWidget* panel;
    QGridLayout* grid;
    TDataSource* ds;
    const LabelNames* labels = nullptr;
    int row = 0;

    TSpeedButton* speed(const QString& name, const QString& caption, const QString& hint) {
        auto* b = MakeComponent<TSpeedButton>(owner, name, panel);
        b->setText(caption);
        b->setToolTip(hint);
        return b;
    }
    TDBEdit* edit(const QString& name, const char* field) {
        auto* e = MakeComponent<TDBEdit>(owner, name, panel);
        e->SetDataSource(ds);
        e->SetDataField(QLatin1String(field));
        return e;
    }
    // Unlike the edits, the combo is not bound to the data source, so record and selection have to
    // be kept in step by other code. Its width hint follows the 16 characters set here and not the
    // longest entry, so long addresses or part names don't widen the panel.
    QComboBox* combo(const char* name) {
        auto* c = MakeComponent<QComboBox>(owner, QLatin1String(name), panel);
        c->setMinimumContentsLength(16);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return c;
    }
    // The layout has no parent at first; it gets one when add places it in the grid. A line that
    // is built but not added would leak.
    static QHBoxLayout* line(std::initializer_list<QWidget*> widgets) {
        auto* l = new QHBoxLayout;
        l->setContentsMargins(0, 0, 0, 0);
        for (QWidget* w : widgets) l->addWidget(w);
        return l;
    }
    // Logical column 0 uses grid cells 0 and 1, column 1 uses cells 2 and 3. The row is not
    // advanced, so two calls in a row share it.
    void add(int column, const char* label, QLayout* l) {
        QLabel* lb = nullptr;
        // The conditional mixes a list with an empty temporary, so the loop runs over a copy that
        // lives until the loop ends. The names stay valid in any case because they point to string
        // literals.
        for (const auto& [caption, name] : labels ? *labels : LabelNames{})
            if (qstrcmp(caption, label) == 0) lb = MakeComponent<QLabel>(owner, QLatin1String(name), panel);
        if (!lb) lb = new QLabel(panel);
        lb->setText(QString::fromUtf8(label));
        grid->addWidget(lb, row, column * 2);
        grid->addLayout(l, row, column * 2 + 1);
    }
    // Makes one checkable button per status, named from prefix and suffix and tagged with the
    // status value, so a click can be traced back to the value without reading the caption. The
    // filter button comes last and has no tag.
    void statusRow(const char* prefix, const std::array<KostenStatusInfo, 6>& table, const char* filter) {
        auto* l = new QHBoxLayout;
        for (const KostenStatusInfo& s : table) {
            TSpeedButton* b = speed(Named(prefix, s.suffix), QString::fromUtf8(s.caption), QString::fromUtf8(s.hint));
            b->setCheckable(true);
            SetTag(b, s.value);
            QPalette pal = b->palette();
            pal.setColor(QPalette::Button, TColorToQColor(s.color));
            b->setPalette(pal);
            // Lets Qt fill the area with the palette's button colour, for styles that draw the
            // button flat and would not show it.
            b->setAutoFillBackground(true);
            l->addWidget(b);
        }
        TSpeedButton* f = speed(QLatin1String(filter), QStringLiteral("Y"), QStringLiteral("Filter auf aktuellen Status"));
        f->setCheckable(true);
        l->addWidget(f);
        l->addStretch(1);
        QLabel* lb = nullptr;
        for (const auto& [caption, name] : labels ? *labels : LabelNames{})
            if (qstrcmp(caption, "Status") == 0) lb = MakeComponent<QLabel>(owner, QLatin1String(name), panel);
        if (!lb) lb = new QLabel(panel);
        lb->setText(QStringLiteral("Status"));
        grid->addWidget(lb, row, 0);
        // The buttons span the three cells after the caption. Since row is advanced here, the
        // first fields after a status row in row 0 land in row 1 with no step by the caller.
        grid->addLayout(l, row++, 1, 1, 3);
    }
};

// Reuses a vertical layout that the sheet already has, so several parts can be stacked in it. A
// sheet must have no layout or a vertical one, since Qt doesn't install a second layout on a
// widget. For a null sheet the result is null and the callers skip placing their panel.
QVBoxLayout* ColumnOf(QWidget* sheet) {
    if (!sheet) return nullptr;
    if (auto* l = qobject_cast<QVBoxLayout*>(sheet->layout())) return l;
    auto* l = new QVBoxLayout(sheet);
    l->setContentsMargins(2, 2, 2, 2);
    return l;
}

struct BarButton {
    const char* name;
    const char* text;
    const char* hint;
};

}  // namespace

// Stacks button bar, detail panel and list in one master panel and leaves the list in grid_. Needs
// ds_, which the edits, the memo and the list are bound to.
void TProjektKosten::BuildOverview() {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    auto* sheet = FindAs<TTabSheet>(k.overview);
    QVBoxLayout* col = ColumnOf(sheet);
    // the upper part: the record bar and the detail panel
    auto* master = MakeComponent<TPanel>(owner_, QLatin1String(kind_ == RecordKind::Project ? "Panel43" : "Panel62"), sheet);
    auto* masterCol = new QVBoxLayout(master);
    masterCol->setContentsMargins(0, 0, 0, 0);
    masterCol->setSpacing(2);
    auto* top = MakeComponent<TPanel>(owner_, QLatin1String(k.topBar), master);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    const BarButton buttons[] = {{k.btnNew, "Neu", "Neuer Kostenvoranschlag"},
                                 {k.btnCopy, "Kopie", "Kostenvoranschlag kopieren"},
                                 {k.btnSave, "Speichern", "Kostenvoranschlag speichern"},
                                 {k.btnAbort, "Abbruch", "Änderung verwerfen"},
                                 {k.btnDelete, "Löschen", "Kostenvoranschlag löschen"},
                                 {k.btnPrint, "Drucken", "Drucken"},
                                 {k.btnExp, "Export", "Liste exportieren"}};
    // The buttons start disabled because no record is open while the tab is being built.
    for (const BarButton& b : buttons) MakeBarButton(owner_, b.name, b.text, b.hint, top, bar, false)->setEnabled(false);
    bar->addStretch(1);
    masterCol->addWidget(top);

    auto* panel = MakeComponent<TPanel>(owner_, QLatin1String(k.panel), master);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(8);
    Builder b{owner_, panel, grid, ds_.get(), &EstimateLabels(kind_ == RecordKind::Project)};
    b.statusRow(k.statusPrefix, KostenStatuses(), k.filterButton);
    // Edit names are this prefix plus, as a rule, the field name: dbedPKost and GPreis give
    // dbedPKostGPreis. The edit for Bezeichnung is the exception and has a name of its own in the
    // table.
    const QString e = QLatin1String(k.editPrefix);
    // The date buttons look alike and differ in name alone, so the name decides which date field a
    // click belongs to.
    auto date = [&](const char* button) { return b.speed(QLatin1String(button), QStringLiteral("..."), QStringLiteral("Auswahl Datum")); };
    b.add(0, "Bezeichnung", Builder::line({b.edit(QLatin1String(k.nameEdit), "Bezeichnung")}));
    b.add(1, "G-Preis", Builder::line({b.edit(e + QStringLiteral("GPreis"), "GPreis"), b.edit(e + QStringLiteral("Rabatt"), "Rabatt"),
                                       new QLabel(QStringLiteral("% Rabatt"), panel)}));
    ++b.row;
    b.add(0, "Adresse", Builder::line({b.combo(k.adr), b.speed(QLatin1String(k.gotoAdr), QStringLiteral(">"), QStringLiteral("Gehe zu Adresse"))}));
    b.add(1, "Kontakt", Builder::line({b.combo(k.adr1)}));
    ++b.row;
    b.add(0, "Auftrags-Nr", Builder::line({b.edit(e + QStringLiteral("Auftrag"), "Auftrag"),
                                           b.speed(QLatin1String(k.code), QStringLiteral("#"), QStringLiteral("Auftragsnummer erzeugen"))}));
    b.add(1, "Bestell-Nr", Builder::line({b.edit(e + QStringLiteral("Bestellnr"), "Bestellnr")}));
    ++b.row;
    b.add(0, "Angebot", Builder::line({b.edit(e + QStringLiteral("DAngebot"), "DAngebot"), date(k.dAngebot)}));
    b.add(1, "Gültig bis", Builder::line({b.edit(e + QStringLiteral("DGueltig"), "DGueltig"), date(k.dGueltig)}));
    ++b.row;
    b.add(0, "Lieferung", Builder::line({b.edit(e + QStringLiteral("DLief"), "DLief"), date(k.dLief)}));
    b.add(1, "Abnahme", Builder::line({b.edit(e + QStringLiteral("DAbnahme"), "DAbnahme"), date(k.dAbnahme)}));
    ++b.row;
    b.add(0, "Handbuch", Builder::line({b.edit(e + QStringLiteral("Handbuch"), "Handbuch"),
                                        b.speed(QLatin1String(k.manual), QStringLiteral("..."), QStringLiteral("Handbuch wählen")),
                                        b.speed(QLatin1String(k.manualExec), QStringLiteral(">"), QStringLiteral("Handbuch öffnen"))}));
    b.add(1, "Info", Builder::line({b.edit(e + QStringLiteral("Info"), "Info"),
                                    ConnectInfoLabelButton(b.owner, b.speed(QLatin1String(k.infoLabel), QStringLiteral("E"), QStringLiteral("Info-Etikett drucken")))}));
    ++b.row;
    const bool project = kind_ == RecordKind::Project;
    // The memo names differ by kind but are set here and not in the name table, so a rename has to
    // be made here.
    auto* memo = MakeComponent<TDBMemo>(owner_, project ? QStringLiteral("DBMemoProjektK") : QStringLiteral("DBMemoProjektGK"), panel);
    memo->SetDataSource(ds_.get());
    memo->SetDataField(QStringLiteral("Beschreibung"));
    memo->setMaximumHeight(60);
    grid->addWidget(new QLabel(QStringLiteral("Beschreibung"), panel), b.row, 0);
    // The memo covers cells 1 and 2, which leaves cell 3 of the same row for the pictures.
    grid->addWidget(memo, b.row, 1, 1, 2);
    auto* pictures = qobject_cast<QWidget*>(Find(k.pictureHost));
    // A host that already exists under this name is reused and moved into the panel; a second one
    // with the same name would make lookups ambiguous.
    if (!pictures) pictures = MakeComponent<TPanel>(owner_, QLatin1String(k.pictureHost), panel);
    pictures->setParent(panel);
    pictures->setMinimumHeight(60);
    grid->addWidget(pictures, b.row, 3);
    // Extra width goes to the two field columns, while the caption columns keep the width of their
    // text.
    for (int c : {1, 3}) grid->setColumnStretch(c, 1);
    masterCol->addWidget(panel);
    if (col) col->addWidget(master, 2);

    // the list below the detail panel, in the same master (its first row counts to the minimum)
    grid_ = qobject_cast<TDBGrid*>(Find(k.grid));
    // As with the picture host, an existing grid is taken over, then moved into the master and
    // bound to the estimates.
    if (!grid_) grid_ = qobject_cast<TDBGrid*>(MakeDBGrid(owner_, QLatin1String(k.grid), master));
    grid_->setParent(master);
    grid_->SetDataSource(ds_.get());
    grid_->SetDrawMode(TGridDrawMode::Generic);
    // The list has the sole stretch factor in this column, so it takes the height that bar and
    // details leave over.
    masterCol->addWidget(grid_, 1);
}

// Follows the same plan as BuildOverview but binds to linesDs_ and leaves its list in linesGrid_.
// A change to the common layout has to be made in both methods.
void TProjektKosten::BuildLines() {
    const KostenKindInfo& k = kostenKindInfo(kind_);
    auto* sheet = FindAs<TTabSheet>(k.linesSheet);
    QVBoxLayout* col = ColumnOf(sheet);
    auto* master = MakeComponent<TPanel>(owner_, QLatin1String(kind_ == RecordKind::Project ? "Panel48" : "Panel64"), sheet);
    auto* masterCol = new QVBoxLayout(master);
    masterCol->setContentsMargins(0, 0, 0, 0);
    masterCol->setSpacing(2);
    auto* top = MakeComponent<TPanel>(owner_, QLatin1String(k.linesTopBar), master);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    const BarButton buttons[] = {{k.pNew, "Neu", "Neue Position"},          {k.pCopy, "Kopie", "Position kopieren"},
                                 {k.pSave, "Speichern", "Position speichern"}, {k.pAbort, "Abbruch", "Änderung verwerfen"},
                                 {k.pDelete, "Löschen", "Position löschen"},   {k.pPrint, "Drucken", "Drucken"},
                                 {k.pExp, "Import/Export", "Import/Export"}};
    for (const BarButton& b : buttons) MakeBarButton(owner_, b.name, b.text, b.hint, top, bar, false)->setEnabled(false);
    bar->addStretch(1);
    masterCol->addWidget(top);

    auto* panel = MakeComponent<TPanel>(owner_, QLatin1String(k.linesPanel), master);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(8);
    Builder b{owner_, panel, grid, linesDs_.get(), &LineLabels(kind_ == RecordKind::Project)};
    b.statusRow(k.pStatusPrefix, KostenPosStatuses(), k.pFilterButton);
    const QString e = QLatin1String(k.linesEditPrefix);
    auto date = [&](const char* button) { return b.speed(QLatin1String(button), QStringLiteral("..."), QStringLiteral("Auswahl Datum")); };
    // Number and name share one cell; Nr is built from the prefix, while the name edit again has
    // its own entry in the table.
    b.add(0, "Bezeichnung", Builder::line({b.edit(e + QStringLiteral("Nr"), "Nr"), b.edit(QLatin1String(k.linesNameEdit), "Bezeichnung")}));
    b.add(1, "Projektposition",
          Builder::line({b.combo(k.posCombo),
                         b.speed(QLatin1String(k.pGotoPos), QStringLiteral(">"), QStringLiteral("Gehe zu Projektposition"))}));
    ++b.row;
    // This button is a TBitBtn and not a TSpeedButton, so it is made directly and not through the
    // helper. Code that looks it up by type must ask for that class.
    auto* order = MakeComponent<TBitBtn>(owner_, QLatin1String(k.order), panel);
    order->setText(QStringLiteral("B"));
    order->setToolTip(QStringLiteral("Bauteil in Bestellvorschlag übernehmen"));
    b.add(0, "Bauteil",
          Builder::line({b.combo(k.partCombo),
                         b.speed(QLatin1String(k.pPart), QStringLiteral("..."), QStringLiteral("Auswahl Bauteil")),
                         b.speed(QLatin1String(k.gotoPart), QStringLiteral(">"), QStringLiteral("Gehe zu Bauteil")), order}));
    b.add(1, "Variante",
          Builder::line({b.combo(k.caseCombo),
                         b.speed(QLatin1String(k.gotoVariant), QStringLiteral(">"), QStringLiteral("Gehe zu Gehäuse/Variante"))}));
    ++b.row;
    b.add(0, "Artikel-Nr", Builder::line({b.edit(e + QStringLiteral("ArtikelNr"), "ArtikelNr"), b.edit(e + QStringLiteral("Barcode"), "Barcode")}));
    b.add(1, "Menge", Builder::line({b.edit(e + QStringLiteral("Menge"), "Menge")}));
    ++b.row;
    b.add(0, "V-Preis", Builder::line({b.edit(e + QStringLiteral("VPreis"), "VPreis"),
                                       b.speed(QLatin1String(k.pPrice), QStringLiteral("€"), QStringLiteral("Preis aus Bauteil aktualisieren")),
                                       b.edit(e + QStringLiteral("Rabatt"), "Rabatt"), new QLabel(QStringLiteral("%"), panel)}));
    // Shows the VPSum field of the record. Nothing is calculated in the tab, so the sum changes
    // when the field does and not while price, discount or quantity are being typed.
    b.add(1, "Summe Pos", Builder::line({b.edit(e + QStringLiteral("VPSum"), "VPSum")}));
    ++b.row;
    b.add(0, "Termin", Builder::line({b.edit(e + QStringLiteral("Termin"), "Termin"), date(k.pTermin)}));
    b.add(1, "Lieferung", Builder::line({b.edit(e + QStringLiteral("DLief"), "DLief"), date(k.pLief)}));
    ++b.row;
    b.add(0, "Handbuch", Builder::line({b.edit(e + QStringLiteral("Handbuch"), "Handbuch"),
                                        b.speed(QLatin1String(k.pManual), QStringLiteral("..."), QStringLiteral("Handbuch wählen")),
                                        b.speed(QLatin1String(k.pManualExec), QStringLiteral(">"), QStringLiteral("Handbuch öffnen"))}));
    b.add(1, "Info", Builder::line({b.edit(e + QStringLiteral("Info"), "Info"),
                                    ConnectInfoLabelButton(b.owner, b.speed(QLatin1String(k.pInfoLabel), QStringLiteral("E"), QStringLiteral("Info-Etikett drucken")))}));
    ++b.row;
    const bool project = kind_ == RecordKind::Project;
    auto* memo =
        MakeComponent<TDBMemo>(owner_, project ? QStringLiteral("DBMemoProjektKPos") : QStringLiteral("DBMemoProjektGKPos"), panel);
    memo->SetDataSource(linesDs_.get());
    memo->SetDataField(QStringLiteral("Beschreibung"));
    memo->setMaximumHeight(60);
    grid->addWidget(new QLabel(QStringLiteral("Beschreibung"), panel), b.row, 0);
    grid->addWidget(memo, b.row, 1, 1, 2);
    auto* pictures = qobject_cast<QWidget*>(Find(k.linesPictureHost));
    // Same rule as for the estimate: take over an existing host, otherwise create one, then move
    // it into this panel.
    if (!pictures) pictures = MakeComponent<TPanel>(owner_, QLatin1String(k.linesPictureHost), panel);
    pictures->setParent(panel);
    pictures->setMinimumHeight(60);
    grid->addWidget(pictures, b.row, 3);
    for (int c : {1, 3}) grid->setColumnStretch(c, 1);
    masterCol->addWidget(panel);
    if (col) col->addWidget(master, 2);

    linesGrid_ = qobject_cast<TDBGrid*>(Find(k.linesGrid));
    // The found or new grid must be moved and bound here in either case, since an existing one may
    // sit under another parent.
    if (!linesGrid_) linesGrid_ = qobject_cast<TDBGrid*>(MakeDBGrid(owner_, QLatin1String(k.linesGrid), master));
    linesGrid_->setParent(master);
    linesGrid_->SetDataSource(linesDs_.get());
    linesGrid_->SetDrawMode(TGridDrawMode::Generic);
    masterCol->addWidget(linesGrid_, 1);
}

}  // namespace vorak
