#include "projects/pages/forms/einzelgeraet_form.h"

#include <QSignalBlocker>

#include "database/dataset.h"
#include "projects/data/forms/einzel_form.h"
#include "projects/pages/forms/filterbutton.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"

namespace vorak {

void WireEinzelFilters(QWidget* owner, TEinzelList& units) {
    BindFilterButton(
        owner, QStringLiteral("spPEFilter"), QStringLiteral("popPEFilter"),
        [&units]() -> QVariant {
            TDataSet& q = units.Query();
            const TField* f = q.Active() && !q.IsEmpty() ? q.FindField(QStringLiteral("Status")) : nullptr;
            return f ? f->Value() : QVariant();
        },
        [&units] { units.ApplyStatusFilter(); });
    // mnPEFiltClick: the button is down while an item is unticked
    RegisterHandler(owner, QStringLiteral("mnPEFiltClick"), [owner, &units](QObject*) {
        RunLogged([&] {
            const FilterMenuState s = ReadFilterMenu(FindComponentAs<TPopupMenu>(owner, QStringLiteral("popPEFilter")));
            if (auto* b = FindComponentAs<TSpeedButton>(owner, QStringLiteral("spPEFilter"))) {
                const QSignalBlocker block(b);
                b->setDown(s.buttonDown());
            }
            units.ApplyStatusFilter();
        });
    });
}

}  // namespace vorak
