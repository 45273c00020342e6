/*
 * Resolves a control of the main window to the name of its dataset, and carries the text of one
 * record over into another. FindQuery picks a start object, climbs its QObject parents and looks
 * up the object names it meets, then repeats the climb from the innermost active tab before it
 * throws. Active sheets and the search kind are asked from the host at call time, while the name
 * tables are built once and kept. For a copy, CaptureRecordText has to run while the source record
 * is still current; WriteCapturedRecord then fills the new record and lets CopySkipsField veto
 * single fields.
 */
#include "ui/pagebuttons.h"

#include <QHash>

#include "database/dataset.h"
#include "foundation/uErrMessages.h"
#include "ui/fielddisplay.h"
#include "ui/mainpages.h"

namespace vorak {

namespace {

// Sheets of the extras page that hold tools, not datasets.
const char* const kToolSheets[] = {"tabExtraTerminal", "tabExtraCalc", "tabExtraInfo", "tabExtraLog"};

// Built at the first call and kept for the whole run, so DatasetPlaces() has to be complete by
// then. A panel and its tab are two keys for the same dataset; for a name entered twice the later
// entry wins.
const QHash<QString, QString>& placeTable() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const TDatasetPlace& p : DatasetPlaces()) {
            if (!*p.dataset) continue;  // the search page's dataset follows the search kind
            t.insert(QLatin1String(p.topPanel), QLatin1String(p.dataset));
            t.insert(QLatin1String(p.tab), QLatin1String(p.dataset));
        }
        return t;
    }();
    return table;
}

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
        // A redirecting sheet is not looked up itself: the search moves to the active sheet of its
        // inner page control, or to the next parent when there is no such sheet.
        if (!redirect.isEmpty() && redirects++ < 4) {
            const QObject* pc = host.PageControl(redirect);
            QObject* sheet = pc ? host.ActiveSheet(pc) : nullptr;
            // The nested result is final, even nullopt; the climb from the outer sheet is not
            // resumed.
            if (sheet) return walk(sheet, host);
            continue;
        }
        // A place without a dataset gives an engaged optional holding an empty string, which ends
        // the climb just as a real name does.
        if (auto ds = DatasetOfPlace(name, host.SearchKind())) return ds;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> DatasetOfPlace(const QString& name, int searchKind) {
    if (name.isEmpty()) return std::nullopt;
    // The search places depend on the selected kind, so they are answered before the table: kind 2
    // gives "qSuchH", kind 0 gives an empty string, which still counts as a place.
    if (name == QLatin1String("panTopSuch") || name == QLatin1String("tabSuche")) {
        switch (searchKind) {
            case 1: return QStringLiteral("qSuch");
            case 2: return QStringLiteral("qSuchH");
            case 3: return QStringLiteral("qSuchW");
            default: return QString();
        }
    }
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

// Tries the control's own ancestors first and the active tab second. An empty name from the first
// climb is returned as the answer and does not lead to the second; only nullopt does.
QString FindQuery(QObject* control, FindQueryHost& host) {
    if (!control) return {};
    TraceScope trace(QStringLiteral("FindQuery"));
    QObject* start = control;
    // A menu item says nothing about the page it acts on, so the active control stands in for it.
    // That may be null, in which case the first climb finds nothing and the active tab decides.
    if (host.IsMenuItem(start)) start = host.ActiveControl();
    if (start && host.IsPageControl(start)) start = host.ActiveSheet(start);
    QObject* mainSheet = activeSheetOf(host, "pgMain");
    if (mainSheet && mainSheet->objectName() == QLatin1String("tabExtras")) {
        // On the extras page the active inner sheet replaces whatever control was passed, so a
        // sender elsewhere in the window still acts on the visible sheet.
        if (QObject* extra = activeSheetOf(host, "pgExtra")) start = extra;
    }
    // Runs before the lookup, so a pending edit in the contact frame is posted before the caller
    // gets the dataset name to work with.
    if (mainSheet && mainSheet->objectName() == QLatin1String("tabAdr")) host.PostContactFrame();
    if (auto ds = walk(start, host)) return *ds;
    if (auto ds = walk(GetActiveTab(host), host)) return *ds;
    throw Exception(QStringLiteral("query not found!"));
}

// Goes down from pgMain one page control at a time and stays at the last sheet found when the next
// level has none. With tabProjekt, tabPGeraet and an active sheet in pgGeraet, that last sheet is
// returned. Null only when pgMain has no active sheet.
QObject* GetActiveTab(FindQueryHost& host) {
    TraceScope trace(QStringLiteral("GetActiveTab"));
    QObject* page = activeSheetOf(host, "pgMain");
    if (!page) return nullptr;
    const QString name = page->objectName();
    auto inner = [&](const char* pc) {
        QObject* s = activeSheetOf(host, pc);
        return s ? s : page;
    };
    if (name == QLatin1String("tabBauteil")) return inner("pgBauteil");
    if (name == QLatin1String("tabAdr")) return inner("pgAdr");
    if (name == QLatin1String("tabExtras")) return inner("pgExtra");
    if (name == QLatin1String("tabProjekt")) {
        // Never null: without an active sheet in pgProjMain this is tabProjekt itself, which
        // matches none of the names below and is returned.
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

// A page control answers for itself; otherwise the nearest one among the parents is taken, and
// after that the one around the active tab. A null control gives nullptr instead of the exception.
QObject* FindPageControl(QObject* control, FindQueryHost& host) {
    if (!control) return nullptr;
    TraceScope trace(QStringLiteral("FindPageControl"));
    if (host.IsPageControl(control)) return control;
    QObject* start = host.IsMenuItem(control) ? host.ActiveControl() : control;
    for (QObject* o = start ? start->parent() : nullptr; o; o = o->parent())
        if (host.IsPageControl(o)) return o;
    QObject* tab = GetActiveTab(host);
    for (QObject* o = tab ? tab->parent() : nullptr; o; o = o->parent())
        if (host.IsPageControl(o)) return o;
    throw Exception(QStringLiteral("PageControl not found!"));
}

// ---- generic copy -------------------------------------------------------------------

namespace {

// Capture and write both branch on this test and must agree: a date travels as a day number, which
// the write side has to parse back the same way.
bool isDateKind(TFieldKind k) {
    return k == TFieldKind::Date || k == TFieldKind::Time || k == TFieldKind::DateTime || k == TFieldKind::TimeStamp;
}

bool isIntegerKind(TFieldKind k) {
    return k == TFieldKind::Smallint || k == TFieldKind::Integer || k == TFieldKind::Word ||
           k == TFieldKind::AutoInc || k == TFieldKind::Largeint;
}

bool named(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

}  // namespace

std::vector<CapturedField> CaptureRecordText(const TDataSet& ds, const QVariant& variantId) {
    std::vector<CapturedField> out;
    const bool kiste = named(ds.Name(), "qBKiste");
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField* f = ds.Fields(i);
        QString text;
        if (kiste && named(f->FieldName(), "BauteilVariante_ID")) {
            text = variantId.isValid() && !variantId.isNull() ? variantId.toString() : QString();
        } else if (isDateKind(f->Kind())) {
            // 17 significant digits bring a double back unchanged. The default of six would turn
            // 45292.26 into 45292.3 and so shift the time of day.
            const std::optional<double> day = f->IsNull() ? std::nullopt : DayNumber(f->AsVariant());
            text = day ? QString::number(*day, 'g', 17) : QString();
        } else if (isIntegerKind(f->Kind())) {
            // the value, not a display text such as "Ja"
            text = f->IsNull() ? QString() : QString::number(f->AsLargeInt());
        } else {
            text = f->AsString();
        }
        out.push_back({f->FieldName(), text});
    }
    return out;
}

// True means the field is not written. Names compare without regard to case, and the tests run
// from general to special: empty text, the fixed list, then the rules of single datasets.
bool CopySkipsField(const QString& dataset, const QString& field, const QString& text, bool quelleDokuEnabled) {
    static const char* const kAlways[] = {"AendDatum", "ID",     "Menge",   "Lief1_MengeVPE", "Lief2_MengeVPE",
                                          "MengeV",    "MengeFertig", "MengeOffen", "Termin", "Datum",
                                          "Aufwand",   "Nr",     "Foto_ID", "IDGUID",  "IDGUIDT"};
    if (text.isEmpty()) return true;
    for (const char* n : kAlways)
        if (named(field, n)) return true;
    const bool vari = named(dataset, "qBVari"), einzel = named(dataset, "qPEinzel");
    if ((vari || einzel) && named(field, "Barcode")) return true;
    if (einzel && (named(field, "SNr") || named(field, "GNr"))) return true;
    const bool doku = named(dataset, "qPDoku") || named(dataset, "qPGDoku");
    // Decides QuelleDoku for every dataset: it is copied only on qPDoku or qPGDoku with the check
    // box enabled.
    if (named(field, "QuelleDoku")) return !(doku && quelleDokuEnabled);
    if (doku && (named(field, "Version") || named(field, "Revision") || named(field, "Bearbeiter"))) return true;
    return false;
}

// Neither appends nor posts; the caller must have brought ds into a state that accepts field
// values. Captured names that ds lacks, and calculated fields, are passed over.
void WriteCapturedRecord(TDataSet& ds, const std::vector<CapturedField>& values, bool quelleDokuEnabled) {
    for (const CapturedField& v : values) {
        if (CopySkipsField(ds.Name(), v.name, v.text, quelleDokuEnabled)) continue;
        TField* f = ds.FindField(v.name);
        if (!f || f->Calculated()) continue;
        const bool ro = f->ReadOnly();
        f->SetReadOnly(false);
        bool ok = false;
        if (isDateKind(f->Kind())) {
            double d = v.text.toDouble(&ok);
            // Empty texts were skipped above, so the 0 is left for text that does not parse as a
            // number.
            if (!ok) d = 0;
            f->SetAsDateTime(DateTimeFromDayNumber(d));
        } else if (isIntegerKind(f->Kind())) {
            qint64 n = v.text.toLongLong(&ok);
            if (!ok) n = 0;
            f->SetAsLargeInt(n);
        } else {
            f->SetAsString(v.text);
        }
        f->SetReadOnly(ro);
    }
}

// The lookup is case-sensitive, unlike the field and dataset comparisons above.
QString GridOfDataset(const QString& dataset) {
    static const QHash<QString, QString> grids = [] {
        QHash<QString, QString> t;
        for (const auto& [d, g] : DatasetGrids()) t.insert(QLatin1String(d), QLatin1String(g));
        return t;
    }();
    return grids.value(dataset);
}

}  // namespace vorak
