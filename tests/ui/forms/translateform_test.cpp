/*
 * Checks how the texts of a form are dumped to a language file, and how translations from a file
 * or a database table are put back on it. The Konfig fixture builds one window with the supported
 * controls and the opt-out cases; each test makes its own after a FakeDataScope, so the scope
 * outlives the window. The dump tests save that window and compare lines, while the apply tests
 * load texts into it and read them back by component name. Names, captions and tags in the fixture
 * are therefore tied to the expectations and to the data files.
 */
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSlider>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "testutil.h"
#include "tests/ui/components_fakedata.h"
#include "ui/forms/components.h"
#include "ui/forms/translateform.h"
#include "ui/translate.h"

// Stand-ins for the data-aware controls: the component model recognises them by class
// name, so these must never be taken for a label, edit or check box.
class TDBText : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};
// Q_OBJECT gives the class its own name in the Qt meta object; without it the control would report
// itself as QLineEdit and count as a plain edit.
class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};
// Unlike the data edit, this control has its caption and hint translated: ApplyEnglishFile expects
// "Active" and "Switch on".
class TDBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
};

using namespace vorak;
using test::FakeData;
using Kind = TDataAccess::Kind;

namespace {

// A window with one component of every kind and the opt-out variants.
struct Konfig {
    QWidget form;
    // Plain pointers for reading results after a translation; the fixture has no destructor that
    // deletes them.
    FakeData* mdProt = nullptr;
    FakeData* fldName = nullptr;

    // Creates a component under the given name and puts it in the form layout if it is a widget
    // without a parent. Tab sheets and popup menus get a parent through the extra arguments and so
    // take no row; the panels that pass nullptr still get one.
    template <class T, class... A>
    T* add(const char* name, A&&... a) {
        T* w = MakeComponent<T>(&form, QString::fromLatin1(name), std::forward<A>(a)...);
        // Actions and dialogs may not be widgets and then have no parentWidget(), so the check has
        // to be resolved at compile time for the template to build for them.
        if constexpr (std::is_base_of_v<QWidget, T>)
            if (!w->parentWidget()) lay->addRow(QString::fromLatin1(name), w);
        return w;
    }
    // Returns its argument so that it can be wrapped around add() and inside SetTag(). With show =
    // false the hint text is stored but ShowHint is off.
    template <class T>
    T* hinted(T* w, const char* hint, bool show = true) {
        SetComponentHint(w, QString::fromUtf8(hint));
        SetShowHint(w, show);
        return w;
    }
    // Set in the constructor before the first add(), which uses it for widgets without a parent.
    QFormLayout* lay;

