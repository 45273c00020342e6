/*
 * Edits the translation table in a grid with one column per language and a memo for the clicked
 * column. qTrans feeds both through dsTrans; Search and ShowDifference exchange its SQL and reopen
 * it through ReopenAt, which sets up the fields again. Which list is loaded follows from spFilter,
 * searchColumn_ and the marks in the difference menu. Copying and clearing columns run as separate
 * statements followed by RefreshList, while an import edits qTrans row by row in one transaction.
 * Closing the window only hides it; the grid layout is saved on destruction.
 */
#include "ui/forms/fTranslate.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/htmlexport.h"
#include "database/queryfactory.h"
#include "foundation/KvUtilK.h"
#include "foundation/clock.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "ui/colors.h"
#include "ui/components.h"
#include "ui/datasource.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fTranslateDlg.h"
#include "ui/forms/statusbutton.h"
#include "ui/gridlayout.h"
#include "database/dbtypes.h"

namespace vorak {

namespace {

// A QPointer turns null by itself when the editor is destroyed, so callers get nullptr and not a
// dangling pointer.
QPointer<TfrmTranslate>& openEditor() {
    static QPointer<TfrmTranslate> p;
    return p;
}

// The list's fields in this order; the rest follow.
const char* const kFieldOrder[] = {"ID", "SWTyp", "BezName", "Current", "DE", "DE_Waren", "EN", "ES", "FR",
                                   "IT", "NL",    "PL",      "RU",      "AendDatum", "IDGUID", "IDGUIDT"};

// The number of lines matters: Search takes more than one line in qTrans as the sign that a
// filtered or difference list is loaded.
void SetLines(TZQuery& q, const QStringList& lines) {
    q.SQL().Clear();
    for (const QString& l : lines) q.SQL().Add(l);
}

// A read-only field written by code.
void WriteField(TField* f, const QVariant& v) {
    if (!f) return;
    // The flag is put back to its earlier value and not simply set, so a field that was writable
    // stays writable.
    const bool ro = f->ReadOnly();
    f->SetReadOnly(false);
    f->SetAsVariant(v);
    f->SetReadOnly(ro);
}

QString FileInTempDir(const QString& name) {
    // A name with a slash counts as a path and is kept; a bare "de.txt" goes into TempDir.
    if (name.contains(QLatin1Char('/'))) return name;
    return QDir(TempDir).filePath(name);
}

}  // namespace

TfrmTranslate* OpenTranslateEditor() { return openEditor(); }

void RefreshTranslateEditor() {
    if (TfrmTranslate* t = openEditor()) t->RefreshList();
}

TfrmTranslate::TfrmTranslate(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("frmTranslate"));
    setWindowTitle(QStringLiteral("Translate"));
    setProperty("HelpContext", HelpContext);
    auto* col = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Takes the member pointer by reference and fills it; the order of the calls is the order in
    // the bar.
    auto button = [this, bar](TSpeedButton*& b, const char* name, const QString& hint, const QString& text) {
        b = MakeComponent<TSpeedButton>(this, QLatin1String(name), this);
        b->setText(text);
        b->setToolTip(hint);
        SetShowHint(b, true);
        bar->addWidget(b);
    };
    button(spTNew, "spTNew", QStringLiteral("Neuer Datensatz"), QStringLiteral("+"));
    button(spTSave, "spTSave", QStringLiteral("Speichere Datensatz"), QStringLiteral("✓"));
    button(spTAbort, "spTAbort", QStringLiteral("Eingabe abbrechen"), QStringLiteral("↶"));
    button(spTDelete, "spTDelete", QStringLiteral("Lösche Datensatz"), QStringLiteral("−"));
    button(spTPrint, "spTPrint", QStringLiteral("Drucken"), QStringLiteral("Print"));
    button(spTExp, "spTExp", QStringLiteral("Import/Export"), QStringLiteral("Import/Export"));
    bar->addSpacing(12);
    edSchnellsuche = MakeComponent<QLineEdit>(this, QStringLiteral("edSchnellsuche"), this);
    edSchnellsuche->setToolTip(QStringLiteral("Fast seek"));
    edSchnellsuche->setPlaceholderText(QStringLiteral("Fast seek"));
    bar->addWidget(edSchnellsuche, 1);
    button(spFilter, "spFilter", QStringLiteral("Filter"), QString());
    spFilter->setCheckable(true);
    AttachPictureToggle(spFilter, TPictureToggle::Filter);
    lbSuchIn = MakeComponent<QLabel>(this, QStringLiteral("lbSuchIn"), QStringLiteral("(DE)"), this);
    bar->addWidget(lbSuchIn);
    col->addLayout(bar);

