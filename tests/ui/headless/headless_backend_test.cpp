// The scripted back end: modal forms and message boxes answered from a script, and what was shown.
#include "ui/headless/headless_backend.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "ui/controls.h"
#include "platform/os/file_system.h"
#include "support/per_build.h"
#include "support/per_system.h"

namespace penna::platform {
namespace {

// A small dialog with an edit field, a check box and OK/Cancel buttons.
class AskForm : public Form {
 public:
  // The buttons get no click handlers: each one carries the modal result that a click on it gives
  // the form.
  AskForm() : Form("AskForm") {
    Text = Make<Edit>(this, "Text");
    Check = Make<CheckBox>(this, "Check");
    OkButton = Make<Button>(this, "OkButton");
    OkButton->modal_result = ModalResult::Ok;
    CancelButton = Make<Button>(this, "CancelButton");
    CancelButton->modal_result = ModalResult::Cancel;
    // An Ok with an empty edit field is refused, while Cancel closes the form whatever the field
    // holds. The count goes up before the decision, so refused attempts are counted as well.
    OnCloseQuery = [this](bool& can_close) {
      ++queries;
      can_close = !Text->text->empty() || modal_result == ModalResult::Cancel;
    };
  }
  Edit* Text;
  CheckBox* Check;
  Button* OkButton;
  Button* CancelButton;
  int queries = 0;
};

class HeadlessBackendTest : public ::testing::Test {
 protected:
  // Complaints of the script land in failures, so a test can expect none or count the ones it
  // provokes.
  HeadlessBackendTest() {
    backend.on_failure = [this](const std::string& m) { failures.push_back(m); };
  }
  // Has to stay declared before app, which is built on it: members are made in this order and
  // destroyed in reverse, so the back end outlives the application.
  HeadlessBackend backend;
  Application app{backend};
  std::vector<std::string> failures;
};

TEST_F(HeadlessBackendTest, ScriptAnswersAModalFormAndAMessageBoxInOrder) {
  auto* form = app.CreateForm<Form>("Main");
  (void)form;
  auto* ask = app.CreateForm<AskForm>();
  // Answers are queued first and used later: this one runs inside ShowModal below. The cast relies
  // on the form shown under this name being an AskForm.
  backend.AnswerForm("AskForm", [](Form& f) {
    auto& a = static_cast<AskForm&>(f);
    // Without some text the close query would refuse the Ok that the button click sets.
    a.Text->Type("hello");
    a.Check->Click();
    a.OkButton->Click();
    return ModalResult::None;  // the button set the result
  });
  backend.AnswerMessage(ModalResult::No, "Really?");
  EXPECT_EQ(ask->ShowModal(), ModalResult::Ok);
  EXPECT_EQ(ask->Text->text, "hello");
  EXPECT_TRUE(ask->Check->checked);
  EXPECT_EQ(app.MessageBox(MessageKind::Confirmation, "Really?", kButtonYes | kButtonNo), ModalResult::No);

  // An ASSERT, because the lines below index into the list and must not run on a shorter one.
  ASSERT_EQ(backend.shown().size(), 2u);
  EXPECT_EQ(backend.shown()[0].kind, ShownEvent::Kind::ModalForm);
  EXPECT_EQ(backend.shown()[0].text, "AskForm");
  EXPECT_EQ(backend.shown()[1].kind, ShownEvent::Kind::MessageBox);
  EXPECT_EQ(backend.shown()[1].message_kind, MessageKind::Confirmation);
  EXPECT_EQ(backend.shown()[1].buttons, kButtonYes | kButtonNo);
  EXPECT_TRUE(backend.ScriptDone());
  EXPECT_TRUE(failures.empty());
  EXPECT_FALSE(ask->showing());
}

TEST_F(HeadlessBackendTest, CloseQueryThatRefusesKeepsTheModalFormOpenForTheNextAnswer) {
  app.CreateForm<Form>("Main");
  auto* ask = app.CreateForm<AskForm>();
  // Refusing this answer does not end ShowModal: the same call goes on to take the second answer,
  // which types a text first and is let through. That makes two close queries for one call.
  backend.AnswerForm("AskForm", [](Form&) { return ModalResult::Ok; });  // empty text: refused
  backend.AnswerForm("AskForm", [](Form& f) {
    static_cast<AskForm&>(f).Text->Type("x");
    return ModalResult::Ok;
  });
  EXPECT_EQ(ask->ShowModal(), ModalResult::Ok);
  EXPECT_EQ(ask->queries, 2);
  EXPECT_TRUE(failures.empty());
}

TEST_F(HeadlessBackendTest, UnscriptedOrMismatchedModalThingsAreReportedAndCancelled) {
  app.CreateForm<Form>("Main");
  // With nothing scripted the box comes back as Cancel, although OK is its sole button, and the
  // failure quotes the box's text.
  EXPECT_EQ(app.MessageBox(MessageKind::Error, "Oops", kButtonOk), ModalResult::Cancel);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("Oops"), std::string::npos);

  // This answer is for a message box, so the file dialog that comes first cannot use it. Execute
  // reports the second failure and returns false, and the answer stays in the script.
  backend.AnswerMessage(ModalResult::Ok);
  OpenDialog open("DlgFileOpen");
  EXPECT_FALSE(open.Execute());
  EXPECT_EQ(failures.size(), 2u);

