#pragma once
// The types page: the tree of part types tvTyp over qTyp with its context menu (cut and
// insert a type under another parent, in-place renaming), the parts of the selected type
// (qTypB) with the package filter chkTypCase, and the type routines the rest of the main
// window calls by name (TypTreeOpen, TypTreeCopyToBTyp, RefreshTyp, UnfilterBauteil, the
// type change of the current part mnBTypAendClick, ...).
// Sheet: tabTyp of pgMain.
#include <QString>
#include <memory>
#include <optional>

#include "ui/forms/mainpage.h"

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorak {

class PageButtonsHost;
class TCheckGroup;
class TDataSet;
class TDataSource;
class TField;
class TPanel;
class TTypTreeView;
class TZConnection;
class TZQuery;
class TZReadOnlyQuery;

class TPageTyp : public TMainPage {
public:
    TPageTyp(QWidget* owner, TTabSheet* tab);
    ~TPageTyp() override;
    void CreateComponents() override;

    // Moves qTyp and qTypB to another connection (closed).
    void SetConnection(TZConnection* conn);
    TZQuery& qTyp() { return *qTyp_; }
    TZReadOnlyQuery& qTypB() { return *qTypB_; }
    TTypTreeView* tvTyp() const { return tvTyp_; }

    // Tree building and the parts page's copy.
    void TypTreeOpen();
    void TypTreeCopyToBTyp();
    void tvTypChange(QTreeWidgetItem* node);
    void tvBTypChange(QTreeWidgetItem* node);
    // In-place renaming.
    void tvTypEditing(QTreeWidgetItem* node);
    void tvTypEditingEnd(bool cancel);
    void tvTypEdited(QTreeWidgetItem* node, QString& S);

    // popTyp
    void popTypPopup();
    void mnTypCutClick();
    void mnTypInsertClick();
    void mnTypEditClick();
    void mnTypExpandClick();
    void mnTypCollapseClick();

    // qTyp events
    void qTypAfterOpen();
    void qTypAfterClose();
    void qTypAfterEdit();
    void qTypAfterPost();
    void qTypBeforeCancel();
    void qTypBeforePost(TDataSet& ds);

    // The part list of the selected type.
    void dsTypDataChange(TField* field);
    void chkTypCaseItemClick();
    void panTypCaseResize();
    void rbTypAnsichtChange();
    void grdTypBautDblClick();
    void RefreshTyp();
    void UnfilterBauteil();

    // The type path "A/B/C" of a type ID ("" for ≤ 0 or an unknown type).
    QString TypPath(qint64 typId) const;
    // OnGetText of a type ID field: the path.
    void qBauteiltree_typ_IDGetText(TField& field, QString& text, bool displayText) const;

    // The parts page's type button and menu.
    void spBauteilTypClick(QObject* sender);
    void mnBTypAendClick();
    void mnBTypGotoClick();

    qint64 CutTypID = 0;    // the type marked by "Ausschneiden Typ", 0 for none
    qint64 LastTypBKey = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void BuildTree();
    void BuildDetail();
    void BuildMenu();
    void Register();
    void SetEnabled(const char* name, bool on);
    qint64 CurrentTypID() const;
    void LocateTyp(qint64 id);
    void SetDeleteButton(QTreeWidgetItem* node);
    PageButtonsHost* ButtonsHost() const;
    TZQuery* Bauteil() const;
    QTreeWidget* tvBTyp() const;

    std::unique_ptr<TZQuery> qTyp_;
    std::unique_ptr<TZReadOnlyQuery> qTypB_;
    std::unique_ptr<TDataSource> dsTyp_, dsTypB_;
    TTypTreeView* tvTyp_ = nullptr;
    QMenu* popTyp_ = nullptr;
    TCheckGroup* chkTypCase_ = nullptr;
    TPanel* panTypCase_ = nullptr;
    qint64 TypEditID = 0;  // the node whose label is being edited
    bool caseResizeAttached_ = true;
    bool cancelling_ = false;
};

}  // namespace vorak
