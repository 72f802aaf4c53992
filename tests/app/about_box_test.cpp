// Tests of the About box: its texts, its layout and its modal showing.
#include "app/about_box.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/application.h"
#include "ui/headless/headless_backend.h"
#include "support/per_build.h"

namespace penna {
namespace {

using platform::Bevel;
using platform::Control;
using platform::ModalResult;
using platform::TextAlign;

// Expectations read this through kIdent(), so one test text serves both builds; the two strings
// differ only in the bit count.
const test_support::PerBuild<std::string> kIdent{"Penna v2.5 (32 bit)", "Penna v2.5 (16 bit)"};

// Creates the box anew for each test on a headless backend without showing it, so a test can read
// its properties directly or script an answer first and then call ShowModal.
class AboutBoxTest : public ::testing::Test {
 protected:
  AboutBoxTest() : app(backend) {
    // The frame comes first in the program; the About box is a further form.
    app.CreateForm<platform::Form>("MainWindow");
    box = app.CreateForm<TAboutBox>();
  }
  void TearDown() override {
    // The streamed text is evaluated only when the expectation fails, so front() is not reached
    // while the list is empty.
    EXPECT_TRUE(backend.failures().empty()) << backend.failures().front();
    EXPECT_TRUE(backend.ScriptDone());
  }

