/*
 * Reads the entries for the library and document combos from the database and empties the look-up
 * caches that turn IDs into text. The two readers open a read-only query of their own and return
 * plain lists. The orders page takes part in the clearing through a callback it registers.
 */
#include "parts/listfillers.h"

#include <memory>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "ui/fielddisplay_handlers.h"

namespace vorak {

QStringList TypLibItems(TZConnection& conn) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().Add(QStringLiteral("SELECT DISTINCT Library FROM bauteilvariante"));
    q->SQL().Add(QStringLiteral("WHERE NOT(Library IS NULL)"));
    q->SQL().Add(QStringLiteral("ORDER BY Library"));
    q->Open();
    QStringList out;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString v = q->Fields(0)->AsString();
        // The statement removes only NULL; empty texts are dropped here.
        if (!v.isEmpty()) out << v;
    }
    return out;
}

QList<QPair<QString, qint64>> DokuItems(TZConnection& conn, int dbType) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().Add(QStringLiteral("SELECT ID, Bezeichnung FROM doku"));
    q->SQL().Add(QStringLiteral("WHERE NOT(Bezeichnung IS NULL)"));
    q->SQL().Add(QStringLiteral("AND (Archiv=0 OR Archiv IS NULL)"));
    q->SQL().Add(QStringLiteral("AND (ID_ID_Version IS NULL)"));
    q->SQL().Add(QStringLiteral("ORDER BY") + NoCaseExpr(dbType, QStringLiteral("Bezeichnung")));
    q->Open();
    QList<QPair<QString, qint64>> out;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString name = q->Fields(1)->AsString();
        if (!name.isEmpty()) out.append({name, q->Fields(0)->AsLargeInt()});
    }
    return out;
}

std::function<void()>& ClearListeOfferTexts() {
    // One holder for the whole program. Whoever sets it must empty it again before the objects its
    // callback uses are gone.
    static std::function<void()> clear;
    return clear;
}

void ClearListe(bool all) {
    FieldDisplay& fd = MainFieldDisplay();
    // These caches are cleared on every call, whatever the value of all.
    fd.ClearVariantCaches();
    fd.ClearPartNameCache();
    if (!all) return;
    fd.AdrMainList.clear();
    fd.AdrContactList.clear();
    // The callback is optional; while none is set this step is skipped.
    if (const auto& offers = ClearListeOfferTexts()) offers();
}

}  // namespace vorak
