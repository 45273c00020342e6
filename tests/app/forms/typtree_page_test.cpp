// The types page on the real main window: cutting and inserting a type under another
// parent (also on PostgreSQL and MariaDB), the failed move, renaming, the parent 0 that is
// stored as NULL, deleting a type, and changing the type of the current part through the
// type picker.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSqlQuery>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "app/forms/fMain.h"
#include "app/forms/mainwiring.h"
#include "app/forms/mainhandlers.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "foundation/dialogs.h"
#include "parts/forms/pagebauteil.h"
#include "parts/forms/pagetyp.h"
#include "parts/forms/typtreeview.h"
#include "parts/partspage.h"
#include "ui/components.h"
#include "ui/typauswahl.h"
#include "mainwindow_fixture.h"
#include "typtree_fixture.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// Answers the type picker with a fixed ID (nullopt: Cancel) and keeps what it was shown.
class FakePicker : public TypAuswahlPicker {
public:
    FakePicker() { TypAuswahlPicker::setInstance(this); }
    ~FakePicker() override { TypAuswahlPicker::setInstance(nullptr); }
    std::optional<TypAuswahlResult> pick(const TypAuswahlRequest& r) override {
        shown = r;
        ++calls;
        if (!answer) return std::nullopt;
        return TypAuswahlResult{*answer, false};
    }
    std::optional<int> answer;
    TypAuswahlRequest shown;
    int calls = 0;
};

// A / A/B / A/B/C, an unrelated D with its child E, and a part in each.
constexpr qint64 A = 1, B = 2, C = 3, D = 4, E = 5;

// The program's main window on a new database of the engine given, the types above in it,
// the types page shown.
class TypeTreePage : public TypeTreeWindowTest {
protected:
    QStringList Seed() const override {
        QStringList sql = {"INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (1, NULL, 'A')",
                           "INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (2, 1, 'B')",
                           "INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (3, 2, 'C')",
                           "INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (4, NULL, 'D')",
                           "INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (5, 4, 'E')"};
        for (qint64 t : {A, B, C, D, E})
            sql << QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (%1, %2, 'Teil %2')")
                       .arg(10 * t)
                       .arg(t);
        return sql;
    }
    QAction* action(const char* name) { return FindComponentAs<QAction>(frm_, QLatin1String(name)); }
    // The context menu of tvTyp opened on a type (0: on the empty space below the nodes).
    void menuOn(qint64 typ) {
        QTreeWidgetItem* item = typ ? tv->ItemOf(typ) : nullptr;
        ASSERT_TRUE(!typ || item) << typ;
        const QPoint pos =
            item ? tv->visualItemRect(item).center() : QPoint(2, tv->viewport()->height() - 2);
        emit tv->customContextMenuRequested(pos);
        FindComponentAs<QMenu>(frm_, QStringLiteral("popTyp"))->hide();
        EXPECT_EQ(tv->currentItem(), item) << "menu on " << typ << " at " << pos.x() << "," << pos.y();
    }
    QVariant parent(qint64 typ) {
        const QList<QVariant> rows = column(QStringLiteral("SELECT ID_ID FROM tree_typ WHERE ID=%1").arg(typ));
        EXPECT_EQ(rows.size(), 1) << typ;
        return rows.value(0);
    }
    qint64 parentOf(qint64 typ) { return parent(typ).toLongLong(); }
    bool parentIsNull(qint64 typ) { return parent(typ).isNull(); }
    QString partPath(qint64 part) {
        TZQuery& q = frm_->PageBauteil->Logic().qBauteil;
        for (int r = 0; r < q.ViewRowCount(); ++r)
            if (q.RowValue(r, q.FieldByName(QStringLiteral("ID"))).toLongLong() == part)
                return q.RowDisplayText(r, q.FieldByName(QStringLiteral("tree_typ")));
        return QStringLiteral("<no row>");
    }
    QTreeWidgetItem* btypNode(qint64 typ) {
        auto* btyp = FindComponentAs<QTreeWidget>(frm_, QStringLiteral("tvBTyp"));
        for (QTreeWidgetItemIterator it(btyp); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toLongLong() == typ) return *it;
        return nullptr;
    }
    qint64 btypParent(qint64 typ) {
        QTreeWidgetItem* n = btypNode(typ);
        return n && n->parent() ? n->parent()->data(0, Qt::UserRole).toLongLong() : 0;
    }
};

}  // namespace

