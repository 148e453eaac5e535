// Trees whose paths go far beyond the OS's path limit, made and measured relative to open
// folders.
#pragma once
#include <string>

namespace testing_support {

// Makes `depth` nested folders named `name` under root, with one file "f" in the deepest.
void MakeDeepTree(const std::string& root, int depth, const std::string& name);
// Number of entries under root, counted without following links and without long paths.
long CountEntries(const std::string& root);
int OpenDescriptors();

}  // namespace testing_support
