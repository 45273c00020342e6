#pragma once
// Storage-place picker (record picker mode 9): lists the stock rows of a variant with
// their box; OK returns the chosen row's ID and its Kiste_ID, "Abbruch" nothing.
// TAuswahlStockPlacePicker installs it behind the AuswahlPicker seam.
#include <QDialog>
#include <QSqlDatabase>
#include <optional>

#include "ui/auswahl.h"

class QTableView;
class QSqlQueryModel;
class QPushButton;

namespace vorak {

class TfrmAuswahlStockPlace : public QDialog {
    Q_OBJECT
public:
    TfrmAuswahlStockPlace(QSqlDatabase db, int bauteilId, int bauteilVarianteId, double menge,
                          QWidget* parent = nullptr);

    int rowCount() const;
    void selectRow(int row);
    // The current row as result (nullopt without a current row).
    std::optional<AuswahlStockPlace> currentPlace() const;
    QTableView* grid() const { return grid_; }
    QPushButton* okButton() const { return ok_; }

private:
    QTableView* grid_;
    QSqlQueryModel* model_;
    QPushButton* ok_;
};

class TAuswahlStockPlacePicker : public AuswahlPicker {
public:
    TAuswahlStockPlacePicker(QSqlDatabase db, QWidget* owner) : db_(db), owner_(owner) {}
    std::optional<AuswahlStockPlace> pickStockPlace(int bauteilId, int bauteilVarianteId, double menge) override;

private:
    QSqlDatabase db_;
    QWidget* owner_;
};

}  // namespace vorak
