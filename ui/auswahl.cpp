#include "ui/auswahl.h"

#include <algorithm>

#include "database/dialect.h"

namespace vorak {

namespace {
AuswahlPicker g_defaultPicker;
AuswahlPicker* g_picker = nullptr;

QString Num(int v) { return QString::number(v); }

// Variants of status 7 are left out of searches; NULL status and parts without variants stay.
const QString kNotStatus7 = QStringLiteral("(v.Status IS NULL OR v.Status<>7)");

// The addresses by Sort and name; with the "*" row a union, which Firebird sorts by position.
QString AdrOrder(bool withNone, int dbType) {
    return dialect::UnionOrderBy({QStringLiteral("Sort"), QStringLiteral("Bezeichnung")}, {1, 5},
                                 withNone ? dbType : 0);
}

void AddLike(AuswahlStatement& st, const QString& pattern) { st.params.insert(QStringLiteral("Like1"), pattern); }

void SortNodes(std::vector<AuswahlTreeNode>& nodes) {
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const AuswahlTreeNode& a, const AuswahlTreeNode& b) { return a.text < b.text; });
    for (AuswahlTreeNode& n : nodes) SortNodes(n.children);
}
}  // namespace

std::optional<TAuswahlParams> AuswahlPicker::pick(const TAuswahlParams&) { return std::nullopt; }

AuswahlPicker& AuswahlPicker::instance() { return g_picker ? *g_picker : g_defaultPicker; }

void AuswahlPicker::setInstance(AuswahlPicker* picker) { g_picker = picker; }

std::optional<AuswahlStockPlace> PickStockPlace(int bauteilId, int varianteId, double menge, bool useVerwandt) {
    TAuswahlParams p;
    p.Mode = 9;
    p.BauteilID = bauteilId;
    p.VarianteID = varianteId;
    p.BKisteID = 0;
    p.UseVerwandt = useVerwandt;
    p.Menge = menge;
    const std::optional<TAuswahlParams> r = AuswahlPicker::instance().pick(p);
    if (!r) return std::nullopt;
    return AuswahlStockPlace{r->BKisteID, r->KisteID};
}

std::optional<QString> AuswahlLikePattern(const QString& text) {
    if (text.isEmpty() || text == QLatin1String("*") || text == QLatin1String("**")) return std::nullopt;
    QString p = text;
    p.replace(QLatin1Char('%'), QLatin1String("%%"));
    p.replace(QLatin1Char('*'), QLatin1Char('%'));
    if (!p.endsWith(QLatin1Char('%'))) p += QLatin1Char('%');
    return p;
}

