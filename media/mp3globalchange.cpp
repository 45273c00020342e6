/*
 * Sets chosen tag columns to one value across a dataset, writing only where a column's text
 * differs. A record enters edit just before its first real change, and the loop over the view
 * posts whatever is then in edit. Records that already match are therefore neither posted nor
 * counted.
 */
#include "media/mp3globalchange.h"

#include "database/dataset.h"
#include "ui/datasetscope.h"
#include "ui/fielddisplay_handlers.h"

namespace vorak {

bool Mp3ApplyGlobalChange(TDataSet& ds, const Mp3GlobalChange& change) {
    bool changed = false;
    auto set = [&](const char* column, const std::optional<QString>& value) {
        // An unset value leaves the column alone, while a set but empty text goes on to be
        // compared and written.
        if (!value) return;
        TField* f = ds.FieldByName(QLatin1String(column));
        if (f->AsString() == *value) return;
        EditIfBrowsing(ds);
        f->SetAsString(*value);
        changed = true;
    };
    set("IDV2Artist", change.artist);
    set("IDV2Album", change.album);
    set("IDV2Year", change.year);
    set("IDV2Genre", change.genre);
    if (change.clearComment) {
        TField* f = ds.FieldByName(QStringLiteral("IDV2Comment"));
        if (!f->AsString().isEmpty()) {
            EditIfBrowsing(ds);
            f->Clear();
            changed = true;
        }
    }
    return changed;
}

int Mp3GlobalChangeAll(TDataSet& ds, const Mp3GlobalChange& change) {
    int posted = 0;
    if (!ds.Active() || !change.Any()) return posted;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        Mp3ApplyGlobalChange(ds, change);
        if (Editing(ds)) {
            ds.Post();
            ++posted;
        }
    }
    return posted;
}

}  // namespace vorak
