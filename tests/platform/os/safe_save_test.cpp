// Saving through the temporary-file save: faults at every step, odd files, and kill -9 mid-save.
#include "platform/os/safe_save.h"
#include "platform/os/paths.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/faulty_file_system.h"
#include "support/per_system.h"
#include "support/temp_dir.h"

namespace penna::platform {
namespace {

using test_support::FaultyFileSystem;
using test_support::FileOp;
using test_support::TempDir;

// The CR LF breaks make any translation of line ends show up as a difference. This text has 20
// bytes and the new one 39, numbers on which the disk-full budgets below rest.
const std::string kOld = "old text\r\nline two\r\n";
const std::string kNew = "the new text, longer than the old one\r\n";
const std::string kOlder = "the previous backup";

// Swaps the last extension for .bak, so "report.txt" gives "report.bak" and "keep.bak" gives
// itself. It looks for the last dot of the whole path, so the file name needs an extension of its
// own.
std::string Bak(const std::string& target) {
  const std::size_t dot = target.find_last_of('.');
  return target.substr(0, dot) + ".bak";
}

// Saves text to name the way the editor does, in small pieces so a full disk can strike between them.
void Save(FileSystem& files, const std::string& name, const std::string& text, bool backup) {
  // An empty BackupNamer turns backups off. The producer refers to the caller's text, which is
  // enough because SaveFile calls it before returning. In pieces of 7 bytes the 39-byte text takes
  // six calls, the last with 4 bytes.
  SaveFile(files, name, backup ? BackupNamer(Bak) : BackupNamer(), [&text](const FileSystem::ChunkSink& sink) {
    for (std::size_t at = 0; at < text.size(); at += 7) sink(std::string_view(text).substr(at, 7));
  });
}

// Files the save left behind under hidden names.
std::vector<std::string> Leftovers(const TempDir& dir) {
  std::vector<std::string> found;
  // Searches subfolders too, since a save through a link puts its temporary file beside the real
  // target.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".penna~")) found.push_back(name);
  }
  return found;
}

std::optional<std::string> Bytes(const TempDir& dir, const std::string& name) {
  // A missing file must stay distinct from an empty one, so it gives nullopt instead of "".
  if (!std::filesystem::is_regular_file(dir.Path(name))) return std::nullopt;
  return dir.Read(name);
}

// Turns content into the words used by the Outcome tables. Anything that is not exactly one of the
// three known texts, such as a half-written file, comes out as MIXED and matches no expectation.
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
  // Receives the target's path at run time because each run has its own temporary folder and most
  // faults are tied to a path.
  std::function<void(FaultyFileSystem&, const std::string& target)> plan;
  Outcome backup_on;
  Outcome backup_off;
};

// Runs each fault with backups on and off in a fresh folder and compares three things: whether the
// save reported success, the file, and the backup. A fault up to the replacement of the file must
// fail the save and leave both files alone; trouble with the backup alone must not stop the new
// text from being saved.
TEST(SafeSaveTest, EveryFaultLeavesTheOldOrTheNewContentAndTheBackupAsItWas) {
  using F = FaultyFileSystem;
  using S = const std::string&;
  const Outcome saved{true, "new", "old"};
  // Serves two situations with the same result: backups are off, or they are on but the new backup
  // could not be put in place.
  const Outcome saved_no_backup{true, "new", "previous backup"};
  const Outcome failed{false, "old", "previous backup"};
  // With 39 bytes to write, the disk-full budgets are 0, 19 and 38, so even a single missing byte
  // must count as a failure. Where only one rename fails, the setting decides which one it is,
  // hence different outcomes for on and off.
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
      // The first rename with backups on moves the new backup onto its name.
      {"first rename fails", [](F& f, S) { f.FailNext(FileOp::kMoveOver, 1); }, saved_no_backup, failed},
      {"rename to the backup name fails once", [](F& f, S t) { f.FailOn(FileOp::kMoveOver, Bak(t), "busy", 1); },
       saved_no_backup, saved_no_backup},
      {"rename to the backup name always fails", [](F& f, S t) { f.FailOn(FileOp::kMoveOver, Bak(t)); },
       saved_no_backup, saved_no_backup},
      // Without links the previous backup itself moves aside, and may not come back.
      {"no hard links, rename to the backup name always fails",
       [](F& f, S t) {
         // Refusing the link forces the way that works without hard links, and refusing the rename
         // then breaks it at its last step. This is the one row in which the backup name may end
         // up empty.
         f.FailOn(FileOp::kLink, Bak(t));
         f.FailOn(FileOp::kMoveOver, Bak(t));
       },
       {true, "new", "(none)"}, saved_no_backup},
      {"no hard links (backup copied)", [](F& f, S t) { f.FailOn(FileOp::kLink, Bak(t)); }, saved, saved_no_backup},
      {"disk full while copying the backup",
       [](F& f, S t) {
         f.FailOn(FileOp::kLink, Bak(t));
         // A budget of 42 bytes lets the 39 bytes of new text through and leaves 3 for the 20-byte
         // copy of the old text, so the disk fills in the backup and not in the file.
         f.DiskFullAfter(kNew.size() + 3);
       },
       saved_no_backup, saved_no_backup},
  };
  // The table is for a person reading the log; the checks below do not depend on it.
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
        // Only FileError counts as a reported failure. Another kind of exception leaves the test
        // body and fails the test.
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
        // Stops here when the count is wrong, because the next line reads the first entry.
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(dir.Read(left[0]), kOlder);
      } else {
        EXPECT_EQ(left, std::vector<std::string>{});
      }
    }
  }
}

