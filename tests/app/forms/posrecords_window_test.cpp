// Position records in the window the program shows: a new position from the tab's New
// button, a saved change of a stamped position with its version copy, the delete from the
// tab's Delete button, the buttons after open, and the detail panel following the row.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "../../../bench/parts_page_db.h"
#include "../../projects/data/positions_fixture.h"
#include "../../projects/data/projekt_fixture.h"
#include "foundation/configvalues.h"
#include "mainwindow_fixture.h"
#include "parts/forms/pagebauteil.h"
#include "parts/partspage.h"
#include "projects/data/forms/positions_form.h"
#include "projects/data/versions.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/grideditors.h"
#include "ui/forms/statusbutton.h"
#include "database/handlers.h"
#include "media/forms/bildstrip.h"
#include "techdata/forms/fTecDataShowInline.h"
#include "techdata/tecdataframe.h"
#include "ui/colors.h"
#include "ui/fielddisplay_handlers.h"

using namespace vorak;
using test::PositionFixture;
using test::ProjektFixture;

namespace {

class PPosRecordWindow : public test::MainWindowTest {
protected:
    // "Netzteil Platine" chosen in the tree, its positions tab shown; T1 stamped for
    // version "Rev A" and carrying history and cost lines.
    void openPositions(const QStringList& extra = {}) {
        start();
        ProjektFixture::seed([this](const QString& sql) { exec(sql); });
        PositionFixture::seed([this](const QString& sql) { exec(sql); });
        for (const QString& sql : extra) exec(sql);
        exec({"UPDATE projektpos SET ProjektVersion_ID=301 WHERE ID=701",
              "INSERT INTO historie (ID, Projekt_ID, ProjektPos_ID, Bezeichnung) VALUES (801, 102, 701, 'Bestückt')",
              "INSERT INTO kostenpos (ID, Kosten_ID, ProjektPos_ID, Bezeichnung) VALUES (802, 1, 701, 'Teil')"});
        frm_->show();
        showTab("pgMain", "tabProjekt");
        settle();
        clickNode(QStringLiteral("Netzteil Platine"));
        showTab("pgProjekt", "tabPPos");
        settle();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    void clickNode(const QString& text) {
        auto* tv = control<QTreeView>("tvProjekt");
        tv->expandAll();
        const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                        Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(hits.isEmpty()) << text.toStdString();
        tv->scrollTo(hits.first());
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
        settle();
    }
    TDataSet* pos() { return dataset("qPPos"); }
    // The status is read-only in the list: the status buttons unlock it for their write.
    void setStatus(int status) {
        TField* f = pos()->FieldByName(QStringLiteral("Status"));
        ASSERT_TRUE(f->ReadOnly());
        f->SetReadOnly(false);
        f->SetAsInteger(status);
        f->SetReadOnly(true);
    }
    void locate(const char* name) { ASSERT_TRUE(pos()->Locate(QStringLiteral("Bezeichnung"), QString::fromUtf8(name))); }
    bool enabled(const char* name) { return control<QWidget>(name)->isEnabled(); }
    QString stockVariants() {
        TDataSet& stock = frm_->PageBauteil->Logic().qLagerPPos.Query;
        if (!stock.Active()) return QStringLiteral("closed");
        QStringList out;
        for (int r = 0; r < stock.RecordCount(); ++r)
            out << stock.RowValue(r, stock.FieldByName(QStringLiteral("BauteilVariante_ID"))).toString();
        return out.join(QLatin1Char(','));
    }
};

}  // namespace

TEST_F(PPosRecordWindow, NewButtonAppendsAPositionWithItsDefaults) {
    openPositions();
    EXPECT_TRUE(enabled("spPNew1"));
    EXPECT_FALSE(enabled("spPSave1"));
    click("spPNew1");
    EXPECT_TRUE(enabled("spPSave1"));
    EXPECT_TRUE(enabled("spPAbort1"));
    pos()->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("R9"));
    click("spPSave1");
    EXPECT_FALSE(enabled("spPSave1"));
    const QList<QVariant> row = column(QStringLiteral(
        "SELECT Projekt_ID || '|' || SMD || '|' || Top || '|' || Art || '|' || Druck || '|' || Menge || '|' || "
        "COALESCE(Status, 'NULL') FROM projektpos WHERE Bezeichnung='R9'"));
    EXPECT_EQ(row, QList<QVariant>{QStringLiteral("102|0|1|0|1|1.0|NULL")});
    // the first edit after an insert reads the list again and still finds the row; the next does not
    int opens = 0;
    const TDataSet::Handler before = pos()->BeforeOpen;
    pos()->BeforeOpen = [&opens, before](TDataSet& ds) {
        ++opens;
        before(ds);
    };
    pos()->Edit();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(pos()->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("R9"));
    pos()->Cancel();
    pos()->Edit();
    EXPECT_EQ(opens, 1);
    pos()->Cancel();
    pos()->BeforeOpen = before;
}

TEST_F(PPosRecordWindow, SavingAStampedPositionKeepsItsVersionState) {
    openPositions();
    locate("T1");
    pos()->Edit();
    pos()->FieldByName(QStringLiteral("Menge"))->SetAsFloat(4);
    click("spPSave1");
    EXPECT_EQ(column(QStringLiteral("SELECT Menge || '|' || COALESCE(ProjektVersion_ID, 0) || '|' || "
                                    "COALESCE(ID_ID_Version, 0) FROM projektpos WHERE Bezeichnung='T1' ORDER BY ID")),
              (QList<QVariant>{QStringLiteral("4.0|0|0"), QStringLiteral("2.0|301|701")}));
    // the second save of the same row makes no further copy
    locate("T1");
    pos()->Edit();
    pos()->FieldByName(QStringLiteral("Menge"))->SetAsFloat(5);
    click("spPSave1");
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projektpos WHERE Bezeichnung='T1'")), 2);
}

