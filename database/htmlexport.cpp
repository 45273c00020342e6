/*
 * Writes the rows of an open dataset as one HTML table with a heading, a totals row and embedded
 * pictures. ExportDataSetToHTML first works out per visible column how its cells are written and
 * whether it is summed, then walks the rows once, sending each line to PageText and adding to the
 * totals as it goes. PictureReader fetches a row's picture over the dataset's connection, and
 * recordPicture decides which picture applies. The page replaces the target only at Commit, so
 * that call must come last. Guards hold the wait cursor and the disabled controls for the length
 * of the export and undo them on an exception too.
 */
#include "database/htmlexport.h"

#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <map>
#include <memory>

#include "database/dataset.h"
#include "foundation/KvUtilK.h"
#include "foundation/htmlcodec.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

// The attribute ends with a blank because callers put it straight between the tag name and the
// closing bracket. Left is also the answer for a value outside the enumeration.
QString alignText(TFieldAlignment a) {
    switch (a) {
    case TFieldAlignment::Right:
        return QStringLiteral("align=\"right\" ");
    case TFieldAlignment::Center:
        return QStringLiteral("align=\"center\" ");
    case TFieldAlignment::Left:
        break;
    }
    return QStringLiteral("align=\"left\" ");
}

bool sameName(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Foto_ID and Bild never become columns, even when visible: the picture gets a table row of its
// own below the record.
bool isShown(const TField* f) {
    return f->Visible() && !sameName(f->FieldName(), "Foto_ID") && !sameName(f->FieldName(), "Bild");
}

bool isByteKind(TFieldKind k) {
    switch (k) {
    case TFieldKind::Bytes:
    case TFieldKind::VarBytes:
    case TFieldKind::Blob:
    case TFieldKind::TypedBinary:
    case TFieldKind::OraBlob:
        return true;
    default:
        return false;
    }
}

bool isMemoKind(TFieldKind k) {
    return k == TFieldKind::Memo || k == TFieldKind::FmtMemo || k == TFieldKind::WideMemo || k == TFieldKind::OraClob;
}

QStringList linesOf(const QString& text) {
    TStringList l;
    l.SetText(text);
    return l.toQStringList();
}

// A value as cell text: & < > and the double quote escaped, line breaks kept.
QString cellText(const QString& s) {
    QString r = HTMLEncode(s, true);
    return r.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

// Link cell of a stored manual link: only harmless schemes get a link.
QString handbuchCell(const QString& display) {
    // Double quotes are dropped from the target only; the visible text keeps them in escaped form.
    QString target = display;
    target.remove(QLatin1Char('"'));
    const QString text = cellText(display);
    // The scheme needs at least two characters before the colon. A drive letter such as "C:"
    // therefore does not count as a scheme, and the value is handled as a file path.
    static const QRegularExpression schemeRe(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]+):"));
    const auto m = schemeRe.match(target.trimmed());
    QString href;
    if (m.hasMatch()) {
        const QString scheme = m.captured(1).toLower();
        static const QStringList allowed = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                            QStringLiteral("mailto"), QStringLiteral("file")};
        // A scheme outside the list is shown as plain text without a link. The comparison works
        // because the scheme was put into lower case.
        if (!allowed.contains(scheme)) return text;
        href = target.trimmed();
    } else {
        href = QUrl::fromLocalFile(target.trimmed()).toString(QUrl::FullyEncoded);
    }
    return QStringLiteral("<a href=\"") + HTMLAttributeEscape(href) + QStringLiteral("\" target=\"_blank\">") + text +
           QStringLiteral("</a>");
}

// Each line of the field is taken as one address and gets its own link, so several addresses in
// one field stay separately clickable.
QString emailCell(const QString& display) {
    QStringList parts;
    for (const QString& line : linesOf(display)) {
        QString addr = line;
        addr.remove(QLatin1Char('"'));
        parts << QStringLiteral("<a href=\"mailto:") + HTMLAttributeEscape(addr) + QStringLiteral("\">") +
                     cellText(line) + QStringLiteral("</a>");
    }
    return parts.join(QStringLiteral("<br>"));
}

