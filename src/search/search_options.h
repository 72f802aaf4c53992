// The one search state shared by the Find and Replace dialogs and every edit window.
#pragma once

#include <cstdint>

#include "ui/hist_list.h"
#include "util/short_str.h"

namespace penna {

// The find and replace texts, their histories and every search option, carried between commands.
class T_SearchOptions {
 public:
  // Values of LastAction: what Search Again repeats.
  static constexpr std::uint8_t kActionNone = 0;
  static constexpr std::uint8_t kActionFind = 1;
  static constexpr std::uint8_t kActionReplace = 2;
  // Values of Origin, the index of the dialogs' Origin radio group.
  static constexpr std::uint8_t kOriginCursor = 0;
  static constexpr std::uint8_t kOriginEntireText = 1;

  static constexpr std::int32_t kHistoryCapacity = 20;

  T_SearchOptions() = default;
  virtual ~T_SearchOptions();

  T_HistList FindHistory{kHistoryCapacity};
  T_HistList ReplaceHistory{kHistoryCapacity};
  util::ShortStr FindText;  // empty disables every search and replace
  util::ShortStr ReplaceText;
  // One-shot switches: set by Find and Replace, changed by Search Again and the replace loop.
  bool FromOrigin = true;
  bool ReportNotFound = true;
  std::uint8_t LastAction = kActionNone;
  bool CaseSensitive = false;
  bool WholeWords = false;
  bool Backward = false;
  bool AllOccurrences = false;
  bool PromptOnReplace = false;
  std::uint8_t Origin = kOriginCursor;
};

}  // namespace penna
