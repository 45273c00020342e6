/*
 * Makes the main window's start-up and display decisions in free functions that keep no state
 * between calls. Measurements, the log writer, the process starter and the file test come in as
 * arguments, and results go back as return values. The start-up copy and the start-up program also
 * act on the system: there a skipped or refused step returns false, and a failed one throws
 * Exception.
 */
#include "app/mainshell.h"

#include "foundation/extlibs.h"
#include "foundation/uErrMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <system_error>
#include <algorithm>

namespace vorak {

// The size shrinks only when it exceeds the work area; otherwise the window is just moved. With a
// work area from 0,0 to 1920,1040, a top of 900 and a height of 300 reach 1200, so top becomes 740
// and the height stays.
TBounds ClampOnShow(const TBounds& in, const TBounds& w) {
    int left = in.Left, top = in.Top, width = in.width(), height = in.height();
    const int wh = w.height(), ww = w.width();
    if (top + height > wh) {
        if (height > wh) height = wh;
        top = wh - height;
    }
    if (top < w.Top) top = w.Top;
    if (left + width > ww) {
        if (width > ww) width = ww;
        left = ww - width;
    }
    if (left < w.Left) left = w.Left;
    return {left, top, left + width, top + height};
}

bool RefuseEditRule(bool readOnlyMode, int iso9001Level, EditKind kind) {
    if (readOnlyMode) return true;
    return kind == EditKind::Delete && iso9001Level == 1;
}

namespace {

// The file a name stands for: its real path when it exists, else its clean absolute path.
QString samenessKey(const QString& name) {
    const QFileInfo fi(name);
    const QString real = fi.canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : real;
}

}  // namespace

bool StartCopyDatabase(const QString& dbFile, const QString& startCopy, const TStepLog& log) {
    // This test comes before any file is touched. Without it the rename below would put a new file
    // in the place of the database itself.
    if (startCopy.isEmpty() || dbFile.isEmpty() || samenessKey(startCopy) == samenessKey(dbFile)) return false;
    log(QStringLiteral("Do copy database ") + startCopy, 0);
    const QString tmp = startCopy + QStringLiteral(".tmp");
    // QFile::copy refuses an existing target, so a leftover of an interrupted run has to go first.
    QFile::remove(tmp);
    if (!QFile::copy(dbFile, tmp)) {
        QFile::remove(tmp);
        throw Exception(QStringLiteral("Cannot copy ") + dbFile + QStringLiteral(" to ") + tmp);
    }
    std::error_code ec;
    // Source and target share a directory, so the rename need not copy data across file systems.
    // The error_code overload lets a failure reach the Exception below instead of throwing
    // filesystem_error.
    std::filesystem::rename(QFile::encodeName(tmp).toStdString(), QFile::encodeName(startCopy).toStdString(), ec);
    if (ec) {
        QFile::remove(tmp);
        throw Exception(QStringLiteral("Cannot replace ") + startCopy + QStringLiteral(": ") +
                        QString::fromStdString(ec.message()));
    }
    return true;
}

bool StartRunProgram(const QString& startRun, const TStepLog& log, const TProcessStarter& start) {
    if (startRun.isEmpty()) return false;
    const QFileInfo fi(startRun);
    if (!fi.isFile()) return false;
    QString reason;
    // A refusal is logged and gives false, whereas a failed start further down throws.
    if (!IsTrustedCodeFile(fi.absoluteFilePath(), &reason)) {
        log(QStringLiteral("E: Run command refused (") + reason + QStringLiteral("): ") + startRun, 0xC0C0FF);
        return false;
    }
    log(QStringLiteral("Do run command ") + startRun, 0);
    const QString program = fi.absoluteFilePath();
    const QString dir = fi.absolutePath();
    const bool ok = start ? start(program, dir) : QProcess::startDetached(program, {}, dir);
    if (!ok) throw Exception(QStringLiteral("Cannot start ") + program);
    return true;
}

QStringList FormatStartLines(const TStartInfo& s) {
    return {s.date.toString(QStringLiteral("dd.MM.yy")) + QStringLiteral(" Start program V4.2.24827-64 (Unix)"),
            QStringLiteral(" IDE: Qt ") + s.qtVersion + QStringLiteral(", ") + s.compiler + QStringLiteral(", Zeos ") +
                s.dataLayerVersion,
            QStringLiteral(" Compile: ") + s.buildDateTime + QStringLiteral(", ") + s.platform + QStringLiteral(" SVN: ") +
                s.revision + (s.dirty ? QStringLiteral("M") : QString()),
            QStringLiteral(" DesignDPI: ") + QString::number(s.designDpi) + QStringLiteral(" / ActualDPI: ") +
                QString::number(s.actualDpi)};
}

int StatusPanelRgb(int tag) {
    if (tag <= 0) return -1;
    // A TColor keeps red in its lowest byte, so the outer bytes swap: 0x0000FF becomes 0xFF0000.
    const int r = tag & 0xFF, g = (tag >> 8) & 0xFF, b = (tag >> 16) & 0xFF;
    return (r << 16) | (g << 8) | b;
}

QString FindHelpFileFor(const QString& programPath, const std::function<bool(const QString&)>& exists) {
    const QFileInfo fi(programPath);
    // completeBaseName cuts the last suffix only, so "main.bin.exe" leads to "main.bin.chm".
    const QString own = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".chm");
    for (const QString& f : {own, QStringLiteral("./Vorak.chm"), QStringLiteral("../Hilfe/Vorak.chm")})
        if (exists(f)) return f;
    return {};
}

QStringList HistoryComboItems(const QString& text) {
    QStringList items{QString()};
    QString cur;
    bool quoted = false;
    // Quote characters are dropped and merely switch the splitting off and on: a|"b|c" gives an
    // empty item, then a, then b|c.
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char('|') && !quoted) {
            items << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // A text ending in "|" gets an empty last item; an empty text adds nothing to the first one.
    if (!cur.isEmpty() || !text.isEmpty()) items << cur;
    return items;
}

}  // namespace vorak
