#pragma once
// Jumps between pages and to suppliers' web shops: the click handlers of the jump and shop
// buttons of the main window, without widgets. The main window implements TJumpHost and
// forwards each button's click to the handler of the same name.
#include <QObject>
#include <QString>

namespace vorak {

class TDataSet;
class TField;

class TJumpHost {
public:
    virtual ~TJumpHost() = default;
    // A page dataset of the main window by its component name ("qBestell"); nullptr if none.
    virtual TDataSet* DataSetByName(const QString& name) = 0;
    // Shows tab in the page control pageControl ("pgMain", "tabBauteil").
    virtual void ShowTab(const QString& pageControl, const QString& tab) = 0;
    // The speed button's parent takes the focus, so a pending edit there writes its field.
    virtual void FocusParent(QObject* sender) = 0;
    virtual void UnfilterBauteil() = 0;
    virtual bool SpFilterAdrDown() = 0;
    virtual void SetSpFilterAdrDown(bool down) = 0;
    virtual void spFilterAdrClick() = 0;
    virtual void GotoBauteil(qint64 bauteilId, qint64 variantId, qint64 kisteId) = 0;
    virtual void GotoGehause(qint64 id) = 0;
    virtual void GotoProjekt(qint64 id) = 0;
    virtual void GotoKiste(qint64 id) = 0;
    virtual void ProcessMessages() = 0;
    virtual void FormNeuberechnung() = 0;
    virtual void CalendarClick(TField* field) = 0;
    virtual void CheckActiveControlToDB() = 0;
    virtual QString GetUrlBestnr(qint64 adrId, const QString& bestNr) = 0;
    // Current text of a data edit ("dbedBestellLief1Nr"), unsaved input included.
    virtual QString EditText(const QString& editName) = 0;
    // Keeps the address in the button's field and enables the button exactly when not empty.
    virtual void SetShopAddress(const QString& buttonName, const QString& address) = 0;
    virtual bool OpenBrowser(const QString& url);  // default: StartBrowser
};

class TJumps {
public:
    explicit TJumps(TJumpHost& host) : host_(host) {}

    void spGotoBauteil1Click(QObject* Sender);
    void spGotoBauteilLG1Click(QObject* Sender);
    void spGotoBauteilClick(QObject* Sender);
    void spGotoBauteilLGClick(QObject* Sender);
    void spGotoBauteilA1Click(QObject* Sender);
    void spGotoAdrL1Click(QObject* Sender);
    void spGotoAdrL2Click(QObject* Sender);
    void spGotoProjektBestellClick(QObject* Sender);
    void spGotoProjektClick(QObject* Sender);
    void spGotoCaseClick(QObject* Sender);
    void spGotoKisteClick(QObject* Sender);
    void spGotoLagerClick(QObject* Sender);
    void spGotoBestL1OnlineClick(QObject* Sender);
    void spGotoBestL2OnlineClick(QObject* Sender);
    void spGotoLiefOnlineClick(QObject* Sender);
    void spHaltbarBisClick(QObject* Sender);

    // Locates ID = id in the dataset and centres the row in its grid; false when not found.
    static bool LocateAndCentre(TDataSet* ds, qint64 id);
    // The address a shop button opens: scheme prefix and character replacements.
    static QString ShopAddress(QString address, bool supplierRow);

private:
    qint64 value(const char* dataSet, const char* field);
    void addressJump(const char* field, QObject* sender, const char* traceName);
    void orderShop(const char* editName, const char* adrField, const char* buttonName);
    void openShop(const QString& buttonName, const QString& address, bool supplierRow);
    TJumpHost& host_;
};

}  // namespace vorak
