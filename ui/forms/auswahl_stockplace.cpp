/*
 * Lets the user pick one stock place of a part variant in a modal dialog. The constructor runs the
 * query, shows a chosen set of its columns and selects the first row. OK or a double click
 * accepts, and currentPlace then reads the IDs from the selected row. The picker wraps this into
 * one call that gives nullopt when the user cancels.
 */
#include "ui/forms/auswahl_stockplace.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace vorak {

namespace {
// Shown columns in order with their titles; every other column stays hidden.
const QList<QPair<QString, QString>>& shownColumns() {
    // The order here is the order on screen; the first name of each pair must match a column of
    // the query.
    static const QList<QPair<QString, QString>> c{
        {"KBez", "Kiste"},         {"Lagernr", "Lagernr"},     {"LagerPosX", "LagerPosX"},
        {"LagerPosY", "LagerPosY"}, {"LagerPosZ", "LagerPosZ"}, {"Menge", "Menge"},
        {"MengeRes", "MengeRes"},   {"MengeV", "MengeV"},       {"MengeMin", "MengeMin"},
        {"Bezeichnung", "Bezeichnung"}, {"KNummer", "Kiste Nummer"}, {"KPosX", "Kiste PosX"},
        {"KPosY", "Kiste PosY"},   {"KLagerort", "Kiste Lagerort"}, {"Gewicht", "Gewicht"}};
    return c;
}
}  // namespace

// The two unnamed arguments are not used: the variant alone decides which places are listed.
TfrmAuswahlStockPlace::TfrmAuswahlStockPlace(QSqlDatabase db, int, int bauteilVarianteId, double menge,
                                             QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmAuswahl"));
    setWindowTitle(QStringLiteral("Auswahl Lagerplatz"));
    auto* layout = new QVBoxLayout(this);
    // A quantity of 0 means there is none to show, so the label is left out.
    if (menge != 0) layout->addWidget(new QLabel(QStringLiteral("Menge: %1").arg(menge), this));
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grdAuswahl"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grid_);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("btnOK"));
    auto* cancel = new QPushButton(QStringLiteral("Abbruch"), this);
    cancel->setObjectName(QStringLiteral("btnAbbruch"));
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &QTableView::doubleClicked, this, [this] {
        // A double click obeys the same condition as the OK button.
        if (ok_->isEnabled()) accept();
    });

    model_ = new QSqlQueryModel(this);
    QSqlQuery q(db);
    q.prepare(AuswahlStockPlaceSql());
    q.bindValue(QStringLiteral(":BauteilVarianteID"), bauteilVarianteId);
    q.exec();
    // QSqlQueryModel may load rows in batches, so the loop below fetches the rest to make rowCount
    // the full number.
    model_->setQuery(std::move(q));
    while (model_->canFetchMore()) model_->fetchMore();
    grid_->setModel(model_);
    const QSqlRecord rec = model_->record();
    // Hidden columns stay in the model, which is how currentPlace can still read ID and Kiste_ID.
    for (int i = 0; i < rec.count(); ++i) grid_->setColumnHidden(i, true);
    int visual = 0;
    for (const auto& [name, title] : shownColumns()) {
        const int col = rec.indexOf(name);
        // A column the query lacks is skipped without using up a position, so no gap appears.
        if (col < 0) continue;
        grid_->setColumnHidden(col, false);
        model_->setHeaderData(col, Qt::Horizontal, title);
        // moveSection takes visual positions, and earlier moves shift them, so the current one is
        // looked up each time. With ID, KBez, Lagernr, KBez goes from 1 to 0, ID slips to 1, then
        // Lagernr goes from 2 to 1.
        grid_->horizontalHeader()->moveSection(grid_->horizontalHeader()->visualIndex(col), visual++);
    }
    ok_->setEnabled(model_->rowCount() > 0);
    if (model_->rowCount() > 0) selectRow(0);
}

int TfrmAuswahlStockPlace::rowCount() const { return model_->rowCount(); }

void TfrmAuswahlStockPlace::selectRow(int row) { grid_->selectRow(row); }

std::optional<AuswahlStockPlace> TfrmAuswahlStockPlace::currentPlace() const {
    // Without a current row the result is nullopt, as with an empty list.
    const QModelIndex cur = grid_->selectionModel() ? grid_->selectionModel()->currentIndex() : QModelIndex();
    if (!cur.isValid()) return std::nullopt;
    const QSqlRecord r = model_->record(cur.row());
    AuswahlStockPlace p;
    p.BKisteID = r.value(QStringLiteral("ID")).toLongLong();
    p.KisteID = r.value(QStringLiteral("Kiste_ID")).toLongLong();
    return p;
}

std::optional<AuswahlStockPlace> TAuswahlStockPlacePicker::pickStockPlace(int bauteilId, int bauteilVarianteId,
                                                                          double menge) {
    TfrmAuswahlStockPlace dlg(db_, bauteilId, bauteilVarianteId, menge, owner_);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    // Read while dlg still exists, since the model goes with it; the result holds only copied IDs.
    return dlg.currentPlace();
}

}  // namespace vorak
