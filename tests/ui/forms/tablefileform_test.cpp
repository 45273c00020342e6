/*
 * Checks how the main window's layout and settings go to a table file and come back. MainForm
 * builds a window with some of the components the file knows, ReadTableFile applies the lines of a
 * file to it, and WriteTableFile stores its present state. What belongs to no control, such as the
 * terminal settings, travels in a TTableFileState. Most tests write a few lines, read them into a
 * new form and look at the controls; others write first and then read the file as a name and value
 * list.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "testutil.h"
#include "ui/forms/components.h"
#include "ui/forms/formplaceform.h"
#include "ui/forms/tablefileform.h"
#include "ui/translatelist.h"

using namespace vorak;

namespace {

// Gives the layout code a fixed 1600 x 1000 work area and a resolution the test can set, so the
// results do not depend on the machine.
class TableFakeScreen : public TScreenProvider {
public:
    int dpi = 96;
    int monitor = 0;
    int logicalDpi(const QWidget*) const override { return dpi; }
    TBounds workArea(const QWidget*) const override { return {0, 0, 1600, 1000}; }
    int monitorOf(const QWidget*) const override { return monitor; }
    int primaryMonitor() const override { return 0; }
};

// A main window with a few of the table file's components; the others are missing and
// must be skipped. Sized controls sit in a 1000 x 600 host.
struct MainForm {
    QWidget form;
    QWidget* host;
    QStringList calls;  // handler calls, "name:sender" or "name:-"
    TableFakeScreen screen;

    // Makes a component under the given name on the form; the further arguments go to the
    // constructor of T, usually its parent.
    template <class T, class... A>
    T* add(const char* name, A&&... a) {
        return MakeComponent<T>(&form, QString::fromLatin1(name), std::forward<A>(a)...);
    }
    // The size given here is the design size against which the size rule measures a stored value.
    QWidget* sized(const char* name, int w, int h) {
        auto* p = add<TPanel>(name, host);
        p->setGeometry(0, 0, w, h);
        return p;
    }
    void handler(const char* name) {
        // The lambda keeps the bare pointer to the name, so callers have to pass string literals
        // or other text that outlives the form.
        RegisterHandler(&form, QString::fromLatin1(name), [this, name](QObject* s) {
            calls << QString::fromLatin1(name) + QLatin1Char(':') + (s ? s->objectName() : QStringLiteral("-"));
        });
    }

    MainForm() {
        // Set before the controls are built, so that code asking for the screen meets the fake one
        // from the start.
        TScreenProvider::setInstance(&screen);
        form.setObjectName(QStringLiteral("frmMain"));
        form.setGeometry(100, 80, 1200, 800);
        host = new QWidget(&form);
        // The size rule's upper limits come from this host: 600 - 16 = 584 in height and 1000 - 16
        // = 984 in width.
        host->setGeometry(0, 0, 1000, 600);
        sized("Panel6", 300, 100);
        sized("panBestMain", 300, 150)->setMinimumHeight(80);
        sized("grdAddr", 400, 300);
        sized("tvTyp", 200, 300);
        sized("panPVersB", 120, 50);
        add<TSpeedButton>("spProjektDet", host);
        add<TSpeedButton>("spPGeraetDet", host);
        add<TSpeedButton>("spBestelltKiste", host);
        add<QAction>("mnPPTecData", &form);
        add<QListWidget>("lstTermSend", host)->setGeometry(0, 0, 200, 90);
        add<QLabel>("lbTermParam", host);
        add<QRadioButton>("rbTermAnsi", host);
        add<QRadioButton>("rbTermHex", host);
        add<QRadioButton>("rbTermCustom", host);
        auto* cbo = add<QComboBox>("cboTermCustom", host);
        cbo->addItems({QStringLiteral("CP437"), QStringLiteral("Eigene")});
        add<QCheckBox>("chkTermZWms", host);
        add<QLineEdit>("edTermZWms", host)->setText(QStringLiteral("50"));
        add<QLineEdit>("edExKurs", host)->setText(QStringLiteral("1,08"));
        add<QLineEdit>("edExVal", host)->setText(QStringLiteral("100"));
        auto* tcsi = add<QTableWidget>("frmTecDataShowInline_tcsiBVari", 2, 2, host);
        tcsi->horizontalHeader()->setDefaultSectionSize(90);
        tcsi->setColumnWidth(0, 130);
        for (const char* h : {"spProjektDetClick", "spPGeraetDetClick", "spBestelltKisteClick", "mnPPTecDataClick",
                              "edExKursChange"})
            handler(h);
    }
    // Clears the shared provider whoever set it, so two MainForms must not overlap; tests that
    // need two end the first in a block of its own.
    ~MainForm() { TScreenProvider::setInstance(nullptr); }

    QWidget* w(const char* name) { return FindComponentAs<QWidget>(&form, QString::fromLatin1(name)); }
    template <class T>
    T* c(const char* name) {
        return FindComponentAs<T>(&form, QString::fromLatin1(name));
    }
    // Starts with a new state each time, because a state that has seen a file once is not read
    // into again.
    void read(const QString& file) {
        TTableFileState st;
        ReadTableFile(&form, st, file, false);
        state = st;
    }
    TTableFileState state;
};

// Without VORAK_SOURCE_DIR the path begins at /tests in the root folder, so the variable has to be
// set for the golden file to be found.
QString dataFile(const char* name) {
    return qEnvironmentVariable("VORAK_SOURCE_DIR") + QStringLiteral("/tests/ui/data/") + QLatin1String(name);
}

// Starts the file with the UTF-8 byte order mark and ends each line, the last one too, with a line
// feed.
void writeTable(const QString& file, const QStringList& lines) {
    test::writeFileBytes(file, QByteArray("\xEF\xBB\xBF") + lines.join(QLatin1Char('\n')).toUtf8() + '\n');
}

TEST(TableFile, SizesFollowTheSizeRule) {
    // The entry's name may differ from the component's, as in grdAddrW for grdAddr, so both are
    // given; height tells which side is checked. For panBestMain the minimum of 80 counts and not
    // the design height of 150. A value that is no number, as for panPVersB, leaves the design
    // size.
    struct C {
        const char* entry;
        const char* name;
        bool height;
        int expect;
    } cases[] = {
        {"frmMain.Panel6=50", "Panel6", true, 100},        // below design: kept
        {"frmMain.Panel6=300", "Panel6", true, 300},
        {"frmMain.Panel6=900", "Panel6", true, 584},       // cut to parent - 16
        {"frmMain.grdAddrW=10", "grdAddr", false, 200},    // half the design width
        {"frmMain.grdAddrW=350", "grdAddr", false, 350},
        {"frmMain.tvTyp=5000", "tvTyp", false, 984},
        {"frmMain.panBestMain=20", "panBestMain", true, 80},  // the minimum constraint
        {"frmMain.panPVersB=x", "panPVersB", false, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        test::TempDir dir;
        const QString file = dir.file(QStringLiteral("Tables.txt"));
        writeTable(file, {QString::fromLatin1(c.entry)});
        // A new form for each case, so every case starts from the design sizes.
        MainForm m;
        m.read(file);
        QWidget* w = m.w(c.name);
        EXPECT_EQ(c.height ? w->height() : w->width(), c.expect);
    }
}

TEST(TableFile, SizesAreReadBackConvertedOnAHighResolutionScreen) {
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("Tables.txt"));
    {
        MainForm m;
        // 144 dpi is 1.5 times the usual 96. The height of 240 is therefore stored as 240 / 1.5 =
        // 160, and reading on the same screen makes it 240 again.
        m.screen.dpi = 144;
        m.w("Panel6")->resize(300, 240);
        WriteTableFile(&m.form, m.state, file, false);
    }
    TLangList l;
    l.loadFromFile(file);
    EXPECT_EQ(l.value(QStringLiteral("frmMain.Panel6")), QStringLiteral("160"));
    // The new form's Panel6 is 100 high, so the 240 below can only come from the file.
    MainForm m;
    m.screen.dpi = 144;
    m.read(file);
    EXPECT_EQ(m.w("Panel6")->height(), 240);
}

TEST(TableFile, TogglesRunTheirHandlers) {
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("Tables.txt"));
    writeTable(file, {"frmMain.spProjektDet=-1", "frmMain.spPGeraetDet=2", "frmMain.spBestelltKiste=2"});
    MainForm m;
    m.read(file);
    EXPECT_TRUE(m.c<TSpeedButton>("spProjektDet")->Down());
    EXPECT_TRUE(m.c<TSpeedButton>("spPGeraetDet")->Down());
    // The value 2 puts spPGeraetDet down but leaves this button up; the two entries are not read
    // by the same rule.
    EXPECT_FALSE(m.c<TSpeedButton>("spBestelltKiste")->Down());
    EXPECT_TRUE(m.c<QAction>("mnPPTecData")->isChecked());  // Flag B, missing: default on
    // The order is part of the check. Handlers run without a sender, except spBestelltKisteClick,
    // which gets its button and runs although the button stays up. edExKursChange runs although
    // the file has no line for it.
    EXPECT_EQ(m.calls, (QStringList{"spProjektDetClick:-", "spPGeraetDetClick:-", "mnPPTecDataClick:-",
                                    "spBestelltKisteClick:spBestelltKiste", "edExKursChange:-"}));
}

TEST(TableFile, TerminalSettingsAreClamped) {
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("Tables.txt"));
    // Baud rate, parity and stop bits are outside what is accepted and fall back to 115200, N and
    // 1, each by itself; the port is taken as it stands.
    writeTable(file, {"frmMain.Terminal_Port=/dev/ttyUSB1", "frmMain.Terminal_Baudrate=20000000",
                      "frmMain.Terminal_Parity=X", "frmMain.Terminal_StopBits=3", "frmMain.rbTermDW=2",
                      "frmMain.cboTermCustom=Eigene", "frmMain.chkTermZWms=1", "frmMain.edTermZWms=250"});
    MainForm m;
    m.read(file);
    EXPECT_EQ(m.state.Terminal, (TTerminalSettings{QStringLiteral("/dev/ttyUSB1"), 115200, QStringLiteral("N"), 1}));
    EXPECT_EQ(m.c<QLabel>("lbTermParam")->text(), QStringLiteral("/dev/ttyUSB1: 115200 8N1"));
    // The stored 2 picks the second of the three radio buttons.
    EXPECT_TRUE(m.c<QRadioButton>("rbTermHex")->isChecked());
    EXPECT_FALSE(m.c<QRadioButton>("rbTermAnsi")->isChecked());
    EXPECT_EQ(m.state.TermConvName, QStringLiteral("Eigene"));
    EXPECT_TRUE(m.c<QCheckBox>("chkTermZWms")->isChecked());
    EXPECT_EQ(m.c<QLineEdit>("edTermZWms")->text(), QStringLiteral("250"));
}

TEST(TableFile, MissingEntriesClearCalculatorAndRadios) {
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("Tables.txt"));
    writeTable(file, {"frmMain.Panel6=100"});
    MainForm m;
    // The form starts with no radio button set, so one is set here to show that reading clears it.
    m.c<QRadioButton>("rbTermAnsi")->setChecked(true);
    m.read(file);
    EXPECT_EQ(m.c<QLineEdit>("edExKurs")->text(), QString());
    EXPECT_EQ(m.c<QLineEdit>("edExVal")->text(), QString());
    // Unlike the two calculator fields, this one keeps its text when the file has no line for it.
    EXPECT_EQ(m.c<QLineEdit>("edTermZWms")->text(), QStringLiteral("50"));
    for (const char* r : {"rbTermAnsi", "rbTermHex", "rbTermCustom"}) EXPECT_FALSE(m.c<QRadioButton>(r)->isChecked()) << r;
    EXPECT_FALSE(m.c<QCheckBox>("chkTermZWms")->isChecked());
}

TEST(TableFile, SendListKeepsAtMost51Entries) {
    struct C {
        int items;
        int written;  // entries 0 .. written-1 present afterwards
    } cases[] = {{60, 51}, {3, 3}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        test::TempDir dir;
        const QString file = dir.file(QStringLiteral("Tables.txt"));
        // The file begins with 53 old entries, more than may be kept, so writing has to remove
        // those beyond the new list and not just overwrite the first ones.
        QStringList old;
        for (int i = 0; i < 53; ++i) old << QStringLiteral("frmMain.Terminal_SendList_%1=000alt%1").arg(i);
        writeTable(file, old);
        {
            MainForm m;
            auto* lst = m.c<QListWidget>("lstTermSend");
            for (int i = 0; i < c.items; ++i) {
                auto* it = new QListWidgetItem(QStringLiteral("cmd%1").arg(i), lst);
                // Runs through 0 to 7 and starts over, so item 5 carries 5 and item 8 carries 0
                // again.
                it->setData(Qt::UserRole, i % 8);
            }
            WriteTableFile(&m.form, m.state, file, false);
        }
        TLangList l;
        l.loadFromFile(file);
        for (int i = 0; i < c.written; ++i)
            EXPECT_EQ(l.value(QStringLiteral("frmMain.Terminal_SendList_%1").arg(i)),
                      FormatSendEntry({i % 8, QStringLiteral("cmd%1").arg(i)}));
        // The first number after the list must be free: 51 for 60 items, 3 for three and 0 for an
        // empty list.
        EXPECT_FALSE(l.hasName(QStringLiteral("frmMain.Terminal_SendList_%1").arg(c.written)));
        // A second form reads the file back, which shows that text and number survive the round
        // trip.
        MainForm m;
        m.read(file);
        auto* lst = m.c<QListWidget>("lstTermSend");
        ASSERT_EQ(lst->count(), c.written);
        if (c.written > 5) {
            EXPECT_EQ(lst->item(5)->text(), QStringLiteral("cmd5"));
            EXPECT_EQ(lst->item(5)->data(Qt::UserRole).toInt(), 5);
        }
    }
}

TEST(TableFile, UnchangedLayoutLeavesTheFileUntouched) {
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("Tables.txt"));
    {
        // The first write makes the file that the second form below reads and writes again without
        // a change.
        MainForm m;
        WriteTableFile(&m.form, m.state, file, false);
    }
    // An hour back, so a rewrite would show even if it came within the same second as the first
    // write.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const QByteArray before = test::readFileBytes(file);
    MainForm m;
    m.read(file);
    WriteTableFile(&m.form, m.state, file, false);
    EXPECT_EQ(test::readFileBytes(file), before);
    EXPECT_EQ(QFileInfo(file).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
}

TEST(TableFile, WrittenFileMatchesGolden) {
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("Tables.txt"));
    MainForm m;
    m.c<TSpeedButton>("spProjektDet")->setDown(true);
    m.c<QRadioButton>("rbTermCustom")->setChecked(true);
    m.c<QCheckBox>("chkTermZWms")->setChecked(true);
    // An action has to be checkable before it can count as checked.
    m.c<QAction>("mnPPTecData")->setCheckable(true);
    m.c<QAction>("mnPPTecData")->setChecked(true);
    m.state.Terminal = {QStringLiteral("/dev/ttyACM0"), 9600, QStringLiteral("E"), 2};
    auto* it = new QListWidgetItem(QStringLiteral("AT"), m.c<QListWidget>("lstTermSend"));
    it->setData(Qt::UserRole, 1);
    WriteTableFile(&m.form, m.state, file, false);
    // With the variable set, the golden file is replaced by the present output first, so the
    // comparison below then passes whatever was written. Set it only to accept an intended change
    // of the format.
    if (qEnvironmentVariableIsSet("VORAK_WRITE_GOLDEN")) test::writeFileBytes(dataFile("Tables.golden"), test::readFileBytes(file));
    // Compared as std::string, for which gtest prints a failed comparison as readable text.
    EXPECT_EQ(QString::fromUtf8(test::readFileBytes(file)).toStdString(),
              QString::fromUtf8(test::readFileBytes(dataFile("Tables.golden"))).toStdString());
}

TEST(TableFile, ClosedMaximisedKeepsTheLastNormalBounds) {
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("Tables.txt"));
    MainForm m;
    // Differs from the form's own geometry of 100, 80 and 1200 x 800, so the line below shows
    // which of the two was written.
    m.state.SavedBounds = {40, 30, 1240, 830};
    m.state.SavedWindowState = wsMaximized;
    SetWindowStateNo(&m.form, wsMaximized);
    WriteTableFile(&m.form, m.state, file, false);
    TLangList l;
    l.loadFromFile(file);
    EXPECT_EQ(l.value(QStringLiteral("frmMain.FormPos")), QStringLiteral("40;30;1240;830;2;0"));
}

TEST(TableFile, ReadsOnlyOnce) {
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("Tables.txt"));
    writeTable(file, {"frmMain.Panel6=300"});
    MainForm m;
    // One state serves both reads; m.read would start a new one and so read the file again.
    TTableFileState st;
    ReadTableFile(&m.form, st, file, false);
    // A second real read would bring the height back to the 300 of the file.
    m.w("Panel6")->resize(300, 100);
    ReadTableFile(&m.form, st, file, false);
    EXPECT_TRUE(st.TableFileRead);
    EXPECT_EQ(m.w("Panel6")->height(), 100);
}

}  // namespace
