/*
 * Holds a name=value file as plain lines and finds an entry by scanning them, so blank lines,
 * lines without = and the file order survive loading and saving. Lookup, setters and removal go
 * through indexOfName, so they agree on which of several equal names counts. setText replaces the
 * whole list, and loadFromFile reaches it only after the file could be opened.
 */
#include "ui/translatelist.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace vorak {

namespace {
QString nameOf(const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}
}  // namespace

int TLangList::indexOfName(const QString& name) const {
    for (int i = 0; i < count(); ++i) {
        const QString& line = lines.at(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        if (QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString TLangList::value(const QString& name) const {
    const int i = indexOfName(name);
    if (i < 0) return {};
    const QString& line = lines.at(i);
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

bool TLangList::setValueKeep(const QString& name, const QString& text) {
    const QString line = name + QLatin1Char('=') + text;
    const int i = indexOfName(name);
    if (i < 0) {
        lines.append(line);
        return true;
    }
    // Only the text is compared, so a name that differs just in case is no change: with Abc=1
    // stored, setting ABC to 1 returns false and keeps Abc, while setting ABC to 2 stores ABC=2.
    if (lines.at(i) == nameOf(lines.at(i)) + QLatin1Char('=') + text) return false;
    lines[i] = line;
    return true;
}

bool TLangList::setValueOrRemove(const QString& name, const QString& text) {
    const int i = indexOfName(name);
    if (text.isEmpty()) {
        if (i < 0) return false;
        // Only the first match goes, so a second line of that name becomes the one found.
        lines.removeAt(i);
        return true;
    }
    return setValueKeep(name, text);
}

void TLangList::setText(const QByteArray& data) {
    QByteArray bytes = data;
    static const QByteArray bom("\xEF\xBB\xBF", 3);
    while (bytes.startsWith(bom)) bytes.remove(0, 3);
    lines.clear();
    const QString text = QString::fromUtf8(bytes);
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
            start = i + 1;
        }
    }
    // A last line without a break is kept, while a final break adds no empty line.
    if (start < n) lines.append(text.mid(start));
}

void TLangList::loadFromFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Unable to open file \"" + fileName + "\": " + f.errorString()).toStdString());
    setText(f.readAll());
}

void TLangList::saveToFile(const QString& fileName) const {
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(("Unable to create file \"" + fileName + "\": " + f.errorString()).toStdString());
    QByteArray out("\xEF\xBB\xBF", 3);
    for (const QString& l : lines) {
        out += l.toUtf8();
        out += '\n';
    }
    // QSaveFile writes to a temporary file and remembers a failed write, which commit then reports
    // while the old file stays in place.
    f.write(out);
    if (!f.commit())
        throw std::runtime_error(("Unable to write file \"" + fileName + "\": " + f.errorString()).toStdString());
}

}  // namespace vorak
