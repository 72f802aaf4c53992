// Fuzz target: the settings-file reader and writer against a model of the private-profile rules.
//
// A random file is written to disk, then a random run of reads, writes and section removals
// goes to the service and to the model; every read must agree, and after every change the
// file's bytes must be the model's.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "platform/os/ini_file.h"

namespace {

using penna::fuzz::FuzzInput;
using penna::platform::IniFile;

// Plays each input against two holders of the same settings, the service and a list of parsed
// lines, and aborts at the first difference. The list keeps each line's raw text beside its parsed
// form: lookups use the parsed fields, while the expected file is rebuilt from the raw text. Edits
// go through the same line parser as loading, so a written value reads back under the same rules.
// All inputs in a process share one scratch path, and each overwrites the file before the service
// opens it.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "settings model mismatch: %s\n", what.c_str());
  std::abort();
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string Strip(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// One line of the file as the rules see it.
struct Line {
  std::string raw;
  bool header = false;
  std::string section;  // lower case, for a header
  bool has_key = false;
  std::string key;  // as written
  std::string value;

  explicit Line(std::string text) : raw(std::move(text)) {
    const std::string t = Strip(raw);
    if (!t.empty() && t[0] == '[') {
      header = true;
      const std::size_t close = t.find(']');
      // Without a closing bracket the rest of the line is the name, and text after the bracket is
      // dropped: "[ Sec ] x" gives "sec".
      section = Lower(Strip(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
      return;
    }
    const std::size_t eq = t.find('=');
    // A semicolon starts a comment only as the first non-blank byte, so "a=1;2" has the value
    // "1;2". These lines still live on in raw.
    if (t.empty() || t[0] == ';' || eq == std::string::npos) return;
    key = Strip(t.substr(0, eq));
    has_key = !key.empty();
    std::string v = Strip(raw.substr(raw.find('=') + 1));
    // One matching pair of quotes comes off after the trim, so blanks inside them survive. The
    // size test keeps a lone quote from counting as both ends.
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    value = v.substr(0, IniFile::kMaxValueLength);
  }
};

struct Model {
  std::vector<Line> lines;
  std::string brk = "\n";

  // Each line ends at one break: CR LF, LF or CR; the first one sets the style of the file.
  explicit Model(const std::string& text) {
    bool first = true;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = text.find_first_of("\r\n", at);
      // Added before the end test, so a last line without a break is kept, while a break at the
      // very end adds no empty line.
      lines.emplace_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      const std::size_t length = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
      if (first) brk = text.substr(end, length);
      first = false;
      at = end + length;
    }
  }
  std::string Text() const {
    std::string out;
    // The last line gets a break too, and mixed breaks become one style: "a\r\nb" comes out as
    // "a\r\nb\r\n". The result may therefore differ from a file that was only loaded.
    for (const Line& l : lines) out += l.raw + brk;
    return out;
  }
  // The lines of the first section of that name: [first, end), or nothing.
  std::optional<std::pair<std::size_t, std::size_t>> Section(const std::string& name) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!lines[i].header || lines[i].section != Lower(name)) continue;
      std::size_t end = i + 1;
      while (end < lines.size() && !lines[end].header) ++end;
      // The range starts after the header, so the header is at first - 1, and a section without
      // lines gives first == end.
      return std::pair{i + 1, end};
    }
    return std::nullopt;
  }
  std::optional<std::size_t> Key(const std::string& section, const std::string& key) const {
    const auto range = Section(section);
    if (!range) return std::nullopt;
    for (std::size_t i = range->first; i < range->second; ++i)
      if (lines[i].has_key && Lower(lines[i].key) == Lower(key)) return i;
    return std::nullopt;
  }
  std::string Read(const std::string& section, const std::string& key, const std::string& def) const {
    const auto at = Key(section, key);
    // A key that is present with an empty value gives the empty string, not the default.
    return at ? lines[*at].value : def;
  }
  std::vector<std::string> Keys(const std::string& section) const {
    std::vector<std::string> keys, seen;
    const auto range = Section(section);
    if (!range) return keys;
    for (std::size_t i = range->first; i < range->second; ++i) {
      if (!lines[i].has_key) continue;
      bool dup = false;
      for (const auto& s : seen) dup = dup || s == Lower(lines[i].key);
      if (dup) continue;
      // Compared in lower case but returned as first written, in file order: "A" then "a" gives
      // only "A".
      seen.push_back(Lower(lines[i].key));
      keys.push_back(lines[i].key);
    }
    return keys;
  }
  void Write(const std::string& section, const std::string& key, const std::string& value) {
    if (const auto at = Key(section, key)) {
      // The key keeps its spelling from the file, but its indentation and the blanks around "="
      // go. Parsing anew lets a quoted value read back without its quotes.
      lines[*at] = Line(lines[*at].key + "=" + value);
    } else if (const auto range = Section(section)) {
      // A new key goes right after the section's last key, or after the header if there is none,
      // so trailing comments and blank lines stay below it. With the header at 0, a key at 1 and a
      // comment at 2, it goes in at 2.
      std::size_t pos = range->first;
      for (std::size_t i = range->first; i < range->second; ++i)
        if (lines[i].has_key) pos = i + 1;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pos), Line(key + "=" + value));
    } else {
      lines.emplace_back("[" + section + "]");
      lines.emplace_back(key + "=" + value);
    }
  }
  bool Erase(const std::string& section) {
    bool any = false;
    // Section finds only the first match and erasing shifts the indexes, so the range is looked up
    // again until no section of that name is left.
    while (const auto range = Section(section)) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range->first - 1),
                  lines.begin() + static_cast<std::ptrdiff_t>(range->second));
      any = true;
    }
    return any;
  }
};

