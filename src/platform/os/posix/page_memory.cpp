// Page memory through anonymous mappings.
#include "platform/os/page_memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace penna::platform {

char* MapPages(std::size_t size, std::size_t alignment) {
  // One alignment more than needed, so that the piece kept can start on a boundary.
  void* got = ::mmap(nullptr, size + alignment, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (got == MAP_FAILED) return nullptr;
  const auto at = reinterpret_cast<std::uintptr_t>(got);
  const std::uintptr_t start = (at + alignment - 1) / alignment * alignment;
  if (start > at) ::munmap(got, start - at);
  if (const std::uintptr_t tail = at + size + alignment - (start + size)) {
    ::munmap(reinterpret_cast<void*>(start + size), tail);
  }
  char* base = reinterpret_cast<char*>(start);
  (void)::madvise(base, size, MADV_HUGEPAGE);  // only advice; without it the pages are small
  return base;
}

void UnmapPages(char* base, std::size_t size) { ::munmap(base, size); }

void DiscardPages(char* base, std::size_t size) { (void)::madvise(base, size, MADV_DONTNEED); }

}  // namespace penna::platform
