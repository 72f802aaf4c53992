// The common dialogs: open, save, font, print and printer setup, as objects with properties.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ui/component.h"
#include "ui/font.h"

namespace penna::platform {

enum class DialogKind { Open, Save, Font, Print, PrinterSetup };

// A system dialog run by Execute, which the back end answers; true when the user confirmed.
class CommonDialog : public Component {
 public:
  explicit CommonDialog(std::string name, DialogKind kind) : Component(std::move(name)), kind_(kind) {}
  DialogKind kind() const { return kind_; }
  int help_context = 0;
  virtual bool Execute();

 private:
  DialogKind kind_;
};

// The file-open dialog; also the base of the save dialog.
class OpenDialog : public CommonDialog {
 public:
  explicit OpenDialog(std::string name, DialogKind kind = DialogKind::Open) : CommonDialog(std::move(name), kind) {}
  std::string title;
  std::string file_name;
  std::string initial_dir;
  // Pairs of description and ";"-separated patterns, all joined with "|".
  std::string filter;
  int filter_index = 1;  // 1-based
  std::vector<std::string> history_list;
  // The file-name field is a drop-down list of history_list that also takes typing.
  bool name_field_lists_history = false;
  // At most this many characters in the file-name field and in the name handed back; 0: no limit.
  std::size_t max_file_name = 0;
  bool show_read_only = true;  // the read-only check box is shown
  bool read_only = false;      // ... and ticked (read back after Execute)
  bool show_help = false;
  bool path_must_exist = true;
  bool file_must_exist = false;
  bool overwrite_prompt = false;
  bool no_read_only_return = false;
};

class SaveDialog : public OpenDialog {
 public:
  explicit SaveDialog(std::string name) : OpenDialog(std::move(name), DialogKind::Save) {
    show_read_only = false;
    overwrite_prompt = true;
    no_read_only_return = true;
  }
};

// The font dialog; Apply runs OnApply with the font chosen so far.
class FontDialog : public CommonDialog {
 public:
  explicit FontDialog(std::string name) : CommonDialog(std::move(name), DialogKind::Font) {}
  Font font;
  bool show_apply = false;
  bool show_help = false;
  std::function<void()> OnApply;
  // A Cancel goes back to the font the dialog was shown with, or to the one applied last.
  bool Execute() override;
  // The Apply button as the user presses it: the choice so far becomes the font at once.
  void Apply(const Font& chosen);

 private:
  Font applied_;
};

enum class PrintRange { All, Selection, Pages };

class PrintDialog : public CommonDialog {
 public:
  explicit PrintDialog(std::string name) : CommonDialog(std::move(name), DialogKind::Print) {}
  int copies = 1;
  int from_page = 0;
  int to_page = 0;
  int min_page = 0;
  int max_page = 0;
  bool allow_selection = false;
  bool show_help = false;
  bool warn_if_no_printer = false;
  PrintRange print_range = PrintRange::All;
};

class PrinterSetupDialog : public CommonDialog {
 public:
  explicit PrinterSetupDialog(std::string name) : CommonDialog(std::move(name), DialogKind::PrinterSetup) {}
};

}  // namespace penna::platform