    lbTxt = MakeComponent<QLabel>(this, QStringLiteral("lbTxt"), QStringLiteral("Textfield:"), this);
    col->addWidget(lbTxt);
    dbmemTxt = MakeComponent<TDBMemo>(this, QStringLiteral("dbmemTxt"), this);
    dbmemTxt->setMaximumHeight(80);
    col->addWidget(dbmemTxt);

    qTrans = MakeComponent<TZQuery>(this, QStringLiteral("qTrans"), this);
    dsTrans = MakeComponent<TDataSource>(this, QStringLiteral("dsTrans"), this);
    dsTrans->SetDataSet(qTrans);
    grdTranslate = MakeComponent<TDBGrid>(this, QStringLiteral("grdTranslate"), this);
    grdTranslate->SetDataSource(dsTrans);
    grdTranslate->SetRowHighlight(true);
    grdTranslate->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grdTranslate->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    col->addWidget(grdTranslate, 1);
    dbmemTxt->SetDataSource(dsTrans);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnOK = MakeComponent<QPushButton>(this, QStringLiteral("btnOK"), QStringLiteral("OK"), this);
    btnCancel = MakeComponent<QPushButton>(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), this);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    col->addLayout(bottom);

    popExp = MakeComponent<TPopupMenu>(this, QStringLiteral("popExp"), this);
    auto item = [this](QAction*& a, const char* name, const QString& text) {
        a = popExp->addAction(text);
        a->setObjectName(QLatin1String(name));
        // The action belongs to the popup menu, so it is registered with the window explicitly to
        // be found there by name.
        RegisterComponent(this, a);
    };
    item(mnImport, "mnImport", QStringLiteral("Read Language File"));
    item(mnExport, "mnExport", QStringLiteral("Write Language File"));
    popExp->addSeparator();
    mnCopyFromMenu = popExp->addMenu(QStringLiteral("Copy from >> into column \"Current\""));
    mnCopyFrom = mnCopyFromMenu->menuAction();
    mnCopyToMenu = popExp->addMenu(QStringLiteral("Copy column \"Current\" into"));
    mnCopyTo = mnCopyToMenu->menuAction();
    mnShowDiffMenu = popExp->addMenu(QStringLiteral("Show difference betreen \"Current\" and"));
    mnShowDiff = mnShowDiffMenu->menuAction();
    // The check mark says that a difference list is loaded: ShowDifference sets it, Search removes
    // it.
    mnShowDiff->setCheckable(true);
    for (auto [a, n] : {std::pair{mnCopyFrom, "mnCopyFrom"}, {mnCopyTo, "mnCopyTo"}, {mnShowDiff, "mnShowDiff"}}) {
        a->setObjectName(QLatin1String(n));
        RegisterComponent(this, a);
    }
    item(mnClearCurrent, "mnClearCurrent", QStringLiteral("Clear all \"Current\""));
    popExp->addSeparator();
    item(mnSetLang, "mnSetLang", QStringLiteral("Set language in program"));

    // Wraps a handler so that an exception is logged and shown here, because Qt does not support
    // exceptions leaving a slot. fn is captured by value, as the returned handler outlives the
    // constructor.
    auto guarded = [this](const std::function<void()>& fn) {
        return [this, fn] {
            try {
                fn();
            } catch (const std::exception& e) {
                const QString text = ExceptionMessage(e);
                WriteLog(QStringLiteral("E: ") + text, 0, clLogError);
                Dialogs::instance().message(windowTitle(), text, DialogKind::Error);
            }
        };
    };
    connect(spTNew, &QToolButton::clicked, this, guarded([this] { spTNewClick(); }));
    connect(spTSave, &QToolButton::clicked, this, guarded([this] { spTSaveClick(); }));
    connect(spTAbort, &QToolButton::clicked, this, guarded([this] { spTAbortClick(); }));
    connect(spTDelete, &QToolButton::clicked, this, guarded([this] { spTDeleteClick(); }));
    connect(spTPrint, &QToolButton::clicked, this, guarded([this] { spTPrintClick(); }));
    connect(spTExp, &QToolButton::clicked, this, [this] { spTExpClick(); });
    connect(spFilter, &QToolButton::clicked, this, guarded([this] { Search(); }));
    connect(edSchnellsuche, &QLineEdit::textChanged, this, guarded([this] { Search(); }));
    // Return switches between filtering and seeking. setDown does not count as a click, so Search
    // has to be called here.
    connect(edSchnellsuche, &QLineEdit::returnPressed, this, guarded([this] {
                spFilter->setDown(!spFilter->Down());
                Search();
            }));
    connect(mnImport, &QAction::triggered, this, guarded([this] { ImportLanguage(); }));
    connect(mnExport, &QAction::triggered, this, guarded([this] { ExportLanguage(); }));
    connect(mnClearCurrent, &QAction::triggered, this, guarded([this] { ClearCurrent(); }));
    connect(mnSetLang, &QAction::triggered, this, guarded([this] {
                if (OnSetLanguage) OnSetLanguage();
            }));
    connect(btnOK, &QPushButton::clicked, this, [this] { hide(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { hide(); });
    connect(dsTrans, &TDataSource::stateChanged, this, [this] { UpdateButtons(); });
    // The clicked column decides which field the memo edits; a column without a field leaves the
    // memo as it is.
    connect(grdTranslate, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (TField* f = grdTranslate->Model().ColumnField(index.column())) dbmemTxt->SetDataField(f->FieldName());
    });
    connect(grdTranslate->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, guarded](int c) {
        guarded([this, c] { grdTranslateTitleClick(c); })();
    });
    // the hidden ID column, when shown, in the button face colour
    grdTranslate->OnCellColors = [](TDBGrid&, TField* f, int, const CellState& st) -> std::optional<CellColors> {
        if (!f || f->FieldName() != QLatin1String("ID") || st.selected || st.focused) return std::nullopt;
        CellColors c;
        // On the highlighted row the lower five bits of each colour channel are flipped, so C0C0C0
        // becomes DFDFDF. ColorToRGB comes first because the XOR needs real channel values.
        c.brush = st.rowHighlight ? (ColorToRGB(clBtnFace) ^ 0x1F1F1F) : clBtnFace;
        return c;
    };
    edSchnellsuche->installEventFilter(this);
    // Keys go to the focused child and not to the window, so the filter sits on the application;
    // eventFilter then picks out this window's widgets.
    qApp->installEventFilter(this);

    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    openEditor() = this;
    qTrans->SetConnection(&DB());
    SetLines(*qTrans, {TranslateListSQL(std::nullopt)});
    // The handlers are attached before the first Open, so that one runs through qryBeforeOpen too.
    qTrans->BeforeOpen = qryBeforeOpen;
    qTrans->BeforePost = qryBeforePost;
    UseGenericDelete(*qTrans);
    qTrans->BeforeCancel = qryBeforeCancel;
    qTrans->OnNewRecord = [](TDataSet& ds) {
        if (TField* f = ds.FindField(QStringLiteral("SWTyp"))) f->SetAsInteger(1);
    };
    // new IDs come from the driver (on Firebird its generator TRANSLATE_ID_GEN behind the table)
    qTrans->Open();
    // The fields get their default order and visibility first; the stored grid layout is loaded on
    // top of that.
    SetUpFields();
    LoadGridLayout(this, TableFile, false, logicalDpiY());
    searchColumn_.reset();
    UpdateButtons();
    resize(900, 560);
}

