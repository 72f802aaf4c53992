// The help file: parsing the compiled pages, links, plain text, index, search, history and finding the file.
#include "ui/help_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace penna::platform {

namespace {

// Changes ASCII letters only, independent of the locale; the bytes of other UTF-8 characters pass
// through unchanged.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The lines are views into text, which must outlive them. A final line break adds no empty line:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // The last line may lack a line break; end + 1 would then lie past the end, which
    // remove_prefix does not allow.
    text.remove_prefix(std::min(text.size(), end + 1));
  }
  return lines;
}

// Where the link that starts with "[" at open ends, and its parts; false when it is no link.
bool LinkAt(std::string_view s, std::size_t open, std::size_t& end, std::string_view& text, std::string_view& target) {
  std::size_t close = s.find("](", open);
  if (close == std::string_view::npos) return false;
  // Another "[" before the "](" means that this bracket opens no link. In "[a [b](c)" the first
  // bracket is refused, and the caller finds the link when its scan reaches the second.
  std::size_t nested = s.find('[', open + 1);
  if (nested != std::string_view::npos && nested < close) return false;
  std::size_t paren = s.find(')', close + 2);
  if (paren == std::string_view::npos) return false;
  text = s.substr(open + 1, close - open - 1);
  target = Trim(s.substr(close + 2, paren - close - 2));
  end = paren + 1;
  return true;
}

// A table's rule line between its head and its rows.
bool IsTableRule(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.find('-') == std::string_view::npos) return false;
  return line.find_first_not_of("|-: ") == std::string_view::npos;
}

// Builds one topic from the lines behind its "@topic" line: an optional header between two "---"
// lines, then the Markdown body. Everything is copied into strings, so the topic does not depend
// on the text that was parsed.
void AddTopic(std::vector<HelpTopic>& topics, std::string id, std::vector<std::string_view> lines) {
  HelpTopic topic;
  topic.id = std::move(id);
  std::size_t first = 0;
  if (!lines.empty() && Trim(lines[0]) == "---") {
    std::size_t i = 1;
    for (; i < lines.size() && Trim(lines[i]) != "---"; ++i) {
      std::string_view line = lines[i];
      std::size_t colon = line.find(':');
      if (colon == std::string_view::npos) continue;
      std::string key = Lower(Trim(line.substr(0, colon)));
      std::string_view value = Trim(line.substr(colon + 1));
      if (key == "contexts") {
        std::istringstream numbers{std::string(value)};
        int n = 0;
        while (numbers >> n) topic.contexts.push_back(n);
      } else if (key == "keywords") {
        while (!value.empty()) {
          std::size_t semi = value.find(';');
          // For the last word semi is npos, and substr then takes all that is left.
          std::string_view word = Trim(value.substr(0, semi));
          if (!word.empty()) topic.keywords.emplace_back(word);
          if (semi == std::string_view::npos) break;
          value.remove_prefix(semi + 1);
        }
      }
    }
    // Skips the closing "---". When there is none, i has reached the end, and the limit keeps
    // first at lines.size(), which leaves the body empty.
    first = std::min(lines.size(), i + 1);
  }
  for (std::size_t i = first; i < lines.size(); ++i) {
    // The first heading becomes the title but also stays in the body, so its words count as text
    // in Search too.
    if (topic.title.empty() && lines[i].substr(0, 2) == "# ") topic.title = std::string(Trim(lines[i].substr(2)));
    topic.body.append(lines[i]);
    topic.body.push_back('\n');
  }
  if (topic.title.empty()) topic.title = topic.id;
  topic.plain = MarkdownPlainText(topic.body);
  topics.push_back(std::move(topic));
}

int CountOf(const std::string& haystack, const std::string& needle) {
  // An empty needle would be found at the same place again and again, and the loop would not end.
  if (needle.empty()) return 0;
  int n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + needle.size()))
    ++n;
  return n;
}

}  // namespace

