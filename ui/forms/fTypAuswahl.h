#pragma once
// TfrmTypAuswahl, the type picker: a tree of (ID, text) nodes filled by the caller, an
// optional picture panel beside it and an optional check box "Ansicht mit untergeordneten
// Elementen". OK (button or double click) takes the selected node's ID into TypID.
// TTypAuswahlWindowPicker shows it behind the TypAuswahlPicker seam.
#include <QDialog>
#include <QPointer>
#include <functional>

#include "ui/typauswahl.h"

class QCheckBox;
class QKeyEvent;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorak {

// The tree keys of the pickers: with Shift or Ctrl alone "+"/"-" expand or collapse the
// selected node and everything below it, with Shift+Ctrl the whole tree. True when handled.
bool PickerTreeKey(QTreeWidget* tree, const QKeyEvent* key);
// Adds the nodes below parent (nullptr: the top level); each item's data is the node's ID.
void AddTypAuswahlNodes(QTreeWidget* tree, QTreeWidgetItem* parent, const std::vector<TypAuswahlNode>& nodes);
// The first item in tree order carrying id; nullptr when none does.
QTreeWidgetItem* FindTypAuswahlItem(QTreeWidget* tree, int id);

class TfrmTypAuswahl : public QDialog {
public:
    // tableFile: the layout file (setting TableFile); empty keeps no layout.
    explicit TfrmTypAuswahl(QWidget* owner, const QString& tableFile = {});
    ~TfrmTypAuswahl() override;

    int TypID = 0;
    bool ShowBild = false;
    int LayoutNr = 0;
    // With ShowBild: shows the pictures of the selected type.
    std::function<void(int typId)> ShowPictures;

    QTreeWidget* tvTyp;
    QWidget* panWithSubItems;
    QCheckBox* chkSubItems;
    QWidget* panBild;
    QPushButton* btnOK;
    QPushButton* btnAbbruch;

    // Fills tvTyp (sorted by text) with the nodes; each node's data is its ID.
    void SetNodes(const std::vector<TypAuswahlNode>& nodes);
    // Selects the node carrying id; false when none does.
    bool SelectID(int id);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Selected(QTreeWidgetItem* item, bool clicked);
    void OKClick();
    void QuickJump(QChar c);
    void StoreLayout();

    QString tableFile_;
    QSplitter* split_;
    TypQuickJump jump_;
    bool shownOnce_ = false;
};

class TTypAuswahlWindowPicker : public TypAuswahlPicker {
public:
    TTypAuswahlWindowPicker(QWidget* owner, std::function<QString()> tableFile)
        : owner_(owner), tableFile_(std::move(tableFile)) {}
    std::optional<TypAuswahlResult> pick(const TypAuswahlRequest& request) override;

private:
    QPointer<QWidget> owner_;
    std::function<QString()> tableFile_;
};

}  // namespace vorak
