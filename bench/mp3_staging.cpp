// Staging new music files against the library (the import window's directory).
//
//   BM_Mp3Staging      2,000 generated, tagged files of 20 folders counted and staged into
//                      mp3imp against a library view of 20,000 music records, of which 1,000
//                      are twins of staged files; the action of each file decided by the
//                      index built once per staging. Goal: under 3 s.
//   BM_Mp3TagReadRaw   the same 2,000 files' tags and headers read by MP3ReadTags into a
//                      target that keeps nothing: the library call the staging is made of.
//   raw_ratio          the staging's time over the raw read's, measured in the same run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "database/connection.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "media/mp3import.h"
#include "media/mp3scan.h"
#include "media/mp3tags.h"

namespace {

using namespace vorak;

// The library loop in Fixture depends on these sizes: every 20th record refers to staged file i /
// 20, so kLibrary / 20 (here 1,000) must not exceed kFiles, or the surplus records would have no
// file to be the twin of.
constexpr int kFiles = 2000;
constexpr int kFolders = 20;
constexpr int kLibrary = 20000;

// One silent MPEG-1 Layer III frame (128 kbit/s, 44.1 kHz) repeated: a second of sound.
QByteArray SilentFrames(int frames) {
    // The length follows from the format: 144 * 128000 / 44100 = 417.96, cut to 417 for a frame
    // without padding. If the header bytes change the bit rate or sample rate, this size must
    // change with them, because a reader finds the next frame by it.
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0xC4);
    return frame.repeated(frames);
}

class Values : public Mp3TagSource {
public:
    std::map<QString, QVariant> v;
    QVariant Value(const QString& column) const override {
        // The lookup uses find, so a column that was not set gives an invalid QVariant and adds no
        // entry to the map.
        const auto it = v.find(column);
        return it == v.end() ? QVariant() : it->second;
    }
};

// Current reports an empty value for any column and Store drops what it is given, so the raw read
// pays for reading the tags but not for keeping them.
class NullTarget : public Mp3TagTarget {
public:
    NullTarget() : Mp3TagTarget(Mp3Assign::Every) {}

protected:
    QVariant Current(const QString&) const override { return {}; }
    void Store(const QString&, const QVariant&) override {}
};

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TZConnection> lib, mem;
    std::unique_ptr<TZQuery> library, qMem;
    QStringList files;
    // Each holds the last iteration only. rawSeconds stays 0 until BM_Mp3TagReadRaw has run, and
    // BM_Mp3Staging tests for that before dividing.
    double stagingSeconds = 0, rawSeconds = 0;

    Fixture() {
        // 38 frames of 1,152 samples each at 44.1 kHz make 0.99 s.
        const QByteArray audio = SilentFrames(38);
        const QString root = dir.filePath(QStringLiteral("neu"));
        for (int i = 0; i < kFiles; ++i) {
            // The tags and the folder come from i alone: file 1234 lies in "Artist 14" and gets
            // album 34, title 1234 and track 15. Each folder receives 100 files.
            const QString artist = QStringLiteral("Artist %1").arg(i % kFolders);
            const QString path = root + QStringLiteral("/%1/Titel %2.mp3").arg(artist).arg(i);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(audio) != audio.size()) std::abort();
            // Closing here writes out the buffered audio before MP3WriteStagedTags works on the
            // same path; the destructor of f would run only after that call.
            f.close();
            Values t;
            t.v = {{"IDV2Artist", artist}, {"IDV2Album", QStringLiteral("Album %1").arg(i % 100)},
                   {"IDV2Titel", QStringLiteral("Titel %1").arg(i)}, {"IDV2Track", i % 20 + 1}, {"IDV2Year", "2001"}};
            MP3WriteStagedTags(t, path);
            files << path;
        }
        lib = std::make_unique<TZConnection>(QStringLiteral("bench_mp3_lib"));
        lib->SetDatabase(dir.filePath(QStringLiteral("lib.sq3")));
        lib->Connect();
        CreateTableMP3(*lib, 0);
        {
            // One transaction spans all the inserts, since SQLite would otherwise commit each of
            // the 20,000 on its own.
            TransactionGuard tx(*lib);
            for (int i = 0; i < kLibrary; ++i) {
                // every 20th record is the twin of a staged file, half of them of a lower bit rate
                const bool twin = i % 20 == 0;
                // Record 40 is a twin and gets n = 2, the number of a staged file; record 41 gets
                // n = 2041. Other records start at 2001, above the last staged number 1999, so
                // their titles never meet a staged one.
                const int n = twin ? i / 20 : kFiles + i;
                // The text is in lower case while the files' tags are capitalised, so these fields
                // match only when case is ignored. Record 20 gets bit rate 64 and record 40 gets
                // 128, against 128 in the files, which splits the twins into 500 and 500.
                lib->ExecSQL(QStringLiteral("INSERT INTO mp3 (FileTyp, IDV2Artist, IDV2Album, IDV2Titel, FileBitrate, Handbuch) "
                                            "VALUES (1, :a, :b, :t, :r, :h)"),
                             {{"a", QStringLiteral("artist %1").arg(n % kFolders)},
                              {"b", QStringLiteral("album %1").arg(n % 100)},
                              {"t", QStringLiteral("titel %1").arg(n)},
                              {"r", twin && (i / 20) % 2 ? 64 : 128},
                              {"h", QStringLiteral("/library/%1.mp3").arg(i)}});
            }
            tx.Commit();
        }
        library = std::make_unique<TZQuery>();
        library->SetConnection(lib.get());
        library->SQL().SetText(MP3LibrarySQL());
        library->Open();
        mem = std::make_unique<TZConnection>(QStringLiteral("bench_mp3_mem"));
        // An in-memory SQLite database belongs to its connection, so the table creation and qMem
        // must both go through mem.
        mem->SetDatabase(QStringLiteral(":memory:"));
        mem->Connect();
        mem->ExecSQL(MP3ImpCreateSQL().join(QLatin1Char('\n')));
        qMem = std::make_unique<TZQuery>();
        qMem->SetConnection(mem.get());
        qMem->SetUpdateTable(QStringLiteral("mp3imp"));
        qMem->SetKeyField(QStringLiteral("Handbuch"));
        qMem->SQL().SetText(MP3MemSQL());
        qMem->Open();
    }
    // The queries hold raw pointers to the connections and therefore go first. The directory is
    // destroyed after this body, when lib no longer has its database file open.
    ~Fixture() {
        qMem.reset();
        library.reset();
        mem.reset();
        lib.reset();
    }
    QString root() const { return dir.filePath(QStringLiteral("neu")); }
};

