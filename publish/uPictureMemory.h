#pragma once

// A build decodes and encodes its pictures in buffers of tens of megabytes, one after another
// on each thread. The C library gives such a buffer back to the system when it is freed and maps
// a new one for the next picture, every page of which then faults in again: a sixth of a photo's
// time. Kept in the process for the whole build, the buffers are reused as they are.

// Keeps freed picture buffers for reuse; once, when the program starts.
void KeepPictureBuffers();

// Hands back what the last build left free, so that an idle window holds no build's memory.
void ReleasePictureBuffers();