TfrmTranslate::~TfrmTranslate() {
    // First of all, because events of the children deleted below would otherwise still pass
    // through eventFilter.
    qApp->removeEventFilter(this);
    try {
        // The grid and its fields must still exist here, so saving precedes the deletes.
        SaveGridLayout(this, TableFile, false, logicalDpiY());
    } catch (...) {
        // the layout is a convenience; closing must not fail over it
    }
    // the controls before their source, the source before its query
    delete grdTranslate;
    delete dbmemTxt;
    delete dsTrans;
}

// Applies order, visibility, read-only flags and input rules to the fields. It is repeated after
// each Open or Refresh made by ReopenAt and RefreshList.
void TfrmTranslate::SetUpFields() {
    if (!qTrans->Active()) return;
    qTrans->BeginFieldChanges();
    // Counts only the fields found, so a missing column leaves no gap: without EN, ES moves from
    // index 7 to 6. Afterwards the fields from pos on are those not in kFieldOrder.
    int pos = 0;
    for (const char* n : kFieldOrder)
        if (TField* f = qTrans->FindField(QLatin1String(n))) f->SetIndex(pos++);
    // the list shows the key and the texts; the other columns of the table stay hidden
    for (int i = pos; i < qTrans->FieldCount(); ++i) qTrans->Fields(i)->SetVisible(false);
    for (const char* n : {"ID", "SWTyp", "AendDatum", "IDGUID", "IDGUIDT"})
        if (TField* f = qTrans->FindField(QLatin1String(n))) f->SetVisible(false);
    // Read-only for typing; the import writes IDGUID and IDGUIDT through WriteField.
    for (const char* n : {"ID", "IDGUID", "IDGUIDT"})
        if (TField* f = qTrans->FindField(QLatin1String(n))) f->SetReadOnly(true);
    for (int i = 0; i < qTrans->FieldCount(); ++i) {
        TField* f = qTrans->Fields(i);
        // Limits the shown width only, not the length of the text; a width of exactly 100 is kept.
        if (f->DisplayWidth() > 100) f->SetDisplayWidth(30);
        if (LangColumnOf(f->FieldName()))
            // text typed into a language column is trimmed, and an empty one stores NULL
            f->OnSetText = [](TField& field, const QString& text) {
                const QString t = text.trimmed();
                if (t.isEmpty())
                    field.Clear();
                else
                    field.SetAsString(t);
            };
    }
    qTrans->EndFieldChanges();
}

