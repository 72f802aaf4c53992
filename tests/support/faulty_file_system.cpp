// The fault-injecting file system for tests and its installing guard.
#include "support/faulty_file_system.h"

#include <cerrno>

namespace penna::test_support {

// Stands between the program and the disk so that tests can make chosen file operations fail.
// Operations that can fail first ask Fault, which counts the call, runs the test's hook and uses
// up a matching planned fault; without one the call goes on to the disk. Files being saved are
// wrapped in FaultyOutput, which refers back to this object for its faults and the remaining
// space, so this object must outlive them.
void FaultyFileSystem::FailOn(FileOp op, const std::string& name, const std::string& message, int times, int code) {
  named_.push_back({op, name, message, times, code});
}

void FaultyFileSystem::FailNext(FileOp op, int count, const std::string& message) {
  // Replaces an earlier count for the same operation instead of adding to it.
  counted_[op] = {count, message};
}

// The call counts and both hooks stay as they are.
void FaultyFileSystem::Heal() {
  named_.clear();
  counted_.clear();
  space_left_ = static_cast<std::size_t>(-1);
}

// A file being saved whose writes, syncs and closes can fail, named after the file saved.
class FaultyFileSystem::FaultyOutput : public platform::OutputFile {
 public:
  // The shown name is the one faults match and messages carry; it can differ from path(), as for a
  // temporary file.
  FaultyOutput(FaultyFileSystem& owner, std::unique_ptr<platform::OutputFile> real, std::string shown)
      : owner_(owner), real_(std::move(real)), shown_(std::move(shown)) {}
  const std::string& path() const override { return real_->path(); }
  void Write(std::string_view data) override {
    owner_.ThrowIfFaulty(FileOp::kWrite, shown_);
    // With 10 bytes left, a write of 15 puts the first 10, sets the space to 0 and throws. An
    // empty write still passes at 0.
    if (data.size() > owner_.space_left_) {
      real_->Write(data.substr(0, owner_.space_left_));
      owner_.space_left_ = 0;
      throw platform::FileError("Cannot write file \"" + shown_ + "\". No space left on device", ENOSPC);
    }
    // The largest size_t means no limit and must stay untouched, or it would turn into an ordinary
    // count.
    if (owner_.space_left_ != static_cast<std::size_t>(-1)) owner_.space_left_ -= data.size();
    real_->Write(data);
  }
  void CopyAttributes(const std::string& from, const platform::FileInfo& info) override {
    real_->CopyAttributes(from, info);
  }
  void UseNewFileMode() override { real_->UseNewFileMode(); }
  void Truncate() override { real_->Truncate(); }
  void Sync() override {
    owner_.ThrowIfFaulty(FileOp::kSync, shown_);
    real_->Sync();
  }
  void Close() override {
    // A fault throws before the real file is closed, so that file is left to its destructor.
    owner_.ThrowIfFaulty(FileOp::kClose, shown_);
    real_->Close();
  }

