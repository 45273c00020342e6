#pragma once
// TfrmKisteTausch, the box and compartment window: the tree of boxes and their
// compartments, the content of the selected node and the list of every part variant with
// its stock rows. The opener (the boxes page's and the stock tab's compartment buttons)
// positions it through KisteTauschWindow and shows it modally.
#include <QDialog>
#include <QList>
#include <QPair>
#include <functional>
#include <memory>

#include "parts/kistetausch.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorak {

class TDBGrid;
class TDataSource;
class TZConnection;
class TZReadOnlyQuery;

class TfrmKisteTausch : public QDialog, public KisteTauschWindow {
public:
    explicit TfrmKisteTausch(QWidget* owner, TZConnection* conn = nullptr);
    ~TfrmKisteTausch() override;

    void DoSetReadOnly(bool readOnly) override;
    bool LocateBauteil(const QString& field, qint64 value) override;
    bool SelectFach(const TKisteFach& place) override;
    bool SelectKiste(qint64 boxId) override;
    bool LocateInhalt(qint64 stockRowId) override;

    bool ReadOnly() const { return readOnly_; }
    // (Re)loads the part list, keeping its row.
    void OpenBauteil();
    // Shows the content of the selected node.
    void tvKisteChange();
    void grdInhaltDblClick();
    void edSuchChange();
    // A scanned variant: the part list on its row, centred, without a multi-selection.
    void ScanPosition(qint64 variant);

    QTreeWidget* tvKiste;
    TDBGrid* grdInhalt;
    TDBGrid* grdBauteil;
    QLineEdit* edSuch;
    QPushButton* btnBauteilKisteEntf;
    QPushButton* btnBauteilInFach;
    QPushButton* btnFachAdd;
    QPushButton* btnBauteilFachEntf;
    QPushButton* btnFachRen;
    QPushButton* btnFachMove;
    QPushButton* btnClose;
    TZReadOnlyQuery* qInhalt;
    TZReadOnlyQuery* qBauteil;

    // One entry per compartment node, indexed by the node's data.
    QList<QPair<TKisteFach, QTreeWidgetItem*>> FachList;

private:
    void BuildTree();
    TZConnection* conn_;
    TDataSource* dsInhalt_;
    TDataSource* dsBauteil_;
    bool readOnly_ = false;
};

// The window while it exists (one at a time); nullptr otherwise.
KisteTauschWindow*& CurrentKisteTausch();
// The same when it is this window.
TfrmKisteTausch* frmKisteTausch();

// How the opener makes, shows and raises its window; the tests put in a fake.
struct KisteTauschShow {
    // Makes the window (default: TfrmKisteTausch on the main connection).
    std::function<std::unique_ptr<KisteTauschWindow>(QWidget* owner)> Create;
    // Shows it modally (default: exec of the window).
    std::function<void(KisteTauschWindow&)> Exec;
    // Brings an open window to the front (default: raise and activate).
    std::function<void(KisteTauschWindow&)> Raise;
};
KisteTauschShow& KisteTauschSeam();

// spFachClick: creates the window when none is open, sets its read-only state and
// positions it; an open window is only brought to the front. Returns true when the window
// was shown modally (and freed after it closed).
bool OpenKisteTausch(QWidget* owner, bool readOnly, const KisteTauschTarget& target);

}  // namespace vorak
