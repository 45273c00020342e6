/*
 * Turns the current record of a dataset into a printed label and hooks that to named handlers on
 * the form. A handler finds its dataset from the sender, from a menu item's TagObject or from the
 * focused control, and hands it to PrintInfoLabel. There a template is chosen, expanded with the
 * record's values, given its pictures and 2D symbol, laid out for the chosen printer and drawn in
 * one job. WireInfoLabels ties the host to the form, because the handlers keep a bare pointer to
 * it. Datasets are looked up on each click, while popBarcode has to exist when the wiring runs.
 */
#include "labels/forms/infolabel_form.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImageReader>
#include <QMenu>
#include <algorithm>
#include <memory>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"
#include "foundation/clock.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/logmsg.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"
#include "labels/barcodeencoder.h"
#include "labels/forms/labelprinter_qt.h"
#include "labels/infolabel.h"
#include "labels/labelcontent.h"
#include "labels/labeldevice.h"
#include "labels/labelprinter.h"
#include "labels/labelsheetrun.h"
#include "ui/components.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

// Callers check this before they read fields, so a missing, closed or empty dataset ends a print
// quietly.
bool usable(const TDataSet* ds) { return ds && ds->Active() && !ds->IsEmpty(); }

// A missing dataset, an unknown field and a NULL value all come back as an empty string, so the
// template search only has to test isEmpty().
QString text(const TDataSet* ds, const char* field) {
    const TField* f = ds ? ds->FindField(QLatin1String(field)) : nullptr;
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Field placeholders print what the field shows (a price as the grid shows it, a switch as
// its text); a memo or blob its text.
InfoRowView viewOf(const TDataSet* ds) {
    // The view holds the bare pointer: ds must outlive it, and it reads whatever row is current at
    // the time of the call. nullopt means that there is no such field, an empty string that the
    // field is NULL.
    return [ds](const QString& name) -> std::optional<QString> {
        const TField* f = ds->FindField(name);
        if (!f) return std::nullopt;
        if (f->IsNull()) return QString();
        switch (f->Kind()) {
            case TFieldKind::Memo: case TFieldKind::WideMemo: case TFieldKind::FmtMemo: case TFieldKind::Blob:
                return f->AsString();
            default:
                return f->DisplayText();
        }
    };
}

// A linked record read once into memory (the query is closed when the view is made).
InfoRowView readRecord(const QString& table, qint64 id) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery());
    q->SQL().SetText(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ID=") + QString::number(id));
    q->Open();
    // An ID without a row gives an empty view, not one that answers nullopt for a name.
    if (q->IsEmpty()) return {};
    QList<QPair<QString, QString>> fields;
    for (int i = 0; i < q->FieldCount(); ++i)
        fields.append({q->Fields(i)->FieldName(), q->Fields(i)->IsNull() ? QString() : q->Fields(i)->AsString()});
    // The list is captured by value, so the view stays usable after q is gone. Names match
    // regardless of case, and with duplicate column names the first one wins.
    return [fields](const QString& name) -> std::optional<QString> {
        for (const auto& f : fields)
            if (f.first.compare(name, Qt::CaseInsensitive) == 0) return f.second;
        return std::nullopt;
    };
}

// Without a row, or with NULL, the setting is 1. Other values are forced into 0 to 4, so 7 becomes
// 4 and -2 becomes 0.
int barWidthSetting() {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery());
    q->SQL().SetText(QStringLiteral("SELECT ValInt FROM param WHERE ParNr=10"));
    q->Open();
    if (q->IsEmpty() || q->Fields(0)->IsNull()) return 1;
    return std::clamp(int(q->Fields(0)->AsLargeInt()), 0, 4);
}

QString boxSettings(qint64 id) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery());
    q->SQL().SetText(QStringLiteral("SELECT ID, ParEtikett FROM kiste WHERE ID=") + QString::number(id));
    q->Open();
    // Fields(1) is ParEtikett, so the column order of the SELECT matters. An unknown ID gives an
    // empty string.
    return q->IsEmpty() ? QString() : q->Fields(1)->AsString();
}

