// The services are held by the innermost services object alive: a new one starts empty, and
// when it goes the one before comes back unchanged.
#include <gtest/gtest.h>

#include "platform/os/ini_file.h"
#include "support/faulty_file_system.h"
#include "ui/services.h"
#include "util/build_variant.h"

namespace penna::platform {
namespace {

TEST(ServicesTest, ANewServicesObjectStartsEmptyAndTheOuterOneComesBackAsItWas) {
  test_support::FaultyFileSystem files;
  SetFiles(&files);
  SetSettingsFolder("/tmp/outer-settings");
  TheClipboard().SetText("outer text");
  {
    Services inner;
    EXPECT_EQ(InstalledFiles(), nullptr);
    EXPECT_EQ(&Files(), kSixteenBit ? static_cast<FileSystem*>(&ShortNameFiles()) : &SystemFiles());
    EXPECT_NE(SettingsFolder(), "/tmp/outer-settings");
    EXPECT_FALSE(TheClipboard().HasText());
    EXPECT_EQ(InstalledPrintDevice(), nullptr);
    EXPECT_FALSE(Printer().IsOpen());
    TheClipboard().SetText("inner text");
    SetSettingsFolder("/tmp/inner-settings");
  }
  EXPECT_EQ(InstalledFiles(), &files);
  EXPECT_EQ(SettingsFolder(), "/tmp/outer-settings");
  ASSERT_TRUE(TheClipboard().HasText());
  EXPECT_EQ(TheClipboard().Text(), "outer text");
  SetFiles(nullptr);
}

}  // namespace
}  // namespace penna::platform
