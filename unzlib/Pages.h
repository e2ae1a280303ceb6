// Memory taken from the system page by page and given straight back: the C library's heap
// keeps what a thread frees in that thread's arena, so buffers made and dropped by workers
// would stay with the process long after the budget let them go.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unzlib {

// Null when the system has no room. `huge`: a mapping of megabytes is faulted in huge pages
// where the system has them (a buffer filled whole); without, page by page as it is touched (a
// decoder's dictionary, filled as far as its entry's bytes go).
std::uint8_t* MapPages(std::size_t size, bool huge = true);
void UnmapPages(std::uint8_t* pages, std::size_t size);
// The same pages made `newSize` long, those it keeps with their contents and without faulting
// them again; null when the system cannot (the pages then stay as they were).
std::uint8_t* ResizePages(std::uint8_t* pages, std::size_t size, std::size_t newSize);
// Whether ResizePages can do so here at all.
bool PagesResize();

}  // namespace unzlib
