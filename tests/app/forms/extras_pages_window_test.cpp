// The knowledge base, the global work log and the appointments of the extras page in the
// window the program builds: the topic tree and the topic picker filtering the notes, a new
// note taking the selected topic, the status buttons and filter, a knowledge or history hit
// of the search page shown on its sheet, the effort typed as hours and minutes, the links of
// an entry, the appointments with their colours around the turn of the year, and the reload
// of all lists.
#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QTreeWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "app/forms/mainhandlers.h"
#include "database/dataset.h"
#include "extras/forms/pagewissen.h"
#include "foundation/dialogs.h"
#include "labels/labeldevice.h"
#include "labels/labelsheetrun.h"
#include "mainwindow_fixture.h"
#include "testutil.h"
#include "topicpicker_fake.h"
#include "ui/colors.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/typauswahl.h"

using namespace vorak;
using namespace vorak::test;

namespace {

class ExtrasPagesWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(start());
    }
    void seedNotes() {
        exec({"INSERT INTO wissen (ID, Bezeichnung, Thema, Status) VALUES (1, 'Schaltregler', 'Bauteile/Netzteile', 3)",
              "INSERT INTO wissen (ID, Bezeichnung, Thema, Status) VALUES (2, 'Ohne Thema', NULL, NULL)",
              "INSERT INTO wissen (ID, Bezeichnung, Thema, Status) VALUES (3, 'Lagerung', 'Bauteile', 0)",
              "INSERT INTO wissen (ID, Bezeichnung, Thema, Status) VALUES (4, 'Bauteilliste', 'BauteileX', 3)",
              "INSERT INTO wissen (ID, Bezeichnung, Thema, Status) VALUES (5, 'Bücher', 'O''Neil', 1)"});
    }
    void showWissen() {
        showTab("pgMain", "tabExtras");
        showTab("pgExtra", "tabExtraLog");
        showTab("pgExtra", "tabExtraWissen");
    }
    TDataSet* wissen() { return dataset("qWissen"); }
    // The IDs the list shows, in its order.
    QStringList ids(TDataSet* ds) {
        QStringList out;
        if (!ds || !ds->Active()) return out;
        for (ds->First(); !ds->Eof(); ds->Next()) out << ds->FieldByName(QStringLiteral("ID"))->AsString();
        return out;
    }
    QTreeWidgetItem* node(const QString& path) {
        auto* tv = control<QTreeWidget>("tvWissen");
        QTreeWidgetItem* found = nullptr;
        for (const QString& seg : path.split(QLatin1Char('/'))) {
            QTreeWidgetItem* next = nullptr;
            const int n = found ? found->childCount() : tv->topLevelItemCount();
            for (int i = 0; i < n && !next; ++i) {
                QTreeWidgetItem* c = found ? found->child(i) : tv->topLevelItem(i);
                if (c->text(0) == seg) next = c;
            }
            found = next;
            if (!found) break;
        }
        return found;
    }
    void select(const QString& path) {
        QTreeWidgetItem* n = node(path);
        ASSERT_NE(n, nullptr) << path.toStdString();
        control<QTreeWidget>("tvWissen")->setCurrentItem(n);
        QCoreApplication::processEvents();
    }
    // Starts editing the cell of field in grdWissen's current row; the editor that opened.
    QWidget* editCell(const char* field) {
        auto* grid = control<TDBGrid>("grdWissen");
        TDataSet* ds = wissen();
        if (!grid || !ds) return nullptr;
        const QModelIndex cell =
            grid->model()->index(ds->CurrentRow(), grid->Model().ColumnOf(ds->FieldByName(QLatin1String(field))));
        if (!cell.isValid()) return nullptr;
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        for (QWidget* w : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && qobject_cast<QComboBox*>(w)) return w;
        ADD_FAILURE() << "no editor on " << field;
        return nullptr;
    }
    TPageWissen* page() {
        for (QObject* o : frm_->findChildren<QObject*>())
            if (auto* p = dynamic_cast<TPageWissen*>(o)) return p;
        return nullptr;
    }
};

// The extras page's tabs carry their captions, not their names.
TEST_F(ExtrasPagesWindow, SubPagesShowTheirCaptions) {
    const std::pair<const char*, const char*> cases[] = {
        {"tabExtraCalc", "Rechner"},          {"tabExtraHistorie", "Historie"}, {"tabExtraWissen", "Wissen"},
        {"tabExtraTermin", "Termine"},        {"tabExtraTerminal", "COM-Terminal"}, {"tabExtraLog", "Log"},
        {"tabExtraDatabase", "Datenbank"},    {"tabExtraInfo", "Info"}};
    auto* pg = control<TPageControl>("pgExtra");
    for (const auto& [sheet, caption] : cases) {
        auto* tab = control<TTabSheet>(sheet);
        EXPECT_EQ(tab->caption(), QString::fromUtf8(caption)) << sheet;
        EXPECT_EQ(pg->tabText(pg->indexOf(tab)), QString::fromUtf8(caption)) << sheet;
    }
}

