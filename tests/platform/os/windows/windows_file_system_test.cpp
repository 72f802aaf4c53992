// The Windows disk file system: the read-only attribute, a file another program holds open,
// hard links, UTF-8 names at a UTF-16 system, drive letters and long names.
#include "platform/os/file_system.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/safe_save.h"
#include "platform/os/windows/wide.h"
#include "support/per_system.h"
#include "support/temp_dir.h"

namespace penna::platform {
namespace {

using test_support::TempDir;

// Failure gives INVALID_FILE_ATTRIBUTES, which has every bit set, so a test of one bit means
// something only for a file known to exist.
DWORD Attributes(const std::string& name) { return ::GetFileAttributesW(windows::SystemPath(name).c_str()); }

// Saves through SaveFile with a backup beside the target: the name is cut at its last dot and
// given ".bak", so "ro.txt" backs up to "ro.bak". The file name must have an extension, or the cut
// would fall at a dot in a folder name. The text goes to the sink in one chunk.
void Save(FileSystem& files, const std::string& name, const std::string& text) {
  SaveFile(files, name, [](const std::string& target) { return target.substr(0, target.rfind('.')) + ".bak"; },
           [&text](const FileSystem::ChunkSink& sink) { sink(text); });
}

TEST(WindowsFileSystemTest, AReadOnlyFileIsSavedAndStaysReadOnlyWithItsBackup) {
  TempDir dir;
  DiskFileSystem files;
  const std::string name = dir.Write("ro.txt", "old");
  ASSERT_TRUE(test_support::MakeReadOnly(name));
  EXPECT_TRUE(files.IsReadOnly(name));
  // 0222 is the write bit of owner, group and others; a read-only file must show none of them.
  EXPECT_EQ(files.Inspect(name).mode & 0222, 0u);
  Save(files, name, "new");
  EXPECT_EQ(dir.Read("ro.txt"), "new");
  EXPECT_TRUE(Attributes(name) & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(dir.Read("ro.bak"), "old");
  // The exact list also proves that no temporary file is left in the folder.
  EXPECT_EQ(files.ListFiles(dir.path()), (std::vector<std::string>{"ro.bak", "ro.txt"}));
  // A hidden temporary of ours that took the attribute still goes.
  ::SetFileAttributesW(windows::SystemPath(name).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsFileSystemTest, AFileAnotherProgramHoldsShutGivesTheSystemsMessageAndKeepsItsText) {
  TempDir dir;
  DiskFileSystem files;
  const std::string name = dir.Write("held.txt", "old");
  // Share mode 0 refuses every other open for reading, writing or deleting until this handle is
  // closed.
  HANDLE other = ::CreateFileW(windows::SystemPath(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  try {
    Save(files, name, "new");
    // This failure does not leave the test, so CloseHandle below is still reached.
    ADD_FAILURE() << "reported as saved";
  } catch (const FileError& error) {
    // The system's own words: replacing a file in use is refused as a sharing violation or,
    // by MoveFileExW, as access denied.
    const std::string message = error.what();
    // Comparing with SystemReason instead of fixed text keeps the test independent of the system's
    // language.
    EXPECT_TRUE(message.find(windows::SystemReason(ERROR_SHARING_VIOLATION)) != std::string::npos ||
                message.find(windows::SystemReason(ERROR_ACCESS_DENIED)) != std::string::npos)
        << message;
  }
  ::CloseHandle(other);
  // Reading has to wait until the handle is closed, since the share mode would refuse it too.
  EXPECT_EQ(dir.Read("held.txt"), "old");
  EXPECT_FALSE(dir.Has("held.bak")) << "no backup of a save that did not happen";
}

TEST(WindowsFileSystemTest, HardLinksShareOneIdentityAndCountEachOther) {
  TempDir dir;
  DiskFileSystem files;
  const std::string one = dir.Write("one.txt", "text");
  const std::string two = dir.Path("two.txt");
  ASSERT_TRUE(test_support::MakeHardLink(one, two));
  const FileInfo a = files.Inspect(one);
  const FileInfo b = files.Inspect(two);
  // The first name counts as a link itself, so one added link makes two.
  EXPECT_EQ(a.links, 2u);
  EXPECT_EQ(a.inode, b.inode);
  EXPECT_EQ(a.device, b.device);
  EXPECT_NE(a.inode, files.Inspect(dir.Write("three.txt", "text")).inode);
}

TEST(WindowsFileSystemTest, UnicodeNamesAndBothSeparatorsReachTheSameFile) {
  TempDir dir;
  DiskFileSystem files;
  // The literal is split after \xb6 because a hex escape takes in every hex digit that follows,
  // and "d" and "e" are hex digits.
  const std::string name = "\xc3\x9cnic\xc3\xb6" "de \xe2\x80\x93 \xe5\x90\x8d.txt";  // "Ünicöde – 名.txt"
  files.WriteFile(dir.Path(name), "x");
  EXPECT_EQ(files.ListFiles(dir.path()), std::vector<std::string>{name});
  std::string backslashed = dir.Path(name);
  for (char& c : backslashed) {
    if (c == '/') c = '\\';
  }
  EXPECT_TRUE(files.Exists(backslashed));
  EXPECT_EQ(files.ReadFile(backslashed), "x");
  EXPECT_EQ(files.ExpandFileName(backslashed), dir.Path(name));
  // No folder "sub" is ever made, so "sub\.." has to be dropped without looking at the disk.
  EXPECT_EQ(files.ExpandFileName(dir.path() + "\\sub\\..\\" + name), dir.Path(name));
}

TEST(WindowsFileSystemTest, NamesLongerThanTheOldLimitWork) {
  TempDir dir;
  DiskFileSystem files;
  std::string folder = dir.path();
  while (folder.size() < 300) folder += "/" + std::string(40, 'f');
  // Each added part is only 40 characters, within the limit for one name, while the whole passes
  // the 260 of MAX_PATH. One call has to make the whole chain of missing folders.
  files.CreateFolder(folder);
  const std::string name = folder + "/long.txt";
  Save(files, name, "deep");
  EXPECT_EQ(files.ReadFile(name), "deep");
  EXPECT_EQ(files.Inspect(name).kind, FileInfo::Kind::Regular);
}

TEST(WindowsFileSystemTest, ALockHasOneHolderAtATime) {
  TempDir dir;
  DiskFileSystem files;
  const std::string name = dir.Path("a.lock");
  std::unique_ptr<FileLock> first = files.TryLock(name);
  ASSERT_NE(first, nullptr);
  // A lock already held gives null, not a wait or an exception, even within one process.
  EXPECT_EQ(files.TryLock(name), nullptr);
  first.reset();
  EXPECT_NE(files.TryLock(name), nullptr);
}

}  // namespace
}  // namespace penna::platform
