// The quick entry of the project positions ("Schnelleingabe"): the rows collected in the
// quick-entry window become positions of the list shown, each with its variant's package,
// prices and numbers.
#include <QDialog>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "projects/data/forms/fSchnell.h"
#include "projects/data/forms/positions_form.h"
#include "projects/pages/forms/pageprojekt.h"
#include "foundation/uErrMessages.h"
#include "ui/mainhost.h"

namespace vorak {

void TPageProjekt::QuickEntry() {
    TraceScope t(QStringLiteral("TfrmMain.mnPPSchnellClick"));
    auto* main = qobject_cast<QWidget*>(Owner());
    TfrmSchnell* w = OpenSchnell(main);
    struct Hide {
        TfrmSchnell* w;
        ~Hide() { w->hide(); }
    } hide{w};
    if (w->exec() != QDialog::Accepted) return;
    if (TMainHost::instance() && TMainHost::instance()->ReadOnlyMode()) return;
    TZQuery& pos = pPos_->Query();
    if (!pos.Active()) return;
    TMemDataset& rows = *w->qMem;
    auto f = [&pos](const char* name) { return pos.FieldByName(QLatin1String(name)); };
    // all rows or none: a row refused on its way in rolls back the rows before it, the list
    // shows the stored positions again and the quick-entry rows stay for another try
    TZConnection& conn = pos.Connection() ? *pos.Connection() : DB();
    try {
        TransactionGuard tx(conn);
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const QString symbol = rows.FieldByName(QStringLiteral("Symbol"))->AsString();
            const QVariant part = rows.FieldByName(QStringLiteral("ID"))->AsVariant();
            const QVariant variant = rows.FieldByName(QStringLiteral("VID"))->AsVariant();
            const QString name = rows.FieldByName(QStringLiteral("Bauteil"))->AsString();
            if (pos.Locate(QStringLiteral("Symbol"), symbol)) {
                pos.Edit();
            } else {
                pos.Append();
                f("Menge")->SetValue(1.0);
                f("Top")->SetValue(1);
            }
            f("Bauteil_ID")->SetValue(part);
            f("BauteilVariante_ID")->SetValue(variant);
            f("Symbol")->SetAsString(symbol);
            f("Bezeichnung")->SetAsString(name);
            f("Wert")->SetAsString(name);
            std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(pos.Connection()));
            q->BeforeOpen = [](TDataSet& d) { qryBeforeOpen(d); };
            q->SQL().Add(QStringLiteral("SELECT c.Bezeichnung, l.SMD, l.EPreis, l.Barcode, l.ArtikelNr, l.Art FROM bauteilvariante l"));
            q->SQL().Add(QStringLiteral("LEFT JOIN gehause c ON (l.Gehause_ID = c.ID)"));
            q->SQL().Add(QStringLiteral("WHERE l.ID = ") + QString::number(variant.isNull() ? -1 : variant.toInt()));
            q->Open();
            if (!q->IsEmpty()) {
                f("Gehause")->SetValue(q->Fields(0)->AsVariant());
                f("SMD")->SetValue(q->Fields(1)->AsVariant());
                f("EPreis")->SetValue(q->Fields(2)->AsVariant());  // the list computes the total
                f("Barcode")->SetValue(q->Fields(3)->AsVariant());
                f("ArtikelNr")->SetValue(q->Fields(4)->AsVariant());
                f("Art")->SetValue(q->Fields(5)->AsVariant());
            }
            pos.Post();
        }
        tx.Commit();
    } catch (...) {
        if (pos.State() == TDataSetState::Edit || pos.State() == TDataSetState::Insert) pos.Cancel();
        pPos_->DoOpen();
        throw;
    }
    while (!rows.IsEmpty()) rows.Delete();
}

}  // namespace vorak
