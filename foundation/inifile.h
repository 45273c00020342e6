#pragma once
// INI text in memory: sections in brackets, "key=value" lines, ";" comments.
// Reads UTF-8 text (a leading byte-order mark is skipped, CR LF and LF line ends) and gives
// the text back with LF line ends, one empty line between sections and no other empty
// lines. Section and key names match without regard to case; of two equal keys the first
// counts, for reading and for writing. Comments and lines without "=" stay where they are.
// The class only turns text into text: callers add the byte-order mark and write the file.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace vorak {

class TIniFile {
public:
    TIniFile() = default;
    explicit TIniFile(const QString& text) { SetText(text); }

    void SetText(const QString& text);
    void LoadFromUtf8(const QByteArray& bytes) { SetText(QString::fromUtf8(bytes)); }
    QString Text() const;
    void Clear();

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // The value is written as given, except that each CR LF, CR or LF in it becomes one blank.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);

    bool KeyExists(const QString& section, const QString& key) const;
    bool SectionExists(const QString& section) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    QStringList Keys(const QString& section) const;  // key names of the section, in file order
    QStringList Sections() const;

private:
    struct Line {
        bool isKey = false;
        QString key;    // trimmed, only for key lines
        QString value;  // trimmed when read; as written otherwise
        QString raw;    // comment or other line, kept as read
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
    };

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    static const Line* findKey(const Section& s, const QString& key);
    static Line* findKey(Section& s, const QString& key);

    std::vector<QString> preamble_;  // lines above the first section
    std::vector<Section> sections_;
};

}  // namespace vorak

namespace vorak {

// Writes BOM + ini.Text() to fileName so that the old file stays whole until the new one is
// complete: a symlink is followed to the real file, the text goes to a temporary file in the
// same directory (mode 0600) that then replaces it. Only when the directory cannot be
// written but the file can is the file overwritten in place. The result is always mode 0600,
// since the file may hold the database password. reason gets the cause on failure.
bool SaveIniFile(const QString& fileName, const TIniFile& ini, QString* reason = nullptr);
// The same for a text that is already INI text (BOM added here).
bool SaveIniText(const QString& fileName, const QString& text, QString* reason = nullptr);

}  // namespace vorak
