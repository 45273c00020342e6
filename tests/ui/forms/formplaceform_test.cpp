/*
 * Tests how window rectangles are read from text, fitted to the work area and carried through a
 * table file. A fake screen provider supplies dpi, work area and monitor numbers, so the results
 * don't depend on the machine; one test can switch to the real screen. Bounds are left, top, right
 * and bottom, whereas Qt's setGeometry takes width and height.
 */
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include "testutil.h"
#include "ui/forms/components.h"
#include "ui/forms/formplaceform.h"
#include "ui/forms/tablefileform.h"

using namespace vorak;

namespace {

class FakeScreen : public TScreenProvider {
public:
    int dpi = 192;
    int monitor = 0;
    TBounds work{0, 0, 1600, 1000};
    int logicalDpi(const QWidget*) const override { return dpi; }
    TBounds workArea(const QWidget*) const override { return work; }
    int monitorOf(const QWidget*) const override { return monitor; }
    int primaryMonitor() const override { return 0; }
};

// Installs the fake screen for one test. The provider is a global pointer, so it is reset before s
// is destroyed.
struct ScreenScope {
    FakeScreen s;
    ScreenScope() { TScreenProvider::setInstance(&s); }
    ~ScreenScope() { TScreenProvider::setInstance(nullptr); }
};

TEST(Placement, SetBoundsFromTextOnAWindow) {
    ScreenScope sc;
    // The text holds left, top, right, bottom, state and monitor. In the second case the width is
    // 300 - 200 = 100 and the height 150 - 100 = 50, so the minimums give right 200 + 480 = 680
    // and bottom 100 + 240 = 340. In the last case state 2 is returned but the window itself stays
    // at 0.
    struct C {
        const char* text;
        int monitor;
        TBounds expect;
        int state;
        bool pending;
    } cases[] = {
        {"200;100;1000;700;0;0", 0, {200, 100, 1000, 700}, 0, false},
        {"200;100;300;150;0;0", 0, {200, 100, 680, 340}, 0, false},   // 480 x 240 minimums
        {"-100;-50;2000;1300;0;0", 0, {0, 0, 1600, 1000}, 0, false},  // larger than the work area
        {"10;20;30", 0, {50, 60, 850, 660}, 0, false},                 // only fitted
        {"200;100;1000;700;2;1", 1, {200, 100, 1000, 700}, 2, true},  // another monitor: applied later
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        sc.s.monitor = c.monitor;
        QWidget w;
        w.setGeometry(50, 60, 800, 600);
        TBounds b;
        // Starts at a value no case expects, so a state that was never written would show, even
        // for the short text.
        int state = -1;
        EXPECT_EQ(SetBoundsFromText(b, &w, state, QString::fromLatin1(c.text)), c.pending);
        EXPECT_EQ(FormBounds(&w), c.expect);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(WindowStateNo(&w), c.pending ? 0 : c.state);
    }
}

// The rectangle written at 192 dpi comes back unchanged (bounds are never scaled).
TEST(Placement, FormPosCycleKeepsTheRectangleAtHighResolution) {
    ScreenScope sc;
    const bool real = qEnvironmentVariableIntValue("QT_FONT_DPI") > 96;
    if (real) TScreenProvider::setInstance(nullptr);  // read the real logical dpi under Xvfb
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("Tables.txt"));
    const QRect area = real ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1600, 1000);
    // On the fake screen this is 61, 37, 61 + 960 = 1021 and 37 + 600 = 637.
    const TBounds want{area.x() + 61, area.y() + 37, area.x() + 61 + area.width() * 3 / 5,
                      area.y() + 37 + area.height() * 3 / 5};
    {
        QWidget w;
        w.setObjectName(QStringLiteral("frmMain"));
        SetFormBounds(&w, want);
        TTableFileState st;
        WriteTableFile(&w, st, file, false);
    }
    QWidget w;
    w.setObjectName(QStringLiteral("frmMain"));
    // Differs from the saved rectangle, so a match afterwards must come from the file.
    w.setGeometry(0, 0, 500, 300);
    TTableFileState st;
    ReadTableFile(&w, st, file, false);
    EXPECT_EQ(st.SavedBounds, want);
    EXPECT_EQ(FormBounds(&w), want);
}

TEST(Placement, FitOnlyInNormalState) {
    ScreenScope sc;
    QWidget w;
    w.setGeometry(1500, 900, 400, 300);
    SetWindowStateNo(&w, wsMaximized);
    FitFormToMonitor(&w);
    // Right edge 1900 and bottom 1200 lie outside the 1600 x 1000 area, yet a maximized window is
    // left alone. In normal state the same window moves 300 left and 200 up and keeps its size.
    EXPECT_EQ(FormBounds(&w), (TBounds{1500, 900, 1900, 1200}));
    SetWindowStateNo(&w, wsNormal);
    FitFormToMonitor(&w);
    EXPECT_EQ(FormBounds(&w), (TBounds{1200, 700, 1600, 1000}));
}

}  // namespace
