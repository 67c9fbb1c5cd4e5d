#pragma once

// A text written to the service log between quotes, every character outside printable
// ASCII escaped as \uXXXX, so that control characters and stray bytes in device texts
// stay visible.

#include <string>

namespace services {

struct QuotedText {
  std::wstring text;
  std::string quote = "\"";
};

}  // namespace services
