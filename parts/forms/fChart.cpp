/*
 * Draws prices over quantities as staircase curves in a modal window and returns the offer the
 * user picks. ShowPriceChart reads the offers, has BuildPriceSeries form curves from them, and
 * passes these in with AddKurve, each followed by AddValue for its points, because a value always
 * goes to the curve added last. TfrmChart::exec then calls FormShow, which sets the axes, labels
 * and list before the window opens. Curves keep plain quantities; lg is applied only where a value
 * goes to Qt. A double click in the list stores the curve's tag in SelectedTag, which
 * ShowPriceChart reads after the window closes.
 */
#include "parts/forms/fChart.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QCategoryAxis>
#include <QGraphicsRectItem>
#include <QScreen>
#include <cmath>
#include <QPixmap>
#include <QSplitter>
#include <QValueAxis>
#include <memory>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"
#include "parts/pricechart.h"
#include "ui/forms/statusbutton.h"

namespace vorak {

namespace {

// Stands for "no colour given"; AddKurve then takes one from the palette.
constexpr unsigned kNoColor = 0x1FFFFFFF;

// Keeps the low 24 bits as red, green and blue and forces full opacity: 0xFF0000 becomes an opaque
// red, where its missing alpha would otherwise read as 0.
QColor rgb(unsigned c) { return QColor::fromRgb(QRgb(0xFF000000u | (c & 0xFFFFFFu))); }

// The quantity axis is drawn over log10 of the quantity.
double lg(double quantity) { return std::log10(quantity > 0 ? quantity : 1e-9); }

}  // namespace

// Creates the chart with both axes and the empty list below it. The axes are added here because
// AddKurve attaches each series to them, and Qt needs both in the chart for that.
TfrmChart::TfrmChart(QWidget* parent) : QDialog(parent) {
    TraceScope t(QStringLiteral("TfrmChart.FormCreate"));
    setObjectName(QStringLiteral("frmChart"));
    setWindowTitle(QStringLiteral("Chart"));
    resize(800, 500);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    row->addWidget(Splitter);

    Chart = new QChart;
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setMargins(QMargins(24, 20, 24, 20));
    Chart->legend()->setAlignment(Qt::AlignBottom);
    Chart->legend()->setVisible(true);
    // The axis itself is linear and knows nothing of logarithms: the points and marks are handed
    // over already converted, and each label sits exactly on its value.
    axisX_ = new QCategoryAxis;
    axisX_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axisY_ = new QValueAxis;
    axisY_->setTitleText(QStringLiteral("Preis"));
    Chart->addAxis(axisX_, Qt::AlignBottom);
    Chart->addAxis(axisY_, Qt::AlignLeft);
    ChartView = new QChartView(Chart, Splitter);
    ChartView->setObjectName(QStringLiteral("ChartView"));
    ChartView->setRenderHint(QPainter::Antialiasing);
    // Mouse events of a scroll area arrive at its viewport, so the filter goes there and not on
    // the view. The same holds for the list below.
    ChartView->viewport()->installEventFilter(this);

    chrtList = new QListWidget(Splitter);
    chrtList->setObjectName(QStringLiteral("chrtList"));
    chrtList->setSelectionMode(QAbstractItemView::SingleSelection);
    chrtList->viewport()->installEventFilter(this);
    connect(chrtList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) { chrtListDblClick(chrtList->row(it)); });
    // The chart takes all extra height when the window grows; the list keeps its own.
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
}

TfrmChart::~TfrmChart() = default;

// Starts a curve that the following AddValue calls fill. An empty title is allowed: the curve is
// drawn, but appears neither in the legend nor in the list.
void TfrmChart::AddKurve(const QString& title, qint64 tag, unsigned color) {
    Curve c;
    c.title = title;
    c.tag = tag;
    // The palette index is the number of curves so far, so the first curve gets 0 and the second
    // 1.
    c.color = color == kNoColor ? ChartPaletteColor(int(curves_.size())) : color;
    c.series = new QLineSeries;
    c.series->setName(title);
    QPen pen(rgb(c.color));
    pen.setWidth(3);
    c.series->setPen(pen);
    c.series->setPointsVisible(false);
    Chart->addSeries(c.series);
    c.series->attachAxis(axisX_);
    c.series->attachAxis(axisY_);
    // The markers exist only once the series is in the chart, so this must follow addSeries.
    for (QLegendMarker* m : Chart->legend()->markers(c.series)) m->setVisible(!title.isEmpty());
    curves_.push_back(std::move(c));
}