// The picture of a foto row through Qt's image reader only; null when it cannot be read.
QImage readPicture(qint64 id) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery());
    q->SQL().SetText(QStringLiteral("SELECT * FROM foto WHERE ID=") + QString::number(id));
    q->Open();
    if (q->IsEmpty()) return {};
    const TField* f = q->FindField(QStringLiteral("Bild"));
    if (!f || f->IsNull()) return {};
    QByteArray bytes = f->AsBytes();
    // The buffer reads straight from bytes, which therefore has to live until read() returns. The
    // reader opens the closed buffer itself and detects the picture format from the content.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    return reader.read();
}

// The template of a dataset: Info, VInfo, then the default by dataset.
QString infoTemplate(const InfoLabelHost& host, const TDataSet* ds, const TDataSet* typ) {
    // For a type only its own VInfo counts: when that is empty, neither Info nor the defaults
    // below are tried.
    if (typ) return text(typ, "VInfo");
    QString t = text(ds, "Info");
    if (t.isEmpty()) t = text(ds, "VInfo");
    if (!t.isEmpty()) return t;
    const QString name = ds->Name();
    // The variant list carries the template of the variant's type. It is trimmed, so one made of
    // blanks only counts as empty and the variant default applies.
    if (name == QLatin1String("qBVari")) {
        t = text(ds, "qBVTypVInfo").trimmed();
        return t.isEmpty() ? host.VariantDefault() : t;
    }
    static const char* const boxes[] = {"qBKiste", "qLagerBestell", "qLagerPPos", "qLagerPGPos", "qLagerBVar", "qLagerKKiste"};
    for (const char* b : boxes)
        if (name == QLatin1String(b)) return host.StockPlaceDefault();
    if (name == QLatin1String("qPEinzel")) return host.SingleDeviceDefault();
    return {};
}

// Printers when the device is not a printer: none to choose from.
class NoPrinters : public PrinterCatalog {
public:
    // Only a reference is kept, so the device has to outlive the catalog.
    explicit NoPrinters(LabelDevice& d) : d_(d) {}
    QStringList printers() const override { return {}; }
    QString current() const override { return d_.printerName(); }
    bool select(const QString&) override { return false; }

private:
    LabelDevice& d_;
};

// The variant with its stock, project and order figures, its package, relative and supplier.
const char* const kVariantStockSql[] = {
    "SELECT d.Bezeichnung AS BBezeichnung, b.*, SUM(l.Menge) AS Menge, SUM(l.MengeMin) AS MengeMin,",
    "c.Bezeichnung AS Gehause, c.Gewicht AS GehGewicht, c.SMD AS GehSMD, v.Bezeichnung AS Verwandt,",
    "a.Bezeichnung AS Adr,",
    "(SELECT SUM(P.Menge * K.MengeOffen) AS ProjSum FROM projektpos P",
    " LEFT JOIN projekt K ON (((K.ID = P.Projekt_ID) OR (K.ID_ID_Version = P.Projekt_ID)) AND ((K.ProjektVersion_ID = P.ProjektVersion_ID) OR (K.ProjektVersion_ID IS NULL AND P.ProjektVersion_ID IS NULL)))",
    " WHERE P.BauteilVariante_ID = b.ID AND (NOT(P.Status IN (3, 5, 6)) OR P.Status IS NULL)",
    ") AS ProjSum,",
    "(SELECT SUM(BE.Menge) AS BestellSum FROM bestellen BE",
    " WHERE BE.BauteilVariante_ID = b.ID AND ((BE.Status IN (0, 1, 5, 2)) OR BE.Status IS NULL) AND (BE.Archiv=0 OR BE.Archiv IS NULL)",
    ") AS BestellSum, t.VInfo, :VInfo2 AS VInfo2",
    "FROM bauteilvariante b",
    "LEFT JOIN gehause c ON (c.ID = b.Gehause_ID)",
    "LEFT JOIN bauteilkiste l ON (l.BauteilVariante_ID = b.ID)",
    "LEFT JOIN bauteilverwandt v ON (v.ID = b.BauteilVerwandt_ID)",
    "LEFT JOIN adr a ON (a.ID = b.Adr_ID)",
    "LEFT JOIN bauteil d ON (d.ID = b.Bauteil_ID)",
    "LEFT JOIN tree_typ t ON (t.ID = d.Tree_Typ_ID)",
    "WHERE b.ID = :BVID",
    "GROUP BY b.ID, c.ID, v.ID, a.Bezeichnung, t.VInfo, d.Bezeichnung",
};

