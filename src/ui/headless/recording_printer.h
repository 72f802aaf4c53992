// A print device for tests: equal-width characters on pages of a chosen size, everything drawn recorded.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/font.h"
#include "ui/printer.h"

namespace penna::platform {

// Pages in device units where every character (tab aside) is char_width wide; in a UTF-8 text a
// wide East Asian character takes two of those and a mark none.
class RecordingPrintDevice : public PrintDevice {
 public:
  struct Drawn {
    int x = 0;
    int y = 0;
    std::string text;
    Charset charset = Charset::Windows1252;
  };
  struct Job {
    Font font;
    std::vector<std::vector<Drawn>> pages;
    bool ended = false;
  };

  int page_width = 800;
  int page_height = 1000;
  int char_width = 10;
  int font_height = 20;
  // When not empty, starting a job fails with this message.
  std::string refuse_message;
  // When not empty, ending a job fails with this message (the job counts as ended all the same).
  std::string end_failure;
  // Runs as each page from the second on is started.
  std::function<void(int page)> on_page_started;

  const std::vector<Job>& jobs() const { return jobs_; }
  // Page p of the last job as text lines: each drawn piece at column x / char_width of the line at
  // its y, a character of a UTF-8 piece per cell (a wide one over two, the first holding it).
  std::vector<std::string> PageLines(std::size_t page) const;
  std::vector<int> PageTops(std::size_t page) const;  // the distinct y of the page's pieces, in order

  void BeginJob() override;
  void EndJob() override;
  void NewPage() override;
  int PageWidth() const override { return page_width; }
  int PageHeight() const override { return page_height; }
  void SetFont(const Font& font) override;
  int CharWidth(unsigned char) const override { return char_width; }
  int CodeWidth(char32_t code) const override;
  int AverageCharWidth() const override { return char_width; }
  int FontHeight() const override { return font_height; }
  void DrawText(int x, int y, std::string_view text, Charset charset) override;
  void PageStarted(int page) override {
    if (on_page_started) on_page_started(page);
  }

 private:
  std::vector<Job> jobs_;
};

}  // namespace penna::platform
