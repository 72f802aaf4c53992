// Printing from an edit window: the part of each line, the margin, copies, the dialogs, failures, Page Setup.
#include <gtest/gtest.h>

#include "editor/page_setup_dialog.h"
#include "ui/printer.h"
#include "support/penna_fixture.h"
#include "support/per_build.h"

namespace penna {
namespace {

using platform::DialogKind;
using platform::ModalResult;
using platform::PrintDialog;
using test_support::PennaTest;
using Lines = std::vector<std::string>;

class PrintingTest : public PennaTest {
 protected:
  void SetUp() override {
    Launch();
    frame().FileNewClick();
    w = active();
    printer().page_width = 1000;  // a hundred characters to a line
  }
  platform::RecordingPrintDevice& printer() { return backend.printer(); }
  void Load(const std::string& text, int start = 0, int length = 0) {
    w->Memo->LoadText(text);
    w->Memo->SetSelStart(start);
    w->Memo->SetSelLength(length);
  }
  // The print dialog answered with a range and a number of copies.
  void AnswerPrint(platform::PrintRange range, int copies, bool expect_selection_button) {
    backend.AnswerDialog<PrintDialog>(DialogKind::Print, [=, this](PrintDialog& d) {
      EXPECT_EQ(d.copies, 1);
      EXPECT_EQ(d.print_range, platform::PrintRange::All);
      EXPECT_EQ(d.allow_selection, expect_selection_button);
      EXPECT_EQ(d.help_context, 40);
      EXPECT_EQ(frame().PnlStatusMessage->caption, "Print text in current edit window");
      d.print_range = range;
      d.copies = copies;
      return true;
    });
  }
  std::size_t Pages() {
    return backend.printer().jobs().empty() ? 0 : backend.printer().jobs().back().pages.size();
  }
  void ExpectIdle() {
    EXPECT_EQ(app->cursor(), platform::Cursor::Default);
    EXPECT_EQ(frame().PnlStatusMessage->caption, "");
  }
  TFileWindow* w = nullptr;
};

TEST_F(PrintingTest, PrintLineTextCutsTheFirstAndLastLinesOfTheRange) {
  Load("0123456789\r\nabcdefghij\r\n" + std::string(300, 'x'));
  struct Case {
    T_PrintRange range;
    int line;
    std::string printed;
  } cases[] = {
      {{0, 0, 2, 300, 1}, 0, "0123456789"},
      {{0, 0, 2, 300, 1}, 2, std::string(300, 'x')},   // a long line whole
      {{0, 0, 2, 1000, 1}, 2, std::string(300, 'x')},  // an end past the line's end
      {{0, 3, 1, 4, 1}, 0, "3456789"},                  // from the start column
      {{0, 3, 1, 4, 1}, 1, "abcd"},                     // up to, not including, the end column
      {{1, 2, 1, 5, 1}, 1, "cde"},                      // one line: cut first, then the start removed
      {{0, 0, 1, 0, 1}, 1, ""},                         // a selection ending after a break
      {{0, 255, 1, 255, 1}, 0, ""},                     // a start past the line's end
      {{2, 250, 2, 300, 1}, 2, std::string(50, 'x')},
      {{2, 260, 2, 280, 1}, 2, std::string(20, 'x')},
  };
  for (const Case& c : cases) {
    w->PrintRange = c.range;
    EXPECT_EQ(w->PrintLineText(c.line), c.printed)
        << c.range.FirstLine << "," << c.range.FirstCol << " - " << c.range.LastLine << "," << c.range.LastCol;
  }
}

// Every character of a line longer than the page is printed: each row behind the margin, broken
// after its last blank that fits, or at the page's width where no blank does.
TEST_F(PrintingTest, ALongLinePrintsWholeInRowsBehindTheMarginBrokenAfterABlank) {
  std::string words;  // 483 characters
  for (int n = 1; words.size() < 483; ++n) words += (words.empty() ? "" : " ") + std::string(1 + n % 9, 'a' + n % 26);
  words.resize(483);
  std::string umlauts;  // 300 characters of 2 bytes each, in words of five
  for (int n = 0; n < 50; ++n) umlauts += "üüüüü ";
  struct Case {
    std::string line;
    bool broken_after_blanks;
  } cases[] = {{words, true}, {umlauts, true}, {std::string(300, 'x'), false}};
  for (const Case& c : cases) {
    Load("first\r\n" + c.line + "\r\nlast");
    frame().FilePrintBtnClick();
    const Lines rows = printer().PageLines(0);
    ASSERT_GE(rows.size(), 5u) << c.line;
    EXPECT_EQ(rows.front(), "    first");
    EXPECT_EQ(rows.back(), "    last");
    std::string printed;
    for (std::size_t r = 1; r + 1 < rows.size(); ++r) {
      const std::string& row = rows[r];
      ASSERT_EQ(row.substr(0, 4), "    ") << row;
      EXPECT_NE(row[4], ' ') << row;
      if (r + 2 < rows.size() && c.broken_after_blanks) {
        EXPECT_EQ(row.back(), ' ') << row;
      }
      printed += row.substr(4);
    }
    EXPECT_EQ(printed, c.line);
    if (!c.broken_after_blanks) {
      EXPECT_EQ(rows[1], "    " + std::string(96, 'x'));
    }
  }
}

TEST_F(PrintingTest, AUtf8TextPrintsItsCharactersAndAWindows1252TextItsBytes) {
  struct Case {
    std::string text;
    bool utf8;
    Lines printed;
  } cases[] = {
      {"Gr\u00fc\u00dfe\r\n\u4e2d\u6587e\u0301!", true, {"    Gr\u00fc\u00dfe", "    \u4e2d\u6587e\u0301!"}},
      // Ten cells to a line, margin included: the wide characters break between them, the rest
      // behind the margin.
      {"\u4e2d\u6587\u4e2d\u6587", true, {"    \u4e2d\u6587\u4e2d", "    \u6587"}},
      {"Gr\xfc\xdf" "e\x80\r\n\xe4\xb8\xad\xe6\x96", false, {"    Gr\xfc\xdf" "e\x80", "    \xe4\xb8\xad\xe6\x96"}},
      {"\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6", false, {"    \xe4\xb8\xad\xe6\x96\x87", "    \xe4\xb8\xad\xe6"}},
  };
  printer().page_width = 100;
  for (const Case& c : cases) {
    Load(c.text);
    ASSERT_EQ(w->Memo->Utf8(), c.utf8);
    frame().FilePrintBtnClick();
    EXPECT_EQ(printer().PageLines(0), c.printed) << c.text;
    for (const auto& piece : printer().jobs().back().pages[0])
      EXPECT_EQ(piece.charset, c.utf8 ? platform::Charset::Utf8 : platform::Charset::Windows1252) << c.text;
  }
}

TEST_F(PrintingTest, ThePrintButtonPrintsTheWholeTextOnceBehindTheMarginInTheWindowsFont) {
  Load("first\r\n\r\n\tx\r\nlast\r\n");
  platform::Font font;
  font.name = "Liberation Mono";
  font.size = 11;
  w->Memo->SetFont(font);
  frame().FilePrintBtnClick();
  ASSERT_EQ(printer().jobs().size(), 1u);
  EXPECT_TRUE(printer().jobs()[0].ended);
  EXPECT_EQ(printer().jobs()[0].font, font);
  EXPECT_EQ(printer().PageLines(0), (Lines{"    first", "        x", "    last"}));
  // The empty line is 20 high, the tab line 22 with its blanks; no line for the end of the text.
  EXPECT_EQ(printer().PageTops(0), (std::vector<int>{0, 42, 64}));
  EXPECT_EQ(Pages(), 1u);
  ExpectIdle();
}

TEST_F(PrintingTest, ThePrintDialogPrintsTheSelectionInAsManyCopiesEachOnNewPages) {
  Load("one\r\ntwo\r\nthree\r\nfour", 1, 11);  // "ne" .. "th"
  AnswerPrint(platform::PrintRange::Selection, 2, true);
  frame().FilePrintClick();
  ASSERT_EQ(Pages(), 2u);
  for (std::size_t page = 0; page < 2; ++page)
    EXPECT_EQ(printer().PageLines(page), (Lines{"    ne", "    two", "    th"})) << page;
  EXPECT_EQ(w->PrintRange.Copies, 2);

  // The button afterwards prints one copy of everything.
  frame().FilePrintBtnClick();
  EXPECT_EQ(Pages(), 1u);
  EXPECT_EQ(printer().PageLines(0).size(), 4u);
  ExpectIdle();
}

// The 32-bit dialog sets the printer's own copy count; the 16-bit one has a field of its own.
TEST_F(PrintingTest, TheDialogStartsAtOneCopyAndTheChosenCountIsPrinted) {
  Load("a");
  platform::Printer().copies = 5;
  for (int round = 0; round < 2; ++round) {
    AnswerPrint(platform::PrintRange::All, 3, false);  // seen with 1 each time
    frame().FilePrintClick();
    EXPECT_EQ(Pages(), 3u);
  }
  EXPECT_EQ(platform::Printer().copies, (test_support::PerBuild{3, 5}()));
  frame().FilePrintBtnClick();
  EXPECT_EQ(Pages(), 1u);
}

TEST_F(PrintingTest, WithoutASelectionTheDialogOffersNoSelectionAndPrintsEverything) {
  Load("a\r\nb", 1);
  AnswerPrint(platform::PrintRange::All, 1, false);
  frame().FilePrintClick();
  EXPECT_EQ(printer().PageLines(0), (Lines{"    a", "    b"}));

  backend.AnswerDialog<PrintDialog>(DialogKind::Print, [](PrintDialog&) { return false; });
  frame().FilePrintClick();
  EXPECT_EQ(printer().jobs().size(), 1u);
  ExpectIdle();
}

TEST_F(PrintingTest, MarginsOfZeroAndFortyAndWrappedLines) {
  Load("abc\r\n\r\ndef");
  w->LeftMargin = 0;
  frame().FilePrintBtnClick();
  EXPECT_EQ(printer().PageLines(0), (Lines{"abc", "def"}));
  w->LeftMargin = 40;
  frame().FilePrintBtnClick();
  EXPECT_EQ(printer().PageLines(0), (Lines{std::string(40, ' ') + "abc", std::string(40, ' ') + "def"}));

  // Wrapped, the display lines are printed: each piece behind the margin.
  w->LeftMargin = 1;
  w->Memo->SetMetrics(platform::MemoMetrics::Fixed(8, 16));
  w->Memo->SetViewWidth(8 * 6);
  Load("aaaa bbbb cccc");
  w->SetWordWrap(true);
  ASSERT_EQ(w->Memo->LineCount(), 3);
  frame().FilePrintBtnClick();
  EXPECT_EQ(printer().PageLines(0), (Lines{" aaaa ", " bbbb ", " cccc"}));
}

TEST_F(PrintingTest, LongJobsShowThePageInTheStatusLine) {
  printer().page_height = 110;  // four lines to a page
  Load("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9");
  std::vector<std::string> shown;
  printer().on_page_started = [&](int) {
    shown.push_back(frame().PnlStatusMessage->caption);
    EXPECT_EQ(app->cursor(), platform::Cursor::HourGlass);
  };
  frame().FilePrintBtnClick();
  EXPECT_EQ(Pages(), 3u);
  EXPECT_EQ(shown, (std::vector<std::string>{"Printing page 2...", "Printing page 3..."}));
  ExpectIdle();
}

TEST_F(PrintingTest, AJobThatCannotStartGoesToTheGeneralErrorReport) {
  Load("text");
  printer().refuse_message = "The printer is not ready";
  backend.AnswerMessage(ModalResult::Ok, "The printer is not ready");
  app->Guard([&] { frame().FilePrintBtnClick(); });
  EXPECT_TRUE(printer().jobs().empty());
  EXPECT_FALSE(platform::Printer().IsOpen());
  ExpectIdle();
}

// The end of a job is where a printer or a file says it did not get everything.
TEST_F(PrintingTest, AJobThatDoesNotEndWholeGoesToTheGeneralErrorReport) {
  Load("text");
  printer().end_failure = "Unable to print to \"out.pdf\".";
  backend.AnswerMessage(ModalResult::Ok, "Unable to print to \"out.pdf\".");
  app->Guard([&] { frame().FilePrintBtnClick(); });
  ASSERT_EQ(printer().jobs().size(), 1u);
  EXPECT_TRUE(printer().jobs()[0].ended);
  EXPECT_FALSE(platform::Printer().IsOpen());
  ExpectIdle();
}

// Page Setup: the field starts at the window's margin; OK reads it as a whole number within 0 to 40.
TEST_F(PrintingTest, PageSetupSetsTheMarginOfThisWindowOnly) {
  struct Case {
    const char* typed;
    ModalResult closed_with;
    int margin;
  } cases[] = {
      {"12", ModalResult::Ok, 12}, {"99", ModalResult::Ok, 40},   {"abc", ModalResult::Ok, 0},
      {"", ModalResult::Ok, 0},    {"-3", ModalResult::Ok, 0},    {" 7", ModalResult::Ok, 7},
      {"7 ", ModalResult::Ok, 0},  {"99999999999", ModalResult::Ok, 0}, {"$1F", ModalResult::Ok, 31},
      {"20", ModalResult::Cancel, 4},
  };
  for (const Case& c : cases) {
    w->LeftMargin = 4;
    backend.AnswerForm("SimplePageSetupDialog", [&](platform::Form& form) {
      auto& d = static_cast<TSimplePageSetupDialog&>(form);
      EXPECT_EQ(d.caption, "Page Setup");
      EXPECT_EQ(d.help_context, 40);
      EXPECT_EQ(d.ValLeft->value, 4);
      EXPECT_EQ(d.ValLeft->text, "4");
      EXPECT_EQ(d.ValLeft->min_value, 0);
      EXPECT_EQ(d.ValLeft->max_value, 40);
      d.ValLeft->TypeText(c.typed);
      if (c.closed_with == ModalResult::Ok) d.BtnOK->Click();
      else d.BtnCancel->Click();
      return form.modal_result;
    });
    frame().FilePageSetupClick();
    EXPECT_EQ(w->LeftMargin, c.margin) << c.typed;
  }
  frame().FileNewClick();
  EXPECT_EQ(active()->LeftMargin, 4);
  EXPECT_EQ(window(1)->LeftMargin, 4);
}

TEST_F(PrintingTest, PageSetupHelpShowsItsContext) {
  backend.AnswerForm("SimplePageSetupDialog", [](platform::Form& form) {
    static_cast<TSimplePageSetupDialog&>(form).BtnHelp->Click();
    return ModalResult::Cancel;
  });
  frame().FilePageSetupClick();
  bool helped = false;
  for (const auto& e : backend.shown())
    if (e.kind == platform::ShownEvent::Kind::Help && e.text == "context PENNA.HLP" && e.help_context == 40) helped = true;
  EXPECT_TRUE(helped);
}

}  // namespace
}  // namespace penna
