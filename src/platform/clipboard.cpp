// The process-wide clipboard accessor, and the bytes kept for pastes inside the program.
#include "platform/clipboard.h"

namespace penna::platform {

namespace {
MemoryClipboard default_clipboard;
Clipboard* current_clipboard = nullptr;
}  // namespace

Clipboard& TheClipboard() { return current_clipboard ? *current_clipboard : default_clipboard; }

void SetClipboard(Clipboard* clipboard) { current_clipboard = clipboard; }

void Clipboard::Put(std::string_view bytes, Charset charset, Mode mode) {
  // Both made before anything changes, so running out of memory leaves the clipboard as it was.
  std::string handed = ToPlatformText(bytes, charset);
  std::string own(bytes);
  if (mode == Mode::Clipboard) SetText(handed);
  else SetSelectionText(handed);
  Kept& kept = kept_[static_cast<int>(mode)];
  kept.handed = std::move(handed);
  kept.bytes = std::move(own);
  kept.charset = charset;
  kept.valid = true;
}

ConvertedText Clipboard::Take(Charset charset, Mode mode) const {
  if (!Has(mode)) return {};
  const Kept& kept = kept_[static_cast<int>(mode)];
  std::string text = mode == Mode::Clipboard ? Text() : SelectionText();
  // Another program that took the clipboard since has put its own text there.
  if (kept.valid && kept.charset == charset && text == kept.handed) return {kept.bytes, 0};
  return FromPlatformText(text, charset);
}

}  // namespace penna::platform
