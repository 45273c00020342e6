#pragma once
// The parts page: the parts list with its buttons and quick search, the variants, stock,
// suppliers, orders, projects and movements of the current part, and the side grid of
// the variant's stock locations. The datasets and handlers are TPartsPage (no widgets);
// this class builds the controls and gives the handlers their controls by name.
// Sheet: tabBauteil of pgMain.
#include <initializer_list>
#include <QVariant>
#include <functional>
#include <memory>

#include "parts/partspagecontrols.h"
#include "ui/forms/mainpage.h"

class QAbstractItemView;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace vorak {

class TDBGrid;
class TDataSource;
class TPartsPage;
class TBildList;
class TStockManiPanel;
class TZConnection;
class GridEditors;
class TField;
class TPartsTools;
class PageChangeHost;
class TDBEdit;
class TDBMemo;
class TPanel;
class TSpeedButton;

class TPageBauteil : public TMainPage, public PartsPageControls {
public:
    TPageBauteil(QWidget* owner, TTabSheet* tab);
    ~TPageBauteil() override;
    void CreateComponents() override;

    // The page's datasets and handlers (made by CreateComponents).
    TPartsPage& Logic() { return *logic_; }
    // The tools menu popBExp and the sub-pages' tool buttons (made by CreateComponents).
    TPartsTools& Tools() { return *tools_; }
    // The page's strips show in the window's strips: strip(name) gives the displaying one.
    void AttachPictureStrips(const std::function<TBildList*(const char* name)>& strip);
    // The article link of a supplier (the orders subsystem's GetUrlBestnr).
    // The orders' price of packs (the web price take-over's EPreis).
    void SetPreisSumme(std::function<double(double, double)> fn);
    void SetUrlBestnr(std::function<QString(TZConnection&, qint64, const QString&)> fn);
    void SetProjektIdText(std::function<QString(const QVariant&)> fn);
    // The window's search timer (StartSuchTimer): the quick search asks for bit 8.
    std::function<void(int bits)> StartSuchTimer;
    // The window's jump to a part, its variant and a stock row (0: none).
    std::function<void(qint64 part, qint64 variant, qint64 stockRow)> GotoBauteil;
    // The window's shared services the sub-page switch uses (set when the window is built).
    PageChangeHost* PageChange = nullptr;

    // The sub-page switch (pgBauteilChange, pagebauteil_switch.cpp): the shown sub-page's
    // list brought up to date and focused; leaving the boxes sub-page books a pending edit.
    void pgBauteilChange(QObject* sender);
    bool StockChanged = false;
    // Variant preselections of the orders, projects and movements sub-pages.
    QVariant PreselectBBestell, PreselectBProjekt, PreselectBBewegung;

    // The quick filter of the parts list: rebuilds qBauteil from edSchnellsuche while
    // spFilterBauteil is down; with a sender the current part is located again.
    void spFilterBauteilClick(QObject* sender);
    // Typing in edSchnellsuche (sender the edit) or the search timer's bit 8.
    void edSchnellsucheChange(QObject* sender);
    // The variant list's package filter while spFilterVGeh is down.
    void spFilterVGehClick();
    // A right click on spFilterVGeh opens popBVari (Tag 1) below the button.
    void spFilterVGehMouseUp(Qt::MouseButton button);
    // popBVari lists the packages of the part's variants by name (Tag of an item: the
    // package ID); an item makes the package's first variant current, releasing the package
    // filter when it hides it, and filters the list to that package.
    void popBVariPopup();
    void mnpopBVariClick(QObject* sender);
    // The keys of edSchnellsuche: Enter toggles and runs the name filter, Shift+Enter shows
    // the variants; "*" puts an up filter down (and is typed). True: the key is used up.
    bool edSchnellsucheKeyDown(int key, Qt::KeyboardModifiers shift);
    void edSchnellsucheKeyPress(const QString& text);

