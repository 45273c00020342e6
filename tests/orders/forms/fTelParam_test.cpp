// The dialling settings dialog, offscreen: the OK button follows the port, "TAPI" needs no
// init sequence, the parameter label inserts the number placeholder, the kind is clamped.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QLabel>
#include <QTest>

#include "orders/forms/fTelParam.h"
#include "ui/colors.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

// Tests the dialog from outside: settings go in through SetSettings, the widgets are found by
// object name and changed, and Settings() returns what they now hold. FormShow is called by hand
// where the state at opening matters, because the window is not actually shown. Child returns null
// for an unknown name or a wrong type.
template <class T>
T* Child(TfrmTelParam& f, const char* name) {
    return f.findChild<T*>(QLatin1String(name));
}

TEST(TelParam, OkNeedsAPortAndTapiNeedsNoInitSequence) {
    TfrmTelParam f(nullptr);
    EXPECT_EQ(f.windowTitle(), "Telefon Parameter");
    f.SetSettings(TelSettings{});
    f.FormShow();
    auto* ok = Child<QAbstractButton>(f, "btnOK");
    auto* port = Child<QLineEdit>(f, "edPort");
    auto* init = Child<QLineEdit>(f, "edATInit");
    // Stops before the loop uses a null pointer if a widget was renamed or has another class.
    ASSERT_TRUE(ok && port && init);
    struct Case {
        const char* port;
        bool ok, init;
    };
    // The word is matched as a whole and without regard to case: "tapi" switches the init field
    // off, "TAPI2" counts as an ordinary port. An empty port blocks OK but leaves the init field
    // enabled.
    const Case cases[] = {{"", false, true}, {"/dev/ttyUSB0", true, true}, {"tapi", true, false}, {"TAPI", true, false},
                          {"TAPI2", true, true}};
    for (const Case& c : cases) {
        port->setText(QString::fromUtf8(c.port));
        EXPECT_EQ(ok->isEnabled(), c.ok) << c.port;
        EXPECT_EQ(init->isEnabled(), c.init) << c.port;
        EXPECT_EQ(TColor(init->property("Color").toLongLong()), c.init ? clDefault : clBtnFace) << c.port;
    }
}

// Stored values below the range land on item 0 and those above it on item 1, so -2 opens the modem
// page and 5 the program page. Settings() then returns the clamped number, and saving it replaces
// the bad one.
TEST(TelParam, KindIsClampedAndChoosesItsPage) {
    struct Case {
        int stored, item;
        const char* page;
    };
    const Case cases[] = {{-2, 0, "tabModem"}, {0, 0, "tabModem"}, {1, 1, "tabEXE"}, {5, 1, "tabEXE"}};
    for (const Case& c : cases) {
        TfrmTelParam f(nullptr);
        TelSettings s;
        s.Waehlart = c.stored;
        f.SetSettings(s);
        f.FormShow();
        EXPECT_EQ(Child<TRadioGroup>(f, "rgrpAuswahl")->ItemIndex(), c.item) << c.stored;
        EXPECT_EQ(Child<TPageControl>(f, "pgAuswahl")->ActivePage()->objectName(), QLatin1String(c.page)) << c.stored;
        EXPECT_EQ(f.Settings().Waehlart, c.item);
    }
    // a click on the other item turns the page
    TfrmTelParam f(nullptr);
    f.SetSettings(TelSettings{});
    // No FormShow comes before this click, so the page has to follow the click itself.
    Child<TRadioGroup>(f, "rgrpAuswahl")->button(1)->click();
    EXPECT_EQ(Child<TPageControl>(f, "pgAuswahl")->ActivePage()->objectName(), "tabEXE");
}

TEST(TelParam, SettingsComeBackAsTypedAndTheLabelInsertsTheNumber) {
    TfrmTelParam f(nullptr);
    TelSettings s;
    s.Waehlart = 1;
    s.Port = QStringLiteral("/dev/ttyS1");
    s.ATStart = QStringLiteral("ATZ");
    s.DialPrefix = QStringLiteral("0");
    s.EXE = QStringLiteral("/usr/bin/dial");
    s.EXEParam = QStringLiteral("--to= --name=%TELNAME%");
    f.SetSettings(s);
    auto* param = Child<QLineEdit>(f, "edExeParam");
    // Position 5 lies right behind "--to=", which is five characters long. The placeholder must go
    // in at the cursor and leave the rest of the parameters as it was.
    param->setCursorPosition(5);
    QTest::mouseDClick(Child<QLabel>(f, "lbEXE1"), Qt::LeftButton);
    const TelSettings back = f.Settings();
    EXPECT_EQ(back.EXEParam, "--to=%TELNR% --name=%TELNAME%");
    EXPECT_EQ(back.Port, s.Port);
    EXPECT_EQ(back.ATStart, s.ATStart);
    EXPECT_EQ(back.DialPrefix, s.DialPrefix);
    EXPECT_EQ(back.EXE, s.EXE);
    EXPECT_EQ(back.Waehlart, 1);
}

}  // namespace
