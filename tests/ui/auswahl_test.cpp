// The record picker's statements, search pattern, category tree and window layout, and the
// statements run on the picker's tables.
#include <gtest/gtest.h>

#include "auswahl_fixture.h"
#include "ui/auswahl.h"

using namespace vorak;
using vorak::test::RunPicker;

namespace {

// Sets the five values that most cases need and leaves the other members at their defaults. Cases
// with a scan, an excluded variant, the "*" entry or a server dialect set those members
// afterwards.
AuswahlSearch S(int mode, bool matchesAll = true, int typId = 0, const QString& path = {}, const QString& text = {}) {
    AuswahlSearch s;
    s.mode = mode;
    s.matchesAll = matchesAll;
    s.typId = typId;
    s.path = path;
    s.text = text;
    return s;
}

// Each * becomes %, and a % is added at the end unless the text already ends in *: "a*b" gives
// "a%b%" and "***" gives "%%%". Empty text, "*" and "**" give no pattern, which means no text
// filter. The characters % and _ are passed on unescaped, so "50%" becomes "50%%" and the _ in
// "a_b" matches any character.
TEST(PickerPattern, SearchTextBecomesLikePattern) {
    const struct {
        const char* text;
        std::optional<QString> pattern;
    } cases[] = {
        {"", std::nullopt},    {"*", std::nullopt},      {"**", std::nullopt},      {"abc", "abc%"},
        {"*abc", "%abc%"},     {"50%", "50%%"},          {"a_b", "a_b%"},          {"a*b", "a%b%"},
        {"***", "%%%"},
    };
    for (const auto& c : cases) EXPECT_EQ(AuswahlLikePattern(QString::fromUtf8(c.text)), c.pattern) << c.text;
}

// Compares statement text only, without a database. Line breaks and blanks count, so a harmless
// change in formatting also needs new expectations here.
TEST(PickerSql, StatementsLineByLine) {
    // Category 4 is selected and matchesAll is false, so the type condition and the text filter
    // appear together.
    AuswahlSearch typNode = S(1, false, 4, {}, QStringLiteral("BC*"));
    const auto m1 = AuswahlSearchSql(typNode);
    ASSERT_TRUE(m1);
    // The IS NULL test is needed because NULL<>7 is not true in SQL; without it, variants without
    // a status and parts without variants would vanish. The brackets around the OR list matter
    // too: AND binds tighter, so without them the status and type conditions would apply to the
    // first LIKE only.
    EXPECT_EQ(m1->lines.join('\n'),
              "SELECT b.ID AS ID, v.ID AS VID, b.Foto_ID AS FID, v.Foto_ID AS VFID, b.Bezeichnung AS Bezeichnung,\n"
              "b.Beschreibung, v.Bezeichnung AS VBez, v.Barcode, v.ArtikelNr, v.ArtikelNr2, c.Bezeichnung AS Gehause,\n"
              "v.Bemerkung\n"
              "FROM bauteil b\n"
              "LEFT JOIN bauteilvariante v ON (b.ID = v.Bauteil_ID)\n"
              "LEFT JOIN gehause c ON (c.ID = v.Gehause_ID)\n"
              "WHERE (v.Status IS NULL OR v.Status<>7) AND b.tree_typ_ID = 4\n"
              " AND (\n"
              "     b.Bezeichnung LIKE :Like1\n"
              "  OR b.Beschreibung LIKE :Like1\n"
              "  OR v.Bezeichnung LIKE :Like1\n"
              "  OR v.Barcode LIKE :Like1\n"
              "  OR v.ArtikelNr LIKE :Like1\n"
              "  OR v.ArtikelNr2 LIKE :Like1\n"
              "  OR c.Bezeichnung LIKE :Like1\n"
              "  OR v.Bemerkung LIKE :Like1\n"
              ")\n"
              "ORDER BY Bezeichnung, VBez, Gehause");
    // One value serves all eight LIKE tests, because they share the name Like1.
    EXPECT_EQ(m1->params, (QVariantMap{{"Like1", "BC%"}}));

    // A scan names one part and one variant. The two sevens in the expected lines differ: the one
    // in the join is the excluded variant ID, the one in WHERE is the status value.
    AuswahlSearch scan = S(1, true, 0, {}, QStringLiteral("BC*"));
    scan.exclVarianteId = 7;
    scan.scanBauteilId = 5;
    scan.scanVarianteId = 9;
    const QStringList scanLines = AuswahlSearchSql(scan)->lines;
    // The exclusion belongs in the join condition. In WHERE it would remove a part whose only
    // variant is excluded; here that part stays, with empty variant columns.
    EXPECT_EQ(scanLines.at(4), "LEFT JOIN bauteilvariante v ON (b.ID = v.Bauteil_ID AND v.ID <> 7)");
    EXPECT_EQ(scanLines.mid(6), (QStringList{"WHERE (v.Status IS NULL OR v.Status<>7) AND b.ID=5", "AND v.ID=9",
                                             "ORDER BY Bezeichnung, VBez, Gehause"}));
    EXPECT_TRUE(AuswahlSearchSql(scan)->params.isEmpty());  // the scan ignores the search text

    // An empty path stands for packages without a type, so the statement accepts both an empty
    // string and NULL.
    const auto m2 = AuswahlSearchSql(S(2, false, 0, QString(), QStringLiteral("50%")));
    EXPECT_EQ(m2->lines, (QStringList{"SELECT * FROM gehause", " WHERE (Typ= :Typ", "  OR Typ IS NULL)", " AND (",
                                      "  Bezeichnung LIKE :Like1", " OR Typ LIKE :Like1", " OR Normbez LIKE :Like1",
                                      " OR Herstellerbez LIKE :Like1", " OR Library LIKE :Like1",
                                      " OR LibraryRef LIKE :Like1", " OR Info LIKE :Like1", " OR Bemerkung LIKE :Like1",
                                      " )", "ORDER BY Bezeichnung"}));
    EXPECT_EQ(m2->params, (QVariantMap{{"Like1", "50%%"}, {"Typ", ""}}));
    // With a real path the NULL branch is gone and the bracket closes directly.
    EXPECT_EQ(AuswahlSearchSql(S(2, false, 0, "SMD/0805"))->lines.mid(1, 2),
              (QStringList{" WHERE (Typ= :Typ", " )"}));

    // Mode 3 puts its OR list in brackets, mode 4 does not. Mode 3 can also filter by category, as
    // the row test with category 2 shows, and a further AND would otherwise bind to the last LIKE
    // only.
    EXPECT_EQ(AuswahlSearchSql(S(3, true, 0, {}, "x"))->lines,
              (QStringList{"SELECT * FROM bauteil", " WHERE (", "     Bezeichnung LIKE :Like1",
                           "  OR Beschreibung LIKE :Like1", ")", "ORDER BY Bezeichnung"}));
    EXPECT_EQ(AuswahlSearchSql(S(4, true, 0, {}, "x"))->lines,
              (QStringList{"SELECT * FROM projekt", " WHERE ", "     Bezeichnung LIKE :Like1",
                           "  OR Beschreibung LIKE :Like1", "ORDER BY Bezeichnung"}));

    // The "*" entry is a constant row with ID -1 joined by UNION. Its Sort value 0 puts it before
    // the addresses with Sort 1, whatever their names are. Both halves must list the same seven
    // columns in the same order. The text filter stands in the second half only, so the entry
    // survives any search.
    AuswahlSearch adr = S(5, true, 0, {}, "R*");
    adr.withNone = true;
    const auto m5 = AuswahlSearchSql(adr);
    EXPECT_EQ(m5->lines,
              (QStringList{"SELECT 0 AS Sort, -1 AS ID, NULL AS ID_ID, NULL AS Foto_ID, :TXT AS Bezeichnung, :TXT2 AS "
                           "Firma, :TXT2 AS Name",
                           "UNION", "SELECT 1 AS Sort, ID, ID_ID, Foto_ID, Bezeichnung, Firma, Name FROM adr",
                           "WHERE (ID_ID IS NULL OR ID_ID=0)", " AND (Bezeichnung LIKE :Like1)",
                           "ORDER BY Sort, Bezeichnung"}));
    EXPECT_EQ(m5->params, (QVariantMap{{"Like1", "R%"}, {"TXT", "*"}, {"TXT2", " "}}));
    // Without the "*" entry there is no UNION, but the constant Sort column stays, so that ORDER
    // BY Sort still works.
    EXPECT_EQ(AuswahlAdrOpenSql(false).lines,
              (QStringList{"SELECT 1 AS Sort, ID AS ID, ID_ID AS ID_ID, Foto_ID AS Foto_ID, Bezeichnung AS "
                           "Bezeichnung, Firma AS Firma, Name AS Name FROM adr",
                           "WHERE ID_ID IS NULL OR ID_ID=0 ORDER BY Sort, Bezeichnung"}));

    // Topic and text come first here, so the archive condition is attached with AND. In the next
    // case it is the only condition and takes over the WHERE.
    EXPECT_EQ(AuswahlSearchSql(S(6, false, 0, "Halbleiter", "D*"))->lines,
              (QStringList{"SELECT * FROM doku", " WHERE (Thema = :Thema )", " AND (", "  Bezeichnung LIKE :Like1",
                           " )", " AND (Archiv=0 OR Archiv IS NULL) AND ID_ID_Version IS NULL"}));
    EXPECT_EQ(AuswahlSearchSql(S(6, true))->lines,
              (QStringList{"SELECT * FROM doku", " WHERE (Archiv=0 OR Archiv IS NULL) AND ID_ID_Version IS NULL"}));

    // These modes have no search statement; the result is an empty optional, which must be tested
    // before it is used.
    for (int mode : {0, 7, 8, 9}) EXPECT_FALSE(AuswahlSearchSql(S(mode))) << mode;

    // NULL entries are skipped, and the first real ID gets WHERE, the later ones OR. A list with
    // nothing but NULL yields no condition at all and so lists all boxes.
    EXPECT_EQ(AuswahlKisteSql(true, {3, QVariant(), 5}),
              (QStringList{"SELECT * FROM kiste", " WHERE ID=3", " OR ID=5", " ORDER BY Bezeichnung"}));
    EXPECT_EQ(AuswahlKisteSql(true, {QVariant()}), (QStringList{"SELECT * FROM kiste", " ORDER BY Bezeichnung"}));
    EXPECT_EQ(AuswahlBauteilTypSql(12), "SELECT tree_typ_ID FROM bauteil WHERE ID=12");
    EXPECT_EQ(AuswahlGehauseTypSql(3), "SELECT Typ FROM gehause WHERE ID=3");
    EXPECT_EQ(AuswahlDokuThemaSql(4),
              QStringList{"SELECT Thema FROM doku WHERE ID=4 AND (Archiv= 0 OR Archiv IS NULL) AND ID_ID_Version IS NULL"});
    EXPECT_EQ(AuswahlDokuThemesSql(),
              (QStringList{"SELECT DISTINCT Thema FROM doku",
                           " WHERE (Archiv= 0 OR Archiv IS NULL) AND ID_ID_Version IS NULL", " ORDER BY Thema"}));
    EXPECT_EQ(AuswahlBoxListSql(), (QStringList{"SELECT b.*, k.Bezeichnung as KBez FROM bauteilkiste b",
                                                "LEFT JOIN kiste k ON (b.Kiste_ID = k.ID)", "WHERE",
                                                "b.BauteilVariante_ID = :ParBauteilVariante_ID"}));
    // Only chosen lines of the long statement are compared, by position. Adding or removing a line
    // near the top shifts 16 and 21. The lines checked are the lookup of the related part and the
    // two quantity conditions.
    const QStringList m9 = AuswahlStockPlaceSql();
    EXPECT_EQ(m9.first(), "SELECT b.*,");
    EXPECT_EQ(m9.at(16), "SELECT BauteilVerwandt_ID FROM bauteilvariante  WHERE (ID = :ParBauteilVariante_ID )");
    EXPECT_EQ(m9.at(21), "((1 = :ParUseAllTyp ) OR  (b.Menge > 0))");
    EXPECT_EQ(m9.last(), ")");
    EXPECT_EQ(m9.at(m9.size() - 2), "(b.Menge > 0) OR ( :ParIsMenge = 0)");
}

// GoogleTest makes a new object for each test, so each one starts with a fresh database. dir_ is
// declared before db_ and therefore destroyed after it, which keeps the directory in place while
// the file is open.
class PickerRows : public ::testing::Test {
protected:
    void SetUp() override { db_ = test::SqlitePickerDb(dir_); }
    // Dereferences the optional without a test, so it may only be used with modes that have a
    // search statement.
    QList<qint64> run(const AuswahlSearch& s, const char* column = "ID") { return RunPicker(*db_->conn, *AuswahlSearchSql(s), column); }
    test::TempDir dir_;
    std::unique_ptr<test::ScratchDb> db_;
};

TEST_F(PickerRows, SearchesListTheRightRecords) {
    AuswahlSearch excl = S(1, true, 0, {}, "*");
    excl.exclVarianteId = 10;
    // Category 2 and "R*" do not fit part 5 at all. The expected result is still variant 9, which
    // shows that a scan ignores both.
    AuswahlSearch scan = S(1, false, 2, {}, "R*");
    scan.scanBauteilId = 5;
    scan.scanVarianteId = 9;
    AuswahlSearch adr = S(5, true, 0, {}, "*");
    adr.withNone = true;
    AuswahlSearch adrR = adr;
    adrR.text = "R*";
    // Variant 11 with status 7 shows when the status filter applies: it is listed for "*", also
    // with variant 10 excluded, but missing as soon as a category or a text is given. Order is
    // part of the expectation: "BC Lonely" sorts before "BC547" because a blank comes before a
    // digit, and within part 1 the names run Bestücken, Bulk, SOT-23, TO-92, hence 13, 12, 11, 10.
    const struct {
        const char* name;
        AuswahlSearch search;
        const char* column;
        QList<qint64> ids;
    } cases[] = {
        // variants by part name, variant name; 0: the part without variants
        {"mode 1 *", S(1, true, 0, {}, "*"), "VID", {0, 13, 12, 11, 10, 20, 8, 9, 30}},
        {"mode 1 type node", S(1, false, 1), "VID", {0, 13, 12, 10, 20, 8, 9}},
        {"mode 1 BC*", S(1, true, 0, {}, "BC*"), "VID", {0, 13, 12, 10, 20}},
        {"mode 1 *NPN", S(1, true, 0, {}, "*NPN"), "VID", {13, 12, 10}},
        {"mode 1 without variant 10", excl, "VID", {0, 13, 12, 11, 20, 8, 9, 30}},
        {"mode 1 scan", scan, "VID", {9}},
        {"mode 2 empty type", S(2, false, 0, ""), "ID", {3, 4}},
        {"mode 2 SMD/0805", S(2, false, 0, "SMD/0805"), "ID", {2}},
        {"mode 2 * with 0*", S(2, true, 0, {}, "0*"), "ID", {2}},
        {"mode 3 type node", S(3, false, 2), "ID", {3}},
        {"mode 3 BC*", S(3, true, 0, {}, "BC*"), "ID", {4, 1, 2}},
        {"mode 4 Ver*", S(4, true, 0, {}, "Ver*"), "ID", {2}},
        {"mode 5 with *", adr, "ID", {-1, 1, 2}},
        {"mode 5 R*", adrR, "ID", {-1, 2}},
        {"mode 6 *", S(6, true), "ID", {1, 4}},
        {"mode 6 topic", S(6, false, 0, "Halbleiter"), "ID", {1}},
    };
    for (const auto& c : cases) {
        QList<qint64> got = run(c.search, c.column);
        EXPECT_EQ(got, c.ids) << c.name;
    }
}

TEST_F(PickerRows, StoragePlacesAndBoxes) {
    auto places = [&](bool verwandt, bool allTyp, bool isMenge, int variant = 10) {
        AuswahlStatement st{AuswahlStockPlaceSql(), {}};
        st.params = {{"ParBauteilVariante_ID", variant}, {"ParUseVerwandt", verwandt ? 1 : 0},
                     {"ParUseAllTyp", allTyp ? 1 : 0}, {"ParIsMenge", isMenge ? 1 : 0}};
        QList<qint64> ids = RunPicker(*db_->conn, st);
        // The statement ends in a bracket and not in an ORDER BY, so the IDs are sorted here to
        // make the comparison independent of the row order.
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    // Variant 10 has places 100, 101 and 105 with quantities 3, 10 and 0. With ParIsMenge 0 the
    // empty place 105 stays in the list; with 1, in the next check, it drops out.
    EXPECT_EQ(places(false, true, false), (QList<qint64>{100, 101, 105}));
    EXPECT_EQ(places(false, true, true), (QList<qint64>{100, 101}));
    // related places too, never those of kind-1 variants, empty places dropped
    EXPECT_EQ(places(true, false, true), (QList<qint64>{100, 101, 102}));
    // ParIsMenge is 0 here, yet 105 is still missing, because ParUseAllTyp 0 makes the other
    // condition demand a quantity above 0.
    EXPECT_EQ(places(true, false, false), (QList<qint64>{100, 101, 102}));
    // Variant 13 is of kind 1, so its own place 104 is not found either, although it holds 5.
    EXPECT_EQ(places(false, true, false, 13), QList<qint64>{});

    // Works in two steps: the first query reads the box IDs of the variant's places, the second
    // lists those boxes. If the first finds no box, the second has no condition and returns all
    // three.
    auto boxes = [&](int variant) {
        QList<QVariant> kisten;
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(db_->conn.get()));
        q->SQL().SetText(AuswahlKisteRowsSql(variant));
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) kisten << q->FieldByName("Kiste_ID")->AsVariant();
        return RunPicker(*db_->conn, {AuswahlKisteSql(true, kisten), {}});
    };
    // Places 100, 101 and 105 name boxes 1, 2 and 1; each box is still listed once.
    EXPECT_EQ(boxes(10), (QList<qint64>{1, 2}));
    EXPECT_EQ(boxes(20), (QList<qint64>{1, 2, 3}));  // only a place without box
    EXPECT_EQ(boxes(30), (QList<qint64>{1, 2, 3}));  // in no box
}

