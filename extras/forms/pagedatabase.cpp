/*
 * Builds an SQL console page and runs what is typed there. A click on the execute button takes the
 * text of the visible editor, sorts it into result set, multi-row insert or plain statements, and
 * refuses everything but result sets in read-only mode. An opened result goes through one shared
 * query, which feeds both the grid and the memo below it, and its columns are then formatted by
 * name and type. The events of that query switch the buttons and export entries, so their state
 * follows the dataset and not the clicks. A double click on an id column jumps to the record it
 * refers to.
 */
#include "extras/forms/pagedatabase.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "extras/extrashost.h"
#include "extras/forms/dbtree.h"
#include "extras/forms/sqleditor.h"
#include "extras/sqlconsole.h"
#include "extras/sqlscript.h"
#include "foundation/dialogs.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

const char* const kReadOnlyRefusal = "Nur-Lese-Modus: nur Abfragen erlaubt.";

bool isInteger(TFieldKind k) {
    return k == TFieldKind::Smallint || k == TFieldKind::Integer || k == TFieldKind::Word ||
           k == TFieldKind::Largeint || k == TFieldKind::AutoInc;
}

bool isFloat(TFieldKind k) {
    return k == TFieldKind::Float || k == TFieldKind::Currency || k == TFieldKind::BCD || k == TFieldKind::FMTBcd;
}

bool isDateTime(TFieldKind k) {
    return k == TFieldKind::DateTime || k == TFieldKind::Date || k == TFieldKind::TimeStamp;
}

// Column names are compared without regard to case, so AENDDATUM in a result is still treated as
// AendDatum.
bool same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Turns a cell into an id, with 0 for "no target": a missing field, NULL, text that is not a
// number, zero and negative values all end there. " 42 " gives 42, while "12a" and "-3" give 0.
qint64 positiveNumber(const TField* f) {
    if (!f || f->IsNull()) return 0;
    bool ok = false;
    const qint64 v = f->AsString().trimmed().toLongLong(&ok);
    return ok && v > 0 ? v : 0;
}

// The busy cursor of a run, back on every way out.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { Restore(); }
    // Can be called early, before a message box, so the user doesn't face the box with a busy
    // cursor. The flag makes the later call from the destructor do nothing; a second restore would
    // take away an override cursor set by someone else.
    void Restore() {
        if (on_) QApplication::restoreOverrideCursor();
        on_ = false;
    }
    bool on_ = true;
};

}  // namespace

TPageDatabase::TPageDatabase(QWidget* owner, TTabSheet* tab) : TMainPage(owner, tab) {}

TPageDatabase::~TPageDatabase() {
    // These handlers hold a pointer to this page. They are emptied so that opening or closing the
    // dataset from here on can't call into a page that is being destroyed.
    if (qDebug_) {
        qDebug_->AfterOpen = nullptr;
        qDebug_->AfterClose = nullptr;
        qDebug_->BeforeClose = nullptr;
    }
}

// One name can stand for a button or for a menu action, so both casts are tried. A name that is
// not found fails both and changes nothing, which lets the dataset events run before all entries
// of the export menu exist.
void TPageDatabase::SetEnabled(const char* name, bool on) {
    QObject* o = Find(QLatin1String(name));
    if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(on);
    if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(on);
}

