// The bounded, most-recent-first history list behind the file, find and replace histories.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace penna {

// A most-recent-first list of texts that Add keeps within its capacity and free of case-only duplicates.
class T_HistList {
 public:
  explicit T_HistList(std::int32_t capacity) : Capacity(capacity) {}
  virtual ~T_HistList() = default;

  virtual void Clear();
  // Puts text on top. Returns -1 when it is new, otherwise the index where it stood
  // (0 when it was on top already, and 0 for an empty text, which is not added).
  virtual std::int32_t Add(std::string_view text);

  const std::int32_t Capacity;
  // Most recent first. Filled directly by the settings loader, which does not trim it.
  std::vector<std::string> Items;
};

}  // namespace penna
