// Information labels from the real main window: the types page's "Info" button prints the
// current variant with the type's template on the label device, a type without template
// disables the button, the grid menu's "Drucke Etikett "Info"" prints the grid's row, the parts
// page's buttons print their records, popBarcode prints the box's variant with its stock, and
// the 2D code describes the sender's dataset when the sender is a query.
#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <deque>
#include <gtest/gtest.h>

#include "app/background.h"
#include "app/forms/fMain.h"
#include "labels/forms/infolabel_form.h"
#include "database/queryfactory.h"
#include "database/dataset.h"
#include "foundation/dialogs.h"
#include "foundation/numberformat.h"
#include "labels/labeldevice.h"
#include "labels/labelsheetrun.h"
#include "mainwindow_fixture.h"
#include "printer_catalog_fake.h"
#include "parts/forms/pagetyp.h"
#include "parts/forms/typtreeview.h"
#include "typtree_fixture.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// Clicks through the main window's label buttons and menu items and checks what was drawn on a
// recording device that stands in for the printer. Each device collects its drawing operations and
// hands them to the fixture's list when it is destroyed, so an entry in that list is one print run
// and can be read after the device is gone. The fixture seeds types, parts, variants and a box,
// then installs the device factory and the answer to the print dialog. Both hooks are shared state
// holding a pointer to the fixture, so they are set after the window's setup and cleared before
// its teardown.
class KeptInfoRecording : public RecordingLabelDevice {
public:
    explicit KeptInfoRecording(std::vector<std::vector<LabelOp>>* jobs) : RecordingLabelDevice(300, 300), jobs_(jobs) {
        // 62 mm at 300 dots per inch: 62 * 300 / 25.4 = 732.28, cut to 732. The sheet is then 752
        // dots wide, and the printable area starts at 10, which leaves 10 dots on either side.
        const int w = int(62 * 300 / 25.4);
        setPaper(QRect(0, 0, w + 20, 3000), QRect(10, 0, w, 3000));
    }
    // The operations are handed over only here, and only if the inherited job counter is above
    // zero. A device dropped after a cancelled dialog therefore adds no empty entry, and the tests
    // can read the size of the list as the number of printed labels.
    ~KeptInfoRecording() override {
        if (jobs > 0) jobs_->push_back(ops);
    }

private:
    // Not owned: points to the fixture's list, which has to outlive the device because the
    // destructor writes to it.
    std::vector<std::vector<LabelOp>>* jobs_;
};