// Adds a point to the newest curve, starting an untitled one if there is none, and widens the
// range. The first x becomes XMin whatever that held before; XMinSet marks this. Points are drawn
// in the order they are added, without sorting.
void TfrmChart::AddValue(double x, double y) {
    if (curves_.empty()) AddKurve(QString(), 0, kNoColor);
    Curve& c = curves_.back();
    c.points.emplace_back(x, y);
    RedrawCurve(c);
    if (!XMinSet || x < XMin) XMin = x;
    XMinSet = true;
    if (x > XMax) XMax = x;
}

// A staircase: from each point horizontally to the next quantity, then up or down to its price.
void TfrmChart::RedrawCurve(Curve& c) {
    // With the points (1, 0.50) and (10, 0.30) the line runs through (0, 0.50), (1, 0.50) and (1,
    // 0.30), as lg gives 0 and 1. So n points become 2n - 1.
    QList<QPointF> pts;
    for (size_t i = 0; i < c.points.size(); ++i) {
        if (i > 0) pts << QPointF(lg(c.points[i].first), c.points[i - 1].second);
        pts << QPointF(lg(c.points[i].first), c.points[i].second);
    }
    c.series->replace(pts);
}

// Fixes the quantity axis. ChartQuantityAxis turns the wanted range into final bounds and marks,
// and XMin and XMax then hold those bounds.
void TfrmChart::SetXMinMax(double xMin, double xMax) {
    XMin = xMin;
    XMax = xMax;
    XMinSet = true;
    const TChartAxis a = ChartQuantityAxis(xMin, xMax);
    XMin = a.lower;
    XMax = a.upper;
    // Old marks have to go first: QCategoryAxis refuses a label it already has and a value not
    // above the last one. The loop runs over a copy of the labels, so removing is possible
    // meanwhile.
    for (const QString& label : axisX_->categoriesLabels()) axisX_->remove(label);
    axisX_->setStartValue(lg(a.lower));
    for (double m : a.marks)
        if (m >= a.lower && m <= a.upper) axisX_->append(ChartMarkLabel(m), lg(m));
    axisX_->setRange(lg(a.lower), lg(a.upper));
    // Tells FormShow that a range is set, so it does not replace it with the one gathered from the
    // points.
    AxisMarksDone = true;
}

// Finishes the window from the curves collected so far. Flags keep a second call from adding the
// labels or the connection again.
void TfrmChart::FormShow() {
    TraceScope t(QStringLiteral("TfrmChart.FormShow"));
    if (!AxisMarksDone) SetXMinMax(XMin, XMax);
    if (ShowLabels && !LabelsDone) {
        LabelsDone = true;
        double largest = 0;
        for (const Curve& c : curves_)
            for (const auto& p : c.points) largest = std::max(largest, p.first);
        // Must run before the loop that lengthens the curves, because it makes a label for each
        // point it finds. With curves ending at 10 and 100, the first then gets a further point at
        // 100 with its last price, drawn but not labelled.
        for (Curve& c : curves_) CloneLineSeriesWithLabels(c);
        for (Curve& c : curves_) {
            // every staircase reaches the largest quantity, without a label there
            if (!c.points.empty() && c.points.back().first < largest) {
                c.points.emplace_back(largest, c.points.back().second);
                RedrawCurve(c);
            }
        }
    }
    // The labels are plain graphics items that Qt does not move with the curves. They are placed
    // anew whenever the plot area changes, which includes the first layout.
    if (LabelsDone && !labelsFollow_) {
        labelsFollow_ = true;
        connect(Chart, &QChart::plotAreaChanged, this, [this] { PlaceLabels(); });
    }
    double yMax = 0;
    for (const Curve& c : curves_)
        for (const auto& p : c.points) yMax = std::max(yMax, p.second);
    // Leaves a tenth of space above the highest price: 2.00 gives an axis up to 2.20. If no price
    // is above 0, the axis ends at 1.
    axisY_->setRange(0, yMax > 0 ? yMax * 1.1 : 1);

    chrtListAddSeries();
    const int seriesCount = int(Chart->series().size());
    // Label series count too: one labelled curve makes 2 and keeps the legend, two make 4 and
    // bring up the list instead. Without labels the list starts at three curves.
    const bool list = seriesCount > 2;
    chrtList->setVisible(list);
    if (QSplitterHandle* h = Splitter->handle(1)) h->setVisible(list);
    Chart->legend()->setVisible(!list);
    const int item = ChartListItemHeight(chrtList->fontMetrics().height());
    // two curves a line: a curve and its labels are two series, so series div 4 lines
    chrtList->setFlow(QListView::LeftToRight);
    chrtList->setWrapping(true);
    chrtList->setResizeMode(QListView::Adjust);
    // Half the width less a margin makes two columns: 388 each at a width of 800, and never under
    // 120.
    chrtList->setGridSize(QSize(std::max(120, (width() - 24) / 2), item));
    chrtList->setFixedHeight(ChartListHeight(item, seriesCount));
    // centred on the owner
    if (QWidget* owner = parentWidget()) move(owner->geometry().center() - QPoint(width() / 2, height() / 2));
}

