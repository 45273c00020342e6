/*
 * Builds the configuration dialog in code, fills it from the configuration file and writes the
 * changes back. The constructor makes and registers the widgets, connects them and then runs
 * FormCreate, which finds the file and passes its text to the memo and the fields. Memo and fields
 * are two views of one text: entering the file page merges the fields into the memo, leaving it
 * after an edit reads the memo back, and saving starts from the memo text. The database password
 * is masked in the memo and has to be put back before the text is written. Handlers run through
 * Guarded, and pages that need the main window's connection stay hidden without it.
 */
#include "config/forms/fKonfig.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "config/config.h"
#include "config/konfig.h"
#include "config/konfig_lists.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"
#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "foundation/inifile.h"
#include "foundation/paths.h"
#include "foundation/uErrMessages.h"
#include "resources/cursors.h"
#include "ui/forms/components.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/statusbutton.h"
#include "ui/forms/translateform.h"
#include "ui/mainhost.h"
#include "ui/uitexts.h"

namespace vorak {

// The path that SaveText writes to. FormCreate sets it from the file search, so it is empty until
// a dialog has been created.
QString KonfigFileName;

namespace {

// A password edit with a trailing button that shows the text while it is pressed down.
void RevealableSecret(QLineEdit* e) {
    // The edit must have its object name before this call, since the action's name is derived from
    // it: edProxyPwd gives edProxyPwdReveal.
    e->setEchoMode(QLineEdit::Password);
    QAction* reveal = e->addAction(QIcon::fromTheme(QStringLiteral("view-reveal-symbolic")), QLineEdit::TrailingPosition);
    reveal->setObjectName(e->objectName() + QStringLiteral("Reveal"));
    reveal->setToolTip(QStringLiteral("Anzeigen"));
    // A checkable action latches: one click shows the text, the next one hides it again, and
    // toggled reports both changes.
    reveal->setCheckable(true);
    QObject::connect(reveal, &QAction::toggled, e, [e](bool on) {
        e->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
}

// Three states matter here: without a value the arguments of the process count, an empty list
// means "no arguments", and a filled list replaces those of the process.
std::optional<QStringList> g_arguments;
// Runs the editor for a settings row. While it is empty, the two buttons of the "Design" page do
// nothing.
TParamEditorRun g_paramEditor;

// The name is more than decoration: FormNeuberechnung looks up lbTPort, lbTStart and lbTDial by it
// and recognises the macro labels by their ending.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

// Returns the pointer with its own type, so that a widget can be created, named and assigned to
// its member in one expression.
template <class T>
T* named(T* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

QLineEdit* makeEdit(QWidget* parent, const QString& name) { return named(new QLineEdit(parent), name); }

QComboBox* makeList(QWidget* parent, const QString& name) {
    auto* c = named(new QComboBox(parent), name);
    c->setEditable(false);  // drop-down list: choose only
    return c;
}

// One "label field" row of a two-column grid.
void addRow(QGridLayout* g, QLabel* label, QWidget* field, QWidget* extra = nullptr) {
    // The row number is taken once, before anything is added, because adding to a new row raises
    // rowCount. An empty QGridLayout already reports one row, so the first call fills row 1 and
    // row 0 stays empty.
    const int r = g->rowCount();
    g->addWidget(label, r, 0);
    g->addWidget(field, r, 1);
    if (extra) g->addWidget(extra, r, 2);
}

// Gives the page a vertical layout with the grid at index 0 and a stretch at index 1. Callers that
// want something below the grid insert it at index 1, which pushes the stretch down and keeps the
// content at the top.
QGridLayout* grid(QWidget* page) {
    auto* g = new QGridLayout;
    g->setColumnStretch(1, 1);
    auto* v = new QVBoxLayout(page);
    v->addLayout(g);
    v->addStretch(1);
    return g;
}

// The sheet's layout for content below a grid.
QVBoxLayout* column(QWidget* page) { return qobject_cast<QVBoxLayout*>(page->layout()); }

}  // namespace

void SetKonfigArguments(const QStringList& args) { g_arguments = args; }
void ResetKonfigArguments() { g_arguments.reset(); }
// The first entry of the process arguments is the program itself and is dropped, so both sources
// have the same form.
QStringList KonfigArguments() { return g_arguments ? *g_arguments : QCoreApplication::arguments().mid(1); }
void SetParamEditorRunner(TParamEditorRun run) { g_paramEditor = std::move(run); }

// ---- creation --------------------------------------------------------------------------

TfrmKonfig::TfrmKonfig(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmKonfig"));
    setWindowTitle(QStringLiteral("Konfiguration"));
    // fixed single border with only the system menu
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setProperty("HelpContext", 101);
    // The order counts. CreateComponents makes the database sheet before CreateDbPage runs, the
    // registration needs the finished widgets, and FormCreate comes last because it fills the
    // fields and switches pages with the handlers already connected.
    CreateComponents();
    CreateDbPage();
    // Covers the children at every depth, including actions such as the reveal buttons. Objects
    // without a name are left out, and of several with the same name the first one found stays
    // registered.
    for (QObject* c : findChildren<QObject*>())
        if (!c->objectName().isEmpty() && !FindComponent(this, c->objectName())) RegisterComponent(this, c);
    WireHandlers();
    FormCreate();
}

// FormDestroy keeps its own flag, so this call does no harm when it has already run.
TfrmKonfig::~TfrmKonfig() { FormDestroy(); }

void TfrmKonfig::CreateComponents() {
    auto* v = new QVBoxLayout(this);
    pgKonfig = named(new TPageControl(this), QStringLiteral("pgKonfig"));
    v->addWidget(pgKonfig, 1);
    panBottom = named(new QWidget(this), QStringLiteral("panBottom"));
    auto* h = new QHBoxLayout(panBottom);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch(1);
    btnSave = named(new QPushButton(QStringLiteral("Speichern"), panBottom), QStringLiteral("btnSave"));
    btnClose = named(new QPushButton(QStringLiteral("Schließen"), panBottom), QStringLiteral("btnClose"));
    // Push buttons in a QDialog are auto-default unless told otherwise. Without these two lines
    // the Enter key in an edit field could press Save or Close.
    btnSave->setAutoDefault(false);
    btnClose->setAutoDefault(false);
    h->addWidget(btnSave);
    h->addWidget(btnClose);
    v->addWidget(panBottom);

    CreateLanguagePage();
    // The bare sheet is made here to give it its place between language and directories;
    // CreateDbPage is called by the constructor after this method has returned.
    tabDatbase = named(new TTabSheet(pgKonfig, QStringLiteral("Datenbank")), QStringLiteral("tabDatbase"));
    CreateDirPage();
    CreateTelPage();
    CreateExtraPage();
    CreateGlobalPage();
    CreateWebPage();
    CreateLinuxPage();
    CreateFilePage();

    qry = new TZQuery(this);
    qry->setObjectName(QStringLiteral("qry"));
    // Passes the query to the common qryBeforeOpen handler if there is a main window. A standard
    // exception from it goes to the log, if logging is on, and not further, so the query is opened
    // all the same.
    qry->BeforeOpen = [](TDataSet& ds) {
        if (!MainWindowExists()) return;
        try {
            qryBeforeOpen(ds);
        } catch (const std::exception& e) {
            if (LogLevel > 0) WriteLog(QStringLiteral("TfrmKonfig.qryBeforeOpen: ") + ExceptionMessage(e), 2, clLogTrace);
        }
    };
    // The same arrangement for posting: a standard exception in the common handler is logged and
    // does not cancel the post.
    qry->BeforePost = [](TDataSet& ds) {
        if (!MainWindowExists()) return;
        try {
            qryBeforePost(ds);
        } catch (const std::exception& e) {
            if (LogLevel > 0) WriteLog(QStringLiteral("TfrmKonfig.qryBeforePost: ") + ExceptionMessage(e), 2, clLogTrace);
        }
    };
    resize(800, 520);
}

void TfrmKonfig::CreateLanguagePage() {
    tabLanguage = named(new TTabSheet(pgKonfig, QStringLiteral("Sprache")), QStringLiteral("tabLanguage"));
    auto* v = new QVBoxLayout(tabLanguage);
    rgrpLanguage = named(new TRadioGroup(tabLanguage), QStringLiteral("rgrpLanguage"));
    rgrpLanguage->setTitle(QStringLiteral("Sprache"));
    // The radio buttons have no keys of their own; a language is known by its position, so the
    // order of KonfigLanguageCaptions decides which button means which.
    rgrpLanguage->setItems(KonfigLanguageCaptions());
    v->addWidget(rgrpLanguage);
    auto* g = new QGridLayout;
    g->setColumnStretch(1, 1);
    edCaption = makeEdit(tabLanguage, QStringLiteral("edCaption"));
    edCaption->setText(QStringLiteral("Mein Vorak (%DB%)"));
    addRow(g, makeLabel(tabLanguage, QStringLiteral("lbCaption"), QStringLiteral("Titel EXE")), edCaption);
    edScalForm = makeEdit(tabLanguage, QStringLiteral("edScalForm"));
    // The hint states the range that ConfigKeys gives for ScaleFormular. Change both together, and
    // ClampScalForm with them, which is applied when the field is left.
    addRow(g, makeLabel(tabLanguage, QStringLiteral("lbScalForm"), QStringLiteral("Skalierung Formular")), edScalForm,
           makeLabel(tabLanguage, QStringLiteral("lbScalFormHint"), QStringLiteral("100..150%")));
    v->addLayout(g);
    v->addStretch(1);
}

void TfrmKonfig::CreateDirPage() {
    tabDir = named(new TTabSheet(pgKonfig, QStringLiteral("Verzeichnisse")), QStringLiteral("tabDir"));
    QGridLayout* g = grid(tabDir);
    // A row holds the address of the member pointer, so the loop can store the new edit in it. The
    // name is a stem: "DirLib" gives lbDirLib, edDirLib, spDirLibSeek and, as the row has a macro,
    // lbDirLibMacro.
    struct Row {
        QLineEdit** field;
        const char* name;
        const char* caption;
        const char* macro;
    };
    const Row rows[] = {
        {&edDirHandbuch, "DirHandbuch", "Bauteile", "($H)"}, {&edDirProjekt, "DirProjekt", "Projekte", "($P)"},
        {&edDirGeraet, "DirGeraet", "Geräte", "($G)"},       {&edDirDoku, "DirDoku", "Dokumente", "($D)"},
        {&edDirLib, "DirLib", "Library", "($L)"},            {&edDirBilder, "DirBilder", "Bilder", "($F)"},
        {&edDirVorlage, "DirVorlage", "Vorlage", nullptr},   {&edDirTemp, "DirTemp", "Temp", nullptr},
        {&edDirKiCadSym, "DirKiCadSym", "KiCAD Symbols", nullptr},
        {&edDirKiCadFoot, "DirKiCadFoot", "KiCAD Footprints", nullptr},
    };
    for (const Row& r : rows) {
        const QString n = QString::fromLatin1(r.name);
        // Label, edit, button and macro share this number. Asking rowCount again after the label
        // was added would put the edit one row lower.
        const int row = g->rowCount();
        // The names are plain ASCII, but captions such as "Geräte" are UTF-8 in the source and
        // would come out garbled through fromLatin1.
        g->addWidget(makeLabel(tabDir, QStringLiteral("lb") + n, QString::fromUtf8(r.caption)), row, 0);
        *r.field = makeEdit(tabDir, QStringLiteral("ed") + n);
        g->addWidget(*r.field, row, 1);
        auto* b = named(new TSpeedButton(tabDir), QStringLiteral("sp") + n + QStringLiteral("Seek"));
        b->setText(QStringLiteral("..."));
        g->addWidget(b, row, 2);
        // The ending "Macro" is needed: FormNeuberechnung uses it to keep these labels out of the
        // width of the caption column.
        if (r.macro) g->addWidget(makeLabel(tabDir, QStringLiteral("lb") + n + QStringLiteral("Macro"),
                                            QString::fromLatin1(r.macro)),
                                  row, 3);
        // The table is a local array and is gone when a button is clicked, so the handler captures
        // the edit's pointer by value and not the row.
        QLineEdit* field = *r.field;
        connect(b, &QAbstractButton::clicked, this, [this, b, field] { Guarded(b, [&] { SeekDir(field); }); });
    }
    // One dialog object serves all ten directory buttons; SeekDir sets its start directory anew
    // for every use.
    oDir = new TOpenDialog(this);
    oDir->setObjectName(QStringLiteral("oDir"));
}

void TfrmKonfig::CreateTelPage() {
    tabTel = named(new TTabSheet(pgKonfig, QStringLiteral("Telefon")), QStringLiteral("tabTel"));
    QGridLayout* g = grid(tabTel);
    edTPort = makeEdit(tabTel, QStringLiteral("edTPort"));
    addRow(g, makeLabel(tabTel, QStringLiteral("lbTPort"), QStringLiteral("COM-Port")), edTPort);
    edTStart = makeEdit(tabTel, QStringLiteral("edTStart"));
    addRow(g, makeLabel(tabTel, QStringLiteral("lbTStart"), QStringLiteral("AT Initialisierung")), edTStart);
    edTDial = makeEdit(tabTel, QStringLiteral("edTDial"));
    addRow(g, makeLabel(tabTel, QStringLiteral("lbTDial"), QStringLiteral("Dial Prefix")), edTDial);
    QVBoxLayout* v = column(tabTel);
    // Index 0 is the grid, so the further parts go in from 1 on. Five are inserted, at 1 to 5, and
    // the stretch made by grid() ends up last at 6.
    int at = 1;
    rgrpTAuswahl = named(new TRadioGroup(tabTel), QStringLiteral("rgrpTAuswahl"));
    rgrpTAuswahl->setTitle(QStringLiteral("Auswahl Wählart"));
    rgrpTAuswahl->setItems({QStringLiteral("Modem / TAPI"), QStringLiteral("Externes Programm")});
    v->insertWidget(at++, rgrpTAuswahl);
    v->insertWidget(at++, makeLabel(tabTel, QStringLiteral("lbEXE"), QStringLiteral("Auszuführendes Programm:")));
    auto* exeRow = new QHBoxLayout;
    edTEXE = makeEdit(tabTel, QStringLiteral("edTEXE"));
    spTEXE = named(new TSpeedButton(tabTel), QStringLiteral("spTEXE"));
    spTEXE->setText(QStringLiteral("..."));
    exeRow->addWidget(edTEXE, 1);
    exeRow->addWidget(spTEXE);
    v->insertLayout(at++, exeRow);
    oTEXE = new TOpenDialog(this);
    oTEXE->setObjectName(QStringLiteral("oTEXE"));
    oTEXE->Filter = QStringLiteral("Ausführbare Dateien (*.exe)|*.exe");
    // Kept as a member because the event filter watches it: a double-click on this label inserts
    // the phone number macro into the parameter field.
    lbEXE1 = makeLabel(tabTel, QStringLiteral("lbEXE1"),
                       QStringLiteral("Startparameter (%TELNR% ist die Telefonnummer / %TELNAME%):"));
    v->insertWidget(at++, lbEXE1);
    edTExeParam = makeEdit(tabTel, QStringLiteral("edTExeParam"));
    v->insertWidget(at++, edTExeParam);
}

void TfrmKonfig::CreateExtraPage() {
    tabExtra = named(new TTabSheet(pgKonfig, QStringLiteral("Extras")), QStringLiteral("tabExtra"));
    QGridLayout* g = grid(tabExtra);
    edTablefile = makeEdit(tabExtra, QStringLiteral("edTablefile"));
    addRow(g, makeLabel(tabExtra, QStringLiteral("lbTablefile"), QStringLiteral("Tabellen-Datei")), edTablefile);
    chkTableSaveSort = named(new QCheckBox(QStringLiteral("Speichere Tabellen-Sortierung"), tabExtra),
                             QStringLiteral("chkTableSaveSort"));
    g->addWidget(chkTableSaveSort, g->rowCount(), 1);
    edStartCopy = makeEdit(tabExtra, QStringLiteral("edStartCopy"));
    addRow(g, makeLabel(tabExtra, QStringLiteral("lbStartCopy"), QStringLiteral("Start Copy")), edStartCopy);
    edStartRun = makeEdit(tabExtra, QStringLiteral("edStartRun"));
    addRow(g, makeLabel(tabExtra, QStringLiteral("lbStartRun"), QStringLiteral("Start Run")), edStartRun);
    chkVersionCheck = named(new QCheckBox(QStringLiteral("Automatische Überprüfung auf neue Version"), tabExtra),
                            QStringLiteral("chkVersionCheck"));
    g->addWidget(chkVersionCheck, g->rowCount(), 1);
    cboLogDatei = makeList(tabExtra, QStringLiteral("cboLogDatei"));
    // Keep the order, as the position is the meaning: the third entry has index 2, the value of
    // LogInFile from which btnSaveClick switches the SQL monitor on.
    cboLogDatei->addItems({QStringLiteral("kein Log"), QStringLiteral("Log aktiviert"), QStringLiteral("Log mit SQL Monitor")});
    cboLogDatei->setCurrentIndex(0);
    addRow(g, makeLabel(tabExtra, QStringLiteral("lbLogDatei"), QStringLiteral("Log in Datei")), cboLogDatei);
    edProxy = makeEdit(tabExtra, QStringLiteral("edProxy"));
    // The four proxy labels are members, unlike most labels here, because FormCreate shows or
    // hides them together with their fields.
    lbProxy = makeLabel(tabExtra, QStringLiteral("lbProxy"), QStringLiteral("Proxy Adresse"));
    addRow(g, lbProxy, edProxy);
    edProxyPort = makeEdit(tabExtra, QStringLiteral("edProxyPort"));
    lbProxyPort = makeLabel(tabExtra, QStringLiteral("lbProxyPort"), QStringLiteral("Port"));
    addRow(g, lbProxyPort, edProxyPort);
    edProxyUser = makeEdit(tabExtra, QStringLiteral("edProxyUser"));
    lbProxyUser = makeLabel(tabExtra, QStringLiteral("lbProxyUser"), QStringLiteral("Proxy User"));
    addRow(g, lbProxyUser, edProxyUser);
    edProxyPwd = makeEdit(tabExtra, QStringLiteral("edProxyPwd"));
    RevealableSecret(edProxyPwd);
    lbProxyPwd = makeLabel(tabExtra, QStringLiteral("lbProxyPwd"), QStringLiteral("Proxy Passwort"));
    addRow(g, lbProxyPwd, edProxyPwd);
}

void TfrmKonfig::CreateGlobalPage() {
    tabGlobal = named(new TTabSheet(pgKonfig, QStringLiteral("Globale Params")), QStringLiteral("tabGlobal"));
    auto* v = new QVBoxLayout(tabGlobal);
    pgGlobPar = named(new TPageControl(tabGlobal), QStringLiteral("pgGlobPar"));
    v->addWidget(pgGlobPar);

    tabFormat = named(new TTabSheet(pgGlobPar, QStringLiteral("Formate")), QStringLiteral("tabFormat"));
    QGridLayout* g = grid(tabFormat);
    // Works like the table of the directory page, but with the label and field names written out
    // in full instead of built from a stem.
    struct Row {
        QLineEdit** field;
        const char* name;
        const char* label;
        const char* caption;
    };
    const Row rows[] = {
        {&edDateFormat, "edDateFormat", "lbDateFormat", "Datums-Format"},
        {&edBarcodeFormat, "edBarcodeFormat", "lbBarcodeFormat", "Barcode-Format"},
        {&edInfoBauteilV, "edInfoBauteilV", "lbInfoBauteilV", "Bauteil Variante Info"},
        {&edProjektAuftFormat, "edProjektAuftFormat", "lbProjektAuftFormat", "Projekt Auftrag Format"},
        {&edPEBarcodeFormat, "edPEBarcodeFormat", "lbPEBarcodeFormat", "Einzelprojekte Barcode-Format"},
        {&edHistRMAFormat, "edHistRMAFormat", "lbHistRMAFormat", "Historie RMA Format"},
        {&edKVAuftragFormat, "edKVAuftragFormat", "lbKVAuftragFormat", "Kostenvoran. Auftrag Format"},
        {&edBestellAuftFormat, "edBestellAuftFormat", "lbBestellAuftFormat", "Bestellung Auftrag Format"},
        {&ed2DCodePixel, "ed2DCodePixel", "lb2DCodePixel", "2D Code Pixelgröße [mm]"},
    };
    for (const Row& r : rows) {
        *r.field = makeEdit(tabFormat, QString::fromLatin1(r.name));
        addRow(g, makeLabel(tabFormat, QString::fromLatin1(r.label), QString::fromUtf8(r.caption)), *r.field);
    }
    cboISO9001 = makeList(tabFormat, QStringLiteral("cboISO9001"));
    // The positions 0, 1 and 2 cover exactly the range 0..2 to which ConfigKeys clamps
    // ISO9001Konform, so a new entry also needs a new upper bound there.
    cboISO9001->addItems({QStringLiteral("Nicht ISO9001 konform"), QStringLiteral("ISO9001 konform"),
                          QStringLiteral("ISO9001 konform, lokaler Admin")});
    cboISO9001->setCurrentIndex(0);
    addRow(g, makeLabel(tabFormat, QStringLiteral("lbISO9001"), QStringLiteral("ISO9001 Konform")), cboISO9001);
    // These two fields stand outside the table above because they follow the ISO9001 list in the
    // grid, and rows appear in the order they are added.
    edInfoBauteilK = makeEdit(tabFormat, QStringLiteral("edInfoBauteilK"));
    addRow(g, makeLabel(tabFormat, QStringLiteral("lbInfoBauteilK"), QStringLiteral("Bauteil Kiste Info")), edInfoBauteilK);
    edInfoEinzelgerat = makeEdit(tabFormat, QStringLiteral("edInfoEinzelgerat"));
    addRow(g, makeLabel(tabFormat, QStringLiteral("lbInfoEinzelgerat"), QStringLiteral("Einzelgerät Info")),
           edInfoEinzelgerat);

    tabGBauteil = named(new TTabSheet(pgGlobPar, QStringLiteral("Bauteile")), QStringLiteral("tabGBauteil"));
    auto* vb = new QVBoxLayout(tabGBauteil);
    vb->addWidget(makeLabel(tabGBauteil, QStringLiteral("lbVerzBauteil"), QStringLiteral("Verzeichnisse für Bauteile anlegen:")));
    memVerzBauteil = named(new QPlainTextEdit(tabGBauteil), QStringLiteral("memVerzBauteil"));
    vb->addWidget(memVerzBauteil, 1);
    chkBauteilMengeGrund = named(new QCheckBox(QStringLiteral("Grund bei Mengenänderung eingeben"), tabGBauteil),
                                 QStringLiteral("chkBauteilMengeGrund"));
    vb->addWidget(chkBauteilMengeGrund);

    tabGProjekt = named(new TTabSheet(pgGlobPar, QStringLiteral("Projekte")), QStringLiteral("tabGProjekt"));
    auto* vp = new QVBoxLayout(tabGProjekt);
    vp->addWidget(makeLabel(tabGProjekt, QStringLiteral("lbVerzProjekt"), QStringLiteral("Verzeichnisse für Projekte anlegen:")));
    memVerzProjekt = named(new QPlainTextEdit(tabGProjekt), QStringLiteral("memVerzProjekt"));
    vp->addWidget(memVerzProjekt, 1);

    tabGDesign = named(new TTabSheet(pgGlobPar, QStringLiteral("Design")), QStringLiteral("tabGDesign"));
    auto* vd = new QVBoxLayout(tabGDesign);
    btnAdrkontakt = named(new QPushButton(QStringLiteral("Adressen Kontakte bearbeiten"), tabGDesign),
                          QStringLiteral("btnAdrkontakt"));
    btnInfoStatistik = named(new QPushButton(QStringLiteral("Info Statistik bearbeiten"), tabGDesign),
                             QStringLiteral("btnInfoStatistik"));
    // As with Save and Close, the Enter key must not trigger these buttons. Their captions also
    // serve as the title text handed to the row editor.
    for (QPushButton* b : {btnAdrkontakt, btnInfoStatistik}) {
        b->setAutoDefault(false);
        vd->addWidget(b, 0, Qt::AlignLeft);
    }
    vd->addStretch(1);

    tabTechData = named(new TTabSheet(pgGlobPar, QStringLiteral("Technische Daten")), QStringLiteral("tabTechData"));
    auto* vt = new QVBoxLayout(tabTechData);
    vt->addWidget(makeLabel(tabTechData, QStringLiteral("lbTechData"),
                            QStringLiteral("Parameterliste der technischen Daten. Je Zeile ein Parameter.")));
    panTecdataTop = named(new QWidget(tabTechData), QStringLiteral("panTecdataTop"));
    auto* ht = new QHBoxLayout(panTecdataTop);
    ht->setContentsMargins(0, 0, 0, 0);
    btnTecdataRefresh = named(new TSpeedButton(panTecdataTop), QStringLiteral("btnTecdataRefresh"));
    btnTecdataRefresh->setToolTip(QStringLiteral("Aktualisieren, neu einlesen"));
    btnTecdataRefresh->setIcon(QIcon::fromTheme(QStringLiteral("view-refresh")));
    btnTecdataChange = named(new TSpeedButton(panTecdataTop), QStringLiteral("btnTecdataChange"));
    btnTecdataChange->setToolTip(QStringLiteral("Ändern Bezeichner"));
    btnTecdataChange->setIcon(QIcon::fromTheme(QStringLiteral("edit-rename")));
    ht->addWidget(btnTecdataRefresh);
    ht->addWidget(btnTecdataChange);
    ht->addStretch(1);
    vt->addWidget(panTecdataTop);
    memTechData = named(new QPlainTextEdit(tabTechData), QStringLiteral("memTechData"));
    vt->addWidget(memTechData, 1);
}

void TfrmKonfig::CreateWebPage() {
    tabWeb = named(new TTabSheet(pgKonfig, QStringLiteral("Webabfrage")), QStringLiteral("tabWeb"));
    tabWeb->setProperty("HelpContext", 102);
    auto* v = new QVBoxLayout(tabWeb);
    lbWebInfo = makeLabel(tabWeb, QStringLiteral("lbWebInfo"),
                          QStringLiteral("Lieferanten bieten die Möglichkeit über Internet den Status ihrer Artikel ab zu fragen. "));
    lbWebInfo->setWordWrap(true);
    v->addWidget(lbWebInfo);
    pgWeb = named(new TPageControl(tabWeb), QStringLiteral("pgWeb"));
    v->addWidget(pgWeb, 1);

    // The object name is also the key under which the entries are looked up, so renaming a list
    // here empties it. If the preselected text is not among the entries, indexOf gives -1 and
    // nothing is selected.
    auto fixedList = [](QWidget* parent, const QString& name) {
        QComboBox* c = makeList(parent, name);
        if (const KonfigComboList* l = FindKonfigComboList(name)) {
            c->addItems(l->items);
            c->setCurrentIndex(int(l->items.indexOf(l->preselected)));
        }
        return c;
    };
    // Returns the edit so that creating, hiding and assigning fit into one expression. makeEdit
    // has to run first, since the reveal action takes its name from the edit.
    auto secret = [](QLineEdit* e) {
        RevealableSecret(e);
        return e;
    };
    // The name is again a key: it finds the help text here and the address to open in
    // openRegistration. Without an entry the label stays empty and a click does nothing. A QLabel
    // has no click signal, so the event filter handles the mouse.
    auto helpLabel = [](QWidget* parent, const QString& name) {
        const KonfigRegisterLink* link = FindKonfigRegisterLink(name);
        QLabel* l = makeLabel(parent, name, link ? QString::fromUtf8(link->help) : QString());
        l->setCursor(Qt::PointingHandCursor);
        return l;
    };

    tabDigikey = named(new TTabSheet(pgWeb, QStringLiteral("Digikey")), QStringLiteral("tabDigikey"));
    QGridLayout* g = grid(tabDigikey);
    // Left empty here, in contrast to the lists made by fixedList, whose entries are built in.
    cboDigikeyWebAdr = makeList(tabDigikey, QStringLiteral("cboDigikeyWebAdr"));
    addRow(g, makeLabel(tabDigikey, QStringLiteral("lbDigikeyWebAdr"), QStringLiteral("Adresse:")), cboDigikeyWebAdr);
    edDigikeyWebKeyClientID = secret(makeEdit(tabDigikey, QStringLiteral("edDigikeyWebKeyClientID")));
    addRow(g, makeLabel(tabDigikey, QStringLiteral("lbDigikeyClientID"), QStringLiteral("Client ID:")),
           edDigikeyWebKeyClientID);
    edDigikeyWebKeyClientSecret = secret(makeEdit(tabDigikey, QStringLiteral("edDigikeyWebKeyClientSecret")));
    addRow(g, makeLabel(tabDigikey, QStringLiteral("lbDigikeyClientSecret"), QStringLiteral("Client Secret:")),
           edDigikeyWebKeyClientSecret);
    cboDigikeyWebWaehrung = fixedList(tabDigikey, QStringLiteral("cboDigikeyWebWaehrung"));
    addRow(g, makeLabel(tabDigikey, QStringLiteral("lbDigikeyWaehrung"), QStringLiteral("Währung:")), cboDigikeyWebWaehrung);
    cboDigikeyWebLocaleSite = fixedList(tabDigikey, QStringLiteral("cboDigikeyWebLocaleSite"));
    addRow(g, makeLabel(tabDigikey, QStringLiteral("lbDigikeyLocaleSite"), QStringLiteral("Land:")), cboDigikeyWebLocaleSite);
    cboDigikeyWebLang = fixedList(tabDigikey, QStringLiteral("cboDigikeyWebLang"));
    addRow(g, makeLabel(tabDigikey, QStringLiteral("lbDigikeyLang"), QStringLiteral("Sprache:")), cboDigikeyWebLang);
    edDigikeyCallback = makeEdit(tabDigikey, QStringLiteral("edDigikeyCallback"));
    // Read-only and not disabled, so the address can still be selected and copied.
    edDigikeyCallback->setReadOnly(true);
    edDigikeyCallback->setText(DigikeyCallbackAddress());
    edDigikeyCallback->setStyleSheet(QStringLiteral("QLineEdit { background: #d4d4d4; }"));
    addRow(g, makeLabel(tabDigikey, QStringLiteral("lbDigikeyCallback"), QStringLiteral("Callback:")), edDigikeyCallback);
    memDigikeyRegister = named(new QPlainTextEdit(tabDigikey), QStringLiteral("memDigikeyRegister"));
    memDigikeyRegister->setReadOnly(true);
    if (const KonfigRegisterLink* link = FindKonfigRegisterLink(QStringLiteral("memDigikeyRegister")))
        memDigikeyRegister->setPlainText(QString::fromUtf8(link->help));
    memDigikeyRegister->setMaximumHeight(80);
    column(tabDigikey)->insertWidget(1, memDigikeyRegister);

    tabFarnell = named(new TTabSheet(pgWeb, QStringLiteral("Farnell")), QStringLiteral("tabFarnell"));
    g = grid(tabFarnell);
    cboWebAdrFarnell = makeList(tabFarnell, QStringLiteral("cboWebAdrFarnell"));
    addRow(g, makeLabel(tabFarnell, QStringLiteral("lbWebAdrFarnell"), QStringLiteral("Adresse:")), cboWebAdrFarnell);
    cboWebLandFarnell = fixedList(tabFarnell, QStringLiteral("cboWebLandFarnell"));
    addRow(g, makeLabel(tabFarnell, QStringLiteral("lbWebLandFarnell"), QStringLiteral("Land:")), cboWebLandFarnell);
    edWebKeyFarnell = secret(makeEdit(tabFarnell, QStringLiteral("edWebKeyFarnell")));
    addRow(g, makeLabel(tabFarnell, QStringLiteral("lbWebKeyFarnell"), QStringLiteral("API-Key:")), edWebKeyFarnell);
    lbRegisterFarnell = helpLabel(tabFarnell, QStringLiteral("lbRegisterFarnell"));
    column(tabFarnell)->insertWidget(1, lbRegisterFarnell);

    tabMouser = named(new TTabSheet(pgWeb, QStringLiteral("Mouser")), QStringLiteral("tabMouser"));
    g = grid(tabMouser);
    cboWebAdrMouser = makeList(tabMouser, QStringLiteral("cboWebAdrMouser"));
    addRow(g, makeLabel(tabMouser, QStringLiteral("lbWebAdrMouser"), QStringLiteral("Adresse:")), cboWebAdrMouser);
    cboWebLandMouser = fixedList(tabMouser, QStringLiteral("cboWebLandMouser"));
    addRow(g, makeLabel(tabMouser, QStringLiteral("lbWebLandMouser"), QStringLiteral("Land:")), cboWebLandMouser);
    cboWebWaehrungMouser = fixedList(tabMouser, QStringLiteral("cboWebWaehrungMouser"));
    addRow(g, makeLabel(tabMouser, QStringLiteral("lbWebWaehrungMouser"), QStringLiteral("Währung:")), cboWebWaehrungMouser);
    edWebKeyMouser = secret(makeEdit(tabMouser, QStringLiteral("edWebKeyMouser")));
    addRow(g, makeLabel(tabMouser, QStringLiteral("lbWebKeyMouser"), QStringLiteral("API-Key:")), edWebKeyMouser);
    lbRegisterMouser = helpLabel(tabMouser, QStringLiteral("lbRegisterMouser"));
    column(tabMouser)->insertWidget(1, lbRegisterMouser);

    tabNexar = named(new TTabSheet(pgWeb, QStringLiteral("Nexar")), QStringLiteral("tabNexar"));
    g = grid(tabNexar);
    edWebKeyNexarClientID = secret(makeEdit(tabNexar, QStringLiteral("edWebKeyNexarClientID")));
    addRow(g, makeLabel(tabNexar, QStringLiteral("lbNexarClientID"), QStringLiteral("Client ID:")), edWebKeyNexarClientID);
    edWebKeyNexarClientSecret = secret(makeEdit(tabNexar, QStringLiteral("edWebKeyNexarClientSecret")));
    addRow(g, makeLabel(tabNexar, QStringLiteral("lbNexarClientSecret"), QStringLiteral("Client Secret:")),
           edWebKeyNexarClientSecret);
    lbRegisterNexar = helpLabel(tabNexar, QStringLiteral("lbRegisterNexar"));
    lbRegisterNexar->setWordWrap(true);
    column(tabNexar)->insertWidget(1, lbRegisterNexar);
}

void TfrmKonfig::CreateLinuxPage() {
    tabLinux = named(new TTabSheet(pgKonfig, QStringLiteral("Linux")), QStringLiteral("tabLinux"));
    tabLinux->setTabVisible(false);  // shown by the creation
    QGridLayout* g = grid(tabLinux);
    edLItem = makeEdit(tabLinux, QStringLiteral("edLItem"));
    addRow(g, makeLabel(tabLinux, QStringLiteral("lbLItem"), QStringLiteral("Combo Item Größe")), edLItem);
    edLFont = makeEdit(tabLinux, QStringLiteral("edLFont"));
    addRow(g, makeLabel(tabLinux, QStringLiteral("lbLFont"), QStringLiteral("Schriftgröße")), edLFont);
}

void TfrmKonfig::CreateFilePage() {
    tabFile = named(new TTabSheet(pgKonfig, QStringLiteral("INI-Datei")), QStringLiteral("tabFile"));
    auto* v = new QVBoxLayout(tabFile);
    memINI = named(new QPlainTextEdit(tabFile), QStringLiteral("memINI"));
    // Without wrapping, one line on the screen is one line of the file, which matters when keys
    // and sections are edited by hand.
    memINI->setLineWrapMode(QPlainTextEdit::NoWrap);
    memINI->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memINI->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->addWidget(memINI);
}

void TfrmKonfig::WireHandlers() {
    // Connects a click through Guarded with the button as sender. A null button is skipped, and
    // the function is copied into the connection, so the temporary lambdas below may go out of
    // scope.
    auto click = [this](QAbstractButton* b, std::function<void()> fn) {
        if (b) connect(b, &QAbstractButton::clicked, this, [this, b, fn] { Guarded(b, fn); });
    };
    click(btnSave, [this] { btnSaveClick(); });
    click(btnClose, [this] { btnCloseClick(); });
    click(btnAdrkontakt, [this] { btnAdrkontaktClick(btnAdrkontakt); });
    click(btnInfoStatistik, [this] { btnInfoStatistikClick(btnInfoStatistik); });
    click(spTEXE, [this] { spTEXEClick(); });
    WireTecData();
    // The signal comes after the switch, so the page being left is known only from lastPage_. It
    // is updated before the handlers run, which keeps it right even if one of them throws. Leaving
    // is handled before arriving, so edits in the memo reach the fields before the new page is
    // prepared.
    connect(pgKonfig, &QTabWidget::currentChanged, this, [this](int index) {
        const int leaving = lastPage_;
        lastPage_ = index;
        Guarded(pgKonfig, [&] {
            pgKonfigChanging(leaving);
            pgKonfigChange();
        });
    });
    // These widgets need events for which they have no signal here: clicks on labels, typed
    // characters, loss of focus, the right mouse button. For the Digikey memo the viewport is
    // watched, because a scroll area receives its mouse events there. Null entries are skipped.
    for (QWidget* w : std::initializer_list<QWidget*>{lbEXE1, lbRegisterFarnell, lbRegisterNexar, lbRegisterMouser,
                                                      memDigikeyRegister->viewport(), edScalForm, edPort, edProxyPort,
                                                      edLFont, edLItem, ed2DCodePixel, spDatabaseOpen, spDatabaseFct})
        if (w) w->installEventFilter(this);
}

void TfrmKonfig::Guarded(QObject* sender, const std::function<void()>& fn) {
    // Turns a handler without a result into the bool function passed to DispatchGuarded. The inner
    // lambda holds fn by reference, so it is valid only for the duration of this call.
    DispatchGuarded(sender, [&] {
        fn();
        return true;
    });
}

void TfrmKonfig::FormCreate() {
    TraceScope trace(QStringLiteral("TfrmKonfig.FormCreate"));
    // 1. what needs the main window and its connection
    const bool dbShown = MainWindowExists() && MainDBConnected();
    // The visibility of this sheet is also a condition later: btnSaveClick writes the settings
    // rows from the file page only if the sheet is shown and the connection is open.
    tabGlobal->setTabVisible(dbShown);
    tabWeb->setTabVisible(dbShown);
    if (spDatabaseFct) spDatabaseFct->setVisible(dbShown);
    for (QWidget* w : std::initializer_list<QWidget*>{edProxy, edProxyPort, edProxyUser, edProxyPwd, lbProxy,
                                                      lbProxyPort, lbProxyUser, lbProxyPwd})
        w->setVisible(dbShown);
    pgWeb->setActivePage(tabDigikey);
    if (tabGlobal->TabVisible()) pgGlobPar->setActivePage(tabFormat);
    // 2. texts
    TranslateTexts();
    const ConfigHost* main = MainWindowExists() ? KonfigDialogHost() : nullptr;
    // Three cases end in loading the resource: no main window, no host installed, or a host that
    // has no cursor to give. The dialog can therefore also run alone.
    if (const std::optional<QCursor> c = main ? main->PopMenuCursor() : std::nullopt)
        popMenuCursor_ = *c;
    else
        popMenuCursor_ = LoadCursorResource(QStringLiteral("PopMenu"), logicalDpiY());
    // 3. font and scaling
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    if (spDatabaseOpen) spDatabaseOpen->setCursor(popMenuCursor_);
    // 4. start state
    Saved = false;
    StandAlone = false;
    pgKonfig->setActivePage(tabLanguage);
    // Set by hand because selecting a page that is already current sends no signal, and lastPage_
    // would then not be brought up to date.
    lastPage_ = pgKonfig->currentIndex();
    if (lbMsgDB) lbMsgDB->clear();
    if (tmr1) tmr1->stop();
    edWebKeyFarnell->clear();
    edWebKeyMouser->clear();
    // 5. the protocol names
    if (cboProtocol) {
        // Clearing and refilling would otherwise send index changes to whatever handler the list
        // has, before the file has been read.
        const QSignalBlocker block(cboProtocol);
        cboProtocol->clear();
        for (const NamedNumber& p : DBProtocols()) cboProtocol->addItem(p.name);
    }
    // 6. the file
    KonfigSearch search;
    // The search gets its inputs as plain values, and the arguments come through KonfigArguments,
    // so a list set by SetKonfigArguments takes effect here. If HOME is not set, the home path is
    // empty.
    search.programPath = ProgramPath;
    search.args = KonfigArguments();
    search.home = qEnvironmentVariable("HOME");
    const KonfigFile file = FindKonfigFile(search);
    KonfigFileName = file.fileName;
    // 7. the text into the memo and the fields
    ShowTextInMemo(file.text);
    // The first filling asks for the settings rows as well. The page switches later use FileOnly,
    // because they exchange only the file's text between memo and fields.
    ReadIni(file.text, TKonfigRows::WithRows);
    // The flag stands for edits by the user. pgKonfigChanging reads the memo back only while it is
    // set, so every filling by the program has to end with it cleared.
    memINI->document()->setModified(false);
    // 8.
    tabLinux->setTabVisible(true);
    SetTopDialog(this);
    if (oDB) ChangeTDialogFilter(*oDB);
    ChangeTDialogFilter(*oTEXE);
    // centred on the main window, on the screen when alone
    if (QWidget* p = parentWidget()) {
        // Subtracting half the dialog's size turns a centre into a top left corner. With a dialog
        // of 800 x 520, whose own centre is (399, 259), and a parent centred at (1000, 600), it
        // moves to (601, 341).
        move(p->geometry().center() - rect().center());
    } else if (QScreen* s = QGuiApplication::primaryScreen()) {
        move(s->availableGeometry().center() - rect().center());
    }
}

void TfrmKonfig::FormShow() {
    TraceScope trace(QStringLiteral("TfrmKonfig.FormShow"));
    // Runs on every show event and not during creation, since the page sizes and the visibility it
    // works with are settled only when the dialog is on screen.
    FormNeuberechnung();
}

void TfrmKonfig::FormDestroy() {
    // The work is done once, however often this is called; the destructor calls it in any case.
    if (destroyed_) return;
    destroyed_ = true;
    // Clears the entry only if it still points to this dialog, so another dialog that has
    // registered itself since then keeps its place.
    if (TopDialog() == this) SetTopDialog(nullptr);
    ResetScreenCursor();
}

bool TfrmKonfig::MainWindowExists() { return TMainHost::instance() != nullptr; }

// The order of the two tests matters: without a main window, DB() is not touched at all.
bool TfrmKonfig::MainDBConnected() { return MainWindowExists() && DB().Connected(); }

// ---- text and memo -----------------------------------------------------------------------

QString TfrmKonfig::HeldPassword() const {
    // The edit field holds the clear password that the memo shows masked. It is looked up by name,
    // and without such a field the result is empty.
    auto* e = findChild<QLineEdit*>(QStringLiteral("edPasswort"));
    return e ? e->text() : QString();
}

// Text for the memo goes through here so that the password is not shown in clear on the file page.
void TfrmKonfig::ShowTextInMemo(const QString& text) { memINI->setPlainText(MaskKonfigPassword(text)); }

// The counterpart of ShowTextInMemo. Text meant for the file has to be fetched this way; taking
// the memo's plain text would write the mask into the file as the password.
QString TfrmKonfig::MemoTextForSave() const { return UnmaskKonfigPassword(memINI->toPlainText(), HeldPassword()); }

// ---- page switching ----------------------------------------------------------------------

void TfrmKonfig::pgKonfigChanging(int leavingIndex) {
    TraceScope trace(QStringLiteral("TfrmKonfig.pgKonfigChanging"));
    // Nothing to do unless the file page is being left and the user has changed its text. Without
    // the second test, merely looking at the page would set the fields again.
    if (leavingIndex != tabFile->PageIndex() || !memINI->document()->isModified()) return;
    ReadIni(memINI->toPlainText(), TKonfigRows::FileOnly);
    memINI->document()->setModified(false);
}

void TfrmKonfig::pgKonfigChange() {
    TraceScope trace(QStringLiteral("TfrmKonfig.pgKonfigChange"));
    if (lbMsgDB) lbMsgDB->clear();
    // Entering the file page brings the memo up to date. The work starts from the memo's text and
    // not from the file on disk, so earlier unsaved edits survive; WriteIni then changes the text
    // in place, and it is shown masked again.
    if (pgKonfig->ActivePage() == tabFile) {
        QString text = MemoTextForSave();
        WriteIni(text, TKonfigRows::FileOnly);
        ShowTextInMemo(text);
        memINI->document()->setModified(false);
    }
    FormNeuberechnung();
}

// ---- saving and closing ------------------------------------------------------------------

void TfrmKonfig::btnSaveClick() {
    TraceScope trace(QStringLiteral("TfrmKonfig.btnSaveClick"));
    if (lbMsgDB) lbMsgDB->clear();
    QString text;
    try {
        // Away from the file page the fields are the newer view and are merged into the text,
        // together with the settings rows. On the file page the memo is the newer one, and merging
        // the fields would overwrite what was just typed.
        if (pgKonfig->ActivePage() != tabFile) {
            text = MemoTextForSave();
            WriteIni(text, TKonfigRows::WithRows);
        } else {
            // the raw text is saved as edited; the settings rows are written all the same
            if (MainDBConnected() && tabGlobal->TabVisible()) WriteSettingsRows();
            text = MemoTextForSave();
        }
    } catch (const SilentAbort&) {
        // Stands before the general handler so that a silent abort goes on to Guarded and is not
        // reported as a failed save.
        throw;
    } catch (const std::exception& e) {
        // the rows of this save are rolled back; the file stays as it was
        ReportSaveError(ExceptionMessage(e));
        return;
    }
    text = KonfigSaveText(text);
    // The memo takes the text in the form KonfigSaveText gave it, masked again, so the page shows
    // the content that goes to the file.
    ShowTextInMemo(text);
    memINI->document()->setModified(false);
    // Only a successful write has consequences: Saved makes FormClose ask its question, and the
    // monitor follows LogInFile as it stands in the saved text. Values 0 and 1 turn it off, 2
    // turns it on.
    if (SaveText(text)) {
        Saved = true;
        // the running program's SQL monitor follows the saved choice at once
        if (ConfigHost* main = MainWindowExists() ? KonfigDialogHost() : nullptr)
            main->SetSqlMonitor(TIniFile(text).ReadInteger(QStringLiteral("Programm"), QStringLiteral("LogInFile"), 0) >= 2);
    }
}

bool TfrmKonfig::SaveText(const QString& text) {
    QString reason;
    // The outcome is kept in saveError_ as well as returned: empty after a success, the full
    // message after a failure.
    if (SaveIniText(KonfigFileName, text, &reason)) {
        saveError_.clear();
        return true;
    }
    ReportSaveError(reason);
    return false;
}

void TfrmKonfig::ReportSaveError(const QString& reason) {
    // The message is stored and logged before it is shown, so both are done while the user still
    // has the message box open.
    saveError_ = QStringLiteral("Konfiguration nicht gespeichert: ") + KonfigFileName + QStringLiteral(" (") + reason +
                 QLatin1Char(')');
    WriteLog(saveError_, 0, clLogError);
    Dialogs::instance().message(windowTitle(), saveError_, DialogKind::Error);
}

void TfrmKonfig::btnCloseClick() {
    TraceScope trace(QStringLiteral("TfrmKonfig.btnCloseClick"));
    // Closing goes on in closeEvent, which asks FormClose and ends with done(). That call sets the
    // result again, so the caller of the dialog sees FormClose's value.
    setResult(mrClose);
    close();
}

int TfrmKonfig::FormClose() {
    TraceScope trace(QStringLiteral("TfrmKonfig.FormClose"));
    // Without a successful save, or when the dialog runs alone, it closes without a question and
    // returns mrIgnore. Otherwise the answer decides between mrClose and mrOk. Text 61 needs a
    // list of at least 62 entries; with 61 the last index is 60, and the built-in text is used.
    if (Saved && !StandAlone)
        return Dialogs::instance().okClose(windowTitle(), slLanguage().size() > 61 ? GetLangText(61)
                                                                                    : ExpandLangEscapes(BuiltInLangText(61)))
                   ? mrClose
                   : mrOk;
    return mrIgnore;
}

void TfrmKonfig::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Guarded(this, [this] { FormShow(); });
}

void TfrmKonfig::closeEvent(QCloseEvent* e) {
    // The preset value stands if FormClose does not get to return one, so the dialog can still be
    // closed after an error.
    int r = mrIgnore;
    Guarded(this, [&] { r = FormClose(); });
    // The base class is left out on purpose of the result: QDialog's own closeEvent would call
    // reject() and replace the value from FormClose.
    e->accept();
    done(r);
}

void TfrmKonfig::keyPressEvent(QKeyEvent* e) {
    // QDialog would answer Escape with reject(), past closeEvent. Going through the Close button's
    // handler keeps the question in FormClose for this way out too.
    if (e->key() == Qt::Key_Escape) {  // FormUTF8KeyPress
        Guarded(this, [this] { btnCloseClick(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmKonfig::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::KeyPress: {
            const QString t = static_cast<QKeyEvent*>(e)->text();
            // Arrow keys carry no text, and Backspace and Tab carry the codes 8 and 9, so they
            // pass. From code 32 on the characters are checked.
            if (t.isEmpty() || t.at(0).unicode() < 32) break;  // navigation and control keys
            // The pixel size is given in millimetres and may have decimals; the other watched
            // fields take whole numbers. Returning true swallows the key before the field sees it.
            const bool isFloat = watched == ed2DCodePixel;
            for (const QChar c : t)
                if (!(isFloat ? KonfigFloatKey(c) : KonfigIntKey(c))) return true;  // dropped
            break;
        }
        case QEvent::FocusOut:
            // Both fields are corrected when the focus leaves, and the event then goes on to the
            // edit, which needs it for its own focus handling.
            if (watched == edScalForm) Guarded(edScalForm, [this] { edScalFormExit(); });
            if (watched == ed2DCodePixel) Guarded(ed2DCodePixel, [this] { ed2DCodePixelExit(); });
            break;
        case QEvent::MouseButtonDblClick:
            if (watched == lbEXE1) Guarded(lbEXE1, [this] { lbEXE1DblClick(); });
            if (watched == memDigikeyRegister->viewport())
                Guarded(memDigikeyRegister, [this] { memDigikeyRegisterDblClick(); });
            break;
        case QEvent::MouseButtonRelease: {
            // The registration labels react to the left button alone. The two database buttons get
            // the event for whichever button was released, and spMouseUp decides.
            const Qt::MouseButton button = static_cast<QMouseEvent*>(e)->button();
            if (button == Qt::LeftButton) {
                if (watched == lbRegisterFarnell) Guarded(lbRegisterFarnell, [this] { lbRegisterFarnellClick(); });
                if (watched == lbRegisterNexar) Guarded(lbRegisterNexar, [this] { lbRegisterNexarClick(); });
                if (watched == lbRegisterMouser) Guarded(lbRegisterMouser, [this] { lbRegisterMouserClick(); });
            }
            if (watched == spDatabaseOpen || watched == spDatabaseFct)
                Guarded(watched, [&] { spMouseUp(watched, button); });
            break;
        }
        default:
            break;
    }
    // Whatever was not swallowed above continues as usual, so watching a widget does not take away
    // its normal behaviour.
    return QDialog::eventFilter(watched, e);
}

// ---- small handlers ----------------------------------------------------------------------

void TfrmKonfig::spMouseUp(QObject* sender, Qt::MouseButton button) {
    auto* b = qobject_cast<TSpeedButton*>(sender);
    // Makes the right button act like the left one. The left button is left out because the widget
    // already clicks by itself, and the handler would run twice.
    if (b && button == Qt::RightButton) b->click();
}

// The macro goes in at the cursor and replaces a selection, so text typed before and after it is
// kept.
void TfrmKonfig::lbEXE1DblClick() { edTExeParam->insert(QStringLiteral("%TELNR%")); }

namespace {
void openRegistration(const char* control) {
    // The control's name is the same key that supplied the help text. If it has no entry, no
    // browser is started.
    if (const KonfigRegisterLink* l = FindKonfigRegisterLink(QLatin1String(control)))
        StartBrowser(QString::fromLatin1(l->url));
}
}  // namespace

void TfrmKonfig::lbRegisterFarnellClick() { openRegistration("lbRegisterFarnell"); }
void TfrmKonfig::lbRegisterNexarClick() { openRegistration("lbRegisterNexar"); }
void TfrmKonfig::lbRegisterMouserClick() { openRegistration("lbRegisterMouser"); }
void TfrmKonfig::memDigikeyRegisterDblClick() { openRegistration("memDigikeyRegister"); }

// Checked on leaving and not on every key, because typing 120 passes through 1 and 12, which lie
// below the lower bound of 100 and would be changed while the user is still typing.
void TfrmKonfig::edScalFormExit() { edScalForm->setText(ClampScalForm(edScalForm->text())); }

void TfrmKonfig::ed2DCodePixelExit() { ed2DCodePixel->setText(Clamp2DCodePixel(ed2DCodePixel->text())); }

void TfrmKonfig::spTEXEClick() {
    TraceScope trace(QStringLiteral("TfrmKonfig.spTEXEClick"));
    const std::optional<QString> file =
        Dialogs::instance().chooseOpenFile(oTEXE->Title, edTEXE->text(), oTEXE->Filter);
    // A cancelled dialog returns no value, and the field keeps its text.
    if (file) edTEXE->setText(*file);
}

void TfrmKonfig::SeekDir(QLineEdit* field) {
    TraceScope trace(QStringLiteral("TfrmKonfig.SeekDir"));
    if (!field) return;
    // the KiCad fields hold several directories: the picker works on the first
    const bool several = field == edDirKiCadSym || field == edDirKiCadFoot;
    // The program directory is handed over as the second choice for the start, next to the
    // directory in the field.
    const QString start = SeekDirStart(several ? FirstDirEntry(field->text()) : field->text(), ProgramDir());
    oDir->InitialDir = start;
    oDir->FileName = start;
    const std::optional<QString> chosen = Dialogs::instance().chooseDirectory(oDir->Title, start);
    if (!chosen) return;
    // For the KiCad fields only the first directory is exchanged: with two in the field, the
    // chosen one takes the first place and the second stays.
    field->setText(several ? ReplaceFirstDirEntry(field->text(), *chosen) : *chosen);
}

// ---- supplier lists ----------------------------------------------------------------------

void TfrmKonfig::Fillcbo(const QString& table, QComboBox* combo, const QString& where) {
    TraceScope trace(QStringLiteral("TfrmKonfig.Fillcbo.") + (combo ? combo->objectName() : QString()) +
                     QLatin1Char('.') + table);
    if (!combo) return;
    // The name becomes part of the SQL text and cannot be passed as a parameter, so it has to be a
    // known table. An unknown one ends here with an exception, before the list is touched.
    if (!TableList().contains(table, Qt::CaseInsensitive))
        throw Exception(QStringLiteral("TfrmKonfig.Fillcbo: no table ") + table);
    const bool adr = table.compare(QLatin1String("adr"), Qt::CaseInsensitive) == 0;
    // For the table adr with a condition this gives SELECT ID, Bezeichnung, Gesperrt FROM adr
    // WHERE ... ORDER BY Bezeichnung. The condition is inserted as it is and must come without the
    // word WHERE; an empty one leaves the clause out.
    QString sql = QStringLiteral("SELECT ID, Bezeichnung");
    if (adr) sql += QStringLiteral(", Gesperrt");
    sql += QStringLiteral(" FROM ") + table;
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY Bezeichnung");
    QString locked = QStringLiteral("Gesperrt");
    // The word for locked entries is borrowed from the main window's check box, so it appears
    // there and here in the same language. Without a main window, the check box or a caption, the
    // German word stays.
    if (TMainHost* host = TMainHost::instance())
        if (QObject* chk = host->FindMainComponent(QStringLiteral("chkAdrGesperrt")); chk && !ComponentCaption(chk).isEmpty())
            locked = ComponentCaption(chk);
    // filling fires no change or select handler
    const QSignalBlocker block(combo);
    TZQuery q;
    q.SetConnection(&DB());
    q.SetReadOnly(true);
    q.SQL().SetText(sql);
    // Opened before the list is cleared: if the query fails, the exception leaves the old entries
    // in place.
    q.Open();
    combo->clear();
    // The empty first entry with ID 0 stands for "none chosen", and it is there even when the
    // table has no rows.
    combo->addItem(QString(), 0);
    for (q.First(); !q.Eof(); q.Next()) {
        QString text = q.FieldByName(QStringLiteral("Bezeichnung"))->AsString();
        // The test for adr has to come first, since Gesperrt is not selected for other tables. A
        // locked address "Muster" is shown as "Muster (Gesperrt)".
        if (adr && q.FieldByName(QStringLiteral("Gesperrt"))->AsInteger() == 1)
            text += QStringLiteral(" (") + locked + QLatin1Char(')');
        // The ID travels as the entry's data, so a record can be identified even if two have the
        // same name.
        combo->addItem(text, q.FieldByName(QStringLiteral("ID"))->AsInteger());
    }
    q.Close();
}

// ---- settings-row editors ----------------------------------------------------------------

void TfrmKonfig::btnAdrkontaktClick(QObject* sender) {
    TraceScope trace(QStringLiteral("TfrmKonfig.btnAdrkontaktClick"));
    if (!MainWindowExists() || !g_paramEditor) return;
    // A null sender marks the call from SaveLangForms as opposed to a real click; the runner gets
    // this as a bool, along with the file name for the texts.
    g_paramEditor(this, 22, btnAdrkontakt->text(), sender != nullptr, LangSaveFile);
}

void TfrmKonfig::btnInfoStatistikClick(QObject* sender) {
    TraceScope trace(QStringLiteral("TfrmKonfig.btnInfoStatistikClick"));
    if (!MainWindowExists() || !g_paramEditor) return;
    g_paramEditor(this, 20, btnInfoStatistik->text(), sender != nullptr, LangSaveFile);
}

void TfrmKonfig::SaveLangForms(const QString& fileName) {
    TraceScope trace(QStringLiteral("TfrmKonfig.SaveLangForms"));
    // Set before the two calls, because the handlers pass this member on to the editor and have no
    // parameter for it.
    LangSaveFile = fileName;
    btnAdrkontaktClick(nullptr);
    btnInfoStatistikClick(nullptr);
}

// ---- layout ------------------------------------------------------------------------------

void TfrmKonfig::FormNeuberechnung() {
    TraceScope trace(QStringLiteral("TfrmKonfig.FormNeuberechnung"));
    const QFontMetrics fm = fontMetrics();
    auto textWidth = [&](const QString& s) { return fm.horizontalAdvance(s); };
    // 1. buttons at least their caption + 6
    for (QPushButton* b : std::initializer_list<QPushButton*>{btnSave, btnClose, btnErzeugeDB, btnTestDB})
        if (b) b->setMinimumWidth(std::max(b->minimumWidth(), textWidth(b->text()) + 6));
    // 2. one label column per block: the fields start at the widest label + gap
    auto block = [&](QWidget* firstField, const QStringList& captions, int gap) {
        if (!firstField || !firstField->parentWidget()) return;
        auto* g = qobject_cast<QGridLayout*>(firstField->parentWidget()->layout());
        // A page made by grid() has a vertical layout with the grid inside it, so the cast finds
        // nothing there. The search then goes through the nested grids and takes the one that
        // contains the field.
        if (!g) {
            const auto layouts = firstField->parentWidget()->findChildren<QGridLayout*>();
            for (QGridLayout* l : layouts)
                if (l->indexOf(firstField) >= 0) g = l;
        }
        if (!g) return;
        int widest = 0;
        // Looks at the page's direct labels and matches them by text. With a widest caption of 90
        // pixels and a gap of 8 the column gets 98; if no caption matches, just the gap remains.
        for (QLabel* l : firstField->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (captions.contains(l->text())) widest = std::max(widest, textWidth(l->text()));
        g->setColumnMinimumWidth(0, widest + gap);
    };
    block(cboProtocol, {QStringLiteral("Protokoll"), QStringLiteral("Host"), QStringLiteral("Port"),
                        QStringLiteral("Datenbank"), QStringLiteral("User"), QStringLiteral("Passwort")},
          8);
    {
        // The captions are read from the labels as they are now, so translated texts match in the
        // comparison as well. The macro labels stand in another column and would not belong to
        // this width.
        QStringList dirs;
        for (QLabel* l : tabDir->findChildren<QLabel*>())
            if (!l->objectName().endsWith(QLatin1String("Macro"))) dirs << l->text();
        block(edDirHandbuch, dirs, 8);
    }
    {
        QStringList formats;
        for (QLabel* l : tabFormat->findChildren<QLabel*>()) formats << l->text();
        block(edDateFormat, formats, 8);
    }
    // The three labels are used without a null check, so CreateTelPage must keep making them under
    // exactly these names.
    block(edTPort, {findChild<QLabel*>(QStringLiteral("lbTPort"))->text(), findChild<QLabel*>(QStringLiteral("lbTStart"))->text(),
                    findChild<QLabel*>(QStringLiteral("lbTDial"))->text()},
          16);
    // 3. the window grows until cboISO9001 fits its page
    if (tabGlobal->TabVisible() && tabFormat->isVisible()) {
        // Position and height both refer to the page tabFormat. If the list ends at 300 and the
        // page is 280 high, 28 pixels are missing and the window grows by that; a negative value
        // changes nothing. The page must be visible for its geometry to be up to date.
        const int need = cboISO9001->geometry().bottom() + 8 - tabFormat->height();
        if (need > 0) resize(width(), height() + need);
    }
    // 4. the two "Design" buttons one width
    const int design = std::max(textWidth(btnAdrkontakt->text()), textWidth(btnInfoStatistik->text())) + 6;
    // Looking at one button is enough, since both get their minimum in the same step. The width is
    // that of the longer caption plus 6.
    if (btnAdrkontakt->width() < design || btnAdrkontakt->minimumWidth() < design) {
        btnAdrkontakt->setMinimumWidth(design);
        btnInfoStatistik->setMinimumWidth(design);
    }
    // 5. the Farnell and Mouser help texts fit their pages
    for (auto [label, page] : {std::pair{lbRegisterFarnell, tabFarnell}, std::pair{lbRegisterMouser, tabMouser}}) {
        const int text = QFontMetrics(label->font()).horizontalAdvance(label->text());
        // The left margin is counted on both sides: a page 400 wide with the label at 10 leaves
        // 380.
        const int room = page->width() - 2 * std::max(0, label->x());
        if (text <= 0 || room <= 0 || label->width() >= text) continue;
        QFont f = label->font();
        // Scales the font by the ratio of room to text: a text of 760 pixels at 12 points with
        // room for 380 gets 6 points. The lower limit of 1 keeps the size valid on a very narrow
        // page.
        f.setPointSizeF(std::max(1.0, f.pointSizeF() * room / text));
        label->setFont(f);
    }
}

}  // namespace vorak
