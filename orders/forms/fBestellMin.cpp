/*
 * Shows the rows of list_ in a table and hands the marked ones to a callback that orders them.
 * Reload() loads the list and Fill() rebuilds the grid from it, while marks and quantities entered
 * in the grid are written back to the list row of the same index. Sorting and marking therefore
 * change the list first and refill afterwards, which keeps grid row and list row in step. filling_
 * keeps the grid's own updates from being taken for input.
 */
#include "orders/forms/fBestellMin.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include "foundation/numberformat.h"
#include "foundation/sqlliterals.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "ui/colors.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

TfrmBestellMin* g_instance = nullptr;

struct Column {
    const char* field;
    const char* title;
};
// The position counts as well as the name. Fill() lists its texts in this order, and the code for
// marks and quantities relies on columns 0 and 1, so a moved or added column has to be changed
// there too. The field names serve sorting and colouring.
const Column kColumns[] = {{"PosBestell", "Bestellen"}, {"MengeBestellen", "Bestellmenge"}, {"Bezeichnung", "Bezeichnung"},
                           {"VBez", "Variante"},         {"Gehause", "Gehäuse"},          {"Menge", "Menge"},
                           {"MengeMin", "MengeMin"},     {"MengeBest", "MengeBest"},      {"Status", "Status"},
                           {"Kiste", "Kiste"},           {"LagerNr", "LagerNr"},          {"ProjSum", "Menge Proj"}};

QString Num(double v) { return FormatFloat(QStringLiteral("0.####"), v); }

// The project demand of a row, read when the cell is first shown (the list may be long).
class ProjSumItem : public QTableWidgetItem {
public:
    // Keeps the row's index and not a pointer to it, since a reload may replace the rows. The list
    // and the connection are held by reference and must outlive the item.
    ProjSumItem(TBestellMinList& list, TZConnection& conn, size_t row) : list_(list), conn_(conn), row_(row) {}
    QVariant data(int role) const override {
        // During a reload the list can already be shorter than the grid that still holds this
        // item; the index test then falls back to the empty stored text.
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && row_ < list_.Rows().size()) {
            TBestellMinRow& r = list_.Rows()[row_];
            list_.ReadProjSum(conn_, r);
            return BestellMinProjSumText(r);
        }
        return QTableWidgetItem::data(role);
    }

private:
    TBestellMinList& list_;
    TZConnection& conn_;
    size_t row_;
};

}  // namespace

TfrmBestellMin* TfrmBestellMin::Instance() { return g_instance; }

TfrmBestellMin::TfrmBestellMin(QWidget* owner, TZConnection& conn, std::function<void(const TBestellMinRow&)> order)
    : QDialog(owner), conn_(conn), order_(std::move(order)) {
    setObjectName(QStringLiteral("frmBestellMin"));
    setWindowTitle(QStringLiteral("Nachbestellen Min-Mengen unterschritten"));
    setProperty("HelpContext", HelpContext);
    auto* col = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto button = [this, bar](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Otherwise a button with the focus would take the Enter key away from the default button,
        // Bestellen.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    auto* all = button("spAll", QStringLiteral("Alle"));
    auto* none = button("spNix", QStringLiteral("Keine"));
    bar->addStretch(1);
    btnBestell_ = button("btnBestell", QStringLiteral("Bestellen"));
    btnBestell_->setDefault(true);
    btnBestell_->setToolTip(QStringLiteral("Bauteil in Bestellvorschlag übernehmen"));
    auto* close = button("btnClose", QStringLiteral("Schließen"));
    grd_ = new QTableWidget(this);
    grd_->setObjectName(QStringLiteral("grd"));
    grd_->setColumnCount(int(std::size(kColumns)));
    QStringList titles;
    for (const Column& c : kColumns) titles << QString::fromUtf8(c.title);
    grd_->setHorizontalHeaderLabels(titles);
    col->addWidget(grd_, 1);
    col->addLayout(bar);
    connect(all, &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { SetAll(false); });
    connect(btnBestell_, &QPushButton::clicked, this, [this] {
        try {
            btnBestellClick();
        } catch (const std::exception& e) {
            // the lines ordered up to the error stay
            const QString text = ExceptionMessage(e);
            if (TMainHost* h = TMainHost::instance()) h->LogMsg(QStringLiteral("E: ") + text, 0, int(clLogError));
            Dialogs::instance().message(QStringLiteral("Vorak"), text, DialogKind::Error);
            Reload();
        }
    });
    // Closes with result_, so the return value of exec() and Result() agree.
    connect(close, &QPushButton::clicked, this, [this] { done(result_); });
    // The header reports the logical column, which stays a valid index into kColumns.
    connect(grd_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { SortBy(QLatin1String(kColumns[c].field)); });
    // the marks and quantities typed go to the rows
    connect(grd_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (filling_) return;
        auto& rows = list_.Rows();
        if (it->row() >= int(rows.size())) return;
        TBestellMinRow& r = rows[size_t(it->row())];
        if (it->column() == 0) r.marked = it->checkState() == Qt::Checked;
        // Text that is no number counts as quantity 0 in the row, while the cell shows what was
        // typed until the next Fill().
        if (it->column() == 1) r.orderQty = StrToFloatDefAny(it->text(), 0.0);
    });
    g_instance = this;
    Reload();
    resize(900, 400);
}