// The order matters: the query and its data source come first because the grid and the memo bind
// to them, then the widgets, then the dataset events. The closing call that sets the initial
// button states has to come last.
void TPageDatabase::CreateComponents() {
    TTabSheet* tab = Tab();
    tab->setCaption(QStringLiteral("Datenbank"));
    tab->setProperty("HelpContext", 9700);

    // the result list
    qDebug_ = Make<TZQuery>(QStringLiteral("qDebug"), Owner());
    qDebug_->SetConnection(&DB());
    SetTag(qDebug_, -1);
    // The data source has no Qt parent; the page owns it through the smart pointer. Registering it
    // only makes it known to the owner by name.
    dsDebug_ = std::make_unique<TDataSource>();
    dsDebug_->setObjectName(QStringLiteral("dsDebug"));
    dsDebug_->SetDataSet(qDebug_);
    RegisterComponent(Owner(), dsDebug_.get());

    // the top bar
    auto* top = Make<TPanel>(QStringLiteral("panTopDebug"), tab);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(2, 0, 2, 0);
    bar->addWidget(new QLabel(QStringLiteral("Datenbank-Manipulation mit SQL-Befehl"), top));
    auto* multi = Make<QCheckBox>(QStringLiteral("chkDebErwIns"), QStringLiteral("MultiInsert"), top);
    multi->setToolTip(QStringLiteral("Mehrere Datensätze mit einem INSERT-Befehl verarbeiten"));
    bar->addWidget(multi);
    auto* exec = Make<QPushButton>(QStringLiteral("btnDebugSQL"), QStringLiteral("&Execute"), top);
    bar->addWidget(exec);
    auto* newTab = Make<QPushButton>(QStringLiteral("btnDebugSqlNew"), QStringLiteral("+ SQL Tab"), top);
    bar->addWidget(newTab);
    MakeBarButton(Owner(), "spDExp", "Import/Export", "Import/Export", top, bar);
    MakeBarButton(Owner(), "spDPrint", "Drucken", "Drucken", top, bar);
    MakeBarButton(Owner(), "spDSave", "Speichern", "Speichern", top, bar);
    MakeBarButton(Owner(), "spDAbort", "Abbrechen", "Abbrechen", top, bar);
    MakeBarButton(Owner(), "spDDelete", "Löschen", "Löschen", top, bar);
    bar->addStretch(1);
    Column(tab)->addWidget(top);

    // tree | editors over the result and its memo
    auto* split = new QSplitter(Qt::Horizontal, tab);
    QTreeWidget* tv = CreateDatabaseTreeView(Owner(), split);
    // A double click on the tree puts the name into the editor, so it must not start editing the
    // entry. The tree gives names away by dragging but takes no drops.
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv->setDragEnabled(true);
    tv->setDragDropMode(QAbstractItemView::DragOnly);
    split->addWidget(tv);
    auto* right = new QSplitter(Qt::Vertical, split);
    auto* pg = Make<TPageControl>(QStringLiteral("pgExDbSQL"), right);
    // A single tab needs no tab bar; btnDebugSqlNewClick shows it when the second editor is added.
    pg->tabBar()->hide();
    auto* sheet = Make<TTabSheet>(QStringLiteral("tabSQL1"), pg, QStringLiteral("SQL 1"));
    auto* editor = Make<TSqlEditor>(QStringLiteral("memDebugSQL"), sheet);
    lexer_ = new TSqlLexer(editor);
    lexer_->SetTableNames(SqlHighlighterTables(Owner()));
    editor->setLexer(lexer_);
    editor->setText(QStringLiteral("SELECT * FROM "));
    // Has to follow setText, so that the start text doesn't count as a change made by the user.
    editor->ClearChangeMarks();
    // Only drags that start in the database tree are accepted, which is checked by comparing the
    // source object itself.
    editor->AcceptsDrag = [tv](QObject* source) { return source == tv; };
    editor->OnDragDrop = [this](TSqlEditor* target, QObject* source, QPoint pos) {
        Guarded([&] { memDebugSQLDragDrop(target, source, pos); });
    };
    // the completion: Ctrl+Space, six lines, any case, a single proposal taken at once
    auto* apis = new TSqlCompletion(lexer_, [this] { return SqlCompletionWords(Owner()); });
    lexer_->setAPIs(apis);
    editor->setAutoCompletionSource(QsciScintilla::AcsAPIs);
    // -1 turns off the list that would open while typing, so the shortcut below is the way to open
    // it.
    editor->setAutoCompletionThreshold(-1);
    editor->setAutoCompletionCaseSensitivity(false);
    editor->setAutoCompletionUseSingle(QsciScintilla::AcusAlways);
    editor->SendScintilla(QsciScintillaBase::SCI_AUTOCSETMAXHEIGHT, 6L);
    // Typing one of these characters closes an open completion list without taking a proposal.
    editor->SendScintilla(QsciScintillaBase::SCI_AUTOCSTOPS, 0UL, "()[]<>\"'`´%*");
    auto* complete = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Space")), editor);
    // Limits the shortcut to the time when the focus is in this editor, so the editors of further
    // tabs don't react to it.
    complete->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(complete, &QShortcut::activated, editor, [editor] { editor->autoCompleteFromAPIs(); });
    Column(sheet)->addWidget(editor);
    right->addWidget(pg);
    auto* grid = Make<TDBGrid>(QStringLiteral("grdDebug"), right);
    grid->SetDataSource(dsDebug_.get());
    right->addWidget(grid);
    // The memo gets its data source but no field yet. It shows a column once a cell of the grid is
    // clicked, and qDebugAfterClose takes the field away again.
    auto* memo = Make<TDBMemo>(QStringLiteral("dbmemExtraDB"), right);
    memo->SetDataSource(dsDebug_.get());
    right->addWidget(memo);
    right->setStretchFactor(0, 2);
    right->setStretchFactor(1, 3);
    right->setStretchFactor(2, 1);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 4);
    Column(tab)->addWidget(split, 1);

    // the export menu's list entries (the database transfer and the CAD views join it below them)
    auto* pop = Make<TPopupMenu>(QStringLiteral("popExp"), Owner());
    // The lambda keeps only a view of the handler name, not a copy, so pass string literals here.
    // The name is resolved when the action is triggered, so the handler may be registered later
    // than the entry.
    auto entry = [&](const char* name, const char* text, const char* handler) {
        auto* a = Make<QAction>(QLatin1String(name), Owner());
        a->setText(QString::fromUtf8(text));
        pop->addAction(a);
        QObject::connect(a, &QAction::triggered, this,
                         [this, a, h = QLatin1String(handler)] { Guarded([&] { CallHandler(Owner(), h, a); }); });
        return a;
    };
    entry("mnExpCSV", "Export CSV-Format", "mnExpCSVClick");
    entry("mnExpXML", "Export XML-Format", "mnExpXMLClick");

    // dataset events
    TZQuery& q = *qDebug_;
    q.BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    q.AfterOpen = [this](TDataSet&) { qDebugAfterOpen(); };
    // Goes through the owner's handler table by name, unlike the neighbouring events, which call
    // their functions directly.
    q.BeforeClose = [this](TDataSet& ds) { CallHandler(Owner(), QStringLiteral("qryBeforeClose"), &ds); };
    q.AfterClose = [this](TDataSet&) { qDebugAfterClose(); };
    q.AfterEdit = [this](TDataSet&) { qDebugAfterEdit(); };
    // This copies the handler as it is now, so the assignment of AfterEdit must stay above it. The
    // same holds for AfterPost and the two events that take it over below.
    q.AfterInsert = q.AfterEdit;
    q.BeforePost = [](TDataSet& ds) { qryBeforePost(ds); };
    q.AfterPost = [this](TDataSet&) { qDebugAfterPost(); };
    q.AfterCancel = q.AfterPost;
    q.AfterDelete = q.AfterPost;
    q.BeforeCancel = [](TDataSet& ds) { qryBeforeCancel(ds); };
    UseGenericDelete(q);

    // controls
    QObject::connect(exec, &QAbstractButton::clicked, this, [this] { Guarded([this] { btnDebugSQLClick(); }); });
    QObject::connect(newTab, &QAbstractButton::clicked, this, [this] { Guarded([this] { btnDebugSqlNewClick(); }); });
    // The button was made by MakeBarButton and is fetched by name here. It is passed on as the
    // sender to a handler that is found by name as well.
    if (auto* save = FindAs<QAbstractButton>(QStringLiteral("spDSave")))
        QObject::connect(save, &QAbstractButton::clicked, this,
                         [this, save] { Guarded([&] { CallHandler(Owner(), QStringLiteral("spSaveClick"), save); }); });
    if (auto* print = FindAs<QAbstractButton>(QStringLiteral("spDPrint")))
        QObject::connect(print, &QAbstractButton::clicked, this,
                         [this, print] { Guarded([&] { CallHandler(Owner(), QStringLiteral("spPrintClick"), print); }); });
    QObject::connect(grid, &QAbstractItemView::clicked, this, [this] { Guarded([this] { grdDebugCellClick(); }); });
    QObject::connect(grid, &QAbstractItemView::doubleClicked, this, [this] { Guarded([this] { grdDebugDblClick(); }); });
    QObject::connect(tv, &QTreeWidget::itemDoubleClicked, this, [this] { Guarded([this] { tvDatenbankDblClick(); }); });
    // the highlighter learns the table names once the tree is built
    QObject::connect(tv->model(), &QAbstractItemModel::rowsInserted, this,
                     [this] { lexer_->SetTableNames(SqlHighlighterTables(Owner())); });

    // Makes the methods callable by name through the owner, with the same guard around them as for
    // the clicks. The function is copied into the handler, since this helper ends with the method.
    auto named = [this](const char* n, std::function<void()> fn) {
        RegisterHandler(Owner(), QLatin1String(n), [fn](QObject*) { Guarded(fn); });
    };
    named("btnDebugSQLClick", [this] { btnDebugSQLClick(); });
    named("btnDebugSqlNewClick", [this] { btnDebugSqlNewClick(); });
    named("grdDebugDblClick", [this] { grdDebugDblClick(); });
    named("tvDatenbankDblClick", [this] { tvDatenbankDblClick(); });
    // The query starts closed but no close event has fired yet, so the matching button states are
    // set once by hand. Earlier in the method the call would miss widgets that don't exist yet.
    qDebugAfterClose();
}