TEST(PickerTree, CategoryTreeFromPaths) {
    // The empty path becomes a node of three blanks, the leading slash of "/THT" is dropped, and
    // the two SMD paths share one parent. Nodes come out sorted, not in input order.
    const AuswahlTree t = BuildAuswahlCategoryTree({"", "SMD/0805", "/THT", "SMD/1206"}, "SMD/0805");
    // Writes a tree as text, with children in brackets after their parent. The inner std::function
    // is needed because a lambda held in auto cannot call itself by name.
    auto describe = [](const std::vector<AuswahlTreeNode>& nodes) {
        std::function<QString(const std::vector<AuswahlTreeNode>&)> d = [&](const std::vector<AuswahlTreeNode>& ns) {
            QStringList parts;
            for (const AuswahlTreeNode& n : ns)
                parts << (n.children.empty() ? n.text : n.text + "(" + d(n.children) + ")");
            return parts.join(',');
        };
        return d(nodes);
    };
    EXPECT_EQ(describe(t.nodes), "   ,SMD(0805,1206),THT");
    EXPECT_EQ(t.selected, (QStringList{"SMD", "0805"}));
    // The blank node turns back into the empty path, so choosing it searches for records without a
    // type.
    EXPECT_EQ(AuswahlNodePath({"   "}), "");
    EXPECT_EQ(AuswahlNodePath({"SMD", "0805"}), "SMD/0805");

    // "Bohrer" is both a path of its own and the parent of "Bohrer/HSS", yet gives a single node.
    // Selecting it stops at the parent and does not go on to HSS.
    const AuswahlTree z = BuildAuswahlCategoryTree({"Zangen", "Bohrer/HSS", "Bohrer"}, "Bohrer");
    EXPECT_EQ(describe(z.nodes), "Bohrer(HSS),Zangen");
    EXPECT_EQ(z.selected, QStringList{"Bohrer"});
    EXPECT_TRUE(BuildAuswahlCategoryTree({"A"}, "*").selected.isEmpty());
}