// The page dataset of a menu item's control (TagObject; without one the focused control).
TDataSet* controlDataset(InfoLabelHost& host, QObject* item) {
    QObject* control = item ? item->property("TagObject").value<QObject*>() : nullptr;
    if (!control) control = QApplication::focusWidget();
    // The object found may itself be a dataset, which is then used directly; otherwise the host
    // works out which dataset the control belongs to.
    if (auto* ds = dynamic_cast<TDataSet*>(control)) return ds;
    return control ? host.FindQuery(control) : nullptr;
}

// Gives nullptr both for an unknown name and for a component that is not a dataset.
TDataSet* formDataset(QObject* form, const char* name) { return dynamic_cast<TDataSet*>(FindComponent(form, QLatin1String(name))); }

// An empty string stands for a missing page control or no active page, so comparing the result
// with a page name simply fails.
QString activeSheet(QObject* form, const char* pageControl) {
    auto* pg = FindComponentAs<TPageControl>(form, QLatin1String(pageControl));
    TTabSheet* sheet = pg ? pg->ActivePage() : nullptr;
    return sheet ? sheet->objectName() : QString();
}

// An error of a handler is logged; it never reaches the event loop.
template <class F>
void guarded(const char* handler, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("E: ") + QLatin1String(handler) + QStringLiteral(": ") + QString::fromUtf8(e.what()), 0,
                 clLogError);
    }
}

// The items of popBarcode that print information labels; the menu's control (PopupComponent)
// becomes their TagObject when it opens.
void addBarcodeMenuItems(QObject* form, InfoLabelHost* host) {
    auto* pop = FindComponentAs<QMenu>(form, QStringLiteral("popBarcode"));
    if (!pop) return;
    // Pairs of action name and handler name. The captions below are matched by index, so both
    // arrays need the same order.
    const std::pair<const char*, const char*> items[] = {
        {"mnDruckInfo2", "mnDruckInfoClick"}, {"mnDruckInfoVari", "mnDruckInfoBVariClick"}, {"mnDruckInfoKiste", "mnDruckInfoBKisteClick"}};
    const char* const captions[] = {"Drucke Etikett \"Info\"", "Drucke Etikett Bauteil Variante \"Info\"",
                                    "Drucke Etikett Bauteil Kiste \"Info\""};
    for (int i = 0; i < 3; ++i) {
        // An action that already exists under this name is reused, so the form does not get a
        // second one with the same name.
        auto* a = FindComponentAs<QAction>(form, QLatin1String(items[i].first));
        if (!a) a = MakeComponent<QAction>(form, QLatin1String(items[i].first), form);
        a->setText(QString::fromUtf8(captions[i]));
        pop->addAction(a);
        const QString handler = QLatin1String(items[i].second);
        // The action passes itself as the sender, which is how the handler reaches the TagObject
        // set below. With form as the context, the connection ends when the form is destroyed.
        QObject::connect(a, &QAction::triggered, form, [form, handler, a] { CallHandler(form, handler, a); });
    }
    // Runs each time before the menu appears, so the TagObject and the visible items fit the
    // control it was opened on.
    QObject::connect(pop, &QMenu::aboutToShow, form, [form, pop, host] {
        QObject* control = pop->property("PopupComponent").value<QObject*>();
        for (const char* n : {"mnDruckInfo2", "mnDruckInfoVari", "mnDruckInfoKiste"})
            if (auto* a = FindComponentAs<QAction>(form, QLatin1String(n)))
                a->setProperty("TagObject", QVariant::fromValue<QObject*>(control));
        // the variant and stock-place items belong to the boxes page (the boxes page's print
        // button decides on the stock-place item before the menu opens)
        const bool boxes = activeSheet(form, "pgMain") == QLatin1String("tabKiste");
        if (auto* a = FindComponentAs<QAction>(form, QStringLiteral("mnDruckInfoVari"))) a->setVisible(boxes);
        if (auto* a = FindComponentAs<QAction>(form, QStringLiteral("mnDruckInfoKiste")); a && !boxes) a->setVisible(false);
        // the record's own label: only for a dataset with an Info text, never from the barcode buttons
        if (auto* a = FindComponentAs<QAction>(form, QStringLiteral("mnDruckInfo2"))) {
            const QString name = control ? control->objectName() : QString();
            TDataSet* ds = control ? host->FindQuery(control) : nullptr;
            // info is only set when ds exists and is open, so the two lines below may use ds
            // without testing it again. An Info field without text leaves the item visible but
            // disabled.
            const TField* info = ds && ds->Active() ? ds->FindField(QStringLiteral("Info")) : nullptr;
            const bool barcodeButton = name == QLatin1String("spBLBarFormat") || name == QLatin1String("spBKBarFormat");
            a->setVisible(info && !barcodeButton);
            a->setEnabled(info && !ds->IsEmpty() && !info->AsString().isEmpty());
        }
    });
}

}  // namespace

