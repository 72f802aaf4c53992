// The About box's layout and its creation handler.
#include "app/about_box.h"

#include <string>

#include "util/build_variant.h"

namespace penna {

using platform::Bevel;
using platform::BorderStyle;
using platform::Font;
using platform::Label;
using platform::ModalResult;
using platform::TextAlign;

namespace {

constexpr platform::Color kNavy = platform::RgbColor(0, 0, 128);

// The labels' look: centred navy bold text of the given pixel height.
void StyleLabel(Label* label, int pixel_height, bool word_wrap) {
  label->alignment = TextAlign::Center;
  label->word_wrap = word_wrap;
  Font font;
  font.name = "MS Sans Serif";
  font.size = Font::SizeForHeight(pixel_height);
  font.color = kNavy;
  font.bold = true;
  label->font = font;
  label->has_font = true;
}

}  // namespace

TAboutBox::TAboutBox() : Form("AboutBox") {
  caption = "About this program    ";
  border_style = BorderStyle::Dialog;
  centered = true;
  width = 298;
  height = 213;

  TextPanel = Make<platform::Panel>(this, "TextPanel");
  TextPanel->SetBounds(9, 8, 281, 161);
  TextPanel->bevel_inner = Bevel::Lowered;
  TextPanel->bevel_outer = Bevel::None;
  TextPanel->border_width = 2;

  // Centred navy bold texts in the panel.
  auto label = [this](const char* name, int l, int t, int w, int h, int pixel_height, bool word_wrap) {
    Label* made = MakeAt<Label>(TextPanel, name, "", l, t, w, h);
    StyleLabel(made, pixel_height, word_wrap);
    return made;
  };
  ProgramIdent = label("ProgramIdent", 6, 9, 268, 22, 19, false);
  ProgramTitle = label("ProgramTitle", 6, 35, 269, 22, 19, false);

  ProgramIcon = Make<platform::Image>(TextPanel, "ProgramIcon");
  ProgramIcon->SetBounds(128, 67, 32, 32);
  ProgramIcon->picture = "accessories-text-editor";

  Copyright = label("Copyright", 6, 108, 269, 21, 13, false);
  AuthorEmail = label("AuthorEmail", 6, 129, 269, 21, 13, true);

  OKButton = MakeAt<platform::Button>(this, "OKButton", "OK", 111, 178, 77, 27);
  OKButton->modal_result = ModalResult::Ok;
  // Enter and Escape both close the box.
  OKButton->is_default = true;
  OKButton->is_cancel = true;
  Font button_font;
  button_font.name = "System";
  button_font.size = Font::SizeForHeight(13);
  button_font.color = platform::kBlack;
  button_font.bold = true;
  OKButton->font = button_font;
  OKButton->has_font = true;

  OnCreate = [this] { FormCreate(); };
}

void TAboutBox::FormCreate() {
  ProgramIdent->caption = std::string("Penna v") + kVersion + (kSixteenBit ? " (16 bit)" : " (32 bit)");
  ProgramTitle->caption = "Text Editor";
  // Short, so it still fits the label when a wider font stands in for the one asked for.
  Copyright->caption = "(c) 2026 The Penna developers";
  AuthorEmail->caption = "penna-dev@example.org";
}

}  // namespace penna
