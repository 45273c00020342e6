// The orders page's current line: its edit controls, the refresh of the page when the line
// or a field changes, the edit permissions, the supplier offers with their price tiers and
// the controls that write several fields at once. The rules are in orders/preisstaffel.h,
// orders/bestellanzeige.h and orders/angebote.h.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>
#include <cmath>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/htmlcodec.h"
#include "foundation/numberformat.h"
#include "foundation/sqlliterals.h"
#include "foundation/uErrMessages.h"
#include "orders/articlelink.h"
#include "orders/bestellanzeige.h"
#include "orders/forms/dialogparts.h"
#include "orders/forms/pagebestell.h"
#include "parts/partspage.h"
#include "ui/colors.h"
#include "ui/components.h"
#include "ui/datasource.h"
#include "ui/deletepolicy.h"
#include "ui/forms/calculatordialog.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/grideditors.h"
#include "ui/forms/statusbutton.h"
#include "ui/gridlayout.h"
#include "ui/gridmodel.h"
#include "ui/mainhost.h"
#include "ui/pagebuttons_new.h"

namespace vorak {

namespace {

bool Editing(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }
bool Null(const QVariant& v) { return !v.isValid() || v.isNull(); }
// NULL and 0 read alike here, so an unset ID, status or flag behaves as 0. Code that has to tell
// NULL from 0, such as the status buttons in dsBestellDataChange, tests the QVariant itself with
// Null().
qint64 I(const QVariant& v) { return Null(v) ? 0 : v.toLongLong(); }
double F(const QVariant& v) { return Null(v) ? 0.0 : v.toDouble(); }

// Writes a value even when the field is read-only: the flag is lifted for the write and put back
// on both ways out, also when the assignment throws. A null pointer is ignored, and an invalid or
// NULL variant clears the field, so it stores NULL and not 0 or an empty text.
void WriteField(TField* f, const QVariant& v) {
    if (!f) return;
    const bool ro = f->ReadOnly();
    f->SetReadOnly(false);
    try {
        if (Null(v))
            f->Clear();
        else
            f->SetAsVariant(v);
    } catch (...) {
        f->SetReadOnly(ro);
        throw;
    }
    f->SetReadOnly(ro);
}

// Equal as the line's columns compare: NULL apart from any value, numbers by value.
bool Same(const QVariant& a, const QVariant& b) {
    if (Null(a) || Null(b)) return Null(a) && Null(b);
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA), db = b.toDouble(&okB);
    // Texts stay out of the numeric comparison, so order numbers such as "0010" and "10" count as
    // different although both convert to 10. An integer 10 and a double 10.0 are equal here. If
    // either side is a QString, the text forms are compared below.
    if (okA && okB && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString) return da == db;
    return a.toString() == b.toString();
}

// The object of a combo item as an ID: 0 when none is chosen, negative IDs count as 0.
qint64 ComboID(const QComboBox* c) {
    if (!c || c->currentIndex() < 0) return 0;
    const qint64 id = c->currentData().toLongLong();
    return id < 0 ? 0 : id;
}

// The tooltip carries the full text because the combos are kept narrow. The hint is switched on
// only from index 1 upward; index 0 and an empty selection (-1) switch it off.
void ComboHint(QComboBox* c) {
    if (!c) return;
    c->setToolTip(c->currentText());
    SetShowHint(c, c->currentIndex() > 0);
}

void SetColor(QWidget* w, TColor c) { SetEditColor(w, c); }

// Enters the trace for one painted cell only at trace level 1.
class CellTrace {
public:
    explicit CellTrace(const char* name) : on_(LogLevel == 1) {
        if (on_) TraceEnter(QLatin1String(name));
    }
    ~CellTrace() {
        if (on_) TraceLeave();
    }
    CellTrace(const CellTrace&) = delete;
    CellTrace& operator=(const CellTrace&) = delete;

private:
    bool on_;
};

// The grid's in-place editors with its own cell painting.
class EditingGridDelegate : public GridEditorDelegate {
public:
    EditingGridDelegate(GridEditors* editors, QAbstractItemView* grid, QAbstractItemDelegate* painter)
        : GridEditorDelegate(editors, grid), painter_(painter) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (painter_)
            painter_->paint(p, option, index);
        else
            GridEditorDelegate::paint(p, option, index);
    }

private:
    QPointer<QAbstractItemDelegate> painter_;
};

}  // namespace

// ---- controls ---------------------------------------------------------------------------

void TPageBestell::CreateLineControls(QWidget* pan, QWidget* lief, QWidget* info) {
    auto edit = [&](QWidget* on, const char* name, const char* field) {
        auto* e = Make<TDBEdit>(QLatin1String(name), on);
        e->SetDataSource(dsBestell_.get());
        e->SetDataField(QLatin1String(field));
        return e;
    };
    auto combo = [&](QWidget* on, const char* name) {
        auto* c = Make<QComboBox>(QLatin1String(name), on);
        c->setEditable(false);
        c->setMinimumContentsLength(12);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return c;
    };
    auto speed = [&](QWidget* on, const char* name, const char* caption, const char* hint) {
        auto* b = Make<TSpeedButton>(QLatin1String(name), on);
        b->setText(QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(hint));
        return b;
    };
    // The new layout has no parent yet; it gets one when it is handed to addRow or insertRow.
    auto row = [](std::initializer_list<QWidget*> widgets) {
        auto* l = new QHBoxLayout;
        l->setContentsMargins(0, 0, 0, 0);
        for (QWidget* w : widgets) l->addWidget(w);
        return l;
    };
    // the labels by name (their captions can be translated), each with its control as buddy
    auto label = [&](QWidget* on, const char* name, const char* caption, QWidget* buddy = nullptr) {
        auto* l = Make<QLabel>(QLatin1String(name), on);
        l->setText(QString::fromUtf8(caption));
        if (buddy) l->setBuddy(buddy);
        return l;
    };

    if (auto* form = qobject_cast<QFormLayout*>(pan->layout())) {
        QComboBox* part = combo(pan, "cboBestellBauteil");
        form->addRow(label(pan, "lbBestBauteil", "Bauteil", part),
                     row({part, speed(pan, "spBestellBauteil", "...", "Auswahl Bauteil"),
                          speed(pan, "spGotoBauteil", "»", "Gehe zu Bauteil")}));
        QComboBox* variant = combo(pan, "cboBestellCase");
        form->addRow(label(pan, "lbBestLagCase", "Variante", variant),
                     row({variant, speed(pan, "spGotoBauteilLG", "»", "Gehe zu Bauteil-Variante")}));
        QComboBox* project = combo(pan, "cboBestellProjekt");
        form->addRow(label(pan, "lbBestProjekt", "Projekt", project),
                     row({project, speed(pan, "spGotoProjektBestell", "»", "Gehe zu Projekt")}));
        form->addRow(QString(), row({speed(pan, "spBestellCalc", "=", "Taschenrechner Menge"),
                                     speed(pan, "spBestChart", "Chart", "Preis Chart")}));
        TDBEdit* statusDate = edit(pan, "dbedBestellSDatum", "SDatum");
        form->addRow(label(pan, "lbBestStatus", "Status-Datum", statusDate), statusDate);
        TDBEdit* term1 = edit(pan, "dbedBestTerm1", "Termin1");
        form->addRow(label(pan, "lbBestTermin1", "Termin", term1), row({term1, speed(pan, "spBestTerm1", "...", "Termin")}));
        form->addRow(QStringLiteral("Termin Best."),
                     row({edit(pan, "dbedBestTerm2", "Termin2"), speed(pan, "spBestTerm2", "...", "Termin Best.")}));
    }
    if (auto* form = qobject_cast<QFormLayout*>(lief->layout())) {
        // The supplier rows are put between rows the form already has: the first at index 1, the
        // second at index 3. With existing rows A and B this gives A, supplier 1, B, supplier 2.
        // The headings inserted at index 0 afterwards move all of them down by one, so they must
        // come after this loop.
        for (int s : {1, 2}) {
            const QByteArray n = QByteArray::number(s);
            auto* stck = Make<QLabel>(QStringLiteral("lbBestL%1Stck").arg(s), lief);
            auto* pieces = Make<QLineEdit>(QStringLiteral("edBestellMengeStck%1").arg(s), lief);
            // The piece count is a plain edit without a data field, as it is calculated from the
            // chosen offer. Label and edit start hidden; ShowPiecesOf and ShowPieces show them
            // when the offer has a pack size.
            pieces->setReadOnly(true);
            stck->hide();
            pieces->hide();
            auto* set = speed(lief, ("spBestellLief" + n + "SetStaffel").constData(), "<",
                              "Bestell-Nr/Preis in Bauteil > Lieferant übernehmen");
            QComboBox* supplier = combo(lief, ("cboBestellAdr" + n).constData());
            form->insertRow(s == 1 ? 1 : 3,
                            s == 1 ? label(lief, "lbBestLiefLagCase", "Lieferant", supplier) : new QLabel(lief),
                            row({supplier,
                                 edit(lief, ("dbedBestellLief" + n + "MVpe").constData(), ("Lief" + n + "_MengeVPE").constData()),
                                 stck, pieces, edit(lief, ("dbedBestellLief" + n + "EP").constData(), ("Lief" + n + "_EPreis").constData()),
                                 edit(lief, ("dbedBestellLief" + n + "GP").constData(), ("Lief" + n + "_GPreis").constData()),
                                 set, speed(lief, ("spBestellOctopart" + n).constData(), "O", "Öffne Octopart Teileabfrage"),
                                 speed(lief, ("spGotoBestL" + n + "Online").constData(), "www", "Artikel beim Lieferanten öffnen"),
                                 speed(lief, ("spGotoAdrL" + n).constData(), "@", "Gehe zu Lieferant"),
                                 speed(lief, ("spGotoBauteilA" + n).constData(), "»", "Gehe zu Bauteil-Lieferant")}));
        }
        // the headings of the supplier rows' columns
        form->insertRow(0, QString(),
                        row({label(lief, "lbBestL1BestNr", "Bestell-Nr / Lieferant"), label(lief, "lbBestL1EP1", "Menge VPE"),
                             label(lief, "lbBestL1EP", "Einzelpreis / Gesamtpreis")}));
        TDBEdit* delivered = edit(lief, "dbedBestellMenge2", "Lief_MengeVPESum");
        TDBEdit* stored = edit(lief, "dbedBestellMenge3", "Lager_MengeVPESum");
        form->addRow(label(lief, "lbBestMengeLiefSum", "Geliefert", delivered),
                     row({delivered, label(lief, "lbBestMengeLagSum", "Eingelagert", stored), stored,
                          speed(lief, "spBestellResetStaffel", "Staffel", "Preis aus Lieferant aktualisieren")}));
    }
    if (auto* column = qobject_cast<QBoxLayout*>(info->layout())) {
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Handbuch"),
                     row({edit(info, "dbedHandbuch9", "Handbuch"), speed(info, "spHandbuch9", "...", "Auswahl Handbuch (Datei)"),
                          speed(info, "spHandbuch9Exec", ">", "Öffne Handbuch")}));
        form->addRow(QStringLiteral("Info"), edit(info, "dbedBestInfo", "Info"));
        auto* memo = Make<TDBMemo>(QStringLiteral("DBMemoBestellen"), info);
        memo->SetDataSource(dsBestell_.get());
        memo->SetDataField(QStringLiteral("Bemerkung"));
        memo->setMaximumHeight(60);
        form->addRow(QStringLiteral("Bemerkung"), memo);
        column->insertLayout(0, form);
    }
    // the price chart and the part search are the main window's (registered by name)
    for (const auto& [button, handler] : {std::pair{"spBestChart", "spBestChartClick"},
                                          std::pair{"spBestellOctopart1", "spBestellOctopartClick"},
                                          std::pair{"spBestellOctopart2", "spBestellOctopartClick"}})
        if (auto* b = FindAs<QAbstractButton>(QLatin1String(button))) {
            const QString name = QLatin1String(handler);
            // The handler is called by its name at the moment of the click, so this page needs no
            // link to the main window's code. Guarded wraps the call as it does for the page's own
            // buttons.
            QObject::connect(b, &QAbstractButton::clicked, this, [this, b, name] { Guarded([&] { CallHandler(Owner(), name, b); }); });
        }
    // Total price and number of packing units start out disabled, because the price calculation
    // fills them from quantity, unit price and discount.
    for (const char* n : {"dbedBestellLief1GP", "dbedBestellLief2GP", "dbedBestellLief1MVpe", "dbedBestellLief2MVpe"})
        if (auto* w = FindAs<QWidget>(QLatin1String(n))) w->setEnabled(false);
}

