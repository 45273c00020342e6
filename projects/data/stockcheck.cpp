/*
 * Works out whether stock covers the parts needed by the ticked projects, and supplies the SQL,
 * texts, colours and order quantities for showing and acting on the result. Projects must be
 * loaded with lstProjektAdd before Compute runs, since Compute turns their positions into needs,
 * reads stock into a cache shared by later runs, and sets the needs against it, first from the
 * part's own stock, then from related parts. PBauteilSQL and Calc build on the need list the last
 * Compute left behind, so they follow it. The cache keeps its places and boxes until ClearStock or
 * LoadWholeStock replaces them. The free functions at the start and end hold no state except the
 * host pointer.
 */
#include "projects/data/stockcheck.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "foundation/sqlliterals.h"
#include "ui/fielddisplay.h"

namespace vorak {

namespace {

// The range test relies on the SQL Server types being numbered 4 to 7 without a gap, so a type
// added outside that range is treated as another database.
bool IsMsSql(int dbType) { return dbType >= 4 && dbType <= 7; }

// Goes through the text, so it takes numbers and strings alike. "12" gives 12, "3.7" fails as an
// integer and is cut to 3 by the second attempt, and null or unreadable values give 0.
int ToInt(const QVariant& v) {
    bool ok = false;
    const int i = v.toString().trimmed().toInt(&ok);
    if (ok) return i;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? int(d) : 0;
}

// Null counts as 0 here, so a caller that must tell "no value" from "zero" has to ask IsNull
// first, as the colour and order rules below do.
double ToNumber(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0.0;
    return StrToFloatDefAny(v.toString(), 0.0);
}

bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

QString JoinIds(const QList<int>& ids, const QString& sep) {
    QStringList s;
    for (int id : ids) s << QString::number(id);
    return s.join(sep);
}

// Returns a reference to the pointer itself, so that getter and setter share one slot. The slot
// does not own the host: nothing here deletes it, and whoever sets it must reset it before the
// host goes away.
TPPosTestHost*& HostSlot() {
    static TPPosTestHost* host = nullptr;
    return host;
}

}  // namespace

TPPosTestHost* PPosTestHost() { return HostSlot(); }
void SetPPosTestHost(TPPosTestHost* host) { HostSlot() = host; }

// ---- project list and tree --------------------------------------------------------

QString PPosTestVarianteAllLine(int dbType) {
    // The forms differ in what they guarantee: the MySQL one removes duplicates and sorts, the
    // PostgreSQL one only removes duplicates, the SQL Server one only sorts, and the Firebird and
    // default ones do neither. PPosTestVarianteAllText evens this out, so the raw column should
    // not be shown or compared directly.
    switch (dbType) {
        case dbtMySQL:
            return QStringLiteral("   GROUP_CONCAT(DISTINCT t.Variante ORDER BY t.Variante SEPARATOR '|')  AS VarianteAll");
        case dbtFirebird:
            return QStringLiteral("  LIST(t.Variante, '|')  AS VarianteAll");
        case dbtPostgreSQL:
            return QStringLiteral("   string_agg(DISTINCT t.Variante, '|')  AS VarianteAll");
        default:
            break;
    }
    if (IsMsSql(dbType))
        return QStringLiteral(
            "   CAST(STRING_AGG(t.Variante, '|') WITHIN GROUP (ORDER BY t.Variante) AS NVARCHAR(MAX)) AS VarianteAll");
    return QStringLiteral("  GROUP_CONCAT(t.Variante,'|')  AS VarianteAll");
}

// Joining the positions repeats each project row once per position, and GROUP BY p.ID folds them
// again. The MAX calls therefore choose between equal values and are there because the columns are
// not in the GROUP BY. The caller has to bind :ParTyp0 and :ParTyp1.
QStringList PPosTestProjSQL(int dbType) {
    // Firebird aggregates no memo column: the description comes from a sub-select of the row
    const QString beschreibung = dbType == dbtFirebird
                                     ? QStringLiteral("(SELECT pb.Beschreibung FROM projekt pb WHERE pb.ID=p.ID) AS Beschreibung,")
                                     : QStringLiteral("MAX(p.Beschreibung) AS Beschreibung,");
    // A project with nothing open itself is still listed when one of its version rows, found
    // through ID_ID_Version, is not deleted and has an open quantity. Without that branch such
    // version rows would appear without their base project.
    return {
        QStringLiteral("SELECT p.ID AS ID, MAX(p.ID_ID_Version) AS ID_ID_Version, MAX(p.ProjektVersion_ID) AS ProjektVersion_ID,"),
        QStringLiteral("  MAX(p.Typ) AS Typ, MAX(p.Bezeichnung) AS Bezeichnung, ") + beschreibung,
        QStringLiteral("  MAX(p.MengeOffen) AS MengeOffen, MAX(p.Variante) AS Variante,"),
        QStringLiteral("  MAX(v.Bezeichnung) As VBez, MAX(v.Version) AS Version, MAX(v.Revision) AS Revision, MAX(v.Status) AS Status,"),
        PPosTestVarianteAllLine(dbType),
        QStringLiteral("FROM projekt p"),
        QStringLiteral("LEFT JOIN projektversion v ON (v.ID=p.ProjektVersion_ID)"),
        QStringLiteral("LEFT JOIN projektpos t ON (t.Projekt_ID=p.ID)"),
        // a NULL type is a project, and Geloescht 0 is not deleted
        QStringLiteral("WHERE (p.Geloescht IS NULL OR p.Geloescht = 0) AND ((COALESCE(p.Typ,0)= :ParTyp0 ) OR (p.Typ= :ParTyp1 ))"),
        QStringLiteral("AND (p.MengeOffen>0"),
        QStringLiteral("OR (p.ID IN (SELECT pp.ID_ID_Version FROM projekt pp WHERE NOT pp.ID_ID_Version IS NULL AND "
                       "pp.MengeOffen>0 AND (pp.Geloescht IS NULL OR pp.Geloescht = 0)))"),
        QStringLiteral(")"),
        QStringLiteral("GROUP BY p.ID"),
        // the name sorts without regard to case, as the statement adaptation would sort it;
        // spelled out because the adaptation would take the sub-select's alias
        QStringLiteral("ORDER BY UPPER(MAX(p.Bezeichnung)), ID"),
    };
}

// Brings the joined column to one form on every database: "B|A B" becomes "A|B". Since blanks
// separate too, a variant name containing a blank comes out as two entries.
QString PPosTestVarianteAllText(const QVariant& value) {
    if (IsNull(value)) return QString();
    // the delimited-text rule: "|" and blanks both separate
    static const QRegularExpression sep(QStringLiteral("[|\\s]+"));
    // Each position contributes its own list, so empty pieces and repeats are normal. Duplicates
    // go before the sort, which is case-sensitive.
    QStringList parts = value.toString().split(sep, Qt::SkipEmptyParts);
    parts.removeDuplicates();
    parts.sort();
    return parts.join(QLatin1Char('|'));
}

// Version and revision share a single "V": name "Board", quantity 3, version "1.2" and revision
// "B" give "Board (3x) V 1.2 B", and with the revision alone "Board (3x) V B".
QString PPosTestNodeText(const QString& bezeichnung, const QVariant& mengeOffen, const QString& version,
                         const QString& revision) {
    QString s = bezeichnung + QStringLiteral(" (") + mengeOffen.toString() + QStringLiteral("x)");
    if (!version.isEmpty() || !revision.isEmpty()) s += QStringLiteral(" V");
    if (!version.isEmpty()) s += QLatin1Char(' ') + version;
    if (!revision.isEmpty()) s += QLatin1Char(' ') + revision;
    return s;
}

// lstProjektAdd reads this result by column position, with Top as column 10, so a column may only
// be added at the end or together with a change there. Top is quoted for SQL Server because it is
// a reserved word in that dialect.
QStringList PPosTestPosSQL(int baseId, int dbType) {
    return {QStringLiteral("SELECT ID, ID_ID_Version, ProjektVersion_ID, Geloescht, Status, Bauteil_ID, "
                           "BauteilVariante_Id, Variante, Menge, Verwandt"),
            IsMsSql(dbType) ? QStringLiteral(", \"Top\"") : QStringLiteral(", Top"),
            QStringLiteral("FROM projektpos WHERE Projekt_ID=") + QString::number(baseId), QStringLiteral("ORDER BY ID")};
}

// ---- comparison ------------------------------------------------------------------

QList<QVariantList> TConnectionStockPort::Rows(const QString& sql) {
    // The query lives only for this call. All rows are copied into plain values before it is
    // destroyed, so callers may run the next statement while they walk through the result.
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn_));
    q->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    q->SQL().SetText(sql);
    q->Open();
    QList<QVariantList> out;
    for (q->First(); !q->Eof(); q->Next()) {
        QVariantList row;
        // A database null becomes an invalid QVariant whatever the field type. addStock depends on
        // this to tell a variant with no stock rows from one whose rows add up to 0.
        for (int i = 0; i < q->FieldCount(); ++i) row << (q->Fields(i)->IsNull() ? QVariant() : q->Fields(i)->AsVariant());
        out << row;
    }
    return out;
}

