#include "platform/textcut.h"

namespace platform {

// The system's text is UTF-8: the cut never splits a character.
namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length a UTF-8 lead byte announces; 0 for a byte that leads nothing.
std::size_t SequenceLength(unsigned char c) {
  if (c >= 0xF0 && c <= 0xF7) return 4;
  if (c >= 0xE0) return c <= 0xEF ? 3 : 0;
  if (c >= 0xC0) return 2;
  return 0;
}
}  // namespace

std::string CutText(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t cut = limit;
  // Look back over at most three continuation bytes for the lead of the sequence at the cut.
  for (std::size_t back = 1; back <= 3 && back <= cut; ++back) {
    unsigned char c = static_cast<unsigned char>(text[cut - back]);
    if (IsContinuation(c)) continue;
    if (SequenceLength(c) > back) cut -= back;
    break;
  }
  return text.substr(0, cut);
}

}  // namespace platform
