// What the fatal-error save keeps on every system: the list of texts and their prepared names.
#include "platform/os/fatal_save.h"

#include <atomic>

namespace penna::platform {

namespace {

std::atomic<FatalSave::Entry*> entries{nullptr};

}  // namespace

FatalSave::Entry* FatalSave::FirstEntry() { return entries.load(); }

void FatalSave::Entry::Link() {
  next_ = entries.load();
  entries.store(this);
}

FatalSave::Entry::~Entry() {
  // Unlinked first, so that a handler never meets a half-destroyed entry.
  if (entries.load() == this) {
    entries.store(next_);
    return;
  }
  for (Entry* e = entries.load(); e; e = e->next_) {
    if (e->next_ == this) {
      e->next_ = next_;
      return;
    }
  }
}

void FatalSave::Entry::Prepare(const std::string& leaf, const std::string& header) {
  // Built aside and swapped in, so the entry is never without a complete name and header.
  std::string new_leaf = leaf;
  std::string new_temp = "." + leaf + ".part";
  std::string new_header = header;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  ready_ = false;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  leaf_.swap(new_leaf);
  temp_leaf_.swap(new_temp);
  header_.swap(new_header);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  ready_ = !leaf_.empty();
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace penna::platform
