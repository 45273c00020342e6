#pragma once
// The main window's log entry point without widgets. LogMsg may be called from any thread: it
// stamps the line and queues WriteLogMsg to the thread this object lives in (the user-interface
// thread), which writes the day file, fills the log list model and sets the status text.
#include <QAbstractListModel>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

#include "foundation/uErrMessages.h"

namespace vorak {

struct TLogMsgData {
    QString Msg;
    qint32 Kind = 0;     // 0 list and file, 1 list only, 2 file only
    TColor Color = 0;    // 0 = no colour
    QDateTime Time;      // when the line was queued
};

// The log list (lstDebug) with its selection and pause box (chkDebugPause), and the status
// bar's panel-1 text with its colour tag (stBar).
class TLogListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int MaxLines = 10000;
    static constexpr int ColorRole = Qt::UserRole + 1;  // the line's TColor (0 = none)

    explicit TLogListModel(QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int count() const { return int(lines_.size()); }
    QString line(int i) const { return lines_.at(std::size_t(i)).text; }
    TColor lineColor(int i) const { return lines_.at(std::size_t(i)).color; }

    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    QString statusText() const { return statusText_; }
    TColor statusTag() const { return statusTag_; }

    // Appends a listed line: colour, 10,000-line limit and the follow rule.
    void appendLine(const QString& line, TColor color);
    void setStatusText(const QString& text);
    void clear();

signals:
    void selectedIndexChanged(int index);
    void statusChanged(const QString& text, quint32 tag);

private:
    struct Line {
        QString text;
        TColor color;
    };
    std::vector<Line> lines_;
    int selected_ = -1;
    bool paused_ = false;
    QString statusText_;
    TColor statusTag_ = 0;
};

class TMainLog : public QObject {
    Q_OBJECT
public:
    explicit TMainLog(QObject* parent = nullptr);

    // The log hook (any thread).
    void LogMsg(const QString& msg, int kind, TColor color);
    // User-interface thread: file, list and status bar.
    void WriteLogMsg(const TLogMsgData& data);
    // A hook that forwards to LogMsg of this object (for SetLogHook).
    TLogHook hook();

    bool LogToFile = false;
    TLogListModel& model() { return model_; }
    // The day file of a moment: LogPath + "yymmdd Log.txt".
    static QString DayFileName(const QDateTime& time);

private:
    TLogListModel model_;
};

}  // namespace vorak
