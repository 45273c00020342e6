/*
 * Checks how popup menus are made from the buttons and check boxes of a form. A small form
 * supplies the controls, BuildPopup or AddPopupSubitemTo turns them into menu items, and the items
 * are read back as caption, tag and check mark to be compared in one go. Further tests cover
 * replacing a menu that already exists, running the handler with the item's tag, and building the
 * filter menus from whatever controls the form has.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/popupbuilder.h"
#include "ui/mainpages.h"
#include "ui/uitexts.h"

using namespace vorak;

namespace {

// The form is the parent of the controls made here, so they live as long as the Source does.
struct Source {
    QWidget form;
    TSpeedButton* button(const char* name, const QString& hint, const QString& caption, int tag) {
        auto* b = MakeComponent<TSpeedButton>(&form, QLatin1String(name), &form);
        SetComponentHint(b, hint);
        SetComponentCaption(b, caption);
        SetTag(b, tag);
        return b;
    }
    TDBCheckBox* check(const char* name, const QString& caption, int tag) {
        auto* c = MakeComponent<TDBCheckBox>(&form, QLatin1String(name), &form);
        c->setText(caption);
        SetTag(c, tag);
        return c;
    }
};

// A plain copy of what matters in an action, so a whole menu can be compared with one ==.
struct Item {
    QString caption;
    int tag;
    bool checked;
    bool operator==(const Item&) const = default;
};

std::vector<Item> items(const QMenu* m) {
    std::vector<Item> out;
    for (QAction* a : m->actions()) out.push_back({a->text(), Tag(a), a->isChecked()});
    return out;
}

// gtest finds this by argument lookup, so it has to stay in Item's namespace. A failed comparison
// then shows, for example, offen/4/1.
void PrintTo(const Item& i, std::ostream* os) { *os << i.caption.toStdString() << '/' << i.tag << '/' << i.checked; }

}  // namespace

TEST(PopupBuilder, ItemsComeFromButtonsAndInModeOneFromCheckBoxes) {
    Source s;
    // The label is neither button nor check box and has to be passed over in both modes.
    std::vector<QObject*> controls{s.button("spA", QStringLiteral("gesperrt"), QStringLiteral("X"), 3),
                                   s.button("spB", QString(), QStringLiteral("offen"), 4),
                                   MakeComponent<QLabel>(&s.form, QStringLiteral("lbA"), &s.form),
                                   s.check("chkA", QStringLiteral("Privat"), 9)};
    struct Case {
        int mode;
        std::vector<Item> expected;
    };
    // A button's hint wins over its caption, so spA gives "gesperrt" and not "X"; spB has no hint
    // and falls back to "offen". Items from buttons start checked, the one from the unchecked box
    // does not.
    const Case cases[] = {
        {0, {{"gesperrt", 3, true}, {"offen", 4, true}}},
        {1, {{"gesperrt", 3, true}, {"offen", 4, true}, {"Privat", 9, false}}},
    };
    for (const Case& c : cases) {
        TPopupMenu* pop = nullptr;
        BuildPopup(&s.form, pop, QStringLiteral("popX"), {}, controls, c.mode);
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->objectName(), QStringLiteral("popX"));
        EXPECT_EQ(Tag(pop), -1);
        EXPECT_EQ(items(pop), c.expected) << "mode " << c.mode;
        // The pointer ends with this round, and the next round builds a menu of the same name on
        // the same form.
        delete pop;
    }
}

TEST(PopupBuilder, RebuildingReplacesTheMenuAndItsItemsRunTheHandlerWithTheirTag) {
    Source s;
    std::vector<QObject*> controls{s.button("spA", QStringLiteral("a"), {}, 1)};
    TPopupMenu* pop = nullptr;
    std::vector<int> clicked;
    auto onClick = [&](QAction* a) { clicked.push_back(Tag(a)); };
    BuildPopup(&s.form, pop, QStringLiteral("popX"), onClick, controls, 0);
    AddPopupItemTo(&s.form, pop, QStringLiteral("extra"), onClick, 7, true);
    // Turns null when the menu is destroyed, which shows below that the replaced menu really goes.
    QPointer<TPopupMenu> first = pop;
    controls.push_back(s.button("spB", QStringLiteral("b"), {}, 2));
    BuildPopup(&s.form, pop, QStringLiteral("popX"), onClick, controls, 0);
    EXPECT_NE(pop, first.data());
    EXPECT_EQ(FindComponent(&s.form, QStringLiteral("popX")), pop);
    // No event loop runs here, so a deletion put off with deleteLater has to be carried out by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // The replaced menu must also be gone from the component list, or a search by name could meet
    // it.
    int named = 0;
    for (QObject* o : OwnedComponents(&s.form)) named += o->objectName() == QLatin1String("popX");
    EXPECT_EQ(named, 1);
    EXPECT_EQ(items(pop), (std::vector<Item>{{"a", 1, true}, {"b", 2, true}}));  // the extra only when added again
    // The second item came from spB, so the handler has to read tag 2 from the action it is given.
    pop->actions().at(1)->trigger();
    EXPECT_EQ(clicked, std::vector<int>{2});
}

TEST(PopupBuilder, SubmenusTakeButtonsUncheckedAndNeedACaptionAndAMenu) {
    Source s;
    std::vector<QObject*> controls{s.button("spA", QStringLiteral("offen"), {}, 1),
                                   s.check("chkA", QStringLiteral("Kunde"), 2)};
    // Without a menu to hang it on, or without a caption, no submenu is made: null comes back and
    // the menu stays empty.
    TPopupMenu* none = nullptr;
    EXPECT_EQ(AddPopupSubitemTo(&s.form, none, QStringLiteral("Status"), {}, controls, 0), nullptr);
    TPopupMenu* pop = nullptr;
    BuildPopup(&s.form, pop, QStringLiteral("popX"), {}, {}, 0);
    EXPECT_EQ(AddPopupSubitemTo(&s.form, pop, QString(), {}, controls, 0), nullptr);
    EXPECT_TRUE(pop->actions().isEmpty());
    // Mode 1 takes the check box in as well. Unlike in BuildPopup, the item of the button starts
    // unchecked here.
    QMenu* sub = AddPopupSubitemTo(&s.form, pop, QStringLiteral("Status"), {}, controls, 1);
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(pop->actions().size(), 1);
    EXPECT_EQ(pop->actions().at(0)->text(), QStringLiteral("Status"));
    EXPECT_EQ(items(sub), (std::vector<Item>{{"offen", 1, false}, {"Kunde", 2, false}}));
    delete pop;
}

TEST(PopupBuilder, FilterPopupsComeFromTheControlsTheFormHas) {
    // The expected captions below come from GetLangText, so the texts must be there; the list is
    // shared, and an earlier test may have filled it.
    if (slLanguage().isEmpty()) SetLangConstText(slLanguage());
    Source s;
    s.button("spPPosKein", QStringLiteral("kein"), QString(), 0);
    s.button("spPPosFertig", QStringLiteral("fertig"), QString(), 3);
    s.check("chkAdrKunde", QStringLiteral("Kunde"), 2);
    s.button("spBestOffen", QStringLiteral("offen"), QString(), 1);
    // a place made before is taken over and replaced
    auto* place = MakeComponent<TPopupMenu>(&s.form, QStringLiteral("popBestell"), &s.form);
    QList<int> clicked;
    // The items of popPPStat reach this handler by its registered name; no callback is passed to
    // BuildFilterPopups.
    RegisterHandler(&s.form, QStringLiteral("mnPPStatClick"), [&](QObject* item) { clicked << Tag(item); });
    std::map<QString, TPopupMenu*> menus;
    BuildFilterPopups(&s.form, menus);
    EXPECT_EQ(menus.size(), FilterPopups().size());
    // The last two items of popPPStat come from no control: their captions are language texts and
    // their tags are 6 and 7. popPKFilter finds none of its controls and is still made, as an
    // empty menu.
    struct Case {
        const char* popup;
        std::vector<Item> items;
    } cases[] = {
        {"popPPStat",
         {{"kein", 0, true}, {"fertig", 3, true}, {GetLangText(76), 6, true}, {GetLangText(164), 7, true}}},
        {"popAdrChk", {{"Kunde", 2, false}}},
        {"popBestell", {{"offen", 1, true}}},
        {"popPKFilter", {}},
    };
    for (const Case& c : cases) {
        TPopupMenu* m = menus[QLatin1String(c.popup)];
        ASSERT_NE(m, nullptr) << c.popup;
        EXPECT_EQ(FindComponentAs<TPopupMenu>(&s.form, QLatin1String(c.popup)), m) << c.popup;
        EXPECT_EQ(items(m), c.items) << c.popup;
    }
    EXPECT_NE(menus[QStringLiteral("popBestell")], place);
    // The second item is "fertig", whose button has tag 3.
    menus[QStringLiteral("popPPStat")]->actions().at(1)->trigger();
    EXPECT_EQ(clicked, QList<int>{3});
}
