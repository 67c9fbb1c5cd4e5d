/*
 * Keeps an INI file as a list of lines, each with its text and its own ending, so Serialize can
 * give back the parsed input exactly. Parse only splits lines. Every query and edit classifies
 * lines again on demand with Classify, so no parsed state can go stale after an edit. SectionBody
 * finds the first matching section as a half-open range of lines that Find, Set, Remove,
 * RemoveSection and Keys then scan, and every name comparison goes through SameName.
 */
#include "ini/IniDocument.h"

namespace platform {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Cuts spaces, tabs and carriage returns at both ends; an empty or all-blank text gives an empty
// view. The result points into kText.
std::string_view Trim(std::string_view kText) {
  const auto first = kText.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = kText.find_last_not_of(" \t\r");
  return kText.substr(first, last - first + 1);
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

enum class Kind { kOther, kSection, kKey };

struct Parsed {
  Kind kind = Kind::kOther;
  std::string_view name;
  std::string_view value;
};

// The returned name and value are views into kLine and live only as long as that text. Blank
// lines, comments, lines without '=' and lines with an empty key all come out as kOther.
Parsed Classify(std::string_view kLine) {
  const std::string_view text = Trim(kLine);
  Parsed parsed;
  if (text.empty() || text[0] == ';') return parsed;
  if (text[0] == '[') {
    const auto close = text.find(']');
    parsed.kind = Kind::kSection;
    // Without a closing ']' the rest of the line is the name, so "[A" opens section A. close is at
    // least 1 here because text[0] is '['. For "[ A ]x", close is 4 and the name is Trim(" A "),
    // which is "A".
    parsed.name = Trim(text.substr(1, close == std::string_view::npos ? std::string_view::npos
                                                                      : close - 1));
    return parsed;
  }
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) return parsed;
  parsed.name = Trim(text.substr(0, equals));
  if (parsed.name.empty()) return parsed;
  parsed.kind = Kind::kKey;
  std::string_view value = Trim(text.substr(equals + 1));
  // One pair is removed, and only when both ends carry the same quote: "\"q\"" gives q, while
  // "\"q" and "'q\"" stay as they are. Trimming happens first, so blanks inside the quotes
  // survive.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  parsed.value = value;
  return parsed;
}

bool OneLine(std::string_view kText) {
  // The explicit length 3 puts the NUL byte into the search set; a plain literal would end at it.
  return kText.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

// Folding covers ASCII A-Z only; any other byte, UTF-8 included, must match exactly.
bool IniDocument::SameName(std::string_view kA, std::string_view kB) {
  if (kA.size() != kB.size()) return false;
  for (size_t i = 0; i < kA.size(); ++i) {
    if (Lower(kA[i]) != Lower(kB[i])) return false;
  }
  return true;
}

IniDocument IniDocument::Parse(std::string_view kText) {
  IniDocument document;
  // The mark counts only at the very start. It is stripped so the first line can parse as a
  // header, and flagged so Serialize writes it back.
  if (kText.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    document.mHasByteOrderMark = true;
    kText.remove_prefix(kByteOrderMark.size());
  }
  while (!kText.empty()) {
    const auto newline = kText.find('\n');
    Line line;
    // The last piece without '\n' keeps an empty ending. That is how Serialize reproduces a file
    // without a final newline, and how AppendLine knows to close that line. Text ending in '\n'
    // adds no empty last line, because the loop stops when nothing is left.
    if (newline == std::string_view::npos) {
      line.text = std::string(kText);
      kText = {};
    } else {
      // Only a '\r' right before '\n' moves into the ending. Any other '\r' stays in the text,
      // where Trim drops it at either end.
      const bool crlf = newline > 0 && kText[newline - 1] == '\r';
      line.text = std::string(kText.substr(0, crlf ? newline - 1 : newline));
      line.ending = crlf ? "\r\n" : "\n";
      kText.remove_prefix(newline + 1);
    }
    document.mLines.push_back(std::move(line));
  }
  return document;
}

std::string IniDocument::Serialize() const {
  std::string text;
  if (mHasByteOrderMark) text.append(kByteOrderMark);
  for (const Line& line : mLines) {
    text += line.text;
    text += line.ending;
  }
  return text;
}

// The pair is the header index and the index of the next section header, or mLines.size(); key
// lines lie strictly between them. For "[A]\nx=1\n[B]", section A gives (0, 2).
std::optional<std::pair<size_t, size_t>> IniDocument::SectionBody(
    std::string_view kSection) const {
  for (size_t i = 0; i < mLines.size(); ++i) {
    const Parsed header = Classify(mLines[i].text);
    if (header.kind != Kind::kSection || !SameName(header.name, kSection)) continue;
    size_t end = i + 1;
    while (end < mLines.size() && Classify(mLines[end].text).kind != Kind::kSection) ++end;
    return std::make_pair(i, end);
  }
  return std::nullopt;
}

std::optional<std::string> IniDocument::Find(std::string_view kSection,
                                             std::string_view kKey) const {
  const auto body = SectionBody(Trim(kSection));
  if (!body) return std::nullopt;
  // The scan starts after the header and returns the first match, so later duplicates in the
  // section are never read.
  for (size_t i = body->first + 1; i < body->second; ++i) {
    const Parsed parsed = Classify(mLines[i].text);
    if (parsed.kind == Kind::kKey && SameName(parsed.name, Trim(kKey))) {
      return std::string(parsed.value);
    }
  }
  return std::nullopt;
}

void IniDocument::AppendLine(std::string kText) {
  // New lines follow the file's own line ending.
  std::string ending = "\n";
  // The first non-empty ending in the file decides. A document with no ending yet, either empty or
  // one unterminated line, gets "\n".
  for (const Line& line : mLines) {
    if (!line.ending.empty()) {
      ending = line.ending;
      break;
    }
  }
  // An unterminated last line gets an ending first, or the new text would join it. "[B]\ny=2"
  // becomes "[B]\ny=2\n" before "[A]" is added.
  if (!mLines.empty() && mLines.back().ending.empty()) mLines.back().ending = ending;
  mLines.push_back({std::move(kText), ending});
}

bool IniDocument::Set(std::string_view kSection, std::string_view kKey, std::string_view kValue) {
  const std::string_view section = Trim(kSection);
  const std::string_view key = Trim(kKey);
  // Blank and character checks use the trimmed names, while line breaks are searched in the raw
  // arguments. key[0] is read only after key.empty() has been ruled out, because || stops early.
  // Every refusal returns before any line is touched.
  if (section.empty() || key.empty() || !OneLine(kSection) || !OneLine(kKey) ||
      !OneLine(kValue) || section.find(']') != std::string_view::npos ||
      key.find('=') != std::string_view::npos || key[0] == ';' || key[0] == '[') {
    return false;
  }
  // The key is written in the caller's spelling, so a case-insensitive replace also changes the
  // stored spelling.
  std::string line = std::string(key) + "=" + std::string(kValue);

  const auto body = SectionBody(section);
  if (!body) {
    AppendLine("[" + std::string(section) + "]");
    AppendLine(std::move(line));
    return true;
  }
  // insertAt follows the line after the last key line seen. With no key lines it stays right after
  // the header, and blank lines and comments after the last key stay below the new key.
  size_t insertAt = body->first + 1;
  for (size_t i = body->first + 1; i < body->second; ++i) {
    const Parsed parsed = Classify(mLines[i].text);
    if (parsed.kind != Kind::kKey) continue;
    // Only the first matching line is replaced. Later duplicates stay, and Find keeps returning
    // this one.
    if (SameName(parsed.name, key)) {
      mLines[i].text = std::move(line);
      return true;
    }
    insertAt = i + 1;
  }
  // When the section runs to the end of the file, AppendLine also closes a missing final newline:
  // "[A]" becomes "[A]\nk=v\n".
  if (insertAt == mLines.size()) {
    AppendLine(std::move(line));
  } else {
    // Takes the ending of the line before, so the new line matches its neighbour, for example
    // "\r\n" in a CRLF file.
    std::string ending = mLines[insertAt - 1].ending.empty() ? "\n" : mLines[insertAt - 1].ending;
    mLines.insert(mLines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  Line{std::move(line), std::move(ending)});
  }
  return true;
}

bool IniDocument::Remove(std::string_view kSection, std::string_view kKey) {
  const auto body = SectionBody(Trim(kSection));
  if (!body) return false;
  bool removed = false;
  // Walks backwards so that erasing a line does not shift indices still to be visited. The test
  // i-- > first + 1 stops before the header.
  for (size_t i = body->second; i-- > body->first + 1;) {
    const Parsed parsed = Classify(mLines[i].text);
    if (parsed.kind == Kind::kKey && SameName(parsed.name, Trim(kKey))) {
      mLines.erase(mLines.begin() + static_cast<std::ptrdiff_t>(i));
      removed = true;
    }
  }
  return removed;
}

bool IniDocument::RemoveSection(std::string_view kSection) {
  const auto body = SectionBody(Trim(kSection));
  if (!body) return false;
  // Erases the header and its lines up to the next header. A later section with the same name then
  // becomes the first one.
  mLines.erase(mLines.begin() + static_cast<std::ptrdiff_t>(body->first),
               mLines.begin() + static_cast<std::ptrdiff_t>(body->second));
  return true;
}

std::vector<std::string> IniDocument::Sections() const {
  std::vector<std::string> names;
  for (const Line& line : mLines) {
    const Parsed parsed = Classify(line.text);
    if (parsed.kind != Kind::kSection) continue;
    bool seen = false;
    // Duplicates are dropped by a linear scan that keeps the first spelling, so "[b]" followed by
    // "[B]" lists only "b".
    for (const std::string& name : names) seen = seen || SameName(name, parsed.name);
    if (!seen) names.emplace_back(parsed.name);
  }
  return names;
}

std::vector<std::string> IniDocument::Keys(std::string_view kSection) const {
  std::vector<std::string> names;
  const auto body = SectionBody(Trim(kSection));
  if (!body) return names;
  for (size_t i = body->first + 1; i < body->second; ++i) {
    const Parsed parsed = Classify(mLines[i].text);
    if (parsed.kind != Kind::kKey) continue;
    bool seen = false;
    for (const std::string& name : names) seen = seen || SameName(name, parsed.name);
    if (!seen) names.emplace_back(parsed.name);
  }
  return names;
}

}  // namespace platform
