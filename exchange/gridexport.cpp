/*
 * Turns a dataset into CSV or XML bytes in memory; writing those bytes to disk is a separate step.
 * Both builders pick their fields with exportedFields, then let forEachRecord move the cursor
 * while a callback adds one line per record, reading the current values through the field
 * pointers. ExportFieldText chooses the text of a value for both formats, and quoting or escaping
 * follows it. The callbacks must not move the dataset themselves, since the walk depends on its
 * position.
 */
#include "exchange/gridexport.h"

#include <QSaveFile>
#include <vector>

#include "database/dataset.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

bool isBild(const TField& f) { return f.FieldName().compare(QLatin1String("Bild"), Qt::CaseInsensitive) == 0; }

// The fields the exports write, in field order.
std::vector<TField*> exportedFields(const TDataSet& ds, bool onlyVisible) {
    std::vector<TField*> out;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TField* f = ds.Fields(i);
        if (isBild(*f) || (onlyVisible && !f->Visible())) continue;
        out.push_back(f);
    }
    return out;
}

// Walks every record from the first, then returns to the record that was current, the
// controls held meanwhile.
template <class F>
void forEachRecord(TDataSet& ds, F&& fn) {
    ds.DisableControls();
    const TBookmark mark = ds.GetBookmark();
    // Restoring in a destructor also covers an exception thrown by the callback. A bookmark that
    // is no longer valid is skipped, and the controls are enabled in either case, after the cursor
    // is back.
    struct Back {
        TDataSet& ds;
        const TBookmark& mark;
        ~Back() {
            if (ds.BookmarkValid(mark)) ds.GotoBookmark(mark);
            ds.EnableControls();
        }
    } back{ds, mark};
    for (ds.First(); !ds.Eof(); ds.Next()) fn();
}

QString csvQuoted(QString s) { return QLatin1Char('"') + s.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

bool nameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool nameChar(QChar c) {
    // The category test admits combining accents, so a letter stored as base character plus accent
    // keeps both.
    return nameStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.') || c.category() == QChar::Mark_NonSpacing;
}

}  // namespace

QString ExportFieldText(const TField& field) {
    switch (field.DataType()) {
    case TFieldKind::Memo:
    case TFieldKind::WideMemo:
    case TFieldKind::FmtMemo:
    case TFieldKind::Blob:
    case TFieldKind::Graphic:
    case TFieldKind::OraBlob:
    case TFieldKind::OraClob:
    case TFieldKind::TypedBinary: return field.AsString();
    default: return field.DisplayText();
    }
}

QByteArray GridCsvText(TDataSet& ds, bool onlyVisible) {
    const std::vector<TField*> fields = exportedFields(ds, onlyVisible);
    QStringList header;
    for (TField* f : fields) header << csvQuoted(f->FieldName());
    QString text = header.join(QLatin1Char(';')) + QLatin1Char('\n');
    forEachRecord(ds, [&] {
        QStringList line;
        for (TField* f : fields) line << csvQuoted(ExportFieldText(*f));
        text += line.join(QLatin1Char(';')) + QLatin1Char('\n');
    });
    // The three bytes are the UTF-8 byte-order mark, by which spreadsheet programs recognise the
    // encoding.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString XmlName(const QString& text) {
    QString out = text;
    // The first character follows the stricter rule: "2. Wahl" becomes "_._Wahl", as a digit may
    // not start a name, the dot may stand inside and the blank may not.
    for (int i = 0; i < out.size(); ++i)
        if (i == 0 ? !nameStart(out[i]) : !nameChar(out[i])) out[i] = QLatin1Char('_');
    return out.isEmpty() ? QStringLiteral("_") : out;
}

QString XmlAttributeText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        // A raw line break in an attribute would be read back as a blank by an XML parser; the
        // character references keep it.
        case '\r': out += QLatin1String("&#13;"); break;
        case '\n': out += QLatin1String("&#10;"); break;
        default:
            // XML 1.0 has no place for the other control characters
            if (c.unicode() >= 32 || c == QLatin1Char('\t')) out += c;
        }
    }
    return out;
}

QByteArray GridXmlText(TDataSet& ds, const QString& rootName, const QString& dateTime) {
    const std::vector<TField*> fields = exportedFields(ds, false);
    const QString root = XmlName(rootName);
    QStringList records;
    forEachRecord(ds, [&] {
        QString line = QStringLiteral("    <Data");
        for (TField* f : fields)
            line += QLatin1Char(' ') + XmlName(f->FieldName()) + QStringLiteral("=\"") + XmlAttributeText(ExportFieldText(*f)) +
                    QLatin1Char('"');
        records << line + QStringLiteral("/>\r\n");
    });
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n  <") + root + QStringLiteral(" DateTime=\"") +
                   XmlAttributeText(dateTime) + QLatin1Char('"');
    // Without records the root closes itself, so there is no separate end tag. The records are
    // collected apart from the header so that this can be decided after the walk.
    if (records.isEmpty()) return (text + QStringLiteral("/>\r\n")).toUtf8();
    text += QStringLiteral(">\r\n") + records.join(QString()) + QStringLiteral("  </") + root + QStringLiteral(">\r\n");
    return text.toUtf8();
}

void WriteExportFile(const QString& file, const QByteArray& bytes) {
    QSaveFile f(file);
    // The tests run in order, so a short write never reaches commit(). Until commit() the bytes
    // sit in a temporary file, which QSaveFile discards when it is destroyed uncommitted.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw Exception(QStringLiteral("Cannot write ") + file + QStringLiteral(": ") + f.errorString());
}

}  // namespace vorak
