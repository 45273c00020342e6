// Creating single devices from a project's or device's export menu in the window the program
// shows: the dialog answered through its seam, the serial numbers counting up from the typed
// one, the project's part variant with its article number and a barcode, the list showing the
// new rows; a cancelled or empty dialog creates nothing, and a failing row takes the others back.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "projectpage_fixture.h"
#include "projects/pages/forms/fEinzelgeratErz.h"
#include "ui/components.h"
#include "ui/forms/statusbutton.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

using test::ProjektFixture;

// Runs the single device dialog from the menus of the real window and reads the outcome from table
// projekteinzel. A test first installs its answer with answer(), because the dialog asks that
// runner as soon as the menu item is triggered. createOn() then selects the project, triggers the
// item and lets the window settle, and units() fetches the rows written. What the dialog had
// filled in by itself travels back through shown_. The runner belongs to the dialog class and
// outlives a test unless it is cleared.
class SingleDeviceWindow : public test::ProjectPageTest {
protected:
    // The installed lambda points to this fixture or to locals of the test, so it is removed
    // before anything else is taken down.
    void TearDown() override {
        TfrmEinzelgeratErz::SetRunner({});
        ProjectPageTest::TearDown();
    }
    // The dialog answered with a count, a serial number and the barcode box.
    void answer(const QString& count, const QString& serial, bool barcode = false, int result = QDialog::Accepted) {
        // The arguments are captured by value: the runner is called after answer() has returned,
        // when references to them would dangle.
        TfrmEinzelgeratErz::SetRunner([=, this](TfrmEinzelgeratErz& d) {
            // Taken before the edits are overwritten, so a test can check the project, part and
            // variant the program offered.
            shown_ = {d.edProj->text(), d.edBauteil->text(), QString::number(d.VarianteID)};
            d.edAnzahl->setText(count);
            d.edSeriennummer->setText(serial);
            d.edBearbeitet->setText(QStringLiteral("mk"));
            d.chkGenBarcode->setChecked(barcode);
            return result;
        });
    }
    // Goes to the project page on each call, because a successful creation leaves pgProjMain on
    // the device list.
    void createOn(qint64 project) {
        showTab("pgMain", "tabProjekt");
        showTab("pgProjMain", "tabPProjekt");
        locate(project);
        control<QAction>("mnPEinzelgerat")->trigger();
        settle();
    }
    // The fields of a row are joined with "|", and an SQL NULL appears as the word NULL. SNr sorts
    // as text, so 100 and 101 come before 99.
    QStringList units(qint64 project, const char* columns = "SNr") {
        return table(QStringLiteral("SELECT %1 FROM projekteinzel WHERE Projekt_ID=%2 ORDER BY SNr").arg(QLatin1String(columns)).arg(project));
    }
    QStringList shown_;
};

TEST_F(SingleDeviceWindow, SerialNumbersCountUpFromTheTypedOne) {
    openProjects();
    // Three devices from "0099" get 99, 100 and 101: the typed text is counted as a number and
    // loses its leading zeros.
    answer(QStringLiteral("3"), QStringLiteral("0099"));
    createOn(ProjektFixture::Netzteil);
    EXPECT_EQ(shown_.value(0), QStringLiteral("Netzteil"));
    EXPECT_EQ(units(ProjektFixture::Netzteil), (QStringList{"100", "101", "99"}));
    // Without the box there is no barcode, and a project without a part leaves Bauteil_ID empty;
    // the editor's "mk" goes into each row.
    EXPECT_EQ(units(ProjektFixture::Netzteil, "Bearbeiter, Barcode, Bauteil_ID")
                  , (QStringList{"mk|NULL|NULL", "mk|NULL|NULL", "mk|NULL|NULL"}));
    auto* pg = control<TPageControl>("pgProjMain");
    ASSERT_NE(pg->ActivePage(), nullptr);
    EXPECT_EQ(pg->ActivePage()->objectName(), QStringLiteral("tabPEinzelgeraet"));
    TDataSet* q = dataset("qPEinzel");
    // The list has to be open and hold the new rows without the test opening it again.
    ASSERT_TRUE(q->Active());
    for (const QString& snr : {QStringLiteral("99"), QStringLiteral("100"), QStringLiteral("101")})
        EXPECT_TRUE(q->Locate(QStringLiteral("SNr"), snr)) << snr.toStdString();
}

