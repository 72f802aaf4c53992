// Modal things of the Qt back end, driven from a timer as a user would: message boxes, modal forms, file dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

#include "ui/application.h"
#include "ui/common_dialogs.h"
#include "ui/controls.h"
#include "platform/os/file_system.h"
#include "memo/memo.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_test_support.h"
#include "support/per_build.h"

namespace penna::platform::qt {
namespace {

// A name as the program holds it: the bytes on disk on POSIX, UTF-8 of the system's UTF-16 on Windows.
std::string DiskName(const QString& name) {
#ifdef _WIN32
  return name.toUtf8().toStdString();
#else
  return QFile::encodeName(name).toStdString();
#endif
}

// Makes a file holding bytes; false when it cannot be written.
bool MakeFile(const QString& path, const QByteArray& bytes = {}) {
  QFile f(path);
  // The && keeps write from running on a file that did not open. Empty bytes still make a file,
  // since write then returns 0, which equals the size. The file is closed when f goes out of
  // scope, so its content is on disk by the time the caller goes on.
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

using testing_qt::PressKey;
using testing_qt::TestApp;

using testing_qt::WhenModal;

using QtDialogsTest = testing_qt::QtFixture;

// MessageBox blocks until the box is answered, so each case arms WhenModal first. The callback
// copies what it sees into locals, and these are compared once the box has closed.
TEST_F(QtDialogsTest, MessageBoxesShowTheirIconButtonsAndDefaultAndReturnTheAnswer) {
  struct Case {
    MessageKind kind;
    unsigned buttons;
    QMessageBox::Icon icon;
    QStringList texts;  // sorted
    QString default_text;
    QString click;  // empty: press Escape
    ModalResult result;
  };
  // Escape gives Cancel where there is such a button, No for a Yes/No pair and Ok for a lone OK.
  // The texts keep their mnemonic ampersand, and as that sorts before the letters, "&Yes" comes
  // ahead of "Cancel".
  const Case cases[] = {
      {MessageKind::Confirmation, kButtonYes | kButtonNo | kButtonCancel | kButtonAll, QMessageBox::Question,
       {"&All", "&No", "&Yes", "Cancel"}, "&Yes", "&All", ModalResult::All},
      {MessageKind::Confirmation, kButtonYes | kButtonNo | kButtonCancel, QMessageBox::Question,
       {"&No", "&Yes", "Cancel"}, "&Yes", "", ModalResult::Cancel},
      {MessageKind::Confirmation, kButtonYes | kButtonNo, QMessageBox::Question, {"&No", "&Yes"}, "&Yes", "",
       ModalResult::No},
      {MessageKind::Error, kButtonOk, QMessageBox::Critical, {"OK"}, "OK", "", ModalResult::Ok},
      {MessageKind::Warning, kButtonOk | kButtonCancel, QMessageBox::Warning, {"Cancel", "OK"}, "OK", "OK",
       ModalResult::Ok},
      {MessageKind::Information, kButtonOk, QMessageBox::Information, {"OK"}, "OK", "OK", ModalResult::Ok},
  };
  for (const Case& c : cases) {
    // These start values match no case, so a callback that leaves early cannot pass on the results
    // of the case before.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList texts;
    QString default_text, title, text;
    WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      // Inside the lambda a failed ASSERT returns from the lambda only; the test body goes on
      // after it.
      ASSERT_NE(box, nullptr);
      icon = box->icon();
      title = box->windowTitle();
      text = box->text();
      for (QAbstractButton* b : box->buttons()) texts << b->text();
      // Sorting makes the comparison independent of the order in which Qt lists the buttons.
      texts.sort();
      default_text = box->defaultButton() ? box->defaultButton()->text() : QString();
      if (c.click.isEmpty()) {
        PressKey(box, Qt::Key_Escape);
        return;
      }
      for (QAbstractButton* b : box->buttons())
        if (b->text() == c.click) b->click();
    });
    ModalResult result = app->MessageBox(c.kind, "First line\rsecond line", c.buttons);
    EXPECT_EQ(result, c.result) << c.default_text.toStdString();
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(default_text, c.default_text);
    EXPECT_EQ(title, QStringLiteral("Penna"));
    EXPECT_EQ(text, QStringLiteral("First line\nsecond line"));
  }
}

// A dialog with OK and Cancel buttons whose close query can refuse.
struct TestDialog : Form {
  Button* ok = nullptr;
  Button* cancel = nullptr;
  Edit* field = nullptr;
  // Counts every attempt to close, refused or not.
  int queries = 0;
  // Close attempts still to be turned down. Each refusal uses one up, so with 1 the first attempt
  // fails and the second goes through.
  int refusals_left = 0;
  TestDialog() : Form("TestDialog") {
    caption = "Test";
    SetBounds(100, 100, 300, 120);
    field = Make<Edit>(this, "TxtField");
    field->SetBounds(10, 10, 200, 24);
    ok = Make<Button>(this, "BtnOk");
    ok->caption = "OK";
    ok->SetBounds(10, 80, 80, 25);
    ok->is_default = true;
    ok->modal_result = ModalResult::Ok;
    cancel = Make<Button>(this, "BtnCancel");
    cancel->caption = "Cancel";
    cancel->SetBounds(100, 80, 80, 25);
    // Escape is routed to the button with this flag, and its modal_result is what ShowModal then
    // returns.
    cancel->is_cancel = true;
    cancel->modal_result = ModalResult::Cancel;
    // The handler writes can_close only to refuse; otherwise the value the caller passed in
    // stands.
    OnCloseQuery = [this](bool& can_close) {
      ++queries;
      if (refusals_left > 0) {
        --refusals_left;
        can_close = false;
      }
    };
  }
};

TEST_F(QtDialogsTest, ModalFormClosesWithTheResultOfItsButtonOnceTheCloseQueryAgrees) {
  auto* dialog = app->CreateForm<TestDialog>();
  dialog->refusals_left = 1;
  int clicks = 0;
  // A std::function because the lambda schedules itself: it captures click_ok by reference, and a
  // variable declared auto could not be named in its own initialiser. The captured locals stay
  // valid for the second press, since ShowModal does not return before it.
  std::function<void(QWidget*)> click_ok = [&](QWidget*) {
    ++clicks;
    QtBackend::WidgetOf(*dialog->field)->setFocus();
    qobject_cast<QLineEdit*>(QtBackend::WidgetOf(*dialog->field))->insert(QStringLiteral("typed"));
    qobject_cast<QPushButton*>(QtBackend::WidgetOf(*dialog->ok))->click();
    // Refused once: the form stays up for a second press.
    if (clicks == 1) QTimer::singleShot(10, [&] { click_ok(nullptr); });
  };
  WhenModal(click_ok);
  EXPECT_EQ(dialog->ShowModal(), ModalResult::Ok);
  EXPECT_EQ(clicks, 2);
  // One query per press: the first used up the refusal, the second agreed.
  EXPECT_EQ(dialog->queries, 2);
  // The form is hidden after ShowModal, not destroyed, so its widgets can still be asked for and
  // the form shown again.
  EXPECT_FALSE(QtBackend::WidgetOf(*dialog)->isVisible());
}

TEST_F(QtDialogsTest, EscapePressesTheCancelButtonAndTheCloseBoxCancels) {
  auto* dialog = app->CreateForm<TestDialog>();
  int cancel_clicks = 0;
  dialog->cancel->OnClick = [&] { ++cancel_clicks; };
  // Escape has to reach the Cancel button as a real click, so that its OnClick runs as well as its
  // result being returned.
  WhenModal([&](QWidget* modal) { PressKey(modal, Qt::Key_Escape); });
  EXPECT_EQ(dialog->ShowModal(), ModalResult::Cancel);
  EXPECT_EQ(cancel_clicks, 1);

  // Closing the window gives the same result without pressing the button, so the count stays at 1.
  // This is also a second showing of the same form.
  WhenModal([&](QWidget* modal) { modal->close(); });
  EXPECT_EQ(dialog->ShowModal(), ModalResult::Cancel);
  EXPECT_EQ(cancel_clicks, 1);
}

TEST_F(QtDialogsTest, TypingInTheMiddleOfAFieldKeepsTheCaretWhereItTypes) {
  auto* dialog = app->CreateForm<TestDialog>();
  auto* combo = dialog->Make<ComboBox>(dialog, "TxtCombo");
  combo->SetBounds(10, 40, 200, 24);
  dialog->field->text = std::string("abcd");
  combo->text = std::string("wxyz");
  int caret = -1, combo_caret = -1;
  std::string model_text, combo_text;
  WhenModal([&](QWidget* modal) {
    modal->activateWindow();
    // Qt hands over the keyboard focus only within the active window, so the activation is given
    // time to arrive before setFocus.
    testing_qt::Pump(20);
    auto* field = qobject_cast<QLineEdit*>(QtBackend::WidgetOf(*dialog->field));
    field->setFocus(Qt::MouseFocusReason);
    // The caret stands between ab and cd, and the insert leaves it at 3. If the model's new text
    // were written back with a plain setText, Qt would move the caret to the end, at 5.
    field->setCursorPosition(2);
    field->insert(QStringLiteral("X"));
    caret = field->cursorPosition();
    model_text = dialog->field->text;
    // An editable QComboBox does its typing in an inner QLineEdit, so the caret to watch is that
    // one's.
    QLineEdit* line = qobject_cast<QComboBox*>(QtBackend::WidgetOf(*combo))->lineEdit();
    line->setFocus(Qt::MouseFocusReason);
    line->setCursorPosition(1);
    line->insert(QStringLiteral("Y"));
    combo_caret = line->cursorPosition();
    combo_text = combo->text;
    PressKey(modal, Qt::Key_Escape);
  });
  dialog->ShowModal();
  EXPECT_EQ(model_text, "abXcd");
  EXPECT_EQ(caret, 3);
  // With nothing selected sel_start is the caret, so the model must have followed the widget to 3.
  EXPECT_EQ(dialog->field->sel_start.get(), 3);
  EXPECT_EQ(combo_text, "wYxyz");
  EXPECT_EQ(combo_caret, 2);
}

TEST_F(QtDialogsTest, TheProgramsStringsCrossTheFieldsAsUtf8BothWays) {
  const std::string words = "Gr\xc3\xbc\xc3\x9f" "e \xd0\x96\xd0\xb6 \xe4\xb8\xad";  // Grüße Жж 中
  const QString shown = QString::fromUcs4(U"Gr\u00fc\u00dfe \u0416\u0436 \u4e2d");
  auto* dialog = app->CreateForm<TestDialog>();
  dialog->caption = words;
  auto* label = dialog->Make<Label>(dialog, "LblWords");
  label->SetBounds(10, 40, 200, 16);
  label->caption = words;
  auto* combo = dialog->Make<ComboBox>(dialog, "TxtCombo");
  combo->SetBounds(10, 56, 200, 24);
  combo->items = std::vector<std::string>{"plain", words};
  dialog->field->text = words;
  QString title, label_text, field_text, combo_item, selected;
  std::string typed, chosen;
  int typed_caret = -1;
  WhenModal([&](QWidget* modal) {
    title = modal->windowTitle();
    label_text = qobject_cast<QLabel*>(QtBackend::WidgetOf(*label))->text();
    auto* field = qobject_cast<QLineEdit*>(QtBackend::WidgetOf(*dialog->field));
    field_text = field->text();
    // The model's selection is in bytes: "Жж" starts at byte 8, character 6.
    dialog->field->sel_start = 8;
    // Four bytes are the two Cyrillic letters. Taken as characters, a length of 4 would run on
    // from character 6 to the end of the text.
    dialog->field->sel_length = 4;
    selected = field->selectedText();
    field->setFocus(Qt::MouseFocusReason);
    // Moving the cursor also drops the selection made above; otherwise the insert would replace
    // the two letters instead of adding to the text.
    field->setCursorPosition(9);  // after "Grüße Жж "
    // Character 9 is byte 13: 7 for the first word, 1 for the space, 4 for the two letters and 1
    // for the next space. The emoji adds 4 bytes, which puts the model's caret at 17, but only 2
    // units in Qt.
    field->insert(QString::fromUcs4(U"\U0001F600"));
    typed = dialog->field->text;
    typed_caret = dialog->field->sel_start;
    auto* box = qobject_cast<QComboBox*>(QtBackend::WidgetOf(*combo));
    combo_item = box->itemText(1);
    box->setFocus(Qt::MouseFocusReason);
    box->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends the signal itself.
    emit box->activated(1);
    chosen = combo->text;
    PressKey(modal, Qt::Key_Escape);
  });
  dialog->ShowModal();
  EXPECT_EQ(title, shown);
  EXPECT_EQ(label_text, shown);
  EXPECT_EQ(field_text, shown);
  EXPECT_EQ(combo_item, shown);
  EXPECT_EQ(selected, QString::fromUcs4(U"\u0416\u0436"));
  EXPECT_EQ(typed, "Gr\xc3\xbc\xc3\x9f" "e \xd0\x96\xd0\xb6 \xf0\x9f\x98\x80\xe4\xb8\xad");
  EXPECT_EQ(typed_caret, 17);  // bytes; Qt's caret is at 11
  EXPECT_EQ(chosen, words);

  // A message box shows them too; a byte that is no UTF-8 is a replacement character.
  QString message;
  WhenModal([&](QWidget* modal) {
    message = qobject_cast<QMessageBox*>(modal)->text();
    qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
  });
  // 0xE9 opens a three-byte sequence in UTF-8. Here the text ends right after it, so it cannot be
  // decoded.
  app->MessageBox(MessageKind::Information, words + " caf\xe9", kButtonOk);
  EXPECT_EQ(message, shown + QString::fromUcs4(U" caf\ufffd"));
}

TEST_F(QtDialogsTest, FocusGoesWhereTheProgramPutsItAndTheUsersMovesReachTheModel) {
  auto* dialog = app->CreateForm<TestDialog>();
  auto* other = dialog->Make<Edit>(dialog, "TxtOther");
  other->SetBounds(10, 40, 200, 24);
  std::vector<std::string> events;
  dialog->field->OnExit = [&] { events.push_back("exit field"); };
  other->OnEnter = [&] { events.push_back("enter other"); };
  other->OnExit = [&] { events.push_back("exit other"); };
  // The program's choice of focus must win from the start. Had the first field held the focus
  // before OnShow ran, leaving it would have put an "exit field" at the head of the events.
  dialog->OnShow = [&] {
    other->text = std::string("chosen");
    other->SetFocus();
    other->SelectAll();
  };
  QWidget* focused_at_show = nullptr;
  QString selected_at_show;
  Control* model_focus_after_click = nullptr;
  WhenModal([&](QWidget* modal) {
    modal->activateWindow();
    testing_qt::Pump(20);
    focused_at_show = QApplication::focusWidget();
    selected_at_show = qobject_cast<QLineEdit*>(QtBackend::WidgetOf(*other))->selectedText();
    // The move is made on the Qt side only; ActiveControl then shows whether the model heard of
    // it.
    QtBackend::WidgetOf(*dialog->field)->setFocus(Qt::MouseFocusReason);
    model_focus_after_click = dialog->ActiveControl();
    // A mouse click on OK: the window system gives the button the focus on the press.
    auto* ok = qobject_cast<QPushButton*>(QtBackend::WidgetOf(*dialog->ok));
    ok->setFocus(Qt::MouseFocusReason);
    ok->click();
  });
  EXPECT_EQ(dialog->ShowModal(), ModalResult::Ok);
  EXPECT_EQ(focused_at_show, QtBackend::WidgetOf(*other));
  EXPECT_EQ(selected_at_show, QStringLiteral("chosen"));
  EXPECT_EQ(model_focus_after_click, dialog->field);
  EXPECT_EQ(dialog->ActiveControl(), dialog->ok) << "the clicked button took the focus";
  // Only the three handlers set above record anything: the move to the first field appears as
  // "exit other", and the press on OK as "exit field".
  EXPECT_EQ(events, (std::vector<std::string>{"enter other", "exit other", "exit field"}));
}

// Leaving a drop-down field whose text is in its list (or differs from an entry only in case) lets
// Qt pick that entry; the pick must neither pull the focus back nor change what was typed.
TEST_F(QtDialogsTest, LeavingADropDownFieldWithAListedTextKeepsTheFocusMoveAndTheTypedText) {
  // "zzz" is in no entry, "bar" equals one, and "foo" differs from "FOO" only in case.
  struct Case {
    const char* typed;
  } cases[] = {{"zzz"}, {"bar"}, {"foo"}};
  // One dialog for all cases, shown again each time as the program's dialogs are.
  auto* dialog = app->CreateForm<TestDialog>();
  auto* combo = dialog->Make<ComboBox>(dialog, "TxtCombo");
  combo->SetBounds(10, 40, 200, 24);
  combo->items = std::vector<std::string>{"FOO", "bar"};
  auto* label = dialog->Make<Label>(dialog, "LblField");
  label->SetBounds(220, 10, 60, 24);
  label->caption = "&Replace";
  // Alt+R, the label's mnemonic, moves the focus to this control. That gives the test a way out of
  // the combo box by keyboard alone.
  label->focus_control = dialog->field;
  // The form is reused, so each showing must clear the text left by the case before and put the
  // focus back in the combo box.
  dialog->OnShow = [&] {
    combo->text = std::string();
    combo->SetFocus();
  };
  for (const Case& c : cases) {
    QWidget* focus_after = nullptr;
    WhenModal([&](QWidget* modal) {
      modal->activateWindow();
      testing_qt::Pump(20);
      // The letters go as key events to whatever holds the focus, so the field goes through the
      // steps of real typing. Qt's key code for a letter is that of its upper case, so b is sent
      // as Key_B with the text "b".
      for (QChar ch : QString::fromLatin1(c.typed))
        PressKey(QApplication::focusWidget(), Qt::Key(ch.toUpper().unicode()), Qt::NoModifier, QString(ch));
      PressKey(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
      // A focus change that was queued rather than made at once would still pull the focus back
      // here, before it is read.
      testing_qt::Pump(20);
      focus_after = QApplication::focusWidget();
      PressKey(modal, Qt::Key_Escape);
    });
    dialog->ShowModal();
    EXPECT_EQ(focus_after, QtBackend::WidgetOf(*dialog->field)) << c.typed;
    EXPECT_EQ(dialog->ActiveControl(), dialog->field) << c.typed;
    EXPECT_EQ(combo->text.get(), c.typed);
    // The widget is checked besides the model, since a pick by Qt would show "FOO" where "foo" was
    // typed.
    EXPECT_EQ(qobject_cast<QComboBox*>(QtBackend::WidgetOf(*combo))->currentText().toStdString(), c.typed);
  }
}

TEST_F(QtDialogsTest, TabbingIntoAFieldSelectsItsTextOnlyWhenTheFieldAsksForIt) {
  auto* dialog = app->CreateForm<TestDialog>();
  auto* plain = dialog->Make<Edit>(dialog, "TxtPlain");
  plain->SetBounds(10, 40, 200, 24);
  // The dialog's own field keeps the default, so this test also requires auto_select to be on
  // unless it is cleared.
  plain->auto_select = false;
  dialog->field->text = std::string("12");
  plain->text = std::string("34");
  QString field_selected = "?", plain_selected = "?";
  WhenModal([&](QWidget* modal) {
    modal->activateWindow();
    testing_qt::Pump(20);
    auto* field = qobject_cast<QLineEdit*>(QtBackend::WidgetOf(*dialog->field));
    auto* other = qobject_cast<QLineEdit*>(QtBackend::WidgetOf(*plain));
    // Entering the second field first makes the next setFocus a real change; a widget that already
    // has the focus would get no focus event.
    other->setFocus(Qt::TabFocusReason);
    field->setFocus(Qt::TabFocusReason);
    field_selected = field->selectedText();
    other->setFocus(Qt::TabFocusReason);
    // Qt's line edit selects all its text when entered by Tab, so an empty selection shows that
    // auto_select overrides this.
    plain_selected = other->selectedText();
    qobject_cast<QPushButton*>(QtBackend::WidgetOf(*dialog->cancel))->click();
  });
  EXPECT_EQ(dialog->ShowModal(), ModalResult::Cancel);
  EXPECT_EQ(field_selected, QStringLiteral("12"));
  EXPECT_EQ(plain_selected, QString());
}

TEST_F(QtDialogsTest, OpenDialogShowsFiltersTitleAndReadOnlyBoxAndRefusesAMissingFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString existing = dir.filePath(QStringLiteral("b.txt"));
  ASSERT_TRUE(MakeFile(existing));
  OpenDialog open("DlgFileOpen");
  open.title = "Open";
  open.filter = "Text files (*.txt)|*.txt|All files (*.*)|*.*|Sources|*.c;*.h";
  // Filters are counted from 1, and each is a name and its patterns parted by a bar, so 3 is
  // "Sources".
  open.filter_index = 3;
  open.initial_dir = dir.path().toStdString();
  open.show_read_only = true;
  open.read_only = true;

  QStringList filters;
  QString selected_filter, title, refusal;
  bool box_checked = false;
  bool still_open_after_refusal = false;
  // Two attempts are made in one showing: a name in a folder that does not exist, which must leave
  // the dialog up, then a good name with another filter and the box unticked, whose values the
  // model must take over.
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    filters = dialog->nameFilters();
    selected_filter = dialog->selectedNameFilter();
    auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("readOnlyBox"));
    ASSERT_NE(box, nullptr);
    box_checked = box->isChecked();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    // A name in a folder that does not exist is refused with a message; the dialog stays.
    WhenModal([&](QWidget* warning) {
      auto* message = qobject_cast<QMessageBox*>(warning);
      ASSERT_NE(message, nullptr);
      refusal = message->text();
      message->button(QMessageBox::Ok)->click();
    });
    name->setText(dir.filePath(QStringLiteral("no-such-folder/a.txt")));
    // QFileDialog declares accept as protected, so it is called by name through the meta-object
    // system. Within one thread the call is direct: it returns only after the refusal's message
    // box is dismissed, so the inner callback has to be armed before it.
    QMetaObject::invokeMethod(dialog, "accept");
    still_open_after_refusal = dialog->isVisible();
    // Choosing the first filter and a file, with the box unticked.
    dialog->selectNameFilter(filters[0]);
    box->setChecked(false);
    name->setText(QDir::toNativeSeparators(existing));  // as a user of the system types it
    QMetaObject::invokeMethod(dialog, "accept");
  });
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(title, QStringLiteral("Open"));
  ASSERT_EQ(filters.size(), 3);
  // The patterns Qt applies, from the parentheses at the end: "*.*" takes names without a dot too.
  const auto matches = [&](int filter, const char* name) {
    // The $ picks the last group, because a filter's name such as "Text files (*.txt)" already
    // holds parentheses of its own. What it captures is split at spaces, and a name matches when
    // one of the patterns does.
    const auto found = QRegularExpression(QStringLiteral("\\(([^()]*)\\)$")).match(filters[filter]);
    return QDir::match(found.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts), QLatin1String(name));
  };
  EXPECT_TRUE(matches(1, "Makefile"));
  EXPECT_TRUE(matches(1, "a.txt"));
  EXPECT_FALSE(matches(0, "Makefile"));
  EXPECT_TRUE(matches(2, "x.h"));
  EXPECT_FALSE(matches(2, "x.txt"));
  EXPECT_TRUE(selected_filter.startsWith(QStringLiteral("Sources"))) << selected_filter.toStdString();
  EXPECT_TRUE(box_checked);
  EXPECT_TRUE(still_open_after_refusal);
  EXPECT_TRUE(refusal.contains(QStringLiteral("no-such-folder"))) << refusal.toStdString();
  EXPECT_EQ(open.file_name, test_support::Shown(existing.toStdString()));  // in the program's "/" form
  // The first entry of Qt's list, index 0 there, is 1 in the model.
  EXPECT_EQ(open.filter_index, 1);
  // The state of the box when the dialog was accepted replaces the true set before Execute.
  EXPECT_FALSE(open.read_only);
}

