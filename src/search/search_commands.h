// Search and replace on an edit window's text: Find, Replace, Search Again and Go to Line with
// the shared search state.
#pragma once

#include "editor/edit_frame.h"
#include "search/search_context.h"

namespace penna {

// The search commands of the frame's edit windows; the frame owns one and hands it to them.
class TSearchCommands final : public TWindowSearch {
 public:
  // The context's search state is made before the commands and dropped after them.
  TSearchCommands(TEditFrame& frame, TSearchContext& context);
  ~TSearchCommands();
  TSearchCommands(const TSearchCommands&) = delete;
  TSearchCommands& operator=(const TSearchCommands&) = delete;

  bool FindNext(platform::Memo& memo) override;
  bool SearchForward(platform::Memo& memo) override;
  bool SearchBackward(platform::Memo& memo) override;
  void ReplaceOccurrences(platform::Memo& memo) override;
  void FindClick(platform::Memo& memo) override;
  void FindReplaceClick(platform::Memo& memo) override;
  void FindAgainClick(platform::Memo& memo) override;
  void FindLineClick(platform::Memo& memo) override;

 private:
  struct PreparedFind;
  class BusyStretch;

  // Finds and selects the next occurrence without a word to the user.
  bool Locate(platform::Memo& memo, const PreparedFind& prepared, bool backward);
  bool RunSearch(platform::Memo& memo, bool backward);
  void ReportNotFound() const;

  TEditFrame& frame_;
  TSearchContext& context_;
  T_SearchOptions& options_;
  // Set while a replace loop runs its passes without questions inside one busy scope of its own,
  // so that the passes do not each put the cursor and the status line back and forth.
  bool in_busy_stretch_ = false;
};

}  // namespace penna
