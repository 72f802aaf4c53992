// Printing through Qt's print support into a PDF file, read back with the poppler tools.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program.h"
#include "editor/file_window.h"
#include "platform/os/ini_file.h"
#include "ui/printer.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_printer.h"
#include "ui/qt/qt_test_support.h"

#if defined(__unix__)
#include <sys/resource.h>
#endif

namespace penna::platform::qt {
namespace {

// The output of a command; the names in it are the test's own temporary files.
std::string Capture(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::vector<std::string> SplitPages(const std::string& text) {
  std::vector<std::string> pages;
  std::string page;
  for (char c : text) {
    if (c == '\f') {
      pages.push_back(page);
      page.clear();
    } else {
      page += c;
    }
  }
  return pages;  // pdftotext ends every page with a form feed
}

class QtPrintTest : public testing_qt::QtFixture {
 protected:
  void SetUp() override {
    QtFixture::SetUp();
    ASSERT_TRUE(files.isValid() && settings.isValid());
    SetSettingsFolder(settings.path().toStdString());
#ifdef _WIN32
    GTEST_SKIP() << "the printed PDFs are read back with poppler pdftotext and a POSIX shell";
#endif
    ASSERT_FALSE(Capture("command -v pdftotext").empty()) << "pdftotext is missing: run scripts/setup";
    TMainWindow& frame = *CreateProgramForms(*app).MainWindow;
    app->main_form()->Show();
    frame.FileNewClick();
    w = frame.ActiveFileWindow();
    ASSERT_NE(w, nullptr);
    Font font;
    font.name = "Courier New";
    font.size = 10;
    w->Memo->SetFont(font);
  }
  void TearDown() override {
    QtFixture::TearDown();
    SetSettingsFolder("");
  }
  // Prints the range into a new PDF file and gives its name.
  std::string Print(const T_PrintRange& range, const char* name) {
    const QString path = files.filePath(QString::fromLatin1(name));
    backend->Printer().setOutputFormat(QPrinter::PdfFormat);
    backend->Printer().setOutputFileName(path);
    w->PrintRange = range;
    w->PrintText();
    return path.toStdString();
  }
  static std::string Text(const std::string& pdf) { return Capture("pdftotext -layout '" + pdf + "' -"); }
  // The left edge, in points, of the first word on the first page that equals word.
  static double WordLeft(const std::string& pdf, const std::string& word) {
    const std::string html = Capture("pdftotext -bbox -f 1 -l 1 '" + pdf + "' -");
    const std::regex pattern("<word xMin=\"([0-9.]+)\"[^>]*>" + word + "</word>");
    std::smatch match;
    if (!std::regex_search(html, match, pattern)) return -1;
    return std::stod(match[1]);
  }
  T_PrintRange All() const {
    const std::int32_t last = w->Memo->LineCount() - 1;
    return {0, 0, last, w->Memo->LineLength(last), 1};
  }

  QTemporaryDir files;
  QTemporaryDir settings;
  TFileWindow* w = nullptr;
};

TEST_F(QtPrintTest, TheMarginIsMadeOfBlanksOfThePrintFont) {
  w->Memo->LoadText("alpha\r\n\r\nbeta gamma\r\n");
  w->LeftMargin = 0;
  const std::string flush = Print(All(), "flush.pdf");
  w->LeftMargin = 4;
  const std::string margined = Print(All(), "margin.pdf");
  // The layout text starts at the leftmost word of the page; the blanks show in the positions below.
  EXPECT_EQ(Text(margined), "alpha\n\nbeta gamma\n\f");
  const double left0 = WordLeft(flush, "alpha");
  const double left4 = WordLeft(margined, "alpha");
  ASSERT_GE(left0, 0);
  // Four blanks of a 10-point face of equal widths: 6 points each.
  EXPECT_NEAR(left4 - left0, 24.0, 0.5);
  EXPECT_NEAR(WordLeft(margined, "beta"), left4, 0.1);
}

TEST_F(QtPrintTest, ASelectionAcrossLinesInTwoCopiesEachOnItsOwnPage) {
  w->Memo->LoadText("alpha\r\nmiddle line\r\nbeta gamma\r\nomega");
  const std::string pdf = Print({0, 2, 2, 4, 2}, "selection.pdf");
  const std::vector<std::string> pages = SplitPages(Text(pdf));
  ASSERT_EQ(pages.size(), 2u);
  for (const std::string& page : pages) EXPECT_EQ(page, "pha\nmiddle line\nbeta\n");
}

TEST_F(QtPrintTest, LongTextsContinueOnNewPagesWithNothingLost) {
  std::string text;
  for (int i = 1; i <= 200; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "line %03d\r\n", i);
    text += line;
  }
  text += std::string(300, 'w');  // wider than the page
  w->Memo->LoadText(text);
  const std::string pdf = Print(All(), "long.pdf");
  const std::vector<std::string> pages = SplitPages(Text(pdf));
  ASSERT_GE(pages.size(), 3u);
  std::string all;
  for (const std::string& page : pages) all += page;
  std::istringstream lines(all);
  std::string line;
  int expected = 1;
  std::string tail;
  std::vector<std::string> tail_rows;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    if (expected <= 200) {
      char want[32];
      std::snprintf(want, sizeof want, "line %03d", expected);
      EXPECT_EQ(line, want);
      ++expected;
    } else {
      tail += line;
      tail_rows.push_back(line);
    }
  }
  EXPECT_EQ(expected, 201);
  // The long line whole, broken by characters at the page width: every row behind the margin,
  // which the layout text leaves out as it starts at the leftmost word.
  ASSERT_GE(tail_rows.size(), 2u);
  for (const std::string& row : tail_rows) EXPECT_EQ(row[0], 'w') << row;
  EXPECT_EQ(tail, std::string(300, 'w'));
}

// The words of the first page as pdftotext finds them, with their left and right edges in points.
struct PdfWord {
  std::string text;
  double left = 0;
  double right = 0;
};
std::vector<PdfWord> Words(const std::string& pdf) {
  const std::string html = Capture("pdftotext -bbox -f 1 -l 1 '" + pdf + "' -");
  const std::regex pattern("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
  std::vector<PdfWord> words;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), pattern); it != std::sregex_iterator(); ++it)
    words.push_back({(*it)[3].str(), std::stod((*it)[1].str()), std::stod((*it)[2].str())});
  return words;
}