// Each line becomes a dial link with the number reduced to digits and "+", while the visible text
// stays as entered. "0049 (30) 123" turns into "+49 (30) 123" and then into "tel:+4930123".
QString telefonCell(const QString& display) {
    QStringList parts;
    for (const QString& line : linesOf(display)) {
        QString n = line.trimmed().toUpper();
        if (n.startsWith(QLatin1String("00"))) n = QLatin1Char('+') + n.mid(2);
        QString number;
        for (QChar c : n)
            if (c == QLatin1Char('+') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) number += c;
        // A plus sign is accepted only in front. A line without digits or plus, or one like
        // "12+34", is written as plain text.
        if (!number.isEmpty() && !number.mid(1).contains(QLatin1Char('+')))
            parts << QStringLiteral("<a class=\"o\" href=\"tel:") + number + QStringLiteral("\" >") +
                         cellText(line) + QStringLiteral("</a>");
        else
            parts << cellText(line);
    }
    return parts.join(QStringLiteral("<br>"));
}

// How a column's cells are written; worked out from the field once per export.
enum class CellKind { Picture, Text, Secret, Manual, Email, Phone, Plain };

// The field's kind is tested before its name, so a memo or binary field is written as text
// whatever it is called. Names compare without regard to case, and for email and telefon the
// beginning is enough, so "Telefon2" is a phone column too.
CellKind cellKindOf(const TField* f) {
    const QString name = f->FieldName();
    if (f->Kind() == TFieldKind::Graphic) return CellKind::Picture;
    if (isByteKind(f->Kind()) || isMemoKind(f->Kind())) return CellKind::Text;
    if (sameName(name, "Passwort") || sameName(name, "WLanPasswort")) return CellKind::Secret;
    if (sameName(name, "Handbuch")) return CellKind::Manual;
    if (name.startsWith(QLatin1String("email"), Qt::CaseInsensitive)) return CellKind::Email;
    if (name.startsWith(QLatin1String("telefon"), Qt::CaseInsensitive)) return CellKind::Phone;
    return CellKind::Plain;
}

QString cellContent(TField* f, CellKind kind) {
    const QString display = f->DisplayText();
    // An empty value is written as a non-breaking space for every kind, so the cell is never
    // without content. This comes before the switch, so an empty password shows no stars.
    if (display.isEmpty()) return QStringLiteral("&nbsp;");
    switch (kind) {
    case CellKind::Picture:
        // The binary content of a picture field has no text form for a cell.
        return QStringLiteral("&nbsp;");
    case CellKind::Text:
        // Here the field's content is written instead of its display text, which only served for
        // the empty test above.
        return cellText(f->AsString());
    case CellKind::Secret:
        // The number of stars is fixed, so the length of the password does not show.
        return QStringLiteral("*****");
    case CellKind::Manual:
        return handbuchCell(display);
    case CellKind::Email:
        return emailCell(display);
    case CellKind::Phone:
        return telefonCell(display);
    case CellKind::Plain:
        break;
    }
    return cellText(display);
}

enum class SumKind { Aufwand, Menge, GPreis, Count, Lief1, Lief2, Gewicht, VPSum };

// The running total of one column. Menge and Count use whole, the other kinds use sum; sumText
// reads the same member, so a new kind has to be entered consistently in both places.
struct SumCell {
    SumKind kind;
    TFieldAlignment align;
    double sum = 0;
    qint64 whole = 0;
};

// Looks the column name up among the summed ones, ignoring case but requiring the full name.
// Without a match kind stays as it was, so the caller may use it only when the result is true.
bool sumKindOf(const QString& name, SumKind& kind) {
    static const std::pair<const char*, SumKind> table[] = {
        {"Aufwand", SumKind::Aufwand}, {"Menge", SumKind::Menge},         {"GPreis", SumKind::GPreis},
        {"ID", SumKind::Count},        {"Lief1_GPreis", SumKind::Lief1}, {"Lief2_GPreis", SumKind::Lief2},
        {"Gewicht", SumKind::Gewicht}, {"VPSum", SumKind::VPSum}};
    for (const auto& [n, k] : table)
        if (sameName(name, n)) {
            kind = k;
            return true;
        }
    return false;
}

QString sumText(const SumCell& c) {
    switch (c.kind) {
    case SumKind::Menge:
    case SumKind::Count:
        return QString::number(c.whole);
    case SumKind::GPreis:
        // Prices show two to five decimals, 12.5 with two of them; the other fractional totals
        // show one to five.
        return FormatFloat(QStringLiteral("0.00###"), c.sum);
    default:
        return FormatFloat(QStringLiteral("0.0####"), c.sum);
    }
}