    // The order of creation matters to the dump: lvDateien comes last, and
    // DumpIntoExistingFileKeepsOtherLines expects its second column as the last line of the file.
    Konfig() {
        // The object name is the first part of each key, as in frmKonfig.btnSave=Speichern.
        form.setObjectName(QStringLiteral("frmKonfig"));
        form.setWindowTitle(QStringLiteral("Konfiguration"));
        lay = new QFormLayout(&form);
        hinted(add<QLabel>("lbName", QStringLiteral("Name:")), "Name des Benutzers");
        SetTag(hinted(add<QLabel>("lbFix", QStringLiteral("Fest")), "Fester Text"), -1);
        // The backslash has to survive the language file: after applying the English one, the
        // caption must hold exactly one again, as in D:\root.
        add<QLabel>("lbPfad", QStringLiteral("C:\\root"));
        add<QLabel>("lbZweiZeilen", QStringLiteral("Erste\nZweite"));
        hinted(add<QLineEdit>("edName"), "Eingabe");
        hinted(add<QLineEdit>("edOhneHint"), "nie", false);
        hinted(add<TDBEdit>("dbedName"), "Datenfeld");
        add<TDBText>("dbtxName")->setText(QStringLiteral("Wert"));
        hinted(add<TDBCheckBox>("dbchkAktiv", QStringLiteral("Aktiv")), "Aktiv schalten");
        hinted(add<TSpeedButton>("spOpen"), "Datei öffnen")->setText(QStringLiteral("Öffnen"));
        hinted(add<TSpeedButton>("spBild"), "Bild");
        // For speed buttons Tag -1 protects the caption only; the hint is still translated to
        // "Fixed button".
        auto* spFix = hinted(add<TSpeedButton>("spFix"), "Fester Knopf");
        spFix->setText(QStringLiteral("Fix"));
        SetTag(spFix, -1);
        hinted(add<QPushButton>("btnSave", QStringLiteral("Speichern")), "Einstellungen speichern");
        SetTag(hinted(add<QPushButton>("btnFix", QStringLiteral("Abbrechen")), "nie"), -1);
        add<TBitBtn>("bbOk", QStringLiteral("OK"));
        SetTag(hinted(add<TBitBtn>("bbHilfe", QStringLiteral("Hilfe")), "Hilfe anzeigen"), -1);
        auto* pg = add<TPageControl>("pgKonfig");
        hinted(add<TTabSheet>("tabAllgemein", pg, QStringLiteral("Allgemein")), "Allgemeine Einstellungen");
        // Tag -1 has no effect on tab sheets, so this one still becomes "Database".
        SetTag(add<TTabSheet>("tabDB", pg, QStringLiteral("Datenbank")), -1);
        add<QRadioButton>("rbSQLite", QStringLiteral("SQLite"));
        hinted(add<TDateEdit>("deStart"), "Startdatum");
        add<QGroupBox>("gbPfade", QStringLiteral("Pfade"));
        hinted(add<QCheckBox>("chkLog", QStringLiteral("Log schreiben")), "Protokoll");
        hinted(add<QComboBox>("cboProtocol"), "Datenbanktyp");
        add<TPanel>("Panel1");
        add<TPanel>("panInfo");
        hinted(add<TPanel>("panTitel", nullptr, QStringLiteral("Titel")), "Kopf");
        SetTag(add<TPanel>("panFix", nullptr, QStringLiteral("Fest")), -1);
        auto* pop = add<TPopupMenu>("popKonfig", &form);
        pop->addAction(add<QAction>("mnKopieren", QStringLiteral("Kopieren"), pop));
        auto* sep = add<QAction>("mnSep1", pop);
        // A separator has no text of its own and reports "-" as its caption, before and after a
        // translation.
        sep->setSeparator(true);
        pop->addAction(sep);
        // Puts mnEinfuegen one level deeper, so it is translated only if submenus are searched
        // too.
        auto* sub = pop->addMenu(QStringLiteral("Mehr"));
        sub->addAction(add<QAction>("mnEinfuegen", QStringLiteral("Einfügen"), sub));
        auto* popFix = add<TPopupMenu>("popFix", &form);
        // The tag sits on the popup, not on its items: mnFixA has no tag itself, lies in a submenu
        // and must still keep its text.
        SetTag(popFix, -1);
        auto* fixSub = popFix->addMenu(QStringLiteral("Unter"));
        fixSub->addAction(add<QAction>("mnFixA", QStringLiteral("Fix A"), fixSub));
        auto* cg = hinted(add<TCheckGroup>("cgOptionen"), "Optionen");
        cg->setTitle(QStringLiteral("Optionen"));
        cg->setItems({QStringLiteral("Eins"), QStringLiteral("Zwei")});
        auto* rg = add<TRadioGroup>("rgModus");
        rg->setTitle(QStringLiteral("Modus"));
        rg->setItems({QStringLiteral("Lesen"), QStringLiteral("Schreiben")});
        // Tag -1 does not hold back a radio group: title and items are still expected in English.
        SetTag(rg, -1);
        add<TSaveDialog>("sdExport", &form)->Title = QStringLiteral("Export speichern");
        fldName = new FakeData(&form, QStringLiteral("qKonfigName"), Kind::Field);
        fldName->fieldName = QStringLiteral("Name");
        fldName->label = QStringLiteral("Benutzername");
        auto* fldId = new FakeData(&form, QStringLiteral("qKonfigID"), Kind::Field);
        fldId->fieldName = QStringLiteral("ID");
        fldId->label = QStringLiteral("ID");
        auto* fldIdId = new FakeData(&form, QStringLiteral("qKonfigID_ID"), Kind::Field);
        fldIdId->fieldName = QStringLiteral("ID_ID");
        mdProt = new FakeData(&form, QStringLiteral("mdProt"), Kind::MemDataset,
                              {{"Typ", "Typ"}, {"Pfad", "Pfad\\Datei"}});
        auto* mdZu = new FakeData(&form, QStringLiteral("mdZu"), Kind::MemDataset, {{"X", "x"}});
        // A closed dataset, the counterpart to mdProt, which is left in its initial state.
        mdZu->open = false;
        hinted(add<QSlider>("tbZoom", Qt::Horizontal), "Vergrößerung");
        // Three grids for three sources of column titles: sgSpalten has real header labels,
        // sgZeile has its titles in the cells of row 0, and sgZwei has two fixed rows, in which
        // case row 0 is left alone and "nie" stays.
        auto* sgA = add<QTableWidget>("sgSpalten", 2, 2);
        sgA->setHorizontalHeaderLabels({QStringLiteral("Spalte A"), QStringLiteral("Spalte B")});
        auto* sgB = add<QTableWidget>("sgZeile", 2, 2);
        sgB->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Kopf 1")));
        sgB->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Kopf 2")));
        auto* sgC = add<QTableWidget>("sgZwei", 2, 1);
        SetFixedRows(sgC, 2);
        sgC->setItem(0, 0, new QTableWidgetItem(QStringLiteral("nie")));
        auto* lv = add<QTreeWidget>("lvDateien");
        lv->setHeaderLabels({QStringLiteral("Datei"), QStringLiteral("Größe")});
    }
};

// Builds the path from VORAK_SOURCE_DIR. If the variable is not set the prefix is empty and the
// path starts at the file system root, so the data files are not found.
QString langDataFile(const char* name) {
    return qEnvironmentVariable("VORAK_SOURCE_DIR") + QStringLiteral("/tests/ui/data/") + QLatin1String(name);
}

// TDBText is also a QLabel, TDBEdit a QLineEdit and TDBCheckBox a QCheckBox, so the derived kinds
// must be tested before their bases or these rows would yield the plain kind. The popup menu
// itself has no kind; only its items do.
TEST(TranslateForm, KindsTestSubclassesFirst) {
    test::FakeDataScope scope;
    Konfig k;
    struct C {
        const char* name;
        int kind;
    } cases[] = {{"dbtxName", ckDBText},     {"dbedName", ckDBEdit},     {"lbName", ckLabel},
                 {"edName", ckEdit},         {"spOpen", ckSpeedButton}, {"btnSave", ckButton},
                 {"bbOk", ckBitBtn},         {"tabDB", ckTabSheet},     {"rbSQLite", ckRadioButton},
                 {"deStart", ckDateEdit},    {"gbPfade", ckGroupBox},   {"chkLog", ckCheckBox},
                 {"cboProtocol", ckComboBox}, {"panInfo", ckPanel},     {"mnKopieren", ckMenuItem},
                 {"dbchkAktiv", ckDBCheckBox}, {"cgOptionen", ckCheckGroup}, {"rgModus", ckRadioGroup},
                 {"sdExport", ckFileDialog}, {"qKonfigName", ckField},  {"mdProt", ckMemDataset},
                 {"tbZoom", ckTrackBar},     {"sgSpalten", ckStringGrid}, {"lvDateien", ckListView},
                 {"popKonfig", ckNone}};
    for (const auto& c : cases)
        EXPECT_EQ(ComponentKind(FindComponent(&k.form, QString::fromLatin1(c.name))), c.kind) << c.name;
}

TEST(TranslateForm, DumpMatchesGoldenFile) {
    test::FakeDataScope scope;
    test::TempDir dir;
    Konfig k;
    const QString file = dir.file(QStringLiteral("Lang_Save.txt"));
    SaveFormLanguage(&k.form, file);
    const QByteArray got = test::readFileBytes(file);
    // With VORAK_WRITE_GOLDEN set the golden file is replaced just before it is read, so such a
    // run compares the dump with itself and only refreshes the expectation.
    if (qEnvironmentVariableIsSet("VORAK_WRITE_GOLDEN")) test::writeFileBytes(langDataFile("frmKonfig.lang.golden"), got);
    const QByteArray want = test::readFileBytes(langDataFile("frmKonfig.lang.golden"));
    EXPECT_EQ(QString::fromUtf8(got).toStdString(), QString::fromUtf8(want).toStdString());
}

TEST(TranslateForm, DumpIntoExistingFileKeepsOtherLines) {
    test::FakeDataScope scope;
    test::TempDir dir;
    Konfig k;
    const QString file = dir.file(QStringLiteral("Lang_Save.txt"));
    // The old btnSave entry is in capitals to show that keys match regardless of case: the line is
    // replaced where it stands and takes the spelling of the component.
    test::writeFileBytes(file, QByteArray("\xEF\xBB\xBF# Kommentar\nfrmOther.lbX=Y\nFRMKONFIG.BTNSAVE=Alt\nStrings.3=z\n"));
    SaveFormLanguage(&k.form, file);
    TLangList l;
    l.loadFromFile(file);
    EXPECT_EQ(l.lines.mid(0, 4), (QStringList{QStringLiteral("# Kommentar"), QStringLiteral("frmOther.lbX=Y"),
                                              QStringLiteral("frmKonfig.btnSave=Speichern"), QStringLiteral("Strings.3=z")}));
    // Exactly one entry may remain; a case-sensitive match would leave the old line and append a
    // second one.
    EXPECT_EQ(l.lines.filter(QStringLiteral("btnSave="), Qt::CaseInsensitive).size(), 1);
    EXPECT_EQ(l.lines.last(), QStringLiteral("frmKonfig.lvDateien.Column_1=Größe"));
}

// Applies the English file once and then checks the controls row by row, including those that must
// keep their German text.
TEST(TranslateForm, ApplyEnglishFile) {
    test::FakeDataScope scope;
    Konfig k;
    TranslateFormFile(&k.form, langDataFile("frmKonfig.lang.en"));
    auto cap = [&](const char* n) { return ComponentCaption(FindComponent(&k.form, QString::fromLatin1(n))); };
    auto hint = [&](const char* n) { return ComponentHint(FindComponent(&k.form, QString::fromLatin1(n))); };
    EXPECT_EQ(k.form.windowTitle(), QStringLiteral("Configuration"));
    struct C {
        const char* name;
        const char* caption;
        const char* hint;
    } cases[] = {
        {"lbName", "Name:", "Name of the user"},
        {"lbFix", "Fest", "Fester Text"},  // Tag -1 label keeps everything
        {"lbPfad", "D:\\root", ""},
        {"lbZweiZeilen", "First\nSecond", ""},  // CR LF reaches the widget as one break
        {"edName", "", "Input"},
        {"edOhneHint", "", "nie"},  // hints only with ShowHint
        {"dbedName", "", "Datenfeld"},  // data edits: hints dumped only
        {"spOpen", "Open", "Open file"},
        {"spFix", "Fix", "Fixed button"},  // Tag -1 speed button: hint yes, caption no
        {"btnSave", "Save", "Save settings"},
        {"btnFix", "Abbrechen", "nie"},
        {"bbHilfe", "Hilfe", "Show help"},
        {"tabAllgemein", "General", "General settings"},
        {"tabDB", "Database", ""},  // tab sheets ignore Tag -1
        {"panTitel", "Title", "Head"},
        {"panFix", "Fest", ""},
        {"mnKopieren", "Copy", ""},
        {"mnEinfuegen", "Paste", ""},
        {"mnSep1", "-", ""},
        {"mnFixA", "Fix A", ""},  // popup with negative Tag
        {"cgOptionen", "Options", "Options"},
        {"rgModus", "Mode", ""},
        {"sdExport", "Save export", ""},
        {"qKonfigName", "User name", ""},
        {"qKonfigID", "ID", ""},  // key fields are never labelled
        {"dbchkAktiv", "Active", "Switch on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty text in a row means "not compared", not "must be empty", so a row such as
        // lbPfad says nothing about the hint.
        if (*c.caption) {
            EXPECT_EQ(cap(c.name), QString::fromUtf8(c.caption));
        }
        if (*c.hint) {
            EXPECT_EQ(hint(c.name), QString::fromUtf8(c.hint));
        }
    }
    EXPECT_EQ(FindComponentAs<TCheckGroup>(&k.form, QStringLiteral("cgOptionen"))->Items(),
              (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    EXPECT_EQ(FindComponentAs<TRadioGroup>(&k.form, QStringLiteral("rgModus"))->Items(),
              (QStringList{QStringLiteral("Read"), QStringLiteral("Write")}));
    auto* sgA = FindComponentAs<QTableWidget>(&k.form, QStringLiteral("sgSpalten"));
    EXPECT_EQ(sgA->horizontalHeaderItem(1)->text(), QStringLiteral("Column B"));
    auto* sgB = FindComponentAs<QTableWidget>(&k.form, QStringLiteral("sgZeile"));
    EXPECT_EQ(sgB->item(0, 0)->text(), QStringLiteral("Head 1"));
    auto* sgC = FindComponentAs<QTableWidget>(&k.form, QStringLiteral("sgZwei"));
    EXPECT_EQ(sgC->item(0, 0)->text(), QStringLiteral("nie"));
    auto* lv = FindComponentAs<QTreeWidget>(&k.form, QStringLiteral("lvDateien"));
    EXPECT_EQ(lv->headerItem()->text(1), QStringLiteral("Size"));
    EXPECT_EQ(k.mdProt->fields[1].label, QStringLiteral("Path\\File"));
    EXPECT_EQ(k.mdProt->fields[0].label, QStringLiteral("Type"));

    // The picture is for viewing only: no expectation depends on it, and a failed save does not
    // fail the test. It goes to VORAK_BUILD_DIR, or to the temp directory if that is not set.
    k.form.resize(700, 1400);
    const QString shotDir = qEnvironmentVariable("VORAK_BUILD_DIR", QDir::tempPath());
    k.form.grab().save(QDir(shotDir).filePath(QStringLiteral("frmKonfig_en.png")));
}

// Separates a missing file from an empty list: the first leaves even the font alone, while the
// second has no texts to set but still applies the font height of 23.
TEST(TranslateForm, MissingFileChangesNothingNotEvenTheFont) {
    test::FakeDataScope scope;
    Konfig k;
    SetTranslateFontHeightProvider([] { return 23; });
    const int before = k.form.font().pixelSize();
    TranslateFormFile(&k.form, QStringLiteral("/nonexistent/Lang_English.txt"));
    EXPECT_EQ(k.form.font().pixelSize(), before);
    EXPECT_EQ(ComponentCaption(FindComponent(&k.form, QStringLiteral("btnSave"))), QStringLiteral("Speichern"));
    ApplyTranslation(&k.form, TLangList{});
    EXPECT_EQ(k.form.font().pixelSize(), 23);
    // The provider is global and would change the font in later tests. The checks above are
    // EXPECT, which do not leave the test on failure, so this line is still reached.
    SetTranslateFontHeightProvider(nullptr);
}

TEST(TranslateForm, DatabaseRowsNeverSetTheCaption) {
    test::FakeDataScope scope;
    test::TempDir dir;
    {
        // Qt wants no QSqlDatabase or QSqlQuery object of a connection left when it is removed;
        // the block ends their lifetime before removeDatabase() below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("translate_form"));
        db.setDatabaseName(dir.file(QStringLiteral("t.db")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE translate (ID INTEGER PRIMARY KEY, BezName VARCHAR(100), "
                                          "Current VARCHAR(200), SWTyp INTEGER)")));
        // The row for the form itself must not change the title. Of the two btnSave rows the first
        // wins, giving "Store", and frmKonfigX shows that a form name which merely starts the same
        // does not match.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO translate (BezName, Current, SWTyp) VALUES "
                                          "('frmKonfig', 'Config', 1), ('frmKonfig.btnSave', 'Store', 1), "
                                          "('frmKonfig.btnSave', 'Later', 1), ('frmKonfigX.btnSave', 'No', 1)")));
        Konfig k;
        TranslateFormDB(&k.form, db, 0);
        EXPECT_EQ(k.form.windowTitle(), QStringLiteral("Konfiguration"));
        EXPECT_EQ(ComponentCaption(FindComponent(&k.form, QStringLiteral("btnSave"))), QStringLiteral("Store"));
        TranslateFormDB(&k.form, QSqlDatabase(), 0);  // no connection: nothing
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("translate_form"));
}

}  // namespace

#include "translateform_test.moc"
