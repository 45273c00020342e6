/*
 * Keeps the process-wide delete protection level and applies a given level to the main window
 * through DeletePolicyHost. RaiseDeleteLevel and SetDeleteBtn work on the level passed in, not on
 * the stored one, so a raised level reaches DeleteProtectionLevel() only after
 * SetDeleteProtectionLevel.
 */
#include "ui/deletepolicy.h"

#include <atomic>

namespace vorak {

namespace {
std::atomic<int> g_level{0};
}

int DeleteProtectionLevel() { return g_level.load(); }
void SetDeleteProtectionLevel(int level) { g_level.store(level); }

// Never lowers the level: with level 1 a value of 0 or 1 changes nothing and logs nothing, while 2
// replaces it.
bool RaiseDeleteLevel(int& level, int paramValue, const std::function<void(const QString&)>& log) {
    if (paramValue <= level) return false;
    level = paramValue;
    if (log) log(QStringLiteral("Parameter param.ISO9001Konform=") + QString::number(paramValue));
    return true;
}

const QStringList& DeleteControlNames() {
    static const QStringList names = {
        // parts, boxes, packages, types
        QStringLiteral("spBDelete"), QStringLiteral("spBDelete1"), QStringLiteral("spBDelete2"),
        QStringLiteral("spBKDelete"), QStringLiteral("spKDelete"), QStringLiteral("spCDelete"),
        QStringLiteral("spTDelete"), QStringLiteral("mnTypDelete"),
        // addresses
        QStringLiteral("spADelete"), QStringLiteral("spAKDelete"),
        // projects and devices
        QStringLiteral("spPDelete"), QStringLiteral("spPDelete1"), QStringLiteral("spHDelete1"),
        QStringLiteral("spPPDDelete"), QStringLiteral("spPDDelete"), QStringLiteral("spPGDelete"),
        QStringLiteral("spPGDelete1"), QStringLiteral("spHDelete2"), QStringLiteral("spPGDDelete"),
        QStringLiteral("spPGVDelete"), QStringLiteral("spPGKDelete"), QStringLiteral("spPEDelete"),
        // extras
        QStringLiteral("spHDelete"), QStringLiteral("spWDelete"), QStringLiteral("spMDelete"),
    };
    return names;
}

// Works in both directions, so it can run again after a level change: any level but 1 shows the
// controls again. The grids take the inverse flag.
void SetDeleteBtn(int level, DeletePolicyHost& host) {
    const bool visible = DeleteAllowed(level);
    for (const QString& name : DeleteControlNames()) host.SetControlVisible(name, visible);
    host.SetTabVisible(kDeletePolicyTab, visible);
    host.SetGridsNoDelete(!visible);
}

}  // namespace vorak
