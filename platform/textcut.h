// Texts of bounded length.
#pragma once
#include <cstddef>
#include <string>

namespace platform {

// The first `limit` bytes of text. Where the system's text is multibyte (UTF-8 on Linux) the
// cut never splits a character: it moves back to the start of the sequence it would split.
std::string CutText(const std::string& text, std::size_t limit);

}  // namespace platform
