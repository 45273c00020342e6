#pragma once
// Music files for the tests: silent MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz, 417
// bytes each, 1152 samples) written to a file, tagged with TagLib.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <map>
#include <string>
#include <taglib/commentsframe.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/urllinkframe.h>

namespace vorak::test {

inline QByteArray SilentMpegFrames(int frames) {
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);  // MPEG-1, Layer III, no CRC
    frame[2] = char(0x90);  // 128 kbit/s, 44.1 kHz, no padding
    frame[3] = char(0xC4);  // mono
    QByteArray out;
    for (int i = 0; i < frames; ++i) out += frame;
    return out;
}

// Seconds of silence: 44100 / 1152 frames a second.
inline bool WriteSilentMp3(const QString& path, double seconds) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write(SilentMpegFrames(int(seconds * 44100.0 / 1152.0 + 0.5))) > 0;
}

inline TagLib::String TL(const std::string& s) { return TagLib::String(s, TagLib::String::UTF8); }

// An ID3v2 tag with these frames: text frames by id; "COMM", "USLT" and "WXXX" with an
// empty description.
inline bool TagV2(const QString& path, const std::map<std::string, std::string>& frames) {
    TagLib::MPEG::File f(QFile::encodeName(path).constData(), false);
    TagLib::ID3v2::Tag* t = f.ID3v2Tag(true);
    for (const auto& [id, text] : frames) {
        if (id == "COMM") {
            auto* c = new TagLib::ID3v2::CommentsFrame(TagLib::String::UTF8);
            c->setText(TL(text));
            t->addFrame(c);
        } else if (id == "USLT") {
            auto* u = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF8);
            u->setText(TL(text));
            t->addFrame(u);
        } else if (id == "WXXX") {
            auto* w = new TagLib::ID3v2::UserUrlLinkFrame(TagLib::String::UTF8);
            w->setUrl(TL(text));
            t->addFrame(w);
        } else {
            auto* x = new TagLib::ID3v2::TextIdentificationFrame(TagLib::ByteVector(id.c_str()), TagLib::String::UTF8);
            x->setText(TL(text));
            t->addFrame(x);
        }
    }
    return f.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4, TagLib::File::DoNotDuplicate);
}

struct V1Tag {
    std::string artist = {}, album = {}, title = {}, comment = {};
    unsigned year = 0, track = 0, genre = 255;
};
inline bool TagV1(const QString& path, const V1Tag& v) {
    TagLib::MPEG::File f(QFile::encodeName(path).constData(), false);
    TagLib::ID3v1::Tag* t = f.ID3v1Tag(true);
    t->setArtist(TL(v.artist));
    t->setAlbum(TL(v.album));
    t->setTitle(TL(v.title));
    t->setComment(TL(v.comment));
    t->setYear(v.year);
    t->setTrack(v.track);
    t->setGenreNumber(v.genre);
    return f.save(TagLib::MPEG::File::ID3v1, TagLib::File::StripNone, TagLib::ID3v2::v4, TagLib::File::DoNotDuplicate);
}

// A frame's text as the file holds it now ("" when absent).
inline std::string FrameOf(const QString& path, const char* id) {
    TagLib::MPEG::File f(QFile::encodeName(path).constData(), false);
    TagLib::ID3v2::Tag* t = f.hasID3v2Tag() ? f.ID3v2Tag(false) : nullptr;
    if (!t) return {};
    const TagLib::ID3v2::FrameList& l = t->frameListMap()[id];
    return l.isEmpty() ? std::string() : l.front()->toString().to8Bit(true);
}

inline QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace vorak::test