// Adds a second series without a line, which shows only the points, and a price tag for each. The
// source must still hold just its real points.
void TfrmChart::CloneLineSeriesWithLabels(Curve& source) {
    source.labels = new QLineSeries;
    source.labels->setPen(Qt::NoPen);
    source.labels->setPointsVisible(true);  // circles in the curve's colour
    source.labels->setColor(rgb(source.color));
    source.labels->setMarkerSize(7);
    const QColor shade = rgb(ChartLabelBackground(source.color));
    for (const auto& p : source.points) {
        source.labels->append(lg(p.first), p.second);
        // The chart is the parent of the rectangle and the rectangle that of the text, so both
        // move, hide and are destroyed together. labelTexts_ only refers to them.
        auto* back = new QGraphicsRectItem(Chart);
        back->setBrush(shade);
        back->setPen(Qt::NoPen);
        back->setZValue(double(Chart->series().size()) + 1);
        auto* text = new QGraphicsSimpleTextItem(ChartPriceLabel(p.second), back);
        back->setRect(text->boundingRect().adjusted(-1, 0, 1, 0));
        // PlaceLabels reads these slots back: 0 is the plain quantity, 1 the price, 2 the series
        // whose visibility the tag follows.
        back->setData(0, p.first);
        back->setData(1, p.second);
        back->setData(2, QVariant::fromValue<void*>(source.labels));
        labelTexts_.push_back(back);
    }
    Chart->addSeries(source.labels);
    source.labels->attachAxis(axisX_);
    source.labels->attachAxis(axisY_);
    // Otherwise the legend would show each curve a second time, without a name.
    for (QLegendMarker* m : Chart->legend()->markers(source.labels)) m->setVisible(false);
}

void TfrmChart::chrtListAddSeries() {
    chrtList->clear();
    for (size_t i = 0; i < curves_.size(); ++i) {
        if (curves_[i].title.isEmpty()) continue;  // the list names the curves of the legend only
        QPixmap icon(12, 12);
        icon.fill(rgb(curves_[i].color));
        auto* it = new QListWidgetItem(QIcon(icon), curves_[i].title, chrtList);
        // Untitled curves are skipped, so a row is not a curve index: if the second of three has
        // no title, row 1 stands for index 2. The handlers therefore use this value.
        it->setData(Qt::UserRole, int(i));
    }
}

void TfrmChart::PlaceLabels() {
    for (QGraphicsRectItem* t : labelTexts_) {
        auto* series = static_cast<QLineSeries*>(t->data(2).value<void*>());
        const QPointF at = Chart->mapToPosition(QPointF(lg(t->data(0).toDouble()), t->data(1).toDouble()), series);
        // Puts the tag 6 to the right of the point, with its lower edge 6 above it: for a height
        // of 14 the top is 20 above the point.
        t->setPos(at + QPointF(6, -6 - t->rect().height()));
        t->setVisible(series->isVisible());
    }
}

// Closes the window with the curve's tag as the choice. A row without an item is ignored.
void TfrmChart::chrtListDblClick(int row) {
    QListWidgetItem* it = chrtList->item(row);
    if (!it) return;
    const int i = it->data(Qt::UserRole).toInt();
    if (i < 0 || i >= int(curves_.size())) return;
    SelectedTag = curves_[size_t(i)].tag;
    accept();
}

