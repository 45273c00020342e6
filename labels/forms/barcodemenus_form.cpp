/*
 * Sets up the barcode and label popup menus of a window and carries out their items.
 * WireBarcodeMenus finds or creates the menus, registers the click handlers by name and connects
 * the actions to those names. Opening a barcode menu stores its button or dataset as a property of
 * the menu, and the item chosen later reads its target from there. New codes come through the
 * host's callbacks and are left in the Barcode field of a record in edit state. The window's own
 * generator functions need InstallBarcodeGenerator first and give an empty text without it.
 */
#include "labels/forms/barcodemenus_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "labels/barcodenumber.h"
#include "labels/labelprinter.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// Without a main window nothing counts as read-only.
bool readOnlyMode() {
    const TMainHost* main = TMainHost::instance();
    return main && main->ReadOnlyMode();
}

// Searches the main window's components by name, not those of the widget passed in; windowDataset
// below searches the given window. A missing component or one of another type gives null.
TDataSet* dataset(const QWidget*, const char* name) {
    const TMainHost* main = TMainHost::instance();
    return main ? dynamic_cast<TDataSet*>(main->FindMainComponent(QLatin1String(name))) : nullptr;
}

TPageControl* pgMain(const QWidget* frm) { return FindComponentAs<TPageControl>(frm, QStringLiteral("pgMain")); }

bool usable(const TDataSet* ds) { return ds && ds->Active() && !ds->IsEmpty(); }

// Returns 0 for a missing, closed or empty dataset, an unknown field and NULL alike, so callers
// test just for 0.
qint64 idOf(const TDataSet* ds, const char* field) {
    if (!usable(ds)) return 0;
    const TField* f = ds->FindField(QLatin1String(field));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

QString barcodeOf(const TDataSet* ds) {
    const TField* f = ds ? ds->FindField(QStringLiteral("Barcode")) : nullptr;
    return f && ds->Active() && !ds->IsEmpty() ? f->AsString() : QString();
}

// The dataset must not be null; the callers check that first.
bool editing(const TDataSet* ds) {
    return ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert;
}

// The button that opened popBarcode, and the dataset that belongs to it.
TDataSet* menuDataset(QWidget* frm, const TBarcodeMenusHost& host) {
    // spBLBarFormatClick sets this property before it shows the menu. Without it, or without the
    // host's findQuery, there is no dataset and the item does nothing.
    auto* pop = FindComponentAs<QMenu>(frm, QStringLiteral("popBarcode"));
    auto* button = pop ? pop->property("PopupComponent").value<QObject*>() : nullptr;
    return button && host.findQuery ? host.findQuery(button) : nullptr;
}

// A step of a menu item: an error goes to the log, never out of the event loop's call.
template <class F>
void guarded(QWidget*, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        if (TMainHost* main = TMainHost::instance())
            main->LogMsg(QStringLiteral("E: ") + QString::fromUtf8(e.what()), 0, int(clLogError));
    }
}

// An action of this name that the window already has is reused and gets the caption; otherwise the
// window becomes the parent of a new one. The captions are UTF-8 because of their umlauts.
QAction* item(QWidget* frm, QMenu* pop, const char* name, const char* caption) {
    auto* a = FindComponentAs<QAction>(frm, QLatin1String(name));
    if (!a) a = MakeComponent<QAction>(frm, QLatin1String(name), frm);
    a->setText(QString::fromUtf8(caption));
    pop->addAction(a);
    return a;
}

QMenu* menu(QWidget* frm, const char* name) {
    auto* pop = FindComponentAs<QMenu>(frm, QLatin1String(name));
    return pop ? pop : MakeComponent<TPopupMenu>(frm, QLatin1String(name), frm);
}

