// The filter list's length in the Preferences dialog: the 16-bit build shows it live and will not close on
// more than 255 characters; the 32-bit build has no limit.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/program.h"
#include "app/preferences_dialog.h"
#include "support/penna_fixture.h"
#include "support/per_build.h"
#include "util/build_variant.h"

namespace penna {
namespace {

using platform::ModalResult;
using test_support::PennaTest;
using test_support::PerBuild;

constexpr platform::Color kRed = platform::RgbColor(255, 0, 0);

class FilterLimitTest : public PennaTest {
 protected:
  void SetUp() override {
    Launch();
    // One filter whose joined text is exactly 255 characters long.
    full = "D|" + std::string(253, 'x');
    frame().SetFileFilter(full);
  }
  void In(std::function<void(TPreferencesDialog&)> session) {
    backend.AnswerForm("PreferencesDialog", [session](platform::Form& form) {
      session(static_cast<TPreferencesDialog&>(form));
      return ModalResult::None;
    });
  }
  // The count the 16-bit build shows; the 32-bit build never touches its hidden labels.
  static void ExpectCount(TPreferencesDialog& d, const char* count, platform::Color color) {
    EXPECT_EQ(d.TxtCharCount->caption.get(), kSixteenBit ? count : "255");
    EXPECT_EQ(d.TxtCharCount->font->color, kSixteenBit ? color : platform::kBlack);
    EXPECT_EQ(d.LblCharCount->font->color, kSixteenBit ? color : platform::kBlack);
  }
  std::string full;
};

TEST_F(FilterLimitTest, TheLimitIsShownOnlyBy16BitAndOkAtExactly255Closes) {
  In([](TPreferencesDialog& d) {
    EXPECT_EQ(d.LblMaxChars->visible.get(), kSixteenBit);
    EXPECT_EQ(d.LblMaxChars->caption.get(), "Max 255 characters.");
    EXPECT_EQ(d.LblCharCount->visible.get(), kSixteenBit);
    EXPECT_EQ(d.TxtCharCount->visible.get(), kSixteenBit);
    ExpectCount(d, "255", platform::kBlack);
    d.BtnOk->Click();
  });
  frame().MnuOptPreferences->Click();
  EXPECT_EQ(frame().DlgFileOpen->filter, full);
}

TEST_F(FilterLimitTest, OneCharacterMoreTurnsRedAndKeepsThe16BitDialogOpenUntilCancel) {
  const std::string longer = "DD|" + std::string(253, 'x');
  In([](TPreferencesDialog& d) {
    d.TxtDescription->Type("DD");
    ExpectCount(d, "255", platform::kBlack);  // counted when the filter is stored
    d.BtnOk->SetFocus();
    ExpectCount(d, "256", kRed);
    d.BtnOk->Click();
  });
  if (kSixteenBit) {
    backend.AnswerMessage(ModalResult::Ok, "Too many characters in filename filters");
    In([longer](TPreferencesDialog& d) {
      EXPECT_EQ(d.TxtFilters->items->at(0), longer) << "the list stays as it was";
      d.Close();  // the close box goes through the same check
    });
    backend.AnswerMessage(ModalResult::Ok, "Too many characters in filename filters");
    In([](TPreferencesDialog& d) { d.BtnCancel->Click(); });
  }
  frame().MnuOptPreferences->Click();
  EXPECT_EQ(frame().DlgFileOpen->filter, (PerBuild<std::string>{longer, full}()));
}

TEST_F(FilterLimitTest, TheCountFollowsNewDeleteAndShortensBackToBlack) {
  In([](TPreferencesDialog& d) {
    d.BtnNew->Click();
    ExpectCount(d, "267", kRed);  // "|New filter|" more
    d.BtnDelete->Click();
    ExpectCount(d, "255", platform::kBlack);
    d.TxtWildcards->Type("*.x");
    d.TxtFilters->Choose(0);
    ExpectCount(d, "5", platform::kBlack);
    d.BtnOk->Click();
  });
  frame().MnuOptPreferences->Click();
  EXPECT_EQ(frame().DlgFileOpen->filter, "D|*.x");
}

}  // namespace
}  // namespace penna
