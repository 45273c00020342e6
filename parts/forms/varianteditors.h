#pragma once
// The in-place editors of the variants grid: after the shared choice, SMD takes the Ja/Nein
// combo, RoHS, BWare and Art their option lists; each choice is stored in the current
// variant (a new one on an empty grid).
#include <QObject>
#include <functional>

class QAbstractItemView;
class QComboBox;
class QWidget;

namespace vorak {

class GridEditors;
class TDBComboBox;
class TDataSet;
class TField;

// The four combo handlers: with no variant the generic New runs first (appendNew), else
// the variant enters Edit; only a plain combo stores its choice. SMD and Art store the
// item index; RoHS and BWare the index above 0, NULL for the empty first item.
void qBLagerSMDEdit(QObject* sender, TField* field, const std::function<void(TDataSet&)>& appendNew);
void qBLagerArtEdit(QObject* sender, TField* field, const std::function<void(TDataSet&)>& appendNew);
void qBLagerRoHSEdit(QObject* sender, TField* field, const std::function<void(TDataSet&)>& appendNew);
void cboBVariBWareChange(QObject* sender, TField* field, const std::function<void(TDataSet&)>& appendNew);
// The stock row's Einzel flag from the Ja/Nein combo of the stock grid: item index 0/1.
void qBKisteEinzelEdit(QObject* sender, TField* field, const std::function<void(TDataSet&)>& appendNew);

class VariantGridEditors : public QObject {
public:
    VariantGridEditors(GridEditors* editors, QObject* owner);

    // The main window's read-only mode: no editor at all.
    std::function<bool()> ReadOnlyMode;
    // The generic New for the variants grid.
    std::function<void(TDataSet&)> AppendNew;
    // Runs a handler so that its errors are shown, not thrown into the event loop.
    std::function<void(const std::function<void()>&)> Guard;
    // The page's combo boxes by name (cboCase, cboAdrLG, cboBLagerLib, cboBVariPinout).
    std::function<QComboBox*(const QString&)> FindCombo;
    // Runs a main-window handler by name (cboCaseChange, cboAdrLGChange); false when it has none.
    std::function<bool(const QString&, QObject*)> CallNamed;
    // Whether the main window has that handler: without it (nor one on the page's combo) the
    // column keeps the grid's own editor.
    std::function<bool(const QString&)> HasNamed;

    // grdBVariSelectEditor.
    void grdBVariSelectEditor(QAbstractItemView* grid, TField* field, QWidget*& editor);
    // The Pinout editor (made on first use): free text over the variants' pinouts.
    TDBComboBox* PinoutEditor() const { return pinout_; }

private:
    GridEditors* editors_;
    // one holder per list: a holder keeps the list it was made with
    QComboBox* rohs_ = nullptr;
    QComboBox* bware_ = nullptr;
    QComboBox* art_ = nullptr;
    TDBComboBox* pinout_ = nullptr;

    bool CopyComboOf(const char* source, const char* handler, const char* idField, TField* field, QWidget*& editor);
    void SelectPinoutEditor(QAbstractItemView* grid, TField* field, QWidget*& editor);
};

}  // namespace vorak