// Sets the state of the items anew at each opening, since the current variant may have changed,
// and then shows the menu below the button.
void spBLBarFormatClick(QWidget* frm, QObject* sender) {
    auto* button = qobject_cast<TSpeedButton*>(sender);
    auto* pop = FindComponentAs<QMenu>(frm, QStringLiteral("popBarcode"));
    if (!button || !pop) return;
    TDataSet* vari = dataset(frm, "qBVari");
    const QString barcode = barcodeOf(vari);
    // Generating is offered only while the variant has no barcode, so an existing one is not
    // replaced.
    if (auto* gen = FindComponentAs<QAction>(frm, QStringLiteral("mnLGBarcGen")))
        gen->setEnabled(barcode.isEmpty() && !readOnlyMode());
    bool twice = false;
    if (!barcode.isEmpty()) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().SetText(QStringLiteral("SELECT COUNT(ID) FROM bauteilvariante WHERE Barcode= :Barcode "));
        q->ParamByName(QStringLiteral("Barcode"))->SetAsString(barcode);
        q->Open();
        // The current variant is normally one of the rows counted, so only a count above 1 means
        // that the barcode is shared.
        twice = !q->IsEmpty() && q->Fields(0)->AsLargeInt() > 1;
    }
    if (auto* test = FindComponentAs<QAction>(frm, QStringLiteral("mnLGBarcTest"))) test->setEnabled(twice);
    // generating and checking belong to the parts page
    auto* parts = FindComponent(frm, QStringLiteral("tabBauteil"));
    const bool onParts = parts && pgMain(frm) && pgMain(frm)->ActivePage() == parts;
    for (const char* n : {"mnLGBarcGen", "mnLGBarcTest"})
        if (auto* a = FindComponentAs<QAction>(frm, QLatin1String(n))) a->setVisible(onParts);
    SetTag(pop, Tag(button));
    // popup returns without waiting for a choice, so the button has to be stored for the item that
    // is triggered later.
    pop->setProperty("PopupComponent", QVariant::fromValue<QObject*>(button));
    pop->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// Fills an empty Barcode field of the record behind the menu button. Each check returns silently,
// and the conditions are tested again here because the handler can also be called by name.
void mnLGBarcGenClick(QWidget* frm, const TBarcodeMenusHost& host) {
    if (readOnlyMode()) return;
    TDataSet* ds = menuDataset(frm, host);
    if (!ds || !ds->Active() || !ds->FindField(QStringLiteral("Barcode"))) return;
    if (!ds->FieldByName(QStringLiteral("Barcode"))->AsString().isEmpty()) return;
    if (ds->State() == TDataSetState::Insert) ds->Post();  // the record needs its ID
    // Posting can leave the dataset without a usable record; without an ID no number can be built.
    if (ds->IsEmpty() || idOf(ds, "ID") == 0) return;
    if (!editing(ds)) ds->Edit();
    TDataSet* vari = dataset(frm, "qBVari");
    // The variant comes from qBVari in either case. Only the stock place dataset adds a place ID;
    // the 0 otherwise makes the place run of the format drop out.
    const qint64 place = ds == dataset(frm, "qBKiste") ? idOf(ds, "ID") : 0;
    QString code;
    if (host.generateBarcode) host.generateBarcode(code, idOf(vari, "ID"), place);
    ds->FieldByName(QStringLiteral("Barcode"))->SetAsString(code);  // the user posts it
}

// Searches for the parts that carry this barcode by filling in the search page, running its
// handler and then showing the page.
void mnLGBarcTestClick(QWidget* frm, const TBarcodeMenusHost& host) {
    const QString barcode = barcodeOf(menuDataset(frm, host));
    if (barcode.isEmpty()) return;
    auto* ed = FindComponentAs<QLineEdit>(frm, QStringLiteral("edSuch"));
    {
        // the search starts once below, not from the change handlers
        std::vector<std::unique_ptr<QSignalBlocker>> detached;
        for (const char* n : {"edSuch", "rbSuchBaut", "rbSuchHist", "rbSuchWissen"})
            if (QObject* o = FindComponent(frm, QLatin1String(n))) detached.push_back(std::make_unique<QSignalBlocker>(o));
        if (auto* rb = FindComponentAs<QRadioButton>(frm, QStringLiteral("rbSuchBaut"))) rb->setChecked(true);
        if (ed) ed->setText(barcode);
    }
    // Called after the block above has ended, so the controls send their signals again while the
    // search runs.
    if (HasHandler(frm, QStringLiteral("edSuchBauteil"))) CallHandler(frm, QStringLiteral("edSuchBauteil"), ed);
    if (auto* sheet = FindComponentAs<TTabSheet>(frm, QStringLiteral("tabSuche")); sheet && pgMain(frm))
        pgMain(frm)->setActivePage(sheet);
}

