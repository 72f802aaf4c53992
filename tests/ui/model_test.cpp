// The window-system model: shortcuts, menu routing, MDI window order, close queries, hints.
#include <gtest/gtest.h>

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/headless/headless_backend.h"

namespace penna::platform {
namespace {

// Drives forms, menus and controls through a HeadlessBackend and checks what the model reports
// back. The shortcut table is tested by itself; the other tests share a fixture holding an
// application, one MDI frame and a File menu with a Save item on F2. Lambdas set as handlers write
// to counters or lists, and these are compared with the expected calls and their order. Scripted
// dialog answers and the client size go into the backend before the call that uses them.
TEST(ShortcutTest, ParsesAndPrintsTheMenuForms) {
  // Function keys count on from kKeyF1, so F6 is kKeyF1 + 5. The three flags are Ctrl, Shift and
  // Alt, in that order.
  const std::pair<const char*, Shortcut> cases[] = {
      {"F2", {kKeyF1 + 1, false, false, false}},
      {"Shift+F6", {kKeyF1 + 5, false, true, false}},
      {"Ctrl+Shift+6", {'6', true, true, false}},
      {"Ctrl+Alt+X", {'X', true, false, true}},
      {"Alt+X", {'X', false, false, true}},
      {"Del", {kKeyDelete, false, false, false}},
      {"Ins", {kKeyInsert, false, false, false}},
      {"Ctrl+Enter", {kKeyEnter, true, false, false}},
      {"Ctrl+F4", {kKeyF1 + 3, true, false, false}},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(Shortcut::Parse(text), expected) << text;
    EXPECT_EQ(Shortcut::Parse(text).ToText(), text);
  }
  // Text that cannot be read gives an empty shortcut: an unknown modifier spoils the whole text
  // even with a plain letter behind it.
  EXPECT_TRUE(Shortcut::Parse("").empty());
  EXPECT_TRUE(Shortcut::Parse("Hyper+Q").empty());
  EXPECT_TRUE(Shortcut::Parse("F13").empty());
}

class ModelTest : public ::testing::Test {
 protected:
  ModelTest() {
    frame = app.CreateForm<Form>("Frame", FormStyle::MdiFrame);
    frame->MakeMainMenu("Menu");
    file = frame->menu->Add("MnuFile", "&File");
    // HandleShortcut runs this handler before it looks at the item, so the counter shows each
    // refresh of the menu.
    file->OnClick = [this](MenuItem&) { ++header_clicks; };
    save = file->Add("MnuSave", "&Save", "F2", "Save|Save the text");
    save->OnClick = [this](MenuItem&) { ++saves; };
  }
  Form* AddChild(const std::string& name) {
    auto child = std::make_unique<Form>(name);
    // Ownership passes to the frame here; callers get a plain pointer that lasts only as long as
    // the child does.
    return frame->AddMdiChild(std::move(child));
  }
  std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (int i = 0; i < frame->MdiChildCount(); ++i) names.push_back(frame->MdiChildren(i)->name());
    return names;
  }
  HeadlessBackend backend;
  // Declared after backend because it is built on it, and so destroyed before it.
  Application app{backend};
  Form* frame;
  MenuItem* file;
  MenuItem* save;
  int header_clicks = 0;
  int saves = 0;
};

TEST_F(ModelTest, AShortcutRefreshesItsMenuThenRunsTheItemOnlyWhenEnabled) {
  EXPECT_TRUE(app.HandleShortcut(Shortcut::Parse("F2")));
  EXPECT_EQ(header_clicks, 1);
  EXPECT_EQ(saves, 1);
  save->enabled = false;
  // The header still runs for a disabled item, so header_clicks rises to 2 while saves stays at 1.
  EXPECT_FALSE(app.HandleShortcut(Shortcut::Parse("F2"))) << "a disabled item leaves the key to the control";
  EXPECT_EQ(header_clicks, 2);
  EXPECT_EQ(saves, 1);
  // The header's refresh may enable the item just in time.
  file->OnClick = [this](MenuItem&) { save->enabled = true; };
  // Save is still disabled when the key arrives; the new header handler enables it before the
  // check, so the item runs.
  EXPECT_TRUE(app.HandleShortcut(Shortcut::Parse("F2")));
  EXPECT_EQ(saves, 2);
  EXPECT_FALSE(app.HandleShortcut(Shortcut::Parse("F3")));
}

TEST_F(ModelTest, MdiChildrenKeepWindowOrderWithTheActiveOneFirst) {
  AddChild("a");
  AddChild("b");
  AddChild("c");
  EXPECT_EQ(Order(), (std::vector<std::string>{"c", "b", "a"}));
  // Index 2 is "a", the oldest child. It moves to the front and the others keep their order: c b a
  // becomes a c b.
  frame->ActivateMdiChild(frame->MdiChildren(2));
  EXPECT_EQ(Order(), (std::vector<std::string>{"a", "c", "b"}));
  // Next sends the front window to the back, a c b to c b a; Previous undoes this by bringing the
  // last one to the front.
  frame->Next();
  EXPECT_EQ(Order(), (std::vector<std::string>{"c", "b", "a"}));
  frame->Previous();
  EXPECT_EQ(Order(), (std::vector<std::string>{"a", "c", "b"}));
}

TEST_F(ModelTest, FreedChildLeavesTheOrderAtOnceAndIsDestroyedAtTheNextIdleMoment) {
  Form* a = AddChild("a");
  AddChild("b");
  bool destroyed = false;
  a->OnClose = [](CloseAction& action) { action = CloseAction::Free; };
  a->OnDestroy = [&] { destroyed = true; };
  // Close succeeds although the form still exists. The pointer a stays valid until Idle runs and
  // must not be used after that.
  EXPECT_TRUE(a->Close());
  EXPECT_EQ(Order(), std::vector<std::string>{"b"});
  EXPECT_FALSE(destroyed);
  app.Idle();
  EXPECT_TRUE(destroyed);
}

TEST_F(ModelTest, FrameCloseAsksChildrenInWindowOrderThenItselfAndStopsAtTheFirstRefusal) {
  std::vector<std::string> asked;
  for (const char* name : {"a", "b", "c"}) {
    Form* child = AddChild(name);
    // The name is captured by value, since the loop variable changes with each round; asked is
    // shared by reference.
    child->OnCloseQuery = [&asked, name](bool& can) {
      asked.push_back(name);
      can = std::string(name) != "b";
    };
  }
  // The answer is left untouched, which counts as consent: the second Close succeeds.
  frame->OnCloseQuery = [&](bool&) { asked.push_back("frame"); };
  EXPECT_FALSE(frame->Close());
  // The newest child is asked first. The refusal of "b" ends the round, so neither "a" nor the
  // frame is asked.
  EXPECT_EQ(asked, (std::vector<std::string>{"c", "b"}));
  EXPECT_FALSE(app.terminated());
  asked.clear();
  // The refused close left the order as it was, so index 1 is still "b". Without a handler it
  // consents and leaves no entry in the list.
  frame->MdiChildren(1)->OnCloseQuery = nullptr;
  EXPECT_TRUE(frame->Close());
  EXPECT_EQ(asked, (std::vector<std::string>{"c", "a", "frame"}));
  EXPECT_TRUE(app.terminated());
}

TEST_F(ModelTest, HintsSplitIntoShortAndLongPartsAndReachTheHook) {
  EXPECT_EQ(ShortHint("Save|Save the text"), "Save");
  EXPECT_EQ(LongHint("Save|Save the text"), "Save the text");
  EXPECT_EQ(LongHint("No bar"), "No bar");
  EXPECT_EQ(ShortHint("No bar"), "No bar");
  int calls = 0;
  app.OnHint = [&] { ++calls; };
  app.SetHint("Save|Save the text");
  // Setting the same hint again does not run the hook, so calls stays at 1.
  app.SetHint("Save|Save the text");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(app.hint(), "Save|Save the text");
}

TEST_F(ModelTest, ToggleSpeedButtonFlipsBeforeItsHandlerRuns) {
  auto* bar = frame->Make<Panel>(frame, "Bar");
  auto* button = frame->Make<SpeedButton>(bar, "Btn");
  // With this group index a click toggles the button, and the handler must already see the new
  // state.
  button->group_index = 1;
  bool seen = false;
  button->OnClick = [&] { seen = button->down; };
  button->Click();
  EXPECT_TRUE(seen);
  button->enabled = false;
  // A disabled button ignores the click; otherwise this second one would have released it again.
  button->Click();
  EXPECT_TRUE(button->down);
}

TEST_F(ModelTest, FocusMovesRunExitThenEnterOfTheEditFieldsAndCountOnlyTheProgramsMoves) {
  Form* dialog = app.CreateForm<Form>("Dialog");
  auto* first = dialog->Make<Edit>(dialog, "First");
  auto* second = dialog->Make<Edit>(dialog, "Second");
  auto* list = dialog->Make<ListBox>(dialog, "List");
  std::vector<std::string> events;
  for (Edit* e : {first, second}) {
    e->OnEnter = [&events, e] { events.push_back("enter " + e->name()); };
    e->OnExit = [&events, e] { events.push_back("exit " + e->name()); };
    e->OnChange = [&events, e] { events.push_back("change " + e->name() + (e->Focused() ? " focused" : "")); };
  }
  first->SetFocus();
  first->SetFocus();  // already there: no events
  // Type moves the focus first, so the exit and enter events come before the change, which already
  // sees its field focused.
  second->Type("x");  // typing goes to the field it is typed in
  list->items = std::vector<std::string>{"a", "b"};
  // Choosing a row also takes the focus, hence "exit Second". The list has no handlers here, so
  // nothing records its entry.
  list->Choose(1);
  EXPECT_EQ(events, (std::vector<std::string>{"enter First", "exit First", "enter Second", "change Second focused",
                                              "exit Second"}));
  EXPECT_EQ(dialog->ActiveControl(), list);
  EXPECT_TRUE(list->Focused());
  const int moves = dialog->focus_moves();
  // Reports a move that the window system made: the handlers run as usual, but focus_moves must
  // not rise.
  dialog->FocusFromPeer(first);
  EXPECT_EQ(dialog->focus_moves(), moves) << "the window system already shows its own moves";
  EXPECT_EQ(events.back(), "enter First");
  first->text = std::string("abc");
  first->SelectAll();
  EXPECT_EQ(first->sel_start.get(), 0);
  EXPECT_EQ(first->sel_length.get(), 3);
}

TEST_F(ModelTest, ShowOnlyLoadsAWindowOnceButEveryModalShowingLoadsTheDialog) {
  Form* dialog = app.CreateForm<Form>("Dialog");
  int shows = 0;
  dialog->OnShow = [&] { ++shows; };
  // The answers are used up in order, one for each showing: Cancel for the first, Ok for the
  // second.
  backend.AnswerForm("Dialog", [](Form&) { return ModalResult::Cancel; });
  backend.AnswerForm("Dialog", [](Form&) { return ModalResult::Ok; });
  EXPECT_EQ(dialog->ShowModal(), ModalResult::Cancel);
  EXPECT_EQ(dialog->ShowModal(), ModalResult::Ok);
  EXPECT_EQ(shows, 2);
}

TEST_F(ModelTest, TileDownAndAcrossLayTheWindowsOutInWindowOrder) {
  AddChild("a");
  AddChild("b");
  backend.client_width = 600;
  backend.client_height = 400;
  // Two windows share the height of 400, so the second, "a", starts at 200 and keeps the full
  // width. Across, they share 600 and it starts at 300.
  frame->Arrange(MdiArrangement::TileDown);
  EXPECT_EQ(frame->MdiChildren(0)->top, 0);
  EXPECT_EQ(frame->MdiChildren(1)->top, 200);
  EXPECT_EQ(frame->MdiChildren(1)->width, 600);
  frame->Arrange(MdiArrangement::TileAcross);
  EXPECT_EQ(frame->MdiChildren(1)->left, 300);
  EXPECT_EQ(frame->MdiChildren(1)->height, 400);
}

}  // namespace
}  // namespace penna::platform
