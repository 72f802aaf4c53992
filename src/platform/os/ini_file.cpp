// The settings-file service over the file-system service, one safe whole-file save per write or commit.
#include "platform/os/ini_file.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/os/file_system.h"
#include "platform/os/safe_save.h"
#include "platform/os/system_services.h"
#include "platform/os/user_folders.h"

namespace penna::platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The name of a "[Section]" line; a header without its "]" runs to the end of the line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  return Trim(line.substr(0, line.find(']')));
}

// The key of a "key=value" line; comments, headers and other lines have none.
std::optional<std::string_view> KeyOf(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
  const std::size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view key = Trim(trimmed.substr(0, equals));
  if (key.empty()) return std::nullopt;
  return key;
}

std::string_view ValueOf(std::string_view line) {
  std::string_view value = Trim(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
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
    return static_cast<std::int32_t>(bits);
  }
  // from_chars takes a "-" but not a "+".
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

void SetSettingsFolder(const std::string& path) { System().settings_folder = path; }

std::string SettingsFolder() {
  const std::string& chosen = System().settings_folder;
  return chosen.empty() ? DefaultSettingsFolder() : chosen;
}

std::string LowerName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = Lower(c);
  return lower;
}

// The file's lines without their breaks, and the break it uses.
struct IniFile::Document {
  std::vector<std::string> lines;
  std::string line_break = "\n";

  // The lines under the first header of a section, and the first line of each of its keys
  // (found when the section's keys are first asked for).
  struct Section {
    std::size_t begin = 0;
    std::size_t end = 0;
    mutable std::optional<std::unordered_map<std::string, std::size_t>> keys;  // by lower-case name
    mutable std::vector<std::size_t> key_lines;  // first lines of the keys, in file order
  };

  // [begin, end) of the lines under the first header of that section, or nullopt.
  std::optional<std::pair<std::size_t, std::size_t>> Find(std::string_view section) const {
    const Section* found = Indexed(section);
    if (!found) return std::nullopt;
    return std::pair{found->begin, found->end};
  }

  std::optional<std::size_t> FindKey(std::string_view section, std::string_view key) const {
    const Section* found = Indexed(section);
    if (!found) return std::nullopt;
    const auto& keys = KeysOf(*found);
    const auto line = keys.find(LowerName(key));
    if (line == keys.end()) return std::nullopt;
    return line->second;
  }

  const std::vector<std::size_t>& KeyLines(const Section& section) const {
    KeysOf(section);
    return section.key_lines;
  }

  const Section* Indexed(std::string_view section) const {
    if (!index_) BuildIndex();
    const auto found = index_->find(LowerName(section));
    return found == index_->end() ? nullptr : &found->second;
  }

  // Lines changed: the index is built again when next needed.
  void Changed() { index_.reset(); }

  // One pass over the file finds every section, so that reading any of them stays linear.
  void BuildIndex() const {
    index_.emplace();
    Section* current = nullptr;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto name = SectionOf(lines[i]);
      if (!name) continue;
      if (current) current->end = i;
      const auto [entry, first] = index_->try_emplace(LowerName(*name));
      current = first ? &entry->second : nullptr;
      if (current) current->begin = current->end = i + 1;
    }
    if (current) current->end = lines.size();
  }

  const std::unordered_map<std::string, std::size_t>& KeysOf(const Section& section) const {
    if (section.keys) return *section.keys;
    section.keys.emplace();
    for (std::size_t i = section.begin; i < section.end; ++i) {
      if (const auto key = KeyOf(lines[i])) {
        if (section.keys->try_emplace(LowerName(*key), i).second) section.key_lines.push_back(i);
      }
    }
    return *section.keys;
  }

  mutable std::optional<std::unordered_map<std::string, Section>> index_;

  // A line ends at one break, CR LF, LF or CR, and nothing else of it is taken away: a stray CR
  // left in a line would make a name that the next rewrite spells differently. The file keeps
  // the style of its first break.
  static Document Parse(std::string_view text) {
    Document document;
    bool first = true;
    while (!text.empty()) {
      const std::size_t end = text.find_first_of("\r\n");
      document.lines.emplace_back(text.substr(0, end));
      if (end == std::string_view::npos) break;
      const std::size_t length = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
      if (first) document.line_break = std::string(text.substr(end, length));
      first = false;
      text.remove_prefix(end + length);
    }
    return document;
  }

  std::string Text() const {
    std::string text;
    for (const std::string& line : lines) {
      text += line;
      text += line_break;
    }
    return text;
  }
};

