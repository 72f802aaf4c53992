// The program's help file: topics in Markdown with their numbered contexts, an index, a search and a history.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace penna::platform {

// The help file is missing, unreadable or not a help file.
class HelpFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One page of the help file.
struct HelpTopic {
  std::string id;                     // what links name: the source page's name without ".md"
  std::string title;                  // the page's first "# " heading
  std::vector<int> contexts;          // the numbered contexts that open this page
  std::vector<std::string> keywords;  // its entries in the index
  std::string body;                   // Markdown
  std::string plain;                  // the body as plain text, for searching
};

// A link of a page: the text shown and where it leads.
struct HelpLink {
  std::string text;
  std::string target;
};

struct HelpIndexEntry {
  std::string keyword;
  std::string topic;  // id
  std::string label;  // as listed: the keyword, followed by the title when several pages share it
};

struct HelpSearchHit {
  std::string topic;  // id
  int hits = 0;
};

// The first line of a compiled help file.
inline constexpr std::string_view kHelpFileSignature = "PENNA HELP FILE 1";

// A compiled help file: the signature line, then each page behind a line "@topic <id>"; the first page is the contents.
class HelpFile {
 public:
  HelpFile() = default;
  // Throws HelpFileError when the text is not a help file or has no page.
  static HelpFile Parse(std::string_view text);
  // Reads and parses the file; throws HelpFileError with the system's reason.
  static HelpFile Load(const std::string& path);

  const std::vector<HelpTopic>& topics() const { return topics_; }
  const HelpTopic* Find(std::string_view id) const;
  // The page of a numbered context, or null when the file has none for it.
  const HelpTopic* ForContext(int context) const;
  const HelpTopic& Contents() const { return topics_.front(); }
  // Keywords and titles, sorted without regard to case.
  std::vector<HelpIndexEntry> Index() const;
  // Pages holding every word of the query (a quoted part counts as one phrase), best first: hits in the
  // title and the keywords count more than hits in the text.
  std::vector<HelpSearchHit> Search(std::string_view query) const;

 private:
  std::vector<HelpTopic> topics_;
};

// The links of a Markdown text, in order; links inside code spans do not count.
std::vector<HelpLink> MarkdownLinks(std::string_view markdown);
// A Markdown text without its markup: what a reader sees, for searching.
std::string MarkdownPlainText(std::string_view markdown);
// The page a link target names ("replace.md" or "replace"), or empty for a link out of the file.
std::string LinkTopic(std::string_view target);
// The words of a query: blanks separate them, a quoted part is one term; lower case.
std::vector<std::string> SearchTerms(std::string_view query);

// Where the viewer has been: Back and Forward walk it, a new visit drops what lay ahead.
class HelpHistory {
 public:
  void Visit(const std::string& topic);
  bool CanBack() const { return position_ > 0; }
  bool CanForward() const { return position_ + 1 < visited_.size(); }
  const std::string& Back();
  const std::string& Forward();
  // The page shown now, or empty before the first visit.
  std::string current() const { return visited_.empty() ? std::string() : visited_[position_]; }

 private:
  std::vector<std::string> visited_;
  std::size_t position_ = 0;
};

// The help file of that name next to the executable (also the one a link to it points at) or in the installed
// data folder; never in the current directory. Empty when there is none. An absolute name is taken as it is.
std::string FindHelpFile(const std::string& name, const std::string& exe_path, const std::string& data_dir);
// The installed data folder the build was configured with.
std::string InstalledDataDir();

}  // namespace penna::platform
