/*
 * Holds the check marks of a status filter menu and derives the button state and the row filter
 * from them. Clicks change only the marks; everything else is computed from them on each call, so
 * no second state must be kept in step.
 */
#include "projects/data/filtertoggle.h"

#include <QStringList>

namespace vorak {

void FilterMenuState::buttonClicked(bool nowDown, const QVariant& currentStatus) {
    // A click down on a NULL status unchecks every item, and passes then lets every row through.
    const bool known = currentStatus.isValid() && !currentStatus.isNull();
    for (FilterMenuItem& i : items_) i.checked = !nowDown || (known && currentStatus.toLongLong() == i.tag);
}

void FilterMenuState::itemClicked(int index) {
    if (index >= 0 && index < items_.size()) items_[index].checked = !items_[index].checked;
}

bool FilterMenuState::buttonDown() const {
    for (const FilterMenuItem& i : items_)
        if (!i.checked) return true;
    return false;
}

QList<int> FilterMenuState::checkedTags() const {
    QList<int> out;
    for (const FilterMenuItem& i : items_)
        if (i.checked) out << i.tag;
    return out;
}

bool FilterMenuState::passes(const QVariant& status) const {
    const QList<int> tags = checkedTags();
    if (tags.isEmpty()) return true;
    if (!status.isValid() || status.isNull()) return false;
    return tags.contains(int(status.toLongLong()));
}

std::function<bool(const QVariant&)> FilterMenuState::predicate() const {
    // The predicate works on its own copy, so later clicks do not reach it; fetch a new one after
    // each change.
    const FilterMenuState copy = *this;
    return [copy](const QVariant& status) { return copy.passes(status); };
}

QString FilterMenuState::describe(const QString& field) const {
    QStringList terms;
    for (int t : checkedTags()) terms << field + QLatin1Char('=') + QString::number(t);
    return terms.join(QStringLiteral(" OR "));
}

}  // namespace vorak