// A missing field and a NULL both count as 0, so they leave a total unchanged.
double valueOr0(const TField* f) { return f && !f->IsNull() ? f->AsFloat() : 0.0; }

// Stands in when Style.css is absent or empty. The text includes the style tags themselves.
const char* const kBuiltInStyle[] = {
    "<style> {",
    "  @media screen {",
    "      h1,h2,h3,h4,p,ul,ol,li,div,b,i,body,table,tr,td,th {",
    "        font-family: Arial, Helvetica, sans-serif; }",
    "    }",
    "  @media print {",
    "      h1,h2,h3,h4,p,ul,ol,li,div,b,i,body,table,tr,td,th {",
    "        font-family: Arial, Helvetica, sans-serif; }",
    "    } }",
    "</style>",
};

struct Picture {
    QByteArray data;
    QString type;
};

// Reads the pictures of the exported rows. A part without its own picture shows its type's
// picture, so the type lookups and the type pictures are kept for the run of one export:
// many rows share a type, and one query per row made the export many times slower than
// reading the rows themselves.
class PictureReader {
public:
    // The queries exist only for a TZQuery with a connection. For other datasets exists() is
    // false, and foto and typeFoto must not be called, since both use the queries without testing
    // them.
    explicit PictureReader(TDataSet& ds) {
        auto* q = dynamic_cast<TZQuery*>(&ds);
        if (q && q->Connection()) {
            fotoQuery_ = std::make_unique<TZReadOnlyQuery>();
            fotoQuery_->SetConnection(q->Connection());
            fotoQuery_->SQL().SetText(QStringLiteral("SELECT * FROM foto WHERE ID=:ID"));
            typQuery_ = std::make_unique<TZReadOnlyQuery>();
            typQuery_->SetConnection(q->Connection());
            typQuery_->SQL().SetText(QStringLiteral("SELECT * FROM tree_typ WHERE ID=:ID"));
        }
    }
    bool exists() const { return fotoQuery_ != nullptr; }

    // Data and type stay empty when the row or its fields are missing; the caller recognises "no
    // picture" by the empty data.
    Picture foto(qint64 id) {
        Picture p;
        open(*fotoQuery_, id);
        if (!fotoQuery_->IsEmpty()) {
            if (TField* f = fotoQuery_->FindField(QStringLiteral("Bild"))) p.data = f->AsBytes();
            if (TField* f = fotoQuery_->FindField(QStringLiteral("BildTyp"))) p.type = f->AsString();
        }
        fotoQuery_->Close();
        return p;
    }

    // Returns the picture of a type from the cache, or reads it in two steps: tree_typ gives the
    // Foto_ID, foto gives the picture.
    Picture typeFoto(qint64 treeTypId) {
        auto known = typeFotos_.find(treeTypId);
        if (known != typeFotos_.end()) return known->second;
        open(*typQuery_, treeTypId);
        qint64 id = 0;
        if (!typQuery_->IsEmpty())
            if (TField* f = typQuery_->FindField(QStringLiteral("Foto_ID")); f && !f->IsNull()) id = f->AsLargeInt();
        typQuery_->Close();
        Picture p = id > 0 ? foto(id) : Picture{};
        // An empty result is stored as well, so a type without a picture is not looked up again
        // for each of its rows.
        typeFotos_.emplace(treeTypId, p);
        return p;
    }

private:
    static void open(TZReadOnlyQuery& q, qint64 id) {
        // The statement is logged with its ID on a single line, which is why the line breaks in
        // the SQL are replaced.
        if (LogLevel >= 1) {
            QString line = q.SQL().Text() + QStringLiteral(" [ID=") + QString::number(id) + QLatin1Char(']');
            line.replace(QLatin1Char('\n'), QLatin1Char(' '));
            WriteLog(line.trimmed(), 0, clNone);
        }
        // The query is reused for one ID after the other, so it is closed before the parameter
        // changes and opened afresh.
        q.Close();
        q.ParamByName(QStringLiteral("ID"))->SetAsInteger(id);
        q.Open();
    }
    std::unique_ptr<TZReadOnlyQuery> fotoQuery_;
    std::unique_ptr<TZReadOnlyQuery> typQuery_;
    std::map<qint64, Picture> typeFotos_;
};

