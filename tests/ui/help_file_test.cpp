// The help file model: parsing pages, links, plain text, index, search, history, and where the file is found.
#include "ui/help_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "support/temp_dir.h"

namespace penna::platform {
namespace {

using test_support::TempDir;

// Several tests below depend on the exact wording: the index test lists these titles and keywords,
// and the search test ranks the pages by how often a word occurs in them. A word added here can
// change the order expected there.
const char* const kSample =
    "PENNA HELP FILE 1\n"
    "@topic contents\n"
    "---\n"
    "keywords: overview\n"
    "---\n"
    "# Sample Help\n"
    "See [Find](find.md), [Replace](replace) and `[not a link](x.md)`.\n"
    "@topic find\n"
    "---\n"
    "contexts: 31 30\n"
    "keywords: Find; search; Whole words only\n"
    "---\n"
    "# Find\n"
    "\n"
    "| Option | Meaning |\n"
    "|---|---|\n"
    "| **Whole words only** | spaces around the match |\n"
    "Find finds. Find again with F3: \\*.txt\n"
    "@topic replace\n"
    "---\n"
    "contexts: 32\n"
    "keywords: search; replace all\n"
    "---\n"
    "# Replace\n"
    "Replace: find, then replace the whole words.\n";

TEST(HelpFileTest, PagesTakeTheirIdTitleContextsKeywordsAndBodyWithoutTheHeader) {
  HelpFile file = HelpFile::Parse(kSample);
  ASSERT_EQ(file.topics().size(), 3u);
  EXPECT_EQ(file.Contents().id, "contents");
  const HelpTopic* find = file.Find("find");
  ASSERT_NE(find, nullptr);
  EXPECT_EQ(find->title, "Find");
  // The numbers keep the order of the header line; they are not sorted.
  EXPECT_EQ(find->contexts, (std::vector<int>{31, 30}));
  EXPECT_EQ(find->keywords, (std::vector<std::string>{"Find", "search", "Whole words only"}));
  // The header between the two --- lines is taken off, but the heading that gives the title stays
  // in the body.
  EXPECT_EQ(find->body.substr(0, 7), "# Find\n");
  EXPECT_EQ(find->body.find("contexts:"), std::string::npos);
  // Any number in a page's list leads to it, not just the first, and both lookups hand back the
  // same object.
  EXPECT_EQ(file.ForContext(30), find);
  EXPECT_EQ(file.ForContext(32), file.Find("replace"));
  EXPECT_EQ(file.ForContext(99), nullptr);
  EXPECT_EQ(file.Find("nothing"), nullptr);
}

TEST(HelpFileTest, RefusesWhatIsNoHelpFile) {
  // Three ways to fail: no text at all, a text without the signature line, and a signature with no
  // @topic after it.
  EXPECT_THROW(HelpFile::Parse(""), HelpFileError);
  EXPECT_THROW(HelpFile::Parse("# Just Markdown\n"), HelpFileError);
  EXPECT_THROW(HelpFile::Parse("PENNA HELP FILE 1\nno pages\n"), HelpFileError);
  TempDir dir;
  // A file that cannot be opened gives the same exception type as a malformed one, so a caller
  // needs one handler.
  EXPECT_THROW(HelpFile::Load(dir.Path("missing.hlp")), HelpFileError);
  EXPECT_EQ(HelpFile::Load(dir.Write("ok.hlp", kSample)).topics().size(), 3u);
}

TEST(HelpFileTest, LinksOutsideCodeSpansAndTheTopicsTheyName) {
  HelpFile file = HelpFile::Parse(kSample);
  std::vector<HelpLink> links = MarkdownLinks(file.Contents().body);
  // The page has three bracketed links, but the one between backticks is code and does not count.
  // Targets are kept as written, with or without .md.
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].text, "Find");
  EXPECT_EQ(links[0].target, "find.md");
  EXPECT_EQ(links[1].target, "replace");

