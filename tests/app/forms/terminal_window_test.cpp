// The serial terminal in the window the program builds, over a pty pair (the slave is the
// port of the table file): connecting with the stored settings, received bytes shown and
// counted, a send line with a hex token and CR arriving on the other end, disconnecting, the
// shutdown ending both threads; the conversion tables listed from the settings rows and edited
// in their dialog; the placements of the settings text and the table list.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QTreeWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "extras/terminal.h"
#include "extras/forms/fTermCustom.h"
#include "extras/forms/fTermParam.h"
#include "extras/terminaltables.h"
#include "extras/terminalsession.h"
#include "ui/forms/components.h"
#include "mainwindow_fixture.h"
#include "ui/forms/components.h"

using namespace vorak;
using namespace vorak::test;

namespace {

class TerminalWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        char name[256] = {};
        ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        termios t{};
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        port_ = QString::fromLocal8Bit(name);
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }
    void startOnPty() {
        ASSERT_NO_FATAL_FAILURE(useTableFile("frmMain.Terminal_Port=" + port_.toLocal8Bit() +
                                             "\nfrmMain.Terminal_Baudrate=9600\nfrmMain.Terminal_Parity=E\n"
                                             "frmMain.Terminal_StopBits=2\n"));
        ASSERT_NO_FATAL_FAILURE(start());
        showTab("pgMain", "tabExtras");
        showTab("pgExtra", "tabExtraTerminal");
    }
    // What the other end has read within a second.
    QByteArray readMaster(int want) {
        QByteArray got;
        for (int i = 0; i < 100 && got.size() < want; ++i) {
            char buf[4096];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) got.append(buf, int(n));
            else QTest::qWait(10);
        }
        return got;
    }
    QString view() { return control<QPlainTextEdit>("memTerm")->toPlainText(); }
    int master_ = -1, slave_ = -1;
    QString port_;
};

TEST_F(TerminalWindow, ConnectReceiveSendAndShutDown) {
    ASSERT_NO_FATAL_FAILURE(startOnPty());
    EXPECT_EQ(control<QLabel>("lbTermParam")->text(), port_ + QStringLiteral(": 9600 8E2"));
    EXPECT_FALSE(control<QWidget>("btnTermSend")->isEnabled());
    click("spTermConnect");
    ASSERT_TRUE(control<TSpeedButton>("spTermConnect")->Down());
    EXPECT_TRUE(control<QWidget>("btnTermSend")->isEnabled());
    EXPECT_FALSE(control<QWidget>("spTermParam")->isEnabled());
    // received: shown as text in ANSI mode and counted
    control<QRadioButton>("rbTermAnsi")->setChecked(true);
    ASSERT_EQ(::write(master_, "Hallo\r\n", 7), 7);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view().contains(QLatin1String("Hallo[CR][LF]")); }, 3000))
        << view().toStdString() << logLines().join('\n').toStdString();
    EXPECT_EQ(control<QLineEdit>("edRxCnt")->text(), QStringLiteral("7"));
    // sent: the hex token as its byte, then CR
    type("edTermSend", QStringLiteral("AB 0x41"));
    control<QCheckBox>("chkTermCR")->setChecked(true);
    click("btnTermSend");
    EXPECT_EQ(readMaster(4), QByteArray("ABA\r"));
    EXPECT_EQ(control<QLineEdit>("edTxCnt")->text(), QStringLiteral("4"));
    EXPECT_EQ(control<QListWidget>("lstTermSend")->item(0)->text(), QStringLiteral("AB 0x41"));
    // a bad hex pair: nothing sent, the counter unchanged, the history has it
    type("edTermSend", QStringLiteral("0xZZ"));
    click("btnTermSend");
    EXPECT_EQ(readMaster(1), QByteArray());
    EXPECT_EQ(control<QLineEdit>("edTxCnt")->text(), QStringLiteral("4"));
    EXPECT_EQ(control<QListWidget>("lstTermSend")->item(0)->text(), QStringLiteral("0xZZ"));
    // HEX mode; a clear empties the view
    click("spTermClear");
    EXPECT_TRUE(view().isEmpty());
    control<QRadioButton>("rbTermHex")->setChecked(true);
    ASSERT_EQ(::write(master_, "Hi", 2), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view() == QLatin1String("48 69 "); }, 3000))
        << view().toStdString() << "|" << control<QLineEdit>("edRxCnt")->text().toStdString();
    // a double-click resets that counter only; the next send counts from zero
    EXPECT_EQ(control<QLineEdit>("edRxCnt")->text(), QStringLiteral("9"));
    QTest::mouseDClick(control<QLineEdit>("edTxCnt"), Qt::LeftButton);
    EXPECT_EQ(control<QLineEdit>("edTxCnt")->text(), QStringLiteral("0"));
    EXPECT_EQ(control<QLineEdit>("edRxCnt")->text(), QStringLiteral("9"));
    type("edTermSend", QStringLiteral("Z"));
    control<QCheckBox>("chkTermCR")->setChecked(false);
    click("btnTermSend");
    EXPECT_EQ(readMaster(1), QByteArray("Z"));
    EXPECT_EQ(control<QLineEdit>("edTxCnt")->text(), QStringLiteral("1"));
    QTest::mouseDClick(control<QLineEdit>("edRxCnt"), Qt::LeftButton);
    EXPECT_EQ(control<QLineEdit>("edRxCnt")->text(), QStringLiteral("0"));
    ASSERT_EQ(::write(master_, "!", 1), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return control<QLineEdit>("edRxCnt")->text() == QLatin1String("1"); }, 3000));
    // disconnected: the port closed, sending off
    click("spTermConnect");
    EXPECT_FALSE(control<QWidget>("btnTermSend")->isEnabled());
    EXPECT_TRUE(control<QWidget>("spTermParam")->isEnabled());
    stop();
    EXPECT_TRUE(TTermSession::instance().ReceiverDone());
    EXPECT_TRUE(TTermSession::instance().DisplayDone());
    EXPECT_FALSE(TTermSession::instance().Started());
}

