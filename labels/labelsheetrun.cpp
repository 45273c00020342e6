/*
 * Prints a box's compartment labels on sheets. PrintLabelSheet makes the device and hands it to
 * LabelSheetRun::Run, which asks for a printer, works out the grid, reads the rows, cuts them into
 * labels, has LabelPlacement turn these into a list of record numbers and blanks, and consumes
 * that list page by page. The geometry depends on the chosen printer and paper, so the dialog
 * comes before any measuring. The factories and the last printer choice are function-local statics
 * shared by the prints of one program run.
 */
#include "labels/labelsheetrun.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/params.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"
#include "labels/labeldevice.h"
#include "labels/labelprinter.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// Both marks double as ordinary values, so a compartment number that really equals one counts as
// unreadable: "-99999" as decimal, "98967F" (9999999) as hexadecimal.
constexpr long long kNotDecimal = -99999;
constexpr long long kNotHex = 9999999;

// Empty text, letters and values outside the int range all give kNotDecimal.
long long decimalOf(const QString& s) {
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : kNotDecimal;
}

long long hexOf(const QString& s) {
    bool ok = false;
    const qulonglong v = s.toULongLong(&ok, 16);
    // Text with a leading plus sign and values above 32 bits are turned down, although the
    // conversion itself would accept them.
    return ok && !s.startsWith(QLatin1Char('+')) && v <= 0xFFFFFFFFull ? (long long)v : kNotHex;
}

// Used for the typed counts and the first position: empty, unreadable or overflowing text gives
// the fallback instead of an error.
int intOf(const QString& s, int fallback) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// The message of entry 90; its built-in text before the main window has loaded the texts.
QString paperTooSmallText() {
    // Entry 90 exists only when the list holds more than 90 texts, so the size is checked before
    // the index is used.
    return slLanguage().size() > 90 ? GetLangText(90) : ExpandLangEscapes(BuiltInLangText(90));
}

// Null and 0 compare as equal here, so rows without a position share a label with rows at position
// 0 when the other grouping fields agree.
int posValue(const QVariant& v) { return v.isNull() || !v.isValid() ? 0 : v.toInt(); }

// Places a list column by column: the i-th entry at pos, pos growing by cols and starting the
// next column at the list's end.
std::vector<int> byColumns(const std::vector<int>& list, int cols) {
    std::vector<int> out(list.size(), 0);
    std::size_t pos = 0, column = 0;
    for (int entry : list) {
        out[pos] = entry;
        pos += std::size_t(cols);
        // With 7 entries and 3 columns the positions run 0, 3, 6, then 1, 4, then 2, 5. The result
        // is 1 4 6 2 5 7 3, which printed row by row reads 1 2 3 down the first column.
        if (pos >= list.size()) pos = ++column;
    }
    return out;
}

}  // namespace

// Decimal wins when both readings fit the whole list. "10" is 10 beside "12", but 16 beside "1A",
// because one hexadecimal number switches the entire list.
long long LabelNumbers::value(int i) const { return decimal ? decimalOf(numbers[i]) : hexOf(numbers[i]); }

LabelNumbers MakeLabelNumbers(const QStringList& lagerNrs) {
    LabelNumbers n;
    for (QString t : lagerNrs) {
        t.remove(QLatin1Char(' '));
        n.numbers << t;
        // One unreadable number clears the flag for the whole list. A blank compartment number
        // reads as neither kind, so it clears both flags and the numeric orders are refused.
        n.decimal = n.decimal && decimalOf(t) != kNotDecimal;
        n.hex = n.hex && hexOf(t) != kNotHex;
        n.fillWidth = std::max(n.fillWidth, int(t.size()));
    }
    return n;
}

