// The second road of a user, beyond the stock, end to end in the window the program shows on a
// new database: a supplier with a contact person, a range of parts from the generator, a project
// with its bill of materials and a new version, a document in the register, a single device with
// its service entry, the parts list exported, the KiCad library, a note in the knowledge base
// found again by the search page, the birthday among the appointments, the SQL console, a
// settings row changed in its editor, and a second start that finds it all again. Each step
// clicks and types the controls a user uses, then reads the rows and files back.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QImage>
#include <QPainter>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <functional>
#include <tuple>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include "../../exchange/cadviews_fixture.h"
#include "../../media/mp3_fixture.h"
#include "config/forms/fKonfig.h"
#include "config/forms/fParam.h"
#include "app/forms/mainhandlers.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "extras/forms/fHilfe.h"
#include "extras/forms/sqleditor.h"
#include "fakehttpserver.h"
#include "techdata/forms/fWebShop.h"
#include "techdata/httpclient.h"
#include "techdata/webabfrage.h"
#include "foundation/dialogs.h"
#include "labels/labeldevice.h"
#include "labels/labelsheetrun.h"
#include "media/forms/bildstrip.h"
#include "media/forms/fBild.h"
#include "foundation/clock.h"
#include "foundation/configvalues.h"
#include "foundation/paths.h"
#include "mainwindow_fixture.h"
#include "parts/forms/fBauteilErzeuge.h"
#include "parts/forms/fBauteilNeu.h"
#include "parts/forms/pagesuche.h"
#include "projects/pages/forms/fEinzelgeratErz.h"
#include "projects/pages/forms/fVersNew.h"
#include "recording_launcher.h"
#include "road_fixture.h"
#include "testdb.h"
#include "testutil.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/typauswahl.h"

using namespace vorak;

static void PrintTo(const QStringList& l, std::ostream* os) { *os << "[" << l.join(QStringLiteral(", ")).toStdString() << "]"; }

namespace {

// The type picker of the generator answers with the type the road made.
class RoadTypePicker : public TypAuswahlPicker {
public:
    ~RoadTypePicker() override { setInstance(nullptr); }
    std::optional<TypAuswahlResult> pick(const TypAuswahlRequest&) override {
        TypAuswahlResult r;
        r.TypID = int(typ);
        return r;
    }
    qint64 typ = 0;
};

class SecondRoad : public test::RoadTest {
protected:
    const char* shotsVariable() const override { return "VORAK_ROAD2_SHOTS"; }
    void SetUp() override {
        RoadTest::SetUp();
        savedGenerator_ = BauteilErzeugeExecSeam();
        savedVersion_ = VersNewExecSeam();
    }
    void TearDown() override {
        BauteilErzeugeExecSeam() = savedGenerator_;
        VersNewExecSeam() = savedVersion_;
        BauteilNeuExecSeam() = [](TfrmBauteilNeu& w) { return w.exec(); };
        TfrmEinzelgeratErz::SetRunner({});
        Dialogs::setPrintDialogRunner({});
        if (ledSlave_ >= 0) close(ledSlave_);
        if (ledMaster_ >= 0) close(ledMaster_);
        delete TBildStrip::ViewerForm.data();
        delete frmHilfe.data();
        WebShopExecSeam() = [](TfrmWebShop& w) { return w.exec(); };
        RoadTest::TearDown();
        SetHttpSslConfiguration(std::nullopt);
        ResetWebshop();
        WebEndpoints() = TWebEndpoints();
    }
    // The configuration with a temporary directory of the test's own (the KiCad library's place).
    void configure() {
        // the storage LEDs' serial line: one end of a pty pair for the program, the other for the test
        char name[256] = {};
        ASSERT_EQ(openpty(&ledMaster_, &ledSlave_, name, nullptr, nullptr), 0);
        ledPort_ = QString::fromLocal8Bit(name);
        QFile f(dir_.file(QStringLiteral("vorak.ini")));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("\n[Programm]\nMP3=1\nCOMPort=" + ledPort_.toUtf8() + "\nTempDir=" + dir_.file(QStringLiteral("tmp")).toUtf8() + "\nVorlageDir=" +
                dir_.file(QStringLiteral("vorlage")).toUtf8() + '\n');
        QDir().mkpath(dir_.file(QStringLiteral("tmp")));
        QDir().mkpath(dir_.file(QStringLiteral("vorlage")));
        // the bill of materials' template of the project's print menu
        test::writeFileBytes(dir_.file(QStringLiteral("vorlage/Projekt_Stueckliste.htm")),
                             "<h1>$MAIN.BEZEICHNUNG$</h1><!-- $START$ -->[$N$ $BEZEICHNUNG$ $MENGE$]<!-- $END$ --><p>$MENGE.SUM$</p>");
    }
    // Opens the menu as its button does and triggers the item.
    void menuItem(const char* menu, const char* item) {
        auto* m = control<QMenu>(menu);
        ASSERT_NE(m, nullptr) << menu;
        emit m->aboutToShow();
        settle();
        auto* a = control<QAction>(item);
        ASSERT_NE(a, nullptr) << item;
        ASSERT_TRUE(a->isEnabled()) << item;
        a->trigger();
        settle();
    }
    // A field the user sets through its picker window, which lifts the field's lock to write it.
    static void writeAsItsEditor(TField* f, const QString& text) {
        ASSERT_NE(f, nullptr);
        const bool locked = f->ReadOnly();
        f->SetReadOnly(false);
        f->SetAsString(text);
        f->SetReadOnly(locked);
    }
    QStringList fileLines(const QString& file) {
        QByteArray bytes = test::readFileBytes(file);
        if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
        QString text = QString::fromUtf8(bytes);
        if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
        return text.split(QLatin1Char('\n'));
    }

    // 1. "Adresse - F9": the supplier with its kinds and birthday, its contact person with a
    // phone number, and the quick search
    void addressStep() {
        page("tabAdr");
        press("spANew");
        typeText("DBEdit1", QString::fromUtf8("Elektronik Müller"));
        press("chkAdrLief");
        press("chkAdrHerst");
        const QDate today = Clock::instance().today();
        type("dbedAdrGebDat", QDate(1980, today.month(), today.day()).toString(QStringLiteral("d.M.yyyy")));
        press("spASave");
        EXPECT_EQ(rows(QStringLiteral("SELECT Bezeichnung, Lieferant, Hersteller, Kunde, COALESCE(ID_ID, 0) FROM adr")),
                  QStringList{QString::fromUtf8("Elektronik Müller|1|1|0|0")});
        supplier_ = id(QStringLiteral("SELECT ID FROM adr WHERE ID_ID IS NULL"));
        ASSERT_GT(supplier_, 0);
        sub("pgAdr", "tabAdrKontakt");
        press("spAKNew");
        type("DBEdit124", QStringLiteral("Frau Weber"));
        type("DBEdit129", QStringLiteral("030 123456"));
        press("spAKSave");
        EXPECT_EQ(rows(QStringLiteral("SELECT ID_ID, Telefon FROM adr WHERE Bezeichnung='Frau Weber'")),
                  QStringList{QStringLiteral("%1|030 123456").arg(supplier_)});
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM adr WHERE ID_ID IS NULL")), QStringList{"1"});
        // the quick search finds the supplier by a part of its name, in any case
        press("spFilterAdr");
        // the quick search begins with the typed text; "*" in front finds it anywhere in the name
        typeText("edSchnellsucheAdr", QString::fromUtf8("*müll"));
        settle();
        TDataSet* adr = dataset("qAdr");
        ASSERT_TRUE(adr && adr->Active());
        EXPECT_EQ(shown("qAdr", "Bezeichnung"), QStringList{QString::fromUtf8("Elektronik Müller")});
        press("spFilterAdr");
        noMessages();
        shot("01-address");
    }

