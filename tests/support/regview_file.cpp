// The registry file view: every write replaces the whole file.
#include <cstdlib>

#include "tests/support/regview.h"
#include "tests/support/tempdir.h"

namespace testing_support {

// Nothing to save: the file view keeps no state besides the file.
struct TestRegistry::Saved {};

// Writing an empty table at once creates the file with only the header and sets BRASTELO_REGISTRY.
TestRegistry::TestRegistry(std::string file) : file_(std::move(file)) { Write({}); }

TestRegistry::~TestRegistry() = default;

void TestRegistry::Write(const RegKeys& keys) {
  WriteFile(file_, RegFileText(keys));
  setenv("BRASTELO_REGISTRY", file_.c_str(), 1);
}

std::map<std::string, std::string> TestRegistry::Env() const {
  return {{"BRASTELO_REGISTRY", file_}};
}

std::string TestRegistry::Dump() const { return ReadFile(file_); }

}  // namespace testing_support
