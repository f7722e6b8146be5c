// The template tool's compiled-manifest reader on arbitrary bytes: it either parses or raises
// EAppError, and the same holds for finding the places a build patches and for adding an
// attribute.

#include "AppErrors.h"
#include "uCompiledManifest.h"
#include "uManifestPatch.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const TCompiledManifest manifest =
            ParseCompiledManifest(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        FindTemplatePlaces(manifest);
    } catch (const EAppError &) {
    }
    try {
        AddBooleanAttribute(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), QStringLiteral("application"),
                            QStringLiteral("enableOnBackInvokedCallback"), 0x0101066c);
    } catch (const EAppError &) {
    }
    return 0;
}
