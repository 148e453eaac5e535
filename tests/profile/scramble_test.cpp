/*
 * Pins the stored form of a password: "z", then each byte plus its 1-based position modulo 256,
 * then "2", so "abc" becomes "zbdf2". Unscrambling drops the first and last stored characters
 * unseen and subtracts the positions back. Stored forms are capped at 255 bytes, which leaves 253
 * for the password itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "transfer/scramble.h"

namespace {

std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

struct Case {
  const char* what;
  std::string plain;
  std::string stored;
};

TEST(ScramblePassword, StoredForms) {
  const Case cases[] = {
      {"empty", "", "z2"},
      {"one character", "a", "zb2"},
      {"three letters", "abc", "zbdf2"},
      {"code 248 at position 8 wraps to 0", "aaaaaaa" + Bytes({248}),
       "z" + std::string("bcdefgh") + Bytes({0}) + "2"},
      {"code 255 at position 1 wraps to 0", Bytes({255}), "z" + Bytes({0}) + "2"},
      {"shifted into a line end", Bytes({9, 11}), "z" + Bytes({10, 13}) + "2"},
      {"printable wraps only from position 130", std::string(129, '~') + "~",
       [] {
         std::string s = "z";
         // '~' is 126, so at i = 130 the sum is 256 and wraps to 0; for every smaller i the byte
         // stays at or under 255.
         for (int i = 1; i <= 130; ++i) s += static_cast<char>(('~' + i) & 0xFF);
         return s + "2";
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ScramblePassword(c.plain), c.stored);
    EXPECT_EQ(UnscramblePassword(c.stored), c.plain);
  }
}

TEST(ScramblePassword, EveryByteAtEveryPositionRoundTrips) {
  for (std::size_t pos = 1; pos <= 253; ++pos) {
    std::string plain(pos, 'x');
    for (int code = 0; code <= 255; ++code) {
      plain[pos - 1] = static_cast<char>(code);
      const std::string stored = ScramblePassword(plain);
      // Two marker bytes surround the password, and index pos holds its last byte shifted by pos,
      // modulo 256.
      ASSERT_EQ(stored.size(), pos + 2);
      ASSERT_EQ(static_cast<unsigned char>(stored[pos]), (code + pos) % 256)
          << "code " << code << " at position " << pos;
      ASSERT_EQ(UnscramblePassword(stored), plain) << "code " << code << " at position " << pos;
    }
  }
}

TEST(ScramblePassword, LongPasswordsAreCutTo255StoredBytes) {
  struct Long {
    std::size_t length;
    std::size_t survives;
  };
  // A 254-byte password would need 256 stored bytes, so everything past byte 253 is dropped.
  for (const Long l : {Long{252, 252}, Long{253, 253}, Long{254, 253}, Long{255, 253}, Long{300, 253}}) {
    SCOPED_TRACE(l.length);
    std::string plain;
    for (std::size_t i = 0; i < l.length; ++i) plain += static_cast<char>('A' + i % 26);
    const std::string stored = ScramblePassword(plain);
    EXPECT_LE(stored.size(), 255u);
    EXPECT_EQ(stored.front(), 'z');
    EXPECT_EQ(UnscramblePassword(stored), plain.substr(0, l.survives));
  }
}

TEST(UnscramblePassword, MarkersAreDroppedUnseen) {
  struct Stored {
    const char* what;
    std::string stored;
    std::string plain;
  };
  // The markers are not checked, so any string of two or more characters unscrambles. "hemmelig"
  // loses h and g, and e-1, m-2, m-3, e-4, l-5, i-6 give "dkjagc"; shorter strings give the empty
  // password.
  const Stored cases[] = {
      {"empty", "", ""},
      {"one character", "z", ""},
      {"markers only", "z2", ""},
      {"other markers", "QbQ", "a"},
      {"typed by hand", "hemmelig", "dkjagc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(UnscramblePassword(c.stored), c.plain);
  }
}

}  // namespace
