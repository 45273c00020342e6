#pragma once
// TfrmPPosTest, the stock-check window "Überprüfung Bestand": the projects, devices and
// versions to check in a tree with state images, the storage places stock may come from,
// the part list comparing the summed need with stock and open orders (the comparison is
// TStockComparison in projects/data/stockcheck.h) and the order buttons that put missing
// parts into the order proposal. One window at a time, held in frmPPosTest; the projects
// page's "Prüfe Menge für Produktion" opens it (OpenPPosTest) and the main window frees it
// at shutdown (FreePPosTest).
#include <QList>
#include <QPointer>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <memory>

#include "projects/data/stockcheck.h"
#include "ui/formplace.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QTreeWidgetItem;

namespace vorak {

class TDataSource;
class TDBGrid;
class TDeferredTimer;
class TPageControl;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TTabSheet;
class TZConnection;
class TZReadOnlyQuery;

// The tree of projects: a left press on a node's state image is a tick (OnStateClick).
class TPPosTestTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TPPosTestTree(QWidget* parent = nullptr);
    // The rectangle of the state image of item (viewport coordinates).
    QRect StateImageRect(QTreeWidgetItem* item) const;
    std::function<void(QTreeWidgetItem*)> OnStateClick;

protected:
    void mousePressEvent(QMouseEvent* e) override;
};

class TfrmPPosTest : public QWidget {
    Q_OBJECT
public:
    // Tree node roles: the qProj row's ID and the state image index (0, 1 or 3).
    static constexpr int kIdRole = Qt::UserRole;
    static constexpr int kStateRole = Qt::UserRole + 1;

    TfrmPPosTest(QWidget* owner, TZConnection* conn = nullptr);  // FormCreate
    ~TfrmPPosTest() override;                                    // FormDestroy

    void SetProjID(int id);
    void lstProjektAdd(int id);
    void FillList();
    void OpenQ();

    // handlers
    void FormShow();
    void FormPaint();
    void FormWindowStateChange();
    void tmrBackgroundTimer();
    void btnAllClick();
    void btnKeinClick();
    void chkProjChange();
    void chkGeraetChange();
    void tvProjMouseDown(QTreeWidgetItem* node);
    void tvProjSelectionChanged();
    void qProjAfterScroll();
    void chkMMitBestVerwChange();
    void chkLstLagerortClick();
    void chkLstLagerortClickCheck();
    void pgMainChange();
    void spRefreshClick();
    void grdDblClick();
    void dsDataChange();
    void btnBestellBauteilClick();
    void btnBestellBauteilAllClick();
    void btnBestellBauteilAllPosClick();
    void spBestAuftragFctClick(QObject* sender);
    void mnOAuftAutoNumClick();

    // The IDs of the ticked nodes in tree order (version rows as they are).
    QList<int> TickedIDs() const;
    int NodeState(QTreeWidgetItem* node) const;
    void SetNodeState(QTreeWidgetItem* node, int state);
    QTreeWidgetItem* NodeOf(int id) const;

    // state
    int ProjID = 0;
    int SingleProjID = 0;
    TBounds FormRect;
    int FormState = 0;
    bool FormRestore = false;

    // components
    TPanel* Panel1;
    QLabel* lbAuftNr;
    QLineEdit* edAuftNr;
    TSpeedButton* spBestAuftragFct;
    TPopupMenu* popOAuft;
    QAction* mnOAuftAutoNum;
    QCheckBox* chkMMitBestVerw;
    QLabel* lbSumme;
    QLabel* lbSum;
    QPushButton* btnBestellBauteil;
    QPushButton* btnBestellBauteilAll;
    QPushButton* btnBestellBauteilAllPos;
    TSpeedButton* spRefresh;
    QPushButton* btnClose;
    TPanel* panLeft;
    QLabel* lbAuswahl;
    QCheckBox* chkProj;
    QCheckBox* chkGeraet;
    QPushButton* btnAll;
    QPushButton* btnKein;
    TPPosTestTree* tvProj;
    QList<QIcon> ilTreeView;
    QSplitter* Splitter1;
    TPageControl* pgMain;
    TTabSheet* tabProjekt;
    TTabSheet* tabLagerort;
    TTabSheet* tabBauteil;
    TTabSheet* tabKiste;
    TDBGrid* grdP;
    TDBGrid* grd;
    TPanel* panLagerort;
    QListWidget* chkLstLagerort;
    TDeferredTimer* tmrBackground;
    TZReadOnlyQuery* qProj;
    TZReadOnlyQuery* qPBauteil;
    TDataSource* dsProj;
    TDataSource* ds;

    TStockComparison& Comparison() { return *cmp_; }
    // Not in the main window's read-only mode.
    bool Writable() const;
    // Extra steps after qPBauteil opened or closed and on a page change (the project-box page).
    std::function<void()> OnPBauteilAfterOpen, OnPBauteilAfterClose, OnPageChange;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void fillimagelist();
    void CreateComponents();
    void qProjBeforeOpen();
    void qPBauteilCalcFields();
    void qPBauteilAfterOpen();
    void qPBauteilAfterClose();
    void SetPBauteilFields();
    void OpenOrClose();  // on tabBauteil OpenQ, elsewhere close qPBauteil
    void ReopenProj();
    void SaveFormPos();
    TStockOrderRow CurrentOrderRow() const;
    void OrderAll(bool positions);

    TZConnection* conn_;
    std::unique_ptr<TConnectionStockPort> port_;
    std::unique_ptr<TStockComparison> cmp_;
    bool syncing_ = false;
    bool firstTick_ = true;
    bool shown_ = false;
};

// The window while it exists; nullptr otherwise.
TfrmPPosTest*& frmPPosTest();
// mnProjMengeTestClick's window part: frees an open window, creates a new one for the
// base ID, switches the order buttons off in read-only mode and shows it without waiting.
TfrmPPosTest* OpenPPosTest(QWidget* owner, int baseId);
// Frees the window when one is open (the kept windows at shutdown).
void FreePPosTest();

}  // namespace vorak
