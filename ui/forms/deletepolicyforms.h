#pragma once
// The delete policy applied to a main window's widgets: buttons and actions by object name,
// the extras tab by its page's object name, and every TDBGrid's no-delete option.
#include "ui/deletepolicy.h"

class QWidget;

namespace vorak {

class TWidgetDeletePolicyHost : public DeletePolicyHost {
public:
    explicit TWidgetDeletePolicyHost(QWidget* window) : window_(window) {}
    bool SetControlVisible(const QString& name, bool visible) override;
    bool SetTabVisible(const QString& tabName, bool visible) override;
    void SetGridsNoDelete(bool noDelete) override;

private:
    QWidget* window_;
};

// TfrmMain.SetDeleteBtn on a window for the process-wide level.
void SetDeleteBtn(QWidget* window);

}  // namespace vorak
