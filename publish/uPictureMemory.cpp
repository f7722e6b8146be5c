#include "uPictureMemory.h"

#include <cstdlib> // defines __GLIBC__ with the C library's other headers
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The largest block the C library still serves from its own memory on a 64-bit system.
constexpr int LargestKeptBlock = 32 << 20;
// Free memory at the top of the heap that stays mapped: several pictures' worth.
constexpr int KeptFreeMemory = 256 << 20;

} // namespace

void KeepPictureBuffers()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, LargestKeptBlock);
    mallopt(M_TRIM_THRESHOLD, KeptFreeMemory);
#endif
}

void ReleasePictureBuffers()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
