#pragma once

// The engine's own reader of INI-style files (the settings file and the user-defined
// information file). Sections and keys are matched case-sensitively; a line without "="
// after the section header ends the section.

#include <cstddef>
#include <string>
#include <string_view>

namespace flashwright {

// The value of kKey in [kSection] of kFile into value (at most kSize - 1 characters); returns
// its length, 0 when not found. A missing file or key copies kDefault into value; a search
// ended by a line without "=" leaves value untouched.
int GetIniString(const std::string& kFile, std::string_view kSection, std::string_view kKey,
                 std::string_view kDefault, std::string& value, size_t kSize);

// The value read as a number of base 0 (decimal, "0x" hexadecimal, leading-0 octal) when a
// non-empty value was found, else kDefault.
int GetIniInt(const std::string& kFile, std::string_view kSection, std::string_view kKey,
              int kDefault);

}  // namespace flashwright
