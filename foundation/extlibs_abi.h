/* C interface of the optional extension libraries.
 *
 * LibVorakExt supplies texts for three fields of the project pages and reports its own
 * functions; "Barcode.so" draws DataMatrix codes. Both are plain C shared libraries that
 * export the functions below with C linkage.
 *
 * Texts returned by a library belong to the library: the program copies them at once and
 * never frees them. A library must keep a returned text valid at least until its next call.
 */
#ifndef VORAK_EXTLIBS_ABI_H
#define VORAK_EXTLIBS_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Database the program works on, handed to the field functions. Versioned by its size
 * and version fields so that fields can be added at the end later.
 * It deliberately carries no password: the library runs inside the program with the
 * program's rights, and a credential passed on is a credential a third-party module can
 * keep, log or send; a library that needs its own access must be configured on its own. */
#define VORAK_DB_CONTEXT_VERSION 1
typedef struct VorakDbContext {
    uint32_t size;      /* sizeof(VorakDbContext) as the program knows it */
    uint32_t version;   /* VORAK_DB_CONTEXT_VERSION */
    int32_t dbType;     /* 0 SQLite, 1 MySQL/MariaDB, 2 Firebird, 3 PostgreSQL, 4..7 MS SQL/Sybase */
    int32_t port;
    const char* protocol; /* UTF-8, zero-terminated, never NULL */
    const char* host;
    const char* database;
    const char* user;
} VorakDbContext;

/* Module matrix for BuildDatamatrix. The caller owns modules (capacity bytes); the library
 * sets width and height and writes width*height bytes, row by row, 1 = dark, 0 = light.
 * It must not write more than capacity bytes. */
typedef struct VorakModuleBitmap {
    uint32_t size;      /* sizeof(VorakModuleBitmap) */
    int32_t width;
    int32_t height;
    uint32_t capacity;
    uint8_t* modules;
} VorakModuleBitmap;

/* Names of the library's functions separated by "|". */
typedef const char* (*VorakGetDLLFctFn)(void);
/* Free information text. */
typedef const char* (*VorakGetDLLInfoFn)(void);
/* HistErrorCode, RMACode, KVAuftrag: window handle, database context and the current code
 * ("" when there is none); result: the new code or an error text beginning "Error: ". */
typedef const char* (*VorakCodeFn)(uint32_t window, void* context, const char* code);
/* Draws text as DataMatrix; result > 0 is the size of the code in modules, 0 or less: none. */
typedef int (*VorakBuildDatamatrixFn)(VorakModuleBitmap* bitmap, const char* text);

const char* GetDLLFct(void);
const char* GetDLLInfo(void);
const char* HistErrorCode(uint32_t window, void* context, const char* code);
const char* RMACode(uint32_t window, void* context, const char* code);
const char* KVAuftrag(uint32_t window, void* context, const char* code);
int BuildDatamatrix(VorakModuleBitmap* bitmap, const char* text);

#ifdef __cplusplus
}
#endif

#endif
