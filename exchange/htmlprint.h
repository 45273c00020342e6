#pragma once
// The template engine of the HTML prints: single-record templates, list templates with a
// repeated block (and sub-blocks), the values as a print writes them, pictures as data URLs,
// the page-list title and the output file names. Everything here is pure: inputs are the
// template text, rows as views of fields, the picture texts and the clock; the dataset side
// lives in exchange/htmlprint_data.* and the window side in exchange/forms/print_form.cpp.
//
//   PrintRow row = {...};                       // name, display text, full text, date
//   QString page = FillRecordTemplate(tmpl, row, clock, [&] { return pictures; });
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vorak {

// One field of a row as a template sees it.
struct PrintField {
    QString name;     // as the dataset names it
    QString display;  // display text (display handler or format)
    QString full;     // full text (memos uncut)
    std::optional<QDate> date;  // the date of the field (none: NULL; day zero is printed then)
    bool isDate = false;
};
using PrintRow = std::vector<PrintField>;

// The clock of a print and the date format setting ("dd.mm.yyyy" when empty).
struct PrintClock {
    QDateTime now;
    QString dateFormat;
};

// A value as a print writes it: for an HTML template encoded with "<br>" line breaks and
// "&nbsp;" for an empty result; raw otherwise.
QString HtmlValue(const QString& text, bool html);
// The locale's short date (four-digit year) and long time.
QString ShortDateText(const QDate& date);
QString LongTimeText(const QTime& time);
// A date placeholder's text: the date, or the day zero (30.12.1899) when NULL.
QString PrintDateText(const std::optional<QDate>& date);

// "$NOW$", "$DATE$", "$TIME$" replaced in t.
void ReplaceClock(QString& t, const PrintClock& clock);

// One picture of table foto.
struct PrintPicture {
    QString type;  // BildTyp
    QByteArray bytes;
};
// The media subtype of a BildTyp: lower case, only [a-z0-9.+-]; "octet-stream" otherwise.
QString ImageMediaType(const QString& bildTyp);
// The image elements of the pictures (empty pictures skipped), each followed by "&nbsp;".
QString ImageTags(const std::vector<PrintPicture>& pictures);

// ---- single records -------------------------------------------------------------------

// The single template of a page dataset ("Hist_1", "Projekt_1", ...); empty when none.
QString SingleTemplateOf(const QString& dataset);
// The template with the clock, every field of row in order and, when the text holds
// "$IMAGE$", the picture text (images is called only then).
QString FillRecordTemplate(const QString& tmpl, const PrintRow& row, const PrintClock& clock,
                           const std::function<QString()>& images);
// The file name of a record print: templateName + "_" + id + ".htm", made a plain file name.
QString RecordFileName(const QString& templateName, qint64 id);

// ---- lists ----------------------------------------------------------------------------

extern const char* const kMarkStart;       // "<!-- $START$ -->"
extern const char* const kMarkEnd;         // "<!-- $END$ -->"
extern const char* const kMarkStartDetMain;
extern const char* const kMarkEndDetMain;
extern const char* const kMarkStartDet;
extern const char* const kMarkEndDet;

// A text cut at a marker pair: the markers stay inside the block.
struct TemplateCut {
    QString head, block, tail;
};
// Head before s, block from s through the end marker (end at e, length endLength), tail after.
TemplateCut CutAt(const QString& text, int s, int e, int endLength);
// The cut of a list template for PrintListe: nullopt when the markers are missing and
// the list has more than one row (the marker message). html: the block keeps its markers.
std::optional<TemplateCut> CutListTemplate(const QString& text, int dataRows, bool html);
// The three cuts of a detail-list template; nullopt when a required marker pair is missing.
struct DetTemplateCut {
    QString head, tail;            // around the row block
    QString mainHead, mainTail;    // around the main block (empty without DETMAIN markers)
    QString subHead, subBlock, subTail;
};
std::optional<DetTemplateCut> CutDetTemplate(const QString& text);

// Whether a template file name is an HTML template (".htm"/".html", any case).
bool IsHtmlTemplate(const QString& fileName);

// Values of one list piece.
struct ListPieceInput {
    const PrintRow* main = nullptr;  // none: no "$MAIN." replacements
    const PrintRow* data = nullptr;  // the data row (none: nothing)
    bool html = true;
    int n = 0;
    // "$LIEF?_" + X: the display text of the chosen supplier's field, nullopt = skipped
    std::function<std::optional<QString>(const QString& x)> supplierValue;
    std::function<QString()> image;         // "$IMAGE$"
    std::function<QString()> mainImage;     // "$MAIN.IMAGE$"
    std::function<std::optional<QString>()> projectImage;  // "$PROJEKT.IMAGE$"; nullopt = stays
};
// FillListBlock of one piece of a PrintListe template.
QString FillListPiece(QString piece, const ListPieceInput& in, const PrintClock& clock);
// A detail-list piece of the main rows (always HTML).
QString FillDetMainPiece(QString piece, const PrintRow* main, const PrintRow* data, int n, const PrintClock& clock);
// A sub-row piece: "$DET." fields, "$DET.WWW$" from the shop address, "$N$".
QString FillDetSubPiece(QString piece, const PrintRow& sub, const QString& shopAddress, int n,
                        const PrintClock& clock);
// The link target of a shop address: "http://" unless http(s), umlauts spelt out, "µ"
// as "%B5"; empty when the address names another scheme.
QString ShopLinkAddress(const QString& address);
// The sums of a list ("0.00", "0.00", "0.####" in the locale's decimal separator).
void ReplaceSums(QString& text, double gPreis, double vpSum, double menge);

// The output name of a list print: template base name, "_" + order number, or the main
// record's name and address, or the data's name; blanks as "_", one "_" at a time; the
// extension ".htm" or (other templates) the template's own; a plain file name.
struct ListNameInput {
    QString templateFile;  // file name (a path is allowed)
    bool html = true;
    std::optional<QString> auftrag;        // Data's Auftrag of the last row, when Data has it
    std::optional<QString> mainName;       // Main's Bezeichnung, when Main has it
    std::optional<QString> mainAdr;        // display text of Main's Adr_ID, when Main has it
    bool mainGiven = false;
    std::optional<QString> dataName;       // Data's Bezeichnung of the last row
};
QString ListFileName(const ListNameInput& in);

// ---- page-list print ------------------------------------------------------------------

// What the title of a page-list print reads from the window.
struct PrintTitleView {
    std::function<QString(const QString& pageControl)> activeSheet;  // object name, empty when none
    std::function<QString(const QString& sheet)> caption;            // tab caption
    std::function<QString(const QString& tree)> selectedNode;        // selected node's text
    std::function<QString(const QString& dataset, const QString& field)> value;  // current row
};
// The title: page captions, master records, the key suffixes " - F10" … " - F2" removed.
QString PageListTitle(const QString& dataset, const QString& sender, bool fromGridMenu, const PrintTitleView& view);
// The file name of a title (without directory): "/" → "_", a plain file name, blanks → "_",
// no ":", one "_" at a time, ".htm".
QString PageListFileName(const QString& title);

// ---- popup --------------------------------------------------------------------------------

// The record kinds of the print popup.
struct PrintKind {
    QString single;      // single template name
    QString prefix;      // special templates' prefix
    QString target;      // dataset the special entries refer to
    QStringList posts;   // datasets posted first, in order
};
std::optional<PrintKind> PrintKindOf(const QString& dataset);
// The caption of a special entry: without the prefix and the last four characters.
QString SpecialCaption(const QString& fileName, const QString& prefix);

}  // namespace vorak
