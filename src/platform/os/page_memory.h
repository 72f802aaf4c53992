// Memory taken from the system in whole pages, for stores that give it back region by region.
#pragma once

#include <cstddef>

namespace penna::platform {

// size bytes (a multiple of alignment) starting on an alignment boundary, where alignment is a
// power of two and a multiple of the page size; nullptr when the system refuses.
char* MapPages(std::size_t size, std::size_t alignment);
void UnmapPages(char* base, std::size_t size);
// The content is no longer needed: the pages cost nothing until written again.
void DiscardPages(char* base, std::size_t size);

}  // namespace penna::platform
