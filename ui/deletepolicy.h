#pragma once
// Delete protection (ISO9001Konform): at level 1 nothing can be deleted from the main
// window. The level comes from the configuration (clamped to 0..2) and may be raised by the
// settings row 12 after the database is connected.
#include <QString>
#include <QStringList>
#include <functional>

namespace vorak {

int DeleteProtectionLevel();
void SetDeleteProtectionLevel(int level);
inline bool DeleteAllowed(int level) { return level != 1; }

// Configured value: below 0 counts as 0, above 2 as 2.
constexpr int ClampDeleteLevel(int configured) { return configured < 0 ? 0 : (configured > 2 ? 2 : configured); }

// Settings row 12 raises the level when its value is greater; the new level is logged as
// "Parameter param.ISO9001Konform=<value>". Returns true when the level changed.
bool RaiseDeleteLevel(int& level, int paramValue, const std::function<void(const QString&)>& log = {});

// The controls the policy shows or hides: the delete buttons of every page and the type
// tree's delete menu entry.
const QStringList& DeleteControlNames();
inline const QString kDeletePolicyTab = QStringLiteral("tabExtraDatabase");

// What the policy needs of the main window.
class DeletePolicyHost {
public:
    virtual ~DeletePolicyHost() = default;
    // false when the window has no control of that name (it is then skipped)
    virtual bool SetControlVisible(const QString& name, bool visible) = 0;
    virtual bool SetTabVisible(const QString& tabName, bool visible) = 0;
    virtual void SetGridsNoDelete(bool noDelete) = 0;
};

// TfrmMain.SetDeleteBtn for the given level.
void SetDeleteBtn(int level, DeletePolicyHost& host);

}  // namespace vorak