std::optional<AuswahlStatement> AuswahlSearchSql(const AuswahlSearch& s) {
    AuswahlStatement st;
    QStringList& l = st.lines;
    const std::optional<QString> like = AuswahlLikePattern(s.text);
    if (like) AddLike(st, *like);
    switch (s.mode) {
        case 1: {
            l << QStringLiteral(
                     "SELECT b.ID AS ID, v.ID AS VID, b.Foto_ID AS FID, v.Foto_ID AS VFID, b.Bezeichnung AS Bezeichnung,")
              << QStringLiteral(
                     "b.Beschreibung, v.Bezeichnung AS VBez, v.Barcode, v.ArtikelNr, v.ArtikelNr2, c.Bezeichnung AS Gehause,")
              << QStringLiteral("v.Bemerkung") << QStringLiteral("FROM bauteil b");
            if (s.exclVarianteId > 0)
                l << QStringLiteral("LEFT JOIN bauteilvariante v ON (b.ID = v.Bauteil_ID AND v.ID <> ") +
                         Num(s.exclVarianteId) + QLatin1Char(')');
            else
                l << QStringLiteral("LEFT JOIN bauteilvariante v ON (b.ID = v.Bauteil_ID)");
            l << QStringLiteral("LEFT JOIN gehause c ON (c.ID = v.Gehause_ID)");
            const QStringList cond{QStringLiteral("     b.Bezeichnung LIKE :Like1"),
                                   QStringLiteral("  OR b.Beschreibung LIKE :Like1"),
                                   QStringLiteral("  OR v.Bezeichnung LIKE :Like1"),
                                   QStringLiteral("  OR v.Barcode LIKE :Like1"),
                                   QStringLiteral("  OR v.ArtikelNr LIKE :Like1"),
                                   QStringLiteral("  OR v.ArtikelNr2 LIKE :Like1"),
                                   QStringLiteral("  OR c.Bezeichnung LIKE :Like1"),
                                   QStringLiteral("  OR v.Bemerkung LIKE :Like1"),
                                   QStringLiteral(")")};
            if (s.scanBauteilId > 0 || s.scanVarianteId > 0) {
                st.params.remove(QStringLiteral("Like1"));  // a scan ignores the search text
                l << QStringLiteral("WHERE ") + kNotStatus7 + QStringLiteral(" AND b.ID=") + Num(s.scanBauteilId);
                if (s.scanVarianteId > 0) l << QStringLiteral("AND v.ID=") + Num(s.scanVarianteId);
            } else if (!s.matchesAll) {
                l << QStringLiteral("WHERE ") + kNotStatus7 + QStringLiteral(" AND b.tree_typ_ID = ") + Num(s.typId);
                if (like) l << QStringLiteral(" AND (") << cond;
            } else if (like) {
                l << QStringLiteral(" WHERE ") + kNotStatus7 + QStringLiteral(" AND (") << cond;
            }
            l << QStringLiteral("ORDER BY Bezeichnung, VBez, Gehause");
            return st;
        }
        case 2:
            l << QStringLiteral("SELECT * FROM gehause");
            if (!s.matchesAll) {
                l << QStringLiteral(" WHERE (Typ= :Typ");
                l << (s.path.isEmpty() ? QStringLiteral("  OR Typ IS NULL)") : QStringLiteral(" )"));
                st.params.insert(QStringLiteral("Typ"), s.path.isEmpty() ? QStringLiteral("") : s.path);  // never NULL
            }
            if (like)
                l << (s.matchesAll ? QStringLiteral(" WHERE (") : QStringLiteral(" AND ("))
                  << QStringLiteral("  Bezeichnung LIKE :Like1") << QStringLiteral(" OR Typ LIKE :Like1")
                  << QStringLiteral(" OR Normbez LIKE :Like1") << QStringLiteral(" OR Herstellerbez LIKE :Like1")
                  << QStringLiteral(" OR Library LIKE :Like1") << QStringLiteral(" OR LibraryRef LIKE :Like1")
                  << QStringLiteral(" OR Info LIKE :Like1") << QStringLiteral(" OR Bemerkung LIKE :Like1")
                  << QStringLiteral(" )");
            l << QStringLiteral("ORDER BY Bezeichnung");
            return st;
        case 3:
            l << QStringLiteral("SELECT * FROM bauteil");
            if (!s.matchesAll) l << QStringLiteral("WHERE tree_typ_ID = ") + Num(s.typId);
            if (like)
                l << (s.matchesAll ? QStringLiteral(" WHERE (") : QStringLiteral(" AND ("))
                  << QStringLiteral("     Bezeichnung LIKE :Like1") << QStringLiteral("  OR Beschreibung LIKE :Like1")
                  << QStringLiteral(")");
            l << QStringLiteral("ORDER BY Bezeichnung");
            return st;
        case 4:
            l << QStringLiteral("SELECT * FROM projekt");
            if (like)
                l << QStringLiteral(" WHERE ") << QStringLiteral("     Bezeichnung LIKE :Like1")
                  << QStringLiteral("  OR Beschreibung LIKE :Like1");
            l << QStringLiteral("ORDER BY Bezeichnung");
            return st;
        case 5: {
            const AuswahlStatement none = AuswahlAdrOpenSql(s.withNone, s.dbType);
            if (s.withNone) {
                l << none.lines.mid(0, 2);
                st.params.insert(none.params);
            }
            l << QStringLiteral("SELECT 1 AS Sort, ID, ID_ID, Foto_ID, Bezeichnung, Firma, Name FROM adr")
              << QStringLiteral("WHERE (ID_ID IS NULL OR ID_ID=0)");
            if (like) l << QStringLiteral(" AND (Bezeichnung LIKE :Like1)");
            l << AdrOrder(s.withNone, s.dbType);
            return st;
        }
        case 6:
            l << QStringLiteral("SELECT * FROM doku");
            if (!s.matchesAll) {
                l << QStringLiteral(" WHERE (Thema = :Thema )");
                st.params.insert(QStringLiteral("Thema"), s.path.isEmpty() ? QStringLiteral("") : s.path);
            }
            if (like)
                l << (s.matchesAll ? QStringLiteral(" WHERE (") : QStringLiteral(" AND ("))
                  << QStringLiteral("  Bezeichnung LIKE :Like1") << QStringLiteral(" )");
            // Archived documents and older versions of a document are never offered.
            l << (s.matchesAll && !like ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) +
                     QStringLiteral("Archiv=0 OR Archiv IS NULL) AND ID_ID_Version IS NULL");
            return st;
        default:
            return std::nullopt;
    }
}

