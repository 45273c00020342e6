#pragma once
// The window of the peg solitaire: borderless, shaped like the cross of holes, one button
// per hole; the rules are in extras/pegsolitaire.h. F1 help, F2 new game, Ctrl+Z undo, Esc
// hides. A better result reaches param 102 at once.
#include <QPointer>
#include <QWidget>
#include <array>

#include "extras/pegsolitaire.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace vorak {

class TfrmSpielP : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSpielP(QWidget* owner);
    ~TfrmSpielP() override;

    void Erstelle();
    void Neu();
    void NeuSpielClick() { Neu(); }
    void SP_Click(QObject* sender);
    void ZurueckClick();
    void EndeClick() { hide(); }
    void Tastatur(int key, Qt::KeyboardModifiers shift);
    void Info();

    const TPegGame& Game() const { return game_; }
    QToolButton* Hole(int n) const { return holes_[size_t(n)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowBoard();

    QLabel* Noch;
    QLabel* Best;
    QPushButton* NeuSpiel;
    QPushButton* Zurueck;
    QPushButton* Ende;
    QPushButton* Button1;
    std::array<QToolButton*, 126> holes_{};
    TPegGame game_;
};

extern QPointer<TfrmSpielP> frmSpielP;

// The information page's button: shows a hidden window and raises it, else makes one.
void ShowSpielP(QWidget* owner);

} // namespace vorak
