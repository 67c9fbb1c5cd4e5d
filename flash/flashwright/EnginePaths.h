#pragma once

// Path helpers of the engine. Every relative path is taken from the engine's own folder,
// never from the process's current directory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace flashwright {

// The folder of the module holding the engine, ending with '/'; empty when unknown.
std::string ModuleDirectory();

// True for "/..." and for drive-letter forms ("C:\..." or "C://...").
bool IsAbsolutePath(std::string_view kText);

// An absolute text as it is; any other is kModuleDir followed by the text, with "." and
// ".." parts folded.
std::string ResolvePath(const std::string& kModuleDir, std::string_view kText);

// The size of the regular file at kPath when it can be opened for reading; else -1.
int64_t RegularFileSize(const std::string& kPath);

// True when the path names a regular file that can be opened for reading.
bool FileExists(const std::string& kPath);

// kModuleDir followed by "IspSetting.ini" into a field of kCapacity units when it fits with
// its terminator; else an empty field.
void DefaultSettingsPath(const std::string& kModuleDir, char16_t* pField, size_t kCapacity);

// Copies UTF-8 kText into a UTF-16 field of kCapacity units with its terminator; false
// (field left empty) when it does not fit.
bool CopyToWideField(std::string_view kText, char16_t* pField, size_t kCapacity);

// Copies kText into a narrow field of kCapacity bytes with its terminator; false (field
// left empty) when it does not fit.
bool CopyToNarrowField(std::string_view kText, char* pField, size_t kCapacity);

}  // namespace flashwright