// Connects the controls, found by name, to the methods of the page and publishes some of those
// methods under names for callers elsewhere. It runs after the controls have been created, since a
// control that is not found is left out without a message.
void TPageBestell::BindLineControls() {
    auto combo = [this](const char* name, std::function<void(QObject*)> change) {
        auto* c = FindAs<QComboBox>(QLatin1String(name));
        if (!c) return;
        ComboHandlers& h = HandlersOf(c);
        h.OnChange = [change](QObject* s) { Guarded([&] { change(s); }); };
        h.OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers shift) {
            // Setting key to 0 consumes the key press. Without this a cursor key on a combo that
            // has the focus would change its choice, and the change handler would put a line into
            // edit that the user is only browsing.
            if (cboBestellKeyDown(key, shift)) key = 0;
        };
    };
    combo("cboBestellBauteil", [this](QObject* s) { cboBestellBauteilChange(s); });
    combo("cboBestellCase", [this](QObject* s) { cboBestellCaseChange(s); });
    combo("cboBestellProjekt", [this](QObject* s) { cboBestellProjektChange(s); });
    combo("cboBestellAdr1", [this](QObject* s) { cboBestellAdrChange(1, s); });
    combo("cboBestellAdr2", [this](QObject* s) { cboBestellAdrChange(2, s); });

    auto click = [this](const char* name, std::function<void(QObject*)> fn) {
        if (auto* b = FindAs<QAbstractButton>(QLatin1String(name)))
            QObject::connect(b, &QAbstractButton::clicked, this, [fn, b] { Guarded([&] { fn(b); }); });
    };
    // The seven status buttons share one handler, which takes the new status from the Tag of the
    // button that was clicked.
    for (const char* n : {"spBestOffen", "spBestBestellt", "spBestTeil", "spBestGeliefert", "spBestEingelagert", "spBestSpaeter",
                          "spBestStorno"})
        click(n, [this](QObject* s) { spBestStatusClick(s); });
    click("spBestTerm1", [this](QObject*) { spBestTermClick(1); });
    click("spBestTerm2", [this](QObject*) { spBestTermClick(2); });
    click("spBestellCalc", [this](QObject*) { spBestellCalcClick(); });
    click("spBestellResetStaffel", [this](QObject*) { spBestellResetStaffelClick(); });
    click("spBestellLief1SetStaffel", [this](QObject*) { spBestellLiefSetStaffelClick(1); });
    click("spBestellLief2SetStaffel", [this](QObject*) { spBestellLiefSetStaffelClick(2); });
    click("spBestellDet", [this](QObject* s) { spBestellDetClick(s); });
    click("spBestellBauteil", [this](QObject* s) { spBestellBauteilClick(s); });
    // spBestellBauteilMouseUp: the right button without a modifier key picks as well
    if (auto* b = FindAs<QWidget>(QStringLiteral("spBestellBauteil"))) {
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(b, &QWidget::customContextMenuRequested, this, [this, b] {
            if (QApplication::keyboardModifiers() == Qt::NoModifier) Guarded([&] { spBestellBauteilClick(b); });
        });
    }

    auto named = [this](const char* n, std::function<void(QObject*)> fn) {
        RegisterHandler(Owner(), QLatin1String(n), [fn](QObject* s) { Guarded([&] { fn(s); }); });
    };
    named("dsBestellDataChange", [this](QObject* s) { dsBestellDataChange(s, nullptr); });
    named("SetBestellLiefEnable", [this](QObject*) { SetBestellLiefEnable(); });
    named("FillcboBestellLief", [this](QObject*) { FillcboBestellLief(); });
    // A caller may pass its own combo as the sender and gets that one filled; with any other
    // sender the page's variant combo is filled.
    named("FillcboCase", [this](QObject* s) {
        auto* c = qobject_cast<QComboBox*>(s);
        if (!c) c = FindAs<QComboBox>(QStringLiteral("cboBestellCase"));
        FillcboCase(I(Value("Bauteil_ID")), I(Value("BauteilVariante_ID")), c);
    });
    named("spBestellDetClick", [this](QObject* s) { spBestellDetClick(s); });
    named("CalcPreisstaffel", [this](QObject*) { CalcPreisstaffel(false); });

    if (auto* grid = FindAs<TDBGrid>(QStringLiteral("grdBestell"))) SetBestellCellDrawing(*grid);
    // A calculator that was set before this call stays in place; the dialog is just the default.
    if (!RunCalculator)
        RunCalculator = [this](double v) {
            return RunCalculatorDialog(Owner(), QString::fromUtf8("Taschenrechner Menge"), v);
        };
    SetupGridEditors();
}

// Hooks the calculation to the fields themselves, so it runs whether a value comes from an edit
// control, the grid or code. A new Menge leads to a new choice of price tier. Unit price and
// discount both enter the total of their supplier and share one handler, which is told the
// supplier number 1 or 2.
void TPageBestell::BindLineFields() {
    TZQuery& q = *qBestell_;
    if (TField* f = q.FindField(QStringLiteral("Menge")))
        f->OnChange = [this](TField&) { qBestellMengeChange(); };
    for (int s : {1, 2})
        for (const char* c : {"EPreis", "Rabatt"})
            if (TField* f = q.FindField(QStringLiteral("Lief%1_").arg(s) + QLatin1String(c)))
                f->OnChange = [this, s](TField&) { qBestellLiefEPreisChange(s); };
}

// Connects or disconnects the page's refresh. CalcPreisstaffel disconnects it while it writes
// several fields, as otherwise the whole page would be refreshed after single field changes, with
// the line half calculated.
void TPageBestell::AttachDataChange(bool on) {
    if (!dsBestell_) return;
    if (on)
        dsBestell_->OnDataChange = [this](TDataSource& ds, TField* field) { Guarded([&] { dsBestellDataChange(&ds, field); }); };
    else
        dsBestell_->OnDataChange = nullptr;
}

// Puts the line into edit unless it is in edit or insert already. A new line thus stays in insert,
// and callers can use this before each write without checking first.
void TPageBestell::EditLine() {
    TZQuery& q = *qBestell_;
    if (!Editing(q)) q.Edit();
}

