// The 16-bit variant's Preferences dialog: the live length of the filter list and the close check.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/dialogs_registry.h"
#include "dialogs/preferences_dialog.h"
#include "support/penna_fixture.h"
#include "util/build_variant.h"

namespace penna {
namespace {

using platform::ModalResult;
using test_support::PennaTest;

// Opens the Preferences dialog through the menu on the headless back end, with a filter list
// exactly at the limit, and checks the count, its colour and whether the dialog may close. Each
// test queues its dialog sessions and message answers first, in the order they will be met, and
// then clicks the menu item, which plays them. The frame's open dialog is compared last, to see
// whether the edits were taken over.
static_assert(kSixteenBit, "this binary is the 16-bit variant");

constexpr platform::Color kRed = platform::RgbColor(255, 0, 0);

class Preferences16Test : public PennaTest {
 protected:
  void SetUp() override {
    // Comes first because frame() needs the main window that Launch creates.
    Launch();
    // One filter whose joined text is exactly 255 characters long.
    full = "D|" + std::string(253, 'x');
    frame().SetFileFilter(full);
  }
  void In(std::function<void(TPreferencesDialog&)> session) {
    // The session is captured by copy because it runs later, when the menu click opens the form.
    // The cast below relies on this form name standing for a TPreferencesDialog.
    backend.AnswerForm("PreferencesDialog", [session](platform::Form& form) {
      session(static_cast<TPreferencesDialog&>(form));
      return ModalResult::None;
    });
  }
  static void ExpectCount(TPreferencesDialog& d, const char* count, platform::Color color) {
    EXPECT_EQ(d.TxtCharCount->caption.get(), count);
    EXPECT_EQ(d.TxtCharCount->font->color, color);
    EXPECT_EQ(d.LblCharCount->font->color, color);
  }
  std::string full;
};

TEST_F(Preferences16Test, TheLimitIsShownAndOkAtExactly255Closes) {
  In([](TPreferencesDialog& d) {
    EXPECT_TRUE(d.LblMaxChars->visible);
    EXPECT_EQ(d.LblMaxChars->caption.get(), "Max 255 characters.");
    EXPECT_TRUE(d.LblCharCount->visible);
    EXPECT_TRUE(d.TxtCharCount->visible);
    ExpectCount(d, "255", platform::kBlack);
    d.BtnOk->Click();
  });
  frame().MnuOptPreferences->Click();
  EXPECT_EQ(frame().DlgFileOpen->filter, full);
}

TEST_F(Preferences16Test, OneCharacterMoreTurnsRedAndKeepsTheDialogOpenUntilCancel) {
  In([](TPreferencesDialog& d) {
    // Replaces the description "D", so the joined text becomes 2 + 1 + 253 = 256 characters once
    // it is stored.
    d.TxtDescription->Type("DD");
    ExpectCount(d, "255", platform::kBlack);  // counted when the filter is stored
    d.BtnOk->SetFocus();
    ExpectCount(d, "256", kRed);
    // At 256 characters OK is refused: the message queued next appears, and the dialog stays open
    // for another session.
    d.BtnOk->Click();
  });
  backend.AnswerMessage(ModalResult::Ok, "Too many characters in filename filters");
  In([](TPreferencesDialog& d) {
    EXPECT_EQ(d.TxtFilters->items->at(0), "DD|" + std::string(253, 'x')) << "the list stays as it was";
    d.Close();  // the close box goes through the same check
  });
  backend.AnswerMessage(ModalResult::Ok, "Too many characters in filename filters");
  In([](TPreferencesDialog& d) { d.BtnCancel->Click(); });
  frame().MnuOptPreferences->Click();
  EXPECT_EQ(frame().DlgFileOpen->filter, full) << "Cancel leaves the frame's list alone";
}

TEST_F(Preferences16Test, TheCountFollowsNewDeleteAndShortensBackToBlack) {
  In([](TPreferencesDialog& d) {
    d.BtnNew->Click();
    // The bar joining the entries, the 10 characters of "New filter" and the bar before its empty
    // wildcard add 12: 255 + 12 = 267.
    ExpectCount(d, "267", kRed);  // "|New filter|" more
    d.BtnDelete->Click();
    ExpectCount(d, "255", platform::kBlack);
    d.TxtWildcards->Type("*.x");
    // Choosing an entry also stores the wildcard just typed, leaving "D|*.x", 1 + 1 + 3 = 5
    // characters.
    d.TxtFilters->Choose(0);
    ExpectCount(d, "5", platform::kBlack);
    d.BtnOk->Click();
  });
  frame().MnuOptPreferences->Click();
  EXPECT_EQ(frame().DlgFileOpen->filter, "D|*.x");
}

}  // namespace
}  // namespace penna