class InfoLabelWindow : public TypeTreeWindowTest {
protected:
    // Type 1 has a template and type 2 has none; variant 100 has its own template besides that of
    // its type, and variant 200 has none. Variant 100 lies in box 1 with two rows, so sums differ
    // from single values (7 + 5 pieces, minimum 2 + 1). Its two orders differ in status, so a sum
    // that ignores the status would show.
    QStringList Seed() const override {
        // "¶" breaks the lines: a backslash would be an escape on MariaDB
        return {"INSERT INTO tree_typ (ID, ID_ID, Bezeichnung, VInfo) VALUES (1, NULL, 'NPN', '$~B20$$LBEZ$¶$A$')",
                "INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (2, NULL, 'Leer')",
                "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Info) VALUES (10, 1, 'BC547', 'Teil $BEZEICHNUNG$')",
                "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (20, 2, 'R1k')",
                "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Barcode, Info) VALUES (100, 10, 'BC547B', '4711', "
                "'$BEZEICHNUNG$¶$B$')",
                "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (200, 20, 'R1k 0805')",
                "INSERT INTO kiste (ID, Bezeichnung, Info) VALUES (1, 'Box 1', 'Kiste $BEZEICHNUNG$')",
                // stock and orders of the variant label
                "INSERT INTO bauteilkiste (ID, Kiste_ID, Bauteil_ID, BauteilVariante_ID, Menge, MengeMin) VALUES (1, 1, 10, 100, 7, 2)",
                "INSERT INTO bauteilkiste (ID, Kiste_ID, Bauteil_ID, BauteilVariante_ID, Menge, MengeMin) VALUES (2, 1, 10, 100, 5, 1)",
                "INSERT INTO bestellen (ID, BauteilVariante_ID, Menge, Status) VALUES (1, 100, 30, 1)",
                "INSERT INTO bestellen (ID, BauteilVariante_ID, Menge, Status) VALUES (2, 100, 99, 3)"};
    }
    // The dialog answer is read through the captured fixture at the moment of the call, so a test
    // can change printAnswer between two clicks without installing a new runner.
    void SetUp() override {
        TypeTreeWindowTest::SetUp();
        SetLabelSheetDevice([this] { return std::make_unique<KeptInfoRecording>(&jobs); });
        Dialogs::setPrintDialogRunner([this](LabelDevice&) { return printAnswer; });
    }
    void TearDown() override {
        SetLabelSheetDevice({});
        Dialogs::setPrintDialogRunner({});
        TypeTreeWindowTest::TearDown();
    }
    // Makes the type current in the tree and runs the pending events, so that the page has reacted
    // before the caller clicks. A failed assertion leaves only this helper; the test itself goes
    // on.
    void select(qint64 typ) {
        ASSERT_NE(tv->ItemOf(typ), nullptr) << typ;
        tv->setCurrentItem(tv->ItemOf(typ));
        QApplication::processEvents();
    }
    // Goes from the part to its variant. The part must be current first and the events run in
    // between, because the variant is then searched in qBVari, the list belonging to that part.
    void showVariant(qint64 part, qint64 variant) {
        showTab("pgMain", "tabBauteil");
        showTab("pgBauteil", "tabBGehause");
        ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), part));
        QApplication::processEvents();
        ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("ID"), variant));
        QApplication::processEvents();
    }
    // The boxes page with its list read again (the seed came after the start).
    void openBoxes() {
        showTab("pgMain", "tabKiste");
        TDataSet* kiste = dataset("qKiste");
        ASSERT_NE(kiste, nullptr);
        if (kiste->Active())
            kiste->Refresh();
        else
            wiring_->OpenDataset(QStringLiteral("qKiste"));
    }
    // Counts the image operations of one job; the comparison adds 0 or 1. An index without a job
    // makes at() throw, so a missing label fails the test instead of reading past the end.
    int images(std::size_t job) const {
        int n = 0;
        for (const LabelOp& op : jobs.at(job)) n += op.kind == LabelOp::Image;
        return n;
    }
    // Gives the text operations in the order they were drawn. Images and fonts are left out, so
    // checks on those go to the operations themselves.
    QStringList texts(std::size_t job) const {
        QStringList out;
        for (const LabelOp& op : jobs.at(job))
            if (op.kind == LabelOp::Text) out << op.text;
        return out;
    }
    // One entry per printed device, oldest first. Tests either count on from the earlier labels or
    // clear the list before the next click.
    std::vector<std::vector<LabelOp>> jobs;
    // What the print dialog returns: true prints, false stands for a cancelled dialog.
    bool printAnswer = true;
};

}  // namespace

