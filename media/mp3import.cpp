/*
 * Stages music files in the table mp3imp and proposes an action for each by comparing it with the
 * library. A staging run empties the table, reads the library view once into a hash keyed by
 * artist, album and title, then walks the directory tree. Each file's row is decided through a
 * callback that looks up that hash and writes Action and MP3_ID. The remaining functions serve the
 * staged list afterwards: its SQL, action texts, filter and the test for edited tags.
 */
#include "media/mp3import.h"

#include "database/connection.h"
#include "media/mp3scan.h"

namespace vorak {

namespace {

QString TextOf(const QVariant& v) { return v.isNull() || !v.isValid() ? QString() : v.toString(); }

// Shared by the staged list and the library view, so that both show the same names in the same
// order.
const QString kOrder = QStringLiteral(" ORDER BY IDV2Artist, IDV2Album, IDV2Track, IDV2Titel");

}  // namespace

QStringList MP3ImpCreateSQL() {
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS mp3imp ("),
            QStringLiteral("IDV2Artist VARCHAR(255),"),
            QStringLiteral("IDV2Album VARCHAR(255),"),
            QStringLiteral("IDV2Titel VARCHAR(255),"),
            QStringLiteral("IDV2Year VARCHAR(20),"),
            QStringLiteral("IDV2Track INTEGER,"),
            QStringLiteral("IDV2Comment VARCHAR(255),"),
            QStringLiteral("IDV2Genre VARCHAR(255),"),
            QStringLiteral("FileBitrate INTEGER,"),
            QStringLiteral("FileDuration DOUBLE,"),
            QStringLiteral("FileSize INTEGER,"),
            QStringLiteral("Action INTEGER,"),
            QStringLiteral("MP3_ID INTEGER,"),
            QStringLiteral("Handbuch VARCHAR(250));")};
}

QString MP3ImpDeleteSQL() { return QStringLiteral("DELETE FROM mp3imp"); }

QString MP3MemSQL() { return QStringLiteral("SELECT * FROM mp3imp") + kOrder; }

QString MP3LibrarySQL() { return QStringLiteral("SELECT * FROM mp3 WHERE FileTyp=1") + kOrder; }

QString MP3ActionText(const QVariant& action, const QString& copy, const QString& copyNo, const QString& overwrite) {
    if (action.isNull() || !action.isValid()) return {};
    switch (action.toLongLong()) {
    case kMp3ActionNone: return {};
    case kMp3ActionCopy: return copy;
    case kMp3ActionCopyNo: return copyNo;
    case kMp3ActionOverwrite: return overwrite;
    default: return QStringLiteral("?");
    }
}

// "AB", "C" and an empty title give "2:ab1:c0:", whereas "A", "BC" and an empty title give
// "1:a2:bc0:". The length is taken after case folding, so it describes the text that follows it.
QString Mp3LibraryIndex::Key(const QString& artist, const QString& album, const QString& title) {
    // each part led by its length, so that no text runs into the next
    QString k;
    for (const QString* s : {&artist, &album, &title}) {
        const QString f = s->toCaseFolded();
        k += QString::number(f.size()) + QLatin1Char(':') + f;
    }
    return k;
}

Mp3LibraryIndex::Mp3LibraryIndex(TDataSet& view) {
    if (!view.Active()) return;
    view.FetchAllRows();
    TField* artist = view.FindField(QStringLiteral("IDV2Artist"));
    TField* album = view.FindField(QStringLiteral("IDV2Album"));
    TField* title = view.FindField(QStringLiteral("IDV2Titel"));
    TField* bitrate = view.FindField(QStringLiteral("FileBitrate"));
    TField* id = view.FindField(QStringLiteral("ID"));
    // Without one of the three name columns no key can be built; the index stays empty and each
    // lookup reports no twin. A missing bit rate or ID column only leaves that value at 0.
    if (!artist || !album || !title) return;
    const int rows = view.ViewRowCount();
    entries_.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        // A row still being inserted is not a library record yet and must not count as a twin.
        if (view.IsNewRow(r)) continue;
        const QString key = Key(TextOf(view.RowValue(r, artist)), TextOf(view.RowValue(r, album)), TextOf(view.RowValue(r, title)));
        if (entries_.contains(key)) continue;  // the first record of the view, as a search from the top finds it
        Entry e;
        if (bitrate) e.bitrate = view.RowValue(r, bitrate).toLongLong();
        if (id) e.id = view.RowValue(r, id).toLongLong();
        entries_.insert(key, e);
    }
}

std::optional<Mp3LibraryIndex::Entry> Mp3LibraryIndex::Find(const QString& artist, const QString& album,
                                                             const QString& title) const {
    const auto it = entries_.constFind(Key(artist, album, title));
    if (it == entries_.constEnd()) return std::nullopt;
    return *it;
}

