#pragma once
// The knowledge base of the extras page (table wissen): the topic tree, the notes' grid and
// the current note's controls, with four ways to narrow the list (tree, topic filter through
// the topic picker, status filter, text search) and the status buttons. Registers DoOpenWissen,
// CalcWissenTree and the page's click handlers by name. The statements and the tree are in
// extras/wissen.h and extras/topictree.h.
// Sheet: tabExtraWissen of pgExtra.
#include <QString>
#include <memory>

#include "extras/topictree.h"
#include "ui/forms/mainpage.h"

class QAbstractItemView;
class QAction;
class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorak {

class GridEditors;
class TDataSource;
class TField;
class TDBComboBox;
class TPopupMenu;
class TSpeedButton;
class TZQuery;

class TPageWissen : public TMainPage {
public:
    using TMainPage::TMainPage;
    ~TPageWissen() override;
    void CreateComponents() override;

    void DoOpenWissen();
    void spFilterWissenClick(QObject* sender);
    void CalcWissenTree(const QString& thema);
    void tvWissenChange();
    void edSchnellsucheWissenChange();
    void spWissenFilterSClick(QObject* sender);
    void mnWissenStatusClick(QAction* item);
    void spFilterWissenThemaClick();
    void mnWissenFilterClick();
    void spWissenStatusClick(TSpeedButton* sender);
    void dsWissenDataChange();
    QString qWissenStatusGetText(const QVariant& status) const;
    // The grid's in-place editors: the topic as a copy of cboWissenThema, the options as lists.
    void grdWissenSelectEditor(QAbstractItemView* grid, TField* field, QWidget*& editor);
    // qWissenOptAEdit/BEdit/CEdit: a new note when the list is empty, else edit; a plain combo
    // stores its index (0: NULL).
    void qWissenOptEdit(QObject* sender);

    // The topic filter in force (the picker's result or the tree's node), kept as a value.
    const std::optional<TopicFilter>& TopicFilterValue() const { return topicFilter_; }

private:
    void BuildControls();
    void WireGridEditors(QAbstractItemView* grid);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void WireDataset();
    void ApplyTopicFilter(std::optional<TopicFilter> f);
    void AfterOpen();
    void AfterClose();
    void AfterPost();
    void BeforePostAsk();  // before the transaction: the topic and the name required
    void BeforePost();
    void NewRecord();
    QString SelectedNodePath() const;
    void SetEnabled(const char* name, bool on);
    bool Down(const char* name) const;
    void PostPending();
    QList<QAction*> StatusActions() const;

    std::unique_ptr<TZQuery> q_;
    std::unique_ptr<TDataSource> ds_;
    QTreeWidget* tv_ = nullptr;
    TDBComboBox* cboThema_ = nullptr;
    GridEditors* editors_ = nullptr;
    QComboBox* optHolders_[3] = {nullptr, nullptr, nullptr};  // the option lists of OptA, OptB, OptC
    std::optional<TopicFilter> topicFilter_;
    QString lastThema_;       // LastWissenThema
    bool treeDirty_ = false;  // WissenTreeDirty
    qint64 stripId_ = -1;     // the note whose pictures the strip shows
};

}  // namespace vorak
