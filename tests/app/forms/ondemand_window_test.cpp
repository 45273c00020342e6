// The long lists of the main window (parts, orders, search hits, boxes, the document register,
// the work log) show their first rows before the rest is read. Whatever the user does with a
// list that is still being read gives the rows, counts and current row a list read at once
// gives: counting, the last row, a search for the last row, walking, an edit, a write by another
// page, a refresh and a close.
#include <QApplication>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "app/forms/fMain.h"
#include "app/forms/mainhandlers.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "mainwindow_fixture.h"
#include "testutil.h"

using namespace vorak;
using namespace vorak::test;

namespace {

constexpr int kRows = 300;  // three screens and more: the first read leaves rows unread

class OnDemandLists : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        savedType_ = DataBaseTypeIndex;
        if (QLatin1String(GetParam()) != QLatin1String("sqlite")) {
            VORAK_REQUIRE_SERVER(server, GetParam());
            ASSERT_NO_FATAL_FAILURE(useServer(server));
        }
        ASSERT_NO_FATAL_FAILURE(start());
        const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(kRows);
        exec(QStringLiteral("INSERT INTO kiste (ID, Bezeichnung) ") + n + QStringLiteral("SELECT i, 'Box ' || (1000 + i) FROM n"));
        exec(QStringLiteral("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')"));
        exec(QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) ") + n +
             QStringLiteral("SELECT i, 1, 'Teil ' || (1000 + i) FROM n"));
        exec(QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) ") + n +
             QStringLiteral("SELECT i, i, 'Var ' || (1000 + i) FROM n"));
        exec(QStringLiteral("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge) ") + n +
             QStringLiteral("SELECT i, i, i, i, i FROM n"));
        exec(QStringLiteral("INSERT INTO bestellen (ID, BauteilVariante_ID, Menge, Status) ") + n +
             QStringLiteral("SELECT i, i, i, 1 FROM n"));
        exec(QStringLiteral("INSERT INTO doku (ID, Bezeichnung, Archiv) ") + n +
             QStringLiteral("SELECT i, 'Doku ' || (1000 + i), 0 FROM n"));
        // one entry a day: the work log lists the newest first
        const QString day = QLatin1String(GetParam()) == QLatin1String("sqlite") ? QStringLiteral("date('2024-01-01', '+' || i || ' days')")
                                                                                 : QStringLiteral("DATE '2024-01-01' + i");
        exec(QStringLiteral("INSERT INTO historie (ID, Bezeichnung, Datum) ") + n + QStringLiteral("SELECT i, 'Eintrag ' || i, ") +
             day + QStringLiteral(" FROM n"));
        // the server's statistics of the seeded tables now, so that no automatic analysis in the
        // middle of a step changes a plan and with it the order of rows the statements leave open
        if (QLatin1String(GetParam()) == QLatin1String("postgresql")) exec(QStringLiteral("ANALYZE"));
        if (TDataSet* t = dataset("qTyp"); t && t->Active()) t->Refresh();  // the type came after the start
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        DataBaseTypeIndex = savedType_;
    }

    // The list as the window opens it again over the seeded rows.
    TDataSet* open(const char* list) {
        const QLatin1String l(list);
        if (l == QLatin1String("qBestell")) showTab("pgMain", "tabBestell");
        if (l == QLatin1String("qKiste")) showTab("pgMain", "tabKiste");
        if (l == QLatin1String("qDoku")) {
            showTab("pgMain", "tabProjekt");
            showTab("pgProjMain", "tabPDoku");
        }
        if (l == QLatin1String("qHist")) {
            showTab("pgMain", "tabExtras");
            showTab("pgExtra", "tabExtraHistorie");
        }
        if (l == QLatin1String("qSuch")) {
            showTab("pgMain", "tabSuche");
            type("edSuch", QStringLiteral("Teil"));
            TMainHandlers::Of(frm_)->SearchTimer().tmrSucheOnTimer();
            QCoreApplication::processEvents();
        }
        TDataSet* ds = dataset(list);
        if (!ds) return nullptr;
        if (ds->Active()) {
            ds->First();  // a page opens its list again on the row it showed
            ds->Close();
        }
        ds->Open();
        QCoreApplication::processEvents();
        return ds;
    }
    // The keys of the list's statement read at once, in its order.
    QList<qint64> readAtOnce(TDataSet& ds, const QString& key) {
        auto& q = dynamic_cast<TZQuery&>(ds);
        std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(&DB()));
        r->SQL().SetText(q.SQL().Text());
        for (TParam* p : q.Params()) r->ParamByName(p->Name())->SetValue(p->Value());
        r->Open();
        QList<qint64> out;
        for (r->First(); !r->Eof(); r->Next()) out << r->FieldByName(key)->AsLargeInt();
        return out;
    }
    static qint64 keyOf(TDataSet& ds, const QString& key) { return ds.FieldByName(key)->AsLargeInt(); }
    static QList<qint64> walk(TDataSet& ds, const QString& key) {
        QList<qint64> out;
        for (ds.First(); !ds.Eof(); ds.Next()) out << keyOf(ds, key);
        return out;
    }

    int savedType_ = 0;
};