TEST_P(TypeTreePage, CutAndInsertMovesATypeUnderAnotherParent) {
    EXPECT_EQ(partPath(30), "A/B/C");
    menuOn(B);
    action("mnTypCut")->trigger();
    const std::pair<qint64, bool> offered[] = {{B, false}, {C, false}, {A, false}, {D, true}};
    for (const auto& [on, enabled] : offered) {
        menuOn(on);
        EXPECT_EQ(action("mnTypInsert")->isEnabled(), enabled) << "menu on " << on;
    }
    action("mnTypInsert")->trigger();  // the menu was last opened on D
    EXPECT_EQ(parentOf(B), D);
    EXPECT_EQ(tv->Index().Path(C), "D/B/C");
    EXPECT_EQ(btypParent(B), D) << "the parts page's tree follows";
    EXPECT_EQ(partPath(30), "D/B/C");
    EXPECT_EQ(partPath(20), "D/B");
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join("\n").toStdString();

    // the mark stays: back to the top level through an insert without selection
    menuOn(0);
    EXPECT_TRUE(action("mnTypInsert")->isEnabled());
    action("mnTypInsert")->trigger();
    EXPECT_TRUE(parentIsNull(B));
    EXPECT_EQ(partPath(30), "B/C");
}

TEST_P(TypeTreePage, FailedMoveLeavesTreeAndTableAsTheyWere) {
    const QString kind = QLatin1String(GetParam());
    if (kind == QLatin1String("sqlite")) {
        exec("CREATE TRIGGER typ_lock BEFORE UPDATE ON tree_typ BEGIN SELECT RAISE(ABORT, 'Typ gesperrt'); END");
    } else if (kind == QLatin1String("postgresql")) {
        exec("CREATE FUNCTION typ_lock() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'Typ gesperrt'; END $$ LANGUAGE plpgsql");
        exec("CREATE TRIGGER typ_lock BEFORE UPDATE ON tree_typ FOR EACH ROW EXECUTE FUNCTION typ_lock()");
    } else {
        exec("CREATE TRIGGER typ_lock BEFORE UPDATE ON tree_typ FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Typ gesperrt'");
    }
    menuOn(B);
    action("mnTypCut")->trigger();
    menuOn(D);
    action("mnTypInsert")->trigger();
    EXPECT_EQ(parentOf(B), A);
    EXPECT_EQ(tv->Index().Parent(B), A);
    EXPECT_EQ(tv->ItemOf(B)->parent(), tv->ItemOf(A)) << "the node is back under its old parent";
    EXPECT_EQ(frm_->PageTyp->qTyp().State(), TDataSetState::Browse);
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_TRUE(dialogs_.messages.first().contains("Typ gesperrt")) << dialogs_.messages.first().toStdString();
    // the next cut and insert act on the true picture
    menuOn(A);
    EXPECT_FALSE(action("mnTypInsert")->isEnabled()) << "A is B's parent again";
}

