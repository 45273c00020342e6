// The page state of the project and device records: the detail panel of the overview
// sheet, the enabling routine, the data-change handler with the record change, and the
// part, variant and address combos of the record. The rules are projects/data/projektstate.*.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/uErrMessages.h"
#include "media/bildlist.h"
#include "orders/angebote.h"
#include "projects/data/forms/listhelpers.h"
#include "projects/data/forms/projektrecords_form.h"
#include "projects/data/projektrecords.h"
#include "projects/data/projektstate.h"
#include "techdata/tecdataframe.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/grideditors.h"
#include "ui/forms/mainpage.h"
#include "ui/forms/statusbutton.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// Yields an invalid QVariant when the dataset is closed, has no row or lacks the field, so callers
// can read optional columns without testing first. A dataset that is empty but in Insert state
// still counts as having a row: the new record's values are read from its buffer.
QVariant ValueOf(const TDataSet& ds, const char* name) {
    if (!ds.Active() || (ds.IsEmpty() && ds.State() != TDataSetState::Insert)) return {};
    const TField* f = ds.FindField(QLatin1String(name));
    return f ? f->AsVariant() : QVariant();
}

// NULL, a missing field and a missing row all come back as 0. The callers rely on this: 0 stands
// for "no part", "no variant" or "no address" throughout the comparisons below.
qint64 IntOf(const TDataSet& ds, const char* name) {
    const QVariant v = ValueOf(ds, name);
    return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
}

// The background of an edit or combo: the default for clDefault.
void SetBackground(QWidget* w, TColor c) {
    // Starts from the widget's present palette so that the other colour roles survive, and takes
    // only the default for the changed role from the application palette. That is how a coloured
    // field gets back to normal with clDefault. Combos need the Button role as well, since many
    // styles paint a non-editable combo with it instead of Base.
    if (!w) return;
    QPalette p = w->palette();
    const QPalette base = QApplication::palette(w);
    const QColor color = c == clDefault ? QColor() : ToQColor(c);
    p.setColor(QPalette::Base, color.isValid() ? color : base.color(QPalette::Base));
    if (qobject_cast<QComboBox*>(w)) p.setColor(QPalette::Button, color.isValid() ? color : base.color(QPalette::Button));
    w->setPalette(p);
}

void SetEditReadOnly(QObject* o, bool on) {
    // The data-bound controls go through SetControlReadOnly; the plain setReadOnly is reached only
    // by a line edit that is not one of them. A null object or another widget type matches no cast
    // and is left alone, so callers may pass the result of a failed name lookup.
    if (auto* e = qobject_cast<TDBEdit*>(o)) e->SetControlReadOnly(on);
    else if (auto* m = qobject_cast<TDBMemo*>(o)) m->SetControlReadOnly(on);
    else if (auto* l = qobject_cast<QLineEdit*>(o)) l->setReadOnly(on);
}

}  // namespace

// Null for a missing or closed query as well as for an unknown field name, so the result has to be
// tested before use.
TField* TProjektRecords::Field(const char* name) const {
    return q_ && q_->Active() ? q_->FindField(QLatin1String(name)) : nullptr;
}

// Snapshot of the current record that the decision functions work on, so that they need no
// dataset. The query object must exist here, because q_ is dereferenced without the test that
// Field() makes.
ProjektRow TProjektRecords::Row() const {
    ProjektRow r;
    const TZQuery& q = *q_;
    r.open = q.Active();
    r.inserting = q.State() == TDataSetState::Insert;
    // The first record being typed into an empty table has IsEmpty() true and State() Insert; it
    // counts as a row, so its values are read. With no row the function returns early and the ids
    // keep the defaults of ProjektRow.
    r.empty = !r.open || (q.IsEmpty() && !r.inserting);
    if (r.empty) return r;
    r.versionId = IntOf(q, "ProjektVersion_ID");
    r.baseId = ProjektBaseId(&q);
    r.bauteilId = IntOf(q, "Bauteil_ID");
    r.varianteId = IntOf(q, "BauteilVariante_ID");
    r.adrId = IntOf(q, "Adr_ID");
    r.fotoId = IntOf(q, "Foto_ID");
    r.mengeOffen = ValueOf(q, "MengeOffen").toDouble();
    r.info = ValueOf(q, "Info").toString();
    r.handbuch = ValueOf(q, "Handbuch").toString();
    r.status = ValueOf(q, "Status");
    r.termin = ValueOf(q, "Termin");
    return r;
}

