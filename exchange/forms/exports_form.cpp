/*
 * Writes lists of the main window to CSV or XML files, and a whole project to an SQLite file.
 * WireExports creates one TExports, registers its methods as named handlers, and finds or makes
 * the menus and items that call them. A click is traced back to a data set through its sender: the
 * grid's own tag, the place fixed for the item's menu, or the host's search. The list exports ask
 * for a file name only when there are rows to write, and set the status text once the file is
 * written.
 */
#include "exchange/forms/exports_form.h"
#include "projects/pages/forms/posactions_form.h"
#include "projects/pages/forms/projversion_form.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMenu>

#include <QLineEdit>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "exchange/gridexport.h"
#include "exchange/partsexport.h"
#include "exchange/projectexport.h"
#include "foundation/configvalues.h"
#include "parts/forms/typtreeview.h"
#include "parts/typpage.h"
#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/mainhost.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// The export items of each menu, and the place whose list they write (empty: the active
// control's).
struct TExportMenu {
    // The action names have to differ between the rows, because dataSetOf tells the place from the
    // sender's name alone.
    const char* menu;
    const char* csv;
    const char* xml;
    const char* place;
};
// Used twice: dataSetOf looks up the place here, and WireExports builds the items from it. A new
// row therefore gives a menu both its items and their source.
constexpr TExportMenu kMenus[] = {
    {"popExp", "mnExpCSV", "mnExpXML", ""},
    {"popPExp", "mnExpCSV2", "mnExpXML2", "tabPProjekt"},
    {"popPPExp", "mnExpCSV1", "mnExpXML1", "tabPPos"},
    {"popPGExp", "mnPGExpCSV", "mnPGExpXML", "tabPGeraet"},
    {"popPGPExp", "mnExpCSV3", "mnExpXML3", "tabPGPos"},
};

// Covers only the work after the file dialog, and is undone on an exception too.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

class TExports {
public:
    TExports(QWidget* form, TExportsHost host) : form_(form), host_(std::move(host)) {}

    // mnPopExportCsv carries the grid's list; the menus' items that of their place; every
    // other sender the focused control's.
    TDataSet* dataSetOf(QObject* sender, bool fromGridMenu) const {
        // Only mnExpCSVClick passes true here, and only for an existing sender, so sender needs no
        // test. If the tag holds no data set, the search by name follows.
        if (fromGridMenu) {
            if (auto* ds = dynamic_cast<TDataSet*>(sender->property("TagObject").value<QObject*>())) return ds;
        }
        const QString name = sender ? sender->objectName() : QString();
        // A row with an empty place is skipped, so the items of popExp fall through to the last
        // line, as does an item whose place is not found in the form.
        for (const TExportMenu& m : kMenus)
            if (*m.place && (name == QLatin1String(m.csv) || name == QLatin1String(m.xml)))
                if (QObject* place = FindComponent(form_, QLatin1String(m.place))) return host_.findQuery(place);
        return host_.findQuery(sender);
    }

    void mnExpCSVClick(QObject* sender) {
        TraceScope trace(QStringLiteral("TfrmMain.mnExpCSVClick"));
        const bool fromGrid = sender && sender->objectName() == QLatin1String("mnPopExportCsv");
        TDataSet* ds = dataSetOf(sender, fromGrid);
        // Tested before the dialog, so the user is not asked for a file that would have no
        // content.
        if (!ds || !ds->Active() || ds->IsEmpty()) return;
        const auto file = Dialogs::instance().chooseSaveFile(QStringLiteral("Exportieren"), QStringLiteral("Export.csv"),
                                                             QStringLiteral("CSV-Datei|*.csv"), QStringLiteral(".csv"));
        if (!file) return;
        WaitCursor cursor;
        WriteExportFile(*file, GridCsvText(*ds, fromGrid));
        done();
    }

    void mnExpXMLClick(QObject* sender) {
        TraceScope trace(QStringLiteral("TfrmMain.mnExpXMLClick"));
        TDataSet* ds = dataSetOf(sender, false);
        if (!ds || !ds->Active() || ds->IsEmpty()) return;
        const auto file = Dialogs::instance().chooseSaveFile(QStringLiteral("Exportieren"), QStringLiteral("Export.xml"),
                                                             QStringLiteral("XML-Datei|*.xml"), QStringLiteral(".xml"));
        if (!file) return;
        WaitCursor cursor;
        QString caption;
        if (auto* pg = FindComponentAs<TPageControl>(form_, QStringLiteral("pgMain")); pg && pg->ActivePage())
            caption = pg->ActivePage()->caption();
        // Blanks in the page's caption become underscores, "Meine Liste" for example
        // "Meine_Liste"; without an active page the caption is empty.
        WriteExportFile(*file, GridXmlText(*ds, caption.replace(QLatin1Char(' '), QLatin1Char('_')), stamp()));
        done();
    }

