/*
 * Hands each call to the linked zbar C library, turning the interface's untyped pointers into
 * zbar's types and its C strings into QString. A processor from ProcessorCreate goes into the
 * other Processor calls until ProcessorDestroy; the symbols of an image are walked from
 * ImageFirstSymbol through SymbolNext until null.
 */
#include "media/zbarapi.h"

using namespace zbar;

namespace vorak {

namespace {

// The cast checks nothing: the pointer must really be a zbar processor.
zbar_processor_t* proc(void* p) { return static_cast<zbar_processor_t*>(p); }
const zbar_symbol_t* sym(const void* s) { return static_cast<const zbar_symbol_t*>(s); }

}  // namespace

void* ZBarApi::ProcessorCreate(int threaded) { return zbar_processor_create(threaded); }
void ZBarApi::ProcessorDestroy(void* processor) { zbar_processor_destroy(proc(processor)); }
int ZBarApi::ProcessorInit(void* processor, const QString& device, bool display) {
    // Kept in a variable because constData points into it during the call. An empty device arrives
    // as an empty C string, not as null.
    const QByteArray dev = device.toLocal8Bit();
    return zbar_processor_init(proc(processor), dev.constData(), display ? 1 : 0);
}
void ZBarApi::ProcessorSetDataHandler(void* processor, ZBarImageHandler handler, const void* userdata) {
    zbar_processor_set_data_handler(proc(processor), handler, userdata);
}
int ZBarApi::ProcessorSetVisible(void* processor, int visible) { return zbar_processor_set_visible(proc(processor), visible); }
int ZBarApi::ProcessorSetActive(void* processor, int active) { return zbar_processor_set_active(proc(processor), active); }
int ZBarApi::ProcessorUserWait(void* processor, int timeoutMs) { return zbar_processor_user_wait(proc(processor), timeoutMs); }
int ZBarApi::ErrorSpew(const void* object, int verbosity) { return _zbar_error_spew(object, verbosity); }
int ZBarApi::ErrorCode(const void* object) { return int(_zbar_get_error_code(object)); }
const void* ZBarApi::ImageFirstSymbol(const void* image) {
    return zbar_image_first_symbol(static_cast<const zbar_image_t*>(image));
}
const void* ZBarApi::SymbolNext(const void* symbol) { return zbar_symbol_next(sym(symbol)); }
int ZBarApi::SymbolGetCount(const void* symbol) { return zbar_symbol_get_count(sym(symbol)); }
int ZBarApi::SymbolGetType(const void* symbol) { return int(zbar_symbol_get_type(sym(symbol))); }
QString ZBarApi::SymbolGetData(const void* symbol) {
    const char* data = zbar_symbol_get_data(sym(symbol));
    // A symbol without data gives a null QString; other data is read as UTF-8 up to its first zero
    // byte.
    return data ? QString::fromUtf8(data) : QString();
}

QString ZBarApi::SymbolName(int type) { return QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_type_t(type))); }

ZBarApi& ZBarApi::Library() {
    // Built on the first call and shared by all callers.
    static ZBarApi api;
    return api;
}

}  // namespace vorak
