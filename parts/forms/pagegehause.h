#pragma once
// The packages page: the package list with its quick search, name and type filters and
// status buttons, the details of the current package, its footprint references and the
// variants that use it. The rules without widgets are in parts/gehause.h.
// Sheet: tabCase of pgMain.
#include <QPoint>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "ui/forms/mainpage.h"

class QComboBox;
class QMenu;

namespace vorak {

class GridEditors;
class TDataSet;
class TDataSource;
class TField;
class TfrmMemoEdit;
class TZQuery;
class TZReadOnlyQuery;

// A part of a list on the parts page: the parts filter removed, the part current, its variant
// on the package sub-page (without a variant: the part's own sub-page).
void ShowPartOnPartsPage(QObject* owner, const QVariant& part, const QVariant& variant);

class TPageGehause : public TMainPage {
public:
    TPageGehause(QWidget* owner, TTabSheet* tab);
    ~TPageGehause() override;
    void CreateComponents() override;

    // Rebuilds and reopens qGehause with the quick search and the type filter; a type
    // argument restricts to that type and presses spFilterCaseTyp.
    void DoOpenGehause(const QString& ParTyp);
    void spFilterCaseClick();
    void dsGehauseDataChange(TField* field);
    qint64 LastGehauseID = 0;

    // Dataset handlers of qGehause.
    void qGehauseAfterOpen();
    void qGehauseAfterClose();
    void qGehauseAfterEdit();
    void qGehauseAfterPost();
    void qGehauseNewRecord();
    void qGehauseBeforePost();
    void qGehauseBeforeDelete();
    void qGehauseBeforeCancel();
    // Control handlers.
    void spCaseS0Click(QObject* sender);
    void spCaseLibRefClick();
    void mnCaseFilterClick();
    void spCExpClick();
    void grdCaseBautDblClick();
    void qGehauseSMDEdit(QObject* sender);
    void edSchnellsucheCaseChange(QObject* sender);
    // Enter without modifier toggles spFilterCase and runs it (true: the key is used).
    bool edSchnellsucheCaseKeyDown(int key, Qt::KeyboardModifiers shift);
    // "*" presses an up spFilterCase and reopens the list; the "*" is still typed.
    void edSchnellsucheCaseKeyPress(const QString& text);
    void UnfilterGehause();
    void FillcboCaseLib();
    // Enter without modifier keys on grdCaseBaut, grdKisteBaut, grdAdrBaut and grdAdrBest
    // runs the grid's double-click handler by name ("<grid>DblClick"); call again once
    // grids of other pages exist.
    void InstallGotoBautKeys();

    // Services of the main window, set when it is built.
    std::function<void(const QString& table, QComboBox* combo, const QString& where)> Fillcbo;
    std::function<void(int bits)> StartSuchTimer;
    // Shows the memo editor modally; true on OK (tests answer it).
    std::function<bool(TfrmMemoEdit&)> RunMemoEdit;
    // Opens a popup menu at a screen position (tests record it).
    std::function<void(QMenu*, const QPoint&)> ShowPopup;
    QPoint LastPopupPos;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ApplyFieldProperties();
    void SetButtonStates(bool open);
    void RefillCboCase();
    void SetupGridEditors();
    std::unique_ptr<TZQuery> qGehause_;
    std::unique_ptr<TZReadOnlyQuery> qGehauseB_;
    std::unique_ptr<TDataSource> dsGehause_, dsGehauseB_;
    GridEditors* editors_ = nullptr;
};

}  // namespace vorak
