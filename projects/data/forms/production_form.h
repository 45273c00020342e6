#pragma once
// The production commands of the project and device tabs: the quantity menu popPMenge with
// "Prüfe Menge nach Produktion" (mnProjMengePruefe, also spProjMengePruefe) and the two
// bookings "Buche Menge nach Produktion" / "Buche Teil-Menge nach Produktion"
// (mnProjMengeBuche, mnProjMengeBucheX), registered as mnProjMengePruefeClick and
// mnProjMengeBucheClick. The form (project or device) follows the sheet pgProjMain shows.
// The work without widgets is in projects/data/production.* and prodstock.*.
#include <QObject>
#include <functional>

#include "projects/data/RecordKind.h"

class QWidget;

namespace vorak {

class StockService;
class TProjektPositions;
class TProjektRecords;

class TProductionCommands : public QObject {
public:
    TProductionCommands(QWidget* owner, ProjectSharedState& shared);
    // The lists of both kinds, made by the page before.
    void CreateComponents(TProjektRecords* projects, TProjektRecords* devices, TProjektPositions* projectPositions,
                          TProjektPositions* devicePositions);

    // Services of the main window, set when it is built: the program's stock service
    // (a service of its own on DB() when empty) and the stock lists' refresh.
    std::function<StockService*()> StockOf;
    std::function<void(qint64 variant)> RefreshQLager;

    // mnProjMengeBucheClick: sender mnProjMengeBucheX books a part quantity.
    void BucheClick(QObject* sender);
    // mnProjMengePruefeClick
    void PruefeClick(QObject* sender);

private:
    struct Form;
    bool Prepare(Form& f);
    QObject* Find(const char* name) const;

    QWidget* owner_;
    ProjectSharedState& shared_;
    TProjektRecords* records_[2] = {nullptr, nullptr};
    TProjektPositions* positions_[2] = {nullptr, nullptr};
};

}  // namespace vorak
