/*
 * Wires the status filter of the unit list and the menu items that create or show units. A menu
 * action calls its handler by name and passes itself as sender; FillSources reads the sender's
 * object name to tell a part, a project and a device apart. After the dialog is accepted the list
 * is brought to the front and its filter released, and then the rows are inserted through the
 * list's own dataset in one transaction. The handlers hold the unit list by reference, so it must
 * live as long as they can be called.
 */
#include "projects/pages/forms/einzelgeraet_form.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalBlocker>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"
#include "projects/data/einzel.h"
#include "projects/data/forms/currentrow.h"
#include "projects/data/forms/einzel_form.h"
#include "projects/pages/forms/fEinzelgeratErz.h"
#include "projects/pages/forms/filterbutton.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"

namespace vorak {

void WireEinzelFilters(QWidget* owner, TEinzelList& units) {
    FilterButtonBinding f;
    f.button = QStringLiteral("spPEFilter");
    f.menu = QStringLiteral("popPEFilter");
    // Gives the filter button the status of the current unit, or an invalid value when the list is
    // closed or empty or has no Status field.
    f.currentStatus = [&units]() -> QVariant {
        TDataSet& q = units.Query();
        const TField* s = q.Active() && !q.IsEmpty() ? q.FindField(QStringLiteral("Status")) : nullptr;
        return s ? s->Value() : QVariant();
    };
    f.reopen = [&units] { units.ApplyStatusFilter(); };
    BindFilterButton(owner, std::move(f));
    // mnPEFiltClick: the button is down while an item is unticked
    RegisterHandler(owner, QStringLiteral("mnPEFiltClick"), [owner, &units](QObject*) {
        RunLogged([&] {
            const FilterMenuState s = ReadFilterMenu(FindComponentAs<TPopupMenu>(owner, QStringLiteral("popPEFilter")));
            if (auto* b = FindComponentAs<TSpeedButton>(owner, QStringLiteral("spPEFilter"))) {
                // Setting the button from code must not run what is connected to its signals; the
                // filter is applied once, by the explicit call below.
                const QSignalBlocker block(b);
                b->setDown(s.buttonDown());
            }
            units.ApplyStatusFilter();
        });
    });
}

namespace {

TDataSet* NamedList(QWidget* owner, const char* name) { return dynamic_cast<TDataSet*>(FindComponent(owner, QLatin1String(name))); }

// Article number of a variant. An ID of 0 or less gives an empty text without a query, and so does
// an ID with no row.
QString ArticleNumber(qint64 variantId) {
    if (variantId <= 0) return {};
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(&DB()));
    r->SQL().SetText(QStringLiteral("SELECT ArtikelNr FROM bauteilvariante WHERE ID=") + QString::number(variantId));
    r->Open();
    return r->Eof() ? QString() : r->Fields(0)->AsString();
}

// The dialog's sources: the parts page's variant, or the current project or device.
bool FillSources(QWidget* owner, const QString& item, TfrmEinzelgeratErz& dlg, QString& articleNr) {
    // From the parts page no project is set. The part is required, the variant is not: without one
    // its ID is simply not written to the new units.
    if (item == QLatin1String("mnBEinzelgerat")) {
        TDataSet* part = NamedList(owner, "qBauteil");
        TDataSet* variant = NamedList(owner, "qBVari");
        dlg.BauteilID = RowInt(part, "ID");
        dlg.VarianteID = RowInt(variant, "ID");
        if (dlg.BauteilID <= 0) return false;
        articleNr = RowText(variant, "ArtikelNr");
        dlg.edBauteil->setText(RowText(part, "Bezeichnung"));
        dlg.edBVariante->setText(PEinzelVariantText(RowText(variant, "Bezeichnung"), articleNr, RowText(variant, "Gehause")));
        return true;
    }
    const bool device = item == QLatin1String("mnPGEinzelgerat");
    if (!device && item != QLatin1String("mnPEinzelgerat")) return false;
    // Projects and devices are handled alike, with the record's own ID as ProjektID and part and
    // variant taken from its columns. A record without a part still passes, one without an ID does
    // not.
    TDataSet* rec = NamedList(owner, device ? "qPGeraet" : "qProjekt");
    dlg.ProjektID = RowInt(rec, "ID");
    if (dlg.ProjektID <= 0) return false;
    dlg.BauteilID = RowInt(rec, "Bauteil_ID");
    dlg.VarianteID = RowInt(rec, "BauteilVariante_ID");
    articleNr = ArticleNumber(dlg.VarianteID);
    dlg.edProj->setText(RowText(rec, "Bezeichnung"));
    dlg.edVersion->setText(RowText(rec, "Version"));
    dlg.edVariante->setText(RowText(rec, "Variante"));
    return true;
}

// Brings the unit list to the front, outer page before inner page. The page change handler is then
// called by hand, and the list is opened without a restriction only if it is not open yet.
void ShowUnits(QWidget* owner, TEinzelList& units) {
    if (auto* main = FindComponentAs<TPageControl>(owner, QStringLiteral("pgMain")))
        if (auto* tab = FindComponentAs<TTabSheet>(owner, QStringLiteral("tabProjekt"))) main->setActivePage(tab);
    if (auto* pg = FindComponentAs<TPageControl>(owner, QStringLiteral("pgProjMain")))
        if (auto* tab = FindComponentAs<TTabSheet>(owner, QStringLiteral("tabPEinzelgeraet"))) pg->setActivePage(tab);
    CallHandler(owner, QStringLiteral("pgProjMainChange"), nullptr);
    if (!units.Query().Active()) units.DoOpenPEinzel(0, 0, 0);
    if (auto* search = FindComponentAs<QWidget>(owner, QStringLiteral("edSchnellsuchePEinzel")))
        if (search->isVisible()) search->setFocus();
}

// Skips a column the dataset does not have, so the caller can offer its full set of values.
void SetField(TDataSet& q, const char* name, const QVariant& value) {
    if (TField* f = q.FindField(QLatin1String(name))) f->SetValue(value);
}

// Creates the units. It ends without a change in read-only mode, without a sender, for an unknown
// menu item or missing source record, on a cancelled dialog and for a count that is not above 0.
void mnEinzelgeratClick(QWidget* owner, TEinzelList& units, QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.mnEinzelgeratClick"));
    if (MainState().ReadOnlyMode) return;
    TfrmEinzelgeratErz dlg(owner);
    QString articleNr;
    if (!sender || !FillSources(owner, sender->objectName(), dlg, articleNr)) return;
    if (dlg.Run() != QDialog::Accepted) return;
    // Text that is no number converts to 0, so the test below stops it like a typed 0.
    const int count = dlg.edAnzahl->text().toInt();
    if (count <= 0) return;
    qint64 serial = dlg.edSeriennummer->text().toLongLong();
    ShowUnits(owner, units);
    // the status filter lets the new rows show
    if (auto* b = FindComponentAs<TSpeedButton>(owner, QStringLiteral("spPEFilter"))) {
        const QSignalBlocker block(b);
        b->setDown(false);
    }
    units.ApplyStatusFilter();
    TZQuery* zq = dynamic_cast<TZQuery*>(&units.Query());
    // The transaction has to run on the connection the list writes through; DB() is the fallback
    // when the list has none.
    TZConnection& conn = zq && zq->Connection() ? *zq->Connection() : DB();
    TDataSet& q = units.Query();
    auto* newButton = FindComponent(owner, QStringLiteral("spPENew"));
    // the units of a part variant belong to no project yet: the project, which a unit typed
    // in needs, is not asked of them
    TField* projekt = q.FindField(QStringLiteral("Projekt_ID"));
    // Puts the Required flag back in its destructor, so it is restored on success and on an
    // exception alike. With a project f is null and the flag is never touched.
    struct RequiredBack {
        TField* f;
        bool was;
        ~RequiredBack() {
            if (f) f->SetRequired(was);
        }
    } requiredBack{dlg.ProjektID > 0 ? nullptr : projekt, projekt && projekt->Required()};
    if (requiredBack.f) requiredBack.f->SetRequired(false);
    try {
        TransactionGuard tx(conn);
        for (int i = 0; i < count; ++i) {
            // Takes the same way as a click on the list's new button, so that handler's work is
            // done for each unit. If no inserted row comes of it, the row is appended directly.
            CallHandler(owner, QStringLiteral("spNewClick"), newButton);
            if (q.State() != TDataSetState::Insert) q.Append();
            if (dlg.ProjektID > 0) SetField(q, "Projekt_ID", dlg.ProjektID);
            if (dlg.BauteilID > 0) SetField(q, "Bauteil_ID", dlg.BauteilID);
            if (dlg.VarianteID > 0) SetField(q, "BauteilVariante_ID", dlg.VarianteID);
            SetField(q, "FVersion", dlg.edVersion->text());
            SetField(q, "Variante", dlg.edVariante->text());
            SetField(q, "BearbeiterD", QDateTime(dlg.dtBearbeitet->date(), QTime(0, 0)));
            SetField(q, "Bearbeiter", dlg.edBearbeitet->text());
            SetField(q, "GNr", articleNr);
            if (dlg.chkGenBarcode->isChecked()) {
                // The target dataset is left on the menu before the barcode handler runs, because
                // the call itself passes no sender.
                if (auto* menu = FindComponent(owner, QStringLiteral("popPEBarcode")))
                    menu->setProperty("TagDataSet", QVariant::fromValue<QObject*>(&q));
                CallHandler(owner, QStringLiteral("mnPEBarcGenClick"), nullptr);
            }
            // The number goes up by one per posted row: a start of 100 with a count of 3 gives
            // 100, 101 and 102.
            SetField(q, "SNr", QString::number(serial));
            q.Post();
            ++serial;
        }
        tx.Commit();
    } catch (...) {
        // The transaction guard is already gone when this block runs. The unfinished row is
        // dropped and the list reopened, so it does not go on showing units that were rolled back;
        // the error then travels on to RunLogged.
        if (Editing(q)) q.Cancel();
        units.DoOpenPEinzel(0, 0, 0);
        throw;
    }
}

}  // namespace

