#include "uPictureMemory.h"

#include <cstdlib> // defines __GLIBC__ with the C library's other headers
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A 12-megapixel photo decoded takes 48 MB; C libraries that refuse so large a threshold take
// the largest they allow on a 64-bit system.
constexpr int LargestKeptBlock = 64 << 20;
constexpr int LargestAllowedEverywhere = 32 << 20;
// Free memory at the top of the heap that stays mapped: several pictures' worth.
constexpr int KeptFreeMemory = 256 << 20;

} // namespace

void KeepPictureBuffers()
{
#ifdef __GLIBC__
    if (mallopt(M_MMAP_THRESHOLD, LargestKeptBlock) == 0)
        mallopt(M_MMAP_THRESHOLD, LargestAllowedEverywhere);
    mallopt(M_TRIM_THRESHOLD, KeptFreeMemory);
#endif
}

void ReleasePictureBuffers()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
