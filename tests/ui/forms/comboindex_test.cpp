// The ID lookup of a combo: after every kind of change to the items it gives the row that
// findData gives (the first row of an ID, -1 for none), for long and short combos alike.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <functional>

#include "ui/forms/comboindex.h"

using namespace vorak;

namespace {

// Items "p<i>" with the ID 10 * i; every seventh item repeats the ID of the one before it,
// every eleventh has no ID.
void Fill(QComboBox& c, int n) {
    for (int i = 0; i < n; ++i) {
        if (i % 11 == 5) c.addItem(QStringLiteral("none %1").arg(i));
        else c.addItem(QStringLiteral("p%1").arg(i), qlonglong(i % 7 == 6 ? 10 * (i - 1) : 10 * i));
    }
}

void ExpectSameAsFindData(QComboBox& c, const char* when) {
    for (qint64 id = -10; id <= 10 * (c.count() + 2); id += 5)
        ASSERT_EQ(ComboRowOf(&c, id), c.findData(qlonglong(id))) << when << ": ID " << id;
}

TEST(ComboIndex, FollowsEveryChangeOfTheItems) {
    struct Case {
        const char* name;
        std::function<void(QComboBox&)> change;
    } const cases[] = {
        {"unchanged", [](QComboBox&) {}},
        {"an item appended", [](QComboBox& c) { c.addItem(QStringLiteral("new"), qlonglong(5)); }},
        {"an item put in front", [](QComboBox& c) { c.insertItem(0, QStringLiteral("first"), qlonglong(30)); }},
        {"an item removed", [](QComboBox& c) { c.removeItem(3); }},
        {"an item's ID changed", [](QComboBox& c) { c.setItemData(10, qlonglong(20)); }},
        {"an item's ID taken", [](QComboBox& c) { c.setItemData(2, QVariant()); }},
        {"an int ID", [](QComboBox& c) { c.setItemData(4, int(45)); }},
        {"a text as the data", [](QComboBox& c) { c.setItemData(8, QStringLiteral("80")); }},
        {"cleared and filled again", [](QComboBox& c) {
             c.clear();
             Fill(c, 150);
         }},
        {"emptied", [](QComboBox& c) { c.clear(); }},
        {"items replaced in one change", [](QComboBox& c) {
             SetComboItems(&c, {{QStringLiteral("a"), qlonglong(40)}, {QStringLiteral("b"), QVariant()},
                                {QStringLiteral("c"), qlonglong(40)}, {QStringLiteral("d"), qlonglong(2000)}});
         }},
        {"another model", [](QComboBox& c) {
             auto* m = new QStandardItemModel(&c);
             for (int i = 0; i < 100; ++i) {
                 auto* item = new QStandardItem(QStringLiteral("m%1").arg(i));
                 item->setData(qlonglong(1000 - 10 * i), Qt::UserRole);
                 m->appendRow(item);
             }
             c.setModel(m);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QComboBox combo;
        Fill(combo, 200);
        ExpectSameAsFindData(combo, "before");  // the index is built here
        k.change(combo);
        ExpectSameAsFindData(combo, "after");
        k.change(combo);  // and once more, with the index of the first change
        ExpectSameAsFindData(combo, "again");
    }
}

// Replacing the items in one change leaves the combo as clear() and addItem() for each item:
// texts, data, the current row, and no change signal.
TEST(ComboIndex, ItemsReplacedInOneChangeAreThoseAddedOneByOne) {
    struct Case {
        const char* name;
        int before;  // items in the combo beforehand
        ComboItems items;
    };
    ComboItems many;
    for (int i = 0; i < 5000; ++i) many.push_back({QStringLiteral("Dokument %1").arg(i), qint64(100000 + i)});
    many.prepend({QString(), qint64(0)});
    const Case cases[] = {
        {"into an empty combo", 0, {{QStringLiteral("R1"), qlonglong(1)}, {QStringLiteral("C1"), QVariant()}}},
        {"over items with a current row", 30, {{QString(), QVariant()}, {QStringLiteral("Müller"), qint64(7)}}},
        {"nothing", 12, {}},
        {"many with an empty first entry", 3, many},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QComboBox one, each;
        Fill(one, k.before);
        Fill(each, k.before);
        if (k.before) one.setCurrentIndex(k.before - 1);
        QSignalSpy changed(&one, &QComboBox::currentIndexChanged);
        SetComboItems(&one, k.items);
        EXPECT_EQ(changed.count(), 0);
        each.clear();
        for (const auto& [text, data] : k.items) each.addItem(text, data);
        ASSERT_EQ(one.count(), each.count());
        EXPECT_EQ(one.currentIndex(), each.currentIndex());
        for (int i = 0; i < one.count(); ++i) {
            ASSERT_EQ(one.itemText(i), each.itemText(i)) << i;
            ASSERT_EQ(one.itemData(i), each.itemData(i)) << i;
            ASSERT_EQ(one.itemData(i).isValid(), each.itemData(i).isValid()) << i;
        }
        ExpectSameAsFindData(one, "replaced");
    }
    SetComboItems(nullptr, {});
}

TEST(ComboIndex, ShortCombosAndSelecting) {
    for (const int n : {0, 1, 12, 63, 64, 65}) {
        SCOPED_TRACE(n);
        QComboBox combo;
        Fill(combo, n);
        ExpectSameAsFindData(combo, "filled");
    }
    EXPECT_EQ(ComboRowOf(nullptr, 1), -1);
    // selecting moves the current row without a change signal, and to none for an unknown ID
    QComboBox combo;
    Fill(combo, 300);
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    SelectComboRow(&combo, 2500);
    EXPECT_EQ(combo.currentIndex(), 250);
    SelectComboRow(&combo, 120);  // the ID of rows 12 and 13: the first
    EXPECT_EQ(combo.currentIndex(), 12);
    SelectComboRow(&combo, 7);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(changed.count(), 0);
    SelectComboRow(nullptr, 1);
}

}  // namespace
