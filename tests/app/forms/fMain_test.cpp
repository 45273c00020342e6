/*
 * Constructs the main window repeatedly under different start options and checks what construction
 * leaves behind: named components, pages, menus, connections, log lines and the read-only state.
 * Window parts are reached mostly through FindComponent by object name, so the string tables serve
 * as the expected wiring and the tests walk them. The Options hooks, readConfiguration above all,
 * run while the window is being built and let a test plant components or redirect the database
 * before later construction steps act on them. The connections, hooks, locale and working
 * directory belong to the whole process, so tests that set them directly put them back or clear
 * them at the end. Fixtures that a window refers to are mostly declared before it, so they are
 * destroyed after it.
 */
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <map>
#include <gtest/gtest.h>
#include <stdexcept>

#include "app/forms/fMain.h"
#include "media/mp3player.h"
#include "techdata/forms/fTecDataShowInline.h"
#include "app/mainshell.h"
#include "database/connection.h"
#include "database/creators.h"
#include "database/dbtypes.h"
#include "database/updatestatements.h"
#include "foundation/extlibs.h"
#include "foundation/uErrMessages.h"
#include "extras/forms/pageextras.h"
#include "parts/forms/pagebauteil.h"
#include "database/dataset.h"
#include "foundation/dialogs.h"
#include "ui/components.h"
#include "ui/datasource.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/formplaceform.h"
#include "ui/forms/pagebuttons_new_qt.h"

using namespace vorak;

