// The bounded, most-recent-first history list behind the file, find and replace histories.
#include "ui/hist_list.h"

#include <algorithm>
#include <iterator>

#include "util/charset.h"
#include "util/build_variant.h"
#include "util/text_compare.h"
#include "util/unicode_case.h"
#include "util/utf8.h"

namespace penna {
namespace {

// Each build compares as its own platform does: the 16-bit one folds only a-z.
bool SameEntry(std::string_view a, std::string_view b) {
  if constexpr (kSixteenBit) return util::SameTextAZ(a, b);
  // The entries are the program's strings, UTF-8: compared by their characters' simple folding,
  // as the search compares a UTF-8 text.
  else if (platform::IsValidUtf8(a) && platform::IsValidUtf8(b)) return util::SameTextFolded(a, b);
  else return util::SameTextCp1252(a, b);
}

}  // namespace

void T_HistList::Clear() { Items.clear(); }

std::int32_t T_HistList::Add(std::string_view text) {
  if (text.empty()) return 0;
  const auto found = std::find_if(Items.begin(), Items.end(),
                                  [text](const std::string& item) { return SameEntry(item, text); });
  if (found == Items.end()) {
    // The emptiness test keeps a capacity of 0 or less from looping forever.
    while (!Items.empty() && static_cast<std::int64_t>(Items.size()) >= Capacity) Items.pop_back();
    Items.insert(Items.begin(), std::string(text));
    return -1;
  }
  const auto index = static_cast<std::int32_t>(std::distance(Items.begin(), found));
  // The stored spelling is kept; rotating moves it up without copying the others' texts.
  std::rotate(Items.begin(), found, std::next(found));
  return index;
}

}  // namespace penna
