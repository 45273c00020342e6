/*
 * Holds the rows of a TecData text as a grid and decides what the user may do with them: move,
 * insert, step to the next cell, choose a name, apply a template. Grid row r is element r - 1 of
 * rows, and FirstArrayRow separates the editable parameters from the read-only array rows behind
 * them; every change to the rows must keep that boundary right. The free functions take plain
 * values or a connection and need no window. The online lookup is delegated to a runner that has
 * to be installed first.
 */
#include "techdata/tecdatagrid.h"

#include <utility>

#include "database/dataset.h"
#include "foundation/sqlliterals.h"

namespace vorak {

namespace {

QString WithoutQuotes(QString s) {
    s.remove(QLatin1Char('\''));
    s.remove(QLatin1Char('"'));
    return s;
}

QString MemberText(const OrderedJson& v) { return v.is_null() ? QString() : JsonText(v); }

std::string Utf8(const QString& s) {
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

TecDataOnlineRunner& onlineRunner() {
    static TecDataOnlineRunner r;
    return r;
}

}  // namespace

// Clears first, so text that cannot be read leaves an empty grid along with the returned error. In
// edit mode the array rows are not loaded at all.
QString TTecDataGrid::Load(const QString& text, bool editMode) {
    Clear();
    TTecDataRead r = ReadTecData(text, !editMode);
    if (!r.error.isEmpty()) return r.error;
    rows = std::move(r.rows);
    // Without read-only rows the boundary lies just past the last row. Otherwise it is the grid
    // number of the first one: two parameters followed by three array elements give 3.
    FirstArrayRow = RowCount();
    for (int i = 0; i < DataRows(); ++i)
        if (rows[size_t(i)].ReadOnly) {
            FirstArrayRow = i + 1;
            break;
        }
    return {};
}

void TTecDataGrid::LoadObject(const OrderedJson* object, bool withArrays) {
    Clear();
    // Goes through the JSON text so that objects and column texts share one reader. A null pointer
    // or a non-object just leaves the grid empty.
    if (object && object->is_object()) Load(WriteJsonOneLine(*object), !withArrays);
}

void TTecDataGrid::Clear() {
    rows.clear();
    FirstArrayRow = 1;
}

// Passes on the parameter rows only. The array block comes from oldText, so this must be the
// column's current text, or the block is lost.
QString TTecDataGrid::Write(const QString& oldText) const {
    std::vector<TTecDataRow> params;
    for (int r = 1; r < std::min(FirstArrayRow, RowCount()); ++r) params.push_back(Row(r));
    return WriteTecData(oldText, params);
}

QStringList TTecDataGrid::Names() const {
    QStringList out;
    for (int r = 1; r < std::min(FirstArrayRow, RowCount()); ++r) out << Row(r).Name;
    return out;
}

// The row itself is exempt, so it can keep its name or change only its case. A blank name never
// counts as taken.
bool TTecDataGrid::NameTakenElsewhere(int gridRow, const QString& name) const {
    if (name.trimmed().isEmpty()) return false;
    for (int r = 1; r < std::min(FirstArrayRow, RowCount()); ++r)
        if (r != gridRow && Row(r).Name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

int TTecDataGrid::InsertRowAfter(int after) {
    after = std::clamp(after, 0, DataRows());
    rows.insert(rows.begin() + after, TTecDataRow{});
    // A row inserted before the boundary pushes it down: with FirstArrayRow 3, inserting after row
    // 2 puts the new row at 3 and the boundary at 4.
    if (FirstArrayRow > after) ++FirstArrayRow;
    return after + 1;
}

bool TTecDataGrid::Move(int row, int delta) {
    // Both the row and its target must lie among the parameters, so a swap can never carry a row
    // across the boundary.
    const int to = row + delta;
    if (row < 1 || to < 1 || row >= FirstArrayRow || to >= FirstArrayRow || row > DataRows() || to > DataRows())
        return false;
    std::swap(rows[size_t(row - 1)], rows[size_t(to - 1)]);
    return true;
}

bool TecDataCanMoveUp(int row, int firstArrayRow, int rowCount) {
    return row > 1 && row < firstArrayRow && rowCount > 2;
}

bool TecDataCanMoveDown(int row, int firstArrayRow, int rowCount) {
    // The last parameter row has nowhere to go: with firstArrayRow 4, rows 1 and 2 can move down
    // but row 3 cannot.
    return row >= 1 && row < firstArrayRow - 1 && rowCount > 2;
}

// Goes from the name to the value, then to the name in the next row. After the last row, edit mode
// answers with a row that does not exist yet and sets the flag, while display mode wraps round:
// for rowCount 4 and row 3 that is row 4 with true, or row 1 with false.
TTecDataCell TecDataReturnMove(int col, int row, int rowCount, bool editMode) {
    if (col == 0) return {1, row, false};
    if (row + 1 < rowCount) return {0, row + 1, false};
    if (editMode) return {0, row + 1, true};
    return {0, 1, false};
}

TTecDataMenuState TecDataMenuState(bool editMode, bool fieldNull, int rowCount, int selectedRow) {
    TTecDataMenuState s;
    s.addVisible = s.upVisible = s.downVisible = editMode;
    s.deleteVisible = editMode && !fieldNull;
    if (s.downVisible) {
        const bool found = selectedRow >= 1 && selectedRow < rowCount;
        // Without a valid selection the last row stands in, but found keeps both moves disabled.
        s.row = found ? selectedRow : rowCount - 1;
        s.downEnabled = found && rowCount > 2 && s.row < rowCount - 1;
        s.upEnabled = found && rowCount > 2 && s.row > 1;
    }
    return s;
}

// TecDataOfferID returns 0 when the variant has no offer from the address, which fails the last
// test.
bool TecDataWebEnabled(bool visible, bool variantsActive, int varianteId, int digiKeyAdrId, qint64 offerId) {
    return visible && variantsActive && varianteId > 0 && digiKeyAdrId >= 1 && offerId > 0;
}

// Offers the registered names not used in other rows. The current row's own name stays available,
// and the empty first entry allows no name.
QStringList TecDataComboNames(const QStringList& registered, const TTecDataGrid& grid, int row) {
    QStringList used;
    for (int r = 1; r < std::min(grid.FirstArrayRow, grid.RowCount()); ++r)
        if (r != row) used << grid.Row(r).Name;
    QStringList out{QString()};
    for (const QString& n : registered)
        if (!used.contains(n, Qt::CaseInsensitive)) out << n;
    return out;
}

// Puts the template's members in first and the record's over them, so record values win while
// template order and spelling stay. Template A=1, B=2 with record b=5, C=7 gives A=1, B=5, C=7. An
// unreadable record gives nullopt instead of a text that would replace it; an unreadable template
// adds nothing.
std::optional<QString> MergeTecDataTemplate(const QString& templateText, const QString& recordText) {
    if (recordText.isEmpty()) return templateText;
    const std::optional<OrderedJson> rec = ParseOrderedJson(recordText);
    if (!rec || !rec->is_object()) return std::nullopt;
    std::vector<std::pair<QString, QString>> list;
    auto put = [&list](const QString& name, const QString& value) {
        for (auto& e : list)
            if (e.first.compare(name, Qt::CaseInsensitive) == 0) {
                e.second = value;
                return;
            }
        list.emplace_back(name, value);
    };
    if (const std::optional<OrderedJson> tpl = ParseOrderedJson(templateText); tpl && tpl->is_object())
        for (auto it = tpl->begin(); it != tpl->end(); ++it)
            if (!it.value().is_array()) put(QString::fromStdString(it.key()), MemberText(it.value()));
    std::optional<std::pair<std::string, OrderedJson>> block;
    for (auto it = rec->begin(); it != rec->end(); ++it) {
        if (it.value().is_array()) {
            // Only the record's first array survives, and arrays in the template are ignored.
            if (!block) block.emplace(it.key(), it.value());
            continue;
        }
        put(QString::fromStdString(it.key()), MemberText(it.value()));
    }
    OrderedJson out = OrderedJson::object();
    for (const auto& [name, value] : list) {
        const QString n = WithoutQuotes(name);
        if (n.isEmpty()) continue;
        out[Utf8(n)] = Utf8(value.trimmed());
    }
    if (block) {
        // Erasing first moves the block to the end even if a parameter has the same name.
        out.erase(block->first);
        out[block->first] = block->second;
    }
    return WriteJsonOneLine(out);
}

std::vector<TTecDataTemplateItem> TecDataTemplateMenu(TZConnection& conn) {
    TZReadOnlyQuery q;
    q.SetConnection(&conn);
    q.SQL().SetText(QStringLiteral("SELECT ID, ValInt, ValText FROM param WHERE ParNr=27"));
    q.SQL().Add(QStringLiteral("ORDER BY ValInt, ValText"));
    q.Open();
    std::vector<TTecDataTemplateItem> out;
    for (q.First(); !q.Eof(); q.Next())
        out.insert(out.begin(), {q.FieldByName(QStringLiteral("ID"))->AsLargeInt(),
                                 q.FieldByName(QStringLiteral("ValText"))->AsString()});
    return out;
}

// Returns nullopt when the row is gone, which callers can tell apart from a template with empty
// text.
std::optional<QString> TecDataTemplateText(TZConnection& conn, qint64 id) {
    TZReadOnlyQuery q;
    q.SetConnection(&conn);
    q.SQL().SetText(QStringLiteral("SELECT ID, ValMemo FROM param WHERE ParNr=27 AND ID=:ID"));
    q.ParamByName(QStringLiteral("ID"))->SetAsInteger(id);
    q.Open();
    if (q.IsEmpty()) return std::nullopt;
    return q.FieldByName(QStringLiteral("ValMemo"))->AsString();
}

std::optional<QString> VariantTecData(TZConnection& conn, qint64 varianteId) {
    TZReadOnlyQuery q;
    q.SetConnection(&conn);
    q.SQL().SetText(QStringLiteral("SELECT ID, TecData FROM bauteilvariante WHERE ID = :ID"));
    q.ParamByName(QStringLiteral("ID"))->SetAsInteger(varianteId);
    q.Open();
    if (q.IsEmpty()) return std::nullopt;
    return q.FieldByName(QStringLiteral("TecData"))->AsString();
}

qint64 TecDataOfferID(TZConnection& conn, qint64 varianteId, qint64 adrId) {
    TZReadOnlyQuery q;
    q.SetConnection(&conn);
    q.SQL().SetText(QStringLiteral("SELECT ID FROM bauteiladr WHERE BauteilVariante_ID=:VID"));
    q.SQL().Add(QStringLiteral(" AND Adr_ID=:AdrID"));
    q.ParamByName(QStringLiteral("VID"))->SetAsInteger(varianteId);
    q.ParamByName(QStringLiteral("AdrID"))->SetAsInteger(adrId);
    q.Open();
    return q.IsEmpty() ? 0 : q.Fields(0)->AsLargeInt();
}

std::optional<TTecDataOnlineRequest> TecDataOnlineRequest(TZConnection& conn, qint64 offerId, int varianteId,
                                                          int digiKeyAdrId) {
    TZReadOnlyQuery q;
    q.SetConnection(&conn);
    q.SQL().SetText(QStringLiteral("SELECT b.*, a.Bezeichnung as ABez FROM bauteiladr b"));
    // The left join keeps an offer whose address row is missing; only the supplier name is then
    // without a value.
    q.SQL().Add(QStringLiteral("LEFT JOIN adr a ON (a.ID=b.Adr_ID)"));
    q.SQL().Add(QStringLiteral("WHERE b.ID=:ID"));
    q.ParamByName(QStringLiteral("ID"))->SetAsInteger(offerId);
    q.Open();
    if (q.IsEmpty()) return std::nullopt;
    TTecDataOnlineRequest r;
    r.VarianteID = varianteId;
    r.AdrID = q.FieldByName(QStringLiteral("Adr_ID"))->AsInteger();
    r.BestellNr << q.FieldByName(QStringLiteral("BestellNr"))->AsString();
    r.LiefName = q.FieldByName(QStringLiteral("ABez"))->AsString();
    r.Typ = r.AdrID == digiKeyAdrId ? 2 : -1;
    return r;
}

void SetTecDataOnlineRunner(TecDataOnlineRunner runner) { onlineRunner() = std::move(runner); }

bool RunTecDataOnline(const TTecDataOnlineRequest& request) {
    // Without an installed runner the request counts as not done and gives false.
    return onlineRunner() ? onlineRunner()(request) : false;
}

}  // namespace vorak
