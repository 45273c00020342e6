// The price chart and the distributor part search of the main window: "Chart" on the parts
// page's supplier sub-page (spBChartClick, with related variants; a double click in the
// chart's list selects that offer) and on the orders page (spBestChartClick), the orders
// page's two part-search buttons (spBestellOctopartClick).
#include <QAbstractButton>

#include "database/dataset.h"
#include "foundation/KvUtilK.h"
#include "foundation/uErrMessages.h"
#include "parts/forms/fChart.h"
#include "parts/forms/pricechart_form.h"
#include "parts/webtakeover.h"
#include "techdata/webabfrage.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// The widget argument is unnamed and plays no part: the lookup runs by name through the main
// window instance. No instance, an unknown name or a component of another type all give nullptr.
TDataSet* dataset(QWidget*, const char* name) {
    const TMainHost* main = TMainHost::instance();
    return main ? dynamic_cast<TDataSet*>(main->FindMainComponent(QLatin1String(name))) : nullptr;
}

QString activeSheet(QWidget* frm, const char* pageControl) {
    auto* pg = FindComponentAs<TPageControl>(frm, QLatin1String(pageControl));
    return pg && pg->ActivePage() ? pg->ActivePage()->objectName() : QString();
}

// 0 stands for "no row": a missing, closed or empty dataset and a missing field all end there, so
// callers can test the ID alone.
qint64 idOf(TDataSet* d, const char* field) {
    if (!d || !d->Active() || d->IsEmpty()) return 0;
    TField* f = d->FindField(QLatin1String(field));
    return f ? f->AsLargeInt() : 0;
}

// A true result also means that the dataset's cursor now stands on that row.
bool locate(TDataSet* d, qint64 id) { return d && d->Active() && d->Locate(QStringLiteral("ID"), id); }

int helpContextOf(QObject* o) { return o ? o->property("HelpContext").toInt() : 0; }

TPriceChartPlace chartPlace(QWidget* frm, const TPriceChartHost& host) {
    TPriceChartPlace place;
    const QString main = activeSheet(frm, "pgMain");
    // Both page controls must agree, because the inner one keeps its active sheet while the outer
    // one shows another page.
    place.supplierPageActive =
        main == QLatin1String("tabBauteil") && activeSheet(frm, "pgBauteil") == QLatin1String("tabBLief");
    if (place.supplierPageActive)
        place.helpContext = helpContextOf(FindComponent(frm, QStringLiteral("tabBLief")));
    else if (main == QLatin1String("tabBestell"))
        place.helpContext = helpContextOf(FindComponent(frm, QStringLiteral("pgMain")));
    if (auto* caption = FindComponentAs<QLineEdit>(frm, QStringLiteral("edLagerCase"))) place.caption = caption->text();
    // Holds a copy of host and looks the datasets up at each call, so it still works after the
    // handler that built it has returned.
    place.selectOffer = [frm, host](qint64 offer, qint64 part, qint64 variant) {
        TDataSet* offers = dataset(frm, "qBAdr");
        // An offer already in the current list needs only the cursor move.
        if (locate(offers, offer)) return;
        TDataSet* parts = dataset(frm, "qBauteil");
        TDataSet* variants = dataset(frm, "qBVari");
        // The part is searched only when another one is current.
        const bool partShown = part == idOf(parts, "ID") || locate(parts, part);
        // When the loaded rows lack the part or the variant, the main window's own jump takes
        // over, with 0 as the box.
        if (!partShown || !locate(variants, variant)) {
            if (host.gotoBauteil) host.gotoBauteil(part, variant, 0);
        }
        if (auto* pg = FindComponentAs<TPageControl>(frm, QStringLiteral("pgBauteil")))
            if (auto* tab = FindComponentAs<TTabSheet>(frm, QStringLiteral("tabBLief"))) pg->setActivePage(tab);
        // The offer is tried first in the list as it stands after the move. Only if it is missing
        // there is the variant located and the offer tried once more.
        if (!locate(offers, offer) && locate(variants, variant)) locate(offers, offer);
    };
    return place;
}

}  // namespace

void WirePriceChart(QWidget* frm, const TPriceChartHost& host) {
    RegisterHandler(frm, QStringLiteral("spBChartClick"), [frm, host](QObject*) {
        TDataSet* offers = dataset(frm, "qBAdr");
        if (!offers || !offers->Active() || offers->IsEmpty()) return;
        ShowPriceChart(idOf(offers, "Bauteil_ID"), idOf(offers, "BauteilVariante_ID"), true, chartPlace(frm, host), frm);
    });
    RegisterHandler(frm, QStringLiteral("spBestChartClick"), [frm, host](QObject*) {
        TDataSet* lines = dataset(frm, "qBestell");
        const qint64 variant = idOf(lines, "BauteilVariante_ID");
        // A closed or empty order list, or a line without a variant, gives 0 and opens no chart.
        if (variant > 0) ShowPriceChart(idOf(lines, "Bauteil_ID"), variant, false, chartPlace(frm, host), frm);
    });
    RegisterHandler(frm, QStringLiteral("spBestellOctopartClick"), [frm](QObject* sender) {
        // Without a sender, or with one of another name, the first supplier's order number is
        // used.
        const bool second = sender && sender->objectName() == QLatin1String("spBestellOctopart2");
        OctopartOpen(dataset(frm, "qBestell"), second ? QStringLiteral("Lief2_BestellNr") : QStringLiteral("Lief1_BestellNr"));
    });
    if (auto* b = FindComponentAs<QAbstractButton>(frm, QStringLiteral("spBChart")))
        QObject::connect(b, &QAbstractButton::clicked, frm, [frm, b] {
            // Caught here because an exception must not travel through Qt's event loop.
            try {
                CallHandler(frm, QStringLiteral("spBChartClick"), b);
            } catch (const std::exception& e) {
                if (TMainHost* main = TMainHost::instance())
                    main->LogMsg(QStringLiteral("E: ") + ExceptionMessage(e), 0, int(clLogError));
            }
        });
}

}  // namespace vorak