std::unique_ptr<TZReadOnlyQuery> OpenVariantStockQuery(qint64 variantId, const QString& vinfo2) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery());
    QStringList lines;
    // Each array entry is one SQL line. ProjSum and BestellSum are subqueries, so the join on the
    // stock rows does not multiply them: with stock rows of 5 and 7 and one open order of 10,
    // Menge is 12 and BestellSum stays 10.
    for (const char* l : kVariantStockSql) lines << QString::fromUtf8(l);
    q->SQL().SetText(lines.join(QLatin1Char('\n')));
    // The default template is bound as a value and comes back as column VInfo2, where
    // PrintInfoLabel picks it up. Quotes or line breaks in it cannot change the statement.
    q->ParamByName(QStringLiteral("VInfo2"))->SetAsString(vinfo2);
    q->ParamByName(QStringLiteral("BVID"))->SetAsInteger(variantId);
    q->Open();
    return q;
}

// sender has two roles here: a speed button is disabled when the label turns out empty, and a
// query can supply the record for the 2D code. Errors raised before the try block go to the
// caller; the handlers in WireInfoLabels catch them with guarded.
bool PrintInfoLabel(QObject* form, InfoLabelHost& host, TDataSet* ds, QObject* sender) {
    if (!usable(ds)) return false;
    // A pending edit is posted first, so that the label shows the stored record.
    if (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert) ds->Post();
    TDataSet* data = ds;
    TDataSet* typ = nullptr;
    // For a type the template comes from the type row, but the values come from the current row of
    // qTypB. If that list is not usable, the type row supplies the values too.
    if (ds->Name() == QLatin1String("qTyp")) {
        typ = ds;
        data = formDataset(form, "qTypB");
        if (!usable(data)) data = ds;
    }
    QString tpl = infoTemplate(host, data, typ);
    // the variant query's default text only for a template that is still empty
    if (tpl.isEmpty()) tpl = text(data, "VInfo2");

    // The row view points to data and the type path callback refers to host, so src must not be
    // kept beyond this call.
    InfoLabelSources src;
    src.row = viewOf(data);
    src.tables = TableList();
    src.linked = readRecord;
    src.typePath = [&host](qint64 id) { return host.TypePath(id); };
    src.now = Clock::instance().now();
    src.barWidthSetting = barWidthSetting();
    src.boxSettings = boxSettings;
    InfoLabel label = ExpandInfoLabel(tpl, src);
    // Pictures are loaded before the empty check, so a line whose picture cannot be read does not
    // count as content. erase() already returns the next line, hence the continue past the
    // increment.
    for (auto it = label.lines.begin(); it != label.lines.end();) {
        if (it->kind == InfoLine::Picture) {
            it->image = readPicture(it->pictureId);
            if (it->image.isNull()) {
                it = label.lines.erase(it);
                continue;
            }
        }
        ++it;
    }
    if (label.empty()) {
        if (auto* b = qobject_cast<TSpeedButton*>(sender)) b->setEnabled(false);
        return false;
    }
    // "$B2D$" describes the sender's record when the sender is a query, "$B2D+$" only when it
    // is an updatable one; otherwise the record the current page shows
    TDataSet* given = nullptr;
    // With the read-only query of OpenVariantStockQuery as the sender, "$B2D+$" leaves given at
    // nullptr, so the host uses the record of the current page.
    if (auto* q = dynamic_cast<TZQuery*>(sender))
        if (!label.code2DFixed || !dynamic_cast<TZReadOnlyQuery*>(q)) given = q;
    const QString code2D = label.code2D ? host.PartCode(label.code2DFixed, given) : QString();
    BarcodeSymbol symbol2D;
    if (!code2D.isEmpty()) symbol2D = EncodeBarcode(BarcodeKind::DataMatrix, code2D);
    // A code that cannot be encoded is no reason to stop while there are lines to print. Only a
    // label with neither lines nor symbol ends here, and the button stays enabled.
    if (label.lines.empty() && !symbol2D.ok()) return false;

    std::unique_ptr<LabelDevice> device = MakeLabelSheetDevice();
    if (!device) {
        WriteLog(QStringLiteral("E: Etikettendruck: kein Drucker eingerichtet"), 0, clLogError);
        return false;
    }
    // Declared after device, so that catalog and printer are destroyed before the device they work
    // on.
    NoPrinters catalog(*device);
    LabelPrinter printer(*device, catalog);
    printer.extraLength = DruckInfoEtikettAdd;
    // the run's label printer, then the printer, paper and copies chosen last time
    if (!AskLabelPrinter(*device)) {
        // When the printer choice is declined, the 2D symbol still goes to the clipboard as a
        // picture. The clipboard needs a running GUI application, hence the test of qGuiApp.
        if (symbol2D.ok()) {
            const QImage small = RenderMatrix(symbol2D, 4);
            if (qGuiApp) QGuiApplication::clipboard()->setImage(small);
        }
        return false;
    }
    // The copies are drawn one after another within the same job, so the device's own count goes
    // back to 1. With 3 chosen and the device left at 3, 9 labels would come out. A count below 1
    // is taken as 1.
    const int copies = std::max(1, device->copies());
    device->setCopies(1);
    // A provisional length: the real one depends on the layout, which first needs the printable
    // width read below.
    printer.SetPaperLength(10);
    try {
        // Measures on the device that will print, so the text widths used for the layout match its
        // resolution.
        FontTextMeasurer measurer(device->paintDevice());
        const QRect paper = device->paperRect();
        const QRect printable = device->printableRect();
        const InfoLabelLayout lay = LayoutInfoLabel(label, measurer, device->resolutionX(), device->resolutionY(),
                                                    printable.width(), symbol2D.ok() ? &symbol2D : nullptr);
        // The unprintable strips above and below, in pixels. With paper from 0 to 999 and a
        // printable area from 20 to 969 this is 20 + 30 = 50.
        const int margins = (printable.y() - paper.y()) + (paper.bottom() - printable.bottom());
        // Set before begin(), so that the first page already has the final length. The result is
        // in tenths of a millimetre: 425 is logged as 42.5 mm.
        const int tenths = printer.SetPaperLength(InfoLabelLengthPixels(lay, copies, device->resolutionY(), margins));
        WriteLog(QStringLiteral("Printer: %1  DPI X %2 (%3px)  Y %4  PaperLen %5 mm")
                     .arg(device->printerName())
                     .arg(device->resolutionX())
                     .arg(printable.width())
                     .arg(device->resolutionY())
                     .arg(FormatFloat(QStringLiteral("0.#"), tenths / 10.0)),
                 0);
        if (!device->begin()) return false;
        // Takes the same layout, width, copies and symbol that gave the paper length. If one of
        // them differed, the drawing would no longer fit the paper.
        DrawInfoLabel(device->painter(), label, lay, printable.width(), device->resolutionY(), copies,
                      symbol2D.ok() ? &symbol2D : nullptr);
        return device->end();
    } catch (const std::exception& e) {
        // An error during measuring or layout comes before begin(), and then there is no job to
        // abort.
        if (device->printing()) device->abort();
        WriteLog(QStringLiteral("E: spInfoEtikett: ") + QString::fromUtf8(e.what()), 0, clLogError);
        return false;
    }
}

