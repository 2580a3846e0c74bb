#pragma once

#include <cstddef>

namespace hv {

// Serves the next `bytes` of the process heap from 2 MB pages where the
// system allows it (Linux transparent huge pages, asked for per region).
// A command that writes tens of MB of fresh memory (lists, sheet blocks,
// text files) otherwise takes a page fault for every 4 KB, and on virtual
// machines each costs about 11 µs: a third of an export of 10,000 lines.
// Allocations up to 32 MB come from the heap from then on, and the heap keeps
// this room until the process ends. Call it once, early in main(); elsewhere
// it does nothing. Only the command-line tool does: it runs one command and
// ends, while the program lives for hours and would keep the room.
void useLargePagesForHeap(std::size_t bytes);

} // namespace hv
