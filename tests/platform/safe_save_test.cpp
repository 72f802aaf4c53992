// Saving through the temporary-file save: faults at every step, odd files, and kill -9 mid-save.
#include "platform/safe_save.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

namespace penna::platform {
namespace {

using test_support::FaultyFileSystem;
using test_support::FileOp;
using test_support::TempDir;

// Exercises SaveFile on real files in a temporary folder, through a plain DiskFileSystem or a
// FaultyFileSystem that fails at a chosen operation. A typical test writes an old file and a
// previous backup, arms a fault, calls Save and reads the folder back. The main rule is that after
// a fault the target holds the whole old or the whole new text and the previous backup is not
// lost. Files with several hard links are the exception, since they are rewritten in place and a
// late failure keeps the new text under a hidden name instead.
const std::string kOld = "old text\r\nline two\r\n";
const std::string kNew = "the new text, longer than the old one\r\n";
const std::string kOlder = "the previous backup";

// Swaps the extension for .bak: report.txt gives report.bak, and keep.bak gives itself, which one
// test relies on.
std::string Bak(const std::string& target) {
  const std::size_t dot = target.find_last_of('.');
  return target.substr(0, dot) + ".bak";
}

// Saves text to name the way the editor does, in small pieces so a full disk can strike between them.
void Save(FileSystem& files, const std::string& name, const std::string& text, bool backup) {
  // An empty BackupNamer turns backups off. kNew has 39 bytes and so goes out as five pieces of 7
  // and one of 4; substr cuts the last one short by itself.
  SaveFile(files, name, backup ? BackupNamer(Bak) : BackupNamer(), [&text](const FileSystem::ChunkSink& sink) {
    for (std::size_t at = 0; at < text.size(); at += 7) sink(std::string_view(text).substr(at, 7));
  });
}

// Files the save left behind under hidden names.
std::vector<std::string> Leftovers(const TempDir& dir) {
  // Gives bare file names, without the folder they were found in, so Path or Read on a name works
  // for files at the top of the folder.
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".penna~")) found.push_back(name);
  }
  return found;
}

std::optional<std::string> Bytes(const TempDir& dir, const std::string& name) {
  if (!std::filesystem::is_regular_file(dir.Path(name))) return std::nullopt;
  return dir.Read(name);
}

// Turns contents into the labels the expected outcomes use. Text that is none of the three known
// ones becomes MIXED, which matches no expected label, so a half-written file fails the check.
std::string Shown(const std::optional<std::string>& bytes) {
  if (!bytes) return "(none)";
  if (*bytes == kOld) return "old";
  if (*bytes == kNew) return "new";
  if (*bytes == kOlder) return "previous backup";
  return "MIXED " + testing::PrintToString(*bytes);
}

// What a save left: whether it reported success, what the file and the backup hold.
struct Outcome {
  bool saved;
  const char* file;
  const char* backup;
};

struct FaultCase {
  const char* fault;
  std::function<void(FaultyFileSystem&, const std::string& target)> plan;
  Outcome backup_on;
  Outcome backup_off;
};

