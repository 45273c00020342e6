/*
 * Checks and books the stock movements of a production run for the project or device on the
 * visible sheet. CreateComponents stores the lists of both kinds, builds the menu and buttons and
 * registers the two commands by name; it has to run first, because Prepare refuses without those
 * lists. Each command begins with Prepare, which fills a Form for the active kind, then posts open
 * edits and collects its lines from a fresh read of the position set. PruefeClick ends with a
 * message about the result. BucheClick goes on to settle its questions, plan the moves, write them
 * inside one RunStockAction and refresh the lists.
 */
#include "projects/data/forms/production_form.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QProgressBar>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/handlers.h"
#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "parts/bewegung.h"
#include "parts/stock.h"
#include "projects/data/forms/positions_form.h"
#include "projects/data/forms/projektrecords_form.h"
#include "projects/data/prodstock.h"
#include "projects/data/production.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/forms/fPBar.h"
#include "ui/forms/mainpage.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// The language list may hold fewer than n + 1 entries or none at all. With 100 entries loaded,
// text 99 comes from the list and text 115 from the built-in table, whose escapes are expanded
// here.
QString Lang(int n) {
    if (slLanguage().size() > n) return GetLangText(n);
    return ExpandLangEscapes(BuiltInLangText(n));
}

// Gives 0 for a missing or closed dataset, an empty one, an unknown field and NULL alike, so
// callers test for at least 1. MengeOffen is read through it too, which makes an empty quantity
// count as nothing open.
qint64 IdOf(const TDataSet* ds, const char* name) {
    if (!ds || !ds->Active() || ds->IsEmpty()) return 0;
    const TField* f = ds->FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

QString TextOf(const TDataSet* ds, const char* name) {
    if (!ds || !ds->Active() || ds->IsEmpty()) return QString();
    const TField* f = ds->FindField(QLatin1String(name));
    return f ? f->AsString() : QString();
}

}  // namespace

// What one click works on. The pointers are borrowed from records_ and positions_ and are looked
// up anew by Prepare for each command, so a Form is not kept between clicks.
struct TProductionCommands::Form {
    RecordKind kind = RecordKind::Project;
    TProjektRecords* records = nullptr;
    TProjektPositions* positions = nullptr;
    TDataSet* record = nullptr;
    bool project() const { return kind == RecordKind::Project; }
    // Number of the dialog title. BucheClick takes the number after it as the confirmation
    // question, so the texts must stay in pairs: 55 with 56 for a project, 141 with 142 for a
    // device.
    int captionText() const { return project() ? 55 : 141; }
};

TProductionCommands::TProductionCommands(QWidget* owner, ProjectSharedState& shared)
    : QObject(owner), owner_(owner), shared_(shared) {}

QObject* TProductionCommands::Find(const char* name) const { return FindComponent(owner_, QLatin1String(name)); }

