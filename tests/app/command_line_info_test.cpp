// --help and --version: answered on the terminal, every other first argument left to the editor.
#include <gtest/gtest.h>

#include <sstream>

#include "app/command_line_info.h"
#include "platform/os/ini_file.h"
#include "util/build_variant.h"

namespace penna {
namespace {

TEST(CommandLineInfoTest, VersionNamesTheProgramAndTheBuild) {
  std::ostringstream out;
  EXPECT_EQ(AnswerInfoSwitch("/usr/bin/penna", {"--version"}, out), 0);
  EXPECT_EQ(out.str(), kSixteenBit ? "Penna 2.5 (16 bit)\n" : "Penna 2.5 (32 bit)\n");
}

TEST(CommandLineInfoTest, HelpListsTheSwitchesAndTheSettingsFile) {
  // The folder is shared by the whole process, so the test sets it back to empty at its end.
  platform::SetSettingsFolder("/tmp/cfg");
  for (const char* sw : {"--help", "-h"}) {
    std::ostringstream out;
    // The usage line shows the last part of the program path, "editor.x", while the settings file
    // drops the extension: "editor.ini". The further argument "a.txt" changes nothing.
    EXPECT_EQ(AnswerInfoSwitch("/opt/bin/editor.x", {sw, "a.txt"}, out), 0) << sw;
    const std::string text = out.str();
    EXPECT_NE(text.find("Usage: editor.x [/R] [/W] [[+LINE] FILE...]"), std::string::npos) << text;
    // The trailing space matters: the usage line has "[+LINE]", "[/R]" and "[/W]", each followed
    // by a bracket, so only the switch's own description can match.
    EXPECT_NE(text.find("+LINE "), std::string::npos);
    EXPECT_NE(text.find("/R "), std::string::npos);
    EXPECT_NE(text.find("/W "), std::string::npos);
    EXPECT_NE(text.find(kSixteenBit ? "/tmp/cfg/editor.INI" : "/tmp/cfg/editor.ini"), std::string::npos) << text;
  }
  platform::SetSettingsFolder("");
}

TEST(CommandLineInfoTest, OtherArgumentsStartTheEditor) {
  // Only the first argument counts, and only as a whole word: "/R" before "--help" and the longer
  // "--helpme" both start the editor. That result is nullopt, distinct from the exit code 0 of an
  // answered switch.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"a.txt"}, {"/R", "--help"}, {"--helpme"}, {"-reverse"}, {"/W"}};
  for (const auto& args : cases) {
    std::ostringstream out;
    EXPECT_EQ(AnswerInfoSwitch("penna", args, out), std::nullopt) << (args.empty() ? "" : args[0]);
    EXPECT_TRUE(out.str().empty());
  }
}

}  // namespace
}  // namespace penna