void TfrmTranslate::UpdateButtons() {
    const TDataSetState st = qTrans->State();
    const bool open = st != TDataSetState::Inactive;
    const bool editing = st == TDataSetState::Edit || st == TDataSetState::Insert;
    // Delete stays enabled during an edit, where spTDeleteClick cancels the edit and deletes
    // nothing.
    for (TSpeedButton* b : {spTNew, spTDelete, spTPrint, spTExp}) b->setEnabled(open);
    spTSave->setEnabled(editing);
    spTAbort->setEnabled(editing);
}

void TfrmTranslate::closeEvent(QCloseEvent* e) {
    // Ignoring the event keeps the object alive, and with it the loaded list, the search column
    // and the grid settings for the next show.
    e->ignore();
    hide();
}

bool TfrmTranslate::HandleKey(int key, Qt::KeyboardModifiers mods) {
    // Compared for equality, so Ctrl+Shift+S is not taken as Ctrl+S.
    if (mods != Qt::ControlModifier) return false;
    switch (key) {
        // click() does nothing on a disabled button, so the keys follow the states set by
        // UpdateButtons; the key still counts as handled.
        case Qt::Key_N: spTNew->click(); return true;
        case Qt::Key_S: spTSave->click(); return true;
        case Qt::Key_A: spTAbort->click(); return true;
        case Qt::Key_D: spTDelete->click(); return true;
        case Qt::Key_P: spTPrint->click(); return true;
        case Qt::Key_E: spTExp->click(); return true;
        case Qt::Key_F: edSchnellsuche->setFocus(); return true;
        default: return false;
    }
}

