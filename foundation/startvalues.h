#pragma once
// Process-wide start values set by the program entry and the main window's creation, and the
// small holders the application exception handler works on.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

#include "foundation/KvUtilK.h"
#include "foundation/paths.h"  // ProgramPath

namespace vorak {

extern bool BackupMode;             // true only during the unattended backup
extern int ScalePercent;            // window enlargement in percent (100 before the splash window)
extern TStringListUTF8 CommandOptions;  // command-line options without "-" / "/", in argument order
extern int ScaledComboItemHeight;
extern int ScaledFontHeight;
extern QString LanguageFileName;

// Holder of a transient window (splash window, progress window). The window is freed through
// the function given with it (default: delete).
class WindowSlot {
public:
    void set(QObject* window, std::function<void()> freeFn = {});
    QObject* get() const { return window_.data(); }
    bool isSet() const { return !window_.isNull(); }
    // Frees the window (if any) and empties the slot. An exception while freeing is dropped
    // when swallow is true.
    void free(bool swallow = true);
    void clear();  // forgets without freeing

private:
    QPointer<QObject> window_;
    std::function<void()> freeFn_;
};

extern WindowSlot frmSplash;
extern WindowSlot frmPBar;

// The datasets of the main window, for re-enabling their controls after an exception.
class MainDataSets {
public:
    struct Entry {
        int id;
        std::function<bool()> controlsDisabled;
        std::function<void()> enableControls;
    };
    static int add(std::function<bool()> controlsDisabled, std::function<void()> enableControls);
    static void remove(int id);
    static const std::vector<Entry>& entries();
    // One EnableControls per disabling, for every registered dataset in order.
    static void EnableAllControls();
};

}  // namespace vorak
