// Small string, character and integer routines shared by the whole editor.
#include "util/string_routines.h"

#include <filesystem>
#include <system_error>

namespace penna::util {

std::string TextBefore(std::string_view text, std::string_view delimiter) {
  if (delimiter.empty()) return std::string(text);
  return std::string(text.substr(0, text.find(delimiter)));
}

std::string TextAfter(std::string_view text, std::string_view delimiter) {
  if (delimiter.empty()) return {};
  const std::size_t at = text.find(delimiter);
  if (at == std::string_view::npos) return {};
  return std::string(text.substr(at + delimiter.size()));
}

std::string JoinBarList(const std::vector<std::string>& list) {
  std::string joined;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) joined += '|';
    joined += list[i];
  }
  return joined;
}

// text is taken by value so that it may be one of the list's own items.
void SplitBarPairs(std::string text, std::vector<std::string>& list) {
  list.clear();
  std::string rest = std::move(text);
  while (!rest.empty()) {
    std::string first = TextBefore(rest, "|");
    rest = TextAfter(rest, "|");
    std::string second = TextBefore(rest, "|");
    rest = TextAfter(rest, "|");
    list.push_back(first + "|" + second);
  }
}

void EraseFile(const std::string& name) {
  // The whole name is used: a shortened one could name some other file.
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(name, ec);
  if (ec || !fs::exists(status) || fs::is_directory(status)) return;
  fs::remove(name, ec);
}

void ToggleCase(char& c) noexcept {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

}  // namespace penna::util