  const std::pair<const char*, const char*> targets[] = {
      {"find.md", "find"}, {"find", "find"}, {"find.md#options", "find"},
      {"https://example.org/", ""}, {"mailto:someone", ""}, {"../find.md", ""},
  };
  // LinkTopic works on the target's text alone and does not ask whether such a page exists. The
  // ending .md and a part after # are cut off, so find.md#options names find.
  for (const auto& [target, topic] : targets) EXPECT_EQ(LinkTopic(target), topic) << target;
}

TEST(HelpFileTest, PlainTextDropsTheMarkup) {
  const std::string plain = MarkdownPlainText(
      "# Title\n| **Bold** | [link text](x.md) |\n|---|---|\n- item with `code` and \\*.txt\n");
  EXPECT_EQ(plain.find('#'), std::string::npos);
  // Looks for the pair of stars, since a single one rightly remains in *.txt.
  EXPECT_EQ(plain.find("**"), std::string::npos);
  EXPECT_EQ(plain.find("x.md"), std::string::npos);
  EXPECT_EQ(plain.find("---"), std::string::npos);
  EXPECT_NE(plain.find("Bold"), std::string::npos);
  EXPECT_NE(plain.find("link text"), std::string::npos);
  // The backticks go but the code's text stays, and the escaped star loses its backslash.
  EXPECT_NE(plain.find("item with code and *.txt"), std::string::npos);
}

TEST(HelpFileTest, IndexListsTitlesAndKeywordsWithoutRegardToCaseAndNamesPagesOfSharedWords) {
  HelpFile file = HelpFile::Parse(kSample);
  std::vector<std::string> labels;
  for (const HelpIndexEntry& e : file.Index()) labels.push_back(e.label);
  // Three titles and six keywords make eight labels, because Find is both title and keyword of the
  // same page. The keyword search belongs to two pages and so gets one label for each, with the
  // page's title behind it. Sorting ignores case: overview comes before Replace.
  EXPECT_EQ(labels, (std::vector<std::string>{"Find", "overview", "Replace", "replace all", "Sample Help",
                                              "search: Find", "search: Replace", "Whole words only"}));
}

TEST(HelpFileTest, SearchNeedsEveryWordTakesQuotedPhrasesWholeAndRanksByHits) {
  HelpFile file = HelpFile::Parse(kSample);
  auto ids = [&](const char* query) {
    std::vector<std::string> out;
    for (const HelpSearchHit& hit : file.Search(query)) out.push_back(hit.topic);
    return out;
  };
  // The page find has the word several times; the other two have it once each and come in the
  // order of the file.
  EXPECT_EQ(ids("FIND"), (std::vector<std::string>{"find", "contents", "replace"}));
  // The page find drops out because it never says replace; the page replace has more hits than
  // contents and leads.
  EXPECT_EQ(ids("find replace"), (std::vector<std::string>{"replace", "contents"}));
  EXPECT_EQ(ids("\"whole words\""), (std::vector<std::string>{"find", "replace"}));
  EXPECT_EQ(ids("\"words whole\""), std::vector<std::string>{});
  // The star is an ordinary character here, not a wildcard. The page writes it as \*.txt, so the
  // search sees the text without its markup.
  EXPECT_EQ(ids("*.txt"), std::vector<std::string>{"find"});
  EXPECT_TRUE(ids("   ").empty());
  // Runs of spaces make no empty terms, and a closing quote ends its term even when a letter
  // follows directly.
  EXPECT_EQ(SearchTerms(" a  \"b c\"d "), (std::vector<std::string>{"a", "b c", "d"}));
}

