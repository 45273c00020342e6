#pragma once
// The road tests' fixture: the real main window on a new database of one engine (SQLite, or a
// scratch database on the test server), and the steps a user takes in it, each as a few
// lines: pages and sheets shown, buttons pressed, edits typed and confirmed, combo and grid
// choices, tree nodes clicked, rows read back as "a|b|c" lines, and a picture per step.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>
#include <initializer_list>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "database/indexes.h"
#include "database/tabledefs.h"
#include "database/version.h"
#include "labels/labelsheetrun.h"
#include "mainwindow_fixture.h"
#include "testutil.h"
#include "ui/deferredtimer.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/gridmodel.h"

namespace vorak::test {

class RoadTest : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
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
    // The environment variable that names the folder of the step pictures.
    virtual const char* shotsVariable() const { return "VORAK_ROAD_SHOTS"; }
    // With the shots variable naming a folder (scripts/screenshots --road, --road2): the
    // window as the step left it, as <folder>/<engine>-<name>.png.
    void shot(const char* name) {
        const QString dir = qEnvironmentVariable(shotsVariable());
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
    // Typed into an edit key by key as a keyboard with umlauts types it.
    void typeText(const char* name, const QString& text) {
        auto* e = control<QLineEdit>(name);
        ASSERT_NE(e, nullptr) << name;
        e->setFocus();
        e->clear();
        for (QChar c : text) {
            if (c.unicode() < 0x80) QTest::keyClick(e, char(c.unicode()));
            else QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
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
    struct Tier {
        int from;
        double price;
    };
    // A supplier's offer in price tiers, entered in the parts page's supplier list of the variant
    // shown (or of variant) as its grid writes them.
    void addOffers(qint64 supplier, const QString& orderNumber, std::initializer_list<Tier> tiers, qint64 variant = 0) {
        TDataSet* offers = dataset("qBAdr");
        ASSERT_TRUE(offers && offers->Active());
        for (const Tier& t : tiers) {
            offers->Append();
            offers->FieldByName(QStringLiteral("Adr_ID"))->SetAsLargeInt(supplier);
            if (variant > 0) offers->FieldByName(QStringLiteral("BauteilVariante_ID"))->SetAsLargeInt(variant);
            offers->FieldByName(QStringLiteral("BestellNr"))->SetAsString(orderNumber);
            offers->FieldByName(QStringLiteral("EPMenge"))->SetAsInteger(t.from);
            offers->FieldByName(QStringLiteral("EPreis"))->SetAsFloat(t.price);
            offers->Post();
        }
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
    void scanKeys(const QString& code, FakeClock& clock) {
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

}  // namespace vorak::test
