// The main road of a new user, end to end in the window the program shows, on a new
// database: types, a part with its variant and package, a box and its stock, a supplier
// with two price tiers, an order delivered into the box, a project with its bill of
// materials, the stock check and the production booking, a label printed to a PDF and
// read back, the label's code scanned into the window, and a second start that finds it
// all again. Each step clicks and types the controls a user uses, then reads the rows back.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

#include "app/forms/mainhandlers.h"
#include "database/indexes.h"
#include "database/tabledefs.h"
#include "database/version.h"
#include "foundation/clock.h"
#include "labels/forms/fDruckEtikett.h"
#include "labels/labeldevice.h"
#include "labels/labelsheetrun.h"
#include "mainwindow_fixture.h"
#include "orders/forms/pagebestell.h"
#include "parts/forms/pagebauteil.h"
#include "parts/partspage.h"
#include "projectcheck_fixture.h"
#include "ui/auswahl.h"
#include "ui/deferredtimer.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/gridmodel.h"

using namespace vorak;

// Readable lists in failure messages.
static void PrintTo(const QStringList& l, std::ostream* os) { *os << "[" << l.join(QStringLiteral(", ")).toStdString() << "]"; }

namespace {

using test::QueuePicker;

class MainRoad : public test::MainWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        writeIni({});
        if (QLatin1String(GetParam()) != QLatin1String("sqlite")) {
            VORAK_REQUIRE_SERVER(server, GetParam());
            ASSERT_NO_FATAL_FAILURE(useServer(server));
        }
    }
    void TearDown() override {
        SetLabelSheetDevice({});
        MainWindowTest::TearDown();
    }
    bool onSqlite() const { return QLatin1String(GetParam()) == QLatin1String("sqlite"); }
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // With VORAK_ROAD_SHOTS naming a folder (scripts/screenshots --road): the window as the
    // step left it, as <folder>/<engine>-<name>.png.
    void shot(const char* name) {
        const QString dir = qEnvironmentVariable("VORAK_ROAD_SHOTS");
        if (dir.isEmpty()) return;
        frm_->resize(1400, 900);
        settle();
        const QString file = QStringLiteral("%1/%2-%3.png").arg(dir, QLatin1String(GetParam()), QLatin1String(name));
        EXPECT_TRUE(frm_->grab().save(file)) << file.toStdString();
    }
    // The main window active again, as after a dialog closes.
    void activate() {
        frm_->activateWindow();
        QApplication::setActiveWindow(frm_);
        settle();
    }
    // The window shown as the program shows it after its start.
    void open() {
        ASSERT_NO_FATAL_FAILURE(start());
        frm_->show();
        settle();
    }
    void page(const char* sheet) {
        showTab("pgMain", sheet);
        settle();
    }
    void sub(const char* pageControl, const char* sheet) {
        showTab(pageControl, sheet);
        settle();
        // the sheet's focus request lands now, as it has for a user, not in the middle of
        // the next cell edit on a slow server
        for (auto* t : frm_->findChildren<TDeferredTimer*>(QStringLiteral("tmrFocus")))
            if (t->isActive()) {
                t->stop();
                emit t->timeout();
            }
        settle();
    }
    void press(const char* button) {
        auto* b = control<QAbstractButton>(button);
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->isEnabled()) << button << " is disabled";
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    // Typed into an edit and confirmed with Return.
    void enter(const char* edit, const QString& text) {
        type(edit, text);
        QTest::keyClick(control<QLineEdit>(edit), Qt::Key_Return);
        settle();
    }
    // A choice in a combo as the user makes it.
    void choose(const char* combo, const QString& text) {
        auto* c = control<QComboBox>(combo);
        ASSERT_NE(c, nullptr);
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << combo << ": " << text.toStdString() << " not in " << items(c).join('|').toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
        settle();
    }
    static QStringList items(QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    // The editor of the cell of the current row in a grid's column opened, as a double click does.
    void editCell(const char* gridName, const char* field, TDBGrid*& grid) {
        grid = control<TDBGrid>(gridName);
        ASSERT_NE(grid, nullptr);
        TDataSet* ds = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
        ASSERT_NE(ds, nullptr) << gridName;
        const int col = grid->Model().ColumnOf(ds->FieldByName(QLatin1String(field)));
        const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
        const QModelIndex at = grid->model()->index(row, col);
        ASSERT_TRUE(at.isValid()) << gridName << "." << field;
        grid->setCurrentIndex(at);
        grid->edit(at);
        settle();
    }
    // Types into the cell of the current row in a grid's column, as a double click and typing do.
    void cell(const char* gridName, const char* field, const QString& text) {
        TDBGrid* grid = nullptr;
        ASSERT_NO_FATAL_FAILURE(editCell(gridName, field, grid));
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr) << gridName << "." << field << " has no text editor";
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
        settle();
    }
    // Steps a grid's combo editor onto the entry, as the keyboard does.
    void cellChoice(const char* gridName, const char* field, const QString& text) {
        TDBGrid* grid = nullptr;
        ASSERT_NO_FATAL_FAILURE(editCell(gridName, field, grid));
        auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
        if (!combo) combo = grid->findChild<QComboBox*>(QStringLiteral("GridCombo"));
        ASSERT_NE(combo, nullptr) << gridName << "." << field << " has no list";
        const int item = combo->findText(text);
        ASSERT_GT(item, 0) << text.toStdString() << " not in " << items(combo).join('|').toStdString();
        combo->setCurrentIndex(item - 1);
        QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentIndex(), item);
        QTest::keyClick(combo, Qt::Key_Return);
        settle();
    }
    // The tree's in-place editor, as a new type leaves it open: the name typed, Return.
    void nameNode(const QString& text) {
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!e) e = control<QTreeWidget>("tvTyp")->findChild<QLineEdit*>();
        ASSERT_NE(e, nullptr) << "no editor on the new type";
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        settle();
    }
    void clickNode(const char* tree, const QString& text) {
        auto* tv = control<QTreeView>(tree);
        tv->expandAll();
        const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                        Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(hits.isEmpty()) << text.toStdString();
        tv->scrollTo(hits.first());
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
        settle();
    }
    // Rows of a statement as "a|b|c" lines; numbers without trailing zeros.
    QStringList rows(const QString& sql) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().SetText(sql);
        q->Open();
        QStringList out;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList values;
            for (int i = 0; i < q->FieldCount(); ++i) {
                const QVariant v = q->Fields(i)->AsVariant();
                bool number = false;
                const double d = v.toDouble(&number);
                values << (q->Fields(i)->IsNull()                          ? QStringLiteral("NULL")
                           : number && v.typeId() != QMetaType::QString ? QString::number(d)
                                                                        : v.toString());
            }
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }
    qint64 id(const QString& sql) { return value(sql).toLongLong(); }
    // A record made on its page: the new button, its name typed, saved; its ID (0: none).
    qint64 newNamed(const char* sheet, const char* newButton, const char* nameEdit, const QString& name,
                    const char* saveButton, const char* table) {
        page(sheet);
        press(newButton);
        type(nameEdit, name);
        press(saveButton);
        return id(QStringLiteral("SELECT ID FROM %1 WHERE Bezeichnung='%2'").arg(QLatin1String(table), name));
    }
    // A part of the type chosen in the parts page's tree and its first variant, typed into
    // the grids; before the variant is saved, beforeSave may fill in what the grid does not show.
    void newPartAndVariant(const QString& type, const QString& part, const QString& variant,
                           const std::function<void()>& beforeSave = {}) {
        page("tabBauteil");
        clickNode("tvBTyp", type);
        press("spBNew");
        ASSERT_NO_FATAL_FAILURE(cell("grdBauteil", "Bezeichnung", part));
        dataset("qBauteil")->Post();
        sub("pgBauteil", "tabBGehause");
        press("spBNew1");
        ASSERT_NO_FATAL_FAILURE(cell("grdBVari", "Bezeichnung", variant));
        if (beforeSave) beforeSave();
        press("spBSave1");
    }
    qint64 current(const char* ds) {
        TDataSet* d = dataset(ds);
        return d && d->Active() && !d->IsEmpty() ? d->FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
    }
    QStringList shown(const char* ds, const char* field) {
        TDataSet* d = dataset(ds);
        QStringList out;
        if (!d || !d->Active()) return out;
        TField* f = d->FieldByName(QLatin1String(field));
        for (int r = 0; r < d->RecordCount(); ++r) out << d->RowDisplayText(r, f);
        return out;
    }
    void noMessages() {
        EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
        dialogs_.messages.clear();
    }
    // Every table, every index of the full pass and the version row, as a new database has them.
    void expectCompleteSchema() {
        const QStringList names = onSqlite() ? tableNames("SELECT name FROM sqlite_master WHERE type='table'")
                                             : tableNames("SELECT table_name FROM information_schema.tables "
                                                          "WHERE table_schema = current_schema()");
        for (const QString& t : TableList()) EXPECT_TRUE(names.contains(t.toLower())) << "table " << t.toStdString();
        const QStringList indexes = onSqlite() ? tableNames("SELECT name FROM sqlite_master WHERE type='index'")
                                               : tableNames("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()");
        for (const IndexDef& i : AllIndexes()) EXPECT_TRUE(indexes.contains(i.name().toLower())) << "index " << i.name().toStdString();
        const QString version = value(QStringLiteral("SELECT ValText FROM param WHERE ParNr=1")).toString();
        const std::optional<DBVersion> v = ParseDBVersion(version);
        ASSERT_TRUE(v) << version.toStdString();
        EXPECT_TRUE(StepsForVersion(*v).empty()) << version.toStdString();
    }
    QStringList tableNames(const char* sql) {
        QStringList out;
        for (const QVariant& v : column(QString::fromLatin1(sql))) out << v.toString().toLower();
        return out;
    }
    // A keyboard scanner: Ctrl+A, the code, Return, typed fast into the focused control.
    void scanKeys(const QString& code, test::FakeClock& clock) {
        QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : frm_;
        auto send = [&](int key, Qt::KeyboardModifiers mods, const QString& text) {
            QKeyEvent down(QEvent::KeyPress, key, mods, 0, 0, 0, text);
            QApplication::sendEvent(w, &down);
            QKeyEvent up(QEvent::KeyRelease, key, mods, 0, 0, 0, text);
            QApplication::sendEvent(w, &up);
            clock.advanceMs(10);
        };
        send(Qt::Key_A, Qt::ControlModifier, QString(QChar(char16_t(1))));
        for (QChar c : code) send(c.isDigit() ? Qt::Key_0 + (c.unicode() - '0') : Qt::Key_A + (c.toUpper().unicode() - 'A'), {}, QString(c));
        send(Qt::Key_Return, {}, QStringLiteral("\r"));
    }
    // What zbarimg reads from a picture: its codes without the symbology names.
    static QStringList readCodes(const QString& png) {
        const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (zbar.isEmpty()) return {QStringLiteral("<zbarimg not installed>")};
        QProcess p;
        p.start(zbar, {QStringLiteral("--quiet"), QStringLiteral("--raw"), png});
        p.waitForFinished(30000);
        QStringList out;
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out << l.trimmed();
        return out;
    }
};

