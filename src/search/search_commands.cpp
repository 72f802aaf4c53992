// Search and replace in an edit window: FindNext, its two directions, the replace loop, and the Find, Replace and Search Again commands.
#include <memory>
#include <optional>
#include <string>

#include "editor/file_window.h"
#include "ui/application.h"
#include "search/find_dialog.h"
#include "search/search_options.h"
#include "util/charset.h"
#include "search/text_search.h"
#include "util/build_variant.h"

namespace penna {

using platform::App;
using platform::ModalResult;
using Pos = platform::Memo::Pos;

namespace {

// Set while a replace loop runs its passes without questions inside one busy scope of its own, so
// that the passes do not each put the cursor and the status line back and forth.
bool in_busy_stretch = false;

class BusyStretch {
 public:
  explicit BusyStretch(TEditFrame& frame) : busy_(frame, "Searching...") { in_busy_stretch = true; }
  ~BusyStretch() { in_busy_stretch = false; }
  BusyStretch(const BusyStretch&) = delete;
  BusyStretch& operator=(const BusyStretch&) = delete;

 private:
  BusyScope busy_;
};

// The dialogs' texts are UTF-8, as all the program's strings; a Windows-1252 text holds their
// characters as its own bytes, and none that the set lacks (those are counted).
platform::ConvertedText InTextCharset(const platform::Memo& memo, std::string_view text) {
  if (memo.Utf8()) return {std::string(text), 0};
  return platform::InCharset(text, platform::Charset::Windows1252);
}

// A replacement is put in whole or not at all: leaving characters out would change the text
// behind the user's back.
void RefuseReplacement(std::size_t dropped) {
  App().MessageBox(platform::MessageKind::Error,
                   std::to_string(dropped) + (dropped == 1 ? " character" : " characters") +
                       " of the replace text could not be inserted in Windows-1252, this text's character set",
                   platform::kButtonOk);
}

// The find text in the text's bytes with its scanner, for a loop that searches many times; made
// again when a replacement changes the text's character set.
struct PreparedFind {
  PreparedFind(const platform::Memo& memo, const T_SearchOptions& options)
      : utf8(memo.Utf8()),
        find(InTextCharset(memo, options.FindText.view())),
        // A UTF-8 text is searched by Unicode's case folding and word characters; the 16-bit build
        // and Windows-1252 texts fold a-z and part words at spaces.
        search(SearchPattern{find.bytes, options.CaseSensitive, options.WholeWords, !kSixteenBit && utf8}) {}
  PreparedFind(const PreparedFind&) = delete;
  PreparedFind& operator=(const PreparedFind&) = delete;

