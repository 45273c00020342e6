/*
 * Moves translated texts between string lists, language files and the translate table, and answers
 * a few questions about windows. SaveStringsLang() and LoadStringsLang() meet through the keys of
 * stringsKey(). ReadTranslateRows() joins TranslateSQL() and TranslateLikePattern(), which must
 * agree on the backslash as escape character. A failed prepare or exec throws std::runtime_error,
 * while a missing language file leaves the list as it is.
 */
#include "ui/translate.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace vorak {

QString LangEscape(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\')) {
            out += QLatin1String("\\\\");
        } else if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
                out += QLatin1String("\\r\\n");
                ++i;
            } else {
                out += QLatin1String("\\r");
            }
        } else if (c == QLatin1Char('\n')) {
            // A lone line feed is written as the pair too, so it comes back from LangUnescape() as
            // CR LF; a lone carriage return stays alone.
            out += QLatin1String("\\r\\n");
        } else {
            out += c;
        }
    }
    return out;
}

// Reads from left to right and consumes both characters of a pair, so an escaped backslash
// followed by n does not turn into a line feed. An unknown pair or a backslash at the end is
// copied unchanged.
QString LangUnescape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar n = text.at(i + 1);
            if (n == QLatin1Char('\\')) {
                out += QLatin1Char('\\');
                ++i;
                continue;
            }
            if (n == QLatin1Char('r')) {
                out += QLatin1Char('\r');
                ++i;
                continue;
            }
            if (n == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

static QString stringsKey(int n) { return QStringLiteral("Strings.") + QString::number(n); }

void SaveStringsLang(const QStringList& list, const QString& fileName) {
    TLangList file;
    // Loading first carries over entries of the file that do not belong to this list.
    if (QFileInfo::exists(fileName)) file.loadFromFile(fileName);
    for (int n = 0; n < list.size(); ++n) file.setValueKeep(stringsKey(n), list.at(n));
    file.saveToFile(fileName);
}

void LoadStringsLang(QStringList& list, const QString& fileName) {
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) return;
    TLangList file;
    file.loadFromFile(fileName);
    // The list sets the range: it never grows, and a missing or empty entry keeps the text already
    // there.
    for (int n = 0; n < list.size(); ++n) {
        const QString text = file.value(stringsKey(n));
        if (!text.isEmpty()) list[n] = text;
    }
}

bool IsMainWindowName(const QString& formName) {
    return formName.compare(QLatin1String("frmMain"), Qt::CaseInsensitive) == 0;
}

// Includes the name IsMainWindowName() accepts, so the main window passes both tests.
bool IsUndumpedCaptionWindow(const QString& formName) {
    static const char* const names[] = {"frmMain", "frmAdrInline_Lng", "frmSuchTecDataInline_Lng",
                                        "frmTecDataShowInline_Lng"};
    for (const char* n : names)
        if (formName.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString TranslateSQL(int dbType) {
    // Firebird and the MS SQL Server / Sybase family hold the column as "Current".
    const bool quoted = dbType == 2 || (dbType >= 4 && dbType <= 7);
    const QString cur = quoted ? QStringLiteral("\"Current\"") : QStringLiteral("Current");
    // MySQL treats a backslash in a string literal as an escape itself.
    const QString esc = dbType == 1 ? QStringLiteral("'\\\\'") : QStringLiteral("'\\'");
    return QStringLiteral("SELECT * FROM translate WHERE NOT(") + cur + QStringLiteral(" IS NULL) AND NOT(") + cur +
           QStringLiteral("= :Bez ) AND SWTyp=1 AND BezName LIKE :Bez2 ESCAPE ") + esc + QLatin1Char(' ');
}

// Escapes the LIKE wildcards so that an underscore matches only itself: "frmAdrInline_Lng" gives
// "frmAdrInline\_Lng.%". The dot keeps out windows whose names merely begin the same.
QString TranslateLikePattern(const QString& formName) {
    QString out;
    for (const QChar c : formName) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('\\');
        out += c;
    }
    return out + QStringLiteral(".%");
}

TLangList ReadTranslateRows(QSqlDatabase db, int dbType, const QString& formName) {
    TLangList list;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(TranslateSQL(dbType))) throw std::runtime_error(q.lastError().text().toStdString());
    q.bindValue(QStringLiteral(":Bez"), QString(QLatin1String("")));
    q.bindValue(QStringLiteral(":Bez2"), TranslateLikePattern(formName));
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
    // SELECT * fixes no column positions, so both columns are looked up by name, in any case,
    // before the rows are read.
    const QSqlRecord rec = q.record();
    int iName = -1, iCur = -1;
    for (int i = 0; i < rec.count(); ++i) {
        if (rec.fieldName(i).compare(QLatin1String("BezName"), Qt::CaseInsensitive) == 0) iName = i;
        if (rec.fieldName(i).compare(QLatin1String("Current"), Qt::CaseInsensitive) == 0) iCur = i;
    }
    if (iName < 0 || iCur < 0) throw std::runtime_error("table translate lacks BezName or Current");
    while (q.next()) list.lines.append(q.value(iName).toString() + QLatin1Char('=') + q.value(iCur).toString());
    return list;
}

namespace {
// Being local to the function, the static is built on the first call, so a provider can be set
// even during static initialization.
std::function<int()>& fontProvider() {
    static std::function<int()> p;
    return p;
}
}  // namespace

void SetTranslateFontHeightProvider(std::function<int()> provider) { fontProvider() = std::move(provider); }
// The provider is asked anew on each call, so its result is not cached; without one the height is
// 0.
int TranslateFontHeight() { return fontProvider() ? fontProvider()() : 0; }

}  // namespace vorak
