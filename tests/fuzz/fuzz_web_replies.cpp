// Any bytes as a distributor's reply: read as JSON (Farnell, Digi-Key, Nexar) and as XML (Mouser),
// mapped for the web price window and the product-details window and shown as raw trees.
// Price rows always carry their caption and at least the price and order number, and the
// searched number stays the first order number.
#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "techdata/jsontree.h"
#include "techdata/nexar.h"
#include "techdata/tecdataonline.h"
#include "techdata/webshopresult.h"
#include "techdata/xmltree.h"

using namespace vorak;

namespace {

void Check(const TWebShopResult& r) {
    for (const TWebPriceRow& row : r.Prices)
        if (row.subItems.size() < 2) std::abort();
    if (r.OrderNr.isEmpty() || r.OrderNr.first() != QLatin1String("A-1")) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    const QStringList orderNr{QStringLiteral("A-1")};
    if (std::optional<OrderedJson> json = ParseOrderedJson(text)) {
        Check(MapFarnellReply(*json, orderNr));
        Check(MapDigiKeyReply(*json, orderNr, orderNr.first(), 1, 1));
        (void)JsonReplyTree(*json);
        const TNexarResult nexar = ReadNexarResult(*json);
        for (size_t p = 0; p < nexar.parts.size() && p < 8; ++p) {
            if (!nexar.parts[p]) continue;
            QString error;
            for (const TNexarSeller& s : NexarSellers(*nexar.parts[p], error))
                for (const TNexarTier& t : NexarTiers(*nexar.parts[p], int(p), s.index, 0))
                    if (t.path.count(QLatin1Char(';')) != 3) std::abort();
        }
        (void)ReadTecDataReply(*json, {QStringLiteral("ID1=R [\u2126]")});
    }
    QDomDocument doc;
    if (doc.setContent(bytes)) {
        Check(MapMouserReply(doc, orderNr));
        (void)XmlReplyTree(MouserDisplayRoot(doc));
    }
    (void)CleanWebPrice(text);
    return 0;
}