TEST_F(PPosRecordWindow, DeleteButtonKeepsStampedRowsAndUnlinksThem) {
    openPositions();
    locate("T1");
    dialogs_.yesAnswers = {false};
    click("spPDelete1");
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projektpos WHERE Bezeichnung='T1'")), 1) << "answered No";
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM historie WHERE ProjektPos_ID=701")), 1);

    click("spPDelete1");
    EXPECT_EQ(column(QStringLiteral("SELECT COALESCE(Geloescht, 0) || '|' || COALESCE(ProjektVersion_ID, 0) FROM "
                                    "projektpos WHERE Bezeichnung='T1' ORDER BY ID")),
              (QList<QVariant>{QStringLiteral("1|0"), QStringLiteral("0|301")}));
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM historie WHERE ProjektPos_ID=701")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM kostenpos WHERE ProjektPos_ID=701")), 0);
    EXPECT_EQ(pos()->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("T2")) << "the next row";

    // an unstamped row without copies leaves the table; the last row hands over to the previous
    pos()->Last();
    const QString last = pos()->FieldByName(QStringLiteral("Bezeichnung"))->AsString();
    click("spPDelete1");
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projektpos WHERE Bezeichnung='%1'").arg(last)), 0);
    EXPECT_EQ(pos()->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("T5"));
}

TEST_F(PPosRecordWindow, ButtonsFollowVersionViewAndClose) {
    openPositions();
    EXPECT_TRUE(enabled("spPNew1"));
    EXPECT_TRUE(enabled("spPDelete1"));
    clickNode(QStringLiteral("Netzteil Trafo"));  // no positions
    EXPECT_TRUE(enabled("spPNew1"));
    EXPECT_FALSE(enabled("spPDelete1"));
    EXPECT_FALSE(enabled("spPCopy1"));
    pos()->Close();
    for (const char* b : {"spPNew1", "spPCopy1", "spPDelete1", "spPSave1", "spPAbort1"}) EXPECT_FALSE(enabled(b)) << b;
    // the device list's close leaves its New button to the device's own enabling
    showTab("pgProjMain", "tabPGeraet");
    settle();
    CallHandler(frm_, QStringLiteral("qPGPosDoOpen"), nullptr);
    TDataSet* device = dataset("qPGPos");
    ASSERT_TRUE(device && device->Active());
    control<QWidget>("spPGNew1")->setEnabled(true);
    control<QWidget>("spPGPStatus")->setEnabled(true);
    device->Close();
    EXPECT_TRUE(enabled("spPGNew1"));
    EXPECT_FALSE(enabled("spPGPStatus"));
    EXPECT_FALSE(enabled("spPGDelete1"));
}

TEST_F(PPosRecordWindow, PPosDisplayUiFollowsTheCurrentRow) {
    openPositions();
    // the status buttons: NULL presses "Kein", 3 "Fertig", 6 leaves them as they were
    locate("T1");
    EXPECT_TRUE(control<TSpeedButton>("spPPosKein")->Down());
    locate("T3");
    EXPECT_TRUE(control<TSpeedButton>("spPPosFertig")->Down());
    EXPECT_FALSE(control<TSpeedButton>("spPPosKein")->Down());
    locate("T4");
    EXPECT_TRUE(control<TSpeedButton>("spPPosFertig")->Down());
    // the stock rows follow the row's variant; typing in the row does not reopen them
    locate("T1");
    EXPECT_EQ(stockVariants(), QStringLiteral("211,211"));
    locate("T2");  // BC547C, related variants shown
    EXPECT_TRUE(stockVariants().contains(QStringLiteral("212")));
    int opened = 0;
    frm_->PageBauteil->Logic().qLagerPPos.Query.AfterOpen = [&opened](TDataSet&) { ++opened; };
    pos()->Edit();
    pos()->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("T2x"));
    pos()->FieldByName(QStringLiteral("Wert"))->SetAsString(QStringLiteral("1k"));
    EXPECT_EQ(opened, 0);
    pos()->Cancel();
    locate("T5");  // no variant: the list closes
    EXPECT_EQ(stockVariants(), QStringLiteral("closed"));
    frm_->PageBauteil->Logic().qLagerPPos.Query.AfterOpen = nullptr;
}

TEST_F(PPosRecordWindow, PPosDisplayUiPanelFollowsThePartAndItsVariant) {
    // the LED button shows, and follows its enable rule, only with a serial port configured
    struct KeepPort {
        QString kept = COMPort;
        ~KeepPort() { COMPort = kept; }
    } keepPort;
    writeIni("[Programm]\nCOMPort=ttyLED\n");
    openPositions();
    exec("UPDATE bauteilvariante SET Foto_ID=55 WHERE ID=211");
    int fills = 0;
    const int listener = DB().AddStatementListener([&fills](const QString& sql, StatementKind) {
        if (sql.startsWith(QLatin1String("SELECT l.ID, l.Bezeichnung as Bz"))) ++fills;
    });
    auto* cases = control<QComboBox>("cboPPosCase");
    auto* parts = control<QComboBox>("cboPPosBauteil");
    ASSERT_GT(parts->findData(qlonglong(PositionFixture::Part)), 0) << "the page switch fills the part choice";
    auto caseIds = [cases] {
        QList<qint64> out;
        for (int i = 0; i < cases->count(); ++i) out << cases->itemData(i).toLongLong();
        return out;
    };
    locate("T5");  // no part: the variant choice is off and empty
    EXPECT_FALSE(cases->isEnabled());
    EXPECT_EQ(cases->count(), 0);
    fills = 0;
    locate("T1");
    EXPECT_EQ(fills, 1);
    EXPECT_TRUE(cases->isEnabled());
    EXPECT_EQ(caseIds(), (QList<qint64>{0, 211, 212, 213}));
    EXPECT_EQ(cases->currentData().toLongLong(), PositionFixture::BC547B);
    EXPECT_EQ(parts->currentData().toLongLong(), PositionFixture::Part);
    // the position's pictures: its own set first, then the variant's
    TBildList* strip = nullptr;
    for (const auto& st : frm_->PictureStrips)
        if (st->Name == QLatin1String("BildProjektPos")) strip = st.get();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->FotoID2, 55);
    EXPECT_FALSE(strip->ReadOnly);
    // the technical data of the row's variant
    auto* frame = dynamic_cast<TfrmTecDataShowInline*>(FindComponent(frm_, TecDataFrameName(QStringLiteral("tcsiPPos"))));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->LastVarianteID, PositionFixture::BC547B);
    // another position of the same part only selects its variant
    locate("T2");
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(cases->currentData().toLongLong(), PositionFixture::BC547C);
    EXPECT_EQ(strip->FotoID2, 0);
    // after a page switch the list is filled again
    showTab("pgMain", "tabBauteil");
    showTab("pgMain", "tabProjekt");
    settle();
    EXPECT_EQ(fills, 2);
    EXPECT_EQ(cases->currentData().toLongLong(), PositionFixture::BC547C);
    // a cancelled edit shows the stored variant again
    pos()->Edit();
    {
        const QSignalBlocker block(cases);
        cases->setCurrentIndex(cases->findData(qlonglong(PositionFixture::BC557)));
    }
    pos()->Cancel();
    EXPECT_EQ(fills, 3);
    EXPECT_EQ(cases->currentData().toLongLong(), PositionFixture::BC547C);
    DB().RemoveStatementListener(listener);

    // the storage LED: a variant with stock rows, not for work time
    locate("T1");
    EXPECT_TRUE(enabled("spPLED"));
    locate("T5");
    locate("T3");  // the stock list was closed by the row before
    EXPECT_FALSE(enabled("spPLED"));
    locate("T1");
    EXPECT_TRUE(enabled("spPLED"));
    // the production checks need units still to build
    EXPECT_FALSE(enabled("spProjMengeTest"));
    EXPECT_FALSE(enabled("spProjMengePruefe"));
    TDataSet* projekt = dataset("qProjekt");
    projekt->Edit();
    projekt->FieldByName(QStringLiteral("MengeOffen"))->SetAsInteger(3);
    projekt->Post();
    locate("T2");
    EXPECT_TRUE(enabled("spProjMengeTest"));
    EXPECT_TRUE(enabled("spProjMengePruefe"));
}

