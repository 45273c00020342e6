#pragma once
// The projects page: projects, devices, single devices and the document register.
// Sheet: tabProjekt of pgMain. The project and device lists with their trees are
// TProjektRecords (projects/data/forms), one per kind.
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

#include "projects/data/RecordKind.h"
#include "ui/forms/mainpage.h"

class QComboBox;
class QMenu;

namespace vorak {

class TDataSet;
class TDokuRegister;
class TEinzelList;
class THistoryLists;
class TProjektDokuList;
struct DetailToggleRow;
struct QuickSearchRow;
struct PickerRow;
struct AdrPickerRow;
class TProjektBestell;
class TProductionCommands;
class TProjektPositions;
class TProjektRecords;
class TfrmPPosTest;
class TProjektVersions;
class TProjektKosten;
class PageChangeHost;

class TPageProjekt : public TMainPage {
public:
    TPageProjekt(QWidget* owner, TTabSheet* tab);
    ~TPageProjekt() override;
    void CreateComponents() override;

    TProjektRecords* Records(RecordKind kind) const { return kind == RecordKind::Project ? projekte_ : geraete_; }
    // The position lists qPPos / qPGPos.
    TProjektPositions* Positions(RecordKind kind) const { return kind == RecordKind::Project ? pPos_ : pgPos_; }
    // The version lists qPVers / qPGVers and the order lists qPBestell / qPGBestell.
    TProjektVersions* Versions(RecordKind kind) const { return kind == RecordKind::Project ? pVers_ : pgVers_; }
    // The cost estimates qPKost / qPGKost with their lines.
    TProjektKosten* Kosten(RecordKind kind) const { return kind == RecordKind::Project ? pKost_ : pgKost_; }
    TDokuRegister* Documents() const { return doku_; }
    // The service history lists and the single devices.
    THistoryLists* History() const { return history_; }
    TEinzelList* SingleDevices() const { return einzel_; }
    TProjektDokuList* DocumentList(RecordKind kind) const { return kind == RecordKind::Project ? pDoku_ : pgDoku_; }
    TProjektBestell* Orders(RecordKind kind) const { return kind == RecordKind::Project ? pBestell_ : pgBestell_; }
    // GetProjektID / GetPGeraetID
    qint64 GetProjektID() const;
    qint64 GetPGeraetID() const;
    ProjectSharedState& Shared() { return shared_; }
    // The production check and bookings of both tabs.
    TProductionCommands* Production() const { return production_; }
    // The main window's list filler, set when it is built.
    void SetFillcbo(std::function<void(const QString& table, QComboBox* combo, const QString& where)> fill);
    // qProjekt_IDGetText: the name of the project in a Projekt_ID field, from the orders
    // page's project combo (filled first when it is empty).
    QString ProjektIdText(const QVariant& projektId) const;
    // "Prüfe Menge für Produktion" (mnProjMengeTest, spProjMengeTest): the stock-check
    // window for the current project or device; nullptr on other sheets.
    TfrmPPosTest* mnProjMengeTestClick(QObject* sender);

    // The window's shared services the sub-page switch uses (set when the window is built).
    PageChangeHost* PageChange = nullptr;
    // The sub-page switch of pgProjekt (pageprojekt_switch.cpp).
    void pgProjektChange(QObject* sender);
    // What the main page switch does when the page comes up (pageprojekt_switch.cpp): the
    // project and device lists opened, the part combos filled and each record's part chosen,
    // the records' displays refreshed.
    void pgMainChangeProjekt();
    // The part combos of the page's records (their items the parts' lookup list).
    static const QStringList& PartComboNames();
    // The frame (pageprojekt_frame.cpp): sub-page changes, detail toggles, status buttons.
    void pgGeraetChange(QObject* sender);
    void pgProjMainChange(QObject* sender);
    void pgProjektEinzelChange(QObject* sender);
    void DetailToggleClick(const DetailToggleRow& row, QObject* sender);
    void StatusClick(RecordKind kind, QObject* sender);
    void OpenQuantityChange(RecordKind kind, QObject* sender);
    // The position status menu (pageprojekt_status.cpp): popPosStatusPopup, mnPPSetClick
    // (all positions of the record shown) and SetPPosStatus (the listed positions, 0..4).
    void PosStatusMenuPopup();
    void SetAllPositionsStatus(QObject* sender);
    void SetPPosStatus(int value);
    // The project box (pageprojekt_status.cpp): mnPPProjKisteClick and popPMengePopup.
    void OwnBoxClick();
    void MengeMenuPopup();

