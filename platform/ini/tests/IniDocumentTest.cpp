/*
 * Table-driven tests of IniDocument. Each read case parses a text and checks Find. Each write case
 * checks the exact text Set produces and that the value reads back after a reparse. Separate tests
 * cover refused writes, removal and enumeration with duplicate names in mixed case.
 */
#include "ini/IniDocument.h"

#include <gtest/gtest.h>

namespace {

using platform::IniDocument;

// The C strings convert to the string_view parameters of Find. A nullopt expectation means the key
// must not be found at all.
struct ReadCase {
  const char* pName;
  std::string text;
  const char* pSection;
  const char* pKey;
  std::optional<std::string> expected;
};

// The name lambda at the end of the instantiation names each case after pName, so every pName must
// be a valid test name: letters, digits and underscores.
class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, FindsValue) {
  const ReadCase& kCase = GetParam();
  // Optionals are compared, so an empty value found (empty_value_found) differs from a key not
  // found (comment).
  EXPECT_EQ(IniDocument::Parse(kCase.text).Find(kCase.pSection, kCase.pKey), kCase.expected);
}

// In blanks_cut the tab and spaces around both key and value are cut but the inner blank of "v w"
// stays. In value_keeps_later_equals only the first '=' splits the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    ::testing::Values(
        ReadCase{"plain", "[A]\nk=v\n", "A", "k", "v"},
        ReadCase{"names_ignore_case", "[Write_Protect]\nulPinShare=1", "WRITE_protect",
                 "ULPINSHARE", "1"},
        ReadCase{"blanks_cut", "[A]\n \t k  =  v w \t\n", "A", "k", "v w"},
        ReadCase{"quotes_removed", "[A]\nk=\"  q \"\n", "A", "k", "  q "},
        ReadCase{"lone_quote_kept", "[A]\nk=\"q\n", "A", "k", "\"q"},
        ReadCase{"first_duplicate_wins", "[A]\nk=1\nk=2\n", "A", "k", "1"},
        ReadCase{"value_keeps_later_equals", "[A]\nk=a=b\n", "A", "k", "a=b"},
        ReadCase{"empty_value_found", "[A]\nk=\n", "A", "k", ""},
        ReadCase{"crlf", "[A]\r\nk=v\r\n", "A", "k", "v"},
        ReadCase{"byte_order_mark", "\xEF\xBB\xBF[A]\nk=v", "A", "k", "v"},
        ReadCase{"other_section", "[A]\nx=1\n[B]\nk=2\n", "A", "k", std::nullopt},
        ReadCase{"before_any_section", "k=1\n[A]\n", "A", "k", std::nullopt},
        ReadCase{"comment", "[A]\n;k=1\n", "A", "k", std::nullopt},
        ReadCase{"missing_section", "[A]\nk=1\n", "B", "k", std::nullopt},
        ReadCase{"empty_file", "", "A", "k", std::nullopt}),
    [](const auto& kInfo) { return std::string(kInfo.param.pName); });

// after is the exact expected Serialize output, line endings and byte-order mark included.
struct WriteCase {
  const char* pName;
  std::string before;
  const char* pSection;
  const char* pKey;
  const char* pValue;
  std::string after;
};

class IniWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteTest, ReplacesOnlyItsOwnKey) {
  const WriteCase& kCase = GetParam();
  IniDocument document = IniDocument::Parse(kCase.before);
  // ASSERT ends the case when Set refuses, so no output check runs on an unedited document.
  ASSERT_TRUE(document.Set(kCase.pSection, kCase.pKey, kCase.pValue));
  EXPECT_EQ(document.Serialize(), kCase.after);
  // Round trip: the serialized text, parsed again, must give back the value just written.
  EXPECT_EQ(IniDocument::Parse(document.Serialize()).Find(kCase.pSection, kCase.pKey),
            kCase.pValue);
}

