// The process-wide clipboard accessor.
#include "platform/clipboard.h"

namespace penna::platform {

namespace {
MemoryClipboard default_clipboard;
Clipboard* current_clipboard = nullptr;
}  // namespace

Clipboard& TheClipboard() { return current_clipboard ? *current_clipboard : default_clipboard; }

void SetClipboard(Clipboard* clipboard) { current_clipboard = clipboard; }

}  // namespace penna::platform