// ---- the detail panel -------------------------------------------------------------------------

void TProjektRecords::BuildDetail(QWidget* parent, QVBoxLayout* col) {
    // Builds the same panel for both record kinds. The component names come from projektStateNames
    // and Info(), and these names are the only link to the other methods, which look the controls
    // up by them through the owner. A control renamed here but not in the tables is silently
    // skipped there.
    const ProjektStateNames& n = projektStateNames(kind_);
    const RecordKindInfo& k = Info();
    const bool project = kind_ == RecordKind::Project;
    auto* outer = MakeComponent<TPanel>(owner_, QLatin1String(n.outerPanel), parent);
    auto* outerCol = new QVBoxLayout(outer);
    outerCol->setContentsMargins(0, 0, 0, 0);
    outerCol->setSpacing(2);
    auto* det = MakeComponent<TPanel>(owner_, QLatin1String(n.detailPanel), outer);
    auto* grid = new QGridLayout(det);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(8);
    auto speed = [this](QWidget* on, const char* name, const char* caption, const char* hint) {
        auto* b = MakeComponent<TSpeedButton>(owner_, QLatin1String(name), on);
        b->setText(QString::fromUtf8(caption));
        if (hint) b->setToolTip(QString::fromUtf8(hint));
        return b;
    };
    auto edit = [this](QWidget* on, const QString& name, const char* field) {
        auto* e = MakeComponent<TDBEdit>(owner_, name, on);
        e->SetDataSource(ds_.get());
        e->SetDataField(QLatin1String(field));
        return e;
    };
    auto row = [](std::initializer_list<QWidget*> widgets) {
        auto* l = new QHBoxLayout;
        l->setContentsMargins(0, 0, 0, 0);
        for (QWidget* w : widgets) l->addWidget(w);
        return l;
    };
    auto combo = [this](QWidget* on, const char* name) {
        auto* c = MakeComponent<QComboBox>(owner_, QLatin1String(name), on);
        c->setMinimumContentsLength(16);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return c;
    };
    int r = 0;
    // Each logical column takes two grid columns: column 0 puts its label in 0 and its field in 1,
    // column 1 uses 2 and 3. The row is the captured r, which add never advances, so the caller
    // increments it once both halves of a row are placed.
    auto add = [&](QWidget* on, QGridLayout* g, int column, const char* label, QLayout* l) {
        g->addWidget(new QLabel(QString::fromUtf8(label), on), r, column * 2);
        g->addLayout(l, r, column * 2 + 1);
    };

    // name, status buttons and the detail toggle
    auto* status = new QHBoxLayout;
    status->setContentsMargins(0, 0, 0, 0);
    static const char* const captions[] = {"-", "F", "B", "T", "F", "P", "V", "X"};
    static const char* const hints[] = {"kein Status", "Freigabe", "Bearbeitung", "Testen",
                                        "Fehler",      "Prototyp", "Verschrottet", "Gesperrt"};
    // The digit in the name, the tag and the status value are the same number. DataChange finds
    // the buttons again by prefix plus 0 to 7, so these two loops must keep the same range, and
    // both text arrays need eight entries.
    for (int s = 0; s <= 7; ++s) {
        const QString name = QLatin1String(n.statusPrefix) + QString::number(s);
        auto* b = MakeComponent<TSpeedButton>(owner_, name, det);
        b->setText(QString::fromUtf8(captions[s]));
        b->setToolTip(QString::fromUtf8(hints[s]));
        b->setCheckable(true);
        SetTag(b, s);
        // Status 0 means no status and keeps the normal button colour; 1 to 7 take the colour of
        // their status. Without autoFillBackground the palette colour may not become visible in
        // every style.
        if (s > 0) {
            QPalette pal = b->palette();
            pal.setColor(QPalette::Button, ToQColor(ProjektStatusColor(s)));
            b->setPalette(pal);
            b->setAutoFillBackground(true);
        }
        status->addWidget(b);
    }
    status->addStretch(1);
    auto* toggle = speed(det, n.detailToggle, "▼", nullptr);
    toggle->setCheckable(true);
    status->addWidget(toggle);
    add(det, grid, 0, "Bezeichnung", row({edit(det, QLatin1String(k.nameEdit), "Bezeichnung")}));
    add(det, grid, 1, "Status", status);
    ++r;
    const char* order = n.orderEdit;
    add(det, grid, 0, "Auftrag",
        row({edit(det, QLatin1String(order), "Auftrag"), speed(det, n.orderFunctions, "...", "Auftrag Funktionen")}));
    add(det, grid, 1, "Termin",
        row({edit(det, QLatin1String(n.deadlineEdit), "Termin"), speed(det, n.deadlineButton, "...", "Auswahl Datum")}));
    ++r;
    add(det, grid, 0, "Nächste Wartung",
        row({edit(det, project ? QStringLiteral("dbedProjNWart") : QStringLiteral("dbedPGeraetNWart"), "Wartung"),
             speed(det, n.maintenanceButton, "...", "Auswahl Datum")}));
    // the hint is the form's text as it stands
    add(det, grid, 1, "Intervall",
        row({edit(det, project ? QStringLiteral("dbedPIntv") : QStringLiteral("dbedPGeraetIntv"), "Intervall"),
             speed(det, n.intervalButton, "...", "Lagerbuchung")}));
    ++r;
    add(det, grid, 0, "Adresse",
        row({combo(det, n.adrCombo), speed(det, n.gotoAddress, ">", "Gehe zu Adresse")}));
    // The position in the name lists matters: entry 1 of readOnlyEdits becomes the Handbuch edit
    // and entry 0 of recordButtons its chooser. EnableRecord walks the same lists to lock them, so
    // reordering a list would give these controls other names.
    add(det, grid, 1, "Handbuch",
        row({edit(det, QLatin1String(n.readOnlyEdits.at(1).toLatin1().constData()), "Handbuch"),
             speed(det, n.recordButtons.at(0).toLatin1().constData(), "...", "Handbuch wählen"),
             speed(det, n.manualExec, ">", "Handbuch öffnen")}));
    ++r;
    auto* infoRow = row({edit(det, project ? QStringLiteral("dbedProjektInfo") : QStringLiteral("dbedPGeraetInfo"), "Info")});
    // Only a kind whose table names an info label gets this button; DataChange makes the same test
    // before it enables it.
    if (n.infoLabel) infoRow->addWidget(ConnectInfoLabelButton(owner_, speed(det, n.infoLabel, "E", "Info-Etikett drucken")));
    add(det, grid, 0, "Info", infoRow);
    add(det, grid, 1, "Menge Offen",
        row({edit(det, project ? QStringLiteral("DBEdit43") : QStringLiteral("DBEdit44"), "MengeOffen"),
             speed(det, n.calcButton, "=", "Taschenrechner")}));
    ++r;
    auto* memo = MakeComponent<TDBMemo>(owner_, QLatin1String(n.memo), det);
    memo->SetDataSource(ds_.get());
    memo->SetDataField(QStringLiteral("Beschreibung"));
    memo->setMaximumHeight(60);
    grid->addWidget(new QLabel(QStringLiteral("Beschreibung"), det), r, 0);
    // Spans grid columns 1 to 3, the whole width beside its label.
    grid->addWidget(memo, r, 1, 1, 3);
    // Only the field columns grow with the window; the label columns 0 and 2 keep their natural
    // width.
    for (int c : {1, 3}) grid->setColumnStretch(c, 1);
    if (project)
        NameCaptionLabels(owner_, det, {{"Bezeichnung", "lbProjektBez"}, {"Auftrag", "lbProjektAuftrag"},
                                        {"Termin", "lbProjektTermin"}, {"Nächste Wartung", "lbProjektWartungNext"},
                                        {"Adresse", "lbProjektAdr"}, {"Handbuch", "lbProjektHandbuch"}, {"Info", "lbPPDokuInfo1"}});
    else
        NameCaptionLabels(owner_, det, {{"Bezeichnung", "lbPGeraetBez"}, {"Auftrag", "lbPGeraetAuftrag"},
                                        {"Termin", "lbPGeraetTermin"}, {"Nächste Wartung", "lbPGeraetWartungNext"},
                                        {"Adresse", "lbPGeraetAdr"}, {"Handbuch", "lbPGeraetHandbuch"}});
    outerCol->addWidget(det);

    // the part panel, shown by the detail toggle
    auto* baut = MakeComponent<TPanel>(owner_, QLatin1String(n.partPanel), outer);
    auto* bautGrid = new QGridLayout(baut);
    bautGrid->setContentsMargins(2, 2, 2, 2);
    bautGrid->setHorizontalSpacing(8);
    // The add helper shares this counter, so it has to restart for the second grid; otherwise the
    // first row would land below several unused ones.
    r = 0;
    add(baut, bautGrid, 0, "Bauteil",
        row({combo(baut, n.partCombo), speed(baut, n.partButton, "...", "Auswahl Bauteil"),
             speed(baut, n.gotoPart, ">", "Gehe zu Bauteil")}));
    add(baut, bautGrid, 1, "Variante",
        row({combo(baut, n.caseCombo), speed(baut, n.gotoVariant, ">", "Gehe zu Gehäuse/Variante")}));
    for (int c : {1, 3}) bautGrid->setColumnStretch(c, 1);
    if (project)
        NameCaptionLabels(owner_, baut, {{"Bauteil", "lbProjektBauteil"}, {"Variante", "lbProjLagCase"}});
    else
        NameCaptionLabels(owner_, baut, {{"Bauteil", "lbPGeraetBauteil"}, {"Variante", "lbPGeraetLagCase"}});
    // Hidden, but already built: the part and variant combos can be found by name and are filled
    // by DataChange whether or not the panel is open.
    baut->setVisible(false);
    outerCol->addWidget(baut);
    col->addWidget(outer);
}

