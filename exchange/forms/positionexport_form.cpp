// The position menus' template export and stock list. popPPExp prepares its items each time
// it opens; the template submenu is rebuilt then, so templates added to the directory show
// up at once.
#include "exchange/forms/positionexport_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "exchange/positionexport.h"
#include "exchange/stocklist.h"
#include "projects/data/bomexport.h"
#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "foundation/guardedrun.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// Without a main host the line is dropped silently. The error flag only selects the clLogError
// colour; the kind passed on is 0 either way.
void logLine(const QString& text, bool error = false) {
    if (TMainHost* h = TMainHost::instance()) h->LogMsg(text, 0, error ? int(clLogError) : 0);
}

// With no main host this answers false, so the menu's write items are then not held back by
// read-only mode.
bool readOnly() {
    TMainHost* h = TMainHost::instance();
    return h && h->ReadOnlyMode();
}

// Null, closed and empty datasets all count as having no rows, so a failed component lookup can be
// passed straight in. intOf and textOf rely on this for their own null handling.
bool hasRows(TDataSet* ds) { return ds && ds->Active() && !ds->IsEmpty(); }

// A missing dataset, an absent column and NULL all come back as 0, the same as a stored 0. Callers
// therefore read 0 as "no record" and test with == 0 or > 0.
qint64 intOf(TDataSet* ds, const char* field) {
    TField* f = hasRows(ds) ? ds->FindField(QLatin1String(field)) : nullptr;
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

QString textOf(TDataSet* ds, const char* field) {
    TField* f = hasRows(ds) ? ds->FindField(QLatin1String(field)) : nullptr;
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Qt keeps override cursors on a stack, so each set needs exactly one restore. Leaving that to the
// destructor covers the early returns and exceptions of the export methods.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The controls of a list held, and the row it showed found again, on every path.
class HoldRow {
public:
    // The ID has to be read before the caller starts moving the cursor. The dataset is used
    // unchecked here, so callers test hasRows first.
    explicit HoldRow(TDataSet* ds) : ds_(ds) {
        id_ = intOf(ds, "ID");
        ds_->DisableControls();
    }
    // Locate runs while the controls are still disabled, so they do not follow the jump back. An
    // ID of 0 means there was no row to return to, and then only the controls are released.
    ~HoldRow() {
        if (id_ > 0) ds_->Locate(QStringLiteral("ID"), QVariant::fromValue(id_));
        ds_->EnableControls();
    }

private:
    TDataSet* ds_;
    qint64 id_ = 0;
};

// The text handler and (for floats) the display format of the page's column of the same name.
void takeDisplay(TDataSet* from, TField* to, const QString& name) {
    // A page dataset that is null or lacks the column leaves the export field with its own
    // formatting.
    TField* s = from ? from->FindField(name) : nullptr;
    if (!s) return;
    if (s->OnGetText) to->OnGetText = s->OnGetText;
    // The format is taken over only when both sides are float columns, because a numeric format
    // has no meaning for a text or date field on either end.
    if (IsFloatColumn(s) && IsFloatColumn(to)) to->SetDisplayFormat(s->DisplayFormat());
}

// Holds no dataset pointers: each call looks its components up by name, so a component that is
// absent at that moment simply yields null and is treated as having no rows.
class TPositionExportForm {
public:
    TPositionExportForm(QWidget* form, TPositionExportHost host) : form_(form), host_(std::move(host)) {}

    TDataSet* dataset(const char* name) const { return dynamic_cast<TDataSet*>(FindComponent(form_, QLatin1String(name))); }
    QAction* action(const char* name) const { return FindComponentAs<QAction>(form_, QLatin1String(name)); }

    // Chooses between the project's and the device's datasets. A missing page control or one
    // without an active page counts as the device side.
    bool projectSide() const {
        auto* pg = FindComponentAs<TPageControl>(form_, QStringLiteral("pgProjMain"));
        return pg && pg->ActivePage() && pg->ActivePage()->objectName() == QLatin1String("tabPProjekt");
    }

    void popPPExpPopup(QMenu* submenu) {
        TraceScope trace(QStringLiteral("TfrmMain.popPPExpPopup"));
        if (auto* w = FindComponentAs<QWidget>(form_, QStringLiteral("tabPPos"))) w->setFocus();
        const bool ro = readOnly();
        TDataSet* proj = dataset("qProjekt");
        TDataSet* pos = dataset("qPPos");
        auto enable = [this](const char* name, bool on) {
            if (QAction* a = action(name)) a->setEnabled(on);
        };
        auto* filter = FindComponentAs<QAbstractButton>(form_, QStringLiteral("spFilterGehVariante"));
        // Needs the variant filter button pressed, at least one position and write access. If the
        // form has no such button, the item stays disabled.
        enable("mnPPSetBauteil", filter && filter->isChecked() && hasRows(pos) && !ro);
        enable("mnPPEPreis", !ro);
        // A missing or NULL ProjektVersion_ID counts as 0 and leaves these items available in
        // write mode; a value such as 7 turns them off.
        const bool cadImport = !ro && intOf(proj, "ProjektVersion_ID") == 0;
        enable("mnPPImportCAD", cadImport);
        enable("mnPPSchnell", cadImport);
        // The one item here that does not depend on read-only mode; it only needs a text in the
        // position's Info.
        enable("mnPPInfoEtikett", !textOf(pos, "Info").isEmpty());
        enable("mnPPosToHist", !ro && hasRows(pos));
        enable("mnPPEPreisVon", !ro);
        enable("mnPPEPreisIn", !ro && intOf(proj, "BauteilVariante_ID") > 0);
        // The order of the && matters: the check runs a database query each time the menu opens,
        // so it is skipped when cadImport already rules the item out.
        if (QAction* copy = action("mnPPCopyItemVal")) copy->setEnabled(cadImport && copyItemValAllowed(pos));

        // the template submenu
        for (QAction* a : submenu->actions()) {
            // actions() returned a copy of the list, so removing entries does not disturb the
            // loop. deleteLater postpones the destruction to the event loop, which keeps an action
            // alive while its own signal is still being handled.
            submenu->removeAction(a);
            a->deleteLater();
        }
        // Starts disabled; only adding a template below switches it on again.
        submenu->menuAction()->setEnabled(false);
        QStringList names;
        // With an empty directory the pattern would be relative and would search the working
        // directory, so no search is made at all.
        if (!VorlageDir.isEmpty()) {
            TSearchRec rec;
            for (int r = FindFirstU8(VorlageDir + QStringLiteral("ProjektExp_*.ini"), faAnyFile, rec); r == 0; r = FindNextU8(rec)) {
                // faAnyFile lets directories through as well, and one could match the pattern by
                // name.
                if (rec.Attr & faDirectory) continue;
                QString base = rec.Name;
                // Cuts at the last dot and then after the first underscore:
                // "ProjektExp_My_List.v2.ini" becomes "ProjektExp_My_List.v2" and then the caption
                // "My_List.v2". A file named "ProjektExp_.ini" yields an empty caption and is left
                // out.
                if (const qsizetype dot = base.lastIndexOf(QLatin1Char('.')); dot >= 0) base = base.left(dot);
                const qsizetype us = base.indexOf(QLatin1Char('_'));
                const QString caption = us >= 0 ? base.mid(us + 1) : QString();
                if (!caption.isEmpty()) names << caption;
            }
            FindCloseU8(rec);
        }
        names.sort(Qt::CaseInsensitive);
        for (const QString& caption : names) {
            auto* a = new QAction(caption, submenu);
            // mnExpVorlage1Click builds the file path from this property and falls back to the
            // visible text only when it is empty, so a later change to the text does not select
            // another file.
            a->setProperty("TemplateName", caption);
            // The raw this is kept alive by the handlers registered in WirePositionExport, which
            // share ownership of the object. With form_ as context, the connection ends when the
            // window is destroyed.
            QObject::connect(a, &QAction::triggered, form_, [this, a] {
                RunReported(a, [&] { CallHandler(form_, QStringLiteral("mnExpVorlage1Click"), a); });
            });
            submenu->addAction(a);
            submenu->menuAction()->setEnabled(true);
        }
        // keeps the disabled submenu showing as one
        if (names.isEmpty()) submenu->addAction(new QAction(QString(), submenu));
    }

    // True when the current position has a part and the same project holds another position with
    // equal Wert and Gehause but neither part nor variant. For example, a position with Bauteil_ID
    // 12, "100n" and "0603" qualifies if a second "100n"/"0603" row has 0 or NULL in both ID
    // columns.
    bool copyItemValAllowed(TDataSet* pos) const {
        if (intOf(pos, "Bauteil_ID") == 0) return false;
        const QString wert = textOf(pos, "Wert");
        const QString gehause = textOf(pos, "Gehause");
        if (wert.isEmpty() || gehause.isEmpty()) return false;
        const qint64 project = host_.projectId ? host_.projectId() : 0;
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        // The IDs are integers and are written into the statement; Wert and Gehause are free text
        // and go in as parameters, so a quote inside them stays part of the value.
        q->SQL().Add(QStringLiteral("SELECT ID FROM projektpos WHERE Projekt_ID=") + QString::number(project));
        q->SQL().Add(QStringLiteral(" AND ID<>") + QString::number(intOf(pos, "ID")));
        q->SQL().Add(QStringLiteral(" AND (Bauteil_ID=0 OR Bauteil_ID IS NULL)"));
        q->SQL().Add(QStringLiteral(" AND (BauteilVariante_ID=0 OR BauteilVariante_ID IS NULL)"));
        q->SQL().Add(QStringLiteral(" AND Wert= :Wert"));
        q->SQL().Add(QStringLiteral(" AND Gehause= :Gehause"));
        q->ParamByName(QStringLiteral("Wert"))->SetAsString(wert);
        q->ParamByName(QStringLiteral("Gehause"))->SetAsString(gehause);
        q->Open();
        return !q->IsEmpty();
    }

    // Collects the position IDs of the active side, opens one query over them, gives its fields
    // the page's display settings and passes the open query with the template to
    // RunPositionExport.
    void mnExpVorlage1Click(QObject* sender) {
        TraceScope trace(QStringLiteral("TfrmMain.mnExpVorlage1Click"));
        auto* item = qobject_cast<QAction*>(sender);
        if (!item) return;
        WaitCursor wait;
        const bool project = projectSide();
        TDataSet* main = dataset(project ? "qProjekt" : "qPGeraet");
        TDataSet* pos = dataset(project ? "qPPos" : "qPGPos");
        if (!hasRows(pos)) return;
        const qint64 ownerId = intOf(main, "ID");
        const QString name = item->property("TemplateName").toString();
        const QString path = VorlageDir + QStringLiteral("ProjektExp_") + (name.isEmpty() ? item->text() : name) + QStringLiteral(".ini");
        if (!FileExistsU8(path)) {
            logLine(QStringLiteral("E: File not found: ") + path, true);
            return;
        }
        QList<qint64> ids;
        {
            // The scope ends before the export query is built, so the page is back on its row and
            // its controls are live again before the longer work starts.
            HoldRow hold(pos);
            // The field object follows the cursor, so one lookup serves the whole walk. The IDs
            // come out in the dataset's current order and cover only the rows it delivers.
            TField* id = pos->FieldByName(QStringLiteral("ID"));
            for (pos->First(); !pos->Eof(); pos->Next()) ids << id->AsLargeInt();
        }
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        for (const QString& l : PositionExportSql(ownerId, ids)) q->SQL().Add(l);
        q->Open();
        // The heading of the log entry is the submenu's own caption, with a fixed text if the
        // action is missing or has none.
        QAction* menu = action("mnExpVorlage1");
        logLine((menu && !menu->text().isEmpty() ? menu->text() : QStringLiteral("Export Vorlage")) + QStringLiteral(": ") + path);
        logLine(QStringLiteral("Field list:"));
        QStringList fieldNames;
        for (int i = 0; i < q->FieldCount(); ++i) fieldNames << q->Fields(i)->FieldName();
        logLine(fieldNames.join(QLatin1Char(',')));
        // The fields exist only once the query is open, so this has to follow Open. The prefix
        // picks the source dataset and its three characters are cut off: a column BV_Info would
        // take its display from Info of qBVari, while a column without a known prefix looks for
        // its full name among the positions.
        for (int i = 0; i < q->FieldCount(); ++i) {
            TField* f = q->Fields(i);
            const QString n = f->FieldName();
            if (n.startsWith(QLatin1String("BV_"), Qt::CaseInsensitive))
                takeDisplay(dataset("qBVari"), f, n.mid(3));
            else if (n.startsWith(QLatin1String("GH_"), Qt::CaseInsensitive))
                takeDisplay(dataset("qGehause"), f, n.mid(3));
            else if (n.startsWith(QLatin1String("PR_"), Qt::CaseInsensitive))
                takeDisplay(main, f, n.mid(3));
            else
                takeDisplay(pos, f, n);
        }

        ExportWriteEnv env;
        env.tempDir = TempDir;
        env.mainName = textOf(main, "Bezeichnung");
        env.decimalSeparator = DecimalSeparator();
        env.log = [](const QString& line, bool error) { logLine(line, error); };
        RunPositionExport(*q, TIniFile(TStringListUTF8::ReadText(path)), env);
    }

    // Serves the items of both menus. The active tab, not the clicked item, decides whether
    // project or device positions are listed.
    void mnPPExpMaterialClick() {
        TraceScope trace(QStringLiteral("TfrmMain.mnPPExpMaterialClick"));
        const QString path = VorlageDir + QStringLiteral("MaterialListe_1.htm");
        if (!FileExistsU8(path)) {
            logLine(QStringLiteral("C: File not found: ") + path + QStringLiteral(" (mnPPExpMaterialClick)"));
            return;
        }
        WaitCursor wait;
        const bool project = projectSide();
        TDataSet* main = dataset(project ? "qProjekt" : "qPGeraet");
        TDataSet* pos = dataset(project ? "qPPos" : "qPGPos");
        if (!hasRows(pos)) return;
        // A pending edit is posted before the walk, so the list is built from the values the user
        // has just entered.
        if (pos->State() == TDataSetState::Edit || pos->State() == TDataSetState::Insert) pos->Post();
        TMemDataset list;
        {
            // The memory dataset is filled while the page is held; printing then works on that
            // copy and no longer moves the page's cursor.
            HoldRow hold(pos);
            CollectStockList(*pos, list);
        }
        if (list.IsEmpty()) return;
        // The query gets only its text here and is handed over unopened, as the detail source of
        // the list.
        std::unique_ptr<TZReadOnlyQuery> stock(CreateROQuery(&DB()));
        for (const QString& l : StockListSql()) stock->SQL().Add(l);
        // Without the callback the printer receives a default-constructed environment.
        const ListPrintEnv env = host_.listEnv ? host_.listEnv() : ListPrintEnv{};
        PrintListeDet(path, &list, stock.get(), main, env);
    }

    // "Export BOM": the project's positions grouped by variant (else by value and package)
    // into the list template BOM_1.htm, each line with the offers of its variant
    void mnPPExpBOMClick() {
        TraceScope trace(QStringLiteral("TfrmMain.mnPPExpBOMClick"));
        const QString path = VorlageDir + QStringLiteral("BOM_1.htm");
        if (!FileExistsU8(path)) {
            logLine(QStringLiteral("C: File not found: ") + path + QStringLiteral(" (mnPPExpBOMClick)"));
            return;
        }
        WaitCursor wait;
        // Fixed to the project's datasets with no look at the active tab, as this item is added
        // only to popPPExp.
        TDataSet* pos = dataset("qPPos");
        if (!hasRows(pos)) return;
        if (pos->State() == TDataSetState::Edit || pos->State() == TDataSetState::Insert) pos->Post();
        TMemDataset bom;
        {
            HoldRow hold(pos);
            // Reads from the inside out: the positions are read first, then grouped into lines,
            // and only then written into the memory dataset. All of it needs the hold, because pos
            // is used at both ends.
            FillBomList(*pos, BuildBomLines(ReadBomPositions(*pos)), bom);
        }
        if (bom.IsEmpty()) return;
        std::unique_ptr<TZReadOnlyQuery> detail(CreateROQuery(&DB()));
        detail->SQL().SetText(BomDetailSql().join(QLatin1Char('\n')));
        const ListPrintEnv env = host_.listEnv ? host_.listEnv() : ListPrintEnv{};
        PrintListeDet(path, &bom, detail.get(), dataset("qProjekt"), env);
    }

private:
    QWidget* form_;
    TPositionExportHost host_;
};

// Reuses an action of this name if the form already has one, otherwise creates it. The handler
// name is captured as a bare pointer, so pass a string literal or other text that outlives the
// form.
QAction* menuItem(QWidget* form, QMenu* pop, const char* name, const QString& caption, const char* handler) {
    auto* a = FindComponentAs<QAction>(form, QLatin1String(name));
    if (!a) a = MakeComponent<QAction>(form, QLatin1String(name), caption, pop);
    a->setText(caption);
    // Taking the action out first moves one that is already in the menu to the end, so the items
    // appear in the order of the calls.
    pop->removeAction(a);
    pop->addAction(a);
    QObject::connect(a, &QAction::triggered, form, [form, a, handler] {
        RunReported(a, [&] { CallHandler(form, QLatin1String(handler), a); });
    });
    return a;
}

TPopupMenu* menuOf(QWidget* form, const char* name) {
    auto* pop = FindComponentAs<TPopupMenu>(form, QLatin1String(name));
    return pop ? pop : MakeComponent<TPopupMenu>(form, QLatin1String(name), form);
}

}  // namespace

// The handlers each hold a share of the export object, which therefore lives as long as they stay
// registered. Call this once per form: another call would connect the reused items a second time
// and run their handlers twice per click.
void WirePositionExport(QWidget* form, const TPositionExportHost& host) {
    auto exp = std::make_shared<TPositionExportForm>(form, host);
    TPopupMenu* pp = menuOf(form, "popPPExp");
    TPopupMenu* pg = menuOf(form, "popPGPExp");

    auto* templates = new QMenu(QStringLiteral("Export Vorlage"), pp);
    templates->setObjectName(QStringLiteral("mnExpVorlage1Menu"));
    QAction* templatesItem = templates->menuAction();
    templatesItem->setObjectName(QStringLiteral("mnExpVorlage1"));
    // A submenu's action is created by Qt and not through MakeComponent, so it is registered by
    // hand; mnExpVorlage1Click looks it up by this name.
    RegisterComponent(form, templatesItem);
    pp->addAction(templatesItem);
    menuItem(form, pp, "mnPPExpBOM", QStringLiteral("Export BOM"), "mnPPExpBOMClick");
    menuItem(form, pp, "mnPPExpMaterial", QStringLiteral("Export Lagerliste"), "mnPPExpMaterialClick");
    menuItem(form, pg, "mnPGPExpMaterial", QStringLiteral("Export Lagerliste"), "mnPPExpMaterialClick");

    RegisterHandler(form, QStringLiteral("popPPExpPopup"), [exp, templates](QObject*) { exp->popPPExpPopup(templates); });
    RegisterHandler(form, QStringLiteral("mnExpVorlage1Click"), [exp](QObject* s) { exp->mnExpVorlage1Click(s); });
    RegisterHandler(form, QStringLiteral("mnPPExpMaterialClick"), [exp](QObject*) { exp->mnPPExpMaterialClick(); });
    RegisterHandler(form, QStringLiteral("mnPPExpBOMClick"), [exp](QObject*) { exp->mnPPExpBOMClick(); });
    // aboutToShow fires before the menu appears, so the enable states and the template list are
    // settled by the time the user sees them.
    QObject::connect(pp, &QMenu::aboutToShow, form, [form, pp] {
        RunReported(pp, [&] { CallHandler(form, QStringLiteral("popPPExpPopup"), pp); });
    });
}

}  // namespace vorak
