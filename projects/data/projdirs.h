#pragma once
// The directory templates of projects, devices and parts: one directory per line with path
// macros, "$NAME$" fields of the current row, "$D<pattern>$" date parts and "$A$" the
// compact date.
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace vorak {

// A field's text by its NAME (as written in the line, upper case); nullopt: no such column.
using DirFieldLookup = std::function<std::optional<QString>(const QString& name)>;
// The path macros ("($P)" …) of a line, then the path normalised.
using DirMacroExpander = std::function<QString(const QString& line)>;

struct DirLine {
    QString path;
    // a field value would have led out of the directory (a ".." segment, or "." / "..")
    bool refused = false;
};

// One template line as a path. Field values have their blanks turned into "_"; a NAME with
// a lower-case letter or blanks at its ends, or without a column, stays as written; "$$" is
// "$"; a "$" without its closing "$" is dropped.
DirLine ExpandDirTemplate(const QString& line, const DirFieldLookup& fields, const QDateTime& now,
                          const DirMacroExpander& macros);

// The fields step alone (used by the line expander).
DirLine ExpandDirFields(const QString& text, const DirFieldLookup& fields);

}  // namespace vorak
