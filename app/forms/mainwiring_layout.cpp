#include "app/forms/mainwiring_layout.h"

#include <QEvent>
#include <algorithm>
#include <QGridLayout>
#include <QLayout>

#include "app/forms/fMain.h"
#include "foundation/uErrMessages.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/formplaceform.h"
#include "ui/forms/layoutsteps.h"
#include "ui/layoutrules.h"

namespace vorak {

namespace {

QWidget* widget(TfrmMain* frm, const QString& name) { return name.isEmpty() ? nullptr : FindComponentAs<QWidget>(frm, name); }
QWidget* widget(TfrmMain* frm, const char* name) { return widget(frm, QLatin1String(name)); }

// The height a control takes: its laid-out height once shown, before that what it asks for.
int laidOutHeight(const QWidget* w) {
    if (!w) return 0;
    return w->testAttribute(Qt::WA_WState_Visible) || w->testAttribute(Qt::WA_Resized) ? w->height() : w->sizeHint().height();
}

// The height a detail panel takes once it hugs its controls: what it asks for, within its
// own limits.
int panelHeight(const QWidget* w) {
    const QSize hint = w->sizeHint();
    const int h = hint.isValid() ? hint.height() : w->height();
    return std::clamp(h, w->minimumHeight(), std::max(w->minimumHeight(), w->maximumHeight()));
}

TTabSheet* sheetOf(QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* s = qobject_cast<TTabSheet*>(p)) return s;
    return nullptr;
}

// A detail panel hugs its lowest control (it is as tall as it asks to be); its labels and
// edits keep 8 px apart.
void fitDetail(QWidget* panel) {
    QSizePolicy sp = panel->sizePolicy();
    sp.setVerticalPolicy(QSizePolicy::Maximum);
    panel->setSizePolicy(sp);
    if (QLayout* l = panel->layout()) {
        QMargins m = l->contentsMargins();
        m.setBottom(DetailBottomMargin(panel->objectName()));
        l->setContentsMargins(m);
        if (auto* g = qobject_cast<QGridLayout*>(l)) g->setHorizontalSpacing(8);
    }
}

void masters(TfrmMain* frm) {
    for (const TMasterRow& row : MasterRows()) {
        QWidget* master = widget(frm, row.master);
        QWidget* top = widget(frm, row.topBar);
        QWidget* edit = widget(frm, row.firstEdit);
        if (!master || !top || !edit) continue;
        int details = 0;
        bool complete = true;
        for (const QString& d : row.details) {
            QWidget* panel = widget(frm, d);
            if (!panel) {
                complete = false;
                break;
            }
            fitDetail(panel);
            details += panelHeight(panel);
        }
        if (!complete) continue;
        int second = 0;
        if (QWidget* d2 = widget(frm, row.detail2)) {
            fitDetail(d2);
            if (!d2->isHidden()) second = panelHeight(d2);
        }
        // the top bar counts as tall as it asks to be: its laid-out height includes what the
        // master's own minimum made the layout hand out, and would grow with every run
        const int min = MasterMinHeight(panelHeight(top), details, second, laidOutHeight(edit));
        TTabSheet* sheet = sheetOf(master);
        // The room is the sheet's height less what it holds beside the master (shown or not, a
        // sheet asks the page control for its minimum): capped at the whole sheet, a master
        // would make the sheet ask for more than it has, the window would grow, and the larger
        // sheet would allow a larger cap on the next run, page switch after page switch.
        int room = sheet ? sheet->height() : 0;
        if (sheet && room > 16 && sheet->layout()) {
            const int own = master->minimumHeight() > 0 ? master->minimumHeight() : master->minimumSizeHint().height();
            const int rest = sheet->minimumSizeHint().height() - own;
            if (rest > 0 && room - rest > 16) room -= rest;
        }
        const int capped = CapMasterMinHeight(min, room);
        master->setMinimumHeight(capped);
    }
}

void bars(TfrmMain* frm) {
    for (const TBarRow& row : BarRows()) {
        QWidget* panel = widget(frm, row.panel);
        if (!panel || !widget(frm, row.control) || !panel->layout()) continue;
        QMargins m = panel->layout()->contentsMargins();
        m.setBottom(m.top());
        panel->layout()->setContentsMargins(m);
    }
}

// NormalBounds: the window's bounds whenever it moves or resizes in normal state.
class TNormalBoundsFilter : public QObject {
public:
    explicit TNormalBoundsFilter(TfrmMain* frm) : QObject(frm), frm_(frm) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == frm_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize) && frm_->isVisible() &&
            WindowStateNo(frm_) == wsNormal)
            frm_->TableState.SavedBounds = FormBounds(frm_);
        return false;
    }

private:
    TfrmMain* frm_;
};

}  // namespace

void FormNeuberechnung(TfrmMain* frm) {
    if (!frm || frm->isMinimized() || WindowStateNo(frm) == wsMinimized) return;
    TraceScope trace(QStringLiteral("FormNeuberechnung"));
    masters(frm);
    bars(frm);
    RunLayoutSteps(frm);  // the pages' own: order sums, marking codes, address frames
}

void WireLayout(TfrmMain* frm) {
    if (!frm || HasHandler(frm, QStringLiteral("FormNeuberechnung"))) return;
    RegisterHandler(frm, QStringLiteral("FormNeuberechnung"), [frm](QObject*) { FormNeuberechnung(frm); });
    frm->installEventFilter(new TNormalBoundsFilter(frm));
}

}  // namespace vorak
