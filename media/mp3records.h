#pragma once
// The music library's records (table mp3) as the page, the player and the scans see them:
// the kind of a file from its extension, the display texts of the library's fields and the
// entry of the rating picture list a rating is drawn with.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace vorak {

// The kind a file is stored with: 1 music when its lower-cased extension (from the last
// dot, dot included) occurs in musicList (UI text 105 ".mp3.wmv.m4a"), else 2 video when it
// occurs in videoList (UI text 106 ".avi.mpg"), else 0; a name without extension is 0.
int MP3FileKind(const QString& path, const QString& musicList, const QString& videoList);
// The same with the UI texts of slLanguage (a language file may replace them).
int MP3FileKind(const QString& path);

// A stored path with its directory macros expanded, by the expander the main window installs
// (its ExpandLinkPath); unchanged without one.
void SetMp3PathExpander(std::function<QString(const QString&)> expander);
QString Mp3ExpandPath(const QString& stored);

// A UI text of slLanguage, the built-in one while the list is not filled.
QString Mp3LangText(int n);

// True for a path whose extension is ".mp3", ignoring case: the files with tags and the
// files the player plays.
inline bool IsMp3Path(const QString& path) { return path.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive); }

// FileDuration: NULL → ""; below 3600 s "n:ss", else "hh:nn:ss" (the seconds as a time of day).
QString MP3DurationText(const QVariant& seconds);
// The player's time label: the same rule for a number of seconds.
QString MP3SecondsText(double seconds);
// FileSize: NULL → ""; up to 1023 the bytes; from 1024 the KiB with two decimals and " KB",
// from 1048576 the MiB with " MB"; the decimal separator is the program's.
QString MP3SizeText(const QVariant& bytes);
// FileTyp: 1 → musicCaption, 2 → videoCaption, any other value the number, NULL "".
QString MP3KindText(const QVariant& kind, const QString& musicCaption, const QString& videoCaption);

// The rating list's entry of a rating: 11 + r for -10 … 10, 23 for NULL (and out of range).
constexpr int kMp3RatingEntries = 24;
int MP3RatingEntry(const QVariant& rating);

// The text of the player's title label: artist, album and title, a CR LF only between
// non-empty parts.
QString MP3PlayTitle(const QString& artist, const QString& album, const QString& title);

}  // namespace vorak
