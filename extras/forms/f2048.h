#pragma once
// The window of the game 2048: the 16 cell panels, the scores, "Start" and "ENDE". The
// rules are in extras/game2048.h; a move runs as steps of the 40 ms timer "tmr", new and
// merged tiles with a short size animation. Closing only hides the window; the best score
// reaches param 101 then (and at shutdown, through the kept-windows step).
#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "extras/game2048.h"

class QLabel;
class QPushButton;

namespace vorak {

class TDeferredTimer;

class Tfrm2048 : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm2048(QWidget* owner);
    ~Tfrm2048() override;

    void btnStartClick();
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void CalcMove(int direction);
    void tmrTimer();
    bool AddNew();
    void SetFieldColor();
    // Hides and writes the best score (the close button does the same).
    void FormClose();

    const T2048Board& Board() const { return board_; }
    T2048Board& Board() { return board_; }
    QLabel* Cell(int k) const { return FieldPanels[k]; }
    TDeferredTimer* Timer() const { return tmr; }
    // The running animations as (code, cell), in list order.
    std::vector<std::pair<QString, int>> Animations() const;
    const QList<int>& Queue() const { return KeyQueue; }

    // The random source of new windows (uniform 0..n−1); empty: seeded from the clock.
    static std::function<T2048Random()>& RandomFactory();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowCell(int k);
    void Grow(QLabel* p, int by);

    QLabel* Label1;
    QLabel* lbScore;
    QLabel* Label2;
    QLabel* lbScoreMax;
    QPushButton* btnStart;
    QLabel* panEnde;
    TDeferredTimer* tmr;

    std::array<QLabel*, 16> FieldPanels{};
    std::vector<std::pair<QString, QLabel*>> AnimList;
    QList<int> KeyQueue;
    T2048Board board_;
    T2048Random random_;
};

extern QPointer<Tfrm2048> frm2048;

// The information page's button: shows a hidden window and raises it, else makes one
// (owner: owner) and shows it, not modal.
void Show2048(QWidget* owner);
// Shutdown and reload: a visible window writes its best score, then every window goes.
void Free2048();

} // namespace vorak
