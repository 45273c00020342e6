#pragma once
// The print and export templates that come with the program (embedded under
// ":/vorak/vorlage/"): HTML templates of single records and lists, the bill of materials and the
// stock list, the style sheet and the position export templates.
#include <QString>
#include <QStringList>

namespace vorak {

// The file names of the templates that come with the program, sorted.
QStringList DefaultTemplateNames();

// Makes the folder dir and copies the templates into it. Only a folder that does not exist is
// filled, so a user's own templates are never touched. The number of files written; -1 when the
// folder already existed or could not be made.
int InstallDefaultTemplates(const QString& dir);

}  // namespace vorak