// A kill at any step of a save finds a backup under the backup name: the previous one or the old text.
TEST(SafeSaveTest, TheBackupNameIsNeverMissingDuringASave) {
  TempDir dir;
  const std::string target = dir.Write("report.txt", kOld);
  dir.Write("report.bak", kOlder);
  FaultyFileSystem files;
  int steps = 0;
  std::vector<std::string> gaps;
  // The hook runs ahead of every file system call the save makes, so each pause between two steps
  // is looked at as if the process had died there.
  files.before_call = [&](FileOp op, const std::string& name) {
    ++steps;
    const std::string bak = Shown(Bytes(dir, "report.bak"));
    if (bak != "previous backup" && bak != "old") {
      gaps.push_back("before op " + std::to_string(static_cast<int>(op)) + " on " + name + ": " + bak);
    }
  };
  Save(files, target, kNew, true);
  // Guards against an empty pass: if the hook did not fire, there would be no gaps to report
  // either.
  EXPECT_GT(steps, 5);
  EXPECT_EQ(gaps, std::vector<std::string>{});
  // The hook sees the state before a call but not after the last one, so the final state is
  // checked here.
  EXPECT_EQ(Shown(Bytes(dir, "report.bak")), "old");
  EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
}

TEST(SafeSaveTest, TwoFailingSavesInARowKeepTheFileAndTheBackup) {
  TempDir dir;
  const std::string target = dir.Write("a.txt", kOld);
  dir.Write("a.bak", kOlder);
  FaultyFileSystem files;
  // Five bytes are fewer than the 39 to be written, so the save cannot complete. The budget is set
  // again before the second save to give it the same fault.
  files.DiskFullAfter(5);
  EXPECT_THROW(Save(files, target, kNew, true), FileError);
  files.DiskFullAfter(5);
  EXPECT_THROW(Save(files, target, kNew, true), FileError);
  EXPECT_EQ(dir.Read("a.txt"), kOld);
  EXPECT_EQ(dir.Read("a.bak"), kOlder);
  // Two good saves: the backup is one generation old.
  files.Heal();
  // The second save must take "first" as its backup. If it still held the older text, the earlier
  // save would have left a backup that could not be replaced.
  Save(files, target, "first", true);
  Save(files, target, "second", true);
  EXPECT_EQ(dir.Read("a.txt"), "second");
  EXPECT_EQ(dir.Read("a.bak"), "first");
  EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
}

TEST(SafeSaveTest, ModesOwnerGroupAndExtendedAttributesAreKept) {
#ifdef _WIN32
  GTEST_SKIP() << "modes, owners and extended attributes are POSIX ones; Windows keeps the read-only attribute (WindowsFileSystemTest)";
#else
  // Replacing a file by a rename brings in a new file, so mode, owner, group and attributes
  // survive only if the save copies them over. Three different modes make sure that a default mode
  // does not pass by chance.
  for (const mode_t mode : {mode_t{0600}, mode_t{0755}, mode_t{0640}}) {
    TempDir dir;
    const std::string target = dir.Write("script.sh", kOld);
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    // Giving a file to another owner needs root, so the owner checks are left out otherwise, with
    // a note in the log.
    const bool root = ::geteuid() == 0;
    if (root) { ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0); }
    // The file system may not support user attributes. The result of setting one decides whether
    // it is checked later.
    const bool xattrs = ::setxattr(target.c_str(), "user.origin", "kept", 4, 0) == 0;
    DiskFileSystem files;
    // The second save works on the file that the first one put in place, so the properties have to
    // survive two replacements in a row.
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
        // The expected 4 is the length of "kept", stored without a terminator. The zeroed buffer
        // supplies the one that the string comparison needs.
        EXPECT_EQ(::getxattr(target.c_str(), "user.origin", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
      }
    }
    if (!root) std::printf("owner and group: not checked, the tests do not run as root\n");
    if (!xattrs) std::printf("extended attributes: not checked, this file system has none for users\n");
  }
#endif
}

