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

class QCheckBox;
class QComboBox;
class QMenu;
class QWidget;

namespace vorak {

class GridEditors;
class TDBGrid;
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
    void qGehauseBeforePost();          // before the transaction: the name and the duplicate question
    void qGehauseBeforePostWrite();     // in it: the stamps and the technical data
    void qGehauseBeforeDeleteAsk();     // before the transaction: the questions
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

    // The package exchange with a second database file (pagegehause_exchange.cpp).
    // Opens or closes the exchange; the check mark of mnCaseImpExport tells which.
    void mnCaseImpExportClick();
    bool ExchangeOpen() const { return exchangeOpen_; }
    // Whether a drag from source may drop on grdCase (into the main database) or on
    // grdCaseExp (into the second one); the drops copy the source grid's package.
    bool grdCaseDragOver(QObject* source) const;
    bool grdCaseExpDragOver(QObject* source) const;
    void grdCaseDragDrop(QObject* source);
    void grdCaseExpDragDrop(QObject* source);
    // The drag mode of grid for a mouse position over it (viewport coordinates, titles
    // above 0): automatic while the exchange is open and the mouse is not over the titles.
    void grdCaseMouseMove(TDBGrid* grid, const QPoint& pos);
    // Reopens the exchange list with its quick filter; with a sender the current package
    // is found again.
    void spFilterCaseExpClick(QObject* sender);
    void edSchnellsucheCaseExpChange(QObject* sender);
    bool edSchnellsucheCaseExpKeyDown(int key, Qt::KeyboardModifiers shift);
    TZQuery* GehauseExp() const { return qGehauseExp_.get(); }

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
    // the exchange's panel beside the variant list, its dataset and handlers
    void CreateExchangePanel(QWidget* parent);
    void ApplyExpFieldProperties();
    void ShowExpPicture();
    void CopyPackage(bool intoMain);
    bool ExchangeEvent(QObject* o, QEvent* e);
    std::unique_ptr<TZQuery> qGehauseExp_;
    std::unique_ptr<TDataSource> dsGehauseExp_;
    bool exchangeOpen_ = false;
    qint64 lastExpFotoRow_ = -1;
    QWidget* pressGrid_ = nullptr;  // the grid a left button went down on
    QPoint pressPos_;
    std::unique_ptr<TZQuery> qGehause_;
    std::unique_ptr<TZReadOnlyQuery> qGehauseB_;
    std::unique_ptr<TDataSource> dsGehause_, dsGehauseB_;
    GridEditors* editors_ = nullptr;
};

}  // namespace vorak
