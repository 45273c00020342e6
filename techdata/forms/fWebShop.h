#pragma once
// TfrmWebShop: the web price query window of a supplier row. Right after it opens it asks
// the distributor of AdressID (Farnell, Mouser or Digi-Key) for the first order number and
// shows designation, description, stock, price breaks, datasheet links and the raw reply.
// The opener reads the chosen data back after OK (Result()); the window changes no data.
//
//   auto* w = new TfrmWebShop(mainWindow);       // frmWebShop == w
//   w->Typ = 0; w->AdressID = adr; w->BauteilVarianteID = variant; w->OrderNr = {nr};
//   if (WebShopExecSeam()(*w) == QDialog::Accepted) take(w->Result());
//   delete w;                                    // frmWebShop == nullptr
#include <QDialog>
#include <QDomElement>
#include <QStringList>
#include <functional>

#include "foundation/orderedjson.h"
#include "techdata/jsontree.h"
#include "techdata/webshopresult.h"
#include "ui/colors.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorak {

class TfrmWebShop : public QDialog {
public:
    explicit TfrmWebShop(QWidget* parent = nullptr);
    ~TfrmWebShop() override;

    // set by the opener
    int Typ = -1;                 // 0 Farnell, 1 Mouser, 2 Digi-Key, -1 none
    qint32 AdressID = 0;
    qint64 BauteilVarianteID = 0;
    QString LiefName;
    QStringList OrderNr;          // entry 1 the supplier row's number; the reply may add more
    // filled while the window works
    QString ProductUrl;
    QString LiefUrl;
    int iMengeVPE = 1;
    int iMengeDiv = 1;
    QString EditText;

    QWidget* panHeader = nullptr;
    QLineEdit* edLief = nullptr;
    QLineEdit* edBestNr = nullptr;
    QToolButton* spGotoLiefOnline = nullptr;
    QLineEdit* edInStock = nullptr;
    QLabel* lbStatus = nullptr;
    QLineEdit* edHerstellerBez = nullptr;
    QCheckBox* chkHerstellerBez = nullptr;
    QCheckBox* chkArtikelNr = nullptr;
    QLineEdit* edEOL = nullptr;
    QLineEdit* edAbge = nullptr;
    QLineEdit* edLiefBeschr = nullptr;
    QCheckBox* chkLiefBeschr = nullptr;
    QTreeWidget* lstPreis = nullptr;
    QCheckBox* chkPreis = nullptr;
    QLineEdit* edStatus = nullptr;
    QTreeWidget* lstDatenb = nullptr;
    QCheckBox* chkDatenb = nullptr;
    QToolButton* spGotoDataOnline = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* Button1 = nullptr;
    QToolButton* spView = nullptr;
    QSplitter* splTVJSON = nullptr;
    QWidget* panTVJSON = nullptr;
    QTreeWidget* TVJSON = nullptr;
    QPlainTextEdit* memTest = nullptr;
    QTimer* tmrStart = nullptr;
    TImageList ILJSON;

    // Decides whether the query may start (exec and show run it).
    void FormShow();
    void tmrStartTimer();
    void AbfrageFarnell();
    void AbfrageMouser();
    void AbfrageDigikey();
    // The raw tree: a JSON value's entries below parent (top level without one), an XML item.
    void ShowJSONData_(QTreeWidgetItem* parent, const OrderedJson& data, int level);
    void ShowXMLData_(QTreeWidgetItem* parent, const QDomElement& item, int depth);
    void spGotoLiefOnlineClick();
    void spGotoDataOnlineClick();
    void spViewClick();
    // A mouse release on a datasheet row (also after its check box was clicked).
    void lstDatenbMouseUp(QTreeWidgetItem* item);
    // The take-over boxes against the variant's row; btnOK by the price rows.
    void VariantCheck();

    // What the window shows, as the opener reads it after OK.
    TWebShopResult Result() const;

    int exec() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Reset();
    void Apply(const TWebShopResult& r);
    void SetPriceColumns(bool package);
    QTreeWidgetItem* AddTreeNode(QTreeWidgetItem* parent, const QString& text, int image = jiNone);
    void AddTreeNodes(QTreeWidgetItem* parent, const TReplyNode& node);
    void StatusError(const QString& text);
    void lstDatenbItemChanged(QTreeWidgetItem* item);
    bool shown_ = false;
    bool checkingRows_ = false;
};

// The window while it exists (set at creation, cleared at destruction).
extern TfrmWebShop* frmWebShop;

// How the opener shows the window (default: exec); the tests put in their own.
std::function<int(TfrmWebShop&)>& WebShopExecSeam();
// The supplier's article address for an address ID and a URL-encoded order number (set by
// the main window's wiring; empty without it).
std::function<QString(qint64 adrId, const QString& encodedNr)>& WebShopUrlBestnr();

}  // namespace vorak