// Collects lines until the next "@topic" line and then hands them to AddTopic; lines between the
// signature and the first topic are ignored. Refusing a file without topics means that Contents()
// has a first page to return for each file parsed here.
HelpFile HelpFile::Parse(std::string_view text) {
  std::vector<std::string_view> lines = Lines(text);
  if (lines.empty() || Trim(lines[0]) != kHelpFileSignature) throw HelpFileError("This is not a help file.");
  HelpFile file;
  std::string id;
  std::vector<std::string_view> page;
  bool in_page = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].substr(0, 7) == "@topic ") {
      // id and page are moved away here, so both are given a new value below before they are used
      // again.
      if (in_page) AddTopic(file.topics_, std::move(id), std::move(page));
      id = std::string(Trim(lines[i].substr(7)));
      page.clear();
      in_page = true;
    } else if (in_page) {
      page.push_back(lines[i]);
    }
  }
  // No "@topic" line follows the last page, so it is added here.
  if (in_page) AddTopic(file.topics_, std::move(id), std::move(page));
  if (file.topics_.empty()) throw HelpFileError("The help file has no topics.");
  return file;
}

HelpFile HelpFile::Load(const std::string& path) {
  // Binary mode keeps the bytes as they are on every system; Lines takes off the "\r" of a Windows
  // line end.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw HelpFileError("Cannot open the help file " + path + ": " + std::strerror(errno));
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) throw HelpFileError("Cannot read the help file " + path + ": " + std::strerror(errno));
  return Parse(content.str());
}

// The pointer leads into topics_, so it is good only as long as this HelpFile keeps its topics.
// With a repeated id the first page wins.
const HelpTopic* HelpFile::Find(std::string_view id) const {
  for (const HelpTopic& topic : topics_)
    if (topic.id == id) return &topic;
  return nullptr;
}

const HelpTopic* HelpFile::ForContext(int context) const {
  for (const HelpTopic& topic : topics_)
    if (std::find(topic.contexts.begin(), topic.contexts.end(), context) != topic.contexts.end()) return &topic;
  return nullptr;
}

std::vector<HelpIndexEntry> HelpFile::Index() const {
  std::vector<HelpIndexEntry> entries;
  for (const HelpTopic& topic : topics_) {
    auto add = [&](const std::string& keyword) {
      // A keyword that differs from the title or an earlier keyword of the page only in case adds
      // no second entry. The title is added first, so its spelling stays.
      for (const HelpIndexEntry& e : entries)
        if (Lower(e.keyword) == Lower(keyword) && e.topic == topic.id) return;
      entries.push_back({keyword, topic.id, keyword});
    };
    add(topic.title);
    for (const std::string& keyword : topic.keywords) add(keyword);
  }
  std::map<std::string, int> uses;
  // Repeats within a page are already gone, so a count above 1 means that several pages share the
  // keyword. "Print" on the pages "Printing" and "Setup" is then listed as "Print: Printing" and
  // "Print: Setup".
  for (const HelpIndexEntry& e : entries) ++uses[Lower(e.keyword)];
  for (HelpIndexEntry& e : entries)
    if (uses[Lower(e.keyword)] > 1) e.label = e.keyword + ": " + Find(e.topic)->title;
  // Sorted by label, not keyword, so shared keywords are ordered by their page titles as well;
  // equal labels keep the order of the file.
  std::stable_sort(entries.begin(), entries.end(), [](const HelpIndexEntry& a, const HelpIndexEntry& b) {
    return Lower(a.label) < Lower(b.label);
  });
  return entries;
}