TEST_P(MainRoad, ANewUserFromTheFirstPartToTheProductionAndAgain) {
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    // 1. start on a new file
    ASSERT_NO_FATAL_FAILURE(open());
    expectCompleteSchema();
    EXPECT_EQ(frm_->pgMain->count(), 9);
    shot("01-new-file");

    // 2. "Typen (F8)": a new type and its sub-type
    page("tabTyp");
    press("spTNew");
    ASSERT_NO_FATAL_FAILURE(nameNode(QStringLiteral("Halbleiter")));
    press("spTCopy");
    ASSERT_NO_FATAL_FAILURE(nameNode(QStringLiteral("Transistoren")));
    const qint64 halbleiter = id(QStringLiteral("SELECT ID FROM tree_typ WHERE Bezeichnung='Halbleiter'"));
    const qint64 transistoren = id(QStringLiteral("SELECT ID FROM tree_typ WHERE Bezeichnung='Transistoren'"));
    EXPECT_EQ(rows(QStringLiteral("SELECT Bezeichnung, COALESCE(ID_ID, 0) FROM tree_typ ORDER BY ID")),
              (QStringList{"Halbleiter|0", QStringLiteral("Transistoren|%1").arg(halbleiter)}));
    {
        auto* tv = control<QTreeWidget>("tvTyp");
        ASSERT_EQ(tv->topLevelItemCount(), 1);
        ASSERT_EQ(tv->topLevelItem(0)->childCount(), 1);
        EXPECT_EQ(tv->topLevelItem(0)->text(0), QStringLiteral("Halbleiter"));
        EXPECT_EQ(tv->topLevelItem(0)->child(0)->text(0), QStringLiteral("Transistoren"));
        EXPECT_EQ(tv->currentItem(), tv->topLevelItem(0)->child(0));
    }
    noMessages();
    shot("02-types");

    // 3. "Bauteile (F2)": the part of that type, its variant and its package
    const qint64 to92 = newNamed("tabCase", "spCNew", "DBEdit14", QStringLiteral("TO-92"), "spCSave", "gehause");
    ASSERT_GT(to92, 0);
    ASSERT_NO_FATAL_FAILURE(newPartAndVariant(QStringLiteral("Transistoren"), QStringLiteral("BC547"), QStringLiteral("BC547B"), [&] {
        // the variant's package combo is not on the page yet: the package goes in as it would write it
        dataset("qBVari")->FieldByName(QStringLiteral("Gehause_ID"))->SetAsLargeInt(to92);
    }));
    const qint64 part = id(QStringLiteral("SELECT ID FROM bauteil WHERE Bezeichnung='BC547'"));
    ASSERT_GT(part, 0);
    const qint64 variant = id(QStringLiteral("SELECT ID FROM bauteilvariante WHERE Bezeichnung='BC547B'"));
    EXPECT_EQ(rows(QStringLiteral("SELECT tree_typ_ID, Bezeichnung FROM bauteil")), QStringList{QStringLiteral("%1|BC547").arg(transistoren)});
    EXPECT_EQ(rows(QStringLiteral("SELECT Bauteil_ID, Bezeichnung, Gehause_ID, Art FROM bauteilvariante")),
              QStringList{QStringLiteral("%1|BC547B|%2|0").arg(part).arg(to92)});
    EXPECT_EQ(shown("qBauteil", "Bezeichnung"), QStringList{"BC547"});
    EXPECT_EQ(shown("qBVari", "Bezeichnung"), QStringList{"BC547B"});
    noMessages();
    shot("03-part-variant-package");

    // 4. a new box "Kiste 1"; the variant put into its compartment 1/1 with nothing in it
    const qint64 box = newNamed("tabKiste", "spKNew", "DBEdit16", QStringLiteral("Kiste 1"), "spKSave", "kiste");
    ASSERT_GT(box, 0);
    page("tabBauteil");
    sub("pgBauteil", "tabBKiste");
    press("spBKNew");
    ASSERT_NO_FATAL_FAILURE(cellChoice("grdBKiste", "Kiste_ID", QStringLiteral("Kiste 1")));
    ASSERT_NO_FATAL_FAILURE(cell("grdBKiste", "LagerPosX", QStringLiteral("1")));
    ASSERT_NO_FATAL_FAILURE(cell("grdBKiste", "LagerPosY", QStringLiteral("1")));
    press("spBKSave");
    const qint64 stockRow = id(QStringLiteral("SELECT ID FROM bauteilkiste WHERE Kiste_ID=%1").arg(box));
    EXPECT_EQ(rows(QStringLiteral("SELECT Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerPosX, LagerPosY, Menge FROM bauteilkiste")),
              QStringList{QStringLiteral("%1|%2|%3|1|1|0").arg(part).arg(variant).arg(box)});
    EXPECT_TRUE(rows(QStringLiteral("SELECT ID FROM bauteilbewegung")).isEmpty());
    noMessages();
    shot("04-box-compartment");

    // 5. amount 25, "+"
    sub("pgBauteil", "tabBGehause");
    type("edLagerMani", QStringLiteral("25"));
    press("btnLagerManiP");
    EXPECT_EQ(rows(QStringLiteral("SELECT Menge FROM bauteilkiste")), QStringList{"25"});
    EXPECT_EQ(rows(QStringLiteral("SELECT BauteilKiste_ID, BauteilVariante_ID, PMMenge, Menge FROM bauteilbewegung")),
              QStringList{QStringLiteral("%1|%2|25|25").arg(stockRow).arg(variant)});
    sub("pgBauteil", "tabBBeweg");
    EXPECT_EQ(shown("qBBew", "PMMenge"), QStringList{"25"});
    noMessages();
    shot("05-stock-plus-25");

    // 6. a supplier entered on the addresses page, and its offer of the variant in two price tiers
    page("tabAdr");
    press("spANew");
    type("DBEdit1", QStringLiteral("Reichelt"));
    press("chkAdrLief");
    press("spASave");
    EXPECT_EQ(rows(QStringLiteral("SELECT Bezeichnung, Lieferant, Gesperrt, Status FROM adr")), QStringList{"Reichelt|1|0|0"});
    const qint64 supplier = id(QStringLiteral("SELECT ID FROM adr WHERE Bezeichnung='Reichelt'"));
    noMessages();
    page("tabBauteil");
    sub("pgBauteil", "tabBLief");
    {
        TDataSet* offers = dataset("qBAdr");
        ASSERT_TRUE(offers && offers->Active());
        const struct {
            int from;
            double price;
        } tiers[] = {{1, 0.10}, {100, 0.05}};
        for (const auto& t : tiers) {
            offers->Append();
            offers->FieldByName(QStringLiteral("Adr_ID"))->SetAsLargeInt(supplier);
            offers->FieldByName(QStringLiteral("BestellNr"))->SetAsString(QStringLiteral("BC 547B"));
            offers->FieldByName(QStringLiteral("EPMenge"))->SetAsInteger(t.from);
            offers->FieldByName(QStringLiteral("EPreis"))->SetAsFloat(t.price);
            offers->Post();
        }
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT Adr_ID, Bauteil_ID, BauteilVariante_ID, BestellNr, EPMenge, EPreis FROM bauteiladr "
                                  "ORDER BY EPMenge")),
              (QStringList{QStringLiteral("%1|%2|%3|BC 547B|1|0.1").arg(supplier).arg(part).arg(variant),
                           QStringLiteral("%1|%2|%3|BC 547B|100|0.05").arg(supplier).arg(part).arg(variant)}));
    noMessages();
    shot("06-supplier-tiers");

    // 7. order 100 of the variant from the parts page; the delivery of 100 into "Kiste 1"
    sub("pgBauteil", "tabBGehause");
    press("btnBestellBauteil2");
    EXPECT_EQ(frm_->pgMain->ActivePage()->objectName(), QStringLiteral("tabBestell"));
    enter("dbedBestellMenge", QStringLiteral("100"));
    {
        auto* tiers = control<QComboBox>("cboBestellAdr1");
        ASSERT_NE(tiers, nullptr);
        // the order page offers both tiers; 100 pieces reach the second one
        EXPECT_EQ(items(tiers).filter(QString::fromUtf8("×")).size(), 2) << items(tiers).join('|').toStdString();
        EXPECT_TRUE(tiers->currentText().contains(QStringLiteral("100"))) << tiers->currentText().toStdString();
    }
    press("spOSave");
    press("spBestBestellt");
    press("spOSave");
    const qint64 line = id(QStringLiteral("SELECT ID FROM bestellen"));
    EXPECT_EQ(rows(QStringLiteral("SELECT BauteilVariante_ID, Menge, Status, Lief1_Adr_ID, Lief1_EPreis FROM bestellen")),
              QStringList{QStringLiteral("%1|100|1|%2|0.05").arg(variant).arg(supplier)});
    // the 100 pieces arrive: counted as delivered, saved, then stored into the box's row
    type("dbedBestellMenge1", QStringLiteral("100"));
    press("btnBestellLiefBuch");
    press("spOSave");
    EXPECT_EQ(rows(QStringLiteral("SELECT Status, Lief_MengeVPESum FROM bestellen")), QStringList{"2|100"});
    {
        TSideGrid& side = frm_->PageBauteil->Logic().qLagerBestell;
        ASSERT_TRUE(side.Query.Active());
        ASSERT_TRUE(side.Query.Locate(QStringLiteral("ID"), stockRow));
    }
    press("btnBestellLagerBuch");
    noMessages();
    EXPECT_EQ(rows(QStringLiteral("SELECT Status, Lager_MengeVPESum FROM bestellen")), QStringList{"3|100"});
    EXPECT_EQ(rows(QStringLiteral("SELECT Menge FROM bauteilkiste")), QStringList{"125"});
    EXPECT_EQ(rows(QStringLiteral("SELECT PMMenge, Menge, Bestellen_ID, BauteilKiste_ID FROM bauteilbewegung ORDER BY ID")),
              (QStringList{"25|25|NULL|" + QString::number(stockRow),
                           QStringLiteral("100|125|%1|%2").arg(line).arg(stockRow)}));
    shot("07-order-delivered");

    // 8. project "Netzteil" for 4 boards with a bill of three positions, one variant twice;
    // the third is a resistor nobody has in stock yet
    ASSERT_NO_FATAL_FAILURE(newPartAndVariant(QStringLiteral("Halbleiter"), QStringLiteral("R 10k"), QStringLiteral("0805")));
    const qint64 resistor = id(QStringLiteral("SELECT ID FROM bauteil WHERE Bezeichnung='R 10k'"));
    const qint64 r0805 = id(QStringLiteral("SELECT ID FROM bauteilvariante WHERE Bezeichnung='0805'"));
    ASSERT_TRUE(resistor > 0 && r0805 > 0);
    const qint64 project = newNamed("tabProjekt", "spPNew", "dbedProjBez", QStringLiteral("Netzteil"), "spPSave", "projekt");
    ASSERT_GT(project, 0);
    clickNode("tvProjekt", QStringLiteral("Netzteil"));
    {
        // the boards to build (no edit on the page for it yet)
        TDataSet* p = dataset("qProjekt");
        p->Edit();
        p->FieldByName(QStringLiteral("MengeOffen"))->SetAsFloat(4);
        p->Post();
    }
    sub("pgProjekt", "tabPPos");
    const struct {
        const char* name;
        double perBoard;
    } bom[] = {{"T1", 2}, {"T2", 1}, {"R1", 3}};
    for (const auto& b : bom) {
        press("spPNew1");
        TDataSet* pos = dataset("qPPos");
        ASSERT_EQ(pos->State(), TDataSetState::Insert);
        pos->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QLatin1String(b.name));
        const bool transistor = QLatin1String(b.name).startsWith(QLatin1Char('T'));
        pos->FieldByName(QStringLiteral("Bauteil_ID"))->SetAsLargeInt(transistor ? part : resistor);
        pos->FieldByName(QStringLiteral("BauteilVariante_ID"))->SetAsLargeInt(transistor ? variant : r0805);
        pos->FieldByName(QStringLiteral("Menge"))->SetAsFloat(b.perBoard);
        press("spPSave1");
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT Bezeichnung, COALESCE(BauteilVariante_ID, 0), Menge FROM projektpos "
                                  "WHERE Projekt_ID=%1 ORDER BY Bezeichnung").arg(project)),
              (QStringList{QStringLiteral("R1|%1|3").arg(r0805), QStringLiteral("T1|%1|2").arg(variant),
                           QStringLiteral("T2|%1|1").arg(variant)}));
    EXPECT_EQ(rows(QStringLiteral("SELECT MengeOffen FROM projekt WHERE ID=%1").arg(project)), QStringList{"4"});
    {
        TDataSet* pos = dataset("qPPos");
        ASSERT_TRUE(pos->Locate(QStringLiteral("Bezeichnung"), QStringLiteral("T1")));
        EXPECT_DOUBLE_EQ(pos->FieldByName(QStringLiteral("LMenge"))->AsFloat(), 125);  // the variant's stock
    }
    noMessages();
    shot("08-project-bom");

    // 9. the stock check for the 4 boards: the resistor is missing; "order missing" orders it
    clickNode("tvProjekt", QStringLiteral("Netzteil"));
    press("spProjMengeTest");
    {
        TfrmPPosTest* check = frmPPosTest();
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->windowTitle(), QStringLiteral("Überprüfung Bestand"));
        ASSERT_TRUE(check->qPBauteil->Active());
        // need per board times 4: 2 + 1 transistors, 3 resistors; 125 transistors in the box
        EXPECT_EQ(test::ProjectCheckWindowTest::parts(*check), (QStringList{"BC547B: 12/125/113", "0805: 12//"}));
        dialogs_.yesAnswers = {true};  // the part without stock is ordered too
        auto* all = check->findChild<QAbstractButton*>(QStringLiteral("btnBestellBauteilAll"));
        ASSERT_TRUE(all && all->isEnabled());
        QTest::mouseClick(all, Qt::LeftButton);
        settle();
        FreePPosTest();
        activate();
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT BauteilVariante_ID, Menge, Projekt_ID, Status FROM bestellen WHERE ID<>%1").arg(line)),
              QStringList{QStringLiteral("%1|12|%2|0").arg(r0805).arg(project)});
    noMessages();
    shot("09-stock-check-ordered");

    // 10. the production of the 4 boards booked: the transistors out of the box, the missing
    // resistors left over (the booking books what the boxes hold)
    sub("pgProjekt", "tabPPos");
    dialogs_.choiceAnswers = {DialogButton::Ignore};
    {
        QueuePicker picker;  // asked only when a part lies in more than one place
        picker.rows = {stockRow};
        control<QAction>("mnProjMengeBuche")->trigger();
        settle();
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE ID=%1").arg(stockRow)), QStringList{"113"});
    EXPECT_EQ(rows(QStringLiteral("SELECT PMMenge, Menge, Projekt_ID FROM bauteilbewegung WHERE BauteilKiste_ID=%1 AND ID > "
                                  "(SELECT MIN(ID) + 1 FROM bauteilbewegung) ORDER BY ID")
                       .arg(stockRow)),
              QStringList{QStringLiteral("-12|113|%1").arg(project)});
    EXPECT_TRUE(rows(QStringLiteral("SELECT ID FROM bauteilbewegung WHERE BauteilVariante_ID=%1").arg(r0805)).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT MengeOffen, MengeFertig FROM projekt WHERE ID=%1").arg(project)), QStringList{"0|4"});
    dialogs_.messages.clear();
    shot("10-production-booked");

    // 11. a label of the box, printed into a PDF; its code read back from the printed page
    page("tabBauteil");
    sub("pgBauteil", "tabBGehause");
    ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), part));  // the user picks BC547 in the list
    settle();
    ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("ID"), variant));
    settle();
    click("spBLBarFormat");
    control<QMenu>("popBarcode")->close();
    control<QAction>("mnLGBarcGen")->trigger();
    press("spBSave1");
    const QString code = QStringLiteral("%1").arg(variant, 6, 10, QLatin1Char('0'));
    EXPECT_EQ(value(QStringLiteral("SELECT Barcode FROM bauteilvariante WHERE ID=%1").arg(variant)).toString(), code);
    const QString pdf = dir_.file(QStringLiteral("Kiste 1.pdf"));
    const QString png = dir_.file(QStringLiteral("Kiste 1.png"));
    int prints = 0;
    SetLabelSheetDevice([&]() -> std::unique_ptr<LabelDevice> {
        const LabelPaper a4{QStringLiteral("A4"), QSizeF(210, 297), 300, 300, {}};
        if (prints++ == 0) return std::make_unique<PdfLabelDevice>(pdf, a4);
        return std::make_unique<ImageLabelDevice>(png, a4);
    });
    press("spBEtikett");
    TfrmDruckEtikett* labels = DruckEtikettForm();
    ASSERT_NE(labels, nullptr);
    auto in = [labels](const char* name) { return FindComponent(labels, QLatin1String(name)); };
    auto* boxes = qobject_cast<QComboBox*>(in("cboKiste"));
    ASSERT_NE(boxes, nullptr);
    boxes->setCurrentIndex(boxes->findText(QStringLiteral("Kiste 1")));
    auto* kind = qobject_cast<QComboBox*>(in("cboBarcode"));
    ASSERT_NE(kind, nullptr);
    kind->setCurrentIndex(kind->findText(QStringLiteral("CODE128")));
    qobject_cast<TRadioGroup*>(in("rgrpAuswahl"))->button(1)->click();
    auto* print = qobject_cast<QAbstractButton*>(in("btnPrint"));
    ASSERT_TRUE(print && print->isEnabled());
    for (int i = 0; i < 2; ++i) {
        qobject_cast<QLineEdit*>(in("edVersAnz"))->setText(QStringLiteral("1"));
        QTest::mouseClick(print, Qt::LeftButton);
        settle();
    }
    labels->close();
    activate();
    noMessages();
    ASSERT_EQ(prints, 2);
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
    }
    EXPECT_EQ(readCodes(png), QStringList{code});
    shot("11-label-printed");
    if (const QString shots = qEnvironmentVariable("VORAK_ROAD_SHOTS"); !shots.isEmpty())
        QFile::copy(png, QStringLiteral("%1/%2-11-label-page.png").arg(shots, QLatin1String(GetParam())));

    // 12. that code scanned into the main window: the parts page shows the variant
    // another part is current, as after the next new part
    page("tabBauteil");
    press("spBNew");
    ASSERT_NO_FATAL_FAILURE(cell("grdBauteil", "Bezeichnung", QStringLiteral("BC557")));
    dataset("qBauteil")->Post();
    settle();
    ASSERT_NE(current("qBauteil"), part);
    {
        test::FakeClock clock;
        TDeferredTimer::setManualDriving(true);
        control<QWidget>("grdBauteil")->setFocus();
        scanKeys(code, clock);
        clock.advanceMs(1000);
        TMainHandlers* h = TMainHandlers::Of(frm_);
        ASSERT_NE(h, nullptr);
        if (h->SearchTimer().Timer()) h->SearchTimer().Timer()->poll();
        settle();
        TDeferredTimer::setManualDriving(false);
    }
    EXPECT_EQ(current("qBauteil"), part);
    EXPECT_EQ(current("qBVari"), variant);
    shot("12-scanned");

    // 13. close and start again: every row is still there
    const char* const everything[] = {
        "SELECT ID, COALESCE(ID_ID, 0), Bezeichnung FROM tree_typ ORDER BY ID",
        "SELECT ID, tree_typ_ID, Bezeichnung FROM bauteil ORDER BY ID",
        "SELECT ID, Bauteil_ID, Bezeichnung, Gehause_ID, Barcode FROM bauteilvariante ORDER BY ID",
        "SELECT ID, Bezeichnung FROM gehause ORDER BY ID",
        "SELECT ID, Bezeichnung FROM kiste ORDER BY ID",
        "SELECT ID, Kiste_ID, BauteilVariante_ID, Menge FROM bauteilkiste ORDER BY ID",
        "SELECT ID, BauteilKiste_ID, PMMenge, Menge FROM bauteilbewegung ORDER BY ID",
        "SELECT ID, Bezeichnung FROM adr ORDER BY ID",
        "SELECT ID, Adr_ID, EPMenge, EPreis FROM bauteiladr ORDER BY ID",
        "SELECT ID, BauteilVariante_ID, Status, Menge, Lager_MengeVPESum FROM bestellen ORDER BY ID",
        "SELECT ID, Bezeichnung, MengeOffen, MengeFertig FROM projekt ORDER BY ID",
        "SELECT ID, Projekt_ID, Bezeichnung, Menge FROM projektpos ORDER BY ID",
    };
    QList<QStringList> before;
    for (const char* sql : everything) before << rows(QLatin1String(sql));
    stop();
    ASSERT_NO_FATAL_FAILURE(open());
    for (size_t i = 0; i < std::size(everything); ++i) EXPECT_EQ(rows(QLatin1String(everything[i])), before[int(i)]) << everything[i];
    if (onSqlite()) {
        EXPECT_EQ(rows(QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
    }
    EXPECT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), part));
    noMessages();
    shot("13-started-again");

}

INSTANTIATE_TEST_SUITE_P(Engines, MainRoad, ::testing::Values("sqlite", "postgresql"));

}  // namespace
