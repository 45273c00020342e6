#pragma once
// The statements of the music page: the list (MP3Open) built from the filter buttons, the
// quick search, the remembered record and the tree selection; the tree's and the genre
// lists' reads. Every search value and tree text is a parameter (:Like1 … :Like6).
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace vorak {

struct Mp3Sql {
    QStringList lines;
    std::vector<std::pair<QString, QVariant>> params;
    QString text() const { return lines.join(QLatin1Char('\n')); }
};

// The tree's node numbers.
enum Mp3Node { kMp3NodeAll = 0, kMp3NodeMusic = 1, kMp3NodeVideo = 2, kMp3NodePlaylist = 9 };

// The selected tree node as the list sees it: texts and numbers from the root down to the
// node (empty: nothing selected).
struct Mp3TreePath {
    QStringList texts;
    QList<int> numbers;
};

struct Mp3OpenInput {
    bool searchDown = false;  // spFilterMP3
    QString search;           // edSchnellsucheMP3
    bool artistDown = false, albumDown = false, genreDown = false, typDown = false;
    QString artist, album, genre;  // of the record current before the rebuild
    bool musicChecked = false, videoChecked = false;  // rbMP3Musik, rbMP3Video
    Mp3TreePath node;
    QString likeEscape;  // the clause " ESCAPE '\'" of the database type (LikeEscapeClause)
};

// "SELECT * FROM mp3 ", each condition after "WHERE " or " AND ", then the order line.
// The quick search's text is escaped (EscapedWildcardLikePattern): "*" is the only wildcard.
Mp3Sql MP3OpenSQL(const Mp3OpenInput& in);

// The tree: artists and albums of a kind (1 music, 2 video), the playlist's titles.
Mp3Sql MP3TreeKindSQL(int kind);
Mp3Sql MP3TreePlaylistSQL();
// The distinct genres of a kind.
Mp3Sql MP3GenreSQL(int kind);

}  // namespace vorak