    // The page's menus open through this seam (tests record them); the point is kept.
    std::function<void(QMenu* menu, const QPoint& global)> ShowPopup;
    QPoint LastPopupPos;
    void PopupAt(QMenu* menu, const QPoint& global);

    // The quick searches (pageprojekt_search.cpp): the field's change, Enter and "*".
    void QuickSearchChange(const QuickSearchRow& row);
    void QuickSearchKeyDown(const QuickSearchRow& row, int key, Qt::KeyboardModifiers shift);
    void QuickSearchKeyPress(const QuickSearchRow& row, const QString& typed);

    // The part and variant pickers of the lists without their own (pageprojekt_pickers.cpp),
    // and the arrow-key guards, wired to the combos that exist (again for combos made later).
    void PartPick(const PickerRow& row, QObject* sender);
    void VariantPick(const PickerRow& row, QObject* sender);
    void WireComboGuards();
    // The address and contact pair pickers and their refresh routines (pageprojekt_adr.cpp).
    void AdrPick(const AdrPickerRow& row, QObject* sender);
    void AdrSelect(const AdrPickerRow& row);
    // The positions' part links (pageprojekt_partlinks.cpp): mnPPCopyItemValClick,
    // mnPPEPreisInClick, and whether the copy has targets (the extras menu's rule).
    void CopyItemValues();
    void ProductPriceIn();
    // The positions' parts and prices (pageprojekt_pospreise.cpp): the part button of a
    // position (spPPBauteilClick, spPGPBauteilClick), the part for all positions the
    // package-variant filter shows (mnPPSetBauteilClick), a new part from an unlinked position
    // (spBauteilNeu1Click), the unit prices from the parts (mnPPEPreisClick, mnPGPEPreisClick)
    // and the device total into its variant (mnPGPEPreisInClick).
    void PositionPartClick(RecordKind kind, QObject* sender);
    void SetPartOnShownPositions();
    void NewPartFromPosition();
    void RefreshUnitPrices(RecordKind kind);
    void DevicePriceIn();

private:
    // The record of the sheet shown for "Projektkiste bevorzugen".
    struct OwnBoxInput {
        bool recordSheet = false;  // tabPProjekt or tabPGeraet is shown
        RecordKind kind = RecordKind::Project;
        qint64 id = 0;      // GetProjektID / GetPGeraetID
        qint64 ownBox = 0;  // its Kiste_ID
        bool inBoxList = false;
    };
    OwnBoxInput OwnBoxShown() const;
    void CreateMengeMenu();
    void CreateStatusMenu();
    // The positions of the sheet shown: the project's on its sheet, otherwise the device's.
    RecordKind PositionsKindShown() const;
    void CreateFrame();
    void CreateQuickSearches();
    void CreatePickers();
    void CreateAddressPickers();
    void CreatePartLinks();
    void CreatePositionPrices();
    // Part and variant into the current position (in edit) as the part button gives them.
    void AssignPart(RecordKind kind, qint64 part, qint64 variant);
    // The variant's price as the parts page shows it: RefreshBauteil when the record's part is shown there.
    void RefreshPartsOf(const TDataSet* record);
    void QuickEntry();  // mnPPSchnellClick (projects/pages/forms/pageprojekt_quickentry.cpp)
    ProjectSharedState shared_;
    TProjektRecords* projekte_ = nullptr;
    TProjektRecords* geraete_ = nullptr;
    TProjektPositions* pPos_ = nullptr;
    TProjektPositions* pgPos_ = nullptr;
    TProjektVersions* pVers_ = nullptr;
    TProjektVersions* pgVers_ = nullptr;
    TProjektKosten* pKost_ = nullptr;
    TProjektKosten* pgKost_ = nullptr;
    TProjektBestell* pBestell_ = nullptr;
    TProjektBestell* pgBestell_ = nullptr;
    TDokuRegister* doku_ = nullptr;
    THistoryLists* history_ = nullptr;
    TEinzelList* einzel_ = nullptr;
    TProjektDokuList* pDoku_ = nullptr;
    TProjektDokuList* pgDoku_ = nullptr;
    TProductionCommands* production_ = nullptr;
    std::function<void(const QString&, QComboBox*, const QString&)> fillcbo_;
};

}  // namespace vorak
