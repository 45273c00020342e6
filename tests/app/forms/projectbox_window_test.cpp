// The page "Projektkiste / Bestückerkiste" of the stock-check window as the user reaches it:
// "Prüfe Menge für Produktion" on the project, the part chosen in the comparison, the page
// shown; moves into and out of the project's box and the correction, rows read back.
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <functional>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "../../projects/data/production_fixture.h"
#include "database/dataset.h"
#include "projectcheck_fixture.h"
#include "projects/data/forms/ppostest_kiste.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;
using F = test::ProductionFixture;

namespace {

class ProjBoxWindow : public test::ProjectCheckWindowTest {
protected:
    // The check window of "Netzteil N" on the page of the boxes, V chosen in the comparison.
    TPPosTestKiste* openBoxes(qint64 variant = F::V) {
        start();
        F::seed([this](const QString& sql) { exec(sql); });
        showProjects();
        selectProject(QStringLiteral("Netzteil N"));
        if (HasFatalFailure()) return nullptr;
        w = openCheck();
        if (!w) return nullptr;
        EXPECT_TRUE(w->qPBauteil->Active());
        EXPECT_TRUE(w->qPBauteil->Locate(QStringLiteral("VID"), qlonglong(variant)));
        w->pgMain->setActivePage(w->tabKiste);
        settle();
        TPPosTestKiste* k = PPosTestKiste(w);
        EXPECT_NE(k, nullptr);
        return k;
    }
    // "Kiste|Menge|Status|Einzel" of the rows of V
    QString rowsOfV() {
        return tableText(QStringLiteral("SELECT Kiste_ID, Menge, Status, Einzel FROM bauteilkiste WHERE BauteilVariante_ID=822 "
                                    "ORDER BY Kiste_ID"));
    }
    QStringList journal() {
        return table(QStringLiteral("SELECT BauteilVariante_ID, PMMenge, Projekt_ID FROM bauteilbewegung ORDER BY ID"));
    }
    QString tableText(const QString& sql) { return table(sql).join(QLatin1Char(' ')); }
    void pressIn(TPPosTestKiste& k, const QString& amount) {
        k.edKMenge->setText(amount);
        ASSERT_TRUE(k.spKInBox->isEnabled());
        QTest::mouseClick(k.spKInBox, Qt::LeftButton);
        settle();
    }
    TfrmPPosTest* w = nullptr;
};

}  // namespace

TEST_F(ProjBoxWindow, MoveInOutAndBack) {
    TPPosTestKiste* k = openBoxes();
    ASSERT_TRUE(k);
    EXPECT_EQ(table(QStringLiteral("SELECT COUNT(*) FROM kiste WHERE ID IN (905, 906)")), QStringList{"2"});
    ASSERT_TRUE(k->qKiste->Active());
    EXPECT_EQ(k->qKiste->RecordCount(), 2);
    ASSERT_TRUE(k->qKiste->Locate(QStringLiteral("ID"), qlonglong(F::ProjBox)));
    EXPECT_EQ(k->qLKiste2->RecordCount(), 2);
    EXPECT_TRUE(k->chkKDel->isChecked());
    EXPECT_FALSE(k->spKKorr->isEnabled()) << "a box of status 5 is not corrected";
    EXPECT_FALSE(k->spKOutBox->isEnabled()) << "the box holds nothing of V";
    EXPECT_EQ(w->SingleProjID, int(F::Projekt));

    // want 10 from the row holding 8: 8 move, "2" left to book, a new row in the box
    ASSERT_TRUE(k->qLKiste2->Locate(QStringLiteral("ID"), qlonglong(F::RowV2)));
    pressIn(*k, QStringLiteral("10"));
    EXPECT_EQ(k->edKMenge->text(), QStringLiteral("2"));
    EXPECT_EQ(rowsOfV(), QStringLiteral("902|12|0|0 903|0|0|0 905|8|0|0"));
    EXPECT_EQ(journal(), (QStringList{"822|8|851", "822|-8|851"}));
    EXPECT_EQ(k->qLKiste->RecordCount(), 1) << "the box's list shows the new row";

    // back out of the box into the row it came from, deleting the emptied row
    ASSERT_TRUE(k->qLKiste2->Locate(QStringLiteral("ID"), qlonglong(F::RowV2)));
    ASSERT_TRUE(k->spKOutBox->isEnabled());
    k->edKMenge->setText(QStringLiteral("8"));
    QTest::mouseClick(k->spKOutBox, Qt::LeftButton);
    settle();
    EXPECT_EQ(rowsOfV(), QStringLiteral("902|12|0|0 903|8|0|0"));
    EXPECT_EQ(journal().mid(2), (QStringList{"822|-8|851", "822|8|851"}));
    EXPECT_EQ(k->edKMenge->text(), QStringLiteral("8"));
    EXPECT_EQ(table(QStringLiteral("SELECT SUM(PMMenge) FROM bauteilbewegung")), QStringList{"0"});
}

