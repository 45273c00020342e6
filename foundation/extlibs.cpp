/*
 * Loads two optional shared libraries on demand and calls their C functions. Each library has one
 * state object with the handle and the resolved function pointers; a pointer stays null when the
 * library or the symbol is missing, so callers test it before use. A call loads the library if
 * needed, passes texts as UTF-8, copies the result and ends with an unforced unload, which leaves
 * the library in place. Files must pass an ownership and permission check first, except the
 * default extension name, which goes to the system's library search.
 */
#include "foundation/extlibs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "foundation/uErrMessages.h"

namespace vorak {

QString ExtLibPath;
QStringList ExtFunctionList;
QString BarcodeLibPath;

namespace {

// The function pointers point into lib and are usable only while it is loaded, so handle and
// pointers are reset together.
struct ExtState {
    std::unique_ptr<QLibrary> lib;
    VorakGetDLLFctFn getDLLFct = nullptr;
    VorakGetDLLInfoFn getDLLInfo = nullptr;
    VorakCodeFn histErrorCode = nullptr;
    VorakCodeFn rmaCode = nullptr;
    VorakCodeFn kvAuftrag = nullptr;
};

struct BarcodeState {
    std::unique_ptr<QLibrary> lib;
    VorakBuildDatamatrixFn buildDatamatrix = nullptr;
};

// A function-local static is built on first use, so it does not depend on the initialisation order
// of globals in other files.
ExtState& ext() {
    static ExtState s;
    return s;
}

BarcodeState& barcode() {
    static BarcodeState s;
    return s;
}

QString& programDir() {
    static QString d;
    return d;
}

const QString kNotFound = QStringLiteral("Error: DLL not found!");

void logNotLoaded(const QString& path) {
    WriteLog(QStringLiteral("E: File \"") + path + QStringLiteral("\" not loaded!"), 0, clLogError);
}

void logRefused(const QString& path) {
    WriteLog(QStringLiteral("E: Library refused (owner or permissions): ") + path, 0, clLogError);
}

const QString kDefaultExtLib = QStringLiteral("LibVorakExt.so");

// Loads path after the trust check; only the default extension library name goes to the
// system's library search as a bare name.
std::unique_ptr<QLibrary> openLibrary(const QString& path) {
    if (path != kDefaultExtLib && !IsTrustedCodeFile(path)) {
        // A missing file fails the check as well, but it is no refusal, so it returns without the
        // refusal message.
        if (!QFileInfo::exists(path)) return nullptr;
        logRefused(path);
        return nullptr;
    }
    auto lib = std::make_unique<QLibrary>(path);
    // On failure the QLibrary object is dropped and the state keeps a null lib, which is why the
    // next call tries again.
    if (!lib->load()) return nullptr;
    return lib;
}

template <typename Fn>
Fn resolve(QLibrary& lib, const char* name) {
    // QLibrary gives null for an unknown symbol. The cast checks nothing, so Fn must match the
    // exported C signature.
    return reinterpret_cast<Fn>(lib.resolve(name));
}

// Shared body of the three field functions. It takes a member pointer rather than a function
// pointer because the function is known only after loading. If the function is unavailable it
// returns false and leaves text as it was; if the library returns null, the result is true with an
// empty text.
bool callCode(VorakCodeFn ExtState::*member, std::uint32_t window, const ExtDbContext& c, QString& text) {
    LoadExtLib();
    const VorakCodeFn fn = ext().*member;
    bool done = false;
    if (fn) {
        // These arrays own the bytes behind the raw pointers in ctx and the code argument, so they
        // must live until fn has returned.
        const QByteArray protocol = c.protocol.toUtf8(), host = c.host.toUtf8(), database = c.database.toUtf8(),
                         user = c.user.toUtf8(), code = text.toUtf8();
        VorakDbContext ctx{};
        ctx.size = sizeof(VorakDbContext);
        ctx.version = VORAK_DB_CONTEXT_VERSION;
        ctx.dbType = c.dbType;
        ctx.port = c.port;
        ctx.protocol = protocol.constData();
        ctx.host = host.constData();
        ctx.database = database.constData();
        ctx.user = user.constData();
        const char* result = fn(window, &ctx, code.constData());
        text = result ? QString::fromUtf8(result) : QString();
        done = true;
    }
    UnloadExtLib(false);
    return done;
}

}  // namespace

void SetExtLibProgramDir(const QString& dir) {
    programDir() = dir;
    // "/opt/x" becomes "/opt/x/", so a file name can be appended directly. An empty value stays
    // empty and selects the application directory. The setting counts only while BarcodeLibPath is
    // still empty.
    if (!programDir().isEmpty() && !programDir().endsWith(QLatin1Char('/'))) programDir() += QLatin1Char('/');
}

bool IsTrustedCodeFile(const QString& path, QString* reason) {
    auto refuse = [&](const char* why) {
        if (reason) *reason = QString::fromLatin1(why);
        return false;
    };
    if (!QDir::isAbsolutePath(path)) return refuse("not an absolute path");
    // Follows symbolic links, so the owner and mode tested below belong to the real file; the
    // result is empty when it does not exist.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty()) return refuse("file not found");
    const uid_t me = geteuid();
    struct stat st {};
    if (::stat(QFile::encodeName(real).constData(), &st) != 0) return refuse("file not found");
    if (!S_ISREG(st.st_mode)) return refuse("not a regular file");
    if (st.st_uid != me && st.st_uid != 0) return refuse("file owned by another user");
    // Mode 0755 passes, 0775 fails on the group write bit.
    if (st.st_mode & (S_IWGRP | S_IWOTH)) return refuse("file writable by group or others");
    // Both the directory named and the one the file really lies in.
    for (const QString& dir : {QFileInfo(path).absolutePath(), QFileInfo(real).absolutePath()}) {
        struct stat ds {};
        if (::stat(QFile::encodeName(dir).constData(), &ds) != 0) return refuse("directory not found");
        if (ds.st_uid != me && ds.st_uid != 0) return refuse("directory owned by another user");
        if (ds.st_mode & (S_IWGRP | S_IWOTH)) return refuse("directory writable by group or others");
    }
    // Clears a text left in the caller's variable by an earlier refusal.
    if (reason) reason->clear();
    return true;
}

void LoadExtLib() {
    if (ExtLibPath.isEmpty()) ExtLibPath = kDefaultExtLib;
    ExtState& s = ext();
    // Once loaded, a changed ExtLibPath has no effect until UnloadExtLib(true) has reset the
    // state.
    if (s.lib) return;
    s.lib = openLibrary(ExtLibPath);
    if (!s.lib) {
        logNotLoaded(ExtLibPath);
        return;
    }
    // Each symbol may be missing on its own; the library stays loaded and just that function is
    // unavailable.
    s.getDLLFct = resolve<VorakGetDLLFctFn>(*s.lib, "GetDLLFct");
    s.getDLLInfo = resolve<VorakGetDLLInfoFn>(*s.lib, "GetDLLInfo");
    s.histErrorCode = resolve<VorakCodeFn>(*s.lib, "HistErrorCode");
    s.rmaCode = resolve<VorakCodeFn>(*s.lib, "RMACode");
    s.kvAuftrag = resolve<VorakCodeFn>(*s.lib, "KVAuftrag");
}

void UnloadExtLib(bool Force) {
    // This early return is what keeps the library loaded between calls, although each call ends
    // with an unload.
    if (!Force) return;
    ExtState& s = ext();
    if (s.lib) s.lib->unload();  // a failing unload changes nothing for us
    // Clears the pointers along with the handle, so no later call jumps into unloaded code and the
    // next LoadExtLib starts afresh.
    s = ExtState{};
}

void GetExtFunctions(QString& Text) {
    LoadExtLib();
    if (ext().getDLLFct) {
        const char* r = ext().getDLLFct();
        Text = r ? QString::fromUtf8(r) : QString();
        // "A||B|" gives the two names A and B.
        ExtFunctionList = Text.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    } else {
        Text = kNotFound;
        // Names from an earlier successful call must not outlast a failed one.
        ExtFunctionList.clear();
    }
    UnloadExtLib(false);
}

void GetExtInfo(QString& Text) {
    LoadExtLib();
    if (ext().getDLLInfo) {
        const char* r = ext().getDLLInfo();
        Text = r ? QString::fromUtf8(r) : QString();
    } else {
        Text = kNotFound;
    }
    UnloadExtLib(false);
}

bool CallHistErrorCode(std::uint32_t window, const ExtDbContext& context, QString& Text) {
    return callCode(&ExtState::histErrorCode, window, context, Text);
}
bool CallRMACode(std::uint32_t window, const ExtDbContext& context, QString& Text) {
    return callCode(&ExtState::rmaCode, window, context, Text);
}
bool CallKVAuftrag(std::uint32_t window, const ExtDbContext& context, QString& Text) {
    return callCode(&ExtState::kvAuftrag, window, context, Text);
}

void LoadBarcodeLib() {
    if (BarcodeLibPath.isEmpty()) {
        QString dir = programDir();
        if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        BarcodeLibPath = dir + QStringLiteral("Barcode.so");
    }
    if (!QFileInfo::exists(BarcodeLibPath))
        WriteLog(QStringLiteral("E: File \"Barcode.so\" not found!"), 0, clLogError);
    BarcodeState& s = barcode();
    if (s.lib) return;
    s.lib = openLibrary(BarcodeLibPath);
    if (s.lib) s.buildDatamatrix = resolve<VorakBuildDatamatrixFn>(*s.lib, "BuildDatamatrix");
}

void UnloadBarcodeLib(bool Force) {
    if (!Force) return;
    BarcodeState& s = barcode();
    if (s.lib) s.lib->unload();
    s = BarcodeState{};
}

// Returns the library's positive result when the matrix is usable, otherwise 0 or the library's
// own negative value. Bitmap is changed only on success.
int CallBuildDatamatrix(DatamatrixModules& Bitmap, const QString& Text) {
    LoadBarcodeLib();
    int result = 0;
    if (barcode().buildDatamatrix) {
        // The largest DataMatrix symbol has 144 x 144 modules.
        constexpr std::uint32_t kCapacity = 144u * 144u;
        std::vector<std::uint8_t> buffer(kCapacity, 0);
        VorakModuleBitmap bm{};
        bm.size = sizeof(VorakModuleBitmap);
        bm.capacity = kCapacity;
        bm.modules = buffer.data();
        const QByteArray text = Text.toUtf8();
        result = barcode().buildDatamatrix(&bm, text.constData());
        // The product is formed in 64 bits because two 32-bit sides could overflow. 144 x 144 =
        // 20736 just fits, 145 x 144 = 20880 is rejected.
        if (result > 0 && bm.width > 0 && bm.height > 0 &&
            std::uint64_t(bm.width) * std::uint64_t(bm.height) <= kCapacity) {
            Bitmap.width = bm.width;
            Bitmap.height = bm.height;
            // Cuts the buffer to the modules drawn, so 12 x 12 keeps 144 bytes, in the row order
            // that dark() indexes.
            buffer.resize(std::size_t(bm.width) * std::size_t(bm.height));
            Bitmap.modules = std::move(buffer);
        } else if (result > 0) {
            result = 0;  // no usable matrix: treat as not drawn
        }
    }
    UnloadBarcodeLib(false);
    return result;
}

}  // namespace vorak
