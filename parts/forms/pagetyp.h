#pragma once
// The types page: the tree of part types tvTyp over qTyp with its context menu (cut and
// insert a type under another parent, in-place renaming), the parts of the selected type
// (qTypB) with the package filter chkTypCase, and the type routines the rest of the main
// window calls by name (TypTreeOpen, TypTreeCopyToBTyp, RefreshTyp, UnfilterBauteil, the
// type change of the current part mnBTypAendClick, ...).
// Sheet: tabTyp of pgMain.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "media/bildlist.h"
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
class TfrmSuchTecDataInline;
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
    // The type's part list; opened first when the type changed while the page was hidden.
    TZReadOnlyQuery& qTypB() {
        OpenPendingTypB();
        return *qTypB_;
    }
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
    // A click into the tree (node nullptr: on empty space).
    void tvTypMouseDown(QTreeWidgetItem* node);
    // Moving a part of qTypB onto another type: only a drag from grdTypBaut onto a node.
    bool tvTypDragOver(QObject* source, QTreeWidgetItem* node);
    void tvTypDragDrop(QObject* source, QTreeWidgetItem* node);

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
    // The selected row of qTypB: label button, technical data and pictures.
    void dsTypBDataChange();
    // The technical-data rows of the list (lstTypTecData).
    void spTypFTecDataClick();
    void TypTecDataChange();
    void FreeTypTecData(int index);
    const std::vector<TfrmSuchTecDataInline*>& TypTecDataRows() const { return lstTypTecData; }
    // The strips of the type and of the selected row, shown in the window's strips.
    void AttachPictureStrips(const std::function<TBildList*(const char* name)>& strip);
    TBildList BildTyp{QStringLiteral("BildTyp")}, BildTypDet{QStringLiteral("BildTypDet")};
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
    void popBTypPopup();
    // The part's type edit dbedTyp: a double click (and Enter) toggles the type filter of
    // the part list to the part's type; Ctrl+Enter opens the type picker.
    void dbedTypDblClick();
    bool dbedTypKeyDown(int key, Qt::KeyboardModifiers shift);

    qint64 CutTypID = 0;    // the type marked by "Ausschneiden Typ", 0 for none
    qint64 LastTypBKey = 0;
    // The type's part list and packages follow the type while the page shows them; a change
    // while it is hidden is kept for the page's showing (or the first use of qTypB), so that a
    // large stock is not read and sorted for a page nobody looks at.
    bool typBPending_ = false;
    bool forced_ = false;
    void OpenPendingTypB();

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
    std::vector<TfrmSuchTecDataInline*> lstTypTecData;
    QWidget* panTypFTecData_ = nullptr;
    TTypTreeView* tvTyp_ = nullptr;
    QMenu* popTyp_ = nullptr;
    TCheckGroup* chkTypCase_ = nullptr;
    TPanel* panTypCase_ = nullptr;
    qint64 TypEditNode = 0;  // the node whose label is being edited, by its type ID; 0 none
    bool caseResizeAttached_ = true;
    bool cancelling_ = false;
};

}  // namespace vorak
