/*
 * Builds the SQL text with which stock rows are listed and moved between boxes and compartments,
 * decides which drags are allowed, and steers a window to a given box or stock row. No statement
 * is run here: a caller gets the text and has to bind the named parameters it contains. A place
 * travels through these functions as a TKisteFach, whose null flags decide between a value and
 * NULL. Box numbers and positions are written into the text as integers, while a LagerNr is typed
 * text and goes in only as a parameter. The functions keep no state between calls.
 */
#include "parts/kistetausch.h"

#include <algorithm>
#include <tuple>

namespace vorak {

// The record is cleared first, so Node is nullptr in the result. A NULL value leaves 0 or an empty
// text behind its flag, which gives two NULL positions the same content and lets SamePlace compare
// field by field.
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

// The flags count as well as the values: a position stored as 0 and one that is NULL both hold 0
// in the record but are different places. Node is not compared, so a freshly read record can be
// matched against one that belongs to a tree item.
bool SamePlace(const TKisteFach& a, const TKisteFach& b) {
    return a.Kiste_ID == b.Kiste_ID && a.LagerNr == b.LagerNr && a.LagerPosX == b.LagerPosX &&
           a.LagerPosY == b.LagerPosY && a.LagerPosZ == b.LagerPosZ && a.LagerNrNull == b.LagerNrNull &&
           a.LagerPosXNull == b.LagerPosXNull && a.LagerPosYNull == b.LagerPosYNull && a.LagerPosZNull == b.LagerPosZNull;
}

QString KisteTauschBoxSQL() { return QStringLiteral("SELECT ID, Bezeichnung FROM kiste\nORDER BY Bezeichnung"); }

// One line results per distinct place, however many stock rows share it. A row with neither a
// LagerNr nor a position is left out, because it belongs to the box node itself. A single position
// is enough to make a compartment.
QString KisteTauschFachSQL(qint64 boxId) {
    return QStringList{QStringLiteral("SELECT LagerNr, LagerPosX, LagerPosY, LagerPosZ FROM bauteilkiste"),
                       QStringLiteral("WHERE Kiste_ID =") + QString::number(boxId),
                       QStringLiteral("AND ((NOT(LagerNr IS NULL) AND NOT(LagerNr = :Empty ))"),
                       QStringLiteral(" OR NOT LagerPosX IS NULL OR NOT LagerPosY IS NULL OR NOT LagerPosZ IS NULL) "),
                       QStringLiteral("GROUP BY LagerNr, LagerPosX, LagerPosY, LagerPosZ "),
                       QStringLiteral("ORDER BY LagerNr, LagerPosY, LagerPosX, LagerPosZ")}
        .join(QLatin1Char('\n'));
}

// The outer joins keep parts without variants and variants without stock, with NULL in VID or KID.
// A part with two variants, one lying in three stock rows and one in none, gives four lines.
// PositionKisteTausch searches by the aliases BID and VID, so they must keep their names.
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
    // Stock without a box may be stored with NULL or with 0, so the pseudo box has to ask for
    // both.
    if (boxId == -1) sql << QStringLiteral("WHERE (k.Kiste_ID IS NULL OR k.Kiste_ID=0) ");
    else sql << QStringLiteral("WHERE k.Kiste_ID = ") + QString::number(boxId);
    QString param;
    if (fach) {
        param = fach->LagerNr;
        // An empty LagerNr finds rows holding an empty text as well as NULL. The parameter LagerNr
        // occurs in both forms, and in the box node's form below, so the caller has to bind it in
        // every case.
        sql << QStringLiteral("AND (k.LagerNr = :LagerNr ") +
                   (fach->LagerNr.isEmpty() ? QStringLiteral(" OR k.LagerNr IS NULL)") : QStringLiteral(" )"));
        // With X = 2 and Y null-flagged this adds "AND (k.LagerPosX = 2) " and "AND (k.LagerPosY
        // IS NULL) ".
        auto pos = [&sql](const char* column, bool null, int value) {
            const QString c = QLatin1String(column);
            sql << (null ? QStringLiteral("AND (k.") + c + QStringLiteral(" IS NULL) ")
                         : QStringLiteral("AND (k.") + c + QStringLiteral(" = ") + QString::number(value) + QStringLiteral(") "));
        };
        pos("LagerPosX", fach->LagerPosXNull, fach->LagerPosX);
        pos("LagerPosY", fach->LagerPosYNull, fach->LagerPosY);
        pos("LagerPosZ", fach->LagerPosZNull, fach->LagerPosZ);
    } else {
        // This is the counterpart of the condition in KisteTauschFachSQL: with both parameters
        // bound to the empty text, a row of the box shows either under a compartment or here, not
        // in both. Change the two together.
        sql << QStringLiteral("AND (k.LagerNr IS NULL OR k.LagerNr = :LagerNr )") << QStringLiteral("AND (k.LagerPosX IS NULL) ")
            << QStringLiteral("AND (k.LagerPosY IS NULL) ") << QStringLiteral("AND (k.LagerPosZ IS NULL) ");
    }
    sql << QStringLiteral("ORDER BY BauteilBez, VBez, CBez");
    if (lagerNrParam) *lagerNrParam = param;
    return sql.join(QLatin1Char('\n'));
}

