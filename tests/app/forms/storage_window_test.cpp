// The storage sub-page and the symbol combos of the parts page in the window the program
// shows: the KiCad symbol index from the configuration, the library and symbol combos, the
// panel that follows the current stock row and the combos that write box and storage number.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "database/connection.h"
#include "foundation/uErrMessages.h"
#include "mainwindow_fixture.h"
#include "parts/forms/pagekiste.h"
#include "testutil.h"
#include "ui/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/gridmodel.h"

using namespace vorak;

namespace {

// Two top-level symbols, R and C. The nested R_0_1 must not be listed, and the parentheses inside
// the quoted description must not upset the nesting, so the drop-down shows R and C in file order.
const char* const kDevice =
    "(kicad_symbol_lib (version 20211014)\n"
    "  (symbol \"R\"\n"
    "    (property \"Description\" \"(dnp)\" (id 5))\n"
    "    (symbol \"R_0_1\"\n"
    "    )\n"
    "  )\n"
    "  (symbol \"C\"\n"
    "  )\n"
    ")\n";

// Missing directories are created first, because opening a file for writing does not create them.
// A failed ASSERT leaves just this helper: the calling test runs on, with the failure recorded.
// The file is flushed and closed when f goes out of scope.
void WriteText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Items in index order, the empty one included, so the expected lists check both order and the
// leading blank.
QStringList comboItems(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// Part BC547 with variant BC547B (10) and its related variant BC547C (11); stock rows in
// "Box 4" (compartment A3) and "Box 5", and one of the related variant.
class StoragePageWindow : public test::MainWindowTest {
protected:
    // Called before start(), so that the configuration is in place when the window is built. The
    // two directories hold library files whose names differ only in case: the one in lib/a is
    // indexed, the one in lib/b is dropped with a warning, and its symbol X must not turn up.
    void symbols() {
        WriteText(dir_.file("lib/a/Device.kicad_sym"), kDevice);
        WriteText(dir_.file("lib/b/device.kicad_sym"), "(symbol \"X\"\n)\n");
        writeIni(("[KiCAD]\nSymbols=" + dir_.file("lib/a") + ";" + dir_.file("lib/b") + "\n").toUtf8());
    }
    // Needs start() first, since it uses the database and the window. Variants 10 and 11 share
    // BauteilVerwandt_ID 5, which is what brings row 103 of variant 11 into the stock list of
    // variant 10. Row 101 has Menge 0 and no positions, and row 103 has no storage number; several
    // tests rely on these gaps.
    void seed() {
        exec({
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, BauteilVerwandt_ID, Library) "
            "VALUES (10, 1, 'BC547B', 0, 0, 5, 'Device')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, BauteilVerwandt_ID) "
            "VALUES (11, 1, 'BC547C', 0, 0, 5)",
            "INSERT INTO kiste (ID, Bezeichnung) VALUES (4, 'Box 4')",
            "INSERT INTO kiste (ID, Bezeichnung) VALUES (5, 'Box 5')",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, LagerPosX, LagerPosY, "
            "Menge, MengeV) VALUES (100, 1, 10, 4, 'A3', 2, 5, 10, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV) "
            "VALUES (101, 1, 10, 4, 'A4', 0, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV) "
            "VALUES (102, 1, 10, 5, 'C1', 3, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV) "
            "VALUES (103, 1, 11, 5, 2, 0)",
        });
        // the boxes page refills the box choices after boxes are saved
        if (frm_->PageKiste && frm_->PageKiste->Fillcbo)
            frm_->PageKiste->Fillcbo(QStringLiteral("kiste"), control<QComboBox>("cboKiste"), QString());
        // Opened after the inserts so that the datasets load the seeded rows.
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        wiring_->OpenDataset(QStringLiteral("FillcboBLagerLib"));
        frm_->show();
        showTab("pgBauteil", "tabBGehause");
    }
    TDataSet* bkiste() { return dataset("qBKiste"); }
    // Moves the dataset's cursor as a user's row change would, then runs the pending events so
    // that the panel has caught up before the caller checks it. The row must be in the current
    // list, otherwise the ASSERT fails with the ID.
    void toRow(qint64 id) {
        ASSERT_TRUE(bkiste()->Locate(QStringLiteral("ID"), qlonglong(id))) << id;
        QCoreApplication::processEvents();
    }
    // The list is filled by the combo's drop-down handler, so the popup has to be opened before
    // the items are read.
    QStringList dropDown() {
        auto* ref = control<QComboBox>("cboBLagerLibRef");
        ref->showPopup();
        QStringList out = comboItems(ref);
        ref->hidePopup();
        return out;
    }
};

// Follows the index from the configuration to the stored row: the duplicate is logged, the combos
// are filled, a symbol is picked and saved.
TEST_F(StoragePageWindow, SymbolIndexFillsTheLibraryAndSymbolCombos) {
    symbols();
    start();
    seed();
    const QString warning = "W: KiCAD Library file ignored: " + dir_.file("lib/b") + "/device.kicad_sym";
    EXPECT_TRUE(logLines().contains(warning)) << logLines().join('\n').toStdString();
    auto* lib = control<QComboBox>("cboBLagerLib");
    ASSERT_TRUE(lib);
    EXPECT_EQ(comboItems(lib), QStringList({"", "Device"}));
    // Variant 10 was seeded with this library, so the combo shows it without any choice being
    // made.
    EXPECT_EQ(lib->currentText(), "Device");
    EXPECT_EQ(dropDown(), QStringList({"", "R", "C"}));
    EXPECT_EQ(dataset("qBVari")->State(), TDataSetState::Browse);  // filling the list writes nothing

    // Index 1 is R, as the list is empty item, R, C. The choice is made while the popup is open,
    // in the order a user would do it.
    auto* ref = control<QComboBox>("cboBLagerLibRef");
    ref->showPopup();
    ref->setCurrentIndex(1);
    ref->hidePopup();
    click("spBSave1");
    EXPECT_EQ(value("SELECT LibraryRef FROM bauteilvariante WHERE ID=10").toString(), "R");
    EXPECT_EQ(value("SELECT Library FROM bauteilvariante WHERE ID=10").toString(), "Device");
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}

// The symbol list depends on the current variant's library. With NULL there, no symbols are
// offered even though the index knows Device.
TEST_F(StoragePageWindow, AVariantWithoutLibraryDropsDownOnlyTheEmptyItem) {
    symbols();
    start();
    seed();
    exec("UPDATE bauteilvariante SET Library=NULL WHERE ID=10");
    // The UPDATE went past the dataset, which would otherwise still hold the old library.
    dataset("qBVari")->Refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(dropDown(), QStringList({""}));
}

// The file is removed after the index was built but before a drop-down has read its symbols. The
// read then fails: the list keeps just the empty item and an error line naming the file is logged.
TEST_F(StoragePageWindow, LibraryGoneBeforeItsFirstReadIsLogged) {
    symbols();
    start();
    seed();
    ASSERT_TRUE(QFile::remove(dir_.file("lib/a/Device.kicad_sym")));
    EXPECT_EQ(dropDown(), QStringList({""}));
    bool logged = false;
    for (const QString& l : logLines()) logged |= l.startsWith("E: ") && l.contains("Device.kicad_sym");
    EXPECT_TRUE(logged) << logLines().join('\n').toStdString();
}

// The symbol combo runs its handler guarded: a silent abort leaves no error line, an error is
// logged; either way the trace is back where it stood before the drop-down.
TEST_F(StoragePageWindow, SymbolDropDownHandlerEndsQuietlyOnASilentAbort) {
    symbols();
    start();
    seed();
    struct Case {
        const char* name;
        std::function<void()> fail;
        QStringList errorLines;
    };
    // Both cases throw from the same place, so the type of the exception alone decides whether an
    // error line appears.
    const std::vector<Case> cases = {
        {"silent abort", [] { throw SilentAbort(); }, {}},
        {"error", [] { throw std::runtime_error("Symbol file locked"); }, {"E: Symbol file locked"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Registering under the combo's handler name puts this lambda in place of the real one,
        // and the second case in place of the first. It throws with two trace scopes open, so the
        // later comparison shows that both were unwound.
        RegisterHandler(frm_, QStringLiteral("cboBLagerLibRefDropDown"), [&c](QObject*) {
            TraceScope t(QStringLiteral("TfrmMain.cboBLagerLibRefDropDown"));
            TraceScope u(QStringLiteral("GetSymbols"));
            c.fail();
        });
        const QStringList traceBefore = TraceNames();
        // Lines logged up to here are skipped below, so messages from the start or from the
        // previous case do not count.
        const qsizetype logged = logLines().size();
        dropDown();
        QStringList errors;
        for (const QString& l : logLines().mid(logged))
            if (l.startsWith("E")) errors << l;
        EXPECT_EQ(errors.join('|').toStdString(), c.errorLines.join('|').toStdString());
        EXPECT_EQ(TraceNames().join('|').toStdString(), traceBefore.join('|').toStdString());
    }
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}

// symbols() is not called, so there is no index. Device then comes from the Library value of
// variant 10, and variant 11, which has none, adds no entry.
TEST_F(StoragePageWindow, WithoutSymbolDirectoriesTheLibrariesComeFromTheDatabase) {
    start();
    seed();
    auto* lib = control<QComboBox>("cboBLagerLib");
    ASSERT_TRUE(lib);
    EXPECT_EQ(comboItems(lib), QStringList({"", "Device"}));
    auto* ref = control<QComboBox>("cboBLagerLibRef");
    const int before = ref->count();
    ref->showPopup();  // a plain edit: no list
    EXPECT_EQ(ref->count(), before);
    ref->hidePopup();
}

// Visits a related row, an own row and an own row without stock in turn. Going to the related row
// first shows that its locks are lifted again afterwards.
TEST_F(StoragePageWindow, PanelFollowsTheRow) {
    start();
    seed();
    showTab("pgBauteil", "tabBKiste");
    auto* verwandt = control<QWidget>("spBKVerwandt");
    auto* kiste = control<QComboBox>("cboKiste");
    auto* lagerNr = control<QComboBox>("cboLagerNr");
    auto* minus = control<QWidget>("btnKisteManiM");
    ASSERT_TRUE(verwandt && kiste && lagerNr && minus);

    toRow(103);  // the related variant's row
    EXPECT_TRUE(verwandt->isVisible());
    EXPECT_TRUE(bkiste()->ReadOnly());
    EXPECT_FALSE(kiste->isEnabled());
    EXPECT_FALSE(lagerNr->isEnabled());

    toRow(100);  // back on an own row
    EXPECT_FALSE(verwandt->isVisible());
    EXPECT_FALSE(bkiste()->ReadOnly());
    EXPECT_TRUE(kiste->isEnabled());
    EXPECT_EQ(kiste->currentText(), "Box 4");
    EXPECT_TRUE(comboItems(lagerNr).contains("A3"));
    EXPECT_EQ(lagerNr->currentText(), "A3");
    EXPECT_TRUE(minus->isEnabled());

    // Row 100 had Menge 10 and the minus button was on; this row has Menge 0, so there is nothing
    // to take out.
    toRow(101);  // nothing in stock
    EXPECT_FALSE(minus->isEnabled());
}

// Counts the statements sent to the database, because a needless second read of the numbers would
// not show in the combo.
TEST_F(StoragePageWindow, StorageNumbersAreReadOncePerBox) {
    start();
    seed();
    showTab("pgBauteil", "tabBKiste");
    toRow(100);
    int reads = 0;
    // Added after the move to row 100, so the first read for box 4 is not counted. The listener
    // writes to the local counter and must therefore be removed before the test ends.
    const int id = DB().AddStatementListener([&](const QString& sql, StatementKind) {
        if (sql.contains("SELECT DISTINCT LagerNr")) ++reads;
    });
    // Rows 100 and 101 both have Kiste_ID 4, so the list already loaded still fits.
    toRow(101);  // same box
    EXPECT_EQ(reads, 0);
    toRow(102);  // another box
    EXPECT_EQ(reads, 1);
    // Row 103 lies in box 5 too, but without a storage number, so C1 is the sole number in the
    // list.
    EXPECT_EQ(comboItems(control<QComboBox>("cboLagerNr")), QStringList({"", "C1"}));
    DB().RemoveStatementListener(id);
}

// The clock is fixed before the window starts, so that the remaining time is counted from 14 March
// 2026. 28 April is 45 days ahead and shows as 2 Monate on green, the day itself gives 0 on
// yellow, and 11 March gives -3 Tage on red.
TEST_F(StoragePageWindow, ShelfLifeColoursAndRemainingTime) {
    test::FakeClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
    start();
    seed();
    showTab("pgBauteil", "tabBKiste");
    auto* field = control<QWidget>("dbedHaltbar");
    auto* caption = control<QLabel>("lbBKHaltbarRest");
    auto* rest = control<QLabel>("lbMHDRest");
    ASSERT_TRUE(field && caption && rest);
    struct Case {
        const char* haltbar;
        QRgb base;
        const char* text;
    } const cases[] = {{"2026-04-28", 0xA0FFA0, "2 Monate"}, {"2026-03-14", 0xFFFFA0, "0"}, {"2026-03-11", 0xFFA0A0, "-3 Tage"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.haltbar);
        // Written straight to the table, so the dataset has to be refreshed before the row is
        // visited again.
        exec(QStringLiteral("UPDATE bauteilkiste SET Haltbar='%1' WHERE ID=100").arg(QLatin1String(c.haltbar)));
        bkiste()->Refresh();
        toRow(100);
        EXPECT_TRUE(caption->isVisible());
        EXPECT_EQ(caption->text(), "Restdauer:");
        EXPECT_TRUE(rest->isVisible());
        EXPECT_EQ(rest->text(), QString::fromLatin1(c.text));
        // rgb() carries the alpha value in its top byte; the mask removes it so that the plain
        // colour values can be compared.
        EXPECT_EQ(field->palette().color(QPalette::Base).rgb() & 0xFFFFFF, c.base);
    }
    toRow(101);  // no date
    EXPECT_FALSE(caption->isVisible());
    EXPECT_FALSE(rest->isVisible());
}

// Choosing the row's present box must not start an edit, while choosing the empty item must, and
// saving it has to store NULL rather than 0.
TEST_F(StoragePageWindow, EmptyBoxItemStoresNull) {
    start();
    seed();
    showTab("pgBauteil", "tabBKiste");
    toRow(100);
    auto* kiste = control<QComboBox>("cboKiste");
    ASSERT_TRUE(kiste);
    const int own = kiste->currentIndex();
    ASSERT_GE(own, 0);
    // the row's own box enters no edit state
    kiste->setCurrentIndex(own);
    // Changing the index from code does not emit activated, so the test sends the signal that a
    // user's choice would.
    emit kiste->activated(own);
    EXPECT_EQ(bkiste()->State(), TDataSetState::Browse);
    // The empty item is recognised by its data, not its text or place: an item without a positive
    // box ID counts, and missing data converts to 0.
    int empty = -1;
    for (int i = 0; i < kiste->count(); ++i)
        if (kiste->itemData(i).toLongLong() <= 0) empty = i;
    ASSERT_GE(empty, 0) << comboItems(kiste).join('|').toStdString();
    kiste->setCurrentIndex(empty);
    emit kiste->activated(empty);
    EXPECT_EQ(bkiste()->State(), TDataSetState::Edit);
    click("spBKSave");
    const QVariant v = value("SELECT Kiste_ID FROM bauteilkiste WHERE ID=100");
    EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
}

// Typing a storage number looks up the positions already used with that number in the box, and the
// result depends on how many different pairs there are.
TEST_F(StoragePageWindow, StorageNumberBringsItsPositions) {
    start();
    seed();
    // Two rows in box 4 share B7 but have different positions, 1/1 and 2/2, which makes that
    // number ambiguous.
    exec({"INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, LagerPosX, LagerPosY, "
          "Menge, MengeV) VALUES (104, 1, 11, 4, 'B7', 1, 1, 0, 0)",
          "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, LagerPosX, LagerPosY, "
          "Menge, MengeV) VALUES (105, 1, 11, 4, 'B7', 2, 2, 0, 0)"});
    bkiste()->Refresh();
    showTab("pgBauteil", "tabBKiste");
    auto* lagerNr = control<QComboBox>("cboLagerNr");
    ASSERT_TRUE(lagerNr);
    struct Case {
        const char* text;
        QVariant x, y;  // positions of row 101 afterwards
    } const cases[] = {
        {"A3", 2, 5},              // one combination: copied
        {"B7", 2, 5},              // two combinations: kept
        {"Q9", QVariant(), QVariant()},  // unknown: cleared
    };
    // The cases build on each other and their order matters. A3 copies 2/5 from row 100 into row
    // 101; B7 then finds two pairs and leaves that 2/5 alone; Q9 matches nothing and clears it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        toRow(101);
        bkiste()->Edit();
        // Setting the text from code emits no activation either, and Q9 is not in the list at all,
        // so the signal is sent by hand.
        lagerNr->setEditText(QString::fromLatin1(c.text));
        emit lagerNr->textActivated(lagerNr->currentText());
        click("spBKSave");  // the stock check stores the row
        EXPECT_EQ(value("SELECT LagerNr FROM bauteilkiste WHERE ID=101").toString(), QString::fromLatin1(c.text));
        const QVariant x = value("SELECT LagerPosX FROM bauteilkiste WHERE ID=101");
        const QVariant y = value("SELECT LagerPosY FROM bauteilkiste WHERE ID=101");
        // NULL is compared separately, because toInt() would turn it into 0 and make it look like
        // a stored position.
        EXPECT_EQ(x.isNull(), c.x.isNull());
        EXPECT_EQ(y.isNull(), c.y.isNull());
        if (!c.x.isNull()) {
            EXPECT_EQ(x.toInt(), c.x.toInt());
        }
        if (!c.y.isNull()) {
            EXPECT_EQ(y.toInt(), c.y.toInt());
        }
    }
}

// An arrow key on a focused combo would change the box by accident while the user is just browsing
// the rows, so the state of the dataset decides whether the key gets through.
TEST_F(StoragePageWindow, ArrowKeysOnTheBoxComboOnlyWhileEditing) {
    start();
    seed();
    showTab("pgBauteil", "tabBKiste");
    toRow(100);
    auto* kiste = control<QComboBox>("cboKiste");
    ASSERT_TRUE(kiste);
    kiste->setFocus();
    const int own = kiste->currentIndex();
    QTest::keyClick(kiste, Qt::Key_Down);
    EXPECT_EQ(kiste->currentIndex(), own);  // browsing: swallowed
    EXPECT_EQ(bkiste()->State(), TDataSetState::Browse);
    QTest::keyClick(kiste, Qt::Key_Down, Qt::ShiftModifier);  // passes with Shift
    EXPECT_NE(kiste->currentIndex(), own);
    // The plain Up key below needs a row being edited, whether or not the Shift step has already
    // begun an edit.
    if (bkiste()->State() == TDataSetState::Browse) bkiste()->Edit();
    const int before = kiste->currentIndex();
    QTest::keyClick(kiste, Qt::Key_Up);  // editing: passes
    EXPECT_NE(kiste->currentIndex(), before);
    // Drops the edit so that the changed box is not stored.
    bkiste()->Cancel();
}

}  // namespace

namespace {

// Uses its own part instead of seed(): variant 20 has no library, and the tooltip takes Device_R
// from VLibrary of the part's type.
TEST_F(StoragePageWindow, LibraryHintIsTheTypesLibrary) {
    start();
    exec("INSERT INTO tree_typ (ID, Bezeichnung, VLibrary) VALUES (2, 'Widerstand', 'Device_R')");
    exec("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (2, 2, 'R 1k')");
    exec("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (20, 2, '0805', 0, 0)");
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    frm_->show();
    showTab("pgBauteil", "tabBGehause");
    auto* lib = control<QComboBox>("cboBLagerLib");
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib->toolTip(), "Device_R");
}

// A variant without library is offered its type's library when the list drops down.
TEST_F(StoragePageWindow, LibraryDropDownOffersTheTypesLibrary) {
    start();
    seed();
    exec("UPDATE tree_typ SET VLibrary='Device' WHERE ID=1");
    exec("UPDATE bauteilvariante SET Library=NULL WHERE ID=10");
    // seed() had already opened the datasets, so they are opened again to pick up the two updates.
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    showTab("pgBauteil", "tabBGehause");
    auto* lib = control<QComboBox>("cboBLagerLib");
    ASSERT_TRUE(lib);
    // The tooltip shows that the type's library has arrived; without it the drop-down below would
    // have nothing to offer.
    ASSERT_EQ(lib->toolTip(), "Device");
    TDataSet* vari = dataset("qBVari");
    ASSERT_TRUE(vari->Locate(QStringLiteral("ID"), 10));
    // The offered library is put into the row as an edit, not saved at once. That is why the state
    // is Edit here and the value reaches the table with the save button.
    QTest::mouseClick(lib, Qt::LeftButton);
    lib->hidePopup();
    EXPECT_EQ(vari->State(), TDataSetState::Edit);
    EXPECT_EQ(lib->currentText(), "Device");
    click("spBSave1");
    EXPECT_EQ(value("SELECT Library FROM bauteilvariante WHERE ID=10").toString(), "Device");
    // a library set: the drop-down changes nothing
    QTest::mouseClick(lib, Qt::LeftButton);
    lib->hidePopup();
    EXPECT_EQ(vari->State(), TDataSetState::Browse);
}

// With the symbol index, a library that lacks the variant's symbol clears it; one that has
// it keeps it.
TEST_F(StoragePageWindow, NewLibraryKeepsOnlyASymbolItHas) {
    symbols();
    // Power has an R of its own and Transistor has none, which gives one library for each outcome.
    // Both files must exist before start() builds the index.
    WriteText(dir_.file("lib/a/Power.kicad_sym"), "(symbol \"GND\"\n)\n(symbol \"R\"\n)\n");
    WriteText(dir_.file("lib/a/Transistor.kicad_sym"), "(symbol \"Q_NPN\"\n)\n");
    start();
    seed();
    exec("UPDATE bauteilvariante SET LibraryRef='R' WHERE ID=10");
    dataset("qBVari")->Refresh();
    QCoreApplication::processEvents();
    auto* lib = control<QComboBox>("cboBLagerLib");
    ASSERT_TRUE(lib);
    ASSERT_EQ(comboItems(lib), QStringList({"", "Device", "Power", "Transistor"}));
    struct Case {
        const char* library;
        const char* symbol;  // stored after the choice ("" NULL)
    } const cases[] = {{"Power", "R"}, {"Transistor", ""}};
    // Power comes first because it leaves R in place, so the Transistor case still starts with a
    // symbol to clear. In reverse order R would be gone before Power was tried.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        const int at = lib->findText(QLatin1String(c.library));
        lib->setCurrentIndex(at);
        emit lib->textActivated(lib->itemText(at));
        click("spBSave1");
        EXPECT_EQ(value("SELECT Library FROM bauteilvariante WHERE ID=10").toString(), c.library);
        const QVariant ref = value("SELECT LibraryRef FROM bauteilvariante WHERE ID=10");
        // NULL and an empty text are treated alike here, so the check is that no symbol is left,
        // not how its absence is stored.
        EXPECT_EQ(ref.isNull() ? QString() : ref.toString(), QLatin1String(c.symbol));
    }
}