// Takes over a choice that may have been made in another combo, such as the one shown in a grid
// cell. Its index is copied to the page's own combo, so both need the same items in the same
// order. Returns the page's combo, or null when it does not exist.
QComboBox* TPageBestell::TakeComboChoice(const char* name, QObject* sender) {
    auto* own = FindAs<QComboBox>(QLatin1String(name));
    auto* from = qobject_cast<QComboBox*>(sender);
    if (!own) return nullptr;
    if (from && from != own) SelectCombo(name, from->currentIndex());
    ComboHint(own);
    return own;
}

// Selects without sending signals, so a selection made by code is not mistaken for the user's
// choice. An index past the end selects nothing: with 3 items, index 3 becomes -1.
void TPageBestell::SelectCombo(const char* name, int index) {
    auto* c = FindAs<QComboBox>(QLatin1String(name));
    if (!c) return;
    {
        const QSignalBlocker block(c);
        c->setCurrentIndex(index < c->count() ? index : -1);
    }
    ComboHint(c);
}

void TPageBestell::SelectComboByObject(const char* name, qint64 id) {
    auto* c = FindAs<QComboBox>(QLatin1String(name));
    if (!c) return;
    {
        const QSignalBlocker block(c);
        // An ID that is not among the items gives -1 from findData, which leaves the combo without
        // a selection instead of showing the previous line's entry.
        c->setCurrentIndex(c->findData(qlonglong(id)));
    }
    ComboHint(c);
}

// ---- the refresh of the page --------------------------------------------------------------

const TPageBestell::LinePictures& TPageBestell::LinePicturesOf(TZConnection& conn, qint64 part, qint64 variant) {
    if (linePictures_ && linePictures_->part == part && linePictures_->variant == variant) return *linePictures_;
    // The timer is started just when the cache is empty. A change to another pair replaces the
    // content and relies on the timer already pending. It fires once the event loop runs again, so
    // the next action sees pictures that were changed meanwhile.
    if (!linePictures_) QTimer::singleShot(0, this, [this] { linePictures_.reset(); });  // the action is over
    LinePictures p;
    p.part = part;
    p.variant = variant;
    p.partFoto = TBildList::GetBauteilFotoID(conn, part);
    // A part without its own picture falls back to the picture of its type.
    if (p.partFoto == 0) p.partFoto = TBildList::GetBauteilTypFotoID(conn, part);
    p.variantFoto = TBildList::GetBVarianteFotoID(conn, variant);
    p.gehauseFoto = TBildList::GetGehauseFotoID(conn, variant);
    linePictures_ = p;
    return *linePictures_;
}

// Brings the whole page in line with the current record, and is called by the data source as well
// as directly by methods that changed several fields. The numbered steps depend on their order in
// places: the offers are loaded in step 14 before step 15 indexes them. Selections are set with
// signals blocked, so the refresh does not start the change handlers. A null sender means that the
// part combo already holds the user's choice.
void TPageBestell::dsBestellDataChange(QObject* sender, TField*) {
    TraceScope t(QStringLiteral("TfrmMain.dsBestellDataChange"));
    TZQuery& q = *qBestell_;
    auto enable = [this](const char* n, bool on) {
        if (auto* w = FindAs<QWidget>(QLatin1String(n))) w->setEnabled(on);
    };
    const bool ro = ReadOnlyMode();
    // A new line in a list without records still reports an empty dataset, so the insert state
    // counts as having a line.
    const bool hasLine = q.Active() && (!q.IsEmpty() || q.State() == TDataSetState::Insert);
    const qint64 status = I(Value("Status"));
    const bool archived = I(Value("Archiv")) != 0;
    // 1.
    enable("spGotoBauteil", I(Value("Bauteil_ID")) > 0);
    enable("spGotoBauteilLG", I(Value("BauteilVariante_ID")) > 0);
    enable("spGotoAdrL1", I(Value("Lief1_Adr_ID")) > 0);
    enable("spGotoAdrL2", I(Value("Lief2_Adr_ID")) > 0);
    // A filter button stays enabled while it is pressed, even on a line without that supplier.
    // Otherwise the user could not release the filter again.
    enable("spBestellFilterLief1", I(Value("Lief1_Adr_ID")) > 0 || Down("spBestellFilterLief1"));
    enable("spBestellFilterLief2", I(Value("Lief2_Adr_ID")) > 0 || Down("spBestellFilterLief2"));
    enable("spBestellOctopart1", !Value("Lief1_BestellNr").toString().isEmpty());
    enable("spBestellOctopart2", !Value("Lief2_BestellNr").toString().isEmpty());
    enable("spGotoProjektBestell", I(Value("Projekt_ID")) > 0);
    // The base condition for changing the line: a writable page, a line, not archived and a status
    // other than 3. Calculator, part selection and tier reset below also need status 0. A line
    // with status 1 can thus still get new dates, but no new quantity from the calculator.
    const bool term = !ro && hasLine && !archived && status != 3;
    enable("spBestTerm1", term);
    enable("spBestTerm2", term);
    enable("spBestellCalc", term && status == 0);
    enable("spBestellBauteil", term && status == 0);
    enable("spBestellResetStaffel", term && status == 0);
    enable("spHandbuch9Exec", !Value("Handbuch").toString().isEmpty());
    enable("spHandbuch9", term);
    enable("spGotoBauteilA1", I(Value("Lief1_BauteilAdr_ID")) > 0);
    enable("spGotoBauteilA2", I(Value("Lief2_BauteilAdr_ID")) > 0);
    // 2.
    SelectComboByObject("cboBestellProjekt", I(Value("Projekt_ID")));
    // 3.
    for (int s : {1, 2}) {
        const QString p = QStringLiteral("Lief%1_").arg(s);
        auto v = [&](const char* c) { return Value((p + QLatin1String(c)).toLatin1().constData()); };
        enable(s == 1 ? "spBestellLief1SetStaffel" : "spBestellLief2SetStaffel",
               term && I(Value("Bauteil_ID")) > 0 && !v("BestellNr").toString().isEmpty() && I(v("Adr_ID")) > 0 &&
                   F(v("EPreis")) > 0.0);
    }
    // 4. the button of the line's status
    const QVariant st = Value("Status");
    // The raw value is tested because I() turns NULL into 0, which would press the button with Tag
    // 0 on a line that has no status. With NULL or a value outside 0 to 6 the buttons are left as
    // they are; spBestStatusClick relies on this and resets the clicked button itself.
    if (!Null(st) && status >= 0 && status <= 6)
        for (const char* n : {"spBestOffen", "spBestBestellt", "spBestTeil", "spBestGeliefert", "spBestEingelagert", "spBestSpaeter",
                              "spBestStorno"})
            if (auto* b = FindAs<QAbstractButton>(QLatin1String(n))) {
                const QSignalBlocker block(b);
                b->setChecked(Tag(b) == status);
            }
    // 5.
    enable("spBestellFilterDatum", !Null(Value("SDatum")) || Down("spBestellFilterDatum"));
    enable("spOInfoEtikett", !Value("Info").toString().isEmpty());
    // 6.
    if (auto* box = FindAs<QCheckBox>(QStringLiteral("dbBestArchiv")); box && Tag(box) == 0) {
        const QSignalBlocker block(box);
        box->setChecked(archived);
    }
    // 7. delete protection of ordered and archived lines
    const bool deletable = !(DeleteProtectionLevel() == 1 && (status != 0 || archived));
    if (auto* del = FindAs<QWidget>(QStringLiteral("spODelete"))) del->setVisible(deletable);
    if (auto* grid = FindAs<TDBGrid>(QStringLiteral("grdBestell"))) grid->SetNoDelete(!deletable);
    // 8.
    BildBestell.ReadOnly = archived;
    // 9.
    chkBestellLiefSetCheck();
    // 10. article links
    BestellUrl1.clear();
    BestellUrl2.clear();
    TZConnection& conn = q.Connection() ? *q.Connection() : DB();
    if (q.Active() && !q.IsEmpty()) {
        const QString nr1 = Value("Lief1_BestellNr").toString(), nr2 = Value("Lief2_BestellNr").toString();
        if (!nr1.isEmpty()) BestellUrl1 = GetUrlBestnr(conn, I(Value("Lief1_Adr_ID")), URLEncode(nr1));
        if (!nr2.isEmpty()) BestellUrl2 = GetUrlBestnr(conn, I(Value("Lief2_Adr_ID")), URLEncode(nr2));
    }
    enable("spGotoBestL1Online", !BestellUrl1.isEmpty());
    enable("spGotoBestL2Online", !BestellUrl2.isEmpty());
    // 11.
    ShowVariantStock();
    // 12. pictures of the line, its variant, package and part
    if (q.Active()) {
        const LinePictures& pics = LinePicturesOf(conn, I(Value("Bauteil_ID")), I(Value("BauteilVariante_ID")));
        BildBestell.SetFotoID(false, I(Value("Foto_ID")), 0, 0, pics.variantFoto, pics.gehauseFoto, pics.partFoto);
        BildBestell.ReadOnly = archived;
    }
    // 13.
    SetBestellLiefEnable();
    // 14. a new line: its variants and offers
    const qint64 id = I(Value("ID"));
    // Variants and offers are read again only when the ID differs from the last one shown, since
    // this needs queries. A method that changes the part on the same line sets LastBestellID to -1
    // to force the reload. An unsaved line has ID 0.
    if (id != LastBestellID) {
        LastBestellID = id;
        auto* part = FindAs<QComboBox>(QStringLiteral("cboBestellBauteil"));
        auto* cases = FindAs<QComboBox>(QStringLiteral("cboBestellCase"));
        const qint64 bauteil = I(Value("Bauteil_ID"));
        const int partIndex = part ? part->findData(qlonglong(bauteil)) : -1;
        if (cases) {
            // The part must stand at index 1 or higher. Index 0 and a part that is not found (-1)
            // both lead to an empty, disabled variant combo.
            if (partIndex > 0) {
                cases->setEnabled(!ro && !Down("spBestelltArchiv") && part->isEnabled());
                FillcboCase(bauteil, I(Value("BauteilVariante_ID")), cases);
            } else {
                cases->setEnabled(false);
                const QSignalBlocker block(cases);
                cases->clear();
                cases->setToolTip(QString());
                SetShowHint(cases, false);
            }
        }
        FillcboBestellLief();
        // Skipped for a null sender, as cboBestellBauteilChange calls this method after it has
        // already set the part combo.
        if (sender) SelectComboByObject("cboBestellBauteil", bauteil);
    }
    // 15.
    ShowPiecesOf(1);
    ShowPiecesOf(2);
    // 16.
    SetBestellMengeColor();
    // 17.
    SetBestChartEnable();
}

