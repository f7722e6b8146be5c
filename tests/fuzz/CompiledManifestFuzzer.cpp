// The template tool's compiled-manifest reader on arbitrary bytes: it either parses or raises
// EAppError, and the same holds for finding the places a build patches.

#include "AppErrors.h"
#include "uCompiledManifest.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const TCompiledManifest manifest =
            ParseCompiledManifest(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        FindTemplatePlaces(manifest);
    } catch (const EAppError &) {
    }
    return 0;
}
