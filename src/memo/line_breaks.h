// The line-break style a file had, and the writer that gives the control's CR LF pairs back in it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace penna::platform {

// How a file ends its lines; the control itself always holds CR LF.
enum class LineBreakStyle : std::uint8_t { CrLf, Lf, Cr };

// The break a text without one of its own gets when saved: the system's own, so a script
// written here runs, and a text made on Windows opens in the system's own tools.
#if defined(_WIN32)
inline constexpr LineBreakStyle kNativeLineBreaks = LineBreakStyle::CrLf;
#else
inline constexpr LineBreakStyle kNativeLineBreaks = LineBreakStyle::Lf;
#endif

// Counts the breaks a loader meets, to name the file's style afterwards.
struct LineBreakCount {
  std::int64_t crlf = 0;
  std::int64_t lone_cr = 0;
  std::int64_t lone_lf = 0;
  // LF when every break is a lone LF, CR when every one is a lone CR, the system's own when there
  // is none, CR LF when they are mixed.
  LineBreakStyle Style() const;
};

// Turns the control's bytes into the file's: each CR LF pair becomes the style's break, across
// pieces too; everything else, a lone CR or LF included, stays as it is.
class LineBreakWriter {
 public:
  LineBreakWriter(LineBreakStyle style, std::function<void(std::string_view)> sink);
  void Put(std::string_view bytes);
  void Finish();  // a CR held back at the end of the last piece goes out, and all gathered

 private:
  void Flush();

  LineBreakStyle style_;
  std::function<void(std::string_view)> sink_;
  std::string out_;      // the gathered bytes are out_[0, used_)
  std::size_t used_ = 0;
  bool pending_cr_ = false;
};

// What produce puts into the writer it is given, turned on a helper thread, while sink takes the
// turned pieces in order on the caller's thread: writing a large text to the disk then costs what
// the slower of the two costs, not both. An exception of either side stops the other and comes
// out here (the sink's first).
void TurnBreaksBeside(LineBreakStyle style, const std::function<void(LineBreakWriter&)>& produce,
                      const std::function<void(std::string_view)>& sink);

}  // namespace penna::platform
