// F1 on the program's own help: every main page, every sheet of the extras page and every
// window of the text dump list opens, on the real window, the help page whose title is its own.
#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include "extras/forms/fHilfe.h"
#include "mainwindow_fixture.h"
#include "ui/components.h"
#include "ui/langfiles.h"

namespace vorak::test {

namespace {

// Fixture whose helper presses F1 inside a given widget and reads the title of the help page that
// comes up. All calls share the one window behind frmHilfe, so each call first hides what the last
// one left.
class HelpPages : public MainWindowTest {
protected:
    // The help window goes before the base class takes the main window down; if no F1 ever made
    // one, deleting null does nothing.
    void TearDown() override {
        delete frmHilfe.data();
        MainWindowTest::TearDown();
    }
    // F1 on a control of w (its first one that takes the focus); the title of the page shown.
    QString f1On(QWidget* w) {
        // Hidden first, so that being visible afterwards proves this key press brought it up, not
        // an earlier one.
        if (frmHilfe) frmHilfe->hide();
        w->activateWindow();
        QWidget* target = w;
        // The search is recursive. isVisibleTo(w) leaves out controls on tab sheets not in front;
        // if nothing qualifies, w itself gets the key.
        for (QWidget* c : w->findChildren<QWidget*>())
            if (c->isVisibleTo(w) && c->focusPolicy() != Qt::NoFocus && c->isEnabled()) {
                target = c;
                break;
            }
        target->setFocus();
        QCoreApplication::processEvents();
        // Focus can end up on another widget than the one asked, or nowhere; the key goes to the
        // real holder, else to the target.
        QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : target;
        QTest::keyClick(focused, Qt::Key_F1);
        QCoreApplication::processEvents();
        // In place of a title the caller gets the last log line, so the failed comparison prints
        // it. With an empty log the index is -1, for which value() returns an empty string.
        if (!frmHilfe || !frmHilfe->isVisible()) return QStringLiteral("(no help) ") + logLines().value(logLines().size() - 1);
        return frmHilfe->html->documentTitle();
    }
};

}  // namespace

TEST_F(HelpPages, F1OnEveryPageAndWindowShowsItsOwnPage) {
    ASSERT_NO_FATAL_FAILURE(start());
    frm_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm_));
    auto* pg = control<QTabWidget>("pgMain");
    ASSERT_NE(pg, nullptr);
    const char* mainTitles[] = {"Bauteile", "Projekte", "Bestellungen", "Suchen", "Gehäuse",
                                "Kisten",   "Typen",    "Adressen",     "Extras"};
    // The loop and the fixed indices 0 and 8 below rely on this count, so a different one ends the
    // test here.
    ASSERT_EQ(pg->count(), 9);
    // The tab index also picks the title, so mainTitles must follow the tab order. Index 8, the
    // extras page, is covered sheet by sheet further down.
    for (int i = 0; i < 8; ++i) {
        pg->setCurrentIndex(i);
        QCoreApplication::processEvents();
        EXPECT_EQ(f1On(pg->currentWidget()).toStdString(), mainTitles[i]) << pg->currentWidget()->objectName().toStdString();
    }
    // the parts page's sub-pages
    pg->setCurrentIndex(0);
    auto* parts = control<QTabWidget>("pgBauteil");
    ASSERT_NE(parts, nullptr);
    const std::pair<const char*, const char*> partSheets[] = {
        {"tabBGehause", "Bauteile: Gehäuse/Variante"}, {"tabBKiste", "Bauteile: Lager"},
        {"tabBLief", "Bauteile: Lieferanten"},          {"tabBBestell", "Bauteile: Bestellungen"},
        {"tabBProjekt", "Bauteile: Projekte"},          {"tabBBeweg", "Bauteile: Lagerbewegungen"},
        {"tabBBauteil", "Bauteile"}};
    for (const auto& [sheet, title] : partSheets) {
        showTab("pgBauteil", sheet);
        // Only the sheet is handed over, so the focus lands on a control inside it and not on one
        // elsewhere on the parts page.
        EXPECT_EQ(f1On(parts->currentWidget()).toStdString(), title) << sheet;
    }
    // the extras page: each sheet with a page of its own
    pg->setCurrentIndex(8);
    auto* extra = control<QTabWidget>("pgExtra");
    ASSERT_NE(extra, nullptr);
    const std::pair<const char*, const char*> sheets[] = {
        {"tabExtraHistorie", "Historie"}, {"tabExtraWissen", "Wissen"}, {"tabExtraLog", "Log"},
        {"tabExtraDatabase", "Datenbank"}, {"tabExtraInfo", "Info"}};
    for (const auto& [sheet, title] : sheets) {
        showTab("pgExtra", sheet);
        EXPECT_EQ(f1On(extra->currentWidget()).toStdString(), title) << sheet;
    }

    // the windows of the text dump list; the two order windows share the orders page's context
    const std::map<QString, const char*> titles = {
        {"TfrmBestellMin", "Nachbestellen Min-Mengen unterschritten"}, {"TfrmBild", "Bildansicht"},
        {"TfrmPPosTest", "Überprüfung Bestand"}, {"TfrmDruckEtikett", "Etikettendruck"},
        {"TfrmImportExport", "Exportiere/Importiere Datenbank"}, {"TfrmTelParam", "Telefon Parameter"},
        {"TfrmKisteTausch", "Lager-Nr/Fach tauschen"}, {"TfrmStatus", "Bestellungen"},
        {"TfrmTypAuswahl", "Auswahl Typ"}, {"TfrmKisteTauschDlg", "Inhalt verschieben"},
        {"TfrmCalcR", "Widerstandsteiler"}, {"TfrmCalcLM317", "LM317"}, {"TfrmSchnell", "Bauteile Schnelleingabe"},
        {"TfrmCalcLCD", "LCD Grafik-Display"}, {"TfrmCalcLambda", "Wellenlänge"},
        {"TfrmExpBestNr", "Export Bestellnummern"}, {"TfrmAuswahl", "Auswahl"}, {"TfrmKonfig", "Konfiguration"},
        {"TfrmBauteil", "Inventarliste"}, {"TfrmCalcURIP", "Ohmsches Gesetz"}, {"TfrmVersion", "Vorak Downloads"},
        {"TfrmBestellAenderung", "Bestellungen"}, {"TfrmBestellDruck", "Bestellschein drucken"},
        {"TfrmIntervall", "Intervall"}, {"TfrmMemoEdit", "Memo-Edit"},
        {"TfrmBauteilErzeuge", "Bauteile automatisch generieren"}, {"TfrmMP3Aend", "MP3 globale Änderungen"},
        {"TfrmMP3Integrieren", "Neue Dateien integrieren"}, {"TfrmVersNew", "Neue Version"},
        {"TfrmTermParam", "Terminal Parameter"}, {"TfrmTermCustom", "Terminal Bearbeiten Datenwandlung"},
        {"TfrmAdrInline", "Kontakte"}, {"TfrmSuchTecDataInline", "Suche nach technischen Daten"},
        {"TfrmTecDataShowInline", "Technische Daten"}, {"TfrmKisteTauschFach", "LagerNr/Fach"},
        {"TfrmEinzelgeratErz", "Einzelgerät erzeugen"}, {"TfrmBildSize", "Bild Größe"},
        {"TfrmScaner", "Scanner Analyse"}, {"TfrmTecDataDef", "TecData Defaultwerte"},
        {"TfrmNexarQuery", "Nexar Webabfrage"}, {"TfrmWebShop", "Web Abfrage"},
        {"TfrmTecDataOnline", "Webabfrage technische Daten"}, {"TfrmBauteilNeu", "Neues Bauteil anlegen"},
        {"TfrmBVerwandt", "Ersatz/Verwandte Bauteile"},
    };
    int tried = 0;
    for (const TLangDumpWindow& d : LangDumpWindows()) {
        const auto expected = titles.find(d.className);
        // A missing row is reported and the loop goes on; the check below then keeps
        // expected->second from being read at end().
        EXPECT_NE(expected, titles.end()) << d.className.toStdString() << " has no row";
        if (!d.factory || expected == titles.end()) continue;  // made only with its page
        // Asked before the factory runs, because the factory may hand back a window that already
        // exists.
        QWidget* before = d.openInstance ? d.openInstance() : nullptr;
        QWidget* w = d.factory(frm_);
        ASSERT_NE(w, nullptr) << d.className.toStdString();
        // Makes a window parented to the main window top-level, so it can be activated by itself.
        // It has to precede show(), since changing the flag hides a widget.
        w->setWindowFlag(Qt::Window, true);
        w->show();
        EXPECT_EQ(f1On(w).toStdString(), expected->second) << d.className.toStdString();
        ++tried;
        // Deletes only what this factory call made and openInstance does not report. A window that
        // existed before, or is now the open instance, is just hidden, so that pointer stays
        // valid.
        if (w != before && !(d.openInstance && d.openInstance() == w)) delete w;
        else w->hide();
    }
    // Skipped entries do not count; without this bound a list whose factories were all null would
    // pass with no window opened.
    EXPECT_GT(tried, 30);
}

}  // namespace vorak::test
