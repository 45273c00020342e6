/*
 * Holds INI text as an ordered list of sections with their lines, and saves such text to disk.
 * SetText parses, the read and write methods find their place through findSection and findKey, and
 * Text builds the text again from the lists. SaveIniFile hands that text to SaveIniText, which
 * adds the byte-order mark and replaces the file. The find methods return pointers into vectors,
 * so a pointer must not be used after lines or sections were added or removed.
 */
#include "foundation/inifile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

namespace vorak {

namespace {
bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A value is one line of the file: every CR LF, CR or LF becomes one blank, so that no
// value can add lines (keys, sections) of its own.
QString oneLine(const QString& value) {
    if (!value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'))) return value;
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\r')) {
            // Skips the LF of a CR LF pair so that the pair gives one blank: "a\r\nb" becomes "a
            // b", while "a\n\nb" gets two blanks.
            if (i + 1 < value.size() && value[i + 1] == QLatin1Char('\n')) ++i;
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

void TIniFile::Clear() {
    preamble_.clear();
    sections_.clear();
}

void TIniFile::SetText(const QString& input) {
    Clear();
    QString text = input;
    // The mark is not white space to trimmed(). Left in, it would hide the "[" of a first header
    // and send that line to the preamble.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // raw keeps the untrimmed line, so a CR left here would come out again in Text.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString t = line.trimmed();
        // Empty lines are not stored; Text sets its own between sections.
        if (t.isEmpty()) continue;
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            sections_.push_back(Section{t.mid(1, t.size() - 2).trimmed(), {}});
            continue;
        }
        // Above the first header even "a=1" is kept as plain text, and no read method finds it.
        if (sections_.empty()) {
            preamble_.push_back(line);
            continue;
        }
        Line l;
        // Splits at the first "=", so "url=a=b" has the key "url" and the value "a=b".
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        // The semicolon is tested on the trimmed text, so an indented "; x=1" is still a comment
        // and keeps its indentation in raw.
        if (t.startsWith(QLatin1Char(';')) || eq < 0) {
            l.raw = line;
        } else {
            l.isKey = true;
            l.key = t.left(eq).trimmed();
            l.value = t.mid(eq + 1).trimmed();
        }
        sections_.back().lines.push_back(std::move(l));
    }
}

// Key lines are rebuilt from their parts, so " a = 1 " comes out as "a=1". A value written with
// blanks at its ends keeps them here but loses them at the next SetText.
QString TIniFile::Text() const {
    QString out;
    for (const QString& p : preamble_) out += p + QLatin1Char('\n');
    bool first = true;
    for (const Section& s : sections_) {
        if (!first) out += QLatin1Char('\n');
        first = false;
        out += QLatin1Char('[') + s.name + QLatin1String("]\n");
        for (const Line& l : s.lines) {
            if (l.isKey)
                out += l.key + QLatin1Char('=') + l.value + QLatin1Char('\n');
            else
                out += l.raw + QLatin1Char('\n');
        }
    }
    return out;
}

// Returns the first section of that name; keys in a later section of the same name are not reached
// by reading or writing.
const TIniFile::Section* TIniFile::findSection(const QString& name) const {
    for (const Section& s : sections_)
        if (sameName(s.name, name)) return &s;
    return nullptr;
}

TIniFile::Section* TIniFile::findSection(const QString& name) {
    for (Section& s : sections_)
        if (sameName(s.name, name)) return &s;
    return nullptr;
}

// The isKey test matters because raw lines have an empty key, which an empty name would otherwise
// match.
const TIniFile::Line* TIniFile::findKey(const Section& s, const QString& key) {
    for (const Line& l : s.lines)
        if (l.isKey && sameName(l.key, key)) return &l;
    return nullptr;
}

TIniFile::Line* TIniFile::findKey(Section& s, const QString& key) {
    for (Line& l : s.lines)
        if (l.isKey && sameName(l.key, key)) return &l;
    return nullptr;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    const Section* s = findSection(section);
    if (!s) return defaultValue;
    const Line* l = findKey(*s, key);
    return l ? l->value : defaultValue;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    const Section* s = findSection(section);
    if (!s) return defaultValue;
    const Line* l = findKey(*s, key);
    if (!l) return defaultValue;
    // Trimmed again because WriteString stores blanks at the ends as given.
    const QString v = l->value.trimmed();
    // decimal digits with an optional sign, nothing else
    qsizetype i = (v.startsWith(QLatin1Char('+')) || v.startsWith(QLatin1Char('-'))) ? 1 : 0;
    // Catches an empty value and a lone sign, neither of which has a digit.
    if (i >= v.size()) return defaultValue;
    for (qsizetype j = i; j < v.size(); ++j)
        if (v[j] < QLatin1Char('0') || v[j] > QLatin1Char('9')) return defaultValue;
    bool ok = false;
    // The digits are checked by now, so this fails on range: "3000000000" does not fit an int and
    // yields the default.
    const int n = v.toInt(&ok, 10);
    return ok ? n : defaultValue;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& input) {
    const QString value = oneLine(input);
    Section* s = findSection(section);
    if (!s) {
        // Adding a section may move the others in memory, so s is taken from back() afterwards.
        sections_.push_back(Section{section, {}});
        s = &sections_.back();
    }
    // An existing key keeps its position and spelling; just the value changes.
    if (Line* l = findKey(*s, key)) {
        l->value = value;
        return;
    }
    Line l;
    l.isKey = true;
    l.key = key;
    l.value = value;
    s->lines.push_back(std::move(l));
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

bool TIniFile::KeyExists(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    return s && findKey(*s, key);
}

bool TIniFile::SectionExists(const QString& section) const { return findSection(section) != nullptr; }

void TIniFile::EraseSection(const QString& section) {
    // Removes all sections of that name, whereas lookups stop at the first.
    for (auto it = sections_.begin(); it != sections_.end();) {
        if (sameName(it->name, section))
            it = sections_.erase(it);
        else
            ++it;
    }
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
    Section* s = findSection(section);
    if (!s) return;
    // Removes the first match in the first section of that name. A second equal key in it then
    // becomes the one that is read. The return has to follow at once, as erase invalidates the
    // iterator.
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
        if (it->isKey && sameName(it->key, key)) {
            s->lines.erase(it);
            return;
        }
    }
}

// Lists a repeated key as often as it occurs, although reading uses the first.
QStringList TIniFile::Keys(const QString& section) const {
    QStringList out;
    const Section* s = findSection(section);
    if (!s) return out;
    for (const Line& l : s->lines)
        if (l.isKey) out << l.key;
    return out;
}

QStringList TIniFile::Sections() const {
    QStringList out;
    for (const Section& s : sections_) out << s.name;
    return out;
}

}  // namespace vorak

namespace vorak {

bool SaveIniText(const QString& fileName, const QString& text, QString* reason) {
    auto fail = [&](const QString& why) {
        if (reason) *reason = why;
        return false;
    };
    QString target = fileName;
    const QFileInfo info(fileName);
    if (info.isSymLink()) {
        // The canonical path is empty when the link points to nothing; the link's own target then
        // names the file to create.
        const QString real = info.canonicalFilePath();
        target = real.isEmpty() ? info.symLinkTarget() : real;
    }
    const QFileInfo ti(target);
    const QByteArray dir = QFile::encodeName(ti.absolutePath());
    // QSaveFile needs to create its temporary file in this directory, so the directory decides
    // whether the file can be replaced as a whole.
    const bool dirWritable = ::access(dir.constData(), W_OK) == 0;
    const bool fileWritable = ti.exists() && ::access(QFile::encodeName(target).constData(), W_OK) == 0;

    QSaveFile f(target);
    // Writing in place gives up the protection of the old content, so it is allowed just where no
    // temporary file can be made and the existing file is writable. In other cases a failed open
    // leaves the old file as it was.
    f.setDirectWriteFallback(!dirWritable && fileWritable);
    if (!f.open(QIODevice::WriteOnly)) return fail(f.errorString());
    // Narrows the mode before the text is written, not after.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += text.toUtf8();
    if (f.write(bytes) != bytes.size()) {
        // Read before cancelWriting, which sets an error text of its own.
        const QString why = f.errorString();
        f.cancelWriting();
        return fail(why);
    }
    // The temporary file takes the place of the target here; without commit, QSaveFile discards
    // it.
    if (!f.commit()) return fail(f.errorString());
    // By now the new content is in place, so a failure reported here does not mean that the old
    // file is still there.
    if (::chmod(QFile::encodeName(target).constData(), S_IRUSR | S_IWUSR) != 0)
        return fail(QStringLiteral("cannot set the file mode"));
    if (reason) reason->clear();
    return true;
}

bool SaveIniFile(const QString& fileName, const TIniFile& ini, QString* reason) {
    return SaveIniText(fileName, ini.Text(), reason);
}

}  // namespace vorak
