// The box window's layout in the table file: grid columns, side panel widths and bounds.
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>

#include "foundation/configvalues.h"
#include "parts/forms/fKisteTausch.h"
#include "ui/gridlayout.h"
#include "ui/windowbounds.h"

namespace vorak {

namespace {

const QString kPrefix = QStringLiteral("frmKisteTausch");

// A missing key and a text that is no number both give 0. RestoreLayout takes the larger of this
// and the current width, so 0 leaves a panel as it is.
int StoredInt(const QString& file, const QString& key) {
    const std::optional<QString> v = ReadTableFileValue(file, key);
    bool ok = false;
    const int n = v ? v->toInt(&ok) : 0;
    return ok ? n : 0;
}

}  // namespace

void TfrmKisteTausch::RestoreLayout(const QRect& workArea) {
    const QString file = TableFile;
    if (file.isEmpty()) return;
    // A ScreenPpi above 0 wins, then the window's screen, then the widget's own value. SaveLayout
    // has to choose the same way, or sizes would change from one session to the next.
    const int ppi = ScreenPpi > 0 ? ScreenPpi : (screen() ? int(screen()->logicalDotsPerInch()) : logicalDpiY());
    LoadGridLayout(this, file, TableSaveSort, ppi);
    if (!QFileInfo(file).isFile()) return;
    auto* split = qobject_cast<QSplitter*>(panLeft->parentWidget());
    if (split) {
        QList<int> sizes = split->sizes();
        // The sizes are used by position (left panel, middle, right panel), so a splitter with
        // another number of parts is left alone.
        if (sizes.size() == 3) {
            // stored at the design resolution: back at the screen's, so a reopened window keeps its size
            const int left = std::max(panLeft->width(), ConvertByPpi(StoredInt(file, kPrefix + QStringLiteral(".panLeft")), ppi, DesignPPI));
            // A stored width can widen a panel but not narrow it: at a current width of 200, a
            // stored 150 after scaling still gives 200.
            const int right = std::max(panRight->width(), ConvertByPpi(StoredInt(file, kPrefix + QStringLiteral(".panRight")), ppi, DesignPPI));
            panLeft->resize(left, panLeft->height());
            panRight->resize(right, panRight->height());
            // QSplitter hides a part of size 0, so the middle gets at least 1.
            split->setSizes({left, std::max(sizes[1], 1), right});
        }
    }
    WindowBounds b = ReadStoredBounds(file, kPrefix, {x(), y(), width(), height()});
    // Only a stored size needs scaling; the current size passed in above is already in screen
    // pixels. Left and top are stored unscaled and stay so.
    if (QFileInfo(file).isFile() && ReadTableFileValue(file, kPrefix + QStringLiteral(".Width"))) {
        b.width = ConvertByPpi(b.width, ppi, DesignPPI);
        b.height = ConvertByPpi(b.height, ppi, DesignPPI);
    }
    if (workArea.isValid()) b = FitBoundsToArea(b, workArea);
    setGeometry(b.left, b.top, b.width, b.height);
}

void TfrmKisteTausch::SaveLayout() {
    const QString file = TableFile;
    if (file.isEmpty()) return;
    const int ppi = ScreenPpi > 0 ? ScreenPpi : (screen() ? int(screen()->logicalDotsPerInch()) : logicalDpiY());
    const QFileInfo info(file);
    // A file that does not exist yet counts as writable here, so the first save can create it.
    if (!info.exists() || info.isWritable()) SaveGridLayout(this, file, TableSaveSort, ppi);
    auto* split = qobject_cast<QSplitter*>(panLeft->parentWidget());
    // Without a splitter the list has the same three places, so indexes 0 and 2 below fit both
    // cases.
    const QList<int> sizes = split ? split->sizes() : QList<int>{panLeft->width(), 0, panRight->width()};
    StoreTableFileValue(file, kPrefix + QStringLiteral(".panLeft"), QString::number(ConvertByPpi(sizes.value(0), DesignPPI, ppi)));
    StoreTableFileValue(file, kPrefix + QStringLiteral(".panRight"), QString::number(ConvertByPpi(sizes.value(2), DesignPPI, ppi)));
    // The geometry of a maximized, minimized or full-screen window is not its normal one, so the
    // bounds stored earlier stay; the panel widths are already written.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    const QRect g = geometry();
    StoreBounds(file, kPrefix, {g.x(), g.y(), ConvertByPpi(g.width(), DesignPPI, ppi), ConvertByPpi(g.height(), DesignPPI, ppi)});
}

}  // namespace vorak