// Works on the dataset that ShowPEBarcodeMenu stored in the menu, which need not be qPEinzel. The
// read-only state of qPEinzel is decisive for either.
void mnPEBarcGenClick(QWidget* frm, const TBarcodeMenusHost& host) {
    auto* pop = FindComponentAs<QMenu>(frm, QStringLiteral("popPEBarcode"));
    TDataSet* einzel = dataset(frm, "qPEinzel");
    auto* ds = pop ? dynamic_cast<TDataSet*>(pop->property("TagDataSet").value<QObject*>()) : nullptr;
    if (!einzel || einzel->ReadOnly() || readOnlyMode()) return;
    if (!ds || !ds->Active() || !ds->FindField(QStringLiteral("Barcode"))) return;
    if (!ds->FieldByName(QStringLiteral("Barcode"))->AsString().isEmpty()) return;
    if (ds->State() == TDataSetState::Insert) ds->Post();
    if (ds->IsEmpty() || idOf(ds, "ID") == 0) return;
    // Changes already typed are saved first, so the edit opened below starts from a stored record.
    // Pending events are handled before it begins.
    if (editing(ds)) {
        ds->Post();
        QCoreApplication::processEvents();
    }
    ds->Edit();
    // For another dataset the item just opens the record for editing; a number is generated only
    // for single devices.
    if (ds != einzel) return;
    QString code;
    if (host.generateBarcodePE) host.generateBarcodePE(code, idOf(einzel, "ID"));
    ds->FieldByName(QStringLiteral("Barcode"))->SetAsString(code);
}

// "Zusätzliche Etikett Länge": the extra length of single labels in millimetres.
void mnInfoEtikettAddClick(QWidget* frm, const TBarcodeMenusHost& host) {
    auto* item = FindComponentAs<QAction>(frm, QStringLiteral("mnInfoEtikettAdd"));
    QString title;
    // The first of these buttons with a tooltip supplies the dialog title.
    for (const char* n : {"spVInfoEtikett", "spKInfoEtikett"})
        if (auto* b = FindComponentAs<QWidget>(frm, QLatin1String(n)); b && title.isEmpty()) title = b->toolTip();
    const std::optional<QString> text =
        Dialogs::instance().input(title, item ? item->text() : QString(), FormatExtraLabelLength(DruckInfoEtikettAdd));
    // No value means that the dialog was cancelled, so nothing is changed or written.
    if (!text) return;
    const std::optional<int> tenths = ParseExtraLabelLength(*text);
    if (!tenths) return;  // not a number: the value stays
    // The new length applies at once for this run, even if the host has no writeIniValue to store
    // it.
    DruckInfoEtikettAdd = *tenths;
    if (host.writeIniValue) host.writeIniValue(QStringLiteral("Programm"), QStringLiteral("DruckInfoEtikettAdd"), DruckInfoEtikettAdd);
}

