// The rules of the part list of a type and of the type filter without widgets: the
// statements of qTypB and of its package filter with sub-types and technical-data rows,
// the result-column names of the rows, the type filter of the parts list, and the texts and
// colours of the variant status.
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "parts/gehause.h"
#include "parts/partspage.h"
#include "parts/typpage.h"
#include "parts/typtree.h"
#include "parts/variantcolors.h"
#include "techdata/tecdatasearch.h"

using namespace vorak;

namespace {

// Pins the SQL that TypBSQL builds for a type's part list and its package filter, comparing the
// statements line by line and the bound parameters in order. The expected texts are put together
// from the shared column and join lists here, plus the WHERE lines of each test. TTypTree supplies
// the sub-type IDs that feed both these statements and the type filter. The remaining tests check
// column naming, status texts and colours, arrow keys in combos and the article number of an
// offer, mostly with tables of cases.
const QStringList kColumns = {
    "b.ID AS Bauteil_ID, l.ID AS BauteilVariante_ID, b.Bezeichnung AS Bezeichnung,",
    "b.Beschreibung, l.Bezeichnung AS LBez, m.Menge, l.Einheit AS LEinheit, c.Bezeichnung AS Gehause,",
    "k.Bezeichnung AS Kiste, m.LagerNr, l.Bemerkung,",
    "l.EPreis, m.Haltbar, m.BWare, l.RoHS, l.Kennz, l.Gewicht, l.Barcode, l.SMD, l.SMD_Text,",
    "l.ArtikelNr, l.ArtikelNr2, l.Status",
    "FROM bauteil b",
    "LEFT JOIN bauteilvariante l ON (b.ID = l.Bauteil_ID)",
    "LEFT JOIN bauteilkiste m ON (l.ID = m.BauteilVariante_ID)",
    "LEFT JOIN gehause c ON (c.ID = l.Gehause_ID)",
    "LEFT JOIN kiste k ON (k.ID = m.Kiste_ID)"};

// DISTINCT is needed because many variants share a package. The bauteilvariante join has to stay
// even though only the package name is selected, since the technical-data conditions read
// l.TecData.
const QStringList kPackageHead = {"SELECT DISTINCT c.Bezeichnung AS Bezeichnung FROM bauteil b",
                                  "LEFT JOIN bauteilvariante l ON (b.ID = l.Bauteil_ID)",
                                  "LEFT JOIN gehause c ON (c.ID = l.Gehause_ID)"};

// 5 "Transistor" with 9 "NPN" and 12 "PNP" (children listed before their parent), an
// orphan 7 and the cycle 20 <-> 21.
std::vector<TypRow> Rows() {
    return {{12, 5, "PNP"}, {9, 5, "NPN"}, {5, 0, "Transistor"}, {3, 0, "Diode"},
            {7, 99, "Waise"}, {20, 21, "A"}, {21, 20, "B"}};
}

}  // namespace

TEST(TypeParts, StatementsOfTheTypeAlone) {
    const TypBStatements s = TypBSQL(0, 3, {});
    // With no sub-types the bracket holds one condition, and the closing bracket is a list element
    // of its own, so OR lines can be put in before it.
    const QStringList typB = QStringList{"SELECT "} + kColumns +
                             QStringList{"WHERE (b.tree_typ_ID = 3", ")", "ORDER BY Bezeichnung, LBez, Gehause"};
    // The package query selects one column, so ORDER BY 1 sorts by the package name.
    const QStringList packages = kPackageHead + QStringList{"WHERE (b.tree_typ_ID = 3", ")", "ORDER BY 1"};
    EXPECT_EQ(s.typB, typB);
    EXPECT_EQ(s.packages, packages);
    EXPECT_TRUE(s.params.empty());
}

