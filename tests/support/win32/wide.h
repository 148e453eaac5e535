// Files and folders by their wide names, for the tests of names the ANSI code page cannot
// write. Paths of any length are taken (the "\\?\" form is made here).
#pragma once
#include <string>

namespace testing_support {

std::wstring Wide(const std::string& ansi);  // exact: every ANSI character has its own
// The "\\?\" form of a path, made absolute first.
std::wstring LongForm(const std::wstring& path);
void WriteFileW(const std::wstring& path, const std::string& content);
std::string ReadFileW(const std::wstring& path);  // empty when missing
bool ExistsW(const std::wstring& path);
void MakeDirW(const std::wstring& path);  // one level

}  // namespace testing_support
