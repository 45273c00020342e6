#pragma once
// Why an SQLite file cannot serve as the program's database, found before the start
// connects to it. The check only reads: it opens the file read-only, takes a write lock
// for a moment without writing, and never creates or changes the file.
//
//   DBFileProblem p = CheckSQLiteFile(file, 0);
//   if (p.kind == DBFileProblem::Locked) p = CheckSQLiteFile(file, 5000);  // wait a while
//   if (p) log(DBFileProblemLine(p));
//
// Whether the file holds the program's version row is the version check's business;
// CheckSQLiteVersionRow names the cause once that check refused the file.
#include <QString>

namespace vorak {

struct DBFileProblem {
    enum Kind {
        None,
        Locked,           // another program holds a lock ("database is locked")
        NotADatabase,     // not an SQLite file, or a damaged one
        ForeignDatabase,  // an SQLite database without the program's version row
        NoReadPermission,
        NoWritePermission,
        FolderMissing,
        Other,            // any other error of the driver
    };
    Kind kind = None;
    QString file;
    QString driverText;  // the driver's or the system's own text
    explicit operator bool() const { return kind != None; }
};

// Checks the file; busyMs bounds the whole wait for another program's lock. A file that
// does not exist yet in a writable folder is no problem (it is created). With readOnly the
// file need not be writable.
DBFileProblem CheckSQLiteFile(const QString& file, int busyMs, bool readOnly = false);

// ForeignDatabase when the file, readable as such, lacks the program's version row (for
// naming the cause after the version check refused it); None otherwise.
DBFileProblem CheckSQLiteVersionRow(const QString& file);

// "E: Database file <file>: <cause> (<driver text>)".
QString DBFileProblemLine(const DBFileProblem& p);
// The line the window shows while it waits for a locked file.
QString DBFileWaitLine(const QString& file, int busyMs);

}  // namespace vorak