// The numeric orders index starts and lagerNrs with the same i, so both must have the same length
// and order. cols must be above 0, since it is used as a divisor and as the column step.
std::optional<std::vector<int>> LabelPlacement(int sort, std::vector<int> starts, const QStringList& lagerNrs, int cols,
                                               int rows, int heightCount) {
    if (sort == 0) return starts;
    if (sort == 1) return byColumns(starts, cols);
    LabelNumbers numbers = MakeLabelNumbers(lagerNrs);
    if (numbers.numbers.isEmpty()) return std::vector<int>{};
    if (!numbers.decimal && !numbers.hex) return std::nullopt;
    // In text order the last number need not be the greatest ("9" after "1000000"): every
    // number is held to five sheets, so no number asks for millions of blank places.
    for (int i = 0; i < int(numbers.numbers.size()); ++i)
        if (double(numbers.value(i)) / cols > 5.0 * rows) return std::nullopt;
    // zero-filled numbers in text order, letter case ignored
    std::vector<int> order(starts.size());
    // Sorting indexes instead of the numbers keeps each label start tied to its compartment
    // number.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    QStringList filled;
    // Filling to the longest number makes text order follow the value: "9" and "10" become "09"
    // and "10", while unfilled "10" would come before "9".
    for (const QString& t : numbers.numbers) filled << QString(numbers.fillWidth - t.size(), QLatin1Char('0')) + t;
    // The stable sort keeps labels with the same number in the order of their records.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return filled[a].compare(filled[b], Qt::CaseInsensitive) < 0; });
    std::vector<int> list;
    // counter is the 1-based position the next entry will take. Blanks are added until it reaches
    // the label's number; a duplicate finds it already past and takes the next place. Starts 1, 2,
    // 3 with the numbers 2, 2, 5 give 0 1 2 0 3.
    long long counter = 1;
    for (int i : order) {
        const long long number = numbers.value(i);
        for (; counter < number; ++counter) list.push_back(0);
        list.push_back(starts[std::size_t(i)]);
        ++counter;
    }
    while (double(list.size()) / cols < heightCount) list.push_back(0);
    // The row order can end with an incomplete row. The column order below first needs a full
    // rectangle, otherwise its columns would have unequal lengths and numbers would shift to other
    // cells.
    if (sort == 2) return list;
    while (list.size() % std::size_t(cols) != 0) list.push_back(0);
    return byColumns(list, cols);
}

LabelSheetRun::LabelSheetRun(const LabelSheetSettings& settings, LabelDevice& device, const TextMeasurer& measurer,
                             std::function<void(const QString&)> log)
    : s_(settings), device_(device), measurer_(measurer), log_(std::move(log)) {}

// Returns one entry per stock row of the box. The order matters: Run compares a row only with the
// latest label start, so rows of one group must be neighbours.
std::vector<LabelRow> LabelSheetRun::readRows() {
    QStringList sql{QStringLiteral("SELECT b.ID, k.LagerNr, k.LagerPosX, k.LagerPosY, k.LagerPosZ,"),
                    QStringLiteral("b.Bezeichnung AS Bez, v.Bezeichnung AS LBez, c.Bezeichnung AS CBez,"),
                    QStringLiteral("v.ID AS LID, v.ArtikelNr AS ABez, k.ID AS KID"),
                    QStringLiteral("FROM bauteilkiste k"),
                    QStringLiteral("LEFT JOIN bauteilvariante v ON (v.ID = k.BauteilVariante_ID)"),
                    QStringLiteral("LEFT JOIN bauteil b ON (b.ID = k.Bauteil_ID)"),
                    QStringLiteral("LEFT JOIN gehause c ON (c.ID = v.Gehause_ID)"),
                    QStringLiteral("WHERE k.Kiste_ID = :Kiste_ID")};
    if (s_.fachChosen) sql << FachFilterSQL(s_.fach, s_.groupBy);
    // Restricting the run to one part needs both the option and a current row in the data list;
    // without the row the whole selection is printed.
    const bool one = dataRow && s_.fields[10];
    if (one) sql << QStringLiteral("AND b.ID=:DataID") << QStringLiteral("AND k.ID=:DataKID") << QStringLiteral("AND v.ID=:DataVID");
    static const char* const groupColumns[] = {"LagerNr", "LagerPosX", "LagerPosY", "LagerPosZ"};
    QStringList order;
    for (int i = 0; i < kLabelGroupCount; ++i)
        if (s_.groupBy[std::size_t(i)]) order << QLatin1String(groupColumns[i]);
    order << QStringLiteral("Bez");
    sql << QStringLiteral("ORDER BY ") + order.join(QLatin1Char(','));

    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn));
    q->SQL().SetText(sql.join(QLatin1Char('\n')));
    q->ParamByName(QStringLiteral("Kiste_ID"))->SetAsInteger(s_.kisteId);
    // Bound only when compartment numbers are a grouping field, as the filter uses the parameter
    // only then. A null string is replaced by an empty one.
    if (s_.fachChosen && s_.groupBy[0]) q->ParamByName(QStringLiteral("LagerNr"))->SetAsString(s_.fach.LagerNr.isNull() ? QStringLiteral("") : s_.fach.LagerNr);
    if (one) {
        q->ParamByName(QStringLiteral("DataID"))->SetAsInteger(dataRow->ID);
        q->ParamByName(QStringLiteral("DataKID"))->SetAsInteger(dataRow->KID);
        q->ParamByName(QStringLiteral("DataVID"))->SetAsInteger(dataRow->VID);
    }
    q->Open();
    q->SetSortedFields(QStringLiteral("LagerNr;Bez;LBez;CBez;ABez;"));
    std::vector<LabelRow> rows;
    for (q->First(); !q->Eof(); q->Next()) {
        LabelRow r;
        r.ID = q->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        for (auto [target, name] : {std::pair{&r.LagerNr, "LagerNr"}, std::pair{&r.LagerPosX, "LagerPosX"},
                                    std::pair{&r.LagerPosY, "LagerPosY"}, std::pair{&r.LagerPosZ, "LagerPosZ"}}) {
            TField* f = q->FieldByName(QLatin1String(name));
            *target = f->IsNull() ? QVariant() : f->AsVariant();
        }
        r.Bez = q->FieldByName(QStringLiteral("Bez"))->AsString();
        r.LBez = q->FieldByName(QStringLiteral("LBez"))->AsString();
        r.CBez = q->FieldByName(QStringLiteral("CBez"))->AsString();
        r.ABez = q->FieldByName(QStringLiteral("ABez"))->AsString();
        r.LID = q->FieldByName(QStringLiteral("LID"))->AsLargeInt();
        r.KID = q->FieldByName(QStringLiteral("KID"))->AsLargeInt();
        rows.push_back(std::move(r));
    }
    return rows;
}