QList<int> KisteTauschRowOrder(int current, const QList<int>& selection) {
    // With current row 5 and the selection 2, 5, 7 the result is 5, 7, 5, 2. The caller must cope
    // with the repeated row.
    QList<int> out{current};
    for (auto it = selection.crbegin(); it != selection.crend(); ++it) out << *it;
    return out;
}

QString FachSetValue(bool null, int value) { return null ? QStringLiteral("NULL") : QString::number(value); }

// NULL needs its own form because in SQL a comparison "= NULL" is never true and would match no
// row.
QString FachCondition(bool null, int value) {
    return null ? QStringLiteral(" IS NULL") : QStringLiteral("=") + QString::number(value);
}

// The statements differ in what they test: the compartment drag uses this function, renaming looks
// at the flag alone, and moving and the row drag look at the text alone for the new LagerNr. Which
// parameters a statement contains follows from its own test.
bool FachLagerNrIsNull(const TKisteFach& f) { return f.LagerNrNull || f.LagerNr.isEmpty(); }

namespace {

// ", LagerPosX=NULL " or ", LagerPosX=5" for the three positions.
void SetPositions(QStringList& sql, const TKisteFach& f) {
    // Each line starts with a comma, so an assignment without a trailing comma must already stand
    // in the SET list.
    const std::tuple<const char*, bool, int> pos[] = {{"LagerPosX", f.LagerPosXNull, f.LagerPosX},
                                                      {"LagerPosY", f.LagerPosYNull, f.LagerPosY},
                                                      {"LagerPosZ", f.LagerPosZNull, f.LagerPosZ}};
    for (const auto& [column, null, value] : pos)
        sql << QStringLiteral(", ") + QLatin1String(column) +
                   (null ? QStringLiteral("=NULL ") : QStringLiteral("=") + QString::number(value));
}

// "AND LagerNr IS NULL " or "AND LagerNr= :LagerNr2 ", then the three positions.
void WherePlace(QStringList& sql, const TKisteFach& f) {
    // Only the flag decides here. An empty text with a clear flag is compared through LagerNr2 and
    // does not match NULL rows. The lines begin with AND and need a WHERE line before them.
    sql << (f.LagerNrNull ? QStringLiteral("AND LagerNr IS NULL ") : QStringLiteral("AND LagerNr= :LagerNr2 "));
    const std::tuple<const char*, bool, int> pos[] = {{"LagerPosX", f.LagerPosXNull, f.LagerPosX},
                                                      {"LagerPosY", f.LagerPosYNull, f.LagerPosY},
                                                      {"LagerPosZ", f.LagerPosZNull, f.LagerPosZ}};
    for (const auto& [column, null, value] : pos)
        sql << QStringLiteral("AND ") + QLatin1String(column) +
                   (null ? QStringLiteral(" IS NULL ") : QStringLiteral("=") + QString::number(value));
}

// The SET lines of a drag: LagerNr, " LagerPosX=…," for the three positions, " Kiste_ID=…".
void SetDragged(QStringList& sql, const TKisteFach& f, bool lagerNrNull) {
    // Kiste_ID comes last and without a comma, so the caller's WHERE can follow directly. A box
    // number not above 0, such as the pseudo box -1, is written as NULL, which takes the rows out
    // of their box.
    sql << QStringLiteral("UPDATE bauteilkiste")
        << (lagerNrNull ? QStringLiteral("SET LagerNr=NULL,") : QStringLiteral("SET LagerNr= :LagerNr1 ,"))
        << QStringLiteral(" LagerPosX=") + FachSetValue(f.LagerPosXNull, f.LagerPosX) + QLatin1Char(',')
        << QStringLiteral(" LagerPosY=") + FachSetValue(f.LagerPosYNull, f.LagerPosY) + QLatin1Char(',')
        << QStringLiteral(" LagerPosZ=") + FachSetValue(f.LagerPosZNull, f.LagerPosZ) + QLatin1Char(',')
        << QStringLiteral(" Kiste_ID=") + (f.Kiste_ID > 0 ? QString::number(f.Kiste_ID) : QStringLiteral("NULL"));
}

}  // namespace

