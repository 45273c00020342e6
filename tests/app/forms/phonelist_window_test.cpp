// The phone lists of the addresses page in the real main window: the print menu popAdr of
// spAPrint, its checks, and the written HTML lists opened in the (recorded) browser.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>

#include "app/forms/fMain.h"
#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "mainwindow_fixture.h"
#include "recordinglauncher.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

// Runs the main window with a recording launcher, so that lists meant for the browser end up in
// launcher_.opened.
class PhoneListWindow : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ExternalLauncher::setInstance(&launcher_);
    }
    void TearDown() override {
        // The window is taken down first, while the launcher is still installed; only then is the
        // launcher unregistered.
        MainWindowTest::TearDown();
        ExternalLauncher::setInstance(nullptr);
    }
    // The order matters: the rows are stored before the address filter runs, and the menu is
    // prepared last, so that its items reflect the seeded addresses.
    void open(std::initializer_list<const char*> seed) {
        ASSERT_NO_FATAL_FAILURE(start());
        exec(seed);
        showTab("pgMain", "tabAdr");
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spFilterAdrClick"), nullptr));
        menu = control<QMenu>("popAdr");
        ASSERT_TRUE(menu);
        // Stands in for a real popup: the menu is told which button opened it, and aboutToShow is
        // emitted by hand without showing anything.
        menu->setProperty("PopupComponent", QVariant::fromValue<QObject*>(control<QWidget>("spAPrint")));
        emit menu->aboutToShow();
    }
    bool enabled(const char* item) { return control<QAction>(item)->isEnabled(); }
    // A file that cannot be opened gives an empty string, so an absent list fails the checks for
    // expected names.
    QString written(const char* name) {
        QFile f(vorak::TempDir + QLatin1String(name));
        if (!f.open(QIODevice::ReadOnly)) return QString();
        return QString::fromUtf8(f.readAll());
    }
    QMenu* menu = nullptr;
    test::OpenedLauncher launcher_;
};

} // namespace

TEST_F(PhoneListWindow, ListsOfTheThreeVariants) {
    // Werkstatt has no number itself, but two entries below it: Huber, not private, and
    // Privatnummer, private. Oma stands alone and is private.
    open({"INSERT INTO adr (ID, Bezeichnung, Privat) VALUES (101, 'Werkstatt', 0)",
          "INSERT INTO adr (ID, ID_ID, Bezeichnung, Mobil, Privat) VALUES (201, 101, 'Huber', '0170 1', 0)",
          "INSERT INTO adr (ID, ID_ID, Bezeichnung, Telefon, Privat) VALUES (202, 101, 'Privatnummer', '0999', 1)",
          "INSERT INTO adr (ID, Bezeichnung, Telefon, Privat) VALUES (102, 'Oma', '0555', 1)"});
    EXPECT_TRUE(enabled("mnAdrDruck"));
    EXPECT_TRUE(enabled("mnAdrNPDruck"));
    EXPECT_TRUE(enabled("mnAdrPDruck"));
    const QString last = QStringLiteral("&#9562;&#9552;&#9658; ");  // "╚═► " as the page writes it
    control<QAction>("mnAdrNPDruck")->trigger();
    const QString notPrivate = written("Adresse-F9-Telefon-NPriv.htm");
    // With the private entry left out, Huber is the last one below Werkstatt and gets the closing
    // branch sign.
    EXPECT_TRUE(notPrivate.contains(last + QStringLiteral("Huber")));
    EXPECT_FALSE(notPrivate.contains(QLatin1String("Privatnummer")));
    EXPECT_FALSE(notPrivate.contains(QLatin1String("Oma")));
    control<QAction>("mnAdrPDruck")->trigger();
    EXPECT_TRUE(written("Adresse-F9-Telefon-Priv.htm").contains(QLatin1String("Oma")));
    control<QAction>("mnAdrDruck")->trigger();
    const QString all = written("Adresse-F9-Telefon.htm");
    EXPECT_TRUE(all.contains(QLatin1String("Adresse - F9 - Telefon")));
    // Both entries stand below Werkstatt here, but only the last of them gets the sign, hence one
    // and not two.
    EXPECT_EQ(all.count(last), 1);
    EXPECT_EQ(launcher_.opened, (QStringList{vorak::TempDir + "Adresse-F9-Telefon-NPriv.htm", vorak::TempDir + "Adresse-F9-Telefon-Priv.htm",
                                           vorak::TempDir + "Adresse-F9-Telefon.htm"}));
    // The mask picks out the rights of group and others; none may be set, as the list holds
    // private phone numbers.
    EXPECT_EQ(QFile(vorak::TempDir + "Adresse-F9-Telefon.htm").permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
}

TEST_F(PhoneListWindow, NoNumberNoListAndNoBrowser) {
    // Both addresses have e-mail addresses but neither phone nor mobile number, so there is
    // nothing to list for any variant.
    open({"INSERT INTO adr (ID, Bezeichnung, Privat, EMail) VALUES (101, 'Werkstatt', 0, 'w@x.de')",
          "INSERT INTO adr (ID, ID_ID, Bezeichnung, EMail2, Privat) VALUES (201, 101, 'Huber', 'h@x.de', 0)"});
    EXPECT_FALSE(enabled("mnAdrDruck"));
    EXPECT_FALSE(enabled("mnAdrPDruck"));
    EXPECT_FALSE(enabled("mnAdrNPDruck"));
    // Triggered in spite of the disabled state: even then neither a file nor a browser call may
    // result.
    control<QAction>("mnAdrDruck")->trigger();
    EXPECT_FALSE(QFile::exists(vorak::TempDir + "Adresse-F9-Telefon.htm"));
    EXPECT_TRUE(launcher_.opened.isEmpty());
}