namespace {

// Each value stands for one cast in hasKind. A new value needs a case there as well, because
// without one hasKind answers false and the manifest test fails for that row.
enum class K { Tab, PageControl, Speed, Combo, Button, Action, Panel, View, Memo, Query, Timer, Widget, Connection };

// Turns the cast's pointer result into a bool, so a null object or one of another class gives
// false. Classes derived from the asked one pass too, as the casts accept subclasses.
bool hasKind(QObject* o, K k) {
    switch (k) {
        case K::Tab: return qobject_cast<TTabSheet*>(o);
        case K::PageControl: return qobject_cast<TPageControl*>(o);
        case K::Speed: return qobject_cast<TSpeedButton*>(o);
        case K::Combo: return qobject_cast<QComboBox*>(o);
        case K::Button: return qobject_cast<QPushButton*>(o);
        case K::Action: return qobject_cast<QAction*>(o);
        case K::Panel: return qobject_cast<TPanel*>(o);
        case K::View: return qobject_cast<QAbstractItemView*>(o);
        case K::Memo: return qobject_cast<QPlainTextEdit*>(o);
        // dynamic_cast asks C++ run-time type information instead of Qt's meta-object, so this
        // case also works for a class that carries no Q_OBJECT macro.
        case K::Query: return dynamic_cast<TZQuery*>(o);
        case K::Timer: return qobject_cast<QTimer*>(o);
        // The broadest widget check: tabs, buttons and views would pass it too. The manifest uses
        // it for the technical-data frame, whose exact class is tested in
        // HostsAndGridsPairWithTheirDatasets.
        case K::Widget: return qobject_cast<QWidget*>(o);
        case K::Connection: return qobject_cast<TConnectionComponent*>(o);
    }
    // Reached only by a value that has no case above; it keeps the function's result defined.
    return false;
}

// Names and kinds as the page tables, the read-only rules and the table file give them.
const std::pair<const char*, K> kManifest[] = {
    {"pgMain", K::PageControl},   {"tabBauteil", K::Tab},       {"tabProjekt", K::Tab},     {"tabBestell", K::Tab},
    {"tabSuche", K::Tab},         {"tabCase", K::Tab},          {"tabKiste", K::Tab},       {"tabTyp", K::Tab},
    {"tabAdr", K::Tab},           {"tabExtras", K::Tab},        {"pgBauteil", K::PageControl}, {"tabBBeweg", K::Tab},
    {"pgProjMain", K::PageControl}, {"pgProjekt", K::PageControl}, {"pgPKost", K::PageControl}, {"tabPKPos", K::Tab},
    {"pgGeraet", K::PageControl}, {"pgGeraetPos", K::PageControl}, {"tabPGPPPos", K::Tab},  {"pgPGKost", K::PageControl},
    {"pgAdr", K::PageControl},    {"tabAdrKontakt", K::Tab},    {"pgExtra", K::PageControl}, {"tabExtraLog", K::Tab},
    {"tabExtraMP3", K::Tab},      {"spBNew", K::Speed},         {"spBCopy", K::Speed},      {"spBDelete", K::Speed},
    {"spPKPDelete", K::Speed},    {"cboPGAdr", K::Combo},       {"cboPPDokuCase", K::Combo}, {"btnBestellBauteil8", K::Button},
    {"btnLagerManiM", K::Button}, {"mnImpBest", K::Action},     {"mnPGPKisteBauteil", K::Action}, {"grdBauteil", K::View},
    {"grdDebug", K::View},        {"DBMemoPDoku", K::Memo},     {"dbmemExtraDB", K::Memo},  {"qBauteil", K::Query},
    {"qBKiste", K::Query},        {"qPKostPos", K::Query},      {"qTermin", K::Query},      {"Panel6", K::Panel},
    {"panBestMain", K::Panel},    {"spProjektDet", K::Speed},   {"spBVarKiste", K::Speed},  {"tmrBackground", K::Timer},
    {"tvTyp", K::View},           {"grdAddr", K::View},         {"lstTermSend", K::View},   {"frmTecDataShowInline_tcsiWissen", K::Widget},
    {"DB", K::Connection},        {"DBExp", K::Connection},
};

// Stands in for the application's dialogs for as long as it lives, so messages land in a list and
// no window waits for a click. Declare it before the window under test, so that messages raised up
// to the window's destruction still find it.
struct Recorder : Dialogs {
    QStringList shown;
    // Caption and text are joined by a colon, so caption "Errors" with text "x" is stored as
    // "Errors:x". The dialog kind is dropped, so tests using this class can't tell kinds apart.
    void message(const QString& caption, const QString& text, DialogKind) override { shown << caption + ":" + text; }
    Recorder() { Dialogs::setInstance(this); }
    // Puts back null and not the instance that was set before, so two nested recorders would leave
    // none installed once the inner one is gone.
    ~Recorder() override { Dialogs::setInstance(nullptr); }
};

// Walks kManifest against a window built with default options. A missing name stops the test at
// once, while a wrong kind is recorded and the walk goes on to the next row.
TEST(MainShell, EveryNameExistsWithItsKind) {
    TfrmMain f;
    for (const auto& [name, kind] : kManifest) {
        QObject* o = FindComponent(&f, QLatin1String(name));
        ASSERT_NE(o, nullptr) << name;
        EXPECT_TRUE(hasKind(o, kind)) << name;
    }
    // ASSERT, because widget(8) below is dereferenced and would be null with fewer than nine
    // sheets.
    ASSERT_EQ(f.pgMain->count(), 9);
    // Only the first and last sheet are named here; NinePagesBuildTheirSheetsInTabOrder ties the
    // positions in between to the page objects.
    EXPECT_EQ(f.pgMain->widget(0)->objectName(), QStringLiteral("tabBauteil"));
    EXPECT_EQ(f.pgMain->widget(8)->objectName(), QStringLiteral("tabExtras"));
    EXPECT_EQ(f.stBar->PanelText(0), QStringLiteral("RW"));
    EXPECT_EQ(f.slTabLast, QStringList{QStringLiteral("00")});
    EXPECT_EQ(TMainHost::instance(), &f);
    // Compares addresses, not settings: the component has to hand out the process-wide connection
    // itself, since a second connection object with equal settings would not share its open state
    // or transaction.
    EXPECT_EQ(&FindComponentAs<TConnectionComponent>(&f, QStringLiteral("DB"))->Connection(), &DB());
    EXPECT_EQ(&FindComponentAs<TConnectionComponent>(&f, QStringLiteral("DBExp"))->Connection(), &DBExp());
}

// Checks the same nesting from three sides: page objects against the tab order, inner page
// controls against MainPageTables, and single controls against the sheet they must sit on.
TEST(MainShell, NinePagesBuildTheirSheetsInTabOrder) {
    TfrmMain f;
    const std::vector<TMainPage*> pages = f.Pages();
    // Guards the indexing in the loop below, which reads exactly nine entries.
    ASSERT_EQ(pages.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        ASSERT_NE(pages[size_t(i)], nullptr) << i;
        // Entry i of Pages must be the page of tab i, so code may use one index for both.
        // Reordering the tabs without the page list fails here.
        EXPECT_EQ(pages[size_t(i)]->Tab(), f.pgMain->widget(i)) << i;
        EXPECT_EQ(pages[size_t(i)]->parent(), &f) << i;
    }
    // Every page control of the tables sits on the sheet the table names.
    for (const TPageTable& t : MainPageTables()) {
        // A table without a host tab names no sheet to compare with, so it is passed over.
        if (!t.hostTab) continue;
        auto* pc = FindComponentAs<TPageControl>(&f, QLatin1String(t.pageControl));
        ASSERT_NE(pc, nullptr) << t.pageControl;
        EXPECT_EQ(pc->parentWidget(), FindComponent(&f, QLatin1String(t.hostTab))) << t.pageControl;
        // ASSERT, since the loop below dereferences widget(i) for each listed tab and would meet
        // null if the control had fewer sheets.
        ASSERT_EQ(pc->count(), int(t.tabs.size())) << t.pageControl;
        for (size_t i = 0; i < t.tabs.size(); ++i)
            EXPECT_EQ(pc->widget(int(i))->objectName(), QLatin1String(t.tabs[i])) << t.pageControl;
    }
    // The parts list and the log list are the pages' own, not the hidden holder's.
    auto* grid = FindComponentAs<QWidget>(&f, QStringLiteral("grdBauteil"));
    // inherits compares the class name as Qt's meta-object records it, namespace included, and
    // also accepts subclasses. Renaming or moving the grid class means changing this string, which
    // no compiler error will point out.
    ASSERT_TRUE(grid && grid->inherits("vorak::TDBGrid"));
    // isAncestorOf follows the parent chain to any depth, so panels may be put between sheet and
    // grid without breaking this. A control left in another part of the window fails it.
    EXPECT_TRUE(f.PageBauteil->Tab()->isAncestorOf(grid));
    EXPECT_TRUE(f.PageBauteil->Tab()->isAncestorOf(FindComponentAs<QWidget>(&f, QStringLiteral("spBNew"))));
    EXPECT_TRUE(f.PageExtras->Tab()->isAncestorOf(f.lstDebug));
    auto* logSheet = FindComponentAs<QWidget>(&f, QStringLiteral("tabExtraLog"));
    auto* pause = FindComponentAs<QCheckBox>(&f, QStringLiteral("chkDebugPause"));
    // Both pointers are dereferenced below, so a missing sheet or check box ends the test here.
    ASSERT_TRUE(logSheet && pause);
    EXPECT_TRUE(logSheet->isAncestorOf(f.lstDebug));
    EXPECT_TRUE(logSheet->isAncestorOf(pause));
    // The ampersand is part of the stored text: Qt shows the P underlined and makes it the
    // shortcut key.
    EXPECT_EQ(pause->text(), QStringLiteral("&Pause Log"));
    // Top panels, grids and host panels sit on the sheet of their dataset.
    const std::pair<const char*, const char*> onSheet[] = {
        {"panTopKiste", "tabKiste"}, {"panKisteBild", "tabKiste"},      {"grdAddr", "tabAdr"},
        {"grdAdrK", "tabAdrKontakt"}, {"panTopPGKost", "tabPGKUeb"},    {"grdTermin", "tabExtraTermin"},
        {"frmTecDataShowInline_tcsiWissen", "tabExtraWissen"}, {"panTopCase", "tabCase"},    {"grdBestell", "tabBestell"}};
    // Each row reads control first, then sheet. The check is ancestry and not direct parenthood,
    // so a control may lie deeper within its sheet.
    for (const auto& [name, sheet] : onSheet)
        EXPECT_TRUE(FindComponentAs<QWidget>(&f, QLatin1String(sheet))
                        ->isAncestorOf(FindComponentAs<QWidget>(&f, QLatin1String(name))))
            << name;
}


// Picture strips and technical-data frames as the creation tables list them: name, host, dataset or field.
const char* const kStrips[][3] = {
    {"BildBauteil", "panBauteilBild", "qBauteil"},
    {"BildCase", "panCaseBild", "qGehause"},
    {"BildKiste", "panKisteBild", "qKiste"},
    {"BildAdr", "panAdrBild", "qAdr"},
    {"BildAdrKontakt", "panAdrKontaktBild", "qAdrK"},
    {"BildProjekt", "panProjektBild", "qProjekt"},
    {"BildHist1", "panHist1Bild", "qHist1"},
    {"BildHist2", "panHist2Bild", "qHist2"},
    {"BildHist3", "panHist3Bild", "qHist3"},
    {"BildHist", "panHistBild", "qHist"},
    {"BildPVers", "panPVBild", "qPVers"},
    {"BildWissen", "panWissenBild", "qWissen"},
    {"BildTyp", "panTypBild", "qTyp"},
    {"BildTypDet", "panTypBildDet", "qTypB"},
    {"BildMP3", "panMP3Bild", "qMP3"},
    {"BildPGeraet", "panPGeraetBild", "qPGeraet"},
    {"BildPDoku", "panPPDBild", "qPDoku"},
    {"BildDoku", "panPDBild", "qDoku"},
    {"BildPGDoku", "panPGDBild", "qPGDoku"},
    {"BildPGVers", "panPGVBild", "qPGVers"},
    {"BildPGEinzel", "panPGEBild", "qPEinzel"},
    {"BildProjektPos", "panProjektPosBild", "qPPos"},
    {"BildPGeraetPos", "panProjektGPosBild", "qPGPos"},
    {"BildKost", "panPKBild", "qPKost"},
    {"BildKostPos", "panPKPBild", "qPKostPos"},
    {"BildPGKost", "panPGKBild", "qPGKost"},
    {"BildPGKostPos", "panPGKPBild", "qPGKostPos"},
    {"BildCaseBauteil", "panCaseBauteil", "qBVari"},
    {"BildKisteBauteil", "panBKisteBild", "qBKiste"},
    {"BildBauteilAdr", "panBauteilAdr", "qBAdr"},
    {"BildBestellung", "panBestellungBild", "qBestell"},
    {"BildBestellKiste", "panBestellKisteBild", "qLagerBestell"},
    {"BildPPosKiste", "panPPosKisteBild", "qLagerPPos"},
    {"BildPGPosKiste", "panPGPosKisteBild", "qLagerPGPos"},
    {"BildCaseExp", "panCaseExpBild", ""},
    {"BildBVarKiste", "panBVarKisteBild", "qLagerBVar"},
    {"BildKKiste", "panKKisteBild", "qLagerKKiste"},
};
// The last column decides what the frame must be. Empty means a read-only frame without a dataset;
// otherwise it is the dataset's name followed by "TecData", which the test cuts off again to find
// the dataset.
const char* const kTecData[][3] = {
    {"tcsiSuche", "panSuchTecDataR", ""},
    {"tcsiPPos", "panPPTecData", ""},
    {"tcsiGPos", "panGPTecData", ""},
    {"tcsiTyp", "panTypTecData1", ""},
    {"tcsiBVari", "panBTecData", "qBVariTecData"},
    {"tcsiProjekt", "panPTecData", "qProjektTecData"},
    {"tcsiPGeraet", "panPGTecData", "qPGeraetTecData"},
    {"tcsiGehause", "panGTecData", "qGehauseTecData"},
    {"tcsiAdr", "panATecData", "qAdrTecData"},
    {"tcsiWissen", "panWTecData", "qWissenTecData"},
};
// The dataset-to-grid table of the generic handlers.
const char* const kGrids[][2] = {
    {"qBauteil", "grdBauteil"}, {"qBVari", "grdBVari"}, {"qBAdr", "grdBLief"}, {"qBBestell", "grdBBestell"},
    {"qBProjekt", "grdBProjekt"}, {"qBBew", "grdBBew"}, {"qAdr", "grdAddr"}, {"qAdrK", "grdAdrK"},
    {"qPPos", "grdPPos"}, {"qPKost", "grdPKostUeb"}, {"qPKostPos", "grdPKostDet"}, {"qPVers", "grdPVers"},
    {"qPVersB", "grdPVersB"}, {"qAdrB1", "grdAdrBest"}, {"qPDoku", "grdPPDoku"}, {"qPBestell", "grdPBestell"},
    {"qDoku", "grdPDoku"}, {"qDokuB", "grdPDokuB"}, {"qHist", "grdHist"}, {"qHist1", "grdHist1"},
    {"qBestell", "grdBestell"}, {"qSuch", "grdSuche"}, {"qGehauseB", "grdCaseBaut"}, {"qTypB", "grdTypBaut"},
    {"qWissen", "grdWissen"}, {"qKisteB", "grdKisteBaut"}, {"qAdrB", "grdAdrBaut"}, {"qTermin", "grdTermin"}};

// Runs through the three tables above. The order of kStrips matters, because row i is compared
// with PictureStrips[i] and also fixes the host panel's tag; kTecData and kGrids are looked up by
// name, so their order is free.
TEST(MainShell, HostsAndGridsPairWithTheirDatasets) {
    TfrmMain f;
    // Equal sizes are required before indexing, and they also show up a strip that was added to
    // the window but not to the table.
    ASSERT_EQ(f.PictureStrips.size(), std::size(kStrips));
    for (size_t i = 0; i < std::size(kStrips); ++i) {
        const auto& [name, host, dataset] = kStrips[i];
        const TMainBildList& strip = *f.PictureStrips[i];
        EXPECT_EQ(strip.Name, QLatin1String(name));
        auto* h = FindComponentAs<TPanel>(&f, QLatin1String(host));
        ASSERT_NE(h, nullptr) << host;
        EXPECT_EQ(strip.Host, h) << name;
        // The host panel carries the strip's position counted from one: BildKiste has index 2, so
        // panKisteBild must have tag 3. A row inserted in the middle shifts the tags of those
        // after it.
        EXPECT_EQ(Tag(h), int(i) + 1) << name;
        // Tests the first character, so an empty string takes the else branch. That is the case
        // for BildCaseExp alone, which reads from DBExp and has no popup menu.
        if (*dataset) {
            // The strip's dataset is cast across to QObject so that it can be compared with what
            // FindComponent returns.
            EXPECT_EQ(dynamic_cast<QObject*>(strip.DataSet), FindComponent(&f, QLatin1String(dataset))) << name;
            // Needed beside the comparison above: if the strip had no dataset and the name were
            // unknown too, two nulls would compare equal and pass.
            EXPECT_NE(strip.DataSet, nullptr) << name;
            EXPECT_EQ(strip.Popup, FindComponent(&f, QStringLiteral("popBild"))) << name;
            EXPECT_EQ(strip.Connection, &DB()) << name;
        } else {
            EXPECT_EQ(strip.Connection, &DBExp()) << name;
            EXPECT_EQ(strip.Popup, nullptr) << name;
        }
    }
    for (const auto& [name, host, field] : kTecData) {
        auto* frame = dynamic_cast<TfrmTecDataShowInline*>(FindComponent(&f, TecDataFrameName(QLatin1String(name))));
        ASSERT_NE(frame, nullptr) << name;
        EXPECT_EQ(frame->parentWidget(), FindComponent(&f, QLatin1String(host))) << name;
        EXPECT_EQ(frame->ShowName, QLatin1String(name));
        // A frame may be edited exactly when its row names a field, since there is then a dataset
        // to write to.
        EXPECT_EQ(frame->ReadOnly, !*field) << name;
        // "qBVariTecData": bound to the dataset qBVari
        const QString ds = QLatin1String(field).chopped(std::min<qsizetype>(7, qstrlen(field)));
        // "qBVariTecData" has 13 characters; without the last 7 it is "qBVari". For an empty field
        // the minimum above is 0, because chopped must not be asked to cut more characters than
        // the string has. The frame's side turns a null dataset into an empty name, so both cases
        // fit one comparison.
        EXPECT_EQ(frame->TecDataSet ? frame->TecDataSet->objectName() : QString(), *field ? ds : QString()) << name;
        // The web entry is expected for tcsiBVari and must be hidden in the other frames.
        EXPECT_EQ(frame->mnTecVWeb->isVisible(), QLatin1String(name) == QLatin1String("tcsiBVari")) << name;
    }
    for (const auto& [dataset, grid] : kGrids) {
        EXPECT_NE(dynamic_cast<TDataSet*>(FindComponent(&f, QLatin1String(dataset))), nullptr) << dataset;
        auto* g = FindComponentAs<QWidget>(&f, QLatin1String(grid));
        ASSERT_NE(g, nullptr) << grid;
        EXPECT_TRUE(g->inherits("vorak::TDBGrid")) << grid;
    }
}

// Checks entry counts, first check marks and tags of three filter menus, then counts the window's
// popup menus that are not on the exception list.
TEST(Creation, PopupsTakeTheirButtonsInOrder) {
    TfrmMain f;
    auto* pop = FindComponentAs<TPopupMenu>(&f, QStringLiteral("popHistFStatus2"));
    ASSERT_NE(pop, nullptr);
    ASSERT_EQ(pop->actions().size(), 4);
    EXPECT_TRUE(pop->actions().at(0)->isChecked());
    auto* pp = FindComponentAs<TPopupMenu>(&f, QStringLiteral("popPPStat"));
    ASSERT_NE(pp, nullptr);
    ASSERT_EQ(pp->actions().size(), 8);  // six buttons and two more entries
    // The two entries added after the six buttons carry tags equal to their index, 6 and 7.
    EXPECT_EQ(Tag(pp->actions().at(6)), 6);
    EXPECT_EQ(Tag(pp->actions().at(7)), 7);
    auto* chk = FindComponentAs<TPopupMenu>(&f, QStringLiteral("popAdrChk"));
    ASSERT_NE(chk, nullptr);
    ASSERT_EQ(chk->actions().size(), 6);
    EXPECT_FALSE(chk->actions().at(0)->isChecked());
    // Counts owned menus whose names begin with "pop" and are missing from the list below. Menus
    // named otherwise are not seen by this count.
    int popups = 0;
    for (QObject* o : OwnedComponents(&f))
        if (qobject_cast<TPopupMenu*>(o) && o->objectName().startsWith(QLatin1String("pop")) &&
            // menus their pages make and fill themselves (the position lists' and the parts
            // list's variant menus when they open; the orders page's own menus; the position
            // status, quantity, extras, order-number and interval menus and the document version menus of the
            // projects page, the single devices' barcode menu and the export menus that take their creation
            // items; the console's export menu and the log page's menu; the parts page's tools menu and the
            // label menu it opens; the addresses page's print menu; the cost estimates' copy and extras menus;
            // the history lists' export menu and the projects' copy menu; the music page's menus)
            !QStringList{"popBild",      "popTyp",         "popBTyp", "popTel", "popCExp",      "popBProj",
                         "popPPosV",     "popPGPosV",      "popOExp", "popBestellCopy", "popOAr", "pop2D",
                         "popPosStatus", "popPMenge",      "popBVari", "popPPExp", "popPGPExp", "popExp",
                         "popDebugLog",  "popNrCode",      "popPIntv", "popOAuft", "popPEBarcode", "popBExp",
                         "popPExp",      "popPGExp",       "popBarcode", "popPDVers", "popPPDVers", "popPGDVers",
                         "popAdr",       "popPKCopy",      "popPKPExp", "popHExp", "popProjCopy", "popMP3",
                         "popMP3Del"}
                 .contains(o->objectName()))
            ++popups;
    // A new menu with a "pop" name changes this number unless the list above names it. Decide by
    // who fills the menu: one that its page makes and fills belongs in the list.
    EXPECT_EQ(popups, 23);
}

// Calls BuildPopup a second time for a menu the window already has, and checks that the window's
// field, the name lookup and the owned objects agree on the new menu.
TEST(Creation, RebuildingAFilterPopupReplacesItInTheWindowsField) {
    TfrmMain f;
    // A reference to the window's own slot, not a copy of the pointer, so what BuildPopup assigns
    // is visible through it. The old pointer is kept in first purely for comparison and is not
    // dereferenced later.
    TPopupMenu*& field = f.FilterMenus[QStringLiteral("popPPStat")];
    TPopupMenu* first = field;
    ASSERT_EQ(FindComponentAs<TPopupMenu>(&f, QStringLiteral("popPPStat")), first);
    std::vector<QObject*> buttons;
    for (const char* n : {"spPPosKein", "spPPosOffen", "spPPosAktiv", "spPPosFertig", "spPPosPruefen", "spPPosNicht"})
        buttons.push_back(FindComponent(&f, QLatin1String(n)));
    // Takes the slot by the name field, so the old menu can be replaced in place. The handler is
    // found by its name, and the buttons are passed in the order their entries should have.
    BuildPopup(&f, field, QStringLiteral("popPPStat"), PopupHandlerFor(&f, QStringLiteral("mnPPStatClick")), buttons, 0);
    EXPECT_NE(field, first);
    EXPECT_EQ(FindComponentAs<TPopupMenu>(&f, QStringLiteral("popPPStat")), field);
    EXPECT_EQ(field->actions().size(), 6);  // the two extra entries only when added again
    // No event loop runs in this test, so objects marked with deleteLater would stay alive. This
    // delivers the pending deletions for all receivers by hand; without it the replaced menu could
    // still be counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int menus = 0;
    // Adds one for each object with that name, as the comparison's true converts to 1. One result
    // proves that the old menu is gone and not just hidden behind the new one.
    for (QObject* o : OwnedComponents(&f)) menus += o->objectName() == QLatin1String("popPPStat");
    EXPECT_EQ(menus, 1);
}

// Rebuilds the expected minimum height of panBestMain from the heights the panels really have, so
// the check holds when a panel's height is changed.
TEST(Creation, DetailAreaMinimumHeights) {
    TfrmMain f;
    auto* sum1 = FindComponentAs<QWidget>(&f, QStringLiteral("panTopBestell"));
    ASSERT_NE(sum1, nullptr);
    // Fixed share added to the panels. With panel heights of 30, 40, 20 and 10 the expected
    // minimum would be 21 + 100 = 121.
    int expected = 21;
    for (const char* n : {"panTopBestell", "panBestell", "panBestellLief", "panBestellInfo"})
        expected += FindComponentAs<QWidget>(&f, QLatin1String(n))->height();
    auto* enc = FindComponentAs<QWidget>(&f, QStringLiteral("panBestMain"));
    EXPECT_EQ(enc->minimumHeight(), expected);
    EXPECT_EQ(FindComponentAs<QAbstractButton>(&f, QStringLiteral("spBestellDet"))->text(), QStringLiteral("▲"));
    EXPECT_EQ(FindComponentAs<QAbstractButton>(&f, QStringLiteral("spAdrBankDet"))->text(), QStringLiteral("▼"));
    EXPECT_EQ(FindComponentAs<QAbstractButton>(&f, QStringLiteral("spAdrBankDet"))->font().family(),
              QStringLiteral("Arial"));
    // isHidden is used because the window is not shown: isVisible would be false for each child
    // then, whereas isHidden tells whether the widget itself was hidden. The button for this
    // hidden area shows the downward arrow.
    EXPECT_TRUE(FindComponentAs<QWidget>(&f, QStringLiteral("panAdrBank"))->isHidden());
}

// Builds one window without the external function and one with it. The code field is editable and
// the lookup buttons hidden in the first; in the second it is the reverse.
TEST(Creation, WithoutHistErrorCodeTheCodeIsTypedByHand) {
    // Has to come before the window is built, since the result is fixed during construction.
    ExtFunctionList.clear();
    TfrmMain f;
    EXPECT_FALSE(FindComponentAs<QLineEdit>(&f, QStringLiteral("dbedH1ErrCode"))->isReadOnly());
    // each history list (project, device, single device, extras page) its own button
    static const char* const buttons[] = {"spGetErrorCode", "spGetErrorCode2", "spGetErrorCode3", "spGetErrorCode1"};
    // Paired with the buttons by index. The number in a button's name doesn't follow this order:
    // spGetErrorCode1 comes last and belongs to panHistDet3.
    static const char* const panels[] = {"panPHistDet", "panPGHistDet", "panPEHistDet", "panHistDet3"};
    for (int i = 0; i < 4; ++i) {
        auto* b = FindComponentAs<QWidget>(&f, QLatin1String(buttons[i]));
        ASSERT_NE(b, nullptr) << buttons[i];
        EXPECT_TRUE(b->isHidden()) << buttons[i];
        EXPECT_TRUE(FindComponentAs<QWidget>(&f, QLatin1String(panels[i]))->isAncestorOf(b)) << buttons[i];
    }
    // The first window keeps its state; the changed list takes effect in the window built next.
    ExtFunctionList = QStringList{QStringLiteral("HistErrorCode")};
    TfrmMain g;
    EXPECT_TRUE(FindComponentAs<QLineEdit>(&g, QStringLiteral("dbedH1ErrCode"))->isReadOnly());
    for (const char* b : buttons) EXPECT_FALSE(FindComponentAs<QWidget>(&g, QLatin1String(b))->isHidden()) << b;
    // The list is shared by the process, so it is emptied for the tests that follow.
    ExtFunctionList.clear();
}

// A name finds one control: two lists giving a control the same name leave one of them
// unreachable (or, where a page takes over a control it finds, take it from the other list).
TEST(Creation, NoTwoRegisteredControlsShareAName) {
    TfrmMain f;
    // Counts widgets by name; unnamed ones are left out because a lookup by name can't confuse
    // them. Actions, datasets and other objects that aren't widgets are left out as well.
    std::map<QString, int> seen;
    for (QObject* o : OwnedComponents(&f))
        if (qobject_cast<QWidget*>(o) && !o->objectName().isEmpty()) ++seen[o->objectName()];
    for (const auto& [name, count] : seen) EXPECT_EQ(count, 1) << name.toStdString();
}

// Sets a title with the placeholder %DB% during construction and expects it to be replaced by
// protocol and path, joined by a colon.
TEST(Creation, CaptionShowsTheDatabase) {
    const QString protocol = DB().Protocol(), database = DB().Database();
    TfrmMain::Options o;
    // Runs inside the constructor, before the placeholder is replaced. Setting title or database
    // after construction would come too late for the caption.
    o.readConfiguration = [](TfrmMain& f) {
        DB().SetDatabase(QStringLiteral("/tmp/lager.sq3"));
        f.setWindowTitle(QStringLiteral("Lager (%DB%) - Vorak V4.2.24827-64"));
    };
    o.protocolText = QStringLiteral("sqlite-3");
    TfrmMain f(o);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Lager (sqlite-3:/tmp/lager.sq3) - Vorak V4.2.24827-64"));
    // DB() outlives the window, so the saved database and protocol are put back for later tests.
    DB().SetDatabase(database);
    DB().SetProtocol(protocol);
}

// Feeds a protocol text made of parts separated by semicolons. The second part picks the database
// type: 2 is taken over, while 9 ends as type 0.
TEST(Creation, UserDefinedProtocolText) {
    const QString protocol = DB().Protocol();
    QStringList logged;
    // The hook writes into the local list by reference, so it must be removed before the list goes
    // out of scope.
    SetLogHook([&](const QString& m, int, TColor) { logged << m; });
    struct C {
        const char* text;
        int type;
    } cases[] = {{"firebird;2;;UTF8", 2}, {"firebird;9;;UTF8", 0}};
    for (const C& c : cases) {
        TfrmMain::Options o;
        o.protocolText = QLatin1String(c.text);
        TfrmMain f(o);
        EXPECT_EQ(DataBaseTypeIndex, c.type) << c.text;
    }
    EXPECT_TRUE(logged.contains(QStringLiteral("W: Userdefined DB.Protocol=firebird;2;;UTF8")));
    SetLogHook({});
    DB().SetProtocol(protocol);
    // The windows above changed process-wide protocol settings, the type index among them, so
    // these are worked out again from the saved protocol.
    ResolveStartupProtocol(protocol, DB(), 0);
}

// Points the database at a path that can't exist and checks that construction logs the error,
// closes the connection and still runs to its end.
TEST(Creation, FailedSchemaCreationClosesTheConnection) {
    const QString database = DB().Database();
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vorak-test-XXXXXX"));
    const QString blocker = dir.filePath(QStringLiteral("datei"));
    // Makes an empty file; the temporary QFile closes it at the end of the statement. What counts
    // is that a plain file, and not a directory, stands at this path.
    QFile(blocker).open(QIODevice::WriteOnly);
    const QString file = blocker + QStringLiteral("/Vorak.sq3");  // under a plain file: cannot be made
    QStringList logged;
    TfrmMain::Options o;
    o.protocolText = QStringLiteral("sqlite-3");
    // Collects the window's log lines, including those written while the constructor runs, which
    // couldn't be caught by connecting afterwards.
    o.logSink = [&](const QString& t, int, int) { logged << t; };
    o.readConfiguration = [&](TfrmMain&) { DB().SetDatabase(file); };
    TfrmMain f(o);
    EXPECT_TRUE(logged.contains(QStringLiteral("E: Error on Test Database.")));
    EXPECT_FALSE(DB().Connected());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(f.CreationComplete);  // the creation goes on
    DB().SetDatabase(database);
}

// Lets the schema creation start properly and breaks it at the fifth table. Afterwards no
// transaction, no open connection and no half-filled database file may remain.
TEST(Creation, SchemaCreationFailingMidwayLeavesNothingBehind) {
    const QString database = DB().Database();
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vorak-test-XXXXXX"));
    // The directory "neu" doesn't exist yet, so the start has to make it before it can create the
    // file.
    const QString file = dir.filePath(QStringLiteral("neu/Vorak.sq3"));
    QStringList created;
    SetCreatorHook([&](const QString& table) {
        created << table;
        // The name is appended before the size is tested, so the fifth call throws with five names
        // in the list, which is the count expected below.
        if (created.size() == 5) throw Exception(QStringLiteral("disk full"));
    });
    QStringList logged;
    TfrmMain::Options o;
    o.protocolText = QStringLiteral("sqlite-3");
    o.logSink = [&](const QString& t, int, int) { logged << t; };
    o.readConfiguration = [&](TfrmMain&) { DB().SetDatabase(file); };
    TfrmMain f(o);
    // The hook refers to the local list and would throw or write again in later creations, so it
    // is taken out as soon as the window exists.
    SetCreatorHook({});
    EXPECT_EQ(created.size(), 5);  // the failure came after some tables were made
    EXPECT_TRUE(logged.contains(QStringLiteral("E: Error on Test Database.")));
    EXPECT_TRUE(logged.contains(QStringLiteral("E: disk full")));
    EXPECT_FALSE(DB().InTransaction());
    EXPECT_FALSE(DB().Connected());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(f.CreationComplete);
    DB().SetDatabase(database);
}

// Goes through the four combinations of the two connections being open before the window is built.
// Both must be closed afterwards, and the report must appear if at least one was open.
TEST(Creation, ConnectionsLeftOpenAreReportedAndClosed) {
    const QString database = DB().Database(), protocol = DB().Protocol();
    const QString expDatabase = DBExp().Database(), expProtocol = DBExp().Protocol();
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vorak-test-XXXXXX"));
    struct C {
        bool db, exp;
    } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const C& c : cases) {
        // Set anew in each round, because building the window in the round before may have changed
        // the shared connections.
        DB().SetProtocol(QStringLiteral("sqlite-3"));
        DB().SetDatabase(dir.filePath(QStringLiteral("a.sq3")));
        DBExp().SetProtocol(QStringLiteral("sqlite-3"));
        DBExp().SetDatabase(dir.filePath(QStringLiteral("b.sq3")));
        if (c.db) DB().Connect();
        if (c.exp) DBExp().Connect();
        TfrmMain f;
        // count gives how often the text occurs, so two open connections must still yield one
        // message and not two. The conditional covers the whole "c.db || c.exp", as || binds
        // tighter than ?:.
        EXPECT_EQ(f.StartupErrors.count(QStringLiteral("Database connection aktiv!")), c.db || c.exp ? 1 : 0)
            << c.db << c.exp;
        EXPECT_FALSE(DB().Connected());
        EXPECT_FALSE(DBExp().Connected());
    }
    DBExp().SetDatabase(expDatabase);
    DBExp().SetProtocol(expProtocol);
    DB().SetDatabase(database);
    DB().SetProtocol(protocol);
    ResolveStartupProtocol(protocol, DB(), 0);
}

