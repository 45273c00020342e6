// The boxes page's display: which buttons a box offers, its status button, the correction
// panel of a box in checking, and how the content list shows its columns.
#include <QAbstractButton>
#include <gtest/gtest.h>

#include "mainwindow_fixture.h"
#include "ui/forms/dbgrid.h"
#include "ui/gridmodel.h"

using namespace vorak;

namespace {

// Box "A" (1) holds two stock rows of variant 10, "B" (2) only a deleted-marked one,
// "C" (3) is being checked, "D" (4) has status 3, "E" (5) is empty and names a manual and
// an information text.
class BoxesDisplay : public test::MainWindowTest {
protected:
    void SetUp() override {
        test::MainWindowTest::SetUp();
        start();
        exec({
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, EPreis) "
            "VALUES (10, 1, 'TO-92', 0, 0, 0.1)",
            "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (1, 'A', 0)",
            "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (2, 'B', 5)",
            "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (3, 'C', 7)",
            "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (4, 'D', 3)",
            "INSERT INTO kiste (ID, Bezeichnung, Status, Handbuch, Info) VALUES (5, 'E', 8, 'h.pdf', 'Info')",
            "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (6, 'F', 6)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV, Status) "
            "VALUES (100, 1, 10, 1, 'A3', 2.5, 0, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV, Status) "
            "VALUES (101, 1, 10, 1, 'B1', 4, 0, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV, Status, "
            "Geloescht) VALUES (102, 1, 10, 2, 'A1', 1, 0, 0, 1)",
        });
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgMain", "tabKiste");
        kiste = dataset("qKiste");
        content = dataset("qKisteB");
        ASSERT_TRUE(kiste && content);
        if (kiste->Active()) kiste->Refresh();
        else wiring_->OpenDataset(QStringLiteral("qKiste"));
        ASSERT_TRUE(kiste->Active());
    }
    void select(const char* box) { ASSERT_TRUE(kiste->Locate(QStringLiteral("Bezeichnung"), QString::fromLatin1(box))); }
    bool enabled(const char* name) { return control<QWidget>(name)->isEnabled(); }
    TDataSet* kiste = nullptr;
    TDataSet* content = nullptr;
};