// Index 0 is the project and 1 the device in both arrays; Prepare picks by the same rule. The
// lists are not owned here and must live as long as the commands can be called.
void TProductionCommands::CreateComponents(TProjektRecords* projects, TProjektRecords* devices,
                                           TProjektPositions* projectPositions, TProjektPositions* devicePositions) {
    records_[0] = projects;
    records_[1] = devices;
    positions_[0] = projectPositions;
    positions_[1] = devicePositions;

    auto* menu = qobject_cast<TPopupMenu*>(Find("popPMenge"));
    if (!menu) menu = MakeComponent<TPopupMenu>(owner_, QStringLiteral("popPMenge"), owner_);
    // An item whose name already exists is left untouched and gets no connection here. The click
    // handler copies the bare pointer in handler, which works because the calls below pass string
    // literals; a temporary string would be gone by the time of the click.
    auto item = [&](const char* name, const char* text, const char* handler) {
        if (Find(name)) return;
        auto* a = MakeComponent<QAction>(owner_, QLatin1String(name), owner_);
        a->setText(QString::fromUtf8(text));
        menu->addAction(a);
        QObject::connect(a, &QAction::triggered, this, [this, a, handler] {
            // the stock check's window comes with its own issue; the item waits for its routine
            if (HasHandler(owner_, QLatin1String(handler))) CallHandler(owner_, QLatin1String(handler), a);
        });
    };
    item("mnProjMengeTest", "Prüfe Menge für Produktion", "mnProjMengeTestClick");
    item("mnProjMengePruefe", "Prüfe Menge nach Produktion", "mnProjMengePruefeClick");
    item("mnProjMengeBuche", "Buche Menge nach Produktion", "mnProjMengeBucheClick");
    // Shares its handler with the item above. BucheClick tells the two apart by the sender, so the
    // action itself has to be passed along.
    item("mnProjMengeBucheX", "Buche Teil-Menge nach Produktion", "mnProjMengeBucheClick");

    // the quantity button of each tab shows the menu; the check has a button of its own
    for (RecordKind kind : {RecordKind::Project, RecordKind::Device}) {
        auto* top = qobject_cast<QWidget*>(Find(kindInfo(kind).topPanel));
        auto* bar = top ? qobject_cast<QBoxLayout*>(top->layout()) : nullptr;
        // A tab without its top panel or box layout gets no buttons, but the menu items still
        // reach the commands.
        if (!bar) continue;
        const char* name = kind == RecordKind::Project ? "spProjektBuch" : "spPGeraetBuch";
        TSpeedButton* b = MakeBarButton(owner_, name, "Menge", "Lagerbuchung", top, bar);
        QObject::connect(b, &QAbstractButton::clicked, this,
                         [this, b] { CallHandler(owner_, QStringLiteral("spProjektBuchClick"), b); });
        if (kind == RecordKind::Project && !Find("spProjMengePruefe")) {
            TSpeedButton* check = MakeBarButton(owner_, "spProjMengePruefe", "Prüfen", "Prüfe Menge nach Produktion", top, bar);
            QObject::connect(check, &QAbstractButton::clicked, this, [this, check] {
                CallHandler(owner_, QStringLiteral("mnProjMengePruefeClick"), check);
            });
        }
    }
    RegisterHandler(owner_, QStringLiteral("mnProjMengeBucheClick"), [this](QObject* s) { RunLogged([&] { BucheClick(s); }); });
    RegisterHandler(owner_, QStringLiteral("mnProjMengePruefeClick"), [this](QObject* s) { RunLogged([&] { PruefeClick(s); }); });
}

// Returns false without a message when the visible sheet belongs to neither kind or its lists were
// not set. On success it may also have changed the page: a command started from the overview
// leaves the user on the positions.
bool TProductionCommands::Prepare(Form& f) {
    auto* main = qobject_cast<TPageControl*>(Find("pgProjMain"));
    const QString sheet = main && main->ActivePage() ? main->ActivePage()->objectName() : QString();
    const std::optional<RecordKind> kind = activeKindStrict(sheet);
    if (!kind) return false;
    f.kind = *kind;
    const int i = f.project() ? 0 : 1;
    f.records = records_[i];
    f.positions = positions_[i];
    if (!f.records || !f.positions) return false;
    f.record = &f.records->Query();
    // from the overview to the positions, with the record change handler
    const RecordKindInfo& k = kindInfo(f.kind);
    auto* sub = qobject_cast<TPageControl*>(Find(k.subTabs));
    if (sub && sub->ActivePage() && sub->ActivePage()->objectName() == QLatin1String(k.overviewTab)) {
        if (auto* pos = qobject_cast<TTabSheet*>(Find(positionKindInfo(f.kind).sheet))) sub->setActivePage(pos);
        const QString change = f.project() ? QStringLiteral("dsProjektDataChange") : QStringLiteral("dsPGeraetDataChange");
        // Runs before the caller looks at the position query, which matters to BucheClick, as it
        // gives up when that query is not open.
        if (HasHandler(owner_, change)) CallHandler(owner_, change, nullptr);
    }
    return true;
}

