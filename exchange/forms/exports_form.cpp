#include "exchange/forms/exports_form.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMenu>

#include "database/dataset.h"
#include "exchange/gridexport.h"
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
    const char* menu;
    const char* csv;
    const char* xml;
    const char* place;
};
constexpr TExportMenu kMenus[] = {
    {"popExp", "mnExpCSV", "mnExpXML", ""},
    {"popPExp", "mnExpCSV2", "mnExpXML2", "tabPProjekt"},
    {"popPPExp", "mnExpCSV1", "mnExpXML1", "tabPPos"},
    {"popPGExp", "mnPGExpCSV", "mnPGExpXML", "tabPGeraet"},
    {"popPGPExp", "mnExpCSV3", "mnExpXML3", "tabPGPos"},
};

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
        if (fromGridMenu) {
            if (auto* ds = dynamic_cast<TDataSet*>(sender->property("TagObject").value<QObject*>())) return ds;
        }
        const QString name = sender ? sender->objectName() : QString();
        for (const TExportMenu& m : kMenus)
            if (*m.place && (name == QLatin1String(m.csv) || name == QLatin1String(m.xml)))
                if (QObject* place = FindComponent(form_, QLatin1String(m.place))) return host_.findQuery(place);
        return host_.findQuery(sender);
    }

    void mnExpCSVClick(QObject* sender) {
        TraceScope trace(QStringLiteral("TfrmMain.mnExpCSVClick"));
        const bool fromGrid = sender && sender->objectName() == QLatin1String("mnPopExportCsv");
        TDataSet* ds = dataSetOf(sender, fromGrid);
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
        const QDateTime now = Clock::instance().now();
        const QLocale locale;
        const QString stamp =
            locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(now.time(), QLocale::LongFormat);
        WriteExportFile(*file, GridXmlText(*ds, caption.replace(QLatin1Char(' '), QLatin1Char('_')), stamp));
        done();
    }

    // the popup handlers of the device menus make their list the active one
    void activate(const char* place) {
        if (auto* w = FindComponentAs<QWidget>(form_, QLatin1String(place))) w->setFocus();
    }

private:
    void done() {
        if (TMainHost* host = TMainHost::instance()) host->SetStatusText(GetLangText(13), 0);
    }
    QWidget* form_;
    TExportsHost host_;
};

}  // namespace

void WireExports(QWidget* form, const TExportsHost& host) {
    auto exports = std::make_shared<TExports>(form, host);
    RegisterHandler(form, QStringLiteral("mnExpCSVClick"), [exports](QObject* s) { exports->mnExpCSVClick(s); });
    RegisterHandler(form, QStringLiteral("mnExpXMLClick"), [exports](QObject* s) { exports->mnExpXMLClick(s); });
    RegisterHandler(form, QStringLiteral("popPGExpPopup"), [exports](QObject*) { exports->activate("tabPGeraet"); });
    RegisterHandler(form, QStringLiteral("popPGPExpPopup"), [exports](QObject*) { exports->activate("tabPGPos"); });

    for (const TExportMenu& m : kMenus) {
        auto* pop = FindComponentAs<TPopupMenu>(form, QLatin1String(m.menu));
        if (!pop) pop = MakeComponent<TPopupMenu>(form, QLatin1String(m.menu), form);
        const std::pair<const char*, const char*> items[] = {{m.csv, "mnExpCSVClick"}, {m.xml, "mnExpXMLClick"}};
        for (const auto& [name, handler] : items) {
            auto* a = FindComponentAs<QAction>(form, QLatin1String(name));
            if (!a) a = MakeComponent<QAction>(form, QLatin1String(name), form);
            a->setText(QLatin1String(handler) == QLatin1String("mnExpCSVClick") ? QStringLiteral("Export CSV-Format")
                                                                                  : QStringLiteral("Export XML-Format"));
            pop->removeAction(a);
            pop->addAction(a);
            QObject::connect(a, &QAction::triggered, form, [form, a = a, handler = handler] {
                RunReported(a, [&] { CallHandler(form, QLatin1String(handler), a); });
            });
        }
        const QString popup = QLatin1String(m.menu) + QStringLiteral("Popup");
        if (popup == QLatin1String("popPGExpPopup") || popup == QLatin1String("popPGPExpPopup"))
            QObject::connect(pop, &QMenu::aboutToShow, form,
                             [form, pop, popup] { RunReported(pop, [&] { CallHandler(form, popup, pop); }); });
    }
}

}  // namespace vorak
