/*
 * Computes what the storage panel shows and builds two of its queries, working on plain values so
 * that nothing here touches a widget or runs SQL. The enabling rules, the shelf-life view and the
 * type hints are pure functions of their arguments. StorageNumberItems expects the sorted output
 * of StorageNumbersSQL, and LagerNrCloseUpRule turns a number of position combinations into clear,
 * copy or keep. ConditionItems is a small parser for delimited lists with quoted entries.
 */
#include "parts/storagepanel.h"

#include <QDateTime>
#include <cmath>

#include "ui/uitexts.h"

namespace vorak {

StoragePanelEnabled StoragePanelRules(const StorageRowInput& row, qint64 currentVariant, bool readOnlyMode,
                                      const QString& infoHint) {
    StoragePanelEnabled e;
    const bool hasRow = row.open && !row.empty;
    // A row being inserted does not count as related, whatever its variant ID, so it stays
    // editable unless the page is read-only.
    e.related = row.open && !row.inserting && row.variantId >= 1 && row.variantId != currentVariant;
    e.readOnly = e.related || readOnlyMode;
    e.spBKDelete = e.cboKiste = e.cboLagerNr = e.cboBKisteBWare = !e.readOnly;
    const bool rowThere = row.id >= 1 || row.editing;
    // The quantity controls depend on readOnlyMode and not on e.readOnly, so they stay usable on a
    // related variant's row while the controls set above are locked. Shelf life below follows the
    // same rule.
    e.edKisteMani = e.btnKisteManiP = !readOnlyMode && rowThere;
    // Taking out needs stock: at a quantity of 0 the plus button may be enabled while the minus
    // button is not.
    e.btnKisteManiM = e.btnKisteManiP && row.menge > 0;
    e.spGotoKiste = row.kisteId >= 1;
    e.spBKBarFormat = hasRow;
    e.spHandbuch18Exec = !row.handbuch.isEmpty();
    e.spHandbuch18 = !e.readOnly && hasRow;
    e.spHaltbarBis = !readOnlyMode && hasRow;
    e.spBKInfoEtikett = !infoHint.isEmpty() || !row.info.isEmpty();
    e.spBLLED = hasRow && (row.kisteId >= 1 || !row.lagerNr.isEmpty());
    return e;
}

qint64 RoundHalfEven(double v) {
    const double f = std::floor(v);
    const double diff = v - f;
    if (diff > 0.5) return qint64(f) + 1;
    if (diff < 0.5) return qint64(f);
    // Exactly halfway the even neighbour wins: 2.5 has floor 2 and gives 2, while -2.5 has floor
    // -3 and gives -2.
    return std::fmod(f, 2.0) == 0 ? qint64(f) : qint64(f) + 1;
}

ShelfLifeView ShelfLifeDisplay(const QVariant& haltbar, const QDate& today) {
    ShelfLifeView v;
    if (haltbar.isNull() || !haltbar.isValid()) return v;
    const QDateTime when = haltbar.typeId() == QMetaType::QDate ? haltbar.toDate().startOfDay() : haltbar.toDateTime();
    if (!when.isValid()) return v;
    // days as calendar days plus the time of day (a clock change in between counts nothing)
    const double d = double(today.daysTo(when.date())) + when.time().msecsSinceStartOfDay() / 86400000.0;
    v.shown = true;
    // The colour uses the unrounded difference. A date of today at 06:00 gives d = 0.25 and the
    // colour for the future, although the caption rounds to "0".
    v.color = d == 0 ? TColor(0xA0FFFF) : d < 0 ? TColor(0xA0A0FF) : TColor(0xA0FFA0);
    v.fontColor = TColor(0x1F1F1F);
    auto text = [](int n) { return n < slLanguage().size() ? GetLangText(n) : BuiltInLangText(n); };
    const qint64 days = RoundHalfEven(d);
    if (days == 0)
        v.rest = QStringLiteral("0");
    else if (days >= -25 && days <= 25)
        v.rest = QString::number(days) + QLatin1Char(' ') + text(days == 1 ? 96 : 97);
    else {
        // Beyond 25 days the caption changes to months of 30 days: 26 / 30 is about 0.87 and gives
        // 1. Since the day count has already rounded to at least 26, the month count cannot become
        // 0. A value of -1 takes text 99, because text 98 is for exactly 1.
        const qint64 months = RoundHalfEven(d / 30.0);
        v.rest = QString::number(months) + QLatin1Char(' ') + text(months == 1 ? 98 : 99);
    }
    return v;
}

QString StorageNumbersSQL(qint64 kisteId) {
    return QStringLiteral("SELECT DISTINCT LagerNr FROM bauteilkiste WHERE Kiste_ID = ") + QString::number(kisteId) +
           QStringLiteral("\nORDER BY LagerNr");
}

QStringList StorageNumberItems(const QStringList& values) {
    QStringList items{QString()};
    QString previous;
    for (const QString& v : values) {
        // Comparing with the previous value alone removes duplicates because the statement sorts
        // them; from an unsorted list a repeated number would appear again.
        if (!v.isEmpty() && v != previous) items << v;
        previous = v;
    }
    return items;
}

QString LagerNrCloseUpSQL(bool hasBox, qint64 kisteId, bool emptyText) {
    QStringList lines{QStringLiteral("SELECT LagerNr, LagerPosX, LagerPosY, LagerPosZ FROM bauteilkiste ")};
    // A missing box must be tested with IS NULL, since a comparison with NULL matches no row in
    // SQL.
    lines << (hasBox ? QStringLiteral("WHERE Kiste_ID=") + QString::number(kisteId) : QStringLiteral("WHERE Kiste_ID IS NULL"));
    lines << (emptyText ? QStringLiteral(" AND LagerNr IS NULL") : QStringLiteral(" AND LagerNr= :LagerNr "));
    // Grouping gives one row per distinct combination, so ten stock rows at the same position
    // count once.
    lines << QStringLiteral("GROUP BY LagerNr, LagerPosX, LagerPosY, LagerPosZ");
    return lines.join(QLatin1Char('\n'));
}

LagerNrPositions LagerNrCloseUpRule(int combinations) {
    if (combinations <= 0) return LagerNrPositions::Clear;
    return combinations == 1 ? LagerNrPositions::Copy : LagerNrPositions::Keep;
}

bool ArrowKeySwallowed(int key, bool shift, bool ctrl, bool alt, bool datasetBrowsing) {
    // 37 to 40 are the Windows virtual-key codes of the arrow keys. Qt::Key values lie far outside
    // this range, so a Qt key has to be converted before the call.
    return key >= 37 && key <= 40 && !shift && !ctrl && !alt && datasetBrowsing;
}

}  // namespace vorak