LabelSheetResult LabelSheetRun::Run() {
    LabelSheetResult result;
    // Set before anything else, because the label builder, the parameter lookup and readRows all
    // use this pointer.
    if (!conn) conn = &DB();
    // start and geometry
    if (!s_.groupBy[1] && !s_.groupBy[2] && !s_.groupBy[3]) s_.groupBy[0] = true;
    // Empty or unreadable sizes become 0. The run then ends as NotRun before a dialog appears, and
    // the divisions by W and H below are not reached.
    const double W = StrToFloatDef(s_.width, 0);
    const double H = StrToFloatDef(s_.height, 0);
    // From 1-based to 0-based: "7" gives 6, and empty text gives 0.
    int start = std::max(0, intOf(s_.firstPos, 0) - 1);
    if (!(W > 0) || !(H > 0)) return result;
    const bool asked = AskLabelPrinter(device_, printDialog);
    if (!asked) {
        result.outcome = LabelSheetResult::Cancelled;
        return result;
    }
    // Read after the dialog, since the user may have changed the printer or paper there. At 300
    // dpi this is 11.81 dots per mm.
    const double dpmmX = device_.resolutionX() / 25.4, dpmmY = device_.resolutionY() / 25.4;
    const QRect printable = device_.printableRect();
    const int PW = printable.width(), PH = printable.height();
    // Only whole labels count: 2400 printable dots at 300 dpi and a width of 39.5 mm give 5.14, so
    // 5 columns.
    int cols = int(std::trunc(PW / (dpmmX * W)));
    int rows = int(std::trunc(PH / (dpmmY * H)));
    if (rows <= 0 || cols <= 0) {
        Dialogs::instance().message(QStringLiteral("Vorak"),
                                    paperTooSmallText() + QStringLiteral("\n\r (") + QString::number(int(std::trunc(PW / dpmmX))) +
                                        QStringLiteral("x") + QString::number(int(std::trunc(PH / dpmmY))) +
                                        QStringLiteral(" mm)"),
                                    DialogKind::Error);
        result.outcome = LabelSheetResult::PaperTooSmall;
        return result;
    }
    const LabelGeometry g = MakeLabelGeometry(W, H, device_.resolutionX(), device_.resolutionY());
    // Half of the space the grid leaves free. These are functions of the count because the rows
    // can shrink from page to page.
    auto offYFor = [&](int r) { return (PH - int(std::trunc(g.dpmmY * r * H))) / 2; };
    auto offXFor = [&](int c) { return (PW - int(std::trunc(g.dpmmX * c * W))) / 2; };
    // A typed count can only make the grid smaller. Values below 1 or not below what fits leave it
    // as it is.
    if (const int n = intOf(s_.countX, 0); n >= 1 && n < cols) cols = n;
    if (const int n = intOf(s_.countY, 0); n >= 1 && n < rows) rows = n;
    LabelBuilder builder(s_, g, measurer_, conn);
    builder.moduleMm = moduleMm ? *moduleMm : GetParamFloat(25, conn);
    if (log_) builder.memLog = log_;
    builder.SetupLabelBarcode();

    // the print query
    const std::vector<LabelRow> data = readRows();
    if (data.empty()) {
        result.outcome = LabelSheetResult::Empty;
        return result;
    }

    // label starts
    std::vector<bool> isStart(data.size(), false);
    std::vector<int> starts;
    QStringList startNumbers;
    // Points into data, which is const and therefore keeps its rows in place for the whole run.
    const LabelRow* remembered = nullptr;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const LabelRow& r = data[i];
        // Fields 9 and 10 give each row its own label; otherwise a label begins where a grouping
        // field changes.
        bool begins = i == 0 || s_.fields[9] || s_.fields[10];
        if (!begins && remembered) {
            begins = (s_.groupBy[0] && r.LagerNr.toString() != remembered->LagerNr.toString()) ||
                     (s_.groupBy[1] && posValue(r.LagerPosX) != posValue(remembered->LagerPosX)) ||
                     (s_.groupBy[2] && posValue(r.LagerPosY) != posValue(remembered->LagerPosY)) ||
                     (s_.groupBy[3] && posValue(r.LagerPosZ) != posValue(remembered->LagerPosZ));
        }
        if (!begins) continue;
        isStart[i] = true;
        // Record numbers start at 1 so that 0 can stand for a blank. Grouped by compartment
        // number, rows A1, A1, A2 give the starts 1 and 3.
        starts.push_back(int(i) + 1);
        startNumbers << r.LagerNr.toString();
        remembered = &r;
        trace(QStringLiteral("S: ") + QString::number(i + 1));
    }

    // placement
    const bool numeric = s_.sort == 2 || s_.sort == 3;
    const std::optional<std::vector<int>> placed =
        LabelPlacement(std::clamp(s_.sort, 0, 3), starts, startNumbers, cols, rows, intOf(s_.countY, 0));
    // A refusal is settled before the device begins, so no print job has been opened at this
    // point.
    if (!placed) {
        WriteLog(QLatin1String(kLabelRefusal), 0, 0);
        result.outcome = LabelSheetResult::Refused;
        return result;
    }
    std::deque<int> placement(placed->begin(), placed->end());
    for (int e : placement) trace(QStringLiteral("T: ") + QString::number(e));

    // printing
    try {
        if (!device_.begin()) throw Exception(QStringLiteral("the print job cannot start on ") + device_.printerName());
        QPainter& p = device_.painter();
        int last = 0;
        int carried = 0;  // blank positions a full sheet leaves for the next one
        bool firstPage = true;
        while (!placement.empty()) {
            // begin() already supplies the first page, so a new one is requested only from the
            // second pass on.
            if (!firstPage && !device_.newPage()) throw Exception(QStringLiteral("no new page on ") + device_.printerName());
            ++result.pages;
            p.setPen(QPen(Qt::black));
            p.setBrush(QBrush(Qt::white));
            QFont font;
            if (!s_.fontName.isEmpty()) font.setFamily(s_.fontName);
            font.setPointSize(std::max(1, s_.fontSize));
            p.setFont(font);
            int offY = offYFor(rows), offX = offXFor(cols);
            // Without a first position the grid shrinks to the rows needed: 7 entries in 3 columns
            // use 3. A typed first position keeps the full grid, on which the start cell and the
            // returned next position are calculated. With a typed row count, the offset stays that
            // of the full count.
            if (s_.firstPos.isEmpty()) {
                const int used = int((placement.size() + std::size_t(cols) - 1) / std::size_t(cols));
                if (used < rows) {
                    rows = used;
                    if (s_.countY.isEmpty()) offY = offYFor(rows);
                }
            }
            if (!s_.marginX.isEmpty()) {
                // The centred offset is half the free width, so twice that is the largest margin
                // that keeps the grid on the page. With a centred offset of 40 dots, a larger
                // entry ends at 80, and the value used goes back to the edit in mm.
                offX = int(std::clamp(std::trunc(StrToFloatDef(s_.marginX, 0) * g.dpmmX), 0.0, double(std::max(0, 2 * offX))));
                result.marginX = FormatFloat(QStringLiteral("0.#"), offX / g.dpmmX);
            }
            if (!s_.marginY.isEmpty()) {
                offY = int(std::clamp(std::trunc(StrToFloatDef(s_.marginY, 0) * g.dpmmY), 0.0, double(std::max(0, 2 * offY))));
                result.marginY = FormatFloat(QStringLiteral("0.#"), offY / g.dpmmY);
            }
            if (s_.raster) {
                for (int i = 0; i <= cols; ++i) {
                    // The whole product is truncated once per line, so rounding errors do not add
                    // up across the sheet.
                    const int x = offX + int(std::trunc(W * i * g.dpmmX));
                    p.drawLine(x, offY, x, offY + int(std::trunc(H * g.dpmmY * rows)));
                }
                for (int j = 0; j <= rows; ++j) {
                    const int y = offY + int(std::trunc(H * g.dpmmY * j));
                    p.drawLine(offX, y, offX + int(std::trunc(W * cols * g.dpmmX)), y);
                }
            }
            int K = 0, L = 0;
            bool full = false;
            // With 3 columns and 8 rows, start 7 gives column 1 and row 2, both counted from 0. A
            // start beyond the sheet wraps around. Clearing it limits the offset to the first
            // page.
            if (firstPage && start > 0) {
                K = start % cols;
                L = (start / cols) % rows;
                start = 0;
            }
            firstPage = false;
            // Moves one cell to the right, then to the next row. Past the last row it returns to
            // the first cell and reports the sheet as full.
            auto step = [&] {
                if (++K < cols) return;
                K = 0;
                if (++L >= rows) {
                    L = 0;
                    full = true;
                }
            };
            if (numeric) {
                // Blanks left over from the previous sheet come first, then those at the front of
                // the list, so a label keeps its numbered cell across pages.
                for (; carried > 0 && !full; --carried) step();
                while (!placement.empty() && placement.front() == 0 && !full) {
                    placement.pop_front();
                    step();
                }
                full = false;  // a sheet of blanks wraps to its first cell
            }
            trace(QStringLiteral("---------------"));
            while (!full && !placement.empty()) {
                const int record = placement.front();
                placement.pop_front();
                // The blanks behind a label are taken out together with it. Blanks after the last
                // label therefore leave the list empty and do not open another page.
                int blanks = 0;
                if (numeric)
                    while (!placement.empty() && placement.front() == 0) {
                        placement.pop_front();
                        ++blanks;
                    }
                if (record <= 0) continue;  // a blank where no order leaves one
                std::vector<const LabelRow*> labelRows{&data[std::size_t(record - 1)]};
                // record is 1-based, so data[record] is already the row after the start. Rows are
                // added up to the next start: with starts 1 and 3, label 1 gets rows 1 and 2.
                for (std::size_t r = std::size_t(record); r < data.size() && !isStart[r]; ++r) labelRows.push_back(&data[r]);
                LabelLines lines = builder.BuildLabelLines(labelRows);
                const bool any = !lines.lines.isEmpty();
                builder.DrawLabel(p, std::move(lines), offX + K * g.LW, offY + L * g.LH);
                ++result.labels;
                last = L * cols + K + 1;
                trace(QStringLiteral("---------------"));
                // A label without any lines does not use up its cell; the next one is placed
                // there.
                if (any) step();
                for (; blanks > 0 && !full; --blanks) step();
                // On a sheet of 24, a label at position 23 with 3 blanks behind it uses one for
                // position 24 and carries 2, so the next label lands in the third cell of the new
                // sheet.
                carried = blanks;
            }
        }
        if (!device_.end()) throw Exception(QStringLiteral("the print job did not end on ") + device_.printerName());
        // last is the 1-based cell of the last label, so on a sheet of 24 it gives 6 after 5, and
        // 1 after 24.
        if (!s_.firstPos.isEmpty()) result.firstPos = QString::number(last % (cols * rows) + 1);
    } catch (...) {
        if (device_.printing()) device_.abort();  // no half job stays queued
        throw;
    }
    result.outcome = LabelSheetResult::Printed;
    return result;
}