struct Lister {
    const char* list;
    const char* key;
    const char* editField;  // "" for a list not written here (an order line asks for more than one field)
    const char* editTable;
};

const Lister kLists[] = {{"qBauteil", "ID", "Info", "bauteil"},
                         {"qBestell", "ID", "", ""},
                         {"qSuch", "VID", "", ""},
                         {"qKiste", "ID", "Info", "kiste"},
                         {"qDoku", "ID", "Info", "doku"},
                         {"qHist", "ID", "Info", "historie"}};

}  // namespace

TEST_P(OnDemandLists, ListsStillBeingReadGiveTheRowsOfAListReadAtOnce) {
    struct Step {
        const char* what;
        std::function<void(TDataSet&, const Lister&, const QList<qint64>&)> run;
    };
    const Step steps[] = {
        {"count", [](TDataSet& ds, const Lister& l, const QList<qint64>& all) {
             EXPECT_EQ(ds.RecordCount(), all.size());
             EXPECT_EQ(keyOf(ds, QLatin1String(l.key)), all.first());  // the current row stays
         }},
        {"last", [](TDataSet& ds, const Lister& l, const QList<qint64>& all) {
             ds.Last();
             EXPECT_EQ(keyOf(ds, QLatin1String(l.key)), all.last());
             EXPECT_EQ(ds.RecNo(), all.size());
         }},
        {"locate the last row", [](TDataSet& ds, const Lister& l, const QList<qint64>& all) {
             ASSERT_TRUE(ds.Locate(QLatin1String(l.key), all.last()));
             EXPECT_EQ(ds.RecNo(), all.size());
         }},
        {"walk", [](TDataSet& ds, const Lister& l, const QList<qint64>& all) {
             EXPECT_EQ(walk(ds, QLatin1String(l.key)), all);
         }},
        {"a row moved to and the list refreshed", [](TDataSet& ds, const Lister& l, const QList<qint64>& all) {
             ds.MoveBy(150);
             ds.Refresh();
             EXPECT_EQ(keyOf(ds, QLatin1String(l.key)), all[150]);
             EXPECT_EQ(walk(ds, QLatin1String(l.key)), all);
         }},
        {"a write by another page", [this](TDataSet& ds, const Lister& l, const QList<qint64>& all) {
             ds.MoveBy(20);
             exec(QStringLiteral("UPDATE adr SET Bezeichnung='x' WHERE ID=0"));
             EXPECT_FALSE(ds.HasMoreRows());
             EXPECT_EQ(keyOf(ds, QLatin1String(l.key)), all[20]);
             EXPECT_EQ(walk(ds, QLatin1String(l.key)), all);
         }},
        {"an edit posted", [this](TDataSet& ds, const Lister& l, const QList<qint64>& all) {
             if (!*l.editField) return;
             ds.MoveBy(10);
             ds.Edit();
             ds.FieldByName(QLatin1String(l.editField))->SetAsString(QStringLiteral("neu"));
             ds.Post();
             EXPECT_EQ(keyOf(ds, QLatin1String(l.key)), all[10]);
             EXPECT_EQ(value(QStringLiteral("SELECT %1 FROM %2 WHERE ID=%3").arg(QLatin1String(l.editField), QLatin1String(l.editTable)).arg(all[10])).toString(),
                       QStringLiteral("neu"));
             EXPECT_EQ(ds.RecordCount(), all.size());
         }},
        {"a close", [](TDataSet& ds, const Lister& l, const QList<qint64>& all) {
             ds.Close();
             ds.Open();
             EXPECT_EQ(walk(ds, QLatin1String(l.key)), all);
         }},
    };
    for (const Lister& l : kLists) {
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(l.list) + ": " + s.what);
            TDataSet* ds = open(l.list);
            ASSERT_TRUE(ds && ds->Active());
            // the first screen only; the rest when it is needed (the page's detail lists and
            // look-ups ran meanwhile)
            EXPECT_TRUE(ds->HasMoreRows());
            EXPECT_LT(ds->ViewRowCount(), kRows);
            EXPECT_GE(ds->ViewRowCount(), 100);
            const QList<qint64> all = readAtOnce(*ds, QLatin1String(l.key));
            ASSERT_GE(all.size(), kRows);
            EXPECT_EQ(ds->RecNo(), 1);
            try {
                s.run(*ds, l, all);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, OnDemandLists, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });
