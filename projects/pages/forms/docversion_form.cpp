/*
 * Builds the popup menus of three document lists and runs their create, change and show commands.
 * A static table gives each list its dataset, table and component names, so the command code is
 * shared and looks up its widgets by name when called. CreateComponents makes the menus and
 * registers the same functions as named handlers; opening a menu runs Popup, which enables or
 * disables its items. Create and Change write the current row, while Show only hands SQL to a
 * callback. Each command tests the dataset again instead of relying on the menu state.
 */
#include "projects/pages/forms/docversion_form.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QFileInfo>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/recordcopy.h"
#include "foundation/dialogs.h"
#include "foundation/paths.h"
#include "foundation/uErrMessages.h"
#include "media/fotorecords.h"
#include "projects/data/docversion.h"
#include "projects/data/forms/doku_form.h"
#include "projects/data/projektrecords.h"
#include "projects/data/projversion.h"
#include "projects/pages/forms/docfilter_form.h"
#include "projects/pages/forms/fVersNew.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/mainpage.h"

namespace vorak {

// One document list and the names belonging to it. They are plain strings resolved at run time, so
// a misspelt one shows up as a null component and not as a build error.
struct TDocVersions::Side {
    const char* dataset;
    // Table the frozen copy is inserted into; the project and device lists share projektdoku.
    const char* table;
    const char* versionButton;
    const char* sheet;
    // Passed on to the version queries, and the condition for Change to advance the numbered file
    // in Handbuch.
    bool registerList;
    const char* menu;    // popPDVers
    const char* prefix;  // mnPDVers
    const char* mouseUp; // spPDokuVersionMouseUp
};

namespace {

// Static storage matters: the menu lambdas keep pointers to these rows long after CreateComponents
// has returned.
const TDocVersions::Side kSides[] = {
    {"qDoku", "doku", "spPDokuVersion", "tabPDoku", true, "popPDVers", "mnPDVers", "spPDokuVersionMouseUp"},
    {"qPDoku", "projektdoku", "spPPDVersion", "tabPPDoku", false, "popPPDVers", "mnPPDVers", "spPPDVersionMouseUp"},
    {"qPGDoku", "projektdoku", "spPGDVersion", "tabPGDoku", false, "popPGDVers", "mnPGDVers", "spPGDVersionMouseUp"},
};

QVariant Value(const TDataSet& ds, const char* name) { return DokuValue(ds, name); }

qint64 IntValue(const TDataSet& ds, const char* name) { return DokuIntValue(ds, name); }


// Turns a stored link into the path used for the file test; without the ExpandLinkPath hook the
// stored text is taken unchanged.
QString Expand(const QString& stored) {
    const FieldDisplay& fd = MainFieldDisplay();
    return fd.ExpandLinkPath ? fd.ExpandLinkPath(stored, false) : stored;
}

}  // namespace

TDocVersions::TDocVersions(QWidget* owner) : QObject(owner), owner_(owner) {}

QObject* TDocVersions::Find(const char* name) const { return FindComponent(owner_, QLatin1String(name)); }

TDataSet* TDocVersions::Data(const Side& side) const { return dynamic_cast<TDataSet*>(Find(side.dataset)); }

void TDocVersions::CreateComponents() {
    // Registers fn under a handler name. The sender is dropped, since fn already carries its side.
    auto named = [this](const QString& n, std::function<void()> fn) {
        RegisterHandler(owner_, n, [fn](QObject*) { RunLogged(fn); });
    };
    for (const Side& side : kSides) {
        const Side* s = &side;
        auto* pop = MakeComponent<TPopupMenu>(owner_, QLatin1String(s->menu), owner_);
        struct Item {
            const char* suffix;
            const char* caption;
            std::function<void()> run;
        };
        const Item items[] = {{"New", "Version erzeugen", [this, s] { Create(*s); }},
                              {"Aend", "Version ändern", [this, s] { Change(*s); }},
                              {"Zeig", "Version Zeigen", [this, s] { Show(*s); }}};
        for (const Item& it : items) {
            // Joins prefix and suffix, for example mnPDVers and New to mnPDVersNew, with the
            // handler mnPDVersNewClick. Popup finds the actions by the same joined names, so the
            // suffixes in both places must match.
            const QString name = QLatin1String(s->prefix) + QLatin1String(it.suffix);
            auto* a = MakeComponent<QAction>(owner_, name, QString::fromUtf8(it.caption), pop);
            pop->addAction(a);
            // Copied because the items array ends with this loop pass, while the connection lives
            // on.
            std::function<void()> run = it.run;
            QObject::connect(a, &QAction::triggered, this, [run] { RunLogged(run); });
            named(name + QStringLiteral("Click"), run);
        }
        // Skips the letters pop and puts them back in front: popPDVers gives PDVers and then
        // popPDVersPopup.
        const QString popupName = QStringLiteral("pop") + QLatin1String(s->menu + 3) + QStringLiteral("Popup");
        named(popupName, [this, s] { Popup(*s); });
        QObject::connect(pop, &QMenu::aboutToShow, this, [this, s] { RunLogged([&] { Popup(*s); }); });
        auto show = [this, s, pop] {
            auto* b = qobject_cast<QWidget*>(Find(s->versionButton));
            // The point (0, height) is the button's lower left corner, so the menu drops down
            // below it.
            if (b) pop->popup(b->mapToGlobal(QPoint(0, b->height())));
        };
        named(QLatin1String(s->mouseUp), show);
        OnRightRelease(Find(s->versionButton), show);
    }
}

void TDocVersions::Popup(const Side& side) {
    // the list's tab becomes the active control first: a pending edit there is written
    if (auto* sheet = qobject_cast<QWidget*>(Find(side.sheet))) sheet->setFocus();
    TDataSet* ds = Data(side);
    DocVersionMenuInput in;
    // A missing dataset counts as empty too; its two version values then stay at their defaults.
    in.empty = !ds || !ds->Active() || ds->IsEmpty();
    in.readOnlyMode = DokuReadOnlyMode();
    if (ds) {
        in.version = Value(*ds, "Version");
        in.idIdVersion = Value(*ds, "ID_ID_Version");
    }
    const DocVersionMenu m = DecideDocVersionMenu(in);
    const std::pair<const char*, bool> items[] = {{"New", m.create}, {"Aend", m.change}, {"Zeig", m.show}};
    for (const auto& [suffix, on] : items)
        if (auto* a = qobject_cast<QAction*>(FindComponent(owner_, QLatin1String(side.prefix) + QLatin1String(suffix))))
            a->setEnabled(on);
}

// Releases the current row: the dialog is filled from the row and from the query on its version
// rows, and the row is not touched until the dialog is accepted.
void TDocVersions::Create(const Side& side) {
    TDataSet* ds = Data(side);
    if (!ds || !ds->Active() || ds->IsEmpty() || DokuReadOnlyMode()) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(side.prefix) + QStringLiteral("NewClick"));
    TfrmVersNew frm(owner_);
    frm.edBezeichnung->setText(Value(*ds, "Bezeichnung").toString());
    frm.edRevision->setText(Value(*ds, "Revision").toString());
    {
        // The block ends the query before the dialog opens, so no read stays open while the user
        // types.
        std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(&DB()));
        r->SQL().SetText(DocVersionRowsSQL(side.registerList, IntValue(*ds, "ID")).join(QLatin1Char('\n')));
        r->Open();
        if (!r->IsEmpty()) {
            const QString old = r->FieldByName(QStringLiteral("Version"))->AsString();
            frm.edVersionOld->setText(old);
            frm.edRevisionOld->setText(r->FieldByName(QStringLiteral("Revision"))->AsString());
            // Without a proposal the new version field is left as it is. A title that merely
            // repeats the old version, ignoring case, follows to the new one; another title is
            // kept.
            if (const std::optional<QString> next = ProposeNextVersion(old)) {
                frm.edVersion->setText(*next);
                if (frm.edBezeichnung->text().compare(old, Qt::CaseInsensitive) == 0) frm.edBezeichnung->setText(*next);
            }
        }
    }
    frm.edChange();
    if (VersNewExecSeam()(frm) != QDialog::Accepted) return;
    // A row already being edited is carried on with, so its pending values are posted together
    // with the release.
    if (!Editing(*ds)) ds->Edit();
    ControlsOff off(*ds);
    // the version last: it freezes the other fields
    const std::pair<const char*, QVariant> values[] = {{"Revision", frm.edRevision->text()},
                                                       {"Bezeichnung", frm.edBezeichnung->text()},
                                                       {"Bearbeiter", frm.edBearbeiter->text()},
                                                       {"Datum", QDateTime(frm.edDatum->date(), QTime(0, 0))},
                                                       {"Version", frm.edVersion->text()}};
    for (const auto& [name, value] : values)
        if (TField* f = ds->FindField(QLatin1String(name))) WriteLocked(f, value);
    ds->Post();
}