TEST_F(PPosRecordWindow, PPosDisplayUiPartsPageListsThePartsPositionsWithTheirStatus) {
    openPositions();
    exec("UPDATE projektpos SET Status=6 WHERE ID=701");
    // the parts page on the positions' part
    TDataSet& part = frm_->PageBauteil->Logic().qBauteil;
    part.Close();
    static_cast<TZQuery&>(part).SQL().SetText(QStringLiteral("SELECT * FROM bauteil WHERE ID=411"));
    part.Open();
    showTab("pgMain", "tabBauteil");
    settle();
    showTab("pgBauteil", "tabBProjekt");
    settle();
    TDataSet* q = dataset("qBProjekt");
    ASSERT_TRUE(q && q->Active());
    auto* grid = control<TDBGrid>("grdBProjekt");
    auto* d = grid->findChild<TDBGridDelegate*>();
    ASSERT_NE(d, nullptr);
    struct Case {
        const char* row;
        const char* text;
        TColor colour;
    };
    // the part's first variant: T1 (made status 6 above) and T3
    const Case cases[] = {{"T3", "fertig", 0x00A0FFA0u}, {"T1", "n.v. CSV Import", 0x00FFC0FFu}};
    for (const Case& c : cases) {
        ASSERT_TRUE(q->Locate(QStringLiteral("Bezeichnung"), QString::fromLatin1(c.row))) << c.row;
        TField* status = q->FieldByName(QStringLiteral("Status"));
        EXPECT_EQ(status->DisplayText(), QString::fromUtf8(c.text)) << c.row;
        const int row = q->CurrentRow();
        // painted while the other row is current (the current row is highlighted)
        ASSERT_TRUE(q->Locate(QStringLiteral("ID"), qlonglong(row == 0 ? q->RowValue(1, q->FieldByName(QStringLiteral("ID"))).toLongLong()
                                                                      : q->RowValue(0, q->FieldByName(QStringLiteral("ID"))).toLongLong())));
        EXPECT_EQ(d->CellColorsFor(grid->Model().index(row, grid->Model().ColumnOf(status)), false).brush, c.colour) << c.row;
    }
}

TEST_F(PPosRecordWindow, PPosRecordFieldsShowTheirLabelsTextsAndFormats) {
    openPositions();
    // the part's name as the shared part text knows it: from an order line
    exec({"UPDATE projektpos SET Art=0 WHERE ID=701", "INSERT INTO bestellen (ID, Bauteil_ID, Archiv) VALUES (951, 411, 0)"});
    MainFieldDisplay().ClearPartNameCache();
    // the variant names as this database has them (the caches outlive a test's window)
    MainFieldDisplay().ClearVariantCaches();
    CallHandler(frm_, QStringLiteral("qPPosDoOpen"), nullptr);
    locate("T1");
    struct Case {
        const char* field;
        const char* label;
        bool shown, readOnly;
        const char* text;  // nullptr: not compared
    };
    const Case cases[] = {
        {"Bauteil", "Bauteil", true, false, "Transistor"},
        {"Bauteil_ID", "Bauteil ID", false, false, nullptr},
        {"BauteilVariante", "Variante", true, false, nullptr},
        {"Gehause", "Gehäuse", true, false, nullptr},
        {"Variante", "Best.Variante", true, false, "A"},
        {"Status", "Status", true, true, ""},
        {"Menge", "Menge", true, false, nullptr},
        {"Top", "Top", true, false, "Ja"},
        {"Art", "Art", true, false, "Bauteil"},
        {"GBez", "LagerGehäuse", true, true, nullptr},
        {"ProjektVersion_ID", "Version", false, true, "Rev A (1 A)"},
        {"Geloescht", "Gelöscht", false, true, nullptr},
        {"IDGUID", "IDGUID", false, true, nullptr},
    };
    for (const Case& c : cases) {
        TField* f = pos()->FieldByName(QLatin1String(c.field));
        ASSERT_NE(f, nullptr) << c.field;
        EXPECT_EQ(f->DisplayLabel(), QString::fromUtf8(c.label)) << c.field;
        EXPECT_EQ(f->Visible(), c.shown) << c.field;
        EXPECT_EQ(f->ReadOnly(), c.readOnly) << c.field;
        if (c.text) {
            EXPECT_EQ(f->DisplayText(), QString::fromUtf8(c.text)) << c.field;
        }
    }
    EXPECT_FALSE(pos()->FieldByName(QStringLiteral("BauteilVariante"))->DisplayText().isEmpty());
    EXPECT_EQ(pos()->FieldByName(QStringLiteral("Menge"))->DisplayFormat(), QStringLiteral("0.####"));
    EXPECT_EQ(pos()->FieldByName(QStringLiteral("Rabatt"))->DisplayFormat(), QStringLiteral("0.0##"));
    EXPECT_EQ(pos()->FieldByName(QStringLiteral("PosX"))->DisplayFormat(), QStringLiteral("0.0###"));
    // the device list names its variant kind "LagerArt"
    showTab("pgProjMain", "tabPGeraet");
    settle();
    CallHandler(frm_, QStringLiteral("qPGPosDoOpen"), nullptr);
    TDataSet* device = dataset("qPGPos");
    ASSERT_TRUE(device && device->Active());
    EXPECT_EQ(device->FieldByName(QStringLiteral("VArt"))->DisplayLabel(), QStringLiteral("LagerArt"));
    EXPECT_EQ(pos()->FieldByName(QStringLiteral("VArt"))->DisplayLabel(), QStringLiteral("VArt"));
}