Fixture* fx = nullptr;

// Both benchmarks call this before their loops, so the costly setup happens once and is not timed.
Fixture& F() {
    if (!fx) fx = new Fixture;
    return *fx;
}

void BM_Mp3TagReadRaw(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state) {
        // The own timer is needed because the staging benchmark uses this figure for its ratio.
        QElapsedTimer t;
        t.start();
        for (const QString& path : f.files) {
            NullTarget target;
            benchmark::DoNotOptimize(MP3ReadTags(path, target));
        }
        f.rawSeconds = t.nsecsElapsed() / 1e9;
    }
    state.counters["seconds"] = f.rawSeconds;
}
// Benchmarks run in the order of registration by default, so this one stands first to have
// rawSeconds ready for the staging.
BENCHMARK(BM_Mp3TagReadRaw)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Mp3Staging(benchmark::State& state) {
    Fixture& f = F();
    int stored = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(MP3CountVerz(f.root(), Mp3ScanMember(false)));
        stored = MP3StageVerz(f.root(), *f.qMem, *f.library);
        f.stagingSeconds = t.nsecsElapsed() / 1e9;
    }
    // SkipWithError marks the run as failed but does not return, so the counts below are still
    // taken and printed.
    if (stored != kFiles) state.SkipWithError("not every file was staged");
    int copyNo = 0, overwrite = 0;
    TField* action = f.qMem->FieldByName(QStringLiteral("Action"));
    for (int r = 0; r < f.qMem->ViewRowCount(); ++r) {
        const int a = f.qMem->RowValue(r, action).toInt();
        copyNo += a == kMp3ActionCopyNo;
        overwrite += a == kMp3ActionOverwrite;
    }
    state.counters["seconds"] = f.stagingSeconds;
    state.counters["copy_no"] = copyNo;
    state.counters["overwrite"] = overwrite;
    if (f.rawSeconds > 0) state.counters["raw_ratio"] = f.stagingSeconds / f.rawSeconds;
    std::printf("Mp3Staging: %d files against %d library records in %.3f s (goal < 3 s), raw tag read %.3f s, "
                "ratio %.2f; %d not to copy, %d to overwrite\n",
                stored, kLibrary, f.stagingSeconds, f.rawSeconds, f.rawSeconds > 0 ? f.stagingSeconds / f.rawSeconds : 0.0,
                copyNo, overwrite);
}
BENCHMARK(BM_Mp3Staging)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The fixture is deleted while the application object still exists. If a filter selected no
    // benchmark, fx is null and the delete does nothing.
    delete fx;
    benchmark::Shutdown();
    return 0;
}
