// The addresses page: the print menu popAdr of the address and contact print buttons with
// the three phone lists and the information label. The rows are built in orders/phonelist.h.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/htmlexport.h"
#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "orders/forms/pageadr.h"
#include "orders/phonelist.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

// The normal cursor comes back on every way out.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each object pushes one entry here and its
    // destructor pops one; a copy of the object would pop a cursor that was set elsewhere.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// A closed query, a missing field or a size of 0 gives the fallback, so a list column gets a
// usable width in each of these cases.
int SizeOf(TDataSet& q, const char* name, int fallback) {
    TField* f = q.Active() ? q.FindField(QLatin1String(name)) : nullptr;
    return f && f->Size() > 0 ? f->Size() : fallback;
}

}  // namespace

void TPageAdr::CreatePhoneListMenu() {
    auto* pop = Make<TPopupMenu>(QStringLiteral("popAdr"), Owner());
    auto item = [&](const char* name, const char* caption) {
        auto* a = Make<QAction>(QLatin1String(name), pop);
        a->setText(QString::fromUtf8(caption));
        pop->addAction(a);
        return a;
    };
    for (const char* n : {"mnAdrDruck", "mnAdrNPDruck", "mnAdrPDruck"}) {
        // The sixth character tells the three names apart: mnAdrDruck has D there, mnAdrNPDruck
        // has N and mnAdrPDruck has P. A name added to the loop with another letter gets the plain
        // caption.
        QAction* a = item(n, n[5] == 'N' ? "Telefonliste Drucken nicht Private"
                             : n[5] == 'P' ? "Telefonliste Drucken nur Private"
                                           : "Telefonliste Drucken");
        // The action goes along as sender because mnAdrDruckClick picks the list variant from its
        // object name.
        QObject::connect(a, &QAction::triggered, this, [this, a] { Guarded([this, a] { mnAdrDruckClick(a); }); });
    }
    QAction* info = item("mnAdrInfoEtikett", "Drucke Etikett \"Info\"");
    QObject::connect(info, &QAction::triggered, this, [this, info] { Guarded([this, info] { mnAdrInfoEtikettClick(info); }); });
    QObject::connect(pop, &QMenu::aboutToShow, this, [this] { Guarded([this] { popAdrPopup(); }); });
    RegisterHandler(Owner(), QStringLiteral("mnAdrDruckClick"), [this](QObject* s) { Guarded([this, s] { mnAdrDruckClick(s); }); });
}

void TPageAdr::popAdrPopup() {
    TraceScope t(QStringLiteral("TfrmMain.popAdrPopup"));
    auto* pop = FindAs<QMenu>(QStringLiteral("popAdr"));
    if (!pop) return;
    // The button that opened the menu decides which dataset the label item looks at: the
    // PopupComponent property counts first, TagObject stands in when it is empty.
    QObject* button = pop->property("PopupComponent").value<QObject*>();
    if (!button) button = pop->property("TagObject").value<QObject*>();
    const QString b = button ? button->objectName() : QString();
    TDataSet* ds = b == QLatin1String("spAPrint") ? static_cast<TDataSet*>(qAdr_.get())
                   : b == QLatin1String("spAKPrint") ? static_cast<TDataSet*>(&qAdrK())
                                                    : nullptr;
    if (auto* info = FindAs<QAction>(QStringLiteral("mnAdrInfoEtikett"))) {
        // With another button, or none, ds is null and the label item disappears. With a dataset
        // it shows if the field Info exists, and can be clicked only when the current row has text
        // in it.
        TField* f = ds && ds->Active() ? ds->FindField(QStringLiteral("Info")) : nullptr;
        info->setVisible(ds && f);
        info->setEnabled(f && !ds->IsEmpty() && !f->AsString().isEmpty());
    }
    // Pending edits go to the database first, because the checks below ask the connection and not
    // the datasets; a number just typed would otherwise not count.
    for (TDataSet* d : {static_cast<TDataSet*>(qAdr_.get()), static_cast<TDataSet*>(&qAdrK())})
        if (Editing(*d)) d->Post();
    auto set = [this](const char* name, bool on) {
        if (auto* a = FindAs<QAction>(QLatin1String(name))) a->setEnabled(on);
    };
    set("mnAdrDruck", PhoneListAnyNumber(DB()));
    set("mnAdrPDruck", false);
    set("mnAdrNPDruck", false);
    set("mnAdrPDruck", PhoneListScan(DB(), true));
    set("mnAdrNPDruck", PhoneListScan(DB(), false));
}

void TPageAdr::mnAdrDruckClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.mnAdrDruckClick"));
    const WaitCursor wait;
    const PhoneListVariant variant = PhoneListVariantOf(sender ? sender->objectName() : QString());
    const QList<PhoneListRow> rows = BuildPhoneList(ReadPhoneList(DB(), variant), variant);
    // Without rows no file is written and no browser opens.
    if (rows.isEmpty()) return;
    TZQuery& a = *qAdr_;
    TMemDataset list;
    // Widths of the list columns, derived from the address fields. With the query closed the
    // fallbacks give 120 for Bezeichnung, 50 for Firma and Name, 150 for Telefon and 100 for
    // EMail.
    const struct {
        const char* name;
        int size;
    } fields[] = {{"Bezeichnung", SizeOf(a, "Bezeichnung", 100) + 20},
                  {"Firma", SizeOf(a, "Firma", 50)},
                  {"Name", SizeOf(a, "Name", 50)},
                  {"Telefon", 3 * SizeOf(a, "Telefon", 50)},
                  {"EMail", 2 * SizeOf(a, "EMail", 50)}};
    for (const auto& f : fields) {
        TField* field = list.AddField(QLatin1String(f.name), TFieldKind::String, f.size);
        // Label and alignment follow the field of the same name in the address query, so the
        // exported columns are headed as on the page; with the query closed the new field keeps
        // its defaults.
        if (TField* own = a.Active() ? a.FindField(QLatin1String(f.name)) : nullptr) {
            field->SetDisplayLabel(own->DisplayLabel());
            field->SetAlignment(own->Alignment());
        }
    }
    // The fields have to be complete before the table is created, and the table has to exist
    // before the first Append.
    list.CreateTable();
    for (const PhoneListRow& r : rows) {
        list.Append();
        list.FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(r.Bezeichnung);
        list.FieldByName(QStringLiteral("Firma"))->SetAsString(r.Firma);
        list.FieldByName(QStringLiteral("Name"))->SetAsString(r.Name);
        list.FieldByName(QStringLiteral("Telefon"))->SetAsString(r.Telefon);
        list.FieldByName(QStringLiteral("EMail"))->SetAsString(r.EMail);
        list.Post();
    }
    auto* tab = Tab();
    auto* label = FindAs<QLabel>(QStringLiteral("lbAdrTel"));
    const QString title = PhoneListTitle(tab ? tab->caption() : QString(), label ? label->text() : QString());
    const QString file = TempDir + PhoneListFileName(title, variant);
    ExportDataSetToHTML(list, title, file, VorlageDir);
    // the list holds private numbers
    if (QFile::exists(file)) QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Opened last, when the export is written and its permissions are set.
    StartBrowser(file);
}

}  // namespace vorak