// The stock row itself stays. With keepBox it then shows at the box node, without it under the
// pseudo box.
QString KisteTauschRemoveSQL(qint64 stockRowId, bool keepBox) {
    return QStringLiteral("UPDATE bauteilkiste SET LagerNr=NULL, LagerPosX=NULL, LagerPosY=NULL, LagerPosZ=NULL") +
           (keepBox ? QString() : QStringLiteral(", Kiste_ID=NULL")) + QStringLiteral("\nWHERE ID = ") +
           QString::number(stockRowId);
}

// The box of newPlace is ignored. Nothing checks whether the new place is already in use: if it
// is, the rows of both places share it afterwards and can no longer be told apart by place.
QString KisteTauschRenameSQL(const TKisteFach& oldPlace, const TKisteFach& newPlace) {
    QStringList sql{QStringLiteral("UPDATE bauteilkiste SET "),
                    newPlace.LagerNrNull ? QStringLiteral("LagerNr=NULL ") : QStringLiteral("LagerNr= :LagerNr1 ")};
    SetPositions(sql, newPlace);
    // Box 0 stands for stock without a box, so NULL is included.
    sql << (oldPlace.Kiste_ID != 0 ? QStringLiteral("WHERE Kiste_ID=") + QString::number(oldPlace.Kiste_ID)
                                   : QStringLiteral("WHERE (Kiste_ID=0 OR Kiste_ID IS NULL)"));
    WherePlace(sql, oldPlace);
    return sql.join(QLatin1Char('\n'));
}

QString KisteTauschMoveSQL(const TKisteFach& source, const TKisteFach& target) {
    // A target of -1 is stored as 0, which the lists treat like NULL. Moving from box 4, "A3", X =
    // 2 to box 9 without a LagerNr sets LagerNr=NULL and Kiste_ID=9, and finds the rows by
    // Kiste_ID=4, LagerNr2 and LagerPosX=2 plus the other two positions.
    QStringList sql{QStringLiteral("UPDATE bauteilkiste"),
                    target.LagerNr.isEmpty() ? QStringLiteral("SET LagerNr=NULL,") : QStringLiteral("SET LagerNr= :LagerNr1 ,"),
                    QStringLiteral("Kiste_ID=") + QString::number(std::max<qint64>(target.Kiste_ID, 0))};
    SetPositions(sql, target);
    if (source.Kiste_ID > 0) {
        sql << QStringLiteral("WHERE Kiste_ID=") + QString::number(source.Kiste_ID);
        WherePlace(sql, source);
    } else {
        // The source's LagerNr and positions are not looked at here, so LagerNr2 is missing from
        // the text and must not be expected when binding.
        sql << QStringLiteral("WHERE (Kiste_ID=0 OR Kiste_ID IS NULL)");
    }
    return sql.join(QLatin1Char('\n'));
}

QString KisteTauschDragFachSQL(const TKisteFach& oldPlace, const TKisteFach& newPlace, QString* lagerNr2) {
    QStringList sql;
    SetDragged(sql, newPlace, FachLagerNrIsNull(newPlace));
    sql << QStringLiteral("WHERE Kiste_ID = ") + QString::number(oldPlace.Kiste_ID);
    // Unlike in renaming, LagerNr2 is part of the statement in both cases. An old place without a
    // LagerNr covers empty and NULL rows alike, as the content list does, so the drag moves the
    // rows that list shows for the compartment.
    const bool oldEmpty = FachLagerNrIsNull(oldPlace);
    sql << (oldEmpty ? QStringLiteral(" AND (LagerNr = :LagerNr2 OR LagerNr IS NULL)") : QStringLiteral(" AND (LagerNr = :LagerNr2 )"));
    if (lagerNr2) *lagerNr2 = oldEmpty ? QStringLiteral("") : oldPlace.LagerNr;
    sql << QStringLiteral(" AND LagerPosX") + FachCondition(oldPlace.LagerPosXNull, oldPlace.LagerPosX)
        << QStringLiteral(" AND LagerPosY") + FachCondition(oldPlace.LagerPosYNull, oldPlace.LagerPosY)
        << QStringLiteral(" AND LagerPosZ") + FachCondition(oldPlace.LagerPosZNull, oldPlace.LagerPosZ);
    return sql.join(QLatin1Char('\n'));
}

