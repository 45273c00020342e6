/*
 * Looks up interface texts by number, asking the main window's hook first and falling back to a
 * fixed German table.
 */
#include "database/schema_texts.h"

#include "database/dbtypes.h"

namespace vorak {

QString SchemaLangTextDefault(int number) {
    switch (number) {
    case 8: return QStringLiteral("Löschen");
    case 9: return QStringLiteral("Wollen Sie wirklich den Datensatz löschen?");
    case 10: return QStringLiteral("<Neuer Eintrag>");
    case 57: return QStringLiteral("Bitte Bezeichnung eingeben!");
    case 68: return QStringLiteral("Abbrechen");
    case 69: return QStringLiteral("Wollen Sie wirklich die Eingabe abbrechen?");
    case 70: return QStringLiteral("Summe Bauteile:");
    case 71: return QStringLiteral("Summe Varianten:");
    case 72: return QStringLiteral("Menge Bauteile:");
    case 73: return QStringLiteral("Lagerwert (Menge*EPreis):");
    default: return QString();
    }
}

// The hook is tested before the call because it may be unset. An empty answer counts as unknown,
// so a number missing from both sources yields an empty string.
QString SchemaLangText(int number) {
    const auto& hook = MainWindow().langText;
    if (hook) {
        const QString text = hook(number);
        if (!text.isEmpty()) return text;
    }
    return SchemaLangTextDefault(number);
}

}  // namespace vorak
