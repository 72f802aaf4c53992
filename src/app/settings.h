// The settings file's list sections, and the filename filter list used when the file gives none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/os/ini_file.h"
#include "util/build_variant.h"

namespace penna {

// Pairs of description and patterns, all joined with "|".
inline constexpr const char* kDefaultFileFilter =
    kSixteenBit ? "Text (*.txt)|*.txt|Data (*.dat)|*.dat|Batch (*.bat)|*.bat|Pascal,Delphi (*.pas;*.dpr)|"
                  "*.pas;*.dpr|C (*.c;*.cpp;*.h)|*.c;*.cpp;*.h|HTML (*.htm)|*.htm|All files (*.*)|*.*"
                : "Text (*.txt)|*.txt|Data (*.dat)|*.dat|Batch (*.bat)|*.bat|Pascal,Delphi (*.pas;*.dpr)|"
                  "*.pas;*.dpr|C (*.c;*.cpp;*.h)|*.c;*.cpp;*.h|HTML (*.htm;*.html)|*.htm;*.html|All files (*.*)|*.*";

// Appends the non-empty values of a section to list, in file order. Each value is read back as
// the text after "=" of its line "key=value" cut to 255 characters, so a long value loses
// as many characters as its key is long, plus one.
void ReadIniList(const platform::IniFile& ini, const std::string& section, std::vector<std::string>& list);

// Writes the items as keys "1" to "n" of the section.
void WriteIniList(platform::IniFile& ini, const std::string& section, const std::vector<std::string>& list);

// Whether the settings file gives value back as it is: no CR, LF or NUL in it, no blank at either
// end and no pair of quotes around it (the reader takes those off), at most the reader's 1023
// characters.
bool SettingsCanHold(std::string_view value);

// WriteIniList of the entries that SettingsCanHold, numbered without a gap: a history entry that
// would read back as another one, or break into lines of its own, is not kept.
void WriteHistoryList(platform::IniFile& ini, const std::string& section, const std::vector<std::string>& list);

}  // namespace penna