TEST_F(SingleDeviceWindow, ThePartVariantBringsItsArticleNumberAndABarcode) {
    openProjects();
    answer(QStringLiteral("1"), QStringLiteral("7"), true);
    createOn(ProjektFixture::Verstaerker);
    EXPECT_EQ(shown_.value(2), QString::number(ProjektFixture::Variante));
    // The barcode's value is left open; the comparison yields 1 as soon as there is one.
    const QStringList rows = units(ProjektFixture::Verstaerker, "SNr, GNr, Bauteil_ID, BauteilVariante_ID, Barcode IS NOT NULL");
    // Only serial number 7 was typed. V-100, part 401 and variant 201 have to come from the
    // project. Looking for the row with contains() lets the project have other units.
    EXPECT_TRUE(rows.contains(QStringLiteral("7|V-100|401|201|1"))) << rows.join(' ').toStdString();
}

TEST_F(SingleDeviceWindow, NothingIsCreatedWithoutACountOrOnCancel) {
    openProjects();
    struct Case {
        const char* count;
        int result;
    };
    // The first two cases press OK with no usable count. The third has a valid count of 2, so
    // there the cancel alone must prevent the rows.
    const Case cases[] = {{"", QDialog::Accepted}, {"0", QDialog::Accepted}, {"2", QDialog::Rejected}};
    for (const Case& c : cases) {
        answer(QLatin1String(c.count), QStringLiteral("1"), false, c.result);
        createOn(ProjektFixture::Netzteil);
        EXPECT_TRUE(units(ProjektFixture::Netzteil).isEmpty()) << c.count;
    }
}