TEST_F(PPosRecordWindow, PPosDisplayUiGridShowsStatusColours) {
    openPositions();
    locate("T1");
    auto* grid = control<TDBGrid>("grdPPos");
    // the colour pipeline still paints under the in-grid editors
    auto* d = grid->findChild<TDBGridDelegate*>();
    ASSERT_NE(d, nullptr);
    TDataSet* q = pos();
    auto brush = [&](const char* name, const char* field) {
        for (int r = 0; r < q->RecordCount(); ++r)
            if (q->RowValue(r, q->FieldByName(QStringLiteral("Bezeichnung"))).toString() == QLatin1String(name))
                return d->CellColorsFor(grid->Model().index(r, grid->Model().ColumnOf(q->FieldByName(QLatin1String(field)))),
                                        false)
                    .brush;
        ADD_FAILURE() << name;
        return TColor(0);
    };
    struct Case {
        const char* row;
        TColor status;
    };
    // T3 "fertig", T4 "n.v. CSV Import", T6 status 9
    for (const Case& c : {Case{"T3", 0x00A0FFA0u}, Case{"T4", 0x00FFC0FFu}, Case{"T6", clBtnFace}})
        EXPECT_EQ(brush(c.row, "Status"), c.status) << c.row;
    // every fixture variant has status 0: the colour of the parts page's first status button
    EXPECT_EQ(brush("T3", "VStatus"), clBtnFace);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Status"))->DisplayText(), QString());
}

// The variant's status is painted in the colour the parts page's status button of that
// value has when the cell is painted: a button given another colour recolours the cell.
TEST_F(PPosRecordWindow, PPosDisplayUiVariantStatusTakesTheButtonsColourAtPaintTime) {
    openPositions({"UPDATE bauteilvariante SET Status=7 WHERE ID=213", "UPDATE bauteilvariante SET Status=9 WHERE ID=212"});
    auto* grid = control<TDBGrid>("grdPPos");
    auto* d = grid->findChild<TDBGridDelegate*>();
    ASSERT_NE(d, nullptr);
    TDataSet* q = pos();
    auto brush = [&](const char* name) {
        for (int r = 0; r < q->RecordCount(); ++r)
            if (q->RowValue(r, q->FieldByName(QStringLiteral("Bezeichnung"))).toString() == QLatin1String(name))
                return d->CellColorsFor(grid->Model().index(r, grid->Model().ColumnOf(q->FieldByName(QStringLiteral("VStatus")))),
                                        false)
                    .brush;
        ADD_FAILURE() << name;
        return TColor(0);
    };
    locate("T1");
    struct Case {
        const char* row;     // its variant's status
        TColor before;       // the button's own colour
        const char* button;  // the button recoloured; nullptr: none has the status
        TColor after;
    };
    const Case cases[] = {
        {"T3", clBtnFace, "spBLagerS0", 0x00123456},  // status 0
        {"T4", 0x0000B0FF, "spBLagerS7", 0x00654321}, // status 7
        {"T6", clBtnFace, nullptr, clBtnFace},        // status 9: no button
    };
    for (const Case& c : cases) EXPECT_EQ(brush(c.row), c.before) << c.row;
    for (const Case& c : cases)
        if (c.button) {
            auto* b = dynamic_cast<TStatusButton*>(control<QWidget>(c.button));
            ASSERT_NE(b, nullptr) << c.button;
            b->SetColor(c.after);
        }
    for (const Case& c : cases) EXPECT_EQ(brush(c.row), c.after) << c.row;
}

// The status text and the drawing of the position grids run for every painted cell: they are
// on the trace at LogLevel 1 only, and at the higher levels they write no trace lines.
TEST_F(PPosRecordWindow, PPosDisplayUiCellHandlersTraceOnlyAtLevelOne) {
    openPositions();
    locate("T3");
    CallHandler(frm_, QStringLiteral("dsPPosDataChange"), nullptr);
    TDataSet* vb = dataset("qPPosVB");
    ASSERT_TRUE(vb && vb->Active() && !vb->IsEmpty());
    struct Grid {
        const char* grid;
        TDataSet* ds;
        const char* trace;
    };
    const Grid grids[] = {{"grdPPos", pos(), "TfrmMain.grdPPosDrawColumnCell"},
                          {"grdPPosV", vb, "TfrmMain.grdPPosBDrawColumnCell"}};
    // what the trace holds while a cell's text is drawn, and while the status text asks for a hint
    QStringList atText;
    QStringList atHint;
    for (const Grid& g : grids) {
        TField* f = g.ds->FieldByName(QStringLiteral("Bezeichnung"));
        f->OnGetText = [&atText](TField& field, QString& text, bool) {
            TraceScope probe(QStringLiteral("Probe"));
            atText << TraceNames();
            text = field.AsString();
        };
    }
    auto paintCells = [&] {
        QImage image(200, 30, QImage::Format_RGB32);
        QPainter painter(&image);
        for (const Grid& g : grids) {
            auto* grid = control<TDBGrid>(g.grid);
            auto* d = grid->findChild<TDBGridDelegate*>();
            ASSERT_NE(d, nullptr) << g.grid;
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 200, 30);
            option.font = grid->font();
            option.widget = grid;
            d->paint(&painter, option, grid->Model().index(0, grid->Model().ColumnOf(g.ds->FieldByName(QStringLiteral("Bezeichnung")))));
        }
        PositionStatusGetText([&atHint](int) {
            atHint << TraceNames();
            return QStringLiteral("offen");
        }, 1);
    };
    const int old = LogLevel;
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        atText.clear();
        atHint.clear();
        const qsizetype logged = logLines().size();
        const int depth = TraceDepth();
        LogLevel = level;
        paintCells();
        // the status text of the list itself, as the grid shows it
        const QString shown = pos()->FieldByName(QStringLiteral("Status"))->DisplayText();
        LogLevel = old;
        EXPECT_EQ(shown, QStringLiteral("fertig"));
        EXPECT_EQ(TraceDepth(), depth);
        for (const Grid& g : grids) EXPECT_EQ(atText.contains(QLatin1String(g.trace)), level == 1) << g.trace;
        EXPECT_EQ(atHint.contains(QStringLiteral("TfrmMain.qPPosStatusGetText")), level == 1);
        const QStringList lines = logLines().mid(logged);
        // the probe shows that trace lines are written at level 2; the cell handlers write none
        EXPECT_EQ(lines.filter(QStringLiteral("Probe")).isEmpty(), level < 2) << lines.join('\n').toStdString();
        for (const char* name : {"DrawColumnCell", "qPPosStatusGetText"})
            EXPECT_TRUE(lines.filter(QLatin1String(name)).isEmpty()) << lines.join('\n').toStdString();
    }
}

