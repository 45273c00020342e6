#pragma once

#include <functional>

#include <QVariant>

#include "database/dataset.h"

namespace vorak {

// A list's controls stay still until the scope ends, also when it ends by an error.
class ControlsOff {
public:
    explicit ControlsOff(TDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
    ~ControlsOff() { ds_.EnableControls(); }
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    TDataSet& ds_;
};

// True while the record is being edited or inserted.
inline bool Editing(const TDataSet& ds) {
    return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert;
}

// Writes a value into a field that may be read-only for the user; an invalid or null value clears it.
void WriteLocked(TField* f, const QVariant& v);

// The main window's guarded run: a silent abort ends quietly, other errors are logged and
// shown; nothing leaves for the event loop.
void RunLogged(const std::function<void()>& fn);

}  // namespace vorak
