/*
 * Finds the dataset, tab sheet or page control that a user action refers to, by matching component
 * names on the way up the parent chain. FindQuery first picks a starting object, then lets walk
 * climb from it and ask DatasetOfPlace about each name. If that finds no place, it repeats the
 * climb from the sheet GetActiveTab returns. FindPageControl uses the same fallback but looks for
 * a page control instead of a name. Window state is asked from the host on each call; the one
 * thing kept here is the constant name table.
 */
#include "app/pagebuttons.h"

#include <QHash>

#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

struct Place {
    const char* panel;
    const char* sheet;
    const char* dataset;
};

// Each row makes two names lead to one dataset, the panel above the grid and the sheet around it.
// The names must equal the components' object names exactly, because the lookup is case sensitive.
// The dataset can't be derived from the sheet name: tabBGehause belongs to qBVari, and the history
// sheets use qHist1, qHist2, qHist3 and qHist.
const Place kPlaces[] = {
    {"panTopBauteil", "tabBauteil", "qBauteil"},          {"panTopBLager", "tabBGehause", "qBVari"},
    {"panTopBKiste", "tabBKiste", "qBKiste"},             {"panTopBLief", "tabBLief", "qBAdr"},
    {"panTopBBestell", "tabBBestell", "qBBestell"},       {"panTopBProjekt", "tabBProjekt", "qBProjekt"},
    {"panTopBestell", "tabBestell", "qBestell"},          {"panTopProjekt", "tabPProjekt", "qProjekt"},
    {"panTopProjektPos", "tabPPos", "qPPos"},             {"panTopKost", "tabPKUeb", "qPKost"},
    {"panTopKostPos", "tabPKPos", "qPKostPos"},           {"panTopProjektHist", "tabPHistorie", "qHist1"},
    {"panTopPVers", "tabPVersion", "qPVers"},             {"panTopPPDoku", "tabPPDoku", "qPDoku"},
    {"panTopPGeraet", "tabPGeraet", "qPGeraet"},          {"panTopProjektGPos", "tabPGPPos", "qPGPos"},
    {"panTopProjektGHist", "tabPGHistorie", "qHist2"},    {"panTopPGDoku", "tabPGDoku", "qPGDoku"},
    {"panTopPGVers", "tabPGVersion", "qPGVers"},          {"panTopPGKost", "tabPGKUeb", "qPGKost"},
    {"panTopGKostPos", "tabPGKPos", "qPGKostPos"},        {"panTopPEinzelg", "tabPEinzelgeraet", "qPEinzel"},
    {"panTopProjektEHist", "tabPEHistorie", "qHist3"},    {"panTopPDoku", "tabPDoku", "qDoku"},
    {"panTopExtraHist", "tabExtraHistorie", "qHist"},     {"panTopAddr", "tabAdr", "qAdr"},
    {"panTopAdrK", "tabAdrKontakt", "qAdrK"},             {"panTopCase", "tabCase", "qGehause"},
    {"panTopKiste", "tabKiste", "qKiste"},                {"panTopTyp", "tabTyp", "qTyp"},
    {"panTopWissen", "tabExtraWissen", "qWissen"},        {"panTopDebug", "tabExtraDatabase", "qDebug"},
    {"panTopTermin", "tabExtraTermin", "qTermin"},        {"panTopMP3", "tabExtraMP3", "qMP3"},
};

// Sheets of the extras page that hold tools, not datasets.
const char* const kToolSheets[] = {"tabExtraTerminal", "tabExtraCalc", "tabExtraInfo", "tabExtraLog"};

const QHash<QString, QString>& placeTable() {
    // Built once, on the first call, and then shared; panel and sheet names live in the same hash,
    // so a name must not stand for two datasets.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const Place& p : kPlaces) {
            t.insert(QLatin1String(p.panel), QLatin1String(p.dataset));
            t.insert(QLatin1String(p.sheet), QLatin1String(p.dataset));
        }
        return t;
    }();
    return table;
}

// Gives nullptr both when the host has no such page control and when it has no active sheet, so
// callers need a single test.
QObject* activeSheetOf(FindQueryHost& host, const char* pageControl) {
    const QObject* pc = host.PageControl(QLatin1String(pageControl));
    return pc ? host.ActiveSheet(pc) : nullptr;
}

