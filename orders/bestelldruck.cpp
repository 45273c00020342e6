/*
 * Supplies the supplier dialogs with their choices and checks the date typed there.
 * BestellSupplierItems gathers the supplier IDs from both supplier columns of the open lines and
 * then looks up their names; BestellOrderNumbers lists the order numbers for one supplier.
 * GetDateTermin turns the typed text into a day number, and BestellDruckOkEnabled relies on its
 * 0.0 for a date that could not be read.
 */
#include "orders/bestelldruck.h"

#include <algorithm>
#include <memory>

#include <QRegularExpression>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "ui/fielddisplay.h"

namespace vorak {

QStringList BestellSupplierIdSql(int which) {
    // Any value other than 2 selects the first supplier column.
    const QString col = which == 2 ? QStringLiteral("Lief2_Adr_ID") : QStringLiteral("Lief1_Adr_ID");
    return {QStringLiteral("SELECT DISTINCT ") + col + QStringLiteral(" AS ID FROM bestellen"),
            QStringLiteral("WHERE Status=0 AND (Archiv=0 OR Archiv IS NULL) AND NOT(") + col + QStringLiteral(" IS NULL)")};
}

QStringList BestellSupplierListSql(const std::vector<qint64>& ids) {
    QStringList l{QStringLiteral("SELECT ID, Bezeichnung FROM adr ")};
    // IDs 3 and 5 give WHERE ID=3 OR ID=5. An empty list drops the WHERE, so BestellSupplierItems
    // offers the whole address table when no open line names a supplier.
    if (!ids.empty()) {
        l << QStringLiteral("WHERE ");
        for (size_t i = 0; i < ids.size(); ++i)
            l << (i == 0 ? QStringLiteral(" ID=") : QStringLiteral(" OR ID=")) + QString::number(ids[i]);
    }
    l << QStringLiteral(" ORDER BY Bezeichnung");
    return l;
}

QStringList BestellOrderNumberSql(qint64 l) {
    const QString id = QString::number(l);
    return {QStringLiteral("SELECT DISTINCT Auftrag"),
            QStringLiteral(" FROM bestellen"),
            QStringLiteral(" WHERE Status=0 AND (Archiv=0 OR Archiv IS NULL)"),
            QStringLiteral("  AND (Lief1_Adr_ID=") + id + QStringLiteral(" OR Lief2_Adr_ID=") + id + QStringLiteral(")"),
            QStringLiteral("  AND ((Lief1_MengeVPE>0 AND NOT(Lief1_BestellNr= :Leer ) AND NOT(Lief1_BestellNr IS NULL))"),
            QStringLiteral("    OR (Lief2_MengeVPE>0 AND NOT(Lief2_BestellNr= :Leer ) AND NOT(Lief2_BestellNr IS NULL)))")};
}

QList<QPair<QString, qint64>> BestellSupplierItems(TZConnection& conn) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    std::vector<qint64> ids;
    for (int which : {1, 2}) {
        q->Close();
        q->SQL().SetText(BestellSupplierIdSql(which).join(QLatin1Char('\n')));
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            const qint64 id = q->Fields(0)->IsNull() ? 0 : q->Fields(0)->AsLargeInt();
            // A NULL was read as 0 and drops out here. A supplier found in both columns is entered
            // once; the order of the IDs does not matter, because the address query sorts by name.
            if (id > 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
    }
    q->Close();
    q->SQL().SetText(BestellSupplierListSql(ids).join(QLatin1Char('\n')));
    q->Open();
    QList<QPair<QString, qint64>> items;
    for (q->First(); !q->Eof(); q->Next())
        items.append({q->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), q->FieldByName(QStringLiteral("ID"))->AsLargeInt()});
    return items;
}

QStringList BestellOrderNumbers(TZConnection& conn, qint64 l) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(BestellOrderNumberSql(l).join(QLatin1Char('\n')));
    // a null text would bind NULL
    q->ParamByName(QStringLiteral("Leer"))->SetAsString(QStringLiteral(""));
    q->Open();
    QStringList out;
    // The statement has no ORDER BY, so the numbers arrive in whatever order the database returns
    // them.
    for (q->First(); !q->Eof(); q->Next()) out << q->Fields(0)->AsString();
    return out;
}

double GetDateTermin(const QString& text, const QLocale& locale, const QDate& today) {
    QString t = text;
    // The long names must go first: a short "Mar" replaced before "March" would leave "3ch".
    for (QLocale::FormatType f : {QLocale::LongFormat, QLocale::ShortFormat})
        for (int m = 1; m <= 12; ++m) {
            const QString name = locale.monthName(m, f);
            const qsizetype at = name.isEmpty() ? -1 : t.indexOf(name);
            if (at >= 0) t.replace(at, name.size(), QString::number(m));
        }
    const QString sep = LocaleDateSeparator(locale);
    // the date separator and blanks (and the comma of "March 15, 2025") between the numbers
    static const QRegularExpression gaps(QStringLiteral("[\\s,]+"));
    // Turning separators into blanks and dropping empty parts makes mixed forms alike: with "." as
    // separator, "15. 3 2025" and "15.3.2025" both give 15, 3 and 2025, joined again as
    // "15.3.2025".
    const QStringList parts = t.replace(sep, QStringLiteral(" ")).split(gaps, Qt::SkipEmptyParts);
    const std::optional<QDate> d = ParseShortDate(parts.join(sep), locale, today);
    return d ? DateTimeToDayNumber(QDateTime(*d, QTime(0, 0))) : 0.0;
}

bool BestellDruckOkEnabled(bool supplierChosen, bool setTermin, const QString& dateText, double date) {
    if (!supplierChosen) return false;
    // With setTermin on, an empty text passes, while a text whose date came out as 0.0 blocks OK.
    // With it off, the date is not looked at.
    return !(setTermin && !dateText.isEmpty() && !(date > 0.0));
}

}  // namespace vorak
