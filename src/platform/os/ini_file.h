// The settings-file service: "[Section]" and "key=value" lines, read and written the private-profile way.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace penna::platform {

// A write to a settings file, or the removal of one of its sections, failed.
class IniWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The folder that holds settings files named without a directory; an empty path restores
// the default, $XDG_CONFIG_HOME or else ~/.config.
void SetSettingsFolder(const std::string& path);
std::string SettingsFolder();

// One settings file: read once when first needed; every write goes to it through the safe save
// (a complete temporary file renamed over it), unless writes are held for one save at Commit.
//
// Section and key names compare without regard to letter case. A read of a missing file,
// section or key gives the default and never fails; a value loses its surrounding blanks and
// one pair of surrounding quotes, and is cut to 1023 characters. A failing write or removal
// throws IniWriteError("Unable to write to <name>"), with the name as it was given.
class IniFile {
 public:
  static constexpr std::size_t kMaxValueLength = 1023;

  // A name without a directory lives in SettingsFolder(), which is made on the first write.
  explicit IniFile(std::string name);

  const std::string& FileName() const { return name_; }
  const std::string& Path() const { return path_; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& default_value) const;
  // A signed 32-bit decimal, or hexadecimal after "0x"/"0X" (up to 8 digits, taken as the
  // bits of the number, so "0xFFFFFFFF" is -1). Anything else, "12abc" and "" included,
  // or a number out of range, gives the default.
  int ReadInteger(const std::string& section, const std::string& key, int default_value) const;
  // True when the value reads as a non-zero integer.
  bool ReadBool(const std::string& section, const std::string& key, bool default_value) const;

  // Replaces the key's value where it stands, or adds the key at the end of its section,
  // or the section at the end of the file.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);  // "1" or "0"
  // Several keys of one section in one rewrite of the file, as WriteString one after another.
  void WriteStrings(const std::string& section, const std::vector<std::pair<std::string, std::string>>& pairs);

  // The writes and removals that follow change only the copy in memory until Commit, which
  // stores them in one save: the file on disk is then the old one or the new one, never a mix.
  void Hold();
  // Writes what was held (nothing when nothing changed); throws IniWriteError, and the file is
  // then as it was. Later writes go straight to the file again.
  void Commit();

  // The section's keys in file order, each once.
  std::vector<std::string> ReadSection(const std::string& section) const;
  // Removes the section with its lines; a missing section leaves the file untouched.
  void EraseSection(const std::string& section);

 private:
  struct Document;
  std::shared_ptr<const Document> Load(bool for_write) const;
  void Store(Document document);
  void Save(const Document& document) const;
  [[noreturn]] void FailWrite() const;

  std::string name_;
  std::string path_;
  std::string folder_;  // the settings folder to make first; empty for a name with a directory
  // The file as last read or written through this object, so a run of reads reads it once.
  mutable std::shared_ptr<const Document> cached_;
  bool held_ = false;
  bool changed_while_held_ = false;
};

}  // namespace penna::platform