// Switches a curve together with its circles. PlaceLabels comes last because the tags take their
// visibility from the label series.
void TfrmChart::chrtListMouseDown(QListWidgetItem* item) {
    const int i = item->data(Qt::UserRole).toInt();
    if (i < 0 || i >= int(curves_.size())) return;
    Curve& c = curves_[size_t(i)];
    const bool on = !c.series->isVisible();
    c.series->setVisible(on);
    if (c.labels) c.labels->setVisible(on);
    PlaceLabels();
}

int TfrmChart::exec() {
    FormShow();
    return QDialog::exec();
}

void TfrmChart::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Closes the window on a double click in the chart, without setting a choice. For the list, the
// modifiers must be exactly Ctrl, so Ctrl with Shift is left to the list. Returning true swallows
// the event, so a switched curve does not also become selected.
bool TfrmChart::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ChartView->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        reject();
        return true;
    }
    if (watched == chrtList->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        // Ctrl and the left button switch the curve under the mouse on or off
        if (me->button() == Qt::LeftButton && me->modifiers() == Qt::ControlModifier)
            if (QListWidgetItem* it = chrtList->itemAt(me->position().toPoint())) {
                chrtListMouseDown(it);
                return true;
            }
    }
    return QDialog::eventFilter(watched, e);
}

// FormShow runs inside TfrmChart::exec, so a replacement that needs axes, labels or list entries
// has to call it itself.
std::function<void(TfrmChart&)>& PriceChartExecSeam() {
    static std::function<void(TfrmChart&)> seam = [](TfrmChart& w) { w.exec(); };
    return seam;
}

// Returns the ID of the chosen offer, or 0 if there are no offers, nothing was chosen or the
// supplier page is not active.
qint64 ShowPriceChart(qint64 partId, qint64 variantId, bool withRelated, const TPriceChartPlace& place,
                      QWidget* owner) {
    TraceScope t(QStringLiteral("TfrmMain.ShowPriceChart"));
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery());
    q->SQL().SetText(PriceChartSql(partId, variantId, withRelated).join(QLatin1Char('\n')));
    q->Open();
    // The rows are copied out so that the query can be closed before the window runs, and because
    // they are needed again to find the chosen offer.
    std::vector<TPriceOffer> rows;
    auto I = [&q](const char* f) { return q->FieldByName(QLatin1String(f))->AsLargeInt(); };
    auto V = [&q](const char* f) { return q->FieldByName(QLatin1String(f))->AsVariant(); };
    for (q->First(); !q->Eof(); q->Next()) {
        TPriceOffer o;
        o.ID = I("ID");
        o.Adr_ID = I("Adr_ID");
        o.EPMenge = V("EPMenge");
        o.EPreis = V("EPreis");
        o.VPEMenge = V("VPEMenge");
        o.BestellNr = q->FieldByName(QStringLiteral("BestellNr"))->AsString();
        o.Bezeichnung = q->FieldByName(QStringLiteral("Bezeichnung"))->AsString();
        o.BauteilVariante_ID = I("BauteilVariante_ID");
        o.Bauteil_ID = I("Bauteil_ID");
        rows.push_back(std::move(o));
    }
    q->Close();
    if (rows.empty()) return 0;

    TfrmChart w(owner);
    w.setWindowTitle(place.caption);
    w.setProperty("HelpContext", place.helpContext);
    w.ShowLabels = true;
    for (const TPriceCurve& c : BuildPriceSeries(rows, variantId, place.supplierPageActive)) {
        w.AddKurve(c.title, c.tag, kNoColor);
        for (const TPricePoint& p : c.points) w.AddValue(p.quantity, p.price);
    }
    PriceChartExecSeam()(w);
    const qint64 chosen = w.SelectedTag;
    // Without the active supplier page the window is for viewing only, and a choice has no effect.
    if (chosen <= 0 || !place.supplierPageActive) return 0;
    for (const TPriceOffer& o : rows)
        if (o.ID == chosen) {
            // The part and variant come from the offer's own row, not from the arguments. The
            // callback is optional; the ID is returned without it too.
            if (place.selectOffer) place.selectOffer(o.ID, o.Bauteil_ID, o.BauteilVariante_ID);
            break;
        }
    return chosen;
}

}  // namespace vorak
