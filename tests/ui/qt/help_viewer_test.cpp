// The help viewer on the Qt back end: contexts, contents, links, Back and Forward, index, search, closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <cstdlib>
#include <string>

#include "app/main_window.h"
#include "app/program.h"
#include "platform/os/ini_file.h"
#include "ui/qt/help_viewer.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_test_support.h"

namespace penna::platform::qt {
namespace {

using testing_qt::PressKey;
using testing_qt::Pump;

// Runs the help viewer inside a Qt application against the built help file, and once against a
// small file written by the test. Most tests ask for help through the application's help object,
// as the program does, and then inspect the viewer that the backend holds. Since one window serves
// the whole run, a test may hide it and ask again, expecting the same object at another page. Pump
// lets Qt handle pending events before visible state is checked.
class HelpViewerTest : public testing_qt::QtFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first, because the lines below already reach through app.
    QtFixture::SetUp();
    // The program as the build tree runs it: the help file lies beside it.
    app->exe_name = QFileInfo(QStringLiteral(PENNA_TEST_HELP_FILE)).dir().filePath(QStringLiteral("penna")).toStdString();
    app->context().help.file = "PENNA.HLP";
  }
  // Fetched from the backend at every use, so the helpers below look at the viewer it holds now.
  HelpViewer* Viewer() { return backend->help_viewer(); }
  QString PageText() { return Viewer()->browser()->toPlainText(); }
  template <class W>
  W* Child(const char* name) {
    // Matches both type and object name and gives null when either differs, so the widgets' object
    // names are part of what these tests rely on.
    return Viewer()->findChild<W*>(QLatin1String(name));
  }
};

TEST_F(HelpViewerTest, EachContextOpensItsPageInTheProgramsOwnWindow) {
  const std::pair<int, const char*> contexts[] = {
      {10, "general"}, {13, "preferences"}, {20, "usage"},     {22, "open_dialog"}, {30, "searching"},
      {31, "find"},    {32, "replace"},     {34, "goto_line"}, {40, "printing"},    {93, "fonts"},
  };
  HelpViewer* first = nullptr;
  for (const auto& [context, topic] : contexts) {
    app->context().help.Context(context);
    Pump(5);
    ASSERT_NE(Viewer(), nullptr);
    // One window for the whole run: a context asked while it is open brings it forward at that page.
    if (!first) first = Viewer();
    EXPECT_EQ(Viewer(), first);
    EXPECT_TRUE(Viewer()->isVisible());
    EXPECT_EQ(Viewer()->current_topic(), topic) << context;
    // The title is read from the loaded help file, so a page may be retitled without breaking this
    // test.
    const QString title = QString::fromStdString(Viewer()->file().Find(topic)->title);
    EXPECT_TRUE(PageText().startsWith(title)) << context << ": " << PageText().left(60).toStdString();
    EXPECT_EQ(Viewer()->windowTitle(), QStringLiteral("Penna Help - ") + title);
  }
  // A number with no page falls back to the contents, drops the page title from the caption and
  // names the number in the note.
  app->context().help.Context(4711);
  EXPECT_EQ(Viewer()->current_topic(), "contents");
  EXPECT_EQ(Viewer()->windowTitle(), QStringLiteral("Penna Help"));
  EXPECT_TRUE(Viewer()->note().contains(QStringLiteral("4711")));
}

TEST_F(HelpViewerTest, LinksBackForwardAndContents) {
  app->context().help.Contents();
  ASSERT_NE(Viewer(), nullptr);
  EXPECT_EQ(Viewer()->current_topic(), "contents");
  auto* back = Child<QPushButton>("helpBack");
  auto* forward = Child<QPushButton>("helpForward");
  EXPECT_FALSE(back->isEnabled());

  // The link to Replace as the page holds it, clicked.
  const QString replace_link = QStringLiteral("replace.md");
  // Makes sure the contents page really holds this link, since the signal below would be sent
  // either way.
  ASSERT_TRUE(Viewer()->browser()->toMarkdown().contains(replace_link));
  // Sends the browser's own signal, which tests the connection to the viewer without having to
  // find the link's place on the page.
  emit Viewer()->browser()->anchorClicked(QUrl(replace_link));
  EXPECT_EQ(Viewer()->current_topic(), "replace");
  Viewer()->FollowLink(QUrl(QStringLiteral("find.md")));
  EXPECT_EQ(Viewer()->current_topic(), "find");

  // The history is contents, replace, find. Two steps back reach its start, where Back is
  // disabled, and one step forward returns to replace.
  back->click();
  EXPECT_EQ(Viewer()->current_topic(), "replace");
  back->click();
  EXPECT_EQ(Viewer()->current_topic(), "contents");
  EXPECT_FALSE(back->isEnabled());
  forward->click();
  EXPECT_EQ(Viewer()->current_topic(), "replace");
  Child<QPushButton>("helpContents")->click();
  EXPECT_EQ(Viewer()->current_topic(), "contents");
  // The Contents button is a new visit, not a step back: it drops "find", which was still ahead,
  // so Forward is disabled.
  EXPECT_FALSE(forward->isEnabled());

  // A link out of the file opens nothing, and no other program.
  Viewer()->FollowLink(QUrl(QStringLiteral("https://example.org/")));
  EXPECT_EQ(Viewer()->current_topic(), "contents");
  EXPECT_FALSE(Viewer()->note().isEmpty());
}