TfrmBestellMin::~TfrmBestellMin() {
    // If a later window has taken over the pointer, this one leaves it alone.
    if (g_instance == this) g_instance = nullptr;
}

// Escape and the title bar's close button end here; the default would return 0 instead of 1 or 2.
void TfrmBestellMin::reject() { done(result_); }

void TfrmBestellMin::Reload() {
    list_.Load(conn_);
    btnBestell_->setEnabled(!list_.Rows().empty());
    Fill();
}

// Creates all items anew. The table owns them and deletes the one that setItem replaces, so no
// pointer to an item may be kept across a call.
void TfrmBestellMin::Fill() {
    filling_ = true;
    auto& rows = list_.Rows();
    grd_->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        TBestellMinRow& r = rows[size_t(i)];
        const QString texts[] = {QString(), Num(r.orderQty), r.bezeichnung, r.vbez, r.gehause, Num(r.menge), Num(r.mengeMin),
                                 Num(r.mengeBest), BestellMinStatusText(r.key.status), r.kiste, r.lagerNr, QString()};
        for (int c = 0; c < int(std::size(kColumns)); ++c) {
            const bool projSum = QLatin1String(kColumns[c].field) == QLatin1String("ProjSum");
            QTableWidgetItem* it = projSum ? new ProjSumItem(list_, conn_, size_t(i)) : new QTableWidgetItem(texts[c]);
            // Leaves out the editable flag that a new item has by default; only the quantity
            // column gets it back below.
            Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (c == 0) {
                f |= Qt::ItemIsUserCheckable;
                it->setCheckState(r.marked ? Qt::Checked : Qt::Unchecked);
            }
            if (c == 1) f |= Qt::ItemIsEditable;
            it->setFlags(f);
            if (const auto colour = BestellMinColor(QLatin1String(kColumns[c].field), r)) {
                it->setBackground(ToQColor(TColor(*colour)));
                // The colour number is also kept as plain data, readable without converting the
                // brush back.
                it->setData(Qt::UserRole, qlonglong(*colour));
            }
            grd_->setItem(i, c, it);
        }
    }
    filling_ = false;
}

// Quantities already typed survive the refill because they are stored in the rows.
void TfrmBestellMin::SetAll(bool on) {
    list_.MarkAll(on);
    Fill();
}

void TfrmBestellMin::SortBy(const QString& column) {
    list_.SortBy(column);
    Fill();
}

// The callback must not reload or sort this list, as the loop is still walking its rows. An
// exception ends the run at once: if the second of three marked rows fails, the first stays
// ordered, the third is not tried, and result_ is left as it was.
void TfrmBestellMin::btnBestellClick() {
    // each line is saved before the next one is added
    for (const TBestellMinRow& r : list_.Rows())
        if (r.marked && order_) order_(r);
    result_ = 1;
    Reload();
}

}  // namespace vorak
