// Every menu item, tool-bar button and pop-up item that the command state enables does something.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program.h"
#include "editor/file_window.h"
#include "ui/application.h"
#include "ui/clipboard.h"
#include "ui/controls.h"
#include "ui/headless/headless_backend.h"
#include "platform/os/ini_file.h"
#include "support/temp_dir.h"

namespace penna {
namespace {

// Ctrl+Q is bound to an item only so that the key types nothing: doing nothing is its job.
const std::set<std::string> kNoOperationByDesign = {"MnuKeyCtrlQ"};

enum class Where { Menu, ToolBar, Popup };

struct Command {
  Where where;
  std::string name;
};

// One run of the program, with two edit windows and everything the commands could act on; the
// active text is modified unless saved_text (some commands are enabled only then).
struct Session {
  explicit Session(bool saved_text = false) {
    backend.on_failure = nullptr;  // unanswered dialogs and boxes are recorded, and that is what is looked at
    platform::SetSettingsFolder(settings.path());
    app = std::make_unique<platform::Application>(backend);
    app->exe_name = "/usr/bin/penna";
    CreateProgramForms(*app);
    app->main_form()->Show();
    app->Idle();
    TMainWindow& f = frame();
    f.OpenFileWindow(dir.Write("b.txt", "second window"), false);
    f.OpenFileWindow(dir.Write("a.txt", "()(two)\r\nthree\r\n"), false);
    f.FileWindow(1)->window_state = platform::WindowState::Minimized;  // an icon to arrange
    platform::Memo& memo = *f.ActiveFileWindow()->Memo;
    memo.SetSelStart(1);
    memo.TypeChar('X');  // modified, with something to undo
    memo.SetSelStart(3);
    memo.SetSelLength(5);  // "(two)", between two pairs of brackets
    if (saved_text) memo.SetModified(false);
    backend.clipboard().SetText("clip");
    ProgramOf(*app).SearchOptions->FindText = "two";
    ProgramOf(*app).SearchOptions->LastAction = T_SearchOptions::kActionFind;
    f.UpdateStatus(true);
    app->Idle();
    backend.ClearShown();
  }
  ~Session() {
    app.reset();
    platform::SetSettingsFolder("");
  }

  TMainWindow& frame() { return *ProgramOf(*app).MainWindow; }

  platform::SpeedButton* Button(const std::string& name) {
    for (platform::Control* c : frame().PnlToolBar->children())
      if (c->name() == name) return dynamic_cast<platform::SpeedButton*>(c);
    return nullptr;
  }

  // Whether the command is enabled, and a way to click it.
  bool Enabled(const Command& c) {
    switch (c.where) {
      case Where::Menu: return frame().MnuMainWindow->FindByName(c.name)->enabled;
      case Where::ToolBar: return Button(c.name)->enabled;
      case Where::Popup: return frame().ActiveFileWindow()->MnuPopup->FindByName(c.name)->enabled;
    }
    return false;
  }
  void Click(const Command& c) {
    switch (c.where) {
      case Where::Menu: frame().MnuMainWindow->FindByName(c.name)->Click(); break;
      case Where::ToolBar: Button(c.name)->Click(); break;
      case Where::Popup: frame().ActiveFileWindow()->MnuPopup->FindByName(c.name)->Click(); break;
    }
  }

  // Everything a click could observably change, written out.
  std::string State() {
    std::ostringstream out;
    TMainWindow& f = frame();
    for (const platform::ShownEvent& e : backend.shown()) {
      if (e.kind != platform::ShownEvent::Kind::Beep) out << "shown " << platform::ShownKindName(e.kind) << ' ' << e.text << '\n';
    }
    out << "showing " << f.showing() << " terminated " << app->terminated() << '\n';
    out << "options" << f.Backup << f.Path << f.InsertMode << f.GrayReadOnly << f.ROifModified << f.WordWrapAll
        << f.ReadOnlyAll << f.show_hint.get() << f.PnlToolBar->visible.get() << f.PnlStatusBar->visible.get() << ' '
        << f.DlgDflFont->font.name << f.DlgDflFont->font.size << '\n';
    for (const std::string& h : f.FileHistory->Items) out << "history " << h << '\n';
    out << "print jobs "  // the print button prints without a dialog
        << backend.printer().jobs().size() << '\n';
    platform::Clipboard& clip = platform::TheClipboard();
    out << "clipboard " << clip.HasText() << ' ' << clip.Text() << '\n';
    for (int i = 0; i < f.MdiChildCount(); ++i) {
      TFileWindow* w = f.FileWindow(i);
      const platform::Memo& m = *w->Memo;
      out << "window " << w->caption.get() << ' ' << static_cast<int>(w->window_state.get()) << ' ' << w->left.get()
          << ',' << w->top.get() << ',' << w->width.get() << ',' << w->height.get() << " text [" << m.Text() << "] sel "
          << m.SelStart() << '+' << m.SelLength() << " ro " << m.ReadOnly() << " wrap " << m.WordWrap() << " mod "
          << m.Modified() << " font " << m.Font().name << m.Font().size << '\n';
    }
    return out.str();
  }

  platform::HeadlessBackend backend;
  test_support::TempDir dir;
  test_support::TempDir settings;
  std::unique_ptr<platform::Application> app;
};

std::vector<Command> AllCommands() {
  Session s;
  std::vector<Command> out;
  std::function<void(platform::MenuItem*, Where)> walk = [&](platform::MenuItem* menu, Where where) {
    for (int i = 0; i < menu->Count(); ++i) {
      platform::MenuItem* item = menu->Items(i);
      if (item->Count() > 0) walk(item, where);  // a header or submenu: its items are the commands
      else if (!item->IsSeparator()) out.push_back({where, item->name()});
    }
  };
  walk(s.frame().MnuMainWindow, Where::Menu);
  for (platform::Control* c : s.frame().PnlToolBar->children())
    if (dynamic_cast<platform::SpeedButton*>(c)) out.push_back({Where::ToolBar, c->name()});
  walk(s.frame().ActiveFileWindow()->MnuPopup, Where::Popup);
  return out;
}

TEST(EnabledCommandsTest, EveryEnabledCommandDoesSomethingObservable) {
  const std::vector<Command> commands = AllCommands();
  ASSERT_GT(commands.size(), 50u);
  std::set<std::string> seen;
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    seen.insert(c.name);
    auto session = std::make_unique<Session>();
    if (!session->Enabled(c)) session = std::make_unique<Session>(true);
    Session& s = *session;
    if (!s.Enabled(c)) {
      ADD_FAILURE() << c.name << " is disabled where it should have something to act on; the test state needs more";
      continue;
    }
    const std::string before = s.State();
    s.app->Guard([&] { s.Click(c); });
    const bool changed = s.State() != before;
    if (kNoOperationByDesign.contains(c.name)) {
      EXPECT_FALSE(changed) << c.name << " is meant to do nothing";
    } else {
      EXPECT_TRUE(changed) << c.name << " is enabled, but clicking it changed nothing";
    }
  }
  for (const std::string& name : kNoOperationByDesign) EXPECT_TRUE(seen.contains(name)) << name << " is no command";
}

}  // namespace
}  // namespace penna
