#pragma once
// The calls of the zbar library that the webcam scan uses, behind one small interface so that
// tests can hand the symbol handler their own symbol lists. Library() forwards to the linked
// libzbar.
//
//   ZBarApi& zbar = ZBarApi::Library();
//   void* proc = zbar.ProcessorCreate(0);
//   if (zbar.ProcessorInit(proc, QString(), true) != 0) code = zbar.ErrorSpew(proc, 0);
#include <QString>
#include <zbar.h>

namespace vorak {

// The image handler zbar calls for every decoded frame.
using ZBarImageHandler = void (*)(zbar::zbar_image_t* image, const void* userdata);

class ZBarApi {
public:
    virtual ~ZBarApi() = default;
    virtual void* ProcessorCreate(int threaded);
    virtual void ProcessorDestroy(void* processor);
    // device "": the default video device
    virtual int ProcessorInit(void* processor, const QString& device, bool display);
    virtual void ProcessorSetDataHandler(void* processor, ZBarImageHandler handler, const void* userdata);
    virtual int ProcessorSetVisible(void* processor, int visible);
    virtual int ProcessorSetActive(void* processor, int active);
    // > 0 a key, 0 the time-out passed, < 0 an error or the window was closed
    virtual int ProcessorUserWait(void* processor, int timeoutMs);
    // the object's error report at a verbosity (its error code), and its error code
    virtual int ErrorSpew(const void* object, int verbosity);
    virtual int ErrorCode(const void* object);
    virtual const void* ImageFirstSymbol(const void* image);
    virtual const void* SymbolNext(const void* symbol);
    virtual int SymbolGetCount(const void* symbol);
    virtual int SymbolGetType(const void* symbol);
    virtual QString SymbolGetData(const void* symbol);

    // zbar_get_symbol_name
    static QString SymbolName(int type);
    static ZBarApi& Library();
};

}  // namespace vorak