TEST_F(TerminalWindow, SendAFileAndSaveTheLog) {
    ASSERT_NO_FATAL_FAILURE(startOnPty());
    EXPECT_FALSE(control<QWidget>("spTermSave")->isEnabled());
    click("spTermConnect");
    ASSERT_TRUE(control<QWidget>("spTermSendFile")->isEnabled());
    QByteArray data(10000, '\0');
    for (int i = 0; i < data.size(); ++i) data[i] = char(i * 7 % 256);
    const QString file = dir_.file(QStringLiteral("send.bin"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    dialogs_.openAnswers.push_back(file);
    click("spTermSendFile");
    EXPECT_EQ(dialogs_.openCaptions.value(0), QStringLiteral("Sende Datei"));
    const QByteArray got = readMaster(4 + 10000);
    ASSERT_EQ(got.size(), 4 + 10000);
    EXPECT_EQ(got.left(4), QByteArray("\x10\x27\x00\x00", 4));  // 10000 little-endian
    EXPECT_EQ(got.mid(4), data);
    EXPECT_EQ(control<QLineEdit>("edTxCnt")->text(), QStringLiteral("10000"));
    // the next choice starts at the file sent last; cancelled, nothing more is sent
    click("spTermSendFile");
    EXPECT_EQ(dialogs_.openStarts.value(1), file);
    EXPECT_EQ(control<QLineEdit>("edTxCnt")->text(), QStringLiteral("10000"));
    // the log: the view's lines as UTF-8
    control<QRadioButton>("rbTermAnsi")->setChecked(true);
    ASSERT_EQ(::write(master_, "Grüße\r\n", 9), 9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view().contains(QLatin1String("[CR][LF]")); }, 3000));
    const QString log = dir_.file(QStringLiteral("log.txt"));
    dialogs_.saveAnswers.push_back(log);
    ASSERT_TRUE(control<QWidget>("spTermSave")->isEnabled());
    click("spTermSave");
    EXPECT_EQ(readFileBytes(log), view().toUtf8() + "\n");
    EXPECT_TRUE(readFileBytes(log).startsWith(QByteArray("Gr")));
}

