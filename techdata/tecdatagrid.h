#pragma once
// The rows of the technical-data frame without widgets: grid row 0 is the title, data rows
// start at 1; rows from FirstArrayRow on are the distributor block (read-only, shown only
// outside edit mode). The window maps these row numbers to its table; the rules of menu,
// Return and Ctrl+Up/Down are decided here.
//
//   TTecDataGrid g;
//   g.Load(field->AsString(), /*editMode=*/false);   // error text, "" when read
//   g.Row(1).Value = "4,7k"; g.Row(1).Edited = true;
//   field->SetAsString(g.Write(field->AsString()));
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "foundation/orderedjson.h"
#include "techdata/tecdata.h"

namespace vorak {

class TZConnection;

class TTecDataGrid {
public:
    // Rows of a column text; in edit mode the distributor block is left out. Returns the
    // reader's error ("" when read); the grid is empty then.
    QString Load(const QString& text, bool editMode);
    // Rows of a parsed object (none: empty); withArrays: the block's elements follow.
    void LoadObject(const OrderedJson* object, bool withArrays);
    void Clear();

    int RowCount() const { return int(rows.size()) + 1; }  // with the title row
    int DataRows() const { return int(rows.size()); }
    TTecDataRow& Row(int gridRow) { return rows.at(size_t(gridRow - 1)); }
    const TTecDataRow& Row(int gridRow) const { return rows.at(size_t(gridRow - 1)); }
    bool IsArrayRow(int gridRow) const { return gridRow >= FirstArrayRow; }

    // The column text of the rows, keeping the first array member of oldText last.
    QString Write(const QString& oldText) const;
    // The names of the parameter rows, top to bottom.
    QStringList Names() const;

    // True when another parameter row than gridRow has this name (without regard to case);
    // an empty name is never taken.
    bool NameTakenElsewhere(int gridRow, const QString& name) const;
    // An empty row after grid row `after` (0: at the top); returns its grid row.
    int InsertRowAfter(int after);
    int AppendRow() { return InsertRowAfter(DataRows()); }
    // Swaps grid row `row` with its neighbour (delta -1 up, +1 down); false outside the rows.
    bool Move(int row, int delta);

    std::vector<TTecDataRow> rows;
    int FirstArrayRow = 1;  // = RowCount() when there is no block
};

// Ctrl+Up / Ctrl+Down on grid row `row`.
bool TecDataCanMoveUp(int row, int firstArrayRow, int rowCount);
bool TecDataCanMoveDown(int row, int firstArrayRow, int rowCount);

// Return in cell (col, row): where the cursor goes, and whether an empty row is appended first.
struct TTecDataCell {
    int col = 0;
    int row = 1;
    bool append = false;
};
TTecDataCell TecDataReturnMove(int col, int row, int rowCount, bool editMode);

// The template button's menu when it opens. selectedRow: the first data row with a selected
// cell, -1 for none (the last row is taken then and counts as not found).
struct TTecDataMenuState {
    bool addVisible = false, upVisible = false, downVisible = false, deleteVisible = false;
    bool upEnabled = false, downEnabled = false;
    int row = 0;  // the row "Hoch" and "Runter" act on
};
TTecDataMenuState TecDataMenuState(bool editMode, bool fieldNull, int rowCount, int selectedRow);

// "Webabfrage" is offered only on the variants' frame, for a shown variant with a Digi-Key
// supplier row (offerId > 0).
bool TecDataWebEnabled(bool visible, bool variantsActive, int varianteId, int digiKeyAdrId, qint64 offerId);

// The items of the name editor of grid row `row`: an empty item, then the registered names
// not used in the other rows (without regard to case).
QStringList TecDataComboNames(const QStringList& registered, const TTecDataGrid& grid, int row);

// A template on a record: an empty record takes the template text unchanged; otherwise the
// template's members first, the record's values winning (names without regard to case), new
// names appended, empty names skipped, quotes removed, values trimmed, the record's first
// array member last. nullopt when the record's text is no JSON object.
std::optional<QString> MergeTecDataTemplate(const QString& templateText, const QString& recordText);

// Templates of param 27 as the menu lists them after inserting each at the top: the reverse
// of "ORDER BY ValInt, ValText".
struct TTecDataTemplateItem {
    qint64 id = 0;
    QString caption;
};
std::vector<TTecDataTemplateItem> TecDataTemplateMenu(TZConnection& conn);
// The defaults text (ValMemo) of template id; nullopt without such a row.
std::optional<QString> TecDataTemplateText(TZConnection& conn, qint64 id);
// The TecData text of a variant; nullopt without such a row.
std::optional<QString> VariantTecData(TZConnection& conn, qint64 varianteId);

// What the distributor window is handed for a supplier row.
struct TTecDataOnlineRequest {
    int VarianteID = 0;
    int AdrID = 0;
    QStringList BestellNr;
    QString LiefName;
    int Typ = -1;  // 2: Digi-Key
};
// The supplier row of a variant at an address (0: none).
qint64 TecDataOfferID(TZConnection& conn, qint64 varianteId, qint64 adrId);
// The request of supplier row offerId; nullopt without the row.
std::optional<TTecDataOnlineRequest> TecDataOnlineRequest(TZConnection& conn, qint64 offerId, int varianteId,
                                                          int digiKeyAdrId);
// The distributor window; true when it was closed with OK. Installed by its window; none: false.
using TecDataOnlineRunner = std::function<bool(const TTecDataOnlineRequest&)>;
void SetTecDataOnlineRunner(TecDataOnlineRunner runner);
bool RunTecDataOnline(const TTecDataOnlineRequest& request);

}  // namespace vorak