// In add_after_last_key_of_section the new key lands after x=1 and above the blank line, because
// insertAt follows the last key line. In add_section_to_file_without_final_newline, "y=2" first
// receives an ending.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWriteTest,
    ::testing::Values(
        WriteCase{"new_file", "", "A", "k", "v", "[A]\nk=v\n"},
        WriteCase{"replace_in_place_keeps_everything_else",
                  "; note\n[Linkpost]\nulPid=0x1\nulVid=0x2\n\n[Wirepost]\nulPid=0x9\n",
                  "Linkpost", "ulPid", "0x5",
                  "; note\n[Linkpost]\nulPid=0x5\nulVid=0x2\n\n[Wirepost]\nulPid=0x9\n"},
        WriteCase{"add_after_last_key_of_section", "[A]\nx=1\n\n[B]\ny=2\n", "A", "k", "v",
                  "[A]\nx=1\nk=v\n\n[B]\ny=2\n"},
        WriteCase{"add_section_to_file_without_final_newline", "[B]\ny=2", "A", "k", "v",
                  "[B]\ny=2\n[A]\nk=v\n"},
        WriteCase{"add_to_header_only_section", "[A]", "A", "k", "v", "[A]\nk=v\n"},
        WriteCase{"crlf_kept", "[A]\r\nx=1\r\n", "A", "k", "v", "[A]\r\nx=1\r\nk=v\r\n"},
        WriteCase{"case_insensitive_replace", "[Write_Protect]\nulPinShare=0x1\n",
                  "WRITE_PROTECT", "ULPINSHARE", "0x2", "[Write_Protect]\nULPINSHARE=0x2\n"},
        WriteCase{"byte_order_mark_kept", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "2",
                  "\xEF\xBB\xBF[A]\nk=2\n"}),
    [](const auto& kInfo) { return std::string(kInfo.param.pName); });

// Each case starts from a fresh document, and the document must stay byte for byte the same after
// the refusal.
TEST(IniDocumentTest, RefusesWhatCannotBeOneLineAndChangesNothing) {
  const std::string kText = "[A]\nk=1\n";
  const struct {
    std::string section, key, value;
  } kCases[] = {{"", "k", "v"},     {" ", "k", "v"},          {"A", "", "v"},
                {"A]", "k", "v"},   {"A\n", "k", "v"},        {"A", "k=x", "v"},
                {"A", ";k", "v"},   {"A", "[k", "v"},         {"A", "k", "a\nb"},
                {"A", "k", "a\rb"}, {"A", "k", std::string("a\0b", 3)}};
  for (const auto& kCase : kCases) {
    IniDocument document = IniDocument::Parse(kText);
    EXPECT_FALSE(document.Set(kCase.section, kCase.key, kCase.value))
        << kCase.section << "/" << kCase.key;
    EXPECT_EQ(document.Serialize(), kText);
  }
}

TEST(IniDocumentTest, RemovesAndEnumerates) {
  // Sections and keys repeated in different case exercise the rule that the first one counts.
  IniDocument document =
      IniDocument::Parse("[A]\nx=1\nk=2\nK=3\n[b]\ny=1\n[B]\nz=1\n[C]\nq=1\n");
  // "b" and "B" are one name, so only the first spelling is listed.
  EXPECT_EQ(document.Sections(), (std::vector<std::string>{"A", "b", "C"}));
  // K=3 matches k, so k is listed once, and "a" finds section A.
  EXPECT_EQ(document.Keys("a"), (std::vector<std::string>{"x", "k"}));
  // Both k=2 and K=3 are erased, so the second call finds nothing to remove.
  EXPECT_TRUE(document.Remove("A", "k"));
  EXPECT_FALSE(document.Remove("A", "k"));
  // Only the first match, "[b]" with y=1, is erased; "[B]" with z=1 remains.
  EXPECT_TRUE(document.RemoveSection("B"));
  EXPECT_FALSE(document.RemoveSection("missing"));
  EXPECT_EQ(document.Serialize(), "[A]\nx=1\n[B]\nz=1\n[C]\nq=1\n");
}

}  // namespace