// Chooses a row's picture in this order: its own Foto_ID, then the picture of its tree_typ_ID. A
// Foto_ID of 1 or more is final: if that picture has no data, the type's picture is not tried.
Picture recordPicture(TDataSet& ds, PictureReader& reader) {
    TField* fotoId = ds.FindField(QStringLiteral("Foto_ID"));
    // Without a Foto_ID column, or without a connection to read from, the picture can only come
    // from the dataset itself, and only if it has both Bild and BildTyp and Bild is visible.
    if (!fotoId || !reader.exists()) {
        TField* bild = ds.FindField(QStringLiteral("Bild"));
        TField* typ = ds.FindField(QStringLiteral("BildTyp"));
        if (bild && typ && bild->Visible()) return Picture{bild->AsBytes(), typ->AsString()};
        return {};
    }
    // Hiding the Foto_ID column switches the pictures off for the whole export, the type pictures
    // included.
    if (!fotoId->Visible()) return {};
    const qint64 id = fotoId->IsNull() ? 0 : fotoId->AsLargeInt();
    if (id >= 1) return reader.foto(id);
    TField* treeTyp = ds.FindField(QStringLiteral("tree_typ_ID"));
    const qint64 typId = treeTyp && !treeTyp->IsNull() ? treeTyp->AsLargeInt() : 0;
    if (typId > 0) return reader.typeFoto(typId);
    return {};
}

// The page, written like a UTF-8 string list (BOM, "\n" after every line). A list item per
// cell cost more than the cells themselves on long lists, and holding the whole page of a long
// list in memory cost as much again: the lines go into the file in pieces as they are made.
// The file is replaced only by a complete page; an export that fails leaves the old one.
class PageText {
public:
    explicit PageText(const QString& fileName) : file_(fileName) {
        // QSaveFile writes to a temporary file beside the target; if Commit is never reached, its
        // destructor discards that file.
        if (!file_.open(QIODevice::WriteOnly)) throw EFCreateError(fileName);
        file_.write("\xEF\xBB\xBF");
    }
    void Add(const QString& line) {
        text_ += line;
        text_ += QLatin1Char('\n');
        flushIfLong();
    }
    // A line made of pieces, without a temporary text for the whole line.
    void AddPieces(std::initializer_list<QStringView> pieces) {
        // The views are only read during the call, so they may point to temporaries of the calling
        // expression, as the cell content does.
        for (QStringView p : pieces) text_ += p;
        text_ += QLatin1Char('\n');
        flushIfLong();
    }
    void AddStrings(const TStringList& lines) {
        for (int i = 0; i < lines.Count(); ++i) Add(lines[i]);
    }
    void Commit() {
        flush();
        // A failed write is not tested when it happens; QSaveFile remembers it and commit then
        // returns false, so the error comes out here and the old file stays.
        if (!file_.commit()) throw EFCreateError(file_.fileName());
    }

private:
    void flushIfLong() {
        // The limit is 65536 UTF-16 units. It is tested only after a complete line, so a character
        // made of two units is not torn apart between two conversions to UTF-8.
        if (text_.size() >= 1 << 16) flush();
    }
    void flush() {
        file_.write(text_.toUtf8());
        text_.clear();  // keeps its capacity
    }
    QSaveFile file_;
    QString text_;
};

class CursorGuard {
public:
    CursorGuard() {
        // An override cursor exists only in a GUI application; in a console program, or without an
        // application object, the guard does nothing. set_ keeps the restore paired with the set.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            set_ = true;
        }
    }
    ~CursorGuard() {
        if (set_) QGuiApplication::restoreOverrideCursor();
    }

private:
    bool set_ = false;
};

// Keeps bound controls from following the cursor through the rows, and enables them again when the
// export returns or throws.
class ControlsGuard {
public:
    explicit ControlsGuard(TDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
    ~ControlsGuard() { ds_.EnableControls(); }

private:
    TDataSet& ds_;
};

}  // namespace

