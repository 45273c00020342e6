/*
 * Reads members of a ZIP archive that lies in memory, through libzip functions resolved at run
 * time. Open wraps the bytes in a libzip source and keeps the resulting handle beside them; Names,
 * Contains and Read work on that handle until Close drops it. The bytes must stay in place for as
 * long as the handle exists, so both are set and released together. Opening again closes the
 * previous archive first.
 */
#include "resources/zipreader.h"

#include <QLibrary>

#include <zip.h>

namespace vorak {

namespace {

// libzip is loaded at run time, like the other optional libraries of the program.
struct LibZip {
    decltype(&zip_source_buffer_create) sourceBuffer = nullptr;
    decltype(&zip_source_free) sourceFree = nullptr;
    decltype(&zip_open_from_source) openFromSource = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_get_num_entries) numEntries = nullptr;
    decltype(&zip_get_name) getName = nullptr;
    decltype(&zip_name_locate) nameLocate = nullptr;
    decltype(&zip_stat_index) statIndex = nullptr;
    decltype(&zip_fopen_index) fopenIndex = nullptr;
    decltype(&zip_fread) fread = nullptr;
    decltype(&zip_fclose) fclose = nullptr;
    decltype(&zip_error_init) errorInit = nullptr;
    decltype(&zip_error_fini) errorFini = nullptr;
    decltype(&zip_error_strerror) errorStr = nullptr;
    // Stays false when the library or one of the functions is missing; Open tests it before
    // calling through the pointers.
    bool ok = false;

    LibZip() {
        static QLibrary lib(QStringLiteral("zip"), 4);
        if (!lib.isLoaded() && !lib.load()) return;
        auto get = [](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lib.resolve(name));
            return fn != nullptr;
        };
        // The chain stops at the first name that does not resolve, so a partly matching library
        // counts as not available.
        ok = get(sourceBuffer, "zip_source_buffer_create") && get(sourceFree, "zip_source_free") &&
             get(openFromSource, "zip_open_from_source") && get(discard, "zip_discard") &&
             get(numEntries, "zip_get_num_entries") && get(getName, "zip_get_name") &&
             get(nameLocate, "zip_name_locate") && get(statIndex, "zip_stat_index") &&
             get(fopenIndex, "zip_fopen_index") && get(fread, "zip_fread") && get(fclose, "zip_fclose") &&
             get(errorInit, "zip_error_init") && get(errorFini, "zip_error_fini") &&
             get(errorStr, "zip_error_strerror");
    }
};

const LibZip& libzip() {
    // Loading happens once, at the first call; a failed load is remembered as well and is not
    // tried again.
    static const LibZip z;
    return z;
}

}  // namespace

TZipReader::~TZipReader() { Close(); }

void TZipReader::Close() {
    // The handle goes before the bytes, because its source still points into data_.
    if (zip_) libzip().discard(static_cast<zip_t*>(zip_));
    zip_ = nullptr;
    data_.clear();
}

bool TZipReader::Open(const QByteArray& archive) {
    Close();
    error_.clear();
    const LibZip& z = libzip();
    if (!z.ok) {
        error_ = QStringLiteral("ZIP: libzip not available");
        return false;
    }
    data_ = archive;
    zip_error_t err;
    z.errorInit(&err);
    // The 0 tells libzip not to free the buffer: data_ owns it.
    zip_source_t* src = z.sourceBuffer(data_.constData(), zip_uint64_t(data_.size()), 0, &err);
    zip_t* zip = src ? z.openFromSource(src, ZIP_RDONLY, &err) : nullptr;
    if (!zip) {
        error_ = QStringLiteral("ZIP: cannot open archive: ") + QString::fromUtf8(z.errorStr(&err));
        // A failed open leaves the source with the caller, while a successful one hands it to the
        // archive.
        if (src) z.sourceFree(src);
        z.errorFini(&err);
        data_.clear();
        return false;
    }
    z.errorFini(&err);
    zip_ = zip;
    return true;
}

QStringList TZipReader::Names() const {
    QStringList out;
    if (!zip_) return out;
    const LibZip& z = libzip();
    zip_t* zip = static_cast<zip_t*>(zip_);
    const zip_int64_t n = z.numEntries(zip, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = z.getName(zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS)) out << QString::fromUtf8(name);
    return out;
}

bool TZipReader::Contains(const QString& name) const {
    // Flags 0 compare the full member path including its case, so "index.htm" does not find
    // "Index.htm".
    return zip_ && libzip().nameLocate(static_cast<zip_t*>(zip_), name.toUtf8().constData(), 0) >= 0;
}

bool TZipReader::Read(const QString& name, QByteArray& data) {
    data.clear();
    if (!zip_) {
        error_ = QStringLiteral("ZIP: no archive open");
        return false;
    }
    const LibZip& z = libzip();
    zip_t* zip = static_cast<zip_t*>(zip_);
    const zip_int64_t index = z.nameLocate(zip, name.toUtf8().constData(), 0);
    if (index < 0) {
        error_ = QStringLiteral("ZIP: member not found: ") + name;
        return false;
    }
    zip_stat_t st;
    // The size is checked before the buffer is made: exactly 512 MiB (536870912 bytes) still
    // passes, one byte more is refused.
    if (z.statIndex(zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > zip_uint64_t(512 * 1024 * 1024)) {
        error_ = QStringLiteral("ZIP: cannot read member: ") + name;
        return false;
    }
    zip_file_t* f = z.fopenIndex(zip, zip_uint64_t(index), 0);
    if (!f) {
        error_ = QStringLiteral("ZIP: cannot read member: ") + name;
        return false;
    }
    data.resize(qsizetype(st.size));
    // An empty member skips the read; got is then 0, equals st.size and counts as success with
    // empty data.
    const zip_int64_t got = st.size ? z.fread(f, data.data(), st.size) : 0;
    z.fclose(f);
    if (got < 0 || zip_uint64_t(got) != st.size) {
        data.clear();
        error_ = QStringLiteral("ZIP: member damaged: ") + name;
        return false;
    }
    error_.clear();
    return true;
}

}  // namespace vorak
