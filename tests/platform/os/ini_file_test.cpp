// Tests of the settings-file service: value rules, layout kept on rewrite, failures, location.
#include "platform/os/ini_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/file_system.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

namespace penna::platform {
namespace {

using test_support::FaultyFileSystem;
using test_support::FileOp;
using test_support::ScopedFileSystem;
using test_support::TempDir;

// Each test gets its own settings folder inside a temporary folder.
class IniFileTest : public ::testing::Test {
 protected:
  // Names the folder without creating it, so a test that only reads can check that no "config"
  // folder appears. dir_ is a member and is therefore ready before this body runs.
  IniFileTest() { SetSettingsFolder(dir_.Path("config")); }
  // The settings folder is state shared by the whole process. Setting it to the empty string drops
  // the override, which would otherwise carry a path inside the temporary folder into the next
  // test.
  ~IniFileTest() override { SetSettingsFolder(""); }

  // The settings file penna.ini holding exactly these bytes.
  IniFile WithFile(const std::string& bytes) {
    // Goes through TempDir and not through the file system under test, so preparing a file adds
    // nothing to the counts of a FaultyFileSystem and does not set off its faults.
    dir_.Write("config/penna.ini", bytes);
    return IniFile("penna.ini");
  }
  std::string OnDisk() const { return dir_.Read("config/penna.ini"); }

