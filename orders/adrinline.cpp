/*
 * Supplies the contact-kind pages with their kinds, contact statement, print texts and control
 * positions. ContactKindSql fixes the column order that ReadContactKinds relies on, and the title
 * made by ContactFramePrintTitle has the form that ContactFramePrintFileName reduces to a file
 * name. Only ReadContactKinds uses the database; the other functions compute from their arguments
 * and share no state.
 */
#include "orders/adrinline.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

#include "database/dataset.h"
#include "foundation/filenames.h"

namespace vorak {

namespace {

// An empty list gives 0, because max_element would return end(), which must not be dereferenced.
int Greatest(const QList<int>& l) { return l.isEmpty() ? 0 : *std::max_element(l.begin(), l.end()); }

}  // namespace

QStringList ContactKindSql() {
    return {QStringLiteral("SELECT ParNr, ValInt, ValText, ValMemo FROM param"),
            QStringLiteral("WHERE ParNr=22 ORDER BY ValInt, ValText")};
}

ContactKinds ReadContactKinds(TZConnection& conn) {
    ContactKinds kinds;
    ReadRowsForward(conn, ContactKindSql().join(QLatin1Char('\n')), [&kinds](const QSqlQuery& row) {
        // Columns are read by position, 1 being ValInt and 2 ValText, so the SELECT list must keep
        // its order. A NULL number becomes 0, which KontaktArtText shows as no kind.
        const QVariant n = row.value(1);
        kinds.append({row.value(2).toString(), n.isNull() ? 0 : n.toLongLong()});
    });
    return kinds;
}

// Digits, blanks and umlauts drop out: "Büro 2" gives "Bro", and a caption without plain letters
// gives an empty name.
QString KontaktArtName(const QString& caption) {
    QString name;
    for (const QChar c : caption)
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            name += c;
    return name;
}

QString ContactListSql(qint64 owner, qint64 kind) {
    QString sql = QStringLiteral("SELECT * FROM adr WHERE ID_ID=") + QString::number(owner);
    // Kind 0 still adds its condition; only a negative kind leaves it out.
    if (kind >= 0) sql += QStringLiteral("\n AND KontaktArt=") + QString::number(kind);
    return sql + QStringLiteral("\n ORDER BY Bezeichnung");
}

QString ContactFramePrintTitle(const QString& pageCaption, const QString& kindName, const QString& address) {
    QString title = pageCaption + QLatin1Char(' ') + kindName + QStringLiteral(": ") + address;
    for (int f = 10; f >= 2; --f) {
        const QString key = QStringLiteral(" - F") + QString::number(f);
        const int at = title.indexOf(key);
        if (at >= 0) title.remove(at, key.size());
    }
    return title;
}

QString ContactFramePrintFileName(const QString& title) {
    QString name = title;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name = MakeFileName(name, false);
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    // Dropping a colon can join two underscores, "a_:_b" becoming "a__b", so doubles are collapsed
    // last. That step loops because one pass only halves a run: "____" becomes "__", then "_".
    name.remove(QLatin1Char(':'));
    while (name.contains(QStringLiteral("__"))) name.replace(QStringLiteral("__"), QStringLiteral("_"));
    return name;
}

ContactFrameLayoutOut ContactFrameLayout(const ContactFrameLayoutIn& in) {
    ContactFrameLayoutOut out;
    out.detailHeight = in.handbuchTop + in.handbuchHeight + 2;
    out.mainMinHeight = in.topBarHeight + out.detailHeight + in.nameEditHeight;
    out.nameEditLeft = in.nameLabelLeft + 8 + Greatest(in.leftLabelWidths);
    const int firstPhone = in.rightLabelWidths.isEmpty() ? 0 : in.rightLabelWidths.first();
    // With label widths 40, 60 and 50 the spacing is 60 - 40 + 8 = 28, measured from the first
    // label but clear of the widest.
    out.phoneEditSpacing = Greatest(in.rightLabelWidths) - firstPhone + 8;
    out.checkBoxLeft = in.detailWidth - 8 - Greatest(in.checkBoxWidths);
    // Fax 80, name 120 and panel 200 give a minimum of 240; otherwise the -1 set by default stays.
    if (in.faxEditWidth < in.nameEditWidth)
        out.notePanelMinWidth = in.notePanelWidth + in.nameEditWidth - in.faxEditWidth;
    return out;
}

}  // namespace vorak