TEST_F(HelpViewerTest, TheIndexNarrowsToTheWordTypedAndOpensTheEntry) {
  app->context().help.Contents();
  auto* text = Child<QLineEdit>("helpIndexText");
  auto* list = Child<QListWidget>("helpIndexList");
  const int all = list->count();
  EXPECT_GT(all, 100);
  // Typed in lower case, yet it finds "Prompt on replace": the index ignores case.
  text->setText(QStringLiteral("prompt on"));
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Prompt on replace"));
  // Return opens the entry although no row was chosen in the list.
  emit text->returnPressed();
  EXPECT_EQ(Viewer()->current_topic(), "replace");
  // Clearing the text has to bring back the full list, not just widen the last result.
  text->clear();
  EXPECT_EQ(list->count(), all);
}

TEST_F(HelpViewerTest, SearchListsEveryPageWithTheWordsAndMarksThemInThePage) {
  app->context().help.Contents();
  // The quotes make the two words one phrase; the marks checked below must each cover both of
  // them.
  const int found = Viewer()->Search(QStringLiteral("\"whole words\""));
  EXPECT_GE(found, 3);
  auto* list = Child<QListWidget>("helpSearchList");
  // The returned number and the rows in the list must agree, also when nothing is found.
  ASSERT_EQ(list->count(), found);
  QStringList titles;
  for (int i = 0; i < list->count(); ++i) titles << list->item(i)->text();
  EXPECT_TRUE(titles.contains(QStringLiteral("Find")));
  EXPECT_TRUE(titles.contains(QStringLiteral("Replace")));
  EXPECT_TRUE(titles.contains(QStringLiteral("Searching")));
  // The first page found is shown with every occurrence marked.
  EXPECT_EQ(QString::fromStdString(Viewer()->file().Find(Viewer()->current_topic())->title), titles.front());
  // Extra selections are laid over the page for display only and leave the document's text
  // unchanged.
  const auto marks = Viewer()->browser()->extraSelections();
  ASSERT_FALSE(marks.isEmpty());
  for (const auto& mark : marks) EXPECT_EQ(mark.cursor.selectedText().toLower(), QStringLiteral("whole words"));

  // A search without a result empties the list of the earlier one and names the missing word in
  // the note.
  EXPECT_EQ(Viewer()->Search(QStringLiteral("xylophone")), 0);
  EXPECT_EQ(list->count(), 0);
  EXPECT_TRUE(Viewer()->note().contains(QStringLiteral("xylophone")));
}

TEST_F(HelpViewerTest, EscapeTheCloseButtonAndTheQuitCallCloseIt) {
  app->context().help.Context(31);
  HelpViewer* viewer = Viewer();
  viewer->activateWindow();
  QApplication::setActiveWindow(viewer);
  Pump(10);
  // The key goes to the browser, not to the window, because Escape must also work while the page
  // has the focus.
  PressKey(viewer->browser(), Qt::Key_Escape);
  Pump(5);
  EXPECT_FALSE(viewer->isVisible());

  // Opened again it is the same window, at the page asked for.
  app->context().help.Context(32);
  // Closing only hides the viewer, so the pointer taken at the start is still valid and is
  // compared with the current one.
  EXPECT_EQ(Viewer(), viewer);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->current_topic(), "replace");
  EXPECT_TRUE(viewer->close());
  EXPECT_FALSE(viewer->isVisible());

  app->context().help.Contents();
  EXPECT_TRUE(viewer->isVisible());
  // Quit hides the viewer just as Escape and close() do.
  app->context().help.Quit();
  EXPECT_FALSE(viewer->isVisible());
}

