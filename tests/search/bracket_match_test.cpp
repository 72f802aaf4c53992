// Match Bracket Right and Left: the cases of a user, a check against a literal line-by-line walk, the commands.
#include "search/bracket_match.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/penna_fixture.h"

namespace penna {
namespace {

using platform::Memo;
using platform::Shortcut;

// A text with its selection marked: "|" is the caret, "^" and "~" the ends of a selection.
struct Marked {
  std::string text;
  int start = 0;
  int length = 0;
};

// A marker's position is the length of the text copied so far, so markers take no room: "(ab)^x~"
// gives the text "(ab)x", start 4 and length 5 - 4 = 1. "^" must come before "~", because the
// length is measured from start.
Marked Unmark(const std::string& s) {
  Marked m;
  for (char c : s) {
    if (c == '|' || c == '^') m.start = static_cast<int>(m.text.size());
    else if (c == '~') m.length = static_cast<int>(m.text.size()) - m.start;
    else m.text += c;
  }
  return m;
}

struct Case {
  const char* name;
  const char* before;
  bool forward;
  const char* after;  // the caret where it lands; nullptr: nothing changes
};

// In "|([)]" the "(" sets the count to 1, "[" is passed over and ")" at index 2 brings it to 0, so
// the caret lands at 3, just behind the partner. Going left it lands in front of the partner.
const Case kCases[] = {
    {"right over a nested block", "x|(a(b)c)y", true, "x(a(b)c)|y"},
    {"left back over it", "x(a(b)c)|y", false, "x|(a(b)c)y"},
    {"only the starting kind counts", "|([)]", true, "([)|]"},
    {"other kinds inside braces", "|{a(}b)}", true, "{a(}|b)}"},
    {"angle brackets are brackets", "a|<b>c", true, "a<b>|c"},
    {"square brackets", "|[[a]b]", true, "[[a]b]|"},
    {"left over nested blocks", "((a)(b))|", false, "|((a)(b))"},
    {"unmatched opening", "x|(a(b)c", true, nullptr},
    {"unmatched closing", "a(b)c)|", false, nullptr},
    {"not at a bracket", "|x(a)", true, nullptr},
    {"closing bracket is not for right", "(a|)", true, nullptr},
    {"opening bracket is not for left", "(|a)", false, nullptr},
    {"caret at the end of a line", "x|\r\n(y)", true, nullptr},
    {"caret at the end of the text", "(a)|", true, nullptr},
    {"caret at the start of a line", "(a)\r\n|b", false, nullptr},
    {"caret at the start of the text", "|)", false, nullptr},
    {"across empty lines", "f|(a,\r\n\r\n\r\n b)\r\nz", true, "f(a,\r\n\r\n\r\n b)|\r\nz"},
    {"back across empty lines", "f(a,\r\n\r\n\r\n b)|\r\nz", false, "f|(a,\r\n\r\n\r\n b)\r\nz"},
    {"back onto an earlier line", "a\r\n(x\r\n)|", false, "a\r\n|(x\r\n)"},
    {"a bracket closing a line", "a(\r\nb)\r\n|c", false, nullptr},
    {"a selection starting at the bracket", "^(ab)~", true, "(ab)|"},
    {"a selection starting after the bracket", "(ab)^x~", false, "|(ab)x"},
};

class BracketCases : public ::testing::TestWithParam<Case> {};

TEST_P(BracketCases, CaretLandsOrStays) {
  const Case& c = GetParam();
  const Marked before = Unmark(c.before);
  Memo memo;
  memo.LoadText(before.text);
  memo.SetSelStart(before.start);
  memo.SetSelLength(before.length);
  const int to = MatchingBracketPos(memo, c.forward);
  if (!c.after) {
    EXPECT_EQ(to, -1);
  } else {
    const Marked after = Unmark(c.after);
    ASSERT_EQ(after.text, before.text) << "a marker slipped in the table";
    EXPECT_EQ(to, after.start);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BracketCases, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n;
  // GoogleTest takes only letters, digits and underscores in a parameter name, and the names must
  // still differ after this replacement. The cast is needed because isalnum is undefined for
  // negative char values.
  for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
});

// The walk as the edit control's lines describe it: a line and a column, line breaks passed over.
int LineWalk(const Memo& memo, bool forward) {
  // Both strings have the same order, so an index found in one gives the partner in the other.
  const std::string open = "({[<", close = ")}]>";
  const int count_lines = memo.LineCount();
  // -1 means no character: past the end of a line, where its break is, or past the last line. The
  // unsigned cast keeps bytes from 0x80 up from turning negative and looking the same.
  auto char_at = [&](int line, int col) -> int {
    if (line >= count_lines) return -1;
    const std::string s = memo.Line(line);
    return col < static_cast<int>(s.size()) ? static_cast<unsigned char>(s[static_cast<std::size_t>(col)]) : -1;
  };
  int line = memo.SelStartLine(), col = memo.SelStartColumn(), count = 1, ch = char_at(line, col);
  auto next = [&] {
    ++col;
    ch = char_at(line, col);
    // An empty line gives -1 again at column 0 and is passed too. On the last line the loop ends
    // with ch still -1, which next reports as the end of the text.
    while (ch < 0 && line < count_lines - 1) {
      ++line;
      col = 0;
      ch = char_at(line, col);
    }
    return ch >= 0;
  };
  auto prev = [&] {
    // Empty lines have length 0, so col stays 0 and the loop climbs on. Only the start of the
    // first line leaves it with col at 0.
    while (line > 0 && col == 0) {
      --line;
      col = memo.LineLength(line);
    }
    if (col == 0) return false;
    ch = char_at(line, --col);
    return true;
  };
  if (forward) {
    const auto k = ch < 0 ? std::string::npos : open.find(static_cast<char>(ch));
    if (k == std::string::npos) return -1;
    // The count is tested before next moves, so after a match line and col still point at the
    // partner, and ++col below puts the caret behind it.
    while (count > 0 && next()) {
      if (ch == open[k]) ++count;
      else if (ch == close[k]) --count;
    }
    ++col;
  } else {
    // Without the column test prev would climb to the line above and accept its last bracket; for
    // "a(\r\nb)\r\n|c" the answer must be -1.
    if (col == 0 || !prev()) return -1;
    const auto k = close.find(static_cast<char>(ch));
    if (k == std::string::npos) return -1;
    // prev leaves col on the partner itself, which is already the caret position in front of it,
    // so no final step is needed here.
    while (count > 0 && prev()) {
      if (ch == open[k]) --count;
      else if (ch == close[k]) ++count;
    }
  }
  return count == 0 ? memo.LineStart(line) + col : -1;
}

// Texts of a few hundred KiB (so the walk crosses runs, blocks and an edit's gap) with brackets
// here and there, and every caret at a bracket: the in-place walk agrees with the line walk.
TEST(BracketWalk, AgreesWithTheLineWalkOnLongTextsWrappedOrNot) {
  // The fixed seed repeats the same texts and carets on each run, so the round and position in a
  // failure message can be reproduced.
  std::mt19937 rng(12);
  const std::string alphabet = "abc  (((()))){}[]<>\n\n";
  for (int round = 0; round < 4; ++round) {
    std::string text;
    const int size = 150000 + static_cast<int>(rng() % 150000);
    // Mostly letters, so runs without brackets are common, with bursts of brackets.
    while (static_cast<int>(text.size()) < size) {
      if (rng() % 400 == 0) {
        for (int i = 0; i < 50; ++i) text += alphabet[rng() % alphabet.size()];
      } else {
        text += static_cast<char>('a' + rng() % 26);
        if (rng() % 70 == 0) text += '\n';
      }
    }
    Memo memo;
    // The walk is the same in both builds; texts this long need the 16-bit control's capacity lifted.
    memo.SetCapacity(Memo::kMaxCapacity);
    memo.LoadText(text);
    memo.SetSelStart(memo.TextLength() / 2);
    memo.ReplaceSel("x");  // leaves a gap in a block
    memo.SetViewWidth(8 * 37);
    memo.SetWordWrap(round % 2 == 1);
    // Positions are taken from the memo's own text after the edit: the inserted "x" shifts
    // everything behind it, so offsets into the string built above would miss the brackets.
    const std::string all = memo.Text();
    int checked = 0;
    for (int p = 0; p < static_cast<int>(all.size()); p += 1 + static_cast<int>(rng() % 5)) {
      const char c = all[static_cast<std::size_t>(p)];
      const bool opening = std::string("({[<").find(c) != std::string::npos;
      const bool closing = std::string(")}]>").find(c) != std::string::npos;
      if (!opening && !closing) continue;
      // The walk right looks at the character after the caret, the walk left at the one before it,
      // hence p + 1 for a closing bracket.
      memo.SetSelStart(opening ? p : p + 1);
      memo.SetSelLength(0);
      ASSERT_EQ(MatchingBracketPos(memo, opening), LineWalk(memo, opening))
          << "round " << round << " at " << p << " wrap " << memo.WordWrap();
      if (++checked == 400) break;
    }
    // Keeps a round from passing with hardly anything compared; the break at 400 bounds the time
    // the slow line walk takes.
    EXPECT_GT(checked, 100);
  }
}

TEST(BracketWalk, FindsAPartnerFarAwayBothWays) {
  std::string inner;
  while (inner.size() < 3'000'000) inner += "line with (parens) and <angles>\n\n";
  Memo memo;
  memo.SetCapacity(Memo::kMaxCapacity);  // as above
  memo.LoadText("a(" + inner + ")b");
  const int length = memo.TextLength();
  // The outer "(" is at 1 and its ")" at length - 2, so the caret lands at length - 1 going right
  // and at 1 going back. The pairs in between are balanced and must cancel out.
  memo.SetSelStart(1);
  EXPECT_EQ(MatchingBracketPos(memo, true), length - 1);
  memo.SetSelStart(length - 1);
  EXPECT_EQ(MatchingBracketPos(memo, false), 1);
}

// Deep nesting packed tightly, at every offset against the eight-byte words the walk reads.
TEST(BracketWalk, DeepNestingAgreesWithTheLineWalkAtEveryDepth) {
  for (int shift = 0; shift < 8; ++shift) {
    std::string text(static_cast<std::size_t>(shift + 70), 'a');
    // A letter follows every third opening bracket but every fourth closing one, so the two runs
    // are not mirror images. Both hold 20 brackets, so the whole text is balanced.
    for (int depth = 0; depth < 20; ++depth) text += depth % 3 ? "(" : "(b";
    text += std::string(130, 'c');
    for (int depth = 0; depth < 20; ++depth) text += depth % 4 ? ")" : ")d";
    text += std::string(90, 'e');
    Memo memo;
    memo.LoadText(text);
    for (int p = 0; p < memo.TextLength(); ++p) {
      const char c = text[static_cast<std::size_t>(p)];
      if (c != '(' && c != ')') continue;
      memo.SetSelStart(c == '(' ? p : p + 1);
      ASSERT_EQ(MatchingBracketPos(memo, c == '('), LineWalk(memo, c == '(')) << "shift " << shift << " at " << p;
      // Every bracket here has a partner, so agreement on -1 would be a failure too.
      ASSERT_GE(MatchingBracketPos(memo, c == '('), 0);
    }
  }
}

class BracketCommands : public test_support::PennaTest {
 protected:
  void SetUp() override { Launch(); }
};

TEST_F(BracketCommands, MenuItemsAndKeysMoveTheCaretAndDropTheSelection) {
  Memo& memo = *OpenWith("b.txt", "x(a(b)c)y\n")->Memo;
  memo.SetSelStart(1);
  memo.SetSelLength(3);
  Idle();
  // The outer pair is at 1 and 7. The selection starts at the bracket, so the walk starts there
  // and the caret goes to 8, dropping the selection.
  frame().MnuFindBrRgt->Click();
  EXPECT_EQ(memo.SelStart(), 8);
  EXPECT_EQ(memo.SelLength(), 0);
  frame().MnuFindBrLft->Click();
  EXPECT_EQ(memo.SelStart(), 1);
  EXPECT_TRUE(app->HandleShortcut(Shortcut::Parse("Ctrl+M")));
  EXPECT_EQ(memo.SelStart(), 8);
  EXPECT_TRUE(app->HandleShortcut(Shortcut::Parse("Ctrl+N")));
  EXPECT_EQ(memo.SelStart(), 1);
  EXPECT_FALSE(memo.Modified());
}

TEST_F(BracketCommands, UnmatchedChangesNothingAndSaysNothing) {
  Memo& memo = *OpenWith("u.txt", "(ab\n")->Memo;
  memo.SetSelStart(0);
  memo.SetSelLength(2);
  backend.ClearShown();
  // The handler is called directly. The kept selection of 2 shows that a failed search does not
  // even collapse it.
  frame().FindBrRgtClick();
  EXPECT_EQ(memo.SelStart(), 0);
  EXPECT_EQ(memo.SelLength(), 2);
  EXPECT_TRUE(backend.shown().empty());
  EXPECT_EQ(backend.beeps(), 0);
}

TEST_F(BracketCommands, OfferedOnlyForAText) {
  EXPECT_FALSE(frame().MnuFindBrRgt->enabled);
  EXPECT_FALSE(frame().MnuFindBrLft->enabled);
  frame().FindBrRgtClick();  // no window: nothing to do
  // An open window is not enough: with an empty text the item stays disabled, and it is enabled at
  // the next idle once there are characters.
  OpenWith("e.txt", "");
  Idle();
  EXPECT_FALSE(frame().MnuFindBrRgt->enabled);
  active()->Memo->LoadText("()");
  Idle();
  EXPECT_TRUE(frame().MnuFindBrRgt->enabled);
  EXPECT_TRUE(frame().MnuFindBrLft->enabled);
}

}  // namespace
}  // namespace penna
