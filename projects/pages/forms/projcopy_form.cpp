// "Kopiere mit Positionen": the copy menu of the project's and the device's copy button and
// the copy of a project or device with its living main positions.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProgressBar>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/recordcopy.h"
#include "foundation/uErrMessages.h"
#include "media/bildlist.h"
#include "media/fotorecords.h"
#include "projects/data/forms/doku_form.h"
#include "projects/data/forms/projektrecords_form.h"
#include "projects/data/projversion.h"
#include "projects/pages/forms/docfilter_form.h"
#include "projects/pages/forms/pageprojekt.h"
#include "projects/pages/forms/projversion_form.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/forms/fPBar.h"

namespace vorak {

namespace {

// Gives 0 for a closed or empty dataset, an unknown field and NULL, so 0 reads as "no link" in the
// checks below.
qint64 IntOf(const TDataSet& ds, const char* field) {
    const TField* f = ds.Active() && !ds.IsEmpty() ? ds.FindField(QLatin1String(field)) : nullptr;
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// Letter case is ignored, because the case of column names can differ between databases.
bool IsColumn(const QString& name, const char* column) { return name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0; }

}  // namespace

// Reuses popProjCopy if the window already has it, adds the item and binds both copy buttons to
// the one menu. Clicks and popups go through registered names, so the same routines can also be
// called by name.
void TProjVersionCommands::CreateCopyMenu() {
    auto* pop = FindComponentAs<TPopupMenu>(owner_, QStringLiteral("popProjCopy"));
    if (!pop) pop = MakeComponent<TPopupMenu>(owner_, QStringLiteral("popProjCopy"), owner_);
    auto* item = MakeComponent<QAction>(owner_, QStringLiteral("mnCpProjMit"), QStringLiteral("Kopiere mit Positionen"), pop);
    pop->addAction(item);
    // Each handler registered here runs inside RunLogged, and the function is copied into the
    // lambda because this helper is gone by the time it is called.
    auto named = [this](const QString& n, std::function<void(QObject*)> fn) {
        RegisterHandler(owner_, n, [fn](QObject* s) { RunLogged([&] { fn(s); }); });
    };
    named(QStringLiteral("popProjCopyPopup"), [this](QObject*) { CopyMenuPopup(); });
    named(QStringLiteral("mnCpProjMitClick"), [this](QObject*) { CopyWithPositions(); });
    // The item's state is worked out anew each time just before the menu appears.
    QObject::connect(pop, &QMenu::aboutToShow, this, [this, pop] { CallHandler(owner_, QStringLiteral("popProjCopyPopup"), pop); });
    QObject::connect(item, &QAction::triggered, this, [this, item] { CallHandler(owner_, QStringLiteral("mnCpProjMitClick"), item); });
    // the right release on either copy button opens the menu below it
    named(QStringLiteral("spPCopyMouseUp"), [this, pop](QObject* s) {
        auto* b = qobject_cast<QWidget*>(s);
        if (b) page_.PopupAt(pop, b->mapToGlobal(QPoint(0, b->height())));
    });
    // The button passed as sender only decides where the menu opens; which record is copied
    // follows from KindInForce when the item is clicked.
    for (RecordKind kind : {RecordKind::Project, RecordKind::Device}) {
        QObject* button = Find(kindInfo(kind).btnCopy);
        OnRightRelease(button, [this, button] { CallHandler(owner_, QStringLiteral("spPCopyMouseUp"), button); });
    }
}

void TProjVersionCommands::CopyMenuPopup() {
    TDataSet& ds = *List(KindInForce());
    if (QAction* a = Item("mnCpProjMit")) {
        // With no current row or no such column f is null and the item is disabled. It is enabled
        // only for a row whose ID_ID_Version is NULL, and not in read-only mode.
        const TField* f = ds.Active() && !ds.IsEmpty() ? ds.FindField(QStringLiteral("ID_ID_Version")) : nullptr;
        a->setEnabled(f && f->IsNull() && !DokuReadOnlyMode());
    }
}

// The copy button's own handler creates the new record in insert state; this method then corrects
// name, version links and picture, posts it and appends the positions one by one under the new ID.
// Everything from the insert to the last position lies in one transaction.
void TProjVersionCommands::CopyWithPositions() {
    const RecordKind kind = KindInForce();
    const RecordKindInfo& k = kindInfo(kind);
    TProjektRecords& records = *page_.Records(kind);
    TZQuery& ds = records.Query();
    const qint64 source = Key(kind);
    // Repeats the menu's conditions, since the handler can be called by name without the menu
    // having been opened.
    if (source == 0 || IntOf(ds, "ID_ID_Version") >= 1 || DokuReadOnlyMode()) return;
    TraceScope t(QStringLiteral("TfrmMain.mnCpProjMitClick"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on each way out, the early return and the exception
    // included.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    // Open input is stored first, so the copy starts from what the user sees.
    if (Editing(ds)) ds.Post();
    // Picture and name are read now, because after spCopyClick the list stands on the new row.
    const qint64 foto = IntOf(ds, "Foto_ID");
    TZConnection& conn = DB();
    const QString name =
        FreeProjektCopyName(conn, QLatin1String(k.nameCheckKind), ds.FieldByName(QStringLiteral("Bezeichnung"))->AsString());
    std::unique_ptr<TfrmPBar> bar;
    qint64 copy = 0;
    try {
        // the record and its positions are one copy: a failure keeps neither
        TransactionGuard tx(conn);
        CallHandler(owner_, QStringLiteral("spCopyClick"), Find(k.btnCopy));
        // If the handler did not start an insert there is nothing to copy into; the guard goes out
        // of scope without a commit.
        if (ds.State() != TDataSetState::Insert) return;
        CallHandler(owner_, QLatin1String(k.enableRoutine), nullptr);
        // The new record must not point to a version of the source, so both links are cleared if
        // the copy handler carried them over.
        for (const char* n : {"ProjektVersion_ID", "ID_ID_Version"})
            if (TField* f = ds.FindField(QLatin1String(n)); f && !f->IsNull()) WriteLocked(f, QVariant());
        ds.FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(name);
        // The copy gets the ID that FotoCopy returns rather than sharing the source's Foto_ID; a
        // source without a picture leaves NULL.
        WriteLocked(ds.FindField(QStringLiteral("Foto_ID")), foto < 1 ? QVariant() : QVariant(qlonglong(FotoCopy(conn, foto, true))));
        if (TBildList* strip = records.PictureStrip ? records.PictureStrip(QLatin1String(k.pictureStrip)) : nullptr)
            strip->SetFotoID(false, IntOf(ds, "Foto_ID"), 0, 0, 0, 0, 0);
        ds.Post();
        // The key is known only after the post, and the positions below need it as their
        // Projekt_ID.
        copy = ds.FieldByName(QStringLiteral("ID"))->AsLargeInt();
        if (copy <= 0) throw Exception(QStringLiteral("E: Error on copy the Projekt!"));

        // Count and copy use the same condition, so the bar's maximum fits the rows copied: of 12
        // positions with 2 deleted and 3 others that have an ID_ID_Version, 7 are counted and 7
        // copied.
        const QString living = QStringLiteral(" AND ID_ID_Version IS NULL AND Geloescht IS NULL");
        bar = std::make_unique<TfrmPBar>(owner_);
        bar->HideMessage();
        {
            std::unique_ptr<TZReadOnlyQuery> n(CreateROQuery(&conn));
            n->SQL().SetText(QStringLiteral("SELECT COUNT(ID) AS cnt FROM projektpos WHERE Projekt_ID = ") +
                             QString::number(source) + living);
            n->Open();
            bar->pBar->setMaximum(n->IsEmpty() ? 0 : n->FieldByName(QStringLiteral("cnt"))->AsInteger());
        }
        bar->pBar->setValue(0);
        bar->show();
        bar->repaint();
        std::unique_ptr<TZReadOnlyQuery> src(CreateROQuery(&conn));
        src->SQL().SetText(QStringLiteral("SELECT * FROM projektpos WHERE Projekt_ID = ") + QString::number(source) + living);
        src->Open();
        std::unique_ptr<TZQuery> dst(CreateQuery(&conn));
        // Selecting by the new ID ties this query to the copy, so the source's rows are never
        // touched through it.
        dst->SQL().SetText(QStringLiteral("SELECT * FROM projektpos WHERE Projekt_ID = ") + QString::number(copy));
        dst->SetUpdateTable(QStringLiteral("projektpos"));
        dst->BeforePost = [](TDataSet& d) { qryBeforePost(d); };
        dst->Open();
        for (src->First(); !src->Eof(); src->Next()) {
            dst->Append();
            for (int i = 0; i < src->FieldCount(); ++i) {
                TField* from = src->Fields(i);
                TField* to = dst->FindField(from->FieldName());
                const QString n = from->FieldName();
                // ID and the two GUID columns identify a single row, and ProjektVersion_ID belongs
                // to the source's version, so none of them is taken over. NULL values are skipped,
                // which leaves the field as Append set it up.
                if (!to || from->IsNull() || IsColumn(n, "ID") || IsColumn(n, "IDGUID") || IsColumn(n, "IDGUIDT") ||
                    IsColumn(n, "ProjektVersion_ID"))
                    continue;
                // Only the parent link changes: copying record 40 to 57 gives each new position
                // Projekt_ID 57.
                if (IsColumn(n, "Projekt_ID")) WriteLocked(to, qlonglong(copy));
                else CopyFieldValue(from, to);
            }
            dst->Post();
            bar->pBar->setValue(bar->pBar->value() + 1);
            bar->repaint();
        }
        tx.Commit();
    } catch (...) {
        // The progress bar goes first, so it does not stand over the window while the list is
        // restored and the error is reported.
        bar.reset();
        // nothing of the copy was kept: the list goes back to the source
        if (Editing(ds)) ds.Cancel();
        ds.Refresh();
        // If the source is not among the rows now loaded, SelectNode is asked to bring it back.
        if (!ds.Locate(QStringLiteral("ID"), qlonglong(source))) records.SelectNode(source);
        throw;
    }
    {
        // The block ends before Locate, so the controls are connected again when the list moves to
        // the copy.
        ControlsOff off(ds);
        ds.Refresh();
    }
    // The copy is already committed here, so failing to show it is only logged and not thrown.
    if (ds.Locate(QStringLiteral("ID"), qlonglong(copy))) ds.RequestCentreRow();
    else if (!records.SelectNode(copy)) WriteLog(QStringLiteral("E: Error on copy the Projekt!"), 0, clLogError);
    bar.reset();
}

}  // namespace vorak
