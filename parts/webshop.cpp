#include "parts/webshop.h"

#include <memory>
#include <optional>

#include "database/queryfactory.h"

namespace vorak {

namespace {

std::optional<WebshopIds>& Loaded() {
    static std::optional<WebshopIds> ids;
    return ids;
}

qint64 ParamInt(TZConnection& conn, int parNr, const QString& parName) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    QString sql = QStringLiteral("SELECT ValInt FROM param WHERE ParNr=") + QString::number(parNr);
    if (!parName.isEmpty()) sql += QStringLiteral(" AND ParName=:ParName");
    q->SQL().SetText(sql);
    if (!parName.isEmpty()) q->ParamByName(QStringLiteral("ParName"))->SetAsString(parName);
    q->Open();
    if (q->IsEmpty() || q->Fields(0)->IsNull()) return 0;
    return q->Fields(0)->AsLargeInt();
}

}  // namespace

const WebshopIds& InitWebshop(TZConnection& conn) {
    auto& ids = Loaded();
    if (!ids) {
        WebshopIds w;
        w.farnell = ParamInt(conn, 40, QStringLiteral("Farnell"));
        w.mouser = ParamInt(conn, 40, QStringLiteral("Mouser"));
        w.digikey = ParamInt(conn, 42, QString());
        ids = w;
    }
    return *ids;
}

void ResetWebshop() { Loaded().reset(); }

bool WebshopButtonEnabled(bool offerOpen, const QString& bestellNr, qint64 adrId, const WebshopIds& ids) {
    if (!offerOpen || bestellNr.isEmpty() || adrId < 1) return false;
    return adrId == ids.farnell || adrId == ids.mouser || adrId == ids.digikey;
}

}  // namespace vorak