TEST(TypeParts, SubTypesInTreeOrderAndTwoRowsOnOneParameter) {
    TTypTree tree;
    tree.Build(Rows());
    // Descendants leaves out the node itself and sorts siblings by text: NPN (9) comes before PNP
    // (12), although Rows lists 12 first.
    const QList<qint64> sub = tree.Descendants(5);
    ASSERT_EQ(sub, (QList<qint64>{9, 12}));
    // Two rows on the same parameter form a range: the first carries only the lower bound 100, the
    // second only the upper bound 1k.
    const std::vector<TTecDataCriterion> rows = {{"Widerstand", true, "100", "", "", true, 0},
                                                 {"Widerstand", true, "", "", "1k", true, 1}};
    const TypBStatements s = TypBSQL(0, 5, sub, rows);
    // Builds the numeric expression expected for one row. The json_valid test keeps JSON_EXTRACT
    // away from text that is not JSON; such a variant gives NULL and so fails any bound. REPLACE
    // turns a decimal comma into a point before the cast, so "4,7" is read as 4.7. The row number
    // goes into the placeholder, which gives each row its own path parameter.
    auto v = [](int row) {
        return QStringLiteral("CAST(REPLACE(CASE WHEN json_valid(l.TecData) THEN JSON_EXTRACT(l.TecData, :TDP%1) END,',','.') AS DOUBLE)")
            .arg(row);
    };
    // The type conditions are bracketed because AND binds tighter than OR. Without the brackets
    // the bounds would apply only to the last sub-type.
    const QStringList where = {"WHERE (b.tree_typ_ID = 5", "OR b.tree_typ_ID = 9", "OR b.tree_typ_ID = 12", ")",
                               " AND (" + v(0) + " >= :TCV0 )", " AND (" + v(1) + " <= :TCB1 )"};
    // The second column on the same parameter gets the suffix 1, so the two result columns can be
    // told apart by name.
    const QStringList typB = QStringList{"SELECT ", v(0) + " AS TD_Widerstand, ", v(1) + " AS TD_Widerstand1, "} +
                             kColumns + where + QStringList{"ORDER BY Bezeichnung, LBez, Gehause"};
    const QStringList packages = kPackageHead + where + QStringList{"ORDER BY 1"};
    EXPECT_EQ(s.typB, typB);
    EXPECT_EQ(s.packages, packages);
    // Within a row the bound comes before the JSON path, and 1k is bound as the number 1000. Both
    // statements use this one list, so their placeholders have to match.
    const std::vector<std::pair<QString, QVariant>> params = {{"TCV0", 100.0},
                                                              {"TDP0", TecDataJsonPath(0, "Widerstand")},
                                                              {"TCB1", 1000.0},
                                                              {"TDP1", TecDataJsonPath(0, "Widerstand")}};
    EXPECT_EQ(s.params, params);

    // a row without a parameter adds nothing; one without bounds only its column
    const TypBStatements t = TypBSQL(0, 5, {}, {{"", true, "1", "", "", true, 0}, {"hFE", true, "", "", "", true, 1}});
    // The blank row 0 is skipped but still counts, so hFE in row 1 keeps the placeholder TDP1.
    EXPECT_EQ(t.typB.at(1), QStringLiteral("CAST(REPLACE(CASE WHEN json_valid(l.TecData) THEN JSON_EXTRACT(l.TecData, :TDP1) END,',','.') AS DOUBLE) AS TD_hFE, "));
    // The fixed columns follow directly, which shows that the blank row left no empty column
    // behind.
    EXPECT_EQ(t.typB.at(2), kColumns.first());
    EXPECT_EQ(t.params, (std::vector<std::pair<QString, QVariant>>{{"TDP1", TecDataJsonPath(0, "hFE")}}));
}