// The help button is enabled with and without a help file. The file decides just whether HelpFile
// is filled.
TEST(Creation, HelpButtonNeedsNoHelpFileWhichIsTheExternalViewers) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vorak-test-XXXXXX"));
    QDir(dir.path()).mkpath(QStringLiteral("bin"));
    QDir(dir.path()).mkpath(QStringLiteral("Hilfe"));
    const QString before = QDir::currentPath();
    // The expected help path "../Hilfe/Vorak.chm" is relative, so the working directory has to be
    // the program's own "bin" directory.
    QDir::setCurrent(dir.filePath(QStringLiteral("bin")));
    TfrmMain::Options o;
    o.programPath = dir.filePath(QStringLiteral("bin/vorak"));
    {
        // The inner block destroys this window before the file is made, so the second window looks
        // at the directory afresh.
        TfrmMain f(o);
        EXPECT_TRUE(FindComponentAs<QWidget>(&f, QStringLiteral("btnHelp"))->isEnabled()) << "the built-in help";
        EXPECT_TRUE(f.HelpFile.isEmpty());
    }
    // An empty file is enough, as the test depends on its presence and not on its contents.
    QFile(dir.filePath(QStringLiteral("Hilfe/Vorak.chm"))).open(QIODevice::WriteOnly);
    {
        TfrmMain f(o);
        EXPECT_TRUE(FindComponentAs<QWidget>(&f, QStringLiteral("btnHelp"))->isEnabled());
        EXPECT_EQ(f.HelpFile, QStringLiteral("../Hilfe/Vorak.chm"));
    }
    // Done before dir goes out of scope and removes the directory, so that the process no longer
    // stands in it.
    QDir::setCurrent(before);
}

