/*
 * Holds a path as plain text, with byte tests, an append, and a copy without its first and last
 * characters.
 */
#include "platform/ospath.h"

namespace platform {

OsPath::OsPath(const std::string& text) : text_(text) {}

bool OsPath::Contains(char c) const { return text_.find(c) != std::string::npos; }

bool OsPath::EndsWith(char c) const { return !text_.empty() && text_.back() == c; }

OsPath OsPath::WithoutEnds() const {
  // Fewer than two characters give an empty path; "abc" gives "b".
  return text_.size() < 2 ? OsPath() : OsPath(text_.substr(1, text_.size() - 2));
}

OsPath& OsPath::operator+=(const OsPath& more) {
  text_ += more.text_;
  return *this;
}

}  // namespace platform