// --- the dialog's device ----------------------------------------------------------------

namespace {
LabelSheetDeviceFactory& deviceFactory() {
    static LabelSheetDeviceFactory f;
    return f;
}
}  // namespace

namespace {
// What the run chose: the label printer is selected once, then the last dialog's choice
struct LabelPrinterChoice {
    // Set on the first print even if its dialog is cancelled. The other fields are filled only by
    // an accepted dialog; empty ones leave a new device as it is.
    bool selected = false;
    QString printer, paper;
    int copies = 0;
};
LabelPrinterChoice& lastChoice() {
    static LabelPrinterChoice c;
    return c;
}
LabelPrinterCatalogFactory& catalogFactory() {
    static LabelPrinterCatalogFactory f;
    return f;
}
// A device that is no printer offers no printers to choose from.
class NoPrinterCatalog : public PrinterCatalog {
public:
    explicit NoPrinterCatalog(LabelDevice& d) : d_(d) {}
    QStringList printers() const override { return {}; }
    QString current() const override { return d_.printerName(); }
    bool select(const QString&) override { return false; }

private:
    LabelDevice& d_;
};
}  // namespace

void SetLabelSheetDevice(LabelSheetDeviceFactory factory) {
    deviceFactory() = std::move(factory);
    lastChoice() = {};
}

