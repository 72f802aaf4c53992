// The 16-bit build's short upper-case names and the files they are found as; the service is built
// in both builds, so its cases run in both test binaries.
#include "platform/os/short_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"

namespace penna::platform {
namespace {

using test_support::TempDir;

TEST(ShortNamesTest, EachPartIsCutToEightAndThreeInUpperCase) {
  const struct {
    const char* part;
    const char* short_form;
  } cases[] = {
      {"readme.text", "README.TEX"},  {"verylongname.c", "VERYLONG.C"}, {"archive.tar.gz", "ARCHIVE.TAR"},
      {"NOTE", "NOTE"},               {"x.TxT", "X.TXT"},              {"abc.", "ABC"},
      {".config", ".CON"},            {"a.b.c", "A.B"},                {"caf\xe9.txt", "CAF\xe9.TXT"},
      {"penna-test-Ab12", "PENNA-TE"}, {"..", ".."},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortPart(c.part), c.short_form) << c.part;
  EXPECT_EQ(ShortName("/home/someone/Documents/readme.text"), "/HOME/SOMEONE/DOCUMENT/README.TEX");
  EXPECT_EQ(ShortName("/tmp/folder.with.dots/"), "/TMP/FOLDER.WIT/");
}

TEST(ShortNamesTest, ARelativeNameWithDotsExpandsToItsShortFormAndFindsTheFile) {
  TempDir dir;
  dir.Write("readme.text", "found");
  dir.MakeFolder("notes");
  DiskFileSystem disk;
  ShortNameFileSystem files(disk);
  const std::string here = files.CurrentDirectory();
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const std::string name = files.ExpandFileName("notes/../readme.text");
  ASSERT_EQ(::chdir(here.c_str()), 0);
  EXPECT_EQ(name, ShortName(dir.path()) + "/README.TEX");
  EXPECT_TRUE(files.Exists(name));
  EXPECT_EQ(files.ReadFile(name), "found");
  EXPECT_EQ(files.Find(name), dir.Path("readme.text"));
}

TEST(ShortNamesTest, APartIsFoundByItsOwnNameThenWithoutCaseThenByItsShortForm) {
  TempDir dir;
  for (const char* name : {"LONGNAME2.TXT", "longname1.txt", "Other.Txt", "exact.txt", "EXACT.TXT"})
    dir.Write(name, name);
  DiskFileSystem disk;
  ShortNameFileSystem files(disk);
  EXPECT_EQ(files.Find(dir.Path("exact.txt")), dir.Path("exact.txt"));
  EXPECT_EQ(files.Find(dir.Path("OTHER.TXT")), dir.Path("Other.Txt"));
  // Two long names of one short form: the first in name order.
  EXPECT_EQ(files.Find(dir.Path("LONGNAME.TXT")), dir.Path("LONGNAME2.TXT"));
  // A folder is found the same way, and a file yet to be made keeps the name given.
  dir.Write("Some Folder/inner.text", "in");
  EXPECT_EQ(files.ReadFile(dir.Path("SOME FOL/INNER.TEX")), "in");
  EXPECT_EQ(files.Find(dir.Path("SOME FOL/NEW.TXT")), dir.Path("Some Folder/NEW.TXT"));
  EXPECT_EQ(files.Find(dir.Path("NO FOLDER/NEW.TXT")), dir.Path("NO FOLDER/NEW.TXT"));
  files.WriteFile(dir.Path("SOME FOL/NEW.TXT"), "made");
  EXPECT_EQ(dir.Read("Some Folder/NEW.TXT"), "made");
}

TEST(ShortNamesTest, FoldersOfOneShortFormAreToldApartByTheNameLastExpanded) {
  // Both folders are <temp>/penna-test-..., so both are <TEMP>/PENNA-TE (/TMP/PENNA-TE on POSIX).
  TempDir first, second;
  first.Write("a.txt", "first");
  second.Write("a.txt", "second");
  DiskFileSystem disk;
  ShortNameFileSystem files(disk);
  const std::string name = files.ExpandFileName(second.Path("a.txt"));
  const std::string folder = ShortName(second.path());
  ASSERT_EQ(folder, ShortName(first.path()));
  EXPECT_EQ(name, folder + "/A.TXT");
  EXPECT_EQ(files.ReadFile(name), "second");
  // The backup beside it goes to the same folder.
  EXPECT_TRUE(files.Rename(name, folder + "/A.BAK"));
  EXPECT_EQ(second.Read("A.BAK"), "second");
  EXPECT_EQ(files.ExpandFileName(first.Path("a.txt")), name);
  EXPECT_EQ(files.ReadFile(name), "first");
}

TEST(ShortNamesTest, AFolderNameCutToFitStillLeadsToItsFiles) {
  TempDir dir;
  dir.Write("deep/a.txt", "a");
  DiskFileSystem disk;
  ShortNameFileSystem files(disk);
  const std::string name = files.ExpandFileName(dir.Path("deep/a.txt"));
  files.AliasFolder("/CUT", name.substr(0, name.rfind('/') + 1));
  EXPECT_EQ(files.ReadFile("/CUTA.TXT"), "a");
  EXPECT_TRUE(files.Rename("/CUTA.TXT", "/CUTA.BAK"));
  EXPECT_TRUE(dir.Has("deep/A.BAK"));
}

}  // namespace
}  // namespace penna::platform
