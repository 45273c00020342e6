/*
 * Holds the rules for document versions as functions on plain values: which menu items apply, what
 * the next version text is, which numbered file comes next, and which statements read a version
 * family. NextNumberedPath reaches the file system only through the two callbacks it is given, and
 * relies on SplitNumber to find the number in the file text.
 */
#include "projects/data/docversion.h"

#include <QRegularExpression>

namespace vorak {

namespace {

bool Null(const QVariant& v) { return !v.isValid() || v.isNull(); }
bool Filled(const QVariant& v) { return !Null(v) && !v.toString().isEmpty(); }

// The text before and after the digit run that ends just before the extension, and the run.
struct NumberParts {
    QString head, digits, tail;
};
// Splits "docs/plan12.pdf" into "docs/plan", "12" and ".pdf". A dot counts as the start of the
// extension only after the last slash or backslash, so a dot in a folder name is ignored.
NumberParts SplitNumber(const QString& stored) {
    const int slash = int(std::max(stored.lastIndexOf(QLatin1Char('/')), stored.lastIndexOf(QLatin1Char('\\'))));
    const int dot = int(stored.lastIndexOf(QLatin1Char('.')));
    const int ext = dot > slash ? dot : int(stored.size());
    // Walks back from the extension but never past the separator, and takes ASCII digits only,
    // since isDigit also accepts digits of other scripts.
    int start = ext;
    while (start > slash + 1 && stored.at(start - 1).isDigit() && stored.at(start - 1).unicode() < 128) --start;
    return {stored.left(start), stored.mid(start, ext - start), stored.mid(ext)};
}

}  // namespace

// An ID_ID_Version of NULL or 0 marks the main row. Create and change exclude each other, as they
// differ only in whether Version is filled.
DocVersionMenu DecideDocVersionMenu(const DocVersionMenuInput& in) {
    DocVersionMenu m;
    const bool mainRow = Null(in.idIdVersion) || in.idIdVersion.toLongLong() == 0;
    const bool open = !in.empty && !in.readOnlyMode && mainRow;
    m.create = open && !Filled(in.version);
    m.change = open && Filled(in.version);
    m.show = !in.empty;
    return m;
}

std::optional<QString> ProposeNextVersion(const QString& old) {
    static const QRegularExpression run(QStringLiteral("([0-9]+)$"));
    const QRegularExpressionMatch m = run.match(old);
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const int value = m.captured(1).toInt(&ok);
    // A run too long for an int, or one at its maximum, gives no proposal, so value + 1 cannot
    // overflow.
    if (!ok || value == std::numeric_limits<int>::max()) return std::nullopt;
    return old.left(m.capturedStart(1)) + QString::number(value + 1);
}

// The number advances at least once, even if the old file is missing. With "plan12.pdf" and
// "plan13.pdf" present, the result is "plan14.pdf" with nr 14. Leading zeros are lost:
// "plan009.pdf" becomes "plan10.pdf". The loop ends only when exists reports a free path, or at
// once if the old file is not there.
NumberedPath NextNumberedPath(const QString& stored, const std::function<QString(const QString&)>& expand,
                              const std::function<bool(const QString&)>& exists) {
    NumberedPath r;
    r.stored = stored;
    r.oldPath = expand(stored);
    const bool oldExists = exists(r.oldPath);
    bool newExists = false;
    do {
        const NumberParts p = SplitNumber(r.stored);
        r.nr = (p.digits.isEmpty() ? 0 : p.digits.toLongLong()) + 1;
        r.stored = p.head + QString::number(r.nr) + p.tail;
        r.newPath = expand(r.stored);
        newExists = exists(r.newPath);
    } while (oldExists && newExists);
    r.copy = oldExists && !newExists;
    return r;
}

// The projektdoku branch supplies DirZiel and Archiv as typed NULLs, so a reader finds these
// columns in either result.
QStringList DocVersionListSQL(bool registerList, qint64 base) {
    const QString select =
        registerList
            ? QStringLiteral("SELECT * FROM doku")
            : QStringLiteral("SELECT ID, ID_ID_Version, Foto_ID, Bezeichnung, KurzBez, Thema, Status, Datum, Version, "
                             "Revision, Bearbeiter, Handbuch, HandbuchPDF, CAST(NULL AS VARCHAR(250)) AS DirZiel, "
                             "Bemerkung, Info, CAST(NULL AS INTEGER) AS Archiv, Nr, OptA, OptB, OptC, Kennz, AendDatum "
                             "FROM projektdoku");
    return {select, QStringLiteral("WHERE ID=") + QString::number(base),
            QStringLiteral(" OR ID_ID_Version=") + QString::number(base)};
}

// Matches ID_ID_Version only, so the main row itself is not among the rows; the descending ID
// stands for newest first.
QStringList DocVersionRowsSQL(bool registerList, qint64 id) {
    return {registerList ? QStringLiteral("SELECT * FROM doku") : QStringLiteral("SELECT * FROM projektdoku"),
            QStringLiteral("WHERE ID_ID_Version=") + QString::number(id), QStringLiteral("ORDER BY ID DESC")};
}

}  // namespace vorak