void TPageBestell::SetBestChartEnable() {
    // the price chart of the line's variant, when the first offer was read for it (the
    // variant test is the one that enables spGotoBauteilLG, which this page does not show)
    const qint64 variant = I(Value("BauteilVariante_ID"));
    // The size is tested before the index because the list may be empty or hold just entry 0.
    // Comparing the variant ID keeps the chart off while the offers still belong to another
    // variant of the line.
    const bool chart = BestellAngebote.size() > 1 && BestellAngebote[1].Art == 1 && variant > 0 &&
                       BestellAngebote[1].BauteilVariante_ID == variant;
    if (auto* b = FindAs<QWidget>(QStringLiteral("spBestChart"))) b->setEnabled(chart);
}

// Shows how many pieces the ordered packing units amount to, from the offer selected in the
// supplier combo. For a pack size of 100 and 2.5 units the edit shows 250. No selection hides
// label and edit, an index beyond the offer list leaves them untouched, and a pack size of 0 hides
// them after their texts are set. Returns whether they are visible.
bool TPageBestell::ShowPiecesOf(int s) {
    auto* combo = FindAs<QComboBox>(QStringLiteral("cboBestellAdr%1").arg(s));
    auto* label = FindAs<QLabel>(QStringLiteral("lbBestL%1Stck").arg(s));
    auto* edit = FindAs<QLineEdit>(QStringLiteral("edBestellMengeStck%1").arg(s));
    if (!combo || !label || !edit) return false;
    const int i = combo->currentIndex();
    if (i < 0) {
        label->hide();
        edit->hide();
        return false;
    }
    if (i >= int(BestellAngebote.size())) return false;
    const TBestellAngebot& a = BestellAngebote[size_t(i)];
    const bool visible = a.VPEMenge > 0.0;
    label->setVisible(visible);
    edit->setVisible(visible);
    TZQuery& q = *qBestell_;
    const QString p = QStringLiteral("Lief%1_").arg(s);
    TField* rabatt = q.Active() ? q.FindField(p + QStringLiteral("Rabatt")) : nullptr;
    // A missing field, NULL and 0 all count as no discount, and the label then gets an empty
    // discount text.
    const bool noDiscount = !rabatt || rabatt->IsNull() || rabatt->AsFloat() == 0.0;
    label->setText(PiecesLabel(a.VPEMenge, noDiscount ? QString() : rabatt->DisplayText()));
    edit->setText(FormatFloat(QStringLiteral("0.####"), a.VPEMenge * F(Value((p + QStringLiteral("MengeVPE")).toLatin1().constData()))));
    return visible;
}

// Collects the state of the line, lets BestellLiefEnable decide and applies the returned rules to
// the controls by name. The decision itself has no access to the controls, so a new permission
// belongs in that function and not here. Controls that do not exist on the page are passed over.
void TPageBestell::SetBestellLiefEnable() {
    TZQuery& q = *qBestell_;
    TBestellLineValues v;
    v.active = q.Active();
    v.listEmpty = !q.Active() || (q.IsEmpty() && q.State() != TDataSetState::Insert);
    v.readOnlyMode = ReadOnlyMode();
    v.archiv = Value("Archiv");
    v.status = Value("Status");
    v.useLief12 = Value("UseLief12");
    if (auto* part = FindAs<QComboBox>(QStringLiteral("cboBestellBauteil"))) v.bauteilIndex = part->currentIndex();
    v.termin1 = Value("Termin1");
    v.termin2 = Value("Termin2");
    v.today = Clock::instance().today();
    v.liefMengeVPE = F(Value("Lief_MengeVPE"));
    const TBestellEnable e = BestellLiefEnable(v);
    // The order of the casts matters: database edits and memos are tried before the plain
    // QLineEdit, so that their read-only state is set through SetControlReadOnly and not directly
    // on the widget.
    for (const TControlRule& r : e.rules) {
        QObject* o = Find(QLatin1String(r.name));
        if (!o) continue;
        if (r.prop == TControlProp::Enabled) {
            if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(r.value);
        } else if (auto* ed = qobject_cast<TDBEdit*>(o)) {
            ed->SetControlReadOnly(r.value);
        } else if (auto* memo = qobject_cast<TDBMemo*>(o)) {
            memo->SetControlReadOnly(r.value);
        } else if (auto* le = qobject_cast<QLineEdit*>(o)) {
            le->setReadOnly(r.value);
        }
    }
    bool mengeDone = false;
    for (const TControlColor& c : e.colours) {
        auto* w = FindAs<QWidget>(QLatin1String(c.name));
        SetColor(w, c.brush);
        if (w) {
            QPalette p = w->palette();
            // The text colour is set on both branches. Without the reset to the application's
            // colour, a softened text would remain after moving to a line that does not call for
            // it.
            p.setColor(QPalette::Text, c.softFont ? SoftenColor(Qt::black) : QApplication::palette(w).color(QPalette::Text));
            w->setPalette(p);
        }
        // the delivered-quantity edit between the date edits and the NotStored group
        if (!mengeDone && QLatin1String(c.name) == QLatin1String("dbedBestTerm2")) {
            SetBestellMengeColor();
            mengeDone = true;
        }
    }
}

// Colours the quantity edit by the delivery state of the line. The booking buttons are updated
// first because their enabled state is part of the decision; with the old state the colour would
// belong to the previous line. When no rule gives a colour, the default for the page mode and the
// edit's own state is used.
void TPageBestell::SetBestellMengeColor() {
    auto* edit = FindAs<QLineEdit>(QStringLiteral("dbedBestellMenge1"));
    if (!edit) return;
    UpdateBookingButtons();
    auto* lief = FindAs<QWidget>(QStringLiteral("btnBestellLiefBuch"));
    auto* lager = FindAs<QWidget>(QStringLiteral("btnBestellLagerBuch"));
    const TBestellLieferung l = BestellLieferungOf(*qBestell_, ReadOnlyMode());
    const std::optional<TColor> c =
        BestellMengeColor(l, F(Value("Lief_MengeVPE")), lief && lief->isEnabled(), lager && lager->isEnabled());
    SetColor(edit, c ? *c : BestellMengeDefaultColor(ReadOnlyMode(), edit->isEnabled()));
}

// Opens or closes the info panel according to the checked state of the button. With a sender, the
// main panel also grows or shrinks by the height of the info panel; a call without a sender just
// applies the state and leaves the height alone, so repeated calls do not add up.
void TPageBestell::spBestellDetClick(QObject* sender) {
    auto* det = FindAs<QAbstractButton>(QStringLiteral("spBestellDet"));
    auto* infoPanel = FindAs<QWidget>(QStringLiteral("panBestellInfo"));
    auto* main = FindAs<QWidget>(QStringLiteral("panBestMain"));
    if (!det || !infoPanel || !main) return;
    QFont f = det->font();
    f.setFamily(QStringLiteral("Arial"));
    det->setFont(f);
    // The minimum height is 21 plus the heights of the three panels that exist. Panels of 40, 180
    // and 120 give 361, and an open info panel of 150 raises this to 511.
    int minimum = 21;
    for (const char* n : {"panTopBestell", "panBestell", "panBestellLief"})
        if (auto* w = FindAs<QWidget>(QLatin1String(n))) minimum += w->height();
    if (det->isChecked()) {
        det->setText(QString::fromUtf8("▲"));
        infoPanel->setVisible(true);
        if (sender) main->resize(main->width(), main->height() + infoPanel->height());
        main->setMinimumHeight(minimum + infoPanel->height());
        CallHandler(Owner(), QStringLiteral("FormNeuberechnung"), nullptr);
    } else {
        det->setText(QString::fromUtf8("▼"));
        infoPanel->setVisible(false);
        main->setMinimumHeight(minimum);
        if (sender) main->resize(main->width(), main->height() - infoPanel->height());
    }
}

// ---- offers and variants ----------------------------------------------------------------