AuswahlStatement AuswahlAdrOpenSql(bool withNone, int dbType) {
    AuswahlStatement st;
    if (withNone) {
        // the entry "*" for no address: a row of constants and bound texts
        const QString txt = dialect::SelectListTextParam(QStringLiteral(":TXT"), dbType, 100);
        const QString txt2 = dialect::SelectListTextParam(QStringLiteral(":TXT2"), dbType, 100);
        st.lines << QStringLiteral("SELECT 0 AS Sort, -1 AS ID, NULL AS ID_ID, NULL AS Foto_ID, ") + txt +
                        QStringLiteral(" AS Bezeichnung, ") + txt2 + QStringLiteral(" AS Firma, ") + txt2 +
                        QStringLiteral(" AS Name") + dialect::ConstantRowFrom(dbType)
                 << QStringLiteral("UNION");
        st.params.insert(QStringLiteral("TXT"), QStringLiteral("*"));
        st.params.insert(QStringLiteral("TXT2"), QStringLiteral(" "));
    }
    st.lines << QStringLiteral(
                    "SELECT 1 AS Sort, ID AS ID, ID_ID AS ID_ID, Foto_ID AS Foto_ID, Bezeichnung AS Bezeichnung, Firma AS "
                    "Firma, Name AS Name FROM adr")
             << QStringLiteral("WHERE ID_ID IS NULL OR ID_ID=0 ") + AdrOrder(withNone, dbType);
    return st;
}