// ---- registrations ----------------------------------------------------------------------------

void TProjektRecords::WireStateHandlers() {
    // Has to run after the combos were created, because a combo that is not found here gets no
    // OnChange. The registered functions hold a plain this pointer, so the record object must
    // still be alive whenever one of the names is called.
    const ProjektStateNames& n = projektStateNames(kind_);
    const RecordKindInfo& k = Info();
    auto named = [this](const QString& name, std::function<void(QObject*)> fn) {
        // Every routine runs inside RunLogged, whichever way it is called. fn is captured by value
        // because the registered function outlives this call.
        RegisterHandler(owner_, name, [fn](QObject* s) { RunLogged([&] { fn(s); }); });
    };
    named(QLatin1String(k.enableRoutine), [this](QObject*) { EnableRecord(); });
    named(QLatin1String(n.deleteRoutine), [this](QObject*) { SetDeleteEnable(); });
    named(QLatin1String(n.dataChangeRoutine), [this](QObject* s) { DataChange(s); });
    named(QLatin1String(n.partCombo) + QStringLiteral("Change"), [this](QObject* s) { PartComboChange(s); });
    named(QLatin1String(n.caseCombo) + QStringLiteral("Change"), [this](QObject* s) { CaseComboChange(s); });
    named(QLatin1String(n.adrCombo) + QStringLiteral("Change"), [this](QObject* s) { AdrComboChange(s); });
    if (kind_ == RecordKind::Project)
        // the project grid's address editor writes through the same rule
        named(QStringLiteral("cboAdrProjChange"), [this](QObject* s) { AdrComboChange(s); });
    // the combos run their handlers by name: a grid copy runs the same ones
    for (const char* c : {n.partCombo, n.caseCombo, n.adrCombo})
        if (auto* combo = FindAs<QComboBox>(c)) {
            // The name is copied into a QString of its own so that the lambda carries it along.
            // The sender is passed on unchanged, which lets the handler read the combo that was
            // really used, be it the panel's or a grid copy.
            const QString handler = QLatin1String(c) + QStringLiteral("Change");
            HandlersOf(combo).OnChange = [this, handler](QObject* s) { CallHandler(owner_, handler, s); };
        }
}

