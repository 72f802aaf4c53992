// The settings-file service over the file-system service, one whole-file rewrite per write.
#include "platform/ini_file.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/file_system.h"

namespace penna::platform {

namespace {

// Reads and changes "key=value" settings held as a list of text lines, so that comments and
// unknown lines survive a rewrite. Every read and write starts at Load, which parses the file once
// and afterwards copies cached_. A write edits its copy and passes it to Store, which writes the
// whole file and then replaces the cache. Reads fall back to defaults when the file cannot be
// read, while writes throw IniWriteError. Section and key names match without regard to ASCII
// case, and the first match wins.
std::string settings_folder_override;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into text, whose storage must outlive it; SectionOf, KeyOf and ValueOf pass
// such views on.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// ASCII letters only, whatever the locale; other bytes have to match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// The name of a "[Section]" line; a header without its "]" runs to the end of the line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  // Without a "]" find gives npos and substr keeps the rest. "[]" yields an empty name, which
  // still counts as a header and ends the section before it.
  return Trim(line.substr(0, line.find(']')));
}

// The key of a "key=value" line; comments, headers and other lines have none.
std::optional<std::string_view> KeyOf(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
  const std::size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view key = Trim(trimmed.substr(0, equals));
  // "=5" has no key, so lookups and ReadSection pass over it.
  if (key.empty()) return std::nullopt;
  return key;
}

std::string_view ValueOf(std::string_view line) {
  // Splits at the first "=", as KeyOf does, so "a=b=c" has the value "b=c".
  std::string_view value = Trim(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    // Blanks inside the quotes stay, as the inside is not trimmed again. The size check keeps a
    // lone quote from pairing with itself.
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  std::uint32_t bits = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    const std::string_view digits = text.substr(2);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    // Hex covers all 32 bits, so 0xFFFFFFFF becomes -1, while decimal 2147483648 is out of range
    // and gives nullopt.
    return static_cast<std::int32_t>(bits);
  }
  // from_chars takes a "-" but not a "+".
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // Otherwise "+-5" would be read as -5.
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::string DefaultSettingsFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return config;  // a relative value is to be ignored
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.config";
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
    return std::string(user->pw_dir) + "/.config";
  }
  return ".config";
}

}  // namespace

void SetSettingsFolder(const std::string& path) { settings_folder_override = path; }

std::string SettingsFolder() {
  return settings_folder_override.empty() ? DefaultSettingsFolder() : settings_folder_override;
}

// The file's lines without their breaks, and the break it uses.
struct IniFile::Document {
  std::vector<std::string> lines;
  std::string line_break = "\n";

  // [begin, end) of the lines under the first header of that section, or nullopt.
  std::optional<std::pair<std::size_t, std::size_t>> Find(std::string_view section) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto name = SectionOf(lines[i]);
      if (!name || !SameName(*name, section)) continue;
      std::size_t end = i + 1;
      while (end < lines.size() && !SectionOf(lines[end])) ++end;
      // The range leaves out the header, which sits at first - 1. A section without lines gives
      // two equal ends.
      return std::pair{i + 1, end};
    }
    return std::nullopt;
  }

  std::optional<std::size_t> FindKey(std::string_view section, std::string_view key) const {
    const auto range = Find(section);
    if (!range) return std::nullopt;
    for (std::size_t i = range->first; i < range->second; ++i) {
      const auto name = KeyOf(lines[i]);
      if (name && SameName(*name, key)) return i;
    }
    return std::nullopt;
  }

  static Document Parse(std::string_view text) {
    Document document;
    // The first break decides for the whole file, so one with mixed breaks is stored with a single
    // kind.
    const std::size_t first_break = text.find('\n');
    if (first_break != std::string_view::npos && first_break > 0 && text[first_break - 1] == '\r') {
      document.line_break = "\r\n";
    }
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      document.lines.emplace_back(line);
      // A break at the very end starts no further line: "a\n" gives one line, not two.
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return document;
  }

  std::string Text() const {
    std::string text;
    for (const std::string& line : lines) {
      text += line;
      // The last line gets a break too, even if the file had none there.
      text += line_break;
    }
    return text;
  }
};

