#pragma once
// Packages exchanged with a second SQLite database file: the columns that travel, the
// statements of the exchange list and its quick filter, the check that the chosen file is
// not the main database, the creation and upgrade of the file, and the copy of one package
// with its pictures from one connection to the other.
//
//   if (!CaseExchangeFileAccepted(DataBaseTypeIndex, DB().Database(), file)) refuse;
//   OpenCaseExchangeFile(DBExp(), file);             // creates a missing file, upgrades
//   CopyCasePackage(qGehause, qGehauseExp, qFoto, hooks);   // one transaction on the target
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "parts/partsrecords.h"

namespace vorak {

class TDataSet;
class TZConnection;
class TZQuery;

struct CaseExchangeColumn {
    const char* name;
    int width;  // display width in the exchange grid
};

// The columns shown in grid order; with ID and Foto_ID (hidden) the only ones read from
// the second database. The same columns (without ID and Foto_ID) are copied either way.
const std::vector<CaseExchangeColumn>& CaseExchangeColumns();
bool IsCaseExchangeColumn(const QString& field);  // any case; ID and Foto_ID included

// "SELECT * FROM gehause" / " ORDER BY Bezeichnung".
QStringList CaseExchangeOpenLines();

// The exchange list's quick filter (spFilterCaseExpClick): with the filter down and a text
// other than "" and "**" the pattern bound as Like1 over name, norm and maker names, library
// and remark; smd: nullopt (box hidden or grayed) adds nothing, else "(SMD=1)"/"(SMD=0)".
SqlText CaseExchangeFilterSQL(bool filterDown, const QString& text, std::optional<bool> smd);

// "Die Hauptdatenbank kann nicht als Austauschdatei geöffnet werden."
QString CaseExchangeMainRefusedText();

// True when both names lead to the same file: their canonical paths; a file that does not
// exist yet by its canonical folder and name.
bool SameDatabaseFile(const QString& a, const QString& b);
// A chosen file is refused only when the main database is SQLite (type 0) and the file is
// the main database file.
bool CaseExchangeFileAccepted(int mainType, const QString& mainDatabase, const QString& chosen);

// Points conn at file (disconnected before, catalog emptied) as an outside SQLite file;
// a missing file gets the whole schema with its version row in one exclusive transaction;
// then connects and runs the schema check with upgrade on it. The check's outcome is only
// logged (log gets the lines). The module's schema state is restored afterwards.
void OpenCaseExchangeFile(TZConnection& conn, const QString& file, const std::function<void(const QString&)>& log = {});

// What the copy tells the page: the target's picture strip is emptied before the picture
// rows change and shown again on the target's Foto_ID after the post.
struct CaseCopyHooks {
    std::function<void()> clearTargetStrip;
    std::function<void(qint64 fotoId)> showTargetStrip;
};

// Copies the source's current package into target: a package of the same name (any case)
// is replaced, else one is appended; the exchange columns are copied and the source's
// pictures replace the target's (a source without pictures leaves Foto_ID NULL). The
// picture deletes, the new picture rows (written through qFoto, switched to the target
// connection and back) and the post of the target run in one transaction on the target
// connection; an error rolls it back, cancels the target's edit and is passed on, leaving
// the target's rows and pictures as they were.
void CopyCasePackage(TZQuery& source, TZQuery& target, TZQuery& qFoto, TZConnection& mainConnection,
                     const CaseCopyHooks& hooks = {});

}  // namespace vorak
