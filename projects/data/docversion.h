#pragma once
// Document versions without widgets: the version menu's rules, the proposal of the next
// version text, the renumbering of a register document's file, and the statements of the
// version list per list.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace vorak {

// The version menu of a document list: create on a main row in work, change on a released
// main row, show on any row.
struct DocVersionMenuInput {
    bool empty = true;
    bool readOnlyMode = false;
    QVariant version, idIdVersion;
};
struct DocVersionMenu {
    bool create = false, change = false, show = false;
};
DocVersionMenu DecideDocVersionMenu(const DocVersionMenuInput& in);

// The next version text: a trailing digit run that reads as an int, plus 1 ("V1.9" -> "V1.10",
// "2.09" -> "2.10"); none without such a run.
std::optional<QString> ProposeNextVersion(const QString& old);

// The stored file text with its number advanced: the digit run just before the extension +1
// (no run counts as 0, the number goes in front of the extension). expand turns the stored
// text into a file path, exists tells whether a file is there. The number advances while the
// old and the new file both exist; copy is true when the old file exists and the new not.
struct NumberedPath {
    QString stored;  // the new Handbuch
    qint64 nr = 0;   // the new Nr
    QString oldPath, newPath;
    bool copy = false;
};
NumberedPath NextNumberedPath(const QString& stored, const std::function<QString(const QString&)>& expand,
                              const std::function<bool(const QString&)>& exists);

// The versions of a document and the document itself (base: ID_ID_Version >= 1, else ID), with
// the columns the version window shows; the document lists have no Archiv and DirZiel.
QStringList DocVersionListSQL(bool registerList, qint64 base);
// The earlier versions, newest first.
QStringList DocVersionRowsSQL(bool registerList, qint64 id);

}  // namespace vorak
