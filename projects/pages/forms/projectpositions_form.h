#pragma once
// The position lists' services from the main window: the line total of the shared
// handlers for the unit price, and the masters of the parts page's position side grids.
#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

class QWidget;

namespace vorak {

class TBildList;
class TBildStrip;
class TField;
class TPageBauteil;
class TPageProjekt;
class TPageTyp;

// What the project page's lists are joined with: the pages the main window made, its picture
// strips by name, the jumps to a project, device or single device and the price total of its
// shared handlers (price, quantity, discount, total).
struct TProjectPositionsWiring {
    TPageProjekt* page = nullptr;
    TPageBauteil* parts = nullptr;
    TPageTyp* types = nullptr;
    std::function<TBildList*(const QString& name)> pictureStrip;
    std::function<void(qint64)> gotoProjekt, gotoGeraet, gotoEinzelgerat;
    std::function<void(TField*, TField*, TField*, TField*)> calcPreisSumme;
};

void WireProjectPositions(QWidget& frm, const TProjectPositionsWiring& wiring);
// A click on a placement picture of the project's (device's) strip picks the nearest
// position: BildOnClickProjekt / BildOnClickPGeraet. Runs once the strips exist.
void WirePositionPictureClicks(QWidget& frm, const std::vector<TBildStrip*>& pictureStrips);

}  // namespace vorak