  bool utf8;
  platform::ConvertedText find;
  PreparedSearch search;
};

// Finds and selects the next occurrence without a word to the user.
bool Locate(TFileWindow& window, const PreparedFind& prepared, bool backward) {
  const T_SearchOptions& options = *SearchOptions;
  platform::Memo& memo = *window.Memo;
  const bool from_origin = options.FromOrigin && options.Origin == T_SearchOptions::kOriginEntireText;
  std::optional<BusyScope> busy;
  if (!in_busy_stretch) busy.emplace(window.frame(), "Searching...");
  // A character the text's set lacks cannot be in it.
  if (prepared.find.dropped > 0) return false;
  Pos length = 0;
  const Pos found =
      backward ? FindBackward(memo, prepared.search, from_origin ? memo.TextLength() : memo.SelStart(), &length)
               : FindForward(memo, prepared.search, from_origin ? 0 : memo.SelStart() + memo.SelLength(), &length);
  if (found < 0) return false;
  memo.SetSelStart(found);
  memo.SetSelLength(length);
  return true;
}

// The box comes after the cursor and the message panel are back to normal.
void ReportNotFound() {
  if (SearchOptions->ReportNotFound)
    App().MessageBox(platform::MessageKind::Information, std::string("\"") + SearchOptions->FindText + "\" not found",
                     platform::kButtonOk);
}

bool RunSearch(TFileWindow& window, bool backward) {
  if (SearchOptions->FindText.empty()) return false;
  const bool found = Locate(window, PreparedFind(*window.Memo, *SearchOptions), backward);
  if (!found) ReportNotFound();
  return found;
}

}  // namespace

bool TFileWindow::FindNext() {
  if (!SearchOptions || SearchOptions->FindText.empty()) return false;
  return SearchOptions->Backward ? SearchBackward() : SearchForward();
}

bool TFileWindow::SearchForward() { return RunSearch(*this, false); }
bool TFileWindow::SearchBackward() { return RunSearch(*this, true); }

void TFileWindow::ReplaceOccurrences() {
  T_SearchOptions& options = *SearchOptions;
  if (options.FindText.empty()) return;
  // A read-only text is not changed by a command the user does not see as an edit (Search Again):
  // the next occurrence is found and selected, nothing more.
  if (Memo->ReadOnly()) {
    FindNext();
    return;
  }
  if (const std::size_t dropped = InTextCharset(*Memo, options.ReplaceText.view()).dropped) {
    RefuseReplacement(dropped);
    return;
  }
  bool all = options.AllOccurrences;
  bool ask = options.PromptOnReplace;
  const unsigned buttons =
      platform::kButtonYes | platform::kButtonNo | platform::kButtonCancel | (all ? platform::kButtonAll : 0u);
  bool go = true;
  // Once no more questions come, the passes run as one busy stretch.
  std::optional<BusyStretch> unasked;
  // The views are brought up to date once, when a stretch without questions ends or before
  // anything is shown: a box, or the occurrence a question is about.
  platform::MemoUpdateBatch views(*Memo, false);
  std::unique_ptr<PreparedFind> prepared;
  const auto stop = [&] {
    views.Close();
    unasked.reset();
  };
  while (go) {
    if (!prepared || prepared->utf8 != Memo->Utf8()) prepared = std::make_unique<PreparedFind>(*Memo, options);
    views.Open();
    if (!Locate(*this, *prepared, options.Backward)) {
      stop();
      ReportNotFound();
      break;
    }
    bool replace = true;
    if (ask) {
      views.Close();
      switch (App().MessageBox(platform::MessageKind::Confirmation, "Replace this occurrence?", buttons)) {
        case ModalResult::Yes: go = all; break;
        case ModalResult::No: replace = false; go = all; break;
        case ModalResult::All: all = true; ask = false; break;
        default: replace = false; go = false; break;
      }
      views.Open();
    } else {
      go = all;
    }
    if (replace) {
      const Pos start = Memo->SelStart();
      // Again each time: a replacement can make a Windows-1252 text valid UTF-8.
      const platform::ConvertedText replacement = InTextCharset(*Memo, options.ReplaceText.view());
      if (replacement.dropped > 0) {
        stop();
        RefuseReplacement(replacement.dropped);
        return;
      }
      if (!Memo->ReplaceSel(replacement.bytes)) {
        // Full: say so instead of skipping this and every further occurrence without a word.
        options.FromOrigin = false;
        options.ReportNotFound = false;
        stop();
        App().MessageBox(platform::MessageKind::Error, Memo->CapacityMessage(), platform::kButtonOk);
        return;
      }
      if (options.Backward) Memo->SetSelStart(start);
    }
    options.FromOrigin = false;
    options.ReportNotFound = false;
    if (!ask && go && !unasked) unasked.emplace(frame_);
  }
  stop();
}

void TFileWindow::FindClick() {
  BusyScope hint(frame_, ItemHint(frame_.MnuFind), BusyScope::Cursor::Keep);
  if (FindDialog->ShowModal() != ModalResult::Ok) return;
  T_SearchOptions& options = *SearchOptions;
  options.FromOrigin = true;
  options.ReportNotFound = true;
  if (!options.FindText.empty()) FindNext();
  // Also with nothing to look for: Search Again then does nothing.
  options.LastAction = T_SearchOptions::kActionFind;
}

void TFileWindow::FindReplaceClick() {
  BusyScope hint(frame_, ItemHint(frame_.MnuFindReplace), BusyScope::Cursor::Keep);
  if (ReplaceDialog->ShowModal() != ModalResult::Ok) return;
  T_SearchOptions& options = *SearchOptions;
  options.FromOrigin = true;
  options.ReportNotFound = true;
  if (!options.FindText.empty()) ReplaceOccurrences();
  options.LastAction = T_SearchOptions::kActionReplace;
}

void TFileWindow::FindAgainClick() {
  T_SearchOptions& options = *SearchOptions;
  if (options.LastAction == T_SearchOptions::kActionNone || options.FindText.empty()) return;
  options.FromOrigin = false;
  options.ReportNotFound = true;
  if (options.LastAction == T_SearchOptions::kActionFind) FindNext();
  else ReplaceOccurrences();  // with the stored options, prompting included
}

}  // namespace penna