TEST(SafeSaveTest, ANewFileGetsTheUsualModeAndAStaleBackupGoes) {
#ifdef _WIN32
  GTEST_SKIP() << "the umask is a POSIX one";
#else
  TempDir dir;
  // A backup lies there although the file itself does not exist, so it belongs to some earlier
  // file of that name.
  dir.Write("new.bak", kOlder);
  // Fixes the umask so that the expected mode is certain: 0666 without the bits of 022 is 0644.
  // The old mask is put back right after the save, as it applies to the whole process.
  const mode_t mask = ::umask(022);
  DiskFileSystem files;
  Save(files, dir.Path("new.txt"), kNew, true);
  ::umask(mask);
  struct stat info;
  ASSERT_EQ(::stat(dir.Path("new.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_EQ(dir.Read("new.txt"), kNew);
  // There was no old text to back up, and keeping the stale backup would pass it off as the
  // previous version of the new file.
  EXPECT_FALSE(dir.Has("new.bak"));
#endif
}

// For this name Bak returns the target itself. Treating it as a separate backup could remove the
// only copy before the new text is in place, or put the old text back over the new.
TEST(SafeSaveTest, AFileThatIsItsOwnBackupNameIsReplacedNotDeletedFirst) {
  TempDir dir;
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
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
  TempDir dir;
  const std::string real = dir.Write("data/real.txt", kOld);
  dir.Write("data/real.bak", kOlder);
  const std::string link = dir.Path("link.txt");
  // This link is relative and is resolved from the folder that holds it; the next one is absolute
  // and points at the first. The save has to follow both kinds in a chain.
  ASSERT_EQ(::symlink("data/real.txt", link.c_str()), 0);
  const std::string chain = dir.Path("chain.txt");
  ASSERT_EQ(::symlink(link.c_str(), chain.c_str()), 0);
  DiskFileSystem files;
  Save(files, chain, kNew, true);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::is_symlink(chain));
  EXPECT_EQ(dir.Read("data/real.txt"), kNew);
  // The backup belongs beside the real file, under the real file's name. Neither link name gets
  // one.
  EXPECT_EQ(dir.Read("data/real.bak"), kOld);
  EXPECT_FALSE(dir.Has("link.bak"));
  EXPECT_FALSE(dir.Has("chain.bak"));
  // A link to a file not made yet makes the file.
  const std::string dangling = dir.Path("later.txt");
  // The target does not exist yet, but its folder does. The save must create the file there and
  // not replace the link.
  ASSERT_EQ(::symlink("data/made.txt", dangling.c_str()), 0);
  Save(files, dangling, kNew, true);
  EXPECT_EQ(dir.Read("data/made.txt"), kNew);
  EXPECT_TRUE(std::filesystem::is_symlink(dangling));
  (void)real;
#endif
}

// A rename would move one name to a new file and leave the other with the old text, so a file with
// several names must be rewritten in place. That step can stop half way, so a complete copy of the
// new text has to exist before it starts.
TEST(SafeSaveTest, EveryHardLinkSeesTheEditAndAFailureKeepsACompleteCopy) {
  for (const bool backup : {true, false}) {
    TempDir dir;
    const std::string target = dir.Write("one.txt", kOld);
    const std::string other = dir.Path("two.txt");
    ASSERT_TRUE(test_support::MakeHardLink(target, other));
    DiskFileSystem files;
    Save(files, target, kNew, backup);
    EXPECT_EQ(dir.Read("one.txt"), kNew);
    EXPECT_EQ(dir.Read("two.txt"), kNew);
    if (backup) { EXPECT_EQ(dir.Read("one.bak"), kOld); }
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});

    // The disk fills while the file is rewritten in place: the new text is kept whole and named.
    FaultyFileSystem faulty;
    const std::string newer = kNew + kNew;
    // Counts what is written in turn: 78 bytes for the temporary copy, 39 for the backup of the
    // present text if backups are on, and 10 left for the rewrite. With 127 or 88 bytes the disk
    // therefore fills while the file itself is being written.
    faulty.DiskFullAfter(newer.size() + (backup ? kNew.size() : 0) + 10);
    try {
      Save(faulty, target, newer, backup);
      ADD_FAILURE() << "reported as saved";
    } catch (const FileError& error) {
      // The file may now be cut short, so the temporary copy is the complete new text. It must
      // stay, and the message must name it so that the user can find it.
      const std::vector<std::string> kept = Leftovers(dir);
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_NE(std::string(error.what()).find(kept[0]), std::string::npos) << error.what();
      EXPECT_EQ(dir.Read(kept[0]), newer);
      // The backup holds the text from the save before this one, not the older one that the
      // earlier save had put there.
      if (backup) { EXPECT_EQ(dir.Read("one.bak"), kNew); }
    }
    // Failing before anything is rewritten leaves everything as it was.
    TempDir clean;
    const std::string a = clean.Write("a.txt", kOld);
    ASSERT_TRUE(test_support::MakeHardLink(a, clean.Path("b.txt")));
    FaultyFileSystem early;
    // The sync belongs to the temporary copy, so this failure comes before either name or the
    // backup is touched.
    early.FailOn(FileOp::kSync, a);
    EXPECT_THROW(Save(early, a, kNew, backup), FileError);
    EXPECT_EQ(clean.Read("a.txt"), kOld);
    EXPECT_EQ(clean.Read("b.txt"), kOld);
    EXPECT_FALSE(clean.Has("a.bak"));
    EXPECT_EQ(Leftovers(clean), std::vector<std::string>{});
  }
}

