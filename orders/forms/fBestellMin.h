#pragma once
// "Nachbestellen Min-Mengen unterschritten": the stock rows at or below their minimum,
// marked and with an order quantity, put onto the order proposal list in one step.
#include <QDialog>
#include <functional>

#include "orders/bestellmin.h"

class QTableWidget;
class QPushButton;

namespace vorak {

class TfrmBestellMin : public QDialog {
public:
    // order: puts one row onto the list and saves the line (the orders page's DoBestellen).
    TfrmBestellMin(QWidget* owner, TZConnection& conn, std::function<void(const TBestellMinRow&)> order);
    ~TfrmBestellMin() override;
    // The window while it exists.
    static TfrmBestellMin* Instance();

    // 1 once ordered, else 2.
    int Result() const { return result_; }
    TBestellMinList& List() { return list_; }
    void Reload();
    void btnBestellClick();
    void SetAll(bool on);
    void SortBy(const QString& column);

    static constexpr int HelpContext = 3500;

private:
    void Fill();
    void reject() override;

    TZConnection& conn_;
    std::function<void(const TBestellMinRow&)> order_;
    TBestellMinList list_;
    QTableWidget* grd_ = nullptr;
    QPushButton* btnBestell_ = nullptr;
    int result_ = 2;
    bool filling_ = false;
};

}  // namespace vorak
