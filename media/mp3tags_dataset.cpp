// The tag rules over a dataset's current record (apart from media/mp3tags.cpp, which the
// fuzz target builds alone).
#include "database/dataset.h"
#include "media/mp3tags.h"
#include "ui/fielddisplay_handlers.h"

namespace vorak {

namespace {
// Gives the tag writers read access to the current record. It keeps a reference, so the dataset
// must outlive it; below it lives only for one call.
class DataSetSource : public Mp3TagSource {
public:
    explicit DataSetSource(const TDataSet& ds) : ds_(ds) {}
    QVariant Value(const QString& column) const override {
        TField* f = ds_.FindField(column);
        return f ? f->AsVariant() : QVariant();
    }

private:
    const TDataSet& ds_;
};

}  // namespace

QVariant Mp3DataSetTarget::Current(const QString& column) const {
    // An empty dataset still has a record to read while one is being inserted, so Insert is let
    // through.
    if (!ds_.Active() || (ds_.IsEmpty() && ds_.State() != TDataSetState::Insert)) return {};
    TField* f = ds_.FindField(column);
    return f ? f->AsVariant() : QVariant();
}

void Mp3DataSetTarget::Store(const QString& column, const QVariant& value) {
    TField* f = ds_.FindField(column);
    if (!f) return;
    // Comes after the column check, so an unknown column leaves the dataset's state alone.
    EditIfBrowsing(ds_);
    if (value.isNull() || !value.isValid()) f->Clear();
    else f->SetAsVariant(value);
}

bool MP3WriteTags(const TDataSet& record, const QString& path) { return MP3WriteTags(DataSetSource(record), path); }
bool MP3WriteStagedTags(const TDataSet& record, const QString& path) {
    return MP3WriteStagedTags(DataSetSource(record), path);
}

}  // namespace vorak