TEST_P(InfoLabelWindow, TypeButtonPrintsTheVariantWithTheTypeTemplate) {
    select(1);
    click("spTypInfoEtikett");
    ASSERT_EQ(jobs.size(), 1u);
    const QStringList t = texts(0);
    // The "¶" in the type's template splits the label into two texts: the variant's name and the
    // line below it.
    ASSERT_EQ(t.size(), 2) << t.join('|').toStdString();
    EXPECT_EQ(t[0], QStringLiteral("BC547B"));
    EXPECT_EQ(t[1].size(), 5);  // the date code
    // The font is only in the recorded operation, so the loop finds the name there again.
    for (const LabelOp& op : jobs[0]) {
        if (op.kind == LabelOp::Text && op.text == QLatin1String("BC547B")) {
            EXPECT_TRUE(op.font.bold());
        }
    }

    // a cancelled print dialog prints nothing
    printAnswer = false;
    click("spTypInfoEtikett");
    // The list was not cleared, so 1 is still the first label and the cancelled run added nothing.
    EXPECT_EQ(jobs.size(), 1u);

    // a type without template: nothing printed, the button disabled
    printAnswer = true;
    select(2);
    click("spTypInfoEtikett");
    EXPECT_EQ(jobs.size(), 1u);
    EXPECT_FALSE(control<QAbstractButton>("spTypInfoEtikett")->isEnabled());
}

TEST_P(InfoLabelWindow, GridMenuPrintsTheGridsRow) {
    select(1);
    // Neither routine may still be named in RoutinesToCome(), the button's nor the menu item's.
    for (const TRoutineToCome& r : RoutinesToCome()) {
        EXPECT_NE(QLatin1String(r.name), QLatin1String("mnPopPrintInfoClick"));
        EXPECT_NE(QLatin1String(r.name), QLatin1String("spInfoEtikett"));
    }
    TDataSet* typ = dataset("qTyp");
    ASSERT_NE(typ, nullptr);
    auto* item = FindComponentAs<QAction>(frm_, QStringLiteral("mnPopPrintInfo"));
    ASSERT_NE(item, nullptr);
    // The menu item learns from this property which dataset's row to print, so it must be set
    // before the trigger. The value is stored as QObject* because a QVariant keeps the exact
    // pointer type it was given.
    item->setProperty("TagObject", QVariant::fromValue<QObject*>(typ));
    item->trigger();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(texts(0).contains(QStringLiteral("BC547B")));
}

TEST_P(InfoLabelWindow, BoxesPagePrintsTheBoxLabel) {
    if (QLatin1String(GetParam()) != QLatin1String("sqlite")) GTEST_SKIP() << "one engine is enough for the button";
    openBoxes();
    TDataSet* kiste = dataset("qKiste");
    ASSERT_TRUE(kiste && kiste->Active() && !kiste->IsEmpty());
    ASSERT_TRUE(control<QAbstractButton>("spKInfoEtikett")->isEnabled());
    click("spKInfoEtikett");
    ASSERT_EQ(jobs.size(), 1u);
    // The box's own template "Kiste $BEZEICHNUNG$" with the name "Box 1" filled in.
    EXPECT_EQ(texts(0), QStringList{QStringLiteral("Kiste Box 1")});
}

// Checks the figures behind the variant label directly on the query, without a print. The stock
// and the minimum are summed over both box rows: 7 + 5 = 12 and 2 + 1 = 3.
TEST_P(InfoLabelWindow, VariantLabelQueryGivesTheStockFigures) {
    std::unique_ptr<TZReadOnlyQuery> q = OpenVariantStockQuery(100, QStringLiteral("extra"));
    ASSERT_FALSE(q->IsEmpty());
    EXPECT_EQ(q->FieldByName(QStringLiteral("MENGE"))->AsLargeInt(), 12);
    EXPECT_EQ(q->FieldByName(QStringLiteral("MENGEMIN"))->AsLargeInt(), 3);
    // Only the order with status 1 counts; with the 99 pieces of the order in status 3 the sum
    // would be 129.
    EXPECT_EQ(q->FieldByName(QStringLiteral("BESTELLSUM"))->AsLargeInt(), 30);
    // No project uses the variant, and the sum over no rows is NULL, not 0.
    EXPECT_TRUE(q->FieldByName(QStringLiteral("PROJSUM"))->IsNull());
    EXPECT_EQ(q->FieldByName(QStringLiteral("BBEZEICHNUNG"))->AsString(), QStringLiteral("BC547"));
    // The second argument comes back as a column of its own, while VINFO carries the template of
    // the type and not the variant's.
    EXPECT_EQ(q->FieldByName(QStringLiteral("VINFO2"))->AsString(), QStringLiteral("extra"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("VINFO"))->AsString(), QString::fromUtf8("$~B20$$LBEZ$¶$A$"));
}

