// The clipboard service: single-byte text in, single-byte text out.
#pragma once

#include <string>

namespace penna::platform {

// The system clipboard as the program sees it; the back end supplies the real one.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual bool HasText() const = 0;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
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

 private:
  std::string text_;
  bool has_text_ = false;
};

// The clipboard the program uses; a back end or a test installs its own (nullptr restores the default).
Clipboard& TheClipboard();
void SetClipboard(Clipboard* clipboard);

}  // namespace penna::platform
