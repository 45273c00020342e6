#pragma once
// The combo fillers of the main window that need widgets; the statements are in
// parts/listfillers.h.
class QComboBox;

namespace vorak {

class TDataSet;
class TZConnection;

// FillcboTypLib: an empty item, then every library name used by a variant. The combo's
// change signals stay quiet while it is filled.
void FillcboTypLib(QComboBox* combo, TZConnection& conn);

// FillcboDoku: an empty item (object 0), then the current documents; selects the item of
// the document row's Doku_ID (the empty item when there is none). Fires no change signal.
void FillcboDoku(QComboBox* combo, TZConnection& conn, const TDataSet* docRows);

// FillcboHistPPos: the positions of the project (an empty item, object 0, first), each with
// its position ID, in one update of the items; the selection is the caller's.
void FillcboHistPPos(int projektId, QComboBox* combo, TZConnection& conn);

}  // namespace vorak