// ---- enabling ---------------------------------------------------------------------------------

void TProjektRecords::ApplyLockList(bool usable) {
    // Makes the fields themselves read-only in addition to the controls, so that a grid or code
    // writing through the dataset meets the same lock.
    ProjectPageState::LockList& lock = State().LockFields;
    const ProjektStateNames& n = projektStateNames(kind_);
    auto readOnly = [](TDataSet* ds) {
        // Three answers: no value for a field the dataset lacks, true for one that is read-only or
        // calculated by itself, false for one that may be locked and unlocked.
        return [ds](const QString& name) -> std::optional<bool> {
            const TField* f = ds ? ds->FindField(name) : nullptr;
            if (!f) return std::nullopt;
            return f->ReadOnly() || f->Calculated();
        };
    };
    auto* positions = dynamic_cast<TDataSet*>(Find(kind_ == RecordKind::Project ? "qPPos" : "qPGPos"));
    (void)n;
    // Built once, on the first call that finds the dataset open, and before anything is locked.
    // The order matters: after a call with usable false the listed fields report ReadOnly() true,
    // so a list built then could no longer tell them from fields that are read-only by nature. The
    // positions have their own flag because they may open later than the record.
    if (!lock.recordBuilt && q_->Active()) {
        lock.record = BuildLockList(ProjektLockRecordFields(), readOnly(q_.get()));
        lock.recordBuilt = true;
    }
    if (!lock.positionsBuilt && positions && positions->Active()) {
        lock.positions = BuildLockList(ProjektLockPositionFields(), readOnly(positions));
        lock.positionsBuilt = true;
    }
    auto apply = [usable](TDataSet* ds, const QStringList& names) {
        if (!ds || !ds->Active()) return;
        for (const QString& f : names)
            if (TField* field = ds->FindField(f)) field->SetReadOnly(!usable);
    };
    apply(q_.get(), lock.record);
    apply(positions, lock.positions);
}

