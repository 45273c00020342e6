#pragma once
// TfrmChart: the price chart window. One step curve per supplier and order number over a
// logarithmic quantity axis; the list beside it names the curves, and a double click there
// chooses one (SelectedTag) and closes the window. ShowPriceChart reads a part's offers,
// fills the window, shows it and selects the chosen offer on the parts page.
//
//   ShowPriceChart(mainWindow, partId, variantId, /*withRelated=*/true);
#include <QDialog>
#include <functional>
#include <vector>

class QChart;
class QGraphicsSimpleTextItem;
class QChartView;
class QLineSeries;
class QListWidget;
class QListWidgetItem;
class QCategoryAxis;
class QGraphicsRectItem;
class QValueAxis;
class QSplitter;

namespace vorak {

class TfrmChart : public QDialog {
public:
    explicit TfrmChart(QWidget* parent = nullptr);
    ~TfrmChart() override;

    // Starts a new curve; color 0x1FFFFFFF takes the next palette colour.
    void AddKurve(const QString& title, qint64 tag, unsigned color);
    // Adds (quantity, price) to the newest curve (one without a title when there is none).
    void AddValue(double x, double y);
    // Fixes the quantity axis around xMin..xMax (powers of ten).
    void SetXMinMax(double xMin, double xMax);

    double XMin = 0, XMax = 0;
    bool XMinSet = false, AxisMarksDone = false, LabelsDone = false;
    bool ShowLabels = false;
    qint64 SelectedTag = 0;

    QChart* Chart = nullptr;
    QChartView* ChartView = nullptr;
    QListWidget* chrtList = nullptr;
    QSplitter* Splitter = nullptr;

    struct Curve {
        QString title;
        qint64 tag = 0;
        unsigned color = 0;  // 0xRRGGBB
        std::vector<std::pair<double, double>> points;
        QLineSeries* series = nullptr;  // the step line
        QLineSeries* labels = nullptr;  // the labelled copy (ShowLabels)
    };
    const std::vector<Curve>& KurveList() const { return curves_; }

    // What showing does before the window appears: the axis, labelled copies, every
    // curve reaching the largest quantity, the list. exec() runs it first.
    void FormShow();
    // A double click on row i of the list.
    void chrtListDblClick(int row);
    // The points of a curve again with their price labels, on top of every staircase.
    void CloneLineSeriesWithLabels(Curve& source);
    // The list's lines: the curves with a legend entry, in their colours.
    void chrtListAddSeries();
    QCategoryAxis* QuantityAxis() const { return axisX_; }
    int exec() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void RedrawCurve(Curve& c);
    void chrtListMouseDown(QListWidgetItem* item);
    void PlaceLabels();  // the price texts beside their points

    std::vector<Curve> curves_;
    QCategoryAxis* axisX_ = nullptr;  // log10 of the quantity, marked by quantities
    QValueAxis* axisY_ = nullptr;
    std::vector<QGraphicsRectItem*> labelTexts_;  // a price text on its background
    bool labelsFollow_ = false;
};

// How ShowPriceChart shows the window (default: exec); the tests put in their own.
std::function<void(TfrmChart&)>& PriceChartExecSeam();

// What the chart needs of the main window's parts page to select the chosen offer.
struct TPriceChartPlace {
    bool supplierPageActive = false;       // parts page with its supplier sub-page shown
    int helpContext = 0;                   // of that sub-page or of the orders page
    QString caption;                       // the variant caption of the supplier sub-page
    // Selects the offer on the supplier sub-page (part and variant of the offer given).
    std::function<void(qint64 offerId, qint64 partId, qint64 variantId)> selectOffer;
};

// Reads the offers and shows the chart; nothing when there are none. Returns the chosen
// offer's ID (0 when none or when opened away from the supplier sub-page).
qint64 ShowPriceChart(qint64 partId, qint64 variantId, bool withRelated, const TPriceChartPlace& place,
                      QWidget* owner);

}  // namespace vorak
