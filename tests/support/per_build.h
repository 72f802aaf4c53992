// Expectations that differ between the 32-bit and the 16-bit build: every such test runs in both test
// binaries and takes the value of the build it was compiled for.
#pragma once

#include <string>

#include "platform/os/paths.h"
#include "platform/os/short_names.h"
#include "util/build_variant.h"

namespace penna::test_support {

// One expectation, keyed by the build.
template <class T>
struct PerBuild {
  T bit32;
  T bit16;
  const T& operator()() const { return kSixteenBit ? bit16 : bit32; }
};

template <class T>
PerBuild(T, T) -> PerBuild<T>;

// The settings file of the program "penna".
inline const std::string kSettingsFile = PerBuild<std::string>{"penna.ini", "penna.INI"}();

// How the program names the file of that full name in edit windows, messages and what the file
// dialogs hand back: the 16-bit build uses its short form.
inline std::string Shown(const std::string& full_name) {
  return kSixteenBit ? platform::ShortName(full_name) : full_name;
}

// How the program shows that full name to the user (captions, messages, the history menu): as
// Shown gives it, in the system's own form ("\" between the parts on Windows).
inline std::string OnScreen(const std::string& full_name) { return platform::ShownPath(Shown(full_name)); }

// The name on disk of a file the program makes under that name: the 16-bit build makes it in its
// short form.
inline std::string Made(const std::string& name) { return kSixteenBit ? platform::ShortName(name) : name; }

}  // namespace penna::test_support
