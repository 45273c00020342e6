#pragma once
// The tools of the parts page: the menu popBExp behind "Import/Export" (spBExp) with its
// enabling, the directory trees per part, the bulk barcodes and the duplicate search, the
// inventory and movement lists, the package choice of a variant (spBLCase), the calculators,
// the jumps from order and project rows to the variant, the related-parts group of a
// variant (spBVerwandt), the stock row's barcode menu (spBKBarFormat), and the movements
// tab's double click. Rules in parts/partstools.h, parts/barcodetools.h, parts/movements.h.
#include <QObject>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace vorak {

class TPageBauteil;
class TThreadZBar;
class TPartsPage;
class TDataSet;
class TField;

class TPartsTools : public QObject {
public:
    TPartsTools(TPageBauteil* page, TPartsPage& logic);
    ~TPartsTools() override;
    // Makes the buttons and menu items, connects and registers them by name.
    void Build();

    // The next barcode of a variant or stock row (TfrmMain.GenerateBarcode, set by the window).
    std::function<QString(qint64 variantId, qint64 stockRowId)> GenerateBarcode;
    // The texts of an order line's and a project position's status (the orders and projects
    // subsystems' rules, set by the window).
    std::function<QString(const QVariant&)> OrderStatusText, PositionStatusText;
    // The directory macros of a path (the window's ExpandLinkPath, link flag off).
    std::function<QString(const QString&)> ExpandLinkPath;
    // The page dataset of a control (the window's FindQuery).
    std::function<TDataSet*(QObject*)> FindQuery;
    // Whether a camera exists now (a video* device in CameraDeviceDir()); asked when the
    // menu opens and when the item is clicked.
    static std::function<bool()>& CameraPresentSeam();
    // The folder of the video devices ("/dev"; tests: a folder of their own).
    static QString& CameraDeviceDir();
    // The webcam item says why nothing can be read when no camera exists; true with a camera.
    bool UpdateWebcamItem();
    // Makes the webcam thread (default: zbar on the default video device; tests: a scripted zbar).
    static std::function<TThreadZBar*()>& WebcamSeam();

    void spBExpClick(QObject* sender);
    void popBExpPopup();
    void mnBGenClick();
    void mnBInventarClick();
    void mnBLagbewClick();
    void mnBVerzClick();
    void mnBBarcodeErzeugeClick(bool stockRows);
    void mnBBarcodeTestClick();
    void mnBEinzelgeratGoClick();
    void spBKBarFormatClick(QObject* sender);
    void popBarcodePopup();
    void spBLCaseClick();
    void grdBauteilDblClick();
    void spBauteilCalcClick(bool stockRow);
    void spGotoLagerClick(QObject* sender, bool projects);
    void spBVerwandtClick();
    void grdBBewDblClick(const QString& column);
    // The webcam: start, each symbol read (user-interface thread), the thread's end.
    void mnBBarcodeWebcamClick();
    void ZBarDataVisu(const QString& text, int symType);
    void ZBarTerminate();

    qint64 LastVerwandtID = 0;

private:
    QWidget* Owner() const;
    QAction* Item(QMenu* pop, const char* name, const char* caption, bool wire);
    void OrderPopBExp();
    void ApplyListChoice(const struct PartListChoice& c);
    void BindMovementFields(TDataSet& ds);
    // The orders', project uses' and stock rows' columns with their titles and name texts.
    void BindUseFields(TDataSet& ds, bool orders);
    void BindStockFields(TDataSet& ds);
    TPageBauteil* page_;
    TPartsPage& L;
    QStringList bbewOrdered_, bkisteOrdered_;
};

}  // namespace vorak
