#include "projects/pages/forms/pageprojekt.h"

#include <QComboBox>

#include "projects/data/forms/positions_form.h"
#include "projects/data/forms/production_form.h"
#include "projects/data/forms/projektrecords_form.h"

namespace vorak {

TPageProjekt::TPageProjekt(QWidget* owner, TTabSheet* tab) : TMainPage(owner, tab) {}

TPageProjekt::~TPageProjekt() = default;

void TPageProjekt::CreateComponents() {
    CreatePageControls();
    projekte_ = new TProjektRecords(Owner(), RecordKind::Project, shared_);
    geraete_ = new TProjektRecords(Owner(), RecordKind::Device, shared_);
    projekte_->CreateComponents();
    geraete_->CreateComponents();
    pPos_ = new TProjektPositions(Owner(), RecordKind::Project, shared_);
    pgPos_ = new TProjektPositions(Owner(), RecordKind::Device, shared_);
    pPos_->CreateComponents();
    pgPos_->CreateComponents();
    production_ = new TProductionCommands(Owner(), shared_);
    production_->CreateComponents(projekte_, geraete_, pPos_, pgPos_);
}

qint64 TPageProjekt::GetProjektID() const { return projekte_ ? projekte_->BaseId() : 0; }

qint64 TPageProjekt::GetPGeraetID() const { return geraete_ ? geraete_->BaseId() : 0; }

void TPageProjekt::SetFillcbo(std::function<void(const QString&, QComboBox*, const QString&)> fill) {
    fillcbo_ = fill;
    for (TProjektRecords* r : {projekte_, geraete_})
        if (r) r->Fillcbo = fill;
}

QString TPageProjekt::ProjektIdText(const QVariant& projektId) const {
    if (!projektId.isValid() || projektId.isNull()) return QString();
    auto* cbo = FindAs<QComboBox>(QStringLiteral("cboBestellProjekt"));
    if (!cbo) return QString();
    if (cbo->count() == 0 && fillcbo_) {
        const QSignalBlocker block(cbo);
        fillcbo_(QStringLiteral("projekt"), cbo, QStringLiteral("ID_ID_Version IS NULL"));
    }
    const int i = cbo->findData(qlonglong(projektId.toLongLong()));
    return i >= 0 ? cbo->itemText(i) : QString();
}

}  // namespace vorak