TEST_F(SingleDeviceWindow, AFailingRowTakesTheOthersBack) {
    openProjects();
    // The serials will be 11, 12 and 13. The trigger refuses the second, so 11 has already been
    // inserted when the error comes and has to vanish again.
    exec(QStringLiteral("CREATE TRIGGER no_snr BEFORE INSERT ON projekteinzel WHEN NEW.SNr='12' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    dialogs_.messages.clear();
    answer(QStringLiteral("3"), QStringLiteral("11"));
    createOn(ProjektFixture::Netzteil);
    EXPECT_TRUE(units(ProjektFixture::Netzteil).isEmpty());
    EXPECT_TRUE(dialogs_.messages.join('|').contains(QStringLiteral("refused"))) << dialogs_.messages.join('|').toStdString();
    TDataSet* q = dataset("qPEinzel");
    // After the error the list must still be usable: open, and not stuck in the half-entered row.
    EXPECT_TRUE(q->Active());
    EXPECT_NE(q->State(), TDataSetState::Insert);
}

TEST_F(SingleDeviceWindow, DialogPlacesItsEditsRightOfTheWidestLabelInTheProgramsFont) {
    openProjects();
    // The font height is shared by the whole program, so it is put back as soon as the dialog has
    // been measured and before the checks.
    const int before = WindowFontHeight();
    SetWindowFontHeight(15);
    struct Seen {
        int fontPixels = 0, labelLeft = 0, widest = 0, editLeft = 0, minHeight = 0, okBottom = 0, minWidth = 0, width = 0;
    } seen;
    // The sizes are read while the dialog is running and kept in seen. Capturing it by reference
    // works because createOn() calls the runner before this test ends.
    TfrmEinzelgeratErz::SetRunner([&seen](TfrmEinzelgeratErz& d) {
        seen.fontPixels = d.font().pixelSize();
        for (const char* n : {"lbProjGerat", "lbBauteil", "lbBVariante", "lbVersion", "lbVariante", "lbBearbeitet"}) {
            auto* l = d.findChild<QLabel*>(QLatin1String(n));
            // ADD_FAILURE instead of an ASSERT, since an ASSERT returns without a value and this
            // lambda has to return the dialog's result.
            if (!l) ADD_FAILURE() << n;
            else seen.widest = std::max(seen.widest, l->sizeHint().width());
        }
        seen.labelLeft = d.lbProjGerat->x();
        seen.editLeft = d.edProj->x();
        seen.minHeight = d.minimumHeight();
        seen.okBottom = d.btnOK->geometry().bottom();
        seen.minWidth = d.minimumWidth();
        seen.width = d.width();
        return int(QDialog::Rejected);
    });
    createOn(ProjektFixture::Netzteil);
    SetWindowFontHeight(before);
    EXPECT_EQ(seen.fontPixels, 15);
    EXPECT_GT(seen.widest, 0);
    // With labels at x 8 and the widest one 90 pixels wide, the edits start at 8 + 90 + 16 = 114.
    EXPECT_EQ(seen.editLeft, seen.labelLeft + seen.widest + 16);
    // QRect::bottom() is the last pixel row inside the button. A button at y 200 with height 25
    // ends at 224, which gives a minimum height of 240.
    EXPECT_EQ(seen.minHeight, seen.okBottom + 16);
    EXPECT_EQ(seen.minWidth, seen.width);
    EXPECT_TRUE(units(ProjektFixture::Netzteil).isEmpty());
}

TEST_F(SingleDeviceWindow, FromThePartsPageWithoutProjectAndShownByProject) {
    openProjects();
    exec({"INSERT INTO gehause (ID, Bezeichnung) VALUES (31, 'SOT-23')",
          "UPDATE bauteilvariante SET Gehause_ID=31 WHERE ID=201"});
    answer(QStringLiteral("2"), QStringLiteral("5"));
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    showTab("pgMain", "tabBauteil");
    // The part is made current and settled before its variant is looked up, since the menu item
    // works on both selections.
    ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), qlonglong(ProjektFixture::Bauteil)));
    settle();
    ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("ID"), qlonglong(ProjektFixture::Variante)));
    settle();
    control<QAction>("mnBEinzelgerat")->trigger();
    settle();
    EXPECT_EQ(shown_.value(1), QStringLiteral("Verstärker-Modul"));
    EXPECT_EQ(shown_.value(2), QString::number(ProjektFixture::Variante));
    // Started from a part, the devices carry part, variant and article number but no project. On a
    // failure all rows and messages are printed.
    EXPECT_EQ(table(QStringLiteral("SELECT SNr, GNr, Projekt_ID, Bauteil_ID, BauteilVariante_ID FROM projekteinzel "
                                   "WHERE Bauteil_ID=401 ORDER BY SNr")),
              (QStringList{"5|V-100|NULL|401|201", "6|V-100|NULL|401|201"}))
        << table(QStringLiteral("SELECT ID, SNr, Bauteil_ID, Projekt_ID FROM projekteinzel")).join(' ').toStdString()
        << dialogs_.messages.join('|').toStdString();
    EXPECT_EQ(control<TPageControl>("pgProjMain")->ActivePage()->objectName(), QStringLiteral("tabPEinzelgeraet"));

    // "Einzelgeräte zeigen" of a project: that project's units only
    exec({"INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung, SNr) VALUES (711, 101, 'N1', '1')",
          "INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung, SNr) VALUES (712, 106, 'M1', '1')"});
    showTab("pgProjMain", "tabPProjekt");
    locate(ProjektFixture::Netzteil);
    control<QAction>("mnPEinzelgeratGo")->trigger();
    settle();
    EXPECT_EQ(control<TPageControl>("pgProjMain")->ActivePage()->objectName(), QStringLiteral("tabPEinzelgeraet"));
    TDataSet* q = dataset("qPEinzel");
    QStringList shown;
    // Collects the ID of every listed row, so one unit too many fails the comparison as well as a
    // missing one.
    for (int r = 0; r < q->RecordCount(); ++r) shown << q->RowValue(r, q->FieldByName(QStringLiteral("ID"))).toString();
    EXPECT_EQ(shown, QStringList{"711"});
    // the device's item lists the device's
    showTab("pgProjMain", "tabPGeraet");
    locate(ProjektFixture::Messgeraet, "qPGeraet");
    control<QAction>("mnPGEinzelgeratGo")->trigger();
    settle();
    // q is still the same dataset; the second menu item has to replace the first filter, not add
    // to it.
    shown.clear();
    for (int r = 0; r < q->RecordCount(); ++r) shown << q->RowValue(r, q->FieldByName(QStringLiteral("ID"))).toString();
    EXPECT_EQ(shown, QStringList{"712"});
}

}  // namespace
