// A status filter button bound to its menu: the click step, the menu on the right button's
// release, an item's click, and the two ways a list applies the ticks.
#include <QAction>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "projects/pages/forms/filterbutton.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

class FilterButtonBind : public ::testing::Test {
protected:
    void SetUp() override {
        button_ = MakeComponent<TSpeedButton>(&owner_, QStringLiteral("spFilter"), &owner_);
        button_->setGeometry(10, 20, 30, 16);
        menu_ = MakeComponent<TPopupMenu>(&owner_, QStringLiteral("popFilter"), &owner_);
        for (int tag = 0; tag < 4; ++tag) {
            auto* a = menu_->addAction(QString::number(tag));
            a->setCheckable(true);
            a->setChecked(true);
            SetTag(a, tag);
            QObject::connect(a, &QAction::triggered, &owner_, [this, a] { CallHandler(&owner_, QStringLiteral("mnFilterClick"), a); });
        }
        list_.AddField(QStringLiteral("Status"), TFieldKind::Integer);
        list_.CreateTable();
        for (const QVariant& s : {QVariant(1), QVariant(3), QVariant(), QVariant(1)}) {
            list_.Append();
            list_.FieldByName(QStringLiteral("Status"))->SetValue(s);
            list_.Post();
        }
        list_.First();
    }
    FilterButtonBinding binding() {
        FilterButtonBinding b;
        b.button = QStringLiteral("spFilter");
        b.menu = QStringLiteral("popFilter");
        b.itemHandler = QStringLiteral("mnFilterClick");
        b.currentStatus = [this] { return list_.FieldByName(QStringLiteral("Status"))->Value(); };
        b.showPopup = [this](QMenu* m, const QPoint& at) { shown_ << std::pair{m, at}; };
        return b;
    }
    QList<int> ticked() { return ReadFilterMenu(menu_).checkedTags(); }
    QWidget owner_;
    TSpeedButton* button_ = nullptr;
    TPopupMenu* menu_ = nullptr;
    TMemDataset list_;
    QList<std::pair<QMenu*, QPoint>> shown_;
};

}  // namespace

TEST_F(FilterButtonBind, DatasetListFiltersWhileTheButtonIsDown) {
    FilterButtonBinding b = binding();
    b.dataset = [this] { return &list_; };
    BindFilterButton(&owner_, b);
    // down on a row of status 1: only 1 ticked, the rows of 1 left
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_TRUE(button_->Down());
    EXPECT_EQ(ticked(), QList<int>{1});
    EXPECT_TRUE(list_.Filtered());
    EXPECT_EQ(list_.RecordCount(), 2);
    // an item's click ticks 3 as well; still down, the filter follows
    menu_->actions()[3]->trigger();
    EXPECT_TRUE(button_->Down());
    EXPECT_EQ(ticked(), (QList<int>{1, 3}));
    EXPECT_EQ(list_.RecordCount(), 3);
    // every item ticked again: the button up, the filter off, every row back
    menu_->actions()[0]->trigger();
    menu_->actions()[2]->trigger();
    EXPECT_FALSE(button_->Down());
    EXPECT_FALSE(list_.Filtered());
    EXPECT_EQ(list_.RecordCount(), 4);
    // a row without status: nothing ticked, the button down, every row passes
    list_.First();
    list_.Next();
    list_.Next();
    ASSERT_TRUE(list_.FieldByName(QStringLiteral("Status"))->IsNull());
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_TRUE(button_->Down());
    EXPECT_TRUE(ticked().isEmpty());
    EXPECT_EQ(list_.RecordCount(), 4);
}

TEST_F(FilterButtonBind, ReopenListRunsItsRoutineOnlyWhileOpen) {
    int reopened = 0;
    bool open = false;
    FilterButtonBinding b = binding();
    b.reopen = [&] { ++reopened; };
    b.clickAllowed = [&] { return open; };
    BindFilterButton(&owner_, b);
    // a closed list: the click changes no tick and opens nothing
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_EQ(reopened, 0);
    EXPECT_EQ(ticked().size(), 4);
    open = true;
    button_->setDown(false);
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_EQ(ticked(), QList<int>{1});
    EXPECT_EQ(reopened, 1);
    // the item handler reopens directly; the click by name with no sender does too
    menu_->actions()[1]->trigger();
    EXPECT_TRUE(ticked().isEmpty());
    EXPECT_TRUE(button_->Down());
    EXPECT_EQ(reopened, 2);
    EXPECT_TRUE(CallHandler(&owner_, QStringLiteral("spFilterClick"), nullptr));
    EXPECT_EQ(reopened, 3);
}

TEST_F(FilterButtonBind, RightReleaseOpensTheMenuBelowTheButton) {
    BindFilterButton(&owner_, binding());
    owner_.show();
    QTest::mouseRelease(button_, Qt::RightButton);
    ASSERT_EQ(shown_.size(), 1);
    EXPECT_EQ(shown_[0].first, menu_);
    EXPECT_EQ(shown_[0].second, owner_.mapToGlobal(QPoint(10, 36)));
    // the left button keeps the button's own click; a non-button sender is ignored
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_TRUE(CallHandler(&owner_, QStringLiteral("spFilterMouseUp"), menu_));
    EXPECT_EQ(shown_.size(), 1);
}

TEST_F(FilterButtonBind, ReopenBindingTicksTheRowsStatusAndCountsNoneAsZero) {
    list_.setObjectName(QStringLiteral("qList"));
    RegisterComponent(&owner_, &list_);
    int reopened = 0;
    FilterButtonBinding b = ReopenFilterBinding(&owner_, QStringLiteral("spFilter"), QStringLiteral("popFilter"),
                                                QStringLiteral("mnFilterClick"), QStringLiteral("qList"), [&] { ++reopened; });
    BindFilterButton(&owner_, b);
    // row (by position) → the ticks after the click that puts the button down
    const std::pair<int, QList<int>> rows[] = {{0, {1}}, {1, {3}}, {2, {0}}};
    for (const auto& [row, ticks] : rows) {
        list_.First();
        for (int i = 0; i < row; ++i) list_.Next();
        button_->setDown(false);
        QTest::mouseClick(button_, Qt::LeftButton);
        EXPECT_TRUE(button_->Down()) << row;
        EXPECT_EQ(ticked(), ticks) << row;
    }
    // up again: all ticked; a status the menu lacks ticks none
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_FALSE(button_->Down());
    EXPECT_EQ(ticked().size(), 4);
    list_.First();
    list_.Edit();
    list_.FieldByName(QStringLiteral("Status"))->SetValue(9);
    list_.Post();
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_TRUE(ticked().isEmpty());
    EXPECT_EQ(reopened, 5);
    // a closed list takes no click
    list_.Close();
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_EQ(reopened, 5);
    EXPECT_TRUE(ticked().isEmpty());
}