// A statement component planted by the configuration hook must have its refresh statement extended
// by the time the constructor returns.
TEST(Creation, RegisteredUpdateStatementsAreRewritten) {
    TZUpdateSQL* upd = nullptr;
    TfrmMain::Options o;
    o.protocolText = QStringLiteral("sqlite-3");
    // The component has to be registered with the window before the rewriting step, and this hook
    // runs early enough for that. The pointer is handed out so the result can be read afterwards.
    o.readConfiguration = [&](TfrmMain& f) {
        upd = MakeComponent<TZUpdateSQL>(&f, QStringLiteral("updTest"), &f);
        upd->Statements.refreshSQL = QStringLiteral("SELECT * FROM t WHERE ID=:ID\n");
    };
    TfrmMain f(o);
    ASSERT_NE(upd, nullptr);
    // The added line follows the statement's own trailing line break, so no second break is put in
    // between.
    EXPECT_EQ(upd->Statements.refreshSQL, QStringLiteral("SELECT * FROM t WHERE ID=:ID\nLIMIT 1 OFFSET 0"));
}

// Binds three edits to fields of different types during construction, then types into them to see
// which characters get through.
TEST(Creation, NumberDataEditsTakeTheirExtraCharacters) {
    // A default-constructed QLocale copies the default locale of this moment, so it must be taken
    // before the next statement replaces it.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // the dataset and its source outlive the window and its edits
    TMemDataset m;
    m.AddField(QStringLiteral("Preis"), TFieldKind::Float);
    m.AddField(QStringLiteral("Nummer"), TFieldKind::Largeint);
    m.AddField(QStringLiteral("Name"), TFieldKind::String, 20);
    m.Open();
    TDataSource src;
    src.SetDataSet(&m);
    std::map<QString, TDBEdit*> edits;
    TfrmMain::Options o;
    o.readConfiguration = [&](TfrmMain& f) {
        for (const char* field : {"Preis", "Nummer", "Name"}) {
            auto* e = MakeComponent<TDBEdit>(&f, QStringLiteral("dbedTest") + QLatin1String(field), &f);
            e->SetDataSource(&src);
            e->SetDataField(QLatin1String(field));
            edits[QLatin1String(field)] = e;
        }
    };
    TfrmMain f(o);
    // A Float field may also take the dot, a Largeint field only the two operators. For a string
    // field the property must not exist at all, which is different from being empty.
    EXPECT_EQ(edits["Preis"]->property("ExtraValidChars").toString(), QStringLiteral("*/."));
    EXPECT_EQ(edits["Nummer"]->property("ExtraValidChars").toString(), QStringLiteral("*/"));
    EXPECT_FALSE(edits["Name"]->property("ExtraValidChars").isValid());
    // With the German locale "1.5*2x" becomes "1,5*2": the dot turns into the decimal comma and x
    // is refused. "7/2.e" loses dot and e and becomes "7/2", as a whole number has no decimals.
    // "a*b" passes unchanged, since text fields aren't filtered.
    const struct {
        const char* field;
        const char* typed;
        const char* text;
    } cases[] = {{"Preis", "1.5*2x", "1,5*2"}, {"Nummer", "7/2.e", "7/2"}, {"Name", "a*b", "a*b"}};
    for (const auto& c : cases) {
        TDBEdit* e = edits[QLatin1String(c.field)];
        e->clear();
        // Sends one key press per character, so the edit's key handling sees each. Setting the
        // text in one go would bypass what is being tested.
        QTest::keyClicks(e, c.typed);
        EXPECT_EQ(e->text(), QLatin1String(c.text)) << c.field;
    }
    QLocale::setDefault(before);
}