// The class sends its statements through here, so OnStatement sees the text of each one before it
// runs, including one that then fails.
QList<QVariantList> TStockComparison::rows(const QString& sql) {
    if (OnStatement) OnStatement(sql);
    return port_.Rows(sql);
}

// The returned pointer belongs to lstProjekt and is valid until ClearProjects. The list holds
// owning pointers, so adding further projects does not move the object.
const TProjects* TStockComparison::Project(int baseId) const {
    for (const auto& p : lstProjekt)
        if (p->ID == baseId) return p.get();
    return nullptr;
}

void TStockComparison::lstProjektAdd(int id) {
    TraceScope t(QStringLiteral("TfrmPPosTest.lstProjektAdd"));
    // Loading is idempotent: an ID already held costs no statement. The check is repeated after
    // the ID has been switched to the base project, because that one may be loaded although the
    // version row's ID is not.
    if (id <= 0 || Project(id)) return;
    const QList<QVariantList> head = rows(QStringLiteral("SELECT ID, ID_ID_Version FROM projekt") +
                                          QStringLiteral(" WHERE ID=") + QString::number(id));
    if (!head.isEmpty() && ToInt(head.first().value(1)) > 0) {
        // Positions hang on the base project, so a version row is replaced by its base: ID 12 with
        // ID_ID_Version 7 loads project 7. Compute maps ticked rows the same way and would not
        // find the project under 12.
        id = ToInt(head.first().value(1));
        if (Project(id)) return;
    }
    auto proj = std::make_unique<TProjects>(id);
    const QList<QVariantList> pos = rows(PPosTestPosSQL(id, dbType_).join(QLatin1Char('\n')));
    for (const QVariantList& r : pos) {
        const int rowId = ToInt(r.value(0));
        const int idIdVersion = ToInt(r.value(1));
        TPPos* target = nullptr;
        // Rows that are versions of the same position are gathered under one TPPos keyed by the
        // base row's ID. Row 20 and row 35 with ID_ID_Version 20 become two details of position
        // 20, from which GetDetList later selects for a project version.
        for (const auto& p : proj->Pos)
            if (p->ID == rowId || (idIdVersion != 0 && p->ID == idIdVersion)) {
                target = p.get();
                break;
            }
        if (!target) {
            proj->Pos.push_back(std::make_unique<TPPos>(idIdVersion != 0 ? idIdVersion : rowId));
            target = proj->Pos.back().get();
        }
        // The arguments follow AddDet's order and not the column order: Top (10) comes before the
        // part and variant IDs (5, 6), and the quantity (8) before the variant text (7).
        target->AddDet(rowId, ToInt(r.value(2)), ToInt(r.value(3)), ToInt(r.value(4)), ToInt(r.value(10)),
                       ToInt(r.value(5)), ToInt(r.value(6)), 0.0, 0.0, ToNumber(r.value(8)), r.value(7).toString(),
                       ToInt(r.value(9)));
    }
    lstProjekt.push_back(std::move(proj));
}