TEST(SafeSaveTest, AFolderOrAFifoInTheFilesPlaceIsRefusedAndLeftAlone) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs are POSIX ones";
#else
  TempDir dir;
  // A folder takes the file's place, with something inside it that must survive the attempt.
  dir.MakeFolder("report.txt");
  dir.Write("report.txt/inside", "x");
  dir.Write("report.bak", kOlder);
  const std::string fifo = dir.Path("pipe.txt");
  // Opening a FIFO for writing normally waits for a reader, so the save has to recognise it and
  // refuse before it opens it.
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
#endif
}

// A child process saves a large text and is killed at a random moment; whatever the moment,
// the file holds the old or the new text, and the backup the previous backup or the old text.
TEST(SafeSaveTest, KillMinusNineAtAnyMomentLeavesTheOldOrTheNewContent) {
#ifdef _WIN32
  GTEST_SKIP() << "fork and kill -9 are POSIX ones";
#else
  // 24 MiB makes a save last long enough for kills to land in the middle of it. The two texts
  // differ in letter and length, so any mixture or cut is recognised.
  const std::size_t size = std::size_t{24} << 20;
  const std::string old_text(size, 'o');
  const std::string new_text(size + 4096, 'n');
  TempDir dir;
  const std::string target = dir.Path("big.txt");
  // Restores both files before each round, because an earlier round may have completed its save.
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
    // The child must not return into the test framework, where it would run the remaining tests a
    // second time. It leaves through _exit, which also skips exit handlers and the buffered output
    // copied from the parent.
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
  // The first child must have finished normally, or its time would be no measure for the kills.
  ASSERT_TRUE(WIFEXITED(first_status) && WEXITSTATUS(first_status) == 0);
  ASSERT_EQ(dir.Read("big.txt"), new_text);
  // The fixed seed repeats the sequence of random numbers. Where each kill lands still depends on
  // the machine's speed and load.
  std::mt19937 random(12345);
  // Delays run from 0 to twice the measured time, with an upper end of at least 1000 microseconds,
  // so kills can fall before, during and after the save.
  std::uniform_int_distribution<long> delay(0, std::max<long>(1000, took.count() * 2));
  int old_seen = 0, new_seen = 0, left_behind = 0;
  for (int round = 0; round < 20; ++round) {
    reset();
    const pid_t child = run_child();
    ASSERT_GE(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string file = dir.Read("big.txt");
    const std::string bak = dir.Read("big.bak");
    SCOPED_TRACE("round " + std::to_string(round));
    // Reports the size and not the text, which would put 24 MiB into the log.
    ASSERT_TRUE(file == old_text || file == new_text) << "file of " << file.size() << " bytes";
    (file == old_text ? old_seen : new_seen)++;
    EXPECT_TRUE(bak == "previous" || bak == old_text) << "backup of " << bak.size() << " bytes";
    // This pins the order of steps: the backup has to be in place before the new text replaces the
    // file. The reverse order could lose the old text in a kill between the two.
    if (file == new_text) { EXPECT_EQ(bak, old_text); }
    // A killed save may leave its temporary file; the next save into the folder removes it.
    left_behind += static_cast<int>(Leftovers(dir).size());
  }
  std::printf("kill -9 rounds: %d left the old text, %d the new, %d temporary files (a save takes %lld us)\n",
              old_seen, new_seen, left_behind, static_cast<long long>(took.count()));
  DiskFileSystem files;
  // The killed children have been waited for and are gone, so an ordinary small save must now
  // clear away whatever they left.
  Save(files, target, kNew, false);
  EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
#endif
}


// The producer keeps a reference, so the text must live until SaveFile returns. A literal passed
// directly in that call works, as the temporary string lasts to the end of the full expression.
ContentProducer Pieces(const std::string& text) {
  return [&text](const FileSystem::ChunkSink& sink) {
    for (std::size_t at = 0; at < text.size(); at += 7) sink(std::string_view(text).substr(at, 7));
  };
}

// Adds to the existing file without replacing it, as another program writing in place would: the
// inode stays and the size grows.
void Append(const std::string& name, const std::string& bytes) {
  std::FILE* file = std::fopen(name.c_str(), "ab");
  ASSERT_NE(file, nullptr);
  std::fputs(bytes.c_str(), file);
  std::fclose(file);
}

// Tells the two ways of saving apart: a rewrite in place keeps the number, a rename brings in
// another. On POSIX a failed stat gives 0.
std::uint64_t InodeOf(const std::string& name) {
#ifdef _WIN32
  return DiskFileSystem().Inspect(name).inode;  // the file index: the C library has no inode there
#else
  struct stat info;
  return ::stat(name.c_str(), &info) == 0 ? info.st_ino : 0;
#endif
}

// Lists one folder without descending and without filtering, so a forgotten copy shows up whatever
// its name.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

// The caller records the file's state, another program then writes, and the save must notice the
// difference. The refusal has to leave the other program's text, the previous backup and a folder
// without temporary files.
TEST(SafeSaveTest, AnotherProgramsWriteDuringTheSaveIsRefusedAsAChangeAndKept) {
  struct Case {
    const char* what;
    bool backup;
    bool hard_linked;
    bool made_meanwhile;  // the file did not exist when the caller looked
    bool before_start;    // the write comes before the save begins, not just before the replace
  } cases[] = {
      {"renamed over, backup on", true, false, false, false},
      {"renamed over, backup off", false, false, false, false},
      {"hard-linked, written in place", true, true, false, false},
      {"a new file another program made meanwhile", true, false, true, false},
      {"written before the save began", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string target = dir.Path("shared.txt");
    if (!c.made_meanwhile) dir.Write("shared.txt", kOld);
    dir.Write("shared.bak", kOlder);
    if (c.hard_linked) { ASSERT_TRUE(test_support::MakeHardLink(target, dir.Path("other.txt"))); }
    FaultyFileSystem files;
    SaveOptions options;
    if (c.backup) options.backup_name = Bak;
    // Taken before the other program writes. In the row with the new file it records that nothing
    // was there, so a file appearing later counts as a change too.
    options.expected = files.Inspect(target);
    const std::string theirs = c.made_meanwhile ? "their file" : kOld + "their line\n";
    const auto write_theirs = [&] {
      if (c.made_meanwhile) {
        dir.Write("shared.txt", theirs);
      } else {
        Append(target, "their line\n");
      }
    };
    if (c.before_start) {
      write_theirs();
    } else {
      // Strikes at the latest moment, after the new text has been prepared and just before the
      // file is replaced. A check made only at the start of the save would miss it.
      files.before_replace = [&](const std::string& name) {
        EXPECT_EQ(name, target);
        write_theirs();
      };
    }
    EXPECT_THROW(SaveFile(files, target, Pieces(kNew), options), FileChangedError);
    EXPECT_EQ(dir.Read("shared.txt"), theirs);
    EXPECT_EQ(Shown(Bytes(dir, "shared.bak")), "previous backup");
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
    // Asked and agreed: the caller looks again and the save goes through.
    files.before_replace = nullptr;
    // A fresh look makes the other program's text the expected state. Its write is switched off
    // first, or it would change the file again during this save.
    options.expected = files.Inspect(target);
    SaveFile(files, target, Pieces(kNew), options);
    EXPECT_EQ(dir.Read("shared.txt"), kNew);
  }
}

// Without a temporary file beside the target there can be no rename, so the file itself is
// overwritten. The old text is first copied to a separate folder, since the overwriting could stop
// half way.
TEST(SafeSaveTest, AFolderThatRefusesTheTemporaryFileGetsTheFileWrittenInPlaceAfterACopy) {
  for (const bool backup : {true, false}) {
    SCOPED_TRACE(backup ? "backup on" : "backup off");
    TempDir dir, copies;
    const std::string target = dir.Write("shared.txt", kOld);
    dir.Write("shared.bak", kOlder);
    const std::uint64_t inode = InodeOf(target);
    FaultyFileSystem files;
    // The error code matters: a refusal for lack of permission leads to writing in place, while a
    // full disk does not, as the next test shows.
    files.FailOn(FileOp::kCreateTemp, target, "Permission denied", -1, EACCES);
    // The copy is whole on the disk before the file is touched.
    std::string on_disk = kOld;
    // Runs right before the overwriting, the last moment at which the old text is still whole in
    // both places. Finding exactly one complete copy then proves the order of the steps.
    files.before_replace = [&](const std::string&) {
      const std::vector<std::string> made = FilesIn(copies.path());
      ASSERT_EQ(made.size(), 1u);
      EXPECT_EQ(copies.Read(made[0]), on_disk);
    };
    SaveOptions options;
    if (backup) options.backup_name = Bak;
    options.copy_folder = [&] { return copies.path(); };
    SaveFile(files, target, Pieces(kNew), options);
    EXPECT_EQ(dir.Read("shared.txt"), kNew);
    // The same inode proves that the file was overwritten and not exchanged. After success the
    // copy has served its purpose and must be gone.
    EXPECT_EQ(InodeOf(target), inode);
    EXPECT_EQ(Shown(Bytes(dir, "shared.bak")), backup ? "old" : "previous backup");
    EXPECT_EQ(FilesIn(copies.path()), std::vector<std::string>{});
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
    // A shorter text leaves nothing of the longer one behind.
    on_disk = kNew;
    // Five bytes go over 39, so the file has to be shortened as well; otherwise the end of the
    // longer text would remain.
    SaveFile(files, target, Pieces("short"), options);
    EXPECT_EQ(dir.Read("shared.txt"), "short");
  }
}

TEST(SafeSaveTest, WithoutACompleteCopyNothingIsWrittenInPlace) {
  // Every row adds a second failure to the refused temporary file, this time in making the copy.
  // The save must then give up while the file is still untouched.
  struct Case {
    const char* what;
    std::function<void(FaultyFileSystem&, const std::string& target)> plan;
    // Makes the callback that supplies the copy folder throw, so the failure comes before there is
    // a place to copy to.
    bool folder_fails;
    const char* reason;
  } cases[] = {
      {"the copy cannot be made",
       [](FaultyFileSystem& f, const std::string& t) { f.FailOn(FileOp::kCreateCopy, t, "Permission denied", -1, EACCES); },
       false, "Permission denied"},
      {"the copy folder cannot be made", [](FaultyFileSystem&, const std::string&) {}, true, "Read-only file system"},
      {"the disk fills while copying", [](FaultyFileSystem& f, const std::string&) { f.DiskFullAfter(3); }, false,
       "No space left on device"},
      {"the copy cannot be synced", [](FaultyFileSystem& f, const std::string&) { f.FailNext(FileOp::kSync, 1); },
       false, "Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir, copies;
    const std::string target = dir.Write("shared.txt", kOld);
    dir.Write("shared.bak", kOlder);
    FaultyFileSystem files;
    // Common to all rows, as it is what sends the save towards writing in place.
    files.FailOn(FileOp::kCreateTemp, target, "Permission denied", -1, EACCES);
    c.plan(files, target);
    SaveOptions options;
    options.backup_name = Bak;
    options.copy_folder = [&]() -> std::string {
      if (c.folder_fails) throw FileError("Cannot create folder \"x\". Read-only file system", EROFS);
      return copies.path();
    };
    try {
      SaveFile(files, target, Pieces(kNew), options);
      ADD_FAILURE() << "reported as saved";
    } catch (const FileError& error) {
      const std::string message = error.what();
      // The message has two parts: a fixed sentence saying that nothing could be kept, and the
      // reason of the row, checked after it.
      EXPECT_NE(message.find("Cannot save \"" + ShownPath(target) + "\" in place: no copy of its old content could be written."),
                std::string::npos)
          << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    EXPECT_EQ(dir.Read("shared.txt"), kOld);
    EXPECT_EQ(dir.Read("shared.bak"), kOlder);
    EXPECT_EQ(FilesIn(copies.path()), std::vector<std::string>{});
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
  }
  // A temporary file refused for another reason than the folder's permissions is not worked around.
  TempDir dir, copies;
  const std::string target = dir.Write("full.txt", kOld);
  FaultyFileSystem files;
  // A copy folder is offered here and would work, so an empty folder at the end shows that this
  // error did not lead to the way round.
  files.FailOn(FileOp::kCreateTemp, target, "No space left on device", -1, ENOSPC);
  SaveOptions options;
  options.copy_folder = [&] { return copies.path(); };
  EXPECT_THROW(SaveFile(files, target, Pieces(kNew), options), FileError);
  EXPECT_EQ(dir.Read("full.txt"), kOld);
  EXPECT_EQ(FilesIn(copies.path()), std::vector<std::string>{});
}

TEST(SafeSaveTest, AFailureWritingInPlaceKeepsTheCopyAndNamesIt) {
#ifdef _WIN32
  GTEST_SKIP() << "fork and changing user are POSIX ones";
#else
  TempDir dir, copies;
  const std::string target = dir.Write("shared.txt", kOld);
  FaultyFileSystem files;
  files.FailOn(FileOp::kCreateTemp, target, "Permission denied", -1, EACCES);
  // Room for the copy and a few bytes of the new text.
  files.DiskFullAfter(kOld.size() + 5);
  SaveOptions options;
  options.copy_folder = [&] { return copies.path(); };
  try {
    SaveFile(files, target, Pieces(kNew), options);
    ADD_FAILURE() << "reported as saved";
  } catch (const FileError& error) {
    const std::vector<std::string> kept = FilesIn(copies.path());
    ASSERT_EQ(kept.size(), 1u);
    // The file may now hold a mixture, which makes this copy the one complete old text. Unlike
    // after success it must stay, and the message has to give its full path.
    EXPECT_EQ(copies.Read(kept[0]), kOld);
    const std::string message = error.what();
    EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
    EXPECT_NE(message.find("The old text is kept in \"" + copies.Path(kept[0]) + "\"."), std::string::npos) << message;
  }
#endif
}

#ifndef _WIN32
// Runs save in a child process as the user nobody (user and group 65534, no other groups), as
// `setpriv --reuid=65534 --regid=65534 --clear-groups` does. Empty when the machine does not allow it.
struct ChildSave {
  bool saved = false;
  std::string message;
};
// Changing user cannot be undone without root, so it happens in a child, and the test process
// keeps its rights. A save that fails gives a result with saved false; nullopt means that no
// attempt was possible, and why_not then tells the reason.
std::optional<ChildSave> SaveAsNobody(const std::function<void()>& save, std::string& why_not) {
  if (::geteuid() != 0) {
    why_not = "the tests do not run as root, so they cannot become another user";
    return std::nullopt;
  }
  // After fork the two processes share no variables, so the child's error text travels through a
  // pipe and success through the exit status.
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) {
    why_not = "no pipe";
    return std::nullopt;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    const auto say = [&](const std::string& text) { (void)!::write(pipe_ends[1], text.data(), text.size()); };
    // Groups go first and the user last, because a process that has given up root may no longer
    // change its groups.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) {
      say(std::string("cannot become user 65534: ") + std::strerror(errno));
      ::_exit(77);
    }
    try {
      save();
    } catch (const std::exception& error) {
      say(error.what());
      ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  ChildSave result;
  char buffer[512];
  // Reading ends when no writer is left, which is why the parent closed its own writing end first.
  // Doing this before waitpid keeps a long message from filling the pipe and blocking the child
  // for good.
  for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) result.message.append(buffer, got);
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Status 77 is set apart for a child that could not change user, so that this skips the check
  // and is not taken for a failed save.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    why_not = result.message;
    return std::nullopt;
  }
  // A child ended by a signal has not exited normally and counts as not saved.
  result.saved = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}
#endif

TEST(SafeSaveTest, AnotherUsersFileKeepsItsOwnerAndAFolderWithoutRightsIsNoObstacle) {
#ifdef _WIN32
  GTEST_SKIP() << "owners and permission bits are POSIX ones";
#else
  // The test recognises the ways by their traces: the same inode for writing in place, a new one
  // for a rename, and unchanged text for a refusal.
  enum class Way { kInPlace, kRenamed, kRefused };
  struct Case {
    const char* what;
    const char* folder;
    mode_t folder_mode;
    uid_t owner;  // of the folder and the file
    gid_t group;
    mode_t file_mode;
    // The copy folder has mode 0700. When this is false it stays with root, and user 65534 can
    // write no copy there.
    bool copies_writable;
    bool backup;
    Way way;
  } cases[] = {
      {"a file others may write in a folder they may not", "locked", 0755, 0, 0, 0666, true, false, Way::kInPlace},
      {"a group-writable file of another owner", "team", 0775, 0, 65534, 0664, true, true, Way::kInPlace},
      {"no copy can be written", "locked", 0755, 0, 0, 0666, false, false, Way::kRefused},
      {"the user's own file", "mine", 0755, 65534, 65534, 0644, true, true, Way::kRenamed},
  };
  // In the "locked" rows the folder admits no temporary file, though anyone may write the file. In
  // "team" the group may create one, but a rename would hand root's file to user 65534, so it must
  // be written in place. In "mine" the owner stays the same and a rename is fine.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // The child runs as another user and must be able to pass through the temporary folder to
    // reach anything below it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string folder = dir.MakeFolder(c.folder);
    const std::string target = dir.Write(std::string(c.folder) + "/shared.txt", kOld);
    const std::string copies = dir.MakeFolder("copies");
    // Without root these changes of owner would fail. SaveAsNobody then reports the same lack of
    // rights, and the test is skipped.
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(folder.c_str(), c.owner, c.group), 0);
      ASSERT_EQ(::chown(target.c_str(), c.owner, c.group), 0);
      if (c.copies_writable) { ASSERT_EQ(::chown(copies.c_str(), 65534, 65534), 0); }
    }
    ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
    ASSERT_EQ(::chmod(target.c_str(), c.file_mode), 0);
    ASSERT_EQ(::chmod(copies.c_str(), 0700), 0);
    const std::uint64_t inode = InodeOf(target);
    std::string why_not;
    const std::optional<ChildSave> child = SaveAsNobody(
        [&] {
          DiskFileSystem files;
          SaveOptions options;
          if (c.backup) options.backup_name = Bak;
          options.copy_folder = [&] { return copies; };
          SaveFile(files, target, Pieces(kNew), options);
        },
        why_not);
    if (!child) GTEST_SKIP() << "not checked as another user: " << why_not;
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    std::printf("%-50s %s\n", c.what,
                !child->saved ? "refused" : InodeOf(target) == inode ? "saved in place" : "saved by rename");
    if (c.way == Way::kRefused) {
      EXPECT_FALSE(child->saved);
      EXPECT_NE(child->message.find("Permission denied"), std::string::npos) << child->message;
      EXPECT_EQ(dir.Read(std::string(c.folder) + "/shared.txt"), kOld);
    } else {
      EXPECT_TRUE(child->saved) << child->message;
      EXPECT_EQ(dir.Read(std::string(c.folder) + "/shared.txt"), kNew);
      EXPECT_EQ(InodeOf(target) == inode, c.way == Way::kInPlace);
      if (c.backup) { EXPECT_EQ(dir.Read(std::string(c.folder) + "/shared.bak"), kOld); }
    }
    // Holds for refused saves too: whatever way was taken, owner, group and mode must be those
    // from before.
    EXPECT_EQ(info.st_uid, c.owner);
    EXPECT_EQ(info.st_gid, c.group);
    EXPECT_EQ(info.st_mode & 07777, c.file_mode);
    EXPECT_EQ(FilesIn(copies), std::vector<std::string>{});
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
  }