// The right button on an information-label button shows popInfo below it.
class InfoLabelMouseUp : public QObject {
public:
    // The window is the parent of this filter, so the filter is deleted with it and frm_ stays
    // valid for as long as events arrive.
    InfoLabelMouseUp(QWidget* frm) : QObject(frm), frm_(frm) {}
    // Returning true keeps the right button's release from the button itself. Other events, and a
    // release without a popInfo menu, take the normal way.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            auto* b = qobject_cast<TSpeedButton*>(o);
            auto* pop = FindComponentAs<QMenu>(frm_, QStringLiteral("popInfo"));
            if (b && pop) {
                pop->setProperty("PopupComponent", QVariant::fromValue<QObject*>(b));
                pop->popup(b->mapToGlobal(QPoint(0, b->height())));
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    QWidget* frm_;
};

// The generator of the window's run: it keeps the global variant format once read.
class BarcodeState : public QObject {
public:
    // The object name is what state() searches for, so the two must stay the same.
    explicit BarcodeState(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("BarcodeState")); }
    BarcodeNumbers& numbers() {
        // BarcodeNumbers holds a reference to its connection and a format read from it, so another
        // connection needs a new generator.
        if (!numbers_ || conn_ != &DB()) {
            conn_ = &DB();
            numbers_ = std::make_unique<BarcodeNumbers>(DB());
        }
        return *numbers_;
    }

private:
    TZConnection* conn_ = nullptr;
    std::unique_ptr<BarcodeNumbers> numbers_;
};

// Looks only at direct children, so a generator that belongs to a nested object is not taken for
// the window's own.
BarcodeState* state(const QObject* frm) {
    return frm->findChild<BarcodeState*>(QStringLiteral("BarcodeState"), Qt::FindDirectChildrenOnly);
}

TDataSet* windowDataset(const QObject* frm, const char* name) {
    return dynamic_cast<TDataSet*>(FindComponent(frm, QLatin1String(name)));
}

}  // namespace

