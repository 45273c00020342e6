#pragma once
// TfrmAuswahl, the record picker: a category tree, the search field edSuch, the result grid
// with the box list under it, the picture strips and the technical-data frame. The caller
// sets Mode and the inputs, shows it modally and reads the results after OK.
// TAuswahlWindowPicker shows it behind the AuswahlPicker seam.
#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/auswahl.h"
#include "ui/typauswahl.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorak {

class TDBGrid;
class TDataSource;
class TZConnection;
class TZReadOnlyQuery;

// What the window gets from the libraries above it (set by the main window's wiring).
struct TAuswahlHooks {
    // The part-type tree of the types page (node data = type ID).
    std::function<std::vector<TypAuswahlNode>()> TypTree;
    // The box-stock cell painter for the mode-9 grid and the box list.
    std::function<void(TDBGrid&)> StockPainter;
    // The pictures of a strip (panBild the current record, panKisteBild the box list's row),
    // read-only: ids the picture IDs in order (none: the strip is emptied), bauteilId the part
    // whose pictures follow (0: none), mark the place in the second picture (x, y), or none.
    std::function<void(QWidget* strip, const QList<qint64>& ids, qint64 bauteilId, std::optional<QPoint> mark)>
        ShowPictures;
    // The type picker's pictures of a type (its panBild, with ShowBild) when the caller gives none.
    std::function<void(QWidget* strip, int typId)> ShowTypPictures;
    // The technical data of the current record: a variant (mode 1) or a package's TecData text.
    std::function<void(QWidget* frame, qint64 varianteId, const QString& tecData)> ShowTecData;
    // Status texts: packages (qGehauseStatusGetText), documents (qDokuStatusGetText) and
    // storage places (qBKisteStatusGetText); unset shows the number.
    std::function<QString(const QVariant&)> GehauseStatusText, DokuStatusText, BKisteStatusText;
    // The main window's Check2DFormUTF8KeyPress: true when the character went to its scan buffer.
    std::function<bool(QChar)> Check2DFormUTF8KeyPress;
    // The window that re-activation brings to the front (nullptr: none).
    std::function<void(QWidget*)> RegisterOpenDialog;
};
TAuswahlHooks& AuswahlHooks();

class TfrmAuswahl : public QDialog, public TAuswahlParams {
public:
    // conn: the main database connection (nullptr: DB()); tableFile: the layout file.
    explicit TfrmAuswahl(QWidget* owner, TZConnection* conn = nullptr, const QString& tableFile = {});
    ~TfrmAuswahl() override;

    // A part code scanned while the picker is open; mode 1 searches again at once.
    void SetScanFilter(int bauteilId, int varianteId, int x, int y, int z);
    int ScanX = 0, ScanY = 0, ScanZ = 0;

    QSplitter* Splitter1;  // tree | middle
    QSplitter* Splitter2;  // result grid / box list
    QSplitter* Splitter3;  // middle | technical data
    QTreeWidget* tvTyp;
    QLineEdit* edSuch;
    TDBGrid* grdAuswahl;
    TDBGrid* grdBKiste;
    QLabel* lbMenge;
    QLineEdit* edMenge;
    QPushButton* btnOK;
    QPushButton* btnAbbruch;
    QWidget* panMitte;
    QWidget* panTecData;
    QWidget* tcsiListe;
    QWidget* bildList;
    QWidget* bildListKiste;

    TZReadOnlyQuery* qAuswahl;
    TDataSource* dsAuswahl;
    TZReadOnlyQuery* qBKiste;
    TDataSource* dsBKiste;

    // Showing steps (run once when the window is first shown).
    void FormShow();
    void Search();
    void OKClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void OpenList(const AuswahlStatement& st);
    void SetupFields();
    void LocatePreset();
    void RowChanged();
    void BoxRowChanged();
    void FillTypTree();
    void FillCategoryTree(const QStringList& paths, const QString& preselect);
    int DbType() const;
    QString ReadOne(const QString& sql);
    QStringList ReadColumn(const QString& sql);
    bool NodeMatchesAll(QTreeWidgetItem* node) const;
    void ApplyLayout();
    AuswahlLayout CurrentLayout() const;

    TZConnection* conn_;
    QString tableFile_;
    bool shown_ = false;
    bool building_ = false;
    bool opening_ = false;
    std::optional<qint64> boxVariant_;
    std::optional<AuswahlLayout> readLayout_;
};

// The open picker (set while a TfrmAuswahl exists).
extern TfrmAuswahl* frmAuswahl;

class TAuswahlWindowPicker : public AuswahlPicker {
public:
    // conn: the connection the window reads (nullptr: DB()).
    TAuswahlWindowPicker(QWidget* owner, std::function<QString()> tableFile, TZConnection* conn = nullptr)
        : owner_(owner), tableFile_(std::move(tableFile)), conn_(conn) {}
    std::optional<TAuswahlParams> pick(const TAuswahlParams& params) override;

private:
    QPointer<QWidget> owner_;
    std::function<QString()> tableFile_;
    TZConnection* conn_;
};

}  // namespace vorak