QString KisteTauschDragRowSQL(const TKisteFach& newPlace, qint64 stockRowId) {
    QStringList sql;
    // The row is found by its ID, so other rows in the same compartment stay where they are.
    SetDragged(sql, newPlace, newPlace.LagerNr.isEmpty());
    sql << QStringLiteral("WHERE ID = ") + QString::number(stockRowId);
    return sql.join(QLatin1Char('\n'));
}

QString KisteTauschVariantsSQL(qint64 partId) {
    return QStringLiteral("SELECT * FROM bauteilvariante WHERE Bauteil_ID = ") + QString::number(partId);
}

QString KisteTauschVariantStockSQL(qint64 variantId) {
    return QStringLiteral("SELECT * FROM bauteilkiste WHERE BauteilVariante_ID=") + QString::number(variantId);
}

// A NULL LagerNr can come back as one of the distinct values. The box condition stands without
// brackets, so a further AND would bind only to its last part.
QString KisteTauschLagerNrSQL(qint64 boxId) {
    return QStringLiteral("SELECT DISTINCT LagerNr FROM bauteilkiste WHERE Kiste_ID = ") + QString::number(boxId) +
           (boxId == 0 ? QStringLiteral(" OR Kiste_ID IS NULL") : QString()) + QStringLiteral("\nORDER BY LagerNr");
}

// A drop inside the same list is refused, as is a drag from the tree to a list. The list flags
// default to empty, so a state that was not filled in refuses drags from the lists.
bool KisteTauschAccepts(const KisteTauschDragState& s) {
    if (s.readOnly) return false;
    using A = KisteTauschArea;
    switch (s.target) {
        case A::Tree:
            if (!s.nodeUnderMouse) return false;
            // A compartment may go only onto the root node of another box, while a row from either
            // list may be dropped on a box or a compartment node.
            if (s.source == A::Tree) return s.selectedIsCompartment && s.targetIsBox && !s.targetIsOwnBox;
            if (s.source == A::Inhalt) return !s.inhaltEmpty;
            if (s.source == A::Bauteil) return !s.bauteilEmpty;
            return false;
        case A::Inhalt: return s.source == A::Bauteil && !s.bauteilEmpty && s.inhaltOpen;
        case A::Bauteil: return s.source == A::Inhalt && !s.inhaltEmpty;
        case A::None: return false;
    }
    return false;
}

void ReadFachPositions(TKisteFach& f, const QString& x, const QString& y, const QString& z) {
    // The tuples hold references, so the assignments in the loop write straight into f.
    const std::tuple<const QString&, int&, bool&> pos[] = {
        {x, f.LagerPosX, f.LagerPosXNull}, {y, f.LagerPosY, f.LagerPosYNull}, {z, f.LagerPosZ, f.LagerPosZNull}};
    for (const auto& [text, value, null] : pos) {
        null = text.isEmpty();
        bool ok = false;
        // " 7 " gives 7. "abc" or a number too large for int gives 0 with the flag clear, which is
        // position 0 and not NULL.
        const int v = text.trimmed().toInt(&ok);
        value = ok ? v : 0;
    }
}

void ReadFachLagerNr(TKisteFach& f, const QString& text) {
    // Trimming comes before the test, so a text of blanks becomes NULL. Flag and text then agree,
    // and the statements that test only one of them reach the same result.
    f.LagerNr = text.trimmed();
    f.LagerNrNull = f.LagerNr.isEmpty();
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
    // The result is not used: the tree is still positioned when the variant is not found in the
    // part list.
    w.LocateBauteil(QStringLiteral("VID"), t.variantId);
    if (!t.stockPlace || t.stockPlace->Kiste_ID < 1) return;
    // a row without a place lies in the box itself
    if (!w.SelectFach(*t.stockPlace) && !w.SelectKiste(t.stockPlace->Kiste_ID)) return;
    // The content list depends on the selected node, so the row can be located only after a
    // compartment or box has been selected.
    if (t.stockRowId > 0) w.LocateInhalt(t.stockRowId);
}

}  // namespace vorak