TEST_F(TerminalWindow, PortSettingsDialog) {
    ASSERT_NO_FATAL_FAILURE(startOnPty());
    struct Answer {
        int baud;  // item index, 9 = "andere"
        QString other;
        int parity, stop;
        bool ok;
    };
    std::vector<Answer> answers{{9, QStringLiteral("250000"), 2, 0, true}, {4, {}, 0, 1, false}};
    std::vector<TTerminalSettings> shown;
    auto saved = TfrmTermParam::Runner();
    TfrmTermParam::Runner() = [&](TfrmTermParam& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Terminal Parameter"));
        shown.push_back(f.Settings());
        const Answer a = answers.front();
        answers.erase(answers.begin());
        // the pty is not among the listed devices: the stored port is offered back
        f.rgrpPort->setItems({port_});
        f.rgrpPort->setItemIndex(0);
        f.rgrpBaud->button(a.baud)->click();
        EXPECT_EQ(f.edBaud->isReadOnly(), a.baud != 9);
        if (a.baud == 9) f.edBaud->setText(a.other);
        f.rgrpParity->button(a.parity)->click();
        f.rgrpStopBits->button(a.stop)->click();
        EXPECT_TRUE(f.btnOK->isEnabled());
        return a.ok;
    };
    click("spTermParam");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Baudrate, 9600);
    EXPECT_EQ(shown[0].Parity, QStringLiteral("E"));
    EXPECT_EQ(shown[0].StopBits, 2);
    EXPECT_EQ(control<QLabel>("lbTermParam")->text(), port_ + QStringLiteral(": 250000 8O1"));
    // cancelled: nothing changes
    click("spTermParam");
    EXPECT_EQ(control<QLabel>("lbTermParam")->text(), port_ + QStringLiteral(": 250000 8O1"));
    EXPECT_EQ(frm_->TableState.Terminal.Baudrate, 250000);
    TfrmTermParam::Runner() = saved;
}

TEST_F(TerminalWindow, APortThatDoesNotOpenReleasesTheButton) {
    ASSERT_NO_FATAL_FAILURE(useTableFile("frmMain.Terminal_Port=../etc/passwd\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraTerminal");
    click("spTermConnect");
    EXPECT_FALSE(control<TSpeedButton>("spTermConnect")->Down());
    EXPECT_FALSE(control<QWidget>("btnTermSend")->isEnabled());
}

TEST_F(TerminalWindow, ConversionTablesFromTheSettingsRows) {
    ASSERT_NO_FATAL_FAILURE(start());
    auto row = [&](int id, const QString& name, const QString& memo) {
        std::unique_ptr<TZQuery> q(CreateQuery(&DB()));
        q->SQL().SetText(QStringLiteral("INSERT INTO param (ID, ParNr, ParName, ValText, ValMemo) "
                                        "VALUES (:ID, 30, 'TerminalDatenwandlung', :N, :M)"));
        q->ParamByName(QStringLiteral("ID"))->SetValue(id);
        q->ParamByName(QStringLiteral("N"))->SetValue(name);
        q->ParamByName(QStringLiteral("M"))->SetValue(memo);
        q->ExecSQL();
    };
    row(901, QStringLiteral("HEX"), TermTableText(TermTemplate(QStringLiteral("HEX"), QStringLiteral("HEX"))));
    TTermTable shortOne = TermTemplate(QStringLiteral("DEZ"), QStringLiteral("Kurz"));
    shortOne.texts.removeLast();
    shortOne.breaks.removeLast();
    row(902, QStringLiteral("Kurz"), TermTableText(shortOne));
    row(903, QStringLiteral("ANSI"), TermTableText(TermTemplate(QStringLiteral("ANSI"), QStringLiteral("ANSI"))));
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("UpdatecboTermCustom"), nullptr));
    auto* cbo = control<QComboBox>("cboTermCustom");
    ASSERT_EQ(cbo->count(), 2);
    EXPECT_EQ(cbo->itemText(0), QStringLiteral("ANSI"));
    EXPECT_EQ(cbo->itemText(1), QStringLiteral("HEX"));
    EXPECT_TRUE(logLines().contains(QStringLiteral("W: Terminal table ignored: Kurz")));
    // the custom mode enables the list
    auto* custom = control<QRadioButton>("rbTermCustom");
    custom->setChecked(true);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("rbTermChange"), custom));
    EXPECT_TRUE(cbo->isEnabled());
    control<QRadioButton>("rbTermAnsi")->setChecked(true);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("rbTermChange"), control<QRadioButton>("rbTermAnsi")));
    EXPECT_FALSE(cbo->isEnabled());
}