void TStockComparison::ClearProjects() {
    for (auto& p : lstProjekt) p->Clear();
    lstProjekt.clear();
}

// Drops everything known about stock, including which variants and groups were read, but leaves
// projects and needs alone. The next Compute then adopts its own places and boxes, so this is the
// way to make changed places take effect.
void TStockComparison::ClearStock() {
    lstLVari.clear();
    lstLMenge.clear();
    stockAt_.clear();
    groups_.clear();
    stockStarted_ = false;
    stockWhole_ = false;
    stockPlaces_.clear();
    stockBoxes_.clear();
    stockRead_.clear();
    groupsRead_.clear();
}

// Gives the position of a variant in lstLVari and lstLMenge, or -1 when no stock row came back for
// it. Positions shift whenever addStock merges, so an index must not be kept across a read.
int TStockComparison::stockIndex(int vid) const { return stockAt_.value(vid, -1); }

namespace {

// column IN (ids), on Firebird in groups of at most 1,500
QString InList(const QString& column, const QList<int>& ids, int dbType) {
    // With 3,200 IDs on Firebird this yields three conditions of 1,500, 1,500 and 200 IDs joined
    // by OR. The outer parentheses keep that OR together when the caller puts AND beside it.
    if (dbType != dbtFirebird || ids.size() <= kFirebirdInListLimit)
        return column + QStringLiteral(" IN (") + JoinIds(ids, QStringLiteral(", ")) + QStringLiteral(")");
    QStringList groups;
    for (int i = 0; i < ids.size(); i += kFirebirdInListLimit)
        groups << column + QStringLiteral(" IN (") + JoinIds(ids.mid(i, kFirebirdInListLimit), QStringLiteral(", ")) + QStringLiteral(")");
    return QStringLiteral("(") + groups.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

}  // namespace

// Yields one row per variant and storage place. The left joins keep variants without any stock
// row, with a null sum. A box with status 5 counts only when its ID is in the list given, which
// Compute fills from the ticked projects.
QStringList TStockComparison::StockSQL(const QList<int>& boxes) {
    QStringList sql{QStringLiteral("SELECT v.ID AS ID, o.Lagerort, MAX(v.BauteilVerwandt_ID), MAX(v.Art), SUM(k.Menge)"),
                    QStringLiteral("FROM bauteilvariante v"),
                    QStringLiteral("LEFT JOIN bauteilkiste k ON (k.BauteilVariante_ID=v.ID)"),
                    QStringLiteral("LEFT JOIN kiste o ON (o.ID=k.Kiste_ID)"),
                    // blocked rows never count, also in boxes without a status; a row
                    // without a status is not blocked
                    QStringLiteral("WHERE (k.Status IS NULL OR k.Status NOT IN (1,4)) AND (o.Status IS NULL OR NOT(o.Status IN (5,6,7,8))")};
    if (!boxes.isEmpty())
        sql << QStringLiteral(" OR (o.Status=5 AND o.ID IN (") + JoinIds(boxes, QStringLiteral(",")) + QStringLiteral("))");
    // Closes the parenthesis opened before o.Status, so the extra box condition widens the box
    // test only, and blocked rows stay out of the listed boxes too. The other StockSQL relies on
    // exactly two lines following this one.
    sql << QStringLiteral(")") << QStringLiteral("GROUP BY v.ID, o.Lagerort") << QStringLiteral("ORDER BY ID");
    return sql;
}

// Narrows the statement to the given variants and to every variant sharing a related group with
// one in groupsOf. With both lists empty no condition is added and the whole stock is read.
QStringList TStockComparison::StockSQL(const QList<int>& boxes, const QList<int>& ids, const QList<int>& groupsOf, int dbType) {
    QStringList sql = StockSQL(boxes);
    QStringList which;
    if (!ids.isEmpty()) which << InList(QStringLiteral("v.ID"), ids, dbType);
    if (!groupsOf.isEmpty())
        which << QStringLiteral("v.BauteilVerwandt_ID IN (SELECT w.BauteilVerwandt_ID FROM bauteilvariante w WHERE ") +
                     InList(QStringLiteral("w.ID"), groupsOf, dbType) + QStringLiteral(")");
    // Position size - 2 is just before GROUP BY, after the closing parenthesis of the box test.
    // The OR list needs its own parentheses, or its second part would bypass the status
    // conditions.
    if (!which.isEmpty()) sql.insert(sql.size() - 2, QStringLiteral("AND (") + which.join(QStringLiteral(" OR ")) + QStringLiteral(")"));
    return sql;
}

// Adds the variants of stock rows (ordered by variant) the cache does not hold yet, keeping
// the cache ordered by variant.
void TStockComparison::addStock(const QList<QVariantList>& found) {
    const QSet<QString> allowed(stockPlaces_.begin(), stockPlaces_.end());
    QList<int> ids;
    std::vector<std::unique_ptr<TBauteilMenge>> fresh;
    for (const QVariantList& r : found) {
        const int vid = ToInt(r.value(0));
        // stockRead_ is filled only after the loop. Adding the ID here at once would skip the
        // second and later storage places of the same variant.
        if (stockRead_.contains(vid)) continue;  // read by an earlier statement
        if (ids.isEmpty() || ids.last() != vid) {
            ids << vid;
            fresh.push_back(std::make_unique<TBauteilMenge>(0, vid, false, 0.0));
        }
        TBauteilMenge& e = *fresh.back();
        e.VerwandtID = ToInt(r.value(2));
        e.Art = ToInt(r.value(3));
        const QVariant sum = r.value(4);
        // Only the chosen places add to the quantity, while LagerLeer looks at every place. With
        // place A chosen and rows A 4 and C 6, MengeLager grows by 4. With only the C row it stays
        // 0, yet the variant still counts as having stock records.
        if (allowed.contains(r.value(1).toString())) e.MengeLager += ToNumber(sum);
        e.LagerLeer = e.LagerLeer && IsNull(sum);
    }
    for (int vid : ids) stockRead_.insert(vid);
    if (ids.isEmpty()) return;
    // When every new ID lies above the cached ones, appending keeps the order and no merge is
    // needed.
    if (lstLVari.isEmpty() || lstLVari.last() < ids.first()) {
        lstLVari << ids;
        for (auto& e : fresh) lstLMenge.push_back(std::move(e));
    } else {
        QList<int> vari;
        std::vector<std::unique_ptr<TBauteilMenge>> menge;
        vari.reserve(lstLVari.size() + ids.size());
        menge.reserve(lstLMenge.size() + fresh.size());
        size_t a = 0, b = 0;
        while (a < lstLMenge.size() || b < fresh.size()) {
            // Ordinary merge of two sorted lists: cached 3, 9 and new 5 give 3, 5, 9. Equal IDs
            // cannot meet, because variants already read were skipped above.
            const bool takeOld = b >= fresh.size() || (a < lstLMenge.size() && lstLMenge[a]->VID < fresh[b]->VID);
            std::unique_ptr<TBauteilMenge>& e = takeOld ? lstLMenge[a++] : fresh[b++];
            vari << e->VID;
            menge.push_back(std::move(e));
        }
        lstLVari = vari;
        lstLMenge = std::move(menge);
    }
    // A merge may move any entry, so both indexes are rebuilt from scratch. Variants without a
    // group (VerwandtID 0) stay out of groups_, otherwise they would all appear related to each
    // other.
    stockAt_.clear();
    groups_.clear();
    for (int i = 0; i < int(lstLMenge.size()); ++i) {
        stockAt_.insert(lstLMenge[size_t(i)]->VID, i);
        if (lstLMenge[size_t(i)]->VerwandtID > 0) groups_[lstLMenge[size_t(i)]->VerwandtID] << i;
    }
}

// Fills the cache with one unrestricted statement. Because the cache then counts as started and
// whole, later Compute calls keep these places and boxes and read no further stock.
void TStockComparison::LoadWholeStock(const QStringList& places, const QList<int>& boxes) {
    ClearStock();
    stockStarted_ = true;
    stockWhole_ = true;
    stockPlaces_ = places;
    stockBoxes_ = boxes;
    addStock(rows(StockSQL(boxes).join(QLatin1Char('\n'))));
}

// Reads the stock of the need entries' variants the cache does not hold yet and, for the
// entries that allow related parts, of their related groups, in one statement.
void TStockComparison::readStock() {
    if (stockWhole_) return;
    QSet<int> ids, groupsOf;
    for (const auto& need : lstPMenge) {
        const int vid = need->VID;
        const bool read = stockRead_.contains(vid);
        if (!read) ids.insert(vid);
        if (!need->Verwandt) continue;
        const int s = stockIndex(vid);
        // For an unread variant the group is not known yet, so the statement looks it up itself.
        // For a variant already read, its group is fetched only if it has one and no earlier
        // statement has covered it.
        if (!read || (s >= 0 && lstLMenge[size_t(s)]->VerwandtID > 0 && !groupsRead_.contains(lstLMenge[size_t(s)]->VerwandtID)))
            groupsOf.insert(vid);
    }
    if (ids.isEmpty() && groupsOf.isEmpty()) return;
    QList<int> idList(ids.begin(), ids.end()), groupList(groupsOf.begin(), groupsOf.end());
    // A QSet has no fixed order. Sorting makes the same needs produce the same statement text.
    std::sort(idList.begin(), idList.end());
    std::sort(groupList.begin(), groupList.end());
    addStock(rows(StockSQL(stockBoxes_, idList, groupList, dbType_).join(QLatin1Char('\n'))));
    // Marks the requested variants as read even when no row came back, for example because all
    // their stock is blocked. Without this, each Compute would ask for them again.
    for (int vid : idList) stockRead_.insert(vid);
    for (int vid : groupList) {
        const int s = stockIndex(vid);
        if (s >= 0 && lstLMenge[size_t(s)]->VerwandtID > 0) groupsRead_.insert(lstLMenge[size_t(s)]->VerwandtID);
    }
}

// Each call rebuilds the needs but reuses cached stock. A ticked project that lstProjektAdd has
// not loaded adds its boxes but no needs, and does not appear in ProjectIDs. The result carries
// size mismatches between the parallel lists as error texts.
TStockRun TStockComparison::Compute(const QList<TTickedRow>& ticked, const QStringList& places) {
    TraceScope t(QStringLiteral("TfrmPPosTest.OpenQ"), QStringLiteral(".2"));
    TStockRun run;
    std::vector<std::unique_ptr<TPPosDet>> lstPos;
    TraceRename(QStringLiteral("TfrmPPosTest.OpenQ"), QStringLiteral(".3"));
    for (const TTickedRow& row : ticked) {
        const int projId = row.ID_ID_Version > 0 ? row.ID_ID_Version : row.ID;
        if (ticked.size() == 1) run.SingleProjID = projId;
        for (const QVariantList& b : rows(QStringLiteral("SELECT ID, Kiste_ID, BKiste_ID FROM projekt WHERE ID=") +
                                          QString::number(projId)))
            for (int col : {1, 2}) {
                // Takes both box columns of the project. These are the boxes whose stock StockSQL
                // admits although their status is 5, and duplicates are left out to keep the ID
                // list short.
                const int box = ToInt(b.value(col));
                if (box > 0 && !run.Boxes.contains(box)) run.Boxes << box;
            }
        const TProjects* proj = Project(projId);
        if (!proj) continue;
        run.ProjectIDs << projId;
        QList<TPPosDet*> dets;
        proj->GetDetList(row.ProjektVersion_ID, dets);
        const QStringList chosen = row.Variante.isEmpty() ? QStringList() : row.Variante.split(QLatin1Char('|'));
        for (TPPosDet* d : dets) {
            // Without a chosen variant every position counts. Otherwise one shared name is enough:
            // choosing "A|B" takes a position marked "B|C". A position without a variant counts
            // only if the choice has an empty entry, as in "|A".
            if (!row.Variante.isEmpty()) {
                bool counts = false;
                if (d->Variante.isEmpty())
                    counts = chosen.contains(QString());
                else
                    for (const QString& v : d->Variante.split(QLatin1Char('|'))) counts = counts || chosen.contains(v);
                if (!counts) continue;
            }
            if (d->Status == 5 || d->Status == 6 || d->Geloescht == 1) continue;
            // Multiplies on a copy, since the loaded project serves later runs: 4 per unit with 10
            // open gives 40, and writing that back would make the next run start from 40.
            auto copy = std::make_unique<TPPosDet>(*d);
            copy->PosMenge = d->PosMenge * row.MengeOffen;
            lstPos.push_back(std::move(copy));
        }
    }
    TraceRename(QStringLiteral("TfrmPPosTest.OpenQ"), QStringLiteral(".5"));
    lstPVari.clear();
    lstPMenge.clear();
    // The key includes the related-parts flag, so one variant can have two needs, one that may use
    // related parts and one that may not. Merging them would let the strict positions draw on
    // replacements.
    QHash<QPair<int, bool>, size_t> needAt;
    for (const auto& p : lstPos) {
        const bool verwandt = p->Verwandt != 0;
        const auto key = qMakePair(p->VID, verwandt);
        if (const auto it = needAt.constFind(key); it != needAt.constEnd()) {
            lstPMenge[*it]->AddMenge(p->PosMenge);
            continue;
        }
        needAt.insert(key, lstPMenge.size());
        lstPVari << p->VID;
        lstPMenge.push_back(std::make_unique<TBauteilMenge>(p->BID, p->VID, verwandt, p->PosMenge));
    }
    lstPos.clear();

    TraceRename(QStringLiteral("TfrmPPosTest.OpenQ"), QStringLiteral(".6"));
    // the cache keeps the places and boxes of the run that started it
    if (stockStarted_) {
        // Menge in the stock entries holds what this run claims and must start at 0 each time,
        // while MengeLager, the quantity read, is kept. The places argument has no effect on a
        // started cache.
        for (auto& e : lstLMenge) e->Menge = 0.0;
    } else {
        stockStarted_ = true;
        stockPlaces_ = places;
        stockBoxes_ = run.Boxes;
    }
    readStock();

    TraceRename(QStringLiteral("TfrmPPosTest.OpenQ"), QStringLiteral(".7"));
    // Runs backwards so that entries can be erased on the way, and only while both pairs of
    // parallel lists agree in length, because each index is used for both.
    if (lstPVari.size() == int(lstPMenge.size()) && lstLVari.size() == int(lstLMenge.size()))
        for (int i = lstPVari.size() - 1; i >= 0; --i) {
            TBauteilMenge& need = *lstPMenge[size_t(i)];
            const int s = stockIndex(need.VID);
            // Needs of zero and variants of Art 1 are removed altogether, so they reach neither
            // the part list nor the shortage calculation.
            if (need.Menge == 0.0 || (s >= 0 && lstLMenge[size_t(s)]->Art == 1)) {
                lstPVari.removeAt(i);
                lstPMenge.erase(lstPMenge.begin() + i);
                continue;
            }
            if (s < 0) continue;
            TBauteilMenge& stock = *lstLMenge[size_t(s)];
            // Claims add up over needs of the same variant. With 10 in stock and needs 6 and 7 in
            // list order, the 7 goes first and leaves 3, then the 6 leaves -3. The entry nearest
            // the front thus carries the rest after all claims.
            stock.Menge += need.Menge;
            need.MengeLager = stock.MengeLager - stock.Menge;
        }

    TraceRename(QStringLiteral("TfrmPPosTest.OpenQ"), QStringLiteral(".8"));
    // Runs only after every need has claimed its own stock, so a related part lends just what its
    // own needs leave over. Earlier entries of the list are served first.
    for (auto& needPtr : lstPMenge) {
        TBauteilMenge& need = *needPtr;
        const int s = stockIndex(need.VID);
        if (!(need.MengeLager < 0.0) || !need.Verwandt || s < 0) continue;
        TBauteilMenge& own = *lstLMenge[size_t(s)];
        if (own.VerwandtID <= 0) continue;
        for (int j : groups_.value(own.VerwandtID)) {
            TBauteilMenge& other = *lstLMenge[size_t(j)];
            if (j == s || other.VerwandtID != own.VerwandtID) continue;
            // Stays true only while every related variant visited has no stock records. The loop
            // has no early exit once the need is covered, so the whole group is looked at.
            need.VerwandtLeer = need.VerwandtLeer && other.LagerLeer;
            // Takes the smaller of what is missing and what the other variant has free. Missing 5
            // with 8 in stock and 6 claimed takes 2, leaving a rest of -3. A covered need or an
            // overdrawn variant gives 0 or less and takes nothing.
            const double c = std::min(-need.MengeLager, other.MengeLager - other.Menge);
            if (c > 0.0) {
                // the pieces taken are gone for the next short part of the group
                other.Menge += c;
                need.MengeLager += c;
                need.MengeVerwandt += c;
                // Calc withholds the stock figures of an entry marked empty, so the mark is
                // removed once related pieces have changed the rest.
                own.LagerLeer = false;
            }
        }
    }

    needFirst_.clear();
    // Inserting from the back lets the lowest index win when a variant has two needs, and that is
    // the entry whose rest includes both claims. It has to follow the removals above, which shift
    // the indexes.
    for (int i = int(lstPMenge.size()) - 1; i >= 0; --i) needFirst_.insert(lstPMenge[size_t(i)]->VID, i);
    TraceRename(QStringLiteral("TfrmPPosTest.OpenQ"), QStringLiteral(".9"));
    if (lstPVari.size() != int(lstPMenge.size())) run.Errors << QStringLiteral("E: TfrmPPosTest.OpenQ() lstPVari<>lstPMenge");
    if (lstLVari.size() != int(lstLMenge.size())) run.Errors << QStringLiteral("E: TfrmPPosTest.OpenQ() lstLVari<>lstLMenge");
    return run;
}

// Uses the needs left by the last Compute and the project IDs of its result, so run must come from
// that same call. It gives one row per needed variant.
QStringList TStockComparison::PBauteilSQL(const TStockRun& run, bool mitBestVerw) const {
    const bool ms = IsMsSql(dbType_);
    const QString projects = JoinIds(run.ProjectIDs, QStringLiteral(","));
    auto cast = [ms](const QString& expr) { return ms ? QStringLiteral("CAST(") + expr + QStringLiteral(" AS NVARCHAR(MAX))") : expr; };
    // each sum is a sub-select of its own, so box rows and order lines do not multiply
    const QString nWhere = QStringLiteral("n.BauteilVariante_ID = v.ID AND (n.Status IN (0,1,2,5)) AND (n.Archiv = 0 OR n.Archiv IS NULL)"
                                          " AND (n.Projekt_ID IS NULL OR n.Projekt_ID IN (") + projects + QStringLiteral("))");
    // Orders for the other members of the related group. The variant itself is excluded because
    // its own orders are already in MengeBestellt, and the colour rule adds both figures.
    const QString mWhere =
        QStringLiteral("(m.BauteilVariante_ID <> v.ID AND m.BauteilVariante_ID IN (SELECT ID FROM bauteilvariante"
                       " WHERE BauteilVerwandt_ID = (SELECT BauteilVerwandt_ID FROM bauteilvariante WHERE ID = v.ID)))"
                       " AND (m.Status IN (0,1,2,5)) AND (m.Archiv = 0 OR m.Archiv IS NULL)"
                       " AND (m.Projekt_ID IS NULL OR m.Projekt_ID IN (") + projects + QStringLiteral("))");
    QStringList sql;
    if (ms)
        sql << QStringLiteral("SELECT Max(v.Bauteil_ID) AS BID, v.ID AS VID, CAST(MAX(b.Bezeichnung) AS NVARCHAR(MAX)) AS BBez, "
                              "CAST(MAX(v.Bezeichnung) AS NVARCHAR(MAX)) AS VBez, CAST(MAX(c.Bezeichnung) AS NVARCHAR(MAX)) AS CBez,")
            << QStringLiteral("CAST(Max(v.Barcode) AS NVARCHAR(MAX)) AS Barcode, CAST(Max(v.ArtikelNr) AS NVARCHAR(MAX)) AS ArtikelNr, "
                              "CAST(Max(v.ArtikelNr2) AS NVARCHAR(MAX)) AS ArtikelNr2, ") +
                   cast(QStringLiteral("(SELECT SUM(n.Menge) FROM bestellen n WHERE ") + nWhere + QStringLiteral(")")) +
                   QStringLiteral(" AS MengeBestellt, ") +
                   cast(QStringLiteral("(SELECT MIN(n.Termin2) FROM bestellen n WHERE ") + nWhere + QStringLiteral(")")) +
                   QStringLiteral(" AS BestellTermin2");
    else
        sql << QStringLiteral("SELECT Max(v.Bauteil_ID) AS BID, v.ID AS VID, MAX(b.Bezeichnung) AS BBez, MAX(v.Bezeichnung) AS VBez, "
                              "MAX(c.Bezeichnung) AS CBez,")
            << QStringLiteral("Max(v.Barcode) AS Barcode, Max(v.ArtikelNr) AS ArtikelNr, Max(v.ArtikelNr2) AS ArtikelNr2, "
                              "(SELECT SUM(n.Menge) FROM bestellen n WHERE ") + nWhere +
                   QStringLiteral(") AS MengeBestellt, (SELECT MIN(n.Termin2) FROM bestellen n WHERE ") + nWhere +
                   QStringLiteral(") AS BestellTermin2");
    // The column is present in either case, so readers of the result need not know whether related
    // orders were asked for.
    if (mitBestVerw)
        sql << QStringLiteral(", ") + cast(QStringLiteral("(SELECT SUM(m.Menge) FROM bestellen m WHERE ") + mWhere + QStringLiteral(")")) +
                   QStringLiteral(" AS MengeBestelltV");
    else
        sql << (ms ? QStringLiteral(", CAST(0 AS NVARCHAR(MAX)) AS MengeBestelltV") : QStringLiteral(", 0 AS MengeBestelltV"));
    // the listed variants: one IN list, on Firebird groups of at most 1,500
    auto listed = [this](const QString& column) { return InList(column, lstPVari, dbType_); };
    // The open projects' need of each listed variant: a position counts with its own
    // project row and with that project's version rows of its version. Summed once for all
    // variants, the base rows by their key and the version rows by their base, so no
    // position is matched against every project row.
    const QString version = QStringLiteral(
        "((K.ProjektVersion_ID = P.ProjektVersion_ID) OR (K.ProjektVersion_ID IS NULL AND P.ProjektVersion_ID IS NULL))");
    // The null test is needed because NOT (NULL IN (...)) is unknown in SQL and would drop
    // positions without a status.
    const QString counted = QStringLiteral("   WHERE ") + listed(QStringLiteral("P.BauteilVariante_ID")) +
                            QStringLiteral(" AND (NOT(P.Status IN (3, 5, 6)) OR P.Status IS NULL)");
    // A position of 2 pieces, with 10 open on its base project and 5 on a version row of the same
    // version, gives 20 + 10 = 30. UNION ALL matters, as UNION would fold equal products into one.
    // The K.ID <> P.Projekt_ID test stops a project that names itself as base from counting twice.
    // ps has one row per variant, so MAX changes nothing.
    sql << QStringLiteral(", (SELECT SUM(k.MengeMin) FROM bauteilkiste k WHERE k.BauteilVariante_ID = v.ID) AS LagerMengeMin,")
        << QStringLiteral("  MAX(ps.ProjSum) AS ProjSum") << QStringLiteral("FROM bauteilvariante v")
        << QStringLiteral("LEFT JOIN bauteil b ON (b.ID = v.Bauteil_ID)")
        << QStringLiteral("LEFT JOIN gehause c ON (c.ID = v.Gehause_ID)")
        << QStringLiteral("LEFT JOIN (SELECT u.PVID, SUM(u.PSum) AS ProjSum FROM (")
        << QStringLiteral("   SELECT P.BauteilVariante_ID AS PVID, P.Menge * K.MengeOffen AS PSum FROM projektpos P")
        << QStringLiteral("   JOIN projekt K ON ((K.ID = P.Projekt_ID) AND ") + version + QStringLiteral(")") << counted
        << QStringLiteral("   UNION ALL")
        << QStringLiteral("   SELECT P.BauteilVariante_ID AS PVID, P.Menge * K.MengeOffen AS PSum FROM projektpos P")
        << QStringLiteral("   JOIN projekt K ON ((K.ID_ID_Version = P.Projekt_ID) AND (K.ID <> P.Projekt_ID) AND ") + version +
               QStringLiteral(")")
        << counted << QStringLiteral("  ) u GROUP BY u.PVID) ps ON (ps.PVID = v.ID)")
        << QStringLiteral("WHERE ") + listed(QStringLiteral("v.ID")) << QStringLiteral("GROUP BY v.ID");
    return sql;
}

// Fields without a basis keep their defaults, so the display can tell unknown from zero: no stock
// figures when the variant is absent or marked empty, and no need figures when the last Compute
// left no need for it.
TStockCalc TStockComparison::Calc(int vid) const {
    TStockCalc c;
    int s = -1;
    if (lstLVari.size() == int(lstLMenge.size())) {
        s = stockIndex(vid);
        if (s >= 0 && !lstLMenge[size_t(s)]->LagerLeer) c.LMenge = lstLMenge[size_t(s)]->MengeLager;
    }
    if (lstPVari.size() != int(lstPMenge.size())) return c;
    const int p = needFirst_.value(vid, -1);
    if (p < 0) return c;
    const TBauteilMenge& need = *lstPMenge[size_t(p)];
    c.PMenge = need.Menge;
    if (s >= 0 && !lstLMenge[size_t(s)]->LagerLeer) c.LMengeRest = need.MengeLager;
    c.CanVerwandt = need.Verwandt ? 1 : 0;
    // A related quantity of 0 is reported only if some related variant has stock records.
    // Otherwise the field stays unset, which the colour and order rules treat as nothing known.
    if (need.MengeVerwandt > 0.0 || !need.VerwandtLeer) c.MengeVerwandt = need.MengeVerwandt;
    return c;
}

// ---- display -----------------------------------------------------------------------

TStockCellColors PPosTestCellColors(const QVariant& rest, const QVariant& mengeVerwandt, const QVariant& pMenge,
                                    const QVariant& lMenge, const QVariant& bestellt, const QVariant& bestelltV,
                                    bool selected) {
    constexpr TColor white = 0xFFFFFF, black = 0x000000;
    // Selected cells get their own background and font colour. Other cells get only a background,
    // and the missing font value leaves that choice to the caller.
    auto pick = [selected](TColor sel, TColor font, TColor other) {
        return selected ? TStockCellColors{sel, font} : TStockCellColors{other, std::nullopt};
    };
    // A missing rest gets this pair when the row is selected or no related quantity is known
    // either. An unselected row with a related quantity goes on with the rest read as 0.
    if (IsNull(rest) && (selected || IsNull(mengeVerwandt))) return pick(0xFF0000, white, 0xFFA0A0);
    const double r = ToNumber(rest);
    const double mv = ToNumber(mengeVerwandt);
    if (r == 0.0) {
        if (mv > 0.0) return pick(0x808000, white, 0xD1CE00);
        if (ToNumber(pMenge) > ToNumber(lMenge) + mv) return pick(0x00FFFF, black, 0xA0A0FF);
        return pick(0x00FFFF, black, 0xA0FFFF);
    }
    if (r < 0.0) {
        // Compares the shortage with what is on order: a rest of -5 with 3 ordered and 1 ordered
        // for related parts stays at -1 and gets the first pair. With 5 ordered it reaches 0 and
        // gets the second.
        if (r + ToNumber(bestellt) + ToNumber(bestelltV) < 0.0) return pick(0x0000FF, white, 0xA0A0FF);
        return pick(0x005EDF, white, 0x00B0FF);
    }
    return pick(0x008000, white, 0xA0FFA0);
}

QString PPosTestTerminText(const QVariant& value, const QString& dateFormat) {
    if (IsNull(value)) return QString();
    const std::optional<double> day = DayNumber(value);
    // A value that cannot be read as a day, or whose day number is 0 or less, is shown as it
    // stands instead of as a formatted date.
    if (!day || *day <= 0.0) return value.toString();
    return DateText(*day, dateFormat);
}

// ---- ordering ----------------------------------------------------------------------

double PPosTestSingleOrderMenge(const TStockOrderRow& row) { return ToNumber(row.PMenge) - ToNumber(row.LMenge); }

// No value means that nothing is to be ordered for the row. The question is put only when neither
// the rest nor a related quantity is known, and a missing callback counts as a no.
std::optional<double> PPosTestMissingMenge(const TStockOrderRow& row, const std::function<bool()>& askUnknown) {
    if (row.BID <= 0) return std::nullopt;
    // The rest already includes pieces taken from related parts, so its negative is the whole
    // shortage: -3 orders 3.
    if (!IsNull(row.LMengeRest) && ToNumber(row.LMengeRest) < 0.0) return -ToNumber(row.LMengeRest);
    if (IsNull(row.LMengeRest) && IsNull(row.MengeVerwandt)) {
        if (askUnknown && askUnknown()) return ToNumber(row.PMenge);
        return std::nullopt;
    }
    // With no rest known, the related quantity alone is set against the need: 10 needed and 4
    // related give 6. A known rest of 0 or more falls through to no order.
    if (IsNull(row.LMengeRest) && ToNumber(row.PMenge) > ToNumber(row.MengeVerwandt))
        return ToNumber(row.PMenge) - ToNumber(row.MengeVerwandt);
    return std::nullopt;
}

}  // namespace vorak