// Gathers the state of record and positions, lets DecideProjektEnable judge it and then only
// applies the answer to controls and fields. It can be repeated at any time, as each setting is
// derived anew from the current row. The result tells the caller whether the record may be edited.
bool TProjektRecords::EnableRecord() {
    const RecordKindInfo& k = Info();
    const ProjektStateNames& n = projektStateNames(kind_);
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.enableRoutine));
    auto* positions = dynamic_cast<TDataSet*>(Find(kind_ == RecordKind::Project ? "qPPos" : "qPGPos"));
    ProjektEnableInput in;
    in.kind = kind_;
    in.row = Row();
    in.readOnlyMode = ReadOnlyMode();
    // A missing or closed position list counts as empty, and the part id below is then 0.
    in.positionsEmpty = !positions || !positions->Active() || positions->IsEmpty();
    in.positionBauteilId = positions ? IntOf(*positions, "Bauteil_ID") : 0;
    const ProjektEnable e = DecideProjektEnable(in);
    // 2: the pictures of a version row stay as they are
    for (const char* strip : n.recordStrips)
        if (TBildList* s = PictureStrip ? PictureStrip(QLatin1String(strip)) : nullptr) s->ReadOnly = e.locked;
    // 3
    for (const QString& b : n.recordButtons) Enable(b.toLatin1().constData(), e.recordButtons);
    // the booking button writes stock: off as the mode switches, back with the next row change
    if (e.bookingOff) Enable(n.bookButton, false);
    // 5 and 8: the record's controls
    QList<QWidget*> coloured;
    // The widgets are collected while they are locked and coloured in one pass at the end. A name
    // that is not found adds a null pointer, which that pass skips.
    for (const QString& name : n.readOnlyEdits) {
        QObject* o = Find(name.toLatin1().constData());
        SetEditReadOnly(o, !e.usable);
        coloured << qobject_cast<QWidget*>(o);
    }
    QObject* memo = Find(n.memo);
    SetEditReadOnly(memo, !e.usable);
    coloured << qobject_cast<QWidget*>(memo);
    for (const QString& c : n.recordCombos) {
        Enable(c.toLatin1().constData(), e.recordCombos);
        coloured << FindAs<QWidget>(c.toLatin1().constData());
    }
    Enable(n.caseCombo, e.caseCombo);
    coloured << FindAs<QWidget>(n.caseCombo);
    // The order number has its own read-only state and colour in the decision, so it may differ
    // from the other edits and stays out of the common colour pass.
    QObject* order = Find(n.orderEdit);
    SetEditReadOnly(order, e.orderReadOnly);
    SetBackground(qobject_cast<QWidget*>(order), e.orderColor);
    // 6
    ApplyLockList(e.usable);
    // 7: the position controls
    Enable(n.posPartButton, e.posPartChoice);
    for (const QString& b : n.posFollowers) Enable(b.toLatin1().constData(), e.posPartChoice);
    // Position edits and memos are recognised by what they are bound to, not by name: the data
    // source must be the position source and the field must be in posFields, in any letter case. A
    // newly added control on such a field is therefore locked without a further entry.
    for (QObject* o : OwnedComponents(owner_)) {
        const TDataSource* source = nullptr;
        QString field;
        if (auto* ed = qobject_cast<TDBEdit*>(o)) source = ed->DataSource(), field = ed->DataField();
        else if (auto* m = qobject_cast<TDBMemo*>(o)) source = m->DataSource(), field = m->DataField();
        if (!source || source->objectName() != QLatin1String(n.posDataSource) ||
            !n.posFields.contains(field, Qt::CaseInsensitive))
            continue;
        SetEditReadOnly(o, !e.usable);
        coloured << qobject_cast<QWidget*>(o);
    }
    for (const QString& c : n.posChecks) Enable(c.toLatin1().constData(), e.usable);
    for (const QString& c : n.posCombos) {
        Enable(c.toLatin1().constData(), e.posCombos);
        coloured << FindAs<QWidget>(c.toLatin1().constData());
    }
    Enable(n.posCaseCombo, e.posCaseCombo);
    coloured << FindAs<QWidget>(n.posCaseCombo);
    QWidget* marked = FindAs<QWidget>(n.markedCombo);
    // One widget, the marked combo, gets markedColor; the rest share editColor. If the marked
    // combo does not exist, no collected widget matches it.
    for (QWidget* w : coloured)
        if (w) SetBackground(w, w == marked ? e.markedColor : e.editColor);
    return e.usable;
}

