#pragma once
// The technical-data frame of a page as the dataset handlers see it. Free of widgets; the
// window (techdata/forms/fTecDataShowInline) implements it, the default does nothing.
//
// A bound frame: SetTecDataField(field), then UpdateTecData(false, id) on every record
// change, TecDataSaveParam() in the dataset's before-post and ClearSelection() in its
// before-cancel handler. A fed frame: SetTecDataS(text) or SetTecDataI(variantId).
#include <QString>

#include "foundation/orderedjson.h"

namespace vorak {

class TDataSet;
class TField;

class TTecDataShowFrame {
public:
    virtual ~TTecDataShowFrame() = default;
    // Binds the frame to a TecData field (nullptr: unbound).
    virtual void SetTecDataField(TField* /*field*/) {}
    // Shows the current record; reload: even while the same record is being edited.
    // varianteId: the variant whose distributor data may be fetched (0: none).
    virtual void UpdateTecData(bool /*reload*/, int /*varianteId*/ = 0) {}
    // A fed frame: the object of a JSON text, the TecData of a variant, or a parsed object.
    virtual void SetTecDataS(const QString& /*json*/) {}
    virtual void SetTecDataI(int /*varianteId*/) {}
    virtual void SetTecDataJ(const OrderedJson* /*object*/) {}
    // Stores the edited values into the TecData field and registers new names.
    virtual void TecDataSaveParam() {}
    // Ends and discards a pending cell edit.
    virtual void ClearSelection() {}
    virtual void SetReadOnly(bool /*readOnly*/) {}
    // Reads the frame's texts of the language from the database.
    virtual void ReadLanguageDB() {}
};

// The component name of the frame of an instance ("tcsiBVari" -> "frmTecDataShowInline_tcsiBVari").
QString TecDataFrameName(const QString& showName);

// The variants tab's frame (a do-nothing frame until one is installed; not owned).
TTecDataShowFrame& TecDataBVariFrame();
void SetTecDataBVariFrame(TTecDataShowFrame* frame);

}  // namespace vorak
