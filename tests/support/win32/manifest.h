// The manifest a Windows program carries: resource 1 of type RT_MANIFEST; empty when it has none.
#pragma once
#include <windows.h>

#include <string>

namespace testing_support {

inline std::string ProgramManifest(const char* exe) {
  std::string text;
  if (HMODULE module = LoadLibraryExA(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
    if (HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)))
      text.assign(static_cast<const char*>(LockResource(LoadResource(module, res))),
                  SizeofResource(module, res));
    FreeLibrary(module);
  }
  return text;
}

}  // namespace testing_support