// Buttons that react to the right mouse button must show the popup cursor, including one that the
// configuration hook adds. spBNew serves as the counter-example.
TEST(Creation, MouseUpButtonsShowThePopupCursor) {
    TSpeedButton* rightClick = nullptr;
    TfrmMain::Options o;
    o.readConfiguration = [&](TfrmMain& f) {
        rightClick = MakeComponent<TSpeedButton>(&f, QStringLiteral("spTestRightClick"), &f);
        // Must be done while the window is being built, because the cursor is expected on this
        // button as soon as the constructor has returned.
        InstallRightClick(rightClick);
    };
    TfrmMain f(o);
    const QImage popupCursor = f.ScreenCursors.at(-31).pixmap().toImage();
    auto showsPopupCursor = [&](QWidget* w) {
        // Compares pixels, as a widget returns its cursor by value and there is no identity to
        // test. The shape is checked first because other shapes carry no pixmap, and a missing
        // widget counts as false.
        return w && w->cursor().shape() == Qt::BitmapCursor && w->cursor().pixmap().toImage() == popupCursor;
    };
    for (const char* n : {"spBCopy", "spTel1"})
        EXPECT_TRUE(showsPopupCursor(FindComponentAs<QWidget>(&f, QLatin1String(n)))) << n;
    EXPECT_TRUE(showsPopupCursor(rightClick));
    EXPECT_FALSE(showsPopupCursor(FindComponentAs<QWidget>(&f, QStringLiteral("spBNew"))));
}