TEST(PickerLayout, StoredLayoutAndFitting) {
    // The current values, kept wherever the stored text has nothing usable. In "x;600;;" only the
    // second element is a number, so only 700 changes, to 600. The fourth value is taken only
    // above half the current one: with 300 the limit is 150, so 100 is refused and 200 accepted.
    // The fifth may be missing.
    const AuswahlLayout now{900, 700, 200, 300, 120};
    const struct {
        const char* stored;
        AuswahlLayout expected;
    } cases[] = {
        {"800;600;150;100", {800, 600, 150, 300, 120}},  // middle not above half of 300
        {"800;600;150;200", {800, 600, 150, 200, 120}},
        {"x;600;;", {900, 600, 200, 300, 120}},
        {"800;600;150", now},  // fewer than four elements
        {"800;600;150;400;90", {800, 600, 150, 400, 90}},
    };
    for (const auto& c : cases) EXPECT_EQ(ApplyAuswahlLayout(c.stored, now), c.expected) << c.stored;
    // Mode 1 stores all five values, mode 2 only the first four.
    EXPECT_EQ(AuswahlLayoutValue(now, 1), "900;700;200;300;120");
    EXPECT_EQ(AuswahlLayoutValue(now, 2), "900;700;200;300");
    EXPECT_EQ(AuswahlLayoutKey(9), "frmAuswahl_9");

    // An area that does not start at 0 shows whether the fitting adds the screen's offset. The
    // window of 1500 x 1200 is too large for 1280 x 1000 and shrinks to 1270 x 968, that is 10 and
    // 32 less than the area. Its left edge must be at least 1925, 5 past the start at 1920.
    const QRect second(1920, 0, 1280, 1000);
    const QRect big = FitAuswahlToArea({2000, 100, 1500, 1200}, second);
    EXPECT_TRUE(second.contains(big)) << big.x() << "," << big.y() << " " << big.width() << "x" << big.height();
    EXPECT_GE(big.x(), 1925);
    EXPECT_GE(big.y(), 5);
    EXPECT_EQ(big.size(), QSize(1270, 968));
    // a window inside the second screen stays where it is
    EXPECT_EQ(FitAuswahlToArea({2000, 100, 800, 600}, second), QRect(2000, 100, 800, 600));
    // on an area at 0 a window past the right edge is centred
    EXPECT_EQ(FitAuswahlToArea({900, 0, 400, 300}, {0, 0, 1000, 800}), QRect(300, 250, 400, 300));
}

}  // namespace

