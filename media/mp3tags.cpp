/*
 * Moves tag values between ".mp3" files and records, using TagLib for the file side and the
 * abstract Mp3TagTarget and Mp3TagSource for the record side. Reading takes the ID3v2 tag or else
 * the ID3v1 tag, then the MPEG header, and passes each value through Assign, which decides whether
 * it is stored. Writing first strips a trailing ID3v1 tag, then compares the record with the
 * frames and saves only when something differs. Both directions share the small frame readers at
 * the top, so a value is compared in the same form in which it is read.
 */
#include "media/mp3tags.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <taglib/commentsframe.h>
#include <taglib/id3v1genres.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegproperties.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/urllinkframe.h>

#include "foundation/uErrMessages.h"
#include "media/mp3records.h"

namespace vorak {

namespace {

QString Q(const TagLib::String& s) { return QString::fromUtf8(s.toCString(true)); }
TagLib::String T(const QString& s) { return TagLib::String(s.toUtf8().constData(), TagLib::String::UTF8); }

// Takes the first frame with this id; a missing frame gives an empty text, which the comparisons
// treat like a NULL column.
QString FrameText(TagLib::ID3v2::Tag& tag, const char* id) {
    const TagLib::ID3v2::FrameList& l = tag.frameListMap()[id];
    return l.isEmpty() ? QString() : Q(l.front()->toString());
}

// Comment, lyrics and link frames may occur several times, told apart by their description. Only
// one without a description counts as the record's value; null when there is none.
template <class F>
F* EmptyDescriptionFrame(TagLib::ID3v2::Tag& tag, const char* id) {
    for (TagLib::ID3v2::Frame* fr : tag.frameListMap()[id])
        if (auto* f = dynamic_cast<F*>(fr); f && f->description().isEmpty()) return f;
    return nullptr;
}

QString CommentText(TagLib::ID3v2::Tag& tag) {
    auto* f = EmptyDescriptionFrame<TagLib::ID3v2::CommentsFrame>(tag, "COMM");
    return f ? Q(f->text()) : QString();
}
QString LyricsText(TagLib::ID3v2::Tag& tag) {
    auto* f = EmptyDescriptionFrame<TagLib::ID3v2::UnsynchronizedLyricsFrame>(tag, "USLT");
    return f ? Q(f->text()) : QString();
}
QString LinkText(TagLib::ID3v2::Tag& tag) {
    auto* f = EmptyDescriptionFrame<TagLib::ID3v2::UserUrlLinkFrame>(tag, "WXXX");
    return f ? Q(f->url()) : QString();
}
// TDRC is the year frame of ID3v2.4 and TYER that of 2.3; the older one is used only when the
// newer is missing or empty.
QString YearText(TagLib::ID3v2::Tag& tag) {
    const QString drc = FrameText(tag, "TDRC");
    return drc.isEmpty() ? FrameText(tag, "TYER") : drc;
}

// A track text as a number; a text that is no plain integer counts as -1.
int TrackNumber(const QString& text) {
    bool ok = false;
    // " 7 " gives 7, while "3/12" is no plain integer and gives -1, which TrackValue turns into
    // NULL.
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : -1;
}
QVariant TrackValue(int n) { return n < 1 ? QVariant() : QVariant(n); }

bool HasTrailingId3v1(const QString& path) {
    QFile f(path);
    // An ID3v1 tag is the last 128 bytes of a file and starts with "TAG": in a file of 5000 bytes
    // the check reads at 4872. A file that is shorter or cannot be opened counts as having none.
    if (!f.open(QIODevice::ReadOnly) || f.size() < 128 || !f.seek(f.size() - 128)) return false;
    return f.read(3) == "TAG";
}

QString VersionText(const TagLib::MPEG::Properties& p) {
    QString v;
    switch (p.version()) {
    case TagLib::MPEG::Header::Version1: v = QStringLiteral("1"); break;
    case TagLib::MPEG::Header::Version2: v = QStringLiteral("2"); break;
    default: v = QStringLiteral("2.5"); break;
    }
    // An MPEG 1 Layer III file gives "1 3".
    return v + QLatin1Char(' ') + QString::number(p.layer());
}

QString RecordText(const Mp3TagSource& r, const char* column) {
    const QVariant v = r.Value(QLatin1String(column));
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

// Removes every frame with the id before adding one, so no duplicate stays behind; an empty text
// leaves the frame out altogether. The tag owns the new frame after addFrame.
void SetTextFrame(TagLib::ID3v2::Tag& tag, const char* id, const QString& text) {
    tag.removeFrames(id);
    if (text.isEmpty()) return;
    auto* f = new TagLib::ID3v2::TextIdentificationFrame(TagLib::ByteVector(id), TagLib::String::UTF8);
    f->setText(T(text));
    tag.addFrame(f);
}

// The search returns one frame at a time, so it is repeated until none is left. Frames with a
// description are kept; true makes the tag delete the removed frame.
template <class F>
void RemoveEmptyDescription(TagLib::ID3v2::Tag& tag, const char* id) {
    while (F* f = EmptyDescriptionFrame<F>(tag, id)) tag.removeFrame(f, true);
}

}  // namespace

bool Mp3ValueDiffers(const QVariant& current, const QVariant& value, Mp3Value kind) {
    const bool curNull = current.isNull() || !current.isValid();
    const bool newNull = value.isNull() || !value.isValid();
    switch (kind) {
    case Mp3Value::Text:
        // NULL and "" are equal here, so a missing frame does not turn an unchanged NULL column
        // into a change.
        return (curNull ? QString() : current.toString()) != (newNull ? QString() : value.toString());
    case Mp3Value::Number:
        // Unlike texts, NULL differs from 0; two NULLs are equal.
        if (curNull || newNull) return curNull != newNull;
        return current.toLongLong() != value.toLongLong();
    case Mp3Value::Duration:
        if (curNull || newNull) return curNull != newNull;
        // Rounding absorbs floating point noise: 185.0 and 185.000001 both give 15984000.
        return std::llround(current.toDouble() * 86400.0) != std::llround(value.toDouble() * 86400.0);
    }
    return true;
}

bool Mp3TagTarget::Assign(const QString& column, const QVariant& value, Mp3Value kind) {
    // In ChangedOnly mode an equal value never reaches Store, which is what keeps an unchanged
    // dataset record out of Edit. In Every mode Current is not asked.
    if (mode_ == Mp3Assign::ChangedOnly && !Mp3ValueDiffers(Current(column), value, kind)) return false;
    Store(column, value);
    ++assigned_;
    return true;
}

bool MP3ReadTags(const QString& path, Mp3TagTarget& target) {
    if (!IsMp3Path(path) || !QFileInfo(path).isFile()) return false;
    // Opened with the audio properties, which the header values below need; Accurate makes TagLib
    // read more of the file in exchange for a more exact length.
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), true, TagLib::AudioProperties::Accurate);
    if (!file.isOpen()) return false;
    auto text = [&](const char* column, const QString& v) { target.Assign(QLatin1String(column), v, Mp3Value::Text); };
    bool read = false;
    // An existing ID3v2 tag wins even when its frames are empty: the ID3v1 tag is then not
    // consulted, and empty texts are assigned.
    if (TagLib::ID3v2::Tag* v2 = file.hasID3v2Tag() ? file.ID3v2Tag(false) : nullptr) {
        read = true;
        text("IDV2Artist", FrameText(*v2, "TPE1"));
        text("IDV2Album", FrameText(*v2, "TALB"));
        text("IDV2Titel", FrameText(*v2, "TIT2"));
        text("IDV2Year", YearText(*v2));
        text("IDV2Genre", FrameText(*v2, "TCON"));
        target.Assign(QStringLiteral("IDV2Track"), TrackValue(TrackNumber(FrameText(*v2, "TRCK"))), Mp3Value::Number);
        text("IDV2Comment", CommentText(*v2));
        text("IDV2Copyright", FrameText(*v2, "TCOP"));
        text("IDV2Encoder", FrameText(*v2, "TENC"));
        text("IDV2Language", FrameText(*v2, "TLAN"));
        text("IDV2Link", LinkText(*v2));
        const QString lyrics = LyricsText(*v2);
        // Blank lyrics are not assigned, so a text already in Bemerkung survives the reading.
        if (!lyrics.trimmed().isEmpty()) text("Bemerkung", lyrics);
    } else if (TagLib::ID3v1::Tag* v1 = file.hasID3v1Tag() ? file.ID3v1Tag(false) : nullptr) {
        read = true;
        text("IDV2Artist", Q(v1->artist()));
        text("IDV2Album", Q(v1->album()));
        text("IDV2Titel", Q(v1->title()));
        // TagLib reports a missing year as 0, which becomes an empty text.
        text("IDV2Year", v1->year() ? QString::number(v1->year()) : QString());
        const int genre = int(v1->genreNumber());
        text("IDV2Genre", genre <= 125 ? Q(TagLib::ID3v1::genre(genre)) : QString());
        target.Assign(QStringLiteral("IDV2Track"), TrackValue(int(v1->track())), Mp3Value::Number);
        text("IDV2Comment", Q(v1->comment()));
    }
    const auto* p = dynamic_cast<const TagLib::MPEG::Properties*>(file.audioProperties());
    // Runs with or without a tag and does not touch read, so a caller can get header values
    // together with a false result.
    if (p && p->layer() > 0 && p->bitrate() > 0) {
        text("FileVersion", VersionText(*p));
        target.Assign(QStringLiteral("FileBitrate"), p->bitrate(), Mp3Value::Number);
        target.Assign(QStringLiteral("FileDuration"), double(p->lengthInSeconds()), Mp3Value::Duration);
    }
    return read;
}

