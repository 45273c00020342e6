#pragma once
// The status buttons, status filters, view buttons and document combos of the document
// register and the project and device document lists, and UnfilterDoku: the routines by name
// that change a document's status or reopen its list in another view. Made by the projects
// page after the lists. The rules without widgets are in projects/data/docfilter.*.
#include <QObject>
#include <functional>

namespace vorak {

class TDataSet;

// Runs fn when the right mouse button is released on target (the menus below the filter and
// version buttons).
void OnRightRelease(QObject* target, std::function<void()> fn);

class TDocFilters : public QObject {
public:
    explicit TDocFilters(QWidget* owner);
    void CreateComponents();

    // The list a side's handlers work on (0 register, 1 project, 2 device documents).
    struct Side;
    void StatusClick(const Side& side, QObject* sender);
    void FilterClick(const Side& side, QObject* sender);
    void FilterMenuClick(const Side& side, QObject* sender);
    void ShowFilterMenu(const Side& side);
    void DocComboChange(const char* list, QObject* sender);
    // spPPDokuClick: the register document chosen in the document picker.
    void PickDocument(const char* list, const char* combo, QObject* sender);
    // spDirZielClick / spDirZielExecClick: the register document's target directory chosen
    // and opened (a local path as a file, anything else as a web link).
    void DirTargetClick();
    void DirTargetExecClick();
    // spFilterDokuThemaClick and the lists' twins: the loaded rows of the row's topic.
    void TopicFilterClick(const char* list, const char* button, const char* topicCombo);
    // TfrmMain.UnfilterDoku: the register in its plain view.
    void UnfilterDoku();

private:
    QObject* Find(const char* name) const;
    TDataSet* Data(const char* name) const;
    QWidget* owner_;
};

}  // namespace vorak
