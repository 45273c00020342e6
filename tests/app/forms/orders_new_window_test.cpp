// Ordering from the parts page in the window the program shows: a new open line on the
// orders page, the question when an open line exists already, and the names and
// quantities a new line gets.
#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "foundation/clock.h"
#include "foundation/numberformat.h"
#include "mainwindow_fixture.h"
#include "orders/forms/pagebestell.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

class DoBestellenWindow : public test::MainWindowTest {
protected:
    void seed() {
        exec({
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547'), (2, 1, 'BC337'), (3, 1, 'R')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, MengeBestellen) VALUES "
            "(5, 1, 'BC547B', 0, 0, 2.5), (6, 2, 'TO92', 0, 0, NULL), (8, 3, 'R1', 0, 0, NULL), (9, 3, 'R2', 0, 0, NULL)",
            "INSERT INTO projekt (ID, Bezeichnung) VALUES (7, 'Netzteil')",
            "INSERT INTO projektpos (ID, Projekt_ID, Wert, Gehause) VALUES (70, 7, '10k', '0805')",
        });
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgBauteil", "tabBGehause");
    }
    TPageBestell& page() { return *frm_->PageBestell; }
    TDataSet& list() { return *dataset("qBestell"); }
    QVariant field(const char* name) { return list().FieldByName(QLatin1String(name))->AsVariant(); }
    double lines() { return number("SELECT COUNT(*) FROM bestellen"); }
};

TEST_F(DoBestellenWindow, VariantButtonAddsAnUnsavedLineAndAsksForAnOpenOne) {
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    seed();
    TDataSet* bauteil = dataset("qBauteil");
    ASSERT_NE(bauteil, nullptr);
    ASSERT_TRUE(bauteil->Locate("ID", 1));
    QCoreApplication::processEvents();
    TDataSet* vari = dataset("qBVari");
    ASSERT_TRUE(vari && vari->Locate("ID", 5));
    auto* order = control<QAbstractButton>("btnBestellBauteil2");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->toolTip(), QString::fromUtf8("Bauteil in Bestellvorschlag übernehmen"));
    order->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join("\n").toStdString();
    EXPECT_EQ(FindComponentAs<TPageControl>(frm_, QStringLiteral("pgMain"))->ActivePage(),
              FindComponentAs<TTabSheet>(frm_, QStringLiteral("tabBestell")));
    EXPECT_EQ(list().State(), TDataSetState::Insert);
    EXPECT_EQ(field("Bezeichnung").toString(), "BC547B");
    EXPECT_DOUBLE_EQ(field("Menge").toDouble(), 2.5);  // the variant's usual quantity
    EXPECT_DOUBLE_EQ(lines(), 0);  // not saved
    type("dbedBestellMenge", "8");
    click("spOSave");
    EXPECT_EQ(column("SELECT Bezeichnung || '|' || Menge || '|' || Status || '|' || BauteilVariante_ID FROM bestellen"),
              (QList<QVariant>{"BC547B|8.0|0|5"}));

    // an open line exists: No shows it, Yes adds a second one
    const struct {
        bool yes;
        TDataSetState state;
    } answers[] = {{false, TDataSetState::Browse}, {true, TDataSetState::Insert}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.yes);
        dialogs_.questions.clear();
        dialogs_.yesAnswers = {a.yes};
        order->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs_.questionCaptions.last(), "Bestellposition existiert bereits");
        ASSERT_EQ(dialogs_.questions.size(), 1);
        EXPECT_TRUE(dialogs_.questions.front().startsWith("Dieses Bauteil existiert bereits in der Bestell-Vorschlagliste."));
        EXPECT_EQ(list().State(), a.state);
        if (!a.yes) {
            EXPECT_EQ(field("Bezeichnung").toString(), "BC547B");
        }
    }
    list().Cancel();
    EXPECT_DOUBLE_EQ(lines(), 1);
}

