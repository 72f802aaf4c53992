// Block storage from shared mappings: pieces keep their bytes, and memory goes back region by region.
#include "memo/arena.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#endif
#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstring>
#include <utility>
#include <vector>

namespace penna::platform {
namespace {

constexpr std::uint32_t kMiB = 1u << 20;

// Whether any page of [p, p + n) is resident.
#ifdef _WIN32
bool AnyResident(const char* p, std::size_t n) {
  // The working set: a page given back is in it again only once it is touched.
  SYSTEM_INFO system;
  ::GetSystemInfo(&system);
  const std::size_t page = system.dwPageSize;
  std::vector<PSAPI_WORKING_SET_EX_INFORMATION> pages((n + page - 1) / page);
  for (std::size_t i = 0; i < pages.size(); ++i) pages[i].VirtualAddress = const_cast<char*>(p) + i * page;
  EXPECT_TRUE(::K32QueryWorkingSetEx(::GetCurrentProcess(), pages.data(),
                                     static_cast<DWORD>(pages.size() * sizeof pages[0])));
  for (const auto& info : pages) {
    if (info.VirtualAttributes.Valid) return true;
  }
  return false;
}
#else
bool AnyResident(const char* p, std::size_t n) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> in((n + page - 1) / page);
  EXPECT_EQ(::mincore(const_cast<char*>(p), n, in.data()), 0);
  for (unsigned char c : in) {
    if (c & 1) return true;
  }
  return false;
}
#endif

void Fill(const MemoBytes& b, char c) { std::memset(b.get(), c, kMiB); }
bool Holds(const MemoBytes& b, char c) {
  for (std::uint32_t i = 0; i < kMiB; i += 4096) {
    if (b[i] != c || b[i + 4095] != c) return false;
  }
  return true;
}

TEST(MemoArenaTest, PiecesFollowOneAnotherAndARegionGoesBackWhenNoPieceUsesIt) {
  MemoArena* arena = MemoArena::Create(5 * kMiB);  // three regions
  ASSERT_NE(arena, nullptr);
  EXPECT_EQ(arena->Room(), 6 * kMiB);
  std::vector<MemoBytes> pieces;
  for (int i = 0; i < 5; ++i) {
    pieces.push_back(arena->Take(kMiB));
    Fill(pieces.back(), static_cast<char>('a' + i));
  }
  EXPECT_EQ(arena->Room(), kMiB);
  EXPECT_EQ(pieces[1].get(), pieces[0].get() + kMiB);
  const char* region0 = pieces[0].get();

  // Region 0 holds pieces 0 and 1: it stays while one of them lives.
  pieces[0] = MemoBytes();
  EXPECT_TRUE(Holds(pieces[1], 'b'));
  EXPECT_TRUE(AnyResident(region0, kMiB * 2));
  pieces[1] = MemoBytes();
  EXPECT_FALSE(AnyResident(region0, kMiB * 2));
  for (int i = 2; i < 5; ++i) EXPECT_TRUE(Holds(pieces[static_cast<std::size_t>(i)], static_cast<char>('a' + i)));

  // Region 2 is still being filled: its first piece going does not give it back.
  const char* region2 = pieces[4].get();
  pieces[4] = MemoBytes();
  EXPECT_TRUE(AnyResident(region2, kMiB));
  MemoBytes last = arena->Take(kMiB);
  Fill(last, 'z');
  EXPECT_EQ(arena->Room(), 0u);
  EXPECT_TRUE(Holds(last, 'z'));

  // The maker lets go; the pieces keep the mapping until the last one goes (the sanitizer run
  // sees a mapping or arena left behind).
  arena->Drop();
  MemoBytes moved = std::move(pieces[2]);
  EXPECT_EQ(pieces[2].get(), nullptr);
  EXPECT_TRUE(Holds(moved, 'c'));
  EXPECT_TRUE(Holds(pieces[3], 'd'));
}

TEST(MemoArenaTest, HeapPiecesAreOwnedLikeArrays) {
  MemoBytes a(10);
  std::memcpy(a.get(), "0123456789", 10);
  MemoBytes b(std::move(a));
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(std::string(b.get(), 10), "0123456789");
  MemoBytes empty(0);
  EXPECT_NE(empty.get(), nullptr);
  b = std::move(empty);
  EXPECT_EQ(empty.get(), nullptr);
}

}  // namespace
}  // namespace penna::platform
