#pragma once
// "Nexar Webabfrage": searches the Nexar part search for a manufacturer part number, lists
// the parts, their sellers and price tiers, and takes the checked tiers over as supplier
// price rows (bauteiladr) of the variant. Made once, kept while the program runs; opened for
// the same variant again it shows its last state.
//
//   if (!frmNexarQuery) new TfrmNexarQuery(mainWindow);
//   if (variant != frmNexarQuery->BauteilVarianteID) { frmNexarQuery->Clear(); ...AddSuchString(...); }
//   if (NexarQueryExecSeam()(*frmNexarQuery) == QDialog::Accepted) refresh();
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "foundation/orderedjson.h"
#include "ui/colors.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace vorak {

class TfrmNexarQuery : public QDialog {
public:
    explicit TfrmNexarQuery(QWidget* owner = nullptr);
    ~TfrmNexarQuery() override;

    int RawPanelWidth = 0;
    QString ClientId;
    QString ClientSecret;
    QString Token;
    double TokenExpiry = 0;  // day number
    std::vector<const OrderedJson*> Parts;  // into Reply
    qint64 BauteilID = 0;
    qint64 BauteilVarianteID = 0;
    std::optional<OrderedJson> Reply;  // the last search's reply

    QComboBox *cboSuche, *cboCurrency;
    QToolButton *spSuche, *spGotoLiefOnline, *spRoh;
    QLabel *lbTreffer, *lbHits;
    QWidget* panRoh;
    QTreeWidget* tvRoh;
    QSplitter* splRoh;
    QGroupBox* rgBez;
    QButtonGroup* rgBezGroup;
    QCheckBox *chkNone, *chkAdr, *chkAll;
    QComboBox* cboMengeMax;
    QTreeWidget* lstAdr;
    QPushButton* btnAdrAdd;
    QTreeWidget* lstPreis;  // sub-items: order number, quantity, price, stock (hidden), path (hidden)
    QPlainTextEdit* memQuery;
    QPushButton *btnOK, *btnCancel;
    TImageList ILJSON;

    void Clear();
    void AddSuchString(const QString& s);
    void GetAccessToken();
    qint64 AdrId(const QString& name, bool suppliersOnly = true);
    void FillResult(const OrderedJson& reply);
    void FillPrices();
    void spSucheClick();
    void rgBezSelectionChanged();
    void chkNoneChange();
    void chkAllChange();
    void chkAdrChange();
    void lstAdrSelectItem();
    void btnAdrAddClick();
    // The take-over; false when a database error kept the window open.
    bool btnOKClick();
    void spGotoLiefOnlineClick();
    void spRohClick();

    int exec() override;

private:
    void Message(const QString& text);
    void ClearLists();
    int ChosenPart() const;
    void CheckSellers(const std::function<bool(QTreeWidgetItem*)>& on);
    bool filling_ = false;
};

extern TfrmNexarQuery* frmNexarQuery;

// How the opener shows the window (default: exec); the tests put in their own.
std::function<int(TfrmNexarQuery&)>& NexarQueryExecSeam();

}  // namespace vorak