TEST_F(QtDialogsTest, TheFileListsColumnsAreWideEnoughForWhatTheyHold) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(MakeFile(dir.filePath(QStringLiteral("a name of thirty characters.txt"))));
  ASSERT_TRUE(MakeFile(dir.filePath(QStringLiteral("b.txt"))));
  for (const DialogKind kind : {DialogKind::Open, DialogKind::Save}) {
    SCOPED_TRACE(kind == DialogKind::Open ? "Open" : "Save");
    // One pointer type serves both kinds, since a SaveDialog is an OpenDialog and Execute is
    // called through it.
    std::unique_ptr<OpenDialog> model =
        kind == DialogKind::Open ? std::make_unique<OpenDialog>("DlgFileOpen") : std::make_unique<SaveDialog>("DlgFileSave");
    model->initial_dir = dir.path().toStdString();
    std::vector<std::pair<int, int>> widths;  // per column: the section's, and what its content needs
    WhenModal([&](QWidget* modal) {
      auto* tree = modal->findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(tree, nullptr);
      EXPECT_TRUE(tree->isVisible());
      // The folder is read in the background.
      for (int i = 0; i < 200 && tree->model()->rowCount(tree->rootIndex()) < 2; ++i) {
        // The rows arrive as events, so sleeping alone would never show them. The loop gives up
        // after 200 rounds, about five seconds, and the row count check below then fails instead
        // of the test hanging.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
      }
      // Work queued when the last rows arrived, such as a change of the column widths, gets its
      // turn before the widths are read.
      QCoreApplication::processEvents();
      ASSERT_EQ(tree->model()->rowCount(tree->rootIndex()), 2);
      QHeaderView* header = tree->header();
      // What a column needs: its widest text (the name's beside its icon), and its title.
      const QAbstractItemModel* files = tree->model();
      for (int c = 0; c < header->count(); ++c) {
        // Starting from the title's own size hint keeps a column of short or empty texts from
        // counting as needing nothing.
        int need = header->sectionSizeHint(c);
        for (int r = 0; r < files->rowCount(tree->rootIndex()); ++r) {
          const QString text = files->data(files->index(r, c, tree->rootIndex())).toString();
          // The icon is added for the name column alone. Cell margins are left out, so need is a
          // lower bound on the width.
          need = std::max(need, tree->fontMetrics().horizontalAdvance(text) + (c == 0 ? tree->iconSize().width() : 0));
        }
        widths.emplace_back(header->sectionSize(c), need);
      }
      qobject_cast<QDialog*>(modal)->reject();
    });
    EXPECT_FALSE(model->Execute());
    // Qt's file system model has four columns: name, size, type and date. The check also catches a
    // callback that stopped early, as the loop below would pass over an empty list.
    ASSERT_EQ(widths.size(), 4u);
    for (std::size_t c = 0; c < widths.size(); ++c)
      EXPECT_GE(widths[c].first, widths[c].second) << "column " << c;
  }
}