namespace {

// A local static, so it exists from the first use on, whichever caller comes first. It is empty
// until SetPartCodePrinter fills it.
std::function<bool(const QString&, const QString&)>& partCodePrinter() {
    static std::function<bool(const QString&, const QString&)> p;
    return p;
}

}  // namespace

// Applies to the whole process, not to one form. An empty function brings the label printer back,
// since the handler tests it before the call.
void SetPartCodePrinter(std::function<bool(const QString& code, const QString& text)> printer) {
    partCodePrinter() = std::move(printer);
}

void WireInfoLabels(QObject* form, std::unique_ptr<InfoLabelHost> owned) {
    // the host lives as long as the form's handlers
    InfoLabelHost* host = owned.get();
    auto* keeper = new QObject(form);
    // The keeper is a child of form, so its destroyed signal deletes the host while the form is
    // torn down. The bare pointer had to be taken beforehand, as release() leaves owned empty.
    QObject::connect(keeper, &QObject::destroyed, [h = owned.release()] { delete h; });

    // A null dataset is skipped without a message, so the handlers can pass on a failed lookup as
    // it is. The handler name only serves the log entry.
    const auto print = [form, host](const char* handler, TDataSet* ds, QObject* sender) {
        if (ds) guarded(handler, [&] { PrintInfoLabel(form, *host, ds, sender); });
    };
    RegisterHandler(form, QStringLiteral("spInfoEtikett"), [host, print](QObject* sender) {
        TDataSet* ds = dynamic_cast<TDataSet*>(sender);
        if (!ds) {
            QObject* from = sender;
            // A menu action does not sit on a page itself, so the focused widget tells which
            // dataset is meant.
            if (qobject_cast<QAction*>(sender)) from = QApplication::focusWidget();
            ds = from ? host->FindQuery(from) : nullptr;
        }
        print("spInfoEtikett", ds, sender);
    });
    // "Drucke 2D Barcode": the record's part code as a DataMatrix label, without text line
    RegisterHandler(form, QStringLiteral("mnLGBarcDruckClick"), [form, host](QObject*) {
        TDataSet* vari = formDataset(form, "qBVari");
        if (!vari || !vari->Active() || vari->IsEmpty()) return;
        // An exception skips the TraceLeave calls of the functions it passes through. The catch
        // block makes up for them: entered at depth 3 and failed at depth 5, it leaves twice.
        const int depth = TraceDepth();
        try {
            const QString code = host->PartCode(false, nullptr);
            if (code.isEmpty()) return;
            if (partCodePrinter()) {
                partCodePrinter()(code, QString());
                return;
            }
            LabelPrinter& printer = MainLabelPrinter();
            // This label printer is shared by the whole run and keeps the value, so it is set anew
            // before each print here.
            printer.extraLength = DruckInfoEtikettAdd;  // "Zusätzliche Etikett Länge"
            printer.Print2DCode(code, QString());
        } catch (const std::exception& e) {
            while (TraceDepth() > depth) TraceLeave();
            WriteLog(QStringLiteral("E: ") + ExceptionMessage(e), 0, clLogError);
        }
    });
    // "Drucke Etikett "Info"" of popBarcode and popHP: the control is the item's TagObject
    RegisterHandler(form, QStringLiteral("mnDruckInfoClick"),
                    [host, print](QObject* sender) { print("mnDruckInfoClick", controlDataset(*host, sender), sender); });
    // the history menu's item: the extras page's history while that page shows, else the project's
    RegisterHandler(form, QStringLiteral("mnHInfoEtikettClick"), [form, host, print](QObject* sender) {
        const bool extras = activeSheet(form, "pgMain") == QLatin1String("tabExtras");
        QObject* tab = FindComponent(form, extras ? QStringLiteral("tabExtraHistorie") : QStringLiteral("tabPHistorie"));
        // A missing tab ends as a null dataset, which print ignores.
        print("mnHInfoEtikettClick", tab ? host->FindQuery(tab) : nullptr, sender);
    });
    // "Drucke Etikett Bauteil Variante "Info"": the page's variant with its stock figures
    RegisterHandler(form, QStringLiteral("mnDruckInfoBVariClick"), [form, host](QObject* sender) {
        guarded("mnDruckInfoBVariClick", [&] {
            TDataSet* ds = controlDataset(*host, sender);
            // The box row itself is not a variant; the current row of its part list names one.
            if (ds && ds->Name() == QLatin1String("qKiste")) ds = formDataset(form, "qKisteB");
            if (!usable(ds)) return;
            const TField* vari = ds->FindField(QStringLiteral("BauteilVariante_ID"));
            if (!vari || vari->IsNull() || vari->AsLargeInt() <= 0) return;
            // q owns the open query and has to live until PrintInfoLabel returns. It is passed as
            // the sender too, so that "$B2D$" encodes this variant and not the record of the page.
            std::unique_ptr<TZReadOnlyQuery> q = OpenVariantStockQuery(vari->AsLargeInt(), host->VariantDefault());
            PrintInfoLabel(form, *host, q.get(), q.get());
        });
    });
    // "Drucke Etikett Bauteil Kiste "Info"": the current row of the page's stock list
    RegisterHandler(form, QStringLiteral("mnDruckInfoBKisteClick"), [form, host, print](QObject* sender) {
        TDataSet* ds = controlDataset(*host, sender);
        if (!ds) return;
        // Pairs of page dataset and its stock list. A dataset that is not in the table leaves
        // stock at nullptr, and nothing is printed.
        static const char* const lists[][2] = {{"qBestell", "qLagerBestell"}, {"qBVari", "qLagerBVar"}, {"qPPos", "qLagerPPos"},
                                               {"qPGPos", "qLagerPGPos"}, {"qKiste", "qLagerKKiste"}};
        TDataSet* stock = nullptr;
        for (const auto& l : lists)
            if (ds->Name() == QLatin1String(l[0])) stock = formDataset(form, l[1]);
        print("mnDruckInfoBKisteClick", stock, stock);
    });
    // "Drucke Etikett "Info"" of a grid's menu: the grid's dataset is the item's TagObject
    RegisterHandler(form, QStringLiteral("mnPopPrintInfoClick"), [print](QObject* sender) {
        // Unlike controlDataset, this does not fall back to the focused control: a TagObject that
        // is no dataset prints nothing.
        TDataSet* ds = sender ? dynamic_cast<TDataSet*>(sender->property("TagObject").value<QObject*>()) : nullptr;
        print("mnPopPrintInfoClick", ds, sender);
    });
    addBarcodeMenuItems(form, host);
}

}  // namespace vorak
