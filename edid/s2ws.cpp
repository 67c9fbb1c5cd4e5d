/*
 * Converts UTF-8 narrow text to wide text through platform::Utf8ToWide.
 */
#include "edid/EDIDParser.h"
#include "text/TextConvert.h"

std::wstring s2ws(const std::string& kText) { return platform::Utf8ToWide(kText); }