    // PartsPageControls
    QString ShownMainTab() const override;
    QString ShownSubTab() const override;
    void SetTabVisible(const QString& tab, bool visible) override;
    void ShowSubPage(const QString& tab) override;
    void ShowMainPage(const QString& tab) override;
    void SetEnabled(const QString& name, bool on) override;
    bool Enabled(const QString& name) const override;
    void SetText(const QString& name, const QString& text) override;
    void SetHint(const QString& name, const QString& hint) override;
    void SetColor(const QString& name, TColor color) override;
    void FocusLater(const QString& name) override;
    void AddLibraryItem(const QString& combo, const QString& library) override;
    void SetItems(const QString& combo, const TLagerCaseList& items) override;
    TLagerCaseList Items(const QString& combo) const override;
    int ItemIndex(const QString& combo) const override;
    void SetItemIndex(const QString& combo, int index) override;
    bool Checked(const QString& name) const override;
    void SetDown(const QString& button, bool down) override;
    bool ReadOnlyMode() const override;
    qint64 SelectedBTypID() const override;
    bool TypDatasetEmpty() const override;
    QString TypPath(qint64 typId) const override;
    void RefreshTyp() override;
    void UnfilterBauteil() override;
    void RefreshKeepIDOf(const QString& dataset) override;
    void QueueRoutine(const QString& name) override;
    void CommonBeforeClose(TDataSet& ds) override;

    // OnClick of the eight variant status buttons spBLagerS0..7.
    void spBLagerS0Click(QObject* sender);
    // The in-grid editors of the offer grid grdBLief: the supplier column (Adr_ID, Adr) gets
    // a copy of the supplier combo cboAdr at the cell, whose choice runs cboAdrChange; none in
    // read-only mode.
    void grdBLiefSelectEditor(QAbstractItemView* grid, TField* field, QWidget*& editor);

protected:
    friend class TPartsTools;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TDBGrid* Grid(const QString& name, QWidget* parent, TDataSource* ds);
    QComboBox* Combo(const QString& name, QWidget* parent);
    // Runs a handler of a control: a silent abort ends it, other errors are reported.
    void BuildVariants();
    void AddPrintButton(const char* name, QWidget* parent, QBoxLayout* bar);
    // A sub-page's top panel at the top of its sheet: its record buttons and tools in one row.
    QHBoxLayout* TopPanel(TTabSheet* sheet, const char* name);
    // The top panel of a sub-page (nullptr for a sheet whose first bar is a plain row).
    static const char* TopPanelOf(const QString& sheet);
    // A web button of a sub-page bar (part search, homepages); the part search buttons call
    // their routine "<name>Click" by name, the homepage buttons are wired with the jumps.
    void AddWebButton(const char* name, QWidget* parent, QBoxLayout* bar, const char* text, const char* hint);
    void BuildLists();
    // The detail panels of the part, variant, stock and offer sub-pages (pagebauteil_details.cpp).
    void BuildDetails();
    QLabel* DetailLabel(const char* name, const char* caption, QWidget* parent);
    TDBEdit* DetailEdit(const char* name, TDataSource* ds, const char* field, QWidget* parent);
    TDBMemo* DetailMemo(const char* name, TDataSource* ds, const char* field, QWidget* parent);
    // An edit of a link with its choose ("...") and open (">", button + "Exec") buttons.
    QBoxLayout* LinkRow(QWidget* edit, const char* button, QWidget* parent);
    TSpeedButton* JumpButton(const char* name, const char* hint, QWidget* parent);
    void PlaceCombos(QWidget* panel, std::initializer_list<const char*> names);
    TPanel* WrapMaster(TTabSheet* sheet, const char* master, QWidget* detail, QWidget* body);
    QHBoxLayout* DetailPanel(TPanel* panel, QFormLayout* form, const char* inner, const char* memoCaption, TDBMemo* memo);
    // The record buttons of the offers (spBNew2 … spBDelete2) and of the stock rows follow
    // their dataset's state.
    void BuildOfferButtons(QWidget* sheet, QBoxLayout* bar);
    void UpdateOfferButtons(bool closed);
    void UpdateStockRowButtons();
    void WireStockRowButtons(TDBGrid* stock);
    void grdBKisteDblClick();
    void BuildStockRowButtons(TTabSheet* kiste, TDBGrid* stock);
    void BuildOfferGridEditors(TDBGrid* offers);
    // The in-grid project combo of the stock rows and its change (Projekt_ID; none: NULL).
    QWidget* StockProjectEditor(GridEditors* editors, TField* field);
    void cboBKisteProjektChange(QObject* sender);
    // An amount field with its "-"/"+" buttons, registered and connected to the stock routines.
    TStockManiPanel* ManiPanel(const QString& prefix, QWidget* parent);
    // The routines the window and the scanner call by name.
    void RegisterRoutines();
    void LagerMani(int sign);
    void KisteMani(int sign);
    void KisteManiPopup();
    std::unique_ptr<TPartsPage> logic_;
    GridEditors* offerEditors_ = nullptr;
    TPartsTools* tools_ = nullptr;
};

}  // namespace vorak
