/*
 * Checks how a configured delete level turns into visible or hidden delete controls. SetDeleteBtn
 * drives a recording host through the DeletePolicyHost interface, and the tests read the host's
 * maps and grid flag afterwards. Level 1 forbids deleting, while 0 and 2 allow it. The last test
 * covers how a settings row raises the level in place and logs that.
 */
#include <gtest/gtest.h>

#include <map>

#include "ui/deletepolicy.h"

using namespace vorak;

namespace {

// Answers false for a name missing from its maps, so each test decides which controls and tabs
// exist.
class RecordingHost : public DeletePolicyHost {
public:
    std::map<QString, bool> controls;  // only these exist
    std::map<QString, bool> tabs{{kDeletePolicyTab, true}};
    bool gridsNoDelete = false;
    bool SetControlVisible(const QString& name, bool visible) override {
        auto it = controls.find(name);
        if (it == controls.end()) return false;
        it->second = visible;
        return true;
    }
    bool SetTabVisible(const QString& name, bool visible) override {
        auto it = tabs.find(name);
        if (it == tabs.end()) return false;
        it->second = visible;
        return true;
    }
    void SetGridsNoDelete(bool noDelete) override { gridsNoDelete = noDelete; }
};

}  // namespace

TEST(DeletePolicy, ConfiguredLevelIsClamped) {
    struct Case {
        int configured, level;
        bool deleteAllowed;
    };
    const Case cases[] = {{-1, 0, true}, {0, 0, true}, {1, 1, false}, {2, 2, true}, {5, 2, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(ClampDeleteLevel(c.configured), c.level) << c.configured;
        EXPECT_EQ(DeleteAllowed(ClampDeleteLevel(c.configured)), c.deleteAllowed) << c.configured;
    }
}

TEST(DeletePolicy, OnlyLevelOneHidesEveryListedControl) {
    for (int level : {0, 1, 2}) {
        RecordingHost host;
        // Each control starts at the opposite of the expected state, so one that SetDeleteBtn
        // leaves untouched fails the check: at level 1 it starts visible and must end hidden.
        for (const QString& name : DeleteControlNames()) host.controls[name] = level == 1;
        SetDeleteBtn(level, host);
        for (const auto& [name, visible] : host.controls) EXPECT_EQ(visible, level != 1) << name.toStdString();
        EXPECT_EQ(host.tabs[kDeletePolicyTab], level != 1);
        EXPECT_EQ(host.gridsNoDelete, level == 1);
    }
    EXPECT_EQ(DeleteControlNames().size(), 25);
    EXPECT_TRUE(DeleteControlNames().contains(QStringLiteral("mnTypDelete")));
    EXPECT_FALSE(DeleteControlNames().contains(kDeletePolicyTab));
}

TEST(DeletePolicy, MissingControlsAreSkipped) {
    RecordingHost host;
    host.controls = {{QStringLiteral("spBDelete"), true}};
    host.tabs.clear();
    SetDeleteBtn(1, host);
    EXPECT_FALSE(host.controls[QStringLiteral("spBDelete")]);
    EXPECT_TRUE(host.gridsNoDelete);
}

TEST(DeletePolicy, SettingsRowRaisesAndLogs) {
    struct Case {
        int configured, row;
        int level;
        bool raised;
    };
    // Row 1 lifts 0 to 1 but leaves 2 and 1 alone; row 0 changes nothing. Only a real raise
    // returns true and logs a line.
    const Case cases[] = {{0, 1, 1, true}, {2, 1, 2, false}, {1, 1, 1, false}, {0, 0, 0, false}};
    for (const Case& c : cases) {
        int level = c.configured;
        QStringList log;
        EXPECT_EQ(RaiseDeleteLevel(level, c.row, [&](const QString& l) { log << l; }), c.raised);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(log, c.raised ? QStringList{QStringLiteral("Parameter param.ISO9001Konform=1")} : QStringList{});
    }
}
