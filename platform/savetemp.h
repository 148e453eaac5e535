// The temporary file of a save: it sits beside the file it is to replace and is named after
// that file and the process writing it, "<file name>.~<process id>-<six letters or digits>.tmp",
// so that a later save can tell the leftovers of a killed save from anything else.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The name's pattern for a save of the file at path by process pid, "XXXXXX" standing for
// the six letters or digits.
std::string SaveTempTemplate(const std::string& path, unsigned long pid);
// The process id in entry when entry is the name of a temporary file of a save of the file
// named file_name (a name without folder); nothing for any other name.
std::optional<unsigned long> SaveTempProcess(std::string_view entry, std::string_view file_name,
                                             bool ignore_case);

}  // namespace platform
