/*
 * Turns a plain password into its stored form and back, both capped at 255 bytes.
 */
#include "transfer/scramble.h"

namespace {
constexpr std::size_t kMaxText = 255;
}

std::string ScramblePassword(const std::string& Plain) {
  std::string plain = Plain.substr(0, kMaxText);
  std::string stored = "z";
  stored.reserve(plain.size() + 2);
  for (std::size_t i = 0; i < plain.size(); ++i)
    stored += static_cast<char>(static_cast<unsigned char>(plain[i]) + (i + 1));
  stored += '2';
  return stored.substr(0, kMaxText);
}

std::string UnscramblePassword(const std::string& Stored) {
  std::string body = Stored.substr(0, kMaxText);
  // Keeps everything between the first and last byte; fewer than two bytes gives an empty text.
  body = body.size() < 2 ? std::string() : body.substr(1, body.size() - 2);
  for (std::size_t i = 0; i < body.size(); ++i)
    body[i] = static_cast<char>(static_cast<unsigned char>(body[i]) - (i + 1));
  return body;
}
