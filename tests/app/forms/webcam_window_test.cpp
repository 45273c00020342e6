// Webcam reading from the parts page's menu: the thread runs over a scripted zbar (no camera
// here), its symbols reach the status bar and the list of codes read, its end is shown, and
// the window's shutdown stops a thread that is still waiting for the camera.
#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QDir>
#include <atomic>
#include <gtest/gtest.h>
#include <zbar.h>

#include "media/zbarthread.h"
#include "parts/forms/partstools_form.h"
#include "mainwindow_fixture.h"

using namespace vorak;

namespace {

struct FakeSymbol {
    int type;
    QString data;
    const FakeSymbol* next = nullptr;
};

// A camera that sees the same two codes in two frames, then waits until the test lets the user
// press "q" (or, unreleased, until it is asked to stop).
class ScriptedCamera : public ZBarApi {
public:
    const FakeSymbol ean{zbar::ZBAR_EAN13, QStringLiteral("4006381333931")};
    const FakeSymbol code{zbar::ZBAR_CODE128, QStringLiteral("VORAK-1"), &ean};
    std::atomic<bool> release{false};
    std::atomic<int> destroyed{0};
    int processor = 0;
    int frames = 0;
    ZBarImageHandler handler = nullptr;
    const void* userdata = nullptr;
    std::atomic<int> counts[2] = {0, 0};  // how often each symbol was seen

    void* ProcessorCreate(int) override { return &processor; }
    void ProcessorDestroy(void*) override { ++destroyed; }
    int ProcessorInit(void*, const QString&, bool) override { return 0; }
    void ProcessorSetDataHandler(void*, ZBarImageHandler h, const void* u) override { handler = h, userdata = u; }
    int ProcessorSetVisible(void*, int) override { return 0; }
    int ProcessorSetActive(void*, int) override { return 0; }
    int ProcessorUserWait(void*, int timeoutMs) override {
        if (frames < 2 && handler) {
            ++frames;
            handler(reinterpret_cast<zbar::zbar_image_t*>(const_cast<FakeSymbol*>(&code)), userdata);
        }
        if (release) return 'q';
        QThread::msleep(ulong(timeoutMs));
        return 0;
    }
    int ErrorSpew(const void*, int) override { return 0; }
    int ErrorCode(const void*) override { return 0; }
    const void* ImageFirstSymbol(const void* image) override { return image; }
    const void* SymbolNext(const void* s) override { return static_cast<const FakeSymbol*>(s)->next; }
    // zbar's cache: 0 at the first sighting, more after it
    int SymbolGetCount(const void* s) override { return counts[s == &code ? 0 : 1]++; }
    int SymbolGetType(const void* s) override { return static_cast<const FakeSymbol*>(s)->type; }
    QString SymbolGetData(const void* s) override { return static_cast<const FakeSymbol*>(s)->data; }
};

class WebcamWindow : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        previousCamera_ = TPartsTools::CameraPresentSeam();
        previousDir_ = TPartsTools::CameraDeviceDir();
        TPartsTools::CameraPresentSeam() = [] { return true; };  // the item shows only with a camera
        previous_ = TPartsTools::WebcamSeam();
        TPartsTools::WebcamSeam() = [this] {
            ++started_;
            return new TThreadZBar(camera_);
        };
    }
    void TearDown() override {
        camera_.release = true;
        MainWindowTest::TearDown();
        waitFor([] { return ZBarThread.isNull(); });
        TPartsTools::WebcamSeam() = previous_;
        TPartsTools::CameraPresentSeam() = previousCamera_;
        TPartsTools::CameraDeviceDir() = previousDir_;
    }
    static bool waitFor(const std::function<bool()>& done, int ms = 3000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return done();
    }
    QString status() const { return frm_->stBar->PanelText(1); }

    ScriptedCamera camera_;
    int started_ = 0;
    std::function<TThreadZBar*()> previous_;
    std::function<bool()> previousCamera_;
    QString previousDir_;
};

}  // namespace