TEST(Creation, CursorsAndTlsLine) {
    TfrmMain f;
    EXPECT_EQ(f.ScreenCursors.count(-30), 1u);
    EXPECT_EQ(f.ScreenCursors.count(-31), 1u);
    EXPECT_EQ(f.ScreenCursors.at(-31).shape(), Qt::BitmapCursor);
    // Without the library there is no line to look for, so the test ends as skipped; the cursor
    // checks above have run by then.
    if (!f.OpenSSLFound) GTEST_SKIP() << "no TLS library";
    // Fits a line such as: OpenSSL "3.0" found (libssl.so.3,libcrypto.so.3). The anchors at both
    // ends mean that the entry must hold nothing else, so a prefix would break the match.
    const QRegularExpression line(QStringLiteral(R"(^OpenSSL ".+" found \(libssl\.so\.[0-9.]+,libcrypto\.so\.[0-9.]+\)$)"));
    bool found = false;
    // The line may stand anywhere in the log, so the start can write other entries before or after
    // it.
    for (int i = 0; i < f.lstDebug->count(); ++i) found = found || line.match(f.lstDebug->item(i)->text()).hasMatch();
    EXPECT_TRUE(found);
}

// Backup mode builds a reduced window: the timer already runs, while picture strips, filter menus
// and technical-data frames are left out. Code that runs in this mode can't count on finding them.
TEST(Creation, BackupModeStartsTheTimerAndStops) {
    TfrmMain::Options o;
    o.backupMode = true;
    TfrmMain f(o);
    EXPECT_TRUE(f.CreationComplete);
    EXPECT_TRUE(f.tmrBackground->isActive());
    EXPECT_EQ(f.tmrBackground->interval(), 20);
    // Still true because FormActivate has not run. In a normal start it is FormActivate that
    // leaves the timer active, as StartupErrorsShownOnce checks.
    EXPECT_TRUE(f.FirstActivation);
    EXPECT_TRUE(f.PictureStrips.empty());
    EXPECT_EQ(FindComponent(&f, QStringLiteral("popPKFilter")), nullptr);
    EXPECT_EQ(FindComponent(&f, QStringLiteral("tcsiBVari")), nullptr);
}