QStringList AuswahlStockPlaceSql() {
    return {QStringLiteral("SELECT b.*,"),
            QStringLiteral("k.Bezeichnung AS KBez, k.Nummer as KNummer, k.PosX AS KPosX, k.PosY AS KPosY, k.Lagerort AS "
                           "KLagerort, k.Foto_ID AS KFoto_ID"),
            QStringLiteral("FROM bauteilkiste b"),
            QStringLiteral("LEFT JOIN kiste k ON (b.Kiste_ID = k.ID)"),
            QStringLiteral("LEFT JOIN bauteilvariante v ON (b.BauteilVariante_ID = v.ID)"),
            QStringLiteral("WHERE ("),
            QStringLiteral("b.BauteilVariante_ID = :ParBauteilVariante_ID"),
            QStringLiteral("OR"),
            QStringLiteral("("),
            QStringLiteral("1 = :ParUseVerwandt"),
            QStringLiteral("AND"),
            QStringLiteral("b.BauteilVariante_ID IN"),
            QStringLiteral("("),
            QStringLiteral("SELECT ID FROM bauteilvariante"),
            QStringLiteral("WHERE BauteilVerwandt_ID ="),
            QStringLiteral("("),
            QStringLiteral("SELECT BauteilVerwandt_ID FROM bauteilvariante  WHERE (ID = :ParBauteilVariante_ID )"),
            QStringLiteral("AND"),
            QStringLiteral("("),
            QStringLiteral("((v.Art <> 1) OR (v.Art IS NULL))"),
            QStringLiteral("AND"),
            QStringLiteral("((1 = :ParUseAllTyp ) OR  (b.Menge > 0))"),
            QStringLiteral(")"),
            QStringLiteral(")"),
            QStringLiteral(")"),
            QStringLiteral(")"),
            QStringLiteral(")"),
            QStringLiteral("AND"),
            QStringLiteral("("),
            QStringLiteral("((v.Art <> 1) OR (v.Art IS NULL))"),
            QStringLiteral("AND"),
            QStringLiteral("((1 = :ParUseAllTyp ) OR  (b.Menge > 0))"),
            QStringLiteral(")"),
            QStringLiteral("AND"),
            QStringLiteral("("),
            QStringLiteral("(b.Menge > 0) OR ( :ParIsMenge = 0)"),
            QStringLiteral(")")};
}

QString AuswahlOfferedRowsLine(const QList<qint64>& ids) {
    QStringList n;
    for (const qint64 id : ids) n << QString::number(id);
    return QStringLiteral("AND b.ID IN (") + n.join(QLatin1Char(',')) + QLatin1Char(')');
}

QStringList AuswahlBoxListSql() {
    return {QStringLiteral("SELECT b.*, k.Bezeichnung as KBez FROM bauteilkiste b"),
            QStringLiteral("LEFT JOIN kiste k ON (b.Kiste_ID = k.ID)"), QStringLiteral("WHERE"),
            QStringLiteral("b.BauteilVariante_ID = :ParBauteilVariante_ID")};
}

QString AuswahlBauteilTypSql(int bauteilId) {
    return QStringLiteral("SELECT tree_typ_ID FROM bauteil WHERE ID=") + Num(bauteilId);
}

QString AuswahlGehauseTypSql(int gehauseId) { return QStringLiteral("SELECT Typ FROM gehause WHERE ID=") + Num(gehauseId); }

QString AuswahlGehauseTypesSql() { return QStringLiteral("SELECT DISTINCT Typ FROM gehause ORDER BY Typ"); }

QStringList AuswahlDokuThemaSql(int dokuId) {
    return {QStringLiteral("SELECT Thema FROM doku WHERE ID=") + Num(dokuId) +
            QStringLiteral(" AND (Archiv= 0 OR Archiv IS NULL) AND ID_ID_Version IS NULL")};
}

QStringList AuswahlDokuThemesSql() {
    return {QStringLiteral("SELECT DISTINCT Thema FROM doku"),
            QStringLiteral(" WHERE (Archiv= 0 OR Archiv IS NULL) AND ID_ID_Version IS NULL"),
            QStringLiteral(" ORDER BY Thema")};
}

QString AuswahlKisteRowsSql(int varianteId) {
    return QStringLiteral("SELECT ID, Kiste_ID FROM bauteilkiste WHERE BauteilVariante_ID=") + Num(varianteId);
}

QStringList AuswahlKisteSql(bool restrict, const QList<QVariant>& kisteIds) {
    QStringList l{QStringLiteral("SELECT * FROM kiste")};
    bool first = true;
    if (restrict)
        for (const QVariant& k : kisteIds) {
            if (k.isNull() || !k.isValid()) continue;  // a stock row without box restricts nothing
            l << (first ? QStringLiteral(" WHERE ID=") : QStringLiteral(" OR ID=")) + QString::number(k.toLongLong());
            first = false;
        }
    l << QStringLiteral(" ORDER BY Bezeichnung");
    return l;
}