TEST_P(InfoLabelWindow, PartsPageButtonsPrintTheirRecords) {
    if (QLatin1String(GetParam()) != QLatin1String("sqlite")) GTEST_SKIP() << "one engine is enough for the buttons";
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    showVariant(10, 100);
    struct Case {
        const char* button;
        QStringList lines;
        int barcodes;
    };
    // The variant's template has two lines, but "$B$" is drawn as an image. So the label gives one
    // text and one image, while the part's label is text only.
    const Case cases[] = {{"spBInfoEtikett", {QStringLiteral("Teil BC547")}, 0},
                          {"spVInfoEtikett", {QStringLiteral("BC547B")}, 1}};
    for (const Case& c : cases) {
        // Emptied per button, so that job 0 is the label of this click.
        jobs.clear();
        auto* b = control<QAbstractButton>(c.button);
        ASSERT_NE(b, nullptr) << c.button;
        EXPECT_EQ(b->text(), QStringLiteral("Info"));
        EXPECT_EQ(b->toolTip(), QStringLiteral("Info Etikett"));
        ASSERT_TRUE(b->isEnabled()) << c.button;
        click(c.button);
        ASSERT_EQ(jobs.size(), 1u) << c.button;
        EXPECT_EQ(texts(0), c.lines) << c.button;
        EXPECT_EQ(images(0), c.barcodes) << c.button;
    }
    // a part without Info: its button is off
    showVariant(20, 200);
    EXPECT_FALSE(control<QAbstractButton>("spBInfoEtikett")->isEnabled());
}

TEST_P(InfoLabelWindow, BarcodeMenuPrintsTheBoxesVariantWithItsStock) {
    // The default template is shared beyond this test, so it is kept here and put back right after
    // the last print, before that print is checked.
    const QString saved = BauteilVarianteInfo;
    BauteilVarianteInfo = QStringLiteral("$BBEZEICHNUNG$: $MENGE$ Stk");
    openBoxes();
    QApplication::processEvents();
    TDataSet* content = dataset("qKisteB");
    ASSERT_TRUE(content && content->Active() && !content->IsEmpty());
    auto* print = control<QWidget>("spKPrint");
    // Asks for the context menu by signal, as a right click on the button would, so no mouse event
    // is needed.
    emit print->customContextMenuRequested(QPoint(1, 1));
    auto* pop = control<QMenu>("popBarcode");
    ASSERT_TRUE(pop && pop->isVisible());
    QAction* vari = control<QAction>("mnDruckInfoVari");
    ASSERT_NE(vari, nullptr);
    EXPECT_TRUE(vari->isVisible());
    EXPECT_EQ(vari->text(), QStringLiteral("Drucke Etikett Bauteil Variante \"Info\""));
    pop->close();
    vari->trigger();
    ASSERT_EQ(jobs.size(), 1u);
    // the variant's own template: the default text is not added
    EXPECT_EQ(texts(0), QStringList{QStringLiteral("BC547B")});
    // without the variant's and the type's template the default text prints, with the stock
    // of both rows
    exec("UPDATE bauteilvariante SET Info=NULL WHERE ID=100");
    exec("UPDATE tree_typ SET VInfo=NULL WHERE ID=1");
    // The same action again: the new label has to follow the templates just removed in the
    // database, not those of the first print.
    vari->trigger();
    BauteilVarianteInfo = saved;
    ASSERT_EQ(jobs.size(), 2u);
    // "$BBEZEICHNUNG$: $MENGE$ Stk" with the part's name and 7 + 5 pieces.
    EXPECT_EQ(texts(1), QStringList{QStringLiteral("BC547: 12 Stk")});

    // outside the boxes page the variant item stays hidden
    showTab("pgMain", "tabBauteil");
    // The signal alone makes the menu set the visibility of its items again, without opening it.
    emit control<QMenu>("popBarcode")->aboutToShow();
    EXPECT_FALSE(control<QAction>("mnDruckInfoVari")->isVisible());
}