IniFile::IniFile(std::string name) : name_(std::move(name)) {
  if (name_.find('/') == std::string::npos) {
    folder_ = SettingsFolder();
    path_ = folder_ + "/" + name_;
  } else {
    path_ = name_;
  }
}

std::shared_ptr<const IniFile::Document> IniFile::Load(bool for_write) const {
  if (cached_) return cached_;
  try {
    // Only a regular file is read: anything else is no settings file (and writing it is refused).
    cached_ = std::make_shared<const Document>(Files().Exists(path_) ? Document::Parse(Files().ReadFile(path_))
                                                                     : Document());
    return cached_;
  } catch (const FileError&) {
    // For reading, an unreadable file gives the defaults; rewriting it would lose what it holds.
    if (for_write) FailWrite();
  }
  return std::make_shared<const Document>();
}

void IniFile::Store(Document document) {
  if (held_) changed_while_held_ = true;
  else Save(document);
  document.Changed();
  cached_ = std::make_shared<const Document>(std::move(document));
}

void IniFile::Save(const Document& document) const {
  try {
    if (!folder_.empty()) Files().CreateFolder(folder_);
    SaveFile(Files(), path_, {}, [&document](const FileSystem::ChunkSink& sink) { sink(document.Text()); });
  } catch (const FileError&) {
    FailWrite();
  }
}

void IniFile::Hold() { held_ = true; }

void IniFile::Commit() {
  const bool changed = changed_while_held_;
  held_ = changed_while_held_ = false;
  if (!changed) return;
  try {
    Save(*cached_);
  } catch (const IniWriteError&) {
    // What is in memory was never written: the next read sees the file again.
    cached_.reset();
    throw;
  }
}

void IniFile::FailWrite() const { throw IniWriteError("Unable to write to " + name_); }

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& default_value) const {
  const std::shared_ptr<const Document> document = Load(false);
  const auto line = document->FindKey(section, key);
  if (!line) return default_value;
  return std::string(ValueOf(document->lines[*line]).substr(0, kMaxValueLength));
}

int IniFile::ReadInteger(const std::string& section, const std::string& key,
                         int default_value) const {
  return ParseInteger(ReadString(section, key, "")).value_or(default_value);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key,
                       bool default_value) const {
  return ReadInteger(section, key, default_value ? 1 : 0) != 0;
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
  WriteStrings(section, {{key, value}});
}

void IniFile::WriteStrings(const std::string& section,
                           const std::vector<std::pair<std::string, std::string>>& pairs) {
  Document document = *Load(true);
  // Keys already there change where they stand; new ones go, in order, after the section's
  // last key (or into a new section at the end), all in one insertion.
  std::vector<std::string> added;
  std::unordered_map<std::string, std::size_t> pending;  // new keys written twice keep one line
  for (const auto& [key, value] : pairs) {
    if (const auto line = document.FindKey(section, key)) {
      document.lines[*line] = std::string(*KeyOf(document.lines[*line])) + "=" + value;
    } else if (const auto again = pending.find(LowerName(key)); again != pending.end()) {
      added[again->second] = std::string(*KeyOf(added[again->second])) + "=" + value;
    } else {
      pending.emplace(LowerName(key), added.size());
      added.push_back(key + "=" + value);
    }
  }
  if (!added.empty()) {
    if (const auto range = document.Find(section)) {
      std::size_t at = range->first;
      for (std::size_t i = range->first; i < range->second; ++i) {
        if (KeyOf(document.lines[i])) at = i + 1;
      }
      document.lines.insert(document.lines.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    } else {
      document.lines.push_back("[" + section + "]");
      document.lines.insert(document.lines.end(), added.begin(), added.end());
    }
  }
  Store(std::move(document));
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
  const std::shared_ptr<const Document> document = Load(false);
  std::vector<std::string> keys;
  const Document::Section* found = document->Indexed(section);
  if (!found) return keys;
  const std::vector<std::size_t>& lines = document->KeyLines(*found);
  keys.reserve(lines.size());
  for (const std::size_t line : lines) keys.emplace_back(*KeyOf(document->lines[line]));
  return keys;
}

void IniFile::EraseSection(const std::string& section) {
  Document document = *Load(true);
  bool erased = false;
  // Every header of that name goes, so that no stray copy of the section survives.
  while (const auto range = document.Find(section)) {
    document.lines.erase(document.lines.begin() + static_cast<std::ptrdiff_t>(range->first - 1),
                         document.lines.begin() + static_cast<std::ptrdiff_t>(range->second));
    document.Changed();
    erased = true;
  }
  if (erased) Store(std::move(document));
}

}  // namespace penna::platform