TEST_F(QtPrintTest, AUtf8TextPrintsItsCharactersAndAWindows1252TextItsOwn) {
  w->LeftMargin = 0;
  w->Memo->LoadText("Gr\u00fc\u00dfe caf\u00e9\r\n\u4e2d\u6587 text\r\nne\u0301 x\r\nab y\r\nq\u0303 z");
  ASSERT_TRUE(w->Memo->Utf8());
  const std::string utf8 = Print(All(), "utf8.pdf");
  EXPECT_EQ(Text(utf8).substr(0, 26), "Gr\u00fc\u00dfe caf\u00e9\n\u4e2d\u6587 text\n");
  // A mark takes no room and is drawn on its letter, not beside it: e and U+0301 as é, and the
  // tilde, which the face has no precomposed q for, over the q.
  ASSERT_GE(WordLeft(utf8, "y"), 0);
  EXPECT_NEAR(WordLeft(utf8, "x"), WordLeft(utf8, "y"), 0.1);
  EXPECT_NEAR(WordLeft(utf8, "z"), WordLeft(utf8, "x") - (WordLeft(utf8, "y") - WordLeft(utf8, "ab")) / 3, 0.1);
  const std::vector<PdfWord> words = Words(utf8);
  auto find = [&](const std::string& text) {
    for (const PdfWord& word : words)
      if (word.text == text) return word;
    ADD_FAILURE() << "no word " << text;
    return PdfWord{};
  };
  const PdfWord ab = find("ab"), accented = find("n\u00e9"), q = find("q"), tilde = find("\u0303");
  const double cell = (ab.right - ab.left) / 2;
  EXPECT_NEAR(accented.right - accented.left, 2 * cell, 0.5);
  EXPECT_LT(tilde.left, q.right - cell / 2);
  EXPECT_LT(tilde.right, q.right + cell / 2);

  w->Memo->LoadText("Gr\xfc\xdf" "e \x80");
  ASSERT_FALSE(w->Memo->Utf8());
  EXPECT_EQ(Text(Print(All(), "cp1252.pdf")), "Gr\u00fc\u00dfe \u20ac\n\f");
}