// ---- data change ------------------------------------------------------------------------------

void TProjektRecords::FillCase(qint64 part, qint64 variant) {
    // Refills the variant combo for one part and selects the given variant. A part below 1 leaves
    // it empty. A variant that does not belong to the part gives findData -1, which shows no
    // selection. Signals are blocked, since clearing and refilling are not a choice of the user
    // and must not write to the record.
    auto* combo = FindAs<QComboBox>(projektStateNames(kind_).caseCombo);
    if (!combo) return;
    const QSignalBlocker block(combo);
    combo->clear();
    if (part < 1) return;
    const TCaseItems items = FillCaseItems(q_->Connection() ? *q_->Connection() : DB(), part);
    for (int i = 0; i < items.texts.size(); ++i) combo->addItem(items.texts[i], qlonglong(items.objects[i]));
    combo->setCurrentIndex(combo->findData(qlonglong(variant)));
}

// Brings the page in line with the current row. EnableRecord comes first because it sets the
// general state; the steps after it refine single controls it has already touched, such as the
// variant combo, and the later setting wins. PartComboChange also calls this directly, with a null
// sender.
void TProjektRecords::DataChange(QObject* sender) {
    const ProjektStateNames& n = projektStateNames(kind_);
    const RecordKindInfo& k = Info();
    ProjectPageState& s = State();
    TZQuery& q = *q_;
    // 1
    EnableRecord();
    ProjektDataChangeInput in;
    in.kind = kind_;
    in.row = Row();
    in.readOnlyMode = ReadOnlyMode();
    // What the variant combo was last filled for and which base record the lists were last opened
    // for. Comparing these with the row saves refilling and reopening on every data change.
    in.caseBauteilId = s.CaseBauteilID;
    in.caseVarianteId = s.CaseVarianteID;
    in.openedId = s.OpenedID;
    auto* pg = FindAs<TPageControl>(k.subTabs);
    const QString shown = pg && pg->ActivePage() ? pg->ActivePage()->objectName() : QString();
    in.overviewShown = shown == QLatin1String(k.overviewTab);
    in.ordersTabShown = shown == QLatin1String(n.ordersTab);
    in.ordersTag = Find(n.ordersList) ? Tag(Find(n.ordersList)) : 0;
    for (const auto& [list, routine] : n.dependentLists) {
        auto* d = dynamic_cast<TDataSet*>(Find(list));
        DependentList l{routine};
        l.open = d && d->Active();
        // The record that the list's current row belongs to; 0 for a closed or empty list.
        l.owner = l.open ? IntOf(*d, "Projekt_ID") : 0;
        in.lists << l;
    }
    const ProjektDataChange d = DecideProjektDataChange(in, Clock::instance().today());
    // 2 to 4
    Enable(n.bookButton, d.book);
    for (const QString& b : n.bookFollowers) Enable(b.toLatin1().constData(), d.checks);
    if (n.infoLabel) Enable(n.infoLabel, d.infoLabel);
    Enable(n.manualExec, d.manualExec);
    Enable(n.gotoAddress, d.gotoAddress);
    Enable(n.gotoPart, d.gotoPart);
    Enable(n.gotoVariant, d.gotoVariant);
    for (const QString& b : n.dateButtons) Enable(b.toLatin1().constData(), d.dateButtons);
    // 5, 6
    Enable(n.caseCombo, d.caseCombo);
    auto* frame = dynamic_cast<TTecDataShowFrame*>(FindComponent(owner_, TecDataFrameName(QLatin1String(k.tecDataFrame))));
    if (frame) frame->SetReadOnly(d.techDataReadOnly);
    // 7
    if (auto* adr = FindAs<QComboBox>(n.adrCombo)) {
        // Showing the record's address must not run AdrComboChange, which would write to the
        // record. An address not in the list gives index -1, so the combo shows nothing rather
        // than the address of the previous row.
        const QSignalBlocker block(adr);
        adr->setCurrentIndex(adr->findData(qlonglong(in.row.adrId)));
    }
    // 8
    SetDeleteEnable();
    // 9: the variant combo follows only another part or variant
    if (d.refillCase) {
        // The two remembered ids are stored right after the fill, so they always describe the
        // combo's present content.
        FillCase(in.row.bauteilId, in.row.varianteId);
        s.CaseBauteilID = in.row.bauteilId;
        s.CaseVarianteID = in.row.varianteId;
        // With a null sender the call comes from PartComboChange, where the part combo already
        // shows the user's choice; only a real data change has to set it from the row.
        if (sender)
            if (auto* part = FindAs<QComboBox>(n.partCombo)) {
                const QSignalBlocker block(part);
                part->setCurrentIndex(part->findData(qlonglong(in.row.bauteilId)));
            }
    }
    // 10: the deadline colour
    if (auto* term = FindAs<QWidget>(n.deadlineEdit)) {
        // Starts from the application palette, not the edit's own, so the deadline colour of the
        // row before does not linger when this row has none.
        QPalette p = QApplication::palette(term);
        if (d.deadline) {
            p.setColor(QPalette::Base, ToQColor(*d.deadline));
            p.setColor(QPalette::Text, ToQColor(DeadlineFontColor()));
        }
        term->setPalette(p);
    }
    // 11
    for (int i = 0; i <= 7; ++i)
        if (auto* b = FindAs<TSpeedButton>((QLatin1String(n.statusPrefix) + QString::number(i)).toLatin1().constData()))
            b->setDown(i == d.statusButton);
    // 12
    if (TBildList* strip = PictureStrip ? PictureStrip(QLatin1String(k.pictureStrip)) : nullptr)
        strip->SetFotoID(false, in.row.fotoId, 0, 0, 0, 0, 0);
    if (frame) frame->UpdateTecData(false);
    // 13: the dependent lists of another base record
    if (!d.recordChange || in.row.empty) return;
    // Stored before the routines below run, so that a data change they set off already compares
    // with the new record and does not start the reopening again.
    s.OpenedID = in.row.baseId;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(n.dataChangeRoutine));
    if (auto* filter = FindAs<TSpeedButton>(n.variantFilter)) filter->setDown(false);
    if (QObject* menu = Find(k.versionMenu)) SetTag(menu, int(d.versionShown));
    // The history would still show the previous record; it is closed here and not reopened by this
    // step.
    if (auto* hist = dynamic_cast<TDataSet*>(Find(k.historyList)); hist && hist->Active()) hist->Close();
    for (const QString& routine : d.reopen) CallHandler(owner_, routine, kind_ == RecordKind::Device && routine == QLatin1String("DoOpenPEinzel") ? nullptr : &q);
    if (d.reopenOrders) CallHandler(owner_, QLatin1String(n.ordersRoutine), &q);
}