TEST(HelpFileTest, HistoryWalksBackAndForwardAndANewVisitDropsWhatLayAhead) {
  HelpHistory history;
  EXPECT_EQ(history.current(), "");
  EXPECT_FALSE(history.CanBack());
  history.Visit("a");
  history.Visit("a");  // the same page again is no new step
  history.Visit("b");
  history.Visit("c");
  // Back returns the page it moves to. The visits a, a, b, c left three steps, so two calls reach
  // the first.
  EXPECT_EQ(history.Back(), "b");
  EXPECT_EQ(history.Back(), "a");
  EXPECT_FALSE(history.CanBack());
  EXPECT_EQ(history.Forward(), "b");
  // Made while standing on b with c ahead: c is dropped and the steps are now a, b, d.
  history.Visit("d");
  EXPECT_FALSE(history.CanForward());
  EXPECT_EQ(history.Back(), "b");
  EXPECT_EQ(history.Back(), "a");
}

TEST(HelpFileTest, FoundBesideTheProgramOrInTheDataFolderButNeverInTheCurrentFolder) {
  namespace fs = std::filesystem;
  TempDir dir;
  // The help files here hold just x, which HelpFile would refuse to parse; the search for the file
  // does not look inside.
  const std::string beside = dir.Write("app/bin/PENNA.HLP", "x");
  const std::string exe = dir.Write("app/bin/penna", "");
  EXPECT_EQ(FindHelpFile("PENNA.HLP", exe, ""), beside);

  // Installed: the program in bin, the file in share/penna beside it, or in the configured data folder.
  const std::string shared = dir.Write("usr/share/penna/PENNA.HLP", "x");
  const std::string installed = dir.Write("usr/bin/penna", "");
  EXPECT_EQ(FindHelpFile("PENNA.HLP", installed, ""), shared);
  const std::string data = dir.Write("data/PENNA.HLP", "x");
  const std::string lone = dir.Write("lone/penna", "");
  EXPECT_EQ(FindHelpFile("PENNA.HLP", lone, dir.Path("data")), data);
  EXPECT_EQ(FindHelpFile("PENNA.HLP", lone, ""), "");

  // Started through a link in another folder: the folder of the real program counts.
  std::error_code no_link;
  // The folder lone has no help file near it, so only following the link to usr/bin can lead to
  // share/penna.
  const std::string linked = dir.Path("lone/linked");
  // The u8string makes the path read the bytes as UTF-8 on each system. With the error code given,
  // a refused link is reported there instead of thrown.
  fs::create_symlink(std::u8string(installed.begin(), installed.end()), std::u8string(linked.begin(), linked.end()),
                     no_link);
#ifndef _WIN32
  ASSERT_FALSE(no_link) << no_link.message();
#endif
  if (!no_link) {
    EXPECT_EQ(FindHelpFile("PENNA.HLP", dir.Path("lone/linked"), ""), shared);
  } else {
    // Windows gives symbolic links to privileged users only.
    std::cout << "[ NOTE     ] no symbolic link here (" << no_link.message() << "): the linked program is not checked\n";
  }

  // A help file in the current folder is not taken, not even for a program named without a folder.
  const fs::path before = fs::current_path();
  // The folder data does hold a PENNA.HLP, so a lookup that tried the current folder would find
  // it. The setting belongs to the whole process and is put back below; the checks between are
  // EXPECTs, since a failing ASSERT would return before that.
  fs::current_path(dir.Path("data"));
  EXPECT_EQ(FindHelpFile("PENNA.HLP", lone, ""), "");
  EXPECT_EQ(FindHelpFile("PENNA.HLP", "penna", ""), "");
  EXPECT_EQ(FindHelpFile("PENNA.HLP", "", ""), "");
  fs::current_path(before);

  // A full name is taken as it is, wherever the program lies.
  EXPECT_EQ(FindHelpFile(data, lone, ""), data);
  EXPECT_EQ(FindHelpFile(dir.Path("nowhere.hlp"), exe, ""), "");
  EXPECT_EQ(FindHelpFile("", exe, ""), "");
}

}  // namespace
}  // namespace penna::platform