    // 2. "Typ - F8" and "Gehäuse - F6", "Kiste - F7": the type, a package and a box; then the
    // parts page's generator makes the E12 range of resistors with a variant and a stock row each
    void generatorStep() {
        page("tabTyp");
        press("spTNew");
        ASSERT_NO_FATAL_FAILURE(nameNode(QStringLiteral("Widerstand")));
        types_.typ = id(QStringLiteral("SELECT ID FROM tree_typ WHERE Bezeichnung='Widerstand'"));
        ASSERT_GT(types_.typ, 0);
        package_ = newNamed("tabCase", "spCNew", "DBEdit14", QStringLiteral("0805"), "spCSave", "gehause");
        ASSERT_GT(package_, 0);
        box_ = newNamed("tabKiste", "spKNew", "DBEdit16", QStringLiteral("Kiste 1"), "spKSave", "kiste");
        ASSERT_GT(box_, 0);
        ASSERT_NO_FATAL_FAILURE(newPartDialog());
        page("tabBauteil");
        sub("pgBauteil", "tabBBauteil");
        TypAuswahlPicker::setInstance(&types_);
        QStringList previewed;
        BauteilErzeugeExecSeam() = [&](TfrmBauteilErzeuge& w) {
            w.cboReihe->setCurrentText(QStringLiteral("E12"));
            QTest::mouseClick(w.spBauteilTyp, Qt::LeftButton);
            w.cboCase->setCurrentIndex(w.cboCase->findText(QStringLiteral("0805")));
            ASSERT_TRUE(w.spCaseAdd->isEnabled());
            QTest::mouseClick(w.spCaseAdd, Qt::LeftButton);
            w.cboKiste->setCurrentIndex(w.cboKiste->findText(QStringLiteral("Kiste 1")));
            for (int i = 0; i < w.lstVorschau->count(); ++i) previewed << w.lstVorschau->item(i)->text();
            ASSERT_TRUE(w.btnAnlegen->isEnabled());
            QTest::mouseClick(w.btnAnlegen, Qt::LeftButton);
        };
        control<QAction>("mnBGen")->trigger();
        settle();
        TypAuswahlPicker::setInstance(nullptr);
        QStringList names;
        for (const char* v : {"1.0", "1.2", "1.5", "1.8", "2.2", "2.7", "3.3", "3.9", "4.7", "5.6", "6.8", "8.2"})
            names << QStringLiteral("R %1 KOhm").arg(QLatin1String(v));
        EXPECT_EQ(previewed, names);
        // the range beside the part of the new-part dialog
        EXPECT_EQ(rows(QStringLiteral("SELECT Bezeichnung FROM bauteil WHERE tree_typ_ID=%1 AND ID<>%2 ORDER BY Bezeichnung")
                           .arg(types_.typ).arg(r4k7_)),
                  names);
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM bauteilvariante v JOIN bauteil b ON b.ID=v.Bauteil_ID "
                                      "WHERE b.tree_typ_ID=%1 AND v.Gehause_ID=%2 AND b.ID<>%3").arg(types_.typ).arg(package_).arg(r4k7_)),
                  QStringList{"12"});
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM bauteilkiste WHERE Kiste_ID=%1").arg(box_)), QStringList{"12"});
        // the list shows the new parts
        for (const QString& n : names) EXPECT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("Bezeichnung"), n)) << n.toStdString();
        r47_ = id(QStringLiteral("SELECT ID FROM bauteil WHERE Bezeichnung='R 4.7 KOhm'"));
        r47v_ = id(QStringLiteral("SELECT ID FROM bauteilvariante WHERE Bauteil_ID=%1").arg(r47_));
        r10_ = id(QStringLiteral("SELECT ID FROM bauteil WHERE Bezeichnung='R 1.0 KOhm'"));
        r10v_ = id(QStringLiteral("SELECT ID FROM bauteilvariante WHERE Bauteil_ID=%1").arg(r10_));
        ASSERT_TRUE(r47v_ > 0 && r10v_ > 0);
        noMessages();
        shot("02-generated-parts");
    }

    // "Neues Bauteil anlegen" from a bill-of-materials line without a part: the line "R1" with
    // the value "4k7" and the package "0805" of a project "Muster"; in the dialog the part is
    // named "R 4k7" and given the type "Widerstand", the variant takes the value and the package
    void newPartDialog() {
        const qint64 muster = newNamed("tabProjekt", "spPNew", "dbedProjBez", QStringLiteral("Muster"), "spPSave", "projekt");
        ASSERT_GT(muster, 0);
        clickNode("tvProjekt", QStringLiteral("Muster"));
        sub("pgProjekt", "tabPPos");
        press("spPNew1");
        TDataSet* pos = dataset("qPPos");
        ASSERT_EQ(pos->State(), TDataSetState::Insert);
        for (const auto& [field, text] : {std::pair{"Bezeichnung", "R1"}, std::pair{"Wert", "4k7"}, std::pair{"Gehause", "0805"}})
            pos->FieldByName(QLatin1String(field))->SetAsString(QLatin1String(text));
        pos->FieldByName(QStringLiteral("Menge"))->SetAsFloat(1);
        press("spPSave1");
        const qint64 line = current("qPPos");
        ASSERT_GT(line, 0);
        auto* button = control<QAbstractButton>("spBauteilNeu1");
        ASSERT_TRUE(button && button->isVisible()) << "the line has no part";
        TypAuswahlPicker::setInstance(&types_);
        QStringList presets, tasks;
        BauteilNeuExecSeam() = [&](TfrmBauteilNeu& w) {
            presets = {w.edBauteilBez->text(), w.edVBez->text(), w.cboVGehause->currentText(), w.edVArtikelNr->text()};
            w.edBauteilBez->selectAll();
            QTest::keyClicks(w.edBauteilBez, QStringLiteral("R 4k7"));
            QTest::mouseClick(w.spBauteilTyp, Qt::LeftButton);
            tasks = {w.edBauteilTyp->text(), QString::number(w.rbBauteilNeu->isChecked()), QString::number(w.chkVari->isChecked()),
                     QString::number(w.chkGeh->isChecked())};
            if (const QString shots = qEnvironmentVariable(shotsVariable()); !shots.isEmpty())
                w.grab().save(QStringLiteral("%1/%2-02-new-part-dialog.png").arg(shots, QLatin1String(GetParam())));
            EXPECT_TRUE(w.btnOK->isEnabled());
            QTest::mouseClick(w.btnOK, Qt::LeftButton);
            return w.result();
        };
        press("spBauteilNeu1");
        TypAuswahlPicker::setInstance(nullptr);
        EXPECT_EQ(presets, (QStringList{"R1", "4k7", "0805", ""}));
        // a new part of the type, a new variant, the package that exists
        EXPECT_EQ(tasks, (QStringList{"Widerstand", "1", "1", "0"}));
        r4k7_ = id(QStringLiteral("SELECT ID FROM bauteil WHERE Bezeichnung='R 4k7'"));
        ASSERT_GT(r4k7_, 0) << dialogs_.messages.join('\n').toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT tree_typ_ID FROM bauteil WHERE ID=%1").arg(r4k7_)), QStringList{QString::number(types_.typ)});
        const qint64 variant = id(QStringLiteral("SELECT ID FROM bauteilvariante WHERE Bauteil_ID=%1").arg(r4k7_));
        EXPECT_EQ(rows(QStringLiteral("SELECT Bezeichnung, Gehause_ID FROM bauteilvariante WHERE Bauteil_ID=%1").arg(r4k7_)),
                  QStringList{QStringLiteral("4k7|%1").arg(package_)});
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM gehause")), QStringList{"1"});
        // the line has its part and variant
        EXPECT_EQ(rows(QStringLiteral("SELECT Bauteil_ID, BauteilVariante_ID FROM projektpos WHERE ID=%1").arg(line)),
                  QStringList{QStringLiteral("%1|%2").arg(r4k7_).arg(variant)});
        EXPECT_FALSE(button->isVisible());
        // the parts page's quick search finds the part, the type tree narrows to it, its variant below
        page("tabBauteil");
        sub("pgBauteil", "tabBBauteil");
        typeText("edSchnellsuche", QStringLiteral("r 4k"));
        settle();
        // Return filters the list to the matches, a second Return shows all again
        QTest::keyClick(control<QLineEdit>("edSchnellsuche"), Qt::Key_Return);
        settle();
        EXPECT_TRUE(control<QAbstractButton>("spFilterBauteil")->isChecked());
        EXPECT_EQ(shown("qBauteil", "Bezeichnung"), QStringList{"R 4k7"});
        QTest::keyClick(control<QLineEdit>("edSchnellsuche"), Qt::Key_Return);
        settle();
        EXPECT_FALSE(control<QAbstractButton>("spFilterBauteil")->isChecked());
        clickNode("tvBTyp", QStringLiteral("Widerstand"));
        EXPECT_EQ(shown("qBauteil", "Bezeichnung"), QStringList{"R 4k7"});
        ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), r4k7_));
        settle();
        sub("pgBauteil", "tabBGehause");
        EXPECT_EQ(shown("qBVari", "Bezeichnung"), QStringList{"4k7"});
        // the whole list again: the tree's top node
        sub("pgBauteil", "tabBBauteil");
        clickNode("tvBTyp", control<QTreeWidget>("tvBTyp")->topLevelItem(0)->text(0));
        noMessages();
        shot("02-new-part");
    }

    TBildStrip* strip(const char* name) {
        for (const auto& st : frm_->PictureStrips)
            if (st->Name == QLatin1String(name)) return st.get();
        return nullptr;
    }
    // A picture file: a coloured field inside a white border.
    QString pictureFile(const char* name, QColor colour) {
        QImage img(QSize(300, 200), QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            p.fillRect(QRect(40, 40, 220, 120), colour);
        }
        const QString file = dir_.file(QLatin1String(name));
        EXPECT_TRUE(img.save(file, "PNG"));
        return file;
    }
    // A right click on the strip (or its first picture) and a click on the item of its menu.
    void pictureMenu(TBildStrip* st, const char* item, bool onPicture) {
        QWidget* target = onPicture ? static_cast<QWidget*>(st->Details[0]->img) : st->panPic.data();
        QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        auto* pop = control<QMenu>("popBild");
        ASSERT_TRUE(pop && pop->isVisible());
        auto* action = pop->findChild<QAction*>(QLatin1String(item));
        ASSERT_TRUE(action && action->isEnabled() && action->isVisible()) << item;
        pop->hide();
        action->trigger();
        QTest::qWait(200);  // the strip's pause before it reads again
        settle();
    }

    // 3. a picture of the resistor from a file into its strip, shown in the viewer, replaced by a
    // second one, then deleted
    void pictureStep() {
        page("tabBauteil");
        sub("pgBauteil", "tabBBauteil");
        ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), r47_));
        QTest::qWait(200);
        settle();
        TBildStrip* st = strip("BildBauteil");
        ASSERT_NE(st, nullptr);
        dialogs_.openAnswers.push_back(pictureFile("first.png", Qt::blue));
        ASSERT_NO_FATAL_FAILURE(pictureMenu(st, "mnBildEinfDatei", false));
        const qint64 foto = id(QStringLiteral("SELECT Foto_ID FROM bauteil WHERE ID=%1").arg(r47_));
        ASSERT_GT(foto, 0) << dialogs_.messages.join('\n').toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT ID, Tabelle, COALESCE(ID_ID, 0) FROM foto")), QStringList{QStringLiteral("%1|bauteil|0").arg(foto)});
        ASSERT_FALSE(st->Details.empty());
        QTest::mouseDClick(st->Details[0]->img, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        settle();
        TfrmBild* viewer = TBildStrip::ViewerForm;
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Bildansicht   100%"));
        viewer->close();
        activate();
        const QByteArray first = value(QStringLiteral("SELECT Bild FROM foto WHERE ID=%1").arg(foto)).toByteArray();
        dialogs_.openAnswers.push_back(pictureFile("second.png", Qt::red));
        ASSERT_NO_FATAL_FAILURE(pictureMenu(st, "mnBildEinfgUebDatei", true));
        EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM foto")), QStringList{QString::number(foto)}) << "replaced in its row";
        EXPECT_NE(value(QStringLiteral("SELECT Bild FROM foto WHERE ID=%1").arg(foto)).toByteArray(), first);
        dialogs_.yesAnswers = {true};
        ASSERT_NO_FATAL_FAILURE(pictureMenu(st, "mnBildDel", true));
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM foto")), QStringList{"0"});
        EXPECT_EQ(rows(QStringLiteral("SELECT COALESCE(Foto_ID, 0) FROM bauteil WHERE ID=%1").arg(r47_)), QStringList{"0"});
        noMessages();
        shot("03-pictures");
    }

    // 8. the variant's barcode made, and its information label printed to a page that zbarimg reads
    void infoLabelStep() {
        page("tabBauteil");
        ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), r47_));
        settle();
        sub("pgBauteil", "tabBGehause");
        TDataSet* vari = dataset("qBVari");
        ASSERT_TRUE(vari->Locate(QStringLiteral("ID"), r47v_));
        settle();
        click("spBLBarFormat");
        control<QMenu>("popBarcode")->close();
        control<QAction>("mnLGBarcGen")->trigger();
        settle();
        vari->FieldByName(QStringLiteral("Info"))->SetAsString(QStringLiteral("$BEZEICHNUNG$¶$B$"));
        press("spBSave1");
        // the program's number for the variant: its ID, zero-filled, with the check digit of its format
        const QString code = value(QStringLiteral("SELECT Barcode FROM bauteilvariante WHERE ID=%1").arg(r47v_)).toString();
        ASSERT_FALSE(code.isEmpty());
        EXPECT_TRUE(code.contains(QString::number(r47v_))) << code.toStdString();
        const QString png = dir_.file(QStringLiteral("info-label.png"));
        SetLabelSheetDevice([png]() -> std::unique_ptr<LabelDevice> {
            return std::make_unique<ImageLabelDevice>(png, LabelPaper{QStringLiteral("A4"), QSizeF(210, 297), 300, 300, {}});
        });
        Dialogs::setPrintDialogRunner([](LabelDevice&) { return true; });
        auto* button = control<QAbstractButton>("spVInfoEtikett");
        ASSERT_TRUE(button && button->isEnabled());
        press("spVInfoEtikett");
        SetLabelSheetDevice({});
        ASSERT_TRUE(QFileInfo::exists(png));
        // the label draws a numeric code of up to seven digits as EAN-8: zero-filled, with its check digit
        QString ean = code.rightJustified(7, QLatin1Char('0'));
        int sum = 0;
        for (int i = 0; i < 7; ++i) sum += (i % 2 == 0 ? 3 : 1) * ean[i].digitValue();
        ean += QString::number((10 - sum % 10) % 10);
        EXPECT_EQ(readCodes(png), QStringList{ean});
        if (const QString shots = qEnvironmentVariable(shotsVariable()); !shots.isEmpty())
            QFile::copy(png, QStringLiteral("%1/%2-08-info-label-page.png").arg(shots, QLatin1String(GetParam())));
        noMessages();
        shot("08-info-label");
    }

    // A keyboard scanner: the text typed fast into the focused control, its control characters
    // as Ctrl and a letter.
    void scanText(const QString& text, test::FakeClock& clock) {
        QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : frm_;
        for (QChar c : text) {
            int key = c.unicode();
            Qt::KeyboardModifiers mods;
            if (c.unicode() >= 1 && c.unicode() <= 26) {
                key = Qt::Key_A + c.unicode() - 1;
                mods = Qt::ControlModifier;
            } else if (c.isLetter()) {
                key = Qt::Key_A + (c.toUpper().unicode() - 'A');
            }
            QKeyEvent down(QEvent::KeyPress, key, mods, 0, 0, 0, QString(c));
            QApplication::sendEvent(w, &down);
            QKeyEvent up(QEvent::KeyRelease, key, mods, 0, 0, 0, QString(c));
            QApplication::sendEvent(w, &up);
            clock.advanceMs(10);
        }
    }

    // 9. the program's own command code for "5 pieces in" scanned into the window on the
    // resistor's variant: the stock row and the journal
    void scanCommandStep() {
        page("tabBauteil");
        ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), r47_));
        settle();
        sub("pgBauteil", "tabBGehause");
        ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("ID"), r47v_));
        settle();
        const qint64 stockRow = id(QStringLiteral("SELECT ID FROM bauteilkiste WHERE BauteilVariante_ID=%1").arg(r47v_));
        ASSERT_GT(stockRow, 0);
        {
            test::FakeClock clock;
            TDeferredTimer::setManualDriving(true);
            control<QWidget>("grdBVari")->setFocus();
            scanText(QStringLiteral("\x01Vorak:F2>5\x04"), clock);
            clock.advanceMs(1000);
            TMainHandlers* h = TMainHandlers::Of(frm_);
            ASSERT_NE(h, nullptr);
            if (h->SearchTimer().Timer()) h->SearchTimer().Timer()->poll();
            settle();
            TDeferredTimer::setManualDriving(false);
        }
        EXPECT_EQ(rows(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE ID=%1").arg(stockRow)), QStringList{"5"});
        EXPECT_EQ(rows(QStringLiteral("SELECT BauteilKiste_ID, PMMenge, Menge FROM bauteilbewegung")),
                  QStringList{QStringLiteral("%1|5|5").arg(stockRow)});
        EXPECT_TRUE(logLines().filter(QStringLiteral("Vorak 2D Control: Vorak:F2>5")).size() == 1) << logLines().join('\n').toStdString();
        noMessages();
        shot("09-scanned-command");
    }

    // 12. "Webabfrage" of the supplier row of the resistor 1k: the distributor's service (a
    // recorded reply on a local TLS server) prices the order number; OK takes the tier over
    void webPriceStep() {
        test::FakeHttpServer fake{test::FakeHttpServer::Mode::Tls};
        SetHttpSslConfiguration(test::FakeHttpServer::clientSsl());
        WebFarnell.ApiKey = QStringLiteral("CanaryRoadKey7Z");
        WebFarnell.Country = QStringLiteral("de");
        WebFarnell.AdrID = supplier_;
        WebEndpoints().FarnellUrl = fake.base();
        fake.route("GET", "/catalog/products", {200, {}, test::FakeHttpServer::fixture("web/farnell_product.json")});
        page("tabBauteil");
        ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), r10_));
        settle();
        sub("pgBauteil", "tabBLief");
        ASSERT_NO_FATAL_FAILURE(addOffers(supplier_, QStringLiteral("1234567"), {{1, 0.9}, {100, 0.3}}, r10v_));
        TDataSet* offers = dataset("qBAdr");
        ASSERT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM bauteiladr WHERE BauteilVariante_ID=%1").arg(r10v_)), QStringList{"2"});
        ASSERT_TRUE(offers->Locate(QStringLiteral("EPMenge"), 1));
        settle();
        int offered = -1;
        WebShopExecSeam() = [&](TfrmWebShop& w) {
            w.FormShow();
            w.tmrStartTimer();
            offered = w.lstPreis->topLevelItemCount();
            w.btnOK->click();
            return w.result();
        };
        press("spBLiefWeb");
        EXPECT_EQ(offered, 1);
        // the reply's tier in the row of 1 piece; the tier of 100 is not offered any more
        EXPECT_EQ(rows(QStringLiteral("SELECT EPMenge, EPreis, VPEMenge FROM bauteiladr WHERE BauteilVariante_ID=%1").arg(r10v_)),
                  QStringList{"1|0.5|5"});
        for (const QString& line : logLines()) EXPECT_FALSE(line.contains(QStringLiteral("CanaryRoadKey7Z"))) << line.toStdString();
        noMessages();
        shot("12-web-price");
    }

    // 7. the project's bill of materials printed through its template, and the parts page's list
    void printStep() {
        page("tabProjekt");
        sub("pgProjMain", "tabPProjekt");
        clickNode("tvProjekt", QStringLiteral("Netzteil"));
        sub("pgProjekt", "tabPUebers");
        launcher_.opened.clear();
        auto* button = control<QWidget>("spPPrint");
        ASSERT_NE(button, nullptr);
        QTest::mouseRelease(button, Qt::RightButton);
        settle();
        auto* pop = control<QMenu>("popHP");
        ASSERT_TRUE(pop && pop->isVisible());
        QAction* entry = nullptr;
        for (QAction* a : pop->actions())
            if (a->text() == QLatin1String("Stueckliste")) entry = a;
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        pop->close();
        settle();
        ASSERT_EQ(launcher_.opened.size(), 1);
        const QString bom = QString::fromUtf8(test::readFileBytes(QUrl(launcher_.opened.front()).toLocalFile()));
        EXPECT_TRUE(bom.contains(QStringLiteral("<h1>Netzteil</h1>"))) << bom.toStdString();
        for (const char* row : {"[1 R1 2]", "[2 R2 1]"}) EXPECT_TRUE(bom.contains(QLatin1String(row))) << row << "\n" << bom.toStdString();
        EXPECT_TRUE(bom.contains(QStringLiteral("<p>3</p>"))) << bom.toStdString();
        // the list of the parts page
        page("tabBauteil");
        launcher_.opened.clear();
        press("spBPrint");
        ASSERT_EQ(launcher_.opened.size(), 1);
        const QString list = QString::fromUtf8(test::readFileBytes(QUrl(launcher_.opened.front()).toLocalFile()));
        EXPECT_TRUE(QUrl(launcher_.opened.front()).toLocalFile().endsWith(QStringLiteral("Bauteil.htm")));
        for (const char* v : {"R 1.0 KOhm", "R 4.7 KOhm", "R 8.2 KOhm"}) EXPECT_TRUE(list.contains(QLatin1String(v))) << v;
        noMessages();
        shot("07-prints");
    }

    // What the other end of the LED line has received within two seconds.
    QByteArray ledBytes() {
        QByteArray out;
        for (int i = 0; i < 20 && !out.endsWith('\r'); ++i) {
            pollfd p{ledMaster_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            const ssize_t n = read(ledMaster_, buf, sizeof buf);
            if (n > 0) out.append(buf, int(n));
        }
        return out;
    }

    // 13, the last part: the storage LED line of the resistor's stock place goes out over the serial line
    void ledStep() {
        page("tabBauteil");
        ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), r47_));
        settle();
        sub("pgBauteil", "tabBGehause");
        ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("ID"), r47v_));
        settle();
        sub("pgBauteil", "tabBKiste");
        TDataSet* stock = dataset("qBKiste");
        ASSERT_TRUE(stock && stock->Active() && !stock->IsEmpty());
        ASSERT_FALSE(control<QWidget>("spBLLED")->isHidden()) << "the configuration names a port";
        press("spBLLED");
        const QByteArray line = QByteArrayLiteral("K;") + QByteArray::number(box_) + QByteArrayLiteral(";\r");
        EXPECT_EQ(ledBytes(), line);
        EXPECT_TRUE(logLines().contains(QStringLiteral("Send to %1: K;%2;").arg(ledPort_).arg(box_) + QChar(0xB6)))
            << logLines().join('\n').toStdString();
        noMessages();
        shot("13-led-line");
    }

    // 5. a cost estimate of the project: the bill of materials taken over as two lines, their
    // prices from the variants' sales prices, the estimate's total
    void costEstimateStep() {
        // the sales prices of the two resistors, as the variant's price edit writes them
        page("tabBauteil");
        for (const auto& [part, variant, price] : {std::tuple{r47_, r47v_, 0.25}, std::tuple{r10_, r10v_, 0.5}}) {
            ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), part));
            settle();
            sub("pgBauteil", "tabBGehause");
            TDataSet* vari = dataset("qBVari");
            ASSERT_TRUE(vari->Locate(QStringLiteral("ID"), variant));
            vari->Edit();
            vari->FieldByName(QStringLiteral("VPreis"))->SetAsFloat(price);
            press("spBSave1");
        }
        page("tabProjekt");
        sub("pgProjMain", "tabPProjekt");
        clickNode("tvProjekt", QStringLiteral("Netzteil"));
        sub("pgProjekt", "tabPKost");
        press("spPKNew");
        type("DBEdit37", QStringLiteral("Angebot Netzteil"));
        press("spPKSave");
        const qint64 estimate = id(QStringLiteral("SELECT ID FROM kosten WHERE Bezeichnung='Angebot Netzteil'"));
        ASSERT_GT(estimate, 0);
        EXPECT_EQ(rows(QStringLiteral("SELECT Projekt_ID, Status FROM kosten WHERE ID=%1").arg(estimate)),
                  QStringList{QStringLiteral("%1|0").arg(project_)});
        sub("pgPKost", "tabPKPos");
        click("spPKPExp");
        if (auto* m = control<QMenu>("popPKPExp")) m->hide();
        control<QAction>("mnPKPProjPos")->trigger();
        settle();
        control<QAction>("mnPKPVPreis")->trigger();
        settle();
        // one line per variant of the bill, its quantity and the variant's price, the line sums
        EXPECT_EQ(rows(QStringLiteral("SELECT Bezeichnung, BauteilVariante_ID, Menge, VPreis, VPSum FROM kostenpos WHERE Kosten_ID=%1 "
                                      "ORDER BY Bezeichnung").arg(estimate)),
                  (QStringList{QStringLiteral("R1|%1|2|0.25|0.5").arg(r47v_), QStringLiteral("R2|%1|1|0.5|0.5").arg(r10v_)}));
        EXPECT_EQ(rows(QStringLiteral("SELECT GPreis FROM kosten WHERE ID=%1").arg(estimate)), QStringList{"1"});
        noMessages();
        shot("05-cost-estimate");
    }

    // 4. "Projekt - F3": the project "Netzteil" with two positions, a new version "V2" that
    // marks them, and a document in the register
    void projectStep() {
        project_ = newNamed("tabProjekt", "spPNew", "dbedProjBez", QStringLiteral("Netzteil"), "spPSave", "projekt");
        ASSERT_GT(project_, 0);
        clickNode("tvProjekt", QStringLiteral("Netzteil"));
        sub("pgProjekt", "tabPPos");
        const struct {
            const char* name;
            qint64 part, variant;
            double menge;
        } bom[] = {{"R1", r47_, r47v_, 2}, {"R2", r10_, r10v_, 1}};
        for (const auto& b : bom) {
            press("spPNew1");
            TDataSet* pos = dataset("qPPos");
            ASSERT_EQ(pos->State(), TDataSetState::Insert);
            pos->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QLatin1String(b.name));
            pos->FieldByName(QStringLiteral("Bauteil_ID"))->SetAsLargeInt(b.part);
            pos->FieldByName(QStringLiteral("BauteilVariante_ID"))->SetAsLargeInt(b.variant);
            pos->FieldByName(QStringLiteral("Menge"))->SetAsFloat(b.menge);
            press("spPSave1");
        }
        EXPECT_EQ(rows(QStringLiteral("SELECT Bezeichnung, BauteilVariante_ID, Menge FROM projektpos WHERE Projekt_ID=%1 "
                                      "ORDER BY Bezeichnung").arg(project_)),
                  (QStringList{QStringLiteral("R1|%1|2").arg(r47v_), QStringLiteral("R2|%1|1").arg(r10v_)}));
        // "Version erzeugen" from the project's extras menu, answered as the user types it
        QStringList proposed;
        VersNewExecSeam() = [&](TfrmVersNew& f) {
            proposed << f.edVersion->text();
            f.edBezeichnung->setText(QStringLiteral("Serie"));
            f.edVersion->setText(QStringLiteral("V2"));
            f.edRevision->setText(QStringLiteral("A"));
            return int(QDialog::Accepted);
        };
        clickNode("tvProjekt", QStringLiteral("Netzteil"));
        click("spPExp");
        settle();
        control<QMenu>("popPExp")->hide();
        ASSERT_NO_FATAL_FAILURE(menuItem("popPExp", "mnPVersNew"));
        EXPECT_EQ(proposed.size(), 1);
        const qint64 v2 = id(QStringLiteral("SELECT ID FROM projektversion WHERE Projekt_ID=%1").arg(project_));
        ASSERT_GT(v2, 0);
        EXPECT_EQ(rows(QStringLiteral("SELECT Bezeichnung, Version, Revision, Status FROM projektversion WHERE ID=%1").arg(v2)),
                  QStringList{"Serie|V2|A|0"});
        EXPECT_EQ(rows(QStringLiteral("SELECT ProjektVersion_ID FROM projekt WHERE ID=%1").arg(project_)),
                  QStringList{QString::number(v2)});
        EXPECT_EQ(rows(QStringLiteral("SELECT Bezeichnung, ProjektVersion_ID FROM projektpos WHERE Projekt_ID=%1 "
                                      "ORDER BY Bezeichnung").arg(project_)),
                  (QStringList{QStringLiteral("R1|%1").arg(v2), QStringLiteral("R2|%1").arg(v2)}));
        // "Kopiere mit Positionen": the copy with its living positions
        ASSERT_NO_FATAL_FAILURE(menuItem("popProjCopy", "mnCpProjMit"));
        const qint64 copy = id(QStringLiteral("SELECT ID FROM projekt WHERE Bezeichnung='Netzteil (copy)'"));
        ASSERT_GT(copy, 0) << rows(QStringLiteral("SELECT Bezeichnung FROM projekt")).join('|').toStdString() << dialogs_.messages.join('|').toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT Bezeichnung, Menge FROM projektpos WHERE Projekt_ID=%1 ORDER BY Bezeichnung")
                           .arg(copy)),
                  (QStringList{"R1|2", "R2|1"}));
        // a document in the register, its file in the project's folder
        const QString pdf = dir_.file(QStringLiteral("Netzteil/Schaltplan.pdf"));
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        {
            QFile f(pdf);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4\n%%EOF\n");
        }
        sub("pgProjMain", "tabPDoku");
        press("spPDNew");
        type("dbedDokuBez", QStringLiteral("Schaltplan Netzteil"));
        press("spPDSave");
        EXPECT_EQ(rows(QStringLiteral("SELECT Bezeichnung FROM doku")), QStringList{"Schaltplan Netzteil"});
        sub("pgProjMain", "tabPProjekt");
        noMessages();
        shot("04-project-version-document");
    }

    // 6. a single device with its serial number through the creation dialog, and its service
    // entry with an effort typed as hours and minutes
    void unitStep() {
        page("tabProjekt");
        sub("pgProjMain", "tabPProjekt");
        clickNode("tvProjekt", QStringLiteral("Netzteil"));
        ASSERT_EQ(current("qProjekt"), project_);
        QString shownProject;
        TfrmEinzelgeratErz::SetRunner([&](TfrmEinzelgeratErz& d) {
            shownProject = d.edProj->text();
            d.edAnzahl->setText(QStringLiteral("1"));
            d.edSeriennummer->setText(QStringLiteral("1001"));
            d.edBearbeitet->setText(QStringLiteral("mk"));
            return int(QDialog::Accepted);
        });
        control<QAction>("mnPEinzelgerat")->trigger();
        settle();
        EXPECT_EQ(shownProject, QStringLiteral("Netzteil"));
        EXPECT_EQ(rows(QStringLiteral("SELECT SNr, Bearbeiter FROM projekteinzel WHERE Projekt_ID=%1").arg(project_)),
                  QStringList{"1001|mk"});
        unit_ = id(QStringLiteral("SELECT ID FROM projekteinzel WHERE Projekt_ID=%1").arg(project_));
        ASSERT_GT(unit_, 0);
        TDataSet* units = dataset("qPEinzel");
        ASSERT_TRUE(units && units->Active());
        ASSERT_TRUE(units->Locate(QStringLiteral("ID"), unit_));
        settle();
        sub("pgProjektEinzel", "tabPEHistorie");
        TDataSet* h3 = dataset("qHist3");
        ASSERT_TRUE(h3 && h3->Active());
        type("edPHist3Aufwand", QStringLiteral("1:30"));
        ASSERT_EQ(h3->State(), TDataSetState::Insert);
        typeText("DBEdit60", QString::fromUtf8("Erstprüfung"));
        press("spHSave3");
        EXPECT_EQ(rows(QStringLiteral("SELECT Projekteinzel_ID, Bezeichnung, Aufwand, Status FROM historie")),
                  QStringList{QString::fromUtf8("%1|Erstprüfung|1.5|0").arg(unit_)});
        noMessages();
        shot("06-unit-service");
    }

    // 10. the parts list of the generated range exported as CSV from the parts page's tools menu
    void exportStep() {
        page("tabBauteil");
        sub("pgBauteil", "tabBBauteil");
        const QString file = dir_.file(QStringLiteral("Export Bauteil.csv"));
        dialogs_.saveAnswers.push_back(file);
        control<QAction>("mnBExpCsv")->trigger();
        settle();
        const QStringList lines = fileLines(file);
        // the twelve of the range and the dialog's part, each with its variant
        ASSERT_EQ(lines.size(), 14) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Bauteil;LBez;Gehause;SMD;Menge;MengeV;MengeMin;KBez;Kiste;LagerNr;LagerPosX;LagerPosY;"
                                           "LagerPosZ;Barcode;ArtikelNr;ArtikelNr2;KBarcode"));
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"R 1.0 KOhm\";")));
        EXPECT_EQ(lines.filter(QStringLiteral("\"Kiste 1\"")).size(), 12);
        EXPECT_EQ(lines.filter(QStringLiteral("\"R 4k7\";")), QStringList{"\"R 4k7\";4k7;0805;0;;;;;;;;;;;;;"});
        noMessages();
        shot("10-parts-exported");
    }

    // 11. "CAD KiCAD View SQL erzeugen": the library file and the views' SQL in the console, run there
    void kicadStep() {
        auto* item = control<QAction>("mnDBKiCADSQL");
        ASSERT_NE(item, nullptr);
        emit control<QMenu>("popExp")->aboutToShow();
        settle();
        if (QLatin1String(GetParam()) == QLatin1String("postgresql")) {
            EXPECT_FALSE(item->isVisible()) << "KiCad reaches SQLite and MySQL/MariaDB only";
            return;
        }
        ASSERT_TRUE(item->isVisible());
        // the resistor 4.7k gets its KiCad symbol, its package the footprint, as their editors write them
        page("tabCase");
        TDataSet* cases = dataset("qGehause");
        ASSERT_TRUE(cases && cases->Active() && cases->Locate(QStringLiteral("ID"), package_));
        cases->Edit();
        writeAsItsEditor(cases->FieldByName(QStringLiteral("LibraryRef")), QStringLiteral("{\"F1\":\"Resistor_SMD:R_0805_2012Metric\"}"));
        cases->Post();
        page("tabBauteil");
        ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), r47_));
        settle();
        sub("pgBauteil", "tabBGehause");
        TDataSet* vari = dataset("qBVari");
        ASSERT_TRUE(vari && vari->Locate(QStringLiteral("ID"), r47v_));
        vari->Edit();
        writeAsItsEditor(vari->FieldByName(QStringLiteral("Library")), QStringLiteral("Device"));
        writeAsItsEditor(vari->FieldByName(QStringLiteral("LibraryRef")), QStringLiteral("R"));
        press("spBSave1");
        EXPECT_EQ(rows(QStringLiteral("SELECT Library, LibraryRef FROM bauteilvariante WHERE ID=%1").arg(r47v_)), QStringList{"Device|R"});
        emit control<QMenu>("popExp")->aboutToShow();
        settle();
        item->trigger();
        settle();
        const QString file = vorak::TempDir + QStringLiteral("Vorak.kicad_dbl");
        QByteArray bytes = test::readFileBytes(file);
        ASSERT_FALSE(bytes.isEmpty()) << file.toStdString();
        if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
        ASSERT_EQ(err.error, QJsonParseError::NoError) << err.errorString().toStdString();
        for (const char* member : {"meta", "name", "description", "source", "libraries"})
            EXPECT_TRUE(doc.object().contains(QLatin1String(member))) << member;
        // the console's text makes one view per top-level type; the resistors' view lists the range
        const QString text = control<TSqlEditor>("memDebugSQL")->text();
        ASSERT_TRUE(text.contains(QStringLiteral("vorak_widerstand"), Qt::CaseInsensitive)) << text.toStdString();
        if (onSqlite()) {
            QSqlQuery q(DB().Handle());
            for (const QString& s : test::SqlStatements(text.split(QLatin1Char('\n')))) ASSERT_TRUE(q.exec(s)) << s.toStdString();
            EXPECT_EQ(rows(QStringLiteral("SELECT Description, Symbol, Footprint FROM vorak_widerstand")),
                      QStringList{"R 4.7 KOhm|Device:R|Resistor_SMD:R_0805_2012Metric"});
        }
        noMessages();
        shot("11-kicad-library");
    }

    // 13. "Extras - F10": a note in the knowledge base, found by the search page and opened on its
    // sheet; the supplier's birthday among the appointments; a SELECT in the SQL console
    void extrasStep() {
        page("tabExtras");
        sub("pgExtra", "tabExtraLog");
        sub("pgExtra", "tabExtraWissen");
        TDataSet* wissen = dataset("qWissen");
        ASSERT_TRUE(wissen && wissen->Active());
        press("spWNew");
        typeText("DBEdit68", QString::fromUtf8("Lötstation kalibrieren"));
        press("spWSave");
        note_ = id(QStringLiteral("SELECT ID FROM wissen"));
        EXPECT_EQ(rows(QStringLiteral("SELECT Bezeichnung FROM wissen")), QStringList{QString::fromUtf8("Lötstation kalibrieren")});
        // the search page finds it and opens it on its sheet
        page("tabSuche");
        control<QRadioButton>("rbSuchWissen")->setChecked(true);
        settle();
        typeText("edSuch", QString::fromUtf8("Lötst"));
        TMainHandlers::Of(frm_)->SearchTimer().tmrSucheOnTimer();
        settle();
        frm_->PageSuche->grdSucheDblClick();
        settle();
        EXPECT_EQ(frm_->pgMain->ActivePage()->objectName(), QStringLiteral("tabExtras"));
        EXPECT_EQ(control<TPageControl>("pgExtra")->ActivePage()->objectName(), QStringLiteral("tabExtraWissen"));
        EXPECT_EQ(current("qWissen"), note_);
        // the appointments list the supplier's birthday of today
        sub("pgExtra", "tabExtraTermin");
        EXPECT_TRUE(shown("qTermin", "Bezeichnung").join(QLatin1Char('|')).contains(QString::fromUtf8("Müller")))
            << shown("qTermin", "Bezeichnung").join(QLatin1Char('|')).toStdString();
        // the console runs a SELECT into its grid
        sub("pgExtra", "tabExtraDatabase");
        control<TSqlEditor>("memDebugSQL")->setText(QStringLiteral("SELECT Bezeichnung FROM wissen"));
        press("btnDebugSQL");
        EXPECT_EQ(shown("qDebug", "Bezeichnung"), QStringList{QString::fromUtf8("Lötstation kalibrieren")});
        noMessages();
        shot("13-extras");
    }

    // 15. "Design" in the configuration dialog: the contact kinds' settings rows, one added and saved
    void settingsStep() {
        bool ran = false;
        {
            TfrmKonfig konfig(frm_);
            QTimer::singleShot(0, [&] {
                auto* p = qobject_cast<TfrmParam*>(QApplication::activeModalWidget());
                if (!p) return;
                ran = true;
                p->spNew->click();
                for (auto [edit, text] : {std::pair{p->edValText, QStringLiteral("Firma")}, std::pair{p->edValInt, QStringLiteral("1")}}) {
                    edit->selectAll();
                    edit->del();
                    QTest::keyClicks(edit, text);
                }
                p->spSave->click();
                p->btnClose->click();
            });
            auto* b = konfig.findChild<QPushButton*>(QStringLiteral("btnAdrkontakt"));
            ASSERT_NE(b, nullptr);
            b->click();
        }
        EXPECT_TRUE(ran);
        EXPECT_EQ(rows(QStringLiteral("SELECT ParName, ValText, ValInt FROM param WHERE ParNr=22")),
                  QStringList{"AdrKontaktArt|Firma|1"});
        activate();
        shot("15-settings-row");
    }

    // 14. the music library (option MP3): a tagged file read in with "Verzeichnis einlesen", its
    // title changed on the page and written into the file, then played to its end
    void musicStep() {
        const QString folder = dir_.file(QStringLiteral("Musik"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString song = folder + QStringLiteral("/Lied.mp3");
        ASSERT_TRUE(test::WriteSilentMp3(song, 2));
        ASSERT_TRUE(test::TagV2(song, {{"TPE1", "Die Bastler"}, {"TALB", "Werkstatt"}, {"TIT2", "Lötzinn"}, {"TRCK", "3"}}));
        page("tabExtras");
        sub("pgExtra", "tabExtraMP3");
        dialogs_.directory = folder;
        ASSERT_NO_FATAL_FAILURE(menuItem("popMP3", "mnMP3ReadVerz"));
        dialogs_.directory.reset();
        EXPECT_EQ(rows(QStringLiteral("SELECT FileTyp, IDV2Artist, IDV2Album, IDV2Titel, IDV2Track, FileBitrate, Handbuch FROM mp3")),
                  QStringList{QString::fromUtf8("1|Die Bastler|Werkstatt|Lötzinn|3|128|") + song});
        const qint64 record = id(QStringLiteral("SELECT ID FROM mp3"));
        TDataSet* q = dataset("qMP3");
        ASSERT_TRUE(q && q->Active() && q->Locate(QStringLiteral("ID"), record));
        settle();
        // the title typed on the page and saved: the file's tag follows
        ASSERT_TRUE(control<QCheckBox>("chkMP3AendInFile")->isChecked());
        typeText("dbedMP3Titel", QString::fromUtf8("Lötzinn bleifrei"));
        press("spMSave");
        EXPECT_EQ(rows(QStringLiteral("SELECT IDV2Titel, IDV2Artist FROM mp3 WHERE ID=%1").arg(record)),
                  QStringList{QString::fromUtf8("Lötzinn bleifrei|Die Bastler")});
        EXPECT_EQ(test::FrameOf(song, "TIT2"), "Lötzinn bleifrei");
        EXPECT_EQ(test::FrameOf(song, "TPE1"), "Die Bastler");
        noMessages();
        shot("14-music");
        if (qEnvironmentVariableIsEmpty("VORAK_TEST_AUDIO")) {
            EXPECT_FALSE(test::inCI()) << "no audio server";
            return;
        }
        // the player on the sound server: the title shown while it plays, the controls back at the end
        // the back end the player tests use
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        press("spMP3Play");
        auto* stop = control<QWidget>("spMP3Stop");
        auto* time = control<QSlider>("tbMP3Zeit");
        ASSERT_TRUE(stop && time);
        EXPECT_TRUE(stop->isEnabled()) << logLines().join('\n').toStdString();
        EXPECT_EQ(control<QLabel>("lbMP3PlayTitel")->text(), QString::fromUtf8("Die Bastler\r\nWerkstatt\r\nLötzinn bleifrei"));
        EXPECT_EQ(time->maximum(), 2);
        int furthest = 0;
        QElapsedTimer clock;
        clock.start();
        while (stop->isEnabled() && clock.elapsed() < 15000) {
            QTest::qWait(100);
            furthest = qMax(furthest, time->value());
        }
        EXPECT_FALSE(stop->isEnabled()) << "still playing after 15 s";
        EXPECT_GE(furthest, 1);
        EXPECT_EQ(control<QLabel>("lbMP3Zeit")->text(), QStringLiteral("0:00"));
        EXPECT_TRUE(control<QWidget>("spMP3Play")->isEnabled());
        noMessages();
    }

    // 15, the help: F1 in the address page's name opens the manual's page of the address page
    void helpStep() {
        page("tabAdr");
        auto* name = control<QLineEdit>("DBEdit1");
        ASSERT_NE(name, nullptr);
        activate();
        name->setFocus();
        settle();
        ASSERT_EQ(QApplication::focusWidget(), name);
        QTest::keyClick(name, Qt::Key_F1);
        settle();
        TfrmHilfe* help = frmHilfe.data();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        ASSERT_FALSE(help->History().history.isEmpty());
        EXPECT_EQ(help->History().history.last(), QStringLiteral("Adresse.htm"));
        EXPECT_EQ(help->html->documentTitle(), QStringLiteral("Adressen"));
        EXPECT_TRUE(help->html->toPlainText().contains(QStringLiteral("Lieferanten, Hersteller, Kunden und private Kontakte")))
            << help->html->toPlainText().toStdString();
        if (const QString shots = qEnvironmentVariable(shotsVariable()); !shots.isEmpty()) {
            help->resize(900, 600);
            settle();
            EXPECT_TRUE(help->grab().save(QStringLiteral("%1/%2-15-help.png").arg(shots, QLatin1String(GetParam()))));
        }
        help->close();
        activate();
        noMessages();
    }

    RoadTypePicker types_;
    test::RecordingLauncher launcher_;  // the browser the prints open
    int ledMaster_ = -1, ledSlave_ = -1;
    QString ledPort_;
    std::function<void(TfrmBauteilErzeuge&)> savedGenerator_;
    std::function<int(TfrmVersNew&)> savedVersion_;
    qint64 supplier_ = 0, package_ = 0, r4k7_ = 0, box_ = 0, r47_ = 0, r47v_ = 0, r10_ = 0, r10v_ = 0, project_ = 0, unit_ = 0, note_ = 0;
};

TEST_P(SecondRoad, BeyondTheStockFromTheSupplierToTheKnowledgeBaseAndAgain) {
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    ASSERT_NO_FATAL_FAILURE(configure());
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(addressStep());
    ASSERT_NO_FATAL_FAILURE(generatorStep());
    ASSERT_NO_FATAL_FAILURE(pictureStep());
    ASSERT_NO_FATAL_FAILURE(projectStep());
    ASSERT_NO_FATAL_FAILURE(costEstimateStep());
    ASSERT_NO_FATAL_FAILURE(unitStep());
    ASSERT_NO_FATAL_FAILURE(printStep());
    ASSERT_NO_FATAL_FAILURE(infoLabelStep());
    ASSERT_NO_FATAL_FAILURE(scanCommandStep());
    ASSERT_NO_FATAL_FAILURE(exportStep());
    ASSERT_NO_FATAL_FAILURE(kicadStep());
    ASSERT_NO_FATAL_FAILURE(webPriceStep());
    ASSERT_NO_FATAL_FAILURE(extrasStep());
    ASSERT_NO_FATAL_FAILURE(ledStep());
    ASSERT_NO_FATAL_FAILURE(musicStep());
    ASSERT_NO_FATAL_FAILURE(settingsStep());
    ASSERT_NO_FATAL_FAILURE(helpStep());

    // 16. close and start again: every row is still there, and the appointment with it
    const char* const everything[] = {
        "SELECT ID, COALESCE(ID_ID, 0), Bezeichnung, Lieferant, Hersteller, Telefon FROM adr ORDER BY ID",
        "SELECT ID, tree_typ_ID, Bezeichnung FROM bauteil ORDER BY ID",
        "SELECT ID, Bauteil_ID, Gehause_ID FROM bauteilvariante ORDER BY ID",
        "SELECT ID, Kiste_ID, BauteilVariante_ID FROM bauteilkiste ORDER BY ID",
        "SELECT ID, Bezeichnung, ProjektVersion_ID FROM projekt ORDER BY ID",
        "SELECT ID, Projekt_ID, Bezeichnung, Menge, ProjektVersion_ID FROM projektpos ORDER BY ID",
        "SELECT ID, Version FROM projektversion ORDER BY ID",
        "SELECT ID, Projekt_ID, GPreis FROM kosten ORDER BY ID",
        "SELECT ID, Kosten_ID, Bezeichnung, Menge, VPreis FROM kostenpos ORDER BY ID",
        "SELECT ID, Bezeichnung FROM doku ORDER BY ID",
        "SELECT ID, SNr FROM projekteinzel ORDER BY ID",
        "SELECT ID, Projekteinzel_ID, Aufwand FROM historie ORDER BY ID",
        "SELECT ID, Bezeichnung FROM wissen ORDER BY ID",
        "SELECT ParNr, ValText FROM param WHERE ParNr=22",
        "SELECT ID, IDV2Artist, IDV2Titel, Handbuch FROM mp3 ORDER BY ID",
    };
    QList<QStringList> before;
    for (const char* sql : everything) before << rows(QLatin1String(sql));
    stop();
    ASSERT_NO_FATAL_FAILURE(open());
    for (size_t i = 0; i < std::size(everything); ++i) EXPECT_EQ(rows(QLatin1String(everything[i])), before[int(i)]) << everything[i];
    if (onSqlite()) {
        EXPECT_EQ(rows(QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
    }
    page("tabExtras");
    sub("pgExtra", "tabExtraTermin");
    EXPECT_TRUE(shown("qTermin", "Bezeichnung").join(QLatin1Char('|')).contains(QString::fromUtf8("Müller")));
    noMessages();
    shot("16-started-again");
}

INSTANTIATE_TEST_SUITE_P(Engines, SecondRoad, ::testing::Values("sqlite", "postgresql", "mariadb"));

}  // namespace
