// The help file against the program: every context opens its page, links resolve, the manual names every command.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ui/common_dialogs.h"
#include "ui/controls.h"
#include "ui/help_file.h"
#include "support/penna_fixture.h"
#include "util/build_variant.h"

namespace penna {
namespace {

using platform::HelpFile;
using platform::HelpTopic;
using platform::MenuItem;
using platform::ShownEvent;
using test_support::PennaTest;

// Compares the built help file with the running program. The file is loaded once, on the first
// call, and then shared by the tests. The HelpManualTest cases look at the file alone: its context
// numbers and its links. The HelpTest cases launch the program, click its menus and buttons, and
// let LastRequestedTopic turn the newest recorded help request into a page id. Names and keys of
// commands are looked up in ManualText, which joins the titles and texts of the pages.
const HelpFile& BuiltHelp() {
  static const HelpFile file = HelpFile::Load(PENNA_TEST_HELP_FILE);
  return file;
}

// Every text a reader of the manual sees, pages and titles together.
const std::string& ManualText() {
  // Built by the first call and kept. The line breaks between title and text keep a searched
  // caption from matching across the seam between two of them.
  static const std::string text = [] {
    std::string all;
    for (const HelpTopic& topic : BuiltHelp().topics()) all += topic.title + "\n" + topic.plain + "\n";
    return all;
  }();
  return text;
}

class HelpTest : public PennaTest {
 protected:
  void SetUp() override { Launch(); }
  // The page the last help request opens, as the viewer picks it.
  std::string LastRequestedTopic() {
    // Goes from the newest event backwards, so other events shown after the request do not matter.
    // An older request stays in the list until ClearShown, and would answer for a click that
    // requested nothing.
    for (auto e = backend.shown().rbegin(); e != backend.shown().rend(); ++e) {
      if (e->kind != ShownEvent::Kind::Help) continue;
      // The recorded text is a word, a space and the file name. Without a space, find gives npos,
      // adding one wraps to 0, and the whole text is compared. EXPECT is used because ASSERT
      // cannot return from a method with a result.
      EXPECT_EQ(e->text.substr(e->text.find(' ') + 1), "PENNA.HLP");
      if (e->text.rfind("contents ", 0) == 0) return BuiltHelp().Contents().id;
      const HelpTopic* topic = BuiltHelp().ForContext(e->help_context);
      // A context without a page gives a text with its number, so the caller's comparison fails
      // with a readable message and no null pointer is followed.
      return topic ? topic->id : "(no page for context " + std::to_string(e->help_context) + ")";
    }
    return "(no help request)";
  }
};

TEST(HelpManualTest, EveryNumberedContextOpensItsPage) {
  const std::pair<int, const char*> contexts[] = {
      {10, "General Information"}, {13, "Preferences"}, {20, "Program Usage"}, {22, "Opening and viewing files"},
      {30, "Searching"},           {31, "Find"},        {32, "Replace"},       {34, "Go to Line"},
      {40, "Printing and Page Setup"}, {93, "Fonts"},
  };
  for (const auto& [context, title] : contexts) {
    const HelpTopic* topic = BuiltHelp().ForContext(context);
    ASSERT_NE(topic, nullptr) << context;
    EXPECT_EQ(topic->title, title) << context;
  }
  // No context is claimed by two pages.
  std::set<int> seen;
  // insert reports false for a number already seen, so a context listed twice on the same page
  // fails as well.
  for (const HelpTopic& topic : BuiltHelp().topics())
    for (int context : topic.contexts) EXPECT_TRUE(seen.insert(context).second) << context << " in " << topic.id;
}

TEST(HelpManualTest, EveryLinkLeadsToAPageAndEveryPageCanBeReachedFromTheContents) {
  const HelpFile& file = BuiltHelp();
  // A page is marked as reached when it is queued, not when it is read. It therefore enters the
  // queue once at most, and pages that link to each other do not keep the walk going.
  std::set<std::string> reached{file.Contents().id};
  std::vector<std::string> queue{file.Contents().id};
  for (const HelpTopic& topic : file.topics()) {
    for (const platform::HelpLink& link : platform::MarkdownLinks(topic.body)) {
      const std::string target = platform::LinkTopic(link.target);
      EXPECT_NE(file.Find(target), nullptr) << topic.id << ": [" << link.text << "](" << link.target << ")";
    }
  }
  while (!queue.empty()) {
    const HelpTopic* topic = file.Find(queue.back());
    queue.pop_back();
    for (const platform::HelpLink& link : platform::MarkdownLinks(topic->body)) {
      const std::string target = platform::LinkTopic(link.target);
      // A dead link was already reported by the loop above. It must not be queued, because the
      // walk follows the result of Find without testing it.
      if (file.Find(target) && reached.insert(target).second) queue.push_back(target);
    }
  }
  for (const HelpTopic& topic : file.topics()) EXPECT_TRUE(reached.count(topic.id)) << topic.id;
  // The contents page comes first and is titled after the program.
  EXPECT_EQ(file.Contents().id, "contents");
  EXPECT_EQ(file.Contents().title, "Penna Help");
}

TEST_F(HelpTest, TheManualNamesEveryMenuCommandWithItsKeyAndEveryToolBarButton) {
  std::vector<const MenuItem*> items;
  // A lambda cannot call itself by name, so it takes itself as the first argument. Items that open
  // a submenu are collected along with the commands inside it.
  auto walk = [&](auto&& self, const MenuItem* menu) -> void {
    for (int i = 0; i < menu->Count(); ++i) {
      const MenuItem* item = menu->Items(i);
      if (!item->IsSeparator()) items.push_back(item);
      self(self, item);
    }
  };
  walk(walk, frame().menu);
  // The popup menu belongs to a file window, so one has to be open before its items can be walked.
  frame().FileNewClick();
  ASSERT_NE(active(), nullptr);
  walk(walk, active()->MnuPopup);
  // Keeps the test from passing on a walk that found few items or none.
  ASSERT_GT(items.size(), 70u);
  for (const MenuItem* item : items) {
    EXPECT_NE(ManualText().find(item->PlainCaption()), std::string::npos) << item->name() << " \""
                                                                         << item->PlainCaption() << "\"";
    const std::string key = item->shortcut->ToText();
    if (!key.empty()) {
      EXPECT_NE(ManualText().find(key), std::string::npos) << item->name() << " " << key;
    }
  }
  int buttons = 0;
  for (platform::Control* control : frame().PnlToolBar->children()) {
    auto* button = dynamic_cast<platform::SpeedButton*>(control);
    if (!button) continue;
    ++buttons;
    const std::string name = platform::ShortHint(button->hint);
    EXPECT_NE(ManualText().find(name), std::string::npos) << button->name() << " \"" << name << "\"";
  }
  // The exact count shows that the loop met the buttons at all; adding or removing a tool bar
  // button means changing it.
  EXPECT_EQ(buttons, 17);
}

TEST_F(HelpTest, BothBuildsFindTheSameFileBesideThemselves) {
  EXPECT_EQ(program().help.file, "PENNA.HLP");
  const std::string built = PENNA_TEST_HELP_FILE;
  // Puts the program's name into the help file's own folder: rfind plus one keeps the slash, so
  // "/b/X.HLP" gives "/b/penna" or "/b/penna16".
  const std::string exe = built.substr(0, built.rfind('/') + 1) + (kSixteenBit ? "penna16" : "penna");
  EXPECT_EQ(platform::FindHelpFile(program().help.file, exe, ""), built);
}

TEST_F(HelpTest, HelpItemsAndF1OpenTheirPages) {
  const std::pair<MenuItem*, const char*> items[] = {
      {frame().MnuHelpIndex, "contents"}, {frame().MnuHelpGeneral, "general"}, {frame().MnuHelpUsage, "usage"},
      {frame().MnuHelpSearch, "searching"}, {frame().MnuHelpPrint, "printing"},
  };
  for (const auto& [item, topic] : items) {
    item->Click();
    EXPECT_EQ(LastRequestedTopic(), topic) << item->name();
  }
  // Without this, a dead F1 would be reported as "printing", the page of the last item above,
  // instead of as no request.
  backend.ClearShown();
  frame().FileNewClick();
  EXPECT_TRUE(app->HandleShortcut(platform::Shortcut::Parse("F1")));
  EXPECT_EQ(LastRequestedTopic(), "contents");
}

// Walks every form of the program, its Help buttons and the help contexts of its forms and system dialogs,
// so a dialog that gains a Help button is checked as soon as it exists.
TEST_F(HelpTest, EveryHelpButtonAndEveryDialogsContextOpensAPage) {
  frame().FileNewClick();
  std::vector<platform::Form*> forms = app->forms();
  // The file window opened above is added here, so its components are checked too.
  for (int i = 0; i < frame().MdiChildCount(); ++i) forms.push_back(frame().MdiChildren(i));
  int contexts = 0, help_buttons = 0;
  for (platform::Form* form : forms) {
    if (form->help_context != 0) {
      ++contexts;
      EXPECT_NE(BuiltHelp().ForContext(form->help_context), nullptr) << form->name() << " " << form->help_context;
    }
    for (platform::Component* component : form->components()) {
      if (auto* dialog = dynamic_cast<platform::CommonDialog*>(component); dialog && dialog->help_context != 0) {
        ++contexts;
        EXPECT_NE(BuiltHelp().ForContext(dialog->help_context), nullptr)
            << form->name() << "." << dialog->name() << " " << dialog->help_context;
      }
      auto* button = dynamic_cast<platform::Button*>(component);
      if (!button) continue;
      std::string caption = button->caption;
      caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
      if (caption != "Help") continue;
      ++help_buttons;
      // Drops the request of the button before, which could otherwise pass for this one's.
      backend.ClearShown();
      button->Click();
      const std::string topic = LastRequestedTopic();
      EXPECT_NE(BuiltHelp().Find(topic), nullptr) << form->name() << "." << button->name() << ": " << topic;
      if (form->help_context != 0) {
        EXPECT_EQ(topic, BuiltHelp().ForContext(form->help_context)->id) << form->name() << "." << button->name();
      }
    }
  }
  // The open, printer-setup, print and font dialogs at least.
  EXPECT_GE(contexts, 4);
  std::cout << contexts << " help contexts and " << help_buttons << " Help buttons checked\n";
}

}  // namespace
}  // namespace penna