TEST_F(ProjBoxWindow, SourceGoneMeanwhileAndCorrectionOfACountedBox) {
    TPPosTestKiste* k = openBoxes();
    ASSERT_TRUE(k);
    ASSERT_TRUE(k->qKiste->Locate(QStringLiteral("ID"), qlonglong(F::ProjBox)));
    ASSERT_TRUE(k->qLKiste2->Locate(QStringLiteral("ID"), qlonglong(F::RowV1)));
    // another client empties the source to 1 and then deletes the other row
    exec("UPDATE bauteilkiste SET Menge=1 WHERE ID=932");
    pressIn(*k, QStringLiteral("5"));
    EXPECT_EQ(k->edKMenge->text(), QStringLiteral("4"));
    EXPECT_EQ(rowsOfV(), QStringLiteral("902|0|0|0 903|8|0|0 905|1|0|0"));
    ASSERT_TRUE(k->qLKiste2->Locate(QStringLiteral("ID"), qlonglong(F::RowV2)));
    exec("DELETE FROM bauteilkiste WHERE ID=933");
    dialogs_.messages.clear();
    pressIn(*k, QStringLiteral("2"));
    EXPECT_EQ(dialogs_.messages, QStringList{"Umbuchung nicht möglich: Lagerplatz existiert nicht mehr."});
    EXPECT_EQ(journal().size(), 2);

    // the assembler's box is to be checked: its rows may be corrected
    exec("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, MengeV) "
         "VALUES (950, 812, 822, 906, 0, 5, 0)");
    k->OpenK();
    ASSERT_TRUE(k->qKiste->Locate(QStringLiteral("ID"), qlonglong(F::BestBox)));
    settle();
    ASSERT_TRUE(k->spKKorr->isEnabled());
    ASSERT_TRUE(k->qLKiste->Locate(QStringLiteral("ID"), 950));
    k->edKKorr->setText(QStringLiteral("3"));
    QTest::mouseClick(k->spKKorr, Qt::LeftButton);
    settle();
    EXPECT_EQ(table(QStringLiteral("SELECT Menge, MengeV FROM bauteilkiste WHERE ID=950")), QStringList{"3|2"});
    ASSERT_TRUE(k->qLKiste->Locate(QStringLiteral("ID"), 950));
    k->edKKorr->setText(QStringLiteral("0"));
    QTest::mouseClick(k->spKKorr, Qt::LeftButton);
    settle();
    EXPECT_TRUE(table(QStringLiteral("SELECT ID FROM bauteilkiste WHERE ID=950")).isEmpty());
    EXPECT_EQ(journal().mid(2), (QStringList{"822|-2|851", "822|-3|851"}));
    EXPECT_EQ(table(QStringLiteral("SELECT BauteilKiste_ID FROM bauteilbewegung ORDER BY ID")).mid(2),
              (QStringList{"950", "950"}));
}

TEST_F(ProjBoxWindow, RelatedStockRowCannotTakeTheBoxRow) {
    TPPosTestKiste* k = openBoxes(F::R);
    ASSERT_TRUE(k);
    exec("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, MengeV) "
         "VALUES (951, 813, 823, 905, 0, 2, 0)");
    k->OpenK();
    settle();
    ASSERT_TRUE(k->qKiste->Locate(QStringLiteral("ID"), qlonglong(F::ProjBox)));
    ASSERT_TRUE(k->qLKiste->Locate(QStringLiteral("ID"), 951));
    // T2 allows related variants: R2's row is listed below, but R's box row cannot go there
    ASSERT_TRUE(k->qLKiste2->Locate(QStringLiteral("ID"), qlonglong(F::RowR2)));
    EXPECT_FALSE(k->spKOutBox->isEnabled());
    ASSERT_TRUE(k->qLKiste2->Locate(QStringLiteral("ID"), qlonglong(F::RowR)));
    EXPECT_TRUE(k->spKOutBox->isEnabled());
}

