/*
 * Checks the helpers that turn column values into display texts, list pictures and the SELECT
 * statement of the MP3 page. Most tests are tables run in a loop, with the case's name or text
 * printed on a failure. Ratings take two steps: MP3RatingEntry turns a rating into an index, and
 * BuildMP3RatingList supplies the picture strip at that index. Statements are compared as lines
 * and as ordered name and value pairs, without a database.
 */
#include <QImage>
#include <gtest/gtest.h>

#include "foundation/numberformat.h"
#include "media/mp3ratinglist.h"
#include "media/mp3records.h"
#include "media/mp3sql.h"
#include "ui/colors.h"

namespace vorak {
namespace {

TEST(Mp3Display, SizesDurationsKindsAndRatings) {
    // The separator is shared by the whole process and the expected texts need a comma. The old
    // one is put back below; until then only EXPECT checks run, which do not leave the test early.
    const QChar keep = DecimalSeparator();
    SetDecimalSeparator(QLatin1Char(','));
    // The unit follows from the byte count before rounding: 1048575 / 1024 is 1023.999, shown as
    // "1024,00 KB", and one byte more gives "1,00 MB". MB is the largest unit here, so 3 × 2^30
    // bytes read as 3072 MB. Null gives an empty text.
    struct Size {
        QVariant bytes;
        const char* text;
    } sizes[] = {{QVariant(), ""},
                 {1023, "1023"},
                 {1024, "1,00 KB"},
                 {1536, "1,50 KB"},
                 {1048575, "1024,00 KB"},
                 {1048576, "1,00 MB"},
                 {qlonglong(3) << 30, "3072,00 MB"}};
    for (const Size& s : sizes) EXPECT_EQ(MP3SizeText(s.bytes), QString::fromUtf8(s.text)) << s.text;
    SetDecimalSeparator(keep);

    // Below 3600 s the form is minutes and padded seconds; from there on the hours appear and all
    // parts have two digits: 3725 = 1 × 3600 + 2 × 60 + 5 gives "01:02:05".
    struct Duration {
        QVariant seconds;
        const char* text;
    } durations[] = {{QVariant(), ""},   {0.0, "0:00"},       {59.0, "0:59"},        {61.0, "1:01"},
                     {3599.0, "59:59"}, {3600.0, "01:00:00"}, {3725.0, "01:02:05"}};
    for (const Duration& d : durations) EXPECT_EQ(MP3DurationText(d.seconds), QString::fromUtf8(d.text)) << d.text;

    EXPECT_EQ(MP3KindText(1, QStringLiteral("Musik"), QStringLiteral("Video")), "Musik");
    EXPECT_EQ(MP3KindText(2, QStringLiteral("Musik"), QStringLiteral("Video")), "Video");
    // A number other than 1 and 2 is shown as it is, while null gives an empty text.
    EXPECT_EQ(MP3KindText(100, QStringLiteral("Musik"), QStringLiteral("Video")), "100");
    EXPECT_EQ(MP3KindText(QVariant(), QStringLiteral("Musik"), QStringLiteral("Video")), "");

    // The entry is the rating plus 11, so -10 to 10 land on 1 to 21. Null has its own entry, 23,
    // apart from a rating of 0 at 11.
    struct Rating {
        QVariant r;
        int entry;
    } ratings[] = {{-10, 1}, {-1, 10}, {0, 11}, {1, 12}, {10, 21}, {QVariant(), 23}};
    for (const Rating& r : ratings) EXPECT_EQ(MP3RatingEntry(r.r), r.entry) << r.r.toString().toStdString();
}

TEST(Mp3Display, FileKindFromTheExtensionLists) {
    // Case is ignored and only the file name's own extension counts: the dot in "a.mp3/README"
    // belongs to the folder, and "x." has nothing after its dot. All of these give 0, the same as
    // an extension in neither list.
    struct Case {
        const char* path;
        int kind;
    } cases[] = {{"Song.MP3", 1}, {"/a/b.m4a", 1}, {"clip.mpg", 2}, {"x.AVI", 2}, {"README", 0},
                 {"a.mp3/README", 0}, {"song.ogg", 0}, {"dir.v1/file", 0}, {"x.", 0}};
    for (const Case& c : cases) EXPECT_EQ(MP3FileKind(QString::fromUtf8(c.path)), c.kind) << c.path;
    // a language file's lists take their place
    EXPECT_EQ(MP3FileKind(QStringLiteral("a.ogg"), QStringLiteral(".ogg"), QStringLiteral(".mp3")), 1);
    // The lists passed in replace the built-in ones and do not extend them: ".mp3" is now in the
    // video list only, so the result is 2.
    EXPECT_EQ(MP3FileKind(QStringLiteral("a.mp3"), QStringLiteral(".ogg"), QStringLiteral(".mp3")), 2);
}

TEST(Mp3Display, RatingListFromPictures39To42) {
    TImageList small(16, 16);
    // Indexes 0 to 41 fall one short of picture 42, and the result must be an empty list, not a
    // partial one.
    for (int i = 0; i < 42; ++i) small.set(i, QImage(16, 16, QImage::Format_ARGB32));
    EXPECT_TRUE(BuildMP3RatingList(small).empty());
    TImageList images(16, 16);
    for (int i = 0; i <= 42; ++i) {
        QImage img(16, 16, QImage::Format_ARGB32);
        // The red channel carries the picture's own index, so one pixel of a finished strip tells
        // which picture was drawn there.
        img.fill(qRgb(i, 0, 0));
        images.set(i, img);
    }
    const std::vector<QImage> list = BuildMP3RatingList(images);
    // An ASSERT, because the lines below index up to 23 and would read past a shorter list.
    ASSERT_EQ(list.size(), 24u);
    auto picture = [](const QImage& img, int x) { return qRed(img.pixel(x, 8)); };
    // Strips are 16 pixels per picture. Entry 0 has eleven pictures 42, and the number falls to
    // one at entry 10; entry 11 is a single 41; entries 12 to 22 grow from one to eleven pictures
    // 40; entry 23 is a single 39. Pixel 16 × 10 + 5 lies in the eleventh picture, which proves
    // that the strip is filled to its end.
    EXPECT_EQ(list[0].width(), 16 * 11);
    EXPECT_EQ(picture(list[0], 16 * 10 + 5), 42);
    EXPECT_EQ(list[9].width(), 32);
    EXPECT_EQ(list[10].width(), 16);
    EXPECT_EQ(picture(list[10], 3), 42);
    EXPECT_EQ(picture(list[11], 3), 41);
    EXPECT_EQ(picture(list[12], 3), 40);
    EXPECT_EQ(list[13].width(), 32);
    EXPECT_EQ(list[22].width(), 16 * 11);
    EXPECT_EQ(picture(list[22], 16 * 10 + 15), 40);
    EXPECT_EQ(picture(list[23], 3), 39);
    // the list a rating of +3 draws: three pictures 40
    EXPECT_EQ(list[size_t(MP3RatingEntry(3))].width(), 48);
}

// One input for MP3OpenSQL with the result it must give. The parameters are compared in order, so
// list them in the order in which their conditions appear.
struct OpenCase {
    const char* name;
    Mp3OpenInput in;
    QStringList lines;  // the conditions between the first and the last line
    std::vector<std::pair<QString, QVariant>> params;
};

TEST(Mp3Sql, OpenStatementsAndParameters) {
    // In the statement this is a single backslash; the C++ literal doubles it.
    const QString esc = QStringLiteral(" ESCAPE '\\'");
    // All seven columns share the parameter Like1, so one bound value serves the whole quick
    // search.
    const QString quick =
        "(IDV2Artist LIKE :Like1" + esc + " OR IDV2Album LIKE :Like1" + esc + " OR IDV2Titel LIKE :Like1" + esc +
        " OR IDV2Genre LIKE :Like1" + esc + " OR IDV2Comment LIKE :Like1" + esc + " OR Handbuch LIKE :Like1" + esc +
        " OR Bemerkung LIKE :Like1" + esc + " )";
    // Texts and numbers run in parallel from the root of the tree to the chosen node.
    auto node = [](QStringList texts, QList<int> numbers) { return Mp3TreePath{texts, numbers}; };
    // Starts each case from a default input with only the escape clause set, so that a case states
    // just the fields it is about.
    auto with = [&](auto fn) {
        Mp3OpenInput in;
        in.likeEscape = esc;
        fn(in);
        return in;
    };
    // Quick search values are prefix patterns: "abc" becomes "abc%", and a leading star becomes a
    // leading "%". Typed wildcards are escaped before the final "%" is added, so "50%_" is bound
    // as "50\%\_%". "**" leaves nothing to search for and adds no condition, and neither does a
    // filter whose button is up. A type filter with neither box checked asks for FileTyp = 0.
    const std::vector<OpenCase> cases = {
        {"all node", with([&](Mp3OpenInput& i) { i.node = node({"*"}, {0}); }), {}, {}},
        {"music root", with([&](Mp3OpenInput& i) { i.node = node({"Musik"}, {1}); }), {"WHERE (FileTyp = 1)"}, {}},
        {"video artist", with([&](Mp3OpenInput& i) { i.node = node({"Video", "Art"}, {2, 200}); }),
         {"WHERE (FileTyp = 2 AND IDV2Artist LIKE :Like5 )"}, {{"Like5", "Art"}}},
        {"music album", with([&](Mp3OpenInput& i) { i.node = node({"Musik", "Art", "Alb"}, {1, 100, 1000}); }),
         {"WHERE (FileTyp = 1 AND IDV2Artist LIKE :Like5 AND IDV2Album LIKE :Like6 )"},
         {{"Like5", "Art"}, {"Like6", "Alb"}}},
        {"playlist", with([&](Mp3OpenInput& i) { i.node = node({"Playliste"}, {9}); }), {}, {}},
        {"playlist title", with([&](Mp3OpenInput& i) { i.node = node({"Playliste", "T"}, {9, 900}); }), {}, {}},
        {"search abc", with([&](Mp3OpenInput& i) { i.searchDown = true, i.search = "abc"; }), {"WHERE " + quick},
         {{"Like1", "abc%"}}},
        {"search *abc", with([&](Mp3OpenInput& i) { i.searchDown = true, i.search = "*abc"; }), {"WHERE " + quick},
         {{"Like1", "%abc%"}}},
        {"search 50%", with([&](Mp3OpenInput& i) { i.searchDown = true, i.search = "50%_"; }), {"WHERE " + quick},
         {{"Like1", "50\\%\\_%"}}},
        {"search **", with([&](Mp3OpenInput& i) { i.searchDown = true, i.search = "**"; }), {}, {}},
        {"search up", with([&](Mp3OpenInput& i) { i.search = "abc"; }), {}, {}},
        {"artist", with([&](Mp3OpenInput& i) { i.artistDown = true, i.artist = "X"; }), {"WHERE (IDV2Artist LIKE :Like2 )"},
         {{"Like2", "X"}}},
        {"album", with([&](Mp3OpenInput& i) { i.albumDown = true, i.album = "Y"; }), {"WHERE (IDV2Album LIKE :Like3 )"},
         {{"Like3", "Y"}}},
        {"genre", with([&](Mp3OpenInput& i) { i.genreDown = true, i.genre = "Z"; }), {"WHERE (IDV2Genre LIKE :Like4 )"},
         {{"Like4", "Z"}}},
        {"type music", with([&](Mp3OpenInput& i) { i.typDown = true, i.musicChecked = true; }), {"WHERE (FileTyp = 1)"}, {}},
        {"type video", with([&](Mp3OpenInput& i) { i.typDown = true, i.videoChecked = true; }), {"WHERE (FileTyp = 2)"}, {}},
        {"type none", with([&](Mp3OpenInput& i) { i.typDown = true; }), {"WHERE (FileTyp = 0)"}, {}},
        {"search, artist and node",
         with([&](Mp3OpenInput& i) {
             // Parameter numbers belong to the filter and not to its position: the artist is Like2
             // with or without a search. The first condition opens with WHERE, each later one with
             // " AND ".
             i.searchDown = true, i.search = "a", i.artistDown = true, i.artist = "X";
             i.node = node({"Musik"}, {1});
         }),
         {"WHERE " + quick, " AND (IDV2Artist LIKE :Like2 )", " AND (FileTyp = 1)"},
         {{"Like1", "a%"}, {"Like2", "X"}}},
    };
    for (const OpenCase& c : cases) {
        const Mp3Sql sql = MP3OpenSQL(c.in);
        const QStringList expected =
            QStringList{"SELECT * FROM mp3 "} + c.lines + QStringList{"ORDER BY IDV2Artist, IDV2Album, IDV2Track, IDV2Titel"};
        EXPECT_EQ(sql.lines, expected) << c.name << ": " << sql.text().toStdString();
        EXPECT_EQ(sql.params, c.params) << c.name;
    }
}

}  // namespace
}  // namespace vorak