// Fixes the first four log entries by position, so a line logged earlier in the start would break
// it.
TEST(Creation, StartLinesAreLogged) {
    TfrmMain f;
    // ASSERT, because item() returns null for a missing row and the lines below dereference it.
    ASSERT_GE(f.lstDebug->count(), 4);
    // Just the end of the first line is compared, which leaves room for a changing beginning. The
    // next three are compared by their start, since their ends depend on the build and the screen.
    EXPECT_TRUE(f.lstDebug->item(0)->text().endsWith(QLatin1String(" Start program V4.2.24827-64 (Unix)")));
    EXPECT_TRUE(f.lstDebug->item(1)->text().startsWith(QLatin1String(" IDE: Qt ")));
    EXPECT_TRUE(f.lstDebug->item(2)->text().startsWith(QLatin1String(" Compile: ")));
    EXPECT_TRUE(f.lstDebug->item(3)->text().startsWith(QLatin1String(" DesignDPI: 96 / ActualDPI: ")));
}

// Pointer positions relative to the status bar.
void pointAt(TfrmMain& f, int x) {
    // x is captured by value since the parameter is gone once this function returns; the window is
    // captured by reference and holds the function itself. The global position is worked out at
    // each call, so it stays right after the window is moved or resized.
    f.PointerPos = [&f, x] { return f.stBar->mapToGlobal(QPoint(x, 3)); };
}

