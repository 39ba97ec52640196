#pragma once
// The memory allocator's settings for a long run of this program.

namespace votrana {

// glibc moves its thresholds for returning memory up only after the first large block is
// freed, so what a task costs would hang on what ran before it in the process: a PDF page takes
// and frees two blocks of 16 MiB, which the heap keeps, or hands back and faults in again on
// every page. Fixed at the top of the range glibc itself reaches in a long run, every printout
// costs the same from the first one.
void SteadyAllocator();

} // namespace votrana