TEST_F(PPosRecordWindow, DemoVersionKeepsWhatItShowedAfterSaveAndDelete) {
    start();
    bench::FillDemoDb(DB());
    frm_->show();
    showTab("pgMain", "tabProjekt");
    settle();
    clickNode(QStringLiteral("Netzteil"));
    showTab("pgProjekt", "tabPPos");
    settle();
    ASSERT_TRUE(pos()->Locate(QStringLiteral("Symbol"), QStringLiteral("T2")));
    const qint64 t2 = pos()->FieldByName(QStringLiteral("ID"))->AsLargeInt();
    pos()->Edit();
    pos()->FieldByName(QStringLiteral("Menge"))->SetAsFloat(2);
    click("spPSave1");
    EXPECT_EQ(column(QStringLiteral("SELECT Menge || '|' || (ProjektVersion_ID IS NULL) || '|' || COALESCE(ID_ID_Version, '') "
                                    "FROM projektpos WHERE Symbol='T2' ORDER BY ID")),
              (QList<QVariant>{QStringLiteral("2.0|1|"), QStringLiteral("1.0|0|%1").arg(t2)}));

    ASSERT_TRUE(pos()->Locate(QStringLiteral("Bezeichnung"), QStringLiteral("Kühlkörper")));
    click("spPDelete1");
    EXPECT_EQ(column(QStringLiteral("SELECT COALESCE(Geloescht, 0) || '|' || COALESCE(ProjektVersion_ID, 0) FROM projektpos "
                                    "WHERE Bezeichnung='Kühlkörper' ORDER BY COALESCE(ID_ID_Version, 0)"))
                  .size(),
              2);
    EXPECT_EQ(number(QStringLiteral("SELECT Geloescht FROM projektpos WHERE Bezeichnung='Kühlkörper' AND ID_ID_Version IS NULL")), 1);
    QStringList shown;
    for (int r = 0; r < pos()->RecordCount(); ++r) shown << pos()->RowValue(r, pos()->FieldByName(QStringLiteral("Bezeichnung"))).toString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Kühlkörper")));

    // the version still shows T2 with 1 and the heat sink
    SetTag(control<QAction>("mnPVersZeig"), 1);
    CallHandler(frm_, QStringLiteral("mnPPosVarianteClick"), nullptr);
    ASSERT_TRUE(pos()->Locate(QStringLiteral("Symbol"), QStringLiteral("T2")));
    EXPECT_EQ(pos()->FieldByName(QStringLiteral("Menge"))->AsFloat(), 1.0);
    EXPECT_TRUE(pos()->Locate(QStringLiteral("Bezeichnung"), QStringLiteral("Kühlkörper")));
}

TEST_F(PPosRecordWindow, VersionViewSavesStatusOnTheShownRowOnly) {
    start();
    bench::FillDemoDb(DB());
    frm_->show();
    showTab("pgMain", "tabProjekt");
    settle();
    clickNode(QStringLiteral("Netzteil"));
    showTab("pgProjekt", "tabPPos");
    settle();
    SetTag(control<QAction>("mnPVersZeig"), 1);
    CallHandler(frm_, QStringLiteral("mnPPosVarianteClick"), nullptr);
    EXPECT_FALSE(enabled("spPNew1"));
    const double before = number(QStringLiteral("SELECT COUNT(*) FROM projektpos"));
    ASSERT_TRUE(pos()->Locate(QStringLiteral("Symbol"), QStringLiteral("T1")));
    // the status button "P" sets "prüfen" and leaves the row in edit
    ASSERT_TRUE(enabled("spPPosPruefen"));
    click("spPPosPruefen");
    EXPECT_EQ(pos()->State(), TDataSetState::Edit);
    EXPECT_EQ(pos()->FieldByName(QStringLiteral("Status"))->AsInteger(), 4);
    EXPECT_TRUE(control<TSpeedButton>("spPPosPruefen")->Down());
    click("spPSave1");
    EXPECT_EQ(number(QStringLiteral("SELECT Status FROM projektpos WHERE Symbol='T1' AND ID_ID_Version IS NOT NULL")), 4);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projektpos")), before) << "no further copy";
    // another column: nothing written, the reason shown, the edit stays open
    pos()->Edit();
    pos()->FieldByName(QStringLiteral("Menge"))->SetAsFloat(9);
    click("spPSave1");
    EXPECT_EQ(pos()->State(), TDataSetState::Edit);
    EXPECT_TRUE(dialogs_.messages.contains(QStringLiteral("In der Versionsansicht können nur Status und Preise geändert werden.")));
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projektpos WHERE Symbol='T1' AND Menge=9")), 0);
    pos()->Cancel();
}

namespace {

// The editor the position grid picks for a column of the current row (nullptr: its own).
QWidget* posEditorFor(TDBGrid* grid, TDataSet* q, const char* field) {
    auto* d = dynamic_cast<GridEditorDelegate*>(grid->itemDelegate());
    if (!d || !d->OnSelectEditor) return nullptr;
    QWidget* editor = nullptr;
    d->OnSelectEditor(grid, q->FieldByName(QLatin1String(field)), editor);
    return editor;
}

void choose(QWidget* editor, int index) {
    auto* c = qobject_cast<QComboBox*>(editor);
    ASSERT_NE(c, nullptr);
    c->setCurrentIndex(index);
    emit c->activated(index);
}

}  // namespace