TEST_F(QtDialogsTest, AFileWithANonAsciiNameIsHandedBackInTheBytesItHasOnDiskAndLoads) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString picked = dir.filePath(QString::fromUcs4(U"Gr\u00fc\u00dfe \u0416\u0436 \u4e2d.txt"));
  ASSERT_TRUE(MakeFile(picked, "inside\r\n"));
  const std::string on_disk = DiskName(picked);
  // This checks the setup: the name must be stored as composed UTF-8. With another file name
  // encoding the test stops here rather than blaming the dialog.
  ASSERT_NE(on_disk.find("Gr\xc3\xbc\xc3\x9f" "e \xd0\x96\xd0\xb6 \xe4\xb8\xad.txt"), std::string::npos);
  OpenDialog open("DlgFileOpen");
  open.filter = "All files (*.*)|*.*";
  open.initial_dir = DiskName(dir.path());
  QString listed;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    listed = dialog->directory().path();
    // Only the bare name is entered, so the dialog has to join it to the folder it shows.
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(picked).fileName());
    QMetaObject::invokeMethod(dialog, "accept");
  });
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(listed, dir.path());
  EXPECT_EQ(open.file_name, test_support::Shown(on_disk));
  Memo memo;
  // The content can come back only if the name handed over leads to the very file made above.
  memo.LoadFile(open.file_name);
  EXPECT_EQ(memo.Text(), "inside\r\n");

  // Save As hands the name typed back as those bytes too, so the file made has that name.
  SaveDialog save("DlgFileSave");
  save.initial_dir = open.initial_dir;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromUcs4(U"\u00e9t\u00e9.txt"));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  ASSERT_TRUE(save.Execute());
  // Nothing is written: the dialog only hands back a name, and that name need not exist yet. Each
  // é is the two bytes C3 A9.
  EXPECT_EQ(save.file_name, test_support::Shown(open.initial_dir + "/\xc3\xa9t\xc3\xa9.txt"));
}

