// The sub-page switch of the project page (pgProjektChange): the project's record shown, the
// history, orders or costs list of the shown sub-page opened and the positions following the
// project.
#include "database/dataset.h"
#include "foundation/uErrMessages.h"
#include "projects/data/projektrecords.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/pagechangehost.h"

namespace vorak {

namespace {

QVariant fieldValue(const TDataSet* ds, const char* name) {
    TField* f = ds && ds->Active() && !ds->IsEmpty() ? ds->FindField(QLatin1String(name)) : nullptr;
    return f && !f->IsNull() ? f->AsVariant() : QVariant();
}

TDataSet* dataset(QObject* form, const QString& name) { return dynamic_cast<TDataSet*>(FindComponent(form, name)); }

}  // namespace

void TPageProjekt::pgProjektChange(QObject* sender) {
    if (!PageChange || !PageChange->DBConnected()) return;
    TraceScope trace(QStringLiteral("pgProjektChange"));
    QWidget* form = Owner();
    CallHandler(form, QStringLiteral("dsProjektDataChange"), nullptr);
    PageChange->pgChange(sender);
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgProjekt"));
    const QString sub = pg && pg->ActivePage() ? pg->ActivePage()->objectName() : QString();
    const QVariant projektId = qlonglong(ProjektBaseId(dataset(form, QStringLiteral("qProjekt"))));  // GetProjektID
    if (sub == QLatin1String("tabPHistorie")) {
        TDataSet* h = dataset(form, QStringLiteral("qHist1"));
        if (!h || !h->Active()) CallHandler(form, QStringLiteral("DoOpenHist1"), nullptr);
    } else if (sub == QLatin1String("tabPBestell")) {
        CallHandler(form, QStringLiteral("DoOpenPBestell"), nullptr);
    } else if (sub == QLatin1String("tabPKost")) {
        TDataSet* k = dataset(form, QStringLiteral("qPKost"));
        if (!k || !k->Active()) {
            CallHandler(form, QStringLiteral("DoOpenKosten"), nullptr);
        } else if (!k->IsEmpty() && fieldValue(k, "Projekt_ID") != projektId) {
            k->Close();
            CallHandler(form, QStringLiteral("DoOpenKosten"), nullptr);
        }
    }
    TDataSet* pos = dataset(form, QStringLiteral("qPPos"));
    if (!pos || !pos->Active() || fieldValue(pos, "Projekt_ID") != projektId)
        CallHandler(form, QStringLiteral("qPPosDoOpen"), nullptr);
    CallHandler(form, QStringLiteral("FormNeuberechnung"), nullptr);
}

}  // namespace vorak
