/*
 * Builds the SQL texts of the music page as lists of lines together with their named parameters;
 * nothing is executed here. MP3OpenSQL appends one condition for each active filter and then one
 * for the selected tree node, so all of them narrow the list together. The other functions return
 * fixed reads in which only the kind number varies.
 */
#include "media/mp3sql.h"

#include "database/likepattern.h"

namespace vorak {

Mp3Sql MP3OpenSQL(const Mp3OpenInput& in) {
    Mp3Sql r;
    r.lines << QStringLiteral("SELECT * FROM mp3 ");
    auto add = [&](const QString& condition) {
        // Only the SELECT line is present before the first condition, so a size of 1 picks "WHERE
        // " and any later condition gets " AND ". The ORDER BY line must therefore be added last.
        r.lines << (r.lines.size() == 1 ? QStringLiteral("WHERE ") : QStringLiteral(" AND ")) + condition;
    };
    if (in.searchDown && !in.search.isEmpty() && in.search != QLatin1String("**")) {
        QString c;
        bool first = true;
        for (const char* col : {"IDV2Artist", "IDV2Album", "IDV2Titel", "IDV2Genre", "IDV2Comment", "Handbuch", "Bemerkung"}) {
            // All seven columns share :Like1, so the pattern is bound once, while the escape
            // clause is repeated because it belongs to a single LIKE.
            c += (first ? QStringLiteral("(") : QStringLiteral(" OR ")) + QLatin1String(col) + QStringLiteral(" LIKE :Like1") +
                 in.likeEscape;
            first = false;
        }
        add(c + QStringLiteral(" )"));
        r.params.push_back({QStringLiteral("Like1"), EscapedWildcardLikePattern(in.search)});
    }
    if (in.artistDown) {
        add(QStringLiteral("(IDV2Artist LIKE :Like2 )"));
        r.params.push_back({QStringLiteral("Like2"), in.artist});
    }
    if (in.albumDown) {
        add(QStringLiteral("(IDV2Album LIKE :Like3 )"));
        r.params.push_back({QStringLiteral("Like3"), in.album});
    }
    if (in.genreDown) {
        add(QStringLiteral("(IDV2Genre LIKE :Like4 )"));
        r.params.push_back({QStringLiteral("Like4"), in.genre});
    }
    // With neither box checked the button selects FileTyp 0; music wins when both are checked.
    if (in.typDown)
        add(in.musicChecked ? QStringLiteral("(FileTyp = 1)")
                            : in.videoChecked ? QStringLiteral("(FileTyp = 2)") : QStringLiteral("(FileTyp = 0)"));
    const Mp3TreePath& n = in.node;
    // The shorter list sets the depth, so the indexes below are valid in both.
    const int depth = int(qMin(n.texts.size(), n.numbers.size()));
    // Maps every node number but music and video to 0, which adds no condition; only 1 or 2 can
    // reach the SQL text.
    auto kindOf = [](int number) { return number == kMp3NodeMusic || number == kMp3NodeVideo ? number : 0; };
    // The last three levels count: numbers {1, 0, 0} with texts {"Music", "A", "B"} give FileTyp =
    // 1, :Like5 "A" and :Like6 "B".
    if (depth >= 3 && kindOf(n.numbers.at(depth - 3))) {
        add(QStringLiteral("(FileTyp = %1 AND IDV2Artist LIKE :Like5 AND IDV2Album LIKE :Like6 )")
                .arg(kindOf(n.numbers.at(depth - 3))));
        r.params.push_back({QStringLiteral("Like5"), n.texts.at(depth - 2)});
        r.params.push_back({QStringLiteral("Like6"), n.texts.at(depth - 1)});
    } else if (depth == 2 && kindOf(n.numbers.at(0))) {
        add(QStringLiteral("(FileTyp = %1 AND IDV2Artist LIKE :Like5 )").arg(kindOf(n.numbers.at(0))));
        r.params.push_back({QStringLiteral("Like5"), n.texts.at(1)});
    } else if (depth == 1 && kindOf(n.numbers.at(0))) {
        add(QStringLiteral("(FileTyp = %1)").arg(kindOf(n.numbers.at(0))));
    }
    r.lines << QStringLiteral("ORDER BY IDV2Artist, IDV2Album, IDV2Track, IDV2Titel");
    return r;
}

Mp3Sql MP3TreeKindSQL(int kind) {
    Mp3Sql r;
    // One row per artist and album pair, sorted so that the albums of an artist follow one
    // another.
    r.lines << QStringLiteral("SELECT DISTINCT IDV2Artist, IDV2Album FROM mp3")
            << QStringLiteral(" WHERE FileTyp=") + QString::number(kind)
            << QStringLiteral(" ORDER BY IDV2Artist, IDV2Album");
    return r;
}

Mp3Sql MP3TreePlaylistSQL() {
    Mp3Sql r;
    r.lines << QStringLiteral("SELECT IDV2Titel FROM mp3") << QStringLiteral(" WHERE FileTyp>=100")
            << QStringLiteral(" ORDER BY IDV2Titel");
    return r;
}

Mp3Sql MP3GenreSQL(int kind) {
    Mp3Sql r;
    // No space ends this line; the line feed that text() joins with separates it from WHERE.
    r.lines << QStringLiteral("SELECT DISTINCT IDV2Genre FROM mp3")
            << QStringLiteral("WHERE FileTyp=") + QString::number(kind) + QStringLiteral(" ORDER BY IDV2Genre");
    return r;
}

}  // namespace vorak
