// Private folders for recovery files, and the last attempt of a dying process to write its unsaved texts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace penna::platform {

// Makes path (and any missing parent) with mode 0700 and checks that it is a folder of this
// user's own; one with rights for others is narrowed to its owner, never widened. Throws
// FileError with the system's reason.
void MakePrivateFolder(const std::string& path);

// Everything the fatal-error handlers write is prepared here beforehand, because once the process
// is dying nothing may allocate: the folders' names (the first one opened at once), and for each
// text its recovery file's name inside the folder and the bytes that go before the text.
class FatalSave {
 public:
  // One text the handlers write when its control is modified at that moment.
  class Entry {
   public:
    // text: anything with Modified(), TextLength() and ForEachSpan(from, length, fn) whose fn
    // returns false to stop; read through plain function pointers, which never allocate.
    template <typename Text>
    explicit Entry(const Text& text)
        : text_(&text),
          modified_([](const void* t) { return static_cast<const Text*>(t)->Modified(); }),
          write_([](const void* t, PieceWriter write, void* context) {
            const Text& text = *static_cast<const Text*>(t);
            text.ForEachSpan(0, text.TextLength(),
                             [&](const char* data, std::size_t n) { return write(context, data, n); });
          }) {
      Link();
    }
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    // leaf: the recovery file's name inside the folder; header: its first bytes.
    void Prepare(const std::string& leaf, const std::string& header);
    const std::string& leaf() const { return leaf_; }
    const std::string& header() const { return header_; }

   private:
    friend class FatalSave;
    using PieceWriter = bool (*)(void* context, const char* data, std::size_t n);
    void Link();
    const void* text_;
    bool (*modified_)(const void* text);
    void (*write_)(const void* text, PieceWriter write, void* context);
    std::string leaf_;
    std::string temp_leaf_;
    std::string header_;
    bool ready_ = false;
    Entry* next_ = nullptr;
  };

  // The folders to try in order; the first is opened now. Earlier folders are forgotten.
  static void SetFolders(const std::vector<std::string>& folders);
  // SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL and std::terminate write the texts, then the
  // process ends as it would have without them (the signal's default action).
  static void InstallHandlers();
  // What the handlers do: writes every prepared, modified text; returns how many were written.
  // Only async-signal-safe calls, no allocation.
  static int WriteAll();

 private:
  static Entry* FirstEntry();  // the texts, newest first
};

}  // namespace penna::platform
