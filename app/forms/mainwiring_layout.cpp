#include "app/forms/mainwiring_layout.h"

#include <QEvent>
#include <algorithm>
#include <QFontMetrics>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QTableView>
#include <QHeaderView>

#include "app/forms/fMain.h"
#include "orders/forms/fAdrInline.h"
#include "orders/forms/pageadr.h"
#include "foundation/uErrMessages.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/formplaceform.h"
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
        const int min = MasterMinHeight(laidOutHeight(top), details, second, laidOutHeight(edit));
        TTabSheet* sheet = sheetOf(master);
        master->setMinimumHeight(CapMasterMinHeight(min, sheet ? sheet->height() : 0));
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

void orderSums(TfrmMain* frm) {
    auto* offen = qobject_cast<QLabel*>(widget(frm, "lbBestSumOffen"));
    auto* sumO = widget(frm, "lbBestSumO");
    auto* grp = widget(frm, "grpSum");
    auto* bez = widget(frm, "lbBestBez");
    if (!offen || !sumO || !grp || !bez) return;
    int widest = 0;
    for (const char* n : OrderSumCaptionLabels())
        if (QWidget* l = widget(frm, n)) widest = std::max(widest, l->width());
    const int h = OrderSumFontHeight(offen->font().pixelSize() > 0 ? offen->font().pixelSize() : QFontMetrics(offen->font()).height(),
                                     sumO->x(), offen->x(), widest, grp->contentsRect().height(),
                                     bez->font().pixelSize() > 0 ? bez->font().pixelSize() : QFontMetrics(bez->font()).height());
    if (h <= 0) return;
    for (const char* n : OrderSumLabels())
        if (QWidget* l = widget(frm, n)) {
            QFont f = l->font();
            f.setPixelSize(h);
            l->setFont(f);
        }
}

void smdCodes(TfrmMain* frm) {
    if (auto* grid = qobject_cast<QTableView*>(widget(frm, "grdSmdCode")))
        grid->verticalHeader()->setDefaultSectionSize(SmdCodeRowHeight(grid->fontMetrics().boundingRect(QStringLiteral("Hg")).height()));
    auto* label = qobject_cast<QLabel*>(widget(frm, "lbSMDCodeHalblDesc"));
    QWidget* group = widget(frm, "grpSMDCode");
    if (!label || !group) return;
    // from the group's font each time: a narrow first layout must not keep the note small
    const QFont base = group->font();
    const int start = QFontInfo(base).pixelSize();
    const int h = SmdLabelFontHeight(start, group->width(), label->x(), [&](int px) {
        QFont g = base;
        g.setPixelSize(px);
        return QFontMetrics(g).horizontalAdvance(label->text());
    });
    if (h == start) {
        label->setFont(base);
    } else {
        QFont f = base;
        f.setPixelSize(h);
        label->setFont(f);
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
    orderSums(frm);
    smdCodes(frm);
    if (frm->PageAdr)
        for (TfrmAdrInline* f : frm->PageAdr->AdrInlineList) f->FormNeuberechnung();
}

void WireLayout(TfrmMain* frm) {
    if (!frm || HasHandler(frm, QStringLiteral("FormNeuberechnung"))) return;
    RegisterHandler(frm, QStringLiteral("FormNeuberechnung"), [frm](QObject*) { FormNeuberechnung(frm); });
    frm->installEventFilter(new TNormalBoundsFilter(frm));
}

}  // namespace vorak
