/*
 * Prepares the texts of an information page: statistics cells and error lines, link targets and
 * the licence. For a statistics row, StatisticsStatement picks the SQL to run, StatisticsValueText
 * formats the value it returned, and StatisticsErrorLine describes a failure. The functions keep
 * no state between calls, apart from the fixed link table.
 */
#include "extras/infopage.h"

#include <cmath>

#include "foundation/numberformat.h"

namespace vorak {

QString StatisticsValueText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    const QString text = value.toString();
    double v = 0;
    bool number = false;
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            v = value.toDouble();
            number = true;
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            // Integers are already in their final form and skip the number formatting below.
            return text;
        default:
            // a decimal column may come as text, in the locale's or in SQL's writing
            number = TryStrToFloat(text.trimmed(), v);
            if (!number) v = text.trimmed().toDouble(&number);
            break;
    }
    // The value -99999 is passed through as its text and is not formatted as a number.
    if (!number || v == -99999) return text;
    // A whole double is printed without an exponent, which its default text may contain for large
    // values. A whole number that came as text keeps its own writing, so "12.00" stays "12.00",
    // while 3.456 goes on to be rounded to two places.
    if (std::floor(v) == v) return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
                                       ? QString::number(v, 'f', 0)
                                       : text;
    return FormatFloat(QStringLiteral("0.00"), v);
}

QString StatisticsErrorLine(int position, const QString& sql) {
    QString s = sql;
    // Line feeds become blanks so that a statement of several lines fits one message: position 3
    // with "SELECT" and "1" on two lines ends in "[3]: SELECT 1".
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("E: Statistik SQL Error[") + QString::number(position) + QStringLiteral("]: ") + s;
}

QString StatisticsStatement(const QVariant& valMemo, const QVariant& valText) {
    const QString memo = valMemo.isNull() ? QString() : valMemo.toString();
    // NULL and an empty memo both fall back to ValText; a memo of blanks alone still counts as a
    // statement.
    if (!memo.isEmpty()) return memo;
    return valText.isNull() ? QString() : valText.toString();
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<InfoLink>& InfoLinks() {
    // The program's home and its test builds; the forum and the messenger group and channel
    // have no address yet, so their labels stay hidden.
    static const std::vector<InfoLink> links = {
        {"lbKv", "https://vorak.invalid/"},
        {"lbMk", "https://vorak.invalid/testversionen/"},
        {"lbKv1", ""},
        {"lbKvTelegram", ""},
        {"lbKvTelegramKanal", ""},
    };
    return links;
}

QString LicenceText() {
    // The compiler joins these pieces into one string. A piece without "\n" continues its
    // paragraph, so the blank at its end is needed to separate the words.
    return QStringLiteral(
        "Lizenz\n"
        "\n"
        "Vorak darf frei und kostenlos benutzt, kopiert und weitergegeben werden, privat wie "
        "gewerblich. Veränderte Fassungen dürfen weitergegeben werden, wenn sie als verändert "
        "gekennzeichnet sind und diesen Lizenztext enthalten.\n"
        "\n"
        "Das Programm wird ohne jede Gewähr geliefert. Für Schäden, Datenverluste oder "
        "Folgen falscher Bestände, Preise oder Bestellungen haftet niemand, der an ihm "
        "mitgewirkt hat. Sichern Sie Ihre Datenbank regelmäßig.\n"
        "\n"
        "Die Namen von Herstellern, Händlern und Produkten gehören ihren Inhabern.\n"
        "\n"
        "Licence\n"
        "\n"
        "Vorak may be used, copied and passed on freely and free of charge, privately as well "
        "as commercially. Changed versions may be passed on when they are marked as changed "
        "and carry this licence text.\n"
        "\n"
        "The program comes without any warranty. Nobody who took part in it is liable for "
        "damage, lost data or the consequences of wrong stock, prices or orders. Back up "
        "your database regularly.\n"
        "\n"
        "The names of manufacturers, distributors and products belong to their owners.");
}

}  // namespace vorak
