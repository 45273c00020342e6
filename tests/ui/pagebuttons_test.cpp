/*
 * Checks how a control in the main window is mapped to the name of the dataset it works on, and to
 * its tab and page control. The fake window builds a small tree of named QObjects and keeps the
 * active sheet of each page control in a map. The lookups climb from the control through its
 * parents, and go down through active sheets where the place found has pages of its own or the
 * control belongs to no place. A menu item is replaced by the active control first. Tests build a
 * new window per case, so a changed selection cannot reach the next one.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "ui/pagebuttons.h"
#include "foundation/uErrMessages.h"

using namespace vorak;

namespace {

// A main window made of named objects: page controls are "pg…", menu items "mn…".
class FakeWindow : public FindQueryHost {
public:
    QObject root;
    std::map<QString, QObject*> objects;
    std::map<const QObject*, QObject*> active;
    QObject* activeControl = nullptr;
    int searchKind = 0;
    int contactPosts = 0;

    // Parents must be added before their children, because add looks the parent up by name and
    // std::map::at throws when it is missing.
    FakeWindow() {
        root.setObjectName(QStringLiteral("frmMain"));
        add("pgMain", "frmMain");
        for (const char* s : {"tabBauteil", "tabProjekt", "tabBestell", "tabSuche", "tabCase", "tabKiste", "tabTyp",
                              "tabAdr", "tabExtras"})
            add(s, "pgMain");
        add("pgBauteil", "tabBauteil");
        add("tabBBauteil", "pgBauteil");
        add("tabBKiste", "pgBauteil");
        add("panTopBKiste", "tabBKiste");
        add("spBKNew", "panTopBKiste");
        add("pgProjMain", "tabProjekt");
        add("tabPProjekt", "pgProjMain");
        add("pgProjekt", "tabPProjekt");
        add("tabPKost", "pgProjekt");
        add("pgPKost", "tabPKost");
        add("tabPKUeb", "pgPKost");
        add("tabPKPos", "pgPKost");
        add("panKostButtons", "tabPKost");
        add("spKostNew", "panKostButtons");
        add("panTopSuch", "tabSuche");
        add("spSuchNew", "panTopSuch");
        add("pgExtra", "tabExtras");
        add("tabExtraTerminal", "pgExtra");
        add("edTerm", "tabExtraTerminal");
        add("tabExtraWissen", "pgExtra");
        add("mnCopy", "frmMain");
        add("edLoose", "frmMain");
        // The starting state. From pgMain the active path is tabBauteil, pgBauteil, tabBKiste, so
        // a control without a place of its own ends at qBKiste until a test selects other sheets.
        select("pgMain", "tabBauteil");
        select("pgBauteil", "tabBKiste");
        select("pgProjMain", "tabPProjekt");
        select("pgProjekt", "tabPKost");
        select("pgPKost", "tabPKPos");
        select("pgExtra", "tabExtraWissen");
    }
    // The root is not in the map, so its name is compared separately. Each object is owned by its
    // parent and goes away with root; the map holds plain pointers.
    QObject* add(const char* name, const char* parent) {
        auto* o = new QObject(QString::fromLatin1(parent) == root.objectName() ? &root : objects.at(QString::fromLatin1(parent)));
        o->setObjectName(QString::fromLatin1(name));
        objects[o->objectName()] = o;
        return o;
    }
    QObject* at(const char* name) { return objects.at(QString::fromLatin1(name)); }
    void select(const char* pc, const char* sheet) { active[at(pc)] = at(sheet); }

    QObject* PageControl(const QString& name) const override {
        auto it = objects.find(name);
        return it == objects.end() ? nullptr : it->second;
    }
    bool IsPageControl(const QObject* o) const override { return o && o->objectName().startsWith(QLatin1String("pg")); }
    // Null means that no sheet is active. A test can clear the map to take the active tab away.
    QObject* ActiveSheet(const QObject* pc) const override {
        auto it = active.find(pc);
        return it == active.end() ? nullptr : it->second;
    }
    bool IsMenuItem(const QObject* o) const override { return o && o->objectName().startsWith(QLatin1String("mn")); }
    QObject* ActiveControl() const override { return activeControl; }
    int SearchKind() const override { return searchKind; }
    void PostContactFrame() override { ++contactPosts; }
};

}  // namespace

TEST(FindQuery, ControlToDatasetTable) {
    struct Case {
        const char* name;
        const char* control;
        const char* mainPage;
        int searchKind;
        const char* activeControl;
        const char* dataset;
    };
    // An empty dataset name means that the place is known but has no dataset, which is not an
    // error. In the second case spKostNew sits on tabPKost outside pgPKost, so the search goes on
    // to the active sheet tabPKPos and gives qPKostPos.
    const Case cases[] = {
        {"button on panTopBKiste", "spBKNew", "tabBauteil", 0, nullptr, "qBKiste"},
        {"control on tabPKost reaches tabPKPos", "spKostNew", "tabProjekt", 0, nullptr, "qPKostPos"},
        {"the page control stands for its sheet", "pgBauteil", "tabBauteil", 0, nullptr, "qBKiste"},
        {"search row, parts", "spSuchNew", "tabSuche", 1, nullptr, "qSuch"},
        {"search row, history", "spSuchNew", "tabSuche", 2, nullptr, "qSuchH"},
        {"search row, knowledge", "spSuchNew", "tabSuche", 3, nullptr, "qSuchW"},
        {"search row, no kind", "spSuchNew", "tabSuche", 0, nullptr, ""},
        {"extras shown: start at pgExtra's sheet", "spBKNew", "tabExtras", 0, nullptr, "qWissen"},
        {"menu item stands for the active control", "mnCopy", "tabBauteil", 0, "spKostNew", "qPKostPos"},
        {"no place: the active tab decides", "edLoose", "tabBauteil", 0, nullptr, "qBKiste"},
    };
    for (const Case& c : cases) {
        FakeWindow w;
        w.select("pgMain", c.mainPage);
        w.searchKind = c.searchKind;
        w.activeControl = c.activeControl ? w.at(c.activeControl) : nullptr;
        EXPECT_EQ(FindQuery(w.at(c.control), w), QString::fromLatin1(c.dataset)) << c.name;
    }
    FakeWindow w;
    w.select("pgMain", "tabExtras");
    w.select("pgExtra", "tabExtraTerminal");
    // The terminal tab has no dataset, and a null sender is accepted too. Both give an empty name
    // instead of raising.
    EXPECT_EQ(FindQuery(w.at("edTerm"), w), QString());
    EXPECT_EQ(FindQuery(nullptr, w), QString());
}

TEST(FindQuery, NoMatchAnywhereRaises) {
    FakeWindow w;
    w.select("pgMain", "tabTyp");  // tabTyp is a place; take it away from the tree
    // Only the object's own name changes; the map still finds it under the old key. The sheet
    // therefore stays active but matches no place, and edLoose has no parent that could help, so
    // the lookup has to raise.
    w.at("tabTyp")->setObjectName(QStringLiteral("tabTypRenamed"));
    try {
        FindQuery(w.at("edLoose"), w);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("query not found!"));
    }
}

TEST(FindQuery, ActiveTabAndPageControl) {
    struct Case {
        const char* mainPage;
        const char* tab;
    };
    // The walk down ends at tabPKost although pgPKost below it has an active sheet as well.
    // tabKiste holds no page control and is its own answer.
    const Case cases[] = {
        {"tabBauteil", "tabBKiste"}, {"tabProjekt", "tabPKost"}, {"tabExtras", "tabExtraWissen"}, {"tabKiste", "tabKiste"}};
    for (const Case& c : cases) {
        FakeWindow w;
        w.select("pgMain", c.mainPage);
        EXPECT_EQ(GetActiveTab(w)->objectName(), QString::fromLatin1(c.tab)) << c.mainPage;
    }
    FakeWindow w;
    // The nearest page control above the control wins, and a page control is its own answer. For
    // the menu item, the active control spKostNew leads to pgProjekt.
    EXPECT_EQ(FindPageControl(w.at("spBKNew"), w), w.at("pgBauteil"));
    EXPECT_EQ(FindPageControl(w.at("pgExtra"), w), w.at("pgExtra"));
    w.activeControl = w.at("spKostNew");
    EXPECT_EQ(FindPageControl(w.at("mnCopy"), w), w.at("pgProjekt"));
    // Nothing above edLoose is a page control, so the one that holds the active tab tabBKiste is
    // taken. Once the active sheets are cleared below, this way is closed too and the call raises.
    EXPECT_EQ(FindPageControl(w.at("edLoose"), w), w.at("pgBauteil"));
    EXPECT_EQ(FindPageControl(nullptr, w), nullptr);
    w.active.clear();
    try {
        FindPageControl(w.at("edLoose"), w);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("PageControl not found!"));
    }
}
