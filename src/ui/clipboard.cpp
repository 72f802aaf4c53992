// The bytes kept for pastes inside the program.
#include "ui/clipboard.h"

namespace penna::platform {

void Clipboard::Put(std::string_view bytes, Charset charset, Mode mode) {
  // Both made before anything changes, so running out of memory leaves the clipboard as it was.
  std::string handed = ToPlatformText(bytes, charset);
  std::string own(bytes);
  if (mode == Mode::Clipboard) {
    SetText(handed);
  } else {
    EndOffer();
    SetSelectionText(handed);
  }
  Kept& kept = kept_[static_cast<int>(mode)];
  kept.handed = std::move(handed);
  kept.bytes = std::move(own);
  kept.charset = charset;
  kept.valid = true;
}

void Clipboard::OfferSelection(const std::shared_ptr<const SelectionSource>& source, Charset charset) {
  if (!SupportsSelection()) return;
  kept_[static_cast<int>(Mode::Selection)].valid = false;
  offer_ = {source, charset};
  AnnounceSelectionOffer();
}

bool Clipboard::Offers(const std::shared_ptr<const SelectionSource>& source, Charset charset) const {
  return source && !offer_.source.owner_before(source) && !source.owner_before(offer_.source) &&
         offer_.charset == charset && OfferLive();
}

bool Clipboard::OfferLive() const { return !offer_.source.expired() && OfferHeld(); }

std::optional<std::string> Clipboard::OfferedText() const {
  if (!OfferLive()) return std::nullopt;
  const auto source = offer_.source.lock();
  ++offer_reads_;
  return ToPlatformText((*source)(), offer_.charset);
}

ConvertedText Clipboard::Take(Charset charset, Mode mode) const {
  if (!Has(mode)) return {};
  // Our own offer: its bytes as they are, or converted when the texts' character sets differ.
  if (mode == Mode::Selection && OfferLive()) {
    const auto source = offer_.source.lock();
    ++offer_reads_;
    std::string bytes = (*source)();
    if (offer_.charset == charset) return {std::move(bytes), 0};
    return FromPlatformText(ToPlatformText(bytes, offer_.charset), charset);
  }
  const Kept& kept = kept_[static_cast<int>(mode)];
  std::string text = mode == Mode::Clipboard ? Text() : SelectionText();
  // Another program that took the clipboard since has put its own text there.
  if (kept.valid && kept.charset == charset && text == kept.handed) return {kept.bytes, 0};
  return FromPlatformText(text, charset);
}

}  // namespace penna::platform
