#pragma once
// One value for many music records at once: the artist, album, year and genre to set and
// whether the comments are emptied ("Globale Änderungen" of the music page and of the
// import window).
//
//   Mp3GlobalChange c;
//   c.artist = QStringLiteral("New Artist");
//   Mp3GlobalChangeAll(qMP3, c);      // every listed record that differs, posted
#include <QString>
#include <optional>

namespace vorak {

class TDataSet;

struct Mp3GlobalChange {
    // A value that is set (an empty text is a value too: it empties the column).
    std::optional<QString> artist, album, year, genre;
    // IDV2Comment emptied (NULL) where it is not empty.
    bool clearComment = false;
    bool Any() const { return artist || album || year || genre || clearComment; }
};

// The current record: each value set that differs from the column (compared as text), the
// comment cleared when asked and not empty. The record is put into edit before the first
// change; true when something was changed. Nothing is posted.
bool Mp3ApplyGlobalChange(TDataSet& ds, const Mp3GlobalChange& change);

// Every record of the dataset's view from the first to the last: the change applied and the
// record posted when it is in edit (its before-post rules apply). Returns the number of
// records posted. A failing post raises out of the loop: the records posted before stay
// changed and the failing one stays in edit.
int Mp3GlobalChangeAll(TDataSet& ds, const Mp3GlobalChange& change);

}  // namespace vorak