TEST_F(PPosRecordWindow, PPosDisplayUiGridEditors) {
    openPositions();
    auto* grid = control<TDBGrid>("grdPPos");
    // read-only mode keeps the grid's own editor
    MainState().ReadOnlyMode = true;
    EXPECT_EQ(posEditorFor(grid, pos(), "SMD"), nullptr);
    MainState().ReadOnlyMode = false;
    // a variant of kind 1 shows the kind list disabled
    exec("UPDATE bauteilvariante SET Art=1 WHERE ID=211");
    CallHandler(frm_, QStringLiteral("qPPosDoOpen"), nullptr);
    locate("T1");
    QWidget* art = posEditorFor(grid, pos(), "Art");
    ASSERT_NE(art, nullptr);
    EXPECT_FALSE(art->isEnabled());
    locate("T2");
    art = posEditorFor(grid, pos(), "Art");
    ASSERT_NE(art, nullptr);
    EXPECT_TRUE(art->isEnabled());
    choose(art, 2);
    EXPECT_EQ(pos()->FieldByName(QStringLiteral("Art"))->AsInteger(), 2);
    pos()->Cancel();

    // "Ja" in the SMD editor of an empty list: a new position with SMD 1
    clickNode(QStringLiteral("Netzteil Trafo"));
    ASSERT_TRUE(pos()->IsEmpty());
    QWidget* smd = posEditorFor(grid, pos(), "SMD");
    ASSERT_NE(smd, nullptr);
    choose(smd, 1);
    EXPECT_EQ(pos()->State(), TDataSetState::Insert);
    EXPECT_EQ(pos()->FieldByName(QStringLiteral("SMD"))->AsInteger(), 1);
    EXPECT_EQ(pos()->FieldByName(QStringLiteral("Projekt_ID"))->AsLargeInt(), ProjektFixture::Trafo);
    pos()->Cancel();
}

TEST_F(PPosRecordWindow, AfterPostAddsNewVariantNamesOnce) {
    openPositions();
    locate("T5");
    pos()->Edit();
    pos()->FieldByName(QStringLiteral("Variante"))->SetAsString(QStringLiteral("X/Y|A"));
    click("spPSave1");
    auto* combo = control<QComboBox>("cboPPosVariante");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    EXPECT_EQ(items.count(QStringLiteral("X")), 1);
    EXPECT_EQ(items.count(QStringLiteral("Y")), 1);
    EXPECT_EQ(items.count(QStringLiteral("A")), 1) << "A was there already";
    EXPECT_EQ(items.indexOf(QStringLiteral("Y")), 0) << "new names go first";
    QStringList menu;
    for (QAction* a : control<TPopupMenu>("popPPosV")->actions()) menu << a->text();
    EXPECT_EQ(menu.count(QStringLiteral("X")), 1);
    EXPECT_EQ(menu.count(QStringLiteral("A")), 1);
    EXPECT_EQ(menu.indexOf(QStringLiteral("X")), 2) << "each new name at index 1";
}

TEST_F(PPosRecordWindow, StatusIntoOrOutOfFinishedRefreshesThePartsVariantList) {
    openPositions();
    // the parts page shows the positions' part
    TDataSet& bVari = frm_->PageBauteil->Logic().qBVari;
    TDataSet& part = frm_->PageBauteil->Logic().qBauteil;
    part.Close();
    static_cast<TZQuery&>(part).SQL().SetText(QStringLiteral("SELECT * FROM bauteil WHERE ID=411"));
    part.Open();
    if (!bVari.Active()) {
        static_cast<TZQuery&>(bVari).SQL().SetText(QStringLiteral("SELECT * FROM bauteilvariante WHERE Bauteil_ID=411"));
        bVari.Open();
    }
    int refreshed = 0;
    bVari.AfterRefresh = [&refreshed](TDataSet&) { ++refreshed; };
    struct Case {
        const char* row;
        int status;
        int refreshes;
    };
    // T2 from 0 to 3, T3 from 3 to 1, T1 from NULL to 2
    for (const Case& c : {Case{"T2", 3, 1}, Case{"T3", 1, 1}, Case{"T1", 2, 0}}) {
        refreshed = 0;
        locate(c.row);
        pos()->Edit();
        setStatus(c.status);
        click("spPSave1");
        EXPECT_EQ(refreshed, c.refreshes) << c.row;
    }
    bVari.AfterRefresh = nullptr;
}

TEST_F(PPosRecordWindow, PPosDisplayUiRowsAcrossVersionsOfACopy) {
    start();
    bench::FillDemoDb(DB());
    frm_->show();
    showTab("pgMain", "tabProjekt");
    settle();
    clickNode(QStringLiteral("Netzteil"));
    showTab("pgProjekt", "tabPPos");
    settle();
    SetTag(control<QAction>("mnPVersZeig"), 1);
    CallHandler(frm_, QStringLiteral("mnPPosVarianteClick"), nullptr);
    ASSERT_TRUE(pos()->Locate(QStringLiteral("Symbol"), QStringLiteral("T1")));
    const qint64 copy = pos()->FieldByName(QStringLiteral("ID"))->AsLargeInt();
    const qint64 base = pos()->FieldByName(QStringLiteral("ID_ID_Version"))->AsLargeInt();
    ASSERT_GT(base, 0) << "the version shows T1's copy";
    TDataSet* vb = dataset("qPPosVB");
    ASSERT_NE(vb, nullptr);
    QList<qint64> ids;
    for (int r = 0; r < vb->RecordCount(); ++r) ids << vb->RowValue(r, vb->FieldByName(QStringLiteral("ID"))).toLongLong();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<qint64>{std::min(base, copy), std::max(base, copy)}));
    EXPECT_EQ(Tag(vb), copy);
    // the tab shows them: the copy with its version's caption, in the colour of that version's status
    auto* grid = control<TDBGrid>("grdPPosV");
    ASSERT_EQ(grid->DataSet(), vb);
    // the version column under the position list's title; keys and links are no columns
    EXPECT_EQ(vb->FieldByName(QStringLiteral("ProjektVersion_ID"))->DisplayLabel(), QStringLiteral("Version"));
    for (const char* key : {"ID", "ID_ID", "ID_ID_Version", "Projekt_Pos_ID", "Projekt_ID", "IDGUID", "Geloescht"})
        EXPECT_LT(grid->Model().ColumnOf(vb->FieldByName(QLatin1String(key))), 0) << key;
    ASSERT_TRUE(vb->Locate(QStringLiteral("ID"), qlonglong(copy)));
    TField* version = vb->FieldByName(QStringLiteral("ProjektVersion_ID"));
    EXPECT_TRUE(version->DisplayText().startsWith(QLatin1String("Rev A"))) << version->DisplayText().toStdString();
    const int copyRow = vb->CurrentRow();
    const int stamp = int(number(QStringLiteral("SELECT ProjektVersion_ID FROM projektpos WHERE ID=%1").arg(copy)));
    const int status = int(number(QStringLiteral("SELECT Status FROM projektversion WHERE ID=%1").arg(stamp)));
    ASSERT_TRUE(vb->Locate(QStringLiteral("ID"), qlonglong(base)));  // painted while the base row is current
    auto* d = grid->findChild<TDBGridDelegate*>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->CellColorsFor(grid->Model().index(copyRow, grid->Model().ColumnOf(version)), false).brush,
              TColor(VersionStatusColor(status)));
    // the current row's status and version in their colours XORed with $1F1F1F
    struct Cell {
        const char* field;
        TColor color;
    };
    const int baseStatus = int(number(QStringLiteral("SELECT COALESCE(Status, 0) FROM projektpos WHERE ID=%1").arg(base)));
    // the focused cell on the name, so both coloured cells of the row are row-highlighted
    const int name = grid->Model().ColumnOf(vb->FieldByName(QStringLiteral("Bezeichnung")));
    ASSERT_GE(name, 0);
    grid->setCurrentIndex(grid->Model().index(vb->CurrentRow(), name));
    for (const Cell& c : {Cell{"ProjektVersion_ID", clBtnFace},
                          Cell{"Status", TColor(PositionStatusVersionColor(baseStatus))}}) {
        const int column = grid->Model().ColumnOf(vb->FieldByName(QLatin1String(c.field)));
        ASSERT_GE(column, 0) << c.field;
        EXPECT_EQ(d->CellColorsFor(grid->Model().index(vb->CurrentRow(), column), false).brush,
                  TColor(ColorToRGB(c.color) ^ 0x1F1F1Fu))
            << c.field;
    }
}

