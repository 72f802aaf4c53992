// The clipboard service and the primary selection: UTF-8 text with LF breaks, as other programs here keep it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "util/charset.h"

namespace penna::platform {

// The system clipboard as the program sees it; the back end supplies the real one. Besides the
// text it keeps the bytes this program put there, so a paste inside the program changes no byte.
class Clipboard {
 public:
  // The clipboard of Copy and Paste, or the primary selection that a mouse selection sets and a
  // middle click pastes.
  enum class Mode { Clipboard, Selection };

  virtual ~Clipboard() = default;
  // UTF-8 text with LF line breaks.
  virtual bool HasText() const = 0;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  // The primary selection; a window system without one keeps nothing.
  virtual bool HasSelectionText() const { return false; }
  virtual std::string SelectionText() const { return {}; }
  virtual void SetSelectionText(const std::string& /*text*/) {}

  // Puts a text's bytes there as the platform's text, and keeps the bytes.
  void Put(std::string_view bytes, Charset charset, Mode mode = Mode::Clipboard);
  // What a paste into a text of that character set inserts: the kept bytes while the clipboard
  // still holds what Put put there and the set is the same, otherwise its text converted.
  ConvertedText Take(Charset charset, Mode mode = Mode::Clipboard) const;
  bool Has(Mode mode) const { return mode == Mode::Clipboard ? HasText() : OfferLive() || HasSelectionText(); }

  // A selection offered as the primary selection without its text, as X11 programs do: the
  // source gives the bytes only when a paste here or another program asks. The offer ends when
  // the source expires, another selection is put there or another program takes it.
  using SelectionSource = std::function<std::string()>;
  void OfferSelection(const std::shared_ptr<const SelectionSource>& source, Charset charset);
  bool Offers(const std::shared_ptr<const SelectionSource>& source, Charset charset) const;
  // How often an offer's text has been asked for: never before a paste.
  int OfferReads() const { return offer_reads_; }

 protected:
  // Whether the window system has a primary selection at all.
  virtual bool SupportsSelection() const { return false; }
  // The back end makes the program the owner of the primary selection, its text to come later.
  virtual void AnnounceSelectionOffer() {}
  // Whether the window system still has this program's offer (no other program took it).
  virtual bool OfferHeld() const { return true; }
  bool OfferLive() const;
  // The offered text as other programs get it (UTF-8, LF breaks), or nothing once the offer ended.
  std::optional<std::string> OfferedText() const;
  void EndOffer() { offer_ = {}; }

 private:
  struct Offer {
    std::weak_ptr<const SelectionSource> source;
    Charset charset = Charset::Windows1252;
  };
  Offer offer_;
  mutable int offer_reads_ = 0;
  struct Kept {
    std::string handed;  // the text other programs were given
    std::string bytes;   // the text's own bytes
    Charset charset = Charset::Windows1252;
    bool valid = false;
  };
  Kept kept_[2];
};

// A clipboard kept in memory: the headless back end's, and the default until a back end installs its own.
class MemoryClipboard : public Clipboard {
 public:
  bool HasText() const override { return has_text_; }
  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override {
    text_ = text;
    has_text_ = true;
  }
  void Clear() {
    text_.clear();
    has_text_ = false;
  }
  bool HasSelectionText() const override { return OfferLive() || has_selection_; }
  std::string SelectionText() const override {
    if (auto offered = OfferedText()) return *offered;
    return selection_;
  }
  void SetSelectionText(const std::string& text) override {
    EndOffer();
    selection_ = text;
    has_selection_ = true;
  }
 protected:
  bool SupportsSelection() const override { return true; }

 private:
  std::string text_;
  bool has_text_ = false;
  std::string selection_;
  bool has_selection_ = false;
};

// The clipboard of the current services; a back end or a test installs its own (nullptr restores the
// one kept in memory).
Clipboard& TheClipboard();
void SetClipboard(Clipboard* clipboard);

}  // namespace penna::platform