    // popBExp: the parts with variants and stock rows, by the quick search and the type filter
    void mnBExpCsvClick() {
        TraceScope trace(QStringLiteral("TfrmMain.mnBExpCsvClick"));
        auto* edit = FindComponentAs<QLineEdit>(form_, QStringLiteral("edSchnellsuche"));
        auto* filter = FindComponentAs<TSpeedButton>(form_, QStringLiteral("spFilterBauteil"));
        // The result is optional: an empty one means no search condition, and both the SQL text
        // and the parameter below depend on it.
        const auto pattern = PartsSearchPattern(edit ? edit->text() : QString(), filter && filter->Down());
        QList<qint64> typeIds;
        // The type IDs are taken only while the parts list is really filtered; otherwise typeIds
        // stays empty.
        if (TDataSet* parts = partsList(); parts && parts->Filtered())
            for (const QVariant& id : parts->property(kTypFilterIdsProperty).toList()) typeIds << id.toLongLong();
        // A separate query, so the parts list on the screen keeps its rows and its current line.
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().SetText(PartsCsvSql(pattern.has_value(), typeIds, DataBaseTypeIndex).join(QLatin1Char('\n')));
        // The parameter is set on the same condition that was passed to PartsCsvSql. The two have
        // to agree, or the name would be missing or unbound. The search text itself stays out of
        // the SQL.
        if (pattern) q->ParamByName(QStringLiteral("Like1"))->SetAsString(*pattern);
        q->Open();
        // The query runs before the dialog here, because only its result shows whether there is
        // something to export.
        if (!q->Active() || q->IsEmpty()) return;
        const auto file = Dialogs::instance().chooseSaveFile(QStringLiteral("Exportieren"), QStringLiteral("Export Bauteil.csv"),
                                                             QStringLiteral("CSV-Datei|*.csv"), QStringLiteral(".csv"));
        if (!file) return;
        WaitCursor cursor;
        WriteExportFile(*file, PartsCsvText(*q));
        done();
    }

    // popBExp: the listed parts with their variants, stock rows and offers
    void mnBExpXMLClick() {
        TraceScope trace(QStringLiteral("TfrmMain.mnBExpXMLClick"));
        TDataSet* parts = partsList();
        if (!parts || !parts->Active() || parts->IsEmpty()) return;
        const auto file = Dialogs::instance().chooseSaveFile(QStringLiteral("Exportieren"), QStringLiteral("Export Bauteil.xml"),
                                                             QStringLiteral("XML-Datei|*.xml"), QStringLiteral(".xml"));
        if (!file) return;
        WaitCursor cursor;
        TTypTree tree;
        // tree is a copy made for this export. The lambda below refers to it, so it has to live
        // until PartsXmlText has returned.
        if (auto* tv = FindComponentAs<TTypTreeView>(form_, QStringLiteral("tvTyp"))) tree = tv->Index();
        WriteExportFile(*file, PartsXmlText(*parts, DB(), [&tree](qint64 id) { return tree.Path(id); }, stamp()));
        done();
    }

    // popPExp: the current project with what it refers to into an SQLite file
    void mnPExportClick() {
        const qint64 project = host_.projectId ? host_.projectId() : 0;
        // 0 stands for no project, so nothing is asked or written then.
        if (project <= 0) return;
        // The dialog also accepts a file that does not exist yet; what happens to the chosen file
        // is up to ExportProject.
        const auto file = Dialogs::instance().chooseOpenOrNewFile(QStringLiteral("Datenbank-Datei auswählen"),
                                                                  TempDir + QStringLiteral("ProjektExport.sq3"),
                                                                  QStringLiteral("SQLite-Datenbank (*.SQ3)|*.sq3"), QStringLiteral(".sq3"));
        if (!file) return;
        WaitCursor cursor;
        ExportProject(DB(), *file, project);
    }