TEST_F(DoBestellenWindow, NamesAndVariantsOfNewLines) {
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    seed();
    exec({"INSERT INTO bestellen (ID, Bezeichnung, Bauteil_ID, Status, Archiv) VALUES (40, 'BC337 TO92', 2, 0, 1)",
          "INSERT INTO bestellen (ID, Bezeichnung, Bauteil_ID, BauteilVariante_ID, Status, Archiv) VALUES (41, 'BC337 TO92', 2, 6, 1, 0)"});
    const struct {
        qint64 part, variant, projekt, pos;
        const char* name;
        qint64 lineVariant;
    } cases[] = {
        {2, 0, 0, 0, "BC337 TO92", 6},  // the one variant; the archived and the ordered line are no match
        {3, 0, 0, 0, "R", 0},           // two variants: none
        {0, 5, 0, 0, "", 0},            // a variant without part is no part line
        {0, 0, 7, 70, "10k/0805", 0},   // a project position without name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_.questions.clear();
        page().DoBestellen(c.part, c.variant, 0, c.projekt, c.pos, QString(), 0.0);
        EXPECT_TRUE(dialogs_.questions.isEmpty());
        ASSERT_EQ(list().State(), TDataSetState::Insert);
        EXPECT_EQ(field("Bezeichnung").toString(), QString::fromUtf8(c.name));
        EXPECT_EQ(field("BauteilVariante_ID").toLongLong(), c.lineVariant);
        EXPECT_EQ(field("Projekt_ID").toLongLong(), c.projekt);
        list().Cancel();
    }
}

}  // namespace

namespace {

TEST_F(DoBestellenWindow, OrderAgainCopiesADoneLineAsAnOpenOne) {
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    seed();
    exec({"INSERT INTO adr (ID, Bezeichnung, Lieferant, Gesperrt) VALUES (3, 'Muster', 1, 0)",
          "INSERT INTO bestellen (ID, Bezeichnung, Bauteil_ID, BauteilVariante_ID, Status, Archiv, Menge, Auftrag, "
          "Lief1_Adr_ID, Lief1_BestellNr, Lief_MengeVPESum, Lager_MengeVPESum, Termin1, SDatum) VALUES "
          "(50, 'BC547B', 1, 5, 3, 1, 100, 'A/1', 3, 'M-547', 10, 10, '2024-01-05', '2024-01-01')"});
    showTab("pgMain", "tabBestell");
    click("spBestelltArchiv");
    ASSERT_TRUE(list().Locate("ID", 50));
    QMenu* shown = nullptr;
    page().ShowPopup = [&shown](QMenu* m, const QPoint&) { shown = m; };
    auto* copy = control<QWidget>("spOCopy");
    emit copy->customContextMenuRequested(QPoint(2, 2));
    ASSERT_NE(shown, nullptr);
    auto* item = FindComponentAs<QAction>(frm_, QStringLiteral("mnCpBestell"));
    ASSERT_TRUE(item && item->isEnabled());
    EXPECT_EQ(item->text(), "Erneut bestellen");
    item->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join("\n").toStdString();
    ASSERT_EQ(list().State(), TDataSetState::Insert);
    EXPECT_EQ(field("Bezeichnung").toString(), "BC547B");
    EXPECT_EQ(field("Lief1_BestellNr").toString(), "M-547");
    EXPECT_EQ(field("Lief1_Adr_ID").toLongLong(), 3);
    EXPECT_EQ(field("Status").toInt(), 0);
    EXPECT_EQ(field("Archiv").toInt(), 0);
    EXPECT_EQ(field("SDatum").toDate(), Clock::instance().today());
    for (const char* n : {"Menge", "Auftrag", "Termin1", "Lief_MengeVPESum", "Lager_MengeVPESum"})
        EXPECT_TRUE(field(n).isNull()) << n;
    list().Cancel();
}

}  // namespace
