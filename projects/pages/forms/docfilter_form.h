#pragma once
// The status buttons, status filters, view buttons and document combos of the document
// register and the project and device document lists, and UnfilterDoku: the routines by name
// that change a document's status or reopen its list in another view. Made by the projects
// page after the lists. The rules without widgets are in projects/data/docfilter.*.
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

#include "projects/data/RecordKind.h"

class QMenu;
class QPoint;

namespace vorak {

class TDataSet;

// Runs fn when the right mouse button is released on target (the menus below the filter and
// version buttons).
void OnRightRelease(QObject* target, std::function<void()> fn);

class TDocFilters : public QObject {
public:
    // popup shows a menu at a screen point (the page's popup seam).
    using PopupFn = std::function<void(QMenu*, const QPoint&)>;
    TDocFilters(QWidget* owner, PopupFn popup);
    void CreateComponents();
    // The topic choice under a topic filter button (installed by the main window; the picker
    // lives above this library): table "doku" or "projektdoku", the topic in force ("*" at its
    // end for its sub-topics), whether sub-topics may be chosen, the project or device whose
    // documents list their topics. 1 with the chosen topic in chosen, else nothing chosen.
    std::function<int(QObject* button, const QString& table, const QString& current, bool withSubTopics,
                      qint64 owner, QString& chosen)>
        ChooseTopic;
    // GetProjektID / GetPGeraetID of the page (device = true for the device documents).
    std::function<qint64(bool device)> OwnerId;

    // The list a side's handlers work on (0 register, 1 project, 2 device documents).
    struct Side;
    void StatusClick(const Side& side, QObject* sender);
    void DocComboChange(const char* list, QObject* sender);
    // spPPDokuClick: the register document chosen in the document picker.
    void PickDocument(const char* list, const char* combo, QObject* sender);
    // spPPDBauteilClick: the list row's part and variant chosen in the part picker.
    void PickPart(RecordKind kind, QObject* sender);
    // spDirZielClick / spDirZielExecClick: the register document's target directory chosen
    // and opened (a local path as a file, anything else as a web link).
    void DirTargetClick();
    void DirTargetExecClick();
    // spFilterDokuThemaClick and the lists' twins: the loaded rows of the row's topic.
    void TopicFilterClick(const Side& side);
    // spFilterDokuThemaMouseUp and the lists' twins: a topic chosen in the topic choice, the
    // filter on it (with its sub-topics when chosen so) and the button down.
    void TopicFilterChoice(const Side& side);
    // The topic filter let go with its filter (the status filter was pressed).
    void ReleaseTopicFilter(const Side& side);
    // TfrmMain.UnfilterDoku: the register in its plain view.
    void UnfilterDoku();

private:
    QObject* Find(const char* name) const;
    TDataSet* Data(const char* name) const;
    QWidget* owner_;
    PopupFn popup_;
    // the directory each sub-page's target dialog was last closed on
    QHash<QString, QString> lastDirs_;
    // the topic each list's topic filter holds ("*" at its end: with its sub-topics)
    QHash<QString, QString> topics_;
    // the status filter of the side let go, its list reopened with every status
    void ReleaseStatusPartner(const Side& side);
};

}  // namespace vorak