// A double-click on the first status panel switches read-only mode; one further right opens the
// extras page and leaves the mode alone.
TEST(ReadOnly, DoubleClickInsideAndOutsidePanel0) {
    struct C {
        int x;
        bool startReadOnly;
        // The border lies at 50: x = 49 still toggles, x = 50 does not. The last case toggles at
        // 300 as well, because startReadOnly makes the pointer position irrelevant.
        bool toggles;
    } cases[] = {{10, false, true}, {49, false, true}, {50, false, false}, {300, false, false}, {300, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        TfrmMain::Options o;
        o.startReadOnly = c.startReadOnly;
        TfrmMain f(o);
        f.resize(800, 600);
        pointAt(f, c.x);
        f.stBarDblClick(f.stBar);
        EXPECT_EQ(f.ReadOnlyMode(), c.toggles);
        EXPECT_EQ(f.stBar->PanelText(0), c.toggles ? QStringLiteral("RO") : QStringLiteral("RW"));
        if (!c.toggles) {
            EXPECT_EQ(f.pgMain->currentWidget()->objectName(), QStringLiteral("tabExtras"));
        }
    }
}

QString shotPath(const char* name) {
    // Uses the build directory from the environment, or the temporary directory if the variable
    // isn't set. The pictures are for viewing; no test compares them.
    return QDir(qEnvironmentVariable("VORAK_BUILD_DIR", QDir::tempPath())).filePath(QLatin1String(name));
}

// Switches to read-only and back through the status bar, and checks buttons, grid, memo, dataset
// and file drops on both sides.
TEST(ReadOnly, ToggleDisablesEditingAndComesBack) {
    TfrmMain f;
    f.resize(1200, 800);
    f.grab().save(shotPath("frmMain_RW.png"));
    // x = 5 is well inside the first panel, whose border lies at 50, so both double-clicks below
    // toggle.
    pointAt(f, 5);
    f.stBarDblClick(f.stBar);
    ASSERT_TRUE(f.ReadOnlyMode());
    f.grab().save(shotPath("frmMain_RO.png"));
    for (const char* n : {"spBNew", "spBCopy", "spBDelete", "cboKiste"})
        EXPECT_FALSE(FindComponentAs<QWidget>(&f, QLatin1String(n))->isEnabled()) << n;
    EXPECT_EQ(FindComponentAs<QAbstractItemView>(&f, QStringLiteral("grdBauteil"))->editTriggers(),
              QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(FindComponentAs<QPlainTextEdit>(&f, QStringLiteral("DBMemoBauteil"))->isReadOnly());
    EXPECT_FALSE(f.acceptDrops());
    // The dataset is locked as well as the controls, so an edit started from code instead of from
    // a control is held off too.
    EXPECT_TRUE(dynamic_cast<TDataSet*>(FindComponent(&f, QStringLiteral("qBauteil")))->ReadOnly());
    EXPECT_TRUE(f.RefuseEdit(EditKind::New));
    f.stBarDblClick(f.stBar);
    EXPECT_FALSE(f.ReadOnlyMode());
    EXPECT_TRUE(FindComponentAs<QWidget>(&f, QStringLiteral("spBNew"))->isEnabled());
    // Going back doesn't simply enable each button: delete needs an open dataset, so it stays
    // disabled here although spBNew is enabled again.
    EXPECT_FALSE(FindComponentAs<QWidget>(&f, QStringLiteral("spBDelete"))->isEnabled());  // qBauteil closed
    EXPECT_FALSE(FindComponentAs<QPlainTextEdit>(&f, QStringLiteral("DBMemoBauteil"))->isReadOnly());
    EXPECT_TRUE(f.acceptDrops());
}

// An in-memory page dataset with one record in edit state.
TMemDataset* editedDataset(TfrmMain& f, bool failPost) {
    // The window owns the dataset, so the returned pointer is valid only as long as the window
    // lives.
    auto* m = MakeComponent<TMemDataset>(&f, QStringLiteral("qTestEdit"), &f);
    // Marks the dataset as one of the pages' queries; the tests below rely on the read-only switch
    // including it.
    m->setProperty("pageQuery", true);
    m->AddField(QStringLiteral("ID"), TFieldKind::Integer);
    m->AddField(QStringLiteral("Name"), TFieldKind::String, 20);
    m->Open();
    // Without a Post the new record stays pending, which is the state the switch has to deal with.
    m->Append();
    m->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("neu"));
    // Throws before the record is stored, so the failure reaches the caller while the dataset is
    // still being edited.
    if (failPost) m->BeforePost = [](TDataSet&) { throw std::runtime_error("post failed"); };
    return m;
}

TEST(ReadOnly, PendingEditIsPostedFirst) {
    TfrmMain f;
    TMemDataset* m = editedDataset(f, false);
    pointAt(f, 5);
    f.stBarDblClick(f.stBar);
    EXPECT_EQ(m->State(), TDataSetState::Browse);
    // One record shows that the pending input was posted; a cancelled one would also leave Browse
    // state but no record.
    EXPECT_EQ(m->RecordCount(), 1);
    EXPECT_TRUE(m->ReadOnly());
    EXPECT_TRUE(f.ReadOnlyMode());
}

// If posting fails, the exception reaches the caller and the window must be as before. That
// requires posting to come before any control, dataset or status text is switched.
TEST(ReadOnly, FailingPostLeavesRW) {
    TfrmMain f;
    editedDataset(f, true);
    pointAt(f, 5);
    EXPECT_THROW(f.stBarDblClick(f.stBar), std::exception);
    EXPECT_EQ(f.stBar->PanelText(0), QStringLiteral("RW"));
    EXPECT_FALSE(f.ReadOnlyMode());
    // Looks at another dataset than the failing one, to show that the lock had not been spread
    // halfway.
    EXPECT_FALSE(dynamic_cast<TDataSet*>(FindComponent(&f, QStringLiteral("qBauteil")))->ReadOnly());
}

// With startRO at 2 the window goes into read-only mode once and then stays there. Both ways back
// are tried: the double-click and a direct call of ToggleReadOnly.
TEST(ReadOnly, LockedStartRO) {
    TfrmMain::Options o;
    o.startRO = 2;
    o.startReadOnly = true;
    TfrmMain f(o);
    pointAt(f, 5);
    f.stBarDblClick(f.stBar);  // the start-up switch into read-only mode
    ASSERT_TRUE(f.ReadOnlyMode());
    f.stBarDblClick(f.stBar);
    f.ToggleReadOnly();
    EXPECT_TRUE(f.ReadOnlyMode());
    EXPECT_EQ(f.stBar->PanelText(0), QStringLiteral("RO"));
}

// The status bar's tag holds the panel's background as 0x00BBGGRR. 0x00C0C0FF therefore means red
// FF, green C0, blue C0; the first case has equal red and blue, so the second is the one that
// shows the byte order.
TEST(ReadOnly, PanelColourFollowsTheTag) {
    struct C {
        int tag;
        QRgb rgb;
    } cases[] = {{0x00A0FFA0, qRgb(0xA0, 0xFF, 0xA0)}, {0x00C0C0FF, qRgb(0xFF, 0xC0, 0xC0)}};
    for (const auto& c : cases) {
        TfrmMain f;
        f.SetStatusText(QStringLiteral("Hallo"), c.tag);
        // A new QImage has undefined contents, so the expected colour can't be there unless
        // stBarDrawPanel filled the area.
        QImage img(60, 20, QImage::Format_RGB32);
        QPainter p(&img);
        f.stBarDrawPanel(p, img.rect());
        // The painter must be finished before the image is read; the pixel taken lies near the
        // upper right corner, away from the start of the text.
        p.end();
        EXPECT_EQ(img.pixel(58, 1), c.rgb | 0xFF000000);
    }
    TfrmMain f;
    // Both values stand for "no colour", so the panel falls back to the palette's window
    // background. Black, which would be 0, therefore can't be chosen through the tag.
    for (int tag : {0, -1}) {
        SetTag(f.stBar, tag);
        QImage img(60, 20, QImage::Format_RGB32);
        QPainter p(&img);
        f.stBarDrawPanel(p, img.rect());
        p.end();
        EXPECT_EQ(QColor(img.pixel(58, 1)), f.stBar->palette().color(QPalette::Window)) << tag;
    }
}

// Activation happens again whenever the user comes back to the window, so collected start errors
// must be shown on the first call alone.
TEST(ShowActivate, StartupErrorsShownOnce) {
    // Declared before the window, so it is still the dialog instance while the window is
    // destroyed.
    Recorder rec;
    TfrmMain f;
    f.StartupErrors = QStringLiteral("Fehler 1\nFehler 2");
    f.FormActivate();
    f.FormActivate();
    // Two errors, one message: the lines are shown together under the caption "Errors", and the
    // second activation adds nothing.
    EXPECT_EQ(rec.shown, QStringList{QStringLiteral("Errors:Fehler 1\nFehler 2")});
    EXPECT_TRUE(f.tmrBackground->isActive());
    EXPECT_EQ(f.tmrBackground->interval(), 20);
    EXPECT_FALSE(f.FirstActivation);
}

// The player's list when no record is shown.
class NoPlayList : public Mp3PlayList {
public:
    // Inactive, empty and at its end from the start, so a loop that runs until Eof stops at once.
    // The moving methods do nothing, as there is no record to move to.
    bool Active() const override { return false; }
    int Count() const override { return 0; }
    qint64 CurrentID() const override { return 0; }
    QString CurrentPath() const override { return {}; }
    QString CurrentText(const char*) const override { return {}; }
    bool Eof() const override { return true; }
    void Next() override {}
    void First() override {}
    void LocateAndCentre(qint64) override {}
};

// FormClose returns whether the window may close. State 1 gives false and keeps the program
// running; 2 and 0 let it close.
TEST(ShowActivate, PlayingMinimisesPausedCloses) {
    struct C {
        int state;
        bool closes;
    } cases[] = {{1, false}, {2, true}, {0, true}};
    for (const auto& c : cases) {
        TfrmMain f;
        NoPlayList list;
        TMp3PlayerCore player(list, nullptr);
        player.MP3State = c.state;
        f.MP3Player = &player;
        EXPECT_EQ(f.FormClose(), c.closes) << c.state;
    }
}

// FormShow pulls a window in normal state back up when it lies too low, but must not touch the
// geometry of a maximised one.
TEST(ShowActivate, ShowLeavesAMaximisedWindowAlone) {
    TfrmMain f;
    // y = 5000 is meant to lie below the screen, so that a correction is due and can be seen.
    f.setGeometry(100, 5000, 800, 600);
    SetWindowStateNo(&f, wsMaximized);
    f.FormShow();
    EXPECT_EQ(f.geometry().y(), 5000);
    SetWindowStateNo(&f, wsNormal);
    // Set again so that the second half starts from the same position and differs from the first
    // in the window state alone.
    f.setGeometry(100, 5000, 800, 600);
    f.FormShow();
    // Only the direction is checked, as the corrected position depends on the screen the test runs
    // on.
    EXPECT_LT(f.geometry().y(), 5000);
}

}  // namespace
