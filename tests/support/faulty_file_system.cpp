// The fault-injecting file system for tests and its installing guard.
#include "support/faulty_file_system.h"

namespace penna::test_support {

void FaultyFileSystem::FailOn(FileOp op, const std::string& name, const std::string& message) {
  named_.push_back({op, name, message});
}

void FaultyFileSystem::FailNext(FileOp op, int count, const std::string& message) {
  counted_[op] = {count, message};
}

void FaultyFileSystem::Heal() {
  named_.clear();
  counted_.clear();
}

int FaultyFileSystem::Calls(FileOp op) const {
  const auto found = calls_.find(op);
  return found == calls_.end() ? 0 : found->second;
}

const std::string* FaultyFileSystem::Fault(FileOp op, const std::string& name) {
  ++calls_[op];
  for (const NamedFault& fault : named_) {
    if (fault.op != op) continue;
    const bool whole = name == fault.name;
    const bool last_part = name.size() > fault.name.size() &&
                           name.ends_with(fault.name) &&
                           name[name.size() - fault.name.size() - 1] == '/';
    if (whole || last_part) return &fault.message;
  }
  const auto counted = counted_.find(op);
  if (counted != counted_.end() && counted->second.remaining > 0) {
    --counted->second.remaining;
    return &counted->second.message;
  }
  return nullptr;
}

void FaultyFileSystem::ThrowIfFaulty(FileOp op, const std::string& name) {
  if (const std::string* message = Fault(op, name)) throw platform::FileError(*message);
}

std::size_t FaultyFileSystem::FileSize(const std::string& name) {
  ThrowIfFaulty(FileOp::kSize, name);
  return disk_.FileSize(name);
}

void FaultyFileSystem::ReadChunks(const std::string& name,
                                  const std::function<void(std::string_view)>& chunk) {
  ThrowIfFaulty(FileOp::kRead, name);
  disk_.ReadChunks(name, chunk);
}

void FaultyFileSystem::WriteChunks(const std::string& name, const std::function<void(const ChunkSink&)>& produce) {
  ThrowIfFaulty(FileOp::kWrite, name);
  disk_.WriteChunks(name, produce);
}

bool FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  return !Fault(FileOp::kRename, from) && disk_.Rename(from, to);
}

bool FaultyFileSystem::Delete(const std::string& name) {
  return !Fault(FileOp::kDelete, name) && disk_.Delete(name);
}

void FaultyFileSystem::CreateFolder(const std::string& path) {
  ThrowIfFaulty(FileOp::kCreateFolder, path);
  disk_.CreateFolder(path);
}

ScopedFileSystem::ScopedFileSystem(platform::FileSystem& files) : previous_(&platform::Files()) {
  platform::SetFiles(&files);
}

ScopedFileSystem::~ScopedFileSystem() { platform::SetFiles(previous_); }

}  // namespace penna::test_support