TEST_F(ExtrasPagesWindow, KnowledgeBaseTreeFiltersAndANewNoteTakesTheSelectedTopic) {
    seedNotes();
    showWissen();
    ASSERT_TRUE(wissen()->Active());
    auto* tv = control<QTreeWidget>("tvWissen");
    QStringList top;
    for (int i = 0; i < tv->topLevelItemCount(); ++i) top << tv->topLevelItem(i)->text(0);
    EXPECT_EQ(top, (QStringList{"*", "      ", "Bauteile", "BauteileX", "O'Neil"}));
    ASSERT_NE(node(QStringLiteral("Bauteile/Netzteile")), nullptr);
    struct Case {
        const char* path;
        QStringList shown;
        bool filterDown;
    };
    const Case cases[] = {
        {"Bauteile", {"3"}, true},
        {"      ", {"2"}, true},
        {"O'Neil", {"5"}, true},
        {"*", {"4", "5", "3", "2", "1"}, false},
    };
    for (const Case& c : cases) {
        select(QString::fromUtf8(c.path));
        EXPECT_EQ(ids(wissen()), c.shown) << c.path;
        EXPECT_EQ(control<TSpeedButton>("spFilterWissenThema")->Down(), c.filterDown) << c.path;
    }
    // a new note under Bauteile/Netzteile gets that topic, under "*" none
    select(QStringLiteral("Bauteile/Netzteile"));
    click("spWNew");
    type("DBEdit68", QStringLiteral("Linearregler"));
    click("spWSave");
    EXPECT_EQ(table(QStringLiteral("SELECT Thema FROM wissen WHERE Bezeichnung='Linearregler'")),
              QStringList{"Bauteile/Netzteile"});
    select(QStringLiteral("*"));
    click("spWNew");
    type("DBEdit68", QStringLiteral("Allgemein"));
    control<QComboBox>("cboWissenThema")->setEditText(QStringLiteral("*"));
    click("spWSave");
    EXPECT_EQ(table(QStringLiteral("SELECT Thema FROM wissen WHERE Bezeichnung='Allgemein'")), QStringList{"NULL"});
    // a note saved with a new topic is offered at once
    wissen()->Locate(QStringLiteral("ID"), 2);
    control<QComboBox>("cboWissenThema")->setEditText(QStringLiteral("Neu/Thema"));
    QTest::qWait(450);  // the tree's rebuild pause (tmrTV) has passed
    click("spWSave");
    EXPECT_EQ(control<QComboBox>("cboWissenThema")->itemText(1), QStringLiteral("Neu/Thema"));
    ASSERT_NE(node(QStringLiteral("Neu/Thema")), nullptr);
}

TEST_F(ExtrasPagesWindow, TreeRebuildsAreThrottled) {
    seedNotes();
    showWissen();
    QTest::qWait(450);
    TPageWissen* p = page();
    ASSERT_NE(p, nullptr);
    // three requests within the pause: rebuilt, skipped, rebuilt
    const char* topics[] = {"Erste", "Zweite", "Dritte"};
    bool shown[3];
    for (int i = 0; i < 3; ++i) {
        exec(QStringLiteral("INSERT INTO wissen (ID, Bezeichnung, Thema) VALUES (%1, 'n', '%2')").arg(20 + i).arg(QLatin1String(topics[i])));
        p->CalcWissenTree(QString());
        shown[i] = node(QString::fromLatin1(topics[i])) != nullptr;
    }
    EXPECT_TRUE(shown[0]);
    EXPECT_FALSE(shown[1]);
    EXPECT_TRUE(shown[2]);
}

TEST_F(ExtrasPagesWindow, TopicPickerFiltersWithSubTopicsAndKeepsAQuote) {
    seedNotes();
    showWissen();
    TopicPickerFake picker;
    picker.answer = QStringLiteral("Bauteile");
    picker.subItems = true;
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("mnWissenFilterClick"), nullptr));
    ASSERT_EQ(picker.asked.size(), 1u);
    EXPECT_EQ(picker.asked[0].caption, QStringLiteral("Auswahl Thema"));
    EXPECT_EQ(picker.asked[0].LayoutNr, 3);
    EXPECT_TRUE(picker.asked[0].showSubItems);
    EXPECT_EQ(ids(wissen()), (QStringList{"3", "1"}));  // Bauteile and below, not BauteileX
    EXPECT_TRUE(control<TSpeedButton>("spFilterWissenThema")->Down());
    // the filter in force is preselected, with its sub-topic option
    picker.answer = QStringLiteral("O'Neil");
    picker.subItems = false;
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("mnWissenFilterClick"), nullptr));
    EXPECT_EQ(TopicPickerFake::selectedText(picker.asked[1]), QStringLiteral("Bauteile"));
    EXPECT_TRUE(picker.asked[1].subItems);
    EXPECT_EQ(ids(wissen()), QStringList{"5"});
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("mnWissenFilterClick"), nullptr));
    EXPECT_EQ(TopicPickerFake::selectedText(picker.asked[2]), QStringLiteral("O'Neil"));
    EXPECT_FALSE(picker.asked[2].subItems);
    // cancelled: the filter stays
    picker.answer = QStringLiteral("nichts");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("mnWissenFilterClick"), nullptr));
    EXPECT_EQ(ids(wissen()), QStringList{"5"});
    // the button released: every note
    click("spFilterWissenThema");
    EXPECT_EQ(ids(wissen()).size(), 5);
}

