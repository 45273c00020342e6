#pragma once
// The version tab of the project page (qPVers) or of the device page (qPGVers): one object
// per kind, made by the projects page. It owns the version list with its update object,
// data source, grid and detail panel (status buttons, status filter, part chooser, date
// buttons, user-name edits), the list of positions changed in the shown version (qPVersB),
// and registers the routines the main window calls by name (qPVersDoOpen,
// dsPVersDataChange, the status, part and date buttons and their device twins; the page
// binds the status filter). The rules without widgets are in projects/data/versions.*.
#include <QObject>
#include <QPointer>
#include <memory>

#include "projects/data/RecordKind.h"
#include "projects/data/versions.h"

class QComboBox;

namespace vorak {

class GridEditors;
class TDataSource;
class TDBGrid;
class TField;
class TZQuery;
class TZReadOnlyQuery;
class TZUpdateSQL;

// The names the two version tabs differ in.
struct VersionKindInfo {
    const char* query;         // qPVers / qPGVers
    const char* updateObject;  // uPVers / uPGVers
    const char* dataSource;    // dsPVers / dsPGVers
    const char* grid;          // grdPVers / grdPGVers
    const char* sheet;         // tabPVersion / tabPGVersion
    const char* panel;         // panVersionTopMain / panVersionTopMain1
    const char* topBar;        // panTopPVers / panTopPGVers
    const char* detail;        // panMainPVers / panMainPGVers
    const char* changed;       // qPVersB / qPGVersB
    const char* changedSource; // dsPVersB / dsPGVersB
    const char* changedGrid;   // grdPVersB / grdPGVersB
    const char* changedPanel;  // panPVersB / panPGVersB
    const char *btnNew, *btnCopy, *btnSave, *btnAbort, *btnDelete, *btnPrint, *btnExp;
    const char* recordDelete;  // spPDelete / spPGDelete
    const char* statusPrefix;  // spPVers / spPGVers
    const char* filterButton;  // spPVersFilter / spPGVersFilter
    const char* filterMenu;    // popPVersStatus / popPGVersStatus
    const char* partButton;    // spPVersBauteil / spPGVersBauteil
    const char* gotoPart;      // spGotoBauteil5 / spGotoBauteil9
    const char* gotoVariant;   // spGotoBauteilLG5 / spGotoBauteilLG9
    const char* partCombo;     // cboPVersBauteil / cboPGVersBauteil
    const char* caseCombo;     // cboPVersCase / cboPGVersCase
    const char* manual;        // spHandbuch14 / spHandbuch22
    const char* manualExec;    // spHandbuch14Exec / spHandbuch22Exec
    const char* infoLabel;     // spPVersInfoEtikett / spPGVersInfoEtikett
    const char* picture;       // BildPVers / BildPGVers
    const char* nameEdit;      // DBEdit40 / DBEdit157
    const char* editPrefix;    // dbedPVers / dbedPGVers (the other edits)
    // routines by name: prefix "qPVers"/"qPGVers", "dsPVers"/"dsPGVers", "spPVers"/"spPGVers",
    // "mnPVers"/"mnPGVers", "cboPVers"/"cboPGVers"
    const char* qPrefix;
    const char* dsPrefix;
    const char* mnPrefix;
};
const VersionKindInfo& versionKindInfo(RecordKind kind);

class TProjektVersions : public QObject {
public:
    TProjektVersions(QWidget* owner, RecordKind kind, ProjectSharedState& shared);
    ~TProjektVersions() override;

    RecordKind Kind() const { return kind_; }
    TZQuery& Query() { return *q_; }
    void CreateComponents();

    // qPVersDoOpen: the version list of the current base ID from scratch.
    void DoOpen();
    // dsPVersDataChange: sender nil leaves the part combo's selection alone.
    void DataChange(QObject* sender);
    // spPVersStatusClick, spPVersBauteilClick (the status filter, spPVersFilter with its menu
    // mnPVersClick, is bound by the page).
    void StatusClick(QObject* sender);
    void PartClick(QObject* sender);
    // cboPVersBauteilChange / cboPVersCaseChange.
    void PartChange(QObject* sender);
    void CaseChange(QObject* sender);
    // The date buttons: the calendar on field.
    void DateClick(const char* field);

    qint64 ShownID() const { return shownId_; }  // PVersShownID / PGVersShownID
    void ResetShownID() { shownId_ = -1; }

private:
    QObject* Find(const char* name) const;
    QObject* Find(const QString& name) const;
    template <class T>
    T* FindAs(const char* name) const {
        return qobject_cast<T*>(Find(name));
    }
    qint64 BaseId() const;
    void BuildTab();
    void BuildDetail(QWidget* panel);
    void WireEvents();
    void BindFields();
    void SetEnabled(const char* name, bool on);
    void ButtonsAfterPost();
    void AfterCancel();
    void BeforeDeleteAsk();  // before the transaction: the refusal and the question
    void BeforeDelete();
    void CalcFields();
    void FillCase(qint64 part, qint64 variant);
    void CopyVariantCodes(qint64 variant);
    bool VariantExists(qint64 variant) const;
    // Bauteil_ID (and a non-empty name as Bezeichnung), then the variant of a part with one.
    void SetPart(qint64 part, const QString& name);
    void CreateGridEditors();

    QWidget* owner_;
    RecordKind kind_;
    ProjectSharedState& shared_;
    std::unique_ptr<TZQuery> q_;
    std::unique_ptr<TZUpdateSQL> u_;
    std::unique_ptr<TDataSource> ds_;
    std::unique_ptr<TZReadOnlyQuery> changed_;
    std::unique_ptr<TDataSource> changedDs_;
    QPointer<TDBGrid> grid_;
    GridEditors* editors_ = nullptr;
    QComboBox* optHolder_ = nullptr;
    qint64 shownId_ = -1;
};

// ebedUserDblClick: a user-name edit of a version gets the login name ("USER").
void VersionUserDblClick(QObject* edit);

}  // namespace vorak
