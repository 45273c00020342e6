#pragma once
// The projects page: projects, devices, single devices and the document register.
// Sheet: tabProjekt of pgMain. The project and device lists with their trees are
// TProjektRecords (projects/data/forms), one per kind.
#include <QString>
#include <functional>
#include <memory>

#include "projects/data/RecordKind.h"
#include "ui/forms/mainpage.h"

class QComboBox;

namespace vorak {

class TDokuRegister;
struct DetailToggleRow;
class TProjektBestell;
class TProductionCommands;
class TProjektPositions;
class TProjektRecords;
class TfrmPPosTest;
class TProjektVersions;
class TProjektKosten;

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

private:
    void CreateMengeMenu();
    void CreateStatusMenu();
    // The positions of the sheet shown: the project's on its sheet, otherwise the device's.
    RecordKind PositionsKindShown() const;
    void CreateFrame();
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
    TProductionCommands* production_ = nullptr;
    std::function<void(const QString&, QComboBox*, const QString&)> fillcbo_;
};

}  // namespace vorak