std::vector<HelpSearchHit> HelpFile::Search(std::string_view query) const {
  std::vector<std::string> terms = SearchTerms(query);
  std::vector<HelpSearchHit> hits;
  if (terms.empty()) return hits;
  for (const HelpTopic& topic : topics_) {
    const std::string title = Lower(topic.title);
    const std::string text = Lower(topic.plain);
    std::string keywords;
    // The line break keeps a term from matching across two keywords: "print" and "area" run
    // together would contain "tar".
    for (const std::string& k : topic.keywords) keywords += Lower(k) + "\n";
    // A term found 3 times in the text, once in the title and once in the keywords adds 3 + 4 + 2
    // = 9.
    int total = 0;
    bool all = true;
    for (const std::string& term : terms) {
      const int in_text = CountOf(text, term);
      // A match in the keywords alone does not admit a page; they only raise the total of one
      // whose text or title holds the term.
      if (in_text == 0 && CountOf(title, term) == 0) {
        all = false;
        break;
      }
      // A page about the word comes before one that only mentions it.
      total += in_text + 4 * CountOf(title, term) + 2 * CountOf(keywords, term);
    }
    if (all) hits.push_back({topic.id, total});
  }
  // Pages with equal totals stay in the order of the file.
  std::stable_sort(hits.begin(), hits.end(), [](const HelpSearchHit& a, const HelpSearchHit& b) {
    return a.hits > b.hits;
  });
  return hits;
}

std::vector<std::string> SearchTerms(std::string_view query) {
  std::vector<std::string> terms;
  std::string term;
  bool quoted = false;
  for (char c : query) {
    // A quote also ends the term before it: ab"c d"e gives "ab", "c d" and "e". Blanks inside
    // quotes are kept.
    if (c == '"') {
      quoted = !quoted;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (!term.empty()) terms.push_back(Lower(term));
      term.clear();
      continue;
    } else {
      term.push_back(c);
      continue;
    }
    if (!term.empty()) terms.push_back(Lower(term));
    term.clear();
  }
  // Adds the last word, or a quoted part that was never closed.
  if (!term.empty()) terms.push_back(Lower(term));
  return terms;
}

std::vector<HelpLink> MarkdownLinks(std::string_view markdown) {
  std::vector<HelpLink> links;
  bool in_code = false;
  for (std::size_t i = 0; i < markdown.size(); ++i) {
    char c = markdown[i];
    if (c == '\\') {
      // The escaped character is passed over, so "\[" starts no link and an escaped backtick does
      // not switch in_code.
      ++i;
    } else if (c == '`') {
      // A fence of three backticks flips the flag three times, so the text behind it counts as
      // code until the closing fence.
      in_code = !in_code;
    } else if (c == '[' && !in_code) {
      std::size_t end = 0;
      std::string_view text, target;
      if (LinkAt(markdown, i, end, text, target)) {
        links.push_back({std::string(text), std::string(target)});
        // The loop's ++i then lands on the character just after the ")".
        i = end - 1;
      }
    }
  }
  return links;
}

// Works line by line and ends each kept line with a line break, while the rule lines of tables are
// dropped. LinkAt decides what a link is, as in MarkdownLinks, so both agree on it.
std::string MarkdownPlainText(std::string_view markdown) {
  std::string out;
  for (std::string_view line : Lines(markdown)) {
    if (IsTableRule(line)) continue;
    std::string_view rest = Trim(line);
    while (!rest.empty() && (rest.front() == '#' || rest.front() == '>')) rest.remove_prefix(1);
    if (rest.substr(0, 2) == "- ") rest.remove_prefix(2);
    for (std::size_t i = 0; i < rest.size(); ++i) {
      char c = rest[i];
      if (c == '\\' && i + 1 < rest.size()) {
        out.push_back(rest[++i]);
      } else if (c == '`') {
      } else if (c == '*' && i + 1 < rest.size() && rest[i + 1] == '*') {
        ++i;
      } else if (c == '|') {
        // A space in place of the bar keeps the words of neighbouring cells apart.
        out.push_back(' ');
      } else if (c == '[') {
        std::size_t end = 0;
        std::string_view text, target;
        if (LinkAt(rest, i, end, text, target)) {
          // The text of a link may hold markup itself, so it goes through this function too; the
          // line break that adds is taken off again.
          out.append(MarkdownPlainText(text));
          if (!out.empty() && out.back() == '\n') out.pop_back();
          i = end - 1;
        } else {
          out.push_back(c);
        }
      } else {
        out.push_back(c);
      }
    }
    out.push_back('\n');
  }
  return out;
}

