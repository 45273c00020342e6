#pragma once
// The status filter buttons of the project page ("Y" with a run-time menu of the statuses):
// which menu items are checked after a click on the button or on an item, whether the
// button is down, and the filter the checked items make. A list filters either as a
// dataset filter (a typed predicate, active while the button is down) or by reopening (its
// open routine reads the checked tags).
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace vorak {

struct FilterMenuItem {
    int tag = 0;
    bool checked = true;
};

class FilterMenuState {
public:
    FilterMenuState() = default;
    explicit FilterMenuState(QList<FilterMenuItem> items) : items_(std::move(items)) {}
    const QList<FilterMenuItem>& items() const { return items_; }

    // The user's click on the button, which is now down or up: down checks exactly the items
    // of the current record's status (NULL matches none); up checks all.
    void buttonClicked(bool nowDown, const QVariant& currentStatus);
    // A click on the item at index: its check inverted.
    void itemClicked(int index);
    // The button is down exactly while at least one item is unchecked.
    bool buttonDown() const;
    QList<int> checkedTags() const;

    // The dataset kind: a row passes when its status is one of the checked tags; nothing
    // checked lets every row pass. Apply it only while the button is down.
    bool passes(const QVariant& status) const;
    std::function<bool(const QVariant&)> predicate() const;
    // The filter as text, for logs and tests: "Status=1 OR Status=3" ("" when none).
    QString describe(const QString& field = QStringLiteral("Status")) const;

private:
    QList<FilterMenuItem> items_;
};

}  // namespace vorak