TEST_F(HelpViewerTest, HelpFromAModalDialogCanBeUsedAndStaysWhenTheDialogCloses) {
  QDialog dialog;
  bool inside = false;
  // exec() does not return until the dialog ends, so the request for help is timed to run inside
  // the dialog's own event loop.
  QTimer::singleShot(20, [&] {
    app->context().help.Context(34);
    // A modal dialog blocks every window that is not its own.
    inside = Viewer() && Viewer()->isVisible() && Viewer()->windowHandle() &&
             Viewer()->windowHandle()->transientParent() == dialog.windowHandle();
    dialog.accept();
  });
  // The timer's accept() ends this loop; inside then holds what was seen while the dialog was
  // still modal.
  dialog.exec();
  Pump(10);
  EXPECT_TRUE(inside);
  ASSERT_NE(Viewer(), nullptr);
  EXPECT_TRUE(Viewer()->isVisible());
  EXPECT_EQ(Viewer()->current_topic(), "goto_line");
  // Asked again without a dialog, it stands on its own.
  app->context().help.Contents();
  // The dialog is gone, so the viewer must have given up its tie to that window.
  EXPECT_EQ(Viewer()->windowHandle()->transientParent(), nullptr);
  EXPECT_TRUE(Viewer()->isVisible());
}

TEST_F(HelpViewerTest, F1InADialogShowsTheDialogsOwnPage) {
  app->CreateForm<Form>("Frame");
  auto* dialog = app->CreateForm<Form>("Dialog");
  dialog->caption = "Go to Line";
  dialog->border_style = BorderStyle::Dialog;
  dialog->SetBounds(0, 0, 240, 120);
  // Context 34 is the goto_line page, the topic expected at the end.
  dialog->help_context = 34;
  std::string topic;
  // ShowModal blocks, so the key press and the closing of the dialog are queued beforehand.
  QTimer::singleShot(50, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) PressKey(modal, Qt::Key_F1);
    // Copied while the dialog is open, so the check after ShowModal does not depend on what
    // closing it does to the viewer.
    if (Viewer()) topic = Viewer()->current_topic();
    // Setting the result is what ends ShowModal; without it the test would never return.
    backend->Call([&] { dialog->modal_result = ModalResult::Cancel; });
  });
  EXPECT_EQ(dialog->ShowModal(), ModalResult::Cancel);
  EXPECT_EQ(topic, "goto_line");
}

TEST_F(HelpViewerTest, F1InTheProgramOpensTheContentsAndEndingTheProgramClosesTheViewer) {
  QTemporaryDir settings;
  // Has to come before the forms are created, so that they work with settings in the temporary
  // folder.
  SetSettingsFolder(settings.path().toStdString());
  CreateProgramForms(*app);
  app->main_form()->Show();
  QWidget* frame = QtBackend::WidgetOf(*app->main_form());
  frame->activateWindow();
  Pump(20);
  PressKey(frame, Qt::Key_F1);
  Pump(10);
  ASSERT_NE(Viewer(), nullptr);
  EXPECT_TRUE(Viewer()->isVisible());
  EXPECT_EQ(Viewer()->current_topic(), "contents");
  // Calls the main window's destroy handler directly: it is this step that must close the viewer,
  // while the application itself lives on.
  ProgramOf(*app).MainWindow->FormDestroy();
  EXPECT_FALSE(Viewer()->isVisible());
  // The temporary folder is deleted with this test, so the setting must not go on pointing to it.
  SetSettingsFolder("");
}

