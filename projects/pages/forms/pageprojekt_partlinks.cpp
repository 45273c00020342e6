// The project positions' part links: "Kopiere Bauteil/Gehäuse/Variante" gives the current
// position's part to the project's positions of the same value and package without part;
// "In verknüpftes Bauteil" stores the positions' total as the price of the project's variant.
#include <QMetaObject>

#include "database/connection.h"
#include "database/dataset.h"
#include "foundation/dialogs.h"
#include "projects/data/forms/positions_form.h"
#include "projects/data/partlinks.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/mainhost.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

qint64 IdField(const TDataSet* d, const char* name) {
    const TField* f = d && d->Active() && !d->IsEmpty() ? d->FindField(QLatin1String(name)) : nullptr;
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

}  // namespace

void TPageProjekt::CreatePartLinks() {
    auto named = [this](const QString& name, std::function<void()> fn) {
        RegisterHandler(Owner(), name, [fn](QObject*) { Guarded(fn); });
    };
    named(QStringLiteral("mnPPCopyItemValClick"), [this] { CopyItemValues(); });
    named(QStringLiteral("mnPPEPreisInClick"), [this] { ProductPriceIn(); });
    named(QStringLiteral("mnPPSchnellClick"), [this] { QuickEntry(); });
}

void TPageProjekt::CopyItemValues() {
    TraceScope t(QStringLiteral("TfrmMain.mnPPCopyItemValClick"));
    if (TMainHost::instance() && TMainHost::instance()->ReadOnlyMode()) return;
    TZQuery& q = pPos_->Query();
    const std::optional<PartLinkSource> s = PartLinkSourceOf(q);
    if (!s) return;
    TZConnection& conn = q.Connection() ? *q.Connection() : DB();
    const qint64 projekt = GetProjektID();
    if (CountPartLinkTargets(conn, projekt, *s) == 0) return;
    if (!Dialogs::instance().yesNo(QStringLiteral("Vorak"), GetLangText(59))) return;
    // all rows or none; the list is read again either way
    auto reopen = [this, &q] {
        if (q.State() == TDataSetState::Edit || q.State() == TDataSetState::Insert) q.Post();
        QMetaObject::invokeMethod(
            Owner(), [owner = Owner()] { CallHandler(owner, QStringLiteral("qPPosDoOpen"), nullptr); }, Qt::QueuedConnection);
    };
    try {
        CopyPartLink(conn, projekt, *s);
    } catch (...) {
        reopen();
        throw;
    }
    reopen();
}

void TPageProjekt::ProductPriceIn() {
    TraceScope t(QStringLiteral("TfrmMain.mnPPEPreisInClick"));
    if (TMainHost::instance() && TMainHost::instance()->ReadOnlyMode()) return;
    auto* projekt = dynamic_cast<TDataSet*>(FindComponent(Owner(), QStringLiteral("qProjekt")));
    const qint64 variant = IdField(projekt, "BauteilVariante_ID");
    TZQuery& positions = pPos_->Query();
    // the total of the list shown, not the label's text: a closed list writes nothing
    if (variant <= 0 || !positions.Active()) return;
    const double total = pPos_->CalcSumme();
    TZConnection& conn = positions.Connection() ? *positions.Connection() : DB();
    conn.ExecSQL(ProductPriceSQL(variant), {{QStringLiteral("EP"), total}});
    RefreshPartsOf(projekt);
}

}  // namespace vorak
