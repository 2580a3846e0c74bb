#include "cli/LargePages.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#endif

namespace hv {

#if defined(__linux__) && defined(__GLIBC__)

namespace {
void* volatile keptBeforeLargePages = nullptr;
}

void useLargePagesForHeap(std::size_t bytes) {
    constexpr std::uintptr_t hugePage = 2 << 20;
    constexpr int largestFromHeap = 32 << 20; // the most glibc allows
    bytes = std::min<std::size_t>(bytes, largestFromHeap - hugePage);
    // Big blocks from the heap (beyond 128 KB they would each be a mapping of
    // 4 KB pages), and freed room stays in it instead of going back at once.
    if (mallopt(M_MMAP_THRESHOLD, largestFromHeap) != 1 || mallopt(M_TRIM_THRESHOLD, int(bytes) + largestFromHeap) != 1)
        return;
    // The heap grows by the room in one step: one block that large, freed
    // again. glibc writes only at its two ends: before the room, and after it.
    const auto start = reinterpret_cast<std::uintptr_t>(sbrk(0));
    void* volatile room = std::malloc(bytes);
    const auto top = reinterpret_cast<std::uintptr_t>(room); // where the free end of the heap begins
    std::free(room);
    const std::uintptr_t first = (start + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t last = (top + bytes) & ~(hugePage - 1);
    if (start == std::uintptr_t(-1) || top == 0 || top > start || last <= first)
        return;
    // Before anything is written there: a page written first would be a small one.
    if (madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) != 0)
        return;
    // What lies before the first large page is taken once and kept, so that
    // the next blocks begin where large pages do; never written, it costs no memory.
    if (first - top < hugePage)
        keptBeforeLargePages = std::malloc(first - top);
}

#else

void useLargePagesForHeap(std::size_t) {}

#endif

} // namespace hv