TEST_F(ProjBoxWindow, ListsShowTheirColumnsAndTheLabelButtonPrintsTheVariant) {
    TPPosTestKiste* k = openBoxes();
    ASSERT_TRUE(k);
    exec("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, MengeV, Projekt_ID) "
         "VALUES (952, 812, 822, 905, 6, 2.5, 0, 851)");
    exec("UPDATE bauteilvariante SET Info='V-Etikett' WHERE ID=822");
    k->OpenK();
    settle();
    ASSERT_TRUE(k->qKiste->Locate(QStringLiteral("ID"), qlonglong(F::ProjBox)));
    settle();
    auto shown = [](TDataSet& q) {
        QStringList out;
        for (int i = 0; i < q.FieldCount(); ++i)
            if (q.Fields(i)->Visible()) out << q.Fields(i)->DisplayLabel();
        return out;
    };
    auto text = [](TDataSet& q, const char* field) { return q.RowDisplayText(q.CurrentRow(), q.FieldByName(QLatin1String(field))); };
    EXPECT_EQ(shown(*k->qKiste), (QStringList{"Bezeichnung", "Status", "Lagerort"}));
    EXPECT_EQ(text(*k->qKiste, "Status"), QStringLiteral("Bestücker Kiste"));
    EXPECT_EQ(shown(*k->qLKiste), (QStringList{"Bezeichnung", "Menge", "Status", "Lagernr", "LagerPosX", "LagerPosY", "LagerPosZ"}));
    ASSERT_TRUE(k->qLKiste->Locate(QStringLiteral("ID"), 952));
    settle();
    struct Cell {
        const char* field;
        QString text;
    };
    for (const Cell& c : {Cell{"Menge", "2.5"}, Cell{"Status", "Menge prüfen"}, Cell{"Einzel", "Nein"},
                          Cell{"Projekt_ID", "Netzteil N"}, Cell{"Kiste_ID", ""}})
        EXPECT_EQ(text(*k->qLKiste, c.field), c.text) << c.field;
    EXPECT_EQ(k->qLKiste->FieldByName(QStringLiteral("Projekt_ID"))->DisplayLabel(), QStringLiteral("Projekt"));
    EXPECT_EQ(shown(*k->qLKiste2), (QStringList{"KBez", "Lagerort", "Bezeichnung", "Menge", "Status", "Kiste Status", "Lagernr",
                                                "LagerPosX", "LagerPosY", "LagerPosZ"}));
    ASSERT_TRUE(k->qLKiste2->Locate(QStringLiteral("ID"), 952));
    EXPECT_EQ(text(*k->qLKiste2, "KStatus"), QStringLiteral("Bestücker Kiste"));

    // the variant has a label text: the button prints it through the main window
    ASSERT_TRUE(k->spInfoEtikett->isEnabled());
    QObject* printed = nullptr;
    RegisterHandler(frm_, QStringLiteral("spInfoEtikett"), [&printed](QObject* sender) { printed = sender; });
    QTest::mouseClick(k->spInfoEtikett, Qt::LeftButton);
    settle();
    EXPECT_EQ(printed, k->qBBarc);
    ASSERT_TRUE(k->qBBarc->Active());
    EXPECT_EQ(k->qBBarc->FieldByName(QStringLiteral("ID"))->AsInteger(), int(F::V));
}

