// A test fixture that runs the editor's forms on the headless back end, in a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program.h"
#include "editor/file_window.h"
#include "ui/application.h"
#include "ui/headless/headless_backend.h"
#include "support/temp_dir.h"

namespace penna::test_support {

// The program as a user meets it, with a script for everything modal and a private settings folder.
class PennaTest : public ::testing::Test {
 protected:
  PennaTest();
  ~PennaTest() override;

  // Creates the frame and the dialogs, as the program entry does; args are the command line.
  void Start(const std::vector<std::string>& args = {}, const std::string& exe = "/usr/bin/penna");
  // Shows the frame (settings, command line, first refresh), as the message loop does first.
  void Show();
  // Start and Show.
  void Launch(const std::vector<std::string>& args = {});
  // One idle moment: the status refresh runs.
  void Idle() { app->Idle(); }

  // The objects of this test's run: the frame, the dialogs, the search state, the help file.
  TProgram& program() { return ProgramOf(*app); }
  TMainWindow& frame() { return *program().MainWindow; }
  TFileWindow* active() { return frame().ActiveFileWindow(); }
  TFileWindow* window(int index) { return frame().FileWindow(index); }
  int windows() { return frame().MdiChildCount(); }
  // Opens a file of the temporary folder, made with these bytes first.
  TFileWindow* OpenWith(const std::string& name, const std::string& bytes, bool read_only = false);
  std::vector<std::string> Captions();

  void TearDown() override;

  platform::HeadlessBackend backend;
  std::unique_ptr<platform::Application> app;
  TempDir dir;
  TempDir settings;
};

}  // namespace penna::test_support