// The box combo in the grid's box column: the arrow keys choose a box only while the row is
// edited or with Shift held.
TEST_F(StoragePageWindow, ArrowKeysOnTheGridsBoxComboOnlyWhileEditing) {
    start();
    seed();
    showTab("pgBauteil", "tabBKiste");
    toRow(100);
    auto* grid = control<TDBGrid>("grdBKiste");
    ASSERT_TRUE(grid);
    // The column is found through its field, so the test does not depend on the order of the
    // grid's columns.
    const int column = grid->Model().ColumnOf(bkiste()->FieldByName(QStringLiteral("Kiste_ID")));
    const QModelIndex cell = grid->model()->index(grid->currentIndex().isValid() ? grid->currentIndex().row() : 0, column);
    ASSERT_TRUE(cell.isValid());
    grid->setCurrentIndex(cell);
    // Opens the cell's editor, which creates the combo that is looked up by object name next.
    // Opening it must leave the dataset in Browse, otherwise the first key press would not test
    // the browsing case.
    grid->edit(cell);
    auto* combo = grid->findChild<QComboBox*>(QStringLiteral("GridCombo"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(bkiste()->State(), TDataSetState::Browse);
    const int own = combo->currentIndex();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), own);
    EXPECT_EQ(bkiste()->State(), TDataSetState::Browse);
    // Shift lets the key through although no edit was begun beforehand.
    QTest::keyClick(combo, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_NE(combo->currentIndex(), own);
    bkiste()->Cancel();
}

}  // namespace