// Wide characters are measured in the face that draws them: each full row of them ends where
// the next one would pass the edge that a row of Latin letters shows, and none is lost.
TEST_F(QtPrintTest, WideCharactersBreakWhereTheFontMeasuresThem) {
  w->LeftMargin = 0;
  std::string wide;
  for (int i = 0; i < 90; ++i) wide += "\u4e2d";  // 270 bytes, all printed
  w->Memo->LoadText(std::string(255, 'm') + "\r\n" + wide);
  double latin_right = 0, latin_advance = 0;
  std::vector<PdfWord> rows;
  std::size_t printed = 0;
  for (const PdfWord& word : Words(Print(All(), "wide.pdf"))) {
    if (word.text[0] == 'm' && word.right > latin_right) {
      latin_right = word.right;
      latin_advance = (word.right - word.left) / static_cast<double>(word.text.size());
    } else if (word.text.rfind("\u4e2d", 0) == 0) {
      rows.push_back(word);
      printed += word.text.size() / 3;
    }
  }
  EXPECT_EQ(printed, 90u);
  ASSERT_GE(rows.size(), 2u);
  ASSERT_GT(latin_advance, 0);
  // The printable edge lies within one Latin letter right of the Latin rows' end.
  for (std::size_t row = 0; row + 1 < rows.size(); ++row) {
    const double advance = (rows[row].right - rows[row].left) / static_cast<double>(rows[row].text.size() / 3);
    EXPECT_GT(advance, latin_advance * 1.2) << "measured as one cell";
    EXPECT_LE(rows[row].right, latin_right + latin_advance) << row;
    EXPECT_GT(rows[row].right + advance, latin_right) << row;
  }
}

// A job whose file cannot be written whole (a full disk; here a limit on the file's size) says so
// and leaves no partial file, whether it fails at its end or at a new page; a link named as the
// output, here to a device that takes nothing, is left as it was.
TEST_F(QtPrintTest, AJobWhoseFileCannotBeWrittenWholeFailsAndRemovesIt) {
#if !defined(__unix__)
  GTEST_SKIP() << "needs a limit on the size of files";
#else
  std::string pages;
  for (int i = 0; i < 6000; ++i) pages += "x\r\n";  // over a hundred pages, within the 16-bit capacity
  struct Case {
    std::string text;
    rlim_t limit;
  } cases[] = {{"one page", 4000}, {pages, 15000}};
  std::signal(SIGXFSZ, SIG_IGN);
  for (const Case& c : cases) {
    w->Memo->LoadText(c.text);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = c.limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string message;
    std::string path;
    try {
      path = Print(All(), "limited.pdf");
    } catch (const PrinterError& e) {
      message = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_NE(message.find("Unable to print to \"" + files.filePath(QStringLiteral("limited.pdf")).toStdString() + "\""),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("The incomplete file was removed."), std::string::npos) << message;
    EXPECT_FALSE(QFile::exists(files.filePath(QStringLiteral("limited.pdf")))) << c.limit;
    EXPECT_FALSE(Printer().IsOpen());
  }
  std::signal(SIGXFSZ, SIG_DFL);

  if (!QFile::exists(QStringLiteral("/dev/full"))) return;
  const QString link = files.filePath(QStringLiteral("full.pdf"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), link));
  w->Memo->LoadText("one page");
  EXPECT_THROW(Print(All(), "full.pdf"), PrinterError);
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFile::exists(QStringLiteral("/dev/full")));

  // Room again: a whole file, though Qt's printer that failed a write writes nothing again (it is renewed).
  w->Memo->LoadText(pages);
  EXPECT_NE(Capture("pdfinfo '" + Print(All(), "whole.pdf") + "'").find("Pages:"), std::string::npos);
