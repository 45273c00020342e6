/*
 * Turns the rows of an open position query into up to three delimited text files, as an INI
 * template directs. RunPositionExport drives the work: ReadExportColumns resolves the template's
 * columns against the query, ExportCellText computes the cells of the current row, and
 * WriteExportFile names, encodes and replaces a file. The columns must be read before the first
 * cell, because their number formats are stored on the query's own fields. Rows are collected in
 * memory and written only after the last one, so a wrong template or bad JSON leaves the existing
 * files as they were.
 */
#include "exchange/positionexport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>
#include <cmath>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/KvUtilK.h"
#include "foundation/numberformat.h"
#include "foundation/paths.h"
#include "foundation/sqlliterals.h"
#include "foundation/textencoding.h"

namespace vorak {

namespace {
const QString kGeneral = QStringLiteral("General");
const QString kCalculator = QStringLiteral("Calculator");

// Ignores case because SQL engines such as Firebird report unquoted column names in upper case;
// "POSX" must still match "PosX".
bool sameName(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Decides which columns ExportCellText writes as bare digits; a kind not listed here keeps the
// column's display text.
bool isWholeKind(TFieldKind k) {
    switch (k) {
        case TFieldKind::Smallint:
        case TFieldKind::Integer:
        case TFieldKind::Word:
        case TFieldKind::AutoInc:
        case TFieldKind::Largeint:
            return true;
        default:
            return false;
    }
}

// A computed number in the column's display format (without one: as the column writes it).
QString numberText(const TField* f, double v) {
    if (!f->DisplayFormat().isEmpty()) return FormatFloat(f->DisplayFormat(), v);
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 comes out as "0.3", not
    // "0.30000000000000004".
    QString t = QString::number(v, 'g', 15);
    // QString::number writes a point whatever the locale. The system's separator has to be put in
    // here, because ExportCellText later looks for that one when it swaps in the template's.
    if (DecimalSeparator() != QLatin1Char('.')) t.replace(QLatin1Char('.'), DecimalSeparator());
    return t;
}

// A missing column and NULL both count as 0, so a row without a Top value is treated as lying on
// the bottom side.
double valueOf(TDataSet& row, const char* name) {
    TField* f = row.FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}
}  // namespace

namespace {
// Firebird refuses longer IN lists; longer ID lists are joined by OR.
constexpr int kInListGroup = 1500;

// "BV.Bezeichnung AS BV_Bezeichnung" per column of table.
QStringList prefixedColumns(const QString& table, const QString& prefix) {
    QStringList cols;
    GetFieldList2(table, prefix, &cols);
    QStringList out;
    for (const QString& c : cols) {
        QString dotted = c;
        // Only the first underscore separates the alias from the name: "BV_Gehause_ID" becomes
        // "BV.Gehause_ID" and keeps its second one.
        dotted.replace(dotted.indexOf(QLatin1Char('_')), 1, QLatin1Char('.'));
        out << dotted + QStringLiteral(" AS ") + c;
    }
    return out;
}

// "PP.ID In (1,2)" or, for long lists, groups joined by OR.
QString idPredicate(const QList<qint64>& ids) {
    QStringList groups;
    // Steps through the list in blocks: 3,200 IDs give groups of 1,500, 1,500 and 200.
    for (qsizetype i = 0; i < ids.size(); i += kInListGroup) {
        QStringList part;
        for (qsizetype j = i; j < qMin(ids.size(), i + kInListGroup); ++j) part << QString::number(ids.at(j));
        groups << QStringLiteral("PP.ID In (") + part.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // An empty IN list is a syntax error, so an empty selection asks for ID 0 to keep the
    // statement valid.
    if (groups.isEmpty()) return QStringLiteral("PP.ID In (0)");
    // The outer parentheses keep the OR groups together should another condition be added with
    // AND.
    return groups.size() == 1 ? groups.first() : QLatin1Char('(') + groups.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

}  // namespace

QStringList PositionExportSql(qint64 ownerId, const QList<qint64>& ids) {
    const QStringList cols = prefixedColumns(QStringLiteral("bauteilvariante"), QStringLiteral("BV_")) +
                             prefixedColumns(QStringLiteral("gehause"), QStringLiteral("GH_")) +
                             prefixedColumns(QStringLiteral("projekt"), QStringLiteral("PR_"));
    // The project is joined by a constant ID and not through the position, so every row carries
    // the same PR_ columns. As a LEFT JOIN it drops no position when that project does not exist;
    // the PR_ columns are then NULL.
    return {QStringLiteral("SELECT PP.*, ") + cols.join(QLatin1Char(',')), QStringLiteral(" FROM projektpos PP "),
            QStringLiteral(" LEFT JOIN projekt PR ON (PR.ID=") + QString::number(ownerId) + QLatin1Char(')'),
            QStringLiteral(" LEFT JOIN bauteilvariante BV ON (BV.ID=PP.BauteilVariante_ID)"),
            QStringLiteral(" LEFT JOIN gehause GH ON (GH.ID=BV.Gehause_ID)"), QStringLiteral("WHERE ") + idPredicate(ids)};
}

bool IsFloatColumn(const TField* f) {
    switch (f->DataType()) {
        case TFieldKind::Float:
        case TFieldKind::Currency:
        case TFieldKind::BCD:
        case TFieldKind::FMTBcd:
            return true;
        default:
            return false;
    }
}

// Reads [Spalte1], [Spalte2] and so on until the first section that does not make a column.
// Besides filling the list it changes the display formats of the query's fields. On false the list
// may already hold the columns before the faulty one.
bool ReadExportColumns(const TIniFile& ini, TDataSet& query, QList<ExportColumn>* columns, QString* error) {
    columns->clear();
    for (int n = 1;; ++n) {
        ExportColumn c;
        c.section = QStringLiteral("Spalte") + QString::number(n);
        c.title = ini.ReadString(c.section, QStringLiteral("Titel"), QString()).trimmed();
        c.field = ini.ReadString(c.section, QStringLiteral("Feld"), QString()).trimmed();
        // Wert counts only without a Feld; when a section has both, the field wins and the fixed
        // text is not read.
        if (c.field.isEmpty()) c.value = ini.ReadString(c.section, QStringLiteral("Wert"), QString()).trimmed();
        const bool defined = !c.field.isEmpty() || !c.value.isEmpty();
        if (!c.field.isEmpty()) {
            // Only the first dot splits: "Daten.a.b" means column "Daten" and JSON member "a.b".
            const qsizetype dot = c.field.indexOf(QLatin1Char('.'));
            if (dot >= 0) {
                c.member = c.field.mid(dot + 1);
                c.hasMember = true;
                c.field = c.field.left(dot);
            }
            TField* f = query.FindField(c.field);
            if (!f) {
                *error = QStringLiteral("Column configuration [") + c.section + QStringLiteral("] Feld=") + c.field +
                         QStringLiteral(" not found!");
                return false;
            }
            const bool isFloat = IsFloatColumn(f);
            // Typ is a check and not a conversion: "Float" demands a floating-point column, and
            // other values are not looked at.
            if (sameName(ini.ReadString(c.section, QStringLiteral("Typ"), QString()).trimmed(), "Float") && !isFloat) {
                *error = QStringLiteral("Column configuration [") + c.section + QStringLiteral("] Typ=Float bad field type!");
                return false;
            }
            // The format goes onto the field and not into the ExportColumn; DisplayText and
            // numberText pick it up from there.
            if (isFloat && ini.KeyExists(c.section, QStringLiteral("Format")))
                f->SetDisplayFormat(ini.ReadString(c.section, QStringLiteral("Format"), QString()));
        }
        // A gap ends the list: with [Spalte3] missing, [Spalte4] is never reached. A section that
        // exists but names neither Feld nor Wert is reported instead of ending the list silently.
        if (c.title.isEmpty() || !defined) {
            if (ini.SectionExists(c.section) && !defined) {
                *error = QStringLiteral("Column configuration [") + c.section + QStringLiteral("] Feld= / Wert=");
                return false;
            }
            break;
        }
        c.hasIfNull = ini.KeyExists(c.section, QStringLiteral("IfNULL"));
        c.ifNull = ini.ReadString(c.section, QStringLiteral("IfNULL"), QString());
        // Numbering must be unbroken here too; Ersetzen3 is ignored without Ersetzen2.
        for (int k = 1; ini.KeyExists(c.section, QStringLiteral("Ersetzen") + QString::number(k)); ++k)
            c.replacements << ini.ReadString(c.section, QStringLiteral("Ersetzen") + QString::number(k), QString());
        columns->append(c);
    }
    // Reached when [Spalte1] itself is missing or has no title.
    if (columns->isEmpty()) {
        *error = QStringLiteral("No columns found [Spalte1] Titel=");
        return false;
    }
    return true;
}

// Works in order of precedence: fixed text, floating-point columns, then the rest with
// replacements and IfNULL. The first two return early, so replacements and IfNULL do not touch
// them.
QString ExportCellText(const ExportColumn& col, TDataSet& row, const CellContext& ctx, bool* jsonError) {
    if (col.field.isEmpty()) return col.value.trimmed();
    TField* f = row.FieldByName(col.field);
    const PlacementCalc& calc = ctx.calc;
    if (IsFloatColumn(f)) {
        // Must agree with the test of the same name in TransformPlacement; otherwise a row
        // mirrored there would be written here with its stored values.
        const bool bottomMirror = calc.flipBottom && int(valueOf(row, "Top")) == 0;
        // Without mirroring or rotation the placement columns keep the display text, which also
        // leaves a NULL position to the field instead of writing it as 0.
        const bool placed = calc.flip || bottomMirror || calc.angle != 0;
        QString t;
        const QString name = f->FieldName();
        if (placed && (sameName(name, "PosX") || sameName(name, "PosY") || sameName(name, "PosR"))) {
            // All three coordinates are needed whichever one is asked for, since a quarter turn
            // swaps X and Y and the side decides the mirroring.
            const Placement p = TransformPlacement({valueOf(row, "PosX"), valueOf(row, "PosY"), valueOf(row, "PosR"),
                                                    int(valueOf(row, "Top"))},
                                                   calc);
            // Mirroring negates X alone, so Y differs from the stored value only when an angle is
            // set.
            if (sameName(name, "PosX"))
                t = numberText(f, p.x);
            else if (sameName(name, "PosY"))
                t = calc.angle != 0 ? numberText(f, p.y) : f->DisplayText();
            else
                t = numberText(f, p.r);
        } else {
            t = f->DisplayText();
        }
        // Runs after formatting, when the text carries the system's separator: "1,5" becomes "1.5"
        // for a template that asks for a point.
        if (ctx.systemDecimal != ctx.templateDecimal) t.replace(ctx.systemDecimal, ctx.templateDecimal);
        return t.trimmed();
    }
    QString t;
    if (calc.flip && sameName(f->FieldName(), "Top")) {
        // NULL reads as 0 and so becomes "1" here, unless the column has an IfNULL text, which
        // overrides it at the end.
        t = int(valueOf(row, "Top")) == 0 ? QStringLiteral("1") : QStringLiteral("0");
    } else if (isWholeKind(f->DataType()) && !f->IsNull()) {
        // Goes past the display format to give plain digits. Being tested before hasMember, a
        // whole-number column that is not NULL ignores a member name.
        t = QString::number(qint64(std::llround(f->AsFloat())));
    } else if (col.hasMember) {
        const QString text = f->IsNull() ? QString() : f->AsString();
        // NULL or blank text is no error, just an empty cell; only text that fails to parse sets
        // jsonError.
        if (!text.trimmed().isEmpty()) {
            QJsonParseError err{};
            const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
            if (err.error != QJsonParseError::NoError) {
                if (jsonError) *jsonError = true;
                return QString();
            }
            // Preset for valid JSON that lacks the member or is no object; the loop overwrites it
            // when the member is found.
            if (col.hasIfNull) t = col.ifNull;
            if (doc.isObject()) {
                const QJsonObject o = doc.object();
                for (auto it = o.begin(); it != o.end(); ++it) {
                    // Case is ignored, so the first match in the object's key order is taken if
                    // two keys differ only in case.
                    if (it.key().compare(col.member, Qt::CaseInsensitive) != 0) continue;
                    const QJsonValue v = it.value();
                    // Numbers take 15 digits to avoid rounding tails; a boolean becomes "true" or
                    // "false", and null an empty text.
                    const QString s = v.isString() ? v.toString() : v.isDouble() ? QString::number(v.toDouble(), 'g', 15)
                                                                                  : v.toVariant().toString();
                    t = FormatSIValue(s, UnitTakesPrefix(it.key()));
                    break;
                }
            }
        }
    } else {
        t = f->IsNull() ? QString() : f->DisplayText();
    }
    // Each replacement works on the result of the one before: "a|b" followed by "b|c" turns "a"
    // into "c". Malformed entries are skipped.
    for (const QString& r : col.replacements) {
        QString search, replacement;
        if (!SplitReplacement(r, &search, &replacement)) continue;
        // An empty search fills empty cells: "|n/a" writes "n/a" where nothing stands and leaves
        // other text alone.
        if (search.isEmpty()) {
            if (t.isEmpty()) t = replacement;
        } else {
            t.replace(search, replacement, Qt::CaseSensitive);
        }
    }
    // Comes last so that the text for a NULL field is written as given, untouched by replacements.
    // The IfNULL text of a missing JSON member has already passed through them.
    if (f->IsNull() && col.hasIfNull) t = col.ifNull;
    return t.trimmed();
}

// ---- writing ---------------------------------------------------------------------------------

void WriteExportFile(const QStringList& lines, const QString& key, const TIniFile& ini, const ExportWriteEnv& env) {
    // A missing key switches this file off, while a key with an empty value still writes it under
    // a generated name.
    if (!ini.KeyExists(kGeneral, key)) return;
    auto log = [&](const QString& s, bool error) {
        if (env.log) env.log(s, error);
    };
    const QString value = ini.ReadString(kGeneral, key, QString());
    QString path;
    if (!value.isEmpty()) {
        path = KorrectPath(value);
        // Puts back a trailing slash that KorrectPath may not have kept; without it the last
        // directory would be taken for the file name.
        if ((value.endsWith(QLatin1Char('/')) || value.endsWith(QLatin1Char('\\'))) && !path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
    }
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    QString dir = slash >= 0 ? path.left(slash + 1) : QString();
    if (dir.isEmpty()) dir = env.tempDir;
    QString name = slash >= 0 ? path.mid(slash + 1) : path;
    QString ext;
    // Cuts at the last dot, so a value such as "out/.txt" gives only directory and extension and
    // leaves the name to be generated.
    if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0) {
        ext = name.mid(dot);
        name = name.left(dot);
    }
    // A further dotted part is dropped as well: "board.rev2.csv" is written as "board.csv".
    if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0) name = name.left(dot);
    if (name.isEmpty()) {
        // The suffixes keep the three files apart when the template names only a directory; with
        // equal names each would overwrite the one before.
        name = MakeFileName(env.mainName, false);
        if (key.contains(QLatin1String("Top"))) name += QStringLiteral("_Top");
        if (key.contains(QLatin1String("Bottom"))) name += QStringLiteral("_Bottom");
    }
    if (ext.isEmpty()) {
        ext = ini.ReadString(kGeneral, QStringLiteral("Dateiendung"), QStringLiteral(".csv"));
        if (!ext.startsWith(QLatin1Char('.'))) ext.prepend(QLatin1Char('.'));
    }
    const QString file = dir + name + ext;

    QString encoding = ini.ReadString(kGeneral, QStringLiteral("Codierung"), QString());
    if (encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0) encoding = QStringLiteral("UTF-8");
    QString text;
    for (const QString& l : lines) text += l + QLatin1Char('\n');
    QByteArray bytes;
    if (encoding.isEmpty() || encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0) {
        bytes = text.toUtf8();
    } else if (encoding.compare(QLatin1String("UTF-8BOM"), Qt::CaseInsensitive) == 0) {
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    } else {
        // UTF-8 was dealt with above, so an empty charset can only mean an unknown name here.
        // Returning before the file is opened leaves the old one in place.
        const QString charset = ExportEncodingCharset(encoding);
        if (charset.isEmpty()) {
            log(QStringLiteral("E: codepage not found: [General] Codierung=") + encoding, true);
            log(QStringLiteral("   Use one of this: ") + ExportEncodingNames().join(QLatin1Char(',')), true);
            return;
        }
        // The micro sign becomes a plain "u" for this encoding only; "cp1252" keeps it although
        // both names lead to the same code page.
        if (encoding.compare(QLatin1String("Ansi"), Qt::CaseInsensitive) == 0) text.replace(QChar(0x00B5), QLatin1Char('u'));
        int lost = 0;
        bool ok = false;
        bytes = EncodeText(text, charset, &lost, &ok);
        if (!ok) {
            log(QStringLiteral("E: codepage not found: [General] Codierung=") + encoding, true);
            log(QStringLiteral("   Use one of this: ") + ExportEncodingNames().join(QLatin1Char(',')), true);
            return;
        }
        // The byte order mark tells a reader which byte of each pair comes first: FF FE for low
        // byte first, FE FF for high.
        if (charset == QLatin1String("UCS-2LE")) bytes.prepend("\xFF\xFE");
        if (charset == QLatin1String("UCS-2BE")) bytes.prepend("\xFE\xFF");
        // Lost characters are only a warning; the file is still written.
        if (lost > 0)
            log(QStringLiteral("W: Export: ") + QString::number(lost) + QStringLiteral(" characters not representable in ") +
                    encoding,
                false);
    }
    // no directory is made: a missing one is reported like any file that cannot be written
    bool written = false;
    if (QFileInfo(dir).isDir()) {
        QSaveFile out(file);
        // QSaveFile writes to a temporary file and replaces the target in commit(). After a short
        // write commit() is not reached, and the temporary file is discarded.
        written = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
    }
    if (written && QFileInfo::exists(file))
        log(QStringLiteral("Export into: ") + file, false);
    else
        log(QStringLiteral("E: Cannot create the file: ") + file, true);
}

// True means that the lines were built; a file that could not be written is only logged by
// WriteExportFile and does not change the result.
bool RunPositionExport(TDataSet& query, const TIniFile& ini, const ExportWriteEnv& env) {
    auto log = [&](const QString& s) {
        if (env.log) env.log(s, true);
    };
    const QChar separator = TemplateSeparator(ini);
    QList<ExportColumn> columns;
    QString error;
    if (!ReadExportColumns(ini, query, &columns, &error)) {
        log(QStringLiteral("E: ") + error);
        return false;
    }
    QStringList titles;
    for (const ExportColumn& c : columns) titles << c.title;
    const QString header = titles.join(separator);
    CellContext ctx;
    ctx.systemDecimal = env.decimalSeparator;
    ctx.templateDecimal = TemplateDecimalSeparator(ini, ctx.systemDecimal);
    ctx.calc.flip = TemplateFlag(ini, kCalculator, QStringLiteral("Flip"));
    ctx.calc.flipBottom = TemplateFlag(ini, kCalculator, QStringLiteral("FlipBottom"));
    qint64 raw = 0;
    const std::optional<int> angle = ParseRotation(ini.ReadString(kCalculator, QStringLiteral("Rotate"), QStringLiteral("0")), &raw);
    // ParseRotation fills raw even when it refuses the angle, so "45" can be quoted in the error
    // line.
    if (!angle) {
        log(QStringLiteral("E: unsupported calculation [Calculator] Rotate=") + QString::number(raw) + QStringLiteral("  use only 90") +
            QChar(0x00B0) + QStringLiteral(" steps!"));
        return false;
    }
    ctx.calc.angle = *angle;
    // Each list starts with the header, so a side without positions still gives a file with its
    // titles.
    QStringList all{header}, top{header}, bottom{header};
    TField* status = query.FindField(QStringLiteral("Status"));
    TField* topField = query.FindField(QStringLiteral("Top"));
    TField* symbol = query.FindField(QStringLiteral("Symbol"));
    QStringList cells;
    for (query.First(); !query.Eof(); query.Next()) {
        // A NULL status, or a query without that column, keeps the row.
        if (status && !status->IsNull() && status->AsInteger() == 5) continue;
        cells.clear();
        for (const ExportColumn& c : columns) {
            bool noJson = false;
            cells << ExportCellText(c, query, ctx, &noJson);
            // One unreadable JSON text ends the whole export; nothing has been written yet, so no
            // partial file remains.
            if (noJson) {
                log(QStringLiteral("E: Column configuration [") + c.section + QStringLiteral("] Feld=") + c.field +
                    QStringLiteral(": no JSON in position ") + (symbol ? symbol->AsString() : QString()));
                return false;
            }
        }
        const QString line = ExportLine(cells, separator);
        all << line;
        // Goes by the stored value; NULL or a missing Top column puts the row into the bottom
        // list. A Top 1 and a Top 0 row give three lines in all, and two each in top and bottom,
        // header included.
        if (topField && !topField->IsNull() && topField->AsInteger() == 1)
            top << line;
        else
            bottom << line;
    }
    WriteExportFile(all, QStringLiteral("ExportDatei"), ini, env);
    WriteExportFile(top, QStringLiteral("ExportDateiTop"), ini, env);
    WriteExportFile(bottom, QStringLiteral("ExportDateiBottom"), ini, env);
    return true;
}

}  // namespace vorak
