#pragma once

// The text of one private-profile INI file, edited in memory. Lines the edits do not touch
// (comments, blank lines, other keys and sections, unknown lines) are kept byte for byte.
//
// Reading rules: "[name]" opens a section; "key=value" is a key line (key and value cut of
// blanks and tabs, one pair of enclosing double or single quotes removed from the value);
// lines starting with ";" are comments; section and key names compare case-insensitively
// (ASCII); when a section or a key appears twice, the first one counts; key lines before the
// first section belong to no section and are never found.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniDocument {
 public:
  IniDocument() = default;
  // Never fails: any text parses (a UTF-8 byte-order mark is kept aside and written back).
  static IniDocument Parse(std::string_view kText);
  std::string Serialize() const;

  std::optional<std::string> Find(std::string_view kSection, std::string_view kKey) const;

  // Replaces the first kKey line of kSection in place, or adds it after the section's last
  // key line, or adds the section at the end. False (document unchanged) when a name or the
  // value cannot be written as one line: empty or blank section or key, a line break or NUL
  // anywhere, "]" in the section, "=" in the key, or a key starting with ";" or "[".
  bool Set(std::string_view kSection, std::string_view kKey, std::string_view kValue);

  // Removes every kKey line of the first kSection; true when one was removed.
  bool Remove(std::string_view kSection, std::string_view kKey);
  // Removes the first kSection with all its lines; true when it existed.
  bool RemoveSection(std::string_view kSection);

  // Section names in file order (first spelling of each, no duplicates).
  std::vector<std::string> Sections() const;
  // Key names of the first kSection in file order (no duplicates).
  std::vector<std::string> Keys(std::string_view kSection) const;

  // Case-insensitive (ASCII) equality, the rule for section and key names.
  static bool SameName(std::string_view kA, std::string_view kB);

 private:
  struct Line {
    std::string text;
    std::string ending;
  };

  // Index of the header line of the first kSection and the end of its lines; nullopt
  // when the section is missing.
  std::optional<std::pair<size_t, size_t>> SectionBody(std::string_view kSection) const;
  void AppendLine(std::string kText);

  bool mHasByteOrderMark = false;
  std::vector<Line> mLines;
};

}  // namespace platform
