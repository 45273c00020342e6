/*
 * Takes log lines from any thread to the thread of TMainLog, and there spreads them over a day
 * file, a list model and a status text. LogMsg stamps and queues a record; WriteLogMsg later
 * handles it from the event loop. The model has no lock, so it belongs to that one thread.
 */
#include "foundation/logmsg.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>

#include "foundation/clock.h"

namespace vorak {

TLogListModel::TLogListModel(QObject* parent) : QAbstractListModel(parent) {}

int TLogListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant TLogListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const Line& l = lines_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return l.text;
    case Qt::BackgroundRole:
        // An empty QVariant leaves the background to the view.
        return l.color ? QVariant(bgrToQColor(l.color)) : QVariant();
    case ColorRole:
        return l.color;
    default:
        return {};
    }
}

void TLogListModel::setSelectedIndex(int index) {
    if (index < -1 || index >= count()) index = -1;
    if (index == selected_) return;
    selected_ = index;
    emit selectedIndexChanged(selected_);
}

// The selection follows new lines while it is on the last one. With 5 lines and index 4, the new
// count 6 equals 4 + 2 and the selection moves to 5; index 2 stays. At the limit, index 9999
// becomes 9998 with the dropped line and then 9999 again, so no signal is sent. A selected line
// that is itself dropped leaves -1.
void TLogListModel::appendLine(const QString& line, TColor color) {
    int sel = selected_;
    beginInsertRows({}, count(), count());
    lines_.push_back(Line{line, color});
    endInsertRows();
    // Sent with the next setStatusText, not by a signal here.
    statusTag_ = color;
    int drop = count() - MaxLines;
    if (drop > 0) {
        beginRemoveRows({}, 0, drop - 1);
        lines_.erase(lines_.begin(), lines_.begin() + drop);
        endRemoveRows();
        sel -= drop;
    }
    const int old = selected_;
    selected_ = sel < -1 ? -1 : sel;
    if (count() == sel + 2) selected_ = sel + 1;
    if (selected_ != old) emit selectedIndexChanged(selected_);
}

void TLogListModel::setStatusText(const QString& text) {
    statusText_ = text;
    emit statusChanged(statusText_, statusTag_);
}

void TLogListModel::clear() {
    beginResetModel();
    lines_.clear();
    endResetModel();
    setSelectedIndex(-1);
}

TMainLog::TMainLog(QObject* parent) : QObject(parent), model_(this) {}

void TMainLog::LogMsg(const QString& msg, int kind, TColor color) {
    auto data = std::make_shared<TLogMsgData>();
    data->Msg = msg;
    data->Kind = kind < 0 ? 0 : (kind > 2 ? 2 : kind);
    data->Color = color;
    data->Time = Clock::instance().now();
    // Queued even when called from the object's own thread, so the caller never waits for the
    // file. The lambda shares ownership of the record until it has run.
    QMetaObject::invokeMethod(this, [this, data] { WriteLogMsg(*data); }, Qt::QueuedConnection);
}

QString TMainLog::DayFileName(const QDateTime& time) {
    return LogPath + time.toString(QStringLiteral("yyMMdd")) + QStringLiteral(" Log.txt");
}

void TMainLog::WriteLogMsg(const TLogMsgData& data) {
    const QString line = data.Time.toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') + data.Msg;
    if (LogToFile && (data.Kind == 0 || data.Kind == 2)) {
        // Named by the line's own time: one stamped before midnight goes to the old day's file
        // even if written later.
        QFile f(DayFileName(data.Time));
        if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write((line + QLatin1Char('\n')).toUtf8());
    }
    // Lines arriving during a pause are not listed afterwards, but the file and the status text
    // still get theirs.
    if (!model_.paused() && (data.Kind == 0 || data.Kind == 1)) model_.appendLine(line, data.Color);
    model_.setStatusText(data.Msg);
}

TLogHook TMainLog::hook() {
    // The hook may outlive this object; calls then do nothing.
    QPointer<TMainLog> self(this);
    return [self](const QString& msg, int kind, TColor color) {
        if (self) self->LogMsg(msg, kind, color);
    };
}

}  // namespace vorak