TEST(SafeSaveTest, EveryFaultLeavesTheOldOrTheNewContentAndTheBackupAsItWas) {
  using F = FaultyFileSystem;
  using S = const std::string&;
  // The labels are those of Shown. In saved_no_backup the save itself worked but the old text did
  // not become the backup, which still holds what it held before.
  const Outcome saved{true, "new", "old"};
  const Outcome saved_no_backup{true, "new", "previous backup"};
  const Outcome failed{false, "old", "previous backup"};
  // One fault can hit different steps in the two modes. With backups off the first rename is the
  // one over the file, so its failure fails the save; with backups on it only costs the new
  // backup.
  const FaultCase cases[] = {
      {"none", [](F&, S) {}, saved, saved_no_backup},
      {"disk full at the first byte", [](F& f, S) { f.DiskFullAfter(0); }, failed, failed},
      {"disk full half way", [](F& f, S) { f.DiskFullAfter(kNew.size() / 2); }, failed, failed},
      {"disk full at the last byte", [](F& f, S) { f.DiskFullAfter(kNew.size() - 1); }, failed, failed},
      {"write error", [](F& f, S t) { f.FailOn(FileOp::kWrite, t); }, failed, failed},
      {"fsync fails", [](F& f, S t) { f.FailOn(FileOp::kSync, t); }, failed, failed},
      {"close fails", [](F& f, S t) { f.FailOn(FileOp::kClose, t); }, failed, failed},
      {"no temporary file", [](F& f, S t) { f.FailOn(FileOp::kCreateTemp, t); }, failed, failed},
      {"rename over the file fails", [](F& f, S t) { f.FailOn(FileOp::kMoveOver, t); }, failed, failed},
      // The first rename with backups on moves the previous backup aside.
      {"first rename fails", [](F& f, S) { f.FailNext(FileOp::kMoveOver, 1); }, saved_no_backup, failed},
      {"rename to the backup name fails once", [](F& f, S t) { f.FailOn(FileOp::kMoveOver, Bak(t), "busy", 1); },
       saved_no_backup, saved_no_backup},
      {"rename to the backup name always fails", [](F& f, S t) { f.FailOn(FileOp::kMoveOver, Bak(t)); },
       {true, "new", "(none)"}, saved_no_backup},
      {"no hard links (backup copied)", [](F& f, S t) { f.FailOn(FileOp::kLink, Bak(t)); }, saved, saved_no_backup},
      {"disk full while copying the backup",
       [](F& f, S t) {
         f.FailOn(FileOp::kLink, Bak(t));
         // The new text takes 39 of the 42 bytes, so the disk fills 3 bytes into the copy of the
         // old one. The save still counts as done, because a backup that cannot be made does not
         // stop it. With backups off nothing is copied and the 39 bytes fit.
         f.DiskFullAfter(kNew.size() + 3);
       },
       saved_no_backup, saved_no_backup},
  };
  std::printf("%-40s %-7s %-6s %-6s %s\n", "fault", "backup", "saved", "file", "backup file");
  for (const FaultCase& c : cases) {
    for (const bool backup : {true, false}) {
      TempDir dir;
      const std::string target = dir.Write("report.txt", kOld);
      dir.Write("report.bak", kOlder);
      FaultyFileSystem files;
      c.plan(files, target);
      bool saved = true;
      std::string reason;
      try {
        Save(files, target, kNew, backup);
      } catch (const FileError& error) {
        saved = false;
        reason = error.what();
      }
      const std::string file = Shown(Bytes(dir, "report.txt"));
      const std::string bak = Shown(Bytes(dir, "report.bak"));
      const std::vector<std::string> left = Leftovers(dir);
      std::printf("%-40s %-7s %-6s %-6s %s%s\n", c.fault, backup ? "on" : "off", saved ? "yes" : "no", file.c_str(),
                  bak.c_str(), left.empty() ? "" : " (+ the previous backup under a hidden name)");
      SCOPED_TRACE(std::string(c.fault) + (backup ? ", backup on" : ", backup off"));
      const Outcome& expected = backup ? c.backup_on : c.backup_off;
      EXPECT_EQ(saved, expected.saved) << reason;
      if (!saved) { EXPECT_FALSE(reason.empty()); }
      EXPECT_EQ(file, expected.file);
      EXPECT_EQ(bak, expected.backup);
      // Only a backup that could not be put back under its name stays, hidden, rather than being lost.
      if (std::string(expected.backup) == "(none)") {
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(dir.Read(left[0]), kOlder);
      } else {
        EXPECT_EQ(left, std::vector<std::string>{});
      }
    }
  }
}

