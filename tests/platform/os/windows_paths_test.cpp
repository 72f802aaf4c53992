// Windows path names as text: roots and expansion, on every system.
#include "platform/os/windows_paths.h"

#include "platform/os/paths.h"

#include <gtest/gtest.h>

namespace penna::platform::windows {
namespace {

// The root is the leading part that ".." cannot remove, given as a length in characters.
TEST(WindowsPathsTest, RootOfEachKindOfName) {
  struct Case {
    const char* name;
    std::size_t root;
  };
  // "//server/share/" counts 2 + 6 + 1 + 5 + 1 = 15, the closing slash included, and 14 without
  // it. "C:" without a slash has a root of 2, and "1:" is no drive because a digit is not a drive
  // letter.
  const Case cases[] = {
      {"C:/dir/a.txt", 3}, {"c:/", 3}, {"C:", 2}, {"C:a.txt", 2}, {"//server/share/a.txt", 15},
      {"//server/share", 14}, {"//server", 8}, {"/dir", 1}, {"a.txt", 0}, {"", 0}, {"1:/x", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RootLength(c.name), c.root) << c.name;
}

TEST(WindowsPathsTest, ExpandsByTextAlone) {
  struct Case {
    const char* directory;
    const char* name;
    const char* expanded;
  };
  // From "C:/Users/u", "..\..\..\a" loses "u", then "Users", and the third ".." stops at the root,
  // giving "C:/a". A name with a drive but no slash continues from the directory if the drive is
  // the same, otherwise from that drive's root. A closing separator is kept, and an empty name
  // stays empty.
  const Case cases[] = {
      {"C:/Users/u", "a.txt", "C:/Users/u/a.txt"},
      {"C:/Users/u", "notes\\..\\readme.txt", "C:/Users/u/readme.txt"},
      {"C:/Users/u", ".\\a\\.\\b", "C:/Users/u/a/b"},
      {"C:/Users/u", "..\\..\\..\\a", "C:/a"},
      {"C:/Users/u", "a\\\\b", "C:/Users/u/a/b"},
      {"C:/Users/u", ".", "C:/Users/u"},
      {"C:/Users/u", "..", "C:/Users"},
      {"C:/Users/u", "dir\\", "C:/Users/u/dir/"},
      {"C:/Users/u", "D:\\x\\.\\y", "D:/x/y"},
      {"C:/Users/u", "D:/..", "D:/"},
      {"C:/Users/u", "\\top.txt", "C:/top.txt"},
      {"C:/Users/u", "C:b.txt", "C:/Users/u/b.txt"},
      {"C:/Users/u", "d:b.txt", "d:/b.txt"},
      {"C:/Users/u", "\\\\server\\share\\dir\\..\\a.txt", "//server/share/a.txt"},
      {"C:/Users/u", "//server/share/../../a.txt", "//server/share/a.txt"},
      {"//server/share/dir", "a.txt", "//server/share/dir/a.txt"},
      {"//server/share/dir", "\\a.txt", "//server/share/a.txt"},
      {"C:/", "a", "C:/a"},
      {"C:/Users/u", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandFrom(c.directory, c.name), c.expanded) << c.directory << " " << c.name;
}

// What the user is shown: Windows' own "\" between the parts there; elsewhere the name itself, a "\" in it included.
TEST(WindowsPathsTest, NamesAreShownAsTheSystemWritesThemAndReadBack) {
  struct Case {
    const char* name;
    const char* shown;
  };
#ifdef _WIN32
  const Case cases[] = {
      {"C:/Users/u/a.txt", "C:\\Users\\u\\a.txt"}, {"//server/share/a b.txt", "\\\\server\\share\\a b.txt"},
      {"C:/", "C:\\"}, {"a.txt", "a.txt"}, {"", ""},
  };
#else
  // Here "\" is an ordinary character in a file name, so turning it into "/" would name another
  // file.
  const Case cases[] = {{"/home/u/a.txt", "/home/u/a.txt"}, {"/tmp/a\\b.txt", "/tmp/a\\b.txt"}, {"", ""}};
#endif
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ShownPath(c.name), c.shown) << c.name;
    // The way back must restore the exact name, so a shown path can be read in again.
    EXPECT_EQ(platform::PathFromShown(c.shown), c.name) << c.name;
  }
}

}  // namespace
}  // namespace penna::platform::windows