namespace {

// The entry "*" of mode 5 on a server: the constant row first, then the top-level addresses.
void ExpectNoneEntry(test::ScratchDb& s) {
    {
        // The block ends the special quoting before the inserts run, and the schema globals are
        // reset inside it as well.
        const test::ScopedQuotes quotes(s.type);
        SchemaConnection = s.conn.get();
        SchemaDBType = s.type;
        std::unique_ptr<TZQuery> q(CreateQuery(s.conn.get()));
        CreateOneTable(*q, QStringLiteral("adr"), s.type);
        SchemaConnection = nullptr;
        SchemaDBType = 0;
    }
    s.conn->ExecSQL(QStringLiteral("INSERT INTO adr (ID, Bezeichnung) VALUES (1, 'Conrad')"));
    // A contact below address 1. It must not appear, so exactly two rows are left: the constant
    // one and Conrad.
    s.conn->ExecSQL(QStringLiteral("INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (2, 1, 'Kontakt')"));
    // Checks both ways to the same list: the statement used on opening and the one for a search.
    // "C*" matches Conrad, so both must give the same two rows.
    for (const bool search : {false, true}) {
        AuswahlSearch a = S(5, true, 0, {}, search ? "C*" : "");
        a.withNone = true;
        // The constant row is written differently for Firebird, so the search has to know the
        // dialect.
        a.dbType = s.type;
        const AuswahlStatement st = search ? *AuswahlSearchSql(a) : AuswahlAdrOpenSql(true, s.type);
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(s.conn.get()));
        for (const QString& l : st.lines) q->SQL().Add(l);
        for (auto it = st.params.begin(); it != st.params.end(); ++it) q->ParamByName(it.key())->SetValue(it.value());
        q->Open();
        // Stops the helper at a wrong count, so the row checks below do not read records that are
        // not there.
        ASSERT_EQ(q->RecordCount(), 2) << search;
        q->First();
        EXPECT_EQ(q->FieldByName("ID")->AsLargeInt(), -1);
        // Trimmed, so blanks that a server adds around the text do not matter.
        EXPECT_EQ(q->FieldByName("Bezeichnung")->AsString().trimmed(), "*");
        q->Next();
        EXPECT_EQ(q->FieldByName("ID")->AsLargeInt(), 1);
    }
}

