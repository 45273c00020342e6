#pragma once
// The controls of the parts page as its handlers address them (by component name), apart
// from the handlers so that window code includes only this.
#include <QString>

#include "foundation/uErrMessages.h"  // TColor
#include "parts/partsrecords.h"

namespace vorak {

class TDataSet;

// What the handlers do with the page's controls, by component name. The defaults do
// nothing (a page without windows).
class PartsPageControls {
public:
    virtual ~PartsPageControls() = default;
    virtual QString ShownMainTab() const { return QStringLiteral("tabBauteil"); }  // pgMain
    virtual QString ShownSubTab() const { return QStringLiteral("tabBBauteil"); }  // pgBauteil
    virtual void SetTabVisible(const QString& /*tab*/, bool /*visible*/) {}
    virtual void ShowSubPage(const QString& /*tab*/) {}
    virtual void ShowMainPage(const QString& /*tab*/) {}
    virtual void SetEnabled(const QString& /*name*/, bool /*on*/) {}
    virtual bool Enabled(const QString& /*name*/) const { return false; }
    // Caption of a label, text of an edit.
    virtual void SetText(const QString& /*name*/, const QString& /*text*/) {}
    virtual void SetHint(const QString& /*name*/, const QString& /*hint*/) {}
    virtual void SetColor(const QString& /*name*/, TColor /*color*/) {}
    virtual void FocusLater(const QString& /*name*/) {}
    virtual void AddLibraryItem(const QString& /*combo*/, const QString& /*library*/) {}
    // Combos with an integer object per item; none of these fires the change handler.
    virtual void SetItems(const QString& /*combo*/, const TLagerCaseList& /*items*/) {}
    virtual TLagerCaseList Items(const QString& /*combo*/) const { return {}; }
    virtual int ItemIndex(const QString& /*combo*/) const { return -1; }
    virtual void SetItemIndex(const QString& /*combo*/, int /*index*/) {}
    virtual bool Checked(const QString& /*name*/) const { return false; }
    // A status button of a group: pressed (the others of its group released).
    virtual void SetDown(const QString& /*button*/, bool /*down*/) {}
    virtual bool ReadOnlyMode() const { return false; }
    virtual qint64 SelectedBTypID() const { return 0; }
    virtual bool TypDatasetEmpty() const { return false; }
    // The types page: a type's path ("A/B/C", "" when unknown), its refresh after a post and
    // the release of every filter of the parts list.
    virtual QString TypPath(qint64 /*typId*/) const { return {}; }
    virtual void RefreshTyp() {}
    virtual void UnfilterBauteil() {}
    virtual void RefreshKeepIDOf(const QString& /*dataset*/) {}
    virtual void QueueRoutine(const QString& /*name*/) {}
    // The window's common before-close handler; without a window a pending edit is posted.
    virtual void CommonBeforeClose(TDataSet& ds);
};

}  // namespace vorak