// ---- editors --------------------------------------------------------------------------

TSqlEditor* TPageDatabase::ActiveEditor() const {
    // Searches the visible sheet for its editor and gives null if there is no page control, no
    // current sheet or no editor on it, so callers have to check the result.
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgExDbSQL"));
    QWidget* page = pg ? pg->currentWidget() : nullptr;
    return page ? page->findChild<TSqlEditor*>() : nullptr;
}

void TPageDatabase::btnDebugSqlNewClick() {
    TraceScope trace(QStringLiteral("TfrmMain.btnDebugSqlNewClick"));
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgExDbSQL"));
    auto* first = FindAs<TSqlEditor>(QStringLiteral("memDebugSQL"));
    if (!pg || !first) return;
    pg->tabBar()->show();
    // The number comes from the tab count: with one tab open the new one becomes tabSQL2 with the
    // editor memDebugSQL2. The names stay unique only as long as no tab is removed.
    const QString n = QString::number(pg->count() + 1);
    auto* sheet = Make<TTabSheet>(QStringLiteral("tabSQL") + n, pg, QStringLiteral("SQL ") + n);
    pg->setActivePage(sheet);
    auto* editor = Make<TSqlEditor>(QStringLiteral("memDebugSQL") + n, sheet);
    editor->TakeSettingsFrom(*first);
    // the completion stays with the first editor
    editor->setAutoCompletionSource(QsciScintilla::AcsNone);
    editor->setText(QStringLiteral("SELECT * FROM "));
    editor->ClearChangeMarks();
    Column(sheet)->addWidget(editor);
    editor->setFocus();
}

