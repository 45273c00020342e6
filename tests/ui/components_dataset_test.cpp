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
    EXPECT_EQ(DataAccess(&form), nullptr);

    m->AddField(QStringLiteral("A"), TFieldKind::Integer);
    m->AddField(QStringLiteral("B"), TFieldKind::String, 10);
    m->Open();
    auto a = DataAccess(m);
    ASSERT_EQ(a->fieldNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    a->moveField(1, 0);
    EXPECT_EQ(m->FieldNames(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    a->setFieldLabel(0, QStringLiteral("Bez"));
    EXPECT_EQ(m->Fields(0)->DisplayLabel(), QStringLiteral("Bez"));
}

}  // namespace
