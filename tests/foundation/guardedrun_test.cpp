// The guarded run of a handler: what reaches the reaction, what the trace holds afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"

using namespace vorak;

namespace {

// Empties the trace and records the log lines; restores both afterwards.
class GuardedRun : public ::testing::Test {
protected:
    void SetUp() override {
        // LogLevel is global. It is saved here so that the tests after this one run with the level
        // they had.
        oldLevel_ = LogLevel;
        LogLevel = 0;
        TraceClear();
        SetLogHook([this](const QString& m, int, TColor) { log << m; });
    }
    void TearDown() override {
        SetLogHook({});
        TraceClear();
        LogLevel = oldLevel_;
    }
    QStringList log;

private:
    int oldLevel_ = 0;
};

// Lists compared as one readable text.
std::string Joined(const QStringList& l) { return l.join('|').toStdString(); }

[[noreturn]] void Fail(const char* what) { throw std::runtime_error(what); }

}  // namespace

// Each case starts with "Caller" in the trace and is judged by four things: the return value, the
// messages given to the reaction, the trace during the reaction and the trace after the run.
TEST_F(GuardedRun, EndsAtTheCallersPath) {
    struct Case {
        const char* name;
        std::function<void()> body;  // runs below the caller's "Caller" entry
        // Chooses the trace the reaction sees after an error. Unwound shows it cut back to
        // "Caller"; AsThrown still shows "Caller|Handler|Query". After the run both leave just
        // "Caller".
        TGuardTrace atError;
        bool finished;
        QStringList errors;         // messages handed to the reaction
        QStringList traceAtError;   // the trace the reaction saw
        QStringList traceAfter;
    };
    const std::vector<Case> cases = {
        {"returns normally",
         [] {
             TraceScope t("Handler");
             EXPECT_EQ(Joined(TraceNames()), "Caller|Handler");
         },
         TGuardTrace::Unwound, true, {}, {}, {"Caller"}},
        {"silent abort from two routines down",
         [] {
             TraceScope t("Handler");
             TraceScope u("Check");
             // A silent abort ends the run with false but does not call the reaction, so the
             // expected lists of errors and of the trace at the error stay empty.
             throw SilentAbort();
         },
         TGuardTrace::Unwound, false, {}, {}, {"Caller"}},
        {"silent abort of a check that empties the trace first",
         [] {
             TraceScope t("Handler");
             // The trace is emptied while the scope of "Handler" is still open. Leaving that scope
             // must cope with the missing entry, and the run must not put "Caller" back.
             TraceClear();
             throw SilentAbort();
         },
         TGuardTrace::Unwound, false, {}, {}, {}},  // what the check emptied does not come back
        {"error: the reaction sees the caller's path",
         [] {
             TraceScope t("Handler");
             TraceScope u("Query");
             Fail("disk full");
         },
         TGuardTrace::Unwound, false, {"disk full"}, {"Caller"}, {"Caller"}},
        {"error: the reaction sees the path of the throw",
         [] {
             TraceScope t("Handler");
             TraceScope u("Query");
             Fail("disk full");
         },
         TGuardTrace::AsThrown, false, {"disk full"}, {"Caller", "Handler", "Query"}, {"Caller"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases leave different traces behind, one of them an empty one, so each starts again
        // from nothing.
        TraceClear();
        // Entered without a scope object, so the entry outlives the run and can be compared
        // afterwards.
        TraceEnter("Caller");
        QStringList errors;
        QStringList traceAtError;
        const bool finished = RunGuarded(
            c.body,
            [&](const std::exception& e) {
                errors << ExceptionMessage(e);
                // The trace has to be copied inside the reaction. With AsThrown it is cut back to
                // "Caller" by the time RunGuarded returns.
                traceAtError = TraceNames();
            },
            c.atError);
        EXPECT_EQ(finished, c.finished);
        EXPECT_EQ(Joined(errors), Joined(c.errors));
        EXPECT_EQ(Joined(traceAtError), Joined(c.traceAtError));
        EXPECT_EQ(Joined(TraceNames()), Joined(c.traceAfter));
    }
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();  // the core itself logs nothing
}

// An inner run must restore the path of the run around it, "Caller/Outer", and not fall back to
// "Caller". The same reaction serves all three runs, so its list also shows which of them reported
// something.
TEST_F(GuardedRun, NestedGuardedRunsKeepTheOuterPath) {
    QString afterAbort;
    QString afterError;
    QStringList errors;
    auto note = [&](const std::exception& e) { errors << ExceptionMessage(e) + " at " + TraceNames().join('/'); };
    TraceEnter("Caller");
    const bool outer = RunGuarded(
        [&] {
            TraceScope t("Outer");
            const bool aborted = RunGuarded(
                [] {
                    TraceScope u("Inner");
                    throw SilentAbort();
                },
                note);
            EXPECT_FALSE(aborted);
            // Taken inside the outer body, because the scope of "Outer" closes when that body ends
            // and the entry would then be gone.
            afterAbort = TraceNames().join('/');
            const bool failed = RunGuarded(
                [] {
                    TraceScope u("Inner");
                    Fail("locked");
                },
                note, TGuardTrace::AsThrown);
            EXPECT_FALSE(failed);
            afterError = TraceNames().join('/');
        },
        note);
    EXPECT_TRUE(outer);  // the outer handler goes on after its inner runs and finishes
    EXPECT_EQ(afterAbort.toStdString(), "Caller/Outer");
    EXPECT_EQ(afterError.toStdString(), "Caller/Outer");
    // One entry for three runs: the silent abort and the normal end of the outer run add none.
    // "Inner" is in the path because the failing run asks for AsThrown.
    EXPECT_EQ(Joined(errors), "locked at Caller/Outer/Inner");
    EXPECT_EQ(Joined(TraceNames()), "Caller");
}

TEST_F(GuardedRun, ReportedRunLogsTheErrorWithThePathOfTheThrow) {
    TraceEnter("Caller");
    const bool aborted = RunReported(nullptr, [] {
        TraceScope t("Handler");
        throw SilentAbort();
    });
    EXPECT_FALSE(aborted);
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();  // a silent abort stays silent
    EXPECT_EQ(Joined(TraceNames()), "Caller");

    const bool failed = RunReported(nullptr, [] {
        TraceScope t("Handler");
        Fail("disk full");
    });
    EXPECT_FALSE(failed);
    // The path in brackets still names "Handler", although its scope has been left by the time the
    // call returns.
    EXPECT_EQ(Joined(log), "E: disk full (Caller|Handler)");
    // the application's handler empties the trace; the run adds nothing back
    EXPECT_TRUE(TraceNames().isEmpty());
}

// This test does without the fixture, so it sets and removes the log hook itself. The hook and the
// exception handler both refer to local lists and must be gone before the test returns.
TEST(AppException, DispatchSwallowsSilentAbortAndLogsOthers) {
    QStringList lines;
    SetLogHook([&](const QString& m, int, TColor) { lines << m; });
    QStringList handlerCalls;
    const int id = AddApplicationExceptionHandler([&](QObject*, const std::exception& e) {
        handlerCalls << ExceptionMessage(e);
    });
    // Entries left by an earlier test would otherwise appear in the brackets of the log line
    // expected below.
    TraceClear();
    EXPECT_FALSE(DispatchGuarded(nullptr, [] () -> bool {
        TraceClear();
        throw SilentAbort();
    }));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(handlerCalls.isEmpty());

    EXPECT_FALSE(DispatchGuarded(nullptr, [] () -> bool {
        TraceScope t("TfrmMain.btnClick");
        throw std::runtime_error("broken");
    }));
    // The log line carries the trace, while the registered handler receives the exception with its
    // plain message.
    EXPECT_EQ(lines, QStringList{"E: broken (TfrmMain.btnClick)"});
    EXPECT_EQ(handlerCalls, QStringList{"broken"});
    // Without an exception the result of the body is passed on; both exceptions above gave false.
    EXPECT_TRUE(DispatchGuarded(nullptr, [] { return true; }));
    RemoveApplicationExceptionHandler(id);
    SetLogHook({});
}