IniFile::IniFile(std::string name) : name_(std::move(name)) {
  // A bare name is tied to the settings folder here, so a later SetSettingsFolder does not move
  // it. A name with a "/" leaves folder_ empty, and Store then creates no folder.
  if (name_.find('/') == std::string::npos) {
    folder_ = SettingsFolder();
    path_ = folder_ + "/" + name_;
  } else {
    path_ = name_;
  }
}

IniFile::Document IniFile::Load(bool for_write) const {
  // A copy, so edits that Store fails to write never reach the cache.
  if (cached_) return *cached_;
  try {
    // A missing file is cached as an empty document; a failed read is not cached, so the next call
    // tries again.
    Document document = Files().Exists(path_) ? Document::Parse(Files().ReadFile(path_)) : Document();
    cached_ = std::make_shared<const Document>(document);
    return document;
  } catch (const FileError&) {
    // For reading, an unreadable file gives the defaults; rewriting it would lose what it holds.
    if (for_write) FailWrite();
  }
  return Document();
}

void IniFile::Store(const Document& document) const {
  try {
    if (!folder_.empty()) Files().CreateFolder(folder_);
    Files().WriteFile(path_, document.Text());
  } catch (const FileError&) {
    FailWrite();
  }
  // Reached only after the write succeeded; on failure the earlier cache stays.
  cached_ = std::make_shared<const Document>(document);
}

void IniFile::FailWrite() const { throw IniWriteError("Unable to write to " + name_); }

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& default_value) const {
  const Document document = Load(false);
  const auto line = document.FindKey(section, key);
  if (!line) return default_value;
  // The cut comes after the quotes are removed, so they do not count towards the limit.
  return std::string(ValueOf(document.lines[*line]).substr(0, kMaxValueLength));
}

int IniFile::ReadInteger(const std::string& section, const std::string& key,
                         int default_value) const {
  // The empty text does not parse, so a missing key and a malformed value both give the default.
  return ParseInteger(ReadString(section, key, "")).value_or(default_value);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key,
                       bool default_value) const {
  // Any nonzero number is true; a word such as "true" does not parse and gives the default.
  return ReadInteger(section, key, default_value ? 1 : 0) != 0;
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
  Document document = Load(true);
  if (const auto line = document.FindKey(section, key)) {
    // Keeps the key as the file spells it but drops the blanks around it. KeyOf returns a view
    // into this very line, so the key is copied before the line is replaced.
    document.lines[*line] = std::string(*KeyOf(document.lines[*line])) + "=" + value;
  } else if (const auto range = document.Find(section)) {
    // The new key goes after the last one, ahead of trailing blanks and comments: with the header
    // at 0, "x=1" at 1 and an empty line at 2, it is inserted at 2. Without keys it follows the
    // header.
    std::size_t at = range->first;
    for (std::size_t i = range->first; i < range->second; ++i) {
      if (KeyOf(document.lines[i])) at = i + 1;
    }
    document.lines.insert(document.lines.begin() + static_cast<std::ptrdiff_t>(at),
                          key + "=" + value);
  } else {
    document.lines.push_back("[" + section + "]");
    document.lines.push_back(key + "=" + value);
  }
  Store(document);
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
  const Document document = Load(false);
  std::vector<std::string> keys;
  const auto range = document.Find(section);
  if (!range) return keys;
  for (std::size_t i = range->first; i < range->second; ++i) {
    const auto key = KeyOf(document.lines[i]);
    if (!key) continue;
    bool seen = false;
    // Keys that differ only in case are listed once, in the first spelling, the one FindKey would
    // also find.
    for (const std::string& earlier : keys) seen = seen || SameName(earlier, *key);
    if (!seen) keys.emplace_back(*key);
  }
  return keys;
}

void IniFile::EraseSection(const std::string& section) {
  Document document = Load(true);
  bool erased = false;
  // Every header of that name goes, so that no stray copy of the section survives.
  while (const auto range = document.Find(section)) {
    // The header must go too, or Find would return the same section again and the loop would not
    // end.
    document.lines.erase(document.lines.begin() + static_cast<std::ptrdiff_t>(range->first - 1),
                         document.lines.begin() + static_cast<std::ptrdiff_t>(range->second));
    erased = true;
  }
  // Erasing a section that is not there leaves the file unwritten.
  if (erased) Store(document);
}

}  // namespace penna::platform
