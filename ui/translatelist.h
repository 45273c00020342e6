#pragma once
// Name=value text list used by the language files and the table file: lines are kept
// in file order, names are compared without regard to case and the first match wins.
// Files are UTF-8; leading byte-order marks are skipped on loading, and saving writes
// one mark followed by every line ended with a line feed.
#include <QString>
#include <QStringList>

namespace vorak {

class TLangList {
public:
    QStringList lines;

    int count() const { return int(lines.size()); }
    // Line index of the first line whose name equals name (case-insensitive), or -1.
    int indexOfName(const QString& name) const;
    // Text after the first "=" of the matching line; empty when there is none.
    QString value(const QString& name) const;
    bool hasName(const QString& name) const { return indexOfName(name) >= 0; }
    // Replaces the matching line in place or appends "name=text"; an empty text is
    // written as "name=" (nothing is ever removed). Returns true when the list changed.
    bool setValueKeep(const QString& name, const QString& text);
    // Like setValueKeep, but an empty text removes the matching line.
    bool setValueOrRemove(const QString& name, const QString& text);

    // Throws std::runtime_error when the file cannot be read or written.
    void loadFromFile(const QString& fileName);
    void saveToFile(const QString& fileName) const;
    void setText(const QByteArray& utf8);
};

}  // namespace vorak