    // the popup handlers of the device menus make their list the active one
    void activate(const char* place) {
        // Items without a fixed place take the focused control's list, so moving the focus decides
        // which list counts as active. A missing widget changes nothing.
        if (auto* w = FindComponentAs<QWidget>(form_, QLatin1String(place))) w->setFocus();
    }

private:
    // the short date and long time of the locale
    static QString stamp() {
        // The clock is read once for both parts; two readings around midnight could join the old
        // date to the new time.
        const QDateTime now = Clock::instance().now();
        const QLocale locale;
        return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(now.time(), QLocale::LongFormat);
    }
    TDataSet* partsList() const {
        TMainHost* host = TMainHost::instance();
        // Looked up at each call. The result is null without a main host or when the component is
        // no TDataSet, so callers have to test it.
        return host ? dynamic_cast<TDataSet*>(host->FindMainComponent(QStringLiteral("qBauteil"))) : nullptr;
    }
    void done() {
        if (TMainHost* host = TMainHost::instance()) host->SetStatusText(GetLangText(13), 0);
    }
    QWidget* form_;
    TExportsHost host_;
};

}  // namespace

void WireExports(QWidget* form, const TExportsHost& host) {
    // The handlers registered below each hold the shared pointer, which keeps the object alive
    // after this function returns.
    auto exports = std::make_shared<TExports>(form, host);
    RegisterHandler(form, QStringLiteral("mnExpCSVClick"), [exports](QObject* s) { exports->mnExpCSVClick(s); });
    RegisterHandler(form, QStringLiteral("mnExpXMLClick"), [exports](QObject* s) { exports->mnExpXMLClick(s); });
    // The focus moves first, so the menu is prepared with the device list already active.
    RegisterHandler(form, QStringLiteral("popPGExpPopup"), [exports, form](QObject*) {
        TraceScope trace(QStringLiteral("TfrmMain.popPGExpPopup"));
        exports->activate("tabPGeraet");
        PrepareVersionMenu(form, RecordKind::Device);
    });
    RegisterHandler(form, QStringLiteral("popPGPExpPopup"), [exports, form](QObject*) {
        TraceScope trace(QStringLiteral("TfrmMain.popPGPExpPopup"));
        exports->activate("tabPGPos");
        PrepareDevicePositionMenu(form);
    });

    // the project export file in the project list's menu
    RegisterHandler(form, QStringLiteral("mnPExportClick"), [exports](QObject*) { exports->mnPExportClick(); });
    {
        auto* ppop = FindComponentAs<TPopupMenu>(form, QStringLiteral("popPExp"));
        if (!ppop) ppop = MakeComponent<TPopupMenu>(form, QStringLiteral("popPExp"), form);
        auto* a = FindComponentAs<QAction>(form, QStringLiteral("mnPExport"));
        if (!a) a = MakeComponent<QAction>(form, QStringLiteral("mnPExport"), form);
        a->setText(QStringLiteral("Projekt exportieren (SQLite-Datei)"));
        // An item already in the menu moves to its end. The CSV and XML items that the loop at the
        // end still has to add to this menu come after it.
        ppop->removeAction(a);
        ppop->addAction(a);
        QObject::connect(a, &QAction::triggered, form,
                         [form, a] { RunReported(a, [&] { CallHandler(form, QStringLiteral("mnPExportClick"), a); }); });
        // host is captured by value, because the reference parameter is not guaranteed to be valid
        // once WireExports has returned.
        RegisterHandler(form, QStringLiteral("popPExpPopup"), [form, host](QObject*) { PrepareProjectExportMenu(form, host); });
        QObject::connect(ppop, &QMenu::aboutToShow, form,
                         [form, ppop] { RunReported(ppop, [&] { CallHandler(form, QStringLiteral("popPExpPopup"), ppop); }); });
    }
    // the parts page's extras menu and its button
    RegisterHandler(form, QStringLiteral("mnBExpCsvClick"), [exports](QObject*) { exports->mnBExpCsvClick(); });
    RegisterHandler(form, QStringLiteral("mnBExpXMLClick"), [exports](QObject*) { exports->mnBExpXMLClick(); });
    auto* pexp = FindComponentAs<TPopupMenu>(form, QStringLiteral("popBExp"));
    // The pointer is also kept by the spBExpClick handler below; the menu gets the form as its
    // parent.
    if (!pexp) pexp = MakeComponent<TPopupMenu>(form, QStringLiteral("popBExp"), form);
    const std::tuple<const char*, const char*, const char*> partsItems[] = {
        {"mnBExpCsv", "Export CSV-Format", "mnBExpCsvClick"}, {"mnBExpXML", "Export XML-Format", "mnBExpXMLClick"}};
    for (const auto& [name, text, handler] : partsItems) {
        auto* a = FindComponentAs<QAction>(form, QLatin1String(name));
        if (!a) a = MakeComponent<QAction>(form, QLatin1String(name), form);
        a->setText(QLatin1String(text));
        // the parts page put them at the head of its tools menu already
        if (!pexp->actions().contains(a)) pexp->addAction(a);
        // Connected whether or not the item was in the menu before, unlike in the loop over
        // kMenus, which leaves items already in place alone.
        QObject::connect(a, &QAction::triggered, form, [form, a = a, handler = handler] {
            RunReported(a, [&] { CallHandler(form, QLatin1String(handler), a); });
        });
    }
    // the project page's extras buttons open their menus: the device's for spPGExp, else the
    // project's
    if (!HasHandler(form, QStringLiteral("spPExpClick")))
        RegisterHandler(form, QStringLiteral("spPExpClick"), [form](QObject* sender) {
            // One handler serves both buttons and tells them apart by the sender's name; a call
            // without a sender opens the project's menu.
            const bool device = sender && sender->objectName() == QLatin1String("spPGExp");
            auto* m = FindComponentAs<TPopupMenu>(form, device ? QStringLiteral("popPGExp") : QStringLiteral("popPExp"));
            auto* b = qobject_cast<QWidget*>(sender);
            // The menu opens at the button's lower left corner: for a button 24 pixels high that
            // is its point (0, 24) in screen coordinates. If the sender is no widget, the mouse
            // position is used.
            if (m) m->popup(b ? b->mapToGlobal(QPoint(0, b->height())) : QCursor::pos());
        });
    if (!HasHandler(form, QStringLiteral("spBExpClick")))
        RegisterHandler(form, QStringLiteral("spBExpClick"), [pexp](QObject* sender) {
            // Same placement as for the project page's buttons: below the sender, or at the mouse
            // position without one.
            auto* b = qobject_cast<QWidget*>(sender);
            pexp->popup(b ? b->mapToGlobal(QPoint(0, b->height())) : QCursor::pos());
        });

    // The order matters for popPExp: its menu and its project item already exist from above, so
    // this loop finds the menu and adds to it rather than making a second one.
    for (const TExportMenu& m : kMenus) {
        auto* pop = FindComponentAs<TPopupMenu>(form, QLatin1String(m.menu));
        if (!pop) pop = MakeComponent<TPopupMenu>(form, QLatin1String(m.menu), form);
        const std::pair<const char*, const char*> items[] = {{m.csv, "mnExpCSVClick"}, {m.xml, "mnExpXMLClick"}};
        for (const auto& [name, handler] : items) {
            // Connecting such an item again would start the export twice for one click, so it is
            // skipped as a whole, caption included. An item that exists but is not in the menu is
            // completed below.
            auto* a = FindComponentAs<QAction>(form, QLatin1String(name));
            // an item its page put into the menu is wired there already
            if (a && pop->actions().contains(a)) continue;
            if (!a) a = MakeComponent<QAction>(form, QLatin1String(name), form);
            a->setText(QLatin1String(handler) == QLatin1String("mnExpCSVClick") ? QStringLiteral("Export CSV-Format")
                                                                                  : QStringLiteral("Export XML-Format"));
            // Removing first is harmless for an item that is not in the menu, and adding then puts
            // it at the end.
            pop->removeAction(a);
            pop->addAction(a);
            QObject::connect(a, &QAction::triggered, form, [form, a = a, handler = handler] {
                RunReported(a, [&] { CallHandler(form, QLatin1String(handler), a); });
            });
        }
        // The handler's name is built from the menu's: "popPGExp" gives "popPGExpPopup". Only the
        // two device menus are connected here; popPExp has its connection from above, and a second
        // one would run its handler twice per opening.
        const QString popup = QLatin1String(m.menu) + QStringLiteral("Popup");
        if (popup == QLatin1String("popPGExpPopup") || popup == QLatin1String("popPGPExpPopup"))
            QObject::connect(pop, &QMenu::aboutToShow, form,
                             [form, pop, popup] { RunReported(pop, [&] { CallHandler(form, popup, pop); }); });
    }
}

}  // namespace vorak
