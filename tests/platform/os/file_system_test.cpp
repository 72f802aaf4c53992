// Tests of the disk file system, the file-system accessor and the fault-injecting test double.
#include "platform/os/file_system.h"
#include "platform/os/paths.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/faulty_file_system.h"
#include "support/per_system.h"
#include "support/temp_dir.h"

namespace penna::platform {
namespace {

using test_support::FaultyFileSystem;
using test_support::FileOp;
using test_support::ScopedFileSystem;
using test_support::TempDir;

// Builds the whole expected error text, so a changed wording, quoting or system reason fails the
// comparison.
std::string Message(const char* what, const std::string& name, int error) {
  return std::string(what) + " \"" + ShownPath(name) + "\". " + test_support::SystemReason(error);
}

// A folder is not a file here, and an empty name gives false instead of an error.
TEST(DiskFileSystemTest, ExistsOnlyForFiles) {
  TempDir dir;
  DiskFileSystem files;
  const std::string file = dir.Write("a.txt", "x");
  const std::string folder = dir.MakeFolder("sub");
  EXPECT_TRUE(files.Exists(file));
  EXPECT_FALSE(files.Exists(folder));
  EXPECT_FALSE(files.Exists(dir.Path("missing.txt")));
  EXPECT_FALSE(files.Exists(""));
}

TEST(DiskFileSystemTest, ReadOnlyMeansNoWritePermissionBitAtAll) {
#ifdef _WIN32
  GTEST_SKIP() << "permission bits are POSIX ones; Windows has the read-only attribute (WindowsFileSystemTest)";
#else
  struct Case {
    mode_t mode;
    bool read_only;
  };
  // One write bit for anybody is enough: 0464 lets only the group write and 0446 only others, yet
  // neither counts as read-only. The bits decide, not whether this process could write, so the
  // answers do not depend on the user running the test.
  const Case cases[] = {{0444, true}, {0000, true}, {0555, true}, {0644, false},
                        {0200, false}, {0464, false}, {0446, false}};
  TempDir dir;
  DiskFileSystem files;
  for (const Case& c : cases) {
    // The file is written anew in each round, which is why the loop ends by setting mode 0644:
    // after 0444 an ordinary user could not open it for writing again.
    const std::string file = dir.Write("f.txt", "x");
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    EXPECT_EQ(files.IsReadOnly(file), c.read_only) << std::oct << c.mode;
    ::chmod(file.c_str(), 0644);
  }
  EXPECT_FALSE(files.IsReadOnly(dir.Path("missing.txt")));
#endif
}

// The folder /home/u need not exist, and no links are followed. A ".." at the root stays there, a
// trailing slash is kept, "~" is an ordinary name, and an empty name stays empty.
TEST(ExpandFileNameTest, ResolvesByTextAlone) {
  struct Case {
    const char* name;
    const char* expanded;
  };
  const Case cases[] = {
      {"a.txt", "/home/u/a.txt"},
      {"notes/../readme.txt", "/home/u/readme.txt"},
      {"./a/./b", "/home/u/a/b"},
      {"../a", "/home/a"},
      {"../../../../a", "/a"},
      {"a//b", "/home/u/a/b"},
      {".", "/home/u"},
      {"~/a", "/home/u/~/a"},
      {"dir/", "/home/u/dir/"},
      {"/abs/./x/../y", "/abs/y"},
      {"/..", "/"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandFileNameFrom("/home/u", c.name), c.expanded) << c.name;
  }
}

TEST(ExpandFileNameTest, RelativeNamesUseTheCurrentDirectory) {
  TempDir dir;
  dir.MakeFolder("sub");
  // The current directory belongs to the whole process, so it is saved here and put back before
  // the checks and before the temporary folder goes away.
  const std::filesystem::path before = std::filesystem::current_path();
  ASSERT_EQ(::chdir(dir.Path("sub").c_str()), 0);
  DiskFileSystem files;
  const std::string here = files.CurrentDirectory();
  const std::string expanded = files.ExpandFileName("../x/./f.txt");
  const std::string absolute = files.ExpandFileName("/etc/../f.txt");
  std::filesystem::current_path(before);
  // The temporary folder may be reached through a link, while the system reports the current
  // directory with links resolved. The expected path is therefore made canonical too. Going
  // through u8string keeps the name UTF-8 on every system.
  const std::u8string canonical = std::filesystem::canonical(std::u8string(dir.path().begin(), dir.path().end()))
                                      .generic_u8string();
  const std::string real(canonical.begin(), canonical.end());
  EXPECT_EQ(here, real + "/sub");
  EXPECT_EQ(expanded, real + "/x/f.txt");
  // On Windows "/" is the root of the current folder's drive.
  EXPECT_EQ(absolute, real.substr(0, PathRootLength(real) > 1 ? 2 : 0) + "/f.txt");
}

TEST(DiskFileSystemTest, WritesAndReadsExactBytes) {
  TempDir dir;
  DiskFileSystem files;
  // The length is given because the text holds a NUL: without it the string would end after 16 of
  // the 22 bytes. The mixed line breaks and the bytes above 0x7f would show any translation on the
  // way.
  const std::string bytes = std::string("line\r\nlone\rcr\nlf\0nul\xff\x80", 22);
  const std::string file = dir.Path("b.bin");
  files.WriteFile(file, bytes);
  EXPECT_EQ(dir.Read("b.bin"), bytes);
  EXPECT_EQ(files.ReadFile(file), bytes);
  EXPECT_EQ(files.FileSize(file), bytes.size());

  files.WriteFile(file, "ab");  // a shorter text empties the file first
  EXPECT_EQ(dir.Read("b.bin"), "ab");
  files.WriteFile(file, "");
  EXPECT_EQ(dir.Read("b.bin"), "");
  // An empty file never calls the callback, not even with an empty chunk.
  int calls = 0;
  files.ReadChunks(file, [&calls](std::string_view) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(DiskFileSystemTest, LargeFileArrivesInSeveralChunksInOrder) {
  TempDir dir;
  DiskFileSystem files;
  std::string bytes(9 * 1024 * 1024 + 17, '\0');
  // The i / 4093 term shifts the pattern, which would otherwise repeat every 256 bytes, so lost or
  // swapped chunks change the joined text.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4093);
  const std::string file = dir.Write("big.bin", bytes);
  std::string joined;
  int chunks = 0;
  files.ReadChunks(file, [&](std::string_view chunk) {
    joined.append(chunk);
    ++chunks;
  });
  EXPECT_GT(chunks, 1);
  // Compared inside EXPECT_TRUE so that a failure does not print two texts of nine megabytes.
  EXPECT_TRUE(joined == bytes);
}

TEST(DiskFileSystemTest, ReadInsideAChunkAndAfterAThrowingChunkStillWork) {
  TempDir dir;
  DiskFileSystem files;
  const std::string outer = dir.Write("outer.txt", "outer");
  const std::string inner = dir.Write("inner.txt", "inner");
  std::string seen;
  // The inner read comes before the outer chunk is used, so the chunk must still hold its own
  // bytes after another read through the same object.
  files.ReadChunks(outer, [&](std::string_view chunk) {
    seen += files.ReadFile(inner);
    seen += chunk;
  });
  EXPECT_EQ(seen, "innerouter");

  // The callback's exception passes through ReadChunks unchanged, and the next read must find the
  // object usable.
  EXPECT_THROW(files.ReadChunks(outer, [](std::string_view) { throw std::runtime_error("stop"); }),
               std::runtime_error);
  EXPECT_EQ(files.ReadFile(outer), "outer");
}

TEST(DiskFileSystemTest, FailuresCarryTheNameAndTheSystemReason) {
  TempDir dir;
  DiskFileSystem files;
  const std::string missing = dir.Path("missing.txt");
  const std::string folder = dir.MakeFolder("sub");
  const std::string nowhere = dir.Path("no/such/folder.txt");
  // Only FileError is turned into text; an exception of another type leaves the lambda and fails
  // the test.
  auto message_of = [](auto action) {
    try {
      action();
    } catch (const FileError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message_of([&] { files.ReadFile(missing); }),
            Message("Cannot open file", missing, ENOENT));
  // POSIX lets a folder be opened for reading and reports EISDIR only when it is read, but the
  // message still speaks of opening.
  EXPECT_EQ(message_of([&] { files.ReadFile(folder); }),
            Message("Cannot open file", folder, EISDIR));
  EXPECT_EQ(message_of([&] { files.FileSize(missing); }),
            Message("Cannot find file", missing, ENOENT));
  // The code for a missing parent folder differs between systems, so it comes from the test
  // support.
  EXPECT_EQ(message_of([&] { files.WriteFile(nowhere, "x"); }),
            Message("Cannot create file", nowhere, test_support::kMissingFolderError));
  EXPECT_EQ(message_of([&] { files.WriteFile(folder, "x"); }),
            Message("Cannot create file", folder, EISDIR));
}

TEST(DiskFileSystemTest, FifosAndDevicesAreNeitherReadNorWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and /dev are POSIX ones";
#else
  // A FIFO would block the program until another one opened it, a device would never end.
  TempDir dir;
  const std::string fifo = dir.Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  DiskFileSystem files;
  for (const std::string& name : {fifo, std::string("/dev/zero"), std::string("/dev/full")}) {
    // Skips a device this system lacks or this user may not open, such as /dev/full outside Linux.
    if (::access(name.c_str(), R_OK | W_OK) != 0) continue;
    EXPECT_THROW(files.ReadFile(name), FileError) << name;
    try {
      files.WriteFile(name, "x");
      ADD_FAILURE() << name << ": written";
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + name + "\". Not a regular file");
    }
  }
  // While a reader waits at the FIFO's other end, writing still refuses it.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  // O_NONBLOCK lets this open return without a writer. With a reader present, opening the FIFO for
  // writing would succeed, so the refusal has to come from the kind of file.
  ASSERT_GE(reader, 0);
  EXPECT_THROW(files.WriteFile(fifo, "x"), FileError);
  ::close(reader);
#endif
}

TEST(DiskFileSystemTest, RenameReplacesAndDeleteRemovesFilesOnly) {
  TempDir dir;
  DiskFileSystem files;
  const std::string from = dir.Write("a.txt", "new");
  const std::string to = dir.Write("a.bak", "old");
  EXPECT_TRUE(files.Rename(from, to));
  EXPECT_FALSE(dir.Has("a.txt"));
  EXPECT_EQ(dir.Read("a.bak"), "new");
  // The source is already gone, and a failed rename returns false instead of throwing; Delete does
  // the same below.
  EXPECT_FALSE(files.Rename(from, dir.Path("c.txt")));

  EXPECT_TRUE(files.Delete(to));
  EXPECT_FALSE(dir.Has("a.bak"));
  EXPECT_FALSE(files.Delete(to));
  const std::string folder = dir.MakeFolder("sub");
  EXPECT_FALSE(files.Delete(folder));
  EXPECT_TRUE(dir.Has("sub"));
}

TEST(DiskFileSystemTest, CreateFolderMakesParentsAndRefusesAFileInTheWay) {
  TempDir dir;
  DiskFileSystem files;
  files.CreateFolder(dir.Path("a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("a/b/c")));
  files.CreateFolder(dir.Path("a/b/c"));  // again: nothing to do
  files.WriteFile(dir.Path("a/b/c/f.txt"), "x");
  EXPECT_EQ(dir.Read("a/b/c/f.txt"), "x");

  dir.Write("plain", "x");
  EXPECT_THROW(files.CreateFolder(dir.Path("plain")), FileError);
  // Here the file stands where a parent folder would have to be, not at the last part of the path.
  EXPECT_THROW(files.CreateFolder(dir.Path("plain/sub")), FileError);
}

TEST(FilesTest, InstalledServiceIsUsedUntilTheGuardEnds) {
  TempDir dir;
  const std::string file = dir.Write("a.txt", "x");
  FaultyFileSystem faulty;
  faulty.FailNext(FileOp::kRead, 1, "injected");
  {
    ScopedFileSystem use(faulty);
    EXPECT_EQ(InstalledFiles(), &faulty);
    EXPECT_THROW(Files().ReadFile(file), FileError);
  }
  EXPECT_NE(&Files(), &faulty);
  EXPECT_EQ(Files().ReadFile(file), "x");
  // The failed read counts as a call, while the read after the guard went to another service and
  // left the count at 1.
  EXPECT_EQ(faulty.Calls(FileOp::kRead), 1);

  SetFiles(&faulty);
  // A null pointer brings the default service back. Without it the global would keep pointing at a
  // local object after the test.
  SetFiles(nullptr);
  EXPECT_NE(&Files(), &faulty);
}

TEST(FaultyFileSystemTest, FailsTheChosenNameOrTheNextCalls) {
  TempDir dir;
  FaultyFileSystem files;
  const std::string target = dir.Path("sub/penna.ini");
  const std::string other = dir.Path("other.ini");
  // The folder exists, so the write below can fail only through the injected fault.
  dir.MakeFolder("sub");
  files.FailOn(FileOp::kWrite, "penna.ini", "Disk full");
  try {
    files.WriteFile(target, "x");
    ADD_FAILURE() << "write not failed";
  } catch (const FileError& error) {
    EXPECT_STREQ(error.what(), "Disk full");
  }
  EXPECT_FALSE(dir.Has("sub/penna.ini"));
  files.WriteFile(dir.Path("xpenna.ini"), "y");  // only a whole last part matches
  files.WriteFile(other, "z");
  EXPECT_EQ(dir.Read("other.ini"), "z");

  // With no name given, the next two reads fail whatever file they ask for, and the third goes
  // through.
  files.FailNext(FileOp::kRead, 2);
  EXPECT_THROW(files.ReadFile(other), FileError);
  EXPECT_THROW(files.ReadFile(other), FileError);
  EXPECT_EQ(files.ReadFile(other), "z");

  files.FailOn(FileOp::kDelete, other);
  // A rename is matched by its source name, and the injected failure shows as false, as on the
  // disk.
  files.FailOn(FileOp::kRename, other);
  EXPECT_FALSE(files.Rename(other, dir.Path("moved.ini")));
  EXPECT_FALSE(files.Delete(other));
  EXPECT_TRUE(dir.Has("other.ini"));
  files.Heal();
  EXPECT_TRUE(files.Delete(other));
  // One failed and one successful delete: Heal removes the faults but keeps the counts.
  EXPECT_EQ(files.Calls(FileOp::kDelete), 2);
}

}  // namespace
}  // namespace penna::platform