void TPageDatabase::tvDatenbankDblClick() {
    auto* tv = FindAs<QTreeWidget>(QStringLiteral("tvDatenbank"));
    TSqlEditor* editor = ActiveEditor();
    if (!tv || !tv->currentItem() || !editor) return;
    // Replaces the selection, or inserts at the caret when nothing is selected. The name goes in
    // exactly as the tree shows it, while a dragged name passes through DroppedName first.
    editor->replaceSelectedText(tv->currentItem()->text(0));
}

void TPageDatabase::memDebugSQLDragDrop(TSqlEditor* target, QObject* source, QPoint pos) {
    auto* tv = FindAs<QTreeWidget>(QStringLiteral("tvDatenbank"));
    if (!target || !tv || source != tv || !tv->currentItem()) return;
    TraceScope trace(QStringLiteral("TfrmMain.memDebugSQLDragDrop"));
    // The name is prepared for the connected database type, and the lexer's keyword list tells
    // which names collide with SQL words. Without a lexer no name counts as a keyword.
    const QString name = DroppedName(tv->currentItem()->text(0), DataBaseTypeIndex,
                                     [this](const QString& w) { return lexer_ && lexer_->IsKeyword(w); });
    int line = 0, col = 0;
    target->LineColumnAt(pos, &line, &col);
    // The new line and the caret position are worked out on plain text first, then ReplaceLine
    // applies both together.
    const DropEdit edit = DropNameIntoLine(target->LineText(line), col, name);
    target->ReplaceLine(line, edit.line, edit.caret);
    target->setFocus();
}