// ---- combos of the record ---------------------------------------------------------------------

void TProjektRecords::PartComboChange(QObject* sender) {
    // cboProjektBauteilChange: the part of the chosen item; a part with exactly one variant
    // takes that variant through the variant combo
    auto* combo = qobject_cast<QComboBox*>(sender);
    TZQuery& q = *q_;
    if (!combo || !q.Active() || q.ReadOnly()) return;
    const ProjektStateNames& n = projektStateNames(kind_);
    TraceScope t(QLatin1String(n.partCombo) + QStringLiteral("Change"));
    auto* own = FindAs<QComboBox>(n.partCombo);
    // A grid copy of the combo may be the sender. The panel's own combo then follows by index,
    // which requires both to hold the same items in the same order.
    if (own && combo != own) {
        const QSignalBlocker block(own);
        own->setCurrentIndex(combo->currentIndex());
    }
    const qint64 part = combo->currentIndex() >= 0 ? combo->currentData().toLongLong() : 0;
    // Choosing the part already stored changes nothing and must not put the query into edit state.
    // Without a row the comparison would mislead: IntOf gives 0 there, so choosing "none" would
    // look unchanged; that case goes on.
    if (part == IntOf(q, "Bauteil_ID") && !(q.IsEmpty() && q.State() != TDataSetState::Insert)) return;
    EditIfBrowsing(q);
    TField* partField = q.FieldByName(QStringLiteral("Bauteil_ID"));
    TField* variantField = q.FieldByName(QStringLiteral("BauteilVariante_ID"));
    if (part == 0) partField->Clear();
    else partField->SetAsLargeInt(part);
    // No part has the id -1, so the following DataChange sees another part and refills the variant
    // combo even if it was last filled for the same one.
    State().CaseBauteilID = -1;
    if (part < 1) {
        variantField->Clear();
        DataChange(nullptr);
        return;
    }
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(q.Connection()));
    // The aggregate gives one row even for a part without variants, with CNT 0. Only the count is
    // used here; the variant itself is taken from the refilled combo.
    r->SQL().SetText(QStringLiteral("SELECT MAX(ID) AS ID, COUNT(ID) AS CNT FROM bauteilvariante WHERE Bauteil_ID = ") +
                     QString::number(part));
    r->Open();
    const TField* cnt = r->IsEmpty() ? nullptr : r->FindField(QStringLiteral("CNT"));
    bool ok = false;
    const int count = cnt ? cnt->AsVariant().toInt(&ok) : 0;
    if ((ok ? count : 0) == 1) {
        // Must come before the selection, since it fills the combo with the new part's variants.
        // Example: for a part with one variant the combo then holds two entries, index 0 for none
        // and index 1 for the variant, hence the test for more than one entry.
        DataChange(nullptr);
        if (auto* variants = FindAs<QComboBox>(n.caseCombo); variants && variants->count() > 1) {
            {
                const QSignalBlocker block(variants);
                variants->setCurrentIndex(1);
            }
            // The signal was blocked above, so the handler is called once by hand; it writes the
            // id of the entry just selected and replaces the variant of the former part.
            CaseComboChange(variants);
        }
        return;
    }
    // With no variant or several there is nothing to choose automatically. The old variant belongs
    // to the former part, so it is cleared before DataChange reads the row.
    variantField->Clear();
    DataChange(nullptr);
}

