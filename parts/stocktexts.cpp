/*
 * Resolves a numbered UI text through an installable callback and falls back to the built-in
 * German table when no callback is installed or it returns an empty text.
 */
#include "parts/stocktexts.h"

#include <QHash>

namespace vorak {

namespace {
std::function<QString(int)>& source() {
    static std::function<QString(int)> f;
    return f;
}
}  // namespace

void StockSetUiTextSource(std::function<QString(int)> f) { source() = std::move(f); }

QString StockUiText(int nr) {
    if (source()) {
        const QString t = source()(nr);
        if (!t.isEmpty()) return t;
    }
    static const QHash<int, QString> defaults{
        {9, QStringLiteral("Wollen Sie wirklich den Datensatz löschen?")},
        {67, QStringLiteral("Neu|\"2. Wahl\"|gebraucht|unbrauchbar|defekt|\"nicht lieferbar\"|abgekündigt")},
        {91, QStringLiteral("Änderung Grund Lagerbewegung")},
        {92, QStringLiteral("Bitte geben Sie den Grund der Lagerbewegung ein:")},
        {157, QStringLiteral("Bauteil|Arbeitszeit|Kleinmaterial|Messpunkt")},
        {166, QStringLiteral("von")},
    };
    // A number that is not in the table gives a null QString rather than an error.
    return defaults.value(nr);
}

}  // namespace vorak