// ---- execute --------------------------------------------------------------------------

void TPageDatabase::btnDebugSQLClick() {
    TraceScope trace(QStringLiteral("TfrmMain.btnDebugSQLClick"));
    BusyCursor busy;
    TSqlEditor* editor = ActiveEditor();
    if (!editor) return;
    TZQuery& q = *qDebug_;
    // Closing first fires qDebugAfterClose, so the buttons and the memo are already reset if the
    // new statement fails.
    if (q.Active()) q.Close();
    // The sort order belongs to the previous result, whose columns may not exist in the next one.
    q.SetSortedFields(QString());
    const QString text = editor->text().trimmed();
    // The one-line form serves the log and the check for a result set; what gets executed is the
    // text with its line breaks.
    const QString oneLine = ConsoleOneLine(text);
    TMainHost* host = TMainHost::instance();
    if (host) host->LogMsg(QStringLiteral("SQL-Exec: ") + ConsoleLogText(oneLine));
    const bool readOnly = host && host->ReadOnlyMode();
    auto* multi = FindAs<QCheckBox>(QStringLiteral("chkDebErwIns"));
    // A hidden check box counts as off even if it is still ticked.
    const bool multiOn = multi && multi->isChecked() && !multi->isHidden();
    // A multi-row insert is never a result set here, so the read-only check below stops it along
    // with the other statements that return no rows.
    const bool resultSet = !UsesMultiInsert(text, DataBaseTypeIndex, multiOn) && IsResultSetStatement(oneLine);
    if (readOnly && !resultSet) {
        // Nothing has been sent to the database at this point. The cursor is given back before the
        // message box opens, and the return then leaves the result closed.
        busy.Restore();
        if (host) host->LogMsg(QStringLiteral("W: ") + QLatin1String(kReadOnlyRefusal), 0, int(clLogNote));
        Dialogs::instance().message(QString(), QString::fromUtf8(kReadOnlyRefusal), DialogKind::Warning);
        return;
    }
    try {
        if (UsesMultiInsert(text, DataBaseTypeIndex, multiOn)) {
            RunMultiInsert(editor, text);
        } else {
            q.SQL().SetText(text);
            if (resultSet) {
                // Set before Open, because qDebugAfterOpen reads the flag to decide whether the
                // delete button is available.
                q.SetReadOnly(readOnly);
                q.Open();
            } else {
                RunStatements(editor, text, oneLine);
            }
        }
    } catch (const SilentAbort&) {
        // A silent abort passes on without a message box. This handler has to stand before the
        // general one, since the first matching catch wins.
        throw;
    } catch (const std::exception& e) {
        busy.Restore();
        Dialogs::instance().message(QString(), QStringLiteral("SQL-Error: ") + ExceptionMessage(e), DialogKind::Error);
        // The error has been shown, but it is thrown again so that the caller also learns that the
        // run failed.
        throw;
    }
    if (q.Active()) SetUpResultFields();
}