// A signed 32-bit decimal ("+" allowed), or up to 8 hexadecimal digits after "0x" taken as bits.
std::optional<int> ModelInteger(const std::string& v) {
  // A bare "0x" or a signed "-0x1" falls through to the decimal branch, which rejects the "x".
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    const std::string digits = v.substr(2);
    if (digits.size() > 8) {
      // More digits are fine only as leading zeros.
      const std::size_t nz = digits.find_first_not_of('0');
      if (nz != std::string::npos && digits.size() - nz > 8) return std::nullopt;
    }
    std::uint32_t bits = 0;
    for (char c : digits) {
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return std::nullopt;
      bits = bits << 4 | static_cast<std::uint32_t>(d);
    }
    // The top bit becomes the sign: "0xFFFFFFFF" gives -1.
    return static_cast<int>(bits);
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  if (i == v.size()) return std::nullopt;
  std::int64_t n = 0;
  for (; i < v.size(); ++i) {
    if (v[i] < '0' || v[i] > '9') return std::nullopt;
    n = n * 10 + (v[i] - '0');
    // Stops long digit runs before the 64-bit sum can overflow, yet lets 2147483648 through, since
    // it is valid with a minus sign.
    if (n > (std::int64_t{1} << 32)) return std::nullopt;
  }
  if (negative) n = -n;
  if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
  return static_cast<int>(n);
}

std::string Disk(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The settings file of this run, in a folder of its own that goes when the run ends.
class ScratchFile {
 public:
  ScratchFile() {
    // Memory-backed where there is one: every write rewrites the file.
    for (std::string dir : {"/dev/shm/penna-fuzz-ini-XXXXXX", "/tmp/penna-fuzz-ini-XXXXXX"}) {
      // mkdtemp fills in the X's in place, so the loop works on a modifiable copy.
      if (::mkdtemp(dir.data())) {
        dir_ = dir;
        return;
      }
    }
    Fail("no temporary folder");
  }
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string Path() const { return dir_ + "/fuzz.ini"; }

 private:
  std::string dir_;
};

const std::string& Path() {
  // Built on the first call and kept for the whole process, so the folder is made once, not per
  // input.
  static const ScratchFile scratch;
  static const std::string path = scratch.Path();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  static const std::string kFileBytes = "[]=; \t\"'\r\n\r\nAaBbx01-+";
  // Some names differ only in case, to test matching. " A" never matches a parsed name, since
  // those are stripped and a lookup only lowers case; each write of it adds a new section or key.
  static const std::vector<std::string> kNames = {"A", "a", "B", "Sec", "sEC", "1", " A", "x y"};
  // No CR or LF here, so a written value stays on one line.
  static const std::string kValueBytes = " \t\"'01-+xXfF9a;=";
  const std::string initial = in.Text(kFileBytes, 200);
  {
    // The inner block closes the stream, so the bytes are on disk before the service opens the
    // file.
    std::ofstream f(Path(), std::ios::binary | std::ios::trunc);
    f << initial;
  }
  Model model(initial);
  IniFile ini(Path());
  // Until the first change the file must still hold its initial bytes, which Text() may not
  // reproduce.
  bool written = false;
  while (!in.Empty()) {
    // Choices past the end of the input are 0, so a step cut short before its operation byte ends
    // as a string read.
    const std::string& section = kNames[in.Below(static_cast<std::uint32_t>(kNames.size()))];
    const std::string& key = kNames[in.Below(static_cast<std::uint32_t>(kNames.size()))];
    switch (in.Below(6)) {
      case 0:
        // Neither alphabet contains "<", so the default cannot be mistaken for a stored value.
        if (ini.ReadString(section, key, "<none>") != model.Read(section, key, "<none>")) Fail("read " + section + "/" + key);
        break;
      case 1: {
        // A missing key reads as "", which is no integer, so it yields the default just as
        // malformed text does.
        const auto want = ModelInteger(model.Read(section, key, ""));
        if (ini.ReadInteger(section, key, 12345) != want.value_or(12345)) Fail("integer " + section + "/" + key);
        break;
      }
      case 2:
        if (ini.ReadSection(section) != model.Keys(section)) Fail("keys of " + section);
        break;
      case 3:
      case 4: {
        const std::string value = in.Text(kValueBytes, 10);
        ini.WriteString(section, key, value);
        model.Write(section, key, value);
        written = true;
        if (Disk(Path()) != model.Text()) Fail("file after writing " + section + "/" + key);
        break;
      }
      case 5: {
        const bool erased = model.Erase(section);
        ini.EraseSection(section);
        // Removing a section that is not there must not rewrite the file, so only a real removal
        // counts as a change.
        written = written || erased;
        if (written && Disk(Path()) != model.Text()) Fail("file after removing " + section);
        if (!written && Disk(Path()) != initial) Fail("an untouched file changed");
        break;
      }
    }
  }
  // A new reader of the written file sees what the model holds.
  const IniFile again(Path());
  for (const std::string& s : kNames) {
    if (again.ReadSection(s) != model.Keys(s)) Fail("keys after reopening");
    for (const std::string& k : kNames)
      if (again.ReadString(s, k, "<none>") != model.Read(s, k, "<none>")) Fail("read after reopening");
  }
  return 0;
}
