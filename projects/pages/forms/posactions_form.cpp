/*
 * Adds the label and history commands to the export menus of the projects page and carries them
 * out. WirePositionActions finds or creates the menus and items and connects them to routines
 * registered by name on the form. The label routines pass a tab sheet to spInfoEtikett as the
 * sender, while the history routines go through ToHistory, which starts a history entry for the
 * current position. The project and device sides share that code and differ only in their row of
 * kHistSides. PrepareDevicePositionMenu separately sets which items of the device position menu
 * are enabled, from the current rows and read-only mode.
 */
#include "projects/pages/forms/posactions_form.h"

#include <QAction>
#include <QWidget>

#include "database/dataset.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "projects/data/forms/doku_form.h"
#include "projects/data/forms/positions_form.h"
#include "projects/data/projektrecords.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

// The component and routine names one side needs for its history command. The two sides differ in
// nothing but these values and the record kind.
struct HistSide {
    RecordKind kind;
    const char* menu;         // popPPExp / popPGPExp
    const char* item;         // mnPPosToHist / mnPGPosToHist
    const char* handler;      // mnPPosToHistClick / mnPGPosToHistClick
    const char* pageControl;  // pgProjekt / pgGeraet
    const char* sheet;        // tabPHistorie / tabPGHistorie
    const char* history;      // qHist1 / qHist2
    const char* open;         // DoOpenHist1 / DoOpenHist2
};

// The table has static storage, which allows the registered routines to keep pointers to its rows.
const HistSide kHistSides[] = {
    {RecordKind::Project, "popPPExp", "mnPPosToHist", "mnPPosToHistClick", "pgProjekt", "tabPHistorie", "qHist1", "DoOpenHist1"},
    {RecordKind::Device, "popPGPExp", "mnPGPosToHist", "mnPGPosToHistClick", "pgGeraet", "tabPGHistorie", "qHist2", "DoOpenHist2"}};

// Starts a history entry for the current position: stores the position, shows the history sheet,
// makes sure the history is open and appends a row that refers to the position. Without a current
// position, or in read-only mode, it does nothing at all, not even the page change.
void ToHistory(QWidget* owner, TPageProjekt& page, const HistSide& side) {
    TDataSet& pos = page.Positions(side.kind)->Query();
    if (!pos.Active() || pos.IsEmpty() || DokuReadOnlyMode()) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(side.handler));
    // A pending edit is stored before the ID is read, so the history entry refers to a stored
    // position.
    if (Editing(pos)) pos.Post();
    const qint64 id = pos.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    auto* pg = FindComponentAs<TPageControl>(owner, QLatin1String(side.pageControl));
    auto* sheet = FindComponentAs<TTabSheet>(owner, QLatin1String(side.sheet));
    // The sheet is shown before the history is checked. If the page change has already opened the
    // history, the next step does not open it a second time.
    if (pg && sheet) pg->setActivePage(sheet);
    auto* hist = dynamic_cast<TDataSet*>(FindComponent(owner, QLatin1String(side.history)));
    if (hist && !hist->Active()) CallHandler(owner, QLatin1String(side.open), nullptr);
    // Covers a missing history dataset as well as an opening that did not succeed; the sheet stays
    // shown in both cases.
    if (!hist || !hist->Active()) return;
    // Locate and Append both leave the current history row, so its pending input is stored first.
    if (Editing(*hist)) hist->Post();
    // The question appears only if the position already has an entry. On a No the cursor stays on
    // that entry; on a Yes a further one is added, so a position can have several.
    if (hist->Locate(QStringLiteral("ProjektPos_ID"), qlonglong(id)) &&
        !Dialogs::instance().yesNo(ProjektLangText(149), ProjektLangText(150)))
        return;
    hist->Append();
    // The row is not posted here: it stays in insert state with the link to its position filled
    // in.
    WriteLocked(hist->FindField(QStringLiteral("ProjektPos_ID")), qlonglong(id));
}

}  // namespace

// Sets the enabled state of the items from the current device and position. Items that do not
// exist are skipped, and if either dataset is missing all items keep their state.
void PrepareDevicePositionMenu(QWidget* owner) {
    auto item = [owner](const char* name) { return FindComponentAs<QAction>(owner, QLatin1String(name)); };
    const bool ro = DokuReadOnlyMode();
    auto* posPtr = dynamic_cast<TDataSet*>(FindComponent(owner, QStringLiteral("qPGPos")));
    auto* devicePtr = dynamic_cast<TDataSet*>(FindComponent(owner, QStringLiteral("qPGeraet")));
    if (!posPtr || !devicePtr) return;
    const TDataSet& pos = *posPtr;
    const TDataSet& device = *devicePtr;
    // Closed or empty dataset, missing field and null all read as 0, which the test for a variant
    // below treats as none.
    auto intOf = [](const TDataSet& ds, const char* field) -> qint64 {
        const TField* f = ds.Active() && !ds.IsEmpty() ? ds.FindField(QLatin1String(field)) : nullptr;
        return f && !f->IsNull() ? f->AsLargeInt() : 0;
    };
    const bool price = !ro;
    if (QAction* a = item("mnPGPEPreis")) a->setEnabled(price);
    if (QAction* a = item("mnPGPEPreisVon")) a->setEnabled(price);
    // The variant is looked up in the device record, not in the position, and there has to be one.
    if (QAction* a = item("mnPGPEPreisIn")) a->setEnabled(price && intOf(device, "BauteilVariante_ID") > 0);
    if (QAction* a = item("mnPGPInfoEtikett")) {
        // Printing a label changes no data, so read-only mode plays no part here; an Info text is
        // all that is required.
        const TField* info = pos.Active() && !pos.IsEmpty() ? pos.FindField(QStringLiteral("Info")) : nullptr;
        a->setEnabled(info && !info->AsString().isEmpty());
    }
    // The same conditions as at the start of ToHistory, so the item is enabled just when the
    // command would do something.
    if (QAction* a = item("mnPGPosToHist")) a->setEnabled(!ro && pos.Active() && !pos.IsEmpty());
}