TEST_F(QtDialogsTest, TheNameFieldCanBeADropDownOfTheHistoryOf79Characters) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString existing = dir.filePath(QStringLiteral("picked-from-history.txt"));
  ASSERT_TRUE(MakeFile(existing));
  // As the program keeps it: the 16-bit build's history holds the short form.
  const std::string entry = Files().ExpandFileName(existing.toStdString());
  OpenDialog open("DlgFileOpen");
  open.initial_dir = dir.path().toStdString();
  // The second entry is not a file the test made, yet it must be listed all the same and in its
  // place.
  open.history_list = {entry, "/elsewhere/other.txt"};
  open.name_field_lists_history = true;
  open.max_file_name = 79;
  QStringList items;
  int max_length = 0;
  bool plain_field_hidden = false;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileNameCombo"));
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    max_length = combo->lineEdit()->maxLength();
    // The plain field still exists beside the combo box, so the test asks whether it is hidden,
    // not whether it is missing.
    plain_field_hidden = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->isHidden();
    // Choosing an entry puts its text in the combo box's edit field, and accept must take the name
    // from there instead of the hidden field.
    combo->setCurrentIndex(0);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(items, (QStringList{QString::fromStdString(entry), QStringLiteral("/elsewhere/other.txt")}));
  EXPECT_EQ(max_length, 79);
  EXPECT_TRUE(plain_field_hidden);
  EXPECT_EQ(open.file_name, entry);
}