void TPageBestell::FillcboBestellLief() {
    TZQuery& q = *qBestell_;
    auto* c1 = FindAs<QComboBox>(QStringLiteral("cboBestellAdr1"));
    auto* c2 = FindAs<QComboBox>(QStringLiteral("cboBestellAdr2"));
    if (!c1 || !c2) return;
    TBestellAngebotLine line;
    line.Bauteil_ID = I(Value("Bauteil_ID"));
    line.BauteilVariante_ID = I(Value("BauteilVariante_ID"));
    line.Lief1_BauteilAdr_ID = I(Value("Lief1_BauteilAdr_ID"));
    line.Lief2_BauteilAdr_ID = I(Value("Lief2_BauteilAdr_ID"));
    line.Lief1_Adr_ID = I(Value("Lief1_Adr_ID"));
    line.Lief2_Adr_ID = I(Value("Lief2_Adr_ID"));
    auto* blocked = FindAs<QAbstractButton>(QStringLiteral("chkAdrGesperrt"));
    const QString caption = blocked && !blocked->text().isEmpty() ? blocked->text() : QStringLiteral("Gesperrt");
    const TBestellAngebotItems items =
        FillBestellAngebote(q.Connection() ? *q.Connection() : DB(), line, BestellAngebote, caption);
    for (auto [c, index] : {std::pair{c1, items.index1}, std::pair{c2, items.index2}}) {
        {
            // Clearing and refilling would otherwise send index changes while the list is
            // incomplete. The blocker ends with the inner scope, before the hint is set.
            const QSignalBlocker block(c);
            c->clear();
            for (int i = 0; i < items.texts.size(); ++i) c->addItem(items.texts[i], qlonglong(items.objects[i]));
            c->setCurrentIndex(index);
        }
        ComboHint(c);
    }
    // the chart follows the offers, also on a line that is not saved yet
    SetBestChartEnable();
}

// Fills the given combo with the variants of a part and selects one by its ID. If that ID is not
// in the list, nothing is selected. The blocker lasts to the end of the method, so neither the
// refill nor the selection sends a signal.
void TPageBestell::FillcboCase(qint64 bauteilId, qint64 selectId, QComboBox* combo) {
    if (!combo) return;
    TZQuery& q = *qBestell_;
    const TCaseItems items = FillCaseItems(q.Connection() ? *q.Connection() : DB(), bauteilId);
    const QSignalBlocker block(combo);
    combo->clear();
    for (int i = 0; i < items.texts.size(); ++i) combo->addItem(items.texts[i], qlonglong(items.objects[i]));
    combo->setCurrentIndex(combo->findData(qlonglong(selectId)));
}

// ---- price tiers ----------------------------------------------------------------------------

TPreisLine TPageBestell::ReadPreisLine() const {
    TPreisLine l;
    l.Menge = Value("Menge");
    l.Status = Value("Status");
    l.UseLief12 = Value("UseLief12");
    l.BauteilVariante_ID = Value("BauteilVariante_ID");
    for (int s : {0, 1})
        for (int c = 0; c < PreisLiefColumns().size(); ++c) {
            const QString name = QStringLiteral("Lief%1_").arg(s + 1) + PreisLiefColumns()[c];
            const QVariant v = Value(name.toLatin1().constData());
            TPreisLief& p = l.L[s];
            // The pointers must stand in the same order and number as PreisLiefColumns(), as they
            // are reached by the column's index. The two arrays in WritePreisLine have the same
            // order; a new column has to be added in all of these places.
            QVariant* cols[] = {&p.Adr_ID, &p.BauteilAdr_ID, &p.BestellNr, &p.MengeVPE, &p.EPreis, &p.Rabatt, &p.GPreis};
            *cols[c] = v;
        }
    return l;
}

// Writes only the fields whose value differs between the two states, so unchanged fields raise no
// change events. The dataset must be in edit or insert already; the callers see to that.
void TPageBestell::WritePreisLine(const TPreisLine& before, const TPreisLine& after) {
    TZQuery& q = *qBestell_;
    auto write = [&q](const QString& name, const QVariant& a, const QVariant& b) {
        if (Same(a, b)) return;
        TField* f = q.FindField(name);
        if (!f) return;
        // the field's own change handler stays away from a write of the calculation
        auto handler = std::move(f->OnChange);
        f->OnChange = nullptr;
        try {
            WriteField(f, b);
        } catch (...) {
            f->OnChange = std::move(handler);
            throw;
        }
        f->OnChange = std::move(handler);
    };
    for (int s : {0, 1}) {
        const TPreisLief& x = before.L[s];
        const TPreisLief& y = after.L[s];
        const QVariant xs[] = {x.Adr_ID, x.BauteilAdr_ID, x.BestellNr, x.MengeVPE, x.EPreis, x.Rabatt, x.GPreis};
        const QVariant ys[] = {y.Adr_ID, y.BauteilAdr_ID, y.BestellNr, y.MengeVPE, y.EPreis, y.Rabatt, y.GPreis};
        for (int c = 0; c < PreisLiefColumns().size(); ++c)
            write(QStringLiteral("Lief%1_").arg(s + 1) + PreisLiefColumns()[c], xs[c], ys[c]);
    }
    write(QStringLiteral("UseLief12"), before.UseLief12, after.UseLief12);
}

// Shows the piece count that a calculation returned, whereas ShowPiecesOf derives it from the
// selected offer. If the calculation did not touch it, the display stays as it is. When it is to
// be hidden, the old texts are kept out of sight.
void TPageBestell::ShowPieces(int s, const TPreisPieces& p) {
    if (!p.touched) return;
    auto* label = FindAs<QLabel>(QStringLiteral("lbBestL%1Stck").arg(s));
    auto* edit = FindAs<QLineEdit>(QStringLiteral("edBestellMengeStck%1").arg(s));
    if (!label || !edit) return;
    if (p.visible) {
        // the discount as its column shows it
        TField* rabatt = qBestell_->FindField(QStringLiteral("Lief%1_Rabatt").arg(s));
        const bool noDiscount = !rabatt || rabatt->IsNull() || rabatt->AsFloat() == 0.0;
        label->setText(PiecesLabel(p.vpe, noDiscount ? QString() : rabatt->DisplayText()));
        edit->setText(p.text);
    }
    label->setVisible(p.visible);
    edit->setVisible(p.visible);
}

