// Function trace, the exception handler's lines and TraceScope.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <functional>
#include <vector>

#include "foundation/clock.h"
#include "foundation/uErrMessages.h"
#include "testutil.h"

using namespace vorak;

namespace {

struct Line {
    QString msg;
    int kind;
    TColor color;
};

// Records every log line and restores level and hook afterwards.
class LogCapture {
public:
    // The trace is cleared before the hook is set, so the F:CLEAR line for names left by an
    // earlier test does not land in lines. oldLevel_ takes the level before the body overwrites
    // it.
    explicit LogCapture(int level = 2) : oldLevel_(LogLevel) {
        LogLevel = level;
        TraceClear();
        // The hook holds this, so it must be removed before the object goes away.
        SetLogHook([this](const QString& m, int k, TColor c) { lines.push_back({m, k, c}); });
    }
    ~LogCapture() {
        // The order matters: the hook goes first because it writes into lines, then level 0 keeps
        // the clearing itself from being traced, and the old level comes back last. The hook is
        // left empty, so two captures must not overlap.
        SetLogHook({});
        LogLevel = 0;
        TraceClear();
        LogLevel = oldLevel_;
    }
    QStringList texts() const {
        QStringList out;
        for (const auto& l : lines) out << l.msg;
        return out;
    }
    std::vector<Line> lines;

private:
    int oldLevel_;
};

QString repeatName(const QString& unit, int count) {
    QString s;
    for (int i = 0; i < count; ++i) s += unit;
    return s;
}

}  // namespace

// Entering indents a name by two spaces per depth, and leaving puts the minus into the last of
// them: B at depth 2 gives four spaces, then three and "-B". Fx lines have one space more, so a
// rename at depth 1 has three and one on an empty trace has one.
TEST(Trace, ScriptedSequencesGiveExactLines) {
    struct Case {
        const char* name;
        std::function<void()> script;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"enter two, leave twice",
         [] {
             TraceEnter("A");
             TraceEnter("B");
             TraceLeave();
             TraceLeave();
         },
         {"F:  A", "F:    B", "F:   -B", "F: -A"}},
        {"rename the only entry",
         [] {
             TraceEnter("A");
             TraceRename("A.3");
         },
         {"F:  A", "Fx:   A.3"}},
        {"rename on empty trace still writes",
         [] { TraceRename("X"); },
         {"Fx: X"}},
        {"clear with two entries",
         [] {
             TraceEnter("A");
             TraceEnter("B");
             TraceClear();
         },
         {"F:  A", "F:    B", "F:CLEAR A|B|"}},
        {"clear on empty trace", [] { TraceClear(); }, {"F:CLEAR"}},
        {"leave on empty trace", [] { TraceLeave(); }, {"F:REMOVE"}},
    };
    for (const auto& c : cases) {
        // A fresh capture per case gives each script an empty trace and an empty line list.
        LogCapture cap(2);
        c.script();
        EXPECT_EQ(cap.texts(), c.expected) << c.name;
        for (const auto& l : cap.lines) {
            EXPECT_EQ(l.kind, 0) << c.name;
            EXPECT_EQ(l.color, clLogTrace) << c.name;
        }
    }
}

// The level controls only the writing. The names are kept at any level, which is why the error
// lines further down can show a path at level 0.
TEST(Trace, BelowLevelTwoNothingIsWrittenButTheStackMoves) {
    LogCapture cap(1);
    TraceEnter("A");
    TraceEnter("B");
    TraceRename("B2");
    EXPECT_EQ(TraceNames(), (QStringList{"A", "B2"}));
    TraceLeave();
    EXPECT_EQ(TraceNames(), QStringList{"A"});
    EXPECT_TRUE(cap.lines.empty());
}

// There is one step text for the whole trace, not one per name. Leaving A stores "SELECT 1", and
// entering B without a step empties it again.
TEST(Trace, StepTextIsReplacedByEveryOperation) {
    LogCapture cap(0);
    TraceEnter("A", "s1");
    EXPECT_EQ(TraceStep(), "s1");
    TraceLeave("SELECT 1");
    EXPECT_EQ(TraceStep(), "SELECT 1");
    TraceEnter("B");
    EXPECT_EQ(TraceStep(), "");
}

