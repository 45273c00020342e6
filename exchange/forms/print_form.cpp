// The HTML prints of the main window. A left click on a print button (or "Drucken" of the
// grids' menu, or Ctrl+P) writes the page's list into an HTML file and opens it
// (spPrintClick); the right button opens popHP (record pages) or popBInfo (parts page).
// popHP offers the print flags, the single-record template and one entry per further
// template of the record kind (print_special_form.cpp).
#include "exchange/forms/print_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QUrl>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/htmlexport.h"
#include "database/queryfactory.h"
#include "foundation/KvUtilK.h"
#include "foundation/clock.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "orders/articlelink.h"
#include "ui/components.h"
#include "ui/mainhost.h"
#include "ui/forms/components.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {
// Without a main host the line is dropped.
void mainLog(const QString& text, int kind, int colour) {
    if (TMainHost* h = TMainHost::instance()) h->LogMsg(text, kind, colour);
}
}  // namespace

namespace print {

// Null both when no component has this name and when the one found is not a dataset; callers have
// to test the result.
TDataSet* Dataset(QWidget* frm, const QString& name) {
    return dynamic_cast<TDataSet*>(FindComponent(frm, name));
}

// Folds a missing callback, a null sender and a std::exception from the lookup into one null
// result, so callers need a single test. Exceptions of other types still pass through.
TDataSet* FindQuery(const TPrintHost& host, QObject* sender) {
    if (!host.findQuery || !sender) return nullptr;
    try {
        return host.findQuery(sender);
    } catch (const std::exception&) {
        return nullptr;  // a control outside every page: nothing to print
    }
}

// Pages go to the browser as a file URL, which also encodes characters such as spaces; other files
// are opened by their plain path.
void OpenPrinted(const QString& file, bool html) {
    if (html)
        StartBrowser(QUrl::fromLocalFile(file).toString());
    else
        StartDocument(file);
}

// The view is centred only if the row was found, for example not when it has disappeared after a
// refresh. Null and closed datasets are ignored.
void LocateAndCentre(TDataSet* ds, qint64 id) {
    if (ds && ds->Active() && ds->Locate(QStringLiteral("ID"), QVariant::fromValue(id))) ds->RequestCentreRow();
}

// Acts only in the Edit and Insert states, so it can be called on a null, closed or merely browsed
// dataset without effect.
void PostPending(TDataSet* ds) {
    if (ds && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert)) ds->Post();
}

namespace {
QString activeSheetOf(QWidget* frm, const QString& pageControl) {
    auto* pg = FindComponentAs<TPageControl>(frm, pageControl);
    return pg && pg->ActivePage() ? pg->ActivePage()->objectName() : QString();
}
}  // namespace

// The time is read when this is called, so build the clock for each print rather than keeping one.
// The date format is empty if the host supplies none.
PrintClock ClockOf(const TPrintHost& host) { return {Clock::instance().now(), host.dateFormat ? host.dateFormat() : QString()}; }

// The callbacks keep the bare window pointer, so the environment must not outlive the window. They
// look up pages and datasets when they are called, and so see the state at that moment rather than
// the state when Env ran.
ListPrintEnv Env(QWidget* frm, const TPrintHost& host) {
    ListPrintEnv env;
    env.db = &DB();
    env.tempDir = TempDir;
    env.clock = ClockOf(host);
    env.logLevel = LogLevel;
    env.log = [](const QString& s) { mainLog(s, 0, 0); };
    env.markerMessage = [] { Dialogs::instance().message(QString(), GetLangText(83), DialogKind::Error); };
    env.open = [](const QString& file, bool html) { OpenPrinted(file, html); };
    // Two different negative answers: nullopt when neither the project nor the device tab of the
    // project page is active, and PictureText for ID 0 when one of them is active but has no row
    // or no Foto_ID.
    env.projectImage = [frm]() -> std::optional<QString> {
        if (activeSheetOf(frm, QStringLiteral("pgMain")) != QLatin1String("tabProjekt")) return std::nullopt;
        const QString side = activeSheetOf(frm, QStringLiteral("pgProjMain"));
        const char* ds = side == QLatin1String("tabPProjekt")  ? "qProjekt"
                         : side == QLatin1String("tabPGeraet") ? "qPGeraet"
                                                               : nullptr;
        if (!ds) return std::nullopt;
        TDataSet* d = Dataset(frm, QLatin1String(ds));
        TField* f = d && d->Active() && !d->IsEmpty() ? d->FindField(QStringLiteral("Foto_ID")) : nullptr;
        return PictureText(DB(), f && !f->IsNull() ? f->AsLargeInt() : 0);
    };
    env.urlBestnr = [](qint64 adr, const QString& nr) { return GetUrlBestnr(DB(), adr, nr); };
    // The argument is ignored: the answer is the display format of the positions' EPreis, or else
    // "0.00###", which shows at least two and at most five decimals.
    env.subFormat = [frm](const QString&) {
        TDataSet* pos = Dataset(frm, QStringLiteral("qPPos"));
        TField* f = pos ? pos->FindField(QStringLiteral("EPreis")) : nullptr;
        return f && !f->DisplayFormat().isEmpty() ? f->DisplayFormat() : QStringLiteral("0.00###");
    };
    return env;
}

}  // namespace print

