#pragma once
// The record picker TfrmAuswahl without widgets: its properties, the seam callers ask, and
// the statements, search pattern, category tree and window layout it works with.
//
//   TAuswahlParams p; p.Mode = 9; p.BauteilID = part; p.VarianteID = variant; p.Menge = 2;
//   if (const auto r = AuswahlPicker::instance().pick(p)) use(r->BKisteID, r->KisteID);
//
// Logic code asks AuswahlPicker::instance(); the main window's wiring installs the window
// (ui/forms/fAuswahl.h), tests install a scripted picker. Without one the pick is cancelled.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace vorak {

// The picker's properties: inputs set before it is shown, results read after OK.
struct TAuswahlParams {
    int Mode = 0;
    int BauteilID = 0;
    int VarianteID = 0;
    int ExclVarianteID = 0;
    bool UseVerwandt = false;
    bool UseAllTyp = true;
    double Menge = 0;
    int BKisteID = 0;
    int GehauseID = 0;
    int DokuID = 0;
    int ProjektID = 0;
    int AdrID = 0;
    int KisteID = 0;
    bool WithNone = false;
    bool IsMenge = false;
    QString GehauseTyp;
    QString DokuThema;
    QString SuchText;  // out: the text of edSuch when the window closed with OK
    int ScanBauteilID = 0;
    int ScanVarianteID = 0;
    // Mode 9: the stock rows offered (empty: every row the list reads) and whether the
    // Cancel button is shown.
    QList<qint64> OfferedRows;
    bool ShowCancel = true;
    // Set by callers: the caption (empty keeps "Auswahl") and the top-left corner on screen.
    QString caption;
    std::optional<QPoint> topLeft;
};

class AuswahlPicker {
public:
    virtual ~AuswahlPicker() = default;
    // Shows the picker modally; the properties after OK, nullopt when cancelled.
    virtual std::optional<TAuswahlParams> pick(const TAuswahlParams& params);

    static AuswahlPicker& instance();
    static void setInstance(AuswahlPicker* picker);  // not owned; nullptr restores the default

    // The text of the search field when the last pick closed, with OK or cancelled. Callers
    // that keep the text whatever the result set it to the text they pass before asking; a
    // picker without a search field leaves it so.
    QString SuchTextAtClose;
};

// What the picker returns for a storage place: the stock row and its box.
struct AuswahlStockPlace {
    qint64 BKisteID = 0;
    qint64 KisteID = 0;
};

// Mode 9 through the seam: the storage places of the variant, menge the quantity to book
// (0: none shown). nullopt when cancelled.
std::optional<AuswahlStockPlace> PickStockPlace(int bauteilId, int varianteId, double menge, bool useVerwandt = false);

// TfrmMain.AuswahlSuchText: the search text last typed in a part picker of the main window,
// shared by its part choosers (empty at start).
QString& AuswahlSuchText();

// A user's search text as LIKE pattern: "%" doubled, "*" → "%", "%" appended unless last.
// nullopt (no condition) for "", "*" and "**".
std::optional<QString> AuswahlLikePattern(const QString& text);

// A statement of the picker: its lines and the values bound to its parameters.
struct AuswahlStatement {
    QStringList lines;
    QVariantMap params;  // by parameter name without ":"
};

// The search of a mode over the current tree node and search text.
struct AuswahlSearch {
    int mode = 0;
    bool matchesAll = true;  // the node "*" (modes 1 and 3: or a node without type ID)
    int typId = 0;           // modes 1 and 3: the node's type ID
    QString path;            // modes 2 and 6: the node's path ("" for the node "   ")
    QString text;            // the search field
    int exclVarianteId = 0;
    int scanBauteilId = 0;
    int scanVarianteId = 0;
    bool withNone = false;
    int dbType = 0;  // the database type (the constant row of mode 5 differs on Firebird)
};
// The statement of the search; nullopt for modes whose search does nothing (8, 9, others).
std::optional<AuswahlStatement> AuswahlSearchSql(const AuswahlSearch& s);

// Statements read when the window is shown.
AuswahlStatement AuswahlAdrOpenSql(bool withNone, int dbType = 0);  // mode 5
QStringList AuswahlStockPlaceSql();                                // mode 9, parameters Par*
// Mode 9 restricted to the offered stock rows: "AND b.ID IN (...)" of the IDs.
QString AuswahlOfferedRowsLine(const QList<qint64>& ids);
QStringList AuswahlBoxListSql();                                   // the box list, :ParBauteilVariante_ID
QString AuswahlBauteilTypSql(int bauteilId);                       // modes 1, 3
QString AuswahlGehauseTypSql(int gehauseId);                       // mode 2
QString AuswahlGehauseTypesSql();                                  // mode 2 tree
QStringList AuswahlDokuThemaSql(int dokuId);                       // mode 6
QStringList AuswahlDokuThemesSql();                                // mode 6 tree
QString AuswahlKisteRowsSql(int varianteId);                       // mode 8: ID, Kiste_ID
// Mode 8's list: the boxes of the stock rows read by AuswahlKisteRowsSql (rows without box
// skipped; none left: every box), or every box when restrict is false.
QStringList AuswahlKisteSql(bool restrict, const QList<QVariant>& kisteIds);

// One node of a category tree; typId is the type ID in modes 1 and 3 (<= 0: none).
struct AuswahlTreeNode {
    QString text;
    int typId = 0;
    std::vector<AuswahlTreeNode> children;
};
struct AuswahlTree {
    std::vector<AuswahlTreeNode> nodes;  // sorted by text at every level
    QStringList selected;                // texts from the top level to the preselected node; empty: none
};
// The tree of modes 2 and 6 from the sorted path texts: "   " for an empty first path,
// pieces split at "/" (leading "/" dropped), the node whose path equals preselect selected.
AuswahlTree BuildAuswahlCategoryTree(const QStringList& paths, const QString& preselect);
// The path of a node from its texts top level first; the node "   " has the empty path.
QString AuswahlNodePath(const QStringList& texts);

// The window layout under "frmAuswahl_<mode>": width;height;tree;middle[;technical data].
struct AuswahlLayout {
    int width = 0;
    int height = 0;
    int tree = 0;
    int middle = 0;
    int tecData = 0;
    bool operator==(const AuswahlLayout&) const = default;
};
QString AuswahlLayoutKey(int mode);
// At least 4 elements: width, height, tree, middle (only when more than half the current
// middle); a 5th: the technical-data width. Unparsable elements keep the current value.
AuswahlLayout ApplyAuswahlLayout(const QString& value, AuswahlLayout current);
// The stored value: four elements, in mode 1 a fifth with the technical-data width.
QString AuswahlLayoutValue(const AuswahlLayout& layout, int mode);
// A window reaching past the area's right or bottom edge is centred in it, kept at least
// 5 px from the area's top-left corner and shrunk to the area's width − 10 and height − 32.
QRect FitAuswahlToArea(const QRect& window, const QRect& area);

}  // namespace vorak