// The key is no column of the grid; after the list is opened again a change typed into the grid
// is saved on its own row, and the delete button removes that row.
TEST_F(PPosRecordWindow, HiddenKeyStillSavesAndDeletesTheRowAfterReopening) {
    openPositions();
    auto* grid = control<TDBGrid>("grdPPos");
    ASSERT_FALSE(pos()->FieldByName(QStringLiteral("ID"))->Visible());
    for (int c = 0; c < grid->Model().columnCount(); ++c)
        EXPECT_NE(grid->Model().ColumnField(c)->FieldName(), QStringLiteral("ID")) << c;
    for (int round = 0; round < 2; ++round) {
        CallHandler(frm_, QStringLiteral("qPPosDoOpen"), nullptr);
        settle();
    }
    locate("T3");
    EXPECT_EQ(pos()->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 703);
    const int menge = grid->Model().ColumnOf(pos()->FieldByName(QStringLiteral("Menge")));
    ASSERT_GE(menge, 0);
    ASSERT_TRUE(grid->Model().setData(grid->Model().index(pos()->CurrentRow(), menge), QStringLiteral("9"), Qt::EditRole));
    click("spPSave1");
    EXPECT_EQ(column(QStringLiteral("SELECT ID || '|' || Menge FROM projektpos WHERE Bezeichnung IN ('T2', 'T3', 'T4') "
                                    "ORDER BY ID")),
              (QList<QVariant>{QStringLiteral("702|1.0"), QStringLiteral("703|9.0"), QStringLiteral("704|5.0")}));

    CallHandler(frm_, QStringLiteral("qPPosDoOpen"), nullptr);
    settle();
    locate("T3");
    click("spPDelete1");
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM projektpos ORDER BY ID")),
              (QList<QVariant>{701, 702, 704, 705, 706}));
}

namespace {

QStringList comboIds(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemData(i).toString();
    return out;
}

}  // namespace

TEST_F(PPosRecordWindow, PPosDisplayUiPartAndVariantChoiceWriteThePosition) {
    // a second part "Diode" with its only variant in a package, priced
    openPositions({"INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (412, 1, 'Diode')",
                   "INSERT INTO gehause (ID, Bezeichnung) VALUES (31, 'SOD80')",
                   "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Gehause_ID, Barcode, EPreis, Bezeichnung) "
                   "VALUES (214, 412, 0, 1, 31, 'D214', 0.5, '1N4148')"});
    auto* parts = control<QComboBox>("cboPPosBauteil");
    auto* cases = control<QComboBox>("cboPPosCase");
    EXPECT_TRUE(parts->isVisible()) << "the choice is on the positions tab";
    // T5 has no part: choosing the transistor (three variants) leaves the variant open
    locate("T5");
    choose(parts, parts->findData(qlonglong(PositionFixture::Part)));
    EXPECT_EQ(pos()->State(), TDataSetState::Edit);
    EXPECT_EQ(pos()->FieldByName(QStringLiteral("Bauteil_ID"))->AsLargeInt(), PositionFixture::Part);
    EXPECT_EQ(pos()->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("Transistor"));
    EXPECT_TRUE(pos()->FieldByName(QStringLiteral("BauteilVariante_ID"))->IsNull());
    EXPECT_EQ(comboIds(cases), (QStringList{"0", "211", "212", "213"}));
    EXPECT_TRUE(cases->isEnabled());
    choose(cases, cases->findData(qlonglong(PositionFixture::BC547C)));
    click("spPSave1");
    EXPECT_EQ(column(QStringLiteral("SELECT Bauteil_ID || '|' || BauteilVariante_ID || '|' || Bezeichnung || '|' || Wert "
                                    "FROM projektpos WHERE ID=705")),
              QList<QVariant>{QStringLiteral("411|212|Transistor|BC547C")});

    // the grid's part editor is a copy of the panel's combo and acts through its handler:
    // the diode's only variant comes with it, with its package, flag and price
    locate("T2");
    QWidget* editor = posEditorFor(control<TDBGrid>("grdPPos"), pos(), "Bauteil");
    ASSERT_NE(editor, nullptr);
    auto* copy = qobject_cast<QComboBox*>(editor);
    ASSERT_NE(copy, nullptr);
    choose(copy, copy->findData(412));
    EXPECT_EQ(parts->currentData().toLongLong(), 412);
    EXPECT_EQ(cases->currentData().toLongLong(), 214);
    click("spPSave1");
    EXPECT_EQ(column(QStringLiteral("SELECT Bauteil_ID || '|' || BauteilVariante_ID || '|' || Wert || '|' || Gehause || '|' || "
                                    "SMD || '|' || Barcode || '|' || EPreis FROM projektpos WHERE ID=702")),
              QList<QVariant>{QStringLiteral("412|214|1N4148|SOD80|1|D214|0.5")});

    // an arrow key changes the choice only while the position is being edited
    locate("T1");
    QTest::keyClick(parts, Qt::Key_Down);
    EXPECT_EQ(pos()->State(), TDataSetState::Browse);
    EXPECT_EQ(parts->currentData().toLongLong(), PositionFixture::Part);
    pos()->Edit();
    QTest::keyClick(parts, Qt::Key_Down);
    EXPECT_NE(parts->currentData().toLongLong(), PositionFixture::Part);
    EXPECT_EQ(pos()->FieldByName(QStringLiteral("Bauteil_ID"))->AsLargeInt(), parts->currentData().toLongLong());
    pos()->Cancel();

    // read-only mode: the choice writes nothing and shows the row's part again
    locate("T1");
    MainState().ReadOnlyMode = true;
    choose(parts, parts->findData(412));
    MainState().ReadOnlyMode = false;
    EXPECT_EQ(pos()->State(), TDataSetState::Browse);
    EXPECT_EQ(parts->currentData().toLongLong(), PositionFixture::Part);
}