namespace {

using print::Dataset;

// Names of the buttons that get the right-click filter when WirePrinting runs. A name the window
// does not have is skipped there, and a new print button has to be added to one of these two lists
// to get a popup.
const char* const kPopHPButtons[] = {"spPPrint",  "spPPrint1",  "spHPrint1",  "spPPDPrint", "spPVPrint",
                                     "spPKPrint", "spPGPrint",  "spPGPrint1", "spHPrint2",  "spPGDPrint",
                                     "spPGVPrint", "spPGKPrint", "spPEPrint",  "spHPrint3",  "spPDPrint",
                                     "spOPrint",  "spHPrint",   "spWPrint",   "spAPrint",   "spAKPrint"};
const char* const kPopBInfoButtons[] = {"spBPrint", "spBPrint1", "spBKPrint"};

QString activeSheet(QWidget* frm, const char* pageControl) {
    auto* pg = FindComponentAs<TPageControl>(frm, QLatin1String(pageControl));
    return pg && pg->ActivePage() ? pg->ActivePage()->objectName() : QString();
}

// TagObject may also hold a button, as popHPPopup sets it for the label items. The cast turns that
// case into null instead of a wrong dataset.
TDataSet* tagDataSet(QObject* item) {
    return item ? dynamic_cast<TDataSet*>(item->property("TagObject").value<QObject*>()) : nullptr;
}

bool hasRows(TDataSet* ds) { return ds && ds->Active() && !ds->IsEmpty(); }

QString text(TDataSet* ds, const char* field) {
    TField* f = hasRows(ds) ? ds->FindField(QLatin1String(field)) : nullptr;
    return f ? f->AsString() : QString();
}

// The database-wait cursor for the time of a print, restored on every path.
struct WaitCursor {
    // Override cursors stack in Qt, so this set has to be paired with exactly one restore.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Gives PageListTitle its view of the window through names and strings alone. Each function
// answers an empty string when the widget, the selection or the row does not exist, so the title
// logic needs no widget checks.
PrintTitleView titleView(QWidget* frm) {
    PrintTitleView v;
    v.activeSheet = [frm](const QString& pg) {
        auto* p = FindComponentAs<TPageControl>(frm, pg);
        return p && p->ActivePage() ? p->ActivePage()->objectName() : QString();
    };
    v.caption = [frm](const QString& sheet) {
        auto* s = sheet.isEmpty() ? nullptr : FindComponentAs<TTabSheet>(frm, sheet);
        return s ? s->caption() : QString();
    };
    v.selectedNode = [frm](const QString& tree) {
        auto* t = FindComponentAs<QTreeWidget>(frm, tree);
        QTreeWidgetItem* it = t ? t->currentItem() : nullptr;
        return it ? it->text(0) : QString();
    };
    v.value = [frm](const QString& ds, const QString& field) {
        // The temporary byte array lives until the end of the full expression, so the pointer
        // stays valid throughout the call to text; it must not be stored in a variable first.
        return text(Dataset(frm, ds), field.toLatin1().constData());
    };
    return v;
}

void spPrintClick(QWidget* frm, const TPrintHost& host, QObject* sender) {
    TraceScope trace(QStringLiteral("spPrintClick"));
    const bool fromMenu = sender && sender->objectName() == QLatin1String("mnPopPrint");
    // The menu item can carry its dataset in TagObject. When it carries none, or a button was
    // clicked, the dataset is found through the page the sender belongs to.
    TDataSet* ds = fromMenu ? tagDataSet(sender) : nullptr;
    if (!ds) ds = print::FindQuery(host, sender);
    // Only a missing or closed dataset ends the print. An open one without rows goes on to the
    // export.
    if (!ds || !ds->Active()) return;
    WaitCursor wait;
    const QString title = PageListTitle(ds->Name(), sender ? sender->objectName() : QString(), fromMenu, titleView(frm));
    const QString file = TempDir + PageListFileName(title);
    ExportDataSetToHTML(*ds, title, file, VorlageDir);
    print::OpenPrinted(file, true);
}

bool readOnly() {
    TMainHost* h = TMainHost::instance();
    return h && h->ReadOnlyMode();
}

// ---- popHP ---------------------------------------------------------------------------------

QAction* action(QWidget* frm, const char* name) { return FindComponentAs<QAction>(frm, QLatin1String(name)); }

// PrintMouseUp sets this property before it opens the menu, and it stays set after the menu
// closes, so the item handlers can still ask for the button. It is null as long as no button has
// opened the menu.
QObject* popupButton(QMenu* pop) { return pop ? pop->property("PopupComponent").value<QObject*>() : nullptr; }

// The value is stored as a plain QObject pointer whatever its real class, because the readers ask
// the variant for exactly that type.
void setTagObject(QObject* item, QObject* value) { item->setProperty("TagObject", QVariant::fromValue(value)); }

// The stock list whose rows the box label of a page's dataset prints.
const char* stockListOf(const QString& ds) {
    // A null result for other datasets means the page offers no box label.
    if (ds == QLatin1String("qBestell")) return "qLagerBestell";
    if (ds == QLatin1String("qPPos")) return "qLagerPPos";
    if (ds == QLatin1String("qPGPos")) return "qLagerPGPos";
    if (ds == QLatin1String("qKiste")) return "qLagerKKiste";
    return nullptr;
}

// Runs at each opening: clears the template entries of the last one, finds the dataset through the
// button that opened the menu, sets the six fixed items and then adds an entry for each further
// template.
void popHPPopup(QWidget* frm, const TPrintHost& host, QMenu* pop) {
    TraceScope trace(QStringLiteral("popHPPopup"));
    const QList<QAction*> items = pop->actions();
    // Indexes 0 to 5 are the fixed items added by WirePrinting; everything behind them comes from
    // an earlier opening. With eight entries, 7 and then 6 are removed. A change in the number of
    // fixed items must change this limit too.
    for (int i = int(items.size()) - 1; i >= 6; --i) {
        pop->removeAction(items.at(i));
        items.at(i)->deleteLater();
    }
    QObject* button = popupButton(pop);
    TDataSet* ds = print::FindQuery(host, button);
    // These six are used without null checks, because WirePrinting creates them before it connects
    // this method.
    QAction* alle = action(frm, "mnDruckAlle");
    QAction* kein = action(frm, "mnDruckKein");
    QAction* einzel = action(frm, "mnHPrintEinzel");
    QAction* info = action(frm, "mnDruckInfo");
    QAction* infoVari = action(frm, "mnDruckInfoBVari");
    QAction* infoKiste = action(frm, "mnDruckInfoBKiste");
    if (!ds) {
        for (QAction* a : {alle, kein, info, infoVari, infoKiste}) a->setVisible(false);
        einzel->setEnabled(false);
        return;
    }
    // Only tables with a Druck column can have print flags, so the two flag items are hidden for
    // the others.
    const bool flags = ds->FindField(QStringLiteral("Druck")) != nullptr;
    for (QAction* a : {alle, kein}) {
        a->setVisible(flags);
        a->setEnabled(!readOnly());
        // setPrintFlags takes its dataset from here, not from the page that is active at the
        // click.
        setTagObject(a, ds);
    }
    TField* infoField = ds->FindField(QStringLiteral("Info"));
    info->setVisible(infoField != nullptr);
    // hasRows comes before the read of the value, so the field is never read on an empty or closed
    // dataset.
    info->setEnabled(infoField && hasRows(ds) && !infoField->AsString().isEmpty());
    TField* vari = ds->FindField(QStringLiteral("BauteilVariante_ID"));
    infoVari->setVisible(vari && hasRows(ds) && !vari->IsNull() && vari->AsLargeInt() > 0);
    // The label items carry the button and the flag items above the dataset, although both use the
    // same property.
    for (QAction* a : {info, infoVari}) setTagObject(a, button);
    const char* stock = stockListOf(ds->Name());
    // Builds on the visibility set for the variant item just above, so the two must stay in this
    // order. A box label also needs a variant and at least one row in the matching stock list.
    infoKiste->setVisible(infoVari->isVisible() && stock && hasRows(Dataset(frm, QLatin1String(stock))));
    setTagObject(infoKiste, button);

    const std::optional<PrintKind> kind = PrintKindOf(ds->Name());
    if (!kind) {
        einzel->setEnabled(false);
        return;
    }
    // Pending edits are stored first, so the row tests below and a later print see the saved
    // values.
    for (const QString& p : kind->posts) print::PostPending(Dataset(frm, p));
    // With no target the page's dataset supplies the record itself; otherwise the record comes
    // from the dataset named there.
    TDataSet* mapped = kind->target.isEmpty() ? ds : Dataset(frm, kind->target);
    einzel->setEnabled(!VorlageDir.isEmpty() && hasRows(mapped) && FileExistsU8(VorlageDir + kind->single + QStringLiteral(".htm")));
    if (kind->prefix.isEmpty() || VorlageDir.isEmpty()) return;
    TDataSet* target = Dataset(frm, kind->target);
    const QString single = kind->single + QStringLiteral(".htm");
    TSearchRec rec;
    for (int r = FindFirstU8(VorlageDir + kind->prefix + QStringLiteral("*.*"), 0, rec); r == 0; r = FindNextU8(rec)) {
        // The template for the single record can match the same prefix but already has its own
        // fixed item. The names are compared without regard to case, as the file may be spelled
        // differently on disk.
        if (rec.Attr & faDirectory || rec.Name.compare(single, Qt::CaseInsensitive) == 0) continue;
        auto* a = new QAction(SpecialCaption(rec.Name, kind->prefix), pop);
        // The entries share one object name. What tells them apart is the template path in Hint
        // and the status tip, and the clicked action itself is passed to the handler.
        a->setObjectName(QStringLiteral("mnHPrintSonder"));
        a->setStatusTip(VorlageDir + rec.Name);
        a->setProperty("Hint", VorlageDir + rec.Name);
        a->setProperty("TagName", kind->target);
        setTagObject(a, target);
        // Templates stay listed when there is no record to print, but cannot be chosen.
        a->setEnabled(hasRows(target));
        QObject::connect(a, &QAction::triggered, frm,
                         [frm, a] { RunReported(a, [&] { CallHandler(frm, QStringLiteral("mnHPrintSonderClick"), a); }); });
        pop->addAction(a);
    }
    FindCloseU8(rec);
}

// "Alle drucken" / "Keine drucken": Druck of every row of the dataset, one transaction.
void setPrintFlags(QObject* sender, int value) {
    TraceScope trace(value ? QStringLiteral("mnDruckAlleClick") : QStringLiteral("mnDruckKeinClick"));
    if (readOnly()) return;
    // Needs a TZQuery because the update table and the connection come from it. With any other
    // kind of dataset the cast gives null, which the next line treats as no rows.
    auto* ds = dynamic_cast<TZQuery*>(tagDataSet(sender));
    if (!hasRows(ds) || !ds->FindField(QStringLiteral("Druck"))) return;
    // Posts before the ID is read and before the later Refresh, so an unfinished edit is stored
    // rather than lost.
    print::PostPending(ds);
    const qint64 current = ds->FieldByName(QStringLiteral("ID"))->AsLargeInt();
    ds->DisableControls();
    // Enables the controls again on every way out, including the rethrow at the end.
    struct Enable {
        TDataSet* d;
        ~Enable() { d->EnableControls(); }
    } enable{ds};
    QList<qint64> ids;
    TField* idField = ds->FieldByName(QStringLiteral("ID"));
    // Only rows the dataset delivers are collected, so rows outside its current selection keep
    // their flag.
    for (ds->First(); !ds->Eof(); ds->Next()) ids << idField->AsLargeInt();
    TZConnection& db = ds->Connection() ? *ds->Connection() : DB();
    // The error is kept instead of thrown at once, so the refresh and the return to the old row
    // also happen after a failed update.
    std::exception_ptr failure;
    try {
        // The guard lives inside the try block and is gone before the refresh reads the table.
        // Commit is reached only if each update went through, so an error at the third of five
        // rows leaves without it.
        TransactionGuard tx(db);
        std::unique_ptr<TZQuery> q(CreateQuery(&db));
        // The text is set once and run again for each ID with new parameter values; the table name
        // comes from the dataset, because the menu serves several pages.
        q->SQL().SetText(QStringLiteral("UPDATE ") + ds->UpdateTable() + QStringLiteral(" SET Druck=:Druck WHERE ID=:ID"));
        for (qint64 id : ids) {
            q->ParamByName(QStringLiteral("Druck"))->SetAsInteger(value);
            q->ParamByName(QStringLiteral("ID"))->SetAsInteger(id);
            ExecQuerySQL(*q);
        }
        tx.Commit();
    } catch (...) {
        failure = std::current_exception();
    }
    // The flags were changed through a separate query, so the page has to read its rows again to
    // show them.
    ds->Refresh();
    print::LocateAndCentre(ds, current);
    if (failure) std::rethrow_exception(failure);
}

// ---- single record ---------------------------------------------------------------------------

void mnHPrintEinzelClick(QWidget* frm, const TPrintHost& host) {
    // Checks its conditions one by one and logs the first that fails, naming the dataset where
    // there is one. Only then is the template filled, saved to the temporary directory and opened.
    TraceScope trace(QStringLiteral("mnHPrintEinzelClick"));
    auto refuse = [](const QString& line) { mainLog(QStringLiteral("C: ") + line + QStringLiteral(" (mnHPrintEinzelClick)"), 0, 0); };
    if (VorlageDir.isEmpty()) {
        refuse(QStringLiteral("No \"[Programm] VorlageDir=\" defined"));
        return;
    }
    // The record comes from the page of the button that last opened popHP, not from the sender,
    // which is just the menu item.
    TDataSet* ds = print::FindQuery(host, popupButton(FindComponentAs<QMenu>(frm, QStringLiteral("popHP"))));
    const QString name = ds ? QLatin1Char(' ') + ds->Name() : QString();
    const QString tmplName = ds ? SingleTemplateOf(ds->Name()) : QString();
    // A null dataset leaves the template name empty, so this return also protects the uses of ds
    // below. It has to stay ahead of the Active and IsEmpty tests.
    if (tmplName.isEmpty()) return refuse(QStringLiteral("Query not found") + name);
    if (!ds->Active()) return refuse(QStringLiteral("Query not active") + name);
    if (ds->IsEmpty()) return refuse(QStringLiteral("Query is empty") + name);
    const QString file = VorlageDir + tmplName + QStringLiteral(".htm");
    if (!FileExistsU8(file)) return refuse(QStringLiteral("File not found") + name + QStringLiteral(": ") + file);
    const QString tmpl = TStringListUTF8::ReadText(file);
    const PrintRow row = PrintRowOf(*ds);
    const QString page = FillRecordTemplate(tmpl, row, print::ClockOf(host), [&] {
        QString t;
        // The record's own picture comes first and, for an order row, the picture of its part or
        // variant is appended. A NULL Foto_ID is passed on as 0, while a dataset without that
        // column adds nothing.
        if (TField* f = ds->FindField(QStringLiteral("Foto_ID"))) t += PictureText(DB(), f->IsNull() ? 0 : f->AsLargeInt());
        if (ds->Name() == QLatin1String("qBestell")) {
            auto id = [&](const char* n) {
                TField* f = ds->FindField(QLatin1String(n));
                return f && !f->IsNull() ? f->AsLargeInt() : 0;
            };
            t += PartPictureText(DB(), id("Bauteil_ID"), id("BauteilVariante_ID"));
        }
        return t;
    });
    TField* idField = ds->FindField(QStringLiteral("ID"));
    // A dataset without an ID column uses 0 in the file name.
    const QString out = TempDir + RecordFileName(tmplName, idField ? idField->AsLargeInt() : 0);
    TStringListUTF8 list;
    list.SetText(page);
    // The file has to be written before it is opened, because the browser only receives its path.
    list.SaveToFile(out);
    print::OpenPrinted(out, true);
}

// ---- right button ----------------------------------------------------------------------------

// The right release on a print button opens its popup below the button.
class PrintMouseUp : public QObject {
public:
    // The window is the parent and deletes the filter, so frm_ cannot be left pointing to a window
    // that no longer exists.
    PrintMouseUp(QWidget* frm, bool infoMenu) : QObject(frm), frm_(frm), infoMenu_(infoMenu) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        // Reacts to the release only; presses, left clicks and all other events go on to the
        // button as usual.
        if (e->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(e)->button() != Qt::RightButton)
            return QObject::eventFilter(o, e);
        auto* b = qobject_cast<TSpeedButton*>(o);
        if (!b) return QObject::eventFilter(o, e);
        // The menu is chosen at each click, because the same button list gives popAdr instead of
        // popHP while the address page is active.
        const char* name = infoMenu_ ? "popBInfo"
                           : activeSheet(frm_, "pgMain") == QLatin1String("tabAdr") ? "popAdr"
                                                                                     : "popHP";
        auto* pop = FindComponentAs<QMenu>(frm_, QLatin1String(name));
        // The event is consumed even if the window has no such menu, so the button does not see
        // the release.
        if (!pop) return true;
        // Must come before popup, which emits aboutToShow: popHPPopup reads the button there and
        // would otherwise work with the previous one.
        pop->setProperty("PopupComponent", QVariant::fromValue<QObject*>(b));
        // The point is the button's lower left corner: for a button 24 pixels high, the menu opens
        // 24 pixels below its top edge.
        pop->popup(b->mapToGlobal(QPoint(0, b->height())));
        return true;
    }

private:
    QWidget* frm_;
    bool infoMenu_;
};

// Appends to the end, so the order of the calls is the order in the menu. The handler name is kept
// as a bare pointer and must be a string literal or live as long as the window.
QAction* menuItem(QWidget* frm, QMenu* pop, const char* name, const char* caption, const char* handler) {
    auto* a = MakeComponent<QAction>(frm, QLatin1String(name), QString::fromUtf8(caption), pop);
    pop->addAction(a);
    QObject::connect(a, &QAction::triggered, frm, [frm, a, handler] {
        RunReported(a, [&] { CallHandler(frm, QLatin1String(handler), a); });
    });
    return a;
}

// popBInfo: the information labels of the parts page's part, variant and stock row.
void popBInfoPopup(QWidget* frm, const TPrintHost& host) {
    auto* pg = FindComponentAs<TPageControl>(frm, QStringLiteral("pgBauteil"));
    const QString sheet = pg && pg->ActivePage() ? pg->ActivePage()->objectName() : QString();
    auto infoOf = [frm](const char* ds) { return text(Dataset(frm, QLatin1String(ds)), "Info"); };
    // A default text is enough to enable the box item, even when the stock row has no Info of its
    // own.
    const QString kisteDefault = host.boxInfoDefault ? host.boxInfoDefault() : QString();
    if (QAction* a = action(frm, "mnBInfoBauteil")) a->setEnabled(!infoOf("qBauteil").isEmpty());
    if (QAction* a = action(frm, "mnBInfoVariante")) {
        // The placeholder shown in the variant's Info field counts as printable text too. On
        // tabBBauteil the variant item stays off whatever the texts are.
        auto* hint = FindComponent(frm, QStringLiteral("dbedBVarInfo"));
        const QString fallback = hint ? hint->property("placeholderText").toString() : QString();
        a->setEnabled(sheet != QLatin1String("tabBBauteil") && (!infoOf("qBVari").isEmpty() || !fallback.isEmpty()));
    }
    auto tag = [frm](const char* item, const char* ds) {
        if (QAction* a = action(frm, item)) setTagObject(a, Dataset(frm, QLatin1String(ds)));
    };
    tag("mnBInfoBauteil", "qBauteil");
    tag("mnBInfoVariante", "qBVari");
    // The dataset must match the sheet tests below, so that the item is enabled by the same stock
    // row that it carries.
    tag("mnBInfoKiste", sheet == QLatin1String("tabBGehause") ? "qLagerBVar" : "qBKiste");
    if (QAction* a = action(frm, "mnBInfoKiste")) {
        // On any other sheet the box item stays off. On tabBKiste, an empty Info with a default
        // text set gives true, and with no default gives false.
        bool on = false;
        if (sheet == QLatin1String("tabBGehause")) on = !infoOf("qLagerBVar").isEmpty() || !kisteDefault.isEmpty();
        if (sheet == QLatin1String("tabBKiste")) on = !infoOf("qBKiste").isEmpty() || !kisteDefault.isEmpty();
        a->setEnabled(on);
    }
}

}  // namespace

