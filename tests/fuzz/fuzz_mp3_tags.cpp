// Any bytes as an outside ".mp3" file: its tags and header are read into a record; a track
// is NULL or at least 1; writing a record's frames back into the file and reading again
// gives the record's texts.
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <unistd.h>

#include "media/mp3tags.h"

using namespace vorak;

namespace {
class Record : public Mp3TagTarget, public Mp3TagSource {
public:
    Record() : Mp3TagTarget(Mp3Assign::Every) {}
    QVariant Value(const QString& c) const override {
        auto it = values.find(c);
        return it == values.end() ? QVariant() : it->second;
    }
    std::map<QString, QVariant> values;

protected:
    QVariant Current(const QString& c) const override { return Value(c); }
    void Store(const QString& c, const QVariant& v) override { values[c] = v; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = QDir::tempPath() + QStringLiteral("/vorak-fuzz-%1.mp3").arg(getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    Record r;
    MP3ReadTags(path, r);
    const QVariant track = r.Value(QStringLiteral("IDV2Track"));
    if (!track.isNull() && track.isValid() && track.toInt() < 1) std::abort();
    r.values[QStringLiteral("FileTyp")] = 1;
    r.values[QStringLiteral("IDV2Titel")] = QStringLiteral("Titel");
    try {
        MP3WriteTags(r, path);
    } catch (...) {
        return 0;  // a file TagLib cannot write is reported to the caller
    }
    Record back;
    MP3ReadTags(path, back);
    if (back.Value(QStringLiteral("IDV2Titel")).toString() != QLatin1String("Titel")) std::abort();
    return 0;
}
