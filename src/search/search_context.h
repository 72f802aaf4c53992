// What the search commands and their dialogs share for the whole run.
#pragma once

#include <memory>

#include "search/search_options.h"

namespace penna {

class TFindDialog;
class TReplaceDialog;
class TGotoDialog;

// The one search state and the three dialogs that ask for a search or a line; the program's
// context holds it, the frame makes the state when it is created and drops it when destroyed.
class TSearchContext {
 public:
  TSearchContext() = default;
  TSearchContext(const TSearchContext&) = delete;
  TSearchContext& operator=(const TSearchContext&) = delete;

  std::unique_ptr<T_SearchOptions> SearchOptions;
  TFindDialog* FindDialog = nullptr;
  TReplaceDialog* ReplaceDialog = nullptr;
  TGotoDialog* GotoDialog = nullptr;

 protected:
  ~TSearchContext() = default;
};

}  // namespace penna