namespace vorak {

QStringList ConditionItems(const QString& text) {
    QStringList items{QString()};
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto blank = [&](qsizetype k) { return k < n && text.at(k).unicode() <= ' '; };
    while (i < n && blank(i)) ++i;
    // Each pass reads one entry and then at most one "|", so "a||b" gives "a", an empty entry and
    // "b". A quote opens a quoted entry only at the entry's start; a missing closing quote lets
    // the entry run to the end of the text.
    while (i < n) {
        QString entry;
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        entry += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text.at(i++);
            }
        } else {
            while (i < n && text.at(i) != QLatin1Char('|') && !blank(i)) entry += text.at(i++);
        }
        items << entry;
        while (i < n && blank(i)) ++i;
        if (i < n && text.at(i) == QLatin1Char('|')) {
            ++i;
            while (i < n && blank(i)) ++i;
            if (i == n) items << QString();  // a trailing delimiter ends with an empty entry
        }
    }
    return items;
}

}  // namespace vorak

namespace vorak {

TypeHints TypeHintsFor(bool typeEmpty, const QString& vInfo, const QString& vLibrary, const QString& defaultInfo,
                       const QString& variantInfo) {
    TypeHints h;
    if (typeEmpty) {
        h.infoHint = defaultInfo;
    } else {
        h.infoHint = vInfo.trimmed();
        if (h.infoHint.isEmpty()) h.infoHint = defaultInfo;
        h.libraryHint = vLibrary;
    }
    // The untrimmed vInfo is tested here, so a type info of blanks enables the label even though
    // the hint fell back to the default.
    h.infoEtikett = !variantInfo.isEmpty() || (!typeEmpty && !vInfo.isEmpty()) || !h.infoHint.isEmpty();
    return h;
}

}  // namespace vorak
