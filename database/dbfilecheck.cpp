#include "database/dbfilecheck.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace vorak {

namespace {

// A connection of its own on the file, removed with the object.
class ProbeConnection {
public:
    ProbeConnection(const QString& file, bool readOnly, int busyMs)
        : name_(QStringLiteral("vorak_filecheck_") + QUuid::createUuid().toString(QUuid::Id128)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(file);
        QStringList options{QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + QString::number(qMax(0, busyMs))};
        if (readOnly) options << QStringLiteral("QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options.join(QLatin1Char(';')));
        opened_ = db.open();
        if (!opened_) error_ = db.lastError();
    }
    ~ProbeConnection() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    bool opened() const { return opened_; }
    const QSqlError& openError() const { return error_; }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
    bool opened_ = false;
    QSqlError error_;
};

QString errorText(const QSqlError& e) {
    const QString t = e.databaseText().trimmed();
    return t.isEmpty() ? e.text().trimmed() : t;
}

QString systemText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// The SQLite result codes behind a failed statement: busy/locked, damaged, not a database.
DBFileProblem::Kind kindOf(const QSqlError& e) {
    const int code = e.nativeErrorCode().toInt();
    const int primary = code & 0xff;
    if (primary == 5 || primary == 6) return DBFileProblem::Locked;            // SQLITE_BUSY, SQLITE_LOCKED
    if (primary == 11 || primary == 26) return DBFileProblem::NotADatabase;    // SQLITE_CORRUPT, SQLITE_NOTADB
    if (primary == 3 || primary == 8) return DBFileProblem::NoWritePermission; // SQLITE_PERM, SQLITE_READONLY
    const QString t = e.databaseText();
    if (t.contains(QLatin1String("locked"))) return DBFileProblem::Locked;
    if (t.contains(QLatin1String("not a database")) || t.contains(QLatin1String("malformed"))) return DBFileProblem::NotADatabase;
    return DBFileProblem::Other;
}

bool run(QSqlQuery& q, const QString& sql) { return q.exec(sql); }

}  // namespace

DBFileProblem CheckSQLiteFile(const QString& file, int busyMs, bool readOnly) {
    DBFileProblem p;
    p.file = file;
    auto problem = [&](DBFileProblem::Kind k, const QString& text) {
        p.kind = k;
        p.driverText = text;
        return p;
    };
    if (file.isEmpty() || file == QLatin1String(":memory:")) return p;
    const QFileInfo fi(file);
    const QString dir = fi.absolutePath();
    const QByteArray dirName = QFile::encodeName(dir);
    const QByteArray fileName = QFile::encodeName(fi.absoluteFilePath());
    if (!QFileInfo(dir).isDir()) return problem(DBFileProblem::FolderMissing, systemText(ENOENT));
    if (!fi.exists()) {
        if (::access(dirName.constData(), W_OK | X_OK) != 0) return problem(DBFileProblem::NoWritePermission, systemText(errno));
        return p;
    }
    if (::access(fileName.constData(), R_OK) != 0) return problem(DBFileProblem::NoReadPermission, systemText(errno));

    QElapsedTimer clock;
    clock.start();
    auto remaining = [&] { return int(qMax<qint64>(0, busyMs - clock.elapsed())); };
    {
        ProbeConnection c(file, true, remaining());
        if (!c.opened()) return problem(kindOf(c.openError()) == DBFileProblem::Locked ? DBFileProblem::Locked : DBFileProblem::NotADatabase,
                                        errorText(c.openError()));
        QSqlQuery q(c.db());
        if (!run(q, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
            const DBFileProblem::Kind k = kindOf(q.lastError());
            return problem(k == DBFileProblem::Other ? DBFileProblem::NotADatabase : k, errorText(q.lastError()));
        }
        // a cut-off file: the header knows more pages than the file holds
        qint64 pages = 0, pageSize = 0;
        if (run(q, QStringLiteral("PRAGMA page_count")) && q.next()) pages = q.value(0).toLongLong();
        if (run(q, QStringLiteral("PRAGMA page_size")) && q.next()) pageSize = q.value(0).toLongLong();
        if (pages > 0 && pageSize > 0 && fi.size() < pages * pageSize)
            return problem(DBFileProblem::NotADatabase, QStringLiteral("database disk image is malformed: %1 of %2 bytes")
                                                            .arg(fi.size())
                                                            .arg(pages * pageSize));
    }
    if (readOnly) return p;
    if (::access(fileName.constData(), W_OK) != 0) return problem(DBFileProblem::NoWritePermission, systemText(errno));
    // the journal beside the file needs the folder
    if (::access(dirName.constData(), W_OK | X_OK) != 0) return problem(DBFileProblem::NoWritePermission, systemText(errno));
    {
        // a writer of another program: take the write lock for a moment, write nothing
        ProbeConnection c(file, false, remaining());
        if (!c.opened()) return problem(kindOf(c.openError()), errorText(c.openError()));
        QSqlQuery q(c.db());
        if (!run(q, QStringLiteral("BEGIN IMMEDIATE"))) {
            const DBFileProblem::Kind k = kindOf(q.lastError());
            return problem(k, errorText(q.lastError()));
        }
        run(q, QStringLiteral("ROLLBACK"));
    }
    return p;
}

DBFileProblem CheckSQLiteVersionRow(const QString& file) {
    DBFileProblem p;
    p.file = file;
    if (file.isEmpty() || file == QLatin1String(":memory:") || !QFileInfo(file).isFile()) return p;
    ProbeConnection c(file, true, 0);
    if (!c.opened()) return p;
    QSqlQuery q(c.db());
    if (!run(q, QStringLiteral("SELECT ValText FROM param WHERE ParNr=1"))) {
        // a file that cannot be read at all is not told apart here
        if (kindOf(q.lastError()) != DBFileProblem::Other) return p;
        p.kind = DBFileProblem::ForeignDatabase;
        p.driverText = errorText(q.lastError());
    } else if (!q.next() || q.value(0).toString().trimmed().isEmpty()) {
        p.kind = DBFileProblem::ForeignDatabase;
        p.driverText = QStringLiteral("no row ParNr=1 in table param");
    }
    return p;
}

QString DBFileProblemLine(const DBFileProblem& p) {
    QString cause;
    switch (p.kind) {
        case DBFileProblem::None: return {};
        case DBFileProblem::Locked: cause = QStringLiteral("locked by another program"); break;
        case DBFileProblem::NotADatabase: cause = QStringLiteral("not a database or a damaged file"); break;
        case DBFileProblem::ForeignDatabase: cause = QStringLiteral("a database of another program (no version row in param)"); break;
        case DBFileProblem::NoReadPermission: cause = QStringLiteral("no permission to read the file"); break;
        case DBFileProblem::NoWritePermission: cause = QStringLiteral("no permission to write the file or its folder"); break;
        case DBFileProblem::FolderMissing: cause = QStringLiteral("the folder does not exist"); break;
        case DBFileProblem::Other: cause = QStringLiteral("cannot be opened"); break;
    }
    return QStringLiteral("E: Database file ") + p.file + QStringLiteral(": ") + cause + QStringLiteral(" (") + p.driverText +
           QLatin1Char(')');
}

QString DBFileWaitLine(const QString& file, int busyMs) {
    return QStringLiteral("W: Database file is locked by another program, waiting up to %1 s: ").arg(busyMs / 1000) + file;
}

}  // namespace vorak
