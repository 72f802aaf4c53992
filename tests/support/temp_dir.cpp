// The per-test temporary folder.
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace penna::test_support {

namespace {

// The program's names are UTF-8 on every system; the standard library's narrow ones are not on Windows.
std::filesystem::path Native(const std::string& name) { return std::filesystem::path(std::u8string(name.begin(), name.end())); }

}  // namespace

#ifdef _WIN32
// Under the user's temporary folder, in the program's "/" form.
TempDir::TempDir() {
  namespace fs = std::filesystem;
  // The generic form has "/" between the parts, and its UTF-8 bytes are copied unchanged into the
  // program's narrow string.
  const std::u8string temp = fs::temp_directory_path().generic_u8string();
  std::string base(temp.begin(), temp.end());
  while (base.size() > 3 && base.back() == '/') base.pop_back();
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = base + "/penna-test-" + std::to_string(random());
    std::error_code error;
    // Returns true only when it made the folder. One that already exists gives false, so another
    // run's folder is not taken over and the next random name is tried.
    if (fs::create_directory(Native(candidate), error)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}
#else
TempDir::TempDir() {
  std::string pattern = "/tmp/penna-test-XXXXXX";
  // Replaces the six X in place and creates the folder, so the string must be writable and
  // afterwards holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}
#endif

TempDir::~TempDir() {
  namespace fs = std::filesystem;
  // Errors are collected here and dropped, because a destructor must not throw; a failed cleanup
  // just leaves files behind.
  std::error_code ignored;
  // Give back the owner's permissions first so that nothing inside stops the removal.
  for (fs::recursive_directory_iterator it(Native(path_), ignored), end; it != end; it.increment(ignored)) {
    // Adds the owner's bits and keeps the others. The iterator enters a folder only on the next
    // increment, so a locked one is opened up in time.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(Native(path_), ignored);
}

std::string TempDir::Path(std::string_view name) const { return path_ + "/" + std::string(name); }

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  const std::string full = Path(name);
  // Lets a name such as "sub/note.txt" be written without making "sub" first.
  std::filesystem::create_directories(Native(full).parent_path());
  // Binary mode keeps line breaks exactly as the test gave them.
  std::ofstream out(Native(full), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the check so that a failure while flushing the last bytes is noticed too.
  out.close();
  if (!out) ADD_FAILURE() << "cannot write " << full;
  return full;
}

std::string TempDir::Read(std::string_view name) const {
  const std::string full = Path(name);
  std::ifstream in(Native(full), std::ios::binary);
  // A file that cannot be opened fails the test but returns an empty string, so the test runs on.
  if (!in) {
    ADD_FAILURE() << "cannot read " << full;
    return {};
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDir::Has(std::string_view name) const {
  std::error_code ignored;
  // With an error code given, a failed lookup counts as absent instead of throwing.
  return std::filesystem::exists(Native(Path(name)), ignored);
}

std::string TempDir::MakeFolder(std::string_view name) const {
  const std::string full = Path(name);
  std::filesystem::create_directories(Native(full));
  return full;
}

}  // namespace penna::test_support