TEST(SafeSaveTest, TwoFailingSavesInARowKeepTheFileAndTheBackup) {
  TempDir dir;
  const std::string target = dir.Write("a.txt", kOld);
  dir.Write("a.bak", kOlder);
  FaultyFileSystem files;
  files.DiskFullAfter(5);
  EXPECT_THROW(Save(files, target, kNew, true), FileError);
  files.DiskFullAfter(5);
  EXPECT_THROW(Save(files, target, kNew, true), FileError);
  EXPECT_EQ(dir.Read("a.txt"), kOld);
  EXPECT_EQ(dir.Read("a.bak"), kOlder);
  // Two good saves: the backup is one generation old.
  files.Heal();
  // The first save makes kOld the backup and the second replaces that with "first", so one backup
  // is kept, not a chain.
  Save(files, target, "first", true);
  Save(files, target, "second", true);
  EXPECT_EQ(dir.Read("a.txt"), "second");
  EXPECT_EQ(dir.Read("a.bak"), "first");
  EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
}

TEST(SafeSaveTest, ModesOwnerGroupAndExtendedAttributesAreKept) {
  // None of the three is 0644, the mode a new file gets under the usual mask, so a save that did
  // not carry the mode over would be noticed.
  for (const mode_t mode : {mode_t{0600}, mode_t{0755}, mode_t{0640}}) {
    TempDir dir;
    const std::string target = dir.Write("script.sh", kOld);
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    const bool root = ::geteuid() == 0;
    if (root) { ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0); }
    const bool xattrs = ::setxattr(target.c_str(), "user.origin", "kept", 4, 0) == 0;
    DiskFileSystem files;
    for (const bool backup : {true, false}) {
      Save(files, target, kNew, backup);
      struct stat info;
      ASSERT_EQ(::stat(target.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, mode);
      if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
      }
      if (xattrs) {
        char value[16] = {};
        EXPECT_EQ(::getxattr(target.c_str(), "user.origin", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
      }
    }
    if (!root) std::printf("owner and group: not checked, the tests do not run as root\n");
    if (!xattrs) std::printf("extended attributes: not checked, this file system has none for users\n");
  }
}

TEST(SafeSaveTest, ANewFileGetsTheUsualModeAndAStaleBackupGoes) {
  TempDir dir;
  dir.Write("new.bak", kOlder);
  // The mask belongs to the whole process, so it is fixed for this save and put back right after.
  // With 022 a file made as 0666 comes out as 0644.
  const mode_t mask = ::umask(022);
  DiskFileSystem files;
  Save(files, dir.Path("new.txt"), kNew, true);
  ::umask(mask);
  struct stat info;
  ASSERT_EQ(::stat(dir.Path("new.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_EQ(dir.Read("new.txt"), kNew);
  EXPECT_FALSE(dir.Has("new.bak"));
}

TEST(SafeSaveTest, AFileThatIsItsOwnBackupNameIsReplacedNotDeletedFirst) {
  TempDir dir;
  // The backup name of keep.bak is keep.bak, so moving an earlier backup out of the way would take
  // away the file itself.
  const std::string target = dir.Write("keep.bak", kOld);
  FaultyFileSystem files;
  files.DiskFullAfter(3);
  EXPECT_THROW(Save(files, target, kNew, true), FileError);
  EXPECT_EQ(dir.Read("keep.bak"), kOld);
  files.Heal();
  Save(files, target, kNew, true);
  EXPECT_EQ(dir.Read("keep.bak"), kNew);
  EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
}

TEST(SafeSaveTest, ASymbolicLinkIsSavedThroughToItsTarget) {
  TempDir dir;
  const std::string real = dir.Write("data/real.txt", kOld);
  dir.Write("data/real.bak", kOlder);
  const std::string link = dir.Path("link.txt");
  // This link is relative to its own folder and the next one absolute, so the save has to resolve
  // both kinds to reach the real file.
  ASSERT_EQ(::symlink("data/real.txt", link.c_str()), 0);
  const std::string chain = dir.Path("chain.txt");
  ASSERT_EQ(::symlink(link.c_str(), chain.c_str()), 0);
  DiskFileSystem files;
  Save(files, chain, kNew, true);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::is_symlink(chain));
  EXPECT_EQ(dir.Read("data/real.txt"), kNew);
  EXPECT_EQ(dir.Read("data/real.bak"), kOld);
  // The backup name is made from the resolved path, so the backup lies beside the real file and
  // none appears beside a link.
  EXPECT_FALSE(dir.Has("link.bak"));
  EXPECT_FALSE(dir.Has("chain.bak"));
  // A link to a file not made yet makes the file.
  const std::string dangling = dir.Path("later.txt");
  ASSERT_EQ(::symlink("data/made.txt", dangling.c_str()), 0);
  Save(files, dangling, kNew, true);
  EXPECT_EQ(dir.Read("data/made.txt"), kNew);
  EXPECT_TRUE(std::filesystem::is_symlink(dangling));
  (void)real;
}

TEST(SafeSaveTest, EveryHardLinkSeesTheEditAndAFailureKeepsACompleteCopy) {
  for (const bool backup : {true, false}) {
    TempDir dir;
    const std::string target = dir.Write("one.txt", kOld);
    const std::string other = dir.Path("two.txt");
    // A rename over one.txt would leave two.txt on the old text, so both names reading the new
    // text shows that the shared file was rewritten. The backup must then be a copy, since a link
    // to that file would change with it.
    ASSERT_EQ(::link(target.c_str(), other.c_str()), 0);
    DiskFileSystem files;
    Save(files, target, kNew, backup);
    EXPECT_EQ(dir.Read("one.txt"), kNew);
    EXPECT_EQ(dir.Read("two.txt"), kNew);
    if (backup) { EXPECT_EQ(dir.Read("one.bak"), kOld); }
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});

    // The disk fills while the file is rewritten in place: the new text is kept whole and named.
    FaultyFileSystem faulty;
    const std::string newer = kNew + kNew;
    // Room for the new text of 78 bytes in a temporary file, for the backup copy of the 39 bytes
    // now in the file, and for 10 more, so the disk fills 10 bytes into the rewrite: after 127
    // bytes with a backup, 88 without.
    faulty.DiskFullAfter(newer.size() + (backup ? kNew.size() : 0) + 10);
    try {
      Save(faulty, target, newer, backup);
      ADD_FAILURE() << "reported as saved";
    } catch (const FileError& error) {
      const std::vector<std::string> kept = Leftovers(dir);
      ASSERT_EQ(kept.size(), 1u);
      // The message has to name the hidden file, as the target itself may be half written by now.
      EXPECT_NE(std::string(error.what()).find(kept[0]), std::string::npos) << error.what();
      EXPECT_EQ(dir.Read(kept[0]), newer);
      if (backup) { EXPECT_EQ(dir.Read("one.bak"), kNew); }
    }
    // Failing before anything is rewritten leaves everything as it was.
    TempDir clean;
    const std::string a = clean.Write("a.txt", kOld);
    ASSERT_EQ(::link(a.c_str(), clean.Path("b.txt").c_str()), 0);
    FaultyFileSystem early;
    early.FailOn(FileOp::kSync, a);
    EXPECT_THROW(Save(early, a, kNew, backup), FileError);
    EXPECT_EQ(clean.Read("a.txt"), kOld);
    EXPECT_EQ(clean.Read("b.txt"), kOld);
    EXPECT_FALSE(clean.Has("a.bak"));
    EXPECT_EQ(Leftovers(clean), std::vector<std::string>{});
  }
}

TEST(SafeSaveTest, AFolderOrAFifoInTheFilesPlaceIsRefusedAndLeftAlone) {
  TempDir dir;
  dir.MakeFolder("report.txt");
  dir.Write("report.txt/inside", "x");
  dir.Write("report.bak", kOlder);
  const std::string fifo = dir.Path("pipe.txt");
  // Opening a FIFO to write waits until something reads it, and nothing does here, so a save that
  // tried would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  DiskFileSystem files;
  for (const bool backup : {true, false}) {
    try {
      Save(files, dir.Path("report.txt"), kNew, backup);
      ADD_FAILURE() << "saved over a folder";
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + dir.Path("report.txt") + "\". Is a directory");
    }
    EXPECT_EQ(dir.Read("report.txt/inside"), "x");
    EXPECT_EQ(dir.Read("report.bak"), kOlder);
    EXPECT_THROW(Save(files, fifo, kNew, backup), FileError);
  }
  EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
}

