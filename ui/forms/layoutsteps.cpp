/*
 * Keeps callbacks in a list on a child object of the owner, so the list is freed with the owner,
 * and runs them on request in the order they were added.
 */
#include "ui/forms/layoutsteps.h"

#include <QObject>
#include <QPointer>
#include <utility>
#include <vector>

namespace vorak {

namespace {

class TLayoutSteps : public QObject {
public:
    explicit TLayoutSteps(QObject* owner) : QObject(owner) { setObjectName(QStringLiteral("LayoutSteps")); }
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> steps;
};

// The class has no Q_OBJECT, so the lookup rests on the object name.
TLayoutSteps* stepsOf(QObject* owner, bool make) {
    auto* s = owner->findChild<TLayoutSteps*>(QStringLiteral("LayoutSteps"), Qt::FindDirectChildrenOnly);
    return s || !make ? s : new TLayoutSteps(owner);
}

}  // namespace

void AddLayoutStep(QObject* owner, QObject* page, std::function<void()> step) {
    if (!owner || !step) return;
    // A step added with a null page is stored but skipped on every run.
    stepsOf(owner, true)->steps.emplace_back(page, std::move(step));
}

void RunLayoutSteps(QObject* owner) {
    TLayoutSteps* s = owner ? stepsOf(owner, false) : nullptr;
    if (!s) return;
    // a step may add another; an index survives that
    for (size_t i = 0; i < s->steps.size(); ++i) {
        if (!s->steps[i].first) continue;  // its page is gone
        // Copied because a step that adds another may reallocate the vector while it runs.
        const std::function<void()> step = s->steps[i].second;
        step();
    }
}

}  // namespace vorak
