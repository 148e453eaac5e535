// The reversible scrambling of stored server passwords: "z", each byte shifted up by its
// position (1-based, wrapping past 255), "2"; at most 255 bytes in all.
#pragma once
#include <string>

std::string ScramblePassword(const std::string& Plain);
// Drops the first and last byte unseen and shifts the rest back; a text of fewer than three
// bytes gives an empty text.
std::string UnscramblePassword(const std::string& Stored);