// Stores the dataset as a plain pointer, so it must still exist when the item is chosen. With a
// null dataset the menu opens, but its item does nothing.
void ShowPEBarcodeMenu(QWidget* frm, QWidget* button, TDataSet* ds) {
    auto* pop = FindComponentAs<QMenu>(frm, QStringLiteral("popPEBarcode"));
    if (!pop || !button) return;
    pop->setProperty("TagDataSet", QVariant::fromValue<QObject*>(ds));
    pop->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// Call it once per window: a second call would reuse the actions but connect them again, and one
// click would then run its handler twice.
void WireBarcodeMenus(QWidget* frm, const TBarcodeMenusHost& host) {
    QMenu* pop = menu(frm, "popBarcode");
    const std::pair<const char*, const char*> items[] = {{"mnLGBarcGen", "Erzeuge Barcode"},
                                                         {"mnLGBarcTest", "Überprüfe Barcode"},
                                                         {"mnLGBarcDruck", "Drucke 2D Barcode"}};
    for (const auto& [name, caption] : items) {
        QAction* a = item(frm, pop, name, caption);
        // The handler name is the item name plus "Click", as in "mnLGBarcGenClick". Those for
        // generating and checking are registered below; the one for mnLGBarcDruck is not
        // registered in this function.
        const QString handler = QLatin1String(name) + QStringLiteral("Click");
        // The handler is looked up by name at the click, so it may be registered after the
        // connection is made.
        QObject::connect(a, &QAction::triggered, frm, [frm, handler, a] { CallHandler(frm, handler, a); });
    }
    RegisterHandler(frm, QStringLiteral("spBLBarFormatClick"),
                    [frm](QObject* sender) { guarded(frm, [&] { spBLBarFormatClick(frm, sender); }); });
    // The lambda keeps its own copy of host, so the caller's object need not outlive this call.
    RegisterHandler(frm, QStringLiteral("mnLGBarcGenClick"),
                    [frm, host](QObject*) { guarded(frm, [&] { mnLGBarcGenClick(frm, host); }); });
    RegisterHandler(frm, QStringLiteral("mnLGBarcTestClick"),
                    [frm, host](QObject*) { guarded(frm, [&] { mnLGBarcTestClick(frm, host); }); });
    // A window may lack either button; a missing one is skipped.
    for (const char* name : {"spBLBarFormat", "spKBarFormat"}) {
        auto* b = FindComponentAs<QAbstractButton>(frm, QLatin1String(name));
        if (!b) continue;
        QObject::connect(b, &QAbstractButton::clicked, frm, [frm, b] { CallHandler(frm, QStringLiteral("spBLBarFormatClick"), b); });
    }

    QMenu* pe = menu(frm, "popPEBarcode");
    QAction* gen = item(frm, pe, "mnPEBarcGen", "Erzeuge Barcode");
    QObject::connect(gen, &QAction::triggered, frm, [frm, gen] { CallHandler(frm, QStringLiteral("mnPEBarcGenClick"), gen); });
    RegisterHandler(frm, QStringLiteral("mnPEBarcGenClick"),
                    [frm, host](QObject*) { guarded(frm, [&] { mnPEBarcGenClick(frm, host); }); });

    QMenu* info = menu(frm, "popInfo");
    QAction* add = item(frm, info, "mnInfoEtikettAdd", "Zusätzliche Etikett Länge");
    QObject::connect(add, &QAction::triggered, frm, [frm, add] { CallHandler(frm, QStringLiteral("mnInfoEtikettAddClick"), add); });
    RegisterHandler(frm, QStringLiteral("mnInfoEtikettAddClick"),
                    [frm, host](QObject*) { guarded(frm, [&] { mnInfoEtikettAddClick(frm, host); }); });
    // One filter serves all the buttons below, because eventFilter is told which of them got the
    // event.
    auto* mouseUp = new InfoLabelMouseUp(frm);
    for (const char* n : {"spBInfoEtikett", "spVInfoEtikett", "spBKInfoEtikett", "spCInfoEtikett", "spKInfoEtikett",
                          "spTypInfoEtikett", "spAInfoEtikett", "spOInfoEtikett", "spProjektInfoEtikett",
                          "spPDokuInfoEtikett", "spPPDokuInfoEtikett", "spPVersInfoEtikett", "spPKPInfoEtikett",
                          "spPGDokuInfoEtikett", "spPGVersInfoEtikett", "spPGKInfoEtikett", "spPGKPInfoEtikett",
                          "spPEinzelInfoEtikett", "spWInfoEtikett"})
        if (auto* b = FindComponentAs<TSpeedButton>(frm, QLatin1String(n))) b->installEventFilter(mouseUp);
}

// The window owns the new object, which creates its BarcodeNumbers only at the first barcode asked
// for.
void InstallBarcodeGenerator(QObject* frm) { new BarcodeState(frm); }

// The output is cleared first, so a window without a generator leaves an empty text and not the
// caller's old one.
void GenerateWindowBarcode(const QObject* frm, QString& out, qint64 variantId, qint64 kisteId) {
    out.clear();
    BarcodeState* s = state(frm);
    if (!s) return;
    // the current part of the parts page saves the two look-ups
    BarcodeNumbers::CurrentVariant current;
    // The variant comes from qBVari, but part and type come from qBauteil, so both datasets must
    // stand on the same part.
    current.variant = idOf(windowDataset(frm, "qBVari"), "ID");
    current.part = idOf(windowDataset(frm, "qBauteil"), "ID");
    current.type = idOf(windowDataset(frm, "qBauteil"), "tree_typ_ID");
    // GenerateBarcode compares the variant again: with 42 on the page and 57 asked for, part and
    // type are read from the database.
    out = s->numbers().GenerateBarcode(variantId, kisteId, current.variant > 0 && current.part > 0 ? &current : nullptr);
}

// Passes the IDs of the current qPEinzel record along, which saves the query when it is the device
// asked for. Without a current record the generator reads the device from the database.
void GenerateWindowBarcodePE(const QObject* frm, QString& out, qint64 einzelId) {
    out.clear();
    BarcodeState* s = state(frm);
    if (!s) return;
    TDataSet* einzel = windowDataset(frm, "qPEinzel");
    BarcodeNumbers::CurrentDevice current;
    current.device = idOf(einzel, "ID");
    current.project = idOf(einzel, "Projekt_ID");
    current.part = idOf(einzel, "Bauteil_ID");
    current.variant = idOf(einzel, "BauteilVariante_ID");
    out = s->numbers().GenerateBarcodePE(einzelId, current.device > 0 ? &current : nullptr);
}

}  // namespace vorak
