/*
 * Builds the version, move and directory items of the project and device menus and carries out
 * their commands. The two sides share all code and differ only in the entries of kSides.
 * CreateMenuItems registers each command under a handler name, and PrepareVersionMenu sets the
 * items by the current row and rebuilds the list of versions. The ID of a version travels in an
 * action's Tag: PrepareVersionMenu writes it, and VersionShow copies it to the "Version Zeigen"
 * item before it reopens the list. Commands that write several records do so in one transaction
 * and reload the lists if it fails.
 */
#include "projects/pages/forms/projversion_form.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "foundation/paths.h"
#include "foundation/uErrMessages.h"
#include "projects/data/docversion.h"
#include "projects/data/forms/doku_form.h"
#include "projects/data/forms/projektrecords_form.h"
#include "projects/data/forms/positions_form.h"
#include "projects/data/forms/versions_form.h"
#include "projects/data/projdirs.h"
#include "projects/data/projektrecords.h"
#include "projects/data/projversion.h"
#include "projects/pages/forms/fVersNew.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"

namespace vorak {

// The names the two sides differ in.
struct TProjVersionCommands::Side {
    // The two rows of kSides are filled by position, so a field added or moved here needs the same
    // change in both rows.
    RecordKind kind;
    const char* menu;         // popPExp / popPGExp
    const char* prefix;       // mnPVers / mnPGVers
    const char* show;         // mnPVersZeig / mnPGVersZeig
    const char* current;      // mnPVersZeigAktuell / mnPGVersZeigAktuell
    const char* pageControl;  // pgProjekt / pgGeraet
    const char* versionSheet; // tabPVersion / tabPGVersion
    // Number of the question text VersionChange asks before it starts, fetched with
    // ProjektLangText.
    int changeText;           // 121 / 140
    const char* posClear;     // lstPPosDoClear / lstPGPosDoClear
    const char* posOpen;      // qPPosDoOpen / qPGPosDoOpen
    const char* move;         // mnPMoveGerat / mnPGMoveProjekt
    const char* moveCaption;
    const char* dirs;         // mnPVerz / mnPGVerz
    // The ParNr of the row in param whose ValMemo holds the directory template, one directory per
    // line.
    int dirTemplate;          // 18 / 19
    const char* info;         // mnPInfoEtikett / mnPGInfoEtikett
    const char* single;       // mnPEinzelgerat / mnPGEinzelgerat
    const char* singleGo;     // mnPEinzelgeratGo / mnPGEinzelgeratGo
};

namespace {

// The order matters: SideOf takes the first row for Project and the second for every other kind.
const TProjVersionCommands::Side kSides[] = {
    {RecordKind::Project, "popPExp", "mnPVers", "mnPVersZeig", "mnPVersZeigAktuell", "pgProjekt", "tabPVersion", 121,
     "lstPPosDoClear", "qPPosDoOpen", "mnPMoveGerat", "Verschiebe zu Gerät", "mnPVerz", 18,
     "mnPInfoEtikett", "mnPEinzelgerat", "mnPEinzelgeratGo"},
    {RecordKind::Device, "popPGExp", "mnPGVers", "mnPGVersZeig", "mnPGVersZeigAktuell", "pgGeraet", "tabPGVersion", 140,
     "lstPGPosDoClear", "qPGPosDoOpen", "mnPGMoveProjekt", "Verschiebe zu Projekt", "mnPGVerz", 19,
     "mnPGInfoEtikett", "mnPGEinzelgerat", "mnPGEinzelgeratGo"},
};

const TProjVersionCommands::Side& SideOf(RecordKind kind) { return kSides[kind == RecordKind::Project ? 0 : 1]; }

// A row being inserted is read even though the dataset still counts as empty; in the other cases
// without a value the result is 0.
qint64 IntOf(const TDataSet* ds, const char* field) {
    if (!ds || !ds->Active() || (ds->IsEmpty() && ds->State() != TDataSetState::Insert)) return 0;
    const TField* f = ds->FindField(QLatin1String(field));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// Without a dataset, row or field the text is empty, which the callers take as "nothing entered".
QString TextOf(const TDataSet* ds, const char* field) {
    if (!ds || !ds->Active() || ds->IsEmpty()) return QString();
    const TField* f = ds->FindField(QLatin1String(field));
    return f ? f->AsString() : QString();
}

bool HasRows(const TDataSet* ds) { return ds && ds->Active() && !ds->IsEmpty(); }

// Joins a side's prefix with a common ending: "mnPVers" and "NewClick" give mnPVersNewClick, and
// the device prefix gives mnPGVersNewClick.
QString Named(const char* prefix, const char* rest) { return QLatin1String(prefix) + QLatin1String(rest); }

// A parameter row that does not exist gives an empty text, just like one without content.
QString TemplateText(int number) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
    q->SQL().SetText(QStringLiteral("SELECT ValMemo FROM param WHERE ParNr=") + QString::number(number));
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields(0)->AsString();
}

// The submenu of "Version Zeigen" with "Aktuell" as its first item.
QMenu* VersionSubmenu(QWidget* owner, const TProjVersionCommands::Side& side) {
    // Null until CreateMenuItems has given the item its submenu, so callers have to check the
    // result.
    auto* show = FindComponentAs<QAction>(owner, QLatin1String(side.show));
    return show ? show->menu() : nullptr;
}

}  // namespace

// Sets the items of one side's menu by the current row. It finds everything by name and needs no
// command object; an item the window does not have is skipped.
void PrepareVersionMenu(QWidget* owner, RecordKind kind) {
    const TProjVersionCommands::Side& side = SideOf(kind);
    auto item = [owner](const QString& name) { return FindComponentAs<QAction>(owner, name); };
    auto* ds = dynamic_cast<TDataSet*>(FindComponent(owner, QLatin1String(kindInfo(kind).query)));
    const bool rows = HasRows(ds);
    const qint64 key = ProjektBaseId(ds);
    if (QAction* a = item(QLatin1String(side.info))) a->setEnabled(!TextOf(ds, "Info").isEmpty());
    if (QAction* a = item(QLatin1String(side.single))) {
        auto* single = dynamic_cast<TDataSet*>(FindComponent(owner, QStringLiteral("qPEinzel")));
        a->setEnabled(single && !single->ReadOnly());
    }
    // The test of rows also protects the access to ds, since rows is true only for an existing
    // dataset. Devices additionally need a list that can be written.
    if (QAction* a = item(QLatin1String(side.move)))
        a->setEnabled(rows && !DokuReadOnlyMode() && (kind == RecordKind::Project || !ds->ReadOnly()));

    // the versions, newest first
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
    // Without a current row the query stays closed, which is why rows is tested again before its
    // first field is read.
    if (rows) {
        q->SQL().Add(QStringLiteral("SELECT ID, Bezeichnung, Version, Revision FROM projektversion"));
        q->SQL().Add(QStringLiteral("WHERE Projekt_ID=") + QString::number(key));
        q->SQL().Add(QStringLiteral("ORDER BY ID DESC"));
        q->Open();
    }
    VersionMenuInput in;
    in.rows = rows;
    in.readOnlyMode = DokuReadOnlyMode();
    in.mark = IntOf(ds, "ProjektVersion_ID");
    in.idIdVersion = IntOf(ds, "ID_ID_Version");
    // The query is sorted by ID downwards, so its first row is the newest: with versions 3, 8 and
    // 12 this gives 12.
    in.newest = rows && !q->IsEmpty() ? q->FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
    // The rules for create, change and show lie in DecideVersionMenu; the lines below only apply
    // its answer.
    const VersionMenu m = DecideVersionMenu(in);
    if (QAction* a = item(Named(side.prefix, "New"))) a->setEnabled(m.create);
    if (QAction* a = item(Named(side.prefix, "Aend"))) a->setEnabled(m.change);
    QAction* show = item(QLatin1String(side.show));
    if (show) show->setEnabled(m.show);
    QMenu* sub = VersionSubmenu(owner, side);
    if (show && m.show && sub) {
        QAction* current = item(QLatin1String(side.current));
        // Clears out the versions of the previous popup. They are known by a Tag of 1 or more, so
        // "Aktuell" with Tag 0 stays. actions() returns a copy of the list, so removing items
        // inside the loop does not disturb it.
        for (QAction* a : sub->actions()) {
            if (a == current || Tag(a) < 1) continue;
            sub->removeAction(a);
            // Deletion waits for the event loop, so an action whose signal is still being handled
            // is not destroyed under it.
            a->deleteLater();
        }
        // "Aktuell" is the assumption until the loop below meets the version the row is marked
        // with.
        if (current) {
            current->setChecked(true);
            SetTag(current, 0);
        }
        SetTag(show, 0);
        const QString handler = Named(side.prefix, "ZeigAktuellClick");
        for (q->First(); !q->Eof(); q->Next()) {
            const qint64 id = q->FieldByName(QStringLiteral("ID"))->AsLargeInt();
            auto* a = new QAction(VersionItemCaption(q->FieldByName(QStringLiteral("Bezeichnung"))->AsString(),
                                                     q->FieldByName(QStringLiteral("Version"))->AsString(),
                                                     q->FieldByName(QStringLiteral("Revision"))->AsString()),
                                  sub);
            a->setCheckable(true);
            // VersionShow reads the version to open from this Tag.
            SetTag(a, int(id));
            QObject::connect(a, &QAction::triggered, owner, [owner, a, handler] { CallHandler(owner, handler, a); });
            sub->addAction(a);
            // With versions 12, 8 and 3 and the mark 8, the item for 8 is checked, "Aktuell" is
            // unchecked and the parent item gets Tag 8. With mark 0 no item matches and "Aktuell"
            // stays checked.
            if (id == in.mark) {
                a->setChecked(true);
                if (current) current->setChecked(false);
                SetTag(show, int(id));
            }
        }
    }
    // Without a template there would be no directory to create.
    if (QAction* a = item(QLatin1String(side.dirs))) a->setEnabled(!TemplateText(side.dirTemplate).isEmpty());
    if (QAction* a = item(QLatin1String(side.singleGo))) {
        std::unique_ptr<TZReadOnlyQuery> s(CreateROQuery(&DB()));
        s->SQL().Add(QStringLiteral("SELECT ID FROM projekteinzel WHERE Projekt_ID=") + QString::number(key));
        // Only the existence of a row matters, so one is enough. The form of the limit depends on
        // the database; the general type index is used when the connection has none of its own.
        SQLAddLimitOne(*s, DB().TypeIndex() >= 0 ? DB().TypeIndex() : DataBaseTypeIndex);
        s->Open();
        a->setEnabled(!s->IsEmpty());
    }
}

// The window is the QObject parent and deletes this object with itself; the page is held by
// reference and must live as long.
TProjVersionCommands::TProjVersionCommands(QWidget* owner, TPageProjekt& page)
    : QObject(owner), owner_(owner), page_(page) {}

QObject* TProjVersionCommands::Find(const char* name) const { return FindComponent(owner_, QLatin1String(name)); }

// Also null when a component of that name exists but is not an action.
QAction* TProjVersionCommands::Item(const char* name) const { return qobject_cast<QAction*>(Find(name)); }

// Both kinds must have their records on the page before this is called, since the result of
// Records is used without a check.
TDataSet* TProjVersionCommands::List(RecordKind kind) const { return &page_.Records(kind)->Query(); }

// The key is asked of the page and not read from the list's current row.
qint64 TProjVersionCommands::Key(RecordKind kind) const {
    return kind == RecordKind::Project ? page_.GetProjektID() : page_.GetPGeraetID();
}

// Only an active tabPProjekt means Project; any other sheet, or no page control at all, counts as
// Device.
RecordKind TProjVersionCommands::KindInForce() const {
    auto* pg = qobject_cast<TPageControl*>(Find("pgProjMain"));
    const bool project = pg && pg->ActivePage() && pg->ActivePage()->objectName() == QLatin1String("tabPProjekt");
    return project ? RecordKind::Project : RecordKind::Device;
}

// Call once, after the window's copy buttons exist, because CreateCopyMenu looks them up by name.
void TProjVersionCommands::CreateComponents() {
    for (const Side& side : kSides) CreateMenuItems(side);
    CreateCopyMenu();
}

void TProjVersionCommands::CreateMenuItems(const Side& side) {
    auto* menu = FindComponentAs<TPopupMenu>(owner_, QLatin1String(side.menu));
    if (!menu) menu = MakeComponent<TPopupMenu>(owner_, QLatin1String(side.menu), owner_);
    const RecordKind kind = side.kind;
    auto named = [this](const QString& n, std::function<void(QObject*)> fn) {
        // The name is registered with RunLogged around the command, so a call by name and a click
        // in the menu are run in the same way.
        RegisterHandler(owner_, n, [fn](QObject* s) { RunLogged([&] { fn(s); }); });
    };
    // Takes over an action that already exists under the name or makes one, sets its caption and
    // connects it to the handler name.
    auto add = [&](const QString& name, const char* caption, const QString& handler) {
        auto* a = FindComponentAs<QAction>(owner_, name);
        if (!a) a = MakeComponent<QAction>(owner_, name, owner_);
        a->setText(QString::fromUtf8(caption));
        // Taking the action out and adding it again moves it to the end, so the menu order follows
        // the order of the add calls even for actions that were there before.
        menu->removeAction(a);
        menu->addAction(a);
        // "Version Zeigen" passes no handler: it only opens its submenu, and the items there do
        // the work.
        if (!handler.isEmpty())
            QObject::connect(a, &QAction::triggered, this, [this, a, handler] { CallHandler(owner_, handler, a); });
        return a;
    };
    const QString newClick = Named(side.prefix, "NewClick"), aendClick = Named(side.prefix, "AendClick");
    const QString showClick = Named(side.prefix, "ZeigAktuellClick");
    named(newClick, [this, kind](QObject*) { VersionNew(kind); });
    named(aendClick, [this, kind](QObject*) { VersionChange(kind); });
    // This command needs its sender, because the clicked item carries the version to show; the two
    // above need only the kind.
    named(showClick, [this, kind](QObject* s) { VersionShow(kind, s); });
    add(Named(side.prefix, "New"), "Version erzeugen", newClick);
    add(Named(side.prefix, "Aend"), "Version ändern", aendClick);
    // "Version Zeigen": the positions' and list's shown version is its Tag
    QAction* show = add(QLatin1String(side.show), "Version Zeigen", QString());
    auto* sub = new QMenu(owner_);
    show->setMenu(sub);
    auto* current = FindComponentAs<QAction>(owner_, QLatin1String(side.current));
    if (!current) current = MakeComponent<QAction>(owner_, QLatin1String(side.current), owner_);
    current->setText(QStringLiteral("Aktuell"));
    current->setCheckable(true);
    current->setChecked(true);
    // Tag 0 means the current state, so it can never be taken for a version ID.
    SetTag(current, 0);
    sub->addAction(current);
    QObject::connect(current, &QAction::triggered, this, [this, current, showClick] { CallHandler(owner_, showClick, current); });
    // Both sides register this name with the same function, so it does not matter which
    // registration is in force; MoveClick tells the direction from the sender. The same holds for
    // mnPVerzClick below.
    named(QStringLiteral("mnPMoveGeratClick"), [this](QObject* s) { MoveClick(s); });
    add(QLatin1String(side.move), side.moveCaption, QStringLiteral("mnPMoveGeratClick"));
    named(QStringLiteral("mnPVerzClick"), [this](QObject* s) { DirectoriesClick(s); });
    add(QLatin1String(side.dirs), "Verzeichnisse anlegen", QStringLiteral("mnPVerzClick"));
}

// ---- versions -----------------------------------------------------------------------------

void TProjVersionCommands::VersionNew(RecordKind kind) {
    // Asks for the data of a new version, stores it as a row and marks the record and its
    // positions with the new ID. Nothing is written before the dialog has been accepted.
    if (DokuReadOnlyMode()) return;
    const Side& side = SideOf(kind);
    TraceScope t(QStringLiteral("TfrmMain.") + Named(side.prefix, "NewClick"));
    TDataSet& ds = *List(kind);
    const qint64 key = Key(kind);
    if (!HasRows(&ds) || key <= 0) return;
    TfrmVersNew frm(owner_);
    {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().Add(QStringLiteral("SELECT * FROM projektversion"));
        q->SQL().Add(QStringLiteral("WHERE Projekt_ID=") + QString::number(key));
        q->SQL().Add(QStringLiteral("ORDER BY ID DESC"));
        q->Open();
        if (!q->IsEmpty()) {
            // The newest version fills the dialog in advance; for a record without versions the
            // fields keep the dialog's own defaults.
            const QString old = q->FieldByName(QStringLiteral("Version"))->AsString();
            frm.edBezeichnung->setText(q->FieldByName(QStringLiteral("Bezeichnung"))->AsString());
            frm.edVersionOld->setText(old);
            frm.edRevisionOld->setText(q->FieldByName(QStringLiteral("Revision"))->AsString());
            // There may be no proposal for a version text; the field for the new version is then
            // not filled here.
            if (const std::optional<QString> next = ProposeNextVersion(old)) {
                frm.edVersion->setText(*next);
                // A name that merely repeats the old version moves on with it: name "1.2" and
                // version "1.2" both become the proposal, while a name such as "Serie" is kept.
                if (frm.edBezeichnung->text().compare(old, Qt::CaseInsensitive) == 0) frm.edBezeichnung->setText(*next);
            }
        }
    }
    if (QObject* sheet = Find(side.versionSheet); sheet && sheet->property("HelpContext").isValid())
        frm.HelpContext = sheet->property("HelpContext").toInt();
    frm.setProperty("HelpContext", frm.HelpContext);
    // Called by hand once the fields are filled in, and before the dialog is shown.
    frm.edChange();
    // Any result other than Accepted leaves the data as it was.
    if (VersNewExecSeam()(frm) != QDialog::Accepted) return;

    TProjektVersions& versions = *page_.Versions(kind);
    TZQuery& v = versions.Query();
    // An unfinished edit of another version is stored before the transaction begins, so a failure
    // of the new version does not take it along.
    if (Editing(v)) v.Post();
    // The position list is emptied for the time of the change; the posOpen handler opens it again
    // after success as well as after failure.
    CallHandler(owner_, QLatin1String(side.posClear), nullptr);
    auto* pg = qobject_cast<TPageControl*>(Find(side.pageControl));
    auto* sheet = qobject_cast<TTabSheet*>(Find(side.versionSheet));
    if (pg && sheet) pg->setActivePage(sheet);
    if (!v.Active()) versions.DoOpen();
    TZConnection& conn = DB();
    qint64 version = 0;
    try {
        // the version row, the mark on the row and the marks on its positions are one step
        TransactionGuard tx(conn);
        // The bar's own "new" handler goes first. If it is not there, or did not leave the query
        // in edit or insert, the row is appended directly.
        if (!CallHandler(owner_, QStringLiteral("spNewClick"), Find(versionKindInfo(kind).topBar)) || !Editing(v))
            v.Append();
        // The pairs are written in this order, so of the two Datum entries the date from the
        // dialog is the one that remains.
        const std::pair<const char*, QVariant> values[] = {
            {"Datum", QDateTime(Clock::instance().today(), QTime(0, 0))},
            {"Datum", QDateTime(frm.edDatum->date(), QTime(0, 0))},
            {"Bezeichnung", frm.edBezeichnung->text()},
            {"Bearbeiter", frm.edBearbeiter->text()},
            {"Version", frm.edVersion->text()},
            {"Revision", frm.edRevision->text()}};
        // A column the table does not have is passed over.
        for (const auto& [name, value] : values)
            if (TField* f = v.FindField(QLatin1String(name))) WriteLocked(f, value);
        v.Post();
        // The database gives the key on posting, and both the record's mark and the positions'
        // marks need it.
        version = IntOf(&v, "ID");
        if (version <= 0)
            // the insert gave no row
            throw Exception(QStringLiteral("E: ") + QStringLiteral("\"") + Named(versionKindInfo(kind).query, "ID.AsInteger") +
                            QStringLiteral("\"") + QStringLiteral(" = 0"));
        if (auto* edit = qobject_cast<QWidget*>(Find(versionKindInfo(kind).nameEdit)); edit && edit->isEnabled())
            edit->setFocus();
        if (!Editing(ds)) ds.Edit();
        WriteLocked(ds.FindField(QStringLiteral("ProjektVersion_ID")), qlonglong(version));
        ds.Post();
        // The positions are marked directly in the database, past their open query, so they show
        // the mark only once posOpen has loaded them again.
        conn.ExecSQL(MarkPositionsSQL(version, key).join(QLatin1Char('\n')));
        tx.Commit();
    } catch (...) {
        // nothing of the version was kept: the lists as they are stored
        if (Editing(v)) v.Cancel();
        if (Editing(ds)) ds.Cancel();
        // The row is remembered before the refresh, which may leave the cursor elsewhere.
        const qint64 id = IntOf(&ds, "ID");
        ds.Refresh();
        if (id > 0) ds.Locate(QStringLiteral("ID"), qlonglong(id));
        versions.DoOpen();
        CallHandler(owner_, QLatin1String(side.posOpen), nullptr);
        throw;
    }
    CallHandler(owner_, QLatin1String(side.posOpen), nullptr);
    versions.DoOpen();
    // Opening the versions again loses the cursor position, so the new version is looked up by its
    // ID.
    if (v.Active() && v.Locate(QStringLiteral("ID"), qlonglong(version))) v.RequestCentreRow();
}

// Takes a record with a version back into work: its present state is kept as a frozen copy, then
// the links to the version are cleared in the row itself. The row in work thus keeps its ID, and
// so do links that point to it.
void TProjVersionCommands::VersionChange(RecordKind kind) {
    if (DokuReadOnlyMode()) return;
    const Side& side = SideOf(kind);
    TraceScope t(QStringLiteral("TfrmMain.") + Named(side.prefix, "AendClick"));
    TDataSet& ds = *List(kind);
    const qint64 key = Key(kind);
    if (!HasRows(&ds) || key <= 0) return;
    if (!Dialogs::instance().yesNo(ProjektLangText(120), ProjektLangText(side.changeText))) return;
    // Open input is stored first, so that it is part of the frozen copy.
    if (Editing(ds)) ds.Post();
    TZConnection& conn = DB();
    try {
        // the frozen copy with its pictures and the row back in work are one step
        TransactionGuard tx(conn);
        // This must come before the two fields are cleared, because the copy is made from the row
        // while it still carries its version.
        InsertFrozenCopy(conn, QStringLiteral("projekt"), ds, key);
        if (QObject* show = Find(side.show)) SetTag(show, 0);
        {
            // The controls stay detached for the short edit and are attached again at the end of
            // the block, before the commit.
            ControlsOff off(ds);
            if (!Editing(ds)) ds.Edit();
            WriteLocked(ds.FindField(QStringLiteral("ProjektVersion_ID")), QVariant());
            WriteLocked(ds.FindField(QStringLiteral("ID_ID_Version")), QVariant());
            ds.Post();
        }
        tx.Commit();
    } catch (...) {
        // The open edit is dropped before the refresh, then the list returns to the same row with
        // its stored values.
        if (Editing(ds)) ds.Cancel();
        const qint64 id = IntOf(&ds, "ID");
        ds.Refresh();
        if (id > 0) ds.Locate(QStringLiteral("ID"), qlonglong(id));
        throw;
    }
    // the position buttons follow the row now in work (qPPosAfterOpen)
    TZQuery& positions = page_.Positions(kind)->Query();
    // The positions query was not reopened, so its AfterOpen handler is called by hand.
    if (positions.Active() && positions.AfterOpen) positions.AfterOpen(positions);
}

// Shows the version whose item was clicked, or the current state for "Aktuell". A sender that is
// not an action is ignored, since the version comes from its Tag.
void TProjVersionCommands::VersionShow(RecordKind kind, QObject* sender) {
    auto* clicked = qobject_cast<QAction*>(sender);
    if (!clicked) return;
    const Side& side = SideOf(kind);
    TraceScope t(QStringLiteral("TfrmMain.") + Named(side.prefix, "ZeigAktuellClick"));
    // The items are in no exclusive group, so the old check mark has to be removed by hand.
    if (QMenu* sub = VersionSubmenu(owner_, side))
        for (QAction* a : sub->actions()) a->setChecked(false);
    clicked->setCheckable(true);
    clicked->setChecked(true);
    // Has to be set before the list is opened below, because the version shown is taken from this
    // item.
    if (QObject* show = Find(side.show)) SetTag(show, Tag(clicked));
    // the next record change reloads every sub-list
    if (kind == RecordKind::Project) page_.Shared().of(RecordKind::Project).OpenedID = 0;
    page_.Records(kind)->DoOpen(-1);
}

// ---- moving between projects and devices -------------------------------------------------

void TProjVersionCommands::MoveClick(QObject* sender) {
    auto* item = qobject_cast<QAction*>(sender);
    // The direction comes from the sender's name: mnPMoveGerat makes the project a device,
    // mnPGMoveProjekt the reverse. Any other sender changes nothing.
    const bool toDevice = item && item->objectName() == QLatin1String("mnPMoveGerat");
    if (!item || (!toDevice && item->objectName() != QLatin1String("mnPGMoveProjekt"))) return;
    // This is the side the record comes from, so the key is read there.
    const RecordKind kind = toDevice ? RecordKind::Project : RecordKind::Device;
    TraceScope t(QStringLiteral("TfrmMain.mnPMoveGeratClick"));
    const qint64 key = Key(kind);
    if (DokuReadOnlyMode() || !HasRows(List(kind)) || key <= 0) return;
    TZConnection& conn = DB();
    // sub-records would keep their link to a row of the other kind and drop out of both trees
    if (HasSubRecords(conn, key)) {
        Dialogs::instance().message(item->text(),
                                    QStringLiteral("Diesem Datensatz sind Unterprojekte zugeordnet; er kann daher nicht "
                                                   "verschoben werden."),
                                    DialogKind::Error);
        return;
    }
    // The first argument is the kind the record gets, 1 for a device and 0 for a project.
    conn.ExecSQL(MoveKindSQL(toDevice ? 1 : 0, key));
    // The record leaves one tree and appears in the other, so both are emptied, built anew and
    // opened, not only the one on show.
    for (RecordKind k : {RecordKind::Project, RecordKind::Device}) {
        TProjektRecords* r = page_.Records(k);
        r->ClearTree();
        r->TreeRefresh();
        r->DoOpen(-1);
    }
}

// ---- directories --------------------------------------------------------------------------

void TProjVersionCommands::DirectoriesClick(QObject* sender) {
    // Creates the directories named by the side's template for the current record, and enters the
    // first of them in Handbuch if that is still empty.
    auto* item = qobject_cast<QAction*>(sender);
    if (!item) return;
    const Side* side = nullptr;
    // One handler serves both menus; the name of the clicked item tells which side's list and
    // template apply.
    for (const Side& s : kSides)
        if (item->objectName() == QLatin1String(s.dirs)) side = &s;
    if (!side) return;
    TraceScope t(QStringLiteral("TfrmMain.mnPVerzClick"));
    TDataSet& ds = *List(side->kind);
    // A record without a name gets no directories.
    if (TextOf(&ds, "Bezeichnung").isEmpty()) return;
    QString lines = TemplateText(side->dirTemplate);
    // Without this each line of a text with Windows line ends would keep a carriage return at its
    // end, and so would the path.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const FieldDisplay& fd = MainFieldDisplay();
    // A blank line stays empty and is not turned into a path. The link expansion is optional;
    // without it the line goes to KorrectPath as it is.
    const DirMacroExpander macros = [&fd](const QString& line) {
        if (line.trimmed().isEmpty()) return QString();
        return KorrectPath(fd.ExpandLinkPath ? fd.ExpandLinkPath(line, false) : line);
    };
    // Looks a field up by name regardless of case and returns its text as displayed. An unknown
    // name gives no value, which the expander can tell from an empty field.
    const DirFieldLookup fields = [&ds](const QString& name) -> std::optional<QString> {
        for (int i = 0; i < ds.FieldCount(); ++i)
            if (ds.Fields(i)->FieldName().compare(name, Qt::CaseInsensitive) == 0) return ds.Fields(i)->DisplayText();
        return std::nullopt;
    };
    // Taken once for all lines, so the paths of one run agree even if it passes midnight.
    const QDateTime now = Clock::instance().now();
    QString first;
    QStringList list = lines.split(QLatin1Char('\n'));
    // A text that ends with a line break splits into one empty entry too many: "a\nb\n" gives a, b
    // and an empty one, which is dropped here.
    if (!list.isEmpty() && list.last().isEmpty()) list.removeLast();
    for (const QString& line : list) {
        const DirLine d = ExpandDirTemplate(line, fields, now, macros);
        WriteLog(QStringLiteral("CreateDirs: ") + d.path, 0, clNone);
        // One refused line is logged and skipped; the lines after it are still carried out.
        if (d.refused) {
            WriteLog(QStringLiteral("W: path refused"), 0, clLogNote);
            continue;
        }
        ForcePath(d.path);
        // Keeps the first path that was not empty; refused lines do not reach this point.
        if (first.isEmpty()) first = d.path;
    }
    // A Handbuch entry that exists is never overwritten.
    if (first.isEmpty() || !TextOf(&ds, "Handbuch").isEmpty()) return;
    // The record is put into edit but not posted here, so the path is stored only with the next
    // post and is lost if the edit is cancelled.
    if (!Editing(ds)) ds.Edit();
    WriteLocked(ds.FindField(QStringLiteral("Handbuch")), first);
}

}  // namespace vorak
