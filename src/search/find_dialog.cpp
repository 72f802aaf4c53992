// The Find and Replace dialogs: their layout, filling them from the search state and the selection, storing on OK.
#include "search/find_dialog.h"

#include "editor/edit_frame.h"
#include "ui/application.h"
#include "util/charset.h"
#include "search/search_context.h"
#include "util/short_str.h"

namespace penna {

using platform::Button;
using platform::CheckBox;
using platform::ModalResult;

namespace {

// Builds the Find and Replace dialogs on one shared base and moves their contents to and from the
// stored search options. The base constructor lays out the controls, and each derived constructor
// then hooks its handlers to them. Showing a dialog refills the controls from the options and OK
// writes them back, so cancelling leaves the options alone. Whoever ran ShowModal reads the search
// from the options, not from the dialog.
constexpr int kWidth = 353;
constexpr int kRowStep = 28;    // one text row with its label
constexpr int kOptionStep = 22; // one check box or radio button in a group
constexpr int kGroupFrame = 26; // a group's caption and bottom edge

// A field's text as the search state keeps it: its first 255 bytes, without a character cut in two.
std::string_view Bounded(const std::string& text) {
  // The result points into text, so it must not outlive the string passed in. With 254 ASCII bytes
  // before a two-byte character, the cut falls at 254, not 255.
  return std::string_view(text).substr(0, platform::Utf8CutLength(text, util::ShortStr::kMaxLength));
}

}  // namespace

// Works out the layout from the top down, since each block's place depends on the heights above
// it. Find, with one row and three options, has its groups at 38, 92 high, and its buttons at 140
// in a dialog 175 high. Replace, with two rows and five options, gets 66, 136, 212 and 247.
TSearchDialog::TSearchDialog(TSearchContext& context, TEditFrame* frame, const char* name, const char* title,
                             bool with_replace)
    : Form(name), frame(frame), context_(context) {
  caption = title;
  border_style = platform::BorderStyle::Dialog;
  centered = true;
  const int rows = with_replace ? 2 : 1;
  const int options = with_replace ? 5 : 3;
  const int group_top = 10 + rows * kRowStep;
  const int group_height = kGroupFrame + options * kOptionStep;
  const int buttons_top = group_top + group_height + 10;
  width = kWidth;
  height = buttons_top + 25 + 10;

  // Each field before its label, so the label finds it for its access letter.
  auto text_row = [this](int row, const char* field_name, const char* label_name, const char* text,
                         platform::ComboBox*& field, platform::Label*& label) {
    field = Make<platform::ComboBox>(this, field_name);
    field->SetBounds(84, 8 + row * kRowStep, kWidth - 92, 21);
    label = MakeAt<platform::Label>(this, label_name, text, 8, 12 + row * kRowStep, 74, 13);
    label->focus_control = field;
  };
  text_row(0, "TxtFind", "LblFind", "&Search for:", TxtFind, LblFind);
  // In Find this field and the two replace check boxes stay null, so the shared methods must not
  // touch them.
  if (with_replace) text_row(1, "TxtReplace", "LblReplace", "&Replace with:", TxtReplace, LblReplace);

  GrpOptions = Make<platform::GroupBox>(this, "GrpOptions");
  GrpOptions->SetBounds(8, group_top, 165, group_height);
  GrpOptions->caption = "Options";
  int made = 0;
  auto option = [this, &made](const char* option_name, const char* text) {
    // Counts up as it places, so the order of the calls below is the order on screen: tops at 20,
    // 42, 64, and in Replace 86 and 108.
    return MakeAt<CheckBox>(GrpOptions, option_name, text, 10, 20 + made++ * kOptionStep, 145, 17);
  };
  ChkCase = option("ChkCase", "C&ase sensitive");
  ChkWords = option("ChkWords", "&Whole words only");
  ChkBackward = option("ChkBackward", "Search &Backward");
  if (with_replace) {
    ChkAll = option("ChkAll", "&All occurrences");
    ChkPrompt = option("ChkPrompt", "&Prompt on replace");
  }

  GrpOrigin = Make<platform::RadioGroup>(this, "GrpOrigin");
  GrpOrigin->SetBounds(180, group_top, kWidth - 188, kGroupFrame + 2 * kOptionStep + 8);
  GrpOrigin->caption = "Origin";
  // An item's index is compared with the stored origin and set from it, so the order here must
  // agree with the origin values of T_SearchOptions.
  GrpOrigin->items = std::vector<std::string>{"From &current position", "&Entire text"};
  GrpOrigin->item_index = 0;

  BtnOK = MakeAt<Button>(this, "BtnOK", "O&K", kWidth - 248, buttons_top, 75, 25);
  BtnOK->modal_result = ModalResult::Ok;
  BtnOK->is_default = true;
  BtnCancel = MakeAt<Button>(this, "BtnCancel", "&Cancel", kWidth - 166, buttons_top, 75, 25);
  BtnCancel->modal_result = ModalResult::Cancel;
  BtnCancel->is_cancel = true;
  BtnHelp = MakeAt<Button>(this, "BtnHelp", "&Help", kWidth - 84, buttons_top, 75, 25);
  // Reads help_context at the click, not now, so the number a derived dialog sets in FormCreate is
  // the one used.
  BtnHelp->OnClick = [this] { platform::App().context().help.Context(help_context); };
}

T_SearchOptions& TSearchDialog::Options() const { return *context_.SearchOptions; }

void TSearchDialog::ShowFindPart() {
  const T_SearchOptions& options = Options();
  // A selection within one line is what the user most likely wants to find.
  const std::string selected = frame ? frame->GetSelectionText() : std::string();
  // Falls back to the stored find text when nothing is selected, no frame was given or the
  // selection holds a carriage return. A long selection is shown whole and cut only when stored.
  TxtFind->text = !selected.empty() && selected.find('\r') == std::string::npos ? selected : options.FindText.str();
  TxtFind->items = options.FindHistory.Items;
  ChkCase->checked = options.CaseSensitive;
  ChkWords->checked = options.WholeWords;
  ChkBackward->checked = options.Backward;
  GrpOrigin->item_index = options.Origin;
}

void TSearchDialog::StoreFindPart() {
  T_SearchOptions& options = Options();
  options.FindText = Bounded(TxtFind->text);
  options.CaseSensitive = ChkCase->checked;
  options.WholeWords = ChkWords->checked;
  options.Backward = ChkBackward->checked;
  // An index other than the entire-text one, even one that stands for no button, is stored as the
  // cursor origin.
  options.Origin = GrpOrigin->item_index == T_SearchOptions::kOriginEntireText ? T_SearchOptions::kOriginEntireText
                                                                               : T_SearchOptions::kOriginCursor;
  // Taken from FindText after the cut, so the history gets the same text as the search.
  options.FindHistory.Add(options.FindText.view());
}

TFindDialog::TFindDialog(TSearchContext& context, TEditFrame* frame)
    : TSearchDialog(context, frame, "FindDialog", "Find", false) {
  BtnOK->OnClick = [this] { BtnOKClick(); };
  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
}

void TFindDialog::FormCreate() { help_context = 31; }

void TFindDialog::FormShow() {
  ShowFindPart();
  TxtFind->SetFocus();
  TxtFind->SelectAll();
}

void TFindDialog::BtnOKClick() { StoreFindPart(); }

TReplaceDialog::TReplaceDialog(TSearchContext& context, TEditFrame* frame)
    : TSearchDialog(context, frame, "ReplaceDialog", "Replace", true) {
  BtnOK->OnClick = [this] { BtnOKClick(); };
  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
}

void TReplaceDialog::FormCreate() { help_context = 32; }

void TReplaceDialog::FormShow() {
  ShowFindPart();
  const T_SearchOptions& options = Options();
  TxtReplace->text = options.ReplaceText.str();
  TxtReplace->items = options.ReplaceHistory.Items;
  ChkAll->checked = options.AllOccurrences;
  ChkPrompt->checked = options.PromptOnReplace;
  TxtFind->SetFocus();
  TxtFind->SelectAll();
  TxtReplace->SelectAll();
}

void TReplaceDialog::BtnOKClick() {
  StoreFindPart();
  T_SearchOptions& options = Options();
  // An empty field counts as a replacement: ReplaceOccurrences then puts nothing in place of the
  // match.
  options.ReplaceText = Bounded(TxtReplace->text);
  // ReplaceOccurrences starts from these two: without the first it stops after one occurrence,
  // without the second it asks nothing.
  options.AllOccurrences = ChkAll->checked;
  options.PromptOnReplace = ChkPrompt->checked;
  options.ReplaceHistory.Add(options.ReplaceText.view());
}

}  // namespace penna
