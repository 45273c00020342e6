// popPExpPopup: the project list's menu popPExp as it opens. The project tab becomes the
// active control (so the list exports take the project list), and the items of the version,
// label, single-device and directory tools are enabled by their rules; an item whose tool is
// not on the menu is skipped.
#include <QAction>
#include <QMenu>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "exchange/forms/exports_form.h"
#include "database/dbtypes.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

bool hasRows(TDataSet* ds) { return ds && ds->Active() && !ds->IsEmpty(); }

qint64 intOf(TDataSet* ds, const char* field) {
    TField* f = hasRows(ds) ? ds->FindField(QLatin1String(field)) : nullptr;
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

bool hasRow(const QString& sql, bool limitOne) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
    q->SQL().Add(sql);
    if (limitOne) SQLAddLimitOne(*q, DataBaseTypeIndex);
    q->Open();
    return !q->IsEmpty();
}

// The versions of the project under "Version Zeigen": "Aktuell" and one item per version,
// newest first; the shown one checked, its ID the Tag of mnPVersZeig.
void rebuildVersions(QWidget* form, QAction* show, QAction* change, TDataSet* proj, qint64 projectId) {
    QMenu* menu = show->menu();
    // the item a submenu makes for itself belongs to that submenu
    if (auto* owner = qobject_cast<QMenu*>(show->parent()); !menu && owner && owner->menuAction() == show) menu = owner;
    QAction* current = FindComponentAs<QAction>(form, QStringLiteral("mnPVersZeigAktuell"));
    if (!menu) return;
    for (QAction* a : menu->actions()) {
        if (a == current || Tag(a) < 1) continue;
        menu->removeAction(a);
        a->deleteLater();
    }
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
    q->SQL().Add(QStringLiteral("SELECT ID, Bezeichnung, Version, Revision FROM projektversion"));
    q->SQL().Add(QStringLiteral("WHERE Projekt_ID=") + QString::number(projectId));
    q->SQL().Add(QStringLiteral("ORDER BY ID DESC"));
    q->Open();
    const qint64 shown = intOf(proj, "ProjektVersion_ID");
    if (change && change->isEnabled()) {
        const qint64 newest = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        change->setEnabled(shown == newest && intOf(proj, "ID_ID_Version") == 0);
    }
    if (current) {
        current->setCheckable(true);
        current->setChecked(true);
        SetTag(current, 0);
    }
    SetTag(show, 0);
    for (q->First(); !q->Eof(); q->Next()) {
        const qint64 id = q->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        const QString revision = q->FieldByName(QStringLiteral("Revision"))->AsString();
        const QString caption = q->FieldByName(QStringLiteral("Bezeichnung"))->AsString() + QStringLiteral(" (") +
                                q->FieldByName(QStringLiteral("Version"))->AsString() +
                                (revision.isEmpty() ? QString() : QLatin1Char(' ') + revision) + QLatin1Char(')');
        auto* a = new QAction(caption, menu);
        a->setCheckable(true);
        SetTag(a, int(id));
        QObject::connect(a, &QAction::triggered, form, [form, a] {
            RunReported(a, [&] { CallHandler(form, QStringLiteral("mnPVersZeigAktuellClick"), a); });
        });
        menu->addAction(a);
        if (id == shown) {
            a->setChecked(true);
            if (current) current->setChecked(false);
            SetTag(show, int(id));
        }
    }
}

}  // namespace

void PrepareProjectExportMenu(QWidget* form, const TExportsHost& host) {
    TraceScope trace(QStringLiteral("TfrmMain.popPExpPopup"));
    if (auto* w = FindComponentAs<QWidget>(form, QStringLiteral("tabProjekt"))) w->setFocus();
    TMainHost* main = TMainHost::instance();
    const bool ro = main && main->ReadOnlyMode();
    auto* proj = dynamic_cast<TDataSet*>(FindComponent(form, QStringLiteral("qProjekt")));
    auto item = [form](const char* name) { return FindComponentAs<QAction>(form, QLatin1String(name)); };
    const bool rows = hasRows(proj);
    const qint64 version = intOf(proj, "ProjektVersion_ID");
    if (QAction* a = item("mnPInfoEtikett")) {
        TField* f = rows ? proj->FindField(QStringLiteral("Info")) : nullptr;
        a->setEnabled(f && !f->AsString().isEmpty());
    }
    if (QAction* a = item("mnPVersNew")) a->setEnabled(rows && !ro && version == 0);
    QAction* change = item("mnPVersAend");
    if (change) change->setEnabled(rows && !ro && version != 0);
    QAction* show = item("mnPVersZeig");
    if (show) show->setEnabled(rows);
    if (QAction* a = item("mnPEinzelgerat")) {
        auto* single = dynamic_cast<TDataSet*>(FindComponent(form, QStringLiteral("qPEinzel")));
        a->setEnabled(single && !single->ReadOnly());
    }
    if (QAction* a = item("mnPMoveGerat")) a->setEnabled(rows && !ro);
    const qint64 projectId = host.projectId ? host.projectId() : 0;
    if (show && show->isEnabled()) rebuildVersions(form, show, change, proj, projectId);
    if (QAction* a = item("mnPVerz")) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().Add(QStringLiteral("SELECT ValMemo FROM param WHERE ParNr=18"));
        q->Open();
        a->setEnabled(!q->IsEmpty() && !q->Fields(0)->AsString().isEmpty());
    }
    if (QAction* a = item("mnPEinzelgeratGo"))
        a->setEnabled(hasRow(QStringLiteral("SELECT ID FROM projekteinzel WHERE Projekt_ID=") + QString::number(projectId), true));
}

}  // namespace vorak