TEST_F(ExtrasPagesWindow, StatusButtonsAndStatusFilter) {
    seedNotes();
    showWissen();
    ASSERT_TRUE(wissen()->Locate(QStringLiteral("ID"), 1));
    EXPECT_TRUE(control<TSpeedButton>("spWissenStat3")->Down());
    // the stored status: no edit state
    click("spWissenStat3");
    EXPECT_EQ(wissen()->State(), TDataSetState::Browse);
    // the status filter on a status-3 note: status 3 only
    click("spWissenFilterS");
    EXPECT_TRUE(dynamic_cast<TZQuery*>(wissen())->SQL().Text().contains(QLatin1String(" WHERE (Status=3)")));
    EXPECT_EQ(ids(wissen()), (QStringList{"4", "1"}));
    click("spWissenFilterS");
    EXPECT_EQ(ids(wissen()).size(), 5);
    // on a status-0 note: 0 and NULL
    ASSERT_TRUE(wissen()->Locate(QStringLiteral("ID"), 3));
    click("spWissenFilterS");
    EXPECT_EQ(ids(wissen()), (QStringList{"3", "2"}));
    click("spWissenFilterS");
    // another status is stored through the button and the save
    ASSERT_TRUE(wissen()->Locate(QStringLiteral("ID"), 2));
    click("spWissenStat5");
    EXPECT_EQ(wissen()->State(), TDataSetState::Edit);
    click("spWSave");
    EXPECT_EQ(table(QStringLiteral("SELECT Status FROM wissen WHERE ID=2")), QStringList{"5"});
    // the status shows as the button's hint
    EXPECT_EQ(wissen()->FieldByName(QStringLiteral("Status"))->DisplayText(), QStringLiteral("5"));
}