// A child process saves a large text and is killed at a random moment; whatever the moment,
// the file holds the old or the new text, and the backup the previous backup or the old text.
TEST(SafeSaveTest, KillMinusNineAtAnyMomentLeavesTheOldOrTheNewContent) {
  const std::size_t size = std::size_t{24} << 20;
  const std::string old_text(size, 'o');
  const std::string new_text(size + 4096, 'n');
  TempDir dir;
  const std::string target = dir.Path("big.txt");
  auto reset = [&] {
    dir.Write("big.txt", old_text);
    dir.Write("big.bak", "previous");
  };
  auto child_save = [&] {
    DiskFileSystem files;
    SaveFile(files, target, Bak, [&new_text](const FileSystem::ChunkSink& sink) {
      for (std::size_t at = 0; at < new_text.size(); at += 1 << 16) sink(std::string_view(new_text).substr(at, 1 << 16));
    });
  };
  auto run_child = [&] {
    const pid_t child = ::fork();
    // The child leaves through _exit on both paths, which skips the destructors and exit handlers
    // copied from the parent. An exception must not climb out of here, or the child would carry on
    // as a second test run.
    if (child == 0) {
      try {
        child_save();
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(0);
    }
    return child;
  };
  // One save undisturbed tells how long a child's save takes here.
  reset();
  const auto start = std::chrono::steady_clock::now();
  const pid_t first = run_child();
  ASSERT_GE(first, 0);
  int first_status = 0;
  ::waitpid(first, &first_status, 0);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  ASSERT_TRUE(WIFEXITED(first_status) && WEXITSTATUS(first_status) == 0);
  ASSERT_EQ(dir.Read("big.txt"), new_text);
  std::mt19937 random(12345);
  // Delays run from 0 to twice the time measured, and to 1 ms at least, so kills can fall before,
  // during and after the save.
  std::uniform_int_distribution<long> delay(0, std::max<long>(1000, took.count() * 2));
  int old_seen = 0, new_seen = 0;
  for (int round = 0; round < 20; ++round) {
    reset();
    const pid_t child = run_child();
    // A failed fork gives -1, and kill with -1 signals every process the user may signal, so the
    // test has to stop first.
    ASSERT_GE(child, 0);
    // A child that is already done stays a zombie until waitpid, so its number cannot belong to
    // another process when kill uses it.
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string file = dir.Read("big.txt");
    const std::string bak = dir.Read("big.bak");
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(file == old_text || file == new_text) << "file of " << file.size() << " bytes";
    (file == old_text ? old_seen : new_seen)++;
    EXPECT_TRUE(bak == "previous" || bak == old_text) << "backup of " << bak.size() << " bytes";
    // New text in place implies a finished backup: the old text must be under the backup name
    // before the new one takes over the file's name.
    if (file == new_text) { EXPECT_EQ(bak, old_text); }
    // A killed save may leave its temporary file; remove it for the next round.
    for (const std::string& name : Leftovers(dir)) std::filesystem::remove(dir.Path(name));
  }
  std::printf("kill -9 rounds: %d left the old text, %d the new (a save takes %lld us)\n", old_seen, new_seen,
              static_cast<long long>(took.count()));
}

}  // namespace
}  // namespace penna::platform