// With a library twin at 192, a staged 192 gives kMp3ActionCopyNo and a staged 320 gives
// kMp3ActionOverwrite with the twin's ID. A staged rate of 0, which also stands for NULL, can't
// beat a twin whose rate is 0 or more.
Mp3Decision MP3DecideAction(const Mp3LibraryIndex& library, const QString& artist, const QString& album,
                            const QString& title, qint64 bitrate) {
    Mp3Decision d;
    const std::optional<Mp3LibraryIndex::Entry> twin = library.Find(artist, album, title);
    if (!twin) return d;
    if (twin->bitrate >= bitrate) {
        d.action = kMp3ActionCopyNo;
        return d;
    }
    d.action = kMp3ActionOverwrite;
    d.mp3Id = twin->id;
    return d;
}

// Reads the names and bit rate from the row itself, so they must be filled in before this runs.
// Columns the row lacks are read as empty and skipped when writing.
void MP3DecideRow(TDataSet& row, const Mp3LibraryIndex& library) {
    auto text = [&](const char* n) {
        TField* f = row.FindField(QLatin1String(n));
        return f ? f->AsString() : QString();
    };
    TField* bitrate = row.FindField(QStringLiteral("FileBitrate"));
    const Mp3Decision d = MP3DecideAction(library, text("IDV2Artist"), text("IDV2Album"), text("IDV2Titel"),
                                          bitrate && !bitrate->IsNull() ? bitrate->AsLargeInt() : 0);
    auto put = [&](const char* n, const QVariant& v) {
        TField* f = row.FindField(QLatin1String(n));
        if (!f) return;
        // Action is read-only for every other way of editing
        const bool ro = f->ReadOnly();
        f->SetReadOnly(false);
        // A decision without a twin ID clears MP3_ID, so an ID left by an earlier decision does
        // not survive.
        if (v.isNull() || !v.isValid()) f->Clear();
        else f->SetAsVariant(v);
        f->SetReadOnly(ro);
    };
    put("Action", d.action);
    put("MP3_ID", d.mp3Id);
}

int MP3StageVerz(const QString& directory, TZQuery& mem, TDataSet& library,
                 const std::function<void(const QString& path)>& progress) {
    // A pending edit or insert is dropped first, because its row is about to be deleted.
    if (mem.Active() && mem.State() != TDataSetState::Browse) mem.Cancel();
    TZConnection* conn = mem.Connection();
    // The delete goes straight to the connection rather than through the list, which is how it
    // reaches filtered rows too. Without a connection nothing is deleted.
    if (conn) conn->ExecSQL(MP3ImpDeleteSQL());
    mem.Refresh();
    // Built before the walk and not updated during it: two equal files in the tree are each
    // compared with the library, not with each other. The callback below holds the index by
    // reference, so the index has to outlive the walk.
    const Mp3LibraryIndex index(library);
    const Mp3ScanMember member = Mp3ScanMember::Import([&index](TDataSet& row) { MP3DecideRow(row, index); });
    int stored = 0;
    MP3WalkVerz(directory, member, [&](const QFileInfo& file, int kind) {
        // Reported before the file is read, so files that end up not stored are announced as well.
        if (progress) progress(file.filePath());
        if (MP3ReadFile(mem, file, kind, member, nullptr)) ++stored;
    });
    mem.Refresh();
    return stored;
}

// For an empty artist and album "X" the result is (IDV2Artist IS NULL OR IDV2Artist = '') AND
// IDV2Album = 'X'. The NULL branch is needed because a missing tag may be stored either way.
TFilter MP3StagedFilter(bool artist, const QString& artistText, bool album, const QString& albumText) {
    auto equal = [](const char* field, const QString& text) {
        const QString f = QLatin1String(field);
        TFilter eq = TFilterExpr::Compare(f, TFilterExpr::Op::Eq, text);
        return text.isEmpty() ? TFilterExpr::Or(TFilterExpr::IsNull(f), eq) : eq;
    };
    TFilter r;
    if (artist) r = equal("IDV2Artist", artistText);
    // A null r means the artist was not asked for; the album condition then stands alone instead
    // of being joined to nothing.
    if (album) r = r ? TFilterExpr::And(r, equal("IDV2Album", albumText)) : equal("IDV2Album", albumText);
    return r;
}

const QStringList& MP3StagedTagColumns() {
    static const QStringList columns{QStringLiteral("IDV2Artist"), QStringLiteral("IDV2Album"),
                                     QStringLiteral("IDV2Titel"),  QStringLiteral("IDV2Year"),
                                     QStringLiteral("IDV2Track"),  QStringLiteral("IDV2Comment"),
                                     QStringLiteral("IDV2Genre")};
    return columns;
}

// Both sides are compared as text with NULL read as empty, so changing NULL to an empty text does
// not count as a change. Columns missing from the row are skipped.
bool MP3StagedTagsChanged(const TDataSet& row) {
    for (const QString& c : MP3StagedTagColumns()) {
        TField* f = row.FindField(c);
        if (f && TextOf(f->OldValue()) != f->AsString()) return true;
    }
    return false;
}

}  // namespace vorak
