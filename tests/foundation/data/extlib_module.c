/* Test extension module: every entry point but RMACode. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "foundation/extlibs_abi.h"

/* Static, so the returned text outlives the call; the next HistErrorCode or KVAuftrag overwrites
   it. */
static char buffer[256];

const char* GetDLLFct(void) { return "GetDLLFct|GetDLLInfo|HistErrorCode|KVAuftrag"; }
const char* GetDLLInfo(void) { return "Testmodul 1.0"; }

const char* HistErrorCode(uint32_t window, void* context, const char* code) {
    const VorakDbContext* c = (const VorakDbContext*)context;
    if (!c || c->version != VORAK_DB_CONTEXT_VERSION) return "Error: no context";
    snprintf(buffer, sizeof buffer, "F-%s-%u-%s-%s", code, (unsigned)window, c->protocol, c->database);
    return buffer;
}

const char* KVAuftrag(uint32_t window, void* context, const char* code) {
    (void)window;
    (void)context;
    if (code[0] == 0) return "Error: no order";
    snprintf(buffer, sizeof buffer, "KV%s+1", code);
    return buffer;
}

/* Fills a checkerboard whose side is the text length plus 9, not an encoding of the text. "ABC"
   gives 12 and needs 144 modules; with less capacity it returns 0 and leaves the bitmap untouched. */
int BuildDatamatrix(VorakModuleBitmap* bm, const char* text) {
    int n = (int)strlen(text) + 9;
    if ((uint32_t)(n * n) > bm->capacity) return 0;
    bm->width = n;
    bm->height = n;
    for (int i = 0; i < n * n; ++i) bm->modules[i] = (uint8_t)((i / n + i % n) % 2);
    return n;
}
