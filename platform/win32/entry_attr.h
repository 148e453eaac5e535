// How a listed entry's Windows attributes become the walk's attribute bits.
#pragma once
#include <cstdint>

namespace platform {

inline constexpr std::uint32_t kWinReparsePoint = 0x400;  // FILE_ATTRIBUTE_REPARSE_POINT

// The system's six bits as listed, except that a folder which is a reparse point (a junction,
// a symbolic link, a mount point) does not carry the folder bit: the walk deletes it as an
// entry of its own, removing the link, and never enters it.
constexpr std::uint32_t EntryAttributes(std::uint32_t win_attr) {
  std::uint32_t attr = win_attr & 63u;
  if (win_attr & kWinReparsePoint) attr &= ~16u;
  return attr;
}

// A listed folder that is a link: removed as a folder entry, never entered.
constexpr bool IsFolderLink(std::uint32_t win_attr) {
  return (win_attr & 16u) && (win_attr & kWinReparsePoint);
}

}  // namespace platform
