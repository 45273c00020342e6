/* Test extension module that issues RMA numbers: an empty code gets "RMA-X1", the code
   "busy" an error answer, any other code is taken back with a prefix. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "foundation/extlibs_abi.h"

static char buffer[256];

const char* GetDLLFct(void) { return "GetDLLFct|GetDLLInfo|RMACode"; }
const char* GetDLLInfo(void) { return "RMA-Testmodul 1.0"; }

const char* RMACode(uint32_t window, void* context, const char* code) {
    (void)window;
    const VorakDbContext* c = (const VorakDbContext*)context;
    if (!c || c->version != VORAK_DB_CONTEXT_VERSION) return "Error: no context";
    if (code[0] == 0) return "RMA-X1";
    if (strcmp(code, "busy") == 0) return "Error: busy";
    snprintf(buffer, sizeof buffer, "R-%s", code);
    return buffer;
}