#endif
}

TEST_F(QtPrintTest, WithoutAPrinterOrAFileTheJobDoesNotStart) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
  backend->Printer().setOutputFileName(QString());
  QtPrintDevice device(*backend);
  EXPECT_THROW(device.BeginJob(), PrinterError);
}

// The names of the print dialog's child widgets of a kind, for finding the user's controls.
template <class W>
W* Named(QWidget* dialog, const char* name) {
  return dialog->findChild<W*>(QString::fromLatin1(name));
}

TEST_F(QtPrintTest, ThePrintDialogOffersTheSelectionAndHandsBackRangeAndCopies) {
  PrintDialog model("DlgFilePrint");
  model.allow_selection = true;
  model.show_help = true;
  model.help_context = 40;
  bool has_help = false, selection_enabled = false;
  testing_qt::WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QPrintDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    if (auto* box = dialog->findChild<QDialogButtonBox*>()) has_help = box->button(QDialogButtonBox::Help) != nullptr;
    auto* selection = Named<QRadioButton>(dialog, "printSelection");
    auto* copies = Named<QSpinBox>(dialog, "copies");
    ASSERT_NE(selection, nullptr);
    ASSERT_NE(copies, nullptr);
    selection_enabled = selection->isEnabled();
    EXPECT_EQ(copies->value(), 1);
    selection->setChecked(true);
    copies->setValue(3);
    dialog->accept();
  });
  EXPECT_TRUE(backend->Execute(model));
  EXPECT_TRUE(has_help);
  EXPECT_TRUE(selection_enabled);
  EXPECT_EQ(model.print_range, PrintRange::Selection);
  EXPECT_EQ(model.copies, 3);
  EXPECT_EQ(backend->Printer().copyCount(), 1);  // each copy is printed by the program
}

TEST_F(QtPrintTest, PrintSetupChoosesThePrinterForLaterJobsAndPrintsNothing) {
  PrinterSetupDialog model("DlgPrintSetup");
  model.help_context = 40;
  const QString pdf = files.filePath(QStringLiteral("setup.pdf"));
  QString title, ok_text;
  testing_qt::WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QPrintDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    if (auto* box = dialog->findChild<QDialogButtonBox*>()) ok_text = box->button(QDialogButtonBox::Ok)->text();
    // The user picks "Print to File (PDF)" and names the file.
    auto* printers = Named<QComboBox>(dialog, "printers");
    ASSERT_NE(printers, nullptr);
    const int to_file = printers->findText(QStringLiteral("Print to File (PDF)"));
    ASSERT_GE(to_file, 0);
    printers->setCurrentIndex(to_file);
    auto* name = Named<QLineEdit>(dialog, "filename");
    ASSERT_NE(name, nullptr);
    name->setText(pdf);
    dialog->accept();
  });
  EXPECT_TRUE(backend->Execute(model));
  EXPECT_EQ(title, QStringLiteral("Print Setup"));
  EXPECT_EQ(ok_text, QStringLiteral("OK"));
  EXPECT_FALSE(QFile::exists(pdf));
  w->Memo->LoadText("after setup");
  w->FilePrintBtnClick();
  EXPECT_EQ(Text(pdf.toStdString()), "after setup\n\f");
}

}  // namespace
}  // namespace penna::platform::qt
