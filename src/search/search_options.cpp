// The one search state shared by the Find and Replace dialogs and every edit window.
#include "search/search_options.h"

namespace penna {

// Out of line so the class's virtual table has one home.
T_SearchOptions::~T_SearchOptions() = default;

}  // namespace penna
