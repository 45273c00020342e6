#pragma once
// The page "Projektkiste / Bestückerkiste" (tabKiste) of the stock-check window: the boxes
// of the ticked projects (qKiste), the chosen part's rows in the current box (qLKiste) and in
// every box (qLKiste2), the moves into and out of the box, the counted correction and the
// part's information label. The moves are ProjectBoxMoves (projects/data/projectbox.h).
#include <QObject>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace vorak {

class StockService;
class TDataSet;
class TDataSource;
class TDBGrid;
class TfrmPPosTest;
class TSpeedButton;
class TZConnection;
class TZReadOnlyQuery;

class TPPosTestKiste : public QObject {
public:
    TPPosTestKiste(TfrmPPosTest& window, TZConnection* conn);
    ~TPPosTestKiste() override;

    void OpenK();
    void CloseK();
    void SetKUpDown();
    void spKInBoxClick();
    void spKOutBoxClick();
    void spKKorrClick();
    void spInfoEtikettClick();
    void grdLKisteDblClick();
    void grdLKiste2DblClick();

    // The stock service of the program (a service of its own on the connection when empty).
    std::function<StockService*()> StockOf;
    // After every move: the main window's part list (RefreshBauteil).
    std::function<void()> RefreshBauteil;

    TDBGrid *grdKiste, *grdLKiste, *grdLKiste2;
    QLabel *lbKInKiste, *lbKKorr, *lbKInKiste1, *lbKBuch;
    QCheckBox* chkKDel;
    TSpeedButton *spInfoEtikett, *spKKorr, *spKInBox, *spKOutBox;
    QLineEdit *edKKorr, *edKMenge;
    TZReadOnlyQuery *qKiste, *qLKiste, *qLKiste2, *qBBarc;
    TDataSource *dsKiste, *dsLKiste, *dsLKiste2, *dsBBarc;

private:
    void CreateComponents();
    // Titles, texts, formats and the shown columns of qKiste, qLKiste and qLKiste2.
    void SetListFields(TDataSet& q);
    void qKisteAfterOpen();
    void qKisteAfterClose();
    void ShowBoxRows();
    void dsBBarcDataChange();
    void OpenBBarc();
    // Runs a move with the current rows; refreshes both lists afterwards.
    void Move(const std::function<void(StockService&)>& move);
    qint64 Id(TZReadOnlyQuery* q, const char* field) const;

    TfrmPPosTest& w_;
    TZConnection* conn_;
};

// The page of the open stock-check window, nullptr when none.
TPPosTestKiste* PPosTestKiste(TfrmPPosTest* window);

}  // namespace vorak