// Read-only mode: every action of the project page and of the stock-check window that writes
// stock is off as soon as the mode is switched, and its routine, reached all the same (a key,
// a command code), changes no row.
TEST_F(ProjBoxWindow, ReadOnlyModeBooksAndMovesNothing) {
    TPPosTestKiste* k = openBoxes();
    ASSERT_TRUE(k);
    // the assembler's box (to be checked, so it may be corrected) holds V; a stock row of V
    // with stock is chosen: in read-write mode every move and the correction are open
    exec("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, MengeV) "
         "VALUES (950, 812, 822, 906, 0, 5, 0)");
    k->OpenK();
    ASSERT_TRUE(k->qKiste->Locate(QStringLiteral("ID"), qlonglong(F::BestBox)));
    settle();
    ASSERT_TRUE(k->qLKiste->Locate(QStringLiteral("ID"), 950));
    ASSERT_TRUE(k->qLKiste2->Locate(QStringLiteral("ID"), qlonglong(F::RowV2)));
    settle();
    for (QWidget* b : std::initializer_list<QWidget*>{k->spKInBox, k->spKOutBox, k->spKKorr, control<QWidget>("spProjektBuch")})
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    k->edKMenge->setText(QStringLiteral("2"));
    k->edKKorr->setText(QStringLiteral("1"));
    auto rows = [this] {
        return table(QStringLiteral("SELECT ID, Menge, MengeV FROM bauteilkiste ORDER BY ID")) +
               table(QStringLiteral("SELECT COUNT(*) FROM bauteilbewegung")) +
               table(QStringLiteral("SELECT MengeOffen, MengeFertig FROM projekt WHERE ID=851")) +
               table(QStringLiteral("SELECT COUNT(*) FROM historie"));
    };
    const QStringList before = rows();

    frm_->ToggleReadOnly();
    ASSERT_TRUE(frm_->ReadOnlyMode());
    settle();
    // the booking menu as it opens
    auto* menu = control<QMenu>("popPMenge");
    ASSERT_NE(menu, nullptr);
    QMetaObject::invokeMethod(menu, "aboutToShow");
    struct Case {
        const char* name;
        QObject* control;
        std::function<void()> reach;  // the routine reached past the disabled control
    };
    auto trigger = [this](const char* item) {
        return [this, item] { QMetaObject::invokeMethod(control<QAction>(item), "triggered", Q_ARG(bool, false)); };
    };
    auto pressed = [](QAbstractButton* b) { return [b] { QMetaObject::invokeMethod(b, "clicked", Q_ARG(bool, false)); }; };
    const Case cases[] = {
        {"partial booking", control<QAction>("mnProjMengeBucheX"), trigger("mnProjMengeBucheX")},
        {"production booking", control<QAction>("mnProjMengeBuche"), trigger("mnProjMengeBuche")},
        {"booking button", control<QWidget>("spProjektBuch"), [] {}},  // it opens the menu above
        {"booking routine by name", control<QAction>("mnProjMengeBuche"),
         [this] { CallHandler(frm_, QStringLiteral("mnProjMengeBucheClick"), control<QAction>("mnProjMengeBuche")); }},
        {"box move in", k->spKInBox, pressed(k->spKInBox)},
        {"box move out", k->spKOutBox, pressed(k->spKOutBox)},
        {"correction", k->spKKorr, pressed(k->spKKorr)},
    };
    dialogs_.inputs = {QStringLiteral("1"), QStringLiteral("1")};
    for (const Case& c : cases) {
        ASSERT_NE(c.control, nullptr) << c.name;
        if (auto* a = qobject_cast<QAction*>(c.control)) {
            EXPECT_FALSE(a->isEnabled()) << c.name;
        } else if (auto* w = qobject_cast<QWidget*>(c.control)) {
            EXPECT_FALSE(w->isEnabled()) << c.name;
        }
        c.reach();
        settle();
        EXPECT_EQ(rows(), before) << c.name;
    }
    EXPECT_TRUE(control<QWidget>("spProjMengePruefe")->isEnabled()) << "the stock check only reads";
    EXPECT_TRUE(dialogs_.prompts.isEmpty()) << "no booking asked for its units";
    EXPECT_TRUE(dialogs_.questions.isEmpty()) << dialogs_.questions.join(QLatin1Char('|')).toStdString();

    // back in read-write mode the window's actions are open again
    frm_->ToggleReadOnly();
    settle();
    EXPECT_TRUE(k->spKInBox->isEnabled());
    EXPECT_TRUE(k->spKKorr->isEnabled());
    EXPECT_TRUE(control<QWidget>("spProjektBuch")->isEnabled());
}