TEST_F(QtDialogsTest, SaveDialogRefusesAReadOnlyFileAndCancelLeavesTheModelAlone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString locked = dir.filePath(QStringLiteral("locked.txt"));
  ASSERT_TRUE(MakeFile(locked));
  // Only read bits are left, for the owner too, which makes the file read-only to the dialog.
  ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

  SaveDialog save("DlgFileSave");
  save.filter = "Text files (*.txt)|*.txt";
  save.file_name = "old.txt";
  QString refusal;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    // The read-only box belongs to opening a file; a save dialog must not create it at all.
    EXPECT_EQ(dialog->findChild<QCheckBox*>(QStringLiteral("readOnlyBox")), nullptr);
    WhenModal([&](QWidget* warning) {
      auto* message = qobject_cast<QMessageBox*>(warning);
      ASSERT_NE(message, nullptr);
      refusal = message->text();
      message->button(QMessageBox::Ok)->click();
    });
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(locked);
    QMetaObject::invokeMethod(dialog, "accept");
    // The refusal leaves the dialog up, so the callback has to close it, or Execute would not
    // return.
    dialog->reject();
  });
  EXPECT_FALSE(save.Execute());
  EXPECT_TRUE(refusal.contains(QStringLiteral("read-only"))) << refusal.toStdString();
  // Neither the refused name nor an empty one may replace what the model held before Execute.
  EXPECT_EQ(save.file_name, "old.txt");
}