bool TfrmTranslate::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    // The application filter sees the events of all objects, also of those that are no widgets;
    // isWidgetType must be tested before the cast.
    if ((t == QEvent::KeyPress || t == QEvent::ShortcutOverride) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which then
        // reaches HandleKey. The key list below has to match the cases there.
        if (t == QEvent::ShortcutOverride) {
            // the window's keys win over the edits' own (Ctrl+A selects all there)
            if (k->modifiers() == Qt::ControlModifier &&
                QList<int>{Qt::Key_N, Qt::Key_S, Qt::Key_A, Qt::Key_D, Qt::Key_P, Qt::Key_E, Qt::Key_F}.contains(k->key())) {
                event->accept();
                return true;
            }
            return false;
        }
        // The filter goes on before the edit receives the "*"; the textChanged that follows then
        // runs Search in filter mode.
        if (watched == edSchnellsuche && k->text() == QLatin1String("*") && !spFilter->Down()) spFilter->setDown(true);
        if (HandleKey(k->key(), k->modifiers())) return true;
    }
    // clicked is emitted for the left button only, so the right one opens the menu from here.
    if (watched == spTExp && t == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        spTExpClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmTranslate::spTNewClick() {
    qTrans->CheckBrowseMode();
    qTrans->Append();
}

void TfrmTranslate::spTSaveClick() {
    if (qTrans->State() == TDataSetState::Edit || qTrans->State() == TDataSetState::Insert) qTrans->Post();
}

void TfrmTranslate::spTAbortClick() {
    if (qTrans->State() == TDataSetState::Edit || qTrans->State() == TDataSetState::Insert) qTrans->Cancel();
}

// During an edit or insert this drops the unsaved input and leaves the stored row alone; a row is
// deleted only when no edit is open.
void TfrmTranslate::spTDeleteClick() {
    if (qTrans->State() == TDataSetState::Edit || qTrans->State() == TDataSetState::Insert)
        qTrans->Cancel();
    else if (qTrans->Active() && !qTrans->IsEmpty())
        qTrans->Delete();
}

void TfrmTranslate::spTPrintClick() {
    // The name is fixed, so each print goes to the same file.
    const QString file = QDir(TempDir).filePath(QStringLiteral("Translate.htm"));
    ExportDataSetToHTML(*qTrans, QStringLiteral("Vorak Translate"), file, VorlageDir);
    if (QFileInfo(file).isFile()) StartBrowser(file);
}

void TfrmTranslate::spTExpClick() {
    BuildColumnMenus();
    popExp->popup(spTExp->mapToGlobal(QPoint(0, spTExp->height())));
}

void TfrmTranslate::BuildColumnMenus() {
    // The column entries are added once, at the first opening of the menu; a second pass would
    // double them.
    if (menusBuilt_) return;
    menusBuilt_ = true;
    // Unlike the constructor's wrapper this one only writes to the log and shows no message.
    auto logged = [](std::function<void()> fn) {
        return [fn = std::move(fn)] {
            try {
                fn();
            } catch (const std::exception& e) {
                WriteLog(QStringLiteral("E: ") + ExceptionMessage(e), 0, clLogError);
            }
        };
    };
    // "Current" is the other side of each copy and comparison, so it is not offered itself.
    for (TLangColumn c : LanguageColumnsWithoutCurrent()) {
        const QString n = LangColumnName(c);
        connect(mnCopyFromMenu->addAction(n), &QAction::triggered, this, logged([this, c] { CopyIntoCurrent(c); }));
        connect(mnCopyToMenu->addAction(n), &QAction::triggered, this, logged([this, c] { CopyCurrentInto(c); }));
        QAction* diff = mnShowDiffMenu->addAction(n);
        diff->setCheckable(true);
        // Qt has toggled diff before this runs, so its own check mark cannot tell whether its list
        // was the loaded one. The property "shown", kept by ShowDifference and Search, can.
        connect(diff, &QAction::triggered, this, logged([this, c, diff] {
                    // the list that is shown: back to the quick search
                    if (mnShowDiff->isChecked() && diff->property("shown").toBool())
                        Search();
                    else
                        ShowDifference(c);
                }));
    }
}

// Expects a closed query with its new SQL and parameters in place, and an id read before the
// closing. An invalid or null id skips the search for the row.
void TfrmTranslate::ReopenAt(const QVariant& id) {
    qTrans->Open();
    SetUpFields();
    if (id.isValid() && !id.isNull() && qTrans->Locate(QStringLiteral("ID"), id)) qTrans->RequestCentreRow();
}

void TfrmTranslate::Search() {
    // Stops a nested call while the controls and the query are being changed.
    if (searching_) return;
    searching_ = true;
    // The destructor clears the flag on each way out, the early returns and exceptions included; a
    // flag left set would block all later searches.
    struct Reset {
        bool& b;
        ~Reset() { b = false; }
    } reset{searching_};
    TraceScope trace(QStringLiteral("TfrmTranslate.edSchnellsucheChange"));
    // A quick search replaces a difference list, so the marks of that list go first.
    mnShowDiff->setChecked(false);
    for (QAction* a : mnShowDiffMenu->actions()) {
        a->setChecked(false);
        a->setProperty("shown", false);
    }
    const TLangColumn column = SearchColumn();
    const QString text = edSchnellsuche->text();
    if (spFilter->Down()) {
        // Read before Close, so the same row can be found again in the new list.
        const QVariant id = qTrans->Active() && !qTrans->IsEmpty() ? qTrans->FieldByName(QStringLiteral("ID"))->AsVariant()
                                                                   : QVariant();
        qTrans->CheckBrowseMode();
        qTrans->Close();
        SetLines(*qTrans, TranslateFilterSQL(column, searchColumn_.has_value()));
        // Bound as a parameter, so quotes in the typed text do not become part of the SQL.
        qTrans->ParamByName(QStringLiteral("Like1"))->SetAsString(TranslateSearchPattern(text));
        ReopenAt(id);
        return;
    }
    // The plain list is a single SQL line. It is reloaded only when another list is loaded or the
    // query is closed; otherwise typing just moves within the loaded rows.
    if (qTrans->SQL().Count() > 1 || !qTrans->Active()) {
        qTrans->CheckBrowseMode();
        qTrans->Close();
        SetLines(*qTrans, {TranslateListSQL(searchColumn_)});
        ReopenAt({});
    }
    if (text.isEmpty()) {
        qTrans->First();
        return;
    }
    // the first row whose search column begins with the text
    TField* f = qTrans->FindField(LangColumnName(column));
    if (!f) return;
    // Keeps the grid and memo from following each step of the scan.
    qTrans->DisableControls();
    bool found = false;
    const TBookmark here = qTrans->GetBookmark();
    // Takes the first match in list order: "ta" finds "Tabelle" but not "Etat". Without a match
    // the bookmark brings back the row where the scan began.
    for (qTrans->First(); !qTrans->Eof(); qTrans->Next())
        if (f->AsString().startsWith(text, Qt::CaseInsensitive)) {
            found = true;
            break;
        }
    if (!found) qTrans->GotoBookmark(here);
    qTrans->EnableControls();
    if (found) qTrans->RequestCentreRow();
}

void TfrmTranslate::grdTranslateTitleClick(int column) {
    TField* f = grdTranslate->Model().ColumnField(column);
    if (!f) return;
    // only a column of the closed list becomes the search column; the title is the label shown
    const std::optional<TLangColumn> c = SearchColumnOf(f->FieldName());
    if (!c) return;
    searchColumn_ = c;
    lbSuchIn->setText(QLatin1Char('(') + f->DisplayLabel() + QLatin1Char(')'));
    // With the filter on, the new column changes the result at once; otherwise it is used from the
    // next search on.
    if (spFilter->Down()) Search();
}

void TfrmTranslate::RefreshList() {
    if (!qTrans->Active()) return;
    // Refreshing may move the cursor, so the row is remembered by its ID and located again
    // afterwards.
    const QVariant id = qTrans->IsEmpty() ? QVariant() : qTrans->FieldByName(QStringLiteral("ID"))->AsVariant();
    qTrans->CheckBrowseMode();
    qTrans->Refresh();
    SetUpFields();
    if (id.isValid() && qTrans->Locate(QStringLiteral("ID"), id)) qTrans->RequestCentreRow();
}

// Uses a query of its own, so the SQL of qTrans stays and the same list is shown after
// RefreshList. An open edit is settled first, before the statement changes the table.
void TfrmTranslate::RunStatement(const QStringList& lines) {
    qTrans->CheckBrowseMode();
    std::unique_ptr<TZQuery> q(CreateQuery(&DB()));
    SetLines(*q, lines);
    // Not each of the statements has this parameter, hence FindParam with a test for null.
    if (TParam* p = q->FindParam(QStringLiteral("Bez"))) p->SetAsString(QStringLiteral(""));  // empty, not NULL
    q->ExecSQL();
    RefreshList();
}

void TfrmTranslate::CopyIntoCurrent(TLangColumn column) {
    TraceScope trace(QStringLiteral("TfrmTranslate.mnCopyFromClick"));
    RunStatement(CopyIntoCurrentSQL(column, DataBaseTypeIndex));
}

void TfrmTranslate::CopyCurrentInto(TLangColumn column) {
    TraceScope trace(QStringLiteral("TfrmTranslate.mnCopyToClick"));
    RunStatement(CopyCurrentIntoSQL(column, DataBaseTypeIndex));
}

void TfrmTranslate::ShowDifference(TLangColumn column) {
    TraceScope trace(QStringLiteral("TfrmTranslate.mnShowDiffClick"));
    spFilter->setDown(false);
    {
        // clear() would emit textChanged, and Search would load a list of its own first.
        const QSignalBlocker block(edSchnellsuche);
        edSchnellsuche->clear();
    }
    const QVariant id = qTrans->Active() && !qTrans->IsEmpty() ? qTrans->FieldByName(QStringLiteral("ID"))->AsVariant()
                                                               : QVariant();
    qTrans->CheckBrowseMode();
    qTrans->Close();
    SetLines(*qTrans, ShowDifferenceSQL(column, DataBaseTypeIndex));
    qTrans->ParamByName(QStringLiteral("Bez"))->SetAsString(QStringLiteral(""));
    ReopenAt(id);
    // The marks are set after the list has been opened; "shown" is what the menu handler tests at
    // the next click.
    mnShowDiff->setChecked(true);
    for (QAction* a : mnShowDiffMenu->actions()) {
        const bool shown = a->text() == LangColumnName(column);
        a->setChecked(shown);
        a->setProperty("shown", shown);
    }
}

void TfrmTranslate::ClearCurrent() {
    TraceScope trace(QStringLiteral("TfrmTranslate.mnClearCurrentClick"));
    if (!Dialogs::instance().yesNo(QStringLiteral("Clear Current"),
                                   QStringLiteral("Want you delete all texts from column \"Current\"?")))
        return;
    RunStatement(ClearCurrentSQL(DataBaseTypeIndex));
}

// Writes key and text of the rows in the loaded list, so a filter or difference list also limits
// the export.
void TfrmTranslate::ExportLanguage() {
    TraceScope trace(QStringLiteral("TfrmTranslate.mnExportClick"));
    TfrmTranslateDlg dlg(this, true);
    dlg.StartDir = TempDir;
    if (dlg.exec() != QDialog::Accepted) return;
    const std::optional<TLangColumn> column = dlg.Column();
    if (!column || dlg.FileName().isEmpty()) return;
    const QString file = FileInTempDir(dlg.FileName());
    TField* text = qTrans->FindField(LangColumnName(*column));
    TField* key = qTrans->FindField(QStringLiteral("BezName"));
    if (!text || !key) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on each way out, also after an exception.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    qTrans->CheckBrowseMode();
    // The previous file goes before the rows are read, so a failure while reading leaves no older
    // export under this name.
    QFile::remove(file);
    std::vector<std::pair<QString, QString>> rows;
    qTrans->DisableControls();
    const TBookmark here = qTrans->GetBookmark();
    for (qTrans->First(); !qTrans->Eof(); qTrans->Next()) rows.emplace_back(key->AsString(), text->AsString());
    // The scan ends behind the last row; the bookmark returns to the user's row before the
    // controls are enabled again.
    qTrans->GotoBookmark(here);
    qTrans->EnableControls();
    QStringList skipped;
    const TStringListUTF8 out(ExportLangLines(rows, &skipped));
    // Keys that ExportLangLines leaves out are at least named in the log.
    for (const QString& k : skipped) WriteLog(QStringLiteral("W: Language key skipped: ") + k, 0, clLogNote);
    out.SaveToFile(file);
}

// Works in three steps: choose column and file, find the keys missing in the file and ask about
// them, then write everything in one transaction. The questions come before the transaction, so it
// is not held open while the user thinks.
void TfrmTranslate::ImportLanguage() {
    TraceScope trace(QStringLiteral("TfrmTranslate.mnImportClick"));
    std::optional<TLangColumn> column;
    QString file;
    {
        // The inner block destroys the dialog before the import starts; only column and file name
        // are kept.
        TfrmTranslateDlg dlg(this, false);
        dlg.StartDir = TempDir;
        if (dlg.exec() != QDialog::Accepted) return;
        column = dlg.Column();
        file = dlg.FileName();
    }
    if (!column || file.isEmpty() || !QFileInfo(file).isFile()) return;
    const QString colName = LangColumnName(*column);
    if (!qTrans->FindField(colName)) return;
    TStringListUTF8 lines;
    lines.LoadFromFile(file);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // Locate sees the loaded rows only. With the filter on, an existing key outside it would be
    // taken for new and appended again.
    if (spFilter->Down()) {
        spFilter->setDown(false);
        Search();
    }
    qTrans->CheckBrowseMode();
    // Begins with the key of each loaded row; the loop below strikes out those the file has,
    // ignoring case. With A, B and C in the table and "a" and "C" in the file, B is left.
    TStringList oldKeys;
    for (qTrans->First(); !qTrans->Eof(); qTrans->Next())
        oldKeys.Add(qTrans->FieldByName(QStringLiteral("BezName"))->AsString());

    // the texts the file no longer holds, and whether they go: asked before the import's
    // transaction begins
    for (int i = 0; i < lines.Count(); ++i)
        if (const std::optional<TLangLine> line = ParseLangLine(lines[i]))
            for (int k = oldKeys.Count() - 1; k >= 0; --k)
                if (oldKeys[k].compare(line->name, Qt::CaseInsensitive) == 0) oldKeys.Delete(k);
    // Without leftover keys nothing is asked, and the second question follows only a yes to the
    // first.
    const bool dropOld =
        oldKeys.Count() > 0 &&
        Dialogs::instance().yesNo(QStringLiteral("Translation Table"),
                                  QStringLiteral("Old texts in the Translation table exists.\nWant you delete this texts?")) &&
        Dialogs::instance().yesNo(QStringLiteral("Sure?"), QStringLiteral("Are you sure?"));

    // Saved outside the try, because both the normal path and the catch block put them back.
    const TDataSet::Handler sharedAsk = qTrans->BeforeDeleteAsk, sharedDelete = qTrans->BeforeDelete;
    // the whole import, deletions included, or nothing
    std::optional<TransactionGuard> tx(std::in_place, DB());
    try {
        std::unique_ptr<TZReadOnlyQuery> lookup(CreateROQuery(&DB()));
        // The SQL is set once; for each new text only the parameter changes and the query is
        // reopened.
        lookup->SQL().SetText(ReuseTranslationSQL(*column, DataBaseTypeIndex));
        for (int i = 0; i < lines.Count(); ++i) {
            const std::optional<TLangLine> line = ParseLangLine(lines[i]);
            if (!line) continue;
            // Ignores case like the comparison for oldKeys; otherwise a key could be kept there as
            // known and still be appended here as new.
            if (qTrans->Locate(QStringLiteral("BezName"), line->name, loCaseInsensitive)) {
                qTrans->Edit();
            } else {
                qTrans->Append();
                WriteField(qTrans->FindField(QStringLiteral("IDGUID")), NewGUIDText());
                if (!line->value.isEmpty()) {
                    // known translations of the same text are taken over
                    lookup->Close();
                    lookup->ParamByName(QStringLiteral("txt"))->SetAsString(line->value);
                    lookup->Open();
                    // Each language takes the first non-empty text among the matching rows: with
                    // "" and "Save" under EN, "Save" is used. Two languages may thus be filled
                    // from different rows. The imported column is skipped, since it gets its value
                    // from the file.
                    for (TLangColumn other : LangColumns()) {
                        if (other == *column) continue;
                        TField* src = lookup->FindField(LangColumnName(other));
                        TField* dst = qTrans->FindField(LangColumnName(other));
                        if (!src || !dst) continue;
                        for (lookup->First(); !lookup->Eof(); lookup->Next())
                            if (!src->AsString().isEmpty()) {
                                dst->SetAsString(src->AsString());
                                break;
                            }
                    }
                    lookup->Close();
                }
            }
            qTrans->FieldByName(QStringLiteral("BezName"))->SetAsString(line->name);
            TField* value = qTrans->FieldByName(colName);
            // An empty text is stored as NULL, the same rule that SetUpFields sets for typed
            // input.
            line->value.isEmpty() ? value->Clear() : value->SetAsString(line->value);
            WriteField(qTrans->FindField(QStringLiteral("IDGUIDT")), DateTimeToDayNumber(Clock::instance().now()));
            qTrans->Post();
        }
        if (dropOld) {
            // The user has already confirmed twice, so the handlers that belong to single
            // deletions are suspended for this loop.
            qTrans->BeforeDeleteAsk = nullptr;
            qTrans->BeforeDelete = nullptr;
            for (int k = 0; k < oldKeys.Count(); ++k)
                if (qTrans->Locate(QStringLiteral("BezName"), oldKeys[k], loCaseInsensitive)) qTrans->Delete();
            qTrans->BeforeDeleteAsk = sharedAsk;
            qTrans->BeforeDelete = sharedDelete;
        }
        // Comes after the deletions, so a failure there also undoes the rows imported before.
        tx->Commit();
    } catch (const std::exception& e) {
        // The failure may have come in the middle of the deletions, while the handlers were taken
        // off.
        qTrans->BeforeDeleteAsk = sharedAsk;
        qTrans->BeforeDelete = sharedDelete;
        // The order counts: drop the open edit, roll back, then reopen, so the list reads the
        // table as it was before the import.
        if (qTrans->State() == TDataSetState::Edit || qTrans->State() == TDataSetState::Insert) qTrans->Cancel();
        tx.reset();  // rolled back
        // the list shows what the table holds again
        qTrans->Close();
        ReopenAt({});
        const QString text = ExceptionMessage(e);
        WriteLog(QStringLiteral("E: ") + text, 0, clLogError);
        Dialogs::instance().message(QStringLiteral("Translation Table"), text, DialogKind::Error);
        return;
    }
    tx.reset();
    qTrans->First();
}

}  // namespace vorak