void TPageDatabase::RunStatements(TSqlEditor* editor, const QString& text, const QString&) {
    TZQuery& q = *qDebug_;
    // DROP DATABASE is taken out before any splitting and is sent whole, and only after the
    // question was answered with Yes.
    if (IsDropDatabase(text)) {
        if (Dialogs::instance().choose(QStringLiteral("DROP DATABASE?"), QStringLiteral("Wand you drop the database?"),
                                       DialogKind::Warning, {DialogButton::Yes, DialogButton::No}) == DialogButton::Yes)
            ExecQuerySQL(q, text);
        editor->MarkSaved();
        return;
    }
    // a script runs statement by statement; the first error stops it, the statements before it
    // keep their effect. Drivers that take one statement per call get each statement alone;
    // the others get the pieces between the CREATE, DROP and DELETE lines.
    const bool single = RunsOneStatementPerCall(DataBaseTypeIndex);
    const QStringList statements = single ? SplitScriptStatements(text) : SplitConsoleScript(text);
    TMainHost* host = TMainHost::instance();
    for (const QString& s : statements) {
        // Blank pieces left over from the splitting are skipped, so no empty statement reaches the
        // driver.
        if (s.trimmed().isEmpty()) continue;
        // With a single piece the text is already in the log from btnDebugSQLClick; a script of
        // three statements adds three more lines.
        if (host && statements.size() > 1) host->LogMsg(QStringLiteral("SQL-Exec: ") + ConsoleLogText(ConsoleOneLine(s)));
        ExecQuerySQL(q, s);
    }
    // Reached only when every statement went through. An exception skips it, so the text of a
    // failed script is not marked as saved.
    editor->MarkSaved();
}

void TPageDatabase::RunMultiInsert(TSqlEditor* editor, const QString& text) {
    TZQuery& q = *qDebug_;
    // all rows or none
    TransactionGuard tx(*q.Connection());
    for (const QString& s : MultiInsertStatements(text)) ExecQuerySQL(q, s);
    // An exception in the loop leaves before this line, so nothing is committed and the editor
    // isn't marked as saved either.
    tx.Commit();
    editor->MarkSaved();
}

void TPageDatabase::SetUpResultFields() {
    TZQuery& q = *qDebug_;
    FieldDisplay& fd = MainFieldDisplay();
    for (int i = 0; i < q.FieldCount(); ++i) {
        TField* f = q.Fields(i);
        const QString name = f->FieldName();
        const TFieldKind kind = f->DataType();
        if (same(name, "Handbuch")) fd.BindFieldText(f, FieldText::Handbuch);
        // A cap, not a fixed width: a column of 255 characters is cut to 20, one of 8 keeps its 8.
        // The date rule below sets its own width and therefore has to come after it.
        if (f->DisplayWidth() > 20) f->SetDisplayWidth(20);
        if (isFloat(kind)) {
            const QString format = ResultFloatFormat(name);
            // An empty format means there is no rule for this column name, and the field keeps the
            // format it has.
            if (!format.isEmpty()) f->SetDisplayFormat(format);
        }
        if (isDateTime(kind) && same(name, "AendDatum")) {
            fd.BindFieldText(f, FieldText::AendDatum);
            f->SetDisplayWidth(12);
        }
        // The name rules below apply to integer columns only; a text column called SMD keeps its
        // own text and doesn't turn into yes or no.
        if (isInteger(kind)) {
            if (same(name, "tree_typ_ID")) {
                f->SetDisplayLabel(QStringLiteral("Typ"));
                // The host is asked at each display and not captured, so the column still works
                // when there is none. NULL, an id of 0 or less, and an id without a text all fall
                // back to the plain value.
                f->OnGetText = [](TField& field, QString& out, bool) {
                    const qint64 id = field.IsNull() ? 0 : field.AsLargeInt();
                    const QString t = ExtrasHost() && id > 0 ? ExtrasHost()->TypText(id) : QString();
                    out = t.isEmpty() ? field.AsString() : t;
                };
                f->SetAlignment(TFieldAlignment::Left);
            } else if (same(name, "SMD") || same(name, "Top")) {
                fd.BindFieldText(f, FieldText::JaNein);
                f->SetAlignment(TFieldAlignment::Center);
            } else if (same(name, "BWare")) {
                f->SetAlignment(TFieldAlignment::Center);
            }
        }
    }
    if (auto* grid = FindAs<TDBGrid>(QStringLiteral("grdDebug"))) {
        grid->SetDataSource(grid->DataSource());
        grid->ApplyColumnWidths();
    }
}

