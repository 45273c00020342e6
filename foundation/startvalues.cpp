/*
 * Holds the process-wide start values, the slots for transient windows and the registry of
 * datasets. A WindowSlot watches its window through a QPointer, so a window deleted elsewhere
 * simply reads as unset. Datasets register two callbacks with MainDataSets and leave by the id
 * they got; EnableAllControls works through them.
 */
#include "foundation/startvalues.h"

#include <algorithm>

namespace vorak {

bool BackupMode = false;
int ScalePercent = 100;
TStringListUTF8 CommandOptions;
int ScaledComboItemHeight = 0;
int ScaledFontHeight = 0;
QString LanguageFileName;

WindowSlot frmSplash;
WindowSlot frmPBar;

void WindowSlot::set(QObject* window, std::function<void()> freeFn) {
    window_ = window;
    freeFn_ = std::move(freeFn);
}

void WindowSlot::clear() {
    window_.clear();
    freeFn_ = nullptr;
}

void WindowSlot::free(bool swallow) {
    QPointer<QObject> w = window_;
    auto fn = std::move(freeFn_);
    // Emptied before the window is freed, so code running during the freeing, or after an
    // exception, finds the slot unset.
    clear();
    if (w.isNull()) return;
    try {
        if (fn)
            fn();
        else
            delete w.data();
    } catch (...) {
        if (!swallow) throw;
    }
}

namespace {
std::vector<MainDataSets::Entry>& list() {
    // Built on first use, so registering does not depend on the initialisation order of globals.
    static std::vector<MainDataSets::Entry> l;
    return l;
}
int g_nextId = 1;
}  // namespace

int MainDataSets::add(std::function<bool()> controlsDisabled, std::function<void()> enableControls) {
    const int id = g_nextId++;
    list().push_back(Entry{id, std::move(controlsDisabled), std::move(enableControls)});
    return id;
}

void MainDataSets::remove(int id) {
    auto& l = list();
    l.erase(std::remove_if(l.begin(), l.end(), [id](const Entry& e) { return e.id == id; }), l.end());
}

const std::vector<MainDataSets::Entry>& MainDataSets::entries() { return list(); }

void MainDataSets::EnableAllControls() {
    // A copy, since a callback may add or remove entries and so invalidate the iteration.
    const auto copy = list();
    for (const auto& e : copy) {
        // Caps the calls at 10000 per dataset, in case its controls keep reporting disabled.
        int guard = 0;
        while (e.controlsDisabled && e.controlsDisabled() && guard++ < 10000) e.enableControls();
    }
}

}  // namespace vorak