// Runs in a fixed order: check the quantity, post edits, read the set, ask, plan, write, refresh.
// A return before RunStockAction books nothing, though edits in the record and its positions may
// already have been posted.
void TProductionCommands::BucheClick(QObject* sender) {
    // reached by a key or a command code as well as by the menu: read-only mode writes nothing
    if (MainState().ReadOnlyMode) return;
    Form f;
    if (!Prepare(f)) return;
    TraceScope trace(QStringLiteral("TfrmMain.mnProjMengeBucheClick"));
    TZQuery& pq = f.positions->Query();
    if (!pq.Active()) {
        WriteLog(f.project() ? QStringLiteral("E: ProjektPos not active!") : QStringLiteral("E: GerätPos not active!"), 0,
                 0xA0A0FF);
        return;
    }
    Dialogs& dlg = Dialogs::instance();
    TDataSet& rec = *f.record;
    const int open = int(IdOf(&rec, "MengeOffen"));
    int units = open;
    if (open < 1) {
        // nothing was typed: there is nothing open to book
        dlg.message(Lang(f.captionText()), NoOpenUnitsText(), DialogKind::Warning);
        return;
    }
    // A plain booking takes the whole open quantity; the part booking offers it as the default and
    // ends on cancel. The test for a null sender is needed because Find gives null for a missing
    // item, and two nulls would compare equal.
    if (sender && sender == Find("mnProjMengeBucheX")) {
        const std::optional<QString> answer = dlg.input(Lang(f.captionText()), Lang(115), QString::number(open));
        if (!answer) return;
        units = ParseProductionUnits(*answer);
    }
    if (!ProductionUnitsValid(units, open)) {
        dlg.message(Lang(f.captionText()), Lang(116), DialogKind::Warning);
        return;
    }
    // The set below is read through the connection and not from the rows on screen, so a quantity
    // still being edited would be missing from it.
    if (Editing(rec)) rec.Post();
    if (Editing(pq)) pq.Post();

    // Copies of the record's values, so the plan and the history entry do not depend on where the
    // queries stand later. rowId is the row shown, while baseId is what the lines, the history and
    // the box list go by.
    ProductionRecord r;
    r.kind = f.kind;
    r.rowId = IdOf(&rec, "ID");
    r.baseId = f.records->BaseId();
    r.name = TextOf(&rec, "Bezeichnung");
    r.bauteilId = int(IdOf(&rec, "Bauteil_ID"));
    r.varianteId = int(IdOf(&rec, "BauteilVariante_ID"));
    r.mengeOffen = open;
    auto* buche = qobject_cast<QAction*>(Find("mnProjMengeBuche"));
    const QString bucheCaption = buche ? buche->text() : QStringLiteral("Buche Menge nach Produktion");

    // Owned by the pointer so that each early return below, such as a cancelled question, also
    // removes the progress window. The first maximum is the row count of the list and is replaced
    // once the real lines are known.
    std::unique_ptr<TfrmPBar> bar(new TfrmPBar(owner_));
    bar->HideMessage();
    bar->pBar->setValue(0);
    bar->pBar->setMaximum(pq.RecordCount());
    bar->show();

    TZConnection& conn = pq.Connection() ? *pq.Connection() : DB();
    // Built exactly as in PruefeClick, so the check and the booking look at the same set.
    const PositionListInput in = ProductionSetInput(f.positions->ListInput(false), TextOf(&rec, "Variante"));
    const QList<ProductionPosition> set = ReadProductionSet(conn, in);
    bool skipFinished = false;
    if (const int finished = FinishedPositionCount(f.kind, set); finished > 0) {
        const DialogButton b = dlg.choose(Lang(f.captionText()), FinishedPositionsQuestion(finished), DialogKind::Confirmation,
                                          {DialogButton::Yes, DialogButton::No, DialogButton::Cancel});
        if (b == DialogButton::Cancel) return;
        // Yes leaves finished positions out and No takes them along. PruefeClick passes false
        // here, so its check covers them as well.
        skipFinished = b == DialogButton::Yes;
    }
    QList<TPPosMenge> lines = CollectProductionLines(f.kind, r.baseId, units, set, skipFinished);
    bar->pBar->setMaximum(int(lines.size()));
    bar->pBar->setValue(1);

    bool force = false;
    // Zero means enough stock for all lines and needs a plain confirmation. Otherwise the user
    // decides about the shortage: Yes goes on with force, Ignore goes on without it, and any other
    // answer ends the booking.
    if (ProjMengePruefe(conn, lines) == 0) {
        if (!dlg.yesNo(Lang(f.captionText()), Lang(f.captionText() + 1))) return;
    } else {
        const DialogButton b = dlg.choose(bucheCaption, Lang(172) + QLatin1Char('\n') + Lang(173), DialogKind::Warning,
                                          {DialogButton::Yes, DialogButton::Ignore, DialogButton::Abort});
        if (b != DialogButton::Yes && b != DialogButton::Ignore) return;
        force = b == DialogButton::Yes;
    }

    // the plan asks every question and pick before anything is written
    const RecordKindInfo& k = kindInfo(f.kind);
    const PositionKindInfo& pk = positionKindInfo(f.kind);
    ProdContext ctx;
    ctx.kind = f.kind;
    const qint64 box = IdOf(&rec, "Kiste_ID");
    // The record's box is preferred when it has one and its base id is in ProjKisteList. The list
    // holds project ids, not box ids.
    if (box >= 1 && shared_.ProjKisteList.contains(r.baseId)) ctx.preferredBox = box;
    auto comboText = [this](const char* name) {
        auto* c = qobject_cast<QComboBox*>(Find(name));
        return c ? c->currentText() : QString();
    };
    ctx.putInCaption = r.name + QStringLiteral(": ") + comboText(f.project() ? "cboProjektBauteil" : "cboPGeraetBauteil") +
                       QLatin1Char(' ') + comboText(f.project() ? "cboProjektCase" : "cboPGeraetCase");
    // Moves the cursor of the position list to the line's row, by position id first and by part
    // and variant if that fails, and reads the combo boxes after the move. Without a match the
    // name stays empty. It holds references to locals of this method, so ctx must not outlive the
    // call.
    ctx.takeOutCaption = [&pq, &comboText, &pk](const TPPosMenge& l) {
        bool found = l.ProjektPos_ID >= 1 && pq.Locate(QStringLiteral("ID"), l.ProjektPos_ID);
        if (!found) found = pq.Locate(QStringLiteral("Bauteil_ID;BauteilVariante_ID"), QVariantList{l.BID, l.VID});
        const QString name = found ? TextOf(&pq, "Bezeichnung") : QString();
        return name + QLatin1Char(' ') + comboText(pk.partCombo) + QLatin1Char(' ') + comboText(pk.caseCombo);
    };
    // A plain pointer is enough, since the window is released after both plans have been made and
    // applied.
    TfrmPBar* progress = bar.get();
    ctx.advance = [progress] { progress->pBar->setValue(progress->pBar->value() + 1); };

    PositionListInput totalIn = in;
    // Firebird limits how many values an IN list may hold, so the limit is passed for that
    // database and 0 for the others.
    totalIn.versionClause = f.positions->Index().GetSQL(int(in.filter.versionShown), QString(),
                                                         in.dbType == dbtFirebird ? kFirebirdInListLimit : 0);
    const double total = ComputePositionTotals(conn, PositionTotalSQL(totalIn)).value;
    QList<TPPosMenge> finishedUnits;
    if (const std::optional<TPPosMenge> l = FinishedUnitsLine(r, units, total)) finishedUnits << *l;
    // Two plans, as force concerns the parts taken out and not the finished units put in.
    // FinishedUnitsLine may yield no line, in which case this list is empty.
    const ProdPlan finishedPlan = planProduction(conn, finishedUnits, ctx, false);
    const ProdPlan plan = planProduction(conn, lines, ctx, force);

    ProductionRun run;
    run.record = r;
    run.units = units;
    run.history.projektId = r.baseId;
    run.history.projekt = r.name;
    run.history.bezeichnung = bucheCaption;
    // the quantity column's label; the bare column name as the server spells it reads "Menge"
    TField* menge = pq.FindField(QStringLiteral("Menge"));
    QString label = menge ? menge->DisplayLabel() : QString();
    // A label "MENGE" becomes "Menge", while a label like "Anzahl" is kept. Booking 5 units then
    // gives the history text "Menge: 5" or "Anzahl: 5".
    if (label.isEmpty() || label.compare(QLatin1String("Menge"), Qt::CaseInsensitive) == 0) label = QStringLiteral("Menge");
    run.history.beschreibung = label + QStringLiteral(": ") + QString::number(units);
    run.history.datum = run.history.fDatum = Clock::instance().today();

    // Stands in when StockOf is unset or returns null. It is declared before the reference so that
    // it lives as long as the reference may point to it.
    StockService own(DB());
    StockService& stock = StockOf && StockOf() ? *StockOf() : own;
    QList<std::pair<int, int>> negative;
    const bool booked = RunStockAction(QStringLiteral("TfrmMain.mnProjMengeBucheClick"), [&] {
        ApplyProductionRun(stock, run, [&] {
            // Finished units first, then the parts. The assignment starts the list and the second
            // call appends; it is declared outside because the report needs it after the action.
            negative = applyProduction(stock, finishedPlan);
            negative += applyProduction(stock, plan);
        });
    });
    if (!booked) return;
    const ProdOutcome outcome = reportProduction(negative, lines);

    // the record keeps its row; the lists reopen on theirs
    rec.Refresh();
    CallHandler(owner_, QLatin1String(pk.doOpen), nullptr);
    for (const auto& [list, opener] : k.reopenedLists) {
        // Of the lists paired with an opener, just the history list is reopened, since the booking
        // added an entry to it. If it is closed it stays closed.
        if (QLatin1String(list) != QLatin1String(k.historyList)) continue;
        auto* h = dynamic_cast<TDataSet*>(Find(list));
        if (h && h->Active() && HasHandler(owner_, QLatin1String(opener))) CallHandler(owner_, QLatin1String(opener), nullptr);
    }
    if (HasHandler(owner_, QStringLiteral("RefreshBauteil"))) CallHandler(owner_, QStringLiteral("RefreshBauteil"), nullptr);
    // Removed before the shortfall message, so that no progress window stands beside the dialog.
    bar.reset();
    if (RefreshQLager) RefreshQLager(-1);
    const QString shortfall = ProductionShortfallText(stock, outcome.unbooked);
    if (!shortfall.isEmpty()) dlg.message(bucheCaption, shortfall, DialogKind::Information);
}

