/*
 * Builds the extras page by giving each of its known sub-sheets a page object, then publishes the
 * sub-page switch. The sheets must exist before the page objects are made, since each one is
 * looked up by name. From then on the window reaches pgExtraChange through the handler name
 * registered on the owner.
 */
#include "extras/forms/pageextras.h"

#include "extras/forms/pagecalc.h"
#include "extras/forms/pagedatabase.h"
#include "extras/forms/pagehist.h"
#include "extras/forms/pageinfo.h"
#include "extras/forms/pagelog.h"
#include "extras/forms/pagetermin.h"
#include "extras/forms/pageterminal.h"
#include "extras/forms/pagewissen.h"
#include "database/dataset.h"
#include "media/forms/pagemp3.h"
#include "ui/datasource.h"
#include "ui/components.h"
#include "ui/forms/components.h"

namespace vorak {

void TPageExtras::CreateComponents() {
    CreatePageControls();
    // the sheets that are built: each wires itself
    auto sub = [this]<class P>(const char* sheet, P*) {
        // A sheet that isn't found is skipped and gets no page object. The null pointer passed in
        // only carries the type P.
        if (TTabSheet* s = Sheet(QLatin1String(sheet))) (new P(Owner(), s))->CreateComponents();
    };
    sub("tabExtraCalc", static_cast<TPageCalc*>(nullptr));
    sub("tabExtraHistorie", static_cast<TPageHist*>(nullptr));
    sub("tabExtraWissen", static_cast<TPageWissen*>(nullptr));
    sub("tabExtraTermin", static_cast<TPageTermin*>(nullptr));
    sub("tabExtraTerminal", static_cast<TPageTerminal*>(nullptr));
    sub("tabExtraLog", static_cast<TPageLog*>(nullptr));
    sub("tabExtraDatabase", static_cast<TPageDatabase*>(nullptr));
    sub("tabExtraInfo", static_cast<TPageInfo*>(nullptr));
    sub("tabExtraMP3", static_cast<TPageMP3*>(nullptr));
    // the window's page switching calls it by name and guards it
    RegisterHandler(Owner(), QStringLiteral("pgExtraChange"), [this](QObject* s) { pgExtraChange(s); });
}

}  // namespace vorak
