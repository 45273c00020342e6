/*
 * Builds the SQL texts for cost estimates and their lines and computes the values around them:
 * status text and colour, totals, line numbers, copy names and the merging of bill positions into
 * lines. No statement is run here; results come back in as parameters, so the value of
 * KostenSumSQL goes into KostenTotal and that of KostenPosMaxNrSQL into KostenPosNextNr. IDs are
 * written into the text as decimal numbers, while the name to check is left as a parameter to
 * bind. Apart from constant tables, nothing is kept between calls.
 */
#include "projects/data/kosten.h"

#include "foundation/sqlliterals.h"
#include "projects/data/projektstate.h"

namespace vorak {

namespace {

bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool Same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

}  // namespace

const std::array<KostenStatusInfo, 6>& KostenStatuses() {
    // Each row must stand at the index equal to its value, because KostenStatusText and
    // KostenStatusColor use the status number as the index. A new status also needs their 0 to 5
    // range and the array size changed.
    static const std::array<KostenStatusInfo, 6> t{{{0, "Angebot", "A", "Angebot", 0x00A0A0FF},
                                                     {1, "AngebotG", "AG", "Angebot gesendet", 0x00A0FFFF},
                                                     {2, "Fertig", "F", "fertig", 0x00A0FFA0},
                                                     {3, "Geliefert", "G", "geliefert", 0x00FFA0A0},
                                                     {4, "Storno", "S", "storniert", 0x0082CAC9},
                                                     {5, "Bestellt", "B", "bestellt", 0x00FFC0FF}}};
    return t;
}

const std::array<KostenStatusInfo, 6>& KostenPosStatuses() {
    // Indexed by value like the estimate table, but with other meanings: 1 is "aktiv" here and
    // "Angebot gesendet" there, so a status must be passed together with the table of its own
    // kind.
    static const std::array<KostenStatusInfo, 6> t{{{0, "Offen", "O", "offen", 0x00A0A0FF},
                                                     {1, "Aktiv", "A", "aktiv", 0x00A0FFFF},
                                                     {2, "Fertig", "F", "fertig", 0x00A0FFA0},
                                                     {3, "NichtB", "N", "nicht bearbeiten", 0x00FFA0A0},
                                                     {4, "Storno", "S", "storniert", 0x0082CAC9},
                                                     {5, "Test", "T", "testen", 0x00FFC0FF}}};
    return t;
}

QString KostenStatusText(const QVariant& status, const std::array<KostenStatusInfo, 6>& table,
                         const std::function<QString(int)>& hintOf) {
    if (IsNull(status)) return QString();
    bool ok = false;
    const qlonglong v = status.toLongLong(&ok);
    // A status that is not a number is shown as it stands.
    if (!ok) return status.toString();
    if (v >= 0 && v <= 5) {
        // Calling an empty std::function would throw, hence the test; without a function or with
        // an empty hint the table's text is used.
        const QString hint = hintOf ? hintOf(int(v)) : QString();
        return hint.isEmpty() ? QString::fromUtf8(table[size_t(v)].hint) : hint;
    }
    return QString::number(v);
}

TColor KostenStatusColor(const QVariant& status, const std::array<KostenStatusInfo, 6>& table) {
    if (IsNull(status)) return clBtnFace;
    const qlonglong v = status.toLongLong();
    return v >= 0 && v <= 5 ? table[size_t(v)].color : clBtnFace;
}

QStringList KostenListSQL(qint64 baseId) {
    return {QStringLiteral("SELECT * FROM kosten"), QStringLiteral(" WHERE Projekt_ID=") + QString::number(baseId),
            QStringLiteral(" ORDER BY Bezeichnung")};
}

QStringList KostenNameCheckSQL(qint64 projektId, qint64 id) {
    // A count above 0 means the name is taken. The estimate's own ID is left out so that its
    // unchanged name does not count as a duplicate.
    return {QStringLiteral("SELECT COUNT(ID) FROM kosten WHERE Bezeichnung= :Bez AND Projekt_ID=") +
                QString::number(projektId),
            QStringLiteral(" AND ID<>") + QString::number(id)};
}

QStringList KostenSumSQL(qint64 kostenId) {
    return {QStringLiteral("SELECT SUM(VPSum) FROM kostenpos"), QStringLiteral(" WHERE Kosten_ID=") + QString::number(kostenId)};
}

double KostenTotal(const QVariant& sum, const QVariant& rabatt) {
    double s = 0;
    if (!IsNull(sum)) {
        bool ok = false;
        s = sum.toDouble(&ok);
        if (!ok) s = 0;
    }
    if (!IsNull(rabatt)) {
        const double r = rabatt.toDouble();
        // A sum of 200 with a discount of 15 gives 200 * 85 / 100 = 170. A negative discount
        // raises the total.
        if (r != 0) s = s * (100 - r) / 100;
    }
    return s;
}

QStringList KostenPosListSQL() {
    // KostenPosOpenSQL and KostenPosRefreshSQL rely on this layout: six entries with ORDER BY as
    // the last. The left join keeps lines without a variant, and the L aliases keep the variant's
    // columns apart from those of p.*.
    return {QStringLiteral("SELECT p.*, "),
            QStringLiteral(" l.ArtikelNr As LArtikelNr, l.ArtikelNr2 As LArtikelNr2, l.Barcode AS LBarcode, l.Art AS LArt,"),
            QStringLiteral(" l.ZNummer As LZNummer, l.ZHersteller As LZHersteller, l.ZULand As LZULand, l.ZURegion As LZURegion"),
            QStringLiteral(" FROM kostenpos p"), QStringLiteral(" LEFT JOIN bauteilvariante l ON (l.ID=p.BauteilVariante_ID)"),
            QStringLiteral("ORDER BY Nr, Bezeichnung")};
}

QStringList KostenPosOpenSQL() {
    // Index 5 is the ORDER BY entry, so the WHERE lands between join and sorting. The entries must
    // be joined with a separator: ORDER BY has no leading blank and would run into the parameter
    // name.
    QStringList l = KostenPosListSQL();
    // the master link: the lines of the estimate in the parameter named like its key
    l.insert(5, QStringLiteral(" WHERE p.Kosten_ID=:ID"));
    return l;
}

QStringList KostenPosRefreshSQL() {
    QStringList l = KostenPosListSQL();
    // The sorting goes because the WHERE is appended at the end and has to follow the join; a
    // single row needs no order.
    l.removeLast();
    l << QStringLiteral(" WHERE p.ID=:ID");
    return l;
}

QString KostenPosMaxNrSQL(qint64 kostenId) {
    return QStringLiteral("SELECT MAX(Nr) AS Mx FROM kostenpos WHERE Kosten_ID=") + QString::number(kostenId);
}

int KostenPosNextNr(const QVariant& maxNr) {
    bool ok = false;
    // NULL or an unreadable value leaves ok false and gives 1; a highest number of 7 gives 8.
    const int v = IsNull(maxNr) ? 0 : maxNr.toInt(&ok);
    return (ok ? v : 0) + 1;
}

QStringList KostenDeleteUnlinkSQL(qint64 kostenId) {
    // The second statement finds the estimate's lines through a subselect on kostenpos, so it has
    // to run while they still exist; after their deletion it would match nothing and leave stale
    // KostenPos_ID values.
    const QString id = QString::number(kostenId);
    return {QStringLiteral("UPDATE projekteinzel SET Kosten_ID=NULL, KostenPos_ID=NULL WHERE Kosten_ID=") + id,
            QStringLiteral("UPDATE projekteinzel SET KostenPos_ID=NULL WHERE KostenPos_ID IN (SELECT ID FROM kostenpos "
                           "WHERE Kosten_ID=") + id + QStringLiteral(")"),
            QStringLiteral("UPDATE historie SET Kosten_ID=NULL WHERE Kosten_ID=") + id};
}

QString KostenPosDeleteUnlinkSQL(qint64 posId) {
    return QStringLiteral("UPDATE projekteinzel SET KostenPos_ID=NULL WHERE KostenPos_ID=") + QString::number(posId);
}

bool KostenDeleteVisible(int protectionLevel, const QVariant& status) {
    if (protectionLevel != 1) return true;
    // NULL is tested first because toLongLong would turn it into 0 and make it look like an offer.
    return !IsNull(status) && status.toLongLong() == 0;
}

std::optional<TColor> KostenCellColor(const QString& fieldName, const QVariant& value, bool lines, const QDate& today,
                                      bool datasetEmpty) {
    if (Same(fieldName, "Status")) {
        // A NULL status leaves the cell unpainted here, although KostenStatusColor would answer
        // with the button face.
        if (IsNull(value) || datasetEmpty) return std::nullopt;
        return KostenStatusColor(value, lines ? KostenPosStatuses() : KostenStatuses());
    }
    // The two grids have different date columns; only DLief counts in both. A column missing from
    // the list of its grid gets no deadline colour.
    static const char* const estimateDates[] = {"DAngebot", "DGueltig", "DLief", "DAbnahme"};
    static const char* const lineDates[] = {"Termin", "DLief"};
    bool date = false;
    if (lines) {
        for (const char* d : lineDates) date = date || Same(fieldName, d);
    } else {
        for (const char* d : estimateDates) date = date || Same(fieldName, d);
    }
    if (!date) return std::nullopt;
    return DeadlineColor(value, today);
}

QString KostenCopyName(const QString& name, const QStringList& existing) {
    auto taken = [&existing](const QString& n) {
        for (const QString& e : existing)
            if (e.compare(n, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    QString candidate = name + QStringLiteral(" (copy)");
    // With "A (copy)" and "a (COPY 1)" present, "A" becomes "A (copy 2)". The loop ends because
    // the list is finite and each n gives a new name.
    for (int n = 1; taken(candidate); ++n) candidate = name + QStringLiteral(" (copy ") + QString::number(n) + QLatin1Char(')');
    return candidate;
}

QString TakeOverVariantSQL(qint64 variantId) {
    return QStringLiteral("SELECT VPreis, ArtikelNr, Barcode, Handbuch FROM bauteilvariante WHERE ID=") + QString::number(variantId);
}

int TakeOverTarget(bool single, const TakeOverSource& src, const QList<TakeOverLine>& lines) {
    if (single) return -1;
    for (int i = 0; i < lines.size(); ++i) {
        // The first match wins. A source with a variant matches by variant alone; one with only a
        // part skips lines of that part that already have a variant, so unspecified parts are not
        // added to a specific variant.
        if (src.variante > 0 && lines[i].variante == src.variante) return i;
        if (src.variante <= 0 && src.bauteil > 0 && lines[i].bauteil == src.bauteil && lines[i].variante <= 0) return i;
    }
    return -1;
}

// Values are applied in a fixed order: what the line holds, then the source, then the variant's
// row. Texts are filled only where the line has none, so a merge keeps edited ones, while a price
// from the source or the variant replaces the line's.
bool TakeOverFill(TakeOverLine& line, bool appended, const TakeOverSource& src, const TakeOverVariant* variant) {
    auto isNull = [](const QVariant& v) { return !v.isValid() || v.isNull(); };
    // An empty text becomes NULL, so the later checks still see the field as unfilled and the
    // variant can supply it.
    auto text = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    if (!isNull(src.menge))
        line.menge = appended || isNull(line.menge) ? src.menge : QVariant(line.menge.toDouble() + src.menge.toDouble());
    // A merged line keeps the position it was first created from.
    if (appended) line.projektPos = src.id > 0 ? QVariant(src.id) : QVariant();
    if (!isNull(src.epreis)) line.vpreis = src.epreis;
    if (isNull(line.bezeichnung)) line.bezeichnung = text(src.bezeichnung);
    // The name is tested again for each alternative, so the first one that is not blank stays:
    // symbol, then value, then package.
    for (const QString* alt : {&src.symbol, &src.wert, &src.gehause})
        if (line.bezeichnung.toString().trimmed().isEmpty()) line.bezeichnung = text(*alt);
    if (isNull(line.beschreibung)) line.beschreibung = text(src.bemerkung);
    if (isNull(line.artikelNr)) line.artikelNr = text(src.artikelNr);
    if (isNull(line.barcode)) line.barcode = text(src.barcode);
    if (isNull(line.handbuch)) line.handbuch = text(src.handbuch);
    if (src.bauteil > 0) {
        line.bauteil = src.bauteil;
        if (src.variante > 0) {
            line.variante = src.variante;
            if (variant) {
                // This runs after the source's price was set, so a variant's VPreis wins over the
                // position's EPreis; a NULL VPreis leaves the earlier price.
                if (!isNull(variant->vpreis)) line.vpreis = variant->vpreis;
                if (isNull(line.artikelNr)) line.artikelNr = variant->artikelNr;
                if (isNull(line.barcode)) line.barcode = variant->barcode;
                if (line.handbuch.toString().isEmpty() && !variant->handbuch.toString().isEmpty()) line.handbuch = variant->handbuch;
            }
        }
    }
    // The name is checked last, so on false the line has already been changed and nothing is
    // undone.
    return !line.bezeichnung.toString().trimmed().isEmpty();
}

QList<std::pair<qint64, int>> KostenRenumberPlan(const QList<std::pair<qint64, QVariant>>& shown) {
    QList<std::pair<qint64, int>> plan;
    for (int k = 0; k < shown.size(); ++k) {
        const QVariant& nr = shown[k].second;
        // Rows already at their place are left out: IDs 10, 11, 12 with the numbers 1, 3, NULL
        // give (11, 2) and (12, 3).
        if (nr.isValid() && !nr.isNull() && nr.toInt() == k + 1) continue;
        plan.push_back({shown[k].first, k + 1});
    }
    return plan;
}

double KostenPriceOf(const QVariant& vpreis) {
    if (!vpreis.isValid() || vpreis.isNull()) return 0;
    const int type = vpreis.typeId();
    // Numbers are taken directly; anything else goes through its text, because QVariant's own
    // conversion does not read a decimal comma.
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong) return vpreis.toDouble();
    return StrToFloatDefAny(vpreis.toString().trimmed(), 0);
}

}  // namespace vorak