// Registers the handlers and adds the menu items, reusing components that exist. It connects the
// triggers each time it runs, so call it once per owner.
void WireEinzelCreation(QWidget* owner, TEinzelList& units, std::function<qint64(bool device)> currentId) {
    RegisterHandler(owner, QStringLiteral("mnEinzelgeratClick"),
                    [owner, &units](QObject* s) { RunLogged([&] { mnEinzelgeratClick(owner, units, s); }); });
    auto go = [owner, &units, currentId](bool device) {
        TraceScope t(QLatin1String(device ? "TfrmMain.mnPGEinzelgeratGoClick" : "TfrmMain.mnPEinzelgeratGoClick"));
        ShowUnits(owner, units);
        // The current ID is asked for after the page change, at the moment of the click.
        units.DoOpenPEinzel(currentId(device), 0, 0);
    };
    RegisterHandler(owner, QStringLiteral("mnPEinzelgeratGoClick"), [go](QObject*) { RunLogged([&] { go(false); }); });
    RegisterHandler(owner, QStringLiteral("mnPGEinzelgeratGoClick"), [go](QObject*) { RunLogged([&] { go(true); }); });
    struct Item {
        const char *menu, *name, *text, *handler;
    };
    // the parts page's tools menu routes its own item to mnEinzelgeratClick
    if (!FindComponent(owner, QStringLiteral("mnBEinzelgerat"))) {
        auto* menu = FindComponentAs<TPopupMenu>(owner, QStringLiteral("popBExp"));
        if (!menu) menu = MakeComponent<TPopupMenu>(owner, QStringLiteral("popBExp"), owner);
        auto* a = MakeComponent<QAction>(owner, QStringLiteral("mnBEinzelgerat"), owner);
        a->setText(QStringLiteral("Einzelgeräte erzeugen"));
        menu->addAction(a);
    }
    const Item items[] = {
        {"popPExp", "mnPEinzelgerat", "Einzelgeräte erzeugen", "mnEinzelgeratClick"},
        {"popPExp", "mnPEinzelgeratGo", "Einzelgeräte zeigen", "mnPEinzelgeratGoClick"},
        {"popPGExp", "mnPGEinzelgerat", "Einzelgeräte erzeugen", "mnEinzelgeratClick"},
        {"popPGExp", "mnPGEinzelgeratGo", "Einzelgeräte zeigen", "mnPGEinzelgeratGoClick"},
    };
    for (const Item& it : items) {
        auto* menu = FindComponentAs<TPopupMenu>(owner, QLatin1String(it.menu));
        if (!menu) menu = MakeComponent<TPopupMenu>(owner, QLatin1String(it.menu), owner);
        auto* a = FindComponentAs<QAction>(owner, QLatin1String(it.name));
        if (!a) a = MakeComponent<QAction>(owner, QLatin1String(it.name), owner);
        a->setText(QString::fromUtf8(it.text));
        // Removing and adding again moves an existing item to the end, so the menu follows the
        // order of the table and holds no item twice.
        menu->removeAction(a);
        menu->addAction(a);
        const QString handler = QLatin1String(it.handler);
        // The action is passed as sender because mnEinzelgeratClick serves several items and tells
        // them apart by object name.
        QObject::connect(a, &QAction::triggered, owner, [owner, a, handler] { CallHandler(owner, handler, a); });
    }
}

}  // namespace vorak