TEST_F(PPosRecordWindow, PPosRecordGridColumnsFollowTheFieldTable) {
    openPositions();
    auto* grid = control<TDBGrid>("grdPPos");
    auto columns = [grid] {
        QStringList out;
        for (int c = 0; c < grid->Model().columnCount(); ++c) out << grid->Model().ColumnField(c)->FieldName();
        return out;
    };
    const QStringList table = {"Bezeichnung", "ArtikelNr", "Status", "Bemerkung", "Bauteil", "BauteilVariante",
                               "Symbol", "Wert", "Gehause", "Menge", "EPreis", "Rabatt", "GPreis", "Art", "Variante",
                               "PosX", "PosY", "Top", "SMD", "Barcode", "Verwandt", "Kennz", "Handbuch", "Info",
                               "LMenge", "VStatus", "GBez", "SNr"};
    EXPECT_EQ(columns().mid(0, table.size()), table);
    EXPECT_EQ(grid->ButtonStyle(QStringLiteral("Druck")), TColumnButtonStyle::CheckBox);
    // a column the user moved keeps its place when the list is read again
    pos()->FieldByName(QStringLiteral("SNr"))->SetIndex(0);
    CallHandler(frm_, QStringLiteral("qPPosDoOpen"), nullptr);
    settle();
    EXPECT_EQ(columns().value(0), QStringLiteral("SNr"));
}

TEST_F(PPosRecordWindow, AfterPostFillsThePositionCombosOfHistoryAndCostLines) {
    openPositions();
    locate("T5");
    pos()->Edit();
    pos()->FieldByName(QStringLiteral("Wert"))->SetAsString(QStringLiteral("10k"));
    click("spPSave1");
    auto* hist = control<QComboBox>("cboH1Pos");
    auto* cost = control<QComboBox>("cboPKPPos");
    // the project's positions, an empty item first; the cost lines' combo holds the same
    EXPECT_EQ(hist->itemData(0).toLongLong(), 0);
    EXPECT_GE(hist->findData(705), 1);
    EXPECT_EQ(hist->count(), int(number(QStringLiteral("SELECT COUNT(*) FROM projektpos WHERE Projekt_ID=102"))) + 1);
    EXPECT_EQ(comboIds(cost), comboIds(hist));
    // a delete fills them again, without the deleted position
    locate("T5");
    click("spPDelete1");
    EXPECT_LT(hist->findData(705), 0);
    EXPECT_EQ(comboIds(cost), comboIds(hist));
}

TEST_F(PPosRecordWindow, PPosDisplayUiStatusTextIsTheHintOfItsButton) {
    openPositions();
    locate("T3");  // status 3
    TField* status = pos()->FieldByName(QStringLiteral("Status"));
    EXPECT_EQ(status->DisplayText(), QStringLiteral("fertig"));
    control<QWidget>("spPPosFertig")->setToolTip(QStringLiteral("finished"));
    EXPECT_EQ(status->DisplayText(), QStringLiteral("finished"));
    locate("T4");  // status 6 has no button
    EXPECT_EQ(status->DisplayText(), QStringLiteral("n.v. CSV Import"));
    EXPECT_EQ(control<QAbstractButton>("spPPosFertig")->text(), QStringLiteral("F"));
    EXPECT_EQ(control<QAbstractButton>("spPPosKein")->text(), QStringLiteral("-"));
}

TEST_F(PPosRecordWindow, PPosDisplayUiCostLineKindGoesToTheListOfTheTabInFront) {
    openPositions({"INSERT INTO kostenpos (ID, Kosten_ID, Bezeichnung, Art) VALUES (803, 2, 'Gehäuse', 0)"});
    // the cost lines of both pages, opened on one line each
    auto open = [this](const char* name, int id) {
        auto* q = dynamic_cast<TZQuery*>(dataset(name));
        EXPECT_NE(q, nullptr) << name;
        if (!q) return q;
        q->Close();
        q->SQL().SetText(QStringLiteral("SELECT * FROM kostenpos WHERE ID=%1").arg(id));
        q->SetUpdateTable(QStringLiteral("kostenpos"));
        q->Open();
        return q;
    };
    QComboBox kinds;
    kinds.addItems({"Bauteil", "Arbeitszeit", "Kleinmaterial"});
    struct Case {
        const char* tab;
        int kind;
    };
    for (const Case& c : {Case{"tabPGeraet", 2}, Case{"tabPProjekt", 1}}) {
        showTab("pgProjMain", c.tab);
        settle();
        // (opened after the switch: a record shown opens its own estimates and their lines)
        TZQuery* project = open("qPKostPos", 802);
        TZQuery* device = open("qPGKostPos", 803);
        ASSERT_TRUE(project && device);
        kinds.setCurrentIndex(c.kind);
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("qPKosPosArtEdit"), &kinds));
        TDataSet& written = QLatin1String(c.tab) == QLatin1String("tabPGeraet") ? *device : *project;
        ASSERT_EQ(written.State(), TDataSetState::Edit) << c.tab;
        written.Post();
    }
    EXPECT_EQ(column(QStringLiteral("SELECT ID || '|' || Art FROM kostenpos WHERE ID IN (802, 803) ORDER BY ID")),
              (QList<QVariant>{QStringLiteral("802|1"), QStringLiteral("803|2")}));
}