 private:
  FaultyFileSystem& owner_;
  std::unique_ptr<platform::OutputFile> real_;
  std::string shown_;
};

platform::FileInfo FaultyFileSystem::Inspect(const std::string& name) {
  // This fault is returned as a result, not thrown: the planned message and code are dropped, and
  // the error is EACCES.
  if (!Fault(FileOp::kInspect, name)) return disk_.Inspect(name);
  platform::FileInfo unreachable;
  unreachable.kind = platform::FileInfo::Kind::Unreachable;
  unreachable.error = EACCES;
  return unreachable;
}

std::unique_ptr<platform::OutputFile> FaultyFileSystem::CreateTemporary(const std::string& beside) {
  // Checked before the file is made, so a planned failure leaves no temporary behind.
  ThrowIfFaulty(FileOp::kCreateTemp, beside);
  return std::make_unique<FaultyOutput>(*this, disk_.CreateTemporary(beside), beside);
}

std::unique_ptr<platform::OutputFile> FaultyFileSystem::CreateCopy(const std::string& folder, const std::string& of) {
  ThrowIfFaulty(FileOp::kCreateCopy, of);
  // Its writes go by the copy's own name, so that a fault on the file saved does not strike it.
  std::unique_ptr<platform::OutputFile> real = disk_.CreateCopy(folder, of);
  // Copied before the move below, which leaves real empty.
  const std::string path = real->path();
  return std::make_unique<FaultyOutput>(*this, std::move(real), path);
}

std::string FaultyFileSystem::LinkBeside(const std::string& target, const std::string& beside) {
  ThrowIfFaulty(FileOp::kLink, beside);
  return disk_.LinkBeside(target, beside);
}

std::unique_ptr<platform::OutputFile> FaultyFileSystem::OpenForOverwrite(const std::string& name) {
  // Opening has no fault of its own; planned ones strike at the writes, syncs and closes that
  // follow.
  return std::make_unique<FaultyOutput>(*this, disk_.OpenForOverwrite(name), name);
}

void FaultyFileSystem::MoveOver(const std::string& from, const std::string& to) {
  ThrowIfFaulty(FileOp::kMoveOver, to);
  disk_.MoveOver(from, to);
}

int FaultyFileSystem::Calls(FileOp op) const {
  const auto found = calls_.find(op);
  return found == calls_.end() ? 0 : found->second;
}

// The hook runs before the faults are searched, so a fault it plans can strike this very call. The
// pointer returned leads into the stored plans and holds only until they change.
const std::string* FaultyFileSystem::Fault(FileOp op, const std::string& name, int* code) {
  ++calls_[op];
  if (before_call) before_call(op, name);
  for (NamedFault& fault : named_) {
    // 0 means used up, while a negative count is never lowered and so lasts until Heal.
    if (fault.op != op || fault.remaining == 0) continue;
    const bool whole = name == fault.name;
    // "penna.ini" matches "/cfg/penna.ini" but not "/cfg/mypenna.ini", as the character before it
    // must be "/". The strict size test keeps that index from going below zero.
    const bool last_part = name.size() > fault.name.size() &&
                           name.ends_with(fault.name) &&
                           name[name.size() - fault.name.size() - 1] == '/';
    if (whole || last_part) {
      if (fault.remaining > 0) --fault.remaining;
      if (code) *code = fault.code;
      return &fault.message;
    }
  }
  const auto counted = counted_.find(op);
  // Reached only when no named fault matched, so a named failure does not use up this count. The
  // code is left unset, and ThrowIfFaulty then throws with 0.
  if (counted != counted_.end() && counted->second.remaining > 0) {
    --counted->second.remaining;
    return &counted->second.message;
  }
  return nullptr;
}

void FaultyFileSystem::ThrowIfFaulty(FileOp op, const std::string& name) {
  int code = 0;
  if (const std::string* message = Fault(op, name, &code)) throw platform::FileError(*message, code);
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
  // Strikes before produce is called. These writes do not draw on the space set by DiskFullAfter.
  ThrowIfFaulty(FileOp::kWrite, name);
  disk_.WriteChunks(name, produce);
}

bool FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  // A planned fault ends the test early, so the disk is not touched.
  return !Fault(FileOp::kRename, from) && disk_.Rename(from, to);
}

bool FaultyFileSystem::Delete(const std::string& name) {
  return !Fault(FileOp::kDelete, name) && disk_.Delete(name);
}

void FaultyFileSystem::CreateFolder(const std::string& path) {
  ThrowIfFaulty(FileOp::kCreateFolder, path);
  disk_.CreateFolder(path);
}

// The earlier system is remembered before the new one goes in, so guards can nest if they end in
// reverse order. The installed one is not owned and must outlive the guard.
ScopedFileSystem::ScopedFileSystem(platform::FileSystem& files) : previous_(platform::InstalledFiles()) {
  platform::SetFiles(&files);
}

ScopedFileSystem::~ScopedFileSystem() { platform::SetFiles(previous_); }

}  // namespace penna::test_support