  // The message answer is still waiting for its box; one with another text is a mismatch.
  backend.AnswerMessage(ModalResult::Ok, "expected text");
  // Takes the waiting answer, which names no text and so fits whatever the box says; the count of
  // failures stays at two.
  app.MessageBox(MessageKind::Error, "first", kButtonOk);
  EXPECT_EQ(failures.size(), 2u);
  // A mismatch in the text still uses up the answer: the third failure is reported, yet the script
  // is done afterwards.
  app.MessageBox(MessageKind::Error, "other text", kButtonOk);
  EXPECT_EQ(failures.size(), 3u);
  EXPECT_TRUE(backend.ScriptDone());
}

TEST_F(HeadlessBackendTest, GeneralErrorReportShowsTheExceptionMessageWithOk) {
  app.CreateForm<Form>("Main");
  backend.AnswerMessage(ModalResult::Ok, "Cannot open file");
  // Guard keeps the exception from leaving it and turns it into an error box, which takes the
  // answer queued above.
  app.Guard([] { throw std::runtime_error("Cannot open file"); });
  ASSERT_EQ(backend.shown().size(), 1u);
  EXPECT_EQ(backend.shown()[0].message_kind, MessageKind::Error);
  EXPECT_EQ(backend.shown()[0].buttons, kButtonOk);
  EXPECT_TRUE(failures.empty());
}

TEST_F(HeadlessBackendTest, GeneralErrorReportSaysTheLibrarysFailuresInWords) {
  app.CreateForm<Form>("Main");
  // Shared by the cases whose own what() would tell a user nothing, and by a thrown int, which has
  // no message at all. Note that system_error is itself a runtime_error, yet gets a lead-in of its
  // own, while a plain runtime_error is shown as it stands.
  const std::string internal = "The command failed because of an error in the program.";
  const struct {
    std::function<void()> fail;
    std::string shown;
  } cases[] = {
      {[] { throw std::bad_alloc(); }, "Not enough memory to finish the command."},
      {[] { std::string().reserve(std::string().max_size() + 1); }, "The text is too large for the command."},
      {[] { (void)std::vector<int>().at(3); }, internal},
      {[] { throw std::bad_function_call(); }, internal},
      {[] { throw 42; }, internal},
      {[] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
       "The system refused a step of the command: Resource temporarily unavailable."},
      // The program's own messages are words already.
      {[] { throw FileError("Cannot open file \"a\". No such file or directory"); },
       "Cannot open file \"a\". No such file or directory"},
      {[] { throw std::runtime_error("Not enough memory to copy the selection."); },
       "Not enough memory to copy the selection."},
  };
  // Each expected text goes in as the scripted answer, so a wrong wording shows up as an entry in
  // failures. The two checks after the loop therefore cover all the cases.
  for (const auto& c : cases) {
    backend.AnswerMessage(ModalResult::Ok, c.shown);
    app.Guard(c.fail);
  }
  EXPECT_TRUE(failures.empty());
  EXPECT_TRUE(backend.ScriptDone());
}

TEST_F(HeadlessBackendTest, CommonDialogAnswerFillsTheDialog) {
  app.CreateForm<Form>("Main");
  OpenDialog open("DlgFileOpen");
  open.title = "Open";
  // Runs inside Execute on the dialog of the test, with the title already set. What it writes into
  // the dialog is what the caller reads afterwards, and its true becomes Execute's result.
  backend.AnswerDialog<OpenDialog>(DialogKind::Open, [](OpenDialog& d) {
    EXPECT_EQ(d.title, "Open");
    d.file_name = std::string(test_support::kRoot) + "tmp/a.txt";
    d.filter_index = 2;
    return true;
  });
  EXPECT_TRUE(open.Execute());
  // The 16-bit platform's dialogs hand back short names.
  EXPECT_EQ(open.file_name, test_support::kRoot + (test_support::PerBuild<std::string>{"tmp/a.txt", "TMP/A.TXT"}()));
  EXPECT_EQ(open.filter_index, 2);
  // A dialog is recorded by its title, not by its component name DlgFileOpen.
  EXPECT_EQ(backend.shown().back().text, "Open");
}

TEST_F(HeadlessBackendTest, AFileDialogHandsBackAtMostItsFieldsLength) {
  app.CreateForm<Form>("Main");
  OpenDialog open("DlgFileOpen");
  open.max_file_name = 79;
  std::string deep = test_support::kRoot;  // short parts only, so both builds hand back the same name
  // Ten folders of 8 characters and two of 9, slashes included, make 98; with A.TXT that is 103
  // before the root is counted, well past the limit of 79.
  for (int i = 0; i < 12; ++i) deep += "FOLDER" + std::to_string(i) + "/";
  deep += "A.TXT";
  ASSERT_GT(deep.size(), 79u);
  backend.AnswerDialog<OpenDialog>(DialogKind::Open, [&](OpenDialog& d) {
    d.file_name = deep;
    return true;
  });
  EXPECT_TRUE(open.Execute());
  // The name is simply cut after 79 characters, even in the middle of a folder's name, and Execute
  // still reports success.
  EXPECT_EQ(open.file_name, deep.substr(0, 79));
}

TEST_F(HeadlessBackendTest, RunShowsTheMainFormAndRunsPostedActionsWithIdleBetween) {
  auto* main = app.CreateForm<Form>("Main");
  int shows = 0;
  int idles = 0;
  std::vector<int> idles_seen;
  main->OnShow = [&] { ++shows; };
  app.OnIdle = [&] { ++idles; };
  // Posted actions wait for Run. Each notes how many idle calls came before it.
  backend.Post([&] { idles_seen.push_back(idles); });
  backend.Post([&] { idles_seen.push_back(idles); });
  // Returns by itself once the posted actions are used up; nothing here asks the application to
  // stop.
  app.Run();
  EXPECT_EQ(shows, 1);
  // Idle runs before each action and once more after the last: the first action sees 1, the second
  // 2, and the total is 3.
  EXPECT_EQ(idles_seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(idles, 3);
}

}  // namespace
}  // namespace penna::platform