TEST_F(QtDialogsTest, FontDialogAppliesTheCurrentChoiceAndCancelKeepsWhatWasApplied) {
  FontDialog dialog("DlgFont");
  dialog.font.name = "Liberation Mono";
  dialog.font.size = 12;
  dialog.font.color = RgbColor(0, 0, 128);
  dialog.show_apply = true;
  std::vector<Font> applied;
  // The handler reads the font from the model, so an Apply has to store the choice there before it
  // calls OnApply.
  dialog.OnApply = [&] { applied.push_back(dialog.font); };
  int shown_size = 0;
  WhenModal([&](QWidget* modal) {
    auto* chooser = qobject_cast<QFontDialog*>(modal);
    ASSERT_NE(chooser, nullptr);
    shown_size = chooser->currentFont().pointSize();
    QFont bigger = chooser->currentFont();
    bigger.setPointSize(16);
    chooser->setCurrentFont(bigger);
    QPushButton* apply = nullptr;
    // The button is found by its text; a search for the word within it still works with a mnemonic
    // ampersand in front.
    for (QPushButton* b : chooser->findChildren<QPushButton*>())
      if (b->text().contains(QStringLiteral("Apply"))) apply = b;
    ASSERT_NE(apply, nullptr);
    apply->click();
    // Size 20 is set after Apply and then dropped by the reject, so it may appear neither in
    // applied nor in the model.
    QFont other = bigger;
    other.setPointSize(20);
    chooser->setCurrentFont(other);
    chooser->reject();
  });
  // False although Apply has changed the font: the result tells only how the dialog was closed.
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(shown_size, 12);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].size, 16);
  // A QFont has no colour, so this one must have been carried over from the font set before
  // Execute.
  EXPECT_EQ(applied[0].color, RgbColor(0, 0, 128));
  // Cancel drops the choice made after the last Apply only.
  EXPECT_EQ(dialog.font, applied[0]);
}