// A ":" or "/" marks a target outside the file. Otherwise the part from "#" on goes first and
// ".md" second, so "replace.md#options" gives "replace".
std::string LinkTopic(std::string_view target) {
  if (target.find(':') != std::string_view::npos || target.find('/') != std::string_view::npos) return {};
  std::size_t hash = target.find('#');
  if (hash != std::string_view::npos) target = target.substr(0, hash);
  if (target.size() > 3 && target.substr(target.size() - 3) == ".md") target.remove_suffix(3);
  return std::string(target);
}

void HelpHistory::Visit(const std::string& topic) {
  // Showing the current page again changes nothing, so the pages ahead remain.
  if (!visited_.empty() && visited_[position_] == topic) return;
  // With a, b, c visited and b shown, a visit to d leaves a, b, d. The check for an empty list
  // matters: resizing it to position_ + 1 would add a blank first page.
  if (!visited_.empty()) visited_.resize(position_ + 1);
  visited_.push_back(topic);
  position_ = visited_.size() - 1;
}

// At the first page it stays there. Before any visit at() throws std::out_of_range. The reference
// may not survive the next Visit, which can move the strings.
const std::string& HelpHistory::Back() {
  if (CanBack()) --position_;
  return visited_.at(position_);
}

const std::string& HelpHistory::Forward() {
  if (CanForward()) ++position_;
  return visited_.at(position_);
}

std::string FindHelpFile(const std::string& name, const std::string& exe_path, const std::string& data_dir) {
  namespace fs = std::filesystem;
  if (name.empty()) return {};
  std::error_code error;
  // Asking for an absolute path keeps a relative folder from being looked up in the current
  // directory. The error_code form reports a failed lookup as false instead of throwing.
  auto usable = [&](const fs::path& p) { return p.is_absolute() && fs::is_regular_file(p, error); };
  // Going through u8string makes the path read the bytes as UTF-8 on Windows too, where a plain
  // string would be taken in the system code page.
  auto native = [](const std::string& n) { return fs::path(std::u8string(n.begin(), n.end())); };
  if (native(name).is_absolute()) return usable(native(name)) ? name : std::string();
  std::vector<fs::path> folders;
  if (!exe_path.empty() && native(exe_path).is_absolute()) {
    fs::path dir = native(exe_path).parent_path();
    // canonical follows symbolic links, so a program started through a link also finds the help
    // beside the real executable. If it fails, dir is simply listed twice.
    fs::path real = fs::canonical(native(exe_path), error);
    for (const fs::path& d : {dir, error ? dir : real.parent_path()}) {
      folders.push_back(d);
      folders.push_back(d / ".." / "share" / "penna");
    }
  }
  if (!data_dir.empty()) folders.push_back(native(data_dir));
  // The first match wins: the executable's own folder and its share folder, then those of the
  // link's target, then data_dir.
  for (const fs::path& folder : folders) {
    // Normalizing takes out the "..": "/usr/bin/../share/penna" becomes "/usr/share/penna".
    fs::path candidate = (folder / name).lexically_normal();
    if (usable(candidate)) {
      // The program's own form of a name: UTF-8 with "/" between its parts on every system.
      const std::u8string found = candidate.generic_u8string();
      return std::string(found.begin(), found.end());
    }
  }
  return {};
}

// Without the build setting the result is empty, and FindHelpFile adds no folder for an empty
// data_dir.
std::string InstalledDataDir() {
#ifdef PENNA_DATA_DIR
  return PENNA_DATA_DIR;
#else
  return {};
#endif
}

}  // namespace penna::platform