namespace {

// The eleven frames of a library record (all), or the seven of a staged file.
bool WriteFrames(const Mp3TagSource& record, const QString& path, bool all) {
    if (!IsMp3Path(path) || !QFileInfo(path).isFile()) return false;
    bool changed = false;
    // The ID3v1 tag goes through a file object of its own, closed at the end of this block, so the
    // object opened below sees the file as it is after the removal. This removal counts as a
    // change even if no frame differs.
    if (HasTrailingId3v1(path)) {
        TagLib::MPEG::File v1(QFile::encodeName(path).constData(), false);
        if (!v1.isOpen() || v1.readOnly() || !v1.strip(TagLib::MPEG::File::ID3v1))
            throw Exception(QStringLiteral("Cannot remove the ID3v1 tag of \"") + path + QStringLiteral("\""));
        changed = true;
    }
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    if (!file.isOpen()) throw Exception(QStringLiteral("Cannot open \"") + path + QStringLiteral("\""));
    // Creates an empty tag in memory when the file has none, so the comparisons need no null
    // check; it reaches the disk only through save.
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
    const QVariant trackValue = record.Value(QStringLiteral("IDV2Track"));
    const int track = trackValue.isNull() || !trackValue.isValid() ? 0 : trackValue.toInt();
    const QString trackText = track < 1 ? QString() : QString::number(track);
    const QString tagTrack = FrameText(*tag, "TRCK");
    // Without a track in the record any non-blank TRCK differs; otherwise the texts must match
    // exactly, so "03" against 3 is a difference and is rewritten as "3".
    const bool trackDiffers = track < 1 ? !tagTrack.trimmed().isEmpty() : tagTrack != trackText;
    const bool differs = trackDiffers || FrameText(*tag, "TPE1") != RecordText(record, "IDV2Artist") ||
                         FrameText(*tag, "TALB") != RecordText(record, "IDV2Album") ||
                         FrameText(*tag, "TIT2") != RecordText(record, "IDV2Titel") ||
                         YearText(*tag) != RecordText(record, "IDV2Year") ||
                         FrameText(*tag, "TCON") != RecordText(record, "IDV2Genre") ||
                         CommentText(*tag) != RecordText(record, "IDV2Comment") ||
                         (all && (FrameText(*tag, "TCOP") != RecordText(record, "IDV2Copyright") ||
                                  FrameText(*tag, "TLAN") != RecordText(record, "IDV2Language") ||
                                  LinkText(*tag) != RecordText(record, "IDV2Link") ||
                                  LyricsText(*tag) != RecordText(record, "Bemerkung")));
    // Leaves the file unsaved, so a file without a tag gets none from an empty record.
    if (!differs) return changed;
    SetTextFrame(*tag, "TPE1", RecordText(record, "IDV2Artist"));
    SetTextFrame(*tag, "TALB", RecordText(record, "IDV2Album"));
    SetTextFrame(*tag, "TIT2", RecordText(record, "IDV2Titel"));
    // The year is written as TDRC only. A TYER left behind would be picked up by YearText when the
    // record's year is empty, and the file would differ on each later run.
    tag->removeFrames("TYER");
    SetTextFrame(*tag, "TDRC", RecordText(record, "IDV2Year"));
    SetTextFrame(*tag, "TCON", RecordText(record, "IDV2Genre"));
    SetTextFrame(*tag, "TRCK", trackText);
    if (all) {
        SetTextFrame(*tag, "TCOP", RecordText(record, "IDV2Copyright"));
        SetTextFrame(*tag, "TLAN", RecordText(record, "IDV2Language"));
    }
    RemoveEmptyDescription<TagLib::ID3v2::CommentsFrame>(*tag, "COMM");
    if (const QString c = RecordText(record, "IDV2Comment"); !c.isEmpty()) {
        auto* f = new TagLib::ID3v2::CommentsFrame(TagLib::String::UTF8);
        // "XXX" is the ID3v2 code for an unspecified language.
        f->setLanguage("XXX");
        f->setText(T(c));
        tag->addFrame(f);
    }
    if (all) {
        RemoveEmptyDescription<TagLib::ID3v2::UserUrlLinkFrame>(*tag, "WXXX");
        if (const QString l = RecordText(record, "IDV2Link"); !l.isEmpty()) {
            auto* f = new TagLib::ID3v2::UserUrlLinkFrame(TagLib::String::UTF8);
            f->setUrl(T(l));
            tag->addFrame(f);
        }
        // Lyrics with a description stay in the file, as do such comments and links.
        RemoveEmptyDescription<TagLib::ID3v2::UnsynchronizedLyricsFrame>(*tag, "USLT");
        if (const QString u = RecordText(record, "Bemerkung"); !u.isEmpty()) {
            auto* f = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF8);
            f->setLanguage("XXX");
            f->setText(T(u));
            tag->addFrame(f);
        }
    }
    // StripNone leaves other kinds of tags in place, and DoNotDuplicate keeps TagLib from copying
    // values between tag kinds. The tag is written as ID3v2.4, the version TDRC belongs to.
    if (file.readOnly() || !file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4,
                                      TagLib::File::DoNotDuplicate))
        throw Exception(QStringLiteral("Cannot write the ID3v2 tag of \"") + path + QStringLiteral("\""));
    return true;
}

}  // namespace

bool MP3WriteTags(const Mp3TagSource& record, const QString& path) {
    const QVariant kind = record.Value(QStringLiteral("FileTyp"));
    // Any kind but 1 returns before the file is opened, so its ID3v1 tag stays as well.
    if (kind.isNull() || kind.toInt() != 1) return false;
    return WriteFrames(record, path, true);
}

bool MP3WriteStagedTags(const Mp3TagSource& record, const QString& path) { return WriteFrames(record, path, false); }

}  // namespace vorak