// The dialog of the conversion tables, reached from the page: custom mode with no table opens
// it and Cancel goes back to ANSI; templates, a name asked again while taken, a rename to a
// taken name reverted, a byte's text and line breaks edited, copy and delete; OK writes the
// rows and the page lists them, keeping the chosen table.
TEST_F(TerminalWindow, ConversionTableDialog) {
    ASSERT_NO_FATAL_FAILURE(start());
    frm_->show();  // the page laid out: its buttons take clicks where they are drawn
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraTerminal");
    auto saved = TfrmTermCustom::Runner();
    int shown = 0;
    std::function<bool(TfrmTermCustom&)> answer = [](TfrmTermCustom&) { return false; };
    TfrmTermCustom::Runner() = [&](TfrmTermCustom& f) {
        ++shown;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Terminal Bearbeiten Datenwandlung"));
        return answer(f);
    };
    // no table yet: choosing the custom mode opens the dialog, cancelling it goes back
    click("rbTermCustom");
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(control<QRadioButton>("rbTermAnsi")->isChecked());
    EXPECT_FALSE(control<QComboBox>("cboTermCustom")->isEnabled());

    answer = [&](TfrmTermCustom& f) {
        EXPECT_EQ(f.tvDatenwandlung->topLevelItemCount(), 0);
        EXPECT_FALSE(f.spCopy->isEnabled());
        EXPECT_FALSE(f.chklstBytes->isEnabled());
        EXPECT_EQ(f.spNew->cursor().shape(), Qt::BitmapCursor) << "the context-menu cursor over the menu button";
        QTest::mouseClick(f.spNew, Qt::LeftButton);
        EXPECT_TRUE(f.popNeu->isVisible()) << "the button opens the template menu";
        f.popNeu->hide();
        dialogs_.inputs = {QStringLiteral("HEX")};
        f.mnVorlHex->trigger();
        // the proposed name is taken: asked again with what was typed
        dialogs_.inputs = {QStringLiteral("HEX"), QStringLiteral("Text")};
        dialogs_.inputValues.clear();
        f.mnVorlAnsi->trigger();
        EXPECT_EQ(dialogs_.inputValues, (QStringList{"ANSI", "HEX"}));
        EXPECT_EQ(dialogs_.prompts.value(0), QStringLiteral("Bitte die Bezeichnung eingeben:"));
        EXPECT_EQ(f.tvDatenwandlung->currentItem()->text(0), QStringLiteral("Text"));
        EXPECT_EQ(f.chklstBytes->count(), 256);
        EXPECT_EQ(f.chklstBytes->item(65)->text(), QStringLiteral("065: A"));
        EXPECT_EQ(f.chklstBytes->item(13)->checkState(), Qt::Checked);
        EXPECT_EQ(f.chklstBytes->item(10)->checkState(), Qt::Unchecked);
        // the line break after LF instead of CR, and a text with a comma, a blank and quotes
        f.chklstBytes->item(13)->setCheckState(Qt::Unchecked);
        f.chklstBytes->item(10)->setCheckState(Qt::Checked);
        f.chklstBytes->setCurrentRow(65);
        dialogs_.inputs = {QStringLiteral("A, \"a\"")};
        f.chklstBytesDblClick();
        EXPECT_EQ(f.chklstBytes->item(65)->text(), QStringLiteral("065: A, \"a\""));
        // renamed to a taken name: the old name stays
        f.tvDatenwandlung->currentItem()->setText(0, QStringLiteral("HEX"));
        EXPECT_EQ(f.tvDatenwandlung->currentItem()->text(0), QStringLiteral("Text"));
        // a copy, then deleted: the previous table is selected (the copy sorts last)
        dialogs_.inputs = {QStringLiteral("Zweit")};
        QTest::mouseClick(f.spCopy, Qt::LeftButton);
        EXPECT_EQ(f.tvDatenwandlung->currentItem()->text(0), QStringLiteral("Zweit"));
        EXPECT_EQ(f.chklstBytes->item(65)->text(), QStringLiteral("065: A, \"a\""));
        QTest::mouseClick(f.spDelete, Qt::LeftButton);
        EXPECT_EQ(f.tvDatenwandlung->currentItem()->text(0), QStringLiteral("Text"));
        EXPECT_EQ(f.tvDatenwandlung->topLevelItemCount(), 2);
        if (const QString shots = qEnvironmentVariable("VORAK_SHOTS"); !shots.isEmpty()) {
            f.show();
            for (int i = 0; i < 5; ++i) QApplication::processEvents();
            f.grab().save(shots + QStringLiteral("/terminal-tables.png"));
        }
        QTest::mouseClick(f.btnOK, Qt::LeftButton);
        return f.result() == QDialog::Accepted;
    };
    click("spTermDW");
    EXPECT_EQ(shown, 2);
    auto* cbo = control<QComboBox>("cboTermCustom");
    ASSERT_EQ(cbo->count(), 2);
    EXPECT_EQ(cbo->itemText(0), QStringLiteral("HEX"));
    EXPECT_EQ(cbo->itemText(1), QStringLiteral("Text"));
    const TTermTableRows rows = LoadTermTables(DB(), false);
    ASSERT_EQ(rows.tables.size(), 2u);
    const TTermTable& text = rows.tables[1].table;
    EXPECT_EQ(text.texts.value(65), QStringLiteral("A, \"a\""));
    EXPECT_EQ(text.breaks.count(true), 1);
    EXPECT_TRUE(text.breaks.value(10));

    // the chosen table stays chosen after OK; the dialog shows what was stored
    cbo->setCurrentIndex(1);
    answer = [&](TfrmTermCustom& f) {
        EXPECT_EQ(f.tvDatenwandlung->topLevelItemCount(), 2);
        f.tvDatenwandlung->setCurrentItem(f.tvDatenwandlung->topLevelItem(1));
        EXPECT_EQ(f.chklstBytes->item(10)->checkState(), Qt::Checked);
        QTest::mouseClick(f.btnOK, Qt::LeftButton);
        return f.result() == QDialog::Accepted;
    };
    click("spTermDW");
    EXPECT_EQ(cbo->currentText(), QStringLiteral("Text"));
    EXPECT_EQ(LoadTermTables(DB(), false).tables.size(), 2u);
    TfrmTermCustom::Runner() = saved;
}

TEST_F(TerminalWindow, SettingsTextAndTableListSitBesideTheirLabels) {
    ASSERT_NO_FATAL_FAILURE(start());
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraTerminal");
    frm_->resize(1200, 800);
    frm_->show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    if (const QString shots = qEnvironmentVariable("VORAK_SHOTS"); !shots.isEmpty())
        frm_->grab().save(shots + QStringLiteral("/terminal-page.png"));
    auto right = [](QWidget* w) { return w->mapTo(w->window(), QPoint(w->width(), 0)).x(); };
    auto left = [](QWidget* w) { return w->mapTo(w->window(), QPoint(0, 0)).x(); };
    EXPECT_EQ(control<QLabel>("lbTermVerbindungParam")->text(), QStringLiteral("Verbindungsparameter:"));
    EXPECT_EQ(left(control<QWidget>("lbTermParam")) - right(control<QWidget>("lbTermVerbindungParam")), 9);
    EXPECT_EQ(left(control<QWidget>("cboTermCustom")) - right(control<QWidget>("rbTermCustom")), 9);
    EXPECT_EQ(left(control<QWidget>("spTermDW")) - right(control<QWidget>("cboTermCustom")), 2);
}

}  // namespace