  TempDir dir_;
};

// Puts one value at a time into a fresh file and reads it back. Whatever is not wholly a number
// within range must give the caller's default, with no partial result: "12abc" is 99 here, not 12.
TEST_F(IniFileTest, IntegerRule) {
  struct Case {
    const char* value;
    int expected;
  };
  // No row has 99 as its parsed value, so a result of 99 can only mean that the value was refused.
  constexpr int kDefault = 99;
  // Decimal values must fit a signed int, while hexadecimal ones are taken as a 32-bit pattern. So
  // 2147483648, one above INT_MAX, is refused, but 0xFFFFFFFF fits in 32 bits and reads as -1;
  // 0x100000000 needs a 33rd bit and is refused. A sign and the 0x prefix do not go together in
  // either order.
  const Case cases[] = {
      {"12", 12},          {"-7", -7},
      {"+5", 5},           {"007", 7},
      {"  42\t", 42},      {"\"42\"", 42},
      {"0x1F", 31},        {"0X1f", 31},
      {"0xFFFFFFFF", -1},  {"0x7FFFFFFF", INT_MAX},
      {"2147483647", INT_MAX},  {"-2147483648", INT_MIN},
      {"2147483648", kDefault}, {"-2147483649", kDefault},
      {"0x100000000", kDefault},
      {"0x", kDefault},    {"0xG", kDefault},
      {"0x-1", kDefault},  {"-0x1", kDefault},
      {"12abc", kDefault}, {"abc", kDefault},
      {"1.5", kDefault},   {"1 2", kDefault},
      {"+-3", kDefault},   {"-", kDefault},
      {"", kDefault},
  };
  for (const Case& c : cases) {
    const IniFile ini = WithFile(std::string("[Font]\nSize=") + c.value + "\n");
    EXPECT_EQ(ini.ReadInteger("Font", "Size", kDefault), c.expected) << '"' << c.value << '"';
  }
  const IniFile ini = WithFile("[Font]\nColor=1\n");
  // Here the section exists without the key; the next check lacks the section as well. Its
  // different default, -3, shows that the caller's own value comes back.
  EXPECT_EQ(ini.ReadInteger("Font", "Size", kDefault), kDefault);
  EXPECT_EQ(ini.ReadInteger("Position", "Size", -3), -3);
}

// A bool follows the integer rule and then compares with zero, so "0x0" is false and -1 is true.
// "yes" is no integer and counts as if the key were missing.
TEST_F(IniFileTest, BoolIsANonZeroInteger) {
  struct Case {
    const char* line;
    std::optional<bool> expected;  // none: the default, whichever it is
  };
  const Case cases[] = {
      {"Backup=1", true},   {"Backup=0", false},  {"Backup=2", true},
      {"Backup=-1", true},  {"Backup=0x0", false}, {"Backup=yes", std::nullopt},
      {"Backup=", std::nullopt}, {"Other=0", std::nullopt},
  };
  for (const Case& c : cases) {
    const IniFile ini = WithFile(std::string("[Options]\n") + c.line + "\n");
    // Both defaults are needed. With false alone, a reader that took "yes" for false would pass
    // unnoticed.
    for (const bool fallback : {false, true}) {
      EXPECT_EQ(ini.ReadBool("Options", "Backup", fallback), c.expected.value_or(fallback))
          << c.line << " default " << fallback;
    }
  }
}

// Blanks go first and then a single pair of matching quotes, which is why quotes can protect inner
// blanks: "\" padded \"" keeps its two spaces.
TEST_F(IniFileTest, TextLosesSurroundingBlanksAndOnePairOfQuotes) {
  struct Case {
    std::string line;
    std::string expected;
  };
  // Only one pair is removed, so a doubly quoted value keeps its inner pair. An opening quote
  // without the same one at the end stays, and so does a lone quote, which cannot be both ends.
  // The value starts after the first equals sign, giving "a=b". A key with an empty value yields
  // "" and not the default, and 2000 characters are cut to 1023.
  const std::vector<Case> cases = {
      {"Name=Courier New", "Courier New"},
      {"Name=  Courier New \t", "Courier New"},
      {"  Name  =x", "x"},
      {"Name=\" padded \"", " padded "},
      {"Name='single'", "single"},
      {"Name=\"\"twice\"\"", "\"twice\""},
      {"Name=\"open", "\"open"},
      {"Name=\"mixed'", "\"mixed'"},
      {"Name=\"", "\""},
      {"Name=a=b", "a=b"},
      {"Name=", ""},
      {"Name=" + std::string(2000, 'v'), std::string(1023, 'v')},
  };
  for (const Case& c : cases) {
    const IniFile ini = WithFile("[Font]\n" + c.line + "\n");
    EXPECT_EQ(ini.ReadString("Font", "Name", "default"), c.expected) << c.line;
  }
}

TEST_F(IniFileTest, NamesCompareWithoutCaseAndTheFirstOfTwinsCounts) {
  // The key above the first header belongs to no section, and the commented line is no key. Both
  // [font] and [FONT] answer to "Font", but the first one found is the one that is read.
  const IniFile ini = WithFile(
      "Name=outside\n"
      "[font]\n"
      "; Name=comment\n"
      "NAME=first\n"
      "Name=second\n"
      "[Other]\n"
      "Size=3\n"
      "[FONT]\n"
      "Size=4\n");
  EXPECT_EQ(ini.ReadString("Font", "name", ""), "first");
  EXPECT_EQ(ini.ReadString("fOnT", "NaMe", ""), "first");
  // Size=4 stands in the second copy of the section. The search does not go on there when the
  // first copy lacks the key, so the default is returned.
  EXPECT_EQ(ini.ReadInteger("Font", "Size", -1), -1);
  EXPECT_EQ(ini.ReadInteger("other", "size", -1), 3);
  EXPECT_EQ(ini.ReadString("Font", "; Name", "none"), "none");
}

// Reading must have no side effects: a missing file is no error, and neither the file nor its
// folder is made until something is written.
TEST_F(IniFileTest, MissingFileGivesDefaultsAndCreatesNothing) {
  const IniFile ini("penna.ini");
  EXPECT_EQ(ini.Path(), dir_.Path("config/penna.ini"));
  EXPECT_EQ(ini.ReadString("Font", "Name", "Courier New"), "Courier New");
  EXPECT_EQ(ini.ReadInteger("Font", "Size", 13), 13);
  EXPECT_TRUE(ini.ReadBool("Options", "Backup", true));
  EXPECT_TRUE(ini.ReadSection("FileHistory").empty());
  EXPECT_FALSE(dir_.Has("config"));
}

TEST_F(IniFileTest, SectionKeysInFileOrder) {
  const IniFile ini = WithFile(
      "[FileHistory]\r\n"
      "3=c\r\n"
      "; a comment\r\n"
      "\r\n"
      "1=a\r\n"
      "not a key line\r\n"
      "=no key\r\n"
      "2=\r\n"
      "10=j\r\n"
      "1=again\r\n"
      "[FindHistory]\r\n"
      "1=x\r\n");
  // Keys come in the order of their lines, not sorted. The second "1" is dropped as a twin, "2"
  // counts although its value is empty, and lines without an equals sign or without a name before
  // it are skipped.
  EXPECT_EQ(ini.ReadSection("filehistory"), (std::vector<std::string>{"3", "1", "2", "10"}));
  EXPECT_EQ(ini.ReadString("FileHistory", "10", ""), "j");  // no CR left on the value
  EXPECT_EQ(ini.ReadSection("FindHistory"), std::vector<std::string>{"1"});
  EXPECT_TRUE(ini.ReadSection("ReplaceHistory").empty());
}

TEST_F(IniFileTest, WritesBuildANewFileInTheSettingsFolder) {
  // None of these three nested folders exists yet, so the first write has to make all of them.
  SetSettingsFolder(dir_.Path("deep/er/config"));
  IniFile ini("penna.ini");
  ini.WriteBool("Options", "Backup", true);
  ini.WriteBool("Options", "ToolBar", false);
  ini.WriteString("Font", "Name", "Courier New");
  ini.WriteInteger("Font", "Size", -13);
  // Bools are stored as 1 and 0, and both sections and keys stand in the order in which they were
  // first written.
  EXPECT_EQ(dir_.Read("deep/er/config/penna.ini"),
            "[Options]\nBackup=1\nToolBar=0\n[Font]\nName=Courier New\nSize=-13\n");

  // A second object has seen none of the writes, so its answers must come from the file.
  const IniFile again("penna.ini");
  EXPECT_TRUE(again.ReadBool("Options", "Backup", false));
  EXPECT_FALSE(again.ReadBool("Options", "ToolBar", true));
  EXPECT_EQ(again.ReadString("Font", "Name", ""), "Courier New");
  EXPECT_EQ(again.ReadInteger("Font", "Size", 0), -13);
}

TEST_F(IniFileTest, RewritingKeepsEverythingElseWhereItStands) {
  IniFile ini = WithFile(
      "; settings\n"
      "[Options]\n"
      "  backup = 0\n"
      "Hints=1\n"
      "odd line\n"
      "\n"
      "[Font]\n"
      "Name=Arial\n");
  // The line is found although its case and blanks differ. It keeps the file's own spelling of the
  // key but is rewritten without the blanks, from "  backup = 0" to "backup=1".
  ini.WriteBool("Options", "Backup", true);
  // A new key goes behind the last key line of its section. Here that is after Hints=1 and before
  // the odd line and the blank one, so spacing ahead of the next header survives.
  ini.WriteBool("Options", "Path", false);
  ini.WriteString("Font", "Name", "Courier New");
  // A section that is not in the file yet is added at its end, and the second key then joins it
  // there.
  ini.WriteInteger("Position", "Top", 40);
  ini.WriteInteger("Position", "Left", 8);
  EXPECT_EQ(OnDisk(),
            "; settings\n"
            "[Options]\n"
            "backup=1\n"
            "Hints=1\n"
            "Path=0\n"
            "odd line\n"
            "\n"
            "[Font]\n"
            "Name=Courier New\n"
            "[Position]\n"
            "Top=40\n"
            "Left=8\n");
}

TEST_F(IniFileTest, WindowsLineBreaksStay) {
  IniFile ini = WithFile("[Options]\r\nBackup=0\r\n");
  ini.WriteBool("Options", "Backup", true);
  // The added line has to take over CR LF from the file; a bare LF here would leave mixed breaks.
  ini.WriteBool("Options", "Hints", true);
  EXPECT_EQ(OnDisk(), "[Options]\r\nBackup=1\r\nHints=1\r\n");
}

// A line ends at one break (CR LF, LF or CR); a second CR is a break of its own, never part of a name.
TEST_F(IniFileTest, ALineEndsAtOneBreak) {
  struct Case {
    const char* file;
    const char* section;
    const char* key;
    const char* expected;
  };
  // In the first row the first CR ends the line "[A" and CR LF ends an empty line, so the section
  // is "A" even without its closing bracket. In the last row the bare CR separates two keys; if it
  // did not, x would hold "3\ry=4" and y would be missing.
  const Case cases[] = {
      {"[A\r\r\nk=1\n", "A", "k", "1"},
      {"[S]\nx=1\r\r\n", "S", "x", "1"},
      {"[S]\rx=2\r", "S", "x", "2"},
      {"[S]\r\nx=3\ry=4\n", "S", "y", "4"},
  };
  for (const Case& c : cases) {
    const IniFile ini = WithFile(c.file);
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<none>"), c.expected) << testing::PrintToString(c.file);
  }
}

TEST_F(IniFileTest, AStrayCarriageReturnNeitherNamesASectionNorChangesOnRewrite) {
  IniFile ini = WithFile("[[[[[\n[A\r\r\nA''B\n\n");
  EXPECT_TRUE(ini.ReadSection("B").empty());
  // "a" finds the unclosed header "[A". That section has no key line, so the new one goes directly
  // below the header. Key "x y" and value "==" give "x y===", which splits at the first equals
  // sign when read again. The empty line left by CR LF stays as a line.
  ini.WriteString("a", "x y", "==");
  EXPECT_EQ(OnDisk(), "[[[[[\n[A\nx y===\n\nA''B\n\n");
  const IniFile again("penna.ini");
  EXPECT_EQ(again.ReadSection("A"), std::vector<std::string>{"x y"});
  EXPECT_EQ(again.ReadString("A", "x y", ""), "==");
}

// A section reaches from its header to the next header, so the comment and the blank line inside
// it go too. Copies are matched without regard to case.
TEST_F(IniFileTest, EraseSectionRemovesEveryCopyAndLeavesTheRest) {
  IniFile ini = WithFile(
      "[Options]\n"
      "Backup=1\n"
      "[FileHistory]\n"
      "1=a.txt\n"
      "; mine\n"
      "\n"
      "[Font]\n"
      "Size=13\n"
      "[filehistory]\n"
      "2=b.txt\n");
  ini.EraseSection("FileHistory");
  EXPECT_EQ(OnDisk(), "[Options]\nBackup=1\n[Font]\nSize=13\n");
  EXPECT_TRUE(ini.ReadSection("FileHistory").empty());

  // Writing after an erase starts the section anew, and it lands at the end and not in its old
  // place.
  ini.WriteString("FileHistory", "1", "c.txt");
  EXPECT_EQ(ini.ReadString("FileHistory", "1", ""), "c.txt");
  EXPECT_EQ(OnDisk(), "[Options]\nBackup=1\n[Font]\nSize=13\n[FileHistory]\n1=c.txt\n");
}

TEST_F(IniFileTest, ErasingWhatIsNotThereWritesNothing) {
  FaultyFileSystem files;
  ScopedFileSystem use(files);
  IniFile missing("penna.ini");
  missing.EraseSection("Position");
  EXPECT_FALSE(dir_.Has("config"));

  // An existing file without the section is the second case: the text would not change, so no
  // write may be attempted at all.
  IniFile ini = WithFile("[Options]\nBackup=1\n");
  ini.EraseSection("Position");
  EXPECT_EQ(files.Calls(FileOp::kWrite), 0);
  EXPECT_EQ(OnDisk(), "[Options]\nBackup=1\n");
}

TEST_F(IniFileTest, EveryFailingWriteSaysUnableToWrite) {
  struct Case {
    const char* what;
    FileOp op;
    void (*action)(IniFile&);
  };
  // The read rows matter most for safety of the user's settings: a write first loads the old file,
  // and if that failure were ignored, the file would be replaced by one holding just the new key.
  const Case cases[] = {
      {"text", FileOp::kWrite, [](IniFile& ini) { ini.WriteString("Font", "Name", "Arial"); }},
      {"integer", FileOp::kWrite, [](IniFile& ini) { ini.WriteInteger("Font", "Size", 9); }},
      {"bool", FileOp::kWrite, [](IniFile& ini) { ini.WriteBool("Options", "Backup", false); }},
      {"erase", FileOp::kWrite, [](IniFile& ini) { ini.EraseSection("Options"); }},
      {"folder", FileOp::kCreateFolder,
       [](IniFile& ini) { ini.WriteBool("Options", "Backup", false); }},
      {"unreadable", FileOp::kRead, [](IniFile& ini) { ini.WriteBool("Options", "Hints", false); }},
      {"unreadable erase", FileOp::kRead, [](IniFile& ini) { ini.EraseSection("Options"); }},
  };
  const std::string before = "[Options]\nBackup=1\n";
  for (const Case& c : cases) {
    IniFile ini = WithFile(before);
    FaultyFileSystem files;
    // A fault is tied to a path, so the folder row must name the folder and the others the file.
    // "Read-only" is the underlying reason; the message checked below leaves it out.
    files.FailOn(c.op, c.op == FileOp::kCreateFolder ? "config" : "penna.ini", "Read-only");
    ScopedFileSystem use(files);
    try {
      c.action(ini);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const IniWriteError& error) {
      EXPECT_STREQ(error.what(), "Unable to write to penna.ini") << c.what;
    }
    EXPECT_EQ(OnDisk(), before) << c.what;
  }
}

// The same read fault that makes a write throw is swallowed by reads, which answer as if the file
// were missing. The file holds Backup=0, so true can only be the default.
TEST_F(IniFileTest, AnUnreadableFileReadsAsDefaults) {
  const IniFile ini = WithFile("[Options]\nBackup=0\n[Font]\nName=Arial\n");
  FaultyFileSystem files;
  files.FailOn(FileOp::kRead, "penna.ini");
  ScopedFileSystem use(files);
  EXPECT_TRUE(ini.ReadBool("Options", "Backup", true));
  EXPECT_EQ(ini.ReadString("Font", "Name", "Courier New"), "Courier New");
  EXPECT_TRUE(ini.ReadSection("Font").empty());
}

TEST_F(IniFileTest, WritesGoStraightToDiskEachTime) {
  FaultyFileSystem files;
  ScopedFileSystem use(files);
  IniFile ini("penna.ini");
  ini.WriteString("FindHistory", "1", "alpha");
  EXPECT_EQ(OnDisk(), "[FindHistory]\n1=alpha\n");
  // Lets one write fail between two good ones. The failed key must not linger in memory, or the
  // third write would bring "beta" to disk along with "gamma".
  files.FailNext(FileOp::kWrite, 1);
  EXPECT_THROW(ini.WriteString("FindHistory", "2", "beta"), IniWriteError);
  ini.WriteString("FindHistory", "3", "gamma");
  EXPECT_EQ(OnDisk(), "[FindHistory]\n1=alpha\n3=gamma\n");
  EXPECT_EQ(files.Calls(FileOp::kWrite), 3);
}

// Between Hold and Commit changes gather in memory, where reads already see them, while the disk
// keeps the old text. Commit then saves them together and ends the hold.
TEST_F(IniFileTest, HeldWritesBecomeOneSaveAtCommit) {
  IniFile ini = WithFile("[Options]\nBackup=1\n[FileHistory]\n1=a\n");
  FaultyFileSystem files;
  ScopedFileSystem use(files);
  ini.Hold();
  ini.WriteBool("Options", "Backup", false);
  ini.EraseSection("FileHistory");
  ini.WriteStrings("FileHistory", {{"1", "b"}, {"2", "c"}});
  EXPECT_EQ(ini.ReadString("FileHistory", "2", ""), "c") << "reads see what is held";
  EXPECT_EQ(OnDisk(), "[Options]\nBackup=1\n[FileHistory]\n1=a\n");
  ini.Commit();
  EXPECT_EQ(OnDisk(), "[Options]\nBackup=0\n[FileHistory]\n1=b\n2=c\n");
  EXPECT_EQ(files.Calls(FileOp::kCreateTemp), 1);
  EXPECT_EQ(files.Calls(FileOp::kMoveOver), 1);

  // A second hold with an erase that finds nothing shows that Commit compares what there is to
  // save and does not write merely because it was called.
  ini.Hold();
  ini.EraseSection("Position");
  ini.Commit();
  EXPECT_EQ(files.Calls(FileOp::kCreateTemp), 1) << "nothing changed, nothing written";
  ini.WriteBool("Options", "Hints", true);
  EXPECT_EQ(OnDisk(), "[Options]\nBackup=0\nHints=1\n[FileHistory]\n1=b\n2=c\n") << "straight to disk again";
}

// A full disk or a failed rename at Commit leaves the old file whole, not cut or emptied.
TEST_F(IniFileTest, AFailedCommitLeavesTheOldFile) {
  const std::string before = "[Options]\nBackup=1\n[Font]\nName=Courier New\n";
  for (const FileOp op : {FileOp::kWrite, FileOp::kSync, FileOp::kMoveOver}) {
    IniFile ini = WithFile(before);
    FaultyFileSystem files;
    // Ten bytes are fewer than the file needs, so the disk fills during the write. The other two
    // faults strike later, at the sync and at the rename.
    if (op == FileOp::kWrite) files.DiskFullAfter(10);
    else files.FailOn(op, "penna.ini");
    ScopedFileSystem use(files);
    ini.Hold();
    ini.WriteString("Font", "Name", "A much longer font name than before");
    try {
      ini.Commit();
      ADD_FAILURE() << static_cast<int>(op) << ": no error";
    } catch (const IniWriteError& error) {
      EXPECT_STREQ(error.what(), "Unable to write to penna.ini");
    }
    EXPECT_EQ(OnDisk(), before) << static_cast<int>(op);
    EXPECT_EQ(dir_.Read("config/penna.ini"), before);
    EXPECT_EQ(ini.ReadString("Font", "Name", ""), "Courier New") << "what failed is not kept in memory";
  }
}

TEST_F(IniFileTest, ASaveKeepsTheModeAndFollowsALink) {
#ifdef _WIN32
  GTEST_SKIP() << "permission bits and symbolic links are POSIX ones; Windows keeps the read-only attribute (see the file system tests)";
#else
  const std::string real = dir_.Write("real/settings.ini", "[Options]\nBackup=1\n");
  // 0640 is not what a new file gets under the common umask 022, which would be 0644, so a mode
  // that was not carried over shows up.
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  dir_.MakeFolder("config");
  ASSERT_EQ(::symlink(real.c_str(), dir_.Path("config/penna.ini").c_str()), 0);
  IniFile ini("penna.ini");
  ini.Hold();
  ini.WriteBool("Options", "Backup", false);
  ini.Commit();
  struct stat link {};
  // lstat looks at the link itself, while stat below follows it. A rename onto the link's own name
  // would have turned it into a regular file and left the real one with the old text.
  ASSERT_EQ(::lstat(dir_.Path("config/penna.ini").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  struct stat target {};
  ASSERT_EQ(::stat(real.c_str(), &target), 0);
  EXPECT_EQ(target.st_mode & 07777, 0640u);
  EXPECT_EQ(dir_.Read("real/settings.ini"), "[Options]\nBackup=0\n");
#endif
}

TEST_F(IniFileTest, ANameWithAFolderStaysThere) {
  IniFile ini(dir_.Path("elsewhere/my.ini"));
  EXPECT_EQ(ini.Path(), dir_.Path("elsewhere/my.ini"));
  // Only the settings folder is made on demand; the folder in an explicit name has to exist, or
  // the write fails.
  EXPECT_THROW(ini.WriteBool("Options", "Backup", true), IniWriteError);  // no such folder
  dir_.MakeFolder("elsewhere");
  ini.WriteBool("Options", "Backup", true);
  EXPECT_EQ(dir_.Read("elsewhere/my.ini"), "[Options]\nBackup=1\n");
  EXPECT_FALSE(dir_.Has("config"));
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  // Copies the old value before Set, since the pointer from getenv may not outlive a change to the
  // environment. The name is kept as a bare pointer and must outlive the object, as the string
  // literals used here do.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(name, value);
  }
  ~ScopedEnv() { Set(name_, old_ ? old_->c_str() : nullptr); }
  // A null value clears the variable, which on POSIX differs from setting it to empty text. On
  // Windows _putenv_s removes a variable given an empty value, so there both come to the same.
  static void Set(const char* name, const char* value) {
#ifdef _WIN32
    ::_putenv_s(name, value ? value : "");
#else
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
#endif
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SettingsFolderTest, FollowsTheConfigurationVariables) {
#ifdef _WIN32
  GTEST_SKIP() << "the XDG variables are of POSIX desktops; Windows uses %APPDATA% (SettingsFolderTest.IsTheApplicationDataFolderOnWindows)";
#else
  struct Case {
    const char* config_home;
    const char* home;
    const char* folder;
  };
  // The configuration variable counts only when it holds an absolute path. Unset, empty and
  // relative values all fall back to .config below the home folder.
  const Case cases[] = {
      {"/x/conf", "/h", "/x/conf"},
      {nullptr, "/h", "/h/.config"},
      {"", "/h", "/h/.config"},
      {"relative/conf", "/h", "/h/.config"},
  };
  // A chosen folder takes precedence over the environment, as the end of this test shows, so any
  // override has to be cleared first.
  SetSettingsFolder("");
  for (const Case& c : cases) {
    ScopedEnv config("XDG_CONFIG_HOME", c.config_home);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(SettingsFolder(), c.folder) << (c.config_home ? c.config_home : "(unset)");
    EXPECT_EQ(IniFile("penna.ini").Path(), std::string(c.folder) + "/penna.ini");
  }
  SetSettingsFolder("/tmp/chosen");
  EXPECT_EQ(SettingsFolder(), "/tmp/chosen");
  SetSettingsFolder("");
#endif
}

TEST(SettingsFolderTest, IsTheApplicationDataFolderOnWindows) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows only: %APPDATA%";
#else
  SetSettingsFolder("");
  const char* appdata = std::getenv("APPDATA");
  ASSERT_NE(appdata, nullptr);
  std::string expected = appdata;
  // The service reports paths with forward slashes, so the system's value is converted before
  // comparing.
  for (char& c : expected) {
    if (c == '\\') c = '/';
  }
  EXPECT_EQ(SettingsFolder(), expected + "/Penna");
  EXPECT_EQ(IniFile("penna.ini").Path(), expected + "/Penna/penna.ini");
#endif
}

}  // namespace
}  // namespace penna::platform