// A box is offered for deletion only while no stock row refers to it, deleted-marked rows
// included; the manual, information and barcode buttons follow the box's values.
TEST_F(BoxesDisplay, ButtonsFollowTheBox) {
    struct Case {
        const char* box;
        bool del, exec, choose, info, barcode;
        int rows;  // in the content list
    };
    const Case cases[] = {
        {"A", false, false, true, false, true, 2},
        {"B", false, false, true, false, true, 0},  // only a deleted-marked row
        {"D", true, false, true, false, true, 0},
        {"E", true, true, true, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        select(c.box);
        EXPECT_EQ(enabled("spKDelete"), c.del);
        EXPECT_EQ(enabled("spHandbuch7Exec"), c.exec);
        EXPECT_EQ(enabled("spHandbuch7"), c.choose);
        EXPECT_EQ(enabled("spKInfoEtikett"), c.info);
        EXPECT_EQ(enabled("spKBarFormat"), c.barcode);
        EXPECT_EQ(content->RecordCount(), c.rows);
    }
    // read-only: nothing to delete, choose or code; the manual still opens
    frm_->ToggleReadOnly();
    select("A");
    select("E");
    EXPECT_FALSE(enabled("spKDelete"));
    EXPECT_FALSE(enabled("spKBarFormat"));
    EXPECT_FALSE(enabled("spHandbuch7"));
    EXPECT_TRUE(enabled("spHandbuch7Exec"));
}

// While another page is shown the buttons follow the current box but the content list keeps
// the box it holds; showing the boxes page again loads the current box's content.
TEST_F(BoxesDisplay, ContentFollowsOnlyWhileThePageIsShown) {
    select("A");
    ASSERT_EQ(content->RecordCount(), 2);
    showTab("pgMain", "tabBauteil");
    select("D");
    EXPECT_TRUE(enabled("spKDelete"));
    EXPECT_EQ(content->RecordCount(), 2) << "still box A's rows";
    showTab("pgMain", "tabKiste");
    EXPECT_EQ(content->RecordCount(), 0);
    select("A");
    EXPECT_FALSE(enabled("spKDelete"));
    EXPECT_EQ(content->RecordCount(), 2);
}

// The box picture strip is asked for a picture only when the box's picture changes.
TEST_F(BoxesDisplay, BoxPictureIsAskedForOncePerChange) {
    exec("UPDATE kiste SET Foto_ID=7 WHERE ID IN (1, 2)");
    kiste->Refresh();
    TBildList* strip = nullptr;
    for (const auto& s : frm_->PictureStrips)
        if (s->Name == QLatin1String("BildKiste")) strip = s.get();
    ASSERT_NE(strip, nullptr);
    select("A");
    EXPECT_EQ(strip->FotoID, 7);
    EXPECT_FALSE(strip->ReadOnly);
    strip->FotoID = -1;  // marks whether the next box asks again
    select("B");
    EXPECT_EQ(strip->FotoID, -1) << "same picture: not asked again";
    select("D");
    EXPECT_EQ(strip->FotoID, 0);
    showTab("pgMain", "tabBauteil");
    select("A");
    EXPECT_EQ(strip->FotoID, 7) << "follows the box while another page shows";
}

// The box's status presses its button; a status without a button leaves the last one down.
// The correction panel shows only for a box being checked, right below the list's header.
TEST_F(BoxesDisplay, StatusButtonAndCorrectionPanel) {
    struct Case {
        const char* box;
        const char* down;
        bool panel;
    };
    const Case cases[] = {
        {"A", "spKFrei", false}, {"B", "spKBest", false},     {"F", "spKExt", false},
        {"C", "spKPruefen", true}, {"E", "spKGesperrt", false}, {"D", "spKGesperrt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        select(c.box);
        EXPECT_TRUE(control<QAbstractButton>(c.down)->isChecked());
        auto* panel = control<QWidget>("panKBauteil");
        EXPECT_EQ(panel->isVisible(), c.panel);
        EXPECT_EQ(panel->isEnabled(), c.panel);
        if (c.panel) {
            QApplication::processEvents();
            auto* header = control<QWidget>("Panel39");
            EXPECT_EQ(panel->y(), header->y() + header->height());
        }
    }
}

// The content list hides the keys and the unit, formats quantities and prices, labels the
// package and shows the deleted-free rows of the box.
TEST_F(BoxesDisplay, ContentListColumns) {
    select("A");
    ASSERT_TRUE(content->Active());
    QStringList titles;
    auto* grid = control<TDBGrid>("grdKisteBaut");
    for (int c = 0; c < grid->Model().columnCount(); ++c) titles << grid->Model().ColumnField(c)->DisplayLabel();
    for (const char* hidden : {"Bauteil_ID", "BauteilVariante_ID", "BauteilKiste_ID", "VEinheit", "ArtikelNr2", "CBez", "LBez"})
        EXPECT_FALSE(titles.contains(QLatin1String(hidden))) << hidden;
    // part, variant and package under names a user reads
    for (const char* title : {"Bauteil", "Variante", "Gehäuse"}) EXPECT_TRUE(titles.contains(QString::fromUtf8(title))) << title;
    ASSERT_TRUE(content->Locate(QStringLiteral("LagerNr"), QStringLiteral("A3")));
    EXPECT_EQ(content->FieldByName(QStringLiteral("Menge"))->DisplayFormat(), QStringLiteral("0.####"));
    EXPECT_EQ(content->FieldByName(QStringLiteral("Menge"))->DisplayText().size(), 3) << "2.5 without trailing zeros";
    EXPECT_EQ(content->FieldByName(QStringLiteral("GPreis"))->DisplayFormat(), QStringLiteral("0.00###"));
    EXPECT_TRUE(content->FieldByName(QStringLiteral("GPreis"))->ReadOnly());
    EXPECT_EQ(content->FieldByName(QStringLiteral("Gewicht"))->DisplayFormat(), QStringLiteral("0.0##"));
    // the box list above shows its own columns only: no deletion mark, no keys
    auto* boxes = control<TDBGrid>("grdKiste");
    QStringList boxTitles;
    for (int c = 0; c < boxes->Model().columnCount(); ++c) boxTitles << boxes->Model().ColumnField(c)->DisplayLabel();
    EXPECT_TRUE(boxTitles.contains(QStringLiteral("Lagerort"))) << boxTitles.join(u'|').toStdString();
    for (const char* hidden : {"Geloescht", "ID", "IDGUID", "Barcode"}) EXPECT_FALSE(boxTitles.contains(QLatin1String(hidden))) << hidden;
}

}  // namespace