TEST_P(TypeTreePage, CutMarkSurvivesARebuildAndGoesWithItsType) {
    menuOn(B);
    action("mnTypCut")->trigger();
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("TypTreeOpen"), nullptr));
    tv->expandAll();
    menuOn(D);
    ASSERT_TRUE(action("mnTypInsert")->isEnabled());
    action("mnTypInsert")->trigger();
    EXPECT_EQ(parentOf(B), D);

    // a type without parts and sub-types is deleted through the page; the mark on it goes
    exec("DELETE FROM bauteil WHERE tree_typ_ID = 5");
    menuOn(E);
    action("mnTypCut")->trigger();
    menuOn(E);
    ASSERT_TRUE(action("mnTypDelete")->isEnabled());
    action("mnTypDelete")->trigger();
    EXPECT_EQ(value("SELECT COUNT(*) FROM tree_typ WHERE ID=5").toInt(), 0);
    EXPECT_EQ(tv->ItemOf(E), nullptr);
    EXPECT_EQ(btypNode(E), nullptr);
    menuOn(A);
    EXPECT_FALSE(action("mnTypInsert")->isEnabled());
    EXPECT_EQ(frm_->PageTyp->CutTypID, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, TypeTreePage, ::testing::Values("sqlite", "postgresql", "mariadb"),
                         [](const auto& info) { return std::string(info.param); });

namespace {

class TypeTreeWindow : public TypeTreePage {};

}  // namespace

TEST_P(TypeTreeWindow, RenameAndParentZero) {
    TZQuery& q = frm_->PageTyp->qTyp();
    QTreeWidgetItem* before = btypNode(B);
    tv->setCurrentItem(tv->ItemOf(B));
    q.Edit();
    q.FieldByName("Bezeichnung")->SetAsString("Bipolar");
    q.Post();
    EXPECT_EQ(btypNode(B), before) << "no rebuild";
    EXPECT_EQ(before->text(0), "Bipolar");
    EXPECT_EQ(partPath(30), "A/Bipolar/C");

    tv->setCurrentItem(tv->ItemOf(D));
    q.Edit();
    TField* idId = q.FieldByName("ID_ID");
    idId->SetAsLargeInt(0);
    q.Post();
    EXPECT_TRUE(parentIsNull(D));
}

TEST_P(TypeTreeWindow, TypeOfThePartThroughThePicker) {
    FakePicker picker;
    TZQuery& parts = frm_->PageBauteil->Logic().qBauteil;
    ASSERT_TRUE(parts.Locate("ID", 30));
    auto* button = FindComponentAs<QAbstractButton>(frm_, QStringLiteral("spBauteilTyp"));
    ASSERT_NE(button, nullptr);
    // a part with a type: the button offers its menu first
    button->click();
    auto* menu = FindComponentAs<QMenu>(frm_, QStringLiteral("popBTyp"));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(picker.calls, 0);
    menu->hide();

    struct Case {
        std::optional<int> answer;
        bool edits;
    } cases[] = {{std::nullopt, false}, {int(C), false}, {int(E), true}};
    for (const Case& c : cases) {
        picker.answer = c.answer;
        action("mnBTypAend")->trigger();
        EXPECT_EQ(parts.State() == TDataSetState::Edit, c.edits) << c.answer.value_or(-1);
    }
    EXPECT_EQ(parts.FieldByName("tree_typ_ID")->AsLargeInt(), E);
    EXPECT_EQ(parts.FieldByName("tree_typ")->AsString(), "D/E");
    parts.Post();
    EXPECT_EQ(partPath(30), "D/E");
    EXPECT_EQ(value("SELECT tree_typ_ID FROM bauteil WHERE ID=30").toLongLong(), E);

    // what the picker was shown: the parts page's tree without "*", the part's type selected
    EXPECT_EQ(picker.calls, 3);
    EXPECT_EQ(picker.shown.selectedId, std::optional<int>(int(C)));
    EXPECT_TRUE(picker.shown.ShowBild);
    EXPECT_EQ(picker.shown.LayoutNr, 1);
    ASSERT_EQ(picker.shown.nodes.size(), 2u);
    EXPECT_EQ(picker.shown.nodes[0].text, "A");
    EXPECT_EQ(picker.shown.nodes[1].text, "D");
    EXPECT_EQ(FindTypAuswahlNode(picker.shown.nodes, 0), nullptr);
    ASSERT_NE(FindTypAuswahlNode(picker.shown.nodes, int(C)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(SQLite, TypeTreeWindow, ::testing::Values("sqlite"),
                         [](const auto& info) { return std::string(info.param); });