// Chooses the price tier for the line's quantity and writes the result to fields, combos and piece
// counts. The rules are in CalcPreisstaffelLine; this method gathers the input and applies the
// output. It does nothing unless the line is in edit or insert, so callers start the edit first.
// With checkCombos set, as after a change of part or variant, the calculation is told to look at
// the combo selections too.
void TPageBestell::CalcPreisstaffel(bool checkCombos) {
    TZQuery& q = *qBestell_;
    // 1.
    if (inPreisstaffel_ || !q.Active() || !Editing(q) || (q.IsEmpty() && q.State() != TDataSetState::Insert) ||
        BestellAngebote.size() < 2)
        return;
    TraceScope t(QStringLiteral("TfrmMain.CalcPreisstaffel"));
    // The re-entry flag and the detached refresh of the page are restored on every way out.
    struct Guard {
        TPageBestell& page;
        explicit Guard(TPageBestell& p) : page(p) {
            page.inPreisstaffel_ = true;
            page.AttachDataChange(false);
        }
        ~Guard() {
            page.AttachDataChange(true);
            page.inPreisstaffel_ = false;
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    } guard(*this);
    // 2.
    if (BestellAngebote[1].Art != 1 || q.ControlsDisabled()) FillcboBestellLief();
    auto* c1 = FindAs<QComboBox>(QStringLiteral("cboBestellAdr1"));
    auto* c2 = FindAs<QComboBox>(QStringLiteral("cboBestellAdr2"));
    TPreisInput in;
    in.offers = &BestellAngebote;
    in.lastItem = c1 ? c1->count() - 1 : -1;
    in.checkCombos = checkCombos;
    in.combo1 = c1 ? c1->currentIndex() : -1;
    in.combo2 = c2 ? c2->currentIndex() : -1;
    in.logOn = LogLevel >= 1;
    // The calculation is told when the user is typing in a price or order number edit of either
    // supplier.
    for (const char* n : {"dbedBestellLief1EP", "dbedBestellLief2EP", "dbedBestellLief1Nr", "dbedBestellLief2Nr"})
        if (auto* w = FindAs<QWidget>(QLatin1String(n)); w && w->hasFocus()) in.supplierEditFocused = true;
    TZConnection& conn = q.Connection() ? *q.Connection() : DB();
    // A callback, so the query runs only if the calculation asks for the variant's price. A
    // variant that is not in the table gives no value, which differs from a price of 0. It holds
    // the connection by reference and is used within this method only.
    in.variantPrice = [&conn](qint64 variant) -> std::optional<double> {
        std::unique_ptr<TZReadOnlyQuery> v(CreateROQuery(&conn));
        v->SQL().SetText(QStringLiteral("SELECT EPreis FROM bauteilvariante WHERE ID=") + QString::number(variant));
        v->Open();
        if (v->IsEmpty()) return std::nullopt;
        return v->Fields(0)->AsFloat();
    };
    const TPreisLine before = ReadPreisLine();
    const TPreisResult r = CalcPreisstaffelLine(in, before);
    if (TMainHost* h = TMainHost::instance())
        for (const QString& line : r.log) h->LogMsg(line, 0, 0);
    // Fields first, then the display: the selections are set with signals blocked, so they do not
    // count as a new choice of supplier and do not start another write.
    WritePreisLine(before, r.line);
    SelectCombo("cboBestellAdr1", r.combo1);
    SelectCombo("cboBestellAdr2", r.combo2);
    ShowPieces(1, r.pieces[0]);
    ShowPieces(2, r.pieces[1]);
    t.rename(QStringLiteral("CP25"));
    if (r.moveFocusToMenge)
        if (auto* m = FindAs<QWidget>(QStringLiteral("dbedBestellMenge"))) tmrSetFocus(m);
}

// Runs the tier calculation on request. If the line was being browsed, it is put into edit and
// posted right away. If the user was already editing, the changes stay unposted so that the user
// can still cancel, and the page is refreshed by hand because the calculation ran with the refresh
// detached.
void TPageBestell::spBestellResetStaffelClick() {
    TZQuery& q = *qBestell_;
    if (!q.Active() || q.IsEmpty()) return;
    const bool wasEditing = Editing(q);
    if (!wasEditing) q.Edit();
    CalcPreisstaffel(false);
    if (wasEditing)
        dsBestellDataChange(dsBestell_.get(), nullptr);
    else
        q.Post();
}

void TPageBestell::qBestellMengeChange() {
    TZQuery& q = *qBestell_;
    if (!q.Active() || (q.IsEmpty() && q.State() != TDataSetState::Insert)) return;
    // The calculation returns at once for a line that is not in edit, so this call has to come
    // first.
    EditLine();
    CalcPreisstaffel(false);
}

// Recalculates the supplier's total after a change of unit price or discount. It works on the
// fields directly and does not choose a tier, so a price entered by hand is not replaced.
void TPageBestell::qBestellLiefEPreisChange(int s) {
    TZQuery& q = *qBestell_;
    const QString p = QStringLiteral("Lief%1_").arg(s);
    TField* vpe = q.FindField(p + QStringLiteral("MengeVPE"));
    TField* price = q.FindField(p + QStringLiteral("EPreis"));
    TField* offer = q.FindField(p + QStringLiteral("BauteilAdr_ID"));
    TField* menge = q.FindField(QStringLiteral("Menge"));
    if (!vpe || !price || !offer || !menge) return;
    // For a supplier without an offer record the number of packing units has no source, so the
    // quantity is used, as if one unit were one piece. With Menge 50, a price of 0.12 and MengeVPE
    // 0, MengeVPE becomes 50. A value that is already set is kept.
    if (vpe->AsFloat() == 0.0 && offer->AsLargeInt() == 0 && price->AsFloat() > 0.0 && menge->AsFloat() > 0.0)
        WriteField(vpe, menge->AsFloat());
    if (CalcPreisSumme)
        CalcPreisSumme(price, vpe, q.FindField(p + QStringLiteral("Rabatt")), q.FindField(p + QStringLiteral("GPreis")));
}

// Takes over the line's unit price into the supplier offer of the part, creating the offer if
// there is none, and into the price of the variant. If another offer record was used than the line
// names, the line is pointed to it. Without part, supplier, order number or price nothing happens.
void TPageBestell::spBestellLiefSetStaffelClick(int s) {
    TraceScope t(QStringLiteral("TfrmMain.spBestellLief%1SetStaffelClick").arg(s));
    TZQuery& q = *qBestell_;
    if (!q.Active()) return;
    const QString p = QStringLiteral("Lief%1_").arg(s);
    auto v = [&](const char* c) { return Value((p + QLatin1String(c)).toLatin1().constData()); };
    const qint64 part = I(Value("Bauteil_ID")), variant = I(Value("BauteilVariante_ID"));
    const qint64 adr = I(v("Adr_ID")), offer = I(v("BauteilAdr_ID"));
    const QString nr = v("BestellNr").toString();
    const double price = F(v("EPreis"));
    const double packs = F(v("MengeVPE"));
    if (part == 0 || adr == 0 || nr.isEmpty() || price == 0.0) return;
    TZConnection& conn = q.Connection() ? *q.Connection() : DB();
    qint64 kept = 0;
    {
        // the offer, the variant's price and the line's offer change together or not at all
        TransactionGuard tx(conn);
        std::unique_ptr<TZQuery> b(CreateQuery(&conn));
        QStringList sql{QStringLiteral("SELECT * FROM bauteiladr"), QStringLiteral(" WHERE Bauteil_ID=") + QString::number(part),
                        QStringLiteral("  AND Adr_ID=") + QString::number(adr), QStringLiteral("  AND BestellNr= :BestNr ")};
        // Variant and offer narrow the search only when the line has them. The order number comes
        // from user input and is passed as a parameter; the other values in the statement are
        // integers.
        if (variant > 0) sql << QStringLiteral("  AND BauteilVariante_ID=") + QString::number(variant);
        if (offer > 0) sql << QStringLiteral("  AND ID=") + QString::number(offer);
        sql << QStringLiteral(" ORDER BY EPMenge");
        b->SQL().SetText(sql.join(QLatin1Char('\n')));
        b->ParamByName(QStringLiteral("BestNr"))->SetValue(nr);
        b->Open();
        if (b->IsEmpty()) {
            b->Append();
            b->FieldByName(QStringLiteral("Bauteil_ID"))->SetAsLargeInt(part);
            b->FieldByName(QStringLiteral("Adr_ID"))->SetAsLargeInt(adr);
            if (variant > 0) b->FieldByName(QStringLiteral("BauteilVariante_ID"))->SetAsLargeInt(variant);
            b->FieldByName(QStringLiteral("BestellNr"))->SetAsString(nr);
        } else {
            // the tier that the ordered packing units reach
            const double reach = std::max(std::trunc(packs), 1.0);
            b->Last();
            while (b->FieldByName(QStringLiteral("EPMenge"))->AsFloat() > reach && b->RecNo() > 1) b->Prior();
            b->Edit();
        }
        b->FieldByName(QStringLiteral("EPreis"))->SetAsFloat(price);
        TField* pm = b->FieldByName(QStringLiteral("EPreisM"));
        TField* me = b->FieldByName(QStringLiteral("MengeEP"));
        // EPreisM is kept equal to MengeEP times the unit price, but only where both are already
        // filled and positive. With MengeEP 100 and a new price of 0.05 it becomes 5.
        if (!pm->IsNull() && !me->IsNull() && pm->AsFloat() > 0.0 && me->AsFloat() > 0.0) pm->SetAsFloat(me->AsFloat() * price);
        b->Post();
        // Read after Post, because a new record gets its ID by being saved.
        kept = b->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        const double vpe = b->FieldByName(QStringLiteral("VPEMenge"))->AsFloat();
        b->Close();
        if (variant > 0) {
            b->SQL().SetText(QStringList{QStringLiteral("SELECT ID, EPreis FROM bauteilvariante"),
                                         QStringLiteral(" WHERE Bauteil_ID=") + QString::number(part),
                                         QStringLiteral("  AND ID=") + QString::number(variant)}
                                 .join(QLatin1Char('\n')));
            b->Open();
            if (!b->IsEmpty()) {
                b->Edit();
                // The offer's price is for one packing unit, the variant's price for one piece: a
                // price of 5 for a pack of 10 gives 0.5. The 1.0 stands in for a pack size that is
                // not positive, which keeps the division defined.
                b->FieldByName(QStringLiteral("EPreis"))->SetAsFloat(price / FirstPositive(vpe, 1.0));
                b->Post();
            }
            b->Close();
        }
        // Post saves the whole line, including other changes the user has pending. If the line
        // already names this offer, it is left alone and an edit in progress continues.
        if (kept != offer) {
            EditLine();
            WriteField(q.FieldByName(p + QStringLiteral("BauteilAdr_ID")), kept);
            q.Post();
        }
        tx.Commit();
    }
    // Both run after the commit, so the parts page and the supplier combos read the saved prices.
    CallHandler(Owner(), QStringLiteral("RefreshBauteil"), nullptr);
    FillcboBestellLief();
}

// ---- controls that write several fields ---------------------------------------------------

void TPageBestell::cboBestellBauteilChange(QObject* sender) {
    auto* own = TakeComboChoice("cboBestellBauteil", sender);
    auto* from = qobject_cast<QComboBox*>(sender);
    if (!own) return;
    TZQuery& q = *qBestell_;
    if (!q.Active()) return;
    const qint64 id = ComboID(own);
    // The same part again is no change. The exception is a stored 0 with nothing chosen: 0 equals
    // 0, but the field is not NULL, so the method goes on and clears it.
    if (id == I(Value("Bauteil_ID")) && !(id == 0 && !Null(Value("Bauteil_ID")))) return;
    EditLine();
    if (id != 0) {
        q.FieldByName(QStringLiteral("Bauteil_ID"))->SetAsLargeInt(id);
        q.FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(from ? from->currentText() : own->currentText());
    } else {
        q.FieldByName(QStringLiteral("Bauteil_ID"))->Clear();
    }
    // The variant belongs to the previous part, so it must go before the variants and offers are
    // read for the new one.
    q.FieldByName(QStringLiteral("BauteilVariante_ID"))->Clear();
    // The ID of the line has not changed, so -1 is needed to make the refresh reload variants and
    // offers. The null sender keeps it from selecting the part combo again. The calculation comes
    // last because it uses the new offers.
    LastBestellID = -1;
    dsBestellDataChange(nullptr, nullptr);
    CalcPreisstaffel(true);
}

// Sets the chosen variant and builds the line's name from part, variant and package. Choosing no
// variant leaves the plain part name and a NULL variant. Offers depend on the variant, so they are
// read again before the price tier is calculated.
void TPageBestell::cboBestellCaseChange(QObject* sender) {
    auto* own = TakeComboChoice("cboBestellCase", sender);
    if (!own) return;
    TZQuery& q = *qBestell_;
    if (!q.Active()) return;
    const qint64 id = ComboID(own);
    if (id == I(Value("BauteilVariante_ID"))) return;
    // 1.
    EditLine();
    auto* part = FindAs<QComboBox>(QStringLiteral("cboBestellBauteil"));
    const QString partText = part && part->currentIndex() > 0 ? part->currentText() : QString();
    TField* name = q.FieldByName(QStringLiteral("Bezeichnung"));
    // The name goes back to the part's text first, so that a change from one variant to another
    // does not carry the previous variant's name along. If no part is selected, the name on the
    // line is kept as the starting point.
    if (!partText.isEmpty()) name->SetAsString(partText);
    // 2.
    if (id == 0) {
        q.FieldByName(QStringLiteral("BauteilVariante_ID"))->Clear();
    } else {
        q.FieldByName(QStringLiteral("BauteilVariante_ID"))->SetAsLargeInt(id);
        TZConnection& conn = q.Connection() ? *q.Connection() : DB();
        std::unique_ptr<TZReadOnlyQuery> v(CreateROQuery(&conn));
        v->SQL().SetText(QStringLiteral("SELECT Bezeichnung, Gehause_ID, Info FROM bauteilvariante WHERE ID=") + QString::number(id));
        v->Open();
        if (!v->IsEmpty()) {
            // A variant without a name is passed on as an invalid QVariant and not as an empty
            // text, so the naming rule can tell the two apart.
            const QVariant variantName = v->Fields(0)->IsNull() ? QVariant() : QVariant(v->Fields(0)->AsString());
            const QString info = v->Fields(2)->AsString();
            const qint64 package = v->Fields(1)->AsLargeInt();
            QString packageName;
            if (package > 0) {
                std::unique_ptr<TZReadOnlyQuery> g(CreateROQuery(&conn));
                g->SQL().SetText(QStringLiteral("SELECT Bezeichnung FROM gehause WHERE ID=") + QString::number(package));
                g->Open();
                if (!g->IsEmpty()) packageName = g->Fields(0)->AsString();
            }
            name->SetAsString(BestellVariantName(name->AsString(), partText, variantName, packageName));
            // An empty Info of the variant does not overwrite what the line already has there.
            if (!info.isEmpty()) q.FieldByName(QStringLiteral("Info"))->SetAsString(info);
        }
    }
    // 3.
    FillcboBestellLief();
    CalcPreisstaffel(true);
}

// Writes the chosen project, with NULL for no project. NULL and 0 compare as equal, so choosing
// nothing on a line without a project does not start an edit.
void TPageBestell::cboBestellProjektChange(QObject* sender) {
    auto* own = TakeComboChoice("cboBestellProjekt", sender);
    if (!own) return;
    TZQuery& q = *qBestell_;
    if (!q.Active()) return;
    const qint64 id = ComboID(own);
    if (id == I(Value("Projekt_ID"))) return;
    EditLine();
    if (id != 0)
        q.FieldByName(QStringLiteral("Projekt_ID"))->SetAsLargeInt(id);
    else
        q.FieldByName(QStringLiteral("Projekt_ID"))->Clear();
}

// Applies the offer chosen in the combo of supplier s, which is 1 or 2, while the price line
// counts its suppliers from 0. The combo index is used directly as index into BestellAngebote and
// is therefore checked against both sizes.
void TPageBestell::cboBestellAdrChange(int s, QObject* sender) {
    const QByteArray name = "cboBestellAdr" + QByteArray::number(s);
    auto* own = TakeComboChoice(name.constData(), sender);
    if (!own) return;
    TZQuery& q = *qBestell_;
    const int i = own->currentIndex();
    if (!q.Active() || i < 0 || i >= int(BestellAngebote.size()) || i >= own->count()) return;
    const TPreisLine before = ReadPreisLine();
    const std::optional<TAngebotChoice> choice = ChooseAngebot(before, s - 1, BestellAngebote[size_t(i)]);
    // The line goes into edit only after the choice has produced a result, so a selection without
    // effect leaves it in browse.
    if (!choice) return;
    EditLine();
    WritePreisLine(before, choice->line);
    // WritePreisLine bypasses the change handlers of the fields it writes, so the piece count that
    // came with the choice is shown here.
    ShowPieces(s, choice->pieces);
}

// True for a cursor key without Shift, Ctrl or Alt while the list is being browsed. In edit or
// insert the cursor keys work in the combos as usual.
bool TPageBestell::cboBestellKeyDown(int key, Qt::KeyboardModifiers shift) const {
    const bool cursor = key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
    const bool plain = (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    return cursor && plain && qBestell_->State() == TDataSetState::Browse;
}

void TPageBestell::SetupGridEditors() {
    auto* grid = FindAs<TDBGrid>(QStringLiteral("grdBestell"));
    if (!grid) return;
    editors_ = new GridEditors(this);
    editors_->spNewClick = [this](TDataSet&) {
        CallHandler(Owner(), QStringLiteral("spNewClick"), Find(QStringLiteral("panTopBestell")));
    };
    // The grid's present delegate is read before it is replaced and goes on painting the cells.
    // The new one adds the choice of the editor.
    auto* delegate = new EditingGridDelegate(editors_, grid, grid->itemDelegate());
    delegate->OnSelectEditor = [this](QAbstractItemView* g, TField* field, QWidget*& editor) {
        Guarded([&] { grdBestellSelectEditor(g, field, editor); });
    };
    grid->setItemDelegate(delegate);
}

// Picks the in-place editor for a grid cell; editor stays null when the field has no special one
// or the page is read-only. The general rules of GridEditors go first, and the page adds its own
// fields after them. Names are compared without regard to case, and most fields are listed both as
// ID and as display column.
void TPageBestell::grdBestellSelectEditor(QAbstractItemView* grid, TField* field, QWidget*& editor) {
    editor = nullptr;
    if (ReadOnlyMode() || !field || !editors_) return;
    editors_->ReadOnlyMode = false;
    if (editors_->grdSelectEditor(grid, field, editor) && editor) return;
    editor = nullptr;
    const QString n = field->FieldName();
    auto is = [&n](std::initializer_list<const char*> names) {
        for (const char* x : names)
            if (n.compare(QLatin1String(x), Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    auto copy = [&](const char* source) {
        auto* c = FindAs<QComboBox>(QLatin1String(source));
        if (!c) return;
        // One grid combo is shared between the cells and is set up from the page's combo each
        // time. A choice made there comes back with a sender other than the page's combo, which
        // TakeComboChoice handles.
        QComboBox* shared = editors_->GetGridCombo();
        CopyObject(c, shared, editors_->FocusedCellRect);
        editor = shared;
    };
    if (is({"Bauteil_ID", "Bauteil"})) {
        copy("cboBestellBauteil");
    } else if (is({"BauteilVariante_ID", "bauteilvariante"})) {
        // The page's variant combo is disabled when the line has no usable part, and the cell then
        // gets no editor either.
        if (auto* c = FindAs<QComboBox>(QStringLiteral("cboBestellCase")); c && c->isEnabled()) copy("cboBestellCase");
    } else if (is({"Lief1_Adr_ID", "Lief1_Adr"})) {
        copy("cboBestellAdr1");
    } else if (is({"Lief2_Adr_ID", "Lief2_Adr"})) {
        copy("cboBestellAdr2");
    } else if (is({"Projekt_ID", "Projekt"})) {
        copy("cboBestellProjekt");
    } else if (is({"Archiv"})) {
        editors_->SelectEditorJaNein([this](QObject* s) { Guarded([&] { qBestellArchivEdit(s); }); }, field, editor);
    } else if (is({"UseLief12"})) {
        // Created on first use and then reused; KeepShared registers it with the editors. The item
        // positions are the stored values: 0 for the empty entry, 1 and 2 for the suppliers.
        if (!cboGridUseLief12_) {
            cboGridUseLief12_ = new QComboBox(Owner());
            cboGridUseLief12_->setObjectName(QStringLiteral("cboGridUseLief12"));
            cboGridUseLief12_->hide();
            auto* c1 = FindAs<QAbstractButton>(QStringLiteral("chkBestellLief1"));
            auto* c2 = FindAs<QAbstractButton>(QStringLiteral("chkBestellLief2"));
            cboGridUseLief12_->addItem(QString());
            cboGridUseLief12_->addItem(c1 ? c1->text() : QStringLiteral("Lieferant 1"));
            cboGridUseLief12_->addItem(c2 ? c2->text() : QStringLiteral("Lieferant 2"));
            HandlersOf(cboGridUseLief12_).OnChange = [this](QObject* s) { Guarded([&] { qBestellUseLief12Edit(s); }); };
            editors_->KeepShared(cboGridUseLief12_);
        }
        cboGridUseLief12_->setGeometry(editors_->FocusedCellRect);
        {
            const QSignalBlocker block(cboGridUseLief12_);
            // NULL shows the empty entry, just as 0 does, and a value outside 0 to 2 shows no
            // selection. The signals are blocked so that preparing the editor does not write to
            // the line.
            const int v = field->IsNull() ? 0 : field->AsInteger();
            cboGridUseLief12_->setCurrentIndex(v >= 0 && v < 3 ? v : -1);
        }
        auto* chk = FindAs<QWidget>(QStringLiteral("chkBestellLief1"));
        cboGridUseLief12_->setEnabled(!chk || chk->isEnabled());
        editor = cboGridUseLief12_;
    } else if (is({"OptA", "OptB", "OptC"})) {
        // The last letter gives the index: OptA is 0 and OptC is 2. It selects the holder of the
        // editor and, added to 64, the list number 64 to 66.
        const int k = n.right(1).toUpper().at(0).unicode() - 'A';
        if (editors_->SelectEditorLangList(optHolder_[k], editor, field, 64 + k, true))
            HandlersOf(optHolder_[k]).OnChange = [this](QObject* s) { Guarded([&] { editors_->qOptABCEdit(s); }); };
    }
}

// A yes/no combo in the grid writes its index into field: a new line first when the list is
// empty, else the line goes into edit; an unchanged choice does nothing.
void TPageBestell::qBestellComboEdit(QObject* sender, const QString& field) {
    TZQuery& q = *qBestell_;
    auto* c = qobject_cast<QComboBox*>(sender);
    TField* f = q.Active() ? q.FindField(field) : nullptr;
    if (!f) return;
    // NULL counts as index -1, so choosing entry 0 on a NULL field is a change and stores 0. On an
    // empty list the comparison is skipped, as there is no record to compare with.
    if (c && !q.IsEmpty() && c->currentIndex() == (f->IsNull() ? -1 : f->AsInteger())) return;
    if (q.IsEmpty() && q.State() != TDataSetState::Insert)
        CallHandler(Owner(), QStringLiteral("spNewClick"), Find(QStringLiteral("panTopBestell")));
    else
        EditLine();
    if (c) q.FieldByName(field)->SetAsInteger(c->currentIndex());
}

void TPageBestell::qBestellArchivEdit(QObject* sender) { qBestellComboEdit(sender, QStringLiteral("Archiv")); }

void TPageBestell::qBestellUseLief12Edit(QObject* sender) { qBestellComboEdit(sender, QStringLiteral("UseLief12")); }

// Sets the status from the Tag of the clicked button, together with today's date as status date.
// The button has already changed its checked state when this runs, so a refused click must be
// undone on the display as well.
void TPageBestell::spBestStatusClick(QObject* sender) {
    TZQuery& q = *qBestell_;
    const int tag = Tag(sender);
    // 1. a line that may not change keeps its status
    if (!q.Active() || q.ReadOnly() || Down("spBestelltArchiv") || ReadOnlyMode() ||
        (q.IsEmpty() && q.State() != TDataSetState::Insert)) {
        // The refresh presses the button of the stored status again. It leaves the buttons alone
        // when the status is NULL, so in that case the clicked one is released here.
        dsBestellDataChange(dsBestell_.get(), q.Active() ? q.FindField(QStringLiteral("Status")) : nullptr);
        if (Null(Value("Status")))
            if (auto* b = qobject_cast<QAbstractButton*>(sender)) {
                const QSignalBlocker block(b);
                b->setChecked(false);
            }
        return;
    }
    // 2.
    TField* status = q.FieldByName(QStringLiteral("Status"));
    // Clicking the current status again keeps its date. WriteField is used because it also writes
    // to a field that is marked read-only.
    if (status->IsNull() || status->AsInteger() != tag) {
        EditLine();
        CallHandler(Owner(), QStringLiteral("CheckActiveControlToDB"), nullptr);
        WriteField(status, tag);
        q.FieldByName(QStringLiteral("SDatum"))->SetAsVariant(Clock::instance().today());
    }
    // 3. "bestellt" from the one supplier the line names
    if (tag == 1 && I(Value("UseLief12")) == 0)
        if (const std::optional<int> use = UseLief12ForOrdered(Value("Lief1_Adr_ID"), Value("Lief1_BestellNr").toString(),
                                                               Value("Lief2_Adr_ID"), Value("Lief2_BestellNr").toString())) {
            EditLine();
            q.FieldByName(QStringLiteral("UseLief12"))->SetAsInteger(*use);
        }
    dsBestellDataChange(dsBestell_.get(), status);
}

void TPageBestell::spBestTermClick(int n) {
    TZQuery& q = *qBestell_;
    if (!q.Active()) return;
    CalendarClick(q.FindField(QStringLiteral("Termin%1").arg(n)));
}

// Offers the quantity to the calculator and writes back the result, which starts the tier
// calculation through the field's change handler. Allowed only for a line with status 0 on a
// writable page; no result from the calculator leaves the line untouched.
void TPageBestell::spBestellCalcClick() {
    TZQuery& q = *qBestell_;
    if (!q.Active() || q.IsEmpty() || ReadOnlyMode() || I(Value("Status")) != 0 || !RunCalculator) return;
    TField* menge = q.FieldByName(QStringLiteral("Menge"));
    const std::optional<double> r = RunCalculator(menge->AsFloat());
    if (!r) return;
    // Rounded to four decimals: 2.34567 becomes 23456.7, then 23457, then 2.3457. Comparing after
    // rounding avoids an edit for a difference that would not be stored.
    const double v = std::round(*r * 10000.0) / 10000.0;
    if (!menge->IsNull() && menge->AsFloat() == v) return;
    EditLine();
    menge->SetAsFloat(v);
}

// Shows a certain line on this page. The list is first switched to archived or current lines to
// match, as the line is searched only in the list that is loaded. If the switch already fits, a
// closed list is opened; an ID that is not found leaves the current row as it is.
void TPageBestell::GotoBestellen(qint64 id, bool archiv) {
    TraceScope t(QStringLiteral("TfrmMain.GotoBestellen"));
    if (auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain"))) pg->setActivePage(Tab());
    auto* archive = FindAs<QAbstractButton>(QStringLiteral("spBestelltArchiv"));
    TZQuery& q = *qBestell_;
    if (archive && archive->isChecked() != archiv) {
        // The button state is set first and its handler is then called by hand, because the
        // handler is what reloads the list.
        SetDown("spBestelltArchiv", archiv);
        spBestelltArchivClick(archive);
    } else if (!q.Active()) {
        spBestelltFilterSQLClick(nullptr);
    }
    if (q.Locate(QStringLiteral("ID"), qlonglong(id))) q.RequestCentreRow();
}

// Opens the line that was double-clicked in another list. That list needs an ID field; a missing
// or NULL Archiv counts as not archived.
void TPageBestell::grdBBestellDblClick(TDataSet* list) {
    Guarded([&] {
        if (!list || !list->Active() || list->IsEmpty()) return;
        TField* id = list->FindField(QStringLiteral("ID"));
        TField* archiv = list->FindField(QStringLiteral("Archiv"));
        if (!id || id->IsNull()) return;
        GotoBestellen(id->AsLargeInt(), archiv && !archiv->IsNull() && archiv->AsInteger() != 0);
    });
}

// ---- cell colours -------------------------------------------------------------------------

void TPageBestell::SetBestellCellDrawing(TDBGrid& grid) {
    grid.SetDrawMode(TGridDrawMode::Generic);
    // the part status colours as the buttons of the parts page have them when a cell is drawn
    std::function<TColor(int)> partStatus = [this](int s) {
        for (const PartsStatusButton& b : VariantStatusButtons())
            if (b.value == s) {
                if (auto* button = FindAs<TStatusButton>(QLatin1String(b.name))) return button->Color();
                return b.color;
            }
        return clBtnFace;
    };
    grid.OnPageColor = [partStatus](TDBGrid& g, TField* field, int row) -> std::optional<TColor> {
        const CellTrace trace("grdBestellDrawColumnCell");
        TDataSet* ds = g.DataSet();
        if (!ds || !field) return std::nullopt;
        TBestellCell c;
        c.fieldName = field->FieldName();
        c.fieldReadOnly = field->ReadOnly();
        // Values come from the row being painted and not from the current record, which is usually
        // another one. Reading through the field itself would give every row the colour of the
        // current line.
        c.value = ds->RowValue(row, field);
        if (TField* a = ds->FindField(QStringLiteral("Archiv"))) c.archiv = ds->RowValue(row, a);
        c.today = g.PaintDate();
        c.partStatusColor = partStatus;
        return BestellCellColor(c);
    };
}

void TPageBestell::SetBPBestellCellDrawing(TDBGrid& grid) {
    grid.SetDrawMode(TGridDrawMode::Generic);
    grid.OnCellColors = [](TDBGrid& g, TField* field, int row, const CellState& state) -> std::optional<CellColors> {
        const CellTrace trace("grdBPBestellDrawColumnCell");
        TDataSet* ds = g.DataSet();
        if (!ds || !field) return std::nullopt;
        // Selected and focused cells get fixed colours before any rule is asked, so the selection
        // stays visible on coloured rows.
        if (state.selected || state.focused) return CellColors{clNavy, clWindow};
        // A field that the dataset lacks gives no value at all, while an existing field that is
        // NULL gives a NULL variant. The colour rule receives the two cases separately.
        auto valueOf = [&](const char* n) -> std::optional<QVariant> {
            TField* f = ds->FindField(QLatin1String(n));
            if (!f) return std::nullopt;
            return ds->RowValue(row, f);
        };
        const std::optional<TColor> c = BPBestellCellColor(field->FieldName(), valueOf("Status"), valueOf("Archiv"), state.rowHighlight);
        return CellColors{c ? *c : clWindow, clDefault};
    };
}

}  // namespace vorak
