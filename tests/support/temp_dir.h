// A folder of its own for one test, with helpers that put and take exact bytes.
#pragma once

#include <string>
#include <string_view>

namespace penna::test_support {

// A fresh folder under /tmp (the user's temporary folder on Windows), removed with everything in it when the object goes.
//
// Its helpers use the disk directly, never the file-system service under test.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::string& path() const { return path_; }
  // The full name of name inside the folder.
  std::string Path(std::string_view name) const;
  // Writes the file (making its folders) with exactly these bytes; returns its full name.
  std::string Write(std::string_view name, std::string_view bytes) const;
  // The file's bytes; fails the test when it cannot be read.
  std::string Read(std::string_view name) const;
  bool Has(std::string_view name) const;  // anything of that name, folder or file
  std::string MakeFolder(std::string_view name) const;  // returns its full name

 private:
  std::string path_;
};

}  // namespace penna::test_support