#endif
}

TEST(SafeSaveTest, TemporaryFilesOfEndedSavesGoAtTheNextSaveIntoTheFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "fork, owners and symbolic links are POSIX ones";
#else
  TempDir dir;
  const std::string target = dir.Write("notes.txt", kOld);
  DiskFileSystem files;
  // The name says whose it is.
  {
    // Creates a real temporary file to pin the shape of its name: a dot, the file's name, the
    // process number, eight more characters and the suffix. The clean-up checked below depends on
    // that shape.
    const std::unique_ptr<OutputFile> temp = files.CreateTemporary(target);
    const std::string name = std::filesystem::path(temp->path()).filename();
    const std::string prefix = ".notes.txt." + std::to_string(::getpid()) + ".";
    EXPECT_TRUE(name.starts_with(prefix) && name.ends_with(".penna~") &&
                name.size() == prefix.size() + 8 + std::string(".penna~").size())
        << name;
    files.Delete(temp->path());
  }
  // A child that ends at once and has been waited for gives a process number that belonged to a
  // real process but is no longer in use.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  const std::string dead = std::to_string(ended);
  // The parent process is certain to be running and is not this one, so it stands for another
  // program in the middle of its own save.
  const std::string running = std::to_string(::getppid());
  const std::string self = std::to_string(::getpid());
  const bool root = ::geteuid() == 0;
  // Each name that must stay breaks the pattern in one point or belongs to a live process: no
  // leading dot, seven characters in place of eight, a letter after the number, text after the
  // suffix, no file name. The link and the folder have matching names but are no regular files.
  // "big file.txt" goes although another file is saved, as the clean-up covers the whole folder.
  struct Case {
    std::string name;
    bool goes;
    enum { kFile, kOtherUsersFile, kLink, kFolder } kind = kFile;
  } cases[] = {
      {".notes.txt." + dead + ".0123abcd.penna~", true},
      {".big file.txt." + dead + ".89abcdef.penna~", true},
      {".notes.txt." + running + ".0123abcd.penna~", false},
      {".notes.txt." + self + ".0123abcd.penna~", false},
      {"notes.txt." + dead + ".0123abcd.penna~", false},
      {".notes.txt." + dead + ".0123abc.penna~", false},
      {".notes.txt." + dead + "x.0123abcd.penna~", false},
      {".notes.txt." + dead + ".0123abcd.penna~.txt", false},
      {"." + dead + ".0123abcd.penna~", false},
      {".link.txt." + dead + ".0123abcd.penna~", false, Case::kLink},
      {".folder.txt." + dead + ".0123abcd.penna~", false, Case::kFolder},
      {".theirs.txt." + dead + ".0123abcd.penna~", !root, Case::kOtherUsersFile},
  };
  for (const Case& c : cases) {
    switch (c.kind) {
      case Case::kFile: dir.Write(c.name, "stale"); break;
      case Case::kOtherUsersFile:
        dir.Write(c.name, "stale");
        // Only root can give the file away. Without root it remains the user's own and is expected
        // to go, which is why its row says !root.
        if (root) { ASSERT_EQ(::chown(dir.Path(c.name).c_str(), 65534, 65534), 0); }
        break;
      case Case::kLink: ASSERT_EQ(::symlink("notes.txt", dir.Path(c.name).c_str()), 0); break;
      case Case::kFolder: dir.MakeFolder(c.name); break;
    }
  }
  Save(files, target, kNew, false);
  for (const Case& c : cases) {
    // symlink_status looks at the link itself, so the check tells whether the link is still there
    // and not whether its target is.
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(dir.Path(c.name))), !c.goes) << c.name;
  }
  EXPECT_EQ(dir.Read("notes.txt"), kNew);
  if (!root) std::printf("another user's temporary file: not checked, the tests do not run as root\n");
#endif
}

}  // namespace
}  // namespace penna::platform
