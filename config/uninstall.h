#pragma once
// Uninstalling: which files the option "-uninstall" deletes, in which order, and deleting
// them. The plan is pure (it only looks at the files); the window shows it and executes it.
//
//   UninstallPlan plan = PlanUninstall(search);   // search.homeVorakIni is not used
//   const QStringList failed = ExecuteUninstall(plan);
#include <QString>
#include <QStringList>

#include "config/konfig.h"

namespace vorak {

struct UninstallPlan {
    QStringList paths;    // real paths of regular files, in the order of deletion
    QString konfigFile;   // the configuration taken (empty: none found)
    bool redirected = false;
};

// The configuration as the dialog finds it (without "%HOME%/Vorak/Vorak.ini"); a candidate
// named by an argument or reached by IniLocation only when LooksLikeKonfig. Then its
// TableFile, its SQLite Database (Protocol, default "sqlite-3", beginning with "sqlite", and
// the file an SQLite database), the configuration, every "*.sq3" in the program's directory,
// and after a redirection "<program>.ini".
UninstallPlan PlanUninstall(const KonfigSearch& search);

// The file begins with "SQLite format 3" and a NUL byte.
bool IsSQLiteDatabaseFile(const QString& path);

// Deletes the plan's files that are still regular files; returns the paths that could not
// be deleted (the rest goes on).
QStringList ExecuteUninstall(const UninstallPlan& plan);

}  // namespace vorak
