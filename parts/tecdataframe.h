#pragma once
// The technical-data frame of a page as the dataset handlers see it. Free of widgets; the
// technical-data subsystem installs the real frame, the default does nothing.
#include <QString>

namespace vorak {

class TDataSet;
class TField;

class TfrmTecDataShowInline {
public:
    virtual ~TfrmTecDataShowInline() = default;
    // Adds the display of a record kind bound to a dataset's TecData field.
    virtual void AddTecDataShow(TDataSet* /*dataSet*/, const QString& /*fieldName*/) {}
    // Ends and discards a pending cell edit.
    virtual void ClearSelection() {}
    // Reads the technical-data names of the language from the database.
    virtual void ReadLanguageDB() {}
    virtual void SetTecDataI(const QString& /*name*/, int /*value*/) {}
    virtual void SetTecDataS(const QString& /*name*/, const QString& /*value*/) {}
    // Stores the edited values into the TecData field of the current record.
    virtual void TecDataSaveParam() {}
    // Shows the current record; reload false: only refresh the display.
    virtual void UpdateTecData(bool /*reload*/) {}
};

// The variants tab's frame (a do-nothing frame until one is installed; not owned).
TfrmTecDataShowInline& TecDataBVariFrame();
void SetTecDataBVariFrame(TfrmTecDataShowInline* frame);

}  // namespace vorak
