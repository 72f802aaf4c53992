// Parsing and printing of shortcuts.
#include "ui/shortcut.h"

#include <cctype>
#include <vector>

namespace penna::platform {

namespace {

struct NamedKey {
  const char* name;
  int key;
};

// Read both ways: ParseKey matches these names in any case, and ToText writes them exactly as
// spelt here.
const std::vector<NamedKey>& KeyNames() {
  static const std::vector<NamedKey> names = {
      {"BkSp", kKeyBackspace}, {"Tab", kKeyTab},     {"Enter", kKeyEnter},   {"Esc", kKeyEscape},
      {"Space", kKeySpace},    {"PgUp", kKeyPageUp}, {"PgDn", kKeyPageDown}, {"End", kKeyEnd},
      {"Home", kKeyHome},      {"Left", kKeyLeft},   {"Up", kKeyUp},         {"Right", kKeyRight},
      {"Down", kKeyDown},      {"Ins", kKeyInsert},  {"Del", kKeyDelete},
  };
  return names;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

int ParseKey(const std::string& text) {
  if (text.size() == 1) return std::toupper(static_cast<unsigned char>(text[0]));
  for (const auto& k : KeyNames())
    if (EqualNoCase(text, k.name)) return k.key;
  // The long spellings are only read; ToText writes "Del" and "Ins".
  if (EqualNoCase(text, "Delete")) return kKeyDelete;
  if (EqualNoCase(text, "Insert")) return kKeyInsert;
  // Parse passes no empty text and single characters returned above, so a digit position always
  // follows the F. "F12" gives n = 12 and kKeyF1 + 11; "F0" and "F13" end as kKeyNone.
  if ((text[0] == 'F' || text[0] == 'f') && text.size() <= 3) {
    int n = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return kKeyNone;
      n = n * 10 + (text[i] - '0');
    }
    if (n >= 1 && n <= 12) return kKeyF1 + n - 1;
  }
  return kKeyNone;
}

}  // namespace

Shortcut Shortcut::Parse(const std::string& text) {
  Shortcut s;
  std::string rest = text;
  for (;;) {
    auto plus = rest.find('+');
    // A plus at the very end is the key itself: "Ctrl++" takes off "Ctrl+", then stops with "+" as
    // the rest.
    if (plus == std::string::npos || plus + 1 == rest.size()) break;
    std::string mod = rest.substr(0, plus);
    if (EqualNoCase(mod, "Ctrl")) s.ctrl = true;
    else if (EqualNoCase(mod, "Shift")) s.shift = true;
    else if (EqualNoCase(mod, "Alt")) s.alt = true;
    else return {};
    rest = rest.substr(plus + 1);
  }
  if (rest.empty()) return {};
  s.key = ParseKey(rest);
  // Returns a fresh value rather than s, whose modifiers may be set: equality compares them too,
  // so s would differ from the empty shortcut.
  if (s.key == kKeyNone) return {};
  return s;
}

std::string Shortcut::ToText() const {
  if (empty()) return {};
  std::string out;
  // The order is fixed here, whatever order was parsed: "shift+ctrl+x" comes back as
  // "Ctrl+Shift+X".
  if (ctrl) out += "Ctrl+";
  if (shift) out += "Shift+";
  if (alt) out += "Alt+";
  if (key >= kKeyF1 && key < kKeyF1 + 12) return out + "F" + std::to_string(key - kKeyF1 + 1);
  for (const auto& k : KeyNames())
    if (k.key == key) return out + k.name;
  // What remains is a printable key, whose code is its own character.
  return out + static_cast<char>(key);
}

std::ostream& operator<<(std::ostream& out, const Shortcut& s) { return out << '[' << s.ToText() << ']'; }

}  // namespace penna::platform