void SetLabelPrinterCatalog(LabelPrinterCatalogFactory factory) {
    catalogFactory() = std::move(factory);
    // The remembered printer name came from the previous catalogue, so the choice starts over with
    // the new one.
    lastChoice() = {};
}

bool AskLabelPrinter(LabelDevice& device, const std::function<bool(LabelDevice&)>& dialog) {
    // Both possible catalogues live until the function returns, so the reference chosen below
    // stays valid through the dialog.
    std::unique_ptr<PrinterCatalog> own = catalogFactory() ? catalogFactory()(device) : nullptr;
    NoPrinterCatalog none(device);
    PrinterCatalog& catalog = own ? *own : none;
    LabelPrinterChoice& c = lastChoice();
    if (!c.selected) {
        LabelPrinter printer(device, catalog);
        printer.SelectLabelPrinter();
        c.selected = true;
    } else {
        if (!c.printer.isEmpty() && catalog.current() != c.printer) catalog.select(c.printer);
        if (!c.paper.isEmpty()) device.setPaperName(c.paper);
        if (c.copies > 0) device.setCopies(c.copies);
    }
    device.setPortrait();
    if (!(dialog ? dialog(device) : Dialogs::instance().printDialog(device))) return false;
    // Read back from the device after the dialog, so changes made there become the starting point
    // of the next print. A cancelled dialog keeps the earlier choice.
    c.printer = device.printerName();
    c.paper = device.paperName();
    c.copies = device.copies();
    return true;
}

// Gives null when no factory is installed; callers must check for it.
std::unique_ptr<LabelDevice> MakeLabelSheetDevice() { return deviceFactory() ? deviceFactory()() : nullptr; }

LabelSheetResult PrintLabelSheet(const LabelSheetSettings& settings, const std::optional<LabelDataRow>& dataRow,
                                 std::function<void(const QString&)> log) {
    // Declared first and so destroyed last: the run holds a reference to the device, and the
    // measurer is built on its paint device.
    std::unique_ptr<LabelDevice> device = MakeLabelSheetDevice();
    if (!device) {
        WriteLog(QStringLiteral("E: Etikettendruck: kein Drucker eingerichtet"), 0, clLogError);
        return {};
    }
    FontTextMeasurer measurer(device->paintDevice());
    LabelSheetRun run(settings, *device, measurer, std::move(log));
    run.dataRow = dataRow;
    return run.Run();
}

}  // namespace vorak