  // Must stay declared before app, which is constructed from it: members are built in this order
  // and destroyed in reverse, so the backend outlives the application.
  platform::HeadlessBackend backend;
  platform::Application app;
  TAboutBox* box = nullptr;
};

TEST_F(AboutBoxTest, CreationSetsTheFourTexts) {
  EXPECT_EQ(box->name(), "AboutBox");
  EXPECT_EQ(box->ProgramIdent->caption.get(), kIdent());
  EXPECT_EQ(box->ProgramTitle->caption.get(), "Text Editor");
  // Only a fragment of this text and of the next is checked, so their wording can change without
  // touching the test.
  EXPECT_NE(box->Copyright->caption->find("(c)"), std::string::npos);
  EXPECT_NE(box->AuthorEmail->caption->find('@'), std::string::npos);
}

TEST_F(AboutBoxTest, DialogWindow) {
  // The four trailing spaces belong to the expected caption.
  EXPECT_EQ(box->caption.get(), "About this program    ");
  EXPECT_EQ(box->border_style.get(), platform::BorderStyle::Dialog);
  EXPECT_TRUE(box->centered);
  EXPECT_EQ(box->width.get(), 298);
  EXPECT_EQ(box->height.get(), 213);
  EXPECT_FALSE(box->showing());
}

TEST_F(AboutBoxTest, ControlsSitWhereTheyBelong) {
  struct Place {
    const Control* control;
    const Control* parent;
    int left, top, width, height;
  };
  // Positions are relative to the parent named in the row, which is what makes the containment
  // check below work. OKButton, for instance, ends at 178 + 27 = 205 within the box's height of
  // 213, and AuthorEmail at 129 + 21 = 150 within the panel's 161.
  const Place places[] = {
      {box->TextPanel, box, 9, 8, 281, 161},
      {box->ProgramIdent, box->TextPanel, 6, 9, 268, 22},
      {box->ProgramTitle, box->TextPanel, 6, 35, 269, 22},
      {box->ProgramIcon, box->TextPanel, 128, 67, 32, 32},
      {box->Copyright, box->TextPanel, 6, 108, 269, 21},
      {box->AuthorEmail, box->TextPanel, 6, 129, 269, 21},
      {box->OKButton, box, 111, 178, 77, 27},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.control->name());
    EXPECT_EQ(p.control->parent(), p.parent);
    EXPECT_EQ(p.control->left.get(), p.left);
    EXPECT_EQ(p.control->top.get(), p.top);
    EXPECT_EQ(p.control->width.get(), p.width);
    EXPECT_EQ(p.control->height.get(), p.height);
    // Nothing sticks out of its container.
    EXPECT_LE(p.left + p.width, p.parent->width.get());
    EXPECT_LE(p.top + p.height, p.parent->height.get());
  }
  EXPECT_FALSE(box->ProgramIcon->picture->empty());
}

TEST_F(AboutBoxTest, PanelAndLabelsLook) {
  EXPECT_EQ(box->TextPanel->bevel_inner.get(), Bevel::Lowered);
  EXPECT_EQ(box->TextPanel->bevel_outer.get(), Bevel::None);
  EXPECT_EQ(box->TextPanel->border_width.get(), 2);

  struct Look {
    const platform::Label* label;
    int pixel_height;
    bool word_wrap;
  };
  const Look looks[] = {
      {box->ProgramIdent, 19, false},
      {box->ProgramTitle, 19, false},
      {box->Copyright, 13, false},
      {box->AuthorEmail, 13, true},
  };
  for (const Look& l : looks) {
    SCOPED_TRACE(l.label->name());
    EXPECT_EQ(l.label->alignment.get(), TextAlign::Center);
    EXPECT_EQ(l.label->word_wrap.get(), l.word_wrap);
    // A fatal check, because the lines after it read the font. When it fails it leaves the whole
    // test, so the remaining labels and the button go unchecked.
    ASSERT_TRUE(l.label->has_font);
    EXPECT_EQ(l.label->font->name, "MS Sans Serif");
    EXPECT_EQ(l.label->font->Height(), l.pixel_height);
    EXPECT_EQ(l.label->font->color, platform::RgbColor(0, 0, 128));
    EXPECT_TRUE(l.label->font->bold);
    EXPECT_FALSE(l.label->font->italic);
  }

  ASSERT_TRUE(box->OKButton->has_font);
  EXPECT_EQ(box->OKButton->font->name, "System");
  EXPECT_EQ(box->OKButton->font->Height(), 13);
  EXPECT_EQ(box->OKButton->font->color, platform::kBlack);
  EXPECT_TRUE(box->OKButton->font->bold);
}

TEST_F(AboutBoxTest, OkButtonClosesWithOk) {
  EXPECT_EQ(box->OKButton->caption.get(), "OK");
  // Enter presses the default button and Escape the cancel button: both are OK here.
  EXPECT_TRUE(box->OKButton->is_default);
  EXPECT_TRUE(box->OKButton->is_cancel);

  bool was_showing = false;
  // The answer has to be scripted before ShowModal, which runs it while the form is up. It notes
  // the showing state before the click, since the click is what ends the modal loop.
  backend.AnswerForm("AboutBox", [&](platform::Form& form) {
    was_showing = form.showing() && form.in_modal();
    box->OKButton->Click();
    return ModalResult::None;  // the button's result closes it
  });
  EXPECT_EQ(box->ShowModal(), ModalResult::Ok);
  EXPECT_TRUE(was_showing);
  EXPECT_FALSE(box->showing());
  // Fatal, so that element 0 is not read from an empty list.
  ASSERT_EQ(backend.shown().size(), 1u);
  EXPECT_EQ(backend.shown()[0].kind, platform::ShownEvent::Kind::ModalForm);
  EXPECT_EQ(backend.shown()[0].text, "AboutBox");
}

TEST_F(AboutBoxTest, ShowsAgainAfterTheCloseBoxWithTheSameTexts) {
  // The two answers are used up in order: the first ShowModal meets the close box and gives
  // Cancel, the second meets the button and gives Ok. The same form object serves both showings.
  backend.AnswerForm("AboutBox", [](platform::Form& form) {
    form.Close();  // the close box
    return ModalResult::None;
  });
  backend.AnswerForm("AboutBox", [this](platform::Form&) {
    box->OKButton->Click();
    return ModalResult::None;
  });
  EXPECT_EQ(box->ShowModal(), ModalResult::Cancel);
  EXPECT_EQ(box->ShowModal(), ModalResult::Ok);
  EXPECT_EQ(box->ProgramIdent->caption.get(), kIdent());
  EXPECT_EQ(box->ProgramTitle->caption.get(), "Text Editor");
}

}  // namespace
}  // namespace penna