// Compares stock with the needs of the whole open quantity and books nothing. Edits are posted
// first, for the same reason as in BucheClick.
void TProductionCommands::PruefeClick(QObject*) {
    Form f;
    if (!Prepare(f)) return;
    TraceScope trace(QStringLiteral("TfrmMain.mnProjMengePruefeClick"));
    TDataSet& rec = *f.record;
    TZQuery& pq = f.positions->Query();
    const int units = int(IdOf(&rec, "MengeOffen"));
    if (Editing(rec)) rec.Post();
    if (Editing(pq)) pq.Post();
    TZConnection& conn = pq.Connection() ? *pq.Connection() : DB();
    const PositionListInput in = ProductionSetInput(f.positions->ListInput(false), TextOf(&rec, "Variante"));
    QList<TPPosMenge> lines =
        CollectProductionLines(f.kind, f.records->BaseId(), units, ReadProductionSet(conn, in), false);
    // Zero when stock suffices, otherwise the id of a variant that falls short, which is used
    // below to find its row.
    const int variant = ProjMengePruefe(conn, lines);
    auto* pruefe = qobject_cast<QAction*>(Find("mnProjMengePruefe"));
    const QString caption = pruefe ? pruefe->text() : QStringLiteral("Prüfe Menge nach Produktion");
    if (variant != 0) {
        const PositionKindInfo& pk = positionKindInfo(f.kind);
        if (pq.Active() && pq.Locate(QStringLiteral("BauteilVariante_ID"), variant)) {
            // the list shows that variant and its related ones
            if (auto* related = qobject_cast<TSpeedButton*>(Find(pk.related))) {
                // The tag carries the variant to the handler called below, so it has to be set
                // before that call. If the variant is not in the list, the warning appears alone.
                SetTag(related, variant);
                related->setDown(true);
            }
            CallHandler(owner_, QLatin1String(pk.variantClick), nullptr);
        }
        Dialogs::instance().message(caption, Lang(172), DialogKind::Warning);
    } else {
        Dialogs::instance().message(caption, Lang(171), DialogKind::Information);
    }
}

}  // namespace vorak
