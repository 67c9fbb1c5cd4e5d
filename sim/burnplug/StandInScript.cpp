/*
 * Loads key=value pairs from the file an environment variable names and answers lookups with
 * caller-given defaults.
 */
#include "burnplug/StandInScript.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace simstandin {

StandInScript StandInScript::FromEnvironment(const char* kVariable) {
  StandInScript script;
  const char* path = std::getenv(kVariable);
  if (path == nullptr) return script;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The key ends at the first '=', so "a=b=c" gives a the value "b=c"; a later line for the same
    // key replaces an earlier one.
    script.mValues[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return script;
}

std::string StandInScript::Value(const std::string& kKey, const std::string& kDefault) const {
  const auto found = mValues.find(kKey);
  return found == mValues.end() ? kDefault : found->second;
}

long StandInScript::Number(const std::string& kKey, long kDefault) const {
  const auto found = mValues.find(kKey);
  if (found == mValues.end() || found->second.empty()) return kDefault;
  errno = 0;
  char* end = nullptr;
  // Base 0 reads "0x10" as 16 and "010" as 8; overflow or trailing text such as "12 " gives
  // kDefault.
  const long value = std::strtol(found->second.c_str(), &end, 0);
  if (errno != 0 || *end != '\0') return kDefault;
  return value;
}

}  // namespace simstandin