TEST(Trace, AppExceptionLines) {
    const QString loc = "KvUtilK.cpp:123";  // 15 characters: used as location
    // 5 names of 49 bytes each plus "|" = 250 bytes; in characters only 125 when the names
    // consist of two-byte characters, so counting characters would give no "En:" line.
    const QString umlaut = repeatName(QString::fromUtf8("ä"), 24) + "x";  // 49 bytes, 25 characters
    struct Case {
        const char* name;
        QStringList names;
        QString message;
        QString location;
        QString step;
        QStringList expected;
    };
    const QString longMessage(250, QLatin1Char('m'));
    // A 250 character message moves the path to an En line of its own, which is written even when
    // the path is empty. In the multi-byte case the six names are shared out: four go to the En
    // line, while Outer and the remaining one stay beside the message.
    const std::vector<Case> cases = {
        {"plain path", {"A", "B"}, "boom", "", "", {"E: boom (A|B)"}},
        {"with location", {"A", "B"}, "boom", loc, "", {"E: boom (A|B)/(" + loc + ")"}},
        {"short location dropped", {"A", "B"}, "boom", "x.cpp:1", "", {"E: boom (A|B)"}},
        {"empty trace", {}, "boom", loc, "", {"E: boom"}},
        {"step after E", {"A"}, "boom", "", "SELECT * FROM x", {"E: boom (A)", "SELECT * FROM x"}},
        {"long message", {"A", "B"}, longMessage, "", "", {"En:  (A|B)", "E: " + longMessage}},
        {"long message empty trace", {}, longMessage, "", "", {"En: ", "E: " + longMessage}},
        {"multi-byte path reaches 245 bytes",
         {"Outer", umlaut, umlaut, umlaut, umlaut, umlaut},
         "boom",
         "",
         "",
         {"En: " + umlaut + "|" + umlaut + "|" + umlaut + "|" + umlaut + "|",
          "E: boom (Outer|" + umlaut + ")"}},
    };
    for (const auto& c : cases) {
        LogCapture cap(0);
        for (const auto& n : c.names) TraceEnter(n);
        // Renaming the last entry to its own name sets the step without changing the path. A case
        // with a step therefore needs at least one name.
        if (!c.step.isEmpty()) TraceRename(c.names.last(), c.step);
        TErrMsgCls::instance().AppException(nullptr, c.message, c.location);
        EXPECT_EQ(cap.texts(), c.expected) << c.name;
        // AppException uses up the trace and the step, so the next error starts with an empty
        // path.
        EXPECT_EQ(TraceDepth(), 0) << c.name;
        EXPECT_TRUE(TraceStep().isEmpty()) << c.name;
        for (const auto& l : cap.lines) EXPECT_EQ(l.color, clLogError) << c.name;
    }
}

TEST(Trace, LongPathWithLocationGoesIntoOneContinuationLine) {
    LogCapture cap(0);
    // The name and its "|" take 241 bytes, and the space and bracketed location add 16, giving
    // 257. Path and location both move to the En line, and the E line keeps the bare message.
    const QString name(240, QLatin1Char('n'));
    TraceEnter(name);
    TErrMsgCls::instance().AppException(nullptr, "boom", "file.cpp:4711");
    EXPECT_EQ(cap.texts(), (QStringList{"En: " + name + "| (file.cpp:4711)", "E: boom"}));
}

TEST(Trace, ExceptionCarriesThrowLocation) {
    LogCapture cap(0);
    TraceEnter("A");
    try {
        throw Exception("boom");
    } catch (const std::exception& e) {
        TErrMsgCls::instance().AppException(nullptr, e);
    }
    // ASSERT rather than EXPECT, because the checks below index the first line.
    ASSERT_EQ(cap.lines.size(), 1u);
    // No location is passed in, so it has to come from the exception. The comparison stops at the
    // colon, so edits that move the throw do not break the test.
    EXPECT_TRUE(cap.lines[0].msg.startsWith("E: boom (A)/(trace_test.cpp:")) << cap.lines[0].msg.toStdString();
    EXPECT_TRUE(cap.lines[0].msg.endsWith(")"));
}

TEST(Trace, TraceRaiseLines) {
    struct Case {
        const char* name;
        QStringList names;
        bool withException;
        QString text;
        QString step;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"caught exception", {"A", "B"}, true, "y", "", {"F:RAISE", "ErrRaise: x y (A|B)"}},
        {"empty trace no exception", {}, false, "only text", "", {"F:RAISE", "ErrRaise: only text"}},
        {"step written after", {"A"}, false, "t", "SQL", {"F:RAISE", "ErrRaise: t (A)", "SQL"}},
    };
    for (const auto& c : cases) {
        LogCapture cap(0);
        for (const auto& n : c.names) TraceEnter(n);
        if (!c.step.isEmpty()) TraceRename(c.names.last(), c.step);
        // The level goes up only after the names are entered, so the expected list starts at
        // F:RAISE and not with their F lines. The capture's destructor undoes the change.
        LogLevel = 2;
        cap.lines.clear();
        const std::runtime_error x("x");
        // The exception's text comes first, then the given text, then the path: "x", "y" and A, B
        // give "x y (A|B)". With nullptr the line starts at the given text.
        TraceRaise(c.withException ? &x : nullptr, c.text);
        EXPECT_EQ(cap.texts(), c.expected) << c.name;
        EXPECT_EQ(TraceDepth(), 0) << c.name;
    }
}