// Keeps the released state as a separate row and clears the version of the current one, which
// keeps its ID. The file copy and the list refresh wait until the transaction is through.
void TDocVersions::Change(const Side& side) {
    TDataSet* ds = Data(side);
    if (!ds || !ds->Active() || ds->IsEmpty() || DokuReadOnlyMode()) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(side.prefix) + QStringLiteral("AendClick"));
    const FieldDisplay& fd = MainFieldDisplay();
    if (!Dialogs::instance().yesNo(fd.LangText(129), fd.LangText(130))) return;
    // Pending edits are stored first, so the ID and the frozen copy come from a posted row.
    if (Editing(*ds)) ds->Post();
    const qint64 id = IntValue(*ds, "ID");
    TZConnection& conn = DB();
    NumberedPath renumbered;
    bool renumber = false;
    {
        // the frozen copy, its pictures and the row back in work are one step: a failure
        // leaves neither a second frozen row nor a half-changed document
        TransactionGuard tx(conn);
        InsertFrozenCopy(conn, QLatin1String(side.table), *ds, id);
        ControlsOff off(*ds);
        ds->Edit();
        const QString manual = Value(*ds, "Handbuch").toString();
        // Renumbering needs a register row with AutoNr 1 and a file in Handbuch. Path and number
        // change inside the transaction, the copy on disk is made after it.
        if (side.registerList && IntValue(*ds, "AutoNr") == 1 && !manual.isEmpty()) {
            renumbered = NextNumberedPath(manual, Expand, [](const QString& p) { return QFileInfo::exists(p); });
            renumber = true;
            WriteLocked(ds->FindField(QStringLiteral("Handbuch")), renumbered.stored);
            WriteLocked(ds->FindField(QStringLiteral("Nr")), qlonglong(renumbered.nr));
        }
        WriteLocked(ds->FindField(QStringLiteral("Version")), QVariant());
        WriteLocked(ds->FindField(QStringLiteral("ID_ID_Version")), QVariant());
        try {
            ds->Post();
        } catch (...) {
            // back to the stored row without the cancel question
            auto question = ds->BeforeCancel;
            // The handler is taken out for this one Cancel and put back before the error goes on.
            // Leaving by the exception skips Commit, so the frozen copy is dropped as well.
            ds->BeforeCancel = nullptr;
            ds->Cancel();
            ds->BeforeCancel = question;
            throw;
        }
        tx.Commit();
    }
    // the file follows after the commit; a failed copy is only logged
    if (renumber && renumbered.copy && !CopyFileU8(renumbered.oldPath, renumbered.newPath, false))
        WriteLog(QStringLiteral("Error: Connot copy file: ") + QLatin1Char('"') + renumbered.oldPath + QLatin1Char('"') +
                     QStringLiteral(" to ") + QLatin1Char('"') + renumbered.newPath + QLatin1Char('"'),
                 0, clLogError);
    // The list is reread only while the version button is down; the row is then sought again by
    // the ID saved earlier.
    auto* version = qobject_cast<TSpeedButton*>(Find(side.versionButton));
    if (version && version->Down()) {
        ds->Refresh();
        if (ds->Locate(QStringLiteral("ID"), qlonglong(id))) ds->RequestCentreRow();
    }
}

void TDocVersions::Show(const Side& side) {
    TDataSet* ds = Data(side);
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(side.prefix) + QStringLiteral("ZeigClick"));
    // A version row leads to its document through ID_ID_Version. ID 12 with ID_ID_Version 5 lists
    // document 5; ID 5 with 0 there falls back to its own ID and lists document 5 too.
    const qint64 version = IntValue(*ds, "ID_ID_Version");
    const qint64 base = version >= 1 ? version : IntValue(*ds, "ID");
    if (ShowVersionList)
        ShowVersionList(QStringLiteral("Dokumentation") + QStringLiteral(" - ") + QStringLiteral("Version Zeigen"),
                        DocVersionListSQL(side.registerList, base), 0);
}

}  // namespace vorak
