#pragma once
// A music file's ID3 tags and MPEG header against a record of table mp3 (TagLib).
//
//   Mp3DataSetTarget target(qMP3, Mp3Assign::ChangedOnly);   // the scans: unchanged → no post
//   MP3ReadTags(path, target);
//   if (target.Assigned() > 0) qMP3.Post();
//   MP3WriteTags(qMP3, path);                                 // the record's frames into the file
#include <QString>
#include <QVariant>

namespace vorak {

class TDataSet;

// How a read value reaches the record: every value, or only one that differs from the
// column's current value (texts as texts, numbers by value, the duration compared after
// both are multiplied by 86400 and rounded).
enum class Mp3Assign { Every, ChangedOnly };
enum class Mp3Value { Text, Number, Duration };

// The record a tag reading fills.
class Mp3TagTarget {
public:
    explicit Mp3TagTarget(Mp3Assign mode) : mode_(mode) {}
    virtual ~Mp3TagTarget() = default;
    // Puts the value into the column by the mode; true when it was stored.
    bool Assign(const QString& column, const QVariant& value, Mp3Value kind);
    // The number of values stored so far.
    int Assigned() const { return assigned_; }
    Mp3Assign Mode() const { return mode_; }

protected:
    virtual QVariant Current(const QString& column) const = 0;
    virtual void Store(const QString& column, const QVariant& value) = 0;

private:
    Mp3Assign mode_;
    int assigned_ = 0;
};

// True when a stored value would change the column by the changed-only rule.
bool Mp3ValueDiffers(const QVariant& current, const QVariant& value, Mp3Value kind);

// A dataset's current record as the target: put into Edit before the first value (an
// empty list gets nothing; the caller appends).
class Mp3DataSetTarget : public Mp3TagTarget {
public:
    Mp3DataSetTarget(TDataSet& ds, Mp3Assign mode) : Mp3TagTarget(mode), ds_(ds) {}

protected:
    QVariant Current(const QString& column) const override;
    void Store(const QString& column, const QVariant& value) override;

private:
    TDataSet& ds_;
};

// Reads the tags and header of a ".mp3" file (any case) into the target: the ID3v2 tag,
// else the ID3v1 tag (exactly one source); the track as a number of 1 or more, else NULL;
// the lyrics into Bemerkung only when not blank; FileVersion "version layer", FileBitrate
// and FileDuration from a readable MPEG header. Another extension or a missing file assigns
// nothing. Returns true when a tag source was read.
bool MP3ReadTags(const QString& path, Mp3TagTarget& target);

// The record's values the writing compares and writes, by column name.
class Mp3TagSource {
public:
    virtual ~Mp3TagSource() = default;
    virtual QVariant Value(const QString& column) const = 0;
};

// Brings the file's tags in line with the record when the record is music (FileTyp 1), the
// path ends in ".mp3" and the file exists: a trailing ID3v1 tag is removed; the eleven
// frames (TPE1, TALB, TIT2, year, TCON, TRCK, COMM, TCOP, TLAN, WXXX, USLT) are compared as
// texts and, when one differs, all are set and the ID3v2 tag written. IDV2Encoder is
// neither compared nor written. Returns true when the file was changed. A write that fails
// throws Exception.
bool MP3WriteTags(const Mp3TagSource& record, const QString& path);
// The same for a dataset's current record.
bool MP3WriteTags(const TDataSet& record, const QString& path);

// A staged file (no kind consulted): a trailing ID3v1 tag is removed; the seven frames
// TPE1, TALB, TIT2, year, TCON, TRCK and COMM are compared and, when one differs, only
// these are set and the ID3v2 tag written; the file's other frames stay as they are.
// Returns true when the file was changed; a write that fails throws Exception.
bool MP3WriteStagedTags(const Mp3TagSource& record, const QString& path);
bool MP3WriteStagedTags(const TDataSet& record, const QString& path);

}  // namespace vorak