// The 2D part code's record: the sender's dataset for "$B2D$" when it is a query, for "$B2D+$"
// only when it is an updatable one; otherwise the page's record (none given).
class PartCodeProbe : public InfoLabelHost {
public:
    // Finds no record for any sender, so a dataset that reaches PartCode() can only come from the
    // sender itself.
    TDataSet* FindQuery(QObject*) override { return nullptr; }
    // Notes the flag and the dataset it was called with and returns a fixed text, so the label
    // still gets a code to draw.
    QString PartCode(bool withFixed, TDataSet* given) override {
        calls.push_back({withFixed, given});
        return QStringLiteral("CODE");
    }
    QString TypePath(qint64) override { return {}; }
    QString VariantDefault() const override { return {}; }
    QString StockPlaceDefault() const override { return {}; }
    QString SingleDeviceDefault() const override { return {}; }
    std::vector<std::pair<bool, TDataSet*>> calls;
};

TEST_P(InfoLabelWindow, PartCodeDescribesTheSendersQuery) {
    if (QLatin1String(GetParam()) != QLatin1String("sqlite")) GTEST_SKIP() << "no SQL of its own";
    // The marker is selected as the Info column, so the row brings its own template and no table
    // has to be changed.
    const char* sql = "SELECT ID, Bezeichnung, '%1' AS Info FROM bauteilvariante WHERE ID=100";
    for (const char* marker : {"$B2D$", "$B2D+$"}) {
        std::unique_ptr<TZReadOnlyQuery> ro(CreateROQuery());
        ro->SQL().SetText(QString::fromLatin1(sql).arg(QLatin1String(marker)));
        ro->Open();
        std::unique_ptr<TZQuery> rw(CreateQuery());
        rw->SQL().SetText(QString::fromLatin1(sql).arg(QLatin1String(marker)));
        rw->Open();
        const bool fixed = QLatin1String(marker) == QLatin1String("$B2D+$");
        struct Case {
            TDataSet* ds;
            QObject* sender;
            TDataSet* given;
        };
        QObject button;
        // With "$B2D$" the read-only query is passed on, with "$B2D+$" it becomes null. The
        // updatable query is passed on for both markers. With a plain button as sender nothing is
        // given, although the printed dataset is the same updatable query.
        const Case cases[] = {{ro.get(), ro.get(), fixed ? nullptr : ro.get()}, {rw.get(), rw.get(), rw.get()}, {rw.get(), &button, nullptr}};
        for (const Case& c : cases) {
            PartCodeProbe probe;
            jobs.clear();
            EXPECT_TRUE(PrintInfoLabel(frm_, probe, c.ds, c.sender)) << marker;
            ASSERT_EQ(probe.calls.size(), 1u) << marker;
            EXPECT_EQ(probe.calls[0].first, fixed) << marker;
            EXPECT_EQ(probe.calls[0].second, c.given) << marker;
            ASSERT_EQ(jobs.size(), 1u);
            EXPECT_EQ(images(0), 1) << marker;  // the code, below no text line
        }
    }
}

TEST_P(InfoLabelWindow, CancelledPrintPutsThe2DCodeOnTheClipboard) {
    if (QLatin1String(GetParam()) != QLatin1String("sqlite")) GTEST_SKIP() << "no SQL of its own";
    // Written before the datasets are opened, so that the row shown on the page already has the
    // new template.
    exec("UPDATE bauteilvariante SET Info='$BEZEICHNUNG$$B2D$' WHERE ID=100");
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    showVariant(10, 100);
    // Emptied first, so that an image found afterwards can only come from this click.
    QGuiApplication::clipboard()->clear();
    printAnswer = false;
    click("spVInfoEtikett");
    EXPECT_TRUE(jobs.empty());
    const QImage code = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(code.isNull());
    EXPECT_EQ(code.width() % 4, 0);  // 4 px per module
}