// Names have to be unique without regard to case, so the suffix counts earlier uses of the same
// name: "widerstand" becomes widerstand1 and the third use Widerstand2. It is not the row index,
// as hFE in the third row becomes hFE1. A blank parameter keeps its blank place so that names and
// rows stay aligned. The space in "U max" turns into an underscore, and "R [Ω]" is cut to R.
TEST(TypeParts, ColumnNamesOfTheRows) {
    struct Case {
        QStringList params;
        QStringList names;
    } cases[] = {
        {{"Widerstand", "widerstand", "", "Widerstand", "R [Ω]"}, {"Widerstand", "widerstand1", "", "Widerstand2", "R"}},
        {{"hFE", "U max", "hFE"}, {"hFE", "U_max", "hFE1"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<TTecDataCriterion> rows;
        // The size is read before the element is added, so the last member is the row's own index,
        // starting at 0.
        for (const QString& p : c.params) rows.push_back({p, true, "", "", "", true, int(rows.size())});
        EXPECT_EQ(TecDataColumnNames(rows), c.names) << c.params.join(",").toStdString();
    }
}

TEST(TypeTree, FilterOfASelectedNode) {
    TTypTree tree;
    tree.Build(Rows());
    EXPECT_EQ(tree.Children(0), (QList<qint64>{3, 5})) << "sorted by text; orphan and cycle left out";
    EXPECT_FALSE(tree.Contains(7));
    EXPECT_FALSE(tree.Contains(20));
    EXPECT_FALSE(tree.Contains(21));
    struct Case {
        qint64 node;  // 0: "*"
        const char* text;
    } cases[] = {{0, ""}, {9, "tree_typ_ID=9"}, {5, "tree_typ_ID=5 OR tree_typ_ID=9 OR tree_typ_ID=12"}};
    for (const Case& c : cases) {
        QList<qint64> ids;
        // The node is put in front because Descendants does not include it. For node 0 the list
        // stays empty.
        if (c.node) ids = QList<qint64>{c.node} + tree.Descendants(c.node);
        EXPECT_EQ(TypFilterText(ids), QLatin1String(c.text)) << c.node;
        // An empty ID list has to give a null filter and not one that rejects each row, so that
        // "*" shows the whole list.
        EXPECT_EQ(TypFilter(ids) == nullptr, c.node == 0) << c.node;
    }
}

TEST(PartStates, StatusTextsAndColours) {
    struct Case {
        QVariant status;
        const char* text;
        // The optional separates a null status, which has no colour, from the unknown status 9,
        // which has clBtnFace and shows its number as text.
        std::optional<TColor> colour;
    } cases[] = {
        {0, "Lager", clBtnFace},           {1, "Freigabe", 0x00A0FFA0}, {2, "Leerlauf", 0x00A0FFFF},
        {3, "Ende", 0x00A0A0FF},           {4, "teuer", 0x00FFC0FF},    {5, "Wunsch", 0x00FFA0A0},
        {6, "verschrottet", 0x0082CAC9},   {7, "gesperrt", 0x0000B0FF}, {9, "9", clBtnFace},
        {QVariant(), "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VariantStatusText(c.status), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(VariantStatusColor(c.status), c.colour) << c.text;
    }
    // the variant's status under the name a list gives it (order lines LStatus, positions
    // VStatus) shows the same texts; the list's own Status keeps its text
    TMemDataset ds;
    ds.AddField("Status", TFieldKind::Integer);
    ds.AddField("VStatus", TFieldKind::Integer);
    ds.Open();
    ds.Append();
    ds.FieldByName("Status")->SetAsInteger(1);
    ds.FieldByName("VStatus")->SetAsInteger(7);
    // Only the named field gets the status texts. Status holds 1 and must show "1", not
    // "Freigabe".
    BindVariantStatusText(ds, QStringLiteral("VStatus"));
    EXPECT_EQ(ds.FieldByName("VStatus")->DisplayText(), QStringLiteral("gesperrt"));
    EXPECT_EQ(ds.FieldByName("Status")->DisplayText(), QStringLiteral("1"));
    ds.Cancel();
    // the package's own texts
    EXPECT_EQ(GehauseStatusText(3), QStringLiteral("Fehler"));
    // A value without a text of its own falls back to its number, and null gives an empty string.
    EXPECT_EQ(GehauseStatusText(12), QStringLiteral("12"));
    EXPECT_EQ(GehauseStatusText(QVariant()), QString());
}

// An arrow key is swallowed only while the dataset is browsing and no Shift, Ctrl or Alt is held.
// The keypad modifier does not count as one of these, since Qt can report it on arrow keys.
// Alt+Down has to get through because it commonly opens a combo's list. Page Down and letters are
// left alone.
TEST(PartsFilter, DataBoundCombosDiscardArrowsWhileBrowsing) {
    TMemDataset ds;
    ds.AddField(QStringLiteral("ID"), TFieldKind::Integer);
    ds.CreateTable();
    ds.Append();
    ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(1);
    ds.Post();
    struct Case {
        int key;
        Qt::KeyboardModifiers shift;
        bool editing;
        bool swallowed;
    } cases[] = {
        {Qt::Key_Down, Qt::NoModifier, false, true},     {Qt::Key_Left, Qt::KeypadModifier, false, true},
        {Qt::Key_Up, Qt::ShiftModifier, false, false},   {Qt::Key_Right, Qt::ControlModifier, false, false},
        {Qt::Key_Down, Qt::AltModifier, false, false},   {Qt::Key_Down, Qt::NoModifier, true, false},
        {Qt::Key_PageDown, Qt::NoModifier, false, false}, {Qt::Key_A, Qt::NoModifier, false, false},
    };
    for (const Case& c : cases) {
        // Edit needs the one record posted above. The Cancel after the check returns the dataset
        // to browsing, which the following cases depend on.
        if (c.editing) ds.Edit();
        EXPECT_EQ(ComboArrowSwallowed(ds, c.key, c.shift), c.swallowed) << c.key << " " << int(c.shift) << " " << c.editing;
        if (c.editing) ds.Cancel();
    }
}

// The current variant's number "neu" is shown only when both IDs match, as with 10 and 10. An
// offer for variant 11, an offer without a variant, or no current variant (0) keeps the stored
// "alt".
TEST(PartStates, OfferShowsTheArticleNumberOfTheCurrentVariant) {
    struct Case {
        QVariant offerVariant;
        qint64 current;
        const char* text;
    } cases[] = {{10, 10, "neu"}, {11, 10, "alt"}, {QVariant(), 10, "alt"}, {10, 0, "alt"}};
    for (const Case& c : cases)
        EXPECT_EQ(BAdrArtikelNrText(c.offerVariant, c.current, QStringLiteral("neu"), QStringLiteral("alt")),
                  QLatin1String(c.text))
            << c.offerVariant.toString().toStdString() << " " << c.current;
}
