#include "parts/kistetausch.h"

namespace vorak {

TKisteFach FachFromValues(qint64 boxId, const QString& box, const QVariant& lagerNr, const QVariant& x,
                          const QVariant& y, const QVariant& z) {
    auto isNull = [](const QVariant& v) { return !v.isValid() || v.isNull(); };
    TKisteFach f;
    InitFachRec(f);
    f.Kiste_ID = boxId;
    f.Kiste = box;
    f.LagerNrNull = isNull(lagerNr);
    f.LagerNr = f.LagerNrNull ? QString() : lagerNr.toString();
    f.LagerPosXNull = isNull(x);
    f.LagerPosX = f.LagerPosXNull ? 0 : x.toInt();
    f.LagerPosYNull = isNull(y);
    f.LagerPosY = f.LagerPosYNull ? 0 : y.toInt();
    f.LagerPosZNull = isNull(z);
    f.LagerPosZ = f.LagerPosZNull ? 0 : z.toInt();
    return f;
}

bool SamePlace(const TKisteFach& a, const TKisteFach& b) {
    return a.Kiste_ID == b.Kiste_ID && a.LagerNr == b.LagerNr && a.LagerPosX == b.LagerPosX &&
           a.LagerPosY == b.LagerPosY && a.LagerPosZ == b.LagerPosZ && a.LagerNrNull == b.LagerNrNull &&
           a.LagerPosXNull == b.LagerPosXNull && a.LagerPosYNull == b.LagerPosYNull && a.LagerPosZNull == b.LagerPosZNull;
}

QString KisteTauschBoxSQL() { return QStringLiteral("SELECT ID, Bezeichnung FROM kiste\nORDER BY Bezeichnung"); }

QString KisteTauschFachSQL(qint64 boxId) {
    return QStringList{QStringLiteral("SELECT LagerNr, LagerPosX, LagerPosY, LagerPosZ FROM bauteilkiste"),
                       QStringLiteral("WHERE Kiste_ID =") + QString::number(boxId),
                       QStringLiteral("AND ((NOT(LagerNr IS NULL) AND NOT(LagerNr = :Empty ))"),
                       QStringLiteral(" OR NOT LagerPosX IS NULL OR NOT LagerPosY IS NULL OR NOT LagerPosZ IS NULL) "),
                       QStringLiteral("GROUP BY LagerNr, LagerPosX, LagerPosY, LagerPosZ "),
                       QStringLiteral("ORDER BY LagerNr, LagerPosY, LagerPosX, LagerPosZ")}
        .join(QLatin1Char('\n'));
}

QString KisteTauschBauteilSQL() {
    return QStringList{QStringLiteral("SELECT b.ID AS BID, v.ID AS VID, l.ID AS KID, b.Bezeichnung AS BauteilBez,"),
                       QStringLiteral("v.Bezeichnung AS VariBez, v.ArtikelNr, v.ArtikelNr2,"),
                       QStringLiteral("c.Bezeichnung AS CBez,"),
                       QStringLiteral("k.Bezeichnung AS Kiste,"),
                       QStringLiteral("l.Bezeichnung AS KBez, l.LagerNr AS LagerNr, l.LagerPosX, l.LagerPosY, l.LagerPosZ, l.Menge"),
                       QStringLiteral("FROM bauteil b"),
                       QStringLiteral("LEFT JOIN bauteilvariante v ON (b.ID = v.Bauteil_ID)"),
                       QStringLiteral("LEFT JOIN bauteilkiste l ON (v.ID = l.BauteilVariante_ID)"),
                       QStringLiteral("LEFT JOIN gehause c ON (c.ID = v.Gehause_ID)"),
                       QStringLiteral("LEFT JOIN kiste k ON (k.ID = l.Kiste_ID)"),
                       QStringLiteral("ORDER BY BauteilBez, VariBez, CBez, Kiste")}
        .join(QLatin1Char('\n'));
}

QString KisteTauschInhaltSQL(qint64 boxId, const TKisteFach* fach, QString* lagerNrParam) {
    QStringList sql{QStringLiteral("SELECT k.ID, b.Bezeichnung AS BauteilBez,"),
                    QStringLiteral("v.Bezeichnung AS VBez,"),
                    QStringLiteral("c.Bezeichnung AS CBez, v.ArtikelNr, v.ArtikelNr2, k.Menge"),
                    QStringLiteral("FROM bauteilkiste k"),
                    QStringLiteral("LEFT JOIN bauteilvariante v ON (v.ID = k.BauteilVariante_ID)"),
                    QStringLiteral("LEFT JOIN bauteil b ON (b.ID = k.Bauteil_ID)"),
                    QStringLiteral("LEFT JOIN gehause c ON (c.ID = v.Gehause_ID)")};
    if (boxId == -1) sql << QStringLiteral("WHERE (k.Kiste_ID IS NULL OR k.Kiste_ID=0) ");
    else sql << QStringLiteral("WHERE k.Kiste_ID = ") + QString::number(boxId);
    QString param;
    if (fach) {
        param = fach->LagerNr;
        sql << QStringLiteral("AND (k.LagerNr = :LagerNr ") +
                   (fach->LagerNr.isEmpty() ? QStringLiteral(" OR k.LagerNr IS NULL)") : QStringLiteral(" )"));
        auto pos = [&sql](const char* column, bool null, int value) {
            const QString c = QLatin1String(column);
            sql << (null ? QStringLiteral("AND (k.") + c + QStringLiteral(" IS NULL) ")
                         : QStringLiteral("AND (k.") + c + QStringLiteral(" = ") + QString::number(value) + QStringLiteral(") "));
        };
        pos("LagerPosX", fach->LagerPosXNull, fach->LagerPosX);
        pos("LagerPosY", fach->LagerPosYNull, fach->LagerPosY);
        pos("LagerPosZ", fach->LagerPosZNull, fach->LagerPosZ);
    } else {
        sql << QStringLiteral("AND (k.LagerNr IS NULL OR k.LagerNr = :LagerNr )") << QStringLiteral("AND (k.LagerPosX IS NULL) ")
            << QStringLiteral("AND (k.LagerPosY IS NULL) ") << QStringLiteral("AND (k.LagerPosZ IS NULL) ");
    }
    sql << QStringLiteral("ORDER BY BauteilBez, VBez, CBez");
    if (lagerNrParam) *lagerNrParam = param;
    return sql.join(QLatin1Char('\n'));
}

void PositionKisteTausch(KisteTauschWindow& w, const KisteTauschTarget& t) {
    if (t.fromBoxes) {
        if (t.boxId > 0) w.SelectKiste(t.boxId);
        return;
    }
    if (t.variantId < 1) {
        if (t.partId > 0) w.LocateBauteil(QStringLiteral("BID"), t.partId);
        return;
    }
    w.LocateBauteil(QStringLiteral("VID"), t.variantId);
    if (!t.stockPlace || t.stockPlace->Kiste_ID < 1) return;
    // a row without a place lies in the box itself
    if (!w.SelectFach(*t.stockPlace) && !w.SelectKiste(t.stockPlace->Kiste_ID)) return;
    if (t.stockRowId > 0) w.LocateInhalt(t.stockRowId);
}

}  // namespace vorak