void TProjektRecords::CaseComboChange(QObject* sender) {
    // cboProjektCaseChange: the variant of the chosen item, 0 clears it
    auto* combo = qobject_cast<QComboBox*>(sender);
    TZQuery& q = *q_;
    if (!combo || !q.Active() || q.ReadOnly()) return;
    TraceScope t(QLatin1String(projektStateNames(kind_).caseCombo) + QStringLiteral("Change"));
    // No selection and a negative item value both become 0. A NULL variant also reads as 0, so
    // choosing "none" on a record without a variant returns below without starting an edit.
    const qint64 variant = std::max<qint64>(0, combo->currentIndex() >= 0 ? combo->currentData().toLongLong() : 0);
    if (variant == IntOf(q, "BauteilVariante_ID")) return;
    EditIfBrowsing(q);
    TField* f = q.FieldByName(QStringLiteral("BauteilVariante_ID"));
    if (variant == 0) f->Clear();
    else f->SetAsLargeInt(variant);
}

void TProjektRecords::AdrComboChange(QObject* sender) {
    // cboPAdrChange / cboAdrProjChange: the chosen address, NULL for none
    auto* combo = qobject_cast<QComboBox*>(sender);
    TZQuery& q = *q_;
    if (!combo || !q.Active() || q.ReadOnly()) return;
    TraceScope t(QLatin1String(projektStateNames(kind_).adrCombo) + QStringLiteral("Change"));
    // Read before a new record is created below: the data change of the new row can set the
    // panel's combo back to that row's address, and the user's choice would be lost.
    const qint64 adr = combo->currentIndex() >= 0 ? std::max<qint64>(0, combo->currentData().toLongLong()) : 0;
    if (NoRecords(q)) {
        // Choosing an address with no record present starts one as if the new button had been
        // clicked. If the query is not in an editing state afterwards, no record came about and
        // the address is dropped.
        CallHandler(owner_, QStringLiteral("spNewClick"), Find(Info().btnNew));
        if (!Editing(q)) return;
    } else {
        if (adr == IntOf(q, "Adr_ID")) return;
        EditIfBrowsing(q);
    }
    TField* f = q.FieldByName(QStringLiteral("Adr_ID"));
    if (adr < 1) f->Clear();
    else f->SetAsLargeInt(adr);
}

}  // namespace vorak
