// Pictures of the main window for review, one PNG per page.
//
//   vorak-screenshots OUTDIR CONFIG.ini
//
// Starts the program the way vorak does (same main block, same window factory, the
// configuration file as its argument), waits until the database is connected and the
// parts list is open, then walks a list of steps: each step shows something in the window
// and writes OUTDIR/<name>.png with QWidget::grab. The list is every page of pgMain
// followed by every sub-page of pgBauteil, pgExtra, the addresses and the project page,
// each named after its tab (tabBauteil.png, tabBGehause.png, ...). A developer tool built with the tests; scripts/screenshots runs
// it on the demo database.
//
// A step list from elsewhere (a scripted walk through the program) only has to append
// Steps to the runner before it starts.
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/appentry.h"
#include "app/forms/fMain.h"
#include "app/forms/mainblock.h"
#include "app/forms/mainwiring.h"
#include "database/dataset.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

constexpr int kWidth = 1400;
constexpr int kHeight = 900;
constexpr int kReadyTimeoutMs = 30000;   // start-up until the parts list is open
constexpr int kSettleMs = 400;           // after a step: deferred loads (pictures, focus) run
constexpr int kWatchdogMs = 120000;      // a modal dialog nobody answers ends the run

// One thing to show and, when file is set, the picture written after it settled.
struct Step {
    QString file;                                // without ".png"; empty: no picture
    std::function<bool(TfrmMain&)> show;         // false: skipped (not there, hidden)
};

TPageControl* pageControl(TfrmMain& frm, const char* name) {
    return qobject_cast<TPageControl*>(frm.FindMainComponent(QLatin1String(name)));
}

// Shows the tab named tab of the page control pc (and, for a nested one, its parent page first).
std::function<bool(TfrmMain&)> showTab(const char* pcName, const QString& tab, const char* parentPc = nullptr,
                                       const char* parentTab = nullptr) {
    return [=](TfrmMain& frm) {
        if (parentPc) {
            TPageControl* outer = pageControl(frm, parentPc);
            auto* sheet = qobject_cast<TTabSheet*>(frm.FindMainComponent(QLatin1String(parentTab)));
            if (!outer || !sheet) return false;
            outer->setActivePage(sheet);
        }
        TPageControl* pc = pageControl(frm, pcName);
        auto* sheet = qobject_cast<TTabSheet*>(frm.FindMainComponent(tab));
        if (!pc || !sheet || !sheet->TabVisible()) return false;
        pc->setActivePage(sheet);
        return pc->ActivePage() == sheet;
    };
}

// Every visible tab of a page control as one step each.
void appendTabs(std::vector<Step>& steps, TfrmMain& frm, const char* pcName, const char* parentPc = nullptr,
                const char* parentTab = nullptr) {
    TPageControl* pc = pageControl(frm, pcName);
    if (!pc) {
        std::fprintf(stderr, "screenshots: no page control %s\n", pcName);
        return;
    }
    for (int i = 0; i < pc->PageCount(); ++i)
        if (TTabSheet* t = pc->Page(i); t && !t->objectName().isEmpty())
            steps.push_back({t->objectName(), showTab(pcName, t->objectName(), parentPc, parentTab)});
}

class Runner : public QObject {
public:
    Runner(TfrmMain* frm, const QString& outDir) : frm_(frm), out_(outDir) {}

    std::vector<Step> steps;
    int failures = 0;

    void Start() {
        waited_.start();
        QTimer::singleShot(100, this, [this] { WaitReady(); });
    }

private:
    bool Ready() const {
        auto* q = dynamic_cast<TDataSet*>(frm_->FindMainComponent(QStringLiteral("qBauteil")));
        return q && q->Active();
    }

    void WaitReady() {
        if (!frm_) return Finish();
        if (!Ready() && waited_.elapsed() < kReadyTimeoutMs) {
            QTimer::singleShot(100, this, [this] { WaitReady(); });
            return;
        }
        if (!Ready()) {
            std::fprintf(stderr, "screenshots: the parts list did not open within %d s\n", kReadyTimeoutMs / 1000);
            ++failures;
        }
        frm_->resize(kWidth, kHeight);
        if (steps.empty()) {
            appendTabs(steps, *frm_, "pgMain");
            appendTabs(steps, *frm_, "pgBauteil", "pgMain", "tabBauteil");
            appendTabs(steps, *frm_, "pgExtra", "pgMain", "tabExtras");
            // the addresses' and the project page's sub-pages: contacts, documents, history,
            // cost estimates, single devices and the devices' twins
            appendTabs(steps, *frm_, "pgAdr", "pgMain", "tabAdr");
            appendTabs(steps, *frm_, "pgProjMain", "pgMain", "tabProjekt");
            appendTabs(steps, *frm_, "pgProjekt", "pgProjMain", "tabPProjekt");
            appendTabs(steps, *frm_, "pgPKost", "pgProjekt", "tabPKost");
            appendTabs(steps, *frm_, "pgGeraet", "pgProjMain", "tabPGeraet");
            appendTabs(steps, *frm_, "pgGeraetPos", "pgGeraet", "tabPGPos");
            appendTabs(steps, *frm_, "pgPGKost", "pgGeraet", "tabPGKost");
            appendTabs(steps, *frm_, "pgProjektEinzel", "pgProjMain", "tabPEinzelgeraet");
        }
        Next();
    }

    void Next() {
        if (!frm_ || index_ >= steps.size()) return Finish();
        const Step& s = steps[index_];
        if (!s.show(*frm_)) {
            std::printf("skipped %s (not shown)\n", qPrintable(s.file));
            ++index_;
            QTimer::singleShot(0, this, [this] { Next(); });
            return;
        }
        QTimer::singleShot(kSettleMs, this, [this] { Shoot(); });
    }

    void Shoot() {
        if (!frm_) return Finish();
        const Step& s = steps[index_++];
        if (!s.file.isEmpty()) {
            const QString path = QDir(out_).absoluteFilePath(s.file + QStringLiteral(".png"));
            if (frm_->grab().toImage().save(path)) {
                std::printf("%s\n", qPrintable(path));
            } else {
                std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
                ++failures;
            }
        }
        Next();
    }

    void Finish() {
        std::fflush(stdout);
        if (frm_) frm_->close();
        QCoreApplication::exit(failures ? 1 : 0);
    }

    QPointer<TfrmMain> frm_;
    QString out_;
    std::size_t index_ = 0;
    QElapsedTimer waited_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vorak-screenshots OUTDIR CONFIG.ini\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "screenshots: cannot make %s\n", argv[1]);
        return 2;
    }
    // the program sees only its configuration file
    char* programArgs[] = {argv[0], argv[2], nullptr};
    int programArgc = 2;
    TProgramTasks tasks;
    SetTasks(&tasks);
    Runner* runner = nullptr;
    int rc = RunMainBlock(programArgc, programArgs, [&]() -> QWidget* {
        QWidget* w = CreateWiredMainWindow();
        if (auto* frm = dynamic_cast<TfrmMain*>(w)) {
            runner = new Runner(frm, outDir);
            runner->setParent(frm);
            runner->Start();
            auto* watchdog = new QTimer(frm);
            watchdog->setSingleShot(true);
            QObject::connect(watchdog, &QTimer::timeout, [] {
                std::fprintf(stderr, "screenshots: no end after %d s (a dialog waiting?)\n", kWatchdogMs / 1000);
                std::_Exit(3);
            });
            watchdog->start(kWatchdogMs);
        }
        return w;
    });
    if (!runner) {
        std::fprintf(stderr, "screenshots: the main window was not made\n");
        return 1;
    }
    return rc;
}