// A page shows only regular files inside the help file's folder, each at most 4 MiB, its links
// resolved first; nothing outside, no device, no link out and nothing larger is read.
TEST_F(HelpViewerTest, APageLoadsOnlyBoundedRegularFilesOfTheHelpFilesOwnFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "it makes a FIFO with mkfifo, a POSIX one";
#else
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  // The temporary folder may itself be reached through a link; the canonical path keeps the
  // absolute names below in resolved form.
  const QDir top(QDir(root.path()).canonicalPath());
  ASSERT_TRUE(top.mkpath(QStringLiteral("help/pictures")));
  const QDir help(top.filePath(QStringLiteral("help")));
  auto make = [](const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // True only if the file opened and every byte was written, so a short write stops the test at
    // its ASSERT.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
  };
  const QByteArray picture("picture bytes");
  // The limit is inclusive: a file of exactly this size loads, and the one with a single byte more
  // is refused.
  const QByteArray largest(kMaxHelpResourceBytes, 'x');
  ASSERT_TRUE(make(help.filePath(QStringLiteral("inside.png")), picture));
  ASSERT_TRUE(make(help.filePath(QStringLiteral("pictures/deep.png")), picture));
  ASSERT_TRUE(make(help.filePath(QStringLiteral("largest.png")), largest));
  ASSERT_TRUE(make(help.filePath(QStringLiteral("larger.png")), largest + "x"));
  ASSERT_TRUE(make(top.filePath(QStringLiteral("outside.png")), picture));
  ASSERT_TRUE(QFile::link(top.filePath(QStringLiteral("outside.png")), help.filePath(QStringLiteral("out.png"))));
  // This device never reaches an end, so a reader that did not check the kind of file first would
  // go on reading.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), help.filePath(QStringLiteral("zero.png"))));
  ASSERT_TRUE(QFile::link(help.filePath(QStringLiteral("inside.png")), top.filePath(QStringLiteral("in.png"))));
  // Opening a pipe for reading blocks until someone writes to it, and nobody does here, so it has
  // to be refused before it is opened.
  ASSERT_EQ(std::system(("mkfifo '" + help.filePath(QStringLiteral("pipe.png")).toStdString() + "'").c_str()), 0);
  const QString help_path = help.filePath(QStringLiteral("PENNA.HLP"));
  // Places one picture that loads and two that are refused in front of the word "after", which is
  // looked for at the end.
  const std::string text = std::string(kHelpFileSignature) +
                           "\n@topic pics\n# Pictures\n\nbefore ![a](inside.png) ![b](/dev/zero) ![c](pipe.png) after\n";
  ASSERT_TRUE(make(help_path, QByteArray::fromStdString(text)));

  // Built directly, without the backend: the pages come from the parsed text, while the path tells
  // which folder pictures may come from.
  HelpViewer viewer(HelpFile::Parse(text), help_path, QStringLiteral("Help"));
  struct Case {
    QString url;
    // An empty initializer makes a null QByteArray, and isNull() below tells the refused cases
    // from the loaded ones.
    QByteArray loaded;  // null: refused
  } cases[] = {
      {QStringLiteral("inside.png"), picture},
      {QStringLiteral("pictures/deep.png"), picture},
      {help.filePath(QStringLiteral("inside.png")), picture},
      {QUrl::fromLocalFile(help.filePath(QStringLiteral("inside.png"))).toString(), picture},
      {top.filePath(QStringLiteral("in.png")), picture},  // a link from outside to a file inside
      {QStringLiteral("largest.png"), largest},
      {QStringLiteral("larger.png"), {}},
      {QStringLiteral("../outside.png"), {}},
      {top.filePath(QStringLiteral("outside.png")), {}},
      {QStringLiteral("out.png"), {}},  // a link inside to a file outside
      {QStringLiteral("zero.png"), {}},
      {QStringLiteral("/dev/zero"), {}},
      {QStringLiteral("pipe.png"), {}},
      {QStringLiteral("pictures"), {}},
      {QStringLiteral("missing.png"), {}},
      {QStringLiteral("http://example.com/inside.png"), {}},
  };
  for (const Case& c : cases) {
    // A resource the document does not hold yet is requested from its browser, so this takes the
    // same way as a picture in a page.
    const QVariant got = viewer.browser()->document()->resource(QTextDocument::ImageResource, QUrl(c.url));
    if (c.loaded.isNull()) {
      EXPECT_FALSE(got.isValid()) << c.url.toStdString();
    } else {
      EXPECT_EQ(got.toByteArray(), c.loaded) << c.url.toStdString();
    }
  }
  // The page itself shows, its refused pictures left out.
  ASSERT_TRUE(viewer.ShowTopic("pics"));
  viewer.show();
  Pump(20);
  // The word stands behind the pictures, so finding it shows that neither the device nor the pipe
  // held up the page.
  EXPECT_TRUE(viewer.browser()->toPlainText().contains(QStringLiteral("after")));
#endif
}

}  // namespace
}  // namespace penna::platform::qt