// The label printer of the run: with two installed printers the first label goes to the label
// printer among them; later labels start on the printer and copies chosen in the last print
// dialog. Placeholders print what the field shows (a price as the grid shows it: "1,50" with
// the German decimal comma), not the stored value ("1.5").
TEST_P(InfoLabelWindow, LabelsPrintOnTheChosenLabelPrinter) {
    if (QLatin1String(GetParam()) != QLatin1String("sqlite")) GTEST_SKIP() << "the printer choice has no SQL";
    exec("UPDATE bauteilvariante SET Info='$BEZEICHNUNG$ $EPREIS$', EPreis=1.5 WHERE ID=100");
    SetLabelPrinterCatalog([](LabelDevice& d) -> std::unique_ptr<PrinterCatalog> {
        return std::make_unique<NamedPrinters>(static_cast<RecordingLabelDevice&>(d),
                                               QStringList{QStringLiteral("Büro Laser"), QStringLiteral("Brother QL-700")});
    });
    struct Ask {
        QString printer;  // the printer the dialog opened on
        int copies;       // the copies it proposed
    };
    std::vector<Ask> asked;
    // One answer per click; an empty name keeps the printer the dialog opened on. Clicks 1 and 2
    // keep it with 2 copies, click 3 changes to the laser with 1 copy, and click 4 keeps whatever
    // is proposed then.
    std::deque<std::pair<QString, int>> answers{{QString(), 2}, {QString(), 2}, {QStringLiteral("Büro Laser"), 1}, {QString(), 1}};
    Dialogs::setPrintDialogRunner([&](LabelDevice& d) {
        // Noted before the answer is applied, so the list shows what the program proposed and not
        // what the user chose.
        asked.push_back({d.printerName(), d.copies()});
        const auto [printer, copies] = answers.front();
        answers.pop_front();
        if (!printer.isEmpty()) static_cast<RecordingLabelDevice&>(d).setPrinterName(printer);
        d.setCopies(copies);
        return true;
    });
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    showVariant(10, 100);
    const QString price = dataset("qBVari")->FieldByName(QStringLiteral("EPreis"))->DisplayText();
    EXPECT_EQ(price, FormatFloat(QStringLiteral("0.00"), 1.5));
    for (int i = 0; i < 4; ++i) click("spVInfoEtikett");
    // Cleared here because the fixture's teardown resets only the device factory and the dialog
    // runner.
    SetLabelPrinterCatalog({});
    ASSERT_EQ(jobs.size(), 4u);
    const QString line = QStringLiteral("BC547B ") + price;
    const QStringList twice{line, line};
    // Both copies are recorded in the same job: the line appears twice, while four clicks still
    // give four jobs.
    EXPECT_EQ(texts(0), twice);
    EXPECT_EQ(texts(1), twice);
    EXPECT_EQ(texts(3), QStringList{line});
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].printer, QStringLiteral("Brother QL-700"));
    EXPECT_EQ(asked[1].printer, QStringLiteral("Brother QL-700"));
    EXPECT_EQ(asked[1].copies, 2);
    EXPECT_EQ(asked[3].printer, QStringLiteral("Büro Laser"));  // the user's choice stays
    EXPECT_EQ(asked[3].copies, 1);
}

// Runs each test once per engine name; the name is also the suffix of the test, so a failure shows
// its engine.
INSTANTIATE_TEST_SUITE_P(Backends, InfoLabelWindow, ::testing::Values("sqlite", "postgresql", "mariadb"),
                         [](const auto& info) { return std::string(info.param); });