TEST_F(QtDialogsTest, FontDialogShowsTheStandInOfANamedFontAndKeepsTheNameUnlessAnotherFaceIsChosen) {
  struct Case {
    const char* pick;  // empty: keep the face shown
    std::string name;
  };
  const Case cases[] = {{"", "Courier New"}, {"Liberation Serif", "Liberation Serif"}};
  for (const Case& c : cases) {
    FontDialog dialog("DlgFont");
    dialog.font.name = "Courier New";
    dialog.font.size = 10;
    QString shown;
    WhenModal([&](QWidget* modal) {
      auto* chooser = qobject_cast<QFontDialog*>(modal);
      ASSERT_NE(chooser, nullptr);
      shown = chooser->currentFont().family();
      QFont font = chooser->currentFont();
      if (*c.pick) font.setFamily(QLatin1String(c.pick));
      // The new size shows that the choice was taken over; in the first case the name alone could
      // not tell that from a dialog that changed nothing.
      font.setPointSize(14);
      chooser->setCurrentFont(font);
      chooser->accept();
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(shown, QStringLiteral("Liberation Mono"));
    EXPECT_EQ(dialog.font.name, c.name);
    EXPECT_EQ(dialog.font.size, 14);
  }
}

}  // namespace
}  // namespace penna::platform::qt