// Meant to run once per form, as each call connects the actions again. The history routines hold a
// reference to the page, which must therefore outlive their use.
void WirePositionActions(QWidget* owner, TPageProjekt& page) {
    // the information labels of the positions and of the records: the label print with a tab
    // sheet as its sender, which names the record through the sheet's dataset
    struct InfoItem {
        const char* menu;
        const char* item;
        const char* handler;
    };
    // The last two rows name the same routine; it tells project and device apart by the object
    // name of its sender.
    const InfoItem infoItems[] = {{"popPPExp", "mnPPInfoEtikett", "mnPPInfoEtikettClick"},
                                  {"popPGPExp", "mnPGPInfoEtikett", "mnPGPInfoEtikettClick"},
                                  {"popPExp", "mnPInfoEtikett", "mnPInfoEtikettClick"},
                                  {"popPGExp", "mnPGInfoEtikett", "mnPInfoEtikettClick"}};
    for (const InfoItem& it : infoItems) {
        auto* menu = FindComponentAs<TPopupMenu>(owner, QLatin1String(it.menu));
        // Existing menus and items are reused, so the order in which the parts of the form are
        // built does not matter here.
        if (!menu) menu = MakeComponent<TPopupMenu>(owner, QLatin1String(it.menu), owner);
        auto* a = FindComponentAs<QAction>(owner, QLatin1String(it.item));
        if (!a) a = MakeComponent<QAction>(owner, QLatin1String(it.item), owner);
        a->setText(QStringLiteral("Drucke Etikett \"Info\""));
        // Taking the action out first puts it at the end of the menu even if it was already in
        // there.
        menu->removeAction(a);
        menu->addAction(a);
        const QString handler = QLatin1String(it.handler);
        QObject::connect(a, &QAction::triggered, owner, [owner, a, handler] { CallHandler(owner, handler, a); });
    }
    auto printFrom = [owner](const char* sheet) {
        CallHandler(owner, QStringLiteral("spInfoEtikett"), FindComponent(owner, QLatin1String(sheet)));
    };
    RegisterHandler(owner, QStringLiteral("mnPPInfoEtikettClick"), [printFrom](QObject*) { RunLogged([&] { printFrom("tabPPos"); }); });
    RegisterHandler(owner, QStringLiteral("mnPGPInfoEtikettClick"), [printFrom](QObject*) { RunLogged([&] { printFrom("tabPGPPos"); }); });
    RegisterHandler(owner, QStringLiteral("mnPInfoEtikettClick"), [printFrom](QObject* sender) {
        RunLogged([&] {
            // A call without a sender, or from anything but the device item, prints for the
            // project.
            const bool device = sender && sender->objectName() == QLatin1String("mnPGInfoEtikett");
            printFrom(device ? "tabPGeraet" : "tabProjekt");
        });
    });

    for (const HistSide& side : kHistSides) {
        const HistSide* s = &side;
        auto* menu = FindComponentAs<TPopupMenu>(owner, QLatin1String(s->menu));
        // popPPExp and popPGPExp exist by now, since the label loop above has created them where
        // they were missing. The history item thus lands below the label item.
        if (!menu) menu = MakeComponent<TPopupMenu>(owner, QLatin1String(s->menu), owner);
        auto* a = FindComponentAs<QAction>(owner, QLatin1String(s->item));
        if (!a) a = MakeComponent<QAction>(owner, QLatin1String(s->item), owner);
        a->setText(QStringLiteral("Historien-Eintrag erzeugen"));
        menu->removeAction(a);
        menu->addAction(a);
        // The pointer to the table row is copied into the routine, so each side's command keeps
        // its own names after the loop has ended.
        RegisterHandler(owner, QLatin1String(s->handler),
                        [owner, &page, s](QObject*) { RunLogged([&] { ToHistory(owner, page, *s); }); });
        QObject::connect(a, &QAction::triggered, owner, [owner, a, s] { CallHandler(owner, QLatin1String(s->handler), a); });
    }
}

}  // namespace vorak