// ---- dataset events -------------------------------------------------------------------

void TPageDatabase::qDebugAfterOpen() {
    // A freshly opened result has no pending edit, so there is nothing to save or cancel yet.
    // Deleting depends on whether the query was opened read-only.
    SetEnabled("spDAbort", false);
    SetEnabled("spDSave", false);
    SetEnabled("spDDelete", !qDebug_->ReadOnly());
    SetEnabled("spDPrint", true);
    SetEnabled("mnExpCSV", true);
    SetEnabled("mnExpXML", true);
    SetEnabled("spDExp", true);
}

void TPageDatabase::qDebugAfterClose() {
    for (const char* n : {"spDAbort", "spDSave", "spDDelete", "spDPrint", "mnExpCSV", "mnExpXML"}) SetEnabled(n, false);
    auto* dbExport = FindAs<QAction>(QStringLiteral("mnDBExport"));
    // The export button opens a menu that may also hold the database transfer, which needs no open
    // result. The button therefore stays on while that entry exists and is enabled.
    SetEnabled("spDExp", dbExport && dbExport->isEnabled());
    // The next result may not have the column the memo was showing, so the memo is detached until
    // a cell is clicked again.
    if (auto* memo = FindAs<TDBMemo>(QStringLiteral("dbmemExtraDB"))) memo->SetDataField(QString());
}

void TPageDatabase::qDebugAfterEdit() {
    // Serves inserts as well as edits, since both leave a record that can be saved or cancelled.
    SetEnabled("spDAbort", true);
    SetEnabled("spDSave", true);
}

void TPageDatabase::qDebugAfterPost() {
    // Also runs after a cancel and after a delete: in all three cases no changed record is left
    // open.
    SetEnabled("spDAbort", false);
    SetEnabled("spDSave", false);
}

// ---- result grid ----------------------------------------------------------------------

void TPageDatabase::grdDebugCellClick() {
    auto* grid = FindAs<TDBGrid>(QStringLiteral("grdDebug"));
    auto* memo = FindAs<TDBMemo>(QStringLiteral("dbmemExtraDB"));
    if (!grid || !memo) return;
    // Without a current cell the column index is -1, so the field has to be checked before it is
    // used.
    TField* f = grid->Model().ColumnField(grid->currentIndex().column());
    if (f) memo->SetDataField(f->FieldName());
}

void TPageDatabase::grdDebugDblClick() {
    TraceScope trace(QStringLiteral("TfrmMain.grdDebugDblClick"));
    auto* grid = FindAs<TDBGrid>(QStringLiteral("grdDebug"));
    TZQuery& q = *qDebug_;
    if (!grid || !q.Active() || q.IsEmpty()) return;
    TField* f = grid->Model().ColumnField(grid->currentIndex().column());
    // The id comes from the clicked cell itself, and the column's name then decides where to go.
    // Columns with other names do nothing, even if they hold a positive number.
    const qint64 id = positiveNumber(f);
    TExtrasHost* host = ExtrasHost();
    if (!f || id <= 0 || !host) return;
    const QString name = f->FieldName();
    if (same(name, "Bauteil_ID")) {
        host->GotoBauteil(id, 0, 0);
    } else if (same(name, "BauteilVariante_ID")) {
        // A variant can only be opened together with its part, so the same row must also contain
        // Bauteil_ID. If the statement didn't select that column, or it is NULL, there is no jump.
        if (const qint64 part = positiveNumber(q.FindField(QStringLiteral("Bauteil_ID"))); part > 0)
            host->GotoBauteil(part, id, 0);
    } else if (same(name, "Projekt_ID")) {
        host->GotoProjektGerat(id);
    } else if (same(name, "Bestellen_ID")) {
        host->GotoBestellen(id, -1);
    } else if (same(name, "Gehause_ID")) {
        host->GotoGehause(id);
    } else if (same(name, "Kiste_ID")) {
        host->GotoKiste(id);
    }
}

}  // namespace vorak