void ExportDataSetToHTML(TDataSet& ds, const QString& title, const QString& fileName, const QString& templateDir) {
    TraceScope trace(QStringLiteral("ExportDataSetToHTML"));
    // A closed or empty dataset ends the export before the file is opened, so an existing page
    // stays as it is.
    if (!ds.Active() || ds.IsEmpty()) return;
    CursorGuard cursor;
    // The position is saved before First moves it, so the caller finds the same record after a
    // completed export.
    const TBookmark mark = ds.GetBookmark();
    ControlsGuard controls(ds);
    ds.First();

    // This one dataset gets a computed GPreis column right after EPreis. The flag also keeps a
    // GPreis field of its own out of the totals.
    const bool bLager = ds.Name() == QLatin1String("qBLager");
    PageText out(fileName);
    const QString encTitle = HTMLEncode(title, true);
    out.Add(QStringLiteral("<html><head><title>") + encTitle + QStringLiteral("</title>"));
    out.Add(QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">"));
    TStringListUTF8 style;
    // The file name is appended directly, so templateDir has to end with a path separator. The
    // lines of Style.css go into the head unchanged, which means the file must bring its own style
    // tags.
    if (!templateDir.isEmpty() && FileExistsU8(templateDir + QStringLiteral("Style.css")))
        style.LoadFromFile(templateDir + QStringLiteral("Style.css"));
    if (style.Count() > 0) {
        out.AddStrings(style);
    } else {
        for (const char* l : kBuiltInStyle) out.Add(QString::fromLatin1(l));
    }
    out.Add(QStringLiteral("</head>"));
    out.Add(QStringLiteral("<body><font size=1 face=\"Arial, Helvetica, sans-serif\">"));
    out.Add(QStringLiteral("<table border=\"0\" width=\"100%\" cellspacing=\"0\"><tr><td align=\"center\">"));
    out.Add(QStringLiteral("<font size=4><b>") + encTitle + QStringLiteral("</b></font></td></tr></table>"));
    out.Add(QStringLiteral("<table border=\"1\" width=\"100%\" cellspacing=\"0\"><thead>"));
    out.Add(QStringLiteral("<tr valign=\"top\">"));

    // What a column's cells need is worked out once, not for every row.
    struct Column {
        TField* field;
        QString align;
        QString cellStart;
        bool summed;
        SumKind kind;
        bool withTotalPrice;
        CellKind cell;
    };
    std::vector<Column> shown;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TField* f = ds.Fields(i);
        if (!isShown(f)) continue;
        // The kind set here is only a placeholder; it has a meaning once summed is true.
        Column c{f, alignText(f->Alignment()), {}, false, SumKind::Menge, bLager && sameName(f->FieldName(), "EPreis"),
                 cellKindOf(f)};
        c.cellStart = QStringLiteral("<td ") + c.align + QStringLiteral("><font size=2>");
        // sumKindOf has to stand on the left: it fills c.kind, which the right side reads.
        c.summed = sumKindOf(f->FieldName(), c.kind) && !(bLager && c.kind == SumKind::GPreis);
        shown.push_back(c);
    }
    // Counts the table's real columns including the computed one, since the colspans of the
    // picture row and the totals row depend on it. Three fields with EPreis among them give 4 when
    // the dataset is qBLager.
    int columnCount = 0;
    for (const Column& column : shown) {
        TField* f = column.field;
        const QString& a = column.align;
        out.Add(QStringLiteral("<th ") + a + QStringLiteral("><b><font size=3>") + HTMLEncode(f->DisplayLabel(), true) +
                QStringLiteral("</font></b></th>"));
        ++columnCount;
        if (column.withTotalPrice) {
            out.Add(QStringLiteral("<th ") + a + QStringLiteral("><b><font size=3>GPreis</font></b></th>"));
            ++columnCount;
        }
    }
    out.Add(QStringLiteral("</tr></thead>"));

    // One reader serves the whole loop, so its cache of type pictures lasts across the rows.
    PictureReader pictures(ds);
    TField* druck = ds.FindField(QStringLiteral("Druck"));
    TField* menge = ds.FindField(QStringLiteral("Menge"));
    // The map's order by column matters: the totals row is written from left to right in one pass.
    std::map<int, SumCell> sums;  // by column index
    // Creates the total on its first use and returns it by reference, so the caller adds to it in
    // place. Columns get an entry only once a row is written.
    auto addSum = [&](int col, SumKind kind, TFieldAlignment align) -> SumCell& {
        auto it = sums.find(col);
        if (it == sums.end()) it = sums.emplace(col, SumCell{kind, align}).first;
        return it->second;
    };

    for (; !ds.Eof(); ds.Next()) {
        if (druck && !druck->IsNull()) {
            bool ok = false;
            const int v = druck->AsString().trimmed().toInt(&ok);
            // A Druck value that reads as the number 0, or a Boolean that is false, leaves the row
            // out of the page, its picture and the totals. NULL and other text let the row
            // through.
            if (ok ? v == 0 : (druck->Kind() == TFieldKind::Boolean && !druck->AsBoolean())) continue;
        }
        out.Add(QStringLiteral("<tr valign=\"top\">"));
        // Counts table columns, not fields: it advances once more after a computed price, in step
        // with columnCount, so totals land under the right heading.
        int col = 0;
        for (const Column& column : shown) {
            TField* f = column.field;
            out.AddPieces({column.cellStart, cellContent(f, column.cell), u"</font></td>"});
            if (column.summed) {
                SumCell& c = addSum(col, column.kind, f->Alignment());
                switch (column.kind) {
                case SumKind::Menge:
                    // Amounts are added as whole numbers; a NULL adds nothing.
                    c.whole += f->IsNull() ? 0 : f->AsLargeInt();
                    break;
                case SumKind::Count:
                    // The ID column's total is the number of rows written, not a sum of the IDs.
                    c.whole += 1;
                    break;
                case SumKind::Gewicht:
                    // Weights are per piece and are multiplied by the amount: 2.5 with Menge 4
                    // adds 10. If the dataset has no Menge field, the weight counts once.
                    c.sum += menge ? valueOr0(f) * valueOr0(menge) : valueOr0(f);
                    break;
                default:
                    c.sum += valueOr0(f);
                    break;
                }
            }
            ++col;
            if (column.withTotalPrice) {
                QString cell = QStringLiteral("&nbsp;");
                // The row's total price, shown only when price and amount both have a value;
                // otherwise the cell stays blank. A price of 3.2 with Menge 5 gives 16.
                if (menge && !f->IsNull() && !menge->IsNull())
                    cell = FormatFloat(QStringLiteral("0.00###"), f->AsFloat() * menge->AsFloat());
                out.Add(column.cellStart + cell +
                        QStringLiteral("</font></td>"));
                SumCell& c = addSum(col, SumKind::GPreis, f->Alignment());
                c.sum += menge ? valueOr0(f) * valueOr0(menge) : valueOr0(f);
                ++col;
            }
        }
        out.Add(QStringLiteral("</tr>"));
        const Picture pic = recordPicture(ds, pictures);
        // Rows without picture data get no extra table row.
        if (!pic.data.isEmpty()) {
            out.Add(QStringLiteral("<tr valign=\"top\"><td align=\"center\" colspan=\"") + QString::number(columnCount) +
                    QStringLiteral("\">"));
            // The picture is embedded as a data URL, so the page needs no image files beside it.
            // The type from the database becomes the subtype, "PNG" giving "image/png".
            out.Add(QStringLiteral("<img src=\"data:image/") + pic.type.toLower() + QStringLiteral(";base64,"));
            out.Add(QString::fromLatin1(pic.data.toBase64()));
            out.Add(QStringLiteral("\"></td></tr>"));
        }
    }

    // No totals row is written if no column is summed or every row was left out through Druck.
    if (!sums.empty()) {
        out.Add(QStringLiteral("<tr valign=\"top\">"));
        int cur = 0;
        bool firstGap = true;
        // Fills the columns between two totals with one wide cell. The first such cell carries the
        // label, wherever it falls; later ones are blank.
        auto gap = [&](int width) {
            out.Add(QStringLiteral("<td align=\"left\" colspan=\"") + QString::number(width) + QStringLiteral("\">") +
                    (firstGap ? QStringLiteral("Summe:") : QStringLiteral("&nbsp;")) + QStringLiteral("</td>"));
            firstGap = false;
        };
        for (const auto& [idx, cell] : sums) {
            if (idx > cur) gap(idx - cur);
            out.Add(QStringLiteral("<td ") + alignText(cell.align) + QStringLiteral("><font size=2>") + sumText(cell) +
                    QStringLiteral("</font></td>"));
            // Points to the first column not yet covered. With totals in columns 2 and 5 of 7, the
            // row is a gap of 2, a total, a gap of 2, a total and a gap of 1, which makes 7 again.
            cur = idx + 1;
        }
        if (cur < columnCount) gap(columnCount - cur);
        out.Add(QStringLiteral("</tr>"));
    }
    out.Add(QStringLiteral("</table></font></body></html>"));

    // Writes out the rest of the buffer and puts the new page in place of the old file; lines
    // added after this would be lost.
    out.Commit();
    // Runs while the controls are still disabled, so bound controls wake up on the original
    // record.
    if (mark.Valid()) ds.GotoBookmark(mark);
}

}  // namespace vorak
