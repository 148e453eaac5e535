#include "platform/textcut.h"

namespace platform {

// The ANSI code page's text is cut where the limit falls.
std::string CutText(const std::string& text, std::size_t limit) { return text.substr(0, limit); }

}  // namespace platform
