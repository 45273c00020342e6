// Components found by name on their window: renamed and destroyed ones are not found
// under their old name.
#include <gtest/gtest.h>

#include <QObject>
#include <memory>
#include <vector>

#include "ui/components.h"

using namespace vorak;

TEST(ComponentsByName, FoundAfterRenamesAndDeletions) {
    QObject form;
    auto* a = new QObject(&form);
    a->setObjectName(QStringLiteral("edA"));
    RegisterComponent(&form, a);
    EXPECT_EQ(FindComponent(&form, QStringLiteral("edA")), a);
    EXPECT_EQ(FindComponent(&form, QStringLiteral("edA")), a) << "found again";

    a->setObjectName(QStringLiteral("edX"));
    EXPECT_EQ(FindComponent(&form, QStringLiteral("edA")), nullptr);
    EXPECT_EQ(FindComponent(&form, QStringLiteral("edX")), a);

    auto* b = new QObject(&form);
    b->setObjectName(QStringLiteral("edA"));
    RegisterComponent(&form, b);
    EXPECT_EQ(FindComponent(&form, QStringLiteral("edA")), b);
    delete b;
    EXPECT_EQ(FindComponent(&form, QStringLiteral("edA")), nullptr);
    EXPECT_EQ(FindComponent(&form, QStringLiteral("nichts")), nullptr);

    // two of one name: the one made first, also when it takes the name after the other was found
    auto* c = new QObject(&form);
    c->setObjectName(QStringLiteral("edB"));
    RegisterComponent(&form, c);
    EXPECT_EQ(FindComponent(&form, QStringLiteral("edB")), c);
    a->setObjectName(QStringLiteral("edB"));
    EXPECT_EQ(FindComponent(&form, QStringLiteral("edB")), a);

    // a rename with the signals blocked counts as well
    a->blockSignals(true);
    a->setObjectName(QStringLiteral("edStill"));
    a->blockSignals(false);
    EXPECT_EQ(FindComponent(&form, QStringLiteral("edB")), c);
    EXPECT_EQ(FindComponent(&form, QStringLiteral("edStill")), a);

    // registering again, also under a new name, keeps one entry in its first place
    RegisterComponent(&form, a);
    c->setObjectName(QStringLiteral("edStill"));
    RegisterComponent(&form, c);
    EXPECT_EQ(FindComponent(&form, QStringLiteral("edStill")), a);
    EXPECT_EQ(OwnedComponents(&form), (std::vector<QObject*>{a, c}));

    // a second window keeps its own registry; a registry ends with its window
    auto second = std::make_unique<QObject>();
    auto* d = new QObject(second.get());
    d->setObjectName(QStringLiteral("edStill"));
    RegisterComponent(second.get(), d);
    EXPECT_EQ(FindComponent(second.get(), QStringLiteral("edStill")), d);
    EXPECT_EQ(FindComponent(&form, QStringLiteral("edStill")), a);
    second.reset();
    QObject third;
    EXPECT_EQ(FindComponent(&third, QStringLiteral("edStill")), nullptr);
}
