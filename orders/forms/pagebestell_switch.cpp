// What the main page switch does when the orders page comes up (pgMainChangeBestell): the
// order list opened once, the line's part combo copied from the parts' list when it changed and
// the line's part and project chosen, the line's display refreshed in full.
#include <QComboBox>
#include <QSignalBlocker>

#include "database/dataset.h"
#include "foundation/uLookup.h"
#include "orders/forms/pagebestell.h"
#include "ui/components.h"
#include "ui/forms/pagechangehost.h"
#include "ui/forms/partcombos.h"
#include "ui/forms/recordbuttons.h"

namespace vorak {

void TPageBestell::pgMainChangeBestell() {
    QWidget* form = Owner();
    TDataSet* bestell = dynamic_cast<TDataSet*>(FindComponent(form, QStringLiteral("qBestell")));
    if (!HasHandler(form, QStringLiteral("spBestelltFilterSQLClick")) && !HasStatement(bestell)) return;
    if (!bestell || !bestell->Active()) CallHandler(form, QStringLiteral("spBestelltFilterSQLClick"), nullptr);
    {
        auto* b = FindComponentAs<QComboBox>(form, QStringLiteral("cboBestellBauteil"));
        auto* a1 = FindComponentAs<QComboBox>(form, QStringLiteral("cboBestellAdr1"));
        auto* a2 = FindComponentAs<QComboBox>(form, QStringLiteral("cboBestellAdr2"));
        const QSignalBlocker bb(b), ba1(a1), ba2(a2);
        CopyPartCombos(form, {QStringLiteral("cboBestellBauteil")}, false);
        SelectComboById(form, QStringLiteral("cboBestellBauteil"), QStringLiteral("qBestell"), QStringLiteral("Bauteil_ID"), true);
        RefreshDisplay(form, QStringLiteral("dsBestellDataChange"), true);
    }
    TLookupDat* projects = GetLookupList(QStringLiteral("projekt"), QStringLiteral("ID"), QStringLiteral("Bezeichnung"),
                                         QStringLiteral("ID_ID_Version IS NULL"), false);
    auto* p = FindComponentAs<QComboBox>(form, QStringLiteral("cboBestellProjekt"));
    if (projects && projects->Changed && p) {
        const QSignalBlocker block(p);
        p->clear();
        for (int i = 0; i < projects->List.Count(); ++i) p->addItem(projects->List[i], projects->List.Objects(i));
    }
    SelectComboById(form, QStringLiteral("cboBestellProjekt"), QStringLiteral("qBestell"), QStringLiteral("Projekt_ID"), true);
}

}  // namespace vorak
