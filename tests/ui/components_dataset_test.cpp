/*
 * Runs the data access adapters and the restoring of grid layouts on real queries and memory
 * datasets. Both tests register the dataset components first, so that DataAccess can recognise
 * these classes. A layout entry reaches its field through the names of form, component and field,
 * which is why the objects are named to match. A counting link on the open dataset then shows how
 * many layout events a restore causes.
 */
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "ui/components.h"
#include "ui/components_dataset.h"
#include "ui/gridlayout.h"

using namespace vorak;

namespace {

TEST(GridLayoutDatasets, RealDatasetsRoundTrip) {
    RegisterDatasetComponents();
    QObject form;
    form.setObjectName(QStringLiteral("frmT"));
    auto* q = MakeComponent<TZQuery>(&form, QStringLiteral("qX"), &form);
    auto* m = MakeComponent<TMemDataset>(&form, QStringLiteral("mdX"), &form);
    ASSERT_EQ(DataAccess(q)->kind(), TDataAccess::Kind::Query);
    ASSERT_EQ(DataAccess(m)->kind(), TDataAccess::Kind::MemDataset);
    // A plain object has no adapter, and null says so.
    EXPECT_EQ(DataAccess(&form), nullptr);

    m->AddField(QStringLiteral("A"), TFieldKind::Integer);
    m->AddField(QStringLiteral("B"), TFieldKind::String, 10);
    m->Open();
    auto a = DataAccess(m);
    ASSERT_EQ(a->fieldNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // The adapter writes through to the dataset. After the move B is field 0, so the label set
    // next at index 0 goes to B.
    a->moveField(1, 0);
    EXPECT_EQ(m->FieldNames(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    a->setFieldLabel(0, QStringLiteral("Bez"));
    EXPECT_EQ(m->Fields(0)->DisplayLabel(), QStringLiteral("Bez"));
}

// Layout changes a link of an open dataset receives.
class LayoutCount : public TDataLink {
public:
    // The comparison adds 1 for a layout change and 0 for other events.
    void DataEvent(TDataEvent e, TField*, int) override { layouts += e == TDataEvent::LayoutChange; }
    int layouts = 0;
};

TEST(GridLayoutDatasets, RestoreReachesTheGridsOnce) {
    RegisterDatasetComponents();
    struct Case {
        const char* what;
        // Each entry reads form.component.field=width;position;visible, so "frmT.qX.A=12;1;0"
        // makes A 12 wide, second and hidden.
        QStringList entries;
        QString sort;          // sorted fields before the restore
        QStringList order;
        // Several moves and widths together may cause one event only, and a layout equal to the
        // present one causes none.
        int layouts;
    };
    const Case cases[] = {
        {"moves, widths and visibility", {"frmT.qX.C=30;0;1", "frmT.qX.A=12;1;0", "frmT.qX.B=20;2;1"}, {},
         {"C", "A", "B"}, 1},
        {"the layout the fields have already", {"frmT.qX.A=10;0;1", "frmT.qX.B=10;1;1", "frmT.qX.C=10;2;1"}, {},
         {"A", "B", "C"}, 0},
        {"a client sort is cleared", {}, "B", {"A", "B", "C"}, 1},
    };
    // the layout of queries is restored (a memory dataset keeps its own)
    TZConnection conn(QStringLiteral("restore_once"));
    conn.SetProtocol(QStringLiteral("sqlite-3"));
    conn.SetDatabase(QStringLiteral(":memory:"));
    conn.Connect();
    conn.ExecSQL(QStringLiteral("CREATE TABLE t (A VARCHAR(10), B VARCHAR(10), C VARCHAR(10))"));
    conn.ExecSQL(QStringLiteral("INSERT INTO t VALUES ('a', 'b', 'c'), ('x', 'y', 'z')"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QObject form;
        form.setObjectName(QStringLiteral("frmT"));
        auto* m = MakeComponent<TZQuery>(&form, QStringLiteral("qX"), &form);
        m->SetConnection(&conn);
        m->SQL().SetText(QStringLiteral("SELECT A, B, C FROM t"));
        m->Open();
        // Width 10 is what the second case restores, so that case changes nothing.
        for (int i = 0; i < 3; ++i) m->Fields(i)->SetDisplayWidth(10);
        m->SetSortedFields(c.sort);
        // The link is attached after the widths and the sort are set, so only events of the
        // restore are counted.
        LayoutCount link;
        m->AddLink(&link);
        TLangList l;
        l.lines = c.entries;
        LoadGridLayout(&form, l, false, 96);
        EXPECT_EQ(m->FieldNames(), c.order);
        EXPECT_EQ(m->SortedFields(), QString());
        EXPECT_EQ(link.layouts, c.layouts);
        // The link is destroyed at the end of this pass while the dataset still exists, so it must
        // be taken off first or the dataset would keep a dangling pointer.
        m->RemoveLink(&link);
    }
}

}  // namespace
