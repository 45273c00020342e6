#include "exchange/positionexport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>
#include <cmath>

#include "database/dataset.h"
#include "foundation/KvUtilK.h"
#include "foundation/numberformat.h"
#include "foundation/paths.h"
#include "foundation/sqlliterals.h"
#include "foundation/textencoding.h"

namespace vorak {

namespace {
const QString kGeneral = QStringLiteral("General");
const QString kCalculator = QStringLiteral("Calculator");

bool sameName(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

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
    QString t = QString::number(v, 'g', 15);
    if (DecimalSeparator() != QLatin1Char('.')) t.replace(QLatin1Char('.'), DecimalSeparator());
    return t;
}

double valueOf(TDataSet& row, const char* name) {
    TField* f = row.FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}
}  // namespace

bool TemplateFlag(const TIniFile& ini, const QString& section, const QString& key) {
    const QString v = ini.ReadString(section, key, QString());
    return !v.isEmpty() && !v.startsWith(QLatin1Char('0'));
}

QChar TemplateSeparator(const TIniFile& ini) {
    const QString v = ini.ReadString(kGeneral, QStringLiteral("Separator"), QStringLiteral(";"));
    if (v.startsWith(QLatin1String("\\t"))) return QLatin1Char('\t');
    return v.isEmpty() ? QLatin1Char(';') : v.at(0);
}

QChar TemplateDecimalSeparator(const TIniFile& ini, QChar system) {
    const QString v = ini.ReadString(kGeneral, QStringLiteral("DecimalSeparator"), QString());
    return v.isEmpty() ? system : v.at(0);
}

std::optional<int> ParseRotation(const QString& text, int* raw) {
    QString t = text.toUpper();
    const qsizetype ccw = t.indexOf(QLatin1String("CCW"));
    if (ccw >= 0) t.remove(ccw, 3);
    bool clockwise = false;
    const qsizetype cw = t.indexOf(QLatin1String("CW"));
    if (cw >= 0) {
        t.remove(cw, 2);
        clockwise = true;
    }
    bool ok = false;
    int angle = t.trimmed().toInt(&ok);
    if (!ok) angle = 0;
    if (clockwise) angle = -angle;
    if (raw) *raw = angle;
    if (angle % 90 != 0) return std::nullopt;
    return angle % 360;
}

Placement TransformPlacement(const Placement& in, const PlacementCalc& calc) {
    const bool bottomMirror = calc.flipBottom && in.top == 0;
    const double x = calc.flip || bottomMirror ? -in.x : in.x;
    Placement out = in;
    switch (calc.angle) {
        case 90:
        case -270:
            out.x = -in.y;
            out.y = x;
            break;
        case 180:
        case -180:
            out.x = -x;
            out.y = -in.y;
            break;
        case 270:
        case -90:
            out.x = in.y;
            out.y = -x;
            break;
        default:
            out.x = x;
            out.y = in.y;
            break;
    }
    double r = in.r;
    if (bottomMirror)
        r = -r - 180;
    else if (calc.flip)
        r = r + 180;
    r += calc.angle;
    while (r < 0) r += 360;
    while (r >= 360) r -= 360;
    out.r = r;
    if (calc.flip) out.top = in.top == 0 ? 1 : 0;
    return out;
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

bool ReadExportColumns(const TIniFile& ini, TDataSet& query, QList<ExportColumn>* columns, QString* error) {
    columns->clear();
    for (int n = 1;; ++n) {
        ExportColumn c;
        c.section = QStringLiteral("Spalte") + QString::number(n);
        c.title = ini.ReadString(c.section, QStringLiteral("Titel"), QString()).trimmed();
        c.field = ini.ReadString(c.section, QStringLiteral("Feld"), QString()).trimmed();
        if (c.field.isEmpty()) c.value = ini.ReadString(c.section, QStringLiteral("Wert"), QString()).trimmed();
        const bool defined = !c.field.isEmpty() || !c.value.isEmpty();
        if (!c.field.isEmpty()) {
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
            if (sameName(ini.ReadString(c.section, QStringLiteral("Typ"), QString()).trimmed(), "Float") && !isFloat) {
                *error = QStringLiteral("Column configuration [") + c.section + QStringLiteral("] Typ=Float bad field type!");
                return false;
            }
            if (isFloat && ini.KeyExists(c.section, QStringLiteral("Format")))
                f->SetDisplayFormat(ini.ReadString(c.section, QStringLiteral("Format"), QString()));
        }
        if (c.title.isEmpty() || !defined) {
            if (ini.SectionExists(c.section) && !defined) {
                *error = QStringLiteral("Column configuration [") + c.section + QStringLiteral("] Feld= / Wert=");
                return false;
            }
            break;
        }
        c.hasIfNull = ini.KeyExists(c.section, QStringLiteral("IfNULL"));
        c.ifNull = ini.ReadString(c.section, QStringLiteral("IfNULL"), QString());
        for (int k = 1; ini.KeyExists(c.section, QStringLiteral("Ersetzen") + QString::number(k)); ++k)
            c.replacements << ini.ReadString(c.section, QStringLiteral("Ersetzen") + QString::number(k), QString());
        columns->append(c);
    }
    if (columns->isEmpty()) {
        *error = QStringLiteral("No columns found [Spalte1] Titel=");
        return false;
    }
    return true;
}

bool SplitReplacement(const QString& value, QString* search, QString* replacement) {
    QStringList parts;
    int i = 0;
    const int n = int(value.size());
    while (true) {
        QString part;
        if (i < n && value.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (value.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && value.at(i + 1) == QLatin1Char('"')) {
                        part += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                part += value.at(i++);
            }
        }
        while (i < n && value.at(i) != QLatin1Char('|')) part += value.at(i++);
        parts << part;
        if (i >= n) break;
        ++i;  // the bar
    }
    if (parts.size() != 2) return false;
    *search = parts.at(0);
    *replacement = parts.at(1);
    return true;
}

QString ExportCellText(const ExportColumn& col, TDataSet& row, const CellContext& ctx, bool* jsonError) {
    if (col.field.isEmpty()) return col.value.trimmed();
    TField* f = row.FieldByName(col.field);
    const PlacementCalc& calc = ctx.calc;
    if (IsFloatColumn(f)) {
        const bool bottomMirror = calc.flipBottom && int(valueOf(row, "Top")) == 0;
        const bool placed = calc.flip || bottomMirror || calc.angle != 0;
        QString t;
        const QString name = f->FieldName();
        if (placed && (sameName(name, "PosX") || sameName(name, "PosY") || sameName(name, "PosR"))) {
            const Placement p = TransformPlacement({valueOf(row, "PosX"), valueOf(row, "PosY"), valueOf(row, "PosR"),
                                                    int(valueOf(row, "Top"))},
                                                   calc);
            if (sameName(name, "PosX"))
                t = numberText(f, p.x);
            else if (sameName(name, "PosY"))
                t = calc.angle != 0 ? numberText(f, p.y) : f->DisplayText();
            else
                t = numberText(f, p.r);
        } else {
            t = f->DisplayText();
        }
        if (ctx.systemDecimal != ctx.templateDecimal) t.replace(ctx.systemDecimal, ctx.templateDecimal);
        return t.trimmed();
    }
    QString t;
    if (calc.flip && sameName(f->FieldName(), "Top")) {
        t = int(valueOf(row, "Top")) == 0 ? QStringLiteral("1") : QStringLiteral("0");
    } else if (isWholeKind(f->DataType()) && !f->IsNull()) {
        t = QString::number(qint64(std::llround(f->AsFloat())));
    } else if (col.hasMember) {
        const QString text = f->IsNull() ? QString() : f->AsString();
        if (!text.trimmed().isEmpty()) {
            QJsonParseError err{};
            const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
            if (err.error != QJsonParseError::NoError) {
                if (jsonError) *jsonError = true;
                return QString();
            }
            if (col.hasIfNull) t = col.ifNull;
            if (doc.isObject()) {
                const QJsonObject o = doc.object();
                for (auto it = o.begin(); it != o.end(); ++it) {
                    if (it.key().compare(col.member, Qt::CaseInsensitive) != 0) continue;
                    const QJsonValue v = it.value();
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
    for (const QString& r : col.replacements) {
        QString search, replacement;
        if (!SplitReplacement(r, &search, &replacement)) continue;
        if (search.isEmpty()) {
            if (t.isEmpty()) t = replacement;
        } else {
            t.replace(search, replacement, Qt::CaseSensitive);
        }
    }
    if (f->IsNull() && col.hasIfNull) t = col.ifNull;
    return t.trimmed();
}

QString ExportLine(const QStringList& cells, QChar separator) {
    QStringList out;
    out.reserve(cells.size());
    for (const QString& c : cells) {
        if (c.contains(separator) || c.contains(QLatin1Char('"'))) {
            QString q = c;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            out << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            out << c;
        }
    }
    return out.join(separator);
}

// ---- writing ---------------------------------------------------------------------------------

const QStringList& ExportEncodingNames() {
    static const QStringList names = {
        QStringLiteral("UTF-8"),       QStringLiteral("UTF-8BOM"),    QStringLiteral("Ansi"),        QStringLiteral("cp1250"),
        QStringLiteral("cp1251"),      QStringLiteral("cp1252"),      QStringLiteral("cp1253"),      QStringLiteral("cp1254"),
        QStringLiteral("cp1255"),      QStringLiteral("cp1256"),      QStringLiteral("cp1257"),      QStringLiteral("cp1258"),
        QStringLiteral("cp437"),       QStringLiteral("cp850"),       QStringLiteral("cp852"),       QStringLiteral("cp865"),
        QStringLiteral("cp866"),       QStringLiteral("cp874"),       QStringLiteral("cp932"),       QStringLiteral("cp936"),
        QStringLiteral("cp949"),       QStringLiteral("cp950"),       QStringLiteral("ISO-8859-1"),  QStringLiteral("ISO-8859-2"),
        QStringLiteral("ISO-8859-3"),  QStringLiteral("ISO-8859-4"),  QStringLiteral("ISO-8859-5"),  QStringLiteral("ISO-8859-7"),
        QStringLiteral("ISO-8859-9"),  QStringLiteral("ISO-8859-10"), QStringLiteral("ISO-8859-13"), QStringLiteral("ISO-8859-14"),
        QStringLiteral("ISO-8859-15"), QStringLiteral("ISO-8859-16"), QStringLiteral("KOI8-R"),      QStringLiteral("KOI8-U"),
        QStringLiteral("KOI8-RU"),     QStringLiteral("Macintosh"),   QStringLiteral("UCS-2LE"),     QStringLiteral("UCS-2BE")};
    return names;
}

QString ExportEncodingCharset(const QString& name) {
    for (const QString& n : ExportEncodingNames()) {
        if (n.compare(name, Qt::CaseInsensitive) != 0) continue;
        if (n.startsWith(QLatin1String("UTF-8"))) return QString();
        // "Ansi": the 8-bit code page of the program's Windows users
        if (n == QLatin1String("Ansi")) return QStringLiteral("CP1252");
        return n.toUpper();
    }
    return QString();
}

void WriteExportFile(const QStringList& lines, const QString& key, const TIniFile& ini, const ExportWriteEnv& env) {
    if (!ini.KeyExists(kGeneral, key)) return;
    auto log = [&](const QString& s, bool error) {
        if (env.log) env.log(s, error);
    };
    const QString value = ini.ReadString(kGeneral, key, QString());
    QString path;
    if (!value.isEmpty()) {
        path = KorrectPath(value);
        if ((value.endsWith(QLatin1Char('/')) || value.endsWith(QLatin1Char('\\'))) && !path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
    }
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    QString dir = slash >= 0 ? path.left(slash + 1) : QString();
    if (dir.isEmpty()) dir = env.tempDir;
    QString name = slash >= 0 ? path.mid(slash + 1) : path;
    QString ext;
    if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0) {
        ext = name.mid(dot);
        name = name.left(dot);
    }
    if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0) name = name.left(dot);
    if (name.isEmpty()) {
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
        const QString charset = ExportEncodingCharset(encoding);
        if (charset.isEmpty()) {
            log(QStringLiteral("E: codepage not found: [General] Codierung=") + encoding, true);
            log(QStringLiteral("   Use one of this: ") + ExportEncodingNames().join(QLatin1Char(',')), true);
            return;
        }
        if (encoding.compare(QLatin1String("Ansi"), Qt::CaseInsensitive) == 0) text.replace(QChar(0x00B5), QLatin1Char('u'));
        int lost = 0;
        bool ok = false;
        bytes = EncodeText(text, charset, &lost, &ok);
        if (!ok) {
            log(QStringLiteral("E: codepage not found: [General] Codierung=") + encoding, true);
            log(QStringLiteral("   Use one of this: ") + ExportEncodingNames().join(QLatin1Char(',')), true);
            return;
        }
        if (charset == QLatin1String("UCS-2LE")) bytes.prepend("\xFF\xFE");
        if (charset == QLatin1String("UCS-2BE")) bytes.prepend("\xFE\xFF");
        if (lost > 0)
            log(QStringLiteral("W: Export: ") + QString::number(lost) + QStringLiteral(" characters not representable in ") +
                    encoding,
                false);
    }
    // no directory is made: a missing one is reported like any file that cannot be written
    bool written = false;
    if (QFileInfo(dir).isDir()) {
        QSaveFile out(file);
        written = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
    }
    if (written && QFileInfo::exists(file))
        log(QStringLiteral("Export into: ") + file, false);
    else
        log(QStringLiteral("E: Cannot create the file: ") + file, true);
}

}  // namespace vorak