// The host is copied into the handlers, so the caller's object may go away afterwards. Call this
// after the print buttons exist, because the right-click filter is installed only on those found
// at this moment.
void WirePrinting(QWidget* frm, const TPrintHost& host) {
    RegisterHandler(frm, QStringLiteral("spPrintClick"), [frm, host](QObject* sender) {
        RunReported(sender, [&] { spPrintClick(frm, host, sender); });
    });
    RegisterHandler(frm, QStringLiteral("mnHPrintEinzelClick"), [frm, host](QObject*) { mnHPrintEinzelClick(frm, host); });
    RegisterHandler(frm, QStringLiteral("mnDruckAlleClick"), [](QObject* s) { setPrintFlags(s, 1); });
    RegisterHandler(frm, QStringLiteral("mnDruckKeinClick"), [](QObject* s) { setPrintFlags(s, 0); });
    RegisterHandler(frm, QStringLiteral("mnHPrintSonderClick"), [frm, host](QObject* s) { print::mnHPrintSonderClick(frm, host, s); });

    // The six calls below define the fixed part of popHP. popHPPopup deletes whatever stands
    // behind the sixth entry, so a further fixed item added here alone would vanish at the first
    // opening.
    auto* hp = MakeComponent<TPopupMenu>(frm, QStringLiteral("popHP"), frm);
    menuItem(frm, hp, "mnDruckAlle", "Alle drucken", "mnDruckAlleClick");
    menuItem(frm, hp, "mnDruckKein", "Keine drucken", "mnDruckKeinClick");
    menuItem(frm, hp, "mnHPrintEinzel", "Drucke aktueller Datensatz", "mnHPrintEinzelClick");
    menuItem(frm, hp, "mnDruckInfo", "Drucke Etikett \"Info\"", "mnDruckInfoClick");
    menuItem(frm, hp, "mnDruckInfoBVari", "Drucke Etikett Bauteil Variante \"Info\"", "mnDruckInfoBVariClick");
    menuItem(frm, hp, "mnDruckInfoBKiste", "Drucke Etikett Bauteil Kiste \"Info\"", "mnDruckInfoBKisteClick");
    QObject::connect(hp, &QMenu::aboutToShow, frm, [frm, host, hp] { RunReported(hp, [&] { popHPPopup(frm, host, hp); }); });

    auto* bi = MakeComponent<TPopupMenu>(frm, QStringLiteral("popBInfo"), frm);
    // These items call the same handlers as the label items of popHP, but their TagObject is a
    // dataset where popHP's items carry the button, so the handlers must cope with both.
    menuItem(frm, bi, "mnBInfoBauteil", "Drucke Etikett Bauteil \"Info\"", "mnDruckInfoClick");
    menuItem(frm, bi, "mnBInfoVariante", "Drucke Etikett Variante \"Info\"", "mnDruckInfoBVariClick");
    menuItem(frm, bi, "mnBInfoKiste", "Drucke Etikett Kiste \"Info\"", "mnDruckInfoBKisteClick");
    QObject::connect(bi, &QMenu::aboutToShow, frm, [frm, host, bi] { RunReported(bi, [&] { popBInfoPopup(frm, host); }); });

    // One filter object serves the whole list of buttons, as it learns the button from the event;
    // the second one differs only in the menu it opens.
    auto* hpUp = new PrintMouseUp(frm, false);
    for (const char* n : kPopHPButtons)
        if (auto* b = FindComponentAs<TSpeedButton>(frm, QLatin1String(n))) b->installEventFilter(hpUp);
    auto* infoUp = new PrintMouseUp(frm, true);
    for (const char* n : kPopBInfoButtons)
        if (auto* b = FindComponentAs<TSpeedButton>(frm, QLatin1String(n))) b->installEventFilter(infoUp);
}

}  // namespace vorak