TEST(PickerServers, NoneEntryOnPostgres) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    ExpectNoneEntry(*s);
}

TEST(PickerServers, NoneEntryOnMariaDb) {
    SCHEMA_SCRATCH_SERVER(s, "mariadb");
    ExpectNoneEntry(*s);
}

TEST(PickerServers, NoneEntryOnFirebird) {
    // Declared before the database, so the directory is removed only after the database object is
    // gone.
    test::TempDir dir;
    SCHEMA_SCRATCH_FIREBIRD(s, dir);
    ExpectNoneEntry(*s);
}

TEST(PickerSql, ConstantRowOnFirebird) {
    // Firebird cannot work out the type of a bare parameter in a select list, hence the casts, and
    // it needs a FROM for a constant row, for which RDB$DATABASE with its single row serves.
    EXPECT_EQ(AuswahlAdrOpenSql(true, dbtFirebird).lines.first(),
              "SELECT 0 AS Sort, -1 AS ID, NULL AS ID_ID, NULL AS Foto_ID, CAST(:TXT AS VARCHAR(100)) AS Bezeichnung, "
              "CAST(:TXT2 AS VARCHAR(100)) AS Firma, CAST(:TXT2 AS VARCHAR(100)) AS Name FROM RDB$DATABASE");
    // With the UNION, Firebird sorts by position: 1 is Sort and 5 is Bezeichnung, so moving a
    // column in the list would change the order. Without the UNION the names are used.
    EXPECT_TRUE(AuswahlAdrOpenSql(true, dbtFirebird).lines.last().endsWith(" ORDER BY 1, 5"));
    EXPECT_TRUE(AuswahlAdrOpenSql(false, dbtFirebird).lines.last().endsWith(" ORDER BY Sort, Bezeichnung"));
    EXPECT_EQ(AuswahlAdrOpenSql(true, dbtPostgreSQL).lines, AuswahlAdrOpenSql(true, dbtSQLite).lines);
}

}  // namespace