// Walks up from start; nullopt when no place is met.
std::optional<QString> walk(QObject* start, FindQueryHost& host) {
    int redirects = 0;
    for (QObject* o = start; o; o = o->parent()) {
        const QString name = o->objectName();
        const QString redirect = RedirectPageControl(name);
        if (!redirect.isEmpty() && redirects++ < 4) {
            // A redirecting sheet has no dataset of its own. The search starts again at the active
            // sheet inside it, for example tabPKPos in pgPKost, which gives qPKostPos. Climbing on
            // instead would report the dataset of an outer place.
            const QObject* pc = host.PageControl(redirect);
            QObject* sheet = pc ? host.ActiveSheet(pc) : nullptr;
            if (sheet) return walk(sheet, host);
            continue;
        }
        // Tests the optional, not the string: an empty dataset name is a valid answer and ends the
        // climb.
        if (auto ds = DatasetOfPlace(name, host.SearchKind())) return ds;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> DatasetOfPlace(const QString& name, int searchKind) {
    if (name.isEmpty()) return std::nullopt;
    if (name == QLatin1String("panTopSuch") || name == QLatin1String("tabSuche")) {
        switch (searchKind) {
            case 1: return QStringLiteral("qSuch");
            case 2: return QStringLiteral("qSuchH");
            case 3: return QStringLiteral("qSuchW");
            // The search row is a known place even without a kind, so this returns an empty name
            // rather than nullopt; nullopt would send the walk on to the parents.
            default: return QString();
        }
    }
    // The tool sheets also answer with an empty name, which keeps walk from looking further up.
    for (const char* tool : kToolSheets)
        if (name == QLatin1String(tool)) return QString();
    const auto it = placeTable().constFind(name);
    if (it == placeTable().constEnd()) return std::nullopt;
    return *it;
}

QString RedirectPageControl(const QString& sheetName) {
    if (sheetName == QLatin1String("tabPKost")) return QStringLiteral("pgPKost");
    if (sheetName == QLatin1String("tabPGKost")) return QStringLiteral("pgPGKost");
    return {};
}

// A null control gives an empty name at once, while a control without a place ends in the
// exception. The steps that replace the starting object run in order, and a later one overrides an
// earlier one.
QString FindQuery(QObject* control, FindQueryHost& host) {
    if (!control) return {};
    TraceScope trace(QStringLiteral("FindQuery"));
    QObject* start = control;
    // A menu item does not sit inside the page it acts on, so the control with the focus stands in
    // for it. This may be null, which walk treats as no place found.
    if (host.IsMenuItem(start)) start = host.ActiveControl();
    if (start && host.IsPageControl(start)) start = host.ActiveSheet(start);
    QObject* mainSheet = activeSheetOf(host, "pgMain");
    if (mainSheet && mainSheet->objectName() == QLatin1String("tabExtras")) {
        // On the extras page the active inner sheet replaces the start chosen so far, whichever
        // control was passed in.
        if (QObject* extra = activeSheetOf(host, "pgExtra")) start = extra;
    }
    // Runs before the dataset is looked up, so pending contact edits are posted by the time the
    // caller gets a name.
    if (mainSheet && mainSheet->objectName() == QLatin1String("tabAdr")) host.PostContactFrame();
    if (auto ds = walk(start, host)) return *ds;
    if (auto ds = walk(GetActiveTab(host), host)) return *ds;
    throw Exception(QStringLiteral("query not found!"));
}

QObject* GetActiveTab(FindQueryHost& host) {
    TraceScope trace(QStringLiteral("GetActiveTab"));
    QObject* page = activeSheetOf(host, "pgMain");
    if (!page) return nullptr;
    const QString name = page->objectName();
    // Falls back to the outer sheet when the inner page control is missing or has no active sheet,
    // so the result is never null from here on.
    auto inner = [&](const char* pc) {
        QObject* s = activeSheetOf(host, pc);
        return s ? s : page;
    };
    if (name == QLatin1String("tabBauteil")) return inner("pgBauteil");
    if (name == QLatin1String("tabAdr")) return inner("pgAdr");
    if (name == QLatin1String("tabExtras")) return inner("pgExtra");
    // The project page nests one level deeper. With pgProjMain on tabPProjekt and pgProjekt on
    // tabPPos the result is tabPPos. The descent ends there: for tabPKost it returns that sheet,
    // and walk follows the redirect into pgPKost.
    if (name == QLatin1String("tabProjekt")) {
        QObject* sub = inner("pgProjMain");
        const QString subName = sub->objectName();
        auto deeper = [&](const char* pc) {
            QObject* s = activeSheetOf(host, pc);
            return s ? s : sub;
        };
        if (subName == QLatin1String("tabPProjekt")) return deeper("pgProjekt");
        if (subName == QLatin1String("tabPGeraet")) return deeper("pgGeraet");
        if (subName == QLatin1String("tabPEinzelgeraet")) return deeper("pgProjektEinzel");
        return sub;
    }
    return page;
}

QObject* FindPageControl(QObject* control, FindQueryHost& host) {
    if (!control) return nullptr;
    TraceScope trace(QStringLiteral("FindPageControl"));
    if (host.IsPageControl(control)) return control;
    QObject* start = host.IsMenuItem(control) ? host.ActiveControl() : control;
    // The control itself was tested above, so the climb starts at its parent. When it meets no
    // page control, the active tab's parents are tried before the exception.
    for (QObject* o = start ? start->parent() : nullptr; o; o = o->parent())
        if (host.IsPageControl(o)) return o;
    QObject* tab = GetActiveTab(host);
    for (QObject* o = tab ? tab->parent() : nullptr; o; o = o->parent())
        if (host.IsPageControl(o)) return o;
    throw Exception(QStringLiteral("PageControl not found!"));
}

}  // namespace vorak
