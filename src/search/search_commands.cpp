// Search and replace in an edit window: FindNext, its two directions, the replace loop, and the Find, Replace and Search Again commands.
#include "search/search_commands.h"

#include <memory>
#include <optional>
#include <string>

#include "memo/memo.h"
#include "ui/application.h"
#include "search/find_dialog.h"
#include "search/goto_dialog.h"
#include "util/charset.h"
#include "search/text_search.h"
#include "util/build_variant.h"

namespace penna {

using platform::App;
using platform::ModalResult;
using Pos = platform::Memo::Pos;

namespace {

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

}  // namespace

// The find text in the text's bytes with its scanner, for a loop that searches many times; made
// again when a replacement changes the text's character set.
struct TSearchCommands::PreparedFind {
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

// One busy scope over the passes of a replace loop that asks nothing more; the flag tells Locate.
class TSearchCommands::BusyStretch {
 public:
  BusyStretch(TEditFrame& frame, bool& flag) : busy_(frame, "Searching..."), flag_(flag) { flag_ = true; }
  ~BusyStretch() { flag_ = false; }
  BusyStretch(const BusyStretch&) = delete;
  BusyStretch& operator=(const BusyStretch&) = delete;

 private:
  BusyScope busy_;
  bool& flag_;
};

TSearchCommands::TSearchCommands(TEditFrame& frame, TSearchContext& context)
    : frame_(frame), context_(context), options_(*context.SearchOptions) {}
TSearchCommands::~TSearchCommands() = default;

bool TSearchCommands::Locate(platform::Memo& memo, const PreparedFind& prepared, bool backward) {
  const T_SearchOptions& options = options_;
  const bool from_origin = options.FromOrigin && options.Origin == T_SearchOptions::kOriginEntireText;
  std::optional<BusyScope> busy;
  if (!in_busy_stretch_) busy.emplace(frame_, "Searching...");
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
void TSearchCommands::ReportNotFound() const {
  if (options_.ReportNotFound)
    App().MessageBox(platform::MessageKind::Information, std::string("\"") + options_.FindText + "\" not found",
                     platform::kButtonOk);
}

bool TSearchCommands::RunSearch(platform::Memo& memo, bool backward) {
  if (options_.FindText.empty()) return false;
  const bool found = Locate(memo, PreparedFind(memo, options_), backward);
  if (!found) ReportNotFound();
  return found;
}

bool TSearchCommands::FindNext(platform::Memo& memo) {
  if (options_.FindText.empty()) return false;
  return options_.Backward ? SearchBackward(memo) : SearchForward(memo);
}

bool TSearchCommands::SearchForward(platform::Memo& memo) { return RunSearch(memo, false); }
bool TSearchCommands::SearchBackward(platform::Memo& memo) { return RunSearch(memo, true); }

void TSearchCommands::ReplaceOccurrences(platform::Memo& memo) {
  T_SearchOptions& options = options_;
  if (options.FindText.empty()) return;
  // A read-only text is not changed by a command the user does not see as an edit (Search Again):
  // the next occurrence is found and selected, nothing more.
  if (memo.ReadOnly()) {
    FindNext(memo);
    return;
  }
  if (const std::size_t dropped = InTextCharset(memo, options.ReplaceText.view()).dropped) {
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
  platform::MemoUpdateBatch views(memo, false);
  std::unique_ptr<PreparedFind> prepared;
  const auto stop = [&] {
    views.Close();
    unasked.reset();
  };
  while (go) {
    if (!prepared || prepared->utf8 != memo.Utf8()) prepared = std::make_unique<PreparedFind>(memo, options);
    views.Open();
    if (!Locate(memo, *prepared, options.Backward)) {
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
      const Pos start = memo.SelStart();
      // Again each time: a replacement can make a Windows-1252 text valid UTF-8.
      const platform::ConvertedText replacement = InTextCharset(memo, options.ReplaceText.view());
      if (replacement.dropped > 0) {
        stop();
        RefuseReplacement(replacement.dropped);
        return;
      }
      if (!memo.ReplaceSel(replacement.bytes)) {
        // Full: say so instead of skipping this and every further occurrence without a word.
        options.FromOrigin = false;
        options.ReportNotFound = false;
        stop();
        App().MessageBox(platform::MessageKind::Error, memo.CapacityMessage(), platform::kButtonOk);
        return;
      }
      if (options.Backward) memo.SetSelStart(start);
    }
    options.FromOrigin = false;
    options.ReportNotFound = false;
    if (!ask && go && !unasked) unasked.emplace(frame_, in_busy_stretch_);
  }
  stop();
}

void TSearchCommands::FindClick(platform::Memo& memo) {
  BusyScope hint(frame_, ItemHint(frame_.MnuFind), BusyScope::Cursor::Keep);
  if (context_.FindDialog->ShowModal() != ModalResult::Ok) return;
  T_SearchOptions& options = options_;
  options.FromOrigin = true;
  options.ReportNotFound = true;
  if (!options.FindText.empty()) FindNext(memo);
  // Also with nothing to look for: Search Again then does nothing.
  options.LastAction = T_SearchOptions::kActionFind;
}

void TSearchCommands::FindReplaceClick(platform::Memo& memo) {
  BusyScope hint(frame_, ItemHint(frame_.MnuFindReplace), BusyScope::Cursor::Keep);
  if (context_.ReplaceDialog->ShowModal() != ModalResult::Ok) return;
  T_SearchOptions& options = options_;
  options.FromOrigin = true;
  options.ReportNotFound = true;
  if (!options.FindText.empty()) ReplaceOccurrences(memo);
  options.LastAction = T_SearchOptions::kActionReplace;
}

void TSearchCommands::FindAgainClick(platform::Memo& memo) {
  T_SearchOptions& options = options_;
  if (options.LastAction == T_SearchOptions::kActionNone || options.FindText.empty()) return;
  options.FromOrigin = false;
  options.ReportNotFound = true;
  if (options.LastAction == T_SearchOptions::kActionFind) FindNext(memo);
  else ReplaceOccurrences(memo);  // with the stored options, prompting included
}

void TSearchCommands::FindLineClick(platform::Memo& memo) { TGoToLine(frame_, *context_.GotoDialog).Run(memo); }

}  // namespace penna