AuswahlTree BuildAuswahlCategoryTree(const QStringList& paths, const QString& preselect) {
    AuswahlTree t;
    // Each node by its place: the index chain from the top level.
    std::vector<int> selected;
    bool hasSelection = false;
    if (!paths.isEmpty() && paths.first().isEmpty()) t.nodes.push_back({QStringLiteral("   "), 0, {}});
    for (const QString& path : paths) {
        std::vector<int> chain;
        if (path.isEmpty()) {
            if (!t.nodes.empty() && t.nodes.front().text == QLatin1String("   ")) chain.push_back(0);
        } else {
            std::vector<AuswahlTreeNode>* level = &t.nodes;
            for (QString piece : path.split(QLatin1Char('/'))) {
                while (piece.startsWith(QLatin1Char('/'))) piece.remove(0, 1);
                if (piece.isEmpty()) continue;
                auto it = std::find_if(level->begin(), level->end(),
                                       [&](const AuswahlTreeNode& n) { return n.text == piece; });
                if (it == level->end()) {
                    level->push_back({piece, 0, {}});
                    it = level->end() - 1;
                }
                chain.push_back(int(it - level->begin()));
                level = &it->children;
            }
        }
        if (!chain.empty() && path == preselect) {
            selected = chain;
            hasSelection = true;
        }
    }
    if (hasSelection) {
        const std::vector<AuswahlTreeNode>* level = &t.nodes;
        for (int i : selected) {
            t.selected << level->at(size_t(i)).text;
            level = &level->at(size_t(i)).children;
        }
    }
    SortNodes(t.nodes);
    return t;
}

QString AuswahlNodePath(const QStringList& texts) {
    if (texts.size() == 1 && texts.first() == QLatin1String("   ")) return QString();
    return texts.join(QLatin1Char('/'));
}

QString AuswahlLayoutKey(int mode) { return QStringLiteral("frmAuswahl_") + Num(mode); }

AuswahlLayout ApplyAuswahlLayout(const QString& value, AuswahlLayout current) {
    const QStringList parts = value.split(QLatin1Char(';'));
    auto read = [&](int i) -> std::optional<int> {
        bool ok = false;
        const int v = parts.at(i).trimmed().toInt(&ok);
        return ok ? std::optional<int>(v) : std::nullopt;
    };
    if (parts.size() >= 4) {
        if (auto v = read(0)) current.width = *v;
        if (auto v = read(1)) current.height = *v;
        if (auto v = read(2)) current.tree = *v;
        if (auto v = read(3); v && *v > current.middle / 2) current.middle = *v;
    }
    if (parts.size() >= 5)
        if (auto v = read(4)) current.tecData = *v;
    return current;
}

QString AuswahlLayoutValue(const AuswahlLayout& layout, int mode) {
    QString v = Num(layout.width) + QLatin1Char(';') + Num(layout.height) + QLatin1Char(';') + Num(layout.tree) +
                QLatin1Char(';') + Num(layout.middle);
    if (mode == 1) v += QLatin1Char(';') + Num(layout.tecData);
    return v;
}

QRect FitAuswahlToArea(const QRect& window, const QRect& area) {
    if (area.isEmpty()) return window;
    const int right = window.x() + window.width();
    const int bottom = window.y() + window.height();
    if (right <= area.x() + area.width() && bottom <= area.y() + area.height()) return window;
    int w = window.width();
    int h = window.height();
    int left = area.x() + (area.width() - w) / 2;
    int top = area.y() + (area.height() - h) / 2;
    left = std::max(left, area.x() + 5);
    top = std::max(top, area.y() + 5);
    w = std::min(w, area.width() - 10);
    h = std::min(h, area.height() - 32);
    return {left, top, w, h};
}

}  // namespace vorak
