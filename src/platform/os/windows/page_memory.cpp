// Page memory through VirtualAlloc: an aligned reservation is found by reserving more, giving it
// back, and taking exactly the aligned part.
#include "platform/os/page_memory.h"

#include <windows.h>

#include <cstdint>

namespace penna::platform {

char* MapPages(std::size_t size, std::size_t alignment) {
  // Another thread may take the stretch between the probe and the taking: try again then.
  for (int attempt = 0; attempt < 8; ++attempt) {
    void* probe = ::VirtualAlloc(nullptr, size + alignment, MEM_RESERVE, PAGE_NOACCESS);
    if (!probe) return nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(probe);
    const std::uintptr_t start = (at + alignment - 1) / alignment * alignment;
    ::VirtualFree(probe, 0, MEM_RELEASE);
    if (void* got = ::VirtualAlloc(reinterpret_cast<void*>(start), size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))
      return static_cast<char*>(got);
  }
  return nullptr;
}

void UnmapPages(char* base, std::size_t) {
  if (base) ::VirtualFree(base, 0, MEM_RELEASE);
}

void DiscardPages(char* base, std::size_t size) {
  // Decommitted and committed anew: the memory goes back, the addresses stay usable and read as
  // zeros, as after MADV_DONTNEED.
  if (::VirtualFree(base, size, MEM_DECOMMIT)) (void)::VirtualAlloc(base, size, MEM_COMMIT, PAGE_READWRITE);
}

}  // namespace penna::platform
