#pragma once
// The boxes page: the box list with its details and status buttons, the content of the
// current box, the stock rows of the content variant in any box, and the three content
// buttons (remove, correct, move out). The rules without widgets are in parts/kiste.h.
// Sheet: tabKiste of pgMain.
#include <QString>
#include <functional>
#include <memory>

#include "ui/forms/mainpage.h"

class QComboBox;

namespace vorak {

class TDataSet;
class TDataSource;
class TField;
class TPartsPage;
class TZQuery;
class TZReadOnlyQuery;

class TPageKiste : public TMainPage {
public:
    TPageKiste(QWidget* owner, TTabSheet* tab);
    ~TPageKiste() override;
    void CreateComponents() override;

    // The box whose content qKisteB holds (0 at start).
    qint64 LastKisteID = 0;
    // The picture last handed to the box picture strip.
    qint64 LastKisteFotoID = 0;

    // Dataset handlers of qKiste.
    void qKisteAfterOpen();
    void qKisteAfterClose();
    void qKisteAfterEdit();
    void qKisteAfterPost();
    void qKisteNewRecord();
    void qKisteBeforePost();
    void qKisteBeforeDelete();       // before the transaction: the refusal and the question
    void qKisteBeforeDeleteWrite();  // in it: the pictures, the stock rows, the label
    void dsKisteDataChange(TField* field);
    // Dataset handlers of qKisteB.
    void qKisteBBeforeClose();
    void qKisteBAfterOpen();
    void qKisteBAfterClose();
    void qKisteBVIDChange();
    // The content row changed: its quantity into edKKorr, the buttons, the side grid and the
    // box picture's mark.
    void dsKisteBDataChange();
    // The side grid's row changed: the take-out button.
    void dsLagerKKisteDataChange();
    // Control handlers.
    void spKClick(QObject* sender);
    void spKDelClick();
    void spKKorrClick();
    void spKOutBoxClick();
    void grdKisteBautDblClick();
    void spKPrintMouseUp(QObject* sender);
    void edKKorrChange();
    void edSchnellsucheKisteChange();
    // Opens the box and compartment window on the current box (sender spKFach) or on the
    // parts page's current stock row (any other sender).
    void spFachClick(QObject* sender);

    // Services of the main window, set when it is built.
    std::function<void(const QString& table, QComboBox* combo, const QString& where)> Fillcbo;

private:
    TPartsPage* Parts() const;
    void SetEnabled(const char* name, bool on);
    void RefillCboKiste();
    void RefillLagerorte();
    void KeepContentRow();
    void ReturnToContentRow();
    void AfterContentAction();
    qint64 BoxID() const;
    qint64 ContentValue(const char* field) const;
    std::unique_ptr<TZQuery> qKiste_;
    std::unique_ptr<TZReadOnlyQuery> qKisteB_;
    std::unique_ptr<TDataSource> dsKiste_, dsKisteB_;
    qint64 keptVariant_ = 0, keptRow_ = 0;  // the content row across close and refresh
    qint64 shownVariant_ = -1;              // the variant the second list shows
};

// The label dialog's box list: renames and removes the entry of a box while the dialog
// exists. The label dialog installs these; empty until then.
struct KisteLabelItems {
    std::function<void(qint64 boxId, const QString& name)> TestKisteItem;
    std::function<void(qint64 boxId)> DeleteKisteItem;
};
KisteLabelItems& KisteLabelDialog();

}  // namespace vorak