// Unwinding must not pop the names, or the handler that finally catches the exception could no
// longer report where it came from.
TEST(Trace, ExceptionThroughScopesKeepsNamesNormalReturnPops) {
    LogCapture cap(0);
    auto inner = [] {
        TraceScope t("Inner");
        throw Exception("fail");
    };
    auto outer = [&] {
        TraceScope t("Outer");
        inner();
    };
    EXPECT_THROW(outer(), Exception);
    EXPECT_EQ(TraceNames(), (QStringList{"Outer", "Inner"}));
    // The names kept by the exception would otherwise count in the depths checked below.
    TraceClear();

    {
        TraceScope a("A");
        {
            TraceScope b("B");
            EXPECT_EQ(TraceDepth(), 2);
        }
        EXPECT_EQ(TraceNames(), QStringList{"A"});
        a.leave("step");
        EXPECT_EQ(TraceDepth(), 0);
        EXPECT_EQ(TraceStep(), "step");
    }
    EXPECT_EQ(TraceDepth(), 0);  // the early leave is not repeated
}

// Inside a catch block the exception is still current but no longer uncaught. A scope there must
// pop as on a normal return, so only real unwinding may keep names.
TEST(Trace, ScopeInsideCatchHandlerStillLeaves) {
    LogCapture cap(0);
    try {
        throw std::runtime_error("x");
    } catch (...) {
        TraceScope t("Handler");
    }
    EXPECT_EQ(TraceDepth(), 0);
}

TEST(Trace, ApplicationHandlersRunInOrderAndSwallowTheirErrors) {
    LogCapture cap(0);
    QStringList calls;
    // The handlers capture calls by reference, so both must be removed before the test ends. The
    // first one throws to show that the second still runs and that its error adds no log line.
    const int first = AddApplicationExceptionHandler([&](QObject*, const std::exception&) {
        calls << "window";
        throw std::runtime_error("handler failure");
    });
    const int second = AddApplicationExceptionHandler([&](QObject*, const std::exception&) { calls << "second"; });
    TraceEnter("A");
    HandleApplicationException(nullptr, std::runtime_error("boom"));
    RemoveApplicationExceptionHandler(first);
    RemoveApplicationExceptionHandler(second);
    EXPECT_EQ(cap.texts(), QStringList{"E: boom (A)"});  // the trace handler runs first
    EXPECT_EQ(calls, (QStringList{"window", "second"}));
}

TEST(Trace, WriteLogWithoutHookAppendsCrLines) {
    test::TempDir dir;
    test::FakeClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 5, 7)));
    const QString oldPath = LogPath, oldName = LogFileName;
    // LogPath carries its trailing slash, the form SetLogFile also leaves it in.
    LogPath = dir.path() + "/";
    // With an empty name the first WriteLog picks one from the clock's date, 14 March 2026 giving
    // "260314 Log.txt", and stores it in LogFileName.
    LogFileName.clear();
    WriteLog("first", 1, clLogError);
    clock.advanceMs(1000);
    WriteLog(QString::fromUtf8("zwei ä"));
    EXPECT_EQ(LogFileName, "260314 Log.txt");
    // Each line ends in a single CR without LF, and the text is stored as UTF-8, so "ä" takes two
    // bytes.
    EXPECT_EQ(test::readFileBytes(dir.file("260314 Log.txt")), QByteArray("09:05:07 first\r09:05:08 zwei \xC3\xA4\r"));
    LogPath = oldPath;
    LogFileName = oldName;
}

TEST(Trace, SetLogFileSplitsDirectoryAndNameAndRemovesHook) {
    bool hookCalled = false;
    SetLogHook([&](const QString&, int, TColor) { hookCalled = true; });
    test::TempDir dir;
    test::FakeClock clock(QDateTime(QDate(2026, 1, 2), QTime(23, 0, 0)));
    const QString oldPath = LogPath, oldName = LogFileName;
    SetLogFile(dir.path() + "/Log/260102 Error.log");
    EXPECT_EQ(LogPath, dir.path() + "/Log/");
    EXPECT_EQ(LogFileName, "260102 Error.log");
    // SetLogFile accepts a directory that does not exist yet; it is created here just before the
    // first write.
    QDir(dir.path()).mkdir("Log");
    WriteLog("x");
    EXPECT_FALSE(hookCalled);
    EXPECT_EQ(test::readFileBytes(dir.file("Log/260102 Error.log")), QByteArray("23:00:00 x\r"));
    // A name without a directory empties LogPath instead of keeping the previous one.
    SetLogFile("plain.log");
    EXPECT_EQ(LogPath, "");
    EXPECT_EQ(LogFileName, "plain.log");
    LogPath = oldPath;
    LogFileName = oldName;
}

// When the file cannot be opened the line is lost without an exception reaching the caller. The
// test relies on the directory being absent.
TEST(Trace, UnwritableLogFileIsIgnored) {
    const QString oldPath = LogPath, oldName = LogFileName;
    SetLogFile("/nonexistent-dir-for-vorak-tests/x.log");
    EXPECT_NO_THROW(WriteLog("lost"));
    LogPath = oldPath;
    LogFileName = oldName;
}

TEST(Trace, BgrColourConversion) {
    // Red sits in the lowest byte and blue in the highest: 0xC0C0FF has FF at the bottom, so red
    // becomes 0xFF.
    EXPECT_EQ(bgrToQColor(0xC0C0FF), QColor(0xFF, 0xC0, 0xC0));
    EXPECT_EQ(bgrToQColor(0xFFF0F0), QColor(0xF0, 0xF0, 0xFF));
}
