#pragma once
// Grid in-place editors shared by all grids: a read-only text box, a plain combo box, a
// data-aware combo box, the Ja/Nein combo box and the option-list holders. A grid's
// OnSelectEditor handler picks one per column; GridEditorDelegate runs that handler when
// a cell starts editing and keeps the shared editors alive between cells.
//
//   GridEditors& ge = ...;  // owned by the main window
//   auto* d = new GridEditorDelegate(&ge, grid);
//   d->OnSelectEditor = [&](QAbstractItemView* g, TField* f, QWidget*& ed) { ge.grdBeschreibungSelectEditor(g, f, ed); };
//   grid->setItemDelegate(d);
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QStyledItemDelegate>
#include <functional>

#include "database/dataset.h"

class QAbstractItemView;

namespace vorak {

class TDBComboBox;
class TDataSource;

// Handlers of a combo box kept as members so that CopyObject can hand them to the
// in-grid copy. OnChange runs when the user picks an entry or edits the text.
struct ComboHandlers {
    std::function<void(QObject* sender)> OnChange, OnCloseUp, OnDropDown;
    std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
};
// The handlers of a combo box (attached on first use; signals wired then).
ComboHandlers& HandlersOf(QComboBox* combo);

// The data source of a data-aware combo box, for copying it (set by the dataset layer's
// controls; default none).
using ComboSourceResolver = std::function<TDataSource*(QComboBox*)>;
void SetComboSourceResolver(ComboSourceResolver resolver);

// Copies a page's combo box into a shared in-grid combo box and places it.
void CopyObject(QComboBox* source, QComboBox* dest, const QRect& rect);

// The flag handler rule of the pages: with no records the dataset gets a new record
// through appendNew (the generic New), else it enters Edit; a plain combo box then
// stores its item index (0/1) in the field.
void FlagComboEdit(QObject* sender, TField* field, const std::function<void(TDataSet&)>& appendNew);

class GridEditors : public QObject {
    Q_OBJECT
public:
    explicit GridEditors(QObject* owner = nullptr);
    ~GridEditors() override;

    QRect FocusedCellRect;
    bool ReadOnlyMode = false;
    // UI texts (defaults: the main field display's list).
    std::function<QString(int)> LangText;
    std::function<QString(int)> LangEntry;
    int LangTextCount = 178;
    // The generic New for a dataset without records.
    std::function<void(TDataSet&)> spNewClick;
    // Flag handlers of the address pages by name ("qAdrLieferantEdit" ... "qAdrKGesperrtEdit").
    QHash<QString, std::function<void(QObject*)>> FlagHandlers;
    // The boxes page's storage-place combo box.
    QPointer<QComboBox> cboKisteLagerort;

    QLineEdit* GetGridEdit(const QString& text, bool readOnly);
    QComboBox* GetGridCombo();
    TDBComboBox* GetGridDBCombo();
    QComboBox* GridJaNeinCombo() const { return jaNein_; }
    void SelectEditorJaNein(std::function<void(QObject*)> onChange, TField* field, QWidget*& editor);
    bool SelectEditorLangList(QComboBox*& holder, QWidget*& editor, TField* field, int defaultIndex, bool addEmpty);
    void qOptABCEdit(QObject* sender);
    bool grdSelectEditor(QAbstractItemView* grid, TField* field, QWidget*& editor);
    void grdBeschreibungSelectEditor(QAbstractItemView* grid, TField* field, QWidget*& editor);

    // The option holders (grdAddr OptQ/OptZ, one shared by grdAdrK).
    QComboBox* grdAddrOptQ = nullptr;
    QComboBox* grdAddrOptZ = nullptr;
    QComboBox* grdAdrKOpt = nullptr;

    bool IsShared(const QWidget* w) const;
    // A page's own in-grid editor, kept and parked like the shared ones.
    void KeepShared(QWidget* w) { kept_ << w; }
    // Unbinds the data-aware editors (shared and kept) from their data sources: a page whose
    // data sources go before its editors calls it first.
    void ReleaseDataSources();
    // Takes a shared editor back from a grid: hidden and parked.
    void Park(QWidget* w);
    TField* HolderField(QComboBox* holder) const { return holderField_.value(holder, nullptr); }

private:
    void Place(QWidget* w);
    QWidget* stash_;
    QLineEdit* edit_ = nullptr;
    QComboBox* combo_ = nullptr;
    TDBComboBox* dbCombo_ = nullptr;
    QComboBox* jaNein_ = nullptr;
    QList<QComboBox*> holders_;
    QList<QPointer<QWidget>> kept_;
    QHash<QComboBox*, TField*> holderField_;
};

class GridEditorDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridEditorDelegate(GridEditors* editors, QAbstractItemView* grid);

    // The grid's OnSelectEditor: set editor to a shared editor, or leave it nullptr for
    // the grid's own text editor.
    std::function<void(QAbstractItemView* grid, TField* field, QWidget*& editor)> OnSelectEditor;
    // A column edited outside its cell (a memo in the memo editor): true when the handler took
    // the edit, and no cell editor opens.
    std::function<bool(QAbstractItemView* grid, TField* field)> OnEditOutside;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TField* FieldAt(const QModelIndex& index) const;
    GridEditors* editors_;
    QAbstractItemView* grid_;
};

// The shared in-grid editors on a grid that keeps its own cell painting (the grid's colour
// pipeline): painting and sizes go to the delegate the grid had before.
class CellPaintingEditorDelegate : public GridEditorDelegate {
    Q_OBJECT
public:
    CellPaintingEditorDelegate(GridEditors* editors, QAbstractItemView* grid, QAbstractItemDelegate* painter)
        : GridEditorDelegate(editors, grid), painter_(painter) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPointer<QAbstractItemDelegate> painter_;
};

}  // namespace vorak
