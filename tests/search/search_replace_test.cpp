// FindNext and the replace loop of an edit window: selections, boxes, caret rules, the one-shot switches.
#include <gtest/gtest.h>

#include <string>

#include "search/search_fixture.h"
#include "util/build_variant.h"

namespace penna {
namespace {

using platform::ModalResult;
// Runs FindNext and ReplaceOccurrences on an edit window and reads back the selection, the text
// and the boxes shown. A test loads a text, describes the search through Setup and the shared
// options, queues an answer for each box it expects, and then makes the call; the answers have to
// be queued first, since the boxes come up inside it. Setup leaves the replace text and the case,
// whole-word, all and prompt switches alone, so within one test these carry over from search to
// search.
class SearchReplaceTest : public test_support::SearchTest {
 protected:
  // As the dialogs leave the state after OK.
  void Setup(const char* find, bool backward = false, std::uint8_t origin = 0) {
    o->FindText = find;
    o->Backward = backward;
    o->Origin = origin;
    // ReplaceOccurrences leaves both switches false, so a test that runs several cases has to
    // raise them again before each one.
    o->FromOrigin = true;
    o->ReportNotFound = true;
  }
  // Holds after a find and after a miss alike: the cursor is the default one again and the status
  // panel is empty.
  void ExpectIdle() {
    EXPECT_EQ(backend.cursor(), platform::Cursor::Default);
    EXPECT_EQ(frame().PnlStatusMessage->caption.get(), "");
  }
};

TEST_F(SearchReplaceTest, FindNextSelectsWhatItFindsAndNeverTheSameTwice) {
  Load("one cat two cat three cat");
  Setup("CAT");
  EXPECT_TRUE(w->FindNext());
  EXPECT_EQ(sel(), 4);
  EXPECT_EQ(len(), 3);
  o->FromOrigin = false;
  // The match at 4 to 7 is still selected, so searching on has to begin past it and gives 12, not
  // 4 again.
  EXPECT_TRUE(w->FindNext());
  EXPECT_EQ(sel(), 12);
  // Turning round with 12 to 15 selected must pass over that match: a search back from the
  // selection's end would give 12 once more.
  o->Backward = true;
  EXPECT_TRUE(w->FindNext());
  EXPECT_EQ(sel(), 4);
  EXPECT_TRUE(backend.MessageTexts().empty());
  ExpectIdle();
}

TEST_F(SearchReplaceTest, CaseIgnoredInAUtf8TextFoldsAsUnicodeDoesAndA16BitBuildOnlyAToZ) {
  struct Case {
    const char* text;
    const char* find;
    int at_32, length_32;  // the 16-bit build folds a-z only: found only where that is enough
    int at_16;
  };
  const Case cases[] = {
      {"Cyrillic: \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2", 10, 12, -1},
      {"5 \xE2\x84\xAA", "5 k", 0, 5, -1},  // the Kelvin sign is selected whole
      {"Caf\xC3\xA9", "CAFE", -1, 0, -1},
      {"Caf\xE9 au lait", "CAF\xC3\x89", -1, 0, -1},  // Windows-1252: only a-z fold
      {"Caf\xE9 au lait", "AU", 5, 2, 5},
  };
  for (const Case& c : cases) {
    Load(c.text);
    Setup(c.find);
    // Some cases are misses and no box answer is queued for them, so the search has to stay
    // silent.
    o->ReportNotFound = false;
    const int at = kSixteenBit ? c.at_16 : c.at_32;
    EXPECT_EQ(w->FindNext(), at >= 0) << c.find;
    if (at >= 0) {
      EXPECT_EQ(sel(), at) << c.find;
      // Unicode folding can match a longer form: "5 k" has 3 bytes and selects 5. Folding a-z
      // keeps byte lengths, so the 16-bit build selects as many bytes as the pattern has.
      EXPECT_EQ(len(), kSixteenBit ? static_cast<int>(std::string(c.find).size()) : c.length_32) << c.find;
    }
  }
}

TEST_F(SearchReplaceTest, WholeWordsInAUtf8TextEndAtPunctuationWhicheverTheCaseAndAt16BitOnlyAtSpaces) {
  for (const bool case_sensitive : {true, false}) {
    Load("concat (cat), cat");
    Setup("cat");
    o->CaseSensitive = case_sensitive;
    o->WholeWords = true;
    o->ReportNotFound = false;
    EXPECT_TRUE(w->FindNext()) << case_sensitive;
    // The cat at 3 is inside concat and never counts. The one at 8 stands between parentheses,
    // which end a word by the Unicode rules only; where only spaces do, the first whole word is at
    // 14, between a space and the end of the text.
    EXPECT_EQ(sel(), kSixteenBit ? 14 : 8) << case_sensitive;
  }
}

TEST_F(SearchReplaceTest, OriginEntireTextAppliesOnceThenSearchContinuesFromTheFind) {
  // The caret is at the very end, where a forward search from the caret finds nothing; only the
  // entire-text origin can give 2.
  Load("x a x a x", 9);
  Setup("a", false, T_SearchOptions::kOriginEntireText);
  EXPECT_TRUE(w->FindNext());
  EXPECT_EQ(sel(), 2);
  // Origin still says entire text, but with FromOrigin off it is not applied; otherwise this
  // search would give 2 again.
  o->FromOrigin = false;  // Search Again
  EXPECT_TRUE(w->FindNext());
  EXPECT_EQ(sel(), 6);

  Load("x a x a x", 0);
  // Backward, the entire text is searched from its end, so a caret at 0, with nothing before it,
  // still leads to 6 and then to 2.
  Setup("a", true, T_SearchOptions::kOriginEntireText);
  EXPECT_TRUE(w->FindNext());
  EXPECT_EQ(sel(), 6);
  o->FromOrigin = false;
  EXPECT_TRUE(w->FindNext());
  EXPECT_EQ(sel(), 2);
}

TEST_F(SearchReplaceTest, NotFoundShowsTheTextAsEnteredAndKeepsTheSelection) {
  // Foo is at 0, before the selection, and the search runs forward from there, so it ends in a
  // miss although the text holds a match.
  Load("Foo bar", 4, 2);
  Setup("fOO");
  backend.AnswerMessage(ModalResult::Ok, "\"fOO\" not found");
  EXPECT_FALSE(w->FindNext());
  EXPECT_EQ(sel(), 4);
  EXPECT_EQ(len(), 2);
  EXPECT_TRUE(backend.ScriptDone());
  ExpectIdle();

  o->ReportNotFound = false;
  EXPECT_FALSE(w->FindNext());  // silently

  Load("");
  o->ReportNotFound = true;
  for (bool backward : {false, true}) {
    o->Backward = backward;
    backend.AnswerMessage(ModalResult::Ok, "\"fOO\" not found");
    EXPECT_FALSE(w->FindNext());
  }
  o->FindText = "";
  EXPECT_FALSE(w->FindNext());  // nothing at all: no box
  EXPECT_TRUE(backend.ScriptDone());
  // One box from the first miss and one for each direction in the empty text; the silent miss and
  // the empty find text add none, the latter even with ReportNotFound on.
  EXPECT_EQ(backend.MessageTexts().size(), 3u);
}

TEST_F(SearchReplaceTest, TextBeyondColumn255AndAcrossAWrapPointIsFound) {
  std::string line(300, 'x');
  Load(line + "target\r\nend");
  Setup("target");
  EXPECT_TRUE(w->FindNext());
  EXPECT_EQ(sel(), 300);

  // With word wrap on a phrase that the window breaks across two display lines.
  std::string lorem;
  for (int i = 0; i < 12; ++i) lorem += "lorem ";
  w->SetWordWrap(true);
  Load(lorem + "quick brown fox " + lorem + lorem);
  // Without a second display line the checks below would prove nothing. The phrase lies at 72 to
  // 83, after twelve times six characters, and the line has to break inside it.
  ASSERT_GT(w->Memo->LineCount(), 1);
  const int wrap = w->LineStart(1);
  Setup("quick brown");
  o->Origin = T_SearchOptions::kOriginEntireText;
  ASSERT_TRUE(w->FindNext());
  EXPECT_LT(sel(), wrap);
  EXPECT_GT(sel() + len(), wrap);
}

TEST_F(SearchReplaceTest, ReplaceLoopTable) {
  using R = ModalResult;
  struct Case {
    const char* text;
    int caret;
    const char* find;
    const char* with;
    bool all, prompt, backward;
    // One answer for each box the case must show, in order; empty where the loop must not ask.
    std::vector<R> answers;
    const char* after;
    // Length 0 is a caret at the last replacement: after it going forward (3 in "a b a"), before
    // it going backward (6 in "x1 x2 y3"). Length 1 is a match that was declined and stays
    // selected.
    int caret_after, length_after;
  } cases[] = {
      {"a a a", 0, "a", "b", true, false, false, {}, "b b b", 5, 0},
      {"a a a", 1, "a", "b", false, false, false, {}, "a b a", 3, 0},
      {"a a a a", 0, "a", "b", true, true, false, {R::No, R::Yes, R::All}, "a b b b", 7, 0},
      {"a a a a", 0, "a", "b", true, true, false, {R::Cancel}, "a a a a", 0, 1},
      {"a a a a", 0, "a", "b", false, true, false, {R::No}, "a a a a", 0, 1},
      {"a a a a", 0, "a", "b", true, true, false, {R::None}, "a a a a", 0, 1},  // box closed
      {"a a", 0, "a", "aa", true, false, false, {}, "aa aa", 5, 0},
      {"x1 x2 x3", 8, "x", "y", true, false, true, {}, "y1 y2 y3", 0, 0},
      {"x1 x2 x3", 8, "x", "y", false, false, true, {}, "x1 x2 y3", 6, 0},
      {"one, two, three", 0, ", ", "", true, false, false, {}, "onetwothree", 6, 0},
  };
  // With No, Yes, All on "a a a a" the first is kept, the second replaced, and All takes the third
  // and the fourth without another box: "a b b b", caret 7. Replacing a by aa shows that inserted
  // text is not searched again, or the loop would never end.
  for (const Case& c : cases) {
    Load(c.text, c.caret);
    Setup(c.find, c.backward);
    o->ReplaceText = c.with;
    o->AllOccurrences = c.all;
    o->PromptOnReplace = c.prompt;
    for (R answer : c.answers) backend.AnswerMessage(answer, "Replace this occurrence?");
    w->ReplaceOccurrences();
    EXPECT_EQ(text(), c.after) << c.text << " " << c.find << "->" << c.with;
    EXPECT_EQ(sel(), c.caret_after) << c.text << " " << c.find << "->" << c.with;
    EXPECT_EQ(len(), c.length_after) << c.text << " " << c.find << "->" << c.with;
    // An answer left in the queue means that the loop asked fewer times than the case expects.
    EXPECT_TRUE(backend.ScriptDone()) << c.text;
    EXPECT_FALSE(o->FromOrigin);
    EXPECT_FALSE(o->ReportNotFound);
    ASSERT_TRUE(backend.failures().empty()) << backend.failures().front();
  }
}

// The views hear of a stretch without questions once, and of each answered question before the next box.
TEST_F(SearchReplaceTest, TheReplaceLoopReportsEachUnaskedStretchOnce) {
  using R = ModalResult;
  struct Counter : platform::MemoObserver {
    void MemoTextChanged(std::int32_t, std::int32_t, std::int32_t) override { ++changes; }
    int changes = 0;
  };
  struct Case {
    bool prompt;
    std::vector<R> answers;
    // An answered Yes is one change, a No is none, and all that follows All is one together: Yes,
    // No, All gives 2 changes and keeps 1 of the 200 occurrences. Yes, Yes, Cancel also gives 2,
    // but keeps 198.
    int changes;
    std::size_t kept;  // occurrences left
  } cases[] = {
      {false, {}, 1, 0},
      {true, {R::Yes, R::No, R::All}, 2, 1},
      {true, {R::Yes, R::Yes, R::Cancel}, 2, 198},
  };
  std::string many;
  for (int i = 0; i < 200; ++i) many += "zebra " + std::to_string(i) + "\n";
  for (const Case& c : cases) {
    Load(many.c_str());
    Setup("zebra");
    o->ReplaceText = "horse";
    o->AllOccurrences = true;
    o->PromptOnReplace = c.prompt;
    for (R answer : c.answers) backend.AnswerMessage(answer, "Replace this occurrence?");
    Counter counter;
    // Attached only after Load, so that loading the text is not counted, and removed again below
    // because the memo outlives this local counter.
    w->Memo->AddObserver(&counter);
    w->ReplaceOccurrences();
    w->Memo->RemoveObserver(&counter);
    EXPECT_EQ(counter.changes, c.changes) << c.answers.size();
    // The loop must not leave the memo in its updating state, whether it ran to the end or was
    // cancelled.
    EXPECT_FALSE(w->Memo->Updating());
    EXPECT_TRUE(backend.ScriptDone());
    std::size_t kept = 0;
    for (std::size_t at = text().find("zebra"); at != std::string::npos; at = text().find("zebra", at + 1)) ++kept;
    EXPECT_EQ(kept, c.kept) << c.answers.size();
  }
}

TEST_F(SearchReplaceTest, TheDialogsTextsAreSearchedAndPutInTheTextsCharacterSet) {
  // The dialogs hold UTF-8: a UTF-8 text is searched for those bytes as they are.
  Load("Gr\xc3\xbc\xc3\x9f" "e und Gr\xc3\xbc\xc3\x9f" "e");
  // Only letters of a-z differ in case from the text, so both builds find it. The length is in
  // bytes: three letters of one byte and two of two make 7.
  Setup("GR\xc3\xbc\xc3\x9f" "E");
  EXPECT_TRUE(w->FindNext());
  EXPECT_EQ(sel(), 0);
  EXPECT_EQ(len(), 7);
  Load("Gr\xc3\xbc\xc3\x9f" "e und Gr\xc3\xbc\xc3\x9f" "e");
  Setup("gr\xc3\xbc\xc3\x9f" "e");
  o->ReplaceText = "\xd0\x96 Stra\xc3\x9f" "e";
  o->AllOccurrences = true;
  o->PromptOnReplace = false;
  w->ReplaceOccurrences();
  EXPECT_EQ(text(), "\xd0\x96 Stra\xc3\x9f" "e und \xd0\x96 Stra\xc3\x9f" "e");
  // A Windows-1252 text is searched for the characters in its own bytes, and takes them so.
  Load("caf\xe9 \x80 caf\xe9");
  Setup("CAF\xc3\xa9");
  EXPECT_TRUE(w->FindNext());
  // The find text has 5 bytes in UTF-8, but its accented letter is a single byte in this text, so
  // 4 are selected.
  EXPECT_EQ(len(), 4);
  Load("caf\xe9 \x80 caf\xe9");
  Setup("caf\xc3\xa9");
  o->ReplaceText = "th\xc3\xa9 \xe2\x82\xac";
  o->AllOccurrences = true;
  o->PromptOnReplace = false;
  w->ReplaceOccurrences();
  // The euro sign goes in as the single byte 0x80, the same as the one that already stood between
  // the two words.
  EXPECT_EQ(text(), "th\xe9 \x80 \x80 th\xe9 \x80");
  ASSERT_TRUE(backend.failures().empty()) << backend.failures().front();
}

TEST_F(SearchReplaceTest, CharactersWindows1252LacksAreNotFoundInItAndNotReplacedIntoIt) {
  const std::string before = "caf\xe9 \xd0 caf\xe9";  // 0xD0 alone: not UTF-8
  // Nothing in a Windows-1252 text can be Ж: not found, as any missing text.
  Load(before);
  Setup("\xd0\x96");
  o->FromOrigin = o->ReportNotFound = true;
  backend.AnswerMessage(ModalResult::Ok);
  EXPECT_FALSE(w->FindNext());
  ASSERT_EQ(backend.shown().size(), 1u);
  EXPECT_EQ(backend.shown()[0].text, "\"\xd0\x96\" not found");
  // A replacement that would lose characters is refused before anything is found or changed.
  backend.ClearShown();
  // The caret is at 1 and not at 0, so that the check of the selection below would notice a search
  // that had moved it.
  Load(before, 1);
  Setup("caf\xc3\xa9");
  // Three characters here have no place in Windows-1252; the last word fits and is not counted.
  // The message counts characters, not their UTF-8 bytes.
  o->ReplaceText = "\xd0\x96\xd0\xb6 \xe4\xb8\xad caf\xc3\xa9";
  o->AllOccurrences = true;
  o->PromptOnReplace = false;
  backend.AnswerMessage(ModalResult::Ok);
  w->ReplaceOccurrences();
  ASSERT_EQ(backend.shown().size(), 1u);
  EXPECT_EQ(backend.shown()[0].text,
            "3 characters of the replace text could not be inserted in Windows-1252, this text's character set");
  EXPECT_EQ(backend.shown()[0].message_kind, platform::MessageKind::Error);
  EXPECT_EQ(text(), before);
  EXPECT_EQ(sel(), 1);
  EXPECT_FALSE(w->Memo->Modified());
  ASSERT_TRUE(backend.failures().empty()) << backend.failures().front();
}

TEST_F(SearchReplaceTest, ReplaceAsksWithAllOnlyWhenAllOccurrencesAndReportsNotFoundOnce) {
  Load("a a");
  Setup("a");
  o->ReplaceText = "b";
  o->PromptOnReplace = true;
  backend.AnswerMessage(ModalResult::Yes);
  w->ReplaceOccurrences();
  ASSERT_EQ(backend.shown().size(), 1u);
  EXPECT_EQ(backend.shown()[0].buttons, platform::kButtonYes | platform::kButtonNo | platform::kButtonCancel);
  EXPECT_EQ(backend.shown()[0].message_kind, platform::MessageKind::Confirmation);

  backend.ClearShown();
  o->AllOccurrences = true;
  // The run before has cleared both. This one goes on from the caret behind the first replacement
  // and stops at the second a, which Cancel leaves as it is.
  o->FromOrigin = o->ReportNotFound = true;
  backend.AnswerMessage(ModalResult::Cancel);
  w->ReplaceOccurrences();
  EXPECT_EQ(backend.shown()[0].buttons,
            platform::kButtonYes | platform::kButtonNo | platform::kButtonCancel | platform::kButtonAll);

  backend.ClearShown();
  Setup("zzz");
  backend.AnswerMessage(ModalResult::Ok, "\"zzz\" not found");
  w->ReplaceOccurrences();
  EXPECT_EQ(backend.MessageTexts().size(), 1u);
  // Only the Yes of the first run changed the text; Cancel and the miss left the second a alone.
  EXPECT_EQ(text(), "b a");
  ExpectIdle();
}

TEST_F(SearchReplaceTest, ReadOnlyTextIsOnlySearched) {
  Load("a a", 0);
  w->Memo->SetModified(false);
  w->SetReadOnly(true);
  Setup("a");
  o->ReplaceText = "b";
  o->AllOccurrences = true;
  w->ReplaceOccurrences();
  EXPECT_EQ(text(), "a a");
  // With all occurrences wanted and no prompt, the loop still stops at the first match and leaves
  // it selected, as a plain find would.
  EXPECT_EQ(sel(), 0);
  EXPECT_EQ(len(), 1);
  EXPECT_FALSE(w->Memo->Modified());
}

TEST_F(SearchReplaceTest, AReplacementThatDoesNotFitStopsWithTheCapacityMessage) {
  Load("a a a");
  // The text has 5 characters. The first replacement makes it 6, which just fits; the second would
  // need 7, so the loop stops there with the box and keeps what it has already replaced.
  w->Memo->SetCapacity(6);
  Setup("a");
  o->ReplaceText = "aa";
  o->AllOccurrences = true;
  backend.AnswerMessage(ModalResult::Ok, w->Memo->CapacityMessage());
  w->ReplaceOccurrences();
  EXPECT_EQ(text(), "aa a a");
  EXPECT_TRUE(backend.ScriptDone());
}

}  // namespace
}  // namespace penna
