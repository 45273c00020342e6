/*
 * Checks that a window's layout steps run in the order they were added, a step added during the
 * round included, and that a step ends with the page it was tied to.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

#include "ui/forms/layoutsteps.h"

using namespace vorak;

TEST(LayoutSteps, RunInTheOrderAddedWhilePagesLive) {
    QObject owner, other;
    // Held by pointer so that the second case can destroy this page while the owner and the other
    // steps live on.
    auto first = std::make_unique<QObject>();
    QObject second;
    QStringList ran;
    bool addOne = true;
    AddLayoutStep(&owner, first.get(), [&] { ran << "first"; });
    AddLayoutStep(&owner, &second, [&] {
        ran << "second";
        // The exchange lets this happen once; otherwise each round would add another step.
        if (std::exchange(addOne, false)) AddLayoutStep(&owner, &second, [&] { ran << "added"; });  // runs in this round
    });
    AddLayoutStep(&owner, &second, {});      // nothing to run
    AddLayoutStep(&other, &second, [&] { ran << "other window"; });
    struct Case {
        std::function<void()> before;
        QStringList ran;
    } cases[] = {
        {[] {}, {"first", "second", "added"}},
        {[&] { first.reset(); }, {"second", "added"}},  // a step ends with its page
    };
    for (const Case& c : cases) {
        c.before();
        ran.clear();
        RunLayoutSteps(&owner);
        EXPECT_EQ(ran, c.ran) << ran.join(',').toStdString();
    }
    QObject empty;
    // ran is not cleared, so it has to stay as the last round left it.
    RunLayoutSteps(&empty);
    RunLayoutSteps(nullptr);
    EXPECT_EQ(ran, (QStringList{"second", "added"}));
}