TEST_F(WebcamWindow, CodesReadReachTheStatusBarAndTheListOnce) {
    start();
    frm_->show();
    showTab("pgMain", "tabBauteil");
    // the mouse entering the shown window puts its hint into the status bar first
    waitFor([] { return false; }, 50);
    WebcamCodes() = {QStringLiteral("from the last start")};
    auto* item = control<QAction>("mnBBarcodeWebcam");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isVisible());
    item->trigger();
    EXPECT_EQ(status(), QStringLiteral("ZBar Start ... "));
    ASSERT_TRUE(waitFor([] { return WebcamCodes().size() == 2; }));
    EXPECT_EQ(WebcamCodes(), (QStringList{QStringLiteral("VORAK-1"), QStringLiteral("4006381333931")}));
    EXPECT_EQ(status(), QStringLiteral("Barcode Read: EAN-13 4006381333931"));
    item->trigger();  // the camera is busy: no second thread
    EXPECT_EQ(started_, 1);

    camera_.release = true;  // "q" in the video window
    ASSERT_TRUE(waitFor([] { return ZBarThread.isNull(); }));
    EXPECT_EQ(status(), QStringLiteral("ZBar End."));
    EXPECT_EQ(camera_.destroyed, 1);
    EXPECT_EQ(WebcamCodes().size(), 2) << "the two frames give each code once";
}

TEST_F(WebcamWindow, ClosingTheWindowStopsAWaitingThread) {
    start();
    control<QAction>("mnBBarcodeWebcam")->trigger();
    ASSERT_TRUE(waitFor([] { return WebcamCodes().size() == 2; }));
    ASSERT_FALSE(ZBarFinished);
    QElapsedTimer t;
    t.start();
    stop();
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_TRUE(ZBarFinished);
    EXPECT_EQ(camera_.destroyed, 1);
}

// The camera is looked for when the menu opens and when the item is clicked: one plugged in
// after the start is offered, and without one the click says so instead of starting zbar.
TEST_F(WebcamWindow, TheItemFollowsACameraThatAppearsAfterTheStart) {
    const QDir devices(dir_.file(QStringLiteral("dev")));
    ASSERT_TRUE(devices.mkpath(QStringLiteral(".")));
    TPartsTools::CameraDeviceDir() = devices.path();
    TPartsTools::CameraPresentSeam() = previousCamera_;  // the real look into the device folder
    start();
    showTab("pgMain", "tabBauteil");
    auto* item = control<QAction>("mnBBarcodeWebcam");
    auto* pop = control<QMenu>("popBExp");
    ASSERT_NE(item, nullptr);
    ASSERT_NE(pop, nullptr);
    const QString noCamera = QStringLiteral("E: Webcam nicht gefunden oder angeschlossen!");
    struct Step {
        const char* device;  // made in the folder before the menu opens (nullptr: none)
        bool camera;
    };
    for (const Step& step : {Step{nullptr, false}, Step{"video0", true}}) {
        SCOPED_TRACE(step.camera ? "with camera" : "without camera");
        if (step.device) {
            QFile f(devices.filePath(QLatin1String(step.device)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QMetaObject::invokeMethod(pop, "aboutToShow");
        EXPECT_TRUE(item->isVisible());
        EXPECT_EQ(item->statusTip(), step.camera ? QString() : noCamera);
        const int before = started_;
        item->trigger();
        EXPECT_EQ(started_, before + (step.camera ? 1 : 0));
        if (!step.camera) {
            ASSERT_FALSE(logLines().isEmpty());
            EXPECT_EQ(logLines().last(), noCamera);
            EXPECT_EQ(status(), noCamera);
        } else {
            EXPECT_EQ(status(), QStringLiteral("ZBar Start ... "));
        }
    }
    // unplugged again: the click itself looks and says so
    QFile::remove(devices.filePath(QStringLiteral("video0")));
    camera_.release = true;
    ASSERT_TRUE(waitFor([] { return ZBarThread.isNull(); }));
    item->trigger();
    EXPECT_EQ(logLines().last(), noCamera);
}
