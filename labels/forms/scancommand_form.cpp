/*
 * Carries out scanned command codes by driving a form's own controls and handlers, which it looks
 * up by object name, and builds the menu that prints those codes. WireScanCommands has to run
 * first: it stores the host in a child object of the form, and RunScanCommand does nothing on a
 * form without one. Each scan takes a snapshot of the open pages and of the read-only and modal
 * state, lets DecideScanCommand turn the parsed command into one action, and hands that to
 * runAction. Standard exceptions from scanning or printing end up in the host's log.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>

#include "labels/forms/scancommand_form.h"

#include "database/dataset.h"
#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "labels/forms/fScaner.h"
#include "labels/forms/labelprinter_qt.h"
#include "labels/labelprinter.h"
#include "labels/scancommand.h"
#include "ui/components.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

// The host of a wired form, owned by the form.
class TScanCommands : public QObject {
public:
    TScanCommands(QObject* form, std::unique_ptr<ScanCommandHost> host) : QObject(form), host(std::move(host)) {
        // hostOf searches by this name, so the two must stay equal. The class has no Q_OBJECT,
        // which leaves the name as the mark that sets it apart from the form's other children.
        setObjectName(QStringLiteral("ScanCommands"));
    }
    std::unique_ptr<ScanCommandHost> host;
};

// Gives null for a form that was not wired. Only direct children count, so the host of a form
// nested inside this one is not picked up.
ScanCommandHost* hostOf(QObject* frm) {
    auto* c = frm->findChild<TScanCommands*>(QStringLiteral("ScanCommands"), Qt::FindDirectChildrenOnly);
    return c ? c->host.get() : nullptr;
}

// The object name of the sheet a page control shows ("" when none).
QString activeSheet(QObject* frm, const char* pageControl) {
    auto* pg = FindComponentAs<TPageControl>(frm, QLatin1String(pageControl));
    TTabSheet* sheet = pg ? pg->ActivePage() : nullptr;
    return sheet ? sheet->objectName() : QString();
}

// Null when the component is missing or is not a dataset; callers test for it before use.
TDataSet* datasetOf(QObject* frm, const char* name) { return dynamic_cast<TDataSet*>(FindComponent(frm, QLatin1String(name))); }

bool editing(const TDataSet* ds) { return ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert; }

// Presses a button when it is there and enabled.
bool press(QObject* frm, const char* name) {
    auto* b = FindComponentAs<QAbstractButton>(frm, QLatin1String(name));
    // A button also counts as disabled while a parent widget is disabled, so a locked page blocks
    // the scan just as it blocks the mouse.
    if (!b || !b->isEnabled()) return false;
    b->click();
    return true;
}

// The amount into the field, then plus or minus.
void stockChange(QObject* frm, const char* edit, const char* plus, const char* minus, const ScanCommandAction& a) {
    auto* ed = FindComponentAs<QLineEdit>(frm, QLatin1String(edit));
    if (!ed) return;
    ed->setText(QString::number(a.amount));
    // Lets queued reactions to the new text run before press checks whether the button is enabled.
    // The direction lies in the choice of button: amount 3 with plus false puts "3" in the field
    // and clicks minus.
    QCoreApplication::processEvents();
    press(frm, a.plus ? plus : minus);
}

// Returns 0 for a missing, closed or empty dataset and for a missing or null ID, so callers treat
// only values above 0 as a record.
qint64 currentId(const TDataSet* ds) {
    const TField* f = ds && ds->Active() && !ds->IsEmpty() ? ds->FindField(QStringLiteral("ID")) : nullptr;
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// "F3>PP": the position's booking as the status menu offers it, then the next position with the
// same stock place chosen when it lists it.
void bookPosition(QObject* frm) {
    auto* menu = FindComponentAs<QMenu>(frm, QStringLiteral("popPosStatus"));
    // Runs the popup handler without showing the menu, so that whatever it does to the booking
    // item is done before isEnabled is read below.
    CallHandler(frm, QStringLiteral("popPosStatusPopup"), menu);
    auto* book = FindComponentAs<QAction>(frm, QStringLiteral("mnPPBuchen"));
    if (book && book->isEnabled()) CallHandler(frm, QStringLiteral("mnPPBuchenClick"), book);
    TDataSet* stock = datasetOf(frm, "qLagerPPos");
    // Remembered before the position moves, because the stock list may show other rows afterwards.
    const qint64 place = currentId(stock);
    TDataSet* positions = datasetOf(frm, "qPPos");
    if (!positions || !positions->Active() || positions->IsEmpty()) return;
    // On the last position the cursor stays put: record 3 of 3 does not advance.
    if (positions->RecNo() < positions->RecordCount()) positions->Next();
    QCoreApplication::processEvents();
    // Searches only when a place was chosen before and the list now stands on another one. If the
    // new position does not list that place, the row is left as it is.
    if (place > 0 && stock && stock->Active() && !stock->IsEmpty() && currentId(stock) != place &&
        stock->Locate(QStringLiteral("ID"), place))
        stock->RequestCentreRow();
}

// Writes a status the user may not edit: the field's read-only flag is lifted for the write.
void writeStatus(TDataSet* ds, int status) {
    TField* f = ds->FindField(QStringLiteral("Status"));
    if (!f) return;
    // The flag is put back to what it was, not simply to true, so a field that was writable stays
    // writable.
    const bool readOnly = f->ReadOnly();
    f->SetReadOnly(false);
    f->SetAsInteger(status);
    f->SetReadOnly(readOnly);
}

void deviceStatus(QObject* frm, int status) {
    TDataSet* ds = datasetOf(frm, "qPEinzel");
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    // An edit or insert already under way is continued, so its other changes are posted together
    // with the status.
    if (!editing(ds)) ds->Edit();
    writeStatus(ds, status);
    ds->Post();
}

// "F3>HS": the history tab of the record kind shown, a new entry through its New button or the
// current one, named "Scan" with the status.
void historyStatus(QObject* frm, const char* pageControl, const char* tab, const char* change, const char* query,
                   const char* newButton, const ScanCommandAction& a) {
    auto* pg = FindComponentAs<TPageControl>(frm, QLatin1String(pageControl));
    auto* sheet = FindComponentAs<TTabSheet>(frm, QLatin1String(tab));
    if (!pg || !sheet) return;  // the history pages are not there
    // Page, change handler and pending events come in this order before the query is looked at, so
    // a query opened by any of them is already active at the check.
    pg->setActivePage(sheet);
    CallHandler(frm, QLatin1String(change), pg);
    QCoreApplication::processEvents();
    TDataSet* ds = datasetOf(frm, query);
    if (!ds || !ds->Active()) return;
    if (a.newEntry) {
        // The button is passed as sender because the three history pages share the one handler
        // spNewClick.
        if (auto* b = FindComponent(frm, QLatin1String(newButton))) CallHandler(frm, QStringLiteral("spNewClick"), b);
    } else if (ds->IsEmpty()) {
        return;
    }
    // A new entry may already be in insert state here; Edit is called only for a record that is
    // merely being browsed.
    if (!editing(ds)) ds->Edit();
    if (TField* name = ds->FindField(QStringLiteral("Bezeichnung"))) name->SetAsString(QStringLiteral("Scan"));
    writeStatus(ds, a.status);
    ds->Post();
}

// Exceptions from handlers and datasets pass through to RunScanCommand, which logs them.
void runAction(QObject* frm, ScanCommandHost& host, const ScanCommandAction& a) {
    using A = ScanCommandAction;
    switch (a.kind) {
        case A::Nothing: break;
        case A::VariantStock: stockChange(frm, "edLagerMani", "btnLagerManiP", "btnLagerManiM", a); break;
        case A::StockRowStock: stockChange(frm, "edKisteMani", "btnKisteManiP", "btnKisteManiM", a); break;
        case A::BookPosition: bookPosition(frm); break;
        case A::SetPositionStatus: {
            // The handler takes its argument as an object, so the status travels in the Value
            // property of a temporary that lives only for this call.
            QObject value;
            value.setProperty("Value", a.status);
            CallHandler(frm, QStringLiteral("SetPPosStatus"), &value);
            break;
        }
        case A::SetDeviceStatus: deviceStatus(frm, a.status); break;
        case A::ProjectHistory: historyStatus(frm, "pgProjekt", "tabPHistorie", "pgProjektChange", "qHist1", "spHNew1", a); break;
        case A::DeviceHistory: historyStatus(frm, "pgGeraet", "tabPGHistorie", "pgGeraetChange", "qHist2", "spHNew2", a); break;
        case A::SingleDeviceHistory:
            historyStatus(frm, "pgProjektEinzel", "tabPEHistorie", "pgProjektEinzelChange", "qHist3", "spHNew3", a);
            break;
        // All three order commands take over the quantity first, and pending events run before a
        // booking button is pressed. OrderQuantity stops there, while the other two go on to their
        // own button.
        case A::OrderQuantity:
        case A::OrderDelivered:
        case A::OrderStored:
            host.OrderQuantityTakeOver();
            QCoreApplication::processEvents();
            if (a.kind == A::OrderDelivered) press(frm, "btnBestellLiefBuch");
            if (a.kind == A::OrderStored) press(frm, "btnBestellLagerBuch");
            break;
    }
}

// The code of a pop2DVorak item: printed with its caption below.
struct VorakCode {
    const char* name;
    const char* caption;
    const char* code;
};

// A function-local static, created on first use and shared by all forms. While it is empty, codes
// go to the label printer.
std::function<bool(const QString&, const QString&)>& commandCodePrinter() {
    static std::function<bool(const QString&, const QString&)> p;
    return p;
}

void printCode(QObject* frm, const QString& code, const QString& caption) {
    // This runs inside a menu signal, and Qt does not support exceptions leaving a slot, so errors
    // are turned into log lines here.
    try {
        if (commandCodePrinter()) {
            commandCodePrinter()(code, caption);
            return;
        }
        LabelPrinter& printer = MainLabelPrinter();
        printer.extraLength = DruckInfoEtikettAdd;
        printer.Print2DCode(code, caption);
    } catch (const std::exception& e) {
        if (ScanCommandHost* host = hostOf(frm)) host->LogMsg(QStringLiteral("E: ") + ExceptionMessage(e), int(clLogError));
    }
}

}  // namespace

void RunScanCommand(QObject* frm, const QString& command) {
    ScanCommandHost* host = hostOf(frm);
    if (!host) return;
    ScanCommandState s;
    TDataSet* orders = datasetOf(frm, "qBestell");
    // A read-only orders dataset makes the whole state read-only, even when the host itself is
    // not.
    s.readOnly = host->ReadOnlyMode() || (orders && orders->ReadOnly());
    // a scan never presses a button behind a question or a picker
    s.modalOpen = QApplication::activeModalWidget() != nullptr;
    // A page control that is missing or shows no page gives an empty name.
    s.mainPage = activeSheet(frm, "pgMain");
    s.partsSubPage = activeSheet(frm, "pgBauteil");
    s.projectMain = activeSheet(frm, "pgProjMain");
    s.projectSub = activeSheet(frm, "pgProjekt");
    s.deviceSub = activeSheet(frm, "pgGeraet");
    s.devicePosSub = activeSheet(frm, "pgGeraetPos");
    try {
        runAction(frm, *host, DecideScanCommand(ParseScanCommand(command), s));
    } catch (const std::exception& e) {
        host->LogMsg(QStringLiteral("E: ") + ExceptionMessage(e), int(clLogError));
    }
}

// An empty function switches back to the label printer.
void SetCommandCodePrinter(std::function<bool(const QString& code, const QString& text)> printer) {
    commandCodePrinter() = std::move(printer);
}

void WireScanCommands(QObject* frm, std::unique_ptr<ScanCommandHost> owned) {
    // Taken before the move empties owned; the help item uses this pointer later, while the form's
    // child keeps the host alive.
    ScanCommandHost* host = owned.get();
    new TScanCommands(frm, std::move(owned));
    auto* pop = FindComponentAs<QMenu>(frm, QStringLiteral("pop2DVorak"));
    // An existing menu of this name is reused and the items are appended to it.
    if (!pop) pop = MakeComponent<TPopupMenu>(frm, QStringLiteral("pop2DVorak"), qobject_cast<QWidget*>(frm));
    auto add = [frm](QMenu* on, const QString& name, const QString& caption, const QString& code) {
        auto* a = MakeComponent<QAction>(frm, name, frm);
        a->setText(caption);
        on->addAction(a);
        // The form is the context object, so the connection ends with it. The lambda keeps its own
        // copies of the code and caption.
        QObject::connect(a, &QAction::triggered, frm, [frm, code, caption] { printCode(frm, code, caption); });
        return a;
    };
    add(pop, QStringLiteral("mn2DVorakBL"), QStringLiteral("Bauteil Lagerbuchung Menge -1"), QStringLiteral("Vorak:F2>-1"));
    add(pop, QStringLiteral("mn2DVorakPP"), QStringLiteral("Projekt Lagerbuchung"), QStringLiteral("Vorak:F3>PP"));
    add(pop, QStringLiteral("mn2DVorakPPS2"), QStringLiteral("ProjektPos setze Status \"aktiv\""), QStringLiteral("Vorak:F3>PPS2"));
    QMenu* pes = pop->addMenu(QString::fromUtf8("Einzelgeräte Status"));
    pes->setObjectName(QStringLiteral("mn2DVorakPES"));
    // Name, caption, code and Tag all come from i: for 3 the item mn2DVorakPES3 prints
    // "Vorak:F3>PES3" and has Tag 3.
    for (int i = 0; i <= 6; ++i) {
        QAction* a = add(pes, QStringLiteral("mn2DVorakPES%1").arg(i), QString::fromUtf8("Einzelgeräte Status %1").arg(i),
                         QStringLiteral("Vorak:F3>PES%1").arg(i));
        SetTag(a, i);
    }
    QMenu* hs = pop->addMenu(QStringLiteral("Projekt Historie Status"));
    hs->setObjectName(QStringLiteral("mn2DVorakHS"));
    for (int i = 0; i <= 6; ++i)
        SetTag(add(hs, QStringLiteral("mn2DVorakHS%1").arg(i), QStringLiteral("Historie Status %1").arg(i),
                   QStringLiteral("Vorak:F3>HS%1").arg(i)),
               i);
    // A second loop, so that the codes ending in N follow the seven plain ones: status 2 gives
    // "Vorak:F3>HS2" above and "Vorak:F3>HS2N" here, both with Tag 2.
    for (int i = 0; i <= 6; ++i)
        SetTag(add(hs, QStringLiteral("mn2DVorakHS%1N").arg(i), QStringLiteral("Historie Status %1 Neu").arg(i),
                   QStringLiteral("Vorak:F3>HS%1N").arg(i)),
               i);
    add(pop, QStringLiteral("mn2DVorakL"), QStringLiteral("Bestellung Geliefert"), QStringLiteral("Vorak:F4>L"));
    add(pop, QStringLiteral("mn2DVorakE"), QStringLiteral("Bestellung Eingelagert"), QStringLiteral("Vorak:F4>E"));
    pop->addSeparator();
    auto* analysis = MakeComponent<QAction>(frm, QStringLiteral("mnScanerAnalyse"), frm);
    analysis->setText(QStringLiteral("Scanner Analyse"));
    pop->addAction(analysis);
    QObject::connect(analysis, &QAction::triggered, frm,
                     [frm, analysis] { CallHandler(frm, QStringLiteral("mnScanerAnalyseClick"), analysis); });
    // the scanner analysis: modal, owned by the main window, freed when it closes
    RegisterHandler(frm, QStringLiteral("mnScanerAnalyseClick"), [frm](QObject*) {
        TfrmScaner w(qobject_cast<QWidget*>(frm));
        TfrmScaner::RunSeam()(w);
    });
    auto* help = MakeComponent<QAction>(frm, QStringLiteral("mn2DVorakHilfe"), frm);
    help->setText(QStringLiteral("Hilfe"));
    help->setProperty("HelpContext", 585);
    pop->addAction(help);
    // The context number is read at the click, so a later change of the property takes effect.
    QObject::connect(help, &QAction::triggered, frm, [host, help] { host->ShowHelp(help->property("HelpContext").toInt()); });

    // the log page's button (it calls this by name): the menu below it, the button in its Tag
    RegisterHandler(frm, QStringLiteral("spEx2DVorakClick"), [frm, pop](QObject* sender) {
        auto* b = qobject_cast<TSpeedButton*>(sender);
        if (!b) return;
        pop->setProperty("TagObject", QVariant::fromValue<QObject*>(b));
        // Opens at the button's lower left corner. popup returns at once, without waiting for a
        // choice.
        pop->popup(b->mapToGlobal(QPoint(0, b->height())));
    });
}

}  // namespace vorak
