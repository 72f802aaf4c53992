// Results of modal forms and message boxes.
#pragma once

#include <ostream>

namespace penna::platform {

enum class ModalResult { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7, All = 8 };

const char* ModalResultName(ModalResult r);
inline std::ostream& operator<<(std::ostream& out, ModalResult r) { return out << ModalResultName(r); }

}  // namespace penna::platform