TEST_F(ExtrasPagesWindow, QuickSearchLocatesOrSearchesLiterally) {
    seedNotes();
    exec({"INSERT INTO wissen (ID, Bezeichnung) VALUES (6, '50% Regel')",
          "INSERT INTO wissen (ID, Bezeichnung) VALUES (7, '500 Ohm')"});
    showWissen();
    type("edSchnellsucheWissen", QStringLiteral("lag"));
    EXPECT_EQ(wissen()->FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
    EXPECT_EQ(ids(wissen()).size(), 7);
    click("spFilterWissen");
    type("edSchnellsucheWissen", QStringLiteral("50%"));
    EXPECT_EQ(ids(wissen()), QStringList{"6"});
    type("edSchnellsucheWissen", QStringLiteral("**"));
    EXPECT_EQ(ids(wissen()).size(), 7);
}

// The grid's own editors: the topic column offers the topics of cboWissenThema and stores the
// one chosen, the option columns their "ja|nein" list with the empty entry as NULL.
TEST_F(ExtrasPagesWindow, GridEditorsForTopicAndOptions) {
    seedNotes();
    frm_->show();  // the grid opens its editors on a shown window
    showWissen();
    select(QStringLiteral("*"));
    ASSERT_TRUE(wissen()->Locate(QStringLiteral("ID"), 3));
    QCoreApplication::processEvents();
    auto* topic = qobject_cast<QComboBox*>(editCell("Thema"));
    ASSERT_NE(topic, nullptr);
    if (const QString shots = qEnvironmentVariable("VORAK_SHOTS"); !shots.isEmpty())
        frm_->grab().save(shots + QStringLiteral("/knowledge-topic-editor.png"));
    QStringList items;
    for (int i = 0; i < topic->count(); ++i) items << topic->itemText(i);
    EXPECT_EQ(items, (QStringList{"", "Bauteile", "Bauteile/Netzteile", "BauteileX", "O'Neil"}));
    EXPECT_EQ(topic->currentText(), QStringLiteral("Bauteile"));
    topic->setCurrentIndex(topic->findText(QStringLiteral("BauteileX")));
    click("spWSave");
    EXPECT_EQ(table(QStringLiteral("SELECT Thema FROM wissen WHERE ID=3")), QStringList{"BauteileX"});

    // the option columns are hidden until the user shows them
    TField* optB = wissen()->FieldByName(QStringLiteral("OptB"));
    EXPECT_FALSE(optB->Visible());
    optB->SetVisible(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(wissen()->Locate(QStringLiteral("ID"), 3));
    struct Case {
        int index;
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {{2, "2", "nein"}, {1, "1", "ja"}, {0, "NULL", ""}};
    for (const Case& c : cases) {
        auto* opt = qobject_cast<QComboBox*>(editCell("OptB"));
        ASSERT_NE(opt, nullptr);
        ASSERT_EQ(opt->count(), 3);
        EXPECT_EQ(opt->itemText(2), QStringLiteral("nein"));
        opt->setCurrentIndex(c.index);
        emit opt->activated(c.index);  // the user's pick
        EXPECT_EQ(wissen()->State(), TDataSetState::Edit) << c.index;
        click("spWSave");
        EXPECT_EQ(table(QStringLiteral("SELECT OptB FROM wissen WHERE ID=3")), QStringList{QLatin1String(c.stored)});
        EXPECT_EQ(optB->DisplayText(), QLatin1String(c.shown));
    }
}

// cboWissenKeyDown: the arrows do not step through the topics of a note that is not edited.
TEST_F(ExtrasPagesWindow, TopicArrowsOnlyWhileEditing) {
    seedNotes();
    showWissen();
    select(QStringLiteral("*"));
    ASSERT_TRUE(wissen()->Locate(QStringLiteral("ID"), 3));
    QCoreApplication::processEvents();
    auto* cbo = control<QComboBox>("cboWissenThema");
    struct Case {
        bool editing;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool moves;
    };
    const Case cases[] = {{false, Qt::Key_Down, Qt::NoModifier, false},
                          {false, Qt::Key_Up, Qt::NoModifier, false},
                          {true, Qt::Key_Down, Qt::NoModifier, true}};
    for (const Case& c : cases) {
        if (c.editing) wissen()->Edit();
        const int before = cbo->currentIndex();
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods);
        QCoreApplication::sendEvent(cbo, &press);
        EXPECT_EQ(cbo->currentIndex() != before, c.moves) << c.key << " editing " << c.editing;
        EXPECT_EQ(wissen()->State(), c.editing ? TDataSetState::Edit : TDataSetState::Browse);
    }
    wissen()->Cancel();
}

// The note's label button prints its Info with the note's fields; a note without Info turns it off.
TEST_F(ExtrasPagesWindow, LabelButtonPrintsTheNotesInfo) {
    class Recording : public RecordingLabelDevice {
    public:
        explicit Recording(QStringList* texts) : RecordingLabelDevice(300, 300), texts_(texts) {
            const int w = int(62 * 300 / 25.4);
            setPaper(QRect(0, 0, w + 20, 3000), QRect(10, 0, w, 3000));
        }
        ~Recording() override {
            for (const LabelOp& op : ops)
                if (op.kind == LabelOp::Text) *texts_ << op.text;
        }

    private:
        QStringList* texts_;
    };
    QStringList printed;
    SetLabelSheetDevice([&printed] { return std::make_unique<Recording>(&printed); });
    Dialogs::setPrintDialogRunner([](LabelDevice&) { return true; });
    seedNotes();
    exec(QStringLiteral("UPDATE wissen SET Info='Notiz $BEZEICHNUNG$' WHERE ID=1"));
    showWissen();
    select(QStringLiteral("*"));
    auto* button = control<QAbstractButton>("spWInfoEtikett");
    EXPECT_EQ(button->toolTip(), QStringLiteral("Drucke Etikett"));
    ASSERT_TRUE(wissen()->Locate(QStringLiteral("ID"), 3));
    QCoreApplication::processEvents();
    EXPECT_FALSE(button->isEnabled()) << "no Info";
    ASSERT_TRUE(wissen()->Locate(QStringLiteral("ID"), 1));
    QCoreApplication::processEvents();
    ASSERT_TRUE(button->isEnabled());
    click("spWInfoEtikett");
    EXPECT_EQ(printed, QStringList{"Notiz Schaltregler"});
    SetLabelSheetDevice({});
    Dialogs::setPrintDialogRunner({});
}

TEST_F(ExtrasPagesWindow, SearchHitsOpenOnTheirSheet) {
    seedNotes();
    exec({"INSERT INTO historie (ID, Projekt_ID, Bezeichnung, Datum) VALUES (41, NULL, 'Kalibrierung Netzteil', '2026-03-01')"});
    // the search page with a kind and a text, its single hit double-clicked
    auto openHit = [&](const char* kind, const char* text) {
        showTab("pgMain", "tabSuche");
        control<QRadioButton>(kind)->setChecked(true);
        QCoreApplication::processEvents();
        type("edSuch", QString::fromUtf8(text));
        TMainHandlers::Of(frm_)->SearchTimer().tmrSucheOnTimer();
        QCoreApplication::processEvents();
        auto* grid = control<QTableView>("grdSuche");
        ASSERT_EQ(grid->model()->rowCount(), 1);
        int col = 0;
        while (col < grid->model()->columnCount() && grid->isColumnHidden(col)) ++col;
        emit grid->doubleClicked(grid->model()->index(0, col));
        QCoreApplication::processEvents();
    };
    ASSERT_NO_FATAL_FAILURE(openHit("rbSuchWissen", "Schalt"));
    EXPECT_EQ(control<TPageControl>("pgExtra")->ActivePage()->objectName(), QStringLiteral("tabExtraWissen"));
    EXPECT_EQ(wissen()->FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
    // a history hit: the work log with that entry
    ASSERT_NO_FATAL_FAILURE(openHit("rbSuchHist", "Kalib"));
    EXPECT_EQ(control<TPageControl>("pgExtra")->ActivePage()->objectName(), QStringLiteral("tabExtraHistorie"));
    EXPECT_EQ(dataset("qHist")->FieldByName(QStringLiteral("ID"))->AsInteger(), 41);
}

TEST_F(ExtrasPagesWindow, WorkLogListsProjectEntriesEffortAndLinks) {
    exec({"INSERT INTO projekt (ID, Bezeichnung) VALUES (7, 'Netzteil')",
          "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Menge) VALUES (71, 7, 'Trafo', 1)",
          "INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung) VALUES (9, 7, 'NT 1')",
          "INSERT INTO historie (ID, Projekt_ID, ProjektPos_ID, Bezeichnung, Datum, Status) "
          "VALUES (51, 7, 71, 'Lötstelle', '2026-03-02', 0)",
          "INSERT INTO historie (ID, Projekt_ID, Bezeichnung, Datum, Status) VALUES (52, NULL, 'Allgemein', '2026-03-01', 3)",
          "INSERT INTO historie (ID, Projekteinzel_ID, Bezeichnung, Datum) VALUES (53, 9, 'Einheit', '2026-03-03')"});
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraHistorie");
    TDataSet* hist = dataset("qHist");
    ASSERT_TRUE(hist && hist->Active());
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenHist"), nullptr));
    EXPECT_EQ(ids(hist), (QStringList{"51", "52"}));  // newest first, no single unit's entry
    // the position list is the entry's project's; the entry shows its project and position
    ASSERT_TRUE(hist->Locate(QStringLiteral("ID"), 51));
    auto* pos = control<QComboBox>("cboHPos");
    EXPECT_EQ(pos->currentText(), QStringLiteral("Trafo"));
    EXPECT_EQ(control<QComboBox>("cboProjekt")->currentText(), QStringLiteral("Netzteil"));
    ASSERT_TRUE(hist->Locate(QStringLiteral("ID"), 52));
    EXPECT_EQ(pos->findText(QStringLiteral("Trafo")), -1);
    // the effort typed as hours and minutes
    type("edPHistAufwand", QStringLiteral("1:30"));
    click("spHSave");
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Aufwand FROM historie WHERE ID=52")), 1.5);
    // choosing a single unit clears the project and the position
    ASSERT_TRUE(hist->Locate(QStringLiteral("ID"), 51));
    auto* einzel = control<QComboBox>("cboProjektEinzel");
    einzel->setCurrentIndex(einzel->findData(qlonglong(9)));
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("cboProjektEinzelChange"), einzel));
    click("spHSave");
    EXPECT_EQ(table(QStringLiteral("SELECT Projekt_ID, ProjektPos_ID, Projekteinzel_ID FROM historie WHERE ID=51")),
              QStringList{"NULL|NULL|9"});
    // the same status button: no edit state
    ASSERT_TRUE(hist->Locate(QStringLiteral("ID"), 52));
    click("spHistFertig");
    EXPECT_EQ(hist->State(), TDataSetState::Browse);
}

// The work log's quick search: locating by name, Return and "*" switching to the search over the
// entries' texts, Return with a plain text switching back; the arrows on a link combo only
// while the entry is edited.
TEST_F(ExtrasPagesWindow, WorkLogQuickSearchAndComboKeys) {
    exec({"INSERT INTO historie (ID, Bezeichnung, Datum, Vorgehen) VALUES (51, 'Lotstelle', '2026-03-02', 1)",
          "INSERT INTO historie (ID, Bezeichnung, Datum, Info) VALUES (52, 'Allgemein', '2026-03-01', 'Lotzinn')",
          "INSERT INTO historie (ID, Bezeichnung, Datum) VALUES (53, 'Abgleich', '2026-03-03')"});
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraHistorie");
    TDataSet* hist = dataset("qHist");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenHist"), nullptr));
    auto* button = control<TSpeedButton>("spFilterHist");
    auto* edit = control<QLineEdit>("edSchnellsucheHist");
    EXPECT_EQ(edit->toolTip(), QStringLiteral("Schnellsuche"));
    // button up: typing locates
    type("edSchnellsucheHist", QStringLiteral("all"));
    EXPECT_EQ(hist->FieldByName(QStringLiteral("ID"))->AsInteger(), 52);
    EXPECT_EQ(ids(hist).size(), 3);
    struct Case {
        const char* typed;  // typed after clearing the edit; "\n" presses Return
        bool down;
        QStringList shown;
    };
    const Case cases[] = {
        {"Lot\n", true, {"51", "52"}},  // the name of one, the Info of the other
        {"\n", false, {"53", "51", "52"}},  // Return on a plain text releases the button
        {"Ab*", true, {"53"}},           // "*" presses it
        {"Ab*\n", true, {"53"}},        // Return on a text with "*" keeps it down
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        if (typed != QLatin1String("\n")) type("edSchnellsucheHist", typed.chopped(typed.endsWith(QLatin1Char('\n')) ? 1 : 0));
        if (typed.endsWith(QLatin1Char('\n'))) QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(button->Down(), c.down) << c.typed;
        EXPECT_EQ(ids(hist), c.shown) << c.typed;
    }
    // cboHistKeyDown
    button->setDown(false);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenHist"), nullptr));
    ASSERT_TRUE(hist->Locate(QStringLiteral("ID"), 51));
    QCoreApplication::processEvents();
    auto* vorg = control<QComboBox>("cboHVorg");
    ASSERT_EQ(vorg->currentIndex(), 1);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(vorg, &down);
    EXPECT_EQ(vorg->currentIndex(), 1);
    EXPECT_EQ(hist->State(), TDataSetState::Browse);
    hist->Edit();
    QCoreApplication::sendEvent(vorg, &down);
    EXPECT_EQ(vorg->currentIndex(), 2) << "while the entry is edited the arrows work";
    hist->Cancel();
}

// The work log's detail panels: the project's part (serial and device number, procedure, cost
// estimate) shows with the toggled panel and a project; the detail area grows to hold what is
// shown and does not shrink for an entry without project.
TEST_F(ExtrasPagesWindow, WorkLogProjectPanelFollowsTheToggleAndTheProject) {
    exec({"INSERT INTO projekt (ID, Bezeichnung) VALUES (7, 'Netzteil')",
          "INSERT INTO historie (ID, Projekt_ID, Bezeichnung, Datum) VALUES (51, 7, 'Mit Projekt', '2026-03-02')",
          "INSERT INTO historie (ID, Bezeichnung, Datum) VALUES (52, 'Ohne Projekt', '2026-03-01')"});
    frm_->resize(1200, 900);
    frm_->show();
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraHistorie");
    TDataSet* hist = dataset("qHist");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenHist"), nullptr));
    auto* det2 = control<QWidget>("panHistDet2");
    auto* det3 = control<QWidget>("panHistDet3");
    auto* outer = control<QWidget>("panHist");
    auto* toggle = control<TSpeedButton>("spHistDet");
    ASSERT_TRUE(det2 && det3 && outer && toggle);
    for (const char* n : {"spHistSNr", "spHistGNr", "cboHVorg", "cboHKost"})
        EXPECT_TRUE(det2->isAncestorOf(control<QWidget>(n))) << n;
    for (const char* n : {"cboHAdr", "cboHAbrech", "spHistRepNr", "dbedHistGPreis"})
        EXPECT_TRUE(det3->isAncestorOf(control<QWidget>(n))) << n;
    // the price edit writes the entry's total
    ASSERT_TRUE(hist->Locate(QStringLiteral("ID"), 51));
    EXPECT_EQ(control<TDBEdit>("dbedHistGPreis")->DataField(), QStringLiteral("GPreis"));
    struct Case {
        bool down;
        int id;
        bool projectPanel;
    };
    const Case cases[] = {{true, 51, true}, {true, 52, false}, {false, 51, false}, {true, 51, true}};
    int grown = 0;
    for (const Case& c : cases) {
        if (toggle->Down() != c.down) click("spHistDet");
        ASSERT_TRUE(hist->Locate(QStringLiteral("ID"), c.id));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(det3->isVisible(), c.down) << c.id;
        EXPECT_EQ(det2->isVisible(), c.projectPanel) << c.id << " down " << c.down;
        if (const QString shots = qEnvironmentVariable("VORAK_SHOTS"); !shots.isEmpty() && c.projectPanel)
            frm_->grab().save(shots + QStringLiteral("/worklog-panels.png"));
        if (c.projectPanel) {
            // panHistDet2 ends 2 pixels below the procedure combo; the area holds it below the first
            // panel (the toggled panel takes what room is left)
            auto* vorg = control<QWidget>("cboHVorg");
            EXPECT_NEAR(det2->height(), vorg->y() + vorg->height() + 2, 1);  // the combo centred in its row
            const int h = control<QWidget>("panTopExtraHist")->height() + control<QWidget>("panHistDet")->height() + 23 +
                          det2->height();
            EXPECT_GT(outer->minimumHeight(), h);
            grown = std::max(grown, outer->minimumHeight());
        } else if (c.down) {
            EXPECT_GE(outer->minimumHeight(), grown) << "the area does not shrink";
        }
    }
}

// The work log's own buttons: the jumps to the entry's cost estimate and single unit and the
// export menu, clicked on the Extras page.
TEST_F(ExtrasPagesWindow, WorkLogButtonsJumpAndOpenTheExportMenu) {
    exec({"INSERT INTO projekt (ID, Bezeichnung) VALUES (7, 'Netzteil')",
          "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, Status) VALUES (77, 7, 'KV Netzteil', 0)",
          "INSERT INTO historie (ID, Projekt_ID, Kosten_ID, Bezeichnung, Datum, Info) "
          "VALUES (51, 7, 77, 'Angebot', '2026-03-02', 'Info-Text')"});
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraHistorie");
    TDataSet* hist = dataset("qHist");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenHist"), nullptr));
    ASSERT_TRUE(hist->Locate(QStringLiteral("ID"), 51));
    QCoreApplication::processEvents();
    for (const char* b : {"spHGotoKost", "spHGotoPPos", "spGotoProjektEinzel", "spHExp"})
        ASSERT_NE(control<QAbstractButton>(b), nullptr) << b;
    EXPECT_TRUE(control<QAbstractButton>("spHGotoKost")->isEnabled());
    EXPECT_FALSE(control<QAbstractButton>("spHGotoPPos")->isEnabled()) << "the entry names no position";
    click("spHExp");
    EXPECT_TRUE(control<QAction>("mnHInfoEtikett")->isEnabled()) << "the entry has an Info";
    if (auto* m = control<QMenu>("popHExp")) m->hide();
    click("spHGotoKost");
    EXPECT_EQ(control<TPageControl>("pgMain")->ActivePage()->objectName(), QStringLiteral("tabProjekt"));
    EXPECT_EQ(control<TPageControl>("pgProjekt")->ActivePage()->objectName(), QStringLiteral("tabPKost"));
    EXPECT_EQ(dataset("qPKost")->FieldByName(QStringLiteral("ID"))->AsInteger(), 77);
}

TEST_F(ExtrasPagesWindow, AppointmentsAroundTheTurnOfTheYear) {
    FakeClock clock(QDateTime(QDate(2026, 12, 30), QTime(9, 0)));
    exec({"INSERT INTO bestellen (ID, Bezeichnung, Termin1, Archiv) VALUES (60, 'Abholung', '2027-01-09', 0)",
          "INSERT INTO bestellen (ID, Bezeichnung, Termin1, Archiv) VALUES (61, 'Lieferung', '2026-12-31', 0)",
          "INSERT INTO bestellen (ID, Bezeichnung, Termin1, Archiv) VALUES (62, 'Alt', '2026-12-01', 0)",
          "INSERT INTO adr (ID, Bezeichnung, GebDatum) VALUES (63, 'Neujahrskind', '1990-01-03')"});
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraTermin");
    TDataSet* t = dataset("qTermin");
    ASSERT_TRUE(t && t->Active());
    EXPECT_EQ(ids(t).size(), 3);
    EXPECT_TRUE(control<QWidget>("spTerminPrint")->isEnabled());
    // sorted by name (a title click) the dates carry no sort tint; the current row is the first
    t->SetSortedFields(QStringLiteral("Bezeichnung"));
    t->First();
    auto* grid = control<TDBGrid>("grdTermin");
    TDBGridDelegate painter(grid);
    auto colour = [&](qint64 id) {
        int row = -1, col = -1;
        for (int r = 0; r < t->ViewRowCount(); ++r)
            if (t->RowValue(r, t->FieldByName(QStringLiteral("ID"))).toLongLong() == id) row = r;
        for (int c = 0; c < grid->Model().columnCount(); ++c)
            if (grid->Model().ColumnField(c)->FieldName() == QLatin1String("Termin1")) col = c;
        EXPECT_TRUE(row >= 0 && col >= 0) << id;
        return painter.CellColorsFor(grid->Model().index(row, col), false).brush;
    };
    EXPECT_EQ(colour(61), RGBToColor(255, 255, 160));  // tomorrow
    EXPECT_EQ(colour(63), RGBToColor(160, 255, 160));  // 3 January, four days ahead
    EXPECT_EQ(colour(60), RGBToColor(160 ^ 31, 255 ^ 31, 160 ^ 31));  // the highlighted row
    for (const char* box : {"chkTerminProjekt", "chkTerminBestellung", "chkTerminAdresse", "chkTerminEinzelgeraet"})
        click(box);
    EXPECT_FALSE(t->Active());
    EXPECT_FALSE(control<QWidget>("spTerminPrint")->isEnabled());
}

// A double click on an order's or a single unit's line opens its page on the record; an order the
// orders list does not hold (gone since the appointments were listed) leaves the extras page in front.
TEST_F(ExtrasPagesWindow, AppointmentJumpsToOrdersAndSingleUnits) {
    FakeClock clock(QDateTime(QDate(2026, 12, 30), QTime(9, 0)));
    exec({"INSERT INTO bestellen (ID, Bezeichnung, Termin1, Archiv) VALUES (61, 'Lieferung', '2026-12-31', 0)",
          "INSERT INTO bestellen (ID, Bezeichnung, Termin1, Archiv) VALUES (62, 'Storniert', '2027-01-02', 0)",
          "INSERT INTO projekt (ID, Bezeichnung) VALUES (7, 'Netzteil')",
          "INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung, ServiceD, Status) VALUES (90, 7, 'NT 1', '2027-01-05', 0)",
          "INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung, Status) VALUES (91, 7, 'NT 2', 0)"});
    // the line of id double-clicked; meanwhile (after listing) runs before the click
    auto jump = [&](qint64 id, const std::function<void()>& meanwhile = {}) {
        showTab("pgMain", "tabExtras");
        showTab("pgExtra", "tabExtraTermin");
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("edTerminSuchChange"), nullptr));
        TDataSet* t = dataset("qTermin");
        ASSERT_TRUE(t && t->Active());
        ASSERT_TRUE(t->Locate(QStringLiteral("ID"), qlonglong(id))) << id;
        if (meanwhile) meanwhile();
        QCoreApplication::processEvents();
        auto* grid = control<TDBGrid>("grdTermin");
        int col = 0;
        while (col < grid->model()->columnCount() && grid->isColumnHidden(col)) ++col;
        emit grid->doubleClicked(grid->model()->index(t->CurrentRow(), col));
        QCoreApplication::processEvents();
    };
    auto front = [&] { return control<TPageControl>("pgMain")->ActivePage()->objectName(); };
    ASSERT_NO_FATAL_FAILURE(jump(62, [&] { exec(QStringLiteral("DELETE FROM bestellen WHERE ID=62")); }));
    EXPECT_EQ(front(), QStringLiteral("tabExtras")) << "the order is gone: back to the extras page";
    ASSERT_TRUE(dataset("qBestell")->Active()) << "showing the orders page opened the list";
    ASSERT_NO_FATAL_FAILURE(jump(61));
    EXPECT_EQ(front(), QStringLiteral("tabBestell"));
    EXPECT_EQ(dataset("qBestell")->FieldByName(QStringLiteral("ID"))->AsInteger(), 61);
    // the single units: a list narrowed by its filter button is opened wide again
    ASSERT_NO_FATAL_FAILURE(jump(90));
    EXPECT_EQ(front(), QStringLiteral("tabProjekt"));
    EXPECT_EQ(control<TPageControl>("pgProjMain")->ActivePage()->objectName(), QStringLiteral("tabPEinzelgeraet"));
    TDataSet* units = dataset("qPEinzel");
    ASSERT_TRUE(units && units->Active());
    EXPECT_EQ(units->FieldByName(QStringLiteral("ID"))->AsInteger(), 90);
    ASSERT_TRUE(units->Locate(QStringLiteral("ID"), qlonglong(91)));
    control<TSpeedButton>("spPEFilter")->setDown(true);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spPEFilterClick"), nullptr));
    ASSERT_NO_FATAL_FAILURE(jump(90));
    EXPECT_FALSE(control<TSpeedButton>("spPEFilter")->Down());
    EXPECT_EQ(units->FieldByName(QStringLiteral("ID"))->AsInteger(), 90);
}

TEST_F(ExtrasPagesWindow, ReloadOfAllDataReopensBothLists) {
    seedNotes();
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraWissen");
    showTab("pgExtra", "tabExtraHistorie");
    exec({"INSERT INTO wissen (ID, Bezeichnung) VALUES (8, 'Spaeter')",
          "INSERT INTO historie (ID, Bezeichnung, Datum) VALUES (81, 'Spaeter', '2026-03-05')"});
    click("btnDebugOeffnen");
    EXPECT_TRUE(wissen()->Locate(QStringLiteral("ID"), 8));
    EXPECT_TRUE(dataset("qHist")->Locate(QStringLiteral("ID"), 81));
}

}  // namespace
